// Evaluation, saving and due-date notice of the payment-dates list.
#include "TRMZAHL_run.h"

#include "QV_STD.h"
#include "TRMZAHL_orders.h"
#include "SLL_F.h"

namespace TRMZAHL_F {

namespace {

bool earlier(const rt::PackedDate& a, const rt::PackedDate& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.b[i] != b.b[i]) return a.b[i] < b.b[i];
    return false;
}

} // namespace

int Auswertung(int mdt)
{
    const int r = TrmFile(QStringLiteral("load"), mdt);
    // An order run a copy left on the way is finished first: the positions it paid are
    // no longer due.
    if (r >= 0) OrdersLeft(mdt);
    Trm.Geaendert = false;
    DueMark();
    return r;
}

rt::PackedDate ZtrDue(const TrmList& list, int count)
{
    rt::PackedDate due;
    count = std::min(count, TrmMax);
    for (int i = 1; i <= count; ++i) {
        const TrmZahlRecord& r = list.Pos[i];
        if (r.Termin.isNull() || QV_STD::BitTest(r.Status, StPaid) || QV_STD::BitTest(r.Status, StDebit)) continue;
        if (QV_STD::AmtRound(r.Betrag) == 0) continue;
        if (due.isNull() || earlier(r.Termin, due)) due = r.Termin;
    }
    return due;
}

void ZtrUpdate(int mdt, const TrmList& list, const TrmParms& p)
{
    const int kind = SLL_F::SllKindNo(QStringLiteral("ZTR"));
    if (kind < 0) return;
    const rt::PackedDate due = ZtrDue(list, list.StoredAnz);
    if (SLL_F::SllFile(QStringLiteral("lock"), mdt) != 1) return;
    if (!due.isNull() && p.TrmModus == -1) {
        // A negative count moves back by one day less: a lead of 5 gives 4 days before.
        int days = -p.Vorlauf;
        SLL_F::SllKindSet(mdt, kind, QV_STD::PackedAddDays(due, days));
    } else {
        SLL_F::SllKindSetCur(mdt, kind);
    }
    SLL_F::SllFile(QStringLiteral("unlock"), mdt);
}

int ListSave(int mdt)
{
    int r = 1;
    if (Trm.Geaendert) r = TrmFile(QStringLiteral("save"), mdt) == 1 ? 1 : 0;
    ZtrUpdate(mdt);
    return r;
}

} // namespace TRMZAHL_F
