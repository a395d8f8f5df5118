// Booking a new receipt (book, journal, person account, last receipt, scheduled entry)
// and the carry-forward of the group turnovers.
#include "RbxPostingSupport.h"

#include "ADR_U.h"
#include "MDT_F.h"
#include "RBX_U.h"
#include "SLL_F.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::journal;
using rbxtest::PostDir;

namespace {

constexpr int Y = BookYear;

// Fills the global Rb from an empty record, so nothing of the receipt handled before slips in. The
// gross is net plus VAT, 100.0 and 19.0 giving 119.0, and the day is fixed at the 10th.
void prepare(const char* nr, const char* code, int adr, double net, double vat, int month = 3, int year = Y)
{
    Rb = RbRecord();
    Rb.BelNr = nr;
    Rb.BelDatum = rt::PackedDate(year, month, 10);
    Rb.UmsCode = code;
    Rb.AdrIdx = qint16(adr);
    Rb.Name = "Person";
    Rb.Betreff = "Beleg";
    Rb.Netto = net;
    Rb.USt = vat;
    Rb.Brutto = net + vat;
    Rb.BelTyp = 11;
    Rb.UStKey = vat != 0 ? 1 : 0;
}

// Books what prepare left in Rb. The results the tests rely on: 1 the receipt is booked, 2 it
// stands in its book but its posting failed, 0 nothing was written.
int bookNew(const QString& group)
{
    int v = Rb.UStKey;
    return RbNewBeleg(group, 1, v);
}

double vrrMonth(const QString& group, int adr, int month, int year = Y)
{
    ADR_F::AdrHead.Grp = group;
    ADR_F::VrrFile("get", year, adr);
    const double v = ADR_F::Vrr[month];
    ADR_F::VrrFile("close", year);
    return v;
}

// Returns a copy of receipt n as the book holds it, so checks see stored values and not what the
// booking left in memory. Rb is overwritten on the way, and RbHead.Gruppe stays set to the group.
RbRecord bookReceipt(const QString& group, int year, int n)
{
    RbHead.Gruppe = group;
    RbFile("get", 1, year, n);
    const RbRecord r = Rb;
    RbFile("close", 1, year, 0);
    return r;
}

} // namespace

TEST(RbNewBeleg, ACustomerReceiptIsPostedMarkedAndRaisesThePersonAccount)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    prepare("R-100", "ERL", kd, 100.0, 19.0);
    EXPECT_EQ(bookNew("DBT"), 1);
    const QStringList j = journal(3);
    // Two entries for one receipt: the gross 119.00 goes to 8400, then 19.00 VAT is moved from
    // there to 1777, which leaves the net 100.00 on 8400.
    ASSERT_EQ(j.size(), 2);
    EXPECT_TRUE(j[0].startsWith("1400/8400 119.00 R-100")) << j[0].toStdString();
    EXPECT_TRUE(j[1].startsWith("8400/1777 19.00 >USt19%,R-100")) << j[1].toStdString();

    const RbRecord r = bookReceipt("DBT", Y, 1);
    RbHead.Gruppe = "DBT";
    // The seventh letter stands for bit 6 (value 64), the mark of a posted receipt; a paid one
    // would show a Z in first place. RbStatusText looks at RbHead.Gruppe, hence the assignment
    // before it.
    EXPECT_EQ(RBX_U::RbStatusText(r.Status), "......r.");
    EXPECT_NEAR(vrrMonth("DBT", kd, 3), 119.0, 0.01);

    // The last receipt of the address.
    ADR_F::AdrHead.Grp = "DBT";
    RbRecord last;
    ADR_F::BelxFile("get", kd, last);
    EXPECT_EQ(last.BelNr.trimmed(), "R-100");
}

