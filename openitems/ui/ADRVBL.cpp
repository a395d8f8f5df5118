// The payables window's life: made and loaded, activated, the key-date input, the start
// and end of an evaluation, the info and status frames, and closing.
#include "ADRVBL.h"

#include "ADR_F.h"
#include "CMNDLG.h"
#include "DatePicker.h"
#include "Dialogs.h"
#include "FIBU_U_lists.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "OfpWindow.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "QV_WinAPI.h"
#include "JoinFilled.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Carries the supplier window from construction to hand-back. The constructor builds the controls
// and loads the parameters; the first show event then runs the activation, which leads to the
// evaluation. ParmInput("start") ends the running evaluation before a new key date is taken, and
// Form_Unload ends the last one. ParmModus decides whether closing is allowed, Aktiviert whether
// there is anything to end, and unloaded_ keeps the shutdown to a single pass. Stichtag holds the
// packed key date that picker, evaluation and frame share.
const QString Caption = QStringLiteral("Verbindlichkeiten/Fälligkeiten (Lieferanten) - ");

} // namespace

// buildForm has to run before any control is touched: the two setVisible calls, the combo box
// filled in FormInit and the final layout all rely on what it creates.
ADRVBL::ADRVBL(QWidget* parent) : OfpForm(parent, rt::Form::WorkWindow)
{
    bindState({&ImpModus, &ParmModus, &ImpPfad, &ImpDatei});
    HelpContextId = HelpContext;
    buildForm();
    loadStart(Caption);
    Aktiviert = false;
    ParmModus = 0;
    ImpModus = 0;
    picListe->setVisible(false);
    fraImp->setVisible(false);
    // The client company as its caller holds it; read only when none is chosen yet.
    if (MDT_F::MdtNr <= 0) {
        MDT_F::MdtNr = MDT_F::MdtLast();
        MDT_F::MdtFile("get", MDT_F::MdtNr);
    }
    MenuInit();
    FormInit();
    loadPlace();
    // The client area gets its size now, so that the list is laid out before the window
    // is first shown.
    if (layout()) layout()->activate();
    FormArrange();
}

// A window used as a plain list was never activated, so nothing is saved or ended for it. After a
// normal close the call returns at once on unloaded_.
ADRVBL::~ADRVBL()
{
    // A window shown and not closed (the program ends) still ends its evaluation.
    if (Aktiviert) Form_Unload();
}

void ADRVBL::FormInit()
{
    ParmModus = 0;
    Parms(QStringLiteral("init"));
    Parms(QStringLiteral("load"));
    InitGrids(0);
    SumOffen = 0;
    SumMarkiert = 0;
    CMNDLG::ImpKind = QStringLiteral("BUB");
    CMNDLG::ImpTitles = QStringList(CMNDLG::ImpCols + 1);
    CMNDLG::ImpRow = QStringList(CMNDLG::ImpCols + 1);
    cboBankCode->clear();
    FIBU_U::CboListFill(QStringLiteral("knnlstza"), cboBankCode, 0, 0);
    // A negative result means ImpBankCode is not among the entries just filled in; the first entry
    // then takes its place, unless the list is empty.
    if (QV_STD::ComboSelText(cboBankCode, ImpBankCode) < 0 && cboBankCode->count() > 0)
        cboBankCode->setCurrentIndex(0);
}

// ---- activation ----------------------------------------------------------------------------

void ADRVBL::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    if (!Aktiviert) Form_Activate();
}

void ADRVBL::changeEvent(QEvent* e)
{
    rt::Form::changeEvent(e);
    // After Form_Unload nothing may hook the wheel again, hence the test of unloaded_. Becoming
    // active before the first activation is left to showEvent.
    if (e->type() != QEvent::ActivationChange || unloaded_) return;
    if (!isActiveWindow()) QV_WinAPI::WheelUnhook(this);
    else if (Aktiviert) Form_Activate();
}

