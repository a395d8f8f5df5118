// The journal window's furnishing: the client panel, the buttons and menus of each
// state, the variants of the program families, and the commands that open the month
// choice and the identifier list, that copy the page, and that start an entry when the
// cost-centre list takes the focus.
#include "JournalTestSupport.h"

#include "FBABRBTR_data.h"
#include "FIBU_F_variant.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <set>

using namespace fibutest;
using FIBU_F::JrnHead;

namespace {

std::set<int> visibleButtons(FBJOURNL* w)
{
    std::set<int> v;
    for (int i = 0; i <= 18; ++i)
        if (!w->cmdKeys[i]->isHidden()) v.insert(i);
    return v;
}

bool menuEnabled(FBJOURNL* w, int group) { return w->menuArray(group)->menu()->menuAction()->isEnabled(); }

// A client company with a name, town and street in its record.
void nameClient()
{
    MDT_F::MdtFile("get", 1);
    MDT_F::Mdt.Name = "Muster GmbH";
    MDT_F::Mdt.Ort = "Bremen";
    MDT_F::Mdt.Strasse = "Hafenstr. 4";
    MDT_F::MdtFile("put", 1);
}

} // namespace

TEST(JournalWindow, ClientPanelAndTheButtonsOfThisProgram)
{
    JournalBooks b;
    nameClient();
    FBJOURNL* w = b.open();
    EXPECT_TRUE(w->windowTitle().startsWith("Fibu Buchungszentrum Journal - "));
    EXPECT_EQ(w->txtInfo[0]->text(), "Muster GmbH, Bremen, Hafenstr. 4");
    EXPECT_EQ(w->txtInfo[1]->text(), QV_STD::MonthName(12) + " 2026");
    EXPECT_EQ(w->txtInfo[3]->text(), "001");
    EXPECT_TRUE(w->txtInfo[2]->isHidden());
    EXPECT_EQ(visibleButtons(w), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 17}));
    EXPECT_EQ(w->cmdKeys[7]->text(), "&Ausgabebeleg");
    EXPECT_EQ(w->cmdKeys[8]->text(), "&Einnahmebeleg");
    EXPECT_EQ(w->cboMonat0->count(), 12) << "January to December only";
    for (int i = 8; i <= 11; ++i) EXPECT_FALSE(w->menuArray(5)->item(i)->isVisible()) << i;
    EXPECT_TRUE(w->menuArray(5)->item(7)->isVisible());

    // The name line on top, the current period below it at the left of the number box.
    const QRect name = w->txtInfo[0]->geometry(), period = w->txtInfo[1]->geometry(),
                number = w->txtInfo[3]->geometry(), frame = w->fraInfo[1]->geometry();
    EXPECT_EQ(period.top(), name.bottom() + 1);
    EXPECT_NEAR(period.right() + 1, number.left() + rt::toPx(60) - rt::toPx(120), 1);
    EXPECT_NEAR(name.width(), frame.width() - number.width() - rt::toPx(240), 1);
    EXPECT_LT(name.right(), number.left()) << "the name line ends before the number box";
    EXPECT_LE(period.bottom(), frame.height());
}

TEST(JournalWindow, ButtonsAndMenusFollowTheState)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    ASSERT_EQ(w->State(), JState::List);
    EXPECT_EQ(w->cmdKeys[0]->text(), "Schließen");
    EXPECT_EQ(w->cmdKeys[1]->text(), "Eingabe");
    for (int g : {1, 2, 3, 5, 6}) EXPECT_TRUE(menuEnabled(w, g)) << g;
    for (int i = 0; i <= 17; ++i) {
        if (i != 10 && i != 11) {
            EXPECT_TRUE(w->cmdKeys[i]->isEnabled()) << i;
        }
    }
    EXPECT_TRUE(w->picCmdbox[0]->isEnabled());
    EXPECT_TRUE(w->picCmdbox[1]->isEnabled());

    // Entry and month choice: only "Abbruch" and "Ok", no menu.
    auto onlyCancelAndOk = [w] {
        EXPECT_EQ(w->cmdKeys[0]->text(), "Abbruch");
        EXPECT_EQ(w->cmdKeys[1]->text(), "Ok");
        for (int g : {1, 2, 3, 5, 6}) EXPECT_FALSE(menuEnabled(w, g)) << g;
        for (int i = 2; i <= 18; ++i) EXPECT_FALSE(w->cmdKeys[i]->isEnabled()) << i;
        EXPECT_TRUE(w->cmdKeys[0]->isEnabled());
        EXPECT_TRUE(w->cmdKeys[1]->isEnabled());
        EXPECT_FALSE(w->picCmdbox[0]->isEnabled());
        EXPECT_TRUE(w->picCmdbox[1]->isEnabled());
    };
    w->CmdExec(2, 0);
    ASSERT_EQ(w->State(), JState::Entry);
    onlyCancelAndOk();
    w->cmdKeys[0]->click();
    ASSERT_EQ(w->State(), JState::List);
    for (int g : {1, 2, 3, 5, 6}) EXPECT_TRUE(menuEnabled(w, g)) << g;
    w->CmdExec(1, 0);
    ASSERT_EQ(w->State(), JState::MonthChoice);
    onlyCancelAndOk();
}