// Another copy posts into the year (it holds the year's posting mark) and the user gives
// up waiting: the receipt is not booked at all, the book stays as it was and the box
// names the receipt. A receipt whose posting wrote nothing although the year was held (an
// account the chart lacks) stands in its book unposted, and the booking says so by its
// result.
TEST(RbNewBeleg, AReceiptThatCannotBePostedIsNotTakenForBooked)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    prepare("R-1", "ERL", kd, 100.0, 19.0);
    ASSERT_EQ(bookNew("DBT"), 1);
    RbFile("close", 1, Y, 0);
    const QString path = d.year(1, Y, "RBDBT24.001");
    const QByteArray book = rt::test::readAll(path);
    const QStringList entries = journal(3);
    {
        // Another process holds the year's mark while this block runs; the block ends before R-3
        // is booked, which needs the year free again.
        auto holder = rt::test::spawnHelper("post-mark-hold", d.dir, QStringList{"1", QString::number(Y), "3"});
        ASSERT_TRUE(holder->ready());
        rt::test::NoLockPatience quick;
        rt::test::MsgScript boxes{{"FPOST24.001", rt::Answer::Cancel},
                                  {"Der Beleg \"R-2\" (DBT) wurde nicht gebucht: die Buchhaltung 2024 ist gerade gesperrt."}};
        prepare("R-2", "ERL", kd, 200.0, 38.0);
        EXPECT_EQ(bookNew("DBT"), 0);
    }
    RbFile("close", 1, Y, 0);
    EXPECT_EQ(rt::test::readAll(path), book);
    EXPECT_EQ(journal(3), entries);
    // R-2 had a gross of 238.00, so a person account raised in spite of the refusal would stand at
    // 357.00 here.
    EXPECT_NEAR(vrrMonth("DBT", kd, 3), 119.0, 0.01);

    prepare("R-3", "NOAC", kd, 100.0, 0.0);
    QStringList told;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            told << r.text;
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        EXPECT_EQ(bookNew("DBT"), 2);
    }
    EXPECT_FALSE(told.filter("8999").isEmpty()) << qPrintable(told.join("|"));
    // R-3 takes place 2 because the refused R-2 left no record; bit 64 stays clear as nothing was
    // posted.
    EXPECT_EQ(bookReceipt("DBT", Y, 2).Status & 64, 0);
    EXPECT_EQ(journal(3), entries);
}

TEST(RbNewBeleg, APostedSupplierReceiptLowersThePersonAccount)
{
    PostDir d;
    const int kr = PostDir::address("KRD", "LF001", "Lieferant");
    prepare("E-1", "WARE", kr, 100.0, 19.0);
    EXPECT_EQ(bookNew("KRD"), 1);
    EXPECT_EQ(bookReceipt("KRD", Y, 1).Status & 64, 64);
    EXPECT_NEAR(vrrMonth("KRD", kr, 3), -119.0, 0.01);
}

TEST(RbNewBeleg, AReceiptOfThePreviousYearGoesIntoThatYearsBook)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    // This year's book is open.
    RbHead.Gruppe = "DBT";
    // With this year's book already open, the booking has to switch to the book of the receipt's
    // date. A receipt written to the open file would show in the count at the end.
    RbFile("open", 1, Y, 0);
    prepare("ALT", "ERL", kd, 10.0, 0.0, 12, Y - 1);
    EXPECT_EQ(bookNew("DBT"), 1);
    EXPECT_EQ(bookReceipt("DBT", Y - 1, 1).BelNr.trimmed(), "ALT");
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzDat, 0);
}

TEST(RbNewBeleg, ATenantReceiptInSimpleBookkeepingIsNotPostedButReachesThePersonAccount)
{
    PostDir d;
    const int mt = PostDir::address("MTR", "MT001", "Mieter");
    // Bit 0 selects simple bookkeeping, where result 1 does not imply a posting: status bit 64
    // stays clear and the journal empty.
    MDT_F::MdtHead.OptBits = 1;
    prepare("M-1", "MTE", mt, 500.0, 0.0);
    EXPECT_EQ(bookNew("MTR"), 1);
    EXPECT_EQ(bookReceipt("MTR", Y, 1).Status & 64, 0);
    EXPECT_TRUE(journal(3).isEmpty());
    EXPECT_NEAR(vrrMonth("MTR", mt, 3), 500.0, 0.01);

    // Its removal takes it off the person account again.
    ADR_F::AdrHead.Grp = "MTR";
    // Loaded afresh from the book, so the removal starts from the stored receipt and not from what
    // prepare left in Rb.
    Rb = bookReceipt("MTR", Y, 1);
    EXPECT_EQ(RBX_U::RbStorno(1, 1), 1);
    EXPECT_NEAR(vrrMonth("MTR", mt, 3), 0.0, 0.01);
}

