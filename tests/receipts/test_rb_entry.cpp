// The rules of the receipt entry without its window: receipt numbers, amounts, the
// template of another receipt, the date checks and the booking with the receipt counter.
#include "RbxPostingSupport.h"

#include "ADR_U.h"
#include "BooksCheck.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "RBX_U.h"
#include "RbEntry.h"

#include <gtest/gtest.h>

#include <set>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::journal;
using rbxtest::PostDir;
using rt::test::MsgScript;

namespace {

constexpr int Y = BookYear;   // 2024

// Sets both receipt counters at once. The invoice number is what counter("DBT") and counter("MTR")
// read back; the order number is the one for counter("KRD"). CfgRec78 gets its values as
// variables, with -1 in the note place.
void setCounters(int invoice, int order)
{
    int note = -1;
    QVWSW::CfgRec78("put", invoice, note, order);
}

int counter(const QString& group) { return RbEntry::CounterRead(group); }

// A receipt as the entry leaves it in Rb before "&Buchen".
void prepare(const QString& nr, int adr, double net, double vat, int month = 3, int year = Y)
{
    // Starting from an empty record matters because Rb is global: shares, discount or status bits
    // of a receipt booked or read earlier in the same test would otherwise go into this one.
    Rb = RbRecord();
    Rb.BelNr = nr;
    Rb.BelDatum = rt::PackedDate(year, month, 12);
    Rb.UmsCode = "UMS";
    Rb.AdrIdx = qint16(adr);
    Rb.AdrCode = "KD001";
    Rb.Name = "Kunde GmbH";
    Rb.Betreff = "Beratung";
    Rb.Netto = net;
    Rb.USt = vat;
    // The gross is set here by hand, so callers must pass a VAT that fits their net amount; the
    // tests pass 100.00 with 19.00, giving 119.00, or a VAT of 0.
    Rb.Brutto = net + vat;
    Rb.BelTyp = 10;
    Rb.UStKey = 1;
    Rb.GrpUStKey[0] = 1;
}

// Number 0 asks for the book's header, which arrives in RbHead. The count is copied before the
// book is closed again, so that no open book is left behind for the following steps.
int bookCount(const QString& group, int year = Y)
{
    RbHead.Gruppe = group;
    RbFile("get", 1, year, 0);
    const int n = RbHead.AnzDat;
    RbFile("close", 1, year, 0);
    return n;
}

// Reads receipt n, counted from 1, through the global Rb. A receipt prepared but not yet booked is
// overwritten by this, so call prepare after it and not before.
RbRecord bookReceipt(const QString& group, int n, int year = Y)
{
    RbHead.Gruppe = group;
    RbFile("get", 1, year, n);
    const RbRecord r = Rb;
    RbFile("close", 1, year, 0);
    return r;
}

// VrrFile has no parameter for the group, so the group has to stand in AdrHead before the read.
// The call leaves that group set for whatever runs next.
double vrrMonth(const QString& group, int adr, int month)
{
    ADR_F::AdrHead.Grp = group;
    ADR_F::VrrFile("get", Y, adr);
    const double v = ADR_F::Vrr[month];
    ADR_F::VrrFile("close", Y);
    return v;
}

// Month 0, year -1 and unit 0 mean that none of them is given, so the proposal comes from the
// counter: with 41 it is R00042.
RbEntry::NrParts invoiceParts() { return {QStringLiteral("Rechnung"), 0, -1, 0}; }

} // namespace

