// The product catalogue dialog: toolbar with search box and sort modes, the paged list,
// the details panel and the command buttons.
#include "dlgLgrLst.h"

#include "CMNDLG.h"
#include "CMNDLG_dialogs.h"
#include "IDX_F.h"
#include "LGR_F.h"
#include "LGR_U.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "Wheel.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

using namespace LGR_F;
namespace cat = LgrCatalog;

namespace {

// Shows the product list one page at a time and hands the chosen position and result back in
// LgrSelPos and LgrSelResult. Buttons, toolbar and keys are translated into the command numbers of
// CmdExec, which changes the catalogue or page_ and then redraws what is affected. page_ holds the
// visible lines and the current position, and the scroll bar's value mirrors that position: moveTo
// sets the bar, its signal calls keepVisible, and this moves page_ and the grid cursor. syncing_
// must be set whenever code adjusts the bar to match page_, or the signal would start another
// move.
constexpr double DesignWidth = 11280, DesignHeight = 5355;
// The minimum is larger than the design size, so a window without a caller opens at 11400 by 6450.
constexpr double MinWidth = 11400, MinHeight = 6450;
constexpr double DetailsWidth = 2805;            // the details panel
constexpr double FrameWidth = 2685, FrameHeight = 2805;   // the picture frame
constexpr double PricesHeight = 1080;
constexpr double ButtonHeight = 375;
constexpr double BoxHeight = ButtonHeight + 120;
constexpr double RowTwips = 240;
constexpr int Cols = 8;

// Converts twips to a pixel rectangle. A negative width or height, which layOut can produce in a
// very small window, becomes zero.
QRect twips(double left, double top, double width, double height)
{
    return QRect(rt::toPx(left), rt::toPx(top), std::max(0, rt::toPx(width)), std::max(0, rt::toPx(height)));
}

} // namespace

