// Side files: growth, empty records, balances, rent-data totals, the last receipt,
// information texts and the take-over of the files of the older format.
#include "AdrTestSupport.h"
#include "ClearingYears.h"

#include "RBX_F.h"

#include <gtest/gtest.h>

using namespace ADR_F;
using adrtest::AdrDir;
using adrtest::addAddress;
using adrtest::fileRecord;
using adrtest::readAll;
using adrtest::writeAll;

namespace {

// A receipt of the last-receipt file's size, as the receipt layer declares it.
struct TestReceipt {
    rt::Fixed<10> BelNr;
    rt::PackedDate BelDat;
    double Netto = 0;
    qint16 Status = 0;
    std::array<quint8, 16> UstCode{};
    rt::Raw<345> Reserve;
};
RT_RECORD(TestReceipt, BelNr, BelDat, Netto, Status, UstCode, Reserve);
static_assert(rt::recordSize<TestReceipt>() == 384);

QByteArray vrrBytes(std::initializer_list<double> values)
{
    VrrRecord r;
    int i = 0;
    for (double v : values) r[i++] = v;
    return rt::encodeRecord(r);
}

} // namespace

TEST(AdrSide, ClearingAccountGrowsWithZeroRecordsUpToTheAddress)
{
    AdrDir d("DBT");
    // Records for addresses 0..2.
    writeAll(d.year(126, "DBTVRR26.qvd"), vrrBytes({}) + vrrBytes({1}) + vrrBytes({2}));
    Vrr[0] = 99;
    ASSERT_EQ(VrrFile("get", 126, 10), 1);
    EXPECT_EQ(rt::encodeRecord(Vrr), vrrBytes({}));
    ASSERT_EQ(VrrFile("get", 126, 2), 1);
    EXPECT_EQ(Vrr[0], 2);
    EXPECT_EQ(Vrr[13], 2);

    VrrFile("init", 126);
    Vrr[5] = 12.5;
    ASSERT_EQ(VrrFile("put", 126, 10), 1);
    const QString path = d.year(126, "DBTVRR26.qvd");
    EXPECT_EQ(readAll(path).size(), 11 * 112);
    for (int r = 4; r <= 10; ++r) EXPECT_EQ(fileRecord(path, r, 112), vrrBytes({})) << r;
    EXPECT_EQ(fileRecord(path, 11, 112), vrrBytes({0, 0, 0, 0, 0, 12.5, 0, 0, 0, 0, 0, 0, 0, 12.5}));
    EXPECT_EQ(fileRecord(path, 3, 112), vrrBytes({2}));
    EXPECT_EQ(VrrFile("isopen", 126), 0);
}

TEST(AdrSide, ClearingBalanceSumsRoundedMonths)
{
    for (int mode : {0, 2}) {
        AdrDir d("DBT");
        QV_STD::WhgModus = mode;
        VrrFile("init", 126);
        Vrr[0] = 100.004;
        Vrr[3] = -20.006;
        Vrr[13] = 5000;   // never taken as stored
        ASSERT_EQ(VrrFile("vrr", 126), 1);
        EXPECT_NEAR(Vrr[13], 79.99, 1e-9) << mode;
        EXPECT_EQ(Vrr[0], 100.004);       // the elements stay as they are
        VrrFile("put", 126, 1);
        Vrr[13] = 0;
        VrrFile("get", 126, 1);
        EXPECT_NEAR(Vrr[13], 79.99, 1e-9);
    }
}

