// The client-company master window: its command dispatcher with the commands on client
// companies, the master-data editors, the card print, and the openers of the windows
// reached from here.
#include "FBSTAMM.h"

#include "Clock.h"
#include "DamageWatch.h"
#include "Windows.h"
#include "ADR_F.h"
#include "ADR_U_print.h"
#include "CMNDLG_dialogs.h"
#include "Dialogs.h"
#include "FBKNN_F.h"
#include "FBKNN_F_dialog.h"
#include "FIBU_F.h"
#include "Globals.h"
#include "MDT_F.h"
#include "PrnGlobals.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "dlgDrCopy.h"
#include "dlgFBParm.h"
#include "dlgFbKnn.h"
#include "dlgFbKstStl.h"
#include "dlgRunInfo.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using MDT_F::Mdt;
using MDT_F::MdtHead;

namespace {

// Pads with zeros to three places, so 7 gives "007"; a longer number is not cut, 1234 stays
// "1234".
QString nr3(int n) { return QStringLiteral("%1").arg(n, 3, 10, QChar('0')); }
QString programTitle() { return QV_Sys::ProductName(); }
const QString crlf = QStringLiteral("\r\n");

// A window of the shell's map: its opener when built, else the "not available" message.

// Identifier lists of the "&Bearbeiten" menu by item.
struct KnnEntry {
    // The item number as MenuCmd receives it in group 2; key and title are handed to the editor
    // through KnnKey and KnnTitel.
    int item;
    const char* key;
    const char* title;
};
// MenuCmd searches this table by item, so a new identifier list needs just a row here. Number 12
// has no row, and MenuCmd(2, 12) therefore does nothing.
const KnnEntry knnEntries[] = {
    {7, "FBK", "Fibukenner"}, {8, "UMSK", "Erlöskenner"}, {9, "ZEK", "Zahlungskenner (ZE)"},
    {10, "EINK", "Aufwandskenner"}, {11, "ZAK", "Zahlungskenner (ZA)"}, {13, "WEGK", "WEG-Kenner"},
};

} // namespace

// The openers are built once, on the first call, and shared by all windows of this class. The
// reference is not const, so assigning to a member replaces that opener for every later command.
FBSTAMM::Openers& FBSTAMM::Open()
{
    static Openers o = [] {
        Openers d;
        // chooseCmd reads MdtChgFlag after this opener returns. Setting it to 0 when the window
        // reports false keeps chooseCmd from writing a new MdtLast.
        d.MdtChoice = [](FBSTAMM&) {
            if (!Windows::Open(Windows::Target::dlgMdtChg, QStringLiteral("Mandantwahl")))
                MdtHead.MdtChgFlag = 0;   // nothing chosen
        };
        // Takes its title and key from the window, so both must be set before the call, as MenuCmd
        // does.
        d.KnnEditor = [](FBSTAMM& w) { KnnEdit(w.KnnTitel, w.KnnKey, &w); };
        d.KstEditor = [](FBSTAMM& w) { KstEdit(&w); };
        d.FbParm = [](FBSTAMM& w) {
            dlgFBParm dlg(&w);
            dlg.showModal();
        };
        // The answer comes back through PrnDlgOk, which MdtPrint presets and tests, and not as a
        // return value.
        d.PrintCopies = [](FBSTAMM& w) { dlgDrCopy::Ask(&w, QStringLiteral("Druck"), w.PrnInfo); };
        d.AddressBook = [](FBSTAMM&) { Windows::Open(Windows::Target::ADRBOOK, QStringLiteral("Adressbuch"), QStringLiteral("KRD")); };
        // The search has offered its pick list already: nothing further to choose.
        d.BankPick = [](FBSTAMM&, const QString&) { return 0; };
        return d;
    }();
    return o;
}

// ---- dispatcher ----------------------------------------------------------------------------

void FBSTAMM::cmdKeys_Click(int index)
{
    // While a record is edited the first two buttons mean cancel and save. Both leave through
    // MdtEdit("exit"), which writes the record if MdtChgFlag is set; clearing the flag first is
    // what turns the exit into a cancel. The other buttons have no effect here.
    if (EditState == 1) {
        if (index == 0) MdtHead.MdtChgFlag = 0;   // "&Abbruch": nothing is written
        if (index == 0 || index == 1) MdtEdit(QStringLiteral("exit"));
        return;
    }
    // Covers state 9, which chooseCmd sets while the choice is open: a click delivered meanwhile
    // must not start a second command.
    if (EditState != 0) return;
    // Group and item for MenuCmd by button index. Index 0 gives (1, 9), which falls to the default
    // of group 1 and closes the window; index 3 gives (2, 7), the first row of knnEntries.
    static const int cmds[6][2] = {{1, 9}, {2, 0}, {2, 3}, {2, 7}, {2, 5}, {2, 15}};
    if (index >= 0 && index <= 5) MenuCmd(cmds[index][0], cmds[index][1]);
}

