/*
 * Edits the receivables parameters in place: TakeValues writes the boxes straight into the owner's
 * fields and two globals, the print copies and the matching weight, and ShowValues reads them
 * back. The constructor builds the controls, hands their roles to finishBuild, has the owner load
 * its settings and then keeps a copy in opened_. That copy must be taken before any input, since a
 * bank look-up already changes the owner while the dialog is open. Cancelling writes it back
 * through RestoreOpened.
 */
#include "dlgParmFrd.h"

#include "ADRFRD.h"
#include "OfpShared.h"

#include "Fit.h"
#include "Globals.h"
#include "PrnGlobals.h"
#include "QVWSW_lists.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys_window.h"
#include "UpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>


dlgParmFrd::dlgParmFrd(ADRFRD* owner)
    : dlgParmBase(owner, QStringLiteral("Parameter Forderungen"), ADRFRD::HelpContext), owner_(owner)
{
    QWidget* c = client();
    const auto box = [this](int i, const char* caption, int maxLen, QWidget* parent, int x, int y, int w) {
        lblData.set(i, new QLabel(QString::fromUtf8(caption), parent));
        // The box moves right where the caption needs more than its designed place.
        x = std::max(x, 10 + rt::textWidthNeeded(lblData[i]) + 4);
        // The label starts at 10 and stops four pixels short of the box. A caption needing 100
        // pixels pushes an x of 100 to 10 + 100 + 4 = 114.
        lblData[i]->setGeometry(10, y, x - 14, 22);
        txtData.set(i, new QLineEdit(parent));
        txtData[i]->setGeometry(x, y, w, 22);
        txtData[i]->setMaxLength(maxLen);
        lblData[i]->setBuddy(txtData[i]);
        QV_Sys::TxtEditAttach(txtData[i], FieldType(i));
        txtData[i]->installEventFilter(this);
    };

    // Dunning costs.
    fraParm.set(0, new QGroupBox(QStringLiteral(" Mahnkosten "), c));
    fraParm[0]->setGeometry(8, 4, 200, 110);
    for (int i = 0; i < 3; ++i) {
        box(i, i == 0 ? "Mahngebühr &1" : i == 1 ? "Mahngebühr &2" : "Mahngebühr &3", 9, fraParm[0], 100, 22 + i * 28, 90);
        txtData[i]->setAlignment(Qt::AlignRight);
    }

    // Dunning parameters.
    fraParm.set(1, new QGroupBox(QStringLiteral(" Mahnparameter "), c));
    fraParm[1]->setGeometry(216, 4, 232, 110);
    box(3, "&Zahlungsziel in Tagen", 2, fraParm[1], 164, 22, 40);
    box(4, "Standard Dru&ckkopien", 1, fraParm[1], 164, 50, 40);
    for (int i : {3, 4}) txtData[i]->setAlignment(Qt::AlignRight);
    UpDown1 = new UpDown(fraParm[1], txtData[3], 0, 99);
    UpDown1->setGeometry(206, 22, 16, 22);
    UpDown2 = new UpDown(fraParm[1], txtData[4], 0, 9);
    UpDown2->setGeometry(206, 50, 16, 22);
    attachUpDown(UpDown1, txtData[3]);
    attachUpDown(UpDown2, txtData[4]);

    // Debits and transfers.
    fraParm.set(2, new QGroupBox(QStringLiteral("Lastschriften und Gutschriften"), c));
    fraParm[2]->setGeometry(8, 120, 440, 140);
    box(5, "Bank-&AdressCode", 10, fraParm[2], 150, 22, 110);
    txtData[5]->setToolTip(QStringLiteral("Wählen Sie einen AdressCode aus dem allg. Adressbuch"));
    cmdKeys.set(2, new QPushButton(fraParm[2]));
    cmdKeys[2]->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdKeys[2]->setToolTip(QStringLiteral("Wählen Sie einen AdressCode aus dem allg. Adressbuch"));
    cmdKeys[2]->setGeometry(264, 20, 28, 26);
    // A click leaves the focus in the bank box, so the look-up runs once, not also on leaving it.
    cmdKeys[2]->setFocusPolicy(Qt::TabFocus);
    // textEdited reports only input by the user; the setText calls in ShowValues and lookup do not
    // mark the code as changed.
    connect(txtData[5], &QLineEdit::textEdited, this, [this] { changed_ = true; });
    // The y values give the place on the form, index the role: the DTA check stands first but is
    // chkParm[1], and the other methods address it by that number.
    const struct {
        int index;
        const char* caption;
        int y;
    } checks[] = {{1, "&DTA-Datei statt Zahlungsformular", 52}, {0, "&Banksammler drucken", 78},
                  {2, "Keine &Terminmeldung", 104}};
    for (const auto& ch : checks) {
        chkParm.set(ch.index, new QCheckBox(QString::fromUtf8(ch.caption), fraParm[2]));
        chkParm[ch.index]->setGeometry(10, ch.y, 420, 22);
    }

    // Posting automation.
    fraParm.set(3, new QGroupBox(QStringLiteral(" Buchungsautomation Zahlungsverkehr "), c));
    fraParm[3]->setGeometry(8, 266, 440, 84);
    chkParm.set(3, new QCheckBox(QStringLiteral("&Original Verwendungszweck für Buchung verwenden"), fraParm[3]));
    chkParm[3]->setGeometry(10, 22, 420, 22);
    buildWeight(fraParm[3], true);
    finishBuild(owner, {QStringLiteral("&Abbruch"), 358, 214, txtData[5], chkParm[1], chkParm[1], 3, 1,
                        {txtData[0], txtData[1], txtData[2], txtData[3], txtData[4], txtData[5], cmdKeys[2], chkParm[1],
                         chkParm[0], chkParm[2], chkParm[3], cboWichtung},
                        456, 394});

    // Load: the weights 0..9 (entry index = weight), the stored values.
    QVWSW::ParmLists(QStringLiteral("zahlen"), cboWichtung, 0, 9);
    // The weight list is filled before this, because ShowValues selects an entry only when the
    // weight is below the list's count.
    owner_->Parms(QStringLiteral("load"));
    ShowValues();
    const FrdData& d = *owner_;
    opened_.MahnGeb = d.MahnGeb;
    opened_.ZIEL = d.ZIEL;
    opened_.PrnCopies = d.PrnCopies;
    // The copies box edits the global count; the owner's field of the same name is kept separately
    // so that both can be put back.
    opened_.GlobalCopies = ::PrnCopies;
    opened_.AbsIdx = d.AbsIdx;
    opened_.AbsKenn = d.AbsKenn;
    opened_.AbsAdr = d.AbsAdr;
    opened_.AbsAdrVal = d.AbsAdrVal;
    opened_.SammlerB = d.SammlerB;
    opened_.ClgFlag = d.ClgFlag;
    opened_.TrmModus = d.TrmModus;
    opened_.zvFbVwzOrg = d.zvFbVwzOrg;
    opened_.Wichtung = OfpShared::OfpWichtung;
    changed_ = false;
}

