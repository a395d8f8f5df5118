// Helper-process commands of the client-company table and parameter-file tests.
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QVWSW.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QStringList>

namespace {

// The first client company that MdtSelect accepts, 0 when none, as a copy takes one
// at start-up.
int selectFirstFree()
{
    MDT_F::MdtFile("get", 0);
    const int count = MDT_F::MdtHead.Anz;
    for (int n = 1; n <= count; ++n) {
        int user = 0;
        if (MDT_F::MdtSelect(n, user) == 1) return n;
    }
    return 0;
}

// COUNT invoice numbers of client company 1, each raised in its parameter file.
QStringList issueNumbers(int count)
{
    const int own = MDT_F::MdtNr;
    MDT_F::MdtNr = 1;
    QStringList nums;
    for (int i = 0; i < count; ++i) nums << QString::number(QVWSW::CfgRec78Next(0));
    MDT_F::MdtNr = own;
    return nums;
}

} // namespace

// mdt-user SLOT COUNT: a copy in user slot SLOT; once READY it takes the first free
// client company and issues COUNT invoice numbers of client company 1. Lines:
// "result" -> "<client taken> <n1,n2,...>"; "select N" -> "<result> <user slot>".
ZEPH_HELPER("mdt-user", mdtUser)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    Heute = "15.03.2026";
    UsrSlot = ctx.args.value(0).toInt();
    const int count = ctx.args.value(1).toInt();
    ctx.ready();
    const int taken = selectFirstFree();
    const QStringList nums = issueNumbers(count);
    QString line;
    while (ctx.readLine(line)) {
        const QStringList w = line.split(' ');
        if (w.value(0) == "result") {
            ctx.reply(QString::number(taken) + " " + nums.join(','));
        } else if (w.value(0) == "select") {
            int user = 0;
            const int rc = MDT_F::MdtSelect(w.value(1).toInt(), user);
            ctx.reply(QString::number(rc) + " " + QString::number(user));
        } else {
            ctx.reply("?");
        }
    }
    return 0;
}
