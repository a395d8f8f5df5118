// Account names whole wherever a list shows them: a chart whose names fill all 32
// characters of their designation, on a small and a large screen, in the journal's list
// and its balance panel, the account sheet's list and "Kontensalden".
#include "SheetTestSupport.h"

#include "Form.h"
#include "Grid.h"
#include "LayoutCheck.h"
#include "WindowTestSupport.h"
#include "dlgFbSld.h"

#include <gtest/gtest.h>

#include <QApplication>

using namespace fibutest;

namespace {

// Names of 32 characters with wide letters, as a chart may hold them.
const QString LongBank = QStringLiteral("1200 Guthaben bei Kreditinstitut");
const QString LongRevenue = QStringLiteral("8400 Erlöse Warenverkäufe Inland");

// The saved chart of client 1 with the bank and revenue accounts named long.
void nameLong(const JournalBooks& b)
{
    ASSERT_EQ(LongBank.size(), 32);
    ASSERT_EQ(LongRevenue.size(), 32);
    ASSERT_EQ(FIBU_F::KplFile("load", 1, Year), 1);
    FIBU_F::KplLst[std::size_t(FIBU_F::KplPos[std::size_t(b.k1200)])].KtoBez = LongBank;
    FIBU_F::KplLst[std::size_t(FIBU_F::KplPos[std::size_t(b.k8400)])].KtoBez = LongRevenue;
    ASSERT_EQ(FIBU_F::KplFile("save", 1, Year), 1);
    FIBU_F::KplFile("clear", 0, 0);
}

const QRect Screens[] = {QRect(0, 0, 1024, 768), QRect(0, 0, 1600, 1000)};

std::string faultsOf(const QWidget* w)
{
    QApplication::processEvents();
    return rt::test::layoutFaults(w).join('\n').toStdString();
}

// A cell's text with its line breaks read as blanks.
std::string oneLine(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).toStdString(); }

} // namespace

// January: ten entries from the bank to the revenue account, both named long.
TEST(AccountNamesWhole, JournalListAndBalancePanel)
{
    for (const QRect& screen : Screens) {
        rt::test::ScopedScreenArea area(screen);
        JournalBooks b(1);
        nameLong(b);
        // The journal covers the main window, which fills the screen.
        QWidget main;
        main.setGeometry(screen);
        main.show();
        rt::test::Restore<QWidget*> mainForm{MainForm, &main};
        FBJOURNL* w = b.open();
        ASSERT_EQ(w->State(), JState::List);
        // Whole on the one line or the two lines a row of the list has.
        EXPECT_EQ(oneLine(w->flxgLst->text(1, 6)), LongBank.toStdString());
        EXPECT_EQ(oneLine(w->flxgLst->text(1, 7)), LongRevenue.toStdString());
        EXPECT_EQ(w->flxgSum->text(0, 0).toStdString(), LongBank.toStdString());
        EXPECT_EQ(w->flxgSum->text(1, 0).toStdString(), LongRevenue.toStdString());
        std::string cols;
        for (int c = 0; c < 9; ++c) cols += std::to_string(w->flxgLst->columnWidth(c)) + " ";
        EXPECT_EQ(faultsOf(w), "") << "at " << screen.width() << " window " << w->width() << " columns " << cols;
    }
}

TEST(AccountNamesWhole, AccountSheetList)
{
    for (const QRect& screen : Screens) {
        rt::test::ScopedScreenArea area(screen);
        SheetBooks b(3, 4);
        nameLong(b);
        FBKONTO* w = b.openFromMenu();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w->flxgLst, Qt::Key_K);
        enterAccount(w, "1200");
        ASSERT_EQ(w->Modus, 0);
        bool shown = false;
        for (int r = 0; r < w->flxgLst->rows(); ++r) shown = shown || w->flxgLst->text(r, 5) == LongRevenue;
        EXPECT_TRUE(shown) << "at " << screen.width();
        EXPECT_EQ(faultsOf(w), "") << "at " << screen.width();
    }
}

TEST(AccountNamesWhole, Balances)
{
    for (const QRect& screen : Screens) {
        rt::test::ScopedScreenArea area(screen);
        JournalBooks b(1);
        nameLong(b);
        b.open();
        dlgFbSld d(SldVor, SldMon);
        d.show();
        bool shown = false;
        for (int r = 1; r < d.flxgLst->rows(); ++r) shown = shown || d.flxgLst->text(r, 0).trimmed() == LongBank;
        EXPECT_TRUE(shown) << "at " << screen.width();
        EXPECT_EQ(faultsOf(&d), "") << "at " << screen.width();
    }
}
