// The document engine: page geometry, adding text, tab stops, printer set-up, text
// measuring and column fitting.
#include "DocuTestSupport.h"


TEST_F(DocuTest, PageGeometry)
{
    struct Case {
        int orientation;
        const char* tlrb;
        bool hdr, ftr;
        double hdrH, ftrH;
        bool ok;
        long top, left, right, bottom, width, height;
        long hdrTop, hdrBottom, ftrTopDist, ftrBottomDist;
    } cases[] = {
        // the page set-up 20/20/20/16 mm, portrait, no header or footer
        {1, "", false, false, 15, 12, true, 1134, 1134, 907, 1134, 9866, 14572, 1134, 1134, 1134, 1134},
        // landscape swaps the paper
        {2, "", false, false, 15, 12, true, 1134, 1134, 907, 1134, 14799, 9639, 1134, 1134, 1134, 1134},
        // "=" keeps the margins, but a header puts the body below it: 20 + 15 + 2 mm
        {1, "=", true, false, 15, 12, true, 2097, 1134, 907, 1134, 9866, 13609, 1134, 1984, 1134, 1134},
        // two numbers set top and left only; a negative number keeps its margin
        {1, "10;30", false, false, 15, 12, true, 567, 1701, 907, 1134, 9299, 15139, 567, 567, 1134, 1134},
        {1, "-1;25", false, false, 15, 12, true, 1134, 1418, 907, 1134, 9582, 14572, 1134, 1134, 1134, 1134},
        {1, "5;6;7;8;9", false, false, 15, 12, true, 284, 340, 397, 454, 11170, 16102, 284, 284, 454, 454},
        {1, "12,5;0", false, false, 15, 12, true, 709, 0, 907, 1134, 11000, 14997, 709, 709, 1134, 1134},
        // the footer sits 3 mm above the paper edge, the body ends 7 mm above it
        {1, "", false, true, 15, 12, true, 1134, 1134, 907, 1247, 9866, 14459, 1134, 1134, 850, 170},
        // the header starts at the page set-up's top margin whatever the margin text says
        {1, "40", true, true, 10, 8, true, 1814, 1134, 907, 1021, 9866, 14005, 1134, 1701, 624, 170},
        // a part that is not a number: the margins before it are set
        {1, "10;abc;5", false, false, 15, 12, false, 567, 1134, 907, 1134, 9866, 15139, 567, 567, 1134, 1134},
    };
    for (const Case& c : cases) {
        docu.PrntParmsSet(c.orientation, 0);
        const std::string w = std::string(c.tlrb) + (c.orientation == 2 ? " landscape" : "");
        EXPECT_EQ(docu.DocuParmsSet(c.tlrb, c.hdr, c.ftr, c.hdrH, c.ftrH), c.ok) << w;
        EXPECT_EQ(docu.PageWidth, c.orientation == 2 ? 16840 : 11907) << w;
        EXPECT_EQ(docu.PageHeight, c.orientation == 2 ? 11907 : 16840) << w;
        EXPECT_EQ(docu.MarginTop, c.top) << w;
        EXPECT_EQ(docu.MarginLeft, c.left) << w;
        EXPECT_EQ(docu.MarginRight, c.right) << w;
        EXPECT_EQ(docu.MarginBottom, c.bottom) << w;
        EXPECT_EQ(docu.PrintWidth, c.width) << w;
        EXPECT_EQ(docu.PrintHeight, c.height) << w;
        EXPECT_EQ(docu.HdrTop, c.hdrTop) << w;
        EXPECT_EQ(docu.HdrBottom, c.hdrBottom) << w;
        EXPECT_EQ(docu.FtrTopDist, c.ftrTopDist) << w;
        EXPECT_EQ(docu.FtrBottomDist, c.ftrBottomDist) << w;
        EXPECT_DOUBLE_EQ(docu.DocuParmWidth(), c.width / 1440.0) << w;
        EXPECT_DOUBLE_EQ(docu.DocuParmHeight(), c.height / 1440.0) << w;
    }
}