// The receipt date 10 March plus the group's 14 days gives 24 March. For customers the date is
// scheduled when the address has the debit flag, for suppliers when it lacks it; the other two
// combinations schedule nothing.
TEST(RbNewBeleg, TheDueDateGoesToTheScheduledKindByTheDebitFlag)
{
    struct Case {
        const char* group;
        const char* code;
        bool debit;
        const char* kind;   // "" for none
    };
    const Case cases[] = {
        {"DBT", "ERL", true, "LSD"},
        {"DBT", "ERL", false, ""},
        {"KRD", "WARE", false, "KRD"},
        {"KRD", "WARE", true, ""},
    };
    for (const Case& c : cases) {
        PostDir d;
        const int a = PostDir::address(c.group, "A1", "Person");
        ADR_F::AdrHead.Grp = c.group;
        ADR_F::AdrFile("get", 0);
        ADR_F::AdrHead.Ziel = 14;
        ADR_F::AdrFile("put", 0);
        ADR_F::AdrFile("get", a);
        ADR_F::AdrVal.Flags = c.debit ? 1 : 0;
        ADR_F::AdrFile("put", a);
        ADR_F::AdrReset();
        prepare("1", c.code, a, 10.0, 0.0);
        EXPECT_EQ(bookNew(c.group), 1);
        SLL_F::SllFile("ot", 1, 0);
        SLL_F::SllFile("get", 1, 0);
        SLL_F::SllFile("ct", 1, 0);
        for (const char* k : {"LSD", "KRD"}) {
            const rt::PackedDate due = SLL_F::SllHead.SllDue[std::size_t(SLL_F::SllKindNo(k))];
            // Compares the text through QString, since == on two char pointers would compare
            // addresses. A kind of "" matches neither, so both dates must be null.
            if (QString(k) == c.kind)
                EXPECT_EQ(due, rt::PackedDate(Y, 3, 24)) << c.group << c.debit << k;
            else
                EXPECT_TRUE(due.isNull()) << c.group << c.debit << k;
        }
        SLL_F::SllFile("close", 1, 0);
    }
}

TEST(RbNewBeleg, APreparedPaymentAppendedAndCancelledReopensTheReceipt)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    prepare("R-100", "ERL", kd, 100.0, 19.0);
    bookNew("DBT");
    Rb = bookReceipt("DBT", Y, 1);
    ADR_F::AdrHead.Grp = "DBT";
    ZbHead.Gruppe = "DBT";
    RBX_U::RbPaidShare();
    RBX_U::ZbInitFromBeleg(rt::PackedDate(Y, 3, 20), "BANK", 1);
    ASSERT_DOUBLE_EQ(Zb.Betrag, 119.0);
    ASSERT_EQ(ZbFile("newdat", 1, Y, 0), 1);
    Rb.Bezahlt = 119.0;
    // Sets the paid bit and leaves -1 in RbArg, as the receipt was open until now. RbHeadAdjust
    // takes that as the change of the open count (1 to 0), next to -119.0 for the open total.
    RBX_U::RbSetPaid();
    RbFile("put", 1, Y, 1);
    ASSERT_EQ(RbHeadAdjust(1, Y, 0, RBX_U::RbArg, -119.0), QV_STD::Read::Found);
    RbFile("get", 1, Y, 0);
    ASSERT_EQ(RbHead.AnzOP, 0);

    ZbFile("get", 1, Y, 1);
    EXPECT_EQ(RBX_U::ZbStorno(1, 1), 1);
    const RbRecord r = bookReceipt("DBT", Y, 1);
    EXPECT_EQ(r.Status & 1, 0);
    EXPECT_DOUBLE_EQ(r.Bezahlt, 0.0);
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzOP, 1);
    EXPECT_NEAR(RbHead.SaldoOP, 119.0, 0.01);
}

