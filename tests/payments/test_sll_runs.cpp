// The rent and house-money debit runs and the prepayment change on a small rental
// object: the month share of a stay, the receipts booked per tenant and owner slot with
// their journal entries and person balances, the full month journal, and the changes of
// tenants' rent data and unit values.
#include "RunTestSupport.h"

#include "ADR_F.h"
#include "MDT_F.h"
#include "MTR_U.h"
#include "OBJ_F.h"
#include "QV_FIL.h"
#include "RBX_F.h"
#include "SLL_F.h"
#include "SLL_U.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>

using namespace rbxtest;
using rt::PackedDate;

namespace {

constexpr int Y = BookYear;   // 2024
const PackedDate April1(Y, 4, 1), April30(Y, 4, 30);

struct Booked {
    QString nr;
    double gross;
    int address, unit, type;
    bool posted;
};

std::vector<Booked> book(const QString& group)
{
    using namespace RBX_F;
    std::vector<Booked> out;
    RbHead.Gruppe = group;
    RbFile("get", 1, Y, 0);
    const int n = RbHead.AnzDat;
    for (int i = 1; i <= n; ++i) {
        RbFile("get", 1, Y, i);
        out.push_back({Rb.BelNr.str().trimmed(), Rb.Brutto, Rb.AdrIdx, Rb.WhgNr, Rb.BelTyp, (Rb.Status & 64) != 0});
    }
    RbFile("close", 1, Y, 0);
    return out;
}

double clearing(const QString& group, int adr, int month = 4)
{
    ADR_F::AdrHead.Grp = group;
    ADR_F::VrrFile("get", Y, adr);
    const double v = ADR_F::Vrr[month];
    ADR_F::VrrFile("close", Y);
    return v;
}

// Each person's clearing account of April equals the sum of the person's receipts.
void expectPersonsAgree(const QString& group, const std::vector<Booked>& receipts)
{
    std::map<int, double> sums;
    for (const Booked& b : receipts)
        if (b.address > 0) sums[b.address] += b.gross;
    for (const auto& [adr, sum] : sums) EXPECT_NEAR(clearing(group, adr), sum, 0.001) << group.toStdString() << " " << adr;
}

PackedDate d(int day, int month = 4, int year = Y) { return PackedDate(year, month, day); }

} // namespace

