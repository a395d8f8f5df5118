#pragma once
// The one registry through which windows open each other and the shell opens them by
// function code. Each folder fills the rows of its own windows (FillFibu, FillShell);
// a target without an opener is a window this build does not have yet, and opening it
// says so. Targets are names of the code, so a misspelt one does not compile.
//
//   Windows::Open(Windows::Target::FBJOURNL, "Buchungszentrale");
//   Windows::Open(Windows::Target::ADRBOOK, "Adressbuch", "KRD");   // with a parameter
#include <QString>

#include <functional>

namespace Windows {

// The windows, by their names.
enum class Target {
    QVTEXT,      // document editor
    QVTBLED,     // table editor
    FBSTAMM,     // client-company master window
    ADRBOOK,     // address book; parameter: the address group
    CLEARING,    // clearing window (modal)
    TERMZAHL,    // payment dates
    FBJOURNL,    // journal
    FBKONTO,     // account sheets
    FBABRBTR,    // settlement window
    TERMIN,      // due scheduled entries (modal); result: the function code to run
    SWPARM,      // software parameters
    dlgMdtChg,   // client-company choice (modal)
    dlgDataLW,   // data directory (modal); result: its tag ("restart")
    dlgDrParm,   // document parameters (modal)
    dlgAdrZe,    // payment entry of a person (modal)
    dlgAdrRe,    // receipt entry of a person (modal)
    dlgAdrVrr,   // settlement accounts of a person (modal)
    ADRKTO,      // person account
    ADRFRD,      // receivables
    ADRVBL,      // liabilities
    IMPORT,      // import of tables and bank statements (modal)
    dlgFbSld,    // account balances table (modal)
    dlgFBParm,   // Fibu parameters and VAT rates (modal)
    dlgFbKnn,    // identifier-list editor (modal)
    dlgDrCopy,   // print copies (modal)
    ADRABR,      // period settlement (modal); parameter: the address group, "|auto" added for the automatic run
    dlgDSort,    // index reorganisation of an address book (modal); parameter: the group
    ADRRB,       // receipt book; parameter: the address group
    dlgParmFrd,  // parameters of the receivables window (modal; CallerForm is that window)
    dlgParmVbl,  // parameters of the payables window (modal; CallerForm is that window)
};

// The window's name, as the "not available" message shows it.
QString Name(Target target);

// Shows the window with its parameter and gives its result text ("" for most).
using Opener = std::function<QString(const QString& parameter)>;

// Enters an opener and gives the one it replaces (tests put their own in).
Opener Register(Target target, Opener opener);
bool Has(Target target);

// Opens the window and gives true (its result in *result); without an opener says that
// the function called title is not available yet and gives false.
bool Open(Target target, const QString& title, const QString& parameter = QString(), QString* result = nullptr);

// "Die Funktion "<name>" ist in dieser Version noch nicht verfügbar."
void NotAvailable(const QString& name);

// Set by a window that needs the program restarted (the data-directory change); the main
// window restarts at its next activation.
inline bool RestartFlag = false;

// The window tier's start: the real dialogs, hourglass and chooser hooks of the data
// tier, and every folder's rows. Called once by the program and by window tests; a
// second call does nothing.
void Install();

// Each folder's rows.
void FillShell();
void FillFibu();
void FillPayments();
void FillDocuments();
void FillAddresses();
void FillReceipts();
void FillExchange();
void FillOpenitems();

} // namespace Windows