TEST(JournalWindow, VariantsOfTheFamiliesAndEditions)
{
    struct Case {
        int family, edition;
        bool condo;
        const char* caption8;
        std::vector<int> shown, hidden, extra;
        bool months1to12;
    } cases[] = {
        {5, 91, false, "&Einnahmebeleg", {7, 8}, {9, 10, 11, 12, 13, 14, 18}, {}, true},
        {5, 52, false, "&Einnahmebeleg", {7, 8}, {9, 10, 11, 12, 13, 14, 18}, {}, true},
        {5, 50, false, "&Einnahmebeleg", {7, 8, 11, 18}, {9, 10, 14}, {8}, true},
        {5, 60, false, "&Einnahme MTR", {7, 8, 11, 13, 18}, {9, 10, 14}, {9}, true},
        {5, 65, false, "Einnahme MTR", {7, 9, 11, 14, 18}, {8, 10, 13}, {10}, true},
        {5, 70, false, "&Provision VSA", {7, 8, 9, 14}, {}, {11}, true},
        {5, 80, false, "&Einnahmebeleg", {}, {7, 8, 9, 10, 11, 12, 13, 14, 17, 18}, {}, true},
        {1, 10, true, "&Einnahme MTR", {7, 8, 9, 13, 14}, {}, {9, 10}, false},
        {1, 10, false, "&Einnahme MTR", {7, 8, 13}, {9, 14}, {8}, false},
        {2, 10, false, "&Einnahmebeleg", {7, 8}, {9, 14}, {8}, false},
        {4, 10, false, "&Provision VSA", {7, 8, 9, 14}, {}, {8, 11}, false},
        {3, 10, false, "", {}, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << "/" << c.edition << (c.condo ? " condo" : ""));
        const FBJOURNL::Variant v = FBJOURNL::VariantFor(c.family, c.edition, c.condo);
        EXPECT_EQ(v.caption8, c.caption8);
        EXPECT_EQ(v.shown, c.shown);
        EXPECT_EQ(v.hidden, c.hidden);
        EXPECT_EQ(v.extraShown, c.extra);
        EXPECT_EQ(v.months1to12, c.months1to12);
    }
}

// The buttons 8, 9, 13 and 14 open the address group their captions name.
TEST(JournalWindow, TenantButtonsTakeTheGroupTheirCaptionsName)
{
    struct Case {
        int family, edition;
        bool condo;
        const char *g8, *g9, *g13, *g14;
    } cases[] = {
        {5, 91, false, "DBT", "DBT", "DBT", "DBT"}, {5, 50, false, "DBT", "DBT", "DBT", "DBT"},
        {5, 60, false, "MTR", "EGT", "MTR", "EGT"}, {5, 65, false, "MTR", "EGT", "MTR", "EGT"},
        {5, 70, false, "VSA", "DBT", "VSA", "DBT"}, {1, 10, true, "MTR", "EGT", "MTR", "EGT"},
        {1, 10, false, "MTR", "EGT", "MTR", "EGT"}, {2, 10, false, "DBT", "DBT", "DBT", "DBT"},
        {4, 10, false, "VSA", "DBT", "VSA", "DBT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.family << "/" << c.edition << (c.condo ? " condo" : ""));
        const FBJOURNL::Variant v = FBJOURNL::VariantFor(c.family, c.edition, c.condo);
        EXPECT_EQ(v.group8, c.g8);
        EXPECT_EQ(v.group9, c.g9);
        EXPECT_EQ(v.group13, c.g13);
        EXPECT_EQ(v.group14, c.g14);
        // Where a caption names a group, it is the group the button opens.
        const std::pair<QString, QString> named[] = {
            {v.caption8, v.group8}, {v.caption9, v.group9}, {v.caption13, v.group13}, {v.caption14, v.group14}};
        for (const auto& [caption, group] : named) {
            const QString word = caption.section(' ', -1);
            if (word.size() == 3 && word == word.toUpper()) {
                EXPECT_EQ(word, group) << caption.toStdString();
            }
        }
    }
}

// Each member of the family settles the group its journal books income for: the group of
// the first income button the journal shows. Only the member that books tenants there
// tells the client's kind.
TEST(JournalWindow, EachEditionSettlesTheGroupItsJournalBooksIncomeFor)
{
    struct Build { int family, edition; } builds[] = {
        {5, 91}, {5, 50}, {5, 60}, {5, 65}, {5, 70}, {1, 10}, {2, 10}, {4, 10}, {4, 60},
    };
    for (const Build& b : builds) {
        SCOPED_TRACE(testing::Message() << b.family << "/" << b.edition);
        const QString code = QString::number(b.family) + "00" + QString::number(b.edition) + "0000001";
        const FBJOURNL::Variant v = FBJOURNL::VariantFor(b.family, b.edition, false);
        auto shows = [&](int i) { return std::find(v.shown.begin(), v.shown.end(), i) != v.shown.end(); };
        const QString journal = shows(8) ? v.group8 : shows(9) ? v.group9 : QStringLiteral("DBT");
        const QString settled = AbrAdrTyp(QV_Sys::FamilyNameOf(code), QV_Sys::EditionNameOf(code),
                                          FIBU_F::VariantGroup(b.family, b.edition));
        EXPECT_EQ(settled.toStdString(), journal.toStdString());
        EXPECT_EQ(QV_Sys::HvVariant(b.family, b.edition), journal == "MTR");
    }
}

// Whatever member of the family this build is (its product code setting), the journal
// shows and hides the buttons of that member's row of the table.
TEST(JournalWindow, ShowsTheButtonsOfThisBuildsEdition)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    const FBJOURNL::Variant v = FBJOURNL::VariantFor(QV_Sys::FamilyDigit(), QV_Sys::EditionNo(), false);
    for (int i : v.shown) EXPECT_TRUE(w->cmdKeys[i]->isVisibleTo(w)) << "button " << i;
    for (int i : v.hidden) EXPECT_FALSE(w->cmdKeys[i]->isVisibleTo(w)) << "button " << i;
    if (!v.caption8.isEmpty()) {
        EXPECT_EQ(w->cmdKeys[8]->text(), v.caption8);
    }
}

