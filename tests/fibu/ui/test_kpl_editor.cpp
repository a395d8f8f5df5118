// The chart-of-accounts editor: free editing of a year's chart, the picker on a loaded
// chart, saving on close in designation order, export, standard, print and import.
#include "FBKNN_F.h"
#include "FBKNN_F_dialog.h"
#include "ListEditTestSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include "CMNDLG.h"
#include "Windows.h"

#include <gtest/gtest.h>

using kpltest::Acct;
using kpltest::KplEnv;
using kpltest::column;
using kpltest::openEditor;
using rt::Answer;
using rt::DialogRequest;
using rt::test::MsgScript;

TEST(KplEditor, FreeEditorShowsTheYearsChartAndItsVatKeys)
{
    KplEnv env({{"1000 Kasse", 1}, {"1200 Bank", 2, 0, 3}, {"8400 Erlöse", 3, 1}});
    KplHelp.Flag = 1;   // as the client-company window opens it
    KplHelp.Mdt = 1;
    KplHelp.Jahr = 126;
    auto dlg = openEditor();
    EXPECT_EQ(dlg->KplEditFixed, 0);
    EXPECT_EQ(KplHelp.Mdt, 1);
    EXPECT_EQ(KplHelp.Jahr, 126);
    EXPECT_EQ(dlg->windowTitle(), "ZEPHANY - Kontenplan Mandant 001");
    EXPECT_EQ(dlg->cmdKeys[0]->text(), "Schließen");
    EXPECT_EQ(column(*dlg, 1), (QStringList{"1000 Kasse", "1200 Bank", "8400 Erlöse"}));
    EXPECT_EQ(column(*dlg, 4), (QStringList{"(001)", "(002)*", "(003)"}));
    EXPECT_EQ(dlg->cboParm->currentText(), "2026");
    EXPECT_TRUE(dlg->cboParm->isEnabled());
    ASSERT_EQ(dlg->flxgUSt->rows(), 11);
    EXPECT_EQ(dlg->flxgUSt->text(0, 1), "USt-Sätze 001/2026");
    EXPECT_EQ(dlg->flxgUSt->text(10, 0), "9");
    EXPECT_EQ(dlg->flxgUSt->text(10, 1), "- Steuerkonten -");
    EXPECT_EQ(dlg->flxgUSt->text(1, 0), "0");
}

TEST(KplEditor, PickerHandsBackTheAccountSelectedWhereverTheSortMovesIt)
{
    // A chart in the caller's memory, not in designation order.
    KplEnv env({{"8400 Erlöse", 1}, {"1000 Kasse", 2}, {"1200 Bank", 3}});
    ASSERT_EQ(FIBU_F::KplFile("load", 1, 126), 1);
    QString caption;
    QTimer::singleShot(0, [&caption] {
        auto* dlg = qobject_cast<dlgFbKpl*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        caption = dlg->cmdKeys[0]->text();
        EXPECT_EQ(dlg->KplEditFixed, -1);
        EXPECT_FALSE(dlg->cboParm->isEnabled()) << "no year change in a picker";
        dlg->selectPos(1);   // 8400 Erlöse, account key 1
        dlg->cmdKeys[0]->click();
    });
    FBKNN_F::KplDialog("Kontenplanhilfe", 1, 1, 126);
    EXPECT_EQ(caption, "Übernehmen");
    using FIBU_F::KplHead;
    using FIBU_F::KplLst;
    EXPECT_EQ(KplHead.Pos, 3) << "Erlöse sorts last";
    EXPECT_EQ(KplHead.PosKey, 1);
    EXPECT_EQ(KplLst[KplHead.Pos].Index, 1);
    EXPECT_EQ(KplLst[1].KtoBez.str().trimmed(), "1000 Kasse");
    EXPECT_EQ(KplHead.Anz, 3) << "the chart stays loaded for the caller";
}