TEST(AdrSide, RentDataTotalsFollowTheVatKeyOnlyForStoredRecords)
{
    AdrDir d("MTR");
    QV_FIL::UstSatz[1] = 19;
    AdrHvx = AdrHvxRecord();
    AdrHvx.HvxBetrag[3] = 500;    // basic rent
    AdrHvx.HvxBetrag[4] = 60;     // heating
    AdrHvx.HvxBetrag[5] = 0;      // further share
    AdrHvx.HvxBetrag[7] = 120;    // operating costs
    AdrHvx.HvxBetrag[2] = 1;      // stale total and VAT
    AdrHvx.HvxBetrag[6] = 2;
    ASSERT_EQ(HvxFile("put", 1), 1);
    AdrHvx.UstIdx = 1;
    ASSERT_EQ(HvxFile("put", 2), 1);
    const QByteArray stored = readAll(d.book("MTRHVX.qvd"));

    ASSERT_EQ(HvxFile("get", 1), 1);            // VAT key 0: as stored
    EXPECT_EQ(AdrHvx.HvxBetrag[2], 1);
    EXPECT_EQ(AdrHvx.HvxBetrag[6], 2);
    ASSERT_EQ(HvxFile("get", 2), 1);
    EXPECT_NEAR(AdrHvx.HvxBetrag[6], 129.20, 1e-9);
    EXPECT_NEAR(AdrHvx.HvxBetrag[2], 809.20, 1e-9);
    EXPECT_EQ(readAll(d.book("MTRHVX.qvd")), stored);   // the file keeps its values
    ASSERT_EQ(HvxFile("get", 7), 1);            // beyond the file: empty, nothing computed
    EXPECT_EQ(rt::encodeRecord(AdrHvx), rt::encodeRecord(AdrHvxRecord()));
}

TEST(AdrSide, PersonDataGapsAreFilledWithEmptyRecords)
{
    AdrDir d("DBT");
    EXPECT_EQ(AgexFile("exist"), 0);
    AdrAgex = AdrAgexRecord();
    AdrAgex.GebName = "Größ";
    ASSERT_EQ(AgexFile("put", 3), 1);
    const QString path = d.book("DBTAGEX.qvd");
    ASSERT_EQ(readAll(path).size(), 4 * 2048);
    const QByteArray empty = rt::encodeRecord(AdrAgexRecord());
    EXPECT_EQ(empty.mid(354, 1566), QByteArray(1566, ' '));
    EXPECT_EQ(empty.mid(1920), QByteArray(128, '\0'));
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(fileRecord(path, r, 2048), empty) << r;
    AdrAgex.GebName = "x";
    ASSERT_EQ(AgexFile("get", 3), 1);
    EXPECT_EQ(AdrAgex.GebName.trimmed(), QString("Größ"));
    EXPECT_EQ(AgexFile("open"), 1);             // holds data
    EXPECT_EQ(AgexFile("clear"), 0);            // open: not deleted
    EXPECT_EQ(AgexFile("close"), 1);
    EXPECT_EQ(AgexFile("clear"), 1);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(AgexFile("open"), 0);             // a new file holds nothing
    AgexFile("close");
}

TEST(AdrSide, LastReceiptOfAnAddressWithoutOneIsEmpty)
{
    AdrDir d("KRD");
    TestReceipt rb;
    rb.BelNr = "R-1";
    rb.BelDat = rt::PackedDate(130, 1, 2);
    rb.Netto = 12.5;
    rb.UstCode[3] = 2;
    rb.Reserve[0] = 9;
    EXPECT_EQ(BelxFile("exist", 0, rb), 0);
    ASSERT_EQ(BelxFile("put", 4, rb), 1);
    TestReceipt got;
    ASSERT_EQ(BelxFile("get", 4, got), 1);
    EXPECT_EQ(rt::encodeRecord(got), rt::encodeRecord(rb));
    ASSERT_EQ(BelxFile("get", 2, got), 1);
    EXPECT_EQ(rt::encodeRecord(got), rt::encodeRecord(TestReceipt()));
    got = rb;
    ASSERT_EQ(BelxFile("get", 9, got), 1);
    EXPECT_EQ(rt::encodeRecord(got), rt::encodeRecord(TestReceipt()));
    got = rb;
    BelxFile("init", 0, got);
    EXPECT_EQ(got.BelNr.str(), QString(10, ' '));
    EXPECT_TRUE(got.BelDat.isNull());
    EXPECT_EQ(got.UstCode[3], 0);
    EXPECT_EQ(BelxFile("exist", 0, rb), 1);
}

