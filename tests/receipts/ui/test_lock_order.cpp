// The shared locks in one order: another copy runs a path that takes two of them and is
// held once it holds its first; a second path runs here beside it. Where this one meets
// the other copy's lock, the other copy goes on and this one tries again: both get
// through, neither waits for the other for good and neither gives up. The journal
// window's delete of a receipt's entry beside a receipt booking that held its place in
// the book was such a pair: the window held the year's posting mark and waited for the
// book's records, the booking held its record and waited for the mark. So were a
// cancellation, which held the receipt book's header and waited for the payment book's,
// beside a payment, which held the payment book and later wanted the receipt book's
// header; and the batch booking's row, which held the payment book and its receipt and
// waited for the year's posting mark, beside a payment that held the mark.
#include "../PaymentTestSupport.h"
#include "AdrRbOpsSupport.h"

#include "FBJOURNL.h"
#include "FBJOURNL_reorg.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "MDT_F.h"
#include "OfpPay.h"
#include "QV_STD.h"
#include "RBX_U.h"
#include "RbLists.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

using namespace RBX_F;
using paytest::BookYear;
using rt::test::Restore;

namespace {

constexpr int Y = BookYear;   // 2024

const QString Ask10 = QStringLiteral("- Automatische Löschung des zugehörenden Belegs -");

// Client company 1 books March 2024; customer KD001 has an invoice R-1 of 119.00.
struct Books : rbxtest::PostDir {
    Restore<QString> heute{Heute, QStringLiteral("12.03.2024")};
    Restore<QString> retKey{RetKey, QString()};
    Restore<int> fbJahr{FIBU_U::FbJahr, 0};
    Restore<int> fbMonat{FIBU_U::FbMonat, 0};
    QPointer<FBJOURNL> win;
    int kd = 0;

    Books()
    {
        rbops::BookingClient();
        kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
        paytest::book("DBT", paytest::receipt("R-1", kd, 100.0, 19.0));
        RbFile("close", 1, Y, 0);
    }
    ~Books()
    {
        close();
        MDT_F::MdtFile("close");
        ADR_F::AdrReset();
    }
    void open()
    {
        win = new FBJOURNL;
        win->show();
        win->MonthChoose("monatexit");
        ASSERT_EQ(win->State(), FBJOURNL::JState::List);
    }
    void close()
    {
        if (!win) return;
        if (win->State() == FBJOURNL::JState::Entry) win->cmdKeys[0]->click();
        win->setAttribute(Qt::WA_DeleteOnClose, false);
        win->close();
        delete win.data();
    }
};

// The place in the March journal of the first entry whose line holds every part (0 none).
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

// The receipts of the customer book by number, each with " posted" when it is.
QStringList receipts()
{
    QStringList l;
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    const int n = RbHead.AnzDat;
    for (int i = 1; i <= n; ++i) {
        const RbRecord r = paytest::stored("DBT", i);
        if (r.BelNr.str().trimmed().isEmpty()) continue;   // a blank place
        l << r.BelNr.str().trimmed() + (QV_STD::BitTest(r.Status, RbPosted) ? " posted" : "");
    }
    RbFile("close", 1, Y, 0);
    l.sort();
    return l;
}

// The path run here.
enum class Here {
    WindowDelete,    // the journal window deletes R-1's entry and with it R-1
    WindowNew,       // the journal window enters a new entry
    Receipt,         // a receipt R-3 booked
    Posting,         // one entry posted into March
    Payment,         // Z-1 paid as the receipt window pays it
    CancelReceipt,   // C-2 cancelled as the receipt list cancels it
    CancelPayment,   // the payment of P-2 cancelled as the payment list cancels it
    Reorg,           // the receipt book reorganised as the receipt window's activation does it
    FibuReorg,       // the Fibu year reorganised
    Batch,           // B-2, marked received, paid by the open-item list's batch booking
};
// The path of the other copy, held at its first lock.
enum class There {
    Receipt,         // a receipt R-2 booked, held once its place in the book is locked
    Posting,         // a run of postings, held once it holds the year
    Payment,         // R-2 (booked here first) paid, held once the payment holds its books
    PaymentAtMark,   // Y-1 paid, held once it holds the year's posting mark
    CancelReceipt,   // C-1 cancelled, held once it holds the Fibu lock
    CancelPayment,   // the payment of P-1 cancelled, held once it holds the Fibu lock
    Reorg,           // the receipt book reorganised, held once it holds the book's header
    FibuReorg,       // the Fibu year reorganised, held once it holds the Fibu lock
    Batch,           // B-1 paid by a batch booking, held once the list holds the Fibu lock
    BatchRow,        // the same, held once its row holds the year's posting mark
};

struct Pair {
    const char* name;
    Here here;
    There there;
};

// The pairs of paths from the cancellations, the reorganisations and the batch
// booking on work on a book with more in it: a blank place that the reorganisation
// closes up, and a receipt for each of those paths on either side.
bool moreBooks(const Pair& p)
{
    return p.here >= Here::Payment || p.there >= There::PaymentAtMark;
}

// What the receipt of a number was paid.
double paidOf(const QString& nr)
{
    const int at = paytest::placeOf("DBT", nr);
    const double paid = at > 0 ? paytest::stored("DBT", at).Bezahlt : -1.0;
    paytest::closeBooks();
    return paid;
}

class LockOrderPairs : public ::testing::TestWithParam<Pair> {};

} // namespace

