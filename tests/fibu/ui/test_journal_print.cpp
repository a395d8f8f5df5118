// The journal print: column layout by left margin and currency, the line of an entry,
// and whole prints of a booked month read back from the PDF (page header, column line,
// lines, closing rule, margins, currency modes, letterhead, page breaks, empty month).
#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrnTestSupport.h"
#include "../../documents/ui/PrintDialogScript.h"
#include "JournalTestSupport.h"
#include "PrintBooksSupport.h"

#include "FBJOURNL_print.h"
#include "QVPRNDOCU.h"
#include "QVPRNDOCUWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <QRegularExpression>

#include <memory>

using namespace fibutest;

namespace {

class JournalPrint : public PrnTest {
protected:
    void book(int whgModus, int marginLeft = 20)
    {
        books.reset();   // the old books restore their directories first
        books = std::make_unique<PrintBooks>(whgModus);
        MDT_F::MdtNr = 1;
        QV_Sys::PrnPage[1] = qint16(marginLeft);
    }
    // Prints the open month and gives the text of page n, blanks runs made one.
    QString print(int page = 1)
    {
        PrintDataJournal(books->offset);
        return pdf::text(out(), page);
    }
    QString out() const { return tmp.filePath("out.pdf"); }
    static QString simple(const QString& t)
    {
        QStringList lines;
        for (const QString& l : t.split('\n')) lines << l.simplified();
        return lines.join('\n');
    }
    // Left edge of the first word "text" on page 1, in points.
    double leftOf(const QString& text) const
    {
        const QString html = pdf::run("pdftotext", {"-bbox", "-f", "1", "-l", "1", out(), "-"});
        const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>") + QRegularExpression::escape(text) + "</word>");
        const QRegularExpressionMatch m = re.match(html);
        return m.hasMatch() ? m.captured(1).toDouble() : -1;
    }
    // True when a rule of exactly n dashes stands on its own line.
    static bool hasRule(const QString& t, int n)
    {
        return t.contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*-{%1}\\s*(\\n|$)").arg(n)));
    }

    std::unique_ptr<PrintBooks> books;
};

} // namespace

TEST(JournalPrintLayout, TextColumnFollowsTheLeftMarginAndTheTitleTheCurrency)
{
    struct Case { int margin, mode, text, width; const char* spec; const char* amountTitle; } cases[] = {
        {20, 0, 27, 91, "5<|8<|27<|15>|15<|6<|9<", "     Betrag DM "},
        {20, 1, 27, 91, "5<|8<|27<|15>|15<|6<|9<", "     Betrag EUR"},
        {25, 2, 25, 89, "5<|8<|25<|15>|15<|6<|9<", "     Betrag EUR"},
        {0, 0, 34, 98, "5<|8<|34<|15>|15<|6<|9<", "     Betrag DM "},
    };
    for (const Case& c : cases) {
        const int t = JrnPrintTextWidth(c.margin);
        EXPECT_EQ(t, c.text) << c.margin;
        const JrnPrintLayout l = JrnPrintColumns(t, c.mode);
        EXPECT_EQ(l.spec, c.spec) << c.margin;
        EXPECT_EQ(l.lineWidth, c.width) << c.margin;
        EXPECT_EQ(l.header.size(), c.width) << c.margin;
        EXPECT_TRUE(l.header.startsWith("BuNr  Datum    Text ")) << l.header.toStdString();
        EXPECT_TRUE(l.header.endsWith(QString(c.amountTitle) + " Per Konto       An      U-Kto   "))
            << l.header.toStdString();
    }
}

