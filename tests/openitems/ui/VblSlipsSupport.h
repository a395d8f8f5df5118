#pragma once
// The payables window as the payment-slip tests and their helper commands set it: client
// company 1 on 31 March 2024, the payment orders printed as slips from the template
// DOCU/UE.TXT of the data folder (PayOrdersSupport.h writes it) for the sender address
// given, no collective list; the list read and shown, nothing marked yet.
#include "ADRVBL.h"
#include "Globals.h"
#include "QV_STD.h"
#include "QV_Sys.h"

namespace vbltest {

// merge: the orders of one supplier merged into one payment.
inline void slipsWindow(ADRVBL& w, int sender, bool merge = false)
{
    Heute = "31.03.2024";
    w.Parms("init");
    w.ZahlZiel = 14;
    w.Vorlauf = 0;
    w.ZaSktp = 0;
    w.SammlerK = merge ? 1 : 0;
    w.SammlerB = 0;
    w.ClgFlag = 0;
    w.AbsIdx = sender;
    w.TextFilePath = QV_Sys::DataPath + "DOCU\\";
    w.FormFileName = "UE.TXT";
    w.Stichtag = QV_STD::DateToPacked(Heute);
    w.BankKeysInit();
    w.ReadOfp();
    w.ListOfp();
}

// Every item of the window's list marked.
inline void markAll(ADRVBL& w)
{
    for (int i = 1; i <= w.OfpCount(); ++i) w.OfpListe[std::size_t(i)] = -w.OfpRec(i);
}

} // namespace vbltest
