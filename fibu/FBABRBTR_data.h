#pragma once
// The settlement of income and expenses ("Betriebsabrechnung") of one client company
// over a range of months of one Fibu year: the window's copy of the chart with its class
// runs, the accounts of the identifier keys, the main account's flows from the month
// journals, the period sums of the balance file, the listed accounts, their sums and the
// result; and the texts that the settlement window shows of them (list, sums, main-account
// statement, VAT evaluation). Everything that shows or prints a settlement reads one
// AbrDaten after an evaluation and never computes anew.
//
//   AbrDaten d;
//   d.AbrVonMonat = 1; d.AbrBisMonat = 12; d.AbrJahr = 126; d.HauptKenner = "BANK";
//   if (d.LoadKplKenner(MDT_F::MdtNr, d.AbrJahr) && d.ReadLocked(MDT_F::MdtNr)) show(d.ListRows());
//
// The evaluation only reads: the chart, the identifier lists, the balance file and the
// month journals, the month journals and balances under the Fibu lock of the year.
#include "FIBU_F.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

// ---- Options file "FBABRBTR.CFG" of the client company ------------------------------------

struct AbrOptionenRecord {
    int Belegdruck = 0;          // print journal entries in place of account sums
    int AutoIst = 0;             // IST booking of the period settlement before each evaluation
    int HauptKtoAlt = 0;         // alternative main-account statement
    int Vorzeichen = 1;          // sign factor of the VAT evaluation: 1, or -1 reversed
    QString HauptKto = QStringLiteral("BANK");   // ZEK identifier of the main account
};

inline constexpr int AbrCfgVersion = 10708;
// "init" sets the defaults, "load" reads the file of the current client company (a missing
// file keeps the values; reading stops at the fields the stored version lacks and at the
// end of the file), "save" writes it. AutoIst is cleared after a load unless the family
// digit is 1. 1 done, 0 not (other commands, a refused open).
int AbrCfgData(const QString& cmd, AbrOptionenRecord& opt);
QString AbrCfgPath();

// "Überschuß" for a flag other than 0, else "Fehlbetrag".
QString ErgebnisText(int flag);

// The address group of the period settlement and of the receipt books that a settlement
// looks at: a build whose variant keeps another group than the customers
// (FIBU_F::VariantGroup, given as buildGroup) settles that group, as its journal's income
// buttons name it; the others choose by family and edition name ("DBT" in this program).
QString AbrAdrTyp(const QString& family, const QString& edition, const QString& buildGroup);
// The group of this build.
QString AbrAdrTyp();

// ---- The VAT evaluation ------------------------------------------------------------------

// Per side the blocks of VAT keys 0..8 that hold an account of the side, each account with
// its net, VAT and gross amount in the stored currency (no sign factor), the block sums and
// the side sums. Accounts of VAT key 9 or outside 0..8 are in no block and no sum. The grid
// and the prints both read it, so they cannot disagree.
struct UstAuswertung {
    struct Summe {
        double net = 0, ust = 0, gross = 0;
        void add(const Summe& o) { net += o.net, ust += o.ust, gross += o.gross; }
    };
    struct Konto {
        int key = 0;
        QString bez;   // the 32-character designation
        Summe werte;
    };
    struct Block {
        int ustKey = 0;
        double rate = 0;
        std::vector<Konto> konten;
        Summe sum;
    };
    struct Seite {
        std::vector<Block> blocks;
        Summe sum;
    };
    Seite einnahmen, ausgaben;
    double ergebnis = 0;   // the evaluation's result; the result word follows it
};

// One line of the VAT print: the four fields fitted to their columns, or a rule, or an
// empty line. The kinds tell the print tier which type controls go round the fields.
struct UstDruckZeile {
    enum Art { Kopf, Konto, Summe, Ergebnis, Linie, Leer } art = Leer;
    std::array<QString, 4> felder;
    QString text() const { return felder[0] + felder[1] + felder[2] + felder[3]; }
};
// Fits the text of column 0..3 to its column; amount tells an amount (columns 1..3 of
// every row but the heading) from a label.
using UstFit = std::function<QString(int column, const QString& text, bool amount)>;
// The lines of the VAT print with every field fitted by fit and every rule ruleLength
// characters long; s is the sign factor of every amount.
std::vector<UstDruckZeile> UstDruckZeilen(const UstAuswertung& u, int vorzeichen, const UstFit& fit, int ruleLength);
// The lines for a label column of w0 characters (the amount columns are 16, 16 and 20
// wide; rules are w0 + 52 long). An amount wider than its column is printed as "*" across
// the column.
std::vector<UstDruckZeile> UstDruckZeilen(const UstAuswertung& u, int vorzeichen, int w0);

// ---- The evaluation ------------------------------------------------------------------------

class AbrDaten {
public:
    static constexpr int KeyMax = FIBU_F::KplMax;   // account keys 1..250
    using ByKey = std::array<double, KeyMax + 1>;

    // Parameters.
    int AbrVonMonat = 1, AbrBisMonat = 1, AbrJahr = 0;   // months 1..12, year - 1900
    QString HauptKenner = QStringLiteral("BANK");

