// A payment of R-2 is cut after its journal entry, before it reaches its receipt; then R-2
// leaves the receipt book without the payment's knowledge: the book is put back from a
// copy taken before R-2 was booked. The next open's repair of the payment finds R-2 gone:
// it takes the payment back (record, journal entry, person-account movement) and says so,
// naming the receipt and the payment. Never is the payment finished with a link to R-2's
// old place, which the next receipt booked takes.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "ToldBoxes.h"

#include "FIBU_F.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace RBX_F;
using rbxtest::marks;

namespace {

constexpr int Y = paytest::BookYear;

QString receiptBook() { return QV_STD::FileNative(QV_FIL::FibuYearDir(1, Y) + BookFileName("RB", "DBT", 1, Y)); }

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Cut {
    const char* name;
    int stop;   // zb-pay-and-stop's STEP: after the step, or 100 + step after its write
};

class PaymentRepairGoneReceipt : public ::testing::TestWithParam<Cut> {};

} // namespace

TEST_P(PaymentRepairGoneReceipt, ThePaymentIsTakenBackAndNoReceiptGetsIt)
{
    rbxtest::PostDir d;
    rt::test::Restore<int> jahr(RBX_U::RbJahr, Y);
    const int kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
    paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19));
    paytest::closeBooks();
    const QByteArray older = readFile(receiptBook());
    ASSERT_FALSE(older.isEmpty());
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-2", kd, 200, 38)), 2);
    paytest::closeBooks();
    const double person = paytest::vrrMonth("DBT", kd, 3);
    const int entries = int(rbxtest::journal(3).size());

    {
        auto payer = rt::test::spawnHelper("zb-pay-and-stop", d.dir, QStringList{QString::number(GetParam().stop), "DBT", "2", "10"});
        ASSERT_TRUE(payer->ready());
        payer->kill();
    }
    ASSERT_EQ(marks(d).size(), 1);
    ASSERT_EQ(int(rbxtest::journal(3).size()), entries + 1) << "the payment's journal entry is written";
    // The receipt book put back as it stood before R-2.
    rt::test::writeAll(receiptBook(), older);

    toldtest::Boxes boxes;
    ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
    FIBU_F::FibuLock(0, 1, Y);
    EXPECT_TRUE(marks(d).isEmpty()) << qPrintable(marks(d).join(","));
    ASSERT_EQ(boxes.texts.size(), 1) << qPrintable(boxes.texts.join("\n"));
    EXPECT_TRUE(boxes.texts[0].startsWith(
        "Die unterbrochene Zahlungsbuchung zum Beleg \"R-2\" (DBT) über 238,00 vom 10.03.24 wurde zurückgenommen: "
        "der Beleg \"R-2\" vom 01.03.24 über 238,00 steht nicht mehr im Belegbuch."))
        << qPrintable(boxes.texts[0]);

    // The next receipt takes R-2's old place: no payment names it.
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-3", kd, 300, 57)), 2);
    paytest::closeBooks();
    EXPECT_EQ(paytest::paymentCount("DBT"), 0);
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-1 0,00", "R-3 0,00"}));
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    EXPECT_EQ(int(rbxtest::journal(3).size()), entries + 2) << "the payment's entry is gone, R-3's two are in:\n"
                                                           << qPrintable(rbxtest::journal(3).join("\n"));
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), person + 357.0, 0.001) << "the payment's movement is taken back";
}

INSTANTIATE_TEST_SUITE_P(Steps, PaymentRepairGoneReceipt,
                         ::testing::Values(Cut{"JournalEntryWritten", ZbStepJournal},
                                           Cut{"PersonAccountWrittenNotRecorded", 100 + ZbStepClearing},
                                           Cut{"PersonAccountMoved", ZbStepClearing},
                                           Cut{"PaymentRecordAppended", ZbStepRecord},
                                           Cut{"ReceiptWrittenNotRecorded", 100 + ZbStepReceipt},
                                           Cut{"ReceiptWritten", ZbStepReceipt}),
                         [](const ::testing::TestParamInfo<Cut>& i) { return std::string(i.param.name); });
