/*
 * Checks how tables and texts go to and from files. LineRead gives one line after another in the
 * shared QV_FIL::TxtLine, FieldSplit cuts it into fields, and TableWrite writes titles and rows.
 * Both LineRead and TableWrite keep their file open between calls, so their first argument or mode
 * leads through opening, going on and closing. The extension decides about separator and quoting.
 * Whole texts and lists of lines are checked at the end, together with the cases where a file is
 * removed.
 */
#include "QV_FIL.h"
#include "QV_STD.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

using rt::test::MsgScript;
using rt::test::TempDataDir;
using rt::test::readFile;
using rt::test::writeFile;

namespace {

// Mode 1 opens the file and already reads the first line, hence the do loop; mode 2 reads the next
// one. At the end the reader closes by itself, so no closing call is needed. A missing or empty
// file gives an empty list.
QStringList readAll(const QString& path)
{
    QStringList out;
    if (QV_FIL::LineRead(path, 1) != 1) return out;
    do out << QV_FIL::TxtLine;
    while (QV_FIL::LineRead(path, 2) == 1);
    return out;
}

} // namespace

TEST(Exchange, FieldSepFollowsTheExtension)
{
    // Upper or lower case makes no difference, but the dot does: the bare name "csv" has no
    // extension and gets the TAB.
    EXPECT_EQ(QV_FIL::FieldSep("Import.csv"), ";");
    EXPECT_EQ(QV_FIL::FieldSep("C:\\EXPORT\\IMPORT.CSV"), ";");
    EXPECT_EQ(QV_FIL::FieldSep("ADRESSEN.qvx"), "\t");
    EXPECT_EQ(QV_FIL::FieldSep("liste.tsv"), "\t");
    EXPECT_EQ(QV_FIL::FieldSep("csv"), "\t");
}

TEST(Exchange, LineEndsCrLfCrAndLfGiveTheSameLines)
{
    TempDataDir dir;
    const QString p = dir.data() + "/T.qvx";
    // CR LF counts as one end, LF CR as two with an empty line between them. An end at the close
    // of the file adds no line, and a last line without one is still read.
    struct Case { const char* name; QByteArray bytes; QStringList lines; } cases[] = {
        {"CR LF", "Name\tOrt\r\nA\tB\r\n\r\nC\tD\r\n", {"Name\tOrt", "A\tB", "", "C\tD"}},
        {"CR", "Name\tOrt\rA\tB\r\rC\tD", {"Name\tOrt", "A\tB", "", "C\tD"}},
        // An empty line inside an LF-only file is a line too; the last LF adds none.
        {"LF", "Name\tOrt\nA\tB\n\nC\tD\n", {"Name\tOrt", "A\tB", "", "C\tD"}},
        {"LF without last", "Name\tOrt\nA\tB", {"Name\tOrt", "A\tB"}},
        {"one line", "Name", {"Name"}},
        // Mixed in one file, as tables pasted together come: every end ends one line.
        {"CR LF, LF and CR mixed", "Name\tOrt\r\nA\tB\nC\tD\rE\tF\r\n", {"Name\tOrt", "A\tB", "C\tD", "E\tF"}},
        {"LF first, CR LF later", "Name\nA\r\nB\nC", {"Name", "A", "B", "C"}},
        {"CR LF first, LF later", "Name\r\nA\nB\n", {"Name", "A", "B"}},
        {"LF CR is two ends", "A\n\rB", {"A", "", "B"}},
    };
    for (const Case& c : cases) {
        writeFile(p, c.bytes);
        EXPECT_EQ(readAll(p), c.lines) << c.name;
    }
}

TEST(Exchange, LineNumbersCountEveryLine)
{
    TempDataDir dir;
    const QString p = dir.data() + "/T.qvx";
    writeFile(p, "Titel\r\neins\n\nvier\rfuenf");
    // 0 means that no file is being read. The state is shared by all tests, so this also needs
    // earlier readers to have come to their end.
    EXPECT_EQ(QV_FIL::LineNo(), 0);
    QStringList seen;
    for (int r = QV_FIL::LineRead(p, 1); r == 1; r = QV_FIL::LineRead(p, 2))
        seen << QString::number(QV_FIL::LineNo()) + ":" + QV_FIL::TxtLine;
    // The empty line takes number 3, so the numbers match the places in the file whichever line
    // ends it uses.
    EXPECT_EQ(seen, QStringList({"1:Titel", "2:eins", "3:", "4:vier", "5:fuenf"}));
    EXPECT_EQ(QV_FIL::LineNo(), 0) << "closed at the end";
}

