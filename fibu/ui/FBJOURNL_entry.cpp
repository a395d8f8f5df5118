// The journal's entry panel: the current entry loaded into the working slots and shown
// with the balances of its two accounts; entries opened, finished, cancelled, entered
// at the end, inserted and deleted, each written to the month journal at once; the
// events of the entry fields.
#include "FBJOURNL.h"
#include "FIBU_F_move.h"
#include "FIBU_F_place.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Dialogs.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "Grid.h"
#include "JoinFilled.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_U.h"
#include "RbLists.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

using namespace FIBU_F;
using FIBU_U::FbJahr;
using FIBU_U::FbMonat;

namespace {

void keysInRange(JrnRecord& e)
{
    if (e.Per > KplMax) e.Per = 0;
    if (e.An > KplMax) e.An = 0;
}

// 1 written, 0 refused (the month cannot take it).
int entryPut(int n, const JrnRecord& e)
{
    Jrn = e;
    return JrnFile("put", MDT_F::MdtNr, FbJahr, FbMonat, n);
}

// A write the journal refused is told; nothing is shown as entered. lastSaved: the
// refused write is the next new entry's place, after the entry before it was saved.
void refusedTell(bool lastSaved = false)
{
    rt::MsgBox(QStringLiteral("Die Buchung konnte nicht in das Journal geschrieben werden.\r\n")
                   + (lastSaved ? QStringLiteral("Ihre Buchung davor wurde gespeichert, eine neue wurde nicht begonnen.")
                                : QStringLiteral("Die Buchung wurde nicht gespeichert.")),
               rt::OkOnly | rt::Exclamation, QStringLiteral("Journal"));
}

void entryGet(int n)
{
    JrnFile("get", MDT_F::MdtNr, FbJahr, FbMonat, n);
}

// The empty place of a new or inserted entry (entry n) is noted, under the year's mark
// and before it is written, for as long as the user fills it: a copy that ends meanwhile
// leaves the note to the next mark's repair, which takes the place out; a repair while
// the window lives leaves it in.
bool placeNote(int n) { return PlaceNoteSet(MDT_F::MdtNr, FbJahr, FbMonat, n); }
void placeLet() { PlaceNoteClear(MDT_F::MdtNr, FbJahr); }

bool sameEntry(const JrnRecord& a, const JrnRecord& b) { return rt::encodeRecord(a) == rt::encodeRecord(b); }

} // namespace

FBJOURNL::Typed FBJOURNL::typedNow()
{
    Typed t;
    t.entry = JrnEntry[2];
    for (int i = 1; i <= 7; ++i) t.texts[std::size_t(i)] = txtData[i]->text();
    t.kst = cboKstStl->currentIndex();
    t.jahr = FbJahr;
    t.per = FbMonat;
    return t;
}

void FBJOURNL::typedFill(const Typed& t)
{
    JrnEntry[2] = t.entry;
    for (int i = 1; i <= 7; ++i)
        if (txtData[i]->isEnabled()) txtData[i]->setText(t.texts[std::size_t(i)]);
    cboKstStl->setCurrentIndex(t.kst);
    JrnHead.Chg = 1;
}

void FBJOURNL::offerAgain(const Typed& t, bool inserted, const JrnRecord& base, int at)
{
    typedKept_.reset();
    if (inserted) {
        const int count = JrnHead.Anz;
        int place = std::clamp(at, 1, count + 1);
        if (at > 1) {
            const std::vector<JrnRecord> now = JrnEntries(count);
            for (int i = 0; i < int(now.size()); ++i) {
                if (!sameEntry(now[std::size_t(i)], base)) continue;
                place = i + 2;
                break;
            }
        }
        inserted = place <= count;
        JrnHead.Akt = qint16(place);
    }
    // Kept first: a new entry that opens takes it, one that does not leaves it for the
    // next, as its box says.
    typedKept_ = std::make_unique<Typed>(t);
    again_ = Again::Offering;
    if (inserted) EntryInsert();
    else EntryNew();
    again_ = Again::Repeat;
}

bool FBJOURNL::offerChange(const Typed& t, const JrnRecord& was, int mode)
{
    const std::vector<JrnRecord> now = JrnEntries(JrnHead.Anz);
    int place = 0;
    for (int i = 0; i < int(now.size()); ++i) {
        if (!sameEntry(now[std::size_t(i)], was)) continue;
        if (place > 0) return false;
        place = i + 1;
    }
    if (place == 0) return false;
    vscListe->setValue(place);
    JrnHead.Akt = qint16(place);
    EntryLoad();
    EntryChange();
    if (state_ != JState::Entry) return true;   // told by the command
    if (EditMode != mode || !sameEntry(JrnEntry[3], was)) {
        JrnHead.Chg = 0;
        EntryEdit(QStringLiteral("exit"));
        return false;
    }
    typedFill(t);
    return true;
}

