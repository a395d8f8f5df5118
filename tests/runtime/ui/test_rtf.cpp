/*
 * Checks that RTF read into a rich text document yields the expected text and formats, and that
 * writing it back loses nothing. The reader tests load fixture files or malformed strings and
 * compare the resulting text, with expected formats looked up by a piece of text. The writer tests
 * send a document through RTF and back, or compare the output byte for byte. The rest edits
 * documents by position and length, where a paragraph break counts as one character, and copies,
 * loads and saves them. Formats are optionals throughout: unset means "not checked" in an
 * expectation, "mixed" when read from a range and "leave alone" when set.
 */
#include "RichText.h"
#include "RichTextChecks.h"
#include "RtfFormat.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <optional>
#include <vector>

namespace {

QString fixture(const char* name)
{
    return rt::test::testData(QLatin1String(name));
}

// Expected strings spell most non-ASCII characters as UTF-8 bytes, so they do not depend on the
// encoding of the source file.
QString u8(const char* s) { return QString::fromUtf8(s); }

using rt::test::expectRun;
using rt::test::RunCheck;

// Expected paragraph format of the paragraph that holds a piece of text.
struct ParaCheck {
    // Searched from the start with case respected, and the first hit counts, so the piece must not
    // occur earlier in another paragraph.
    const char* text;
    std::optional<Qt::Alignment> align = {};
    // Indents in twips, as RTF gives them. The first-line indent is relative to the left one: left
    // 1134 with first -283 starts the first line at 851 and hangs the others.
    std::optional<int> left = {}, right = {}, first = {};
    // An empty list is a check of its own, that the paragraph has no tabs; only an unset one skips
    // the comparison.
    std::optional<QList<int>> tabs = {};
    std::optional<bool> pageBreak = {};
};

// Finds the paragraph through its text, reads its format once and compares just the fields the
// expectation sets.
void expectPara(const rt::RichText& doc, const ParaCheck& pa, const QString& where)
{
    const int p = doc.find(u8(pa.text), 0, true);
    // A failed ASSERT leaves only this helper, not the calling test, so the remaining paragraphs
    // are still checked. Without it the format would be read at position -1.
    ASSERT_GE(p, 0) << where.toStdString() << ": " << pa.text;
    // Length 0 reads the one paragraph holding p; a longer range could span several and leave
    // differing fields unset.
    const rt::ParaFormat f = doc.paraFormat(p, 0);
    const std::string w = where.toStdString() + ": " + pa.text;
    if (pa.align) { EXPECT_EQ(f.align, pa.align) << w; }
    if (pa.left) { EXPECT_EQ(f.leftIndent, pa.left) << w; }
    if (pa.right) { EXPECT_EQ(f.rightIndent, pa.right) << w; }
    if (pa.first) { EXPECT_EQ(f.firstIndent, pa.first) << w; }
    if (pa.tabs) { EXPECT_EQ(f.tabs, pa.tabs) << w; }
    if (pa.pageBreak) { EXPECT_EQ(f.pageBreakBefore, pa.pageBreak) << w; }
}

// No image, object or anything else but text and formats got into the document.
bool onlyText(const QTextDocument& doc)
{
    // Walks each fragment of each block. Both tests are needed: an image shows in its character
    // format, while other inline objects show only as the U+FFFC placeholder character.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat() ||
                it.fragment().text().contains(QChar::ObjectReplacementCharacter))
                return false;
    return true;
}

} // namespace

