// The receivables window's controls, menus, grids, view states and arrangement.
#include "ADRFRD.h"

#include "CMNDLG.h"

#include "DatePicker.h"
#include "Fit.h"
#include "Grid.h"
#include "MDT_F.h"
#include "OfpWindow.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <cmath>


// Creates the controls once, in twips at the designed places, and wires their signals and event
// filters. Places that depend on text are measured first and handed on from left to right: labels,
// value columns, status frame, then the frames beside it. FormArrange later works from the sizes
// set here, so a control left unplaced would carry a wrong size into every later arrangement.
void ADRFRD::buildForm()
{
    QWidget* c = client();
    resize(rt::toPx(11280), rt::toPx(7785));
    setWindowTitle(QStringLiteral("Forderungen"));

    // ---- Status frame ----
    // The design's small dialog font, so captions fit their places.
    OfpWindow::SmallFont(c);
    // Labels as wide as their texts, the values beside them; the frames to the right
    // move along by what the status frame grew beyond its designed width.
    fraParm = new QGroupBox(QStringLiteral("Status"), c);
    const char* parmLabels[] = {"Offene Posten zum", "Ltz. Bearbeitung", "Anzahl Offene Posten",
                                "Forderungen gesamt", "Forderungen markiert", "Empfänger", "Zahlbank"};
    for (int i = 0; i <= 6; ++i) lblParm.set(i, new QLabel(QString::fromUtf8(parmLabels[i]), fraParm));
    // The designed width is a lower limit; a longer text widens the column to its measured width
    // plus 60 twips.
    const auto widest = [this](std::initializer_list<int> idx, double designed) {
        double w = designed;
        for (int i : idx) w = std::max(w, rt::toTwips(rt::textWidthNeeded(lblParm[i])) + 60);
        return w;
    };
    // With texts that fit the design, valA is 135 + 1440 = 1575, colB 1575 + 1215 + 60 = 2850 and
    // valB 2850 + 1545 = 4395. The frame would need 4395 + 1425 + 180 = 6000, so the designed 6015
    // stands and grown is 0.
    const double valA = 135 + widest({0, 1}, 1440);
    // The date of the last run no narrower than a whole date at the box's font; the
    // second column after it and the key date's picker above it.
    txtParm.set(1, OfpWindow::LockedBox(fraParm, Qt::AlignCenter));
    // A sample date, there only to be measured; the box is emptied again right after.
    txtParm[1]->setText(QStringLiteral("00.00.0000"));
    const double lastRunW = std::max(960.0, rt::toTwips(rt::textWidthNeeded(txtParm[1])));
    txtParm[1]->clear();
    const double colB = valA + std::max(1215.0, lastRunW) + 60;
    const double valB = colB + widest({2, 3, 4}, 1545);
    const double frameW = std::max(6015.0, valB + 1425 + 180);
    const double val56 = 150 + widest({5, 6}, 840);
    const double rowTop[] = {240, 825, 240, 540, 840, 1125, 1425};
    const double rowLeft[] = {135, 135, colB, colB, colB, 150, 150};
    // Each label ends 45 twips before its value column; with the designed widths label 2 runs from
    // 2850 and is 4395 - 2850 - 45 = 1500 wide.
    for (int i = 0; i <= 6; ++i)
        OfpWindow::Place(lblParm[i], rowLeft[i], rowTop[i], (i <= 1 ? valA : i <= 4 ? valB : val56) - rowLeft[i] - 45, 240);
    OfpWindow::Place(fraParm, 60, 0, frameW, 1800);
    // The picker takes the place of value box 0, so txtParm is filled from index 1 only; loops
    // over it must start there.
    DTPicker.set(0, new rt::DatePicker(fraParm));
    OfpWindow::Place(DTPicker[0], valA, 180, 1215, 315);
    OfpWindow::Place(txtParm[1], valA, 780, lastRunW, 285);
    txtParm.set(2, OfpWindow::LockedBox(fraParm, Qt::AlignRight | Qt::AlignVCenter));
    OfpWindow::Place(txtParm[2], valB + 360, 195, 1065, 285);
    txtParm.set(3, OfpWindow::LockedBox(fraParm, Qt::AlignRight | Qt::AlignVCenter));
    OfpWindow::Place(txtParm[3], valB, 495, 1425, 285);
    txtParm.set(4, OfpWindow::LockedBox(fraParm, Qt::AlignRight | Qt::AlignVCenter));
    OfpWindow::Place(txtParm[4], valB, 795, 1425, 285);
    txtParm.set(5, OfpWindow::LockedBox(fraParm, Qt::AlignLeft | Qt::AlignVCenter));
    OfpWindow::Place(txtParm[5], val56, 1095, frameW - 180 - val56, 285);
    txtParm.set(6, OfpWindow::LockedBox(fraParm, Qt::AlignLeft | Qt::AlignVCenter));
    OfpWindow::Place(txtParm[6], val56, 1395, frameW - 180 - val56, 285);
    // What the status frame grew pushes the client and option frames to the right. FormArrange
    // reads their left edges back from the controls, so the shift made here lasts.
    const double grown = frameW - 6015;

    // ---- client frame ----
    fraInfo = new QGroupBox(QStringLiteral("Mandant/Akt.Monat"), c);
    OfpWindow::Place(fraInfo, 6120 + grown, 0, 5040, 780);
    const double infoPlaces[][4] = {{75, 240, 3045, 225}, {2205, 465, 1830, 225}, {75, 465, 615, 225},
                                    {4245, 165, 735, 555}};
    for (int i = 0; i <= 3; ++i) {
        txtInfo.set(i, OfpWindow::InfoBox(fraInfo, i, this, 14));
        OfpWindow::Place(txtInfo[i], infoPlaces[i][0], infoPlaces[i][1], infoPlaces[i][2], infoPlaces[i][3]);
    }

    // ---- option frame ----
    fraOption = new QGroupBox(QStringLiteral("Option Auswertung"), c);
    OfpWindow::Place(fraOption, 6120 + grown, 795, 5040, 1005);
    picOption = new QWidget(fraOption);
    OfpWindow::Place(picOption, 135, 240, 2895, 720);
    const char* optCaptions[] = {"Mahnungen &und Lastschriften", "Nur &Mahnungen", "Nur &Lastschriften"};
    for (int i = 0; i <= 2; ++i) {
        // The three buttons share picOption as parent, which is what makes Qt keep just one of
        // them checked. The clicked signal comes from the user's click and not from setChecked, so
        // setting an option in code does not run chkOption_Click.
        auto* o = new QRadioButton(QString::fromUtf8(optCaptions[i]), picOption);
        OfpWindow::Place(o, 0, i * 240, 2895, 240);   // one under the other
        chkOption.set(i, o);
        connect(o, &QRadioButton::clicked, this, [this, i] { chkOption_Click(i); });
        o->installEventFilter(this);
    }
    lblLedraMVW = new QLabel(QStringLiteral("Vereinfachte Mietebuchhaltung!!"), fraOption);
    lblLedraMVW->setAlignment(Qt::AlignCenter);
    lblLedraMVW->setWordWrap(true);
    OfpWindow::Place(lblLedraMVW, 3090, 270, 1860, 435);
    lblLedraMVW->setVisible(false);

    // ---- lists ----
    picListe = new QWidget(c);
    {
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(8.25);
        f.setBold(true);
        picListe->setFont(f);
    }
    OfpWindow::Place(picListe, 60, 1860, 9315, 1530);
    flxgLst = new rt::Grid(picListe);
    OfpWindow::Place(flxgLst, 150, 0, 9090, 1020);
    flxgSum = new rt::Grid(picListe);
    OfpWindow::Place(flxgSum, 120, 1080, 8835, 270);
    // The sums row scrolls sideways with the list above it.
    flxgSum->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxgSum->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The link goes one way, from the list to the sums. A scroll bar cuts a value to its own
    // range, so the sums row keeps in step only while it has the list's width and columns, as
    // InitGrids and FormArrange give it.
    connect(flxgLst->horizontalScrollBar(), &QScrollBar::valueChanged, flxgSum->horizontalScrollBar(),
            &QScrollBar::setValue);
    // This grid hangs on the client area and not in picListe, so that StateSet can hide the open
    // items with their sums row and show the accounts in the same place.
    flxgLstV = new rt::Grid(c);
    OfpWindow::Place(flxgLstV, 45, 3600, 9345, 795);
    flxgLstV->setCols(9);
    flxgLstV->setRows(2);

    fraImp = new QGroupBox(QStringLiteral(" Bankumsätze Import "), c);
    OfpWindow::Place(fraImp, 60, 4575, 11175, 2370);
    fraImp->setVisible(false);
    flxGImp = new rt::Grid(fraImp);
    OfpWindow::Place(flxGImp, 120, 285, 8145, 1275);
    picCmdImp = new QWidget(fraImp);
    lblBankCode = new QLabel(QStringLiteral("Bank&Code"), picCmdImp);
    lblBankCode->setAlignment(Qt::AlignCenter);
    lblBankCode->setEnabled(false);
    OfpWindow::Place(lblBankCode, 45, 1005, 765, 210);
    // The caption whole, the "Auto" mark after it; the box and its list as wide as both.
    const double codeRight = 45 + OfpWindow::Fit(lblBankCode, {"Bank&Code"});
    lblAutoBC = new QLabel(QStringLiteral("Auto"), picCmdImp);
    lblAutoBC->setAlignment(Qt::AlignCenter);
    lblAutoBC->setStyleSheet(QStringLiteral("color: white; background: #800000;"));
    lblAutoBC->setVisible(false);
    OfpWindow::Place(lblAutoBC, std::max(855.0, codeRight + 45), 1005, 420, 195);
    const double importRight = std::max(1305.0, rt::toTwips(lblAutoBC->x()) + OfpWindow::Fit(lblAutoBC, {"Auto"}) + 30);
    OfpWindow::Place(picCmdImp, 9780, 210, importRight, 1935);
    cboBankCode = new QComboBox(picCmdImp);
    cboBankCode->setEnabled(false);
    OfpWindow::Place(cboBankCode, 45, 1215, importRight - 45, 315);
    lblBankCode->setBuddy(cboBankCode);
    // The activated signal comes only from a choice of the user, so filling the list or selecting
    // an entry in code leaves BankCode as it is.
    connect(cboBankCode, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        if (cboBankCode->isEnabled()) BankCode = cboBankCode->currentText().trimmed();
    });
    cboBankCode->installEventFilter(this);

    // ---- buttons ----
    picCmdAbr = new QWidget(c);
    OfpWindow::Place(picCmdAbr, 60, 7035, 6825, 420);
    picCmdBox = new QWidget(c);
    OfpWindow::Place(picCmdBox, 7005, 7035, 4185, 420);
    struct Btn {
        int index;
        const char* caption;
        QWidget* parent;
        double left, top, width, height;
    };
    // The index is the button's identity for cmdKeys_Click and StateSet, while the order here
    // follows the places on the screen. The indices must cover 0 to 10 without a gap, since the
    // loops over cmdKeys touch each one.
    const Btn buttons[] = {
        {6, "&Öffnen..", picCmdImp, 45, 30, 1230, 300},
        {8, "Pos. &Löschen", picCmdImp, 45, 345, 1230, 300},
        {7, "&Transfer", picCmdImp, 45, 660, 1230, 300},
        {9, "&Parameter", picCmdAbr, 0, 0, 1335, 375},
        {2, "&Markieren", picCmdAbr, 1365, 0, 1335, 375},
        {4, "&Buchen..", picCmdAbr, 2730, 0, 1335, 375},
        {5, "Bank&umsatz", picCmdAbr, 4095, 0, 1335, 375},
        {10, "B&elegbuch", picCmdAbr, 5460, 0, 1335, 375},
        {3, "&Kontenliste", picCmdBox, 0, 0, 1335, 375},
        {1, "&OFP zum ..", picCmdBox, 1365, 0, 1335, 375},
        {0, "&Schließen", picCmdBox, 2745, 0, 1335, 375},
    };
    for (const Btn& b : buttons) {
        auto* p = new QPushButton(QString::fromUtf8(b.caption), b.parent);
        p->setAutoDefault(false);
        OfpWindow::Place(p, b.left, b.top, b.width, b.height);
        cmdKeys.set(b.index, p);
        const int i = b.index;
        connect(p, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    }
    cmdKeys[3]->setVisible(false);
    setDefaultButton(cmdKeys[1]);
    setCancelButton(cmdKeys[0]);

    stbStatus = statusBar();
    stbStatus->setPanelCount(1);
    stbStatus->setFixedHeight(rt::toPx(OfpWindow::StatusHeight));

    for (rt::Grid* g : {flxgLst, flxgLstV, flxGImp, flxgSum}) g->installEventFilter(this);
    // The row comes from the grid's current row and not from the signal's arguments. Pending
    // events are handled first, so OfpStatus runs on a grid that is up to date.
    connect(flxgLst, &QTableWidget::cellDoubleClicked, this, [this] {
        QApplication::processEvents();
        OfpStatus(QStringLiteral("set"), flxgLst->row());
    });
    connect(flxgLstV, &QTableWidget::cellDoubleClicked, this, [this] {
        OfpStatus(QStringLiteral("set"), flxgLstV->row());
        ListFocus();
    });
    for (rt::Grid* g : {flxgLst, flxgLstV}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        // Both lists share the edit menu. The pointer is looked up at the click because MenuInit
        // sets it in a step of its own; until then a right click does nothing. For a scrolling
        // widget the position is relative to the viewport, so the viewport must do the mapping.
        connect(g, &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint& p) { if (mnuSub2) mnuSub2->popup(g->viewport()->mapToGlobal(p)); });
    }
    for (int i = 0; i <= 10; ++i) cmdKeys[i]->installEventFilter(this);
    DTPicker[0]->installEventFilter(this);
    // The client's resize events lead eventFilter to FormArrange, once the window is loaded and
    // while it is not minimized.
    c->installEventFilter(this);
    // The focus lands in the picker's inner editor, so that needs the filter too; eventFilter
    // recognises it by its parent.
    DTPicker[0]->editor()->installEventFilter(this);
    for (int i = 1; i <= 6; ++i) txtParm[i]->installEventFilter(this);
}