namespace {

// The header write resets the window's entry-changed flag in the buffer; the flag
// belongs to the entry being edited and survives it.
int headerPut()
{
    const qint16 changed = JrnHead.Chg;
    const int done = JrnFile("put", MDT_F::MdtNr, FbJahr, FbMonat, 0);
    JrnHead.Chg = changed;
    return done;
}

// What changing and deleting do with an entry of a booking code.
enum class Change { Full, Restricted, Refused };
Change changeOf(int code)
{
    if (code < 10 || code == 41 || code == 42) return Change::Full;
    switch (code) {
    case 10: case 20: case 21: case 40: case 80: case 81:
    case 50: case 60: case 70: case 89: return Change::Restricted;
    default: return Change::Refused;
    }
}
bool isReceiptCode(int code)
{
    switch (code) {
    case 10: case 20: case 21: case 40: case 41: case 42: case 49: case 80: case 81: return true;
    default: return false;
    }
}
bool isPaymentCode(int code) { return code == 50 || code == 60 || code == 61 || code == 70 || code == 89; }

// A receipt and a payment as the delete of their entry names them.
QString adrCodeText(const QString& code) { return code.isEmpty() ? QString() : QStringLiteral(" zu AdrCode ") + code; }
QString receiptName(const RBX_F::RbRecord& r)
{
    return QStringLiteral("Beleg Nr. %1 vom %2").arg(QV_STD::RTrim(r.BelNr.str()), QV_STD::PackedToText(r.BelDatum))
           + adrCodeText(r.AdrCode.str().trimmed());
}
QString paymentName(const RBX_F::ZbRecord& z)
{
    return QStringLiteral("Zahlung vom %1 über %2 zu Beleg Nr. %3 vom %4")
               .arg(QV_STD::PackedToText(z.ZahlDatum), QV_STD::AmtFormat(0, 0, z.Betrag), QV_STD::RTrim(z.BelNr.str()),
                    QV_STD::PackedToText(z.BelDatum))
           + adrCodeText(z.AdrCode.str().trimmed());
}

// ---- field events ---------------------------------------------------------------------

// Field type of the shared edit helper for each entry field.
int fieldType(int i) { return i == 1 ? 31 : i == 3 ? 22 : i == 6 ? 1 : 0; }

QString fieldHint(int i)
{
    switch (i) {
    case 1: return QStringLiteral("Buchungsdatum - muß im Journalmonat/-jahr liegen");
    case 2: return QStringLiteral("Buchungstext - Buchungsschlüssel: F1");
    case 3: return QStringLiteral("Buchungsbetrag - negative Beträge tauschen die Kontierung");
    case 4: case 5: return QStringLiteral("Kontierung - leere Eingabe oder ? führen zum Kontenplan");
    case 6:
        if (QV_Sys::HvVariant())
            return QStringLiteral("AdressTyp - Aufruf einer Personenkontierung: M Mieter / E Eigentümer / K Kreditor");
        return QStringLiteral("AdressTyp - Aufruf einer Personenkontierung: D Debitoren (Kunden) / K Kreditoren "
                              "(Lieferanten)");
    case 7: return QStringLiteral("Personenkonto - AdressNr. / *AdressName");
    default: return QString();
    }
}

void focusField(FBJOURNL& w, int i) { QV_STD::FocusSet(w.txtData[i]); }

// The line edit places its caret when it takes the focus, after the focus event has
// passed the window's handler; the selection made there is set again once it has.
void keepSelection(QLineEdit* box)
{
    const int start = box->selectionStart(), length = int(box->selectedText().size());
    QPointer<QLineEdit> p(box);
    QTimer::singleShot(0, box, [p, start, length] {
        if (!p || !p->hasFocus()) return;
        if (start >= 0) p->setSelection(start, length);
        else p->setCursorPosition(0);
    });
}

void fieldFocusIn(FBJOURNL& w, int i)
{
    QLineEdit* box = w.txtData[i];
    w.WinFormStatus(fieldHint(i));
    if (i == 1) {
        const QString t = box->text();
        box->setCursorPosition(0);
        const int dot = t.indexOf(QChar('.'), 1);
        if (dot > 0) box->setSelection(0, dot);
        rt::setTag(box, t);
        keepSelection(box);
        return;
    }
    if (i == 7) {
        w.AdrCodeTyped = 0;
        const QString type = w.txtData[6]->text().trimmed();
        if (box->text().isEmpty() && (type == "M" || type == "E")) {
            box->setText(type + QV_STD::NumZero(3, MDT_F::MdtNr));
            JrnHead.Chg = 1;
            w.AdrCodeTyped = -1;
        }
    }
    int key = 0, maxLen = 0;
    QV_Sys::TxtEdit(QStringLiteral("start"), key, fieldType(i), maxLen, box);
    keepSelection(box);
}

// A point typed right after the day that replaced the proposed one starts the rest of the
// date anew: the proposed month and year give way to the ones typed ("15.01.2026" typed
// over the selected day). The day alone keeps them.
void dateRestAnew(QLineEdit* box)
{
    if (box->hasSelectedText()) return;
    const QString t = box->text();
    const int pos = box->cursorPosition();
    const QString proposed = rt::tag(box);
    const int dot = int(proposed.indexOf(QChar('.'), 1));
    if (pos > 0 && dot > 0 && t.mid(pos) == proposed.mid(dot) && !t.left(pos).contains(QChar('.')))
        box->setText(t.left(pos));
}

void fieldFocusOut(FBJOURNL& w, int i)
{
    switch (i) {
    case 1: w.FieldCheck(QStringLiteral("dtm")); break;
    case 2:
        if (w.EditMode == 1) w.FieldCheck(QStringLiteral("txt"));
        break;
    case 4:
        if (!w.CheckRunning) w.FieldCheck(QStringLiteral("per"));
        break;
    case 5: w.FieldCheck(QStringLiteral("an")); break;
    case 6: w.FieldCheck(QStringLiteral("utyp")); break;
    case 7:
        w.FieldCheck(QStringLiteral("uidx"));
        if (w.FieldCheck(QStringLiteral("auto")) > 0) focusField(w, 3);
        break;
    default: break;
    }
    int key = 0, maxLen = 0;
    QV_Sys::TxtEdit(QStringLiteral("exit"), key, fieldType(i), maxLen, w.txtData[i]);
}

void fieldEnter(FBJOURNL& w, int i)
{
    switch (i) {
    case 1: focusField(w, 2); break;
    case 2:
        if (w.EditMode == 1) {
            w.LastKey = 0;
            w.FieldCheck(QStringLiteral("txt"));
            // A receipt key leaves the caret in the text for the receipt number.
            if (w.LastKey != 11) focusField(w, 6);
        } else {
            QV_STD::FocusSet(w.cboKstStl);
        }
        break;
    case 3: QV_STD::FocusSet(w.cboKstStl); break;
    case 4: focusField(w, 5); break;
    case 5:
        w.cmdKeys[1]->setFocus();
        QApplication::processEvents();
        w.cmdKeys[1]->click();
        break;
    case 6: focusField(w, 7); break;
    case 7:
        w.FieldCheck(QStringLiteral("uidx"));
        if (w.FieldCheck(QStringLiteral("auto")) == 2) {
            w.txtData[6]->clear();
            w.txtData[7]->clear();
            w.PayPending = 0;
            focusField(w, 2);
        } else {
            focusField(w, 3);
        }
        break;
    default: break;
    }
}

void fieldArrow(FBJOURNL& w, int i, bool down)
{
    static const int full[] = {1, 2, 6, 7, 3, 4, 5};
    static const int restricted[] = {2, 4, 5};
    const int* order = w.EditMode == 2 ? restricted : full;
    const int n = w.EditMode == 2 ? 3 : 7;
    int at = 0;
    while (at < n && order[at] != i) ++at;
    if (at == n) return;
    focusField(w, order[(at + (down ? 1 : n - 1)) % n]);
}

// Routes the events of the entry fields and the cost-centre combo in the entry state;
// outside it the window's own handler acts.
class EntryEvents : public QObject {
public:
    explicit EntryEvents(FBJOURNL* w) : QObject(w), w_(w) {}

