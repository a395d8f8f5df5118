// Moves of records in the person books cut by a killed copy: the removal of a receipt
// (records behind it move down), of a payment, and the reorganisation that closes up a
// receipt book. A copy is stopped after each write of the move and killed there; the
// next open of the book finishes the move from the mark left beside it: no record
// stands twice, none is lost, the header counts what the file holds and a recount
// finds the header's open figures. The next booking then finishes the cancellation
// around the move, and the person books agree with the journal.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_person.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rt::test::MsgScript;
using rbxtest::clearing;

namespace {

constexpr int Y = BookYear;

void closeBooks()
{
    RbFile("close", 1, Y, 0);
    ZbFile("close", 1, Y, 0);
}

// The receipt numbers as the book holds them (the header's count), then every
// record behind the count that is not a freed place.
QStringList receipts(QStringList* behind = nullptr)
{
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    const int count = RbHead.AnzDat;
    QStringList nrs;
    for (int n = 1; n <= count; ++n) nrs << paytest::stored("DBT", n).BelNr.str().trimmed();
    if (behind) {
        // Read straight from the bytes: what a recount of the file would bring back.
        const QByteArray all = BookRecords("RB", 1, Y);
        constexpr int len = rt::recordSize<RbRecord>();
        for (qsizetype at = qsizetype(count) * len; at + len <= all.size(); at += len) {
            const QByteArray r = all.mid(at, len);
            if (r.count('\0') != r.size()) *behind << rt::decodeRecord<RbRecord>(r).BelNr.str().trimmed();
        }
    }
    closeBooks();
    return nrs;
}

// The payments as receipt numbers; linked: each checked to point at its own receipt.
QStringList payments(bool linked = true)
{
    QStringList paid;
    for (int i = 1; i <= paytest::paymentCount("DBT"); ++i) {
        const ZbRecord p = paytest::payment("DBT", i);
        paid << p.BelNr.str().trimmed();
        if (linked) {
            EXPECT_EQ(paytest::stored("DBT", p.BelIdx).BelNr.str().trimmed(), paid.last()) << "payment " << i;
        }
    }
    closeBooks();
    return paid;
}

// The header's open count and open balance are those of a recount of the receipts.
void expectOpenFiguresRecounted()
{
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    const RbHeadRecord head = RbHead;
    int open = 0;
    double balance = 0;
    for (int n = 1; n <= head.AnzDat; ++n) {
        const RbRecord r = paytest::stored("DBT", n);
        if (QV_STD::BitTest(r.Status, RbPaid) == 0) ++open;
        balance += r.Brutto - r.Bezahlt - r.Skonto;
    }
    EXPECT_EQ(head.AnzOP, open);
    EXPECT_NEAR(head.SaldoOP, balance, 0.001);
    closeBooks();
}

QStringList leftBeside(const PostDir& d)
{
    return QDir(d.year(1, Y)).entryList({"*.MOV", "??MK*"}, QDir::Files);
}

std::string pointName(int point)
{
    switch (point) {
    case MoveMarked: return "Marked";
    case MoveRecordsWritten: return "RecordsWritten";
    case MoveHeaderWritten: return "HeaderWritten";
    case MoveTailFreed: return "TailFreed";
    default: return "Point" + std::to_string(point);
    }
}

const int Points[] = {MoveMarked, MoveRecordsWritten, MoveHeaderWritten, MoveTailFreed};

// ---- a cancellation killed inside its move ----------------------------------------------

// Receipts R-1..R-5 booked, R-2 and R-4 paid; the copy cancels receipt n ("SR") or
// payment n ("SZ") and is killed after `point` of the move.
struct Cut {
    const char* kind;
    int n;
    int point;
    QStringList receipts;   // as they stand after the next open
    QStringList payments;
    const char* told;       // what the next booking's repair names
};

std::string cutName(const Cut& c)
{
    return std::string(c.kind) + std::to_string(c.n) + "KilledAfter" + pointName(c.point);
}

std::vector<Cut> cuts()
{
    std::vector<Cut> rows;
    for (int p : Points) {
        // The first receipt (every record behind it moves), a middle one, the last one
        // (no record moves, the header and the freed place do).
        rows.push_back({"SR", 1, p, {"R-2", "R-3", "R-4", "R-5"}, {"R-2", "R-4"}, "\"R-1\""});
        rows.push_back({"SR", 3, p, {"R-1", "R-2", "R-4", "R-5"}, {"R-2", "R-4"}, "\"R-3\""});
        rows.push_back({"SR", 5, p, {"R-1", "R-2", "R-3", "R-4"}, {"R-2", "R-4"}, "\"R-5\""});
        // The first payment (the second moves down) and the last one.
        rows.push_back({"SZ", 1, p, {"R-1", "R-2", "R-3", "R-4", "R-5"}, {"R-4"}, "\"R-2\""});
        rows.push_back({"SZ", 2, p, {"R-1", "R-2", "R-3", "R-4", "R-5"}, {"R-2"}, "\"R-4\""});
    }
    return rows;
}

class CancelMoveKilled : public ::testing::TestWithParam<Cut> {};

TEST_P(CancelMoveKilled, TheNextOpenFinishesTheMoveOnce)
{
    const Cut& c = GetParam();
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
    for (int n : {2, 4}) {
        paytest::prepare("DBT", n, rt::PackedDate(Y, 3, 20));
        ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    }
    closeBooks();

    auto copy = rt::test::spawnHelper("move-cancel-and-stop", d.dir,
                                      {QString::number(c.point), c.kind, "DBT", QString::number(c.n)});
    ASSERT_TRUE(copy->ready()) << "the copy stopped inside its move";
    ASSERT_EQ(QDir(d.year(1, Y)).entryList({"*.MOV"}, QDir::Files).size(), 1) << "the move's mark is beside the book";
    copy->kill();

    // The next open, a plain read: the move is finished, each record once.
    QStringList behind;
    EXPECT_EQ(receipts(&behind), c.receipts);
    EXPECT_TRUE(behind.isEmpty()) << qPrintable(behind.join(' ')) << ": a recount would bring these back";
    // The payments behind a removed receipt find it again when the cancellation is
    // finished (below).
    EXPECT_EQ(payments(false), c.payments);
    EXPECT_TRUE(QDir(d.year(1, Y)).entryList({"*.MOV"}, QDir::Files).isEmpty());
    expectOpenFiguresRecounted();

    // The next booking finishes the cancellation around the move.
    {
        MsgScript told({rt::test::Expect("wurde abgeschlossen")});
        ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-6", kd, 10, 1.9)), c.receipts.size() + 1);
        EXPECT_TRUE(told.done());
        ASSERT_FALSE(told.seen().empty());
        EXPECT_TRUE(told.seen()[0].text.contains(QString::fromUtf8(c.told))) << qPrintable(told.seen()[0].text);
    }
    EXPECT_TRUE(leftBeside(d).isEmpty()) << qPrintable(leftBeside(d).join(' '));
    EXPECT_EQ(receipts(), c.receipts + QStringList{"R-6"});
    EXPECT_EQ(payments(), c.payments);
    // Two entries per receipt kept (R-6 among them), one per payment kept.
    EXPECT_EQ(int(rbxtest::journal(3).size()), 2 * (int(c.receipts.size()) + 1) + int(c.payments.size()));
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001) << "the person account moved once";
    closeBooks();
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

void PrintTo(const Cut& c, std::ostream* os) { *os << cutName(c); }

INSTANTIATE_TEST_SUITE_P(EveryWrite, CancelMoveKilled, ::testing::ValuesIn(cuts()),
                         [](const ::testing::TestParamInfo<Cut>& i) { return cutName(i.param); });

// ---- a reorganisation killed inside its move ---------------------------------------------

// Receipts R-1..R-5 in the book, place 2 emptied; the reorganisation closes the book up.
class ReorgMoveKilled : public ::testing::TestWithParam<int> {};

TEST_P(ReorgMoveKilled, TheNextOpenFinishesTheMoveOnce)
{
    PostDir d;
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(paytest::append("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), 0, 100.0 * i, 19.0 * i)), i);
    RbFile("init", 1, Y, 0);
    ASSERT_EQ(RbFile("put", 1, Y, 2), 1);
    closeBooks();

    auto copy = rt::test::spawnHelper("move-reorg-and-stop", d.dir, {QString::number(GetParam()), "DBT"});
    ASSERT_TRUE(copy->ready());
    copy->kill();

    QStringList behind;
    const QStringList want{"R-1", "R-3", "R-4", "R-5"};
    EXPECT_EQ(receipts(&behind), want);
    EXPECT_TRUE(behind.isEmpty()) << qPrintable(behind.join(' '));
    EXPECT_TRUE(QDir(d.year(1, Y)).entryList({"*.MOV", "*.REO"}, QDir::Files).isEmpty());
    paytest::expectReceiptsAgree("DBT");
    // A receipt appended now lands behind the kept ones, once.
    ASSERT_EQ(paytest::append("DBT", paytest::receipt("R-6", 0, 10, 1.9)), 5);
    EXPECT_EQ(receipts(&behind), want + QStringList{"R-6"});
    EXPECT_TRUE(behind.isEmpty());
    closeBooks();
    paytest::expectReceiptsAgree("DBT");
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, ReorgMoveKilled, ::testing::ValuesIn(Points),
                         [](const ::testing::TestParamInfo<int>& i) { return pointName(i.param); });

// ---- a mark that does not fit ---------------------------------------------------------

// A mark whose count fits neither the book's count before nor after is reported with its
// path; the book is not used and both stay byte for byte.
TEST(RecordMoveMark, NotFittingTheBookIsToldAndLeft)
{
    PostDir d;
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(paytest::append("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), 0, 100, 19)), i);
    closeBooks();
    const QString book = QDir(d.year(1, Y)).filePath(BookFileName("RB", "DBT", 1, Y));
    const QByteArray bookBefore = rt::test::readAll(book);
    // A move from a count of 7 down to 6, written beside a book of 3.
    RbHeadRecord h = rt::decodeRecord<RbHeadRecord>(bookBefore.left(rt::recordSize<RbHeadRecord>()));
    h.AnzDat = 6;
    QByteArray mark("MV");
    for (qint32 v : {qint32(rt::recordSize<RbRecord>()), qint32(7), qint32(7)}) mark.append(reinterpret_cast<const char*>(&v), 4);
    mark += rt::encodeRecord(h);
    rt::test::writeAll(book + ".MOV", mark);

    {
        MsgScript told({rt::test::Expect("beschädigt")});
        RbHead.Gruppe = "DBT";
        EXPECT_EQ(RbFile("get", 1, Y, 0), 0);
        EXPECT_TRUE(told.done());
        ASSERT_FALSE(told.seen().empty());
        EXPECT_TRUE(told.seen()[0].text.contains(".MOV")) << qPrintable(told.seen()[0].text);
    }
    closeBooks();
    EXPECT_EQ(rt::test::readAll(book), bookBefore);
    EXPECT_EQ(rt::test::readAll(book + ".MOV"), mark);
}

} // namespace
