// The cancellations of the receipt and payment lists ask the user first; while the
// question stands another copy may cancel an earlier receipt or payment, so that the
// places move. The cancellation finds its receipt or payment again under the lock, and
// its journal entries under the year's posting mark: the one the user chose goes, and
// no other.
#include "PaymentTestSupport.h"

#include "RbLists.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;

namespace {

constexpr int Y = BookYear;

struct Case {
    const char* name;
    const char* kind;       // what this copy cancels: receipt ("SR") or payment ("SZ") n
    int n;
    int other;              // what the other copy cancels meanwhile, of the same kind
    QStringList receipts;
    QStringList payments;
    QStringList goneTexts;  // the month's entries that go (both cancellations)
};

const Case Cases[] = {
    {"ReceiptAfterAnEarlierOneWent", "SR", 3, 1, {"R-2", "R-4", "R-5"}, {"R-2", "R-4"}, {"R-1", "R-3"}},
    {"PaymentAfterAnEarlierOneWent", "SZ", 2, 1, {"R-1", "R-2", "R-3", "R-4", "R-5"}, {}, {"ZE/R# R-2", "ZE/R# R-4"}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CancelAfterTheQuestion : public ::testing::TestWithParam<Case> {};

TEST_P(CancelAfterTheQuestion, TakesTheChosenOneFoundAgainUnderTheLock)
{
    const Case& c = GetParam();
    PostDir d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    rt::test::Restore<int> year(RBX_U::RbJahr, Y);
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
    for (int n : {2, 4}) {
        paytest::prepare("DBT", n, rt::PackedDate(Y, 3, 20));
        ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    }
    paytest::closeBooks();
    const QStringList booked = rbxtest::journal(3);

    // The other copy's cancellation runs while this copy's question stands.
    auto otherCancels = [&] {
        paytest::closeBooks();
        auto copy = rt::test::spawnHelper("cancel-journal-and-stop", d.dir, {c.kind, "DBT", QString::number(c.other), "9999"});
        ASSERT_TRUE(copy->ready());
        EXPECT_EQ(copy->send("go"), "done 1");
    };
    ADR_F::AdrHead.Grp = "DBT";
    RbHead.Gruppe = "DBT";
    ZbHead.Gruppe = "DBT";
    if (QLatin1String(c.kind) == "SR") {
        rt::test::MsgScript asked({rt::test::Expect("Löschen (Storno) des Belegs Nr. R-3", rt::Answer::Yes)});
        Rb = paytest::stored("DBT", c.n);   // the list's row
        EXPECT_EQ(RbLists::RbDeleteAsk(1, Y, c.n, false, otherCancels), 1);
        EXPECT_TRUE(asked.done());
    } else {
        Zb = paytest::payment("DBT", c.n);
        paytest::closeBooks();
        otherCancels();
        ADR_F::AdrHead.Grp = "DBT";
        EXPECT_EQ(RbLists::ZbCancel(1, c.n), 1);
    }
    paytest::closeBooks();

    EXPECT_EQ(paytest::receiptNumbers(), c.receipts);
    EXPECT_EQ(paytest::paymentNumbers(), c.payments);
    QStringList kept;
    for (const QString& e : booked) {
        bool gone = false;
        // A receipt's main entry begins with its number, its VAT entry names it after ",".
        const QString text = e.section(' ', 2);
        for (const QString& t : c.goneTexts)
            if (text.startsWith(t + " ") || (text.startsWith('>') && text.contains("," + t + " "))) gone = true;
        if (!gone) kept << e;
    }
    EXPECT_EQ(rbxtest::journal(3), kept);
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(OtherCopyMeanwhile, CancelAfterTheQuestion, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

} // namespace
