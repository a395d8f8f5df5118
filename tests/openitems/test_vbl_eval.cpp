// The payables evaluation on a key date: open amounts, the list with its sums and
// pre-marks, the house-bank keys, the payment appointment and the status steps.
#include "VblEvalSupport.h"

#include <gtest/gtest.h>

using namespace vbleval;

namespace {

// CalcOpBtg takes the receipt from the global RBX_F::Rb and the key date and discount rate from
// the list object, so these cases need no book. It leaves four results in the list, on which a
// payment, a discount and an order act differently.
TEST(VblEval, OpenAmountAtTheKeyDate)
{
    struct Case {
        const char* what;
        Receipt r;
        double zaSktp;
        // Amount less discount and less what was paid by the key date: 119 - 50 = 69 when paid on
        // 15 March, but the whole 119 when paid on the 16th. A payment without a date counts as
        // made, so 80 - 30 = 50.
        double opBtg;
        // Stays 1 as long as no payment counts at the key date. A discount alone does not clear
        // it: 100 - 3 = 97 still goes with 1.
        int opVoll;
        int opMahn;
        // The proposed discount, the list's rate applied to the amount: 2 % of 1000 is 20, 2.5 %
        // is 25. It is 0 where the receipt already carries a discount, as with 3 on 100.
        double opSkonto;
    } cases[] = {
        {"paid after the key date", {"a", day(1, 3), 2, 119, 50, 0, day(16, 3)}, 0, 119, 1, 0, 0},
        {"paid on the key date", {"b", day(1, 3), 2, 119, 50, 0, day(15, 3)}, 0, 69, 0, 0, 0},
        {"discount only", {"c", day(1, 3), 2, 100, 0, 3, day(10, 3)}, 2, 97, 1, 0, 0},
        {"discount proposed", {"d", day(1, 3), 2, 1000}, 2, 1000, 1, 0, 20},
        {"ordered for payment", {"e", day(1, 3), 2, 1000, 0, 0, {}, bits({1})}, 2.5, 1000, 1, 1, 25},
        {"paid on the key date, no date of payment", {"f", day(1, 3), 2, 80, 30}, 0, 50, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EvalDir f;
        f.p.Stichtag = packed(15, 3);
        f.p.ZaSktp = c.zaSktp;
        // Rb is global and outlives the loop pass; without a fresh record, fields not set below
        // would keep values of the case before.
        RBX_F::Rb = RBX_F::RbRecord();
        RBX_F::Rb.BelDatum = c.r.date;
        RBX_F::Rb.Brutto = c.r.amount;
        RBX_F::Rb.Bezahlt = c.r.paid;
        RBX_F::Rb.Skonto = c.r.discount;
        RBX_F::Rb.ZahlDatum = c.r.paidOn;
        RBX_F::Rb.Status = c.r.status;
        f.p.CalcOpBtg();
        EXPECT_DOUBLE_EQ(f.p.OpBtg, c.opBtg) << c.what;
        EXPECT_EQ(f.p.OpVoll, c.opVoll) << c.what;
        EXPECT_EQ(f.p.OpMahn, c.opMahn) << c.what;
        EXPECT_DOUBLE_EQ(f.p.OpSkonto, c.opSkonto) << c.what;
    }
}

// One receipt per case, evaluated on a key date with its own notice lead and term.
TEST(VblEval, ListSumsAndPremarks)
{
    struct Case {
        const char* what;
        Receipt r;
        // Years in packed dates count from 1900, so 127 is 2027. Dates must compare across the
        // turn of the year: 20 December 2027 is due by 15 January 2028.
        rt::PackedDate key;
        // The lead looks forward from the key date, the term back. With a lead of 5 days and key
        // date 15 March a receipt of 20 March is listed, one of the 21st is not. With a term of 14
        // days one of 1 March falls due on the 15th and is marked, one of 2 March is not.
        int vorlauf, ziel;
        // False for receipts dated beyond the lead and for those with nothing left open: 100 -
        // 99.996 leaves 0.004, which rounds to 0.00 and gives no item.
        bool listed;
        double amount;     // column "Betrag" and SumOffen (credits stay out of the sum)
        const char* art;
        // The pre-mark needs a positive amount that is due, a supplier not on direct debit and no
        // payment ordered. Neither status bit 12 alone nor a missing address prevents it.
        bool marked;
        const char* status;
        bool be;
    } cases[] = {
        {"paid after the key date", {"a", day(1, 3), 2, 119, 50, 0, day(16, 3)}, day(15, 3), 0, 14, true, 119, "", true, "", false},
        {"paid on the key date", {"b", day(1, 3), 2, 119, 50, 0, day(15, 3)}, day(15, 3), 0, 14, true, 69, "Rest", true, "", false},
        {"rounds to nothing", {"c", day(1, 3), 2, 100, 99.996, 0, day(10, 3)}, day(15, 3), 0, 14, false, 0, "", false, "", false},
        {"credit", {"d", day(1, 1), 2, -20}, day(15, 3), 0, 14, true, -20, "", false, "", false},
        {"within the notice lead", {"e", day(20, 3), 2, 10}, day(15, 3), 5, 14, true, 10, "", false, "", false},
        {"beyond the notice lead", {"f", day(21, 3), 2, 10}, day(15, 3), 5, 14, false, 0, "", false, "", false},
        {"before the due limit", {"g", day(1, 3), 2, 10}, day(15, 3), 0, 14, true, 10, "", true, "", false},
        {"on the due limit", {"h", day(2, 3), 2, 10}, day(15, 3), 0, 14, true, 10, "", false, "", false},
        {"direct-debit supplier", {"i", day(1, 1), 1, 10}, day(15, 3), 0, 14, true, 10, "", false, "", true},
        {"payment ordered", {"j", day(1, 1), 2, 10, 0, 0, {}, bits({1})}, day(15, 3), 0, 14, true, 10, "", false, "Ü", false},
        {"ordered and received", {"k", day(1, 1), 2, 10, 0, 0, {}, bits({1, 12})}, day(15, 3), 0, 14, true, 10, "", false, "ÜZ", false},
        {"received by transfer", {"l", day(1, 1), 2, 10, 0, 0, {}, bits({12})}, day(15, 3), 0, 14, true, 10, "", true, "Z", false},
        {"no address", {"m", day(1, 1), 0, 10}, day(15, 3), 0, 14, true, 10, "", true, "", false},
        {"2027 receipt, key date in 2028", {"n", day(20, 12, 127), 2, 10}, day(15, 1, 128), 0, 14, true, 10, "", true, "", false},
        {"2028 receipt after the key date", {"o", day(20, 1, 128), 2, 10}, day(15, 1, 128), 0, 14, false, 0, "", false, "", false},
        {"2028 receipt, not yet due", {"p", day(10, 1, 128), 2, 10}, day(15, 1, 128), 0, 14, true, 10, "", false, "", false},
    };
    for (const Case& c : cases) {
        EvalDir f;
        // The book is written for the key date's year, so the receipt of December 2027 stands in
        // the book of 2028 and still has to be listed.
        writeBook({c.r}, c.key.year());
        f.p.Vorlauf = c.vorlauf;
        f.p.ZahlZiel = c.ziel;
        f.evaluate(c.key);
        EXPECT_EQ(f.p.OfpJahr, c.key.year()) << c.what;
        // ASSERT rather than EXPECT, because the checks below index item 1; a wrong count ends the
        // test before they run.
        ASSERT_EQ(f.p.OfpCount(), c.listed ? 1 : 0) << c.what;
        if (!c.listed) {
            EXPECT_EQ(f.p.SumOffen, 0.0) << c.what;
            continue;
        }
        EXPECT_EQ(f.p.OfpRec(1), 1) << c.what;
        EXPECT_EQ(f.p.OfpDates[1], c.r.date) << c.what;
        EXPECT_DOUBLE_EQ(f.p.SumOffen, c.amount > 0 ? c.amount : 0.0) << c.what;
        EXPECT_EQ(f.p.OfpMarked(1), c.marked) << c.what;
        EXPECT_DOUBLE_EQ(f.p.SumMarkiert, c.marked ? c.amount : 0.0) << c.what;
        EXPECT_EQ(f.p.OfpBeFlags[1], c.be ? 1 : 0) << c.what;
        const std::array<QString, 9> t = f.p.OfpRowTexts(1);
        EXPECT_EQ(t[0], c.marked ? "Z" : " ") << c.what;
        EXPECT_EQ(t[1], c.r.nr) << c.what;
        EXPECT_EQ(t[2], QV_STD::PackedToText(c.r.date)) << c.what;
        EXPECT_EQ(t[3], QString(c.r.adr == 1 ? "Abbucher" : "Lieferant") + " * Rechnung " + c.r.nr) << c.what;
        EXPECT_EQ(t[4], c.r.adr > 0 ? QString("L%1").arg(c.r.adr) : QString()) << c.what;
        EXPECT_EQ(t[5], QV_STD::AmtFormat(0, 0, c.amount)) << c.what;
        EXPECT_EQ(t[6], c.art) << c.what;
        EXPECT_EQ(t[7], c.status) << c.what;
        EXPECT_EQ(t[8], c.be ? "BE" : "") << c.what;
    }
}

// Items are numbered from 1 in book order and lead to record numbers through OfpRec. Receipt 2 is
// dated after the key date, so item 2 stands for record 3: item and record numbers must not be
// used for each other.
TEST(VblEval, ManyReceiptsKeepTheBookOrderAndSumThePositiveOnes)
{
    EvalDir f;
    writeBook({
        {"r1", day(1, 3), 2, 100},
        {"r2", day(1, 4), 2, 100},   // after the key date
        {"r3", day(3, 3), 1, 50},    // direct debit
        {"r4", day(1, 2), 2, -30},   // credit
        {"r5", day(14, 3), 2, 25.5},
    });
    f.evaluate(day(15, 3));
    ASSERT_EQ(f.p.OfpCount(), 4);
    EXPECT_EQ(f.p.OfpRec(1), 1);
    EXPECT_EQ(f.p.OfpRec(2), 3);
    EXPECT_EQ(f.p.OfpRec(3), 4);
    EXPECT_EQ(f.p.OfpRec(4), 5);
    EXPECT_DOUBLE_EQ(f.p.SumOffen, 175.5);
    EXPECT_DOUBLE_EQ(f.p.SumMarkiert, 100.0);   // r1 only: r3 debit, r4 credit, r5 not due
    EXPECT_DOUBLE_EQ(f.p.SumMarkiert, f.markedRecount());
    EXPECT_EQ(f.p.OfpListe[5], 0);
}

// The list shown whole (one read of the book for all items) shows each item as the item
// read alone shows it, after the book changed under the list: receipts moved, gone, paid,
// one now standing twice; the items and their matched turnovers follow the moved ones.
TEST(VblEval, TheWholeListShowsEachItemAsItsOwnRead)
{
    struct Case {
        const char* nr;
        // Empty where the receipt cannot be identified: "gone" has no match left in the book, and
        // "twice" has two, between which the list does not choose.
        const char* shownNr;   // column 1 after the change ("" nothing shown)
        double open;           // column 5
        // Items that show nothing keep their old record number, though another receipt stands
        // there now: "gone" keeps 3, the new place of "paid", and "twice" keeps 5, the new place
        // of "moved".
        int rec;               // where the item's receipt stands after the change
    };
    const std::vector<Case> cases = {
        {"stays", "stays", 100, 1}, {"moved", "moved", 200, 5}, {"gone", "", 0, 3},
        {"paid", "paid", 250, 3},   {"twice", "", 0, 5},
    };
    EvalDir f;
    writeBook({{"stays", day(1, 3), 2, 100},
               {"moved", day(1, 3), 2, 200},
               {"gone", day(1, 3), 2, 300},
               {"paid", day(1, 3), 2, 400},
               {"twice", day(1, 3), 2, 450}});
    f.evaluate(day(15, 3));
    ASSERT_EQ(f.p.OfpCount(), int(cases.size()));
    f.p.OfpZahl[2].ZBetrag = "200,00";   // a turnover matched to "moved"
    writeBook({{"stays", day(1, 3), 2, 100},
               {"twice", day(1, 3), 2, 450},
               {"paid", day(1, 3), 2, 400, 150, 0, day(1, 3)},
               {"twice", day(1, 3), 2, 450},
               {"moved", day(1, 3), 2, 200}});
    // Reading the texts also corrects the record numbers, so the copy is taken before the first
    // read; both ways then start from the same outdated list.
    PayablesList alone = f.p;
    const std::vector<std::array<QString, 9>> whole = f.p.OfpListTexts();
    ASSERT_EQ(whole.size(), cases.size());
    for (int i = 1; i <= f.p.OfpCount(); ++i) {
        const Case& c = cases[std::size_t(i - 1)];
        const std::array<QString, 9> own = alone.OfpRowTexts(i);
        const std::array<QString, 9>& listed = whole[std::size_t(i - 1)];
        for (int col = 0; col < 9; ++col) EXPECT_EQ(listed[col], own[col]) << c.nr << " column " << col;
        EXPECT_EQ(listed[1], c.shownNr) << c.nr;
        if (!QString(c.shownNr).isEmpty()) {
            EXPECT_EQ(listed[5], QV_STD::AmtFormat(0, 0, c.open)) << c.nr;
        }
        EXPECT_EQ(f.p.OfpRec(i), c.rec) << c.nr;
        EXPECT_EQ(f.p.OfpRec(i), alone.OfpRec(i)) << c.nr;
        EXPECT_EQ(f.p.OfpShown[std::size_t(i)], alone.OfpShown[std::size_t(i)]) << c.nr;
    }
    // "moved" went from record 2 to 5 and its turnover has to go along; left under 2 it would
    // belong to the "twice" receipt that now stands there.
    EXPECT_EQ(f.p.OfpZahl.count(5), 1u);
    EXPECT_EQ(f.p.OfpZahl.count(2), 0u);
}

TEST(VblEval, AFullListIsToldOnceAndKeepsTheFirstTwentyThousand)
{
    // 20000 receipts fill the list exactly and must not be reported; 20001 is the first size at
    // which one is left out.
    for (int n : {20000, 20001}) {
        EvalDir f;
        std::vector<Receipt> book(std::size_t(n), Receipt{"R", day(1, 3), 0, 1.0});
        writeBook(book);
        {
            rt::test::MsgScript boxes;
            if (n > 20000) boxes.add({"Es werden nur die ersten 20000 offenen Posten angezeigt!"});
            f.p.Stichtag = packed(15, 3);
            f.p.BankKeysInit();
            f.p.ReadOfp();
            EXPECT_TRUE(boxes.done()) << n;
        }
        EXPECT_EQ(f.p.OfpCount(), 20000) << n;
        EXPECT_EQ(f.p.OfpRec(20000), 20000) << n;
        EXPECT_DOUBLE_EQ(f.p.SumOffen, 20000.0) << n;
    }
}

TEST(VblEval, TheFullListMessageIsAnExclamationTitledVerbindlichkeiten)
{
    EvalDir f;
    writeBook(std::vector<Receipt>(20001, Receipt{"R", day(1, 3), 0, 1.0}));
    f.p.Stichtag = packed(15, 3);
    int asked = 0;
    // The handler sees the whole request, title and style included. It captures the local counter
    // by reference, so the previous handler has to be back in place before the test ends.
    rt::DialogHandler previous = rt::setDialogHandler([&](const rt::DialogRequest& r) {
        ++asked;
        EXPECT_EQ(r.title, "Verbindlichkeiten");
        EXPECT_TRUE(r.style & rt::Exclamation);
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    });
    f.p.ReadOfp();
    rt::setDialogHandler(previous);
    EXPECT_EQ(asked, 1);
}

TEST(VblEval, HouseBankKeys)
{
    EvalDir f;
    writeBook({});
    f.evaluate(day(15, 3));
    EXPECT_FALSE(f.p.AutoBC);
    EXPECT_EQ(f.p.HouseBankKeys[0], "");

    ADR_F::AdrHead.Grp = "KRD";
    ADR_F::AdrFile("open");
    const int bank = adrtest::addAddress("BANK", "Hausbank");
    // The new address is loaded into AdrVal first, so that writing it back changes the two bank
    // fields and keeps the rest.
    ADR_F::AdrFile("get", bank);
    ADR_F::AdrVal.BankBLZ = "100 20/3";
    ADR_F::AdrVal.BankKtoNr = "12/34 56";
    ADR_F::AdrFile("put", bank);
    ADR_F::AdrFile("close");
    MDT_F::Mdt.HausBank[2] = qint16(bank);
    f.p.HouseBankKeys[3] = "kept";
    f.evaluate(day(15, 3));
    EXPECT_TRUE(f.p.AutoBC);
    // The key is the bank code followed by the account number without separators: "100 20/3" gives
    // 100203 and "12/34 56" gives 123456.
    EXPECT_EQ(f.p.HouseBankKeys[2], "100203123456");
    EXPECT_EQ(f.p.HouseBankKeys[0], "");
    EXPECT_EQ(f.p.HouseBankKeys[3], "kept");   // a slot without address keeps its key
    EXPECT_EQ(ADR_F::AdrHead.Grp.str(), "KRD");
}

// ---- the payment appointment --------------------------------------------------------------

TEST(VblEval, PaymentAppointmentOfKindKrd)
{
    // This number indexes both the due dates and the term bits. The tests further down use 9
    // directly and depend on it.
    const int krd = SLL_F::SllKindNo("KRD");
    ASSERT_EQ(krd, 9);
    struct Case {
        const char* what;
        std::vector<Receipt> book;
        // -1 lets the appointment be written, 0 keeps it off. Keeping it off also clears a date
        // that is already there.
        int trmModus;
        // The earliest date among the items neither ordered nor on direct debit, plus the term: 5
        // March and 14 days give 19 March. "late" stands first in the book but is not the
        // earliest, and "debit" or "ordered" would pull the date into February if they counted.
        const char* expected;   // the KRD slot afterwards, "" cleared
    } cases[] = {
        {"earliest qualifying date plus the term",
         {{"late", day(10, 3), 2, 10},
          {"early", day(5, 3), 2, 10},
          {"debit", day(1, 2), 1, 10},                         // direct debit: left out
          {"ordered", day(2, 2), 2, 10, 0, 0, {}, bits({1})},  // ordered: left out
          {"noaddr", day(6, 3), 0, 10}},
         -1, "19.03.26"},
        {"appointment kept off", {{"early", day(5, 3), 2, 10}}, 0, ""},
        {"nothing qualifies",
         {{"debit", day(1, 2), 1, 10}, {"ordered", day(2, 2), 2, 10, 0, 0, {}, bits({1})}}, -1, ""},
        {"no item", {}, -1, ""},
    };
    for (const Case& c : cases) {
        EvalDir f;
        // A date of an earlier run that the evaluation replaces or clears.
        ASSERT_EQ(SLL_F::SllKindSet(1, krd, day(1, 1)), 1);
        writeBook(c.book);
        f.evaluate(day(15, 3));
        f.p.CloseBook();
        f.p.TrmModus = c.trmModus;
        f.p.TrmZahlung(1);
        EXPECT_EQ(slltest::dues(1)[krd], c.expected) << c.what;
        // Date and bit belong together: the bit must be set when the slot holds a date and clear
        // when it is empty.
        EXPECT_EQ(QV_STD::BitTest(slltest::termBits(1), krd), QString(c.expected).isEmpty() ? 0 : 1) << c.what;
        EXPECT_FALSE(SLL_F::SllLocked(1)) << c.what;
    }
}

// 25 January plus 14 is day 39; less a month of 30 days that is 9 February, where the calendar
// would give the 8th.
TEST(VblEval, TheTermCountsInMonthsOfThirtyDays)
{
    EvalDir f;
    writeBook({{"a", day(25, 1), 2, 10}});
    f.evaluate(day(15, 3));
    f.p.ZahlZiel = 14;
    f.p.TrmZahlung(1);
    EXPECT_EQ(slltest::dues(1)[9], "09.02.26");
}

// ---- status steps ----------------------------------------------------------------------------

struct StepDir : EvalDir {
    // The receipts cover the starting states that the steps treat differently. A alone comes out
    // marked, so SumMarkiert starts at 100, and the sums expected after the steps build on that.
    StepDir()
    {
        writeBook({
            {"A", day(1, 3), 2, 100},                              // due: pre-marked
            {"B", day(10, 3), 2, 50},                              // not due
            {"L", day(1, 3), 1, 70, 0, 0, {}, bits({11})},         // direct debit, transfer issued
            {"U", day(1, 3), 2, 30, 0, 0, {}, bits({1})},          // payment ordered
            {"Z", day(1, 3), 2, 40, 0, 0, {}, bits({1, 12})},      // ordered and received
            {"C", day(1, 3), 2, -20},                              // credit
        });
        evaluate(day(15, 3));
    }
    // After a step: stored status word, the mark, column 0, the Status cell and
    // "markiert", as one text.
    QString after(const char* cmd, const char* nr)
    {
        const int i = itemOf(nr);
        p.OfpStep(cmd, i);
        const std::array<QString, 9> t = p.OfpRowTexts(i);
        // The status is read from the stored receipt, so a step that changed no more than the
        // display would show up. "set" on A gives "0|-| ||0,00": status 0, unmarked, blank column
        // 0, empty Status cell, sum 0.
        return QString("%1|%2|%3|%4|%5")
            .arg(stored(p.OfpRec(i)).Status)
            .arg(p.OfpMarked(i) ? "m" : "-")
            .arg(t[0], t[7], QV_STD::AmtFormat(0, 0, p.SumMarkiert));
    }
};

TEST(VblSteps, StatesTimesCommands)
{
    // Bit 1 stands for a payment ordered, bit 12 for one received and bit 11 for a transfer
    // issued. The steps move bits 1 and 12 and leave bit 11 alone.
    const qint16 b1 = bits({1}), b12 = bits({12}), b1_12 = bits({1, 12}), b11 = bits({11}), b11_12 = bits({11, 12});
    auto s = [](qint16 st, const char* mark, const char* col0, const char* status, const char* sum) {
        return QString("%1|%2|%3|%4|%5").arg(st).arg(mark, col0, status, sum);
    };
    struct Case {
        const char* what;
        // "set" toggles the mark and leaves the status alone, except on a direct debit with bit
        // 11, where it toggles bit 12 as "ze" does. "next" sets bit 1, then bit 12, and stops
        // there; "back" takes them off in the opposite order.
        std::vector<std::pair<const char*, const char*>> steps;   // command, receipt
        // The sum follows the mark. Marking the credit C gives 100 - 20 = 80, taking back the
        // order on U marks it and gives 100 + 30 = 130, and ordering A unmarks it and leaves 0.
        std::vector<QString> expected;                              // after each step
    } cases[] = {
        {"set twice", {{"set", "A"}, {"set", "A"}}, {s(0, "-", " ", "", "0,00"), s(0, "m", "Z", "", "100,00")}},
        {"set marks a credit", {{"set", "C"}}, {s(0, "m", "Z", "", "80,00")}},
        {"set on a debit with a transfer toggles the receipt bit",
         {{"set", "L"}, {"set", "L"}}, {s(b11_12, "-", " ", "Z", "100,00"), s(b11, "-", " ", "", "100,00")}},
        {"next from open, marked", {{"next", "A"}}, {s(b1, "-", " ", "Ü", "0,00")}},
        {"next from open, unmarked", {{"next", "B"}}, {s(b1, "-", " ", "Ü", "100,00")}},
        {"next from Ü", {{"next", "U"}}, {s(b1_12, "-", " ", "ÜZ", "100,00")}},
        {"next from ÜZ sets nothing more", {{"next", "Z"}}, {s(b1_12, "-", " ", "ÜZ", "100,00")}},
        {"back from Z", {{"back", "Z"}}, {s(b1, "-", " ", "Ü", "100,00")}},
        {"back from Ü marks", {{"back", "U"}}, {s(0, "m", "Z", "", "130,00")}},
        {"back from open does nothing", {{"back", "A"}}, {s(0, "m", "Z", "", "100,00")}},
        {"ze twice", {{"ze", "B"}, {"ze", "B"}}, {s(b12, "-", " ", "Z", "100,00"), s(0, "-", " ", "", "100,00")}},
        {"ze keeps the mark", {{"ze", "A"}}, {s(b12, "m", "Z", "Z", "100,00")}},
        {"a marked item ordered and taken back",
         {{"next", "A"}, {"back", "A"}}, {s(b1, "-", " ", "Ü", "0,00"), s(0, "m", "Z", "", "100,00")}},
    };
    for (const Case& c : cases) {
        // The steps write to the book, so each case gets a fresh one; within a case they build on
        // each other.
        StepDir f;
        ASSERT_DOUBLE_EQ(f.p.SumMarkiert, 100.0) << c.what;
        for (std::size_t k = 0; k < c.steps.size(); ++k) {
            const auto& [cmd, nr] = c.steps[k];
            EXPECT_EQ(f.after(cmd, nr), c.expected[k]) << c.what << ", step " << k;
            EXPECT_DOUBLE_EQ(f.p.SumMarkiert, f.markedRecount()) << c.what << ", step " << k;
        }
    }
}

TEST(VblSteps, WhatTheListIsToldToDo)
{
    StepDir f;
    const auto r = [&](const char* cmd, const char* nr) {
        const PayablesList::StepResult x = f.p.OfpStep(cmd, f.itemOf(nr));
        return QString("%1%2%3").arg(x.done).arg(x.cursorDown).arg(x.clearPayment);
    };
    EXPECT_EQ(r("set", "A"), "110");
    // The calls share one list, so their order matters: A has just lost its mark, is ordered here
    // and taken back next.
    EXPECT_EQ(r("next", "A"), "100");
    EXPECT_EQ(r("back", "A"), "100");
    EXPECT_EQ(r("ze", "B"), "110");
    EXPECT_EQ(r("ze", "B"), "111");   // received taken back: the payment cells go
    EXPECT_EQ(r("set", "L"), "110");  // acts as "ze"
    EXPECT_EQ(r("set", "L"), "111");
}

TEST(VblSteps, NoItemNothingHappens)
{
    EvalDir f;
    writeBook({{"late", day(1, 4), 2, 10}});
    f.evaluate(day(15, 3));
    ASSERT_EQ(f.p.OfpCount(), 0);
    for (const char* cmd : {"set", "next", "back", "ze"}) {
        EXPECT_FALSE(f.p.OfpStep(cmd, 1).done) << cmd;
        EXPECT_FALSE(f.p.OfpStep(cmd, 0).done) << cmd;
    }
    // Record 1 does exist, it is merely dated after the key date; a step that took the item number
    // for a record number would have changed it.
    EXPECT_EQ(stored(1).Status, 0);
    EXPECT_EQ(f.p.SumMarkiert, 0.0);
}

} // namespace

// ---- two copies ----------------------------------------------------------------------------

namespace {

TEST(VblLocks, AStepOnAReceiptAnotherCopyHoldsWaitsForRetry)
{
    StepDir f;
    const int i = f.itemOf("A");
    const int rec = f.p.OfpRec(i);
    // A second process holds the lock on A's record. It has to report ready first, or the step
    // might run before the lock is set.
    auto other = rt::test::spawnHelper("rbx-lock", f.dir, QStringList{"RB", "KRD", "1", "126", QString::number(rec)});
    ASSERT_TRUE(other->ready());

    // Cancelled: neither the receipt nor the mark changes.
    {
        rt::test::MsgScript boxes{{"Daten in Bearbeitung!", rt::Answer::Cancel}};
        f.p.OfpStep("next", i);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(stored(rec).Status, 0);
    EXPECT_TRUE(f.p.OfpMarked(i));
    EXPECT_DOUBLE_EQ(f.p.SumMarkiert, 100.0);

    // Asked again; the other copy lets go meanwhile, and Retry writes the step.
    int asked = 0;
    rt::DialogHandler previous = rt::setDialogHandler([&](const rt::DialogRequest& r) {
        ++asked;
        EXPECT_EQ(r.text, "Daten in Bearbeitung!");
        // The lock is let go from inside the box, so the Retry answered here can succeed at once;
        // one box in all shows that it did.
        if (asked == 1) {
            EXPECT_EQ(other->send("release"), "released");
        }
        return rt::DialogReply{rt::Answer::Retry, {}, {}};
    });
    f.p.OfpStep("next", i);
    rt::setDialogHandler(previous);
    other->finish();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(stored(rec).Status, bits({1}));
    EXPECT_FALSE(f.p.OfpMarked(i));
    EXPECT_DOUBLE_EQ(f.p.SumMarkiert, 0.0);
    EXPECT_EQ(f.p.OfpRowTexts(i)[7], "Ü");
}

TEST(VblLocks, ARefusedLockOfTheScheduledEntriesKeepsTheAppointment)
{
    EvalDir f;
    // An appointment of 1 January already stands there. When the lock is refused it must survive
    // whole, date and bit, and not be cleared halfway.
    ASSERT_EQ(SLL_F::SllKindSet(1, 9, day(1, 1)), 1);
    writeBook({{"a", day(5, 3), 2, 10}});
    f.evaluate(day(15, 3));
    f.p.CloseBook();
    auto other = rt::test::spawnHelper("sll-lock", f.dir, 1);
    ASSERT_TRUE(other->ready());
    {
        rt::test::MsgScript boxes{{"Daten in Bearbeitung!", rt::Answer::Cancel}};
        f.p.TrmZahlung(1);
        EXPECT_TRUE(boxes.done());
    }
    other->finish();
    EXPECT_EQ(slltest::dues(1)[9], "01.01.26");
    EXPECT_EQ(QV_STD::BitTest(slltest::termBits(1), 9), 1);

    // Once the other copy is gone the same call writes the new date.
    f.p.TrmZahlung(1);
    EXPECT_EQ(slltest::dues(1)[9], "19.03.26");
}

} // namespace
