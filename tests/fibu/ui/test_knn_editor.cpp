// The identifier-list editor: list shown beside the chart, export (golden file), import
// not available yet, the account check, the 99-entry limit, field checks, taking an
// account from the chart grid, list choice, delete, standard and saving on close.
#include "CMNDLG.h"
#include "KnnKstTestSupport.h"
#include "LayoutCheck.h"
#include "QV_STD.h"
#include "TestSupport.h"
#include "Windows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

using knntest::Env;
using knntest::Knn;
using knntest::open;
using knntest::row;
using rt::Answer;
using rt::test::MsgScript;

namespace {

const std::vector<kpltest::Acct> Chart = {
    {"1000 Kasse", 1, 0}, {"1200 Bank", 2, 0}, {"1576 Vorsteuer", 3, 9}, {"8400 Erlöse", 4, 1}};

const std::vector<Knn> Fbk = {
    {"BANK", "Bankkonto", "1200", "1200", 0, 0},
    {"KASS", "Kasse", "1000", "1000", 0, 0},
    {"VST", "Vorsteuer 19 %", "1576", "1576", 9, 2},
    {"ERL", "Erlöse $NEWPAGE", "8400", "1200", 1, 1},
};

} // namespace

TEST(KnnEditor, ShowsTheListAndTheChartOfTheBookingYear)
{
    Env env(Chart);
    env.writeKnn("FBK", Fbk);
    auto dlg = open<dlgFbKnn>();
    EXPECT_EQ(dlg->windowTitle(), "ZephanyTest - Buchungsautomation Mandant 001");
    EXPECT_EQ(row(*dlg, 1), (QStringList{"01", "BANK", "Bankkonto", "1200", "1200", "0", "0", ""}));
    EXPECT_EQ(row(*dlg, 3), (QStringList{"03", "VST", "Vorsteuer 19 %", "1576", "1576", "9", "2", ""}));
    EXPECT_EQ(dlg->cboParm->currentText(), "Fibukenner");
    EXPECT_EQ(dlg->cboParm->count(), 6);
    EXPECT_EQ(dlg->flxgKpl->text(0, 0), "Kontenplan 001/2026");
    EXPECT_EQ(dlg->flxgKpl->text(4, 0), "8400 Erlöse");
    EXPECT_EQ(dlg->flxgKpl->text(3, 1), "9");
    for (int b : {9, 10}) EXPECT_TRUE(dlg->cmdKeys[b]->isEnabled()) << b;
    EXPECT_FALSE(dlg->cmdKeys[8]->isEnabled());
    // Narrow cells cut their text rather than end it in "...": "BANK" in the code column,
    // "0400-Betriebsausstattung" in the chart beside it.
    for (const rt::Grid* g : {static_cast<const rt::Grid*>(dlg->flxgLst), static_cast<const rt::Grid*>(dlg->flxgKpl)}) {
        EXPECT_EQ(g->textElideMode(), Qt::ElideNone);
        EXPECT_FALSE(g->wordWrap());
    }
}

TEST(KnnEditor, ExportWritesTheListAsExchangeTable)
{
    Env env(Chart);
    KnnDef.Key = QStringLiteral("UMSK");
    env.writeKnn("UMSK", Fbk);
    auto dlg = open<dlgFbKnn>();
    EXPECT_EQ(dlg->cboParm->currentText(), "Erlöskenner");
    const QString target = env.data("KNNUMSK001.tsv");
    MsgScript s{{"Datenexport nach", Answer::Ok, target, rt::DialogRequest::FileSave}};
    dlg->Dispatch(9, 2);
    ASSERT_TRUE(s.done());
    EXPECT_EQ(s.seen()[0].defaultText, "KNNUMSK001.tsv");
    EXPECT_EQ(fibutest::readAll(target), fibutest::readAll(rt::test::testData("knn_export.tsv")));
}

