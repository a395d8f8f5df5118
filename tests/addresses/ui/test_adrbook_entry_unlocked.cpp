// The address book's entry holds no lock while the user types: another copy's booking
// moves the person account of the address meanwhile, and the store of the entry writes
// the fields the user changed over the address as it stands then, so that movement stays.
#include "AdrBookTestSupport.h"

#include "QV_FIL.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace adrbooktest;

namespace {

AdrValRecord storedVal(int n)
{
    AdrFile("get", n);
    return AdrVal;
}

} // namespace

TEST(AdrBookEntryUnlocked, AnotherCopysMovementDuringTheEntryStays)
{
    BookEnv env("DBT");
    env.fill(3);
    ADRBOOK* w = openBook("DBT");
    w->vscData->setValue(2);
    const int rec = AdrHead.AktRec;
    ASSERT_GT(rec, 0);
    w->cmdKeys[1]->click();   // "&Eingabe"
    ASSERT_EQ(w->EditState, 1);

    auto other = rt::test::spawnHelper("adr-move", env.dir, {"DBT", QString::number(rec), "R-7", "119", "100"});
    ASSERT_TRUE(other->ready());
    EXPECT_EQ(other->send("go"), QString::number(int(QV_STD::Read::Found))) << "the booking's movement is written";
    EXPECT_EQ(other->finish(), 0);

    w->txtData[8]->setText("0711 4711");
    w->cmdKeys[1]->click();   // "&Ok"
    EXPECT_EQ(w->EditState, 0);

    const AdrValRecord v = storedVal(rec);
    EXPECT_EQ(v.Telefon.str().trimmed(), "0711 4711") << "what the user typed is stored";
    EXPECT_EQ(v.BelegNr.str().trimmed(), "R-7") << "the booking's last movement stays";
    EXPECT_EQ(v.LtzBew, rt::PackedDate(126, 12, 10));
    EXPECT_DOUBLE_EQ(v.UmsJahr[11], 100) << "the booking's turnover stays";
    VrrFile("close", Year);
    VrrFile("get", Year, rec);
    EXPECT_DOUBLE_EQ(Vrr[12], 119) << "the booking's clearing month stays";
    EXPECT_DOUBLE_EQ(Vrr[0], 0) << "the balance the user left as shown moves no carry-forward";
    VrrFile("close", Year);
    closeBook(w);
}
