// A payment of one customer over a clearing year file that lost the records of other
// customers: cut by whole records, it still holds the paying customer's record, which
// reads as it was. The file is damaged all the same: the payment tells it with the path,
// moves no person account and leaves every byte; a file that lacks only the records of
// customers never booked in the year is whole and takes the payment.
#include "PaymentTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using paytest::BookYear;
using rbxtest::PostDir;

namespace {

QString native(const QString& stored) { return QFileInfo(QV_STD::FileNative(stored)).absoluteFilePath(); }

// Three customers with an invoice each on 1 March (their records stand in that order in
// the clearing year file), and a fourth never booked, whose record the file may lack.
struct Customers : PostDir {
    int kd[5] = {};
    int r1 = 0;
    QString vrr;
    Customers()
    {
        for (int i = 1; i <= 4; ++i) kd[i] = PostDir::address("DBT", QString("KD00%1").arg(i), QString("Kunde %1").arg(i));
        r1 = paytest::book("DBT", paytest::receipt("R-1", kd[1], 100.0, 19.0));
        paytest::book("DBT", paytest::receipt("R-2", kd[2], 50.0, 9.5));
        paytest::book("DBT", paytest::receipt("R-3", kd[3], 20.0, 3.8));
        vrr = year(1, BookYear, "DBTVRR24.qvd");
        ADR_F::AdrReset();
    }
};

} // namespace

TEST(ClearingFileCutElsewhere, PaymentOfAnotherCustomerTellsTheCutAndWritesNothing)
{
    struct Case {
        const char* what;
        int keep;        // the customer whose record stands last in the cut file
        bool damaged;
    } cases[] = {
        {"cut by the last customer's record", 2, true},
        {"cut by the records of the two last customers", 1, true},
        {"lacks only the record of the customer never booked", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Customers d;
        const QByteArray whole = rt::test::readAll(d.vrr);
        ASSERT_GE(whole.size(), (d.kd[3] + 1) * 112);
        const QByteArray cut = whole.left((d.kd[c.keep] + 1) * 112);
        rt::test::writeAll(d.vrr, cut);
        QStringList seen;
        {
            rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
                seen << r.title + ": " + r.text;
                return rt::DialogReply{rt::Answer::Ok, {}, {}};
            });
            paytest::prepare("DBT", d.r1, rt::PackedDate(BookYear, 3, 20));
            paytest::bookPayment("DBT");
        }
        if (c.damaged) {
            EXPECT_EQ(seen.filter("beschädigt: " + native(d.vrr)).size(), 1) << seen.join("\n").toStdString();
            EXPECT_EQ(seen.filter("wurde nicht in das Personenkonto geschrieben").size(), 1) << seen.join("\n").toStdString();
            EXPECT_EQ(rt::test::readAll(d.vrr), cut);
            // Put back, the next payment books the movement left and its own.
            rt::test::writeAll(d.vrr, whole);
            {
                rt::test::ScopedDialogHandler h([&](const rt::DialogRequest&) { return rt::DialogReply{rt::Answer::Ok, {}, {}}; });
                paytest::book("DBT", paytest::receipt("R-4", d.kd[1], 10.0, 1.9, 3, 25));
            }
            EXPECT_NEAR(paytest::vrrMonth("DBT", d.kd[1], 3), 119.0 - 119.0 + 11.9, 0.001);
            EXPECT_NEAR(paytest::vrrMonth("DBT", d.kd[3], 3), 23.8, 0.001);
        } else {
            EXPECT_TRUE(seen.isEmpty()) << seen.join("\n").toStdString();
            EXPECT_NEAR(paytest::vrrMonth("DBT", d.kd[1], 3), 0.0, 0.001);
            EXPECT_NEAR(paytest::vrrMonth("DBT", d.kd[2], 3), 59.5, 0.001);
            EXPECT_NEAR(paytest::vrrMonth("DBT", d.kd[3], 3), 23.8, 0.001);
        }
    }
}

// A run opens the clearing year file for all its bookings before it knows whether any is
// left to book: the open itself tells a file that lost records, so that a run with
// nothing left to write into it still names the damage. A whole file opens quietly.
TEST(ClearingFileCutElsewhere, OpeningTheFileTellsTheCut)
{
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut by the last customer's record" : "whole");
        Customers d;
        const QByteArray whole = rt::test::readAll(d.vrr);
        const QByteArray kept = cut ? whole.left((d.kd[2] + 1) * 112) : whole;
        rt::test::writeAll(d.vrr, kept);
        QStringList seen;
        int opened = -1;
        {
            rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
                seen << r.title + ": " + r.text;
                return rt::DialogReply{rt::Answer::Ok, {}, {}};
            });
            ADR_F::AdrHead.Grp = "DBT";
            opened = ADR_F::VrrFile("open", BookYear);
            ADR_F::VrrFile("close", BookYear);
            ADR_F::AdrReset();
        }
        EXPECT_EQ(opened, cut ? 0 : 1);
        EXPECT_EQ(seen.filter("beschädigt: " + native(d.vrr)).size(), cut ? 1 : 0) << seen.join("\n").toStdString();
        EXPECT_EQ(rt::test::readAll(d.vrr), kept);
    }
}
