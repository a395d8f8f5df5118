// Write-back of a person account row's split into its receipt, payment or
// clearing-account records, each checked by reading the files back.
#include "ADRKTO_list.h"
#include "KtoTestSupport.h"

#include <gtest/gtest.h>

using namespace ktotest;

namespace {

// Receipt 1 of gross 500.00 with a share 3 of 5.00, payment 1 of 300.00, the clearing
// account with January to March, the group-turnover carry-forward with 7.00 each.
struct WriteBooks : KtoBooks {
    explicit WriteBooks(const QString& grp) : KtoBooks(grp)
    {
        receipts({receipt(1, day(4, 2), "R-1", "Miete", 420, 80, {{0, 300}, {1, 100}, {3, 5}, {15, 80}})});
        payments({payment(1, day(4, 9), "BANK", 300, "Zahlung", "R-1")});
        clearing(1, {{0, 1}, {1, 10}, {2, 20}, {3, 30}, {4, 40}});
        carried(1, {{0, 7}, {1, 7}, {2, 7}, {15, 7}});
    }
    KtoCalc rowOf(const char* art, int from, double betrag, double g1, double g2, double g3, double ust) const
    {
        KtoCalc k = account(from, 12);
        k.KtoLstAnz = 1;
        KtoLstRow& r = k.KtoLst[1];
        r.Art = art;
        r.SatzNr = QString(art) == "V" ? 0 : 1;
        // A receipt row names its receipt as the loader reads it: number and date.
        if (QString(art) == "R") {
            r.BelNr = "R-1";
            r.Datum = day(4, 2);
        }
        // A payment row names its payment as the loader reads it: the record as stored.
        if (QString(art) == "Z") r.Zahlung = rt::encodeRecord(payment(1, day(4, 9), "BANK", 300, "Zahlung", "R-1"));
        r.Betrag = betrag, r.Grp1 = g1, r.Grp2 = g2, r.Grp3 = g3, r.USt = ust;
        return k;
    }
};

RBX_F::RbRecord storedReceipt(const QString& grp)
{
    RBX_F::RbFile("close", 0, 0, 0);
    RBX_F::RbHead.Gruppe = grp;
    RBX_F::RbFile("get", Mdt, Year, 1);
    return RBX_F::Rb;
}

RBX_F::ZbRecord storedPayment(const QString& grp)
{
    RBX_F::ZbFile("close", 0, 0, 0);
    RBX_F::ZbHead.Gruppe = grp;
    RBX_F::ZbFile("get", Mdt, Year, 1);
    return RBX_F::Zb;
}

} // namespace