TEST_F(DocuTest, HeaderAndFooterHeightsRoundToWholeMillimetres)
{
    docu.DocuParmsSet("", false, false, 15.5, 12.5);
    EXPECT_EQ(docu.DocuParmHdrHeight(), 16);
    EXPECT_EQ(docu.FtrHeight, 12);
    // with the switches off a margin text leaves the heights alone
    docu.DocuParmsSet("=", false, false, 30, 30);
    EXPECT_EQ(docu.DocuParmHdrHeight(), 16);
    docu.DocuParmsSet("=", true, false, 14.5, 30);
    EXPECT_EQ(docu.DocuParmHdrHeight(), 14);
}

TEST_F(DocuTest, PrinterSetUp)
{
    PrnCopies = 2;
    docu.PrntParmsSet(1, 0);
    EXPECT_EQ(Printer().Copies(), 3);
    ASSERT_NE(Printer().Page(), nullptr);   // a document is open on the printer
    docu.DocuParmsSet("5", true, true, 15, 12);
    docu.PrntParmsSet(1, 0);
    EXPECT_TRUE(Printer().DocOpen());        // same orientation: nothing discarded
    EXPECT_EQ(docu.PageOrientation, 1);
    // the geometry is back at the page set-up without header and footer
    EXPECT_FALSE(docu.HdrFlag);
    EXPECT_FALSE(docu.FtrFlag);
    EXPECT_EQ(docu.MarginTop, 1134);
    EXPECT_EQ(docu.DocuParmHdrHeight(), 15);
    EXPECT_EQ(docu.FtrHeight, 12);
    EXPECT_TRUE(docu.PrinterInfo.startsWith("Drucker: \t\t"));
    EXPECT_TRUE(docu.PrinterInfo.contains("\r\nAusdrucke: \t3\r\nStandardFont: \t"));

    docu.PrntParmsSet(2, 1);
    EXPECT_FALSE(Printer().DocOpen());       // a new orientation discards the open document
    EXPECT_EQ(Printer().Copies(), 1);
    EXPECT_EQ(docu.PageOrientation, 2);
    EXPECT_EQ(docu.PageWidth, 16840);
}

TEST_F(DocuTest, StandardPrinterFont)
{
    QV_Sys::PrnFontName.clear();
    QV_Sys::PrnFontSize = 0;
    Printer().Font.setBold(true);
    docu.PrntInit(PrintDevice::Inches);
    EXPECT_EQ(QV_Sys::PrnFontName, QString("Lucida Sans"));
    EXPECT_EQ(QV_Sys::PrnFontSize, 10);
    EXPECT_EQ(Printer().ScaleMode, PrintDevice::Inches);
    EXPECT_EQ(Printer().Font.family(), QString("Lucida Sans"));
    EXPECT_EQ(Printer().Font.pointSize(), 10);
    EXPECT_FALSE(Printer().Font.bold());
}

TEST_F(DocuTest, AddKeepsOrderAndIndentsEveryParagraph)
{
    docu.DocuAdd("eins\r\n");
    docu.DocuAdd("zwei\r\ndrei");
    docu.DocuAddTxt("\r\nvier $FON>");
    docu.DocuAddTxtPre("null\r\n");
    EXPECT_EQ(docu.rtfDocuSpace.text(), QString("null\neins\nzwei\ndrei\nvier $FON>"));
    EXPECT_EQ(docu.rtfDocuSpace.selStart(), 0);
    rt::ParaFormat all = docu.rtfDocuSpace.paraFormat(0, -1);
    EXPECT_EQ(all.leftIndent, 1134);
    EXPECT_EQ(all.rightIndent, 907);

    // new margins reach the earlier paragraphs with the next addition
    docu.DocuParmsSet("10;30;15", false, false, 15, 12);
    EXPECT_EQ(docu.rtfDocuSpace.paraFormat(0, -1).leftIndent, 1134);
    docu.DocuAdd("\r\nfünf");
    all = docu.rtfDocuSpace.paraFormat(0, -1);
    EXPECT_EQ(all.leftIndent, 1701);
    EXPECT_EQ(all.rightIndent, 850);

    // clearing keeps the margins
    docu.DocuClear();
    EXPECT_EQ(docu.rtfDocuSpace.length(), 0);
    docu.DocuAdd("neu");
    EXPECT_EQ(docu.rtfDocuSpace.paraFormat(0, -1).leftIndent, 1701);
}

