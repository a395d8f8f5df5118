// Settlement range, its kind and titles, and the identifier tables of a settlement.
#include "AbrTestSupport.h"

#include <gtest/gtest.h>

using abrtest::AbrDir;
using rt::PackedDate;

TEST(AbrRange, KindAndTitlesOfRanges)
{
    // PackedDate takes the year as an offset from 1900, so {124, 2, 29} is 29.02.2024. A range
    // counts as a month only if it runs from the first to the last day of one month: 01.02.-28.02.
    // is a month in 2025 but not in the leap year 2024. The two titles differ for a month alone,
    // where kurz cuts the name to three letters.
    struct Case {
        PackedDate von, bis;
        const char* art;
        const char* titel;
        const char* kurz;
    } cases[] = {
        {{125, 3, 1}, {125, 3, 31}, "MONATSABRECHNUNG", "MÄRZ 2025", "MÄR 2025"},
        {{125, 3, 1}, {125, 3, 30}, "ABRECHNUNG", "01.03.25-30.03.25", "01.03.25-30.03.25"},
        {{125, 3, 15}, {125, 3, 15}, "TAGESABRECHNUNG", "15.03.25", "15.03.25"},
        {{124, 2, 1}, {124, 2, 29}, "MONATSABRECHNUNG", "FEBRUAR 2024", "FEB 2024"},
        {{125, 2, 1}, {125, 2, 28}, "MONATSABRECHNUNG", "FEBRUAR 2025", "FEB 2025"},
        {{124, 2, 1}, {124, 2, 28}, "ABRECHNUNG", "01.02.24-28.02.24", "01.02.24-28.02.24"},
        {{125, 3, 2}, {125, 3, 31}, "ABRECHNUNG", "02.03.25-31.03.25", "02.03.25-31.03.25"},
        {{125, 1, 1}, {125, 12, 31}, "ABRECHNUNG", "01.01.25-31.12.25", "01.01.25-31.12.25"},
        {{125, 12, 1}, {125, 12, 31}, "MONATSABRECHNUNG", "DEZEMBER 2025", "DEZ 2025"},
    };
    for (const Case& c : cases) {
        AbrCalc a;
        a.AbrVon = c.von;
        a.AbrBis = c.bis;
        a.CalcAbrArt();
        EXPECT_EQ(a.AbrArt, c.art) << c.titel;
        // The expected titles are UTF-8 literals and hold umlauts such as in MÄRZ, hence the
        // explicit conversion.
        EXPECT_EQ(a.AbrTitel, QString::fromUtf8(c.titel));
        EXPECT_EQ(a.AbrTitelKurz, QString::fromUtf8(c.kurz)) << c.titel;
    }
}

TEST(AbrRange, DefaultRangeOfTheClientCompany)
{
    struct Case {
        int buchJahr, aktJahr, aktMonat;
        PackedDate von, bis;
        const char* art;
        const char* titel;
    } cases[] = {
        // Booking year behind the current year: the whole booking year.
        {124, 125, 3, {124, 1, 1}, {124, 12, 31}, "ABRECHNUNG", "01.01.24-31.12.24"},
        // Otherwise the current month.
        {125, 125, 3, {125, 3, 1}, {125, 3, 31}, "MONATSABRECHNUNG", "MÄRZ 2025"},
        {124, 124, 2, {124, 2, 1}, {124, 2, 29}, "MONATSABRECHNUNG", "FEBRUAR 2024"},
        // A booking year that was never set is not behind the current year.
        {0, 125, 6, {125, 6, 1}, {125, 6, 30}, "MONATSABRECHNUNG", "JUNI 2025"},
    };
    for (const Case& c : cases) {
        // MDT_F::Mdt is global, so its record is put back at the end of each pass and no case sees
        // the company data of the one before.
        rt::test::Restore<MDT_F::MdtRecord> keep(MDT_F::Mdt);
        MDT_F::Mdt.BuchJahr = qint16(c.buchJahr);
        // Month 12 differs from every AktMonat in the table, so a default range built from
        // BuchMonat instead of AktMonat would fail the month cases.
        MDT_F::Mdt.BuchMonat = 12;
        MDT_F::Mdt.AktJahr = qint16(c.aktJahr);
        MDT_F::Mdt.AktMonat = qint16(c.aktMonat);
        AbrCalc a;
        // AbrInit alone has to fill the range, the kind and the title; CalcAbrArt is not called
        // here.
        a.AbrInit();
        EXPECT_TRUE(a.AbrVon == c.von) << c.titel;
        EXPECT_TRUE(a.AbrBis == c.bis) << c.titel;
        EXPECT_EQ(a.AbrArt, c.art) << c.titel;
        EXPECT_EQ(a.AbrTitel, QString::fromUtf8(c.titel));
        // The settlement year follows the end of the range: 124 in the first case, although the
        // current year is 125.
        EXPECT_EQ(a.AbrJahr, c.bis.year()) << c.titel;
    }
}

