/*
 * Checks the writing of the DTAUS clearing file, from single fields up to a whole file compared
 * with a stored one. The fill functions format values into the shared buffers CLG_F::Dtaus, and a
 * Put call then writes the record at a numbered place of 128 bytes. A and E records take one
 * place, a C record takes two. A value that does not fit its field makes the Put call return false
 * without writing, and the reason goes to a message box or, in a batch run, to the error log.
 */
#include "CLG_F.h"
#include "Globals.h"
#include "QV_STD.h"
#include "TestSupport.h"
#include "sys_test_env.h"

#include <gtest/gtest.h>

#include <QFile>

using rt::test::Expect;
using rt::test::MsgScript;

namespace {

struct DtausEnv : SysEnv {
    // Buffers, fault text and directory are globals that outlive a test, so each environment sets
    // them anew. The file then lies in this test's own directory as DATA/DTAUS1.
    DtausEnv()
    {
        CLG_F::Dtaus = CLG_F::DtausBuffers();
        CLG_F::DtausFault.clear();
        CLG_F::DtausName = rt::storedDir(dir.data());
    }
    // This body runs before the base class is torn down, so the file is closed while its directory
    // still exists. The error log is closed here too, as a test that opens it leaves that to the
    // environment.
    ~DtausEnv()
    {
        CLG_F::DtausClose();
        CLG_F::DtausFault.clear();
        QV_STD::ErrLog("close");
    }
    // Also called while the file is still open, so a record must be readable as soon as its Put
    // call returns.
    QByteArray file() const { return bytes("DATA/DTAUS1"); }
};

// Bank code and account number are kept as typed, with blanks, dashes or slashes. ext may hold at
// most two parts: fillC has fields for two but takes length and count from the size of the list.
struct Payment {
    QString blz, kto;
    double amount;
    QString name, purpose;
    QStringList ext;
};

// Longer than the 27 characters of the name fields, which end up with "Hausverwaltung Schäfer
// GmbH".
const QString SenderName = "Hausverwaltung Schäfer GmbH & Co. KG";
const QString SenderBlz = "370 501 98";
const QString SenderKto = "1234-567";

// The record buffers filled field by field as the clearing run fills them (euro file).
void fillA()
{
    using namespace CLG_F;
    Dtaus.A.A3 = "GK";
    Dtaus.A.A4 = DtausNum(8, SenderBlz);
    Dtaus.A.A6 = DtausText(27, SenderName, true);
    // Cuts day, month and two-digit year out of dd.mm.yyyy: "15.03.2026" becomes "150326".
    Dtaus.A.A7 = Heute.mid(0, 2) + Heute.mid(3, 2) + Heute.mid(8, 2);
    Dtaus.A.A9 = DtausNum(10, SenderKto);
    Dtaus.A.A12 = "1";
}

void fillC(const Payment& p)
{
    using namespace CLG_F;
    const int n = int(p.ext.size());
    // Each extension part adds 29 characters, a two-digit code and 27 of text, so the length is
    // 187, 216 or 245. All of these need two places of 128 bytes.
    Dtaus.C.C1 = DtausNum(4, QString::number(187 + 29 * n));
    Dtaus.C.C3 = DtausNum(8, SenderBlz);
    Dtaus.C.C4 = DtausNum(8, p.blz);
    Dtaus.C.C5 = DtausNum(10, p.kto);
    Dtaus.C.C7 = "51000";
    Dtaus.C.C9 = DtausNum(11, "0");
    Dtaus.C.C10 = DtausNum(8, SenderBlz);
    Dtaus.C.C11 = DtausNum(10, SenderKto);
    Dtaus.C.C12 = DtausAmount(11, p.amount);
    Dtaus.C.C14a = DtausText(27, p.name, true);
    Dtaus.C2.C15 = DtausText(27, SenderName, true);
    Dtaus.C2.C16 = DtausText(27, p.purpose, true);
    Dtaus.C2.C17a = "1";
    Dtaus.C2.C18 = DtausNum(2, QString::number(n));
    // The empty values matter as much as the filled ones: the buffers are shared, and without them
    // a payment would carry the extension parts of the one before.
    Dtaus.C2.C19 = n >= 1 ? "02" : "";
    Dtaus.C2.C20 = n >= 1 ? DtausText(27, p.ext[0], true) : QString();
    Dtaus.C2.C21 = n >= 2 ? "02" : "";
    Dtaus.C2.C22 = n >= 2 ? DtausText(27, p.ext[1], true) : QString();
}

// The two control sums are plain totals of the account numbers and bank codes, and must be taken
// from the C records as formatted.
void fillE(int count, double sum, qint64 sumKto, qint64 sumBlz)
{
    using namespace CLG_F;
    Dtaus.E.E4 = DtausNum(7, QString::number(count));
    Dtaus.E.E5 = DtausNum(13, "0");
    Dtaus.E.E6 = DtausNum(17, QString::number(sumKto));
    Dtaus.E.E7 = DtausNum(17, QString::number(sumBlz));
    Dtaus.E.E8 = DtausAmount(13, sum);
}

// Texts as a DOS program left them, read as Windows-1252: 0x94 is U+201D, 0x81 U+0081,
// 0xE1 "á", 0x99 U+2122.
const QString DosJoerg = QString("J") + QChar(0x201D) + "rg M" + QChar(0x81) + "ller";
const QString DosStrasse = QString("Stra") + QChar(0xE1) + "enbau " + QChar(0x2122) + "zt" + QChar(0x81) + "rk";

} // namespace

