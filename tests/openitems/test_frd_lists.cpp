// The receivables list, the dunning list and the settlement-account lists without the
// printer: titles, columns, rows and totals.
#include "FrdTestSupport.h"

#include "ADRFRD_lists.h"

#include <gtest/gtest.h>

using namespace frdtest;

namespace {

// Modus below 10 goes to OfpListTitle, which dates the list from OfpDatum; 10 and 11 go to
// VrrListTitle, which names OfpMonat and OfpJahr instead. Years count from 1900, so 104 prints as
// 04 or 2004. Modus 2 and 11 give a MAHNLISTE, and the group picks the second line.
TEST(FrdLists, Titles)
{
    FrdData d;
    d.OfpDatum = rt::PackedDate(104, 12, 31);
    d.OfpJahr = 104;
    d.OfpMonat = 3;
    struct Case {
        const char* group;
        int option, modus;
        const char* title;
    } cases[] = {
        {"DBT", 2, 1, "FORDERUNGEN/GUTHABEN (Lastschriften/Guthaben) zum 31.12.04\nDEBITOREN"},
        {"DBT", 0, 1, "FORDERUNGEN/GUTHABEN zum 31.12.04\nDEBITOREN"},
        {"VSA", 1, 2, "MAHNLISTE (Mahnungen) zum 31.12.04\nVERSICHERER"},
        {"EGT", 0, 2, "MAHNLISTE zum 31.12.04\nEIGENTÜMER WEG"},
        {"MTR", 0, 11, "MAHNLISTE VRR-Konten MÄRZ 2004\nMIETER"},
        {"DBT", 0, 10, "VRR-Konten MÄRZ 2004\nDEBITOREN"},
    };
    for (const Case& c : cases) {
        d.AdrTyp = c.group;
        d.AuswOption = c.option;
        const QString t = c.modus < 10 ? ADRFRD_F::OfpListTitle(d, c.modus) : ADRFRD_F::VrrListTitle(d, c.modus);
        EXPECT_EQ(t, QString::fromUtf8(c.title)) << c.group << c.modus;
    }
}

// The margin is passed in inches: 20 mm are 0.787 and cost 7 characters, 25 mm are 0.984 and cost
// 9, which fits ten characters per inch rounded down. ListWidth counts a gap between columns: for
// a name of 36 the eight columns add up to 85, and 7 gaps make 92.
TEST(FrdLists, LeftMarginNarrowsTheNameColumn)
{
    struct Case {
        int mm, name, width;
    } cases[] = {{0, 43, 99}, {20, 36, 92}, {25, 34, 90}};
    for (const Case& c : cases) {
        const int n = ADRFRD_F::OfpNameWidth(c.mm / 25.4);
        EXPECT_EQ(n, c.name) << c.mm;
        EXPECT_EQ(ADRFRD_F::ListWidth(ADRFRD_F::OfpColSpec(n)), c.width) << c.mm;
    }
    EXPECT_EQ(ADRFRD_F::OfpColSpec(36), "3<|8<|8<|36<|8<|11>|5<|6<");
    EXPECT_EQ(ADRFRD_F::ListWidth(ADRFRD_F::VrrColSpec), 68);
}

// In a column spec "<" pads on the right and ">" on the left. An amount cut short would read as a
// different number, so one that doesn't fit is replaced by asterisks.
TEST(FrdLists, CellsAreCutOnTheRightAndOversizedAmountsMarked)
{
    const QStringList cells = ADRFRD_F::ListCells("3<|5<|6>", {"1", "Langer Name", "1.234.567,89"});
    EXPECT_EQ(cells, QStringList({"1  ", "Lange", "******"}));
    EXPECT_EQ(ADRFRD_F::ListCells("6>", {"12,50"}), QStringList({" 12,50"}));
}

TEST(FrdLists, RowsTotalsAndPositions)
{
    rt::test::Restore<int> mode{QV_STD::WhgModus, 1};   // stored in DM, shown in EUR
    FrdData d;
    // Items and grid rows count from 1, so both vectors hold OfpAnzahl + 1 elements and element 0
    // is not listed.
    d.OfpLst.resize(4);
    d.OfpAnzahl = 3;
    d.OfpLst[2].Markiert = -1;
    std::vector<ADRFRD_F::OfpGridRow> grid(4);
    const char* amounts[] = {"", "1,00", "1,00", "1,00"};
    for (int r = 1; r <= 3; ++r) {
        grid[size_t(r)][1] = QString("R-%1").arg(r);
        grid[size_t(r)][5] = amounts[r];
    }
    double total = 0;
    auto all = ADRFRD_F::OfpListRows(d, 1, grid, total);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2][0], "3");
    // The total shown is the sum of the amounts shown.
    EXPECT_EQ(ADRFRD_F::OfpTotalRow(total)[5], "3,00");
    EXPECT_EQ(ADRFRD_F::OfpTotalRow(total)[6], "EUR");

    auto marked = ADRFRD_F::OfpListRows(d, 2, grid, total);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0][0], "1");   // numbered from the first printed row
    EXPECT_EQ(marked[0][1], "R-2");

    // total still holds the sum of the marked row, so the 0,00 below shows that OfpListRows starts
    // it afresh even when no row is printed.
    d.OfpLst[2].Markiert = 0;
    EXPECT_TRUE(ADRFRD_F::OfpListRows(d, 2, grid, total).empty());
    EXPECT_EQ(ADRFRD_F::OfpTotalRow(total)[5], "0,00");
}

TEST(FrdLists, AccountRowsAndWhichTheDunningListTakes)
{
    rt::test::Restore<int> mode{QV_STD::WhgModus, 2};
    VrrItem v;
    v.WNr = 7;
    v.Text = "Mieter Max  01.01.10-";
    v.Saldo = 1234.5;
    v.LsFlag = -1;
    v.Markiert = -1;
    double total = 0;
    EXPECT_EQ(ADRFRD_F::VrrListRow(v, total), QStringList({"007", "Mieter Max  01.01.10-", "1.234,50", "BE"}));
    EXPECT_DOUBLE_EQ(total, 1234.5);
    EXPECT_TRUE(ADRFRD_F::VrrListTakes(v, 10));
    EXPECT_FALSE(ADRFRD_F::VrrListTakes(v, 11));   // a direct debit is never dunned
    // Modus 11 needs both conditions: LsFlag 0 and Markiert set. Each is switched alone, so a
    // failure tells which one was dropped.
    v.LsFlag = 0;
    EXPECT_TRUE(ADRFRD_F::VrrListTakes(v, 11));
    v.Markiert = 0;
    EXPECT_FALSE(ADRFRD_F::VrrListTakes(v, 11));
    EXPECT_EQ(ADRFRD_F::VrrColTitles("MTR"), "WNr|Mieter|VRR/Bestand|BE");
    EXPECT_EQ(ADRFRD_F::VrrColTitles("EGT"), "WNr|Eigentümer|VRR/Bestand|BE");
}

} // namespace
