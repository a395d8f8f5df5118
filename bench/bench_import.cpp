// Speed of the import posting: a year of journal lines (90 in each month 1..12) imported
// line by line through JrnImportLine, month by month as the journal window opens them.
// Each line resolves its two accounts by number, looks through the open month for the
// same booking and posts through the journal writer. Reported as lines per second
// beside the floor, the least we accept.
#include "Dialogs.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "FIBU_U_import.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Mdt = 1;
constexpr int Year = 126;
constexpr int Months = 12;
constexpr int PerMonth = FIBU_F::JrnMax;
constexpr double FloorPerSecond = 100;

struct DataDir {
    QTemporaryDir tmp;
    DataDir()
    {
        rt::setProgramDir(tmp.path());
        QV_Sys::DataPath = rt::storedDir(tmp.path());
        MDT_F::MdtNr = Mdt;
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

const QStringList Accounts = {"1000", "1200", "1210", "1400", "1600", "4210", "8400"};

// An empty year with a chart of the seven accounts the lines use.
void freshYear()
{
    data();
    FIBU_F::KplFile("clear", 0, 0);
    const QString dir = QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    FIBU_F::KplHeader head;
    head.Tag = "JX";
    head.Format = FIBU_F::KplFormat;
    head.Anz = qint16(Accounts.size());
    head.Mdt = Mdt;
    head.Jahr = Year;
    QByteArray bytes = rt::encodeRecord(head);
    for (int i = 1; i <= Accounts.size(); ++i) {
        FIBU_F::KplRecord a;
        a.KtoBez = Accounts[i - 1] + " Konto " + QString::number(i);
        a.Index = qint16(i);
        bytes += rt::encodeRecord(a);
    }
    QFile f(QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year) + FIBU_F::KplFileName(Mdt, Year)));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::fprintf(stderr, "no chart written\n");
}

void BM_ImportYearOfJournalLines(benchmark::State& state)
{
    const QStringList titles = {"BuDatum", "BuText", "Betrag", "PerKtoNr", "AnKtoNr"};
    constexpr int lines = Months * PerMonth;
    for (auto _ : state) {
        state.PauseTiming();
        freshYear();
        QV_STD::ErrLog("open");
        state.ResumeTiming();
        int posted = 0;
        for (int month = 1; month <= Months; ++month) {
            FIBU_U::FbMonat = month;
            FIBU_U::FbJahr = Year;
            for (int i = 0; i < PerMonth; ++i) {
                const QStringList values = {QString("%1.%2.2026").arg(1 + i % 28).arg(month),
                                            QString("Zeile %1/%2").arg(month).arg(i), QString("%1,50").arg(10 + i),
                                            Accounts[i % Accounts.size()], Accounts[(i + 3) % Accounts.size()]};
                posted += FIBU_U::JrnImportLine(titles, values) == 1 ? 1 : 0;
            }
        }
        state.PauseTiming();
        QV_STD::ErrLog("close");
        state.ResumeTiming();
        if (posted != lines) state.SkipWithError("a line was refused");
    }
    state.counters["lines/s"] = benchmark::Counter(double(state.iterations()) * lines, benchmark::Counter::kIsRate);
    state.counters["floor/s"] = FloorPerSecond;
}
BENCHMARK(BM_ImportYearOfJournalLines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
