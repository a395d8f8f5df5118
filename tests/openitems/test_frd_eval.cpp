// The open-item evaluation, the status steps of the open-item list and the
// settlement-account list with its marks.
#include "FrdTestSupport.h"

#include "Codec.h"
#include "OBJ_F.h"
#include "RBX_F.h"

#include "../addresses/AdrTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace frdtest;

namespace {

// Takes bit numbers, not a finished value: bits({0}) sets bit number 0 and so differs from status
// 0, which an empty list gives.
qint16 bits(std::initializer_list<int> b)
{
    qint16 s = 0;
    for (int i : b) QV_STD::BitSet(s, i);
    return s;
}

// Client 1 with the DBT addresses 1 (pays by direct debit) and 2 (does not).
struct EvalDir : FrdDir {
    FrdData d;
    EvalDir(const QString& group = "DBT")
    {
        // The group must be selected before the file is opened, as the addresses go into the group
        // that AdrHead names. The receipts of the tests refer to the two by the numbers 1 and 2.
        ADR_F::AdrHead.Grp = group;
        ADR_F::AdrFile("open");
        for (int i = 1; i <= 2; ++i) {
            const int n = adrtest::addAddress(QString("K%1").arg(i), "Kunde");
            ADR_F::AdrFile("get", n);
            // Only Flags of the first address is 1; the tests see this as LsFlag -1 on the items
            // of address 1 and 0 on those of address 2.
            ADR_F::AdrVal.Flags = i == 1 ? 1 : 0;
            ADR_F::AdrFile("put", n);
        }
        ADR_F::AdrFile("close");
        d.AdrTyp = group;
        // Thirty days to pay decide the pre-marks: on the key date 31.03 a receipt of 01.03 is
        // just due and marked, one of 02.03 falls due on 01.04 and is not.
        d.ZIEL = 30;
        // The words come back in the row texts: "Rest" or the blank in column 6, the others in
        // column 7, where dunning levels 1 to 3 show entries 2 to 4, bit 11 shows "Ü" and bit 12
        // "Z".
        d.StatusWort = {"Rest", " ", "Mahn1", "Mahn2", "Mahn3!", "Ü", "Z"};
    }
    ~EvalDir()
    {
        // evaluate() opens the book and does not close it, so the fixture closes it and gives up
        // its lock here, before the next fixture works on a book of the same year.
        RBX_F::RbFile("close", 1, Year, 0);
        RBX_F::RbFile("unlock", 1, Year, -1);
    }
    void evaluate(int option, const rt::PackedDate& key = day(31, 3))
    {
        // Option 0 lists everybody, 1 leaves out the direct-debit payers and 2 keeps only them.
        // Year and month are taken from the key date so that the three fields cannot disagree, and
        // the book is opened before it is read.
        d.AuswOption = option;
        d.OfpDatum = key;
        d.OfpJahr = key.year();
        d.OfpMonat = key.month();
        ADRFRD_F::OpenBook(d);
        ADRFRD_F::ReadOfp(d, 1, key);
    }
    int rowOf(const char* nr)
    {
        // Rows count from 1, so 0 is free to mean "not listed". Each comparison reads the receipt
        // behind the row, so RBX_F::Rb afterwards holds the receipt found, or the last one tried.
        // Of two equal numbers the first row wins.
        for (int i = 1; i <= d.OfpAnzahl; ++i) {
            RBX_F::RbFile("get", 1, Year, d.OfpLst[i].BelIdx);
            if (RBX_F::Rb.BelNr.str().trimmed() == nr) return i;
        }
        return 0;
    }
};

TEST(FrdEval, ReadOfpByReceiptAndOption)
{
    // The receipt is followed by what the list should make of it on 31.03 with option 0; options 1
    // and 2 are derived from that in the loop.
    struct Case {
        Receipt r;
        bool listed;     // with option 0
        double amount;
        const char* art;
        bool marked;
    };
    // A payment counts only up to the key date: "paidlater" was paid in full on 05.04 and still
    // stands open with 200, while "rest" was paid on 15.03 and shows 300 - 100 = 200. "zero"
    // leaves 100 - 99.996 = 0.004, which rounds to nothing and drops it from the list. Bits 11 and
    // 12 keep an overdue receipt listed but take away its mark; a credit past its date is marked
    // like a debt.
    const std::vector<Case> cases = {
        {{"after", day(1, 4), 2, 100}, false, 0, "", false},
        {{"onkey", day(31, 3), 2, 100}, true, 100, " ", false},
        {{"paidlater", day(1, 1), 2, 200, 200, 0, day(5, 4), bits({0})}, true, 200, " ", true},
        {{"rest", day(1, 2), 2, 300, 100, 0, day(15, 3)}, true, 200, "Rest", true},
        {{"discount", day(1, 2), 2, 100, 0, 3, day(15, 3)}, true, 97, " ", true},
        {{"zero", day(1, 2), 2, 100, 99.996, 0, day(15, 3)}, false, 0, "", false},
        {{"credit", day(1, 1), 2, -50}, true, -50, " ", true},
        {{"due0103", day(1, 3), 2, 10}, true, 10, " ", true},
        {{"due0203", day(2, 3), 2, 20}, true, 20, " ", false},
        {{"bit11", day(1, 1), 2, 30, 0, 0, {}, bits({11})}, true, 30, " ", false},
        {{"bit12", day(1, 1), 2, 40, 0, 0, {}, bits({12})}, true, 40, " ", false},
        {{"noaddr", day(1, 1), 0, 60}, true, 60, " ", true},
        {{"debit", day(1, 1), 1, 70}, true, 70, " ", true},
        {{"dun3", day(1, 1), 2, 80, 0, 0, {}, bits({1, 2, 3})}, true, 80, " ", true},
    };
    std::vector<Receipt> book;
    for (const Case& c : cases) book.push_back(c.r);
    // Each option gets its own data directory and list, so nothing carries over from the option
    // before.
    for (int option : {0, 1, 2}) {
        EvalDir f;
        writeBook("DBT", book);
        f.evaluate(option);
        double sum = 0, marked = 0;
        int count = 0;
        for (const Case& c : cases) {
            const bool debit = c.r.adr == 1;
            // Expectation per option: the one receipt of address 1 vanishes under option 1 and is
            // the only one left under option 2; "after" and "zero" are missing under every option.
            const bool listed = c.listed && (option == 0 || (option == 1 && !debit) || (option == 2 && debit));
            const int row = f.rowOf(c.r.nr);
            EXPECT_EQ(row != 0, listed) << c.r.nr << " option " << option;
            // A wrong row has been reported by the check above; going on with row 0 would only
            // compare the entry in front of the list.
            if (!listed || row == 0) continue;
            ++count;
            sum += c.amount;
            if (c.marked) marked += c.amount;
            const std::array<QString, 9> t = ADRFRD_F::OfpRowTexts(f.d, row);
            EXPECT_EQ(t[5], QV_STD::AmtFormat(0, 0, c.amount)) << c.r.nr;
            EXPECT_EQ(t[6], c.art) << c.r.nr;
            EXPECT_EQ(f.d.OfpLst[row].Markiert != 0, c.marked) << c.r.nr;
            EXPECT_EQ(f.d.OfpLst[row].LsFlag, debit ? -1 : 0) << c.r.nr;
        }
        // The totals must agree with the rows. Option 0 gives 12 items with a sum of 857 and 667
        // marked, option 1 gives 11 items with 787 and 597, and option 2 leaves the single 70 in
        // both sums.
        EXPECT_EQ(f.d.OfpAnzahl, count) << "option " << option;
        EXPECT_NEAR(f.d.OfpSumme, sum, 0.001) << "option " << option;
        EXPECT_NEAR(f.d.OfpMarkiert, marked, 0.001) << "option " << option;
        if (option == 0) {
            // A payment marked as received: unmarked, but the evaluation's mark is kept.
            EXPECT_EQ(f.d.OfpLst[f.rowOf("bit12")].AuswMarke, -1);
            // Bit 11 differs from bit 12 here: neither item is marked, but the one with bit 11 has
            // no evaluation mark to return to either.
            EXPECT_EQ(f.d.OfpLst[f.rowOf("bit11")].AuswMarke, 0);
            EXPECT_EQ(ADRFRD_F::OfpRowTexts(f.d, f.rowOf("dun3"))[7], "Mahn3!");
            // OpMahnStufe belongs to the receipt worked on last, so this check has to follow the
            // row text of "dun3" and come before the next one.
            EXPECT_EQ(f.d.OpMahnStufe, 3);
            EXPECT_EQ(ADRFRD_F::OfpRowTexts(f.d, f.rowOf("bit12"))[7], "Z");
            EXPECT_EQ(ADRFRD_F::OfpRowTexts(f.d, f.rowOf("debit"))[8], "BE");
            // Column 0 is blank for an unmarked row. A marked one shows "L" for direct debit, "Z"
            // for a credit and "M" for any other debt.
            EXPECT_EQ(ADRFRD_F::OfpRowTexts(f.d, f.rowOf("debit"))[0], "L");
            EXPECT_EQ(ADRFRD_F::OfpRowTexts(f.d, f.rowOf("credit"))[0], "Z");
            EXPECT_EQ(ADRFRD_F::OfpRowTexts(f.d, f.rowOf("rest"))[0], "M");
            EXPECT_EQ(ADRFRD_F::OfpRowTexts(f.d, f.rowOf("onkey"))[0], " ");
        }
    }
}

TEST(FrdEval, TheCapOfTwentyThousandIsToldOnce)
{
    // Both sides of the limit: exactly 20000 receipts fit without a word, and one more brings the
    // box and is left out of count and sum.
    for (int n : {20000, 20001}) {
        EvalDir f;
        std::vector<Receipt> book(n, Receipt{"R", day(1, 1), 0, 1.0});
        writeBook("DBT", book);
        {
            // The script lives only for this block, so it covers the evaluation and nothing after
            // it. At 20000 it stays empty because no box is expected.
            rt::test::MsgScript boxes;
            if (n > 20000) boxes.add({"Es werden nur die ersten 20000 offenen Posten angezeigt!"});
            f.evaluate(0);
        }
        EXPECT_EQ(f.d.OfpAnzahl, 20000) << n;
        EXPECT_NEAR(f.d.OfpSumme, 20000.0, 0.001) << n;
        // The list counts from 1, so index 20000 is the last item shown, and it points to receipt
        // 20000 of the book.
        EXPECT_EQ(f.d.OfpLst[20000].BelIdx, 20000);
    }
}

TEST(FrdEval, HouseBanksAreRecognisedByBankCodeAndAccount)
{
    EvalDir f;
    // An empty book is enough, since the bank codes are collected whether or not there are items.
    // With no house bank entered, the flag stays off.
    writeBook("DBT", {});
    f.evaluate(0);
    EXPECT_FALSE(f.d.AutoBankCode);

    // The house bank is an address of the KRD group although the list is one of DBT, so the group
    // is switched to add it.
    ADR_F::AdrHead.Grp = "KRD";
    ADR_F::AdrFile("open");
    const int bank = adrtest::addAddress("BANK", "Hausbank");
    ADR_F::AdrFile("get", bank);
    // Hyphen, slash and blank are put in on purpose: the key is bank code and account joined
    // without them, "1002003" and "123456" giving "1002003123456".
    ADR_F::AdrVal.BankBLZ = "1002-003";
    ADR_F::AdrVal.BankKtoNr = "12/34 56";
    ADR_F::AdrFile("put", bank);
    ADR_F::AdrFile("close");
    MDT_F::Mdt.HausBank[1] = qint16(bank);
    f.evaluate(0);
    EXPECT_TRUE(f.d.AutoBankCode);
    EXPECT_EQ(f.d.HausbankBlzKto[1], "1002003123456");
    // A slot without a bank address gives an empty key.
    EXPECT_EQ(f.d.HausbankBlzKto[3], "");
    // The group was switched to KRD above and the bank lies there too; the evaluation has to leave
    // the list's own group selected.
    EXPECT_EQ(ADR_F::AdrHead.Grp.str(), "DBT");
}

// The list shown whole (one read of the book for all rows) shows each row as the row
// read alone shows it, after the book changed under the list: receipts moved, gone, paid,
// one now standing twice, one beside a namesake of another person.
TEST(FrdEval, TheWholeListShowsEachRowAsItsOwnRead)
{
    struct Case {
        const char* nr;
        const char* shownNr;    // column 1 after the change ("" nothing shown)
        double open;            // column 5
    };
    // In the order of the first book, so that row n of the list belongs to cases[n - 1]. "paid"
    // expects 400 - 150 = 250.
    const std::vector<Case> cases = {
        {"stays", "stays", 100}, {"moved", "moved", 200}, {"gone", "", 0},
        {"paid", "paid", 250},   {"twice", "", 0},        {"beside", "beside", 500},
    };
    EvalDir f;
    writeBook("DBT", {{"stays", day(1, 1), 2, 100},
                      {"moved", day(1, 1), 2, 200},
                      {"gone", day(1, 1), 2, 300},
                      {"paid", day(1, 1), 2, 400},
                      {"twice", day(1, 1), 2, 450},
                      {"beside", day(1, 1), 1, 500}});
    // The list is built from the first book and not evaluated again, so its rows still hold the
    // old places when the book is exchanged below.
    f.evaluate(0);
    ASSERT_EQ(f.d.OfpAnzahl, int(cases.size()));
    // Only "stays" and "paid" keep their places. "moved" goes from 2 to 7. "twice" now stands at 2
    // and 6, neither its old place 5, so it cannot be told which one is meant and nothing is
    // shown. "beside" is found at 5 by its address 1, not at 3, where the same number belongs to
    // address 2.
    writeBook("DBT", {{"stays", day(1, 1), 2, 100},
                      {"twice", day(1, 1), 2, 450},
                      {"beside", day(1, 1), 2, 500},
                      {"paid", day(1, 1), 2, 400, 150, 0, day(1, 2)},
                      {"beside", day(1, 1), 1, 500},
                      {"twice", day(1, 1), 2, 450},
                      {"moved", day(1, 1), 2, 200}});
    // Copied before the first reading, because showing a row also corrects its place and open
    // amount in the list. Without the copy the row-by-row reading would start from corrected
    // entries and prove nothing.
    FrdData alone = f.d;
    const std::vector<std::array<QString, 9>> whole = ADRFRD_F::OfpListTexts(f.d);
    ASSERT_EQ(whole.size(), cases.size());
    for (int row = 1; row <= f.d.OfpAnzahl; ++row) {
        const Case& c = cases[std::size_t(row - 1)];
        const std::array<QString, 9> own = ADRFRD_F::OfpRowTexts(alone, row);
        const std::array<QString, 9>& listed = whole[std::size_t(row - 1)];
        for (int col = 0; col < 9; ++col) EXPECT_EQ(listed[col], own[col]) << c.nr << " column " << col;
        EXPECT_EQ(listed[1], c.shownNr) << c.nr;
        EXPECT_EQ(listed[5], QV_STD::AmtFormat(0, 0, c.open)) << c.nr;
        // Not just the texts: the corrected place and amount written back to the list must be the
        // same both ways.
        EXPECT_EQ(f.d.OfpLst[row].BelIdx, alone.OfpLst[row].BelIdx) << c.nr;
        EXPECT_EQ(f.d.OfpLst[row].Offen, alone.OfpLst[row].Offen) << c.nr;
    }
    // The receipt buffer ends with the last row's receipt, as row by row.
    EXPECT_EQ(RBX_F::Rb.BelNr.str().trimmed(), "beside");
    // "moved" was receipt 2 in the first book and is number 7 in the second.
    EXPECT_EQ(f.d.OfpLst[2].BelIdx, 7);
}

// ---- status steps --------------------------------------------------------------------------

struct StepDir : EvalDir {
    // Four receipts whose pre-marks add up to 50 + 70 = 120, the marked sum from which the
    // expected values of the step table start. "fresh" and "credit" of 20.03 fall due only in
    // April and begin unmarked.
    StepDir()
    {
        writeBook("DBT", {
                             {"fresh", day(20, 3), 2, 100},    // not due: unmarked
                             {"old", day(1, 1), 2, 50},        // pre-marked
                             {"credit", day(20, 3), 2, -40},   // unmarked credit
                             {"ls", day(1, 1), 1, 70},         // direct debit, pre-marked
                         });
        evaluate(0);
    }
    qint16 statusOf(const char* nr)
    {
        // Reads the status from the book and not from the list, which shows that a step was
        // stored. The receipt must be listed, as rowOf would otherwise give 0.
        RBX_F::RbFile("get", 1, Year, d.OfpLst[rowOf(nr)].BelIdx);
        return RBX_F::Rb.Status;
    }
    // Runs a step and gives column 0, the status word, the mark and the marked sum.
    QString step(const char* cmd, const char* nr)
    {
        // The row is looked up before the step. The texts are taken after it, so the result shows
        // what the user would see then, such as " |Mahn1|0|120,00".
        const int row = rowOf(nr);
        ADRFRD_F::OfpStep(d, cmd, row);
        const std::array<QString, 9> t = ADRFRD_F::OfpRowTexts(d, row);
        return t[0] + "|" + t[7] + "|" + QString::number(d.OfpLst[row].Markiert) + "|"
               + QV_STD::AmtFormat(0, 0, d.OfpMarkiert);
    }
};

TEST(FrdSteps, TransitionTable)
{
    // The steps of one case build on each other. The marked sum starts at 120: marking "fresh"
    // gives 220, marking the credit of -40 gives 80, unmarking "old" gives 70 and unmarking "ls"
    // gives 50.
    struct Case {
        std::vector<std::pair<const char*, const char*>> steps;   // command, receipt
        std::vector<const char*> expected;                          // after each step
        std::vector<qint16> status;                                 // status word after each
    } cases[] = {
        // Dunning up to level 3 and no further; back again.
        {{{"next", "fresh"}, {"next", "fresh"}, {"next", "fresh"}, {"next", "fresh"}, {"back", "fresh"}},
         {" |Mahn1|0|120,00", " |Mahn2|0|120,00", " |Mahn3!|0|120,00", " |Mahn3!|0|120,00", " |Mahn2|0|120,00"},
         {bits({1}), bits({1, 2}), bits({1, 2, 3}), bits({1, 2, 3}), bits({1, 2})}},
        // Back on level 0 changes nothing.
        {{{"back", "fresh"}}, {" ||0|120,00"}, {0}},
        // A credit: transfer issued, then payment received.
        {{{"next", "credit"}, {"next", "credit"}}, {" |Ü|0|120,00", " |Z|0|120,00"}, {bits({11}), bits({11, 12})}},
        // Mark and unmark: the marked sum follows, and comes back.
        {{{"set", "fresh"}, {"set", "fresh"}}, {"M||-1|220,00", " ||0|120,00"}, {0, 0}},
        {{{"set", "credit"}}, {"Z||-1|80,00"}, {0}},
        // Payment received on a pre-marked item: unmarked, "Z"; taken back: the pre-mark.
        {{{"ze", "old"}, {"ze", "old"}}, {" |Z|0|70,00", "M||-1|120,00"}, {bits({12}), 0}},
        // Direct debit: issued (unmarked), back (marked again), issued, then "set" marks
        // the payment as received, and "set" again takes it back.
        {{{"next", "ls"}, {"back", "ls"}, {"next", "ls"}, {"set", "ls"}, {"set", "ls"}, {"back", "ls"}},
         {" |Ü|0|50,00", "L||-1|120,00", " |Ü|0|50,00", " |Z|0|50,00", " |Ü|0|50,00", "L||-1|120,00"},
         {bits({11}), 0, bits({11}), bits({11, 12}), bits({11}), 0}},
        // Payment received on a direct debit keeps its mark.
        {{{"ze", "ls"}, {"ze", "ls"}}, {"L|Z|-1|120,00", "L||-1|120,00"}, {bits({12}), 0}},
    };
    int k = 0;
    for (const Case& c : cases) {
        // A new book and list for each case, so every case starts from the pre-marks.
        StepDir f;
        // The expected sums only hold from this start; when it is wrong the test stops here
        // instead of failing at every step.
        ASSERT_NEAR(f.d.OfpMarkiert, 120.0, 0.001);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const auto& [cmd, nr] = c.steps[i];
            EXPECT_EQ(f.step(cmd, nr), c.expected[i]) << "case " << k << " step " << i << " " << cmd << " " << nr;
            // Checked after every step, since display and stored status can part: marking "fresh"
            // changes column 0 and the sum but leaves the status at 0.
            EXPECT_EQ(f.statusOf(nr), c.status[i]) << "case " << k << " step " << i;
        }
        ++k;
    }
}

