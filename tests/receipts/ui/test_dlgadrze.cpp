// The payment entry dialog: receipt and payment shown with the split over the open
// group amounts, the checks of date, amount and shares, the address choice, stepping
// through the address's receipts; and a payment booked from the journal.
#include "../PaymentTestSupport.h"

#include "AdrRbOpsSupport.h"
#include "ADR_F.h"
#include "FBJOURNL.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "QV_STD.h"
#include "RBX_U.h"
#include "dlgAdrZe.h"
#include "LayoutCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace RBX_F;
using paytest::BookYear;
using rt::test::MsgScript;
using rt::test::Restore;

namespace {

// The dates typed and expected below are written out with "24", so these tests hold only while
// BookYear is 2024.
constexpr int Y = BookYear;

// Client 1 in March of the book year, amounts in euros, and a customer KD001.
struct PaymentEnv : rbxtest::PostDir {
    // Start values the dialog picks up: the discount rate of 0, and below it 20.03. and "BANK",
    // which come back as the proposals in txtData[0] and cboWahl.
    Restore<double> pct{RBX_U::RbSktProz, 0.0};
    Restore<rt::PackedDate> zbDatum{RBX_U::ZbDatum, rt::PackedDate(Y, 3, 20)};
    Restore<QString> zbKto{RBX_U::ZbKto, QStringLiteral("BANK")};
    // Month and year together form the booking range the date check goes by: here 01.03.24 to
    // 31.03.24.
    Restore<int> fbMonat{FIBU_U::FbMonat, 3};
    Restore<int> fbJahr{FIBU_U::FbJahr, Y};
    // Starts empty, so that a later EXPECT_NE(RetKey, ChrCr) proves that a refused click on
    // "&Buchen" left no answer behind.
    Restore<QString> retKey{RetKey, QString()};
    Restore<QWidget*> main{MainForm, nullptr};
    Restore<QWidget*> caller{CallerForm, nullptr};
    int kd = 0;
    PaymentEnv()
    {
        QV_STD::WhgModus = 2;
        kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    }
};

// 119.00 with 19.00 VAT, 50.00 of group 1 and 30.00 of group 2.
RbRecord invoice(const QString& nr, int adr, double net = 100.0, double vat = 19.0)
{
    // The two group amounts set below are parts of the net amount. With the default 100.00 they
    // leave 20.00 in no group, which the dialog shows in txtData[7]; a larger net amount leaves
    // the groups as they are and raises only that rest.
    RbRecord r = paytest::receipt(nr, adr, net, vat);
    r.GrpBtg[1] = 50.0;
    r.GrpBtg[2] = 30.0;
    r.UmsCode = "ERL";
    return r;
}

// The dialog as the receipt book window opens it for receipt n.
void openForReceipt(dlgAdrZe& dlg, int n, const QString& tag = "RB")
{
    // The order counts: the calls work on the globals Rb, RbHead and Zb. The group is set first,
    // then the receipt is loaded into Rb, and only then are its paid share and the payment
    // proposed from it worked out.
    ADR_F::AdrHead.Grp = "DBT";
    RbHead.Gruppe = "DBT";
    Rb = paytest::stored("DBT", n);
    RBX_U::RbPaidShare();
    RBX_U::ZbInitFromBeleg(RBX_U::ZbDatum, RBX_U::ZbKto, n);
    // The tag has to be set before show(). "RB" leaves the date open and hides the stepping
    // buttons, an empty tag locks the date and shows them, and "ADR" starts with the address
    // choice.
    dlg.Tag = tag;
    dlg.show();
}

// Enters and leaves the field by calling the dialog's own methods, because setText() moves no
// focus. The checks and the new split come with FieldExit, so a text set without it stays
// unchecked until a button is clicked.
void type(dlgAdrZe& dlg, int field, const QString& text)
{
    dlg.FieldEnter(field);
    dlg.txtData[field]->setText(text);
    dlg.FieldExit(field);
}

} // namespace

