// The receivables window: opening from the journal, set-up per group, the key-date
// input, the evaluation option and closing.
#include "ADRFRD.h"

#include "FrdWindowSupport.h"
#include "../../fibu/PostingTestSupport.h"
#include "../../addresses/AdrTestSupport.h"

#include "../../documents/ui/PrintDialogScript.h"
#include "DatePicker.h"
#include "FBJOURNL.h"
#include "FIBU_U.h"
#include "Grid.h"
#include "LayoutCheck.h"
#include "OBJ_F.h"
#include "QVWSW.h"
#include "RBX_F.h"
#include "Windows.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using rt::test::MsgScript;
using frdtest::FrdWindow;

namespace {

// Asks isHidden() and not isVisible(), so a control counts as shown even while one of its parents
// is hidden.
bool shown(const QWidget* w) { return !w->isHidden(); }

// Each row gets its own directory and window, as the bits must be stored before the window opens.
// The label rows show the rule: tenants (MTR) need value 1, owners (EGT) need value 2, and it may
// stand in the header (MTR 1/0) or in the client record (EGT 0/2). The other group's value does
// not count, as MTR 2/2 and EGT 1/1 show. An empty group becomes DBT; the unknown XYZ is kept,
// with the customers' caption but help id 0.
TEST(Adrfrd, SetUpByGroup)
{
    struct Case {
        const char* group;
        qint16 headBits, parmBits;
        const char* adrTyp;
        const char* caption;
        bool accountList;
        const char* label;   // nullptr: hidden
        int help;
    } cases[] = {
        {"", 0, 0, "DBT", "Forderungen/Mahnungen/Lastschriften (Kunden) - ", false, nullptr, 73061},
        {"DBT", 3, 3, "DBT", "Forderungen/Mahnungen/Lastschriften (Kunden) - ", false, nullptr, 73061},
        {"VSA", 0, 0, "VSA", "Forderungen/Mahnungen (Versicherer) - ", false, nullptr, 73061},
        {"MTR", 0, 0, "MTR", "Forderungen/Mahnungen/Lastschriften (Mieter) - ", true, nullptr, 73061},
        {"MTR", 1, 0, "MTR", "Forderungen/Mahnungen/Lastschriften (Mieter) - ", true,
         "Vereinfachte Mietebuchhaltung!!", 73061},
        {"MTR", 2, 2, "MTR", "Forderungen/Mahnungen/Lastschriften (Mieter) - ", true, nullptr, 73061},
        {"EGT", 0, 2, "EGT", "Forderungen/Mahnungen/Lastschriften (Eigentümer) - ", true,
         "Vereinfachte Wohngeldbuchhaltung!!", 73061},
        {"EGT", 1, 1, "EGT", "Forderungen/Mahnungen/Lastschriften (Eigentümer) - ", true, nullptr, 73061},
        {"XYZ", 3, 3, "XYZ", "Forderungen/Mahnungen/Lastschriften (Kunden) - ", false, nullptr, 0},
    };
    for (const Case& c : cases) {
        const QString what = QString(c.group) + " " + QString::number(c.headBits) + "/" + QString::number(c.parmBits);
        FrdWindow f(110, 110, 5, c.headBits, c.parmBits);
        ADRFRD* w = f.open(c.group);
        EXPECT_EQ(w->AdrTyp, c.adrTyp) << qPrintable(what);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption) + "ZEPHANY") << qPrintable(what);
        EXPECT_EQ(shown(w->cmdKeys[3]), c.accountList) << qPrintable(what);
        EXPECT_EQ(shown(w->lblLedraMVW), c.label != nullptr) << qPrintable(what);
        if (c.label) {
            EXPECT_EQ(w->lblLedraMVW->text(), QString::fromUtf8(c.label)) << qPrintable(what);
        }
        EXPECT_EQ(w->HelpContextId, c.help) << qPrintable(what);
        // The group is shared state of the address and receipt modules, so opening the window has
        // to switch both of them to its own group.
        EXPECT_EQ(ADR_F::AdrHead.Grp.str(), c.adrTyp) << qPrintable(what);
        EXPECT_EQ(RBX_F::RbHead.Gruppe.str(), c.adrTyp) << qPrintable(what);
        // The first evaluation ran at the initial key date and left the list state.
        EXPECT_EQ(w->EvaluationCount(), 1) << qPrintable(what);
        EXPECT_EQ(w->EingabeModus, 0);
        EXPECT_EQ(QV_STD::PackedToTextLong(w->OfpDatum), "31.12.2010");
        EXPECT_EQ(w->StatusTextShown(), "Belegliste Forderungen");
        EXPECT_TRUE(shown(w->fraOption));
        EXPECT_EQ(w->txtParm[2]->text(), "0");
    }
}

