#pragma once
// The window the receivables and the payables window both are: the steps their commands
// hand work to, and the commands that run alike in both — the bank import shown and
// hidden, the status steps on the current row, the batch booking, a turnover file
// opened, the buttons they share, and the hand-overs to the receipt book, the person
// account, the address book and the credit clearing.
//
// Both windows have the same controls under the same names, the same menu dispatch
// (group 1 the window, 2 editing, 3 prints, 9 jumps, else help) and the same letter and
// button handling; what differs is data (their Traits) or their own command groups.
// Each window names its own state variables once, in its constructor:
//
//   bindState({&ImpModus, &ParmModus, &ImpPfad, &ImpDatei});
//   void importEmpty() override { ImportClear(); }
#include "Form.h"
#include "OfpImport.h"
#include "OfpWindow.h"
#include "Windows.h"

#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rt {
class DatePicker;
class Grid;
class MenuArray;
class StatusBar;
} // namespace rt

class OfpForm : public rt::Form {
    Q_OBJECT
public:
    using rt::Form::Form;

    // Minimum (and least size over the caller), twips.
    static constexpr double MinWidth = 11400;
    static constexpr double MinHeight = 8600;
    int HelpContextId = 0;
    QWidget* AufrufForm = nullptr;   // CallerForm at load
    int AufrufModus = 0;             // SubCall at load

    // The command dispatcher of the menus, buttons and letter keys.
    void MenuCmd(int group, int item);
    void Dispatch(int group, int item) override { MenuCmd(group, item); }
    // A letter typed on a button or a grid.
    void HotKey(int keyAscii);
    void cmdKeys_Click(int index);
    void StatusText(const QString& text);
    QString StatusTextShown() const;
    // How many evaluations ran (StartAuswertung), for the window's callers and tests.
    int EvaluationCount() const { return evaluations_; }

    // ---- the steps the shared commands hand their work to --------------------------------
    virtual void StateSet() = 0;
    virtual void FormArrange() = 0;
    virtual void ListFocus() = 0;
    virtual void InfoShow() = 0;
    virtual void ParmInput(const QString& cmd) = 0;
    virtual void StartAuswertung() = 0;
    // A status command "set", "next", "back" or "ze" on a row of the open-item list.
    virtual void OfpStatus(const QString& cmd, int row) = 0;
    // Books the payments marked as received; how many were booked. PayRefused gets how
    // many of the rows it tried were not booked (each named in the error log).
    virtual int ZahlBuchen(int mdt) = 0;
    int PayRefused = 0;
    // Opens CMNDLG::ImpDir/ImpFile into the import grid (ImpFile empty when nothing was).
    virtual void ImportOpen() = 0;
    virtual void ImportRun() = 0;
    virtual void ImportPosDelete() = 0;
    // The key date, the last run's date, the count and the sums into the Status frame.
    virtual void ParmShow() = 0;

    // ---- controls both windows have ------------------------------------------------------
    QGroupBox* fraParm = nullptr;              // "Status"
    rt::ControlArray<QLabel> lblParm;          // 0..6
    rt::ControlArray<rt::DatePicker> DTPicker; // 0 the key date
    rt::ControlArray<QLineEdit> txtParm;       // 1..6
    QGroupBox* fraInfo = nullptr;              // the client company and month
    rt::ControlArray<QLineEdit> txtInfo;       // 0..3
    QWidget* picListe = nullptr;               // holds the list and its sums row
    rt::Grid* flxgLst = nullptr;
    rt::Grid* flxgSum = nullptr;
    QGroupBox* fraImp = nullptr;               // " Bankumsätze Import "
    rt::Grid* flxGImp = nullptr;
    QWidget* picCmdImp = nullptr;
    QLabel* lblBankCode = nullptr;
    QLabel* lblAutoBC = nullptr;
    QComboBox* cboBankCode = nullptr;
    QWidget* picCmdAbr = nullptr;
    QWidget* picCmdBox = nullptr;
    rt::ControlArray<QPushButton> cmdKeys;
    rt::StatusBar* stbStatus = nullptr;
    rt::MenuArray* mnuSub1 = nullptr;
    rt::MenuArray* mnuSub2 = nullptr;
    rt::MenuArray* mnuSub3 = nullptr;
    rt::MenuArray* mnuSub4 = nullptr;
    int ImpBlzCol = -1;                        // import-grid columns of bank code and account, -1 none
    int ImpKtoCol = -1;

protected:
    // ---- what tells the two windows apart ---------------------------------------------------
    // A key (a letter, or a button's index) and the menu command it runs.
    struct KeyCmd {
        int key, group, item;
    };
    struct Traits {
        const char* name;              // the window's name for the program information
        std::vector<KeyCmd> letters;   // the letters of the list states
        std::vector<KeyCmd> buttons;   // the buttons beyond the shared ones
        bool lettersInInput;           // letters act during the key-date input too
    };
    virtual const Traits& traits() const = 0;
    // The command groups of the menus: 2 editing, 3 prints, 9 jumps.
    virtual void cmdEdit(int item) = 0;
    virtual void cmdPrint(int item) = 0;
    virtual void cmdJump(int item) = 0;

