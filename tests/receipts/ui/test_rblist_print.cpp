// The prints of the receipt list and the payment list read back from the PDF: titles,
// column titles, one line per entry, the sums line between rules, the subject column by
// the left margin, a print stopped with Esc, and user text printed as typed.
#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrnTestSupport.h"
#include "../ListTestSupport.h"

#include "Globals.h"
#include "dlgAdrReList.h"
#include "dlgAdrZaList.h"

#include <QRegularExpression>

using namespace RBX_F;
using namespace listtest;
using rt::test::MsgScript;

namespace {

// Prints the two lists into a PDF and checks the text read back from it. A test writes receipts
// and payments into fresh books, fills the list tables, calls PrintListe() and then ends the
// print, since the PDF is read only after PrnEnd(). Blanks are simplified on reading, so the
// expected lines show the columns with one blank between them, and an empty column leaves no
// trace. The date, the client number, the left margin and the request to stop are globals that the
// print depends on, so they are set before PrintListe().
class ListPrint : public PrnTest {
protected:
    void SetUp() override
    {
        PrnTest::SetUp();
        MDT_F::MdtNr = 1;
        Heute = QStringLiteral("14.12.2026");
    }
    QString out() const { return tmp.filePath("out.pdf"); }
    // The print ended and read back, all pages, each line with its blanks simplified.
    QString printed()
    {
        // This ends the print, so printed() is called once for each PrintListe(), and its result
        // is kept for all checks.
        QV_PRN::PrnEnd(0);
        QStringList lines;
        for (int page = 1; page <= pdf::pages(out()); ++page)
            for (const QString& l : pdf::text(out(), page).split('\n')) lines << l.simplified();
        return lines.join('\n');
    }
    // Rules of the list below its column titles (the page header has one of its own).
    static int rules(const QString& t)
    {
        // Counts only from the column titles on, and only lines made up of at least 20 dashes, so
        // that a dash within a name or number is no rule. A finished list gives 2, one on each
        // side of the sums line.
        return int(t.mid(t.indexOf(QStringLiteral("\nPos "))).count(QRegularExpression(QStringLiteral("(^|\\n)-{20,}(\\n|$)"))));
    }
    static QString curr() { return QV_STD::CurrName(QV_STD::WhgModus).trimmed(); }

    // Initialised when the fixture is built, before SetUp() changes the date, so it keeps the
    // value from before the test.
    rt::test::Restore<QString> today_{Heute};
};

void receiptOf(const QString& g, const QString& nr, const QString& name, const QString& subject, double net,
               double vat, qint16 status = 0)
{
    setGroup(g);
    Rb = RbRecord();
    Rb.BelNr = nr;
    Rb.BelDatum = rt::PackedDate(Y, 5, 2);
    Rb.Name = name;
    Rb.Betreff = subject;
    Rb.AdrCode = "K1";
    Rb.UmsCode = "ERL";
    Rb.Netto = net;
    Rb.USt = vat;
    Rb.Status = status;
    RbFile("newdat", 1, Y, 0);
}

} // namespace

TEST_F(ListPrint, ReceiptListOfCustomersAndOfTenants)
{
    struct Case {
        const char* group;
        const char* title;
        const char* second;
        const char* columns;
    } cases[] = {
        {"DBT", "RECHNUNGSBELEGE", "KUNDEN", "Pos BelNr BelDat Name Betreff KdNr Netto USt Betrag UmsK Status"},
        {"MTR", "MIETSOLLBELEGE", "MIETER", "Pos BelNr BelDat Mieter Betreff AdrNr Netto USt Betrag UmsK Status"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        ListDir d;
        MDT_F::MdtNr = 1;
        // Bit 6 appears as the letter in the seventh of the eight status places, "......r."; R-2
        // has no bit set and prints eight dots.
        receiptOf(c.group, "R-1", "Anna Berg", "Fenster", 100, 19, 1 << 6);
        receiptOf(c.group, "R-2", "Carl Dorn", "Türen", 1000, 190);
        listAll(c.group);
        dlgAdrReList list;
        list.BereichTxt = "2026";
        EXPECT_EQ(list.PrintListe(), 0);
        const QString t = printed();
        EXPECT_TRUE(t.contains(QString("%1 2026").arg(c.title))) << t.toStdString();
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.second))) << t.toStdString();
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.columns))) << t.toStdString();
        EXPECT_TRUE(t.contains("1 R-1 02.05.26 Anna Berg Fenster K1 100,00 19,00 119,00 ERL ......r.")) << t.toStdString();
        EXPECT_TRUE(t.contains("2 R-2 02.05.26 Carl Dorn Türen K1 1.000,00 190,00 1.190,00 ERL ........")) << t.toStdString();
        // 100 + 1.000 net and 19 + 190 VAT give 1.100 and 209, together 1.309.
        EXPECT_TRUE(t.contains("Summen 1.100,00 209,00 1.309,00 " + curr())) << t.toStdString();
        EXPECT_EQ(rules(t), 2) << t.toStdString();
        EXPECT_LT(t.indexOf("R-2 02.05.26"), t.indexOf("Summen"));
    }
}

