// A customer has two invoices "X-1" of 1 March behind R-1, both paid, and another
// customer an "X-1" of that date, paid too. A copy removing R-1 as its list does is
// killed at each of its writes in turn; then comes the next open, another removal or a
// payment. Every payment ends on its own receipt (its person, number, date and amount),
// every receipt is paid what its payments say, no note or mark is left, and no box names
// a payment whose receipt could not be told: the removal knows which links it moved.
#include "CopyCuts.h"
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "RbLists.h"
#include "RemovalBoxes.h"

#include "FIBU_F.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace RBX_F;
using rbxtest::marks;
using removaltest::Boxes;

namespace {

constexpr int Y = paytest::BookYear;

// The receipts: R-1 (removed), A's two X-1 of 238,00 and 476,00, B's X-1 of 357,00 and
// B's R-5 (open); the X-1 are paid in full, A's second before A's first.
struct Books : rbxtest::PostDir {
    rt::test::Restore<int> jahr{RBX_U::RbJahr, Y};
    int a = PostDir::address("DBT", "KD001", "Kunde A");
    int b = PostDir::address("DBT", "KD002", "Kunde B");
    Books()
    {
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-1", a, 100, 19)), 1);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("X-1", a, 200, 38)), 2);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("X-1", a, 400, 76)), 3);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("X-1", b, 300, 57)), 4);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-5", b, 50, 9.5)), 5);
        for (int n : {3, 2, 4}) {
            paytest::prepare("DBT", n, rt::PackedDate(Y, 3, 20));
            EXPECT_EQ(paytest::bookPayment("DBT"), 1);
        }
        paytest::closeBooks();
    }
    // The notes of moves left beside the books.
    QStringList moveNotes() const { return QDir(year(1, Y)).entryList({"*.MOV"}, QDir::Files); }
};

// The copy removes R-1 as the list does and kills itself at its write k; true when it was
// killed (it ran to its end otherwise and answered).
bool cutAt(const Books& d, int k)
{
    return rt::test::endedAtWrite(d.dir, "write-kill", {QString::number(k), "st-cancel-and-stop", "99", "SR", "DBT", "1"});
}

// What comes after the cut copy, in this process.
void nextOpen(const Books&)
{
    ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
    FIBU_F::FibuLock(0, 1, Y);
}

void removeTheLast(const Books&)
{
    const int n = paytest::placeOf("DBT", "R-5");
    ASSERT_GT(n, 0);
    ADR_F::AdrHead.Grp = "DBT";
    RbHead.Gruppe = "DBT";
    Rb = paytest::stored("DBT", n);   // the list's row
    EXPECT_EQ(RbLists::RbDeleteAsk(1, Y, n, false), 1);
    paytest::closeBooks();
}

void payTheLast(const Books&)
{
    const int n = paytest::placeOf("DBT", "R-5");
    ASSERT_GT(n, 0);
    paytest::prepare("DBT", n, rt::PackedDate(Y, 3, 25));
    EXPECT_EQ(paytest::bookPayment("DBT"), 1);
    paytest::closeBooks();
}

struct Follower {
    const char* name;
    void (*run)(const Books&);
    QStringList lastReceipt;   // R-5 as it stands afterwards ("R-5 paid"), empty: gone
};

void PrintTo(const Follower& f, std::ostream* os) { *os << f.name; }

class RemovalLinksCut : public ::testing::TestWithParam<Follower> {};

// Each payment's receipt, found at its link: "X-1 A 238,00 paid 238,00".
QStringList paymentsOnTheirReceipts(const Books& d)
{
    QStringList out;
    for (int i = 1; i <= paytest::paymentCount("DBT"); ++i) {
        const ZbRecord z = paytest::payment("DBT", i);
        const RbRecord r = paytest::stored("DBT", z.BelIdx);
        const bool same = r.BelNr.str() == z.BelNr.str() && r.BelDatum == z.BelDatum && r.AdrIdx == z.AdrIdx;
        out << QV_STD::RTrim(z.BelNr.str()) + (z.AdrIdx == d.a ? " A " : " B ") + QV_STD::AmtFormat(0, 0, z.Betrag)
                   + (same ? " on " : " NOT on its receipt, on ") + QV_STD::AmtFormat(0, 0, r.Brutto);
    }
    paytest::closeBooks();
    return out;
}

} // namespace