TEST(AdrSide, LastReceiptKeepsTheReceiptBufferWhole)
{
    AdrDir d("DBT");
    RBX_F::Rb = RBX_F::RbRecord();
    RBX_F::Rb.BelNr = "2030-ä1";
    RBX_F::Rb.BelDatum = rt::PackedDate(130, 2, 3);
    RBX_F::Rb.Netto = 100;
    RBX_F::Rb.Reserve[11] = 7;
    const QByteArray stored = rt::encodeRecord(RBX_F::Rb);
    ASSERT_EQ(BelxFile("put", 2, RBX_F::Rb), 1);
    EXPECT_EQ(adrtest::fileRecord(d.book("DBTBELX.qvd"), 3, 384), stored);
    EXPECT_EQ(adrtest::fileRecord(d.book("DBTBELX.qvd"), 2, 384), rt::encodeRecord(RBX_F::RbRecord()));
    RBX_F::Rb = RBX_F::RbRecord();
    ASSERT_EQ(BelxFile("get", 2, RBX_F::Rb), 1);
    EXPECT_EQ(rt::encodeRecord(RBX_F::Rb), stored);
    ASSERT_EQ(BelxFile("get", 1, RBX_F::Rb), 1);
    EXPECT_EQ(rt::encodeRecord(RBX_F::Rb), rt::encodeRecord(RBX_F::RbRecord()));
}

TEST(AdrSide, CarryForwardExistsAlwaysAndReadsZerosBeyondTheFile)
{
    AdrDir d("DBT");
    EXPECT_EQ(VtrgFile("exist", 126), 1);
    for (int i = 0; i < 16; ++i) Vtrg[i] = i;
    ASSERT_EQ(VtrgFile("put", 126, 2), 1);
    EXPECT_EQ(readAll(d.year(126, "DBTVTRG26.qvd")).size(), 3 * 128);
    EXPECT_EQ(VtrgFile("ot", 126), 1);
    EXPECT_EQ(VtrgFile("isopen", 126), 1);
    VtrgFile("get", 126, 5);
    EXPECT_EQ(rt::encodeRecord(Vtrg), rt::encodeRecord(VtrgRecord()));
    VtrgFile("get", 126, 2);
    EXPECT_EQ(Vtrg[15], 15);
    EXPECT_EQ(VtrgFile("clear", 126), 0);
    VtrgFile("ct", 126);
    EXPECT_EQ(VtrgFile("isopen", 126), 0);
    EXPECT_EQ(VtrgFile("clear", 126), 1);
    EXPECT_FALSE(QFile::exists(d.year(126, "DBTVTRG26.qvd")));
}

TEST(AdrSide, YearFileComesFromTheAddressFolder)
{
    AdrDir d("MTR");
    writeAll(d.book("MTRVRR25.qvd"), vrrBytes({}) + vrrBytes({40, 2}));
    EXPECT_EQ(VrrFile("exist", 125), 1);
    EXPECT_EQ(VrrFile("exist", 124), 0);
    ASSERT_EQ(VrrFile("get", 125, 1), 1);
    EXPECT_EQ(Vrr[13], 42);
    EXPECT_EQ(readAll(d.year(125, "MTRVRR25.qvd")).size(), 224);
}

