// The pick list of an address book.
#include "dlgAdrLstADB.h"
#include "Fit.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "CMNDLG.h"
#include "CMNDLG_dialogs.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "Grid.h"
#include "IDX_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys_window.h"
#include "Wheel.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using ADR_F::Adr;
using ADR_F::AdrHead;
using ADR_F::AdrVal;
using ADR_U::AdrLstAnz;
using ADR_U::AdrLstMax;
using ADR_U::AdrLstPos;
using ADR_U::AdrLstRec;

namespace {

// Columns by field: 0..7 the address fields, 8 the clearing balance.
constexpr int VrrColumn = 8;
// One more than can be filled: sorted by field 1 the grid shows nine fields, sorted by another
// field eight at most. The last column therefore stays free as filler.
constexpr int GridCols = 10;

// share is the column's part of the window width, not of the list width. The table is indexed by
// field number, so its order must match the field numbers used in GridInit.
struct Column {
    const char* title;
    double share;
    Qt::Alignment align;
};
const Column Columns[9] = {
    {"AdrCode", 0.10, Qt::AlignLeft}, {"Anrede", 0.07, Qt::AlignLeft},   {"Vorname", 0.08, Qt::AlignLeft},
    {"Nachname", 0.17, Qt::AlignLeft}, {"Zusatz", 0.11, Qt::AlignLeft},  {"Straße", 0.13, Qt::AlignLeft},
    {"Ort", 0.13, Qt::AlignLeft},      {"Kenner", 0.06, Qt::AlignHCenter}, {"VrrKto/", 0.10, Qt::AlignRight},
};

constexpr double DetailsWidth = 4080;
constexpr double ButtonBoxHeight = 480;
constexpr double ScrollWidth = 255;

QRect twips(double left, double top, double width, double height)
{
    return QRect(rt::toPx(left), rt::toPx(top), rt::toPx(width), rt::toPx(height));
}

// Pads with zeros to three digits: 7 becomes "007", while a longer number is kept whole.
QString nr3(int v) { return QStringLiteral("%1").arg(v, 3, 10, QChar('0')); }

} // namespace

// Only builds and places the window over its caller. Files and list are left to Form_Activate on
// first showing, and the list area stays hidden until ListOpen has set the position.
dlgAdrLstADB::dlgAdrLstADB(QWidget* parent) : rt::Form(parent, rt::Form::Dialog)
{
    buildForm();

    // Load.
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    if (CallerForm && CallerForm != this) {
        const rt::TwipsRect r = rt::windowRect(CallerForm);
        rt::moveWindow(this, r.left, r.top, r.width, r.height);
    }
    for (int i = 0; i <= 12; ++i) txtData[i]->clear();
    picListe->setVisible(false);
    MenuInit();
}

// Covers a dialog destroyed without passing through done; after done the closed_ flag makes this
// call do nothing.
dlgAdrLstADB::~dlgAdrLstADB() { finish(); }

void dlgAdrLstADB::Show()
{
    dlgAdrLstADB dlg(CallerForm);
    dlg.showModal();
}

// ---- form ----------------------------------------------------------------------------------

