// The shared mechanics of the master-data list editors.
#include "ListEditor.h"
#include "Fit.h"

#include "CMNDLG_dialogs.h"
#include "Dialogs.h"
#include "Globals.h"
#include "Grid.h"
#include "ADR_U_print.h"
#include "MDT_F.h"
#include "dlgDrCopy.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QV_PRN.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Passed to popupMenu in setup and tested in Dispatch, so both places must use the same number or
// the popup items do nothing.
constexpr int PopupGroup = 9;
// In twips, 1440 to the inch: 240 make a row a sixth of an inch high.
constexpr double RowTwips = 240;
// Only sets the grid's minimum height: 19 rows of 240 + 15 twips give 4845 twips. The scroll
// arithmetic in RowNew and gridKey has its own numbers.
constexpr int VisibleRows = 19;

} // namespace

// Builds no controls. A member's constructor must fill a Member and call setup before anything
// touches the grid, the boxes or the buttons.
ListEditor::ListEditor(QWidget* parent) : rt::Form(parent, rt::Form::Dialog)
{
    if (MainForm) setWindowIcon(MainForm->windowIcon());
}

// ---- building -------------------------------------------------------------------------

void ListEditor::setup(const Member& m)
{
    // Keeps its own copy, so the caller's Member may be a local. Setup calls the virtual hooks
    // CloseCaption and EditFieldType; called from the member's constructor it reaches that
    // member's overrides, whereas from the ListEditor constructor it would get only the base
    // versions.
    m_ = m;
    auto* outer = new QHBoxLayout(client());
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);

    // Without a choice the combo pointer stays null, which is why HotKey, Choose and eventFilter
    // test cboParm first.
    if (m_.choice) {
        auto* top = new QHBoxLayout;
        lblParm = new QLabel(m_.choiceLabel, client());
        cboParm = new QComboBox(client());
        QFont f = cboParm->font();
        f.setBold(true);
        cboParm->setFont(f);
        cboParm->setFocusPolicy(Qt::ClickFocus);   // joins the tab order only while choosing
        lblParm->setBuddy(cboParm);
        top->addWidget(lblParm);
        top->addWidget(cboParm, 1);
        left->addLayout(top);
        cboParm->installEventFilter(this);
    }

    auto* grids = new QHBoxLayout;
    // Kept so that addSecondGrid can put another grid into the same row later; that call therefore
    // has to come after setup.
    gridRow_ = grids;
    left->addLayout(grids, 1);
    flxgLst = new rt::Grid(client());
    flxgLst->setFixedRows(1);
    flxgLst->setFixedCols(1);
    flxgLst->setRowHeightMin(RowTwips);
    flxgLst->setFontBold(false);
    flxgLst->setMinimumHeight(rt::toPx(VisibleRows * (RowTwips + 15)));
    flxgLst->setMinimumWidth(rt::toPx(5400));
    flxgLst->setVisible(false);
    // The filter goes on both objects because a scroll area gets its keys and focus itself, while
    // mouse events arrive at its viewport.
    flxgLst->installEventFilter(this);
    flxgLst->viewport()->installEventFilter(this);
    // Without tracking, MouseMove would come only while a button is held, and WheelGrid could not
    // follow the pointer.
    flxgLst->viewport()->setMouseTracking(true);
    grids->addWidget(flxgLst, 1);
    // EditRow follows the current row only in the list state. During an edit it stays fixed, so
    // RowEdit writes the boxes back to the row they were filled from.
    connect(flxgLst, &rt::Grid::rowColChanged, this, [this] {
        if (EditState == StateList && flxgLst->row() >= 1) EditRow = flxgLst->row();
    });
    // The boxes are children of the client area, not of the grid's viewport, so scrolling does not
    // carry them along and they must be placed again.
    connect(flxgLst->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (EditState == StateEdit) placeBoxes();
    });
    connect(flxgLst->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (EditState == StateEdit) placeBoxes();
    });

    // Edit boxes over columns 1..n of the edited row; hidden until a row is edited.
    for (int i = 0; i < int(m_.boxLengths.size()); ++i) {
        // Box i belongs to grid column i + 1, because column 0 holds the position. RowEdit and
        // placeBoxes rely on this offset.
        auto* box = new QLineEdit(client());
        box->setFrame(false);
        box->setMaxLength(m_.boxLengths[i]);
        box->setVisible(false);
        box->setEnabled(false);
        box->installEventFilter(this);          // runs after the edit helper's own filter
        // Has to follow installEventFilter: Qt runs the filter installed last first.
        QV_Sys::TxtEditAttach(box, EditFieldType(i));
        connect(box, &QLineEdit::textChanged, this, [this] {
            // RowEdit fills the boxes while the state is still StateList (0), so loading a row
            // does not count as a change; typing in StateEdit (1) does.
            if (EditState > 0) ListChanged = -1;
        });
        txtEdit.set(i, box);
    }

    // Buttons 0..9 (10 where the member has one).
    auto* right = new QVBoxLayout;
    outer->addLayout(right);
    // At least ten buttons exist even when the member gives fewer captions, since code such as
    // gridKey and cmdKeys_Click addresses them by fixed index. Those without a caption are merely
    // hidden. Eleven captions give buttons 0 to 10.
    const int nButtons = std::max<int>(10, int(m_.captions.size()));
    for (int i = 0; i < nButtons; ++i) {
        auto* b = new QPushButton(client());
        // Push buttons in a QDialog are auto-default unless told otherwise; here ButtonStates
        // alone picks the button that Return triggers.
        b->setAutoDefault(false);
        QString caption = i < int(m_.captions.size()) ? m_.captions[i] : QString();
        // Entries 0 and 1 of the captions are overridden, because these two buttons change their
        // text with the dialog state.
        if (i == 0) caption = CloseCaption();
        if (i == 1) caption = m_.editCaption;
        b->setText(caption);
        b->setVisible(!caption.isEmpty());
        right->addWidget(b);
        cmdKeys.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    }
    right->addStretch(1);

    // Letters reach HotKey from the buttons and the dialog; the grid routes its own.
    std::vector<QChar> letters;
    for (const auto& [c, b] : m_.hotKeys) letters.push_back(c);
    // A null letter means the member lacks that function, so it gets no binding.
    for (QChar c : {m_.choiceKey, m_.exportKey, m_.importKey})
        if (!c.isNull()) letters.push_back(c);
    for (QChar c : letters) bindLetter(c, [this, c] { HotKey(c.unicode()); });

    // Popup menu of the grid.
    mnuSub = popupMenu(PopupGroup);
    mnuSub->setCaption(0, QStringLiteral("&Kopieren (Clip)"));
    // Dispatch knows the items by these indices: 0 copies, 2 exports, 3 imports. Inserting an item
    // in between means changing Dispatch as well.
    if (m_.popupFull) {
        mnuSub->setCaption(1, QStringLiteral("-"));
        mnuSub->setCaption(2, QStringLiteral("E&xport (Datei)"));
        mnuSub->setCaption(3, QStringLiteral("&Import (Datei)"));
    }
    Activated = 0;
    ListChanged = 0;
}

