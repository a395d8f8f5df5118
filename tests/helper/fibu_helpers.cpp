// Helper-process commands of the Fibu tests.
#include "Dialogs.h"
#include "FBJOURNL_reorg.h"
#include "FIBU_F.h"
#include "FIBU_F_rebuild.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <memory>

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

namespace {

// Two posting copies that meet inside a posting, through files in the data folder: the
// copy whose first entry reaches the journal first ("inside-BASE") waits there, holding
// the year's mark, until the other copy has found that mark busy ("busy-OTHER").
struct Meeting {
    Meeting(int base, int other) : base_(QString::number(base)), other_(QString::number(other)) {}
    QString file(const QString& what, const QString& copy) const
    {
        return QDir(rt::dataDirOverride()).filePath("meet-" + what + "-" + copy);
    }
    static void touch(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
    }
    void markBusy()
    {
        if (busy_) return;
        busy_ = true;
        touch(file("busy", base_));
    }
    void journalWritten()
    {
        if (inside_) return;
        inside_ = true;
        if (QFile::exists(file("inside", other_))) return;   // the other copy was in first
        touch(file("inside", base_));
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(file("busy", other_)) && t.elapsed() < 10000) QThread::msleep(5);
        met = QFile::exists(file("busy", other_));
    }
    bool met = false;

private:
    QString base_, other_;
    bool busy_ = false;
    bool inside_ = false;
};

} // namespace

// post-many MDT YEAR MONTH COUNT RUN BASE [OTHER]: after READY waits for "go" (answered
// "started" at once), then posts COUNT entries into MONTH in runs of RUN postings (1:
// each entry alone), entry i with the amount BASE + i / 100 from the bank to revenue;
// the next line is answered with the number posted. With OTHER (the BASE of a second
// such copy) the copies meet inside a posting (Meeting), and the line "met" is
// answered 1 when this copy, inside its posting, saw the other one wait for it.
ZEPH_HELPER("post-many", postMany)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    QV_STD::FileOpenPatienceMs = 20000;   // the other copy's runs are waited for
    const QStringList& a = ctx.args;
    const int mdt = a.value(0).toInt();
    const int year = a.value(1).toInt();
    const int month = a.value(2).toInt();
    const int count = a.value(3).toInt();
    const int run = qMax(1, a.value(4).toInt());
    const int base = a.value(5).toInt();
    MDT_F::MdtNr = mdt;
    std::unique_ptr<Meeting> meeting;
    if (a.size() > 6) {
        meeting = std::make_unique<Meeting>(base, a.value(6).toInt());
        FIBU_F::OnMarkBusy = [&meeting] { meeting->markBusy(); };
        FIBU_U::OnJournalWritten = [&meeting] { meeting->journalWritten(); };
    }
    ctx.ready();
    QString line;
    if (!ctx.readLine(line)) return 3;
    ctx.reply("started");
    int posted = 0;
    for (int i = 0; i < count;) {
        std::unique_ptr<FIBU_U::PostRun> held;
        if (run > 1) held = std::make_unique<FIBU_U::PostRun>(mdt, year);
        for (int k = 0; k < run && i < count; ++k, ++i) {
            FIBU_F::Jrn = FIBU_F::JrnRecord();
            FIBU_F::Jrn.Datum = rt::PackedDate(year, month, 1 + i % 28);
            FIBU_F::Jrn.Text = QStringLiteral("Kopie ") + QString::number(base);
            FIBU_F::Jrn.Betrag = base + i / 100.0;
            FIBU_F::Jrn.Per = 1;   // bank
            FIBU_F::Jrn.An = 3;    // revenue
            posted += FIBU_U::JrnPostRec(mdt);
        }
        held.reset();
        QThread::usleep(300);   // lets the other copy in between the runs
    }
    FIBU_F::OnMarkBusy = nullptr;
    FIBU_U::OnJournalWritten = nullptr;
    while (ctx.readLine(line))
        ctx.reply(line == "met" ? QString::number(meeting && meeting->met ? 1 : 0) : QString::number(posted));
    return 0;
}

