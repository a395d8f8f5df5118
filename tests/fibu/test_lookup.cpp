// Account lookup on the loaded chart, the account check of the sub-ledgers, free keys,
// sub-account texts and the Fibu combo lists.
#include "ADR_F.h"
#include "FBKNN_F.h"
#include "FIBU_U.h"
#include "FibuTestSupport.h"
#include "QV_STD.h"
#include "StandardData.h"


#include <gtest/gtest.h>

using namespace FIBU_U;
using fibutest::FibuDir;
using fibutest::writeAll;

namespace {

// A small chart of client company 1 for 2026, loaded.
struct Chart : FibuDir {
    Chart()
    {
        // The key of an account is its place in this list: 1000 is 1, 1200 is 2, 1210 is 3, 0815
        // is 4, 12 is 5 and 8400 is 6. The tests below expect these keys, so new accounts belong
        // at the end. "12" stands behind "1200" on purpose for the prefix case of the account
        // check.
        writeAll(year(1, 126, "FKPL26.001"),
                 fibutest::chartBytes({{"1000", "Kasse", "0"},
                                       {"1200", "Bank", "0"},
                                       {"1210", "Post-Giro", "0"},
                                       {"0815", "Porto", "1"},
                                       {"12", "Kurz", "0"},
                                       {"8400", "Erlöse 19%", "1"}}));
        // Saved once, the chart's header names its client company and year.
        FIBU_F::KplFile("load", 1, 126);
        FIBU_F::KplFile("save", 1, 126);
        FIBU_F::KplFile("load", 1, 126);
    }
};

// A combo box's items as "text=data", filled from a list as the windows fill them: an
// unknown list leaves the items as they were.
struct Box {
    QStringList items;
    void fill(const QString& list, int from, int to)
    {
        std::vector<ListItem> v;
        // Returns before the clear, so a refused list keeps the old items, while a known list with
        // no entries empties the box.
        if (!ListItems(list, from, to, v)) return;
        items.clear();
        for (const ListItem& i : v) items << i.text + "=" + QString::number(i.data);
    }
};

} // namespace