// Each fixture is checked for its whole text first, then for the formats of chosen pieces. In the
// run lists the values follow the order bold, italic, underline, strike, raise, size, font; {} or
// a value left off the end is not compared.
TEST(RtfReader, ReadsFixtures)
{
    struct Case {
        const char* file;
        const char* text;
        std::vector<RunCheck> runs;
        std::vector<ParaCheck> paras;
    } cases[] = {
        {"rtf_ours.rtf",
         "Kopf: Rechnung\nfett kursiv unter durch hoch\u00a0tief\n"
         "Spalte\tBetrag\t12,50 \xe2\x82\xac\nerste Zeile\nzweite Zeile\nNeue Seite {mit} \\ Zeichen \xe6\x97\xa5",
         {{"Kopf:", true, false, false, false, 0, 14.0, "Arial"},
          {"fett", true, false},
          {"kursiv", false, true, false},
          {"unter", false, false, true, false},
          {"durch", {}, {}, false, true},
          {"hoch", {}, {}, {}, {}, 120},
          {"tief", {}, {}, {}, {}, -60},
          {"Spalte", false, {}, {}, {}, 0, 10.0, "Courier New"}},
         {{"Kopf:", Qt::AlignHCenter, 0, 0, 0, QList<int>{}, false},
          {"Spalte", Qt::AlignLeft, 1134, 907, -283, QList<int>{1440, 4320}},
          {"erste", Qt::AlignRight},
          {"Neue Seite", Qt::AlignJustify, {}, {}, {}, {}, true}}},
        {"rtf_editor.rtf",
         "Sehr geehrte Damen und Herren,\nfett, kursiv, unterstrichen, durch, rot.\n"
         "Zentriert \xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f \xe2\x82\xac Euro\n"
         "Einzug\tTab\trechts\nneue Zeile\nHochgestellt und x2\n",
         {{"Sehr geehrte", false, false, false, false, 0, 11.0, "Calibri"},
          {"fett", true, false, false, false},
          {", ", false, false, false, false},
          {"kursiv", false, true, false},
          {"unterstrichen", false, false, true},
          {"durch", false, false, false, true},
          {"rot", false, false, false, false},
          {"Zentriert", {}, {}, {}, {}, {}, 14.0, "Arial"},
          {"gestellt", {}, {}, {}, {}, 120},
          {"Hoch", {}, {}, {}, {}, 0}},
         {{"Sehr", Qt::AlignLeft, 0},
          {"Zentriert", Qt::AlignHCenter},
          {"Einzug", Qt::AlignLeft, 720, 360, -360, QList<int>{1440, 5000}},
          {"Hoch", Qt::AlignLeft, 720}}},
        {"rtf_wordproc.rtf",
         "Rechnung Nr. 4711\n"
         "Stra\xc3\x9f" "e Gr\xc3\xb6\xc3\x9f" "e\xc2\xa0und Preis\xe2\x82\xac und\xe5\x8d\x8e\xf0\x9f\x98\x8a Ende.\n"
         "\xc2\xb7\tPunkt eins\n"
         "Siehe Verweis hier.\n"
         "Bild: nach Bild.\n"
         "Objekt: nach Objekt. nach Bin.\n"
         "Pos\tMenge\tBetrag\n"
         "1\t\t12,50\n"
         "Vor dem Umbruch\n"
         "Neue Seite\n"
         "ansi text\n",
         {{"Rechnung", false, false, false, false, 0, 10.0, "Arial"},
          {"Gr\xc3\xb6\xc3\x9f" "e", true, false},
          {"Preis", false, true, true},
          {"Verweis", false, false, true},
          {"Ende", false, false, false}},
         {{"Stra", Qt::AlignJustify},
          {"Punkt eins", Qt::AlignLeft, 720, 0, -360},
          {"Neue Seite", {}, {}, {}, {}, {}, true},
          {"Vor dem", {}, {}, {}, {}, {}, false}}},
    };
    for (const Case& c : cases) {
        rt::RichText doc;
        // The later checks mean nothing on a file that did not load, so this one ends the test.
        ASSERT_TRUE(doc.loadRtf(fixture(c.file))) << c.file;
        EXPECT_EQ(doc.text(), u8(c.text)) << c.file;
        EXPECT_TRUE(onlyText(*doc.document())) << c.file;
        for (const RunCheck& r : c.runs) expectRun(doc, r, c.file);
        for (const ParaCheck& p : c.paras) expectPara(doc, p, QString::fromLatin1(c.file));
    }
}

