// Import posting: bank lines and journal lines into the open journal month, identifier
// and account rows into the loaded list and chart.
#include "ADR_U.h"
#include "FBKNN_F.h"
#include "FIBU_U_import.h"
#include "PostingTestSupport.h"
#include "QV_STD.h"

#include "../addresses/AdrTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <map>
#include <optional>

using namespace FIBU_F;
using namespace fibutest;

namespace {

// Client company 1 with the standard chart of 2026, March open, the error log open.
// Keys of the standard chart: 1200 Bank 17, 1600 Verbindlichkeiten 36, 8400 Erlöse 110.
struct Import : FibuDir {
    // With 0 here the payer is not looked up among the addresses, so a posted bank line has UTyp 0
    // and no name in its text. The payer test sets -1 to turn the lookup on.
    rt::test::Restore<int> adr{ImpAdrKto, 0};
    // With 0 a line dated outside the open period is refused. With -1 its date is moved into that
    // period, as the test of moved dates expects.
    rt::test::Restore<int> dtm{ImpDtmChg, 0};
    // Month and year together are the open period against which the date of a line is checked. A
    // test for another period sets them after the fixture is built, and the old values come back
    // when it ends.
    rt::test::Restore<int> month{FIBU_U::FbMonat, 3};
    rt::test::Restore<int> year{FIBU_U::FbJahr, Year};
    Import()
    {
        MDT_F::Mdt = MDT_F::MdtRecord();
        // A fixed current date keeps the results independent of the day on which the tests run.
        Heute = "14.12.2026";
        // The chart is loaded once for client 1 and cleared again, so a test that needs it loaded
        // before its first call must load it itself, as the one using ZekKonto does.
        KplFile("load", 1, Year);
        KplFile("clear", 0, 0);
        QV_STD::ErrLog("open");
    }
    // This body runs before the Restore members put the old settings back, and the FibuDir base
    // goes last. The log is therefore closed and the addresses reset while the fixture's settings
    // still stand.
    ~Import()
    {
        QV_STD::ErrLog("close");
        adrtest::AdrDir::reset();
    }
    static QString log() { return QV_STD::ErrLogTxt; }
};

// BankLinePost takes these chart keys directly, while JrnImportLine takes account numbers as text
// and finds the key itself: "1200" is stored as 17 and "8400" as 110.
constexpr int Bank = 17, Kredit = 36, Erloese = 110;

const QStringList BankTitles = {"Buchungstag", "Verwendungszweck", "Empfänger", "Betrag"};
const QStringList JrnTitles = {"BuDatum", "BuText", "Betrag", "PerKtoNr", "AnKtoNr"};

// The sum of the entries of a period per account: Per counts plus, An minus.
std::map<int, double> entrySums(int per)
{
    // A new map element starts at 0, so an entry of 50 from key 17 to key 110 gives +50 and -50.
    // An account without entries has no element, and the caller must read that as 0.
    std::map<int, double> sums;
    const int n = entryCount(per);
    for (int i = 1; i <= n; ++i) {
        const JrnRecord e = entryAt(per, i);
        sums[e.Per] += e.Betrag;
        sums[e.An] -= e.Betrag;
    }
    return sums;
}

} // namespace

