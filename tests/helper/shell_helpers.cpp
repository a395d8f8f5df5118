// Helper-process commands of the shell tests.
#include "Globals.h"
#include "MDT_F.h"
#include "QVZep.h"
#include "Settings.h"
#include "TestSupport.h"

#include <QStringList>

#include <cstdlib>

// shell-copy: another copy of the program. It starts its main window (READY once the
// start-up has run), answering every dialog with OK and keeping their titles. Lines:
//   state -> "<started> <refused> <slot> <client> <titles of the dialogs, | between>"
//   close -> closes the main window (log-out) and answers "closed <slot>"
// At the end of its input it ends without logging out, like a copy that crashed.
ZEPH_HELPER("shell-copy", shellCopy)
{
    QStringList titles;
    rt::setDialogHandler([&titles](const rt::DialogRequest& r) {
        titles << r.title;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    });
    if (!ctx.args.isEmpty()) rt::setSettingsFile(ctx.args[0]);
    auto* w = new QVZep;
    const bool started = w->Load();
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        if (line == "state") {
            ctx.reply(QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(started ? 1 : 0)
                          .arg(w->RefusedAtStart() ? 1 : 0)
                          .arg(UsrSlot)
                          .arg(MDT_F::MdtNr)
                          .arg(titles.join('|')));
        } else if (line == "close") {
            w->close();
            ctx.reply("closed " + QString::number(UsrSlot));
        } else {
            ctx.reply("?");
        }
    }
    std::_Exit(0);
}
