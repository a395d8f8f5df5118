/*
 * Pins the byte layout of packed records and the CP1252 conversion that their text goes through.
 * Two sample structs are registered with RT_RECORD and their sizes are checked at compile time;
 * the tests then compare offsets and encoded bytes with values written out by hand, and decode
 * them again. Fixed-width text, short input and the three-byte date are checked as well.
 */
#include "Codec.h"
#include "Record.h"

#include <gtest/gtest.h>

namespace {

// The offsets and byte strings below are worked out from this field order and these widths, so a
// change here shifts them all.
struct Sample {
    rt::Raw<1> Kst;
    rt::PackedDate Datum;
    rt::Fixed<12> Text;
    double Betrag = 0;
    qint16 Per = 0;
    qint32 Nr = 0;
    std::array<qint16, 3> Werte{};
};
RT_RECORD(Sample, Kst, Datum, Text, Betrag, Per, Nr, Werte);
// The size is the plain sum of the field widths, 36 bytes, with no alignment padding.
static_assert(rt::recordSize<Sample>() == 1 + 3 + 12 + 8 + 2 + 4 + 6);

struct Outer {
    qint16 Tag = 0;
    Sample Inner;
};
RT_RECORD(Outer, Tag, Inner);
static_assert(rt::recordSize<Outer>() == 2 + rt::recordSize<Sample>());

} // namespace

TEST(Codec, IsBijectionOnAllBytes)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i) all.append(char(i));
    const QString s = rt::fromCp1252(all);
    ASSERT_EQ(s.size(), 256);
    EXPECT_EQ(rt::toCp1252(s), all);
    // The undefined bytes map to their C1 control points.
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(s[b].unicode(), b) << b;
}

TEST(Codec, MapsGermanAndSpecialCharacters)
{
    struct Case { const char* utf8; const char* bytes; } cases[] = {
        {"äöüÄÖÜß", "\xe4\xf6\xfc\xc4\xd6\xdc\xdf"},
        {"€ „x“ – š", "\x80 \x84x\x93 \x96 \x9a"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_EQ(rt::toCp1252(text), QByteArray(c.bytes)) << c.utf8;
        EXPECT_EQ(rt::fromCp1252(QByteArray(c.bytes)), text) << c.utf8;
    }
    // A character that CP1252 lacks becomes a question mark, so this direction loses it.
    EXPECT_EQ(rt::toCp1252(QString::fromUtf8("日")), QByteArray("?"));
}

TEST(Fixed, PadsAndCuts)
{
    rt::Fixed<5> f;
    EXPECT_EQ(f.str(), "     ");
    f = QString("ab");
    EXPECT_EQ(f.str(), "ab   ");
    EXPECT_EQ(f.trimmed(), "ab");
    f = QString("abcdefgh");
    EXPECT_EQ(f.str(), "abcde");
}

TEST(Record, LayoutOffsets)
{
    EXPECT_EQ(rt::fieldOffset<Sample>("Kst"), 0);
    EXPECT_EQ(rt::fieldOffset<Sample>("Datum"), 1);
    EXPECT_EQ(rt::fieldOffset<Sample>("Text"), 4);
    EXPECT_EQ(rt::fieldOffset<Sample>("Betrag"), 16);
    EXPECT_EQ(rt::fieldOffset<Sample>("Per"), 24);
    // Nr follows the two bytes of Per directly (24 + 2), though a qint32 would normally be aligned
    // to a multiple of 4.
    EXPECT_EQ(rt::fieldOffset<Sample>("Nr"), 26);
    EXPECT_EQ(rt::fieldOffset<Sample>("Werte"), 30);
    EXPECT_EQ(rt::fieldOffset<Sample>("Nope"), -1);
}

TEST(Record, RoundTripsUmlautsAndLateYearBytes)
{
    Sample s;
    s.Kst[0] = 7;
    s.Datum = rt::PackedDate(0x81, 12, 31);   // year 2029: a year byte above 0x7F
    s.Text = QString::fromUtf8("Müller €");
    s.Betrag = -1234.56;
    s.Per = 13;
    s.Nr = 70000;
    s.Werte = {1, -2, 3};
    const QByteArray bytes = rt::encodeRecord(s);
    ASSERT_EQ(bytes.size(), rt::recordSize<Sample>());
    const QByteArray expectedHead("\x07\x81\x0c\x1f" "M\xfcller \x80    ", 16);
    EXPECT_EQ(bytes.left(16), expectedHead);
    // The explicit length is needed because the literal holds a zero byte, at which QByteArray
    // would otherwise stop.
    EXPECT_EQ(bytes.mid(24, 2), QByteArray("\x0d\x00", 2));
    // 70000 is 0x00011170, stored with its lowest byte first.
    EXPECT_EQ(bytes.mid(26, 4), QByteArray("\x70\x11\x01\x00", 4));
    EXPECT_EQ(bytes.mid(30, 6), QByteArray("\x01\x00\xfe\xff\x03\x00", 6));

    Sample back = rt::decodeRecord<Sample>(bytes);
    EXPECT_EQ(rt::encodeRecord(back), bytes);
    EXPECT_EQ(back.Datum.year(), 0x81);
    EXPECT_EQ(back.Text.trimmed(), QString::fromUtf8("Müller €"));
    EXPECT_DOUBLE_EQ(back.Betrag, -1234.56);

    // Every byte value survives a read and a write.
    QByteArray any;
    // The 36 bytes run from 0x80 to 0xA3. Text receives 0x84 to 0x8F, among them 0x8D and 0x8F,
    // which survive only because the codec keeps undefined bytes as control points.
    for (int i = 0; i < rt::recordSize<Sample>(); ++i) any.append(char(0x80 + i));
    EXPECT_EQ(rt::encodeRecord(rt::decodeRecord<Sample>(any)), any);
}

TEST(Record, ShortReadCountsAsZeroBytesAndNestedRecordsWork)
{
    // Only Kst is covered by the single byte; the fields after it read as zero.
    Sample s = rt::decodeRecord<Sample>(QByteArray("\x05", 1));
    EXPECT_EQ(s.Kst[0], 5);
    EXPECT_TRUE(s.Datum.isNull());
    EXPECT_EQ(s.Betrag, 0.0);

    Outer o;
    o.Tag = 2;
    o.Inner.Per = 9;
    const QByteArray b = rt::encodeRecord(o);
    EXPECT_EQ(b.size(), rt::recordSize<Outer>());
    EXPECT_EQ(rt::decodeRecord<Outer>(b).Inner.Per, 9);
}

TEST(PackedDate, CharsRoundTrip)
{
    // A year byte of 130 would come back negative if it were read as a signed char.
    rt::PackedDate d(130, 2, 28);
    EXPECT_EQ(d.chars().size(), 3);
    EXPECT_EQ(rt::PackedDate::fromChars(d.chars()), d);
    EXPECT_TRUE(rt::PackedDate().isNull());
}
