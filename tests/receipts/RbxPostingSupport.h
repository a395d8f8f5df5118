/*
 * Sets up the files a posting needs and reads back what the posting wrote. Constructing a PostDir
 * clears the shared state, then writes the chart, the parameters and the identifier lists into the
 * temporary directory of its RbxDir base; a test then makes addresses, sets the booking month and
 * books. The free functions turn stored entries and balances back into account numbers through
 * ChartRows, whose row order therefore has to match the chart file. Records pass through global
 * buffers such as ADR_F::Adr and MDT_F::Mdt, so each helper overwrites what the previous one left
 * there.
 */
#pragma once
// A client company whose receipts can be posted: client 1, year 2024, a small chart,
// the six identifier lists, VAT rates 19 % (key 1) and 7 % (key 2), cash-discount rate
// 1 of 3 %, and address books of customers, suppliers, tenants, owners and insurers.
#include "RbxTestSupport.h"

#include "../fibu/PostingTestSupport.h"
#include "../fibu/StandardData.h"

#include "ADR_F.h"
#include "FBKNN_F.h"
#include "IDX_F.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"

#include <QDir>
#include <QStringList>

#include <map>

namespace rbxtest {

// Years count from 1900: RbxDir::year turns 124 into the directory FIBU2024. The chart's file name
// FKPL24.001 spells the year out, so it has to change together with this value.
inline constexpr int BookYear = 124;   // 2024

// Chart rows: number, name, VAT key; the account key is the row's position.
inline const std::vector<QStringList> ChartRows = {
    {"1400", "Forderungen", "0"},       {"1600", "Verbindlichkeiten", "0"}, {"1410", "Verr. Mieter", "0"},
    {"1415", "Verr. Hausgeld", "0"},    {"1420", "Verr. Eigentümer", "0"},  {"1590", "Verrechnung", "0"},
    {"1776", "Umsatzsteuer", "9"},      {"1777", "USt 19%", "9"},           {"1576", "Vorsteuer", "9"},
    {"1577", "VSt 19%", "9"},           {"8400", "Erlöse 19%", "1"},       {"8610", "Weiterverkauf", "1"},
    {"3400", "Wareneingang", "1"},      {"8105", "Miete", "0"},             {"8110", "BK-Vorauszahlung", "0"},
    {"8115", "HK-Vorauszahlung", "0"},  {"8200", "Hausgeld", "0"},          {"8210", "MSV-Honorar", "1"},
    {"8220", "Fixkosten", "0"},         {"8520", "Stornoreserve", "1"},     {"8500", "Provision", "1"},
    {"8700", "Vers.-Provision", "1"},   {"1200", "Bank", "0"},              {"8120", "Umlagen WEG", "0"},
    {"4900", "Aufwand", "1"},           {"1771", "USt 7%", "9"},            {"8106", "Miete USt-pfl.", "2"},
    {"8111", "BK-Voraus USt", "2"},
};

// Key of an account number of the chart above; 0 for none.
inline int key(const QString& number)
{
    // Keys start at 1, which leaves 0 free for "none": "1400" in row 0 gives 1, "8400" in row 10
    // gives 11. A row inserted in the middle of the chart shifts the keys of all rows after it.
    for (std::size_t i = 0; i < ChartRows.size(); ++i)
        if (ChartRows[i].value(0) == number) return int(i) + 1;
    return 0;
}

// Rows of the list FBK. With withUst1 false the identifier UST1 is missing while its account 1777
// stays in the chart.
inline std::vector<QStringList> fbkRows(bool withUst1 = true)
{
    std::vector<QStringList> rows = {
        {"BANK", "Bank", "1200", "1200", "0", "0"},      {"VRRD", "Verr. Debitoren", "1400", "1400", "0", "0"},
        {"VRRK", "Verr. Kreditoren", "1600", "1600", "0", "0"}, {"VRRM", "Verr. Mieter", "1410", "1410", "0", "0"},
        {"MSVM", "Verr. Hausgeld", "1415", "1415", "0", "0"}, {"VRRE", "Verr. Eigentümer", "1420", "1420", "0", "0"},
        {"VRR", "Verrechnung", "1590", "1590", "0", "0"},   {"UST", "Umsatzsteuer", "1776", "1776", "1", "0"},
        {"VST", "Vorsteuer", "1576", "1576", "1", "0"},     {"VST1", "VSt 19%", "1577", "1577", "1", "0"},
        {"SONS", "Sonstiges", "8400", "8400", "1", "0"},    {"UST2", "USt 7%", "1771", "1771", "2", "0"},
    };
    if (withUst1) rows.push_back({"UST1", "USt 19%", "1777", "1777", "1", "0"});
    return rows;
}

// On destruction resetOthers runs first, then RbxDir closes the receipt files, and only then does
// the temporary directory go, so files are let go while their directory still stands.
struct PostDir : RbxDir {
    explicit PostDir(bool withUst1 = true)
    {
        // Comes before any file is written, so that nothing an earlier test in the same process
        // left behind meets the new files.
        resetOthers();
        using rt::test::writeAll;
        writeAll(year(1, BookYear, "FKPL24.001"), fibutest::chartBytes(ChartRows));
        QV_FIL::FbParmRecord parm;
        parm.Ust[1] = 19.0;
        parm.Ust[2] = 7.0;
        parm.Skt[1] = 3.0;
        writeAll(year(1, BookYear, "FbParm.qvd"), rt::encodeRecord(parm));
        writeList("FBK", fbkRows(withUst1));
        // NOAC names account 8999, which the chart does not hold, so key("8999") is 0: the case of
        // an identifier without an account. BKV and BKA3 share account 8110 but differ in the
        // fifth column, 0 against 1.
        writeList("UMSK", {{"ERL", "Erlöse 19%", "8400", "8400", "1", "0"}, {"WVK", "Weiterverkauf", "8610", "8610", "1", "0"},
                           {"STR", "Stornoreserve", "8520", "8520", "1", "0"}, {"UMS", "Provision", "8500", "8500", "1", "0"},
                           {"VPRV", "Vers.-Provision", "8700", "8700", "1", "0"}, {"MTE", "Miete", "8105", "8105", "0", "0"},
                           {"BKV", "BK-Voraus", "8110", "8110", "0", "0"}, {"HKV", "HK-Voraus", "8115", "8115", "0", "0"},
                           {"MSVU", "Umlagen WEG", "8120", "8120", "0", "0"}, {"WGS", "Hausgeld", "8200", "8200", "0", "0"},
                           {"MSVH", "MSV-Honorar", "8210", "8210", "1", "0"}, {"FIXK", "Fixkosten", "8220", "8220", "0", "0"},
                           {"NOAC", "Ohne Konto", "8999", "8999", "1", "0"}, {"MTE2", "Miete 7%", "8106", "8106", "2", "0"},
                           {"BKV2", "BK-Voraus 7%", "8111", "8111", "2", "0"}, {"BKA3", "BK-Abrechnung", "8110", "8110", "1", "0"}});
        writeList("EINK", {{"WARE", "Wareneingang", "3400", "3400", "1", "0"}, {"AUFW", "Aufwand", "4900", "4900", "1", "0"}});
        writeList("WEGK", {{"WGS", "Hausgeld", "8200", "8200", "0", "0"}, {"MSVH", "MSV-Honorar", "8210", "8210", "1", "0"},
                           {"FIXK", "Fixkosten", "8220", "8220", "0", "0"}});
        writeList("ZEK", {{"BANK", "Bank", "1200", "1200", "0", "0"}, {"VRR", "Verrechnung", "1590", "1590", "0", "0"}});
        writeList("ZAK", {{"BANK", "Bank", "1200", "1200", "0", "0"}, {"VRR", "Verrechnung", "1590", "1590", "0", "0"}});
    }
    ~PostDir() { resetOthers(); }

