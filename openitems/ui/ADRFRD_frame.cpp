// The receivables window's life: load, set-up per group, activation, key-date input,
// start and end of an evaluation, the evaluation option and closing.
#include "ADRFRD.h"

#include "ADRFRD_import.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "DatePicker.h"
#include "Dialogs.h"
#include "FIBU_U_lists.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "OfpWindow.h"
#include "PrnGlobals.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "RBX_F.h"
#include "JoinFilled.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

// Carries the window from its first show to its closing. The first show loads the form and sets it
// up for one address group; the option group and the key date then decide what an evaluation
// covers. StartAuswertung opens the book, reads the lists and fills both grids, and EndAuswertung
// takes the import back, closes the book and saves the parameters. A new key date, a changed
// option and the unload all pass through EndAuswertung. The flags loaded_, unloaded_, AuswFertig
// and NeuAuswertung keep these steps in order.
ADRFRD::ADRFRD(QWidget* parent) : OfpForm(parent, rt::Form::WorkWindow)
{
    bindState({&ListModus, &EingabeModus, &ImportPfad, &ImportDatei});
    setAttribute(Qt::WA_DeleteOnClose);
    buildForm();
}

// A window destroyed without an earlier unload still ends its evaluation here; after one,
// Form_Unload returns at its flag.
ADRFRD::~ADRFRD()
{
    Form_Unload();
}

void ADRFRD::Parms(const QString& modus)
{
    // The copies are the print layer's shared value; the file keeps them per group.
    if (modus == "save") FrdData::PrnCopies = ::PrnCopies;
    ADRFRD_F::Parms(*this, modus);
    if (modus == "init" || modus == "load") ::PrnCopies = FrdData::PrnCopies;
}

// ---- load and set-up ---------------------------------------------------------------------

void ADRFRD::Form_Load()
{
    // Set before the rest of the load, so a show event arriving meanwhile does not load twice;
    // Form_Unload also does nothing until it is set.
    loaded_ = true;
    loadStart(QStringLiteral("Forderungen/Mahnungen/Lastschriften (Kunden) - "));
    ErstAktiviert = false;
    NeuAuswertung = false;
    ListModus = 0;
    EingabeModus = 0;
    fraOption->setVisible(false);
    picListe->setVisible(false);
    flxgLstV->setVisible(false);

    // Without a current client, the one MdtLast gives is taken before its record is read.
    if (MDT_F::MdtNr <= 0) MDT_F::MdtNr = MDT_F::MdtLast();
    MDT_F::MdtFile("get", MDT_F::MdtNr);

    MenuInit();
    InitAdrTyp();
    InitGrids(0);
    ImportReset();

    loadPlace();
}

