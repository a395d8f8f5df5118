// The product file layer: folders, header, movement files, header values, migration of
// the old generation, and the ways out of refused opens and locks.
#include "LgrTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace LGR_F;
using lgrtest::LgrDir;
using lgrtest::headInFile;
using lgrtest::readAll;
using lgrtest::writeAll;
using rt::test::Expect;
using rt::test::MsgScript;

namespace {

// Takes the fields other than the two counts from the stored header record, so a test can change
// single fields afterwards, such as Jahr to 0, and still encode an otherwise valid header. The
// counts are kept in 16 bits and need not match the records really written; some tests rely on
// such a mismatch.
LgrHeadRecord newHead(int satzZahl, int anzahl)
{
    LgrHeadRecord h = rt::decodeRecord<LgrHeadRecord>(lgrtest::golden("LgrHeadNew.bin"));
    h.SatzZahl = qint16(satzZahl);
    h.Anzahl = qint16(anzahl);
    return h;
}

// A master file of n products (with header) and its values file.
void writeProducts(const QString& stm, const QString& val, int n, const LgrHeadRecord& head)
{
    // The header is record 0, so product i begins at byte i * 256. Three products give a file of 4
    // * 256 = 1024 bytes.
    QByteArray s = rt::encodeRecord(head);
    for (int i = 1; i <= n; ++i) {
        LgrStmRecord r;
        r.Code = QString::number(i);
        s += rt::encodeRecord(r);
    }
    writeAll(stm, s);
    // The values file also has a record ahead of the first product's, hence n + 1: three products
    // give 4 * 1024 = 4096 zero bytes.
    writeAll(val, QByteArray(1024 * (n + 1), '\0'));
}

// Canonical paths are compared, so different separators or a detour through a parent folder make
// no difference. Qt gives an empty canonical path for something that does not exist, so two
// missing paths would compare equal; whether a folder exists has to be checked separately.
bool samePlace(const QString& stored, const QString& native)
{
    return QFileInfo(rt::nativePath(stored)).canonicalFilePath() == QFileInfo(native).canonicalFilePath();
}

// True when this copy holds the master file open: a second open that admits others
// only to read is refused then.
bool filesOpen(const LgrDir& d)
{
    // With no patience a refused open reaches the dialog at once, and the handler below answers
    // Cancel, so the probe ends with 0 instead of waiting. Patience and handler are global and are
    // put back before returning, or later tests would run with them.
    const int patience = QV_STD::FileOpenPatienceMs;
    QV_STD::FileOpenPatienceMs = 0;
    const rt::DialogHandler previous = rt::setDialogHandler(
        [](const rt::DialogRequest&) { return rt::DialogReply{rt::Answer::Cancel, {}, {}}; });
    // The path is built from the global data path and names PRODUKTE directly, so the probe fits
    // only tests in which bit 4 of the client's ParmBits is clear.
    const int nr = QV_STD::FileOpen("r", QV_FIL::PathSlash(QV_Sys::DataPath) + "PRODUKTE\\LGRSTM.qvd", 256);
    rt::setDialogHandler(previous);
    QV_STD::FileOpenPatienceMs = patience;
    QV_STD::FileClose(nr);
    Q_UNUSED(d);
    return nr == 0;
}

} // namespace

// Bits count from 0, so bit 4 has the value 16, which is what the direct assignment further down
// uses. With it clear the products lie in the common data folder, with it set in the folder of the
// client company.
TEST(LgrFiles, ProductFolderFollowsBitFourOfTheClientCompany)
{
    struct Case { bool bit4; const char* folder; };
    for (const Case c : {Case{false, "PRODUKTE"}, Case{true, "MDT001/PRODUKTE"}}) {
        SCOPED_TRACE(c.folder);
        LgrDir d;
        if (c.bit4) QV_STD::BitSet(MDT_F::Mdt.ParmBits, 4);
        ASSERT_EQ(LgrFile("open"), 1);
        LgrFile("close");
        const QString folder = d.data(c.folder);
        EXPECT_TRUE(QFileInfo(folder + "/LGRSTM.qvd").isFile());
        EXPECT_TRUE(QFileInfo(folder + "/LGRVAL.qvd").isFile());
        EXPECT_EQ(samePlace(LgrInfoDir(), folder + "/INFOX"), true);
        EXPECT_EQ(samePlace(LgrImageDir(), folder + "/IMAGES"), true);
        EXPECT_TRUE(QFileInfo(folder + "/INFOX").isDir());
        // Files of the old generation are looked for one level above PRODUKTE: in the data folder
        // or, with bit 4 set, in the client's folder.
        EXPECT_EQ(samePlace(LgrOldDir(), c.bit4 ? d.client() : d.data()), true);
        // The index lies in the same folder.
        ASSERT_EQ(IDX_F::IdxFile("open", QString("LGRSTM")), 1);
        IDX_F::IdxFile("close", QString("LGRSTM"));
        EXPECT_TRUE(QFileInfo(folder + "/LGRSTM.dix").isFile());
        // Switching the bit moves nothing: the other folder is used from then on.
        MDT_F::Mdt.ParmBits = c.bit4 ? 0 : 16;
        // The question goes to the newly chosen folder, which has no master file yet. In the first
        // case ParmBits goes from 0 to 16, so MDT001/PRODUKTE is asked although PRODUKTE still
        // holds its file.
        EXPECT_EQ(LgrFile("exist"), 0);
        EXPECT_TRUE(QFileInfo(folder + "/LGRSTM.qvd").isFile());
    }
}

