// Booking keys typed in the text field of the journal's entry panel: each key against a
// base entry (fuel 119,00 on 4530 against the bank, sub-account 4) and the month's
// balances gives its working entry; refused keys tell why and change nothing.
#include "JournalTestSupport.h"

#include "ADR_F.h"
#include "OBJ_F.h"
#include "QV_FIL.h"

#include <gtest/gtest.h>

using namespace fibutest;
using FIBU_F::JrnRecord;

namespace {

// The balance arrays and VAT rates are globals that the tests reach without this struct, so the
// constructor sets them anew. The journal window and both entries are shared by the cases of a
// test; prepare() puts them back before a key is tried.
struct KeyBooks : JournalBooks {
    FBJOURNL* w = nullptr;
    KeyBooks()
    {
        w = open();
        // The index is the digit typed in the key: v1 and u1 work with 19, u2 with 7, v3 with 16.
        QV_FIL::UstSatz[1] = 19;
        QV_FIL::UstSatz[2] = 7;
        QV_FIL::UstSatz[3] = 16;
        // Cleared first, because the keys read these totals and amounts left by an earlier test
        // would end up in the expected sums.
        SldVor.fill(0);
        SldMon.fill(0);
        // The transfer key has to add carry-forward and month: 100 + 23.45 gives the 123,45 of
        // "va". With one part missing the row would still look plausible but fail on the amount.
        SldVor[acct("1576")] = 100;
        SldMon[acct("1576")] = 23.45;     // input VAT: 123,45
        SldVor[acct("1776")] = -300;
        SldMon[acct("1776")] = -50;       // output VAT 19 %: 350,00 owed
        SldMon[acct("1771")] = -14;       // output VAT 7 %
        // Chosen as a gross amount: 119 * 19 / 119 leaves exactly 19.00 for "su", and the 59.5
        // below gives 9.50 for "sv" in the same way.
        SldMon[acct("8736")] = 119;       // discounts granted
        SldMon[acct("3736")] = -59.5;     // discounts received
        SldMon[acct("1410")] = 250;       // tenants' clearing account
        SldMon[acct("1420")] = -80;       // owners' clearing account
    }
    // Turns a readable account number into the key that indexes SldVor and SldMon and is stored in
    // Per and An. An empty number gives 0, the value of an entry side without account, and does
    // not reach keyOf.
    static int acct(const char* number) { return number[0] ? keyOf(QString::fromLatin1(number)) : 0; }

