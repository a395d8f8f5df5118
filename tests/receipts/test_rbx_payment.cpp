// Preparing the payment of a receipt: discount, payment record, accounts, group split,
// text, and the payment record of an amount entered as paid.
#include "RbxPostingSupport.h"

#include "RBX_U.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace RBX_F;
using namespace RBX_U;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rbxtest::RbxDir;

namespace {

// 119.00 gross with 19.00 VAT, number 4711, subject "Rechnung".
void receipt119()
{
    // Starts from an empty record, so nothing is paid or discounted and the full 119.00 is open
    // until a test sets Bezahlt or Skonto.
    Rb = RbRecord();
    Rb.BelNr = "4711";
    Rb.BelDatum = rt::PackedDate(BookYear, 3, 1);
    Rb.AdrIdx = 4;
    Rb.AdrCode = "KD004";
    Rb.Betreff = "Rechnung";
    Rb.Netto = 100.0;
    Rb.USt = 19.0;
    Rb.Brutto = 119.0;
    Rb.WhgNr = 7;
}

const std::array<double, 16> NoOpen{};

double cents(double x) { return QV_STD::AmtRound(x); }

} // namespace

// The open amount is gross less paid less discount: 119.00 - 50.00 - 2.38 = 66.62. The address
// group picks the booking code and the text: the receipt number appears for DBT and KRD, and ADR
// gets code 0 and no prefix.
TEST(RbxPayment, InitFromReceiptTakesTheOpenAmount)
{
    struct Case { const char* group; int code; const char* text; } cases[] = {
        {"DBT", 70, "ZE/R# 4711 Rechnung"}, {"VSA", 70, "ZE/Rechnung"}, {"KRD", 60, "ZA/4711 Rechnung"},
        {"MTR", 50, "ZE/Rechnung"},         {"EGT", 89, "ZE/Rechnung"}, {"ADR", 0, "Rechnung"},
    };
    for (const Case& c : cases) {
        RbxDir d;
        ADR_F::AdrHead.Grp = c.group;
        receipt119();
        Rb.Bezahlt = 50.0;
        Rb.Skonto = 2.38;
        // A leftover -1 from an earlier receipt would be taken as a change of the open count.
        // RbPaidShare has to set it back to 0 while it works out the percentage, 2.38 of 119.00
        // being 2.
        RbArg = -1;
        RbPaidShare();
        EXPECT_DOUBLE_EQ(RbSktProz, 2.0);
        EXPECT_EQ(RbArg, 0);
        Zb.GrpBtg[3] = 9.0;   // left over from an earlier payment
        ZbInitFromBeleg(rt::PackedDate(BookYear, 3, 20), "BANK", 6);
        EXPECT_EQ(cents(Zb.Betrag), 66.62) << c.group;
        EXPECT_EQ(Zb.BelIdx, 6);
        EXPECT_EQ(Zb.BelNr.trimmed(), "4711");
        EXPECT_EQ(Zb.BelDatum, rt::PackedDate(BookYear, 3, 1));
        EXPECT_EQ(Zb.ZahlDatum, rt::PackedDate(BookYear, 3, 20));
        EXPECT_EQ(Zb.ZahlKonto.str(), "BANK");
        EXPECT_EQ(Zb.AdrIdx, 4);
        EXPECT_EQ(Zb.AdrCode.str(), "KD004     ");
        EXPECT_EQ(Zb.WhgNr, 7);
        EXPECT_EQ(Zb.BuArt, c.code) << c.group;
        EXPECT_EQ(Zb.Text.trimmed(), c.text) << c.group;
        EXPECT_EQ(Zb.GrpBtg[3], 0.0);
    }
    ADR_F::AdrHead = ADR_F::AdrHeadRecord();
    // An empty receipt has gross 0, by which no percentage can be worked out; the 7 is a seed that
    // shows whether RbPaidShare resets the old value.
    Rb = RbRecord();
    RbSktProz = 7;
    RbPaidShare();
    EXPECT_EQ(RbSktProz, 0.0) << "gross 0 has no discount percentage";
}

