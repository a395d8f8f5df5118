// The journal window beside copies that post into its year without the Fibu lock (the
// debit and clearing runs, receipts and payments booked from the person books): when the
// user comes back to the window, its list, its balance panel and the balances table
// "Kontensalden" show the month as the files hold it now, also while the table is open.
#include "BooksCheck.h"
#include "JournalEntrySupport.h"
#include "JournalListSupport.h"
#include "JournalTestSupport.h"

#include "Grid.h"
#include "dlgFbSld.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstring>

using namespace fibutest;

namespace {

// A balance value as the balance file holds it now.
double storedBalance(const JournalBooks& b, int key, int per)
{
    const QByteArray bytes = readAll(b.year(1, Year, FIBU_F::SldFileName(1, Year)));
    const qint64 at = qint64(FIBU_F::SldRecNo(key, per) - 1) * 8;
    double v = 0;
    if (bytes.size() >= at + 8) std::memcpy(&v, bytes.constData() + at, 8);
    return v;
}

// A month's entry count as its file holds it (the window holds its own month open).
int countOnDisk(int per)
{
    const QByteArray state = FIBU_F::JrnMonthState(1, Year, per);
    return state.left(state.indexOf(':')).toInt();
}

struct Figures {
    double vor = 0, mon = 0;
};

Figures stored(const JournalBooks& b, int key, int month)
{
    Figures f;
    for (int p = 0; p < month; ++p) f.vor += storedBalance(b, key, p);
    f.mon = storedBalance(b, key, month);
    return f;
}

// Another copy posts count entries into month (bank to revenue, amounts base + i / 100).
void otherCopyPosts(const JournalBooks& b, int month, int count, int base)
{
    auto poster = rt::test::spawnHelper("post-many", b.dir,
                                        QStringList{"1", QString::number(Year), QString::number(month),
                                                    QString::number(count), "1", QString::number(base)});
    ASSERT_TRUE(poster->ready());
    ASSERT_EQ(poster->send("go"), "started");
    ASSERT_EQ(poster->send("posted"), QString::number(count));
}

// The user goes to another window and comes back to w.
void comeBackTo(QWidget* w)
{
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    QApplication::processEvents();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

int rowOfKey(const dlgFbSld& d, int key)
{
    const QString name = FIBU_F::KplAcct(key).KtoBez.str();
    for (int r = 1; r < d.flxgLst->rows(); ++r)
        if (d.flxgLst->text(r, 0) == name) return r;
    return -1;
}

void expectTableRow(const dlgFbSld& d, int key, const Figures& f)
{
    const int r = rowOfKey(d, key);
    ASSERT_GT(r, 0) << "key " << key;
    EXPECT_EQ(d.flxgLst->text(r, 1), QV_STD::AmtFormat(0, 0, f.vor)) << "key " << key;
    EXPECT_EQ(d.flxgLst->text(r, 2), QV_STD::AmtFormat(0, 0, f.mon)) << "key " << key;
    EXPECT_EQ(d.flxgLst->text(r, 3), QV_STD::AmtFormat(0, 0, QV_STD::AmtRound(f.vor + f.mon))) << "key " << key;
}

} // namespace

TEST(JournalShowsTheFiles, PostingsOfAnotherCopyShowWhenTheUserComesBack)
{
    JournalBooks b(3);
    FBJOURNL* w = b.open();
    ASSERT_EQ(w->State(), JState::List);
    const int shownBefore = FIBU_F::JrnHead.Anz;
    const int bank = 1, revenue = 3;   // the accounts the other copy posts on

    // Into the month shown, and into the month before it (the balance brought in).
    otherCopyPosts(b, 3, 2, 500);
    otherCopyPosts(b, 2, 1, 700);
    ASSERT_EQ(countOnDisk(2), 13);
    ASSERT_EQ(storedCount(3), shownBefore + 2);
    comeBackTo(w);

    // The list is the file's, at its end as before: the last entry is current.
    expectListIsFile(w, 3);
    EXPECT_EQ(FIBU_F::JrnHead.Akt, shownBefore + 2);
    const FIBU_F::JrnRecord last = storedEntry(3, shownBefore + 2);
    ASSERT_EQ(last.Per, bank);
    // The balance panel shows the current entry's accounts as the files hold them.
    const Figures bankNow = stored(b, bank, 3), revenueNow = stored(b, revenue, 3);
    EXPECT_EQ(w->flxgSum->text(0, 1), QV_STD::AmtFormat(0, 2, bankNow.vor + bankNow.mon));
    EXPECT_EQ(w->flxgSum->text(1, 1), QV_STD::AmtFormat(0, 2, revenueNow.vor + revenueNow.mon));
    // The entry numbers count the month before with its new entry.
    EXPECT_EQ(w->flxgLst->text(w->flxgLst->row(), 0), QV_STD::NumZero(5, countOnDisk(1) + countOnDisk(2) + shownBefore + 2));

    // "Kontensalden": as the files hold the month when it opens, and again when the user
    // comes back to it after another posting.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<dlgFbSld*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        shown = true;
        expectTableRow(*d, bank, bankNow);
        expectTableRow(*d, revenue, revenueNow);
        otherCopyPosts(b, 3, 1, 900);
        comeBackTo(d);
        expectTableRow(*d, bank, stored(b, bank, 3));
        expectTableRow(*d, revenue, stored(b, revenue, 3));
        d->close();
    });
    w->CmdExec(1, 2);
    EXPECT_TRUE(shown);
    comeBackTo(w);
    expectListIsFile(w, 3);
    EXPECT_EQ(FIBU_F::JrnHead.Akt, shownBefore + 3);

    // The window's own next entry goes in behind them, and every balance is its entries'.
    w->CmdExec(2, 1);
    ASSERT_EQ(w->State(), JState::Entry);
    fill(w, "22.03.26", "Tankstelle", "119,00", "4530", "1200");
    w->cmdKeys[1]->click();
    w->cmdKeys[0]->click();
    EXPECT_EQ(storedCount(3), shownBefore + 4);
    EXPECT_EQ(QV_STD::RTrim(storedEntry(3, shownBefore + 4).Text.str()), "Tankstelle");
    b.win->close();
    bookscheck::expectBooksAgree(FIBU_F::KplMax);
}

TEST(JournalShowsTheFiles, AComebackInsideACommandWaitsForItsEnd)
{
    // The delete of the month's last entry is asked; while the question stands another
    // copy appends behind it and the user comes back to the window: the list, shown at
    // its end, would follow to the new last entry. It waits for the command's end: the
    // entry confirmed is the one taken out.
    JournalBooks b(3);
    FBJOURNL* w = b.open();
    const int shownBefore = FIBU_F::JrnHead.Anz;
    ASSERT_EQ(FIBU_F::JrnHead.Akt, shownBefore);
    const QByteArray meant = rt::encodeRecord(storedEntry(3, shownBefore));
    QStringList told;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            told << r.text;
            otherCopyPosts(b, 3, 2, 500);
            comeBackTo(w);
            return rt::DialogReply{rt::Answer::Yes, {}, {}};
        });
        w->CmdExec(2, 2);
    }
    ASSERT_EQ(told.size(), 1) << qPrintable(told.join("|"));
    EXPECT_TRUE(told[0].contains("wirklich gelöscht werden?")) << qPrintable(told[0]);
    for (int k = 1; k <= storedCount(3); ++k)
        EXPECT_NE(rt::encodeRecord(storedEntry(3, k)), meant) << "the entry confirmed is gone";
    EXPECT_EQ(storedCount(3), shownBefore + 1);
    expectListIsFile(w, 3);
}