TEST(PeriodShare, CasesOfAMonth)
{
    const PackedDate feb1(Y, 2, 1), feb29(Y, 2, 29);
    struct Case { PackedDate from, to, start, end; double share; const char* what; } cases[] = {
        {d(1, 1), d(15), April1, April30, 0.5, "stay ending on the 15th of a 30-day month"},
        {d(16), PackedDate(), April1, April30, 0.5, "stay starting on the 16th"},
        {d(1, 1), d(1), April1, April30, 0, "stay ending on the first of the month"},
        {d(10), d(10), April1, April30, 0, "a one-day stay"},
        {d(1, 3), PackedDate(), April1, April30, 1, "open stay from before the month"},
        {PackedDate(), PackedDate(), April1, April30, 1, "no dates at all"},
        {d(1, 5), PackedDate(), April1, April30, 0, "stay after the month"},
        {d(1, 1), d(31, 3), April1, April30, 0, "stay before the month"},
        {PackedDate(Y, 2, 15), PackedDate(), feb1, feb29, 15.0 / 29, "from the 15th of February in a leap year"},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(MTR_U::PeriodShare(c.from, c.to, c.start, c.end), c.share) << c.what;
}

// Unit 1: slot 0 without rent, slot 1 the whole month. Unit 2: stays ending on the 1st
// and of one day get nothing, slot 2 the whole month. Unit 3: halves in slots 0 and 1,
// so slot 2 is not looked at; a tenant in slot 10 never is.
// The rent receipt of a tenant: its date and subject, and with a VAT key the VAT worked
// out from the net parts (basic rent, heating, operating costs) and added to the gross.
TEST(DebitRuns, RentReceiptDateSubjectAndVatKey)
{
    struct Case {
        const char* what;
        int vatKey;
        const char* nr;
        const char* subject;     // as the run hands it over
        double share;
        const char* betreff;     // what the receipt says
        double netto, ust, brutto;
    } cases[] = {
        {"no VAT key", 0, "M2404001", "", 1.0, "Miete APR 2024", 550, 0, 550},
        {"VAT key 1", 1, "M2404001", "", 1.0, "Miete APR 2024", 550, 104.5, 654.5},
        {"VAT key 1, half the month", 1, "M2404001A", "", 0.5, "Miete APR 2024", 275, 52.25, 327.25},
        {"credit", 0, "G2404001", "", 1.0, "Guthaben APR 2024", 550, 0, 550},
        {"subject given", 1, "M2404001", "Nachzahlung Heizung", 1.0, "Nachzahlung Heizung", 550, 104.5, 654.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunDir dir;
        QV_FIL::UstSatz[1] = 19.0;
        const int adr = RunDir::tenant("M1", 400, 50, 100, c.vatKey);
        RunDir::object(1);
        ADR_F::AdrHead.Grp = "MTR";
        MTR_U::MtrRbxRecord(1, 1, adr, d(15), c.nr, c.subject, c.share);
        const RBX_F::RbRecord& rb = RBX_F::Rb;
        EXPECT_EQ(rb.BelNr.str().trimmed(), c.nr);
        EXPECT_EQ(rb.BelDatum, d(15));
        EXPECT_EQ(rb.Betreff.str().trimmed(), c.betreff);
        EXPECT_EQ(rb.UStKey, c.vatKey);
        EXPECT_DOUBLE_EQ(rb.Netto, c.netto);
        EXPECT_DOUBLE_EQ(rb.USt, c.ust);
        EXPECT_DOUBLE_EQ(rb.Brutto, c.brutto);
        EXPECT_DOUBLE_EQ(rb.GrpBtg[15], c.ust);
        EXPECT_DOUBLE_EQ(rb.GrpBtg[1], 100 * c.share) << "operating costs";
        EXPECT_DOUBLE_EQ(rb.GrpBtg[2], 50 * c.share) << "heating";
        EXPECT_DOUBLE_EQ(rb.GrpBtg[0], 400 * c.share) << "the rent part";
        EXPECT_EQ(rb.AdrIdx, adr);
        EXPECT_EQ(rb.WhgNr, 1);
        EXPECT_EQ(rb.BelTyp, 40);
    }
}

TEST(DebitRuns, RentPerTenantSlotIntoBookJournalAndPersonAccounts)
{
    RunDir dir;
    const int none = RunDir::tenant("M0", 0);
    const int a1 = RunDir::tenant("M1", 400, 50, 100);
    const int endsFirst = RunDir::tenant("M2", 300);
    const int oneDay = RunDir::tenant("M3", 300);
    const int b2 = RunDir::tenant("M4", 600);
    const int first = RunDir::tenant("M5", 500, 60, 80);
    const int second = RunDir::tenant("M6", 500, 60, 80);
    const int third = RunDir::tenant("M7", 999);
    const int eleventh = RunDir::tenant("M8", 999);
    RunDir::object(3);
    RunDir::unit(1, [&](auto& u, auto&) {
        u.MtrNr[0] = qint16(none);
        u.MtrNr[1] = qint16(a1);
        u.MtrVon[1] = d(1, 1, 120);
    });
    RunDir::unit(2, [&](auto& u, auto&) {
        u.MtrNr[0] = qint16(endsFirst);
        u.MtrBis[0] = d(1);
        u.MtrNr[1] = qint16(oneDay);
        u.MtrVon[1] = u.MtrBis[1] = d(10);
        u.MtrNr[2] = qint16(b2);
    });
    RunDir::unit(3, [&](auto& u, auto&) {
        u.MtrNr[0] = qint16(first);
        u.MtrBis[0] = d(15);
        u.MtrNr[1] = qint16(second);
        u.MtrVon[1] = d(16);
        u.MtrNr[2] = qint16(third);
        u.MtrNr[10] = qint16(eleventh);
    });
    QStringList progress;
    SLL_U::Progress = [&](const QString& t) { progress << t; };

    EXPECT_EQ(SLL_U::MieteSoll(1, 4, Y), 1);

    const std::vector<Booked> r = book("MTR");
    ASSERT_EQ(r.size(), 4u);
    struct Want { const char* nr; double gross; int address, unit; } want[] = {
        {"M2404001A", 550, a1, 1}, {"M2404002B", 600, b2, 2}, {"M2404003", 320, first, 3}, {"M2404003A", 320, second, 3}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i].nr, want[i].nr) << i;
        EXPECT_DOUBLE_EQ(r[i].gross, want[i].gross) << want[i].nr;
        EXPECT_EQ(r[i].address, want[i].address) << want[i].nr;
        EXPECT_EQ(r[i].unit, want[i].unit) << want[i].nr;
        EXPECT_EQ(r[i].type, 40) << want[i].nr;
        EXPECT_TRUE(r[i].posted) << want[i].nr;
    }
    // The rent part, operating and heating costs go to their accounts.
    const auto b = balances(4);
    EXPECT_DOUBLE_EQ(b.at("1410"), 550 + 600 + 640);
    EXPECT_DOUBLE_EQ(b.at("8105"), -(400 + 600 + 2 * 250.0));
    EXPECT_DOUBLE_EQ(b.at("8110"), -(100 + 80.0));
    EXPECT_DOUBLE_EQ(b.at("8115"), -(50 + 60.0));
    bookscheck::expectBooksAgree(int(ChartRows.size()), 1, Y);
    expectPersonsAgree("MTR", r);
    EXPECT_EQ(clearing("MTR", third), 0) << "slot 2 of a covered unit";
    EXPECT_EQ(clearing("MTR", eleventh), 0) << "slot 10";
    EXPECT_TRUE(progress.contains("Sollstellungen Wohnung 3"));
    EXPECT_TRUE(progress.contains("Sollstellungen Wohnung 003 - VRR-Konten"));
}

