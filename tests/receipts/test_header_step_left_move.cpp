// A payment's step on the receipt book's header, reached while another copy's removal of
// a receipt stands half done beside the book (the copy ended inside its move) and a third
// copy holds a receipt the move shifts (as a payment or a window writing it at its place),
// so that the move cannot be finished. Counts added then would be of neither the book
// before the move nor after it, and the move, once carried out from its note, writes its
// own header over them. The step writes nothing and the payment tells the header is left;
// once the receipt is free, the next booking finishes the move and the header step, and
// the header counts what a recount of the receipts counts.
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

class HeaderStepOverLeftMove : public ::testing::TestWithParam<Cut> {};

} // namespace

// R-1 .. R-5 of one customer, all open. A payment of R-5 has written its receipt; before
// its header step another copy's cancellation of R-1 ends inside its move (R-2 .. R-5 one
// place up, R-5's payment link with them), and a third copy holds R-3.
TEST_P(HeaderStepOverLeftMove, IsHeldAndWritesNothingUntilTheMoveIsFinished)
{
    const Cut& c = GetParam();
    PostDir d;
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, Y};
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    rt::test::NoLockPatience quick;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
    paytest::closeBooks();
    const QString book = QDir(d.year(1, Y)).filePath(BookFileName("RB", "DBT", 1, Y));
    auto moveNotes = [&] { return QDir(d.year(1, Y)).entryList({"*.MOV"}, QDir::Files); };

    std::unique_ptr<rt::test::Helper> holder;
    QByteArray before;
    OnBookingStep = [&](int step) {
        if (step != ZbStepReceipt || holder) return;
        auto mover = rt::test::spawnHelper("move-cancel-and-stop", d.dir, {QString::number(c.point), "SR", "DBT", "1"});
        ASSERT_TRUE(mover->ready());
        mover->kill();
        ASSERT_EQ(moveNotes().size(), 1);
        holder = rt::test::spawnHelper("rbx-lock", d.dir, QStringList{"RB", "DBT", "1", QString::number(Y), "3"});
        ASSERT_TRUE(holder->ready());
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

INSTANTIATE_TEST_SUITE_P(RemovalEnded, HeaderStepOverLeftMove, ::testing::ValuesIn(Cuts),
                         [](const ::testing::TestParamInfo<Cut>& i) { return std::string(i.param.name); });
