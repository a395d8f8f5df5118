// The journal list: one page of the month's entries in the grid, the scroll bar as
// cursor and keyboard anchor, row selection and the letter keys.
#include "FBJOURNL.h"

#include "ADR_F.h"
#include "FIBU_U.h"
#include "FibuWindow.h"
#include "Grid.h"
#include "JoinFilled.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"

#include <QPushButton>
#include <QScrollBar>

using namespace FIBU_F;
using FIBU_U::FbJahr;
using FIBU_U::FbMonat;

// Puts entry k into its grid row, counted from FirstVisible; row 0 is left out as the heading.
// With FirstVisible 10, entry 12 goes to row 3. Callers must therefore set FirstVisible before
// they fill rows.
void FBJOURNL::RowFill(int k)
{
    const int d = k - FirstVisible + 1;
    if (d < 1 || d >= rows_) return;
    // Rows behind the last entry are blanked, otherwise a short page would keep texts from the
    // page shown before.
    if (k > JrnHead.Anz || JrnHead.Anz <= 0) {
        for (int c = 0; c <= 8; ++c) flxgLst->setText(d, c, QString());
        return;
    }
    // Reads into the shared record Jrn, so whatever entry it held before is replaced.
    JrnFile("get", MDT_F::MdtNr, FbJahr, FbMonat, k);
    // An account number beyond the chart becomes 0 in memory, which acct() shows as an empty name
    // instead of reading outside the chart.
    if (Jrn.Per > KplMax) Jrn.Per = 0;
    if (Jrn.An > KplMax) Jrn.An = 0;
    QString letter, code;
    const int r = FIBU_U::SubAcctText(Jrn.UTyp, Jrn.UIdx, letter, code);
    const QString name = r == 1 ? QV_STD::JoinFilled({ADR_F::Adr.Name.str(), ADR_F::Adr.Vorname.str()}, QStringLiteral(","))
                                : QString();
    auto acct = [](int key) { return key > 0 ? QV_STD::RTrim(KplAcct(key).KtoBez.str()) : QString(); };
    const int kst = Jrn.Kst[0];
    QString kstCode;
    // KstPos turns the cost centre number into a position in KstLst. Both indexes are checked
    // before use, and a number that fails leaves the column empty.
    if (kst >= 1 && kst <= KstMax && kst < int(KstPos.size()) && KstPos[kst] > 0 && KstPos[kst] < int(KstLst.size()))
        kstCode = QV_STD::RTrim(KstLst[KstPos[kst]].Code.str());
    // The number shown continues from an offset: with BuNrOffset 100, entry 7 appears as 00107.
    flxgLst->setText(d, 0, QV_STD::NumZero(5, BuNrOffset + k));
    flxgLst->setText(d, 1, Jrn.Datum.isNull() ? QString() : QV_STD::PackedToText(Jrn.Datum));
    flxgLst->setText(d, 2, QV_STD::RTrim(Jrn.Text.str()));
    flxgLst->setText(d, 3, letter);
    flxgLst->setText(d, 4, code + "\r\n" + name);
    flxgLst->setText(d, 5, QV_STD::AmtFormat(0, 2, Jrn.Betrag));
    for (const auto& [col, key] : {std::pair{6, int(Jrn.Per)}, std::pair{7, int(Jrn.An)}})
        flxgLst->setText(d, col, FibuWindow::AccountNameShown(flxgLst, acct(key), flxgLst->colWidth(col)));
    flxgLst->setText(d, 8, kstCode);
}

void FBJOURNL::ListRefresh()
{
    // Drawing is held back until the page is complete. RowSelect() comes after the fill and may
    // still move the page.
    flxgLst->setRedraw(false);
    flxgLst->setHighLight(false);
    for (int k = FirstVisible; k <= FirstVisible + rows_ - 2; ++k) RowFill(k);
    flxgLst->setHighLight(true);
    flxgLst->setRedraw(true);
    RowSelect();
    EntryLoad();
    EntryShow();
}

void FBJOURNL::ScrollInit()
{
    vscListe->hide();
    // The list is disabled while the range, value and page change together, and is enabled again
    // once they agree.
    setListEnabled(false);
    vscListe->setMinimum(1);
    int count = JrnHead.Anz;
    int cur = JrnHead.Akt;
    if (cur > count) cur = count;
    // An empty month still needs a valid scroll range, so it runs from 1 to 1 and the cursor
    // stands on 1.
    if (count <= 0) {
        count = 0;
        JrnHead.Anz = 0;
        cur = 1;
        vscListe->setMaximum(1);
    } else {
        vscListe->setMaximum(count);
        // KeepEntry holds the cursor on one entry for a single call. Otherwise the list opens at
        // the end: 30 entries and rows_ 11 give FirstVisible 21, so rows 1 to 10 show entries 21
        // to 30.
        if (KeepEntry != 0) {
            cur = KeepEntry;
            KeepEntry = 0;
        } else {
            cur = count;
            FirstVisible = cur - rows_ + 2;
        }
    }
    vscListe->setPageStep(rows_ - 1);
    vscListe->setSingleStep(1);
    // A kept entry may lie beyond the end after deletions, so the cursor is limited again.
    if (count > 0 && cur > count) cur = count;
    if (cur < 1) cur = 1;
    JrnHead.Akt = qint16(cur);
    vscListe->setValue(cur);
    if (cur > FirstVisible + rows_ - 2) FirstVisible = cur - rows_ + 2;
    if (FirstVisible <= 0) FirstVisible = 1;
    setListEnabled(true);
    vscListe->show();
    flxgLst->show();
    flxgSum->show();
}