void ADRFRD::InitAdrTyp()
{
    EingabeModus = 0;
    // A blank group becomes DBT before it is copied into the address and receipt heads, so all of
    // them name the same group.
    if (AdrTyp.trimmed().isEmpty()) AdrTyp = QStringLiteral("DBT");
    ADR_F::AdrHead.Grp = AdrTyp;
    RBX_F::RbHead.Gruppe = AdrTyp;
    RBX_F::ZbHead.Gruppe = AdrTyp;
    StatusWort = {QStringLiteral("Rest"), QStringLiteral(" "), QStringLiteral("Mahn1"), QStringLiteral("Mahn2"),
                  QStringLiteral("Mahn3!"), QStringLiteral("Ü"), QStringLiteral("Z")};

    // The simple rent and house-money bookkeeping may be switched on for the client or
    // for the whole client table.
    MDT_F::MdtFile("get", 0);
    // One set bit is enough, the client's or the table's: for MTR bit 0 is tested in both, for EGT
    // bit 1.
    const auto simple = [](int bit) {
        return QV_STD::BitTest(MDT_F::Mdt.ParmBits, bit) || QV_STD::BitTest(MDT_F::MdtHead.OptBits, bit);
    };
    struct Row {
        const char* grp;
        const char* caption;
        bool accountList;
        const char* label;
        int bit;
    };
    // Rows without a label carry bit -1, which never reaches BitTest because the label is checked
    // first.
    static const Row rows[] = {
        {"DBT", "Forderungen/Mahnungen/Lastschriften (Kunden) - ", false, nullptr, -1},
        {"VSA", "Forderungen/Mahnungen (Versicherer) - ", false, nullptr, -1},
        {"MTR", "Forderungen/Mahnungen/Lastschriften (Mieter) - ", true, "Vereinfachte Mietebuchhaltung!!", 0},
        {"EGT", "Forderungen/Mahnungen/Lastschriften (Eigentümer) - ", true, "Vereinfachte Wohngeldbuchhaltung!!", 1},
    };
    for (const Row& r : rows) {
        if (AdrTyp != QLatin1String(r.grp)) continue;
        setWindowTitle(QString::fromUtf8(r.caption) + QV_Sys::FamilyName());
        HelpContextId = HelpContext;
        cmdKeys[3]->setVisible(r.accountList);
        if (r.label) {
            lblLedraMVW->setText(QString::fromUtf8(r.label));
            if (simple(r.bit)) lblLedraMVW->setVisible(true);
        }
    }

    Parms(QStringLiteral("init"));
    Parms(QStringLiteral("load"));
    InitGrids(0);
    OfpSumme = 0;
    OfpMarkiert = 0;

    FIBU_U::CboListFill(QStringLiteral("knnlstze"), cboBankCode, 0, 0);
    // A negative result means the bank code is not in the list; the first entry is then chosen,
    // and an empty list is left without a selection.
    if (QV_STD::ComboSelText(cboBankCode, BankCode) < 0 && cboBankCode->count() > 0) cboBankCode->setCurrentIndex(0);

    const QColor face = MainForm ? MainForm->palette().color(QPalette::Window) : palette().color(QPalette::Window);
    QPalette p = flxgLstV->palette();
    p.setColor(QPalette::Base, face);
    p.setColor(QPalette::Window, face);
    p.setColor(QPalette::Text, Qt::black);
    flxgLstV->setPalette(p);
}

// ---- activation --------------------------------------------------------------------------

void ADRFRD::showEvent(QShowEvent* e)
{
    // Loaded before the first show runs the activation.
    if (!loaded_) Form_Load();
    rt::Form::showEvent(e);
}

void ADRFRD::Form_Activate() { activate(ErstAktiviert, NeuLaden); }

void ADRFRD::firstActivation()
{
    lblLedraMVW->setStyleSheet(QStringLiteral("background: #FFFF80;"));
    // The button is checked before OptionSet reads the buttons back: it then finds the index
    // already in AuswOption, so NeuAuswertung stays as it was and only the menu entries change.
    if (QRadioButton* o = chkOption[AuswOption]) o->setChecked(true);
    OptionSet();
}

// ---- information and parameters ----------------------------------------------------------

void ADRFRD::InfoShow()
{
    using MDT_F::Mdt;
    if (!infoClient(QV_STD::JoinFilled({Mdt.Name.str(), Mdt.Ort.str(), Mdt.Strasse.str()}), AbsIdx))
        return;
    AbsKenn = QV_STD::StrFormat("zero", 0, ADR_U::AdrName(AbsIdx));
    OfpWindow::ShowAddress(txtParm[5], txtParm[6]);
}

void ADRFRD::ParmShow()
{
    // The packed year counts from 1900, so 124 is shown as 2024. A null date leaves the picker as
    // it stands.
    if (!OfpDatum.isNull())
        DTPicker[0]->setValue(QDate(OfpDatum.year() + 1900, OfpDatum.month(), OfpDatum.day()));
    txtParm[1]->setText(LtzBearbeitung);
    txtParm[2]->setText(QString::number(OfpAnzahl));
    txtParm[3]->setText(QV_STD::AmtFormat(0, 2, OfpSumme));
    txtParm[4]->setText(QV_STD::AmtFormat(0, 2, OfpMarkiert));
}

void ADRFRD::ParmGet()
{
    const QDate d = DTPicker[0]->value();
    OfpDatum = rt::PackedDate(d.year() - 1900, d.month(), d.day());
}

