// Helper-process commands of the tests of a new address's number and of an index that
// another copy repairs.
#include "ADR_F.h"
#include "ADR_U.h"
#include "AdrOps.h"
#include "Globals.h"
#include "IDX_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

namespace {

void onBook(const QString& grp)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    Heute = "14.12.2026";
    ADR_F::AdrHead.Grp = grp;
}

} // namespace

// adrimportstop GRP NAME: a second copy that imports one exchange row (name NAME) into
// the book of group GRP of client company 1 and stops once the header counts the new
// number: READY comes from there, and the copy waits for a line (the test kills it).
ZEPH_HELPER("adrimportstop", adrimportstop)
{
    onBook(ctx.args.value(0));
    ADR_F::OnNewAddressCounted = [&ctx](int) {
        ctx.ready();
        QString line;
        ctx.readLine(line);
    };
    const bool taken = ADR_U::AdrImport({"NName"}, {ctx.args.value(1)});
    ADR_F::OnNewAddressCounted = nullptr;
    QString line;
    while (ctx.readLine(line)) ctx.reply(taken ? "1" : "0");
    ADR_F::AdrReset();
    return 0;
}

// adrrepair GRP: a second copy on the book of group GRP of client company 1. One
// command a line:
//   repair -> "Reparieren" of the book with its index: the index is removed and made
//             anew for the addresses the header counts; 1 done
ZEPH_HELPER("adrrepair", adrrepair)
{
    onBook(ctx.args.value(0));
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        if (line != "repair") {
            ctx.reply("?");
            continue;
        }
        const QString master = ADR_F::AdrHead.Grp.str() + "STM";
        bool killed = false;
        const bool done = AdrOps::Repair([] { return true; }, [&killed] { killed = true; });
        ADR_F::AdrFile("get", 0);
        const bool made = IDX_F::IdxFile("create", master, ADR_F::AdrHead.RecMax) == 1;
        IDX_F::IdxFile("close", master);
        ctx.reply(done && killed && made ? "1" : "0");
    }
    ADR_F::AdrReset();
    return 0;
}
