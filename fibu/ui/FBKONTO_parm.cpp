// The account-sheet window's inputs: the parameter input (account, sub-account, search
// text, periods) and the year input, the account and sub-account checks, and the events
// of the parameter controls. Every input ends by building and listing the sheet anew.
//
// The checks may open modal dialogs (chart of accounts, address pick list) while a focus
// event is handled; PruefFlag and UKtoFlag keep the focus changes those dialogs cause
// from running a check a second time.
#include "FBKONTO.h"

#include "Dialogs.h"
#include "FBKNN_F.h"
#include "FBKONTO_view.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// ClickFocus takes a control out of the Tab order but still lets the mouse focus it, so the
// GotFocus handlers must check Modus themselves.
void tabStop(QWidget* w, bool on) { w->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }

// The account chosen in the chart dialog: the one at the chart's remembered position.
int chartChoice()
{
    // Positions count from 1. The position is checked against both the chart's count and the
    // vector's size before it is used as an index; 0 means no account.
    const int pos = FIBU_F::KplHead.Pos;
    if (pos < 1 || pos > FIBU_F::KplHead.Anz || std::size_t(pos) >= FIBU_F::KplLst.size()) return 0;
    return FIBU_F::KplLst[std::size_t(pos)].Index;
}

} // namespace

// Keys 0 and 1 change their meaning with the state: Cancel and Ok during an input, Close and Input
// otherwise. No default button is set during an input, and both keys leave the Tab order.
void FBKONTO::inputKeys(bool input)
{
    cmdKeys[0]->setText(input ? QStringLiteral("&Abbrechen") : QStringLiteral("&Schließen"));
    tabStop(cmdKeys[0], !input);
    cmdKeys[1]->setText(input ? QStringLiteral("&Ok") : QStringLiteral("&Eingabe"));
    setDefaultButton(input ? nullptr : cmdKeys[1]);
    tabStop(cmdKeys[1], !input);
}

// ---- the two inputs --------------------------------------------------------------------------

void FBKONTO::ParmEdit(const QString& cmd)
{
    // txtParm[2] is left out because it shows the description that UKtoParm writes;
    // txtParm_GotFocus passes its focus on.
    QWidget* const parms[6] = {txtParm[0], txtParm[1], txtParm[3], cboWahl[0], cboMonat[0], cboMonat[1]};
    if (cmd == "parmedit") {
        Ktb.KtbKonto = 0;
        Ktb.KtbErstellt = 0;
        ShowKTB();
        StatusText(QStringLiteral("Kontenparameter"));
        // Modus must be 1 before the focus is set below, since txtParm_GotFocus sends the focus to
        // the list in any other mode.
        Modus = 1;
        StateSet();
        for (QWidget* w : parms) tabStop(w, true);
        inputKeys(true);
        for (int i = 2; i <= 6; ++i) cmdKeys[i]->setEnabled(false);
        ListEnable(QStringLiteral("off"));
        QV_STD::FocusSet(txtParm[0]);
    } else if (cmd == "parmtest") {
        // The chart dialog below takes the focus from txtParm[0]. While PruefFlag is -1,
        // txtParm_LostFocus skips its own account check. Both ways out must set it back to 0, or
        // later checks would no longer run.
        if (PruefFlag != 0) return;
        PruefFlag = -1;
        int mode = 1;
        QString text = txtParm[0]->text();
        Ktb.KtbKonto = qint16(FIBU_U::KtoFind(mode, text));
        if (Ktb.KtbKonto > 0) {
            PruefFlag = 0;
            ParmEdit(QStringLiteral("parmexit"));
            return;
        }
        // Nothing found: the chart dialog lets the user choose; a second "&Ok" takes it.
        QV_STD::FocusSet(txtParm[0]);
        Ktb.KtbKonto = qint16(FBKNN_F::KtoChoose(txtParm[0]->text()));
        // A chart closed without a choice leaves the field as the user left it.
        if (Ktb.KtbKonto != 0) txtParm[0]->setText(KtbView::Designation(Ktb.KtbKonto));
        PruefFlag = 0;
    } else if (cmd == "parmexit") {
        // The account comes from Ktb.KtbKonto, not from the field's text. parmtest sets it before
        // coming here; on Escape it is whatever parmedit or an earlier parmtest left, and typed
        // text is overwritten.
        txtParm[0]->setText(KtbView::Designation(Ktb.KtbKonto));
        Sheet.SuchText = txtParm[1]->text();
        // currentIndex is -1 when nothing is selected; qMax turns that into 0.
        Ktb.KtbVonMonat = qint16(qMax(0, cboMonat[0]->currentIndex()));
        Ktb.KtbBisMonat = qint16(qMax(0, cboMonat[1]->currentIndex()));
        // cboMonat_Click already keeps the two in order; this covers a selection that did not pass
        // through it. First 9 and last 3 become 3 to 9.
        if (Ktb.KtbBisMonat < Ktb.KtbVonMonat) QV_STD::SwapInt(Ktb.KtbVonMonat, Ktb.KtbBisMonat);
        Ktb.KtbErstellt = 0;
        ShowKTB();
        for (QWidget* w : parms) tabStop(w, false);
        // Modus goes to 0 before ListFocus, so the LostFocus handlers return at once instead of
        // checking the fields again.
        Modus = 0;
        StateSet();
        inputKeys(false);
        for (int i = 2; i <= 6; ++i) cmdKeys[i]->setEnabled(true);
        ListEnable(QStringLiteral("on"));
        ListFocus();
    } else if (cmd == "yearedit") {
        Ktb.KtbKonto = 0;
        Ktb.KtbErstellt = 0;
        ShowKTB();
        StatusText(QStringLiteral("Buchungsjahr"));
        // Modus 3 is the year input; cboWahl_KeyPress accepts keys of cboWahl[1] in this mode
        // alone.
        Modus = 3;
        StateSet();
        cboWahl[1]->setEnabled(true);
        tabStop(cboWahl[1], true);
        inputKeys(true);
        cmdKeys[2]->setEnabled(false);
        cmdKeys[3]->setEnabled(false);
        ListEnable(QStringLiteral("off"));
        ListFocus();
    } else if (cmd == "yearexit") {
        // The year is kept as an offset from 1900: "2024" gives 124. KplFile gets the same offset.
        const int y = int(QV_STD::NumValue(cboWahl[1]->currentText())) - 1900;
        // An unchanged year skips loading the chart. The account stays 0 from yearedit either way,
        // so a new one has to be chosen.
        if (y != Ktb.KtbJahr) {
            Ktb.KtbJahr = qint16(y);
            StatusText(QStringLiteral("Laden Kontenplan..."));
            FIBU_F::KplFile(QStringLiteral("load"), MDT_F::MdtNr, y);
            Ktb.KtbKonto = 0;
            Ktb.KtbErstellt = 0;
            ShowKTB();
        }
        cboWahl[1]->setEnabled(false);
        tabStop(cboWahl[1], false);
        Modus = 0;
        StateSet();
        inputKeys(false);
        cmdKeys[2]->setEnabled(true);
        cmdKeys[3]->setEnabled(true);
        ListEnable(QStringLiteral("on"));
        QApplication::processEvents();
        ListFocus();
        // The message waits until the window is back in its viewing state, and it also appears
        // when the year was not changed.
        if (FIBU_F::KplHead.Anz <= 0)
            rt::MsgBox(QStringLiteral("Es ist kein Kontenplan eingerichtet!"), rt::OkOnly | rt::Exclamation,
                       QStringLiteral("Kontenplan"));
    }
}