dlgLgrLst::dlgLgrLst(QWidget* caller) : rt::Form(caller, rt::Form::Dialog)
{
    rt::setSizable(this, true);
    setWindowTitle(QStringLiteral("Produktkatalog"));
    QWidget* c = client();

    // Toolbar with the search box and the sort modes on it.
    rt::ToolBar* tb = toolBar();
    tb->addButton("Listenansicht", "Liste", "Nur Listenansicht")->setCheckable(true);
    tb->addButton("Eigenschaften", "Details", "Details anzeigen")->setCheckable(true);
    tb->addButton("Zurück", "Zurück");
    tb->addButton("Weiter", "Weiter");
    tb->addButton("Suche", "Suche");
    txtSearch = new QLineEdit(tb);
    txtSearch->setObjectName("txtSearch");
    txtSearch->setFixedWidth(rt::toPx(2400));
    tb->addWidget(txtSearch);
    cboSM = new QComboBox(tb);
    cboSM->setObjectName("cboSM");
    cboSM->setMinimumWidth(rt::toPx(1800));
    tb->addWidget(cboSM);
    tb->addButton("StartSuche", "Start", "Suche starten");
    tb->addButton("Hilfe", "Hilfe");
    connect(tb, &rt::ToolBar::buttonClicked, this, &dlgLgrLst::Toolbar1_ButtonClick);

    // The list panel.
    picListe = new QWidget(c);
    flxgLst = new rt::Grid(picListe);
    flxgLst->setObjectName("flxgLst");
    flxgLst->setFixedRows(1);
    flxgLst->setFixedCols(0);
    flxgLst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxgLst->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxgLst->setContextMenuPolicy(Qt::CustomContextMenu);
    // The scroll bar counts list positions from 1, not pixels or pages, so one step is one
    // product. It also takes the keyboard focus for the list.
    vscListe = new QScrollBar(Qt::Vertical, picListe);
    vscListe->setObjectName("vscListe");
    vscListe->setMinimum(1);
    vscListe->setFocusPolicy(Qt::StrongFocus);
    rt::hookWheelOnFocus(vscListe);
    picListe->hide();

    // The details panel.
    picDetails = new QWidget(c);
    for (int i = 0; i <= 2; ++i) {
        auto* t = new QPlainTextEdit(picDetails);
        t->setReadOnly(true);
        if (i < 2) {
            t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            t->setLineWrapMode(QPlainTextEdit::NoWrap);
        } else {
            t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        }
        txtData.set(i, t);
    }
    QFont bold = txtData[1]->font();
    bold.setBold(true);
    txtData[1]->setFont(bold);
    picPrdRahmen = new QFrame(picDetails);
    static_cast<QFrame*>(picPrdRahmen)->setFrameShape(QFrame::Box);
    picPrdBild = new QLabel(picPrdRahmen);
    // The label stretches its picture to its own size, so the proportions depend on the rectangle
    // that placePicture gives it.
    picPrdBild->setScaledContents(true);
    fraPreise = new QGroupBox(QStringLiteral("Aktuelle Preise"), picDetails);
    const char* captions[] = {"Preis netto", "", "Preis  brutto"};
    for (int i = 0; i <= 5; ++i) {
        auto* l = new QLabel(i < 3 ? QString::fromUtf8(captions[i]) : QString(), fraPreise);
        if (i >= 3) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblFeld.set(i, l);
    }
    lblFeld[5]->setFont(bold);
    picDetails->hide();

    // The buttons.
    picCmdTools = new QWidget(c);
    picCmdBox = new QWidget(c);
    // The order of the entries is the order on screen, while index is the number passed to
    // cmdKeys_Click. The flag picks the left or the right button group.
    struct Key { int index; const char* caption; bool tools; } keys[] = {
        {4, "Pos. &Markieren", true}, {3, "&Alle mark.", true}, {2, "&Keine mark.", true},
        {1, "E&xport..", true},       {6, "&Details >>", true}, {5, "Übernehmen", false},
        {0, "Abbruch", false},
    };
    int toolsLeft = 0, boxLeft = 0;
    for (const Key& k : keys) {
        auto* b = new QPushButton(QString::fromUtf8(k.caption), k.tools ? picCmdTools : picCmdBox);
        b->setAutoDefault(false);
        const double w = k.index == 4 ? 1500 : 1200;
        // Each group keeps its own running left edge. The tools add up to 1560 + 4 * 1260 = 6600
        // twips and the right group to 2 * 1260 = 2520, which become the widths of the two panels.
        int& left = k.tools ? toolsLeft : boxLeft;
        b->setGeometry(rt::toPx(left), 0, rt::toPx(w), rt::toPx(ButtonHeight));
        left += int(w + 60);
        cmdKeys.set(k.index, b);
    }
    picCmdTools->resize(rt::toPx(toolsLeft), rt::toPx(ButtonHeight));
    picCmdBox->resize(rt::toPx(boxLeft), rt::toPx(ButtonHeight));
    cmdKeys.onEach([this](QPushButton* b, int i) {
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    });
    setDefaultButton(cmdKeys[5]);
    setCancelButton(cmdKeys[0]);

    statusBar()->setPanelCount(1);

    // The grid's pop-up menu.
    mnuSub = popupMenu(0);
    mnuSub->menu()->setTitle(QStringLiteral("&Produkt-Position"));
    mnuSub->setCaption(0, QStringLiteral("&Kopieren (Clip)"));

    // Events of the list.
    connect(vscListe, &QScrollBar::valueChanged, this, [this](int v) {
        if (!syncing_) keepVisible(v);
    });
    // Row 0 holds the titles, so row 1 is the top position of the page: with top 41, a click on
    // row 3 gives 41 + 3 - 1 = 43. A click on an empty row below the end goes to the last product.
    connect(flxgLst, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row < 1 || cat::Count() < 1) return;
        moveTo(std::min(page_.top() + row - 1, cat::Count()));
        if (picDetails->isVisible()) fillDetails();
    });
    connect(flxgLst, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1) CmdExec(4);
    });
    connect(flxgLst, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        mnuSub->popup(flxgLst->viewport()->mapToGlobal(p));
    });
    for (QWidget* w : {static_cast<QWidget*>(vscListe), static_cast<QWidget*>(flxgLst), static_cast<QWidget*>(txtSearch),
                       static_cast<QWidget*>(cboSM)})
        w->installEventFilter(this);

    // Opening: the caller's place, the sort modes of the header.
    if (caller) {
        // The window takes the caller's place and size, enlarged to the minimum where the caller
        // is smaller.
        const rt::TwipsRect r = rt::windowRect(caller);
        rt::moveWindow(this, r.left, r.top, std::max(r.width, MinWidth), std::max(r.height, MinHeight));
    } else {
        rt::moveWindow(this, 0, 0, std::max(DesignWidth, MinWidth), std::max(DesignHeight, MinHeight));
    }
    setMinimumSize(rt::toPx(MinWidth), rt::toPx(MinHeight));
    // LgrHead is used as it stands here, since openList reads the header only at the first show.
    // The clamp keeps at least one mode, so the upper bound modes - 1 in the next clamp cannot
    // fall below 0.
    const int modes = std::clamp<int>(LgrHead.SortAnzahl, 1, 4);
    for (int i = 0; i < modes; ++i) cboSM->addItem(LgrSortTitles[std::size_t(cat::SortFieldOf(i))]);
    cboSM->setCurrentIndex(std::clamp<int>(LgrHead.SortAktiv, 0, modes - 1));

    // Search results sound the beep while the dialog is open.
    previousBeep_ = LgrBeep;
    if (!LgrBeep) LgrBeep = [] { rt::beep(); };
}

