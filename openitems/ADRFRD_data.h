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
#include "OfpImport.h"
#include "Record.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

// One open item of an evaluation.
struct OfpItem {
    int BelIdx = 0;               // record number of the receipt in the book of OfpJahr
    rt::PackedDate BelDatum;
    // Who the receipt is: its number with BelDatum. Another copy may move it while the
    // list is shown; it is found again by both (BelIdx first), and BelIdx follows it.
    rt::Fixed<10> BelNr;
    double Offen = 0;             // the open amount as the row shows it
    int AdrIdx = 0;               // 0 without address; with BelNr, BelDatum and Brutto who it is
    double Brutto = 0;            // the receipt's gross
    int LsFlag = 0;               // -1: the address pays by direct debit
    int Markiert = 0;             // -1: marked for the next dunning, debit or transfer run
    int AuswMarke = 0;            // the mark the evaluation gave
    // The receipt's "debit issued" bit as this list last read or wrote it: a run finds
    // it set since by another copy, or by the repair of a run that ended on the way.
    bool IssuedRead = false;
    // The bank turnover matched to the item: its amount, date, bank code and booking
    // text, shown in the list and booked from until the mark is taken back.
    OfpImport::Payment Zahl;
};

// One row of the settlement-account list: a tenant's or owner's slot in a unit.
struct VrrItem {
    int AdrIdx = 0;
    int WNr = 0;                  // unit number
    QString Text;                 // name and occupancy period, at most 48 characters
    double Saldo = 0;             // balance at the key month
    int LsFlag = 0;
    int Markiert = 0;
};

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

    // Open items 1..OfpAnzahl (entry 0 unused), at most OfpMax.
    static constexpr int OfpMax = 20000;
    std::vector<OfpItem> OfpLst{1};
    // Settlement-account rows 1..VrrAnzahl; entry 0 holds the total in Saldo.
    std::vector<VrrItem> VrrLst{1};
    int OpArt = 1;                      // 0 "Rest": something was paid up to the key date
    int OpMahnStufe = 0;                // dunning level of the receipt in Rb
    std::array<QString, 4> HausbankBlzKto;   // compare keys of the house banks' accounts
    bool AutoBankCode = false;          // a house bank can be recognised ("Auto")
    bool BookOpen = false;              // the receipt book of the evaluation is open
    bool AuswFertig = false;            // the list is that of a completed evaluation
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

// ---- the evaluation ----------------------------------------------------------------------

// Opens the group's receipt book of d.OfpJahr and takes the house banks' bank codes and
// account numbers for the recognition of imported turnovers.
void OpenBook(FrdData& d);
// Closes it again.
void CloseBook(FrdData& d);
// OpBetrag, OpArt and OpMahnStufe of the receipt in RBX_F::Rb at the key date.
void CalcOpBtg(FrdData& d);
// Reads item's receipt into Rb and computes its open amount (OpBetrag, and item.Offen):
// the receipt of the item's number and date wherever it stands now (BelIdx follows it).
// false when it left the book: Rb is blank then and nothing is open.
bool ReadItem(FrdData& d, OfpItem& item, int mdt);
// Writes into item's receipt, found again by its number and date under its record lock
// just before write(place) runs, with Rb holding it; BelIdx follows it. What write
// returns (1 written); 0 when the receipt is gone or the lock box was cancelled.
int KeptWrite(FrdData& d, OfpItem& item, int mdt, const std::function<int(int)>& write);
// The open items of the book up to the key date, with their sums and pre-marks. When
// more than OfpMax receipts qualify, the first OfpMax are kept and the user is told once.
void ReadOfp(FrdData& d, int mdt, const rt::PackedDate& keyDate);
// The settlement-account rows of the tenants (MTR) or owners (EGT) of the units.
void ReadVrr(FrdData& d, int mdt, const rt::PackedDate& keyDate);
inline void ReadLists(FrdData& d, int mdt, const rt::PackedDate& keyDate)
{
    ReadOfp(d, mdt, keyDate);
    ReadVrr(d, mdt, keyDate);
}

// The texts of columns 0..8 of the open-item row of item `row`, read afresh from the
// book (OpBetrag and the other receipt values are left for the caller).
std::array<QString, 9> OfpRowTexts(FrdData& d, int row);
// The texts of every open-item row, as OfpRowTexts gives them row by row, with the book
// read once for all of them; Rb and the receipt values end as the last row leaves them.
std::vector<std::array<QString, 9>> OfpListTexts(FrdData& d);
// The mark letter of an item: " " unmarked, else "L"/"M" for an amount of 0 or more,
// "Z" below 0.
QString MarkLetter(int markiert, int lsFlag, double amount);

// A status step "set", "next", "back" or "ze" on item row (1..OfpAnzahl) of the
// open-item list, written into the book. What the window does afterwards:
struct StepResult {
    bool done = false;            // the row must be shown again
    bool cursorDown = false;      // "set" and "ze" move the cursor one row down
    bool clearPayment = false;    // the cells "ZBetrag" and "ZDatum" are emptied
};
StepResult OfpStep(FrdData& d, const QString& cmd, int row);
// The mark step of the settlement-account list on row (1..VrrAnzahl).
bool VrrMark(FrdData& d, int row);
// Carries the marks of the settlement-account list over to the open items of the same
// persons and recomputes OfpMarkiert.
void OfpMarkByVrr(FrdData& d);

} // namespace ADRFRD_F
