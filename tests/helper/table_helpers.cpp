// The table editor in a second copy of the program: it opens the table named by its
// argument and keeps it open until its input closes. "rows" answers the grid's rows.
#include "TestSupport.h"

#include "Grid.h"
#include "Paths.h"
#include "QVTBLED.h"

#include <cstdio>

ZEPH_HELPER("table-editor", tableEditor)
{
    if (ctx.args.isEmpty()) return 2;
    const QString path = ctx.args[0];
    rt::setDialogHandler([path](const rt::DialogRequest& r) {
        if (r.kind == rt::DialogRequest::FileOpen) return rt::DialogReply{rt::Answer::Ok, path, {}};
        std::fprintf(stderr, "helper dialog: %s %s\n", qPrintable(r.title), qPrintable(r.text));
        return rt::DialogReply{rt::Answer::Cancel, {}, {}};
    });
    auto* ed = new QVTBLED;
    ed->show();
    ed->Dispatch(QVTBLED::GDatei, 1);
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        if (line == "rows") ctx.reply(QString::number(ed->flxgLst->rows()));
        else ctx.reply("?");
    }
    ed->close();
    return 0;
}
