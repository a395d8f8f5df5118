// The month's balances and booking counts in memory, and the person accounts behind the
// clearing and bank accounts of a changed entry.
#include "FBJOURNL.h"
#include "FIBU_F_check.h"
#include "FIBU_F_move.h"
#include "FIBU_F_rebuild.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Dialogs.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <map>

using namespace FIBU_F;

namespace {

int slot(int key) { return key < 0 || key > KplMax ? 0 : key; }

// The count of a month's state (JrnMonthState) when the month now holds every entry it
// held when shown at the same place and only more behind them: another copy posted into
// it (postings append), also into a month that had no journal yet; -1 when anything
// else changed.
int appendedCount(const QByteArray& shown, const QByteArray& now)
{
    const qsizetype b = now.indexOf(':');
    if (b < 0) return -1;
    const int is = now.left(b).toInt();
    if (shown.isEmpty()) return is;
    const qsizetype a = shown.indexOf(':');
    if (a < 0) return -1;
    const int was = shown.left(a).toInt();
    return is >= was && now.mid(b + 1).startsWith(shown.mid(a + 1)) ? is : -1;
}

} // namespace

bool FBJOURNL::MonthMark()
{
    // What is typed and kept waits for the next new entry.
    const QString kept = QStringLiteral("Ihre Eingabe wird Ihnen mit der nächsten neuen Buchung wieder angeboten.");
    shownAgain_ = false;
    if (monthMark_) return true;
    const int mdt = MDT_F::MdtNr, jahr = FIBU_U::FbJahr, per = FIBU_U::FbMonat;
    // The month is shut while the mark is taken: a mark that a copy left when it ended
    // is repaired then, before anything is read.
    const JrnHeader head = JrnHead;
    JrnFile("close", mdt, jahr, per, 0);
    auto mark = std::make_unique<PostMark>(mdt, jahr, per);
    const bool taken = mark->ok();
    if (taken) monthMark_ = std::move(mark);
    // Copies that post without the Fibu lock (debit and clearing runs, cancellations)
    // may have written into the month since the window's last write: under the mark the
    // window finds its places again from the file. Entries they appended leave every
    // place the window knows as it was: it counts them and writes. Anything else shows
    // the month as it is now.
    const QByteArray now = JrnMonthState(mdt, jahr, per);
    const int appended = now == shown_ ? -1 : appendedCount(shown_, now);
    if (now == shown_ || (taken && appended >= 0)) {
        JrnFile("open", mdt, jahr, per, 0);
        JrnHead = head;
        if (appended >= 0) {
            JrnHead.Anz = qint16(appended);
            vscListe->setMaximum(std::max(1, appended));
        }
    } else {
        // Without the mark the window's empty place stays, and so does its note: the
        // command that goes back to the list leaves it to the next booking.
        if (taken) {
            ownPlaceDrop(now);
            ownPlace_ = false;
        }
        if (monthMark_) monthMark_.reset();
        const int at = JrnHead.Akt;
        JrnShow();
        vscListe->setValue(std::clamp(at, 1, std::max(1, int(JrnHead.Anz))));
        ListRefresh();
        shownAgain_ = true;
        // After an entry the window has just written, as it goes on to the next new one,
        // what the user typed is in the journal: repeating it would book it twice. A new
        // entry left empty is gone with its place: there is nothing to repeat. What the
        // user typed and was not written is offered again, never written without "Ok".
        QString what = QStringLiteral("Das Journal wird so gezeigt, wie es jetzt ist. Bitte wiederholen Sie die Eingabe.");
        if (again_ == Again::Saved)
            what = QStringLiteral("Ihre Buchung wurde gespeichert. Das Journal wird so gezeigt, wie es jetzt ist.");
        else if (again_ == Again::Left)
            what = QStringLiteral("Das Journal wird so gezeigt, wie es jetzt ist.");
        else if (again_ == Again::Offer)
            what = QStringLiteral("Das Journal wird so gezeigt, wie es jetzt ist. Ihre Eingabe wird Ihnen wieder angeboten.");
        else if (again_ == Again::Offering)
            what = QStringLiteral("Das Journal wird so gezeigt, wie es jetzt ist. ") + kept;
        rt::MsgBox(QStringLiteral("Der Buchungsmonat wurde inzwischen an einem anderen Arbeitsplatz gebucht.\r\n") + what,
                   rt::OkOnly | rt::Information, QStringLiteral("Journal"));
        return false;
    }
    // Without the mark (another copy's posting the user did not wait for, a year the
    // repair could not mend) nothing is written: the place and count the window holds
    // may be another copy's by now.
    if (!taken)
        rt::MsgBox(QStringLiteral("Der Buchungsmonat kann gerade nicht gebucht werden.\r\n")
                       + (again_ == Again::Saved
                              ? QStringLiteral("Ihre Buchung wurde gespeichert, eine neue wurde nicht begonnen.")
                              : QStringLiteral("Die Buchung wurde nicht gespeichert.")
                                    + (again_ == Again::Offering ? " " + kept : QString())),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Journal"));
    return taken;
}

// The window shows the month again and what the user typed is not written: the empty
// place it wrote for a new or inserted entry must not stay behind, or the next open would
// take it for one a copy left when it ended. Another copy's move may have shifted it, or
// a repair taken it out already: it is found under the mark by what it is. No other
// window writes such places while this one holds the Fibu lock, and the open took out
// any that one left.
void FBJOURNL::ownPlaceDrop(const QByteArray& now)
{
    if (!ownPlace_) return;
    constexpr int len = rt::recordSize<JrnRecord>();
    const qsizetype at = now.indexOf(':');
    if (at < 0) return;
    int place = 0;
    for (qsizetype p = at + 1, n = 1; p + len <= now.size(); p += len, ++n)
        if (JrnEntryLeftEmpty(rt::decodeRecord<JrnRecord>(now.mid(p, len)))) place = int(n);
    if (place > 0) JrnEntryRemove(MDT_F::MdtNr, FIBU_U::FbJahr, FIBU_U::FbMonat, place);
}

void FBJOURNL::MonthMarkEnd()
{
    if (!monthMark_) return;
    // The write's movement and booking counts reach the balance file and the chart under
    // the same mark as its entries, and the month as written is the month shown.
    balWrite();
    shown_ = FIBU_F::JrnMonthState(MDT_F::MdtNr, FIBU_U::FbJahr, FIBU_U::FbMonat);
    monthMark_.reset();
}

void FBJOURNL::BalKeep()
{
    savedMon_ = SldMon;
    savedCounts_.clear();
    for (int i = 1; i <= KplHead.Anz && i < int(KplLst.size()); ++i) savedCounts_[KplLst[i].Index] = KplLst[i].AnzBu;
    // What the files held before this load or save no longer tells whether they changed.
    sldSeen_.clear();
    kplSeen_.clear();
}

bool FBJOURNL::BalRead()
{
    const int mdt = MDT_F::MdtNr;
    const QString dir = QV_FIL::FibuYearDir(mdt, FIBU_U::FbJahr);
    const QByteArray sld = check::fileBytes(dir + SldFileName(mdt, FIBU_U::FbJahr));
    const QByteArray kpl = check::fileBytes(dir + KplFileName(mdt, FIBU_U::FbJahr));
    if (!sldSeen_.isEmpty() && sld == sldSeen_ && kpl == kplSeen_) return false;
    sldSeen_ = sld;
    kplSeen_ = kpl;
    // Each figure is the file's with the window's own change since its last save on top
    // (savedMon_, savedCounts_ note what the files held then); the files' figures become
    // those the next save adds its change to.
    const std::map<int, int> stored = chartCounts();
    for (int i = 1; i <= KplHead.Anz && i < int(KplLst.size()); ++i) {
        KplRecord& a = KplLst[i];
        const auto was = savedCounts_.find(a.Index);
        const auto now = stored.find(a.Index);
        if (was == savedCounts_.end() || now == stored.end() || now->second == was->second) continue;
        a.AnzBu = qint16(now->second + (a.AnzBu - was->second));
        was->second = now->second;
    }
    if (SldFile("open", mdt, FIBU_U::FbJahr, FIBU_U::FbMonat, 0) != 0 && !SldDamaged()) {
        for (int i = 1; i <= KplHead.Anz && i < int(KplLst.size()); ++i) {
            const int k = KplLst[i].Index;
            if (k < 1 || k > KplMax) continue;
            double vor = 0;
            for (int p = 0; p < FIBU_U::FbMonat; ++p) {
                SldFile("get", mdt, FIBU_U::FbJahr, p, k);
                vor += SldWert;
            }
            SldVor[k] = vor;
            SldFile("get", mdt, FIBU_U::FbJahr, FIBU_U::FbMonat, k);
            // Kept exactly as the window has it where nobody else moved the balance.
            if (SldWert == savedMon_[k]) continue;
            SldMon[k] = SldWert + (SldMon[k] - savedMon_[k]);
            savedMon_[k] = SldWert;
        }
    }
    SldFile("close", mdt, FIBU_U::FbJahr, FIBU_U::FbMonat, 0);
    return true;
}

void FBJOURNL::MonthRead()
{
    // A command's places (the entry current, the count) stay as the command found them
    // until it ends; a modal window of the journal's own is part of its command.
    if (busy_ > 0 || state_ != JState::List || QApplication::activeModalWidget()) {
        readWaits_ = readWaits_ || state_ == JState::List || state_ == JState::Entry;
        return;
    }
    monthRead();
}

void FBJOURNL::commandEnd()
{
    if (--busy_ > 0 || !readWaits_ || state_ != JState::List) return;
    readWaits_ = false;
    MonthRead();
}

void FBJOURNL::monthRead()
{
    readWaits_ = false;
    if (state_ != JState::List || !lockHeld_ || monthMark_) return;
    const int mdt = MDT_F::MdtNr;
    const QByteArray now = JrnMonthState(mdt, FIBU_U::FbJahr, FIBU_U::FbMonat);
    const QString dir = QV_FIL::FibuYearDir(mdt, FIBU_U::FbJahr);
    const bool books = sldSeen_.isEmpty() || check::fileBytes(dir + SldFileName(mdt, FIBU_U::FbJahr)) != sldSeen_
                       || check::fileBytes(dir + KplFileName(mdt, FIBU_U::FbJahr)) != kplSeen_;
    if (now == shown_ && !books) return;
    rt::HourGlass wait;
    const int at = JrnHead.Akt, was = JrnHead.Anz;
    // The months before are counted with the window's month shut: one month is open at a time.
    JrnFile("close", mdt, FIBU_U::FbJahr, FIBU_U::FbMonat, 0);
    if (books) {
        BuNrOffset = entriesBefore();
        BalRead();
    }
    shown_ = now;
    JrnFile("init", mdt, FIBU_U::FbJahr, FIBU_U::FbMonat, 0);
    if (JrnFile("open", mdt, FIBU_U::FbJahr, FIBU_U::FbMonat, 0) != 0)
        JrnFile("get", mdt, FIBU_U::FbJahr, FIBU_U::FbMonat, 0);
    // The entry current stays; a list shown at its end (or empty) follows the entries
    // appended.
    const int count = std::max(0, int(JrnHead.Anz));
    const int cur = std::clamp(at >= was ? count : at, 1, std::max(1, count));
    JrnHead.Akt = qint16(cur);
    setListEnabled(false);
    vscListe->setMaximum(std::max(1, count));
    vscListe->setValue(cur);
    if (cur > FirstVisible + rows_ - 2) FirstVisible = cur - rows_ + 2;
    if (cur < FirstVisible) FirstVisible = cur;
    FirstVisible = std::max(1, FirstVisible);
    setListEnabled(true);
    ListRefresh();
}

bool FBJOURNL::balUnsaved() const
{
    if (SldMon != savedMon_) return true;
    for (int i = 1; i <= KplHead.Anz && i < int(KplLst.size()); ++i) {
        const auto it = savedCounts_.find(KplLst[i].Index);
        if (it == savedCounts_.end() || it->second != KplLst[i].AnzBu) return true;
    }
    return false;
}

void FBJOURNL::BalApply(int mode, double& amount, qint16& per, qint16& an)
{
    // The amount as the entry stores it: the balances are the exact sums of the entries.
    if (mode != 0 && mode != 1) return;
    const int sign = mode == 1 ? 1 : -1;
    if (mode == 1) FIBU_U::SwapNegative(amount, per, an);
    FIBU_U::MoveBalances(per, an, amount, sign, [](int key, double change) { SldMon[slot(key)] += change; });
    FIBU_U::CountBooking(per, sign);
    FIBU_U::CountBooking(an, sign);
    KplHead.Chg = 1;
}


void FBJOURNL::PersAcctUpdate()
{
    // The entry as it was is taken back, the entry as it is now booked.
    JrnPersonStepBook(JrnPersonStepOf(MDT_F::MdtNr, JrnEntry[3], -1));
    JrnPersonStepBook(JrnPersonStepOf(MDT_F::MdtNr, JrnEntry[2], 1));
}
