// The sort dialog of an address book: its choices and messages, the update of a
// single new address, and the locks that keep another copy out while it works.
#include "../AdrTestSupport.h"

#include "dlgDSort.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace ADR_F;
using adrtest::AdrDir;
using rt::Answer;
using rt::test::MsgScript;

namespace {

struct SortEnv : AdrDir {
    SortEnv() : AdrDir("DBT") {}
    // count addresses named in reverse: the name order is the reverse of the code order.
    void fill(int count, bool sorted)
    {
        AdrFile("open");
        for (int i = 1; i <= count; ++i)
            adrtest::addAddress(QString("A%1").arg(i, 2, 10, QChar('0')), QString("Name %1").arg(count + 1 - i, 2, 10, QChar('0')));
        AdrFile("close");
        if (sorted) adrtest::sortBook();
        reset();
        AdrHead.Grp = "DBT";
    }
    QByteArray index() const { return adrtest::readAll(book("DBTSTM.dix")); }
    // The address numbers at positions 1..count of order k.
    static std::vector<int> order(int k, int count)
    {
        std::vector<int> out;
        QString master = "DBTSTM";
        IDX_F::IdxFile("open", master, count);
        for (int p = 1; p <= count; ++p) {
            int v = 0;
            IDX_F::IdxRec("get", p, k, v);
            out.push_back(v);
        }
        int first = -1;
        IDX_F::IdxHeader(1, first);
        out.push_back(first);   // behind the positions: the first unsorted one
        IDX_F::IdxFile("close", master);
        return out;
    }
};

// Opens the dialog as the address book does (header loaded, files closed) and runs act
// while it is open; act may leave it open.
void runSort(const std::function<void(dlgDSort&)>& act, bool* stillOpen = nullptr)
{
    AdrHead.Grp = "DBT";
    AdrFile("get", 0);
    AdrFile("close");
    dlgDSort dlg;
    bool ran = false;
    // The activation may let events run while it waits for a lock: act comes after it.
    std::function<void()> step = [&] {
        if (!dlg.Ready() && dlg.isVisible()) {
            QTimer::singleShot(10, step);
            return;
        }
        act(dlg);
        ran = true;
        if (stillOpen) *stillOpen = dlg.isVisible();
        if (dlg.isVisible()) dlg.cmdKeys[2]->click();
    };
    QTimer::singleShot(0, step);
    dlg.showModal();
    EXPECT_TRUE(ran);
}

void letter(dlgDSort& d, char c) { QTest::keyClick(d.cmdKeys[1], c); }

} // namespace

TEST(DSort, CaptionAndChoiceAfterActivation)
{
    SortEnv env;
    env.fill(3, false);
    runSort([](dlgDSort& d) {
        EXPECT_EQ(d.windowTitle(), "Daten Sortierung Adressen (2007) - DBT");
        EXPECT_EQ(d.cmdKeys[0]->text(), "&Neue Daten einfügen (Update)");
        EXPECT_EQ(d.cmdKeys[1]->text(), "&Reorganisation (Gesamt-Sortierung)");
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(d.cmdKeys[i]->isVisible()) << i;
        EXPECT_TRUE(d.cmdKeys[0]->isEnabled()) << "new addresses are unsorted";
        EXPECT_EQ(d.lblStatus->text(), "Auswahl Reorganisationsmodus");
        EXPECT_EQ(d.lblSM->text(), "");
        EXPECT_FALSE(d.ProgressBar1->isVisible());
        EXPECT_TRUE(d.LockHeld);
    });
}

TEST(DSort, OneAddressIsTooFewForEveryChoice)
{
    for (char c : {'U', 'R', 'S'}) {
        SortEnv env;
        env.fill(1, false);
        const QByteArray before = env.index();
        bool open = true;
        runSort(
            [&](dlgDSort& d) {
                MsgScript s{{"Es müssen mindestens 2 Datensätze vorliegen!"}};
                letter(d, c);
                EXPECT_EQ(s.seen().at(0).title, "Stammdaten Reorganisation");
                QApplication::processEvents();
            },
            &open);
        EXPECT_FALSE(open) << c;
        EXPECT_EQ(env.index(), before) << c;
    }
}

TEST(DSort, UpdateWithNothingUnsortedKeepsTheDialogOpen)
{
    SortEnv env;
    env.fill(4, true);
    const QByteArray before = env.index();
    bool open = false;
    runSort(
        [&](dlgDSort& d) {
            EXPECT_FALSE(d.cmdKeys[0]->isEnabled());
            {
                MsgScript s{{"Keine Daten zum Einfügen!\rEventuell Reorganisation wählen"}};
                letter(d, 'u');
            }
            QApplication::processEvents();
            EXPECT_TRUE(d.isVisible());
            EXPECT_FALSE(d.cmdKeys[0]->isEnabled());
            EXPECT_EQ(d.Result, 0);
        },
        &open);
    EXPECT_TRUE(open);
    EXPECT_EQ(env.index(), before);
}