TEST_P(LockOrderPairs, BothPathsGetThrough)
{
    const Pair p = GetParam();
    Books env;
    if (p.here == Here::WindowDelete || p.here == Here::WindowNew) {
        env.open();
        ASSERT_TRUE(env.win);
    }
    if (p.here == Here::WindowDelete) {
        const int k = entryWith({"119.00", "|10 D"});
        ASSERT_GT(k, 0);
        env.win->vscListe->setValue(1);
        env.win->vscListe->setValue(k);
    }
    if (p.there == There::Payment) {
        ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-2", env.kd, 200.0, 38.0)), 2);
        RbFile("close", 1, Y, 0);
    }
    ADR_F::AdrHead.Grp = "DBT";
    RBX_U::RbJahr = Y;
    if (moreBooks(p)) {
        EXPECT_GT(paytest::append("DBT", RbRecord{}), 1);
        int day = 1;
        for (const char* nr : {"C-1", "C-2", "P-1", "P-2", "B-1", "B-2", "Y-1", "Z-1"})
            paytest::book("DBT", paytest::receipt(nr, env.kd, 100.0, 19.0, 3, ++day));
        for (const char* nr : {"P-1", "P-2"}) {
            paytest::prepare("DBT", paytest::placeOf("DBT", nr), rt::PackedDate(Y, 3, 15));
            ASSERT_EQ(paytest::bookPayment("DBT"), 1);
        }
        for (const char* nr : {"B-1", "B-2"}) ASSERT_EQ(RbStatusSet(1, Y, paytest::placeOf("DBT", nr), RbPayReceived, 1), 1);
        paytest::closeBooks();
    }
    QStringList want = receipts();
    const QString kd = QString::number(env.kd);
    QStringList args;
    switch (p.there) {
    case There::Receipt: args = {"receipt", "R-2", kd}; break;
    case There::Posting:
        args = {"posting", QString::number(rbxtest::key("1200")), QString::number(rbxtest::key("8400")), "3"};
        break;
    case There::Payment: args = {"payment", "2"}; break;
    case There::PaymentAtMark: args = {"payment-at-mark", "Y-1"}; break;
    case There::CancelReceipt: args = {"cancel-receipt", "C-1"}; break;
    case There::CancelPayment: args = {"cancel-payment", "P-1"}; break;
    case There::Reorg: args = {"reorg"}; break;
    case There::FibuReorg: args = {"fibu-reorg"}; break;
    case There::Batch: args = {"batch", "B-1"}; break;
    case There::BatchRow: args = {"batch-row", "B-1"}; break;
    }
    auto other = rt::test::spawnHelper("lock-path-hold", env.dir, args);
    ASSERT_TRUE(other->ready());

    rt::test::NoLockPatience quick;
    QString theirs;   // the other copy's outcome, once it went on
    QStringList unexpected;
    rt::test::ScopedDialogHandler boxes([&](const rt::DialogRequest& r) {
        if (r.text.contains(Ask10)) return rt::DialogReply{rt::Answer::Yes, {}, {}};
        const QString all = r.title + " " + r.text;
        if (theirs.isEmpty()
            && (all.contains("gesperrt") || all.contains("Daten in Bearbeitung") || all.contains("wird bearbeitet"))) {
            // This path waits for the other copy: it goes on, and this one tries again.
            theirs = other->send("go");
            return rt::DialogReply{rt::Answer::Retry, {}, {}};
        }
        unexpected << r.text;
        return rt::DialogReply{rt::Answer::Cancel, {}, {}};
    });

    switch (p.here) {
    case Here::WindowDelete:
        env.win->CmdExec(2, 2);
        EXPECT_EQ(env.win->State(), FBJOURNL::JState::List);
        break;
    case Here::WindowNew:
        env.win->CmdExec(2, 1);
        ASSERT_EQ(env.win->State(), FBJOURNL::JState::Entry);
        env.win->txtData[1]->setText("05.03.24");
        env.win->txtData[2]->setText("Neu");
        env.win->txtData[3]->setText("50,00");
        env.win->txtData[4]->setText("1200");
        env.win->txtData[5]->setText("8400");
        FIBU_F::JrnHead.Chg = 1;
        env.win->cmdKeys[1]->click();   // "Ok"; the next new entry opens and is cancelled
        env.win->cmdKeys[0]->click();
        EXPECT_EQ(env.win->State(), FBJOURNL::JState::List);
        break;
    case Here::Receipt: {
        RBX_F::Rb = paytest::receipt("R-3", env.kd, 100.0, 19.0, 3, 4);
        int vat = 1;
        EXPECT_EQ(RbNewBeleg("DBT", 1, vat), 1);
        RbFile("close", 1, Y, 0);
        break;
    }
    case Here::Posting:
        fibutest::setEntry(3, 6, 20.0, rbxtest::key("1200"), rbxtest::key("8400"), 0, 0, 0, Y);
        EXPECT_EQ(FIBU_U::JrnPostRec(1), 1);
        break;
    case Here::Payment:
        paytest::prepare("DBT", paytest::placeOf("DBT", "Z-1"), rt::PackedDate(Y, 3, 20));
        EXPECT_EQ(paytest::bookPayment("DBT"), 1);
        break;
    case Here::CancelReceipt: {
        const int n = paytest::placeOf("DBT", "C-2");
        RbFile("get", 1, Y, n);
        EXPECT_EQ(RbLists::RbCancel(1, n), 1);
        break;
    }
    case Here::CancelPayment: {
        int n = 0;
        for (int i = paytest::paymentCount("DBT"); i >= 1 && n == 0; --i)
            if (paytest::payment("DBT", i).BelNr.str().trimmed() == "P-2") n = i;
        ZbFile("get", 1, Y, n);
        EXPECT_EQ(RbLists::ZbCancel(1, n), 1);
        break;
    }
    case Here::Reorg:
        // Skipped quietly while the other copy works on the book.
        RbHead.Gruppe = "DBT";
        if (RBX_U::RbLockQuiet(1, Y, 0) == 1) {
            EXPECT_GE(RBX_U::RbReorg(1, Y), 0);
            RbFile("unlock", 1, Y, 0);
        }
        break;
    case Here::FibuReorg:
        ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
        EXPECT_TRUE(FIBU_U::JrnReorgYear(1, Y));
        FIBU_F::FibuLock(0, 1, Y);
        break;
    case Here::Batch: {
        const int n = paytest::placeOf("DBT", "B-2");
        const OfpPay::Run run = paytest::batchRun("DBT");
        const OfpPay::Row row = paytest::batchRow(n, paytest::stored("DBT", n));
        ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
        QV_STD::ErrLog("open");
        EXPECT_EQ(OfpPay::Book(run, {row}), 1) << qPrintable(QV_STD::ErrLogTxt);
        QV_STD::ErrLog("close");
        FIBU_F::FibuLock(0, 1, Y);
        break;
    }
    }
    paytest::closeBooks();
    // The window's user goes on working; the other copy, when this path never met it,
    // goes on now.
    if (theirs.isEmpty()) theirs = other->send("go");
    const bool books = p.there == There::Receipt || p.there == There::Posting || p.there == There::Payment
        || p.there == There::PaymentAtMark;
    EXPECT_EQ(theirs, books ? "posted" : "done") << "the other copy got through";
    EXPECT_TRUE(unexpected.isEmpty()) << qPrintable(unexpected.join("|"));
    env.close();

    if (p.here == Here::WindowDelete) want.removeAll("R-1 posted");
    if (p.here == Here::Receipt) want << "R-3 posted";
    if (p.there == There::Receipt) want << "R-2 posted";
    if (p.here == Here::CancelReceipt) want.removeAll("C-2 posted");
    if (p.there == There::CancelReceipt) want.removeAll("C-1 posted");
    want.sort();
    EXPECT_EQ(receipts(), want);
    // What each receipt a payment, a cancelled payment or the batch booking touched is paid.
    std::vector<std::pair<QString, double>> paid;
    if (p.there == There::Payment) paid.emplace_back("R-2", 238.0);
    if (p.there == There::PaymentAtMark) paid.emplace_back("Y-1", 119.0);
    if (p.here == Here::Payment) paid.emplace_back("Z-1", 119.0);
    if (p.there == There::CancelPayment) paid.emplace_back("P-1", 0.0);
    if (p.here == Here::CancelPayment) paid.emplace_back("P-2", 0.0);
    if (p.there == There::Batch || p.there == There::BatchRow) paid.emplace_back("B-1", 119.0);
    if (p.here == Here::Batch) paid.emplace_back("B-2", 119.0);
    for (const auto& [nr, amount] : paid) EXPECT_NEAR(paidOf(nr), amount, 0.001) << qPrintable(nr);
    if (p.here == Here::WindowNew) EXPECT_GT(entryWith({"50.00 Neu"}), 0);
    if (p.here == Here::Posting) EXPECT_GT(entryWith({"20.00"}), 0);
    if (p.there == There::Posting) EXPECT_GT(entryWith({"50.00 Kopie"}), 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

#define PAIR(H, T) Pair{#H "Beside" #T, Here::H, There::T}

INSTANTIATE_TEST_SUITE_P(
    Beside, LockOrderPairs,
    ::testing::Values(Pair{"WindowDeleteBesideReceipt", Here::WindowDelete, There::Receipt},
                      Pair{"WindowDeleteBesidePosting", Here::WindowDelete, There::Posting},
                      Pair{"WindowNewBesideReceipt", Here::WindowNew, There::Receipt},
                      Pair{"WindowNewBesidePosting", Here::WindowNew, There::Posting},
                      Pair{"ReceiptBesideReceipt", Here::Receipt, There::Receipt},
                      Pair{"ReceiptBesidePosting", Here::Receipt, There::Posting},
                      Pair{"PostingBesideReceipt", Here::Posting, There::Receipt},
                      Pair{"PostingBesidePosting", Here::Posting, There::Posting},
                      Pair{"WindowDeleteBesidePayment", Here::WindowDelete, There::Payment},
                      Pair{"PostingBesidePayment", Here::Posting, There::Payment},
                      // The cancellations, the reorganisations and the batch booking beside
                      // the payment and the receipt booking, either one held.
                      PAIR(CancelReceipt, Receipt), PAIR(CancelReceipt, Payment), PAIR(CancelReceipt, PaymentAtMark),
                      PAIR(CancelPayment, Receipt), PAIR(CancelPayment, Payment), PAIR(CancelPayment, PaymentAtMark),
                      PAIR(Reorg, Receipt), PAIR(Reorg, Payment), PAIR(Reorg, PaymentAtMark),
                      PAIR(FibuReorg, Receipt), PAIR(FibuReorg, Payment), PAIR(FibuReorg, PaymentAtMark),
                      PAIR(Batch, Receipt), PAIR(Batch, Payment), PAIR(Batch, PaymentAtMark),
                      PAIR(Receipt, CancelReceipt), PAIR(Receipt, CancelPayment), PAIR(Receipt, Reorg),
                      PAIR(Receipt, FibuReorg), PAIR(Receipt, Batch), PAIR(Receipt, BatchRow),
                      PAIR(Payment, CancelReceipt), PAIR(Payment, CancelPayment), PAIR(Payment, Reorg),
                      PAIR(Payment, FibuReorg), PAIR(Payment, Batch), PAIR(Payment, BatchRow),
                      // ... and beside each other.
                      PAIR(CancelReceipt, CancelReceipt), PAIR(CancelReceipt, CancelPayment),
                      PAIR(CancelReceipt, Reorg), PAIR(CancelReceipt, FibuReorg), PAIR(CancelReceipt, Batch),
                      PAIR(CancelReceipt, BatchRow), PAIR(CancelPayment, CancelReceipt),
                      PAIR(CancelPayment, CancelPayment), PAIR(CancelPayment, Reorg), PAIR(CancelPayment, FibuReorg),
                      PAIR(CancelPayment, Batch), PAIR(CancelPayment, BatchRow), PAIR(Reorg, CancelReceipt),
                      PAIR(Reorg, CancelPayment), PAIR(Reorg, Reorg), PAIR(Reorg, FibuReorg), PAIR(Reorg, Batch),
                      PAIR(Reorg, BatchRow), PAIR(FibuReorg, CancelReceipt), PAIR(FibuReorg, CancelPayment),
                      PAIR(FibuReorg, Reorg), PAIR(FibuReorg, FibuReorg), PAIR(FibuReorg, Batch),
                      PAIR(FibuReorg, BatchRow), PAIR(Batch, CancelReceipt), PAIR(Batch, CancelPayment),
                      PAIR(Batch, Reorg), PAIR(Batch, FibuReorg), PAIR(Batch, Batch), PAIR(Batch, BatchRow)),
    [](const ::testing::TestParamInfo<Pair>& i) { return std::string(i.param.name); });

#undef PAIR

namespace {

// What the journal window's user is doing while another copy posts.
struct WhileCase {
    const char* name;
    int command;   // 1 a new entry typed, 0 an entry changed, 2 the delete question read
    int month;     // the month the other copy posts into (the window shows March)
};

class JournalWhileTheUserWorks : public ::testing::TestWithParam<WhileCase> {};

} // namespace

// The window holds the year's posting mark only for its writes: while its user types an
// entry or reads the delete question, another copy's posting into the year (into the
// month shown or another) goes through without waiting. The window's write then stands
// beside that copy's entries, and the balances and the chart's booking counts hold both.
TEST_P(JournalWhileTheUserWorks, AnotherCopyPostsIntoTheYearMeanwhile)
{
    const WhileCase c = GetParam();
    Books env;
    // A plain entry of 20.00 to change or delete.
    fibutest::setEntry(3, 6, 20.0, rbxtest::key("1200"), rbxtest::key("8400"), 0, 0, 0, Y);
    ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    env.open();
    ASSERT_TRUE(env.win);
    const int plain = entryWith({"20.00"});
    ASSERT_GT(plain, 0);

    QString theirs;
    // The other copy posts while the user is busy: it holds the year at once.
    auto otherPosts = [&] {
        auto other = rt::test::spawnHelper(
            "lock-path-hold", env.dir,
            QStringList{"posting", QString::number(rbxtest::key("1200")), QString::number(rbxtest::key("8400")),
                        QString::number(c.month)});
        EXPECT_TRUE(other->ready()) << "the other copy holds the year while the user works";
        if (other->ready()) theirs = other->send("go");
    };
    if (c.command == 2) {
        env.win->vscListe->setValue(1);
        env.win->vscListe->setValue(plain);
        rt::test::ScopedDialogHandler boxes([&](const rt::DialogRequest& r) {
            if (!r.text.contains("wirklich gelöscht")) {
                ADD_FAILURE() << qPrintable(r.text);
                return rt::DialogReply{rt::Answer::Cancel, {}, {}};
            }
            otherPosts();
            return rt::DialogReply{rt::Answer::Yes, {}, {}};
        });
        env.win->CmdExec(2, 2);
        EXPECT_EQ(entryWith({"20.00"}), 0) << "the entry is deleted";
    } else {
        if (c.command == 0) {
            env.win->vscListe->setValue(1);
            env.win->vscListe->setValue(plain);
        }
        env.win->CmdExec(2, c.command);
        ASSERT_EQ(env.win->State(), FBJOURNL::JState::Entry);
        otherPosts();
        if (c.command == 1) {
            env.win->txtData[1]->setText("05.03.24");
            env.win->txtData[2]->setText("Neu");
            env.win->txtData[4]->setText("1200");
            env.win->txtData[5]->setText("8400");
        }
        env.win->txtData[3]->setText("70,00");
        FIBU_F::JrnHead.Chg = 1;
        env.win->cmdKeys[1]->click();
        if (c.command == 1) env.win->cmdKeys[0]->click();   // the next new entry, cancelled
        EXPECT_GT(entryWith({"70.00"}), 0) << "the window's entry is written";
        if (c.command == 0) EXPECT_EQ(entryWith({"20.00"}), 0) << "in place of the one changed";
    }
    EXPECT_EQ(env.win->State(), FBJOURNL::JState::List);
    EXPECT_EQ(theirs, "posted");
    env.close();
    if (c.month == 3) EXPECT_GT(entryWith({"50.00 Kopie"}), 0);
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(Beside, JournalWhileTheUserWorks,
                         ::testing::Values(WhileCase{"NewEntryTypedPostingIntoItsMonth", 1, 3},
                                           WhileCase{"NewEntryTypedPostingIntoMay", 1, 5},
                                           WhileCase{"EntryChangedPostingIntoItsMonth", 0, 3},
                                           WhileCase{"EntryChangedPostingIntoMay", 0, 5},
                                           WhileCase{"DeleteQuestionReadPostingIntoItsMonth", 2, 3},
                                           WhileCase{"DeleteQuestionReadPostingIntoMay", 2, 5}),
                         [](const ::testing::TestParamInfo<WhileCase>& i) { return std::string(i.param.name); });
