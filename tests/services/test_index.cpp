/*
 * Exercises the IDX_F index files, which keep record numbers in four sort orders side by side.
 * Position 0 of a .dix file is a header holding the first unsorted position, or 0 when there is
 * none; live entries follow from position 1 and freed numbers stand behind them. The tests write a
 * known file, open it through IdxFile, work on it through the calls for records, header, removal
 * and sorting, and read the file back to compare. Since the open index is state shared by those
 * calls, later tests also cover nesting, replacing and locking, partly against a second process.
 */
#include "Globals.h"
#include "IDX_F.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "TestSupport.h"
#include "test_index_env.h"

#include <gtest/gtest.h>

#include <QFile>

using rt::test::Expect;
using rt::test::MsgScript;

namespace {

// Picks one sort order, column k, out of the positions from..to, both ends included. It stops at
// the end of the file data, so a file that is too short shows up as a shorter vector in the
// comparison and not as a read out of bounds.
std::vector<int> order(const std::vector<IdxPos>& dix, int k, int from, int to)
{
    std::vector<int> out;
    for (int p = from; p <= to && p < int(dix.size()); ++p) out.push_back(dix[p][k]);
    return out;
}

} // namespace

// The caller's master name is rewritten from ADRSTM to KRDSTM, hence a variable and not a literal.
// Ten positions make eleven records with the header, and the header is 1 because a freshly built
// index is unsorted from its first position on.
TEST(Index, MissingIndexOfTheGeneralBookIsBuiltAsTheSupplierIndex)
{
    IndexEnv env;
    QString master = "ADRSTM";
    ASSERT_EQ(IDX_F::IdxFile("create", master, 10), 1);
    EXPECT_EQ(master, "KRDSTM");
    EXPECT_EQ(IDX_F::IdxOpenMaster(), "KRDSTM");
    const auto dix = env.readDix("ADRBOOK/KRDSTM.dix");
    ASSERT_EQ(dix.size(), 11u);
    EXPECT_EQ(dix[0], (IdxPos{1, 1, 1, 1}));
    for (int p = 1; p <= 10; ++p) EXPECT_EQ(dix[p], (IdxPos{p, p, p, p})) << p;
    EXPECT_TRUE(QFile::exists(env.path("ADRBOOK/KRDSTMI.FL~")));
}