// A key of the VRR kind (here VRR, VRRD and MSVV) sets the prefix before the sign counts.
// Otherwise the sign chooses between ZE and GS, for suppliers between ZA and RZ, and an amount of
// 0 counts as positive.
TEST(RbxPayment, TextPrefixBySignGroupAndKey)
{
    struct Case { const char* group; double amount; const char* key; const char* nr; const char* text; } cases[] = {
        {"DBT", 10.0, "BANK", "4711", "ZE/R# 4711 Rechnung"},
        {"DBT", -10.0, "BANK", "4711", "GS/R# 4711 Rechnung"},
        {"DBT", 0.0, "BANK", "", "ZE/Rechnung"},
        {"KRD", 10.0, "BANK", "4711", "ZA/4711 Rechnung"},
        {"KRD", -10.0, "BANK", "4711", "RZ/4711 Rechnung"},
        {"MTR", 10.0, "BANK", "4711", "ZE/Rechnung"},
        {"MTR", -10.0, "KASS", "4711", "GS/Rechnung"},
        {"EGT", -10.0, "BANK", "4711", "GS/Rechnung"},
        {"VSA", 10.0, "BANK", "4711", "ZE/Rechnung"},
        {"KRD", 10.0, "VRR", "4711", "VRR/4711 Rechnung"},
        {"MTR", -10.0, "MSVV", "4711", "VRR/Rechnung"},
        {"DBT", 10.0, "VRRD", "4711", "VRR/R# 4711 Rechnung"},
        {"ADR", 10.0, "VRR", "4711", "VRR/Rechnung"},
        {"ADR", 10.0, "BANK", "4711", "Rechnung"},
    };
    for (const Case& c : cases) {
        ADR_F::AdrHead.Grp = c.group;
        receipt119();
        Rb.BelNr = c.nr;
        Zb = ZbRecord();
        Zb.Betrag = c.amount;
        Zb.ZahlKonto = c.key;
        ZbMakeText();
        EXPECT_EQ(Zb.Text.trimmed(), c.text) << c.group << " " << c.amount << " " << c.key;
    }
    ADR_F::AdrHead.Grp = "DBT";
    receipt119();
    Rb.Betreff = "Wartung der Heizungsanlage im Objekt Parkstraße";
    Zb = ZbRecord();
    ZbMakeText();
    // The text ends after 40 characters, so the subject is cut behind "im".
    EXPECT_EQ(Zb.Text.str(), "ZE/R# 4711 Wartung der Heizungsanlage im");
    ADR_F::AdrHead = ADR_F::AdrHeadRecord();
}

