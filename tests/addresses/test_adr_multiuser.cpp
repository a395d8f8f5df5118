// Two copies on one address book: new numbers, record and file locks, header writes,
// and the way out of lock and open refusals.
#include "AdrTestSupport.h"

#include "File.h"

#include <gtest/gtest.h>

#include <set>

using namespace ADR_F;
using adrtest::AdrDir;
using adrtest::readAll;

namespace {

// The header is record 0 of the master, its first 256 bytes. Decoding it from the file goes round
// AdrHead, the copy held in memory, so a test sees what was really written.
AdrHeadRecord headInFile(const QString& path) { return rt::decodeRecord<AdrHeadRecord>(readAll(path).left(256)); }

} // namespace

TEST(AdrMultiUser, TwoCopiesCreatingAtOnceGetDifferentNumbers)
{
    AdrDir d("DBT");
    ASSERT_EQ(AdrFile("open"), 1);
    AdrFile("close");
    constexpr int Count = 25;
    // The last argument is how many addresses the helper makes itself; their numbers come back
    // with "list" further down.
    auto other = rt::test::spawnHelper("adr", d.dir, QStringList{"DBT", QString::number(Count)});
    ASSERT_TRUE(other->ready());
    std::set<int> numbers;
    for (int i = 0; i < Count; ++i) {
        int fu = 0;
        const int n = AdrNewRec(1, fu, 1);
        ASSERT_GT(n, 0);
        // insert().second is false when the number is already in the set, so a number given out
        // twice is reported where it happens.
        EXPECT_TRUE(numbers.insert(n).second) << n;
    }
    const QStringList theirs = other->send("list").split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(theirs.size(), Count);
    for (const QString& s : theirs) EXPECT_TRUE(numbers.insert(s.toInt()).second) << s.toStdString();
    EXPECT_EQ(other->finish(), 0);

    // Both copies' numbers together must be exactly 1 to 50, so a number skipped fails here just
    // as a double one does above.
    EXPECT_EQ(numbers, [] { std::set<int> all; for (int i = 1; i <= 2 * Count; ++i) all.insert(i); return all; }());
    const AdrHeadRecord h = headInFile(d.book("DBTSTM.qvd"));
    // RecMax counts the numbers handed out and anzd the live addresses; with nothing deleted both
    // stand at 50.
    EXPECT_EQ(h.RecMax, 2 * Count);
    EXPECT_EQ(h.anzd, 2 * Count);
    // Every address holds its own code, and the index lists each number once.
    QString master = "DBTSTM";
    ASSERT_EQ(IDX_F::IdxFile("open", master, 2 * Count), 1);
    std::set<int> listed;
    for (int p = 1; p <= 2 * Count; ++p) {
        // Set back to 0 for each position: a read that leaves v untouched puts 0 into the set, and
        // the comparison with numbers fails.
        int v = 0;
        IDX_F::IdxRec("get", p, 0, v);
        listed.insert(v);
        AdrFile("get", p);
        // The code is the number padded to five digits, so address 7 holds "00007".
        EXPECT_EQ(Adr.Code.trimmed(), QString::number(p).rightJustified(5, QChar('0')));
    }
    IDX_F::IdxFile("close", master);
    EXPECT_EQ(listed, numbers);
}

TEST(AdrMultiUser, RecordLockedByOneCopyIsRefusedToTheOther)
{
    rt::test::NoLockPatience quick;   // the other copy holds on until told
    AdrDir d("KRD");
    auto other = rt::test::spawnHelper("adr", d.dir, QStringList{"KRD"});
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send("lock 5"), "1");
    {
        // "lock" 5 holds byte 6 of the lock file.
        rt::File f;
        ASSERT_TRUE(f.open(d.book("KRDSTM.FLR"), rt::File::ReadWrite));
        EXPECT_TRUE(f.isLockedByOther(5, 1));
        // Offsets count from 0, so the sixth byte is offset 5. Probing 4 and 6 as well shows that
        // the lock covers one byte and does not spill over to the neighbouring records.
        EXPECT_FALSE(f.isLockedByOther(4, 1));
        EXPECT_FALSE(f.isLockedByOther(6, 1));
    }
    {
        rt::test::MsgScript boxes{{"Datensatz ist in Bearbeitung!", rt::Answer::Cancel},
                                  {"Datei ist in Bearbeitung!", rt::Answer::Cancel},
                                  {"Datensatz ist in Bearbeitung!", rt::Answer::Cancel}};
        EXPECT_EQ(AdrFile("lock", 5), 0);
        // Number 0 asks for the whole file, so a single record held elsewhere is enough to refuse
        // it, with the file message instead of the record message.
        EXPECT_EQ(AdrFile("lock", 0), 0);
        EXPECT_EQ(AdrFile("lock", -1), 0);
        ASSERT_TRUE(boxes.done());
        EXPECT_EQ(boxes.seen()[0].title, "Datenzugriff..");
    }
    EXPECT_EQ(AdrFile("lock", 4), 1);     // the neighbour is free
    EXPECT_EQ(AdrFile("unlock", 4), 1);
    ASSERT_EQ(other->send("unlock"), "1");
    EXPECT_EQ(AdrFile("lock", 5), 1);
    EXPECT_EQ(other->send("lock 5"), "0");   // now the other copy is refused
    EXPECT_EQ(AdrFile("unlock", 5), 1);
    EXPECT_EQ(other->finish(), 0);
}