TEST(DSort, TheOnlyNewAddressTakesItsPlaceInEveryOrder)
{
    SortEnv env;
    env.fill(5, true);
    // A sixth address, "A00" / "Name 00": first in both orders once sorted.
    AdrFile("open");
    const int n = adrtest::addAddress("A00", "Name 00");
    AdrFile("close");
    AdrDir::reset();
    EXPECT_EQ(SortEnv::order(0, 6).back(), 6) << "the first unsorted position is the new one";
    bool open = true;
    runSort(
        [&](dlgDSort& d) {
            EXPECT_TRUE(d.cmdKeys[0]->isEnabled());
            d.cmdKeys[0]->click();   // no message: the update closes the dialog
            QApplication::processEvents();
        },
        &open);
    EXPECT_FALSE(open);
    EXPECT_EQ(SortEnv::order(0, 6), (std::vector<int>{n, 1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(SortEnv::order(1, 6), (std::vector<int>{n, 5, 4, 3, 2, 1, 0}));
}

TEST(DSort, FullRunSortsEveryOrderAndSaysSo)
{
    SortEnv env;
    env.fill(8, false);
    bool open = true;
    QString status;
    runSort(
        [&](dlgDSort& d) {
            MsgScript s{{"Reorganisation  k o m p l e t t !"}};
            letter(d, 'r');
            status = d.lblStatus->text();
            QApplication::processEvents();
        },
        &open);
    EXPECT_FALSE(open);
    EXPECT_EQ(status, "K o m p l e t t");
    EXPECT_EQ(SortEnv::order(0, 8), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0}));
    EXPECT_EQ(SortEnv::order(1, 8), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1, 0}));
    // At the next opening there is nothing to insert.
    runSort([](dlgDSort& d) { EXPECT_FALSE(d.cmdKeys[0]->isEnabled()); });
}

TEST(DSort, HelpAndCloseKeys)
{
    SortEnv env;
    env.fill(2, false);
    bool open = true;
    runSort(
        [&](dlgDSort& d) {
            {
                MsgScript s{{"QVWSW.HLP", Answer::Ok, QString(), rt::DialogRequest::Help}};
                letter(d, 'i');
            }
            EXPECT_TRUE(d.isVisible());
            QTest::keyClick(d.cmdKeys[1], Qt::Key_Escape);
            QApplication::processEvents();
        },
        &open);
    EXPECT_FALSE(open);
}

// Another copy of the program cannot lock the book while the dialog is open, and an
// index that another copy holds is left as it is.
TEST(DSort, LocksKeepTheOtherCopyOut)
{
    SortEnv env;
    env.fill(6, false);
    auto book = rt::test::spawnHelper("adr", env.dir, QStringList{"DBT"});
    ASSERT_TRUE(book->ready());
    runSort([&](dlgDSort& d) {
        EXPECT_TRUE(d.LockHeld);
        EXPECT_EQ(book->send("lock 0"), "0") << "the whole book is refused";
        EXPECT_EQ(book->send("lock 3"), "0") << "so is a single address";
    });
    EXPECT_EQ(book->send("lock 0"), "1") << "free again once the dialog is closed";
    EXPECT_EQ(book->send("unlock"), "1");
    book->finish();

    auto index = rt::test::spawnHelper("index", env.dir, QStringList{"DBTSTM", "6"});
    ASSERT_TRUE(index->ready());
    ASSERT_EQ(index->send("lock"), "1");
    const QByteArray before = env.index();
    QString status;
    bool open = true;
    // The index state read at activation is refused as well: no update is offered.
    MsgScript s{{"Indexdaten in Bearbeitung!", Answer::Cancel}, {"Indexdaten in Bearbeitung!", Answer::Cancel}};
    runSort(
        [&](dlgDSort& d) {
            EXPECT_FALSE(d.cmdKeys[0]->isEnabled());
            letter(d, 'R');
            status = d.lblStatus->text();
            QApplication::processEvents();
        },
        &open);
    EXPECT_TRUE(s.done());
    EXPECT_FALSE(open);
    EXPECT_NE(status, "K o m p l e t t");
    EXPECT_EQ(env.index(), before) << "nothing written";
    index->finish();
}

TEST(DSort, BookLockedByAnotherCopyClosesTheDialogAtOnce)
{
    SortEnv env;
    env.fill(3, false);
    auto book = rt::test::spawnHelper("adr", env.dir, QStringList{"DBT"});
    ASSERT_TRUE(book->ready());
    ASSERT_EQ(book->send("lock 0"), "1");
    MsgScript s{{"Datei ist in Bearbeitung!", Answer::Cancel}};
    AdrFile("get", 0);
    AdrFile("close");
    dlgDSort dlg;
    QTimer::singleShot(10000, &dlg, [&] {
        ADD_FAILURE() << "the dialog stayed open";
        dlg.done(0);
    });
    dlg.showModal();   // closes by itself
    EXPECT_TRUE(s.done());
    EXPECT_FALSE(dlg.LockHeld);
    EXPECT_FALSE(dlg.cmdKeys[1]->isVisibleTo(&dlg)) << "no choice was offered";
    EXPECT_EQ(book->send("unlock"), "1");
    book->finish();
}
