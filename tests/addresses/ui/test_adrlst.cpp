// The pick list of an address book: captions, paging through a long list, marking,
// the letter search, the new search in any sort key, the export of the marked
// entries, the answer in the shared hand-over, and the search that opens it.
#include "../AdrTestSupport.h"

#include "ADR_U.h"
#include "CMNDLG.h"
#include "FIBU_U.h"
#include "Grid.h"
#include "dlgAdrLstADB.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>
#include <functional>

using namespace ADR_F;
using adrtest::AdrDir;
using rt::Answer;
using rt::test::MsgScript;

namespace {

constexpr int Year = 126;

// A customer book open as a caller holds it, and the shared state the list touches
// put back at the end.
struct ListEnv : AdrDir {
    rt::test::Restore<QWidget*> main{MainForm};
    rt::test::Restore<QWidget*> caller{CallerForm};
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, 0};
    rt::test::Restore<QString> src{ADR_U::AdrLstSrc, QString()};
    rt::test::Restore<QString> expFile{CMNDLG::ExpFile};
    rt::test::Restore<QString> expDir{CMNDLG::ExpDir};
    std::vector<int> nums;   // address numbers in creation order

    QString grp_;

    explicit ListEnv(const QString& grp = "DBT") : AdrDir(grp), grp_(grp)
    {
        MDT_F::Mdt.AktJahr = Year;
        MainForm = nullptr;
        CallerForm = nullptr;
        ADR_U::AdrLstOk = 0;
        ADR_U::AdrLstMax = 0;
    }
    ~ListEnv() { ADR_U::AdrLstShow = savedHook; }
    std::function<void()> savedHook = ADR_U::AdrLstShow;

    // Addresses with code, name and first name, sorted by code (order 0) and name (1).
    void add(const QString& code, const QString& name, const QString& vorname = QString())
    {
        AdrFile("open");
        nums.push_back(adrtest::addAddress(code, name, vorname));
        AdrFile("close");
    }
    void sorted()
    {
        adrtest::sortBook();
        reset();
        AdrHead.Grp = grp_;
    }
    // The caller's opens: the book, its header and its index.
    void open(int sortKey = 0)
    {
        AdrHead.Grp = grp_;
        ASSERT_EQ(AdrFile("open"), 1);
        AdrFile("get", 0);
        AdrHead.aktsm = qint16(sortKey);
        IDX_F::IdxFile("create", AdrHead.Grp.str() + "STM", AdrHead.RecMax);
    }
    void close()
    {
        IDX_F::IdxFile("close", AdrHead.Grp.str() + "STM");
        AdrFile("close");
    }
    // The whole book in the current sort order, unmarked, entry anz shown first.
    static void prepare(int anz)
    {
        const int n = AdrHead.anzd;
        ADR_U::AdrLstPos.assign(size_t(n) + 1, 0);
        ADR_U::AdrLstRec.assign(size_t(n) + 1, 0);
        ADR_U::AdrLstPos[0] = ADR_U::AdrLstRec[0] = n;
        for (int p = 1; p <= n; ++p) {
            int rec = 0;
            IDX_F::IdxRec("get", p, AdrHead.aktsm, rec);
            ADR_U::AdrLstPos[size_t(p)] = -p;
            ADR_U::AdrLstRec[size_t(p)] = rec;
        }
        ADR_U::AdrLstAnz = anz;
        ADR_U::AdrLstMax = 0;
    }
};

// Shows the list modally and runs act while it is open; the list is cancelled
// afterwards unless act closed it.
void runList(const std::function<void(dlgAdrLstADB&)>& act)
{
    dlgAdrLstADB dlg;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        act(dlg);
        ran = true;
        if (dlg.isVisible()) dlg.reject();
    });
    dlg.showModal();
    EXPECT_TRUE(ran);
}

QString cell(dlgAdrLstADB& d, int row, int field) { return d.flxgLst->text(row, d.ColumnOf(field)); }
QString current(dlgAdrLstADB& d, int field = 0) { return cell(d, d.V() - d.T() + 1, field); }

void key(dlgAdrLstADB& d, int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(d.vscListe, Qt::Key(k), m); }
void type(dlgAdrLstADB& d, char c) { QTest::keyClick(d.vscListe, c); }

