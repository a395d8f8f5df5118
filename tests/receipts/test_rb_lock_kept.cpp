// A receipt found by who it is (number and date) and locked where it stands now: at
// the place a caller kept first, elsewhere when it moved, and again after a wait for
// its lock when another copy moved it meanwhile.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using paytest::BookYear;
using rbxtest::PostDir;

namespace {

constexpr int Y = BookYear;

// R-1 .. R-4, appended only.
struct Book : PostDir {
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    Book()
    {
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(paytest::append("DBT", paytest::receipt(QString("R-%1").arg(i), 0, 100.0 * i, 19.0 * i)), i);
        paytest::closeBooks();
    }
};

RbRecord who(const QString& nr, int day = 1)
{
    RbRecord r;
    r.BelNr = nr;
    r.BelDatum = rt::PackedDate(Y, 3, day);
    return r;
}

} // namespace

TEST(RbLockKept, FindsTheReceiptByNumberAndDateAndLocksItThere)
{
    struct Case {
        const char* name;
        RbRecord who;
        int hint;
        int found;   // its place, 0 none
    } cases[] = {
        {"at the place kept", who("R-3"), 3, 3},
        {"moved down", who("R-3"), 4, 3},
        {"moved up", who("R-2"), 1, 2},
        {"no place kept", who("R-4"), 0, 4},
        {"beyond the book", who("R-1"), 9, 1},
        {"the number on another date", who("R-2", 2), 2, 0},
        {"no such number", who("R-9"), 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book b;
        auto other = rt::test::spawnHelper("rbx-lock", b.dir, QStringList{"RB", "DBT", "1", "124", "0"});
        ASSERT_TRUE(other->ready());
        RbHead.Gruppe = "DBT";
        RbHead.AktPos = 7;   // the caller's header buffer
        Rb = who("caller's");
        const QV_STD::Placed found = RbLockKept(1, Y, c.who, c.hint);
        const int at = found.found() ? found.place : 0;
        EXPECT_EQ(at, c.found);
        EXPECT_EQ(found.notThere(), c.found == 0) << "a book read whole that holds no such receipt";
        EXPECT_EQ(RbHead.AktPos, 7);
        EXPECT_EQ(RbHead.Gruppe.trimmed(), "DBT");
        if (c.found > 0) {
            EXPECT_EQ(Rb.BelNr.trimmed(), c.who.BelNr.trimmed());
            EXPECT_EQ(Rb.BelDatum, c.who.BelDatum);
            EXPECT_EQ(other->send(QString("try %1").arg(at)), "0") << "held by this copy";
            RbFile("unlock", 1, Y, at);
        } else {
            EXPECT_EQ(Rb.BelNr.trimmed(), "caller's");
        }
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(other->send(QString("try %1").arg(n)), "1") << "place " << n << " free";
        other->finish();
        paytest::closeBooks();
    }
}

TEST(RbLockKept, AReceiptMovedWhileItsLockWasAwaitedIsFoundAgainUnderTheLock)
{
    Book b;
    rt::test::NoLockPatience quick;
    // Another copy holds R-3 at place 3; while this copy waits for it, the other lets it
    // go and a third copy removes R-1 (and stops once the receipt has left the book).
    auto holder = rt::test::spawnHelper("rbx-lock", b.dir, QStringList{"RB", "DBT", "1", "124", "3"});
    ASSERT_TRUE(holder->ready());
    std::unique_ptr<rt::test::Helper> remover;
    QStringList boxes;
    rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
        boxes << r.text;
        if (!remover) {
            EXPECT_EQ(holder->send("release"), "released");
            remover = rt::test::spawnHelper("st-cancel-and-stop", b.dir,
                                            QStringList{QString::number(SrStepRemoved), "SR", "DBT", "1"});
            EXPECT_TRUE(remover->ready());
        }
        return rt::DialogReply{rt::Answer::Retry, {}, {}};
    });
    RbHead.Gruppe = "DBT";
    const QV_STD::Placed found = RbLockKept(1, Y, who("R-3"), 3);
    EXPECT_EQ(boxes, QStringList{"Daten in Bearbeitung!"});
    ASSERT_TRUE(found.found());
    const int at = found.place;
    EXPECT_EQ(at, 2);
    EXPECT_EQ(Rb.BelNr.trimmed(), "R-3");
    EXPECT_EQ(holder->send("try 2"), "0") << "the receipt's new place is held";
    EXPECT_EQ(holder->send("try 3"), "1") << "the place it left is not";
    RbFile("unlock", 1, Y, at);
    paytest::closeBooks();
    ASSERT_TRUE(remover);
    EXPECT_EQ(remover->send("go\nresult"), "1");
    EXPECT_EQ(remover->finish(), 0);
    holder->finish();
    EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-2", "R-3", "R-4"}));
}