TEST(dlgAdrZe, AnInvoiceIsShownWithItsPaymentSplitOverTheOpenShares)
{
    PaymentEnv env;
    const int n = paytest::book("DBT", invoice("R-1", env.kd));
    dlgAdrZe dlg;
    openForReceipt(dlg, n);
    EXPECT_EQ(dlg.windowTitle(), "Zahlungsverkehr Debitoren");
    EXPECT_EQ(dlg.txtBel[0]->text(), "R-1");
    EXPECT_EQ(dlg.txtBel[2]->text(), "119,00");
    EXPECT_EQ(dlg.txtBel[10]->text(), "119,00") << "the address's open total";
    EXPECT_EQ(dlg.lblBelUKto[1]->text(), "WVK");
    EXPECT_EQ(dlg.lblDataUKto[2]->text(), "UGR2");
    EXPECT_EQ(dlg.lblDataUKto[0]->text(), "ERL");
    EXPECT_EQ(dlg.lblData[5]->text(), "BelTyp 70");
    EXPECT_EQ(dlg.txtData[0]->text(), "20.03.24");
    EXPECT_EQ(dlg.cboWahl->currentText(), "BANK");
    EXPECT_EQ(dlg.txtData[1]->text(), "119,00");
    // Element 15 of GrpBtg holds the VAT share. The full payment of 119.00 carries all 19.00; the
    // other 100.00 is split as 50.00, 30.00 and 20.00 in the fields checked next.
    EXPECT_DOUBLE_EQ(Zb.GrpBtg[15], 19.0);
    EXPECT_EQ(dlg.txtData[5]->text(), "50,00");
    EXPECT_EQ(dlg.txtData[6]->text(), "30,00");
    EXPECT_EQ(dlg.txtData[7]->text(), "20,00");
    EXPECT_EQ(dlg.txtData[4]->text(), "0,00");
    EXPECT_EQ(dlg.lblCurr->text(), "EUR");
    EXPECT_TRUE(dlg.cmdKeys[2]->isHidden()) << "no stepping from the receipt book";
    EXPECT_TRUE(dlg.cmdKeys[3]->isHidden());
    EXPECT_TRUE(dlg.txtData[0]->isEnabled());
    EXPECT_TRUE(dlg.fraAdrWahl->isHidden());

    // Half the amount carries half the VAT; the groups fill in order.
    type(dlg, 1, "59,50");
    // 59.50 of 119.00 is one half, so VAT takes 9.50 of the 19.00. The remaining 50.00 is used up
    // by group 1, group 2 and the rest get nothing, and 59.50 stays open in txtData[4].
    EXPECT_DOUBLE_EQ(Zb.Betrag, 59.5);
    EXPECT_DOUBLE_EQ(Zb.GrpBtg[15], 9.5);
    EXPECT_EQ(dlg.txtData[5]->text(), "50,00");
    EXPECT_EQ(dlg.txtData[6]->text(), "0,00");
    EXPECT_EQ(dlg.txtData[7]->text(), "0,00");
    EXPECT_EQ(dlg.txtData[4]->text(), "59,50");

    // Booked: the answer and the proposals for the next payment.
    dlg.cboWahl->setCurrentText("VRR");
    // The account was chosen just before without leaving the box, so the click itself has to take
    // it over into Zb and into the proposal ZbKto.
    dlg.cmdKeys[1]->click();
    EXPECT_EQ(RetKey, ChrCr);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Zb.ZahlKonto.trimmed(), "VRR");
    EXPECT_EQ(RBX_U::ZbKto, "VRR");
    EXPECT_EQ(RBX_U::ZbDatum, rt::PackedDate(Y, 3, 20));
}

TEST(dlgAdrZe, ARestBelowHalfACentIsPaid)
{
    PaymentEnv env;
    // The total is 119.004. Typing 119,00 leaves 0.004, under half a cent, and the payment is
    // raised to the exact total. Typing 118,99 leaves 0.014, and the amount stays as typed.
    const int n = paytest::book("DBT", invoice("R-1", env.kd, 100.004));
    dlgAdrZe dlg;
    openForReceipt(dlg, n);
    type(dlg, 1, "119,00");
    EXPECT_NEAR(Zb.Betrag, 119.004, 1e-9);
    EXPECT_EQ(dlg.txtData[4]->text(), "0,00");
    type(dlg, 1, "118,99");
    EXPECT_NEAR(Zb.Betrag, 118.99, 1e-9) << "a cent is no rest";
}

