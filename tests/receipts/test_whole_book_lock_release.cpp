// The lock of a whole receipt book, taken and given back by a copy that holds other locks
// of the book: the header a window holds around its reorganisation, a receipt it holds.
// Giving the whole book back leaves those held, and a receipt's lock given back while the
// whole book is held leaves the receipt held by the whole book's lock. Another copy tries
// each lock without waiting.
#include "PaymentTestSupport.h"
#include "RBX_U.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using paytest::BookYear;
using rbxtest::PostDir;

namespace {

constexpr int Y = BookYear;

struct Case {
    const char* name;
    std::vector<int> steps;   // lock n (record n, 0 the header, -1 the whole book) or unlock(n)
    std::vector<int> held;    // locks another copy finds held afterwards
    std::vector<int> free;    // and free
};

constexpr int Unlocks = -100;
constexpr int unlock(int n) { return Unlocks - n; }

const Case Cases[] = {
    {"the header kept around the whole book", {0, -1, unlock(-1)}, {0}, {1, 2, 3}},
    {"a receipt kept around the whole book", {2, -1, unlock(-1)}, {2}, {0, 1, 3}},
    {"the header and a receipt kept around the whole book", {0, 3, -1, unlock(-1)}, {0, 3}, {1, 2}},
    {"a receipt given back under the whole book", {-1, 2, unlock(2)}, {0, 1, 2, 3}, {}},
    {"the header given back under the whole book", {-1, 0, unlock(0)}, {0, 1, 2, 3}, {}},
    {"everything given back", {0, 2, -1, unlock(-1), unlock(2), unlock(0)}, {}, {0, 1, 2, 3}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WholeBookLock : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(WholeBookLock, GivingOneLockBackKeepsTheOthersHeld)
{
    const Case& c = GetParam();
    PostDir d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(paytest::append("DBT", paytest::receipt(QString("R-%1").arg(i), 0, 100.0 * i, 19.0 * i)), i);
    paytest::closeBooks();
    auto other = rt::test::spawnHelper("rb-lock-try", d.dir, QStringList{"DBT", "1", QString::number(Y)});
    ASSERT_TRUE(other->ready());
    RbHead.Gruppe = "DBT";
    for (int s : c.steps) {
        if (s > Unlocks / 2) ASSERT_EQ(RbFile("lock", 1, Y, s), 1) << "lock " << s;
        else RbFile("unlock", 1, Y, Unlocks - s);
    }
    for (int n : c.held) EXPECT_EQ(other->send(QString("try %1").arg(n)), "0") << "held: " << n;
    for (int n : c.free) EXPECT_EQ(other->send(QString("try %1").arg(n)), "1") << "free: " << n;
    other->finish();
    for (int s : c.steps)
        if (s > Unlocks / 2) RbFile("unlock", 1, Y, s);
    paytest::closeBooks();
}

INSTANTIATE_TEST_SUITE_P(Locks, WholeBookLock, ::testing::ValuesIn(Cases), [](const ::testing::TestParamInfo<Case>& i) {
    std::string n;
    bool up = true;
    for (const char* p = i.param.name; *p; ++p) {
        if (*p == ' ') {
            up = true;
            continue;
        }
        n += up ? char(std::toupper(static_cast<unsigned char>(*p))) : *p;
        up = false;
    }
    return n;
});

// The receipt window's reorganisation: the window takes the header, the reorganisation
// the whole book, which it gives back when it is done. The window still holds the header
// while it relinks the payments and until it lets it go: no other copy removes or
// appends a receipt meanwhile.
TEST(WholeBookLock, TheWindowStillHoldsTheHeaderAfterItsReorganisation)
{
    PostDir d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(paytest::append("DBT", paytest::receipt(QString("R-%1").arg(i), 0, 100.0 * i, 19.0 * i)), i);
    paytest::closeBooks();
    auto other = rt::test::spawnHelper("rb-lock-try", d.dir, QStringList{"DBT", "1", QString::number(Y)});
    ASSERT_TRUE(other->ready());
    RbHead.Gruppe = "DBT";
    ADR_F::AdrHead.Grp = "DBT";
    ASSERT_EQ(RbFile("lock", 1, Y, 0), 1);
    EXPECT_EQ(RBX_U::RbReorg(1, Y), 1);
    EXPECT_EQ(other->send("try 0"), "0") << "the header is still the window's";
    RbHead.Gruppe = "DBT";
    RbFile("unlock", 1, Y, 0);
    EXPECT_EQ(other->send("try 0"), "1");
    other->finish();
    paytest::closeBooks();
}
