// SOLL and IST turnover of a settlement from fixture receipt and payment books.
#include "AbrTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <filesystem>
#include <functional>

using abrtest::AbrDir;
using abrtest::beleg;
using abrtest::fmt;
using abrtest::zahlung;
using rt::PackedDate;
using rt::test::MsgScript;

namespace {

// The year counts from 1900, so 124 is 2024; the book calls below take the year in the same form.
const PackedDate Mar1{124, 3, 1}, Mar31{124, 3, 31};
const QString TooLarge = QStringLiteral("Der Abrechnungsbereich ist zu groß!");

// Tenant groups: rent in group 1, advances in group 2, another revenue in group 3.
void tenantLists(const AbrDir& d, bool variants = true)
{
    // The number beside each key is the group whose sum in GrpSoll and GrpIst takes that key's
    // turnover. BKV and HKV share group 2, so their amounts are expected added together there.
    std::vector<std::pair<QString, int>> keys = {{"MTE", 1}, {"BKV", 2}, {"HKV", 2}, {"MTE1", 1}, {"ERL", 3}};
    // With the variants left out, the shares of an MTE1 receipt have no BKV1 or HKV1 to go to and
    // must fall back to BKV and HKV.
    if (variants) {
        keys.push_back({"BKV1", 2});
        keys.push_back({"HKV1", 2});
    }
    d.groups("UMSK", keys);
    // The order matters: tests read ZeWerte[1] as BANK and ZeWerte[2] as VRR, so a key put in
    // front would shift those indexes.
    d.groups("ZEK", {{"BANK", 0}, {"VRR", 0}});
    d.groups("FBK", {{"UST", 0}});
}

// Formats the table element of a key as net/VAT/gross. A key missing from the list does not fail
// here: it reads element 0, where turnover without a group is collected.
QString row(const AbrCalc& a, const std::array<AbrWert, AbrCalc::GrpMax + 1>& t, const QString& key)
{
    return fmt(t[std::size_t(a.GrpIndex(key))]);
}

// Element 0 of such a list holds the number of entries and the record numbers start at element 1,
// so the copy leaves the count out and has exactly l[0] values.
std::vector<int> list(const RBX_F::RbGrpList& l)
{
    return std::vector<int>(l.begin() + 1, l.begin() + 1 + l[0]);
}

// How many descriptors of this process have the file open.
int openCount(const QString& path)
{
    // The links in /proc/self/fd show resolved paths, so the path is made canonical first; a
    // temporary directory reached through a symbolic link would otherwise never match.
    const std::filesystem::path target = QFileInfo(path).canonicalFilePath().toStdString();
    int n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        // Reading a link can fail when a descriptor has gone in the meantime. The error code
        // overload then returns an empty path instead of throwing out of the test.
        std::error_code ec2;
        if (std::filesystem::read_symlink(e.path(), ec2) == target) ++n;
    }
    return n;
}

bool allZero(const AbrCalc& a)
{
    // Exact comparison with 0 is intended: after a failed settlement the tables have to be
    // cleared, so there is no rounding to allow for.
    auto zero = [](const AbrWert& w) { return w.Netto == 0 && w.Ust == 0 && w.Brutto == 0; };
    for (const auto* t : {&a.UmsSoll, &a.UmsIst, &a.UmsDiff, &a.ZeWerte})
        for (const AbrWert& w : *t)
            if (!zero(w)) return false;
    for (const auto* t : {&a.GrpSoll, &a.GrpIst})
        for (const AbrWert& w : *t)
            if (!zero(w)) return false;
    for (const AbrWert* w : {&a.SollSum, &a.IstSum, &a.ZeSum, &a.SktSum, &a.AoaSum, &a.AoeSum, &a.KorrSum, &a.DiffSum})
        if (!zero(*w)) return false;
    // The lists of counted records are globals outside AbrCalc, so they need their own check. Only
    // their counts are looked at; old entries behind a count of 0 do not matter.
    return RBX_F::RbGrpTab1[0] == 0 && RBX_F::RbGrpTab2[0] == 0;
}

} // namespace