void ListEditor::addSecondGrid(rt::Grid* g)
{
    // From here on Choose hides this grid, ListClose empties it and gridKey can scroll it. It is
    // added with stretch 0, so the main grid takes the spare width.
    second_ = g;
    gridRow_->addWidget(g, 0, Qt::AlignTop);
    g->installEventFilter(this);
    g->viewport()->installEventFilter(this);
    g->viewport()->setMouseTracking(true);
}

void ListEditor::GridPrepare(int n)
{
    // The grid is still hidden when this method returns.
    flxgLst->setVisible(false);
    flxgLst->setRedraw(false);
    flxgLst->clear();
    flxgLst->setCols(int(m_.columns.size()));
    // Row 0 holds the titles, so five records give six rows. With none, two rows remain: the
    // titles and a blank placeholder, marked by ListEmpty = -1. Code that reads the rows must
    // check ListEmpty to tell the placeholder from a record.
    flxgLst->setRows(n > 0 ? n + 1 : 2);
    ListEmpty = n > 0 ? 0 : -1;
    for (int c = 0; c < flxgLst->cols(); ++c) {
        flxgLst->setText(0, c, m_.columns[c]);
        flxgLst->setColWidth(c, rt::columnTwips(flxgLst, m_.columns[c], c < int(m_.widths.size()) ? m_.widths[c] : 600));
        flxgLst->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    }
    for (int r = 0; r < flxgLst->rows(); ++r) flxgLst->setRowHeight(r, RowTwips);
    flxgLst->setRedraw(true);
}

// ---- small helpers --------------------------------------------------------------------

int ListEditor::DataRows() const { return flxgLst->rows() - 1; }

QString ListEditor::PosText(int r) const
{
    // With three digits, row 7 becomes "007". Longer numbers are not cut: row 1000 stays "1000".
    return QString::number(r).rightJustified(m_.posDigits, QChar('0'));
}

void ListEditor::Renumber(int from)
{
    // The placeholder of an empty list gets no number. Starting below 1 is raised to 1, so the
    // title row is never overwritten.
    for (int r = std::max(1, from); r < flxgLst->rows(); ++r)
        flxgLst->setText(r, 0, ListEmpty == -1 ? QString() : PosText(r));
}

