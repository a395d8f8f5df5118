// The month's balances and booking counts in memory, and the person accounts behind the
// clearing and bank accounts of a changed entry.
#include "FBJOURNL.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "QV_STD.h"

using namespace FIBU_F;

namespace {

int slot(int key) { return key < 0 || key > KplMax ? 0 : key; }

void countChange(int key, int delta)
{
    const int k = slot(key);
    if (k >= int(KplPos.size())) return;
    const int pos = KplPos[k];
    if (pos >= 0 && pos < int(KplLst.size())) KplLst[pos].AnzBu = qint16(KplLst[pos].AnzBu + delta);
}

// Group of the address book and clearing identifier of a sub-account letter.
void personGroup(int type, QString& group, QString& clearing)
{
    const QChar c{char16_t(type)};
    group.clear();
    clearing.clear();
    if (c == 'M') {
        group = "MTR";
        clearing = MDT_F::MdtIsWeg(MDT_F::MdtNr) ? "MSVM" : "VRRM";
    } else if (c == 'E') {
        group = "EGT";
        clearing = "VRRE";
    } else if (c == 'D') {
        group = "DBT";
        clearing = "VRRD";
    } else if (c == 'K' || c == 'A') {
        group = "KRD";
        clearing = "VRRK";
    } else if (c == 'V') {
        group = "VSA";
        clearing = "VRRD";
    }
}

// The person's clearing account of the date's month (the book is that of AdrHead.Grp).
void saldoPut(int adrNr, const rt::PackedDate& date, double amount)
{
    ADR_U::AdrSaldoPut(adrNr, date, QString(), amount, 0);
}

} // namespace

void FBJOURNL::MonthMark()
{
    if (monthMark_) return;
    auto mark = std::make_unique<PostMark>(MDT_F::MdtNr, FIBU_U::FbJahr, FIBU_U::FbMonat);
    // Without the mark (another copy's posting, a year the repair could not mend) the
    // window works as before; the month save still writes what it holds.
    if (mark->ok()) monthMark_ = std::move(mark);
}

void FBJOURNL::MonthMarkEnd() { monthMark_.reset(); }

void FBJOURNL::BalApply(int mode, double& amount, qint16& per, qint16& an)
{
    if (mode == 0 || mode == 1) MonthMark();
    // The amount as the entry stores it: the balances are the exact sums of the entries.
    if (mode == 1) {
        if (amount < 0) {
            QV_STD::SwapInt(per, an);
            amount = -amount;
        }
        SldMon[slot(per)] += amount;
        SldMon[slot(an)] -= amount;
        countChange(per, 1);
        countChange(an, 1);
    } else if (mode == 0) {
        SldMon[slot(per)] -= amount;
        SldMon[slot(an)] += amount;
        countChange(per, -1);
        countChange(an, -1);
    } else {
        return;
    }
    KplHead.Chg = 1;
}

void FBJOURNL::PersAcctUpdate()
{
    const int bank = FIBU_U::FbkKonto(QStringLiteral("BANK"));
    QString group, clearing;

    FIBU_F::JrnRecord& old = JrnEntry[3];
    personGroup(old.UTyp, group, clearing);
    ADR_F::AdrHead.Grp = group;
    int clr = clearing.isEmpty() ? 0 : FIBU_U::FbkKonto(clearing);
    if (clr > 0) {
        const double a = old.Betrag;
        if (old.Per == clr) saldoPut(old.UIdx, old.Datum, -a);
        else if (bank > 0 && old.Per == bank && old.An != clr) saldoPut(old.UIdx, old.Datum, a);
        if (old.An == clr) saldoPut(old.UIdx, old.Datum, a);
        else if (bank > 0 && old.An == bank && old.Per != clr) saldoPut(old.UIdx, old.Datum, -a);
    }

    FIBU_F::JrnRecord& neu = JrnEntry[2];
    personGroup(neu.UTyp, group, clearing);
    ADR_F::AdrHead.Grp = group;
    clr = clearing.isEmpty() ? 0 : FIBU_U::FbkKonto(clearing);
    if (clr < 1) return;
    const double a = neu.Betrag;
    if (neu.Per == clr) saldoPut(neu.UIdx, neu.Datum, a);
    else if (bank > 0 && neu.Per == bank && neu.An != clr) saldoPut(neu.UIdx, neu.Datum, -a);
    if (neu.An == clr) saldoPut(neu.UIdx, neu.Datum, -a);
    else if (bank > 0 && neu.An == bank && neu.Per != clr) saldoPut(neu.UIdx, neu.Datum, a);
}