void dlgAdrLstADB::buildForm()
{
    setWindowTitle(QStringLiteral("ADRESSWAHLLISTE"));
    rt::setSizable(this, true);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(rt::toPx(MinWidth), rt::toPx(MinHeight));

    rt::ToolBar* tb = toolBar();
    tb->addButton("Listenansicht", QStringLiteral("Listenansicht"), QStringLiteral("Nur Listenansicht"))->setCheckable(true);
    tb->addButton("Eigenschaften", QStringLiteral("Eigenschaften"), QStringLiteral("Details anzeigen"))->setCheckable(true);
    tb->addSeparator();
    tb->addButton("Zurück", QStringLiteral("Zurück"), QStringLiteral("Zurück"));
    tb->addButton("Weiter", QStringLiteral("Weiter"), QStringLiteral("Weiter"));
    tb->addSeparator();
    tb->addButton("Suche", QStringLiteral("Suche"), QStringLiteral("Suche"));
    txtSearch = new QLineEdit(tb);
    txtSearch->setFixedWidth(rt::toPx(2400));
    tb->addWidget(txtSearch);
    cboSM = new QComboBox(tb);
    cboSM->setFixedWidth(rt::toPx(1800));
    tb->addWidget(cboSM);
    tb->addSeparator();
    tb->addButton("StartSuche", QStringLiteral("StartSuche"), QStringLiteral("Suche starten"));
    tb->addSeparator();
    tb->addButton("Hilfe", QStringLiteral("Hilfe"), QStringLiteral("Hilfe"));
    connect(tb, &rt::ToolBar::buttonClicked, this, [this](const QString& key) { ToolbarClick(key); });
    tb->installEventFilter(this);

    QV_Sys::TxtEditAttach(txtSearch, 0);
    txtSearch->installEventFilter(this);
    cboSM->installEventFilter(this);

    QWidget* c = client();
    picListe = new QWidget(c);
    flxgLst = new rt::Grid(picListe);
    flxgLst->setFocusPolicy(Qt::NoFocus);
    flxgLst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxgLst->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The wheel is handled through the scroll bar, which showEvent and changeEvent hook up, so the
    // grid must not turn it into key presses of its own.
    flxgLst->setWheelAsKeys(false);
    flxgLst->viewport()->installEventFilter(this);
    connect(flxgLst, &QTableWidget::cellClicked, this, [this](int r, int) { GridClick(r); });
    // A double click first makes the row current and then toggles its mark, because command 4
    // works on the current entry.
    connect(flxgLst, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        GridClick(r);
        CmdExec(4);
    });
    vscListe = new QScrollBar(Qt::Vertical, picListe);
    // The scroll value is the list position itself, counted from 1. The scroll bar also takes the
    // keyboard focus for the whole list, as the grid accepts none.
    vscListe->setMinimum(1);
    vscListe->setMaximum(1);
    vscListe->setFocusPolicy(Qt::StrongFocus);
    vscListe->installEventFilter(this);
    connect(vscListe, &QScrollBar::valueChanged, this, [this](int v) { vscListe_Change(v); });

    picDetails = new QWidget(c);
    picDetails->setVisible(false);
    const char* labels[9] = {"Mandant", "UmsCode:", "Ext. KdNr:", "Telefon:", "Telefon, privat:",
                             "Fax:", "Handy:", "Ansprechpartner:", "Information:"};
    for (int i = 0; i <= 8; ++i) {
        auto* l = new QLabel(QString::fromUtf8(labels[i]), picDetails);
        l->installEventFilter(this);
        lblFeld.set(i, l);
    }
    // Boxes 0 to 3 have no label, 4 to 11 belong to labels 0 to 7, and 12 is the information text
    // under label 8. It is the one box that wraps and scrolls.
    for (int i = 0; i <= 12; ++i) {
        auto* t = new QPlainTextEdit(picDetails);
        t->setReadOnly(true);
        t->setFrameShape(QFrame::NoFrame);
        t->setFocusPolicy(Qt::NoFocus);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->setVerticalScrollBarPolicy(i == 12 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        t->setLineWrapMode(i == 12 ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        t->setStyleSheet(QStringLiteral("background: palette(button);"));
        t->installEventFilter(this);
        t->viewport()->installEventFilter(this);
        txtData.set(i, t);
    }

    picButtons = new QWidget(c);
    picButtons->installEventFilter(this);
    picMainButtons = new QWidget(c);
    picMainButtons->installEventFilter(this);
    // index is the command number for CmdExec and also the place in cmdKeys. Details is the
    // exception: its key is 6, but command 6 means one entry back.
    const struct {
        int index;
        const char* caption;
        QWidget* box;
    } buttons[] = {{4, "Pos. &Markieren", picButtons}, {3, "&Alle mark.", picButtons},
                   {2, "&Keine mark.", picButtons},    {1, "E&xport..", picButtons},
                   {6, "&Details >>", picButtons},     {5, "Übernehmen", picMainButtons},
                   {0, "Abbruch", picMainButtons}};
    // The next free left edge in each of the two button boxes; both end up as the box widths.
    double left[2] = {0, 0};
    for (const auto& b : buttons) {
        const int box = b.box == picButtons ? 0 : 1;
        auto* p = new QPushButton(QString::fromUtf8(b.caption), b.box);
        // As designed, or wider where the caption needs it.
        const double width = std::max(1335.0, rt::toTwips(rt::textWidthNeeded(p)));
        p->setGeometry(twips(left[box], 45, width, 390));
        p->setAutoDefault(false);
        p->setFocusPolicy(Qt::NoFocus);
        left[box] += width + 60;
        cmdKeys.set(b.index, p);
        const int i = b.index;
        connect(p, &QPushButton::clicked, this, [this, i] {
            // One key for both directions: it hides the details with 8 when they are shown and
            // shows them with 9 when not.
            if (i == 6) CmdExec(detailsShown_ ? 8 : 9);
            else CmdExec(i);
        });
    }
    picButtons->resize(rt::toPx(left[0]), rt::toPx(ButtonBoxHeight));
    picMainButtons->resize(rt::toPx(left[1]), rt::toPx(ButtonBoxHeight));
    setDefaultButton(cmdKeys[5]);
    setCancelButton(cmdKeys[0]);

    stbStatus = statusBar();
    stbStatus->setPanelCount(1);

    rt::MenuArray* pop = popupMenu(1);
    pop->setCaption(0, QStringLiteral("&Kopieren (Clip)"));
}

void dlgAdrLstADB::MenuInit()
{
    // The popup's own title item ("&Adresskonto") is not shown: only its one item.
    ADR_F::AdrFile("feld");
    cboSM->clear();
    // At least one sort key is offered, even when the header gives none, which also keeps the
    // upper bound of the clamp for the current key from falling below 0.
    const int keys = std::clamp<int>(AdrHead.anzsm, 1, 4);
    for (int k = 0; k < keys; ++k) {
        const int f = AdrHead.SortFeld[size_t(k)];
        // An unknown field still adds an empty item, so that the combo index stays equal to the
        // key number that ListBuild reads from it.
        cboSM->addItem(f >= 0 && f < 8 ? ADR_F::AdrFldNames[size_t(f)] : QString());
    }
    cboSM->setCurrentIndex(std::clamp<int>(AdrHead.aktsm, 0, keys - 1));
    const QString g = AdrHead.Grp.str();
    lblFeld[0]->setText(g == "MTR" || g == "EGT" ? QStringLiteral("Objekt/Whnr") : QStringLiteral("Mandant"));
}

// Runs on resizing and when the details are switched. Before Form_Activate it only places the
// parts; afterwards it also rebuilds the grid and reads the visible page again, since the number
// of rows depends on the new height.
void dlgAdrLstADB::FormArrange()
{
    QWidget* c = client();
    const double cw = rt::toTwips(c->width()), ch = rt::toTwips(c->height());
    const double listW = std::max(1200.0, cw - 60 - (detailsShown_ ? DetailsWidth : 0));
    const double listH = std::max(600.0, ch - ButtonBoxHeight - 120);
    picListe->setGeometry(twips(0, 60, listW, listH));
    vscListe->setGeometry(twips(listW - ScrollWidth, 0, ScrollWidth, listH));
    if (initialised_) {
        GridInit();
        ListFill();
    }
    picDetails->setGeometry(twips(cw - DetailsWidth - 60, 60, DetailsWidth, listH));
    // Labels on the left of their boxes; the first four boxes carry the name block.
    double top = 0;
    // Both kinds of boxes end at the same right edge: the name boxes at 60 + 3960 = 4020, the
    // labelled ones at (labelW + 120) + (3960 - labelW - 60) = 4020 too.
    const double boxW = DetailsWidth - 120;
    for (int i = 0; i <= 3; ++i) {
        const double h = i >= 2 ? 480 : 270;
        txtData[i]->setGeometry(twips(60, top, boxW, h));
        top += h + 30;
    }
    // The labels as designed, or as wide as the widest of them needs.
    double labelW = 1500;
    for (int i = 0; i <= 8; ++i) labelW = std::max(labelW, rt::toTwips(rt::textWidthNeeded(lblFeld[i])));
    for (int i = 4; i <= 11; ++i) {
        lblFeld[i - 4]->setGeometry(twips(60, top, labelW, 270));
        txtData[i]->setGeometry(twips(labelW + 120, top, boxW - labelW - 60, 270));
        top += 300;
    }
    lblFeld[8]->setGeometry(twips(60, top, labelW, 270));
    top += 300;
    // Takes the height that is left. The four name boxes use 1620, the eight labelled rows 2400
    // and the label above it 300, so it starts at 4320 and keeps at least 300.
    txtData[12]->setGeometry(twips(60, top, boxW, std::max(300.0, listH - 240 - top)));

    const double boxTop = ch - ButtonBoxHeight;
    picButtons->move(rt::toPx(90), rt::toPx(boxTop));
    picMainButtons->move(rt::toPx(cw - 120) - picMainButtons->width(), rt::toPx(boxTop));
    picDetails->setVisible(detailsShown_);
}

void dlgAdrLstADB::GridInit()
{
    flxgLst->setRedraw(false);
    flxgLst->clearTexts();
    // Two rows are the minimum, the heading and one entry; the rest of the code counts on Rows() -
    // 1 entries per page.
    const int rows = std::max(2, int(rt::toPx(rt::toTwips(picListe->height())) / rt::toPx(RowTwips)));
    flxgLst->setCols(GridCols);
    flxgLst->setRows(rows);
    flxgLst->setFixedRows(1);
    flxgLst->setFixedCols(0);
    flxgLst->setFontBold(false);
    for (int r = 0; r < rows; ++r) flxgLst->setRowHeight(r, RowTwips);

    // Measured on the window, so that opening the details cuts off columns on the right instead of
    // squeezing all of them.
    const double w = rt::scaleWidth(this) - 480;
    const int s = Field();
    colField_.assign(GridCols, -1);
    int col = 0;
    colField_[size_t(col++)] = s;
    // The sort field leads and is left out of its later place. Sorted by 3 the order is 3, 2, 4,
    // 6, 5, 7, 0, and then the clearing balance if there is a year. Field 1 appears only as the
    // sort field.
    for (int f : {3, 2, 4, 6, 5, 7})
        if (f != s) colField_[size_t(col++)] = f;
    if (s != 0) colField_[size_t(col++)] = 0;
    if (vrrYear_ > 0) colField_[size_t(col++)] = VrrColumn;
    lastCol_ = col - 1;

    const double listW = rt::toTwips(picListe->width());
    for (int c = 0; c < GridCols; ++c) {
        const int f = colField_[size_t(c)];
        if (f < 0) {
            flxgLst->setText(0, c, QString());
            // Unused columns get width 0 except the last, which is as wide as the list and so
            // fills the space to the right of the fields.
            flxgLst->setColWidth(c, c == GridCols - 1 ? listW : 0);
            continue;
        }
        QString title = QString::fromUtf8(Columns[f].title);
        if (f == VrrColumn) title += QV_STD::CurrName(QV_STD::WhgModus);
        flxgLst->setText(0, c, title);
        flxgLst->setColWidth(c, rt::columnTwips(flxgLst, title, std::round(Columns[f].share * w)));
        flxgLst->setColAlignment(c, Columns[f].align | Qt::AlignVCenter);
    }
    const double gridH = rows * RowTwips + 30;
    flxgLst->setGeometry(twips(0, 0, listW - ScrollWidth, gridH));
    flxgLst->setRedraw(true);
    // Blocked so that a change to the bar made here cannot move the current entry through
    // vscListe_Change.
    const QSignalBlocker block(vscListe);
    vscListe->setPageStep(std::max(1, rows - 1));
    vscListe->setSingleStep(1);
}

// ---- state -----------------------------------------------------------------------------------

int dlgAdrLstADB::Field() const
{
    // A field number outside 0 to 7 falls back to the code, field 0, so the result can index
    // Columns and be passed to cellText.
    const int f = AdrHead.SortFeld[size_t(std::clamp(sortKey_, 0, 3))];
    return f >= 0 && f <= 7 ? f : 0;
}

int dlgAdrLstADB::Rows() const { return flxgLst->rows(); }

int dlgAdrLstADB::Count() const
{
    // Element 0 of AdrLstPos is the number of entries, and the entries start at 1. The count is
    // cut to what both vectors really hold: a stated 50 with 41 and 51 elements gives min(50, 40,
    // 50) = 40. Loops from 1 to Count() therefore stay inside both.
    if (AdrLstPos.empty() || AdrLstRec.empty()) return 0;
    const int n = std::min({AdrLstPos[0], int(AdrLstPos.size()) - 1, int(AdrLstRec.size()) - 1});
    return std::max(0, n);
}

int dlgAdrLstADB::ColumnOf(int field) const
{
    // Looks at the columns in use only; a field that is not shown gives -1.
    for (int c = 0; c <= lastCol_ && c < int(colField_.size()); ++c)
        if (colField_[size_t(c)] == field) return c;
    return -1;
}

QString dlgAdrLstADB::DetailText(int i) const
{
    return txtData[i] ? txtData[i]->toPlainText() : QString();
}

// ---- lifecycle -------------------------------------------------------------------------------

void dlgAdrLstADB::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // A later showing keeps files, position and marks, because the loading is done once.
    if (!initialised_) Form_Activate();
    rt::wheelHook(vscListe);
    ToolbarState();
}

