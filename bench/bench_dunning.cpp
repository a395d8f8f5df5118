// Speed of the dunning run: 500 persons with one overdue receipt each get a letter from
// the standard template (letterhead, address window, receipt block, item table, fees),
// each printed as a job of its own into a PDF file. Beside it its floor: reading the
// template and writing the same filled bytes with a plain text replacement. Letters per
// second.
#include "ADRFRD_letters.h"
#include "ADRFRD_print.h"
#include "ADR_F.h"
#include "BenchBooks.h"
#include "BenchSupport.h"
#include "CommonDialogs.h"
#include "Codec.h"
#include "FloorReporter.h"
#include "Globals.h"
#include "RBX_F.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

constexpr int Persons = 500;
constexpr int Year = 126;

// The bytes are RTF source, so umlauts stand as cp1252 escapes such as \'e4 and need no conversion
// when written. The floor replaces these same $ names by literal text, so a variable added here
// needs a replacement there too.
const QByteArray Template = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\n"
                            "\\pard\\plain\\f0\\fs20 \\b Zahlungserinnerung\\b0\\par\n"
                            "\\pard\\plain\\f0\\fs20 $BRIEFANREDE\\par\n"
                            "\\pard\\plain\\f0\\fs20 die folgenden Betr\\'e4ge sind offen:\\par\n"
                            "\\pard\\plain\\f0\\fs20 $STANDARD\\par\n"
                            "\\pard\\plain\\f0\\fs20 $MAHNLISTE\\par\n"
                            "\\pard\\plain\\f0\\fs20 Mahngeb\\'fchr $MAHNGEB, Stand $DATUM\\par\n}\n";

// Holds what stays the same over all iterations: the address book, the template and the dunning
// settings. The receipts are not part of it; book() has to run before each DunRun to write them
// and fill the list in d.
struct Run {
    QTemporaryDir tmp;
    FrdData d;
    Run()
    {
        bench::useDataDir(tmp, 1);
        Heute = QStringLiteral("15.05.2026");
        QV_STD::WhgModus = 2;
        bench::writeAddressBook("DBT", Persons, [](int n, ADR_F::AdrRecord& a, ADR_F::AdrValRecord& v) {
            a.Code = QStringLiteral("K%1").arg(n);
            a.Name = QStringLiteral("Kunde %1").arg(n);
            a.Strasse = QStringLiteral("Weg %1").arg(n);
            a.Ort = QStringLiteral("12345 Musterstadt");
            v.BrfAnrede = QStringLiteral("Sehr geehrte Damen und Herren,");
        });
        QDir().mkpath(tmp.filePath("DOCU"));
        bench::writeFile(tmp.filePath("DOCU/MAHNUNG1.rtf"), Template);
        d.AdrTyp = "DBT";
        d.DocuPfad = QV_Sys::DataPath + "DOCU\\";
        // Levels 1 to 3 share one template, and the fees below are indexed by level too: nothing
        // at 0, 2.50 from 1 on.
        for (int i = 1; i <= 3; ++i) d.MahnText[size_t(i)] = QStringLiteral("MAHNUNG1.rtf");
        d.MahnGeb = {0, 2.5, 2.5, 2.5};
        d.StatusWort = {"Rest", " ", "Mahn1", "Mahn2", "Mahn3!", "Ü", "Z"};
        // Years count from 1900, so 126 is 2026. The cut-off at the year's end lies after every
        // receipt, all of which are dated in March.
        d.OfpDatum = rt::PackedDate(Year, 12, 31);
        d.OfpJahr = Year;
        d.OfpMonat = 12;
    }
    // A fresh receipt book, every receipt overdue and marked.
    void book()
    {
        // The book is closed before its group is set and closed again before the writer below
        // replaces its contents, so no handle from the previous iteration stays open across the
        // rewrite.
        RBX_F::RbFile("close", 1, Year, 0);
        RBX_F::RbHead.Gruppe = "DBT";
        RBX_F::RbFile("open", 1, Year, 0);
        RBX_F::RbFile("close", 1, Year, 0);
        bench::writeReceiptBook("DBT", 1, Year, Persons, [](int r, RBX_F::RbRecord& rec) {
            rec.BelNr = QStringLiteral("R-%1").arg(r);
            // The remainder keeps the day between 1 and 28: receipt 27 falls on 28 March, receipt
            // 28 on 1 March again.
            rec.BelDatum = rt::PackedDate(Year, 3, 1 + r % 28);
            // Receipt r belongs to address r, which gives every person exactly one receipt and so
            // one letter. The number is stored in 16 bits, which limits how far Persons can be
            // raised.
            rec.AdrIdx = qint16(r);
            rec.Name = QStringLiteral("Kunde %1").arg(r);
            rec.Betreff = QStringLiteral("Rechnung %1").arg(r);
            rec.Netto = rec.Brutto = 100 + r;
        });
        ADRFRD_F::OpenBook(d);
        ADRFRD_F::ReadOfp(d, 1, d.OfpDatum);
        // Marking comes last because ReadOfp fills the list; entries count from 1 to OfpAnzahl.
        for (int i = 1; i <= d.OfpAnzahl; ++i) d.OfpLst[size_t(i)].Markiert = -1;
    }
};