bool allUnmarked()
{
    for (size_t i = 1; i < ADR_U::AdrLstPos.size(); ++i)
        if (ADR_U::AdrLstPos[i] > 0) return false;
    return true;
}

// Five customers, created in this order:
//   code order 10 Meier, 20 Zorn, 30 Bauer Hans, 40 Abel, 50 Bauer Otto;
//   name order Abel (40), Bauer Hans (30), Bauer Otto (50), Meier (10), Zorn (20).
struct Five : ListEnv {
    Five()
    {
        add("10", "Meier", "Eva");
        add("40", "Abel", "Anna");
        add("50", "Bauer", "Otto");
        add("20", "Zorn", "Ute");
        add("30", "Bauer", "Hans");
        sorted();
    }
};

} // namespace

TEST(AdrList, CaptionNamesTheBookAndTheColumnsFollowTheSortKey)
{
    struct Case {
        const char* grp;
        const char* shownAs;   // the code the caller holds in the header
        int sortKey;
        const char* caption;
        QStringList titles;
    } cases[] = {
        {"KRD", "ADR", 0, "Adressenauswahl - (ADR)",
         {"AdrCode", "Nachname", "Vorname", "Zusatz", "Ort", "Straße", "Kenner"}},
        {"KRD", "KRD", 1, "Adressenauswahl - Adressbuch (KRD)",
         {"Nachname", "Vorname", "Zusatz", "Ort", "Straße", "Kenner", "AdrCode"}},
    };
    for (const Case& c : cases) {
        ListEnv env(c.grp);
        env.add("K1", "Kern");
        env.add("K2", "Abt");
        env.sorted();
        env.open(c.sortKey);
        AdrHead.Grp = QString::fromLatin1(c.shownAs);
        ListEnv::prepare(1);
        runList([&](dlgAdrLstADB& d) {
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.caption));
            QStringList titles;
            for (int col = 0; col <= d.LastCol(); ++col) titles << d.flxgLst->text(0, col);
            QStringList expected = c.titles;
            expected << "VrrKto/" + QV_STD::CurrName(QV_STD::WhgModus);
            EXPECT_EQ(titles, expected) << c.caption;
            EXPECT_EQ(d.cboSM->count(), 2);
            EXPECT_EQ(d.cboSM->itemText(1), "Name");
            EXPECT_EQ(d.cboSM->currentIndex(), c.sortKey);
        });
        env.close();
    }
}

TEST(AdrList, FirstEntryShownWhenThePresetIsOutsideTheList)
{
    for (int anz : {0, 6, -3, 99}) {
        Five env;
        env.open();
        ListEnv::prepare(anz);
        runList([&](dlgAdrLstADB& d) {
            EXPECT_EQ(d.T(), 1) << anz;
            EXPECT_EQ(d.V(), 1) << anz;
            EXPECT_EQ(d.vscListe->value(), 1);
            EXPECT_EQ(current(d), "10");
            EXPECT_EQ(d.stbStatus->panelText(1), "Markiert: 0 von 5");
        });
        EXPECT_EQ(ADR_U::AdrLstAnz, 1);
        EXPECT_EQ(ADR_U::AdrLstOk, 0);
        env.close();
    }
}

TEST(AdrList, PresetEntryIsCurrentAndTakenOverWithEnter)
{
    Five env;
    env.open();
    ListEnv::prepare(4);
    ADR_U::AdrLstSrc = "4";
    runList([&](dlgAdrLstADB& d) {
        EXPECT_EQ(d.V(), 4);
        EXPECT_EQ(current(d), "40");
        EXPECT_EQ(current(d, 3), "Abel");
        EXPECT_EQ(d.stbStatus->panelText(1), "Markiert: 0 von 5 | Suchbegriff: 4");
        key(d, Qt::Key_Return);
    });
    EXPECT_EQ(ADR_U::AdrLstOk, 1);
    EXPECT_EQ(ADR_U::AdrLstAnz, 4);
    EXPECT_EQ(std::abs(ADR_U::AdrLstPos[4]), 4);
    EXPECT_EQ(ADR_U::AdrLstRec[4], env.nums[1]);
    env.close();
}

