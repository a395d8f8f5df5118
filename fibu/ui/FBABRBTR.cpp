// The settlement window: controls, menus, states, period input, layout and the events.
#include "FBABRBTR.h"
#include "Fit.h"

#include "FibuWindow.h"
#include "FIBU_U_lists.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "Wheel.h"
#include "JoinFilled.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr double MinWidth = 11400, MinHeight = 8600;
constexpr double StatusHeight = 270, ParmHeight = 735, AbrKtoHeight = 1410, SumHeight = 480;
constexpr double CmdboxWidth = 2745, CmdboxHeight = 1260, CmdUstWidth = 1590, CmdUstHeight = 315;

// Takes twips, as the size constants do, while widgets hold pixels; tw() leads back when the
// layout calculates from a widget's present size.
void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(rt::toPx(left), rt::toPx(top), rt::toPx(width), rt::toPx(height));
}
double tw(int px) { return rt::toTwips(px); }

} // namespace

// ---- Load ------------------------------------------------------------------------------------

FBABRBTR::FBABRBTR(QWidget* parent) : rt::Form(parent, rt::Form::WorkWindow)
{
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle(QStringLiteral("Betriebsabrechnung (Einnahme/Überschuß) - ") + QV_Sys::FamilyName());
    buildControls();
    StatusText(QStringLiteral("Abrechnung"));
    // With 0 the first show event runs Form_Activate, which opens the parameter input.
    FormAktiviert = 0;
    AbrAnsicht = 0;
    if (MDT_F::MdtNr <= 0) MDT_F::MdtNr = MDT_F::MdtLast();
    // ShowMandant and InitParms read MDT_F::Mdt, so the record has to be fetched first, and for
    // the number settled on the line above.
    MDT_F::MdtFile(QStringLiteral("get"), MDT_F::MdtNr);
    QVWSW::CfgUst(QStringLiteral("get"));   // currency mode and VAT rates as saved
    ShowMandant();
    NoOp();
    // The menus must exist before InitParms, whose optionChecks sets check marks in menu 3.
    MenuInit();
    CfgData(QStringLiteral("init"));
    // The options have to be in AbrOptionen before InitParms selects the main account and sets the
    // check marks from them.
    CfgData(QStringLiteral("load"));
    InitParms();
    FormArrange();
    QV_Sys::FormPlace(this, MainForm, MinWidth, MinHeight, 12);
    if (!MainForm) resize(rt::toPx(MinWidth), rt::toPx(MinHeight));
}

FBABRBTR::~FBABRBTR()
{
    // Covers a window destroyed without a close event; after closeEvent the flag is set and the
    // options are not saved a second time.
    if (!unloaded_) CfgData(QStringLiteral("save"));
}

