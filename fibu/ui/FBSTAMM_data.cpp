// The client-company master window: client list, display, storing and the edit mode of
// the current client record, the house banks, the global switches and the check for a
// present client company.
#include "FBSTAMM.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Dialogs.h"
#include "FIBU_U.h"
#include "FIBU_U_lists.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "dlgRunInfo.h"
#include "JoinFilled.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using MDT_F::Mdt;
using MDT_F::MdtHead;

namespace {

// Three places with leading zeros, so 12 becomes "012".
QString nr3(int n) { return QStringLiteral("%1").arg(n, 3, 10, QChar('0')); }
// The stored year counts from 1900, so 124 shows as "2024"; MdtStore subtracts the same 1900.
QString year4(int yearValue) { return QStringLiteral("%1").arg(yearValue + 1900, 4, 10, QChar('0')); }

// MdtEdit("exit") writes the record on this flag alone, so each kind of input has to raise it.
void setChanged() { MdtHead.MdtChgFlag = 1; }

// The address found for a house bank code: a text beginning with "*", "+", "#", ",", "."
// or "-" searches the rest in the name order, any other text the code order; a single
// match is taken, else the pick list decides. 0 when none.
int bankSearch(FBSTAMM& w, const QString& text)
{
    // A positive result is the address number. Otherwise anzd tells whether there are candidates
    // left; with none the result is returned as it is.
    const int nr = ADR_U::AdrSearch(QStringLiteral("KRD"), text, -1);
    if (nr > 0 || ADR_F::AdrHead.anzd <= 0) return nr;
    return FBSTAMM::Open().BankPick ? FBSTAMM::Open().BankPick(w, text) : 0;
}

} // namespace

// Bit in ParmBits for check box i, or -1 outside 0 to 7. The order is not straight: box 2 stands
// for bit 8, box 4 for bit 4. MdtShow and MdtStore both go through this table, so a box is read
// and written at the same bit.
int FBSTAMM::BitOfBox(int i)
{
    static const int bits[8] = {0, 1, 8, 9, 4, 5, 6, 7};
    return i >= 0 && i <= 7 ? bits[i] : -1;
}

// ---- client list ------------------------------------------------------------------------

int FBSTAMM::MdtListFill()
{
    // Keeps the data events quiet while the list is rebuilt. The result is 1 for a readable client
    // file and 0 otherwise.
    filling_ = true;
    lstMdtList->clear();
    // Element 0 exists from the start, so the count reads 0 even if the file cannot be opened.
    MdtList.assign(1, 0);
    MDT_F::MdtFile("init");
    int result = 0;
    if (MDT_F::MdtFile("open") == 1) {
        MDT_F::MdtFile("get", 0);
        // A header with another tag or version is not read further; the list stays empty.
        if (MdtHead.Tag.str() == "JX" && MdtHead.Version == 9900) {
            // Limits the loop to MdtMax even if the header holds a larger count.
            const int count = std::min<int>(MdtHead.Anz, MDT_F::MdtMax);
            MdtList.reserve(count + 1);
            for (int n = 1; n <= count; ++n) {
                MDT_F::MdtFile("get", n);
                if (Mdt.Nr <= 0) continue;   // a free record
                MdtList.push_back(Mdt.Nr);
                auto* item = new QListWidgetItem(nr3(Mdt.Nr) + " - "
                                                 + QV_STD::JoinFilled({Mdt.Name.str(), Mdt.Strasse.str(), Mdt.Ort.str()}));
                // Deleted clients leave gaps, so a row does not tell the client number; it is kept
                // with the item. Clients 1 and 4 stand in rows 0 and 1.
                item->setData(Qt::UserRole, int(Mdt.Nr));
                lstMdtList->addItem(item);
            }
            // The count leaves out element 0 itself: {0, 1, 4} has three elements and becomes {2,
            // 1, 4}.
            MdtList[0] = int(MdtList.size()) - 1;
            result = 1;
            for (int r = 0; r < lstMdtList->count(); ++r)
                if (lstMdtList->item(r)->data(Qt::UserRole).toInt() == MDT_F::MdtNr) lstMdtList->setCurrentRow(r);
            // The loop has left the last record in Mdt, so the current one is loaded again.
            MDT_F::MdtFile("get", MDT_F::MdtNr);
        }
    }
    MDT_F::MdtFile("close");
    // Also drops the mark of unsaved input. Callers must therefore store or test the flag before
    // they fill the list.
    MdtHead.MdtChgFlag = 0;
    filling_ = false;
    return result;
}

