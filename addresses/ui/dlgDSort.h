#pragma once
// The sort dialog of an address book: "&Neue Daten einfügen (Update)" sorts the
// addresses appended since the last sort into every sort order, "&Reorganisation
// (Gesamt-Sortierung)" sorts every order anew (AdrSort). The opener has the book's
// header in ADR_F::AdrHead and its files closed; it reopens them afterwards. From its
// activation until it closes the dialog holds the whole-file lock of the address file,
// so no other copy changes the book meanwhile.
//
//   dlgDSort dlg(this);
//   dlg.showModal();          // the effect is the rewritten index
#include "AdrSort.h"
#include "Controls.h"
#include "Form.h"

class QLabel;
class QProgressBar;
class QPushButton;

class dlgDSort : public rt::Form {
    Q_OBJECT
public:
    explicit dlgDSort(QWidget* parent = nullptr);
    ~dlgDSort() override;

    rt::ControlArray<QPushButton> cmdKeys;   // 0 update, 1 full run, 2 close, 3 help
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblSM = nullptr;
    QLabel* lblStatus = nullptr;

    AdrSort::Starts Start{};   // start positions per sort key
    int Result = 0;            // whether the last run was made
    bool LockHeld = false;     // the whole-file lock of the address file

    static constexpr int HelpContext = 51310;

    // First activation: the whole-file lock, then the choice.
    void Form_Activate();
    // The activation is over (waiting for a lock lets events run before it is).
    bool Ready() const { return ready_; }
    // action 1 with mode 0 update, 1 full run, 2 close; action 2 help.
    void CmdExec(int action, int mode = 0);
    void StatusText(const QString& text);
    void Dispatch(int group, int item) override;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void unload();
    void closeSoon();
    bool activated_ = false;
    bool closing_ = false;
    bool ready_ = false;
    bool running_ = false;   // a run lets events through; no second command meanwhile
};
