// The catalogue's working parts: columns, rows, marks, the page of visible rows, the
// letter and text searches, the prices of the details and the picture fit.
#include "LgrCatalog.h"
#include "LgrCatalogSupport.h"

#include <gtest/gtest.h>

using namespace LGR_F;
using lgrtest::LgrDir;
using lgrtest::catalogueProducts;
using lgrtest::handOver;
using lgrtest::headInFile;
namespace cat = LgrCatalog;

namespace {

// Sorted, so that position, record order and name order agree. The searches below rely on the two
// names with B standing at positions 2 and 3 and on no name starting with C.
const QStringList Fruits{"Apfel", "Birne", "Bohne", "Dattel", "Erbse", "Feige"};

} // namespace

// The column of the sort field moves to the front and the others keep their order. Field 4 adds a
// group column, field 2 gives the supplier column another title, and the unknown field 9 gets the
// columns of field 0.
TEST(LgrCatalog, ColumnsFollowTheSortField)
{
    struct Case { int field; QStringList titles; };
    const Case cases[] = {
        {0, {"ArtCode", "Produkt", "Lieferant", "Mandant", "Bestand", "Mind.Best."}},
        {1, {"Produkt", "ArtCode", "Lieferant", "Mandant", "Bestand", "Mind.Best."}},
        {2, {"LiefCode", "ArtCode", "Produkt", "Mandant", "Bestand", "Mind.Best."}},
        {3, {"Mandant", "ArtCode", "Produkt", "Lieferant", "Bestand", "Mind.Best."}},
        {4, {"Gruppe", "ArtCode", "Produkt", "Lieferant", "Mandant", "Bestand", "Mind.Best."}},
        {9, {"ArtCode", "Produkt", "Lieferant", "Mandant", "Bestand", "Mind.Best."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        QStringList titles;
        for (const cat::Column& col : cat::Columns(c.field)) titles << col.title;
        EXPECT_EQ(titles, c.titles);
    }
    const auto cols = cat::Columns(3);
    EXPECT_DOUBLE_EQ(cols[0].share, 0.05);
    EXPECT_EQ(cols[0].align, cat::Align::Centre);
    EXPECT_EQ(cols[4].align, cat::Align::Right);
    EXPECT_EQ(cols[5].align, cat::Align::Right);
    // In the standard layout the client column stands fourth with a share of 0.06; at the front,
    // as checked above, it gets 0.05.
    EXPECT_DOUBLE_EQ(cat::Columns(0)[3].share, 0.06);
}

TEST(LgrCatalog, RowTextsWithoutTrailingBlanksAndCountsInUnits)
{
    LgrDir d;
    LgrStm = LgrStmRecord();
    LgrVal = LgrValRecord();
    LgrStm.Code = "00100001";
    LgrStm.Artikel = "Schraube";
    LgrStm.Lieferant = "L7";
    LgrStm.Mandant = 4;
    LgrStm.Gruppe = 1;
    LgrStm.Gruppe2 = 12;
    LgrStm.Gruppe3 = 3;
    // Stock is kept in hundredths of a unit: 1250 shows as 12,5 and 300 as 3, without trailing
    // zeros. The client is padded to three digits, each part of the group to two.
    LgrVal.Bestand = 1250;
    LgrVal.MinBestand = 300;
    EXPECT_EQ(cat::RowTexts(0), QStringList({"00100001", "Schraube", "L7", "004", "12,5", "3"}));
    EXPECT_EQ(cat::RowTexts(4), QStringList({"01-12-03", "00100001", "Schraube", "L7", "004", "12,5", "3"}));
    EXPECT_EQ(cat::RowTexts(2), QStringList({"L7", "00100001", "Schraube", "004", "12,5", "3"}));
}

TEST(LgrCatalog, MarkAllThenOneToggle)
{
    LgrDir d;
    // Element 0 holds the number of entries. The others hold index positions whose sign is the
    // mark: negative is unmarked, positive is marked.
    LgrSel = {4, -1, -2, -3, -4};
    LgrSelRec = {4, 1, 2, 3, 4};
    LgrSelMarked = 0;
    cat::MarkAll(true);
    EXPECT_EQ(cat::MarkStatus(), "Markiert: 4 von 4");
    cat::Toggle(2);
    EXPECT_EQ(cat::MarkStatus(), "Markiert: 3 von 4");
    EXPECT_FALSE(cat::IsMarked(2));
    EXPECT_TRUE(cat::IsMarked(3));
    cat::MarkAll(false);
    EXPECT_EQ(cat::MarkStatus(), "Markiert: 0 von 4");
    EXPECT_EQ(LgrSel, std::vector<int>({4, -1, -2, -3, -4}));
    // Positions outside the list change nothing.
    cat::Toggle(0);
    cat::Toggle(5);
    // 0 and 5 lie just outside the entries 1 to 4. Element 0 is the count, so a toggle there would
    // damage the list itself.
    EXPECT_EQ(LgrSelMarked, 0);
}

TEST(LgrCatalog, PageReadsOnlyTheRowsItShowsAndOneRowPerStep)
{
    LgrDir d;
    catalogueProducts({"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "B1"});
    handOver(1, 1);
    cat::Page page;
    // The sort field is 1, so column 0 of each line is the product name.
    page.setup(5, 1);   // four product rows
    page.open(1);
    EXPECT_EQ(page.reads(), 4);
    EXPECT_EQ(page.line(1).at(0), "A1");
    // Positions 1 to 4 are on the page, so going to 4 moves only the cursor and reads nothing.
    EXPECT_EQ(page.scrollTo(4), cat::Page::Change::None);
    EXPECT_EQ(page.scrollTo(5), cat::Page::Change::ShiftUp);
    // One step past the edge reads just the row that comes into view: 4 reads become 5, and the
    // step back up makes 6.
    EXPECT_EQ(page.reads(), 5);
    EXPECT_EQ(page.top(), 2);
    EXPECT_EQ(page.line(1).at(0), "A2");
    EXPECT_EQ(page.line(4).at(0), "A5");
    EXPECT_EQ(page.scrollTo(1), cat::Page::Change::ShiftDown);
    EXPECT_EQ(page.reads(), 6);
    EXPECT_EQ(page.line(1).at(0), "A1");
    // Further away the page starts anew: below it ends with the position.
    EXPECT_EQ(page.scrollTo(9), cat::Page::Change::Refill);
    // Position 9 becomes the last of the four rows, so the page begins at 9 - 4 + 1 = 6. Going far
    // up instead puts the target in the first row, as with position 2 below.
    EXPECT_EQ(page.top(), 6);
    EXPECT_EQ(page.cursorRow(), 4);
    EXPECT_EQ(page.scrollTo(2), cat::Page::Change::Refill);
    EXPECT_EQ(page.top(), 2);
    // Rows beyond the list are empty.
    page.scrollTo(10);
    page.open(9);
    // Of ten products only 9 and 10 are left from this start. They fill rows 1 and 2; rows 3 and 4
    // have empty texts and position 0.
    EXPECT_EQ(page.line(2).at(0), "B1");
    EXPECT_TRUE(page.line(3).at(0).isEmpty());
    EXPECT_EQ(page.positionAt(3), 0);
    // A start outside the list opens at the first entry.
    page.open(0);
    EXPECT_EQ(page.top(), 1);
    page.open(11);
    EXPECT_EQ(page.current(), 1);
}

TEST(LgrCatalog, LetterSearch)
{
    LgrDir d;
    catalogueProducts(Fruits);
    handOver(1, 1);
    struct Case { int current; char letter; int found; int firstExamined; };
    // The search begins with the entry after the current one and reaches the current one last.
    // From 3, Bohne, the letter B first meets Dattel at 4 and then comes round to Birne at 2.
    const Case cases[] = {
        {1, 'B', 2, 2},   // the next entry
        {2, 'B', 3, 3},
        {3, 'B', 2, 4},   // past the Bs: back to the first entry
        {6, 'A', 1, 1},   // on the last entry the first is examined first
        {2, 'C', 2, 3},   // no entry starts with C: the position stays
        {1, 'Z', 1, 2},   // ends after the last entry
        {6, 'Z', 6, 1},
        {4, 'e', 5, 5},   // in upper case
        {4, 'D', 4, 5},   // only the current entry starts with D
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.current).arg(c.letter).toStdString());
        std::vector<int> seen;
        // The callback receives each position examined, so the test sees where a search starts and
        // not only where it ends.
        const int found = cat::LetterSearch(QChar(c.letter), c.current, 1, [&](int p) { seen.push_back(p); });
        EXPECT_EQ(found, c.found);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), c.firstExamined);
        // A letter that no entry has must not keep the search going round; for six entries it may
        // look at eight at most.
        EXPECT_LE(seen.size(), 8u);
    }
    EXPECT_FALSE(IDX_F::IdxIsOpen());
}