// Asking with "exist" is enough to start the move. The contents are read beforehand because the
// old files are gone afterwards, and the new ones must equal them byte for byte.
TEST(LgrFiles, OldMasterAndValuesFilesAreMovedWithOneBox)
{
    LgrDir d;
    writeProducts(d.data("LGRSTM.DAT"), d.data("LGRVAL.DAT"), 3, newHead(3, 3));
    const QByteArray stm = readAll(d.data("LGRSTM.DAT"));
    const QByteArray val = readAll(d.data("LGRVAL.DAT"));
    {
        MsgScript boxes{{"Die Artikeldaten werden transferiert...bitte etwas Geduld"}};
        EXPECT_EQ(LgrFile("exist"), 1);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Neues Artikeldateien-Schema");
    }
    EXPECT_EQ(readAll(d.products("LGRSTM.qvd")), stm);
    EXPECT_EQ(readAll(d.products("LGRVAL.qvd")), val);
    EXPECT_FALSE(QFileInfo::exists(d.data("LGRSTM.DAT")));
    EXPECT_FALSE(QFileInfo::exists(d.data("LGRVAL.DAT")));
    // Once moved, no box again.
    EXPECT_EQ(LgrFile("exist"), 1);
    ASSERT_EQ(LgrFile("get", 0), 1);
    // The count of 3 can only come from the moved header; a newly made one would count no
    // products.
    EXPECT_EQ(LgrHead.Anzahl, 3);
}

// A movement year is given as years since 1900 and its last two digits name the file: 126 is 2026
// and LGRSLD26. Counting back from 26, the twelfth name is 15, so 14 is just outside. The files
// are filled with different bytes so that mixed-up contents would show.
TEST(LgrFiles, OldMovementFilesOfTwelveYearsAreMovedWithTheirOwnBox)
{
    LgrDir d;
    QV_STD::BitSet(MDT_F::Mdt.ParmBits, 4);
    writeAll(d.client("LGRSLD26.DAT"), QByteArray(336 * 2, '\x01'));
    writeAll(d.client("LGRSLD15.DAT"), QByteArray(336, '\x02'));
    writeAll(d.client("LGRSLD14.DAT"), QByteArray(336, '\x03'));   // thirteen years back: stays
    {
        MsgScript boxes{{"Artikel-Bewegungsdaten werden transferiert...bitte etwas Geduld"}};
        // One question about 2026 moves the whole range of years, but the answer concerns the
        // asked year alone: 125, which had no old file, gives 0 further down.
        EXPECT_EQ(SldFile("exist", 126), 1);
    }
    EXPECT_EQ(readAll(d.client("PRODUKTE/LGRSLD26.qvd")), QByteArray(336 * 2, '\x01'));
    EXPECT_EQ(readAll(d.client("PRODUKTE/LGRSLD15.qvd")), QByteArray(336, '\x02'));
    EXPECT_TRUE(QFileInfo::exists(d.client("LGRSLD14.DAT")));
    EXPECT_FALSE(QFileInfo::exists(d.client("PRODUKTE/LGRSLD14.qvd")));
    EXPECT_EQ(SldFile("exist", 125), 0);
}

