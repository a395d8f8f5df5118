// The payables window's controls, menus, view states and arrangement.
#include "ADRVBL.h"

#include "CMNDLG.h"
#include "DatePicker.h"
#include "Grid.h"
#include "MDT_F.h"
#include "OfpWindow.h"
#include "QV_STD_widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using OfpWindow::Place;

namespace {

// Converts between the pixel geometry Qt keeps and the twips in which the window is laid out, then
// builds, arranges and switches the payables window. buildForm creates the controls once and wires
// their signals and event filters; the positions it sets for the list, the import frame and the
// button boxes are provisional. FormArrange computes the final ones from the client size and runs
// again on each resize and import state change. StateSet chooses between the key-date input and
// the list view by ParmModus. Both lean on ImpModus: the value 2 opens the import frame below the
// list.
double tw(const QWidget* w) { return rt::toTwips(w->width()); }
double th(const QWidget* w) { return rt::toTwips(w->height()); }
double tx(const QWidget* w) { return rt::toTwips(w->x()); }

// Layout units are twips, 1440 to the inch, like the arguments given to Place here.
constexpr double ButtonWidth = 1335;
constexpr double ButtonHeight = 375;
constexpr double ButtonGap = 30;

} // namespace

// The order of the sections matters: the Status frame's computed width fixes where the client
// frame starts, and the wiring at the end needs the grids, buttons and combo box that the earlier
// sections and buildImport create.
void ADRVBL::buildForm()
{
    QWidget* c = client();
    resize(rt::toPx(11280), rt::toPx(7785));
    OfpWindow::SmallFont(c);

    // ---- Status frame: labels as wide as their texts, the values beside them ----
    fraParm = new QGroupBox(QStringLiteral("Status"), c);
    const char* labels[] = {"Offene Posten zum", "Ltz. Zahlung am", "Anzahl Offene Posten", "Verbindlichkeiten",
                            "markiert", "Absender", "Zahlbank"};
    for (int i = 0; i <= 6; ++i) lblParm.set(i, new QLabel(QString::fromUtf8(labels[i]), fraParm));
    // Width of the widest label text among the given indexes, plus 60 of air; a value column
    // starts where this width ends.
    const auto widest = [this](std::initializer_list<int> idx) {
        double w = 0;
        for (int i : idx) w = std::max(w, OfpWindow::TextWidth(lblParm[i], {lblParm[i]->text()}));
        return w + 60;
    };
    // Each column edge follows from the one before. If widest({0, 1}) gives 1500, valA is 135 +
    // 1500 = 1635 and colB is 1635 + 1215 + 150 = 3000, so a longer label text pushes everything
    // to its right along.
    const double colA = 135, valA = colA + widest({0, 1});
    const double colB = valA + 1215 + 150, valB = colB + widest({2, 3, 4});
    const double frameW = valB + 1425 + 120;
    // The two bank rows have a value column of their own, because their short labels leave room
    // for longer values.
    const double val56 = colA + widest({5, 6});
    // Indexed like the labels: 0 and 1 stand at the top left, 2 to 4 in the right column, 5 and 6
    // at the lower left. A new label needs an entry in each of these arrays.
    const double rowTop[] = {240, 555, 240, 540, 840, 1140, 1440};
    const double rowLeft[] = {colA, colA, colB, colB, colB, colA, colA};
    const double rowWidth[] = {valA - colA, valA - colA, valB - colB, valB - colB, valB - colB, val56 - colA, val56 - colA};
    for (int i = 0; i <= 6; ++i) Place(lblParm[i], rowLeft[i], rowTop[i], rowWidth[i] - 45, 240);
    Place(fraParm, 60, 0, frameW, 1800);
    DTPicker.set(0, new rt::DatePicker(fraParm));
    Place(DTPicker[0], valA, 180, 1215, 315);
    txtParm.set(1, OfpWindow::LockedBox(fraParm, Qt::AlignLeft | Qt::AlignVCenter));
    Place(txtParm[1], valA, 510, 1215, 285);
    for (int i = 2; i <= 4; ++i) {
        txtParm.set(i, OfpWindow::LockedBox(fraParm, Qt::AlignRight | Qt::AlignVCenter));
        // The box starts 45 above its label's top, which centres the label's text line against the
        // taller box.
        Place(txtParm[i], valB, rowTop[i] - 45, 1425, 285);
    }
    for (int i = 5; i <= 6; ++i) {
        txtParm.set(i, OfpWindow::LockedBox(fraParm, Qt::AlignLeft | Qt::AlignVCenter));
        // The right edge lands on frameW - 120, the same edge as the amount boxes, since frameW is
        // valB + 1425 + 120.
        Place(txtParm[i], val56, rowTop[i] - 45, frameW - 120 - val56, 285);
    }

    // ---- client frame ----
    fraInfo = new QGroupBox(QStringLiteral("Mandant / Akt. Monat"), c);
    // The 4500 is provisional. FormArrange keeps this left position and stretches the width to the
    // window's edge.
    Place(fraInfo, 60 + frameW + 45, 0, 4500, 735);
    const double infoSizes[][2] = {{3045, 225}, {1830, 225}, {1200, 225}, {735, 555}};
    for (int i = 0; i <= 3; ++i) {
        txtInfo.set(i, OfpWindow::InfoBox(fraInfo, i, this, 18));
        Place(txtInfo[i], 120, 240, infoSizes[i][0], infoSizes[i][1]);
    }
    // Three digits in the large font.
    txtInfo[3]->resize(std::max(txtInfo[3]->width(), txtInfo[3]->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 8),
                       txtInfo[3]->height());

    // ---- list and sums row ----
    picListe = new QWidget(c);
    Place(picListe, 60, 1860, 9315, 1530);
    flxgLst = new rt::Grid(picListe);
    Place(flxgLst, 30, 30, 9090, 1020);
    flxgSum = new rt::Grid(picListe);
    Place(flxgSum, 30, 1080, 9090, 270);
    // The sums row scrolls sideways with the list above it.
    flxgSum->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxgSum->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The coupling runs one way, from the list to the sums row; with its own bars switched off the
    // sums row has no bar to drag.
    connect(flxgLst->horizontalScrollBar(), &QScrollBar::valueChanged, flxgSum->horizontalScrollBar(),
            &QScrollBar::setValue);

    // Must stand before the wiring below: it creates the buttons 6, 7 and 8, the import grid, the
    // bank-code list and picCmdImp, which are dereferenced there.
    buildImport();

    // ---- buttons: each as wide as its widest caption ----
    picCmdAbr = new QWidget(c);
    picCmdBox = new QWidget(c);
    // The captions list holds each text the button can show, so that a later change of caption,
    // such as "Bank&umsatz" to "B&U beenden", needs no new layout. The first one is the starting
    // caption.
    struct Btn {
        int index;
        QWidget* parent;
        std::initializer_list<const char*> captions;
    };
    const Btn buttons[] = {
        {3, picCmdAbr, {"&Parameter"}}, {2, picCmdAbr, {"&Markieren"}},   {4, picCmdAbr, {"&Buchen.."}},
        {5, picCmdAbr, {"Bank&umsatz", "B&U beenden"}},                   {9, picCmdAbr, {"B&elegbuch"}},
        {1, picCmdBox, {"&OFP zum ..", "&Ok"}},                           {0, picCmdBox, {"&Schließen", "&Abbruch"}},
    };
    double left[2] = {0, 0};
    for (const Btn& b : buttons) {
        auto* p = new QPushButton(QString::fromUtf8(*b.captions.begin()), b.parent);
        p->setAutoDefault(false);
        const int side = b.parent == picCmdAbr ? 0 : 1;
        Place(p, left[side], 0, ButtonWidth, ButtonHeight);
        // Each box keeps its own running left edge. If both buttons of picCmdBox fit in 1335, the
        // edge ends at 2 * (1335 + 30) = 2730, and the box is made 2700 wide, without the last
        // gap.
        left[side] += OfpWindow::Fit(p, b.captions) + ButtonGap;
        cmdKeys.set(b.index, p);
    }
    Place(picCmdAbr, 60, 7035, left[0] - ButtonGap, ButtonHeight);
    Place(picCmdBox, 7005, 7035, left[1] - ButtonGap, ButtonHeight);
    for (int i = 0; i <= 9; ++i) {
        QPushButton* p = cmdKeys[i];
        // Keeps the buttons out of the Tab order; they take the focus by mouse click alone.
        p->setFocusPolicy(Qt::ClickFocus);
        p->installEventFilter(this);
        // The index is captured by value, as the loop variable is gone when the click arrives.
        connect(p, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    }
    setDefaultButton(cmdKeys[1]);
    setCancelButton(cmdKeys[0]);

    stbStatus = statusBar();
    stbStatus->setPanelCount(1);
    stbStatus->setFixedHeight(rt::toPx(OfpWindow::StatusHeight));

    for (rt::Grid* g : {flxgLst, flxgSum, flxGImp}) g->installEventFilter(this);
    // The cell in the signal is ignored. Pending events are handled first, and the row is read
    // from the grid afterwards.
    connect(flxgLst, &QTableWidget::cellDoubleClicked, this, [this] {
        QApplication::processEvents();
        OfpStatus(QStringLiteral("set"), flxgLst->row());
    });
    flxgLst->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu pointer is tested when the click comes, because the menus are built by MenuInit and
    // not here. Qt gives the position in viewport coordinates for a scroll area, hence the mapping
    // through viewport().
    connect(flxgLst, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { if (mnuSub2) mnuSub2->popup(flxgLst->viewport()->mapToGlobal(p)); });
    // activated fires on a user's choice, not on setCurrentIndex, so the fallback selection in
    // ImportState does not overwrite ImpBankCode.
    connect(cboBankCode, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        if (cboBankCode->isEnabled()) ImpBankCode = cboBankCode->currentText().trimmed();
    });
    cboBankCode->installEventFilter(this);
    DTPicker[0]->installEventFilter(this);
    // The editor inside the picker receives focus and mouse events itself; eventFilter recognises
    // it by its parent.
    DTPicker[0]->editor()->installEventFilter(this);
    // Starts at 1 because index 0 of the Status frame is the date picker, not a text box.
    for (int i = 1; i <= 6; ++i) {
        txtParm[i]->setFocusPolicy(Qt::ClickFocus);
        txtParm[i]->installEventFilter(this);
    }
    for (QWidget* p : {picCmdAbr, picCmdBox, picCmdImp}) p->installEventFilter(this);
    // Brings the client area's resize events to eventFilter, which calls FormArrange on them.
    c->installEventFilter(this);
}

