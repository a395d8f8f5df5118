// A payment order of the payables ends inside its issue, its note written; before the
// next open repairs it, another copy's clearing run may take the orders out of the
// collector and remove them. A repair that does not find the order's item says it did
// not go out only while the collector is still the file its note names; otherwise it
// says that it cannot know, and leaves the receipts to the user.
#include "../receipts/PaymentTestSupport.h"
#include "CopyCuts.h"

#include "ADRVBL_eval.h"
#include "PayablesListSupport.h"
#include "RBX_F_bookmark.h"
#include "ZVX_U.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using rbxtest::PostDir;
using vbltest::bankData;

namespace {

constexpr int Y = rbxtest::BookYear;   // 2024

// An order of another window in the collector: a transfer ("Z"), which the clearing run
// below takes, or a direct debit ("L"), which it leaves.
void otherOrder(const char* art, double amount)
{
    ZVX_U::ZvxInit(ZVX_U::Zvx);
    ZVX_U::Zvx.Art = art;
    ZVX_U::Zvx.EmpNr = 9;
    ZVX_U::Zvx.EmpName = "Fremd";
    ZVX_U::Zvx.Betrag = amount;
    ASSERT_TRUE(ZVX_U::ZvxAdd());
}

// The end of a clearing run that wrote every transfer of the collector into its file and
// was told to delete them: under the collector's lock the transfers are marked processed
// and purged, and a collector left empty is removed.
void clearTransfers()
{
    ASSERT_EQ(ZVX_U::ZvxLock(-1), 1);
    ASSERT_EQ(ZVX_U::ZvxOpen(), 1);
    ZVX_U::ZvxGetHead();
    for (int n = 1; n <= ZVX_U::ZvxHead.Anzahl; ++n) {
        ZVX_U::ZvxGet(n);
        if (ZVX_U::Zvx.Art.str() != "Z") continue;
        QV_STD::BitSet(ZVX_U::Zvx.Status, 0);
        ZVX_U::ZvxPut(n);
    }
    ZVX_U::ZvxPurge();
    ZVX_U::ZvxGetHead();
    const bool empty = ZVX_U::ZvxHead.Anzahl <= 0;
    ZVX_U::ZvxClose();
    if (empty) ZVX_U::ZvxKill();
    ZVX_U::ZvxUnlock(-1);
}

struct ClearedCase {
    const char* name;
    bool othersFirst;   // the collector holds other windows' orders before the run
    const char* held;   // where the ordering copy ends: "noted", "appended"
    bool cleared;       // a clearing run takes the transfers out meanwhile
    const char* told;   // what the repair's box says
    bool ordered;       // R-1 marked ordered afterwards
};

class VblOrderCleared : public ::testing::TestWithParam<ClearedCase> {};

} // namespace

TEST_P(VblOrderCleared, TheRepairTellsOnlyWhatItKnows)
{
    const ClearedCase& c = GetParam();
    PostDir d;
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    const int sender = PostDir::address("KRD", "S001", "Absender GmbH");
    ASSERT_EQ(PostDir::address("KRD", "L002", "Lieferant Zwei"), 2);
    bankData(sender, "20050550", "123456");
    bankData(2, "30060660", "777");
    RbRecord r = paytest::receipt("R-1", 2, 100, 0, 3, 10);
    r.UmsCode = "WARE";
    ASSERT_EQ(paytest::book("KRD", r), 1);
    paytest::closeBooks();
    if (c.othersFirst) {
        otherOrder("Z", 55);
        otherOrder("L", 66);
    }

    ASSERT_TRUE(rt::test::killedAtStop(d.dir, "vbl-order-held", {QString::number(sender), c.held}, [&] {
        if (c.cleared) clearTransfers();
    }));

    QStringList boxes;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& q) {
            boxes << q.text;
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        EXPECT_EQ(RbRepairBookings("KRD", 1, Y), 1);
    }
    ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join("\n"));
    EXPECT_TRUE(boxes[0].startsWith("Der Zahlungsauftrag an Person über 100,00 wurde unterbrochen")) << qPrintable(boxes[0]);
    EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(c.told))) << qPrintable(boxes[0]);
    EXPECT_TRUE(rbxtest::marks(d).isEmpty());
    EXPECT_EQ(QV_STD::BitTest(paytest::stored("KRD", 1).Status, RbDun1) != 0, c.ordered);
    paytest::closeBooks();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VblOrderCleared,
    ::testing::Values(
        ClearedCase{"AppendedThenCleared", true, "appended", true, "ein Clearinglauf hat seitdem Aufträge", false},
        ClearedCase{"AppendedToANewCollectorThenClearedAndRemoved", false, "appended", true,
                    "ob er ausgegeben wurde, lässt sich nicht feststellen", false},
        ClearedCase{"AppendedNotCleared", true, "appended", false, "er war ausgegeben", true},
        ClearedCase{"NotedNotCleared", true, "noted", false, "wurde unterbrochen und nicht ausgegeben", false},
        ClearedCase{"NotedThenCleared", true, "noted", true, "ein Clearinglauf hat seitdem Aufträge", false},
        ClearedCase{"NotedBeforeAnyCollector", false, "noted", false, "der Zahlungsverkehr enthält ihn nicht", false}),
    [](const ::testing::TestParamInfo<ClearedCase>& i) { return std::string(i.param.name); });