    bool eventFilter(QObject* o, QEvent* e) override
    {
        // While the window is being destroyed its boxes still send their focus events;
        // it is no journal window any more then.
        if (!qobject_cast<FBJOURNL*>(parent())) return false;
        if (w_->State() != FBJOURNL::JState::Entry) return false;
        if (o == w_->cboKstStl) {
            if (e->type() == QEvent::KeyPress) {
                const int k = static_cast<QKeyEvent*>(e)->key();
                if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                    focusField(*w_, 4);
                    return true;
                }
            }
            return false;
        }
        const int i = w_->txtData.indexOf(o);
        if (i < 1 || i > 7) return false;
        switch (e->type()) {
        case QEvent::FocusIn: fieldFocusIn(*w_, i); break;
        case QEvent::FocusOut: {
            // A message box or another window taking the focus is no leaving of the field.
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) fieldFocusOut(*w_, i);
            break;
        }
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                fieldEnter(*w_, i);
                return true;
            }
            if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && k->modifiers() == Qt::NoModifier) {
                fieldArrow(*w_, i, k->key() == Qt::Key_Down);
                return true;
            }
            const QString t = k->text();
            if (t.size() != 1 || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
            int key = t[0].unicode();
            const int typed = key, maxLen = 0;
            if (i == 1 && (typed == '.' || typed == ',')) dateRestAnew(w_->txtData[1]);
            int len = maxLen;
            QV_Sys::TxtEdit(QStringLiteral("key"), key, fieldType(i), len, w_->txtData[i]);
            if (key == 0) return true;
            if (key != typed) {
                w_->txtData[i]->insert(QString(QChar(key)));
                edited(i);
                return true;
            }
            return false;
        }
        default: break;
        }
        return false;
    }

    void edited(int i)
    {
        if (w_->State() != FBJOURNL::JState::Entry) return;
        JrnHead.Chg = 1;
        int key = 0, maxLen = 0;
        QV_Sys::TxtEdit(QStringLiteral("change"), key, fieldType(i), maxLen, w_->txtData[i]);
        if (i == 7) w_->AdrCodeTyped = -1;
    }

private:
    FBJOURNL* w_;
};