int ListEditor::CellInt(const QString& text)
{
    // Rounds towards minus infinity, not towards zero: 12.7 gives 12, but -2.5 gives -3.
    return int(std::floor(QV_STD::NumValue(text.trimmed())));
}

void ListEditor::RowSelect(int r)
{
    // A row outside the data rows leaves the selection as it is. If the grid reports the move
    // through rowColChanged, the handler made in setup also sets EditRow in the list state.
    if (r < 1 || r >= flxgLst->rows()) return;
    flxgLst->setRow(r);
    flxgLst->setCol(1);
    flxgLst->setColSel(flxgLst->cols() - 1);
}

void ListEditor::DeleteRange(int& first, int& last) const
{
    // The selection may have been drawn upwards: current row 7 with selection end 4 gives 4 to 7.
    // The title row is clamped away. With no data row at all, last ends up below first, which
    // ListDelete checks.
    first = std::min(flxgLst->row(), flxgLst->rowSel());
    last = std::max(flxgLst->row(), flxgLst->rowSel());
    first = std::max(first, 1);
    last = std::min(last, flxgLst->rows() - 1);
}

void ListEditor::FocusSet()
{
    if (EditState == StateEdit) QV_STD::FocusSet(txtEdit[0]);
    else if (EditState == StateChoice) QV_STD::FocusSet(cboParm);
    else QV_STD::FocusSet(flxgLst);
}

// ---- buttons --------------------------------------------------------------------------

void ListEditor::ButtonStates()
{
    QPushButton* b0 = cmdKeys[0];
    QPushButton* b1 = cmdKeys[1];
    const bool hasRows = ListEmpty != -1;
    switch (EditState) {
    case StateEdit:
        b0->setText(QStringLiteral("&Abbruch"));
        b1->setText(QStringLiteral("&Ok"));
        b1->setEnabled(true);
        // No Cancel or Default button while editing: boxKey handles Escape and Return itself, and
        // Return has to step through the boxes before it confirms.
        setCancelButton(nullptr);
        setDefaultButton(nullptr);
        break;
    case StateChoice:
        b0->setText(QStringLiteral("&Abbruch"));
        b1->setText(QStringLiteral("&Laden"));
        b1->setEnabled(true);
        setCancelButton(b0);
        setDefaultButton(b1);
        break;
    case StateImport:
        b0->setText(QStringLiteral("&Abbruch"));
        b1->setEnabled(false);
        setCancelButton(b0);
        setDefaultButton(nullptr);
        break;
    default:
        b0->setText(CloseCaption());
        b1->setText(m_.editCaption);
        b1->setEnabled(true);
        setCancelButton(b0);
        setDefaultButton(CloseIsDefault() ? b0 : b1);
        break;
    }
    for (int i = 2; i <= cmdKeys.ubound(); ++i) {
        QPushButton* b = cmdKeys[i];
        if (!b) continue;
        // Buttons from 2 up work only in the list state. Delete, sort and print (3, 4, 7) also
        // need a real row, 6 needs the member's consent as well, and 8 needs something to discard.
        bool on = EditState == StateList;
        if (on && (i == 3 || i == 4 || i == 7)) on = hasRows;
        if (on && i == 6) on = hasRows && StandardAllowed();
        if (on && i == 8) on = ListChanged == -1;
        b->setEnabled(on);
    }
    // Lets waiting events run, so other handlers of this dialog may be entered before this call
    // returns. Set the state fully before calling ButtonStates.
    pump();
}

