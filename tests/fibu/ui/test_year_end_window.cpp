// The year-end commands of the settlement window as a user meets them: the year 2025
// evaluated January to December, "Jahres&vortrag" with Yes to both questions, then
// "&Jahreswechsel" into 2026.
#include "YearEndSupport.h"
#include "SettlementWindowSupport.h"

#include "FBABRBTR.h"
#include "Windows.h"

#include "../../addresses/AdrTestSupport.h"
#include "../../receipts/RbxTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace yearend;
using rt::Answer;
using rt::test::MsgScript;

namespace {

struct YearEndWindow : Books {
    QPointer<FBABRBTR> abr;
    int person = 0;

    YearEndWindow()
    {
        // The client company works in December 2025.
        MDT_F::MdtFile("get", 1);
        MDT_F::Mdt.AktMonat = 12;
        MDT_F::Mdt.AktJahr = OldYear;
        MDT_F::Mdt.BuchMonat = 12;
        MDT_F::Mdt.BuchJahr = OldYear;
        MDT_F::MdtFile("put", 1);
        // A debtor whose person account ends 2025 at 123,45, and one receipt still open.
        ADR_F::AdrHead.Grp = "DBT";
        person = adrtest::addAddress("10001", "Meier");
        ADR_F::VrrFile("init", OldYear, person);
        ADR_F::Vrr[0] = 100.0;
        ADR_F::Vrr[3] = 30.0;
        ADR_F::Vrr[11] = -6.55;
        ADR_F::VrrFile("put", OldYear, person);
        adrtest::AdrDir::reset();
        RBX_F::RbHead.Gruppe = "DBT";
        RBX_F::Rb = RBX_F::RbRecord();
        RBX_F::Rb.BelNr = "R-2025-7";
        RBX_F::Rb.BelDatum = rt::PackedDate(OldYear, 11, 15);
        RBX_F::Rb.Netto = 250.0;
        RBX_F::Rb.AdrIdx = qint16(person);
        EXPECT_GT(RBX_F::RbFile("newdat", 1, OldYear, 0), 0);
        RBX_F::RbFile("close", 1, OldYear, 0);
        rbxtest::reset();
    }
    ~YearEndWindow()
    {
        if (abr) abr->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rbxtest::reset();
        adrtest::AdrDir::reset();
    }
    FBABRBTR* open()
    {
        abr = fibutest::openSettlement();
        EXPECT_NE(abr, nullptr);
        return abr.data();
    }
};

} // namespace

TEST(YearEndWindow, CarryForwardAndYearChangeAsANewUser)
{
    YearEndWindow s;
    FBABRBTR* w = s.open();
    ASSERT_NE(w, nullptr);
    // January to December 2025, Enter through the combos.
    ASSERT_EQ(w->cboParm[2]->currentText(), "2025");
    fibutest::settleWholeYear(w);
    ASSERT_EQ(w->AbrEingabe, 0);
    ASSERT_DOUBLE_EQ(w->Abr.AbrErgebnis, 1000.0);
    ASSERT_DOUBLE_EQ(w->Abr.KtoEndbestand[Kapital], -5000.0);

    // "Jahres&vortrag": OK, Yes to the person accounts and to the open receipts.
    {
        MsgScript boxes{{"Vortragsbuchung Bestandskonten für das Jahr 2026", Answer::Ok},
                        {"Es wurden 5 von 5 Buchungen durchgeführt."},
                        {"Sollen die Personenkonten fortgeschrieben werden?", Answer::Yes},
                        {"Sollen die Offene-Posten-Belege fortgeschrieben werden?", Answer::Yes},
                        {"Sollen die Offene-Posten-Belege aus 2025 vorgetragen werden?", Answer::Yes}};
        w->MenuCmd(1, 7);
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.seen()[0].title, "Jahresvortrag");
    }
    EXPECT_EQ(w->statusBar()->panelText(1), "Abrechnung");

    // One "*Vtrg: " entry per balance account with a balance, against the balance account.
    const auto entries = carriedEntries();
    ASSERT_EQ(entries.size(), 5u);
    for (const Carried& e : entries) EXPECT_TRUE(e.per == Vortrag || e.an == Vortrag) << e.text.toStdString();
    EXPECT_EQ(fibutest::entryCount(0, 1, NewYear), 5);
    EXPECT_DOUBLE_EQ(fibutest::balance(0, Kapital, 1, NewYear), -6000.0);
    EXPECT_DOUBLE_EQ(fibutest::balance(0, Bank, 1, NewYear), 7100.0);
    // The window keeps the balances of its evaluation.
    EXPECT_DOUBLE_EQ(w->Abr.KtoEndbestand[Kapital], -5000.0);

    // The person account and the open receipt stand in 2026.
    ADR_F::AdrHead.Grp = "DBT";
    ADR_F::VrrFile("get", NewYear, s.person);
    EXPECT_DOUBLE_EQ(ADR_F::Vrr[0], 123.45);
    adrtest::AdrDir::reset();
    RBX_F::RbHead.Gruppe = "DBT";
    ASSERT_EQ(RBX_F::RbFile("get", 1, NewYear, 0), 1);
    EXPECT_EQ(RBX_F::RbHead.AnzDat, 1);
    RBX_F::RbFile("get", 1, NewYear, 1);
    EXPECT_EQ(RBX_F::Rb.BelNr.str().trimmed(), "R-2025-7");
    RBX_F::RbFile("close", 1, NewYear, 0);
    rbxtest::reset();

    fibutest::expectBooksAgree(Accounts, 1, NewYear);
    fibutest::expectBooksAgree(Accounts, 1, OldYear);
    {
        rt::test::Restore<int> patience(QV_FIL::RecLockPatienceMs, 0);
        auto other = rt::test::spawnHelper("fibu-lock", s.dir, 1, NewYear);
        EXPECT_TRUE(other->ready());
        EXPECT_EQ(other->finish(), 0);
    }

    // "&Jahreswechsel" on 15 January 2026: the booking period becomes January 2026; the
    // window's client panel stays as it was.
    const QString panel = w->txtInfo[1]->text();
    {
        MsgScript boxes{{"JAHRESWECHSEL 2025/2026 vorbereitet!", Answer::Ok},
                        {"Das laufende Jahr ist jetzt: 2026"}};
        w->MenuCmd(1, 8);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w->txtInfo[1]->text(), panel);
    MDT_F::Mdt = MDT_F::MdtRecord();
    MDT_F::MdtFile("get", 1);
    EXPECT_EQ(MDT_F::Mdt.BuchMonat, 1);
    EXPECT_EQ(MDT_F::Mdt.BuchJahr, NewYear);
}
