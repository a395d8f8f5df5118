// Helper-process commands of the tests in which another copy changes a receipt where it
// stands while this copy keeps the book open.
#include "Paths.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "TestSupport.h"

// rb-edit GROUP MDT YEAR N NUMBER PERSON NET VAT: once the first line comes after READY,
// gives receipt N of the group's receipt book that number, person and amounts where it
// stands, under its record lock, as the receipt window saves an edited receipt (the
// book keeps its length and its count); answers 1 when written, 0 when not, to that
// line and each later one.
ZEPH_HELPER("rb-edit", rbEdit)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const QStringList& a = ctx.args;
    const int mdt = a.value(1).toInt(), year = a.value(2).toInt(), n = a.value(3).toInt();
    ctx.ready();
    QString line;
    if (!ctx.readLine(line)) return 0;
    using namespace RBX_F;
    RbHead.Gruppe = a.value(0);
    int written = 0;
    if (RbFile("lock", mdt, year, n) == 1) {
        if (RbFile("get", mdt, year, n) == 1) {
            Rb.BelNr = a.value(4);
            Rb.AdrIdx = qint16(a.value(5).toInt());
            Rb.Netto = a.value(6).toDouble();
            Rb.USt = a.value(7).toDouble();
            written = RbFile("put", mdt, year, n);
        }
        RbFile("unlock", mdt, year, n);
    }
    RbFile("close", mdt, year, 0);
    do ctx.reply(QString::number(written));
    while (ctx.readLine(line));
    return 0;
}
