// The paged list shared by the receipt list and the payment list.
#include "RbListDialog.h"

#include "Dialogs.h"
#include "Fit.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QV_PRN.h"
#include "RBX_U.h"
#include "RbLists.h"
#include "Wheel.h"
#include "dlgDrCopy.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {

// Sizes here are in twips and pass through rt::toPx before they reach a Qt widget.
constexpr double ScrollWidth = 255;
constexpr double ButtonWidth = 1215, ButtonHeight = 375;
constexpr double MinWidth = 9600, MinHeight = 3600;

QRect twips(double left, double top, double width, double height)
{
    return QRect(rt::toPx(left), rt::toPx(top), rt::toPx(width), rt::toPx(height));
}

} // namespace

RbListDialog::RbListDialog(QWidget* parent, int& first, int& current, const QString& caption,
                           const QString& popupCaption, double designHeight)
    : rt::Form(parent, rt::Form::Dialog), f_(first), c_(current), caption_(caption)
{
    buildForm(caption, popupCaption, designHeight);

    // Load: icon from the main window, place and size from the caller.
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    if (CallerForm && CallerForm != this) {
        const rt::TwipsRect r = rt::windowRect(CallerForm);
        rt::moveWindow(this, r.left, r.top, r.width, r.height);
    }
    // Stays hidden until ListInit has set the range and position.
    picListe->setVisible(false);
    MenuInit();
}

// Covers a dialog destroyed without done(); releasing twice does no harm, since the second reset
// finds nothing.
RbListDialog::~RbListDialog() { BooksRelease(); }

void RbListDialog::buildForm(const QString& caption, const QString& popupCaption, double designHeight)
{
    setWindowTitle(caption);
    rt::setSizable(this, true);
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
                   & ~Qt::WindowMinimizeButtonHint);
    resize(rt::toPx(9510), rt::toPx(designHeight));
    setMinimumSize(rt::toPx(MinWidth) - 40, rt::toPx(MinHeight) - 80);

    QWidget* c = client();
    // Neither the list container nor the grid takes focus: the scroll bar keeps it, so that list
    // keys arrive in one place, eventFilter and scrollKey.
    picListe = new QWidget(c);
    picListe->setFocusPolicy(Qt::NoFocus);
    flxGLst = new rt::Grid(picListe);
    flxGLst->setFocusPolicy(Qt::NoFocus);
    flxGLst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxGLst->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxGLst->setWheelAsKeys(false);
    flxGLst->viewport()->installEventFilter(this);
    connect(flxGLst, &QTableWidget::cellPressed, this, [this](int r, int) { GridClick(r); });

    // The scroll bar is the list's position: its value is the 1-based number of the current entry,
    // not of the top row. An empty list still has the range 1 to 1.
    vscListe = new QScrollBar(Qt::Vertical, picListe);
    vscListe->setMinimum(1);
    vscListe->setMaximum(1);
    vscListe->setValue(1);
    vscListe->setFocusPolicy(Qt::StrongFocus);
    vscListe->installEventFilter(this);
    rt::hookWheelOnFocus(vscListe);
    connect(vscListe, &QScrollBar::valueChanged, this, [this](int v) { vscListe_Change(v); });

    const char* captions[3] = {"&Schließen", "&Drucken..", "&Löschen"};
    // The array order is the command number that cmdKeys_Click switches on, and also the place
    // counted from the right edge in resizeEvent.
    for (int i = 0; i <= 2; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), c);
        b->setAutoDefault(false);
        b->resize(rt::toPx(ButtonWidth), rt::toPx(ButtonHeight));
        b->installEventFilter(this);
        cmdKeys.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    }
    // Form_Activate shows this button again when modus is 1; storno and the Delete key both test
    // its visibility.
    cmdKeys[2]->setVisible(false);
    setCancelButton(cmdKeys[0]);
    bindLetter('D', cmdKeys[1]);
    bindLetter('L', cmdKeys[2]);
    routeLetters(vscListe);

    // The popup's own caption is never shown: only its one item.
    popupMenu(1)->menu()->setTitle(popupCaption);
}

void RbListDialog::MenuInit()
{
    // Item 0 of menu group 1 is the pair that Dispatch tests for, so both must change together.
    rt::MenuArray* pop = menuArray(1);
    pop->setCaption(0, QStringLiteral("&Kopieren (Clip)"));
    pop->setVisible(0, true);
}

