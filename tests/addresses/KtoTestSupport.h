/*
 * Builds the files a person account is calculated from, in a temporary data directory, and gives
 * the account object set up to read them. Constructing KtoBooks creates the addresses, the chart
 * and the identifier lists; a test then writes the books, journals and carry-forward records it
 * needs from records made by entry(), receipt() and payment(), and asks account() for the
 * parameters last. The record buffers and heads of the file modules are globals shared with the
 * code under test, so one fixture should live at a time, and its destructor puts them back.
 */
#pragma once
// Small fixture books for person account tests: an address book of one group, the
// clearing-account and carry-forward records, a receipt book and a payment book of
// client company 1 in 2026, month journals, and a chart with the identifier lists
// that name the money and clearing accounts.
#include "ADRKTO_list.h"
#include "ADR_F.h"
#include "AdrTestSupport.h"
#include "FBKNN_F.h"
#include "FIBU_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "RBX_F.h"

#include "../fibu/StandardData.h"

#include <QDir>

#include <vector>

namespace ktotest {

constexpr int Year = 126;   // 2026
constexpr int Mdt = 1;

// Account keys of the fixture chart.
enum Acct : int { Kasse = 1, Bank = 2, VrrM = 3, VrrK = 4, VrrW = 5, Mte = 6, Erloese = 7, Aufwand = 8, VrrD = 9 };

// The month comes before the day: day(3, 15) is 15 March of the fixture year.
inline rt::PackedDate day(int month, int d, int year = Year) { return rt::PackedDate(year, month, d); }

inline FIBU_F::JrnRecord entry(const rt::PackedDate& d, const QString& text, double amount, int per, int an,
                               char sub, int idx, int code = 0)
{
    FIBU_F::JrnRecord j;
    j.Datum = d;
    j.Text = text;
    j.Betrag = amount;
    j.Per = qint16(per);
    j.An = qint16(an);
    // The character is stored as its code, so 'A' becomes 65.
    j.UTyp = qint16(sub);
    j.UIdx = qint16(idx);
    j.BuchCode = qint16(code);
    return j;
}

inline RBX_F::RbRecord receipt(int adr, const rt::PackedDate& d, const QString& nr, const QString& subject,
                               double netto, double ust, std::vector<std::pair<int, double>> shares = {})
{
    RBX_F::RbRecord r;
    r.AdrIdx = qint16(adr);
    r.BelDatum = d;
    r.BelNr = nr;
    r.Betreff = subject;
    r.UmsCode = "MTE";
    r.Netto = netto;
    r.USt = ust;
    // The gross amount is derived, so a test cannot pass one that disagrees: 100 net and 19 tax
    // give 119.
    r.Brutto = netto + ust;
    // RbPosted is used as a bit number, not as a mask, hence the shift; a bit number of 3 would
    // give the value 8.
    r.Status = qint16(1 << RBX_F::RbPosted);   // posted, as the receipt entry leaves it
    // Each pair is an index and its amount. The index is not checked here, and the shares are not
    // compared with the net amount; a test has to pass values that fit together.
    for (auto [k, v] : shares) r.GrpBtg[k] = v;
    return r;
}

inline RBX_F::ZbRecord payment(int adr, const rt::PackedDate& d, const QString& key, double amount,
                               const QString& text, const QString& belNr,
                               std::vector<std::pair<int, double>> shares = {})
{
    RBX_F::ZbRecord z;
    z.AdrIdx = qint16(adr);
    z.ZahlDatum = d;
    z.ZahlKonto = key;
    z.Betrag = amount;
    z.Text = text;
    z.BelNr = belNr;
    for (auto [k, v] : shares) z.GrpBtg[k] = v;
    return z;
}

// The base class is built first and selects data directory, client and group, which the
// constructor here relies on. On the way out the order is reversed: the books are closed here,
// then the base resets the address files, and the directory goes last.
struct KtoBooks : adrtest::AdrDir {
    QString grp;
    explicit KtoBooks(const QString& group, int addresses = 3) : AdrDir(group), grp(group)
    {
        for (int i = 1; i <= addresses; ++i)
            adrtest::addAddress(QString::number(i), "Person " + QString::number(i), "Vorname");
        // addAddress() leaves the address files unclosed, so they are closed once after the last
        // address.
        ADR_F::AdrFile("close");
        QV_STD::WhgModus = 0;
        // Creates the client directory along with the year folder, so the list files written below
        // also depend on this call.
        QDir().mkpath(year(Year));
        // The row order has to match Acct: the first row, 1000, is Kasse = 1, and the ninth, 1400,
        // is VrrD = 9. A new account goes at the end, because one inserted earlier would shift the
        // keys after it.
        fibutest::writeAll(year(Year, "FKPL26.001"),
                           fibutest::chartBytes({{"1000", "Kasse", "0"},
                                                 {"1200", "Bank", "0"},
                                                 {"1410", "Verrechnung Mieter", "0"},
                                                 {"1600", "Verrechnung Kreditoren", "0"},
                                                 {"1590", "Verrechnung WEG", "0"},
                                                 {"4000", "Mieterträge", "0"},
                                                 {"8400", "Erlöse", "1"},
                                                 {"4900", "Aufwand", "1"},
                                                 {"1400", "Verrechnung Debitoren", "0"}}));
        // The account numbers in the three lists must also occur in the chart above; BANK, for
        // example, names 1200, its second row.
        fibutest::writeAll(client("ZEK.cfg"), fibutest::listBytes({{"BANK", "Bank", "1200", "1200", "0", "0"},
                                                                   {"KASS", "Kasse", "1000", "1000", "0", "0"}}));
        fibutest::writeAll(client("FBK.cfg"), fibutest::listBytes({{"VRRM", "Mieter", "1410", "1410", "0", "0"},
                                                                   {"VRRK", "Kreditoren", "1600", "1600", "0", "0"},
                                                                   {"VRRW", "WEG", "1590", "1590", "0", "0"},
                                                                   {"VRRD", "Debitoren", "1400", "1400", "0", "0"}}));
        // MTE is the turnover code that receipt() puts into its records.
        fibutest::writeAll(client("UMSK.cfg"), fibutest::listBytes({{"MTE", "Miete", "4000", "4000", "0", "0"},
                                                                    {"UMS", "Erlöse", "8400", "8400", "1", "0"}}));
    }
    ~KtoBooks()
    {
        // These files and buffers are globals that outlive the fixture; left as they are, the next
        // test would start with this one's records.
        RBX_F::RbFile("close", 0, 0, 0);
        RBX_F::ZbFile("close", 0, 0, 0);
        FIBU_F::JrnFile("close", 0, 0, 0, 0);
        FIBU_F::KplFile("clear", 0, 0);
        FBKNN_F::KnnFile("clear", "");
        RBX_F::RbHead = {};
        RBX_F::ZbHead = {};
        RBX_F::Rb = {};
        RBX_F::Zb = {};
    }

