// Helper-process commands of the services tests.
#include "QV_FIL.h"
#include "QV_STD.h"
#include "TestSupport.h"

#include <QStringList>

// files: a second copy that opens, locks and closes files as told, one command a line:
//   open MODE PATH   -> the file number (0 when refused; the helper answers Cancel)
//   lock NR N        -> QV_FIL::RecLock(1, NR, N, ...)  (a negative N asks quietly)
//   unlock NR N      -> QV_FIL::RecLock(0, NR, N, ...)
//   close NR         -> "ok"
ZEPH_HELPER("files", files)
{
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        const QStringList w = line.split(' ');
        if (w.size() >= 3 && w[0] == "open") {
            ctx.reply(QString::number(QV_STD::FileOpen(w[1], w.mid(2).join(' '))));
        } else if (w.size() == 3 && (w[0] == "lock" || w[0] == "unlock")) {
            const int action = w[0] == "lock" ? 1 : 0;
            ctx.reply(QString::number(QV_FIL::RecLock(action, w[1].toInt(), w[2].toLongLong(), "belegt")));
        } else if (w.size() == 2 && w[0] == "close") {
            QV_STD::FileClose(w[1].toInt());
            ctx.reply("ok");
        } else {
            ctx.reply("?");
        }
    }
    return 0;
}
