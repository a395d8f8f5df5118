// A payment's step on the receipt book's header, reached while another copy's removal of
// a receipt stands half done beside the book (the copy ended inside its move) and a third
// copy holds a receipt the move shifts (as a payment or a window writing it at its place),
// so that the move cannot be finished. Counts added then would be of neither the book
// before the move nor after it, and the move, once carried out from its note, writes its
// own header over them. The step writes nothing and the payment tells the header is left;
// once the receipt is free, the next booking finishes the move and the header step, and
// the header counts what a recount of the receipts counts. A header written through the
// book's "put" over such a move is refused alike.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"

#include "FIBU_U.h"
#include "QV_FIL.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;

namespace {

constexpr int Y = BookYear;

struct Cut {
    const char* name;
    int point;   // the write of the removal's move after which its copy ended
};

void PrintTo(const Cut& c, std::ostream* os) { *os << c.name; }

const Cut Cuts[] = {
    {"AfterItsNote", MoveMarked},
    {"AfterItsRecords", MoveRecordsWritten},
    {"AfterItsHeader", MoveHeaderWritten},
    {"AfterItsTailFreed", MoveTailFreed},
    {"AfterItsLink", MoveLinkWritten},
};

// R-1 .. R-5 of one customer, all open.
struct Books : PostDir {
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, Y};
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    rt::test::NoLockPatience quick;
    int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    QString book = QDir(year(1, Y)).filePath(BookFileName("RB", "DBT", 1, Y));
    Books()
    {
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
        paytest::closeBooks();
    }
    QStringList moveNotes() const { return QDir(year(1, Y)).entryList({"*.MOV"}, QDir::Files); }
    // Another copy's cancellation of R-1 ends inside its move (R-2 .. R-5 one place up,
    // the payments' links with them) after the write c names, and a third copy holds R-3:
    // that copy (none where a copy did not come as planned).
    std::unique_ptr<rt::test::Helper> leaveMoveHeld(const Cut& c) const
    {
        auto mover = rt::test::spawnHelper("move-cancel-and-stop", dir, {QString::number(c.point), "SR", "DBT", "1"});
        if (!mover->ready()) return nullptr;
        mover->kill();
        EXPECT_EQ(moveNotes().size(), 1);
        auto holder = rt::test::spawnHelper("rbx-lock", dir, QStringList{"RB", "DBT", "1", QString::number(Y), "3"});
        return holder->ready() ? std::move(holder) : nullptr;
    }
};

class HeaderStepOverLeftMove : public ::testing::TestWithParam<Cut> {};
class HeaderPutOverLeftMove : public ::testing::TestWithParam<Cut> {};

} // namespace

// A payment of R-5 has written its receipt; before its header step the move is left and
// R-3 held.
TEST_P(HeaderStepOverLeftMove, IsHeldAndWritesNothingUntilTheMoveIsFinished)
{
    Books d;
    const QString& book = d.book;
    auto moveNotes = [&] { return d.moveNotes(); };

    std::unique_ptr<rt::test::Helper> holder;
    QByteArray before;
    OnBookingStep = [&](int step) {
        if (step != ZbStepReceipt || holder) return;
        holder = d.leaveMoveHeld(GetParam());
        ASSERT_TRUE(holder);
        before = rt::test::readAll(book);
    };
    QStringList boxes;
    {
        // The wait for the held receipt is given up; every other box is what the payment tells.
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            boxes << r.text;
            return rt::DialogReply{r.title == "Datenzugriff.." ? rt::Answer::Cancel : rt::Answer::Ok, {}, {}};
        });
        paytest::prepare("DBT", 5, rt::PackedDate(Y, 3, 20));
        EXPECT_EQ(paytest::bookPayment("DBT"), ADR_U::ZbBookedLeft);
        paytest::closeBooks();
    }
    OnBookingStep = nullptr;
    ASSERT_TRUE(holder);
    EXPECT_EQ(rt::test::readAll(book), before) << "the book is written over the half-done move";
    EXPECT_EQ(moveNotes().size(), 1);
    EXPECT_TRUE(boxes.contains("Daten in Bearbeitung!")) << qPrintable(boxes.join('\n'));
    EXPECT_TRUE(boxes.filter("der Kopf des Belegbuchs (offene Posten und Saldo) ist noch nicht nachgeführt, weil er an einem "
                             "anderen Arbeitsplatz gesperrt war")
                    .size()
                == 1)
        << qPrintable(boxes.join('\n'));
    EXPECT_EQ(holder->finish(), 0);

    // The next booking, a payment of R-2: its repairs finish the move and the left header
    // step first.
    boxes.clear();
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            boxes << r.text;
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        paytest::prepare("DBT", paytest::placeOf("DBT", "R-2"), rt::PackedDate(Y, 3, 21));
        EXPECT_EQ(paytest::bookPayment("DBT"), 1);
        paytest::closeBooks();
    }
    EXPECT_TRUE(QDir(d.year(1, Y)).entryList({"*.MOV", "??MK*"}, QDir::Files).isEmpty());
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-2 238,00", "R-3 0,00", "R-4 0,00", "R-5 595,00"}));
    EXPECT_EQ(paytest::paymentNumbers(), (QStringList{"R-5", "R-2"}));
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
}

// The header lock is free while the move is left and R-3 held, so a copy may hold it over
// the move: the header it reads and writes back through "put" is refused as held (the
// caller tells what it did not write), and nothing is written. Once R-3 is free, the next
// open finishes the move, and the header agrees with the receipts.
TEST_P(HeaderPutOverLeftMove, IsRefusedAndWritesNothing)
{
    Books d;
    auto holder = d.leaveMoveHeld(GetParam());
    ASSERT_TRUE(holder);
    const QByteArray before = rt::test::readAll(d.book);
    {
        rt::test::MsgScript none{};
        RbHead.Gruppe = "DBT";
        ASSERT_EQ(RbFile("lock", 1, Y, 0), 1) << "no copy holds the header";
        if (RbFile("get", 1, Y, 0) == 1) {
            RbHead.AnzOP = qint16(RbHead.AnzOP + 1);
            RbHead.SaldoOP += 119;
            EXPECT_EQ(RbFile("put", 1, Y, 0), 0) << "the header written over the half-done move";
        }
        RbFile("unlock", 1, Y, 0);
        paytest::closeBooks();
    }
    EXPECT_TRUE(rt::test::readAll(d.book) == before) << "the book is written over the half-done move";
    EXPECT_EQ(d.moveNotes().size(), 1);

    EXPECT_EQ(holder->finish(), 0);
    EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-2", "R-3", "R-4", "R-5"}));
    EXPECT_TRUE(d.moveNotes().isEmpty());
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
}

INSTANTIATE_TEST_SUITE_P(RemovalEnded, HeaderStepOverLeftMove, ::testing::ValuesIn(Cuts),
                         [](const ::testing::TestParamInfo<Cut>& i) { return std::string(i.param.name); });

// No payment is linked here: the move has no link to write, and ends after its tail.
INSTANTIATE_TEST_SUITE_P(RemovalEnded, HeaderPutOverLeftMove, ::testing::ValuesIn(std::begin(Cuts), std::end(Cuts) - 1),
                         [](const ::testing::TestParamInfo<Cut>& i) { return std::string(i.param.name); });