void ListEditor::cmdKeys_Click(int i)
{
    switch (EditState) {
    case StateEdit:
        if (i == 0) {
            // RowEdit copies the boxes into the grid only when EditState is above 0. Setting -1
            // first skips the copy, so the cells keep their earlier text; RowEdit itself then
            // returns to StateList.
            EditState = StateCancel;
            RowEdit(QStringLiteral("exit"));
        } else if (i == 1) {
            RowEdit(QStringLiteral("exit"));
            FocusSet();
        }
        return;
    case StateChoice:
        if (i == 0) {
            // Entering the choice state emptied the grid. Choose loads the selected list and goes
            // back to StateList, so that done then runs ListClose on a filled grid.
            Choose(QStringLiteral("exit"));
            close();
        } else if (i == 1) {
            Choose(QStringLiteral("exit"));
        }
        return;
    case StateImport:
        return;
    default:
        break;
    }
    switch (i) {
    case 0: close(); return;
    case 1:
        if (ListEmpty != -1) RowEdit(QStringLiteral("start"));
        FocusSet();
        return;
    case 2:
    case 5:
        // With a limit of 99, a 99th row can still be added and a 100th is refused. The
        // placeholder counts as a row, so a rowLimit of 1 would refuse even the first entry.
        if (DataRows() >= m_.rowLimit) {
            rt::MsgBox(i == 2 ? m_.limitInsertText : m_.limitNewText, rt::OkOnly | rt::Exclamation, m_.limitTitle);
            return;
        }
        if (i == 2) RowInsert();
        else RowNew();
        ButtonStates();
        // Edits the row that RowInsert or RowNew has just made current. RowEdit puts the focus
        // into the first box, so no FocusSet follows here.
        RowEdit(QStringLiteral("start"));
        return;
    case 3:
        ListDelete();
        ButtonStates();
        FocusSet();
        return;
    case 4:
        GridSort();
        pump();
        ButtonStates();
        FocusSet();
        return;
    case 6:
        if (rt::MsgBox(m_.standardQuestion, rt::OkCancel | rt::Question, m_.standardTitle) == rt::Answer::Ok) {
            rt::HourGlass wait;
            // SaveStandard works after the records have been refreshed from the grid, so changes
            // not yet saved are included.
            ListFromGrid();
            SaveStandard();
        }
        FocusSet();
        return;
    case 7:
        ListPrint();
        FocusSet();
        return;
    case 8:
        ListDiscard();
        FocusSet();
        return;
    case 9:
        Button9();
        FocusSet();
        return;
    case 10:
        Button10();
        FocusSet();
        return;
    default: return;
    }
}

bool ListEditor::HotKey(int keyAscii)
{
    if (EditState != StateList || keyAscii <= 0) return false;
    // The typed letter is raised to upper case, so the letters in Member must be given in upper
    // case to match.
    const QChar c = QChar(keyAscii).toUpper();
    if (!m_.choiceKey.isNull() && c == m_.choiceKey) {
        // Taking the focus is enough: the combo's FocusIn in eventFilter then starts the choice
        // state if ChoiceAllowed agrees.
        if (cboParm && cboParm->isEnabled()) cboParm->setFocus();
        return true;
    }
    if (!m_.exportKey.isNull() && c == m_.exportKey) {
        ListExport();
        FocusSet();
        return true;
    }
    if (!m_.importKey.isNull() && c == m_.importKey) {
        ListImport();
        return true;
    }
    auto it = m_.hotKeys.find(c);
    // Only an unknown letter returns false. A known one counts as used even if its button is
    // hidden or disabled, so the grid does not also act on the key.
    if (it == m_.hotKeys.end()) return false;
    QPushButton* b = cmdKeys[it->second];
    if (b && b->isVisible() && b->isEnabled()) b->click();
    return true;
}

// ---- row editor -----------------------------------------------------------------------

void ListEditor::placeBoxes()
{
    for (int i = 0; i <= txtEdit.ubound(); ++i) {
        QLineEdit* box = txtEdit[i];
        // The cell rectangle is relative to the viewport, hence the mapping to the client area.
        // The row must already be scrolled into view and EditRow set.
        const QRect cell = flxgLst->visualRect(flxgLst->model()->index(EditRow, i + 1));
        const QPoint at = flxgLst->viewport()->mapTo(client(), cell.topLeft());
        const int inset = rt::toPx(60);
        // The lower bound of 0 keeps a very narrow column from producing a negative width once the
        // inset is taken off.
        box->setGeometry(at.x() + inset, at.y() + 1, std::max(0, cell.width() - inset), std::max(0, cell.height() - 2));
        box->raise();
    }
}

void ListEditor::RowEdit(const QString& action)
{
    if (action == "start") {
        const int r = flxgLst->row();
        if (r < 1) return;
        // Column 0 may have no item, in which case column 1 is used. Scrolling comes before
        // placeBoxes, which reads the cells' positions on screen.
        flxgLst->scrollToItem(flxgLst->item(r, 0) ? flxgLst->item(r, 0) : flxgLst->item(r, 1));
        flxgLst->setColSel(flxgLst->cols() - 1);
        flxgLst->setHighLight(false);
        EditRow = r;
        placeBoxes();
        for (int i = 0; i <= txtEdit.ubound(); ++i) {
            QLineEdit* box = txtEdit[i];
            box->setText(flxgLst->text(EditRow, i + 1).trimmed());
            box->setVisible(true);
            box->setEnabled(true);
        }
        EditState = StateEdit;
        ButtonStates();
        QV_STD::FocusSet(txtEdit[0]);
        return;
    }
    if (action != "exit") return;
    pump();
    if (EditState > 0) {
        // The text is written back as typed; blanks around it are trimmed only when the row is
        // next opened.
        for (int i = 0; i <= txtEdit.ubound(); ++i) flxgLst->setText(EditRow, i + 1, txtEdit[i]->text());
    }
    // The focus leaves the boxes first, so that their last exit runs while they exist.
    QV_STD::FocusSet(flxgLst);
    for (int i = 0; i <= txtEdit.ubound(); ++i) {
        txtEdit[i]->setVisible(false);
        txtEdit[i]->setEnabled(false);
    }
    // The state must be back to StateList before the closing FocusSet, which would otherwise aim
    // at a box that is now hidden.
    EditState = StateList;
    flxgLst->setHighLight(true);
    RowSelect(EditRow);
    ButtonStates();
    FocusSet();
}

