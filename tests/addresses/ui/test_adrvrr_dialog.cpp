// The credit clearing dialog as its callers open it through the window registry, under
// the Fibu lock of the year: a credit booked against an invoice and the books checked;
// the journal's hand-over; captions and payment identifiers by group; the booking date
// against the book month; inputs, buttons and closing by state; the least size; and a
// lock held by another copy.
#include "../../receipts/PaymentTestSupport.h"

#include "FBJOURNL.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "Grid.h"
#include "RBX_U.h"
#include "Windows.h"
#include "dlgAdrVrr.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using paytest::BookYear;
using rbxtest::PostDir;
using rt::Answer;
using rt::test::MsgScript;

namespace {

// A customer of client 1 in 2024 and the shared hand-over a caller sets.
struct Clearing : PostDir {
    // These globals stand in for what the callers of the dialog leave behind. Month 0 sets no book
    // month, so a date anywhere in the book year passes; the tests that need a month set it
    // themselves.
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, BookYear};
    rt::test::Restore<int> rbJahr{RBX_U::RbJahr, BookYear};
    rt::test::Restore<int> rbMonat{RBX_U::RbMonat, 0};
    rt::test::Restore<QString> rbDatum{RBX_U::RbDatum, "20.03.24"};
    rt::test::Restore<QString> today{Heute, "25.03.2024"};
    rt::test::Restore<QWidget*> caller{CallerForm, nullptr};
    rt::test::Restore<QWidget*> main{MainForm, nullptr};
    QString grp;
    int adr = 0;
    explicit Clearing(const QString& group = "DBT") : grp(group)
    {
        // The client comes first, then the address, and only then the hand-over, because
        // handOver() copies adr into the shared header.
        MDT_F::MdtNr = 1;
        adr = PostDir::address(group, "KD001", "Kunde", "Karl");
        handOver();
    }
    // What the receivables window sets before it opens the dialog.
    void handOver() const
    {
        // A test that books receipts calls this again afterwards, so the dialog starts from this
        // address whatever the booking left in the shared headers.
        RBX_F::RbHead.Gruppe = grp;
        ADR_F::AdrHead.Grp = grp;
        // The record number is narrowed to 16 bits, so it has to stay at or below 32767.
        ADR_F::AdrHead.AktRec = qint16(adr);
    }
    // Both helpers return the receipt number, which payments later carry as BelIdx. A negative
    // gross makes the receipt a credit.
    int booked(double gross) const { return paytest::book(grp, paytest::receipt("R", adr, gross, 0)); }
    // Unlike booked(), the tests count on this leaving the payment file empty: two of them expect
    // a payment count of 0 after it.
    int appended(double gross) const { return paytest::append(grp, paytest::receipt("R", adr, gross, 0)); }
    // A first argument of 0 releases the lock and 1 takes it. Two tests take it themselves and
    // rely on this to free it, even when an assertion ends them early.
    ~Clearing() { FIBU_F::FibuLock(0, 1, BookYear); }
};

// Runs step on the dialog once it is up and loaded; polls, so it never waits on a box.
void whenUp(std::function<void(dlgAdrVrr*)> step)
{
    // Call this before Windows::Open, which returns only when the dialog has closed; the timer
    // fires from the dialog's own event loop. The step therefore has to close the dialog itself.
    auto* t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, step] {
        // The cast gives null when no modal window is up or another kind, such as a message box,
        // is on top; the next tick tries again.
        auto* d = qobject_cast<dlgAdrVrr*>(QApplication::activeModalWidget());
        if (!d || d->ErstAktiv != -1) return;
        // Stopped before the step runs: a click in the step can open a box with its own event
        // loop, where a running timer would fire again and start the step twice.
        t->stop();
        // Deleted later, not at once, because the running lambda and its copy of step belong to
        // this timer's connection.
        t->deleteLater();
        step(d);
    });
    t->start();
}