void FBABRBTR::buildControls()
{
    QWidget* c = client();
    statusBar()->setPanelCount(1);
    statusBar()->setFixedHeight(rt::toPx(StatusHeight));

    fraParm = new QGroupBox(QStringLiteral("Abrechnungszeitraum/Parameter"), c);
    place(fraParm, 60, 0, 6090, ParmHeight);
    const struct { const char* label; double ll, cl, ct, cw; } parms[] = {
        {"Ab", 120, 360, 263, 1350}, {"bis", 1740, 1995, 263, 1350}, {"Jahr", 3375, 3720, 263, 825},
        {"HKto", 4740, 5190, 270, 825},
    };
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(QString::fromUtf8(parms[i].label), fraParm);
        place(l, parms[i].ll, 330, parms[i].cl - parms[i].ll, 240);
        lblParm.set(i, l);
        auto* cb = new QComboBox(fraParm);
        place(cb, parms[i].cl, parms[i].ct, parms[i].cw, 315);
        cb->installEventFilter(this);
        cboParm.set(i, cb);
        // activated comes from a choice by the user, not from setCurrentIndex, so InitParms can
        // preset the boxes and cboParm_Click can adjust the other month without calling this
        // handler again.
        connect(cb, qOverload<int>(&QComboBox::activated), this, [this, i] { cboParm_Click(i); });
    }

    fraMandant = new QGroupBox(QStringLiteral("Mandant/Akt.Monat"), c);
    place(fraMandant, 6195, 0, 5025, ParmHeight);
    FibuWindow::ClientBoxes(fraMandant, txtInfo, this,
                            {{{75, 225, 2955, 240}, {1290, 495, 1830, 240}, {75, 495, 510, 240}, {4245, 150, 735, 555}}});

    fraOption = new QGroupBox(QStringLiteral("Optionen"), c);
    place(fraOption, 6240, 780, 3195, 1245);
    chkAbrArt = new QCheckBox(QStringLiteral("Beleg- statt Kostenausdruck"), fraOption);
    chkAbrHArt = new QCheckBox(QStringLiteral("Hauptkonto, alternativ"), fraOption);
    chkAutoIst = new QCheckBox(QStringLiteral("Automatische IST-Umsatz-Buchung"), fraOption);
    place(chkAbrArt, 120, 285, 2865, 240);
    place(chkAbrHArt, 120, 585, 2865, 240);
    place(chkAutoIst, 120, 900, 2865, 240);
    for (QCheckBox* b : {chkAbrArt, chkAbrHArt, chkAutoIst}) b->setLayoutDirection(Qt::RightToLeft);
    chkAutoIst->installEventFilter(this);
    // clicked, unlike toggled, is not emitted by setChecked, so optionChecks can set the boxes
    // without running these handlers and moving the focus.
    connect(chkAbrArt, &QCheckBox::clicked, this, [this] { chkAbrArt_Click(); });
    connect(chkAbrHArt, &QCheckBox::clicked, this, [this] { chkAbrHArt_Click(); });
    connect(chkAutoIst, &QCheckBox::clicked, this, [this] { chkAutoIst_Click(); });

    fraList = new QGroupBox(QStringLiteral("Aufwand/Ertrag"), c);
    place(fraList, 60, 780, 6090, 3525);
    flxgLst = new rt::Grid(fraList);
    flxgSum = new rt::Grid(fraList);
    place(flxgLst, 90, 240, 5895, 2685);
    place(flxgSum, 90, 2940, 5865, SumHeight);
    // Tab passes the totals grid by; a click that does focus it is sent on to the current result
    // grid by eventFilter.
    flxgSum->setFocusPolicy(Qt::ClickFocus);
    flxgSum->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxgSum->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxgSum->installEventFilter(this);

    fraAbrKto = new QGroupBox(QStringLiteral("Abrechnung Hauptkonto"), c);
    place(fraAbrKto, 60, 4320, 6090, AbrKtoHeight);
    const char* const captions[6] = {"Vortrag", "Zugänge", "Abgänge", "Entnahme", "Bestand", "ZE/Deb"};
    for (int i = 0; i <= 5; ++i) lblFeld.set(i, new QLabel(QString::fromUtf8(captions[i]), fraAbrKto));
    // Index 1 stays empty in txtData, so code that goes through the boxes by number has to leave
    // it out.
    for (int i = 0; i <= 6; ++i) {
        if (i == 1) continue;
        auto* t = new QLineEdit(fraAbrKto);
        t->setReadOnly(true);
        t->setMaxLength(16);
        t->setAlignment(Qt::AlignRight);
        t->setFocusPolicy(Qt::ClickFocus);
        t->setStyleSheet(QStringLiteral("background: #ffffc0"));
        t->installEventFilter(this);
        txtData.set(i, t);
    }
    // Two columns of label and amount: Vortrag, Zugang, Abgang left; Entnahme, Bestand right.
    const struct { int lbl, txt; double left, top, labelWidth; } fields[] = {
        {0, 2, 120, 260, 1440}, {1, 3, 120, 620, 1440}, {2, 4, 120, 980, 1440},
        {3, 5, 3180, 260, 1140}, {4, 6, 3180, 980, 1140},
    };
    for (const auto& f : fields) {
        place(lblFeld[f.lbl], f.left, f.top + 30, f.labelWidth, 240);
        place(txtData[f.txt], f.left + f.labelWidth, f.top, 1560, 300);
    }
    // Label 5 and amount box 0 do not appear in the table above and so have no place in the frame.
    // They exist but stay hidden.
    lblFeld[5]->hide();
    txtData[0]->hide();

    fraUSt = new QGroupBox(QStringLiteral("Umsatzsteuer Auswertung"), c);
    place(fraUSt, 105, 5745, 9345, 1680);
    flxgUSt = new rt::Grid(fraUSt);
    place(flxgUSt, 150, 315, 5865, 885);
    picCmdUst = new QFrame(fraUSt);
    place(picCmdUst, 7515, 1320, CmdUstWidth, CmdUstHeight);
    fraUSt->hide();

    picCmdbox = new QFrame(c);
    picCmdbox->resize(rt::toPx(CmdboxWidth), rt::toPx(CmdboxHeight));
    const struct { const char* caption; double left, top, width; } keys[6] = {
        {"&Schließen", 1380, 810, 1335},          {"&USt-Auswertung", 0, 810, 1335}, {"&Druck..", 0, 405, 1335},
        {"&Zeitraum", 1380, 405, 1335},           {"&IST-Umsatz-Buchung", 0, 0, 2715}, {"<<< Übersicht", 0, 0, 1290},
    };
    // The array index is the command number for cmdKeys_Click. Key 5 belongs to the VAT frame and
    // is therefore shown and hidden with it, while keys 0 to 4 sit in the button box.
    for (int i = 0; i <= 5; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(keys[i].caption), i == 5 ? picCmdUst : picCmdbox);
        place(b, keys[i].left, keys[i].top, keys[i].width, i == 5 ? 300 : 375);
        // A button that merely has the focus shall not become the default one; StateSet chooses
        // the default for each state.
        b->setAutoDefault(false);
        routeLetters(b);
        cmdKeys.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    }
    setCancelButton(cmdKeys[0]);
    // Two columns of buttons, each as wide as its widest caption; the wide button spans both.
    const int col0 = std::max({cmdKeys[1]->width(), rt::textWidthNeeded(cmdKeys[1]), rt::textWidthNeeded(cmdKeys[2])});
    // Keys 1 and 2 form the left column, 0 and 3 the right one. The present width is part of each
    // maximum, so a short caption does not narrow its column.
    const int col1 = std::max({cmdKeys[0]->width(), rt::textWidthNeeded(cmdKeys[0]), rt::textWidthNeeded(cmdKeys[3])});
    // The space between the columns as first placed, 1380 - 1335 = 45 twips in pixels. It must be
    // read before the loops below change positions and widths.
    const int gap = cmdKeys[0]->x() - cmdKeys[1]->width();
    for (int i : {1, 2}) cmdKeys[i]->resize(col0, cmdKeys[i]->height());
    for (int i : {0, 3}) cmdKeys[i]->setGeometry(col0 + gap, cmdKeys[i]->y(), col1, cmdKeys[i]->height());
    cmdKeys[4]->resize(std::max(col0 + gap + col1, rt::textWidthNeeded(cmdKeys[4])), cmdKeys[4]->height());
    // The box must hold the widest row, or a grown button would be cut off at its right edge.
    picCmdbox->resize(std::max(picCmdbox->width(), cmdKeys[4]->width() + 2), picCmdbox->height());
    rt::growToText({cmdKeys[5]});

    for (rt::Grid* g : {flxgLst, flxgUSt}) {
        g->setWheelAsKeys(true);
        g->installEventFilter(this);
        // In a scroll area mouse presses arrive at the viewport, not at the grid itself, so the
        // right click for the popup menu is caught there.
        g->viewport()->installEventFilter(this);
        routeLetters(g);
    }
    // The letter commands act on the results only.
    for (QChar ch : {QChar('M'), QChar('Z'), QChar('I'), QChar('U'), QChar('D')})
        bindLetter(ch, [this, ch] { HotKey(ch.unicode()); });
}