void dlgAdrLstADB::changeEvent(QEvent* e)
{
    rt::Form::changeEvent(e);
    // The wheel hook is held only while the window is active, so that turning the wheel over
    // another window does not scroll this list.
    if (e->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        rt::wheelHook(vscListe);
        ToolbarState();
    } else {
        rt::wheelUnhook(vscListe);
    }
}

void dlgAdrLstADB::Form_Activate()
{
    if (initialised_) return;
    // Set before FormArrange, which builds the grid only in this state.
    initialised_ = true;
    const QString g = AdrHead.Grp.str();
    setWindowTitle(g == "ADR" ? QStringLiteral("Adressenauswahl - (") + g + ")"
                              : QStringLiteral("Adressenauswahl - Adressbuch (") + g + ")");
    sortKey_ = std::clamp<int>(AdrHead.aktsm, 0, 3);
    FormArrange();
    // The clearing column shows the book's working year when no Fibu year is open; the
    // shared year stays as it is, for the date checks that read it.
    vrrYear_ = FIBU_U::FbJahr > 0 ? FIBU_U::FbJahr : AdrHead.Jahr;
    // Needed again although FormArrange has built the grid: the clearing column depends on
    // vrrYear_, which was not set until now.
    GridInit();
    ListOpen();
    ListFill();
}

