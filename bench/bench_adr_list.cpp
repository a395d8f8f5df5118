// Speed of the address list: the marked addresses of a book printed into the document
// engine (lines built, "$" codes converted), beside a floor that reads the same address
// records and formats the same lines into a string. Two sizes, 1,000 and 10,000 marked
// addresses.
#include "ADRBOOK.h"
#include "ADR_F.h"
#include "ADR_U.h"
#include "ADR_U_lists.h"
#include "BenchSupport.h"
#include "FloorReporter.h"
#include "Globals.h"
#include "QVPRNDOCU.h"
#include "QV_PRN.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

constexpr int Mdt = 1;
// Size of the book on disk and also the larger benchmark argument. A run may mark fewer addresses
// but not more, since records beyond this number are never created.
constexpr int MaxAddresses = 10000;
const QString Group = QStringLiteral("DBT");

struct Book {
    QTemporaryDir tmp;
    std::unique_ptr<ADRBOOK> window;
    // The group has to be set before the address file is opened, and all records are stored and
    // the file layer reset before the window is created on that group.
    Book()
    {
        bench::useDataDir(tmp, Mdt);
        MDT_F::Mdt.AktJahr = 126;
        Heute = QStringLiteral("14.12.2026");
        ADR_F::AdrHead.Grp = Group;
        ADR_F::AdrFile("open");
        int fu = 0;
        for (int i = 1; i <= MaxAddresses; ++i) {
            // Each round obtains a record number, fills the shared Adr and stores it under that
            // number.
            const int n = ADR_F::AdrNewRec(Mdt, fu, 0);
            ADR_F::Adr.Anrede = QStringLiteral("Frau");
            ADR_F::Adr.Name = QStringLiteral("Nachname %1").arg(i);
            ADR_F::Adr.Vorname = QStringLiteral("Vorname");
            ADR_F::Adr.Zusatz = QStringLiteral("Büro");
            ADR_F::Adr.Ort = QStringLiteral("79098 Freiburg");
            ADR_F::Adr.Strasse = QStringLiteral("Marktplatz %1").arg(i % 100);
            ADR_F::AdrFile("put", n);
        }
        ADR_F::AdrReset();
        window = std::make_unique<ADRBOOK>(Group);
    }
    // Replaces the shared selection lists with the first count addresses in plain order. Slot 0
    // holds the count and the entries start at 1, hence the extra element: for 1,000 addresses
    // each list has 1,001 elements, with 1,000 in slot 0 and i in slot i. Assigning afresh drops
    // whatever a larger earlier run left behind.
    static void mark(int count)
    {
        ADR_U::AdrLstPos.assign(std::size_t(count) + 1, 0);
        ADR_U::AdrLstRec.assign(std::size_t(count) + 1, 0);
        for (int i = 1; i <= count; ++i) ADR_U::AdrLstPos[std::size_t(i)] = ADR_U::AdrLstRec[std::size_t(i)] = i;
        ADR_U::AdrLstPos[0] = ADR_U::AdrLstRec[0] = count;
        ADR_U::AdrLstMax = count;
    }
};

Book& book()
{
    // Created on first use, which is after main has set up the QApplication that the window needs.
    // Both benchmarks share the one book.
    static Book b;
    return b;
}

void BM_AddressList(benchmark::State& state)
{
    Book& b = book();
    const int count = int(state.range(0));
    Book::mark(count);
    int printed = 0;
    for (auto _ : state) {
        // Only the last round's count survives the loop and is checked afterwards, outside the
        // timing.
        printed = b.window->PrintList();
        QV_PRN::BufToDocu();
        QVPRNDOCU::instance().DocuCVQV(false);
    }
    if (printed != count) state.SkipWithError("not every address was printed");
    // Empties the shared document engine so that the printed pages do not stay behind for the next
    // benchmark.
    QVPRNDOCU::instance().DocuClear();
    state.counters["addresses/s"] = benchmark::Counter(double(state.iterations()) * count, benchmark::Counter::kIsRate);
}

// The same records read from the master file and the same lines formatted.
void BM_AddressListFloor(benchmark::State& state)
{
    // Called only for its effect: the master file must exist before it is opened below.
    book();
    const int count = int(state.range(0));
    QFile f(QV_STD::FileNative(ADR_F::AdrDataDir() + Group + QStringLiteral("STM.qvd")));
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no master file");
        return;
    }
    // The column layout is the same for every line, so it is worked out once, outside the timed
    // loop.
    const ADR_U::AdrListLayout l = ADR_U::AdrListColumns(29);
    constexpr int Len = int(rt::recordSize<ADR_F::AdrRecord>());
    QString out;
    for (auto _ : state) {
        out.clear();
        for (int i = 1; i <= count; ++i) {
            // Place 0 of the file is skipped, so record i starts at i times the record length.
            // These are the same record numbers that mark() selects for the printed list.
            f.seek(qint64(i) * Len);
            ADR_F::AdrRecord r;
            rt::decodeRecord(f.read(Len), r);
            out += ADR_U::AdrListLine(l, r) + QStringLiteral("\r\n");
        }
        // Uses the finished text's length so that the compiler cannot drop the formatting as
        // unused work.
        benchmark::DoNotOptimize(out.size());
    }
    state.counters["addresses/s"] = benchmark::Counter(double(state.iterations()) * count, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_AddressList)->Arg(1000)->Arg(MaxAddresses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddressListFloor)->Arg(1000)->Arg(MaxAddresses)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The platform has to be chosen before the QApplication exists. A setting from the environment
    // takes precedence.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    bench::FloorReporter reporter;
    ::benchmark::RunSpecifiedBenchmarks(&reporter);
    ::benchmark::Shutdown();
    return 0;
}