// "utyp" takes over the type letter from cboWahl[0]; "uidx" checks the code in txtParm[3] against
// that letter and fills in code and description. Returns 1 when handled, and 0 for an unknown
// command, a letter without a check, or a call made while an address check is running.
int FBKONTO::UKtoParm(const QString& cmd)
{
    auto blankType = [this] { cboWahl[0]->setCurrentIndex(0); };
    auto letter = [this] { return QV_STD::RTrim(cboWahl[0]->currentText()); };
    if (cmd == "utyp") {
        const QString t = letter();
        if (!t.trimmed().isEmpty()) {
            Sheet.UTyp = t[0].unicode();
        } else {
            blankType();
            txtParm[2]->clear();
            txtParm[3]->clear();
            Sheet.UTyp = 0;
        }
        cboWahl[0]->update();
        return 1;
    }
    if (cmd != "uidx") return 0;
    // An empty code also drops the type. The combo is reset before letter() reads it, so the
    // branch taken below follows the reset selection and not the earlier letter.
    if (QV_STD::RTrim(txtParm[3]->text()).isEmpty()) {
        Sheet.UTyp = 0;
        Sheet.VrrKonto = 0;
        blankType();
    }
    const QString t = letter().trimmed();
    KtbView::SubAccount out;
    if (t.isEmpty()) {
        txtParm[3]->clear();
        txtParm[2]->clear();
        blankType();
        Sheet.UIdx = 0;
        Sheet.VrrKonto = 0;
        return 1;
    }
    if (t == "W") {
        KtbView::UnitCheck(txtParm[3]->text(), Sheet, out);
    } else if (!KtbView::AddressGroup(t[0]).isEmpty()) {
        // AddressCheck can open the pick list, whose focus changes may lead back here. The inner
        // call returns 0 and leaves the fields to the outer one.
        if (UKtoFlag != 0) return 0;
        UKtoFlag = -1;
        KtbView::AddressCheck(t[0], txtParm[3]->text(), Sheet, out);
        if (out.blankType) blankType();
        UKtoFlag = 0;
    } else {
        return 0;
    }
    // Both fields are replaced by what the check left in out, so the typed code does not survive
    // as it was entered.
    txtParm[3]->setText(out.code);
    txtParm[2]->setText(out.desc);
    return 1;
}

// ---- events of the parameter controls --------------------------------------------------------