// Complements the full text comparison of the same fixture: when hidden content leaks, the message
// names the leaked piece. The search uses the default of ignoring case, so a leak in other
// capitals is found too.
TEST(RtfReader, SkipsPicturesObjectsAndHiddenDestinations)
{
    rt::RichText doc;
    ASSERT_TRUE(doc.loadRtf(fixture("rtf_wordproc.rtf")));
    // Nothing of headers, footers, notes, field codes, document properties or the
    // hex data of pictures and objects reaches the text.
    for (const char* s : {"KOPFZEILE", "FUSSZEILE", "HYPERLINK", "Brief an Kunden", "Kommentar",
                          "89504e47", "0100090000", "Paket", "01050000", "Fu\xc3\x9fnote", "verborgen",
                          "unicode text", "Times", "Normal", "Textverarbeitung", "504b03"})
        EXPECT_EQ(doc.find(u8(s)), -1) << s;
}

TEST(RtfReader, SurvivesMalformedInput)
{
    // The input is a QByteArray so that one case can carry a zero byte; its length of 11 is given
    // because a plain literal would end at that byte. The two deep nestings lie on either side of
    // the reader's depth limit: text 200 braces down is kept, text 100000 down is dropped, yet the
    // closing braces are still matched, so " oben" after them is read.
    struct Case { QByteArray rtf; const char* text; } cases[] = {
        {"{\\rtf1 offen {\\b fett", "offen fett"},                        // braces never closed
        {"{\\rtf1 a}} b}", "a"},                                            // text after the end
        {"{\\rtf1 a}}}}{{{", "a"},
        {"{\\rtf1 \\fs99999999999999999999 gro\\'df}", "gro\xc3\x9f"},      // huge numbers
        {"{\\rtf1 \\li-99999999999 x\\tx99999999999\\par}", "x\n"},
        {"{\\rtf1 \\u99999999999?\\u-99999999999?z}", "z"},
        {"{\\rtf1 \\uc99999999 \\u8364 abc}", "\xe2\x82\xac"},             // skips at most 16
        {"{\\rtf1 \\u-10179 x}", "\xef\xbf\xbd"},                           // lone surrogate
        {"{\\rtf1 a\\'4", "a"},                                            // cut \'hh
        {"{\\rtf1 a\\'zz b}", "a b"},
        {"{\\rtf1 a\\bin999999999 bcd}", "a"},                            // \bin past the end
        {"{\\rtf1 a\\", "a"},
        {"{\\rtf1 {\\fonttbl{\\f0 Ari", ""},
        {"{\\rtf1 {\\colortbl\\red999\\green-5;}\\cf1 rot\\cf77 x}", "rotx"},
        {"{\\rtf1 \\" + QByteArray(5000, 'x') + " y}", "y"},               // endless control word
        {"{\\rtf1 " + QByteArray(100000, '{') + "tief" + QByteArray(100000, '}') + " oben}", " oben"},
        {"{\\rtf1 " + QByteArray(200, '{') + "tief" + QByteArray(200, '}') + "}", "tief"},
        {QByteArray("{\\rtf1 a\0b}", 11), "ab"},
        {"{\\rtf1 x\\page\\page\\page}", "x\n"},
        // Qt's own object and frame markers never get in; a paragraph separator breaks.
        {"{\\rtf1 a\\u65532?b\\u8233?c\\u64976?d\\u-1?}", "ab\ncd"},
        {"{\\rtf1 \\cell\\cell\\row}", "\t\n"},
        {"", ""},
        {"{\\rtf", ""},
    };
    for (const Case& c : cases) {
        // The reader fills a bare document and the box is wrapped round it afterwards. The
        // document is declared first so that it outlives the box pointing at it.
        QTextDocument doc;
        rt::readRtf(doc, c.rtf);
        rt::RichText box(&doc);
        // The message shows only the first 60 bytes, since some inputs run to 200000.
        EXPECT_EQ(box.text(), u8(c.text)) << c.rtf.left(60).constData();
    }
}