// ---- state ------------------------------------------------------------------------------------

int RbListDialog::N() const { return RBX_F::RbGrpCount(entries()); }

// ---- lifecycle ----------------------------------------------------------------------------------

void RbListDialog::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    Form_Activate();
}

// Runs at each show, but sets the list up only the first time; later shows just return the focus.
// modus and BereichTxt must therefore be set before the dialog is first shown.
void RbListDialog::Form_Activate()
{
    if (!activated_) {
        activated_ = true;
        if (modus == 1) {
            cmdKeys[1]->setVisible(false);
            cmdKeys[2]->setVisible(true);
        }
        // Must be known before the resize below: with activated_ already true, resizeEvent runs
        // InitGrids, which passes group_ to gridTitles.
        group_ = bookGroup();
        const QString prefix = captionPrefix(group_);
        setWindowTitle(prefix.isEmpty() ? caption_ : prefix + BereichTxt);
        QResizeEvent re(size(), size());
        resizeEvent(&re);
        InitGrids();
        // ListInit settles position and first row, then ListShow fills the page from them;
        // reversed, the page could show rows from before the start position was chosen.
        ListInit();
        ListShow();
    }
    ListFocus();
}

void RbListDialog::done(int r)
{
    // The guard lets the release and the reset of modus happen once, even if done() is called
    // again.
    if (!unloaded_) {
        unloaded_ = true;
        BooksRelease();
        modus = 0;
    }
    rt::Form::done(r);
}

void RbListDialog::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    if (isMinimized()) return;
    QWidget* c = client();
    const double w = rt::toTwips(c->width()), h = rt::toTwips(c->height());
    picListe->setGeometry(twips(60, 60, std::max(600.0, w - 120), std::max(480.0, h - ButtonHeight - 280)));
    // Button 0 is rightmost, the others follow to its left. With w = 9510 the left edges are 8175,
    // 6840 and 5505 twips.
    for (int i = 0; i <= 2; ++i)
        cmdKeys[i]->move(rt::toPx(w - (ButtonWidth + 120) * (i + 1)), rt::toPx(h - ButtonHeight - 120));
    // A new height changes the number of rows, so the page is laid out and read again. Before
    // activation there is no group to take titles from.
    if (activated_) {
        InitGrids();
        ListShow();
    }
    picListe->update();
}

// ---- grid ---------------------------------------------------------------------------------------

void RbListDialog::column(int c, const QString& title, double width, bool right)
{
    flxGLst->setText(0, c, title);
    flxGLst->setColWidth(c, rt::columnTwips(flxGLst, title, width));
    flxGLst->setColAlignment(c, right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignTop);
}

void RbListDialog::InitGrids()
{
    flxGLst->setRedraw(false);
    flxGLst->clearTexts();
    const double listW = rt::toTwips(picListe->width());
    flxGLst->setCols(columns());
    flxGLst->setRows(2);
    flxGLst->setFixedRows(1);
    flxGLst->setFixedCols(0);
    flxGLst->setFontBold(false);
    flxGLst->setRowHeightMin(RowTwips);
    flxGLst->setRowHeight(0, RowTwips);
    // As many rows as fit, by the height a row really takes.
    const double rowH = std::max(RowTwips, flxGLst->rowHeight(0));
    // r_ counts the title row too, so a page holds r_ - 1 entries, from f_ to f_ + r_ - 2. A list
    // 4800 twips high with rows of 240 gives r_ = 20, which is 19 entries. The minimum of 2 keeps
    // one entry row in the smallest window.
    r_ = std::max(2, int(rt::toTwips(picListe->height()) / rowH));
    flxGLst->setRows(r_);
    for (int r = 0; r < r_; ++r) flxGLst->setRowHeight(r, rowH);
    // Every column starts without title and width, so one that gridTitles leaves alone takes no
    // room.
    for (int c = 0; c < columns(); ++c) {
        flxGLst->setText(0, c, QString());
        flxGLst->setColWidth(c, 0);
        flxGLst->setColAlignment(c, Qt::AlignLeft | Qt::AlignTop);
    }
    gridTitles(group_);
    // The last column fills the rest of the width, so that the row selection reaches the edge;
    // showRow writes no text into it.
    flxGLst->setColWidth(columns() - 1, listW);
    const double gridH = r_ * rowH + 30;
    flxGLst->setGeometry(twips(0, 0, listW, gridH));
    // The container shrinks to whole rows. The 50 twips left over in total are less than a row, so
    // a second InitGrids without a resize between counts the same r_.
    picListe->resize(picListe->width(), rt::toPx(gridH + 20));
    vscListe->setGeometry(twips(listW - ScrollWidth, 0, ScrollWidth, rt::toTwips(picListe->height())));
    flxGLst->setRedraw(true);
}