TEST_F(DocuTest, AddRtfDocument)
{
    docu.DocuAdd("Kopfzeile\r\n");
    docu.DocuAdd(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs24 {\b fett} normal\par zweite\par})");
    EXPECT_TRUE(docu.rtfDocuSpace.text().startsWith("Kopfzeile\nfett normal\nzweite"));
    expectRun(docu.rtfDocuSpace, {"fett", true, {}, {}, {}, {}, 12}, "rtf");
    EXPECT_EQ(docu.rtfDocuSpace.paraFormat(0, -1).leftIndent, 1134);
}

TEST_F(DocuTest, BoxesTakeThePrintFontWhenSetUp)
{
    QV_Sys::PrnFontName = "Courier New";
    QV_Sys::PrnFontSize = 11;
    docu.Unload();
    docu.DocuAdd("Text");
    const rt::CharFormat f = docu.rtfDocuSpace.charFormat(0, 4);
    EXPECT_EQ(f.font, QString("Courier New"));
    EXPECT_EQ(f.size, 11);
    EXPECT_TRUE(docu.HdrFlag);
    EXPECT_FALSE(docu.FtrFlag);
}

TEST_F(DocuTest, TabStops)
{
    docu.DocuAdd("ohne\tTabs\r\n");
    EXPECT_TRUE(docu.DocuDefTabs("10|25,5"));
    docu.DocuAdd("a\tb\r\nc\td\r\n");
    EXPECT_TRUE(docu.DocuDefTabsPreMM("25,4|50"));
    docu.DocuAdd("e\tf");
    auto tabsOf = [&](const char* text) {
        return docu.rtfDocuSpace.paraFormat(docu.rtfDocuSpace.find(text), 1).tabs.value_or(QList<int>{-1});
    };
    EXPECT_EQ(tabsOf("ohne"), QList<int>());
    EXPECT_EQ(tabsOf("a\tb"), QList<int>({1440, 3672}));
    EXPECT_EQ(tabsOf("c\td"), QList<int>({1440, 3672}));
    EXPECT_EQ(tabsOf("e\tf"), QList<int>({1440, 2835}));

    // an empty list clears them for what follows
    EXPECT_TRUE(docu.DocuDefTabs(""));
    docu.DocuAdd("\r\nzz1");
    EXPECT_EQ(tabsOf("zz1"), QList<int>());

    // a part that is not a number: the stops before it are set
    EXPECT_FALSE(docu.DocuDefTabs("1|x|3"));
    docu.DocuAdd("\r\nzz2");
    EXPECT_EQ(tabsOf("zz2"), QList<int>({144}));

    EXPECT_TRUE(docu.HeaderDefTabs("2,5|10"));
    EXPECT_EQ(docu.rtfHeader.paraFormat(0, 0).tabs, QList<int>({1418, 5670}));
    EXPECT_TRUE(docu.FooterDefTabs("1"));
    EXPECT_EQ(docu.rtfFooter.paraFormat(0, 0).tabs, QList<int>({567}));
    EXPECT_TRUE(docu.FooterDefTabs(""));
    EXPECT_EQ(docu.rtfFooter.paraFormat(0, 0).tabs, QList<int>());
}

TEST_F(DocuTest, AtMostThirtyTwoTabStops)
{
    QStringList parts;
    for (int i = 1; i <= 40; ++i) parts << QString::number(i);
    EXPECT_TRUE(docu.DocuDefTabs(parts.join('|')));
    EXPECT_EQ(docu.rtfDocuSpace.paraFormat(0, 0).tabs->size(), 32);
}

