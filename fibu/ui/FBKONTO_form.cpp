// The account-sheet window: controls, menus, start values, states, layout and the
// window's own events.
#include "FBKONTO.h"
#include "Fit.h"

#include "Dialogs.h"
#include "FIBU_F.h"
#include "FibuWindow.h"
#include "FIBU_U_lists.h"
#include "FBKONTO_view.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "JoinFilled.h"

#include <QCloseEvent>
#include <algorithm>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>
#include <vector>

namespace {

// The layout numbers are twips, which place() turns into pixels and tw() back again; at 96 dpi 15
// twips make one pixel, so a row of 240 is 16 pixels high.
constexpr double MinWidth = 11400, MinHeight = 8600;
constexpr double StatusHeight = 270, ParmHeight = 1335, InfoHeight = 735, KeyHeight = 375;
constexpr double BoxWidth = 5130, BoxHeight = 450, Box2Width = 2820, SumHeight = 525, RowHeight = 240;

void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(rt::toPx(left), rt::toPx(top), rt::toPx(width), rt::toPx(height));
}
double tw(int px) { return rt::toTwips(px); }

} // namespace

// ---- Load ------------------------------------------------------------------------------------

FBKONTO::FBKONTO(QWidget* parent) : rt::Form(parent, rt::Form::WorkWindow)
{
    // The global SubCall is copied now, because closeEvent sets it back to 0 and callMode_ must
    // hold for the window's whole life. A call without a CallerForm falls back to the main window.
    callMode_ = SubCall;
    parent_ = callMode_ != 0 && CallerForm ? CallerForm : MainForm;
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle(QV_Sys::FamilyName() + QStringLiteral(" - Fibu Kontenblatt/Kontenauszug"));
    buildControls();
    StatusText(QStringLiteral("Menüauswahl"));
    MenuInit();
    txtInfo[2]->setVisible(QV_Sys::HvVariant());
    // Without a client company chosen, MdtLast supplies one. The record must be read before
    // showMandant and InitParms, which both work from MDT_F::Mdt.
    if (MDT_F::MdtNr <= 0) MDT_F::MdtNr = MDT_F::MdtLast();
    MDT_F::MdtFile(QStringLiteral("get"), MDT_F::MdtNr);
    showMandant();
    // The fields are emptied before InitParms, which writes the designation of a given account
    // into txtParm[0]; the other way round it would be lost.
    for (int i = 0; i <= 3; ++i) txtParm[i]->clear();
    InitParms();
    // InitParms left KtbErstellt at 0, so this call builds the first sheet, even when no account
    // is set.
    ShowKTB();
    resize(rt::toPx(MinWidth), rt::toPx(MinHeight));
    // Placed over its caller before it is shown, so that the window manager frames it
    // there; the first activation places it again and hides or locks the caller.
    if (parent_) QV_Sys::FormPlace(this, parent_, MinWidth, MinHeight, 12);
    FormArrange();
    StateSet();
}

FBKONTO::~FBKONTO()
{
    // closeEvent closes the journal on the normal way out; this covers a window destroyed without
    // having been closed.
    if (!unloaded_) Sheet.JournalClose();
}