void attachEntryEvents(FBJOURNL& w)
{
    if (w.property("entryEvents").toBool()) return;
    w.setProperty("entryEvents", true);
    auto* ev = new EntryEvents(&w);
    for (int i = 1; i <= 7; ++i) {
        w.txtData[i]->installEventFilter(ev);
        QObject::connect(w.txtData[i], &QLineEdit::textEdited, ev, [ev, i] { ev->edited(i); });
    }
    w.cboKstStl->installEventFilter(ev);
    QObject::connect(w.cboKstStl, &QComboBox::activated, ev, [&w] {
        if (w.State() == FBJOURNL::JState::Entry) JrnHead.Chg = 1;
    });
}

} // namespace

// ---- loading and showing ------------------------------------------------------------------

void FBJOURNL::EntryLoad()
{
    const int n = JrnHead.Akt;
    const int c = JrnHead.Anz;
    if (c <= 0) {
        JrnEntry[1] = JrnEntry[0];
        JrnEntry[2] = JrnEntry[0];
        WinFormStatus(QStringLiteral("Keine Buchungen"));
        return;
    }
    if (n <= 1) {
        JrnEntry[1] = JrnEntry[0];
    } else {
        entryGet(n - 1);
        keysInRange(Jrn);
        JrnEntry[1] = Jrn;
    }
    if (n <= c) {
        entryGet(n);
        keysInRange(Jrn);
        JrnEntry[2] = Jrn;
    }
    WinFormStatus(QStringLiteral("Beleg ") + QString::number(BuNrOffset + n) + QStringLiteral(" von 1080"));
}

void FBJOURNL::EntryShow()
{
    const JrnRecord& e = JrnEntry[2];
    const int n = JrnHead.Akt;
    lblBIdx[1]->setText(QStringLiteral("BuNr. ") + QV_STD::NumZero(5, BuNrOffset + n) + QStringLiteral(" - Code ")
                        + QString::number(e.BuchCode));
    txtData[1]->setText(e.Datum.isNull() ? QString() : QV_STD::PackedToText(e.Datum));
    txtData[2]->setText(QV_STD::RTrim(e.Text.str()));
    txtData[3]->setText(QV_STD::AmtFormat(0, 2, e.Betrag));
    auto acct = [](int key) { return key > 0 ? QV_STD::RTrim(KplAcct(key).KtoBez.str()) : QString(); };
    txtData[4]->setText(acct(e.Per));
    txtData[5]->setText(acct(e.An));

    QString letter, code;
    const bool person = FIBU_U::SubAcctText(e.UTyp, e.UIdx, letter, code) >= 1;
    txtInfo[4]->setText(person ? QV_STD::JoinFilled({ADR_F::Adr.Name.str(), ADR_F::Adr.Vorname.str()}, QStringLiteral(","))
                               : QString());
    for (int i : {10, 11, 18}) cmdKeys[i]->setEnabled(person);
    txtData[6]->setText(letter);
    txtData[7]->setText(code);

    if (QV_STD::ComboSelData(cboKstStl, e.Kst[0]) < 0) cboKstStl->setCurrentIndex(0);

    if (e.Per >= 1 && e.An >= 1) {
        flxgSum->setText(0, 0, acct(e.Per));
        flxgSum->setText(0, 1, QV_STD::AmtFormat(0, 2, SldVor[e.Per] + SldMon[e.Per]));
        flxgSum->setText(1, 0, acct(e.An));
        flxgSum->setText(1, 1, QV_STD::AmtFormat(0, 2, SldVor[e.An] + SldMon[e.An]));
    } else {
        // No accounts (an empty month): no balances, not those of the entry shown before.
        for (int r : {0, 1})
            for (int c : {0, 1}) flxgSum->setText(r, c, QString());
    }
}

// ---- opening and closing an entry ----------------------------------------------------------