void FBJOURNL::vscListe_Change()
{
    // Changes made while the list is disabled must not alter the current entry or scroll the page.
    if (!vscEnabled_) return;
    JrnHead.Akt = qint16(vscListe->value());
    if (state_ == JState::List) ScrollChange();
}

void FBJOURNL::ScrollChange()
{
    const int v = vscListe->value();
    if (v > FirstVisible + rows_ - 2) {
        // One row past the page only shifts the grid. With FirstVisible 21 and rows_ 11, entry 31
        // scrolls by a row, while entry 40 refills the page from 31.
        if (v == FirstVisible + rows_ - 1) {
            ScrollRow();
            RowSelect();
            EntryLoad();
            EntryShow();
        } else {
            FirstVisible = std::max(vscListe->minimum(), v - rows_ + 2);
            ListRefresh();
        }
    } else if (v < FirstVisible) {
        if (v == FirstVisible - 1) {
            ScrollRow();
            RowSelect();
            EntryLoad();
            EntryShow();
        } else {
            // A longer jump upwards puts the target on the first row.
            FirstVisible = v;
            ListRefresh();
        }
    } else {
        // The entry is already on the page, so the grid texts stay as they are.
        EntryLoad();
        EntryShow();
        RowSelect();
    }
}

void FBJOURNL::ScrollRow()
{
    const int cur = vscListe->value();
    while (cur > FirstVisible + rows_ - 2) {
        flxgLst->setRedraw(false);
        // Runs from the top down so that each row is copied before it is overwritten. Only the
        // entry that comes into view is read from the file.
        for (int i = 1; i <= rows_ - 2; ++i)
            for (int c = 0; c <= 8; ++c) flxgLst->setText(i, c, flxgLst->text(i + 1, c));
        // Moved on before RowFill(), which works out the grid row from it.
        ++FirstVisible;
        RowFill(FirstVisible + rows_ - 2);
        flxgLst->setRedraw(true);
    }
    while (cur < FirstVisible) {
        flxgLst->setRedraw(false);
        // Runs from the bottom up for the same reason, as the texts move down here.
        for (int r = rows_ - 1; r >= 2; --r)
            for (int c = 0; c <= 8; ++c) flxgLst->setText(r, c, flxgLst->text(r - 1, c));
        --FirstVisible;
        RowFill(FirstVisible);
        flxgLst->setRedraw(true);
    }
}

void FBJOURNL::RowSelect()
{
    flxgLst->setRedraw(false);
    const int v = vscListe->value();
    int r = v - FirstVisible + 1;
    if (r > rows_ - 1) {
        const int below = FirstVisible + rows_ - 1;
        if (v != below && below <= vscListe->maximum()) {
            // The Change event scrolls the page down by one row and selects the row.
            vscListe->setValue(below);
            // Drawing was switched off above and must be on again before this early return.
            flxgLst->setRedraw(true);
            return;
        }
        // The current entry itself lies just below the page (or further): bring the
        // page over it so that it ends on the last row.
        FirstVisible = v - rows_ + 2;
        for (int k = FirstVisible; k <= FirstVisible + rows_ - 2; ++k) RowFill(k);
        r = rows_ - 1;
    } else if (r < 1) {
        // After deletions at the end of the month the page can start behind the
        // current entry: it then starts at the current entry.
        FirstVisible = std::max(1, v);
        for (int k = FirstVisible; k <= FirstVisible + rows_ - 2; ++k) RowFill(k);
        r = v - FirstVisible + 1;
    }
    flxgLst->setRow(r);
    flxgLst->setCol(1);
    // The selection spans columns 1 to 8 and leaves out the entry number in column 0.
    flxgLst->setColSel(8);
    flxgLst->setRedraw(true);
}

void FBJOURNL::HotKey(int& keyAscii)
{
    const QChar ch = QChar(char16_t(keyAscii)).toUpper();
    struct Cmd { char key; int group, item; };
    // These letters run their menu command directly, without asking for the state of a button.
    static const Cmd cmds[] = {{'M', 1, 0}, {'S', 2, 7}, {'N', 2, 1}, {'O', 2, 5}, {'R', 2, 6}, {'K', 1, 1},
                               {'T', 1, 2}, {'D', 3, 0}, {'B', 1, 3}, {'C', 2, 0}, {'W', 1, 6}};
    for (const Cmd& c : cmds) {
        if (ch == QLatin1Char(c.key)) {
            CmdExec(c.group, c.item);
            return;
        }
    }
    struct Btn { char key; int index; };
    static const Btn btns[] = {{'U', 17}, {'A', 7}, {'E', 8}, {'V', 12}, {'F', 13},
                               {'P', 11}, {'H', 10}, {'Z', 16}, {'I', 18}};
    for (const Btn& b : btns) {
        if (ch == QLatin1Char(b.key)) {
            QPushButton* btn = cmdKeys[b.index];
            // A letter works only while its button could be clicked; for a hidden or disabled one
            // it does nothing.
            if (btn && btn->isVisibleTo(this) && btn->isEnabledTo(this)) cmdKeys_Click(b.index);
            return;
        }
    }
}

void FBJOURNL::ListFocus()
{
    if (vscEnabled_) QV_STD::FocusSet(vscListe);
}