    // Base: the fuel entry; working: a new entry with both accounts on the cash account.
    void prepare()
    {
        // Entry 1 is what the keys read, entry 2 what they write. Both start from a fresh record,
        // so a field set by the previous case cannot pass as the result of the next one.
        JrnRecord& base = w->JrnEntry[1];
        base = JrnRecord();
        // March fixes the period names the transfer keys write: "MÄRZ/2026" or "03/2026" for the
        // month, "I/2026" for the quarter.
        base.Datum = rt::PackedDate(Year, 3, 1);
        base.Text = "Tankstelle";
        // The tax is taken out of this gross amount: 119 * 7 / 107 = 7.785, rounded to 7.79, and
        // 119 * 16 / 116 = 16.414, rounded to 16.41.
        base.Betrag = 119;
        base.Per = qint16(acct("4530"));
        base.An = qint16(acct("1200"));
        // Differs on purpose from the working entry's index 9 and missing letter. Only hkv and bkv
        // are expected with 'M' and 4, which shows that they take the person over from the base.
        base.UTyp = 'M';
        base.UIdx = 4;
        JrnRecord& e = w->JrnEntry[2];
        e = JrnRecord();
        e.Datum = rt::PackedDate(Year, 3, 1);
        e.Text = "Start";
        // With 1000 on both sides a key that sets one side shows which: "mz" leaves Per on 1000
        // and puts 1410 on An.
        e.Per = e.An = qint16(acct("1000"));
        // Neither value is a default, so a row can tell "left alone" (5 and 9) from "written": mdf
        // sets the code to 8, hks to 0.
        e.BuchCode = 5;
        e.UIdx = 9;
        // These two belong to the window, not to the record, so the fresh entries do not clear
        // them. After "mz" they would still hold 11 and -1.
        w->PersMode = 0;
        w->PayPending = 0;
    }
};

// One typed key with the whole state expected afterwards. The fields are filled by position in the
// tables, so a new field must go to the end or be added to every row.
struct Case {
    const char* text;
    // Counted in characters from the start of the text; it decides whether "v1Tanken" is a key: at
    // 2 it is, at 0 it is not.
    int cursor;          // -1: behind the text
    // Return value of KeyExpand. A 1 does not prove that the entry was filled: "v", "sd sk" and
    // "mdfw" return 1 and leave it as it was. The tables also expect 11 for keys writing "R#" and
    // 12 for hkv and bkv.
    int result;
    const char* entryText;
    double amount;
    const char* per;     // account numbers
    const char* an;
    int code;
    char letter;         // 0: none
    int uidx;
    int mode;            // person-booking mode
    // A name here also makes check() expect PayPending -1, even where the mode is 0 as for "ds".
    const char* group;   // address group set, "" none
};

// Runs one row from a clean start and compares the fields a key could touch. The typed text goes
// into each message, since all rows of a table share these lines.
void check(KeyBooks& b, const Case& c)
{
    b.prepare();
    // A marker that is no real group: if it is still there afterwards, the key did not touch the
    // address book's group.
    ADR_F::AdrHead.Grp = "---";
    const QString text = QString::fromUtf8(c.text);
    // The length is taken from the decoded QString, so a caret behind the text counts characters,
    // not UTF-8 bytes.
    EXPECT_EQ(b.w->KeyExpand(text, c.cursor < 0 ? int(text.size()) : c.cursor), c.result) << c.text;
    const JrnRecord& e = b.w->JrnEntry[2];
    EXPECT_EQ(e.Text.trimmed(), QString::fromUtf8(c.entryText)) << c.text;
    EXPECT_NEAR(e.Betrag, c.amount, 1e-9) << c.text;
    EXPECT_EQ(e.Per, KeyBooks::acct(c.per)) << c.text << " Per";
    EXPECT_EQ(e.An, KeyBooks::acct(c.an)) << c.text << " An";
    EXPECT_EQ(e.BuchCode, c.code) << c.text;
    EXPECT_EQ(e.UTyp, c.letter) << c.text;
    EXPECT_EQ(e.UIdx, c.uidx) << c.text;
    // No row has a date of its own: a key may replace text, amount and accounts, but must leave
    // the booking date standing.
    EXPECT_EQ(e.Datum, rt::PackedDate(Year, 3, 1)) << c.text;
    EXPECT_EQ(b.w->PersMode, c.mode) << c.text;
    const bool person = c.group[0] != 0;
    EXPECT_EQ(b.w->PayPending, person ? -1 : 0) << c.text;
    EXPECT_EQ(ADR_F::AdrHead.Grp.str().trimmed(), person ? QString(c.group) : QString("---")) << c.text;
}

} // namespace