dlgLgrLst::~dlgLgrLst()
{
    // filesOpen_ is true only when both the product file and its index were opened, so the two are
    // closed together, in the reverse order of opening.
    if (filesOpen_) {
        IDX_F::IdxFile("ct", QString("LGRSTM"));
        LgrFile("ct");
    }
    LgrBeep = previousBeep_;
}

// ---- opening -------------------------------------------------------------------------------

void dlgLgrLst::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // The grid is set up at the first show and not in the constructor. Setting initialised_ before
    // layOut lets that call, and later resizes, fill the grid as well; earlier resizes only place
    // the controls.
    if (!initialised_) {
        initialised_ = true;
        sortMode_ = std::clamp<int>(LgrHead.SortAktiv, 0, std::max(0, cboSM->count() - 1));
        layOut();
        setupGrid();
        openList();
        fillGrid();
    }
    toolsState();
}

void dlgLgrLst::openList()
{
    picListe->hide();
    vscListe->setEnabled(false);
    rt::HourGlass wait;
    if (!filesOpen_) {
        const bool files = LgrFile("ot") == 1;
        if (files) LgrFile("get", 0);
        // The index is opened with the record count of the header just read. If it fails, the
        // product file is closed again, so a later call starts from the beginning.
        const bool index = files && IDX_F::IdxFile("ot", QString("LGRSTM"), LgrHead.SatzZahl) == 1;
        if (files && !index) LgrFile("ct");
        filesOpen_ = files && index;
    }
    // finish and closeEvent store the position in LgrSelPos, so the list can open again where it
    // was left.
    page_.open(LgrSelPos);
    syncing_ = true;
    // With an empty list the next line sets the maximum to 0, and Qt then pulls the minimum down
    // to 0 as well. The minimum is therefore set to 1 again at each opening.
    vscListe->setMinimum(1);
    vscListe->setMaximum(cat::Count());
    vscListe->setPageStep(std::max(1, flxgLst->rows() - 1));
    vscListe->setValue(page_.current());
    syncing_ = false;
    vscListe->setEnabled(true);
    picListe->show();
}

// ---- layout -----------------------------------------------------------------------------------

int dlgLgrLst::gridRowsFor() const { return std::max(2, int(rt::toTwips(picListe->height()) / RowTwips)); }