void FBABRBTR::MenuInit()
{
    auto* m1 = addMenu(QStringLiteral("&Abrechnung"), 1);
    const char* const items1[] = {"&Personenkonten", "&Zeitraum", "-", "Fibuparameter/&Währung",
                                  "&IST-Umsatz (Periodenabrechnung)", "&Umsatzsteuer-Auswertung", "-",
                                  "Jahres&vortrag", "&Jahreswechsel", "-", "&Schließen"};
    // The index is the number passed to MenuCmd, and separators count. cmdKeys_Click and HotKey
    // use 1 for the period, 4 for the IST posting and 5 for the VAT evaluation, so moving these
    // entries means changing those calls as well.
    for (int i = 0; i <= 10; ++i) m1->setCaption(i, QString::fromUtf8(items1[i]));
    m1->setVisible(0, false);
    auto* m2 = addMenu(QStringLiteral("&Druck"), 2);
    const char* const items2[] = {"&Abrechnung", "&Mieterlisten", "&Gesamtausdruck", "-", "&USt-Auswertung"};
    for (int i = 0; i <= 4; ++i) m2->setCaption(i, QString::fromUtf8(items2[i]));
    // Hidden entries keep their index: the VAT print stays number 4, as cmdKeys_Click expects.
    m2->setVisible(1, false);
    m2->setVisible(2, false);
    auto* m3 = addMenu(QStringLiteral("&Optionen"), 3);
    const char* const items3[] = {"&Belegdruck", "&Auto-IST-Umsatz", "&Hauptkonto, alternativ", "&Vorzeichen, verkehrt"};
    for (int i = 0; i <= 3; ++i) m3->setCaption(i, QString::fromUtf8(items3[i]));
    // Hidden like its check box, which InitParms hides. The entry stays in the array, so
    // optionChecks still reaches entries 2 and 3 by their numbers.
    m3->setVisible(1, false);
    auto* m4 = addMenu(QStringLiteral("&Hilfe"), 4);
    m4->setCaption(0, QStringLiteral("&Info zur Software.."));
    m4->setCaption(1, QStringLiteral("&Hilfe und Anleitung"));
    auto* m5 = popupMenu(5);
    m5->setCaption(0, QStringLiteral("&Kopieren (Clip)"));
    m5->setCaption(1, QStringLiteral("Konten&blatt"));
}