TEST_F(JournalPrint, LinesOfTheEntries)
{
    book(0);
    ASSERT_EQ(books->posted, 12);
    ASSERT_EQ(books->offset, 5);
    const JrnPrintLayout l = JrnPrintColumns(27, 0);
    struct Case { int n; const char* row; } cases[] = {
        // Numbers go on from the months before; the amount ends in a bar.
        {1, "6     02.03.26 Erlös Barverkauf                 1.190,00 | 1200 Bank       8400   |-        "},
        {2, "7     03.03.26 Bareinzahlung                    1.234,50 | 1000 Kasse      1200   |-        "},
        // A negative amount was booked the other way round.
        {3, "8     04.03.26 Umbuchung negativ                  250,50 | 1000 Kasse      1200   |-        "},
        {4, "9     05.03.26 Bürobedarf Einheit 7                80,00 | 4930 Bürobedarf 1200   |W-007    "},
        // Text, Per account and tenant cut to their columns.
        {5, "10    06.03.26 Miete März Wohnung 3 links         650,00 | 1410 Verrechnun 1200   |M-MUSTER "},
    };
    FIBU_F::JrnFile("ot", 1, Year, 3, 0);
    for (const Case& c : cases) {
        FIBU_F::JrnFile("get", 1, Year, 3, c.n);
        EXPECT_EQ(JrnPrintRow(l, books->offset + c.n, FIBU_F::Jrn).toStdString(), c.row);
    }
    // An account key the chart does not hold leaves its columns blank.
    FIBU_F::JrnRecord e = FIBU_F::Jrn;
    e.Per = 251;
    e.An = 249;
    EXPECT_EQ(JrnPrintRow(l, 1, e).mid(59, 22), QString(22, QChar(0x20)));
    FIBU_F::JrnFile("ct", 1, Year, 3, 0);
}

TEST_F(JournalPrint, MonthPrintedWithMarginsAndCurrencyModes)
{
    struct Case { int margin, mode; double left; const char* amountTitle; const char* first; const char* dm;
                  const char* tenant; } cases[] = {
        {20, 0, 56.7, "Betrag DM", "1.190,00 |", "1.955,83 |", "Miete März Wohnung 3 links 650,00 |"},
        {20, 1, 56.7, "Betrag EUR", "608,44 |", "1.000,00 |", "Miete März Wohnung 3 links 332,34 |"},
        {25, 0, 70.9, "Betrag DM", "1.190,00 |", "1.955,83 |", "Miete März Wohnung 3 link 650,00 |"},
        {25, 1, 70.9, "Betrag EUR", "608,44 |", "1.000,00 |", "Miete März Wohnung 3 link 332,34 |"},
    };
    for (const Case& c : cases) {
        const std::string w = std::to_string(c.margin) + " mm, mode " + std::to_string(c.mode);
        QFile::remove(out());
        book(c.mode, c.margin);
        const QString raw = print();
        ASSERT_EQ(pdf::pages(out()), 1) << w;
        const QString t = simple(raw);
        // Page header: firm lines, title with month and year, client line, date.
        for (const char* s : {"Holzbau Ackermann GmbH", "Zimmerei und Dachdeckerei", "Journal MÄRZ 2026",
                              "Mandant 001: Hausverwaltung Brenner, Inh. Eva Brenner, 79098 Freiburg, Marktplatz 7",
                              "14.03.2026"})
            EXPECT_TRUE(t.contains(s)) << w << ": " << s << "\n" << raw.toStdString();
        EXPECT_TRUE(t.contains(QString("BuNr Datum Text %1 Per Konto An U-Kto").arg(c.amountTitle))) << w;
        // The lines, numbered on from February, in the currency of the mode.
        EXPECT_TRUE(t.contains(QString("6 02.03.26 Erlös Barverkauf %1 1200 Bank 8400 |-").arg(c.first))) << w << "\n" << raw.toStdString();
        EXPECT_TRUE(t.contains(QString("12 31.03.26 Erlös in DM %1 1200 Bank 8400 |-").arg(c.dm))) << w;
        EXPECT_TRUE(t.contains(QString("10 06.03.26 %1 1410 Verrechnun 1200 |M-MUSTER").arg(c.tenant))) << w;
        EXPECT_TRUE(t.contains("9 05.03.26 Bürobedarf Einheit 7")) << w;
        // Booking text prints as typed.
        EXPECT_TRUE(t.contains("11 30.03.26 Porto $BREIT> Marken")) << w;
        EXPECT_FALSE(t.contains("Erlös Januar")) << w;
        // Column line and closing rule are one line wide; the rule closes the list.
        const int width = 64 + JrnPrintTextWidth(c.margin);
        EXPECT_TRUE(hasRule(raw, width)) << w << "\n" << raw.toStdString();
        EXPECT_GT(raw.lastIndexOf(QString(width, '-')), raw.indexOf("31.03.26")) << w;
        // The page starts at the left margin.
        EXPECT_NEAR(leftOf("BuNr"), c.left, 1.0) << w;
    }
}

