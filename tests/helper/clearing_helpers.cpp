// Helper-process commands of the payment-order collector and clearing-run tests.
#include "CLEARING_run.h"
#include "Dialogs.h"
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TestSupport.h"
#include "ZVX_U.h"

#include <QStringList>

// zvxlock: a copy holding the whole-file lock of the collector in the data directory
// (as the clearing window does while it is open) until its input ends.
ZEPH_HELPER("zvxlock", zvxlock)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    if (ZVX_U::ZvxLock(-1) != 1) return 3;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply("?");
    ZVX_U::ZvxUnlock(-1);
    return 0;
}

// clearrun NR: client company NR with its own collector (two transfers of "Kopie NR")
// clearing into the folder "ZIEL" of the data directory; every question is answered
// Yes. Lines:
//   run -> MakeDisk; its slip print answers "printing" and waits for the next line:
//          "go" prints, anything else aborts; then the run's answer "done 0|1".
ZEPH_HELPER("clearrun", clearrun)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const int nr = ctx.args.value(0).toInt();
    MDT_F::MdtNr = nr;
    QV_STD::BitSet(MDT_F::Mdt.ParmBits, 9);
    Heute = "15.03.2026";
    QV_STD::FileOpenPatienceMs = 0;
    rt::setDialogHandler([](const rt::DialogRequest&) {
        rt::DialogReply r;
        r.answer = rt::Answer::Yes;
        return r;
    });
    for (int i = 1; i <= 2; ++i) {
        ZVX_U::ZvxInit(ZVX_U::Zvx);
        ZVX_U::Zvx.AbsName = QString("Kopie %1").arg(nr);
        ZVX_U::Zvx.AbsBlz = "50010060";
        ZVX_U::Zvx.AbsKtoNr = QString::number(nr);
        ZVX_U::Zvx.EmpName = QString("Empfänger %1").arg(i);
        ZVX_U::Zvx.EmpBlz = "10010010";
        ZVX_U::Zvx.EmpKtoNr = QString::number(100 * nr + i);
        ZVX_U::Zvx.Betrag = 10.0 * i;
        ZVX_U::Zvx.Zweck = "Kopie";
        if (!ZVX_U::ZvxAdd()) return 3;
    }
    QV_STD::DirEnsure(QV_Sys::DataPath + "ZIEL");
    CLEARING::V.ZielPfad = QV_Sys::DataPath + "ZIEL\\";
    CLEARING::V.DiskFlag = 0;
    CLEARING::V.BelegAnz = 1;
    CLEARING::DruckeBeleg = [&ctx](int) {
        ctx.reply("printing");
        QString go;
        return ctx.readLine(go) && go == "go" ? 1 : 0;
    };
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        if (line == "run") {
            CLEARING::MakeAufDat();
            ctx.reply(QString("done %1").arg(CLEARING::MakeDisk() ? 1 : 0));
        } else {
            ctx.reply("?");
        }
    }
    return 0;
}
