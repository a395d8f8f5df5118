// The address book's entry cycle: locking and opening an address for input, storing it
// at the end, and the events of the form's fields, labels and buttons.
#include "ADRBOOK.h"

#include "ADR_F.h"
#include "Dialogs.h"
#include "Busy.h"
#include "DamageWatch.h"
#include "Globals.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys_window.h"
#include "Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextCursor>

#include <utility>
#include <vector>

using namespace ADR_F;

namespace {

bool isAgexField(int i) { return i >= 29 && i <= 50; }

// The byte ranges of a record's fields (an array counts as one field).
struct FieldRanges {
    std::vector<std::pair<int, int>> r;
    int pos = 0;
    template <class T>
    void operator()(const char*, const T&)
    {
        r.emplace_back(pos, rt::FieldSize<T>::value);
        pos += rt::FieldSize<T>::value;
    }
};

// The record as stored holds it now, with each field the user changed from the record as
// shown when the entry began: what another copy wrote meanwhile into the other fields
// (a person account's last movement and turnover) stays.
template <class R>
R typedOver(const R& shown, const R& typed, const R& stored)
{
    FieldRanges f;
    rtVisit(R{}, f);
    const QByteArray s = rt::encodeRecord(shown), t = rt::encodeRecord(typed);
    QByteArray out = rt::encodeRecord(stored);
    for (const auto& [pos, len] : f.r)
        if (t.mid(pos, len) != s.mid(pos, len)) out.replace(pos, len, t.mid(pos, len));
    return rt::decodeRecord<R>(out);
}

// The figures a save adds to the clearing account: what the user's entry changed (the
// typed balance moves the carry-forward), over the figures as stored now, so another
// copy's movement meanwhile is kept.
VrrRecord changeOver(const VrrRecord& shown, const VrrRecord& typed, const VrrRecord& stored)
{
    VrrRecord out = stored;
    for (int i = 0; i <= 12; ++i) out[i] = QV_STD::Round2(stored[i] + typed[i] - shown[i]);
    return out;
}

// The address a save writes is the one the entry began with: its number may have been
// freed and given to another address meanwhile, which has a code and a date since of its
// own (a name another copy changed is still the same address).
bool sameAddress(const AdrRecord& a, const AdrValRecord& av, const AdrRecord& b, const AdrValRecord& bv)
{
    return a.Code == b.Code && av.Seit == bv.Seit;
}

// The box of an entry that was not stored, and why.
void toldNotStored(const QString& code, const QString& why)
{
    rt::MsgBox(QStringLiteral("Die Eingaben zur Adresse \"%1\" wurden nicht gespeichert: ").arg(QV_STD::RTrim(code)) + why,
               rt::OkOnly | rt::Exclamation, QStringLiteral("Datenzugriff.."));
}

// Runs fn for every member of a control array (onEach would keep fn for members
// loaded later, which these passing loops must not).
template <class W, class F>
void each(const rt::ControlArray<W>& arr, F fn)
{
    for (int i = 0; i <= arr.ubound(); ++i)
        if (W* w = arr[i]) fn(w, i);
}

} // namespace

// ---- wiring ----------------------------------------------------------------------------------

