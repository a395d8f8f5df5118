// A receipt found by who it is (person, number, date and gross) and locked where it
// stands now: at the place a caller kept, elsewhere when it moved, and again after a
// wait for its lock when another copy moved it meanwhile. The answer tells a receipt
// not in a book read whole from a damaged book, a wait given up and two receipts that
// answer alike, of which none is chosen; a copy that holds its books for a whole run
// finds it in the book as another copy left it meanwhile.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_who.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace RBX_F;
using paytest::BookYear;
using rbxtest::PostDir;

namespace {

constexpr int Y = BookYear;

// R-1 .. R-4 (R-k of 119,00 * k, no address), appended only; with a namesake, a fifth
// receipt alike to R-2 in all that tells receipts apart.
struct Book : PostDir {
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    explicit Book(bool namesake = false)
    {
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(paytest::append("DBT", paytest::receipt(QString("R-%1").arg(i), 0, 100.0 * i, 19.0 * i)), i);
        if (namesake) {
            EXPECT_EQ(paytest::append("DBT", paytest::receipt("R-2", 0, 200.0, 38.0)), 5);
        }
        paytest::closeBooks();
    }
};

// Receipt R-k of the book as a caller knows it: no address, 119,00 * k.
RbRecord who(const QString& nr, int day = 1)
{
    return RbWho(nr, rt::PackedDate(Y, 3, day), 0, 119.0 * nr.mid(2).toInt());
}

} // namespace

TEST(RbLockKept, FindsTheReceiptByWhoItIsAndLocksItThere)
{
    struct Case {
        const char* name;
        RbRecord who;
        int hint;
        int found;   // its place, 0 none
    } cases[] = {
        {"at the place kept", who("R-3"), 3, 3},
        {"moved down", who("R-3"), 4, 3},
        {"moved up", who("R-2"), 1, 2},
        {"no place kept", who("R-4"), 0, 4},
        {"beyond the book", who("R-1"), 9, 1},
        {"the number on another date", who("R-2", 2), 2, 0},
        {"no such number", who("R-9"), 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book b;
        auto other = rt::test::spawnHelper("rbx-lock", b.dir, QStringList{"RB", "DBT", "1", "124", "0"});
        ASSERT_TRUE(other->ready());
        RbHead.Gruppe = "DBT";
        RbHead.AktPos = 7;   // the caller's header buffer
        Rb = who("caller's");
        const QV_STD::Placed found = RbLockKept(1, Y, c.who, c.hint);
        const int at = found.found() ? found.place : 0;
        EXPECT_EQ(at, c.found);
        EXPECT_EQ(found.notThere(), c.found == 0) << "a book read whole that holds no such receipt";
        EXPECT_EQ(RbHead.AktPos, 7);
        EXPECT_EQ(RbHead.Gruppe.trimmed(), "DBT");
        if (c.found > 0) {
            EXPECT_EQ(Rb.BelNr.trimmed(), c.who.BelNr.trimmed());
            EXPECT_EQ(Rb.BelDatum, c.who.BelDatum);
            EXPECT_EQ(other->send(QString("try %1").arg(at)), "0") << "held by this copy";
            RbFile("unlock", 1, Y, at);
        } else {
            EXPECT_EQ(Rb.BelNr.trimmed(), "caller's");
        }
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(other->send(QString("try %1").arg(n)), "1") << "place " << n << " free";
        other->finish();
        paytest::closeBooks();
    }
}

// The place a caller kept holds one of two receipts alike: it is locked only while the
// book is compared under that lock, which finds the other one too; none is chosen and
// every place is free again afterwards.
TEST(RbLockKept, AKeptPlaceOfOneOfTwoAlikeChoosesNoneAndHoldsNothing)
{
    for (const int hint : {2, 5}) {
        SCOPED_TRACE(hint);
        Book b(true);
        auto other = rt::test::spawnHelper("rbx-lock", b.dir, QStringList{"RB", "DBT", "1", "124", "0"});
        ASSERT_TRUE(other->ready());
        RbHead.Gruppe = "DBT";
        Rb = who("caller's");
        const QV_STD::Placed found = RbLockKept(1, Y, who("R-2"), hint);
        EXPECT_EQ(found.read, QV_STD::Read::Found);
        EXPECT_TRUE(found.ambiguous);
        EXPECT_EQ(found.place, 0);
        EXPECT_EQ(Rb.BelNr.trimmed(), "caller's");
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(other->send(QString("try %1").arg(n)), "1") << "place " << n << " free";
        other->finish();
        paytest::closeBooks();
    }
}

TEST(RbLockKept, AReceiptMovedWhileItsLockWasAwaitedIsFoundAgainUnderTheLock)
{
    Book b;
    rt::test::NoLockPatience quick;
    // Another copy holds R-3 at place 3; while this copy waits for it, the other lets it
    // go and a third copy removes R-1 (and stops once the receipt has left the book).
    auto holder = rt::test::spawnHelper("rbx-lock", b.dir, QStringList{"RB", "DBT", "1", "124", "3"});
    ASSERT_TRUE(holder->ready());
    std::unique_ptr<rt::test::Helper> remover;
    QStringList boxes;
    rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
        boxes << r.text;
        if (!remover) {
            EXPECT_EQ(holder->send("release"), "released");
            remover = rt::test::spawnHelper("st-cancel-and-stop", b.dir,
                                            QStringList{QString::number(SrStepRemoved), "SR", "DBT", "1"});
            EXPECT_TRUE(remover->ready());
        }
        return rt::DialogReply{rt::Answer::Retry, {}, {}};
    });
    RbHead.Gruppe = "DBT";
    const QV_STD::Placed found = RbLockKept(1, Y, who("R-3"), 3);
    EXPECT_EQ(boxes, QStringList{"Daten in Bearbeitung!"});
    ASSERT_TRUE(found.found());
    const int at = found.place;
    EXPECT_EQ(at, 2);
    EXPECT_EQ(Rb.BelNr.trimmed(), "R-3");
    EXPECT_EQ(holder->send("try 2"), "0") << "the receipt's new place is held";
    EXPECT_EQ(holder->send("try 3"), "1") << "the place it left is not";
    RbFile("unlock", 1, Y, at);
    paytest::closeBooks();
    ASSERT_TRUE(remover);
    EXPECT_EQ(remover->send("go\nresult"), "1");
    EXPECT_EQ(remover->finish(), 0);
    holder->finish();
    EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-2", "R-3", "R-4"}));
}

