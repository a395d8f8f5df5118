// Posting a new receipt to the Fibu: main entry, VAT entry, group entries, read back
// from the month journal and the balance file.
#include "RbxPostingSupport.h"

#include "FIBU_U.h"
#include "MDT_F.h"

#include <gtest/gtest.h>

#include <functional>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::journal;
using rbxtest::PostDir;

namespace {

// The receipt of most cases: customer 1 (KD001), 100.00 + 19 % VAT, January 2024.
void customerReceipt()
{
    // Rb is the shared receipt buffer that the posting reads, so it is cleared first; otherwise
    // shares set by an earlier case would be posted again.
    Rb = RbRecord();
    Rb.BelNr = "4711";
    Rb.BelDatum = rt::PackedDate(BookYear, 1, 15);
    Rb.UmsCode = "ERL";
    Rb.AdrIdx = 1;
    Rb.AdrCode = "KD001";
    Rb.Name = "Kunde GmbH";
    Rb.Betreff = "Lieferung März";
    Rb.Netto = 100.0;
    Rb.USt = 19.0;
    Rb.Brutto = 119.0;
    // The type comes back as the 11 on the main entry, while the VAT entry carries 9; KstStl comes
    // back as kst2 on both.
    Rb.BelTyp = 11;
    Rb.UStKey = 1;
    Rb.KstStl = 2;
}

// A receipt of a person group with gross = net and two shares in groups 1 and 2.
void personReceipt(const char* nr, const char* code, const char* betreff, double gross, double s1, double s2,
                   int typ, int adr, int unit = 0, const char* name = "")
{
    // VAT amount and key are not set here, so a case that needs VAT must set Netto, USt and UStKey
    // after this call.
    Rb = RbRecord();
    Rb.BelNr = nr;
    Rb.BelDatum = rt::PackedDate(BookYear, 1, 3);
    Rb.UmsCode = code;
    Rb.AdrIdx = qint16(adr);
    Rb.WhgNr = qint16(unit);
    Rb.Name = name;
    Rb.Betreff = betreff;
    Rb.Netto = gross;
    Rb.Brutto = gross;
    Rb.GrpBtg[1] = s1;
    Rb.GrpBtg[2] = s2;
    Rb.BelTyp = qint16(typ);
}

// Unit, address and VAT key are taken from Rb at the moment of the call, so the receipt must be
// complete before it. The result is 1 when the main entry was posted, even if a further entry was
// left out, and 0 when nothing was.
int book(const QString& group)
{
    return RbBookFibu(group, 1, Rb.WhgNr, Rb.AdrIdx, BookYear, Rb.UStKey);
}

// The first account rises by the amount and the second falls by it. Behind the bar stand the entry
// type, the person letter with its index, and the cost centre.
const QString Main = "1400/8400 119.00 4711 Lieferung März Kunde GmbH|11 D1 kst2";
// Takes the 19.00 of VAT back out of 8400, which the main entry credited with the gross 119.00, so
// that the net 100.00 remains there.
const QString Vat = "8400/1777 19.00 >USt19%,4711 Lieferung März Kunde GmbH|9 D1 kst2";

} // namespace

