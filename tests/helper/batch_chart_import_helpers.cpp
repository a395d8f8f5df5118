// Helper-process commands of the chart editor beside a posting copy, and the Fibu import
// run beside an open journal window.
#include "JournalCopy.h"

#include "FIBU_F.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

// post-locked MDT YEAR: takes the Fibu lock of the client company and year (READY then)
// and posts one entry a line "DAY.MONTH AMOUNT PER AN" (keys), answering JrnPostRec's
// result; the end of input lets the lock go.
ZEPH_HELPER("post-locked", postLocked)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const int mdt = ctx.args.value(0).toInt();
    const int year = ctx.args.value(1).toInt();
    MDT_F::MdtNr = mdt;
    if (FIBU_F::FibuLock(1, mdt, year) != 1) return 3;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        const QStringList f = line.split(QChar(' '));
        const QStringList dm = f.value(0).split(QChar('.'));
        FIBU_F::Jrn = FIBU_F::JrnRecord();
        FIBU_F::Jrn.Datum = rt::PackedDate(year, dm.value(1).toInt(), dm.value(0).toInt());
        FIBU_F::Jrn.Text = QStringLiteral("Andere Kopie");
        FIBU_F::Jrn.Betrag = f.value(1).toDouble();
        FIBU_F::Jrn.Per = qint16(f.value(2).toInt());
        FIBU_F::Jrn.An = qint16(f.value(3).toInt());
        ctx.reply(QString::number(FIBU_U::JrnPostRec(mdt)));
    }
    FIBU_F::FibuLock(0, mdt, year);
    return 0;
}

// journal-hold: opens the journal window of client company 1 on its booking month and
// types one entry there, so the window holds the year's Fibu lock (the posting mark it
// holds only for each write); READY comes from there. The line "close" closes the window
// as the user does (the lock let go) and is answered with the month's entry count.
ZEPH_HELPER("journal-hold", journalHold)
{
    bool failed = false;
    FBJOURNL* w = helpertest::openJournal(QStringLiteral("14.12.2026"), QStringLiteral("\x01"), failed);
    if (!w) return 3;
    w->CmdExec(2, 1);
    const QStringList typed{"02.03.26", "Tankstelle", "119,00", "4530", "1200"};
    for (int i = 0; i < 5; ++i) w->txtData[i + 1]->setText(typed[i]);
    FIBU_F::JrnHead.Chg = 1;
    w->cmdKeys[1]->click();   // "Ok": the next new entry opens at once
    w->cmdKeys[0]->click();   // and is cancelled
    if (failed || w->State() != FBJOURNL::JState::List) return 4;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        if (line != "close") continue;
        w->cmdKeys[0]->click();   // "Schließen"
        FIBU_F::JrnFile("ot", 1, 126, 3, 0);
        FIBU_F::JrnFile("get", 1, 126, 3, 0);
        const int n = FIBU_F::JrnHead.Anz;
        FIBU_F::JrnFile("ct", 1, 126, 3, 0);
        ctx.reply(failed ? QStringLiteral("failed") : QString::number(n));
    }
    return 0;
}

// post-mark-hold MDT YEAR PER: holds the posting mark of a client company's year naming
// period PER, as a posting copy does between its first and its last write, without the
// Fibu lock; READY then, the end of input lets it go.
ZEPH_HELPER("post-mark-hold", postMarkHold)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const FIBU_F::PostMark mark(ctx.args.value(0).toInt(), ctx.args.value(1).toInt(), ctx.args.value(2).toInt());
    if (!mark.ok()) return 3;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply("held");
    return 0;
}