TEST(RtfReader, TextThatIsNotRtfReadsAsText)
{
    QTextDocument doc;
    // Without an RTF header the bytes are taken as text: "\r\n" and "\n" each give one break, and
    // the single byte E4 becomes "ä".
    rt::readRtf(doc, "Zeile 1\r\nZeile 2\n\xe4");
    rt::RichText box(&doc);
    EXPECT_EQ(box.text(), u8("Zeile 1\nZeile 2\n\xc3\xa4"));
}

TEST(RtfWriter, RoundTripKeepsTextAndFormats)
{
    rt::RichText src;
    // Covers what the writer must escape or encode: braces and backslash, the euro sign, a
    // character beyond 16 bits and a no-break space. U+2028 between "erste" and "zweite Zeile" is
    // a line break within one paragraph, not a new paragraph.
    src.appendText(u8("Titel zentriert\nNormal fett kursiv unter durch hoch tief\n"
                      "A\tB\tC\nerste\xe2\x80\xa8zweite Zeile\n"
                      "Sonderzeichen {} \\ \xc3\xa4\xc3\x9f\xe2\x82\xac \xe6\x97\xa5\xf0\x9f\x98\x8a\xc2\xa0!\n"
                      "nach dem Umbruch\n"));
    // Looks positions up in the source text; setting formats does not change its length, so the
    // order of the calls below does not matter for them.
    auto at = [&](const char* s) { return src.find(u8(s), 0, true); };
    src.setCharFormat(0, 6, {.font = "Arial", .size = 16.0, .bold = true});
    src.setParaFormat(0, 0, {.align = Qt::AlignHCenter});
    src.setCharFormat(at("fett"), 4, {.bold = true});
    src.setCharFormat(at("kursiv"), 6, {.italic = true});
    src.setCharFormat(at("unter"), 5, {.underline = true});
    src.setCharFormat(at("durch"), 5, {.strike = true});
    src.setCharFormat(at("hoch"), 4, {.raise = 120});
    // Size and raise are set together on one run, so the writer has to keep both on the same
    // characters.
    src.setCharFormat(at("tief"), 4, {.size = 8.0, .raise = -40});
    src.setParaFormat(at("A\t"), 0, {.leftIndent = 1134, .rightIndent = 907, .firstIndent = -200,
                                     .tabs = QList<int>{567, 2835}});
    src.setParaFormat(at("erste"), 0, {.align = Qt::AlignRight});
    src.setParaFormat(at("nach dem"), 0, {.align = Qt::AlignJustify, .pageBreakBefore = true});

    const QByteArray rtf = src.rtf();
    EXPECT_TRUE(rtf.contains("\\page")) << rtf.constData();
    rt::RichText back;
    back.appendRtf(rtf);

    EXPECT_EQ(back.text(), src.text());
    // Equal block counts show that paragraph breaks and line breaks were not swapped, even where
    // both would read as "\n". It is an ASSERT because the loop below compares paragraphs position
    // by position.
    ASSERT_EQ(back.document()->blockCount(), src.document()->blockCount());
    // Every character carries the same format, every paragraph the same layout.
    for (int i = 0; i < src.length(); ++i) {
        // One character at a time, because a longer range with mixed formats reads as unset on
        // both sides and would compare equal while hiding a difference.
        const rt::CharFormat a = src.charFormat(i, 1), b = back.charFormat(i, 1);
        EXPECT_EQ(a.bold, b.bold) << i;
        EXPECT_EQ(a.italic, b.italic) << i;
        EXPECT_EQ(a.underline, b.underline) << i;
        EXPECT_EQ(a.strike, b.strike) << i;
        EXPECT_EQ(a.raise, b.raise) << i;
        EXPECT_EQ(a.size, b.size) << i;
        EXPECT_EQ(a.font, b.font) << i;
        const rt::ParaFormat p = src.paraFormat(i, 0), q = back.paraFormat(i, 0);
        EXPECT_EQ(p.align, q.align) << i;
        EXPECT_EQ(p.leftIndent, q.leftIndent) << i;
        EXPECT_EQ(p.rightIndent, q.rightIndent) << i;
        EXPECT_EQ(p.firstIndent, q.firstIndent) << i;
        EXPECT_EQ(p.tabs, q.tabs) << i;
        EXPECT_EQ(p.pageBreakBefore, q.pageBreakBefore) << i;
    }
    // Writing what was read gives the same RTF again.
    EXPECT_EQ(back.rtf(), rtf);
}