TEST(dlgAdrZe, SharesAboveTheAmountAreRefused)
{
    PaymentEnv env;
    const int n = paytest::book("DBT", invoice("R-1", env.kd));
    dlgAdrZe dlg;
    openForReceipt(dlg, n);
    // Of 50.00 the VAT share is 50 * 19 / 119 = 7.98, which leaves 42.02 for the groups. A share
    // of 80.00 therefore gives a rest of -37.98, and one of 20.00 a rest of 22.02.
    type(dlg, 1, "50,00");
    {
        MsgScript boxes{{"Die Anteile dürfen nicht größer als der Zahlbetrag sein!"}};
        type(dlg, 5, "80,00");
        EXPECT_EQ(boxes.seen().front().title, "Zahlungsbuchung");
    }
    EXPECT_EQ(dlg.txtData[5]->text(), "80,00") << "the shares stay as typed";
    EXPECT_EQ(dlg.txtData[7]->text(), "-37,98");
    // "&Buchen" refuses them too, and the dialog stays.
    {
        MsgScript boxes{{"Die Anteile dürfen nicht größer als der Zahlbetrag sein!"}};
        dlg.cmdKeys[1]->click();
    }
    EXPECT_NE(RetKey, ChrCr);
    EXPECT_TRUE(dlg.isVisible());
    // Within the amount they pass.
    type(dlg, 5, "20,00");
    EXPECT_EQ(dlg.txtData[7]->text(), "22,02");
    dlg.cmdKeys[1]->click();
    EXPECT_EQ(RetKey, ChrCr);
}

TEST(dlgAdrZe, AnAmountBeyondTheProgramsBoundIsNotBooked)
{
    PaymentEnv env;
    const int n = paytest::book("DBT", invoice("R-1", env.kd));
    dlgAdrZe dlg;
    openForReceipt(dlg, n);
    type(dlg, 1, "1.000.000.000,00");
    {
        // The message is scripted around the click only: the bound is expected to be checked when
        // booking, not when the field is left.
        MsgScript boxes{{"Betrag zu groß"}};
        dlg.cmdKeys[1]->click();
    }
    EXPECT_NE(RetKey, ChrCr);
    EXPECT_TRUE(dlg.isVisible());
}

TEST(dlgAdrZe, ADateOutsideTheBookingRangeIsPutBack)
{
    PaymentEnv env;
    const int n = paytest::book("DBT", invoice("R-1", env.kd));
    dlgAdrZe dlg;
    openForReceipt(dlg, n);
    // One date has the right year but the wrong month, the other the right month but the wrong
    // year, so a check of only one of the two would let one of them through.
    const char* refused[] = {"05.04.24", "20.03.25"};
    for (const char* date : refused) {
        MsgScript boxes{{"Das Datum liegt nicht im Buchungsbereich!"}};
        type(dlg, 0, date);
        EXPECT_EQ(boxes.seen().front().title, "Buchungsdatum");
        EXPECT_EQ(dlg.txtData[0]->text(), "20.03.24") << date;
        EXPECT_EQ(Zb.ZahlDatum, rt::PackedDate(Y, 3, 20)) << date;
    }
    type(dlg, 0, "31.03.24");
    EXPECT_EQ(Zb.ZahlDatum, rt::PackedDate(Y, 3, 31));

    // Typed and booked without leaving the field: refused, the dialog stays.
    dlg.txtData[0]->setText("01.02.24");
    {
        MsgScript boxes{{"Das Datum liegt nicht im Buchungsbereich!"}};
        dlg.cmdKeys[1]->click();
    }
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_NE(RetKey, ChrCr);
    dlg.cmdKeys[0]->click();
    EXPECT_EQ(RetKey, ChrEsc);
}

