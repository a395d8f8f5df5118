#pragma once
// The due scheduled entries of the current client company: one line per kind of the
// scheduled-entry file that has a due date, ticked when it is due. The user starts the
// entry of a line -- which hands a function code back to the main window in RunFile --
// or deletes its date; the window also offers the month change and the choice of
// another client company.
//
//   TERMIN dlg(MainForm);
//   dlg.showModal();
//   if (!dlg.RunFile.isEmpty()) ...       // the main window starts that function
#include "Controls.h"
#include "Form.h"
#include "Record.h"

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TERMIN : public rt::Form {
    Q_OBJECT
public:
    explicit TERMIN(QWidget* owner = nullptr);

    // Function code to hand back; emptied at every activation.
    QString RunFile;
    // Caller mode: 0 opened by the main window, 1 opened by another window (it then
    // closes at once when nothing is due).
    int SubCall = 0;

    // -1 when a listed entry is due, else 0; fills the list (also while not shown).
    int TrmTest();
    // The command dispatcher: "trmstart", "del", "mnt", "mdt", "close", "infosw", "helpsw".
    void TrmCmd(const QString& word);
    void TrmInfoShow();
    // The activation steps; they run whenever the window becomes active.
    void Activate();
    // The list has been filled for the client company shown.
    bool Initialised() const { return initialised_; }

    // The debit runs and the prepayment change of the rental and condominium editions
    // (client, month or kind, year); above 0 when done. Without a run nothing is done.
    static inline std::function<int(int, int, int)> MieteSoll;
    static inline std::function<int(int, int, int)> WohngeldSoll;
    static inline std::function<int(int, int, int)> VorschussUpdate;

    // ---- controls -----------------------------------------------------------------------
    QGroupBox* fraInfo = nullptr;
    rt::ControlArray<QLineEdit> txtInfo;      // 0 client, 1 current month, 2 booking variant
    QGroupBox* fraBuMethode = nullptr;
    QLabel* lblLedraMVW = nullptr;
    QLabel* lblLedraWEG = nullptr;
    QGroupBox* fraTerms = nullptr;
    QListWidget* lstTerms = nullptr;          // item data (Qt::UserRole): the kind number
    rt::ControlArray<QPushButton> cmdKeys;    // 0 Schließen, 1 Start, 2 Löschen, 3 Hilfe
    rt::StatusBar* stbStatus = nullptr;       // panels 1 "status", 2 "achtung", 3 "date"
    enum Group { GTerms = 1, GHelp };
    enum TermsItem { mnuStart = 0, mnuDel = 1, mnuChangeMonth = 2, mnuMdtChange = 4, mnuClose = 6 };
    enum HelpItem { mnuInfoSw = 0, mnuHelpSw = 1 };
    static constexpr int HelpContext = 10100;

    // True in the rental and condominium editions of the family.
    static bool RentalEdition();
    // Tests answer RentalEdition() here; the program leaves it empty.
    static inline std::function<bool()> RentalEditionSeam;

protected:
    void Dispatch(int group, int item) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void done(int r) override;

private:
    void lstTermsClick();
    void tickHighlighted();
    void startEnable(bool on);
    void statusText(const QString& text);
    void achtungShow(bool on);
    void TrmFocus();
    void SllExec();
    void TrmDelete();
    void runKind(const QString& code);

    bool initialised_ = false;
    bool monthChanged_ = false;
    bool shown_ = false;
    bool activating_ = false;
    bool closed_ = false;
    rt::PackedDate monthEnd_;   // last day of the client company's current month
    rt::PackedDate today_;
};
