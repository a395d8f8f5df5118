// Speed of the person account loader: one tenant's account built from a year's books
// of 20,000 receipts and 20,000 payments of 2,000 tenants and twelve full month
// journals. Reported as accounts per second.
#include "BenchBooks.h"
#include "BenchSupport.h"
#include "ADRKTO_list.h"
#include "ADR_F.h"
#include "Dialogs.h"
#include "FIBU_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Mdt = 1;
constexpr int Year = 125;
constexpr int Addresses = 2000;
constexpr int Receipts = 20000;
constexpr int Payments = 20000;
constexpr int Person = 7;
const QString Group = QStringLiteral("MTR");

void writeBooks()
{
    bench::writeReceiptBook(Group, Mdt, Year, Receipts, [](int i, RBX_F::RbRecord& r) {
        r.BelNr = QString::number(i);
        r.Betreff = QStringLiteral("Miete");
        r.Netto = 100.0;
        r.USt = 19.0;
        r.Brutto = 119.0;
        r.GrpBtg[1] = 60.0;
        r.GrpBtg[2] = 40.0;
        r.BelDatum = rt::PackedDate(Year, 1 + i % 12, 1 + i % 28);
        r.AdrIdx = qint16(1 + i % Addresses);
    });
    bench::writePaymentBook(Group, Mdt, Year, Payments, [](int i, RBX_F::ZbRecord& z) {
        z.BelIdx = qint16(i);
        z.BelNr = QString::number(i);
        z.ZahlDatum = rt::PackedDate(Year, 1 + i % 12, 1 + i % 28);
        z.ZahlKonto = "BANK";
        z.Text = "Miete";
        z.Betrag = 59.5;
        z.AdrIdx = qint16(1 + i % Addresses);
    });

    // Twelve full month journals; every fifth entry concerns a tenant.
    for (int m = 1; m <= 12; ++m) {
        FIBU_F::JrnFile("open", Mdt, Year, m, 0);
        for (int e = 1; e <= FIBU_F::JrnMax; ++e) {
            FIBU_F::Jrn = FIBU_F::JrnRecord();
            FIBU_F::Jrn.Datum = rt::PackedDate(Year, m, 1 + e % 28);
            FIBU_F::Jrn.Text = QStringLiteral("Buchung");
            FIBU_F::Jrn.Betrag = 10.0 + e;
            FIBU_F::Jrn.Per = qint16(1 + e % 20);
            FIBU_F::Jrn.An = qint16(1 + (e * 7) % 20);
            if (e % 5 == 0) {
                FIBU_F::Jrn.UTyp = qint16('M');
                FIBU_F::Jrn.UIdx = qint16(e % 2 ? Person : 1 + e % Addresses);
            }
            FIBU_F::JrnFile("put", Mdt, Year, m, e);
        }
        FIBU_F::JrnFile("init", Mdt, Year, m, 0);
        FIBU_F::JrnHead.Anz = FIBU_F::JrnMax;
        FIBU_F::JrnFile("put", Mdt, Year, m, 0);
        FIBU_F::JrnFile("close", Mdt, Year, m, 0);
    }
}

struct DataDir {
    QTemporaryDir tmp;
    DataDir()
    {
        bench::useDataDir(tmp, Mdt);
        QDir().mkpath(QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, Year)));
        ADR_F::AdrHead.Grp = Group;
        int fu = 0;
        for (int i = 0; i < Addresses; ++i) ADR_F::AdrNewRec(Mdt, fu, 0);
        ADR_F::AdrReset();
        writeBooks();
    }
};

DataDir& data()
{
    static DataDir d;
    return d;
}

void BM_KtoLoad(benchmark::State& state)
{
    data();
    KtoCalc k;
    k.AdrTyp = Group;
    k.KtoMdt = Mdt;
    k.KtoJahr = k.KtoJahrBis = Year;
    k.KtoMntAb = 1;
    k.KtoMntBis = 12;
    k.AutoAusgleich = -1;
    for (auto _ : state) {
        k.KtoLoad(Mdt, Year, Person);
        benchmark::DoNotOptimize(k.KtoLst[0].Betrag);
    }
    state.counters["rows"] = k.KtoLstAnz;
    state.counters["accounts/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KtoLoad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