void FBABRBTR::CfgData(const QString& cmd) { AbrCfgData(cmd, AbrOptionen); }

void FBABRBTR::InitParms()
{
    const MDT_F::MdtRecord& m = MDT_F::Mdt;
    FIBU_U::CboListFill(QStringLiteral("monate"), cboParm[0], 1, 12);
    FIBU_U::CboListFill(QStringLiteral("monate"), cboParm[1], 1, 12);
    FIBU_U::CboListFill(QStringLiteral("jahre"), cboParm[2], m.AktJahr - 10, m.AktJahr);
    FIBU_U::CboListFill(QStringLiteral("knnlstze"), cboParm[3], 0, 0);
    Abr.AbrVonMonat = m.AktMonat;
    Abr.AbrJahr = m.AktJahr;
    // Proposes a real month when the current one is a period outside 1..12. With AktMonat 0 and
    // AktJahr 124 the proposal is month 12 of year 123, December 2023; with AktMonat 13 it is
    // month 12 of the same year.
    if (Abr.AbrVonMonat < 1) {
        Abr.AbrVonMonat = 12;
        Abr.AbrJahr -= 1;
    } else if (Abr.AbrVonMonat > 12) {
        Abr.AbrVonMonat = 12;
    }
    Abr.AbrBisMonat = Abr.AbrVonMonat;
    // The lists were filled with months 1 to 12, so month m stands in row m - 1; ParmInput adds
    // the 1 again.
    cboParm[0]->setCurrentIndex(Abr.AbrVonMonat - 1);
    cboParm[1]->setCurrentIndex(Abr.AbrBisMonat - 1);
    // Years are held as year - 1900 but shown in full: 124 selects the text 2024, and ParmInput
    // subtracts the 1900 when it reads the box.
    QV_STD::ComboSelText(cboParm[2], QString::number(Abr.AbrJahr + 1900));
    QV_STD::ComboSelText(cboParm[3], AbrOptionen.HauptKto);
    chkAutoIst->hide();
    optionChecks();
}

// Check marks of the option items and the check boxes from the options.
void FBABRBTR::optionChecks()
{
    rt::MenuArray* m3 = menuArray(3);
    m3->setChecked(0, AbrOptionen.Belegdruck != 0);
    m3->setChecked(1, AbrOptionen.AutoIst != 0);
    m3->setChecked(2, AbrOptionen.HauptKtoAlt != 0);
    // This option is not a flag like the others: it counts as set at -1 alone, not at any value
    // other than 0.
    m3->setChecked(3, AbrOptionen.Vorzeichen == -1);
    chkAbrArt->setChecked(AbrOptionen.Belegdruck > 0);
    chkAutoIst->setChecked(AbrOptionen.AutoIst > 0);
    chkAbrHArt->setChecked(AbrOptionen.HauptKtoAlt > 0);
}

void FBABRBTR::ShowMandant()
{
    const MDT_F::MdtRecord& m = MDT_F::Mdt;
    txtInfo[0]->setText(QV_STD::JoinFilled({m.Name.str(), m.Ort.str(), m.Strasse.str()}));
    txtInfo[1]->setText(QV_STD::MonthName(m.AktMonat) + QChar(' ') + QString::number(m.AktJahr + 1900));
    txtInfo[2]->setText(MDT_F::MdtKind(MDT_F::MdtNr));
    // Padded with zeros to three digits, so client 7 shows as 007.
    txtInfo[3]->setText(QStringLiteral("%1").arg(MDT_F::MdtNr, 3, 10, QChar('0')));
}

