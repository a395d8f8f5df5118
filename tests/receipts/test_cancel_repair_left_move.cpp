// The repair of a cancellation whose copy was killed between noting the removal's move
// of records and carrying it out. The move is left as its note beside the book; another
// living copy holds the book's header lock at that moment (so a plain read cannot finish
// the move and reads the book as it stood before it). The next booking's repair must
// judge the book only after the left move is finished: the receipt or payment leaves its
// book once, its journal entries with it, and no other record is lost.
#include "PaymentTestSupport.h"
#include "ADR_F.h"
#include "RBX_F_bookmark.h"
#include "QV_FIL.h"
#include "RbLists.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;

namespace {

constexpr int Y = BookYear;

void closeBooks()
{
    RbFile("close", 1, Y, 0);
    ZbFile("close", 1, Y, 0);
}

QStringList receipts()
{
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    const int count = RbHead.AnzDat;
    QStringList nrs;
    for (int n = 1; n <= count; ++n) nrs << paytest::stored("DBT", n).BelNr.str().trimmed();
    closeBooks();
    return nrs;
}

// The payments as the receipt numbers they pay, each checked to link its own receipt.
QStringList payments()
{
    QStringList paid;
    for (int i = 1; i <= paytest::paymentCount("DBT"); ++i) {
        const ZbRecord p = paytest::payment("DBT", i);
        paid << p.BelNr.str().trimmed();
        EXPECT_EQ(paytest::stored("DBT", p.BelIdx).BelNr.str().trimmed(), paid.last()) << "payment " << i;
    }
    closeBooks();
    return paid;
}

// The booking the next copy makes; its repair runs first.
enum class Path { NewReceipt, Payment, Cancellation };

struct Row {
    const char* kind;        // the killed cancellation: "SR" receipt n, "SZ" payment n
    int n;
    Path path;
    QStringList receipts;    // as the books stand at the end
    QStringList payments;
    const char* told;        // the repair's box names the cancellation as finished
};

std::string rowName(const Row& r)
{
    const char* path = r.path == Path::NewReceipt ? "NewReceipt" : r.path == Path::Payment ? "Payment" : "Cancellation";
    return std::string(r.kind) + std::to_string(r.n) + "RepairedBy" + path;
}

void PrintTo(const Row& r, std::ostream* os) { *os << rowName(r); }

const Row Rows[] = {
    // R-3 leaves the book (R-4, R-5 move up); then R-6 is booked, R-5 paid, or R-5 cancelled.
    {"SR", 3, Path::NewReceipt, {"R-1", "R-2", "R-4", "R-5", "R-6"}, {"R-2", "R-4"}, "Belegs \"R-3\""},
    {"SR", 3, Path::Payment, {"R-1", "R-2", "R-4", "R-5"}, {"R-2", "R-4", "R-5"}, "Belegs \"R-3\""},
    {"SR", 3, Path::Cancellation, {"R-1", "R-2", "R-4"}, {"R-2", "R-4"}, "Belegs \"R-3\""},
    // R-2's payment leaves the book (R-4's moves up to its place).
    {"SZ", 1, Path::NewReceipt, {"R-1", "R-2", "R-3", "R-4", "R-5", "R-6"}, {"R-4"}, "Beleg \"R-2\""},
    {"SZ", 1, Path::Payment, {"R-1", "R-2", "R-3", "R-4", "R-5"}, {"R-4", "R-5"}, "Beleg \"R-2\""},
    {"SZ", 1, Path::Cancellation, {"R-1", "R-2", "R-3", "R-4"}, {"R-4"}, "Beleg \"R-2\""},
};

class CancelRepairLeftMove : public ::testing::TestWithParam<Row> {};

TEST_P(CancelRepairLeftMove, TheLeftMoveIsFinishedBeforeTheRepairJudges)
{
    const Row& r = GetParam();
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
    for (int n : {2, 4}) {
        paytest::prepare("DBT", n, rt::PackedDate(Y, 3, 20));
        ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    }
    closeBooks();

    // The cancelling copy is killed once its move is noted, before a record is written.
    auto killed = rt::test::spawnHelper("move-cancel-and-stop", d.dir, {QString::number(MoveMarked), r.kind, "DBT", QString::number(r.n)});
    ASSERT_TRUE(killed->ready());
    killed->kill();
    ASSERT_EQ(QDir(d.year(1, Y)).entryList({"*.MOV"}, QDir::Files).size(), 1) << "the move is left as its note";

    // Another copy holds the header of the book the move is left in.
    auto other = rt::test::spawnHelper("rbx-lock", d.dir, QStringList{r.kind[1] == 'R' ? "RB" : "ZB", "DBT", "1", "124", "0"});
    ASSERT_TRUE(other->ready());
    bool released = false;
    std::vector<QString> told;
    rt::test::Restore<int> patience(QV_FIL::RecLockPatienceMs, 0);
    {
        // The lock's box comes while the other copy holds the header: it lets go, and the
        // wait is taken up again. Every other box is what the repair tells.
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& q) {
            rt::DialogReply reply;
            if (q.text.contains("Daten in Bearbeitung!")) {
                if (!released) {
                    EXPECT_EQ(other->send("release"), "released");
                }
                released = true;
                reply.answer = rt::Answer::Retry;
            } else {
                told.push_back(q.text);
            }
            return reply;
        });
        switch (r.path) {
        case Path::NewReceipt:
            EXPECT_GT(paytest::book("DBT", paytest::receipt("R-6", kd, 10, 1.9)), 0);
            break;
        case Path::Payment:
            paytest::prepare("DBT", 5, rt::PackedDate(Y, 3, 25));
            EXPECT_EQ(paytest::bookPayment("DBT"), 1);
            break;
        case Path::Cancellation: {
            const RbRecord shown = paytest::stored("DBT", 5);
            ADR_F::AdrHead.Grp = "DBT";
            Rb = shown;
            EXPECT_EQ(RbLists::RbCancel(1, 5), 1);
            break;
        }
        }
    }
    if (!released) {
        EXPECT_EQ(other->send("release"), "released");
    }
    EXPECT_EQ(other->finish(), 0);
    closeBooks();

    ASSERT_FALSE(told.empty()) << "the repair tells what it did";
    EXPECT_TRUE(told[0].contains(QString::fromUtf8(r.told)) && told[0].contains("wurde abgeschlossen")) << qPrintable(told[0]);
    EXPECT_TRUE(QDir(d.year(1, Y)).entryList({"*.MOV", "??MK*"}, QDir::Files).isEmpty());
    EXPECT_EQ(receipts(), r.receipts);
    EXPECT_EQ(payments(), r.payments);
    // Two entries per receipt kept, one per payment kept: the journal holds what the books hold.
    EXPECT_EQ(int(rbxtest::journal(3).size()), 2 * int(r.receipts.size()) + int(r.payments.size()));
    closeBooks();
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(EveryPath, CancelRepairLeftMove, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row>& i) { return rowName(i.param); });

} // namespace
