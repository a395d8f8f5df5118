// Bookings over a damaged address side file: the payment that moves the person's
// clearing account and the receipt booking that keeps the address's last receipt. A file
// cut inside a record, cut by the person's record or emptied is told with its path, keeps
// every byte, and once it is put back the next booking books right.
#include "ADRFRD_data.h"
#include "ADRFRD_letters.h"
#include "ADR_U.h"
#include "FBKONTO_sheet.h"
#include "FBKONTO_view.h"
#include "SideFileSupport.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using paytest::BookYear;
using rbxtest::PostDir;

namespace {

enum class Cut { InsideRecord, ByRecord, Emptied };

struct Damage {
    const char* what;
    Cut cut;
};
constexpr Damage Damages[] = {
    {"cut inside the last record", Cut::InsideRecord},
    {"cut by the last record", Cut::ByRecord},
    {"emptied", Cut::Emptied},
};

QByteArray damaged(const QByteArray& whole, int recLen, Cut cut)
{
    switch (cut) {
    case Cut::InsideRecord: return whole.left(whole.size() - recLen / 2);
    case Cut::ByRecord: return whole.left(whole.size() - recLen);
    case Cut::Emptied: return QByteArray();
    }
    return whole;
}

using sidetest::Boxes;
using sidetest::native;
using TwoCustomers = sidetest::Customers;

} // namespace

TEST(SideFileDamage, PaymentLeavesADamagedClearingFileAsItIs)
{
    for (const Damage& c : Damages) {
        SCOPED_TRACE(c.what);
        TwoCustomers d;
        ASSERT_EQ(paytest::vrrMonth("DBT", d.kd2, 3), 59.5);
        const QByteArray whole = rt::test::readAll(d.vrr);
        ASSERT_EQ(whole.size(), (d.kd2 + 1) * 112);
        const QByteArray cut = damaged(whole, 112, c.cut);
        rt::test::writeAll(d.vrr, cut);
        {
            Boxes boxes;
            paytest::prepare("DBT", d.r1, rt::PackedDate(BookYear, 3, 20));
            paytest::bookPayment("DBT");
            EXPECT_TRUE(boxes.any("beschädigt: " + native(d.vrr))) << boxes.seen.join("\n").toStdString();
            EXPECT_TRUE(boxes.any("wurde nicht in das Personenkonto geschrieben")) << boxes.seen.join("\n").toStdString();
        }
        EXPECT_EQ(rt::test::readAll(d.vrr), cut);

        // Put back: the next booking of the customer books right.
        rt::test::writeAll(d.vrr, whole);
        {
            Boxes boxes;
            paytest::book("DBT", paytest::receipt("R-2", d.kd2, 20.0, 3.8, 3, 25));
        }
        EXPECT_NEAR(paytest::vrrMonth("DBT", d.kd2, 3), 59.5 - 59.5 + 23.8, 0.001);
        EXPECT_EQ(rt::test::readAll(d.vrr).size(), (d.kd2 + 1) * 112);
    }
}

TEST(SideFileDamage, ReceiptBookingKeepsNoLastReceiptOverADamagedFile)
{
    for (const Damage& c : Damages) {
        SCOPED_TRACE(c.what);
        TwoCustomers d;
        const QByteArray whole = rt::test::readAll(d.belx);
        ASSERT_EQ(whole.size(), (d.kd2 + 1) * 384);
        const QByteArray cut = damaged(whole, 384, c.cut);
        rt::test::writeAll(d.belx, cut);
        {
            Boxes boxes;
            paytest::book("DBT", paytest::receipt("R-2", d.kd2, 20.0, 3.8, 3, 25));
            EXPECT_TRUE(boxes.any("beschädigt: " + d.belx)) << boxes.seen.join("\n").toStdString();
            EXPECT_TRUE(boxes.any("Der Beleg \"R-2\" wurde nicht als letzter Beleg der Adresse gespeichert"))
                << boxes.seen.join("\n").toStdString();
        }
        EXPECT_EQ(rt::test::readAll(d.belx), cut);
        // The receipt itself is booked whole.
        EXPECT_EQ(paytest::stored("DBT", 2).BelNr.str().trimmed(), "R-2");
        EXPECT_NEAR(paytest::vrrMonth("DBT", d.kd2, 3), 59.5 + 23.8, 0.001);

        rt::test::writeAll(d.belx, whole);
        {
            Boxes boxes;
            paytest::book("DBT", paytest::receipt("R-3", d.kd2, 10.0, 1.9, 3, 26));
            EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.join("\n").toStdString();
        }
        ADR_F::AdrHead.Grp = "DBT";
        RbRecord last;
        EXPECT_EQ(ADR_F::BelxRead(d.kd2, last), QV_STD::Read::Found);
        EXPECT_EQ(last.BelNr.str().trimmed(), "R-3");
        ADR_F::AdrReset();
    }
}