// ---- menus ---------------------------------------------------------------------------------

void ADRVBL::MenuInit()
{
    // The first text of each list is the menu's title. The order of the entries counts:
    // eventFilter calls MenuCmd(1, 0) for the bank fields and MenuCmd(1, 1) for the key date,
    // which match "&Parameter" and "&zum.." counted from 0.
    const std::array<QStringList, 4> menus = {{
        {"&Verbindlichkeiten", "&Parameter", "&zum..", "-", "Bank&umsätze importieren", "-", "&Schließen"},
        {"&Bearbeiten", "&Markieren", "Status &vor", "Status &zurück", "-", "&Zahlung markieren/demarkieren",
         "Zahlung &buchen..", "-", "&Kopieren (Clip)", "&Personenkonto", "&Verrechnungen", "&Adressinfo"},
        {"&Druck/Zahlungsverkehr", "&Verbindlichkeitenliste", "&Markierte Verbindlichkeiten", "&Zahlungsanweisung",
         "-", "&Clearing Datei DTA erstellen..", "-", "Formular &Zahlung..", "Formular &Sammler.."},
        {"&Hilfe", "&Info zur Software..", "&Hilfe zum Thema"},
    }};
    OfpWindow::BuildMenus(this, menus, {&mnuSub1, &mnuSub2, &mnuSub3, &mnuSub4});
}

