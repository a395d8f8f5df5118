/*
 * Edits the payables parameters in the owner and the matching weight in OfpShared. The constructor
 * builds the controls, fills the weight list, loads and shows the values and then copies them to
 * opened_ and openedWeight_, which RestoreOpened puts back on cancelling. ShowValues and
 * TakeValues are the two directions between owner and controls, and a bank look-up runs both while
 * the dialog is open. The discount box has its own input rules, applied before the base class sees
 * the event.
 */
#include "dlgParmVbl.h"

#include "ADRVBL.h"
#include "OfpShared.h"

#include "ADR_U.h"
#include "Globals.h"
#include "QVWSW_lists.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys_window.h"
#include "UpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int DiscountTyped = 3;   // characters that may be typed into the discount box

} // namespace

dlgParmVbl::dlgParmVbl(ADRVBL* owner)
    : dlgParmBase(owner, QStringLiteral("Parameter Verbindlichkeiten"), ADRVBL::HelpContext), owner_(owner)
{
    QWidget* c = client();

    // Payment details.
    fraParm.set(0, new QGroupBox(QStringLiteral(" Zahlungsangaben "), c));
    fraParm[0]->setGeometry(8, 4, 392, 136);
    QWidget* f0 = fraParm[0];
    const struct {
        const char* caption;
        int maxLen;
    } boxes[] = {{"Bank-&AdressCode", 10}, {"&Zahlungsziel in Tagen", 2}, {"&Meldevorlauf in Tagen", 2},
                 {"&Skontiabzug in %", 6}};
    // Rows lie at 22, 50, 78 and 106. The up-downs below are placed by fixed numbers, at x 184 +
    // 48 = 232 on the rows at 50 and 78, so a change here has to be repeated there.
    for (int i = 0; i < 4; ++i) {
        lblData.set(i, new QLabel(QString::fromUtf8(boxes[i].caption), f0));
        lblData[i]->setGeometry(10, 22 + i * 28, 170, 22);
        txtData.set(i, new QLineEdit(f0));
        txtData[i]->setGeometry(184, 22 + i * 28, i == 0 ? 110 : 48, 22);
        txtData[i]->setMaxLength(boxes[i].maxLen);
        if (i > 0) txtData[i]->setAlignment(Qt::AlignRight);
        lblData[i]->setBuddy(txtData[i]);
        QV_Sys::TxtEditAttach(txtData[i], FieldType(i));
        txtData[i]->installEventFilter(this);
    }
    cmdKeys.set(2, new QPushButton(f0));
    cmdKeys[2]->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdKeys[2]->setToolTip(QStringLiteral("Adresse suchen"));
    cmdKeys[2]->setGeometry(298, 20, 28, 26);
    // A click leaves the focus in the bank box, so the look-up runs once, not also on leaving it.
    cmdKeys[2]->setFocusPolicy(Qt::TabFocus);
    UpDown1 = new UpDown(f0, txtData[1], 0, 99);
    UpDown1->setGeometry(232, 50, 16, 22);
    UpDown2 = new UpDown(f0, txtData[2], 0, 99);
    UpDown2->setGeometry(232, 78, 16, 22);
    attachUpDown(UpDown1, txtData[1]);
    attachUpDown(UpDown2, txtData[2]);

    // A typed code followed by Enter runs like this: changed_ sends the focus to the term box,
    // leaving the bank box starts the look-up, and the queued focus move returns to the bank box.
    // changed_ is false by then, so a second Enter goes to Ok.
    connect(txtData[0], &QLineEdit::textEdited, this, [this] { changed_ = true; });
    // The discount is never negative: a "-" that arrives other than by a key goes too.
    connect(txtData[3], &QLineEdit::textChanged, this, [this](const QString& t) {
        // setText emits textChanged again from inside this handler; the second pass finds no minus
        // sign and ends it. "-5" becomes "5".
        if (t.contains(QChar('-'))) txtData[3]->setText(QString(t).remove(QChar('-')));
    });

    // Payment orders.
    fraParm.set(1, new QGroupBox(QStringLiteral(" Zahlungsanweisungen - Clearing/DTA"), c));
    fraParm[1]->setGeometry(8, 146, 392, 156);
    QWidget* f1 = fraParm[1];
    // The order here is the order on the form, index the slot in chkParm: slot 2 comes first at y
    // 22, slot 3 last at 22 + 4 * 26 = 126.
    const struct {
        int index;
        const char* caption;
    } checks[] = {{2, "&DTA-Datei erstellen statt Zahlungsformular drucken"},
                  {0, "&Banksammler ausdrucken"},
                  {1, "&Lieferanten zusammenfassen"},
                  {4, "Belegtext als &Verwendungszweck für Zahlungsverkehr nutzen"},
                  {3, "Keine &Terminmeldung"}};
    int row = 0;
    for (const auto& ch : checks) {
        chkParm.set(ch.index, new QCheckBox(QString::fromUtf8(ch.caption), f1));
        chkParm[ch.index]->setGeometry(10, 22 + row * 26, 372, 22);
        ++row;
    }

    // Posting automation.
    fraParm.set(2, new QGroupBox(QStringLiteral(" Buchungsautomation Zahlungsverkehr"), c));
    fraParm[2]->setGeometry(8, 308, 392, 84);
    QWidget* f2 = fraParm[2];
    chkParm.set(5, new QCheckBox(QStringLiteral("&Original Verwendungszweck für Buchung verwenden"), f2));
    chkParm[5]->setGeometry(10, 22, 372, 22);
    buildWeight(f2, false);

    // Ok is no default button: Enter in the boxes moves the focus (see eventFilter).
    finishBuild(owner, {QStringLiteral("Abbruch"), 400, 190, txtData[0], txtData[1], txtData[0], 5, 2,
                        {txtData[0], cmdKeys[2], txtData[1], txtData[2], txtData[3], chkParm[2], chkParm[0], chkParm[1],
                         chkParm[4], chkParm[3], chkParm[5], cboWichtung},
                        408, 436});

    // Load.
    FillWeights();
    LoadValues();
    // Copies just the PayablesParams part of the owner; the weight lives outside it and needs its
    // own copy.
    opened_ = *owner_;
    openedWeight_ = OfpShared::OfpWichtung;
    changed_ = false;
}