TEST_F(ListPrint, PaymentListWithBothKindsCountsAReceiptPaidTwiceTwice)
{
    ListDir d;
    MDT_F::MdtNr = 1;
    receiptOf("DBT", "R-1", "Anna Berg", "Fenster", 100, 19);
    receiptOf("DBT", "R-2", "Carl Dorn", "Türen", 50, 0);
    setGroup("DBT");
    // The receipt is read first and written back under the same number, so that the fields not set
    // here keep their values.
    Rb = receiptAt(2);
    Rb.Bezahlt = 45;
    Rb.Skonto = 2;
    Rb.ZahlDatum = rt::PackedDate(Y, 5, 9);
    Rb.ZahlKonto = "KASS";
    RbFile("put", 1, Y, 2);
    for (double amount : {100.0, 19.0}) {
        Zb = ZbRecord();
        Zb.BelIdx = 1;
        Zb.ZahlDatum = rt::PackedDate(Y, 5, 20);
        Zb.ZahlKonto = "BANK";
        Zb.Betrag = amount;
        ZbFile("newdat", 1, Y, 0);
    }
    // The table is filled by hand to mix both kinds of entry. RbGrpTab2[0] is the number of
    // entries; behind it, a 1 in RbGrpTab3 makes the number in RbGrpTab2 that of a payment, a 0
    // that of a receipt which carries its payment itself. Entries 2 and 3 thus both hold the
    // number 2 but mean payment 2 and receipt R-2.
    RbGrpTab2[0] = 3;
    RbGrpTab2[1] = 1, RbGrpTab3[1] = 1;
    RbGrpTab2[2] = 2, RbGrpTab3[2] = 1;
    RbGrpTab2[3] = 2, RbGrpTab3[3] = 0;

    dlgAdrZaList list;
    list.BereichTxt = "Mai 2026";
    EXPECT_EQ(list.PrintListe(), 0);
    const QString t = printed();
    EXPECT_TRUE(t.contains("ZAHLUNGSBELEGE Mai 2026")) << t.toStdString();
    EXPECT_TRUE(t.contains("KUNDEN")) << t.toStdString();
    EXPECT_TRUE(t.contains("Pos RN BelDat Name KdNr Forderung Zahlung Skonti Rest Datum ZaK")) << t.toStdString();
    EXPECT_TRUE(t.contains("1 R-1 02.05.26 Anna Berg K1 119,00 100,00 20.05.26 BANK")) << t.toStdString();
    EXPECT_TRUE(t.contains("2 R-1 02.05.26 Anna Berg K1 119,00 19,00 20.05.26 BANK")) << t.toStdString();
    // Only the entry paid within the receipt prints a rest: 50 - 45 - 2 = 3.
    EXPECT_TRUE(t.contains("3 R-2 02.05.26 Carl Dorn K1 50,00 45,00 2,00 3,00 09.05.26 KASS")) << t.toStdString();
    // The claim of R-1 is added once for each of its two payments: 119 + 119 + 50 = 288. The
    // payments are 100 + 19 + 45 = 164.
    EXPECT_TRUE(t.contains("Summen 288,00 164,00 2,00 " + curr())) << t.toStdString();
    EXPECT_EQ(rules(t), 2) << t.toStdString();
}