// post-one MDT YEAR MONTH AMOUNT: posts one entry ("Kopie AMOUNT", the 5th of MONTH, from
// the bank to revenue) without the Fibu lock, as the runs post, at once; READY comes
// once it is posted (a copy ended on the way never says it). Each line is then answered
// with the result and the texts of the boxes shown (the repair's), joined by "|".
ZEPH_HELPER("post-one", postOne)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const QStringList& a = ctx.args;
    const int mdt = a.value(0).toInt();
    const int year = a.value(1).toInt();
    MDT_F::MdtNr = mdt;
    QStringList boxes;
    rt::setDialogHandler([&](const rt::DialogRequest& r) {
        boxes << r.text;
        return rt::DialogReply{rt::Answer::Cancel, {}, {}};
    });
    FIBU_F::Jrn = FIBU_F::JrnRecord();
    FIBU_F::Jrn.Datum = rt::PackedDate(year, a.value(2).toInt(), 5);
    FIBU_F::Jrn.Text = QStringLiteral("Kopie ") + a.value(3);
    FIBU_F::Jrn.Betrag = a.value(3).toDouble();
    FIBU_F::Jrn.Per = 1;   // bank
    FIBU_F::Jrn.An = 3;    // revenue
    const int posted = FIBU_U::JrnPostRec(mdt);
    ctx.ready();
    QString line;
    while (ctx.readLine(line)) ctx.reply((QStringList(QString::number(posted)) << boxes).join('|'));
    return 0;
}

// reorg-and-stop MDT YEAR: takes the Fibu lock and reorganises the year, stopping after
// the balance file is written and before the chart is: READY comes from there, and the
// copy waits for a line (the test kills it meanwhile).
ZEPH_HELPER("reorg-and-stop", reorgAndStop)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const int mdt = ctx.args.value(0).toInt();
    const int year = ctx.args.value(1).toInt();
    MDT_F::MdtNr = mdt;
    if (FIBU_F::FibuLock(1, mdt, year) != 1) return 3;
    FIBU_F::OnBalancesRebuilt = [&ctx] {
        ctx.ready();
        QString line;
        ctx.readLine(line);
    };
    const bool done = FIBU_U::JrnReorgYear(mdt, year);
    FIBU_F::OnBalancesRebuilt = nullptr;
    QString line;
    while (ctx.readLine(line)) ctx.reply(done ? "1" : "0");
    return 0;
}

// jrn-redate MDT YEAR PER N DAY: under the Fibu lock, moves entry N of month journal PER
// to another day of its month (balances stay as they are), then ends.
ZEPH_HELPER("jrn-redate", jrnRedate)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const int mdt = ctx.args.value(0).toInt(), jahr = ctx.args.value(1).toInt(), per = ctx.args.value(2).toInt();
    const int n = ctx.args.value(3).toInt();
    if (FIBU_F::FibuLock(1, mdt, jahr) != 1) return 3;
    int rc = 4;
    if (FIBU_F::JrnFile("open", mdt, jahr, per, 0) == 1 && FIBU_F::JrnFile("get", mdt, jahr, per, n) == 1) {
        const rt::PackedDate d = FIBU_F::Jrn.Datum;
        FIBU_F::Jrn.Datum = rt::PackedDate(d.year(), d.month(), ctx.args.value(4).toInt());
        if (FIBU_F::JrnFile("put", mdt, jahr, per, n) == 1) rc = 0;
    }
    FIBU_F::JrnFile("close", mdt, jahr, per, 0);
    FIBU_F::FibuLock(0, mdt, jahr);
    ctx.ready();
    return rc;
}

// fibu-try MDT YEAR: tries the Fibu lock once (the box of a held lock is answered
// Cancel), gives it back, and ends with 0 when it got the lock, 1 when not.
ZEPH_HELPER("fibu-try", fibuTry)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const int mdt = ctx.args.value(0).toInt(), jahr = ctx.args.value(1).toInt();
    const bool got = FIBU_F::FibuLock(1, mdt, jahr) == 1;
    if (got) FIBU_F::FibuLock(0, mdt, jahr);
    ctx.ready();
    return got ? 0 : 1;
}