// ---- display and storing -----------------------------------------------------------------

void FBSTAMM::MdtShow()
{
    // Shows the stored record, so input not yet written is replaced. Cancelling an edit relies on
    // this.
    MDT_F::MdtFile("get", MDT_F::MdtNr);
    // Without this, the setText calls below would run through dataChanged and mark the record as
    // changed.
    filling_ = true;
    txtMdtInfo->setText(nr3(Mdt.Nr));
    const rt::Fixed<32>* texts[4] = {&Mdt.Name, &Mdt.Zusatz, &Mdt.Strasse, &Mdt.Ort};
    for (int i = 0; i <= 3; ++i) txtData[i]->setText(QV_STD::RTrim(texts[i]->str()));
    txtData[4]->setText(QV_STD::RTrim(Mdt.SteuerNr.str()));
    txtData[5]->setText(QV_STD::RTrim(Mdt.Finanzamt.str()));
    cboJahr[0]->setEditText(year4(Mdt.BuchJahr));
    cboJahr[1]->setEditText(year4(Mdt.AktJahr));
    // Selected by item data, whereas MdtStore saves the list index. The two must agree in the
    // month boxes, or a month would change by being stored.
    QV_STD::ComboSelData(cboMonat[0], Mdt.BuchMonat);
    QV_STD::ComboSelData(cboMonat[1], Mdt.AktMonat);
    for (int i = 0; i <= 7; ++i) chkParmM[i]->setChecked(QV_STD::BitTest(Mdt.ParmBits, BitOfBox(i)) != 0);
    // The same rule stands in dataChanged, which follows the check boxes as they are clicked.
    lblInfo[1]->setVisible(chkParmM[0]->isChecked() || chkParmM[1]->isChecked());

    lblAutoBC->hide();
    // The group has to be set before AdrFile reads an address, as other commands use the same
    // header.
    ADR_F::AdrHead.Grp = "KRD";
    for (int i = 0; i <= 2; ++i) {
        const int nr = Mdt.HausBank[i];
        if (nr < 1) {
            // A payment key stored for a slot without address is not shown.
            txtBC[i]->clear();
            txtBCInfo[i]->clear();
            cboBC[i]->setCurrentIndex(-1);
            continue;
        }
        int n = nr;
        ADR_F::AdrFile("get", n);
        txtBC[i]->setText(ADR_F::Adr.Code.str().trimmed());
        // A key that is not in the list leaves the box without a selection, and MdtStore then
        // writes an empty key.
        if (QV_STD::ComboSelText(cboBC[i], Mdt.BankKey[i].str()) < 0) cboBC[i]->setCurrentIndex(-1);
        txtBCInfo[i]->setPlainText(ADR_F::Adr.Name.str().trimmed() + "\n" + ADR_F::AdrVal.BankBLZ.str() + "/"
                                   + ADR_F::AdrVal.BankKtoNr.str());
        // Hidden before the loop, so it appears when at least one slot has an address.
        lblAutoBC->show();
    }
    yearSelClear();
    filling_ = false;
}

