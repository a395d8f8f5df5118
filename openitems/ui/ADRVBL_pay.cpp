// The payables window's batch payment booking.
#include "ADRVBL.h"

#include "Globals.h"
#include "Grid.h"
#include "PayRunUi.h"
#include "QV_STD.h"

int ADRVBL::ZahlBuchen(int mdt)
{
    rt::PackedDate date;
    QString key;
    if (!PayRunUi::Prompt(QStringLiteral("KRD"), rt::PackedDate::fromChars(QV_STD::DateToPacked(Heute)),
                          QStringLiteral("BANK"), date, key))
        return 0;
    // The rows as the list shows them, each with who its receipt is and the open amount
    // shown; the booking finds each receipt again by who it is.
    std::vector<OfpPay::Row> rows;
    for (int i = 1; i < flxgLst->rows() && i <= OfpCount(); ++i) {
        if (!flxgLst->text(i, 7).contains(QChar('Z'))) continue;
        rows.push_back(BatchRow(i, flxgLst->text(i, 9), flxgLst->text(i, 10), flxgLst->text(i, 11), flxgLst->text(i, 12)));
    }
    if (!PayRunUi::RoomAsked(BatchRun(mdt, date, key), rows, paymentsTitle())) return 0;
    bool ran = false;
    const int n = PayRunUi::Locked(mdt, OfpJahr, QStringLiteral("Überweisungen"), [&](const PayRunUi::Progress& progress) {
        ran = true;
        return BookRows(mdt, date, key, rows, progress);
    });
    PayRefused = ran ? int(rows.size()) - n : 0;
    return n;
}
