// Helper-process commands of the address-book tests.
#include "ADR_F.h"
#include "Globals.h"
#include "MDT_F.h"
#include "MasterCopy.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

// adr GRP [COUNT]: a second copy working on the address book of group GRP of client
// company 1, with the commands of a master copy (MasterCopy.h; "head" gives "RecMax
// anzd Jahr") and
//   name N TEXT   -> writes TEXT as the name of address N
//   jahr Y        -> stores Y as working year, under the whole-file lock
ZEPH_HELPER("adr", adr)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    Heute = "14.12.2026";
    ADR_F::AdrHead.Grp = ctx.args.value(0);
    ADR_F::AdrFile("open");
    int fu = 0;
    helper::MasterCopy m;
    m.newRec = [&] { return ADR_F::AdrNewRec(1, fu, 1); };
    m.file = [](const QString& cmd, int n) { return ADR_F::AdrFile(cmd, n); };
    m.head = [] {
        const ADR_F::AdrHeadRecord mine = ADR_F::AdrHead;
        ADR_F::AdrFile("get", 0);
        const QString r = QString("%1 %2 %3").arg(ADR_F::AdrHead.RecMax).arg(ADR_F::AdrHead.anzd).arg(ADR_F::AdrHead.Jahr);
        ADR_F::AdrHead = mine;
        return r;
    };
    m.more = [](const QStringList& w) {
        if (w[0] == "name" && w.size() >= 3) {
            // Writes a new name into address n (the caller holds its lock).
            ADR_F::AdrFile("get", w[1].toInt());
            ADR_F::Adr.Name = w.mid(2).join(' ');
            return QString::number(ADR_F::AdrFile("put", w[1].toInt()));
        }
        if (w[0] == "jahr" && w.size() == 2) {
            int r = ADR_F::AdrFile("lock", 0);
            if (r == 1) {
                ADR_F::AdrFile("get", 0);
                ADR_F::AdrHead.Jahr = qint16(w[1].toInt());
                r = ADR_F::AdrFile("put", 0);
                ADR_F::AdrFile("unlock");
            }
            return QString::number(r);
        }
        return QString();
    };
    helper::runMasterCopy(ctx, ctx.args.value(1).toInt(), m);
    ADR_F::AdrReset();
    return 0;
}