TEST(dlgAdrZe, AddressChoiceFindsTheLastReceiptOrSaysThereIsNone)
{
    PaymentEnv env;
    const int none = rbxtest::PostDir::address("DBT", "KD002", "Ohne Beleg");
    Q_UNUSED(none);
    paytest::book("DBT", invoice("R-1", env.kd));
    const int last = paytest::book("DBT", invoice("R-2", env.kd, 200.0, 38.0));
    // The choice opens with the group left in the global header, here "KRD". The test has to
    // switch to "DBT" before it can find its customers.
    RbHead.Gruppe = "KRD";   // the journal's button left suppliers
    RBX_F::ZbFile("init", 0, 0, 0);
    dlgAdrZe dlg;
    dlg.Tag = "ADR";
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Zahlungsverkehr");
    EXPECT_TRUE(dlg.fraAdrWahl->isVisible());
    EXPECT_TRUE(dlg.fraBeleg->isHidden());
    EXPECT_EQ(dlg.cboAdrTyp->currentText(), "KRD");
    EXPECT_FALSE(dlg.cmdAdrWahl[1]->isEnabled()) << "no search without a text";

    dlg.cboAdrTyp->setCurrentText("DBT");
    dlg.txtAdrName->setText("KD002");
    {
        // KD002 exists but has no receipt, so the search finds the address and still has nothing
        // to pay. The dialog must stay at the choice, where another name can be typed.
        MsgScript boxes{{"Es liegt kein Sollbeleg vor!"}};
        dlg.cmdAdrWahl[1]->click();
        EXPECT_EQ(boxes.seen().front().title, "Zahlung");
    }
    EXPECT_TRUE(dlg.fraAdrWahl->isVisible());
    EXPECT_TRUE(dlg.fraBeleg->isHidden());

    dlg.txtAdrName->setText("KD001");
    dlg.cmdAdrWahl[1]->click();
    EXPECT_TRUE(dlg.fraAdrWahl->isHidden());
    EXPECT_TRUE(dlg.fraBeleg->isVisible());
    EXPECT_EQ(dlg.Position(), last);
    EXPECT_EQ(dlg.windowTitle(), "Zahlungsverkehr Debitoren");
    EXPECT_EQ(dlg.txtBel[0]->text(), "R-2");
    EXPECT_EQ(dlg.txtData[1]->text(), "238,00");
    EXPECT_EQ(dlg.txtData[0]->text(), "20.03.24");
    EXPECT_TRUE(dlg.txtData[0]->isEnabled());
    EXPECT_TRUE(dlg.cmdKeys[2]->isVisible());
    // The open total belongs to the address, not to the receipt shown: 119.00 of R-1 plus 238.00
    // of R-2.
    EXPECT_EQ(dlg.txtBel[10]->text(), "357,00") << "both invoices are open";
    dlg.cmdKeys[0]->click();
    EXPECT_EQ(RetKey, ChrEsc);
}

TEST(dlgAdrZe, SteppingKeepsDateAndAccountAndTakesEachReceiptsDiscount)
{
    PaymentEnv env;
    const int other = rbxtest::PostDir::address("DBT", "KD003", "Andere");
    RbRecord first = invoice("R-1", env.kd);
    RbRecord second = invoice("R-2", env.kd, 200.0, 0.0);
    // 6.00 of 200.00 is 3 %, so the dialog proposes 200.00 - 6.00 = 194.00. R-1 has no discount,
    // which makes a rate carried over from one receipt to the other show up.
    second.Skonto = 6.0;   // 3 %
    const int n1 = paytest::book("DBT", first);
    // Booked between the two receipts of KD001, so that stepping from n2 to n1 has to pass over a
    // receipt of another address.
    paytest::book("DBT", invoice("X-1", other));
    const int n2 = paytest::book("DBT", second);
    // Set back to 0 after the bookings, so that the 3.0 expected below can only come from the
    // receipt the dialog found.
    RBX_U::RbSktProz = 0;
    dlgAdrZe dlg;
    dlg.Tag = "ADR";
    dlg.show();
    dlg.cboAdrTyp->setCurrentText("DBT");
    dlg.txtAdrName->setText("KD001");
    dlg.cmdAdrWahl[1]->click();
    ASSERT_EQ(dlg.Position(), n2);
    EXPECT_DOUBLE_EQ(RBX_U::RbSktProz, 3.0);
    EXPECT_EQ(dlg.txtData[1]->text(), "194,00");

    type(dlg, 0, "25.03.24");
    dlg.cboWahl->setCurrentText("VRR");
    dlg.ZeVals();
    dlg.cmdKeys[3]->click();   // previous receipt of the address, past the other's
    EXPECT_EQ(dlg.Position(), n1);
    EXPECT_EQ(dlg.txtBel[0]->text(), "R-1");
    EXPECT_EQ(dlg.txtData[1]->text(), "119,00");
    EXPECT_EQ(dlg.txtData[0]->text(), "25.03.24");
    EXPECT_EQ(dlg.cboWahl->currentText(), "VRR");
    EXPECT_DOUBLE_EQ(RBX_U::RbSktProz, 0.0);
    // Leaving the amount recomputes the discount of this receipt, not the other's 3 %.
    type(dlg, 1, "119,00");
    EXPECT_DOUBLE_EQ(Rb.Skonto, 0.0);
    EXPECT_DOUBLE_EQ(Zb.Betrag, 119.0);

    dlg.cmdKeys[3]->click();   // no earlier receipt: this one stays
    EXPECT_EQ(dlg.Position(), n1);
    EXPECT_EQ(dlg.txtBel[0]->text(), "R-1");
    // The first click goes from R-1 to R-2, the second finds no later receipt of the address. Rate
    // and amount must then still be those of R-2.
    dlg.cmdKeys[2]->click();
    dlg.cmdKeys[2]->click();   // past the last one: it stays
    EXPECT_EQ(dlg.Position(), n2);
    EXPECT_EQ(dlg.txtData[1]->text(), "194,00");
    EXPECT_DOUBLE_EQ(RBX_U::RbSktProz, 3.0);
}

