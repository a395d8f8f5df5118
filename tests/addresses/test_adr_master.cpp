// The master and value files: new books, numbering and reuse, header maintenance,
// repair, sort keys and the text clean-up of records of older versions.
#include "AdrTestSupport.h"
#include "CommandWordCheck.h"

#include <gtest/gtest.h>

#include <set>

using namespace ADR_F;
using adrtest::AdrDir;
using adrtest::readAll;
using adrtest::writeAll;

namespace {

// Reads the 256 header bytes from disk, not from AdrHead, so a test can tell what was written from
// what memory still holds.
AdrHeadRecord headInFile(const QString& path) { return rt::decodeRecord<AdrHeadRecord>(readAll(path).left(256)); }

// A master file of `records` records (header included) whose header holds the counts.
void writeBook(const AdrDir& d, const QString& grp, int recMax, int anzd, int records)
{
    // The two counts are set independently of `records`, so a test can build a header that
    // disagrees with the length of its file.
    AdrHeadRecord h;
    h.HdrTag = "JX";
    h.HdrVersion = 9900;
    h.RecMax = qint16(recMax);
    h.anzd = qint16(anzd);
    h.Grp = grp;
    h.Jahr = 126;
    QByteArray bytes = rt::encodeRecord(h);
    bytes.append(QByteArray((records - 1) * 256, ' '));
    // A failed ASSERT leaves only this helper; the calling test runs on with whatever files exist
    // by then.
    ASSERT_TRUE(writeAll(d.book(grp + "STM.qvd"), bytes));
    // The values file holds a record for each the master holds, as every writer leaves it.
    ASSERT_TRUE(writeAll(d.book(grp + "VAL.qvd"), QByteArray(qsizetype(records) * rt::recordSize<AdrValRecord>(), '\0')));
}

int newAddress(int mdt = 1)
{
    int fu = 0;
    return AdrNewRec(mdt, fu, 1);
}

} // namespace

TEST(AdrBook, FirstOpenOfAnEmptyBookWritesTheHeader)
{
    AdrDir d("DBT");
    // Must be asked before the open, since the open itself makes the file.
    EXPECT_EQ(AdrFile("exist"), 0);
    ASSERT_EQ(AdrFile("open"), 1);
    const QByteArray file = readAll(d.book("DBTSTM.qvd"));
    ASSERT_EQ(file.size(), 256);
    const AdrHeadRecord h = rt::decodeRecord<AdrHeadRecord>(file);
    EXPECT_EQ(h.HdrTag.str(), "JX");
    EXPECT_EQ(h.HdrVersion, 9900);
    EXPECT_EQ(h.RecMax, 0);
    EXPECT_EQ(h.anzd, 0);
    EXPECT_EQ(h.Changed, 0);
    EXPECT_EQ(h.Grp.str(), "DBT");
    EXPECT_EQ(h.Jahr, 126);
    EXPECT_EQ(h.Ziel, 14);
    EXPECT_EQ(h.anzsm, 2);
    EXPECT_EQ(h.aktsm, 0);
    EXPECT_EQ(h.SortFeld, (std::array<qint16, 4>{0, 3, 0, 0}));
    // Bytes 33 to 225 (33 + 193 = 226) and 240 to 255 of a new header are zeros, not blanks.
    EXPECT_EQ(file.mid(33, 193), QByteArray(193, '\0'));
    EXPECT_EQ(file.mid(240), QByteArray(16, '\0'));
    EXPECT_EQ(AdrFile("exist"), 1);
    AdrFile("close");
    EXPECT_EQ(readAll(d.book("DBTSTM.FLR")).size(), 0);
}

