// The journal window and the person books: a receipt's entry deleted in the journal under
// the cancellation's mark, killed between its writes and finished at the next open of
// the journal or of the account sheet; a receipt booking left before its person-account
// step, finished when the journal opens and then deleted there; a receipt with payments
// that the journal refuses to delete; the entry that goes when the journal is opened and
// asked to delete at once; and a payment typed in the journal whose payment booking is
// refused.
#include "../PaymentTestSupport.h"
#include "AdrRbOpsSupport.h"

#include "FBJOURNL.h"
#include "FBKONTO.h"
#include "Ktb.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "QV_STD.h"
#include "RBX_F_bookmark.h"
#include "RBX_U.h"
#include "TestSupport.h"
#include "dlgAdrZe.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace RBX_F;
using paytest::BookYear;
using rt::test::MsgScript;
using rt::test::Restore;

namespace {

constexpr int Y = BookYear;   // 2024
constexpr int Written = 100;

const QString Ask10 = QStringLiteral("- Automatische Löschung des zugehörenden Belegs -");

// Client company 1 books March 2024 in the journal; customer KD001 has an invoice R-1 of
// 119.00 booked on 1 March.
struct Journal : rbxtest::PostDir {
    Restore<QString> heute{Heute, QStringLiteral("12.03.2024")};
    Restore<QString> retKey{RetKey, QString()};
    Restore<int> fbJahr{FIBU_U::FbJahr, 0};
    Restore<int> fbMonat{FIBU_U::FbMonat, 0};
    Restore<rt::PackedDate> zbDatum{RBX_U::ZbDatum};
    Restore<QString> zbKto{RBX_U::ZbKto};
    QPointer<FBJOURNL> win;
    int kd = 0;

    Journal()
    {
        rbops::BookingClient();
        kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
        paytest::book("DBT", paytest::receipt("R-1", kd, 100.0, 19.0));
        RbFile("close", 1, Y, 0);
    }
    ~Journal()
    {
        close();
        MDT_F::MdtFile("close");
        ADR_F::AdrReset();
    }
    FBJOURNL* open()
    {
        win = new FBJOURNL;
        win->show();
        win->MonthChoose("monatexit");
        EXPECT_EQ(win->State(), FBJOURNL::JState::List);
        return win;
    }
    // Closes the journal, which saves the month's balances.
    void close()
    {
        if (!win) return;
        if (win->State() == FBJOURNL::JState::Entry) win->cmdKeys[0]->click();
        win->setAttribute(Qt::WA_DeleteOnClose, false);
        win->close();
        delete win.data();
    }
    void select(int k)
    {
        win->vscListe->setValue(1);
        win->vscListe->setValue(k);
        ASSERT_EQ(FIBU_F::JrnHead.Akt, k);
    }
    double vrr() const { return paytest::vrrMonth("DBT", kd, 3); }
    QStringList marks() const { return QDir(year(1, Y)).entryList({"??MK*"}, QDir::Files); }
};

double clearingAccount()
{
    const auto b = rbxtest::balances(3);
    return b.count("1400") ? b.at("1400") : 0.0;
}

// The position in the March journal of the first entry whose line contains all parts.
int entryWith(const QStringList& parts)
{
    const QStringList j = rbxtest::journal(3);
    for (int i = 0; i < j.size(); ++i) {
        bool all = true;
        for (const QString& p : parts) all = all && j[i].contains(p);
        if (all) return i + 1;
    }
    return 0;
}

// Every person book agrees with the journal: receipts and payments with the book header,
// the person's clearing account with the journal's, the balances with their entries.
void expectPersonBooksAgree(const Journal& env)
{
    EXPECT_NEAR(env.vrr(), clearingAccount(), 0.001) << "person account and journal";
    RbFile("close", 1, Y, 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

struct DeleteKill {
    const char* name;
    int step;
};

class JournalDeleteKilled : public ::testing::TestWithParam<DeleteKill> {};

} // namespace

// R-2 (238.00 with 38.00 VAT) is deleted in the journal window of a copy that is killed
// between the writes; the next open of the journal finishes the cancellation: the receipt,
// both its entries and its amount on the person account are gone, R-1 stays.
TEST_P(JournalDeleteKilled, TheNextOpenFinishesTheCancellation)
{
    Journal env;
    const int perReceipt = int(rbxtest::journal(3).size());
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-2", env.kd, 200.0, 38.0)), 2);
    RbFile("close", 1, Y, 0);
    const int k = entryWith({"238.00", "|10 D"});
    ASSERT_GT(k, 0);

    auto copy = rt::test::spawnHelper("journal-delete-and-stop", env.dir,
                                      QStringList{QString::number(GetParam().step), QString::number(k)});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    ASSERT_EQ(env.marks().size(), 1) << "the cancellation's mark stays";

    QStringList told;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            told << r.text;
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        env.open();
        env.close();
    }
    EXPECT_EQ(told.filter("Die unterbrochene Löschung des Belegs \"R-2\" (DBT) wurde abgeschlossen.").size(), 1)
        << qPrintable(told.join("|"));
    EXPECT_TRUE(env.marks().isEmpty());

    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzDat, 1) << "R-2 left its book";
    EXPECT_EQ(paytest::stored("DBT", 1).BelNr.str().trimmed(), "R-1");
    EXPECT_EQ(int(rbxtest::journal(3).size()), perReceipt) << qPrintable(rbxtest::journal(3).join("\n"));
    EXPECT_EQ(entryWith({"238.00"}), 0);
    EXPECT_EQ(entryWith({"38.00", ">"}), 0);
    EXPECT_NEAR(env.vrr(), 119.0, 0.001) << "the person account lost R-2 once";
    expectPersonBooksAgree(env);
}