void FBJOURNL::EntryEdit(const QString& step)
{
    if (step == "start") {
        attachEntryEvents(*this);
        setListEnabled(false);
        cboMonat0->setEnabled(false);
        cboJahr->setEnabled(false);
        setState(JState::Entry);
        ButtonStates();
        PayPending = 0;
        PayPrepared = 0;
        PersMode = 0;
        for (int i = 1; i <= 7; ++i) txtData[i]->setFocusPolicy(Qt::StrongFocus);
        cboKstStl->setFocusPolicy(Qt::StrongFocus);
        if (EditMode == 2) {
            for (int i : {1, 3, 6, 7}) {
                txtData[i]->setReadOnly(true);
                txtData[i]->setEnabled(false);
            }
        }
        for (int i = 0; i <= 2; ++i) cmdKeys[i]->setFocusPolicy(Qt::ClickFocus);
        setDefaultButton(nullptr);
        cmdKeys[1]->setText(QStringLiteral("Ok"));
        EntryLoad();
        EntryShow();
        WinFormStatus(QStringLiteral("Eingabe (AutoBeleg: v1 .. v6 vc u1 .. u6 uc / va ua ub)"));
        JrnEntry[3] = JrnEntry[2];
        BalApply(0, JrnEntry[2].Betrag, JrnEntry[2].Per, JrnEntry[2].An);
        focusField(*this, txtData[1]->isEnabled() ? 1 : 2);
        return;
    }
    if (step != "exit") return;

    JrnRecord& e = JrnEntry[2];
    bool saved = false;
    if (JrnHead.Chg != 0) {
        rt::HourGlass wait;
        // The amount is checked before anything is booked, and only a payment that the
        // person booking prepared for this very entry is booked with it.
        FieldCheck(QStringLiteral("btg"));
        // What a new or inserted entry holds as typed, and where it stands; what a change
        // holds, and the entry as it was before.
        const bool fresh = ownPlace_ && EditMode == 1 && (PayPending == 0 || PayPrepared == 0);
        const bool inserted = InsertFlag != 0;
        const int mode = EditMode;
        const bool change = !ownPlace_ && InsertFlag == 0 && (mode == 1 || mode == 2) && PayPending == 0;
        const Typed typed = typedNow();
        const JrnRecord base = JrnEntry[1];
        const JrnRecord was = JrnEntry[3];
        const int at = JrnHead.Akt;
        // The entry is one write under the year's mark, taken now and not while the user
        // typed: other copies may have posted meanwhile. A month changed other than by
        // their entries behind this one is shown again and nothing is written: a new or
        // inserted entry is offered again as typed (one with a payment prepared for it
        // is not, the payment being gone), a change on the entry it changed, found by what
        // it was; a mark not had leaves the entry open as typed, to be saved again or
        // cancelled.
        again_ = fresh || change ? Again::Offer : Again::Repeat;
        const bool marked = MonthMark();
        again_ = Again::Repeat;
        if (!marked) {
            if (!shownAgain_) {
                QV_STD::FocusSet(txtData[2]);
                return;
            }
            entryLeft();
            if (fresh) offerAgain(typed, inserted, base, at);
            else if (change && !offerChange(typed, was, mode))
                rt::MsgBox(QStringLiteral("Die Buchung steht nicht mehr so im Journal, wie Sie sie zum Ändern geöffnet haben.\r\n"
                                          "Ihre Änderung wurde nicht gespeichert."),
                           rt::OkOnly | rt::Exclamation, QStringLiteral("Journal"));
            return;
        }
        const int n = JrnHead.Akt;
        if (PayPending != 0 && PayPrepared != 0 && !RBX_F::Zb.ZahlDatum.isNull() && PaymentBook()) {
            RBX_F::Zb.Betrag = QV_STD::AmtRound(QV_STD::AmtParse(txtData[3]->text()));
            // The payment is this entry's: it takes the entry's date as it takes its amount.
            RBX_F::Zb.ZahlDatum = QV_STD::DateToPackedDate(txtData[1]->text().left(8));
            // A payment the books refuse (a lock box answered Cancel, the payment book
            // cannot take it) wrote nothing: the entry is not saved either, or the
            // clearing account would move while the receipt stays open. The entry stays
            // open, to be saved again or cancelled.
            if (PaymentBook()(MDT_F::MdtNr) != 1) {
                MonthMarkEnd();
                rt::MsgBox(QStringLiteral("Die Zahlung konnte nicht gebucht werden.\r\n"
                                          "Die Buchung wurde nicht gespeichert."),
                           rt::OkOnly | rt::Exclamation, QStringLiteral("Zahlungsbuchung"));
                QV_STD::FocusSet(txtData[3]);
                return;
            }
        }
        e.Datum = QV_STD::DateToPackedDate(txtData[1]->text().left(8));
        e.Text = txtData[2]->text();
        e.Kst[0] = quint8(cboKstStl->currentData().toInt() & 0xFF);
        // The entry and the person accounts it moves (the entry as it was taken back,
        // as it is now booked) are one write under the month's mark: a copy cut
        // anywhere in it has both done exactly once by the next open. A refused write
        // leaves the entry open as typed, to be saved again or cancelled.
        if (JrnEntryPut(MDT_F::MdtNr, FbJahr, FbMonat, n, e, JrnEntry[3]) != 1) {
            JrnHead.Akt = qint16(n);
            MonthMarkEnd();
            refusedTell();
            QV_STD::FocusSet(txtData[2]);
            return;
        }
        JrnEntry[3] = e;
        JrnHead.Chg = 0;
        ownPlace_ = false;
        placeLet();
        saved = true;
    } else {
        e = JrnEntry[3];
    }
    // Focus leaving the fields while the entry closes checks nothing.
    CheckRunning = -1;
    // The mark and a prepared payment belong to this entry alone.
    PayPending = 0;
    PayPrepared = 0;
    PersMode = 0;
    BalApply(1, e.Betrag, e.Per, e.An);
    ListRefresh();
    if (EditMode == 9 && ContEntry != 0) {
        ContEntry = 0;
        // The new entry left empty goes; a month shown again meanwhile takes its place
        // out with it.
        again_ = Again::Left;
        EntryDelete();
        again_ = Again::Repeat;
        EditMode = 0;
        // Not taken out (the year's mark was not had): left to the next booking.
        if (ownPlace_) placeLeave();
    }
    // The write's movement and counts are saved, and the mark goes.
    MonthMarkEnd();
    // The place the window kept is filled or gone.
    if (!ownPlace_) placeLet();
    if (InsertFlag != 0) {
        InsertFlag = 0;
        ContEntry = 0;
    }
    entryControlsBack();
    setState(JState::List);
    ButtonStates();
    ListFocus();
    CheckRunning = 0;
    if (ContEntry != 0) {
        QApplication::processEvents();
        // The next new entry takes the mark anew: a month another copy changed since this
        // write is shown again then, and the entry just written is said to be saved.
        again_ = saved ? Again::Saved : Again::Repeat;
        if (state_ == JState::List) EntryNew();
        again_ = Again::Repeat;
    }
}

