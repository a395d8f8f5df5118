#pragma once
// A client company closing 2025: a small chart of both years, its identifier lists, and
// a year booked through the journal writer with a surplus of 1000 and the capital
// account at -5000 (opening entries in period 0, movements in the months).
#include "FBABRBTR_data.h"
#include "FBKNN_F.h"
#include "Globals.h"
#include "MDT_F.h"
#include "PostingTestSupport.h"
#include "QV_STD.h"
#include "StandardData.h"

#include <gtest/gtest.h>

#include <vector>

namespace yearend {

inline constexpr int OldYear = 125;   // 2025
inline constexpr int NewYear = 126;   // 2026

// Account keys (= chart positions) of both years' charts.
enum Key {
    Kapital = 1,    // 0800, KPT
    Bank = 2,       // 1200
    Ford = 3,       // 1400
    Verrw = 4,      // 1590, VRRW
    Darlehen = 5,   // 1705
    Buero = 6,      // 4930
    Erloese = 7,    // 8400
    Vortrag = 8,    // 9000, BKT
    Accounts = 8,
};

inline QByteArray chart()
{
    return fibutest::chartBytes({{"0800", "Kapital", "0"},
                                 {"1200", "Bank", "0"},
                                 {"1400", "Forderungen", "0"},
                                 {"1590", "Verrechnung WEG", "0"},
                                 {"1705", "Darlehen", "0"},
                                 {"4930", "Bürobedarf", "0"},
                                 {"8400", "Erlöse", "0"},
                                 {"9000", "Saldenvortrag", "0"}});
}

struct Books : fibutest::FibuDir {
    rt::test::Restore<int> whg{QV_STD::WhgModus, 2};
    rt::test::Restore<MDT_F::MdtRecord> record{MDT_F::Mdt};
    rt::test::Restore<QString> today{Heute, QStringLiteral("15.01.2026")};

    // The FBK identifiers of the equity accounts and the balance account to define.
    explicit Books(bool kpt = true, bool vrrw = true, bool bkt = true)
    {
        EXPECT_EQ(MDT_F::MdtLast(), 1);
        MDT_F::MdtFile("get", 1);
        MDT_F::Mdt.BuchJahr = NewYear;
        MDT_F::Mdt.BuchMonat = 1;
        MDT_F::MdtFile("put", 1);
        MDT_F::MdtNr = 1;
        fibutest::writeAll(year(1, OldYear, "FKPL25.001"), chart());
        fibutest::writeAll(year(1, NewYear, "FKPL26.001"), chart());
        std::vector<QStringList> fbk;
        if (kpt) fbk.push_back({"KPT", "Kapital", "0800", "0800", "0", "0"});
        if (vrrw) fbk.push_back({"VRRW", "Verrechnung WEG", "1590", "1590", "0", "0"});
        if (bkt) fbk.push_back({"BKT", "Saldenvortrag", "9000", "9000", "0", "0"});
        list("FBK", fbk);
        list("ZEK", {{"BANK", "Bank", "1200", "1200", "0", "0"}});
        list("ZAK", {{"BANK", "Bank", "1200", "1200", "0", "0"}});
        FBKNN_F::KnnFile("clear", "FBK");

        post(0, 1, 5000.0, Bank, Kapital);     // opening capital
        post(0, 1, 300.0, Bank, Verrw);        // opening clearing balance
        post(2, 1, 1000.0, Bank, Darlehen);
        post(3, 10, 1500.0, Bank, Erloese);
        post(6, 15, 500.0, Buero, Bank);
        post(9, 1, 200.0, Ford, Bank);
        FIBU_F::KplFile("clear", 0, 0);
    }
    ~Books() { FBKNN_F::KnnFile("clear", "FBK"); }

    void list(const QString& key, const std::vector<QStringList>& rows)
    {
        fibutest::writeAll(mdt(1, FBKNN_F::KnnCfgName(key)), fibutest::listBytes(rows));
    }
    static void post(int month, int day, double amount, int per, int an)
    {
        fibutest::setEntry(month, day, amount, per, an, 0, 0, 0, OldYear);
        ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    }
    // The evaluation January to December 2025.
    static AbrDaten evaluate()
    {
        AbrDaten d;
        d.AbrVonMonat = 1;
        d.AbrBisMonat = 12;
        d.AbrJahr = OldYear;
        d.HauptKenner = QStringLiteral("BANK");
        EXPECT_TRUE(d.LoadKplKenner(1, OldYear));
        EXPECT_TRUE(d.ReadLocked(1));
        return d;
    }
};

// The balances of period 0 of the new year by key.
inline std::vector<double> openingBalances()
{
    std::vector<double> b(Accounts + 1, 0.0);
    for (int key = 1; key <= Accounts; ++key) b[std::size_t(key)] = fibutest::balance(0, key, 1, NewYear);
    return b;
}

// The "*Vtrg: " entries of period 0 of the new year: text -> signed amount on the account.
struct Carried {
    QString text;
    int per, an;
    double amount;
};
inline std::vector<Carried> carriedEntries()
{
    std::vector<Carried> out;
    for (int i = 1, n = fibutest::entryCount(0, 1, NewYear); i <= n; ++i) {
        const FIBU_F::JrnRecord e = fibutest::entryAt(0, i, 1, NewYear);
        if (e.Text.str().startsWith("*Vtrg: ")) out.push_back({e.Text.str().trimmed(), e.Per, e.An, e.Betrag});
    }
    return out;
}

} // namespace yearend