    QString bookPath(const QString& kind, int y = Year) const
    {
        return QV_STD::FileNative(QV_FIL::FibuYearDir(Mdt, y) + RBX_F::BookFileName(kind, grp, Mdt, y));
    }

    // The receipt book of the year with exactly these receipts.
    void receipts(const std::vector<RBX_F::RbRecord>& list)
    {
        RBX_F::RbHeadRecord h;
        h.Gruppe = grp;
        h.Jahr = Year;
        // The head's counts have to agree with the records appended below. An empty list gives a
        // book of just the head with counts of 0.
        h.AnzDat = qint16(list.size());
        h.AnzSatz = qint16(list.size());
        QByteArray b = rt::encodeRecord(h);
        for (const auto& r : list) b += rt::encodeRecord(r);
        fibutest::writeAll(bookPath("RB"), b);
    }

    // The payment book of the year with exactly these payments.
    void payments(const std::vector<RBX_F::ZbRecord>& list)
    {
        RBX_F::ZbHeadRecord h;
        h.Gruppe = grp;
        h.Jahr = Year;
        h.AnzDat = qint16(list.size());
        QByteArray b = rt::encodeRecord(h);
        for (const auto& z : list) b += rt::encodeRecord(z);
        fibutest::writeAll(bookPath("ZB"), b);
    }

    // The month journal with exactly these entries.
    void journal(int month, const std::vector<FIBU_F::JrnRecord>& entries)
    {
        using namespace FIBU_F;
        JrnFile("open", Mdt, Year, month, 0);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Jrn = entries[i];
            // Record 0 is the head, so entries[0] goes to record 1. "put" takes its data from the
            // shared buffer Jrn, filled just before.
            JrnFile("put", Mdt, Year, month, int(i) + 1);
        }
        // The head is written after the entries, when their number is set in it: three entries
        // give Anz = 3.
        JrnFile("init", Mdt, Year, month, 0);
        JrnHead.Anz = qint16(entries.size());
        JrnFile("put", Mdt, Year, month, 0);
        JrnFile("close", Mdt, Year, month, 0);
    }

    // The clearing-account record (carry-forward and months) of address n.
    void clearing(int n, std::vector<std::pair<int, double>> values)
    {
        ADR_F::AdrHead.Grp = grp;
        // Prepares the shared record before the values go in, so the order init, values, put has
        // to stay.
        ADR_F::VrrFile("init", Year);
        for (auto [k, v] : values) ADR_F::Vrr[k] = v;
        ADR_F::VrrFile("put", Year, n);
    }

    // The group-turnover carry-forward record of address n.
    void carried(int n, std::vector<std::pair<int, double>> values)
    {
        // The file calls take a year and an address number but no group, so the group is selected
        // in the address head first.
        ADR_F::AdrHead.Grp = grp;
        ADR_F::VtrgFile("init", Year);
        for (auto [k, v] : values) ADR_F::Vtrg[k] = v;
        ADR_F::VtrgFile("put", Year, n);
        ADR_F::VtrgFile("close", Year);
    }

    // A person account of the group over the months from..to.
    KtoCalc account(int from = 1, int to = 12, int autoBalance = 0) const
    {
        // Only sets the parameters; the test starts the calculation itself. account(4, 6) covers
        // April to June 2026, and the months are passed on unchecked.
        KtoCalc k;
        k.AdrTyp = grp;
        k.KtoMdt = Mdt;
        k.KtoJahr = Year;
        k.KtoJahrBis = Year;
        k.KtoMntAb = from;
        k.KtoMntBis = to;
        k.AutoAusgleich = autoBalance;
        return k;
    }
};

} // namespace ktotest