// ---- paging -------------------------------------------------------------------------------------

void RbListDialog::setScroll(int v)
{
    // QScrollBar emits valueChanged only for a real change. For an equal value the reaction is
    // called by hand, so that the row is selected again in either case.
    if (vscListe->value() != v)
        vscListe->setValue(v);   // the change reaction runs
    else
        vscListe_Change(v);
}

void RbListDialog::vscListe_Change(int v)
{
    // The global copy of the position outlives the dialog: ADRRB::ReceiptList reads RbListPos
    // after the modal call to show the receipt chosen here.
    c_ = v;
    RBX_F::RbListPos = c_;
    ListScroll();
}

void RbListDialog::ListInit()
{
    picListe->setVisible(false);
    vscListe->setEnabled(false);
    BooksHold();
    const int n = N();
    const int max = n <= 0 ? 1 : n;
    {
        // Narrowing the range can move the value and would run vscListe_Change, overwriting c_
        // before startPosition has read it.
        const QSignalBlocker block(vscListe);
        vscListe->setMinimum(1);
        vscListe->setMaximum(max);
        // One page of rows, so that paging never passes over a row unseen.
        vscListe->setPageStep(std::max(1, r_ - 1));
        vscListe->setSingleStep(1);
    }
    c_ = startPosition(c_);
    if (c_ > max) c_ = max;
    const int v = c_ <= 0 ? 1 : c_;
    if (vscListe->value() != v) vscListe->setValue(v);   // the change reaction runs
    c_ = v;
    RBX_F::RbListPos = c_;
    // Brings the current entry into the page with the least movement. With r_ = 20, f_ = 1 and v =
    // 25, the last shown entry would be 19, so f_ becomes 7 and the page runs from 7 to 25.
    if (f_ == 0) f_ = 1;
    if (v > f_ + r_ - 2) f_ = v - r_ + 2;
    if (v < f_) f_ = v;
    ListRowSelect();
    vscListe->setEnabled(true);
    picListe->setVisible(true);
    picListe->update();
}

void RbListDialog::BooksHold()
{
    if (!books_) books_ = std::make_unique<RbLists::BooksOpen>(MDT_F::MdtNr, RBX_U::RbJahr, listsPayments());
}

void RbListDialog::BooksRelease() { books_.reset(); }

// Reads the whole page under one opening of the books. The loop is not bounded by N(), so on a
// short list rowCells is also asked for positions past the end, and those grid rows are written as
// well.
void RbListDialog::ListShow()
{
    flxGLst->setRedraw(false);
    RbLists::Row unread;
    {
        const RbLists::BooksOpen books(MDT_F::MdtNr, RBX_U::RbJahr, listsPayments());
        for (int p = f_; p <= f_ + r_ - 2; ++p) {
            if (p - f_ + 1 >= flxGLst->rows()) break;
            const RbLists::Row row = rowCells(books, p);
            showRow(p, row);
            // Only the first row naming a book is kept, so a page of unreadable rows leads to one
            // message at most.
            if (unread.book.isEmpty() && !row.book.isEmpty()) unread = row;
        }
    }
    // Dates, codes and names of the page show whole.
    rt::columnsToTexts(flxGLst);
    flxGLst->setRedraw(true);
    flxGLst->viewport()->update();
    // Told once the page stands, the books given back: no box while a book is held open.
    tellUnread(unread);
    ListRowSelect();
}

// Refreshes a single entry without reloading the page. It shows no message itself; the returned
// row carries the read result for the caller.
RbLists::Row RbListDialog::ListRow(int p)
{
    RbLists::Row row;
    {
        const RbLists::BooksOpen books(MDT_F::MdtNr, RBX_U::RbJahr, listsPayments());
        row = rowCells(books, p);
    }
    showRow(p, row);
    return row;
}

