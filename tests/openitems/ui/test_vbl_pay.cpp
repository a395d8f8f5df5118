// The payables' batch payment booking on an evaluated list: the prompt, the rows showing
// "Z" booked into the payment book and the Fibu journal, the receipts settled and their
// bits cleared, and what the run refuses.
#include "../../receipts/PaymentTestSupport.h"

#include "ADRVBL.h"
#include "FrdZeScript.h"

#include "FIBU_F.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using frdtest::FrdZeScript;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rt::Answer;
using rt::test::MsgScript;

namespace {

// Fixture with count receipts of one supplier already stored and the payables list evaluated over
// them. Tests mark rows through markPaid, run the booking through book, then read the stored
// receipts, the payment book and the journal.
struct PayWin : PostDir {
    rt::test::Restore<QString> today{Heute, QStringLiteral("15.06.2024")};
    rt::test::Restore<int> patience{QV_FIL::RecLockPatienceMs, 0};
    std::unique_ptr<ADRVBL> w;
    int supplier = 0;
    // Receipts of 100,00 + 19 % each, receipt i + 1 dated the (i + 1)th of March.
    explicit PayWin(int count = 3)
    {
        // The booking year and month are set before the window is built and evaluated. The tests
        // then look for their entries in the journal of month 6.
        MDT_F::Mdt.AktJahr = BookYear;
        MDT_F::Mdt.BuchJahr = BookYear;
        MDT_F::Mdt.BuchMonat = 6;
        supplier = PostDir::address("KRD", "MUSTER", "Musterbau");
        for (int i = 1; i <= count; ++i) {
            RBX_F::RbRecord r = paytest::receipt(QString("E-%1").arg(i), supplier, 100.0, 19.0, 3, i);
            r.UmsCode = "WARE";
            paytest::append("KRD", r);
        }
        w = std::make_unique<ADRVBL>();
        // The receipts are dated in March, so a key date of 30 June lies after them all.
        w->Stichtag = rt::PackedDate(BookYear, 6, 30).chars();
        evaluate();
    }
    ~PayWin()
    {
        // CloseBook needs a living window, so it comes before the reset. Both run before the saved
        // globals are restored and the PostDir base is torn down.
        w->CloseBook();
        w.reset();
    }
    // Builds the list from the stored receipts. The grid is filled last, since markPaid works on
    // its rows; OfpPremark may already have marked some of them.
    void evaluate()
    {
        w->BankKeysInit();
        w->ReadOfp();
        w->OfpPremark();
        w->ListOfp();
    }
    // Marks row r as paid ("ze") and optionally fills its matched cells.
    void markPaid(int r, const QString& betrag = QString(), const QString& datum = QString())
    {
        w->flxgLst->setRow(r);
        w->OfpStatus("ze", r);
        // Arguments left out write empty cells. Such a row is booked with the full open amount:
        // 100,00 + 19 % gives 119.00 in the journal.
        w->flxgLst->setText(r, 9, betrag);
        w->flxgLst->setText(r, 10, datum);
    }
    // Runs the booking with the prompt confirmed and the message boxes answered from the list, and
    // returns the number of payments booked. Both scripts must live until ZahlBuchen returns.
    int book(std::initializer_list<rt::test::Expect> boxes = {})
    {
        FrdZeScript prompt;
        MsgScript script;
        for (const auto& e : boxes) script.add(e);
        return w->ZahlBuchen(1);
    }
};

TEST(VblPay, TheRowsShowingZAreBooked)
{
    PayWin f;
    f.markPaid(1);
    f.markPaid(2);
    // Row 3 is only marked for payment.
    if (!f.w->OfpMarked(3)) {
        // Evaluation may have marked the row already, so it is set only when needed. The two
        // assertions below pin the state that matters: marked, but without "Z", hence not to be
        // booked.
        f.w->flxgLst->setRow(3);
        f.w->OfpStatus("set", 3);
    }
    ASSERT_TRUE(f.w->OfpMarked(3));
    ASSERT_FALSE(f.w->flxgLst->text(3, 7).contains("Z"));

    EXPECT_EQ(f.book(), 2);

    const QStringList june = rbxtest::journal(6);
    ASSERT_EQ(june.size(), 2);
    EXPECT_TRUE(june[0].startsWith("1600/1200 119.00 ZA/E-1 Rechnung|60 K")) << june[0].toStdString();
    EXPECT_TRUE(june[1].startsWith("1600/1200 119.00 ZA/E-2 Rechnung|60 K")) << june[1].toStdString();
    EXPECT_EQ(paytest::paymentCount("KRD"), 2);
    for (int n : {1, 2}) {
        const RBX_F::RbRecord r = paytest::stored("KRD", n);
        EXPECT_TRUE(QV_STD::BitTest(r.Status, RBX_F::RbPaid)) << n;
        // A settled receipt must lose its earlier marks, or it would still look due for payment in
        // a later run.
        for (int b : {1, 11, 12}) EXPECT_FALSE(QV_STD::BitTest(r.Status, b)) << n << " bit " << b;
    }
    EXPECT_FALSE(QV_STD::BitTest(paytest::stored("KRD", 3).Status, RBX_F::RbPaid));
    // Two payments of 119.00 make 238.00 for the supplier in June; the third receipt adds nothing.
    EXPECT_DOUBLE_EQ(paytest::vrrMonth("KRD", f.supplier, 6), 238.0);
    paytest::expectReceiptsAgree("KRD");
    paytest::expectBooksAgree();
}

TEST(VblPay, CasesOfTheRun)
{
    {
        // A part payment keeps the rest open; 0.004 off settles exactly.
        PayWin f(2);
        // 100.00 of 119.00 leaves 19.00 open: the receipt is not paid, but its received mark is
        // cleared because this payment has been booked.
        f.markPaid(1, "100,00", "20.06.24");
        // 118.996 is 0.004 short of 119.00. The difference is below half a cent, so Bezahlt ends
        // at exactly 119.00 and no rest stays open.
        f.markPaid(2, "118,996", "21.06.24");
        EXPECT_EQ(f.book(), 2);
        const RBX_F::RbRecord part = paytest::stored("KRD", 1);
        EXPECT_DOUBLE_EQ(part.Bezahlt, 100.0);
        EXPECT_FALSE(QV_STD::BitTest(part.Status, RBX_F::RbPaid));
        EXPECT_FALSE(QV_STD::BitTest(part.Status, RBX_F::RbPayReceived));
        EXPECT_DOUBLE_EQ(paytest::stored("KRD", 2).Bezahlt, 119.0);
        paytest::expectReceiptsAgree("KRD");
        paytest::expectBooksAgree();
    }
    {
        // A payment date in the next year is skipped with its log line; nothing changes.
        PayWin f(1);
        f.markPaid(1, QString(), "05.01.25");
        EXPECT_EQ(f.book({{"Fehler-Log"}}), 0);
        EXPECT_EQ(paytest::paymentCount("KRD"), 0);
        // The payment books of both years are checked, so the payment cannot have slipped into the
        // next year unnoticed. The mark asserted below stays on the receipt.
        EXPECT_EQ(paytest::paymentCount("KRD", BookYear + 1), 0);
        EXPECT_TRUE(QV_STD::BitTest(paytest::stored("KRD", 1).Status, RBX_F::RbPayReceived));
        paytest::expectBooksAgree();
    }
    {
        // No row with "Z": the lock comes and goes, nothing is booked.
        PayWin f(1);
        EXPECT_EQ(f.book(), 0);
        // Taking the lock here succeeds only if the run gave it back; the next line releases it
        // again.
        EXPECT_EQ(FIBU_F::FibuLock(1, 1, BookYear), 1);
        FIBU_F::FibuLock(0, 1, BookYear);
    }
    {
        // A key without accounts: booked, counted and logged.
        PayWin f(1);
        // KASS has empty account fields. The payment can enter the payment book, but there is
        // nothing to post to, so the journal stays empty and the log names the receipt and the
        // key.
        f.writeList("ZAK", {{"BANK", "Bank", "1200", "1200", "0", "0"}, {"KASS", "Kasse", "", "", "0", "0"}});
        f.markPaid(1);
        // Column 11 carries the row's own payment key, which the run uses here: the log names
        // KASS.
        f.w->flxgLst->setText(1, 11, "KASS");
        // The scripts are set up by hand, because book() would destroy its own before the log text
        // could be read.
        MsgScript log{{"Fehler-Log"}};
        FrdZeScript prompt;
        EXPECT_EQ(f.w->ZahlBuchen(1), 1);
        EXPECT_TRUE(log.seen().front().text.contains("E-1")) << log.seen().front().text.toStdString();
        EXPECT_TRUE(log.seen().front().text.contains("KASS"));
        EXPECT_EQ(paytest::paymentCount("KRD"), 1);
        EXPECT_TRUE(rbxtest::journal(6).isEmpty());
    }
}

TEST(VblPay, CancelLocksNothingAndAStaleRowIsSkipped)
{
    PayWin f(1);
    f.markPaid(1);
    {
        // Pressing cmdKeys[0] leaves the prompt without booking. The row keeps its mark, so the
        // run after it books the payment.
        FrdZeScript prompt{[](dlgFrdZe& d) { d.cmdKeys[0]->click(); }};
        EXPECT_EQ(f.w->ZahlBuchen(1), 0);
    }
    EXPECT_EQ(paytest::paymentCount("KRD"), 0);
    EXPECT_EQ(f.book(), 1);
    // The same list once more: the receipt is booked already, and is logged.
    f.w->flxgLst->setText(1, 7, "Z");   // the list still shows "Z" from before
    // The run does not rely on the grid's "Z" alone. The receipt is already settled in the file,
    // so the count is 0 and the payment book still holds one payment.
    EXPECT_EQ(f.book({{"Fehler-Log"}}), 0);
    EXPECT_EQ(paytest::paymentCount("KRD"), 1);
}

TEST(VblPay, AnotherCopyHoldsTheFibuLock)
{
    PayWin f(1);
    f.markPaid(1);
    // The helper process holds the lock for as long as this object lives, which covers the whole
    // run. Answering the box with Cancel ends the attempt before anything is written.
    auto other = rt::test::spawnHelper("fibu-lock", f.dir, 1, BookYear);
    EXPECT_EQ(f.book({{"Buchhaltung wird bearbeitet!", Answer::Cancel}}), 0);
    EXPECT_EQ(paytest::paymentCount("KRD"), 0);
    EXPECT_TRUE(rbxtest::journal(6).isEmpty());
}

TEST(VblPay, PromptKeysAndKeyboard)
{
    PostDir d;
    // The dialog takes its group, date and key from these globals, so they are filled before it is
    // constructed. No payables window is needed.
    ADR_F::AdrHead.Grp = "KRD";
    RBX_F::Zb = RBX_F::ZbRecord();
    RBX_F::Zb.ZahlDatum = rt::PackedDate(BookYear, 6, 15);
    RBX_F::Zb.ZahlKonto = "BANK";
    {
        dlgFrdZe dlg;
        EXPECT_EQ(dlg.windowTitle(), "Zahlungsbuchung (incl. Beleg)");
        EXPECT_EQ(dlg.cboWahl->count(), 2);
        EXPECT_EQ(dlg.cboWahl->currentText(), "BANK");
        EXPECT_EQ(dlg.txtData[0]->text(), "15.06.24");
    }
    d.writeList("ZAK", {{"KASS", "Kasse", "1200", "1200", "0", "0"}, {"POST", "Post", "1200", "1200", "0", "0"}});
    {
        dlgFrdZe dlg;
        // Zb still asks for BANK, which this list does not have, so the first entry is chosen
        // instead.
        EXPECT_EQ(dlg.cboWahl->currentText(), "KASS");
    }
    d.writeList("ZAK", {});
    {
        dlgFrdZe dlg;
        // An empty key list still yields one blank entry.
        EXPECT_EQ(dlg.cboWahl->count(), 1);
        EXPECT_EQ(dlg.cboWahl->currentText(), "");
        // showModal blocks, so the key press is queued beforehand and delivered by the dialog's
        // own event loop.
        QTimer::singleShot(0, &dlg, [&] { QTest::keyClick(&dlg, Qt::Key_Escape); });
        dlg.showModal();
        EXPECT_EQ(dlg.retVal, 2);
    }
    d.writeList("ZAK", {{"BANK", "Bank", "1200", "1200", "0", "0"}});
    {
        dlgFrdZe dlg;
        QTimer::singleShot(0, &dlg, [&] {
            // Selecting everything lets the typed date replace the preset 15.06.24. Return then
            // leads from the date through the key to the booking button, and the confirmed values
            // are written back to Zb.
            dlg.txtData[0]->selectAll();
            QTest::keyClicks(dlg.txtData[0], "20.06.24");
            QTest::keyClick(dlg.txtData[0], Qt::Key_Return);
            QTest::keyClick(dlg.cboWahl, Qt::Key_Return);
            QTest::keyClick(dlg.cmdKeys[1], Qt::Key_Return);
        });
        dlg.showModal();
        EXPECT_EQ(dlg.retVal, 1);
        EXPECT_EQ(RBX_F::Zb.ZahlDatum, rt::PackedDate(BookYear, 6, 20));
        EXPECT_EQ(RBX_F::Zb.ZahlKonto.trimmed(), "BANK");
    }
}

} // namespace