void dlgAdrLstADB::ListOpen(bool openFiles)
{
    picListe->setVisible(false);
    vscListe->setEnabled(false);
    rt::HourGlass wait;
    // A rebuilt list passes false and works on the files already open. What was opened is noted,
    // so that FilesClose closes exactly that, and master_ keeps the index name for it.
    if (openFiles && !filesOpen_) {
        filesOpen_ = ADR_F::AdrFile("ot") == 1;
        master_ = AdrHead.Grp.str() + "STM";
        IDX_F::IdxFile("ot", master_, AdrHead.RecMax);
        if (vrrYear_ > 0) vrrOpen_ = ADR_F::VrrFile("ot", vrrYear_) >= 0;
    }
    ADR_F::AdrFile("get", 0);
    // The positions of the list refer to the window's sort key, whatever the file's
    // header holds as its current one.
    AdrHead.aktsm = qint16(sortKey_);
    const int n = Count();
    // The current entry comes from the caller through AdrLstAnz; a value outside the list starts
    // at 1.
    v_ = AdrLstAnz;
    if (v_ > n || v_ < 1) v_ = 1;
    // The current address in the middle of the list, the ones before it above: near the
    // end of the list the rows stay filled.
    const int shown = std::max(1, Rows() - 1);
    // With 100 entries and 20 visible, entry 50 gives 50 - 10 = 40 as the first row. Entry 95
    // would give 85 and is held at 100 - 20 + 1 = 81, and entry 5 is raised to 1.
    t_ = std::clamp(v_ - shown / 2, 1, std::max(1, n - shown + 1));
    {
        // Without the blocker the new range or value would call vscListe_Change and scroll the
        // page before it is filled.
        const QSignalBlocker block(vscListe);
        vscListe->setMinimum(1);
        vscListe->setMaximum(std::max(1, n));
        vscListe->setPageStep(std::max(1, Rows() - 1));
        vscListe->setValue(v_);
    }
    CursorSet();
    vscListe->setEnabled(true);
    picListe->setVisible(true);
}

void dlgAdrLstADB::FilesClose()
{
    // Each flag is cleared after its close, so a second call finds nothing to close.
    if (vrrOpen_) ADR_F::VrrFile("ct", vrrYear_);
    vrrOpen_ = false;
    if (filesOpen_) {
        ADR_F::AdrFile("ct");
        IDX_F::IdxFile("ct", master_);
    }
    filesOpen_ = false;
}

// Accepting and rejecting both end here in Qt. The results are written before the base class ends
// the modal loop, so the caller finds them set.
void dlgAdrLstADB::done(int r)
{
    finish();
    rt::Form::done(r);
}