// Each file is moved on its own. The master file arrives and its old copy is removed, while the
// values file, whose copy fails, stays where it was with its content unchanged.
TEST(LgrFiles, FailedCopyKeepsTheOldFile)
{
    LgrDir d;
    writeProducts(d.data("LGRSTM.DAT"), d.data("LGRVAL.DAT"), 2, newHead(2, 2));
    const QByteArray val = readAll(d.data("LGRVAL.DAT"));
    // A folder where the new values file should go makes its copy fail.
    ASSERT_TRUE(QDir().mkpath(d.products("LGRVAL.qvd")));
    {
        MsgScript boxes{{"Die Artikeldaten werden transferiert"}};
        // The result is true although one of the two copies failed, so a caller cannot take it as
        // proof that everything was moved.
        EXPECT_TRUE(LgrMigrate(0));
    }
    EXPECT_FALSE(QFileInfo::exists(d.data("LGRSTM.DAT")));
    EXPECT_EQ(readAll(d.data("LGRVAL.DAT")), val);
    // Once the way is free, the next call moves it.
    ASSERT_TRUE(QDir(d.products("LGRVAL.qvd")).removeRecursively());
    {
        // The box comes again because one old file is still waiting; the master file moved before
        // does not stop the values file from following.
        MsgScript boxes{{"Die Artikeldaten werden transferiert"}};
        EXPECT_TRUE(LgrMigrate(0));
    }
    EXPECT_EQ(readAll(d.products("LGRVAL.qvd")), val);
    EXPECT_FALSE(QFileInfo::exists(d.data("LGRVAL.DAT")));
}

// The three fields are corrected in different ways. StdVK and StdEK fall back to 0 when out of
// range: 5 and -1 become 0 for StdVK, -1 and 4 for StdEK. StdUSt is drawn to the nearer end of 1
// to 8, so 0 becomes 1 and 9 becomes 8.
TEST(LgrFiles, StandardValuesOutOfRangeReadAsUsableOnesWhileTheFileKeepsThem)
{
    struct Case { int vk, ust, ek; int wantVk, wantUst, wantEk; };
    const Case cases[] = {
        {5, 0, 2, 0, 1, 2}, {3, 9, -1, 3, 8, 0}, {-1, 8, 4, 0, 8, 0}, {2, 1, 0, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vk << " " << c.ust << " " << c.ek);
        LgrDir d;
        LgrHeadRecord h = newHead(0, 0);
        h.StdVK = qint16(c.vk);
        h.StdUSt = qint16(c.ust);
        h.StdEK = qint16(c.ek);
        writeAll(d.products("LGRSTM.qvd"), rt::encodeRecord(h));
        const QByteArray stored = readAll(d.products("LGRSTM.qvd"));
        ASSERT_EQ(LgrFile("get", 0), 1);
        EXPECT_EQ(LgrHead.StdVK, c.wantVk);
        EXPECT_EQ(LgrHead.StdUSt, c.wantUst);
        EXPECT_EQ(LgrHead.StdEK, c.wantEk);
        // Reading corrects the buffer alone. The stored bytes change only when the header is put,
        // which writes the corrected buffer back.
        EXPECT_EQ(readAll(d.products("LGRSTM.qvd")), stored);
        // Written again, the header holds the usable values.
        ASSERT_EQ(LgrFile("put", 0), 1);
        EXPECT_EQ(headInFile(d.products("LGRSTM.qvd")).StdVK, c.wantVk);
    }
}

// Unlike the standard values, a missing year is written into the file by the read itself, so a
// "get" of the header can change the file. The year 126 stands for 2026.
TEST(LgrFiles, HeaderWithoutYearTakesTheYearOfTheGlobalParametersAtOnce)
{
    LgrDir d;
    LgrHeadRecord h = newHead(0, 0);
    h.Jahr = 0;
    writeAll(d.products("LGRSTM.qvd"), rt::encodeRecord(h));
    ASSERT_EQ(LgrFile("get", 0), 1);
    EXPECT_EQ(LgrHead.Jahr, 126);
    EXPECT_EQ(headInFile(d.products("LGRSTM.qvd")).Jahr, 126);
}

