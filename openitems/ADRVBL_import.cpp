// Matching imported bank turnovers to the open liabilities of the payables list.
#include "ADRVBL_eval.h"

#include "MDT_F.h"
#include "OfpShared.h"
#include "QV_STD.h"
#include "RBX_F.h"

namespace {

bool payReceived() { return QV_STD::BitTest(RBX_F::Rb.Status, RBX_F::RbPayReceived) != 0; }

} // namespace

std::vector<OfpImport::Item> PayablesList::ImportItems()
{
    std::vector<OfpImport::Item> items;
    const int n = OfpCount();
    items.reserve(size_t(std::max(0, n)));
    for (int i = 1; i <= n; ++i) {
        const std::array<QString, 9> t = OfpRowTexts(i);
        items.push_back({t[1], t[2], t[3], t[4], t[5], t[7]});
    }
    return items;
}

OfpImport::Setup PayablesList::ImportSetup(int blzCol, int ktoCol) const
{
    OfpImport::Setup s;
    s.weight = OfpShared::OfpWichtung;
    s.autoBank = AutoBC;
    s.blzCol = blzCol;
    s.ktoCol = ktoCol;
    s.houseKeys = HouseBankKeys;
    for (int i = 0; i <= 3; ++i) s.houseCodes[size_t(i)] = MDT_F::Mdt.BankKey[size_t(i)].str();
    s.bankCode = ImpBankCode;
    s.vwzOrg = zvFbVwzOrg != 0;
    return s;
}

int PayablesList::ImportTake(OfpImport::Matcher& m, const OfpImport::Setup& s, QStringList& titles,
                             const QStringList& row, int importRow)
{
    const OfpImport::Result r = OfpImport::Match(s, m, titles, row);
    if (r.amountBad && QV_STD::ErrLogOn == -1)
        QV_STD::ErrLog(QStringLiteral("add"), OfpImport::AmountLogLine(importRow, r.amountText));
    if (r.item < 0) return 0;
    const int i = r.item + 1;
    // The item's receipt by its number and date: the list may be older than the book.
    if (!(ReadItem(i) && payReceived())) OfpStep(QStringLiteral("ze"), i);
    // Only a mark the book holds makes the match: the booking reads the mark back.
    if (!(ReadItem(i) && payReceived())) {
        if (QV_STD::ErrLogOn == -1)
            QV_STD::ErrLog(QStringLiteral("add"), QStringLiteral("Datensatz %1: Beleg %2 - Zahlung nicht vermerkt")
                                                      .arg(importRow)
                                                      .arg(QV_STD::RTrim(OfpNumbers[std::size_t(i)].str())));
        return 0;
    }
    const int rec = OfpRec(i);
    const auto old = OfpZahl.find(rec);
    const QString vwz = r.vwzSet ? r.Vwz : old != OfpZahl.end() ? old->second.Vwz : QString();
    OfpZahl[rec] = OfpImport::Payment{true, OfpJahr, r.ZBetrag, r.ZDatum, r.BankCode, vwz};
    m.markZ(r.item);
    return i;
}

void PayablesList::ImportUndo()
{
    // Each matched item's receipt is found again by its number and date under its lock;
    // one gone keeps nothing to take back and is named.
    QStringList notWritten;
    for (int i = 1; i <= OfpCount(); ++i) {
        const auto z = OfpZahl.find(OfpRec(i));
        if (z == OfpZahl.end() || !z->second.set) continue;
        const bool written = keptWrite(i, [&](int rec) {
            if (!payReceived()) return 1;
            return RBX_F::RbStatusSet(MDT_F::MdtNr, OfpJahr, rec, RBX_F::RbPayReceived, 0);
        });
        if (!written) notWritten << OfpShared::ReceiptName(OfpNumbers[std::size_t(i)], OfpDates[std::size_t(i)]);
    }
    OfpZahl.clear();
    OfpShared::TellNotWritten(notWritten, QStringLiteral("Import"));
}