void FBJOURNL::entryControlsBack()
{
    for (int i = 1; i <= 7; ++i) {
        txtData[i]->setReadOnly(false);
        txtData[i]->setEnabled(true);
        txtData[i]->setFocusPolicy(Qt::ClickFocus);
    }
    cboKstStl->setFocusPolicy(Qt::ClickFocus);
    for (int i = 0; i <= 2; ++i) cmdKeys[i]->setFocusPolicy(Qt::ClickFocus);
    cmdKeys[1]->setEnabled(true);
    setDefaultButton(cmdKeys[1]);
    setListEnabled(true);
    cboMonat0->setEnabled(true);
    cboJahr->setEnabled(true);
}

void FBJOURNL::typedOffer()
{
    if (!typedKept_) return;
    const std::unique_ptr<Typed> t = std::move(typedKept_);
    // Typed in another month or year shown before: not offered there.
    if (t->jahr == FbJahr && t->per == FbMonat && state_ == JState::Entry) typedFill(*t);
}

void FBJOURNL::placeLeave()
{
    ownPlace_ = false;
    PlaceNoteLeave(MDT_F::MdtNr, FbJahr);
    rt::MsgBox(QStringLiteral("Die begonnene leere Buchung konnte nicht aus dem Journal entfernt werden.\r\n"
                              "Sie bleibt vermerkt und wird bei der nächsten Buchung entfernt."),
               rt::OkOnly | rt::Exclamation, QStringLiteral("Journal"));
}

void FBJOURNL::entryLeft()
{
    // The month was shown again as the file holds it: what was typed is not written, and
    // the place the window kept for it went with it, or is left to the next booking
    // when the year's mark was not had to take it out.
    if (ownPlace_) placeLeave();
    else placeLet();
    PayPending = 0;
    PayPrepared = 0;
    PersMode = 0;
    EditMode = 0;
    ContEntry = 0;
    InsertFlag = 0;
    JrnHead.Chg = 0;
    entryControlsBack();
    setState(JState::List);
    ButtonStates();
    ListFocus();
}

void FBJOURNL::EntryFinish()
{
    if (CheckRunning) return;
    if (FieldCheck(QStringLiteral("dtm")) == 0) return;
    if (FieldCheck(QStringLiteral("per")) == 0 || FieldCheck(QStringLiteral("an")) == 0) {
        MsgShow(5, QString());
        return;
    }
    if (FieldCheck(QStringLiteral("ktox")) == 0) return;
    if (FieldCheck(QStringLiteral("utyp")) == 0) return;
    if (FieldCheck(QStringLiteral("uidx")) == 0) return;
    // An amount beyond the program's bound is not taken.
    const QString typed = txtData[3]->text();
    if (!QV_STD::AmtBoundCheck(QV_STD::AmtParse(typed), typed)) {
        QV_STD::FocusSet(txtData[3]);
        return;
    }
    EntryEdit(QStringLiteral("exit"));
}

// ---- entry commands ------------------------------------------------------------------------

void FBJOURNL::EntryChange()
{
    if (JrnHead.Anz <= 0) return;
    // The entry changed is the one the journal holds at its place now; the mark goes
    // again before the user types.
    if (!MonthMark()) return ListFocus();
    MonthMarkEnd();
    switch (changeOf(JrnEntry[2].BuchCode)) {
    case Change::Full: EditMode = 1; break;
    case Change::Restricted: EditMode = 2; break;
    case Change::Refused:
        MsgShow(12, QString());
        ListFocus();
        return;
    }
    EntryEdit(QStringLiteral("start"));
}

void FBJOURNL::EntryNew()
{
    // The new entry goes into the journal at once, behind the count the file holds.
    if (!MonthMark()) {
        ContEntry = 0;
        return ListFocus();
    }
    if (JrnHead.Anz >= JrnMax) {
        MonthMarkEnd();
        ContEntry = 0;
        MsgShow(6, QString());
        ListFocus();
        return;
    }
    const JrnHeader head = JrnHead;
    const JrnRecord current = JrnEntry[2];
    vscListe->hide();
    EditMode = 1;
    ContEntry = -1;
    JrnHead.Anz = qint16(JrnHead.Anz + 1);
    const int n = JrnHead.Anz;
    JrnHead.Akt = qint16(n);
    JrnEntry[1] = JrnEntry[2];
    EntryInit();
    const bool written = placeNote(n) && entryPut(n, JrnEntry[2]) == 1 && headerPut() == 1;
    MonthMarkEnd();
    if (!written) {
        placeLet();
        // Nothing taken: the month stays as the file holds it.
        JrnHead = head;
        JrnEntry[2] = current;
        EditMode = 0;
        ContEntry = 0;
        vscListe->show();
        refusedTell(again_ == Again::Saved);
        return ListFocus();
    }
    ownPlace_ = true;
    vscListe->setMaximum(n);
    vscListe->setValue(n);
    ListRefresh();
    vscListe->show();
    EntryEdit(QStringLiteral("start"));
    typedOffer();
}