// With a year, the number is the kind's first letter, the year in two digits, the month in two
// digits if given and the unit in three digits if given. Years count from 1900, so rent for month
// 3 of 107 and unit 12 gives M, 07, 03, 012. Without a year it is the letter and the counter plus
// one in five digits, and the counter itself is not changed by a proposal.
TEST(RbEntry, NumberProposals)
{
    struct Case {
        const char* kind;
        int month, year, counter, unit;
        const char* nr;
    } cases[] = {
        {"Rechnung", 0, -1, 41, 0, "R00042"},
        {"Miete", 3, 107, 41, 12, "M0703012"},
        {"Miete", 0, 107, 41, 12, "M07012"},
        {"Miete", 3, -1, 41, 0, "M00042"},            // a month alone uses the counter
        {"Betriebskosten", 0, 107, 41, 0, "B07"},
        {"Wohngeld", 12, 100, 0, 0, "W0012"},          // 2000
        {"Fixkosten", 0, -1, 9, 0, "F00010"},
        {"Forderung", 0, -1, 9, 0, "F00010"},
        {"MSV Honorar", 0, -1, 9, 0, "M00010"},
        {"Verbindlichkeit", 0, -1, 0, 0, "V00001"},
    };
    for (const Case& c : cases) {
        const RbEntry::NrParts p{QString::fromUtf8(c.kind), c.month, c.year, c.unit};
        EXPECT_EQ(RbEntry::NrProposal(p, c.counter), c.nr) << c.kind;
    }
}