void FBKONTO::buildControls()
{
    QWidget* c = client();
    statusBar()->setPanelCount(1);
    statusBar()->setFixedHeight(rt::toPx(StatusHeight));

    fraParm = new QGroupBox(QStringLiteral("Parameter Konto"), c);
    place(fraParm, 75, 0, 6120, ParmHeight);
    const struct { const char* text; double left, top, width; } labels[] = {
        {"Konto", 120, 255, 700}, {"U-Kto", 3870, 255, 500}, {"Suchtext", 120, 615, 700},
        {"Ab Monat", 120, 983, 700}, {"bis", 2460, 983, 300}, {"Jahr", 4780, 983, 400},
    };
    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(QString::fromUtf8(labels[i].text), fraParm);
        QFont small = l->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);   // the captions fit before their fields
        l->setFont(small);
        place(l, labels[i].left, labels[i].top, labels[i].width, 240);
        lblParm.set(i, l);
    }
    for (int i = 0; i <= 3; ++i) {
        auto* t = new QLineEdit(fraParm);
        txtParm.set(i, t);
    }
    place(txtParm[0], 840, 210, 2535, 315);
    place(txtParm[3], 4965, 210, 1050, 315);
    place(txtParm[1], 840, 570, 2550, 315);
    place(txtParm[2], 3465, 645, 2550, 195);
    txtParm[3]->setMaxLength(40);
    txtParm[1]->setMaxLength(32);
    txtParm[2]->setFrame(false);
    // As high as a line of its font, so its descenders show.
    txtParm[2]->resize(txtParm[2]->width(), std::max(txtParm[2]->height(), txtParm[2]->minimumSizeHint().height()));
    txtParm[2]->setReadOnly(true);
    txtParm[2]->setAlignment(Qt::AlignRight);
    txtParm[2]->setStyleSheet(QStringLiteral("background: palette(button)"));
    txtParm[2]->setCursor(Qt::ArrowCursor);
    cmdSearch = new QPushButton(QStringLiteral("?"), fraParm);
    place(cmdSearch, 3420, 217, 375, 315);
    cmdSearch->setAutoDefault(false);
    cmdSearch->setToolTip(QStringLiteral("Kontenplanhilfe"));
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    for (int i = 0; i <= 1; ++i) {
        cboWahl.set(i, new QComboBox(fraParm));
        cboMonat.set(i, new QComboBox(fraParm));
        // activated fires for the user's choice and not for a selection set by code, so InitParms
        // can preset the months without starting cboMonat_Click.
        connect(cboMonat[i], qOverload<int>(&QComboBox::activated), this, [this, i] { cboMonat_Click(i); });
    }
    place(cboWahl[0], 4395, 210, 570, 315);
    place(cboMonat[0], 840, 938, 1575, 315);
    place(cboMonat[1], 2790, 938, 1575, 315);
    place(cboWahl[1], 5205, 938, 825, 315);
    // The parameter controls join the tab order only during an input.
    for (int i = 0; i <= 3; ++i) {
        txtParm[i]->installEventFilter(this);
        txtParm[i]->setFocusPolicy(Qt::ClickFocus);
    }
    cmdSearch->setFocusPolicy(Qt::ClickFocus);
    for (int i = 0; i <= 1; ++i) {
        cboWahl[i]->installEventFilter(this);
        cboMonat[i]->installEventFilter(this);
        cboWahl[i]->setFocusPolicy(Qt::ClickFocus);
        cboMonat[i]->setFocusPolicy(Qt::ClickFocus);
    }

    fraInfo = new QGroupBox(QStringLiteral("Mandant/Akt.Monat"), c);
    place(fraInfo, 6210, 0, 5025, InfoHeight);
    FibuWindow::ClientBoxes(fraInfo, txtInfo, this,
                            {{{120, 240, 3000, 240}, {1500, 480, 2500, 240}, {120, 480, 1200, 240}, {4230, 135, 735, 555}}});

    picListe = new QFrame(c);
    place(picListe, 75, 1380, 9390, 3975);
    flxgLst = new rt::Grid(picListe);
    place(flxgLst, 15, 15, 9315, 3330);
    flxgSum = new rt::Grid(picListe);
    place(flxgSum, 75, 3375, 9195, SumHeight);
    flxgSum->setFocusPolicy(Qt::ClickFocus);
    flxgSum->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxgSum->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxgSum->installEventFilter(this);
    auto* edit = new QLineEdit(picListe);
    edit->setFrame(false);
    edit->setMaxLength(40);
    edit->hide();
    // The start text is set before textChanged is connected, so it does not count as a change of
    // the booking text.
    edit->setText(QStringLiteral("Text1"));
    edit->setFocusPolicy(Qt::ClickFocus);
    txtEdit.set(0, edit);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, [this, edit] {
        // textChanged also reports text set by code, so this mark can be 1 before a key is
        // pressed. TextEdit writes the journal when it is not 0, and the cancel paths reset it to
        // 0 first.
        Ktb.KtbTextGeaendert = 1;
        int key = 0, len = 0;
        QV_Sys::TxtEdit(QStringLiteral("change"), key, 0, len, edit);
    });
    flxgLst->setWheelAsKeys(true);
    flxgLst->installEventFilter(this);
    // In a Qt scroll area mouse events reach the viewport while keys and focus reach the grid
    // itself, so the filter is installed on both.
    flxgLst->viewport()->installEventFilter(this);
    routeLetters(flxgLst);
    // Zeile follows the selection in the sheet state alone: row 5 gives entry 4. During the
    // correction placeEditBox moves the current cell for a moment to measure it, and Zeile must
    // stay with the edited entry then.
    connect(flxgLst, &rt::Grid::rowColChanged, this, [this] {
        if (Modus == 0) Zeile = flxgLst->rowSel() - KopfZeilen + 1;
    });
    connect(flxgLst->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { flxgLst_Scroll(); });

    picCmdBox = new QFrame(c);
    picCmdBox->resize(rt::toPx(BoxWidth), rt::toPx(BoxHeight));
    picCmdBox2 = new QFrame(c);
    picCmdBox2->resize(rt::toPx(Box2Width), rt::toPx(BoxHeight));
    // The position in this table is the key's index in cmdKeys_Click and in TextEdit, which
    // disables keys 2 to 6, so entries must not change places without both.
    const struct { const char* caption; bool second; double left, top, width, height; } keys[7] = {
        {"&Schließen", false, 3855, 38, 1215, KeyHeight}, {"&Eingabe", false, 2580, 38, 1215, KeyHeight},
        {"&Konto", false, 1305, 38, 1215, KeyHeight},     {"&Jahr", false, 30, 38, 1215, KeyHeight},
        {"<", true, 60, 38, 525, KeyHeight},              {">", true, 600, 38, 525, KeyHeight},
        {"&Drucken..", true, 1260, 83, 1215, 285},
    };
    for (int i = 0; i <= 6; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(keys[i].caption), keys[i].second ? picCmdBox2 : picCmdBox);
        place(b, keys[i].left, keys[i].top, keys[i].width, keys[i].height);
        b->setAutoDefault(false);
        routeLetters(b);
        cmdKeys.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    }
    cmdKeys[4]->setToolTip(QStringLiteral("Voriges Konto"));
    cmdKeys[5]->setToolTip(QStringLiteral("Nächstes Konto"));
    setCancelButton(cmdKeys[0]);
    setDefaultButton(cmdKeys[1]);
    for (QChar ch : {QChar('K'), QChar('J'), QChar('W'), QChar('E'), QChar('S'), QChar('D'), QChar('X')})
        bindLetter(ch, [this, ch] { HotKey(ch.unicode()); });
}