void ListEditor::boxKey(int i, QKeyEvent* k, bool& eat)
{
    // With two boxes, last is 1: Return in box 0 moves to box 1, and Return in box 1 presses Ok.
    const int last = txtEdit.ubound();
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        eat = true;
        if (i < last) {
            txtEdit[i + 1]->setFocus();
        } else {
            // Moving the focus first makes the box lose it while the edit state still holds, so
            // eventFilter still runs FieldCheck before the click ends the edit.
            cmdKeys[1]->setFocus();
            cmdKeys[1]->click();
        }
    } else if (k->key() == Qt::Key_Escape) {
        eat = true;
        FieldCheck(i);
        cmdKeys[0]->setFocus();
        cmdKeys[0]->click();
    } else {
        EditTyp = EditFieldType(i);
    }
}

// ---- rows -----------------------------------------------------------------------------

void ListEditor::RowClear(int r)
{
    if (r < 1 || r >= flxgLst->rows()) return;
    flxgLst->setText(r, 0, ListEmpty == -1 ? QString() : PosText(r));
    for (int c = 1; c < flxgLst->cols(); ++c) flxgLst->setText(r, c, QString());
}

void ListEditor::RowNew()
{
    // In an empty list the placeholder itself becomes the first record; adding a row would leave a
    // blank one above it.
    if (ListEmpty == -1) ListEmpty = 0;
    else flxgLst->addItem(QString());
    const int rows = flxgLst->rows();
    // Scrolls to the end: with 30 rows, row 13 goes to the top and rows 13 to 29 follow.
    flxgLst->setTopRow(rows >= 18 ? rows - 17 : 1);
    RowSelect(rows - 1);
    EditRow = flxgLst->row();
    RowClear(EditRow);
    ListChanged = -1;
}

void ListEditor::RowInsert()
{
    // The new row takes the current row's place and pushes it down: inserting at row 4 leaves a
    // blank row 4, and the old entry becomes "005" through Renumber.
    EditRow = std::max(1, flxgLst->row());
    if (ListEmpty == -1) ListEmpty = 0;
    else flxgLst->addItem(QString(), EditRow);
    Renumber(EditRow);
    RowSelect(EditRow);
    RowClear(EditRow);
    ListChanged = -1;
}

void ListEditor::GridSort()
{
    if (ListEmpty == -1) return;
    // Remembers the row number, not the entry: after the sort the same line is selected, whatever
    // entry now stands there.
    EditRow = flxgLst->row();
    flxgLst->setRedraw(false);
    flxgLst->sortRows(1, flxgLst->rows() - 1, 1);
    // The sort moves whole rows along with their old positions, so column 0 has to be written
    // anew.
    Renumber(1);
    flxgLst->setRedraw(true);
    RowSelect(EditRow);
    ListChanged = -1;
}

QString ListEditor::DeleteQuestion(int count, int first, int last) const
{
    return QStringLiteral("Soll(en) %1 Position(en) gelöscht werden?\r\nAb >%2<\r\nbis >%3<")
        .arg(count)
        .arg(flxgLst->text(first, 1).trimmed(), flxgLst->text(last, 1).trimmed());
}

void ListEditor::ListDelete()
{
    int first = 0, last = 0;
    DeleteRange(first, last);
    EditRow = flxgLst->rowSel();
    if (first >= 1 && last >= first) {
        const int count = last - first + 1;
        if (rt::MsgBox(DeleteQuestion(count, first, last), rt::YesNo | rt::Question | rt::DefaultButton2,
                       m_.deleteTitle) == rt::Answer::Yes) {
            rt::HourGlass wait;
            flxgLst->setRedraw(false);
            QString kept;
            // r moves on only past a kept row, since removing one brings the next up to r.
            // Deleting 3 to 5 with 4 protected: 3 goes, old 4 now at 3 is kept and r becomes 4,
            // where old 5 now stands and goes. The counter k ends the loop after three entries.
            int r = first;
            for (int k = 0; k < count && r < flxgLst->rows(); ++k) {
                QString note;
                if (!RowDeletable(r, note)) {
                    kept += note;
                    if (DataRows() == 1) break;
                    ++r;
                    continue;
                }
                if (DataRows() == 1) {
                    // The last data row is not removed but turned back into the placeholder.
                    // ListEmpty is set first so that RowClear leaves the position blank.
                    ListEmpty = -1;
                    RowClear(r);
                    break;
                }
                flxgLst->removeItem(r);
            }
            flxgLst->setRedraw(true);
            if (!kept.isEmpty()) DeleteReport(kept);
        }
    }
    // std::clamp needs an upper bound not below 1, so the grid must still hold a data row or the
    // placeholder; the loop above leaves one.
    const int cur = std::clamp(flxgLst->row(), 1, flxgLst->rows() - 1);
    EditRow = cur;
    RowSelect(cur);
    Renumber(1);
    ListChanged = -1;
}