TEST(Adrfrd, ClientInformationAndTheEmptyList)
{
    FrdWindow f;
    ADRFRD* w = f.open("DBT");
    EXPECT_EQ(w->txtInfo[0]->text(), "Muster GmbH, 12345 Musterstadt, Hauptstr. 1");
    // Month 5 and year 110 of the client record, the year counted from 1900.
    EXPECT_EQ(w->txtInfo[1]->text(), "MAI 2010");
    EXPECT_EQ(w->txtInfo[3]->text(), "001");
    EXPECT_EQ(w->txtParm[5]->text(), "");
    EXPECT_EQ(w->txtParm[3]->text(), QV_STD::AmtFormat(0, 2, 0));
    EXPECT_EQ(w->DTPicker[0]->text(), "31.12.10");
    // The empty open-item grid: title row and one empty row of 13 columns; the sums row.
    EXPECT_EQ(w->flxgLst->rows(), 2);
    EXPECT_EQ(w->flxgLst->cols(), 13);
    EXPECT_EQ(w->flxgLst->text(0, 3), "Name * Betreff");
    EXPECT_EQ(w->flxgLst->text(0, 12), "VWZ");
    EXPECT_EQ(w->flxgSum->rows(), 1);
    EXPECT_EQ(w->flxgSum->text(0, 5), "0,00");
    EXPECT_EQ(w->flxgSum->text(0, 6), "EUR");
    // The menus as built.
    EXPECT_EQ(w->mnuSub1->caption(3), "Bank&umsatzimport..");
    EXPECT_EQ(w->mnuSub3->caption(14), "Formular &Sammler");
    EXPECT_EQ(w->mnuSub4->caption(1), "&Hilfe && Anleitung");
}

// The limits follow from the client's current year 2010: 2010 - 10 = 2000 and 2010 + 1 = 2011. The
// cases take the first and last day allowed and the day beyond each. All four run in one window,
// so the input must also start properly again after a date was taken.
TEST(Adrfrd, KeyDatesWithinTenYearsBackAndOneAhead)
{
    struct Case {
        QDate date;
        bool accepted;
    } cases[] = {
        {QDate(2000, 1, 1), true},
        {QDate(2011, 12, 31), true},
        {QDate(1999, 12, 31), false},
        {QDate(2012, 1, 1), false},
    };
    FrdWindow f;
    ADRFRD* w = f.open("DBT");
    for (const Case& c : cases) {
        const int before = w->EvaluationCount();
        w->MenuCmd(1, 1);   // "&zum..": the input state
        EXPECT_EQ(w->EingabeModus, 1);
        EXPECT_EQ(w->cmdKeys[1]->text(), "&Ok");
        EXPECT_EQ(w->StatusTextShown(), "Auswertungsparameter eingeben");
        // The picker itself offers 1.1.2000 to 31.12.2010; a later date comes from the
        // parameters, which the test sets as they would.
        EXPECT_EQ(w->DTPicker[0]->minimumDate(), QDate(2000, 1, 1));
        EXPECT_EQ(w->DTPicker[0]->maximumDate(), QDate(2010, 12, 31));
        // The limits have to go first, since three of the four dates lie outside them.
        w->DTPicker[0]->clearRange();
        w->DTPicker[0]->setValue(c.date);
        {
            // For an accepted date the script stays empty: no box is expected.
            MsgScript boxes;
            if (!c.accepted)
                boxes.add({"Das Datum liegt außerhalb des möglichen Bereichs (2000-2011)"});
            w->cmdKeys[1]->click();
        }
        // A refused date starts no evaluation and leaves the input open, so that the user can
        // correct it.
        EXPECT_EQ(w->EvaluationCount(), before + (c.accepted ? 1 : 0)) << qPrintable(c.date.toString());
        EXPECT_EQ(w->EingabeModus, c.accepted ? 0 : 1) << qPrintable(c.date.toString());
        if (c.accepted) {
            // OfpJahr counts from 1900: the accepted dates give 100 and 111.
            EXPECT_EQ(w->OfpJahr, c.date.year() - 1900);
            EXPECT_EQ(w->OfpMonat, c.date.month());
        }
    }
}

