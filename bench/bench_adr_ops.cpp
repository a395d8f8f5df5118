// Speed of two record operations of the address book on a full book (32,767 addresses,
// the index's limit): the "Info/Tel" search that finds nothing, so it reads every
// address once (on 10,000 and on all positions), beside one sequential read of the
// value records; and the batch delete
// of 1,000 marked addresses, beside one read and one write of the index.
#include "ADR_F.h"
#include "AdrOps.h"
#include "BenchBooks.h"
#include "Codec.h"
#include "Dialogs.h"
#include "IDX_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"

#include "FloorReporter.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int BookSize = IDX_F::IdxMaxPos;
constexpr int Year = 126;

struct Book {
    QTemporaryDir tmp;
    QString dir, index;
    // Copy of the freshly created index, from which restore() rewrites the file after a delete
    // run.
    QByteArray indexBytes;
    Book()
    {
        rt::setProgramDir(tmp.path());
        QV_Sys::DataPath = rt::storedDir(tmp.path());
        MDT_F::MdtNr = 0;
        MDT_F::Mdt = MDT_F::MdtRecord();
        rt::setDialogHandler([](const rt::DialogRequest& r) {
            std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(r.text));
            return rt::DialogReply{rt::Answer::Cancel, {}, {}};
        });
        // Codes are padded to five digits, so 7 becomes "00007" and text order equals number
        // order. No name, telephone or info text contains the phrase the search benchmark looks
        // for, which is what forces it through the whole range.
        bench::writeAddressBook("DBT", BookSize, [](int n, ADR_F::AdrRecord& a, ADR_F::AdrValRecord& v) {
            a.Code = QString::number(n).rightJustified(5, QChar('0'));
            a.Name = QStringLiteral("Name %1").arg(n);
            v.Telefon = QStringLiteral("0711 %1").arg(n);
            v.Info = QStringLiteral("Kunde seit %1").arg(1990 + n % 30);
        });
        dir = rt::nativePath(ADR_F::AdrDataDir());
        ADR_F::AdrFile("open");
        ADR_F::AdrFile("get", 0);
        IDX_F::IdxFile("create", QStringLiteral("DBTSTM"), BookSize);
        index = rt::nativePath(IDX_F::IdxPath("DBTSTM") + "DBTSTM.dix");
        indexBytes = read(index);
    }
    // A file that cannot be opened gives an empty array, just as an empty file would.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Puts the book back as it was made: every address live, the index untouched.
    void restore()
    {
        // The index is closed before its file is replaced underneath it, and opened again only
        // once the old bytes are back.
        IDX_F::IdxFile("close", QString());
        bench::writeFile(index, indexBytes);
        // The count is passed as a difference: with anzd at 31,767 after a delete run this is
        // 1,000, and on an untouched book it is 0. The head is then read again.
        ADR_F::AdrHeadParm("anzd", BookSize - ADR_F::AdrHead.anzd);
        ADR_F::AdrFile("get", 0);
        IDX_F::IdxFile("create", QStringLiteral("DBTSTM"), BookSize);
    }
};

Book& book()
{
    static Book b;
    return b;
}

void BM_InfoTelNotFound(benchmark::State& state)
{
    // Fetched before the loop so that building the book is not timed.
    Book& b = book();
    for (auto _ : state) {
        const int p = AdrOps::InfoTelFind(QStringLiteral("gibt es nicht"), 0, int(state.range(0)), 0);
        if (p != 0) state.SkipWithError("found what is not there");
    }
    (void)b;
}

void BM_InfoTelNotFoundFloor(benchmark::State& state)
{
    Book& b = book();
    for (auto _ : state) {
        QFile f(b.dir + "/DBTVAL.qvd");
        if (!f.open(QIODevice::ReadOnly)) state.SkipWithError("no value file");
        char rec[1024];
        qint64 sum = 0;
        f.read(rec, sizeof rec);   // the header place
        // Stops at the requested count or at the first short read. One byte of each record goes
        // into the sum, which gives the reads a visible result.
        for (int n = 0; n < state.range(0) && f.read(rec, sizeof rec) == sizeof rec; ++n) sum += rec[0];
        benchmark::DoNotOptimize(sum);
    }
}

void BM_BatchDelete1000(benchmark::State& state)
{
    Book& b = book();
    // Slot 0 holds the count and positions start at 1, so both lists need one element more than
    // the book has addresses.
    std::vector<int> pos(BookSize + 1), rec(BookSize + 1);
    pos[0] = rec[0] = BookSize;
    for (int i = 1; i <= BookSize; ++i) {
        // A positive entry is marked, a negative one is not. Every 32nd position is marked, from
        // 32 up to 32,000. The second condition is needed because the book holds 1,023 multiples
        // of 32: 32,032 / 32 is 1,001 and stays unmarked.
        pos[i] = i % 32 == 0 && i / 32 <= 1000 ? i : -i;
        rec[i] = i;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Each round deletes the marked addresses, so the next one needs the full book back. The
        // rebuild stays outside the timing.
        b.restore();
        state.ResumeTiming();
        int first = 0;
        // The lock on the head is held across the whole batch, and taking and releasing it counts
        // towards the measured time.
        ADR_F::AdrFile("lock", 0);
        const int deleted = AdrOps::RemoveMarked(pos, rec, Year, Year, first);
        ADR_F::AdrFile("unlock");
        if (deleted != 1000) state.SkipWithError("not every marked address was deleted");
    }
}

void BM_BatchDelete1000Floor(benchmark::State& state)
{
    Book& b = book();
    for (auto _ : state) {
        QFile f(b.index);
        if (!f.open(QIODevice::ReadWrite)) state.SkipWithError("no index");
        QByteArray all = f.readAll();
        // Reading leaves the position at the end of the file. Without going back, the write would
        // append and the index would double with every round.
        f.seek(0);
        f.write(all);
    }
}

} // namespace

BENCHMARK(BM_InfoTelNotFound)->Arg(10000)->Arg(BookSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoTelNotFoundFloor)->Arg(10000)->Arg(BookSize)->Unit(benchmark::kMillisecond);
// The iteration count is fixed because the library would choose it from the timed part alone,
// while every round also pays for an untimed restore.
BENCHMARK(BM_BatchDelete1000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BatchDelete1000Floor)->Unit(benchmark::kMillisecond);

BENCH_MAIN_WITH_FLOORS()
