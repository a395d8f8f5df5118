// The rent debit run and the prepayment change over a year's rate file that does not
// read: a shop tenant's rent (VAT key 1) is not booked with 0 % VAT, nothing is booked
// or changed, the run says so once naming the file, and the file keeps its bytes. Put
// back, the run books the rent with its VAT.
#include "RunTestSupport.h"

#include "QV_FIL.h"
#include "SLL_F.h"
#include "SLL_U.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace rbxtest;

namespace {

constexpr int Y = BookYear;   // 2024

// The rate file as PostDir writes it: tag, format and VAT slot count (6 bytes), nine
// VAT rates of 8 bytes, the discount slot count and five discount rates.
struct Damage {
    const char* name;
    void (*apply)(QByteArray&);
};
const Damage damages[] = {
    {"cut at a slot boundary (behind the VAT rates)", [](QByteArray& b) { b.truncate(6 + 9 * 8); }},
    {"cut inside a rate", [](QByteArray& b) { b.truncate(6 + 8 + 5); }},
    {"cut inside the header", [](QByteArray& b) { b.truncate(4); }},
    {"a header byte flipped", [](QByteArray& b) { b[1] = char(b[1] ^ 0x10); }},
    {"emptied", [](QByteArray& b) { b.clear(); }},
};

QString ratePath()
{
    return QFileInfo(QV_STD::FileNative(QV_FIL::FibuYearDir(1, Y) + "FbParm.qvd")).absoluteFilePath();
}

// A shop tenant paying 1.000,00 net rent with VAT key 1, in unit 1.
int shopTenant()
{
    const int t = RunDir::tenant("L1", 1000, 0, 0, 1);
    RunDir::object(1);
    RunDir::unit(1, [&](auto& u, auto& v) {
        u.MtrNr[0] = qint16(t);
        u.UstIdx = 1;
        v.Wert[1][4] = 1000;
    });
    return t;
}

} // namespace

TEST(RateFileUnread, RentRunBooksNothingAndNamesTheFile)
{
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        RunDir dir;
        const int t = shopTenant();
        const QString path = ratePath();
        ASSERT_EQ(QV_FIL::FbParmFile("load", 1, Y), 1);
        const QByteArray whole = rt::test::readAll(path);
        QByteArray damaged = whole;
        d.apply(damaged);
        rt::test::writeAll(path, damaged);
        {
            rt::test::MsgScript boxes{{"Fehler-Log"}};
            EXPECT_EQ(SLL_U::MieteSoll(1, 4, Y), 0);
            ASSERT_TRUE(boxes.done());
            const QString text = boxes.seen()[0].text;
            EXPECT_TRUE(text.contains("Die Sollstellung Miete 04/2024 wurde nicht gebucht: die Steuersätze sind nicht "
                                      "lesbar (Steuersatzdatei beschädigt: "
                                      + path + ")"))
                << qPrintable(text);
        }
        // The rates in memory are not taken as 0.
        EXPECT_EQ(QV_FIL::UstSatz[1], 19.0);
        EXPECT_TRUE(mtrBook().empty());
        EXPECT_TRUE(journal(4).isEmpty());
        ADR_F::AdrHead.Grp = "MTR";
        ADR_F::VrrFile("get", Y, t);
        EXPECT_EQ(ADR_F::Vrr[4], 0);
        ADR_F::VrrFile("close", Y);
        EXPECT_EQ(rt::test::readAll(path), damaged);

        // Again: the same refusal, the damage already told, still one box.
        {
            rt::test::MsgScript boxes{{"Die Sollstellung Miete 04/2024 wurde nicht gebucht"}};
            EXPECT_EQ(SLL_U::MieteSoll(1, 4, Y), 0);
        }
        EXPECT_TRUE(mtrBook().empty());

        // Whole again, the rent is booked with its VAT.
        rt::test::writeAll(path, whole);
        EXPECT_EQ(SLL_U::MieteSoll(1, 4, Y), 1);
        const std::vector<RunReceipt> r = mtrBook();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_DOUBLE_EQ(r[0].gross, 1190);
        EXPECT_TRUE(r[0].posted);
        EXPECT_EQ(rt::test::readAll(path), whole);
    }
}

// The house money carries no VAT: its run books over a rate file that does not read, and
// its log names the file.
TEST(RateFileUnread, HouseMoneyRunNeedsNoRates)
{
    RunDir dir;
    const int o = PostDir::address("EGT", "E1", "Brenner", "Eva");
    RunDir::object(1);
    RunDir::unit(1, [&](auto& u, auto& v) {
        u.EgtNr[0] = qint16(o);
        v.Wert[0][12] = 200;
    });
    const QString path = ratePath();
    rt::test::writeAll(path, QByteArray());
    {
        rt::test::MsgScript boxes{{"Steuersatzdatei beschädigt: " + path}};
        EXPECT_EQ(SLL_U::WohngeldSoll(1, 4, Y), 1);
    }
    RBX_F::RbHead.Gruppe = "EGT";
    RBX_F::RbFile("get", 1, Y, 0);
    EXPECT_EQ(RBX_F::RbHead.AnzDat, 1);
    RBX_F::RbFile("close", 1, Y, 0);
    EXPECT_EQ(rt::test::readAll(path), QByteArray());
}

// The prepayment change works the VAT of the rent data and the unit out from the rates:
// over a rate file that does not read it changes nothing.
TEST(RateFileUnread, PrepaymentChangeChangesNothing)
{
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        RunDir dir;
        RunDir::clientRecord();
        const int t = shopTenant();
        RunDir::unit(1, [&](auto&, auto& v) { v.Wert[1][5] = 50; });
        SLL_F::SllFile("ot", 1);
        SLL_F::Sll = {};
        SLL_F::Sll.SllValue[1] = 20;
        SLL_F::SllFile("put", 1, 1);
        SLL_F::SllFile("ct", 1);
        const QString path = ratePath();
        ASSERT_EQ(QV_FIL::FbParmFile("load", 1, Y), 1);
        const ADR_F::AdrHvxRecord rent = RunDir::rentData(t);
        const OBJ_F::ObjValRecord unit = RunDir::values(1);
        const QByteArray whole = rt::test::readAll(path);
        QByteArray damaged = whole;
        d.apply(damaged);
        rt::test::writeAll(path, damaged);
        {
            rt::test::MsgScript boxes{{"Fehler-Log"}};
            EXPECT_EQ(SLL_U::VorschussUpdate(1, 1, Y), 0);
            ASSERT_TRUE(boxes.done());
            const QString text = boxes.seen()[0].text;
            EXPECT_TRUE(text.contains("Die Sollstellung HKV-Änderung wurde nicht gebucht: die Steuersätze sind nicht "
                                      "lesbar (Steuersatzdatei beschädigt: "
                                      + path + ")"))
                << qPrintable(text);
        }
        EXPECT_EQ(RunDir::rentData(t).HvxBetrag, rent.HvxBetrag);
        EXPECT_EQ(RunDir::values(1).Wert, unit.Wert);
        EXPECT_EQ(rt::test::readAll(path), damaged);

        // Whole again, the change is made with the VAT of key 1.
        rt::test::writeAll(path, whole);
        EXPECT_EQ(SLL_U::VorschussUpdate(1, 1, Y), 1);
        const ADR_F::AdrHvxRecord changed = RunDir::rentData(t);
        EXPECT_DOUBLE_EQ(changed.HvxBetrag[4], 20);
        EXPECT_DOUBLE_EQ(changed.HvxBetrag[6], 193.8);
    }
}