TEST(AdrBook, NewAddressGetsCodeIdentifierAndSideRecordsByGroup)
{
    struct Case { const char* grp; int mdt; const char* files; const char* code; const char* kenner; int mandant; };
    // `files` names the book that is really written: ADR lands in the KRD files. MTR and EGT build
    // the code from a letter, the mandant and the number, so 7 and 1 give M007001, and leave
    // AdrVal.Mandant at 0. The other groups use the number in five digits and store the mandant in
    // the value record.
    const Case cases[] = {
        {"DBT", 1, "DBT", "00001", "UMS", 1},
        {"KRD", 3, "KRD", "00001", "AUFW", 3},
        {"VSA", 1, "VSA", "00001", "UMSP", 1},
        {"ADR", 1, "KRD", "00001", "AUFW", 1},
        {"MTR", 7, "MTR", "M007001", "MTE", 0},
        {"EGT", 7, "EGT", "E007001", "WGS", 0},
    };
    for (const Case& c : cases) {
        AdrDir d(c.grp);
        int fu = 0;
        ASSERT_EQ(AdrNewRec(c.mdt, fu, 1), 1) << c.grp;
        EXPECT_EQ(AdrHead.Grp.str(), QString(c.files)) << c.grp;
        EXPECT_EQ(AdrHead.RecMax, 1);
        EXPECT_EQ(AdrHead.anzd, 1);
        EXPECT_EQ(AdrHead.AktRec, 1);
        EXPECT_EQ(AdrHead.aktpos, 1);
        EXPECT_EQ(fu, 1);
        // What was written, read back from the files.
        AdrFile("init");
        ASSERT_EQ(AdrFile("get", 1), 1);
        EXPECT_EQ(Adr.Code.trimmed(), QString(c.code)) << c.grp;
        EXPECT_EQ(Adr.Kenner.trimmed(), QString(c.kenner)) << c.grp;
        EXPECT_EQ(AdrVal.Mandant, c.mandant) << c.grp;
        EXPECT_EQ(AdrVal.Seit, rt::PackedDate(126, 12, 14));
        const AdrHeadRecord h = headInFile(d.book(QString(c.files) + "STM.qvd"));
        EXPECT_EQ(h.RecMax, 1);
        EXPECT_EQ(h.anzd, 1);
        // Two value records of 1024 bytes: place 0 beside the master's header, then address 1.
        EXPECT_EQ(readAll(d.book(QString(c.files) + "VAL.qvd")).size(), 2048);
        // The clearing account of the working year covers the new number.
        EXPECT_EQ(readAll(d.year(126, QString(c.files) + "VRR26.qvd")).size(), 2 * 112) << c.grp;
        EXPECT_EQ(QFile::exists(d.book(QString(c.files) + "HVX.qvd")), QString(c.grp) == "MTR") << c.grp;
    }
}

TEST(AdrBook, NumbersGrowThenReuseAFreedNumberWithoutGrowingTheFiles)
{
    AdrDir d("KRD");
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(newAddress(), i);
    // Delete address 2 as the address window does: out of the index, used count - 1.
    QString master = "KRDSTM";
    // The index loses number 2 first and the used count falls afterwards. Both are needed: the
    // count below RecMax tells that a number is free, the index tells which one.
    ASSERT_EQ(IDX_F::IdxFile("open", master, 3), 1);
    int live = 3, fu = 0;
    IDX_F::IdxHeader(1, fu);
    ASSERT_EQ(IDX_F::IdxSearch(2, live, 3, fu), 1);
    IDX_F::IdxFile("close", master);
    ASSERT_EQ(AdrHeadParm("anzd", -1), 1);
    EXPECT_EQ(AdrHead.anzd, 3);                       // memory keeps its copy
    EXPECT_EQ(headInFile(d.book("KRDSTM.qvd")).anzd, 2);
    const qint64 size = readAll(d.book("KRDSTM.qvd")).size();

    // Memory still shows 3 of 3 numbers in use, which would lead to number 4. Only the file's 2 of
    // 3 shows the gap, so getting 2 back means the header was read anew before numbering.
    EXPECT_EQ(newAddress(), 2);                        // the freed number comes back
    EXPECT_EQ(AdrHead.RecMax, 3);
    EXPECT_EQ(AdrHead.anzd, 3);
    EXPECT_EQ(readAll(d.book("KRDSTM.qvd")).size(), size);
    EXPECT_EQ(newAddress(), 4);                        // then the files grow again
    AdrFile("get", 2);
    // A reused number is given its code again, just like a new one.
    EXPECT_EQ(Adr.Code.trimmed(), QString("00002"));
}

TEST(AdrBook, NewRecNoTable)
{
    struct Case { int recMax, anzd, result, recMaxAfter, anzdAfter; };
    // The result tells the way taken, not the number. 1 means no number was free (anzd equals
    // RecMax) and both counts grow: 5/5 becomes 6/6. 2 means a freed number is to be reused and
    // only anzd grows: 5/4 becomes 5/5. A book with all its addresses deleted, 5/0, also reuses
    // and becomes 5/1.
    const Case cases[] = {{0, 0, 1, 1, 1}, {5, 5, 1, 6, 6}, {5, 4, 2, 5, 5}, {5, 0, 2, 5, 1}};
    for (const Case& c : cases) {
        AdrDir d("DBT");
        writeBook(d, "DBT", c.recMax, c.anzd, c.recMax + 1);
        EXPECT_EQ(AdrNewRecNo(1), c.result) << c.recMax << "/" << c.anzd;
        const AdrHeadRecord h = headInFile(d.book("DBTSTM.qvd"));
        EXPECT_EQ(h.RecMax, c.recMaxAfter);
        EXPECT_EQ(h.anzd, c.anzdAfter);
        EXPECT_EQ(AdrHead.RecMax, c.recMaxAfter);
        EXPECT_EQ(AdrHead.anzd, c.anzdAfter);
    }
}

