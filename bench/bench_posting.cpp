// Speed of the journal writer: a full Fibu year (90 entries in each of the 14 periods)
// posted entry by entry through JrnPostRec, each call loading and saving the chart and
// opening the month and balance files as the sub-ledgers' postings do. Reported as
// entries (items) per second, beside its floor: a minimal writer of the same bytes into
// the same files with the same open and close per entry (append the entry, rewrite the
// month header, add to two balances, read and write the whole chart).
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
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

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

void BM_PostFullYearFloor(benchmark::State& state)
{
    constexpr int perPeriod = FIBU_F::JrnMax;
    constexpr int entries = perPeriod * FIBU_F::SldPeriods;
    const QString dir = QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year));
    const QByteArray chart = QFile::encodeName(dir + "/" + FIBU_F::KplFileName(Mdt, Year));
    const QByteArray balances = QFile::encodeName(dir + "/" + FIBU_F::SldFileName(Mdt, Year));
    QByteArray months[FIBU_F::SldPeriods];
    for (int per = 0; per < FIBU_F::SldPeriods; ++per)
        months[per] = QFile::encodeName(dir + "/" + FIBU_F::JrnFileName(Mdt, Year, per));
    char entry[64] = {}, header[64] = {}, chartBytes[48 * (Accounts + 1)];
    for (auto _ : state) {
        state.PauseTiming();
        freshYear();
        state.ResumeTiming();
        for (int per = 0; per < FIBU_F::SldPeriods; ++per) {
            for (int i = 0; i < perPeriod; ++i) {
                int fd = ::open(months[per].constData(), O_RDWR | O_CREAT, 0644);
                qint16 count = 0;
                if (::pread(fd, header, 64, 0) == 64) std::memcpy(&count, header + 2, 2);
                std::memcpy(entry + 8, &i, sizeof i);
                if (::pwrite(fd, entry, 64, 64 * (count + 1)) != 64) state.SkipWithError("write");
                ++count;
                std::memcpy(header + 2, &count, 2);
                if (::pwrite(fd, header, 64, 0) != 64) state.SkipWithError("write");
                ::close(fd);
                fd = ::open(balances.constData(), O_RDWR | O_CREAT, 0644);
                for (int key : {1 + i % Accounts, 1 + (i + 7) % Accounts}) {
                    double v = 0;
                    const off_t at = off_t(FIBU_F::SldRecNo(key, per) - 1) * 8;
                    if (::pread(fd, &v, 8, at) != 8) v = 0;
                    v += 10.0;
                    if (::pwrite(fd, &v, 8, at) != 8) state.SkipWithError("write");
                }
                ::close(fd);
                fd = ::open(chart.constData(), O_RDWR);
                const ssize_t n = ::pread(fd, chartBytes, sizeof chartBytes, 0);
                if (n <= 0 || ::pwrite(fd, chartBytes, size_t(n), 0) != n) state.SkipWithError("chart");
                ::close(fd);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * entries);
    state.counters["entries/s"] = benchmark::Counter(double(state.iterations()) * entries, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PostFullYearFloor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
