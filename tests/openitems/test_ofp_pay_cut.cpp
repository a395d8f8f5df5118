// A batch payment run with row amounts, killed inside a row's payment, then the same
// list booked again: every row is paid once, its marks cleared, and the books agree.
#include "../receipts/PaymentTestSupport.h"
#include "CopyCuts.h"

#include "FIBU_F.h"
#include "OfpPay.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

using namespace RBX_F;

namespace {

constexpr int Y = rbxtest::BookYear;   // 2024

struct Cut {
    int stop;            // where the first copy is killed (helpertest::stopAt)
    const char* where;
};

} // namespace

// For each cut a helper process books three rows and is killed in the second; this process then
// books the identical list. The checks compare the state both runs leave together with figures
// taken before the first.
TEST(OfpPayCut, ARunKilledInsideARowsPaymentAndRunAgainPaysEachRowOnce)
{
    // The cuts follow the order in which a payment is written: journal entry, person account,
    // payment record, receipt, header, then the row's marks. A step with 100 added stops right
    // after that step's write, the plain step once it is done.
    const Cut cuts[] = {
        {ZbStepBegun, "before the journal entry"},
        {ZbStepJournal, "after the journal entry"},
        {100 + ZbStepClearing, "after the person account's write"},
        {ZbStepClearing, "after the person account"},
        {ZbStepRecord, "after the payment record"},
        {100 + ZbStepReceipt, "after the receipt's write"},
        {ZbStepReceipt, "after the receipt"},
        {100 + ZbStepHeader, "after the header's write"},
        {ZbStepHeader, "after the header, before the row's marks"},
    };
    // Each amount is below the 119,00 gross, so a paid row still has an open rest and a repeated
    // payment would show as a higher paid sum, for example 100,00 instead of 50,00 in the first
    // row.
    const char* amounts[] = {"50,00", "60,00", "70,00"};
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.where);
        rbxtest::PostDir d;
        const int kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
        QStringList args{"DBT", QString::number(c.stop), "2"};
        std::vector<OfpPay::Row> rows;
        for (int i = 0; i < 3; ++i) {
            const int n = paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i + 1), kd, 100.0, 19.0));
            RbHead.Gruppe = "DBT";
            ASSERT_EQ(RbStatusSet(1, Y, n, RbPayReceived, 1), 1);
            ASSERT_EQ(RbStatusSet(1, Y, n, RbDebitIssued, 1), 1);
            rows.push_back({n, QString::fromLatin1(amounts[i]), {}, {}, {}});
            // The helper gets each row as record and amount, the first as "1:50,00", matching the
            // rows kept here for the second run.
            args << QStringLiteral("%1:%2").arg(n).arg(QString::fromLatin1(amounts[i]));
        }
        RbFile("close", 1, Y, 0);
        // Both figures are taken after the invoices and before the helper starts, so the
        // differences below cover the killed run and the repeated one.
        const double clearingBefore = paytest::vrrMonth("DBT", kd, 3);
        const int entriesBefore = int(rbxtest::journal(3).size());

        ASSERT_TRUE(rt::test::killedAtStop(d.dir, "ofp-pay-rows-and-stop", args)) << "stopped in the second row's payment";

        // The same list booked again, as the user does after the cut.
        QV_STD::ErrLog("open");
        ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
        OfpPay::Run run;
        run.mdt = 1;
        run.year = Y;
        run.group = "DBT";
        run.date = rt::PackedDate(Y, 3, 20);
        run.key = "BANK";
        run.clearBits = {RbDebitIssued, RbPayReceived};
        // The returned count is not compared; what counts is the state of the books afterwards.
        OfpPay::Book(run, rows);
        FIBU_F::FibuLock(0, 1, Y);
        const QString log = QV_STD::ErrLogTxt;
        QV_STD::ErrLog("close");

        EXPECT_EQ(paytest::paymentCount("DBT"), 3) << log.toStdString();
        for (int i = 0; i < 3; ++i) {
            const RbRecord r = paytest::stored("DBT", rows[std::size_t(i)].rec);
            EXPECT_NEAR(r.Bezahlt, 50.0 + 10.0 * i, 0.001) << "row " << i + 1 << "\n" << log.toStdString();
            EXPECT_FALSE(QV_STD::BitTest(r.Status, RbPayReceived)) << "row " << i + 1;
            EXPECT_FALSE(QV_STD::BitTest(r.Status, RbDebitIssued)) << "row " << i + 1;
        }
        EXPECT_EQ(int(rbxtest::journal(3).size()), entriesBefore + 3) << "one journal entry a payment";
        // 50,00 + 60,00 + 70,00 = 180,00; a second row posted twice would make it 240,00.
        EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearingBefore - 180.0, 0.001) << "the person account moved once a row";
        paytest::expectReceiptsAgree("DBT");
        paytest::expectBooksAgree();
        RbFile("close", 1, Y, 0);
        // The next cut works in a new directory, so state held in this process is dropped and the
        // journal closed first.
        rbxtest::reset();
        ADR_F::AdrReset();
        FIBU_F::JrnFile("close", 0, 0, 0, 0);
    }
}