// Hands the result over once: the current position in AdrLstAnz and the choice in AdrLstOk, which
// is 1 only after command 5. The marks are set directly in the shared list as the user works, so
// cancelling does not take them back.
void dlgAdrLstADB::finish()
{
    if (closed_) return;
    closed_ = true;
    rt::wheelUnhook(vscListe);
    AdrLstAnz = v_;
    FilesClose();
    ADR_U::AdrLstOk = ok_ ? 1 : 0;
}

void dlgAdrLstADB::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    // A minimised window keeps its layout; arranging it would rebuild the grid for a size nobody
    // sees.
    if (isMinimized()) return;
    const int minW = rt::toPx(MinWidth), minH = rt::toPx(MinHeight);
    if (width() < minW || height() < minH) {
        // Growing back to the minimum raises another resize event, and that one does the
        // arranging.
        resize(std::max(width(), minW), std::max(height(), minH));
        return;
    }
    FormArrange();
}

// ---- page ------------------------------------------------------------------------------------

QString dlgAdrLstADB::cellText(int field) const
{
    // Reads from the shared records that readRow filled last, so readRow must have run for the
    // wanted entry just before.
    switch (field) {
    case VrrColumn:
        // A clearing file that does not read (the damage box names it) shows no figure.
        if (vrrRead_ == QV_STD::Read::Damaged) return QStringLiteral("beschädigt");
        if (vrrRead_ == QV_STD::Read::Held) return QStringLiteral("gesperrt");
        return QV_STD::AmtFormat(0, 0, ADR_F::Vrr[13]);
    default: return ADR_F::AdrFieldText(field);
    }
}

// Loads entry i into the shared address and clearing records, replacing what was there. The sign
// of the record number is dropped, and i must lie between 1 and Count().
void dlgAdrLstADB::readRow(int i)
{
    const int rec = std::abs(AdrLstRec[size_t(i)]);
    // An entry without an address number reads nothing (record 0 is the header).
    vrrRead_ = QV_STD::Read::Found;
    // Both records are emptied, so that the row does not repeat the values of the entry read
    // before it.
    if (rec < 1) {
        ADR_F::AdrFile("init");
        ADR_F::Vrr = ADR_F::VrrRecord();
        return;
    }
    ADR_F::AdrFile("get", rec);
    if (vrrYear_ > 0) vrrRead_ = ADR_F::VrrRead(vrrYear_, rec);
}

// Entry i belongs in grid row i - t_ + 1, under the heading in row 0: with t_ = 41, entry 43 goes
// to row 3. Outside the visible page no record is read. A visible row beyond the end of the list
// is blanked and loses its mark colours.
void dlgAdrLstADB::RowFill(int i)
{
    const int r = i - t_ + 1;
    const int n = Count();
    if (r >= 1 && r < Rows()) {
        if (n >= 1 && i >= 1 && i <= n) {
            readRow(i);
            // The sign in AdrLstPos is the mark: positive is marked, negative is not.
            const bool marked = AdrLstPos[size_t(i)] > 0;
            const QColor back = marked ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base);
            const QColor fore = marked ? QColor(Qt::white) : QColor(Qt::black);
            for (int c = 0; c < GridCols; ++c) {
                flxgLst->setCellBackColor(r, c, back);
                flxgLst->setCellForeColor(r, c, fore);
                flxgLst->setText(r, c, c <= lastCol_ ? cellText(colField_[size_t(c)]) : QString());
            }
        } else {
            for (int c = 0; c < GridCols; ++c) {
                flxgLst->setText(r, c, QString());
                flxgLst->setCellBackColor(r, c, QColor());
                flxgLst->setCellForeColor(r, c, QColor());
            }
        }
    }
    StatusText(QStringLiteral("Markiert: %1 von %2").arg(AdrLstMax).arg(n));
}

void dlgAdrLstADB::StatusText(const QString& text)
{
    QString t = text;
    if (!ADR_U::AdrLstSrc.isEmpty()) t += QStringLiteral(" | Suchbegriff: ") + ADR_U::AdrLstSrc;
    stbStatus->setPanelText(1, t);
}

// Reads a record for every visible entry, so single steps go through ScrollShift instead. With 21
// grid rows and t_ = 1 it fills entries 1 to 20.
void dlgAdrLstADB::ListFill()
{
    flxgLst->setRedraw(false);
    flxgLst->setHighLight(false);
    for (int i = t_; i <= t_ + Rows() - 2; ++i) RowFill(i);
    flxgLst->setHighLight(true);
    flxgLst->setRedraw(true);
    CursorSet();
}

// Sets the colours from the marks alone and reads no records, which makes it cheap enough to
// follow each shifted row.
void dlgAdrLstADB::RowColours()
{
    const int n = Count();
    flxgLst->setHighLight(false);
    for (int r = 1; r < Rows(); ++r) {
        const int i = t_ + r - 1;
        if (i < 1 || i > n) continue;
        const bool marked = AdrLstPos[size_t(i)] > 0;
        const QColor back = marked ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base);
        const QColor fore = marked ? QColor(Qt::white) : QColor(Qt::black);
        for (int c = 0; c < GridCols; ++c) {
            flxgLst->setCellBackColor(r, c, back);
            flxgLst->setCellForeColor(r, c, fore);
        }
    }
    flxgLst->setHighLight(true);
}

void dlgAdrLstADB::vscListe_Change(int value)
{
    if (syncing_) return;
    v_ = value;
    ScrollSync();
}