TEST(AbrSoll, TenantSharesGoToTheAdvanceGroups)
{
    // The expected strings are net/VAT/gross. The shares are net amounts taken out of the
    // receipt's own key, and the VAT follows the receipt's ratio of 38/200 = 0.19. With shares 50
    // and 20, the own key keeps 200 - 50 - 20 = 130 net and 24.70 VAT, while the advances get
    // 50.00/9.50 and 20.00/3.80.
    struct Case {
        const char* key;
        bool variants;
        double share1, share2;
        const char *own, *bkvKey, *bkv, *hkvKey, *hkv;
    } cases[] = {
        {"MTE", true, 50, 0, "150.00/28.50/178.50", "BKV", "50.00/9.50/59.50", "HKV", "0.00/0.00/0.00"},
        {"MTE1", true, 50, 20, "130.00/24.70/154.70", "BKV1", "50.00/9.50/59.50", "HKV1", "20.00/3.80/23.80"},
        {"MTE1", false, 50, 20, "130.00/24.70/154.70", "BKV", "50.00/9.50/59.50", "HKV", "20.00/3.80/23.80"},
        // A key that matches no group is counted in element 0 and gives its shares away too.
        {"XXXX", true, 50, 20, "130.00/24.70/154.70", "BKV", "50.00/9.50/59.50", "HKV", "20.00/3.80/23.80"},
    };
    for (const Case& c : cases) {
        AbrDir d("MTR");
        tenantLists(d, c.variants);
        d.receipts(124, {beleg(PackedDate(124, 3, 10), c.key, 200.0, 38.0, c.share1, c.share2)});
        AbrCalc a;
        d.prepare(a, Mar1, Mar31);
        ASSERT_EQ(a.CalcAbr(), 0) << c.key;
        // The index is kept because it is 0 for XXXX, which decides below whether group 1 may have
        // received anything.
        const int own = a.GrpIndex(c.key);
        EXPECT_EQ(fmt(a.UmsSoll[std::size_t(own)]), c.own) << c.key;
        EXPECT_EQ(row(a, a.UmsSoll, c.bkvKey), c.bkv) << c.key;
        EXPECT_EQ(row(a, a.UmsSoll, c.hkvKey), c.hkv) << c.key;
        // Moving shares between keys must not change the total, so the sum is the whole receipt in
        // every case.
        EXPECT_EQ(fmt(a.SollSum), "200.00/38.00/238.00") << c.key;
        EXPECT_EQ(list(RBX_F::RbGrpTab1), std::vector<int>{1});
        // Group sums take the groups only, not element 0.
        EXPECT_EQ(fmt(a.GrpSoll[2]), c.share2 != 0 ? "70.00/13.30/83.30" : "50.00/9.50/59.50") << c.key;
        EXPECT_EQ(fmt(a.GrpSoll[1]), own > 0 ? c.own : "0.00/0.00/0.00") << c.key;
        // There are no payments here, hence no discounts and no IST: both the corrected sum and
        // the difference stay equal to the SOLL.
        EXPECT_EQ(fmt(a.KorrSum), "200.00/38.00/238.00");
        EXPECT_EQ(fmt(a.DiffSum), "200.00/38.00/238.00");
    }
}

TEST(AbrSoll, ShareKeysOfEachAddressGroup)
{
    // to1 and to2 name the keys that must receive the first and second share. For KRD the first
    // share depends on the receipt key and on the list: PROV gives it to PSTR when the list has
    // that key and otherwise to AGR1, while WARE uses AGR1 even with PSTR present.
    struct Case {
        const char* group;
        const char* list;
        std::vector<std::pair<QString, int>> keys;
        const char* receiptKey;
        const char *to1, *to2;
    } cases[] = {
        {"DBT", "UMSK", {{"ERL", 1}, {"WVK", 2}, {"UGR2", 3}}, "ERL", "WVK", "UGR2"},
        {"VSA", "UMSK", {{"VPRV", 1}, {"STR", 2}, {"UMS", 3}}, "VPRV", "STR", "UMS"},
        {"EGT", "WEGK", {{"WGS", 1}, {"MSVH", 2}, {"FIXK", 3}}, "WGS", "MSVH", "FIXK"},
        {"KRD", "EINK", {{"WARE", 1}, {"AGR1", 2}, {"AGR2", 3}, {"PSTR", 4}}, "WARE", "AGR1", "AGR2"},
        {"KRD", "EINK", {{"PROV", 1}, {"AGR1", 2}, {"AGR2", 3}, {"PSTR", 4}}, "PROV", "PSTR", "AGR2"},
        {"KRD", "EINK", {{"PROV", 1}, {"AGR1", 2}, {"AGR2", 3}}, "PROV", "AGR1", "AGR2"},
    };
    for (const Case& c : cases) {
        AbrDir d(c.group);
        d.groups(c.list, c.keys);
        // KRD takes its payment accounts from ZAK, the other address groups here from ZEK.
        d.groups(QString(c.group) == "KRD" ? "ZAK" : "ZEK", {{"BANK", 0}});
        d.receipts(124, {beleg(PackedDate(124, 3, 10), c.receiptKey, 100.0, 19.0, 30.0, 10.0)});
        AbrCalc a;
        d.prepare(a, Mar1, Mar31);
        ASSERT_EQ(a.CalcAbr(), 0);
        const QString what = QString(c.group) + " " + c.receiptKey;
        // 100.00 less the shares 30.00 and 10.00 leaves 60.00, and 19 % VAT is split in the same
        // proportion: 11.40, 5.70 and 1.90.
        EXPECT_EQ(row(a, a.UmsSoll, c.receiptKey), "60.00/11.40/71.40") << qPrintable(what);
        EXPECT_EQ(row(a, a.UmsSoll, c.to1), "30.00/5.70/35.70") << qPrintable(what);
        EXPECT_EQ(row(a, a.UmsSoll, c.to2), "10.00/1.90/11.90") << qPrintable(what);
        EXPECT_EQ(fmt(a.SollSum), "100.00/19.00/119.00") << qPrintable(what);
    }
}