// Another copy lengthens the clearing year file for a person of its own and is held while
// it holds the lock under which the file grows. A receipt of a person beyond the file meets
// that lock and the user gives up waiting: the person account is not moved and the user is
// told so; the file keeps what the other copy writes. Once that copy is through, the next
// booking of the person moves the account.
TEST(SideFileDamage, ClearingFileHeldByAnotherCopyTakesNoMovement)
{
    TwoCustomers d;
    const int kd3 = PostDir::address("DBT", "KD003", "Dritte GmbH");
    const int kd4 = PostDir::address("DBT", "KD004", "Vierte GmbH");
    // The year file holds the records up to the second customer only.
    rt::test::writeAll(d.vrr, rt::test::readAll(d.vrr).left((d.kd2 + 1) * 112));
    auto other = rt::test::spawnHelper("vrr-grow-and-stop", d.dir, QStringList{"DBT"});
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send(QStringLiteral("grow %1 124 7").arg(kd3)), "held");
    {
        rt::test::NoLockPatience quick;
        QStringList seen;
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            seen << r.text;
            const bool lock = r.text.contains("Daten in Bearbeitung");
            return rt::DialogReply{lock ? rt::Answer::Cancel : rt::Answer::Ok, {}, {}};
        });
        paytest::book("DBT", paytest::receipt("R-4", kd4, 10.0, 1.9, 3, 10));
        EXPECT_TRUE(seen.filter("Daten in Bearbeitung").size() >= 1) << seen.join("\n").toStdString();
        EXPECT_EQ(seen.filter("wurde nicht in das Personenkonto geschrieben").size(), 1) << seen.join("\n").toStdString();
    }
    EXPECT_EQ(other->send("go"), "1");
    EXPECT_EQ(other->finish(), 0);
    // Only the other copy's person stands beyond the second customer.
    EXPECT_EQ(rt::test::readAll(d.vrr).size(), (kd3 + 1) * 112);
    EXPECT_EQ(paytest::vrrMonth("DBT", kd3, 1), 7.0);

    {
        Boxes boxes;
        paytest::book("DBT", paytest::receipt("R-5", kd4, 20.0, 3.8, 3, 12));
    }
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd4, 3), 11.9 + 23.8, 0.001);
}

// The readers that show a person's clearing figures: the figure of a month, the account
// sheet's opening and closing balance and a dunning letter. Over a damaged clearing year
// file each answers so (the box names the file) and shows no figure; the file keeps its
// bytes. Put back, each shows the figure.
TEST(SideFileDamage, ReadersShowNoFigureOfADamagedClearingFile)
{
    for (const Damage& c : Damages) {
        SCOPED_TRACE(c.what);
        TwoCustomers d;
        const QByteArray whole = rt::test::readAll(d.vrr);
        const QByteArray cut = damaged(whole, 112, c.cut);
        rt::test::writeAll(d.vrr, cut);
        const rt::PackedDate march(BookYear, 3, 20);

        struct Shown {
            QV_STD::Read month;
            double amount = -1;
            QString opening, openingDebit, openingCredit, closingDebit, closingCredit;
            bool letter = false;
        };
        auto shown = [&] {
            Shown r;
            ADR_F::AdrHead.Grp = "DBT";
            r.month = ADR_U::AdrClearingMonth(d.kd2, march, r.amount);
            // The customer's sheet of its clearing account from April: its opening
            // balance is the clearing account up to March.
            KtbSheet sheet;
            Ktb = KtbRecord();
            Ktb.KtbJahr = qint16(BookYear);
            Ktb.KtbKonto = 1;
            Ktb.KtbVonMonat = 4;
            Ktb.KtbBisMonat = 4;
            sheet.UTyp = 'D';
            sheet.UIdx = d.kd2;
            sheet.VrrKonto = 1;
            sheet.MakeKTB();
            sheet.JournalClose();
            const KtbView::Row open = KtbView::OpeningRow(sheet);
            const auto sums = KtbView::SumRows(sheet);
            r.opening = open[2];
            r.openingDebit = open[3];
            r.openingCredit = open[4];
            r.closingDebit = sums[1][3];
            r.closingCredit = sums[1][4];
            FrdData frd;
            frd.AdrTyp = "DBT";
            frd.OfpJahr = BookYear;
            ADRFRD_F::DunLetter letter;
            letter.person = d.kd2;
            ADR_F::AdrHead.Grp = "DBT";
            r.letter = ADRFRD_F::DunPersonLoad(frd, letter);
            Ktb = KtbRecord();
            ADR_F::AdrReset();
            return r;
        };
        {
            Boxes boxes;
            const Shown r = shown();
            EXPECT_TRUE(boxes.any("beschädigt: " + native(d.vrr))) << boxes.seen.join("\n").toStdString();
            EXPECT_EQ(r.month, QV_STD::Read::Damaged);
            EXPECT_EQ(r.amount, 0);
            EXPECT_EQ(r.opening, "Vortrag: " + native(d.vrr) + " ist beschädigt");
            EXPECT_EQ(r.openingDebit + r.openingCredit + r.closingDebit + r.closingCredit, "") << "no figure is shown";
            EXPECT_FALSE(r.letter) << "no letter is built on figures the books do not hold";
        }
        EXPECT_EQ(rt::test::readAll(d.vrr), cut);

        rt::test::writeAll(d.vrr, whole);
        {
            Boxes boxes;
            const Shown r = shown();
            EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.join("\n").toStdString();
            EXPECT_EQ(r.month, QV_STD::Read::Found);
            EXPECT_DOUBLE_EQ(r.amount, 59.5);
            EXPECT_EQ(r.opening, "Vortrag");
            EXPECT_EQ(r.openingDebit, QV_STD::AmtFormat(0, 0, 59.5));
            EXPECT_TRUE(r.letter);
        }
    }
}
