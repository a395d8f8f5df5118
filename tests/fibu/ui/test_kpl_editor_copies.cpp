// The chart editor open while another copy posts into the year under the Fibu lock: the
// save keeps the booking counts of the postings, and an account that got entries after
// the editor loaded the chart is not deleted.
#include "BooksCheck.h"
#include "ListEditTestSupport.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using kpltest::KplEnv;
using kpltest::column;
using kpltest::openEditor;
using rt::Answer;
using rt::test::MsgScript;

namespace {

// The account designations and booking counts of the chart file.
std::vector<std::pair<QString, int>> storedChart()
{
    FIBU_F::KplFile("clear", 0, 0);
    std::vector<std::pair<QString, int>> out;
    if (FIBU_F::KplFile("load", 1, 126) == 1)
        for (int i = 1; i <= FIBU_F::KplHead.Anz; ++i)
            out.emplace_back(FIBU_F::KplLst[i].KtoBez.str().trimmed(), FIBU_F::KplLst[i].AnzBu);
    FIBU_F::KplFile("clear", 0, 0);
    return out;
}

void deleteRow(dlgFbKpl& dlg, int row)
{
    dlg.selectPos(row);
    dlg.cmdKeys[3]->click();   // "&Löschen"
}

} // namespace

TEST(KplEditorCopies, ASaveKeepsTheCountsOfAnotherCopysPostingsAndAnAccountPostedMeanwhileStays)
{
    KplEnv env({{"1200 Bank", 1}, {"1800 Privat", 2}, {"4900 Aufwand", 3}, {"8400 Erlöse", 4}});
    KplHelp.Flag = 1;   // as the client-company window opens it
    KplHelp.Mdt = 1;
    KplHelp.Jahr = 126;
    auto other = rt::test::spawnHelper("post-locked", env.dir, 1, 126);
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send("05.03 100 1 4"), "1");   // Bank to revenue, before the editor loads

    auto dlg = openEditor();
    ASSERT_EQ(column(*dlg, 1), (QStringList{"1200 Bank", "1800 Privat", "4900 Aufwand", "8400 Erlöse"}));
    EXPECT_EQ(column(*dlg, 6), (QStringList{"1", "0", "0", "1"}));
    {
        // 1800 has no entry yet: it goes from the list.
        MsgScript boxes{{"Soll(en) 1 Position(en)", Answer::Yes}};
        deleteRow(*dlg, 2);
        EXPECT_TRUE(boxes.done());
    }
    ASSERT_EQ(column(*dlg, 1), (QStringList{"1200 Bank", "4900 Aufwand", "8400 Erlöse"}));

    // The other copy posts while the editor is open: on the account the editor still
    // shows without entries, on the one it has taken from its list, and again on two.
    ASSERT_EQ(other->send("06.03 50 3 1"), "1");
    ASSERT_EQ(other->send("07.03 20 1 2"), "1");
    ASSERT_EQ(other->send("08.03 10 1 4"), "1");
    {
        MsgScript boxes{{"Soll(en) 1 Position(en)", Answer::Yes},
                        {"Folgende Konten konnten  nicht gelöscht werden,\r\nda sie benutzt werden:\r\n4900 Aufwand",
                         Answer::Ok}};
        deleteRow(*dlg, 2);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(column(*dlg, 1), (QStringList{"1200 Bank", "4900 Aufwand", "8400 Erlöse"}));

    // A new name for revenue, then the save on closing.
    dlg->selectPos(3);
    dlg->cmdKeys[1]->click();
    dlg->txtEdit[0]->setFocus();
    dlg->txtEdit[0]->setText("8400 Umsatzerlöse");
    for (int b = 0; b <= 2; ++b) QTest::keyClick(dlg->txtEdit[b], Qt::Key_Return);
    {
        // 1800 got an entry after it left the list: the save keeps it in the chart.
        MsgScript boxes{{"Folgende Konten konnten  nicht gelöscht werden,\r\nda sie benutzt werden:\r\n1800 Privat",
                         Answer::Ok}};
        dlg->cmdKeys[0]->click();
        EXPECT_TRUE(boxes.done());
    }
    dlg.reset();
    EXPECT_EQ(other->finish(), 0);

    auto chart = storedChart();
    std::sort(chart.begin(), chart.end());
    EXPECT_EQ(chart, (std::vector<std::pair<QString, int>>{
                         {"1200 Bank", 4}, {"1800 Privat", 1}, {"4900 Aufwand", 1}, {"8400 Umsatzerlöse", 2}}));
    bookscheck::expectBooksAgree(4, 1, 126);
}