void dlgLgrLst::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    layOut();
}

// Places all controls from the client size, in twips. At a width of 11280 the list gets 11220, or
// 8355 with the details panel open. The panel is placed even while hidden, so it only has to be
// shown later.
void dlgLgrLst::layOut()
{
    if (isMinimized() || !client()) return;
    const double w = rt::toTwips(client()->width());
    const double h = rt::toTwips(client()->height());
    // isHidden tells whether the panel itself was hidden, even before the window is on screen;
    // isVisible would be false until then.
    const bool details = !picDetails->isHidden();
    const double listW = w - 60 - (details ? DetailsWidth + 60 : 0);
    const double listH = std::max(2 * RowTwips, h - BoxHeight - 120);
    picListe->setGeometry(twips(0, 0, listW, listH));
    const double barW = 255;
    flxgLst->setGeometry(twips(0, 0, listW - barW, listH));
    vscListe->setGeometry(twips(listW - barW, 0, barW, listH));

    picDetails->setGeometry(twips(w - 60 - DetailsWidth, 0, DetailsWidth, listH));
    double top = 0;
    txtData[0]->setGeometry(twips(0, top, DetailsWidth, 330));
    top += 360;
    txtData[1]->setGeometry(twips(0, top, DetailsWidth, 330));
    top += 360;
    picPrdRahmen->setGeometry(twips((DetailsWidth - FrameWidth) / 2, top, FrameWidth, FrameHeight));
    top += FrameHeight + 30;
    // The price box is fixed to the bottom and the text field gets what is left between it and the
    // picture. The field starts at 3555 and is dropped when 300 twips or less remain, so it
    // appears only when the list is higher than 4995.
    const double pricesTop = listH - PricesHeight - 60;
    txtData[2]->setGeometry(twips(0, top, DetailsWidth, std::max(0.0, pricesTop - top - 30)));
    txtData[2]->setVisible(pricesTop - top > 300);
    fraPreise->setGeometry(twips(0, pricesTop, DetailsWidth, PricesHeight));
    for (int i = 0; i < 3; ++i) {
        lblFeld[i]->setGeometry(twips(120, 300 + i * 240, 1300, 240));
        lblFeld[i + 3]->setGeometry(twips(1400, 300 + i * 240, DetailsWidth - 1520, 240));
    }

    picCmdTools->move(rt::toPx(90), rt::toPx(h - BoxHeight + 60));
    picCmdBox->move(client()->width() - picCmdBox->width() - rt::toPx(120), rt::toPx(h - BoxHeight + 60));

    if (initialised_) {
        setupGrid();
        fillGrid();
    }
}

void dlgLgrLst::setupGrid()
{
    const int field = cat::SortFieldOf(sortMode_);
    const int rows = gridRowsFor();
    // The page is rebuilt only when the number of rows or the sort field has changed. The top and
    // current positions are saved first and restored afterwards, so resizing the window does not
    // lose the user's place.
    if (page_.gridRows() != rows || page_.sortField() != field) {
        const int top = page_.top(), cur = page_.current();
        page_.setup(rows, field);
        page_.open(top);
        page_.scrollTo(cur);
    }
    flxgLst->setRedraw(false);
    flxgLst->setCols(Cols);
    flxgLst->setRows(rows);
    flxgLst->setFixedRows(1);
    flxgLst->setFixedCols(0);
    for (int r = 0; r < rows; ++r) flxgLst->setRowHeight(r, RowTwips);
    const std::vector<cat::Column> cols = cat::Columns(field);
    // Widths are shares of the client width, not of the list panel, so the columns keep their
    // width when the details panel opens. Columns the sort mode does not use get no title and
    // width 0.
    const double inner = rt::toTwips(client()->width()) - 480;
    for (int col = 0; col < Cols; ++col) {
        const bool used = col < int(cols.size());
        flxgLst->setText(0, col, used ? cols[std::size_t(col)].title : QString());
        Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter;
        if (used && cols[std::size_t(col)].align == cat::Align::Right) a = Qt::AlignRight | Qt::AlignVCenter;
        if (used && cols[std::size_t(col)].align == cat::Align::Centre) a = Qt::AlignHCenter | Qt::AlignVCenter;
        flxgLst->setColAlignment(col, a);
        flxgLst->setColWidth(col, used ? cols[std::size_t(col)].share * inner : 0);
    }
    // The last column fills the rest of the panel.
    flxgLst->setColWidth(Cols - 1, rt::toTwips(picListe->width()));
    flxgLst->setRedraw(true);
    syncing_ = true;
    vscListe->setPageStep(std::max(1, rows - 1));
    syncing_ = false;
}