    // Chart copy and class runs (positions 1..n in chart order).
    FIBU_F::KplHeader AbrKplHead;
    std::vector<FIBU_F::KplRecord> AbrKpl = std::vector<FIBU_F::KplRecord>(KeyMax + 1);
    std::array<int, KeyMax + 1> AbrKplPos{};
    int KlasseNullBis = 0, KlasseEinsBis = 0, KlasseSiebenBis = 0, KlasseAchtBis = 0;

    // Accounts of the identifier keys (0 when missing).
    int KtoHaupt = 0, KtoBank = 0, KtoVrrd = 0, KtoPrv = 0, KtoKpt = 0, KtoBkt = 0, KtoVrrw = 0;
    int KtoUst = 0, KtoUms = 0, KtoUms1 = 0, KtoUg1 = 0, KtoUg2 = 0;

    // Results.
    ByKey KtoVortrag{}, KtoSumme{}, KtoEndbestand{};
    std::array<int, KeyMax + 1> AbrLst{};
    int AbrAnz = 0;
    double SumErtrag = 0, SumAufwand = 0, AbrErgebnis = 0, SumAusgaben = 0, SumEinnahmen = 0;
    double HktoZugang = 0, HktoAbgang = 0, PrvSaldo = 0;

    // Loads the year's chart (a box when there is none: false), looks up the identifier
    // keys, copies the chart and its classes and releases the shared chart.
    bool LoadKplKenner(int mdt, int jahr);
    // Takes the Fibu lock of the year (false when it is refused), reads the results with
    // ReadAbrDaten and releases the lock.
    bool ReadLocked(int mdt);
    // CalcKtoSummen, ReadStepEnd and ReadBelegBuch; false, as nobody reads it.
    bool ReadAbrDaten(int mdt, int jahr, int von, int bis);
    bool CalcKtoSummen(int mdt, int jahr, int von, int bis);
    bool ReadStepEnd(int mdt, int jahr, int von, int bis);
    // Looks whether the receipt books of the year exist; reads and writes nothing.
    bool ReadBelegBuch(int mdt, int jahr);

    // Position of an account key in the copy (0 when none) and its 32-character designation.
    int Pos(int key) const { return key >= 0 && key <= KeyMax ? AbrKplPos[key] : 0; }
    QString KtoBez(int key) const { return AbrKpl[std::size_t(Pos(key))].KtoBez.str(); }
    int Count() const { return AbrKplHead.Anz; }
    bool PrvIsBalance() const { return Pos(KtoPrv) <= KlasseEinsBis; }

    // ---- what the window shows ----
    // The main-account frame: its caption and five label/amount lines.
    struct Feld {
        QString label, value;
    };
    QString HauptKtoCaption() const;
    std::array<Feld, 5> HauptKtoFelder(bool alternativ) const;
    // Rows 1..AbrAnz of the list (designation, "Ausgaben", "Einnahmen", "") and the two
    // sum rows.
    using Row = std::array<QString, 4>;
    std::vector<Row> ListRows() const;
    std::array<Row, 2> SumRows() const;
    // The VAT evaluation by VAT key, rows in grid order; bold rows are set bold, the
    // separators set not bold.
    struct UstRow {
        Row cells;
        enum Style { Keep, Bold, Plain } style = Keep;
    };
    std::vector<UstRow> UstRows(int vorzeichen, const std::array<double, 10>& rates) const;
    // The VAT evaluation the grid and the prints show.
    UstAuswertung UstCalc(const std::array<double, 10>& rates) const;

private:
    void clearResults();
};

// ---- The settlement print with journal entries ------------------------------------------------

// Columns of the print: titles, widths and alignments, the title line.
struct AbrBelegSpalten {
    QStringList titles;
    QList<int> widths;
    QStringList aligns;   // "<" or ">"
    QString header;       // titles fitted and joined by one blank
};
AbrBelegSpalten AbrBelegLayout();
// The printed line of one entry (or condensed line) with its row number. Reads the
// entry's sub-account address into the address buffers.
QString AbrBelegZeile(const AbrDaten& d, int nr, const FIBU_F::JrnRecord& e);

// The sales between the debtor clearing account, the revenue accounts and the VAT account,
// and the payments between bank and debtor clearing account, condensed per month.
struct AbrMonatSummen {
    double SumUms = 0, SumUmsUst = 0, SumUms1 = 0, SumUms1Ust = 0;
    double SumUmsUg1 = 0, SumUms1Ug1 = 0, SumUmsUg2 = 0, SumUms1Ug2 = 0, SumZahlung = 0;
    // Takes one entry (amount, Per, An) into the sums; true when it is printed as a row.
    bool Add(const AbrDaten& d, double betrag, int per, int an);
    // The month's lines, dated the last day of the month: those of sums that are not 0,
    // and the payments line always. base gives the fields the lines leave as they are.
    std::vector<FIBU_F::JrnRecord> Zeilen(const AbrDaten& d, int monat, const FIBU_F::JrnRecord& base) const;
};