TEST(KnnEditor, ImportOpensTheImportWindowAndShowsTheListAgain)
{
    Env env(Chart);
    env.writeKnn("FBK", Fbk);
    auto dlg = open<dlgFbKnn>();
    QString typ, pattern, key;
    const Windows::Opener previous = Windows::Register(Windows::Target::IMPORT, [&](const QString& p) {
        typ = p;
        pattern = CMNDLG::ImpFile;
        key = KnnDef.Key.str().trimmed();
        return QString();
    });
    dlg->Dispatch(9, 3);
    Windows::Register(Windows::Target::IMPORT, previous);
    EXPECT_EQ(typ, "KNN");
    EXPECT_EQ(pattern, "*.tsv");
    EXPECT_EQ(key, "FBK") << "the list key reaches the import";
    EXPECT_EQ(dlg->EditState, ListEditor::StateList);
    EXPECT_EQ(dlg->flxgLst->text(4, 1), "ERL");
    EXPECT_EQ(dlg->flxgKpl->text(1, 0), "1000 Kasse") << "the chart is loaded again";
}

TEST(KnnEditor, CheckListsKeysWithoutAccountsOrWithAccountsNotInTheChart)
{
    Env env(Chart);
    env.writeKnn("FBK", {{"BANK", "Bank", "1200", "1200"},
                         {"LEER", "ohne Konten", "", ""},
                         {"XX", "falsch", "9999", "1200"},
                         {"YY", "halb", "1000", "777"}});
    auto dlg = open<dlgFbKnn>();
    MsgScript s{{"Fehler-Log", Answer::Ok}};
    QTest::keyClick(dlg->flxgLst, Qt::Key_P);
    ASSERT_TRUE(s.done());
    EXPECT_EQ(s.seen()[0].text, "Kenner LEER hat keine Kontozuweisung!\r\n"
                                "Kontonummer 'per' zu Kenner XX nicht im Kontenplan!\r\n"
                                "Kontonummer 'an' zu Kenner YY nicht im Kontenplan!\r\n");
    EXPECT_EQ(QV_STD::ErrLogOn, 0);
    EXPECT_EQ(dlg->ListChanged, 0) << "the check changes nothing";
}

TEST(KnnEditor, CheckOfAListWhoseAccountsAreAllInTheChart)
{
    Env env(Chart);
    env.writeKnn("FBK", Fbk);
    auto dlg = open<dlgFbKnn>();
    MsgScript s{{"Kontenprüfung erfolgreich beendet", Answer::Ok}};
    dlg->cmdKeys[10]->click();
    ASSERT_TRUE(s.done());
    EXPECT_EQ(s.seen()[0].title, "Kontenprüfung");
}

TEST(KnnEditor, TheNinetyNinthEntryIsAcceptedTheHundredthRefused)
{
    Env env(Chart);
    std::vector<Knn> many;
    for (int i = 1; i <= 98; ++i) many.push_back({QString("K%1").arg(i), "Kenner", "1200", "1200"});
    env.writeKnn("FBK", many);
    auto dlg = open<dlgFbKnn>();
    ASSERT_EQ(dlg->flxgLst->rows(), 99);
    QTest::keyClick(dlg->flxgLst, Qt::Key_N);
    ASSERT_EQ(dlg->EditState, ListEditor::StateEdit);
    EXPECT_EQ(dlg->flxgLst->text(99, 0), "99");
    QTest::keyClicks(dlg->txtEdit[0], "NEU");
    for (int i = 0; i < 6; ++i) QTest::keyClick(dlg->txtEdit[i], Qt::Key_Return);
    EXPECT_EQ(dlg->EditState, ListEditor::StateList);
    {
        MsgScript s{{"Es kann kein weiterer Kenner angelegt werden", Answer::Ok}};
        QTest::keyClick(dlg->flxgLst, Qt::Key_N);
        ASSERT_TRUE(s.done());
        EXPECT_EQ(s.seen()[0].text, "Es kann kein weiterer Kenner angelegt werden");
        EXPECT_EQ(s.seen()[0].title, "Kenner anlegen");
    }
    {
        MsgScript s{{"Es kann kein weiterer Kenner angelegt werden!", Answer::Ok}};
        QTest::keyClick(dlg->flxgLst, Qt::Key_Insert);
        ASSERT_TRUE(s.done());
    }
    EXPECT_EQ(dlg->flxgLst->rows(), 100);
    dlg->close();
    FBKNN_F::KnnFile("load", "FBK");
    ASSERT_EQ(FBKNN_F::KnnHead.Anz, 99);
    EXPECT_EQ(FBKNN_F::KnnLst[99].Kenner.str().trimmed(), "NEU");
}