// ---- the list ------------------------------------------------------------------------------------

void dlgLgrLst::rowColours(int r)
{
    const bool marked = cat::IsMarked(page_.positionAt(r));
    const QColor back = marked ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base);
    const QColor fore = marked ? QColor(Qt::white) : QColor(Qt::black);
    for (int col = 0; col < Cols; ++col) {
        flxgLst->setCellBackColor(r, col, back);
        flxgLst->setCellForeColor(r, col, fore);
    }
}

void dlgLgrLst::showRow(int r)
{
    // A line may have fewer than eight cells. The remaining ones are cleared, or texts of the
    // product shown there before would stay.
    const QStringList& l = page_.line(r);
    for (int col = 0; col < Cols; ++col) flxgLst->setText(r, col, col < l.size() ? l[col] : QString());
    rowColours(r);
}

void dlgLgrLst::fillGrid()
{
    flxgLst->setRedraw(false);
    flxgLst->setHighLight(false);
    for (int r = 1; r < flxgLst->rows(); ++r) showRow(r);
    flxgLst->setHighLight(true);
    flxgLst->setRedraw(true);
    statusBar()->setPanelText(1, cat::MarkStatus());
    setCursor();
}

// Puts the grid's selection and the scroll bar on the current position of page_. It is the last
// step after each change of the page.
void dlgLgrLst::setCursor()
{
    // The top is read before cursorRow because that call may move the page to bring the current
    // position into view. If it did, the rows on screen are out of date and are written again.
    const int top = page_.top();
    const int r = page_.cursorRow();
    if (page_.top() != top) {
        for (int i = 1; i < flxgLst->rows(); ++i) showRow(i);
    }
    flxgLst->setRow(r);
    flxgLst->setCol(0);
    flxgLst->setColSel(Cols - 1);
    if (vscListe->value() != page_.current() && cat::Count() > 0) {
        syncing_ = true;
        vscListe->setValue(page_.current());
        syncing_ = false;
    }
}

// Runs for each new scroll bar value. While the position stays on the page, scrollTo reports no
// change and only the cursor moves; otherwise the rows are rewritten first.
void dlgLgrLst::keepVisible(int position)
{
    const cat::Page::Change ch = page_.scrollTo(position);
    if (ch != cat::Page::Change::None) {
        // The texts already moved in the page; only one row was read.
        flxgLst->setRedraw(false);
        for (int r = 1; r < flxgLst->rows(); ++r) showRow(r);
        flxgLst->setRedraw(true);
    }
    setCursor();
    toolsState();
}

void dlgLgrLst::moveTo(int position)
{
    if (cat::Count() < 1) return;
    position = std::clamp(position, 1, cat::Count());
    // The bar sends no signal when it is given the value it already has, so in that case
    // keepVisible is called directly.
    if (vscListe->value() != position) vscListe->setValue(position);   // keepVisible follows
    else keepVisible(position);
}

// ---- commands -------------------------------------------------------------------------------------

void dlgLgrLst::Dispatch(int group, int item)
{
    if (group == 0 && item == 0) CmdExec(10);
}

