// Helper-process commands of the tests in which a copy reorganises a receipt book as its
// window does, started after the book was damaged: it never read the book before.
#include "PersonBookCopy.h"
#include "RBX_F.h"
#include "RBX_F_links.h"
#include "RBX_U.h"
#include "TestSupport.h"

#include "Dialogs.h"

// reorg-as-window GROUP: reorganises the group's receipt book of client 1 and the year
// 2024 as the receipt book window's menu does (under the book's header lock; the payments
// linked again after a run that was done) once the first line comes after READY, and
// answers the run's result, the links corrected and every box it showed
// ("RESULT LINKS|BOX|BOX ...", boxes answered OK).
ZEPH_HELPER("reorg-as-window", reorgAsWindow)
{
    helpertest::personBooks(ctx.args.value(0));
    ctx.ready();
    QString line;
    if (!ctx.readLine(line)) return 0;
    QStringList boxes;
    rt::setDialogHandler([&boxes](const rt::DialogRequest& r) {
        boxes << QString(r.text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    });
    int done = 0, links = 0;
    if (RBX_F::LinkLocks locks(1, RBX_U::RbJahr, false); locks.read() == QV_STD::Read::Found) {
        int relinked = 0;
        done = RBX_U::RbReorg(1, RBX_U::RbJahr, &relinked);
        if (done == 1) links = relinked + RBX_U::ZbRelink(1, RBX_U::RbJahr).fixed;
    }
    RBX_F::RbFile("close", 1, RBX_U::RbJahr, 0);
    ctx.reply(QStringLiteral("%1 %2|").arg(done).arg(links) + boxes.join(QLatin1Char('|')));
    return 0;
}
