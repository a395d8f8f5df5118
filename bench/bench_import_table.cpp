// Speed of the import window's two long steps: loading a ";" table into the grid
// (reader, field split and grid fill) beside the floor of reading and splitting the same
// file; and importing address rows into an empty customer book (one new address a row,
// index entry, records and clearing account) beside the floor of writing the same
// master, value, index and clearing records, each encoded once and written with one
// pwrite. Both at two sizes.
#include "ADR_F.h"
#include "BenchSupport.h"
#include "IDX_F.h"
#include "IMPORT.h"
#include "ImportRun.h"

#include "FloorReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct DataDir {
    QTemporaryDir tmp;
    DataDir() { bench::useDataDir(tmp, 1); }
};

DataDir& data()
{
    static DataDir d;
    return d;
}

// A bank table of n rows, written once per size.
QString table(int n)
{
    const QString path = data().tmp.filePath(QStringLiteral("bank%1.csv").arg(n));
    if (!QFile::exists(path)) {
        QByteArray b = "\"BLZ\";\"Kontonummer\";\"Buchungstag\";\"Verwendungszweck\";\"Betrag\";\"Empf\xe4nger\"\r\n";
        for (int i = 1; i <= n; ++i)
            b += QStringLiteral("\"10020030\";\"4711\";\"05.03.2026\";\"Rechnung %1; Kunde\";\"%2,00\";\"Meier\"\r\n")
                     .arg(i)
                     .arg(i % 500)
                     .toLatin1();
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(b);
    }
    return path;
}

void BM_TableToGrid(benchmark::State& state)
{
    const QString path = table(int(state.range(0)));
    const QString stored = rt::storedDir(QFileInfo(path).absolutePath()) + QFileInfo(path).fileName();
    IMPORT w(QStringLiteral("BUF"));
    for (auto _ : state) {
        if (!Import::TableLoad(stored, w.Table)) state.SkipWithError("no table");
        w.ColumnMap();
    }
}

void BM_TableToGridFloor(benchmark::State& state)
{
    const QString path = table(int(state.range(0)));
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) state.SkipWithError("no table");
        qsizetype fields = 0;
        for (const QByteArray& line : f.readAll().split('\n')) fields += line.split(';').size();
        benchmark::DoNotOptimize(fields);
    }
}

Import::Table addressRows(int n)
{
    Import::Table t;
    t.titles = QStringList{"ADRNR", "NNAME", "VNAME", "STRASSE", "ORT", "TELEFON"};
    for (int i = 1; i <= n; ++i) {
        t.rows.push_back({QStringLiteral("K%1").arg(i), QStringLiteral("Name %1").arg(i), "Vorname",
                          QStringLiteral("Weg %1").arg(i), "70173 Stuttgart", "0711 1234"});
        t.status << QString::number(i);
    }
    return t;
}

void emptyBook()
{
    ADR_F::AdrReset();
    IDX_F::IdxFile("close", QString());
    QDir(QV_STD::FileNative(QV_Sys::DataPath) + "/ADRBOOK").removeRecursively();
    QDir(QV_STD::FileNative(MDT_F::MdtDir(1))).removeRecursively();
}

void BM_AddressImport(benchmark::State& state)
{
    data();
    const Import::Table rows = addressRows(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        emptyBook();
        Import::Table t = rows;
        Import::RunContext c;
        c.typ = QStringLiteral("DBT");
        state.ResumeTiming();
        Import::Run(t, c);
        if (t.status.back() != Import::Created) state.SkipWithError("not every row was imported");
    }
}

// The floor: the files the import writes (master with its header, values, index with
// its header, the clearing accounts of the working year), each opened once, every row's
// records encoded once from its cells and written with one pwrite each, no locks.
void BM_AddressImportFloor(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Import::Table rows = addressRows(n);
    auto path = [](const char* name) { return QFile::encodeName(data().tmp.filePath(name)); };
    const QByteArray stmPath = path("floorSTM.qvd"), valPath = path("floorVAL.qvd"), idxPath = path("floorSTM.dix"),
                     vrrPath = path("floorVRR.qvd");
    constexpr int sl = rt::recordSize<ADR_F::AdrRecord>(), vl = rt::recordSize<ADR_F::AdrValRecord>();
    constexpr int il = rt::recordSize<IDX_F::IdxRecord>(), rl = rt::recordSize<ADR_F::VrrRecord>();
    for (auto _ : state) {
        const int a = ::open(stmPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int b = ::open(valPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int x = ::open(idxPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int v = ::open(vrrPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (a < 0 || b < 0 || x < 0 || v < 0) state.SkipWithError("no file");
        bool written = true;
        const QByteArray account = rt::encodeRecord(ADR_F::VrrRecord{});
        for (int i = 1; i <= n; ++i) {
            const QStringList& cells = rows.rows[std::size_t(i - 1)];
            ADR_F::AdrRecord adr;
            adr.Code = cells[0];
            adr.Name = cells[1];
            adr.Vorname = cells[2];
            adr.Strasse = cells[3];
            adr.Ort = cells[4];
            ADR_F::AdrValRecord val;
            val.Telefon = cells[5];
            const qint16 nr = qint16(i);
            const IDX_F::IdxRecord entry{nr, nr, nr, nr};
            const QByteArray s = rt::encodeRecord(adr), w = rt::encodeRecord(val), e = rt::encodeRecord(entry);
            written = written && ::pwrite(a, s.constData(), sl, off_t(i) * sl) == sl
                      && ::pwrite(b, w.constData(), vl, off_t(i) * vl) == vl
                      && ::pwrite(x, e.constData(), il, off_t(i) * il) == il
                      && ::pwrite(v, account.constData(), rl, off_t(i) * rl) == rl;
        }
        ADR_F::AdrHeadRecord head;
        head.HdrTag = "JX";
        head.RecMax = head.anzd = head.AktRec = head.aktpos = qint16(n);
        const IDX_F::IdxRecord first{1, 1, 1, 1};
        const QByteArray h = rt::encodeRecord(head), f = rt::encodeRecord(first);
        written = written && ::pwrite(a, h.constData(), sl, 0) == sl && ::pwrite(x, f.constData(), il, 0) == il;
        if (!written) state.SkipWithError("not written");
        ::close(a);
        ::close(b);
        ::close(x);
        ::close(v);
    }
}

} // namespace

BENCHMARK(BM_TableToGrid)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableToGridFloor)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddressImport)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AddressImportFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
