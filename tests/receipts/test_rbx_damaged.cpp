// Damaged receipt and payment books: found on open, named once, never written.
#include "RbxTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

using namespace RBX_F;
using namespace rbxtest;

namespace {

// Overwrites two bytes in place in the host's byte order, leaving the size alone; at and at + 1
// must lie inside the buffer, since nothing here checks it.
void putI16(QByteArray& b, qsizetype at, int v)
{
    const qint16 x = qint16(v);
    std::memcpy(b.data() + at, &x, 2);
}
void putDbl(QByteArray& b, qsizetype at, double v) { std::memcpy(b.data() + at, &v, 8); }

// Every ordered comparison with NaN is false, so a check such as v < 0 lets it through.
const double NaN = std::numeric_limits<double>::quiet_NaN();

rt::test::Expect damagedBox(const QString& kind, const QString& native)
{
    return rt::test::Expect(kind + " beschädigt: " + QFileInfo(native).absoluteFilePath());
}

} // namespace

// Each case builds a sound book through the command procedure, closes it, damages the bytes on
// disk and then runs five commands against it. All five must return 0, and one box is expected for
// the lot.
TEST(RbxDamaged, ReceiptBookIsToldOnceAndNeverWritten)
{
    // The header fills bytes 0 to 383 and receipt 1 starts at 384, so receipt 2 starts at 768.
    const int head = 0, rec2 = 2 * 384;
    // The sound file has 1536 bytes. Cutting it to 1252 leaves 100 bytes of receipt 3; cutting it
    // to 768 ends on a record boundary, so just the header's count of 3 betrays the loss.
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
    } cases[] = {
        {"cut inside a receipt", [](QByteArray& b) { b.truncate(3 * 384 + 100); }},
        {"cut before its count", [](QByteArray& b) { b.truncate(2 * 384); }},
        {"tag bit flipped", [](QByteArray& b) { b[head] = char(b[head] ^ 0x20); }},
        {"text as format", [](QByteArray& b) { b.replace(2, 2, "XY"); }},
        {"huge count", [](QByteArray& b) { putI16(b, rt::fieldOffset<RbHeadRecord>("AnzDat"), 32767); }},
        {"negative count", [](QByteArray& b) { putI16(b, rt::fieldOffset<RbHeadRecord>("AnzDat"), -1); }},
        {"negative open count", [](QByteArray& b) { putI16(b, rt::fieldOffset<RbHeadRecord>("AnzOP"), -9); }},
        {"NaN open balance", [](QByteArray& b) { putDbl(b, rt::fieldOffset<RbHeadRecord>("SaldoOP"), NaN); }},
        {"NaN net amount", [&](QByteArray& b) { putDbl(b, rec2 + rt::fieldOffset<RbRecord>("Netto"), NaN); }},
        {"infinite paid amount",
         [&](QByteArray& b) { putDbl(b, rec2 + rt::fieldOffset<RbRecord>("Bezahlt"), -std::numeric_limits<double>::infinity()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RbxDir d;
        RbHead.Gruppe = "DBT";
        for (int i = 1; i <= 3; ++i) {
            Rb = receipt(QString("R-%1").arg(i), 100.0 * i, 19.0 * i);
            ASSERT_EQ(RbFile("newdat", 1, 124, 0), i);
        }
        RbFile("close", 1, 124, 0);
        const QString path = d.year(1, 124, "RBDBT24.001");
        QByteArray bytes = readAll(path);
        ASSERT_EQ(bytes.size(), 4 * 384);
        c.damage(bytes);
        ASSERT_TRUE(writeAll(path, bytes));
        {
            rt::test::MsgScript boxes{damagedBox("Belegbuch", path)};
            EXPECT_EQ(RbFile("open", 1, 124, 0), 0);
            EXPECT_EQ(RbFile("get", 1, 124, 2), 0);
            Rb = receipt("NEU", 10.0, 1.9);
            EXPECT_EQ(RbFile("newdat", 1, 124, 0), 0);
            EXPECT_EQ(RbFile("put", 1, 124, 1), 0);
            EXPECT_EQ(RbFile("put", 1, 124, 0), 0);
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(readAll(path), bytes);
    }
}

// Here newdat returns 1 for both appends, whereas the receipt book returns the new record's
// number; the size of 768 bytes shows that both payments were written behind the header.
TEST(RbxDamaged, PaymentBookWithANaNAmountIsToldAndKept)
{
    RbxDir d;
    ZbHead.Gruppe = "MTR";
    for (int i = 0; i < 2; ++i) {
        Zb = {};
        Zb.Betrag = 50.0;
        ASSERT_EQ(ZbFile("newdat", 1, 124, 0), 1);
    }
    ZbFile("close", 1, 124, 0);
    const QString path = d.year(1, 124, "ZBMTR24.001");
    QByteArray bytes = readAll(path);
    ASSERT_EQ(bytes.size(), 3 * 256);
    // Payment 2 starts at byte 512, so the header and payment 1 stay intact.
    putDbl(bytes, 2 * 256 + rt::fieldOffset<ZbRecord>("Betrag"), NaN);
    ASSERT_TRUE(writeAll(path, bytes));
    {
        // The append comes before any open, so newdat itself has to find the damage; the open
        // after it fails without a second box.
        rt::test::MsgScript boxes{damagedBox("Zahlungsbuch", path)};
        EXPECT_EQ(ZbFile("newdat", 1, 124, 0), 0);
        EXPECT_EQ(ZbFile("open", 1, 124, 0), 0);
    }
    EXPECT_EQ(readAll(path), bytes);
}
