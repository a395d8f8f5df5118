// The address book's record operations: copy, delete one or the marked addresses,
// repair of the book, search by sort key or in the information and telephone fields,
// and the look-up of the general address named in "FremdKto.". The work on the files
// is AdrOps's; the window asks the questions and shows the results.
#include "ADRBOOK.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "AdrOps.h"
#include "Busy.h"
#include "Dialogs.h"
#include "Globals.h"
#include "IDX_F.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "dlgSrcParm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

using namespace ADR_F;

namespace {

const QString CrLf = QStringLiteral("\r\n");

} // namespace

// ---- full book ----------------------------------------------------------------------------

void ADRBOOK::BookFullMsg()
{
    rt::MsgBox(BookFullText, rt::OkOnly | rt::Exclamation, QStringLiteral("Adressbuch"));
}

// ---- copy -----------------------------------------------------------------------------------

void ADRBOOK::AdrCopy()
{
    StatusText(QStringLiteral("Kopie Datensatz.."));
    rt::HourGlass wait;
    // The source is taken by value before the call, so it stays fixed whatever happens to the
    // shared buffer Adr while the copy is made.
    const AdrRecord master = Adr;
    const int rec = AdrOps::Copy(master, VrrYear, AgexInUse(), FirstUnsorted);
    // A result of -1 means the book is full and is told to the user. Other results of 0 or below
    // end quietly. In both cases AdrShow brings the current address back over the status text.
    if (rec == -1) {
        BookFullMsg();
        AdrShow();
        return;
    }
    if (rec <= 0) {
        AdrShow();
        return;
    }
    // FirstUnsorted above 0 says that the index has entries not yet in order. ReorgPending
    // remembers this until the window closes, where the reorganisation is offered.
    if (FirstUnsorted > 0) ReorgPending = true;
    {
        const QSignalBlocker block(vscData);
        // The maximum has to grow before the value is set: the bar cuts a value to its range, so a
        // new last position would otherwise land one short. The blocked signals leave the display
        // to the single AdrShow below.
        vscData->setMaximum(std::max<int>(1, AdrHead.anzd));
        vscData->setValue(AdrHead.aktpos);
    }
    AdrShow();
}

// ---- delete ---------------------------------------------------------------------------------

bool ADRBOOK::DelCheck() { return AdrOps::DelCheck(AdrHead.Jahr); }

// Serves both refusals in AdrDelete, the one before the lock and the one RemoveOne reports under
// it. For the groups EGT and MTR the text adds that the link to the dwelling must be taken out of
// its occupancy list first.
void ADRBOOK::delRefused()
{
    QString text = QStringLiteral("Der Datensatz kann nur bei ausgeglichenem Verrechnungskonto gelöscht werden") + CrLf
                   + QStringLiteral("und wenn keine Buchungsbewegung innerhalb der letzten 10 Jahre erfolgt ist!") + CrLf;
    const QString g = AdrHead.Grp.str();
    if (g == "EGT" || g == "MTR")
        text += QStringLiteral("Ein Bezug zu einer Wohnung darf nicht mehr bestehen.") + CrLf
                + QStringLiteral("Entfernen Sie zunächst die Datensatzverbindung aus der Belegungsliste der Wohnung.");
    rt::MsgBox(text, rt::OkOnly | rt::Exclamation | rt::HelpButton, QStringLiteral("Löschen Datensatz"), HelpContext);
}

// Called when the number of addresses may have shrunk. With 11 addresses left, position 12 becomes
// 11. In an empty book both limits are 1, so position and bar stand at 1 and the range is never
// upside down.
void ADRBOOK::showAtClampedPosition()
{
    AdrHead.aktpos = qint16(std::clamp<int>(AdrHead.aktpos, 1, std::max<int>(1, AdrHead.anzd)));
    {
        const QSignalBlocker block(vscData);
        vscData->setMaximum(std::max<int>(1, AdrHead.anzd));
        vscData->setValue(AdrHead.aktpos);
    }
    AdrShow();
}