TEST(AdrList, ClickBelowTheLastEntryAndSpaceOnTheLastEntry)
{
    Five env;
    env.open();
    ListEnv::prepare(1);
    runList([&](dlgAdrLstADB& d) {
        ASSERT_GT(d.Rows(), 7) << "the page has room below the list";
        d.GridClick(d.Rows() - 1);
        EXPECT_EQ(d.V(), 5);
        EXPECT_EQ(current(d), "50");
        key(d, Qt::Key_Space);
        EXPECT_EQ(d.V(), 5) << "the last entry stays current";
        EXPECT_GT(ADR_U::AdrLstPos[5], 0);
        EXPECT_EQ(ADR_U::AdrLstMax, 1);
        EXPECT_EQ(d.flxgLst->cellBackColor(5, 0), d.palette().color(QPalette::Highlight));
        EXPECT_EQ(d.stbStatus->panelText(1), "Markiert: 1 von 5");
        // Space elsewhere marks and moves on; a double click marks without moving.
        d.GridClick(1);
        key(d, Qt::Key_Space);
        EXPECT_EQ(d.V(), 2);
        emit d.flxgLst->cellClicked(3, 0);
        emit d.flxgLst->cellDoubleClicked(3, 0);
        EXPECT_EQ(d.V(), 3);
        EXPECT_GT(ADR_U::AdrLstPos[3], 0);
        EXPECT_EQ(ADR_U::AdrLstMax, 3);
    });
    // The marks outlive the window.
    EXPECT_EQ(ADR_U::AdrLstMax, 3);
    EXPECT_GT(ADR_U::AdrLstPos[1], 0);
    EXPECT_LT(ADR_U::AdrLstPos[2], 0);
    env.close();
}

TEST(AdrList, LetterSearchWrapsToTheFirstEntryAndStaysWhenNothingMatches)
{
    Five env;
    env.open(1);   // by name: Abel, Bauer, Bauer, Meier, Zorn
    ListEnv::prepare(5);
    runList([&](dlgAdrLstADB& d) {
        EXPECT_EQ(current(d, 3), "Zorn");
        type(d, 'a');
        EXPECT_EQ(d.V(), 1) << "from the last entry the search starts at the first";
        type(d, 'b');
        EXPECT_EQ(d.V(), 2);
        type(d, 'b');
        EXPECT_EQ(d.V(), 3);
        type(d, 'b');
        EXPECT_EQ(d.V(), 2) << "past the last match the search starts again at the top";
        type(d, 'q');
        EXPECT_EQ(d.V(), 2) << "no name begins with Q";
        type(d, 'm');
        EXPECT_EQ(d.V(), 4);
        type(d, '#');
        EXPECT_EQ(d.V(), 4);
        EXPECT_TRUE(d.cmdKeys[0]->isEnabled());
        EXPECT_EQ(d.cancelButton(), d.cmdKeys[0]);
    });
    env.close();
}

TEST(AdrList, NewSearchWithEmptyTextAndWithTextMatchingNothing)
{
    Five env;
    env.open();
    ListEnv::prepare(3);
    runList([&](dlgAdrLstADB& d) {
        d.CmdExec(3);   // every entry marked
        d.txtSearch->clear();
        d.CmdExec(11);
        EXPECT_EQ(ADR_U::AdrLstPos[0], 5);
        EXPECT_EQ(d.V(), 1);
        EXPECT_EQ(ADR_U::AdrLstMax, 0);
        EXPECT_TRUE(allUnmarked());
        // "35" lies between 30 and 40: the whole book, 40 current.
        d.txtSearch->setText(" 35 ");
        d.CmdExec(11);
        EXPECT_EQ(ADR_U::AdrLstPos[0], 5);
        EXPECT_EQ(current(d), "40");
        // A prefix that matches narrows the list.
        d.txtSearch->setText("2");
        d.CmdExec(11);
        EXPECT_EQ(ADR_U::AdrLstPos[0], 1);
        EXPECT_EQ(current(d), "20");
        EXPECT_EQ(cell(d, 2, 0), "");
    });
    EXPECT_EQ(ADR_U::AdrLstSrc, "") << "the search text of the caller stays";
    env.close();
}