INSTANTIATE_TEST_SUITE_P(Steps, JournalDeleteKilled,
                         ::testing::Values(DeleteKill{"ReceiptRemoved", SrStepRemoved},
                                           DeleteKill{"VatEntryGoneMainEntryLeft", Written + SrStepJournal},
                                           DeleteKill{"EntriesGone", SrStepJournal},
                                           DeleteKill{"PersonAccountWritten", Written + SrStepClearing}),
                         [](const ::testing::TestParamInfo<DeleteKill>& i) { return std::string(i.param.name); });

// A copy killed after posting R-2 and before moving the person account: opening the
// journal finishes that booking before anything is shown, so deleting R-2's entry there
// takes back exactly what was booked.
TEST(JournalAfterAKilledBooking, TheOpenFinishesTheBookingBeforeTheDelete)
{
    Journal env;
    auto copy = rt::test::spawnHelper("rb-book-and-stop", env.dir,
                                      QStringList{QString::number(RbStepPosted), "DBT", "R-2", QString::number(env.kd), "200", "38"});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    ASSERT_NEAR(env.vrr(), 119.0, 0.001);

    {
        MsgScript boxes{{"Die unterbrochene Buchung des Belegs \"R-2\" (DBT) wurde abgeschlossen."}};
        env.open();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_NEAR(env.vrr(), 357.0, 0.001) << "finished at the open";
    const int k = entryWith({"238.00", "|10 D"});
    ASSERT_GT(k, 0);
    env.select(k);
    {
        MsgScript boxes{{Ask10, rt::Answer::Yes}};
        env.win->CmdExec(2, 2);
    }
    env.close();
    EXPECT_TRUE(env.marks().isEmpty());
    EXPECT_EQ(entryWith({"238.00"}), 0);
    EXPECT_NEAR(env.vrr(), 119.0, 0.001) << "neither 1.190,00 off nor taken back twice";
    expectPersonBooksAgree(env);
}

// A copy killed inside the journal delete of R-2, its VAT entry gone and its main entry
// left: the account sheet opened from the menu, without the Fibu lock, finishes the
// cancellation before it lists, so the customers' clearing account shows R-1 alone.
TEST(AccountSheetAfterAKilledDelete, TheSheetFinishesTheCancellationBeforeItLists)
{
    Journal env;
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-2", env.kd, 200.0, 38.0)), 2);
    RbFile("close", 1, Y, 0);
    const int k = entryWith({"238.00", "|10 D"});
    ASSERT_GT(k, 0);
    auto copy = rt::test::spawnHelper("journal-delete-and-stop", env.dir,
                                      QStringList{QString::number(Written + SrStepJournal), QString::number(k)});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    ASSERT_GT(entryWith({"238.00"}), 0) << "the main entry is left";
    ASSERT_EQ(env.marks().size(), 1);

    QWidget main;
    Restore<QWidget*> mainForm{MainForm, &main};
    Restore<int> subCall{SubCall, 0};
    QStringList told;
    std::unique_ptr<FBKONTO> sheet;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            told << r.text;
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        sheet = std::make_unique<FBKONTO>();
    }
    EXPECT_EQ(told.filter("Die unterbrochene Löschung des Belegs \"R-2\" (DBT) wurde abgeschlossen.").size(), 1)
        << qPrintable(told.join("|"));
    EXPECT_TRUE(env.marks().isEmpty());
    EXPECT_EQ(entryWith({"238.00"}), 0);

    Ktb.KtbKonto = qint16(rbxtest::key("1400"));
    Ktb.KtbVonMonat = 3;
    Ktb.KtbBisMonat = 3;
    Ktb.KtbErstellt = 0;
    sheet->ShowKTB();
    EXPECT_EQ(Ktb.KtbAnzahl, 1);
    EXPECT_NEAR(sheet->Sheet.SollSumme, 119.0, 0.001);
    sheet->Sheet.JournalClose();
    sheet.reset();
    Ktb = KtbRecord();
    expectPersonBooksAgree(env);
}

