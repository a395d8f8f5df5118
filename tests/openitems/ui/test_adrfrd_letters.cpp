// The dunning letters as the engine builds and prints them: golden letter bodies for
// the table and balance variables, the run from the window with the letters printed to
// PDF, a printer that refuses the job, and another copy holding the address record.
#include "ADRFRD.h"
#include "ADRFRD_print.h"

#include "FrdWindowSupport.h"
#include "../../addresses/AdrTestSupport.h"
#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrintDialogScript.h"

#include "ADR_F.h"
#include "CommonDialogs.h"
#include "Grid.h"
#include "QVPRNDOCU.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RichText.h"

#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using frdtest::day;
using frdtest::FrdDir;
using frdtest::FrdWindow;
using rt::test::MsgScript;

namespace {

// A row of n equal characters, as in rule(3, '-') for "---".
QString rule(int n, char c) { return QString(n, QChar(c)); }

// Brings the line ends of the letter text to a plain newline, including U+2029, which Qt uses
// between paragraphs. The pair has to be replaced first: if the lone carriage return came earlier,
// "a\r\nb" would end up with two newlines.
QString normalized(QString t)
{
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar(0x2029), QChar('\n'));
    t.replace(QChar('\r'), QChar('\n'));
    return t;
}

// The printer writes PDF and asks for each job's file.
struct AskedPdf {
    // Format and file name are read here, before the constructor body changes them, and the
    // destructor puts them back even when a test stops early.
    QPrinter::OutputFormat format = rt::printer().outputFormat();
    QString file = rt::printer().outputFileName();
    AskedPdf()
    {
        // The name is emptied before the format is set, because an empty name makes QPrinter fall
        // back to its native format.
        rt::printer().setOutputFileName(QString());
        rt::printer().setOutputFormat(QPrinter::PdfFormat);
    }
    ~AskedPdf()
    {
        rt::printer().setOutputFormat(format);
        rt::printer().setOutputFileName(file);
    }
};

// Client 1, group DBT: address 2 with two open receipts of March 2010 and a settlement
// account; the key date is 15.05.2010.
struct GoldenDir : FrdDir {
    FrdData d;
    // The text between the markers, one entry per printed letter in printing order.
    QStringList bodies;
    GoldenDir()
    {
        ADR_F::AdrHead.Grp = "DBT";
        ADR_F::AdrFile("open");
        // Only fills record 1, so that the customer of the receipts becomes record 2.
        adrtest::addAddress("K1", "Erster");
        adrtest::addAddress("K2", "Kunde");
        ADR_F::AdrFile("close");
        ADR_F::VrrFile("open", frdtest::Year);
        ADR_F::VrrFile("init", frdtest::Year);
        // An opening 10 and 120,50 for the third month, the sum of the two March receipts. The
        // balance variable later has to show 130,50.
        ADR_F::Vrr[0] = 10;
        ADR_F::Vrr[3] = 120.5;
        ADR_F::VrrFile("put", frdtest::Year, 2);
        ADR_F::VrrFile("close", frdtest::Year);
        frdtest::writeBook("DBT", {{"G-1", day(1, 3), 2, 100}, {"G-2", day(5, 3), 2, 20.5}});
        d.AdrTyp = "DBT";
        d.ZIEL = 0;
        d.StatusWort = {"Rest", " ", "Mahn1", "Mahn2", "Mahn3!", "Ü", "Z"};
        d.DocuPfad = QV_Sys::DataPath + "DOCU\\";
        for (int i = 1; i <= 3; ++i) d.MahnText[size_t(i)] = QString("MAHNUNG%1.txt").arg(i);
        // The key date has to be set before ReadOfp, which takes it to collect the open items.
        d.OfpDatum = day(15, 5);
        d.OfpJahr = frdtest::Year;
        d.OfpMonat = 5;
        ADRFRD_F::OpenBook(d);
        ADRFRD_F::ReadOfp(d, 1, d.OfpDatum);
    }
    ~GoldenDir()
    {
        // OpenBook leaves the book open for run and level, so it is closed and unlocked only here.
        RBX_F::RbFile("close", 1, frdtest::Year, 0);
        RBX_F::RbFile("unlock", 1, frdtest::Year, -1);
    }
    // Makes a letter template that consists of one variable between two marker lines, runs the
    // dunning and keeps what the variable became. The fee is the same for levels 1 to 3, so the
    // result does not hang on the level reached.
    void run(const QString& variable, double fee)
    {
        // Only the first text is written, as the receipts start without a level and go to level 1.
        rt::test::writeAll(docu("MAHNUNG1.txt"), ("BEGIN\r\n" + variable + "\r\nEND").toLatin1());
        d.MahnGeb = {0, fee, fee, fee};
        ADRFRD_F::DunPrinter p;
        p.build = ADRFRD_P::BuildLetter;
        // Stands in for the printer: takes the finished text from the document window and reports
        // success, which lets the run go on to raise levels.
        p.print = [this] {
            const QString t = normalized(QVPRNDOCU::instance().rtfDocuSpace.text());
            // Skips the six characters of "BEGIN" and its newline and cuts before the first
            // newline followed by END. A variable that ends in a newline of its own keeps it.
            bodies << t.mid(t.indexOf("BEGIN\n") + 6).section("\nEND", 0, 0);
            return true;
        };
        ASSERT_EQ(ADRFRD_F::DunRun(d, 2, p), 0);
    }
    // The level as stored, not as held in the list: the receipt of the entry is read again and
    // CalcOpBtg works the level out into d.OpMahnStufe. Entries count from 1.
    int level(int entry)
    {
        RBX_F::RbFile("get", 1, frdtest::Year, d.OfpLst[size_t(entry)].BelIdx);
        ADRFRD_F::CalcOpBtg(d);
        return d.OpMahnStufe;
    }
};

