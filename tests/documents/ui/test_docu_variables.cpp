// Merge variables: finding, looking up and replacing them, with width marks; merged
// user data stays literal; page parts of the body.
#include "DocuTestSupport.h"

#include <QFile>

namespace {

QString fixture(const char* name)
{
    QFile f(rt::test::testData(QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

} // namespace

TEST_F(DocuTest, ReplaceWithWidthMarks)
{
    struct Case {
        const char* body;
        const char* name;
        const char* value;
        const char* out;
    } cases[] = {
        // a number with a decimal comma is right-aligned in name length + marks
        {"Betrag: $BETRAG#### EUR", "$BETRAG", "1.234,5", "Betrag:     1.234,5 EUR"},
        {"[$BETRAG####]", "$BETRAG", "-12", "[        -12]"},
        // a number longer than the field keeps its last characters
        {"[$BETRAG#]", "$BETRAG", "12.345.678,90", "[5.678,90]"},
        // dates and texts are left-aligned, a longer text is cut at the right
        {"[$DATUM####]", "$DATUM", "1.2.26", "[1.2.26    ]"},
        {"[$DATUM###]", "$DATUM", "01.02.2026", "[01.02.202]"},
        {"[$NAME###]", "$NAME", "Mustermann", "[Musterma]"},
        {"[$NAME####]", "$NAME", "", "[         ]"},
        // without marks the value goes in as it is
        {"Hallo $NAME, wie", "$NAME", "  Meier ", "Hallo   Meier , wie"},
        // the search ignores case
        {"am $datum.", "$DATUM", "15.03.2026", "am 15.03.2026."},
        // every occurrence, also one directly before a line break or at the end
        {"$NAME\r\n$NAME", "$NAME", "Meier", "Meier\nMeier"},
        // whole names only: $BETRAG is not the front of $BETRAGNETTO
        {"$BETRAG $BETRAGNETTO $BETRAG_X $BETRAG###", "$BETRAG", "10", "10 $BETRAGNETTO $BETRAG_X         10"},
        {"$MAHNLISTE1", "$MAHNLISTE", "x", "$MAHNLISTE1"},
        // a value holding the variable's own name goes in once per occurrence
        {"$A und $A", "$A", "x$A", "x$A und x$A"},
        // a value with line breaks makes paragraphs
        {"An:\r\n$FIRMA\r\nEnde", "$FIRMA", "Zeile 1\r\nZeile 2", "An:\nZeile 1\nZeile 2\nEnde"},
    };
    for (const Case& c : cases) {
        docu.DocuClear();
        docu.DocuAdd(QString::fromUtf8(c.body));
        docu.DocuReplaceVar(QString::fromUtf8(c.name), QString::fromUtf8(c.value), false);
        EXPECT_EQ(docu.rtfDocuSpace.text(), QString::fromUtf8(c.out)) << c.body;
    }
}

TEST_F(DocuTest, ReplaceOnceTakesTheFirstOccurrence)
{
    docu.DocuAdd("$N $N $N");
    docu.DocuReplaceVar("$N", "eins", true);
    EXPECT_EQ(docu.rtfDocuSpace.text(), QString("eins $N $N"));
    docu.DocuReplaceVar("$N", "zwei", true);
    EXPECT_EQ(docu.rtfDocuSpace.text(), QString("eins zwei $N"));
}

TEST_F(DocuTest, ReplacedValueTakesTheFormatOfTheVariable)
{
    docu.DocuAdd(R"({\rtf1\ansi Sehr geehrte {\b $ANREDE} usw.\par})");
    docu.DocuReplaceVar("$ANREDE", "Frau Meier", false);
    expectRun(docu.rtfDocuSpace, {"Frau Meier", true}, "bold variable");
    expectRun(docu.rtfDocuSpace, {"usw.", false}, "after");
}

TEST_F(DocuTest, VarFindWalksTheDollarWords)
{
    docu.DocuAdd("Sehr $ANREDE $NAME,\r\n$DATUM#### $FON>x");
    const char* expected[] = {"$ANREDE", "$NAME,", "$DATUM", "$FON>x"};
    QString name;
    for (const char* e : expected) {
        ASSERT_TRUE(docu.DocuVarFind(name));
        EXPECT_EQ(name, QString(e));
    }
    EXPECT_FALSE(docu.DocuVarFind(name));
    EXPECT_TRUE(name.isEmpty());
    // the scan starts again at the beginning
    ASSERT_TRUE(docu.DocuVarFind(name));
    EXPECT_EQ(name, QString("$ANREDE"));
}

TEST_F(DocuTest, VarExistsHandsBackTheWidthMarks)
{
    struct Case {
        const char* body;
        const char* name;
        bool found;
        const char* after;   // VarName afterwards
    } cases[] = {
        {"x $BETRAG#### y", "$BETRAG", true, "$BETRAG####"},
        {"x $betrag####,- y", "$BETRAG", true, "$betrag####,-"},
        {"x $BETRAG####\r\ny", "$BETRAG", true, "$BETRAG####"},
        {"x $BETRAG####", "$BETRAG", true, "$BETRAG####"},
        {"x $BETRAG y", "$BETRAG", true, "$BETRAG"},
        {"x $betrag y", "$BETRAG", true, "$BETRAG"},
        {"nichts", "$BETRAG", false, "$BETRAG"},
        // whole names only; the marks of a longer name are never handed back
        {"$MAHNLISTE1", "$MAHNLISTE", false, "$MAHNLISTE"},
        {"$BETRAGNETTO#### $BETRAG##", "$BETRAG", true, "$BETRAG##"},
    };
    for (const Case& c : cases) {
        docu.DocuClear();
        docu.DocuAdd(QString::fromUtf8(c.body));
        QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(docu.DocuVarExists(name), c.found) << c.body;
        EXPECT_EQ(name, QString::fromUtf8(c.after)) << c.body;
    }
}

// A letter template whose address field holds markup typed by a user: the value
// prints as typed, breaks no page and is not taken for a variable.
TEST_F(DocuTest, MergedAddressDataStaysLiteral)
{
    docu.DocuAdd(fixture("brief.txt"));
    docu.DocuReplaceVar("$NAME", "Meier $FON>fett$NEWPAGE $DATUM", false);
    docu.DocuReplaceVar("$DATUM", "15.03.2026", false);
    QString name;
    QStringList words;
    while (docu.DocuVarFind(name)) words << name;
    // a "$" word runs to the next blank, "#" or line break; the scan goes on after its "$"
    EXPECT_EQ(words, QStringList({"$UON>Betreff$UOFF>", "$UOFF>", "$BETRAG"}));
    docu.DocuReplaceVar("$BETRAG", "12,50", false);
    docu.DocuCVQV(true);

    const QString text = docu.rtfDocuSpace.text();
    EXPECT_TRUE(text.contains("Meier $FON>fett$NEWPAGE $DATUM")) << text.toStdString();
    EXPECT_TRUE(text.contains("am 15.03.2026")) << text.toStdString();
    EXPECT_TRUE(text.contains("Summe:      12,50")) << text.toStdString();
    expectRun(docu.rtfDocuSpace, {"Meier $FON>fett", false}, "merged");
    expectRun(docu.rtfDocuSpace, {"Betreff", {}, {}, true}, "template code");
    EXPECT_EQ(docu.PageParts().size(), 1u);

    // a lookup does not find a variable inside merged text either
    QString datum = "$DATUM";
    EXPECT_FALSE(docu.DocuVarExists(datum));
}

TEST_F(DocuTest, TextAddedBehindMergedDataIsMarkupAgain)
{
    // The variable stands last, so its literal value ends the body when the next
    // template line is added.
    docu.DocuAdd("An $NAME");
    docu.DocuReplaceVar("$NAME", "Meier $FON>", false);
    docu.DocuAdd("\r\n$FON>fett");
    docu.DocuAddTxt("\r\n$NEWPAGE\r\nSeite 2");
    docu.DocuCVQV(true);
    EXPECT_EQ(docu.rtfDocuSpace.text(), "An Meier $FON>\nfett\n$NEWPAGE\nSeite 2");
    expectRun(docu.rtfDocuSpace, {"fett", true}, "template code after merged text");
    EXPECT_EQ(docu.PageParts().size(), 2u);
}

TEST_F(DocuTest, MarkupValueIsReadByTheConversion)
{
    const QString sv = "$XENG>$NEWPAGE " + QString(40, '.') + "$NORM>\r\n";
    docu.DocuAdd("Brief 1\r\n$SV$NAME");
    docu.DocuReplaceVar("$SV", sv, false, QVPRNDOCU::Value::Markup);
    docu.DocuReplaceVar("$NAME", "Brief 2", false);
    docu.DocuCVQV(false);
    EXPECT_EQ(docu.rtfDocuSpace.text(), "Brief 1\n$NEWPAGE " + QString(40, '.') + "\nBrief 2");
    expectRun(docu.rtfDocuSpace, {"$NEWPAGE", {}, {}, {}, {}, {}, 7}, "page-break line");
    EXPECT_EQ(docu.PageParts().size(), 2u);
}

TEST_F(DocuTest, PageParts)
{
    struct Case {
        const char* body;
        std::vector<const char*> parts;   // the print buffer's text of each part
    } cases[] = {
        {"eine Seite", {"eine Seite"}},
        {"", {""}},
        // text before the marker on its line prints, text after it does not
        {"S1\r\nvor $NEWPAGE nach\r\nS2", {"S1\nvor \n", "S2"}},
        // a body that ends with a page-break line: the last part is empty
        {"S1\r\n$newpage\r\n", {"S1\n\n", ""}},
        // two page-break lines in a row: the second marker line prints as an empty line
        {"S1\r\n$NEWPAGE\r\n$NEWPAGE\r\nS3", {"S1\n\n", "\n", "S3"}},
        // a marker without a line break after it ends the body
        {"S1\r\nS2 $NEWPAGE x", {"S1\nS2 "}},
    };
    for (const Case& c : cases) {
        docu.DocuClear();
        docu.DocuAdd(QString::fromUtf8(c.body));
        const auto parts = docu.PageParts();
        ASSERT_EQ(parts.size(), c.parts.size()) << c.body;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            docu.PrintBufferLoad(parts[i]);
            QString got = docu.rtfDocuPrint.text();
            EXPECT_EQ(got, QString::fromUtf8(c.parts[i])) << c.body << " part " << i + 1;
        }
    }
}

TEST_F(DocuTest, PrintBufferKeepsFormatsAndIndents)
{
    docu.DocuParmsSet("10;30;15", false, false, 15, 12);
    docu.DocuAdd("$FON>fett\r\n$NEWPAGE\r\n$FOFF>normal");
    docu.DocuCVQV(false);
    const auto parts = docu.PageParts();
    ASSERT_EQ(parts.size(), 2u);
    docu.PrintBufferLoad(parts[0]);
    expectRun(docu.rtfDocuPrint, {"fett", true}, "buffer");
    const rt::ParaFormat pf = docu.rtfDocuPrint.paraFormat(0, 1);
    EXPECT_EQ(pf.leftIndent, 1701);
    EXPECT_EQ(pf.rightIndent, 850);   // 850.5 twips, halves to even
}