void dlgAdrLstADB::ScrollSync()
{
    // The last visible entry. One step past either edge shifts the rows; a longer jump fills the
    // page anew. With 21 rows and t_ = 1, going to 40 sets t_ = 21 and shows 21 to 40 with the
    // target at the bottom. A jump upwards puts the target in the top row.
    const int last = t_ + Rows() - 2;
    if (v_ > last) {
        if (v_ == last + 1) {
            ScrollShift();
        } else {
            t_ = std::max(1, v_ - Rows() + 2);
            ListFill();
        }
    } else if (v_ < t_) {
        if (v_ == t_ - 1) {
            ScrollShift();
        } else {
            t_ = v_;
            ListFill();
        }
    }
    CursorSet();
}

// Moves the visible texts by one row and reads just the entry that comes in, at the bottom going
// down and at the top going up. Only texts are copied, so RowColours has to put the mark colours
// right afterwards.
void dlgAdrLstADB::ScrollShift()
{
    const int rows = Rows();
    while (v_ > t_ + rows - 2) {
        flxgLst->setRedraw(false);
        for (int r = 1; r < rows - 1; ++r)
            for (int c = 0; c < GridCols; ++c) flxgLst->setText(r, c, flxgLst->text(r + 1, c));
        ++t_;
        RowFill(t_ + rows - 2);
        RowColours();
        flxgLst->setRedraw(true);
    }
    while (v_ < t_) {
        flxgLst->setRedraw(false);
        for (int r = rows - 1; r > 1; --r)
            for (int c = 0; c < GridCols; ++c) flxgLst->setText(r, c, flxgLst->text(r - 1, c));
        --t_;
        RowFill(t_);
        RowColours();
        flxgLst->setRedraw(true);
    }
}

void dlgAdrLstADB::CursorSet()
{
    const int rows = Rows();
    // After the page has become shorter the current entry is pulled onto its last row: with t_ = 1
    // and 11 grid rows, entry 20 becomes 10.
    if (v_ > t_ + rows - 2) v_ = t_ + rows - 2;
    if (v_ < t_) {
        v_ = 1;
        // ListFill ends in this method again. Since t_ and v_ are both 1 by then, the second pass
        // goes straight through to the selection, so the two do not call each other endlessly.
        if (t_ != 1) {
            t_ = 1;
            ListFill();
            return;
        }
    }
    if (vscListe->value() != v_ && v_ <= vscListe->maximum()) {
        // The bar only follows here; its signal would start another scroll.
        const QSignalBlocker block(vscListe);
        vscListe->setValue(v_);
    }
    flxgLst->setRow(v_ - t_ + 1);
    flxgLst->setCol(0);
    // Stretches the selection from column 0 to the last used column, so the whole entry looks
    // selected.
    flxgLst->setColSel(std::max(0, lastCol_));
}

// ---- commands --------------------------------------------------------------------------------

void dlgAdrLstADB::MarkSet(const QString& mode)
{
    const int n = Count();
    if (mode == "set") {
        if (v_ < 1 || v_ > n) return;
        int& p = AdrLstPos[size_t(v_)];
        // The counter is changed before the sign is turned, while p still tells the old state. An
        // entry of -7 raises AdrLstMax by one and becomes 7; the next call reverses both.
        AdrLstMax += p < 1 ? 1 : -1;
        p = -p;
        RowFill(v_);
        CursorSet();
    } else if (mode == "setall") {
        // Taking the absolute value leaves marked entries as they are, so AdrLstMax can simply be
        // set to n; resetall works the same way towards 0.
        for (int i = 1; i <= n; ++i) AdrLstPos[size_t(i)] = std::abs(AdrLstPos[size_t(i)]);
        AdrLstMax = n;
        ListFill();
    } else if (mode == "resetall") {
        for (int i = 1; i <= n; ++i) AdrLstPos[size_t(i)] = -std::abs(AdrLstPos[size_t(i)]);
        AdrLstMax = 0;
        ListFill();
    }
}

// Looks for the next entry whose sort field begins with c, starting behind the current one. It
// relies on ascending order: a larger first letter means that c cannot follow, so the search goes
// on once from entry 1. With M at entries 10 to 12 and N at 13, repeated presses lead from 11 to
// 12 and then back to 10. c must be upper case, as the text is compared that way.
void dlgAdrLstADB::LetterSearch(QChar c)
{
    const int n = Count();
    if (n < 1) return;
    rt::HourGlass wait;
    // Keys 0 to 6 and the cancel key are off during the search and must be restored on every way
    // out, which is why the loop is left by break and not by return.
    for (int i = 0; i <= 6; ++i) cmdKeys[i]->setEnabled(false);
    setCancelButton(nullptr);
    const int s = Field();
    const int start = v_ >= n ? 1 : v_ + 1;
    int i = start;
    bool wrapped = false;
    int found = 0;
    for (;;) {
        StatusText(QStringLiteral("Suche: %1").arg(i));
        readRow(i);
        const QString text = cellText(s);
        const QChar first = text.isEmpty() ? QChar(' ') : text[0].toUpper();
        if (first == c) {
            found = i;
            break;
        }
        if (first > c) {
            if (wrapped) break;
            wrapped = true;
            i = 1;
            if (i == start) break;
            continue;
        }
        ++i;
        // Running past the end needs no wrap: every entry from the start on was smaller, and in
        // ascending order so are those before it.
        if (i > n || i == start) break;
    }
    for (int k = 0; k <= 6; ++k) cmdKeys[k]->setEnabled(true);
    setCancelButton(cmdKeys[0]);
    if (found > 0) vscListe->setValue(found);
    StatusText(QStringLiteral("Markiert: %1 von %2").arg(AdrLstMax).arg(n));
}

