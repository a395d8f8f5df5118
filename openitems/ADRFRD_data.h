#pragma once
// The state of the receivables window that its file-side procedures share: the
// window's public variables, its parameters (kept per address group in the settings
// file <grp>OFP.CFG of the client directory) and the variables of the evaluation.
// The window (openitems/ui/ADRFRD.h) is one of these; the procedures below work on it
// without any window code, so they run headless in tests.
//
//   FrdData d;  d.AdrTyp = "DBT";
//   ADRFRD_F::Parms(d, "init");  ADRFRD_F::Parms(d, "load");   // defaults, then the stored values
//   d.ZIEL = 14;  ADRFRD_F::Parms(d, "save");                  // file and address-book header
//
// The least score of the turnover matching is the program-wide OfpShared::OfpWichtung.
#include "ADR_F.h"
#include "Record.h"

#include <QString>

#include <array>

struct FrdData {
    // ---- public variables of the window ------------------------------------------------
    QString AdrTyp;               // DBT, VSA, MTR or EGT; blank is taken as DBT
    int ClgFlag = 0;              // > 0: clearing records instead of printed slips
    QString AbsKenn;              // address code of the own bank
    int AbsIdx = 0;               // its number in the general address book, 0 none
    int SammlerB = 0;             // print the collective list with the slips
    int TrmModus = -1;            // -1: the next debit date becomes a scheduled entry
    int ZIEL = 30;                // payment term in days
    int zvFbVwzOrg = 0;           // an imported purpose text becomes the booking text

    // ---- parameters ----------------------------------------------------------------------
    std::array<double, 4> MahnGeb{};    // dunning fees of levels 1..3 (entry 0 unused)
    std::array<QString, 4> MahnText;    // dunning templates of levels 1..3
    QString LtzBearbeitung;             // date of the last run, dd.mm.yyyy
    int PrnCopies = 0;                  // copies minus one of the letters
    QString DocuPfad;                   // template folder, stored form with backslash
    QString LsForm, SammlerForm, UeForm;
    int AuswOption = 0;                 // 0 dunning and debits, 1 dunning only, 2 debits only
    int ListModus = 0;                  // 0 open items, 1 settlement accounts, 2 bank import
    QString ImportPfad, ImportDatei, BankCode;
    ADR_F::AdrRecord AbsAdr;            // the own bank address for the slips: code, name,
    ADR_F::AdrValRecord AbsAdrVal;      // town, and bank name, code and account number

    // ---- evaluation ----------------------------------------------------------------------
    rt::PackedDate OfpDatum;            // key date
    int OfpJahr = 0;                    // its year value
    int OfpMonat = 0;                   // its month
    int EingabeModus = 0;               // 1 while the key date is entered
    bool NeuAuswertung = false;         // the option changed since the last evaluation
    bool ErstAktiviert = false;
    bool NeuLaden = false;
    int OfpAnzahl = 0;
    int VrrAnzahl = 0;
    double OfpSumme = 0;
    double OfpMarkiert = 0;
    double OpBetrag = 0;
    std::array<QString, 7> StatusWort;
};

namespace ADRFRD_F {

// Version written into <grp>OFP.CFG.
constexpr int OfpCfgVersion = 10809;

// The group's settings file: client directory + group + "OFP.CFG" (stored form).
QString CfgPath(const QString& group);

// The key date "init" proposes: today, moved into the booking year (year value, below
// 50 none set) at its booking month (0 taken as 1, 13 as 12).
rt::PackedDate InitialKeyDate(const QString& today, int bookingYear, int bookingMonth);

// modus "init" (defaults, templates copied into DOCU when missing), "load" (the stored
// values; three of them from the address-book header of a file newer than version
// 10306) or "save" (the file and the header mirror); any other text does nothing. The
// group is d.AdrTyp, the client company MDT_F::MdtNr.
void Parms(FrdData& d, const QString& modus);

} // namespace ADRFRD_F