TEST(KnnEditor, FieldChecksOfTheRowEditor)
{
    Env env(Chart);
    env.writeKnn("FBK", Fbk);
    auto dlg = open<dlgFbKnn>();
    dlg->cmdKeys[5]->click();   // "&Neu"
    ASSERT_EQ(dlg->EditState, ListEditor::StateEdit);
    EXPECT_EQ(row(*dlg, 5), (QStringList{"05", "", "", "", "", "0", "0", ""}));
    QTest::keyClicks(dlg->txtEdit[0], "prv");
    QTest::keyClick(dlg->txtEdit[0], Qt::Key_Return);
    QTest::keyClicks(dlg->txtEdit[1], "Privat");
    QTest::keyClick(dlg->txtEdit[1], Qt::Key_Return);
    QTest::keyClicks(dlg->txtEdit[2], "1800");
    QTest::keyClick(dlg->txtEdit[2], Qt::Key_Return);
    EXPECT_EQ(dlg->txtEdit[3]->text(), "1800") << "a debit account typed alone serves both sides";
    QTest::keyClick(dlg->txtEdit[3], Qt::Key_Return);
    QTest::keyClicks(dlg->txtEdit[4], "-");
    QTest::keyClick(dlg->txtEdit[4], Qt::Key_Return);
    EXPECT_EQ(dlg->txtEdit[4]->text(), "0");
    dlg->txtEdit[5]->clear();
    QTest::keyClick(dlg->txtEdit[5], Qt::Key_Return);
    EXPECT_EQ(row(*dlg, 5), (QStringList{"05", "PRV", "Privat", "1800", "1800", "0", "0", ""}));
    // A credit account typed first stays as typed.
    dlg->cmdKeys[1]->click();
    dlg->txtEdit[2]->setFocus();
    dlg->txtEdit[2]->setText("1000");
    dlg->txtEdit[3]->setText("1200");
    QTest::keyClick(dlg->txtEdit[2], Qt::Key_Return);
    EXPECT_EQ(dlg->txtEdit[3]->text(), "1200");
    QTest::keyClick(dlg->txtEdit[3], Qt::Key_Escape);
    EXPECT_EQ(dlg->flxgLst->text(5, 3), "1800") << "Esc writes nothing back";
}

