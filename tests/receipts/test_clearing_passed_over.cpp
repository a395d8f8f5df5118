// A credit clearing that meets a receipt it cannot pay: two credit receipts alike in all
// that tells a receipt apart, a credit receipt another copy holds, a receipt another copy
// removes between the clearing's list and its payment. Each is told once with its number
// and why, the clearing does not answer that everything was booked, nothing is paid on
// another receipt, and the books agree: every receipt's paid amount is its payments, the
// header is a recount of the receipts, the person account is what the journal books.
#include "ClearingTestSupport.h"
#include "CopyCuts.h"
#include "ToldBoxes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace RBX_F;
using clearingtest::Person;

namespace {

constexpr int Y = paytest::BookYear;
const rt::PackedDate March20(Y, 3, 20);

// What another copy does beside the clearing.
enum class Beside {
    Nothing,
    HoldsRecord,      // holds the lock of receipt `place` from before the clearing begins
    RemovesAtStep,    // removes receipt `place` when the clearing has finished step `step`
};

struct Row {
    const char* name;
    std::vector<std::pair<const char*, double>> receipts;   // the customer's, in book order
    Beside beside;
    int place;
    int step;
    QStringList told;      // each said once, in the boxes of the clearing
    QString after;         // the receipts and what they were paid, after the clearing
    QString afterNext;     // the same after the next piece of work ("" unchanged)
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class ClearingPassedOver : public ::testing::TestWithParam<Row> {};

// Each receipt with what it was paid, "R-1 100,00 | G-1 -60,00".
QString receiptsPaid()
{
    QStringList out;
    for (const QString& r : paytest::receiptsWithPerson()) out << r.section(' ', 0, 0) + " " + r.section(' ', 2);
    paytest::closeBooks();
    return out.join(" | ");
}

} // namespace

TEST_P(ClearingPassedOver, EachReceiptPassedOverIsToldOnce)
{
    const Row row = GetParam();
    Person p;
    rt::test::Restore<int> jahr(RBX_U::RbJahr, Y);
    rt::test::NoLockPatience noPatience;
    for (const auto& [nr, gross] : row.receipts) paytest::book("DBT", paytest::receipt(nr, p.kd, gross, 0));
    paytest::closeBooks();

    std::unique_ptr<rt::test::Helper> other;
    if (row.beside == Beside::HoldsRecord) {
        other = rt::test::spawnHelper("rbx-lock", p.dir,
                                      QStringList{"RB", "DBT", "1", QString::number(Y), QString::number(row.place)});
        ASSERT_TRUE(other->ready());
    }
    int removals = 0;
    rt::test::Restore<std::function<void(int)>> step(OnBookingStep);
    if (row.beside == Beside::RemovesAtStep) {
        other = rt::test::spawnHelper("rb-deldat", p.dir,
                                      QStringList{"DBT", "1", QString::number(Y), QString::number(row.place)});
        ASSERT_TRUE(other->ready());
        // The other copy removes the receipt while this one stands between two payments.
        OnBookingStep = [&](int s) {
            if (s != row.step || removals > 0) return;
            ++removals;
            EXPECT_EQ(other->send("remove"), "1");
        };
    }

    auto clearing = p.load();
    int booked = -1;
    QString told;
    {
        toldtest::Boxes boxes;
        ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
        booked = clearing->VrrBuchen(March20, "VRR");
        FIBU_F::FibuLock(0, 1, Y);
        told = boxes.all();
    }
    OnBookingStep = nullptr;
    paytest::closeBooks();
    if (row.beside == Beside::RemovesAtStep) {
        EXPECT_EQ(removals, 1) << "the removal came between two payments";
    }

    EXPECT_EQ(booked, 0) << "a clearing that passed over a receipt does not say it booked all";
    for (const QString& t : row.told) EXPECT_EQ(told.count(t), 1) << qPrintable(t) << "\n" << qPrintable(told);
    EXPECT_EQ(receiptsPaid().toStdString(), row.after.toStdString()) << qPrintable(told);

    if (!row.afterNext.isEmpty()) {
        EXPECT_EQ(p.marks().size(), 1u) << "the clearing stays noted";
        // The other copy lets go; the next piece of work finishes the clearing noted.
        EXPECT_EQ(other->send("release"), "released");
        const QString next = clearingtest::nextOpen().join("\n");
        EXPECT_TRUE(next.contains("Die unterbrochene Guthabenverrechnung der Adresse 1 (DBT) wurde abgeschlossen."))
            << qPrintable(next);
        EXPECT_TRUE(p.marks().isEmpty()) << qPrintable(p.marks().join(","));
        EXPECT_EQ(receiptsPaid().toStdString(), row.afterNext.toStdString()) << qPrintable(next);
        EXPECT_DOUBLE_EQ(clearingtest::creditLeft(p.kd), 0.0);
    }
    if (other) other->finish();

    paytest::paymentNumbers();   // each payment names its own receipt's place
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
    bookscheck::expectPersonAgrees('D', p.kd, 3, 1, Y);
}

INSTANTIATE_TEST_SUITE_P(
    Receipts, ClearingPassedOver,
    ::testing::Values(
        // The only credit sits in two receipts alike: no clearing can take it, so none
        // is begun, and the invoice is not paid from credit never taken.
        Row{"TwoAlikeCreditReceiptsHoldAllTheCredit",
            {{"R-1", 100}, {"G-1", -50}, {"G-1", -50}},
            Beside::Nothing, 0, 0,
            {"Die Verrechnung wurde nicht gebucht", "Beleg G-1 vom 01.03.24: steht mehrfach im Belegbuch"},
            "R-1 0,00 | G-1 0,00 | G-1 0,00", ""},
        // Another credit receipt covers the clearing: the two alike are passed over, told.
        Row{"TwoAlikeCreditReceiptsBesideOneThatCovers",
            {{"R-1", 100}, {"G-1", -50}, {"G-1", -50}, {"G-2", -100}},
            Beside::Nothing, 0, 0,
            {"Folgende Verrechnungen wurden nicht gebucht", "Beleg G-1 vom 01.03.24: steht mehrfach im Belegbuch"},
            "R-1 100,00 | G-1 0,00 | G-1 0,00 | G-2 -100,00", ""},
        // The first credit receipt is held past the wait: the clearing stops there, noted,
        // and the next piece of work takes the credit once the receipt is free.
        Row{"ACreditReceiptAnotherCopyHolds",
            {{"R-1", 100}, {"G-1", -60}, {"G-2", -40}},
            Beside::HoldsRecord, 2, 0,
            {"Daten in Bearbeitung!",
             "Die Verrechnung wurde angehalten: der Beleg G-1 vom 01.03.24 ist gesperrt! Sie bleibt vermerkt"},
            "R-1 100,00 | G-1 0,00 | G-2 0,00", "R-1 100,00 | G-1 -60,00 | G-2 -40,00"},
        // The second credit receipt leaves the book after the clearing listed it.
        Row{"ACreditReceiptRemovedBetweenListAndPayment",
            {{"R-1", 100}, {"G-1", -60}, {"G-2", -40}},
            Beside::RemovesAtStep, 3, VcStepCredited,
            {"Beleg G-2 vom 01.03.24: steht nicht mehr im Belegbuch",
             "Von den Zahlungen auf offene Belege wurden 40,00 keinem Beleg mit Guthaben belastet"},
            "R-1 100,00 | G-1 -60,00", ""},
        // An open receipt the clearing pays leaves the book after the first payment.
        Row{"AnOpenReceiptRemovedBeforeItsPayment",
            {{"R-1", 50}, {"R-2", 50}, {"G-1", -100}},
            Beside::RemovesAtStep, 2, VcStepPaid,
            {"Beleg R-2 vom 01.03.24: steht nicht mehr im Belegbuch", "R-2"},
            "R-1 50,00 | G-1 -50,00", ""}),
    [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

// The repair of a clearing cut after its payment on the invoice meets a credit receipt
// that has come to be alike to another meanwhile: it finishes the clearing, and its box
// names the receipt it passed over and the amount no credit receipt paid for.
TEST(ClearingRepairPassedOver, TheRepairNamesWhatItPassedOver)
{
    Person p;
    rt::test::Restore<int> jahr(RBX_U::RbJahr, Y);
    paytest::book("DBT", paytest::receipt("R-1", p.kd, 100, 0));
    paytest::book("DBT", paytest::receipt("G-1", p.kd, -100, 0));
    paytest::closeBooks();
    ASSERT_TRUE(rt::test::killedAtStop(p.dir, "vrr-clear-and-stop", {QString::number(VcStepPaid), QString::number(p.kd)}));
    ASSERT_EQ(p.marks().size(), 1u);
    // Another copy's receipt of the same number, date and gross, appended while the
    // clearing stands cut.
    ASSERT_EQ(paytest::append("DBT", paytest::receipt("G-1", p.kd, -100, 0)), 3);
    paytest::closeBooks();

    const QString told = clearingtest::nextOpen().join("\n");
    EXPECT_EQ(told.count("Die unterbrochene Guthabenverrechnung der Adresse 1 (DBT) wurde abgeschlossen. Nicht gebucht: "
                         "Beleg G-1 vom 01.03.24: steht mehrfach im Belegbuch; Von den Zahlungen auf offene Belege wurden "
                         "100,00 keinem Beleg mit Guthaben belastet."),
              1)
        << qPrintable(told);
    EXPECT_TRUE(p.marks().isEmpty()) << qPrintable(p.marks().join(","));
    EXPECT_EQ(receiptsPaid().toStdString(), "R-1 100,00 | G-1 0,00 | G-1 0,00");
    paytest::paymentNumbers();
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
    bookscheck::expectPersonAgrees('D', p.kd, 3, 1, Y);
}
