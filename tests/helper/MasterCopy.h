#pragma once
// The command loop of a second copy working on a master file (address book, product
// files): after READY it creates `count` records (with locks), then answers one
// command a line:
//   list          -> the numbers it created, blank-separated
//   new           -> the number of one more new record (0 when refused)
//   lock N        -> "lock" N (1 or 0; a refusal is answered Cancel)
//   unlock        -> "unlock"
//   head          -> the header's counts in the file, as head() gives them
// and hands any other line to more(), whose reply it sends ("?" when it has none).
#include "TestSupport.h"

#include <QStringList>

#include <functional>

namespace helper {

struct MasterCopy {
    std::function<int()> newRec;
    std::function<int(const QString& cmd, int n)> file;   // the master's command procedure
    std::function<QString()> head;
    std::function<QString(const QStringList& words)> more;
};

inline void runMasterCopy(rt::test::HelperContext& ctx, int count, const MasterCopy& m)
{
    ctx.ready();
    QStringList made;
    for (int i = 0; i < count; ++i) made << QString::number(m.newRec());
    QString line;
    while (ctx.readLine(line)) {
        const QStringList w = line.split(' ');
        QString reply = "?";
        if (w[0] == "list") reply = made.join(' ');
        else if (w[0] == "new") reply = QString::number(m.newRec());
        else if (w[0] == "lock" && w.size() == 2) reply = QString::number(m.file("lock", w[1].toInt()));
        else if (w[0] == "unlock") reply = QString::number(m.file("unlock", 0));
        else if (w[0] == "head") reply = m.head();
        else if (m.more) reply = m.more(w);
        ctx.reply(reply.isNull() ? QStringLiteral("?") : reply);
    }
}

} // namespace helper
