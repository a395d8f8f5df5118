// The payables' payment orders printed as slips, the run cut at each of its writes in
// turn by another copy's end, then the next open's repair: a receipt stands ordered only
// where its slip was printed, and a slip printed whose receipt is not ordered is named
// in a box that says it may have been printed; no order's note is left.
#include "../../receipts/PaymentTestSupport.h"
#include "../PayablesListSupport.h"

#include "../../documents/ui/PdfSupport.h"
#include "ADR_F.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdio>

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

struct Slips : PostDir {
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    int sender = 0;
    Slips()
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
        QDir().mkpath(dir.data() + "/DOCU");
        rt::test::writeFile(dir.data() + "/DOCU/UE.TXT", "UEBERWEISUNG AN $EMPNAME BETRAG $BETRAG RNR $RNR\n");
    }
    bool ordered(const char* nr) const
    {
        const int at = paytest::placeOf("KRD", nr);
        const bool is = at > 0 && QV_STD::BitTest(paytest::stored("KRD", at).Status, RbDun1);
        paytest::closeBooks();
        return is;
    }
};

// Whether the printed file holds the slip of receipt nr.
bool printed(const QString& file, const char* nr)
{
    for (int p = 1; p <= pdf::pages(file); ++p)
        if (pdf::text(file, p).contains(QStringLiteral("RNR %1").arg(nr))) return true;
    return false;
}

} // namespace

TEST(VblSlipsCut, AReceiptIsOrderedOnlyWhereItsSlipWasPrinted)
{
    int points = 0, orderedPrinted = 0, told = 0, open = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        Slips b;
        const QString file = b.dir.path("cut.pdf");
        auto copy = rt::test::spawnHelper("write-kill", b.dir,
                                          QStringList{QString::number(k), "frd-slips", file, "vbl-slips", QString::number(b.sender)});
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
        // The next open repairs what the copy left.
        RbRepairBookings("KRD", 1, Y);
        const QString said = boxes.join("\n");
        const QStringList maybe = boxes.filter("vielleicht schon gedruckt");
        for (const Order& o : Orders) {
            const bool isOrdered = b.ordered(o.nr), isPrinted = printed(file, o.nr);
            EXPECT_TRUE(!isOrdered || isPrinted) << o.nr << " ordered, its slip never printed\n" << qPrintable(said);
            if (isOrdered) {
                ++orderedPrinted;
            } else if (isPrinted) {
                EXPECT_TRUE(maybe.join("\n").contains(QStringLiteral("%1 vom").arg(o.nr)))
                    << o.nr << " printed, not ordered, and not named\n"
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
