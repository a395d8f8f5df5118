/*
 * Reads bank statement files turnover by turnover and checks the fields left behind. FtamRead with
 * 1 opens a file, repeated calls with 2 bring in the next turnover, and 0 closes it. The fields of
 * a turnover are picked up from the shared record QV_FIL::Sta, so a test has to look at that
 * record before its next read. Broken files are read while a MsgScript stands ready to answer the
 * message box.
 */
#include "QV_FIL.h"
#include "QV_STD.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

using rt::test::Expect;
using rt::test::MsgScript;
using rt::test::TempDataDir;
using rt::test::readFile;
using rt::test::writeFile;

namespace {

struct Turnover {
    QString blz, konto, datum, betrag, butyp, zweck, empfBlz, empfKonto, empf;
};

// Takes a trimmed copy of the shared record, so the expected values can be written without
// padding. The currency is compared untrimmed, as "EUR" plus one blank.
Turnover current()
{
    const QV_FIL::StaRecord& s = QV_FIL::Sta;
    EXPECT_EQ(s.Waehrung.str(), "EUR ");
    return {s.Blz.trimmed(), s.KontoNr.trimmed(), s.Datum.trimmed(), s.Betrag.trimmed(), s.BuTyp.trimmed(),
            s.Zweck.trimmed(), s.EmpfBlz.trimmed(), s.EmpfKonto.trimmed(), s.EmpfName.trimmed()};
}

void expectTurnover(const Turnover& got, const Turnover& want)
{
    EXPECT_EQ(got.blz, want.blz);
    EXPECT_EQ(got.konto, want.konto);
    EXPECT_EQ(got.datum, want.datum);
    EXPECT_EQ(got.betrag, want.betrag);
    EXPECT_EQ(got.butyp, want.butyp);
    EXPECT_EQ(got.zweck, want.zweck);
    EXPECT_EQ(got.empfBlz, want.empfBlz);
    EXPECT_EQ(got.empfKonto, want.empfKonto);
    EXPECT_EQ(got.empf, want.empf);
}

} // namespace

// Two statements: a credit with its details spread over two lines, a debit, and a last
// turnover that ends the file without any ":" line behind it.
TEST(Statement, ReadsTheFixtureTurnoverByTurnover)
{
    const QString path = rt::test::testData("statement.sta");
    ASSERT_EQ(QV_FIL::FtamRead(path, 1), 1);

    ASSERT_EQ(QV_FIL::FtamRead(path, 2), 1);
    expectTurnover(current(), {"76050101", "0012345678", "071130", "123,45", "GUTSCHRIFT",
                               "Rechnung 4711 Kunde Mueller Danke", "50010517", "0000987654",
                               QStringLiteral("Müller GmbH")});

    ASSERT_EQ(QV_FIL::FtamRead(path, 2), 1);
    expectTurnover(current(), {"76050101", "0012345678", "071201", "-50,00", "LASTSCHRIFT", "Miete Dezember",
                               "", "", ""});

    ASSERT_EQ(QV_FIL::FtamRead(path, 2), 1);
    expectTurnover(current(), {"10020030", "999", "071205", "7,50", "ZINS", QString(80, 'X'), "", "", ""});

    // Past the last turnover a further read gives 0 again. Closing gives 0 too, and a read after
    // the close is answered the same way.
    EXPECT_EQ(QV_FIL::FtamRead(path, 2), 0);
    EXPECT_EQ(QV_FIL::FtamRead(path, 2), 0);
    EXPECT_EQ(QV_FIL::FtamRead(path, 0), 0);
    EXPECT_EQ(QV_FIL::FtamRead(path, 2), 0);
}

TEST(Statement, LastTurnoverBeforeTheEndIsReturnedAlsoAfterALookAhead)
{
    TempDataDir dir;
    const QString p = dir.data() + "/KONTO.STA";
    // No balance line stands between the turnovers, so the second ":61:" has to end the first one,
    // and the final ":86:" line lacks even its CR LF.
    writeFile(p, ":25:12345678/42\r\n:61:260105CR1,00N\r\n:86:?20A\r\n:61:260106DR2,00NX\r\n:86:?20B");
    ASSERT_EQ(QV_FIL::FtamRead(p, 1), 1);
    ASSERT_EQ(QV_FIL::FtamRead(p, 2), 1);
    EXPECT_EQ(current().zweck, "A");
    ASSERT_EQ(QV_FIL::FtamRead(p, 2), 1);
    EXPECT_EQ(current().zweck, "B");
    EXPECT_EQ(current().betrag, "-2,00");
    EXPECT_EQ(QV_FIL::FtamRead(p, 2), 0);
    QV_FIL::FtamRead(p, 0);
}

TEST(Statement, AmountWithoutMarkOrEndIsRefusedWithAMessage)
{
    TempDataDir dir;
    const QString p = dir.data() + "/BAD.STA";
    // The first line has no C or D before the amount, the second no N behind it, and the third no
    // digits between the mark and the N.
    for (const char* line : {":61:2601050105123,45NTRF", ":61:260105CR123,45", ":61:260105CRN"}) {
        writeFile(p, QByteArray(line) + "\r\n:86:?20Zweck\r\n:62F:C\r\n");
        ASSERT_EQ(QV_FIL::FtamRead(p, 1), 1);
        MsgScript boxes{{"Umsatz ohne gültigen Betrag", rt::Answer::Ok}};
        EXPECT_EQ(QV_FIL::FtamRead(p, 2), 0) << line;
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "FTAM-Datei");
        EXPECT_TRUE(boxes.seen()[0].text.contains(line));
        // Closes the file before the next round writes it anew under the same name.
        QV_FIL::FtamRead(p, 0);
    }
}

TEST(Statement, FileWithoutLineBreaksIsNoStatement)
{
    TempDataDir dir;
    const QString p = dir.data() + "/ONELINE.STA";
    // These are 1104 bytes without a line break. The open still succeeds; the refusal comes with
    // the first read.
    writeFile(p, ":20:" + QByteArray(1100, 'A'));
    ASSERT_EQ(QV_FIL::FtamRead(p, 1), 1);
    MsgScript boxes{{"Keine gültige FTAM-Datei!", rt::Answer::Ok}};
    EXPECT_EQ(QV_FIL::FtamRead(p, 2), 0);
    QV_FIL::FtamRead(p, 0);
}

TEST(Statement, MissingEmptyAndRefusedFiles)
{
    TempDataDir dir;
    const QString p = dir.data() + "/EMPTY.STA";
    EXPECT_EQ(QV_FIL::FtamRead(p, 1), 0);
    writeFile(p, "");
    EXPECT_EQ(QV_FIL::FtamRead(p, 1), 0);
    EXPECT_TRUE(QFile::exists(p));   // an empty file is left where it is
    EXPECT_EQ(QV_FIL::FtamRead(p, 2), 0);

    writeFile(p, ":20:X\r\n");
    // Holding the file open for writing makes the open below fail as locked. Cancel in that box
    // gives -1, while a missing or empty file gives 0.
    const int writer = QV_STD::FileOpen("rw", p, 1);
    ASSERT_NE(writer, 0);
    MsgScript boxes{{"ist gesperrt!", rt::Answer::Cancel}};
    EXPECT_EQ(QV_FIL::FtamRead(p, 1), -1);
    QV_STD::FileClose(writer);
}