const QString Line1 = "Beleg Nr.     G-1        vom 01.03.10   Offener Betrag:               100,00 EUR";
const QString Line1b = "Beleg Nr.     G-2        vom 05.03.10   Offener Betrag:                20,50 EUR";
// The heading, rows and totals share one grid of 71 columns. "Beleg" and 35 blanks put "vom" at
// column 40, where the date of a row starts after 39 characters of text and a blank.
const QString TableHead = "Beleg" + QString(35, ' ') + "vom       Stufe          Betrag\n" + rule(71, '-') + "\n";
const QString Row1 = "G-1/Rechnung G-1" + QString(23, ' ') + " 01.03.10    1        100,00 EUR" + QString(10, ' ') + "\n";
const QString Row2 = "G-2/Rechnung G-2" + QString(23, ' ') + " 05.03.10    1         20,50 EUR" + QString(10, ' ') + "\n";
// $MAHNLISTE1 shows the number without the receipt text; 3 characters and 36 blanks fill the same
// 39 columns as the 16 and 23 above.
const QString Row1Nr = "G-1" + QString(36, ' ') + " 01.03.10    1        100,00 EUR" + QString(10, ' ') + "\n";
const QString Row2Nr = "G-2" + QString(36, ' ') + " 05.03.10    1         20,50 EUR" + QString(10, ' ') + "\n";
const QString Sum = rule(71, '-') + "\nSumme" + QString(50, ' ') + "      120,50 EUR\n";
// The list charges the fee once for both receipts, 120,50 + 5,00 = 125,50.
const QString FeeLines = "+ Mahngebühr" + QString(43, ' ') + "        5,00 EUR\n" + rule(71, '-') + "\nZahlbetrag"
                         + QString(45, ' ') + "      125,50 EUR\n";

