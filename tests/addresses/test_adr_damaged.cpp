// Damaged address master files: found on open, named once, never written.
#include "AdrTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

using namespace ADR_F;
using adrtest::AdrDir;
using adrtest::readAll;
using adrtest::writeAll;

namespace {

// Overwrites two bytes in place, in the machine's own byte order, keeping the low 16 bits of v.
// The caller must pass an offset with both bytes inside b, as nothing here checks or grows the
// array.
void putI16(QByteArray& b, qsizetype at, int v)
{
    const qint16 x = qint16(v);
    std::memcpy(b.data() + at, &x, 2);
}

} // namespace

// Each case damages a fresh book in one way, then tries to open, extend and overwrite it through
// the program.
TEST(AdrDamaged, MasterFileIsToldOnceAndNeverWritten)
{
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
    } cases[] = {
        {"cut inside the header", [](QByteArray& b) { b.truncate(100); }},
        {"cut inside an address", [](QByteArray& b) { b.truncate(3 * 256 + 100); }},
        // The working year a header without one would get is not stored into a cut file.
        {"no working year and cut inside an address", [](QByteArray& b) {
             // The year lies in the header, which the cut leaves whole; 4 * 256 - 1 bytes end one
             // short of the third address.
             putI16(b, rt::fieldOffset<AdrHeadRecord>("Jahr"), 0);
             b.truncate(4 * 256 - 1);
         }},
        {"tag bit flipped", [](QByteArray& b) { b[1] = char(b[1] ^ 0x04); }},
        {"text as format", [](QByteArray& b) { b.replace(2, 2, "99"); }},
        // 32,767 numbers are a full book, not damage; a count past it wraps negative.
        {"count past the limit", [](QByteArray& b) { putI16(b, rt::fieldOffset<AdrHeadRecord>("RecMax"), -32768); }},
        {"negative count", [](QByteArray& b) { putI16(b, rt::fieldOffset<AdrHeadRecord>("RecMax"), -3); }},
        {"more live than numbered", [](QByteArray& b) { putI16(b, rt::fieldOffset<AdrHeadRecord>("anzd"), 120); }},
        {"sort key out of range", [](QByteArray& b) { putI16(b, rt::fieldOffset<AdrHeadRecord>("aktsm"), 700); }},
        {"NaN discount deduction", [](QByteArray& b) {
             const double nan = std::numeric_limits<double>::quiet_NaN();
             std::memcpy(b.data() + rt::fieldOffset<AdrHeadRecord>("ZaSktp"), &nan, 8);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdrDir d("KRD");
        for (int i = 1; i <= 3; ++i) {
            int fu = 0;
            ASSERT_EQ(AdrNewRec(1, fu, 1), i);
        }
        // The reset comes before the bytes are changed, so that the open below has to judge the
        // damaged file.
        AdrReset();
        const QString path = d.book("KRDSTM.qvd");
        QByteArray bytes = readAll(path);
        // One header and three addresses of 256 bytes each; the cuts in the table are chosen for
        // this size.
        ASSERT_EQ(bytes.size(), 4 * 256);
        c.damage(bytes);
        ASSERT_TRUE(writeAll(path, bytes));
        {
            // One box is scripted for all five calls: the open tells the damage, and the later
            // calls must fail with 0 without another box.
            rt::test::MsgScript boxes{{"Adressdatei beschädigt: " + QFileInfo(path).absoluteFilePath()}};
            EXPECT_EQ(AdrFile("open"), 0);
            int fu = 0;
            EXPECT_EQ(AdrNewRec(1, fu, 1), 0);
            EXPECT_EQ(AdrHeadParm("anzd", -1), 0);
            Adr.Name = "Neu";
            EXPECT_EQ(AdrFile("put", 2), 0);
            EXPECT_EQ(AdrFile("create"), 0);
            EXPECT_TRUE(boxes.done());
        }
        // Comparing the whole file catches even a single header field written back by one of the
        // refused calls.
        EXPECT_EQ(readAll(path), bytes);
    }
}
