// Helper-process commands beside a copy whose user is typing: the receipt window's
// payment dialog held open, and a booking's movement of a person account.
#include "ADRRB.h"
#include "ADR_F.h"
#include "ADR_U.h"
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_Sys.h"
#include "TestSupport.h"
#include "dlgAdrZe.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Client company 1 in March 2024, in the test's data directory.
void clientOne()
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    MDT_F::MdtFile("get", 1);
    Heute = QStringLiteral("20.03.2024");
}

} // namespace

// rb-pay-dialog-hold GROUP: opens the receipt window of the group on its last receipt and
// gives its payment command; once the payment dialog shows, READY comes from there and the
// dialog stays open, as while a user types, until a line comes: then it is cancelled, and
// that line and every one after is answered "closed".
ZEPH_HELPER("rb-pay-dialog-hold", rbPayDialogHold)
{
    clientOne();
    ADRRB w;
    w.AdrTyp = ctx.args.value(0);
    w.Load();
    w.show();
    QApplication::processEvents();
    bool shown = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QPointer<dlgAdrZe> d = qobject_cast<dlgAdrZe*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        watch.stop();
        shown = true;
        ctx.ready();
        QString line;
        ctx.readLine(line);
        if (d) d->cmdKeys[0]->click();   // "Abbruch"
        if (d && d->isVisible()) d->close();
    });
    watch.start();
    w.cmdKeys[3]->click();   // "&Zahlung"
    if (!shown) return 3;
    // The line that ended the dialog, and every one after.
    ctx.reply(QStringLiteral("closed"));
    QString line;
    while (ctx.readLine(line)) ctx.reply(QStringLiteral("closed"));
    w.close();
    return 0;
}

// adr-move GRP N DOC VRR TURNOVER: a copy that books one movement of address N of the
// group in client company 1, dated 10.12.2026, as a booking moves the person account
// (ADR_U::AdrSaldoPut), once the line "go" comes; that line is answered with the read
// answer (0 written, 1 no such address, 2 damaged, 3 held), every other line with "?".
ZEPH_HELPER("adr-move", adrMove)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    QV_FIL::RecLockPatienceMs = 0;
    const QStringList& a = ctx.args;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        if (line != "go") {
            ctx.reply(QStringLiteral("?"));
            continue;
        }
        ADR_F::AdrHead.Grp = a.value(0);
        const QV_STD::Read r = ADR_U::AdrSaldoPut(a.value(1).toInt(), rt::PackedDate(126, 12, 10), a.value(2),
                                                  a.value(3).toDouble(), a.value(4).toDouble());
        ctx.reply(QString::number(int(r)));
    }
    ADR_F::AdrReset();
    return 0;
}