TEST(AbrSoll, RangeCancellationAndGroupNumbers)
{
    AbrDir d("MTR");
    d.groups("UMSK", {{"MTE", 1}, {"BKV", 2}, {"HKV", 2}, {"ODD", 12}});
    d.groups("ZEK", {{"BANK", 0}});
    d.receipts(124, {beleg(PackedDate(124, 2, 29), "MTE", 1000.0, 0.0),   // before the range
                     beleg(PackedDate(124, 3, 1), "MTE", 500.0, 0.0),
                     beleg(PackedDate(124, 3, 5), "ODD", 80.0, 15.2),
                     beleg(PackedDate(124, 3, 31), "MTE", -200.0, 0.0),    // a cancellation
                     beleg(PackedDate(124, 4, 1), "MTE", 1000.0, 0.0)});   // after it
    AbrCalc a;
    d.prepare(a, Mar1, Mar31);
    ASSERT_EQ(a.CalcAbr(), 0);
    // Both ends of the range are included: the receipts of 1 and 31 March are listed, those of 29
    // February and 1 April are not.
    EXPECT_EQ(list(RBX_F::RbGrpTab1), (std::vector<int>{2, 3, 4}));
    // The cancellation is counted with its sign: 500.00 - 200.00 = 300.00.
    EXPECT_EQ(row(a, a.UmsSoll, "MTE"), "300.00/0.00/300.00");
    EXPECT_EQ(row(a, a.UmsSoll, "ODD"), "80.00/15.20/95.20");
    EXPECT_EQ(fmt(a.SollSum), "380.00/15.20/395.20");
    // Group number 12 has no group sum.
    EXPECT_EQ(fmt(a.GrpSoll[1]), "300.00/0.00/300.00");
    // The 80.00 of ODD is in the total and in its own row, but must not turn up in any of the
    // group sums 1 to 9.
    for (int g = 2; g <= 9; ++g) EXPECT_EQ(fmt(a.GrpSoll[std::size_t(g)]), "0.00/0.00/0.00") << g;
}