TEST(FrdSteps, StepsOnAnEmptyListDoNothing)
{
    // Row 1 lies behind the end of an empty list and row 0 stands for no selection; both are
    // refused through the done flag.
    EvalDir f;
    writeBook("DBT", {});
    f.evaluate(0);
    EXPECT_FALSE(ADRFRD_F::OfpStep(f.d, "set", 1).done);
    EXPECT_FALSE(ADRFRD_F::OfpStep(f.d, "next", 0).done);
}

// ---- settlement accounts -----------------------------------------------------------------------

struct VrrDir : EvalDir {
    explicit VrrDir(const QString& group) : EvalDir(group)
    {
        // The object layer keeps its state in globals, so it is reset before the first unit is
        // written and again at the end.
        OBJ_F::ObjReset();
        writeBook(group, {});
    }
    ~VrrDir() { OBJ_F::ObjReset(); }
    // Unit n with the persons in slots 0.. (tenants or owners), from 01.01.10 to 31.12.11.
    void unit(int n, const std::vector<std::pair<int, int>>& occupants)
    {
        OBJ_F::ObjFile("open", 1);
        OBJ_F::ObjFile("get", 1, 0);
        // The unit count in the header only grows, so a unit written again, or one with a lower
        // number, does not cut off those behind it.
        if (OBJ_F::ObjHead.Anzahl < n) {
            OBJ_F::ObjHead.Anzahl = qint16(n);
            OBJ_F::ObjFile("put", 1, 0);
        }
        // Clears the unit buffer, so that occupants of the unit written before do not get into
        // this one.
        OBJ_F::ObjFile("init", 1);
        for (const auto& [slot, person] : occupants) {
            // Tenants and owners have separate slots in the same unit record; the group of the
            // fixture decides which set is filled.
            const bool mtr = d.AdrTyp == "MTR";
            (mtr ? OBJ_F::ObjUnit.MtrNr : OBJ_F::ObjUnit.EgtNr)[slot] = qint16(person);
            (mtr ? OBJ_F::ObjUnit.MtrVon : OBJ_F::ObjUnit.EgtVon)[slot] = rt::PackedDate(110, 1, 1);
            (mtr ? OBJ_F::ObjUnit.MtrBis : OBJ_F::ObjUnit.EgtBis)[slot] = rt::PackedDate(111, 12, 31);
        }
        OBJ_F::ObjFile("put", 1, n);
        OBJ_F::ObjFile("close", 1);
    }
    void vrr(int person, double carry, std::map<int, double> months = {})
    {
        ADR_F::AdrHead.Grp = d.AdrTyp;
        // Starts from an empty year, so the months not given are 0. Entry 0 is the carry-forward
        // and 1 to 12 are the months. A second call for the same person replaces the whole year.
        ADR_F::VrrFile("init", Year);
        ADR_F::Vrr[0] = carry;
        for (const auto& [m, v] : months) ADR_F::Vrr[m] = v;
        ADR_F::VrrFile("put", Year, person);
        ADR_F::VrrFile("close", Year);
    }
    void read(int option, const rt::PackedDate& key)
    {
        // Same options and key fields as evaluate(), but only the settlement accounts are read and
        // the open items stay as they are.
        d.AuswOption = option;
        d.OfpDatum = key;
        d.OfpJahr = key.year();
        d.OfpMonat = key.month();
        ADRFRD_F::ReadVrr(d, 1, key);
    }
};

