// The load of a year's rate file answers what it found: a damaged or held file is
// Damaged or Held, leaves the rates in memory as they were (never 0) and marks them
// unusable, with the file named, until a load reads again.
#include "sys_test_env.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cstring>

namespace {

using QV_STD::Read;

struct YearEnv : SysEnv {
    YearEnv()
    {
        MDT_F::MdtLast();
        MDT_F::MdtNr = 1;
        QV_FIL::FibuYearDir(1, 126);
    }
    const QString rel = QStringLiteral("DATA/MDT001/FIBU2026/FbParm.qvd");
    QString native() const { return QFileInfo(dir.path(rel)).absoluteFilePath(); }
};

// A whole rate file: 19 % and 7 % at keys 1 and 2, a discount of 3 %.
QByteArray wholeRates()
{
    QV_FIL::FbParmRecord r;
    r.Ust[1] = 19.0;
    r.Ust[2] = 7.0;
    r.Skt[1] = 3.0;
    return rt::encodeRecord(r);
}

// The file: tag, format and VAT slot count (6 bytes), nine VAT rates of 8 bytes, the
// discount slot count and five discount rates.
struct Damage {
    const char* name;
    void (*apply)(QByteArray&);
};
const Damage damages[] = {
    {"cut at a slot boundary (behind the VAT rates)", [](QByteArray& b) { b.truncate(6 + 9 * 8); }},
    {"cut inside a rate", [](QByteArray& b) { b.truncate(6 + 2 * 8 + 3); }},
    {"cut inside the header", [](QByteArray& b) { b.truncate(3); }},
    {"a header byte flipped", [](QByteArray& b) { b[0] = char(b[0] ^ 0x08); }},
    {"emptied", [](QByteArray& b) { b.clear(); }},
};

void expectRatesOfTheWholeFile()
{
    EXPECT_EQ(QV_FIL::UstSatz[1], 19.0);
    EXPECT_EQ(QV_FIL::UstSatz[2], 7.0);
    EXPECT_EQ(QV_FIL::SktSatz[1], 3.0);
}

} // namespace

TEST(RateFileLoad, DamagedFileAnswersDamagedAndLeavesTheRatesAsTheyWere)
{
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        YearEnv env;
        const QByteArray whole = wholeRates();
        env.write(env.rel, whole);
        ASSERT_EQ(QV_FIL::FbParmRead(1, 126), Read::Found);
        EXPECT_TRUE(QV_FIL::RatesUsable());
        EXPECT_EQ(QV_FIL::RatesUnread(), QString());

        QByteArray damaged = whole;
        d.apply(damaged);
        env.write(env.rel, damaged);
        {
            rt::test::MsgScript boxes{{"Steuersatzdatei beschädigt: " + env.native()}};
            EXPECT_EQ(QV_FIL::FbParmRead(1, 126), Read::Damaged);
            EXPECT_TRUE(boxes.done());
        }
        expectRatesOfTheWholeFile();
        EXPECT_FALSE(QV_FIL::RatesUsable());
        EXPECT_EQ(QV_FIL::RatesUnread(), "Steuersatzdatei beschädigt: " + env.native());
        // Loaded again, the same damage answers the same without a second box; the
        // command's answer says the same.
        EXPECT_EQ(QV_FIL::FbParmRead(1, 126), Read::Damaged);
        EXPECT_EQ(QV_FIL::FbParmFile("load", 1, 126), 0);
        expectRatesOfTheWholeFile();
        EXPECT_EQ(env.bytes(env.rel), damaged);

        // Whole again, the file reads and the rates may be used.
        env.write(env.rel, whole);
        QV_FIL::UstSatz.fill(0);
        EXPECT_EQ(QV_FIL::FbParmRead(1, 126), Read::Found);
        expectRatesOfTheWholeFile();
        EXPECT_TRUE(QV_FIL::RatesUsable());
    }
}

TEST(RateFileLoad, DamagedPreviousYearAnswersDamagedWithItsPath)
{
    YearEnv env;
    QV_FIL::FibuYearDir(1, 125);
    const QString prev = QStringLiteral("DATA/MDT001/FIBU2025/FbParm.qvd");
    env.write(prev, QByteArray("JX"));
    QV_FIL::UstSatz[1] = 16;
    const QString native = QFileInfo(env.dir.path(prev)).absoluteFilePath();
    {
        rt::test::MsgScript boxes{{"Steuersatzdatei beschädigt: " + native}};
        EXPECT_EQ(QV_FIL::FbParmRead(1, 126), Read::Damaged);
    }
    EXPECT_EQ(QV_FIL::UstSatz[1], 16.0);
    EXPECT_EQ(QV_FIL::RatesUnread(), "Steuersatzdatei beschädigt: " + native);
    EXPECT_FALSE(QFileInfo::exists(env.dir.path(env.rel)));
    EXPECT_EQ(env.bytes(prev), QByteArray("JX"));
}