void FBKONTO::MenuInit()
{
    // Array positions are command numbers: the menu's place plus 1 is the group, and a separator
    // takes an item number too. Fibuparameter/&Währung is therefore group 1, item 3, and runs case
    // 103 of MenuCmd. Moving an entry needs MenuCmd, InitParms and StateSet changed with it.
    const struct { const char* title; std::vector<const char*> items; } menus[5] = {
        {"Konten&blatt", {"&Konto", "&Jahr", "-", "Fibuparameter/&Währung", "-", "&Schließen"}},
        {"&Bearbeiten", {"Belegtext &Eingabe", "&Suchen ..", "-", "&Kopieren (Clip)"}},
        {"&Druck", {"&Kontenblatt, aktuell", "&Stapeldruck"}},
        {"E&xtra", {"E&xport QV Buchungen.."}},
        {"&Hilfe", {"&Info zur Software..", "&Hilfe und Anleitung"}},
    };
    for (int g = 0; g < 5; ++g) {
        rt::MenuArray* m = addMenu(QString::fromUtf8(menus[g].title), g + 1);
        for (int i = 0; i < int(menus[g].items.size()); ++i) m->setCaption(i, QString::fromUtf8(menus[g].items[i]));
        m->setMenuVisible(true);
    }
    // The edit commands need entries, whether the menu drops from the bar or pops up.
    rt::MenuArray* edit = menuArray(2);
    connect(edit->menu(), &QMenu::aboutToShow, this, [this, edit] {
        edit->setEnabled(0, ListeLeer != -1);
        edit->setEnabled(1, ListeLeer != -1);
    });
}

void FBKONTO::showMandant()
{
    const MDT_F::MdtRecord& m = MDT_F::Mdt;
    txtInfo[0]->setText(QV_STD::JoinFilled({m.Name.str(), m.Ort.str(), m.Strasse.str()}));
    // Years are kept as an offset from 1900: AktJahr 124 shows as 2024.
    txtInfo[1]->setText(QV_STD::MonthName(m.AktMonat) + QChar(' ')
                        + QStringLiteral("%1").arg(m.AktJahr + 1900, 4, 10, QChar('0')));
    txtInfo[2]->setText(MDT_F::MdtKind(MDT_F::MdtNr));
    txtInfo[3]->setText(QStringLiteral("%1").arg(MDT_F::MdtNr, 3, 10, QChar('0')));
}