// The numbers 0 to 5 match the indexes of the buttons; the rest belong to the toolbar, the keys
// and the menu. Position and count are taken before the command runs.
void dlgLgrLst::CmdExec(int cmd)
{
    const int n = cat::Count();
    const int cur = page_.current();
    switch (cmd) {
    case 0: finish(0); break;
    case 1: {
        if (CMNDLG::ExportDlg(CMNDLG::ExpFile, CMNDLG::ExpDir) != 1) break;
        rt::HourGlass wait;
        LGR_U::LgrExport(QV_FIL::PathSlash(CMNDLG::ExpDir) + CMNDLG::ExpFile);
        break;
    }
    case 2:
    case 3:
        // Command 3 marks all products and 2 none. page_ keeps its lines, so it has to be refilled
        // before the grid is written.
        cat::MarkAll(cmd == 3);
        page_.refill();
        fillGrid();
        break;
    case 4:
        if (n < 1) break;
        cat::Toggle(cur);
        page_.refresh(cur);
        // rowOf gives 0 when the position is not on the page, and then there is no row to redraw.
        if (const int r = page_.rowOf(cur)) showRow(r);
        statusBar()->setPanelText(1, cat::MarkStatus());
        break;
    case 5:
        // Stores the sort mode chosen in the box, even if no search was started with it. With
        // nothing chosen the mode of the list is kept.
        LgrHead.SortAktiv = qint16(cboSM->currentIndex() < 0 ? sortMode_ : cboSM->currentIndex());
        finish(1);
        break;
    case 6:
        // At the first position this does nothing, as command 7 does at the last, so neither wraps
        // around.
        if (cur > 1) moveTo(cur - 1);
        break;
    case 7:
        if (cur < n) moveTo(cur + 1);
        break;
    case 8:
        picDetails->hide();
        layOut();
        toolsState();
        break;
    case 9:
        picDetails->show();
        fillDetails();
        layOut();
        toolsState();
        break;
    case 10: {
        QClipboard* cb = QApplication::clipboard();
        cb->clear();
        cb->setText(flxgLst->clip());
        break;
    }
    case 11: {
        rt::HourGlass wait;
        sortMode_ = std::max(0, cboSM->currentIndex());
        cat::TextSearch(txtSearch->text().trimmed(), sortMode_);
        setupGrid();
        // setupGrid skips the page when rows and sort field are unchanged, yet the search may have
        // changed the list behind them. The page is therefore set up again in any case, and
        // openList then gives the scroll bar its new range.
        page_.setup(flxgLst->rows(), cat::SortFieldOf(sortMode_));
        openList();
        fillGrid();
        fillDetails();
        break;
    }
    default: break;
    }
}

void dlgLgrLst::finish(int result)
{
    LgrSelResult = result;
    LgrSelPos = page_.current();
    // Set before done, so that a close event following from it does not overwrite the result with
    // 0. Closing by the window frame leaves it false and counts as a cancel, but the position is
    // still stored.
    closing_ = true;
    done(result);
}

void dlgLgrLst::closeEvent(QCloseEvent* e)
{
    if (!closing_) {
        LgrSelResult = 0;
        LgrSelPos = page_.current();
    }
    rt::Form::closeEvent(e);
}

void dlgLgrLst::cmdKeys_Click(int index)
{
    // Moves the focus back to the list, so the keyboard goes on working there after a click.
    toolsState();
    // Two buttons differ from their command number. Marking also steps on, so repeated clicks mark
    // one product after another, and the details button runs 9 because 6 means one position back.
    if (index == 4) {
        CmdExec(4);
        CmdExec(7);
    } else if (index == 6) {
        CmdExec(9);
    } else {
        CmdExec(index);
    }
}

void dlgLgrLst::Toolbar1_ButtonClick(const QString& key)
{
    // A click toggles a checkable button by itself, so the real state is restored before the
    // command runs. It also moves the focus to the list and must come before the search button
    // sets it to the text box.
    toolsState();
    if (key == "Listenansicht") CmdExec(8);
    else if (key == "Eigenschaften") CmdExec(9);
    else if (key == "Zurück") CmdExec(6);
    else if (key == "Weiter") CmdExec(7);
    else if (key == "Suche") txtSearch->setFocus();
    else if (key == "StartSuche") CmdExec(11);
    else if (key == "Hilfe") CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), 0);
}