TEST(Exchange, EmptyOrMissingTableGivesZeroAndIsKept)
{
    TempDataDir dir;
    const QString p = dir.data() + "/IMPORT.csv";
    EXPECT_EQ(QV_FIL::LineRead(p, 1), 0);
    writeFile(p, "");
    EXPECT_EQ(QV_FIL::LineRead(p, 1), 0);
    EXPECT_TRUE(QFile::exists(p));
    // Going on with no file open and an unknown mode both give 0, the same as the end of a file.
    EXPECT_EQ(QV_FIL::LineRead(p, 2), 0);
    EXPECT_EQ(QV_FIL::LineRead(p, 7), 0);
}

TEST(Exchange, ReaderLetsOthersReadButNotWriteUntilClosed)
{
    TempDataDir dir;
    const QString p = dir.data() + "/T.qvx";
    writeFile(p, "a\r\nb\r\n");
    ASSERT_EQ(QV_FIL::LineRead(p, 1), 1);
    const int again = QV_STD::FileOpen("i", p);
    EXPECT_NE(again, 0);
    // Closed before the write is tried, so that only the hold of LineRead can be what locks the
    // file.
    QV_STD::FileClose(again);
    {
        MsgScript boxes{{"ist gesperrt!", rt::Answer::Cancel}};
        EXPECT_EQ(QV_FIL::TableWrite("init", p, {"x"}), 0);
    }
    // Mode 0 gives the file up early, with the second line still unread. Only then can "init" open
    // the same path for writing.
    EXPECT_EQ(QV_FIL::LineRead(p, 0), 0);
    EXPECT_EQ(QV_FIL::TableWrite("init", p, {"x"}), 1);
    EXPECT_EQ(QV_FIL::TableWrite("clear", p, {}), 1);
}

// A ".csv" table quotes every field and doubles inner quotes, so fields with ";" and
// quotes come back whole; a TAB table writes the fields as they are.
TEST(Exchange, TablesRoundTripInWindows1252)
{
    TempDataDir dir;
    const QStringList titles{"Name", "Straße", "Notiz"};
    const QList<QStringList> rows{
        {"Müller; Söhne", "Hauptstr. 1", "sagt \"ja\""},
        {"", "\"", "a\"\";b"},
        {"Ärger", "x", ""},
    };
    for (const char* name : {"ADR.csv", "ADR.qvx"}) {
        const QString p = dir.data() + "/" + name;
        ASSERT_EQ(QV_FIL::TableWrite("init", p, titles), 1);
        for (const QStringList& r : rows) EXPECT_EQ(QV_FIL::TableWrite("data", p, r), 1);
        EXPECT_EQ(QV_FIL::TableWrite("clear", p, {}), 1);
        // After "clear" a row is refused with 0, and so is "open", which is no action of
        // TableWrite.
        EXPECT_EQ(QV_FIL::TableWrite("data", p, titles), 0);   // closed
        EXPECT_EQ(QV_FIL::TableWrite("open", p, titles), 0);

        const QString sep = QV_FIL::FieldSep(p);
        const QStringList lines = readAll(p);
        ASSERT_EQ(lines.size(), 4) << name;
        EXPECT_EQ(QV_FIL::FieldSplit(lines[0], sep), titles) << name;
        // For the TAB table only the titles are compared. It writes quotes as they are, while
        // FieldSplit takes enclosing quotes off TAB fields too, so such rows need not come back
        // the same.
        if (sep == ";") {
            for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(QV_FIL::FieldSplit(lines[i + 1], sep), rows[i]) << name;
        }
    }
    // Each umlaut is one byte in the file. The literal is split after \xdf because the following e
    // would otherwise be read as part of the hex number.
    EXPECT_EQ(readFile(dir.data() + "/ADR.csv").left(55),
              QByteArray("\"Name\";\"Stra\xdf" "e\";\"Notiz\"\r\n\"M\xfcller; S\xf6hne\";\"Hauptstr. 1\";"));
    // Doubling inside the enclosing quotes turns a field of one quote into four quotes, and an
    // empty field into two.
    EXPECT_TRUE(readFile(dir.data() + "/ADR.csv").contains("\"sagt \"\"ja\"\"\"\r\n\"\";\"\"\"\";\"a\"\"\"\";b\"\r\n"));
    EXPECT_EQ(readFile(dir.data() + "/ADR.qvx"),
              QByteArray("Name\tStra\xdf" "e\tNotiz\r\nM\xfcller; S\xf6hne\tHauptstr. 1\tsagt \"ja\"\r\n\t\"\ta\"\";b\r\n"
                         "\xc4rger\tx\t\r\n"));
}