TEST_P(RemovalLinksCut, EveryPaymentEndsOnItsOwnReceipt)
{
    const Follower& f = GetParam();
    int points = 0, removed = 0, takenBack = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        Books d;
        if (!cutAt(d, k)) break;
        ++points;
        Boxes boxes;
        f.run(d);
        const QStringList receipts = paytest::receiptNumbers();
        const bool gone = !receipts.contains("R-1");
        gone ? ++removed : ++takenBack;
        const QStringList left = (gone ? QStringList{"X-1", "X-1", "X-1"} : QStringList{"R-1", "X-1", "X-1", "X-1"}) + f.lastReceipt;
        EXPECT_EQ(receipts.join(", ").toStdString(), left.join(", ").toStdString());
        QStringList paid{"X-1 A 476,00 on 476,00", "X-1 A 238,00 on 238,00", "X-1 B 357,00 on 357,00"};
        if (f.run == payTheLast) paid << "R-5 B 59,50 on 59,50";
        EXPECT_EQ(paymentsOnTheirReceipts(d).join("; ").toStdString(), paid.join("; ").toStdString());
        paytest::expectReceiptsAgree("DBT");
        paytest::closeBooks();
        paytest::expectBooksAgree();
        EXPECT_TRUE(marks(d).isEmpty()) << qPrintable(marks(d).join(","));
        EXPECT_TRUE(d.moveNotes().isEmpty()) << qPrintable(d.moveNotes().join(","));
        const QString told = boxes.texts.join("\n");
        EXPECT_FALSE(told.contains("Nicht neu zugeordnet") || told.contains("mehrfach")) << qPrintable(told);
        if (HasFailure()) break;
    }
    EXPECT_GT(points, 5);
    EXPECT_GT(removed, 0);
    EXPECT_GT(takenBack, 0);
    std::printf("removal cut at %d writes: finished %d, taken back %d\n", points, removed, takenBack);
}

INSTANTIATE_TEST_SUITE_P(Next, RemovalLinksCut,
                         ::testing::Values(Follower{"Open", nextOpen, {"R-5"}}, Follower{"RemovalOfAnother", removeTheLast, {}},
                                           Follower{"PaymentOfAnother", payTheLast, {"R-5"}}),
                         [](const ::testing::TestParamInfo<Follower>& i) { return std::string(i.param.name); });

// A removal an older build left after its receipt left the book, before the payments
// followed: its mark says nothing of links moved with the receipts. The repair finds
// each payment's receipt again by who it pays, as such a mark always was repaired.
TEST(RemovalLinksCut, AnOlderMarkFindsThePaymentsReceiptsAgain)
{
    rbxtest::PostDir d;
    rt::test::Restore<int> jahr(RBX_U::RbJahr, Y);
    const int a = rbxtest::PostDir::address("DBT", "KD001", "Kunde A");
    const int b = rbxtest::PostDir::address("DBT", "KD002", "Kunde B");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", a, 100, 19)), 1);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("X-1", b, 300, 57)), 2);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-3", a, 200, 38)), 3);
    for (int n : {3, 2}) {
        paytest::prepare("DBT", n, rt::PackedDate(Y, 3, 20));
        ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    }
    const RbRecord r1 = paytest::stored("DBT", 1);
    paytest::closeBooks();
    {
        BookingMark mark("DBT", 1, Y, QStringLiteral("SR"), {rt::encodeRecord(r1)});
        mark.value(0, 1);
        mark.finished(1, SrStepBegun);
        RbHead.Gruppe = "DBT";
        RbFile("ot", 1, Y, 0);
        ASSERT_EQ(RbFile("deldat", 1, Y, 1), 1);
        RbFile("ct", 1, Y, 0);
        mark.finished(1, SrStepRemoved);
        mark.keep();
    }
    paytest::closeBooks();
    ASSERT_EQ(paytest::payment("DBT", 1).BelIdx, 3) << "the links as the older build left them";
    paytest::closeBooks();

    Boxes boxes;
    ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
    FIBU_F::FibuLock(0, 1, Y);
    EXPECT_EQ(boxes.texts, QStringList{"Belege: Die unterbrochene Löschung des Belegs \"R-1\" (DBT) wurde abgeschlossen."});
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"X-1 357,00", "R-3 238,00"}));
    EXPECT_EQ(paytest::payment("DBT", 1).BelIdx, 2);
    EXPECT_EQ(paytest::payment("DBT", 2).BelIdx, 1);
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
    EXPECT_TRUE(marks(d).isEmpty()) << qPrintable(marks(d).join(","));
}