// ---- loading, closing, discarding -----------------------------------------------------

void ListEditor::ListShow()
{
    rt::HourGlass wait;
    // Reset before loading, so that a ListLoad which itself alters the list can raise the flag
    // again.
    ListChanged = 0;
    ListLoad();
    // Names and codes show whole: each column as wide as its widest text.
    rt::columnsToTexts(flxgLst);
    ButtonStates();
    pump();
    FocusSet();
}

void ListEditor::ListClose()
{
    rt::HourGlass wait;
    // The order matters: the hook may still rearrange the grid, then the grid goes into the
    // records, then the records into the file.
    BeforeClose();
    pump();
    ListFromGrid();
    if (m_.saveAlways || ListChanged == -1) ListSave();
    // Afterwards the grid has no rows, not even titles, and DataRows gives -1. It must be filled
    // again through ListLoad before further use.
    flxgLst->clear();
    flxgLst->setRows(0);
    if (second_) {
        second_->clear();
        second_->setRows(0);
    }
}

void ListEditor::ListDiscard()
{
    if (rt::MsgBox(QStringLiteral("Sollen die bisherigen Änderungen verworfen werden?"), rt::OkCancel | rt::Question,
                   m_.discardTitle) != rt::Answer::Ok)
        return;
    // Nothing is saved on this path: ListShow reads the list again over the changed grid and
    // clears ListChanged.
    DiscardPrepare();
    ListShow();
}

void ListEditor::ListPrint()
{
    QV_STD::FocusSet(flxgLst);
    if (ListEmpty == -1) {
        rt::MsgBox(QStringLiteral("Es sind keine Daten angelegt!"), rt::OkOnly, m_.printTitle);
        return;
    }
    if (!dlgDrCopy::Ask(this, QStringLiteral("Druck.."), m_.printInfo) || PrnDlgOk != -1) return;
    if (m_.printWait) {
        rt::HourGlass wait;
        ListPrintJob();
    } else {
        ListPrintJob();
    }
    QV_PRN::PrnEnd(0);
}

namespace {

struct PrintColumn {
    int width = 0;
    QString align;
};

// Splits a specification such as "8<|34<|6^" into widths and alignments: the last character of
// each part is the alignment, the digits before it the width, so "34<" gives 34 and "<".
std::vector<PrintColumn> printColumns(const QString& spec)
{
    std::vector<PrintColumn> out;
    for (const QString& c : spec.split(QChar('|'), Qt::SkipEmptyParts))
        out.push_back({c.left(c.size() - 1).toInt(), c.right(1)});
    return out;
}

} // namespace

QString ListEditor::PrintHeading() const
{
    const auto cols = printColumns(m_.printSpec);
    QStringList cells;
    // Stops at the shorter of the two lists, so printSpec and printCols should have one entry each
    // per printed column.
    for (std::size_t i = 0; i < cols.size() && i < m_.printCols.size(); ++i)
        cells << QV_STD::StrFormat(cols[i].align, cols[i].width, m_.columns.value(m_.printCols[i]));
    return cells.join(QChar(' '));
}

QString ListEditor::PrintRow(int r) const
{
    const auto cols = printColumns(m_.printSpec);
    QString line;
    for (std::size_t i = 0; i < cols.size() && i < m_.printCols.size(); ++i)
        line += QV_STD::StrFormat(cols[i].align, cols[i].width, flxgLst->text(r, m_.printCols[i])) + QChar(' ');
    return line;
}

int ListEditor::PrintWidth() const
{
    const auto cols = printColumns(m_.printSpec);
    int w = 0;
    // One blank separates neighbouring columns: "8<|34<|6^" gives 8 + 34 + 6 + 2 = 50. The closing
    // rule is drawn to this width.
    for (const PrintColumn& c : cols) w += c.width;
    return cols.empty() ? 0 : w + int(cols.size()) - 1;
}