// The VAT rows show which base account survives: v1 puts the base's 4530 on An against 1576, u1
// the base's 1200 on Per against 1776. The suffixes v, none and d count the mode up, as in 40, 41,
// 42 for kzv, kz, kzd; lzv, lz and lzd all give 41.
TEST(BookingKeys, EachKeyFillsTheWorkingEntry)
{
    // One window serves the whole table, which works in any order because check() calls prepare()
    // for each row.
    KeyBooks b;
    const Case cases[] = {
        // VAT and discount keys on the base entry.
        {"v1", -1, 1, ">VSt19%,Tankstelle", 19.00, "1576", "4530", 5, 0, 9, 0, ""},
        {"v3", -1, 1, ">VSt16%,Tankstelle", 16.41, "1576", "4530", 5, 0, 9, 0, ""},
        {"u1", -1, 1, ">USt19%,Tankstelle", 19.00, "1200", "1776", 5, 0, 9, 0, ""},
        {"u2", -1, 1, ">USt7%,Tankstelle", 7.79, "1200", "1776", 5, 0, 9, 0, ""},
        {"vc1", -1, 1, ">VStC19%/Tankstelle", 19.00, "1200", "1576", 5, 0, 9, 0, ""},
        {"uc2", -1, 1, ">UStC7%/Tankstelle", 7.79, "1776", "4530", 5, 0, 9, 0, ""},
        {"sd", -1, 1, ">Skt/Tankstelle", 0, "8736", "1200", 5, 0, 9, 0, ""},
        {"sk", -1, 1, ">Skt/Tankstelle", 0, "4530", "3736", 5, 0, 9, 0, ""},
        // Month-end transfers from the balances of the month.
        {"va", -1, 1, "*Vorsteuern MÄRZ/2026", 123.45, "1780", "1576", 5, 0, 9, 0, ""},
        {"vaq", -1, 1, "*Vorsteuern I/2026", 123.45, "1780", "1576", 5, 0, 9, 0, ""},
        {"ua", -1, 1, "*Umsatzsteuer 19% MÄRZ/2026", 350.00, "1776", "1780", 5, 0, 9, 0, ""},
        {"uaq", -1, 1, "*Umsatzsteuer 19% I/2026", 350.00, "1776", "1780", 5, 0, 9, 0, ""},
        {"ub", -1, 1, "*Umsatzsteuer 7% MÄRZ/2026", 14.00, "1771", "1780", 5, 0, 9, 0, ""},
        {"ubq", -1, 1, "*Umsatzsteuer 7% I/2026", 14.00, "1771", "1780", 5, 0, 9, 0, ""},
        {"su", -1, 1, "*UStC./Skt.DEB 19% 03/2026", 19.00, "1776", "8736", 5, 0, 9, 0, ""},
        {"sv", -1, 1, "*VStC./Skt.KRED 19% 03/2026", 9.50, "3736", "1576", 5, 0, 9, 0, ""},
        // Money and month-end clearing keys.
        {"pz", -1, 1, "Auszahlung", 0, "1800", "1200", 5, 0, 9, 0, ""},
        {"pe", -1, 1, "Einzahlung", 0, "1200", "1800", 5, 0, 9, 0, ""},
        {"mdf", -1, 1, "*Mietausfall MÄR 2026", 250.00, "8105", "1450", 8, 0, 9, 0, ""},
        {"udf", -1, 1, "*Forderungsabgang MÄR 2026", 0, "8400", "1405", 8, 0, 9, 0, ""},
        // Without rental object the prepayment sums are no key.
        {"hks", -1, 0, "Start", 0, "1000", "1000", 5, 0, 9, 0, ""},
        // Person keys.
        {"mz", -1, 1, "ZE/Miete", 0, "1000", "1410", 5, 'M', 9, 11, "MTR"},
        {"mzv", -1, 1, "ZE/Miete", 0, "1000", "1410", 5, 'M', 9, 10, "MTR"},
        {"mzd", -1, 1, "ZE/Miete", 0, "1000", "1410", 5, 'M', 9, 12, "MTR"},
        {"md", -1, 1, "ZE/Miete", 0, "1000", "1410", 5, 'M', 9, 12, "MTR"},
        {"hkv", -1, 12, ">HKV/Miete", 0, "8105", "8115", 5, 'M', 4, 13, "MTR"},
        {"bkv", -1, 12, ">BKV/Miete", 0, "8105", "8110", 5, 'M', 4, 14, "MTR"},
        {"ds", -1, 11, "R#", 0, "1400", "1000", 5, 'D', 9, 0, "DBT"},
        {"dzv", -1, 1, "ZE/", 0, "1000", "1400", 5, 'D', 9, 30, "DBT"},
        {"dz", -1, 1, "ZE/", 0, "1000", "1400", 5, 'D', 9, 31, "DBT"},
        {"dzd", -1, 1, "ZE/", 0, "1000", "1400", 5, 'D', 9, 32, "DBT"},
        {"ks", -1, 11, "R#", 0, "1000", "1600", 5, 'K', 9, 0, "KRD"},
        {"as", -1, 11, "R#", 0, "1000", "1600", 5, 'K', 9, 0, "KRD"},
        {"ls", -1, 11, "R#", 0, "1000", "1600", 5, 'K', 9, 0, "KRD"},
        {"kzv", -1, 1, "ZA/", 0, "1600", "1000", 5, 'K', 9, 40, "KRD"},
        {"azv", -1, 1, "ZA/", 0, "1600", "1000", 5, 'K', 9, 40, "KRD"},
        {"kz", -1, 1, "ZA/", 0, "1600", "1000", 5, 'K', 9, 41, "KRD"},
        {"az", -1, 1, "ZA/", 0, "1600", "1000", 5, 'K', 9, 41, "KRD"},
        {"lz", -1, 1, "ZA/", 0, "1600", "1000", 5, 'K', 9, 41, "KRD"},
        {"lzv", -1, 1, "ZA/", 0, "1600", "1000", 5, 'K', 9, 41, "KRD"},
        {"lzd", -1, 1, "ZA/", 0, "1600", "1000", 5, 'K', 9, 41, "KRD"},
        {"kzd", -1, 1, "ZA/", 0, "1600", "1000", 5, 'K', 9, 42, "KRD"},
        {"azd", -1, 1, "ZA/", 0, "1600", "1000", 5, 'K', 9, 42, "KRD"},
        {"vs", -1, 11, "R#", 0, "1400", "1000", 5, 'V', 9, 0, "VSA"},
        {"vzv", -1, 1, "ZE/", 0, "1000", "1400", 5, 'V', 9, 50, "VSA"},
        {"vz", -1, 1, "ZE/", 0, "1000", "1400", 5, 'V', 9, 51, "VSA"},
        {"vzd", -1, 1, "ZE/", 0, "1000", "1400", 5, 'V', 9, 52, "VSA"},
        // No key: capitals, text behind the key with the caret at the start, fragments.
        {"V1", -1, 0, "Start", 0, "1000", "1000", 5, 0, 9, 0, ""},
        {"v1Tanken", 0, 0, "Start", 0, "1000", "1000", 5, 0, 9, 0, ""},
        {"v1Tanken", 2, 1, ">VSt19%,Tankstelle", 19.00, "1576", "4530", 5, 0, 9, 0, ""},
        {"v", -1, 1, "Start", 0, "1000", "1000", 5, 0, 9, 0, ""},
        {"sd sk", -1, 1, "Start", 0, "1000", "1000", 5, 0, 9, 0, ""},
        {"mdfw", -1, 1, "Start", 0, "1000", "1000", 5, 0, 9, 0, ""},
        {"Tankstelle", -1, 0, "Start", 0, "1000", "1000", 5, 0, 9, 0, ""},
    };
    for (const Case& c : cases) check(b, c);
}

