#pragma once
// The account sheet: every journal entry of one Fibu account over a range of periods of
// one year, optionally narrowed to one sub-account and a search text, with its opening
// balance, debit and credit sums and closing balance. The parameters come from the
// shared record Ktb; the sheet itself is kept here, one instance per account-sheet
// window, and the print, the text correction and the tests use it without a window.
#include "Ktb.h"

#include <QString>

#include <array>

class KtbSheet {
public:
    static constexpr int Periods = 14;       // 0 carry-forward, 1..12, 13 closing
    static constexpr int BelLimit = 4000;    // entries a sheet can hold

    // ---- Filters (set by the parameter input) ----
    QString SuchText;     // search text; a build replaces it by its compare key
    int UTyp = 0;         // sub-account type as the code of its letter, 0 none
    int UIdx = 0;         // address number of the type's group, or unit number for "W"
    int VrrKonto = 0;     // clearing account of the sub-account's type, 0 none

    // ---- The sheet ----
    std::array<int, Periods> MonatAnz{};      // entries of each month journal of the year
    std::array<int, Periods> MonatVor{};      // running-number offset of each period
    std::array<int, BelLimit + 1> BelNr{};    // entry i: record number in its month (1-based)
    std::array<int, BelLimit + 1> BelMonat{}; // entry i: period of its month journal
    // What entry i booked when the sheet was built: a correction writes only into an
    // entry that still books the same.
    struct Listed {
        rt::PackedDate datum;
        double betrag = 0;
        int per = 0;
        int an = 0;
    };
    std::array<Listed, BelLimit + 1> BelListe{};
    double VortragWert = 0;   // opening balance, stored currency
    // Why the opening balance is not known, "" when it is: the person's clearing file
    // did not read (damaged, named; or held). The sheet then shows no opening balance,
    // running balance or closing balance.
    QString VortragFehlt;
    double SollSumme = 0;     // listed entries with the account on the debit side
    double HabenSumme = 0;    // listed entries with the account on the credit side
    double BestandWert = 0;   // closing balance: opening + debits - credits

    // ---- Journal access for one sheet entry ----
    int JrnMonat = -1;    // period whose month journal is held open, -1 none
    int JrnOk = 0;        // the held month journal holds data
    QString PutText;      // booking text that JournalRec "put" writes (the edit box)

    // Entries one build may list; lowered only by tests (month journals hold at most 90
    // entries each, so a real year stays below the limit).
    int BelMax = BelLimit;

    // Builds the sheet of Ktb.KtbKonto, periods Ktb.KtbVonMonat..KtbBisMonat of
    // Ktb.KtbJahr in the current client company and sets Ktb.KtbAnzahl. Always 0.
    int MakeKTB();
    // "get" i: loads the journal entry of sheet entry i into FIBU_F::Jrn. "put" i: writes
    // PutText (cut or padded to 40 characters) as the booking text of that entry; it must
    // follow a "get" of the same entry. 1 done, 0 not (no get before it, or the month
    // journal cannot be read or written); "put" gives -1 and writes nothing when the
    // entry read again is no longer the listed one (date, amount, debit and credit
    // account). Other commands do nothing.
    int JournalRec(const QString& cmd, int i);
    // Closes the month journal held open for JournalRec.
    void JournalClose();

    // Running booking number of sheet entry i.
    int LfdNr(int i) const;
    // The compare key of a text: upper case without blanks, control characters, "-", "/".
    static QString CompareKey(const QString& text);
};
