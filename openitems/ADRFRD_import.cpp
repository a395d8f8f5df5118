// Matching imported bank turnovers to the open items of the receivables list.
#include "ADRFRD_import.h"

#include "MDT_F.h"
#include "OfpShared.h"
#include "QV_STD.h"
#include "RBX_F.h"

namespace ADRFRD_F {

namespace {

bool payReceived() { return QV_STD::BitTest(RBX_F::Rb.Status, RBX_F::RbPayReceived) != 0; }

} // namespace

std::vector<OfpImport::Item> ImportItems(FrdData& d)
{
    std::vector<OfpImport::Item> items;
    items.reserve(size_t(std::max(0, d.OfpAnzahl)));
    for (int i = 1; i <= d.OfpAnzahl; ++i) {
        const std::array<QString, 9> t = OfpRowTexts(d, i);
        items.push_back({t[1], t[2], t[3], t[4], t[5], t[7]});
    }
    return items;
}

OfpImport::Setup ImportSetup(const FrdData& d, int blzCol, int ktoCol)
{
    OfpImport::Setup s;
    s.weight = OfpShared::OfpWichtung;
    s.autoBank = d.AutoBankCode;
    s.blzCol = blzCol;
    s.ktoCol = ktoCol;
    s.houseKeys = d.HausbankBlzKto;
    for (int i = 0; i <= 3; ++i) s.houseCodes[size_t(i)] = MDT_F::Mdt.BankKey[size_t(i)].str();
    s.bankCode = d.BankCode;
    s.vwzOrg = d.zvFbVwzOrg != 0;
    return s;
}

int ImportMatch(FrdData& d, OfpImport::Matcher& m, const OfpImport::Setup& s, QStringList& titles,
                const QStringList& row, int importRow)
{
    const OfpImport::Result r = OfpImport::Match(s, m, titles, row);
    if (r.amountBad && QV_STD::ErrLogOn == -1)
        QV_STD::ErrLog(QStringLiteral("add"), OfpImport::AmountLogLine(importRow, r.amountText));
    if (r.item < 0) return 0;
    const int n = r.item + 1;
    OfpItem& item = d.OfpLst[size_t(n)];
    // The item's receipt by its number and date: the list may be older than the book.
    const int mdt = MDT_F::MdtNr;
    if (!(ReadItem(d, item, mdt) && payReceived())) OfpStep(d, QStringLiteral("ze"), n);
    // Only a mark the book holds makes the match: the booking reads the mark back.
    if (!(ReadItem(d, item, mdt) && payReceived())) {
        if (QV_STD::ErrLogOn == -1)
            QV_STD::ErrLog(QStringLiteral("add"), QStringLiteral("Datensatz %1: Beleg %2 - Zahlungseingang nicht vermerkt")
                                                      .arg(importRow)
                                                      .arg(QV_STD::RTrim(item.BelNr.str())));
        return 0;
    }
    const QString vwz = r.vwzSet ? r.Vwz : item.Zahl.Vwz;
    item.Zahl = OfpImport::Payment{true, d.OfpJahr, r.ZBetrag, r.ZDatum, r.BankCode, vwz};
    m.markZ(r.item);
    return n;
}

void ImportUndo(FrdData& d)
{
    // Each matched item's receipt is found again by its number and date under its lock;
    // one gone keeps nothing to take back and is named.
    QStringList notWritten;
    for (int i = 1; i < int(d.OfpLst.size()); ++i) {
        OfpItem& item = d.OfpLst[size_t(i)];
        if (!item.Zahl.set) continue;
        const int mdt = MDT_F::MdtNr;
        const int written = KeptWrite(d, item, mdt, [&](int rec) {
            if (!payReceived()) return 1;
            return RBX_F::RbStatusSet(mdt, d.OfpJahr, rec, RBX_F::RbPayReceived, 0);
        });
        if (written != 1) notWritten << OfpShared::ReceiptName(item.BelNr, item.BelDatum);
        item.Zahl = OfpImport::Payment();
    }
    OfpShared::TellNotWritten(notWritten, QStringLiteral("Import"));
}

} // namespace ADRFRD_F