TEST_F(DocuTest, ClearRemovesDocumentAndPicture)
{
    docu.DocuAdd("Text");
    docu.DocuAddHeader("Kopf", true);
    docu.DocuAddFooter("Fuss");
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::black);
    docu.PicLoadContainer(img, 10, 20, 30, 40, 2);
    EXPECT_TRUE(docu.PictureLoaded);
    EXPECT_EQ(docu.pPage, 2);
    EXPECT_EQ(docu.xSize, 30);
    docu.DocuParmsSet("", true, true, 15, 12);
    docu.DocuClear();
    EXPECT_EQ(docu.rtfDocuSpace.length(), 0);
    EXPECT_EQ(docu.rtfHeader.length(), 0);
    EXPECT_EQ(docu.rtfFooter.length(), 0);
    EXPECT_EQ(docu.rtfDocuPrint.length(), 0);
    EXPECT_FALSE(docu.PictureLoaded);
    EXPECT_TRUE(docu.Picture.isNull());
    EXPECT_TRUE(docu.HdrFlag);   // geometry and flags stay
    EXPECT_TRUE(docu.FtrFlag);
    EXPECT_EQ(docu.MarginBottom, 1247);
}

TEST_F(DocuTest, TextMeasuring)
{
    docu.PrntInit(PrintDevice::Inches);
    const double one = docu.PrntTxtWidthInch("MMMM");
    EXPECT_GT(one, 0.1);
    EXPECT_NEAR(docu.PrntTxtWidthInch("MMMMMMMM"), 2 * one, 0.01);
    EXPECT_EQ(docu.PrntTxtWidthInch(""), 0);
    // 9 points: a line is a little more than 1/8 inch, two lines twice that
    const double h = docu.PrntTxtHeightInch("Ag");
    EXPECT_GT(h, 9.0 / 72);
    EXPECT_LT(h, 2 * 9.0 / 72);
    EXPECT_NEAR(docu.PrntTxtHeightInch("A\r\nB"), 2 * h, 1e-9);
    // the scale mode of the printer does not change the inches
    Printer().ScaleMode = PrintDevice::Millimeters;
    EXPECT_NEAR(docu.PrntTxtWidthInch("MMMM"), one, 1e-9);
    const int mm = docu.PrntTxtWidthMM("MMMMMMMMMMMMMMMMMMMM");
    EXPECT_EQ(mm, int(Printer().TextWidth("MMMMMMMMMMMMMMMMMMMM")));
    EXPECT_NEAR(mm, 5 * one * 1440 / 56.7, 1.0);
}

TEST_F(DocuTest, ColumnFitting)
{
    docu.PrntInit(PrintDevice::Inches);
    const int mm = PrintDevice::Millimeters;
    const PrintDevice& p = Printer();
    auto width = [&](const QString& s) { return p.Convert(p.TextWidth(s), PrintDevice::Inches, mm); };
    const double blank = width(" ");

    EXPECT_EQ(docu.PrntTxtStrMM("<", 0, "Text  ", mm), QString("Text  "));

    const QString left = docu.PrntTxtStrMM("<", 40, "Konto  ", mm);
    EXPECT_TRUE(left.startsWith("Konto "));
    EXPECT_GE(width(left), 40);
    EXPECT_LT(width(left), 40 + blank);

    const QString right = docu.PrntTxtStrMM(">", 40, "1.234,56", mm);
    EXPECT_TRUE(right.endsWith(" 1.234,56"));
    EXPECT_GE(width(right), 40 - std::nearbyint(blank));
    EXPECT_LT(width(right), 40 - std::nearbyint(blank) + blank);

    const QString centre = docu.PrntTxtStrMM("^", 40, "Mitte", mm);
    EXPECT_TRUE(centre.startsWith(" ") && centre.endsWith(" "));
    EXPECT_EQ(centre.trimmed(), QString("Mitte"));
    EXPECT_LT(width(centre), 40 + 2 * blank);

    const QString cut = docu.PrntTxtStrMM("<", 10, "Ein viel zu langer Text", mm);
    EXPECT_TRUE(QString("Ein viel zu langer Text").startsWith(cut.trimmed()));
    EXPECT_LT(cut.trimmed().size(), 10);
    EXPECT_LE(width(cut.trimmed()), 10);

    // right-aligned into a column narrower than one blank: nothing is left
    EXPECT_EQ(docu.PrntTxtStrMM(">", 1, "12", mm), QString());
    // the printer's scale mode is put back
    EXPECT_EQ(Printer().ScaleMode, PrintDevice::Inches);
}