TEST(KnnEditor, AClickIntoTheChartGridFillsTheAccountBoxBeingEdited)
{
    Env env(Chart);
    env.writeKnn("FBK", Fbk);
    auto dlg = open<dlgFbKnn>();
    dlg->cmdKeys[1]->click();
    ASSERT_EQ(dlg->EditState, ListEditor::StateEdit);
    dlg->txtEdit[3]->setFocus();
    QApplication::processEvents();
    const QRect cell = dlg->flxgKpl->visualRect(dlg->flxgKpl->model()->index(3, 0));
    QTest::mouseClick(dlg->flxgKpl->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(dlg->txtEdit[3]->text(), "1576");
    EXPECT_EQ(dlg->txtEdit[4]->text(), "9");
    EXPECT_TRUE(dlg->txtEdit[3]->hasFocus());
    // While another box is edited the click changes nothing.
    dlg->txtEdit[1]->setFocus();
    QApplication::processEvents();
    const QRect other = dlg->flxgKpl->visualRect(dlg->flxgKpl->model()->index(1, 0));
    QTest::mouseClick(dlg->flxgKpl->viewport(), Qt::LeftButton, {}, other.center());
    EXPECT_EQ(dlg->txtEdit[1]->text(), "Bankkonto");
    EXPECT_EQ(dlg->txtEdit[3]->text(), "1576");
    EXPECT_TRUE(dlg->txtEdit[1]->hasFocus());
}

TEST(KnnEditor, ChoosingAnotherListSavesTheShownOneFirst)
{
    Env env(Chart);
    env.writeKnn("FBK", Fbk);
    env.writeKnn("ZAK", {{"UEB", "Überweisung", "1200", "1200"}});
    auto dlg = open<dlgFbKnn>();
    dlg->flxgLst->setRow(1);
    dlg->flxgLst->setRowSel(1);
    {
        MsgScript s{{"Löschen von 1 Position(en):", Answer::Yes}};
        dlg->cmdKeys[3]->click();
        ASSERT_TRUE(s.done());
        EXPECT_EQ(s.seen()[0].text, "Löschen von 1 Position(en):\r\nAb Kenner >BANK-Bankkonto<\r\nbis Kenner >BANK-Bankkonto<?");
    }
    QTest::keyClick(dlg->flxgLst, Qt::Key_T);
    ASSERT_EQ(dlg->EditState, ListEditor::StateChoice);
    EXPECT_EQ(dlg->cmdKeys[1]->text(), "&Laden");
    EXPECT_EQ(fibutest::readAll(env.mdt(1, "FBK.cfg")).mid(4, 2), QByteArray("\x03\x00", 2)) << "saved when the choice began";
    dlg->cboParm->setCurrentIndex(4);
    dlg->cmdKeys[1]->click();
    EXPECT_EQ(dlg->EditState, ListEditor::StateList);
    EXPECT_EQ(dlgFbKnn::ListKey(), "ZAK");
    EXPECT_EQ(row(*dlg, 1), (QStringList{"01", "UEB", "Überweisung", "1200", "1200", "0", "0", ""}));
    EXPECT_EQ(dlg->ListChanged, 0);
}

TEST(KnnEditor, AsStandardWritesTheStandardFileAndClosingSavesInGridOrder)
{
    Env env(Chart);
    env.writeKnn("EINK", Fbk);
    KnnDef.Key = QStringLiteral("EINK");
    auto dlg = open<dlgFbKnn>();
    QTest::keyClick(dlg->flxgLst, Qt::Key_S);   // sorted by key
    EXPECT_EQ(dlg->flxgLst->text(1, 1), "BANK");
    EXPECT_EQ(dlg->flxgLst->text(2, 1), "ERL");
    {
        MsgScript s{{"Soll die aktuelle Kennerliste als Standard gespeichert werden?", Answer::Ok}};
        QTest::keyClick(dlg->flxgLst, Qt::Key_A);
        ASSERT_TRUE(s.done());
    }
    const QByteArray std = fibutest::readAll(env.data("FV_EINK.qvd"));
    ASSERT_EQ(std.size(), 6 + 4 * 32);
    EXPECT_EQ(std.mid(6 + 32, 4), "ERL ");
    dlg->close();
    const QByteArray own = fibutest::readAll(env.mdt(1, "EINK.cfg"));
    EXPECT_EQ(own, std) << "saved on close in the sorted order of the grid";
    EXPECT_EQ(FIBU_F::KplHead.Anz, 0) << "the chart loaded for the side grid is released";
}


// Each list of the editor, with the chart beside it: every caption and column title
// whole, every control in place.
TEST(KnnEditor, EveryControlShowsWholeForEachList)
{
    Env env(Chart);
    env.writeKnn("FBK", Fbk);
    auto dlg = open<dlgFbKnn>();
    for (int i = 0; i < dlg->cboParm->count(); ++i) {
        dlg->cboParm->setCurrentIndex(i);
        QApplication::processEvents();
        const QStringList faults = rt::test::layoutFaults(dlg.get());
        EXPECT_TRUE(faults.isEmpty()) << dlg->cboParm->currentText().toStdString() << ":\n"
                                      << faults.join('\n').toStdString();
    }
}
