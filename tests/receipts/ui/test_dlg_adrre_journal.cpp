// Booking a customer's invoice from the journal, as a user does: the journal's receipt
// button opens the receipt entry on the open month; the receipt lands in the receipt
// book, the journal and the customer's clearing account.
#include "../RbxPostingSupport.h"

#include "AdrRbOpsSupport.h"
#include "ADR_F.h"
#include "ADR_U.h"
#include "BooksCheck.h"
#include "FBJOURNL.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "RBX_U.h"
#include "QV_STD_widgets.h"
#include "EntryTestSupport.h"
#include "dlgAdrRe.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rt::test::MsgScript;
using rt::test::Restore;

namespace {

// Both tests open the journal on March 2024, click its receipt button and drive the entry dialog
// from a callback while that click is still running. Afterwards they compare the receipt book, the
// journal, the account balances and the customer's monthly value. The first test books after two
// refused dates; the second fills the month beforehand, so that the receipt reaches the book but
// not the journal. Balances are taken before the click, because the results are judged as changes
// against them.
constexpr int Y = BookYear;   // 2024

using entrytest::enter;

// Client company 1 books March 2024 in the journal.
struct JournalEnv : PostDir {
    Restore<QString> heute{Heute, QStringLiteral("12.03.2024")};
    Restore<QString> retKey{RetKey, QString()};
    Restore<int> fbJahr{FIBU_U::FbJahr, 0};
    Restore<int> fbMonat{FIBU_U::FbMonat, 0};
    Restore<int> ltzMonat{RBX_U::RbLtzMonat, 0};
    Restore<int> ltzJahr{RBX_U::RbLtzJahr, 0};
    // The journal hands these over to the receipt entry.
    Restore<QString> rbDatum{RBX_U::RbDatum};
    Restore<int> rbMonat{RBX_U::RbMonat};
    Restore<int> rbJahr{RBX_U::RbJahr};
    // Becomes null by itself if the window is deleted elsewhere, so the destructor can tell
    // whether there is still something to close.
    QPointer<FBJOURNL> win;

    JournalEnv()
    {
        rbops::BookingClient();
    }
    ~JournalEnv()
    {
        if (win) {
            // Without this, close() could delete the window as well, in addition to the delete
            // below.
            win->setAttribute(Qt::WA_DeleteOnClose, false);
            win->close();
            delete win.data();
        }
        MDT_F::MdtFile("close");
    }
    FBJOURNL* open()
    {
        win = new FBJOURNL;
        win->show();
        win->MonthChoose("monatexit");
        return win;
    }
};

} // namespace