// A tenant whose rent data are not taken over yet gets the unit's rent, and keeps it.
TEST(DebitRuns, RentOfTheUnitIsTakenOverOnce)
{
    RunDir dir;
    const int t = PostDir::address("MTR", "M1", "Neumann");
    RunDir::object(1);
    RunDir::unit(1, [&](auto& u, auto& v) {
        u.MtrNr[0] = qint16(t);
        u.MieteSeit = d(1, 1);
        v.Wert[1][4] = 700;
        v.Wert[1][8] = 90;
    });
    SLL_U::MieteSoll(1, 4, Y);
    const ADR_F::AdrHvxRecord h = RunDir::rentData(t);
    EXPECT_EQ(h.HvxFlags & 1, 1);
    EXPECT_EQ(h.MteSeit, d(1, 1));
    EXPECT_DOUBLE_EQ(h.HvxBetrag[2], 790);
    const std::vector<Booked> r = book("MTR");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].nr, "M2404001");
    EXPECT_DOUBLE_EQ(r[0].gross, 790);
    bookscheck::expectBooksAgree(int(ChartRows.size()), 1, Y);
}

TEST(DebitRuns, HouseMoneyPerOwnerAndNoneForAUnitWithout)
{
    RunDir dir;
    const int o1 = PostDir::address("EGT", "E1", "Brenner", "Eva");
    const int o2 = PostDir::address("EGT", "E2", "Roth");
    RunDir::object(2);
    RunDir::unit(1, [&](auto& u, auto& v) {
        u.EgtNr[0] = qint16(o1);
        v.Wert[0][12] = 200;
        v.Wert[0][13] = 20;
        v.Wert[0][14] = 30;
    });
    RunDir::unit(2, [&](auto& u, auto&) { u.EgtNr[0] = qint16(o2); });
    EXPECT_EQ(SLL_U::WohngeldSoll(1, 4, Y), 1);
    const std::vector<Booked> r = book("EGT");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].nr, "W2404001");
    EXPECT_DOUBLE_EQ(r[0].gross, 250);
    EXPECT_EQ(r[0].type, 80);
    EXPECT_TRUE(r[0].posted);
    const auto b = balances(4);
    EXPECT_DOUBLE_EQ(b.at("1420"), 250);
    EXPECT_DOUBLE_EQ(b.at("8200"), -200);
    EXPECT_DOUBLE_EQ(b.at("8210"), -20);
    EXPECT_DOUBLE_EQ(b.at("8220"), -30);
    bookscheck::expectBooksAgree(int(ChartRows.size()), 1, Y);
    expectPersonsAgree("EGT", r);
    EXPECT_EQ(clearing("EGT", o2), 0);
}