TEST(AdrList, NewSearchInAnotherSortKeyBecomesTheBooksCurrentKey)
{
    Five env;
    env.open(0);
    ListEnv::prepare(1);
    runList([&](dlgAdrLstADB& d) {
        d.cboSM->setCurrentIndex(1);
        EXPECT_EQ(d.SortKey(), 0) << "choosing alone does not search";
        d.txtSearch->setText("bauer");
        QTest::keyClick(d.cboSM, Qt::Key_Return);
        EXPECT_EQ(d.SortKey(), 1);
        EXPECT_EQ(d.flxgLst->text(0, 0), "Nachname");
        ASSERT_EQ(ADR_U::AdrLstPos[0], 2);
        EXPECT_EQ(std::abs(ADR_U::AdrLstPos[1]), 2);
        EXPECT_EQ(std::abs(ADR_U::AdrLstPos[2]), 3);
        EXPECT_EQ(current(d, 3), "Bauer");
        d.CmdExec(7);
        d.CmdExec(5);
    });
    EXPECT_EQ(ADR_U::AdrLstOk, 1);
    EXPECT_EQ(ADR_U::AdrLstAnz, 2);
    EXPECT_EQ(AdrHead.aktsm, 1);
    // Position 3 of the name order is Bauer, Otto (code 30).
    int rec = 0;
    IDX_F::IdxRec("get", std::abs(ADR_U::AdrLstPos[2]), AdrHead.aktsm, rec);
    EXPECT_EQ(rec, env.nums[2]);
    env.close();
    AdrFile("get", 0);
    EXPECT_EQ(AdrHead.aktsm, 1) << "stored in the book's header";
    AdrFile("close");
}

TEST(AdrList, CloseBoxAfterAnEarlierTakeOverAnswersNothingTaken)
{
    Five env;
    env.open();
    ListEnv::prepare(2);
    runList([](dlgAdrLstADB& d) { d.CmdExec(5); });
    EXPECT_EQ(ADR_U::AdrLstOk, 1);
    runList([](dlgAdrLstADB& d) {
        d.CmdExec(7);
        d.close();
    });
    EXPECT_EQ(ADR_U::AdrLstOk, 0);
    EXPECT_EQ(ADR_U::AdrLstAnz, 3) << "the current entry comes back all the same";
    runList([](dlgAdrLstADB& d) { QTest::keyClick(d.vscListe, Qt::Key_Escape); });
    EXPECT_EQ(ADR_U::AdrLstOk, 0);
    env.close();
}