void ListEditor::ListPrintJob()
{
    QV_PRN::PrnBegin(0, QString(), false, false);
    int lines = 0;
    ADR_U::PrnPageHeader(lines);
    QV_PRN::PrnHeader(0, PrintTitle(), Heute, QV_STD::BitTest(MDT_F::Mdt.ParmBits, 8) == 0, PrintHeading(), 4);
    // Prints what the grid shows, including changes not yet saved. ListPrint turns an empty list
    // away beforehand; a member that overrides it must do so too, or the placeholder prints as a
    // blank line.
    for (int r = 1; r < flxgLst->rows(); ++r) {
        QV_PRN::PrnText(4, QString(), 0);
        // The cells are the user's own text: a "$" in them prints as typed.
        QV_PRN::PrnText(0, PrintRow(r), 0, QV_PRN::Text::Literal);
        QV_PRN::PrnText(0, QString(), 2);
    }
    QV_PRN::PrnRule(4, PrintWidth(), QStringLiteral("-"));
    QV_PRN::BufToDocu();
    QVPRNDOCU::instance().DocuCVQV(true);
}

void ListEditor::ListExport()
{
    CMNDLG::ExpFile = ExportFile();
    CMNDLG::ExpDir = QV_FIL::PathSlash(QV_Sys::DataPath);
    if (CMNDLG::ExportDlg(CMNDLG::ExpFile, CMNDLG::ExpDir) <= 0) return;
    rt::HourGlass wait;
    const QStringList titles = ExportTitles();
    CMNDLG::ExpCols = int(titles.size());
    // A blank element is put in front, so the first title sits at index 1; ExpCols counts the
    // titles without it. The data rows below are laid out the same way.
    CMNDLG::ExpTitles = QStringList{QString()} + titles;
    const QString path = QV_FIL::PathSlash(CMNDLG::ExpDir) + CMNDLG::ExpFile;
    if (CMNDLG::ExportWrite(QStringLiteral("init"), path, CMNDLG::ExpTitles, CMNDLG::ExpCols) > 0) {
        for (int r = 1; r < flxgLst->rows(); ++r) {
            CMNDLG::ExpRow = QStringList{QString()} + ExportRow(r);
            CMNDLG::ExportWrite(QStringLiteral("data"), path, CMNDLG::ExpRow, CMNDLG::ExpCols);
        }
        CMNDLG::ExportWrite(QStringLiteral("clear"), path, CMNDLG::ExpRow, 0);
    }
    // These variables are shared by all exports, so they are emptied for the next one.
    CMNDLG::ExpTitles.clear();
    CMNDLG::ExpRow.clear();
    CMNDLG::ExpCols = 0;
}

void ListEditor::Choose(const QString& action)
{
    if (!cboParm) return;
    if (action == "start") {
        // Set before anything that can run events, so that another FocusIn of the combo cannot
        // start the choice a second time.
        EditState = StateChoice;
        ButtonStates();
        cboParm->setFocusPolicy(Qt::StrongFocus);
        flxgLst->setVisible(false);
        if (second_) second_->setVisible(false);
        // Saves and empties the current list now, before the user picks another; this is why done
        // skips ListClose in this state.
        ListClose();
        return;
    }
    if (action != "exit") return;
    // Comes before ListShow, because the loading has to know which list was picked.
    ChoiceTake();
    cboParm->setFocusPolicy(Qt::ClickFocus);
    EditState = StateList;
    ListShow();
    ButtonStates();
}

void ListEditor::Dispatch(int group, int item)
{
    if (group != PopupGroup) return;
    if (item == 0) {
        flxgLst->copyToClipboard();
    } else if (item == 2) {
        ListExport();
        FocusSet();
    } else if (item == 3) {
        ListImport();
    }
}

void ListEditor::popupAt(const QPoint& globalPos) { mnuSub->popup(globalPos); }

// ---- lifecycle ------------------------------------------------------------------------

void ListEditor::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // Qt sends a show event each time the window reappears. Only the first one loads, so later
    // ones do not overwrite changes in the grid.
    if (Activated) return;
    Activated = -1;
    // The window is not modal yet while it is being shown: events that run now would
    // reach the caller's window.
    inShow_ = true;
    OnFirstShow();
    inShow_ = false;
}

void ListEditor::pump()
{
    if (!inShow_) QApplication::processEvents();
}

void ListEditor::done(int r)
{
    if (!closed_) {
        // Set before ListClose, which runs pending events: a second close arriving then must not
        // save and empty the lists again.
        closed_ = true;
        // In the choice state the list was saved when the choice began.
        if (EditState != StateChoice) ListClose();
    }
    rt::Form::done(r);
}