void dlgAdrLstADB::ListBuild()
{
    const int k = std::max(0, cboSM->currentIndex());
    // The key is set before the search and the grid, because Field() takes the leading column from
    // it and ListOpen writes it back after reading the header.
    sortKey_ = k;
    AdrHead.aktsm = qint16(k);
    ADR_F::AdrHeadParm(QStringLiteral("aktsm"), k);
    {
        rt::HourGlass wait;
        QString text = txtSearch->text().trimmed();
        const int count = AdrHead.anzd;
        // The matches of the whole order, the addresses added since the last sort too.
        ADR_U::AdrLstFill(ADR_U::AdrIdxFind(text, k, count, AdrHead.SortFeld[size_t(k)]), k, count);
    }
    GridInit();
    ListOpen(false);
    ListFill();
    DetailShow();
    ToolbarState();
}

void dlgAdrLstADB::DetailShow()
{
    const int n = Count();
    if (v_ < 1 || v_ > n) {
        for (int i = 0; i <= 12; ++i) txtData[i]->clear();
        return;
    }
    // Reads the current entry again, since the shared records hold whichever row was read last.
    // RowFill does that only for a visible row, so v_ must lie on the page shown.
    RowFill(v_);
    CursorSet();
    const int rec = std::abs(AdrLstRec[size_t(v_)]);
    const QString g = AdrHead.Grp.str();
    setBox(0, "[" + QV_STD::RTrim(Adr.Code.str()) + "]");
    setBox(1, Adr.Anrede.str());
    QString name = Adr.Vorname.str().trimmed() + " " + QV_STD::RTrim(Adr.Name.str());
    while (name.startsWith(' ')) name.remove(0, 1);
    setBox(2, name + "\r\n" + QV_STD::RTrim(Adr.Zusatz.str()));
    setBox(3, QV_STD::RTrim(Adr.Strasse.str()) + "\r\n" + QV_STD::RTrim(Adr.Ort.str()));
    QString obj = nr3(AdrVal.Mandant);
    // Mandant 7 and Wohnung 12 give "007-012"; in other groups the first number stands alone.
    if (g == "MTR" || g == "EGT") obj += "-" + nr3(AdrVal.Wohnung);
    setBox(4, obj);
    setBox(5, QV_STD::RTrim(Adr.Kenner.str()));
    setBox(6, QV_STD::RTrim(AdrVal.xKdNr.str()));
    setBox(7, QV_STD::RTrim(AdrVal.Telefon.str()));
    setBox(8, QV_STD::RTrim(AdrVal.TelefonPRV.str()));
    setBox(9, QV_STD::RTrim(AdrVal.Fax.str()));
    setBox(10, QV_STD::RTrim(AdrVal.Handy.str()));
    setBox(11, QV_STD::RTrim(AdrVal.AnsprP.str()));
    setBox(12, rec < 1 ? QString() : QV_STD::RTrim(ADR_F::AdrInfoFile(rec)));
}

void dlgAdrLstADB::setBox(int i, const QString& text)
{
    // Callers join two-line boxes with a carriage return and line feed; the text box gets plain
    // line feeds.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtData[i]->setPlainText(t);
}

// Also gives the keyboard focus back to the scroll bar. That makes it the usual last step of a
// command, but it must not follow one that moves the focus elsewhere.
void dlgAdrLstADB::ToolbarState()
{
    cmdKeys[6]->setText(detailsShown_ ? QStringLiteral("<< &Details") : QStringLiteral("&Details >>"));
    rt::ToolBar* tb = toolBar();
    tb->button("Listenansicht")->setChecked(!detailsShown_);
    tb->button("Eigenschaften")->setChecked(detailsShown_);
    // Back and forward are usable where there is an entry to go to.
    backEnabled_ = v_ > 1;
    nextEnabled_ = v_ < Count();
    tb->setButtonEnabled("Zurück", backEnabled_);
    tb->setButtonEnabled("Weiter", nextEnabled_);
    if (vscListe->isEnabled() && isVisible()) vscListe->setFocus(Qt::OtherFocusReason);
    setDefaultButton(cmdKeys[5]);
}

void dlgAdrLstADB::ToolbarClick(const QString& key)
{
    // A click flips a checkable button by itself; this sets both view buttons back to the real
    // state before the command runs.
    ToolbarState();
    if (key == "Listenansicht") CmdExec(8);
    else if (key == "Eigenschaften") CmdExec(9);
    else if (key == "Zurück") CmdExec(6);
    else if (key == "Weiter") CmdExec(7);
    else if (key == "Suche") txtSearch->setFocus(Qt::OtherFocusReason);
    else if (key == "StartSuche") CmdExec(11);
    else if (key == "Hilfe") CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), HelpContext);
    // Skipped after "Suche", because it would take the focus away from the search field again.
    if (key != "Suche" && key != "Hilfe") ToolbarState();
}

void dlgAdrLstADB::GridClick(int r)
{
    const int n = Count();
    if (r < 1 || n < 1) return;
    int v = t_ + r - 1;
    // A click on a blank row below the list picks the last entry.
    if (v > n) v = n;
    vscListe->setValue(v);
    // setValue sends no signal when the value is unchanged, so the position is also set directly.
    v_ = v;
    CursorSet();
    if (detailsShown_) DetailShow();
    ToolbarState();
}