TEST(AbrIst, PaymentsOfTheRange)
{
    AbrDir d("MTR");
    tenantLists(d);
    // The receipts lie before the range, so they add no SOLL; they are needed for the key and the
    // VAT ratio of the March payments.
    const PackedDate feb{124, 2, 10};
    d.receipts(124, {beleg(feb, "MTE", 100.0, 19.0),                 // 1: ratio 0.19
                     beleg(feb, "ERL", 0.0, 0.0),                     // 2: no net, ratio 0
                     beleg(feb, "MTE", 100.0, 19.0)});                // 3
    // A payment is a gross amount, split by the VAT ratio of its receipt: 119.00 / 1.19 = 100.00
    // net, and for the discount 5.95 / 1.19 = 5.00. With ratio 0 the 50.00 stays wholly net.
    d.payments(124, {zahlung({124, 3, 5}, 1, feb, 119.0),             // IST 100/19/119
                     zahlung({124, 3, 6}, 2, feb, 50.0),              // IST without VAT
                     zahlung({124, 3, 7}, 1, feb, 5.95, "SKT"),       // discount, not IST
                     zahlung({124, 3, 8}, 0, {}, 40.0, "VRR"),        // no receipt, not IST
                     zahlung({124, 4, 1}, 3, feb, 119.0),             // after the range
                     [&] {                                            // shares moved in the IST
                         auto z = zahlung({124, 3, 9}, 3, feb, 119.0);
                         // The moved share is a net amount and gets VAT on top: 23.80 * 0.19 =
                         // 4.52, so BKV receives 28.32 gross. MTE keeps the rest of its two
                         // payments: 200.00 - 23.80 = 176.20 net and 38.00 - 4.52 = 33.48 VAT.
                         z.GrpBtg[1] = 23.8;
                         return z;
                     }()});
    AbrCalc a;
    d.prepare(a, Mar1, Mar31);
    ASSERT_EQ(a.CalcAbr(), 0);
    EXPECT_EQ(row(a, a.UmsIst, "MTE"), "176.20/33.48/209.68");
    EXPECT_EQ(row(a, a.UmsIst, "BKV"), "23.80/4.52/28.32");
    EXPECT_EQ(row(a, a.UmsIst, "ERL"), "50.00/0.00/50.00");
    EXPECT_EQ(fmt(a.IstSum), "250.00/38.00/288.00");
    EXPECT_EQ(fmt(a.GrpIst[1]), "176.20/33.48/209.68");
    EXPECT_EQ(fmt(a.GrpIst[2]), "23.80/4.52/28.32");
    EXPECT_EQ(fmt(a.GrpIst[3]), "50.00/0.00/50.00");
    EXPECT_EQ(fmt(a.ZeWerte[1]), "250.00/38.00/288.00");   // BANK
    EXPECT_EQ(fmt(a.ZeWerte[2]), "40.00/0.00/40.00");      // VRR
    // The receipts of money include the VRR payment without a receipt, so this sum is 40.00 above
    // the IST; the discount is in neither.
    EXPECT_EQ(fmt(a.ZeSum), "290.00/38.00/328.00");
    EXPECT_EQ(fmt(a.SktSum), "5.00/0.95/5.95");
    // Payment 5 is dated after the range. The discount and the payment without a receipt are
    // listed too, although they are not IST.
    EXPECT_EQ(list(RBX_F::RbGrpTab2), (std::vector<int>{1, 2, 3, 4, 6}));
    // The value 1 marks an entry whose number refers to the payment book.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(RBX_F::RbGrpTab3[std::size_t(i)], 1) << i;
    // Nothing of the range is invoiced: every difference is the IST negated.
    EXPECT_EQ(row(a, a.UmsDiff, "MTE"), "-176.20/-33.48/-209.68");
    EXPECT_EQ(fmt(a.DiffSum), "-250.00/-38.00/-288.00");
    // With a SOLL of 0 the corrected sum is just the discount taken off.
    EXPECT_EQ(fmt(a.KorrSum), "-5.00/-0.95/-5.95");
}

