// Helper-process commands of the Fibu tests.
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "MDT_F.h"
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

// post-and-stop MDT YEAR MONTH DAY AMOUNT PER AN: takes the Fibu lock and posts one entry,
// stopping after the entry is written and before its balances are: READY comes from
// there, and the copy waits for a line (the test kills it meanwhile).
ZEPH_HELPER("post-and-stop", postAndStop)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const QStringList& a = ctx.args;
    const int mdt = a.value(0).toInt();
    const int year = a.value(1).toInt();
    MDT_F::MdtNr = mdt;
    if (FIBU_F::FibuLock(1, mdt, year) != 1) return 3;
    FIBU_F::Jrn = FIBU_F::JrnRecord();
    FIBU_F::Jrn.Datum = rt::PackedDate(year, a.value(2).toInt(), a.value(3).toInt());
    FIBU_F::Jrn.Text = QStringLiteral("Unterbrochen");
    FIBU_F::Jrn.Betrag = a.value(4).toDouble();
    FIBU_F::Jrn.Per = qint16(a.value(5).toInt());
    FIBU_F::Jrn.An = qint16(a.value(6).toInt());
    FIBU_U::OnJournalWritten = [&ctx] {
        ctx.ready();
        QString line;
        ctx.readLine(line);
    };
    const int posted = FIBU_U::JrnPostRec(mdt);
    FIBU_U::OnJournalWritten = nullptr;
    QString line;
    while (ctx.readLine(line)) ctx.reply(QString::number(posted));
    return 0;
}