// Compares each variable, with and without a fee, against the exact text of its letters, and then
// the marks, the marked sum and the stored levels the run leaves behind.
TEST(AdrfrdLetters, GoldenBodies)
{
    struct Case {
        const char* variable;
        double fee;
        QStringList bodies;     // one per letter
        int marksLeft;          // marked entries after the run
        double markedLeft;
    };
    const QString fee = "+ Mahngebühr:" + QString(27, ' ') + "            5,00 EUR\n" + rule(65, '-');
    const QString block1 = Line1 + "\nRechnung G-1\n" + rule(65, '=') + "\n";
    const QString block2 = Line1b + "\nRechnung G-2\n" + rule(65, '=') + "\n";
    // With $STANDARD each receipt has a letter and a fee of its own: 105,00 here and 25,50 for the
    // second.
    const QString block1Fee = Line1 + "\nRechnung G-1\n" + fee + "\n  Zahlbetrag:" + QString(27, ' ') + QString(30, ' ')
                              + "105,00 EUR\n" + rule(65, '=') + "\n";
    const QString block2Fee = Line1b + "\nRechnung G-2\n" + fee + "\n  Zahlbetrag:" + QString(27, ' ') + QString(31, ' ')
                              + "25,50 EUR\n" + rule(65, '=') + "\n";
    const QString table = TableHead + Row1 + Row2 + Sum;
    const QString table1 = TableHead + Row1Nr + Row2Nr + Sum;
    const QString end = rule(71, '=') + "\n";
    // The length of a variable with its # signs is the width of the result: $FORDSUM##### has 13
    // characters and yields seven blanks and "130,50". $FORD leaves the fee out, $FORDSUM adds it.
    const std::vector<Case> cases = {
        {"$STANDARD", 0, {block1, block2}, 0, 0},
        {"$STANDARD", 5, {block1Fee, block2Fee}, 0, 0},
        {"$MAHNLISTE", 0, {table + end}, 0, 0},
        {"$MAHNLISTE", 5, {table + FeeLines + end}, 0, 0},
        {"$MAHNLISTE1", 0, {table1 + end}, 0, 0},
        {"$MAHNLISTE1", 5, {table1 + FeeLines + end}, 0, 0},
        // Balance 10 + 120,50 in a field of 19: amount in 15, a blank and the currency.
        {"$FORD##############", 0, {"         130,50 EUR"}, 0, 0},
        {"$FORD##############", 5, {"         130,50 EUR"}, 0, 0},
        // With marks, the fitted field shows the amount alone, right-aligned. Neither
        // variable takes a receipt: each receipt gets its letter and keeps its mark.
        {"$FORDSUM#####", 0, {"       130,50", "       130,50"}, 2, 120.5},
        {"$FORDSUM#####", 5, {"       135,50", "       135,50"}, 2, 120.5},
        {"$MAHNGEB####", 0, {"        0,00", "        0,00"}, 2, 120.5},
        {"$MAHNGEB####", 5, {"        5,00", "        5,00"}, 2, 120.5},
    };
    for (const Case& c : cases) {
        // A new directory for each case, because a run changes marks, levels and files.
        GoldenDir g;
        const QString what = QString("%1 fee %2").arg(c.variable).arg(c.fee);
        // The sum of the two marked entries, 100 + 20,50, set by hand; the run has to bring it
        // down as it takes marks away.
        g.d.OfpMarkiert = 120.5;
        g.run(c.variable, c.fee);
        EXPECT_EQ(g.bodies, c.bodies) << qPrintable(what) << "\n" << qPrintable(g.bodies.join("|\n"));
        // Adds two comparisons as 0 or 1, which gives the number of entries still marked.
        const int left = (g.d.OfpLst[1].Markiert == -1) + (g.d.OfpLst[2].Markiert == -1);
        EXPECT_EQ(left, c.marksLeft) << qPrintable(what);
        EXPECT_DOUBLE_EQ(g.d.OfpMarkiert, c.markedLeft) << qPrintable(what);
        // Levels and marks go together: where both marks are left, no receipt may have been
        // raised.
        const int raisedLevel = c.marksLeft == 2 ? 0 : 1;
        EXPECT_EQ(g.level(1), raisedLevel) << qPrintable(what);
        EXPECT_EQ(g.level(2), raisedLevel) << qPrintable(what);
    }
}

// A receivables window over two customers with one overdue receipt each.
struct DunWindow : FrdWindow {
    // The system variables and the flag are global; the guards restore them after the test.
    rt::test::Restore<std::array<QString, 11>> sysVar{QV_Sys::SysVar};
    rt::test::Restore<bool> std{QV_Sys::PrnStdFlag, false};
    QTemporaryDir tmp;
    DunWindow()
    {
        QV_Sys::SysVar[1] = "Hausverwaltung Kern";
        QV_Sys::SysVar[2] = "Immobilien";
        ADR_F::AdrHead.Grp = "DBT";
        ADR_F::AdrFile("open");
        adrtest::addAddress("K1", "Anton", "Adam");
        adrtest::addAddress("K2", "Berta", "Bea");
        ADR_F::AdrFile("close");
        // Receipts of March 2010, long overdue on the run date of 15.05.2011 that the first test
        // reads back.
        frdtest::writeBook("DBT", {{"R-1", day(1, 3), 1, 100}, {"R-2", day(2, 3), 2, 50}});
    }
    QString pdf(int i) const { return tmp.filePath(QString("m%1.pdf").arg(i)); }
};

// Answers the print dialog when it appears: preview off, then the button that starts the printing.
PrintDialogScript::Step direct()
{
    return [](dlgDrCopy& d) {
        d.chkPreview->setChecked(false);
        d.cmdKeys[1]->click();
    };
}

