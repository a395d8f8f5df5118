// The "$" print markup: code text in, document text and character runs out.
#include "DocuTestSupport.h"

#include <vector>

namespace {

struct MarkupCase {
    const char* in;
    bool tillEnd;
    const char* out;               // text after conversion ("\n" between paragraphs)
    std::vector<RunCheck> runs;
};

} // namespace

TEST_F(DocuTest, MarkupTable)
{
    const MarkupCase cases[] = {
        {"Text ohne Code", true, "Text ohne Code", {{"Text ohne Code", false, false, false, false, 0, 9}}},
        {"Preis $ 5 und $betrag", true, "Preis $ 5 und $betrag", {{"Preis", false}}},
        {"$FON>Wort$FOFF> Rest", true, "Wort Rest", {{"Wort", true}, {" Rest", false}}},
        {"$BREIT>Titel $FON>Wort", true, "Titel Wort", {{"Titel ", false, {}, {}, {}, {}, 14}, {"Wort", true, {}, {}, {}, {}, 14}}},
        // a code formats the whole stretch up to the next code, across a variable
        {"$UON>Hallo $NAME, wie$UOFF> x", true, "Hallo $NAME, wie x", {{"Hallo $NAME, wie", {}, {}, true}, {" x", {}, {}, false}}},
        // the page-break line of the line printer, set small
        {"Ende\r\n$XENG>$NEWPAGE ....$NORM>\r\nWeiter", false, "Ende\n$NEWPAGE ....\nWeiter",
         {{"$NEWPAGE ....", {}, {}, {}, {}, {}, 7}}},
        // the last code formats nothing unless asked to go to the end
        {"A $FON>B", false, "A B", {{"B", false}}},
        {"A $FON>B", true, "A B", {{"B", true}}},
        // a blank ends a code like ">", and only that one character goes with it
        {"$FON Wort", true, "Wort", {{"Wort", true}}},
        {"$FON>>x", true, ">x", {{">x", true}}},
        {"$FON  x", true, " x", {{" x", true}}},
        // a code ends where the text ends or another character follows
        {"x$FON", true, "x", {}},
        {"$FON\r\nzwei", true, "\nzwei", {{"zwei", true}}},
        {"$FON7", true, "7", {{"7", true}}},
        // lower case is no code
        {"$fon>x $Fon>y", true, "$fon>x $Fon>y", {{"x", false}}},
        // two codes in a row both take effect
        {"$FON>$NORM>Text", true, "Text", {{"Text", true, {}, {}, {}, {}, 9}}},
        {"$ELITE>a$XNRM>b$ENG>c$XXLN>d$PICA>e", true, "abcde",
         {{"a", {}, {}, {}, {}, {}, 10}, {"b", {}, {}, {}, {}, {}, 9}, {"c", {}, {}, {}, {}, {}, 8},
          {"d", {}, {}, {}, {}, {}, 4}, {"e", {}, {}, {}, {}, {}, 12}}},
        {"$ION>kursiv$IOFF>$LON>durch$LOFF>$HON>hoch$HOFF>tief", true, "kursivdurchhochtief",
         {{"kursiv", {}, true, {}, false, 0}, {"durch", {}, false, {}, true, 0}, {"hoch", {}, false, {}, false, 120},
          {"tief", false, false, false, false, 0}}},
        // attributes stay in force across other codes until their OFF code
        {"$FON>a$UON>b$BREIT>c$FOFF>d", true, "abcd",
         {{"a", true, {}, false}, {"b", true, {}, true}, {"c", true, {}, true, {}, {}, 14}, {"d", false, {}, true, {}, {}, 14}}},
        // a run that is not a code is passed over, the code behind it still counts
        {"$AX $FON>b", true, "$AX b", {{"b", true}, {"$AX", false}}},
        {"$FON>a\r\nb$FOFF>c", true, "a\nbc", {{"a", true}, {"b", true}, {"c", false}}},
        {"$NEWPAGE", true, "$NEWPAGE", {}},
    };
    for (const MarkupCase& c : cases) {
        docu.DocuClear();
        docu.DocuAdd(QString::fromUtf8(c.in));
        docu.DocuCVQV(c.tillEnd);
        EXPECT_EQ(docu.rtfDocuSpace.text(), QString::fromUtf8(c.out)) << c.in;
        for (const RunCheck& r : c.runs) expectRun(docu.rtfDocuSpace, r, c.in);
    }
}

TEST_F(DocuTest, NormTakesThePrintSizeAtConversion)
{
    docu.DocuAdd("$BREIT>gross $NORM>normal");
    QV_Sys::PrnFontSize = 11;
    docu.DocuCVQV(true);
    expectRun(docu.rtfDocuSpace, {"normal", {}, {}, {}, {}, {}, 11}, "NORM");
}

TEST_F(DocuTest, ConversionRunsAgainOnlyOnCodesLeft)
{
    docu.DocuAdd("$FON>fett");
    docu.DocuCVQV(true);
    docu.DocuAdd("\r\n$UON>neu");
    docu.DocuCVQV(true);
    // the second pass starts with bold off, but leaves the text of the first alone
    expectRun(docu.rtfDocuSpace, {"fett", true, {}, false}, "first");
    expectRun(docu.rtfDocuSpace, {"neu", false, {}, true}, "second");
}

TEST_F(DocuTest, RtfBodyKeepsItsFormatsOutsideCodes)
{
    docu.DocuAdd(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs20 {\i schraeg} $FON>fett\par})");
    docu.DocuCVQV(false);
    EXPECT_EQ(docu.rtfDocuSpace.text().trimmed(), QString("schraeg fett"));
    expectRun(docu.rtfDocuSpace, {"schraeg", false, true}, "rtf");
}

TEST_F(DocuTest, HeaderAndFooterAreConvertedToTheEnd)
{
    QV_Sys::PrnFontSize = 10;
    docu.DocuAddHeader("$FON>Kopf", true);
    docu.DocuAddHeader("\r\n$ION>zwei", false);
    docu.DocuAddFooter("$UON>Fuss");
    EXPECT_EQ(docu.rtfHeader.text(), QString("Kopf\nzwei"));
    expectRun(docu.rtfHeader, {"Kopf", true}, "header");
    expectRun(docu.rtfHeader, {"zwei", false, true}, "header");
    EXPECT_EQ(docu.rtfHeader.charFormat(0, -1).font, QV_Sys::PrnFontName);
    EXPECT_EQ(docu.rtfFooter.text(), QString("Fuss"));
    expectRun(docu.rtfFooter, {"Fuss", {}, {}, true, {}, {}, 10}, "footer");
    docu.DocuAddHeader("neu", true);
    EXPECT_EQ(docu.rtfHeader.text(), QString("neu"));
    docu.DocuAddFooter("anders");
    EXPECT_EQ(docu.rtfFooter.text(), QString("anders"));
}

TEST_F(DocuTest, AnyBoxCanBeConverted)
{
    rt::RichText box;
    box.append("$FON>x$FOFF>y");
    QVPRNDOCU::DocuCVQVRTF(box, false);
    EXPECT_EQ(box.text(), QString("xy"));
    expectRun(box, {"x", true}, "box");
}
