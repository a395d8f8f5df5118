#include "OfpForm.h"

#include "ADR_F.h"
#include "CMNDLG.h"
#include "Dialogs.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "OfpWindow.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "Windows.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>

void OfpForm::cmdWindowItem(int item)
{
    switch (item) {
    case 1: ParmInput(QStringLiteral("start")); return;
    case 3: cmdImportToggle(); return;
    case 2:
    case 4: return;
    default: close(); return;
    }
}

void OfpForm::cmdImportToggle()
{
    QV_STD::FocusSet(key(5));
    int& mode = listMode();
    if (mode == 0) {
        mode = 2;
        importEmpty();
    } else {
        mode = 0;
        importEmpty();
        importFrame()->setTitle(OfpWindow::ImportCaptionPlain());
    }
    FormArrange();
    QApplication::processEvents();
    StateSet();
    ListFocus();
}

bool OfpForm::cmdStatus(int item)
{
    const int row = openItems()->row();
    switch (item) {
    case 0:
        OfpStatus(QStringLiteral("set"), row);
        ListFocus();
        return true;
    case 1: OfpStatus(QStringLiteral("next"), row); return true;
    case 2: OfpStatus(QStringLiteral("back"), row); return true;
    case 4: OfpStatus(QStringLiteral("ze"), row); return true;
    default: return false;
    }
}

void OfpForm::cmdBookPayments()
{
    const int n = ZahlBuchen(MDT_F::MdtNr);
    if (n > 0) {
        rt::MsgBox(QString::number(n) + QStringLiteral(" Zahlungen gebucht"), rt::OkOnly | rt::Information,
                   QStringLiteral("Buchung Lastschrift-Zahlungen"));
        StartAuswertung();
    }
}

void OfpForm::cmdImportOpen()
{
    CMNDLG::ImpDir = importDir();
    CMNDLG::ImpFile = importFile();
    ImportOpen();
    importFrame()->setTitle(OfpWindow::ImportCaption(CMNDLG::ImpDir, CMNDLG::ImpFile));
    importDir() = CMNDLG::ImpDir;
    if (!CMNDLG::ImpFile.isEmpty()) importFile() = CMNDLG::ImpFile;
    StateSet();
    ListFocus();
}

bool OfpForm::cmdSharedKey(int index)
{
    if (keyDateInput()) {
        if (index == 0) Dispatch(1, 99);
        else if (index == 1) ParmInput(QStringLiteral("exit"));
        return true;
    }
    switch (index) {
    case 0: Dispatch(1, 99); return true;
    case 1: Dispatch(1, 1); return true;
    case 2: Dispatch(2, 0); return true;
    case 4: Dispatch(2, 5); return true;
    case 5: Dispatch(1, 3); return true;
    case 6: cmdImportOpen(); return true;
    case 7:
        ImportRun();
        ListFocus();
        return true;
    default: return false;
    }
}

void OfpForm::reactivated(bool& reload)
{
    if (reload) {
        InfoShow();
        StartAuswertung();
        reload = false;
    }
    StateSet();
    ListFocus();
}

void OfpForm::openReceiptBook(const QString& group, bool& reload)
{
    reload = true;
    CallerForm = this;
    SubCall = 1;
    if (!Windows::Open(Windows::Target::ADRRB, QStringLiteral("Belegbuch"), group)) {
        reload = false;
        StateSet();
        ListFocus();
    }
}

namespace {

// The group's address file header, read afresh for the window opened next.
void readGroupHead(const QString& group)
{
    ADR_F::AdrHead.Grp = group;
    ADR_F::AdrFile("ot");
    ADR_F::AdrFile("get", 0);
    ADR_F::AdrFile("ct");
}

} // namespace

void OfpForm::openPersonAccount(const QString& group, const QString& address)
{
    CallerForm = this;
    SubCall = 1;
    readGroupHead(group);
    // The person account takes the group and, after a TAB, the address.
    Windows::Open(Windows::Target::ADRKTO, QStringLiteral("Personenkonto"), group + '\t' + address);
}

void OfpForm::openAddressBook(const QString& group, int person)
{
    readGroupHead(group);
    ADR_F::AdrHead.AktRec = qint16(person);
    CallerForm = this;
    SubCall = 2;
    Windows::Open(Windows::Target::ADRBOOK, QStringLiteral("Adressbuch"), group);
}

void OfpForm::cmdCreditClearing(const QString& group)
{
    // The settlements book under the Fibu lock of the year shown.
    if (OfpWindow::CreditClearing(this, group)) {
        InfoShow();
        StartAuswertung();
    }
    StateSet();
    ListFocus();
}