// An index with positions 1..7 (live [2, 7, 1, 5, 3], freed 6 and 4 behind them) is
// completed to every position asked for; the kept positions and the freed numbers stay
// where they are, so no deleted record comes back among the live ones.
TEST(Index, ShortIndexIsCompletedWithoutBringingFreedNumbersBack)
{
    const std::vector<IdxPos> kept = {
        {2, 1, 0, 7}, {7, 2, 0, 5}, {1, 3, 0, 1}, {5, 5, 0, 2}, {3, 7, 0, 3}, {6, 6, 6, 6}, {4, 4, 4, 4}};
    // Asking for 6 or 7 positions adds nothing to the 7 kept ones and leaves the header at 0.
    // Asking for 10 appends 8, 9 and 10, and the header becomes 8, the first position added.
    struct Case { int n; int records; int header; } cases[] = {
        {6, 8, 0}, {7, 8, 0}, {8, 9, 8}, {10, 11, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        IndexEnv env;
        env.writeDix("ADRBOOK/DBTSTM.dix", 0, kept);
        ASSERT_EQ(IDX_F::IdxFile("open", "DBTSTM", c.n), 1);
        const auto dix = env.readDix("ADRBOOK/DBTSTM.dix");
        ASSERT_EQ(int(dix.size()), c.records);
        EXPECT_EQ(dix[0][0], c.header);
        for (int p = 1; p <= 7; ++p) EXPECT_EQ(dix[p], kept[p - 1]) << p;
        for (int p = 8; p <= c.n; ++p) EXPECT_EQ(dix[p], (IdxPos{p, p, p, p})) << p;
        // Positions 1 to 5 are read in all four orders. Column 2 holds 0 in each of these rows, so
        // its reads fall back to order 0 and must not yield a freed number either.
        int live = 5;
        for (int k = 0; k < 4; ++k) {
            int v = 0;
            for (int p = 1; p <= live; ++p) {
                IDX_F::IdxRec("get", p, k, v);
                EXPECT_NE(v, 6);
                EXPECT_NE(v, 4);
            }
        }
    }
}

// Positions 4 and 5 are appended, yet the header stays at 2 and does not move to 4: everything
// from 2 on was already unsorted, and a higher mark would pass positions 2 and 3 off as sorted.
TEST(Index, CompletionKeepsAnEarlierUnsortedMark)
{
    IndexEnv env;
    env.writeDix("ADRBOOK/MTRSTM.dix", 2, IndexEnv::same({3, 1, 2}));
    ASSERT_EQ(IDX_F::IdxFile("create", "MTRSTM", 5), 1);
    int first = -1;
    ASSERT_EQ(IDX_F::IdxHeader(1, first), 1);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(order(env.readDix("ADRBOOK/MTRSTM.dix"), 0, 1, 5), (std::vector<int>{3, 1, 2, 4, 5}));
}

TEST(Index, GetPutAndPuts)
{
    IndexEnv env;
    env.writeDix("ADRBOOK/DBTSTM.dix", 0, {{4, 3, 0, -1}, {2, 2, 2, 2}});
    ASSERT_EQ(IDX_F::IdxFile("open", "DBTSTM", 2), 1);
    // Row 1 is {4, 3, 0, -1}. Order 1 has its own value 3, while the 0 in order 2 and the -1 in
    // order 3 are answered with the 4 of order 0. Order numbers outside 0 to 3, here -2 and 7, are
    // answered the same way.
    struct Case { int pos, k, value; } cases[] = {
        {1, 0, 4}, {1, 1, 3}, {1, 2, 4}, {1, 3, 4}, {1, -2, 4}, {1, 7, 4}, {2, 3, 2},
    };
    for (const Case& c : cases) {
        int v = 0;
        EXPECT_EQ(IDX_F::IdxRec("get", c.pos, c.k, v), c.value) << c.pos << "/" << c.k;
        EXPECT_EQ(v, c.value);
    }
    int v = 9;
    // A put writes the number into all four orders, so position 3 becomes {9, 9, 9, 9} although
    // order 0 was named. A puts changes the one order given, which turns row 1 into {4, 3, 5, -1}.
    EXPECT_EQ(IDX_F::IdxRec("put", 3, 0, v), 1);
    v = 5;
    EXPECT_EQ(IDX_F::IdxRec("puts", 1, 2, v), 1);
    EXPECT_EQ(IDX_F::IdxRec("nix", 1, 2, v), 0);
    v = 0;
    EXPECT_EQ(IDX_F::IdxRec("put", 4, 0, v), 0);   // no record number 0
    const auto dix = env.readDix("ADRBOOK/DBTSTM.dix");
    // Header plus three positions: the refused put at position 4 must not have lengthened the
    // file.
    ASSERT_EQ(dix.size(), 4u);
    EXPECT_EQ(dix[1], (IdxPos{4, 3, 5, -1}));
    EXPECT_EQ(dix[3], (IdxPos{9, 9, 9, 9}));
}

// The mark may move towards the front, so that more counts as unsorted, but not back: with 3
// stored, 5 is ignored and 3 handed back, while 2 is taken. Zero or a negative value clears it,
// and from 0 any positive value is accepted. The call returns 1 even when the wish is not
// followed, so callers have to look at the value handed back.
TEST(Index, HeaderSetOnlyLowersClearsOrSetsFromZero)
{
    struct Case { int stored, set, handedBack, after; } cases[] = {
        {3, 5, 3, 3}, {3, 3, 3, 3}, {3, 2, 2, 2}, {3, 0, 0, 0}, {0, 4, 4, 4}, {0, -2, 0, 0}, {3, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 <- %2").arg(c.stored).arg(c.set).toStdString());
        IndexEnv env;
        env.writeDix("ADRBOOK/EGTSTM.dix", c.stored, IndexEnv::same({1, 2, 3, 4, 5}));
        ASSERT_EQ(IDX_F::IdxFile("open", "EGTSTM", 5), 1);
        int v = c.set;
        ASSERT_EQ(IDX_F::IdxHeader(2, v), 1);
        EXPECT_EQ(v, c.handedBack);
        EXPECT_EQ(env.readDix("ADRBOOK/EGTSTM.dix")[0], (IdxPos{c.after, c.after, c.after, c.after}));
        ASSERT_EQ(IDX_F::IdxHeader(1, v), 1);
        EXPECT_EQ(v, c.after);
    }
}

// Record 4 stands at a different place in the orders, for example second in order 0 and first in
// order 2. In each one the live entries behind it move up and it lands at position 4, the old live
// count, while the freed 9 at position 5 stays. Order 0 goes from 2, 4, 7, 1, 9 to 2, 7, 1, 4, 9.
TEST(Index, RemoveMovesTheRecordBehindTheLiveEntriesInEveryOrder)
{
    IndexEnv env;
    env.writeDix("ADRBOOK/VSASTM.dix", 3,
                 {{2, 1, 4, 7}, {4, 2, 2, 4}, {7, 4, 7, 1}, {1, 7, 1, 2}, {9, 9, 9, 9}});
    ASSERT_EQ(IDX_F::IdxFile("open", "VSASTM", 5), 1);
    // Both are passed by reference and updated by the removal, so the caller has to carry them on
    // into the next call, as the search further down does.
    int live = 4, first = 3;
    ASSERT_EQ(IDX_F::IdxRemove(4, live, 5, first), 1);
    EXPECT_EQ(live, 3);
    EXPECT_EQ(first, 2);   // the record stood before the unsorted tail
    const auto dix = env.readDix("ADRBOOK/VSASTM.dix");
    EXPECT_EQ(dix[0][0], 2);
    EXPECT_EQ(order(dix, 0, 1, 5), (std::vector<int>{2, 7, 1, 4, 9}));
    EXPECT_EQ(order(dix, 1, 1, 5), (std::vector<int>{1, 2, 7, 4, 9}));
    EXPECT_EQ(order(dix, 2, 1, 5), (std::vector<int>{2, 7, 1, 4, 9}));
    EXPECT_EQ(order(dix, 3, 1, 5), (std::vector<int>{7, 1, 2, 4, 9}));
    EXPECT_EQ(IDX_F::IdxSearch(7, live, 5, first), 1);   // the address book's name
    EXPECT_EQ(live, 2);
    EXPECT_EQ(first, 1);
}

// A number that is not live (already freed, or never there) changes nothing: lowering
// the live count would push the last live record out of the list.
TEST(Index, RemovingARecordThatIsNotLiveChangesNothing)
{
    IndexEnv env;
    env.writeDix("ADRBOOK/VSASTM.dix", 0, IndexEnv::same({2, 4, 7, 1, 9}));
    const QByteArray before = env.bytes("DATA/ADRBOOK/VSASTM.dix");
    ASSERT_EQ(IDX_F::IdxFile("open", "VSASTM", 5), 1);
    // Record 9 is in the file but behind the four live entries, and 3 is nowhere in it. The byte
    // comparison covers the header and every order at once.
    for (int rec : {9, 3}) {
        int live = 4, first = 0;
        EXPECT_EQ(IDX_F::IdxRemove(rec, live, 5, first), 0) << rec;
        EXPECT_EQ(live, 4);
        EXPECT_EQ(env.bytes("DATA/ADRBOOK/VSASTM.dix"), before);
    }
}

// Both ways start from the same file with seven live records and 4 already freed. Removal order
// counts, because each freed number goes directly behind the remaining live ones: in order 0,
// taking out 3, 7 and 5 leaves 2, 8, 1, 6 live, followed by 5, 7, 3, 4. The batch has to give
// those same bytes.
TEST(Index, BatchRemovalGivesWhatSingleRemovalsGive)
{
    const std::vector<IdxPos> start = {
        {5, 1, 3, 8}, {2, 2, 8, 7}, {8, 3, 1, 6}, {1, 5, 2, 5}, {3, 6, 5, 3},
        {7, 7, 7, 2}, {6, 8, 6, 1}, {4, 4, 4, 4}};
    QByteArray single;
    int singleLive = 7, singleFirst = 6;
    {
        IndexEnv env;
        env.writeDix("ADRBOOK/DBTSTM.dix", 6, start);
        ASSERT_EQ(IDX_F::IdxFile("open", "DBTSTM", 8), 1);
        for (int rec : {3, 7, 5}) ASSERT_EQ(IDX_F::IdxRemove(rec, singleLive, 8, singleFirst), 1);
        single = env.bytes("DATA/ADRBOOK/DBTSTM.dix");
    }
    IndexEnv env;
    env.writeDix("ADRBOOK/DBTSTM.dix", 6, start);
    ASSERT_EQ(IDX_F::IdxFile("open", "DBTSTM", 8), 1);
    int live = 7, first = 6;
    // The first argument selects the step: 1 begins a batch, 2 removes one record and 0 ends it. A
    // removal before the begin is refused and must leave the live count at 7.
    EXPECT_EQ(IDX_F::IdxUpdate(2, 3, live, 8, first), 0);   // no batch yet
    ASSERT_EQ(IDX_F::IdxUpdate(1, 0, live, 8, first), 1);
    for (int rec : {3, 7, 5}) EXPECT_EQ(IDX_F::IdxUpdate(2, rec, live, 8, first), 1);
    // A refused record does not spoil the batch; the end still succeeds and the counts match the
    // single removals.
    EXPECT_EQ(IDX_F::IdxUpdate(2, 4, live, 8, first), 0);   // 4 is not live
    ASSERT_EQ(IDX_F::IdxUpdate(0, 0, live, 8, first), 1);
    EXPECT_EQ(live, singleLive);
    EXPECT_EQ(first, singleFirst);
    EXPECT_EQ(env.bytes("DATA/ADRBOOK/DBTSTM.dix"), single);
}

// The sequence is load, then loadtrans and savetrans for each order, then save. A loadtrans
// without a load returns 0.
TEST(Index, SortDialogRoundTrip)
{
    IndexEnv env;
    env.writeDix("ADRBOOK/DBTSTM.dix", 3, {{3, 0, 0, 0}, {1, 0, 2, -1}, {2, 0, 0, 0}});
    ASSERT_EQ(IDX_F::IdxFile("create", "DBTSTM", 0), 1);
    IDX_F::IdxList list;
    EXPECT_EQ(IDX_F::IdxSortIO("loadtrans", list, 3, 0), 0);   // nothing loaded
    ASSERT_EQ(IDX_F::IdxSortIO("load", list, 3, 0), 1);
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(IDX_F::IdxSortIO("loadtrans", list, 3, k), 1);
        ASSERT_GE(list.size(), 4u);
        // Slot 0 of the list is not a position, so comparison and sort begin at slot 1. Order 2
        // has a value of its own, 2, at position 2 only and takes the rest from order 0, giving 3,
        // 2, 2; the other orders hold nothing usable and show 3, 1, 2.
        EXPECT_EQ(std::vector<int>(list.begin() + 1, list.begin() + 4),
                  (k == 2 ? std::vector<int>{3, 2, 2} : std::vector<int>{3, 1, 2})) << k;
        // Even orders are sorted upwards and odd ones downwards, so a result saved into the wrong
        // order would show.
        std::sort(list.begin() + 1, list.begin() + 4, [k](int a, int b) { return k % 2 ? a > b : a < b; });
        ASSERT_EQ(IDX_F::IdxSortIO("savetrans", list, 3, k), 1);
    }
    EXPECT_EQ(IDX_F::IdxSortIO("save", list, 3, 0), 1);
    // Setting 0 clears the unsorted mark of 3 that the file started with, whatever the save left
    // there.
    int first = 0;
    ASSERT_EQ(IDX_F::IdxHeader(2, first), 1);
    const auto dix = env.readDix("ADRBOOK/DBTSTM.dix");
    EXPECT_EQ(dix[0][0], 0);
    EXPECT_EQ(order(dix, 0, 1, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(order(dix, 1, 1, 3), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(order(dix, 2, 1, 3), (std::vector<int>{2, 2, 3}));
    EXPECT_EQ(order(dix, 3, 1, 3), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(IDX_F::IdxSortIO("sortieren", list, 3, 0), 0);
}

// A move takes the entry out and lets those between the two places close up: from 2 to 4, 20 lands
// in slot 4 while 30 and 40 each step one slot forward. A target outside the list changes nothing.
TEST(Index, MoveAndFind)
{
    struct Case { int from, to; std::vector<int> out; } cases[] = {
        {2, 4, {0, 10, 30, 40, 20, 50}},
        {4, 1, {0, 40, 10, 20, 30, 50}},
        {3, 3, {0, 10, 20, 30, 40, 50}},
        {5, 9, {0, 10, 20, 30, 40, 50}},   // outside the list: unchanged
    };
    for (const Case& c : cases) {
        IDX_F::IdxList l = {0, 10, 20, 30, 40, 50};
        IDX_F::IdxMove(c.from, c.to, l);
        EXPECT_EQ(l, c.out) << c.from << "->" << c.to;
    }
    const IDX_F::IdxList l = {0, 10, 20, 30, 40, 50};
    EXPECT_EQ(IDX_F::IdxFind(30, 5, l), 3);
    // The count bounds the search, so 50 in slot 5 is not found among the first 4. A count of 99
    // is limited to the real list, and 0 means not found because positions begin at 1.
    EXPECT_EQ(IDX_F::IdxFind(50, 4, l), 0);
    EXPECT_EQ(IDX_F::IdxFind(50, 99, l), 5);
    EXPECT_EQ(IDX_F::IdxFind(60, 5, l), 0);
}

TEST(Index, FindRecReadsTheOrderFromTheFile)
{
    IndexEnv env;
    env.writeDix("ADRBOOK/KRDSTM.dix", 0, {{5, 2, 0, 3}, {2, 5, 0, 5}, {3, 3, 0, 2}});
    ASSERT_EQ(IDX_F::IdxFile("open", "KRDSTM", 3), 1);
    EXPECT_EQ(IDX_F::IdxFindRec(5, 0, 3), 1);
    EXPECT_EQ(IDX_F::IdxFindRec(5, 1, 3), 2);
    EXPECT_EQ(IDX_F::IdxFindRec(5, 2, 3), 1);   // 0 stands for order 0
    EXPECT_EQ(IDX_F::IdxFindRec(5, 3, 3), 2);
    // Record 2 stands third in order 3, one past the count of 2 given here.
    EXPECT_EQ(IDX_F::IdxFindRec(2, 3, 2), 0);   // beyond the count
    EXPECT_EQ(IDX_F::IdxFindRec(4, 0, 3), 0);
}

// Another master's index never stays silently in use: a top-level open replaces it, a
// nested open puts it aside until its close.
TEST(Index, OpeningAnotherMasterReplacesOrNestsTheOpenIndex)
{
    IndexEnv env;
    // The values 11 and 12 against 21 and 22 tell which of the two files answers a read.
    env.writeDix("ADRBOOK/DBTSTM.dix", 0, IndexEnv::same({11, 12}));
    env.writeDix("ADRBOOK/KRDSTM.dix", 0, IndexEnv::same({21, 22}));
    int v = 0;
    ASSERT_EQ(IDX_F::IdxFile("create", "DBTSTM", 2), 1);
    ASSERT_EQ(IDX_F::IdxFile("ot", "DBTSTM", 2), 1);     // same master: counter 2
    ASSERT_EQ(IDX_F::IdxFile("ot", "ADRSTM", 2), 1);     // pick list of the general book
    EXPECT_EQ(IDX_F::IdxOpenMaster(), "KRDSTM");
    EXPECT_EQ(IDX_F::IdxRec("get", 1, 0, v), 21);
    ASSERT_EQ(IDX_F::IdxFile("ct", "KRDSTM"), 1);
    EXPECT_EQ(IDX_F::IdxOpenMaster(), "DBTSTM");
    EXPECT_EQ(IDX_F::IdxRec("get", 1, 0, v), 11);
    // DBTSTM was opened twice, by create and by ot, so this close takes the counter from 2 to 1
    // and the index stays open.
    ASSERT_EQ(IDX_F::IdxFile("ct", "DBTSTM"), 1);
    EXPECT_TRUE(IDX_F::IdxIsOpen());                      // the first open still counts
    // Unlike the nested ot, this open drops DBTSTM although one of its opens still counts; the
    // close below therefore brings nothing back.
    ASSERT_EQ(IDX_F::IdxFile("open", "KRDSTM", 2), 1);
    EXPECT_EQ(IDX_F::IdxOpenMaster(), "KRDSTM");
    EXPECT_EQ(IDX_F::IdxRec("get", 2, 0, v), 22);
    EXPECT_EQ(IDX_F::IdxFile("kill", "KRDSTM"), 0);      // not while open
    EXPECT_TRUE(QFile::exists(env.path("ADRBOOK/KRDSTM.dix")));
    ASSERT_EQ(IDX_F::IdxFile("close", "KRDSTM"), 1);
    EXPECT_FALSE(IDX_F::IdxIsOpen());                     // a top-level open keeps nothing aside
    EXPECT_EQ(IDX_F::IdxFile("kill", "KRDSTM"), 1);
    EXPECT_FALSE(QFile::exists(env.path("ADRBOOK/KRDSTM.dix")));
}

// The hold lasts from load to save. Both a top-level and a nested open of another master return 0
// in between and leave DBTSTM in use; after the save the same create succeeds.
TEST(Index, AnotherMasterIsRefusedWhileASortHoldsTheIndex)
{
    IndexEnv env;
    ASSERT_EQ(IDX_F::IdxFile("create", "DBTSTM", 3), 1);
    IDX_F::IdxList list;
    ASSERT_EQ(IDX_F::IdxSortIO("load", list, 3, 0), 1);
    EXPECT_EQ(IDX_F::IdxFile("create", "KRDSTM", 3), 0);
    EXPECT_EQ(IDX_F::IdxFile("ot", "KRDSTM", 3), 0);
    EXPECT_EQ(IDX_F::IdxOpenMaster(), "DBTSTM");
    ASSERT_EQ(IDX_F::IdxSortIO("save", list, 3, 0), 1);
    EXPECT_EQ(IDX_F::IdxFile("create", "KRDSTM", 3), 1);
}

// The master's prefix picks the folder and the bit that moves it below the client's MDT004. Bit 5
// moves MTRSTM but not LGRSTM, which follows bit 4. PLCSTM goes to the client folder with no bit
// set, and an unknown prefix ends in STMDATA.
TEST(Index, FolderByPrefixAndClientBits)
{
    struct Case { const char* master; int bits; const char* dir; } cases[] = {
        {"DBTSTM", 0, "DATA/ADRBOOK"}, {"MTRSTM", 1 << 5, "DATA/MDT004/ADRBOOK"},
        {"VSASTM", 1 << 6, "DATA/ADRBOOK"}, {"KRDSTM", 1 << 6, "DATA/MDT004/ADRBOOK"},
        {"ADRSTM", 1 << 6, "DATA/MDT004/ADRBOOK"}, {"EGTSTM", 1 << 7, "DATA/MDT004/ADRBOOK"},
        {"LGRSTM", 1 << 4, "DATA/MDT004/PRODUKTE"}, {"LGRSTM", 1 << 5, "DATA/PRODUKTE"},
        {"PLCSTM", 0, "DATA/MDT004/POLICEN"}, {"XYZSTM", 0, "DATA/STMDATA"},
        {"XYZSTM", 1 << 7, "DATA/MDT004/STMDATA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.master);
        IndexEnv env;
        // IdxPath gets only the master's name as argument; client number and bits come from these
        // globals, so they have to be set before the call.
        MDT_F::MdtNr = 4;
        MDT_F::Mdt.ParmBits = qint16(c.bits);
        const QString dir = IDX_F::IdxPath(c.master);
        EXPECT_EQ(dir, rt::storedDir(env.dir.path(c.dir)));
        EXPECT_TRUE(QFileInfo(env.dir.path(c.dir)).isDir());
    }
}

// With bit 5 set for client 2, DBTSTM belongs in MDT002/ADRBOOK. Opening it finds the old .IDX one
// level up and moves it there as .dix, byte for byte, so the order 2, 1 is kept and not rebuilt.
TEST(Index, OldIndexFileIsMovedIntoPlace)
{
    IndexEnv env;
    MDT_F::MdtNr = 2;
    MDT_F::Mdt.ParmBits = qint16(1 << 5);
    env.writeDix("MDT002/DBTSTM.IDX", 0, IndexEnv::same({2, 1}));
    const QByteArray old = env.bytes("DATA/MDT002/DBTSTM.IDX");
    ASSERT_EQ(IDX_F::IdxFile("open", "DBTSTM", 2), 1);
    EXPECT_EQ(env.bytes("DATA/MDT002/ADRBOOK/DBTSTM.dix"), old);
    EXPECT_FALSE(QFile::exists(env.path("MDT002/DBTSTM.IDX")));
}

// Another copy holding the whole index: removal and header are refused with the box,
// and work once it lets go.
TEST(Index, AnotherCopysWholeIndexLockRefusesRemovalAndHeader)
{
    rt::test::NoLockPatience quick;   // the other copy holds on until told
    IndexEnv env;
    env.writeDix("ADRBOOK/DBTSTM.dix", 0, IndexEnv::same({1, 2, 3}));
    ASSERT_EQ(IDX_F::IdxFile("open", "DBTSTM", 3), 1);
    auto other = rt::test::spawnHelper("index", env.dir, QStringList{"DBTSTM", "3"});
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send("batch"), "1");
    int live = 3, first = 0, v = 7;
    {
        // One box for each of the three refused calls: the removal, the header read and the sort
        // load.
        MsgScript boxes{{"Indexdaten in Bearbeitung!", rt::Answer::Cancel},
                        {"Indexdaten in Bearbeitung!", rt::Answer::Cancel},
                        {"Indexdaten in Bearbeitung!", rt::Answer::Cancel}};
        EXPECT_EQ(IDX_F::IdxRemove(2, live, 3, first), 0);
        EXPECT_EQ(IDX_F::IdxHeader(1, v), 0);
        IDX_F::IdxList list;
        EXPECT_EQ(IDX_F::IdxSortIO("load", list, 3, 0), 0);
        EXPECT_EQ(boxes.seen().at(0).title, "Datenzugriff..");
    }
    // Refused calls must leave the caller's variables as they were, or a later call would work
    // with a wrong live count.
    EXPECT_EQ(live, 3);
    EXPECT_EQ(v, 7);
    ASSERT_EQ(other->send("end"), "1");
    EXPECT_EQ(IDX_F::IdxRemove(2, live, 3, first), 1);
    EXPECT_EQ(live, 2);
    // Now this copy holds the whole index; the other one's header read is refused.
    ASSERT_EQ(IDX_F::IdxLock(1, -1), 1);
    EXPECT_EQ(other->send("header"), "x");
    IDX_F::IdxLock(0, -1);
    EXPECT_EQ(other->send("header"), "0");
    // After this copy's removal the order is 1, 3, 2 with two live. Record 3 is already the last
    // live entry, so removing it lowers the count to 1 and the order stays 1, 3, 2.
    EXPECT_EQ(other->send("remove 3 2"), "1 1");
    EXPECT_EQ(other->finish(), 0);
    EXPECT_EQ(order(env.readDix("ADRBOOK/DBTSTM.dix"), 0, 1, 3), (std::vector<int>{1, 3, 2}));
}

// The header lock keeps its lock file open while the index is open; it still meets a
// whole-index lock of this copy, and an index opened afterwards gets its own lock file.
TEST(Index, AppendsUnderTheHeldHeaderLockMeetThisCopysWholeIndexLock)
{
    IndexEnv env;
    ASSERT_EQ(IDX_F::IdxFile("create", "DBTSTM", 0), 1);
    // Each append is followed by a header set with its own position. The first turns the 0 of the
    // empty index into 1; the sets with 2 and 3 cannot raise it, so 1 is handed back each time.
    for (int rec = 1; rec <= 3; ++rec) {
        ASSERT_EQ(IDX_F::IdxRec("put", rec, 0, rec), 1);
        int first = rec;
        ASSERT_EQ(IDX_F::IdxHeader(2, first), 1);
        EXPECT_EQ(first, 1);
    }
    ASSERT_EQ(IDX_F::IdxLock(1, -1), 1);
    int v = 9;
    {
        MsgScript boxes{{"Indexdaten in Bearbeitung!", rt::Answer::Cancel}};
        EXPECT_EQ(IDX_F::IdxHeader(1, v), 0);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(v, 9);
    IDX_F::IdxLock(0, -1);
    ASSERT_EQ(IDX_F::IdxHeader(1, v), 1);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(order(env.readDix("ADRBOOK/DBTSTM.dix"), 0, 1, 3), (std::vector<int>{1, 2, 3}));

    // Another index: its header is its own.
    ASSERT_EQ(IDX_F::IdxFile("create", "MTRSTM", 2), 1);
    ASSERT_EQ(IDX_F::IdxHeader(1, v), 1);
    EXPECT_EQ(v, 1);
    int none = 0;
    // Clearing the mark of MTRSTM must not reach DBTSTM, which still reads 1 when it is opened
    // again at the end.
    ASSERT_EQ(IDX_F::IdxHeader(2, none), 1);
    ASSERT_EQ(IDX_F::IdxHeader(1, v), 1);
    EXPECT_EQ(v, 0);
    IDX_F::IdxFile("close", "MTRSTM");
    ASSERT_EQ(IDX_F::IdxFile("open", "DBTSTM", 3), 1);
    ASSERT_EQ(IDX_F::IdxHeader(1, v), 1);
    EXPECT_EQ(v, 1);
}
