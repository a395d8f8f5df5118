// Helper-process commands of the tests in which a list writes into a receipt it showed
// after another copy moved the book's records.
#include "Paths.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "TestSupport.h"

// rb-deldat GROUP MDT YEAR N: removes receipt N from the group's receipt book (the later
// receipts close up) once the first line comes after READY, and answers the result of
// the removal to that line and each later one.
ZEPH_HELPER("rb-deldat", rbDeldat)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const QStringList& a = ctx.args;
    const int mdt = a.value(1).toInt(), year = a.value(2).toInt(), n = a.value(3).toInt();
    ctx.ready();
    QString line;
    if (!ctx.readLine(line)) return 0;
    RBX_F::RbHead.Gruppe = a.value(0);
    const int removed = RBX_F::RbFile("deldat", mdt, year, n);
    RBX_F::RbFile("close", mdt, year, 0);
    do ctx.reply(QString::number(removed));
    while (ctx.readLine(line));
    return 0;
}
