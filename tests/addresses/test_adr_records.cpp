// Address records byte for byte against golden files laid out from the record tables.
#include "AdrTestSupport.h"

#include <gtest/gtest.h>

using namespace ADR_F;
using adrtest::golden;

namespace {

// Checks both directions: the fields set by a test must encode to the golden bytes, and the golden
// bytes must survive decoding and encoding. A field at the wrong offset in both directions would
// pass the second check but fails the first.
template <class R>
void expectRoundTrip(const R& rec, const QString& file)
{
    const QByteArray want = golden(file);
    // A wrong length ends the check here; comparing bytes of records with different sizes would
    // say little.
    ASSERT_EQ(want.size(), rt::recordSize<R>()) << file.toStdString();
    // Compared as hex text, so that a failure prints readable bytes.
    EXPECT_EQ(rt::encodeRecord(rec).toHex().toStdString(), want.toHex().toStdString()) << file.toStdString();
    // Read back and written again, every byte stays.
    EXPECT_EQ(rt::encodeRecord(rt::decodeRecord<R>(want)), want) << file.toStdString();
}

} // namespace

TEST(AdrRecords, HeaderMatchesGoldenBytes)
{
    AdrHeadRecord h;
    h.HdrTag = "JX";
    h.HdrVersion = 9900;
    h.RecMax = 12;
    h.anzd = 11;
    h.aktpos = 3;
    h.AktRec = 7;
    h.Grp = "MTR";
    h.Jahr = 129;
    h.Optionen = 3;
    h.Ziel = 14;
    h.AbsIdx = 5;
    h.ZaSktp = 2.5;
    h.anzsm = 2;
    h.aktsm = 1;
    h.SortFeld = {0, 3, 6, 8};
    expectRoundTrip(h, "AdrHead.bin");
    // Two offsets are also checked by name, so a shifted layout points to the field and does not
    // show up merely as differing bytes.
    EXPECT_EQ(rt::fieldOffset<AdrHeadRecord>("Jahr"), 17);
    EXPECT_EQ(rt::fieldOffset<AdrHeadRecord>("anzsm"), 228);
}

TEST(AdrRecords, MasterRecordWithUmlautsMatchesGoldenBytes)
{
    AdrRecord a;
    a.Code = "M007017";
    a.Anrede = "Frau";
    a.Vorname = "Änne";
    a.Name = "Müller-Weiß";
    a.Zusatz = "c/o Öztürk";
    a.Strasse = "Hauptstraße 5";
    a.Ort = "50667 Köln";
    a.Kenner = "MTE";
    expectRoundTrip(a, "Adr.bin");
    // Fixed-width text comes back filled up with blanks, hence the trim before comparing.
    EXPECT_EQ(rt::decodeRecord<AdrRecord>(golden("Adr.bin")).Name.trimmed(), QString("Müller-Weiß"));
}

TEST(AdrRecords, ValueRecordWithLateDatesAndEuroSignMatchesGoldenBytes)
{
    AdrValRecord v;
    // From 128 on the year byte has its top bit set. Read as a signed byte, 130 would become -126,
    // so late years are used here on purpose.
    v.Seit = rt::PackedDate(130, 1, 15);     // 2030: year byte 0x82
    v.Bis = rt::PackedDate(128, 12, 31);     // 2028: 0x80
    v.LtzBew = rt::PackedDate(129, 2, 28);
    v.BelegNr = "RE-2029/ä";
    v.Rabatt = 3.5;
    v.Telefon = "0221 12345";
    v.TelefonPRV = "0221 54321";
    v.Fax = "0221 99";
    v.EMail = "anne@müller.de";
    v.AnsprP = "Herr Özdemir";
    v.BankName = "Sparkasse Köln";
    v.BankBLZ = "37050198";
    v.BankKtoNr = "1234567890";
    v.Mahnungen = 2;
    v.FremdKtoNr = 4;
    v.FremdKto = "00004";
    v.BankInh = "Änne Müller";
    v.HomePage = "www.müller.de";
    v.BrfAnrede = "Sehr geehrte Frau Müller";
    v.Handy = "0171 555";
    v.Mandant = 7;
    v.Wohnung = 12;
    v.Flags = 1;
    v.xKdNr = "K-Ü-17";
    v.VrrAlt = -12.34;
    // Each month gets its own value, and the two series differ in sign: January holds 100.5 and
    // -1.25, December 1206 and -15. Swapped months or swapped series therefore change the bytes.
    for (int m = 0; m < 12; ++m) {
        v.UmsJahr[m] = (m + 1) * 100.5;
        v.UmsVorjahr[m] = (m + 1) * -1.25;
    }
    v.Info = "Schlüssel beim Hausmeister – 50 €";
    expectRoundTrip(v, "AdrVal.bin");
    const QByteArray g = golden("AdrVal.bin");
    // Seit opens the record with its year byte, so byte 0 shows 130 as 0x82.
    EXPECT_EQ(quint8(g[0]), 0x82);
    // The text begins at 768 and the euro sign is its 33rd character: 768 + 32 = 800. That holds
    // because ü and the dash before it take one byte each, as in Windows-1252, where the euro sign
    // is 0x80.
    EXPECT_EQ(quint8(g[800]), 0x80);   // the euro sign of the information text
    EXPECT_EQ(rt::decodeRecord<AdrValRecord>(g).Info.trimmed(), QString("Schlüssel beim Hausmeister – 50 €"));
}