TEST(AdrSide, OlderFormatIsTakenOverWithOneBox)
{
    AdrDir d("DBT");
    AdrHeadRecord h;
    h.HdrTag = "JX";
    h.HdrVersion = 9900;
    h.RecMax = 1;
    h.anzd = 1;
    h.Grp = "DBT";
    h.Jahr = 126;
    AdrRecord a;
    a.Code = "00001";
    a.Name = "Älter";
    writeAll(d.data("DBTSTM.DAT"), rt::encodeRecord(h) + rt::encodeRecord(a));
    writeAll(d.data("DBTVAL.DAT"), QByteArray(2048, '\0'));
    writeAll(d.data("DBTVRR26.DAT"), vrrBytes({}) + vrrBytes({7}));
    writeAll(d.data("DBTVRR15.DAT"), vrrBytes({}) + vrrBytes({8}));   // twelve years back: 115 is the last
    writeAll(d.data("DBTVRR14.DAT"), vrrBytes({}));                  // too old
    {
        rt::test::MsgScript boxes{{"Die Adressbuchdaten werden nun transferiert...bitte etwas Geduld"}};
        EXPECT_TRUE(AdrMigrate(126));
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Neues Adressbuch-Schema");
    }
    EXPECT_TRUE(QFile::exists(d.book("DBTSTM.qvd")));
    EXPECT_TRUE(QFile::exists(d.book("DBTVAL.qvd")));
    EXPECT_TRUE(QFile::exists(d.book("DBTVRR26.qvd")));
    EXPECT_TRUE(QFile::exists(d.book("DBTVRR15.qvd")));
    EXPECT_FALSE(QFile::exists(d.data("DBTSTM.DAT")));
    EXPECT_FALSE(QFile::exists(d.data("DBTVRR26.DAT")));
    EXPECT_TRUE(QFile::exists(d.data("DBTVRR14.DAT")));
    EXPECT_FALSE(AdrMigrate(126));                 // nothing left: no box
    ASSERT_EQ(AdrFile("get", 1), 1);
    EXPECT_EQ(Adr.Name.trimmed(), QString("Älter"));
    ASSERT_EQ(VrrFile("get", 126, 1), 1);
    EXPECT_EQ(Vrr[0], 7);
}

TEST(AdrSide, OlderFormatTakeOverTable)
{
    struct Case { const char* oldFile; int how; const char* title; const char* moved; };
    // how: 0 "exist" of the book, 1 "open" of the book, 2 "get" of the clearing account 126
    const Case cases[] = {
        {"KRDSTM.DAT", 0, "Neues Adressbuch-Schema", "KRDSTM.qvd"},
        {"KRDSTM.DAT", 1, "Neues Adressbuch-Schema", "KRDSTM.qvd"},
        {"KRDVRR26.DAT", 2, "Neues Personenkonten-Schema", "KRDVRR26.qvd"},
    };
    for (const Case& c : cases) {
        AdrDir d("ADR");
        writeAll(d.data(c.oldFile), QByteArray(c.how == 2 ? 224 : 512, '\0'));
        rt::test::MsgScript boxes{{c.title}};
        const int r = c.how == 0 ? AdrFile("exist") : c.how == 1 ? AdrFile("open") : VrrFile("get", 126, 1);
        EXPECT_EQ(r, 1) << c.oldFile;
        EXPECT_TRUE(boxes.done()) << c.oldFile;
        EXPECT_TRUE(QFile::exists(d.book(c.moved))) << c.oldFile;
        EXPECT_FALSE(QFile::exists(d.data(c.oldFile))) << c.oldFile;
    }
}