// ---- view states -----------------------------------------------------------------------------

void ADRVBL::StateSet()
{
    if (ParmModus == 1) {
        stateInput();
        return;
    }
    // isHidden reads the label's own flag. isVisible would also be false whenever the surrounding
    // import frame is hidden.
    stateList(QStringLiteral("B&U beenden"), !lblAutoBC->isHidden());
    StatusText(ImpModus == 2 ? QStringLiteral("Bankumsatzimport zu Verbindlichkeiten")
                             : QStringLiteral("Verbindlichkeiten/Fälligkeiten"));
    stateKeys();
    // ListOfp hides picListe before it fills the list; the list state sets it visible.
    picListe->setVisible(true);
}

// Any ImpModus other than 0 sends the focus to the import grid, although FormArrange shows that
// grid's frame for the value 2 only.
void ADRVBL::ListFocus() { QV_STD::FocusSet(ImpModus != 0 ? static_cast<QWidget*>(flxGImp) : flxgLst); }

// ---- arrangement ---------------------------------------------------------------------------

void ADRVBL::FormArrange()
{
    const double W = rt::scaleWidth(client());
    // The status bar lies below the client area: H - S is the client's height.
    const double S = OfpWindow::StatusHeight;
    const double H = rt::scaleHeight(client()) + S;
    const double P = th(fraParm);
    const double C = th(picCmdBox);

    // 1. client frame
    const double infoW = std::max(1500.0, W - tx(fraInfo) - 60);
    Place(fraInfo, tx(fraInfo), 0, infoW, 735);
    Place(txtInfo[3], infoW - tw(txtInfo[3]) - 60, 135, tw(txtInfo[3]), th(txtInfo[3]));
    Place(txtInfo[0], 120, 240, std::max(60.0, infoW - tw(txtInfo[3]) - 120 - 120), th(txtInfo[0]));
    // Aligned to the left of the large number box; the floor of 120 keeps it from sliding past the
    // frame's left margin.
    const double left1 = std::max(120.0, infoW - tw(txtInfo[3]) - tw(txtInfo[1]) - 120);
    Place(txtInfo[1], left1, 240 + th(txtInfo[0]), tw(txtInfo[1]), th(txtInfo[1]));
    Place(txtInfo[2], 120, 240 + th(txtInfo[0]), std::max(0.0, left1 - 120 - 60), th(txtInfo[2]));

    // 2.-4. the list and the import frame below it
    const double free = H - P - S - C - 240;
    // The 240 taken off is 60 above the list, 120 between list and buttons and 60 below them. With
    // a client height of 7000, P 1800 and C 375, the list gets 7000 - 1800 - 375 - 240 = 4585.
    double listH = free;
    if (ImpModus == 2) {
        const double impH = OfpWindow::ImportHeight(free, th(picCmdImp));
        // List and import frame share the same free height, so the frame's lower edge ends where
        // the list alone would end.
        listH = H - P - S - C - impH - 240;
        Place(picListe, 60, P + 60, W - 120, std::max(0.0, listH));
        Place(fraImp, 60, P + 60 + std::max(0.0, listH), W - 120, impH);
        // Needs fraImp placed first, since its new width decides where the button column stands.
        Place(picCmdImp, tw(fraImp) - tw(picCmdImp) - 60, 220, tw(picCmdImp), th(picCmdImp));
        fraImp->setVisible(true);
    } else {
        Place(picListe, 60, P + 60, W - 120, std::max(0.0, listH));
        // The focus leaves the frame for the list, not for the next field in line,
        // whose focus would open the key-date input or the parameters.
        if (fraImp->isAncestorOf(QApplication::focusWidget())) QV_STD::FocusSet(flxgLst);
        fraImp->setVisible(false);
    }

    // 5.-7. the list: whole rows above its sums row, the sums row below
    const double rowH = std::max(1.0, flxgLst->rowHeight(0));
    const double gridW = std::max(0.0, tw(picListe) - 60);
    // Cut down to whole rows, but never less than one. With picListe 4585 high, a sums row of 270
    // and rows of 240, (4585 - 270 - 60) / 240 is 17.7, so 17 rows or 4080 remain.
    const double gridH = std::max(rowH, std::floor((th(picListe) - th(flxgSum) - 60) / rowH) * rowH);
    Place(flxgLst, 30, 30, gridW, gridH);
    OfpWindow::ListColumns(flxgLst, flxgSum, gridW);
    Place(flxgSum, 30, 30 + gridH + 20, gridW, th(flxgSum));

    // 8. the import grid beside its buttons
    Place(flxGImp, 120, 240, std::max(0.0, tw(fraImp) - tw(picCmdImp) - 280), std::max(0.0, th(fraImp) - 300));
    // The status column is made as wide as the grid, so its text has room after scrolling. The
    // test keeps the index from becoming -1.
    if (flxGImp->cols() > 0) flxGImp->setColWidth(flxGImp->cols() - 1, tw(flxGImp));

    // 9. the buttons
    const double top = H - S - th(picCmdAbr) - 60;
    Place(picCmdAbr, 60, top, tw(picCmdAbr), th(picCmdAbr));
    Place(picCmdBox, W - tw(picCmdBox) - 60, top, tw(picCmdBox), th(picCmdBox));
}
