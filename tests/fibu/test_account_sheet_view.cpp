// What the account-sheet window shows, without the window: the opening row, the entry
// rows (sub-accounts, a month spoilt after the build), the sum rows, the chart steps and
// the sub-account checks of a rental unit and of an address.
#include "ADR_F.h"
#include "ADR_U.h"
#include "FBKONTO_view.h"
#include "MDT_F.h"
#include "OBJ_F.h"
#include "PostingTestSupport.h"
#include "QV_STD.h"

#include <QFile>

#include <gtest/gtest.h>

using fibutest::Year;
using rt::test::MsgScript;

namespace {

// Client company 1 with the standard chart, three customers and entries on account 1200
// in January: a plain one, one of customer 2, one of rental unit 7.
struct ViewBooks : fibutest::FibuDir {
    KtbSheet s;
    int k1200 = 0, k1400 = 0, k1410 = 0, k1415 = 0, k8400 = 0;
    // The order matters: the chart is loaded before the account keys are looked up, the customers
    // exist before an entry names customer 2, and the three postings come before any sheet is
    // built from them.
    ViewBooks()
    {
        QV_STD::WhgModus = 2;
        FIBU_F::KplFile("load", 1, Year);
        k1200 = fibutest::keyOf("1200");
        k1400 = fibutest::keyOf("1400");
        k1410 = fibutest::keyOf("1410");
        k1415 = fibutest::keyOf("1415");
        k8400 = fibutest::keyOf("8400");
        ADR_F::AdrHead.Grp = "DBT";
        const struct { const char* code; const char* name; const char* first; const char* zusatz; } people[] = {
            {"MEIER", "Meier", "Eva", ""}, {"SCHULZ", "Schulz", "Hans", "Hausmeister"}, {"ZORN", "Zorn", "Otto", ""}};
        // Records are created in list order in an empty directory, so MEIER, SCHULZ and ZORN
        // become numbers 1, 2 and 3. The expected values 2 and 3 in AddressCheck and the customer
        // 2 posted below rely on that order.
        for (const auto& p : people) {
            int unsorted = 0;
            const int n = ADR_F::AdrNewRec(1, unsorted, 1);
            ADR_F::Adr.Code = p.code;
            ADR_F::Adr.Name = p.name;
            ADR_F::Adr.Vorname = p.first;
            ADR_F::Adr.Zusatz = p.zusatz;
            ADR_F::AdrFile("put", n);
        }
        ADR_F::AdrReset();
        post(1, 100, k1200, k8400);
        // Here 1200 stands on the second side of the posting, so its sheet must show the 40 under
        // Haben, while the other two entries show under Soll.
        post(1, 40, k8400, k1200, 'D', 2);
        post(1, 25, k1200, k8400, 'W', 7);
        FIBU_F::KstFile("clear");
        // Ktb is a global record that the sheet reads its selection from. It starts blank here,
        // and build() later fills in only the account and the months, so the year has to be set
        // now.
        Ktb = KtbRecord();
        Ktb.KtbJahr = Year;
    }
    ~ViewBooks()
    {
        // This body runs before the destructor of the base FibuDir, so the sheet lets go of its
        // journal while the test directory object still exists.
        s.JournalClose();
        ADR_F::AdrReset();
        // These globals outlive the fixture. Without the reset, the next test would start with
        // this one's selection, mode and client flags.
        Ktb = KtbRecord();
        QV_STD::WhgModus = 0;
        MDT_F::Mdt = MDT_F::MdtRecord();
    }
    // The check sits in a void function of its own because a gtest ASSERT returns from the
    // function it stands in, which a constructor does not allow. A failed posting therefore ends
    // post() only, and the test carries on with the failure recorded.
    static void post(int month, double amount, int per, int an, int utyp = 0, int uidx = 0)
    {
        fibutest::setEntry(month, 5, amount, per, an, 0, utyp, uidx);
        ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    }
    // MakeKTB takes no arguments: account and month range travel through the global Ktb, and the
    // number of entries found comes back in Ktb.KtbAnzahl.
    void build(int konto, int von, int bis)
    {
        Ktb.KtbKonto = qint16(konto);
        Ktb.KtbVonMonat = qint16(von);
        Ktb.KtbBisMonat = qint16(bis);
        s.MakeKTB();
    }
    // An object of `count` units for the rental-unit check.
    void makeObject(int count)
    {
        // The object file is held open around the read and the write of record 0, the header, so
        // that only the unit count changes and the rest of the header goes back as it was read.
        OBJ_F::ObjFile("ot", 1);
        OBJ_F::ObjFile("get", 1, 0);
        OBJ_F::ObjHead.Anzahl = qint16(count);
        OBJ_F::ObjFile("put", 1, 0);
        OBJ_F::ObjFile("ct", 1);
    }
};

} // namespace

