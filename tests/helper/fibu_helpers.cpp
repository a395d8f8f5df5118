// Helper-process commands of the Fibu tests.
#include "FIBU_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include "../fibu/StandardData.h"

// fibu-lock MDT YEAR: holds the Fibu lock of a client company and year; the line
// "release" gives it back, the end of input ends the copy.
ZEPH_HELPER("fibu-lock", fibuLock)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    if (FIBU_F::FibuLock(1, ctx.args.value(0).toInt(), ctx.args.value(1).toInt()) != 1) return 3;
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) {
        if (line == "release") {
            FIBU_F::FibuLock(0, 0, 0);
            ctx.reply("released");
        } else {
            ctx.reply("ok");
        }
    }
    return 0;
}

// write-standard-data RESOURCES: rebuilds the shipped standard chart and identifier
// lists in RESOURCES from their tables in RESOURCES/src.
ZEPH_HELPER("write-standard-data", writeStandardData)
{
    const QString dir = ctx.args.value(0);
    for (const fibutest::StdFile& f : fibutest::standardFiles(dir)) {
        QFile out(dir + "/" + f.name);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(f.bytes) != f.bytes.size())
            return 3;
    }
    ctx.ready();
    return 0;
}