void dlgLgrLst::toolsState()
{
    rt::ToolBar* tb = toolBar();
    const bool details = !picDetails->isHidden();
    tb->button("Listenansicht")->setChecked(!details);
    tb->button("Eigenschaften")->setChecked(details);
    tb->setButtonEnabled("Zurück", page_.current() > 1);
    tb->setButtonEnabled("Weiter", page_.current() < cat::Count());
    // The focus goes to the scroll bar, whose keys drive the list. The test avoids setting it
    // while openList has the panel hidden.
    if (isVisible() && vscListe->isVisible()) vscListe->setFocus();
}

// ---- keys -------------------------------------------------------------------------------------------

void dlgLgrLst::listKeyPress(int keyAscii)
{
    if (keyAscii == 13) {
        CmdExec(5);
    } else if (keyAscii == 32) {
        CmdExec(4);
        CmdExec(7);
    } else {
        // Small letters are raised first, so m searches for M. Characters above Z are ignored: ä
        // becomes Ä, code 196, which lies beyond Z at 90.
        const QChar c = QChar(keyAscii).toUpper();
        if (c >= QChar('!') && c <= QChar('Z')) letterSearch(c);
    }
}

bool dlgLgrLst::eventFilter(QObject* watched, QEvent* e)
{
    // While the search box or the sort box has the focus there is no default button, so Enter
    // cannot accept the dialog there. It returns with the focus on the scroll bar.
    if (e->type() == QEvent::FocusIn) {
        if (watched == vscListe) setDefaultButton(cmdKeys[5]);
        else if (watched == txtSearch || watched == cboSM) setDefaultButton(nullptr);
    }
    if (e->type() != QEvent::KeyPress) return rt::Form::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (watched == txtSearch) {
        if (enter) {
            // Enter leads from the text to the sort mode, and a second Enter there starts the
            // search.
            cboSM->setFocus();
            return true;
        }
        return rt::Form::eventFilter(watched, e);
    }
    if (watched == cboSM) {
        if (enter) {
            CmdExec(11);
            return true;
        }
        return rt::Form::eventFilter(watched, e);
    }
    // The list: the scroll bar and the grid.
    const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier);
    if (mods == Qt::AltModifier && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
        CmdExec(k->key() == Qt::Key_Up ? 6 : 7);
        return true;
    }
    switch (k->key()) {
    case Qt::Key_Right: CmdExec(9); return true;
    case Qt::Key_Left: CmdExec(8); return true;
    case Qt::Key_F3: txtSearch->setFocus(); return true;
    case Qt::Key_Escape: return rt::Form::eventFilter(watched, e);
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The grid would move only its own cell and leave page_ behind. The key is therefore sent
        // on to the scroll bar, comes through this filter again with that as the target, and is
        // then left to Qt, whose value change moves the list.
        if (watched != vscListe) {
            QKeyEvent copy(k->type(), k->key(), k->modifiers());
            QApplication::sendEvent(vscListe, &copy);
            return true;
        }
        return false;
    default: break;
    }
    // Ctrl+A goes back one position here and does not select everything. Other Ctrl keys are left
    // to the widget, so they never reach the letter search.
    if (mods == Qt::ControlModifier) {
        if (k->key() == Qt::Key_S) {
            txtSearch->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_A) {
            CmdExec(6);
            return true;
        }
        return false;
    }
    if (enter) {
        listKeyPress(13);
        return true;
    }
    const QString t = k->text();
    if (t.size() == 1 && t.at(0).unicode() >= 32 && t.at(0).unicode() < 256) {
        listKeyPress(t.at(0).unicode());
        return true;
    }
    return rt::Form::eventFilter(watched, e);
}