TEST(ReceiptEntryFromJournal, ACustomerInvoiceReachesBookJournalAndClearingAccount)
{
    JournalEnv e;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    PostDir::address("DBT", "KD002", "Andere AG");
    FBJOURNL* w = e.open();
    ASSERT_EQ(w->State(), FBJOURNL::JState::List);
    ASSERT_EQ(FIBU_U::FbMonat, 3);
    const auto before = rbxtest::balances(3);

    // Set inside the callback. It is asserted after the click, since a dialog that never appeared
    // would otherwise skip all the checks in it unnoticed.
    bool driven = false;
    // Arranged before the click, because click() returns only when the dialog has finished; RetKey
    // is read directly after it.
    entrytest::whenShown(driven, [&](dlgAdrRe* d) {
        EXPECT_EQ(d->windowTitle(), "Belegbuchung (Kunden)");
        EXPECT_EQ(d->txtData[1]->text(), "01.03.24") << "the journal's date";
        EXPECT_EQ(d->txtData[0]->text(), "R00001");

        enter(d, 2, "KD001");
        enter(d, 4, "Beratung");
        d->cboParm[3]->setFocus(Qt::TabFocusReason);
        QV_STD::ComboSelText(d->cboParm[3], "UMS");
        enter(d, 5, "100");
        EXPECT_EQ(d->txtData[7]->text(), "119,00");
        EXPECT_TRUE(d->cmdKeys[1]->isEnabled());

        // A date of April: refused on leaving the field, and at "&Buchen".
        {
            MsgScript boxes{{"Das Datum liegt nicht im Buchungsbereich!"}};
            enter(d, 1, "15.04.24");
        }
        EXPECT_EQ(d->txtData[1]->text(), "01.03.24");
        // The last argument keeps the focus in the field, so the check on leaving has not run and
        // the booking itself must refuse April.
        enter(d, 1, "15.04.24", false);
        {
            MsgScript boxes{{"Das Buchungsdatum liegt nicht im Journalmonat!"}};
            d->cmdKeys[1]->click();   // as Alt+B does, with the focus still in the date
        }
        // Inside the lambda a failed ASSERT leaves only the lambda; the test goes on after the
        // click.
        ASSERT_TRUE(d->isVisible());
        RbHead.Gruppe = "DBT";
        RbFile("get", 1, Y, 0);
        EXPECT_EQ(RbHead.AnzDat, 0) << "nothing booked";
        RbFile("close", 1, Y, 0);
        EXPECT_EQ(rbxtest::journal(3).size(), 0);

        // A date within March makes the same dialog bookable again, without entering address or
        // amount anew.
        enter(d, 1, "20.03.24");
        EXPECT_TRUE(d->cmdKeys[1]->isEnabled());
        d->cmdKeys[1]->click();
    });
    w->cmdKeys[8]->click();   // "&Einnahmebeleg": customers
    ASSERT_TRUE(driven);
    EXPECT_EQ(RetKey, ChrCr);

    // The journal shows the month again with the receipt's entries.
    EXPECT_EQ(w->State(), FBJOURNL::JState::List);
    const QStringList j = rbxtest::journal(3);
    ASSERT_EQ(j.size(), 2);
    // The gross of 119,00 goes to 1400 against 8500; the second entry moves 19,00 from 8500 to
    // 1777, which leaves the net of 100,00 on 8500.
    EXPECT_TRUE(j[0].startsWith("1400/8500 119.00 R00001 Beratung Kunde GmbH|10 D1")) << j[0].toStdString();
    EXPECT_TRUE(j[1].startsWith("8500/1777 19.00 >USt19%,")) << j[1].toStdString();
    EXPECT_EQ(FIBU_F::JrnHead.Anz, 2);
    QStringList amounts;
    // Starts at row 1, past the heading, and collects the amounts of column 5 as shown on the
    // screen.
    for (int r = 1; r < w->Rows(); ++r) amounts << w->flxgLst->text(r, 5);
    EXPECT_TRUE(amounts.contains(QV_STD::AmtFormat(0, 2, 119.0))) << amounts.join('|').toStdString();

    // The receipt book: one receipt, open, and a header that agrees with a recount.
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    ASSERT_EQ(RbHead.AnzDat, 1);
    // The header's figures are kept in locals before record 1 is read and the file closed; they
    // are compared with that receipt below.
    const int openCount = RbHead.AnzOP;
    const double openSum = RbHead.SaldoOP;
    RbFile("get", 1, Y, 1);
    EXPECT_EQ(Rb.BelNr.trimmed(), "R00001");
    EXPECT_EQ(Rb.BelDatum, rt::PackedDate(Y, 3, 20));
    EXPECT_EQ(Rb.AdrIdx, kd);
    EXPECT_EQ(QV_STD::BitTest(Rb.Status, RbPosted), 1);
    RbFile("close", 1, Y, 0);
    EXPECT_EQ(openCount, 1);
    EXPECT_NEAR(openSum, Rb.Brutto - Rb.Bezahlt - Rb.Skonto, 1e-9);
    // The receipt is dated 20.03.24, yet the date handed over by the journal stays unchanged.
    EXPECT_EQ(RBX_U::RbDatum, "01.03.24");

    // The customer's clearing account rose by the gross.
    auto after = rbxtest::balances(3);
    // An account without movement may be missing from the map, which counts as 0.
    const double was = before.count("1400") ? before.at("1400") : 0.0;
    EXPECT_NEAR(after["1400"] - was, 119.0, 1e-9);
    ADR_F::AdrHead.Grp = "DBT";
    ADR_F::VrrFile("get", Y, kd);
    EXPECT_NEAR(ADR_F::Vrr[3], 119.0, 1e-9);
    ADR_F::VrrFile("close", Y);
    EXPECT_EQ(RbEntry::CounterRead("DBT"), 1);

    // The window is closed before the books are compared; with the attribute off, the object stays
    // for the destructor to delete.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->close();
    bookscheck::expectBooksAgree(int(rbxtest::ChartRows.size()), 1, Y);
}

TEST(ReceiptEntryFromJournal, AFullMonthLeavesTheReceiptInTheBookOnly)
{
    JournalEnv e;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    // Fills March to its limit with entries of 1,00 before the journal opens, so that not a single
    // entry is free for the receipt.
    for (int i = 0; i < FIBU_F::JrnMax; ++i) {
        fibutest::setEntry(3, 1, 1.0, rbxtest::key("1200"), rbxtest::key("8400"), 0, 0, 0, Y);
        ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    }
    FBJOURNL* w = e.open();
    ASSERT_EQ(w->State(), FBJOURNL::JState::List);
    // Taken after the filling, so the comparison below sees only what the receipt would add.
    const auto before = rbxtest::balances(3);
    bool driven = false;
    entrytest::whenShown(driven, [&](dlgAdrRe* d) {
        enter(d, 2, "KD001");
        QV_STD::ComboSelText(d->cboParm[3], "UMS");
        enter(d, 5, "100");
        {
            // Both boxes come from the one click, in this order: first the full month, then the
            // notice that the receipt stands in the book only.
            MsgScript boxes{{"hat keinen Platz"}, {"steht im Belegbuch, aber nicht im Journal!"}};
            d->cmdKeys[1]->click();
        }
    });
    w->cmdKeys[8]->click();
    ASSERT_TRUE(driven);
    EXPECT_EQ(RetKey, ChrCr) << "the receipt stands in the book";

    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 1);
    EXPECT_EQ(Rb.BelNr.trimmed(), "R00001");
    // The missing posted bit marks the receipt as not yet in the journal. Entry count, balances
    // and the customer's March value must agree with that and stay as they were.
    EXPECT_EQ(QV_STD::BitTest(Rb.Status, RbPosted), 0);
    RbFile("close", 1, Y, 0);
    EXPECT_EQ(fibutest::entryCount(3, 1, Y), FIBU_F::JrnMax);
    EXPECT_EQ(rbxtest::balances(3), before);
    ADR_F::AdrHead.Grp = "DBT";
    ADR_F::VrrFile("get", Y, kd);
    EXPECT_EQ(ADR_F::Vrr[3], 0.0);
    ADR_F::VrrFile("close", Y);

    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->close();
    bookscheck::expectBooksAgree(int(rbxtest::ChartRows.size()), 1, Y);
}