// Rows count from 1 in the order of posting. Column 3 is Soll, 4 is Haben, 5 the contra account
// and 6 the sub-account.
TEST(AccountSheetView, EntryRowsShowSideContraAccountAndSubAccount)
{
    ViewBooks b;
    b.build(b.k1200, 1, 12);
    ASSERT_EQ(Ktb.KtbAnzahl, 3);
    const KtbView::Row plain = KtbView::EntryRow(b.s, 1);
    EXPECT_EQ(plain[0], "1");
    // The day is the fixed 5 that post() hands to setEntry, and the month is the 1 given to each
    // posting.
    EXPECT_EQ(plain[1], "05.01.26");
    EXPECT_EQ(plain[2], "Test");
    EXPECT_EQ(plain[3], "100,00");
    EXPECT_EQ(plain[4], "");
    EXPECT_EQ(plain[5], KtbView::Designation(b.k8400));
    EXPECT_TRUE(plain[5].startsWith("8400"));
    EXPECT_EQ(plain[6], "");
    EXPECT_EQ(plain[8], "") << "the last column never shows a value";
    const KtbView::Row customer = KtbView::EntryRow(b.s, 2);
    EXPECT_EQ(customer[3], "");
    EXPECT_EQ(customer[4], "40,00");
    EXPECT_EQ(customer[6], "D-SCHULZ Schulz");
    const KtbView::Row unit = KtbView::EntryRow(b.s, 3);
    // The unit number is padded to three digits, so 7 becomes 007.
    EXPECT_EQ(unit[6], "W-007") << "a rental unit has no name";
    EXPECT_EQ(unit[8], "");
}

// Another copy changed the month after the sheet was built: the row of an entry that
// cannot be read again shows its number only, never the entry listed before it.
TEST(AccountSheetView, EntryOfASpoiltMonthShowsItsNumberOnly)
{
    struct Case { const char* what; bool damaged; } cases[] = {{"emptied", false}, {"header damaged", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewBooks b;
        // The January entries take rows 1 to 3, so this February entry is row 4, the only one
        // whose month file gets spoilt.
        b.post(2, 70, b.k1200, b.k8400);
        b.build(b.k1200, 1, 2);
        ASSERT_EQ(Ktb.KtbAnzahl, 4);
        // This read also leaves a January entry in the journal buffers. If EntryRow ignored the
        // failed read of row 4, that text would turn up there.
        EXPECT_EQ(KtbView::EntryRow(b.s, 3)[2], "Test");   // January, read last
        const QString feb = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 2));
        QFile f(feb);
        // ReadWrite opens the file without cutting it, so the damaged case overwrites just the
        // first two bytes and keeps the length.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        if (c.damaged) {
            f.write("XX");
        } else {
            f.resize(0);
        }
        // QFile buffers what is written, so the change is sure to reach the file only with the
        // close, which must come before the row is read.
        f.close();
        // Emptied or damaged, the month journal is reported when it is read.
        MsgScript boxes{{"beschädigt"}};
        const KtbView::Row row = KtbView::EntryRow(b.s, 4);
        EXPECT_EQ(row[0], "4");
        for (int col = 1; col < KtbView::Cols; ++col) EXPECT_EQ(row[col], "") << col;
    }
}