void FBJOURNL::EntryInsert()
{
    if (JrnHead.Anz >= JrnMax) {
        ContEntry = 0;
        MsgShow(6, QString());
        ListFocus();
        return;
    }
    if (!MonthMark()) {   // the entries move in the journal at once
        ContEntry = 0;
        return ListFocus();
    }
    EditMode = 1;
    ContEntry = -1;
    InsertFlag = -1;
    rt::HourGlass wait;
    const int n = std::max(1, int(JrnHead.Akt));
    JrnHead.Akt = qint16(n);
    EntryInit();
    // The entries from n on move down under the month's mark, which notes the move
    // first: a copy cut in the middle has it finished by the next open.
    const bool inserted = placeNote(n) && JrnEntryInsert(MDT_F::MdtNr, FbJahr, FbMonat, n, JrnEntry[2]) == 1;
    MonthMarkEnd();
    if (!inserted) {
        placeLet();
        EditMode = 0;
        ContEntry = 0;
        InsertFlag = 0;
        JrnHead.Chg = 0;
        EntryLoad();
        refusedTell();
        return ListFocus();
    }
    ownPlace_ = true;
    vscListe->setMaximum(JrnHead.Anz);
    vscListe->setValue(n);
    ListRefresh();
    EntryEdit(QStringLiteral("start"));
    typedOffer();
}

void FBJOURNL::EntryInit()
{
    JrnRecord& e = JrnEntry[2];
    e = JrnEntry[0];
    if (JrnHead.Akt < 2) {
        if (FbMonat <= 0) e.Datum = rt::PackedDate(FbJahr, 1, 1);
        else if (FbMonat >= 13) e.Datum = rt::PackedDate(FbJahr, 12, 31);
        else e.Datum = rt::PackedDate(FbJahr, FbMonat, 1);
    } else {
        e.Datum = JrnEntry[1].Datum;
    }
    e.Text = QString(40, QChar(' '));
    JrnHead.Chg = 1;
}

