// The person account print read back from the PDF: landscape pages, the heading of
// the group, one line per row, a month sums block after each month with rows, the
// closing line with the balance word; the text column by left margin; the print
// options taken from their own value.
#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrnTestSupport.h"

#include "ADRKTO.h"
#include "KtoTestSupport.h"
#include "QVWSW.h"

#include <QRegularExpression>

using namespace ktotest;

namespace {

class KtoPrint : public PrnTest {
protected:
    // Prints the account of address 1 of the books (months 1..12) and gives the text of
    // page 1 as pdftotext lays it out.
    QString print(KtoBooks& b, int from = 1)
    {
        Q_UNUSED(b);
        ADRKTO w;
        w.AdrTyp = b.grp;
        w.KtoMdt = Mdt;
        w.KtoJahr = w.KtoJahrBis = Year;
        w.KtoMntAb = from;
        w.KtoMntBis = 12;
        w.calcZeitraum();
        EXPECT_EQ(w.KtoLoad(Mdt, Year, 1), QV_STD::Read::Found);
        int skip = 0;
        EXPECT_EQ(w.PrintRun(skip), 1);
        QV_PRN::PrnEnd(0);
        return pdf::text(out(), 1);
    }
    QString out() const { return tmp.filePath("out.pdf"); }
    static QString simple(const QString& t)
    {
        QStringList lines;
        for (const QString& l : t.split('\n')) lines << l.simplified();
        return lines.join('\n');
    }
    static bool hasRule(const QString& t, int n)
    {
        return t.contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*-{%1}\\s*(\\n|$)").arg(n)));
    }
    // Stores the currency mode and the client company's first parameter record.
    static void parameters(int whg, int i1, int i4)
    {
        QV_STD::WhgModus = whg;
        int n = -1, a = i1, d = i4;
        QVWSW::CfgParm("put", a, n, n, d, n, n);
    }
};

} // namespace

TEST(KtoPrintLayout, TextColumnFollowsTheLeftMargin)
{
    struct Case { int margin, text, width; } cases[] = {{10, 37, 133}, {20, 33, 129}, {25, 31, 127}, {0, 40, 136}};
    for (const Case& c : cases) {
        const KtoPrintLayout l = KtoPrintColumns("DBT", c.margin);
        EXPECT_EQ(l.spec, QString("8<|%1<|14>|12>|12>|12>|10>|12>|8<").arg(c.text)) << c.margin;
        EXPECT_EQ(l.widths.value(1), c.text) << c.margin;
        EXPECT_EQ(l.lineWidth, c.width) << c.margin;
        EXPECT_EQ(l.header.size(), c.width) << c.margin;
    }
    EXPECT_EQ(KtoPrintColumns("MTR", 20).header.simplified(), "Datum Betrag Miete BKV HKV USt Saldo Konto");
    EXPECT_EQ(KtoPrintColumns("EGT", 20).header.simplified(), "Datum Betrag Wohngeld FixKst Honorar USt Saldo Konto");
    EXPECT_EQ(KtoPrintColumns("KRD", 20).header.simplified(), "Datum Betrag Allgem. AufwGr1 AufwGr2 USt Saldo Konto");
}

TEST_F(KtoPrint, CustomerWithThreeMonths)
{
    KtoBooks b("DBT");
    parameters(0, 0, 0);
    b.receipts({receipt(1, day(1, 10), "R-1", "Januar", 100, 19), receipt(1, day(4, 2), "R-4", "April", 50, 0)});
    b.payments({payment(1, day(3, 15), "BANK", 400, "Zahlung", "R-1")});
    const QString raw = print(b);
    const QString t = simple(raw);
    ASSERT_EQ(pdf::pages(out()), 1) << raw.toStdString();
    const QString size = pdf::pageSize(out());
    const QStringList wh = size.split(' ');
    ASSERT_GE(wh.size(), 3) << size.toStdString();
    EXPECT_GT(wh[0].toDouble(), wh[2].toDouble()) << "landscape: " << size.toStdString();
    for (const char* s : {"Kundenkonto, Belege", "01.01.26 - 31.12.26", "Kunde: 1 - Vorname Person 1",
                          "Datum Betrag Allgem. UmsGr1 UmsGr2 USt Saldo Konto",
                          "01.01.26 Vortrag 0,00 0,00 0,00 0,00 0,00 0,00",
                          "10.01.26 R-1/Januar 119,00 0,00 0,00 0,00 19,00 119,00 MTE",
                          "15.03.26 ZE/Zahlung/R-1 -400,00 0,00 0,00 0,00 0,00 -281,00 BANK",
                          "02.04.26 R-4/April 50,00 0,00 0,00 0,00 0,00 -231,00",
                          "Monatssaldo DM 119,00 0,00 0,00 0,00 19,00",
                          "Monatssaldo DM -400,00 0,00 0,00 0,00 0,00",
                          "Monatssaldo DM 50,00 0,00 0,00 0,00 0,00",
                          "02.04.26 Guthaben -231,00 0,00 0,00 0,00 19,00 DM"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << raw.toStdString();
    EXPECT_EQ(t.count("Monatssaldo"), 3) << "no block for February";
    EXPECT_TRUE(hasRule(raw, 129)) << raw.toStdString();
    // The closing line comes after the last month's block and ends with a rule.
    EXPECT_GT(t.indexOf("Guthaben"), t.lastIndexOf("Monatssaldo"));
}

TEST_F(KtoPrint, SupplierOweIsALiability)
{
    KtoBooks b("KRD");
    parameters(0, 0, 0);
    b.receipts({receipt(1, day(2, 1), "L-1", "Rechnung", 100, 19)});
    const QString t = simple(print(b));
    EXPECT_TRUE(t.contains("Kreditorenkonto, Belege")) << t.toStdString();
    EXPECT_TRUE(t.contains("Adresskonto: 1 - Vorname Person 1")) << t.toStdString();
    EXPECT_TRUE(t.contains("01.02.26 Verbindlichkeit -119,00")) << t.toStdString();
}

TEST_F(KtoPrint, CarryForwardAloneAndCurrencyModeOne)
{
    KtoBooks b("MTR");
    parameters(1, 0, 0);
    b.clearing(1, {{0, 195.583}});
    const QString raw = print(b, 3);
    const QString t = simple(raw);
    EXPECT_TRUE(t.contains("Mieterkonto, Belege")) << raw.toStdString();
    EXPECT_TRUE(t.contains("01.03.26 - 31.12.26")) << raw.toStdString();
    EXPECT_TRUE(t.contains("01.03.26 Vortrag 100,00")) << raw.toStdString();
    EXPECT_EQ(t.count("Monatssaldo EUR 100,00"), 1) << raw.toStdString();
    EXPECT_TRUE(t.contains("01.03.26 Forderung 100,00 0,00 0,00 0,00 0,00 EUR")) << raw.toStdString();
}

// The print options are the fourth value of the client company's parameters, not the
// first: bit 6 (lists on pre-printed stationery) there leaves out the firm lines.
TEST_F(KtoPrint, PrintOptionsFromTheirOwnValue)
{
    KtoBooks b("DBT");
    parameters(0, 64, 0);
    QString t = simple(print(b));
    EXPECT_FALSE(QV_PRN::PrnDataPaper);
    EXPECT_TRUE(t.contains("Holzbau Ackermann GmbH")) << t.toStdString();
    QFile::remove(out());
    parameters(0, 0, 64);
    t = simple(print(b));
    EXPECT_TRUE(QV_PRN::PrnDataPaper);
    EXPECT_FALSE(t.contains("Holzbau Ackermann GmbH")) << t.toStdString();
}
