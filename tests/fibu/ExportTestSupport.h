#pragma once
// A small chart of accounts and month journals written straight into the files, for the
// journal export and reorganisation tests: entries the posting rule would never store
// (negative amounts, keys without account) are part of what those must read.
#include "ADR_F.h"
#include "FIBU_U.h"
#include "PostingTestSupport.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "StandardData.h"

#include <vector>

namespace fibutest {

// Chart rows: number, name, VAT key; the account key is the row's position.
inline const std::vector<QStringList> SmallChart = {
    {"1200", "Bank", "0"},                      // 1
    {"1000", "Kasse", "0"},                     // 2
    {"8400", "Erlöse 19% USt", "1"},            // 3
    {"3400", "Wareneingang 19% Vorsteuer", "1"},// 4
    {"1776", "Umsatzsteuer 19%", "9"},          // 5
    {"8300", "Erlöse 7% USt", "2"},             // 6
    {"4980", "Sonstiger Betriebsbedarf", "3"},  // 7
    {"1410", "Verrechnung Mieter", "0"},        // 8
    {"0027", "EDV-Software", "0"},              // 9
    {"8500", "Provisionserlöse", "3"},          // 10
};
enum SmallKey { kBank = 1, kKasse, k8400, k3400, kUst, k8300, k4980, k1410, k0027, k8500 };

inline FIBU_F::JrnRecord entry(int month, int day, const QString& text, double amount, int per, int an,
                               char16_t typ = 0, int idx = 0, int year = Year)
{
    FIBU_F::JrnRecord e;
    e.Datum = rt::PackedDate(year, month, day);
    e.Text = text;
    e.Betrag = amount;
    e.Per = qint16(per);
    e.An = qint16(an);
    e.UTyp = qint16(typ);
    e.UIdx = qint16(idx);
    return e;
}

// Writes a period's journal with exactly these entries (an empty list leaves no file).
inline void writeMonth(int per, const std::vector<FIBU_F::JrnRecord>& entries, int mdt = 1, int year = Year)
{
    using namespace FIBU_F;
    JrnFile("open", mdt, year, per, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Jrn = entries[i];
        JrnFile("put", mdt, year, per, int(i) + 1);
    }
    if (!entries.empty()) {
        JrnFile("init", mdt, year, per, 0);
        JrnHead.Anz = qint16(entries.size());
        JrnFile("put", mdt, year, per, 0);
    }
    JrnFile("close", mdt, year, per, 0);
}

// Client company 1 of the year with the small chart, VAT rates 19, 7 and 10.7 %, amounts
// in euros, and two addresses: tenant 1 "Müller, Jürgen" and supplier 2 "Schmidt; Söhne".
struct SmallBooks : FibuDir {
    SmallBooks()
    {
        writeAll(year(1, Year, FIBU_F::KplFileName(1, Year)), chartBytes(SmallChart));
        storeCurrency(2);
        QV_FIL::UstSatz = {};
        QV_FIL::UstSatz[1] = 19;
        QV_FIL::UstSatz[2] = 7;
        QV_FIL::UstSatz[3] = 10.7;
        MDT_F::Mdt = MDT_F::MdtRecord();
        address("MTR", 1, "M0001", "Müller", "Jürgen");
        address("KRD", 2, "K0002", "Schmidt; Söhne", "");
        FIBU_U::FbJahr = Year;
        FIBU_U::FbMonat = 3;
    }
    ~SmallBooks()
    {
        ADR_F::AdrReset();
        ADR_F::AdrHead = ADR_F::AdrHeadRecord();
        ADR_F::Adr = ADR_F::AdrRecord();
        QV_FIL::UstSatz = {};
        FIBU_U::FbJahr = 0;
        FIBU_U::FbMonat = 0;
    }
    // The currency mode as the parameter file keeps it: reading an address reads it again.
    static void storeCurrency(int mode)
    {
        int a = -1, b = -1, c = -1, d = -1, m = -1, y = -1;
        QVWSW::CfgParm("get", a, b, c, d, m, y);   // creates the parameter files
        a = b = c = d = m = y = -1;
        QV_STD::WhgModus = mode;
        QVWSW::CfgParm("put", a, b, c, d, m, y);
    }
    static void address(const QString& grp, int n, const QString& code, const QString& name, const QString& first)
    {
        ADR_F::AdrHead.Grp = grp;
        ADR_F::Adr = ADR_F::AdrRecord();
        ADR_F::Adr.Code = code;
        ADR_F::Adr.Name = name;
        ADR_F::Adr.Vorname = first;
        ADR_F::AdrFile("put", n);
        ADR_F::AdrReset();
    }
};

} // namespace fibutest