TEST(RbLockKept, AnswersWhatTheBookHoldsAndNeverChoosesOneOfTwo)
{
    using QV_STD::Read;
    enum class BookIs { Plain, Namesake, Cut, HeldByAnother };
    struct Case {
        const char* name;
        BookIs book;
        RbRecord who;
        Read read;
        int place;
        bool ambiguous;
        const char* box;   // the box shown (start of its text), "" none
    };
    const rt::PackedDate d1(Y, 3, 1);
    const Case cases[] = {
        {"its person, number, date and gross", BookIs::Plain, RbWho("R-3", d1, 0, 357), Read::Found, 3, false, ""},
        {"as its payment names it", BookIs::Plain, RbWho("R-3", d1, 0), Read::Found, 3, false, ""},
        {"another person's receipt of that number and date", BookIs::Plain, RbWho("R-3", d1, 7, 357), Read::NotThere, 0,
         false, ""},
        {"another gross", BookIs::Plain, RbWho("R-3", d1, 0, 357.01), Read::NotThere, 0, false, ""},
        {"two alike", BookIs::Namesake, RbWho("R-2", d1, 0, 238), Read::Found, 0, true, ""},
        {"two alike, as a list names them", BookIs::Namesake, RbWho("R-2", d1, RbAnyPerson), Read::Found, 0, true, ""},
        {"beside two alike", BookIs::Namesake, RbWho("R-4", d1, 0, 476), Read::Found, 4, false, ""},
        {"a book cut by its last record", BookIs::Cut, RbWho("R-3", d1, 0, 357), Read::Damaged, 0, false,
         "Belegbuch beschädigt"},
        {"its lock held and the wait given up", BookIs::HeldByAnother, RbWho("R-3", d1, 0, 357), Read::Held, 0, false,
         "Daten in Bearbeitung!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book b(c.book == BookIs::Namesake);
        rt::test::NoLockPatience quick;
        const QString path = QDir(b.year(1, Y)).filePath(BookFileName("RB", "DBT", 1, Y));
        if (c.book == BookIs::Cut) {
            QByteArray bytes = rt::test::readAll(path);
            bytes.chop(rt::recordSize<RbRecord>());
            ASSERT_TRUE(rt::test::writeAll(path, bytes));
        }
        const QByteArray before = rt::test::readAll(path);
        std::unique_ptr<rt::test::Helper> holder;
        if (c.book == BookIs::HeldByAnother) {
            holder = rt::test::spawnHelper("rbx-lock", b.dir, QStringList{"RB", "DBT", "1", "124", "3"});
            ASSERT_TRUE(holder->ready());
        }
        QStringList boxes;
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            boxes << r.text;
            return rt::DialogReply{rt::Answer::Cancel, {}, {}};
        });
        RbHead.Gruppe = "DBT";
        Rb = who("caller's");
        const QV_STD::Placed found = RbLockKept(1, Y, c.who, 3);
        EXPECT_EQ(found.read, c.read);
        EXPECT_EQ(found.ambiguous, c.ambiguous);
        EXPECT_EQ(found.found() ? found.place : 0, c.place);
        if (found.found()) {
            EXPECT_EQ(Rb.BelNr, c.who.BelNr);
            RbFile("unlock", 1, Y, found.place);
        } else {
            EXPECT_EQ(Rb.BelNr.trimmed(), "caller's");
        }
        ASSERT_EQ(boxes.size(), QString(c.box).isEmpty() ? 0 : 1) << boxes.join('|').toStdString();
        if (!boxes.isEmpty()) {
            EXPECT_TRUE(boxes[0].startsWith(c.box)) << boxes[0].toStdString();
        }
        paytest::closeBooks();
        if (holder) holder->finish();
        EXPECT_EQ(rt::test::readAll(path), before) << "the search writes nothing";
    }
}

