// The payables' payment orders, issued as collector items, cut at each of the run's writes
// in turn by another copy's end; then the next open and the run with the list read anew,
// or the run at once from a list another copy read before the cut, and that run once more
// as the user starts it again. The repair says whether the cut order went out, from the
// order's own note; a receipt it leaves open is not ordered in the run in which it spoke
// but named, and the next run orders it. In the end every receipt's order stands once in
// the collector and the receipt is marked ordered.
#include "CopyCuts.h"
#include "PayOrdersSupport.h"

#include "ADRVBL_eval.h"
#include "FIBU_F.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using vbltest::Orders;
using vbltest::PayOrdersDir;

namespace {

constexpr int Y = rbxtest::BookYear;   // 2024

PayablesList listed(int sender) { return vbltest::payablesOn(rt::PackedDate(Y, 3, 31), 1, sender); }

QString named(const vbltest::Order& o) { return QStringLiteral("%1 vom 10.03.24").arg(o.nr); }

// The boxes shown from now on, each answered Ok.
struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler h{[this](const rt::DialogRequest& r) {
        texts << r.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    }};
    QStringList take() { return std::exchange(texts, {}); }
};

void run(PayablesList& p)
{
    ADR_F::AdrHead.Grp = "KRD";
    const PayOrder::Party abs = PayOrder::Sender(p.AbsIdx);
    p.PayOrders(abs, [&](const PayablesList::Payment& pay) { return p.ClgSatz(abs, pay); }, nullptr);
}

enum class When { OpenThenListAndRun, ListBeforeThenRun };

class PayOrdersCut : public ::testing::TestWithParam<When> {};

} // namespace

TEST_P(PayOrdersCut, EachOrderStandsOnceAndItsReceiptIsOrdered)
{
    const When when = GetParam();
    int points = 0, toldOut = 0, toldNot = 0, skipped = 0, leftOut = 0;
    int once = 0, missing = 0, twice = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        PayOrdersDir b;
        // A list another copy read and marked before the cut.
        std::optional<PayablesList> before;
        if (when == When::ListBeforeThenRun) {
            before.emplace(listed(b.sender));
            for (int i = 1; i <= before->OfpCount(); ++i) before->OfpListe[std::size_t(i)] = -before->OfpRec(i);
        }
        if (!rt::test::endedAtWrite(b.dir, "write-kill", {QString::number(k), "vbl-orders", QString::number(b.sender)})) break;
        ++points;
        Boxes boxes;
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
        const QStringList atOpen = boxes.take();
        run(p);
        const QStringList inRun = boxes.take();
        QString said = (atOpen + inRun).join("\n");
        if (said.contains("er war ausgegeben")) ++toldOut;
        if (said.contains("nicht ausgegeben; die Belege")) ++toldNot;
        if (said.contains("nicht noch einmal ausgegeben")) ++skipped;

        // A receipt whose cut order the repair in this run left open is named and not
        // ordered here.
        const QString cutBox = inRun.filter("gehören zu einem unterbrochenen Lauf").join("\n");
        // What the open told was before this run: the run orders it.
        if (when == When::OpenThenListAndRun) EXPECT_EQ(cutBox, QString()) << qPrintable(said);
        QStringList leftOpen;   // the repairs in this run that left their receipts open
        for (const QString& box : inRun)
            if (box.contains("wurde unterbrochen") && !box.contains("er war ausgegeben")) leftOpen << box;
        const std::vector<int> first = PayOrdersDir::items();
        for (std::size_t i = 0; i < first.size(); ++i) {
            EXPECT_LE(first[i], 1) << Orders[i].nr << "\n" << qPrintable(said);
            const bool open = leftOpen.join("\n").contains(named(Orders[i]));
            if (open) EXPECT_TRUE(cutBox.contains(named(Orders[i]))) << Orders[i].nr << " not named\n" << qPrintable(said);
            if (open || cutBox.contains(named(Orders[i]))) {
                leftOut += open ? 1 : 0;
                EXPECT_EQ(first[i], 0) << Orders[i].nr << " ordered in the run its repair spoke in\n" << qPrintable(said);
                EXPECT_FALSE(PayOrdersDir::ordered(Orders[i].nr)) << Orders[i].nr << "\n" << qPrintable(said);
            }
        }

        // The user starts the run again: what is missing is ordered now, once.
        run(p);
        said += "\n" + boxes.take().join("\n");
        const std::vector<int> items = PayOrdersDir::items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            (items[i] == 0 ? missing : items[i] == 1 ? once : twice) += 1;
            EXPECT_EQ(items[i], 1) << Orders[i].nr << "\n" << qPrintable(said);
            EXPECT_TRUE(PayOrdersDir::ordered(Orders[i].nr)) << Orders[i].nr << "\n" << qPrintable(said);
        }
        EXPECT_TRUE(rbxtest::marks(b).isEmpty());
        if (HasFailure()) break;
    }
    EXPECT_GT(points, 3);
    EXPECT_GT(toldOut, 0);
    if (when == When::ListBeforeThenRun) {
        EXPECT_GT(skipped, 0);
        EXPECT_GT(leftOut, 0);
    }
    std::printf("payment orders cut at %d writes: %d told out, %d told not out, %d left out when run again (%d of them "
                "as cut in that run); orders once %d, missing %d, twice %d\n",
                points, toldOut, toldNot, skipped, leftOut, once, missing, twice);
}

INSTANTIATE_TEST_SUITE_P(When, PayOrdersCut, ::testing::Values(When::OpenThenListAndRun, When::ListBeforeThenRun),
                         [](const ::testing::TestParamInfo<When>& i) {
                             return std::string(i.param == When::OpenThenListAndRun ? "OpenThenListAndRun"
                                                                                    : "ListBeforeThenRun");
                         });