TEST(LgrCatalog, LetterSearchOnGroupsAndClients)
{
    LgrDir d;
    const auto recs = catalogueProducts({"A", "B", "C"});
    // Ascending values keep the group and client orders equal to the creation order, so position
    // and product number agree in both searches.
    const int groups[] = {1, 5, 12};
    for (int i = 0; i < 3; ++i) {
        LgrFile("get", recs[std::size_t(i)]);
        LgrStm.Gruppe = qint16(groups[i]);
        LgrStm.Mandant = qint16(groups[i] * 10);
        LgrFile("put", recs[std::size_t(i)]);
    }
    handOver(0, 1);
    // Groups read "01-..", "05-..", "12-..": the first character is a digit.
    EXPECT_EQ(cat::LetterSearch(QChar('1'), 2, 4), 3);
    EXPECT_EQ(cat::LetterSearch(QChar('0'), 3, 4), 1);
    // Clients as plain numbers: 10, 50, 120.
    EXPECT_EQ(cat::LetterSearch(QChar('5'), 1, 3), 2);
    // Client 120 at position 3 also starts with 1, but client 50 at position 2 already lies past
    // that digit, so the search goes back to the first entry and ends at client 10.
    EXPECT_EQ(cat::LetterSearch(QChar('1'), 1, 3), 1);
}