TEST(KtoWriteBack, RowsToTheirRecords)
{
    enum What { Receipt, Payment, Clearing };
    struct Case {
        const char* what;
        const char* grp;
        const char* art;
        int from;
        double betrag, g1, g2, g3, ust;   // the row
        What check;
        std::vector<double> expected;
    } cases[] = {
        // receipt: share 0, 1, 2, 15, VAT, gross, net
        {"tenant receipt", "MTR", "R", 1, 500, 420, 80, 0, 0, Receipt, {415, 80, 0, 0, 0, 500, 500}},
        {"tenant receipt, VAT edited", "MTR", "R", 1, 500, 0, 100, 0, 50, Receipt, {345, 100, 0, 50, 50, 500, 450}},
        {"supplier receipt, negated", "KRD", "R", 1, -500, 0, -30, -10, -19, Receipt, {436, 30, 10, 19, 19, 500, 481}},
        // payment: share 0, 1, 2, 15, amount, split bit
        {"tenant payment", "MTR", "Z", 1, -300, -200, -100, 0, 0, Payment, {200, 100, 0, 0, 300, 1}},
        {"supplier payment, row signs", "KRD", "Z", 1, 300, 250, 30, 1, 19, Payment, {250, 30, 1, 19, 300, 1}},
        // carry-forward: Vrr 0, 1, 4, Vtrg 0, 1, 2, 15
        {"carry-forward from April", "MTR", "V", 4, 1000, 1, 2, 3, 4, Clearing, {940, 10, 40, 7, 7, 7, 7}},
        {"carry-forward from January", "MTR", "V", 1, 1000, 1, 100, 50, 10, Clearing, {1000, 10, 40, 840, 100, 50, 10}},
        {"supplier carry-forward from January", "KRD", "V", 1, 1000, 1, 100, 50, 10, Clearing,
         {1000, 10, 40, -840, -100, -50, -10}},
    };
    for (const Case& c : cases) {
        WriteBooks b(c.grp);
        KtoCalc k = b.rowOf(c.art, c.from, c.betrag, c.g1, c.g2, c.g3, c.ust);
        k.calcMtrBel(Mdt, Year, 1, 1);
        std::vector<double> got;
        if (c.check == Receipt) {
            const RBX_F::RbRecord rb = storedReceipt(c.grp);
            got = {rb.GrpBtg[0], rb.GrpBtg[1], rb.GrpBtg[2], rb.GrpBtg[15], rb.USt, rb.Brutto, rb.Netto};
            EXPECT_DOUBLE_EQ(rb.GrpBtg[3], 5) << c.what;
        } else if (c.check == Payment) {
            const RBX_F::ZbRecord zb = storedPayment(c.grp);
            got = {zb.GrpBtg[0], zb.GrpBtg[1], zb.GrpBtg[2], zb.GrpBtg[15], zb.Betrag, double(zb.ZbStatus & 1)};
        } else {
            ADR_F::AdrHead.Grp = c.grp;
            ADR_F::VrrFile("close", Year);
            ADR_F::VrrFile("get", Year, 1);
            ADR_F::VtrgFile("close", Year);
            ADR_F::VtrgFile("get", Year, 1);
            got = {ADR_F::Vrr[0], ADR_F::Vrr[1], ADR_F::Vrr[4], ADR_F::Vtrg[0], ADR_F::Vtrg[1], ADR_F::Vtrg[2], ADR_F::Vtrg[15]};
            if (c.from == 1) {
                EXPECT_DOUBLE_EQ(k.KtoLst[1].Grp1, 840) << c.what;
            }
            // The lock of the address is given back.
            EXPECT_EQ(ADR_F::AdrFile("lock", 1), 1) << c.what;
            ADR_F::AdrFile("unlock", 1);
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(KtoWriteBack, RowsWithoutASourceWriteNothing)
{
    struct Case { const char* what; const char* art; int adr; } cases[] = {
        {"journal row", "J", 1}, {"row entered by the user", " ", 1}, {"carry-forward without address", "V", 0},
    };
    for (const Case& c : cases) {
        WriteBooks b("MTR");
        ADR_F::VrrFile("close", Year);
        ADR_F::VtrgFile("close", Year);
        auto snapshot = [&] {
            std::vector<std::pair<QString, QByteArray>> files;
            for (const QString& dir : {b.year(Year), b.book()})
                for (const QString& f : QDir(dir).entryList(QDir::Files)) files.emplace_back(f, fibutest::readAll(dir + f));
            return files;
        };
        const auto before = snapshot();
        KtoCalc k = b.rowOf(c.art, 1, 999, 1, 2, 3, 4);
        k.calcMtrBel(Mdt, Year, c.adr, 1);
        const auto after = snapshot();
        EXPECT_EQ(after, before) << c.what;
    }
}

// Another copy holds the receipt's record lock: Cancel in its box leaves the receipt
// as stored and the row as typed.
TEST(KtoWriteBack, RefusedReceiptLockWritesNothing)
{
    WriteBooks b("MTR");
    const QByteArray rb = fibutest::readAll(b.bookPath("RB"));
    auto other = rt::test::spawnHelper("rbx-lock", b.dir, QStringList{"RB", "MTR", "1", QString::number(Year), "1"});
    ASSERT_TRUE(other->ready());
    KtoCalc k = b.rowOf("R", 1, 500, 420, 80, 0, 0);
    {
        rt::test::MsgScript boxes{{"Daten in Bearbeitung!", rt::Answer::Cancel}};
        k.calcMtrBel(Mdt, Year, 1, 1);
    }
    EXPECT_EQ(fibutest::readAll(b.bookPath("RB")), rb);
    EXPECT_DOUBLE_EQ(k.KtoLst[1].Grp2, 80);
    EXPECT_DOUBLE_EQ(k.KtoLst[1].Grp1, 420);
    EXPECT_EQ(other->send("release"), "released");
    EXPECT_EQ(other->finish(), 0);

    // Free again, the same row is written.
    k.calcMtrBel(Mdt, Year, 1, 1);
    EXPECT_DOUBLE_EQ(storedReceipt("MTR").GrpBtg[1], 80);
}