// A dialog made as the registry row makes it, loaded as its first activation does.
std::unique_ptr<dlgAdrVrr> loaded()
{
    // The dialog is shown without a modal loop and past the registry, so the caller can drive it
    // directly and also has to see to the lock where it needs one.
    auto d = std::make_unique<dlgAdrVrr>();
    d->show();
    d->Form_Activate();
    return d;
}

} // namespace

// Runs the whole path through the registry: the step inside the open dialog gathers what it shows,
// and the checks on lock, payments and books follow once Open has returned.
TEST(VrrDialog, CreditBookedAgainstAnInvoice)
{
    Clearing c;
    const int credit = c.booked(-100);
    const int invoice = c.booked(300);
    // Payments are counted from here on, so the check for two more holds whatever booking the
    // receipts has written.
    const int paymentsBefore = paytest::paymentCount("DBT");
    c.handOver();
    QWidget receivables;
    receivables.resize(900, 700);
    receivables.show();
    CallerForm = &receivables;

    QString creditShown, proposal, rest, after, open;
    bool lockedWhileOpen = false;
    whenUp([&](dlgAdrVrr* d) {
        lockedWhileOpen = FIBU_F::FibuLockHeld(1, BookYear);
        creditShown = d->txtParm[2]->text();
        // Column 3 is the amount to clear against the invoice in that row. The credit of 100 is
        // smaller than the open 300, so the proposal uses all of it.
        proposal = d->flxgLst->text(1, 3);
        rest = d->flxgLst->text(1, 8);
        EXPECT_EQ(d->windowTitle(), "Verrechnungen Kundenkonto");
        EXPECT_EQ(d->txtParm[0]->text(), "KD001");
        EXPECT_EQ(d->txtParm[1]->text(), "Kunde, Karl");
        {
            // The script has to exist before the click, because the click does not return until
            // the question is answered.
            MsgScript boxes{{"Buchen der Verrechnungen?", Answer::Ok}};
            d->cmdKeys[2]->click();
        }
        after = d->txtParm[2]->text();
        open = d->flxgBel->text(3, 3);
        EXPECT_FALSE(d->cmdKeys[2]->isEnabled()) << "no credit left to book";
        d->cmdKeys[0]->click();
    });
    ASSERT_TRUE(Windows::Open(Windows::Target::dlgAdrVrr, "Verrechnungen"));

    EXPECT_TRUE(lockedWhileOpen);
    EXPECT_EQ(creditShown, "100,00 EUR");
    EXPECT_EQ(proposal, "100,00");
    EXPECT_EQ(rest, "0,00");
    EXPECT_EQ(after, "0,00 EUR");
    EXPECT_EQ(open, "200,00") << "the invoice is open at 200.00";
    EXPECT_FALSE(FIBU_F::FibuLockHeld(1, BookYear)) << "the lock is free again";

    // One clearing writes two payments that cancel out: 100 on the invoice, leaving 300 - 100 =
    // 200 open, and -100 on the credit, leaving nothing.
    ASSERT_EQ(paytest::paymentCount("DBT"), paymentsBefore + 2);
    EXPECT_EQ(paytest::payment("DBT", paymentsBefore + 1).BelIdx, invoice);
    EXPECT_DOUBLE_EQ(paytest::payment("DBT", paymentsBefore + 1).Betrag, 100);
    EXPECT_EQ(paytest::payment("DBT", paymentsBefore + 2).BelIdx, credit);
    EXPECT_DOUBLE_EQ(paytest::payment("DBT", paymentsBefore + 2).Betrag, -100);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
    EXPECT_DOUBLE_EQ(paytest::vrrMonth("DBT", c.adr, 3), 200);
}