TEST(Adrfrd, AClickOnTheKeyDateOpensItsInput)
{
    FrdWindow f;
    ADRFRD* w = f.open("DBT");
    QLineEdit* edit = w->DTPicker[0]->editor();
    ASSERT_NE(edit, nullptr);
    // The click goes to the line edit inside the picker, the part a user really hits, and not to a
    // command of the window.
    QTest::mouseClick(edit, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(w->EingabeModus, 1);
    EXPECT_EQ(w->cmdKeys[0]->text(), "&Abbruch");
    // "&Ok" with the date shown: the same key date is evaluated again.
    w->cmdKeys[1]->click();
    EXPECT_EQ(w->EingabeModus, 0);
    EXPECT_EQ(w->EvaluationCount(), 2);
    EXPECT_EQ(QV_STD::PackedToTextLong(w->OfpDatum), "31.12.2010");
}

// 2012 lies beyond 2010 + 1, so the first evaluation is refused. Unlike a date refused during the
// input, this must not leave the window in the input state: it shows the list with no evaluation
// counted, while the proposed date stays in OfpDatum.
TEST(Adrfrd, AKeyDateOutOfRangeAtTheFirstActivationLeavesTheEmptyList)
{
    // Booking year 2012 with current year 2010: "init" proposes 01.03.2012.
    FrdWindow f(110, 112, 3);
    ADRFRD* w = nullptr;
    {
        // The script must be in place before open(), because the message comes while the window is
        // being shown.
        MsgScript boxes{{"(2000-2011)"}};
        w = f.open("DBT");
    }
    EXPECT_EQ(QV_STD::PackedToTextLong(w->OfpDatum), "01.03.2012");
    EXPECT_EQ(w->EvaluationCount(), 0);
    EXPECT_EQ(w->EingabeModus, 0);
    EXPECT_EQ(w->StatusTextShown(), "Belegliste Forderungen");
}

// A change of option works in two steps. The click sets AuswOption and the flag NeuAuswertung and
// adjusts the menus at once; the evaluation waits until chkOption_LostFocus finds the flag set.
// The test calls that handler itself instead of moving the focus. The evaluation count goes from
// start to start + 1 and start + 2, one for each real change.
TEST(Adrfrd, OptionChanges)
{
    FrdWindow f;
    ADRFRD* w = f.open("DBT");
    ASSERT_TRUE(w->chkOption[0]->isChecked());
    const int start = w->EvaluationCount();

    // The option already chosen: no message, no evaluation.
    w->chkOption[0]->click();
    w->chkOption_LostFocus(0);
    EXPECT_FALSE(w->NeuAuswertung);
    EXPECT_EQ(w->EvaluationCount(), start);

    // Another option: one message, a new evaluation at the same key date.
    w->chkOption[1]->click();
    EXPECT_TRUE(w->NeuAuswertung);
    EXPECT_EQ(w->AuswOption, 1);
    EXPECT_FALSE(w->mnuSub3->item(4)->isEnabled());   // "Las&tschriften anfordern"
    EXPECT_TRUE(w->mnuSub3->item(2)->isEnabled());    // "&Mahnungen"
    {
        MsgScript boxes{{"Es wird eine neue Auswertung gestartet."}};
        w->chkOption_LostFocus(1);
        // The first call has used up the flag, so this one must bring neither a message nor an
        // evaluation.
        w->chkOption_LostFocus(1);   // once only
    }
    EXPECT_EQ(w->EvaluationCount(), start + 1);
    EXPECT_EQ(QV_STD::PackedToTextLong(w->OfpDatum), "31.12.2010");
    // The option is kept in the parameters at the end of the evaluation.
    FrdData stored;
    // The parameters are kept per group, so the group must be set before loading.
    stored.AdrTyp = "DBT";
    ADRFRD_F::Parms(stored, "load");
    EXPECT_EQ(stored.AuswOption, 1);

    // Only debits: dunning and the dunning list are off.
    w->chkOption[2]->click();
    EXPECT_FALSE(w->mnuSub3->item(2)->isEnabled());
    EXPECT_FALSE(w->mnuSub3->item(1)->isEnabled());
    EXPECT_TRUE(w->mnuSub3->item(4)->isEnabled());
    {
        MsgScript boxes{{"Es wird eine neue Auswertung gestartet."}};
        w->chkOption_LostFocus(2);
    }

    // While the frame is hidden a click changes no option.
    w->fraOption->setVisible(false);
    // setChecked() sends no clicked signal, so the click handler is called by hand on the next
    // line.
    w->chkOption[0]->setChecked(true);
    w->chkOption_Click(0);
    EXPECT_EQ(w->AuswOption, 2);
    EXPECT_FALSE(w->NeuAuswertung);
    w->chkOption_LostFocus(0);
    // Still the two evaluations from above; the click on the hidden frame added none.
    EXPECT_EQ(w->EvaluationCount(), start + 2);
}

// Uses the tenants' group because the key that switches to the account list is hidden for
// customers.
TEST(Adrfrd, TheListShownAtClosingComesBack)
{
    FrdWindow f(110, 110, 5, 0, 0);
    ADRFRD* w = f.open("MTR");
    EXPECT_EQ(w->cmdKeys[3]->text(), "Kontenliste>>");
    w->HotKey('k');   // the settlement-account list
    EXPECT_EQ(w->ListModus, 1);
    EXPECT_EQ(w->cmdKeys[3]->text(), "<<Belegliste");
    EXPECT_EQ(w->StatusTextShown(), "Kontenliste Forderungen");
    EXPECT_TRUE(shown(w->flxgLstV));
    EXPECT_FALSE(shown(w->picListe));
    f.closeWindow();

    // closeWindow() has deleted the first window, so the list mode can only come from what it
    // stored in the data directory, which f keeps alive.
    ADRFRD* again = f.open("MTR");
    EXPECT_EQ(again->ListModus, 1);
    EXPECT_TRUE(shown(again->flxgLstV));
}

TEST(Adrfrd, CommandsNotBuiltYetSaySo)
{
    FrdWindow f;
    ADRFRD* w = f.open("DBT");
    // Without the parameter dialog the window stays as it was.
    const Windows::Opener parmDialog = Windows::Register(Windows::Target::dlgParmFrd, {});
    w->AbsIdx = 1;
    {
        // One box is expected for four inputs: it belongs to the parameter key. The import key and
        // both hot keys must stay silent.
        MsgScript boxes{{"\"Parameter\" ist in dieser Version noch nicht verfügbar"}};
        w->cmdKeys[9]->click();
        w->cmdKeys[5]->click();   // the bank import
        // Status steps on the empty list do nothing.
        w->HotKey('v');
        w->HotKey(' ');
    }
    Windows::Register(Windows::Target::dlgParmFrd, parmDialog);
    EXPECT_EQ(w->EvaluationCount(), 1);
    EXPECT_EQ(w->fraImp->title(), " Bankumsätze Import ") << "nothing was opened";
    // The import key has switched the view: 0 would be the receipt list and 1 the account list.
    EXPECT_EQ(w->ListModus, 2);
}

TEST(Adrfrd, AbbruchDuringTheKeyDateInputClosesAndSaves)
{
    FrdWindow f;
    ADRFRD* w = f.open("DBT");
    w->chkOption[2]->click();
    // The click on the option has left an evaluation pending. Clearing the flag drops it, so no
    // evaluation or message gets between the input and the closing.
    w->NeuAuswertung = false;
    w->MenuCmd(1, 1);
    // Keeps the object alive after closing, so that isVisible() can still be asked; the fixture
    // deletes it later.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->cmdKeys[0]->click();   // "&Abbruch"
    EXPECT_FALSE(w->isVisible());
    FrdData stored;
    stored.AdrTyp = "DBT";
    ADRFRD_F::Parms(stored, "load");
    // No evaluation ran with option 2, so it was the closing that stored it.
    EXPECT_EQ(stored.AuswOption, 2);
}

TEST(Adrfrd, ResizingBelowTheMinimumSnapsBack)
{
    FrdWindow f;
    ADRFRD* w = f.open("DBT");
    rt::moveWindow(w, 0, 0, 6000, 5000);
    QApplication::processEvents();
    const rt::TwipsRect r = rt::windowRect(w);
    // One pixel of tolerance, because window sizes are whole pixels while the minimum is given in
    // twips.
    EXPECT_GE(r.width, ADRFRD::MinWidth - rt::TwipsPerPixel);
    EXPECT_GE(r.height, ADRFRD::MinHeight - rt::TwipsPerPixel);
}

// At the key date R-1 is 60 days old, R-2 and R-3 are 11 and R-4 is 0, so only R-1 passes the 30
// days and starts marked. The sum takes in all four, credit and customer 0 included: 100 + 50 - 20
// + 10 = 140. The marked amount starts at 100.
TEST(Adrfrd, TheListAndItsStatusStepsInTheGrid)
{
    FrdWindow f;
    frdtest::writeBook("DBT", {
                                  {"R-1", frdtest::day(1, 11), 2, 100},
                                  {"R-2", frdtest::day(20, 12), 2, 50},
                                  {"R-3", frdtest::day(20, 12), 2, -20},
                                  {"R-4", frdtest::day(31, 12), 0, 10, 0, 0, {}, 0},
                              });
    ADRFRD* w = f.open("DBT");   // key date 31.12.2010, 30 days: R-1 pre-marked
    ASSERT_EQ(w->OfpAnzahl, 4);
    EXPECT_EQ(w->flxgLst->rows(), 5);
    EXPECT_EQ(w->flxgLst->text(1, 0), "M");
    EXPECT_EQ(w->flxgLst->text(1, 1), "R-1");
    EXPECT_EQ(w->flxgLst->text(1, 2), "01.11.10");
    EXPECT_EQ(w->flxgLst->text(1, 3), "Kunde * Rechnung R-1");
    EXPECT_EQ(w->flxgLst->text(1, 4), "K2");
    EXPECT_EQ(w->flxgLst->text(1, 5), "100,00");
    EXPECT_EQ(w->flxgSum->text(0, 5), "140,00");
    EXPECT_EQ(w->txtParm[2]->text(), "4");
    EXPECT_EQ(w->txtParm[4]->text(), QV_STD::AmtFormat(0, 2, 100));
    ASSERT_EQ(w->flxgLst->row(), 1);

    // Mark row 1 off, row 2 on: the cursor moves down by two rows.
    w->HotKey(' ');
    w->HotKey(' ');
    EXPECT_EQ(w->flxgLst->row(), 3);
    EXPECT_EQ(w->flxgLst->text(1, 0), " ");
    EXPECT_EQ(w->flxgLst->text(2, 0), "M");
    EXPECT_NEAR(w->OfpMarkiert, 50.0, 0.001);
    EXPECT_EQ(w->txtParm[4]->text(), QV_STD::AmtFormat(0, 2, 50));

    // Status forward on the credit of row 3: a transfer.
    w->HotKey('v');
    EXPECT_EQ(w->flxgLst->text(3, 7), "Ü");
    EXPECT_EQ(w->flxgLst->text(3, 0), " ");
}

TEST(Adrfrd, TheSettlementAccountListOfTenants)
{
    frdtest::Tenants f;
    ADRFRD* w = f.open("MTR");
    ASSERT_EQ(w->VrrAnzahl, 1);
    w->HotKey('k');
    // Title row, one tenant and the total row.
    EXPECT_EQ(w->flxgLstV->rows(), 3);
    EXPECT_EQ(w->flxgLstV->text(0, 2), "Mieter");
    EXPECT_EQ(w->flxgLstV->text(1, 0), "001");
    EXPECT_EQ(w->flxgLstV->text(1, 1), "M");
    EXPECT_EQ(w->flxgLstV->text(1, 2), "Mieter,Max ( - )");
    EXPECT_EQ(w->flxgLstV->text(1, 3), "80,00");
    EXPECT_EQ(w->flxgLstV->text(2, 2), "Gesamt (1 Konten)");
    EXPECT_EQ(w->flxgLstV->text(2, 3), "80,00");
    // Unmark the person and go back: the person's item is unmarked too.
    w->flxgLstV->setRow(1);
    w->HotKey(' ');
    EXPECT_EQ(w->flxgLstV->text(1, 1), "");
    w->HotKey('k');
    EXPECT_EQ(w->ListModus, 0);
    EXPECT_EQ(w->flxgLst->text(1, 0), " ");
    // Receipt M-1 over 80 was the only marked item; unmarking its tenant brings the marked amount
    // to 0.
    EXPECT_NEAR(w->OfpMarkiert, 0.0, 0.001);
}

// ---- opened by the journal -------------------------------------------------------------------

struct JournalClient : fibutest::FibuDir {
    rt::test::Restore<int> weight{OfpShared::OfpWichtung, 5};
    rt::test::Restore<QWidget*> caller{CallerForm, nullptr};
    rt::test::Restore<int> subCall{SubCall, 0};
    // The client is written before a journal exists. Booking month 3 differs from current month
    // 12, and today lies in the booking year; the tests then expect today, 14.12.2026, as the key
    // date.
    JournalClient()
    {
        Heute = QStringLiteral("14.12.2026");
        MDT_F::MdtNr = MDT_F::MdtLast();
        MDT_F::MdtFile("get", 1);
        MDT_F::Mdt.AktMonat = 12;
        MDT_F::Mdt.AktJahr = fibutest::Year;
        MDT_F::Mdt.BuchMonat = 3;
        MDT_F::Mdt.BuchJahr = fibutest::Year;
        MDT_F::MdtFile("put", 1);
        MDT_F::MdtNr = 1;
        int a = -1, b = -1, c = -1, d = -1, m = -1, y = -1;
        QVWSW::CfgParm("get", a, b, c, d, m, y);
        FIBU_F::KplFile("load", 1, fibutest::Year);
        FIBU_F::KplFile("clear", 0, 0);
    }
    ~JournalClient()
    {
        // Receivables windows go before the journal, because each holds it as its caller in
        // AufrufForm. One can still be open here when an ASSERT ended the test early.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<ADRFRD*>(t)) delete w;
        if (journal) {
            journal->setAttribute(Qt::WA_DeleteOnClose, false);
            journal->close();
            delete journal.data();
        }
        ADR_F::AdrReset();
    }
    FBJOURNL* open()
    {
        journal = new FBJOURNL;
        journal->show();
        // Leaves the choice of month, so that the journal stands in its list state, from which the
        // tests give their commands.
        journal->MonthChoose("monatexit");
        return journal;
    }
    // The journal creates the window itself, so it has to be looked for among the top-level
    // widgets. Hidden ones are passed over: a window that is closed but not yet deleted does not
    // count.
    static ADRFRD* receivables()
    {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<ADRFRD*>(t); w && w->isVisible()) return w;
        return nullptr;
    }
    QPointer<FBJOURNL> journal;
};