void BM_Dunning(benchmark::State& state)
{
    Run run;
    rt::printer().setOutputFormat(QPrinter::PdfFormat);
    rt::printer().setOutputFileName(run.tmp.filePath("letter.pdf"));
    int result = 0;
    for (auto _ : state) {
        // Writing the book and reading the open items stay outside the measured time; only the
        // letters are timed.
        state.PauseTiming();
        run.book();
        state.ResumeTiming();
        ADRFRD_F::DunPrinter p{ADRFRD_P::BuildLetter, ADRFRD_P::PrintLetter};
        result = ADRFRD_F::DunRun(run.d, 2, p);
    }
    // Result is overwritten on each pass, so this judges the last one, which is the only one with
    // Iterations(1). The list length is compared as well, since a run over a shorter list would
    // inflate the rate.
    if (result != 0 || run.d.OfpAnzahl != Persons) state.SkipWithError("not every letter was printed");
    // Each iteration counts as 500 letters, and kIsRate divides the total by the CPU time
    // measured, not by wall time.
    state.counters["letters/s"] = benchmark::Counter(double(state.iterations()) * Persons, benchmark::Counter::kIsRate);
}

void BM_DunningFloor(benchmark::State& state)
{
    QTemporaryDir tmp;
    bench::writeFile(tmp.filePath("MAHNUNG1.rtf"), Template);
    for (auto _ : state) {
        for (int n = 1; n <= Persons; ++n) {
            // The template is opened and read anew for every letter, so the floor pays the file
            // access 500 times per iteration.
            QFile in(tmp.filePath("MAHNUNG1.rtf"));
            in.open(QIODevice::ReadOnly);
            QByteArray body = in.readAll();
            body.replace("$BRIEFANREDE", "Sehr geehrte Damen und Herren,");
            // For n = 7 this gives receipt R-7 with 107,00 EUR, the same 100 + n that book() puts
            // in the receipt.
            body.replace("$STANDARD", QStringLiteral("Beleg Nr.     R-%1 vom 01.03.26   Offener Betrag: %2,00 EUR")
                                          .arg(n)
                                          .arg(100 + n)
                                          .toLatin1());
            body.replace("$MAHNLISTE", "");
            body.replace("$MAHNGEB", "2,50 EUR");
            body.replace("$DATUM", "15.05.2026");
            // Both files close at the end of each pass, so every letter is flushed to disk before
            // the next truncates it.
            QFile out(tmp.filePath("letter.txt"));
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            out.write(body);
        }
    }
    state.counters["letters/s"] = benchmark::Counter(double(state.iterations()) * Persons, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_Dunning)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DunningFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the default has to be set
    // before that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Constructed before Initialize so that Qt removes its own options from argv first; what
    // neither recognises ends the program with 1.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
