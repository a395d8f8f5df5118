// Speed of the receivables evaluation: a receipt book of 20,000 open receipts over
// 2,000 customer addresses (every tenth paying by direct debit) is evaluated on a key
// date and the open-item grid filled, as one evaluation of the window does. The figure
// is receipts per second through the file layer and the grid.
#include "RBX_F_bookmark.h"
#include "ADRFRD.h"
#include "BenchBooks.h"
#include "BenchSupport.h"
#include "ADR_F.h"
#include "Codec.h"
#include "Dialogs.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Addresses = 2000;
constexpr int Receipts = 20000;
constexpr int Year = 126;

struct Books {
    QTemporaryDir tmp;
    Books()
    {
        bench::useDataDir(tmp, 1);
        MDT_F::Mdt = MDT_F::MdtRecord();
        MDT_F::Mdt.AktJahr = Year;

        // The address book written whole, then its header made from the file length.
        bench::writeAddressBook("DBT", Addresses, [](int n, ADR_F::AdrRecord& a, ADR_F::AdrValRecord& v) {
            a.Code = QString::number(n).rightJustified(5, '0');
            a.Name = QStringLiteral("Kunde %1").arg(n);
            v.Flags = n % 10 == 0 ? 1 : 0;
        });

        // The receipt book of the year: every receipt open, a third partly paid.
        RBX_F::RbHead.Gruppe = "DBT";
        RBX_F::RbFile("open", 1, Year, 0);
        RBX_F::RbFile("close", 1, Year, 0);
        bench::writeReceiptBook("DBT", 1, Year, Receipts, [](int r, RBX_F::RbRecord& rec) {
            rec.BelNr = QString::number(r);
            rec.BelDatum = rt::PackedDate(Year, 1 + r % 12, 1 + r % 28);
            rec.AdrIdx = qint16(1 + r % Addresses);
            rec.AdrCode = QString::number(rec.AdrIdx).rightJustified(5, '0');
            rec.Name = QStringLiteral("Kunde");
            rec.Betreff = QStringLiteral("Rechnung");
            rec.Netto = 100 + r % 50;
            rec.Brutto = rec.Netto;
            if (r % 3 == 0) {
                rec.Bezahlt = 40;
                rec.ZahlDatum = rt::PackedDate(Year, 1, 15);
            }
        });
    }
};

Books& books()
{
    static Books b;
    return b;
}

void BM_OfpEvaluation(benchmark::State& state)
{
    books();
    ADRFRD w;
    w.AdrTyp = QStringLiteral("DBT");
    w.ZIEL = 30;
    w.StatusWort = {"Rest", " ", "Mahn1", "Mahn2", "Mahn3!", "Ü", "Z"};
    w.OfpDatum = rt::PackedDate(Year, 12, 31);
    w.OfpJahr = Year;
    int listed = 0;
    for (auto _ : state) {
        ADRFRD_F::OpenBook(w);
        ADRFRD_F::ReadLists(w, 1, w.OfpDatum);
        w.ListOfp();
        ADRFRD_F::CloseBook(w);
        listed = w.OfpAnzahl;
    }
    state.counters["receipts/s"] =
        benchmark::Counter(double(state.iterations()) * Receipts, benchmark::Counter::kIsRate);
    if (listed != Receipts) state.SkipWithError("not every open receipt was listed");
}

} // namespace

BENCHMARK(BM_OfpEvaluation)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RBX_F::InstallFibuRepairs();
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