TEST(AdrList, ExportWritesTheMarkedEntriesOnly)
{
    Five env;
    env.open();
    ListEnv::prepare(1);
    const QString none = env.dir.path("none.tsv"), two = env.dir.path("two.tsv");
    runList([&](dlgAdrLstADB& d) {
        {
            MsgScript s{{"Datenexport nach", Answer::Ok, none, rt::DialogRequest::FileSave}};
            d.CmdExec(1);
        }
        d.GridClick(2);
        d.CmdExec(4);
        d.GridClick(4);
        d.CmdExec(4);
        {
            MsgScript s{{"Datenexport nach", Answer::Ok, two, rt::DialogRequest::FileSave}};
            d.cmdKeys[1]->click();
        }
        // Cancelled: nothing written.
        MsgScript s{{"Datenexport nach", Answer::Cancel, QString(), rt::DialogRequest::FileSave}};
        d.CmdExec(1);
    });
    const QStringList noneLines = QString::fromLatin1(adrtest::readAll(none)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(noneLines.size(), 1) << "the title row only";
    EXPECT_TRUE(noneLines[0].startsWith("Absender\t"));
    const QStringList twoLines = QString::fromLatin1(adrtest::readAll(two)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(twoLines.size(), 3);
    EXPECT_TRUE(twoLines[1].contains("Zorn")) << twoLines[1].toStdString();
    EXPECT_TRUE(twoLines[2].contains("Abel")) << twoLines[2].toStdString();
    env.close();
}

TEST(AdrList, AllMarkedThenNoneMarked)
{
    Five env;
    env.open();
    ListEnv::prepare(1);
    runList([&](dlgAdrLstADB& d) {
        d.cmdKeys[3]->click();
        EXPECT_EQ(ADR_U::AdrLstMax, 5);
        for (int i = 1; i <= 5; ++i) EXPECT_GT(ADR_U::AdrLstPos[size_t(i)], 0);
        EXPECT_EQ(d.stbStatus->panelText(1), "Markiert: 5 von 5");
        d.cmdKeys[2]->click();
    });
    EXPECT_EQ(ADR_U::AdrLstMax, 0);
    EXPECT_TRUE(allUnmarked());
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(ADR_U::AdrLstPos[size_t(i)], -i);
    env.close();
}

TEST(AdrList, ClearingColumnShowsTheWorkingYearWithoutChangingTheFibuYear)
{
    Five env;
    // Address 10 (created first) has 12.50 on its clearing account of the working year.
    VrrFile("init", Year);
    Vrr[0] = 12.5;
    VrrFile("put", Year, env.nums[0]);
    VrrFile("close", Year);
    env.open();
    ASSERT_EQ(AdrHead.Jahr, Year);
    ListEnv::prepare(1);
    runList([&](dlgAdrLstADB& d) {
        EXPECT_EQ(d.VrrYear(), Year);
        EXPECT_EQ(FIBU_U::FbJahr, 0);
        ASSERT_GE(d.ColumnOf(8), 0);
        EXPECT_EQ(current(d, 8), "12,50");
        EXPECT_EQ(cell(d, 2, 8), "0,00");
    });
    EXPECT_EQ(FIBU_U::FbJahr, 0) << "the journal's date checks read the shared year";
    // An open Fibu year is the year of the column.
    FIBU_U::FbJahr = Year - 1;
    runList([&](dlgAdrLstADB& d) { EXPECT_EQ(d.VrrYear(), Year - 1); });
    EXPECT_EQ(FIBU_U::FbJahr, Year - 1);
    env.close();
}

// A clearing year file cut inside a record: the column shows no balance but that the
// file is damaged (the box names it), and the file keeps its bytes.
TEST(AdrList, ClearingColumnOfADamagedFileShowsNoFigure)
{
    Five env;
    VrrFile("init", Year);
    Vrr[0] = 12.5;
    for (int n : env.nums) VrrFile("put", Year, n);
    VrrFile("close", Year);
    const QString path = env.year(Year, "DBTVRR26.qvd");
    const QByteArray cut = adrtest::readAll(path).chopped(56);
    adrtest::writeAll(path, cut);
    env.open();
    ListEnv::prepare(1);
    {
        MsgScript boxes{{"Personenkonten beschädigt: " + QFileInfo(path).absoluteFilePath()}};
        runList([&](dlgAdrLstADB& d) {
            ASSERT_GE(d.ColumnOf(8), 0);
            EXPECT_EQ(current(d, 8), "beschädigt");
            EXPECT_EQ(cell(d, 2, 8), "beschädigt");
        });
    }
    EXPECT_EQ(adrtest::readAll(path), cut);
    env.close();
}

TEST(AdrList, DetailsPaneShowsTheCurrentAddress)
{
    Five env;
    AdrFile("open");
    AdrFile("get", env.nums[0]);
    AdrVal.Telefon = "0228 123";
    AdrVal.Mandant = 7;
    Adr.Strasse = "Ring 4";
    Adr.Ort = "53111 Bonn";
    AdrFile("put", env.nums[0]);
    AdrFile("close");
    env.open();
    ListEnv::prepare(1);
    runList([&](dlgAdrLstADB& d) {
        EXPECT_FALSE(d.picDetails->isVisibleTo(&d));
        key(d, Qt::Key_Right);
        EXPECT_TRUE(d.picDetails->isVisibleTo(&d));
        EXPECT_EQ(d.cmdKeys[6]->text(), "<< &Details");
        EXPECT_EQ(d.DetailText(0), "[10]");
        EXPECT_EQ(d.DetailText(2), "Eva Meier\n");
        EXPECT_EQ(d.DetailText(3), "Ring 4\n53111 Bonn");
        EXPECT_EQ(d.lblFeld[0]->text(), "Mandant");
        EXPECT_EQ(d.DetailText(4), "007");
        EXPECT_EQ(d.DetailText(7), "0228 123");
        // A click on another row refills the pane; the keyboard alone does not.
        d.GridClick(2);
        EXPECT_EQ(d.DetailText(0), "[20]");
        key(d, Qt::Key_Down);
        EXPECT_EQ(d.DetailText(0), "[20]");
        d.cmdKeys[6]->click();
        EXPECT_FALSE(d.picDetails->isVisibleTo(&d));
        EXPECT_EQ(d.cmdKeys[6]->text(), "&Details >>");
    });
    env.close();
}

TEST(AdrList, CopyPutsTheCurrentRowOnTheClipboard)
{
    Five env;
    env.open();
    ListEnv::prepare(2);
    runList([&](dlgAdrLstADB& d) {
        d.menuArray(1)->trigger(0);
        const QString clip = QApplication::clipboard()->text();
        EXPECT_TRUE(clip.startsWith("20\tZorn\tUte")) << clip.toStdString();
    });
    env.close();
}

// Stepping through 500 entries by one row, by pages and by dragging the thumb shows
// every entry in its place on the page.
TEST(AdrList, PagingThroughFiveHundredEntries)
{
    ListEnv env;
    AdrFile("open");
    for (int i = 1; i <= 500; ++i) env.nums.push_back(adrtest::addAddress(QString("C%1").arg(i, 3, 10, QChar('0')), "N"));
    AdrFile("close");
    env.open();
    ListEnv::prepare(1);
    const int n = 500;
    auto code = [](int i) { return QString("C%1").arg(i, 3, 10, QChar('0')); };
    runList([&](dlgAdrLstADB& d) {
        const int page = d.Rows() - 1;
        ASSERT_GT(page, 5);
        ASSERT_LT(page, 100);
        // Every row of the page holds its entry; the cursor row holds the current one.
        auto checkPage = [&](const char* how) {
            ASSERT_EQ(d.vscListe->value(), d.V()) << how;
            ASSERT_GE(d.V(), d.T()) << how;
            ASSERT_LE(d.V(), d.T() + page - 1) << how;
            ASSERT_EQ(d.flxgLst->row(), d.V() - d.T() + 1) << how;
            for (int r = 1; r <= page; ++r) {
                const int i = d.T() + r - 1;
                ASSERT_EQ(cell(d, r, 0), i <= n ? code(i) : QString()) << how << " row " << r << " T " << d.T();
            }
        };
        std::vector<QString> seen;
        seen.push_back(current(d));
        for (int i = 2; i <= n; ++i) {
            key(d, Qt::Key_Down);
            checkPage("down");
            seen.push_back(current(d));
        }
        for (int i = 1; i <= n; ++i) ASSERT_EQ(seen[size_t(i - 1)], code(i));
        key(d, Qt::Key_Down);
        EXPECT_EQ(d.V(), n) << "the end of the list";
        for (int i = n - 1; i >= 1; --i) {
            key(d, Qt::Key_Up, i % 2 ? Qt::AltModifier : Qt::NoModifier);
            checkPage("up");
            ASSERT_EQ(current(d), code(i));
        }
        // By pages: together the pages show every entry once, in order.
        seen.clear();
        for (int guard = 0; guard < 1000; ++guard) {
            checkPage("page down");
            for (int r = 1; r <= page && d.T() + r - 1 <= n; ++r)
                if (seen.empty() || cell(d, r, 0) > seen.back()) seen.push_back(cell(d, r, 0));
            if (d.T() + page - 1 >= n) break;
            key(d, Qt::Key_PageDown);
        }
        ASSERT_EQ(int(seen.size()), n);
        for (int i = 1; i <= n; ++i) ASSERT_EQ(seen[size_t(i - 1)], code(i));
        key(d, Qt::Key_End);
        checkPage("end");
        EXPECT_EQ(current(d), code(n));
        for (int guard = 0; guard < 1000 && d.V() > 1; ++guard) {
            key(d, Qt::Key_PageUp);
            checkPage("page up");
        }
        EXPECT_EQ(d.T(), 1);
        // Dragging the thumb through the list, back and forth.
        d.vscListe->setSliderDown(true);
        for (int pos : {1, 2, 3, 40, 41, 39, 250, 499, 500, 498, 480, 12, 1, 77}) {
            d.vscListe->setSliderPosition(pos);
            checkPage("drag");
            ASSERT_EQ(current(d), code(pos));
        }
        d.vscListe->setSliderDown(false);
        // The wheel over the scroll bar moves by one entry.
        QWheelEvent wheel(QPointF(5, 5), d.vscListe->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        d.vscListe->setFocus();
        QApplication::sendEvent(d.vscListe, &wheel);
        EXPECT_EQ(current(d), code(78));
    });
    EXPECT_EQ(ADR_U::AdrLstAnz, 78);
    env.close();
}

// The list opens at the preset entry with the entries before it above it: half a page
// of them where there are as many, and at the end of the list the page stays full.
TEST(AdrList, PresetEntryOpensWithTheEntriesBeforeItAbove)
{
    ListEnv env;
    const int n = 60;
    auto code = [](int i) { return QString("C%1").arg(i, 3, 10, QChar('0')); };
    AdrFile("open");
    for (int i = 1; i <= n; ++i) env.nums.push_back(adrtest::addAddress(code(i), "N"));
    AdrFile("close");
    env.open();
    for (int anz : {1, 2, 30, n - 1, n}) {
        ListEnv::prepare(anz);
        runList([&](dlgAdrLstADB& d) {
            const int page = d.Rows() - 1;
            ASSERT_GT(page, 5);
            ASSERT_LT(page, n);
            EXPECT_EQ(d.V(), anz);
            EXPECT_EQ(d.vscListe->value(), anz);
            EXPECT_EQ(current(d), code(anz)) << anz;
            EXPECT_GE(d.V() - d.T(), std::min(anz - 1, page / 2)) << anz << ": entries shown above it";
            EXPECT_LE(d.T() + page - 1, n) << anz << ": the page is full";
            if (anz > 1) EXPECT_EQ(cell(d, d.V() - d.T(), 0), code(anz - 1)) << anz;
        });
    }
    env.close();
}

TEST(AdrList, WindowKeepsItsMinimumSize)
{
    Five env;
    env.open();
    ListEnv::prepare(1);
    runList([&](dlgAdrLstADB& d) {
        const int rowsBefore = d.Rows();
        d.resize(200, 100);
        QApplication::processEvents();
        EXPECT_GE(d.width(), rt::toPx(dlgAdrLstADB::MinWidth));
        EXPECT_GE(d.height(), rt::toPx(dlgAdrLstADB::MinHeight));
        d.resize(rt::toPx(15000), rt::toPx(12000));
        QApplication::processEvents();
        EXPECT_GT(d.Rows(), rowsBefore) << "a higher window shows more rows";
        EXPECT_EQ(cell(d, 5, 0), "50");
    });
    env.close();
}

// The search of an address offers the list for several matches; the address taken
// there is the answer, in the sort order searched.
TEST(AdrList, SearchOpensTheListAndReturnsTheAddressTaken)
{
    Five env;
    ADR_U::AdrLstShow = dlgAdrLstADB::Show;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<dlgAdrLstADB*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        title = d->windowTitle();
        EXPECT_EQ(current(*d, 3), "Bauer");
        EXPECT_EQ(d->stbStatus->panelText(1), "Markiert: 0 von 2 | Suchbegriff: BAUER");
        d->CmdExec(7);
        d->CmdExec(5);
    });
    int position = 0;
    const int nr = ADR_U::AdrSearch("DBT", "+bauer", -1, 0, position);
    EXPECT_EQ(title, "Adressenauswahl - Adressbuch (DBT)");
    EXPECT_EQ(nr, env.nums[2]) << "Bauer, Otto";
    EXPECT_EQ(position, 3);
}

// A new search in the list finds the addresses added since the last sort too: code 25,
// added behind the five sorted ones, is among the matches of "2", after 20, and the
// nearest one after "26" when nothing matches.
TEST(AdrList, NewSearchFindsTheAddressesAddedSinceTheLastSort)
{
    Five env;
    env.add("25", "Neu", "Nina");
    env.open();
    ListEnv::prepare(1);
    runList([&](dlgAdrLstADB& d) {
        d.txtSearch->setText("2");
        d.CmdExec(11);
        ASSERT_EQ(ADR_U::AdrLstPos[0], 2);
        EXPECT_EQ(cell(d, 1, 0), "20");
        EXPECT_EQ(cell(d, 2, 0), "25");
        EXPECT_EQ(current(d), "20");
        // "21" matches nothing: the whole book, 25 the nearest code after it.
        d.txtSearch->setText("21");
        d.CmdExec(11);
        EXPECT_EQ(ADR_U::AdrLstPos[0], 6);
        EXPECT_EQ(current(d), "25");
    });
    env.close();
}
