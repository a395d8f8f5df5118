// Speed of the bank-turnover import: a turnover table is loaded and every turnover
// matched against the open items of a list -- the receivables with 500 turnovers
// against 20,000 and 5,000 items, the payables with 1,000 turnovers against 5,000 and
// 2,500 liabilities. The items are indexed once per run; each match scores the items its
// turnover reaches and marks the one chosen. Reported as turnovers per second, beside
// the floor: the items' amount texts indexed once, the same file read with one open and
// one pread, and each line's amount text looked up in that index.
#include "FloorReporter.h"
#include "OfpImport.h"
#include "QV_FIL.h"
#include "QV_STD.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string_view>
#include <unordered_map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QTemporaryDir& tmp()
{
    static QTemporaryDir d;
    return d;
}

// The open items: names and receipt numbers all different, amounts 1,00 .. 999,99.
std::vector<OfpImport::Item> items(int n, bool payables)
{
    std::vector<OfpImport::Item> v;
    v.reserve(size_t(n));
    for (int i = 1; i <= n; ++i) {
        const double amount = 1 + (i * 37) % 99900 / 100.0;
        v.push_back({QStringLiteral("RE-%1").arg(i), QStringLiteral("%1.%2.10").arg(1 + i % 28, 2, 10, QChar('0')).arg(1 + i % 12, 2, 10, QChar('0')),
                     QStringLiteral("Firma%1 GmbH * Rechnung %1").arg(i), QStringLiteral("K%1").arg(i),
                     QV_STD::NumFormat(payables ? amount : amount), QString()});
    }
    return v;
}

// A table of t turnovers, each paying one of the n items (spread over the list).
QString table(int t, int n, bool payables)
{
    const QString path = tmp().path() + QStringLiteral("/bub_%1_%2_%3.csv").arg(t).arg(n).arg(payables ? 1 : 0);
    if (QFile::exists(path)) return path;
    const std::vector<OfpImport::Item> list = items(n, payables);
    std::ofstream out(QFile::encodeName(path).constData(), std::ios::binary);
    out << "Buchungstag;Betrag;Empf\xE4nger;Verwendungszweck\r\n";
    for (int k = 0; k < t; ++k) {
        const OfpImport::Item& it = list[size_t((k * 7919) % n)];
        const QString amount = payables ? "-" + it.Betrag : it.Betrag;
        out << "15.12.10;" << amount.toStdString() << ";" << it.NameBetreff.section('*', 0, 0).trimmed().toStdString()
            << ";" << it.BelNr.toStdString() << " vom " << it.Vom.toStdString() << "\r\n";
    }
    return path;
}

void run(benchmark::State& state, bool payables)
{
    const int t = int(state.range(0));
    const int n = int(state.range(1));
    const QString path = table(t, n, payables);
    const std::vector<OfpImport::Item> list = items(n, payables);
    int matched = 0;
    for (auto _ : state) {
        OfpImport::Table tab;
        OfpImport::TableLoad(path, tab);
        OfpImport::Matcher m(payables ? OfpImport::Side::Payables : OfpImport::Side::Receivables);
        m.setItems(list);
        OfpImport::Setup s;
        s.bankCode = QStringLiteral("BANK");
        matched = 0;
        for (const QStringList& row : tab.rows) {
            const OfpImport::Result r = OfpImport::Match(s, m, tab.titles, row);
            if (r.item < 0) continue;
            m.markZ(r.item);
            ++matched;
        }
    }
    state.counters["turnovers/s"] = benchmark::Counter(double(state.iterations()) * t, benchmark::Counter::kIsRate);
    if (matched != t) state.SkipWithError("not every turnover was matched");
}

// The floor: the items' amount texts indexed once per run, the file read with one open
// and one pread, and each line's amount text looked up in the index.
void floor(benchmark::State& state, bool payables)
{
    const int t = int(state.range(0));
    const int n = int(state.range(1));
    const QString path = table(t, n, payables);
    const std::vector<OfpImport::Item> list = items(n, payables);
    std::vector<char> buf;
    long equal = 0;
    for (auto _ : state) {
        std::unordered_map<std::string, int> amounts;
        amounts.reserve(list.size());
        for (const OfpImport::Item& it : list) ++amounts[it.Betrag.toStdString()];
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) state.SkipWithError("not opened");
        buf.resize(std::size_t(st.st_size));
        if (::pread(fd, buf.data(), buf.size(), 0) != ssize_t(buf.size())) state.SkipWithError("not read");
        ::close(fd);
        const std::string_view all(buf.data(), buf.size());
        equal = 0;
        std::size_t at = all.find('\n') + 1;   // the titles
        while (at < all.size()) {
            std::size_t end = all.find('\n', at);
            if (end == std::string_view::npos) end = all.size();
            const std::string_view line = all.substr(at, end - at);
            at = end + 1;
            const std::size_t a = line.find(';') + 1;
            std::string_view amount = line.substr(a, line.find(';', a) - a);
            if (payables && !amount.empty() && amount[0] == '-') amount.remove_prefix(1);
            const auto hit = amounts.find(std::string(amount));
            if (hit != amounts.end()) equal += hit->second;
        }
        benchmark::DoNotOptimize(equal);
    }
    state.counters["turnovers/s"] = benchmark::Counter(double(state.iterations()) * t, benchmark::Counter::kIsRate);
}

void BM_FrdImport(benchmark::State& s) { run(s, false); }
void BM_FrdImportFloor(benchmark::State& s) { floor(s, false); }
void BM_VblImport(benchmark::State& s) { run(s, true); }
void BM_VblImportFloor(benchmark::State& s) { floor(s, true); }

BENCHMARK(BM_FrdImport)->Args({500, 5000})->Args({500, 20000})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FrdImportFloor)->Args({500, 5000})->Args({500, 20000})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VblImport)->Args({1000, 2500})->Args({1000, 5000})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VblImportFloor)->Args({1000, 2500})->Args({1000, 5000})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