// The table holds what the entry window shows for a group: its caption, how many kinds of receipt
// it offers, which identifier list it uses, and whether period lists, units and shares appear.
TEST(RbEntry, KindsOfTheGroups)
{
    struct Case {
        const char* group;
        const char* caption;
        int kinds;
        const char* list;
        bool periods, units, shares;
    } cases[] = {
        {"DBT", "Belegbuchung (Kunden)", 2, "UMSK", false, false, true},
        {"VSA", "Belegbuchung (Versicherer)", 2, "UMSK", true, false, true},
        {"MTR", "Belegbuchung (Mieter)", 5, "UMSK", true, true, true},
        {"EGT", "Belegbuchung (Eigentümer WEG)", 5, "WEGK", true, true, true},
        {"KRD", "Belegbuchung (Lieferanten)", 4, "EINK", true, false, true},
        {"ADR", "Belegbuchung", 2, "UMSK", false, false, false},
    };
    for (const Case& c : cases) {
        const RbEntry::GroupSetup s = RbEntry::Setup(c.group);
        EXPECT_EQ(s.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(int(s.kinds.size()), c.kinds) << c.group;
        EXPECT_EQ(s.list, c.list) << c.group;
        EXPECT_EQ(s.units, c.units) << c.group;
        EXPECT_EQ(s.shares, c.shares) << c.group;
        // Whether the period lists appear depends on the chosen kind as well as on the group. The
        // table has true for KRD, but its first kind, position 0, hides them, so the expectation
        // is turned to false here; positions 2 and 3 are checked after the loop.
        EXPECT_EQ(RbEntry::PeriodsShown(c.group, 0), c.periods && QString(c.group) != "KRD") << c.group;
    }
    // A supplier's commission kinds show the period lists and take the commission keys.
    EXPECT_TRUE(RbEntry::PeriodsShown("KRD", 2));
    EXPECT_TRUE(RbEntry::PeriodsShown("KRD", 3));
    // KindVariant turns the position of a kind in the list into the variant that GrpKenner
    // expects. For suppliers, position 2 leads to PSTR and position 1 to AGR1.
    EXPECT_EQ(FBKNN_F::GrpKenner("KRD", 1, RbEntry::KindVariant(2)), "PSTR");
    EXPECT_EQ(FBKNN_F::GrpKenner("KRD", 1, RbEntry::KindVariant(1)), "AGR1");
    // Position in the list and stored code are different numbers: position 2 of EGT carries code
    // 82, position 1 of KRD code 21. Putting a kind in between would shift the positions that
    // PeriodsShown and KindVariant work with.
    const auto egt = RbEntry::Setup("EGT").kinds;
    EXPECT_EQ(egt[2].text, "MSV Honorar");
    EXPECT_EQ(egt[2].code, 82);
    EXPECT_EQ(RbEntry::Setup("KRD").kinds[1].code, 21);
}

// Share 0 is what the other shares leave of the net amount, and every share is taxed by its own
// key. In the second case 100.00 less 30.00 leaves 70.00; 19 % of that is 13.30, 7 % of 30.00 is
// 2.10, together 15.40 VAT and 115.40 gross.
TEST(RbEntry, Amounts)
{
    // The rates are indexed by VAT key. The braces set the others to zero, so key 0 means no VAT,
    // and the last case keeps its 10.005 unrounded as net and gross.
    RbEntry::Rates rates{};
    rates[1] = 19.0;
    rates[2] = 7.0;
    struct Case {
        double net, share1, typedVat;
        int key0, key1;
        double share0, vat, gross, vat1, vat0;
    } cases[] = {
        {100.00, 0, -1, 1, 0, 100.00, 19.00, 119.00, 0.00, 19.00},
        {100.00, 30.00, -1, 1, 2, 70.00, 15.40, 115.40, 2.10, 13.30},
        {100.00, 0, 19.01, 1, 0, 100.00, 19.01, 119.01, 0.00, 19.01},   // a typed VAT stays
        {-50.00, 0, -1, 1, 0, -50.00, -9.50, -59.50, 0.00, -9.50},      // a credit note
        {10.005, 0, -1, 0, 0, 10.005, 0.00, 10.005, 0.00, 0.00},
    };
    for (const Case& c : cases) {
        RbRecord rb;
        rb.Netto = c.net;
        rb.GrpBtg[1] = c.share1;
        rb.GrpUStKey[0] = quint8(c.key0);
        rb.GrpUStKey[1] = quint8(c.key1);
        RbEntry::Amounts(rb, rates);
        // A typedVat of -1 marks a case without typed VAT. A typed one must be entered after
        // Amounts, which would calculate it anew, and in both USt and GrpBtg[15]; TypedVat then
        // brings the gross into line, 100.00 and 19.01 making 119.01.
        if (c.typedVat >= 0) {
            rb.USt = c.typedVat;
            rb.GrpBtg[15] = c.typedVat;
            RbEntry::TypedVat(rb);
        }
        EXPECT_NEAR(rb.GrpBtg[0], c.share0, 1e-9) << c.net << " " << c.share1;
        EXPECT_NEAR(rb.USt, c.vat, 1e-9) << c.net << " " << c.share1;
        EXPECT_NEAR(rb.GrpBtg[15], c.vat, 1e-9) << c.net << " " << c.share1;
        EXPECT_NEAR(rb.Brutto, c.gross, 1e-9) << c.net << " " << c.share1;
        // Index 0 holds the VAT of share 1 and index 2 that of share 0. With a typed VAT of 19.01,
        // share 0 is given 19.01 and not the 19.00 its rate would yield, so the shares still add
        // up to the receipt's VAT.
        const auto v = RbEntry::ShareVats(rb, rates);
        EXPECT_NEAR(v[0], c.vat1, 1e-9);
        EXPECT_NEAR(v[2], c.vat0, 1e-9);
    }
    EXPECT_NEAR(RbEntry::GrossToNet(119.00, 19.0), 100.00, 1e-9);
    EXPECT_NEAR(RbEntry::GrossToNet(107.00, 7.0), 100.00, 1e-9);
    EXPECT_NEAR(RbEntry::GrossToNet(100.00, 0.0), 100.00, 1e-9);
    // 10.00 / 1.19 is 8.4034, so the tolerance of 1e-9 holds only if the result is rounded to
    // whole cents.
    EXPECT_NEAR(RbEntry::GrossToNet(10.00, 19.0), 8.40, 1e-9);
}

// The book year is checked with or without a journal month. A journal month of 0 switches the
// month comparison off, while 13 equals no calendar month, so even a December date is refused. An
// empty text means that the date is accepted.
TEST(RbEntry, DateChecks)
{
    const QString year = QStringLiteral("Das Buchungsdatum liegt nicht im Belegbuchjahr!");
    const QString month = QStringLiteral("Das Buchungsdatum liegt nicht im Journalmonat!");
    struct Case {
        int y, m, bookYear, journalMonth;
        QString refusal;
    } cases[] = {
        {Y, 4, Y, 5, month},   // from the journal in May
        {Y, 5, Y, 5, ""},
        {Y, 4, Y, 0, ""},      // from the receipt book: any date of the year
        {Y, 12, Y, 0, ""},
        {Y, 1, Y, 13, month},  // the closing period takes no receipt
        {Y, 12, Y, 13, month},
        {Y - 1, 5, Y, 5, year},
        {Y + 1, 1, Y, 0, year},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RbEntry::DateRefusal(rt::PackedDate(c.y, c.m, 3), c.bookYear, c.journalMonth), c.refusal)
            << c.y << "-" << c.m << " " << c.journalMonth;
}

TEST(RbEntry, TemplatesFromTheAddressReceipts)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    const int other = PostDir::address("DBT", "KD002", "Andere AG");
    // The day equals the number in the receipt's name, so date and number in the info text must
    // both point to the same receipt. R2 lies between two receipts of the first address to show
    // that browsing passes over it.
    struct R {
        const char* nr;
        int adr, day;
        double net;
    } receipts[] = {{"R1", kd, 1, 10.0}, {"R2", other, 2, 20.0}, {"R3", kd, 3, 30.0}, {"R4", kd, 4, 40.0}};
    for (const R& r : receipts) {
        prepare(r.nr, r.adr, r.net, 0.0, 3);
        Rb.BelDatum = rt::PackedDate(Y, 3, r.day);
        Rb.Betreff = QString("Betreff ") + r.nr;
        int key = 0;
        // Booking straight through RbNewBeleg leaves out the entry's date check and counter, which
        // play no part in choosing a template. It answers 1 when the receipt was appended.
        ASSERT_EQ(RbNewBeleg("DBT", 1, key), 1);
    }

    RbRecord rb;
    // Gives rb a number, date and name that differ from those of the stored receipts, so that it
    // shows afterwards which fields the template replaced and which it left.
    auto fresh = [&] {
        rb = RbRecord();
        rb.BelNr = "R99";
        rb.BelDatum = rt::PackedDate(Y, 3, 20);
        rb.AdrIdx = qint16(kd);
        rb.Name = "Neuer Name";
    };
    QString info;
    int forget = 3;
    (void)RBX_U::RbFindByAdr(forget, 1, Y, 0);
    // TakeTemplate gets the address index but no group, so the group has to be set in AdrHead
    // beforehand.
    ADR_F::AdrHead.Grp = "DBT";

    // The address's last receipt, from the last-receipt file.
    fresh();
    // The first argument selects the way: 0 takes the last receipt, 2 steps to older ones, 1 to
    // newer ones. The name changes from "Neuer Name" to the one in the stored receipt.
    EXPECT_TRUE(RbEntry::TakeTemplate(0, 1, Y, kd, rb, info));
    EXPECT_EQ(rb.Betreff.trimmed(), "Betreff R4");
    EXPECT_EQ(rb.Netto, 40.0);
    EXPECT_EQ(rb.Name.trimmed(), "Kunde GmbH");
    EXPECT_EQ(info, "04.03.24\nR4");
    EXPECT_EQ(rb.BelNr.trimmed(), "R99") << "number and date stay";
    EXPECT_EQ(rb.BelDatum, rt::PackedDate(Y, 3, 20));

    // Browsing starts at the address's last receipt and skips R2, which is another's.
    fresh();
    EXPECT_TRUE(RbEntry::TakeTemplate(2, 1, Y, kd, rb, info));
    EXPECT_EQ(info, "04.03.24\nR4");
    // The position is carried over from the call before, so the order of these calls matters: R4,
    // R3, R1, and then one step forward, which passes R2 again and lands on R3.
    EXPECT_TRUE(RbEntry::TakeTemplate(2, 1, Y, kd, rb, info));
    EXPECT_EQ(info, "03.03.24\nR3");
    EXPECT_TRUE(RbEntry::TakeTemplate(2, 1, Y, kd, rb, info));
    EXPECT_EQ(info, "01.03.24\nR1");
    EXPECT_TRUE(RbEntry::TakeTemplate(1, 1, Y, kd, rb, info));
    EXPECT_EQ(info, "03.03.24\nR3");

    // An address without receipts: subject, identifier and amounts go, the name stays.
    const int none = PostDir::address("DBT", "KD003", "Ohne Belege");
    fresh();
    // These old values are there to be cleared; on an empty record the checks below would hold
    // even if nothing were done.
    rb.Betreff = "Alt";
    rb.UmsCode = "UMS";
    rb.Netto = 5.0;
    rb.GrpBtg[3] = 1.0;
    (void)RBX_U::RbFindByAdr(forget = 3, 1, Y, 0);
    // A result of false does not mean that rb was left alone: the fields of the template are
    // emptied all the same, and so is the info text.
    EXPECT_FALSE(RbEntry::TakeTemplate(0, 1, Y, none, rb, info));
    EXPECT_EQ(rb.Betreff.trimmed(), "");
    EXPECT_EQ(rb.UmsCode.trimmed(), "");
    EXPECT_EQ(rb.Netto, 0.0);
    EXPECT_EQ(rb.GrpBtg[3], 0.0);
    EXPECT_EQ(rb.Name.trimmed(), "Neuer Name");
    EXPECT_EQ(info, "");

    // A last-receipt record without date (none stored): the book stands in.
    ADR_F::AdrHead.Grp = "DBT";
    RbRecord blank;
    // Replaces the address's stored last receipt by one without a date, so R4 can only be found
    // below by searching the receipt book.
    ADR_F::BelxFile("put", kd, blank);
    fresh();
    (void)RBX_U::RbFindByAdr(forget = 3, 1, Y, 0);
    ADR_F::AdrHead.Grp = "DBT";
    EXPECT_TRUE(RbEntry::TakeTemplate(0, 1, Y, kd, rb, info));
    EXPECT_EQ(info, "04.03.24\nR4");
}