// Copies the controls into Mdt; writing to the file is left to the caller. HausBank is missing
// here because BankAdr puts the address number into Mdt directly.
void FBSTAMM::MdtStore()
{
    Mdt.Name = txtData[0]->text();
    Mdt.Zusatz = txtData[1]->text();
    Mdt.Strasse = txtData[2]->text();
    Mdt.Ort = txtData[3]->text();
    Mdt.SteuerNr = txtData[4]->text();
    Mdt.Finanzamt = txtData[5]->text();
    // The text "2024" is stored as 124.
    Mdt.BuchJahr = qint16(qRound(QV_STD::NumValue(cboJahr[0]->currentText()) - 1900));
    // Without a selection the stored month is kept instead of being overwritten with -1.
    if (cboMonat[0]->currentIndex() >= 0) Mdt.BuchMonat = qint16(cboMonat[0]->currentIndex());
    Mdt.AktJahr = qint16(qRound(QV_STD::NumValue(cboJahr[1]->currentText()) - 1900));
    // The current month is a calendar month: "VORTRAG" stores January, "ABSCHLUSS" December.
    if (cboMonat[1]->currentIndex() >= 0) Mdt.AktMonat = qint16(std::clamp(cboMonat[1]->currentIndex(), 1, 12));
    for (int i = 0; i <= 7; ++i) {
        if (chkParmM[i]->isChecked()) QV_STD::BitSet(Mdt.ParmBits, BitOfBox(i));
        else QV_STD::BitClear(Mdt.ParmBits, BitOfBox(i));
    }
    // No selection is stored as an empty key, which matches how MdtShow displays a slot without
    // one.
    for (int i = 0; i <= 2; ++i)
        Mdt.BankKey[i] = cboBC[i]->currentIndex() >= 0 ? cboBC[i]->currentText() : QString();
    yearSelClear();
}

// ---- edit mode ---------------------------------------------------------------------------

void FBSTAMM::MdtEdit(const QString& cmd)
{
    if (cmd == "start") {
        // starting_ covers the time before EditState becomes 1: processEvents below can deliver a
        // focus event, and dataFocusIn would start the editing a second time.
        if (EditState != 0 || starting_) return;
        starting_ = true;
        rt::HourGlass wait;
        StatusShow(QStringLiteral("Datenzugriff.. bitte warten!"));
        dlgRunInfo* info = dlgRunInfo::instance();
        info->setWindowTitle(QStringLiteral("Datenzugriff.."));
        info->lblInfo->setText(QStringLiteral("Datenzugriff auf Mandantendaten ... bitte warten!"));
        info->cmdKeys->setVisible(false);
        info->show();
        info->Refresh();
        QApplication::processEvents();
        const int nr = MDT_F::MdtNr;
        // Editing depends on the record lock. If there is no current client or the lock is
        // refused, EditState stays 0, and callers test it to see whether editing began.
        if (nr > 0 && MDT_F::MdtFile("lock", nr) == 1) {
            lockHeld_ = true;
            // Remembered for the unlock, so that the exit releases this very record even if MdtNr
            // has changed by then.
            lockedNr_ = nr;
            StatusShow(QStringLiteral("Stammdaten Ändern"));
            EditState = 1;
            Tag = QStringLiteral("EDIT");
            ButtonStates();
            MdtShow();   // read again now that it is locked: the values stored last
            tabStops(true);
            yearSelClear();
            for (int i = 0; i <= 2; ++i) {
                cmdAdrSearch[i]->setEnabled(true);
                cmdAdrDel[i]->setEnabled(true);
            }
        } else {
            StatusShow(QStringLiteral("std"));
        }
        dlgRunInfo::unload();
        starting_ = false;
        return;
    }
    if (cmd == "exit") {
        if (EditState != 1) return;
        rt::HourGlass wait;
        // Stored first, for two reasons: the write happens while the record is still locked, and
        // MdtListFill below would load other records into Mdt and clear the flag.
        if (MdtHead.MdtChgFlag != 0) {
            MdtStore();
            MDT_F::MdtFile("put", MDT_F::MdtNr);
            MdtHead.MdtChgFlag = 0;
        }
        if (lockHeld_) MDT_F::MdtFile("unlock", lockedNr_);
        lockHeld_ = false;
        EditState = 0;
        Tag = QStringLiteral("STAMM");
        for (int i = 0; i <= 2; ++i) {
            cmdAdrSearch[i]->setEnabled(false);
            cmdAdrDel[i]->setEnabled(false);
        }
        tabStops(false);
        yearSelClear();
        // The list picks up a changed name or address, and MdtShow then reads the stored record
        // again, which also removes cancelled input from the fields.
        MdtListFill();
        MdtShow();
        ButtonStates();
        FocusSet();
        StatusShow(QStringLiteral("std"));
    }
}