TEST_F(ListPrint, SubjectColumnByTheLeftMargin)
{
    // 40 different characters, longer than the widest column of 36, so the text is cut in both
    // cases and the place of the cut can be told.
    const QString subject = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
    struct Case {
        int margin;
        int width;
    } cases[] = {{0, 36}, {20, 29}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.margin);
        ListDir d;
        MDT_F::MdtNr = 1;
        QV_Sys::PrnPage[1] = qint16(c.margin);
        receiptOf("DBT", "R-1", "Anna Berg", subject, 10, 0);
        listAll("DBT");
        dlgAdrReList list;
        list.BereichTxt = "2026";
        list.PrintListe();
        const QString t = printed();
        // The customer code right behind the cut text shows that the column is not narrower than
        // expected; the next check shows that it is not wider.
        EXPECT_TRUE(t.contains(" " + subject.left(c.width) + " K1 ")) << t.toStdString();
        EXPECT_FALSE(t.contains(subject.left(c.width + 1))) << t.toStdString();
    }
}

TEST_F(ListPrint, AStoppedPrintHasNoSumsLine)
{
    ListDir d;
    MDT_F::MdtNr = 1;
    for (int i = 1; i <= 3; ++i) receiptOf("DBT", QString("R-%1").arg(i), "Anna Berg", "Fenster", 10, 0);
    listAll("DBT");
    dlgAdrReList list;
    list.BereichTxt = "2026";
    // Set before the print starts. The first entry is still printed, then the question comes, and
    // Cancel ends the list without R-2, the sums and their rules.
    QV_PRN::PrnAbortReq = -1;   // Esc was pressed
    {
        MsgScript boxes{{"UNTERBRECHUNG AUSDRUCK", rt::Answer::Cancel}};
        EXPECT_NE(list.PrintListe(), 0);
    }
    const QString t = printed();
    EXPECT_TRUE(t.contains("1 R-1 02.05.26")) << t.toStdString();
    EXPECT_FALSE(t.contains("R-2 02.05.26")) << t.toStdString();
    EXPECT_FALSE(t.contains("Summen")) << t.toStdString();
    EXPECT_EQ(rules(t), 0) << t.toStdString();
}

TEST_F(ListPrint, NamesAndSubjectsPrintAsTyped)
{
    ListDir d;
    MDT_F::MdtNr = 1;
    // The $ words look like commands to the print. Were $NEWPAGE carried out, the text would be
    // missing and the list would run to a second page.
    receiptOf("DBT", "R-$1", "Berg $NEWPAGE", "Preis $FETT> 5", 10, 0);
    listAll("DBT");
    dlgAdrReList list;
    list.BereichTxt = "2026";
    list.PrintListe();
    QV_PRN::PrnEnd(0);
    EXPECT_EQ(pdf::pages(out()), 1);
    const QString t = pdf::text(out(), 1).simplified();
    EXPECT_TRUE(t.contains("R-$1 02.05.26 Berg $NEWPAGE Preis $FETT> 5")) << t.toStdString();
}

// A whole book of 12,000 receipts, more than a settlement lists: the print goes to the
// last receipt and sums them all.
TEST_F(ListPrint, ReceiptListOfAWholeBookBeyondTheSettlementsBound)
{
    // The count has to fit the qint16 of the book's header, which ends at 32767.
    constexpr int Count = 12000;
    ListDir d;
    MDT_F::MdtNr = 1;
    setGroup("DBT");
    // The book is opened once around the whole loop, and each receipt is put under its own number.
    RbFile("ot", 1, Y, 0);
    for (int i = 1; i <= Count; ++i) {
        Rb = RbRecord();
        Rb.BelNr = QString("R-%1").arg(i);
        Rb.BelDatum = rt::PackedDate(Y, 5, 2);
        Rb.Name = "Anna Berg";
        Rb.Netto = 1;
        RbFile("put", 1, Y, i);
    }
    // Putting records by number leaves the count to the caller, so the header is written by hand
    // once all receipts are in.
    RbHead.AnzDat = qint16(Count);
    RbFile("put", 1, Y, 0);
    RbFile("ct", 1, Y, 0);
    listAll("DBT");
    dlgAdrReList list;
    list.BereichTxt = "2026";
    EXPECT_EQ(list.PrintListe(), 0);
    QV_PRN::PrnEnd(0);
    const int pages = pdf::pages(out());
    ASSERT_GT(pages, 1);
    // The last page is enough: it must hold both the entry with number 12000 and the sums over all
    // pages, 12.000 times 1,00.
    const QString last = pdf::text(out(), pages).simplified();
    EXPECT_TRUE(last.contains("12000 R-12000 02.05.26 Anna Berg")) << last.toStdString();
    EXPECT_TRUE(last.contains("Summen 12.000,00 0,00 12.000,00")) << last.toStdString();
}