void dlgLgrLst::letterSearch(QChar c)
{
    rt::HourGlass wait;
    setCancelButton(nullptr);
    // The buttons and the cancel key are out of action while the search runs. Afterwards all seven
    // are enabled without looking at their earlier state, so a button meant to stay disabled would
    // need its own handling here.
    for (int i = 0; i <= 6; ++i)
        if (cmdKeys[i]) cmdKeys[i]->setEnabled(false);
    const int found = cat::LetterSearch(c, page_.current(), page_.sortField(), [this](int p) {
        statusBar()->setPanelText(1, "Suche: " + QString::number(p));
    });
    for (int i = 0; i <= 6; ++i)
        if (cmdKeys[i]) cmdKeys[i]->setEnabled(true);
    setCancelButton(cmdKeys[0]);
    statusBar()->setPanelText(1, cat::MarkStatus());
    // A result equal to the current position means there is nothing to move.
    if (found != page_.current()) moveTo(found);
}

// ---- details ----------------------------------------------------------------------------------------

void dlgLgrLst::fillDetails()
{
    // The old picture is hidden first, so it does not stand beside the texts of another product
    // while the new one loads.
    picPrdBild->hide();
    const int k = page_.current();
    // LgrSelRec is indexed by the list position from 1, so position 3 needs a size of at least 4.
    // Anything out of range gives record 0, and the panel is then filled from empty records.
    const int rec = k >= 1 && k < int(LgrSelRec.size()) && k <= cat::Count() ? LgrSelRec[std::size_t(k)] : 0;
    if (rec >= 1) {
        LgrFile("get", rec);
    } else {
        LgrStm = LgrStmRecord();
        LgrVal = LgrValRecord();
    }
    txtData[0]->setPlainText("[" + QV_STD::RTrim(LgrStm.Code) + "]");
    txtData[1]->setPlainText(QV_STD::RTrim(LgrStm.Artikel));
    txtData[2]->setPlainText(rec >= 1 ? QV_STD::RTrim(LGR_U::LgrInfoFile(rec)) : QString());
    // DetailPrices takes no arguments and works on the product loaded above, so the record must be
    // read or cleared first.
    const cat::Prices p = cat::DetailPrices();
    lblFeld[1]->setText(cat::RateLabel(p.rate));
    lblFeld[3]->setText(QV_STD::AmtFormat(0, 0, p.net));
    lblFeld[4]->setText(QV_STD::AmtFormat(0, 0, p.vat));
    lblFeld[5]->setText(QV_STD::AmtFormat(0, 0, p.gross));
    showPicture(rec);
}

// Fits a picture of the given size in twips into the frame and moves the label there. Frame and
// picture must use the same unit, which is why both are converted before PicFit.
cat::PicBox dlgLgrLst::placePicture(double picW, double picH)
{
    const double fw = rt::toTwips(picPrdRahmen->width());
    const double fh = rt::toTwips(picPrdRahmen->height());
    const cat::PicBox b = cat::PicFit(fw, fh, picW, picH);
    picPrdBild->setGeometry(twips(b.left, b.top, b.width, b.height));
    return b;
}

void dlgLgrLst::showPicture(int rec)
{
    rt::HourGlass wait;
    QPixmap pix;
    const QString path = rt::nativePath(cat::PicturePath(rec));
    if (rec >= 1 && rt::fileExists(path)) pix.load(path);   // a picture that fails to load stays empty
    // No record, no file and a failed load all end here. The empty label then fills the frame with
    // a margin of 60 twips on each side, 2565 wide in a frame of 2685.
    if (pix.isNull()) {
        picPrdBild->clear();
        picPrdBild->setGeometry(twips(60, 60, rt::toTwips(picPrdRahmen->width()) - 120,
                                      rt::toTwips(picPrdRahmen->height()) - 120));
        picPrdBild->show();
        return;
    }
    picPrdBild->setPixmap(pix);
    placePicture(rt::toTwips(pix.width()), rt::toTwips(pix.height()));
    picPrdBild->show();
}