void FBABRBTR::StatusText(const QString& text)
{
    statusBar()->setPanelText(1, text);
    // Draws the text at once; otherwise it would appear only after control returns to the event
    // loop, too late for an evaluation started straight afterwards.
    statusBar()->repaint();
}

// ---- events ----------------------------------------------------------------------------------

void FBABRBTR::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // A window hidden and shown again keeps its state; without the test each show would throw the
    // user back into the parameter input.
    if (FormAktiviert == 0) Form_Activate();
}

void FBABRBTR::Form_Activate()
{
    // Set before any work, so that a show event arising during the placing below does not start
    // the activation again.
    FormAktiviert = -1;
    QV_Sys::FormPlace(this, MainForm, MinWidth, MinHeight, 10);
    fraList->hide();
    fraAbrKto->hide();
    fraParm->show();
    fraMandant->show();
    fraOption->show();
    ParmInput(QStringLiteral("start"));
}

void FBABRBTR::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    // The controls are placed by hand and no Qt layout moves them, so each accepted new size needs
    // FormArrange.
    if (FibuWindow::KeepMinimum(this, MinWidth, MinHeight, arranging_)) FormArrange();
}

void FBABRBTR::closeEvent(QCloseEvent* e)
{
    if (!unloaded_) {
        // Set before the saving, so that neither a further close event nor the destructor saves
        // the options again.
        unloaded_ = true;
        CfgData(QStringLiteral("save"));
        if (MainForm) QV_Sys::FormPlace2(this, MainForm, 0, 0, 10);
    }
    rt::Form::closeEvent(e);
}

// Handles keys, focus and right clicks for the watched controls. Key presses and right clicks that
// are dealt with return true and go no further; focus events are still passed on to the base class
// after the focus has been moved.
bool FBABRBTR::eventFilter(QObject* watched, QEvent* e)
{
    const int combo = cboParm.indexOf(watched);
    auto* grid = qobject_cast<rt::Grid*>(watched);
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter steps through the boxes only while parameters are being entered. In the other
        // states the key takes its normal course.
        if (combo >= 0 && enter && AbrEingabe == 1) {
            cboParm_KeyPress(combo);
            return true;
        }
        if ((grid == flxgLst || grid == flxgUSt) && (k->modifiers() & Qt::AltModifier)
            && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
            // One row per wheel step, within the scrolling rows.
            const int top = grid->topRow();
            // The top row stays between fixedRows() and rows() - 1. With 1 fixed row and 20 rows
            // it runs from 1 to 19, so the heading row never becomes the scrolled top row.
            if (k->key() == Qt::Key_Up && top > grid->fixedRows()) grid->setTopRow(top - 1);
            if (k->key() == Qt::Key_Down && top < grid->rows() - 1) grid->setTopRow(top + 1);
            return true;
        }
    } else if (e->type() == QEvent::FocusIn) {
        // While results are shown the boxes state the period that was evaluated. Passing the focus
        // on to the grid keeps later key strokes from changing them.
        if (combo >= 0 && AbrEingabe == 0 && fraList->isEnabled()) {
            ListFocus();
        } else if (watched == flxgSum || txtData.indexOf(watched) >= 0 || txtInfo.indexOf(watched) >= 0
                   || (watched == chkAutoIst && AbrEingabe == 0)) {
            ListFocus();
        }
    } else if (e->type() == QEvent::MouseButtonPress && watched != nullptr
               && (watched == flxgLst->viewport() || watched == flxgUSt->viewport())) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            menuArray(5)->popup(m->globalPosition().toPoint());
            return true;
        }
    }
    return rt::Form::eventFilter(watched, e);
}

void FBABRBTR::cboParm_Click(int index)
{
    if (AbrEingabe <= 0) return;
    // Keeps the range in order by moving the box the user did not touch. With a range of March to
    // April, choosing May as the first month makes the last one May too; choosing February as the
    // last month pulls the first one back to February.
    if (index == 0 && cboParm[0]->currentIndex() > cboParm[1]->currentIndex())
        cboParm[1]->setCurrentIndex(cboParm[0]->currentIndex());
    if (index == 1 && cboParm[1]->currentIndex() < cboParm[0]->currentIndex())
        cboParm[0]->setCurrentIndex(cboParm[1]->currentIndex());
}