dlgParmVbl::~dlgParmVbl() = default;

int dlgParmVbl::FieldType(int index)
{
    switch (index) {
    case 0: return 1;
    case 1: case 2: return 21;
    case 3: return 23;
    default: return 0;
    }
}

// Must run before ShowValues, which compares the weight with the number of entries and would
// select nothing in an empty list.
void dlgParmVbl::FillWeights() { QVWSW::ParmLists(QStringLiteral("zahlen"), cboWichtung, 0, 9); }

void dlgParmVbl::LoadValues()
{
    owner_->Parms(QStringLiteral("load"));
    ShowValues();
}

void dlgParmVbl::ShowValues()
{
    txtData[0]->setText(owner_->AbsKenn);
    txtData[1]->setText(QString::number(owner_->ZahlZiel));
    txtData[2]->setText(QString::number(owner_->Vorlauf));
    txtData[3]->setText(QV_STD::NumFormat(owner_->ZaSktp));
    chkParm[0]->setChecked(owner_->SammlerB != 0);
    chkParm[1]->setChecked(owner_->SammlerK != 0);
    chkParm[2]->setChecked(owner_->ClgFlag != 0);
    chkParm[3]->setChecked(owner_->TrmModus == 0);
    chkParm[4]->setChecked(owner_->zvRbTextFlag != 0);
    chkParm[5]->setChecked(owner_->zvFbVwzOrg != 0);
    const int w = OfpShared::OfpWichtung;
    cboWichtung->setCurrentIndex(w >= 0 && w < cboWichtung->count() ? w : -1);
    applyDtaRule();
}

void dlgParmVbl::TakeValues()
{
    owner_->AbsKenn = txtData[0]->text().trimmed();
    owner_->ZahlZiel = WholeNumber(txtData[1]->text());
    owner_->Vorlauf = WholeNumber(txtData[2]->text());
    QString t = txtData[3]->text();
    // A deduction is a share of the open amount: 0 to 100 percent.
    const double v = QV_STD::NumParse(t);
    // 120 becomes 100 and -5 becomes 0. The limit is repeated here because a click on the address
    // search takes the values while the discount box may still have the focus, before its FocusOut
    // limit has run.
    owner_->ZaSktp = QV_STD::InRange(v, 0, 100) ? v : v > 100 ? 100 : 0;
    owner_->SammlerB = chkParm[0]->isChecked() ? 1 : 0;
    owner_->SammlerK = chkParm[1]->isChecked() ? 1 : 0;
    owner_->ClgFlag = chkParm[2]->isChecked() ? 1 : 0;
    owner_->TrmModus = chkParm[3]->isChecked() ? 0 : -1;
    owner_->zvRbTextFlag = chkParm[4]->isChecked() ? 1 : 0;
    owner_->zvFbVwzOrg = chkParm[5]->isChecked() ? 1 : 0;
    OfpShared::OfpWichtung = cboWichtung->currentIndex();
}

void dlgParmVbl::SaveValues()
{
    TakeValues();
    owner_->Parms(QStringLiteral("save"));
}

void dlgParmVbl::SetBank(const QString& code, int index)
{
    owner_->AbsKenn = code;
    owner_->AbsIdx = index;
}

// Disabling keeps the ticks, so TakeValues goes on storing them and they are back in use when DTA
// is switched off.
void dlgParmVbl::applyDtaRule()
{
    const bool dta = chkParm[2]->isChecked();
    chkParm[0]->setEnabled(!dta);
    chkParm[1]->setEnabled(!dta);
}


void dlgParmVbl::RestoreOpened()
{
    // Undoes every change, also a bank address taken by a look-up.
    static_cast<PayablesParams&>(*owner_) = opened_;
    // Both copies go in before the load, so that stored values win over them.
    OfpShared::OfpWichtung = openedWeight_;
    owner_->Parms(QStringLiteral("load"));
}

bool dlgParmVbl::eventFilter(QObject* watched, QEvent* e)
{
    const int box = txtData.indexOf(watched);
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Keys with Ctrl or Alt pass, so shortcuts such as paste still work; what they bring in is
        // limited by the box length of six and the minus handler.
        if (box == 3 && k->text().size() == 1 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const QChar ch = k->text()[0];
            if (ch == QChar('-')) return true;
            QLineEdit* t = txtData[3];
            // Counts what remains once the typed character replaces the selection: "100" with
            // nothing selected keeps 3 and refuses a fourth character, with "00" selected it keeps
            // 1 and accepts.
            const int kept = int(t->text().size() - t->selectedText().size());
            // Control characters below 32, such as Backspace and Enter, get through even when the
            // box is full; Enter still has to reach the base class.
            if (ch.unicode() >= 32 && kept >= DiscountTyped) {
                rt::beep();
                return true;
            }
        }
    } else if (e->type() == QEvent::FocusOut && box == 3) {
        // A deduction is at most the whole open amount; the box's own reformatting follows.
        QString t = txtData[3]->text();
        if (QV_STD::NumParse(t) > 100) txtData[3]->setText(QStringLiteral("100"));
    }
    // The Enter rules and the look-up on leaving the bank box.
    return dlgParmBase::eventFilter(watched, e);
}