TEST(DebitRuns, SimpleRentBookkeepingBooksWithoutJournal)
{
    RunDir dir;
    MDT_F::Mdt.ParmBits = 1;
    const int t = RunDir::tenant("M1", 500, 50);
    RunDir::object(1);
    RunDir::unit(1, [&](auto& u, auto&) { u.MtrNr[0] = qint16(t); });
    SLL_U::MieteSoll(1, 4, Y);
    const std::vector<Booked> r = book("MTR");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(r[0].posted);
    EXPECT_TRUE(journal(4).isEmpty());
    EXPECT_DOUBLE_EQ(clearing("MTR", t), 550);
    bookscheck::expectBooksAgree(int(ChartRows.size()), 1, Y);
}

// The month journal holds 89 entries: the first receipt takes the last place, the
// second stays unposted, is named once in the error log and moves no balance.
TEST(DebitRuns, FullMonthJournalLeavesTheRestUnposted)
{
    RunDir dir;
    {
        const FIBU_U::PostRun run(1, Y);
        for (int i = 1; i <= 89; ++i) {
            fibutest::setEntry(4, 2, 1.0, key("1200"), key("1590"), 0, 0, 0, Y);
            ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
        }
    }
    const int t1 = RunDir::tenant("M1", 500);
    const int t2 = RunDir::tenant("M2", 400);
    const int t3 = RunDir::tenant("M3", 300);
    RunDir::object(3);
    RunDir::unit(1, [&](auto& u, auto&) { u.MtrNr[0] = qint16(t1); });
    RunDir::unit(2, [&](auto& u, auto&) { u.MtrNr[0] = qint16(t2); });
    RunDir::unit(3, [&](auto& u, auto&) { u.MtrNr[0] = qint16(t3); });
    rt::test::MsgScript log{{"Fehler-Log", rt::Answer::Ok}};
    SLL_U::MieteSoll(1, 4, Y);
    ASSERT_TRUE(log.done());
    const QString text = log.seen()[0].text;
    EXPECT_EQ(text.count("M2404002"), 1) << text.toStdString();
    EXPECT_EQ(text.count("M2404003"), 1) << text.toStdString();
    EXPECT_FALSE(text.contains("M2404001")) << text.toStdString();

    const std::vector<Booked> r = book("MTR");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].posted);
    EXPECT_FALSE(r[1].posted);
    EXPECT_FALSE(r[2].posted);
    EXPECT_EQ(fibutest::entryCount(4, 1, Y), 90);
    EXPECT_DOUBLE_EQ(balances(4).at("1410"), 500);
    EXPECT_DOUBLE_EQ(clearing("MTR", t1), 500);
    EXPECT_EQ(clearing("MTR", t2), 0);
    EXPECT_EQ(clearing("MTR", t3), 0);
    bookscheck::expectBooksAgree(int(ChartRows.size()), 1, Y);
}

// Kinds 0 BKV, 1 HKV, 2 BKZ, 7 WGV from the scheduled-entry file into rent data and units.
// Another copy holds the year's posting mark (the journal window writing, a posting run)
// and the user gives up waiting for it: the run books no receipt, neither in the book nor
// in the journal or on a person account, says so in its log, and is not done (its due
// date stays). One box asks, not one per receipt.
TEST(DebitRuns, ARunThatCannotHoldItsYearBooksNothingAndIsNotDone)
{
    RunDir dir;
    const int t1 = RunDir::tenant("M1", 500);
    const int t2 = RunDir::tenant("M2", 400);
    RunDir::object(2);
    RunDir::unit(1, [&](auto& u, auto&) { u.MtrNr[0] = qint16(t1); });
    RunDir::unit(2, [&](auto& u, auto&) { u.MtrNr[0] = qint16(t2); });
    auto holder = rt::test::spawnHelper("post-mark-hold", dir.dir, QStringList{"1", QString::number(Y), "4"});
    ASSERT_TRUE(holder->ready());
    {
        rt::test::NoLockPatience quick;
        rt::test::MsgScript boxes{{"FPOST24.001", rt::Answer::Cancel}, {"Fehler-Log", rt::Answer::Ok}};
        EXPECT_EQ(SLL_U::MieteSoll(1, 4, Y), 0);
        ASSERT_TRUE(boxes.done());
        EXPECT_TRUE(boxes.seen()[1].text.contains("Die Sollstellung 04/2024 wurde nicht gebucht"))
            << qPrintable(boxes.seen()[1].text);
    }
    EXPECT_EQ(holder->finish(), 0);
    EXPECT_TRUE(book("MTR").empty());
    EXPECT_TRUE(journal(4).isEmpty());
    EXPECT_EQ(clearing("MTR", t1), 0);
    EXPECT_EQ(clearing("MTR", t2), 0);
    bookscheck::expectBooksAgree(int(ChartRows.size()), 1, Y);

    // With the year free the run books both receipts and is done.
    EXPECT_EQ(SLL_U::MieteSoll(1, 4, Y), 1);
    const std::vector<Booked> r = book("MTR");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(r[0].posted);
    EXPECT_TRUE(r[1].posted);
    bookscheck::expectBooksAgree(int(ChartRows.size()), 1, Y);
}