void ADRVBL::Form_Activate()
{
    activate(Aktiviert, NeuLaden);
    QV_WinAPI::WheelHook(this);
}

// ---- the key-date input ------------------------------------------------------------------

void ADRVBL::ParmVals()
{
    const QDate d = DTPicker[0]->value();
    // The year goes in as an offset from 1900, so 2024 is packed as 124; ParmShow adds the 1900
    // back.
    Stichtag = rt::PackedDate(d.year() - 1900, d.month(), d.day()).chars();
}

void ADRVBL::ParmInput(const QString& action)
{
    if (action == "start") {
        // The old evaluation ends before its sums are cleared, and ParmShow then puts the cleared
        // values into the frame.
        EndAuswertung();
        if (!OfpListe.empty()) OfpListe[0] = 0;
        SumOffen = 0;
        SumMarkiert = 0;
        ParmShow();
        ImpModus = 0;
        StatusText(QStringLiteral("Auswertungsparameter eingeben"));
        keyDateInputStart();
        return;
    }
    StatusText(QString());
    ParmVals();
    // Relies on the Stichtag that ParmVals has just written: its first character is taken as the
    // year, or 0 when it is empty.
    OfpJahr = Stichtag.isEmpty() ? 0 : Stichtag[0].unicode();
    keyDateTaken(OfpJahr, windowTitle());
}

// ---- evaluation ----------------------------------------------------------------------------

void ADRVBL::StartAuswertung()
{
    StatusText(QStringLiteral("Auswertung .."));
    picListe->setVisible(false);
    {
        rt::HourGlass wait;
        ++evaluations_;
        BankKeysInit();
        ReadOfp();
        OfpPremark();
        ParmShow();
        ListOfp();
    }
    // Set before StateSet, which arranges the controls by this value; closeRefused lets the window
    // close again from here on.
    ParmModus = 0;
    StateSet();
    ListFocus();
}

void ADRVBL::EndAuswertung()
{
    // A matched turnover that was not booked can be imported again next time.
    ImportUndo();
    CloseBook();
    rt::HourGlass wait;
    TrmZahlung(MDT_F::MdtNr);
}

// ---- the frames ----------------------------------------------------------------------------

void ADRVBL::InfoShow()
{
    using MDT_F::Mdt;
    if (!infoClient(QV_STD::JoinFilled({Mdt.Name.str(), Mdt.Ort.str()}), AbsIdx)) return;
    ADR_F::AdrHead.Grp = "KRD";
    ADR_F::AdrFile("ot");
    ADR_F::AdrFile("get", AbsIdx);
    ADR_F::AdrFile("ct");
    OfpWindow::ShowAddress(txtParm[5], txtParm[6]);
}

void ADRVBL::ParmShow()
{
    int y = 0, m = 0, d = 0;
    if (QV_STD::DateParse(Stichtag, y, m, d) == 0) DTPicker[0]->setValue(QDate(1900 + y, m, d));
    txtParm[1]->setText(QV_STD::PackedToTextLong(LtzZahlung));
    txtParm[2]->setText(QString::number(OfpCount()));
    txtParm[3]->setText(QV_STD::AmtFormat(0, 2, SumOffen));
    txtParm[4]->setText(QV_STD::AmtFormat(0, 2, SumMarkiert));
}

// ---- closing -------------------------------------------------------------------------------

bool ADRVBL::closeRefused()
{
    if (ParmModus == 0) return false;
    rt::MsgBox(QStringLiteral("Bitte beenden Sie zunächst die Eingabe!"), rt::OkOnly | rt::Exclamation, windowTitle());
    return true;
}

void ADRVBL::Form_Unload()
{
    if (unloaded_) return;
    // Set before the remaining steps, so that activation changes during the hand-back to the
    // caller end early in changeEvent.
    unloaded_ = true;
    QV_WinAPI::WheelUnhook(this);
    Parms(QStringLiteral("save"));
    EndAuswertung();
    OfpWindow::GiveBack(this, AufrufForm, AufrufModus);
}