// The two passes over the payment book each take the book as it stands when they run:
// a payment changed, added or left alone between them shows in the second pass only.
TEST(AbrIst, EachPaymentPassSeesTheBookAsItStands)
{
    struct Case {
        const char* what;
        std::function<void()> between;
        const char* ist;   // first pass
        const char* ze;    // second pass
    };
    const PackedDate feb{124, 2, 10};
    const std::vector<Case> cases = {
        {"unchanged", [] {}, "100.00/19.00/119.00", "100.00/19.00/119.00"},
        {"amount changed",
         [] {
             // The record is loaded into the global buffer before it is changed, so that the put
             // writes its other fields back unaltered.
             RBX_F::ZbFile("get", 1, 124, 1);
             RBX_F::Zb.Betrag = 59.5;
             RBX_F::ZbFile("put", 1, 124, 1);
             RBX_F::ZbFile("close", 1, 124, 0);
         },
         "100.00/19.00/119.00", "50.00/9.50/59.50"},
        {"payment added",
         [&] {
             RBX_F::Zb = zahlung({124, 3, 20}, 1, feb, 23.8);
             // Appends the buffer as a further record, which the second pass must then find:
             // 119.00 + 23.80 = 142.80 gross, 120.00 net.
             RBX_F::ZbFile("newdat", 1, 124, 0);
             RBX_F::ZbFile("close", 1, 124, 0);
         },
         "100.00/19.00/119.00", "120.00/22.80/142.80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AbrDir d("MTR");
        tenantLists(d);
        d.receipts(124, {beleg(feb, "MTE", 100.0, 19.0)});
        d.payments(124, {zahlung({124, 3, 5}, 1, feb, 119.0)});
        AbrCalc a;
        d.prepare(a, Mar1, Mar31);
        // The passes are called one by one here instead of through CalcAbr, so the tables have to
        // be cleared first.
        a.DelAbrDat();
        int year = 124;
        ASSERT_EQ(a.CalcRBUmsSoll(year), 1);
        ASSERT_EQ(a.CalcZBUmsIst(year), 1);
        d.setGroup();
        c.between();
        ASSERT_EQ(a.CalcZBZe(year), 1);
        // IstSum was filled before the change and keeps the old amount; ZeSum comes from the pass
        // after it. Halving the payment to 59.50 therefore gives 50.00 net in ZeSum only.
        EXPECT_EQ(fmt(a.IstSum), c.ist);
        EXPECT_EQ(fmt(a.ZeSum), c.ze);
    }
}

TEST(AbrIst, PaidOnTheReceiptCountsOnceWithAndWithoutPaymentRecord)
{
    for (bool hasRecord : {false, true}) {
        AbrDir d("MTR");
        tenantLists(d);
        auto r = beleg(PackedDate(124, 2, 20), "MTE", 100.0, 19.0);
        // Payment and discount together settle the 119.00. At 19 % they split into 97.00 + 18.43
        // and 3.00 + 0.57.
        r.Bezahlt = 115.43;
        r.Skonto = 3.57;
        r.ZahlDatum = PackedDate(124, 3, 10);
        r.ZahlKonto = "VRR";
        // This bit says that the paid amount also stands in the payment book. It must then be
        // taken from there and not a second time from the receipt.
        if (hasRecord) QV_STD::BitSet(r.Status, RBX_F::RbPaidHasRecord);
        auto late = r;
        late.ZahlDatum = PackedDate(124, 4, 2);   // paid after the range
        // The late receipt takes place 1, so the one that counts is number 2, which is the number
        // the payment record below refers to.
        d.receipts(124, {late, r});
        // The payment record of the paid amount, as the receipt book writes it.
        if (hasRecord) d.payments(124, {zahlung(PackedDate(124, 3, 10), 2, r.BelDatum, 115.43, "VRR")});
        AbrCalc a;
        d.prepare(a, Mar1, Mar31);
        ASSERT_EQ(a.CalcAbr(), 0);
        EXPECT_EQ(fmt(a.ZeWerte[2]), "97.00/18.43/115.43") << hasRecord;
        EXPECT_EQ(fmt(a.ZeSum), "97.00/18.43/115.43") << hasRecord;
        EXPECT_EQ(fmt(a.SktSum), "3.00/0.57/3.57") << hasRecord;
        // The entry is the number of the payment record, 1, or without one the number of the
        // receipt, 2. RbGrpTab3 tells the two apart: 1 for the payment book, 0 for the receipt
        // book.
        EXPECT_EQ(list(RBX_F::RbGrpTab2), std::vector<int>{hasRecord ? 1 : 2}) << hasRecord;
        EXPECT_EQ(RBX_F::RbGrpTab3[1], hasRecord ? 1 : 0);
        // Only the payment record is IST.
        EXPECT_EQ(row(a, a.UmsIst, "MTE"), hasRecord ? "97.00/18.43/115.43" : "0.00/0.00/0.00");
    }
}

TEST(AbrIst, DiscountsAndExtraordinaryItemsByGroup)
{
    // Each payment of 11.90 is 10.00 net and 1.90 VAT. AOA and AOE change sign between the two
    // sides: DBT has AOE negative, KRD has AOA negative. The corrected sum is SOLL - SKT - AOA -
    // AOE, so a negative item raises it: 100 - (-10) = 110.
    struct Case {
        const char* group;
        const char* key;
        const char *skt, *aoa, *aoe, *korr;
        const char* ist = "0.00/0.00/0.00";
    } cases[] = {
        {"DBT", "SKT", "10.00/1.90/11.90", "0.00/0.00/0.00", "0.00/0.00/0.00", "90.00/17.10/107.10"},
        {"DBT", "AOA", "0.00/0.00/0.00", "10.00/1.90/11.90", "0.00/0.00/0.00", "90.00/17.10/107.10"},
        {"DBT", "AFA", "0.00/0.00/0.00", "10.00/1.90/11.90", "0.00/0.00/0.00", "90.00/17.10/107.10"},
        {"DBT", "AOE", "0.00/0.00/0.00", "0.00/0.00/0.00", "-10.00/-1.90/-11.90", "110.00/20.90/130.90"},
        {"KRD", "SKT", "10.00/1.90/11.90", "0.00/0.00/0.00", "0.00/0.00/0.00", "90.00/17.10/107.10"},
        {"KRD", "AOA", "0.00/0.00/0.00", "-10.00/-1.90/-11.90", "0.00/0.00/0.00", "110.00/20.90/130.90"},
        {"KRD", "AOE", "0.00/0.00/0.00", "0.00/0.00/0.00", "10.00/1.90/11.90", "90.00/17.10/107.10"},
        // Four characters beginning with a special key are no payment and no discount;
        // only the exact special keys are kept out of the IST.
        {"DBT", "SKTX", "0.00/0.00/0.00", "0.00/0.00/0.00", "0.00/0.00/0.00", "100.00/19.00/119.00",
         "10.00/1.90/11.90"},
    };
    for (const Case& c : cases) {
        const bool krd = QString(c.group) == "KRD";
        AbrDir d(c.group);
        d.groups(krd ? "EINK" : "UMSK", {{"ERL", 1}});
        d.groups(krd ? "ZAK" : "ZEK", {{"BANK", 0}});
        d.receipts(124, {beleg(PackedDate(124, 3, 1), "ERL", 100.0, 19.0)});
        d.payments(124, {zahlung(PackedDate(124, 3, 20), 1, PackedDate(124, 3, 1), 11.90, c.key)});
        AbrCalc a;
        d.prepare(a, Mar1, Mar31);
        ASSERT_EQ(a.CalcAbr(), 0);
        const QString what = QString(c.group) + " " + c.key;
        EXPECT_EQ(fmt(a.SktSum), c.skt) << qPrintable(what);
        EXPECT_EQ(fmt(a.AoaSum), c.aoa) << qPrintable(what);
        EXPECT_EQ(fmt(a.AoeSum), c.aoe) << qPrintable(what);
        EXPECT_EQ(fmt(a.KorrSum), c.korr) << qPrintable(what);
        EXPECT_EQ(fmt(a.IstSum), c.ist) << qPrintable(what);
        EXPECT_EQ(fmt(a.ZeSum), "0.00/0.00/0.00") << qPrintable(what);
        // The payment is listed whatever its key, even when it enters neither the IST nor the sum
        // of money received.
        EXPECT_EQ(list(RBX_F::RbGrpTab2), std::vector<int>{1}) << qPrintable(what);
        EXPECT_EQ(RBX_F::RbGrpTab3[1], 1);
    }
}

TEST(AbrIst, SimpleRentBookkeepingTurnsTheDifferenceIntoTheIstNegated)
{
    // Either bit 1 of the client or bit 1 of the head record is enough to switch. MTE is invoiced
    // and paid with 100.00, which gives 0 normally and -100.00 when switched; ERL is invoiced but
    // unpaid, which gives 100.00 or 0.
    struct Case {
        int parmBits, optBits;
        const char *diff, *sum;
    } cases[] = {
        {0, 0, "0.00/0.00/0.00", "100.00/19.00/119.00"},
        {1, 0, "-100.00/-19.00/-119.00", "-100.00/-19.00/-119.00"},
        {0, 1, "-100.00/-19.00/-119.00", "-100.00/-19.00/-119.00"},
        {2, 2, "0.00/0.00/0.00", "100.00/19.00/119.00"},   // the house-money bit is another one
    };
    for (const Case& c : cases) {
        AbrDir d("MTR");
        tenantLists(d);
        d.receipts(124, {beleg(PackedDate(124, 3, 1), "MTE", 100.0, 19.0), beleg(PackedDate(124, 3, 2), "ERL", 100.0, 19.0)});
        d.payments(124, {zahlung(PackedDate(124, 3, 20), 1, PackedDate(124, 3, 1), 119.0)});
        // These are global buffers, so every case sets both and none inherits the bits of the case
        // before.
        MDT_F::Mdt.ParmBits = qint16(c.parmBits);
        MDT_F::MdtHead.OptBits = qint16(c.optBits);
        AbrCalc a;
        d.prepare(a, Mar1, Mar31);
        ASSERT_EQ(a.CalcAbr(), 0);
        EXPECT_EQ(row(a, a.UmsDiff, "MTE"), c.diff) << c.parmBits << c.optBits;
        EXPECT_EQ(fmt(a.DiffSum), c.sum) << c.parmBits << c.optBits;
        const bool simple = c.parmBits == 1 || c.optBits == 1;
        EXPECT_EQ(row(a, a.UmsDiff, "ERL"), simple ? "0.00/0.00/0.00" : "100.00/19.00/119.00");
    }
}

TEST(AbrIst, AJanuaryPaymentReadsItsReceiptFromTheBookOfItsYear)
{
    AbrDir d("MTR");
    tenantLists(d);
    // All three payments name receipt number 1; only the receipt date tells which year's book is
    // meant. A lookup by number alone would give every one of them the ERL receipt with 7 % VAT.
    const PackedDate dec{124, 12, 15}, jan{125, 1, 2}, nov23{123, 11, 1};
    d.receipts(124, {beleg(dec, "MTE", 100.0, 19.0)});
    d.receipts(125, {beleg(jan, "ERL", 100.0, 7.0)});
    d.payments(125, {zahlung({125, 1, 10}, 1, dec, 119.0),     // December receipt of 2024
                     zahlung({125, 1, 11}, 1, jan, 107.0),     // receipt 1 of this year
                     zahlung({125, 1, 12}, 1, nov23, 119.0)}); // a year without receipt book
    // The window keeps this year's books open (one use) and one nested use more.
    RBX_F::RbFile("open", 1, 125, 0);
    RBX_F::RbFile("ot", 1, 125, 0);
    RBX_F::ZbFile("open", 1, 125, 0);
    const QString book25 = d.year(1, 125, "RBMTR25.001");
    AbrCalc a;
    d.prepare(a, PackedDate(125, 1, 1), PackedDate(125, 1, 31));
    ASSERT_EQ(a.CalcAbr(), 0);
    EXPECT_EQ(row(a, a.UmsIst, "MTE"), "100.00/19.00/119.00");
    EXPECT_EQ(row(a, a.UmsIst, "ERL"), "100.00/7.00/107.00");
    // Without a receipt there is neither a key nor a ratio, so the payment goes to element 0 with
    // its full 119.00 as net.
    EXPECT_EQ(fmt(a.UmsIst[0]), "119.00/0.00/119.00");
    EXPECT_EQ(fmt(a.IstSum), "319.00/26.00/345.00");
    EXPECT_EQ(fmt(a.ZeWerte[1]), "319.00/26.00/345.00");
    EXPECT_EQ(fmt(a.SollSum), "100.00/7.00/107.00");
    // Looking for the missing receipt must not create an empty book for 2023.
    EXPECT_FALSE(QFileInfo::exists(d.year(1, 123, "RBMTR23.001")));

    // This year's receipt book is open again with both uses.
    EXPECT_EQ(openCount(book25), 1);
    // The nested uses share one descriptor. The first close only gives back one use and the file
    // stays open; the second one really closes it. If the settlement had lost a use, the file
    // would already be closed after the first.
    RBX_F::RbFile("ct", 1, 125, 0);
    EXPECT_EQ(openCount(book25), 1);
    RBX_F::RbFile("ct", 1, 125, 0);
    EXPECT_EQ(openCount(book25), 0);
}

namespace {

// result is what CalcAbr must return: 0 for success, 1 for a list that is full.
struct FullCase {
    int receipts, payments;
    int result;
};

void settleFullLists(const std::vector<FullCase>& cases)
{
    for (const FullCase& c : cases) {
        AbrDir d("MTR");
        tenantLists(d);
        using namespace RBX_F;
        // Holding the book open around the loop spares an open and close for each of up to 12,000
        // records.
        RbFile("ot", 1, 124, 0);
        for (int i = 1; i <= c.receipts; ++i) {
            // The day runs from 1 to 28, so every receipt falls in March however many there are.
            Rb = beleg(PackedDate(124, 3, 1 + i % 28), "MTE", 1.0, 0.19);
            // Paid on the receipt itself and without a payment record, so each receipt takes a
            // place in the payment list as well as in the receipt list.
            Rb.Bezahlt = 1.19;
            Rb.ZahlDatum = PackedDate(124, 3, 28);
            RbFile("put", 1, 124, i);
        }
        // The records were put at their places directly, so the header, record 0, must be given
        // their number before the book is used.
        RbHead.AnzDat = qint16(c.receipts);
        RbFile("put", 1, 124, 0);
        RbFile("ct", 1, 124, 0);
        ZbFile("ot", 1, 124, 0);
        for (int i = 1; i <= c.payments; ++i) {
            Zb = zahlung(PackedDate(124, 3, 1 + i % 28), 0, {}, 2.0);
            ZbFile("put", 1, 124, i);
        }
        ZbHead.AnzDat = qint16(c.payments);
        ZbFile("put", 1, 124, 0);
        ZbFile("ct", 1, 124, 0);

        AbrCalc a;
        d.prepare(a, Mar1, Mar31);
        MsgScript boxes;
        // The box is scripted just for the failing cases; the successful ones must run without any
        // message.
        if (c.result == 1) boxes.add({TooLarge, rt::Answer::Ok});
        EXPECT_EQ(a.CalcAbr(), c.result) << c.receipts << " " << c.payments;
        EXPECT_TRUE(boxes.done());
        if (c.result == 1) {
            EXPECT_EQ(boxes.seen().front().title, "Abrechnung");
            EXPECT_EQ(boxes.seen().front().style, rt::OkOnly | rt::Critical);
            EXPECT_TRUE(allZero(a)) << c.receipts << " " << c.payments;
        } else {
            EXPECT_EQ(RbGrpTab1[0], c.receipts);
            // Paid receipts and payments without a receipt are counted together here, which is why
            // few receipts can still fill the list.
            EXPECT_EQ(RbGrpTab2[0], c.receipts + c.payments);
            EXPECT_DOUBLE_EQ(a.SollSum.Netto, c.receipts);
        }
    }
}

} // namespace

TEST(AbrFail, AFullReceiptListFailsWithEveryTableZero)
{
    // A range over 9,999 receipts fails as well, also after the receipt book window
    // listed a whole book of 12,000.
    RBX_F::RbGrpDim(RBX_F::RbGrpTab1, 12000);
    // 9,998 entries still fit and 9,999 do not. The lists are global, so the larger size set above
    // must not raise this limit.
    settleFullLists({{9998, 0, 0}, {9999, 0, 1}, {12000, 0, 1}});
}

// The paid receipt uses one place: 1 + 9,997 = 9,998 fits, 1 + 9,998 = 9,999 fails. The receipt
// list holds a single entry in both cases, so the failure can come only from the payment list.
TEST(AbrFail, AFullPaymentListFailsWithEveryTableZero)
{
    // One payment on a receipt and the payments of the payment book share one list.
    settleFullLists({{1, 9997, 0}, {1, 9998, 1}});
}

TEST(AbrFail, ACancelledPaymentBookLockIsNoRangeMessage)
{
    AbrDir d("MTR");
    tenantLists(d);
    d.receipts(124, {beleg(PackedDate(124, 3, 1), "MTE", 100.0, 19.0)});
    // A second process holds the lock, since the conflict has to come from another copy of the
    // program.
    auto other = rt::test::spawnHelper("rbx-lock", d.dir, QStringList{"ZB", "MTR", "1", "124", "-1"});
    ASSERT_TRUE(other->ready());
    AbrCalc a;
    d.prepare(a, Mar1, Mar31);
    {
        MsgScript boxes{{QStringLiteral("Daten in Bearbeitung!"), rt::Answer::Cancel}};
        // The cancelled lock has its own result, 2, so that a caller can tell it from the full
        // list, which returns 1 with its range message.
        EXPECT_EQ(a.CalcAbr(), 2);
        EXPECT_TRUE(boxes.done());
    }
    // The receipt of 100.00 lies in the range and its book is not locked, yet no part of it may
    // remain in the tables or lists.
    EXPECT_TRUE(allZero(a));

    // Once the other copy lets go, the same settlement goes through.
    EXPECT_EQ(other->send("release"), "released");
    // The same AbrCalc is used again without a new prepare, so the failed run must leave its range
    // and settings intact.
    EXPECT_EQ(a.CalcAbr(), 0);
    EXPECT_EQ(fmt(a.SollSum), "100.00/19.00/119.00");
}
