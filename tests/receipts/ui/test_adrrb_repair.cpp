// The receipt book window repairs a booking that another copy left unfinished: when it
// opens the book, and when it opens the payment list.
#include "AdrRbOpsSupport.h"
#include "RBX_F_bookmark.h"
#include "dlgAdrZaList.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace rbops;
using rbxtest::marks;
using rt::test::MsgScript;

// A copy killed after the payment record of R-1: opening the window finishes the
// payment, says so, and shows the receipt paid.
TEST(AdrRbRepair, OpeningTheBookFinishesAPaymentAKilledCopyLeft)
{
    OpsEnv e;
    const int kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(bookReceipt("R-1", kd, 100, 19), 1);
    auto copy = rt::test::spawnHelper("zb-pay-and-stop", e.dir,
                                      QStringList{QString::number(RBX_F::ZbStepRecord), "DBT", "1", "20"});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    ADRRB* w = nullptr;
    {
        MsgScript boxes{{"Zahlungsbuchung zum Beleg \"R-1\" (DBT)"}};
        w = e.open("DBT");
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_TRUE(boxes.seen()[0].text.contains("wurde abgeschlossen")) << qPrintable(boxes.seen()[0].text);
    }
    EXPECT_TRUE(marks(e).isEmpty());
    EXPECT_TRUE(w->chkStatus[0]->isChecked()) << "bezahlt";
    EXPECT_TRUE(w->chkStatus[5]->isChecked()) << "Zahlung/Fibu";
    EXPECT_EQ(w->txtInfo[3]->text(), "0");
    EXPECT_NEAR(clearing("DBT", kd), 0.0, 0.001);
    expectHeaderAgrees("DBT");
    expectBooksAgree();
}

// The window is open when another copy is killed while it cancels the payment of R-1:
// the payment list finishes the cancellation before it lists the payments.
TEST(AdrRbRepair, ThePaymentListFinishesACancellationAKilledCopyLeft)
{
    OpsEnv e;
    const int kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(bookReceipt("R-1", kd, 100, 19), 1);
    {
        auto payer = rt::test::spawnHelper("zb-pay-and-stop", e.dir,
                                           QStringList{QString::number(RBX_F::ZbStepHeader), "DBT", "1", "20"});
        ASSERT_TRUE(payer->ready());
        EXPECT_EQ(payer->finish(), 0);
    }
    ADRRB* w = e.open("DBT");
    EXPECT_TRUE(w->chkStatus[0]->isChecked()) << "bezahlt";
    auto copy = rt::test::spawnHelper("st-cancel-and-stop", e.dir,
                                      QStringList{QString::number(RBX_F::SzStepRemoved), "SZ", "DBT", "1"});
    ASSERT_TRUE(copy->ready());
    copy->kill();

    bool driven = false;
    auto drive = whenModal<dlgAdrZaList>(driven, [](dlgAdrZaList* d) { EXPECT_EQ(d->N(), 0); });
    {
        MsgScript boxes{{"Löschung der Zahlung zum Beleg \"R-1\" (DBT)"}};
        w->cmdKeys[7]->click();
        EXPECT_TRUE(boxes.done());
    }
    ASSERT_TRUE(driven);
    EXPECT_TRUE(marks(e).isEmpty());
    EXPECT_FALSE(w->chkStatus[0]->isChecked());
    EXPECT_EQ(w->txtInfo[3]->text(), "1");
    EXPECT_NEAR(clearing("DBT", kd), 119.0, 0.001);
    EXPECT_EQ(rbxtest::journal(3).size(), 2);
    expectHeaderAgrees("DBT");
    expectBooksAgree();
}
