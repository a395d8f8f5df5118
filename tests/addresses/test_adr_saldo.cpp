// The person's running figures: clearing account, last movement and monthly turnover
// booked by receipts and payments, the balance and open group shares up to a month,
// and the code of a general-book address.
#include "ADR_U.h"
#include "AdrTestSupport.h"
#include "RBX_F.h"

#include <gtest/gtest.h>

using namespace ADR_F;
using adrtest::AdrDir;
using adrtest::addAddress;

namespace {

constexpr int Year = 126;   // working year of the books (2026)

// A book of group grp whose header holds the working year Year, with n addresses.
struct SaldoBook : AdrDir {
    // Makes the n addresses, writes the working year into the header in the file and closes the
    // book. Whatever opens it later therefore reads Year from the file and does not depend on
    // AdrHead.
    SaldoBook(const QString& grp, int n) : AdrDir(grp)
    {
        for (int i = 1; i <= n; ++i) addAddress(QString::number(i), "Person " + QString::number(i));
        AdrFile("get", 0);
        AdrHead.Jahr = Year;
        AdrFile("put", 0);
        AdrFile("close");
        // Creating the book read the global parameters; amounts here are DM as stored.
        QV_STD::WhgModus = 0;
    }
    // The receipt and payment files, their headers and their buffers are global. They are closed
    // and emptied here so that the next test, or the next case of a table, does not start with
    // this book's group or records.
    ~SaldoBook()
    {
        for (auto fn : {&RBX_F::RbFile, &RBX_F::ZbFile}) fn("close", 0, 0, 0);
        RBX_F::RbHead = {};
        RBX_F::ZbHead = {};
        RBX_F::Rb = {};
        RBX_F::Zb = {};
    }
};

// Closes the year's file before reading, so the amount comes from what was stored and not from the
// open file or the Vrr buffer. Slot 0 is the carry-forward, 1 to 12 are the months.
double vrr(int year, int n, int month)
{
    VrrFile("close", year);
    VrrFile("get", year, n);
    return Vrr[month];
}

} // namespace

