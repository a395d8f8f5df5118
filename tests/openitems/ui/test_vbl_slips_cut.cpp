// The payables' payment orders printed as slips, the run cut at each of its writes in
// turn by another copy's end. Then the next open's repair: a receipt stands ordered only
// where its slip was printed, and a slip printed whose receipt is not ordered is named in
// a box that says it may have been printed; no order's note is left. Or the run made from
// a window that was open before the cut, and made once more as the user starts it again:
// a receipt whose slip the repair in the first of them says may have been printed is
// named there and not printed again; the next run prints it.
#include "../PayOrdersSupport.h"
#include "CopyCuts.h"
#include "VblSlipsSupport.h"

#include "../../documents/ui/PdfSupport.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace RBX_F;
using vbltest::Orders;
using vbltest::PayOrdersDir;

namespace {

constexpr int Y = rbxtest::BookYear;   // 2024

// The text of each page of the printed files.
QStringList pagesOf(const QStringList& files)
{
    QStringList l;
    for (const QString& file : files)
        for (int p = 1; p <= pdf::pages(file); ++p) l << pdf::text(file, p);
    return l;
}

// How many of the pages hold the slip of receipt nr.
int printed(const QStringList& pages, const char* nr)
{
    return int(pages.filter(QStringLiteral("RNR %1").arg(nr)).size());
}

QString named(const vbltest::Order& o) { return QStringLiteral("%1 vom 10.03.24").arg(o.nr); }

// The copy's slip run, ended before its k-th write, its slips printed into file: false
// when it ended before.
bool cutAt(const PayOrdersDir& b, int k, const QString& file)
{
    return rt::test::endedAtWrite(b.dir, "write-kill",
                                  {QString::number(k), "frd-slips", file, "vbl-slips", QString::number(b.sender)});
}

// Every box shown, answered Ok.
struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler h{[this](const rt::DialogRequest& r) {
        texts << r.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    }};
};

} // namespace

TEST(VblSlipsCut, AReceiptIsOrderedOnlyWhereItsSlipWasPrinted)
{
    int points = 0, orderedPrinted = 0, told = 0, open = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        PayOrdersDir b;
        const QString file = b.dir.path("cut.pdf");
        if (!cutAt(b, k, file)) break;
        ++points;
        Boxes boxes;
        // The next open repairs what the copy left.
        RbRepairBookings("KRD", 1, Y);
        const QString said = boxes.texts.join("\n");
        const QStringList maybe = boxes.texts.filter("vielleicht schon gedruckt");
        const QStringList pages = pagesOf({file});
        for (const vbltest::Order& o : Orders) {
            const bool isOrdered = PayOrdersDir::ordered(o.nr), isPrinted = printed(pages, o.nr) > 0;
            EXPECT_TRUE(!isOrdered || isPrinted) << o.nr << " ordered, its slip never printed\n" << qPrintable(said);
            if (isOrdered) {
                ++orderedPrinted;
            } else if (isPrinted) {
                EXPECT_TRUE(maybe.join("\n").contains(named(o))) << o.nr << " printed, not ordered, and not named\n"
                                                                 << qPrintable(said);
                ++told;
            } else {
                ++open;
            }
        }
        EXPECT_TRUE(rbxtest::marks(b).isEmpty()) << qPrintable(rbxtest::marks(b).join(", "));
        if (HasFailure()) break;
    }
    EXPECT_GT(points, 3);
    EXPECT_GT(orderedPrinted, 0);
    EXPECT_GT(told, 0);
    std::printf("printed payment slips cut at %d writes: receipts ordered and printed %d, printed and told to be "
                "checked %d, left open unprinted %d\n",
                points, orderedPrinted, told, open);
}

TEST(VblSlipsCut, TheRunWhoseRepairSaysASlipMayBePrintedLeavesItToTheNextRun)
{
    rt::test::Restore<bool> atOnce{QV_Sys::PrnStdFlag, false};
    rt::test::Restore<QString> today{Heute};
    int points = 0, leftOut = 0, twice = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        PayOrdersDir b;
        const QString cut = b.dir.path("cut.pdf"), again = b.dir.path("again.pdf"), next = b.dir.path("next.pdf");
        // The window of this copy, its list read and marked before the cut.
        ADRVBL w;
        vbltest::slipsWindow(w, b.sender);
        vbltest::markAll(w);
        w.CloseBook();
        if (!cutAt(b, k, cut)) break;
        ++points;
        Boxes boxes;
        {
            pdf::ScopedOutput output(again);
            w.PrintStart(2);
            w.CloseBook();
        }
        const QString first = boxes.texts.join("\n");
        const QString maybe = boxes.texts.filter("vielleicht schon gedruckt").join("\n");
        const QString cutBox = boxes.texts.filter("gehören zu einem unterbrochenen Lauf").join("\n");
        const QStringList printedAgain = pagesOf({again});
        for (const vbltest::Order& o : Orders) {
            if (!maybe.contains(named(o))) continue;
            ++leftOut;
            EXPECT_TRUE(cutBox.contains(named(o))) << o.nr << " not named\n" << qPrintable(first);
            EXPECT_EQ(printed(printedAgain, o.nr), 0) << o.nr << " printed in the run its repair spoke in\n" << qPrintable(first);
            EXPECT_FALSE(PayOrdersDir::ordered(o.nr)) << o.nr << "\n" << qPrintable(first);
        }
        // The user starts the run again: what is missing is printed now.
        {
            pdf::ScopedOutput output(next);
            w.PrintStart(2);
            w.CloseBook();
        }
        const QString said = boxes.texts.join("\n");
        const QStringList all = pagesOf({cut, again, next});
        for (const vbltest::Order& o : Orders) {
            const int n = printed(all, o.nr);
            EXPECT_GE(n, 1) << o.nr << "\n" << qPrintable(said);
            EXPECT_LE(n, 2) << o.nr << "\n" << qPrintable(said);
            if (n == 2) {
                ++twice;
                EXPECT_TRUE(maybe.contains(named(o))) << o.nr << " printed twice, not told\n" << qPrintable(said);
            }
            EXPECT_TRUE(PayOrdersDir::ordered(o.nr)) << o.nr << "\n" << qPrintable(said);
        }
        EXPECT_TRUE(rbxtest::marks(b).isEmpty()) << qPrintable(rbxtest::marks(b).join(", "));
        if (HasFailure()) break;
    }
    EXPECT_GT(points, 3);
    EXPECT_GT(leftOut, 0);
    std::printf("printed payment slips cut at %d writes, run again from a list read before: %d slips left to the next "
                "run, %d printed twice after the box\n",
                points, leftOut, twice);
}