TEST(KplEditor, ClosingSavesSortedAndReopeningSelectsTheSameAccount)
{
    KplEnv env({{"8400 Erlöse", 1}, {"1200 Bank", 2}, {"1000 Kasse", 3}});
    {
        auto dlg = openEditor();
        dlg->selectPos(2);   // 1200 Bank
        dlg->cmdKeys[0]->click();
    }
    FIBU_F::KplFile("clear", 0, 0);
    ASSERT_EQ(FIBU_F::KplFile("load", 1, 126), 1);
    EXPECT_EQ(FIBU_F::KplLst[1].KtoBez.str().trimmed(), "1000 Kasse");
    EXPECT_EQ(FIBU_F::KplHead.Pos, 2);
    EXPECT_EQ(FIBU_F::KplHead.PosKey, 2);
    FIBU_F::KplFile("clear", 0, 0);
    auto dlg = openEditor();
    EXPECT_EQ(dlg->flxgLst->row(), 2);
    EXPECT_EQ(dlg->flxgLst->text(2, 1), "1200 Bank");
}

TEST(KplEditor, ChartSavedWithoutAccountsGivesWayToTheFallbackChart)
{
    KplEnv env({{"1000 Kasse", 1}});
    const QByteArray standard = kpltest::chartFile({{"9000 Standard", 1}});
    fibutest::writeAll(env.data("FKPLSTD_FV.qvd"), standard);
    {
        auto dlg = openEditor();
        MsgScript s{{"Soll(en) 1 Position(en)", Answer::Yes}};
        dlg->cmdKeys[3]->click();
        dlg->cmdKeys[0]->click();
    }
    // The year's own file went; the load after saving took the standard in its place.
    FIBU_F::KplFile("clear", 0, 0);
    auto dlg = openEditor();
    EXPECT_EQ(column(*dlg, 1), QStringList{"9000 Standard"});
}

TEST(KplEditor, ContraAccountShowsTheFirstFourCharactersAfterReload)
{
    KplEnv env({{"1000 Kasse", 1}, {"1200 Bank", 2}});
    {
        auto dlg = openEditor();
        dlg->selectPos(1);
        dlg->cmdKeys[1]->click();
        dlg->txtEdit[1]->setFocus();
        QTest::keyClicks(dlg->txtEdit[1], "12");
        QTest::keyClick(dlg->txtEdit[1], Qt::Key_Return);
        QTest::keyClick(dlg->txtEdit[2], Qt::Key_Return);
        EXPECT_EQ(dlg->flxgLst->text(1, 2), "1200");
        dlg->cmdKeys[0]->click();
    }
    FIBU_F::KplFile("clear", 0, 0);
    auto dlg = openEditor();
    EXPECT_EQ(dlg->flxgLst->text(1, 2), "1200");
    EXPECT_EQ(dlg->flxgLst->text(1, 5), "2");
}

// An account number typed a second time is taken as typed: the designation is free text,
// each row keeps its own account key, and a contra account typed by that number is the
// first row from the top that begins with it.
TEST(KplEditor, AnAccountNumberTypedTwiceIsTakenAndTheContraLookupFindsTheFirstRow)
{
    KplEnv env({{"1000 Kasse", 1}, {"1200 Bank", 2}, {"8400 Erlöse", 3}});
    MsgScript none{};   // no question and no refusal on the way
    {
        auto dlg = openEditor();
        auto type = [&](int row, int box, const QString& text) {
            dlg->selectPos(row);
            dlg->cmdKeys[1]->click();
            dlg->txtEdit[box]->setFocus();
            dlg->txtEdit[box]->setText(text);
            for (int b = box; b <= 2; ++b) QTest::keyClick(dlg->txtEdit[b], Qt::Key_Return);
        };
        type(2, 0, "1000 Zweitkasse");
        EXPECT_EQ(column(*dlg, 1), (QStringList{"1000 Kasse", "1000 Zweitkasse", "8400 Erlöse"}));
        EXPECT_EQ(column(*dlg, 4), (QStringList{"(001)", "(002)", "(003)"})) << "each row keeps its key";
        type(3, 1, "1000");
        EXPECT_EQ(dlg->flxgLst->text(3, 5), "1") << "the first row from the top";
        dlg->cmdKeys[0]->click();
    }
    FIBU_F::KplFile("clear", 0, 0);
    ASSERT_EQ(FIBU_F::KplFile("load", 1, 126), 1);
    ASSERT_EQ(FIBU_F::KplHead.Anz, 3);
    EXPECT_EQ(FIBU_F::KplLst[1].KtoBez.str().trimmed(), "1000 Kasse");
    EXPECT_EQ(FIBU_F::KplLst[2].KtoBez.str().trimmed(), "1000 Zweitkasse");
    EXPECT_EQ(FIBU_F::KplLst[2].Index, 2);
}