void ADRBOOK::wireFields()
{
    // The window's own filter comes first, so that the shared edit routine (attached
    // after it, and so asked first) has formatted a field before the window reads it
    // on leaving.
    txtData.onEach([this](QLineEdit* box, int i) {
        box->installEventFilter(this);
        QV_Sys::TxtEditAttach(box, EditTyp(i));
        connect(box, &QLineEdit::textChanged, this, [this, i] {
            if (EditState != 1) return;
            if (i == 25 && FremdKtoPending == 0) FremdKtoPending = 1;
            if (i >= 0 && i <= 6) ReorgPending = true;
            AdrHead.Changed = 1;
        });
    });
    cboData.onEach([this](QComboBox* cbo, int i) {
        cbo->installEventFilter(this);
        auto changed = [this, i] {
            if (EditState != 1) return;
            AdrHead.Changed = 1;
            if (i == 3) ReorgPending = true;
        };
        connect(cbo, &QComboBox::currentIndexChanged, this, changed);
        if (cbo->isEditable()) {
            cbo->lineEdit()->installEventFilter(this);
            QV_Sys::TxtEditAttach(cbo->lineEdit(), 1);
            connect(cbo, &QComboBox::editTextChanged, this, changed);
        }
    });
    // A check box marks the data changed whenever its value changes, also when an
    // address is shown.
    chkData.onEach([this](QCheckBox* chk, int) {
        chk->installEventFilter(this);
        connect(chk, &QCheckBox::toggled, this, [] { AdrHead.Changed = 1; });
    });
    txtInfo->installEventFilter(this);
    connect(txtInfo, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = txtInfo->toPlainText();
        if (t.size() > InfoMax) {
            QTextCursor c = txtInfo->textCursor();
            const int pos = std::min(c.position(), InfoMax);
            txtInfo->setPlainText(t.left(InfoMax));
            c = txtInfo->textCursor();
            c.setPosition(pos);
            txtInfo->setTextCursor(c);
            return;
        }
        if (EditState == 1) AdrHead.Changed = 1;
    });
    for (int i : {8, 9}) lblFeld[i]->installEventFilter(this);

    // The turnover grid and its cell editor.
    rt::Grid* g = flxG[0];
    g->installEventFilter(this);
    txtEdit->installEventFilter(this);
    connect(g, &QTableWidget::cellClicked, this, [this](int r, int c) { flxG_Click(r, c); });
    connect(g, &rt::Grid::rowColChanged, this, [this, g] {
        if (EditState == 2 && txtEdit->isVisible() && (g->row() != editRow_ || g->col() != editCol_)) editorToCell();
    });
    connect(txtEdit, &QLineEdit::textChanged, this, [] { AdrHead.Changed = 1; });
    setTabStops(false);
}

void ADRBOOK::setTabStops(bool entry)
{
    const bool agex = AgexInUse();
    each(txtData, [&](QLineEdit* box, int i) {
        bool on = entry && i != 19 && i != 20 && i != 26;
        if (isAgexField(i)) on = entry && agex;
        box->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
    });
    txtInfo->setFocusPolicy(entry ? Qt::StrongFocus : Qt::ClickFocus);
    each(chkData, [&](QCheckBox* chk, int i) { chk->setFocusPolicy(entry && (i == 0 || agex) ? Qt::StrongFocus : Qt::ClickFocus); });
    each(cboData, [&](QComboBox* cbo, int i) { cbo->setFocusPolicy(entry && (i == 3 || agex) ? Qt::StrongFocus : Qt::ClickFocus); });
    if (QLineEdit* e = cboData[3]->lineEdit()) e->deselect();
}

// ---- the entry cycle ---------------------------------------------------------------------------

void ADRBOOK::DataEdit(const QString& action)
{
    if (action == "start") {
        if (AdrHead.anzd < 1) {
            rt::MsgBox(QStringLiteral("Es sind keine Daten angelegt!"), rt::OkOnly | rt::Information,
                       QStringLiteral("Keine Daten"));
            ListFocus();
            return;
        }
        starting_ = true;
        {
            rt::HourGlass wait;
            each(cmdKeys, [](QPushButton* b, int) { b->setEnabled(false); });
            stbStatus->setPanelText(1, QStringLiteral("Datenzugriff.. bitte warten!"));
            stbStatus->repaint();
            // No lock is held while the user types: the save takes the address's lock for
            // its writes and finds the address again then (DataStore).
            each(cmdKeys, [](QPushButton* b, int) { b->setEnabled(true); });
            AdrShow();
            setTabStops(true);
            lblFeld[8]->setToolTip(QStringLiteral("Setzt Tagesdatum"));
            lblFeld[9]->setToolTip(QStringLiteral("Setzt Tagesdatum"));
        }
        SetEditState(1);
        QV_STD::FocusSet(txtData[0]);
        starting_ = false;
        return;
    }
    if (action == "exit") {
        EditState = 0;
        if (AdrHead.Changed != 0) {
            DataSave();
            // Not stored (told): what was typed stays in the entry.
            if (AdrHead.Changed != 0) {
                EditState = 1;
                return;
            }
        }
        AdrShow();
        setTabStops(false);
        lblFeld[8]->setToolTip(QString());
        lblFeld[9]->setToolTip(QString());
        SetEditState(0);
        setDefaultButton(cmdKeys[1]);
        ListFocus();
    }
}