void RbListDialog::showRow(int p, const RbLists::Row& r)
{
    // Grid row 0 holds the titles, so entry f_ stands in row 1: with f_ = 7, entry 9 is in row 3.
    // Entries outside the page are ignored.
    const int row = p - f_ + 1;
    if (row < 1 || row >= flxGLst->rows()) return;
    const int last = columns() - 1;
    // value(c) yields an empty text for a missing cell, so a row with few or no cells also clears
    // what stood there before.
    for (int c = 0; c < last; ++c) flxGLst->setText(row, c, r.cells.value(c));
}

QString RbListDialog::unreadWords(const RbLists::Row& row)
{
    return RBX_U::RbBookUnread(row.read, MDT_F::MdtNr, RBX_U::RbJahr, row.book);
}

void RbListDialog::tellUnread(const RbLists::Row& row)
{
    if (row.book.isEmpty() || row.read == QV_STD::Read::Found) return;
    const QString key = row.book + '|' + QString::fromUtf8(QV_STD::ReadWords(row.read));
    if (told_.contains(key)) return;
    // Noted before the box opens: its event loop can bring a resize and so another ListShow, which
    // must not tell the same thing again. The key joins book and read result, so a different
    // failure of the same book is still told.
    told_ << key;
    const QString what = row.book == QLatin1String("ZB") ? QStringLiteral("Die Zahlungen werden nicht angezeigt: ")
                                                         : QStringLiteral("Die Belege werden nicht angezeigt: ");
    rt::MsgBox(what + unreadWords(row), rt::OkOnly | rt::Exclamation, windowTitle());
}

// Checks just the books the list needs, receipts first, and tells of the first one not readable.
// On false the user has already been informed.
bool RbListDialog::printReadable(const RbLists::BooksOpen& books, bool receipts, bool payments)
{
    RbLists::Row unread;
    if (receipts && books.receipts() != QV_STD::Read::Found) {
        unread.read = books.receipts();
        unread.book = QStringLiteral("RB");
    } else if (payments && books.payments() != QV_STD::Read::Found) {
        unread.read = books.payments();
        unread.book = QStringLiteral("ZB");
    } else {
        return true;
    }
    rt::MsgBox(QStringLiteral("Die Liste wird nicht gedruckt: ") + unreadWords(unread), rt::OkOnly | rt::Exclamation,
               QStringLiteral("Ausdruck"));
    return false;
}

void RbListDialog::ListScroll()
{
    // Reaching the last shown row already reloads the page, though f_ may stay the same. With r_ =
    // 20 and f_ = 1, position 19 gives f_ = 1 again and position 20 gives 2.
    if (c_ >= f_ + r_ - 2) {
        f_ = std::max(vscListe->minimum(), c_ - r_ + 2);
        ListShow();
        return;   // ListShow ends with the row selection
    }
    if (c_ < f_) {
        f_ = c_;
        ListShow();
        return;
    }
    ListRowSelect();
}

void RbListDialog::ListRowSelect()
{
    // Happens when the page got shorter, as after a resize. setScroll returns here through
    // ListScroll and ListShow with f_ raised, which ends the recursion: with f_ = 1 and r_ = 10
    // the position becomes 10, f_ becomes 2, and the entry sits in row 9.
    if (c_ - f_ + 1 > r_ - 1) {
        // The position lies below the shown rows: it becomes the last shown row and the
        // page moves down by one.
        setScroll(f_ + r_ - 1);
        return;
    }
    // The lower bound keeps the selection off the title row when c_ is 0 or lies above the page.
    const int row = std::max(1, c_ - f_ + 1);
    flxGLst->setRow(row);
    flxGLst->setCol(0);
    flxGLst->setRowSel(row);
    flxGLst->setColSel(flxGLst->cols() - 1);
}

void RbListDialog::ListFocus()
{
    if (vscListe->isVisible()) vscListe->setFocus(Qt::OtherFocusReason);
}

void RbListDialog::GridClick(int r)
{
    // A press on the title has no entry behind it; the selection is put back on the current row.
    if (r < 1) {
        ListRowSelect();
    } else if (f_ + r - 1 > vscListe->maximum()) {
        ListRowSelect();   // a row below the end of the list: the current one stays
    } else {
        setScroll(f_ + r - 1);
    }
    ListFocus();
}