TEST(BookingKeys, RateLabelsArePlainNumbers)
{
    KeyBooks b;
    // KeyBooks fills only rates 1 to 3; this one has a fraction, to show the decimal comma and
    // that no zeros are appended.
    QV_FIL::UstSatz[4] = 7.5;
    // The labels are built from the rates at the time of the call, so it has to follow the change
    // of rate 4.
    b.w->VatTextsBuild();
    EXPECT_EQ(b.w->VatTexts[1], "19%");
    EXPECT_EQ(b.w->VatTexts[2], "7%");
    EXPECT_EQ(b.w->VatTexts[4], "7,5%");
}

// A balance on the unusual side must not give a negative booking: the amount stays positive and
// Per and An change places.
TEST(BookingKeys, NegativeAmountsSwapTheAccounts)
{
    KeyBooks b;
    // The carry-forward of 100 set by KeyBooks still counts: 100 - 200 = -100, booked as 100.00
    // from 1576 to 1780.
    SldMon[KeyBooks::acct("1576")] = -200;     // more input VAT reversed than booked
    SldMon[KeyBooks::acct("8736")] = -119;
    // Here the sign changes the wording as well: "Mietüberschuß" takes the place of "Mietausfall",
    // and 1450 moves to Per.
    SldMon[KeyBooks::acct("1410")] = -40;      // tenants paid more than was due
    const Case cases[] = {
        {"va", -1, 1, "*Vorsteuern MÄRZ/2026", 100.00, "1576", "1780", 5, 0, 9, 0, ""},
        {"su", -1, 1, "*UStC./Skt.DEB 19% 03/2026", 19.00, "8736", "1776", 5, 0, 9, 0, ""},
        {"mdf", -1, 1, "*Mietüberschuß MÄR 2026", 40.00, "1450", "8105", 8, 0, 9, 0, ""},
    };
    for (const Case& c : cases) check(b, c);

    // The first entry of a month has a blank base: amount 0 and no base accounts.
    b.prepare();
    // Entry 0 serves as the empty record. Copying it after prepare() removes the base only and
    // keeps the prepared working entry.
    b.w->JrnEntry[1] = b.w->JrnEntry[0];
    EXPECT_EQ(b.w->KeyExpand("v1", 2), 1);
    // The tax on 0 is 0 and An takes over the base's missing account as 0; the text keeps its
    // comma with nothing behind it.
    EXPECT_EQ(b.w->JrnEntry[2].Betrag, 0);
    EXPECT_EQ(b.w->JrnEntry[2].An, 0);
    EXPECT_EQ(b.w->JrnEntry[2].Text.trimmed(), ">VSt19%,");
}