TEST(LgrFiles, CreateOverExistingRecordsCountsThemAsProducts)
{
    LgrDir d;
    // Four product records stand behind a header that counts none. "create" has to go by the
    // length: 5 * 256 bytes less the header leave 4 products.
    writeProducts(d.products("LGRSTM.qvd"), d.products("LGRVAL.qvd"), 4, newHead(0, 0));
    ASSERT_EQ(LgrFile("create"), 1);
    LgrHeadRecord h = headInFile(d.products("LGRSTM.qvd"));
    EXPECT_EQ(h.SatzZahl, 4);
    EXPECT_EQ(h.Anzahl, 4);
    EXPECT_EQ(h.KopfNeu, 1);
    // "recreate" raises the counts to the records a longer file holds.
    writeAll(d.products("LGRSTM.qvd"), readAll(d.products("LGRSTM.qvd")) + QByteArray(256 * 2, ' '));
    // Lowers Anzahl from 4 to 1 first. Merely adding the two appended records would then give 3;
    // the expected 6 shows that the count is taken from the length, 7 records less the header.
    LgrHeadParm("anzd", -3);
    ASSERT_EQ(LgrFile("recreate"), 1);
    h = headInFile(d.products("LGRSTM.qvd"));
    EXPECT_EQ(h.SatzZahl, 6);
    EXPECT_EQ(h.Anzahl, 6);
}

// Record n lies at n * 336, counted from 0, so a put at 10 into an empty file needs records 0 to 9
// before it: 3360 zero bytes, 3696 in all.
TEST(LgrFiles, MovementPutIntoAnEmptyFileWritesZeroRecordsBeforeIt)
{
    LgrDir d;
    SldFile("init", 126);
    LgrSld.Feld1[0] = 42;
    LgrSld.Feld4[13] = 1.5;
    ASSERT_EQ(SldFile("put", 126, 10), 1);
    const QByteArray file = readAll(d.products("LGRSLD26.qvd"));
    ASSERT_EQ(file.size(), 11 * 336);
    EXPECT_EQ(file.left(10 * 336), QByteArray(10 * 336, '\0'));
    EXPECT_EQ(file.mid(10 * 336), rt::encodeRecord(LgrSld));
    // Reading beyond the end gives a zero record; the open reports content.
    ASSERT_EQ(SldFile("get", 126, 20), 1);
    // The whole buffer is compared, so the 42 and the 1.5 put before must be gone and cannot pass
    // for values of record 20.
    EXPECT_EQ(rt::encodeRecord(LgrSld), QByteArray(336, '\0'));
    EXPECT_EQ(SldFile("open", 126), 1);
    EXPECT_EQ(SldFile("clear", 126), 0);   // not while it is open
    SldFile("close", 126);
    // For movement files the result of "open" tells whether there is content, so 0 here does not
    // mean a refusal: the file is open and has to be closed. LgrFile differs, where 0 means that
    // the open failed.
    EXPECT_EQ(SldFile("open", 125), 0);    // a new, empty file
    SldFile("close", 125);
    EXPECT_EQ(SldFile("clear", 126), 1);
    EXPECT_FALSE(QFileInfo::exists(d.products("LGRSLD26.qvd")));
}

TEST(LgrFiles, MovementOfAnotherYearLeavesTheOpenFileAlone)
{
    LgrDir d;
    // "ot" gives 1 even for a file that is new and empty, where "open" would give 0.
    ASSERT_EQ(SldFile("ot", 126), 1);
    SldFile("init", 0);
    LgrSld.Feld1[1] = 7;
    // Year 125 is written while 126 is held open. Records 0 to 2 make 3 * 336 bytes in the file of
    // 2025, and the open file must stay at 0 bytes until its own put.
    ASSERT_EQ(SldFile("put", 125, 2), 1);
    EXPECT_EQ(QFileInfo(d.products("LGRSLD25.qvd")).size(), 3 * 336);
    EXPECT_EQ(QFileInfo(d.products("LGRSLD26.qvd")).size(), 0);
    ASSERT_EQ(SldFile("put", 126, 1), 1);
    EXPECT_EQ(QFileInfo(d.products("LGRSLD26.qvd")).size(), 2 * 336);
    SldFile("ct", 126);
    EXPECT_EQ(SldFile("clear", 126), 1);
}

