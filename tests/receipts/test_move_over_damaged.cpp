// A move of records left beside a book that was cut since: the next open checks the book
// as any open does before it writes the move, so the cut book is told with its path and
// neither the book nor the move's mark is written.
#include "PaymentTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rt::test::MsgScript;

namespace {

constexpr int Y = BookYear;

struct Cut {
    const char* name;
    const char* kind;   // the cancellation: "SR" a receipt, "SZ" a payment
    int n;
    int point;          // the write of the move the copy stopped after
    qint64 keep;        // bytes of the book kept by the cut
    const char* book;   // what the box calls the book
};

const Cut Cuts[] = {
    {"ReceiptBookCutInsideItsHeaderBeforeTheMove", "SR", 2, MoveMarked, 100, "Belegbuch"},
    {"ReceiptBookCutInsideItsHeaderAfterTheRecords", "SR", 2, MoveRecordsWritten, 100, "Belegbuch"},
    // R-2: R-1 and R-3 are paid, and a paid receipt is not removed.
    {"ReceiptBookCutInsideAReceipt", "SR", 2, MoveMarked, 3 * 384 + 50, "Belegbuch"},
    {"PaymentBookCutInsideItsHeader", "SZ", 1, MoveMarked, 60, "Zahlungsbuch"},
};

class MoveOverDamaged : public ::testing::TestWithParam<Cut> {};

TEST_P(MoveOverDamaged, TheBookIsToldAndNothingIsWritten)
{
    const Cut& c = GetParam();
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    for (int i = 1; i <= 4; ++i)
        ASSERT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
    for (int n : {1, 3}) {
        paytest::prepare("DBT", n, rt::PackedDate(Y, 3, 20));
        ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    }
    paytest::closeBooks();

    auto copy = rt::test::spawnHelper("move-cancel-and-stop", d.dir,
                                      {QString::number(c.point), c.kind, "DBT", QString::number(c.n)});
    ASSERT_TRUE(copy->ready()) << "the copy stopped inside its move";
    copy->kill();
    const QDir year(d.year(1, Y));
    const QStringList marks = year.entryList({"*.MOV"}, QDir::Files);
    ASSERT_EQ(marks.size(), 1);
    const QString mark = year.filePath(marks[0]);
    const QString book = mark.chopped(4);
    QByteArray bytes = rt::test::readAll(book);
    ASSERT_GT(bytes.size(), c.keep);
    bytes.truncate(c.keep);
    ASSERT_TRUE(rt::test::writeAll(book, bytes));
    const QByteArray noted = rt::test::readAll(mark);

    {
        MsgScript told({rt::test::Expect(QString(c.book) + " beschädigt: " + QFileInfo(book).absoluteFilePath())});
        RbHead.Gruppe = "DBT";
        ZbHead.Gruppe = "DBT";
        if (QString(c.kind) == "SR") {
            EXPECT_EQ(RbFile("open", 1, Y, 0), 0);
        } else {
            EXPECT_EQ(ZbFile("open", 1, Y, 0), 0);
        }
        EXPECT_TRUE(told.done());
    }
    paytest::closeBooks();
    EXPECT_EQ(rt::test::readAll(book), bytes) << "the cut book is kept byte for byte";
    EXPECT_EQ(rt::test::readAll(mark), noted) << "the move's mark stays for a repair by hand";
}

INSTANTIATE_TEST_SUITE_P(LeftMove, MoveOverDamaged, ::testing::ValuesIn(Cuts),
                         [](const ::testing::TestParamInfo<Cut>& i) { return std::string(i.param.name); });

} // namespace