// With "calcgf" the VAT part is taken off first: 100.00 * 19 / 119 = 15.97, leaving 84.03. Group 1
// takes its open 30.00, group 2 the other 54.03 of its 60.00. With 119.00 paid, 100.00 is left for
// 90.00 open, and 10.00 stays in share 0.
TEST(RbxPayment, SplitOverOpenGroupAmounts)
{
    struct Case {
        const char* name;
        const char* mode;
        int buArt;
        double amount;
        std::array<double, 3> receiptShares;   // Rb.GrpBtg 1..3
        std::array<double, 3> open;            // open amounts of groups 1..3
        std::array<double, 4> shares;          // Zb.GrpBtg 0, 1, 2, 15
    } cases[] = {
        {"open amounts in group order", "calcgf", 70, 100.0, {0, 0, 0}, {30.0, 60.0, 0}, {0.0, 30.0, 54.03, 15.97}},
        {"more than is open: the rest stays in share 0", "calcgf", 70, 119.0, {0, 0, 0}, {30.0, 60.0, 0},
         {10.0, 30.0, 60.0, 19.0}},
        {"credit against open credits", "calcgf", 70, -59.5, {0, 0, 0}, {-30.0, -60.0, 0}, {0.0, -30.0, -20.0, -9.5}},
        {"proportional", "calc", 70, 59.5, {60.0, 40.0, 0}, {99.0, 99.0, 0}, {0.0, 30.0, 20.0, 9.5}},
        {"supplier: receipt shares, whatever the mode", "calcgf", 60, 59.5, {60.0, -10.0, 0}, {99.0, 99.0, 0},
         {20.0, 30.0, 0.0, 9.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        receipt119();
        for (int i = 0; i < 3; ++i) Rb.GrpBtg[std::size_t(i + 1)] = c.receiptShares[std::size_t(i)];
        Zb = ZbRecord();
        // Code 60 marks a supplier payment and makes the split follow the receipt's shares: half
        // of 60.0 is 30.0, the negative share gets nothing, and 59.5 - 30.0 - 9.5 leaves 20.0 in
        // share 0.
        Zb.BuArt = qint16(c.buArt);
        std::array<double, 16> open{};
        for (int i = 0; i < 3; ++i) open[std::size_t(i + 1)] = c.open[std::size_t(i)];
        EXPECT_EQ(ZbSplitShares(c.mode, c.amount, open), 1);
        EXPECT_EQ(cents(Zb.GrpBtg[0]), c.shares[0]);
        EXPECT_EQ(Zb.GrpBtg[0], c.shares[0]) << "share 0 holds whole cents";
        EXPECT_EQ(cents(Zb.GrpBtg[1]), c.shares[1]);
        EXPECT_EQ(cents(Zb.GrpBtg[2]), c.shares[2]);
        EXPECT_EQ(cents(Zb.GrpBtg[15]), c.shares[3]);
        EXPECT_EQ(Zb.ZbStatus & 1, 1);
    }
}

TEST(RbxPayment, SplitAgainstAReceiptOfGrossZeroStaysFinite)
{
    struct Case { const char* mode; int buArt; std::array<double, 16> open; double share1; } cases[] = {
        {"calc", 70, NoOpen, 0.0},
        {"calcgf", 60, NoOpen, 0.0},
        {"calc", 60, NoOpen, 0.0},
        {"calcgf", 70, {0, 30.0}, 30.0},   // open amounts need no proportion
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.buArt));
        receipt119();
        // Net -19 and VAT 19 give gross 0, so the proportion of payment to gross would divide by
        // zero. The whole 100.0 then lands in share 0, except for what open amounts take (30.0 in
        // the last case).
        Rb.Netto = -19.0;
        Rb.Brutto = 0.0;
        Rb.GrpBtg[1] = 40.0;
        Zb = ZbRecord();
        Zb.BuArt = qint16(c.buArt);
        Zb.GrpBtg[1] = 77.0;
        EXPECT_EQ(ZbSplitShares(c.mode, 100.0, c.open), 1);
        for (double v : Zb.GrpBtg) EXPECT_TRUE(std::isfinite(v));
        EXPECT_EQ(Zb.GrpBtg[15], 0.0);
        EXPECT_EQ(Zb.GrpBtg[1], c.share1);
        EXPECT_EQ(Zb.GrpBtg[0], 100.0 - c.share1);
    }
}