TEST(AdrMultiUser, NewNumberWaitsForTheFileLockAndCancelReservesNothing)
{
    AdrDir d("DBT");
    int fu = 0;
    ASSERT_EQ(AdrNewRec(1, fu, 1), 1);
    auto other = rt::test::spawnHelper("adr", d.dir, QStringList{"DBT"});
    ASSERT_TRUE(other->ready());
    // With 0 the helper takes the file lock, which a new number needs; no record is held.
    ASSERT_EQ(other->send("lock 0"), "1");
    {
        rt::test::MsgScript boxes{{"Datei ist in Bearbeitung!", rt::Answer::Cancel},
                                  {"Datei ist in Bearbeitung!", rt::Answer::Cancel}};
        // Cancel ends both ways of getting a number with 0, the bare number as well as the whole
        // new record.
        EXPECT_EQ(AdrNewRecNo(1), 0);
        EXPECT_EQ(AdrNewRec(1, fu, 1), 0);
    }
    // "head" answers with the two counts and the working year as the helper reads them. They still
    // show one address, so neither cancelled call has moved the count to 2.
    EXPECT_EQ(other->send("head"), "1 1 126");
    // Retry once the other copy is done: the number is reserved only then.
    int boxes = 0;
    {
        // The handler lets the other copy give up its lock while the box is still up, and then
        // answers Retry. The next attempt therefore finds the file free, and one box is enough.
        rt::test::ScopedDialogHandler retry([&](const rt::DialogRequest& r) {
            ++boxes;
            EXPECT_EQ(r.text, "Datei ist in Bearbeitung!");
            EXPECT_EQ(other->send("unlock"), "1");
            return rt::DialogReply{rt::Answer::Retry, {}, {}};
        });
        EXPECT_EQ(AdrNewRec(1, fu, 1), 2);
    }
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(other->send("head"), "2 2 126");
    EXPECT_EQ(other->finish(), 0);
}

TEST(AdrMultiUser, HeaderWrittenAtClosingNeverUndoesTheOtherCopy)
{
    AdrDir d("MTR");
    ASSERT_EQ(AdrFile("open"), 1);
    ASSERT_EQ(AdrFile("get", 0), 1);          // the window's copy of the header
    // The helper adds three addresses after this copy has read its header, so from here on the
    // counts in AdrHead are out of date.
    auto other = rt::test::spawnHelper("adr", d.dir, QStringList{"MTR", "3"});
    ASSERT_TRUE(other->ready());
    EXPECT_EQ(other->send("list"), "1 2 3");
    EXPECT_EQ(other->send("jahr 127"), "1");  // the parameter dialog of the other copy
    // AdrHead still has the counts and the year from before the other copy's work. Writing it must
    // bring aktpos 2 into the file but leave 3, 3 and 127 standing; a plain write of the whole
    // record would set the counts back, and numbers in use would be given out again.
    AdrHead.aktpos = 2;
    ASSERT_EQ(AdrFile("put", 0), 1);
    AdrFile("close");
    EXPECT_EQ(other->send("head"), "3 3 127");
    EXPECT_EQ(headInFile(d.book("MTRSTM.qvd")).aktpos, 2);
    int fu = 0;
    EXPECT_EQ(AdrNewRec(7, fu, 1), 4);        // never a number handed out already
    EXPECT_EQ(other->send("new"), "5");
    EXPECT_EQ(other->finish(), 0);
}

TEST(AdrMultiUser, OpenRefusedAndCancelledEndsWithoutTheBook)
{
    rt::test::NoLockPatience quick;   // the other copy holds on until told
    AdrDir d("DBT");
    ASSERT_EQ(AdrFile("open"), 1);
    AdrFile("close");
    auto other = rt::test::spawnHelper("files", d.dir, QStringList());
    ASSERT_TRUE(other->ready());
    // This helper holds the master file itself open, so the refusal meets the opening of the book
    // and not the lock of a record.
    ASSERT_NE(other->send("open b " + QV_FIL::PathSlash(QV_Sys::DataPath) + "ADRBOOK\\DBTSTM.qvd"), "0");
    {
        rt::test::MsgScript boxes{{"ist gesperrt!", rt::Answer::Cancel}, {"ist gesperrt!", rt::Answer::Cancel}};
        EXPECT_EQ(AdrFile("open"), 0);
        // After the refused open the read tries to open the book again by itself, which is why the
        // script holds a second box.
        EXPECT_EQ(AdrFile("get", 1), 0);
    }
    other->kill();
    // The end of the helper process frees the file. The read now succeeds without an explicit
    // "open", because AdrFile opens the book when it is needed.
    EXPECT_EQ(AdrFile("get", 1), 1);
}
