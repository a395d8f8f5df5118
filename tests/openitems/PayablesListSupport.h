#pragma once
// The payables list of client company 1 read as the window reads it on a key date: one
// order per receipt, no discount, nothing due ahead of the key date; the book closed.
#include "ADRVBL_eval.h"
#include "ADR_F.h"

namespace vbltest {

// clgFlag 1: orders become collector items from sender address absIdx.
inline PayablesList payablesOn(const rt::PackedDate& keyDate, int clgFlag = 0, int absIdx = 0)
{
    PayablesList p;
    p.Parms("init");
    p.ZahlZiel = 14;
    p.Vorlauf = 0;
    p.ZaSktp = 0;
    p.SammlerK = 0;
    p.ClgFlag = clgFlag;
    p.AbsIdx = absIdx;
    p.Stichtag = keyDate.chars();
    p.ReadOfp();
    p.CloseBook();
    return p;
}

// Town and bank data of supplier or sender address n of the payables' group.
inline void bankData(int n, const char* blz, const char* kto)
{
    ADR_F::AdrHead.Grp = "KRD";
    ADR_F::AdrFile("get", n);
    ADR_F::Adr.Ort = "34117 Kassel";
    ADR_F::AdrVal.BankName = "Sparkasse";
    ADR_F::AdrVal.BankBLZ = blz;
    ADR_F::AdrVal.BankKtoNr = kto;
    ADR_F::AdrFile("put", n);
    ADR_F::AdrReset();
}

} // namespace vbltest