// Letter shortcuts for the viewing state. During editing they must stay without effect, since the
// same letters are then typed into the data fields.
void FBSTAMM::KeyCmd(int keyAscii)
{
    if (EditState != 0) return;
    // Folded to upper case, so "n" and "N" both reach newCmd.
    switch (QChar(keyAscii).toUpper().unicode()) {
    case 'W':
    case 'M': MenuCmd(1, 0); break;
    case 'N': MenuCmd(1, 2); break;
    case 'L': MenuCmd(1, 3); break;
    case 'K': MenuCmd(2, 3); break;
    case 'P': MenuCmd(2, 5); break;
    case 'B': MenuCmd(2, 7); break;
    case 'D': MenuCmd(3, 0); break;
    case 'A': MenuCmd(4, 0); break;
    case 'O':
        // Goes through the button instead of calling MenuCmd, so the key has no effect where the
        // button is hidden or disabled.
        if (cmdKeys[5]->isVisible() && cmdKeys[5]->isEnabled()) cmdKeys[5]->click();
        break;
    default: break;
    }
}

// Common entry for buttons, shortcuts and the questions of MdtCheck. Unknown groups and items are
// ignored, except in group 1, where every item without a command of its own closes the window.
void FBSTAMM::MenuCmd(int group, int item)
{
    switch (group) {
    case 1:
        switch (item) {
        case 0: chooseCmd(); break;
        case 2: newCmd(); break;
        case 3: deleteCmd(); break;
        case 4: restoreCmd(); break;
        default: close(); break;
        }
        return;
    case 2: {
        if (item == 0) {
            // Entering a data field while viewing starts the editing.
            if (EditState == 0) MdtEdit(QStringLiteral("start"));
            // EditState is tested again because MdtEdit leaves it at 0 when the record lock is
            // refused; the focus then stays where it is.
            if (EditState == 1) QV_STD::FocusSet(txtData[0]);
            return;
        }
        if (item == 3) {
            // The record is read afresh because its BuchJahr is passed to the dialog below, and
            // Mdt is a shared buffer that other commands load with other records.
            MDT_F::MdtFile("get", MDT_F::MdtNr);
            FIBU_F::KplFile("clear", 0, 0);
            FBKNN_F::KplDialog(QStringLiteral("Kontenplan"), 1, MDT_F::MdtNr, Mdt.BuchJahr);
            FIBU_F::KplFile("clear", 0, 0);
            StatusShow(QStringLiteral("std"));
            return;
        }
        if (item == 5) {
            Open().FbParm(*this);
            return;
        }
        if (item == 15) {
            Open().KstEditor(*this);
            return;
        }
        // KnnTitel and KnnKey must be set before the opener runs, because it receives just the
        // window and reads them from there.
        for (const KnnEntry& e : knnEntries) {
            if (e.item != item) continue;
            KnnTitel = QString::fromUtf8(e.title);
            KnnKey = QString::fromUtf8(e.key);
            Open().KnnEditor(*this);
            return;
        }
        return;
    }
    case 3: MdtPrint(); return;
    case 4:
        // Group and caller are passed through globals, so they have to be in place before the
        // address book opens.
        ADR_F::AdrHead.Grp = "KRD";
        CallerForm = this;
        SubCall = 1;
        Open().AddressBook(*this);
        return;
    case 5:
        if (item == 0) {
            QV_Sys::ProgInfo(QStringLiteral("FBSTAMM"));
        } else if (item == 1) {
            CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), 61000);
        }
        return;
    default: return;
    }
}

// ---- choose, new, delete, restore -------------------------------------------------------------

void FBSTAMM::chooseCmd()
{
    // The number chosen arrives in MDT_F::MdtNr, and MdtChgFlag tells whether there was a choice
    // at all.
    StatusShow(QStringLiteral("Aktuellen Mandanten wählen"));
    // Any value but 0 locks out buttons, shortcuts and MdtEdit("start") until the choice is
    // finished, including events handled by processEvents below.
    EditState = 9;
    Open().MdtChoice(*this);
    QApplication::processEvents();
    // Must be tested before MdtListFill, which resets the flag to 0.
    if (MdtHead.MdtChgFlag != 0) {
        // Proposed at the next start; written under the header lock over a fresh read.
        const int nr = MDT_F::MdtNr;
        MDT_F::MdtHeadChange([nr](MDT_F::MdtHeader& h) { h.MdtLast = qint16(nr); });
    }
    // The bank boxes are filled before MdtShow, because MdtShow selects the stored payment keys in
    // them by text.
    BankListFill();
    MdtShow();
    MdtListFill();
    QApplication::processEvents();
    StatusShow(QStringLiteral("std"));
    // Released last, so that focus events raised during the refresh cannot start editing.
    EditState = 0;
}