TEST(AdrSaldoPut, MovementsByYearDocumentAndDate)
{
    struct Case {
        const char* what;
        const char* grp;
        int year;
        const char* doc;
        bool lastBefore;           // the address already has a later last movement
        double vrr, turnover;
        double umsJahr, umsVorjahr;
        bool lastMovementSet;
    } cases[] = {
        {"working year", "DBT", Year, "R-1", false, 119.004, 100, 100, 0, true},
        {"year before", "DBT", Year - 1, "R-2", false, 119.004, 100, 0, 100, true},
        {"two years back", "DBT", Year - 2, "R-3", false, 119.004, 100, 0, 0, true},
        {"empty document number", "DBT", Year, "   ", false, 50, 40, 40, 0, false},
        {"dated before the last movement", "DBT", Year, "R-5", true, 50, 40, 40, 0, false},
        {"supplier", "KRD", Year, "L-1", false, -119.004, -100, 100, 0, true},
        {"payment", "MTR", Year, "", false, -80, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // Bookings add up, so each case gets a book of its own.
        SaldoBook b(c.grp, 2);
        // 1 June lies after the 10 May of the booking. In the case that sets it, the older booking
        // must still be added to the figures but may not replace the last movement.
        const rt::PackedDate later(Year, 6, 1);
        if (c.lastBefore) {
            AdrFile("get", 2);
            AdrVal.LtzBew = later;
            AdrVal.BelegNr = "ALT";
            AdrFile("put", 2);
        }
        const rt::PackedDate date(c.year, 5, 10);
        EXPECT_EQ(ADR_U::AdrSaldoPut(2, date, QString::fromUtf8(c.doc), c.vrr, c.turnover), QV_STD::Read::Found) << c.what;

        // The amount is stored rounded, 119.004 as 119.00. It goes into the file of the booking's
        // own year, also for the case two years back.
        EXPECT_DOUBLE_EQ(vrr(c.year, 2, 5), QV_STD::AmtRound(c.vrr)) << c.what;
        // The neighbouring address must stay at zero, which would show a booking written to the
        // wrong record.
        EXPECT_DOUBLE_EQ(vrr(c.year, 1, 5), 0) << c.what;
        AdrFile("get", 2);
        // May is index 4 here but slot 5 in the clearing account, since the turnover series has no
        // carry-forward in front. Turnover of the working year goes to UmsJahr, that of the year
        // before to UmsVorjahr, older turnover to neither. For a supplier it is turned round, -100
        // becoming 100, while the clearing account keeps its sign.
        EXPECT_DOUBLE_EQ(AdrVal.UmsJahr[4], c.umsJahr) << c.what;
        EXPECT_DOUBLE_EQ(AdrVal.UmsVorjahr[4], c.umsVorjahr) << c.what;
        // The last movement changes only with a document number that is not blank and a date not
        // before the stored one; otherwise date and number stay together as they were.
        if (c.lastMovementSet) {
            EXPECT_EQ(AdrVal.LtzBew, date) << c.what;
            EXPECT_EQ(AdrVal.BelegNr.trimmed(), QString::fromUtf8(c.doc)) << c.what;
        } else {
            EXPECT_EQ(AdrVal.LtzBew, c.lastBefore ? later : rt::PackedDate()) << c.what;
            EXPECT_EQ(AdrVal.BelegNr.trimmed(), c.lastBefore ? "ALT" : "") << c.what;
        }
        // The record lock is given back.
        EXPECT_EQ(AdrFile("lock", 2), 1) << c.what;
        AdrFile("unlock", 2);
    }
}

TEST(AdrSaldoPut, AddsUpAndIgnoresNoAddressOrNoGroup)
{
    SaldoBook b("DBT", 1);
    const rt::PackedDate d(Year, 3, 1);
    EXPECT_EQ(ADR_U::AdrSaldoPut(1, d, "A", 10.5, 10), QV_STD::Read::Found);
    EXPECT_EQ(ADR_U::AdrSaldoPut(1, d, "B", 0.25, 5), QV_STD::Read::Found);
    EXPECT_EQ(ADR_U::AdrSaldoPut(0, d, "C", 99, 99), QV_STD::Read::NotThere);
    // A blank group selects no book, so the booking is refused although address 1 exists in DBT.
    // The group is set back right after for the checks that follow.
    AdrHead.Grp = "   ";
    EXPECT_EQ(ADR_U::AdrSaldoPut(1, d, "D", 99, 99), QV_STD::Read::NotThere);
    AdrHead.Grp = "DBT";
    // A number beyond the book is no address: nothing is written for it.
    const qint64 size = QFileInfo(b.book("DBTSTM.qvd")).size();
    EXPECT_EQ(ADR_U::AdrSaldoPut(2, d, "E", 99, 99), QV_STD::Read::NotThere);
    EXPECT_EQ(QFileInfo(b.book("DBTSTM.qvd")).size(), size);
    EXPECT_DOUBLE_EQ(vrr(Year, 2, 3), 0);
    // 10.5 and 0.25 add up to 10.75; the refused amounts of 99 have left no trace in it.
    EXPECT_DOUBLE_EQ(vrr(Year, 1, 3), 10.75);
    AdrFile("get", 1);
    EXPECT_DOUBLE_EQ(AdrVal.UmsJahr[2], 15);
    // Both bookings carry the same date, so an equal date is enough for the later one to become
    // the last movement.
    EXPECT_EQ(AdrVal.BelegNr.trimmed(), "B");
}

namespace {

// Receipts and payments of the DBT books of client 1 in Year, for addresses 1, 2 and 0.
void fillBooks(const QString& grp)
{
    RBX_F::RbHead.Gruppe = grp;
    auto receipt = [](int adr, rt::PackedDate date, int group, double share) {
        // The shared buffer starts empty for each receipt, so shares of the one before are not
        // stored again.
        RBX_F::Rb = RBX_F::RbRecord();
        RBX_F::Rb.AdrIdx = qint16(adr);
        RBX_F::Rb.BelDatum = date;
        RBX_F::Rb.GrpBtg[group] = share;
        ASSERT_GT(RBX_F::RbFile("newdat", 1, Year, 0), 0);
    };
    receipt(1, {Year, 3, 10}, 1, 100);
    // The buffer still holds the receipt just added. It gets a second share in slot 15 and is
    // written back as record 1, its own number.
    RBX_F::Rb.GrpBtg[15] = 19;
    RBX_F::RbFile("put", 1, Year, 1);
    receipt(1, {Year, 7, 1}, 2, 50);
    receipt(2, {Year, 3, 1}, 1, 1000);
    receipt(0, {Year, 2, 1}, 3, 7);
    receipt(1, {Year - 1, 12, 1}, 1, 999);   // another year's date: not this year's share

    RBX_F::ZbHead.Gruppe = grp;
    auto payment = [](int adr, rt::PackedDate date, int group, double share) {
        RBX_F::Zb = RBX_F::ZbRecord();
        RBX_F::Zb.AdrIdx = qint16(adr);
        RBX_F::Zb.ZahlDatum = date;
        RBX_F::Zb.GrpBtg[group] = share;
        ASSERT_GT(RBX_F::ZbFile("newdat", 1, Year, 0), 0);
    };
    payment(1, {Year, 4, 2}, 1, 60);
    payment(1, {Year, 9, 1}, 2, 50);
    payment(0, {Year, 2, 5}, 3, 2);
    // Both files are closed, so the balance has to open them itself and reads what was stored.
    RBX_F::RbFile("close", 1, Year, 0);
    RBX_F::ZbFile("close", 1, Year, 0);
}

void setClearing(int n, std::initializer_list<std::pair<int, double>> months)
{
    VrrFile("init", Year);
    for (const auto& [m, v] : months) Vrr[m] = v;
    VrrFile("put", Year, n);
    // The group shares have their own carry-forward: 5 in slot 1 and 1 in slot 15. These are the
    // shares expected for month 0.
    Vtrg = VtrgRecord();
    Vtrg[1] = 5;
    Vtrg[15] = 1;
    VtrgFile("put", Year, n);
}

} // namespace

TEST(AdrSaldo, BalanceAndSharesUpToTheMonth)
{
    SaldoBook b("DBT", 2);
    setClearing(1, {{0, 10.004}, {3, 100.01}, {4, -60}, {7, 50}});
    fillBooks("DBT");

    // Marks the shared buffers and selects another group. AdrSaldo reads the DBT receipts and
    // payments on its way, and afterwards the caller must find both records and the chosen group
    // as they were.
    RBX_F::Rb = RBX_F::RbRecord();
    RBX_F::Rb.BelNr = "KEEP";
    RBX_F::Zb = RBX_F::ZbRecord();
    RBX_F::Zb.Text = "KEEP";
    RBX_F::RbHead.Gruppe = "MTR";

    struct Case {
        int month;
        double balance, share1, share2, share15;
    } cases[] = {
        {0, 10.0, 5, 0, 1},                 // the carry-forward only
        {3, 110.01, 105, 0, 20},
        {6, 50.01, 45, 0, 20},
        {12, 100.01, 45, 0, 20},            // July's receipt and September's payment
    };
    for (const Case& c : cases) {
        std::array<double, 16> shares;
        // Filled with -1, so a share of 0 has to be written by the call and cannot be left over
        // from the array.
        shares.fill(-1);
        double balance = -1;
        EXPECT_EQ(ADR_U::AdrSaldo(1, 1, c.month, Year, shares, balance), QV_STD::Read::Found) << c.month;
        // The carry-forward counts as 10.00. Up to March 100.01 is added, giving 110.01; April's
        // -60 leads to 50.01 and July's 50 to 100.01.
        EXPECT_NEAR(balance, c.balance, 1e-9) << c.month;
        // Receipts add to a share and payments reduce it: 5 + 100 gives 105 in March, less 60 in
        // April gives 45. The 1000 of address 2 lies in the same group and must not show.
        EXPECT_NEAR(shares[1], c.share1, 1e-9) << c.month;
        // Stays 0 in the months tried: July's 50 and September's payment of 50 cancel out by
        // December.
        EXPECT_NEAR(shares[2], c.share2, 1e-9) << c.month;
        EXPECT_NEAR(shares[15], c.share15, 1e-9) << c.month;
        // Group 3 was booked without an address, so it may not appear under address 1.
        EXPECT_EQ(shares[3], 0) << c.month;
    }
    EXPECT_EQ(RBX_F::Rb.BelNr.trimmed(), "KEEP");
    EXPECT_EQ(RBX_F::Zb.Text.trimmed(), "KEEP");
    EXPECT_EQ(RBX_F::RbHead.Gruppe.str(), "MTR");

    // Address 0: no balance, the shares of what was booked without an address.
    std::array<double, 16> shares{};
    double balance = -1;
    EXPECT_EQ(ADR_U::AdrSaldo(1, 0, 12, Year, shares, balance), QV_STD::Read::Found);
    EXPECT_EQ(balance, 0);
    // 7 received less 2 paid, both booked under address 0, leaves 5.
    EXPECT_NEAR(shares[3], 5, 1e-9);
    EXPECT_EQ(shares[1], 0);
    EXPECT_EQ(Adr.Code.trimmed(), "");
}

TEST(AdrSaldo, SupplierBalanceIsNegated)
{
    SaldoBook b("KRD", 1);
    setClearing(1, {{0, 10}, {2, 30.5}});
    std::array<double, 16> shares{};
    // 10 carried forward and 30.5 in February make 40.5, returned as -40.5 for a supplier. Up to
    // January the carry-forward alone counts, hence -10.
    for (const auto& [month, want] : {std::pair{12, -40.5}, std::pair{1, -10.0}}) {
        double balance = 0;
        EXPECT_EQ(ADR_U::AdrSaldo(1, 1, month, Year, shares, balance), QV_STD::Read::Found);
        EXPECT_DOUBLE_EQ(balance, want) << month;
    }
}

TEST(AdrName, CodeOfTheGeneralBook)
{
    AdrDir d("KRD");
    // The blanks round the code show that AdrName returns it trimmed.
    addAddress("  K77  ", "Bank");
    addAddress("B2", "Zweite Bank");
    AdrFile("close");
    AdrHead.Grp = "DBT";
    addAddress("D1", "Kunde");
    // DBT holds a single address, so "B2" can only come from the KRD book although DBT is
    // selected.
    EXPECT_EQ(ADR_U::AdrName(2), "B2");
    EXPECT_EQ(ADR_U::AdrName(1), "K77");
    EXPECT_EQ(AdrHead.Grp.str(), "DBT") << "the selected book stays";
    // Keeping the group name is not enough: the next read must also reach the DBT file again.
    AdrFile("get", 1);
    EXPECT_EQ(Adr.Code.trimmed(), "D1");

    // Number 0 gives an empty code and empties both address buffers, so no earlier address stays
    // visible behind it.
    EXPECT_EQ(ADR_U::AdrName(0), "");
    EXPECT_EQ(rt::encodeRecord(Adr), rt::encodeRecord(AdrRecord()));
    EXPECT_EQ(rt::encodeRecord(AdrVal), rt::encodeRecord(AdrValRecord()));
    EXPECT_EQ(ADR_U::AdrName(-3), "");
}

// Another copy holds the address's record lock: each refusal is asked again, and the
// movement is booked once the lock is given; a user who keeps cancelling gets nothing
// half-written.
TEST(AdrSaldoPut, WaitsForTheRecordLockOfAnotherCopy)
{
    SaldoBook b("DBT", 2);
    const int patience = QV_FIL::RecLockPatienceMs;
    // With no patience a refused lock leads to the box without a wait. The old value is put back
    // at the end, as the setting is shared by the whole test program.
    QV_FIL::RecLockPatienceMs = 0;
    auto other = rt::test::spawnHelper("adr", b.dir, QStringList{"DBT"});
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send("lock 2"), "1");

    int boxes = 0;
    const auto previous = rt::setDialogHandler([&](const rt::DialogRequest& r) {
        EXPECT_EQ(r.text, "Datensatz ist in Bearbeitung!");
        ++boxes;
        // The first box is cancelled while the lock is still held, so the second one shows that
        // the question comes again. There the helper gives up its lock before Retry is answered.
        if (boxes == 1) return rt::DialogReply{rt::Answer::Cancel, {}, {}};
        EXPECT_EQ(other->send("unlock"), "1");
        return rt::DialogReply{rt::Answer::Retry, {}, {}};
    });
    EXPECT_EQ(ADR_U::AdrSaldoPut(2, {Year, 5, 1}, "R-9", 10, 5), QV_STD::Read::Found);
    // The earlier handler is back before the script below takes over the boxes.
    rt::setDialogHandler(previous);
    EXPECT_EQ(boxes, 2);
    EXPECT_DOUBLE_EQ(vrr(Year, 2, 5), 10);
    AdrFile("get", 2);
    EXPECT_DOUBLE_EQ(AdrVal.UmsJahr[4], 5);

    ASSERT_EQ(other->send("lock 2"), "1");
    {
        rt::test::MsgScript script;
        // Twenty refusals are the limit. After the last one a message says that nothing was
        // booked, and the call returns Held; done() fails if the boxes stop earlier.
        for (int i = 0; i < 20; ++i) script.add({"Datensatz ist in Bearbeitung!", rt::Answer::Cancel});
        script.add({"wurde nicht in das Personenkonto geschrieben", rt::Answer::Ok});
        EXPECT_EQ(ADR_U::AdrSaldoPut(2, {Year, 5, 1}, "R-10", 10, 5), QV_STD::Read::Held);
        EXPECT_TRUE(script.done());
    }
    // Still 10 and not 20, and further down the turnover and number of R-9: the refused booking
    // has changed neither the clearing account nor the address.
    EXPECT_DOUBLE_EQ(vrr(Year, 2, 5), 10);
    AdrFile("get", 2);
    EXPECT_DOUBLE_EQ(AdrVal.UmsJahr[4], 5);
    EXPECT_EQ(AdrVal.BelegNr.trimmed(), "R-9");
    EXPECT_EQ(other->finish(), 0);
    QV_FIL::RecLockPatienceMs = patience;
}
