#pragma once
// A fresh data directory for the payment-dates tests: client company 1 current, today
// 15.03.2026, the supplier book selected, the list and settings reset, the lock free.
#include "TRMZAHL_F.h"

#include "../addresses/AdrTestSupport.h"
#include "SllTestSupport.h"

namespace trmtest {

inline void reset()
{
    TRMZAHL_F::TrmFile("unlock", 0);
    TRMZAHL_F::Trm = TRMZAHL_F::TrmList();
    TRMZAHL_F::Prm = TRMZAHL_F::TrmParms();
}

struct TrmDir : adrtest::AdrDir {
    rt::test::Restore<int> patience{QV_STD::FileOpenPatienceMs, 0};
    rt::test::Restore<int> lockPatience{QV_FIL::RecLockPatienceMs, 0};
    TrmDir() : adrtest::AdrDir("KRD")
    {
        Heute = "15.03.2026";
        trmtest::reset();
    }
    ~TrmDir() { trmtest::reset(); }
    QString dat() const { return client("TRMZAHL.DAT"); }
    QString cfg() const { return client("TRMZAHL.CFG"); }
};

// With a client-company table as well (client 1 current, booking month March 2026), so
// that the due-date notice can be written into the scheduled entries.
struct TrmMdtDir : TrmDir {
    TrmMdtDir()
    {
        slltest::reset();
        MDT_F::MdtLast();
        MDT_F::MdtNr = 1;
        MDT_F::MdtFile("get", 1);
        MDT_F::Mdt.AktMonat = 3;
        MDT_F::Mdt.AktJahr = 126;
        MDT_F::MdtFile("put", 1);
        ADR_F::AdrHead.Grp = "KRD";
        Heute = "15.03.2026";
    }
    ~TrmMdtDir() { slltest::reset(); }
    // The notice of kind ZTR as stored, "" for none.
    static QString ztr()
    {
        SLL_F::SllFile("ot", 1, 0);
        SLL_F::SllFile("get", 1, 0);
        SLL_F::SllFile("ct", 1, 0);
        return QV_STD::PackedToTextLong(SLL_F::SllHead.SllDue[SLL_F::SllKindNo("ZTR")]);
    }
    static void setZtr(const char* d)
    {
        SLL_F::SllFile("lock", 1);
        SLL_F::SllKindSet(1, SLL_F::SllKindNo("ZTR"), QV_STD::DateToPackedDate(QString::fromLatin1(d)));
        SLL_F::SllFile("unlock", 1);
    }
};

inline rt::PackedDate date(const char* text) { return QV_STD::DateToPackedDate(QString::fromUtf8(text)); }

// A position with date, code, first text line and amount.
inline TRMZAHL_F::TrmZahlRecord pos(const char* termin, const char* kred, const char* text, double betrag,
                                    int kredIdx = 0)
{
    TRMZAHL_F::TrmZahlRecord r;
    r.Termin = *termin ? date(termin) : rt::PackedDate();
    r.KredNr = QString::fromUtf8(kred);
    r.KredIdx = qint16(kredIdx);
    r.Text1 = QString::fromUtf8(text);
    r.Betrag = betrag;
    return r;
}

// The list made of the given positions.
inline void setList(std::initializer_list<TRMZAHL_F::TrmZahlRecord> positions)
{
    TRMZAHL_F::Trm = TRMZAHL_F::TrmList();
    int i = 0;
    for (const auto& p : positions) TRMZAHL_F::Trm.Pos[++i] = p;
    TRMZAHL_F::Trm.PosAnz = i;
}

// A supplier with code and name; with debit set, its "Lastschrift" option is on.
inline int supplier(const QString& code, const QString& name, bool debit = false)
{
    const int n = adrtest::addAddress(code, name);
    ADR_F::AdrFile("get", n);
    ADR_F::AdrVal.Flags = debit ? 1 : 0;
    ADR_F::AdrFile("put", n);
    return n;
}

} // namespace trmtest