    // Can be called again during a test to give client company 1 other rows; the clear follows the
    // write because lists held from before no longer match the file.
    void writeList(const QString& list, const std::vector<QStringList>& rows) const
    {
        rt::test::writeAll(mdt(1, list + ".cfg"), fibutest::listBytes(rows));
        FBKNN_F::KnnFile("clear", QString());
    }

    // Client company 1 stored as working and booking in month of the book year, named name
    // when one is given; client 1 is the one in use afterwards.
    static void bookingMonth(int month, const QString& name = QString())
    {
        MDT_F::MdtNr = MDT_F::MdtLast();
        // Read before the fields are set, so that whatever is not changed below goes back as it
        // was stored.
        MDT_F::MdtFile("get", 1);
        if (!name.isEmpty()) MDT_F::Mdt.Name = name;
        MDT_F::Mdt.AktJahr = BookYear;
        MDT_F::Mdt.AktMonat = qint16(month);
        MDT_F::Mdt.BuchJahr = BookYear;
        MDT_F::Mdt.BuchMonat = qint16(month);
        MDT_F::MdtFile("put", 1);
        MDT_F::MdtNr = 1;
    }

    // Address n of a group with code, name and first name; returns its number.
    static int address(const QString& group, const QString& code, const QString& name, const QString& first = QString())
    {
        // The group selects the address book and has to be set before the new record is made.
        // Fields not set here keep what AdrNewRec left in Adr.
        ADR_F::AdrHead.Grp = group;
        int fu = 0;
        const int n = ADR_F::AdrNewRec(1, fu, 1);
        ADR_F::Adr.Code = code;
        ADR_F::Adr.Name = name;
        ADR_F::Adr.Vorname = first;
        ADR_F::AdrFile("put", n);
        ADR_F::AdrReset();
        return n;
    }