void FBKONTO::InitParms()
{
    int i1 = 0, i2 = 0, i3 = 0, i4 = 0, month = 0, year = 0;
    QVWSW::CfgParm(QStringLiteral("get"), i1, i2, i3, i4, month, year);
    const MDT_F::MdtRecord& m = MDT_F::Mdt;
    // The year has three controls, the list, the &Jahr button and the menu entry, and a called
    // window closes off all three.
    if (callMode_ != 0) {
        cboWahl[1]->setEnabled(false);
        cmdKeys[3]->hide();
        menuArray(1)->setVisible(1, false);
    } else {
        Ktb.KtbJahr = m.BuchJahr;
        Ktb.KtbVonMonat = 1;
        // The range ends with the current month if the booking year is the current year, else with
        // December: AktMonat 5 gives periods 1 to 5, an earlier booking year 1 to 12.
        Ktb.KtbBisMonat = qint16(m.BuchJahr == m.AktJahr ? m.AktMonat : 12);
        Ktb.KtbKonto = 0;
    }
    // Both periods are forced into 0 to Periods - 1, the first one before the last, whose lower
    // bound it is. A range of 5 to 3 becomes 5 to 5.
    Ktb.KtbVonMonat = qint16(qBound(0, int(Ktb.KtbVonMonat), KtbSheet::Periods - 1));
    Ktb.KtbBisMonat = qint16(qBound(int(Ktb.KtbVonMonat), int(Ktb.KtbBisMonat), KtbSheet::Periods - 1));
    Sheet.JrnMonat = -1;
    FIBU_U::CboListFill(QStringLiteral("adrtyp"), cboWahl[0], 0, 0);
    cboWahl[0]->setCurrentIndex(0);
    for (int i = 0; i <= 1; ++i) FIBU_U::CboListFill(QStringLiteral("monate"), cboMonat[i], 0, 13);
    QV_STD::ComboSelData(cboMonat[0], Ktb.KtbVonMonat);
    QV_STD::ComboSelData(cboMonat[1], Ktb.KtbBisMonat);
    // The list covers the year after the current one down to 15 years before it; with AktJahr 124
    // that is 2025 to 2009. The selection below goes by the four-digit text.
    FIBU_U::CboListFill(QStringLiteral("jahre"), cboWahl[1], m.AktJahr + 1, m.AktJahr - 15);
    QV_STD::ComboSelText(cboWahl[1], QStringLiteral("%1").arg(Ktb.KtbJahr + 1900, 4, 10, QChar('0')));
    // The year list is filled now: where its entries need more room the box grows to the
    // left, its right edge staying inside the frame, and its caption moves with it.
    if (const int grow = rt::textWidthNeeded(cboWahl[1]) - cboWahl[1]->width(); grow > 0) {
        cboWahl[1]->setGeometry(cboWahl[1]->geometry().adjusted(-grow, 0, 0, 0));
        lblParm[5]->move(lblParm[5]->x() - grow, lblParm[5]->y());
    }
    // The chart has to be loaded for this company and year before the account's designation is
    // looked up and before ShowKTB asks whether a chart exists.
    FIBU_F::KplFile(QStringLiteral("load"), MDT_F::MdtNr, Ktb.KtbJahr);
    if (Ktb.KtbKonto > 0) txtParm[0]->setText(KtbView::Designation(Ktb.KtbKonto));
    FIBU_F::KstFile(QStringLiteral("load"));
    Sheet.SuchText.clear();
    Sheet.UTyp = 0;
    Ktb.KtbErstellt = 0;
}

void FBKONTO::StatusText(const QString& text)
{
    statusBar()->setPanelText(1, text);
    statusBar()->repaint();
}

// ---- states ----------------------------------------------------------------------------------

void FBKONTO::StateSet()
{
    const bool sheet = Modus == 0;
    for (int g = 1; g <= 4; ++g) menuArray(g)->setMenuEnabled(sheet);
    if (sheet) {
        menuArray(2)->setEnabled(0, ListeLeer != -1);
        menuArray(2)->setEnabled(1, ListeLeer != -1);
    }
}

void FBKONTO::ListFocus()
{
    // Each input state has its own control for the focus; because the event filter also calls
    // this, a click on a display field during an input leads back to that input.
    switch (Modus) {
    case 1: QV_STD::FocusSet(txtParm[0]); return;
    case 2: QV_STD::FocusSet(txtEdit[0]); return;
    case 3: QV_STD::FocusSet(cboWahl[1]); return;
    default: QV_STD::FocusSet(flxgLst); return;
    }
}

