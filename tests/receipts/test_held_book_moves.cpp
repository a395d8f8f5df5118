// A copy that keeps the receipt book open (as the receipt book window does from its open
// to its close) while another copy's removal of a receipt is killed inside its move: the
// holder finishes the move it finds beside the book when it next reads the header or
// takes the header lock, before it reads a place, and learns the book anew. Its next
// receipt lands behind the kept ones, once, and the book opens sound afterwards.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_person.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;

namespace {

constexpr int Y = BookYear;

// The receipt numbers the header counts, and those of records behind the count that are
// not freed places (what a recount would bring back).
QStringList receipts(QStringList& behind)
{
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    const int count = RbHead.AnzDat;
    QStringList nrs;
    for (int n = 1; n <= count; ++n) nrs << paytest::stored("DBT", n).BelNr.str().trimmed();
    const QByteArray all = BookRecords("RB", 1, Y);
    constexpr int len = rt::recordSize<RbRecord>();
    for (qsizetype at = qsizetype(count) * len; at + len <= all.size(); at += len) {
        const QByteArray r = all.mid(at, len);
        if (r.count('\0') != r.size()) behind << rt::decodeRecord<RbRecord>(r).BelNr.str().trimmed();
    }
    return nrs;
}

struct Cut {
    int n;        // the receipt removed
    int point;    // the move's write the copy is killed after
};

std::string pointName(int point)
{
    switch (point) {
    case MoveMarked: return "Marked";
    case MoveRecordsWritten: return "RecordsWritten";
    case MoveHeaderWritten: return "HeaderWritten";
    case MoveTailFreed: return "TailFreed";
    default: return std::to_string(point);
    }
}

std::string cutName(const Cut& c) { return "R" + std::to_string(c.n) + "KilledAfter" + pointName(c.point); }
void PrintTo(const Cut& c, std::ostream* os) { *os << cutName(c); }

std::vector<Cut> cuts()
{
    std::vector<Cut> rows;
    for (int n : {1, 3, 5})
        for (int p : {MoveMarked, MoveRecordsWritten, MoveHeaderWritten, MoveTailFreed}) rows.push_back({n, p});
    return rows;
}

class HeldBookMoveKilled : public ::testing::TestWithParam<Cut> {};

TEST_P(HeldBookMoveKilled, TheHolderFinishesTheMoveBeforeItsNextReceipt)
{
    const Cut& c = GetParam();
    PostDir d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
    RbFile("close", 1, Y, 0);
    QStringList kept{"R-1", "R-2", "R-3", "R-4", "R-5"};
    kept.removeAll(QStringLiteral("R-%1").arg(c.n));

    QStringList told;
    rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
        told << r.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    });
    {
        // The book is open in this copy, as the window keeps it.
        BookHold hold;
        RbHead.Gruppe = "DBT";
        ASSERT_EQ(RbFile("ot", 1, Y, 0), 1);
        ASSERT_EQ(RbFile("get", 1, Y, 0), 1);
        ASSERT_EQ(RbHead.AnzDat, 5);

        auto copy = rt::test::spawnHelper("move-cancel-and-stop", d.dir, {QString::number(c.point), "SR", "DBT", QString::number(c.n)});
        ASSERT_TRUE(copy->ready());
        ASSERT_EQ(QDir(d.year(1, Y)).entryList({"*.MOV"}, QDir::Files).size(), 1);
        copy->kill();

        // The holder reads the header: the move is finished first.
        ASSERT_EQ(RbFile("get", 1, Y, 0), 1);
        EXPECT_EQ(RbHead.AnzDat, 4);
        EXPECT_EQ(RbHead.AnzSatz, 4) << "the record-count mirror follows the count";
        EXPECT_TRUE(QDir(d.year(1, Y)).entryList({"*.MOV"}, QDir::Files).isEmpty());

        // Its next receipt, still holding the book.
        Rb = paytest::receipt("R-6", kd, 10, 1.9);
        int vat = 1;
        RbNewBeleg("DBT", 1, vat);
        QStringList behind;
        EXPECT_EQ(receipts(behind), kept + QStringList{"R-6"});
        EXPECT_TRUE(behind.isEmpty()) << qPrintable(behind.join(' '));
        RbFile("ct", 1, Y, 0);
    }
    RbFile("close", 1, Y, 0);
    ZbFile("close", 1, Y, 0);

    // A fresh open finds the book sound and each receipt once.
    QStringList behind;
    EXPECT_EQ(receipts(behind), kept + QStringList{"R-6"});
    EXPECT_TRUE(behind.isEmpty()) << qPrintable(behind.join(' '));
    RbFile("close", 1, Y, 0);
    EXPECT_FALSE(told.join('\n').contains("beschädigt")) << qPrintable(told.join('\n'));
    EXPECT_TRUE(QDir(d.year(1, Y)).entryList({"*.MOV", "??MK*"}, QDir::Files).isEmpty());
    paytest::expectReceiptsAgree("DBT");
    RbFile("close", 1, Y, 0);
    ZbFile("close", 1, Y, 0);
    EXPECT_EQ(int(rbxtest::journal(3).size()), 2 * 5) << "the removed receipt's entries went, R-6's came";
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(EveryWrite, HeldBookMoveKilled, ::testing::ValuesIn(cuts()),
                         [](const ::testing::TestParamInfo<Cut>& i) { return cutName(i.param); });

} // namespace
