#pragma once
// A receipt book of client company 1 written as a file from a table, for the tests of
// the receivables and the payables: header and one record a receipt, each address
// coded by a letter and its number, address 1 named as the one collected by debit.
#include "Codec.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace ofpbook {

struct Receipt {
    const char* nr;
    rt::PackedDate date;
    int adr;            // the address record, 0 none
    double amount;
    double paid = 0, discount = 0;
    rt::PackedDate paidOn = {};
    qint16 status = 0;
};

// How the book names its addresses: code letter + number, address 1's name, the others'.
struct Names {
    const char* codeLetter;
    const char* debitName;
    const char* otherName;
};

inline void writeBook(const QString& group, int year, const Names& names, const std::vector<Receipt>& rs)
{
    RBX_F::RbHead.Gruppe = group;
    RBX_F::RbFile("open", 1, year, 0);
    RBX_F::RbFile("close", 1, year, 0);
    const QString path = QV_STD::FileNative(QV_FIL::FibuYearDir(1, year) + RBX_F::BookFileName("RB", group, 1, year));
    RBX_F::RbHeadRecord h;
    h.Gruppe = group;
    h.Jahr = qint16(year);
    h.AnzDat = qint16(rs.size());
    h.AnzSatz = h.AnzDat;
    QByteArray bytes = rt::encodeRecord(h);
    bytes.reserve(qsizetype(rs.size() + 1) * 384);
    for (const Receipt& r : rs) {
        RBX_F::RbRecord rec;
        rec.BelNr = r.nr;
        rec.BelDatum = r.date;
        rec.AdrIdx = qint16(r.adr);
        rec.AdrCode = r.adr > 0 ? QString::fromLatin1(names.codeLetter) + QString::number(r.adr) : QString();
        rec.Name = r.adr == 1 ? names.debitName : names.otherName;
        rec.Betreff = QString("Rechnung ") + r.nr;
        rec.Netto = r.amount;
        rec.Brutto = r.amount;
        rec.Bezahlt = r.paid;
        rec.Skonto = r.discount;
        rec.ZahlDatum = r.paidOn;
        rec.Status = r.status;
        bytes += rt::encodeRecord(rec);
    }
    ASSERT_TRUE(rt::test::writeAll(path, bytes));
}

} // namespace ofpbook