// A round trip cannot see a change in how the writer spells the same content; this comparison can.
// The fixture therefore has to be kept in exactly the form the writer produces.
TEST(RtfWriter, WritesOurFileBackByteForByte)
{
    QFile f(fixture("rtf_ours.rtf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ours = f.readAll();
    QTextDocument doc;
    rt::readRtf(doc, ours);
    EXPECT_EQ(rt::writeRtf(doc), ours);
}

TEST(RtfWriter, WritesOnlyTheRange)
{
    rt::RichText doc;
    doc.appendRtf("{\\rtf1 eins {\\b zwei} drei\\par vier}");
    const int p = doc.find("zwei");
    rt::RichText part;
    // "zwei drei" has 9 characters and the break is the tenth, so "vier" stays out. The range
    // begins inside the bold group, whose format must be written although its start in the source
    // RTF lies before the range.
    part.appendRtf(doc.rtf(p, 10));   // "zwei drei" and the paragraph break
    EXPECT_EQ(part.text(), "zwei drei\n");
    EXPECT_EQ(part.charFormat(0, 4).bold, true);
    EXPECT_EQ(part.charFormat(4, 5).bold, false);
}

// append takes RTF and plain text alike, while appendRtf is given RTF only. "Brief 1" and its
// break fill positions 0 to 7, so "Brief 2" starts at 8, and it must not inherit the bold of the
// document before it.
TEST(RichText, AppendsSeveralDocumentsIntoOneBody)
{
    rt::RichText body;
    body.append("{\\rtf1 {\\b Brief 1}\\par}");
    body.append("{\\rtf1\\ansi {\\i Brief 2}\\par}");
    body.append(u8("Schlusszeile \xc3\xa4\r\n"));
    body.appendRtf("{\\rtf1 Ende}");
    EXPECT_EQ(body.text(), u8("Brief 1\nBrief 2\nSchlusszeile \xc3\xa4\nEnde"));
    EXPECT_EQ(body.charFormat(0, 7).bold, true);
    EXPECT_EQ(body.charFormat(8, 7).italic, true);
    EXPECT_EQ(body.charFormat(8, 7).bold, false);
}

TEST(RichText, InsertsAtAPosition)
{
    rt::RichText doc;
    doc.appendText("Anfang Ende");
    doc.insertText(0, "Vorne\r\n");
    // The position is looked up after the first insertion, which moved "Ende" from 7 to 13: "\r\n"
    // is stored as one break, so "Vorne" adds 6 characters. The inserted RTF has no \par and so
    // stays within the paragraph.
    doc.insertRtf(doc.find("Ende"), "{\\rtf1 {\\b Mitte }}");
    EXPECT_EQ(doc.text(), "Vorne\nAnfang Mitte Ende");
    EXPECT_EQ(doc.charFormat(doc.find("Mitte"), 5).bold, true);
}

TEST(RichText, FindsIgnoringCaseFromAPosition)
{
    rt::RichText doc;
    doc.appendText("Name: $NAME\r\nOrt: $ort $Name#####\r\nEnde");
    // Positions count "\r\n" as one character: the first break is at 11 and "Ende" at 33.
    // Searching "$name" from 7, one past the hit at 6, gives the next at 22. An empty search text
    // or a start beyond the end finds nothing; a start of -5 counts as 0.
    struct Case { const char* what; int from; bool matchCase; int pos; } cases[] = {
        {"$name", 0, false, 6},  {"$name", 7, false, 22}, {"$name", 24, false, -1},
        {"$NAME", 7, true, -1},  {"$Name", 0, true, 22},  {"\n", 0, false, 11},
        {"E\nO", 0, false, 10},  {"ende", 0, false, 33},  {"", 0, false, -1},
        {"x", 500, false, -1},   {"n", -5, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(doc.find(QString::fromLatin1(c.what), c.from, c.matchCase), c.pos) << c.what << " " << c.from;
}

TEST(RichText, SelectsReplacesAndRemovesRanges)
{
    rt::RichText doc;
    doc.appendRtf("{\\rtf1 Sehr geehrte{\\b  $ANREDE} $NAME,\\par Text}");
    // The search ignores case, but the selection returns the text as it stands in the document. In
    // "\b  $ANREDE" the first space only ends the control word and the second is text, so the
    // placeholder starts at 13.
    doc.select(doc.find("$anrede"), 7);
    EXPECT_EQ(doc.selText(), "$ANREDE");
    EXPECT_EQ(doc.selStart(), 13);
    EXPECT_EQ(doc.selLength(), 7);

    // The value takes the format of the first replaced character.
    doc.replace(doc.selStart(), doc.selLength(), "Frau");
    // Searched afresh, because "Frau" is three characters shorter than "$ANREDE" and everything
    // after it has moved.
    doc.replace(doc.find("$NAME"), 5, u8("M\xc3\xbcller"));
    EXPECT_EQ(doc.text(), u8("Sehr geehrte Frau M\xc3\xbcller,\nText"));
    EXPECT_EQ(doc.charFormat(doc.find("Frau"), 4).bold, true);
    EXPECT_EQ(doc.charFormat(doc.find("M"), 7).bold, false);

    doc.remove(doc.find(","), 2);   // the comma and the paragraph break
    EXPECT_EQ(doc.text(), u8("Sehr geehrte Frau M\xc3\xbcllerText"));
    // A length of -1 reaches to the end of the text.
    doc.remove(0, -1);
    EXPECT_EQ(doc.text(), "");
    // Ranges beyond the text are cut to it.
    doc.appendText("abc");
    // On "abc" the first call replaces only the "c", giving "abX". In the second the start -3
    // becomes 0 while the length stays 1, so "a" goes and "bX" remains.
    doc.replace(2, 100, "X");
    doc.remove(-3, 1);
    EXPECT_EQ(doc.text(), "bX");
}

TEST(RichText, ReadsMixedFormatsAsUnset)
{
    rt::RichText doc;
    // \fs counts half points, so the two runs are 10 and 12 points. \qc comes after \par and
    // centres only the second paragraph.
    doc.appendRtf("{\\rtf1 {\\f0\\fs20\\b fett}{\\f0\\fs24 normal}\\par\\qc zentriert}");
    const rt::CharFormat mixed = doc.charFormat(0, -1);
    EXPECT_FALSE(mixed.bold.has_value());
    EXPECT_FALSE(mixed.size.has_value());
    // An unset value does not equal false, so this also proves that the whole range agrees on not
    // being italic.
    EXPECT_EQ(mixed.italic, false);
    EXPECT_FALSE(doc.paraFormat(0, -1).align.has_value());
    EXPECT_EQ(doc.paraFormat(0, 4).align, Qt::AlignLeft);

    // Switching on over a mixed selection makes it whole; only the given attribute changes.
    doc.setCharFormat(0, 10, {.bold = true});
    EXPECT_EQ(doc.charFormat(0, 10).bold, true);
    // Still unset: the two sizes differ as before, since the call above gave only bold.
    EXPECT_FALSE(doc.charFormat(0, 10).size.has_value());
    doc.setParaFormat(0, -1, {.align = Qt::AlignRight});
    EXPECT_EQ(doc.paraFormat(0, -1).align, Qt::AlignRight);
}

TEST(RichText, SizeChangeKeepsRaise)
{
    rt::RichText doc;
    doc.appendText("x hoch");
    doc.setCharFormat(2, 4, {.raise = 120});
    // The size goes over the whole text, across the raised and the unraised part, and must leave
    // both raises as they were.
    doc.setCharFormat(0, -1, {.size = 10.0});
    const rt::CharFormat f = doc.charFormat(2, 4);
    EXPECT_EQ(f.raise, 120);
    EXPECT_EQ(f.size, 10.0);
    EXPECT_EQ(doc.charFormat(0, 1).raise, 0);
}

TEST(RichText, CopiesARangeIntoAnotherDocument)
{
    rt::RichText body;
    body.appendRtf("{\\rtf1 Seite 1\\par\\pard\\qr\\li567 Teil {\\b zwei}\\par\\pard Rest}");
    rt::RichText print;
    print.appendText("alter Inhalt");
    // "Teil" starts at 8 and "Rest" at 18, so the range is "Teil zwei" with its paragraph break.
    const int s = body.find("Teil"), e = body.find("Rest");
    // Replaces what the target held, so "alter Inhalt" is gone, and brings the paragraph's
    // alignment and indent along with the characters.
    body.copyTo(s, e - s, print);
    EXPECT_EQ(print.text(), "Teil zwei\n");
    EXPECT_EQ(print.paraFormat(0, 0).align, Qt::AlignRight);
    EXPECT_EQ(print.paraFormat(0, 0).leftIndent, 567);
    EXPECT_EQ(print.charFormat(5, 4).bold, true);
}

TEST(RichText, LoadsAndSavesFiles)
{
    QTemporaryDir dir;
    const QString txt = dir.filePath("brief.txt"), rtf = dir.filePath("brief.rtf");
    // Bytes of the Windows Western code page: DF is "ß" and 80 the euro sign. The literal is split
    // after \xdf because a hex escape takes every hex digit that follows, and the "e" would become
    // part of it.
    const QByteArray bytes("Stra\xdf" "e 1\r\n\r\n\x80 12,50\tTab\r\n");
    {
        // The inner scope closes the file at its end, so the bytes are on disk before loadText
        // opens it.
        QFile f(txt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    rt::RichText doc;
    ASSERT_TRUE(doc.loadText(txt));
    EXPECT_EQ(doc.text(), u8("Stra\xc3\x9f" "e 1\n\n\xe2\x82\xac 12,50\tTab\n"));
    const QString copy = dir.filePath("kopie.txt");
    ASSERT_TRUE(doc.saveText(copy));
    QFile c(copy);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    // Saving turns each "\n" back into "\r\n" and the text back into single bytes, so the copy
    // matches the file first written.
    EXPECT_EQ(c.readAll(), bytes);

    doc.setCharFormat(0, 6, {.bold = true});
    ASSERT_TRUE(doc.saveRtf(rtf));
    rt::RichText again;
    ASSERT_TRUE(again.loadRtf(rtf));
    EXPECT_EQ(again.text(), doc.text());
    EXPECT_EQ(again.charFormat(0, 6).bold, true);

    // A plain text under an .rtf name loads as text; a missing file is a failure.
    ASSERT_TRUE(again.loadRtf(txt));
    EXPECT_EQ(again.text(), doc.text());
    EXPECT_FALSE(again.loadRtf(dir.filePath("fehlt.rtf")));
    EXPECT_FALSE(again.loadText(dir.filePath("fehlt.txt")));
    // The folder "kein" does not exist in the new temporary directory; saving reports failure
    // instead of creating it.
    EXPECT_FALSE(doc.saveRtf(dir.filePath("kein/ordner.rtf")));
}

TEST(RtfFormat, TwipsSurviveTheDocumentUnit)
{
    // Small values catch rounding: 7 twips are 0.35 points, which a unit of whole points would
    // lose. The negative value stands for hanging indents, and the last one is the upper limit.
    for (int t : {0, 1, 7, 15, 113, 567, 1134, 1418, 9866, -360, rt::kMaxTwips})
        EXPECT_EQ(rt::docToTwips(rt::twipsToDoc(t)), t) << t;
}