// Follows one round trip: the journal hides, gives up its lock and hands over its size or
// maximized state; on closing, the receivables window hands these back.
TEST(AdrfrdFromJournal, OpensOverTheHiddenJournalAndGivesItsPlaceBack)
{
    for (bool maximized : {false, true}) {
        JournalClient c;
        FBJOURNL* j = c.open();
        ASSERT_EQ(j->State(), FBJOURNL::JState::List);
        if (maximized) j->showMaximized();
        QApplication::processEvents();
        // CmdExec(4, 3) opens the window for whichever group the receipt book is set to, so this
        // must come first.
        RBX_F::RbHead.Gruppe = "DBT";
        j->CmdExec(4, 3);   // the receivables of the receipt book's group
        ADRFRD* w = JournalClient::receivables();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->AdrTyp, "DBT");
        EXPECT_EQ(w->AufrufForm, j);
        EXPECT_EQ(w->AufrufModus, 1);
        EXPECT_FALSE(j->isVisible()) << "the journal is hidden while the window is open";
        EXPECT_EQ(j->State(), FBJOURNL::JState::Receivables);
        EXPECT_FALSE(j->LockHeld());
        EXPECT_EQ(w->EvaluationCount(), 1);
        EXPECT_EQ(QV_STD::PackedToTextLong(w->OfpDatum), "14.12.2026");
        EXPECT_EQ(w->isMaximized(), maximized);

        // A size unlike the journal's own, so that the comparison below proves the size was handed
        // back.
        if (!maximized) rt::moveWindow(w, 300, 450, 12000, 9000);
        QApplication::processEvents();
        // Read before close(), since the window may be deleted by it.
        const rt::TwipsRect placed = rt::windowRect(w);
        w->close();
        QApplication::processEvents();
        EXPECT_TRUE(j->isVisible());
        EXPECT_TRUE(j->isEnabled());
        EXPECT_EQ(j->isMaximized(), maximized);
        if (!maximized) {
            const rt::TwipsRect back = rt::windowRect(j);
            EXPECT_NEAR(back.width, placed.width, rt::TwipsPerPixel);
            EXPECT_NEAR(back.height, placed.height, rt::TwipsPerPixel);
        }
        EXPECT_EQ(SubCall, 0);
        // Shown again, the journal takes its lock back and returns to its list.
        j->activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(j->State(), FBJOURNL::JState::List);
        EXPECT_TRUE(j->LockHeld());
        EXPECT_TRUE(QFile::exists(c.mdt(1, "DBTOFP.CFG")));
    }
}

