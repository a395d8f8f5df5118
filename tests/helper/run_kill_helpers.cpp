// Helper-process commands that cut a run of bookings at any write: the rent and
// house-money debit runs and the settlement's SOLL/IST re-posting, and a wrapper that
// kills any helper command at its K-th write of file data.
#include "ADRABR_post.h"
#include "ADR_F.h"
#include "FileWriteHook.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "SLL_U.h"
#include "TestSupport.h"

#include <csignal>
#include <unistd.h>

namespace {

int writesToKill = 0;
int writesSeen = 0;

} // namespace

// write-kill K COMMAND ARGS...: says READY, then runs the helper command COMMAND with
// ARGS and kills itself with SIGKILL before its K-th write of file data (rt::OnFileWrite),
// as a copy ended from outside at that write (K 0: never). The command answers the lines
// sent to it as it does alone; "writes" after its end is answered with the count of writes.
ZEPH_HELPER("write-kill", writeKill)
{
    writesToKill = ctx.args.value(0).toInt();
    writesSeen = 0;
    const auto& cmds = rt::test::helperCommands();
    const auto it = cmds.find(ctx.args.value(1));
    if (it == cmds.end()) return 2;
    rt::test::HelperContext inner;
    inner.args = ctx.args.mid(2);
    rt::OnFileWrite = [](const rt::File&) {
        if (++writesSeen == writesToKill) ::kill(::getpid(), SIGKILL);
    };
    ctx.ready();
    return it->second(inner);
}

// sll-run MONTH OWNERS: the debit run of MONTH 2024 in client company 1, of the rent
// (OWNERS 0) or of the house money (1), as the due-entries window starts it; answers its
// result, then the writes it made.
ZEPH_HELPER("sll-run", sllRun)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    const int month = ctx.args.value(0).toInt();
    const int done = ctx.args.value(1).toInt() == 1 ? SLL_U::WohngeldSoll(1, month, 124) : SLL_U::MieteSoll(1, month, 124);
    const int writes = writesSeen;
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(line == "writes" ? writes : done));
    return 0;
}

// abr-repost GROUP: the SOLL/IST re-posting of March 2024 of the group in client company
// 1, computed and booked as the automatic run does; answers the writes it made.
ZEPH_HELPER("abr-repost", abrRepost)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    const QString g = ctx.args.value(0);
    RBX_F::RbHead.Gruppe = g;
    RBX_F::ZbHead.Gruppe = g;
    AbrPost a;
    a.AdrTyp = g;
    a.InitVars();
    a.AbrVon = rt::PackedDate(124, 3, 1);
    a.AbrBis = rt::PackedDate(124, 3, 31);
    a.AbrJahr = 124;
    a.CalcAbrArt();
    if (a.CalcAbr() != 0) return 3;
    a.AutoIstFlag = -1;
    a.BookUmbuchung();
    const int writes = writesSeen;
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(writes));
    return 0;
}
