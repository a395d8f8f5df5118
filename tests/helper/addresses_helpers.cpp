// Helper-process commands of the address-book tests.
#include "ADR_F.h"
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

// adr GRP [COUNT]: a second copy working on the address book of group GRP of client
// company 1. With COUNT it creates that many addresses (with locks) right after READY.
// Then one command a line:
//   list          -> the numbers it created, blank-separated
//   new           -> the number of one more new address (0 when refused)
//   lock N        -> "lock" N (1 or 0; a refusal is answered Cancel)
//   unlock        -> "unlock"
//   jahr Y        -> stores Y as working year, under the whole-file lock
//   head          -> "RecMax anzd Jahr" of the header in the file
ZEPH_HELPER("adr", adr)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    Heute = "14.12.2026";
    ADR_F::AdrHead.Grp = ctx.args.value(0);
    ADR_F::AdrFile("open");
    ctx.ready();
    QStringList made;
    const int count = ctx.args.value(1).toInt();
    int fu = 0;
    for (int i = 0; i < count; ++i) made << QString::number(ADR_F::AdrNewRec(1, fu, 1));
    QString line;
    while (ctx.readLine(line)) {
        const QStringList w = line.split(' ');
        if (w[0] == "list") {
            ctx.reply(made.join(' '));
        } else if (w[0] == "new") {
            ctx.reply(QString::number(ADR_F::AdrNewRec(1, fu, 1)));
        } else if (w[0] == "lock" && w.size() == 2) {
            ctx.reply(QString::number(ADR_F::AdrFile("lock", w[1].toInt())));
        } else if (w[0] == "name" && w.size() >= 3) {
            // Writes a new name into address n (the caller holds its lock).
            ADR_F::AdrFile("get", w[1].toInt());
            ADR_F::Adr.Name = w.mid(2).join(' ');
            ctx.reply(QString::number(ADR_F::AdrFile("put", w[1].toInt())));
        } else if (w[0] == "unlock") {
            ctx.reply(QString::number(ADR_F::AdrFile("unlock")));
        } else if (w[0] == "jahr" && w.size() == 2) {
            int r = ADR_F::AdrFile("lock", 0);
            if (r == 1) {
                ADR_F::AdrFile("get", 0);
                ADR_F::AdrHead.Jahr = qint16(w[1].toInt());
                r = ADR_F::AdrFile("put", 0);
                ADR_F::AdrFile("unlock");
            }
            ctx.reply(QString::number(r));
        } else if (w[0] == "head") {
            const ADR_F::AdrHeadRecord mine = ADR_F::AdrHead;
            ADR_F::AdrFile("get", 0);
            ctx.reply(QString("%1 %2 %3").arg(ADR_F::AdrHead.RecMax).arg(ADR_F::AdrHead.anzd).arg(ADR_F::AdrHead.Jahr));
            ADR_F::AdrHead = mine;
        } else {
            ctx.reply("?");
        }
    }
    ADR_F::AdrReset();
    return 0;
}