TEST_F(JournalPrint, LetterheadClientPrintsNoClientLine)
{
    book(2);
    QV_STD::BitSet(MDT_F::Mdt.ParmBits, 8);
    const QString t = simple(print());
    EXPECT_TRUE(t.contains("Hausverwaltung Brenner")) << t.toStdString();   // now the firm line
    EXPECT_FALSE(t.contains("Mandant 001")) << t.toStdString();
    EXPECT_TRUE(t.contains("6 02.03.26 Erlös Barverkauf")) << t.toStdString();
}

TEST_F(JournalPrint, EmptyMonthPrintsHeaderAndRuleOnly)
{
    book(2);
    FIBU_U::FbMonat = 5;
    const QString raw = print();
    const QString t = simple(raw);
    EXPECT_TRUE(t.contains("Journal MAI 2026")) << t.toStdString();
    EXPECT_TRUE(t.contains("BuNr Datum Text Betrag EUR Per Konto An U-Kto"));
    EXPECT_FALSE(t.contains("|-"));
    EXPECT_TRUE(hasRule(raw, 91));
    // Reading the month left no empty journal behind.
    EXPECT_FALSE(QFile::exists(books->year(1, Year, FIBU_F::JrnFileName(1, Year, 5))));
}

TEST_F(JournalPrint, FullMonthBreaksIntoPagesWithTheHeaderOnEach)
{
    book(2);
    const int k1200 = books->key("1200"), k8400 = books->key("8400");
    FIBU_F::KplFile("load", 1, Year);
    for (int i = 1; i <= 90; ++i) {
        setEntry(4, 1 + i % 28, i, k1200, k8400, 0, 0, 0, Year, QStringLiteral("Eintrag %1").arg(i));
        ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    }
    FIBU_F::KplFile("load", 1, Year);
    FIBU_U::FbMonat = 4;
    books->offset += 7;   // March
    print();
    const int pages = pdf::pages(out());
    ASSERT_GE(pages, 2);
    QString all;
    for (int p = 1; p <= pages; ++p) {
        const QString t = simple(pdf::text(out(), p));
        const std::string w = "page " + std::to_string(p);
        EXPECT_TRUE(t.contains("Journal APRIL 2026")) << w;
        EXPECT_TRUE(t.contains("Mandant 001: Hausverwaltung Brenner")) << w;
        EXPECT_TRUE(t.contains("BuNr Datum Text Betrag EUR Per Konto An U-Kto")) << w;
        all += t + "\n";
    }
    // Every entry once, numbered on from March, and the rule at the end.
    for (int i = 1; i <= 90; ++i)
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("(^|\\n)%1 \\S+ Eintrag %2 ").arg(12 + i).arg(i))), 1) << i;
    EXPECT_TRUE(hasRule(pdf::text(out(), pages), 91));
}

TEST_F(JournalPrint, OpenJournalOfTheWindowStaysOpenAsItIs)
{
    book(2);
    ASSERT_EQ(FIBU_F::JrnFile("open", 1, Year, 3, 0), 1);
    FIBU_F::JrnFile("get", 1, Year, 3, 0);
    FIBU_F::JrnHead.Akt = 4;   // the window's current entry, not yet written
    const QString t = simple(print());
    EXPECT_TRUE(FIBU_F::JrnIsOpen());
    EXPECT_EQ(FIBU_F::JrnHead.Akt, 4);
    EXPECT_EQ(FIBU_F::JrnHead.Anz, 7);
    EXPECT_TRUE(t.contains("12 31.03.26 Erlös in DM")) << t.toStdString();
    FIBU_F::JrnFile("close", 0, 0, 0, 0);
}