// ---- house banks -------------------------------------------------------------------------

void FBSTAMM::BankListFill()
{
    // Fills the payment key boxes of all three slots with the same list. Selections have to be
    // made afterwards, as MdtShow does.
    filling_ = true;
    for (int i = 0; i <= 2; ++i) {
        FIBU_U::CboListFill(QStringLiteral("knnlstze"), cboBC[i], 0, 0);
        // An ordinary entry for the program: if chosen, MdtStore passes its text on as the key.
        cboBC[i]->addItem(QStringLiteral("- - -"));
    }
    filling_ = false;
}

void FBSTAMM::BankAdr(const QString& mode, int slot)
{
    // Static, so one guard serves all windows of this class. FocusSet and processEvents below can
    // raise another focus-out, which would enter the search again before this one is done.
    static bool BankBusy = false;
    if (slot < 0 || slot > 2) return;
    if (mode == "adr") {
        if (BankBusy) return;
        BankBusy = true;
        const QString text = QV_STD::RTrim(txtBC[slot]->text());
        int nr = 0;
        // An empty code box skips the search, and the slot gets number 0, meaning no address.
        if (!text.isEmpty()) nr = bankSearch(*this, text);
        // Goes straight into the record buffer and reaches the file when editing ends. After a
        // cancel, MdtShow reads the old number back from the file.
        Mdt.HausBank[slot] = qint16(nr);
        ADR_F::AdrHead.Grp = "KRD";
        if (nr == 0) {
            ADR_F::AdrFile("init");
            // Nothing was found or the box was empty, so the cursor returns to it for another try.
            QV_STD::FocusSet(txtBC[slot]);
        } else {
            ADR_F::AdrFile("get", nr);
        }
        // Setting the found code must not count as typing, or the next focus-out would search
        // again.
        filling_ = true;
        txtBC[slot]->setText(ADR_F::Adr.Code.str().trimmed());
        txtBCInfo[slot]->setPlainText(ADR_F::Adr.Name.str().trimmed() + "\n" + ADR_F::AdrVal.BankBLZ.str() + "/"
                                      + ADR_F::AdrVal.BankKtoNr.str());
        filling_ = false;
        if (EditState == 1) setChanged();   // the slot's address is part of the record
        QApplication::processEvents();
        // Reset after processEvents, so that events handled there cannot leave it set.
        BankTyped = false;
        BankBusy = false;
    } else if (mode == "adrdel") {
        // Clears the display of the slot; HausBank itself is set to 0 later, when the focus leaves
        // the box and "adr" runs with an empty text.
        ADR_F::AdrHead.Grp = "KRD";
        ADR_F::AdrFile("init");
        filling_ = true;
        txtBC[slot]->clear();
        txtBCInfo[slot]->clear();
        filling_ = false;
        // Emptying the code box counts as typing: leaving it sets the slot to no address.
        BankTyped = true;
        if (EditState == 1) setChanged();
        QV_STD::FocusSet(txtBC[slot]);
    }
}

// ---- global switches -----------------------------------------------------------------------

void FBSTAMM::GlobalSwitchesStore()
{
    // The boxes are read before the header is changed, so the callback works with plain values. It
    // touches bits 0 and 1 and leaves the other option bits as they were read.
    const bool b0 = chkParm[0]->isChecked(), b1 = chkParm[1]->isChecked();
    MDT_F::MdtHeadChange([b0, b1](MDT_F::MdtHeader& h) {
        if (b0) QV_STD::BitSet(h.OptBits, 0);
        else QV_STD::BitClear(h.OptBits, 0);
        if (b1) QV_STD::BitSet(h.OptBits, 1);
        else QV_STD::BitClear(h.OptBits, 1);
    });
}

// ---- present client company ----------------------------------------------------------------