// Mode 1 deletes the current address, any other value the marked ones. Both ways take the lock,
// ask twice and end at the unlock, whatever the answers were. A return added after the lock must
// release it too.
void ADRBOOK::AdrDelete(int mode)
{
    using ADR_U::AdrLstMax;
    if (AdrHead.anzd == 0) return;
    // The default button is the second one, No, so a hasty Enter deletes nothing. All four
    // questions below use this value.
    const int ask = rt::YesNo | rt::Question | rt::DefaultButton2;

    if (mode == 1) {
        // This check on the shown address comes before the lock and spares the user two questions
        // about a record that has to stay. It does not replace the check made in RemoveOne.
        if (!DelCheck()) {
            delRefused();
            return;
        }
        // Anything but 1 means the lock was not obtained, so there is nothing to release on this
        // way out.
        if (AdrFile("lock", 0) != 1) return;
        StatusText(QStringLiteral("Löschung Datensatz.."));
        AdrShow();
        const QString title = QStringLiteral("Löschung Datensatz");
        if (rt::MsgBox(QStringLiteral("Soll der Datensatz Nr: ") + QString::number(AdrHead.aktpos)
                           + QStringLiteral(" - Index:") + QString::number(AdrHead.AktRec) + CrLf
                           + QStringLiteral("wirklich gelöscht werden?"),
                       ask, title)
                == rt::Answer::Yes
            && rt::MsgBox(QStringLiteral("Start Löschung des Datensatzes?"), ask, title) == rt::Answer::Yes) {
            StatusText(QStringLiteral("Löschung..."));
            int r = 0;
            {
                rt::HourGlass wait;
                // The rule is asked again on what the file holds under the lock: another
                // copy may have booked onto the address since it was shown.
                r = AdrOps::RemoveOne(AdrHead.AktRec, AdrHead.Jahr, VrrYear, FirstUnsorted);
            }
            // 0 is a refusal by the rule, 1 a finished deletion. Any other result brings neither a
            // message nor a new position here.
            if (r == 0) {
                delRefused();
                AdrShow();
            } else if (r == 1) {
                showAtClampedPosition();
            }
            // The marks are kept as positions and record numbers, which may no longer fit once a
            // record has gone. They are dropped after every confirmed attempt, even a refused one,
            // but survive a No.
            AdrLstMax = 0;
        }
        AdrFile("unlock");
        return;
    }

    if (AdrLstMax == 0) {
        rt::MsgBox(QStringLiteral("Es wurden keine Datensätze markiert"), rt::OkOnly | rt::Exclamation,
                   QStringLiteral("Stapellöschung"));
        return;
    }
    if (AdrFile("lock", 0) != 1) return;
    const QString title = QStringLiteral("Löschung Datenliste");
    if (rt::MsgBox(QStringLiteral("Sollen die markierten Datensätze wirklich gelöscht werden?"), ask, title)
            == rt::Answer::Yes
        && rt::MsgBox(QStringLiteral("Start der Löschung?"), ask, title) == rt::Answer::Yes) {
        int deleted = 0;
        {
            // The inner block ends the hourglass before the closing message box waits for the
            // user.
            rt::HourGlass wait;
            StatusText(QStringLiteral("Löschung vorbereiten.."));
            QV_STD::ErrLog(QStringLiteral("open"));
            // Positions and record numbers go in as parallel lists. The callback reports progress
            // with a number and lets the events run, so that the status text is painted during a
            // long deletion.
            deleted = AdrOps::RemoveMarked(ADR_U::AdrLstPos, ADR_U::AdrLstRec, AdrHead.Jahr, VrrYear, FirstUnsorted,
                                           [this](int i) {
                                               StatusText(QStringLiteral("Löschung Datensatz ") + QString::number(i));
                                               rt::doEvents();
                                           });
            // A negative result is counted as nothing deleted, so that the message does not show a
            // number below 0.
            if (deleted < 0) deleted = 0;
            StatusText(QStringLiteral("Löschung abschließen.."));
        }
        QV_STD::ErrLog(QStringLiteral("show"));
        QV_STD::ErrLog(QStringLiteral("close"));
        // AdrLstMax is still needed here as the total and may be cleared only afterwards. With
        // five marks of which three could be deleted the text reads "3 von 5".
        rt::MsgBox(QStringLiteral("Es wurden ") + QString::number(deleted) + QStringLiteral(" von ")
                       + QString::number(AdrLstMax) + QStringLiteral(" Datensätze gelöscht!"),
                   rt::OkOnly | rt::Information, QStringLiteral("Stapellöschung"));
        AdrLstMax = 0;
    }
    showAtClampedPosition();
    AdrFile("unlock");
}

// ---- repair ---------------------------------------------------------------------------------