TEST(VrrDialog, FromTheJournalKeepsItsLock)
{
    Clearing c;
    c.booked(-100);
    c.booked(300);
    c.handOver();
    ASSERT_EQ(FIBU_F::FibuLock(1, 1, BookYear), 1);   // the journal books under its lock
    FBJOURNL journal;
    journal.Hand.RbJahr = BookYear;
    journal.Hand.RbMonat = 3;
    journal.Hand.RbDatum = "01.03.24";
    // The shared month and date are emptied so that the 3 and 01.03.24 expected below can come
    // only from the journal's Hand.
    RBX_U::RbMonat = 0;
    RBX_U::RbDatum.clear();
    CallerForm = &journal;
    QString date, code;
    // Starts at a value that is no month, so a step that never ran cannot pass for a correct
    // result.
    int month = -1;
    whenUp([&](dlgAdrVrr* d) {
        date = d->txtParm[3]->text();
        code = d->txtParm[0]->text();
        month = RBX_U::RbMonat;
        d->cmdKeys[0]->click();
    });
    ASSERT_TRUE(Windows::Open(Windows::Target::dlgAdrVrr, "Verrechnungen"));
    EXPECT_EQ(code, "KD001");
    EXPECT_EQ(month, 3);
    EXPECT_EQ(date, "01.03.24");
    EXPECT_TRUE(FIBU_F::FibuLockHeld(1, BookYear)) << "the journal still holds its lock";
}

TEST(VrrDialog, CaptionsAndPaymentIdentifiersByGroup)
{
    // The rows show the order of preference for the chosen identifier: VRRI where the list has it,
    // else VRR even when it is not first, else the first row. An empty list still leaves one blank
    // entry.
    struct Case {
        const char* group;
        const char* list;
        std::vector<QStringList> rows;
        const char* caption;
        const char* chosen;
        int count;
    } cases[] = {
        {"DBT", "ZEK", {{"BANK", "Bank", "1200", "1200", "0", "0"}, {"VRR", "Verr.", "1590", "1590", "0", "0"},
                        {"VRRI", "Verr. intern", "1590", "1590", "0", "0"}}, "Verrechnungen Kundenkonto", "VRRI", 3},
        {"MTR", "ZEK", {{"BANK", "Bank", "1200", "1200", "0", "0"}, {"VRR", "Verr.", "1590", "1590", "0", "0"}},
         "Verrechnungen Mieterkonto", "VRR", 2},
        {"KRD", "ZAK", {{"KASS", "Kasse", "1200", "1200", "0", "0"}, {"BANK", "Bank", "1200", "1200", "0", "0"}},
         "Verrechnungen Lieferantenkonto", "KASS", 2},
        {"EGT", "ZEK", {}, "Verrechnungen Eigentümerkonto", "", 1},
        {"VSA", "ZEK", {{"BANK", "Bank", "1200", "1200", "0", "0"}}, "Verrechnungen Versicherer", "BANK", 1},
    };
    for (const Case& k : cases) {
        Clearing c(k.group);
        // The list is written before the dialog is made, since caption and identifiers are checked
        // on a dialog that is never shown.
        c.writeList(k.list, k.rows);
        dlgAdrVrr d;
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(k.caption)) << k.group;
        EXPECT_EQ(d.cboParm->currentText(), k.chosen) << k.group;
        EXPECT_EQ(d.cboParm->count(), k.count) << k.group;
    }
}

TEST(VrrDialog, BookingDateAgainstTheBookMonth)
{
    // With month 5 only the date in May passes. With month 0 the book year alone decides, so
    // 31.12.24 passes and 10.06.23 does not; an empty date and a day 32 fail as well.
    struct Case {
        int month;
        const char* date;
        bool ok;
    } cases[] = {{5, "10.06.24", false}, {5, "10.05.24", true}, {0, "10.06.24", true},
                 {0, "31.12.24", true},  {0, "10.06.23", false}, {0, "", false}, {0, "32.01.24", false}};
    Clearing c;
    for (const Case& k : cases) {
        RBX_U::RbMonat = k.month;
        dlgAdrVrr d;
        d.txtParm[3]->setText(k.date);
        EXPECT_EQ(d.ParmCheck(), k.ok) << k.month << " " << k.date;
    }
    // A refused date books nothing and says so.
    c.appended(300);
    c.appended(-100);
    RBX_U::RbMonat = 5;
    auto d = loaded();
    d->txtParm[3]->setText("10.06.24");
    {
        // The first box is the refusal, so the date is checked before the question whether to
        // book.
        MsgScript boxes{{"Datum ist außerhalb des Buchungsbereiches!"}};
        d->cmdKeys[2]->click();
        EXPECT_EQ(boxes.seen()[0].title, "Fehler");
    }
    EXPECT_EQ(paytest::paymentCount("DBT"), 0);
}

