// The receivables' batch payment booking and the debit appointment.
#include "ADRFRD_pay.h"

#include "MDT_F.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_who.h"
#include "SLL_F.h"

#include <algorithm>

namespace ADRFRD_F {

namespace {

bool later(const rt::PackedDate& a, const rt::PackedDate& b) { return a.b > b.b; }

QString kindOf(const QString& group)
{
    if (group == "VSA") return QStringLiteral("LSV");
    if (group == "MTR") return QStringLiteral("LSM");
    if (group == "EGT") return QStringLiteral("LSE");
    return QStringLiteral("LSD");
}

} // namespace

QString PayKeyProposed(const FrdData& d, int mdt)
{
    return d.AdrTyp == "MTR" && MDT_F::MdtIsWeg(mdt) != 0 ? QStringLiteral("MSVB") : QStringLiteral("BANK");
}

std::vector<OfpPay::Row> PayRows(const FrdData& d, const std::vector<QString>& statusTexts)
{
    std::vector<OfpPay::Row> rows;
    for (int i = 1; i <= d.OfpAnzahl && i <= int(statusTexts.size()); ++i) {
        if (!statusTexts[size_t(i - 1)].contains(QChar('Z'))) continue;
        const OfpItem& item = d.OfpLst[size_t(i)];
        const OfpImport::Payment& z = item.Zahl;
        rows.push_back({item.BelIdx, z.ZBetrag, z.ZDatum, z.BankCode, z.Vwz, item.BelNr, item.BelDatum, item.Offen,
                        item.AdrIdx, item.Brutto});
    }
    return rows;
}

OfpPay::Run PayRun(const FrdData& d, int mdt, const rt::PackedDate& date, const QString& key)
{
    OfpPay::Run run;
    run.mdt = mdt;
    run.year = d.OfpJahr;
    run.group = d.AdrTyp;
    run.date = date;
    run.key = key;
    run.groupShares = true;
    run.clearBits = {RBX_F::RbDebitIssued, RBX_F::RbPayReceived};
    return run;
}

int PayBook(FrdData& d, int mdt, const rt::PackedDate& date, const QString& key, const std::vector<OfpPay::Row>& rows,
            const std::function<void(const QString& belNr)>& progress)
{
    OfpPay::Run run = PayRun(d, mdt, date, key);
    run.progress = progress;
    std::vector<int> booked;
    const int n = OfpPay::Book(run, rows, &booked);
    std::sort(booked.begin(), booked.end());
    for (OfpItem& item : d.OfpLst)
        if (std::binary_search(booked.begin(), booked.end(), item.BelIdx)) item.Zahl = OfpImport::Payment();
    return n;
}

void TrmLastschrift(FrdData& d, int mdt)
{
    if (d.AuswOption == 1) return;
    // A list of no completed evaluation (closed during the key-date input, or after a
    // refused key date) says nothing about the debits due.
    if (!d.AuswFertig) return;
    const int k = SLL_F::SllKindNo(kindOf(d.AdrTyp));
    if (k < 0) return;
    rt::PackedDate earliest;
    RBX_F::RbHead.Gruppe = d.AdrTyp;
    RBX_F::RbFile("ot", mdt, d.OfpJahr, 0);
    // A receipt that cannot be read (its book damaged, held, or two receipts answering
    // to it) leaves the appointment as it is: the earliest date is not known.
    bool known = true;
    for (int i = 1; i <= d.OfpAnzahl && i < int(d.OfpLst.size()) && known; ++i) {
        OfpItem& item = d.OfpLst[size_t(i)];
        if (item.LsFlag != -1 || item.BelDatum.isNull()) continue;
        // Another copy may have removed or closed up receipts since the list was made: the
        // item's receipt is found by who it is, and a receipt that has left the book is
        // no debit due.
        const RBX_F::RbRecord who = RBX_F::RbWho(item.BelNr, item.BelDatum, item.AdrIdx);
        const QV_STD::Placed at = RBX_F::RbFindKept(mdt, d.OfpJahr, who, item.BelIdx);
        if (at.notThere()) continue;
        if (!at.found()) {
            if (at.ambiguous) RBX_F::RbTellAmbiguous(who, QStringLiteral("Lastschrifttermin"));
            known = false;
            break;
        }
        item.BelIdx = at.place;
        if (QV_STD::BitTest(RBX_F::Rb.Status, RBX_F::RbDebitIssued)) continue;
        if (earliest.isNull() || later(earliest, item.BelDatum)) earliest = item.BelDatum;
    }
    RBX_F::RbFile("ct", mdt, d.OfpJahr, 0);
    if (!known) return;
    if (SLL_F::SllFile(QStringLiteral("lock"), mdt) != 1) return;
    if (!earliest.isNull() && d.TrmModus == -1) {
        int days = d.ZIEL;
        SLL_F::SllKindSet(mdt, k, QV_STD::PackedAddDays(earliest, days));
    } else {
        SLL_F::SllKindSetCur(mdt, k);
    }
    SLL_F::SllFile(QStringLiteral("unlock"), mdt);
}

} // namespace ADRFRD_F