TEST(FrdVrr, BalancesAtTheKeyMonth)
{
    VrrDir f("MTR");
    // Person 2 lives in both units and person 1 is settled by 100 - 100 = 0. January therefore
    // gives two rows, both for person 2, one for each unit.
    f.unit(1, {{0, 1}, {1, 2}});
    f.unit(2, {{0, 2}, {10, 1}, {11, 2}});   // slots 11 and 12 are not read
    f.vrr(1, 100, {{1, -100}});              // settled in January
    f.vrr(2, 100);                           // no movements
    f.read(0, day(31, 1));
    ASSERT_EQ(f.d.VrrAnzahl, 2);
    EXPECT_EQ(f.d.VrrLst[1].AdrIdx, 2);
    EXPECT_EQ(f.d.VrrLst[1].WNr, 1);
    EXPECT_EQ(f.d.VrrLst[1].Text, "Kunde, (01.01.10 - 31.12.11)");
    EXPECT_EQ(f.d.VrrLst[1].Saldo, 100.0);
    EXPECT_EQ(f.d.VrrLst[1].Markiert, -1);
    EXPECT_EQ(f.d.VrrLst[2].WNr, 2);
    // Entry 0 is the total of the rows, here the 100 of person 2 counted once for each unit.
    EXPECT_EQ(f.d.VrrLst[0].Saldo, 200.0);

    // In December the carry-forward alone is still there; option 2 keeps only the
    // direct-debit person, who is settled.
    f.read(2, day(31, 12));
    EXPECT_EQ(f.d.VrrAnzahl, 0);
    f.read(1, day(31, 12));
    EXPECT_EQ(f.d.VrrAnzahl, 2);
    EXPECT_EQ(ADRFRD_F::MarkLetter(f.d.VrrLst[1].Markiert, f.d.VrrLst[1].LsFlag, f.d.VrrLst[1].Saldo), "M");

    // The direct-debit person owing something: listed marked, "L".
    f.vrr(1, 100, {{1, -40}});
    // The balance is 100 - 40 = 60. One row is expected although person 1 also stands in unit 2,
    // because slot index 10 there is beyond those read.
    f.read(2, day(31, 12));
    ASSERT_EQ(f.d.VrrAnzahl, 1);
    EXPECT_EQ(f.d.VrrLst[1].Saldo, 60.0);
    EXPECT_EQ(ADRFRD_F::MarkLetter(f.d.VrrLst[1].Markiert, f.d.VrrLst[1].LsFlag, f.d.VrrLst[1].Saldo), "L");
}