// ---- menus ---------------------------------------------------------------------------------

void ADRFRD::MenuInit()
{
    // The first text of each list is the menu's title; those after it count from 0, separators
    // included, and these are the numbers the command methods switch on. "&Kopieren (Clip)" is
    // item 7 of the edit menu, which cmdEdit copies on, and "Formular Mahntext &1" is item 9, from
    // which cmdTemplate takes MahnText[1]. Adding or removing even a separator shifts every
    // command below it.
    const std::array<QStringList, 4> menus = {{
        {"&Forderungen", "&Parameter", "&zum..", "-", "Bank&umsätze importieren", "-", "&Schließen"},
        {"&Bearbeiten", "&Markieren", "Status &vor", "Status &zurück", "-",
         "Za&hlungseingang markieren/demarkieren", "&Buchen Zahlungseingang/Auszahlung..", "-",
         "&Kopieren (Clip)", "&Personenkonto..", "V&errechnungen..", "&AdressINFO.."},
        {"&Druck/Zahlungsverkehr", "&Forderungsliste", "Mahn&liste", "&Mahnungen", "-",
         "Las&tschriften anfordern", "&Gutschriften anweisen", "-", "&Clearing Datei DTA erstellen..", "-",
         "Formular Mahntext &1", "Formular Mahntext &2", "Formular Mahntext &3", "Formular L&astschrift",
         "Formular &Zahlungsweisung", "Formular &Sammler"},
        {"&Hilfe", "&Info zur Software..", "&Hilfe && Anleitung"},
    }};
    OfpWindow::BuildMenus(this, menus, {&mnuSub1, &mnuSub2, &mnuSub3, &mnuSub4});
}