TEST(RbEntry, BookingRaisesTheCounterAndNumbersFromIt)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    QV_FIL::UstSatz[1] = 19.0;
    setCounters(41, 7);
    // The counter as it stood when the entry was opened. Book needs it later to recognise a number
    // that is still the untouched proposal.
    const int opened = counter("DBT");
    ASSERT_EQ(opened, 41);
    EXPECT_EQ(RbEntry::NrProposal(invoiceParts(), opened), "R00042");

    // Another copy took number 42 meanwhile: the proposal R00042 becomes R00043.
    EXPECT_EQ(QVWSW::CfgRec78Next(0), 42);
    prepare("R00042", kd, 100.0, 19.0);
    QString msg;
    // R00042 is exactly the proposal for the opening value 41, so it may be replaced. The counter,
    // by now at 42, goes to 43 and the receipt becomes R00043, which avoids giving 42 out twice.
    EXPECT_EQ(RbEntry::Book("DBT", 1, Y, 3, invoiceParts(), opened, msg), RbEntry::Outcome::Booked);
    EXPECT_EQ(msg, "");
    EXPECT_EQ(bookReceipt("DBT", 1).BelNr.trimmed(), "R00043");
    EXPECT_EQ(counter("DBT"), 43);
    EXPECT_EQ(counter("KRD"), 7) << "the order number is the suppliers'";
    EXPECT_EQ(RbEntry::NrProposal(invoiceParts(), counter("DBT")), "R00044");

    // A typed number is kept; the counter is raised all the same.
    prepare("X-1", kd, 10.0, 0.0);
    // For an opening value of 43 the proposal would be R00044. X-1 differs from it and therefore
    // counts as typed.
    EXPECT_EQ(RbEntry::Book("DBT", 1, Y, 0, invoiceParts(), 43, msg), RbEntry::Outcome::Booked);
    EXPECT_EQ(bookReceipt("DBT", 2).BelNr.trimmed(), "X-1");
    EXPECT_EQ(counter("DBT"), 44);

    // A supplier's receipt counts the order number.
    const int lf = PostDir::address("KRD", "LF001", "Lieferant");
    Rb = RbRecord();
    Rb.BelNr = RbEntry::NrProposal({"Verbindlichkeit", 0, -1, 0}, 7);
    Rb.BelDatum = rt::PackedDate(Y, 3, 5);
    Rb.AdrIdx = qint16(lf);
    Rb.UmsCode = "AUFW";
    Rb.Netto = 50.0;
    Rb.Brutto = 50.0;
    Rb.BelTyp = 20;
    // Here nobody raised the counter in between: 7 was read at the opening, V00008 was proposed,
    // and the booking takes the order number to 8, so the number stays.
    EXPECT_EQ(RbEntry::Book("KRD", 1, Y, 0, {"Verbindlichkeit", 0, -1, 0}, 7, msg), RbEntry::Outcome::Booked);
    EXPECT_EQ(bookReceipt("KRD", 1).BelNr.trimmed(), "V00008");
    EXPECT_EQ(counter("KRD"), 8);
    EXPECT_EQ(counter("DBT"), 44);
    bookscheck::expectBooksAgree(int(rbxtest::ChartRows.size()), 1, Y);
}

