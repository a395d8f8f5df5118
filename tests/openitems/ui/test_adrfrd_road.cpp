// The receivables window as a new user meets it: the parameters, another key date, the
// marks and status steps, the account list and back, and a letter template.
#include "ADRFRD.h"

#include "FrdProbe.h"
#include "../../addresses/AdrTestSupport.h"

#include "DatePicker.h"
#include "Grid.h"
#include "OBJ_F.h"
#include "QVTEXT.h"
#include "RichText.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using frdtest::FrdProbe;
using frdtest::FrdWindow;
using frdtest::ScopedOpener;
using rt::Answer;
using rt::test::MsgScript;

namespace {

TEST(AdrfrdRoad, ParametersKeyDateMarksAndATemplate)
{
    FrdWindow f;
    ADR_F::AdrHead.Grp = "DBT";
    ADR_F::AdrFile("open");
    for (const char* n : {"Anton", "Berta", "Cäsar"}) adrtest::addAddress(QString("K") + n[0], n);
    ADR_F::AdrFile("close");
    frdtest::writeBook("DBT", {{"R-1", frdtest::day(1, 12), 1, 100},
                               {"R-2", frdtest::day(5, 12), 2, 50},
                               {"R-3", frdtest::day(20, 12), 3, 30}});
    rt::test::writeAll(f.docu("MAHNUNG1.rtf"), "{\\rtf1\\ansi Mahnung}");
    auto* w = f.open<FrdProbe>("DBT");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_EQ(w->OfpAnzahl, 3);

    // "&Parameter": the dialog changes the payment term and stores it, as its "&Ok" does;
    // the window reads the parameters again and evaluates anew.
    int evaluations = w->EvaluationCount();
    {
        ScopedOpener dialog(Windows::Target::dlgParmFrd, [](const QString&) {
            auto* frd = qobject_cast<ADRFRD*>(CallerForm);
            EXPECT_NE(frd, nullptr);
            if (frd) {
                frd->ZIEL = 14;
                frd->Parms("save");
            }
            return QString();
        });
        w->cmdKeys[9]->click();
    }
    EXPECT_EQ(w->EvaluationCount(), evaluations + 1);
    EXPECT_EQ(w->ZIEL, 14);
    FrdData stored;
    stored.AdrTyp = "DBT";
    ADRFRD_F::Parms(stored, "load");
    EXPECT_EQ(stored.ZIEL, 14);

    // "&OFP zum .." with 10.12.2010: the receipt of the 20th is not open yet.
    w->cmdKeys[1]->click();
    ASSERT_EQ(w->EingabeModus, 1);
    w->DTPicker[0]->setValue(QDate(2010, 12, 10));
    w->cmdKeys[1]->click();   // "&Ok"
    EXPECT_EQ(w->EingabeModus, 0);
    EXPECT_EQ(w->OfpAnzahl, 2);
    EXPECT_EQ(w->txtParm[2]->text(), "2");
    EXPECT_EQ(w->flxgLst->text(2, 1), "R-2");

    // The blank marks and moves down; V and R step the dunning level; Z marks a payment.
    w->flxgLst->setFocus();
    w->flxgLst->setRow(2);
    const QString before = w->flxgLst->text(2, 0);
    QTest::keyClick(w->flxgLst, Qt::Key_Space);
    EXPECT_NE(w->flxgLst->text(2, 0), before);
    w->flxgLst->setRow(1);
    QTest::keyClick(w->flxgLst, Qt::Key_V);
    EXPECT_EQ(w->flxgLst->text(1, 7), "Mahn1");
    QTest::keyClick(w->flxgLst, Qt::Key_V);
    EXPECT_EQ(w->flxgLst->text(1, 7), "Mahn2");
    QTest::keyClick(w->flxgLst, Qt::Key_R);
    EXPECT_EQ(w->flxgLst->text(1, 7), "Mahn1");
    w->flxgLst->setRow(2);
    QTest::keyClick(w->flxgLst, Qt::Key_Z);
    EXPECT_EQ(w->flxgLst->text(2, 7), "Z");

    // "Formular Mahntext &1" in the document editor: typed into and saved.
    w->log.clear();
    // The editor is modal: the steps run once it is shown.
    bool edited = false;
    std::function<void()> edit = [&] {
        QVTEXT* editor = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<QVTEXT*>(t); e && e->isVisible()) editor = e;
        if (!editor) {
            QTimer::singleShot(10, edit);
            return;
        }
        edited = true;
        EXPECT_EQ(editor->rtfDocu->toPlainText(), "Mahnung");
        editor->rtfDocu->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->rtfDocu, " 1");
        MsgScript s{{"Das Dokument wurde geändert! Abspeichern?", Answer::Yes}};
        editor->close();
    };
    QTimer::singleShot(10, edit);
    w->mnuSub3->item(9)->trigger();
    EXPECT_TRUE(edited);
    EXPECT_EQ(w->steps(), "Parms save");
    rt::RichText back;
    ASSERT_TRUE(back.loadRtf(f.docu("MAHNUNG1.rtf")));
    EXPECT_EQ(back.text(), "Mahnung 1");
}

TEST(AdrfrdRoad, AccountListAndBackWithTheMarksBookingNothing)
{
    frdtest::Tenants f;
    auto* w = f.open<FrdProbe>("MTR");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_EQ(w->flxgLst->text(1, 0), "M");
    // K: the account list.
    QTest::keyClick(w->flxgLst, Qt::Key_K);
    EXPECT_EQ(w->ListModus, 1);
    EXPECT_TRUE(w->flxgLstV->hasFocus());
    // Unmark the tenant there, then "&Buchen..": back to the open items with the mark
    // taken over, and nothing booked.
    w->flxgLstV->setRow(1);
    QTest::keyClick(w->flxgLstV, Qt::Key_Space);
    EXPECT_EQ(w->flxgLstV->text(1, 1), "");
    w->log.clear();
    w->cmdKeys[4]->click();
    EXPECT_EQ(w->ListModus, 0);
    EXPECT_EQ(w->StatusTextShown(), "Belegliste Forderungen");
    EXPECT_EQ(w->cmdKeys[3]->text(), "Kontenliste>>");
    EXPECT_EQ(w->steps().rfind("OfpMarkByVrr", 0), 0u) << w->steps();
    EXPECT_EQ(w->steps().find("ZahlBuchen"), std::string::npos);
    EXPECT_EQ(w->flxgLst->text(1, 0), " ");
    EXPECT_NEAR(w->OfpMarkiert, 0.0, 0.001);
    // K again and back with K.
    QTest::keyClick(w->flxgLst, Qt::Key_K);
    EXPECT_EQ(w->ListModus, 1);
    QTest::keyClick(w->flxgLstV, Qt::Key_K);
    EXPECT_EQ(w->ListModus, 0);
    EXPECT_TRUE(w->flxgLst->hasFocus());
}

} // namespace