// Creates a client company and makes it the current one. The display is refreshed even if creation
// or choice fails, so it shows whatever MdtNr then stands for.
void FBSTAMM::newCmd()
{
    if (rt::MsgBox(QStringLiteral("Neuanlage eines Mandanten?"), rt::YesNo | rt::Question,
                   QStringLiteral("Neuanlage Mandant"))
        != rt::Answer::Yes)
        return;
    const int nr = MDT_F::MdtNew();
    // The new record is loaded if MdtChoose accepts the change from the client in Mdt to the new
    // one.
    if (nr > 0 && MDT_F::MdtChoose(nr, Mdt.Nr) == 1) MDT_F::MdtFile("get", MDT_F::MdtNr);
    BankListFill();
    MdtShow();
    MdtListFill();
    QApplication::processEvents();
    StatusShow(QStringLiteral("std"));
}

// Deletes client company n if nobody else uses it and returns 1, otherwise 0. On refusal, user is
// the slot number of the other user, or -1 if the record is held or the file cannot be opened. A
// number out of range gives 0 with user 0. Test and deletion share one MdtHeadChange call, so both
// work on the same header.
int FBSTAMM::MdtDeleteFree(int n, int& user)
{
    user = 0;
    if (n < 1 || n > MDT_F::MdtMax) return 0;
    int done = 0;
    MDT_F::MdtHeadChange([n, &user, &done](MDT_F::MdtHeader& h) {
        // The own slot is skipped, since the client to be deleted is normally the one open here.
        // The search stops at the first other user.
        for (int s = 1; s <= UsrMax && user == 0; ++s)
            if (s != UsrSlot && h.UsrMdt[s] == n) user = s;
        if (user == 0) {
            // A copy editing the record holds its lock even without a slot.
            const int f = QV_FIL::FileOpenShared(QV_FIL::PathSlash(QV_Sys::DataPath) + "MDTLIB.FLR");
            // If the file cannot be opened, the lock cannot be tested, so the client counts as in
            // use.
            if (f == 0) {
                user = -1;
                return;
            }
            // The lock is a probe and is released at once. Client n is tested at position n + 1,
            // so client 3 at 4. The file is closed whether or not the lock was granted.
            if (QV_FIL::RecLock(1, f, -(n + 1), QString()) == 1) QV_FIL::RecLock(0, f, n + 1, QString());
            else user = -1;
            QV_STD::FileClose(f);
        }
        if (user != 0) return;
        // Nothing of the old client company may pass to a later one of the same number.
        FBSTAMM::MdtDirDelete(n);
        // Done after the directory is gone; both branches below build the record they write from
        // this reset buffer.
        MDT_F::MdtFile("null");
        if (n == 1) {
            // The first client company is never removed, it starts afresh.
            int y = 0, m = 0, d = 0;
            // A nonzero result means Heute could not be read as a date, and the system date steps
            // in. Years are counted from 1900, so 2024 becomes 124.
            if (QV_STD::DateParse(Heute, y, m, d) != 0) {
                const QDate t = rt::Today();
                y = t.year() - 1900;
                m = t.month();
            }
            Mdt.AktMonat = qint16(m);
            Mdt.AktJahr = qint16(y);
            Mdt.Nr = 1;
            Mdt.Name = "Mandant " + nr3(1);
            Mdt.BuchMonat = Mdt.AktMonat;
            Mdt.BuchJahr = Mdt.AktJahr;
            MDT_F::MdtFile("put", 1);
        } else {
            MDT_F::MdtFile("put", n);
            // Anz shrinks just for the highest number. With five clients, deleting 5 leaves 4,
            // while deleting 3 leaves 5 and a free record, so the other clients keep their
            // numbers. MdtListFill skips such gaps.
            if (n == h.Anz) h.Anz = qint16(n - 1);
            // Without a proposal, the next start cannot pick the deleted number.
            h.MdtLast = 0;
            // The range test protects the array access when this workstation has no valid slot.
            if (UsrSlot > 0 && UsrSlot <= UsrMax && h.UsrMdt[UsrSlot] == n) h.UsrMdt[UsrSlot] = 0;
        }
        done = 1;
    });
    return done;
}

