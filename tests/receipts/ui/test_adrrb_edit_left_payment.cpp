// The receipt window's in-place edit of a receipt whose payment another copy left before
// writing the receipt: that payment writes the receipt as its mark holds it, so the save
// waits for it. It is refused with a box that names the receipt; once the next booking of
// the book has finished the payment, the same edit is saved and stays.
#include "AdrRbOpsSupport.h"
#include "../PaymentTestSupport.h"

#include "RBX_F_bookmark.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace RBX_F;
using namespace rbops;
using rt::test::MsgScript;
using rbxtest::PostDir;

namespace {

int marks(const OpsEnv& e) { return int(QDir(e.year(1, Y)).entryList({"??MK*"}, QDir::Files).size()); }

// Edits "Betreff" of the receipt shown and saves it with "&Ok".
void editSubject(ADRRB* w, const QString& text)
{
    w->cmdKeys[1]->click();
    ASSERT_EQ(w->State, 1);
    w->txtData[15]->setText(text);
    emit w->txtData[15]->textEdited(text);
    w->cmdKeys[1]->click();
    EXPECT_EQ(w->State, 0);
}

} // namespace

TEST(AdrRbEditLeftPayment, TheSaveWaitsUntilTheLeftPaymentHasWrittenTheReceipt)
{
    OpsEnv e;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    EXPECT_EQ(bookReceipt("R-1", kd, 100.0, 19.0), 1);
    EXPECT_EQ(bookReceipt("R-2", kd, 200.0, 38.0), 1);
    ADRRB* w = e.open("DBT");
    w->vscData->setValue(2);
    ASSERT_EQ(w->txtData[0]->text(), "R-2");

    // Another copy pays R-2 in full and ends after its journal entry.
    auto payer = rt::test::spawnHelper("zb-pay-and-stop", e.dir, QStringList{QString::number(ZbStepJournal), "DBT", "2", "20"});
    ASSERT_TRUE(payer->ready());
    payer->kill();
    ASSERT_EQ(marks(e), 1);

    QStringList told;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            told << r.text;
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        editSubject(w, "Neuer Betreff");
    }
    const bool refused = told.size() == 1
                         && told[0].startsWith("Der Beleg \"R-2\" wurde nicht gespeichert: eine unterbrochene Buchung oder "
                                               "Löschung einer Zahlung zu diesem Beleg ist noch nicht abgeschlossen.");
    EXPECT_TRUE(refused) << qPrintable(told.join('\n'));
    // The next booking of the book finishes the payment.
    {
        MsgScript boxes{{"wurde abgeschlossen."}};
        RbRepairBookings("DBT", 1, Y);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(marks(e), 0);
    if (refused) editSubject(w, "Neuer Betreff");

    const RbRecord r = paytest::stored("DBT", 2);
    paytest::closeBooks();
    EXPECT_EQ(r.Betreff.str().trimmed(), "Neuer Betreff");
    EXPECT_NEAR(r.Bezahlt, 238.0, 0.001);
    paytest::expectReceiptsAgree("DBT");
    expectHeaderAgrees("DBT");
    expectBooksAgree();
}