// ---- grids ---------------------------------------------------------------------------------

void ADRFRD::InitGrids(int count)
{
    static const char* titles[] = {"",     "BelNr",   "vom",    "Name * Betreff", "AdrCode", "Betrag", "Art",
                                   "Status", "BE",    "ZBetrag", "ZDatum",         "BankCode", "VWZ"};
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    listGridStart(count);
    flxgLst->setRowHeightMin(240);
    // FormArrange takes the height of row 0 as its step when it cuts the grid to whole rows.
    flxgLst->setRowHeight(0, 240);
    for (int c = 0; c <= 12; ++c) {
        flxgLst->setText(0, c, QString::fromLatin1(titles[c]));
        flxgLst->setColAlignment(c, (c == 5 || c == 9) ? right : left);
    }
    flxgLst->setColWidth(10, 800);
    flxgLst->setColWidth(11, 600);
    flxgLst->setColWidth(12, rt::toTwips(picListe->contentsRect().width()));
    flxgLst->setRedraw(true);

    // The sums row needs the list's column count, so that a sum stands under its own column and
    // both scroll alike. Without fixed rows or columns its single row is an ordinary one.
    flxgSum->clearTexts();
    flxgSum->setCols(flxgLst->cols());
    flxgSum->setRows(1);
    flxgSum->setFixedRows(0);
    flxgSum->setFixedCols(0);
    flxgSum->setFontBold(false);
    flxgSum->setColAlignment(5, right);
    // FormArrange later moves this row directly below the list but keeps the height set here.
    flxgSum->setGeometry(flxgLst->x(), flxgLst->y() + flxgLst->height() + rt::toPx(20), flxgSum->width(),
                         rt::toPx(flxgSum->rowHeight(0) + 40) + 1);
    // The bank-import grid is laid out by the import.
}

