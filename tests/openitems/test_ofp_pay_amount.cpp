// The amount of a batch booking's row: a German amount is booked as it reads, any other
// text (a date, an English point, letters) books nothing and is logged.
#include "../receipts/PaymentTestSupport.h"

#include "OfpPay.h"

#include <gtest/gtest.h>

using namespace RBX_F;

TEST(OfpPayAmount, TheRowsAmountIsBookedOnlyWhenItReadsAsAnAmount)
{
    struct Case {
        const char* typed;
        double paid;        // the receipt's paid amount afterwards; 0: not booked
        const char* log;    // part of the error log's line, "" none
    } cases[] = {
        {"100,00", 100.0, ""},
        {" 59,5 ", 59.5, ""},
        {"59,504", 59.5, ""},   // beyond the cent: rounded, as the book keeps it
        {"50", 50.0, ""},
        {"", 119.0, ""},   // no amount in the row: the receipt's open amount
        {"28.07.2026", 0, "Betrag \"28.07.2026\" ist kein Betrag - nicht gebucht"},
        {"1.19", 0, "Betrag \"1.19\" ist kein Betrag - nicht gebucht"},
        {"12,3a", 0, "Betrag \"12,3a\" ist kein Betrag - nicht gebucht"},
        {"12,345,6", 0, "Betrag \"12,345,6\" ist kein Betrag - nicht gebucht"},
        {"1e2", 0, "Betrag \"1e2\" ist kein Betrag - nicht gebucht"},
        {"EUR", 0, "Betrag \"EUR\" ist kein Betrag - nicht gebucht"},
        {"1.000.000.000,00", 0, "Betrag zu groß: 1.000.000.000,00 (höchstens 999.999.999,99) - nicht gebucht"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        rbxtest::PostDir d;
        const int kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
        const int n = paytest::book("DBT", paytest::receipt("R-1", kd, 100.0, 19.0));
        RbHead.Gruppe = "DBT";
        ASSERT_EQ(RbStatusSet(1, rbxtest::BookYear, n, RbPayReceived, 1), 1);

        OfpPay::Run run;
        run.mdt = 1;
        run.year = rbxtest::BookYear;
        run.group = "DBT";
        run.date = rt::PackedDate(rbxtest::BookYear, 4, 2);
        run.key = "BANK";
        run.clearBits = {RbPayReceived};
        QV_STD::ErrLog("open");
        const int booked = OfpPay::Book(run, {{n, QString::fromUtf8(c.typed), {}, {}, {}}});
        const QString log = QV_STD::ErrLogTxt;
        QV_STD::ErrLog("close");

        EXPECT_EQ(booked, c.paid != 0 ? 1 : 0);
        EXPECT_EQ(paytest::paymentCount("DBT"), c.paid != 0 ? 1 : 0);
        EXPECT_NEAR(paytest::stored("DBT", n).Bezahlt, c.paid, 0.001);
        if (*c.log) EXPECT_TRUE(log.contains(QString::fromUtf8(c.log))) << log.toStdString();
        else EXPECT_TRUE(log.trimmed().isEmpty()) << log.toStdString();
        paytest::expectReceiptsAgree("DBT");
        paytest::expectBooksAgree();
        rbxtest::reset();
        ADR_F::AdrReset();
        FIBU_F::JrnFile("close", 0, 0, 0, 0);
    }
}
