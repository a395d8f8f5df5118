// A person's payment typed into the journal as a user does it: the payment key, the
// person's code, the payment dialog over the last receipt, the entry finished; and the
// entries of receipts and payments deleted from the journal with their receipt or payment.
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

#include <array>
#include <functional>

using namespace RBX_F;
using paytest::BookYear;
using rt::test::MsgScript;
using rt::test::Restore;

namespace {

constexpr int Y = BookYear;   // 2024

// Client company 1 books March 2024 in the journal; a customer KD001 with an invoice of
// 119.00 booked on 1 March.
struct PersonJournal : rbxtest::PostDir {
    Restore<QString> heute{Heute, QStringLiteral("12.03.2024")};
    Restore<QString> retKey{RetKey, QString()};
    Restore<int> fbJahr{FIBU_U::FbJahr, 0};
    Restore<int> fbMonat{FIBU_U::FbMonat, 0};
    Restore<rt::PackedDate> zbDatum{RBX_U::ZbDatum};
    Restore<QString> zbKto{RBX_U::ZbKto};
    QPointer<FBJOURNL> win;
    int kd = 0, n = 0;

    PersonJournal()
    {
        rbops::BookingClient();
        kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
        n = paytest::book("DBT", paytest::receipt("R-1", kd, 100.0, 19.0));
    }
    ~PersonJournal()
    {
        if (win) {
            if (win->State() == FBJOURNL::JState::Entry) win->cmdKeys[0]->click();
            win->setAttribute(Qt::WA_DeleteOnClose, false);
            win->close();
            delete win.data();
        }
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
    QLineEdit* f(int i) { return win->txtData[i]; }
    // Closes the journal, which saves the month's balances.
    void close()
    {
        if (!win) return;
        if (win->State() == FBJOURNL::JState::Entry) win->cmdKeys[0]->click();
        win->setAttribute(Qt::WA_DeleteOnClose, false);
        win->close();
        delete win.data();
    }

    // A new entry: the key "dz" and the customer's code; the payment dialog, when it
    // comes, is driven by steps. Whether the dialog came.
    bool typePayment(const std::function<void(dlgAdrZe*)>& steps)
    {
        win->CmdExec(2, 1);
        EXPECT_EQ(win->State(), FBJOURNL::JState::Entry);
        f(2)->setFocus();
        QTest::keyClicks(f(2), "dz");
        QTest::keyClick(f(2), Qt::Key_Return);
        EXPECT_EQ(f(6)->text(), "D");
        EXPECT_EQ(win->PersMode, 31);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QPointer<dlgAdrZe> dlg = qobject_cast<dlgAdrZe*>(QApplication::activeModalWidget());
            if (!dlg) return;
            seen = true;
            steps(dlg);
            if (dlg && dlg->isVisible()) dlg->cmdKeys[0]->click();
        });
        f(7)->setFocus();
        f(7)->selectAll();
        QTest::keyClicks(f(7), "KD001");
        QTest::keyClick(f(7), Qt::Key_Return);
        QApplication::processEvents();
        return seen;
    }

    double vrr() { return paytest::vrrMonth("DBT", kd, 3); }
};

void book(dlgAdrZe* d) { d->cmdKeys[1]->click(); }

} // namespace