    // Covers the state that rbxtest::reset leaves alone. Open files are let go before the header
    // and record buffers are emptied. Static, as it works on globals only.
    static void resetOthers()
    {
        fibutest::FibuDir::reset();
        FBKNN_F::KnnFile("clear", QString());
        ADR_F::AdrReset();
        IDX_F::IdxFile("close", QString());
        ADR_F::AdrHead = ADR_F::AdrHeadRecord();
        ADR_F::Adr = ADR_F::AdrRecord();
        ADR_F::AdrVal = ADR_F::AdrValRecord();
        MDT_F::Mdt = MDT_F::MdtRecord();
        MDT_F::MdtHead = MDT_F::MdtHeader();
        // The rates are globals too and would otherwise outlive the test that loaded them.
        QV_FIL::UstSatz = {};
        QV_FIL::SktSatz = {};
        QV_STD::ErrLog("close");
        QV_STD::WhgModus = 0;
    }
};

// The entries of a month journal of the book year as "per/an amount text code type index".
inline QStringList journal(int period)
{
    QStringList l;
    const int n = fibutest::entryCount(period, 1, BookYear);
    for (int i = 1; i <= n; ++i) {
        const FIBU_F::JrnRecord e = fibutest::entryAt(period, i, 1, BookYear);
        // Per and An are keys starting at 1, hence the minus 1: Per 1 and An 11 read "1400/8400".
        // The index is not checked, so both keys have to lie within the chart.
        const QString per = ChartRows[std::size_t(e.Per - 1)].value(0);
        const QString an = ChartRows[std::size_t(e.An - 1)].value(0);
        // UTyp is a character code; 0 is shown as "-" so that no null character gets into the
        // text. Type 0 with index 0 reads "-0".
        const QString type = e.UTyp == 0 ? QStringLiteral("-") : QString(QChar(char16_t(e.UTyp)));
        l << QString("%1/%2 %3 %4|%5 %6%7 kst%8")
                 .arg(per, an, QString::number(e.Betrag, 'f', 2), e.Text.trimmed())
                 .arg(e.BuchCode)
                 .arg(type)
                 .arg(e.UIdx)
                 .arg(int(e.Kst[0]));
    }
    return l;
}

// Balances of the period by account number, accounts with movement only.
inline std::map<QString, double> balances(int period)
{
    std::map<QString, double> m;
    for (std::size_t i = 0; i < ChartRows.size(); ++i) {
        const double v = fibutest::balance(period, int(i) + 1, 1, BookYear);
        // The balance decides, not the entries: an account with 119.00 posted and taken back is
        // left out, as is a floating-point remainder of up to 0.0001.
        if (std::fabs(v) > 0.0001) m[ChartRows[i].value(0)] = QV_STD::Round2(v);
    }
    FIBU_F::SldFile("close", 0, 0, 0, 0);
    return m;
}

// The March balance of the customers' clearing account 1400.
inline double clearing()
{
    const auto b = balances(3);
    // balances leaves out accounts that stand at zero, so a missing 1400 means a settled account,
    // and at would throw on it.
    return b.count("1400") ? b.at("1400") : 0.0;
}

// The booking marks ("??MK*") that stand in the book year's directory.
inline QStringList marks(const PostDir& d) { return QDir(d.year(1, BookYear)).entryList({"??MK*"}, QDir::Files); }

} // namespace rbxtest