TEST(RbEntry, ARefusedDateBooksNothing)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    setCounters(41, 0);
    prepare("R00042", kd, 100.0, 19.0, 4);
    QString msg;
    // An April date meets journal month 5. The date has to be checked before the counter is
    // raised, or every refused attempt would leave a gap in the receipt numbers.
    EXPECT_EQ(RbEntry::Book("DBT", 1, Y, 5, invoiceParts(), 41, msg), RbEntry::Outcome::DateRefused);
    EXPECT_EQ(msg, "Das Buchungsdatum liegt nicht im Journalmonat!");
    EXPECT_EQ(bookCount("DBT"), 0);
    EXPECT_EQ(counter("DBT"), 41);
}

TEST(RbEntry, AFullJournalMonthLeavesTheReceiptUnposted)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    QV_FIL::UstSatz[1] = 19.0;
    setCounters(41, 0);
    // Fills March to its limit with entries of 1.00, so that the receipt's posting finds no room.
    // The balances are taken after this loop, because these entries move them too.
    for (int i = 0; i < FIBU_F::JrnMax; ++i) {
        fibutest::setEntry(3, 1, 1.0, rbxtest::key("1200"), rbxtest::key("8400"), 0, 0, 0, Y);
        ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    }
    const auto before = rbxtest::balances(3);
    prepare("R00042", kd, 100.0, 19.0);
    QString msg;
    RbEntry::Outcome out;
    {
        MsgScript boxes{{"hat keinen Platz"}};
        out = RbEntry::Book("DBT", 1, Y, 3, invoiceParts(), 41, msg);
    }
    EXPECT_EQ(out, RbEntry::Outcome::Unposted);
    EXPECT_TRUE(msg.startsWith("Der Beleg R00042 steht im Belegbuch, aber nicht im Journal!")) << msg.toStdString();
    ASSERT_EQ(bookCount("DBT"), 1);
    // The receipt stays in the book without the posted bit, and neither journal, account balances
    // nor person account moves. That is why the books still agree at the end. The counter goes on
    // to 42, since the number is used in the book.
    EXPECT_EQ(QV_STD::BitTest(bookReceipt("DBT", 1).Status, RbPosted), 0);
    EXPECT_EQ(fibutest::entryCount(3, 1, Y), FIBU_F::JrnMax);
    EXPECT_EQ(rbxtest::balances(3), before);
    EXPECT_EQ(vrrMonth("DBT", kd, 3), 0.0);
    EXPECT_EQ(counter("DBT"), 42);
    bookscheck::expectBooksAgree(int(rbxtest::ChartRows.size()), 1, Y);
}