TEST(AbrTables, ListsOfEachAddressGroup)
{
    struct Case {
        const char* group;
        const char* firstGroup;
        const char* firstPayment;
    } cases[] = {
        {"MTR", "UMS1", "ZEK1"}, {"DBT", "UMS1", "ZEK1"}, {"VSA", "UMS1", "ZEK1"},
        {"EGT", "WEG1", "ZEK1"}, {"KRD", "EIN1", "ZAK1"},
    };
    for (const Case& c : cases) {
        AbrDir d(c.group);
        // All lists exist for every address group, so only the group decides which are read. Their
        // differing lengths and first keys show a wrong choice.
        d.groups("UMSK", {{"UMS1", 1}, {"UMS2", 2}});
        d.groups("WEGK", {{"WEG1", 1}});
        d.groups("EINK", {{"EIN1", 1}, {"EIN2", 1}, {"EIN3", 3}});
        d.groups("ZEK", {{"ZEK1", 0}, {"ZEK2", 0}});
        d.groups("ZAK", {{"ZAK1", 0}});
        d.groups("FBK", {{"UST", 0}});
        AbrCalc a;
        d.setGroup();
        a.InitVars();
        // KRD takes the three keys of EINK, EGT the one of WEGK, the others the two of UMSK.
        const int groups = QString(c.group) == "KRD" ? 3 : QString(c.group) == "EGT" ? 1 : 2;
        const int payments = QString(c.group) == "KRD" ? 1 : 2;
        EXPECT_EQ(a.GrpAnz, groups) << c.group;
        EXPECT_EQ(a.GrpKnn[1].Kenner.trimmed(), c.firstGroup) << c.group;
        EXPECT_EQ(a.ZeAnz, payments) << c.group;
        EXPECT_EQ(a.ZeKnn[1].Kenner.trimmed(), c.firstPayment) << c.group;
        // The posting keys are the single FBK key followed by the groups, for KRD 1 + 3 = 4.
        EXPECT_EQ(a.KnnAnz, 1 + groups) << c.group;
        EXPECT_EQ(a.KnnTab[1].Kenner.trimmed(), "UST");
        EXPECT_EQ(a.KnnTab[2].Kenner.trimmed(), c.firstGroup) << c.group;
        EXPECT_EQ(FBKNN_F::KnnLoadedName(), "") << "the loaded list is released";
    }
}

TEST(AbrTables, FullListsGive198PostingKeysWithFbkFirst)
{
    AbrDir d("DBT");
    std::vector<QStringList> fbk, umsk;
    for (int i = 1; i <= 99; ++i) {
        fbk.push_back({QString("F%1").arg(i, 3, 10, QChar('0')), "FBK", "1200", "1200", "0", "0"});
        umsk.push_back({QString("U%1").arg(i, 3, 10, QChar('0')), "Erlös", "8400", "8400", "1", "1"});
    }
    // One key in both lists, with other accounts in each.
    fbk[50] = {"SKT", "Skonto FBK", "8730", "8730", "1", "0"};
    // Vector index 10 becomes place 11 of the group table, as that counts from 1, and place 99 +
    // 11 = 110 of the posting keys.
    umsk[10] = {"SKT", "Skonto Erlös", "8400", "8400", "1", "1"};
    d.writeList("FBK", fbk);
    d.writeList("UMSK", umsk);
    AbrCalc a;
    a.InitVars();
    EXPECT_EQ(a.GrpAnz, 99);
    EXPECT_EQ(a.KnnAnz, 198);
    EXPECT_EQ(a.KnnTab[198].Kenner.trimmed(), "U099");
    EXPECT_EQ(a.KnnTab[100].Kenner.trimmed(), "U001");
    QString per, an;
    // SKT stands at places 51 and 110; the search returns the first, so the accounts of FBK win
    // over 8400 from UMSK.
    EXPECT_EQ(FBKNN_F::KnnFind(a.KnnAnz, a.KnnTab, "SKT", per, an), 51);
    EXPECT_EQ(per, "8730");
    EXPECT_EQ(an, "8730");
    // GrpIndex searches the groups alone and therefore finds the UMSK entry of SKT.
    EXPECT_EQ(a.GrpIndex("SKT"), 11);
    // Trailing blanks of a key do not count in the comparison.
    EXPECT_EQ(a.GrpIndex("U099 "), 99);
    // An unknown key gives 0, which is no place of a listed group.
    EXPECT_EQ(a.GrpIndex("XXXX"), 0);
}
