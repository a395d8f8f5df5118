// The receivables' debit appointment: the next debit date of the group entered into the
// scheduled entries when the window closes.
#include "ADRFRD_pay.h"

#include "FrdTestSupport.h"

#include "../payments/SllTestSupport.h"

#include "SLL_F.h"

#include <gtest/gtest.h>

namespace {

struct Appointment : slltest::SllDir {
    FrdData d;
    Appointment()
    {
        d.AdrTyp = "DBT";
        d.OfpJahr = frdtest::Year;
        d.ZIEL = 30;
        d.TrmModus = -1;
        d.AuswFertig = true;
    }
    // Receipts by date and status; every item pays by direct debit unless told.
    void items(const std::vector<std::pair<rt::PackedDate, qint16>>& rs, int lsFlag = -1)
    {
        std::vector<frdtest::Receipt> book;
        for (const auto& [date, status] : rs) book.push_back({"R", date, 1, 10, 0, 0, {}, status});
        frdtest::writeBook("DBT", book);
        d.OfpLst.assign(1, OfpItem());
        for (size_t i = 0; i < rs.size(); ++i) {
            OfpItem it;
            it.BelIdx = int(i) + 1;
            it.BelDatum = rs[i].first;
            it.BelNr = QStringLiteral("R");
            it.AdrIdx = 1;
            it.LsFlag = lsFlag;
            d.OfpLst.push_back(it);
        }
        d.OfpAnzahl = int(rs.size());
    }
    rt::PackedDate due()
    {
        SLL_F::SllFile("open", 1, 0);
        SLL_F::SllFile("get", 1, 0);
        const rt::PackedDate r = SLL_F::SllHead.SllDue[size_t(SLL_F::SllKindNo("LSD"))];
        SLL_F::SllFile("close", 1, 0);
        return r;
    }
    bool kindBit() { return QV_STD::BitTest(slltest::termBits(1), SLL_F::SllKindNo("LSD")) != 0; }
    void preset(const rt::PackedDate& date)
    {
        SLL_F::SllFile("lock", 1);
        SLL_F::SllKindSet(1, SLL_F::SllKindNo("LSD"), date);
        SLL_F::SllFile("unlock", 1);
    }
};

TEST(FrdAppointment, EarliestOpenDebitPlusTerm)
{
    Appointment a;
    a.items({{frdtest::day(10, 3), 0}, {frdtest::day(5, 2), 0}, {frdtest::day(1, 1), qint16(1 << 11)}});
    ADRFRD_F::TrmLastschrift(a.d, 1);
    EXPECT_EQ(a.due(), frdtest::day(5, 3));
    EXPECT_TRUE(a.kindBit());
}

TEST(FrdAppointment, WhenItStaysAndWhenItIsCleared)
{
    const rt::PackedDate before = frdtest::day(1, 9);
    struct Case {
        const char* what;
        int option, trmModus, lsFlag;
        bool completed;
        bool kept;
    } cases[] = {
        {"only dunning leaves it", 1, -1, -1, true, true},
        {"closed during the key-date input leaves it", 0, -1, -1, false, true},
        {"TrmModus 0 clears it", 0, 0, -1, true, false},
        {"no open debit item clears it", 0, -1, 0, true, false},
    };
    for (const Case& c : cases) {
        Appointment a;
        a.preset(before);
        ASSERT_TRUE(a.kindBit()) << c.what;
        a.items({{frdtest::day(10, 3), 0}}, c.lsFlag);
        a.d.AuswOption = c.option;
        a.d.TrmModus = c.trmModus;
        a.d.AuswFertig = c.completed;
        ADRFRD_F::TrmLastschrift(a.d, 1);
        EXPECT_EQ(a.due(), c.kept ? before : rt::PackedDate()) << c.what;
        EXPECT_EQ(a.kindBit(), c.kept) << c.what;
    }
}

// The list shows three direct debits; another copy removes the first receipt before the
// window closes, so that the others close up. Each item's "debit issued" bit is read from
// its own receipt, found by who it is: R-2 of 05.02. is the earliest not issued, and the
// removed receipt counts for nothing.
TEST(FrdAppointment, AReceiptRemovedByAnotherCopyLeavesTheOthersReadAsThemselves)
{
    Appointment a;
    const qint16 issued = qint16(1 << 11);
    a.items({{frdtest::day(10, 3), issued}, {frdtest::day(5, 2), 0}, {frdtest::day(20, 2), issued}});
    // Told apart by their numbers, as the receipts of a book are.
    std::vector<frdtest::Receipt> book{{"R-1", frdtest::day(10, 3), 1, 10, 0, 0, {}, issued},
                                       {"R-2", frdtest::day(5, 2), 1, 10, 0, 0, {}, 0},
                                       {"R-3", frdtest::day(20, 2), 1, 10, 0, 0, {}, issued}};
    frdtest::writeBook("DBT", book);
    for (int i = 1; i <= 3; ++i) a.d.OfpLst[size_t(i)].BelNr = QString::fromLatin1(book[size_t(i - 1)].nr);

    auto copy = rt::test::spawnHelper("rb-deldat", a.dir, QStringList{"DBT", "1", QString::number(frdtest::Year), "1"});
    ASSERT_TRUE(copy->ready());
    ASSERT_EQ(copy->send("remove"), "1");
    copy->finish();

    ADRFRD_F::TrmLastschrift(a.d, 1);
    EXPECT_EQ(a.due(), frdtest::day(5, 3)) << "R-2 not issued, 05.02. + 30 days";
    EXPECT_TRUE(a.kindBit());
}

} // namespace