void FBKONTO::cmdSearch_Click()
{
    if (Modus == 0) {
        MenuCmd(1, 0);
        return;
    }
    if (Modus != 1) {
        ListFocus();
        return;
    }
    // A chart closed without a choice leaves the field as it was.
    if (FBKNN_F::KplChooser
        && FBKNN_F::KplChooser(QStringLiteral("Kontenplanhilfe"), 2, FIBU_F::KplHead.Mdt, Ktb.KtbJahr)) {
        // The dialog's return value says just that a choice was made; the account itself is read
        // from the chart's remembered position. With no valid position the field is cleared.
        const int key = chartChoice();
        txtParm[0]->setText(key != 0 ? KtbView::Designation(key) : QString());
    }
    QV_STD::FocusSet(txtParm[0]);
}

// Returns true when the key is used up. Enter leads from the account to the type combo, the code,
// the search text, the two periods and then Ok; each move triggers the LostFocus check of the
// field being left.
bool FBKONTO::txtParm_KeyPress(int index, int key)
{
    if (Modus != 1) return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (index == 0) QV_STD::FocusSet(cboWahl[0]);
        if (index == 3) QV_STD::FocusSet(txtParm[1]);
        if (index == 1) QV_STD::FocusSet(cboMonat[0]);
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (index != 2) ParmEdit(QStringLiteral("parmexit"));
        return true;
    }
    EditArt = 0;
    return false;
}

void FBKONTO::txtParm_GotFocus(int index)
{
    if (Modus != 1) {
        ListFocus();
        return;
    }
    if (index == 2) {
        QV_STD::FocusSet(txtParm[1]);
        return;
    }
    EditArt = 0;
}

void FBKONTO::txtParm_LostFocus(int index)
{
    if (Modus != 1) return;
    // This check merely rewrites the field with the account's designation. Ktb.KtbKonto stays
    // untouched until parmtest looks the text up again on Ok.
    if (index == 0 && PruefFlag == 0) {
        PruefFlag = -1;
        int mode = 0;
        QString text = txtParm[0]->text();
        int key = FIBU_U::KtoFind(mode, text);
        if (key == 0) {
            QV_STD::FocusSet(txtParm[0]);
            key = FBKNN_F::KtoChoose(txtParm[0]->text());
        }
        // With no account found or chosen the text stays as typed, and the focus is already back
        // on the field.
        if (key != 0) txtParm[0]->setText(KtbView::Designation(key));
        PruefFlag = 0;
    } else if (index == 1) {
        EditArt = 0;
    } else if (index == 3 && PruefFlag == 0) {
        PruefFlag = -1;
        UKtoParm(QStringLiteral("uidx"));
        PruefFlag = 0;
        EditArt = 1;
    }
}

bool FBKONTO::cboWahl_KeyPress(int index, int key)
{
    // The type combo (index 0) belongs to the parameter input, the year combo to the year input;
    // keys in any other mode are left to the control.
    if (Modus != (index == 0 ? 1 : 3)) return false;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter) {
        if (index == 0)
            QV_STD::FocusSet(txtParm[3]);
        else
            ParmEdit(QStringLiteral("yearexit"));
        return true;
    }
    if (key == Qt::Key_Escape) {
        ParmEdit(index == 0 ? QStringLiteral("parmexit") : QStringLiteral("yearexit"));
        return true;
    }
    return false;
}

void FBKONTO::cboWahl_GotFocus(int index)
{
    if (Modus == 0) {
        if (index == 1)
            MenuCmd(1, 1);
        else
            ListFocus();
    } else if (Modus == 2) {
        ListFocus();
    }
}

// The index is not needed: "utyp" reads cboWahl[0] whichever combo loses the focus.
void FBKONTO::cboWahl_LostFocus(int)
{
    if (Modus == 0 || PruefFlag != 0) return;
    PruefFlag = -1;
    UKtoParm(QStringLiteral("utyp"));
    PruefFlag = 0;
}

// The first period never after the last: choosing one moves the other along.
void FBKONTO::cboMonat_Click(int index)
{
    if (Modus != 1) {
        ListFocus();
        return;
    }
    // With first period 7 and last 4, choosing the first moves the last to 7, while choosing the
    // last moves the first to 4. Afterwards both are equal, so a repeated call changes nothing.
    const int von = cboMonat[0]->currentIndex(), bis = cboMonat[1]->currentIndex();
    if (index == 0 && von > bis) cboMonat[1]->setCurrentIndex(von);
    if (index == 1 && bis < von) cboMonat[0]->setCurrentIndex(bis);
}

bool FBKONTO::cboMonat_KeyPress(int index, int key)
{
    if (Modus != 1) return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (index == 0) {
            QV_STD::FocusSet(cboMonat[1]);
        } else {
            QV_STD::FocusSet(cmdKeys[1]);
            // Pending events, including those from the focus change, are handled before the click
            // starts the Ok command.
            QApplication::processEvents();
            cmdKeys[1]->click();
        }
        return true;
    }
    if (key == Qt::Key_Escape) {
        ParmEdit(QStringLiteral("parmexit"));
        return true;
    }
    return false;
}