void FBABRBTR::cboParm_KeyPress(int index)
{
    // Enter leads from box 0 to box 3 one at a time, and from the last box it confirms the input.
    if (index < 3) {
        cboParm[index + 1]->setFocus();
        return;
    }
    cmdKeys[3]->setFocus();
    // Lets the focus change take effect before click(), which runs ParmInput's exit branch and the
    // evaluation within this call.
    QApplication::processEvents();
    cmdKeys[3]->click();
}

void FBABRBTR::chkAbrArt_Click()
{
    AbrOptionen.Belegdruck = chkAbrArt->isChecked() ? 1 : 0;
    menuArray(3)->setChecked(0, AbrOptionen.Belegdruck != 0);
    if (AbrEingabe != 0)
        QV_STD::FocusSet(cboParm[0]);
    else
        ListFocus();
}

void FBABRBTR::chkAbrHArt_Click()
{
    AbrOptionen.HauptKtoAlt = chkAbrHArt->isChecked() ? 1 : 0;
    menuArray(3)->setChecked(2, AbrOptionen.HauptKtoAlt != 0);
    if (AbrEingabe == 1) {
        QV_STD::FocusSet(cboParm[0]);
    } else if (fraParm->isVisible()) {
        // With results on show the option takes effect at once. During the input it is merely
        // stored, since there are no figures to bring up to date.
        ShowHauptKto();
        ListFocus();
    }
}

void FBABRBTR::chkAutoIst_Click()
{
    if (AbrEingabe != 1) return;
    AbrOptionen.AutoIst = chkAutoIst->isChecked() ? 1 : 0;
    menuArray(3)->setChecked(1, AbrOptionen.AutoIst != 0);
    QV_STD::FocusSet(cboParm[0]);
}

void FBABRBTR::cmdKeys_Click(int index)
{
    // With results on show the buttons are shortcuts for menu commands, and key 3 asks for a new
    // period. During the input the same key is the Ok button, handled below the switch.
    if (AbrEingabe == 0) {
        switch (index) {
        case 0: MenuCmd(1, 9); return;
        case 1:
        // Both the VAT button and the button back to the overview send this command; which way the
        // view changes is not decided here.
        case 5: MenuCmd(1, 5); return;
        // Prints what is on view: the settlement in view 0, otherwise the VAT evaluation.
        case 2: MenuCmd(2, AbrAnsicht == 0 ? 0 : 4); return;
        case 3: MenuCmd(1, 1); return;
        case 4: MenuCmd(1, 4); return;
        default: return;
        }
    }
    if (index == 0) MenuCmd(1, 9);
    if (index == 3) ParmInput(QStringLiteral("exit"));
}

void FBABRBTR::HotKey(int keyAscii)
{
    // During the input the parameters in the combos are not yet taken: no command may run
    // on them.
    if (AbrEingabe != 0) return;
    switch (QChar(keyAscii).toUpper().unicode()) {
    case 'M': MenuCmd(1, 0); return;
    case 'Z': MenuCmd(1, 1); return;
    case 'I': MenuCmd(1, 4); return;
    case 'U': MenuCmd(1, 5); return;
    case 'D':
        // Goes through the button instead of MenuCmd, so that the letter prints the current view
        // as the button does and has no effect while it is disabled.
        if (cmdKeys[2]->isEnabled()) cmdKeys[2]->click();
        return;
    default: return;
    }
}

// ---- input and states ------------------------------------------------------------------------

