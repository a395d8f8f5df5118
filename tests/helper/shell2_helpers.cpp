// Helper-process commands of the tests of the shell's dialogs.
#include "Globals.h"
#include "MDT_F.h"
#include "QVZep.h"
#include "Settings.h"
#include "TestSupport.h"
#include "dlgMdtChg.h"

#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <cstdlib>

// shell-chooser: another copy of the program that chooses client companies in its
// client-company dialog. READY once its start-up has run; every message is answered
// with OK and its text kept. Lines:
//   state    -> "<slot> <client>"
//   choose N -> "<1 chosen|0 not> <client> <texts of the messages, | between>"
//   close    -> closes the main window and answers "closed"
ZEPH_HELPER("shell-chooser", shellChooser)
{
    QStringList texts;
    rt::setDialogHandler([&texts](const rt::DialogRequest& r) {
        texts << QString(r.text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    });
    if (!ctx.args.isEmpty()) rt::setSettingsFile(ctx.args[0]);
    auto* w = new QVZep;
    w->Load();
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        if (line == "state") {
            ctx.reply(QStringLiteral("%1 %2").arg(UsrSlot).arg(MDT_F::MdtNr));
        } else if (line.startsWith("choose ")) {
            const int n = line.mid(7).toInt();
            texts.clear();
            QTimer::singleShot(0, [n] {
                auto* d = qobject_cast<dlgMdtChg*>(QApplication::activeModalWidget());
                if (!d) return;
                d->ListSelect(n);
                d->cmdOK->click();
                if (d->isVisible()) d->cmdESC->click();   // refused: leave the dialog
            });
            w->FuncStart(QStringLiteral("MDTWAHL"));
            ctx.reply(QStringLiteral("%1 %2 %3").arg(RetKey == ChrCr ? 1 : 0).arg(MDT_F::MdtNr).arg(texts.join('|')));
        } else if (line == "close") {
            w->close();
            ctx.reply(QStringLiteral("closed"));
        } else {
            ctx.reply("?");
        }
    }
    std::_Exit(0);
}
