// Helper-process commands of the journal window tests.
#include "FBJOURNL.h"
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "JournalCopy.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <cstdio>

// journal-open: opens the journal window of client company 1 on its booking month as
// a user would; "state" answers the state word and the texts of the boxes shown, joined
// by "|".
ZEPH_HELPER("journal-open", journalOpen)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    Heute = QStringLiteral("14.12.2026");
    MDT_F::MdtNr = 1;
    QStringList boxes;
    rt::setDialogHandler([&](const rt::DialogRequest& r) {
        boxes << r.text;
        return rt::DialogReply{rt::Answer::Cancel, {}, {}};
    });
    auto* w = new FBJOURNL;
    w->show();
    w->MonthChoose("monatexit");
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply((QStringList(w->Tag) << boxes).join('|'));
    w->close();
    return 0;
}

// journal-edit-and-stop: opens the journal window of client company 1 on its booking
// month and works in it as a user would, without saving the month: two entries typed
// at the end, the first entry deleted, and one more entry begun and left empty. READY
// comes from there; the copy then waits (the test kills it).
ZEPH_HELPER("journal-edit-and-stop", journalEditAndStop)
{
    // The deletion asks; every other box is a failure of the copy.
    bool failed = false;
    FBJOURNL* w = helpertest::openJournal(QStringLiteral("14.12.2026"), QStringLiteral("wirklich gelöscht"), failed);
    if (!w) return 3;
    const QStringList typed[] = {{"02.03.26", "Tankstelle", "119,00", "4530", "1200"},
                                 {"03.03.26", "Porto", "5,50", "4910", "1000"}};
    w->CmdExec(2, 1);
    for (const QStringList& t : typed) {
        for (int i = 0; i < 5; ++i) w->txtData[i + 1]->setText(t[i]);
        FIBU_F::JrnHead.Chg = 1;
        w->cmdKeys[1]->click();   // "Ok": the next new entry opens at once
    }
    w->cmdKeys[0]->click();       // the third is cancelled
    w->vscListe->setValue(1);
    w->CmdExec(2, 2);             // the first entry deleted
    w->CmdExec(2, 1);             // one more begun and left as it is
    if (failed || w->State() != FBJOURNL::JState::Entry) return 4;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(FIBU_F::JrnHead.Anz));
    return 0;
}