void FBABRBTR::ParmInput(const QString& cmd)
{
    // AbrEingabe carries the state: 1 while parameters are entered, 2 while an evaluation is being
    // started, 0 once results may be shown. StateSet and FormArrange read it, so it has to be set
    // before they are called.
    if (cmd == "start") {
        fraList->hide();
        fraAbrKto->hide();
        fraUSt->hide();
        StatusText(QStringLiteral("Auswertungsparameter eingeben"));
        AbrAnsicht = 0;
        AbrEingabe = 1;
        StateSet();
        QV_STD::FocusSet(cboParm[0]);
    } else if (cmd == "exit") {
        StatusText(QString());
        // A box without a selection has index -1 and gives month 0, which the checks below refuse.
        Abr.AbrVonMonat = cboParm[0]->currentIndex() + 1;
        Abr.AbrBisMonat = cboParm[1]->currentIndex() + 1;
        // Text that is not a number converts to 0 and gives -1900, which the range check refuses.
        Abr.AbrJahr = cboParm[2]->currentText().trimmed().toInt() - 1900;
        AbrOptionen.HauptKto = cboParm[3]->currentText().trimmed();
        // Accepts 1950 to 2049. A refusal leaves AbrEingabe at 1, so the input goes on at the
        // faulty box, although Abr and HauptKto already hold the values just read.
        if (Abr.AbrJahr < 50 || Abr.AbrJahr > 149) {
            QV_STD::FocusSet(cboParm[2]);
        } else if (Abr.AbrVonMonat == 0) {
            QV_STD::FocusSet(cboParm[0]);
        } else if (Abr.AbrBisMonat == 0) {
            QV_STD::FocusSet(cboParm[1]);
        } else {
            // State 2 disables the buttons for closing, VAT, printing and IST posting, and keeps
            // FormArrange from showing a result frame before there are results. The state then
            // becomes 0 without another StateSet, so these buttons are still disabled when
            // StartAuswertung begins.
            AbrEingabe = 2;
            StateSet();
            FormArrange();
            AbrEingabe = 0;
            StartAuswertung();
        }
    }
}

void FBABRBTR::StateSet()
{
    const bool results = AbrEingabe == 0;
    // Menu commands work on the evaluated period, so the menus are closed in both other states.
    for (int g = 1; g <= 4; ++g) menuArray(g)->setMenuEnabled(results);
    if (AbrEingabe == 0) {
        cmdKeys[0]->setText(QStringLiteral("&Schließen"));
        cmdKeys[3]->setText(QStringLiteral("&Zeitraum"));
        for (int i = 0; i <= 4; ++i) cmdKeys[i]->setEnabled(true);
        setDefaultButton(cmdKeys[3]);
    } else if (AbrEingabe == 1) {
        // Tab has to reach the boxes again, since state 2 took the three period boxes out of the
        // tab order.
        for (int i = 0; i <= 3; ++i) cboParm[i]->setFocusPolicy(Qt::StrongFocus);
        cmdKeys[0]->setText(QStringLiteral("&Abbruch"));
        // The input can always be left (after a refused start too).
        cmdKeys[0]->setEnabled(true);
        cmdKeys[1]->setEnabled(false);
        cmdKeys[2]->setEnabled(false);
        cmdKeys[3]->setText(QStringLiteral("&Ok"));
        // Without a default button Enter cannot start the evaluation from the middle of the input;
        // it steps through the boxes by way of eventFilter.
        setDefaultButton(nullptr);
        cmdKeys[4]->setEnabled(false);
    } else {
        for (int i = 0; i <= 2; ++i) cboParm[i]->setFocusPolicy(Qt::ClickFocus);
        for (int i : {0, 1, 2, 4}) cmdKeys[i]->setEnabled(false);
    }
}

