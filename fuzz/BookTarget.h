#pragma once
// The receipt book of the debtors of client company 1, 2024, as the person-book fuzz
// targets write it, and a sound one made through the program's own appends.
#include "FuzzReader.h"

#include "QV_FIL.h"
#include "RBX_F.h"

namespace fuzz::book {

constexpr int Mdt = 1, Jahr = 124;

inline QString path(const char* kind)
{
    return Native(QV_FIL::FibuYearDir(Mdt, Jahr) + RBX_F::BookFileName(kind, "DBT", Mdt, Jahr));
}

inline QByteArray receiptSeed()
{
    RBX_F::RbHead.Gruppe = "DBT";
    for (int i = 1; i <= 3; ++i) {
        RBX_F::RbFile("init", Mdt, Jahr, 0);
        RBX_F::Rb.BelNr = QStringLiteral("R-%1").arg(i);
        RBX_F::Rb.BelDatum = rt::PackedDate(Jahr, 3, i);
        RBX_F::Rb.AdrIdx = qint16(i);
        RBX_F::Rb.Netto = 100.0 * i;
        RBX_F::Rb.USt = 19.0 * i;
        RBX_F::RbFile("newdat", Mdt, Jahr, 0);
    }
    RBX_F::RbFile("close", Mdt, Jahr, 0);
    return ReadFile(path("RB"));
}

} // namespace fuzz::book
