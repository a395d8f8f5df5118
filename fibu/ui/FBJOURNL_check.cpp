// The field checks of the journal's entry panel: each reads its field, writes the
// result into the working entry (JrnEntry[2]) and says whether the field is valid.
#include "FBJOURNL.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Dialogs.h"
#include "FBKNN_F.h"
#include "FIBU_U.h"
#include "JoinFilled.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

using namespace FIBU_F;

namespace {

// Clears the check-running flag however the check ends.
struct Running {
    explicit Running(int& flag) : f(flag) { f = -1; }
    ~Running() { f = 0; }
    int& f;
};

QString designation(int key) { return key > 0 ? QV_STD::RTrim(KplAcct(key).KtoBez.str()).trimmed() : QString(); }

// Address group searched for a sub-account letter; "" for none.
QString letterGroup(const QString& letter)
{
    if (letter == "A" || letter == "K") return QStringLiteral("KRD");
    if (letter == "D") return QStringLiteral("DBT");
    if (letter == "V") return QStringLiteral("VSA");
    if (letter == "M") return QStringLiteral("MTR");
    if (letter == "E") return QStringLiteral("EGT");
    return QString();
}

} // namespace

int FBJOURNL::FieldCheck(const QString& name)
{
    if (CheckRunning) return 0;
    Running running(CheckRunning);
    JrnRecord& e = JrnEntry[2];

    if (name == "dtm") {
        QLineEdit* box = txtData[1];
        if (FIBU_U::DateOutOfMonth(QV_STD::DateToPackedDate(box->text())) != 0) {
            // Taken before the focus returns: taking the focus remembers the text anew.
            const QString previous = rt::tag(box);
            QV_STD::FocusSet(box);
            MsgShow(3, QString());
            box->setText(previous);
            rt::setTag(box, previous);
            return 0;
        }
        // Every spelling the date helpers read is taken. A date longer than eight
        // characters (a four-digit year) is shown in its short form, as the entry reads
        // the first eight characters of the box.
        e.Datum = QV_STD::DateToPackedDate(box->text());
        if (box->text().size() > 8) box->setText(QV_STD::PackedToText(e.Datum));
        return 1;
    }

    if (name == "txt") {
        QLineEdit* box = txtData[2];
        const int r = KeyExpand(QV_STD::RTrim(box->text()), box->cursorPosition());
        LastKey = r;
        if (r <= 0) return 0;
        box->setText(QV_STD::RTrim(e.Text.str()));
        txtData[3]->setText(QV_STD::AmtFormat(0, 2, e.Betrag));
        txtData[4]->setText(designation(e.Per));
        txtData[5]->setText(designation(e.An));
        txtData[6]->setText(e.UTyp > 0 ? QString(QChar(char16_t(e.UTyp))) : QString());
        if (r == 11) {
            EntryShow();
            QV_STD::FocusSet(box);
            box->setCursorPosition(int(box->text().size()));
        } else {
            if (r == 12) EntryShow();
            QV_STD::FocusSet(txtData[6]);
        }
        QApplication::processEvents();
        return 0;
    }

    if (name == "per" || name == "an") {
        const bool per = name == "per";
        QLineEdit* box = txtData[per ? 4 : 5];
        QString text = box->text();
        int mode = 1;
        int key = FIBU_U::KtoFind(mode, text);
        const bool found = key > 0;
        if (!found) {
            // The chart window offers the account; the choice is confirmed by a further "Ok".
            QV_STD::FocusSet(box);
            key = FBKNN_F::KtoChoose(box->text());
        }
        (per ? e.Per : e.An) = qint16(key);
        // A chart closed without a choice leaves the field as the user left it.
        if (key > 0) box->setText(designation(key));
        if (per && txtData[5]->text().trimmed().isEmpty()) {
            const int contra = KplAcct(key).GgKtoIdx;
            if (key > 0 && contra >= 1) txtData[5]->setText(designation(contra));
        }
        if (!found && !per) QV_STD::FocusSet(box);
        return found ? 1 : 0;
    }

    if (name == "ktox") {
        int err = 0;
        AcctPairCheck(e.Per, e.An, err);
        if (err) {
            QV_STD::FocusSet(txtData[4]);
            MsgShow(4, QString());
            return 0;
        }
        return 1;
    }

    if (name == "btg") {
        e.Betrag = QV_STD::AmtRound(QV_STD::AmtParse(txtData[3]->text()));
        if (e.Betrag < 0) {
            QV_STD::SwapInt(e.Per, e.An);
            e.Betrag = -e.Betrag;
        }
        return 1;
    }

    if (name == "utyp") {
        const QString t = QV_STD::RTrim(txtData[6]->text());
        if (t.isEmpty()) {
            txtData[7]->clear();
            e.UTyp = 0;
            e.UIdx = 0;
            return 1;
        }
        if (t.size() == 1 && QStringLiteral("ADVKMEW").contains(t)) {
            e.UTyp = qint16(t[0].unicode());
            return 1;
        }
        QV_STD::FocusSet(txtData[6]);
        MsgShow(7, QString());
        return 0;
    }

    if (name == "uidx") {
        const QString t = QV_STD::RTrim(txtData[6]->text());
        QLineEdit* box = txtData[7];
        if (t.isEmpty()) {
            box->clear();
            return 1;
        }
        if (t == "W") {
            const int n = int(QV_STD::NumValue(box->text()));
            // Without the object files of this program nothing tells the units apart: a
            // flat number is kept as typed.
            int units = 999;
            if (ObjRead()) {
                const RentalObject obj = ObjRead()(MDT_F::MdtNr);
                units = int(obj.hkv.size());
            }
            if (n < 1 || n > units) {
                e.UIdx = 0;
                box->clear();
            } else {
                e.UIdx = qint16(n);
                box->setText(QV_STD::NumZero(3, n));
            }
            return 1;
        }
        const QString group = letterGroup(t);
        if (group.isEmpty()) return 0;
        if (AdrCodeTyped == 0) return 1;
        // A code is looked up only in an address book that reads: one that does not
        // leaves the entry open, never booked without the person typed.
        ADR_F::AdrHead.Grp = group;
        if (ADR_F::AdrFile("open") != 1) {
            const QString bad = ADR_F::AdrRefusedPath();
            rt::MsgBox(QStringLiteral("Die Buchung wurde nicht gespeichert: das Personenkonto \"%1\" ließ sich nicht lesen, ")
                               .arg(QV_STD::RTrim(box->text()))
                           + (bad.isEmpty() ? QStringLiteral("die Adressdatei ist gesperrt!")
                                            : QStringLiteral("die Datei ") + QV_STD::FileNative(bad)
                                                  + QStringLiteral(" ist beschädigt.")),
                       rt::OkOnly | rt::Exclamation, QStringLiteral("Journal"));
            QV_STD::FocusSet(box);
            return 0;
        }
        ADR_F::AdrFile("close");
        const int nr = ADR_U::AdrSearch(group, QV_STD::RTrim(box->text()), -1);
        e.UIdx = qint16(nr);
        ADR_F::AdrHead.Grp = group;
        if (nr < 1) {
            ADR_F::AdrFile("init");
            e.UTyp = 0;
            txtData[6]->clear();
            txtInfo[4]->clear();
        } else {
            ADR_F::AdrFile("get", nr);
            txtInfo[4]->setText(QV_STD::JoinFilled({ADR_F::Adr.Name.str(), ADR_F::Adr.Vorname.str()}, QStringLiteral(",")));
        }
        box->setText(QV_STD::RTrim(ADR_F::Adr.Code.str()));
        AdrCodeTyped = 0;
        return 1;
    }

    if (name == "auto") {
        if (PersMode < 1) return 0;
        const int r = PersBooking();
        EntryShow();
        PersMode = 0;
        return r != 0 ? r : 2;
    }
    return 0;
}