// A sheet narrowed by a search text or a sub-account has no opening balance to show, except for a
// person on the clearing account itself. Otherwise a balance above 0 goes under Soll, and 0 or
// less goes under Haben without its sign.
TEST(AccountSheetView, OpeningRow)
{
    struct Case {
        const char* what;
        const char* such;
        int utyp, vrr;
        bool onClearing;
        double vortrag;
        const char* text;
        const char* soll;
        const char* haben;
    } cases[] = {
        {"plain, debit balance", "", 0, 0, false, 12.5, "Vortrag", "12,50", ""},
        {"plain, credit balance", "", 0, 0, false, -3, "Vortrag", "", "3,00"},
        {"plain, no balance: 0,00 under Haben", "", 0, 0, false, 0, "Vortrag", "", "0,00"},
        {"search text", "miete", 0, 0, false, 0, "Kein Vortrag", "", ""},
        {"blanks only are no search text", " - ", 0, 0, false, 0, "Vortrag", "", "0,00"},
        {"rental unit", "", 'W', 0, false, 0, "Kein Vortrag", "", ""},
        {"person on its clearing account", "", 'D', 9, true, 7, "Vortrag", "7,00", ""},
        {"person on another account", "", 'D', 9, false, 0, "Kein Vortrag", "", ""},
    };
    for (const Case& c : cases) {
        KtbSheet s;
        s.SuchText = QString::fromUtf8(c.such);
        s.UTyp = c.utyp;
        s.VrrKonto = c.vrr;
        s.VortragWert = c.vortrag;
        // With onClearing the sheet's account equals the clearing account 9. Otherwise it is 5,
        // which differs from both clearing values used, 9 and 0.
        Ktb.KtbKonto = qint16(c.onClearing ? c.vrr : 5);
        const KtbView::Row r = KtbView::OpeningRow(s);
        EXPECT_EQ(r[2], c.text) << c.what;
        EXPECT_EQ(r[3], c.soll) << c.what;
        EXPECT_EQ(r[4], c.haben) << c.what;
    }
    Ktb = KtbRecord();
}

// The balance of the sums and the closing balance are separate inputs. In the last case 1234.5 -
// 0.25 gives 1.234,25 S, while the 1.300,00 comes straight from BestandWert.
TEST(AccountSheetView, SumRows)
{
    QV_STD::WhgModus = 2;
    struct Case {
        double soll, haben, bestand;
        int anzahl;
        const char* saldo;
        const char* bestandSoll;
        const char* bestandHaben;
    } cases[] = {
        {100, 150, -50, 2, "50,00 H", "", "50,00"},
        {80, 80, 0, 2, "0,00 S", "", "0,00"},       // a closing balance of 0 stands under Haben
        {1234.5, 0.25, 1300, 7, "1.234,25 S", "1.300,00", ""},
    };
    for (const Case& c : cases) {
        KtbSheet s;
        s.SollSumme = c.soll;
        s.HabenSumme = c.haben;
        s.BestandWert = c.bestand;
        Ktb.KtbAnzahl = qint16(c.anzahl);
        const auto rows = KtbView::SumRows(s);
        EXPECT_EQ(rows[0][0], "Anzahl");
        EXPECT_EQ(rows[0][2], "Salden");
        // The letter follows the sign of Soll minus Haben: 100 - 150 = -50 gives "50,00 H". A
        // difference of 0 gets S, although a closing balance of 0 stands under Haben.
        EXPECT_EQ(rows[0][5], c.saldo);
        EXPECT_EQ(rows[1][0], QString::number(c.anzahl));
        EXPECT_EQ(rows[1][2], "Bestand");
        EXPECT_EQ(rows[1][3], c.bestandSoll);
        EXPECT_EQ(rows[1][4], c.bestandHaben);
    }
    Ktb = KtbRecord();
    QV_STD::WhgModus = 0;
}