// "anzd" adds its value to the count, so 2 becomes 3 with 1 and 0 with -2. The other known keys
// set their field to the value given. An unknown key leaves Anzahl at 2 and still returns 1, so
// the result does not reveal a misspelt key.
TEST(LgrFiles, HeadParmChangesTheFileAndNotTheBuffer)
{
    struct Case { const char* key; int value; qint16 LgrHeadRecord::*field; int want; };
    const Case cases[] = {
        {"anzd", 1, &LgrHeadRecord::Anzahl, 3},  {"anzd", -2, &LgrHeadRecord::Anzahl, 0},
        {"aktsm", 1, &LgrHeadRecord::SortAktiv, 1}, {"anzsm", 3, &LgrHeadRecord::SortAnzahl, 3},
        {"nk", 2, &LgrHeadRecord::NK, 2},         {"aktpos", 9, &LgrHeadRecord::AktPos, 9},
        {"xyz", 5, &LgrHeadRecord::Anzahl, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        LgrDir d;
        writeProducts(d.products("LGRSTM.qvd"), d.products("LGRVAL.qvd"), 2, newHead(2, 2));
        ASSERT_EQ(LgrFile("get", 0), 1);
        // A caller may have unsaved changes in LgrHead. The call must not reload or alter that
        // buffer, which comparing all its bytes proves.
        const QByteArray before = rt::encodeRecord(LgrHead);
        EXPECT_EQ(LgrHeadParm(c.key, c.value), 1);
        EXPECT_EQ(headInFile(d.products("LGRSTM.qvd")).*c.field, c.want);
        EXPECT_EQ(rt::encodeRecord(LgrHead), before);
    }
}

TEST(LgrFiles, NestedOpenAndCloseCountUses)
{
    LgrDir d;
    ASSERT_EQ(LgrFile("open"), 1);
    LgrFile("close");
    EXPECT_FALSE(filesOpen(d));
    // "ct" without "ot" does nothing: nothing opens, and a later "ot" counts from 1.
    EXPECT_EQ(LgrFile("ct"), 1);
    EXPECT_FALSE(filesOpen(d));
    ASSERT_EQ(LgrFile("ot"), 1);
    ASSERT_EQ(LgrFile("ot"), 1);
    EXPECT_TRUE(filesOpen(d));
    // Two uses were counted, so the first "ct" leaves one and the files stay open; the second one
    // closes them.
    LgrFile("ct");
    EXPECT_TRUE(filesOpen(d));
    // Reads inside leave the files as they found them.
    EXPECT_EQ(LgrFile("get", 0), 1);
    EXPECT_TRUE(filesOpen(d));
    LgrFile("ct");
    EXPECT_FALSE(filesOpen(d));
    // Without an open around it, "get" opens the files and closes them again itself. It returns 1
    // although the new file holds no product yet, so 1 does not prove that the record exists.
    EXPECT_EQ(LgrFile("get", 1), 1);
    EXPECT_FALSE(filesOpen(d));
    // "feld" fills the titles of the sort fields.
    LgrFile("feld");
    EXPECT_EQ(LgrSortTitles[0], "Code");
    EXPECT_EQ(LgrSortTitles[1], "Produkt Bez.");
    EXPECT_EQ(LgrSortTitles[4], "Produktgruppen");
}

// The counts in the buffer may be stale when the header is put, so those in the file win: 2 + 1 =
// 3 stays although the buffer says 1. Other fields, such as NK, come from the buffer. Writing the
// buffer's counts would lose products that another copy has added meanwhile.
TEST(LgrFiles, PutOfTheHeaderKeepsTheCountsOfTheFile)
{
    LgrDir d;
    writeProducts(d.products("LGRSTM.qvd"), d.products("LGRVAL.qvd"), 2, newHead(2, 2));
    ASSERT_EQ(LgrFile("get", 0), 1);
    // Meanwhile another product is counted in the file.
    LgrHeadParm("anzd", 1);
    LgrHead.NK = 2;
    LgrHead.Anzahl = 1;
    ASSERT_EQ(LgrFile("put", 0), 1);
    const LgrHeadRecord h = headInFile(d.products("LGRSTM.qvd"));
    EXPECT_EQ(h.NK, 2);
    EXPECT_EQ(h.Anzahl, 3);
    EXPECT_EQ(h.SatzZahl, 2);
}

TEST(LgrFiles, CancelledOpenEndsWithZero)
{
    LgrDir d;
    ASSERT_EQ(LgrFile("open"), 1);
    LgrFile("close");
    // Another open that allows others only to read keeps the product layer out.
    const int held = QV_STD::FileOpen("r", d.products("LGRSTM.qvd"), 256);
    ASSERT_NE(held, 0);
    const int patience = QV_STD::FileOpenPatienceMs;
    QV_STD::FileOpenPatienceMs = 0;
    {
        // Two boxes are due, one for the open and one for LgrNewRec, since each call tries the
        // file anew. Cancel ends both with 0, and the product count checked below stays at 0.
        MsgScript boxes{{"ist gesperrt!", rt::Answer::Cancel}, {"ist gesperrt!", rt::Answer::Cancel}};
        EXPECT_EQ(LgrFile("open"), 0);
        int pos = 0;
        EXPECT_EQ(LgrNewRec(1, pos, 1), 0);
    }
    QV_STD::FileOpenPatienceMs = patience;
    QV_STD::FileClose(held);
    EXPECT_EQ(headInFile(d.products("LGRSTM.qvd")).Anzahl, 0);
    EXPECT_EQ(LgrFile("open"), 1);
}

TEST(LgrFiles, RefusedLocksAskWithTheirTextAndCancelEndsWithZero)
{
    LgrDir d;
    ASSERT_EQ(LgrFile("open"), 1);
    // An own open of the lock file stands for another copy holding product 4.
    const int other = QV_FIL::FileOpenShared(LgrDataDir() + "LGRSTM.FLR");
    ASSERT_NE(other, 0);
    // The position is the product number plus 1, so 5 stands for product 4. The unlock further
    // down has to name the same position.
    ASSERT_EQ(QV_FIL::RecLock(1, other, 5, QString()), 1);
    const int patience = QV_FIL::RecLockPatienceMs;
    QV_FIL::RecLockPatienceMs = 0;
    {
        // The boxes follow the order of the calls: product 4 itself, the whole file, and the file
        // lock that LgrNewRecNo(1) takes. One held product is enough to refuse a lock on the whole
        // file.
        MsgScript boxes{{"Datensatz ist in Bearbeitung!", rt::Answer::Cancel},
                        {"Datei ist in Bearbeitung!", rt::Answer::Cancel},
                        {"Datei ist in Bearbeitung!", rt::Answer::Cancel}};
        EXPECT_EQ(LgrFile("lock", 4), 0);
        EXPECT_EQ(LgrFile("lock", 0), 0);
        EXPECT_EQ(LgrNewRecNo(1), 0);
        EXPECT_EQ(boxes.seen()[1].title, "Datenzugriff..");
    }
    // Other products and the header stay free.
    EXPECT_EQ(LgrFile("lock", 3), 1);
    EXPECT_EQ(LgrFile("unlock", 3), 1);
    // With 0 no box appears although product 4 is still held, so this call takes no file lock of
    // its own, while the same call with 1 was refused above. The 1 returned means a record was
    // appended; it is not the record number, since the later call returns 1 as well.
    EXPECT_EQ(LgrNewRecNo(0), 1);
    QV_FIL::RecLock(0, other, 5, QString());
    QV_STD::FileClose(other);
    QV_FIL::RecLockPatienceMs = patience;
    EXPECT_EQ(headInFile(d.products("LGRSTM.qvd")).Anzahl, 1);
    EXPECT_EQ(LgrNewRecNo(1), 1);
    EXPECT_EQ(headInFile(d.products("LGRSTM.qvd")).Anzahl, 2);
}

TEST(LgrFiles, DamagedMasterFileIsReportedAndNeverWrittenOver)
{
    LgrDir d;
    // 300 bytes are one full record and 44 bytes more, so the length alone shows that the file is
    // not made of whole records.
    const QByteArray damaged = QByteArray(300, 'x');
    writeAll(d.products("LGRSTM.qvd"), damaged);
    {
        MsgScript boxes{{"Artikeldatei beschädigt:"}, {"Artikeldatei beschädigt:"}, {"Artikeldatei beschädigt:"}};
        EXPECT_EQ(LgrFile("open"), 0);
        // Putting the header is the call that would overwrite the damaged start of the file, so it
        // has to be refused too, with a box of its own.
        EXPECT_EQ(LgrFile("put", 0), 0);
        int pos = 0;
        EXPECT_EQ(LgrNewRec(1, pos, 1), 0);
        EXPECT_TRUE(boxes.seen()[0].text.contains("PRODUKTE/LGRSTM.qvd"));
        EXPECT_EQ(boxes.seen()[0].title, "Artikeldaten");
    }
    EXPECT_EQ(readAll(d.products("LGRSTM.qvd")), damaged);
    // In a batch run the fault goes into the error log instead.
    QV_STD::ErrLog("open");
    // No box is scripted here because none may appear while the error log is open; the call still
    // ends with 0.
    EXPECT_EQ(LgrFile("get", 1), 0);
    EXPECT_TRUE(QV_STD::ErrLogTxt.contains("Artikeldatei beschädigt:"));
    QV_STD::ErrLog("close");
    EXPECT_EQ(readAll(d.products("LGRSTM.qvd")), damaged);
}
