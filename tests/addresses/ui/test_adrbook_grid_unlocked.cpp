// The address book's turnover grid holds no lock while the user types: another copy books
// a movement of the address meanwhile, or holds the address at the moment of the store,
// and the store writes the months the user changed over the address as it stands then.
#include "AdrBookTestSupport.h"

#include "Grid.h"
#include "QV_FIL.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace adrbooktest;

namespace {

AdrValRecord storedVal(int n)
{
    AdrFile("close");
    AdrFile("get", n);
    AdrFile("close");
    return AdrVal;
}

double clearingMonth(int n, int month)
{
    VrrFile("close", Year);
    VrrFile("get", Year, n);
    VrrFile("close", Year);
    return Vrr[month];
}

// A book of one address whose months of the working year hold 100, 200, .. 1200 and of
// the year before 10, 20, .. 120, shown on the turnover tab.
struct GridBook {
    BookEnv env{"DBT"};
    ADRBOOK* w = nullptr;
    GridBook()
    {
        env.fill(1);
        AdrHead.Grp = "DBT";
        AdrFile("get", 1);
        for (int m = 0; m < 12; ++m) {
            AdrVal.UmsJahr[m] = 100 * (m + 1);
            AdrVal.UmsVorjahr[m] = 10 * (m + 1);
        }
        AdrFile("put", 1);
        AdrDir::reset();
        w = openBook("DBT");
        w->SSTab1->setTabEnabled(1, true);
        w->SSTab1->setCurrentIndex(1);
    }
    ~GridBook() { closeBook(w); }
    // The grid entry on a cell, with text typed into it.
    void type(int row, int col, const QString& text)
    {
        w->flxG_Click(row, col);
        ASSERT_EQ(w->EditState, 2);
        w->txtEdit->setText(text);
    }
};

} // namespace

// Another copy books a receipt of 119,00 (turnover 100,00) of 10 December into the
// address's person account while the user types into a month of the grid.
TEST(AdrBookGridUnlocked, AnotherCopysBookingDuringTheEntryStays)
{
    struct Case {
        int row, col;           // the cell typed into
        const char* typed;
        double march, december, decemberBefore;   // stored after "&Ok"
        const char* what;
    } cases[] = {
        {3, 1, "999", 999, 1300, 120, "a month of its own: the booking's December stays"},
        {12, 1, "2000", 300, 2100, 120, "the booking's month: the booking is added to what was typed"},
        {12, 2, "55", 300, 1300, 55, "the year before: the working year's December keeps the booking"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridBook b;
        b.type(c.row, c.col, QString::fromUtf8(c.typed));

        auto other = rt::test::spawnHelper("adr-move", b.env.dir, {"DBT", "1", "R-7", "119", "100"});
        ASSERT_TRUE(other->ready());
        EXPECT_EQ(other->send("go"), QString::number(int(QV_STD::Read::Found))) << "the booking's movement is written";
        EXPECT_EQ(other->finish(), 0);

        b.w->cmdKeys[1]->click();   // "&Ok"
        EXPECT_EQ(b.w->EditState, 0);
        const AdrValRecord v = storedVal(1);
        EXPECT_DOUBLE_EQ(v.UmsJahr[2], c.march);
        EXPECT_DOUBLE_EQ(v.UmsJahr[11], c.december);
        EXPECT_DOUBLE_EQ(v.UmsVorjahr[11], c.decemberBefore);
        EXPECT_DOUBLE_EQ(v.UmsJahr[0], 100) << "a month nobody changed stays";
        EXPECT_EQ(v.BelegNr.str().trimmed(), "R-7") << "the booking's last movement stays";
        EXPECT_DOUBLE_EQ(clearingMonth(1, 12), 119) << "the booking's clearing month stays";
    }
}

// Another copy holds the address at the moment the user stores the grid: the store is
// refused and said so, the typed month stays in the grid, and once that copy lets go the
// next "&Ok" stores it.
TEST(AdrBookGridUnlocked, AddressHeldAtTheStoreKeepsTheTypedMonth)
{
    GridBook b;
    const QString values = b.env.book("DBTVAL.qvd");
    b.type(4, 1, "4444");

    auto other = rt::test::spawnHelper("adr", b.env.dir, {"DBT"});
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send("lock 1"), "1");
    const QByteArray before = adrtest::readAll(values);
    {
        rt::test::NoLockPatience quick;
        MsgScript boxes{{"Datensatz ist in Bearbeitung!", Answer::Cancel},
                        {"Die Eingaben zur Adresse \"A01\" wurden nicht gespeichert: der Datensatz ist gesperrt."}};
        b.w->cmdKeys[1]->click();   // "&Ok"
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(adrtest::readAll(values), before) << "nothing is written";
    EXPECT_EQ(b.w->EditState, 2) << "the entry stays";
    EXPECT_EQ(b.w->flxG[0]->text(4, 1), "4.444,00");

    EXPECT_EQ(other->send("name 1 Neuer Name"), "1");
    ASSERT_EQ(other->send("unlock"), "1");
    b.w->cmdKeys[1]->click();   // "&Ok"
    EXPECT_EQ(b.w->EditState, 0);
    AdrFile("close");
    AdrFile("get", 1);
    EXPECT_EQ(Adr.Name.str().trimmed(), "Neuer Name") << "the other copy's change stays";
    EXPECT_DOUBLE_EQ(AdrVal.UmsJahr[3], 4444);
    EXPECT_DOUBLE_EQ(AdrVal.UmsJahr[4], 500);
    AdrFile("close");
    EXPECT_EQ(other->finish(), 0);
}
