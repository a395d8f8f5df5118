// What the receivables and the payables evaluation share.
#include "OfpShared.h"

#include "ADR_F.h"
#include "Dialogs.h"
#include "MDT_F.h"
#include "QV_STD.h"

namespace OfpShared {

bool HouseBankKeysRead(std::array<QString, 4>& keys)
{
    bool any = false;
    // The house banks are addresses of the supplier book.
    const rt::Fixed<3> kept = ADR_F::AdrHead.Grp;
    ADR_F::AdrFile("close");
    ADR_F::AdrHead.Grp = "KRD";
    for (int i = 0; i <= 3; ++i) {
        const int n = MDT_F::Mdt.HausBank[i];
        if (n <= 0) continue;
        ADR_F::AdrFile("get", n);
        keys[i] = QV_STD::StrFormat("vgl", 0, ADR_F::AdrVal.BankBLZ.str())
                  + QV_STD::StrFormat("vgl", 0, ADR_F::AdrVal.BankKtoNr.str());
        any = true;
    }
    ADR_F::AdrFile("close");
    ADR_F::AdrHead.Grp = kept;
    return any;
}

QString ReceiptName(const rt::Fixed<10>& nr, const rt::PackedDate& date)
{
    return QStringLiteral("%1 vom %2").arg(QV_STD::RTrim(nr.str()), QV_STD::PackedToText(date));
}

void TellNotWritten(const QStringList& receipts, const QString& title)
{
    if (receipts.isEmpty()) return;
    rt::MsgBox(QStringLiteral("Diese Belege stehen nicht mehr so im Belegbuch wie gelesen und wurden nicht geändert:\r\n")
                   + receipts.join(QStringLiteral("\r\n")),
               rt::OkOnly | rt::Exclamation, title);
}

} // namespace OfpShared