TEST(Lookup, NumberLength)
{
    // At most four digits count, so "12345-Lang" gives 4. Leading zeros belong to the number
    // ("007" gives 3), but a number of zeros alone counts as none.
    struct Case { const char* text; int len; } cases[] = {
        {"1000-Kasse", 4}, {"0815-Porto", 4}, {"12 Bank", 2}, {"Bank", 0}, {"0000", 0},
        {"", 0},           {"007", 3},        {"12345-Lang", 4}, {"8400-Erlöse", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(KtoNrLen(c.text), c.len) << c.text;
}

TEST(Lookup, LeadDigits)
{
    // The position counts from 1 and lies one behind the first character that is not a digit: in
    // "1000-Kasse" the hyphen is at 5, so 6, where the name begins. "Bank" stops at 1 and gives 2;
    // an empty text gives 0.
    struct Case { const char* text; const char* digits; int pos; } cases[] = {
        {"1000-Kasse", "1000", 6}, {"", "", 0}, {"Bank", "", 2}, {"12 Bank", "12", 4},
    };
    for (const Case& c : cases) {
        // Filled beforehand, so that an empty result shows the function cleared it.
        QString digits = "x";
        EXPECT_EQ(LeadDigits(c.text, digits), c.pos) << c.text;
        EXPECT_EQ(digits, c.digits) << c.text;
    }
}

TEST(Lookup, FindByNumberOrName)
{
    Chart c;
    // Mode 0 lets the text decide and is replaced by 1 for a number or 2 for a name; a blank text
    // leaves it 0. A beginning is enough for a number: "10" finds 1000. Names are compared without
    // regard to case, blanks and hyphens, so "postgiro" finds "Post-Giro", and "---" has nothing
    // left to compare. Mode 3 finds nothing.
    struct Case { int mode; const char* text; int key, modeAfter; } cases[] = {
        {0, "1200", 2, 1},     {0, "Bank", 2, 2},    {1, "Bank", 2, 1},   {2, "kasse", 1, 2},
        {2, "postgiro", 3, 2}, {2, "POST GIRO", 3, 2}, {1, "10", 1, 1},  {1, "8400  ", 6, 1},
        {0, "", 0, 0},         {0, "   ", 0, 0},     {2, "---", 0, 2},    {1, "9999", 0, 1},
        {3, "1200", 0, 3},     {1, "0815", 4, 1},
    };
    for (const Case& k : cases) {
        // Both arguments are changed by the call, so each case works on copies: the mode may be
        // settled, and the text loses its trailing blanks even when nothing is found.
        int mode = k.mode;
        QString text = k.text;
        EXPECT_EQ(KtoFind(mode, text), k.key) << k.mode << " " << k.text;
        EXPECT_EQ(mode, k.modeAfter) << k.text;
        EXPECT_EQ(text, QV_STD::RTrim(k.text));
    }
    FIBU_F::KplFile("clear", 0, 0);
    int mode = 1;
    QString text = "1200";
    EXPECT_EQ(KtoFind(mode, text), 0) << "nothing is found without a chart";
}

TEST(Lookup, IdentifierAccounts)
{
    Chart c;
    writeAll(c.mdt(1, "FBK.cfg"), fibutest::listBytes({{"BANK", "Bank", "1200", "1200", "0", "0"}}));
    writeAll(c.mdt(1, "ZEK.cfg"), fibutest::listBytes({{"KASS", "Kasse", "1000", "1000", "0", "0"}}));
    writeAll(c.mdt(1, "UMSK.cfg"), fibutest::listBytes({{"UMS", "Erlöse", "8400", "8400", "1", "0"}}));
    // Two steps: the identifier leads to an account number in its list, and the number to a key in
    // the loaded chart. BANK gives 1200, which is key 2.
    EXPECT_EQ(FbkKonto("BANK"), 2);
    EXPECT_EQ(ZekKonto("KASS"), 1);
    EXPECT_EQ(UmsKonto("UMS"), 6);
    // KASS is defined only in the ZEK list; the lists are not searched across.
    EXPECT_EQ(FbkKonto("KASS"), 0);
    // With the log open the message is collected in ErrLogTxt, where it can be compared.
    QV_STD::ErrLog("open");
    EXPECT_EQ(ZakKonto("NIX"), 0);   // ZAK comes from the shipped standard
    EXPECT_EQ(QV_STD::ErrLogTxt, "Buchungskenner: NIX - nicht definiert\r\n");
    QV_STD::ErrLog("close");
    // The identifier list is global and would otherwise stay loaded for the tests that follow.
    FBKNN_F::KnnFile("clear", "");
}

TEST(Lookup, AccountCheckBeforeASubLedgerPosts)
{
    Chart c;
    // Result 3 means both accounts were found; one missing account gives 0, whichever side it is
    // on. For "12" against "1000" the chart is read in order: 1000 sets the second key to 1, then
    // 1200 matches by its beginning and sets the first to 2, before the exact "12" at place 5 is
    // reached.
    struct Case { const char* per; const char* an; int result, perKey, anKey; const char* box; } cases[] = {
        {"1200", "8400", 3, 2, 6, nullptr},
        {"1200", "", 0, 0, 0, "Konto '1200' und/oder ''\r\nist nicht im Kontenplan enthalten!\r\n - Buchung in Fibu nicht möglich - "},
        {"1200", "9999", 0, 0, 0, "Konto '9999'\r\n"},
        {"9999 ", "1000", 0, 0, 0, "Konto '9999'\r\n"},
        {"7777", "9999", 0, 0, 0, "Konto '7777' und/oder '9999'"},
        {"12", "1000", 3, 2, 1, nullptr},   // the scan ends once both are set
    };
    for (const Case& k : cases) {
        rt::test::MsgScript boxes;
        if (k.box) boxes.add({k.box});
        QString per = k.per, an = k.an;
        int perKey = -1, anKey = -1;
        EXPECT_EQ(KtoCheck(1, 126, per, an, perKey, anKey), k.result) << k.per << "/" << k.an;
        // The keys are compared only on success; this test sets no rule for what they hold after a
        // failed check.
        if (k.result == 3) {
            EXPECT_EQ(perKey, k.perKey);
            EXPECT_EQ(anKey, k.anKey);
        }
        EXPECT_EQ(per, QV_STD::RTrim(k.per));
        if (k.box) {
            // One box per check, even when both accounts are missing.
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_EQ(boxes.seen()[0].title, "Fehler Buchungskonto");
        }
    }
    EXPECT_EQ(FIBU_F::KplHead.Anz, 6) << "a chart loaded before stays";
}

TEST(Lookup, AccountCheckWithoutChart)
{
    FibuDir d;
    QTemporaryDir empty;
    QString per = "1200", an = "1000";
    int perKey = 0, anKey = 0;
    {
        // Hides the shipped chart, which could otherwise stand in for the year's missing one. The
        // block ends its effect before the last check, which needs a chart for 2026.
        rt::test::ScopedResourcesDir noShippedChart(empty.path());
        {
            rt::test::MsgScript boxes{{"Kein Kontenplan für 2009 - Buchung in Fibu nicht möglich - "}};
            EXPECT_EQ(KtoCheck(1, 109, per, an, perKey, anKey), 0);
        }
        // The same failure with the log open goes into ErrLogTxt in the log's own wording. No box
        // is scripted for this call.
        QV_STD::ErrLog("open");
        EXPECT_EQ(KtoCheck(1, 109, per, an, perKey, anKey), 0);
        EXPECT_EQ(QV_STD::ErrLogTxt, "Kontofehler: Kein Kontenplan für 2009 - nicht definiert\r\n");
        QV_STD::ErrLog("close");
    }

    // A chart loaded by the check itself is released again.
    per = "1200";
    // Both texts are set anew because the check takes them by reference and may change them.
    an = "1000";
    EXPECT_EQ(KtoCheck(1, 126, per, an, perKey, anKey), 3);
    // Zero here against 6 in the test before: the check releases only a chart it loaded itself.
    EXPECT_EQ(FIBU_F::KplHead.Anz, 0);
}

TEST(Lookup, FreeKey)
{
    FibuDir d;
    FIBU_F::KplFile("init", 1, 126);
    // Key 3 is left out as a gap between used keys, the one a new account should get.
    for (int key : {1, 2, 4}) {
        // Slot 0 stays unused: the count is raised first, so the first account lands in slot 1.
        FIBU_F::KplLst[++FIBU_F::KplHead.Anz].Index = qint16(key);
    }
    EXPECT_EQ(KplFreeKey(3), 3);
    EXPECT_EQ(KplFreeKey(2), 3);
    EXPECT_EQ(KplFreeKey(0), 1);
    // Uses up every key from 1 to KplMax, in descending order, so that the place of an entry and
    // its key differ almost everywhere.
    for (int i = 1; i <= FIBU_F::KplMax; ++i) FIBU_F::KplLst[i].Index = qint16(FIBU_F::KplMax + 1 - i);
    // Keys start at 1, so 0 can stand for a full chart.
    EXPECT_EQ(KplFreeKey(FIBU_F::KplMax), 0);
}

TEST(Lookup, SubAccountText)
{
    FibuDir d;
    QString letter = "x", code = "x";
    // The number becomes a code of three digits, 7 giving "007".
    EXPECT_EQ(SubAcctText('W', 7, letter, code), 0);
    EXPECT_EQ(letter, "W");
    EXPECT_EQ(code, "007");
    // Number 0 means no sub-account: the letter is cleared as well, not just the code.
    EXPECT_EQ(SubAcctText('D', 0, letter, code), 0);
    EXPECT_EQ(letter, "");
    EXPECT_EQ(code, "");
    // An unknown letter is handed back with an empty code. The result is 1 here and also for the
    // address found below, so it does not tell success from failure.
    EXPECT_EQ(SubAcctText('X', 3, letter, code), 1);
    EXPECT_EQ(letter, "X");
    EXPECT_EQ(code, "");

    // Stores one address as number 12 in the supplier group, the record the letter A has to find.
    ADR_F::AdrHead.Grp = QStringLiteral("KRD");
    ADR_F::AdrFile("create");
    ADR_F::AdrFile("init");
    ADR_F::Adr.Code = QStringLiteral("LIEF12");
    ASSERT_EQ(ADR_F::AdrFile("put", 12), 1);
    // Switches to another group on purpose: the lookup finds LIEF12 only if it selects KRD itself.
    ADR_F::AdrHead.Grp = QStringLiteral("DBT");
    EXPECT_EQ(SubAcctText('A', 12, letter, code), 1);
    EXPECT_EQ(letter, "A");
    EXPECT_EQ(code, "LIEF12");
    EXPECT_EQ(ADR_F::AdrHead.Grp.str(), "KRD") << "general addresses live in the supplier files";
}

TEST(Lookup, ComboLists)
{
    Chart c;
    Box cbo;
    // Years run downwards when the first bound is the larger. The item's data is the year counted
    // from 1900, so 2008 carries 108.
    cbo.fill("jahre", 108, 105);
    EXPECT_EQ(cbo.items, QStringList({"2008=108", "2007=107", "2006=106", "2005=105"}));
    cbo.fill("jahre0", 125, 126);
    EXPECT_EQ(cbo.items, QStringList({"=0", "2025=125", "2026=126"}));
    cbo.fill("monate", 12, 13);
    EXPECT_EQ(cbo.items, QStringList({"DEZEMBER=12", "ABSCHLUSS=13"}));
    // The blank item and VORTRAG both carry 0, so the data alone cannot tell "no choice" from the
    // carry-forward.
    cbo.fill("monate0", 0, 0);
    EXPECT_EQ(cbo.items, QStringList({"=0", "VORTRAG=0"}));
    // Unlike years and numbers, months do not count down: a reversed range is an empty list, and
    // being a known list it clears the box.
    cbo.fill("monate", 5, 4);
    EXPECT_EQ(cbo.items.size(), 0);
    // Numbers carry no data; the value is only in the text.
    cbo.fill("zahlen", 3, 1);
    EXPECT_EQ(cbo.items, QStringList({"3=0", "2=0", "1=0"}));
    cbo.fill("adrtyplong", 0, 0);
    EXPECT_EQ(cbo.items.size(), 6);
    cbo.fill("knndeflist", 0, 0);
    EXPECT_EQ(cbo.items[5].section('=', 0, 0), "WEG-Kenner");
    cbo.fill("unbekannt", 0, 0);
    EXPECT_EQ(cbo.items.size(), 6) << "an unknown list leaves the box as it was";

    // The fifth column becomes the item's data in this list: 1 for UST1 and 0 for BANK.
    writeAll(c.mdt(1, "FBK.cfg"), fibutest::listBytes({{"UST1", "USt", "1776", "1776", "1", "0"}, {"BANK", "Bank", "1200", "1200", "0", "0"}}));
    cbo.fill("knnlstfb", 0, 0);
    EXPECT_EQ(cbo.items, QStringList({"UST1=1", "BANK=0"}));
    // Here the data stays 0 although the fifth column holds 3, and the short code is padded to
    // four characters.
    writeAll(c.mdt(1, "ZAK.cfg"), fibutest::listBytes({{"KS", "Kasse", "1000", "1000", "3", "0"}}));
    cbo.fill("knnlstza", 0, 0);
    EXPECT_EQ(cbo.items, QStringList({"KS  =0"}));
    // Two bytes are no list. The box is still refilled, with a single blank item, unlike for an
    // unknown list name.
    writeAll(c.mdt(1, "ZEK.cfg"), QByteArray("XX"));
    cbo.fill("knnlstze", 0, 0);
    EXPECT_EQ(cbo.items, QStringList({"=0"})) << "a list that cannot be loaded";

    QByteArray kst = rt::encodeRecord(FIBU_F::ListFileHead{QStringLiteral("JX"), FIBU_F::KstFormat, 1});
    FIBU_F::KstStlRecord k;
    k.Code = QStringLiteral("HAUS1");
    k.Name = QStringLiteral("Hauptstraße");
    // The record's number, not its place in the list, becomes the item's data: HAUS1 stands first
    // in the file and carries 2.
    k.Nr = 2;
    kst += rt::encodeRecord(k);
    writeAll(c.mdt(1, "KSTSTL.qvd"), kst);
    cbo.fill("kststllist", 0, 0);
    EXPECT_EQ(cbo.items, QStringList({"- - -=0", "HAUS1-Hauptstraße=2"}));
    FBKNN_F::KnnFile("clear", "");
}