bool FBSTAMM::MdtCheck()
{
    // Without a current client the one used last is proposed; this may be 0 as well, for instance
    // after a deletion.
    if (MDT_F::MdtNr < 1) MDT_F::MdtNr = MDT_F::MdtLast();
    MDT_F::MdtFile("get", MDT_F::MdtNr);
    // Record 0 is the header; it brings Anz up to date for the test below.
    MDT_F::MdtFile("get", 0);
    bool ok = true;
    if (MdtHead.Anz <= 0 && NoMdtCreated() != 0) ok = false;
    // Tested after the creation, because newCmd may already have made the new client current, and
    // then there is nothing left to ask.
    if (MDT_F::MdtNr == 0 && NoMdtChosen() != 0) ok = false;
    // The commands above may have changed the current client, so Mdt is loaded to match MdtNr.
    if (MDT_F::MdtNr > 0) MDT_F::MdtFile("get", MDT_F::MdtNr);
    return ok;
}

// Returns -1 if the user declines and 0 once the command has run. The 0 does not tell whether a
// client was really created.
int FBSTAMM::NoMdtCreated()
{
    if (rt::MsgBox(QStringLiteral("Es ist kein Mandant angelegt - soll ein neuer Mandant angelegt werden?"),
                   rt::YesNo | rt::Question, QStringLiteral("Kein Mandant angelegt"))
        != rt::Answer::Yes)
        return -1;
    MenuCmd(1, 2);
    return 0;
}

// Same return rule as NoMdtCreated: 0 means that the choice was offered, not that one was made.
int FBSTAMM::NoMdtChosen()
{
    if (rt::MsgBox(QStringLiteral("Es ist kein Mandant ausgewählt - soll ein Mandant gewählt werden?"),
                   rt::YesNo | rt::Question, QStringLiteral("Kein Mandant gewählt"))
        != rt::Answer::Yes)
        return -1;
    MenuCmd(1, 0);
    return 0;
}

// ---- events of the data controls -------------------------------------------------------------

void FBSTAMM::dataFocusIn(QWidget* w)
{
    if (filling_) return;
    // Entering a field is enough to begin editing. The second test is needed because the lock may
    // be refused.
    if (EditState == 0) MdtEdit(QStringLiteral("start"));
    if (EditState != 1) return;
    int key = 0, len = 0;
    if (int i = txtData.indexOf(w); i >= 0) {
        QV_Sys::TxtEdit(QStringLiteral("start"), key, 0, len, txtData[i]);
    } else if (int i = txtBC.indexOf(w); i >= 0) {
        QV_Sys::TxtEdit(QStringLiteral("start"), key, 1, len, txtBC[i]);
    } else if (int i = cboJahr.indexOf(w); i >= 0) {
        // The text on entry is kept in the tag, and dataFocusOut compares with it to detect a
        // change.
        rt::setTag(cboJahr[i], cboJahr[i]->currentText());
        len = 4;
        QV_Sys::TxtEdit(QStringLiteral("start"), key, 5, len, cboJahr[i]->lineEdit());
    } else if (int i = cboMonat.indexOf(w); i >= 0) {
        rt::setTag(cboMonat[i], cboMonat[i]->currentText());
    } else if (int i = cboBC.indexOf(w); i >= 0) {
        // No selection is noted as an empty text, just as dataFocusOut reads it, so passing
        // through an unselected box is no change.
        rt::setTag(cboBC[i], cboBC[i]->currentIndex() >= 0 ? cboBC[i]->currentText() : QString());
    }
}