// The address of the entry under its lock, as stored now: true while the lock is held.
// When it cannot be locked or read, or is no longer the address the entry began with, the
// user is told the entry was not stored, and no lock is held.
bool ADRBOOK::EntryLock(int rec, const QString& code)
{
    auto notStored = [&](const QString& why) {
        toldNotStored(code, why);
        return false;
    };
    // Another copy holds the address only for the moment of a write.
    if (AdrFile("lock", rec) != 1) return notStored(QStringLiteral("der Datensatz ist gesperrt."));
    // The address as it stands now, read under its lock just before the write.
    if (AdrFile("get", rec) != 1) {
        AdrFile("unlock", rec);
        return notStored(QStringLiteral("die Adressdatei ließ sich nicht lesen."));
    }
    if (!sameAddress(EntryShown.adr, EntryShown.val, Adr, AdrVal)) {
        AdrFile("unlock", rec);
        return notStored(QStringLiteral("sie wurde inzwischen an einem anderen Arbeitsplatz geändert oder gelöscht."));
    }
    return true;
}

void ADRBOOK::DataStore()
{
    const int rec = AdrHead.AktRec;
    const Entry typed{Adr, AdrVal, Vrr, AdrAgex};
    const bool agex = AgexInUse();
    if (!EntryLock(rec, typed.adr.Code.str())) return;
    // A clearing record that does not read (damaged, told; or held) is not written: a
    // balance typed over it is not stored at all, the other fields are.
    const QV_STD::DamageWatch damaged;
    const QV_STD::Read vrrRead = VrrRead(VrrYear, rec);
    const bool vrrWhole = vrrRead != QV_STD::Read::Damaged && vrrRead != QV_STD::Read::Held;
    if (agex) AgexFile("get", rec);
    const Entry stored{Adr, AdrVal, Vrr, AdrAgex};
    if (!vrrWhole && rt::encodeRecord(typed.vrr) != rt::encodeRecord(EntryShown.vrr)) {
        AdrFile("unlock", rec);
        toldNotStored(typed.adr.Code.str(), damaged.path().isEmpty() ? QStringLiteral("die Personenkonten sind in Bearbeitung.")
                                                                     : QStringLiteral("die Datei ") + damaged.path()
                                                                           + QStringLiteral(" ist beschädigt."));
        return;
    }
    Adr = typedOver(EntryShown.adr, typed.adr, stored.adr);
    AdrVal = typedOver(EntryShown.val, typed.val, stored.val);
    Vrr = changeOver(EntryShown.vrr, typed.vrr, stored.vrr);
    if (agex) AdrAgex = typedOver(EntryShown.agex, typed.agex, stored.agex);
    AdrFile("put", rec);
    if (vrrWhole) VrrFile("put", VrrYear, rec);
    if (agex) AgexFile("put", rec);
    AdrFile("unlock", rec);
    InfoSave(rec);
    AdrHead.Changed = 0;
    EntryShown = {Adr, AdrVal, Vrr, AdrAgex};
}

void ADRBOOK::ListStore()
{
    const int rec = AdrHead.AktRec;
    ListVals();
    const AdrValRecord typed = AdrVal;
    if (!EntryLock(rec, EntryShown.adr.Code.str())) return;
    // Each month moves by what the user's entry changed in it, over the months as stored
    // now: another copy's turnover booked meanwhile stays.
    for (int m = 0; m < 12; ++m) {
        AdrVal.UmsJahr[m] = QV_STD::Round2(AdrVal.UmsJahr[m] + typed.UmsJahr[m] - EntryShown.val.UmsJahr[m]);
        AdrVal.UmsVorjahr[m] = QV_STD::Round2(AdrVal.UmsVorjahr[m] + typed.UmsVorjahr[m] - EntryShown.val.UmsVorjahr[m]);
    }
    AdrFile("put", rec);
    AdrFile("unlock", rec);
    AdrHead.Changed = 0;
    EntryShown.adr = Adr;
    EntryShown.val = AdrVal;
}

// ---- field events ------------------------------------------------------------------------------