// A refusal has two halves: one critical box with the reason, and a working entry that still reads
// as prepare() left it.
TEST(BookingKeys, RefusedKeysTellWhyAndChangeNothing)
{
    KeyBooks b;
    // The text need only be a part of the message, so "ms" and "ws" can look for different
    // sentences under the same title.
    struct Refusal { const char* key; const char* title; const char* text; } refusals[] = {
        {"ms", "Sollbuchungen Miete und Wohngeld", "Sollstellungen zu Mieter und Eigentümer bitte per Einnahme-Dialog buchen!"},
        {"ws", "Sollbuchungen Miete und Wohngeld", "(im Journal mit 'Forderung MTR/EGT' oder im Belegbuch Mieter/Eigentümer)"},
        {"wz", "Wohngeldbuchung", "Buchungsschlüssel der WEG (wz,wzd ...) sind nur in einem WEG-Objekt möglich!"},
        {"wzd", "Wohngeldbuchung", "Buchungsschlüssel der WEG (wz,wzd ...) sind nur in einem WEG-Objekt möglich!"},
        {"wdf", "Wohngeldbuchung", "Der Buchungsschlüssel >wdf< ist nur in einem WEG-Objekt möglich!"},
    };
    for (const Refusal& r : refusals) {
        b.prepare();
        rt::test::MsgScript boxes{{QString::fromUtf8(r.text)}};
        // The caret is at 0, yet the key is tried and refused. Unlike "v1Tanken" in the table
        // above, nothing follows the key here.
        EXPECT_EQ(b.w->KeyExpand(r.key, 0), 0) << r.key;
        // Has to stop the test when it fails, because the next lines read the first box seen.
        ASSERT_EQ(boxes.seen().size(), 1u) << r.key;
        EXPECT_EQ(boxes.seen()[0].title, QString::fromUtf8(r.title));
        EXPECT_EQ(boxes.seen()[0].style, rt::OkOnly | rt::Critical);
        EXPECT_EQ(b.w->JrnEntry[2].Text.trimmed(), "Start") << r.key;
        EXPECT_EQ(b.w->PersMode, 0) << r.key;
    }
}