TEST(dlgAdrZe, WithoutTagTheDateStaysAndTheReceiptsCanBeStepped)
{
    PaymentEnv env;
    const int n1 = paytest::book("DBT", invoice("R-1", env.kd));
    paytest::book("DBT", invoice("R-2", env.kd));
    dlgAdrZe dlg;
    openForReceipt(dlg, n1, QString());
    EXPECT_FALSE(dlg.txtData[0]->isEnabled());
    EXPECT_TRUE(dlg.cmdKeys[2]->isVisible());
    EXPECT_EQ(dlg.cancelButton(), dlg.cmdKeys[0]);
    dlg.cmdKeys[2]->click();
    EXPECT_EQ(dlg.txtBel[0]->text(), "R-2");
    EXPECT_EQ(Zb.ZahlDatum, rt::PackedDate(Y, 3, 20));
}

TEST(dlgAdrZe, AnIdentifierListWithoutKeys)
{
    PaymentEnv env;
    // Written before the dialog is created, because cboWahl takes its entries from this list. With
    // no keys it keeps one blank entry, the proposal "BANK" is not offered, and booking goes
    // through with a blank account.
    env.writeList("ZEK", {});
    const int n = paytest::book("DBT", invoice("R-1", env.kd));
    dlgAdrZe dlg;
    openForReceipt(dlg, n);
    ASSERT_EQ(dlg.cboWahl->count(), 1);
    EXPECT_EQ(dlg.cboWahl->itemText(0), "");
    dlg.cmdKeys[1]->click();
    EXPECT_EQ(RetKey, ChrCr);
    EXPECT_EQ(Zb.ZahlKonto.trimmed(), "");
    EXPECT_EQ(RBX_U::ZbKto, "");
}

TEST(dlgAdrZe, Keys)
{
    PaymentEnv env;
    const int n1 = paytest::book("DBT", invoice("R-1", env.kd));
    paytest::book("DBT", invoice("R-2", env.kd, 200.0, 38.0));
    dlgAdrZe dlg;
    openForReceipt(dlg, n1, QString());
    // The cases run in order and each starts from the receipt the one before it reached. With two
    // receipts they alternate, and they show that Page Down steps back and Page Up steps forward.
    struct Case { QWidget* at; Qt::Key key; Qt::KeyboardModifiers mods; const char* shown; } cases[] = {
        {dlg.cboWahl, Qt::Key_Right, Qt::NoModifier, "R-2"},
        {dlg.cboWahl, Qt::Key_PageDown, Qt::NoModifier, "R-1"},
        {dlg.txtData[0], Qt::Key_Right, Qt::ControlModifier, "R-2"},
        {dlg.txtData[0], Qt::Key_Left, Qt::ControlModifier, "R-1"},
        {dlg.txtData[0], Qt::Key_PageUp, Qt::ControlModifier, "R-2"},
    };
    for (const Case& c : cases) {
        QTest::keyClick(c.at, c.key, c.mods);
        EXPECT_EQ(dlg.txtBel[0]->text(), c.shown) << c.key;
    }
    // Escape cancels; Enter in the amount books.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(RetKey, ChrEsc);
    EXPECT_FALSE(dlg.isVisible());

    dlgAdrZe again;
    openForReceipt(again, n1);
    QTest::keyClick(again.txtData[1], Qt::Key_Return);
    EXPECT_EQ(RetKey, ChrCr);
    // The first dialog ended on R-2, so this shows that the payment points to the receipt opened
    // last and not to the one stepped to before.
    EXPECT_EQ(Zb.BelIdx, n1);
}

// ---- from the journal ---------------------------------------------------------------------

