#pragma once
// Books for the payables evaluation: a client-company table with client 1 current
// (working year 2026), the KRD addresses 1 (collects by direct debit) and 2 (does
// not), and a KRD receipt book written record by record from a table.
#include "OfpBookSupport.h"
#include "VblTestSupport.h"

#include "../payments/SllTestSupport.h"

#include "ADRVBL_eval.h"
#include "Codec.h"
#include "QV_FIL.h"
#include "RBX_F.h"
#include "SLL_F.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace vbleval {

constexpr int Year = 126;   // 2026

inline rt::PackedDate day(int d, int m, int y = Year) { return rt::PackedDate(y, m, d); }
inline QString packed(int d, int m, int y = Year) { return day(d, m, y).chars(); }

inline qint16 bits(std::initializer_list<int> b)
{
    qint16 s = 0;
    for (int i : b) QV_STD::BitSet(s, i);
    return s;
}

// Address 1 collects by direct debit, 2 does not, 0 none.
using Receipt = ofpbook::Receipt;

// The KRD receipt book of a year, written as a file: header and records.
inline void writeBook(const std::vector<Receipt>& rs, int year = Year)
{
    ofpbook::writeBook("KRD", year, {"L", "Abbucher", "Lieferant"}, rs);
}

// Receipt n of the KRD book as the file holds it.
inline RBX_F::RbRecord stored(int n, int year = Year)
{
    const RBX_F::RbRecord keep = RBX_F::Rb;
    RBX_F::RbHead.Gruppe = "KRD";
    RBX_F::RbFile("get", 1, year, n);
    const RBX_F::RbRecord r = RBX_F::Rb;
    RBX_F::Rb = keep;
    return r;
}

struct EvalDir : vbltest::VblDir {
    rt::test::Restore<int> patience{QV_FIL::RecLockPatienceMs, 0};
    PayablesList p;
    EvalDir()
    {
        slltest::reset();
        MDT_F::MdtLast();
        MDT_F::MdtNr = 1;
        MDT_F::MdtFile("get", 1);
        MDT_F::Mdt.AktJahr = Year;
        MDT_F::Mdt.BuchJahr = Year;
        MDT_F::Mdt.BuchMonat = 3;
        ADR_F::AdrHead.Grp = "KRD";
        ADR_F::AdrFile("open");
        for (int i = 1; i <= 2; ++i) {
            const int n = adrtest::addAddress(QString("L%1").arg(i), "Lieferant");
            ADR_F::AdrFile("get", n);
            ADR_F::AdrVal.Flags = i == 1 ? 1 : 0;
            ADR_F::AdrFile("put", n);
        }
        ADR_F::AdrFile("close");
        p.Parms("init");
        p.ZahlZiel = 14;
        p.Vorlauf = 0;
        p.ZaSktp = 0;
        p.TrmModus = -1;
    }
    ~EvalDir()
    {
        RBX_F::RbHead.Gruppe = "KRD";
        for (int y : {Year, Year + 1, Year + 2}) {
            RBX_F::RbFile("close", 1, y, 0);
            RBX_F::RbFile("unlock", 1, y, -1);
        }
        slltest::reset();
    }
    // An evaluation as the window runs it, on the key date.
    void evaluate(const rt::PackedDate& key)
    {
        p.Stichtag = key.chars();
        p.BankKeysInit();
        p.ReadOfp();
        p.OfpPremark();
    }
    // The item showing receipt number nr, 0 when none.
    int itemOf(const char* nr)
    {
        for (int i = 1; i <= p.OfpCount(); ++i)
            if (stored(p.OfpRec(i), p.OfpJahr).BelNr.str().trimmed() == nr) return i;
        return 0;
    }
    // The sum of the open amounts of the marked items, recounted from the book.
    double markedRecount()
    {
        double s = 0;
        for (int i = 1; i <= p.OfpCount(); ++i) {
            if (!p.OfpMarked(i)) continue;
            p.ReadItem(i);
            s = QV_STD::Round2(s + QV_STD::AmtRound(p.OpBtg));
        }
        return s;
    }
};

} // namespace vbleval
