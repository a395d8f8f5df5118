// The month's balances and booking counts in memory, and the person accounts behind the
// clearing and bank accounts of a changed entry.
#include "FBJOURNL.h"
#include "FIBU_F_move.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Dialogs.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "QV_STD.h"

#include <QScrollBar>

#include <algorithm>

using namespace FIBU_F;

namespace {

int slot(int key) { return key < 0 || key > KplMax ? 0 : key; }

} // namespace

bool FBJOURNL::MonthMark()
{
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
    // may have written into the month since it was shown: under the mark the window
    // finds its places again from the file, and shows the month as it is now.
    if (JrnMonthState(mdt, jahr, per) == shown_) {
        JrnFile("open", mdt, jahr, per, 0);
        JrnHead = head;
    } else {
        const int at = JrnHead.Akt;
        JrnShow();
        vscListe->setValue(std::clamp(at, 1, std::max(1, int(JrnHead.Anz))));
        ListRefresh();
        rt::MsgBox(QStringLiteral("Der Buchungsmonat wurde inzwischen an einem anderen Arbeitsplatz gebucht.\r\n"
                                  "Das Journal wird so gezeigt, wie es jetzt ist. Bitte wiederholen Sie die Eingabe."),
                   rt::OkOnly | rt::Information, QStringLiteral("Journal"));
        return false;
    }
    // Without the mark (another copy's posting the user did not wait for, a year the
    // repair could not mend) nothing is written: the place and count the window holds
    // may be another copy's by now.
    if (!taken)
        rt::MsgBox(QStringLiteral("Der Buchungsmonat kann gerade nicht gebucht werden.\r\n"
                                  "Die Buchung wurde nicht gespeichert."),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Journal"));
    return taken;
}

void FBJOURNL::MonthMarkEnd()
{
    // What the window wrote under the mark is the month it shows.
    if (monthMark_) shown_ = FIBU_F::JrnMonthState(MDT_F::MdtNr, FIBU_U::FbJahr, FIBU_U::FbMonat);
    monthMark_.reset();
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
