#include "sys_test_env.h"

#include <gtest/gtest.h>

#include <set>

// Three copies (this process and two helpers of tests/helper/mdt_helpers.cpp) start at
// the same time on a table of three client companies: each gets a client company of its
// own, and the invoice numbers they draw from one parameter file never repeat.
TEST(MdtTwoCopies, SelectionAndCountersNeverCollide)
{
    SysEnv env;
    ASSERT_EQ(MDT_F::MdtLast(), 1);
    ASSERT_EQ(MDT_F::MdtNew(), 2);
    ASSERT_EQ(MDT_F::MdtNew(), 3);
    MDT_F::MdtNr = 1;
    ASSERT_GT(QVWSW::CfgMdt("open"), 0);
    QVWSW::CfgMdt("close");
    MDT_F::MdtNr = 0;
    UsrSlot = 1;

    constexpr int Count = 300;
    auto a = rt::test::spawnHelper("mdt-user", env.dir, 2, Count);
    auto b = rt::test::spawnHelper("mdt-user", env.dir, 3, Count);
    ASSERT_TRUE(a->ready());
    ASSERT_TRUE(b->ready());

    int mine = 0;
    for (int n = 1; n <= 3 && mine == 0; ++n) {
        int user = 0;
        if (MDT_F::MdtSelect(n, user) == 1) mine = n;
    }
    std::multiset<int> numbers;
    MDT_F::MdtNr = 1;
    for (int i = 0; i < Count; ++i) numbers.insert(QVWSW::CfgRec78Next(0));
    MDT_F::MdtNr = mine;

    std::set<int> clients{mine};
    for (auto* h : {a.get(), b.get()}) {
        const QStringList r = h->send("result").split(' ');
        ASSERT_EQ(r.size(), 2);
        clients.insert(r[0].toInt());
        for (const QString& n : r[1].split(',')) numbers.insert(n.toInt());
    }
    EXPECT_EQ(clients, (std::set<int>{1, 2, 3}));
    ASSERT_EQ(numbers.size(), size_t(3 * Count));
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 3 * Count);
    EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), size_t(3 * Count));

    // The client company of this copy is refused to the others, with this copy's slot.
    EXPECT_EQ(a->send("select " + QString::number(mine)), "0 1");
    MDT_F::MdtFile("get", 0);
    const int taken = MDT_F::MdtHead.UsrMdt[2];
    rt::test::MsgScript boxes{{"wird von User Nr. 2 bearbeitet."}};
    EXPECT_EQ(MDT_F::MdtChoose(taken, taken), 0);
    EXPECT_EQ(MDT_F::MdtNr, mine);
    EXPECT_EQ(a->finish(), 0);
    EXPECT_EQ(b->finish(), 0);
}