void ADRBOOK::AdrRepair()
{
    if (rt::MsgBox(QStringLiteral("Prüfung und Wiederherstellung des Adressbuches starten"),
                   rt::OkCancel | rt::Question, QStringLiteral("Wiederherstellen Adressbuch"))
        != rt::Answer::Ok)
        return;
    StatusText(QStringLiteral("Wiederherstellung.."));
    rt::HourGlass wait;
    // The group is kept aside and set again before the repair and before the reopening, so neither
    // depends on what closing or repairing left in the shared AdrHead.
    const QString grp = AdrHead.Grp.str();
    AdrClose();
    AdrHead.Grp = grp;
    const QString title = QStringLiteral("Adressbuch reparieren");
    QString why;
    // The repair asks back through two callbacks: the first returns whether the index file is to
    // be rebuilt, with No as default, the second only tells the user to reorganise. The book is
    // closed meanwhile and is opened again below whether or not the repair succeeded.
    const bool done = AdrOps::Repair(
        [&] {
            return rt::MsgBox(QStringLiteral("Soll die Index-Datei neu erstellt werden?"),
                              rt::YesNo | rt::Question | rt::DefaultButton2, title)
                   == rt::Answer::Yes;
        },
        [&] { rt::MsgBox(QStringLiteral("Führen Sie eine volle Reorganisation durch!"), rt::OkOnly | rt::Exclamation, title); },
        &why);
    // The user learns what the repair did, or why it did nothing: a damaged file is told
    // only once, so the open's box may not come again.
    if (done)
        rt::MsgBox(QStringLiteral("Das Adressbuch wurde geprüft und wiederhergestellt."), rt::OkOnly | rt::Information, title);
    else
        rt::MsgBox(QStringLiteral("Das Adressbuch wurde nicht wiederhergestellt.\r\n") + why, rt::OkOnly | rt::Exclamation, title);
    AdrHead.Grp = grp;
    AdrOpen();
}

// ---- search ---------------------------------------------------------------------------------

void ADRBOOK::AdrFind()
{
    QV_STD::FocusSet(cmdKeys[3]);
    if (AdrHead.anzd == 0) {
        rt::MsgBox(QStringLiteral("Es sind keine Daten angelegt!"), rt::OkOnly | rt::Information,
                   QStringLiteral("Adressbuch"));
        ListFocus();
        return;
    }
    // Search entries 0 to keys-1 are the sort fields, and entry keys is the search in "Info/Tel".
    // With three sort fields the entries are 0, 1 and 2, and 3 stands for "Info/Tel".
    const int keys = std::clamp<int>(AdrHead.anzsm, 1, 4);
    const int remembered = AdrHead.aktsm;
    // A last search in "Info/Tel" is offered again. Otherwise the dialog starts with the sort key
    // now in use.
    if (SearchField != keys) SearchField = remembered;

    {
        dlgSrcParm dlg(this);
        for (int e = 0; e < keys; ++e) {
            const int fieldNo = AdrHead.SortFeld[e];
            // A field number without a label gives an empty caption instead of an access outside
            // the label array.
            QLabel* label = fieldNo >= 0 && fieldNo <= lblFeld.ubound() ? lblFeld[fieldNo] : nullptr;
            dlg.setField(e, label ? label->text() : QString());
        }
        dlg.setField(keys, QStringLiteral("Info/Tel"));
        SrcFld = std::clamp(SearchField, 0, keys);
        // The dialog answers through the shared SrcFld, SrcTxt and RetKey. RetKey is emptied
        // first, so a key left from an earlier dialog cannot pass for an answer.
        RetKey.clear();
        dlg.showModal();
    }
    rt::doEvents();
    const QString text = SrcTxt;
    SearchField = std::clamp(SrcFld, 0, keys);
    // This stands before the test of RetKey, so a sort key changed in the dialog is passed on even
    // when no search follows. "Info/Tel" is no sort key and is left out.
    if (SearchField < keys && SearchField != remembered) AdrHeadParm(QStringLiteral("aktsm"), SearchField);
    if (RetKey == ChrEsc || RetKey != ChrCr) {
        AdrShow();
        return;
    }
    StatusText(QStringLiteral("Suche.."));
    rt::doEvents();

    if (SearchField < keys) {
        int pos = 0;
        const int found = ADR_U::AdrSearch(AdrHead.Grp.str(), text, SearchField, 1, pos);
        // Without a hit the position stays where it was, and the same address is shown again.
        if (found > 0 && pos > 0) AdrHead.aktpos = qint16(pos);
        {
            const QSignalBlocker block(vscData);
            vscData->setValue(AdrHead.aktpos);
        }
        AdrShow();
        return;
    }

    int hit = 0;
    {
        rt::HourGlass wait;
        // From the last address the search starts over at the beginning: of 50 addresses, position
        // 50 gives 0, while position 20 stays 20.
        SearchPos = AdrHead.aktpos >= AdrHead.anzd ? 0 : AdrHead.aktpos;
        hit = AdrOps::InfoTelFind(text, SearchPos, AdrHead.anzd, AdrHead.aktsm);
    }
    if (hit > 0) {
        SearchPos = hit;
        AdrHead.aktpos = qint16(hit);
    } else {
        rt::MsgBox(QStringLiteral("Der Suchbegriff wurde nicht gefunden"), rt::OkOnly, QStringLiteral("Suche"));
    }
    {
        const QSignalBlocker block(vscData);
        vscData->setValue(AdrHead.aktpos);
    }
    AdrShow();
}