// A copy that holds its books for a whole run (a batch, a payment) and found a receipt
// once, finds it again in the book as it stands when it locks it: another copy may
// have edited any receipt where it stands since (a number, a person, an amount: the
// book keeps its length and its count) or removed one before it.
TEST(RbLockKept, UnderAHoldFindsTheReceiptInTheBookAsAnotherCopyLeftIt)
{
    using QV_STD::Read;
    const rt::PackedDate d1(Y, 3, 1);
    const QString y = QString::number(Y);
    // 1: R-1 of person 3; 2: R-2 of person 3; 3: R-2 of person 7, alike but for the
    // person; 4: R-4 of person 3.
    auto edit = [&](int n, const char* nr, int person, double net, double vat) {
        return QStringList{"rb-edit", "DBT", "1", y, QString::number(n), nr, QString::number(person),
                           QString::number(net), QString::number(vat)};
    };
    struct Case {
        const char* name;
        RbRecord who;
        int before;             // its place when first found
        QStringList change;     // the other copy's helper command and arguments
        Read read;
        int place;
        bool ambiguous;
    };
    const Case cases[] = {
        {"another person's namesake given this person", RbWho("R-2", d1, 3, 238), 2, edit(3, "R-2", 3, 200, 38),
         Read::Found, 0, true},
        {"this person's receipt given to the namesake's person", RbWho("R-2", d1, 7, 238), 3,
         edit(2, "R-2", 7, 200, 38), Read::Found, 0, true},
        {"another receipt of the person made alike", RbWho("R-2", d1, 3, 238), 2, edit(4, "R-2", 3, 200, 38),
         Read::Found, 0, true},
        {"its gross changed", RbWho("R-2", d1, 3, 238), 2, edit(2, "R-2", 3, 210, 39.9), Read::NotThere, 0, false},
        {"a receipt of another person before it removed", RbWho("R-2", d1, 7, 238), 3,
         QStringList{"rb-deldat", "DBT", "1", y, "1"}, Read::Found, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PostDir books;
        rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
        ASSERT_EQ(paytest::append("DBT", paytest::receipt("R-1", 3, 100, 19)), 1);
        ASSERT_EQ(paytest::append("DBT", paytest::receipt("R-2", 3, 200, 38)), 2);
        ASSERT_EQ(paytest::append("DBT", paytest::receipt("R-2", 7, 200, 38)), 3);
        ASSERT_EQ(paytest::append("DBT", paytest::receipt("R-4", 3, 400, 76)), 4);
        paytest::closeBooks();
        {
            BookHold hold;
            RbHead.Gruppe = "DBT";
            const QV_STD::Placed first = RbLockKept(1, Y, c.who, c.before);
            ASSERT_TRUE(first.found());
            ASSERT_EQ(first.place, c.before);
            RbFile("unlock", 1, Y, first.place);

            auto other = rt::test::spawnHelper(c.change.first(), books.dir, c.change.mid(1));
            ASSERT_TRUE(other->ready());
            EXPECT_EQ(other->send("go"), "1");
            EXPECT_EQ(other->finish(), 0);

            RbHead.Gruppe = "DBT";
            Rb = RbRecord();
            const QV_STD::Placed found = RbLockKept(1, Y, c.who, c.before);
            EXPECT_EQ(found.read, c.read);
            EXPECT_EQ(found.ambiguous, c.ambiguous);
            EXPECT_EQ(found.found() ? found.place : 0, c.place);
            if (found.found() && found.place > 0) {
                EXPECT_EQ(Rb.AdrIdx, c.who.AdrIdx);
                EXPECT_EQ(Rb.BelNr, c.who.BelNr);
                RbFile("unlock", 1, Y, found.place);
            }
        }
        paytest::closeBooks();
    }
}
