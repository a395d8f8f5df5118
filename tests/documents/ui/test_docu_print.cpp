// Printing the document engine's body on sheets: page parts at the page-break lines,
// sheets that run over where the body is full, header and footer on every sheet,
// copies, orientation, the page picture, and the PDF file offered without a printer.
#include "DocuTestSupport.h"
#include "PdfSupport.h"
#include "TestSupport.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace {

// The page-break line as the line printer writes it.
const QString kBreak = "$XENG>$NEWPAGE " + QString(40, '.') + "$NORM>\r\n";

class DocuPrint : public DocuTest {
protected:
    // A list job with header and footer on, the body converted as the line printer does.
    void build(const QString& body, int orientation = 1, int copies = 0)
    {
        docu.DocuClear();
        docu.PrntParmsSet(orientation, copies);
        docu.DocuParmsSet("", true, true, 15, 12);
        docu.DocuAddHeader("$FON>Kopfzeile Muster GmbH$FOFF>", true);
        docu.DocuAddFooter("Fußzeile Seite");
        docu.DocuAdd(body);
        docu.DocuCVQV(false);
    }
    QString out() const { return tmp.filePath("out.pdf"); }
};

} // namespace

TEST_F(DocuPrint, PageBreakLinesGiveTheSheets)
{
    struct Case {
        const char* name;
        QString body;
        std::vector<std::vector<const char*>> has;   // per sheet: texts on it
        std::vector<std::vector<const char*>> hasNot;
    } cases[] = {
        {"no break", "Eins erste Zeile\r\nZwei zweite Zeile\r\n", {{"Eins erste", "Zwei zweite"}}, {{}}},
        {"one break", "Eins vorn\r\n" + kBreak + "Zwei hinten\r\n", {{"Eins vorn"}, {"Zwei hinten"}},
         {{"Zwei"}, {"Eins"}}},
        // the part between two break lines is the second break line: an empty line
        {"two breaks in a row", "Eins vorn\r\n" + kBreak + kBreak + "Drei hinten\r\n",
         {{"Eins vorn"}, {}, {"Drei hinten"}}, {{"Drei"}, {"Eins", "Drei"}, {"Eins"}}},
        {"break at the end", "Eins vorn\r\n" + kBreak, {{"Eins vorn"}}, {{}}},
        {"break at the start", kBreak + "Zwei hinten\r\n", {{}, {"Zwei hinten"}}, {{"Zwei"}, {}}},
        {"text around the marker", "Vorher $NEWPAGE Nachher\r\nZwei hinten\r\n", {{"Vorher"}, {"Zwei hinten"}},
         {{"Nachher", "Zwei"}, {"Nachher"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(out());
        build(c.body);
        EXPECT_TRUE(docu.DocuPrintX(0));
        ASSERT_EQ(pdf::pages(out()), int(c.has.size()));
        for (int n = 1; n <= int(c.has.size()); ++n) {
            const QString t = pdf::text(out(), n);
            EXPECT_TRUE(t.contains("Kopfzeile Muster GmbH")) << "sheet " << n << ":\n" << t.toStdString();
            EXPECT_TRUE(t.contains("Fußzeile Seite")) << "sheet " << n;
            EXPECT_FALSE(t.contains("NEWPAGE", Qt::CaseInsensitive)) << "sheet " << n;
            EXPECT_FALSE(t.contains("....")) << "sheet " << n;
            for (const char* s : c.has[std::size_t(n - 1)]) EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
            for (const char* s : c.hasNot[std::size_t(n - 1)]) EXPECT_FALSE(t.contains(QString::fromUtf8(s))) << s;
        }
        EXPECT_TRUE(docu.PrintedFlag);
        EXPECT_TRUE(docu.rtfDocuSpace.text().isEmpty());   // unloaded after printing
    }
}

// A part longer than a sheet runs over further sheets line by line: every line once,
// in order, header and footer on each sheet, the picture of the part on its last one.
TEST_F(DocuPrint, OverLongPartRunsOnLineByLine)
{
    QString body = "Anfang\r\n" + kBreak;
    for (int i = 1; i <= 150; ++i) body += QString("Zeile %1 der langen Liste\r\n").arg(i, 3, 10, QChar('0'));
    build(body);
    QImage pic(40, 20, QImage::Format_RGB32);
    pic.fill(Qt::darkBlue);
    docu.PicLoadContainer(pic, 20, 30, 40, 20, 2);
    ASSERT_TRUE(docu.DocuPrintX(0));

    const int n = pdf::pages(out());
    ASSERT_GE(n, 4);   // the first part, then the long one on at least three sheets
    EXPECT_TRUE(pdf::text(out(), 1).contains("Anfang"));
    int expected = 1;
    for (int page = 2; page <= n; ++page) {
        const QString t = pdf::text(out(), page);
        EXPECT_TRUE(t.contains("Kopfzeile Muster GmbH")) << page;
        EXPECT_TRUE(t.contains("Fußzeile Seite")) << page;
        const QRegularExpression line("Zeile (\\d{3}) der langen Liste");
        int onSheet = 0;
        for (auto it = line.globalMatch(t); it.hasNext();) {
            EXPECT_EQ(it.next().captured(1).toInt(), expected) << "sheet " << page;
            ++expected;
            ++onSheet;
        }
        EXPECT_GT(onSheet, 10) << "sheet " << page;
        EXPECT_EQ(pdf::images(out(), page), page == n ? 1 : 0) << "sheet " << page;
    }
    EXPECT_EQ(expected, 151);
    EXPECT_EQ(pdf::images(out(), 1), 0);
}

TEST_F(DocuPrint, PictureOfAPartThatIsNotThereIsNeverPrinted)
{
    QImage pic(10, 10, QImage::Format_RGB32);
    pic.fill(Qt::red);
    for (int page : {0, 3}) {
        QFile::remove(out());
        build("Eins\r\n" + kBreak + "Zwei\r\n");
        docu.PicLoadContainer(pic, 10, 10, 0, 0, page);
        ASSERT_TRUE(docu.DocuPrintX(0));
        ASSERT_EQ(pdf::pages(out()), 2);
        EXPECT_EQ(pdf::images(out(), 1) + pdf::images(out(), 2), 0) << page;
    }
}

// A PDF file cannot make copies itself: the sheets come as often as asked, in order.
TEST_F(DocuPrint, CopiesRepeatTheDocument)
{
    build("Eins vorn\r\n" + kBreak + "Zwei hinten\r\n", 1, 2);
    ASSERT_TRUE(docu.DocuPrintX(0));
    ASSERT_EQ(pdf::pages(out()), 4);
    EXPECT_TRUE(pdf::text(out(), 3).contains("Eins vorn"));
    EXPECT_TRUE(pdf::text(out(), 4).contains("Zwei hinten"));
}

TEST_F(DocuPrint, LandscapeSheets)
{
    build("Quer gedruckt\r\n", 2);
    ASSERT_TRUE(docu.DocuPrintX(0));
    ASSERT_EQ(pdf::pages(out()), 1);
    const QStringList size = pdf::pageSize(out()).split(' ');
    ASSERT_GE(size.size(), 3);
    EXPECT_NEAR(size[0].toDouble(), 841.89, 1.0);   // A4 across
    EXPECT_NEAR(size[2].toDouble(), 595.28, 1.0);
    EXPECT_TRUE(pdf::text(out(), 1).contains("Quer gedruckt"));
}

// The body keeps its margins as indents and the header sits above the body.
TEST_F(DocuPrint, BodyStandsInsideTheMargins)
{
    build("Links am Rand\r\n");
    ASSERT_TRUE(docu.DocuPrintX(0));
    const QString bbox = pdf::run("pdftotext", {"-bbox", out(), "-"});
    auto wordBox = [&](const QString& word) {
        const QRegularExpression re("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>" + word + "<");
        const QRegularExpressionMatch m = re.match(bbox);
        return m.hasMatch() ? QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QPointF(-1, -1);
    };
    const QPointF body = wordBox("Links"), head = wordBox("Kopfzeile");
    // 20 mm = 56.7 points from the paper's left edge
    EXPECT_NEAR(body.x(), 56.7, 2.0);
    EXPECT_NEAR(head.x(), 56.7, 2.0);
    // header from 20 mm, the body from 20 + 15 + 2 mm
    EXPECT_NEAR(head.y(), 56.7, 4.0);
    EXPECT_NEAR(body.y(), 37 * 72 / 25.4, 4.0);
}

TEST_F(DocuPrint, EmptyBodyPrintsNothing)
{
    build("");
    EXPECT_TRUE(docu.DocuPrintX(0));
    EXPECT_FALSE(QFile::exists(out()));
    EXPECT_TRUE(docu.PrintedFlag);
}

// Without a printer the output goes to a PDF file the user names for this job.
TEST_F(DocuPrint, PdfFileIsAskedForWhenNoneIsNamed)
{
    const QString chosen = tmp.filePath("Liste");
    rt::printer().setOutputFileName(QString());
    rt::printer().setOutputFormat(QPrinter::PdfFormat);
    {
        build("Eins vorn\r\n");
        rt::test::MsgScript boxes{{"Drucken in Datei", rt::Answer::Ok, chosen, rt::DialogRequest::FileSave}};
        EXPECT_TRUE(docu.DocuPrintX(0));
    }
    EXPECT_EQ(pdf::pages(chosen + ".pdf"), 1);
    EXPECT_TRUE(rt::printer().outputFileName().isEmpty());   // the next job asks again
    {
        build("Zwei\r\n");
        rt::test::MsgScript boxes{{"Drucken in Datei", rt::Answer::Cancel, QString(), rt::DialogRequest::FileSave}};
        EXPECT_FALSE(docu.DocuPrintX(0));
    }
    EXPECT_FALSE(Printer().DocOpen());
}