TEST(VrrDialog, DateProposalAfterBookingAndToday)
{
    Clearing c;
    c.booked(300);
    c.booked(-50);
    c.handOver();
    // loaded() goes past the registry, so the test takes the lock itself before it books.
    ASSERT_EQ(FIBU_F::FibuLock(1, 1, BookYear), 1);
    auto d = loaded();
    EXPECT_EQ(d->txtParm[3]->text(), "20.03.24");
    d->txtParm[3]->setText("22.03.24");
    {
        MsgScript boxes{{"Buchen der Verrechnungen?", Answer::Ok}};
        d->cmdKeys[2]->click();
    }
    // The payment carries the typed 22.03., not the proposed 20.03.
    EXPECT_EQ(paytest::payment("DBT", paytest::paymentCount("DBT")).ZahlDatum, rt::PackedDate(BookYear, 3, 22));
    EXPECT_EQ(d->txtParm[3]->text(), "20.03.24") << "the proposal replaces a typed date";
    d->close();

    RBX_U::RbDatum.clear();
    auto e = loaded();
    EXPECT_EQ(e->txtParm[3]->text(), "25.03.24") << "no proposal: today";
}

// Three receipts give two invoice rows and a credit of 100, all of it proposed for row 1. While
// input is open, buttons 0 and 1 turn into cancel and accept, and closing is refused.
TEST(VrrDialog, InputCancelledAndClosingRefused)
{
    Clearing c;
    c.appended(300);
    c.appended(200);
    c.appended(-100);
    auto d = loaded();
    EXPECT_FALSE(d->cmdKeys[3]->isEnabled());
    d->cmdKeys[1]->click();
    ASSERT_EQ(d->EditModus, 1);
    EXPECT_EQ(d->cmdKeys[0]->text(), "&Abbruch");
    EXPECT_EQ(d->cmdKeys[1]->text(), "&Ok");
    EXPECT_FALSE(d->cmdKeys[4]->isEnabled());
    EXPECT_EQ(d->txtEdit[2]->text(), "100,00");
    d->txtEdit[2]->selectAll();
    QTest::keyClicks(d->txtEdit[2], "40");
    {
        MsgScript boxes{{"Bitte beenden Sie zunächst die Eingabe!"}};
        EXPECT_FALSE(d->close());
        EXPECT_EQ(boxes.seen()[0].title, d->windowTitle());
    }
    EXPECT_TRUE(d->isVisible());
    d->cmdKeys[0]->click();
    EXPECT_EQ(d->EditModus, 0);
    EXPECT_EQ(d->flxgLst->text(1, 6), "100,00") << "the cells keep their values";
    EXPECT_TRUE(d->cmdKeys[3]->isEnabled()) << "a typed box enables Verwerfen";
    EXPECT_EQ(d->cmdKeys[0]->text(), "Schließen");

    // Accepted: row 1 takes 40, the last row the 60 left.
    d->cmdKeys[1]->click();
    d->txtEdit[2]->setText("40");
    // Return moves through the three boxes in turn, and the last one accepts the input. Row 2 then
    // gets 100 - 40 = 60.
    QTest::keyClick(d->txtEdit[0], Qt::Key_Return);
    QTest::keyClick(d->txtEdit[1], Qt::Key_Return);
    QTest::keyClick(d->txtEdit[2], Qt::Key_Return);
    EXPECT_EQ(d->EditModus, 0);
    EXPECT_EQ(d->flxgLst->text(1, 3), "40,00");
    EXPECT_EQ(d->flxgLst->text(2, 3), "60,00");
    {
        MsgScript boxes{{"Sollen die bisherigen Änderungen verworfen werden?", Answer::Ok}};
        d->cmdKeys[3]->click();
    }
    EXPECT_EQ(d->flxgLst->text(1, 3), "100,00") << "Verwerfen loads the proposal anew";
    EXPECT_TRUE(d->close());
}