// Another copy holds the rate file open for its write; the user gives up waiting.
TEST(RateFileLoad, HeldFileAnswersHeldAndLeavesTheRatesAsTheyWere)
{
    YearEnv env;
    env.write(env.rel, wholeRates());
    ASSERT_EQ(QV_FIL::FbParmRead(1, 126), Read::Found);
    rt::test::Restore patience(QV_STD::FileOpenPatienceMs, 0);
    auto other = rt::test::spawnHelper("files", env.dir, QStringList{});
    ASSERT_TRUE(other->ready());
    const QString otherNr = other->send("open b " + env.native());
    ASSERT_NE(otherNr, "0");
    // The tables no longer hold what the file gave, so the load opens it again.
    QV_FIL::UstSatz[1] = 18;
    {
        rt::test::MsgScript boxes{{"ist gesperrt!", rt::Answer::Cancel}};
        EXPECT_EQ(QV_FIL::FbParmRead(1, 126), Read::Held);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(QV_FIL::UstSatz[1], 18.0);
    EXPECT_EQ(QV_FIL::UstSatz[2], 7.0);
    EXPECT_FALSE(QV_FIL::RatesUsable());
    EXPECT_EQ(QV_FIL::RatesUnread(), "Steuersatzdatei in Bearbeitung: " + env.native());
    EXPECT_EQ(other->send("close " + otherNr), "ok");
    EXPECT_EQ(other->finish(), 0);
    EXPECT_EQ(QV_FIL::FbParmRead(1, 126), Read::Found);
    expectRatesOfTheWholeFile();
    EXPECT_TRUE(QV_FIL::RatesUsable());
}

// The start and a client change go on without the rates: told once, in one box with the
// damage, until a load reads again.
TEST(RateFileLoad, ToldLoadSaysItOnceInOneBoxUntilTheRatesReadAgain)
{
    YearEnv env;
    const QByteArray whole = wholeRates();
    env.write(env.rel, QByteArray());
    {
        rt::test::MsgScript boxes{{"Fehler-Log"}};
        EXPECT_FALSE(QV_FIL::RatesLoadTold(1, 126));
        ASSERT_TRUE(boxes.done());
        const QString text = boxes.seen()[0].text;
        EXPECT_TRUE(text.contains("Steuersatzdatei beschädigt: " + env.native())) << qPrintable(text);
        EXPECT_TRUE(text.contains("Die Steuersätze 2026 sind nicht lesbar (Steuersatzdatei beschädigt: " + env.native()))
            << qPrintable(text);
    }
    {
        rt::test::MsgScript none;
        EXPECT_FALSE(QV_FIL::RatesLoadTold(1, 126));
    }
    EXPECT_EQ(env.bytes(env.rel), QByteArray());
    env.write(env.rel, whole);
    {
        rt::test::MsgScript none;
        EXPECT_TRUE(QV_FIL::RatesLoadTold(1, 126));
    }
    expectRatesOfTheWholeFile();
    // Damaged anew after it read: told anew.
    env.write(env.rel, whole.left(50));
    {
        rt::test::MsgScript boxes{{"Fehler-Log"}};
        EXPECT_FALSE(QV_FIL::RatesLoadTold(1, 126));
    }
    expectRatesOfTheWholeFile();
    // A run's open log takes the lines, the damage there told once already; the run
    // shows them.
    env.write(env.rel, whole);
    EXPECT_TRUE(QV_FIL::RatesLoadTold(1, 126));
    env.write(env.rel, QByteArray());
    QV_STD::ErrLog("open");
    {
        rt::test::MsgScript none;
        EXPECT_FALSE(QV_FIL::RatesLoadTold(1, 126));
    }
    EXPECT_TRUE(QV_STD::ErrLogTxt.contains("Die Steuersätze 2026 sind nicht lesbar (Steuersatzdatei beschädigt: "
                                           + env.native()))
        << qPrintable(QV_STD::ErrLogTxt);
    QV_STD::ErrLog("close");
}