TEST(PersonPaymentInJournal, ACustomersPaymentIsBookedOnceWhenTheEntryIsFinished)
{
    PersonJournal env;
    FBJOURNL* w = env.open();
    const int entries = fibutest::entryCount(3, 1, Y);
    ASSERT_EQ(env.vrr(), 119.0);

    ASSERT_TRUE(env.typePayment([&](dlgAdrZe* d) {
        EXPECT_EQ(d->txtBel[0]->text(), "R-1");
        EXPECT_EQ(d->txtData[1]->text(), "119,00") << "the open amount of the last receipt";
        const rt::TwipsRect j = rt::windowRect(w), r = rt::windowRect(d);
        EXPECT_NEAR(r.left + r.width, j.left + j.width - 120, 30);
        EXPECT_NEAR(r.top + r.height, j.top + j.height - 120, 30);
        book(d);
    }));
    EXPECT_EQ(RetKey, ChrCr);
    EXPECT_TRUE(env.f(2)->text().startsWith("ZE/")) << env.f(2)->text().toStdString();
    EXPECT_TRUE(env.f(2)->text().endsWith(" Kunde GmbH,")) << env.f(2)->text().toStdString();
    EXPECT_TRUE(env.f(3)->text().startsWith("119,00")) << env.f(3)->text().toStdString();
    EXPECT_TRUE(env.f(4)->text().startsWith("1200")) << env.f(4)->text().toStdString();
    EXPECT_TRUE(env.f(5)->text().startsWith("1400")) << env.f(5)->text().toStdString();
    EXPECT_EQ(w->PayPrepared, -1);
    EXPECT_EQ(paytest::paymentCount("DBT"), 0) << "nothing is booked before the entry is finished";

    w->cmdKeys[1]->click();   // Ok
    if (w->State() == FBJOURNL::JState::Entry) w->cmdKeys[0]->click();   // the next new entry
    env.close();

    const QStringList j = rbxtest::journal(3);
    ASSERT_EQ(j.size(), entries + 1);
    EXPECT_TRUE(j.last().startsWith("1200/1400 119.00 ZE/")) << j.last().toStdString();
    EXPECT_TRUE(j.last().contains(QString("|70 D%1 ").arg(env.kd))) << j.last().toStdString();
    ASSERT_EQ(paytest::paymentCount("DBT"), 1);
    const ZbRecord z = paytest::payment("DBT", 1);
    EXPECT_DOUBLE_EQ(z.Betrag, 119.0);
    EXPECT_EQ(z.BelIdx, env.n);
    const RbRecord r = paytest::stored("DBT", env.n);
    EXPECT_DOUBLE_EQ(r.Bezahlt, 119.0);
    EXPECT_EQ(QV_STD::BitTest(r.Status, RbPaid), 1);
    EXPECT_EQ(env.vrr(), 0.0) << "the clearing account moved once";
    env.close();
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

TEST(PersonPaymentInJournal, ACancelledDialogOrAnAbandonedEntryBooksNothing)
{
    PersonJournal env;
    FBJOURNL* w = env.open();
    const QStringList before = rbxtest::journal(3);

    // The dialog cancelled: the entry is left as the key made it.
    ASSERT_TRUE(env.typePayment([](dlgAdrZe* d) { d->cmdKeys[0]->click(); }));
    EXPECT_EQ(w->PayPrepared, 0);
    w->cmdKeys[0]->click();   // "Abbruch"
    EXPECT_EQ(w->State(), FBJOURNL::JState::List);

    // The payment confirmed, then the entry abandoned.
    ASSERT_TRUE(env.typePayment(book));
    EXPECT_EQ(w->PayPrepared, -1);
    w->cmdKeys[0]->click();
    EXPECT_EQ(w->State(), FBJOURNL::JState::List);

    EXPECT_EQ(rbxtest::journal(3), before);
    EXPECT_EQ(paytest::paymentCount("DBT"), 0);
    EXPECT_DOUBLE_EQ(paytest::stored("DBT", env.n).Bezahlt, 0.0);
    EXPECT_EQ(env.vrr(), 119.0);
    env.close();
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

TEST(PersonPaymentInJournal, ThePaymentTakesTheEntrysDate)
{
    PersonJournal env;
    FBJOURNL* w = env.open();
    // The dialog leaves another date in the payment; the entry keeps its own.
    ASSERT_TRUE(env.typePayment([](dlgAdrZe* d) {
        book(d);
        Zb.ZahlDatum = rt::PackedDate(Y, 4, 2);
    }));
    env.f(1)->setText("25.03.24");
    w->cmdKeys[1]->click();
    if (w->State() == FBJOURNL::JState::Entry) w->cmdKeys[0]->click();
    ASSERT_EQ(paytest::paymentCount("DBT"), 1);
    EXPECT_EQ(paytest::payment("DBT", 1).ZahlDatum, rt::PackedDate(Y, 3, 25));
    EXPECT_EQ(paytest::paymentCount("DBT", Y), 1);
    const FIBU_F::JrnRecord last = fibutest::entryAt(3, fibutest::entryCount(3, 1, Y), 1, Y);
    EXPECT_EQ(last.Datum, rt::PackedDate(Y, 3, 25));
    env.close();
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

namespace {

// The position in the March journal of the first entry whose line contains part.
int entryWith(const QString& part)
{
    const QStringList j = rbxtest::journal(3);
    for (int i = 0; i < j.size(); ++i)
        if (j[i].contains(part)) return i + 1;
    return 0;
}

const QString Ask10 = QStringLiteral("- Automatische Löschung des zugehörenden Belegs -");
const QString Ask13 = QStringLiteral("im Belegbuch (Rechnungsbuch) gelöscht werden!");

} // namespace

TEST(DeleteFromJournal, AReceiptsEntryTakesTheReceiptWithIt)
{
    PersonJournal env;
    FBJOURNL* w = env.open();
    const int k = entryWith("|10 D");
    ASSERT_GT(k, 0);
    const int entries = fibutest::entryCount(3, 1, Y);

    // "No" changes nothing.
    w->vscListe->setValue(k);
    {
        MsgScript boxes{{Ask10, rt::Answer::No}};
        w->CmdExec(2, 2);
        EXPECT_EQ(boxes.seen()[0].title, "Löschen Grundbuchung");
        EXPECT_TRUE(boxes.seen()[0].text.startsWith(QString("Soll die Buchung Nr. %1 wirklich").arg(w->BuNrOffset + k)));
    }
    EXPECT_EQ(fibutest::entryCount(3, 1, Y), entries);
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzDat, 1);

    {
        MsgScript boxes{{Ask10, rt::Answer::Yes}};
        w->CmdExec(2, 2);
    }
    // The receipt's VAT entry goes with its main entry.
    EXPECT_EQ(fibutest::entryCount(3, 1, Y), entries - 2);
    EXPECT_EQ(entryWith("|10 D"), 0);
    EXPECT_EQ(entryWith(">USt"), 0);
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzDat, 0) << "the receipt is cancelled";
    EXPECT_EQ(RbHead.AnzOP, 0);
    EXPECT_NEAR(RbHead.SaldoOP, 0.0, 1e-9);
    RbFile("close", 1, Y, 0);
    EXPECT_EQ(env.vrr(), 0.0) << "the clearing account loses the receipt";
    env.close();
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

TEST(DeleteFromJournal, APaymentsEntryTakesThePaymentWithIt)
{
    PersonJournal env;
    paytest::prepare("DBT", env.n, rt::PackedDate(Y, 3, 20));
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    ASSERT_EQ(env.vrr(), 0.0);
    FBJOURNL* w = env.open();
    const int k = entryWith("|70 D");
    ASSERT_GT(k, 0);
    const int entries = fibutest::entryCount(3, 1, Y);
    const int paymentLines = int(rbxtest::journal(3).filter("|70 D").size());

    // The list opens on the last entry; stepping to it again makes it current.
    w->vscListe->setValue(1);
    w->vscListe->setValue(k);
    ASSERT_EQ(FIBU_F::JrnHead.Akt, k);
    {
        MsgScript boxes{{Ask10, rt::Answer::Yes}};
        w->CmdExec(2, 2);
    }
    EXPECT_EQ(fibutest::entryCount(3, 1, Y), entries - 1);
    EXPECT_EQ(rbxtest::journal(3).filter("|70 D").size(), paymentLines - 1)
        << rbxtest::journal(3).join("\n").toStdString();
    EXPECT_EQ(paytest::paymentCount("DBT"), 0);
    const RbRecord r = paytest::stored("DBT", env.n);
    EXPECT_DOUBLE_EQ(r.Bezahlt, 0.0);
    EXPECT_EQ(QV_STD::BitTest(r.Status, RbPaid), 0);
    EXPECT_EQ(env.vrr(), 119.0) << "the receipt is open again in the clearing account";
    env.close();
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

TEST(DeleteFromJournal, AReceiptBookHeldByAnotherCopyRefusesAndNothingChanges)
{
    PersonJournal env;
    FBJOURNL* w = env.open();
    const int k = entryWith("|10 D");
    ASSERT_GT(k, 0);
    const QStringList before = rbxtest::journal(3);
    auto other = rt::test::spawnHelper("rbx-lock", env.dir, QStringList{"RB", "DBT", "1", QString::number(Y), "0"});
    ASSERT_TRUE(other->ready());
    w->vscListe->setValue(k);
    {
        MsgScript boxes{{Ask10, rt::Answer::Yes}, {"Daten in Bearbeitung!", rt::Answer::Cancel}};
        w->CmdExec(2, 2);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(other->send("release"), "released");
    EXPECT_EQ(rbxtest::journal(3), before);
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzDat, 1);
    EXPECT_EQ(RbHead.AnzOP, 1);
    RbFile("close", 1, Y, 0);
    EXPECT_EQ(env.vrr(), 119.0);
    env.close();
    paytest::expectBooksAgree();
}

TEST(DeleteFromJournal, WithoutItsReceiptOrPaymentTheUserIsReminded)
{
    PersonJournal env;
    FIBU_F::KplFile("load", 1, Y);
    fibutest::setEntry(3, 5, 55.0, rbxtest::key("1400"), rbxtest::key("8400"), 10, 'D', env.kd, Y, "Ohne Beleg");
    ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    fibutest::setEntry(3, 6, 12.0, rbxtest::key("1200"), rbxtest::key("1400"), 70, 'D', env.kd, Y, "Ohne Zahlung");
    ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    FIBU_F::KplFile("clear", 0, 0);
    FBJOURNL* w = env.open();
    for (const char* text : {"Ohne Beleg", "Ohne Zahlung"}) {
        const int entries = fibutest::entryCount(3, 1, Y);
        w->vscListe->setValue(entryWith(text));
        {
            MsgScript boxes{{Ask13, rt::Answer::Yes}};
            w->CmdExec(2, 2);
        }
        EXPECT_EQ(fibutest::entryCount(3, 1, Y), entries - 1) << text;
    }
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzDat, 1) << "the receipt of another amount stays";
    RbFile("close", 1, Y, 0);
    env.close();
    paytest::expectBooksAgree();
}

// The book behind a receipt's or a payment's entry cut inside its last record: the
// journal window does not take it for a book without that receipt and delete the entry
// alone. It says the entry was not deleted and why; journal, books and person account
// stay as they were.
TEST(DeleteFromJournal, ABookThatDoesNotReadKeepsTheEntry)
{
    struct Case {
        const char* kind;    // the damaged book
        const char* line;    // the entry's line in the journal
    } cases[] = {{"RB", "|10 D"}, {"ZB", "|70 D"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        PersonJournal env;
        paytest::prepare("DBT", env.n, rt::PackedDate(Y, 3, 20));
        RBX_F::Zb.Betrag = 19;
        ASSERT_EQ(paytest::bookPayment("DBT"), 1);
        paytest::closeBooks();
        const double vrr = env.vrr();
        const QString book = QDir(env.year(1, Y)).filePath(RBX_F::BookFileName(c.kind, "DBT", 1, Y));
        QByteArray bytes = rt::test::readAll(book);
        ASSERT_FALSE(bytes.isEmpty());
        bytes.chop(7);
        ASSERT_TRUE(rt::test::writeAll(book, bytes));

        FBJOURNL* w = env.open();
        const int k = entryWith(c.line);
        ASSERT_GT(k, 0);
        const QStringList before = rbxtest::journal(3);
        w->vscListe->setValue(1);
        w->vscListe->setValue(k);
        QStringList told;
        {
            rt::test::ScopedDialogHandler h{[&](const rt::DialogRequest& r) {
                told << r.text;
                return rt::DialogReply{rt::Answer::Yes, {}, {}};
            }};
            w->CmdExec(2, 2);
        }
        const QString all = told.join("\n");
        EXPECT_TRUE(all.contains(QString("Die Buchung %1 wurde nicht gelöscht: das %2 ist beschädigt.")
                                     .arg(w->BuNrOffset + k)
                                     .arg(QString(c.kind) == "RB" ? "Belegbuch" : "Zahlungsbuch")))
            << qPrintable(all);
        EXPECT_FALSE(all.contains(Ask13)) << qPrintable(all);
        env.close();
        EXPECT_EQ(rbxtest::journal(3), before) << "the entry stays";
        EXPECT_EQ(rt::test::readAll(book), bytes) << "the book keeps its bytes";
        EXPECT_EQ(env.vrr(), vrr);
    }
}

namespace {

// The March journal line of the receipt entry (code 10) whose amount is gross.
int receiptEntry(double gross)
{
    const QStringList j = rbxtest::journal(3);
    const QString amount = QString::number(gross, 'f', 2) + " ";
    for (int i = 0; i < j.size(); ++i)
        if (j[i].contains("|10 D") && j[i].contains(amount)) return i + 1;
    return 0;
}

} // namespace

// The window has asked whether R-1's entry and receipt go; while its user reads the
// question, another copy pays R-1 in full. "Ja" deletes nothing: the check that counts
// is the one the cancellation makes under its locks, by who the receipt is, and it says
// why. Entry, receipt, payment and person account all stay.
TEST(DeleteFromJournal, AReceiptPaidWhileTheQuestionIsReadStays)
{
    PersonJournal env;
    auto payer = rt::test::spawnHelper("pay-kept-and-stop", env.dir, QStringList{"found", "DBT", "1", "20"});
    ASSERT_TRUE(payer->ready());
    FBJOURNL* w = env.open();
    const int k = entryWith("|10 D");
    ASSERT_GT(k, 0);
    w->vscListe->setValue(k);
    QStringList told;
    {
        rt::test::ScopedDialogHandler h{[&](const rt::DialogRequest& r) {
            told << r.text;
            if (r.text.contains(Ask10)) {
                EXPECT_EQ(payer->send("go").toStdString(), "written");
                EXPECT_EQ(payer->send("go").toStdString(), "booked 1");
                return rt::DialogReply{rt::Answer::Yes, {}, {}};
            }
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        }};
        w->CmdExec(2, 2);
    }
    EXPECT_EQ(payer->finish(), 0);
    ASSERT_EQ(told.size(), 2) << qPrintable(told.join("\n"));
    EXPECT_TRUE(told[1].contains("Für den Beleg wurden bereits Zahlungen gebucht!")) << qPrintable(told[1]);
    EXPECT_GT(entryWith("|10 D"), 0) << "the receipt's entry stays";
    EXPECT_EQ(paytest::receiptsPaid(), QStringList{"R-1 119,00"});
    EXPECT_EQ(paytest::paymentNumbers(), QStringList{"R-1"});
    EXPECT_EQ(env.vrr(), 0.0) << "the person account owes nothing";
    env.close();
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

// R-1, an emptied place and R-3 stand in the book; the window asks whether R-3's entry
// and receipt go, and while its user reads the question, another copy reorganises the
// book: R-3 moves up into the emptied place. "Ja" deletes R-3 where it stands now, found
// by who it is, with its entries; R-1 and its entries stay.
TEST(DeleteFromJournal, AReceiptMovedWhileTheQuestionIsReadIsDeletedWhereItStands)
{
    PersonJournal env;
    ASSERT_EQ(paytest::append("DBT", RbRecord()), 2);
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-3", env.kd, 300.0, 57.0)), 3);
    paytest::closeBooks();
    auto reorg = rt::test::spawnHelper("rb-reorg", env.dir, QStringList{"DBT", "1", QString::number(Y)});
    ASSERT_TRUE(reorg->ready());
    FBJOURNL* w = env.open();
    const int k = receiptEntry(357.0);
    ASSERT_GT(k, 0);
    ASSERT_GT(receiptEntry(119.0), 0);
    w->vscListe->setValue(k);
    QStringList told;
    {
        rt::test::ScopedDialogHandler h{[&](const rt::DialogRequest& r) {
            told << r.text;
            if (r.text.contains(Ask10)) EXPECT_EQ(reorg->send("go").toStdString(), "1");
            return rt::DialogReply{rt::Answer::Yes, {}, {}};
        }};
        w->CmdExec(2, 2);
    }
    EXPECT_EQ(reorg->finish(), 0);
    EXPECT_EQ(told.size(), 1) << qPrintable(told.join("\n"));
    EXPECT_EQ(receiptEntry(357.0), 0) << "R-3's entry goes";
    EXPECT_GT(receiptEntry(119.0), 0) << "R-1's entry stays";
    EXPECT_EQ(paytest::receiptsPaid(), QStringList{"R-1 0,00"});
    EXPECT_EQ(env.vrr(), 119.0) << "the person account owes R-1 alone";
    env.close();
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

namespace {

// Books a second receipt of the customer alike to R-1 (dated 1 March, 119,00) under
// number nr; its place.
int alikeReceipt(const PersonJournal& env, const QString& nr)
{
    const int n = paytest::book("DBT", paytest::receipt(nr, env.kd, 100.0, 19.0));
    paytest::closeBooks();
    return n;
}

// Books a payment of receipt n dated 20 March: its open amount, or amount (above 0).
void payOn20March(int n, double amount = 0)
{
    paytest::prepare("DBT", n, rt::PackedDate(Y, 3, 20));
    if (amount > 0) {
        RBX_F::Zb.Betrag = amount;
        std::array<double, 16> open{};
        double total = 0;
        if (ADR_U::AdrSaldo(1, RBX_F::Zb.AdrIdx, 3, Y, open, total) != QV_STD::Read::Found) open.fill(0);
        RBX_U::ZbSplitShares("calcgf", RBX_F::Zb.Betrag, open);
    }
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    paytest::closeBooks();
}

// Deletes entry k of the March journal with its receipt or payment, answering Yes to the
// question and Ok to any box; the boxes' texts.
QStringList deleteEntry(FBJOURNL* w, int k)
{
    w->vscListe->setValue(1);
    w->vscListe->setValue(k);
    QStringList told;
    rt::test::ScopedDialogHandler h{[&](const rt::DialogRequest& r) {
        told << r.text;
        return rt::DialogReply{r.text.contains(Ask10) ? rt::Answer::Yes : rt::Answer::Ok, {}, {}};
    }};
    w->CmdExec(2, 2);
    return told;
}

} // namespace

// of customer KD001, both of 1 March and 119,00: deleting R-1's entry with
// its receipt asks about R-1 and cancels R-1, with its VAT entry; R-2 and its entries
// stay.
TEST(DeleteFromJournal, OfTwoAlikeReceiptsTheEntrysOwnGoes)
{
    PersonJournal env;
    ASSERT_EQ(alikeReceipt(env, "R-2"), 2);
    ASSERT_EQ(env.vrr(), 238.0);
    FBJOURNL* w = env.open();
    const int k = entryWith(" R-1 Rechnung");
    ASSERT_GT(k, 0);
    ASSERT_GT(entryWith(" R-2 Rechnung"), k);
    const int entries = fibutest::entryCount(3, 1, Y);

    const QStringList told = deleteEntry(w, k);
    ASSERT_EQ(told.size(), 1) << qPrintable(told.join("\n"));
    EXPECT_TRUE(told[0].contains(Ask10 + "\r\nBeleg Nr. R-1 vom 01.03.24 - Person")) << qPrintable(told[0]);

    EXPECT_EQ(fibutest::entryCount(3, 1, Y), entries - 2);
    EXPECT_EQ(entryWith(" R-1 Rechnung"), 0);
    EXPECT_EQ(entryWith(",R-1 Rechnung"), 0) << "R-1's VAT entry goes with it";
    EXPECT_GT(entryWith(" R-2 Rechnung"), 0);
    EXPECT_GT(entryWith(",R-2 Rechnung"), 0);
    EXPECT_EQ(paytest::receiptNumbers(), QStringList{"R-2"});
    EXPECT_EQ(env.vrr(), 119.0) << "the person account owes R-2 alone";
    env.close();
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

// alike, both paid 119,00 on 20 March: deleting R-1's payment entry cancels
// R-1's payment; R-2 stays paid.
TEST(DeleteFromJournal, OfTwoAlikePaymentsTheEntrysOwnGoes)
{
    PersonJournal env;
    const int r2 = alikeReceipt(env, "R-2");
    payOn20March(env.n);
    payOn20March(r2);
    ASSERT_EQ(env.vrr(), 0.0);
    FBJOURNL* w = env.open();
    const int k = entryWith("ZE/R# R-1 ");
    ASSERT_GT(k, 0);
    ASSERT_GT(entryWith("ZE/R# R-2 "), k);
    const int entries = fibutest::entryCount(3, 1, Y);

    const QStringList told = deleteEntry(w, k);
    ASSERT_EQ(told.size(), 1) << qPrintable(told.join("\n"));
    EXPECT_TRUE(told[0].contains(Ask10 + "\r\nZahlung vom 20.03.24 über 119,00 zu Beleg Nr. R-1 vom 01.03.24"))
        << qPrintable(told[0]);

    EXPECT_EQ(fibutest::entryCount(3, 1, Y), entries - 1);
    EXPECT_EQ(entryWith("ZE/R# R-1 "), 0);
    EXPECT_GT(entryWith("ZE/R# R-2 "), 0);
    EXPECT_EQ(paytest::paymentNumbers(), QStringList{"R-2"});
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-1 0,00", "R-2 119,00"}));
    EXPECT_EQ(env.vrr(), 119.0) << "R-1 is open again, R-2 stays paid";
    env.close();
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

// Twins, alike in number too: a second R-1 of 1 March and 119,00; two part payments of
// R-1 of 50,00 on 20 March. Which of the two is the entry's cannot be told: the delete
// says so, naming the receipt, and asks nothing; journal, books and person account stay.
TEST(DeleteFromJournal, OfTwinsNeitherGoesAndTheUserIsTold)
{
    struct Case {
        bool payments;
        const char* line;   // the entry's line in the journal
        const char* told;
    } cases[] = {
        {false, " R-1 Rechnung",
         "wurde nicht gelöscht: mehrere Belege im Belegbuch passen zu ihr (Beleg Nr. R-1 vom 01.03.24)"},
        {true, "ZE/R# R-1 ",
         "wurde nicht gelöscht: mehrere Zahlungen im Zahlungsbuch passen zu ihr (Zahlung vom 20.03.24 über 50,00 zu "
         "Beleg Nr. R-1 vom 01.03.24)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        PersonJournal env;
        if (c.payments) {
            payOn20March(env.n, 50.0);
            payOn20March(env.n, 50.0);
        } else {
            ASSERT_EQ(alikeReceipt(env, "R-1"), 2);
        }
        const double vrr = env.vrr();
        const QStringList paid = paytest::receiptsPaid();
        const int payments = paytest::paymentCount("DBT");
        paytest::closeBooks();
        FBJOURNL* w = env.open();
        const int k = entryWith(c.line);
        ASSERT_GT(k, 0);
        const QStringList before = rbxtest::journal(3);

        const QStringList told = deleteEntry(w, k);
        ASSERT_EQ(told.size(), 1) << qPrintable(told.join("\n"));
        EXPECT_TRUE(told[0].contains(QString::fromUtf8(c.told))) << qPrintable(told[0]);
        EXPECT_TRUE(told[0].endsWith("Es wurde nichts geändert.")) << qPrintable(told[0]);

        EXPECT_EQ(rbxtest::journal(3), before);
        EXPECT_EQ(paytest::receiptsPaid(), paid);
        EXPECT_EQ(paytest::paymentCount("DBT"), payments);
        EXPECT_EQ(env.vrr(), vrr);
        env.close();
        paytest::expectReceiptsAgree("DBT");
        paytest::expectBooksAgree();
    }
}