TEST(KplEditor, ExportWritesTheChartAsExchangeTable)
{
    KplEnv env({{"0800 Kasse alt", 1, 0}, {"1200 Bank", 2, 1}, {"8400 Erlöse", 3, 2}, {"Kasse", 4, 0}});
    auto dlg = openEditor();
    const QString target = env.data("KPLDAT0012026.tsv");
    MsgScript s{{"Datenexport nach", Answer::Ok, target, DialogRequest::FileSave}};
    QTest::keyClick(dlg->flxgLst, Qt::Key_X);
    ASSERT_TRUE(s.done());
    EXPECT_EQ(s.seen()[0].defaultText, "KPLDAT0012026.tsv");
    EXPECT_EQ(fibutest::readAll(target), fibutest::readAll(rt::test::testData("kpl_export.tsv")));
}

TEST(KplExport, FieldsOfADesignation)
{
    struct Case {
        const char* bez;
        const char* nr;
        const char* name;
        const char* type;
    } cases[] = {
        {"1200 Bank", "1200", "Bank", "Z"},     {"8400 Erlöse", "8400", "Erlöse", "E"},
        {"0800 Kasse", "0800", "Kasse", "V"},   {"2100 Zinsen", "2100", "Zinsen", "S"},
        {"3000 Waren", "3000", "Waren", "W"},   {"4980 Porto", "4980", "Porto", "A"},
        {"9000 Vortrag", "9000", "Vortrag", "B"}, {"Kasse", "", "Kasse", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KplExportFields(QString::fromUtf8(c.bez)),
                  (QStringList{c.nr, QString::fromUtf8(c.name), c.type}))
            << c.bez;
}

TEST(KplEditor, AsStandardWritesTheStandardChartWithoutBookingCounts)
{
    KplEnv env({{"1000 Kasse", 1, 0, 4}, {"1200 Bank", 2}});
    auto dlg = openEditor();
    MsgScript s{{"Soll der aktuelle Kontenplan als Standard gespeichert werden?", Answer::Ok}};
    QTest::keyClick(dlg->flxgLst, Qt::Key_K);
    ASSERT_TRUE(s.done());
    EXPECT_EQ(s.seen()[0].title, "Als Standard ...");
    const QByteArray std = fibutest::readAll(env.data("FKPLSTD_FV.qvd"));
    ASSERT_EQ(std.size(), 3 * 48);
    FIBU_F::KplRecord first;
    rt::decodeRecord(std.mid(48, 48), first);
    EXPECT_EQ(first.KtoBez.str().trimmed(), "1000 Kasse");
    EXPECT_EQ(first.AnzBu, 0);
    // The year's own chart keeps its booking count when the dialog closes.
    dlg->cmdKeys[0]->click();
    FIBU_F::KplFile("clear", 0, 0);
    FIBU_F::KplFile("load", 1, 126);
    EXPECT_EQ(FIBU_F::KplLst[1].AnzBu, 4);
}

TEST(KplEditor, ImportOpensTheImportWindowAndShowsTheChartAgain)
{
    KplEnv env({{"1000 Kasse", 1}});
    auto dlg = openEditor();
    QString typ, pattern;
    const Windows::Opener previous = Windows::Register(Windows::Target::IMPORT, [&](const QString& p) {
        typ = p;
        pattern = CMNDLG::ImpFile;
        return QString();
    });
    dlg->Dispatch(9, 3);
    Windows::Register(Windows::Target::IMPORT, previous);
    EXPECT_EQ(typ, "KPL");
    EXPECT_EQ(pattern, "*.tsv");
    EXPECT_EQ(dlg->EditState, ListEditor::StateList);
    EXPECT_EQ(column(*dlg, 1), QStringList{"1000 Kasse"}) << "the chart is shown again from its file";
}

TEST(KplEditor, PickerCannotImport)
{
    KplEnv env({{"1000 Kasse", 1}});
    ASSERT_EQ(FIBU_F::KplFile("load", 1, 126), 1);
    auto dlg = openEditor();
    EXPECT_EQ(dlg->KplEditFixed, -1);
    dlg->Dispatch(9, 3);   // no box
    QTest::keyClick(dlg->flxgLst, Qt::Key_I);
    EXPECT_EQ(dlg->EditState, ListEditor::StateList);
    EXPECT_EQ(FIBU_F::KplHead.Anz, 1);
}

TEST(KplEditor, YearChoiceSavesTheShownChartAndLoadsTheChosenYear)
{
    KplEnv env({{"1000 Kasse", 1}});
    fibutest::writeAll(env.year(1, 125, "FKPL25.001"), kpltest::chartFile({{"1200 Bank 2025", 1}}, 125));
    KplHelp.Flag = 1;
    KplHelp.Mdt = 1;
    KplHelp.Jahr = 126;
    auto dlg = openEditor();
    dlg->selectPos(1);
    dlg->cmdKeys[5]->click();   // a new row, then the year choice saves it
    dlg->txtEdit[0]->setText("1300 Neu");
    dlg->cmdKeys[1]->click();
    QTest::keyClick(dlg->flxgLst, Qt::Key_J);
    EXPECT_EQ(dlg->EditState, ListEditor::StateChoice);
    EXPECT_EQ(dlg->cmdKeys[1]->text(), "&Laden");
    EXPECT_FALSE(dlg->flxgLst->isVisible());
    FIBU_F::KplFile("load", 1, 126);
    EXPECT_EQ(FIBU_F::KplHead.Anz, 2) << "the chart of 2026 was saved when the choice began";
    dlg->cboParm->setCurrentIndex(dlg->cboParm->findText("2025"));
    dlg->cmdKeys[1]->click();
    EXPECT_EQ(dlg->EditState, ListEditor::StateList);
    EXPECT_EQ(KplHelp.Jahr, 125);
    EXPECT_EQ(column(*dlg, 1), QStringList{"1200 Bank 2025"});
    EXPECT_EQ(dlg->flxgUSt->text(0, 1), "USt-Sätze 001/2025");
}

TEST(KplEditor, VatGridClickFillsTheVatKeyBoxAndAltDownScrollsTheGridUnderTheMouse)
{
    KplEnv env(kpltest::numbered(40));
    auto dlg = openEditor();
    dlg->cmdKeys[1]->click();
    emit dlg->flxgUSt->cellClicked(6, 1);
    EXPECT_EQ(dlg->txtEdit[2]->text(), "5");
    QTest::keyClick(dlg->txtEdit[2], Qt::Key_Escape);
    dlg->WheelGrid = 1;
    const int chartTop = dlg->flxgLst->topRow();
    QTest::keyClick(dlg->flxgLst, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(dlg->flxgLst->topRow(), chartTop);
    dlg->WheelGrid = 0;
    QTest::keyClick(dlg->flxgLst, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(dlg->flxgLst->topRow(), chartTop + 1);
}

TEST(KplEditor, VatGridOpensWithItsKeyColumnInView)
{
    KplEnv env({{"1000 Kasse", 1}, {"1200 Bank", 2}});
    auto dlg = openEditor();
    // On opening, and again after the rates were shown anew (as after the Fibu parameters).
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) dlg->UStGridFill();
        QApplication::processEvents();
        const QRect key = dlg->flxgUSt->visualRect(dlg->flxgUSt->model()->index(1, 0));
        EXPECT_TRUE(dlg->flxgUSt->viewport()->rect().contains(key.center())) << "pass " << pass;
        EXPECT_EQ(dlg->flxgUSt->col(), 0) << "pass " << pass;
        EXPECT_EQ(dlg->flxgUSt->colSel(), 2) << "pass " << pass;
    }
}
