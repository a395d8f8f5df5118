// Speed of the journal writer: a full Fibu year (90 entries in each of the 14 periods)
// posted entry by entry through JrnPostRec, each call loading and saving the chart and
// opening the month and balance files as the sub-ledgers' postings do. Reported as
// entries (items) per second.
#include "Dialogs.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Mdt = 1;
constexpr int Year = 126;
constexpr int Accounts = 120;

struct DataDir {
    QTemporaryDir tmp;
    DataDir()
    {
        rt::setProgramDir(tmp.path());
        QV_Sys::DataPath = rt::storedDir(tmp.path());
        MDT_F::MdtNr = Mdt;
        // No copy competes here; a box would mean a fault in the benchmark.
        rt::setDialogHandler([](const rt::DialogRequest& r) {
            std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(r.text));
            return rt::DialogReply{rt::Answer::Cancel, {}, {}};
        });
    }
};

DataDir& data()
{
    static DataDir d;
    return d;
}

// An empty year with a chart of 120 accounts.
void freshYear()
{
    data();
    const QString dir = QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    FIBU_F::KplHeader head;
    head.Tag = "JX";
    head.Format = FIBU_F::KplFormat;
    head.Anz = Accounts;
    head.Mdt = Mdt;
    head.Jahr = Year;
    QByteArray bytes = rt::encodeRecord(head);
    for (int i = 1; i <= Accounts; ++i) {
        FIBU_F::KplRecord a;
        a.KtoBez = QString::number(1000 + i) + "-Konto " + QString::number(i);
        a.Index = qint16(i);
        bytes += rt::encodeRecord(a);
    }
    QFile f(QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year) + FIBU_F::KplFileName(Mdt, Year)));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::fprintf(stderr, "no chart written\n");
}

void BM_PostFullYear(benchmark::State& state)
{
    constexpr int perPeriod = FIBU_F::JrnMax;
    constexpr int entries = perPeriod * FIBU_F::SldPeriods;
    for (auto _ : state) {
        state.PauseTiming();
        freshYear();
        state.ResumeTiming();
        int posted = 0;
        for (int per = 0; per < FIBU_F::SldPeriods; ++per) {
            for (int i = 0; i < perPeriod; ++i) {
                FIBU_F::Jrn = FIBU_F::JrnRecord();
                FIBU_F::Jrn.Datum = rt::PackedDate(Year, per, 1 + i % 28);
                FIBU_F::Jrn.Text = QStringLiteral("Buchung");
                FIBU_F::Jrn.Betrag = (i % 2 ? -1 : 1) * (10.0 + i);
                FIBU_F::Jrn.Per = qint16(1 + i % Accounts);
                FIBU_F::Jrn.An = qint16(1 + (i + 7) % Accounts);
                posted += FIBU_U::JrnPostRec(Mdt);
            }
        }
        if (posted != entries) state.SkipWithError("an entry was refused");
    }
    state.SetItemsProcessed(state.iterations() * entries);
    state.counters["entries/s"] = benchmark::Counter(double(state.iterations()) * entries, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PostFullYear)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