TEST(Dtaus, GoldenFileWithNoneOneAndTwoExtensionParts)
{
    DtausEnv env;
    const Payment payments[] = {
        {"100 200 30", "98765", 1234.56, "  " + DosJoerg + "  ", "Miete März 2026", {}},
        {"200 505 50", "12-3456/7890", 99.99, DosStrasse, "Rechnung 4711", {"Teilzahlung"}},
        {"700 901 00", "555000", 1500.0, "Ärztehaus Überlingen eG", "Nebenkosten Abrechnung 2025",
         {"Objekt Seestraße 12", "Wohnung 3 OG links"}},
    };
    CLG_F::DtausKill();
    ASSERT_TRUE(CLG_F::DtausOpen());
    // Numbers count from 1. DtausPutC moves rec on by one only, to its second half, so the loop
    // adds another: A is at 1, the payments at 2, 4 and 6, and E at 8.
    int rec = 1;
    fillA();
    ASSERT_TRUE(CLG_F::DtausPutA(rec++));
    double sum = 0;
    qint64 sumKto = 0, sumBlz = 0;
    for (const Payment& p : payments) {
        fillC(p);
        ASSERT_TRUE(CLG_F::DtausPutC(rec));
        ++rec;
        sum += p.amount;
        // Read back from the formatted fields, because "12-3456/7890" as typed would convert to 0,
        // while the field holds 1234567890.
        sumKto += CLG_F::Dtaus.C.C5.str().toLongLong();
        sumBlz += CLG_F::Dtaus.C.C4.str().toLongLong();
    }
    fillE(3, sum, sumKto, sumBlz);
    ASSERT_TRUE(CLG_F::DtausPutE(rec));
    CLG_F::DtausClose();
    const QByteArray golden = SysEnv::golden("dtaus_euro.bin");
    ASSERT_EQ(golden.size(), 1024);
    const QByteArray got = env.file();
    ASSERT_EQ(got.size(), golden.size());
    // Compared record by record, so that a difference is reported with the number of its record.
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(got.mid(r * 128, 128), golden.mid(r * 128, 128)) << "record " << r + 1;
}