TEST(PaymentFromJournal, ACustomerPaysHisInvoiceThroughTheJournalsPaymentButton)
{
    PaymentEnv env;
    Heute = QStringLiteral("14.12.2024");
    rbops::BookingClient(12);

    const int n = paytest::book("DBT", invoice("R-1", env.kd));
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    const int openBefore = RbHead.AnzOP;
    // Counted beforehand because booking the invoice has already put entries into March; only the
    // difference belongs to the payment.
    const int entriesBefore = fibutest::entryCount(3, 1, Y);
    ASSERT_EQ(paytest::vrrMonth("DBT", env.kd, 3), 119.0);

    QPointer<FBJOURNL> w = new FBJOURNL;
    w->show();
    w->MonthChoose("monatexit");
    ASSERT_EQ(w->State(), FBJOURNL::JState::List);

    // An ASSERT inside the lambda leaves only the lambda. This flag lets the test itself notice
    // when the dialog was never found.
    bool seen = false;
    // Queued before the click, because the click opens a modal dialog and does not return until
    // that is closed. The timer fires inside the dialog's event loop and works it from there.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<dlgAdrZe*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        seen = true;
        EXPECT_TRUE(dlg->fraAdrWahl->isVisible());
        const QSize choice = dlg->size();
        dlg->cboAdrTyp->setCurrentText("DBT");
        dlg->txtAdrName->setText("KD001");
        dlg->cmdAdrWahl[1]->click();
        EXPECT_EQ(dlg->txtBel[0]->text(), "R-1");
        EXPECT_EQ(dlg->txtData[1]->text(), "119,00");
        // The form grew from the address choice to the payment it books, and shows it:
        // receipt, amount, account and the button that books.
        EXPECT_GT(dlg->height(), choice.height());
        // A maximum still equal to the small size of the address choice would keep the form from
        // growing.
        EXPECT_NE(dlg->maximumSize(), choice);
        const QStringList hidden = rt::test::controlsShownWhole(
            dlg, {dlg->txtBel[0], dlg->txtData[1], dlg->cboWahl, dlg->cmdKeys[1], dlg->cmdKeys[0]});
        EXPECT_TRUE(hidden.isEmpty()) << hidden.join('\n').toStdString();
        const QStringList faults = rt::test::layoutFaults(dlg);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        // At the journal's lower right corner, also after growing for the payment.
        const rt::TwipsRect j = rt::windowRect(w), d = rt::windowRect(dlg);
        // Both edges should lie 120 twips inside the journal's, give or take 30; at 96 dpi that is
        // 8 pixels, give or take 2.
        EXPECT_NEAR(d.left + d.width, j.left + j.width - 120, 30);
        EXPECT_NEAR(d.top + d.height, j.top + j.height - 120, 30);
        dlg->cboWahl->setCurrentText("BANK");
        dlg->cmdKeys[1]->click();
    });
    w->cmdKeys[16]->click();   // "&Zahlungsbeleg"
    EXPECT_TRUE(seen);
    EXPECT_EQ(w->State(), FBJOURNL::JState::List);
    EXPECT_TRUE(w->LockHeld());

    // The journal month holds the payment, the receipt is paid, the book has one open
    // item less and the customer's clearing account is back to 0.
    ASSERT_EQ(fibutest::entryCount(3, 1, Y), entriesBefore + 1);
    const QString entry = rbxtest::journal(3).last();
    EXPECT_TRUE(entry.startsWith("1200/1400 119.00 ZE/R# R-1 Rechnung|70 D")) << entry.toStdString();
    EXPECT_EQ(FIBU_F::JrnHead.Anz, entriesBefore + 1) << "the journal shows the month with it";
    const RbRecord r = paytest::stored("DBT", n);
    EXPECT_DOUBLE_EQ(r.Bezahlt, 119.0);
    EXPECT_EQ(QV_STD::BitTest(r.Status, RbPaid), 1);
    // RbHead is a global filled by reading, so group and header are read again before the count of
    // open items is compared.
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzOP, openBefore - 1);
    EXPECT_EQ(paytest::vrrMonth("DBT", env.kd, 3), 0.0);
    EXPECT_EQ(w->Hand.ZbKto, "BANK");

    // Without this, close() would also delete the window, and the test deletes it itself on the
    // line after. It is gone before the books are compared at the end.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->close();
    delete w.data();
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}
