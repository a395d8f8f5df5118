// A receipt removed while its own booking's mark still stands: another copy has posted it
// and has still to move the person account. That copy goes on afterwards over an emptied
// address values file (its person step is refused and stays in its mark), or it is
// killed before the step. Either way the booking's person step is made from its mark by
// the next booking's repair, or by nobody if the receipt has left the book meanwhile;
// a removal that took the movement back already would leave the person account short.
// So the removal is refused while the mark stands, and the receipt is removed once its
// booking is finished: the person account agrees with the journal at every end.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "RemovalBoxes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace RBX_F;
using rbxtest::clearing;
using rbxtest::marks;
using rbxtest::PostDir;

namespace {

constexpr int Y = paytest::BookYear;

struct BookingLeft {
    const char* name;
    bool valuesEmptied;   // the address values file is empty while the booking goes on
    bool killed;          // the booking copy is killed instead of going on
};

// Customer KD001 with R-1 (119,00 of 1 March) booked whole.
struct Customer : PostDir {
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    rt::test::Restore<int> patience{QV_FIL::RecLockPatienceMs, 0};
    rt::test::Restore<int> jahr{RBX_U::RbJahr, Y};
    int kd = 0;
    Customer()
    {
        kd = address("DBT", "KD001", "Kunde GmbH");
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
        paytest::closeBooks();
    }
    QString valuesPath() const
    {
        ADR_F::AdrHead.Grp = "DBT";
        return QV_STD::FileNative(ADR_F::AdrDataDir() + "DBTVAL.qvd");
    }
};

// Removes receipt nr as its list does: read where the list reads it, then "Löschen".
removaltest::Removed removeListed(const QString& nr)
{
    const int n = paytest::placeOf("DBT", nr);
    if (n <= 0) return {};
    const RbRecord listed = paytest::stored("DBT", n);
    paytest::closeBooks();
    return removaltest::removeAsList(listed, n);
}

class RemovalBesideBookingMark : public ::testing::TestWithParam<BookingLeft> {};

} // namespace

TEST_P(RemovalBesideBookingMark, WaitsForThePersonStepOfTheBooking)
{
    const BookingLeft& c = GetParam();
    Customer d;
    const QString valPath = d.valuesPath();
    const QByteArray whole = rt::test::readAll(valPath);
    if (c.valuesEmptied) ASSERT_TRUE(rt::test::writeAll(valPath, QByteArray()));

    // The other copy books R-2 (269,92) and stops once it is posted, before its person step.
    auto copy = rt::test::spawnHelper("rb-book-and-stop", d.dir,
                                      QStringList{QString::number(RbStepPosted), "DBT", "R-2", QString::number(d.kd), "226.83",
                                                  "43.09"});
    ASSERT_TRUE(copy->ready());
    ASSERT_EQ(marks(d).size(), 1);

    const removaltest::Removed refused = removeListed("R-2");
    EXPECT_EQ(refused.done, 0) << qPrintable(refused.told.join("\n"));
    EXPECT_TRUE(refused.told.contains("Löschung Beleg: Der Beleg Nr. R-2 wurde nicht gelöscht: seine Buchung wird an "
                                      "einem anderen Arbeitsplatz abgeschlossen oder ist noch nicht abgeschlossen. Der "
                                      "Beleg und seine Buchung bleiben unverändert."))
        << qPrintable(refused.told.join("\n"));
    EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-1", "R-2"}));

    if (c.killed) {
        copy->kill();
    } else {
        EXPECT_EQ(copy->send("go\nresult"), "1");
        EXPECT_EQ(copy->finish(), 0);
    }
    const bool left = c.killed || c.valuesEmptied;
    EXPECT_EQ(marks(d).size(), left ? 1 : 0) << "a person step not made stays in the booking's mark";
    if (c.valuesEmptied) ASSERT_TRUE(rt::test::writeAll(valPath, whole));

    // The next booking finishes R-2's booking first, if it was left; then R-2 is removed.
    {
        removaltest::Boxes told;
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-3", d.kd, 10, 1.9)), 3);
        paytest::closeBooks();
        EXPECT_EQ(told.texts.filter("Die unterbrochene Buchung des Belegs \"R-2\" (DBT) wurde abgeschlossen.").size(),
                  left ? 1 : 0)
            << qPrintable(told.texts.join("\n"));
    }
    EXPECT_NEAR(paytest::vrrMonth("DBT", d.kd, 3), clearing(), 0.001) << "R-2's booking moved the person account once";
    const removaltest::Removed removed = removeListed("R-2");
    EXPECT_EQ(removed.done, 1) << qPrintable(removed.told.join("\n"));
    EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-1", "R-3"}));
    EXPECT_TRUE(marks(d).isEmpty()) << qPrintable(marks(d).join(","));
    EXPECT_NEAR(paytest::vrrMonth("DBT", d.kd, 3), clearing(), 0.001) << "the person account agrees with the journal";
    EXPECT_NEAR(clearing(), 119.0 + 11.9, 0.001) << "R-1 and R-3 stand in the journal";
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(Receipts, RemovalBesideBookingMark,
                         ::testing::Values(BookingLeft{"BookingGoesOnOverEmptiedValues", true, false},
                                           BookingLeft{"BookingKilledBeforeItsPersonStep", false, true},
                                           BookingLeft{"BookingGoesOn", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });
