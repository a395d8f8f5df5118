// A move of the receipt book that drags the payments' links along - a receipt's removal
// or a reorganisation - and another copy working on the payment book at the same time.
// A copy that ends after noting its move leaves the links to whoever finishes it; the
// finish writes them under the payment book's header, as the living move holds it, so
// that a payment another copy removes under that header is neither moved under the
// finish nor written back over the links it wrote. A reader that cannot take that header
// waits or is told "held", and reads nothing from the unfinished book. A living
// reorganisation and a relink take the same header first.
#include "PaymentTestSupport.h"
#include "RBX_F_links.h"
#include "RBX_F_who.h"

#include "QV_FIL.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;

namespace {

constexpr int Y = BookYear;

// R-1 .. R-4 of customer A, R-2, R-3 and R-4 paid in full, in that order (payments 1..3);
// with blankFirst R-1's place is emptied, for a reorganisation to drop.
struct Books : PostDir {
    rt::test::Restore<int> jahr{RBX_U::RbJahr, Y};
    rt::test::Restore<int> patience{QV_FIL::RecLockPatienceMs, 0};
    int a = PostDir::address("DBT", "KD001", "Kunde A");
    explicit Books(bool blankFirst = false)
    {
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), a, 100.0 * i, 19.0 * i)), i);
        for (int n : {2, 3, 4}) {
            paytest::prepare("DBT", n, rt::PackedDate(Y, 3, 20));
            EXPECT_EQ(paytest::bookPayment("DBT"), 1);
        }
        if (blankFirst) {
            RbHead.Gruppe = "DBT";
            RbFile("init", 1, Y, 0);
            EXPECT_EQ(RbFile("put", 1, Y, 1), 1);
        }
        paytest::closeBooks();
    }
    QStringList moveNotes() const { return QDir(year(1, Y)).entryList({"*.MOV"}, QDir::Files); }
    QString paymentBook() const { return QDir(year(1, Y)).filePath(BookFileName("ZB", "DBT", 1, Y)); }
};

// Each payment and the receipt its link leads to: "R-3 -> R-3; R-4 -> R-4".
std::string links()
{
    QStringList l;
    for (int i = 1; i <= paytest::paymentCount("DBT"); ++i) {
        const ZbRecord z = paytest::payment("DBT", i);
        const RbRecord r = paytest::stored("DBT", z.BelIdx);
        l << z.BelNr.str().trimmed() + " -> " + r.BelNr.str().trimmed();
    }
    paytest::closeBooks();
    return l.join("; ").toStdString();
}

std::string numbers()
{
    const QStringList n = paytest::receiptNumbers();
    paytest::closeBooks();
    return n.join(", ").toStdString();
}

// The lock box "Datenzugriff.." answered Cancel, every other box Ok; their texts kept.
struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler h{[this](const rt::DialogRequest& r) {
        texts << r.title + ": " + r.text;
        return rt::DialogReply{r.title == "Datenzugriff.." ? rt::Answer::Cancel : rt::Answer::Ok, {}, {}};
    }};
};

// Removes payment n under the payment book's header, as a cancellation's last step does:
// 1 removed, 0 when the header was refused or the removal gave up.
int removePayment(int n)
{
    ZbHead.Gruppe = "DBT";
    if (ZbFile("lock", 1, Y, 0) != 1) return 0;
    const int done = ZbFile("deldat", 1, Y, n);
    ZbHead.Gruppe = "DBT";
    ZbFile("unlock", 1, Y, 0);
    paytest::closeBooks();
    return done;
}

enum class Left { Removal, Reorganisation };

// The copy that moves the receipt book, ended after noting its move.
void leaveMove(const Books& d, Left left)
{
    auto copy = left == Left::Removal
                    ? rt::test::spawnHelper("move-cancel-and-stop", d.dir, {QString::number(MoveMarked), "SR", "DBT", "1"})
                    : rt::test::spawnHelper("move-reorg-and-stop", d.dir, {QString::number(MoveMarked), "DBT"});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    ASSERT_EQ(d.moveNotes().size(), 1);
}

const std::string Kept = "R-2, R-3, R-4";
const std::string Linked = "R-3 -> R-3; R-4 -> R-4";
const std::string AllLinked = "R-2 -> R-2; R-3 -> R-3; R-4 -> R-4";

struct Meeting {
    const char* name;
    Left left;
    // The payment book's copy is held inside its removal (after noting its own move) while
    // this copy opens the receipt book; else the copy finishing the left move is held after
    // its first link while this copy removes the payment.
    bool removalHeld;
};

void PrintTo(const Meeting& m, std::ostream* os) { *os << m.name; }

class LeftMoveBesidePaymentRemoval : public ::testing::TestWithParam<Meeting> {};

} // namespace

TEST_P(LeftMoveBesidePaymentRemoval, EveryPaymentEndsOnItsOwnReceipt)
{
    const Meeting& m = GetParam();
    Books d(m.left == Left::Reorganisation);
    leaveMove(d, m.left);
    Boxes boxes;
    if (m.removalHeld) {
        auto remover = rt::test::spawnHelper("zb-remove-and-stop", d.dir, {QString::number(MoveMarked), "DBT", "1"});
        ASSERT_TRUE(remover->ready());
        // The next open of the receipt book, while the payment book's copy holds its header.
        EXPECT_EQ(numbers(), Kept);
        remover->finish();
    } else {
        auto finisher = rt::test::spawnHelper("rb-open-and-stop", d.dir, {QString::number(MoveLinkWritten), "DBT"});
        ASSERT_TRUE(finisher->ready());
        // The finisher holds the payment book's header until every link is written: the
        // removal waits for it (its box answered Cancel) and is made afterwards.
        const QByteArray payments = rt::test::readAll(d.paymentBook());
        const int removed = removePayment(1);
        if (removed == 0) {
            EXPECT_EQ(rt::test::readAll(d.paymentBook()), payments) << "nothing written under the finish";
        }
        finisher->finish();
        if (removed == 0) {
            EXPECT_EQ(removePayment(1), 1);
        }
    }
    EXPECT_EQ(numbers(), Kept);
    EXPECT_EQ(links(), Linked);
    EXPECT_TRUE(d.moveNotes().isEmpty()) << qPrintable(d.moveNotes().join(','));
}

INSTANTIATE_TEST_SUITE_P(
    Copies, LeftMoveBesidePaymentRemoval,
    ::testing::Values(Meeting{"RemovalLeftPaymentRemovalHeldAtItsNote", Left::Removal, true},
                      Meeting{"RemovalLeftFinisherHeldAtItsFirstLink", Left::Removal, false},
                      Meeting{"ReorganisationLeftPaymentRemovalHeldAtItsNote", Left::Reorganisation, true},
                      Meeting{"ReorganisationLeftFinisherHeldAtItsFirstLink", Left::Reorganisation, false}),
    [](const ::testing::TestParamInfo<Meeting>& i) { return std::string(i.param.name); });

// Another copy holds the payment book's header (as a payment does while it finds its
// receipt): a payment of R-4 looking for its receipt under its lock does not read the
// book the left move has still to change, nor finish it under that header. It is told
// "held" and nothing is written; once the header is free the move is finished whole.
TEST(LeftMoveBesideHeldPaymentBook, TheReaderUnderLockIsHeldAndWritesNothing)
{
    for (const Left left : {Left::Removal, Left::Reorganisation}) {
        SCOPED_TRACE(left == Left::Removal ? "removal" : "reorganisation");
        Books d(left == Left::Reorganisation);
        leaveMove(d, left);
        auto holder = rt::test::spawnHelper("rbx-lock", d.dir, QStringList{"ZB", "DBT", "1", QString::number(Y), "0"});
        ASSERT_TRUE(holder->ready());
        const QByteArray payments = rt::test::readAll(d.paymentBook());
        const RbRecord who = RbWho(rt::Fixed<10>("R-4"), rt::PackedDate(Y, 3, 1), d.a, 476.0);
        {
            Boxes boxes;
            RbHead.Gruppe = "DBT";
            const QV_STD::Placed found = RbLockKept(1, Y, who, 4);
            EXPECT_EQ(found.read, QV_STD::Read::Held);
            if (found.found()) RbFile("unlock", 1, Y, found.place);
            paytest::closeBooks();
        }
        EXPECT_EQ(rt::test::readAll(d.paymentBook()), payments) << "the payment book is written under another copy's header";
        EXPECT_EQ(d.moveNotes().size(), 1);
        holder->finish();

        RbHead.Gruppe = "DBT";
        const QV_STD::Placed found = RbLockKept(1, Y, who, 4);
        EXPECT_TRUE(found.found());
        EXPECT_EQ(found.place, 3);
        if (found.found()) RbFile("unlock", 1, Y, found.place);
        paytest::closeBooks();
        EXPECT_TRUE(d.moveNotes().isEmpty());
        EXPECT_EQ(links(), AllLinked);
    }
}

// The reorganisation itself writes the payments' links as it closes the book up: beside a
// payment removal that holds the payment book's header it is skipped and writes nothing;
// run again afterwards it closes the book up with every link right.
TEST(ReorganisationBesidePaymentRemoval, IsSkippedWhileThePaymentBookIsHeld)
{
    Books d(true);
    auto remover = rt::test::spawnHelper("zb-remove-and-stop", d.dir, {QString::number(MoveMarked), "DBT", "1"});
    ASSERT_TRUE(remover->ready());
    Boxes boxes;
    ADR_F::AdrHead.Grp = "DBT";
    RbHead.Gruppe = "DBT";
    int relinked = 0;
    EXPECT_EQ(RBX_U::RbReorg(1, Y, &relinked), 0);
    paytest::closeBooks();
    remover->finish();
    RbHead.Gruppe = "DBT";
    EXPECT_EQ(RBX_U::RbReorg(1, Y, &relinked), 1);
    paytest::closeBooks();
    EXPECT_EQ(numbers(), Kept);
    EXPECT_EQ(links(), Linked);
    EXPECT_TRUE(boxes.texts.isEmpty()) << qPrintable(boxes.texts.join('\n'));
}

// The relink after a reorganisation writes links by who each payment pays: while another
// copy holds the payment book's header it is told "held" and writes nothing.
TEST(RelinkBesideHeldPaymentBook, IsHeldAndWritesNothing)
{
    Books d;
    // R-3's payment linked to R-4's place, as an older build could leave it.
    ZbHead.Gruppe = "DBT";
    ASSERT_EQ(ZbFile("get", 1, Y, 2), 1);
    Zb.BelIdx = 4;
    ASSERT_EQ(ZbFile("put", 1, Y, 2), 1);
    paytest::closeBooks();
    auto holder = rt::test::spawnHelper("rbx-lock", d.dir, QStringList{"ZB", "DBT", "1", QString::number(Y), "0"});
    ASSERT_TRUE(holder->ready());
    const QByteArray payments = rt::test::readAll(d.paymentBook());
    {
        Boxes boxes;
        RbHead.Gruppe = "DBT";
        const RBX_U::Relinked r = RBX_U::ZbRelink(1, Y);
        EXPECT_EQ(r.read, QV_STD::Read::Held);
        EXPECT_EQ(r.fixed, 0);
        paytest::closeBooks();
    }
    EXPECT_EQ(rt::test::readAll(d.paymentBook()), payments);
    holder->finish();
    RbHead.Gruppe = "DBT";
    const RBX_U::Relinked r = RBX_U::ZbRelink(1, Y);
    EXPECT_EQ(r.read, QV_STD::Read::Found);
    EXPECT_EQ(r.fixed, 1);
    paytest::closeBooks();
    EXPECT_EQ(links(), AllLinked);
}
