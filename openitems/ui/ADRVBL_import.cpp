// The payables window's bank-turnover import: the frame below the list of liabilities,
// opening a turnover file, deleting rows and the transfer, which matches each row to an
// open liability.
#include "ADRVBL.h"

#include "CMNDLG.h"
#include "Form.h"
#include "Grid.h"
#include "ImpGrid.h"
#include "OfpWindow.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// Ties the payables window to the shared import grid and matches bank turnovers to open
// liabilities. The frame built here carries pointers to the window's controls and column members,
// so laying out the grid writes the found bank-code and account columns straight into the window.
// ImportState opens or closes the import, ImportOpen loads a file and ImportRun sends the rows
// through ImportMatch. During a run one matcher serves all rows through matcher_; outside a run
// ImportMatch builds its own.
ImpGrid::Frame frameOf(ADRVBL* w)
{
    return ImpGrid::Frame{w->flxGImp, w->lblAutoBC, w->cboBankCode, &w->ImpBlzCol, &w->ImpKtoCol};
}

} // namespace

// The frame below the list: the grid, and beside it the buttons, each as wide as its
// caption, over the bank-code choice.
void ADRVBL::buildImport()
{
    // Runs inside buildForm, which afterwards connects the buttons created here.
    fraImp = new QGroupBox(OfpWindow::ImportCaptionPlain(), client());
    fraImp->setVisible(false);
    flxGImp = new rt::Grid(fraImp);
    picCmdImp = new QWidget(fraImp);
    struct Button {
        int index;
        const char* caption;
        double top;
    };
    static const Button buttons[] = {{6, "Öffnen..", 30}, {8, "Pos. &Löschen", 345}, {7, "&Transfer", 660}};
    // Starts at the right edge of an unstretched button, 45 + 1230 = 1275, and grows with the
    // widest caption.
    double right = 1275;
    for (const Button& b : buttons) {
        auto* k = new QPushButton(QString::fromUtf8(b.caption), picCmdImp);
        k->setAutoDefault(false);
        OfpWindow::Place(k, 45, b.top, 1230, 300);
        cmdKeys.set(b.index, k);
        right = std::max(right, 45 + OfpWindow::Fit(k, {b.caption}));
    }
    // A second pass, because the widest caption is known only now. With right at 1445 each button
    // becomes 1400 wide.
    for (const Button& b : buttons) cmdKeys[b.index]->resize(rt::toPx(right - 45), cmdKeys[b.index]->height());
    lblBankCode = new QLabel(QStringLiteral("Bank&Code"), picCmdImp);
    OfpWindow::Place(lblBankCode, 45, 1005, 765, 195);
    const double codeRight = 45 + OfpWindow::Fit(lblBankCode, {"Bank&Code"});
    lblAutoBC = new QLabel(QStringLiteral("Auto"), picCmdImp);
    lblAutoBC->setAlignment(Qt::AlignCenter);
    lblAutoBC->setStyleSheet(QStringLiteral("color: white; background: rgb(128,0,0);"));
    // The hidden flag is read back through isHidden as a switch for the automatic bank code, not
    // just for display.
    lblAutoBC->setVisible(false);
    // Stands at 855 unless the "BankCode" label reaches further; then it moves right with a gap of
    // 45.
    OfpWindow::Place(lblAutoBC, std::max(855.0, codeRight + 45), 1005, 420, 195);
    const double autoRight = rt::toTwips(lblAutoBC->x()) + OfpWindow::Fit(lblAutoBC, {"Auto"});
    right = std::max(right, autoRight);
    cboBankCode = new QComboBox(picCmdImp);
    OfpWindow::Place(cboBankCode, 45, 1215, right - 45, 315);
    lblBankCode->setBuddy(cboBankCode);
    OfpWindow::Place(picCmdImp, 0, 0, right + 30, 1935);
    // Last, because the layout works on the grid, the Auto label and the bank-code list together.
    ImportGrid();
}

void ADRVBL::ImportGrid()
{
    if (flxGImp) ImpGrid::Layout(frameOf(this));
}

void ADRVBL::ImportClear()
{
    ImpGrid::Reset(frameOf(this));
    StateSet();
}

void ADRVBL::ImportState(int modus)
{
    // Set first, since FormArrange, StateSet and ListFocus all read it.
    ImpModus = modus;
    // Must come before ImportClear, whose layout reads this label to decide whether the bank-code
    // list is locked.
    lblAutoBC->setVisible(AutoBC);
    // The import's account as the parameters keep it, else the first key.
    if (modus == 2 && QV_STD::ComboSelText(cboBankCode, ImpBankCode) < 0 && cboBankCode->count() > 0)
        cboBankCode->setCurrentIndex(0);
    ImportClear();
    if (modus != 2) fraImp->setTitle(OfpWindow::ImportCaptionPlain());
    // Shows or hides the import frame according to the new ImpModus and divides the height again.
    FormArrange();
    StateSet();
}

void ADRVBL::ImportOpen()
{
    // Table files are loaded by Open itself; the callback is used for .sta files, which need this
    // window's house bank keys.
    ImpGrid::Open(frameOf(this), CMNDLG::ImpKind, QStringLiteral("Import.csv"),
                  [this](const QString& dir, const QString& file) { ImportSta(dir, file); });
    StateSet();
}

void ADRVBL::ImportSta(const QString& dir, const QString& file)
{
    // The house bank keys go along only while the Auto label is set to show; otherwise the loader
    // gets a null pointer.
    ImpGrid::LoadSta(frameOf(this), dir, file, !lblAutoBC->isHidden() ? &HouseBankKeys : nullptr);
    StateSet();
}

void ADRVBL::ImportPosDelete()
{
    ImpGrid::PosDelete(frameOf(this));
    StateSet();
    ListFocus();
}

// Returns 1 when the turnover found a receipt and 0 otherwise; ImpGrid::Run turns this into the
// row's status text.
int ADRVBL::ImportMatch(QStringList& titles, const QStringList& row)
{
    OfpImport::Matcher own(OfpImport::Side::Payables);
    OfpImport::Matcher* m = matcher_;
    // With no run active, items and setup are read afresh for this single row.
    if (!m) {
        own.setItems(ImportItems());
        setup_ = ImportSetup(ImpBlzCol, ImpKtoCol);
        m = &own;
    }
    const int i = ImportTake(*m, setup_, titles, row, impRow_);
    if (i <= 0) return 0;
    // Refreshes columns 0 to 8 of the matched receipt; the payment stored under its OfpRec is
    // shown after that.
    OfpRow(QStringLiteral("get"), i);
    showPayment(i, OfpZahl[OfpRec(i)]);
    return 1;
}

void ADRVBL::ImportRun()
{
    // Taken from the list here as well, because a selection made by code does not pass through the
    // activated handler.
    ImpBankCode = cboBankCode->currentText().trimmed();
    OfpImport::Matcher m(OfpImport::Side::Payables);
    m.setItems(ImportItems());
    setup_ = ImportSetup(ImpBlzCol, ImpKtoCol);
    setup_.autoBank = AutoBC && !lblAutoBC->isHidden();
    // Points to a local object, so it is valid only during the synchronous Run below and has to be
    // reset before this method returns.
    matcher_ = &m;
    ImpGrid::Run(frameOf(this), [this](const QString& t) { StatusText(t); },
                 [this](int r) {
                     // The row number must be stored before ImportMatch, which hands it on to
                     // ImportTake.
                     impRow_ = r;
                     return ImportMatch(CMNDLG::ImpTitles, CMNDLG::ImpRow);
                 });
    matcher_ = nullptr;
    StateSet();
}
