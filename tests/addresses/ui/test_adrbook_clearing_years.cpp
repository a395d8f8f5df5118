// The address book's entry writes the address's values whole over the record as it
// stands: the clearing years another copy's movement noted in them meanwhile stay, so
// the year file is still required to hold the record.
#include "AdrBookTestSupport.h"
#include "ClearingYears.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace adrbooktest;

TEST(AdrBookClearingYears, AnEntryStoredOverAJournalMovementKeepsItsYear)
{
    struct Case {
        const char* what;
        bool balanceTyped;   // the user types a balance too, which writes the clearing record
    } cases[] = {{"a telephone number typed", false}, {"a telephone number and a balance typed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BookEnv env("DBT");
        env.fill(3);
        ADRBOOK* w = openBook("DBT");
        w->vscData->setValue(2);
        const int rec = AdrHead.AktRec;
        ASSERT_GT(rec, 0);
        w->cmdKeys[1]->click();   // "&Eingabe"
        ASSERT_EQ(w->EditState, 1);

        // Another copy's journal person entry (no document number) moves the account.
        auto other = rt::test::spawnHelper("adr-move", env.dir, {"DBT", QString::number(rec), "", "119", "0"});
        ASSERT_TRUE(other->ready());
        EXPECT_EQ(other->send("go"), QString::number(int(QV_STD::Read::Found)));
        EXPECT_EQ(other->finish(), 0);

        w->txtData[8]->setText("0711 4711");
        if (c.balanceTyped) w->txtData[18]->setText("50,00");
        w->cmdKeys[1]->click();   // "&Ok"
        EXPECT_EQ(w->EditState, 0);
        closeBook(w);

        AdrFile("get", rec);
        EXPECT_EQ(AdrVal.Telefon.str().trimmed(), "0711 4711");
        EXPECT_TRUE(VrrYearWritten(AdrVal, 1, Year)) << "the movement's year stays noted";
        VrrFile("close", Year);
        ASSERT_EQ(VrrRead(Year, rec), QV_STD::Read::Found);
        EXPECT_DOUBLE_EQ(Vrr[12], 119) << "the movement's clearing month stays";
        VrrFile("close", Year);
        AdrReset();
    }
}