TEST(AdrSide, InformationTextPrefersTheGroupFileAndGuardsOlderNames)
{
    AdrDir d("DBT");
    AdrVal.Info = "Kurz und gut";
    EXPECT_EQ(AdrInfoFile(12), QString("Kurz und gut"));
    EXPECT_EQ(AdrInfoPath(12), QV_FIL::PathSlash(QV_Sys::DataPath) + "ADRBOOK\\INFOX\\DBTInfoX00012.txt");

    // An older file without group code counts while this book is the folder's only one.
    writeAll(d.book("INFOX/InfoX00012.txt"), "Alter Text");
    AdrFile("open");
    AdrFile("close");
    EXPECT_EQ(AdrInfoFile(12), QString("Alter Text"));
    EXPECT_FALSE(AdrInfoLegacyPath(12).isEmpty());

    // Another group's book in the same folder: the older file cannot be told apart.
    AdrHead.Grp = "MTR";
    AdrFile("open");
    AdrFile("close");
    EXPECT_EQ(AdrInfoFile(12), QString("Kurz und gut"));
    EXPECT_TRUE(AdrInfoLegacyPath(12).isEmpty());
    AdrHead.Grp = "DBT";
    EXPECT_TRUE(AdrInfoLegacyPath(12).isEmpty());

    // The group's own file always wins.
    writeAll(d.book("INFOX/DBTInfoX00012.txt"), "Neuer Text");
    EXPECT_EQ(AdrInfoFile(12), QString("Neuer Text"));
}

TEST(AdrSide, BooksPerClientCompanyLieInTheClientDirectory)
{
    AdrDir d("DBT");
    QV_STD::BitSet(MDT_F::Mdt.ParmBits, 5);
    EXPECT_EQ(AdrDataDir(), MDT_F::MdtDir(1) + "ADRBOOK\\");
    EXPECT_EQ(AdrOldDir(), MDT_F::MdtDir(1));
    AdrHead.Grp = "KRD";
    EXPECT_EQ(AdrDataDir(), QV_FIL::PathSlash(QV_Sys::DataPath) + "ADRBOOK\\");
    QV_STD::BitSet(MDT_F::Mdt.ParmBits, 6);
    EXPECT_EQ(AdrDataDir(), MDT_F::MdtDir(1) + "ADRBOOK\\");
    AdrHead.Grp = "EGT";
    EXPECT_EQ(AdrOldDir(), QV_FIL::PathSlash(QV_Sys::DataPath));
    EXPECT_EQ(AdrInfoDir(), QV_FIL::PathSlash(QV_Sys::DataPath) + "ADRBOOK\\INFOX\\");
    EXPECT_TRUE(QDir(d.book("INFOX")).exists());
}

// Two copies lengthen a clearing account's year file at once, each for an address of its
// own: the copy booking address 3 stops after it read the file's length (no record yet),
// and this copy books address 2 meanwhile. Address 2's movement stands afterwards: the
// other copy fills only what lies beyond the file when it writes, never over a record
// appended since it looked. This copy waits for the other one's lengthening (its box is
// answered Retry once the other copy goes on).
TEST(AdrSide, TwoCopiesLengtheningTheFileKeepEachOthersRecords)
{
    AdrDir d("DBT");
    auto other = rt::test::spawnHelper("vrr-grow-and-stop", d.dir, QStringList{"DBT"});
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send("grow 3 124 7"), "held");

    bool released = false;
    {
        rt::test::NoLockPatience quick;
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& req) {
            EXPECT_TRUE(req.text.contains("Daten in Bearbeitung")) << qPrintable(req.text);
            if (!released) {
                released = true;
                EXPECT_EQ(other->send("go"), "1");
            }
            return rt::DialogReply{rt::Answer::Retry, {}, {}};
        });
        VrrFile("get", 124, 2);
        Vrr[1] += 5;
        EXPECT_EQ(VrrFile("put", 124, 2), 1);
        VrrFile("close", 124);
    }
    if (!released) EXPECT_EQ(other->send("go"), "1");
    EXPECT_EQ(other->finish(), 0);

    const QString path = d.year(124, "DBTVRR24.qvd");
    EXPECT_EQ(readAll(path).size(), 4 * 112);
    EXPECT_EQ(fileRecord(path, 3, 112), vrrBytes({0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5})) << "address 2";
    EXPECT_EQ(fileRecord(path, 4, 112), vrrBytes({0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7})) << "address 3";
    EXPECT_EQ(fileRecord(path, 2, 112), vrrBytes({}));
}