// ---- commands -----------------------------------------------------------------------------------

void RbListDialog::HotKey(int keyAscii) { hotKey(keyAscii); }

void RbListDialog::cmdKeys_Click(int index)
{
    switch (index) {
    case 0:
        // Returns without ListFocus, as the dialog is closing.
        reject();
        return;
    case 1:
        PrintStart();
        break;
    case 2:
        if (cmdKeys[2]->isVisible()) storno();
        break;
    default:
        return;
    }
    ListFocus();
}

void RbListDialog::PrintStart()
{
    if (N() <= 0) return;
    if (!dlgDrCopy::Ask(this, QStringLiteral("Druck"), printInfo())) return;
    {
        // The inner block ends the hourglass before the print job is finished below.
        rt::HourGlass wait;
        // Not begun: nothing to hand to the printer.
        if (PrintListe() < 0) return;
    }
    QV_PRN::PrnEnd(0);
}

void RbListDialog::Dispatch(int group, int item)
{
    if (group == 1 && item == 0) flxGLst->copyToClipboard();
}

bool RbListDialog::scrollKey(QKeyEvent* k)
{
    // Delete is consumed even when the list offers no deletion, so the scroll bar never sees it.
    if (k->key() == Qt::Key_Delete) {
        if (cmdKeys[2]->isVisible() && cmdKeys[2]->isEnabled()) {
            cmdKeys[2]->setFocus(Qt::OtherFocusReason);
            cmdKeys[2]->click();
        }
        return true;
    }
    // Alt with an arrow moves by exactly one entry within the range. The modifiers are compared as
    // a whole, so Alt together with Shift is left to the scroll bar.
    if (k->modifiers() == Qt::AltModifier && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
        const int v = vscListe->value();
        if (k->key() == Qt::Key_Up && v > vscListe->minimum()) vscListe->setValue(v - 1);
        if (k->key() == Qt::Key_Down && v < vscListe->maximum()) vscListe->setValue(v + 1);
        return true;
    }
    return false;
}

bool RbListDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == vscListe && e->type() == QEvent::KeyPress && scrollKey(static_cast<QKeyEvent*>(e))) return true;
    if (watched == flxGLst->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            menuArray(1)->popup(m->globalPosition().toPoint());
            return true;
        }
    }
    // With the focus on a button, a single letter still works as a hotkey; if hotKey does not take
    // it, the button gets the key as usual.
    if (cmdKeys.indexOf(watched) >= 0 && e->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(e)->text();
        if (t.size() == 1 && t[0].isLetter() && hotKey(t[0].unicode())) return true;
    }
    return rt::Form::eventFilter(watched, e);
}

// Prints n rows and then the sums line, and returns 0 or the nonzero answer that stopped it. sums
// is called after the last row, so it may use totals that row gathered on the way. With n = 0 the
// sums line is still printed.
int RbListDialog::printBody(const RbLists::PrintLayout& l, int n, const std::function<QStringList(int)>& row,
                            const std::function<QStringList()>& sums)
{
    int stop = 0;
    for (int p = 1; p <= n && stop == 0; ++p) {
        const QStringList cells = row(p);
        QV_PRN::PrnText(3, QString(), 0);
        QV_PRN::PrnText(0, RbLists::PrintLine(l, cells), 0, QV_PRN::Text::Literal);
        QV_PRN::PrnText(0, QString(), 2);
        stop = QV_PRN::PrnAbortAsk();
    }
    // After a stop the sums are left out, since not all rows were necessarily printed.
    if (stop == 0) {
        QV_PRN::PrnRule(3, l.lineWidth, QStringLiteral("-"));
        QV_PRN::PrnText(3, QString(), 0);
        QV_PRN::PrnText(0, RbLists::PrintLine(l, sums()), 0, QV_PRN::Text::Literal);
        QV_PRN::PrnText(0, QString(), 1);
        QV_PRN::PrnRule(3, l.lineWidth, QStringLiteral("-"));
    }
    // Runs after a stop too, so the lines printed so far still reach the document.
    QV_PRN::BufToDocu();
    QVPRNDOCU::instance().DocuCVQV(true);
    return stop;
}