void FBKONTO::ListEnable(const QString& word)
{
    if (word == "on") {
        flxgLst->setEnabled(true);
        flxgSum->setEnabled(true);
        FormArrange();
    } else if (word == "off") {
        flxgLst->setEnabled(false);
        flxgSum->setEnabled(false);
    }
}

void FBKONTO::FormArrange()
{
    QWidget* c = client();
    const double innerW = tw(c->width());
    // StatusHeight is added because the formulas below subtract it again. A client height of 8000
    // gives innerH 8270 and a list box of 8270 - 1335 - 375 - 270 - 240 = 6050.
    const double innerH = tw(c->height()) + StatusHeight;   // the status bar lies below the client area
    const double infoLeft = tw(fraInfo->x());
    place(fraInfo, infoLeft, 0, qMax(1500.0, innerW - infoLeft - 60), InfoHeight);
    const double fw = tw(fraInfo->width());
    const double w3 = tw(txtInfo[3]->width()), w1 = tw(txtInfo[1]->width());
    place(txtInfo[0], 120, 240, qMax(300.0, fw - w3 - 240), tw(txtInfo[0]->height()));
    txtInfo[2]->move(txtInfo[0]->x(), txtInfo[0]->y() + txtInfo[0]->height());
    txtInfo[1]->move(rt::toPx(fw - w3 - w1 - 120), txtInfo[2]->y());
    txtInfo[3]->move(rt::toPx(fw - w3 - 60), rt::toPx(135));

    const double listW = qMax(3000.0, innerW - 120);
    const double listH = qMax(1500.0, innerH - ParmHeight - KeyHeight - StatusHeight - 240);
    place(picListe, tw(picListe->x()), tw(picListe->y()), listW, listH);
    const double gridW = listW - 120;
    // Whole rows of what the box leaves below the list's top, the gap and the totals row,
    // less a pixel that the rounding of each to pixels may take.
    const double gridH =
        qMax(RowHeight, std::floor((listH - tw(flxgLst->y()) - 20 - SumHeight - tw(1)) / RowHeight) * RowHeight);
    // With a box of 6050, a list top of 15 and one pixel at 15 twips, 5475 remain after gap and
    // totals row; that holds 22 whole rows, so gridH is 5280.
    place(flxgLst, tw(flxgLst->x()), tw(flxgLst->y()), gridW, gridH);
    // Whole rows that show: the title rows and the entry rows that fit below them (the
    // frame and the horizontal scroll bar, as the last column lies beyond the visible
    // width, take their part of the height).
    const int chrome = 2 * flxgLst->frameWidth() + flxgLst->horizontalScrollBar()->sizeHint().height();
    const int rowPx = qMax(1, rt::toPx(RowHeight));
    // Before the window shows, the viewport has no final size, so the count is estimated from the
    // grid height: 5280 less 300 for frame and scroll bar is 20 rows, minus the 2 title rows 18.
    // Once visible, the viewport is measured directly.
    const int entryRows = flxgLst->isVisible() ? flxgLst->viewport()->height() / rowPx
                                               : int((gridH - tw(chrome)) / RowHeight) - KopfZeilen;
    SichtZeilen = KopfZeilen + qMax(1, entryRows);
    // The counter account's column fits the longest name of the chart; the list scrolls
    // sideways to the columns it pushes out of sight.
    const double names = FibuWindow::AccountNameTwips(flxgLst);
    // Both grids get the same widths, so the totals stand under their columns. The cols() checks
    // matter when a layout runs before InitGrid has set the column count.
    for (int col = 0; col < KtbView::Cols; ++col) {
        double width = col == KtbView::Cols - 1 ? gridW : std::round(KtbView::ColPart(col) * (gridW - 60));
        if (col == 5) width = std::max(width, names);
        if (col < flxgLst->cols()) flxgLst->setColWidth(col, width);
        if (col < flxgSum->cols()) flxgSum->setColWidth(col, width);
    }
    place(flxgSum, tw(flxgLst->x()), tw(flxgLst->y()) + gridH + 20, gridW, SumHeight);

    picCmdBox->move(rt::toPx(innerW - BoxWidth - 120), rt::toPx(innerH - StatusHeight - BoxHeight));
    picCmdBox2->move(picListe->x(), rt::toPx(innerH - StatusHeight - BoxHeight));
}