TEST(AdrfrdFromJournal, SchliessenBringsTheJournalBack)
{
    JournalClient c;
    FBJOURNL* j = c.open();
    RBX_F::RbHead.Gruppe = "DBT";
    j->CmdExec(4, 3);
    ADRFRD* w = JournalClient::receivables();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(j->isVisible());
    // Goes through the window's own key with a real mouse click, where the test above calls
    // close() directly.
    QTest::mouseClick(w->cmdKeys[0], Qt::LeftButton);   // "&Schließen"
    QApplication::processEvents();
    EXPECT_EQ(JournalClient::receivables(), nullptr);
    EXPECT_TRUE(j->isVisible());
    j->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(j->State(), FBJOURNL::JState::List);
}

} // namespace

// Opened by the journal on a large and on a small screen, for each kind of group: every
// caption whole, every control inside the window and over no other.
TEST(AdrfrdFromJournal, EveryControlShowsWholeOnALargeAndASmallScreen)
{
    for (const QRect& screen : {QRect(0, 0, 1600, 1000), QRect(0, 0, 1024, 768)}) {
        // The two groups differ in their controls: tenants have the key for the account list,
        // customers do not.
        for (const char* group : {"DBT", "MTR"}) {
            // Must stand before the journal is created, so that both windows are placed for this
            // screen.
            rt::test::ScopedScreenArea area(screen);
            JournalClient c;
            FBJOURNL* j = c.open();
            RBX_F::RbHead.Gruppe = group;
            j->CmdExec(4, 3);
            ADRFRD* w = JournalClient::receivables();
            ASSERT_NE(w, nullptr) << group;
            // Positions and sizes are final only once the window is really on screen; measuring
            // earlier could report faults that do not exist.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
            QApplication::processEvents();
            // frameGeometry() includes the title bar and borders, so these have to fit on the
            // screen too.
            EXPECT_TRUE(screen.contains(w->frameGeometry())) << group << " " << screen.width();
            const QStringList faults = rt::test::layoutFaults(w);
            EXPECT_TRUE(faults.isEmpty()) << group << " at " << screen.width() << "x" << screen.height() << ":\n"
                                          << faults.join('\n').toStdString();
            w->close();
            QApplication::processEvents();
        }
    }
}