// The clearing year file and the last-receipt file are checked at their open against
// every address beyond their end: a file that lacks the record of an address whose values
// say it was written (a receipt of the year, a movement noted) is damaged, wherever in a
// large book that address stands; an address without such values, or one deleted since,
// needs none.
TEST(AdrSide, AnAddressFarBeyondTheFileStillNeedsItsRecord)
{
    struct Case {
        const char* what;
        int address;          // the address whose values are set
        int receiptYear;      // its last receipt's year value, 0 none
        const char* number;   // that receipt's number
        bool yearNoted;       // its values keep that the year file holds its record
        bool deleted;         // its code is blank
        bool vrrDamaged, belxDamaged;
    } cases[] = {
        {"no address has a receipt", 290, 0, "", false, false, false, false},
        {"a receipt of the year, near the end", 5, 126, "R-9", false, false, true, true},
        {"a receipt of the year, far beyond the end", 290, 126, "R-9", false, false, true, true},
        {"a receipt of another year", 290, 125, "R-9", false, false, false, true},
        {"a last movement without a number", 290, 126, "   ", false, false, false, false},
        {"a receipt of the year, the address deleted", 290, 126, "R-9", false, true, false, false},
        {"the year noted as written", 290, 0, "", true, false, true, false},
        {"the year noted as written, the address deleted", 290, 0, "", true, true, true, false},
        {"the year noted, the last address", 300, 0, "", true, false, true, false},
    };
    AdrDir d("DBT");
    for (int i = 1; i <= 300; ++i) addAddress(QString::number(i), "Person " + QString::number(i));
    AdrFile("close");
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdrFile("get", c.address);
        const AdrRecord adr = Adr;
        const AdrValRecord values = AdrVal;
        if (c.receiptYear != 0) {
            AdrVal.LtzBew = rt::PackedDate(c.receiptYear, 3, 1);
            AdrVal.BelegNr = QString::fromUtf8(c.number);
        }
        if (c.yearNoted) ASSERT_TRUE(VrrYearNote(AdrVal, 1, 126));
        if (c.deleted) Adr.Code = "";
        AdrFile("put", c.address);
        AdrFile("close");
        // Both files hold the records of addresses 0 to 2, their bytes new in each case
        // (a damaged file is told once per content).
        ++round;
        const QString vrr = d.year(126, "DBTVRR26.qvd");
        const QString belx = d.book("DBTBELX.qvd");
        writeAll(vrr, vrrBytes({double(round)}) + vrrBytes({1}) + vrrBytes({2}));
        writeAll(belx, QByteArray(3 * 384, char(round)));
        QStringList seen;
        int vrrOpened = -1, belxOpened = -1;
        {
            rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
                seen << r.text;
                return rt::DialogReply{rt::Answer::Ok, {}, {}};
            });
            vrrOpened = VrrFile("open", 126);
            VrrFile("close", 126);
            TestReceipt rb;
            belxOpened = BelxFile("open", 0, rb);
            BelxFile("close", 0, rb);
        }
        EXPECT_EQ(vrrOpened, c.vrrDamaged ? 0 : 1);
        EXPECT_EQ(belxOpened, c.belxDamaged ? 0 : 1);
        EXPECT_EQ(seen.filter("DBTVRR26.qvd").size(), c.vrrDamaged ? 1 : 0) << seen.join("\n").toStdString();
        EXPECT_EQ(seen.filter("DBTBELX.qvd").size(), c.belxDamaged ? 1 : 0) << seen.join("\n").toStdString();
        EXPECT_EQ(seen.size(), int(c.vrrDamaged) + int(c.belxDamaged)) << seen.join("\n").toStdString();
        EXPECT_EQ(readAll(vrr).size(), 3 * 112);
        EXPECT_EQ(readAll(belx).size(), 3 * 384);
        // The address as it was for the next case.
        AdrFile("get", c.address);
        Adr = adr;
        AdrVal = values;
        AdrFile("put", c.address);
        AdrFile("close");
    }
}