// A receipt with a payment is not deleted from the journal: the refusal says why, and
// receipt, payment, entries and person account stay.
TEST(JournalDelete, AReceiptWithPaymentsIsRefused)
{
    Journal env;
    paytest::prepare("DBT", 1, rt::PackedDate(Y, 3, 10));
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    RbFile("close", 1, Y, 0);
    const QStringList before = rbxtest::journal(3);
    const double vrr = env.vrr();
    ASSERT_NEAR(vrr, 0.0, 0.001);

    env.open();
    env.select(entryWith({"119.00", "|10 D"}));
    {
        MsgScript boxes{{"Für den Beleg wurden bereits Zahlungen gebucht!"}};
        env.win->CmdExec(2, 2);
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.seen()[0].title, "Löschung Beleg");
    }
    env.close();
    EXPECT_EQ(rbxtest::journal(3), before);
    EXPECT_EQ(paytest::paymentCount("DBT"), 1);
    EXPECT_DOUBLE_EQ(paytest::stored("DBT", 1).Bezahlt, 119.0);
    EXPECT_NEAR(env.vrr(), vrr, 0.001);
    expectPersonBooksAgree(env);
}

// Either sign of a payment keeps the receipt's entries: a paid amount without a payment
// record, and a payment record while the receipt shows nothing paid (rounded, 0.004 is
// nothing). Without either the same receipt goes.
TEST(JournalDelete, EitherSignOfAPaymentRefusesTheDelete)
{
    struct Case {
        const char* what;
        bool record;   // a payment record refers to R-1
        double paid;   // R-1's paid amount
        bool refused;
    } const cases[] = {
        {"a paid amount alone", false, 0.01, true},
        {"a payment record alone", true, 0.0, true},
        {"neither, a paid amount that rounds to nothing", false, 0.004, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Journal env;
        if (c.record) {
            paytest::prepare("DBT", 1, rt::PackedDate(Y, 3, 10));
            ASSERT_EQ(paytest::bookPayment("DBT"), 1);
        }
        RbRecord r = paytest::stored("DBT", 1);
        r.Bezahlt = c.paid;
        Rb = r;
        ASSERT_EQ(RbFile("put", 1, Y, 1), 1);
        RbFile("close", 1, Y, 0);
        const QStringList before = rbxtest::journal(3);

        env.open();
        env.select(entryWith({"119.00", "|10 D"}));
        {
            MsgScript boxes;
            if (c.refused)
                boxes.add({"Für den Beleg wurden bereits Zahlungen gebucht!\r\nStornieren Sie zunächst die Zahlungen."});
            else
                boxes.add({Ask10, rt::Answer::Yes});
            env.win->CmdExec(2, 2);
            EXPECT_TRUE(boxes.done());
        }
        env.close();
        RbHead.Gruppe = "DBT";
        RbFile("get", 1, Y, 0);
        if (c.refused) {
            EXPECT_EQ(rbxtest::journal(3), before);
            EXPECT_EQ(RbHead.AnzDat, 1);
        } else {
            EXPECT_EQ(entryWith({"119.00"}), 0);
            EXPECT_EQ(RbHead.AnzDat, 0);
        }
        RbFile("close", 1, Y, 0);
    }
}

// Right after the open the journal stands on its last entry: a delete asked at once names
// that entry and takes it, and no other.
TEST(JournalDelete, RightAfterTheOpenTheLastEntryGoes)
{
    Journal env;
    fibutest::setEntry(3, 5, 12.5, rbxtest::key("4900"), rbxtest::key("1200"), 0, 0, 0, Y);
    ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    fibutest::setEntry(3, 6, 7.25, rbxtest::key("4900"), rbxtest::key("1200"), 0, 0, 0, Y);
    ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    const QStringList before = rbxtest::journal(3);
    ASSERT_TRUE(before.last().contains("7.25"));

    FBJOURNL* w = env.open();
    EXPECT_EQ(FIBU_F::JrnHead.Akt, before.size());
    {
        MsgScript boxes{{QString("Soll die Buchung Nr. %1 wirklich").arg(w->BuNrOffset + before.size()), rt::Answer::Yes}};
        w->CmdExec(2, 2);
        EXPECT_TRUE(boxes.done());
    }
    env.close();
    EXPECT_EQ(rbxtest::journal(3), before.mid(0, before.size() - 1));
    expectPersonBooksAgree(env);
}

// The payment typed in the journal is refused by the payment book (another copy holds
// it, the lock box is cancelled): the entry is not saved, the user is told, and after
// "Abbruch" journal, receipt, payment book and person account are as before.
TEST(JournalPayment, ARefusedPaymentBookingSavesNothing)
{
    Journal env;
    const QStringList before = rbxtest::journal(3);
    FBJOURNL* w = env.open();

    w->CmdExec(2, 1);
    ASSERT_EQ(w->State(), FBJOURNL::JState::Entry);
    w->txtData[2]->setFocus();
    QTest::keyClicks(w->txtData[2], "dz");
    QTest::keyClick(w->txtData[2], Qt::Key_Return);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QPointer<dlgAdrZe> dlg = qobject_cast<dlgAdrZe*>(QApplication::activeModalWidget());
        if (!dlg) return;
        seen = true;
        dlg->cmdKeys[1]->click();
        if (dlg && dlg->isVisible()) dlg->cmdKeys[0]->click();
    });
    w->txtData[7]->setFocus();
    w->txtData[7]->selectAll();
    QTest::keyClicks(w->txtData[7], "KD001");
    QTest::keyClick(w->txtData[7], Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(seen);
    ASSERT_EQ(w->PayPrepared, -1);
    auto other = rt::test::spawnHelper("rbx-lock", env.dir, QStringList{"ZB", "DBT", "1", QString::number(Y), "0"});
    ASSERT_TRUE(other->ready());
    {
        MsgScript boxes{{"Daten in Bearbeitung!", rt::Answer::Cancel},
                        {"Die Zahlung konnte nicht gebucht werden."}};
        w->cmdKeys[1]->click();   // Ok
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w->State(), FBJOURNL::JState::Entry) << "the entry stays open";
    w->cmdKeys[0]->click();       // "Abbruch"
    EXPECT_EQ(other->send("release"), "released");
    env.close();

    EXPECT_EQ(rbxtest::journal(3), before);
    EXPECT_EQ(paytest::paymentCount("DBT"), 0);
    EXPECT_DOUBLE_EQ(paytest::stored("DBT", 1).Bezahlt, 0.0);
    EXPECT_NEAR(env.vrr(), 119.0, 0.001);
    expectPersonBooksAgree(env);
}