dlgParmFrd::~dlgParmFrd() = default;

int dlgParmFrd::FieldType(int index)
{
    switch (index) {
    case 0: case 1: case 2: return 22;
    case 3: case 4: return 21;
    case 5: return 1;
    default: return 0;
    }
}

void dlgParmFrd::ShowValues()
{
    // Box 0 shows MahnGeb[1] and box 2 MahnGeb[3]; element 0 has no box. TakeValues uses the same
    // shift.
    for (int i = 0; i < 3; ++i) txtData[i]->setText(QV_STD::AmtFormat(0, 2, owner_->MahnGeb[size_t(i + 1)]));
    txtData[3]->setText(QString::number(owner_->ZIEL));
    txtData[4]->setText(QString::number(::PrnCopies));
    txtData[5]->setText(owner_->AbsKenn);
    chkParm[0]->setChecked(owner_->SammlerB != 0);
    chkParm[1]->setChecked(owner_->ClgFlag != 0);
    // The sense is reversed: 0 ticks the box, any other value clears it, and TakeValues writes -1
    // for a cleared box.
    chkParm[2]->setChecked(owner_->TrmModus == 0);
    chkParm[3]->setChecked(owner_->zvFbVwzOrg != 0);
    const int w = OfpShared::OfpWichtung;
    cboWichtung->setCurrentIndex(w >= 0 && w < cboWichtung->count() ? w : -1);
    // Called outright because toggled is emitted only on a change; a DTA check that already had
    // the right state would leave the collective list check as it was.
    applyDtaRule();
}

// For the weight, a text that matches no entry stores -1, which ShowValues turns into no
// selection; " 7 " is trimmed to "7" and found at index 7.
void dlgParmFrd::TakeValues()
{
    for (int i = 0; i < 3; ++i) owner_->MahnGeb[size_t(i + 1)] = QV_STD::AmtParse(txtData[i]->text());
    owner_->ZIEL = WholeNumber(txtData[3]->text());
    ::PrnCopies = WholeNumber(txtData[4]->text());
    owner_->AbsKenn = txtData[5]->text().trimmed();
    owner_->SammlerB = chkParm[0]->isChecked() ? 1 : 0;
    owner_->ClgFlag = chkParm[1]->isChecked() ? 1 : 0;
    owner_->TrmModus = chkParm[2]->isChecked() ? 0 : -1;
    owner_->zvFbVwzOrg = chkParm[3]->isChecked() ? 1 : 0;
    // The typed text counts only when it is one of the entries.
    OfpShared::OfpWichtung = cboWichtung->findText(cboWichtung->currentText().trimmed());
}

// lookup calls this after TakeValues, so the found code replaces the typed one. TakeValues by
// itself changes AbsKenn but not AbsIdx.
void dlgParmFrd::SetBank(const QString& code, int index)
{
    owner_->AbsKenn = code;
    owner_->AbsIdx = index;
}

void dlgParmFrd::RestoreOpened()
{
    FrdData& d = *owner_;
    d.MahnGeb = opened_.MahnGeb;
    d.ZIEL = opened_.ZIEL;
    d.PrnCopies = opened_.PrnCopies;
    ::PrnCopies = opened_.GlobalCopies;
    d.AbsIdx = opened_.AbsIdx;
    d.AbsKenn = opened_.AbsKenn;
    d.AbsAdr = opened_.AbsAdr;
    d.AbsAdrVal = opened_.AbsAdrVal;
    d.SammlerB = opened_.SammlerB;
    d.ClgFlag = opened_.ClgFlag;
    d.TrmModus = opened_.TrmModus;
    d.zvFbVwzOrg = opened_.zvFbVwzOrg;
    OfpShared::OfpWichtung = opened_.Wichtung;
    // Runs last so that what the settings file holds is laid over the copy; the other way round
    // the copy would overwrite it.
    owner_->Parms(QStringLiteral("load"));
}

// The tick stays while the check is disabled, and TakeValues still reads it, so switching DTA off
// again brings back the earlier choice.
void dlgParmFrd::applyDtaRule() { chkParm[0]->setEnabled(!chkParm[1]->isChecked()); }

void dlgParmFrd::SaveValues()
{
    TakeValues();
    owner_->Parms(QStringLiteral("save"));
}