TEST(Dtaus, NumericFields)
{
    // Blanks, dashes and slashes are dropped, then zeros fill up from the left. The width is
    // checked without leading zeros, so the 13 digits of "0001234567890" still fit into 10.
    struct Case { int width; const char* text; const char* out; } cases[] = {
        {8, "370 501 98", "37050198"},
        {10, "12-34/56", "0000123456"},
        {10, "0001234567890", "1234567890"},     // leading zeros carry no digits
        {7, "3", "0000003"},
        {10, "12.3ab", "000012.3AB"},            // other characters stay, upper case
        {4, "", "0000"},
        {2, "0", "00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CLG_F::DtausNum(c.width, QString::fromUtf8(c.text)), QString::fromUtf8(c.out))
            << c.text;
    }
    EXPECT_TRUE(CLG_F::DtausFault.isEmpty());
}

TEST(Dtaus, AmountFields)
{
    // Amounts are written in cents without a separator. 999999999.99 is the largest that fits 11
    // digits.
    struct Case { int width; double amount; const char* out; } cases[] = {
        {11, 1234.56, "00000123456"},
        {11, 0.005, "00000000001"},               // rounded to the cent, halves up
        {11, 5, "00000000500"},
        {13, 2834.55, "0000000283455"},
        {11, 999999999.99, "99999999999"},
    };
    for (const Case& c : cases) EXPECT_EQ(CLG_F::DtausAmount(c.width, c.amount), c.out) << c.amount;
    EXPECT_TRUE(CLG_F::DtausFault.isEmpty());
}

TEST(Dtaus, TextFields)
{
    // Outer blanks are cut off before the text is filled up to its width.
    EXPECT_EQ(CLG_F::DtausText(27, "   Meier & Söhne  "), "Meier & Söhne" + QString(14, ' '));
    // The third argument turns the DOS characters into the right umlauts. Without it they stay, as
    // the á of "Málaga" does below.
    EXPECT_EQ(CLG_F::DtausText(27, DosJoerg, true), "Jörg Müller" + QString(16, ' '));
    EXPECT_EQ(CLG_F::DtausText(27, DosStrasse, true), "Straßenbau Öztürk" + QString(10, ' '));
    // Windows-1252 text (the payment-order collector's) is written as it is.
    const QString win = QString::fromUtf8("Málaga Šimek Žilina \u201eRuhe\u201c \"x\"");
    EXPECT_EQ(CLG_F::DtausText(40, win), win.leftJustified(40, ' '));
    // A text that is too long is cut without a fault, unlike a number or an amount.
    EXPECT_EQ(CLG_F::DtausText(5, "abcdefgh"), "abcde");
    EXPECT_EQ(CLG_F::DtausText(3, ""), "   ");
}

// A value the field cannot hold stops the record with a message; nothing is written
// with a sign dropped or digits cut, and the next good record goes out.
TEST(Dtaus, RefusedValuesStopTheRecord)
{
    // The amount is judged after rounding: 0.004 is 0 cents and refused like 0, whereas 0.005
    // would be one cent. 1e10 makes 13 digits in cents.
    struct Case { Payment p; const char* msg; } cases[] = {
        {{"100 200 30", "123456789012", 10.0, "Kunde", "Zweck", {}}, "123456789012 hat mehr als 10 Stellen"},
        {{"100 200 300", "98765", 10.0, "Kunde", "Zweck", {}}, "100 200 300 hat mehr als 8 Stellen"},
        {{"100 200 30", "98765", -5.0, "Kunde", "Zweck", {}}, "Der Betrag -5,00 ist nicht größer als 0"},
        {{"100 200 30", "98765", 0.0, "Kunde", "Zweck", {}}, "Der Betrag 0,00 ist nicht größer als 0"},
        {{"100 200 30", "98765", 0.004, "Kunde", "Zweck", {}}, "ist nicht größer als 0"},
        {{"100 200 30", "98765", 1e10, "Kunde", "Zweck", {}}, "hat mehr als 11 Stellen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        DtausEnv env;
        ASSERT_TRUE(CLG_F::DtausOpen());
        int rec = 2;
        fillC(c.p);
        {
            MsgScript boxes{{QString::fromUtf8(c.msg), rt::Answer::Ok}};
            EXPECT_FALSE(CLG_F::DtausPutC(rec));
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_EQ(boxes.seen()[0].title, "Clearing");
            EXPECT_TRUE(boxes.seen()[0].text.contains("Der Clearingsatz wurde nicht geschrieben!"));
        }
        // Neither half was written and the number did not move, so the corrected record can take
        // the same place. The file then has three places, the first being the gap left for the A
        // record.
        EXPECT_EQ(rec, 2);
        EXPECT_EQ(env.file().size(), 0);
        fillC({"100 200 30", "98765", 10.0, "Kunde", "Zweck", {}});
        EXPECT_TRUE(CLG_F::DtausPutC(rec));
        EXPECT_EQ(rec, 3);
        EXPECT_EQ(env.file().size(), 3 * 128);
    }
}

TEST(Dtaus, RefusalGoesToTheErrorLogOfABatchRun)
{
    DtausEnv env;
    ASSERT_TRUE(CLG_F::DtausOpen());
    // With the log open the refusal goes into ErrLogTxt, so no message box is scripted here.
    QV_STD::ErrLog("open");
    fillC({"100 200 30", "98765", -1.0, "Kunde", "Zweck", {}});
    int rec = 2;
    EXPECT_FALSE(CLG_F::DtausPutC(rec));
    EXPECT_TRUE(QV_STD::ErrLogTxt.contains("Der Betrag -1,00 ist nicht größer als 0!"));
    // The refused call has to clear the fault, or it would still be set for the next record.
    EXPECT_TRUE(CLG_F::DtausFault.isEmpty());
}

TEST(Dtaus, RecordsLieAtTheirNumbersAndKillRemovesTheFile)
{
    DtausEnv env;
    ASSERT_TRUE(CLG_F::DtausOpen());
    fillA();
    int rec = 2;
    // The C record is written first, at 2 and 3, and the A record afterwards at 1. The place
    // depends on the number alone, and the second half of C begins with the sender's name.
    fillC({"100 200 30", "98765", 10.0, "Kunde", "Zweck", {}});
    ASSERT_TRUE(CLG_F::DtausPutC(rec));
    EXPECT_EQ(rec, 3);
    ASSERT_TRUE(CLG_F::DtausPutA(1));
    const QByteArray f = env.file();
    ASSERT_EQ(f.size(), 3 * 128);
    EXPECT_EQ(f.mid(0, 5), "0128A");
    EXPECT_EQ(f.mid(128, 5), "0187C");
    EXPECT_EQ(f.mid(256, 5), "Hausv");
    CLG_F::DtausClose();
    CLG_F::DtausClose();   // twice does no harm
    EXPECT_FALSE(CLG_F::DtausPutA(1));
    CLG_F::DtausKill();
    EXPECT_FALSE(QFile::exists(env.dir.path("DATA/DTAUS1")));
    CLG_F::DtausKill();    // nothing there: no error
}