TEST(VrrDialog, ButtonsWithoutReceiptsOrCredit)
{
    // Input needs an invoice to clear against, and booking needs a credit as well; a credit alone
    // allows neither.
    struct Case {
        std::vector<double> receipts;
        bool input, book;
    } cases[] = {{{-100}, false, false}, {{300}, true, false}, {{300, -100}, true, true}};
    for (const Case& k : cases) {
        Clearing c;
        for (double g : k.receipts) c.appended(g);
        auto d = loaded();
        EXPECT_TRUE(d->cmdKeys[0]->isEnabled());
        EXPECT_EQ(d->cmdKeys[1]->isEnabled(), k.input);
        EXPECT_EQ(d->cmdKeys[4]->isEnabled(), k.input);
        EXPECT_EQ(d->cmdKeys[2]->isEnabled(), k.book);
        EXPECT_FALSE(d->cmdKeys[3]->isEnabled());
        // A letter acts only on an enabled button.
        QTest::keyClick(d->flxgLst, 'v');
        d->close();
    }
}

TEST(VrrDialog, CoversTheLowerPartOfItsCallerAndSnapsBack)
{
    Clearing c;
    QWidget caller;
    // Position and size are in twips. The dialog leaves the top 2700 of its caller free: 9000 -
    // 2700 gives a height of 6300, starting at 3300 and ending at 9600 like the caller.
    rt::moveWindow(&caller, 600, 600, 12000, 9000);
    caller.show();
    CallerForm = &caller;
    const rt::TwipsRect own = rt::windowRect(&caller);
    auto d = loaded();
    const rt::TwipsRect r = rt::windowRect(d.get());
    // Within a few pixels of the window frame.
    EXPECT_NEAR(r.width, own.width, 150);
    EXPECT_NEAR(r.height, own.height - 2700, 150);
    EXPECT_NEAR(r.top + r.height, own.top + own.height, 150) << "the bottom edges meet";
    d->resize(200, 150);
    // Lets the pending resize events run, so that the size measured next is the one the dialog
    // settled on.
    QApplication::processEvents();
    const rt::TwipsRect s = rt::windowRect(d.get());
    EXPECT_GE(s.width, own.width - 150);
    EXPECT_GE(s.height, own.height - 2700 - 150);
}

// The second copy runs "fibu-lock" of tests/helper/fibu_helpers.cpp.
TEST(VrrDialog, LockHeldByAnotherCopy)
{
    Clearing c;
    c.appended(300);
    c.appended(-100);
    auto other = rt::test::spawnHelper("fibu-lock", c.dir, 1, BookYear);
    // The helper has to hold the lock before the dialog is opened, or this process could get it
    // first.
    ASSERT_TRUE(other->ready());
    bool opened = false;
    {
        MsgScript boxes{{"Buchhaltung wird bearbeitet!", Answer::Cancel}};
        // A way out for the failing case: if the dialog came up after all, Open would wait on it
        // for good, so it is noted and closed after two seconds.
        QTimer::singleShot(2000, [&] {
            if (auto* d = qobject_cast<dlgAdrVrr*>(QApplication::activeModalWidget())) {
                opened = true;
                d->close();
            }
        });
        // Open returns true here although no dialog appeared, so its result does not tell whether
        // the user got to see one.
        EXPECT_TRUE(Windows::Open(Windows::Target::dlgAdrVrr, "Verrechnungen"));
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(paytest::paymentCount("DBT"), 0);
    EXPECT_EQ(other->send("release"), "released");
    EXPECT_EQ(other->finish(), 0);
}