// The same keys change accounts with the kind of client: pz books 1420 instead of 1800, mdf 2400
// instead of 8105. The wdf amount of 80.00 is the -80 on 1420 without its sign.
TEST(BookingKeys, CondominiumKeysAndAccounts)
{
    KeyBooks b;
    QV_STD::BitSet(MDT_F::Mdt.Flags, 0);
    // Without this the rows would run against an ordinary client, and their failures would point
    // to the keys instead of the flag.
    ASSERT_EQ(MDT_F::MdtIsWeg(1), 1);
    const Case cases[] = {
        {"wz", -1, 1, "ZE/Wohngeld", 0, "1000", "1420", 5, 'E', 9, 21, "EGT"},
        {"wzv", -1, 1, "ZE/Wohngeld", 0, "1000", "1420", 5, 'E', 9, 20, "EGT"},
        {"wd", -1, 1, "ZE/Wohngeld", 0, "1000", "1420", 5, 'E', 9, 22, "EGT"},
        {"pz", -1, 1, "Auszahlung", 0, "1420", "1200", 5, 0, 9, 0, ""},
        {"pe", -1, 1, "Einzahlung", 0, "1200", "1420", 5, 0, 9, 0, ""},
        // The tenants' clearing account of a condominium is MSVM (no movement here).
        {"mdf", -1, 1, "*Mietausfall MÄR 2026", 0, "2400", "1450", 8, 0, 9, 0, ""},
        {"wdf", -1, 1, "*Abgang Forderungen MÄR 2026", 80.00, "1420", "8200", 8, 0, 9, 0, ""},
    };
    for (const Case& c : cases) check(b, c);
    // The flag sits in the global client record and not in KeyBooks, so it is taken back for
    // whatever runs next.
    QV_STD::BitClear(MDT_F::Mdt.Flags, 0);
}

TEST(BookingKeys, PrepaymentSumsOfTheRentalObject)
{
    KeyBooks b;
    // Replaces the reader of the rental object until the end of the test, when Restore puts the
    // former one back. The keys are thus tested without object files.
    rt::test::Restore object(FBJOURNL::ObjRead(), [](int) {
        FBJOURNL::RentalObject o;
        o.exists = true;
        // Two amounts per list, so that summing is tested: 30.0 + 45.5 = 75.50 for hks and 100.0 +
        // 0.25 = 100.25 for bks.
        o.hkv = {30.0, 45.5};
        o.bkv = {100.0, 0.25};
        return o;
    });
    // The code expected is 0, not the 5 of the prepared entry: these two keys overwrite it.
    const Case cases[] = {
        {"hks", -1, 1, "*HKV MÄR 2026", 75.50, "8105", "8115", 0, 0, 9, 0, ""},
        {"bks", -1, 1, "*BKV MÄR 2026", 100.25, "8105", "8110", 0, 0, 9, 0, ""},
    };
    for (const Case& c : cases) check(b, c);
}

// Expects the same two sums as the test before, but with the reader left in place, so the amounts
// have to come through the stored records.
TEST(BookingKeys, PrepaymentSumsFromTheObjectFiles)
{
    KeyBooks b;
    OBJ_F::ObjFile("get", MDT_F::MdtNr, 0);
    // The count goes into record 0; the objects follow as records 1 and 2. It must cover both, or
    // a reader going by the count would miss the second amount.
    OBJ_F::ObjHead.Anzahl = 2;
    OBJ_F::ObjFile("put", MDT_F::MdtNr, 0);
    const double prepayments[][2] = {{30.0, 100.0}, {45.5, 0.25}};
    for (int n = 1; n <= 2; ++n) {
        // Starts each object from an initialised record, so that only the two prepayment values
        // differ from it.
        OBJ_F::ObjFile("init", MDT_F::MdtNr);
        // Index 5 feeds the sum of hks and index 8 that of bks; exchanged, the test would see
        // 100.25 and 75.50 the wrong way round.
        OBJ_F::ObjVal.Wert[1][5] = prepayments[n - 1][0];
        OBJ_F::ObjVal.Wert[1][8] = prepayments[n - 1][1];
        OBJ_F::ObjFile("put", MDT_F::MdtNr, n);
    }
    const Case cases[] = {
        {"hks", -1, 1, "*HKV MÄR 2026", 75.50, "8105", "8115", 0, 0, 9, 0, ""},
        {"bks", -1, 1, "*BKV MÄR 2026", 100.25, "8105", "8110", 0, 0, 9, 0, ""},
    };
    for (const Case& c : cases) check(b, c);
    // The object buffers are globals that outlive KeyBooks, so they are reset by hand.
    OBJ_F::ObjReset();
}
