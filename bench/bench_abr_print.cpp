// Speed of the settlement print with journal entries: a whole year of twelve full month
// journals (90 entries each: sales and their VAT, payments, refunds and plain expenses)
// built into the document engine and laid out on sheets. Reported as pages per second.
#include "Dialogs.h"
#include "DocuSheets.h"
#include "FBABRBTR_data.h"
#include "FBABRBTR_print.h"
#include "FBKNN_F.h"
#include "FIBU_F.h"
#include "RBX_F_bookmark.h"
#include "MDT_F.h"
#include "Paths.h"
#include "CommonDialogs.h"
#include "QVPRNDOCU.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// These two constants go into every path, journal call and evaluation below, so the files written
// by the fixture and the files read by the print stay the same set.
constexpr int Mdt = 1;
constexpr int Year = 126;
// A multiple of the six entry kinds used below, so every month holds each kind exactly 15 times.
constexpr int Entries = 90;

// Creates missing folders first, because the temporary data directory starts out empty. A failed
// or short write is only reported on stderr, and the caller carries on.
void writeFile(const QString& stored, const QByteArray& bytes)
{
    const QString path = QV_STD::FileNative(stored);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::fprintf(stderr, "not written: %s\n", qPrintable(path));
}

// Builds the whole file image in memory: one head record, then one record per pair. Anz comes from
// the number of pairs, so head and records cannot disagree: three pairs give Anz 3 and four
// encoded records. Each key also serves as its own label, and its account fills both PerKonto and
// AnKonto.
QByteArray list(const std::vector<std::pair<const char*, const char*>>& keys)
{
    FIBU_F::ListFileHead head;
    head.Tag = "JX";
    head.Format = FBKNN_F::KnnFormat;
    head.Anz = qint16(keys.size());
    QByteArray out = rt::encodeRecord(head);
    for (const auto& [key, account] : keys) {
        FBKNN_F::KnnRecord r;
        r.Kenner = key;
        r.KnnBez = key;
        r.PerKonto = account;
        r.AnKonto = account;
        out += rt::encodeRecord(r);
    }
    return out;
}

// Keys: 1 Bank, 2 Forderungen (VRRD), 3 USt, 4 Löhne, 5 Büro, 6 Erlöse (UMS).
struct Books {
    QTemporaryDir tmp;
    AbrDaten abr;
    // The order matters: the paths must point into the temporary directory before any file name is
    // formed, and the lists, chart and journals must be on disk before abr is loaded from them at
    // the end.
    Books()
    {
        rt::setProgramDir(tmp.path());
        QV_Sys::DataPath = rt::storedDir(tmp.path());
        MDT_F::MdtNr = Mdt;
        // Nobody sits at a benchmark, so any dialog is answered with Cancel and its text goes to
        // stderr.
        rt::setDialogHandler([](const rt::DialogRequest& r) {
            std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(r.text));
            return rt::DialogReply{rt::Answer::Cancel, {}, {}};
        });
        const QString dir = MDT_F::MdtDir(Mdt);
        writeFile(dir + "FBK.cfg", list({{"VRRD", "1400"}, {"UST", "1776"}, {"PRV", "1800"}}));
        writeFile(dir + "ZEK.cfg", list({{"BANK", "1200"}}));
        writeFile(dir + "ZAK.cfg", list({{"BANK", "1200"}}));
        writeFile(dir + "UMSK.cfg", list({{"UMS", "8400"}}));
        FIBU_F::KplHeader head;
        head.Tag = "JX";
        head.Format = FIBU_F::KplFormat;
        const char* const accounts[] = {"1200 Bank", "1400 Forderungen", "1776 Umsatzsteuer", "4100 Löhne",
                                        "4930 Bürobedarf", "8400 Erlöse 19%"};
        // This count, the loop bound below and the length of accounts have to change together.
        head.Anz = 6;
        QByteArray chart = rt::encodeRecord(head);
        for (int i = 0; i < 6; ++i) {
            FIBU_F::KplRecord a;
            a.KtoBez = QString::fromUtf8(accounts[i]);
            // Indexes start at 1 and are the numbers that per and an use in the journal entries:
            // "4930 Bürobedarf" at i = 4 becomes account 5.
            a.Index = qint16(i + 1);
            chart += rt::encodeRecord(a);
        }
        writeFile(QV_FIL::FibuYearDir(Mdt, Year) + FIBU_F::KplFileName(Mdt, Year), chart);

        // Each month: sales with their VAT, payments, a refund and expenses, 90 in all.
        const struct { int per, an; double amount; } kinds[] = {
            {2, 6, 119}, {6, 3, 19}, {1, 2, 119}, {4, 1, 50}, {5, 1, 12.5}, {2, 1, 10},
        };
        for (int m = 1; m <= 12; ++m) {
            // The journal calls work on the shared Jrn and JrnHead, so each month runs from open
            // to close before the next begins. Record 0 is the head, entries start at 1.
            FIBU_F::JrnFile("open", Mdt, Year, m, 0);
            for (int k = 1; k <= Entries; ++k) {
                // Entry 1 takes kinds[1], and entry 6 wraps round to kinds[0].
                const auto& e = kinds[k % 6];
                // Starts from an empty record so that no field of the previous entry is carried
                // over.
                FIBU_F::Jrn = FIBU_F::JrnRecord();
                // The day stays within 1 to 28 and so exists in every month, February included: k
                // = 27 gives 28, k = 28 gives 1.
                FIBU_F::Jrn.Datum = rt::PackedDate(Year, m, 1 + k % 28);
                FIBU_F::Jrn.Text = QStringLiteral("Buchung %1").arg(k);
                FIBU_F::Jrn.Betrag = e.amount;
                FIBU_F::Jrn.Per = qint16(e.per);
                FIBU_F::Jrn.An = qint16(e.an);
                FIBU_F::JrnFile("put", Mdt, Year, m, k);
            }
            // The head is written after the entries, with the count that tells readers how many
            // records follow.
            FIBU_F::JrnHead.Anz = Entries;
            FIBU_F::JrnFile("put", Mdt, Year, m, 0);
            FIBU_F::JrnFile("close", Mdt, Year, m, 0);
        }
        abr.AbrVonMonat = 1;
        abr.AbrBisMonat = 12;
        abr.AbrJahr = Year;
        // The second step runs only if the first succeeded, since || stops at the first failure.
        if (!abr.LoadKplKenner(Mdt, Year) || !abr.ReadLocked(Mdt)) std::fprintf(stderr, "no evaluation\n");
    }
};

void BM_PrintYearOfEntries(benchmark::State& state)
{
    // Built on the first call only. The library may call this function several times while it
    // looks for a suitable iteration count, and the later calls reuse the same books.
    static Books books;
    QV_Sys::PrnStdFlag = false;
    int pages = 0;
    for (auto _ : state) {
        PrintAbrBelege(books.abr);
        // The sheets are laid out from the shared document engine, so this must follow the print
        // that fills it.
        DocuSheets sheets(QVPRNDOCU::instance(), rt::printer());
        pages = sheets.count();
        benchmark::DoNotOptimize(pages);
    }
    QVPRNDOCU::instance().DocuClear();
    // Marks the run as failed, so that a nearly empty print cannot pass for a fast one.
    if (pages < 2) state.SkipWithError("the print has too few pages");
    state.counters["pages"] = pages;
    // kIsRate divides the total by the measured time: 10 iterations of 30 pages in 2 seconds would
    // show 150.
    state.counters["pages/s"] = benchmark::Counter(double(state.iterations()) * pages, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_PrintYearOfEntries)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed. A value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RBX_F::InstallFibuRepairs();
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
