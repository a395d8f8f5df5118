// Helper-process command of a copy lengthening an address book's side file.
#include "ADR_F.h"
#include "ADR_F_detail.h"
#include "Globals.h"
#include "MDT_F.h"
#include "PersonBookCopy.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

// vrr-grow-and-stop GRP: a copy of the program on the address book of group GRP of client
// company 1. One command a line:
//   grow N Y A -> books amount A into month 1 of address N's clearing account of year Y
//                 (year - 1900) as a booking does; when that lengthens the year file, the
//                 copy answers "held" after it read the file's length and waits for a
//                 line ("go"); then it answers the put's result (1 written)
ZEPH_HELPER("vrr-grow-and-stop", vrrGrowAndStop)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    Heute = "14.12.2026";
    ADR_F::AdrHead.Grp = ctx.args.value(0);
    ADR_F::detail::OnSideGrowth = [&ctx] {
        ctx.reply("held");
        QString go;
        ctx.readLine(go);
    };
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        const QStringList w = line.split(' ');
        if (w[0] == "grow" && w.size() == 4) {
            ctx.reply(QString::number(helpertest::vrrAdded(w[1].toInt(), w[2].toInt(), w[3].toDouble())));
        } else {
            ctx.reply("?");
        }
    }
    ADR_F::detail::OnSideGrowth = nullptr;
    ADR_F::AdrReset();
    return 0;
}