// ---- view states -----------------------------------------------------------------------------

void ADRFRD::StateSet()
{
    // While the key date is entered, the shared input state replaces the list states entirely;
    // nothing below may run, as it would set the buttons and captions for a list again.
    if (EingabeModus == 1) {
        flxgLstV->setVisible(false);
        stateInput();
        return;
    }
    for (int i = 0; i <= cmdKeys.ubound(); ++i) cmdKeys[i]->setFocusPolicy(Qt::StrongFocus);
    stateList(QStringLiteral("B&U beenden "), AutoBankCode);
    // The open items stay visible during the bank import too, above the import frame; only the
    // account list replaces them.
    picListe->setVisible(ListModus != 1);
    flxgLstV->setVisible(ListModus == 1);
    if (ListModus == 0) {
        cmdKeys[3]->setText(QStringLiteral("Kontenliste>>"));
        cmdKeys[3]->setEnabled(true);
    } else if (ListModus == 1) {
        cmdKeys[3]->setText(QStringLiteral("<<Belegliste"));
    } else {
        // cmdJump(0) switches between states 0 and 1 only, so there is nothing to switch to during
        // the import.
        cmdKeys[3]->setEnabled(false);
    }
    static const char* texts[] = {"Belegliste Forderungen", "Kontenliste Forderungen", "Bankumsatzimport"};
    // The range check keeps an unexpected ListModus from reading past the three texts.
    if (ListModus >= 0 && ListModus <= 2) StatusText(QString::fromLatin1(texts[ListModus]));
    stateKeys();
}

