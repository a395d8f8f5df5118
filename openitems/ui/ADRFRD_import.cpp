// The receivables window's bank-turnover import: the import grid, opening a turnover
// file, deleting rows and the transfer, which matches each row to an open item.
#include "ADRFRD.h"

#include "ADRFRD_import.h"
#include "CMNDLG.h"
#include "Grid.h"
#include "ImpGrid.h"

#include <QComboBox>
#include <QLabel>

namespace {

// Brings a bank turnover file into the import grid and matches its rows to the open items. Each
// step hands ImpGrid a fresh frame of pointers to the window's own widgets and column numbers, so
// the frame must not outlive the window. ImportOpen passes the chosen file to ImportSta, and
// ImportRun does the matching.
ImpGrid::Frame frameOf(ADRFRD* w)
{
    return ImpGrid::Frame{w->flxGImp, w->lblAutoBC, w->cboBankCode, &w->ImpBlzCol, &w->ImpKtoCol};
}

} // namespace

void ADRFRD::ImportGrid() { ImpGrid::Layout(frameOf(this)); }

void ADRFRD::ImportReset()
{
    ImpGrid::Reset(frameOf(this));
    flxGImp->update();
}

void ADRFRD::ImportOpen()
{
    ImpGrid::Open(frameOf(this), QStringLiteral("BUB"), QStringLiteral("Import.qvx"),
                  [this](const QString& dir, const QString& file) { ImportSta(dir, file); });
}

void ADRFRD::ImportSta(const QString& dir, const QString& file)
{
    // The house bank accounts go along only when the bank code is set automatically; otherwise
    // null is passed.
    ImpGrid::LoadSta(frameOf(this), dir, file, AutoBankCode ? &HausbankBlzKto : nullptr);
}

void ADRFRD::ImportPosDelete()
{
    ImpGrid::PosDelete(frameOf(this));
    StateSet();
    ListFocus();
}

void ADRFRD::ImportRun()
{
    BankCode = cboBankCode->currentText().trimmed();
    OfpImport::Matcher matcher(OfpImport::Side::Receivables);
    matcher.setItems(ADRFRD_F::ImportItems(*this));
    const OfpImport::Setup setup = ADRFRD_F::ImportSetup(*this, ImpBlzCol, ImpKtoCol);
    ImpGrid::Run(
        frameOf(this), [this](const QString& t) { StatusText(t); },
        [&](int r) {
            // The result is a 1-based item row: 4 refreshes row 4, shows its payment and returns
            // 1, while 0 or less leaves the list untouched.
            const int n = ADRFRD_F::ImportMatch(*this, matcher, setup, CMNDLG::ImpTitles, CMNDLG::ImpRow, r);
            if (n <= 0) return 0;
            OfpRow(QStringLiteral("get"), n);
            showPayment(n, OfpLst[size_t(n)].Zahl);
            return 1;
        });
    ParmShow();
    StateSet();
}