TEST(LgrCatalog, TextSearchRebuildsTheSelection)
{
    struct Case { const char* text; int result; std::vector<int> positions; int selPos; int beeps; };
    // Only the beginning of a name counts, in either case: "b" finds Birne and Bohne but not
    // Erbse. Blanks alone count as no text. When nothing matches, the result is 1, there is no
    // beep, and Dattel, the next name after C, becomes current.
    const Case cases[] = {
        {"b", 0, {2, 3}, 1, 1},                    // the matching entries, the first current
        {"C", 1, {1, 2, 3, 4, 5, 6}, 4, 0},        // none: the whole index, the nearest entry
        {"  ", 0, {1, 2, 3, 4, 5, 6}, 1, 1},       // empty: the whole index from the first
        {"Feige", 0, {6}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LgrDir d;
        const auto recs = catalogueProducts(Fruits);
        // Starts with another sort mode, another position and one marked entry, so the checks show
        // that the search replaces all three.
        handOver(0, 3);
        LgrSel[2] = 2;
        LgrSelMarked = 1;
        int beeps = 0;
        LgrBeep = [&] { ++beeps; };
        EXPECT_EQ(cat::TextSearch(c.text, 1), c.result);
        EXPECT_EQ(beeps, c.beeps);
        const int n = int(c.positions.size());
        ASSERT_EQ(LgrSel.size(), std::size_t(n + 1));
        EXPECT_EQ(LgrSel[0], n);
        EXPECT_EQ(LgrSelRec[0], n);
        for (int k = 1; k <= n; ++k) {
            // The entries keep their index positions instead of being renumbered: for "b" the list
            // is 2, -2, -3.
            EXPECT_EQ(LgrSel[std::size_t(k)], -c.positions[std::size_t(k - 1)]);
            EXPECT_EQ(LgrSelRec[std::size_t(k)], recs[std::size_t(c.positions[std::size_t(k - 1)] - 1)]);
        }
        EXPECT_EQ(LgrSelMarked, 0);
        // This position counts within the new selection, so for "b" it is 1 although Birne stands
        // at index position 2.
        EXPECT_EQ(LgrSelPos, c.selPos);
        // The search stores the sort mode in the file header.
        EXPECT_EQ(headInFile(d.products("LGRSTM.qvd")).SortAktiv, 1);
    }
}

TEST(LgrCatalog, DetailPricesTakeTheStandardSalesLevelAndTheVatKey)
{
    LgrDir d;
    rt::test::Restore rates(QV_FIL::UstSatz, std::array<double, 10>{0, 19, 7, 0, 0, 0, 0, 0, 0, 0});
    LgrHead = LgrHeadRecord();
    LgrHead.EKStufen = 4;
    LgrHead.StdVK = 1;
    LgrHead.StdUSt = 1;
    LgrVal = LgrValRecord();
    // The first EKStufen values are purchase prices, followed by the sales levels counted from 0:
    // 4 + 1 = 5 picks 12.345, which is rounded to 12.35.
    LgrVal.Preis = {1, 2, 3, 4, 10, 12.345, 30, 40};
    LgrStm = LgrStmRecord();
    struct Case { int ustId; double rate, vat, gross; };
    // Key 0 falls back to StdUSt, here 19 percent. The tax is taken from the rounded net price and
    // rounded again: 12.35 * 0.19 = 2.3465 gives 2.35, and 12.35 * 0.07 = 0.8645 gives 0.86.
    const Case cases[] = {{0, 19, 2.35, 14.7}, {2, 7, 0.86, 13.21}};
    for (const Case& c : cases) {
        LgrStm.UStID = qint16(c.ustId);
        const cat::Prices p = cat::DetailPrices();
        EXPECT_DOUBLE_EQ(p.net, 12.35);
        EXPECT_DOUBLE_EQ(p.rate, c.rate);
        EXPECT_NEAR(p.vat, c.vat, 1e-9);
        EXPECT_NEAR(p.gross, c.gross, 1e-9);
    }
    EXPECT_EQ(cat::RateLabel(19), "USt 19,00 %");
    EXPECT_EQ(cat::RateLabel(7), "USt 7,00 %");
}

TEST(LgrCatalog, PictureFitsTheRoomAndStandsCentred)
{
    struct Case { double w, h, fitW, fitH; bool scaled; };
    // Margins leave 2445 by 2325 of the room. The smaller of the two factors counts: 5000 by 10000
    // is scaled by 2325 / 10000 to 1162.5 by 2325. A picture that already fits is not enlarged.
    const Case cases[] = {
        {4000, 1000, 2445, 611.25, true},
        {1000, 4000, 581.25, 2325, true},
        {5000, 10000, 1162.5, 2325, true},
        {1000, 500, 1000, 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const cat::PicBox b = cat::PicFit(2685, 2805, c.w, c.h);
        EXPECT_DOUBLE_EQ(b.width, c.fitW);
        EXPECT_DOUBLE_EQ(b.height, c.fitH);
        EXPECT_EQ(b.scaled, c.scaled);
        EXPECT_DOUBLE_EQ(b.left, (2685 - c.fitW) / 2);
        // The picture stands 120 below the middle: for a height of 500 the top is 1152.5 + 120 =
        // 1272.5.
        EXPECT_DOUBLE_EQ(b.top, (2805 - c.fitH) / 2 + 120);
    }
    EXPECT_TRUE(cat::PicturePath(7).endsWith("IMAGES\\PrdPic00007.jpg"));
}
