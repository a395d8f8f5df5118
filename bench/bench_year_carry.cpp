// Speed of the year carry-forward into a new year: the balance carry-forward of 40
// accounts into period 0, the person accounts of the five groups DBT, KRD, MTR, EGT and
// VSA (their clearing-account balances and group turnovers) and their open receipts.
// Argument: addresses per group (1,000 and 2,000), each with one open receipt (5,000 and
// 10,000 open receipts in all). Every run starts from the same files: what a run made is
// put back while the clock stands. The floor reads every file of the data directory once
// and writes the files the carry-forward made or changed, with the same bytes.
#include "BenchSupport.h"
#include "ADR_F.h"
#include "BWJW_U.h"
#include "FIBU_F.h"
#include "RBX_F.h"

#include "FloorReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDirIterator>

#include <map>

namespace {

constexpr int Mdt = 1;
constexpr int Year = 125;
constexpr int NewYear = 126;
constexpr int Accounts = 40;   // the last one is the balance account
const char* const Groups[] = {"DBT", "KRD", "MTR", "EGT", "VSA"};

using Files = std::map<QString, QByteArray>;

Files snapshot(const QString& dir)
{
    Files out;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) out[path] = f.readAll();
    }
    return out;
}

void writeWhole(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        std::fprintf(stderr, "not written: %s\n", qPrintable(path));
    if (fd >= 0) ::close(fd);
}

struct Books {
    QTemporaryDir tmp;
    std::vector<double> balances = std::vector<double>(FIBU_F::KplMax + 1, 0.0);
    std::vector<FIBU_F::KplRecord> list = std::vector<FIBU_F::KplRecord>(Accounts + 1);
    Files before;    // the data directory before a run
    Files made;      // what a run made or changed

    explicit Books(int perGroup)
    {
        bench::useDataDir(tmp, Mdt);
        // Questions are answered Yes and notes taken: no copy competes here.
        rt::setDialogHandler([](const rt::DialogRequest& r) {
            const int buttons = r.style & 7;
            const bool question = buttons == rt::YesNo || buttons == rt::YesNoCancel;
            return rt::DialogReply{question ? rt::Answer::Yes : rt::Answer::Ok, {}, {}};
        });
        QStringList names;
        for (int i = 1; i < Accounts; ++i) names << QStringLiteral("Konto %1").arg(i);
        names << QStringLiteral("Bilanzkonto");
        bench::freshYear(Mdt, Year, names);
        bench::freshYear(Mdt, NewYear, names);
        for (int i = 1; i <= Accounts; ++i) {
            list[std::size_t(i)].Index = qint16(i);
            list[std::size_t(i)].KtoBez = names[i - 1];
            if (i < Accounts) balances[std::size_t(i)] = (i % 2 ? 1.0 : -1.0) * (100.0 + i);
        }
        for (const char* group : Groups) addressesAndReceipts(group, perGroup);
        before = snapshot(tmp.path());
        run();
        made.clear();
        for (const auto& [path, bytes] : snapshot(tmp.path()))
            if (!before.count(path) || before.at(path) != bytes) made[path] = bytes;
        restore();
    }

    void addressesAndReceipts(const QString& group, int count)
    {
        ADR_F::AdrHead.Grp = group;
        int firstUnsorted = 0;
        for (int n = 1; n <= count; ++n) {
            const int nr = ADR_F::AdrNewRec(Mdt, firstUnsorted, 0);
            ADR_F::VrrFile("init", Year, nr);
            for (int m = 1; m <= 12; ++m) ADR_F::Vrr[m] = 10.0 + m;
            ADR_F::Vrr[13] = 78.0 + n % 100;
            ADR_F::VrrFile("put", Year, nr);
        }
        ADR_F::AdrFile("close");
        ADR_F::AdrReset();

        RBX_F::RbHeadRecord head;
        head.Gruppe = group;
        head.Jahr = Year;
        head.AnzDat = qint16(count);
        head.AnzSatz = qint16(count);
        QByteArray book = rt::encodeRecord(head);
        for (int n = 1; n <= count; ++n) {
            RBX_F::RbRecord r;
            r.BelNr = group + QString::number(n);
            r.Betreff = QStringLiteral("Rechnung");
            r.BelDatum = rt::PackedDate(Year, 1 + n % 12, 1 + n % 28);
            r.Netto = 100.0;
            r.USt = 19.0;
            r.Brutto = 119.0;
            r.Bezahlt = n % 3 == 0 ? 50.0 : 0.0;
            r.AdrIdx = qint16(n);
            book += rt::encodeRecord(r);
        }
        const QString path = QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year) + RBX_F::BookFileName("RB", group, Mdt, Year));
        writeWhole(path, book);
    }

    void run()
    {
        if (BWJW_U::VortragDelete(Mdt, NewYear) != 1) std::fprintf(stderr, "earlier carry-forward kept\n");
        BWJW_U::BilanzVortrag(Mdt, NewYear, balances, list, Accounts - 1, Accounts);
        for (const char* group : Groups) BWJW_U::PersKtoVortrag(QString::fromLatin1(group), NewYear, Mdt);
        BWJW_U::OpVortrag(Mdt, NewYear);
    }

    // Back to the files before the run: what it made goes, what it changed is written back.
    void restore()
    {
        for (const auto& [path, bytes] : snapshot(tmp.path())) {
            const auto old = before.find(path);
            if (old == before.end()) QFile::remove(path);
            else if (old->second != bytes) writeWhole(path, old->second);
        }
    }
};

Books& books(int perGroup)
{
    static std::map<int, std::unique_ptr<Books>> all;
    auto& b = all[perGroup];
    if (!b) b = std::make_unique<Books>(perGroup);
    return *b;
}

void count(benchmark::State& state, const Books& b)
{
    const int64_t receipts = state.range(0) * 5;
    state.SetItemsProcessed(state.iterations() * receipts);
    state.counters["files made"] = double(b.made.size());
}

void BM_YearCarry(benchmark::State& state)
{
    Books& b = books(int(state.range(0)));
    for (auto _ : state) {
        b.run();
        state.PauseTiming();
        b.restore();
        state.ResumeTiming();
    }
    count(state, b);
}

void BM_YearCarryFloor(benchmark::State& state)
{
    Books& b = books(int(state.range(0)));
    std::vector<char> buf;
    for (auto _ : state) {
        for (const auto& [path, bytes] : b.before) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            buf.resize(std::size_t(bytes.size()) + 1);
            if (fd < 0 || ::read(fd, buf.data(), buf.size()) != bytes.size()) state.SkipWithError("not read");
            if (fd >= 0) ::close(fd);
        }
        for (const auto& [path, bytes] : b.made) writeWhole(path, bytes);
        state.PauseTiming();
        b.restore();
        state.ResumeTiming();
    }
    count(state, b);
}

BENCHMARK(BM_YearCarry)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_YearCarryFloor)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