TEST(AdrBook, GeneralBookAndZeroCodeUseTheSupplierFiles)
{
    // Three zero characters and three blanks both count as no group and are treated like ADR. The
    // open also rewrites AdrHead.Grp to KRD, so code that reads the group afterwards sees the book
    // in use.
    for (const QString& code : {QString("ADR"), QString(3, QChar(0)), QString("   ")}) {
        AdrDir d;
        AdrHead.Grp = code;
        ASSERT_EQ(AdrFile("open"), 1);
        EXPECT_EQ(AdrHead.Grp.str(), "KRD");
        EXPECT_TRUE(QFile::exists(d.book("KRDSTM.qvd")));
        EXPECT_TRUE(QFile::exists(d.book("KRDVAL.qvd")));
    }
}

TEST(AdrBook, HeaderReadKeepsTheSelectedGroupAndCompletesTheWorkingYear)
{
    AdrDir d("DBT");
    writeBook(d, "MTR", 2, 2, 3);
    // Renaming the MTR files leaves a DBT book whose own header still says MTR, so the group found
    // in the file and the selected one differ.
    QFile::rename(d.book("MTRSTM.qvd"), d.book("DBTSTM.qvd"));
    QFile::rename(d.book("MTRVAL.qvd"), d.book("DBTVAL.qvd"));
    // A header without working year gets the global one, in the file too.
    QByteArray bytes = readAll(d.book("DBTSTM.qvd"));
    // Bytes 17 and 18 are the header's Jahr; zero there means that no working year is set.
    bytes[17] = 0;
    bytes[18] = 0;
    writeAll(d.book("DBTSTM.qvd"), bytes);
    ASSERT_EQ(AdrFile("get", 0), 1);
    EXPECT_EQ(AdrHead.Grp.str(), "DBT");
    EXPECT_EQ(AdrHead.RecMax, 2);
    EXPECT_EQ(AdrHead.Jahr, 126);
    EXPECT_EQ(headInFile(d.book("DBTSTM.qvd")).Jahr, 126);
    EXPECT_EQ(headInFile(d.book("DBTSTM.qvd")).Grp.str(), "MTR");   // not this read's business
}