TEST(Prepayments, KindsIntoRentDataAndUnits)
{
    RunDir dir;
    RunDir::clientRecord();
    QV_FIL::UstSatz = {};
    const int t = RunDir::tenant("M1", 500, 50, 100);
    RunDir::object(3);
    RunDir::unit(1, [&](auto& u, auto& v) {
        u.MtrNr[0] = qint16(t);
        v.Wert[1][4] = 500;
        v.Wert[1][5] = 50;
        v.Wert[1][8] = 100;
        v.Wert[0][12] = 150;
    });
    // Unit 2: slot 0 empty, a tenant in slot 1; unit 3 has no entry in the file.
    const int other = RunDir::tenant("M2", 300);
    RunDir::unit(2, [&](auto& u, auto& v) {
        u.MtrNr[1] = qint16(other);
        v.Wert[1][5] = 40;
    });
    struct Case { int kind; double value; int amount; double rent; double unitValue; const char* what; } cases[] = {
        {1, 20, 5, 70, 70, "HKV raises amount 5 and value 5"},
        {0, 15.5, 8, 115.5, 115.5, "BKV raises amount 8 and value 8"},
        {2, 100, 4, 600, 600, "BKZ raises amount 4 and value 4"},
    };
    for (const Case& c : cases) {
        SLL_F::SllFile("ot", 1);
        SLL_F::Sll = {};
        SLL_F::Sll.SllValue[std::size_t(c.kind)] = c.value;
        SLL_F::SllFile("put", 1, 1);
        SLL_F::SllFile("put", 1, 2);
        SLL_F::SllFile("ct", 1);
        EXPECT_EQ(SLL_U::VorschussUpdate(1, c.kind, Y), 1) << c.what;
        const ADR_F::AdrHvxRecord h = RunDir::rentData(t);
        EXPECT_DOUBLE_EQ(h.HvxBetrag[std::size_t(c.amount - 1)], c.rent) << c.what;
        EXPECT_EQ(h.HvxBetrag[6], 0) << c.what << ": VAT key 0";
        EXPECT_DOUBLE_EQ(h.HvxBetrag[2], h.HvxBetrag[3] + h.HvxBetrag[4] + h.HvxBetrag[5] + h.HvxBetrag[7]) << c.what;
        EXPECT_DOUBLE_EQ(RunDir::values(1).Wert[1][std::size_t(c.amount)], c.unitValue) << c.what;
    }
    // Slot 0 of unit 2 is empty: the unit changed, no tenant's rent data did.
    EXPECT_DOUBLE_EQ(RunDir::values(2).Wert[1][5], 60);
    EXPECT_DOUBLE_EQ(RunDir::rentData(other).HvxBetrag[4], 0);
    EXPECT_DOUBLE_EQ(RunDir::rentData(other).HvxBetrag[2], 300);
    ADR_F::AdrHead.Grp = "MTR";
    ADR_F::HvxFile("get", 0);
    EXPECT_EQ(ADR_F::AdrHvx.HvxBetrag, (std::array<double, 15>{})) << "address 0 untouched";
    ADR_F::AdrReset();

    // WGV into the house money of the unit; unit 3 lies beyond the file and stays.
    const OBJ_F::ObjValRecord unit3 = RunDir::values(3);
    SLL_F::SllFile("ot", 1);
    SLL_F::Sll = {};
    SLL_F::Sll.SllValue[7] = 25;
    SLL_F::SllFile("put", 1, 1);
    SLL_F::SllFile("ct", 1);
    EXPECT_EQ(SLL_U::VorschussUpdate(1, 7, Y), 1);
    EXPECT_DOUBLE_EQ(RunDir::values(1).Wert[0][12], 175);
    EXPECT_EQ(RunDir::values(3).Wert, unit3.Wert);
}