void FBJOURNL::EntryDeleteAsk()
{
    if (JrnHead.Anz <= 0) return;
    // The entry asked about is the one the journal holds at its place now; the mark goes
    // again while the user reads the question.
    if (!MonthMark()) return ListFocus();
    MonthMarkEnd();
    const JrnRecord e = JrnEntry[2];
    const QString number = QString::number(BuNrOffset + JrnHead.Akt);
    const int code = e.BuchCode;
    const int mdt = MDT_F::MdtNr;
    int question = 11;
    // The receipt or payment behind a person-book entry is cancelled with it, under the
    // cancellation's mark. The bookings that a copy left unfinished are finished first,
    // as far as they need no journal writes: this window holds its month.
    enum class Behind { None, Receipt, Payment } behind = Behind::None;
    int n = 0;
    // The receipt or payment found, as the cancellation looks for it again under its
    // locks, and its name for the question.
    RBX_F::RbRecord receipt;
    RBX_F::ZbRecord payment;
    QString about;
    // A book that does not open says neither that a receipt stands behind the entry nor
    // that none does: the entry is not deleted alone.
    auto unread = [&](const QV_STD::Placed& p, const QString& book) {
        if (p.found() || p.notThere() || p.ambiguous) return false;
        rt::MsgBox(QStringLiteral("Die Buchung %1 wurde nicht gelöscht: das %2 ist %3.")
                       .arg(number, book, QString::fromUtf8(QV_STD::ReadWords(p.read))),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Buchung löschen"));
        return true;
    };
    // More than one receipt (payment) answers to the entry in all that it tells of them:
    // which one is its own cannot be told, so none is cancelled, and the entry stays.
    auto alike = [&](const QV_STD::Placed& p, const QString& what) {
        if (!p.ambiguous) return false;
        rt::MsgBox(QStringLiteral("Die Buchung %1 wurde nicht gelöscht: %2. Es wurde nichts geändert.").arg(number, what),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Buchung löschen"));
        return true;
    };
    if (isReceiptCode(code) && !e.Text.str().startsWith(QChar('>'))) {
        RBX_F::RbRepairBookings(QString(), mdt, FbJahr, true);
        const QV_STD::Placed p = RBX_U::RbFindForJournal(mdt, e);
        if (unread(p, QStringLiteral("Belegbuch"))) return ListFocus();
        receipt = RBX_F::Rb;
        if (alike(p, QStringLiteral("mehrere Belege im Belegbuch passen zu ihr (%1); welcher zu ihr gehört, ist nicht zu erkennen")
                         .arg(receiptName(receipt))))
            return ListFocus();
        n = p.place;
        question = 13;
        if (n > 0) {
            if (RBX_U::RbCanDelete(mdt, FbJahr, n) == 0) return ListFocus();
            question = 10;
            behind = Behind::Receipt;
            about = receiptName(receipt) + QStringLiteral(" - ") + receipt.Name.str().trimmed();
        }
    } else if (isPaymentCode(code)) {
        RBX_F::RbRepairBookings(QString(), mdt, FbJahr, true);
        const QV_STD::Placed p = RBX_U::ZbFindForJournal(mdt, e);
        if (unread(p, QStringLiteral("Zahlungsbuch"))) return ListFocus();
        payment = RBX_F::Zb;
        if (alike(p, QStringLiteral("mehrere Zahlungen im Zahlungsbuch passen zu ihr (%1); welche zu ihr gehört, ist nicht zu erkennen")
                         .arg(paymentName(payment))))
            return ListFocus();
        n = p.place;
        question = 13;
        if (n > 0) {
            question = 10;
            behind = Behind::Payment;
            about = paymentName(payment);
        }
    }
    const QString group = ADR_F::AdrHead.Grp.trimmed();
    MsgShow(question, number, about);
    if (RetKey != "J") return ListFocus();
    // The delete is one write under the year's mark, taken again; the year's mark comes
    // before the book's locks that the cancellation behind the entry takes (the lock
    // order in QV_FIL.h). Entries other copies appended meanwhile leave the entry at its
    // place; any other change shows the month again and deletes nothing.
    if (!MonthMark()) return ListFocus();
    struct MarkEnd {
        FBJOURNL* w;
        ~MarkEnd() { w->MonthMarkEnd(); }
    } markEnd{this};
    const int at = std::max(1, int(JrnHead.Akt));
    if (behind == Behind::None) {
        EntryDelete();
        return;
    }
    // A refused cancellation keeps the entry, so journal and books still agree. The
    // cancellation finds the receipt or payment asked about again by who it is, under
    // its locks.
    ADR_F::AdrHead.Grp = group;
    int done = 0;
    if (behind == Behind::Receipt) {
        RBX_F::Rb = receipt;
        // The receipt's VAT and share entries stand right behind its main entry (same
        // date and person, texts beginning with ">"); they go first, from the back, and
        // the main entry last, so that while it is in the journal the delete did not end.
        done = RbLists::RbCancelMarked(mdt, n, true, [&] {
            int last = at;
            while (last + 1 <= JrnHead.Anz) {
                JrnHead.Akt = qint16(last + 1);
                EntryLoad();
                const JrnRecord& f = JrnEntry[2];
                if (!(f.Datum == e.Datum) || f.UTyp != e.UTyp || f.UIdx != e.UIdx || !f.Text.str().startsWith(QChar('>')))
                    break;
                ++last;
            }
            for (int k = last; k >= at; --k) {
                JrnHead.Akt = qint16(k);
                EntryLoad();
                EntryDelete(false);
                if (k > at && RBX_F::OnBookingWritten) RBX_F::OnBookingWritten(RBX_F::SrStepJournal);
            }
            return last - at + 1;
        });
    } else {
        RBX_F::Zb = payment;
        done = RbLists::ZbCancelMarked(mdt, n, at, [&] {
            JrnHead.Akt = qint16(at);
            EntryLoad();
            EntryDelete(false);
            return true;
        });
    }
    if (done != 1) return ListFocus();
}

void FBJOURNL::EntryDelete(bool person)
{
    // One write under the year's mark: the caller's, or its own.
    const bool own = !monthMark_;
    if (!MonthMark()) return ListFocus();
    struct MarkEnd {
        FBJOURNL* w;
        bool own;
        ~MarkEnd()
        {
            if (own) w->MonthMarkEnd();
        }
    } markEnd{this, own};
    rt::HourGlass wait;
    WinFormStatus(QStringLiteral("Löschung.."));
    BalApply(0, JrnEntry[2].Betrag, JrnEntry[2].Per, JrnEntry[2].An);
    JrnEntry[3] = JrnEntry[2];
    JrnEntry[2] = JrnEntry[0];
    // The later entries move up under the month's mark, which notes the move first, and
    // then the person account the entry moved goes back, under the same note: a copy cut
    // anywhere has both finished by the next open, no entry twice, the account once.
    const JrnPersonStep step = person ? JrnPersonStepOf(MDT_F::MdtNr, JrnEntry[3], -1) : JrnPersonStep();
    const qint16 akt = JrnHead.Akt;
    if (JrnEntryRemove(MDT_F::MdtNr, FbJahr, FbMonat, std::max(1, int(akt)), step) != 1) {
        // Nothing moved: the entry stays, in the balances and the person account too.
        JrnEntry[2] = JrnEntry[3];
        JrnEntry[3] = JrnEntry[0];
        BalApply(1, JrnEntry[2].Betrag, JrnEntry[2].Per, JrnEntry[2].An);
        JrnHead.Akt = akt;
        refusedTell();
        return ListFocus();
    }
    ownPlace_ = false;
    setListEnabled(false);
    vscListe->setMaximum(JrnHead.Anz == 0 ? 1 : JrnHead.Anz);
    vscListe->setValue(JrnHead.Akt);
    ListRefresh();
    setListEnabled(true);
    QApplication::processEvents();
    if (vscListe->isVisible()) ListFocus();
}

// ---- the hooks of the person books and the rental object ---------------------------------

std::function<int(int)>& FBJOURNL::PaymentBook()
{
    static std::function<int(int)> book = ADR_U::ZbBookNoJournal;
    return book;
}

std::function<FBJOURNL::RentalObject(int)>& FBJOURNL::ObjRead()
{
    static std::function<RentalObject(int)> read;
    return read;
}