TEST(FrdVrr, CreditsAreListedUnmarkedAndOwnersHaveTheirOwnSlots)
{
    VrrDir f("EGT");
    f.unit(1, {{0, 1}});
    // A credit is listed but not pre-marked, even for a person who pays by direct debit; the mark
    // has to be set by hand.
    f.vrr(1, -25.5);
    f.read(0, day(31, 3));
    ASSERT_EQ(f.d.VrrAnzahl, 1);
    EXPECT_EQ(f.d.VrrLst[1].Markiert, 0);
    EXPECT_EQ(f.d.VrrLst[1].LsFlag, -1);
    EXPECT_EQ(f.d.VrrLst[1].Text, "Kunde, (01.01.10 - 31.12.11)");
    EXPECT_TRUE(ADRFRD_F::VrrMark(f.d, 1));
    // The direct-debit flag is passed as 0 here, so the letter depends on the mark and the
    // negative balance alone.
    EXPECT_EQ(ADRFRD_F::MarkLetter(f.d.VrrLst[1].Markiert, 0, f.d.VrrLst[1].Saldo), "Z");
    EXPECT_FALSE(ADRFRD_F::VrrMark(f.d, 2));   // the totals row
}

TEST(FrdVrr, CustomersHaveNoSettlementAccounts)
{
    VrrDir f("DBT");
    f.read(0, day(31, 3));
    EXPECT_EQ(f.d.VrrAnzahl, 0);
    // The entry for the total exists even with no rows, so VrrLst[0] may be read without asking
    // for the count.
    EXPECT_EQ(f.d.VrrLst.size(), 1u);
    EXPECT_EQ(f.d.VrrLst[0].Saldo, 0.0);
}