// ---- the general address of "FremdKto." -----------------------------------------------------

void ADRBOOK::FremdKtoCheck(const QString& kind, int index)
{
    // LinkBusy keeps a second check from starting while this one runs, since the pick list and the
    // event loop below can bring further events. It is cleared last, after the focus has been set.
    if (kind != "adr" || LinkBusy) return;
    LinkBusy = true;
    const QString grp = AdrHead.Grp.str();
    // The search reads the general book into the shared buffers and may open the pick
    // list: the address being edited and the window's marks are kept aside.
    const AdrRecord adr = Adr;
    const AdrValRecord val = AdrVal;
    const VrrRecord vrr = Vrr;
    const AdrAgexRecord agex = AdrAgex;
    const std::vector<int> marksPos = ADR_U::AdrLstPos, marksRec = ADR_U::AdrLstRec;
    const int marked = ADR_U::AdrLstMax, shown = ADR_U::AdrLstAnz;
    const qint16 changed = AdrHead.Changed;

    IDX_F::IdxFile(QStringLiteral("close"), grp + "STM");
    // Record 0 is the header. Writing it before the close lets the read after the reopening bring
    // back the position and sort key from which the record number is found again.
    AdrFile("put", 0);
    AdrFile("close");

    QLineEdit* box = txtData[index];
    const QString text = box ? QV_STD::RTrim(box->text()) : QString();
    int pos = 0;
    const int found = ADR_U::AdrSearch(QStringLiteral("ADR"), text, 0, 0, pos);
    const QString code = found > 0 ? ADR_U::AdrName(found) : QString();

    // The way back has a fixed order: group, file, header, index. Only then can the index turn
    // position and sort key into the record number for AktRec.
    AdrHead.Grp = grp;
    AdrFile("open");
    AdrFile("get", 0);
    IDX_F::IdxFile(QStringLiteral("create"), grp + "STM", AdrHead.RecMax);
    int rec = 0;
    IDX_F::IdxRec(QStringLiteral("get"), AdrHead.aktpos, AdrHead.aktsm, rec);
    AdrHead.AktRec = qint16(rec);
    AdrHead.Changed = changed;

    // The kept buffers return after the last file access, because the reads above use the same
    // shared buffers and would overwrite the unsaved edits.
    Adr = adr;
    AdrVal = val;
    Vrr = vrr;
    AdrAgex = agex;
    ADR_U::AdrLstPos = marksPos;
    ADR_U::AdrLstRec = marksRec;
    ADR_U::AdrLstMax = marked;
    ADR_U::AdrLstAnz = shown;

    if (found > 0) {
        if (box) box->setText(code);
        // The number must be stored after AdrVal was restored, or the old value would replace it.
        // Without a hit both the box and the number are emptied.
        AdrVal.FremdKtoNr = qint16(found);
    } else {
        if (box) box->clear();
        AdrVal.FremdKtoNr = 0;
    }
    rt::doEvents();
    // Cleared after the text was set and the events have run, so anything these steps put into it
    // is dropped as well.
    FremdKtoPending = 0;
    AdrHead.Changed = 1;
    if (box) QV_STD::FocusSet(box);
    LinkBusy = false;
}
