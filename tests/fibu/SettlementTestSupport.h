#pragma once
// A client company for the settlement tests: year 2026 with a small chart of every class
// (a private account among the balance accounts and one among the expenses), its
// identifier lists, month journals and balances written directly.
#include "FBABRBTR_data.h"
#include "FBKNN_F.h"
#include "PostingTestSupport.h"
#include "QV_STD.h"
#include "StandardData.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace settletest {

using fibutest::Year;
using fibutest::writeAll;

// Account keys of the fixture chart (key = position).
enum Key {
    Inventar = 1,    // 0420, class 0
    Bank = 2,        // 1200
    Ford = 3,        // 1400, VRRD
    Ust = 4,         // 1776, VAT key 9
    Privat = 5,      // 1800, a balance account
    PrivatAus = 6,   // 2100, among the expenses
    Loehne = 7,      // 4100, VAT key 0
    Buero = 8,       // 4930, VAT key 1
    Erl7 = 9,        // 8300, VAT key 2
    Erl19 = 10,      // 8400, VAT key 1
    Vortrag = 11,    // 9000
};

struct E {
    int per, an;
    double betrag;
};

// Client company 1, year 2026, with the chart above and its identifier lists; PRV names
// the private account given.
struct Books : fibutest::FibuDir {
    rt::test::Restore<int> whg{QV_STD::WhgModus, 2};

    explicit Books(const char* prv = "1800")
    {
        writeAll(year(1, Year, "FKPL26.001"),
                 fibutest::chartBytes({{"0420", "Büroeinrichtung", "0"},
                                       {"1200", "Bank", "0"},
                                       {"1400", "Forderungen", "0"},
                                       {"1776", "Umsatzsteuer", "9"},
                                       {"1800", "Privat", "0"},
                                       {"2100", "Privat außen", "0"},
                                       {"4100", "Löhne", "0"},
                                       {"4930", "Bürobedarf", "1"},
                                       {"8300", "Erlöse 7%", "2"},
                                       {"8400", "Erlöse 19%", "1"},
                                       {"9000", "Saldenvortrag", "0"}}));
        list("FBK", {{"PRV", "Privat", prv, prv, "0", "0"},
                     {"VRRD", "Verr. Debitoren", "1400", "1400", "0", "0"},
                     {"UST", "Umsatzsteuer", "1776", "1776", "1", "0"},
                     {"BKT", "Saldenvortrag", "9000", "9000", "0", "0"}});
        list("ZEK", {{"BANK", "Bank", "1200", "1200", "0", "0"}, {"KASS", "Kasse", "1000", "1000", "0", "0"}});
        list("ZAK", {{"BANK", "Bank", "1200", "1200", "0", "0"}});
        list("UMSK", {{"UMS", "Erlöse 19%", "8400", "8400", "1", "0"}, {"UMS1", "Erlöse 7%", "8300", "8300", "2", "0"}});
        FBKNN_F::KnnFile("clear", "FBK");
    }
    void list(const QString& key, const std::vector<QStringList>& rows)
    {
        writeAll(mdt(1, FBKNN_F::KnnCfgName(key)), fibutest::listBytes(rows));
    }
    static void month(int per, const std::vector<E>& entries)
    {
        FIBU_F::JrnFile("open", 1, Year, per, 0);
        for (std::size_t j = 0; j < entries.size(); ++j) {
            fibutest::setEntry(per, 1 + int(j), entries[j].betrag, entries[j].per, entries[j].an);
            FIBU_F::JrnFile("put", 1, Year, per, int(j) + 1);
        }
        FIBU_F::JrnHead.Anz = qint16(entries.size());
        FIBU_F::JrnFile("put", 1, Year, per, 0);
        FIBU_F::JrnFile("close", 1, Year, per, 0);
    }
    static void balances(const std::vector<std::tuple<int, int, double>>& values)
    {
        FIBU_F::SldFile("open", 1, Year, 0, 0);
        for (const auto& [per, key, v] : values) {
            FIBU_F::SldWert = v;
            FIBU_F::SldFile("put", 1, Year, per, key);
        }
        FIBU_F::SldFile("close", 1, Year, 0, 0);
    }
    AbrDaten run(int von, int bis, const QString& haupt = QStringLiteral("BANK"))
    {
        AbrDaten d;
        d.AbrVonMonat = von;
        d.AbrBisMonat = bis;
        d.AbrJahr = Year;
        d.HauptKenner = haupt;
        EXPECT_TRUE(d.LoadKplKenner(1, Year));
        EXPECT_TRUE(d.ReadLocked(1));
        return d;
    }
};

// A settlement state without files: listed accounts (designation, VAT key, movement),
// the expense accounts first, then the income accounts (class 8 unless noIncomeClass).
inline AbrDaten handBuilt(const std::vector<std::tuple<QString, int, double>>& expenses,
                          const std::vector<std::tuple<QString, int, double>>& income, bool noIncomeClass = false)
{
    AbrDaten d;
    d.AbrJahr = Year;
    int pos = 0;
    auto add = [&](const auto& accts) {
        for (const auto& [bez, vat, sum] : accts) {
            ++pos;
            d.AbrKpl[std::size_t(pos)].KtoBez = bez;
            d.AbrKpl[std::size_t(pos)].Index = qint16(pos);
            d.AbrKpl[std::size_t(pos)].UStID = qint16(vat);
            d.AbrKplPos[std::size_t(pos)] = pos;
            d.KtoSumme[std::size_t(pos)] = sum;
            d.AbrLst[std::size_t(++d.AbrAnz)] = pos;
            if (sum >= 0) d.SumAusgaben += sum; else d.SumEinnahmen -= sum;
        }
    };
    add(expenses);
    d.KlasseSiebenBis = pos;
    add(income);
    d.KlasseAchtBis = noIncomeClass ? d.KlasseSiebenBis : pos;
    d.AbrKplHead.Anz = qint16(pos);
    for (int i = 1; i <= d.AbrAnz; ++i) {
        const double s = d.KtoSumme[std::size_t(d.AbrLst[std::size_t(i)])];
        if (d.Pos(d.AbrLst[std::size_t(i)]) > d.KlasseSiebenBis) d.SumErtrag -= s; else d.SumAufwand += s;
    }
    d.AbrErgebnis = QV_STD::AmtRound(d.SumErtrag - d.SumAufwand);
    return d;
}

} // namespace settletest
