// The payables window's bank-turnover import: the frame below the list of liabilities,
// opening a turnover file, deleting rows and the transfer, which matches each row to an
// open liability.
#include "ADRVBL.h"

#include "CMNDLG.h"
#include "Form.h"
#include "Controls.h"
#include "FIBU_U_lists.h"
#include "Grid.h"
#include "ImpGrid.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

const QString ImportCaption = QStringLiteral(" Bankumsätze Import ");

ImpGrid::Frame frameOf(ADRVBL* w)
{
    return ImpGrid::Frame{w->flxGImp, w->lblAutoBC, w->cboBankcode, &w->ImpBlzCol, &w->ImpKtoCol};
}

void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(rt::toPx(left), rt::toPx(top), rt::toPx(width), rt::toPx(height));
}

} // namespace

void ADRVBL::buildImport()
{
    CMNDLG::ImpKind = QStringLiteral("BUB");
    fraImp = new QGroupBox(ImportCaption, client());
    fraImp->setVisible(false);
    flxGImp = new rt::Grid(fraImp);
    picCmdImp = new QWidget(fraImp);
    place(picCmdImp, 0, 0, 1305, 1935);
    struct Button {
        int index;
        const char* caption;
        double top;
    };
    static const Button buttons[] = {{6, "Öffnen..", 30}, {8, "Pos. &Löschen", 345}, {7, "&Transfer", 660}};
    for (const Button& b : buttons) {
        auto* k = new QPushButton(QString::fromUtf8(b.caption), picCmdImp);
        place(k, 45, b.top, 1230, 300);
        cmdKeys.set(b.index, k);
    }
    lblBankCode = new QLabel(QStringLiteral("Bank&Code"), picCmdImp);
    place(lblBankCode, 45, 1005, 800, 195);
    lblAutoBC = new QLabel(QStringLiteral("Auto"), picCmdImp);
    lblAutoBC->setAlignment(Qt::AlignCenter);
    lblAutoBC->setStyleSheet(QStringLiteral("color: white; background: rgb(128,0,0);"));
    lblAutoBC->setVisible(false);
    place(lblAutoBC, 855, 1005, 420, 195);
    cboBankcode = new QComboBox(picCmdImp);
    place(cboBankcode, 45, 1215, 1260, 315);
    lblBankCode->setBuddy(cboBankcode);
    FIBU_U::CboListFill(QStringLiteral("knnlstza"), cboBankcode, 0, 0);
    if (QV_STD::ComboSelText(cboBankcode, ImpBankCode) < 0 && cboBankcode->count() > 0)
        cboBankcode->setCurrentIndex(0);
    connect(cmdKeys[6], &QPushButton::clicked, this, [this] {
        CMNDLG::ImpDir = ImpPfad;
        CMNDLG::ImpFile = ImpDatei;
        ImportOpen();
        ImpPfad = CMNDLG::ImpDir;
        if (!CMNDLG::ImpFile.isEmpty()) ImpDatei = CMNDLG::ImpFile;
        fraImp->setTitle(CMNDLG::ImpFile.isEmpty() ? ImportCaption
                                                  : ImportCaption + CMNDLG::ImpDir + "\\" + CMNDLG::ImpFile);
    });
    connect(cmdKeys[7], &QPushButton::clicked, this, [this] {
        ImportRun();
        ListFocus();
    });
    connect(cmdKeys[8], &QPushButton::clicked, this, [this] { ImportPosDelete(); });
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
    ImpModus = modus;
    lblAutoBC->setVisible(AutoBC);
    // The import's account as the parameters keep it, else the first key.
    if (modus == 2 && QV_STD::ComboSelText(cboBankcode, ImpBankCode) < 0 && cboBankcode->count() > 0)
        cboBankcode->setCurrentIndex(0);
    ImportClear();
    if (modus != 2) fraImp->setTitle(ImportCaption);
    fraImp->setVisible(modus == 2);
    placeList();
    StateSet();
}

void ADRVBL::ImportOpen()
{
    ImpGrid::Open(frameOf(this), CMNDLG::ImpKind, QStringLiteral("Import.csv"),
                  [this](const QString& dir, const QString& file) { ImportSta(dir, file); });
    StateSet();
}

void ADRVBL::ImportSta(const QString& dir, const QString& file)
{
    ImpGrid::LoadSta(frameOf(this), dir, file, !lblAutoBC->isHidden() ? &HouseBankKeys : nullptr);
    StateSet();
}

void ADRVBL::ImportPosDelete()
{
    ImpGrid::PosDelete(frameOf(this));
    StateSet();
    ListFocus();
}

int ADRVBL::ImportMatch(QStringList& titles, const QStringList& row)
{
    OfpImport::Matcher own(OfpImport::Side::Payables);
    OfpImport::Matcher* m = matcher_;
    if (!m) {
        own.setItems(ImportItems());
        setup_ = ImportSetup(ImpBlzCol, ImpKtoCol);
        m = &own;
    }
    const int i = ImportTake(*m, setup_, titles, row, impRow_);
    if (i <= 0) return 0;
    OfpRow(QStringLiteral("get"), i);
    const OfpImport::Payment& z = OfpZahl[OfpRec(i)];
    flxgLst->setText(i, 9, z.ZBetrag);
    flxgLst->setText(i, 10, z.ZDatum);
    flxgLst->setText(i, 11, z.BankCode);
    flxgLst->setText(i, 12, z.Vwz);
    return 1;
}

void ADRVBL::ImportRun()
{
    ImpBankCode = cboBankcode->currentText().trimmed();
    OfpImport::Matcher m(OfpImport::Side::Payables);
    m.setItems(ImportItems());
    setup_ = ImportSetup(ImpBlzCol, ImpKtoCol);
    setup_.autoBank = AutoBC && !lblAutoBC->isHidden();
    matcher_ = &m;
    ImpGrid::Run(frameOf(this), [this](const QString& t) { StatusText(t); },
                 [this](int r) {
                     impRow_ = r;
                     return ImportMatch(CMNDLG::ImpTitles, CMNDLG::ImpRow);
                 });
    matcher_ = nullptr;
    StateSet();
}

void ADRVBL::StatusText(const QString& text)
{
    rt::StatusBar* bar = statusBar();
    if (bar->panelCount() < 1) bar->setPanelCount(1);
    bar->setPanelText(1, text);
}

QString ADRVBL::StatusTextShown() const
{
    rt::StatusBar* bar = const_cast<ADRVBL*>(this)->statusBar();
    return bar->panelCount() < 1 ? QString() : bar->panelText(1);
}

void ADRVBL::StateSet()
{
    if (!fraImp) return;
    const bool imp = ImpModus == 2;
    const bool rows = imp && CMNDLG::ImpRows >= 1;
    cmdKeys[6]->setEnabled(imp);
    cmdKeys[7]->setEnabled(rows);
    cmdKeys[8]->setEnabled(rows);
    lblBankCode->setEnabled(rows);
    if (!rows) cboBankcode->setEnabled(false);
    else cboBankcode->setEnabled(ImpBlzCol < 0 || ImpKtoCol < 0 || lblAutoBC->isHidden());
}
