// The receivables' batch payment booking as a user meets it: an item marked as paid by
// hand and one matched by the bank import are booked with "&Buchen..", the matched one
// with the bank's amount and date, and the books agree afterwards.
#include "../../receipts/PaymentTestSupport.h"

#include "ADRFRD.h"
#include "FrdZeScript.h"

#include "CMNDLG.h"
#include "Codec.h"
#include "FIBU_F.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "OfpShared.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using frdtest::FrdZeScript;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rt::Answer;
using rt::DialogRequest;
using rt::test::MsgScript;

namespace {

// Window fixture for the payment tests: it swaps the globals the booking depends on, seeds two
// receipts and shows the window on them. The Restore members are destroyed after the destructor
// body has run, so the window closes while the test values still hold. The old values come back
// after that, and the PostDir base goes last.
struct FrdPayWin : PostDir {
    rt::test::Restore<QWidget*> caller{CallerForm, nullptr};
    rt::test::Restore<int> subCall{SubCall, 0};
    rt::test::Restore<QString> today{Heute, QStringLiteral("15.06.2024")};
    rt::test::Restore<int> weight{OfpShared::OfpWichtung, OfpShared::OfpWichtungDefault};
    rt::test::Restore<int> patience{QV_FIL::RecLockPatienceMs, 0};
    QPointer<ADRFRD> w;
    // R-1 comes to 119,00 (100,00 plus 19,00) and R-2 to 50,00. The receipts must be stored before
    // the window is shown, as the tests expect both in its list straight away.
    FrdPayWin()
    {
        bookingMonth(6, "Muster GmbH");
        const int a = PostDir::address("DBT", "K1", "Anton");
        const int b = PostDir::address("DBT", "K2", "Berta");
        paytest::append("DBT", paytest::receipt("R-1", a, 100.0, 19.0, 3, 1));
        paytest::append("DBT", paytest::receipt("R-2", b, 50.0, 0.0, 3, 5));
        w = new ADRFRD;
        w->AdrTyp = "DBT";
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // The window is deleted here by hand, so delete-on-close is switched off first and close()
    // does not schedule a second deletion. The QPointer is null if the window has already gone.
    ~FrdPayWin()
    {
        if (w) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->close();
            delete w.data();
        }
    }
    QString file(const QString& name, const QString& text) const
    {
        const QString p = dir.data() + "/" + name;
        rt::test::writeAll(p, rt::toCp1252(text));
        return p;
    }
    // The row is 1-based: row 1 holds R-1 and row 2 holds R-2. The mark goes into the stored
    // receipt as RbPayReceived, not just into the grid.
    void markByHand(int row)
    {
        w->flxgLst->setRow(row);
        w->OfpStatus("ze", row);
    }
    // Takes one bank line through the window's own buttons: open the bank view, load the file,
    // transfer the matches to the list. The script must exist before the click on key 6, because
    // that click opens the file dialog it answers.
    void importRow(const QString& line)
    {
        w->cmdKeys[5]->click();   // "Bank&umsatz"
        const QString p = file("bank.csv", "Buchungstag;Betrag;Empfänger;Verwendungszweck\r\n" + line + "\r\n");
        {
            MsgScript boxes{{"Import-Datei (BUB) öffnen", Answer::Ok, p, DialogRequest::FileOpen}};
            w->cmdKeys[6]->click();
        }
        w->cmdKeys[7]->click();   // "&Transfer"
    }
};

TEST(FrdPay, RoadHandMarkAndImportedMatchAreBooked)
{
    FrdPayWin f;
    ADRFRD* w = f.w;
    ASSERT_EQ(w->OfpAnzahl, 2);
    // R-2 is marked by hand, while R-1 gets a bank payment of 95,00 against its 119,00, so one run
    // covers a full and a partial payment.
    f.markByHand(2);
    f.importRow("20.03.24;95,00;Person;Person R-1 vom 01.03.24 Rechnung");
    ASSERT_EQ(w->flxgLst->text(1, 9), "95,00");
    ASSERT_EQ(w->flxgLst->text(1, 7), "Z");
    // A list print in between fills the list anew.
    w->ListOfp();
    {
        FrdZeScript prompt;
        MsgScript boxes{{"2 Zahlungen gebucht"}};
        w->cmdKeys[4]->click();   // "&Buchen.."
    }
    EXPECT_EQ(paytest::paymentCount("DBT"), 2);
    // Payment 1 is the imported match, although the hand mark was set first. It carries the bank's
    // date, whereas the hand-marked item gets 15.06., the day the fixture puts in Heute.
    const RBX_F::ZbRecord first = paytest::payment("DBT", 1);
    EXPECT_DOUBLE_EQ(first.Betrag, 95.0);
    EXPECT_EQ(first.ZahlDatum, rt::PackedDate(BookYear, 3, 20));
    EXPECT_EQ(first.ZahlKonto.trimmed(), "BANK");
    const RBX_F::ZbRecord second = paytest::payment("DBT", 2);
    EXPECT_DOUBLE_EQ(second.Betrag, 50.0);
    EXPECT_EQ(second.ZahlDatum, rt::PackedDate(BookYear, 6, 15));

    // Each payment is posted in the month of its own payment date, hence one entry in March and
    // one in June.
    const QStringList march = rbxtest::journal(3), june = rbxtest::journal(6);
    ASSERT_EQ(march.size(), 1);
    EXPECT_TRUE(march[0].startsWith("1200/1400 95.00 ZE/")) << march[0].toStdString();
    ASSERT_EQ(june.size(), 1);
    EXPECT_TRUE(june[0].startsWith("1200/1400 50.00 ZE/")) << june[0].toStdString();

    // 119,00 less 95,00 leaves 24,00 open, so R-1 is not marked paid, yet its received mark is
    // cleared like that of the settled R-2.
    const RBX_F::RbRecord part = paytest::stored("DBT", 1);
    EXPECT_DOUBLE_EQ(part.Bezahlt, 95.0);
    EXPECT_EQ(part.ZahlDatum, rt::PackedDate(BookYear, 3, 20));
    EXPECT_FALSE(QV_STD::BitTest(part.Status, RBX_F::RbPaid));
    EXPECT_FALSE(QV_STD::BitTest(part.Status, RBX_F::RbPayReceived));
    EXPECT_FALSE(QV_STD::BitTest(part.Status, RBX_F::RbDebitIssued));
    const RBX_F::RbRecord settled = paytest::stored("DBT", 2);
    EXPECT_TRUE(QV_STD::BitTest(settled.Status, RBX_F::RbPaid));
    EXPECT_FALSE(QV_STD::BitTest(settled.Status, RBX_F::RbPayReceived));

    // The new evaluation lists the partly paid receipt with its rest only.
    EXPECT_EQ(w->OfpAnzahl, 1);
    EXPECT_EQ(w->flxgLst->text(1, 1), "R-1");
    EXPECT_EQ(w->flxgLst->text(1, 5), "24,00");
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

// ZahlBuchen returns the number of payments booked. The two refused prompts return 0 and leave the
// mark on R-2 in place, which is why the third call can still book it.
TEST(FrdPay, CancelAndDatesOutsideTheYear)
{
    FrdPayWin f;
    ADRFRD* w = f.w;
    f.markByHand(2);
    {
        FrdZeScript prompt{[](dlgFrdZe& d) { d.cmdKeys[0]->click(); }};
        EXPECT_EQ(w->ZahlBuchen(1), 0);
    }
    {
        FrdZeScript prompt{[](dlgFrdZe& d) {
            d.txtData[0]->setText("05.01.25");
            d.cmdKeys[1]->click();
        }};
        MsgScript boxes{{"Das Zahlungsdatum muss im Jahr 2024 liegen!"}};
        EXPECT_EQ(w->ZahlBuchen(1), 0);
    }
    // A matched date in the next year: the item is skipped and logged.
    f.importRow("05.01.25;119,00;Person;Person R-1 Rechnung");
    ASSERT_EQ(w->flxgLst->text(1, 10), "05.01.25");
    {
        FrdZeScript prompt;
        MsgScript boxes{{"Fehler-Log"}};
        // Only R-2 is booked. R-1 would have been settled in full by 119,00, but its date lies in
        // 2025, so it stays unpaid and no payment appears in either year's file for it.
        EXPECT_EQ(w->ZahlBuchen(1), 1);
        EXPECT_TRUE(boxes.seen().front().text.contains("R-1"));
    }
    EXPECT_EQ(paytest::paymentCount("DBT"), 1);
    EXPECT_EQ(paytest::paymentCount("DBT", BookYear + 1), 0);
    EXPECT_DOUBLE_EQ(paytest::stored("DBT", 1).Bezahlt, 0.0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

TEST(FrdPay, AnotherCopyHoldsTheFibuLock)
{
    FrdPayWin f;
    f.markByHand(2);
    // The helper object is declared after the fixture and so is destroyed before it and its
    // directory.
    auto other = rt::test::spawnHelper("fibu-lock", f.dir, 1, BookYear);
    {
        FrdZeScript prompt;
        MsgScript boxes{{"Buchhaltung wird bearbeitet!", Answer::Cancel}};
        EXPECT_EQ(f.w->ZahlBuchen(1), 0);
    }
    EXPECT_EQ(paytest::paymentCount("DBT"), 0);
    // A booking given up at the lock keeps the received mark, so the item can be booked by a later
    // run.
    EXPECT_TRUE(QV_STD::BitTest(paytest::stored("DBT", 2).Status, RBX_F::RbPayReceived));
}

} // namespace