// ---- window events ---------------------------------------------------------------------------

void FBKONTO::placeWindow()
{
    if (!parent_) return;
    QV_Sys::FormPlace(this, parent_, MinWidth, MinHeight, callMode_ != 0 ? 12 : 10);
}

void FBKONTO::Form_Activate()
{
    // Placing runs at the first activation alone, so coming back from a dialog does not move the
    // window. The layout is repeated because the grid is visible now and its viewport can be
    // measured.
    if (Aktiviert == 0) {
        Aktiviert = -1;
        placeWindow();
        FormArrange();
    }
    // State 1 has several fields; calling ListFocus on each return from a dialog would throw the
    // focus back to the account field.
    if (Modus != 1) ListFocus();
}

void FBKONTO::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    if (FibuWindow::KeepMinimum(this, MinWidth, MinHeight, arranging_)) FormArrange();
}

void FBKONTO::closeEvent(QCloseEvent* e)
{
    // Closing is refused during an input: a running text correction may hold the Fibu lock, which
    // its exit gives back.
    if (Modus != 0) {
        rt::MsgBox(QStringLiteral("Bitte beenden Sie zunächst die Eingabe!"), rt::OkOnly | rt::Exclamation,
                   windowTitle());
        e->ignore();
        return;
    }
    // unloaded_ lets the clean-up run once, even if a second close event comes, and turns the
    // event filter off. SubCall returns to 0 so that a window opened next from the menu is not
    // taken for a called one.
    if (!unloaded_) {
        unloaded_ = true;
        Sheet.JournalClose();
        if (parent_) QV_Sys::FormPlace2(this, parent_, 0, 0, callMode_ != 0 ? 12 : 10);
        SubCall = 0;
    }
    rt::Form::closeEvent(e);
}

bool FBKONTO::eventFilter(QObject* watched, QEvent* e)
{
    // Events that arrive while the controls are being built or after the unload.
    if (!cmdKeys[6] || unloaded_) return false;
    const QEvent::Type type = e->type();
    const int txt = txtParm.indexOf(watched);
    const int wahl = cboWahl.indexOf(watched);
    const int monat = cboMonat.indexOf(watched);
    if (txt >= 0 || wahl >= 0 || monat >= 0) {
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (txt >= 0) return txtParm_KeyPress(txt, key);
            if (wahl >= 0) return cboWahl_KeyPress(wahl, key);
            return cboMonat_KeyPress(monat, key);
        }
        if (type == QEvent::FocusIn) {
            if (txt >= 0) txtParm_GotFocus(txt);
            if (wahl >= 0) cboWahl_GotFocus(wahl);
            // Outside the parameter input a click on a month list sends the focus on: to the sheet
            // in state 0, to the year list in state 3.
            if (monat >= 0 && Modus != 1) ListFocus();
        } else if (type == QEvent::FocusOut) {
            if (txt >= 0) txtParm_LostFocus(txt);
            if (wahl >= 0) cboWahl_LostFocus(wahl);
        }
        // Letters typed here are input, never commands.
        return false;
    }
    if (watched == txtEdit[0]) {
        int key = 0, len = 0;
        if (type == QEvent::KeyPress) return txtEdit_KeyPress(static_cast<QKeyEvent*>(e)->key());
        if (type == QEvent::FocusIn) QV_Sys::TxtEdit(QStringLiteral("start"), key, 0, len, txtEdit[0]);
        if (type == QEvent::FocusOut) QV_Sys::TxtEdit(QStringLiteral("exit"), key, 0, len, txtEdit[0]);
        return false;
    }
    if (watched == flxgLst) {
        if (type == QEvent::KeyPress && flxgLst_KeyPress(static_cast<QKeyEvent*>(e))) return true;
        // While a text is corrected the grid may not keep the focus; it goes back to the edit box.
        if (type == QEvent::FocusIn && Modus == 2) QV_STD::FocusSet(txtEdit[0]);
    } else if (watched == flxgLst->viewport()) {
        if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            menuArray(2)->popup(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
            return true;
        }
        if (type == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            flxgLst_DblClick();
            return true;
        }
    } else if (type == QEvent::FocusIn && (watched == flxgSum || txtInfo.indexOf(watched) >= 0)) {
        // The totals and the client fields are for display; focus that lands there goes back to
        // where the state wants it.
        ListFocus();
    }
    return rt::Form::eventFilter(watched, e);
}