TEST(Prepayments, RefusedObjectLockChangesNothing)
{
    RunDir dir;
    const int t = RunDir::tenant("M1", 500, 50);
    RunDir::object(1);
    RunDir::unit(1, [&](auto& u, auto& v) {
        u.MtrNr[0] = qint16(t);
        v.Wert[1][5] = 50;
    });
    SLL_F::SllFile("ot", 1);
    SLL_F::Sll.SllValue[1] = 20;
    SLL_F::SllFile("put", 1, 1);
    SLL_F::SllFile("ct", 1);
    auto other = rt::test::spawnHelper("obj", dir.dir, QStringList{});
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send("lock"), "1");
    {
        rt::test::MsgScript boxes{{"Daten in Bearbeitung!", rt::Answer::Cancel}};
        EXPECT_EQ(SLL_U::VorschussUpdate(1, 1, Y), 0);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_DOUBLE_EQ(RunDir::values(1).Wert[1][5], 50);
    EXPECT_DOUBLE_EQ(RunDir::rentData(t).HvxBetrag[4], 50);
    other->finish();
}

// The rent data cut inside a record, cut by the second tenant's record or emptied: the run
// books no tenant, names the file in its log and leaves every byte; put back, it books both.
TEST(DebitRuns, DamagedRentDataStopTheRunBeforeItBooks)
{
    enum class Cut { InsideRecord, ByRecord, Emptied };
    struct Case { const char* what; Cut cut; } cases[] = {
        {"cut inside the last record", Cut::InsideRecord},
        {"cut by the last record", Cut::ByRecord},
        {"emptied", Cut::Emptied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunDir dir;
        const int m1 = RunDir::tenant("M1", 400);
        const int m2 = RunDir::tenant("M2", 600);
        RunDir::object(2);
        RunDir::unit(1, [&](auto& u, auto&) { u.MtrNr[0] = qint16(m1); });
        RunDir::unit(2, [&](auto& u, auto&) { u.MtrNr[0] = qint16(m2); });
        ADR_F::AdrHead.Grp = "MTR";
        const QString hvx = QFileInfo(QV_STD::FileNative(ADR_F::AdrDataDir() + "MTRHVX.qvd")).absoluteFilePath();
        ADR_F::AdrReset();
        const QByteArray whole = rt::test::readAll(hvx);
        ASSERT_EQ(whole.size(), (m2 + 1) * 256);
        const QByteArray cut = c.cut == Cut::InsideRecord ? whole.left(whole.size() - 100)
                               : c.cut == Cut::ByRecord   ? whole.left(whole.size() - 256)
                                                          : QByteArray();
        rt::test::writeAll(hvx, cut);

        QStringList boxes;
        {
            rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
                boxes << r.text;
                return rt::DialogReply{rt::Answer::Ok, {}, {}};
            });
            EXPECT_EQ(SLL_U::MieteSoll(1, 4, Y), 0);
        }
        ASSERT_EQ(boxes.size(), 1) << boxes.join("\n").toStdString();
        EXPECT_TRUE(boxes[0].contains("Mietdaten beschädigt: " + hvx)) << boxes[0].toStdString();
        EXPECT_TRUE(book("MTR").empty());
        EXPECT_EQ(rt::test::readAll(hvx), cut);

        rt::test::writeAll(hvx, whole);
        EXPECT_EQ(SLL_U::MieteSoll(1, 4, Y), 1);
        const std::vector<Booked> r = book("MTR");
        ASSERT_EQ(r.size(), 2u);
        EXPECT_DOUBLE_EQ(r[0].gross, 400);
        EXPECT_DOUBLE_EQ(r[1].gross, 600);
        expectPersonsAgree("MTR", r);
        EXPECT_EQ(rt::test::readAll(hvx), whole);
    }
}
