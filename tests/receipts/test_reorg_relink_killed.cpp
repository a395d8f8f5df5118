// The reorganisation of a receipt book closes the book up and the payments' links follow
// their receipts as part of the same move: a copy killed at any write of it, the links
// among them, leaves a note that the next open finishes whole, so every payment names
// its own receipt again. Notes of a move: one in the older form is still finished, one
// whose check fails is reported with its path and both files stay as they are.
#include "PaymentTestSupport.h"
#include "RBX_F_person.h"

#include "MoveNote.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;

namespace {

constexpr int Y = BookYear;

// A payment of amount on the receipt at place n, written straight into the book.
void payment(int n, double amount)
{
    const RbRecord r = paytest::stored("DBT", n);
    Zb = ZbRecord();
    Zb.BelIdx = qint16(n);
    Zb.BelNr = r.BelNr;
    Zb.BelDatum = r.BelDatum;
    Zb.Betrag = amount;
    Zb.ZahlDatum = rt::PackedDate(Y, 3, 20);
    ZbHead.Gruppe = "DBT";
    ASSERT_EQ(ZbFile("newdat", 1, Y, 0), 1);
}

// Each payment names the receipt of its number and date: "R-10 5,00 -> 8".
QStringList links()
{
    QStringList l;
    for (int i = 1; i <= paytest::paymentCount("DBT"); ++i) {
        const ZbRecord z = paytest::payment("DBT", i);
        const RbRecord r = paytest::stored("DBT", z.BelIdx);
        l << z.BelNr.str().trimmed() + " -> " + r.BelNr.str().trimmed();
    }
    paytest::closeBooks();
    return l;
}

// R-1..R-10 appended, places 2 and 5 emptied; payments on R-4 and R-10 (places 4, 10).
void tenWithGaps()
{
    for (int i = 1; i <= 10; ++i) {
        RbRecord r = paytest::receipt(QStringLiteral("R-%1").arg(i), 0, 10.0 * i, 0);
        r.Bezahlt = i == 4 ? 20 : i == 10 ? 5 : 0;
        ASSERT_EQ(paytest::append("DBT", r), i);
    }
    payment(4, 20);
    payment(10, 5);
    RbFile("init", 1, Y, 0);
    ASSERT_EQ(RbFile("put", 1, Y, 2), 1);
    ASSERT_EQ(RbFile("put", 1, Y, 5), 1);
    paytest::closeBooks();
}

const QStringList Kept{"R-1", "R-3", "R-4", "R-6", "R-7", "R-8", "R-9", "R-10"};
const QStringList Linked{"R-4 -> R-4", "R-10 -> R-10"};

std::string pointName(int point)
{
    switch (point) {
    case MoveMarked: return "Marked";
    case MoveRecordsWritten: return "RecordsWritten";
    case MoveHeaderWritten: return "HeaderWritten";
    case MoveTailFreed: return "TailFreed";
    case MoveLinkWritten: return "FirstLinkWritten";
    default: return std::to_string(point);
    }
}

class ReorgRelinkKilled : public ::testing::TestWithParam<int> {};

TEST_P(ReorgRelinkKilled, TheNextOpenFinishesTheMoveWithItsLinks)
{
    PostDir d;
    tenWithGaps();

    auto copy = rt::test::spawnHelper("move-reorg-and-stop", d.dir, {QString::number(GetParam()), "DBT"});
    ASSERT_TRUE(copy->ready());
    copy->kill();

    EXPECT_EQ(paytest::receiptNumbers(), Kept);
    EXPECT_TRUE(QDir(d.year(1, Y)).entryList({"*.MOV", "*.REO"}, QDir::Files).isEmpty());
    EXPECT_EQ(links(), Linked);
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    // The next receipt lands behind the kept ones; the links stay.
    ASSERT_EQ(paytest::append("DBT", paytest::receipt("R-11", 0, 1, 0)), 9);
    paytest::closeBooks();
    EXPECT_EQ(paytest::receiptNumbers(), Kept + QStringList{"R-11"});
    EXPECT_EQ(links(), Linked);
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, ReorgRelinkKilled,
                         ::testing::Values(MoveMarked, MoveRecordsWritten, MoveHeaderWritten, MoveTailFreed, MoveLinkWritten),
                         [](const ::testing::TestParamInfo<int>& i) { return pointName(i.param); });

// ---- notes of a move as found beside the book ----------------------------------------

// The book of R-1..R-3 and a note that removes R-2 (count 3 before, R-3 from place 2 on).
struct NoteCase {
    const char* name;
    QByteArray (*note)(const QByteArray& head, const QByteArray& r3);
    bool finished;
};

QByteArray older(const QByteArray& head, const QByteArray& r3)
{
    QByteArray b("MV");
    for (qint32 v : {qint32(rt::recordSize<RbRecord>()), qint32(3), qint32(2)}) b.append(reinterpret_cast<const char*>(&v), 4);
    return b + head + r3;
}

QByteArray current(const QByteArray& head, const QByteArray& r3)
{
    MoveNote::Note n;
    n.recLen = rt::recordSize<RbRecord>();
    n.before = 3;
    n.first = 2;
    n.head = head;
    n.records = r3;
    QTemporaryDir t;
    const QString p = t.filePath("n");
    EXPECT_TRUE(MoveNote::place(p, n));
    return rt::test::readAll(p);
}

QByteArray flipped(const QByteArray& head, const QByteArray& r3)
{
    QByteArray b = current(head, r3);
    b[40] = char(b[40] ^ 0x01);   // one bit of the header
    return b;
}

QByteArray cut(const QByteArray& head, const QByteArray& r3) { return current(head, r3).chopped(1); }

const NoteCase Notes[] = {
    {"OlderFormIsFinished", older, true},
    {"CurrentFormIsFinished", current, true},
    {"OneBitChangedIsReported", flipped, false},
    {"CutIsReported", cut, false},
};

void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }

class MoveNoteFound : public ::testing::TestWithParam<NoteCase> {};

TEST_P(MoveNoteFound, IsFinishedWholeOrReportedAndLeft)
{
    const NoteCase& c = GetParam();
    PostDir d;
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(paytest::append("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), 0, 100, 19)), i);
    paytest::closeBooks();
    const QString book = QDir(d.year(1, Y)).filePath(BookFileName("RB", "DBT", 1, Y));
    const QByteArray bookBefore = rt::test::readAll(book);
    constexpr int len = rt::recordSize<RbRecord>();
    RbHeadRecord h = rt::decodeRecord<RbHeadRecord>(bookBefore.left(len));
    h.AnzDat = 2;
    h.AnzSatz = 2;
    h.AnzOP = 2;
    h.SaldoOP = 238;
    const QByteArray note = c.note(rt::encodeRecord(h), bookBefore.mid(3 * len, len));
    rt::test::writeAll(book + ".MOV", note);

    if (c.finished) {
        EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-1", "R-3"}));
        EXPECT_FALSE(QFile::exists(book + ".MOV"));
        paytest::expectReceiptsAgree("DBT");
        paytest::closeBooks();
        return;
    }
    {
        rt::test::MsgScript told({rt::test::Expect("beschädigt")});
        RbHead.Gruppe = "DBT";
        EXPECT_EQ(RbFile("get", 1, Y, 0), 0);
        EXPECT_TRUE(told.done());
        ASSERT_FALSE(told.seen().empty());
        EXPECT_TRUE(told.seen()[0].text.contains(".MOV")) << qPrintable(told.seen()[0].text);
    }
    paytest::closeBooks();
    EXPECT_EQ(rt::test::readAll(book), bookBefore);
    EXPECT_EQ(rt::test::readAll(book + ".MOV"), note);
}

INSTANTIATE_TEST_SUITE_P(Forms, MoveNoteFound, ::testing::ValuesIn(Notes),
                         [](const ::testing::TestParamInfo<NoteCase>& i) { return std::string(i.param.name); });

} // namespace