// The whole journal of January is compared, in order, so an entry too many fails a case just as a
// missing one does. Main comes first, then VAT, then the shares by rising index.
TEST(RbBookFibu, EntriesOfEachGroup)
{
    struct Case {
        const char* name;
        bool withUst1;
        std::function<QString()> prepare;   // addresses, switches and Rb; gives the group
        int result;
        QStringList entries;
    };
    // Several cases set client switches in shared buffers and later ones expect entries again, so
    // a switch must not outlive its case.
    const Case cases[] = {
        {"customer with VAT key 1", true,
         [] { PostDir::address("DBT", "KD001", "Kunde GmbH"); customerReceipt(); return QString("DBT"); },
         1, {Main, Vat}},
        {"no UST1: the plain VAT account", false,
         [] { PostDir::address("DBT", "KD001", "Kunde GmbH"); customerReceipt(); return QString("DBT"); },
         1, {Main, "8400/1776 19.00 >USt19%,4711 Lieferung März Kunde GmbH|9 D1 kst2"}},
        {"customer with a group share", true,
         [] {
             PostDir::address("DBT", "KD001", "Kunde GmbH");
             customerReceipt();
             // The share moves 50.00 from the receipt's account 8400 on to 8610; type and cost
             // centre are those of the main entry.
             Rb.GrpKenner[3] = "WVK";
             Rb.GrpBtg[3] = 50.0;
             Rb.GrpKenner[4] = "ERL";      // the receipt's own identifier moves nothing
             Rb.GrpBtg[4] = 10.0;
             Rb.GrpKenner[5] = "WVK";      // a share of 0 neither
             return QString("DBT");
         },
         1, {Main, Vat, "8400/8610 50.00 >WVK 4711/KD001|11 D1 kst2"}},
        {"supplier credit note: sides exchanged", true,
         [] {
             PostDir::address("KRD", "LF001", "Lieferant AG");
             customerReceipt();
             Rb.BelNr = "G-7";
             Rb.UmsCode = "WARE";
             Rb.AdrCode = "LF001";
             Rb.Name = "Lieferant AG";
             Rb.Betreff = "Gutschrift";
             // All amounts are negative, yet the journal shows positive ones: -119.00 becomes
             // 119.00 on 1600/3400, with the accounts swapped instead of the sign kept.
             Rb.Netto = -100.0;
             Rb.USt = -19.0;
             Rb.Brutto = -119.0;
             Rb.BelTyp = 21;
             Rb.KstStl = 0;
             Rb.GrpKenner[1] = "AUFW";
             // The share has to be negative like the gross to run the same way: -20.00 gives
             // 3400/4900 20.00.
             Rb.GrpBtg[1] = -20.0;
             return QString("KRD");
         },
         1, {"1600/3400 119.00 G-7 Gutschrift Lieferant AG|21 K1 kst0",
             "3400/1577 19.00 >VSt19%,G-7 Gutschrift Lieferant AG|9 K1 kst0",
             "3400/4900 20.00 >AUFW G-7/LF001|0 K1 kst0"}},
        {"gross 0 posts nothing, VAT and shares neither", true,
         [] {
             PostDir::address("DBT", "KD001", "Kunde GmbH");
             customerReceipt();
             // Net -19.00 and VAT 19.00 add up to gross 0. VAT and share are not 0 themselves, so
             // this shows that the gross alone decides.
             Rb.Netto = -19.0;
             Rb.Brutto = 0.0;
             Rb.GrpKenner[3] = "WVK";
             Rb.GrpBtg[3] = 50.0;
             return QString("DBT");
         },
         0, {}},
        {"tenant in simple rent bookkeeping", true,
         [] {
             // Bit 1 in the client's own record stops tenant postings; the owner case further down
             // sets the same bit and still posts.
             MDT_F::Mdt.ParmBits = 1;
             personReceipt("", "MTE", "Miete Jan", 650.0, 100.0, 50.0, 40, 0, 12, "Huber");
             return QString("MTR");
         },
         0, {}},
        {"tenant, simple rent bookkeeping for all client companies", true,
         [] {
             // The switch sits in the header here, not in the client's record, and has the same
             // effect on a tenant receipt.
             MDT_F::MdtHead.OptBits = 1;
             personReceipt("", "MTE", "Miete Jan", 650.0, 0, 0, 40, 0, 12, "Huber");
             return QString("MTR");
         },
         0, {}},
        {"owner in simple house-money bookkeeping", true,
         [] {
             // Owners have their own bit, 2, beside the tenants' bit 1.
             MDT_F::Mdt.ParmBits = 2;
             personReceipt("", "WGS", "Hausgeld Jan", 250.0, 0, 0, 81, 0, 3, "Eigner");
             return QString("EGT");
         },
         0, {}},
        {"tenant without address: unit 12 on every entry", true,
         [] {
             // With address index 0 the person is the unit, W12, and the name in the texts comes
             // from the receipt. The shares take types 41 and 42, following the main entry's 40,
             // and their month comes from the receipt date.
             personReceipt("", "MTE", "Miete Jan", 650.0, 100.0, 50.0, 40, 0, 12, "Huber");
             return QString("MTR");
         },
         1, {"1410/8105 650.00 Miete Jan Huber,|40 W12 kst0",
             "8105/8110 100.00 >BKV JAN 2024 Huber,|41 W12 kst0",
             "8105/8115 50.00 >HKV JAN 2024 Huber,|42 W12 kst0"}},
        {"tenant of a condominium client company", true,
         [] {
             // The flag changes the clearing account from 1410 to 1415 and sends both advance
             // shares to 8120. As an address is given, the person is M1 and the name is read from
             // it.
             MDT_F::Mdt.Flags = 1;
             PostDir::address("MTR", "MT001", "Mieter", "Max");
             personReceipt("", "MTE", "Miete Jan", 650.0, 100.0, 50.0, 40, 1);
             return QString("MTR");
         },
         1, {"1415/8105 650.00 Miete Jan Mieter,Max|40 M1 kst0",
             "8105/8120 100.00 >BKV JAN 2024 Mieter,Max|41 M1 kst0",
             "8105/8120 50.00 >HKV JAN 2024 Mieter,Max|42 M1 kst0"}},
        {"tenant identifier with a variant: its VAT account and advance accounts", true,
         [] {
             personReceipt("", "MTE2", "Miete Jan", 535.0, 100.0, 50.0, 40, 0, 12, "Huber");
             // personReceipt made the net equal to the gross, so it is split here: 500.00 + 35.00
             // = 535.00. The 2 at the end of MTE2 then steers the accounts to 8106, 1771 and 8111,
             // and falls back to 8115 where no variant is held.
             Rb.Netto = 500.0;
             Rb.USt = 35.0;
             Rb.UStKey = 2;
             return QString("MTR");
         },
         1, {"1410/8106 535.00 Miete Jan Huber,|40 W12 kst0",
             "8106/1771 35.00 >USt7%,Miete Jan Huber,|9 W12 kst0",
             "8106/8111 100.00 >BKV JAN 2024 Huber,|41 W12 kst0",     // BKV2 is held, HKV2 is not
             "8106/8115 50.00 >HKV JAN 2024 Huber,|42 W12 kst0"}},
        {"tenant settlement identifier: VAT variant missing, plain VAT account", true,
         [] {
             // The 3 at the end finds no VAT account of its own, so the VAT goes to 1777, the same
             // account as for a customer with key 1. Both shares are 0 and add no entry.
             personReceipt("", "BKA3", "BK-Abrechnung", 119.0, 0, 0, 40, 0, 12, "Huber");
             Rb.Netto = 100.0;
             Rb.USt = 19.0;
             Rb.UStKey = 1;
             return QString("MTR");
         },
         1, {"1410/8110 119.00 BK-Abrechnung Huber,|40 W12 kst0",
             "8110/1777 19.00 >USt19%,BK-Abrechnung Huber,|9 W12 kst0"}},
        {"insurer shares", true,
         [] {
             PostDir::address("VSA", "VS001", "Versicherung AG");
             // Insurer shares name the address code VS001 in their text where tenant shares name
             // the month, and they carry type 0 instead of a number following 71.
             personReceipt("V-17", "VPRV", "Provision", 300.0, 100.0, 20.0, 71, 1, 0, "Versicherung AG");
             return QString("VSA");
         },
         1, {"1400/8700 300.00 V-17 Provision Versicherung AG|71 V1 kst0",
             "8700/8520 100.00 >STR V-17 VS001 Provision|0 V1 kst0",
             "8700/8500 20.00 >UMS V-17 VS001 Provision|0 V1 kst0"}},
        {"owner shares (simple rent bookkeeping does not stop owners)", true,
         [] {
             MDT_F::Mdt.ParmBits = 1;
             PostDir::address("EGT", "EG001", "Eigner", "Erna");
             // The shares of 30.00 and 20.00 leave 8200 with types 82 and 83, counted on from the
             // receipt's 81.
             personReceipt("", "WGS", "Hausgeld Jan", 250.0, 30.0, 20.0, 81, 1);
             return QString("EGT");
         },
         1, {"1420/8200 250.00 Hausgeld Jan Eigner,Erna|81 E1 kst0",
             "8200/8210 30.00 >MSV-Honorar JAN 2024 Eigner,Erna|82 E1 kst0",
             "8200/8220 20.00 >Fixkosten JAN 2024 Eigner,Erna|83 E1 kst0"}},
        {"another group: clearing account VRR, identifier of the FBK list", true,
         [] {
             // No person letter exists for this group, so the entry shows "-" with index 0.
             personReceipt("S-1", "SONS", "Spende", 50.0, 0, 0, 5, 0, 0, "Verein");
             return QString("ADR");
         },
         1, {"1590/8400 50.00 S-1 Spende Verein|5 -0 kst0"}},
        {"identifier missing: nothing, no box", true,
         [] {
             PostDir::address("DBT", "KD001", "Kunde GmbH");
             customerReceipt();
             // An unknown identifier leaves no account to post to, so even the VAT, whose account
             // is known, stays out.
             Rb.UmsCode = "XXXX";
             return QString("DBT");
         },
         0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The directory must stand before prepare runs, because prepare stores addresses and sets
        // switches for it.
        PostDir d(c.withUst1);
        const QString group = c.prepare();
        EXPECT_EQ(book(group), c.result);
        EXPECT_EQ(journal(1), c.entries);
    }
}

// 8400 gets -119.00 from the main entry, +19.00 from the VAT and +50.00 from the share, which
// makes -50.00. The four balances add up to 0, as each entry moves one amount between two
// accounts.
TEST(RbBookFibu, BalancesFollowTheEntries)
{
    PostDir d;
    PostDir::address("DBT", "KD001", "Kunde GmbH");
    customerReceipt();
    Rb.GrpKenner[3] = "WVK";
    Rb.GrpBtg[3] = 50.0;
    ASSERT_EQ(book("DBT"), 1);
    const std::map<QString, double> expected = {{"1400", 119.0}, {"8400", -50.0}, {"1777", -19.0}, {"8610", -50.0}};
    EXPECT_EQ(rbxtest::balances(1), expected);
    // The address was read for the texts; the receipt itself is not touched.
    EXPECT_EQ(ADR_F::Adr.Code.trimmed(), "KD001");
    EXPECT_EQ(Rb.Status, 0);
}

// A month holds 90 entries, and the places needed are counted before the first is written: 89 + 2
// = 91 is refused whole, 88 + 2 = 90 just fits, and so does 89 + 1.
TEST(RbBookFibu, AMonthWithoutRoomForAllEntriesTakesNone)
{
    struct Case { int held; bool vat; int result, after; } cases[] = {
        {89, true, 0, 89},   // main and VAT need two places
        {88, true, 1, 90},
        {89, false, 1, 90},  // without VAT one place is enough
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        PostDir d;
        PostDir::address("DBT", "KD001", "Kunde GmbH");
        for (int i = 0; i < c.held; ++i) {
            fibutest::setEntry(1, 2, 1.0, rbxtest::key("1200"), rbxtest::key("8610"), 0, 0, 0, BookYear);
            ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
        }
        // Taken after the filling, since those entries move balances too.
        const auto before = rbxtest::balances(1);
        customerReceipt();
        // The gross has to drop to the net along with the VAT, so that a consistent receipt with a
        // single entry is left.
        if (!c.vat) {
            Rb.USt = 0;
            Rb.Brutto = 100.0;
        }
        {
            // For the cases that fit, the script stays empty: no box is expected.
            rt::test::MsgScript script;
            if (c.result == 0) script.add({"hat keinen Platz für die 2 Buchungen von Beleg 4711"});
            EXPECT_EQ(book("DBT"), c.result);
            EXPECT_TRUE(script.done());
        }
        EXPECT_EQ(fibutest::entryCount(1, 1, BookYear), c.after);
        if (c.result == 0) {
            EXPECT_EQ(rbxtest::balances(1), before);
        }
    }
}

// With the error log open, the refusal becomes one line of text there instead of a box. The log is
// compared whole, so a second line would fail the test.
TEST(RbBookFibu, AFullMonthGoesToTheErrorLogWhenItIsOpen)
{
    PostDir d;
    PostDir::address("DBT", "KD001", "Kunde GmbH");
    for (int i = 0; i < 90; ++i) {
        fibutest::setEntry(1, 2, 1.0, rbxtest::key("1200"), rbxtest::key("8610"), 0, 0, 0, BookYear);
        ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    }
    customerReceipt();
    // Opened after the filling, so that the log covers the receipt alone.
    QV_STD::ErrLog("open");
    EXPECT_EQ(book("DBT"), 0);
    EXPECT_EQ(QV_STD::ErrLogTxt, "Beleg 4711: Journal JANUAR 2024 voll - nicht gebucht\r\n");
}

// The main entry decides the result: if it can't be posted, nothing is and 0 comes back; if a VAT
// or group entry can't, the rest stands, 1 comes back and the entry left out is named.
TEST(RbBookFibu, AnEntryLeftOutIsReportedWithTheReceiptNumber)
{
    // No VAT identifier at all: the receipt is posted (main entry), the VAT entry is not
    // and says so.
    {
        PostDir d;
        // Writes an FBK list whose one row is the customers' clearing account, so the main entry
        // still finds 1400 while the VAT finds no identifier.
        d.writeList("FBK", {{"VRRD", "Verr. Debitoren", "1400", "1400", "0", "0"}});
        PostDir::address("DBT", "KD001", "Kunde GmbH");
        customerReceipt();
        rt::test::MsgScript script{{"Beleg 4711 ist in die Fibu gebucht, ohne diese Buchungen:\r\n"
                                    ">USt19%,4711 Lieferung März Kunde GmbH (Buchungskenner fehlt)"}};
        EXPECT_EQ(book("DBT"), 1);
        EXPECT_EQ(journal(1), QStringList{Main});
        EXPECT_TRUE(script.done());
    }
    // The same in a batch run: a line in the error log, no box.
    {
        PostDir d;
        d.writeList("FBK", {{"VRRD", "Verr. Debitoren", "1400", "1400", "0", "0"}});
        PostDir::address("DBT", "KD001", "Kunde GmbH");
        customerReceipt();
        QV_STD::ErrLog("open");
        EXPECT_EQ(book("DBT"), 1);
        EXPECT_TRUE(QV_STD::ErrLogTxt.contains(
            "Beleg 4711: >USt19%,4711 Lieferung März Kunde GmbH (Buchungskenner fehlt) - nicht gebucht\r\n"))
            << QV_STD::ErrLogTxt.toStdString();
    }
    // A group account missing from the chart: the chart check's own box, then the receipt's.
    {
        PostDir d;
        PostDir::address("DBT", "KD001", "Kunde GmbH");
        customerReceipt();
        // This identifier exists but leads to account 8999, which the chart lacks, so the reason
        // given is the account and not the identifier.
        Rb.GrpKenner[2] = "NOAC";
        Rb.GrpBtg[2] = 30.0;
        // The order matters: the chart check speaks while the entry is tried, the receipt's
        // summary follows once the rest is posted.
        rt::test::MsgScript script{{"Konto '8999'"}, {">NOAC 4711/KD001 (Konto fehlt)"}};
        EXPECT_EQ(book("DBT"), 1);
        EXPECT_EQ(journal(1), (QStringList{Main, Vat}));
        EXPECT_TRUE(script.done());
    }
    // The main account missing from the chart: the chart check's box, nothing posted.
    {
        PostDir d;
        PostDir::address("DBT", "KD001", "Kunde GmbH");
        customerReceipt();
        // The same identifier as the receipt's own now hits the main entry. There is no summary
        // box, as no posted receipt is left to report on.
        Rb.UmsCode = "NOAC";
        rt::test::MsgScript script{{"Konto '8999'"}};
        EXPECT_EQ(book("DBT"), 0);
        EXPECT_EQ(journal(1), QStringList{});
        EXPECT_TRUE(script.done());
    }
}

// The field holds 40 characters. The VAT prefix ">USt19%," uses 8 of them, so that text loses 8
// more of the subject and ends in the blank after "Ersatzteilen"; the name, which comes last, is
// lost from both.
TEST(RbBookFibu, MainAndVatTextsAreCutToTheField)
{
    PostDir d;
    PostDir::address("DBT", "KD001", "Kunde GmbH");
    customerReceipt();
    Rb.Betreff = "Lieferung von Ersatzteilen für Anlage 7";
    ASSERT_EQ(book("DBT"), 1);
    // The second argument is the entry's place in the month: 1 is the main entry, 2 the VAT entry.
    const FIBU_F::JrnRecord main = fibutest::entryAt(1, 1, 1, BookYear);
    const FIBU_F::JrnRecord vat = fibutest::entryAt(1, 2, 1, BookYear);
    EXPECT_EQ(main.Text.str(), "4711 Lieferung von Ersatzteilen für Anla");
    EXPECT_EQ(vat.Text.str(), ">USt19%,4711 Lieferung von Ersatzteilen ");
    EXPECT_EQ(main.Datum, rt::PackedDate(BookYear, 1, 15));
}
