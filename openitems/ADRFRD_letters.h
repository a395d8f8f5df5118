#pragma once
// The dunning letters of the receivables window without the printer: the names of the
// letter and slip variables, the address-merge resolver, which open items get a letter
// and at which level, the values of the letter variables (receipt block, item table,
// balances, fees, client, unit and bank data) and what a printed letter changes.
//
// A letter is built in two steps so that nothing changes for a letter that was not
// printed: while its variables are filled, the receipts it shows are only noted
// (DunLetter::handled); once the printer accepted the job, DunApply raises their
// levels, clears their marks and counts the letter in the person's values record.
//
//   ADRFRD_F::DunRun(d, 2, printer);   // printer builds and prints one letter
#include "ADRFRD_data.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace ADRFRD_F {

constexpr int FormVarCount = 60;

// The 60 variable names of letters and slips, upper case without "$", in their fixed
// order (any earlier content of names is dropped).
void FormVarNames(std::vector<QString>& names);

// Right-trimmed; with a width above 0 left-aligned, padded or cut to exactly that width.
QString FieldPad(int width, const QString& text);

// The value of an address-merge variable as written in a template ("$NAME", "name",
// "$ORT#####") for the address in ADR_F::Adr / AdrVal, the client company and the
// letterhead lines. "#" marks give a field as wide as the whole text.
QString FormVarValue(const QString& text);

// One dunning letter: the receipt of list entry `entry` at level `level`.
struct DunLetter {
    int entry = 0;
    int level = 0;                 // follows the level of each receipt a table handles
    int person = 0;                // address number of the receipt, 0 none
    QString name;                  // the receipt's name, for messages
    // Entries the letter raises once it is printed, each with its rounded open amount.
    std::vector<std::pair<int, double>> handled;
    bool taken(int m) const;       // entry m is already handled by this letter
};

// The level's template file: MahnText(level) in the template folder.
QString DunTemplatePath(const FrdData& d, int level);

// Reads the person of the letter (address, settlement account of OfpJahr, rent data of
// tenants) into the address buffers, or clears them for a receipt without address.
// false when the settlement account or the rent data did not read (damaged, told with
// the file's path; or held): the buffers then hold no figures of the person.
bool DunPersonLoad(const FrdData& d, const DunLetter& l);

// The value of letter variable v as the body holds it ("$FORD##############"); v comes
// back as the bare name in upper case with its "$". Table variables and the $FORD
// walk note the receipts they handle in l.
QString DunVarValue(FrdData& d, DunLetter& l, QString& v);

// The parts of a letter, each ending with CR LF (empty texts when nothing to show).
QString DunReceiptBlock(FrdData& d, DunLetter& l);
QString DunItemTable(FrdData& d, DunLetter& l, bool withSubject);
void DunPersonWalk(FrdData& d, DunLetter& l);

// What the printer of one letter does: build the document from the template (true when
// there is something to print) and print it (true when the job was accepted).
struct DunPrinter {
    std::function<bool(FrdData&, DunLetter&, const QString& templatePath)> build;
    std::function<bool()> print;
};

// The dunning run of mode 2 (marks of the open items) or 12 (marks of the settlement
// accounts). 0 when every letter was printed; 1 when a letter failed: its receipts,
// marks and counter stay as they were, the user is told, and LtzBearbeitung keeps its
// date.
int DunRun(FrdData& d, int mode, const DunPrinter& printer);

// Raises the handled receipts in the book, clears their marks, lowers OfpMarkiert and
// counts the letter in the person's values record. false when a lock was cancelled.
bool DunApply(FrdData& d, const DunLetter& l);

} // namespace ADRFRD_F