void FBABRBTR::FormArrange()
{
    QWidget* c = client();
    // The parameter row: each label and box at least as wide as its text and its widest
    // entry, the next one further right where needed, the frames after it with them.
    int right = 0;
    for (int i = 0; i <= 3; ++i) {
        QLabel* l = lblParm[i];
        QComboBox* cb = cboParm[i];
        // Each maximum includes the present value, so a repeated call leaves the row as it is. A
        // box widened by long entries pushes its right-hand neighbours along, and they do not move
        // back when the entries get shorter.
        l->move(std::max(l->x(), right + 4), l->y());
        l->resize(std::max(l->width(), rt::textWidthNeeded(l)), l->height());
        cb->move(std::max(cb->x(), l->x() + l->width()), cb->y());
        cb->resize(std::max(cb->width(), rt::comboWidthNeeded(cb)), cb->height());
        right = cb->x() + cb->width();
    }
    fraParm->resize(std::max(fraParm->width(), right + 8), fraParm->height());
    // The client and option frames beside the parameters and the list, which grows with
    // its columns.
    const int leftEdge = std::max(fraParm->x() + fraParm->width(), fraList->x() + fraList->width());
    fraMandant->move(std::max(fraMandant->x(), leftEdge + 3), fraMandant->y());
    const double innerW = tw(c->width());
    const double innerH = tw(c->height()) + StatusHeight;   // the status bar lies below the client area
    const double mandLeft = tw(fraMandant->x());
    // The frame runs from its left edge to 60 twips before the right edge of the client area, so
    // it takes up the extra width of a larger window.
    fraMandant->setGeometry(fraMandant->x(), 0, rt::toPx(innerW - mandLeft - 60), rt::toPx(ParmHeight));
    const double fw = tw(fraMandant->width());
    const double w3 = tw(txtInfo[3]->width()), w1 = tw(txtInfo[1]->width());
    // With a frame of 5025 twips and a number box of 735 the name box is 5025 - 735 - 240 = 4050
    // wide and ends at 4170. The number box starts at 5025 - 735 - 60 = 4230, which leaves 60
    // between them.
    place(txtInfo[0], 120, 240, fw - w3 - 240, tw(txtInfo[0]->height()));
    txtInfo[2]->move(txtInfo[0]->x(), txtInfo[0]->y() + txtInfo[0]->height());
    txtInfo[1]->move(rt::toPx(fw - w3 - w1 - 120), txtInfo[2]->y());
    txtInfo[3]->move(rt::toPx(fw - w3 - 60), rt::toPx(135));
    fraOption->setGeometry(fraMandant->x(), fraOption->y(), fraMandant->width(), fraOption->height());

    // The list takes the height the other parts leave. A client area of 8330 twips gives innerH
    // 8600 and a list of 8600 - 735 - 1410 - 270 - 120 = 6065. In a very low window it stays at
    // 1500.
    const double listH = qMax(1500.0, innerH - ParmHeight - AbrKtoHeight - StatusHeight - 120);
    fraList->resize(fraList->width(), rt::toPx(listH));
    // Follows the lower edge of the list, so the list frame has to be resized first.
    fraAbrKto->move(fraAbrKto->x(), fraList->y() + fraList->height());
    // For a list frame of 6065 the grid gets 6065 - 480 - 360 = 5225. Starting at 240 and followed
    // by the totals of 480 it ends at 5945, 120 above the frame's lower edge.
    flxgLst->resize(flxgLst->width(), rt::toPx(listH - SumHeight - 360));
    flxgSum->move(flxgSum->x(), flxgLst->y() + flxgLst->height());

    if (AbrAnsicht == 2) {
        // Below the options frame, whose title stays in view.
        const double ustTop = tw(fraOption->y() + fraOption->height()) + 60;
        // The height is cut by as much as the frame starts below ParmHeight, so its lower edge
        // stays where the list's height would put it. With ustTop 2085 and listH 6065 it is 6065 -
        // 1350 = 4715 high and ends at 6800.
        place(fraUSt, tw(fraParm->x()), ustTop, innerW - 120, qMax(1500.0, listH - (ustTop - ParmHeight)));
        const double uw = tw(fraUSt->width()), uh = tw(fraUSt->height());
        place(flxgUSt, 120, 240, uw - 240, uh - CmdUstHeight - 420);
        // Sits 60 twips below the grid. In a frame 4715 high the grid has 3980 and ends at 4220,
        // and the button row runs from 4280 to 4595.
        place(picCmdUst, 120, 240 + (uh - CmdUstHeight - 420) + 60, uw - 240, CmdUstHeight);
        cmdKeys[5]->move(picCmdUst->width() - cmdKeys[5]->width() - rt::toPx(30), 0);   // right-aligned as it grew
    }
    // Which view shows is decided only while results are shown; the input keeps the
    // result frames hidden.
    if (AbrEingabe == 0) {
        // View 1 matches neither branch and leaves both frames as they are.
        if (AbrAnsicht == 0) {
            fraUSt->hide();
            fraList->show();
        } else if (AbrAnsicht == 2) {
            fraList->hide();
            fraUSt->show();
            fraUSt->raise();   // over the options frame it covers
        }
    }
    // Stands in the lower right corner. innerH - StatusHeight is the client height again, so the
    // box ends 60 twips above the lower edge: for 8330 it starts at 7010.
    picCmdbox->move(c->width() - picCmdbox->width() - rt::toPx(120), rt::toPx(innerH - StatusHeight - CmdboxHeight - 60));
}

void FBABRBTR::ListFocus()
{
    // Gives the focus to the grid of the current view, where the letter commands and row scrolling
    // work. eventFilter does not redirect focus that arrives at these two grids, so calling this
    // from there does not loop. Views 1 and 2 share the VAT grid.
    if (AbrAnsicht == 0)
        QV_STD::FocusSet(flxgLst);
    else if (AbrAnsicht == 1 || AbrAnsicht == 2)
        QV_STD::FocusSet(flxgUSt);
}