bool ADRBOOK::fieldEvent(QWidget* w, QEvent* e)
{
    // Labels that set today's date.
    if (e->type() == QEvent::MouseButtonPress) {
        for (int i : {8, 9})
            if (w == lblFeld[i]) {
                lblFeld_Click(i);
                return false;
            }
        return false;
    }
    if (w == flxG[0]) {
        if (e->type() == QEvent::FocusIn) {
            if (EditState == 2) editorToCell();
            else ListFocus();
        }
        return false;
    }
    int txt = -1, cbo = -1, chk = -1;
    bool info = w == txtInfo;
    each(txtData, [&](QLineEdit* b, int i) {
        if (b == w) txt = i;
    });
    each(cboData, [&](QComboBox* c, int i) {
        if (c == w || (c->lineEdit() && c->lineEdit() == w)) cbo = i;
    });
    each(chkData, [&](QCheckBox* c, int i) {
        if (c == w) chk = i;
    });
    if (txt < 0 && cbo < 0 && chk < 0 && !info) return false;

    if (e->type() == QEvent::FocusIn) {
        if (starting_) return false;
        if (EditState == 0) {
            if (AdrHead.anzd < 1) {
                ListFocus();
                return false;
            }
            DataEdit(QStringLiteral("start"));
            if (EditState == 1) QV_STD::FocusSet(w);
            else ListFocus();
            return false;
        }
        if (EditState == 2) {
            ListFocus();
            return false;
        }
        // Address entry: the tab control follows the field.
        const bool agex = AgexInUse();
        if (txt >= 0) {
            if (isAgexField(txt)) {
                if (agex) SSTab1->setCurrentIndex(2);
            } else {
                SSTab1->setCurrentIndex(0);
            }
        } else if (info) {
            SSTab1->setCurrentIndex(0);
            // The caret behind the last character that is not blank, nothing selected.
            const QString t = txtInfo->toPlainText();
            QTextCursor c = txtInfo->textCursor();
            c.setPosition(int(QV_STD::RTrim(t).size()));
            txtInfo->setTextCursor(c);
        } else if (cbo >= 0) {
            if (cbo == 3) SSTab1->setCurrentIndex(0);
            else if (agex) SSTab1->setCurrentIndex(2);
        } else if (chk >= 0) {
            if (chk == 0) SSTab1->setCurrentIndex(0);
            else if (agex) SSTab1->setCurrentIndex(2);
        }
        return false;
    }
    if (e->type() == QEvent::FocusOut && EditState == 1 && txt >= 0) {
        if (txt == 22) {
            QString t = txtData[22]->text();
            txtData[22]->setText(QV_STD::NumFormat(QV_STD::NumParse(t)) + " %");
        } else if (txt == 25 && FremdKtoPending == 1) {
            FremdKtoCheck(QStringLiteral("adr"), 25);
        }
        return false;
    }
    if (e->type() == QEvent::KeyPress && info) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The information text takes no line end from Enter.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return true;
    }
    return false;
}

void ADRBOOK::lblFeld_Click(int index)
{
    if (AdrHead.anzd < 1 || EditState != 1) return;
    if (index == 8) txtData[11]->setText(Heute);
    else if (index == 9) txtData[12]->setText(Heute);
}

// ---- buttons -------------------------------------------------------------------------------------

void ADRBOOK::cmdAdrTrans_Click()
{
    const int rec = AdrHead.AktRec;
    if (rec == 0) return;
    if (AdrFile("lock", rec) == 1) {
        AdrFile("get", rec);
        Adr.Strasse = transStr;
        Adr.Ort = transOrt;
        AdrFile("put", rec);
        AdrFile("unlock", rec);
    }
    AdrShow();
}

void ADRBOOK::cmdMailto_Click()
{
    if (EditState == 0) ListFocus();
    const QString mail = AdrVal.EMail.str().trimmed();
    if (mail.isEmpty()) return;
    ShellCall(QStringLiteral("mailto:") + mail);
}

void ADRBOOK::cmdWebCall_Click()
{
    if (EditState == 0) ListFocus();
    const QString web = AdrVal.HomePage.str().trimmed();
    if (web.isEmpty()) return;
    ShellCall(web);
}