void FBSTAMM::dataFocusOut(QWidget* w)
{
    if (filling_ || EditState != 1) return;
    int key = 0, len = 0;
    if (int i = txtData.indexOf(w); i >= 0) {
        QV_Sys::TxtEdit(QStringLiteral("exit"), key, 0, len, txtData[i]);
    } else if (int i = txtBC.indexOf(w); i >= 0) {
        QV_Sys::TxtEdit(QStringLiteral("exit"), key, 1, len, txtBC[i]);
        // The search runs only after typing or clearing; tabbing through the box leaves the stored
        // address alone.
        if (BankTyped) BankAdr(QStringLiteral("adr"), i);
    } else if (int i = cboJahr.indexOf(w); i >= 0) {
        if (cboJahr[i]->currentText() != rt::tag(cboJahr[i])) setChanged();
        len = 4;
        QV_Sys::TxtEdit(QStringLiteral("exit"), key, 5, len, cboJahr[i]->lineEdit());
        cboJahr[i]->lineEdit()->deselect();
    } else if (int i = cboMonat.indexOf(w); i >= 0) {
        if (cboMonat[i]->currentText() != rt::tag(cboMonat[i])) setChanged();
    } else if (int i = cboBC.indexOf(w); i >= 0) {
        // Must be formed as in dataFocusIn, otherwise an untouched box could look changed.
        const QString sel = cboBC[i]->currentIndex() >= 0 ? cboBC[i]->currentText() : QString();
        if (sel != rt::tag(cboBC[i])) setChanged();
    }
}

bool FBSTAMM::dataKey(QWidget* w, QKeyEvent* k)
{
    const QString t = k->text();
    // Keys without a single character, such as arrows, and combinations with Ctrl or Alt stay with
    // the control. True means the key is used up, false that the box handles it itself.
    if (t.size() != 1 || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    int key = t[0].unicode();
    // TxtEdit may alter key; the original is needed below to tell a replaced character from an
    // accepted one.
    const int typed = key;
    int len = 0;
    QLineEdit* box = nullptr;
    if (int i = txtData.indexOf(w); i >= 0) {
        box = txtData[i];
        QV_Sys::TxtEdit(QStringLiteral("key"), key, 0, len, box);
    } else if (int i = txtBC.indexOf(w); i >= 0) {
        box = txtBC[i];
        BankTyped = true;
        QV_Sys::TxtEdit(QStringLiteral("key"), key, 1, len, box);
    } else if (int i = cboJahr.indexOf(w); i >= 0) {
        box = cboJahr[i]->lineEdit();
        len = 4;
        QV_Sys::TxtEdit(QStringLiteral("key"), key, 5, len, box);
    } else {
        return false;
    }
    // TxtEdit has rejected the character, so the key is swallowed and the text stays as it is.
    if (key == 0) return true;
    if (key != typed) {
        // A replaced character (capitals) goes in in place of the typed one.
        box->insert(QString(QChar(key)));
        dataChanged(w);
        // Reports the key as used; otherwise the box would enter the typed character as well.
        return true;
    }
    return false;
}

void FBSTAMM::dataChanged(QWidget* w)
{
    // Values set by the program are not input and must not mark the record.
    if (filling_) return;
    int key = 0, len = 0;
    if (int i = txtData.indexOf(w); i >= 0) {
        // A text that changes outside editing belongs to no locked record and is not marked.
        if (EditState != 1) return;
        setChanged();
        QV_Sys::TxtEdit(QStringLiteral("change"), key, 0, len, txtData[i]);
    } else if (int i = txtBC.indexOf(w); i >= 0) {
        if (EditState != 1) return;
        setChanged();
        // Also catches changes made without dataKey, such as pasting, so that leaving the box
        // starts the search.
        BankTyped = true;
        QV_Sys::TxtEdit(QStringLiteral("change"), key, 1, len, txtBC[i]);
    } else if (int i = cboJahr.indexOf(w); i >= 0) {
        if (EditState != 1) return;
        setChanged();
        len = 4;
        QV_Sys::TxtEdit(QStringLiteral("change"), key, 5, len, cboJahr[i]->lineEdit());
    } else if (cboMonat.indexOf(w) >= 0 || cboBC.indexOf(w) >= 0) {
        if (EditState != 0) setChanged();
    } else if (int i = chkParmM.indexOf(w); i >= 0) {
        if (EditState != 0) setChanged();
        // Boxes 0 and 1 share this label: it stays visible while either is checked, and it follows
        // them outside editing too.
        if (i <= 1) lblInfo[1]->setVisible(chkParmM[0]->isChecked() || chkParmM[1]->isChecked());
    }
}
