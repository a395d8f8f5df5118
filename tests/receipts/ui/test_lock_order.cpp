// The shared locks in one order: another copy runs a path that takes two of them and is
// held once it holds its first; a second path runs here beside it. Where this one meets
// the other copy's lock, the other copy goes on and this one tries again: both get
// through, neither waits for the other for good and neither gives up. The journal
// window's delete of a receipt's entry beside a receipt booking that held its place in
// the book was such a pair: the window held the year's posting mark and waited for the
// book's records, the booking held its record and waited for the mark.
#include "../PaymentTestSupport.h"
#include "AdrRbOpsSupport.h"

#include "FBJOURNL.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "RBX_U.h"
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
        l << r.BelNr.str().trimmed() + (QV_STD::BitTest(r.Status, RbPosted) ? " posted" : "");
    }
    RbFile("close", 1, Y, 0);
    l.sort();
    return l;
}

// The path run here.
enum class Here {
    WindowDelete,   // the journal window deletes R-1's entry and with it R-1
    WindowNew,      // the journal window enters a new entry
    Receipt,        // a receipt R-3 booked
    Posting,        // one entry posted into March
};
// The path of the other copy, held at its first lock.
enum class There {
    Receipt,   // a receipt R-2 booked, held once its place in the book is locked
    Posting,   // a run of postings, held once it holds the year
    Payment,   // R-2 (booked here first) paid, held once the payment holds its books
};

struct Pair {
    const char* name;
    Here here;
    There there;
};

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
    const QStringList args = p.there == There::Receipt   ? QStringList{"receipt", "R-2", QString::number(env.kd)}
                             : p.there == There::Payment ? QStringList{"payment", "2"}
                                                         : QStringList{"posting", QString::number(rbxtest::key("1200")),
                                                                       QString::number(rbxtest::key("8400")), "3"};
    auto other = rt::test::spawnHelper("lock-path-hold", env.dir, args);
    ASSERT_TRUE(other->ready());

    rt::test::NoLockPatience quick;
    QString theirs;   // the other copy's outcome, once it went on
    QStringList unexpected;
    rt::test::ScopedDialogHandler boxes([&](const rt::DialogRequest& r) {
        if (r.text.contains(Ask10)) return rt::DialogReply{rt::Answer::Yes, {}, {}};
        const QString all = r.title + " " + r.text;
        if (theirs.isEmpty() && (all.contains("gesperrt") || all.contains("Daten in Bearbeitung"))) {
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
    }
    // The window's user goes on working; the other copy, when this path never met it,
    // goes on now.
    if (theirs.isEmpty()) theirs = other->send("go");
    EXPECT_EQ(theirs, "posted") << "the other copy got through";
    EXPECT_TRUE(unexpected.isEmpty()) << qPrintable(unexpected.join("|"));
    env.close();

    QStringList want{"R-1 posted"};
    if (p.here == Here::WindowDelete) want.clear();
    if (p.here == Here::Receipt) want << "R-3 posted";
    if (p.there == There::Receipt || p.there == There::Payment) want << "R-2 posted";
    if (p.there == There::Payment) {
        RbHead.Gruppe = "DBT";
        const int at = RbFindKept(1, Y, paytest::receipt("R-2", env.kd, 200.0, 38.0), 2);
        ASSERT_GT(at, 0);
        EXPECT_NEAR(paytest::stored("DBT", at).Bezahlt, 238.0, 0.001) << "R-2 is paid";
        RbFile("close", 1, Y, 0);
    }
    want.sort();
    EXPECT_EQ(receipts(), want);
    if (p.here == Here::WindowNew) EXPECT_GT(entryWith({"50.00 Neu"}), 0);
    if (p.here == Here::Posting) EXPECT_GT(entryWith({"20.00"}), 0);
    if (p.there == There::Posting) EXPECT_GT(entryWith({"50.00 Kopie"}), 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(Beside, LockOrderPairs,
                         ::testing::Values(Pair{"WindowDeleteBesideReceipt", Here::WindowDelete, There::Receipt},
                                           Pair{"WindowDeleteBesidePosting", Here::WindowDelete, There::Posting},
                                           Pair{"WindowNewBesideReceipt", Here::WindowNew, There::Receipt},
                                           Pair{"WindowNewBesidePosting", Here::WindowNew, There::Posting},
                                           Pair{"ReceiptBesideReceipt", Here::Receipt, There::Receipt},
                                           Pair{"ReceiptBesidePosting", Here::Receipt, There::Posting},
                                           Pair{"PostingBesideReceipt", Here::Posting, There::Receipt},
                                           Pair{"PostingBesidePosting", Here::Posting, There::Posting},
                                           Pair{"WindowDeleteBesidePayment", Here::WindowDelete, There::Payment},
                                           Pair{"PostingBesidePayment", Here::Posting, There::Payment}),
                         [](const ::testing::TestParamInfo<Pair>& i) { return std::string(i.param.name); });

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