// The rest in share 0 is the amount less the typed shares. A payment is refused when the rest has
// turned to the other sign: 100.00 - 100.01 = -0.01. A typed share of the opposite sign passes:
// -100.00 - 10.00 = -110.00.
TEST(RbxPayment, TestOfTypedShares)
{
    struct Case { double amount; std::array<double, 4> typed; int result; double rest; } cases[] = {
        // typed: shares 1, 2, 3 and 15
        {100.0, {50.0, 50.01, 0, 0}, 0, -0.01},
        {100.0, {50.0, 50.0, 0, 0}, 1, 0.0},
        {100.0, {33.33, 33.33, 33.34, 0}, 1, 0.0},   // adds up exactly in cents
        {100.0, {30.0, 54.03, 0, 15.97}, 1, 0.0},
        {100.0, {20.0, 0, 0, 15.97}, 1, 64.03},
        {-100.0, {-50.0, -50.01, 0, 0}, 0, 0.01},
        {-100.0, {-50.0, 0, 0, 0}, 1, -50.0},
        {-100.0, {10.0, 0, 0, 0}, 1, -110.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        SCOPED_TRACE(c.typed[1]);
        Zb = ZbRecord();
        Zb.GrpBtg[1] = c.typed[0];
        Zb.GrpBtg[2] = c.typed[1];
        Zb.GrpBtg[3] = c.typed[2];
        Zb.GrpBtg[15] = c.typed[3];
        rt::test::MsgScript script;
        if (c.result == 0) script.add({"Die Anteile dürfen nicht größer als der Zahlbetrag sein!"});
        EXPECT_EQ(ZbSplitShares("test", c.amount, NoOpen), c.result);
        EXPECT_TRUE(script.done());
        if (c.result == 0) {
            EXPECT_EQ(script.seen().front().title, "Zahlungsbuchung");
        }
        // The rest is stored in share 0 even when the shares are refused.
        EXPECT_EQ(Zb.GrpBtg[0], c.rest);
    }
}

TEST(RbxPayment, DiscountCappedForReceivablesOnly)
{
    struct Case { const char* group; double percent, cap, discount, percentAfter; } cases[] = {
        {"DBT", 5.0, 3.0, 3.57, 3.0},
        {"DBT", 2.0, 3.0, 2.38, 2.0},
        {"MTR", 5.0, 3.0, 3.57, 3.0},
        {"KRD", 5.0, 3.0, 5.95, 5.0},
        {"KRD", 0.0, 3.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        RbHead = RbHeadRecord();
        // The group is taken from RbHead here, not from AdrHead. The cap lowers 5 to 3 percent for
        // receivables, 119.00 * 0.03 = 3.57, while a supplier's discount stays at 5 percent, 5.95.
        RbHead.Gruppe = c.group;
        QV_FIL::SktSatz = {};
        QV_FIL::SktSatz[1] = c.cap;
        receipt119();
        RbSktProz = c.percent;
        RbCalcDiscount();
        EXPECT_EQ(RbSktProz, c.percentAfter) << c.group << " " << c.percent;
        EXPECT_EQ(Rb.Skonto, c.discount) << c.group << " " << c.percent;
        EXPECT_EQ(RbHead.Changed, 1);
    }
    QV_FIL::SktSatz = {};
    RbHead = RbHeadRecord();
}

// Money received is booked from the group's account to the money account; for suppliers the two
// sides change places. ADR gets the money account on both sides. For MTR, bit 0 of the client's
// flags chooses 1415 instead of 1410.
TEST(RbxPayment, AccountsOfThePayment)
{
    struct Case { const char* group; bool condominium; const char* key; const char* per; const char* an; } cases[] = {
        {"DBT", false, "BANK", "1200", "1400"},
        {"VSA", false, "BANK", "1200", "1400"},
        {"KRD", false, "BANK", "1600", "1200"},
        {"MTR", false, "BANK", "1200", "1410"},
        {"MTR", true, "BANK", "1200", "1415"},
        {"EGT", false, "BANK", "1200", "1420"},
        {"ADR", false, "BANK", "1200", "1200"},
        {"DBT", false, "XXXX", "", "1400"},   // missing key: the booking's chart check refuses it
    };
    for (const Case& c : cases) {
        PostDir d;
        MDT_F::Mdt.Flags = c.condominium ? 1 : 0;
        ADR_F::AdrHead.Grp = c.group;
        Zb = ZbRecord();
        Zb.ZahlKonto = c.key;
        // Seeded so that a side ZbAccounts leaves untouched shows up; a missing key must give an
        // empty string, not the old text.
        QString per = "x", an = "x";
        ZbAccounts(1, per, an);
        EXPECT_EQ(per, c.per) << c.group << " " << c.key;
        EXPECT_EQ(an, c.an) << c.group << " " << c.key;
    }
}

namespace {

// A customer book of 2024 with three receipts; receipt 2 was entered as paid.
void paidBook()
{
    std::vector<RbRecord> recs = {rbxtest::receipt("1", 10.0, 0.0), rbxtest::receipt("4711", 100.0, 19.0),
                                  rbxtest::receipt("3", 30.0, 0.0)};
    recs[1].Bezahlt = 50.0;
    recs[1].ZahlDatum = rt::PackedDate(BookYear, 3, 5);
    recs[1].ZahlKonto = "BANK";
    recs[1].AdrIdx = 4;
    recs[1].AdrCode = "KD004";
    rbxtest::fillBook("DBT", recs);
    // Leaves receipt 2 in Rb, which ZbFromPaidBeleg works on; ZbHead is then set to the same group
    // so that payments() looks into the right book.
    RbFile("get", 1, BookYear, 2);
    ZbHead.Gruppe = "DBT";
}

int payments(int year = BookYear)
{
    ZbFile("get", 1, year, 0);
    return ZbHead.AnzDat;
}

} // namespace

TEST(RbxPayment, PaidAmountGetsOnePaymentRecord)
{
    RbxDir d;
    paidBook();
    RbHead.AktPos = 3;                  // the window shows another receipt
    Zb = ZbRecord();
    Zb.Text = "in Arbeit";
    ASSERT_EQ(ZbFromPaidBeleg(2, BookYear), 1);
    EXPECT_EQ(Zb.Text.trimmed(), "in Arbeit") << "the caller's payment is kept";
    // The bit is set in Rb in memory; writing the receipt back is left to the caller, as reloading
    // it in the next test shows.
    EXPECT_EQ(QV_STD::BitTest(Rb.Status, RbPaidHasRecord), 1);
    ASSERT_EQ(payments(), 1);
    ZbFile("get", 1, BookYear, 1);
    EXPECT_EQ(Zb.BelIdx, 2);
    EXPECT_EQ(Zb.BelNr.trimmed(), "4711");
    EXPECT_EQ(Zb.Betrag, 50.0);
    EXPECT_EQ(Zb.ZahlDatum, rt::PackedDate(BookYear, 3, 5));
    EXPECT_EQ(Zb.ZahlKonto.str(), "BANK");
    EXPECT_EQ(Zb.AdrIdx, 4);
    EXPECT_EQ(Zb.AdrCode.trimmed(), "KD004");
    // Code 0 and an empty text tell this record from a booked payment, to which ZbInitFromBeleg
    // gives both for this group.
    EXPECT_EQ(Zb.BuArt, 0);
    EXPECT_EQ(Zb.Text.trimmed(), "");
    EXPECT_FALSE(QFileInfo::exists(d.year(1, BookYear - 1, "ZBDBT23.001")));

    // Bit 8 set: no second record.
    EXPECT_EQ(ZbFromPaidBeleg(2, BookYear), 0);
    EXPECT_EQ(payments(), 1);
}

TEST(RbxPayment, ARunBrokenOffBeforeTheReceiptWasWrittenIsNotRepeated)
{
    RbxDir d;
    paidBook();
    ASSERT_EQ(ZbFromPaidBeleg(2, BookYear), 1);
    // The receipt was never written back: it comes again without bit 8.
    RbFile("get", 1, BookYear, 2);
    ASSERT_EQ(QV_STD::BitTest(Rb.Status, RbPaidHasRecord), 0);
    // Result 1 means that the bit was set and the receipt needs writing, not that a record was
    // added: the one from the first run is found again and the count stays at 1.
    EXPECT_EQ(ZbFromPaidBeleg(2, BookYear), 1);
    EXPECT_EQ(QV_STD::BitTest(Rb.Status, RbPaidHasRecord), 1);
    EXPECT_EQ(payments(), 1);
}

TEST(RbxPayment, ABookedPaymentOfTheSameAmountIsNoPaidRecord)
{
    RbxDir d;
    paidBook();
    const RbRecord rb = Rb;
    ADR_F::AdrHead.Grp = "DBT";
    ZbInitFromBeleg(rb.ZahlDatum, "BANK", 2);
    // ZbInitFromBeleg proposes the open 69.0; with 50.0 the payment equals the paid amount in sum,
    // date and account, so the text and code have to tell the two apart.
    Zb.Betrag = 50.0;
    ASSERT_EQ(Zb.Text.trimmed(), "ZE/R# 4711");
    ASSERT_EQ(ZbFile("newdat", 1, BookYear, 0), 1);
    Rb = rb;
    EXPECT_EQ(ZbFromPaidBeleg(2, BookYear), 1);
    EXPECT_EQ(payments(), 2);
    ADR_F::AdrHead = ADR_F::AdrHeadRecord();
}

TEST(RbxPayment, NothingPaidNothingWritten)
{
    RbxDir d;
    paidBook();
    // ZbFromPaidBeleg goes by Rb, not by the stored receipt, which still has 50.0 paid. With
    // nothing to record it must not create the payment file either.
    Rb.Bezahlt = 0;
    EXPECT_EQ(ZbFromPaidBeleg(2, BookYear), 0);
    EXPECT_EQ(QV_STD::BitTest(Rb.Status, RbPaidHasRecord), 0);
    EXPECT_FALSE(QFileInfo::exists(d.year(1, BookYear, "ZBDBT24.001")));
}

TEST(RbxPayment, PaidRecordGoesIntoTheYearItIsGiven)
{
    RbxDir d;
    paidBook();
    // The year passed chooses the payment book, although the payment itself is dated in BookYear.
    ASSERT_EQ(ZbFromPaidBeleg(2, BookYear - 1), 1);
    EXPECT_EQ(payments(BookYear - 1), 1);
    EXPECT_FALSE(QFileInfo::exists(d.year(1, BookYear, "ZBDBT24.001")));
}