TEST(JournalWindow, MonthChoiceReleasesTheLockAndTakesTheChosenMonth)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    ASSERT_TRUE(w->LockHeld());
    w->menuArray(1)->trigger(0);   // "&Monatswahl"
    EXPECT_EQ(w->State(), JState::MonthChoice);
    EXPECT_FALSE(w->LockHeld());
    EXPECT_FALSE(w->vscListe->isEnabled());
    EXPECT_EQ(w->statusBar()->panelText(1), "Buchungsmonat und Jahr");
    w->cboMonat0->setCurrentIndex(w->cboMonat0->findData(2));
    w->cmdKeys[1]->click();
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_TRUE(w->LockHeld());
    EXPECT_EQ(FIBU_U::FbMonat, 2);
    EXPECT_EQ(JrnHead.Anz, 12);
}

// F1 opens the journal's help page, as the main window's status line tells: the window
// binds the key to its help entry, in the list and in the month choice.
TEST(JournalWindow, F1IsTheKeyOfTheHelpEntry)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    for (const bool monthChoice : {false, true}) {
        if (monthChoice) w->menuArray(1)->trigger(0);   // "&Monatswahl"
        QStringList bound;
        for (QAction* a : w->findChildren<QAction*>())
            if (a->shortcut() == QKeySequence(Qt::Key_F1) && a->shortcutContext() == Qt::WindowShortcut) bound << a->text();
        EXPECT_EQ(bound, QStringList{"&Hilfe und Anleitung"}) << (monthChoice ? "month choice" : "list");
        EXPECT_EQ(w->menuArray(6)->item(1)->text(), "&Hilfe und Anleitung");
    }
}

TEST(JournalWindow, IdentifierListOpensOnTheFibuListAndTheMonthComesBack)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    rt::test::Restore targets(FBJOURNL::Targets());
    QString title, key;
    bool lockDuring = false, chartDuring = true;
    FBJOURNL::Targets()[Windows::Target::dlgFbKnn] = [&](FBJOURNL& j) {
        title = j.Hand.KnnTitel;
        key = j.Hand.KnnKey;
        lockDuring = j.LockHeld();
        chartDuring = FIBU_F::KplHead.Anz > 0;   // the month was saved and the chart let go
    };
    w->menuArray(1)->trigger(7);   // "&Buchungskenner"
    EXPECT_EQ(title, "Fibukenner");
    EXPECT_EQ(key, "FBK");
    EXPECT_TRUE(lockDuring);
    EXPECT_FALSE(chartDuring);
    EXPECT_EQ(w->State(), JState::List);
    EXPECT_GT(FIBU_F::KplHead.Anz, 0);
    EXPECT_EQ(JrnHead.Anz, b.marchCount);
}

TEST(JournalWindow, CopyPutsTheSelectedCellsOnTheClipboard)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    QApplication::clipboard()->setText("alt");
    w->menuArray(2)->trigger(8);   // "&Kopieren (Clip)"
    const QString clip = QApplication::clipboard()->text();
    EXPECT_EQ(clip, w->flxgLst->clip());
    EXPECT_TRUE(clip.contains(w->txtData[2]->text())) << qPrintable(clip);
}
