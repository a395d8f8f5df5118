// Helper-process commands of the receipt-entry tests.
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RbEntry.h"
#include "TestSupport.h"

#include <QStringList>

// rb-entry-book COUNT: a copy that books COUNT tenant receipts of March 2023 numbered by
// the invoice counter of client company 1 (simple rent bookkeeping, so nothing reaches
// the Fibu), asking again while a lock is held by the other copy. Line "result" ->
// the numbers given, joined by ",".
ZEPH_HELPER("rb-entry-book", rbEntryBook)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    MDT_F::Mdt.ParmBits = 1;
    const int count = ctx.args.value(0).toInt();
    const int year = 123;
    ctx.ready();
    QStringList numbers;
    for (int i = 0; i < count; ++i) {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const int opened = RbEntry::CounterRead("MTR");
            const RbEntry::NrParts p{"Miete", 0, -1, 0};
            RBX_F::Rb = RBX_F::RbRecord();
            RBX_F::Rb.BelNr = RbEntry::NrProposal(p, opened);
            RBX_F::Rb.BelDatum = rt::PackedDate(year, 3, 1);
            RBX_F::Rb.Netto = RBX_F::Rb.Brutto = 10.0;
            RBX_F::Rb.BelTyp = 40;
            QString msg;
            if (RbEntry::Book("MTR", 1, year, 0, p, opened, msg) == RbEntry::Outcome::Booked) {
                numbers << RBX_F::Rb.BelNr.str().trimmed();
                break;
            }
        }
    }
    QString line;
    while (ctx.readLine(line)) ctx.reply(line == "result" ? numbers.join(',') : QStringLiteral("ok"));
    return 0;
}