// ---- events ---------------------------------------------------------------------------

bool ListEditor::gridKey(rt::Grid* g, QKeyEvent* k)
{
    if (EditState != StateList) return false;
    const bool altAlone = k->modifiers() == Qt::AltModifier;
    if (altAlone && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
        // Alt with an arrow key scrolls the grid the mouse was last over, whichever has the focus,
        // and moves no selection.
        rt::Grid* target = WheelGrid == 1 && second_ ? second_ : g;
        const int top = target->topRow();
        if (k->key() == Qt::Key_Up && top > target->fixedRows()) target->setTopRow(top - 1);
        if (k->key() == Qt::Key_Down && top < target->rows() - 1) target->setTopRow(top + 1);
        return true;
    }
    if (g != flxgLst) return false;
    switch (k->key()) {
    case Qt::Key_Insert: cmdKeys[2]->click(); return true;
    case Qt::Key_Delete:
        if (cmdKeys[3]->isEnabled()) cmdKeys[3]->click();
        return true;
    case Qt::Key_Home:
        flxgLst->setTopRow(1);
        RowSelect(1);
        return true;
    case Qt::Key_End: {
        const int rows = flxgLst->rows();
        flxgLst->setTopRow(rows >= 18 ? rows - 17 : 1);
        RowSelect(rows - 1);
        return true;
    }
    default: break;
    }
    const QString t = k->text();
    // Shift is allowed, so capitals work as well; letters with Ctrl or Alt are left to shortcuts
    // and menus.
    if (t.size() == 1 && t[0].isLetter() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return HotKey(t[0].unicode());
    return false;
}

bool ListEditor::eventFilter(QObject* watched, QEvent* e)
{
    // Edit boxes.
    const int box = txtEdit.indexOf(watched);
    if (box >= 0) {
        if (e->type() == QEvent::KeyPress) {
            bool eat = false;
            boxKey(box, static_cast<QKeyEvent*>(e), eat);
            if (eat) return true;
        } else if (e->type() == QEvent::FocusIn) {
            EditTyp = EditFieldType(box);
        } else if (e->type() == QEvent::FocusOut && EditState != StateList) {
            FieldCheck(box);
        }
        return QDialog::eventFilter(watched, e);
    }

    // The choice combo.
    if (cboParm && watched == cboParm) {
        if (e->type() == QEvent::FocusIn) {
            // Reaching the combo by click or letter key begins the choice; during an edit the
            // focus goes back to the first box instead.
            if (EditState == StateList && ChoiceAllowed()) Choose(QStringLiteral("start"));
            else if (EditState == StateEdit) FocusSet();
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Return only moves to the load button. Eating the key keeps the same press from
                // also triggering it as the default button.
                cmdKeys[1]->setFocus();
                return true;
            }
        }
        return QDialog::eventFilter(watched, e);
    }

    // The grids and their viewports.
    rt::Grid* g = nullptr;
    bool viewport = false;
    for (rt::Grid* c : {flxgLst, second_}) {
        if (!c) continue;
        if (watched == c) g = c;
        else if (watched == c->viewport()) {
            g = c;
            viewport = true;
        }
    }
    if (!g) return QDialog::eventFilter(watched, e);

    switch (e->type()) {
    case QEvent::KeyPress:
        // Keys are taken from the grid alone, so one that also passes through the viewport is not
        // handled twice.
        if (!viewport && gridKey(g, static_cast<QKeyEvent*>(e))) return true;
        break;
    case QEvent::FocusIn:
        // Outside the list state the main grid must not keep the focus: it returns to the box or
        // combo, and the selection end goes back to EditRow.
        if (g == flxgLst && EditState != StateList) {
            FocusSet();
            flxgLst->setRowSel(EditRow);
        } else if (g == second_ && EditState != StateEdit) {
            FocusSet();
        }
        break;
    // 0 stands for the main grid, 1 for the second; gridKey reads it.
    case QEvent::MouseMove: WheelGrid = g == flxgLst ? 0 : 1; break;
    case QEvent::MouseButtonPress:
        if (viewport && g == flxgLst && EditState != StateList) {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton) {
                QV_STD::FocusSet(txtEdit[0]);
                // The click is swallowed, so the current row cannot change beneath the open boxes.
                return true;
            }
        }
        break;
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (viewport && g == flxgLst && m->button() == Qt::RightButton) {
            popupAt(m->globalPosition().toPoint());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (viewport && g == flxgLst) {
            // A double click on a row acts like button 1, so it follows the same rules for an
            // empty list.
            if (EditState == StateList) cmdKeys[1]->click();
            else QV_STD::FocusSet(txtEdit[0]);
            return true;
        }
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, e);
}