// Sends the focus to the grid of the current state, so ListModus must be set before the call; in
// other states the focus stays where it is.
void ADRFRD::ListFocus()
{
    switch (ListModus) {
    case 0: QV_STD::FocusSet(flxgLst); break;
    case 1: QV_STD::FocusSet(flxgLstV); break;
    case 2: QV_STD::FocusSet(flxGImp); break;
    default: break;
    }
}

// ---- arrangement ---------------------------------------------------------------------------

void ADRFRD::FormArrange()
{
    const double sw = rt::scaleWidth(client());
    // The status bar lies below the client area; SH - SB is the client's height.
    const double sb = OfpWindow::StatusHeight;
    // The status height is added here and taken off again in each height below, so it cancels out
    // and the client's own height counts.
    const double sh = rt::scaleHeight(client()) + sb;
    const double ph = rt::toTwips(fraParm->height());
    const double ch = rt::toTwips(picCmdBox->height());
    const auto tw = [](const QWidget* w) { return rt::toTwips(w->width()); };
    const auto th = [](const QWidget* w) { return rt::toTwips(w->height()); };

    // 1. client frame
    const double mLeft = rt::toTwips(fraInfo->x());
    const double mWidth = std::max(600.0, sw - mLeft - 60);
    OfpWindow::Place(fraInfo, mLeft, 0, mWidth, 735);
    // With a frame of 5040 and a number box of 735, this box is 5040 - 735 - 240 = 4065 wide and
    // ends at 4185, 60 before the number at 4245.
    OfpWindow::Place(txtInfo[0], 120, 240, std::max(60.0, mWidth - tw(txtInfo[3]) - 240), th(txtInfo[0]));   // ends before the number
    OfpWindow::Place(txtInfo[2], 120, 240 + th(txtInfo[0]), tw(txtInfo[2]), th(txtInfo[2]));
    OfpWindow::Place(txtInfo[1], std::max(0.0, mWidth - tw(txtInfo[3]) - tw(txtInfo[1]) - 120), 240 + th(txtInfo[0]),
          tw(txtInfo[1]), th(txtInfo[1]));
    OfpWindow::Place(txtInfo[3], mWidth - tw(txtInfo[3]) - 60, 135, tw(txtInfo[3]), th(txtInfo[3]));

    // 2. option frame
    const double oWidth = std::max(600.0, sw - mLeft - 60);
    OfpWindow::Place(fraOption, rt::toTwips(fraOption->x()), rt::toTwips(fraOption->y()), oWidth, th(fraOption));
    OfpWindow::Place(lblLedraMVW, oWidth - tw(lblLedraMVW) - 90, 270, tw(lblLedraMVW), th(lblLedraMVW));

    // 3., 4. the lists and the import frame
    const double free = sh - ph - sb - ch - 240;
    double listH = free;
    if (ListModus == 2) {
        // The import frame takes its share of the free height and the list gets the rest, so the
        // two together fill the same space as the list alone. In a low window the rest can fall
        // below zero, hence the limits at 0.
        const double impH = OfpWindow::ImportHeight(free, th(picCmdImp));
        listH = sh - ph - sb - ch - impH - 240;
        OfpWindow::Place(picListe, 60, ph + 60, sw - 120, std::max(0.0, listH));
        OfpWindow::Place(fraImp, 60, ph + 60 + std::max(0.0, listH), sw - 120, impH);
        OfpWindow::Place(picCmdImp, tw(fraImp) - tw(picCmdImp) - 60, 220, tw(picCmdImp), th(picCmdImp));
        fraImp->setVisible(true);
    } else {
        OfpWindow::Place(picListe, 60, ph + 60, sw - 120, std::max(0.0, listH));
        if (ListModus == 0) fraImp->setVisible(false);
    }

    // 5. open-item grid: whole rows above the sums row
    const double innerW = rt::toTwips(picListe->contentsRect().width());
    const double innerH = rt::toTwips(picListe->contentsRect().height());
    // At least 1, because the height is divided by this.
    const double rowH = std::max(1.0, flxgLst->rowHeight(0));
    const double gridW = std::max(0.0, innerW - 60);
    // With 3000 inside, 270 for the sums and rows of 240, 2730 / 240 gives 11 whole rows, so the
    // grid is 2640 high. One row is the least, however low the window.
    const double gridH = std::max(rowH, std::floor((innerH - th(flxgSum)) / rowH) * rowH);
    OfpWindow::Place(flxgLst, rt::toTwips(flxgLst->x()), rt::toTwips(flxgLst->y()), gridW, gridH);
    OfpWindow::ListColumns(flxgLst, flxgSum, gridW);
    flxgSum->setGeometry(flxgLst->x(), flxgLst->y() + flxgLst->height(), flxgLst->width(), flxgSum->height());

    // 6. import grid
    OfpWindow::Place(flxGImp, 120, 240, std::max(0.0, tw(fraImp) - tw(picCmdImp) - 360), std::max(0.0, th(fraImp) - 300));
    // The last column is as wide as the grid itself, so no empty strip remains at the right. The
    // check is needed while the import has not laid out any columns.
    if (flxGImp->cols() > 0) flxGImp->setColWidth(flxGImp->cols() - 1, tw(flxGImp));

    // 7. settlement-account grid in the place of the open items
    flxgLstV->setGeometry(picListe->geometry());
    // A grid of 10680 gives w2 = 10000: columns 0 and 1 keep 480 and 260, columns 2 to 6 get 3000,
    // 1600, 360, 3000 and 1600, and each column from 7 on gets the 680 set aside. In a very narrow
    // window w2 turns negative, so widths are held at 0 or more.
    const double w2 = tw(flxgLstV) - 680;
    const double widthsV[] = {480, 260, 0.3 * w2, 0.16 * w2, 0.036 * w2, 0.3 * w2, 0.16 * w2};
    for (int c = 0; c < flxgLstV->cols(); ++c) {
        const double cw = c < 7 ? widthsV[c] : tw(flxgLstV) - w2;
        flxgLstV->setColWidth(c, std::max(0.0, std::round(cw)));
    }

    // 8. buttons
    const double ch2 = sh - sb - th(picCmdAbr) - 60;
    OfpWindow::Place(picCmdAbr, 60, ch2, tw(picCmdAbr), th(picCmdAbr));
    OfpWindow::Place(picCmdBox, sw - tw(picCmdBox) - 60, ch2, tw(picCmdBox), th(picCmdBox));
}
