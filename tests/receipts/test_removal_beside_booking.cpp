// A receipt removed while another copy books a new receipt at the end of the same book.
// The booking appends its receipt at place n and then posts it and marks it posted at n;
// a removal of an earlier receipt moves every later record one place down. The removal
// must not move the receipt the other copy holds: it waits for it (the "Daten in
// Bearbeitung!" box, answered Retry once the other copy is done) or is cancelled, and
// either way each receipt stands once in its book, posted where the journal has it.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "RbLists.h"

#include "FIBU_U.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using paytest::BookYear;

namespace {

constexpr int Y = BookYear;

struct Book : paytest::Customer {
    Book()
    {
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(paytest::book("DBT", paytest::receipt(QString("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
        RbFile("close", 1, Y, 0);
    }
};

// Each receipt's number as it stands in the book, in order, and each one's posted bit.
QStringList receipts()
{
    QStringList out;
    ADR_F::AdrHead.Grp = "DBT";
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    const int count = RbHead.AnzDat;
    for (int i = 1; i <= count; ++i) {
        const RbRecord r = paytest::stored("DBT", i);
        out << QV_STD::RTrim(r.BelNr.str()) + (QV_STD::BitTest(r.Status, RbPosted) ? "" : " (nicht gebucht)");
    }
    RbFile("close", 1, Y, 0);
    return out;
}

// Removes receipt n as the receipt list does; the user answers the box of a held
// receipt with `answer`, after `meanwhile` has run.
int removeAsTheListDoes(int n, rt::Answer answer, const std::function<void()>& meanwhile, QStringList& boxes)
{
    rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
        boxes << r.text;
        if (meanwhile) meanwhile();
        return rt::DialogReply{answer, {}, {}};
    });
    ADR_F::AdrHead.Grp = "DBT";
    RbHead.Gruppe = "DBT";
    RBX_U::RbJahr = Y;
    RbFile("get", 1, Y, n);
    const int done = RbLists::RbCancel(1, n);
    RbFile("close", 1, Y, 0);
    return done;
}

struct Removal {
    const char* name;
    int place;
    rt::Answer answer;   // to the box of the held receipt
    QStringList after;   // the book once both copies are done
};

class RemovalBesideBooking : public ::testing::TestWithParam<Removal> {};

} // namespace

TEST_P(RemovalBesideBooking, TheHeldReceiptIsNotMovedUnderTheBooking)
{
    const Removal& c = GetParam();
    Book b;
    // The other copy has appended R-4 at place 4 and stops before it posts it.
    auto copy = rt::test::spawnHelper("rb-book-and-stop", b.dir,
                                      QStringList{QString::number(RbStepAppended), "DBT", "R-4", QString::number(b.kd), "400", "76"});
    ASSERT_TRUE(copy->ready());
    QString booked;
    auto finishCopy = [&] {
        if (!booked.isEmpty()) return;
        // The first line lets the copy go on from its stop, the second asks its result.
        booked = copy->send("go\nresult");
    };
    QStringList boxes;
    const int done = removeAsTheListDoes(c.place, c.answer, finishCopy, boxes);
    finishCopy();
    EXPECT_EQ(copy->finish(), 0);
    EXPECT_EQ(booked, "1") << "the other copy booked its receipt";
    EXPECT_EQ(receipts(), c.after);
    EXPECT_EQ(boxes, QStringList{"Daten in Bearbeitung!"});
    EXPECT_EQ(done, c.answer == rt::Answer::Retry ? 1 : 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(
    Receipts, RemovalBesideBooking,
    ::testing::Values(Removal{"FirstWaitsForTheBooking", 1, rt::Answer::Retry, {"R-2", "R-3", "R-4"}},
                      Removal{"MiddleWaitsForTheBooking", 2, rt::Answer::Retry, {"R-1", "R-3", "R-4"}},
                      Removal{"LastBeforeItWaitsForTheBooking", 3, rt::Answer::Retry, {"R-1", "R-2", "R-4"}},
                      Removal{"FirstCancelledLeavesTheBook", 1, rt::Answer::Cancel, {"R-1", "R-2", "R-3", "R-4"}}),
    [](const auto& info) { return std::string(info.param.name); });
