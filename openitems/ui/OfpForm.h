#pragma once
// The window the receivables and the payables window both are: the steps their commands
// hand work to, and the commands that run alike in both — the bank import shown and
// hidden, the status steps on the current row, the batch booking, a turnover file
// opened, the buttons they share, and the hand-overs to the receipt book, the person
// account, the address book and the credit clearing.
//
// Each window answers the hooks under its own names:
//
//   int& listMode() override { return ImpModus; }
//   void importEmpty() override { ImportClear(); }
//   rt::Grid* openItems() const override { return flxgLst; }
#include "Form.h"

#include <QString>

class QGroupBox;
class QPushButton;

namespace rt {
class Grid;
} // namespace rt

class OfpForm : public rt::Form {
    Q_OBJECT
public:
    using rt::Form::Form;

    // ---- the steps the shared commands hand their work to --------------------------------
    virtual void StateSet() = 0;
    virtual void FormArrange() = 0;
    virtual void ListFocus() = 0;
    virtual void InfoShow() = 0;
    virtual void ParmInput(const QString& cmd) = 0;
    virtual void StartAuswertung() = 0;
    // A status command "set", "next", "back" or "ze" on a row of the open-item list.
    virtual void OfpStatus(const QString& cmd, int row) = 0;
    // Books the payments marked as received; how many were booked.
    virtual int ZahlBuchen(int mdt) = 0;
    // Opens CMNDLG::ImpDir/ImpFile into the import grid (ImpFile empty when nothing was).
    virtual void ImportOpen() = 0;
    virtual void ImportRun() = 0;

protected:
    // ---- the window's own names ------------------------------------------------------------
    // 0 the open-item list, 2 the bank import below it.
    virtual int& listMode() = 0;
    // True during the key-date input.
    virtual bool keyDateInput() const = 0;
    // Empties the import grid.
    virtual void importEmpty() = 0;
    virtual rt::Grid* openItems() const = 0;
    virtual QGroupBox* importFrame() const = 0;
    virtual QPushButton* key(int index) const = 0;
    // Where the last turnover file was opened from, and its name.
    virtual QString& importDir() = 0;
    virtual QString& importFile() = 0;

    // ---- commands ----------------------------------------------------------------------------
    // The first menu's items after the parameters: 1 the key-date input, 3 the bank
    // import on or off, 2 and 4 separators; any other closes the window.
    void cmdWindowItem(int item);
    // "Umschalten": the bank import below the list on, or off again with the frame's
    // plain caption.
    void cmdImportToggle();
    // Status items of "Bearbeiten" on the current row: 0 mark, 1 next, 2 back, 4 paid.
    // False for any other item.
    bool cmdStatus(int item);
    // The batch booking: how many payments were booked, then the evaluation afresh.
    void cmdBookPayments();
    // "Öffnen..": a turnover file into the import grid; the frame names its date and path.
    void cmdImportOpen();
    // The buttons both windows have in the same place (in the key-date input only the
    // first two, which end the window or the input). False for the others.
    bool cmdSharedKey(int index);

    // At every activation: handed back after a jump that asked for it (reload), the
    // window evaluates afresh; then states and focus as the list shown says.
    void reactivated(bool& reload);

    // ---- hand-overs to other windows -----------------------------------------------------
    // The receipt book of the group; shown again, the window evaluates afresh (reload),
    // unless the book did not open.
    void openReceiptBook(const QString& group, bool& reload);
    // The person account of the group, given the address (empty: none).
    void openPersonAccount(const QString& group, const QString& address);
    // The address book of the group at the person's record.
    void openAddressBook(const QString& group, int person);
    // The credit clearing of the group's person set by the caller; evaluates afresh
    // when it ran.
    void cmdCreditClearing(const QString& group);
};