// What is carried per address and share is the previous carry-forward plus the year's receipts
// less its payments. Share 15 holds the VAT and share 0 what the other shares leave over.
TEST(RbCarryGroupSums, SharesOfReceiptsAndPaymentsAreCarriedForward)
{
    rbxtest::RbxDir d;
    constexpr int Next = Y + 1;
    ADR_F::AdrHead.Grp = "MTR";
    int fu = 0;
    const int a = ADR_F::AdrNewRec(1, fu, 1);
    const int b = ADR_F::AdrNewRec(1, fu, 1);
    ADR_F::AdrReset();

    RbHead.Gruppe = "MTR";
    Rb = rbxtest::receipt("R1", 100.0, 19.0);
    Rb.BelDatum = rt::PackedDate(Y, 5, 1);
    Rb.AdrIdx = qint16(a);
    Rb.GrpBtg[0] = 7.0;   // a stale split
    Rb.GrpBtg[1] = 60.0;
    Rb.GrpBtg[2] = 40.0;
    RbFile("newdat", 1, Y, 0);
    ZbHead.Gruppe = "MTR";
    Zb = ZbRecord();
    Zb.BelIdx = 1;
    Zb.AdrIdx = qint16(a);
    Zb.ZahlDatum = rt::PackedDate(Y, 6, 1);
    // Half of the 119.00 gross; 30.0 and 20.0 are likewise half of the receipt's shares 60.0 and
    // 40.0, so the VAT part comes to 9.5.
    Zb.Betrag = 59.5;
    Zb.GrpBtg[1] = 30.0;
    Zb.GrpBtg[2] = 20.0;
    ZbFile("newdat", 1, Y, 0);
    // A payment without receipt keeps its split and is still subtracted.
    Zb = ZbRecord();
    Zb.AdrIdx = qint16(b);
    Zb.ZahlDatum = rt::PackedDate(Y, 6, 2);
    Zb.Betrag = 10.0;
    Zb.GrpBtg[3] = 4.0;
    ZbFile("newdat", 1, Y, 0);
    RbFile("close", 1, Y, 0);
    ZbFile("close", 1, Y, 0);
    // Previous carry-forward of address b.
    ADR_F::AdrHead.Grp = "MTR";
    ADR_F::Vtrg = {};
    ADR_F::Vtrg[3] = 1.0;
    ADR_F::VtrgFile("put", Y, b);
    ADR_F::VtrgFile("close", Y);

    RbCarryGroupSums("MTR", 1, Next, 0);
    auto carried = [&](int n) {
        ADR_F::AdrHead.Grp = "MTR";
        ADR_F::VtrgFile("get", Next, n);
        const ADR_F::VtrgRecord v = ADR_F::Vtrg;
        ADR_F::VtrgFile("close", Next);
        return v.Wert;
    };
    // Every amount passes through the client's amount rounding, as the carry-forward sums it.
    auto c = [](double x) { return QV_STD::AmtRound(x); };
    const double payVat = c(c(59.5 * 19.0 / 119.0));
    std::array<double, 16> ea{}, eb{};
    // For address a, 30.0, 20.0 and VAT of 9.5 stay open, and share 0 becomes 0 because both
    // splits add up to their totals.
    ea[1] = c(60.0) - c(30.0);
    ea[2] = c(40.0) - c(20.0);
    ea[15] = c(19.0) - payVat;
    ea[0] = (c(119.0) - c(60.0) - c(40.0) - c(19.0)) - (c(59.5) - c(30.0) - c(20.0) - payVat);
    // For address b, 1.0 brought forward less 4.0 gives -3.0, and the unassigned 6.0 of the 10.0
    // paid gives -6.0 in share 0.
    eb[3] = 1.0 - c(4.0);
    eb[0] = -(c(10.0) - c(4.0));
    const auto va = carried(a), vb = carried(b);
    for (int j = 0; j < 16; ++j) {
        EXPECT_NEAR(va[std::size_t(j)], ea[std::size_t(j)], 1e-6) << "a share " << j;
        EXPECT_NEAR(vb[std::size_t(j)], eb[std::size_t(j)], 1e-6) << "b share " << j;
    }
    RbHead.Gruppe = "MTR";
    RbFile("get", 1, Y, 1);
    // The run also writes the recalculated splits back to the books: the stale 7.0 in share 0
    // gives way to 0, and the VAT share is filled in for receipt and payment.
    EXPECT_NEAR(Rb.GrpBtg[0], 0.0, 0.01);
    EXPECT_NEAR(Rb.GrpBtg[15], 19.0, 0.01);
    ZbHead.Gruppe = "MTR";
    ZbFile("get", 1, Y, 1);
    EXPECT_NEAR(Zb.GrpBtg[15], 9.5, 0.01);
    EXPECT_EQ(Zb.ZbStatus & 1, 1);
    RbFile("close", 1, Y, 0);
    ZbFile("close", 1, Y, 0);

    // Repeatable: a second run gives the same records.
    RbCarryGroupSums("MTR", 1, Next, 0);
    // Compared without tolerance: a run that added to the new year's stored records instead of
    // working them out again would double the amounts.
    const auto va2 = carried(a), vb2 = carried(b);
    EXPECT_EQ(va2, va);
    EXPECT_EQ(vb2, vb);
    // One address only leaves the others alone.
    RbCarryGroupSums("MTR", 1, Next, a);
    EXPECT_EQ(carried(b), vb);
}