TEST(Exchange, PlainTablesSplitAsBefore)
{
    // Enclosing quotes are removed only as a pair: "offen without its closing quote keeps the one
    // it has. A separator at the end makes one more empty field, and an empty line gives one empty
    // field, not none.
    struct Case { const char* line; const char* sep; QStringList fields; } cases[] = {
        {"\"A\";\"B\";\"C\"", ";", {"A", "B", "C"}},
        {"A;B;;C", ";", {"A", "B", "", "C"}},
        {"\"sagt \"ja\" laut\";x", ";", {"sagt \"ja\" laut", "x"}},   // older files: inner quotes single
        {"\"offen;x", ";", {"\"offen", "x"}},
        {"\"a\";", ";", {"a", ""}},
        {"", ";", {""}},
        {"\"A\"\t\"B\"\tC", "\t", {"A", "B", "C"}},
        {"a;b\tc", "\t", {"a;b", "c"}},
    };
    for (const Case& c : cases) EXPECT_EQ(QV_FIL::FieldSplit(c.line, c.sep), c.fields) << c.line;
}

TEST(Exchange, WholeTextFiles)
{
    TempDataDir dir;
    const QString p = dir.data() + "/NOTIZ.TXT";
    QString text = "unchanged";
    // A missing file counts as an empty text, so the old content of the variable is cleared.
    QV_FIL::TextFileRead(p, text);
    EXPECT_EQ(text, "");
    QV_FIL::TextFileWrite(p, QStringLiteral("Grüße\r\nzweite"));
    EXPECT_EQ(readFile(p), "Gr\xfc\xdf" "e\r\nzweite");
    QV_FIL::TextFileRead(p, text);
    EXPECT_EQ(text, QStringLiteral("Grüße\r\nzweite"));
    // Writing an empty text removes the file instead of leaving one of 0 bytes.
    QV_FIL::TextFileWrite(p, "");
    EXPECT_FALSE(QFile::exists(p));

    // A refused open leaves the caller's text as it was.
    writeFile(p, "neu");
    const int writer = QV_STD::FileOpen("o", p);
    // A locked file is not treated like a missing one: the caller keeps "alt" and does not end up
    // with an empty text.
    text = "alt";
    {
        MsgScript boxes{{"ist gesperrt!", rt::Answer::Cancel}};
        QV_FIL::TextFileRead(p, text);
    }
    EXPECT_EQ(text, "alt");
    QV_STD::FileClose(writer);
}

TEST(Exchange, TextLinesReadAtMostTheSlotsAndWriteWithCrLf)
{
    TempDataDir dir;
    const QString p = dir.data() + "/FORM.TXT";
    QStringList lines{"1", "2", "3", "4", "5", "6", "7", "8"};
    int count = 8;
    // Mode 2 writes the first count lines, each closed with CR LF, the last one too.
    EXPECT_EQ(QV_STD::TextLines(2, p, lines, count), 1);
    EXPECT_EQ(readFile(p), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
    // The size of the list is the limit for reading, so it must have its slots beforehand. Five
    // slots take five of the eight lines, and count changes from 8 to 5; 99 slots take all eight.
    QStringList five(5);
    EXPECT_EQ(QV_STD::TextLines(1, p, five, count), 5);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(five, (QStringList{"1", "2", "3", "4", "5"}));
    QStringList many(99);
    EXPECT_EQ(QV_STD::TextLines(1, p, many, count), 8);
    // count decides, not the list: lines still holds eight entries, but with 0 nothing is written
    // and the file is removed. Reading it afterwards gives 0.
    count = 0;
    EXPECT_EQ(QV_STD::TextLines(2, p, lines, count), 0);
    EXPECT_FALSE(QFile::exists(p));
    EXPECT_EQ(QV_STD::TextLines(1, p, many, count), 0);
}