TEST(AdrfrdLetters, DunningFromTheWindowPrintsALetterPerCustomer)
{
    DunWindow f;
    AskedPdf out;
    auto* w = f.open("DBT");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_EQ(w->OfpAnzahl, 2);
    // Both receipts are overdue: the evaluation marked them.
    for (int r = 1; r <= 2; ++r)
        if (w->OfpLst[size_t(r)].Markiert != -1) {
            w->flxgLst->setRow(r);
            QTest::keyClick(w->flxgLst, Qt::Key_Space);
        }
    ASSERT_EQ(w->OfpLst[1].Markiert, -1);
    ASSERT_EQ(w->OfpLst[2].Markiert, -1);
    {
        // The file dialog comes once per letter and is answered in this order, so Anton's letter
        // goes to m1.pdf and Berta's to m2.pdf. The print dialog itself appears only once for the
        // whole run.
        MsgScript boxes{{"Drucken in Datei", rt::Answer::Ok, f.pdf(1), rt::DialogRequest::FileSave},
                        {"Drucken in Datei", rt::Answer::Ok, f.pdf(2), rt::DialogRequest::FileSave}};
        PrintDialogScript d{direct()};
        w->flxgLst->setFocus();
        QTest::keyClick(w->flxgLst, Qt::Key_M);
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(d.shown(), 1);
        EXPECT_EQ(d.seen[0].info, "Ausdruck Mahnungen");
    }
    const struct {
        const char* name;
        const char* receipt;
    } letters[] = {{"Adam Anton", "R-1"}, {"Bea Berta", "R-2"}};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(pdf::pages(f.pdf(i + 1)), 1) << i;
        const QString t = pdf::text(f.pdf(i + 1), 1);
        EXPECT_TRUE(t.contains("Hausverwaltung Kern")) << t.toStdString();
        EXPECT_TRUE(t.contains(letters[i].name)) << t.toStdString();
        EXPECT_TRUE(t.contains("Beleg Nr.")) << t.toStdString();
        EXPECT_TRUE(t.contains(letters[i].receipt)) << t.toStdString();
        EXPECT_TRUE(t.contains("Zahlungserinnerung")) << t.toStdString();
        // A dollar sign left in the text would be a variable that was not replaced.
        EXPECT_FALSE(t.contains("$")) << t.toStdString();
    }
    // The list shows the raised levels and the date of the run, which the file keeps.
    EXPECT_EQ(w->flxgLst->text(1, 7), "Mahn1");
    EXPECT_EQ(w->flxgLst->text(2, 7), "Mahn1");
    EXPECT_EQ(w->txtParm[1]->text(), "15.05.2011");
    // A fresh structure filled from the file, so the date cannot come from the window's own
    // fields.
    FrdData stored;
    stored.AdrTyp = "DBT";
    ADRFRD_F::Parms(stored, "load");
    EXPECT_EQ(stored.LtzBearbeitung, "15.05.2011");
}

TEST(AdrfrdLetters, APrinterThatRefusesChangesNothing)
{
    DunWindow f;
    AskedPdf out;
    auto* w = f.open("DBT");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_EQ(w->OfpAnzahl, 2);
    // Kept from before the run, to show that a failed run leaves the date and the marked sum as
    // they were.
    const QString before = w->LtzBearbeitung;
    const double marked = w->OfpMarkiert;
    {
        // No file chosen: neither job goes out.
        MsgScript boxes{{"Drucken in Datei", rt::Answer::Cancel, QString(), rt::DialogRequest::FileSave},
                        {"Drucken in Datei", rt::Answer::Cancel, QString(), rt::DialogRequest::FileSave},
                        {"2 Mahnung(en) wurden nicht gedruckt"}};
        // The result is not 0 when letters failed, unlike the 0 that the golden runs require.
        EXPECT_NE(w->PrintMahnungen(2), 0);
    }
    EXPECT_EQ(w->LtzBearbeitung, before);
    EXPECT_DOUBLE_EQ(w->OfpMarkiert, marked);
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(w->OfpLst[size_t(r)].Markiert, -1);
        RBX_F::RbFile("get", 1, frdtest::Year, w->OfpLst[size_t(r)].BelIdx);
        // 0x0e covers bits 1 to 3 of the stored status; none of them may have been set for a
        // letter that was not printed.
        EXPECT_EQ(RBX_F::Rb.Status & 0x0e, 0) << r;
    }
    ADR_F::AdrHead.Grp = "DBT";
    ADR_F::AdrFile("ot");
    for (int a = 1; a <= 2; ++a) {
        ADR_F::AdrFile("get", a);
        // The count kept with each address must not have moved either.
        EXPECT_EQ(ADR_F::AdrVal.Mahnungen, 0) << a;
    }
    ADR_F::AdrFile("ct");
}

} // namespace