// Removes the data directory of client n with everything in it.
void FBSTAMM::MdtDirDelete(int n)
{
    if (n <= 0) return;
    const QString dir = MDT_F::MdtDir(n, 1);
    // Needed before the removal: QDir takes an empty path as the current directory, and
    // removeRecursively would then delete that.
    if (dir.isEmpty()) return;
    // The whole tree; what cannot be removed stays.
    QDir(QV_STD::FileNative(dir)).removeRecursively();
}

void FBSTAMM::deleteCmd()
{
    StatusShow(QStringLiteral("Löschen Mandant"));
    const QString objText = QStringLiteral("Das Objekt muß im Programmteil 'Stammdaten Objekte' entfernt werden!");
    auto objectBox = [&](const QString& first, const QString& title) {
        rt::MsgBox(first + crlf + crlf + objText, rt::OkOnly | rt::Information, title);
    };
    // In these three variants the command ends with a message; nothing is deleted from here.
    if (QV_Sys::FamilyName().contains("MALDRONE")) {
        objectBox(QStringLiteral("Hausverwaltung:"), QStringLiteral("Löschen Objekt in der Hausverwaltung"));
        return;
    }
    if (QV_Sys::EditionName().contains("VERMIETEN")) {
        objectBox(QStringLiteral("Mietverwaltung:"), QStringLiteral("Löschen Objekt in der Mietverwaltung"));
        return;
    }
    if (QV_Sys::EditionName().contains("WEG")) {
        objectBox(QStringLiteral("Eigentumverwaltung:"), QStringLiteral("Löschen Objekt in der Eigentumverwaltung"));
        return;
    }
    const int n = MDT_F::MdtNr;
    const QString nnn = nr3(n);
    const QString title = QStringLiteral("Mandant löschen");
    // Two questions in a row, both with No as the default button, so pressing Enter twice does not
    // delete anything.
    if (rt::MsgBox("Löschen des Mandant Nr. " + nnn + "?", rt::YesNo | rt::Question | rt::DefaultButton2, title)
        != rt::Answer::Yes) {
        StatusShow(QStringLiteral("std"));
        return;
    }
    if (rt::MsgBox("Achtung! Die Daten des Mandant Nr. " + nnn + " gehen verloren!" + crlf
                       + "Soll der Mandant tatsächlich gelöscht werden?",
                   rt::YesNo | rt::Exclamation | rt::DefaultButton2, title)
        != rt::Answer::Yes)
        return;

    dlgRunInfo* info = dlgRunInfo::instance();
    info->setWindowTitle(QStringLiteral("Löschen Mandant..."));
    info->lblInfo->setText("Mandant " + nnn + " wird gelöscht");
    info->cmdKeys->setVisible(false);
    info->show();
    info->Refresh();
    // Lets the notice be painted before the deletion blocks the event loop.
    QApplication::processEvents();
    {
        // Lives until the end of this block, so the hourglass is gone before MdtCheck asks its
        // questions.
        rt::HourGlass wait;
        int user = 0;
        if (n > 0 && MdtDeleteFree(n, user) == 1) {
            // Client 1 was only reset and stays current. After any other deletion there is no
            // current client; 0 makes MdtCheck below look for one or ask the user.
            MDT_F::MdtNr = n == 1 ? 1 : 0;
            MDT_F::MdtPrev = MDT_F::MdtNr;
        } else if (user != 0) {
            // The notice is taken down first, so that it does not stand beside the message that
            // the deletion was refused.
            dlgRunInfo::unload();
            rt::MsgBox("Mandant Nr. " + nnn
                           + (user > 0 ? " wird von User Nr. " + QString::number(user) + " bearbeitet."
                                       : QStringLiteral(" wird bearbeitet."))
                           + crlf + "Der Mandant kann zur Zeit nicht gelöscht werden!",
                       rt::OkOnly | rt::Critical, title);
        }
        dlgRunInfo::unload();
        BankListFill();
        MdtShow();
        MdtListFill();
    }
    // False means the user declined to create or choose a client. The window cannot work without
    // one and closes.
    if (!MdtCheck()) {
        MenuCmd(1, 9);
        return;
    }
    // Shown once more, because MdtCheck may have made another client current since the refresh
    // above.
    MdtShow();
    StatusShow(QStringLiteral("std"));
}

