#pragma once
// The person account: the rows of one address of one address group over a range of
// months of one year, split into three group columns and VAT, with the sums row and
// running balances, and the loader that builds it from the receipt and payment books,
// the clearing-account records and the month journals. The person account window
// derives from KtoCalc, so these rows and operations are the window's own; the print,
// the balance check and the tests use them without a window.
//
//   KtoCalc k;
//   k.AdrTyp = "MTR";
//   k.KtoMntAb = 1; k.KtoMntBis = 12; k.AutoAusgleich = -1;
//   if (k.KtoLoad(mdt, 126, 7) == QV_STD::Read::Found) ...   // rows 1..KtoLstAnz, sums in row 0
//
// Amounts are signed from the firm's side: positive when the person owes the firm.
// Every amount that enters a sum or a balance passes QV_STD::AmtRound first.
#include "ReadAnswer.h"
#include "Record.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

struct KtoLstRow {
    rt::PackedDate Datum;          // sort key; no date for a row the user entered
    rt::Fixed<40> Text;            // "Vortrag" for the carry-forward row
    rt::Fixed<6> Konto;            // turnover code, account key, or "#" + account number
    double Betrag = 0;             // total of the row
    double Grp1 = 0;               // group share 0
    double Grp2 = 0;               // group share 1
    double Grp3 = 0;               // group share 2
    double USt = 0;                // VAT
    double SaldBetrag = 0;         // running balances, each of the rounded amounts
    double SaldGrp1 = 0;
    double SaldGrp3 = 0;
    double SaldGrp2 = 0;
    double SaldUSt = 0;
    rt::Fixed<1> AusglKz;          // "*" when auto-balancing made the split
    rt::Fixed<1> Art;              // "V" carry-forward, "R" receipt, "Z" payment, "J" journal, " " entered
    int SatzNr = 0;                // record of the row's source, 0 for the carry-forward row
    rt::Fixed<10> BelNr;           // a receipt row's receipt number: with Datum, who it is
    QByteArray Zahlung;            // a payment row's payment as loaded (encoded): who it is
};

class KtoCalc {
public:
    static constexpr int KtoMax = 499;          // account rows the list holds

    // ---- Parameters (set by the window) ---------------------------------------------
    QString AdrTyp = QStringLiteral("DBT");     // DBT, KRD, MTR, EGT, VSA or ADR
    int KtoMdt = 0;                // client company of the receipt and payment books
    int KtoJahr = 0;               // year value (year - 1900)
    int KtoJahrBis = 0;            // year of the range end, equal to KtoJahr
    int KtoMntAb = 1;              // first month of the range, 1..12
    int KtoMntBis = 12;            // last month of the range, not before KtoMntAb
    int KtoAdrIdx = 0;             // address number, 0 when none is chosen
    int AutoAusgleich = 0;         // -1 auto-balancing on, 0 off

    // ---- The list ------------------------------------------------------------------------
    std::array<KtoLstRow, KtoMax + 1> KtoLst{};  // row 0 the sums row
    int KtoLstAnz = 0;             // account rows 1..KtoLstAnz
    KtoLstRow KtoLeerZeile;        // the empty row for inserts and deletes
    int KtoAktZeile = 0;           // current row
    rt::PackedDate KtoDatAb;       // first and last day of the range (calcZeitraum)
    rt::PackedDate KtoDatBis;
    // The account had more rows in the range than the list holds: the rows beyond the
    // limit were not loaded, so its sums must not be taken as the person's balances.
    bool KtoAbgeschnitten = false;
    // The answer of the last load: Found when the rows stand on files that all read;
    // Damaged or Held when one did not (the list is empty then); NotThere before any
    // load. Nothing is checked or corrected from a list that is not Found.
    QV_STD::Read KtoGeladen = QV_STD::Read::NotThere;

    KtoCalc();
    virtual ~KtoCalc() = default;

    // ---- Arithmetic on the rows (P and BisP between 1 and KtoLstAnz) ----------------------