TEST_F(DocuTest, LineOfAGivenWidth)
{
    docu.PrntInit(PrintDevice::Inches);
    const int mm = PrintDevice::Millimeters;
    const PrintDevice& p = Printer();
    auto width = [&](const QString& s) { return p.Convert(p.TextWidth(s), PrintDevice::Inches, mm); };
    EXPECT_EQ(docu.PrntLineStrMM(0, "-x ", mm), QString("-x "));
    EXPECT_EQ(docu.PrntLineStrMM(50, "", mm), QString());
    const QString line = docu.PrntLineStrMM(50, "=", mm);
    EXPECT_EQ(line, QString(line.size(), '='));
    EXPECT_GE(width(line), 50);
    EXPECT_LT(width(line), 50 + width("="));
    // a longer text is cut first, then filled with its first character
    const QString cut = docu.PrntLineStrMM(5, "-abcdefghijklmnopqrstuvwxyz", mm);
    EXPECT_TRUE(cut.startsWith("-a"));
    EXPECT_LT(cut.size(), 20);
}

// A list as the line printer builds it: margins, header, body text with codes and a
// page break, converted and split into the parts the page printer prints.
TEST_F(DocuTest, ListJobAlongTheMainRoad)
{
    docu.DocuClear();
    docu.PrntParmsSet(2, 0);
    docu.DocuParmsSet("20;20", true, false, 15, 12);
    docu.DocuAddHeader("$FON>Firma Muster$FOFF>\r\nKontenliste", true);
    docu.DocuDefTabsPreMM("");
    QString buf = "$BREIT>Kontenliste$NORM>\r\n";
    for (int i = 1; i <= 3; ++i) buf += QString("1%1 Konto %1\r\n").arg(i);
    buf += "$NORM>$XENG>$NEWPAGE " + QString(40, '.') + "$NORM>\r\n";
    docu.DocuAdd(buf);
    docu.DocuAdd("$FON>Summe$FOFF>\r\n");
    docu.DocuCVQV(false);

    EXPECT_EQ(docu.rtfHeader.text(), QString("Firma Muster\nKontenliste"));
    expectRun(docu.rtfHeader, {"Firma Muster", true}, "header");
    expectRun(docu.rtfDocuSpace, {"Kontenliste", false, {}, {}, {}, {}, 14}, "title");
    expectRun(docu.rtfDocuSpace, {"Konto 2", {}, {}, {}, {}, {}, 9}, "row");
    expectRun(docu.rtfDocuSpace, {"Summe", true}, "sum");
    EXPECT_EQ(docu.MarginTop, 1134 + 850 + 113);
    EXPECT_EQ(docu.PageWidth, 16840);

    const auto parts = docu.PageParts();
    ASSERT_EQ(parts.size(), 2u);
    docu.PrintBufferLoad(parts[0]);
    EXPECT_EQ(docu.rtfDocuPrint.text(), QString("Kontenliste\n11 Konto 1\n12 Konto 2\n13 Konto 3\n\n"));
    docu.PrintBufferLoad(parts[1]);
    EXPECT_TRUE(docu.rtfDocuPrint.text().startsWith("Summe"));
    EXPECT_EQ(docu.rtfDocuPrint.paraFormat(0, 1).leftIndent, 1134);
}
