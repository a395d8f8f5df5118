// The address side files that grow with the bookings (the clearing account's year file and
// the last receipts) read by one copy while another lengthens them: the reader answers what
// the file holds, or that it is held, and never that a file nobody cut is damaged.
#include "ADR_F_detail.h"
#include "SideFileSupport.h"

#include <gtest/gtest.h>

using paytest::BookYear;
using rbxtest::PostDir;
using sidetest::Boxes;

namespace {

// The two side files a receipt booking lengthens for a person it books first, read for
// the second customer as the bookings and the readers read them.
struct SideRead {
    const char* what;
    QV_STD::Read (*read)(int n);
    int recLen;
};
const SideRead SideReads[] = {
    {"clearing year file", [](int n) { return ADR_F::VrrRead(BookYear, n); }, 112},
    {"last receipts",
     [](int n) {
         RBX_F::RbRecord last;
         return ADR_F::BelxRead(n, last);
     },
     384},
};

// Runs f the first time the check of a side file has read the file's length, before it
// reads the address book.
struct AfterLengthRead {
    explicit AfterLengthRead(std::function<void()> f)
    {
        ADR_F::detail::OnSideLengthRead = [f, done = false]() mutable {
            if (done) return;
            done = true;
            f();
        };
    }
    ~AfterLengthRead() { ADR_F::detail::OnSideLengthRead = nullptr; }
};

} // namespace

// Between this copy's look at a side file's length and its look at the address book,
// another copy books the first receipt of the third customer: it lengthens the file by
// the customer's record and then writes the values that name that receipt. The reader's
// address book then names a record beyond the length it read: the file is whole, the
// reader reads the second customer's record and tells no damage.
TEST(SideFileGrowth, ReaderMeetsAPersonBookedFirstBetweenLengthAndAddressBook)
{
    for (const SideRead& c : SideReads) {
        SCOPED_TRACE(c.what);
        sidetest::Customers d(true);
        const QString path = c.recLen == 112 ? d.vrr : d.belx;
        ASSERT_EQ(rt::test::readAll(path).size(), (d.kd2 + 1) * c.recLen);
        auto other = rt::test::spawnHelper("receipt-booking", d.dir, QStringList{"DBT"});
        ASSERT_TRUE(other->ready());
        QV_STD::Read read = QV_STD::Read::NotThere;
        {
            Boxes boxes;
            AfterLengthRead between([&] { EXPECT_EQ(other->send(QStringLiteral("book R-2 %1 10 1.9").arg(d.kd3)), "2"); });
            ADR_F::AdrHead.Grp = "DBT";
            read = c.read(d.kd2);
            EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.join("\n").toStdString();
        }
        EXPECT_EQ(read, QV_STD::Read::Found);
        EXPECT_EQ(other->finish(), 0);
        EXPECT_EQ(rt::test::readAll(path).size(), (d.kd3 + 1) * c.recLen);
        if (c.recLen == 112) {
            EXPECT_EQ(ADR_F::Vrr[3], 59.5);
        }
        ADR_F::AdrReset();
    }
}

// As above, and a third copy lengthens the clearing year file for a fourth person and is
// held under the lock under which the file grows. The reader, finding an address named
// beyond the length it read, waits for that lock: answered Retry once the copy goes on, it
// reads the file as whole; answered Cancel, the read answers held. No box says damaged.
TEST(SideFileGrowth, ReaderWaitsForACopyLengtheningTheFile)
{
    struct Case {
        const char* what;
        rt::Answer answer;
        QV_STD::Read read;
    };
    for (const Case& c : {Case{"waited for", rt::Answer::Retry, QV_STD::Read::Found},
                          Case{"given up", rt::Answer::Cancel, QV_STD::Read::Held}}) {
        SCOPED_TRACE(c.what);
        sidetest::Customers d(true);
        auto booking = rt::test::spawnHelper("receipt-booking", d.dir, QStringList{"DBT"});
        ASSERT_TRUE(booking->ready());
        auto growing = rt::test::spawnHelper("vrr-grow-and-stop", d.dir, QStringList{"DBT"});
        ASSERT_TRUE(growing->ready());
        bool released = false;
        QV_STD::Read read = QV_STD::Read::NotThere;
        {
            rt::test::NoLockPatience quick;
            QStringList seen;
            rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
                seen << r.text;
                const bool lock = r.text.contains("Daten in Bearbeitung");
                if (lock && c.answer == rt::Answer::Retry && !released) {
                    released = true;
                    EXPECT_EQ(growing->send("go"), "1");
                }
                return rt::DialogReply{lock ? c.answer : rt::Answer::Ok, {}, {}};
            });
            AfterLengthRead between([&] {
                EXPECT_EQ(booking->send(QStringLiteral("book R-2 %1 10 1.9").arg(d.kd3)), "2");
                EXPECT_EQ(growing->send(QStringLiteral("grow %1 124 7").arg(d.kd3 + 1)), "held");
            });
            ADR_F::AdrHead.Grp = "DBT";
            read = ADR_F::VrrRead(BookYear, d.kd2);
            EXPECT_EQ(seen.filter("Daten in Bearbeitung").size(), 1) << seen.join("\n").toStdString();
            EXPECT_TRUE(seen.filter("beschädigt").isEmpty()) << seen.join("\n").toStdString();
        }
        EXPECT_EQ(read, c.read);
        if (!released) {
            EXPECT_EQ(growing->send("go"), "1");
        }
        EXPECT_EQ(growing->finish(), 0);
        EXPECT_EQ(booking->finish(), 0);
        // The file as both copies left it, read whole.
        EXPECT_EQ(rt::test::readAll(d.vrr).size(), (d.kd3 + 2) * 112);
        {
            Boxes boxes;
            EXPECT_EQ(ADR_F::VrrRead(BookYear, d.kd2), QV_STD::Read::Found);
            EXPECT_EQ(ADR_F::Vrr[3], 59.5);
            EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.join("\n").toStdString();
        }
        ADR_F::AdrReset();
    }
}

// A copy that has the tenants' address book in use (a rent run) finishes a customer's
// booking another copy left, and reads the customers' side files: the tenants booked in
// the year stand beyond the customers' files, and say nothing of them. The files are
// checked against the customers' address book: whole, no box.
TEST(SideFileGrowth, SideFileIsCheckedAgainstItsOwnGroupsBook)
{
    for (const SideRead& c : SideReads) {
        SCOPED_TRACE(c.what);
        sidetest::Customers d(true);
        for (const char* code : {"M1", "M2", "M3", "M4"}) PostDir::address("MTR", code, "Mieter");
        ADR_F::AdrHead.Grp = "MTR";
        ASSERT_EQ(ADR_F::AdrFile("get", 4), 1);
        ADR_F::AdrVal.LtzBew = rt::PackedDate(BookYear, 3, 1);
        ADR_F::AdrVal.BelegNr = "M2403004";
        ASSERT_EQ(ADR_F::AdrFile("put", 4), 1);
        ADR_F::AdrReset();

        ADR_F::AdrHead.Grp = "MTR";
        ASSERT_EQ(ADR_F::AdrFile("ot"), 1);
        QV_STD::Read read = QV_STD::Read::NotThere;
        {
            Boxes boxes;
            ADR_F::AdrHead.Grp = "DBT";
            read = c.read(d.kd2);
            EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.join("\n").toStdString();
        }
        EXPECT_EQ(read, QV_STD::Read::Found);
        ADR_F::AdrHead.Grp = "MTR";
        ADR_F::AdrFile("ct");
        ADR_F::AdrReset();
    }
}