void ADRFRD::ParmInput(const QString& cmd)
{
    if (cmd == "start") {
        // The old evaluation ends while its item count and sums still stand; they are zeroed only
        // afterwards.
        EndAuswertung();
        AuswFertig = false;
        OfpSumme = 0;
        OfpMarkiert = 0;
        OfpAnzahl = 0;
        ParmShow();
        if (ListModus == 2) ListModus = 0;
        keyDateInputStart();
        return;
    }
    if (cmd != "exit") return;
    StatusText(QString());
    // The picker is read first, since year and month come from OfpDatum. OfpJahr keeps the 1900
    // offset: 2024 gives 124.
    ParmGet();
    OfpJahr = OfpDatum.year();
    OfpMonat = OfpDatum.month();
    if (!keyDateTaken(OfpJahr, QStringLiteral("Forderungen"))) AuswFertig = false;
}

// ---- evaluation ----------------------------------------------------------------------------

void ADRFRD::StartAuswertung()
{
    StatusText(QStringLiteral("Auswertung .."));
    fraOption->setVisible(false);
    picListe->setVisible(false);
    flxgLstV->setVisible(false);
    {
        rt::HourGlass wait;
        ++evaluations_;
        // Matched turnovers are taken back before ReadLists renews the items they belong to.
        ADRFRD_F::ImportUndo(*this);
        ADRFRD_F::OpenBook(*this);
        lblAutoBC->setVisible(AutoBankCode);
        ADRFRD_F::ReadLists(*this, MDT_F::MdtNr, OfpDatum);
        ParmShow();
        ListOfp();
        ListVrr();
    }
    EingabeModus = 0;
    AuswFertig = true;
    StateSet();
    ListFocus();
    // Shown last, because chkOption_Click ignores the option while this frame is hidden.
    fraOption->setVisible(true);
}

// Can also run with no evaluation open, as BookOpen guards the closing. The import is undone
// before the book closes.
void ADRFRD::EndAuswertung()
{
    ADRFRD_F::ImportUndo(*this);
    if (BookOpen) ADRFRD_F::CloseBook(*this);
    if (ListModus == 2) ListModus = 0;
    ImportReset();
    Parms(QStringLiteral("save"));
}

// ---- evaluation option ----------------------------------------------------------------------

void ADRFRD::OptionSet()
{
    // Option 0 allows dunning and debits, 1 disables menu entry 4, and 2 disables entries 1 and 2.
    // With no button checked, 0 applies.
    int i = 0;
    for (int k = 0; k <= 2; ++k)
        if (chkOption[k]->isChecked()) i = k;
    const bool dunning = i != 2;
    const bool debits = i != 1;
    if (mnuSub3) {
        mnuSub3->setEnabled(2, dunning);
        mnuSub3->setEnabled(1, dunning);
        mnuSub3->setEnabled(4, debits);
    }
    // Only raises the flag; chkOption_LostFocus lowers it once the user is told of the new
    // evaluation.
    if (i != AuswOption) NeuAuswertung = true;
    AuswOption = i;
}

void ADRFRD::chkOption_Click(int index)
{
    Q_UNUSED(index);
    if (fraOption->isVisible()) OptionSet();
    ListFocus();
}

void ADRFRD::chkOption_LostFocus(int index)
{
    Q_UNUSED(index);
    // During an unload the focus may still leave the option, and no new evaluation may begin then.
    if (!NeuAuswertung || unloaded_) return;
    // Cleared before the box: the box itself takes the focus away once more.
    NeuAuswertung = false;
    rt::MsgBox(QStringLiteral("Es wird eine neue Auswertung gestartet."), rt::OkOnly | rt::Exclamation,
               QStringLiteral("Neue Auswertung"));
    EndAuswertung();
    // The key date is taken again from the picker, without the fresh input that "start" would ask
    // for.
    ParmInput(QStringLiteral("exit"));
}

void ADRFRD::chkOption_MouseUp(int index)
{
    Q_UNUSED(index);
    // With a new evaluation pending the focus is left alone here, as losing it is what triggers
    // the message.
    if (!NeuAuswertung) ListFocus();
}

// ---- closing -------------------------------------------------------------------------------

void ADRFRD::Form_Unload()
{
    if (unloaded_ || !loaded_) return;
    // Set before the work, so a second call, such as the destructor's, returns at once and
    // chkOption_LostFocus stays quiet.
    unloaded_ = true;
    EndAuswertung();
    {
        rt::HourGlass wait;
        TrmLastschrift(MDT_F::MdtNr);
    }
    // Control goes back to the calling form last, after the book is closed and the parameters are
    // saved.
    OfpWindow::GiveBack(this, AufrufForm, AufrufModus);
}