// The journal window's print command ("&Druck", item "Journal") prints its open month.
class JournalWindowPrint : public PrnTest {};

TEST_F(JournalWindowPrint, PrintCommandPrintsTheOpenMonth)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    ASSERT_EQ(w->State(), JState::List);
    PrintDialogScript dialog;   // started as shown: no preview, printed at once
    w->CmdExec(3, 0);
    ASSERT_EQ(dialog.shown(), 1);
    EXPECT_EQ(dialog.seen[0].caption, "Druck..");
    EXPECT_EQ(dialog.seen[0].info, "Journal");
    EXPECT_EQ(PrnDlgOk, -1);
    const QString out = tmp.filePath("out.pdf");
    ASSERT_GE(pdf::pages(out), 1);
    QString t;
    for (const QString& l : pdf::text(out, 1).split('\n')) t += l.simplified() + "\n";
    EXPECT_TRUE(t.contains("Journal MÄRZ 2026")) << t.toStdString();
    // March goes on from the 22 entries of January and February.
    EXPECT_TRUE(t.contains("\n23 02.03.26 Erlös Kasse 1 1.190,00 | 1200 Bank 8400 |-\n")) << t.toStdString();
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_TRUE(FIBU_F::JrnIsOpen());

    // Its second item prints the balances table of the month without showing it.
    QFile::remove(out);
    w->CmdExec(3, 1);
    ASSERT_EQ(dialog.shown(), 2);
    EXPECT_EQ(dialog.seen[1].info, "Kontensalden");
    ASSERT_GE(pdf::pages(out), 2);   // one row per account of the standard chart
    EXPECT_TRUE(pdf::text(out, 1).simplified().contains("Kontensalden MÄRZ 2026"));
    EXPECT_TRUE(pdf::text(out, 1).simplified().contains("Konto Vortrag EUR Saldo EUR Bestand EUR"));
}

// With "&Vorschau" ticked in the print dialog the journal opens in the preview, which
// prints the same sheets; cancelled, nothing is printed.
TEST_F(JournalWindowPrint, PreviewChosenInThePrintDialogShowsTheJournal)
{
    JournalBooks b;
    ASSERT_EQ(QV_Sys::SysVarFile("save"), 1);   // the preview switch is stored there
    FBJOURNL* w = b.open();
    ASSERT_EQ(w->State(), JState::List);
    const QString out = tmp.filePath("out.pdf");
    int sheets = 0;
    PrintDialogScript dialog{[](dlgDrCopy& d) { d.chkPreview->click(); d.cmdKeys[1]->click(); },
                             [](dlgDrCopy& d) { d.cmdKeys[0]->click(); }};
    // The preview comes after the print dialog has gone: watched for until it is there.
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* p = dynamic_cast<QVPRNDOCUWindow*>(QApplication::activeModalWidget());
        if (!p) return;
        watch.stop();
        sheets = p->SheetCount();
        p->cmdPrint->click();
        p->close();
    });
    watch.start();
    w->CmdExec(3, 0);
    ASSERT_EQ(dialog.shown(), 1);
    EXPECT_TRUE(QV_Sys::PrnStdFlag);
    EXPECT_GE(sheets, 1);
    ASSERT_EQ(pdf::pages(out), sheets);
    EXPECT_TRUE(pdf::text(out, 1).simplified().contains(QString::fromUtf8("Journal MÄRZ 2026")));

    // Cancelled: no job.
    QFile::remove(out);
    w->CmdExec(3, 0);
    ASSERT_EQ(dialog.shown(), 2);
    EXPECT_TRUE(dialog.seen[1].preview) << "the switch carries over";
    EXPECT_EQ(PrnDlgOk, 0);
    EXPECT_FALSE(QFile::exists(out));
}
