/*
 * Checks the yearly bookkeeping directories of a client, the rate file kept in each of them, and
 * the moving of older files into them. Rates travel through the global arrays UstSatz and SktSatz:
 * save writes them out and load fills them, falling back to the previous year or the client
 * parameters when the year has no file. Tests therefore preset the arrays before a load, so that
 * stale values would show.
 */
#include "sys_test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cstring>

using namespace QV_FIL;

namespace {

struct YearEnv : SysEnv {
    YearEnv()
    {
        MDT_F::MdtLast();
        MDT_F::MdtNr = 1;
    }
};

// Builds the bytes of a rate file: the tag, a 16-bit number, then for both tables the highest slot
// index followed by the values. The index is one less than the number of values, as slot 0 is
// stored too: 8 goes with nine doubles. Numbers are copied in the machine's own byte order.
QByteArray rates(int ustMax, std::initializer_list<double> ust, int sktMax, std::initializer_list<double> skt)
{
    QByteArray b = "JX";
    auto i16 = [&](qint16 v) { b.append(reinterpret_cast<const char*>(&v), 2); };
    auto dbl = [&](double v) { b.append(reinterpret_cast<const char*>(&v), 8); };
    i16(10509);
    i16(qint16(ustMax));
    for (double v : ust) dbl(v);
    i16(qint16(sktMax));
    for (double v : skt) dbl(v);
    return b;
}

} // namespace

TEST(FibuYear, Directories)
{
    YearEnv env;
    const QString data = QV_Sys::DataPath;
    // Years count from 1900, so 110 is 2010. Year 0 selects the backup directory, client 0 the
    // plain data path, and client 1000 gives an empty string.
    EXPECT_EQ(FibuYearDir(1, 110), data + "MDT001\\FIBU2010\\");
    EXPECT_TRUE(QDir(env.dir.path("DATA/MDT001/FIBU2010")).exists());
    EXPECT_EQ(FibuYearDir(1, 0), data + "MDT001\\FIBUBackUp\\");
    EXPECT_EQ(FibuYearDir(0, 110), data);
    EXPECT_EQ(FibuYearDir(1000, 110), QString());
}

TEST(FibuYear, SaveWritesTheRateFile)
{
    YearEnv env;
    UstSatz.fill(0);
    SktSatz.fill(0);
    UstSatz[1] = 19;
    UstSatz[2] = 7;
    UstSatz[9] = 55;                               // slot 9 is not stored
    SktSatz[1] = 2;
    SktSatz[2] = 3;
    EXPECT_EQ(FbParmFile("save", 1, 126), 1);
    EXPECT_EQ(env.bytes("DATA/MDT001/FIBU2026/FbParm.qvd"), SysEnv::golden("FbParm.qvd"));
    // The preset -1 shows that load sets the unstored slot 9 as well, to 0.
    UstSatz.fill(-1);
    EXPECT_EQ(FbParmFile("load", 1, 126), 1);
    EXPECT_EQ(UstSatz[1], 19.0);
    EXPECT_EQ(UstSatz[9], 0.0);
    EXPECT_EQ(SktSatz[2], 3.0);
}

TEST(FibuYear, MissingYearTakesPreviousYearWithNineteenFrom2007)
{
    YearEnv env;
    FibuYearDir(1, 106);
    env.write("DATA/MDT001/FIBU2006/FbParm.qvd", rates(8, {0, 16, 7, 0, 0, 0, 0, 0, 0}, 4, {0, 2, 0, 0, 0}));
    // 2007 has no file, so the rates of 2006 are taken: slot 1 changes from 16 to 19, slot 2 keeps
    // its 7, and the result is stored as the file for 2007.
    EXPECT_EQ(FbParmFile("load", 1, 107), 1);
    EXPECT_EQ(UstSatz[1], 19.0);
    EXPECT_EQ(UstSatz[2], 7.0);
    EXPECT_EQ(SktSatz[1], 2.0);
    EXPECT_TRUE(QFileInfo::exists(env.dir.path("DATA/MDT001/FIBU2007/FbParm.qvd")));
}

TEST(FibuYear, MissingYearBefore2007TakesClientParameters)
{
    YearEnv env;
    QVWSW::CfgUst("ust");                          // client file: rates from the global defaults
    QV_FIL::UstSatz[1] = 16;
    QV_FIL::UstSatz[6] = 5.5;
    QVWSW::CfgUst("put");
    UstSatz.fill(0);
    EXPECT_EQ(FbParmFile("load", 1, 106), 1);
    EXPECT_EQ(UstSatz[1], 16.0);
    EXPECT_EQ(UstSatz[6], 5.5);
    EXPECT_EQ(UstSatz[7], 0.0);
    // Looking for a previous year creates its directory, even though no rate file is found in it.
    EXPECT_TRUE(QDir(env.dir.path("DATA/MDT001/FIBU2005")).exists());
}

TEST(FibuYear, FewerStoredSlotsLoadAsZero)
{
    YearEnv env;
    FibuYearDir(1, 120);
    std::initializer_list<double> six = {0, 19, 7, 1, 2, 3};
    // Highest index 5 means slots 0 to 5 are in the file; the slots above must lose their preset 9
    // and become 0.
    env.write("DATA/MDT001/FIBU2020/FbParm.qvd", rates(5, six, 1, {0, 2.5}));
    UstSatz.fill(9);
    SktSatz.fill(9);
    EXPECT_EQ(FbParmFile("load", 1, 120), 1);
    EXPECT_EQ(UstSatz[5], 3.0);
    EXPECT_EQ(UstSatz[6], 0.0);
    EXPECT_EQ(UstSatz[9], 0.0);
    EXPECT_EQ(SktSatz[1], 2.5);
    EXPECT_EQ(SktSatz[2], 0.0);
}

TEST(FibuYear, MoveOldFilesIntoYearDirectory)
{
    YearEnv env;
    MDT_F::MdtDir(1, 0);
    env.write("DATA/MDT001/FJRN2603.001", "march");
    env.write("DATA/MDT001/FSLD26.001", "balances");
    env.write("DATA/MDT001/FJRN2604.001", "old april");
    FibuYearDir(1, 126);
    env.write("DATA/MDT001/FIBU2026/FJRN2604.001", "new april");
    EXPECT_EQ(FibuYearMove(1, 49), 0);
    EXPECT_EQ(FibuYearMove(0, 126), 0);
    EXPECT_EQ(FibuYearMove(1, 126), 1);
    EXPECT_EQ(env.bytes("DATA/MDT001/FIBU2026/FJRN2603.001"), "march");
    EXPECT_EQ(env.bytes("DATA/MDT001/FIBUBackUp/FSLD26.001"), "balances");
    EXPECT_FALSE(QFileInfo::exists(env.dir.path("DATA/MDT001/FJRN2603.001")));
    // A journal already in the year directory is not overwritten; the old one stays.
    EXPECT_EQ(env.bytes("DATA/MDT001/FIBU2026/FJRN2604.001"), "new april");
    EXPECT_EQ(env.bytes("DATA/MDT001/FJRN2604.001"), "old april");
    // The old April journal is still there, but its name is taken in the year directory, so
    // nothing moves and the result is 0.
    EXPECT_EQ(FibuYearMove(1, 126), 0);
}
