// Helper-process commands of the document editor tests.
#include "Globals.h"
#include "Paths.h"
#include "QVTEXT.h"
#include "QV_FIL.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QWidget>

// docuhold NAME: a copy whose document editor shows NAME of the documents folder, and so
// holds it, until its input ends.
ZEPH_HELPER("docuhold", docuhold)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    QWidget main;
    MainForm = &main;
    main.show();
    auto* w = new QVTEXT;
    w->show();
    int mode = 0;
    QString name = ctx.args.value(0);
    w->DocuOpen(mode, name);
    if (w->DocuFileNo <= 0) return 3;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply(w->DocuName);
    w->close();
    delete w;
    MainForm = nullptr;
    return 0;
}
