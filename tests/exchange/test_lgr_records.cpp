// Product records byte for byte against golden files laid out from the record tables.
#include "LgrTestSupport.h"

#include <gtest/gtest.h>

using namespace LGR_F;
using lgrtest::golden;
using lgrtest::LgrDir;

namespace {

// Works for any record type that rt can encode and decode. The ASSERT leaves only this helper, so
// a test that calls it still runs its later checks after a size mismatch.
template <class R>
void expectRoundTrip(const R& rec, const QString& file)
{
    const QByteArray want = golden(file);
    ASSERT_EQ(want.size(), rt::recordSize<R>()) << file.toStdString();
    // Hex on both sides keeps a mismatch readable, since the records hold binary numbers.
    EXPECT_EQ(rt::encodeRecord(rec).toHex().toStdString(), want.toHex().toStdString()) << file.toStdString();
    // Read back and written again, every byte stays.
    EXPECT_EQ(rt::encodeRecord(rt::decodeRecord<R>(want)), want) << file.toStdString();
}

} // namespace

TEST(LgrRecords, OpenInAnEmptyFolderWritesTheGoldenHeader)
{
    LgrDir d;
    ASSERT_EQ(LgrFile("open"), 1);
    LgrFile("close");
    // The header is read only after "close", so the comparison covers what reached the disk.
    EXPECT_EQ(lgrtest::readAll(d.products("LGRSTM.qvd")).toHex().toStdString(),
              golden("LgrHeadNew.bin").toHex().toStdString());
    EXPECT_TRUE(QFileInfo(d.products("LGRVAL.qvd")).isFile());
    // Opening creates the values file but puts nothing in it; the header record stands in the
    // master file alone.
    EXPECT_EQ(QFileInfo(d.products("LGRVAL.qvd")).size(), 0);
    EXPECT_EQ(rt::fieldOffset<LgrHeadRecord>("Jahr"), 17);
    EXPECT_EQ(rt::fieldOffset<LgrHeadRecord>("OptMonate"), 218);
    EXPECT_EQ(rt::fieldOffset<LgrHeadRecord>("SortFeld"), 232);
}

TEST(LgrRecords, MasterRecordMatchesGoldenBytes)
{
    LgrStmRecord s;
    s.Code = "00700042";
    s.Artikel = "Schraube M6 Edelstahl, 100 Stück";
    s.Status = 1;
    s.Gruppe = 12;
    s.UStID = 2;
    s.Einheit = "St";
    s.Lieferant = "K-4711";
    s.Mandant = 7;
    s.Gruppe2 = 3;
    s.Gruppe3 = -1;
    expectRoundTrip(s, "LgrStm.bin");
    EXPECT_EQ(rt::fieldOffset<LgrStmRecord>("Mandant"), 88);
}

TEST(LgrRecords, ValuesRecordWithUmlautsInTheTextMatchesGoldenBytes)
{
    LgrValRecord v;
    // 1.25 up to 10.0 in steps of 1.25 are exact in binary, so no rounding can disturb the byte
    // comparison.
    for (int k = 0; k < 8; ++k) v.Preis[k] = (k + 1) * 1.25;
    v.MinBestand = 150;
    v.Bestand = -2550;
    for (int m = 0; m < 12; ++m) {
        v.AbsatzLfJ[m] = (m + 1) * 100;
        v.AbsatzVrJ[m] = -(m + 1);
    }
    // The en dash and the euro sign lie outside Latin-1, and the line break sits inside the text,
    // so all three have to survive the encoding.
    v.ArtText = "Größe: 6 mm\r\nMaße für Außengewinde – Öl-frei €";
    expectRoundTrip(v, "LgrVal.bin");
    EXPECT_EQ(rt::fieldOffset<LgrValRecord>("AbsatzLfJ"), 688);
    EXPECT_EQ(rt::fieldOffset<LgrValRecord>("ArtText"), 784);
    // trimmed() takes off the padding at the ends only; the inner line break must come back
    // unchanged.
    EXPECT_EQ(rt::decodeRecord<LgrValRecord>(golden("LgrVal.bin")).ArtText.trimmed(),
              QString("Größe: 6 mm\r\nMaße für Außengewinde – Öl-frei €"));
}

TEST(LgrRecords, MovementRecordMatchesGoldenBytes)
{
    LgrSldRecord r;
    for (int i = 0; i < 14; ++i) {
        r.Feld1[i] = i - 7;
        r.Feld2[i] = 1000 * i;
        r.Feld3[i] = i * 0.5;
        r.Feld4[i] = -i * 2.25;
    }
    expectRoundTrip(r, "LgrSld.bin");
    // The offsets follow from 14 entries per array: Feld3 takes 14 * 8 = 112 bytes, so Feld4
    // starts at 224 and ends at 336, the record length used for the movement file below.
    EXPECT_EQ(rt::fieldOffset<LgrSldRecord>("Feld3"), 112);
    EXPECT_EQ(rt::fieldOffset<LgrSldRecord>("Feld4"), 224);
}

TEST(LgrRecords, ProductsAndMovementsLandInTheirRecords)
{
    // A product written through the files is record n + 1 of master and values file,
    // byte for byte the golden records.
    LgrDir d;
    LgrStm = rt::decodeRecord<LgrStmRecord>(golden("LgrStm.bin"));
    LgrVal = rt::decodeRecord<LgrValRecord>(golden("LgrVal.bin"));
    LgrSld = rt::decodeRecord<LgrSldRecord>(golden("LgrSld.bin"));
    // One "put" writes both LgrStm and LgrVal, so both globals must be filled before it. Product 3
    // becomes record 4, which starts at byte 3 * 256 = 768 in the master file and 3 * 1024 = 3072
    // in the values file.
    ASSERT_EQ(LgrFile("put", 3), 1);
    ASSERT_EQ(SldFile("put", 126, 3), 1);
    EXPECT_EQ(lgrtest::fileRecord(d.products("LGRSTM.qvd"), 4, 256), golden("LgrStm.bin"));
    EXPECT_EQ(lgrtest::fileRecord(d.products("LGRVAL.qvd"), 4, 1024), golden("LgrVal.bin"));
    EXPECT_EQ(lgrtest::fileRecord(d.products("LGRSLD26.qvd"), 4, 336), golden("LgrSld.bin"));
    // Without "init" the globals would still hold the records assigned above, and the comparisons
    // after "get" could pass without anything being read.
    LgrFile("init");
    SldFile("init", 126);
    ASSERT_EQ(LgrFile("get", 3), 1);
    ASSERT_EQ(SldFile("get", 126, 3), 1);
    EXPECT_EQ(rt::encodeRecord(LgrStm), golden("LgrStm.bin"));
    EXPECT_EQ(rt::encodeRecord(LgrVal), golden("LgrVal.bin"));
    EXPECT_EQ(rt::encodeRecord(LgrSld), golden("LgrSld.bin"));
}