TEST(AdrBook, HeadParmChangesOneFieldInTheFileOnly)
{
    AdrDir d("DBT");
    writeBook(d, "DBT", 6, 5, 7);
    AdrFile("get", 0);
    const QByteArray before = rt::encodeRecord(AdrHead);
    struct Case { const char* cmd; int value; int offset; int expect; };
    // For anzd the value is a difference: 5 - 1 = 4. The other three fields end up holding the
    // value given. `offset` is the field's byte position in the header.
    const Case cases[] = {{"anzd", -1, 6, 4}, {"aktsm", 2, 230, 2}, {"anzsm", 3, 228, 3}, {"aktpos", 4, 8, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(AdrHeadParm(c.cmd, c.value), 1) << c.cmd;
        const QByteArray file = readAll(d.book("DBTSTM.qvd"));
        // Puts the number together from its low and high byte. Without the quint8 casts a low byte
        // of 128 or more could be extended with its sign and overwrite the high byte.
        EXPECT_EQ(qint16(quint8(file[c.offset]) | quint8(file[c.offset + 1]) << 8), c.expect) << c.cmd;
        EXPECT_EQ(rt::encodeRecord(AdrHead), before) << c.cmd;
    }
    const QByteArray file = readAll(d.book("DBTSTM.qvd"));
    // Jahr is a field of the header but no command here, so the file must stay the same byte for
    // byte.
    EXPECT_UNKNOWN_COMMAND(AdrHeadParm("Jahr", 99), 1);
    EXPECT_EQ(readAll(d.book("DBTSTM.qvd")), file);
}

TEST(AdrBook, RecreateOnlyRaisesTheCounts)
{
    struct Case { int recMax, anzd, records, recMaxAfter, anzdAfter; };
    // The number of addresses is the file's length in records less the header. Raising anzd to
    // RecMax also ends the reuse of freed numbers: 8/7 becomes 8/8, and the next new address gets
    // number 9.
    const Case cases[] = {
        {5, 3, 9, 8, 8},     // a file of 2304 bytes holds 8 addresses
        {8, 7, 9, 8, 8},     // RecMax is never lowered; anzd rises to it
        {0, 0, 1, 0, 0},     // a file without addresses changes nothing
        {0, 0, 4, 3, 3},
    };
    for (const Case& c : cases) {
        AdrDir d("VSA");
        writeBook(d, "VSA", c.recMax, c.anzd, c.records);
        ASSERT_EQ(AdrFile("recreate"), 1);
        const AdrHeadRecord h = headInFile(d.book("VSASTM.qvd"));
        EXPECT_EQ(h.RecMax, c.recMaxAfter) << c.recMax << "/" << c.anzd << "/" << c.records;
        EXPECT_EQ(h.anzd, c.anzdAfter) << c.recMax << "/" << c.anzd << "/" << c.records;
        // Unlike AdrHeadParm, the repair brings the copy in memory up to date as well.
        EXPECT_EQ(AdrHead.anzd, c.anzdAfter);
    }
}

// A header counting addresses the file does not hold is damage (a new address is written
// before its number is counted): the repair of the counts is refused with the path and
// the file stays as it is.
TEST(AdrBook, RecreateOfAHeaderCountingBeyondTheFileIsRefused)
{
    struct Case { int recMax, anzd, records; };
    // Nine records hold 8 addresses, fewer than the 10 counted; a single record is the header
    // alone, with none of the 5 counted.
    const Case cases[] = {{10, 7, 9}, {5, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recMax);
        AdrDir d("VSA");
        writeBook(d, "VSA", c.recMax, c.anzd, c.records);
        const QByteArray before = readAll(d.book("VSASTM.qvd"));
        // The script has to stand before the call, because a box that no test expects is a
        // failure.
        rt::test::MsgScript boxes{rt::test::Expect("Adressdatei beschädigt: ")};
        EXPECT_EQ(AdrFile("recreate"), 0);
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(readAll(d.book("VSASTM.qvd")), before);
    }
}

TEST(AdrBook, CreateOverRecordsWithoutHeaderTakesTheCountFromTheFile)
{
    AdrDir d("DBT");
    // Four records of zeros: the first becomes the header, which leaves 4 - 1 = 3 addresses. They
    // all count as used, and Changed is 1 here, where a new empty book has 0.
    writeAll(d.book("DBTSTM.qvd"), QByteArray(4 * 256, '\0'));
    ASSERT_EQ(AdrFile("create"), 1);
    const AdrHeadRecord h = headInFile(d.book("DBTSTM.qvd"));
    EXPECT_EQ(h.HdrTag.str(), "JX");
    EXPECT_EQ(h.RecMax, 3);
    EXPECT_EQ(h.anzd, 3);
    EXPECT_EQ(h.Changed, 1);
}

TEST(AdrBook, WindowHeaderWriteKeepsCountsAndFieldsItDidNotChange)
{
    AdrDir d("DBT");
    writeBook(d, "DBT", 4, 4, 5);
    ASSERT_EQ(AdrFile("open"), 1);
    // What this read brings is the state the window starts from; the later write has to tell the
    // window's own changes from fields it merely still holds.
    AdrFile("get", 0);
    // Meanwhile the book changed under the window: two new addresses, a new year.
    QByteArray bytes = readAll(d.book("DBTSTM.qvd"));
    AdrHeadRecord other = rt::decodeRecord<AdrHeadRecord>(bytes.left(256));
    other.RecMax = 6;
    other.anzd = 6;
    other.Jahr = 127;
    bytes.replace(0, 256, rt::encodeRecord(other));
    writeAll(d.book("DBTSTM.qvd"), bytes);
    // The window lowered its count (deletion) and moved on; it writes at closing.
    AdrHead.anzd = 3;
    AdrHead.aktpos = 2;
    AdrHead.Ziel = 30;
    ASSERT_EQ(AdrFile("put", 0), 1);
    AdrFile("close");
    const AdrHeadRecord h = headInFile(d.book("DBTSTM.qvd"));
    // The counts come from the file even where the window changed its copy: its anzd of 3 is
    // dropped for 6. Jahr stays 127 because the window still held the 126 it had read, while
    // aktpos and Ziel were changed there and are written.
    EXPECT_EQ(h.RecMax, 6);
    EXPECT_EQ(h.anzd, 6);
    EXPECT_EQ(h.Jahr, 127);
    EXPECT_EQ(h.aktpos, 2);
    EXPECT_EQ(h.Ziel, 30);
}

TEST(AdrBook, SortKeyTable)
{
    AdrDir d("MTR");
    Adr.Code = "M-007/01";
    Adr.Anrede = "Frau";
    Adr.Vorname = "Anna";
    Adr.Name = "Meyer-Schulz";
    Adr.Zusatz = "c/o Öztürk";
    Adr.Strasse = "Am Weg 5";
    Adr.Ort = "12345 Köln-Süd";
    Adr.Kenner = "mte";
    AdrVal.Mandant = 7;
    AdrVal.Wohnung = 12;
    ASSERT_EQ(AdrFile("put", 3), 1);
    struct Case { int field; const char* key; };
    // Keys are in capitals, umlauts included, without blanks and punctuation. The comma in field 3
    // is put in afterwards, between name and first name. Field 8 joins mandant and flat in three
    // digits each, 7 and 12 giving 007012. A field number outside 0 to 8 gives an empty key.
    const Case cases[] = {
        {0, "M00701"}, {1, "FRAU"}, {2, "ANNA"}, {3, "MEYERSCHULZ,ANNA"}, {4, "COÖZTÜRK"},
        {5, "AMWEG5"}, {6, "12345KÖLNSÜD"}, {7, "MTE"}, {8, "007012"}, {9, ""}, {-1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AdrSortKey(3, c.field), QString(c.key)) << c.field;
}

TEST(AdrBook, ReadCutsOldZeroFilledTextFieldsButKeepsCodeAndKenner)
{
    AdrDir d("DBT");
    ASSERT_EQ(AdrFile("put", 1), 1);   // makes the files; record 2 is address 1
    QByteArray stm = readAll(d.book("DBTSTM.qvd"));
    QByteArray rec(256, '\0');
    // The literal is split because \0 directly before 45 would be read as the single octal escape
    // \045. The length is given because the text would otherwise end at the zero.
    rec.replace(0, 5, QByteArray("12\0" "45", 5));
    rec.replace(56, 8, QByteArray("Max\0Moor", 8));
    rec.replace(120, 5, "Weg 1");
    stm.replace(256, 256, rec);
    writeAll(d.book("DBTSTM.qvd"), stm);
    QByteArray val = readAll(d.book("DBTVAL.qvd"));
    QByteArray v = rt::encodeRecord(AdrValRecord());
    v.replace(232, 6, QByteArray("Bank\0x", 6));
    v.replace(36, 4, QByteArray("01\0" "2", 4));
    val.replace(1024, 1024, v);
    writeAll(d.book("DBTVAL.qvd"), val);

    ASSERT_EQ(AdrFile("get", 1), 1);
    // The text is cut at the first zero and filled with blanks to its width, 3 + 29 = 32; the old
    // rest "Moor" is gone. A field of zeros alone, like Anrede, becomes all blanks.
    EXPECT_EQ(Adr.Name.str(), "Max" + QString(29, ' '));
    EXPECT_EQ(Adr.Strasse.str(), "Weg 1" + QString(27, ' '));
    EXPECT_EQ(Adr.Anrede.str(), QString(16, ' '));
    EXPECT_EQ(Adr.Code.str(), QString("12") + QChar(0) + "45" + QString(3, QChar(0)));
    EXPECT_EQ(Adr.Kenner.str(), QString(4, QChar(0)));
    EXPECT_EQ(AdrVal.BankInh.str(), "Bank" + QString(28, ' '));
    // Telefon keeps its zero too, so the cut does not reach every text of the value record.
    EXPECT_TRUE(AdrVal.Telefon.str().contains(QChar(0)));
}

TEST(AdrBook, NestedUseCountAndOddCommands)
{
    AdrDir d("DBT");
    EXPECT_EQ(AdrFile("ct"), 1);               // without "ot": nothing
    EXPECT_EQ(AdrFile("ot"), 1);
    EXPECT_EQ(AdrFile("ot"), 1);
    EXPECT_EQ(AdrFile("ct"), 1);
    // Still open: a book opened twice is closed by the second "ct" only.
    AdrHead.Grp = "MTR";                          // the open book stays the one in use
    Adr.Name = "Offen";
    AdrFile("put", 1);
    // Header and address 1, 2 * 256 bytes: the write went to the open DBT book although
    // AdrHead.Grp already said MTR.
    EXPECT_EQ(readAll(d.book("DBTSTM.qvd")).size(), 512);
    EXPECT_FALSE(QFile::exists(d.book("MTRSTM.qvd")));
    EXPECT_EQ(AdrFile("ct"), 1);
    EXPECT_UNKNOWN_COMMAND(AdrFile("frobnicate", 3), 1);
    ASSERT_EQ(AdrFile("feld"), 1);
    // The names follow the same field numbers as AdrSortKey: 5 is the street, 7 the Kenner.
    EXPECT_EQ(AdrFldNames[5], "Straße/Nr");
    EXPECT_EQ(AdrFldNames[7], "Kenner");
}