TEST(ImportPosting, BankLinesTable)
{
    struct Case {
        const char* date;
        const char* amount;
        // The sign of the amount picks the contra account: 100,00 is booked bank against receipts,
        // -80,00 payments against bank. The key that is not needed plays no part in the entry.
        int bank, receipts, payments;
        // 1 means posted. 0 means refused, for a date outside the open month or a key missing from
        // the chart. -1 means the accounts cannot be used: the bank or the needed contra key is 0,
        // or both are the same.
        int result;
        int per, an;           // of the posted entry
        // The stored amount is positive even for money paid, because the direction lies in per and
        // an: -80,00 with bank 3 and payments 9 becomes 80 on 9 against 3.
        double posted;
        const char* text;
    } cases[] = {
        {"05.03.2026", "100,00", Bank, Erloese, Kredit, 1, Bank, Erloese, 100, "ZE/Miete März"},
        // Money paid: booked on the payments contra account against the bank.
        {"05.03.2026", "-80,00", 3, Erloese, 9, 1, 9, 3, 80, "ZA/Miete März"},
        {"05.03.2026", "-80,00", Bank, Erloese, Kredit, 1, Kredit, Bank, 80, "ZA/Miete März"},
        {"05.04.2026", "100,00", Bank, Erloese, Kredit, 0, 0, 0, 0, nullptr},
        {"05.03.2025", "100,00", Bank, Erloese, Kredit, 0, 0, 0, 0, nullptr},
        {"", "100,00", Bank, Erloese, Kredit, 0, 0, 0, 0, nullptr},
        {"05.03.2026", "100,00", 0, Erloese, Kredit, -1, 0, 0, 0, nullptr},
        {"05.03.2026", "100,00", Bank, 0, Kredit, -1, 0, 0, 0, nullptr},
        {"05.03.2026", "-1,00", Bank, Erloese, Bank, -1, 0, 0, 0, nullptr},
        // A key the chart does not hold: refused by the posting rule.
        {"05.03.2026", "100,00", Bank, 200, Kredit, 0, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        // A new fixture for each case gives an empty month. With a shared one the counts below
        // would include entries of earlier cases, and a repeated line could be taken for a
        // duplicate.
        Import imp;
        const QStringList values = {c.date, "Miete März", "Hans Meier", c.amount};
        EXPECT_EQ(FIBU_U::BankLinePost(BankTitles, values, c.bank, c.receipts, c.payments), c.result)
            << c.date << " " << c.amount << " " << c.bank;
        if (c.result == 1) {
            ASSERT_EQ(entryCount(3), 1);
            const JrnRecord e = entryAt(3, 1);
            EXPECT_EQ(e.Per, c.per);
            EXPECT_EQ(e.An, c.an);
            EXPECT_DOUBLE_EQ(e.Betrag, c.posted);
            EXPECT_EQ(e.Text.str().trimmed(), QString::fromUtf8(c.text));
            EXPECT_EQ(e.Datum, rt::PackedDate(Year, 3, 5));
            EXPECT_EQ(e.UTyp, 0);
            EXPECT_DOUBLE_EQ(balance(3, c.per), c.posted);
            EXPECT_DOUBLE_EQ(balance(3, c.an), -c.posted);
        } else {
            EXPECT_EQ(entryCount(3), 0);
            // April is checked as well, so that the line of 05.04. cannot pass by landing in the
            // month of its own date instead of being refused.
            EXPECT_EQ(entryCount(4), 0);
        }
        // A refusal for the date must also tell the user which date it was, so the log is checked
        // for it and not just the result.
        if (c.result == 0 && QString(c.date) == "05.04.2026") {
            EXPECT_TRUE(Import::log().contains("Buchungsdatum: 05.04.2026")) << Import::log().toStdString();
        }
    }
}

TEST(ImportPosting, BankKeyFromTheIncomingPaymentIdentifier)
{
    Import imp;
    // The import loads the chart before it takes the keys from the identifiers.
    KplFile("load", 1, Year);
    const int bank = FIBU_U::ZekKonto("BANK");
    ASSERT_EQ(bank, Bank);
    // Date and amount are found although these titles are written differently from BankTitles. The
    // two purpose columns are trimmed and joined by one blank, so " Rechnung 4711 " and "Kunde 9"
    // give "Rechnung 4711 Kunde 9" behind "ZE/".
    const QStringList titles = {"$BUDATUM", "Verwendungszweck 1", "Verwendungszweck 2", "Auftraggeber", "BETRAG"};
    const QStringList values = {"12.03.2026", " Rechnung 4711 ", "Kunde 9", "Firma Mustermann GmbH & Co", "1.234,50"};
    EXPECT_EQ(FIBU_U::BankLinePost(titles, values, bank, Erloese, Kredit), 1);
    const JrnRecord e = entryAt(3, 1);
    EXPECT_EQ(e.Text.str().trimmed(), "ZE/Rechnung 4711 Kunde 9");
    EXPECT_DOUBLE_EQ(e.Betrag, 1234.5);
}

TEST(ImportPosting, TheSameBankLineTwiceIsBookedOnce)
{
    Import imp;
    const QStringList values = {"05.03.2026", "Miete März", "Hans Meier", "-80,00"};
    EXPECT_EQ(FIBU_U::BankLinePost(BankTitles, values, Bank, Erloese, Kredit), 1);
    // -2 sets a duplicate apart from a refusal (0) and from an account error (-1). The entry count
    // and the bank balance of -80 below prove that the second call changed nothing.
    EXPECT_EQ(FIBU_U::BankLinePost(BankTitles, values, Bank, Erloese, Kredit), -2);
    EXPECT_EQ(entryCount(3), 1);
    EXPECT_DOUBLE_EQ(balance(3, Bank), -80.0);
    EXPECT_TRUE(Import::log().contains("Bereits gebucht: 05.03.2026; ")) << Import::log().toStdString();
    EXPECT_TRUE(Import::log().contains("ZA/Miete März")) << Import::log().toStdString();
    // Another amount on the same day is another booking.
    const QStringList other = {"05.03.2026", "Miete März", "Hans Meier", "-81,00"};
    EXPECT_EQ(FIBU_U::BankLinePost(BankTitles, other, Bank, Erloese, Kredit), 1);
}

TEST(ImportPosting, PayerAddressForTheSubAccount)
{
    Import imp;
    {
        // The address book is filled before the lookup is turned on. Schulze comes second both by
        // entry and by name, which is why the sub-account index below is 2.
        adrtest::AdrDir::reset();
        ADR_F::AdrHead.Grp = "DBT";
        adrtest::addAddress("10001", "Meier", "Hans");
        adrtest::addAddress("10002", "Schulze", "Eva");
        adrtest::sortBook();
    }
    ImpAdrKto = -1;
    // The address list offered for choosing is replaced by a function that does nothing, so the
    // test waits for no user and Krause ends without an address.
    rt::test::Restore<std::function<void()>> pick{ADR_U::AdrLstShow, [] {}};
    // Found by name: the sub-account is the customer's address.
    EXPECT_EQ(FIBU_U::BankLinePost(BankTitles, {"05.03.2026", "Miete", "Schulze", "50,00"}, Bank, Erloese, Kredit), 1);
    JrnRecord e = entryAt(3, 1);
    EXPECT_EQ(e.UTyp, 'D');
    EXPECT_EQ(e.UIdx, 2);
    // When the address is found, the sub-account identifies the payer and the name stays out of
    // the text. Compare "ZE/Miete/Krause" below, where the text is the one place in the entry that
    // still names him.
    EXPECT_EQ(e.Text.str().trimmed(), "ZE/Miete");
    // No address of that name: posted without sub-account, the name behind the text.
    EXPECT_EQ(FIBU_U::BankLinePost(BankTitles, {"06.03.2026", "Miete", "Krause", "60,00"}, Bank, Erloese, Kredit), 1);
    e = entryAt(3, 2);
    EXPECT_EQ(e.UTyp, 0);
    EXPECT_EQ(e.UIdx, 0);
    EXPECT_EQ(e.Text.str().trimmed(), "ZE/Miete/Krause");
    EXPECT_TRUE(Import::log().contains("Kein Adresskonto zu Krause"));
}

TEST(ImportPosting, ClosingPeriodTakesNoLineOfAnotherMonth)
{
    Import imp;
    // Period 13 has no calendar month of its own, so without moving dates no date fits it. Even
    // 31.12., the day on which moved lines are stored there, is refused below.
    FIBU_U::FbMonat = 13;
    EXPECT_EQ(FIBU_U::BankLinePost(BankTitles, {"15.03.2026", "Miete", "Meier", "50,00"}, Bank, Erloese, Kredit), 0);
    EXPECT_EQ(FIBU_U::JrnImportLine(JrnTitles, {"15.03.2026", "Abschluss", "50,00", "1200", "8400"}), 0);
    EXPECT_EQ(FIBU_U::JrnImportLine(JrnTitles, {"31.12.2026", "Abschluss", "50,00", "1200", "8400"}), 0);
    // The months of the two dates are checked along with the closing period, because a line must
    // not fall back into the month its date names.
    for (int per : {3, 12, 13}) EXPECT_EQ(entryCount(per), 0) << per;
    EXPECT_TRUE(Import::log().contains("Buchungsdatum: 15.03.2026"));
    // The opening period 0 follows the same rule: 01.01. is refused and reaches neither period 0
    // nor January.
    FIBU_U::FbMonat = 0;
    EXPECT_EQ(FIBU_U::JrnImportLine(JrnTitles, {"01.01.2026", "Vortrag", "50,00", "1200", "8400"}), 0);
    EXPECT_EQ(entryCount(0), 0);
    EXPECT_EQ(entryCount(1), 0);
}

TEST(ImportPosting, JournalLinesTable)
{
    struct Case {
        const char* date;
        const char* text;
        const char* amount;
        const char* per;
        const char* an;
        // The codes are those of the bank lines: an account number that is empty or not in the
        // chart gives -1, while the same account on both sides or a date outside March gives 0.
        int result;
        // These are the keys after any swap. -19,00 on 1200 against 8400 is stored as 19 with key
        // 110 in Per and 17 in An, so the amount stays positive here too.
        int perKey, anKey;
        double posted;
    } cases[] = {
        {"10.03.2026", "Umsatz", "119,00", "1200", "8400", 1, Bank, Erloese, 119},
        {"10.03.2026", "Storno", "-19,00", "1200", "8400", 1, Erloese, Bank, 19},
        {"10.03.2026", "Gleich", "19,00", "1200", "1200", 0, 0, 0, 0},
        {"10.03.2026", "Fehlt", "19,00", "7777", "8400", -1, 0, 0, 0},
        {"10.03.2026", "Fehlt", "19,00", "1200", "", -1, 0, 0, 0},
        {"10.04.2026", "April", "19,00", "1200", "8400", 0, 0, 0, 0},
        {"", "Ohne", "19,00", "1200", "8400", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Import imp;
        EXPECT_EQ(FIBU_U::JrnImportLine(JrnTitles, {c.date, c.text, c.amount, c.per, c.an}), c.result) << c.text;
        if (c.result == 1) {
            ASSERT_EQ(entryCount(3), 1);
            const JrnRecord e = entryAt(3, 1);
            EXPECT_EQ(e.Per, c.perKey);
            EXPECT_EQ(e.An, c.anKey);
            EXPECT_DOUBLE_EQ(e.Betrag, c.posted);
            EXPECT_EQ(e.Text.str().trimmed(), c.text);
            EXPECT_DOUBLE_EQ(balance(3, c.perKey), c.posted);
        } else {
            EXPECT_EQ(entryCount(3), 0) << c.text;
        }
    }
    // The table checks just the result of an unknown account. This extra call checks that the log
    // quotes the number as it was given.
    Import imp;
    FIBU_U::JrnImportLine(JrnTitles, {"10.03.2026", "Fehlt", "19,00", "7777", "8400"});
    EXPECT_TRUE(Import::log().contains("Kontofehler: Konto '7777'")) << Import::log().toStdString();
}

TEST(ImportPosting, TheSameJournalLineTwice)
{
    Import imp;
    const QStringList values = {"10.03.2026", "Umsatz März", "119,00", "1200", "8400"};
    EXPECT_EQ(FIBU_U::JrnImportLine(JrnTitles, values), 1);
    // The whole line is repeated here, umlaut included, so the text read back from the journal
    // must compare equal to the imported one for the duplicate to be found.
    EXPECT_EQ(FIBU_U::JrnImportLine(JrnTitles, values), -2);
    EXPECT_TRUE(Import::log().contains("Bereits gebucht: Umsatz März"));
    // A text that differs in one character is another booking.
    EXPECT_EQ(FIBU_U::JrnImportLine(JrnTitles, {"10.03.2026", "Umsatz Marz", "119,00", "1200", "8400"}), 1);
    EXPECT_EQ(entryCount(3), 2);
}

// A month that has no journal yet takes its first line, in a run as line by line; one
// still kept in the client's directory (the older layout) shows its entries to the
// duplicate check, and the line posted next goes into it.
TEST(ImportPosting, TheFirstLineOfAMonthAndAMonthOfTheOlderLayout)
{
    const QStringList first = {"10.03.2026", "Umsatz März", "119,00", "1200", "8400"};
    const QStringList second = {"11.03.2026", "Umsatz März 2", "59,50", "1200", "8400"};
    // Both ways of posting must behave alike: line by line without a PostRun, and with one held
    // open around the calls.
    for (const bool asRun : {false, true}) {
        Import imp;
        // The base class has to be named because the fixture's own member year hides the function
        // of the same name in FibuDir.
        const QString month = imp.FibuDir::year(1, Year, JrnFileName(1, Year, 3));
        {
            // The optional lives in this inner block, so a run is over before the journal file is
            // looked for and renamed below. When asRun is false it stays empty and the line is
            // posted on its own.
            std::optional<FIBU_U::PostRun> run;
            if (asRun) {
                ASSERT_TRUE(run.emplace(1, Year).ok());
            }
            EXPECT_EQ(FIBU_U::JrnImportLine(JrnTitles, first), 1) << asRun;
        }
        ASSERT_TRUE(QFile::exists(month));
        // Moving the file from the year's directory to the client's directory recreates the older
        // layout with one real entry in it.
        ASSERT_TRUE(QFile::rename(month, imp.mdt(1, JrnFileName(1, Year, 3))));
        {
            std::optional<FIBU_U::PostRun> run;
            if (asRun) {
                ASSERT_TRUE(run.emplace(1, Year).ok());
            }
            // The duplicate check has to read the moved file. If it looked in the year's directory
            // alone, this line would be posted a second time and return 1.
            EXPECT_EQ(FIBU_U::JrnImportLine(JrnTitles, first), -2) << asRun;
            EXPECT_EQ(FIBU_U::JrnImportLine(JrnTitles, second), 1) << asRun;
        }
        EXPECT_TRUE(Import::log().contains("Bereits gebucht: Umsatz März")) << asRun;
        // After the second line the old place must be empty and the month must hold both entries.
        // A file left behind would give the month two journals.
        EXPECT_FALSE(QFile::exists(imp.mdt(1, JrnFileName(1, Year, 3)))) << asRun;
        ASSERT_EQ(entryCount(3), 2) << asRun;
        EXPECT_DOUBLE_EQ(entryAt(3, 2).Betrag, 59.50) << asRun;
        EXPECT_EQ(entryCount(4), 0) << asRun;
        // Reading or posting March must not create a journal for the month after it.
        EXPECT_FALSE(QFile::exists(imp.FibuDir::year(1, Year, JrnFileName(1, Year, 4)))) << asRun;
        expectBooksAgree(KplMax);
    }
}

TEST(ImportPosting, DatesMovedIntoTheOpenPeriod)
{
    struct Case {
        // Years are counted from 1900, so 126 stands for 2026 and 128 for 2028.
        int month, year;
        const char* date;
        // Period 13 stores 31.12. and period 0 stores 01.01. Other periods keep the day, cut to
        // the length of the month, and take month and year from the open period: 31.01.2026
        // becomes 28.02.2026, but 29.02. in the leap year 2028, and 17.08.2020 becomes 17.05.2026.
        rt::PackedDate stored;
        int per;
    } cases[] = {
        {13, 126, "15.03.2025", rt::PackedDate(126, 12, 31), 13},
        {0, 126, "15.03.2025", rt::PackedDate(126, 1, 1), 0},
        {2, 126, "31.01.2026", rt::PackedDate(126, 2, 28), 2},
        {2, 128, "31.01.2026", rt::PackedDate(128, 2, 29), 2},
        {4, 126, "31.05.2026", rt::PackedDate(126, 4, 30), 4},
        {5, 126, "17.08.2020", rt::PackedDate(126, 5, 17), 5},
    };
    for (const Case& c : cases) {
        Import imp;
        ImpDtmChg = -1;
        FIBU_U::FbMonat = c.month;
        FIBU_U::FbJahr = c.year;
        // The fixture loads the chart for Year alone, so the case in 2028 loads its own before it
        // posts.
        if (c.year != Year) {
            KplFile("load", 1, c.year);
            KplFile("clear", 0, 0);
        }
        EXPECT_EQ(FIBU_U::JrnImportLine(JrnTitles, {c.date, "Verschoben", "10,00", "1200", "8400"}), 1) << c.date;
        ASSERT_EQ(entryCount(c.per, 1, c.year), 1) << c.date;
        EXPECT_EQ(entryAt(c.per, 1, 1, c.year).Datum, c.stored) << c.date;
    }
}

TEST(ImportPosting, ANinetyFirstLineIsRefusedAndTheBalancesMatchTheEntries)
{
    Import imp;
    const QStringList accounts = {"1000", "1200", "1210", "1400", "1600", "4210", "8400"};
    for (int i = 0; i < 91; ++i) {
        const QStringList values = {QString("%1.03.2026").arg(1 + i % 28), QString("Zeile %1").arg(i),
                                    QString("%1,%2").arg(i % 2 ? -(10 + i) : 10 + i).arg(i % 100, 2, 10, QChar('0')),
                                    accounts[i % accounts.size()], accounts[(i + 3) % accounts.size()]};
        EXPECT_EQ(FIBU_U::JrnImportLine(JrnTitles, values), i < 90 ? 1 : 0) << i;
    }
    EXPECT_EQ(entryCount(3), 90);
    const std::map<int, double> sums = entrySums(3);
    // Keys without entries are checked too and must stand at 0, so a posting on a wrong account
    // shows up. Half a cent of tolerance absorbs the rounding of the summed doubles.
    for (int key = 1; key <= KplMax; ++key) {
        const auto it = sums.find(key);
        EXPECT_NEAR(balance(3, key), it == sums.end() ? 0.0 : it->second, 0.005) << key;
    }
}

TEST(ImportPosting, IdentifierRows)
{
    Import imp;
    FBKNN_F::KnnHead = FIBU_F::ListFileHead();
    // Rows are counted from 1 and element 0 stays unused, hence one element more than KnnMax.
    FBKNN_F::KnnLst.assign(FBKNN_F::KnnMax + 1, FBKNN_F::KnnRecord());
    const QStringList titles = {"Kenner", "KnnBez", "PerKonto", "AnKonto", "UStID", "Gruppe", "Sonst"};
    EXPECT_EQ(FIBU_U::KnnImportAdd(titles, {"ABCDE", "Miete Wohnung Nord-Ost", "1200", "8400", "7", "12", "x"}), 1);
    const FBKNN_F::KnnRecord k = FBKNN_F::KnnLst[1];
    // Values longer than their field are cut, not refused: "ABCDE" keeps four characters and the
    // designation sixteen.
    EXPECT_EQ(k.Kenner.str(), "ABCD");
    EXPECT_EQ(k.KnnBez.str(), "Miete Wohnung No");
    EXPECT_EQ(k.PerKonto.str(), "1200");
    EXPECT_EQ(k.AnKonto.str(), "8400");
    EXPECT_EQ(k.UStID, 7);
    EXPECT_EQ(k.Gruppe, 0);   // two characters: left as it was
    EXPECT_EQ(FIBU_U::KnnImportAdd({"Kenner"}, {"X"}), 1);
    // A row without a designation column gets this default text.
    EXPECT_EQ(FBKNN_F::KnnLst[2].KnnBez.str().trimmed(), "Nicht kontiert");
    // Rows 3 to 99 fill the list, since two are already in it. The next row must return -1 and
    // leave the count at 99.
    for (int i = 3; i <= 99; ++i) ASSERT_EQ(FIBU_U::KnnImportAdd({"Kenner"}, {QString::number(i)}), 1) << i;
    EXPECT_EQ(FIBU_U::KnnImportAdd({"Kenner"}, {"100"}), -1);
    EXPECT_EQ(FBKNN_F::KnnHead.Anz, 99);
}

TEST(ImportPosting, AccountRows)
{
    Import imp;
    KplHead = KplHeader();
    KplLst.assign(KplMax + 1, KplRecord());
    struct Case {
        QStringList titles, values;
        // The number is brought to four digits, filled with zeros on the right or cut: "1" gives
        // 1000 and "12345" gives 1234. The hyphen follows the number even without a name, and a
        // name without a number stands alone.
        const char* designation;
        // A single digit is taken over. The two characters "12" are not, and the field stays 0.
        int ust;
    } cases[] = {
        {{"KontoNr", "KontoName", "UStID"}, {"1", "Kasse", "9"}, "1000-Kasse", 9},
        {{"KontoNr"}, {"12345"}, "1234-", 0},
        {{"KontoName", "UStID"}, {" Bank ", "12"}, "Bank", 0},
        // The number after the name: the name stays behind the number.
        {{"KontoName", "KontoNr", "KontoTyp"}, {"Kasse", "1000", "A"}, "1000-Kasse", 0},
    };
    // The cases share one chart, so row n must land in element n and the later fill loop continues
    // from there.
    int n = 0;
    for (const Case& c : cases) {
        ASSERT_EQ(FIBU_U::KplImportAdd(c.titles, c.values), 1);
        ++n;
        EXPECT_EQ(KplLst[n].KtoBez.str().trimmed(), c.designation) << n;
        EXPECT_EQ(KplLst[n].Index, n);
        EXPECT_EQ(KplLst[n].UStID, c.ust) << n;
    }
    // The remaining places are filled up to KplMax, so the next row meets a full chart and must
    // return -1 without raising the count.
    for (int i = n + 1; i <= KplMax; ++i) ASSERT_EQ(FIBU_U::KplImportAdd({"KontoNr"}, {QString::number(i)}), 1) << i;
    EXPECT_EQ(FIBU_U::KplImportAdd({"KontoNr"}, {"9999"}), -1);
    EXPECT_EQ(KplHead.Anz, KplMax);
}

// A journal table read line by line: every line is posted or refused with its line number
// and reason, whatever ends it, and the run ends with the counts.
TEST(ImportPosting, TableLinesArePostedOrRefusedWithTheirLineNumbers)
{
    struct Line {
        const char* text;
        // A byte array with a given length is needed because one amount contains a zero byte, at
        // which a plain C string would end. The log shows that byte as a question mark.
        QByteArray amount;
        const char* per;
        const char* date;
        // Line ends are mixed within one file, and each of them must count as one line. If "\r\n"
        // counted twice, the line numbers expected in the log would be off.
        const char* end;
        const char* refused;   // the log line of a refused line, nullptr when posted
    } lines[] = {
        {"Komma", "12,34,56", "1200", "10.03.2026", "\n", "Zeile 2: Betrag nicht lesbar: 12,34,56"},
        {"Exponent", "1e5", "1200", "10.03.2026", "\r", "Zeile 3: Betrag nicht lesbar: 1e5"},
        {"Wort", "abc", "1200", "10.03.2026", "\r\n", "Zeile 4: Betrag nicht lesbar: abc"},
        {"Null", QByteArray("1\0,00", 5), "1200", "10.03.2026", "\n", "Zeile 5: Betrag nicht lesbar: 1?,00"},
        {"Minus", "-1.234,56", "1200", "10.03.2026", "\r\n", nullptr},
        {"Tausend", "1.234", "1200", "10.03.2026", "\n", nullptr},
        {"Grenze", "999.999.999,99", "1200", "10.03.2026", "\r", nullptr},
        {"Zu groß", "1.000.000.000,00", "1200", "10.03.2026", "\r\n", "Zeile 9: Betrag zu groß: 1.000.000.000,00"},
        {"Konto", "1,00", "7777", "10.03.2026", "\r\n", "Zeile 10: Konto fehlt: Konto"},
        {"April", "1,00", "1200", "10.04.2026", "\n", "Zeile 11: Buchungsdatum: 10.04.2026"},
        {"Tausend", "1.234", "1200", "10.03.2026", "\r\n", "Zeile 12: Bereits gebucht: Tausend"},
        {"", "", "", "", "\r\n", "Zeile 13: leere Zeile"},
        {"Letzte", "2,00", "1200", "10.03.2026", "", nullptr},   // no line end at the end
    };
    Import imp;
    QByteArray file = "BuDatum\tBuText\tBetrag\tPerKtoNr\tAnKtoNr\r\n";
    for (const Line& l : lines) {
        // An empty date marks the blank line: just its line end is written, without tabs, so it
        // reaches the import as an empty line and not as a row of empty fields.
        if (QByteArray(l.date).isEmpty()) file += QByteArray(l.end);
        else file += QByteArray(l.date) + "\t" + rt::toCp1252(QString::fromUtf8(l.text)) + "\t" + l.amount + "\t"
                + l.per + "\t8400" + l.end;
    }
    const QString path = imp.data("JOURNAL.txt");
    writeAll(path, file);

    const FIBU_U::ImportCounts counts = FIBU_U::ImportTablePost(
        path, [](const QStringList& t, const QStringList& v) { return FIBU_U::JrnImportLine(t, v); });
    EXPECT_EQ(counts.posted, 4);
    EXPECT_EQ(counts.refused, 9);
    const QString log = Import::log();
    for (const Line& l : lines) {
        if (l.refused) {
            EXPECT_TRUE(log.contains(QString::fromUtf8(l.refused))) << l.refused << "\n" << qPrintable(log);
        }
    }
    EXPECT_TRUE(log.endsWith("4 Zeilen gebucht, 9 Zeilen abgewiesen\r\n")) << qPrintable(log);
    // The line number must be back at 0 after the run, because lines posted directly are logged
    // without one.
    EXPECT_EQ(FIBU_U::ImpLineNo, 0);

    ASSERT_EQ(entryCount(3), 4);
    const QString texts[] = {"Minus", "Tausend", "Grenze", "Letzte"};
    // "1.234" is read as 1234 because the point separates thousands, and 999.999.999,99 is the
    // largest amount still accepted.
    const double amounts[] = {1234.56, 1234.0, 999999999.99, 2.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entryAt(3, i + 1).Text.str().trimmed(), texts[i]);
        EXPECT_DOUBLE_EQ(entryAt(3, i + 1).Betrag, amounts[i]);
    }
    EXPECT_EQ(entryAt(3, 1).Per, Erloese) << "the negative amount swaps the accounts";
    expectBooksAgree(KplMax);
}

TEST(ImportPosting, ALineIntoAFullMonthIsRefusedWithItsReason)
{
    Import imp;
    // One entry less than the limit leaves a single free place, so the first line of the file
    // still fits and the next two do not.
    for (int i = 0; i < JrnMax - 1; ++i) {
        setEntry(3, 1 + i % 28, 1.0 + i, Bank, Erloese, 0, 0, 0, Year, QString("Vorher %1").arg(i));
        ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    }
    // This table uses quoted fields and semicolons where the previous test used tabs. Both go
    // through the same ImportTablePost.
    const QString path = imp.data("VOLL.csv");
    writeAll(path, "\"BuDatum\";\"BuText\";\"Betrag\";\"PerKtoNr\";\"AnKtoNr\"\n"
                   "\"11.03.2026\";\"Neunzig\";\"5,00\";\"1200\";\"8400\"\n"
                   "\"12.03.2026\";\"Einundneunzig\";\"6,00\";\"1200\";\"8400\"\n"
                   "\"13.03.2026\";\"Zweiundneunzig\";\"7,00\";\"1200\";\"8400\"\n");
    const FIBU_U::ImportCounts counts = FIBU_U::ImportTablePost(
        path, [](const QStringList& t, const QStringList& v) { return FIBU_U::JrnImportLine(t, v); });
    EXPECT_EQ(counts.posted, 1);
    EXPECT_EQ(counts.refused, 2);
    EXPECT_TRUE(Import::log().contains("Zeile 3: Journal voll: 90 Buchungen im Monat")) << qPrintable(Import::log());
    // The run goes on after the first refusal, so the last line gets its own log entry with its
    // own number.
    EXPECT_TRUE(Import::log().contains("Zeile 4: Journal voll")) << qPrintable(Import::log());
    EXPECT_EQ(entryCount(3), JrnMax);
    expectBooksAgree(KplMax);
}

TEST(ImportPosting, BankLinesTakeOnlyGermanAmountsWithinTheBound)
{
    struct Case {
        // A point is accepted as a thousands separator with three digits behind it, which is why
        // "1.234.50" and "12.5" cannot be read. An empty amount is refused too and not taken as 0,
        // and the upper bound applies to negative amounts as well.
        const char* amount;
        int result;
        const char* log;
    } cases[] = {
        {"1.234,50", 1, nullptr},
        {"-0,50", 1, nullptr},
        {"1.234.50", 0, "Betrag nicht lesbar: 1.234.50"},
        {"12.5", 0, "Betrag nicht lesbar: 12.5"},
        {"", 0, "Betrag nicht lesbar: "},
        {"-1.000.000.000,00", 0, "Betrag zu groß: -1.000.000.000,00"},
    };
    for (const Case& c : cases) {
        Import imp;
        // The snapshot is taken after the fixture has set up its files, so any difference later
        // comes from the refused line itself.
        const auto before = snapshot(imp.data());
        EXPECT_EQ(FIBU_U::BankLinePost(BankTitles, {"05.03.2026", "Miete", "Meier", c.amount}, Bank, Erloese, Kredit),
                  c.result)
            << c.amount;
        if (c.log) {
            EXPECT_TRUE(Import::log().contains(c.log)) << c.amount << ": " << qPrintable(Import::log());
            EXPECT_TRUE(snapshot(imp.data()) == before) << c.amount << ": nothing written";
        } else {
            EXPECT_EQ(entryCount(3), 1) << c.amount;
        }
    }
}