// The one entry point for buttons, toolbar, popup and keys. Commands 0 and 5 close the dialog and
// return at once, so the toolbar update at the end does not touch a closing window.
void dlgAdrLstADB::CmdExec(int no)
{
    const int n = Count();
    switch (no) {
    case 0:
        // ok_ must be set before reject or accept, as finish copies it to AdrLstOk while they run.
        ok_ = false;
        reject();
        return;
    case 1:
        if (CMNDLG::ExportDlg(CMNDLG::ExpFile, CMNDLG::ExpDir) == 1) {
            rt::HourGlass wait;
            rt::doEvents();
            ADR_U::AdrExport(QV_FIL::PathSlash(CMNDLG::ExpDir) + CMNDLG::ExpFile);
        }
        break;
    case 2: MarkSet(QStringLiteral("resetall")); break;
    case 3: MarkSet(QStringLiteral("setall")); break;
    case 4: MarkSet(QStringLiteral("set")); break;
    case 5:
        ok_ = true;
        accept();
        return;
    case 6:
        // Moves through the scroll bar, whose signal sets v_ and scrolls the page. The test keeps
        // the first entry from stepping to 0.
        if (v_ > 1) vscListe->setValue(v_ - 1);
        break;
    case 7:
        if (v_ < n) vscListe->setValue(v_ + 1);
        break;
    case 8:
    case 9:
        detailsShown_ = no == 9;
        FormArrange();
        rt::doEvents();
        // Filled after FormArrange, which reads the whole page and so leaves another entry in the
        // shared records.
        if (detailsShown_) DetailShow();
        break;
    case 10:
        QApplication::clipboard()->clear();
        flxgLst->copyToClipboard();
        break;
    case 11: ListBuild(); break;
    default: break;
    }
    ToolbarState();
}

void dlgAdrLstADB::Dispatch(int group, int item)
{
    if (group == 1 && item == 0) CmdExec(10);
}

// ---- keys and mouse --------------------------------------------------------------------------

bool dlgAdrLstADB::listKey(QKeyEvent* k)
{
    // Gets the keys while the scroll bar has the focus. The result true means the key is used up,
    // false passes it on to the scroll bar.
    const bool alt = k->modifiers().testFlag(Qt::AltModifier);
    const bool ctrl = k->modifiers().testFlag(Qt::ControlModifier);
    switch (k->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!alt) return false;
        {
            const int v = vscListe->value() + (k->key() == Qt::Key_Up ? -1 : 1);
            if (v >= vscListe->minimum() && v <= vscListe->maximum()) vscListe->setValue(v);
        }
        return true;
    case Qt::Key_Left: CmdExec(8); return true;
    case Qt::Key_Right: CmdExec(9); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: CmdExec(5); return true;
    case Qt::Key_F3: txtSearch->setFocus(Qt::OtherFocusReason); return true;
    case Qt::Key_Space:
        CmdExec(4);
        // Moves on after toggling, so that holding or repeating the space bar marks a run of
        // entries.
        if (v_ < Count()) vscListe->setValue(v_ + 1);
        return true;
    default: break;
    }
    if (ctrl && k->key() == Qt::Key_A) {
        CmdExec(6);
        return true;
    }
    if (ctrl && k->key() == Qt::Key_S) {
        txtSearch->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Combinations not handled above are passed on and do not start a letter search.
    if (ctrl || alt) return false;
    const QString t = k->text().toUpper();
    if (t.size() == 1 && t[0] >= QChar('!') && t[0] <= QChar('Z')) {
        LetterSearch(t[0]);
        return true;
    }
    // Other keys that carry a character are swallowed. Keys without text, such as the paging keys,
    // still reach the scroll bar, and Escape, character 27, still reaches the cancel button.
    return !t.isEmpty() && t[0] != QChar(27);
}

bool dlgAdrLstADB::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == vscListe) {
        if (e->type() == QEvent::KeyPress && listKey(static_cast<QKeyEvent*>(e))) return true;
        if (e->type() == QEvent::FocusIn) setDefaultButton(cmdKeys[5]);
        return false;
    }
    if (watched == txtSearch || watched == cboSM) {
        // With no default button, Enter in the search fields cannot accept the dialog. Enter goes
        // from the text to the sort key and there starts the search; the default returns when the
        // scroll bar has the focus again.
        if (e->type() == QEvent::FocusIn) setDefaultButton(nullptr);
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (watched == txtSearch) cboSM->setFocus(Qt::OtherFocusReason);
                else CmdExec(11);
                return true;
            }
        }
        return false;
    }
    if (watched == flxgLst->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            menuArray(1)->popup(m->globalPosition().toPoint());
            return true;
        }
    }
    // A press on the passive parts of the form returns the focus to the list. Clicks in a text box
    // arrive at its viewport, hence the look at the parent.
    if (e->type() == QEvent::MouseButtonPress && watched != flxgLst->viewport()
        && (lblFeld.indexOf(watched) >= 0 || txtData.indexOf(watched) >= 0
            || (watched->parent() && txtData.indexOf(watched->parent()) >= 0) || watched == picButtons || watched == picMainButtons || watched == toolBar()))
        ToolbarState();
    return rt::Form::eventFilter(watched, e);
}
