// The payables' payment orders, issued as collector items, cut at each of the run's writes
// in turn by another copy's end; then the next open and the run again with the list read
// anew, or the run again at once from a list another copy read before the cut: every
// receipt's order stands once in the collector and the receipt is marked ordered; the
// repair says whether the cut order went out, from the order's own note.
#include "../receipts/PaymentTestSupport.h"

#include "ADRVBL_eval.h"
#include "PayablesListSupport.h"
#include "FIBU_F.h"
#include "ZVX_U.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace RBX_F;
using rbxtest::PostDir;
using vbltest::bankData;

namespace {

constexpr int Y = rbxtest::BookYear;   // 2024

struct Order {
    const char* nr;
    int supplier;   // 2 or 3
    double amount;
};
const Order Orders[] = {{"R-1", 2, 100}, {"R-2", 3, 200}, {"R-3", 3, 300}};

struct Payables : PostDir {
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    int sender = 0;
    Payables()
    {
        sender = PostDir::address("KRD", "S001", "Absender GmbH");
        EXPECT_EQ(PostDir::address("KRD", "L002", "Lieferant Zwei"), 2);
        EXPECT_EQ(PostDir::address("KRD", "L003", "Lieferant Drei"), 3);
        bankData(sender, "20050550", "123456");
        bankData(2, "30060660", "777");
        bankData(3, "40070770", "888");
        int n = 0;
        for (const Order& o : Orders) {
            RbRecord r = paytest::receipt(o.nr, o.supplier, o.amount, 0, 3, 10);
            r.UmsCode = "WARE";
            EXPECT_EQ(paytest::book("KRD", r), ++n);
        }
        paytest::closeBooks();
    }
    // The collector items of each order.
    std::vector<int> itemsPerOrder() const
    {
        std::vector<int> count(std::size(Orders), 0);
        if (!QFileInfo::exists(QV_STD::FileNative(ZVX_U::ZvDataDir() + "ZVX.qvd"))) return count;
        EXPECT_EQ(ZVX_U::ZvxOpen(), 1);
        ZVX_U::ZvxGetHead();
        for (int n = 1; n <= ZVX_U::ZvxHead.Anzahl; ++n) {
            ZVX_U::ZvxGet(n);
            for (std::size_t i = 0; i < std::size(Orders); ++i)
                if (ZVX_U::Zvx.EmpNr == Orders[i].supplier && std::fabs(ZVX_U::Zvx.Betrag - Orders[i].amount) < 0.001)
                    ++count[i];
        }
        ZVX_U::ZvxClose();
        return count;
    }
    bool ordered(const char* nr) const
    {
        const int at = paytest::placeOf("KRD", nr);
        const bool is = at > 0 && QV_STD::BitTest(paytest::stored("KRD", at).Status, RbDun1);
        paytest::closeBooks();
        return is;
    }
};

PayablesList listed(int sender) { return vbltest::payablesOn(rt::PackedDate(Y, 3, 31), 1, sender); }

enum class When { OpenThenListAndRun, ListBeforeThenRun };

class PayOrdersCut : public ::testing::TestWithParam<When> {};

} // namespace

TEST_P(PayOrdersCut, EachOrderStandsOnceAndItsReceiptIsOrdered)
{
    const When when = GetParam();
    int points = 0, toldOut = 0, toldNot = 0, skipped = 0;
    int once = 0, missing = 0, twice = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        Payables b;
        // A list another copy read and marked before the cut.
        std::optional<PayablesList> before;
        if (when == When::ListBeforeThenRun) {
            before.emplace(listed(b.sender));
            for (int i = 1; i <= before->OfpCount(); ++i) before->OfpListe[std::size_t(i)] = -before->OfpRec(i);
        }
        auto copy = rt::test::spawnHelper("write-kill", b.dir, QStringList{QString::number(k), "vbl-orders", QString::number(b.sender)});
        ASSERT_TRUE(copy->ready());
        if (!copy->send("result").isEmpty()) {
            copy->finish();
            break;
        }
        ++points;
        QStringList boxes;
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            boxes << r.text;
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        if (when == When::OpenThenListAndRun) {
            ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
            FIBU_F::FibuLock(0, 1, Y);
        }
        PayablesList p = when == When::ListBeforeThenRun ? *before : listed(b.sender);
        if (when == When::OpenThenListAndRun) {
            // Marked as the list marks what is due: every receipt not ordered yet.
            for (int i = 1; i <= p.OfpCount(); ++i) {
                p.ReadItem(i);
                if (!QV_STD::BitTest(Rb.Status, RbDun1)) p.OfpListe[std::size_t(i)] = -p.OfpRec(i);
            }
            p.CloseBook();
        }
        ADR_F::AdrHead.Grp = "KRD";
        const PayOrder::Party abs = PayOrder::Sender(b.sender);
        p.PayOrders(abs, [&](const PayablesList::Payment& pay) { return p.ClgSatz(abs, pay); }, nullptr);
        const QString said = boxes.join("\n");
        if (said.contains("er war ausgegeben")) ++toldOut;
        if (said.contains("nicht ausgegeben; die Belege")) ++toldNot;
        if (said.contains("nicht noch einmal ausgegeben")) ++skipped;

        const std::vector<int> items = b.itemsPerOrder();
        for (std::size_t i = 0; i < items.size(); ++i) {
            (items[i] == 0 ? missing : items[i] == 1 ? once : twice) += 1;
            EXPECT_EQ(items[i], 1) << Orders[i].nr << "\n" << qPrintable(said);
            EXPECT_TRUE(b.ordered(Orders[i].nr)) << Orders[i].nr << "\n" << qPrintable(said);
        }
        EXPECT_TRUE(rbxtest::marks(b).isEmpty());
        if (HasFailure()) break;
    }
    EXPECT_GT(points, 3);
    EXPECT_GT(toldOut, 0);
    if (when == When::ListBeforeThenRun) {
        EXPECT_GT(skipped, 0);
    }
    std::printf("payment orders cut at %d writes: %d told out, %d told not out, %d left out when run again; orders "
                "once %d, missing %d, twice %d\n",
                points, toldOut, toldNot, skipped, once, missing, twice);
}

INSTANTIATE_TEST_SUITE_P(When, PayOrdersCut, ::testing::Values(When::OpenThenListAndRun, When::ListBeforeThenRun),
                         [](const ::testing::TestParamInfo<When>& i) {
                             return std::string(i.param == When::OpenThenListAndRun ? "OpenThenListAndRun"
                                                                                    : "ListBeforeThenRun");
                         });
