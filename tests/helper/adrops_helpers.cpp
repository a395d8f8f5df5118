// Helper-process commands of the address book's record operations.
#include "ADR_F.h"
#include "Globals.h"
#include "MDT_F.h"
#include "PersonBookCopy.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

// adrops GRP: a second copy of the program on the address book of group GRP of client
// company 1. One command a line:
//   lock N        -> "lock" N (1 or 0; a refusal is answered Cancel); 0 the whole book
//   unlock        -> "unlock"
//   vrr N Y A     -> books amount A into month 1 of address N's clearing account of
//                    year Y (year - 1900), as a booking of this copy would: 1 done
ZEPH_HELPER("adrops", adrops)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    Heute = "14.12.2026";
    ADR_F::AdrHead.Grp = ctx.args.value(0);
    ADR_F::AdrFile("open");
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        const QStringList w = line.split(' ');
        if (w[0] == "lock" && w.size() == 2) {
            ctx.reply(QString::number(ADR_F::AdrFile("lock", w[1].toInt())));
        } else if (w[0] == "unlock") {
            ctx.reply(QString::number(ADR_F::AdrFile("unlock")));
        } else if (w[0] == "vrr" && w.size() == 4) {
            ctx.reply(QString::number(helpertest::vrrAdded(w[1].toInt(), w[2].toInt(), w[3].toDouble())));
        } else {
            ctx.reply("?");
        }
    }
    ADR_F::AdrReset();
    return 0;
}