void FBSTAMM::restoreCmd()
{
    if (rt::MsgBox(QStringLiteral("Soll versucht werden, die Mandantenauflistung wiederherzustellen?"),
                   rt::YesNo | rt::Question, programTitle())
        != rt::Answer::Yes)
        return;
    int found = 0;
    // Must exist before the "reorg" call, since its path is read afterwards to tell a damaged file
    // from an empty result.
    QV_STD::DamageWatch damaged;
    // A refused lock or open answered with Cancel: the table is held at another workstation.
    RetKey.clear();
    {
        rt::HourGlass wait;
        found = MDT_F::MdtFile("reorg");
    }
    // The user learns what the restore found, or why it did nothing.
    if (found > 0)
        rt::MsgBox("Es wurde(n) " + QString::number(found) + " Mandant(en) gefunden!", rt::OkOnly | rt::Information,
                   programTitle());
    else if (!damaged.path().isEmpty())
        rt::MsgBox(QStringLiteral("Die Mandantenauflistung wurde nicht wiederhergestellt.\r\nDie Datei ") + damaged.path()
                       + QStringLiteral(" ist beschädigt. Sie bleibt unverändert erhalten."),
                   rt::OkOnly | rt::Exclamation, programTitle());
    else if (RetKey == ChrEsc)
        rt::MsgBox(QStringLiteral("Die Mandantenauflistung wurde nicht wiederhergestellt.\r\nDie Mandantendatei ist an "
                                  "einem anderen Arbeitsplatz in Bearbeitung."),
                   rt::OkOnly | rt::Exclamation, programTitle());
    else
        rt::MsgBox(QStringLiteral("Die Mandantenauflistung wurde geprüft: es wurden keine weiteren Mandanten gefunden."),
                   rt::OkOnly | rt::Information, programTitle());
    MdtListFill();
}

// ---- client card print ------------------------------------------------------------------------

void FBSTAMM::MdtPrint()
{
    // PrnDlgOk is preset to 0, so a dialog closed without an answer counts as a refusal; printing
    // needs -1.
    PrnInfo = QStringLiteral("Ausdruck Mandantenkartei");
    PrnCopies = 0;
    PrnDlgOk = 0;
    Open().PrintCopies(*this);
    if (PrnDlgOk != -1) return;
    rt::HourGlass wait;
    QV_PRN::PrnBegin(0, QString(), false, false);
    int lines = 0;
    ADR_U::PrnPageHeader(lines);
    QV_PRN::PrnHeader(0, QStringLiteral("MANDANTENKARTEI"), Heute, false, QString(), 0);
    // Prints one row of a card, with the label in a field of 12 characters so that the values line
    // up.
    auto line = [](const QString& label, const QString& value) {
        QV_PRN::PrnText(0, QV_STD::StrFormat(QStringLiteral("p"), 12, label), 0);
        QV_PRN::PrnText(0, value, 1, QV_PRN::Text::Literal);
    };
    // Element 0 of MdtList is the count and the client numbers follow from 1: clients 1 and 4 give
    // {2, 1, 4}. An empty vector prints no cards.
    const int count = MdtList.empty() ? 0 : MdtList[0];
    for (int i = 1; i <= count && i < int(MdtList.size()); ++i) {
        // Each card loads its record into the shared Mdt, which is why the current client is read
        // again after the loop.
        MDT_F::MdtFile("get", MdtList[i]);
        QV_PRN::PrnRule(0, 45, QStringLiteral("-"));
        // The card's running number, not the client number: the cards count 01, 02 ...
        line(QStringLiteral("Mandant-Nr"), QV_STD::NumZero(2, i));
        line(QStringLiteral("Name"), Mdt.Name.str());
        line(QStringLiteral("Zusatz"), Mdt.Zusatz.str());
        line(QStringLiteral("Straße"), Mdt.Strasse.str());
        line(QStringLiteral("Ort"), Mdt.Ort.str());
        line(QStringLiteral("Steuer-Nr."), Mdt.SteuerNr.str());
        line(QStringLiteral("Finanzamt"), Mdt.Finanzamt.str());
        // The year is stored from 1900 on: 124 prints as 2024.
        line(QStringLiteral("Akt. Monat"), QV_STD::MonthName(Mdt.AktMonat) + " "
                                               + QStringLiteral("%1").arg(Mdt.AktJahr + 1900, 4, 10, QChar('0')));
    }
    QV_PRN::PrnRule(0, 45, QStringLiteral("-"));
    // Restores the current client in Mdt; without this, later commands would work on the last one
    // printed.
    MDT_F::MdtFile("get", MDT_F::MdtNr);
    QV_PRN::PrnEnd(0);
}