    // Adds (subtracts) the rounded amounts of row P to (from) the sums row.
    void AddAbrPos(int P);
    void SubAbrPos(int P);
    // The five balances of row P from those of row P - 1.
    void AddSald(int P);
    // AddSald for rows 1..BisP.
    void calcSald(int BisP);
    // Total of row P = Grp2 + Grp1 + Grp3 + USt.
    void calcBetrag(int P);
    // Grp1 of row P = the rounded remainder of the total; nothing for the carry-forward
    // row, 0 for a total of exactly 0.
    void calcMTE(int P);
    // Balances up to row P, then, with auto-balancing on and a negative total, the split
    // of row P over the open balances of the row before it: column 2, column 3, VAT,
    // the rest to column 1.
    void calcMTZ(int P);
    // KtoDatAb and KtoDatBis from the year and the months of the range.
    void calcZeitraum();
    // Stable sort of rows 1..KtoLstAnz by date.
    void SortKtoLst();

    // ---- Loader -------------------------------------------------------------------------

    // Builds the account of address adrIdx (below 1: none) for year (year value) from the
    // books of client company mdt and the month journals of the current client company:
    // carry-forward row, receipts, payments, journal bookings on the person's clearing
    // accounts; sorts, splits the negative rows, sums and balances. More rows than the
    // list holds are cut at KtoMax (KtoAbgeschnitten) and reported. Found: the account
    // is built (a year without a receipt or payment book has no rows of it). Damaged or
    // Held: the clearing or carry-forward file, the receipt book or the payment book did
    // not read; the user has been told once, naming the file, and the list is empty (no
    // row, no sum, no balance). The answer is kept in KtoGeladen.
    QV_STD::Read KtoLoad(int mdt, int year, int adrIdx);

    // ---- Write-back ----------------------------------------------------------------------

    // Writes the split of row P back to its source in the books of client company
    // MdtIdx and year BuJhr: a receipt row to its receipt (gross and net as stored), a
    // payment row to its payment (split bit set), the carry-forward row of address
    // AdrIdx to its clearing-account record and, for a range from January, to its
    // group-turnover carry-forward (its Grp1 becomes the remainder). Journal rows and
    // rows entered by the user write nothing; a refused lock writes nothing.
    void calcMtrBel(int MdtIdx, int BuJhr, int AdrIdx, int P);

    // The entries of the address choice for tenants (MTR) and owners (EGT): one per
    // occupied slot 0..9 of every unit of the current client company's rental object,
    // "003 - Muster, Anna (01.05.03-30.04.05)" with the address number; "Keine Mieter!"
    // ("Keine Eigentümer!") with 0 when there is none. Empty for the other groups.
    struct AdrListItem {
        QString text;
        int adrIdx = 0;
    };
    std::vector<AdrListItem> AdrListItems();

    // ---- Balance check -------------------------------------------------------------------

    // Compares the month sums of the rows with the clearing-account record of address
    // AdrIdx in year BuJhr under the address lock, says whether they agree and, on Yes,
    // writes the months up to KtoMntBis (for a range after January the carry-forward
    // and the months of the range; the months before it stay as stored). An account cut
    // at the row limit is not checked. The files the check stands on (the clearing file,
    // the receipt and the payment book) are read again first: when one does not read, or
    // the rows were not loaded (KtoGeladen not Found), nothing is compared, asked or
    // written, and one box says why, naming the file.
    void reorgAdrKto(int BuJhr, int AdrIdx);

    // The balance word of the sums row's total: "Ausgleich" when it rounds to 0.00,
    // else "Forderung" / "Guthaben" (suppliers "Guthaben" / "Verbindlichkeit") for a
    // total of 0 or more / below 0.
    QString SaldoWort() const;

    // ---- Auto-balancing option ---------------------------------------------------------

    // "init" switches the option on; "load" reads it from the group's settings file
    // (KtoParmsFile), keeping the value when the file is empty, short or of an older
    // format; "save" writes the file's six bytes. Any other mode does nothing.
    void Parms(const QString& mode);

    // True for the supplier group, whose receipts count negative and payments positive.
    bool isKrd() const;
    // The text of a payment row from the payment buffer RBX_F::Zb.
    QString PaymentText() const;

protected:
    // Appends a row; false (and the list cut, reported once) when the list is full.
    bool appendRow(const KtoLstRow& row);
};

// The settings file of the auto-balancing option of an address group, in the data
// directory: "DBTKTO.CFG", "VSAKTO.CFG", "KRDKTO.CFG", "MTRKTO.CFG", "EGTKTO.CFG", else
// "ADRKTO.CFG".
QString KtoParmsFile(const QString& group);

// The text of the message that an account cut at the row limit gives.
QString KtoCutMessage();