TEST(FrdVrr, LeavingTheListCarriesItsMarksOver)
{
    VrrDir f("MTR");
    f.unit(1, {{0, 2}});
    f.vrr(2, 150);
    writeBook("MTR", {
                         {"old", day(1, 1), 2, 100},     // pre-marked
                         {"fresh", day(25, 3), 2, 50},   // not due
                         {"other", day(1, 1), 1, 30},    // another person, pre-marked
                     });
    // Both lists are needed: the open items hold the marks, and the settlement list read next
    // decides which persons they are carried over for.
    f.evaluate(0);
    f.read(0, day(31, 3));
    ASSERT_EQ(f.d.VrrAnzahl, 1);
    ASSERT_NEAR(f.d.OfpMarkiert, 130.0, 0.001);
    // The pre-marks are 100 + 30 = 130, and the 50 of "fresh" bring them to 180. This mark made by
    // hand is the one that must not come back later.
    ADRFRD_F::OfpStep(f.d, "set", f.rowOf("fresh"));   // marked by hand
    ASSERT_NEAR(f.d.OfpMarkiert, 180.0, 0.001);

    ADRFRD_F::VrrMark(f.d, 1);   // unmark the person, leave
    ADRFRD_F::OfpMarkByVrr(f.d);
    // Unmarking the person clears all marks of person 2, by hand or not. "other" belongs to person
    // 1, who has no row in the settlement list, and keeps its 30.
    EXPECT_EQ(f.d.OfpLst[f.rowOf("old")].Markiert, 0);
    EXPECT_EQ(f.d.OfpLst[f.rowOf("fresh")].Markiert, 0);
    EXPECT_EQ(f.d.OfpLst[f.rowOf("other")].Markiert, -1);
    EXPECT_NEAR(f.d.OfpMarkiert, 30.0, 0.001);

    ADRFRD_F::VrrMark(f.d, 1);   // mark again, leave: only the pre-marks come back
    ADRFRD_F::OfpMarkByVrr(f.d);
    EXPECT_EQ(f.d.OfpLst[f.rowOf("old")].Markiert, -1);
    EXPECT_EQ(f.d.OfpLst[f.rowOf("fresh")].Markiert, 0);
    // 100 + 30: "fresh" was not due at the evaluation, so there is no pre-mark to bring back for
    // it.
    EXPECT_NEAR(f.d.OfpMarkiert, 130.0, 0.001);
}

} // namespace