    // ---- the window's own names ------------------------------------------------------------
    struct StateNames {
        int* listMode;         // 0 the open-item list, 2 the bank import below it
        int* inputMode;        // 1 during the key-date input, else 0
        QString* importDir;    // where the last turnover file was opened from
        QString* importFile;   // and its name
    };
    void bindState(const StateNames& names) { state_ = names; }
    int& listMode() { return *state_.listMode; }
    int& inputMode() { return *state_.inputMode; }
    bool keyDateInput() { return inputMode() == 1; }
    QString& importDir() { return *state_.importDir; }
    QString& importFile() { return *state_.importFile; }
    // Empties the import grid.
    virtual void importEmpty() = 0;

    // ---- commands ----------------------------------------------------------------------------
    // The first menu: 0 the parameters, 1 the key-date input, 3 the bank import on or
    // off, 2 and 4 separators; any other closes the window.
    void cmdWindow(int item);
    // The window's parameter command (cmdWindow item 0).
    virtual void cmdParameters() = 0;
    // The parameter dialog on the window's variables from the open-item list; then
    // `taken` (the window's parameter step) and the evaluation afresh.
    void parameterDialog(Windows::Target dialog, const std::function<void()>& taken);
    // "Umschalten": the bank import below the list on, or off again with the frame's
    // plain caption.
    void cmdImportToggle();
    // Status items of "Bearbeiten" on the current row: 0 mark, 1 next, 2 back, 4 paid.
    // False for any other item.
    bool cmdStatus(int item);
    // The batch booking: how many payments were booked and how many not, then the
    // evaluation afresh.
    void cmdBookPayments();
    // What the batch booking books, as its boxes are titled: the payments received, or
    // in the payables window the payments made.
    QString paymentsTitle() const;
    // "Öffnen..": a turnover file into the import grid; the frame names its date and path.
    void cmdImportOpen();

    // At load: the main window's icon, the caption with the family's name, the caller
    // kept; at its end an empty status text and the least size over the caller.
    void loadStart(const QString& caption);
    void loadPlace();

    // A resize arranges the controls once they are built; a shown window keeps its least
    // size (as far as the screen holds it).
    void resizeEvent(QResizeEvent* e) override;
    // Closing: refused while closeRefused says so, else the window's unload runs first.
    void closeEvent(QCloseEvent* e) override;
    virtual bool closeRefused() { return false; }
    // Saves the parameters and ends the evaluation; runs once.
    virtual void Form_Unload() = 0;
    // The open-item list cleared and laid out at its place: 13 columns, a title row and
    // a row for each of `items` (one empty row when there is none), titles not bold.
    void listGridStart(int items);

    // At every activation: handed back after a jump that asked for it (reload), the
    // window evaluates afresh; then states and focus as the list shown says.
    void reactivated(bool& reload);
    // At every activation: the first places the window over its caller, shows the
    // frames and evaluates at the key date (firstActivation runs the window's own
    // set-up before); then as reactivated.
    void activate(bool& first, bool& reload);
    virtual void firstActivation() {}
    // The key-date input opened: states, then the focus on the picker.
    void keyDateInputStart();
    // The key date's year taken: within the years that can be evaluated the input ends
    // and the evaluation starts (true); otherwise the user is told (title) and the
    // picker keeps the focus.
    bool keyDateTaken(int year, const QString& title);

    // The client company into the client frame, its first line as given; false, with
    // the bank lines of the Status frame emptied, when no own bank is set (bank).
    bool infoClient(const QString& first, int bank);

    // ---- states and the list ------------------------------------------------------------------
    // The key-date input: menus and the list's buttons off, "&Abbruch"/"&Ok", the picker
    // on within the years that can be evaluated.
    void stateInput();
    // The list states: menus and buttons on, the picker off, the import frame as the list
    // mode says, its buttons by its rows (the bank code by hand unless both columns are
    // there and the house bank is known: autoBankCode). importEnd: the caption of the
    // import switch while the import shows.
    void stateList(const QString& importEnd, bool autoBankCode);
    // The two buttons at the right: "&Schließen" and "&OFP zum ..", the mark button back.
    void stateKeys();
    // A matched turnover's cells in row i of the list.
    void showPayment(int i, const OfpImport::Payment& p);
    // The list filled: the sum below it, row 1 current over all columns, shown, the focus.
    void listShown(double sum);

    // The bank-code box's Enter, then the keys of the window's grids and buttons as
    // OfpWindow::RouteKey: grid is the watched one of the window's grids (or null),
    // scrolls whether it alone scrolls. True when the event was taken.
    bool routeKeys(QObject* watched, QEvent* e, rt::Grid* grid, bool scrolls);

    // Runs a field's reaction once the event is done; a click brings both the focus and
    // the press, which must not run it twice.
    void fieldAction(std::function<void()> action);
    OfpWindow::Deferred fieldAction_;
    bool unloaded_ = false;
    int evaluations_ = 0;

    // ---- hand-overs to other windows -----------------------------------------------------
    // The receipt book of the group; shown again, the window evaluates afresh (reload),
    // unless the book did not open.
    void openReceiptBook(const QString& group, bool& reload);
    // The person account of the group, given the address (empty: none).
    void openPersonAccount(const QString& group, const QString& address);
    // The address book of the group at the person's record.
    void openAddressBook(const QString& group, int person);
    // The receipt book's date for the hand-overs: today, the whole year given.
    static void receiptDate(int year);
    // The address book (or else the credit clearing) of the group's person; with
    // nobody to open the window shows its list again.
    void openForPerson(const QString& group, int person, bool addressBook);
    // The credit clearing of the group's person set by the caller; evaluates afresh
    // when it ran.
    void cmdCreditClearing(const QString& group);

private:
    StateNames state_{};
};
