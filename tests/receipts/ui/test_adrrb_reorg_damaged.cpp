// The receipt book window keeps its book open while it is shown; the book damaged under it
// meanwhile: the menu's reorganisation writes nothing, names the file and says it did not
// reorganise; the activation's run after it writes nothing and shows no further box.
#include "AdrRbOpsSupport.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <limits>

using namespace RBX_F;
using namespace rbops;
using rt::Answer;
using rt::test::MsgScript;

namespace {

constexpr int Len = rt::recordSize<RbRecord>();

struct Damage {
    const char* name;
    void (*apply)(QByteArray& book);
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

const Damage Damages[] = {
    {"CutByItsLastRecord", [](QByteArray& b) { b.chop(Len); }},
    {"CutInsideItsLastRecord", [](QByteArray& b) { b.chop(Len / 2 + 1); }},
    {"AHeaderByteFlipped", [](QByteArray& b) { b[rt::fieldOffset<RbHeadRecord>("AnzDat") + 1] ^= 0x40; }},
    {"Emptied", [](QByteArray& b) { b.clear(); }},
    {"AGrossMadeNaN",
     [](QByteArray& b) {
         const double nan = std::numeric_limits<double>::quiet_NaN();
         std::memcpy(b.data() + Len + rt::fieldOffset<RbRecord>("Brutto"), &nan, sizeof nan);
     }},
};

// and a payment of R-2 in the payment book (so that a book of 0 bytes lost
// what that payment names).
void twoReceiptsOnePayment()
{
    RbHead.Gruppe = "DBT";
    ZbHead.Gruppe = "DBT";
    for (int day : {2, 3}) {
        Rb = RbRecord();
        Rb.BelNr = QStringLiteral("R-%1").arg(day - 1);
        Rb.BelDatum = rt::PackedDate(Y, 3, day);
        Rb.Netto = 10.0 * day;
        RbFile("newdat", 1, Y, 0);
    }
    RbFile("close", 1, Y, 0);
    Zb = ZbRecord();
    Zb.BelIdx = 2;
    Zb.BelNr = "R-2";
    Zb.BelDatum = rt::PackedDate(Y, 3, 3);
    Zb.ZahlDatum = rt::PackedDate(Y, 3, 28);
    Zb.Betrag = 1;
    ZbFile("newdat", 1, Y, 0);
    ZbFile("close", 1, Y, 0);
}

class AdrRbReorgOverDamage : public ::testing::TestWithParam<Damage> {};

} // namespace

TEST_P(AdrRbReorgOverDamage, WritesNothingAndSaysItDidNotReorganise)
{
    OpsEnv e;
    twoReceiptsOnePayment();
    ADRRB* w = nullptr;
    {
        MsgScript none;
        w = e.open("DBT");
    }
    const QString path = QFileInfo(QDir(e.year(1, Y)).filePath(BookFileName("RB", "DBT", 1, Y))).absoluteFilePath();
    const QString zbPath = QDir(e.year(1, Y)).filePath(BookFileName("ZB", "DBT", 1, Y));
    QByteArray bytes = rt::test::readAll(path);
    GetParam().apply(bytes);
    ASSERT_TRUE(rt::test::writeAll(path, bytes));
    const QByteArray payments = rt::test::readAll(zbPath);
    {
        MsgScript boxes{{"Start Reorganisation?", Answer::Ok},
                        {"Belegbuch beschädigt: " + path},
                        {"Die Reorganisation wurde nicht ausgeführt: die Datei " + path + " ist beschädigt."}};
        w->MenuCmd(1, 0);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(rt::test::readAll(path), bytes) << "the damaged book keeps every byte";
    EXPECT_EQ(rt::test::readAll(zbPath), payments) << "the payment book keeps every byte";
    {
        MsgScript none;   // told already: the activation's run stays quiet
        w->Form_Activate();
    }
    EXPECT_EQ(rt::test::readAll(path), bytes) << "the damaged book keeps every byte";
    EXPECT_EQ(rt::test::readAll(zbPath), payments) << "the payment book keeps every byte";
}

INSTANTIATE_TEST_SUITE_P(EveryDamage, AdrRbReorgOverDamage, ::testing::ValuesIn(Damages),
                         [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });

// The payment book damaged under the window: the receipt book, in order, is left as it is,
// and the payments' links are not taken for links in order: the menu's run names the
// payment book and says the payments were not matched to their receipts.
TEST(AdrRbReorgOverDamagedPaymentBook, SaysThePaymentsWereNotMatched)
{
    OpsEnv e;
    twoReceiptsOnePayment();
    ADRRB* w = nullptr;
    {
        MsgScript none;
        w = e.open("DBT");
    }
    const QString zbPath = QFileInfo(QDir(e.year(1, Y)).filePath(BookFileName("ZB", "DBT", 1, Y))).absoluteFilePath();
    QByteArray bytes = rt::test::readAll(zbPath);
    bytes.chop(rt::recordSize<ZbRecord>());
    ASSERT_TRUE(rt::test::writeAll(zbPath, bytes));
    {
        MsgScript boxes{{"Start Reorganisation?", Answer::Ok},
                        {"Zahlungsbuch beschädigt: " + zbPath},
                        {"Die Zahlungen wurden nicht ihren Belegen zugeordnet: die Datei " + zbPath + " ist beschädigt."}};
        w->MenuCmd(1, 0);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(rt::test::readAll(zbPath), bytes) << "the damaged book keeps every byte";
}