TEST(AdrRecords, PersonDataMatchesGoldenBytes)
{
    AdrAgexRecord g;
    g.AgeWohnung = 12;
    g.Geschlecht = 2;
    // Years 60 and 130 in one record: a year byte below 128 and one above it must both be kept as
    // they are.
    g.GebDat = rt::PackedDate(60, 5, 3);
    g.FamSeit = rt::PackedDate(130, 6, 1);
    g.GebName = "Größ";
    g.GebOrt = "München";
    g.Staat = "Deutschland";
    g.StaatKz = "D";
    g.FamStand = 2;
    g.BerufStand = 3;
    g.Taetigkeit = "Bäckerin";
    g.Kinder = 2;
    g.KindName[0] = "Jörg";
    g.KindName[1] = "Ülla";
    g.KindGebDat[0] = rt::PackedDate(128, 3, 4);
    g.KindGebDat[1] = rt::PackedDate(131, 7, 8);
    g.AgeFlags = 5;
    g.KVNr = "A123456789";
    g.RVNr = "12 345678 Ä 901";
    g.FSNr = "B072";
    g.PANr = "L01X00T47";
    g.Pass = "C01X00T47";
    g.StNr = "123/456/78901";
    expectRoundTrip(g, "AdrAgex.bin");
}

TEST(AdrRecords, RentDataMatchesGoldenBytes)
{
    AdrHvxRecord x;
    x.HvxFlags = 1;
    x.MteSeit = rt::PackedDate(129, 1, 1);
    x.UstIdx = 1;
    for (int i = 0; i < 15; ++i) x.HvxBetrag[i] = (i + 1) * 10.25;
    // The first product is 0 times -0.5, which is minus zero in floating point. It equals 0 but
    // has other bits, so writing the loop differently can matter to a comparison by bytes.
    for (int i = 0; i < 16; ++i) x.HvxWert[i] = i * -0.5;
    expectRoundTrip(x, "AdrHvx.bin");
}

TEST(AdrRecords, ClearingAccountAndCarryForwardMatchGoldenBytes)
{
    VrrRecord r;
    // Slots 0 and 3 carry a third decimal; the golden file settles which bytes are stored for such
    // amounts.
    for (int i = 0; i < 14; ++i) r[i] = i == 0 ? 100.004 : (i == 3 ? -20.006 : i * 1.5);
    expectRoundTrip(r, "Vrr.bin");
    VtrgRecord t;
    // The values rise from -3 to 113.25 in steps of 7.75, so no two slots are alike and a shifted
    // one is noticed.
    for (int i = 0; i < 16; ++i) t[i] = i * 7.75 - 3;
    expectRoundTrip(t, "Vtrg.bin");
}

TEST(AdrRecords, InitEmptiesEveryFieldAsStored)
{
    adrtest::AdrDir d;
    // The buffers are filled from the golden records first, so that "init" has real content to
    // clear.
    Adr = rt::decodeRecord<AdrRecord>(golden("Adr.bin"));
    AdrVal = rt::decodeRecord<AdrValRecord>(golden("AdrVal.bin"));
    ASSERT_EQ(AdrFile("init"), 1);
    // Text is emptied to blanks and the rest to zero bytes: 188 + 2 blanks and 66 zeros make up
    // the 256 bytes of the master record.
    QByteArray master(188, ' ');
    master += QByteArray(2, ' ') + QByteArray(66, '\0');
    EXPECT_EQ(rt::encodeRecord(Adr), master);
    const QByteArray v = rt::encodeRecord(AdrVal);
    EXPECT_EQ(v.left(12), QByteArray(12, '\0'));                 // four dates: no date
    EXPECT_EQ(v.mid(12, 16), QByteArray(16, ' '));
    EXPECT_EQ(v.mid(376, 146 + 24 + 6), QByteArray(176, '\0')); // reserve, doubles, Mandant..Flags
    EXPECT_EQ(v.mid(552, 16), QByteArray(16, ' '));              // xKdNr and its reserve
    // One double for VrrAlt and two series of twelve: 25 times 8 bytes is 200, which leads from
    // 568 to 768, where the information text begins.
    EXPECT_EQ(v.mid(568, 200), QByteArray(200, '\0'));           // VrrAlt and both series
    EXPECT_EQ(v.mid(768), QByteArray(256, ' '));
}
