// Helper-process commands of the shell tests.
#include "File.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QVZep.h"
#include "Settings.h"
#include "TestSupport.h"

#include <QStringList>

#include <cstdlib>
#include <memory>
#include <vector>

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

// shell-live PATH SLOT...: a running copy as the session table sees it, for each slot
// given: the slot's byte of the table at PATH stays locked until the input ends.
ZEPH_HELPER("shell-live", shellLive)
{
    if (ctx.args.size() < 2) return 2;
    std::vector<std::unique_ptr<rt::File>> held;
    for (const QString& slot : ctx.args.mid(1)) {
        auto f = std::make_unique<rt::File>();
        if (!f->open(ctx.args[0], rt::File::ReadWrite, true) || !f->lock(QVZep::SessionLiveByte(slot.toInt()), 1, true))
            return 1;
        held.push_back(std::move(f));
    }
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply("?");
    return 0;
}