// ChartStep takes an account key but answers with a position in the chart, and 0 means there is
// nowhere to go. Key 0 stands for no account: a step forward from it reaches position 1, a step
// back nothing.
TEST(AccountSheetView, ChartStepsStopAtTheEnds)
{
    ViewBooks b;
    const int count = FIBU_F::KplHead.Anz;
    // With more than three accounts the first, second and last are different ones, so the expected
    // positions 2 and count - 1 cannot coincide.
    ASSERT_GT(count, 3);
    // KplLst is sorted by position and counts from 1, and Index holds the key of the account
    // there. The two numbers need not agree, so the keys are fetched from the list.
    const int first = FIBU_F::KplLst[1].Index, last = FIBU_F::KplLst[std::size_t(count)].Index;
    const int second = FIBU_F::KplLst[2].Index;
    struct Case { int konto, step, pos; } cases[] = {
        {0, +1, 1}, {0, -1, 0}, {first, -1, 0}, {first, +1, 2}, {second, -1, 1}, {last, +1, 0}, {last, -1, count - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(KtbView::ChartStep(c.konto, c.step), c.pos) << c.konto << " " << c.step;
}

// With 8 units the valid numbers are 1 to 8, so 8 and 9 test both sides of the upper limit and 0
// the lower one. Input with a comma counts up to the comma: "8,9" is unit 8.
TEST(AccountSheetView, RentalUnitCheck)
{
    ViewBooks b;
    b.makeObject(8);
    struct Case { const char* typed; int uidx; const char* code; const char* desc; bool message; } cases[] = {
        {"7", 7, "007", "Wohnung", false},
        {"8,9", 8, "008", "Wohnung", false},
        {"0", 0, "", "", true},
        {"9", 0, "", "", true},
    };
    for (const Case& c : cases) {
        MsgScript boxes;
        if (c.message) boxes.add({"Wohnungsnummern sind nur bis 8 möglich!"});
        // Leftovers from an earlier check. A refused number must still reset UIdx to 0, and the
        // clearing account is dropped in each case, since a rental unit has none.
        b.s.UIdx = 99;
        b.s.VrrKonto = 5;
        KtbView::SubAccount out;
        KtbView::UnitCheck(QString::fromUtf8(c.typed), b.s, out);
        EXPECT_EQ(b.s.UIdx, c.uidx) << c.typed;
        EXPECT_EQ(b.s.VrrKonto, 0) << c.typed;
        EXPECT_EQ(out.code, c.code) << c.typed;
        EXPECT_EQ(out.desc, c.desc) << c.typed;
        if (c.message) {
            // The size is asserted before the first box is read, as an index into an empty list
            // would be undefined behaviour.
            ASSERT_EQ(boxes.seen().size(), 1u) << c.typed;
            EXPECT_EQ(boxes.seen()[0].title, "Unterkonto Wohnungsnummer");
        }
    }
}

TEST(AccountSheetView, RentalUnitCheckWithoutObjectFilesCreatesNone)
{
    ViewBooks b;
    // No object was made, so the limit is 0 and even unit 1 is refused.
    MsgScript boxes{{"Wohnungsnummern sind nur bis 0 möglich!"}};
    KtbView::SubAccount out;
    KtbView::UnitCheck("1", b.s, out);
    EXPECT_EQ(b.s.UIdx, 0);
    // Looking up the number of units must not leave an object file behind as a side effect.
    EXPECT_EQ(OBJ_F::ObjFile("exist", 1), 0);
}

TEST(AccountSheetView, AddressCheck)
{
    struct Case {
        const char* what;
        char letter;
        const char* typed;
        bool weg;
        int uidx;
        const char* code;
        const char* desc;
        bool blank;
    } cases[] = {
        {"customer by code", 'D', "schulz", false, 2, "SCHULZ", "Schulz, Hans - Hausmeister", false},
        {"customer by name", 'D', "*zorn", false, 3, "ZORN", "Zorn, Otto", false},
        {"nothing found: no sub-account", 'D', "LEHMANN", false, 0, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewBooks b;
        int picks = 0;
        // The hook that shows the pick list is replaced for one case and put back when pickList
        // goes out of scope, so the lookup cannot open a window.
        rt::test::Restore<std::function<void()>> pickList(ADR_U::AdrLstShow, [&picks] { ++picks; });
        b.s.UTyp = c.letter;
        KtbView::SubAccount out;
        // The result says whether the letter has an address group, not whether an address was
        // found. LEHMANN also gives true, and the miss shows in the blanked sub-account.
        EXPECT_TRUE(KtbView::AddressCheck(QChar(c.letter), QString::fromUtf8(c.typed), b.s, out));
        EXPECT_EQ(b.s.UIdx, c.uidx);
        EXPECT_EQ(out.code, c.code);
        EXPECT_EQ(out.desc, c.desc);
        EXPECT_EQ(out.blankType, c.blank);
        // A miss clears the type as well as the number, so the sheet falls back to showing the
        // account without a sub-account.
        EXPECT_EQ(b.s.UTyp, c.blank ? 0 : int(c.letter));
        EXPECT_EQ(b.s.VrrKonto, c.blank ? 0 : b.k1400);
    }
}

// The same tenant is looked up twice, and only bit 0 of the client flags differs. It moves the
// clearing account from 1410 to 1415.
TEST(AccountSheetView, TenantsUseTheHouseMoneyClearingAccountInAWegClientCompany)
{
    for (bool weg : {false, true}) {
        SCOPED_TRACE(weg ? "WEG" : "not WEG");
        ViewBooks b;
        // The group has to be switched from the fixture's customers to tenants before the record
        // is created, since AddressCheck looks up the letter M in that group.
        ADR_F::AdrHead.Grp = "MTR";
        int unsorted = 0;
        const int n = ADR_F::AdrNewRec(1, unsorted, 1);
        ADR_F::Adr.Code = "LANG";
        ADR_F::Adr.Name = "Lang";
        ADR_F::Adr.Vorname = "Ida";
        ADR_F::AdrFile("put", n);
        ADR_F::AdrReset();
        // The flags are global, so the bit is cleared explicitly and then set only for the WEG
        // pass.
        QV_STD::BitClear(MDT_F::Mdt.Flags, 0);
        if (weg) QV_STD::BitSet(MDT_F::Mdt.Flags, 0);
        b.s.UTyp = 'M';
        KtbView::SubAccount out;
        EXPECT_TRUE(KtbView::AddressCheck(QChar('M'), "lang", b.s, out));
        EXPECT_EQ(b.s.UIdx, n);
        EXPECT_EQ(out.desc, "Lang, Ida");
        EXPECT_EQ(b.s.VrrKonto, weg ? b.k1415 : b.k1410);
    }
}

// For a letter without a group AddressCheck answers false and ClearingKenner gives an empty text.
// W belongs here because units go through UnitCheck instead.
TEST(AccountSheetView, LettersWithoutAnAddressGroup)
{
    KtbSheet s;
    KtbView::SubAccount out;
    for (char letter : {'W', ' ', 'X'}) {
        EXPECT_FALSE(KtbView::AddressCheck(QChar(letter), "1", s, out)) << letter;
        EXPECT_EQ(KtbView::ClearingKenner(QChar(letter), false), "") << letter;
    }
    EXPECT_EQ(KtbView::AddressGroup(QChar('A')), "KRD");
    EXPECT_EQ(KtbView::ClearingKenner(QChar('A'), false), "VRRK");
    EXPECT_EQ(KtbView::ClearingKenner(QChar('V'), false), "VRRD");
    EXPECT_EQ(KtbView::ClearingKenner(QChar('E'), true), "VRRE");
}
