#pragma once
// A fresh data directory for a payables test: client company 1 current with booking
// year 2026, today 14.12.2026, the KRD book closed, the matching weight and the
// group selections of the file layers given back at the end.
#include "ADRVBL_parms.h"
#include "OfpShared.h"

#include "../addresses/AdrTestSupport.h"

#include "RBX_F.h"

namespace vbltest {

struct VblDir : adrtest::AdrDir {
    rt::test::Restore<int> weight{OfpShared::OfpWichtung};
    rt::test::Restore<RBX_F::RbHeadRecord> rbHead{RBX_F::RbHead};
    rt::test::Restore<RBX_F::ZbHeadRecord> zbHead{RBX_F::ZbHead};
    VblDir() : adrtest::AdrDir("KRD")
    {
        MDT_F::Mdt.BuchJahr = 126;
        MDT_F::Mdt.BuchMonat = 5;
    }
    QString cfg() const { return client("KRDOFP.CFG"); }

    // Writes fields of the KRD book's header through the file layer (the book is
    // created when missing) and closes the book.
    static void setHead(qint16 optionen, qint16 ziel, qint16 absIdx, double zaSktp)
    {
        ADR_F::AdrHead.Grp = "KRD";
        ADR_F::AdrFile("get", 0);
        ADR_F::AdrHead.Optionen = optionen;
        ADR_F::AdrHead.Ziel = ziel;
        ADR_F::AdrHead.AbsIdx = absIdx;
        ADR_F::AdrHead.ZaSktp = zaSktp;
        ADR_F::AdrFile("put", 0);
        ADR_F::AdrFile("close");
    }
    // The 256 bytes of the KRD book's header as the file holds them.
    QByteArray headBytes() const { return adrtest::readAll(book("KRDSTM.qvd")).left(256); }
};

} // namespace vbltest