TEST(RbEntry, SimpleRentBookkeepingIsNoFault)
{
    PostDir d;
    const int mt = PostDir::address("MTR", "MT001", "Mieter");
    MDT_F::Mdt.ParmBits = 1;
    Rb = RbRecord();
    Rb.BelNr = "M00001";
    Rb.BelDatum = rt::PackedDate(Y, 3, 1);
    Rb.AdrIdx = qint16(mt);
    Rb.UmsCode = "MTE";
    Rb.Netto = 500.0;
    Rb.Brutto = 500.0;
    Rb.BelTyp = 40;
    QString msg;
    // No journal entry is written here, as in the case of a full month, yet the answer must be
    // Booked and not Unposted. The person account still takes the 500.00.
    EXPECT_EQ(RbEntry::Book("MTR", 1, Y, 0, {"Miete", 0, -1, 0}, 0, msg), RbEntry::Outcome::Booked);
    EXPECT_EQ(bookCount("MTR"), 1);
    EXPECT_EQ(fibutest::entryCount(3, 1, Y), 0);
    EXPECT_NEAR(vrrMonth("MTR", mt, 3), 500.0, 0.001);
}

// Another copy holds the book's header, or the place the new receipt would take: the
// booking is cancelled at the retry box, and neither book nor counter changes.
TEST(RbEntry, ALockOfAnotherCopyAndCancelBookNothing)
{
    rt::test::NoLockPatience quick;   // the other copy holds on until told
    struct Case {
        const char* what;
        // The book holds one receipt, so the next one would take record 2.
        const char* lockByte;   // record lock of the other copy: 0 the header
    } cases[] = {{"header", "0"}, {"the new receipt's place", "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PostDir d;
        const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
        setCounters(41, 0);
        // The book exists with one receipt, so there is a header for the other copy to lock.
        prepare("R00001", kd, 1.0, 0.0);
        int key = 0;
        ASSERT_EQ(RbNewBeleg("DBT", 1, key), 1);
        RbFile("close", 1, Y, 0);
        const QString path = d.year(1, Y, "RBDBT24.001");
        // The bytes are kept to compare the whole file afterwards: an unchanged count alone would
        // not show a half-written receipt or a changed header.
        const QByteArray book = rt::test::readAll(path);
        const auto entries = journal(3);

        auto other =
            rt::test::spawnHelper("rbx-lock", d.dir, QStringList{"RB", "DBT", "1", QString::number(Y), c.lockByte});
        ASSERT_TRUE(other->ready());
        QString msg;
        {
            MsgScript boxes{{"Daten in Bearbeitung!", rt::Answer::Cancel}};
            prepare("R00042", kd, 100.0, 19.0);
            EXPECT_EQ(RbEntry::Book("DBT", 1, Y, 3, invoiceParts(), 41, msg), RbEntry::Outcome::NotBooked);
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(msg, "Der Beleg wurde nicht gebucht!");
        EXPECT_EQ(counter("DBT"), 41);
        EXPECT_EQ(rt::test::readAll(path), book);
        EXPECT_EQ(journal(3), entries);

        // The booking service itself reports that nothing was appended.
        {
            MsgScript boxes{{"Daten in Bearbeitung!", rt::Answer::Cancel}};
            // Both bookings work on the one global Rb, so the receipt is filled in afresh and does
            // not depend on what the cancelled attempt left there.
            prepare("R00042", kd, 100.0, 19.0);
            EXPECT_EQ(RbNewBeleg("DBT", 1, key), 0);
        }
        EXPECT_EQ(rt::test::readAll(path), book);
        EXPECT_EQ(journal(3), entries);
        // The helper holds its lock until told, so it has to let go before the next case starts
        // with a directory and helper of its own.
        EXPECT_EQ(other->send("release"), "released");
    }
}

TEST(RbEntry, ACounterAt32767Refuses)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    // 32767 is the largest value of a signed 16-bit number, so one more step would overflow. Book
    // must refuse before it writes, which the empty book and journal below confirm.
    setCounters(32767, 0);
    prepare("R32768", kd, 100.0, 19.0);
    QString msg;
    EXPECT_EQ(RbEntry::Book("DBT", 1, Y, 3, invoiceParts(), 32767, msg), RbEntry::Outcome::CounterFull);
    EXPECT_TRUE(msg.startsWith("Der Belegzähler steht auf 32767 und kann nicht weiterzählen!")) << msg.toStdString();
    EXPECT_EQ(counter("DBT"), 32767);
    EXPECT_EQ(bookCount("DBT"), 0);
    EXPECT_EQ(fibutest::entryCount(3, 1, Y), 0);
}

// Two copies book at the same time, each into the book of another year (the Fibu lock
// keeps two copies out of one year): every receipt gets a number of its own.
TEST(RbEntry, TwoCopiesBookingTogetherGetDifferentNumbers)
{
    PostDir d;
    PostDir::address("MTR", "MT001", "Mieter");   // the tenants' book exists before both copies open it
    MDT_F::Mdt.ParmBits = 1;   // simple rent bookkeeping: the receipts stay out of the Fibu
    setCounters(100, 0);
    constexpr int Count = 15;
    auto other = rt::test::spawnHelper("rb-entry-book", d.dir, QStringList{QString::number(Count)});
    ASSERT_TRUE(other->ready());
    std::vector<QString> mine;
    {
        // A lock the other copy holds for a moment is asked again.
        rt::test::ScopedDialogHandler retry([](const rt::DialogRequest&) { return rt::DialogReply{rt::Answer::Retry, {}, {}}; });
        for (int i = 0; i < Count; ++i) {
            // The counter is read anew for every receipt, but the other copy may raise it between
            // this read and the booking. Book then has to replace the proposal, and that is the
            // case this test is after.
            const int opened = counter("MTR");
            const RbEntry::NrParts p{"Miete", 0, -1, 0};
            Rb = RbRecord();
            Rb.BelNr = RbEntry::NrProposal(p, opened);
            Rb.BelDatum = rt::PackedDate(Y, 3, 1);
            Rb.Netto = Rb.Brutto = 10.0;
            Rb.BelTyp = 40;
            QString msg;
            ASSERT_EQ(RbEntry::Book("MTR", 1, Y, 0, p, opened, msg), RbEntry::Outcome::Booked) << msg.toStdString();
            // Taken from Rb after the booking and not from the proposal, because Book may have put
            // another number in.
            mine.push_back(Rb.BelNr.trimmed());
        }
    }
    const QStringList theirs = other->send("result").split(',');
    ASSERT_EQ(theirs.size(), Count);
    // A set keeps equal numbers once, so a number given to both copies would leave fewer than 30
    // entries.
    std::set<QString> all(mine.begin(), mine.end());
    for (const QString& n : theirs) all.insert(n);
    EXPECT_EQ(int(all.size()), 2 * Count);
    // The numbers all have the same width, so the last in text order is also the highest. Thirty
    // different numbers ending at M00130, with the counter at 130, mean that no raise from 100
    // onwards was lost or wasted.
    EXPECT_EQ(*all.rbegin(), "M00" + QString::number(100 + 2 * Count));
    EXPECT_EQ(counter("MTR"), 100 + 2 * Count);
    EXPECT_EQ(bookCount("MTR"), Count);
    // The other copy's receipts stand in the book of the year before; both books share the one
    // counter.
    EXPECT_EQ(bookCount("MTR", Y - 1), Count);
}
