#pragma once
// A client company for settlement tests: client 1 with the books of one address group,
// amounts in EUR (currency mode 2), identifier lists written per test.
#include "RbxPostingSupport.h"

#include "ADRABR_calc.h"

#include <QDir>

#include <cstring>

namespace abrtest {

using rt::PackedDate;

// A receipt dated date with its identifier key, net, VAT and the two group shares.
inline RBX_F::RbRecord beleg(PackedDate date, const QString& key, double net, double vat, double share1 = 0,
                             double share2 = 0)
{
    RBX_F::RbRecord r;
    r.BelNr = "R" + QString::number(date.month()) + key;
    r.BelDatum = date;
    r.UmsCode = key;
    r.Netto = net;
    r.USt = vat;
    r.GrpBtg[1] = share1;
    r.GrpBtg[2] = share2;
    return r;
}

// A payment of amount on date for receipt belIdx (0 none) of the date belDat.
inline RBX_F::ZbRecord zahlung(PackedDate date, int belIdx, PackedDate belDat, double amount,
                               const QString& key = QStringLiteral("BANK"))
{
    RBX_F::ZbRecord z;
    z.BelIdx = qint16(belIdx);
    z.BelDatum = belDat;
    z.ZahlDatum = date;
    z.Betrag = amount;
    z.ZahlKonto = key;
    return z;
}

struct AbrDir : rbxtest::PostDir {
    QString group;
    explicit AbrDir(const QString& g) : group(g)
    {
        // Amounts in EUR: record 8, fourth Integer of the global parameter file.
        QByteArray cfg(128, '\0');
        const qint16 mode = 2;
        std::memcpy(cfg.data() + 7 * 8 + 3 * 2, &mode, 2);
        rt::test::writeAll(dir.data() + "/FBSYS.CFG", cfg);
        setGroup();
    }

    void setGroup() const
    {
        RBX_F::RbHead.Gruppe = group;
        RBX_F::ZbHead.Gruppe = group;
    }

    // Appends receipts to the receipt book of the year; the record number of the first.
    int receipts(int year, const std::vector<RBX_F::RbRecord>& recs) const
    {
        setGroup();
        int first = 0;
        for (const auto& r : recs) {
            RBX_F::Rb = r;
            const int n = RBX_F::RbFile("newdat", 1, year, 0);
            if (first == 0) first = n;
        }
        return first;
    }

    void payments(int year, const std::vector<RBX_F::ZbRecord>& recs) const
    {
        setGroup();
        for (const auto& z : recs) {
            RBX_F::Zb = z;
            RBX_F::ZbFile("newdat", 1, year, 0);
        }
    }

    // Identifier rows {key, group number} with accounts that do not matter here.
    void groups(const QString& list, const std::vector<std::pair<QString, int>>& keys) const
    {
        std::vector<QStringList> rows;
        for (const auto& [k, g] : keys) rows.push_back({k, k, "8400", "8400", "1", QString::number(g)});
        writeList(list, rows);
    }

    // A settlement of the group over von..bis, tables loaded.
    void prepare(AbrCalc& c, PackedDate von, PackedDate bis) const
    {
        setGroup();
        c.InitVars();
        c.AbrVon = von;
        c.AbrBis = bis;
        c.AbrJahr = bis.year();
        c.CalcAbrArt();
    }
};

// "net/VAT/gross" of an amount record, two decimals.
inline QString fmt(const AbrWert& w)
{
    return QString("%1/%2/%3").arg(w.Netto, 0, 'f', 2).arg(w.Ust, 0, 'f', 2).arg(w.Brutto, 0, 'f', 2);
}

} // namespace abrtest
