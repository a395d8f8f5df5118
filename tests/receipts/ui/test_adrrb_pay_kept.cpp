// The receipt window's payment after another copy moved the receipt it shows: the
// payment is that of the receipt shown, wherever it stands now, never of the receipt
// that moved into its place; a receipt gone is told as gone.
#include "AdrRbOpsSupport.h"
#include "../PaymentTestSupport.h"

#include "RBX_F_bookmark.h"
#include "dlgAdrZe.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace RBX_F;
using namespace rbops;
using rt::test::MsgScript;
using rbxtest::PostDir;

namespace {

// Removes receipt n in another copy, as its receipt list does.
void removedByAnotherCopy(const OpsEnv& e, int n)
{
    auto other = rt::test::spawnHelper("st-cancel-and-stop", e.dir,
                                       QStringList{QString::number(SrStepRemoved), "SR", "DBT", QString::number(n)});
    ASSERT_TRUE(other->ready());
    EXPECT_EQ(other->send("go\nresult"), "1");
    EXPECT_EQ(other->finish(), 0);
}

struct Shown : OpsEnv {
    ADRRB* w = nullptr;
    Shown()
    {
        const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(bookReceipt(QString("R-%1").arg(i), kd, 100.0 * i, 19.0 * i), 1);
        w = open("DBT");
        w->vscData->setValue(3);
        EXPECT_EQ(w->txtData[0]->text(), "R-3");
    }
};

} // namespace

TEST(AdrRbPayKept, ThePaymentIsOfTheReceiptShownAfterAnEarlierOneWasRemoved)
{
    Shown s;
    removedByAnotherCopy(s, 1);
    bool driven = false;
    QString offered;
    auto drive = whenModal<dlgAdrZe>(driven, [&](dlgAdrZe* d) {
        offered = d->txtData[1]->text();
        d->cmdKeys[1]->click();
    });
    s.w->cmdKeys[3]->click();
    ASSERT_TRUE(driven);
    EXPECT_EQ(offered, "357,00");
    EXPECT_EQ(s.w->txtData[0]->text(), "R-3") << "the window stays on the receipt paid";
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-2 0,00", "R-3 357,00", "R-4 0,00"}));
    expectHeaderAgrees("DBT");
    expectBooksAgree();
}

TEST(AdrRbPayKept, AReceiptShownThatWasRemovedIsToldAsGone)
{
    Shown s;
    removedByAnotherCopy(s, 3);
    bool driven = false;
    auto drive = whenModal<dlgAdrZe>(driven, [](dlgAdrZe* d) { d->cmdKeys[1]->click(); });
    {
        MsgScript boxes{{"Der Beleg R-3 steht nicht mehr im Belegbuch."}};
        s.w->cmdKeys[3]->click();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_FALSE(driven) << "no payment dialog for a receipt gone";
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-1 0,00", "R-2 0,00", "R-4 0,00"}));
    expectHeaderAgrees("DBT");
    expectBooksAgree();
}
