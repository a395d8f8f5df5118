// The address book's commands: the four menus, the toolbar, the letter keys of the
// scroll bar, the dispatcher with the commands it carries out itself, the standard
// addresses of an empty book and the group's exchange settings file.
#include "ADRBOOK.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "CMNDLG.h"
#include "CMNDLG_dialogs.h"
#include "CfgFields.h"
#include "Codec.h"
#include "Dialogs.h"
#include "Busy.h"
#include "Globals.h"
#include "IDX_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "Windows.h"
#include "dlgFbKnn.h"

#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

using namespace ADR_F;

namespace {

const QString NoData = QStringLiteral("Es sind keine Daten angelegt!");

} // namespace

// ---- menus, toolbar, letter keys ---------------------------------------------------------

void ADRBOOK::MenuInit()
{
    // Each row is a menu title followed by its entries, and an entry's place fixes the item number
    // MenuCmd switches on. Separators count too: "&Importieren.." stands at index 5 and becomes
    // item 4. Inserting or removing an entry therefore shifts the numbers used in MenuCmd, the
    // toolbar table, the letter keys and the cmdKeys table. A row with fewer than ten entries ends
    // with nullptr; full rows end at the array bound.
    static const char* const menus[4][11] = {
        {"&Adressbuch", "&Parameter", "&Reorganisieren", "&Liste", "-", "&Importieren..", "E&xportieren..", "-",
         "&Wiederherstellen", "-", "&Schließen"},
        {"&Bearbeiten", "&Neuer Datensatz", "&Eingabe/Bearbeiten", "&Suchen..", "&Kopieren..", "&Löschen..", "-",
         "&Markierte Datensätze löschen..", "-", "&Personenkonto", "&Buchungskenner"},
        {"&Druck", "&Adressliste", "Adress&Infoblatt", "-", "&Drucker..", nullptr},
        {"&Hilfe", "&Info zur Software..", "&Hilfe zum Thema", nullptr},
    };
    // Groups are numbered from 1, so row 0 becomes group 1 and mnuSub[0] stays null.
    for (int g = 0; g < 4; ++g) {
        rt::MenuArray* m = addMenu(QString::fromUtf8(menus[g][0]), g + 1);
        for (int i = 1; i < 11 && menus[g][i]; ++i) m->setCaption(i - 1, QString::fromUtf8(menus[g][i]));
        mnuSub[g + 1] = m;
    }
    // The person account is offered only in a window opened from the main menu.
    mnuSub[2]->setVisible(8, OpenMode == 0);
}

// Builds the toolbar from keys that Toolbar_Click later compares as text, so a key changed here
// must be changed in its table as well; an unknown key does nothing there.
void ADRBOOK::buildToolbar()
{
    rt::ToolBar* tb = toolBar();
    QStyle* st = style();
    struct Button {
        const char* key;
        const char* tip;
        QStyle::StandardPixmap icon;
        bool separatorBefore;
    };
    static const Button buttons[] = {
        {"Neu", "Neu", QStyle::SP_FileIcon, false},
        {"Importieren", "Importieren", QStyle::SP_ArrowDown, true},
        {"Exportieren", "Exportieren", QStyle::SP_ArrowUp, false},
        {"Ausschneiden", "Ausschneiden", QStyle::SP_DialogDiscardButton, true},
        {"Kopieren", "Kopieren", QStyle::SP_FileDialogNewFolder, false},
        {"Löschen", "Löschen", QStyle::SP_TrashIcon, false},
        {"Details", "Liste", QStyle::SP_FileDialogDetailedView, true},
        {"Suchen", "Suchen", QStyle::SP_FileDialogContentsView, false},
    };
    for (const Button& b : buttons) {
        if (b.separatorBefore) tb->addSeparator();
        tb->addButton(QString::fromUtf8(b.key), QString::fromUtf8(b.tip), QString::fromUtf8(b.tip), st->standardIcon(b.icon));
    }
    // "Löschen" deletes the marked addresses, not the one shown ("Ausschneiden" does).
    if (QToolButton* del = tb->button(QStringLiteral("Löschen"))) del->setToolTip(QStringLiteral("Markierte löschen"));
    tb->addSeparator();
    tb->addDropDown(QStringLiteral("Drucken"), QStringLiteral("Drucken"),
                    {QStringLiteral("AdressInfoBlatt"), QStringLiteral("AdressListe")}, QStringLiteral("Drucken"),
                    st->standardIcon(QStyle::SP_DialogSaveButton));
    tb->addSeparator();
    tb->addButton(QStringLiteral("Eigenschaften"), QStringLiteral("Eigenschaften"), QStringLiteral("Eigenschaften"),
                  st->standardIcon(QStyle::SP_FileDialogInfoView));
    tb->addButton(QStringLiteral("Sortieren"), QStringLiteral("Sortieren"), QStringLiteral("Sortieren"),
                  st->standardIcon(QStyle::SP_ArrowUp));
    tb->addSeparator();
    tb->addDropDown(QStringLiteral("Hilfe"), QStringLiteral("Hilfe"),
                    {QStringLiteral("Info zur Software"), QStringLiteral("Hilfe/Anleitung")}, QStringLiteral("Hilfe"),
                    st->standardIcon(QStyle::SP_DialogHelpButton));
    // A plain button click leaves entry at -1, while a drop-down choice passes its index from 0.
    // That sign is how Toolbar_Click tells the two apart.
    connect(tb, &rt::ToolBar::buttonClicked, this, [this](const QString& key) { Toolbar_Click(key); });
    connect(tb, &rt::ToolBar::menuItemClicked, this, [this](const QString& key, int i) { Toolbar_Click(key, i); });

    // Letter keys typed on the scroll bar (the form routes them here).
    for (QChar c : QStringLiteral("PRLIXNECSD")) bindLetter(c, [this, c] { HotKey(c.unicode()); });
    // MenuCmd does not look at EditState itself, so this direct caller has to refuse the command
    // while an entry is open.
    connect(cmdKnnInf, &QPushButton::clicked, this, [this] {
        if (EditState == 0) MenuCmd(2, 9);
    });
}

// Translates a toolbar key into a MenuCmd group and item. Clicks are ignored during an entry,
// because the commands could change the address or the position underneath it.
void ADRBOOK::Toolbar_Click(const QString& key, int entry)
{
    if (EditState != 0) return;
    struct Row {
        const char* key;
        int group, item;
    };
    // "Ausschneiden" leads to item 4 (AdrDelete mode 1, the current address) and "Löschen" to item
    // 6 (mode 0, the marked ones). Clicking "Drucken" itself prints the information sheet. Group 9
    // has no menu of its own and ends in MenuCmd's default branch, as the help menu does.
    static const Row buttons[] = {
        {"Neu", 2, 0},     {"Importieren", 1, 4}, {"Exportieren", 1, 5}, {"Ausschneiden", 2, 4},
        {"Kopieren", 2, 3}, {"Löschen", 2, 6},     {"Details", 1, 2},     {"Suchen", 2, 2},
        {"Drucken", 3, 1}, {"Eigenschaften", 1, 0}, {"Sortieren", 1, 1},  {"Hilfe", 9, 1},
    };
    // The drop-down order is the reverse of the print menu's: entry 0, "AdressInfoBlatt", is item
    // 1 of group 3, and entry 1, "AdressListe", is item 0.
    if (entry >= 0) {
        // Drop-down entries: "AdressInfoBlatt", "AdressListe" and "Info zur Software",
        // "Hilfe/Anleitung".
        if (key == "Drucken" && entry <= 1) MenuCmd(3, entry == 0 ? 1 : 0);
        else if (key == "Hilfe" && entry <= 1) MenuCmd(9, entry);
        return;
    }
    for (const Row& r : buttons)
        if (key == QString::fromUtf8(r.key)) {
            MenuCmd(r.group, r.item);
            return;
        }
}

void ADRBOOK::HotKey(int keyAscii)
{
    // Only while browsing and while the scroll bar has the focus.
    if (EditState != 0 || !vscData->hasFocus()) return;
    // Upper-casing makes "n" and "N" the same command. A letter handled here must also be in the
    // string that buildToolbar binds, or it never arrives through that binding.
    switch (QChar(keyAscii).toUpper().unicode()) {
    case 'P':
        // Clicks the button instead of calling MenuCmd, so that a hidden or disabled person
        // account button blocks the letter as well.
        if (cmdKeys[4]->isVisible() && cmdKeys[4]->isEnabled()) cmdKeys[4]->click();
        break;
    case 'R': MenuCmd(1, 1); break;
    case 'L': MenuCmd(1, 2); break;
    case 'I': MenuCmd(1, 4); break;
    case 'X': MenuCmd(1, 5); break;
    case 'N': MenuCmd(2, 0); break;
    case 'E':
    case 'C': MenuCmd(2, 1); break;
    case 'S': MenuCmd(2, 2); break;
    case 'D': MenuCmd(3, 0); break;
    default: break;
    }
}

// The same buttons mean different things depending on EditState: while browsing they are commands,
// during an address or cell entry they finish or cancel it. Both entry branches return, so no
// command can start from here inside an entry.
void ADRBOOK::cmdKeys_Click(int index)
{
    if (EditState == 1) {
        // "&Abbruch" ends the entry without storing; "&Ok" first looks up a changed
        // external account, and ends the entry when there is none.
        if (index == 0) {
            AdrHead.Changed = 0;
            DataEdit(QStringLiteral("exit"));
        } else if (index == 1) {
            // With a lookup pending, "&Ok" only calls FremdKtoCheck for field 25; the exit is not
            // requested here in that case.
            if (FremdKtoPending == 1) FremdKtoCheck(QStringLiteral("adr"), 25);
            else DataEdit(QStringLiteral("exit"));
        }
        return;
    }
    // In a turnover cell, button 0 drops the change and leaves, buttons 1 and 4 to 6 leave with
    // the change flag untouched, and 2 and 3 do nothing.
    if (EditState == 2) {
        if (index == 0) AdrHead.Changed = 0;
        if (index == 0 || index == 1 || index >= 4) ListEdit(QStringLiteral("exit"));
        return;
    }
    // Group and item by button index: 0 closes the window, 1 starts an entry, 2 opens the pick
    // list, 3 searches, 4 opens the person account, 5 exports and 6 creates an address.
    static const int commands[7][2] = {{1, 9}, {2, 1}, {1, 2}, {2, 2}, {2, 8}, {1, 5}, {2, 0}};
    if (index >= 0 && index <= 6) MenuCmd(commands[index][0], commands[index][1]);
}

// ---- the dispatcher --------------------------------------------------------------------------

void ADRBOOK::notYet(const QString& name)
{
    Windows::NotAvailable(name);
    ListFocus();
}

// Runs a command by its menu position. The way a case ends matters: break reaches the last line,
// which sets the status text back to "Datensatz" when no entry is open, while return skips it for
// commands that look after their own status text or close the window.
void ADRBOOK::MenuCmd(int group, int item)
{
    StatusText(QString());
    switch (group) {
    case 1:
        switch (item) {
        case 0:
            StatusText(QStringLiteral("Parameter"));
            AdrParm();
            break;
        case 1: cmdReorg(); return;
        case 2: cmdPickList(); break;
        case 4: cmdImport(); return;
        case 5: cmdExport(); return;
        case 7:
            AdrRepair();
            ListFocus();
            break;
        // Item 9, "&Schließen", arrives here, as does any number without a case. It returns so
        // that nothing below touches the window's controls after close().
        default: close(); return;
        }
        break;
    case 2:
        switch (item) {
        case 0:
        case 1:
            // The entry writes its own status texts; a refused lock leaves its waiting
            // text in place.
            if (item == 1 || AdrNew()) {
                DataEdit(QStringLiteral("start"));
                if (stbStatus->panelText(1).isEmpty()) StatusText(QStringLiteral("Datensatz"));
                return;
            }
            break;
        case 2: AdrFind(); break;
        case 3:
            // The copy's entry writes its own status text.
            if (cmdCopy()) return;
            break;
        case 4:
        case 6:
            AdrDelete(item == 4 ? 1 : 0);
            ListFocus();
            break;
        case 8: cmdPersonAccount(); break;
        case 9: cmdKnnList(); break;
        default: break;
        }
        break;
    case 3:
        if (item == 0) {
            PrintStart(1);
            AdrShow();
            break;
        }
        // Items 0 and 1 are the two prints; any other item of this group opens the printer dialog,
        // whose three results are not passed on.
        if (item == 1) {
            PrintStart(9);
            return;
        }
        {
            int mode = 0, copies = 0, result = 0;
            CMNDLG::PrinterDlg(mode, copies, result);
        }
        return;
    // Serves both the help menu (group 4) and the toolbar's help button (group 9); item 0 shows
    // the program information, item 1 the help.
    default:
        if (item == 0)
            QV_Sys::ProgInfo(QStringLiteral("ADRBOOK"));
        else if (item == 1)
            CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), HelpContext);
        return;
    }
    // A command that started an entry leaves the entry's status text.
    if (EditState == 0) StatusText(QStringLiteral("Datensatz"));
}

// Closes the book, lets the modal reorganisation window work on the group's index, and opens the
// book again.
void ADRBOOK::cmdReorg()
{
    if (AdrHead.anzd < 2) {
        rt::MsgBox(QStringLiteral("Es müssen mindestens zwei Datensätze angelegt sein!"), rt::OkOnly | rt::Exclamation,
                   QStringLiteral("Reorganisation"));
        ListFocus();
        return;
    }
    // Checked before AdrClose, so that the book stays open when the window is not available.
    if (!Windows::Has(Windows::Target::dlgDSort)) {
        notYet(QStringLiteral("Reorganisieren"));
        StatusText(QStringLiteral("Datensatz"));
        return;
    }
    StatusText(QStringLiteral("Datei-Reorganisation..."));
    // ADR_F::AdrHead is shared, so the group is copied out before the book closes and put back
    // before AdrOpen, which has to find the same group there.
    const QString grp = AdrHead.Grp.str();
    AdrClose();
    Windows::Open(Windows::Target::dlgDSort, QStringLiteral("Reorganisieren"), grp);
    AdrHead.Grp = grp;
    AdrOpen();
    ReorgPending = false;
    StatusText(QStringLiteral("Datensatz"));
    ListFocus();
}

// Hands the book to the pick list through the shared ADR_U lists and afterwards moves to the
// chosen address. The lists are built anew on each call, so marks from an earlier call are lost.
void ADRBOOK::cmdPickList()
{
    using namespace ADR_U;
    if (AdrHead.anzd < 1) {
        rt::MsgBox(NoData, rt::OkOnly | rt::Information, QStringLiteral("Keine Daten"));
        ListFocus();
        return;
    }
    if (!AdrLstShow) {
        notYet(QStringLiteral("Liste"));
        return;
    }
    const int previous = vscData->value();
    // The check above guarantees at least one address, which std::clamp needs: its lower bound of
    // 1 must not exceed the upper one.
    int pos = std::clamp(previous, 1, int(AdrHead.anzd));
    AdrHeadParm(QStringLiteral("aktpos"), pos);
    AdrHead.aktpos = qint16(pos);
    {
        rt::HourGlass wait;
        const int n = AdrHead.anzd;
        // One slot more than the larger of RecMax and anzd, because slot 0 holds the number of
        // entries and the addresses start at 1.
        AdrLstPos.assign(std::max<int>(AdrHead.RecMax, n) + 1, 0);
        AdrLstRec.assign(AdrLstPos.size(), 0);
        // Lists the addresses in the current sort order with their record numbers. A negative
        // position means not marked, a positive one marked: three addresses give AdrLstPos = 3,
        // -1, -2, -3, and marking the second turns its -2 into 2.
        for (int c = 1; c <= n; ++c) {
            int rec = 0;
            IDX_F::IdxRec("get", c, AdrHead.aktsm, rec);
            AdrLstPos[c] = -c;
            AdrLstRec[c] = rec;
        }
        AdrLstPos[0] = n;
        AdrLstRec[0] = n;
        // AdrLstAnz carries the current row into the list and the chosen row back out; AdrLstMax
        // is the number of marks, none at the start.
        AdrLstAnz = pos;
        AdrLstMax = 0;
    }
    CallerForm = this;
    // Cleared beforehand, so that a list left without a choice cannot be taken for a confirmed one
    // through an old value.
    AdrLstOk = 0;
    AdrLstShow();
    // Without a confirmed, valid row the book stays where it was. Otherwise the sign, which is
    // only the mark, is removed: an entry of -7 and one of 7 both lead to position 7.
    int to = previous;
    if (AdrLstOk == 1 && AdrLstAnz >= 1 && AdrLstAnz < int(AdrLstPos.size()))
        to = std::clamp(std::abs(AdrLstPos[AdrLstAnz]), 1, std::max<int>(1, AdrHead.anzd));
    // The bar limits the value to its range, so the position is read back from it. It signals only
    // an actual change, so AdrShow is called here for the case where the same address was chosen.
    vscData->setValue(to);
    AdrHead.aktpos = qint16(vscData->value());
    AdrShow();
}

// Runs the modal import, then brings the header, the sort state and the scroll bar into line with
// the file and shows the last index position.
void ADRBOOK::cmdImport()
{
    StatusText(QStringLiteral("Import Daten"));
    if (!Windows::Has(Windows::Target::IMPORT)) {
        notYet(QStringLiteral("Importieren"));
        StatusText(QStringLiteral("Datensatz"));
        return;
    }
    const QString grp = AdrHead.Grp.str();
    const qint16 sortKey = AdrHead.aktsm;
    Windows::Open(Windows::Target::IMPORT, QStringLiteral("Importieren"), AdrBookTyp);
    // The import wrote new addresses into the file: the counts come from there; the
    // window's own sort order stays.
    AdrHead.Grp = grp;
    // Record 0 is the header. Reading it replaces the whole copy in AdrHead, including the sort
    // order, which is why sortKey is put back afterwards.
    AdrFile("get", 0);
    AdrHead.aktsm = sortKey;
    IDX_F::IdxHeader(1, FirstUnsorted);
    if (FirstUnsorted > 0) ReorgPending = true;
    {
        // The maximum is raised before the value, since the bar cuts a value off at its maximum:
        // going from 10 to 12 addresses the other way round would stop at 10. Signals are blocked
        // so that AdrShow runs once, after aktpos is set. An empty book still gets the range up to
        // 1.
        const QSignalBlocker block(vscData);
        vscData->setMaximum(std::max<int>(1, AdrHead.anzd));
        vscData->setValue(std::max<int>(1, AdrHead.anzd));
    }
    AdrHead.aktpos = qint16(vscData->value());
    AdrShow();
    StatusText(QStringLiteral("Datensatz"));
    ListFocus();
}

void ADRBOOK::cmdExport()
{
    using namespace ADR_U;
    // A result below 1 means the dialog was not confirmed; nothing has been touched yet.
    if (CMNDLG::ExportDlg(CMNDLG::ExpFile, CMNDLG::ExpDir) < 1) return;
    rt::HourGlass wait;
    // The export writes the marked entries of a list: it gets a list of the current
    // address alone, and the window's own marks come back afterwards.
    const std::vector<int> pos = AdrLstPos, rec = AdrLstRec;
    const int max = AdrLstMax;
    // Slot 0 is the count and slot 1 the address; its positive position makes it count as marked.
    // AdrLstMax has to say 1 to match.
    AdrLstPos = {1, int(AdrHead.aktpos)};
    AdrLstRec = {1, int(AdrHead.AktRec)};
    AdrLstMax = 1;
    AdrExport(QV_FIL::PathSlash(CMNDLG::ExpDir) + CMNDLG::ExpFile);
    AdrLstPos = pos;
    AdrLstRec = rec;
    AdrLstMax = max;
    AdrShow();
}

// Returns true once the copy exists and its entry was requested, even if DataEdit could not get
// the lock; MenuCmd then leaves the status text alone. False means no copy was made.
bool ADRBOOK::cmdCopy()
{
    if (AdrHead.anzd < 1) {
        rt::MsgBox(NoData, rt::OkOnly | rt::Information, QStringLiteral("Adressbuch"));
        ListFocus();
        return false;
    }
    // Shown again before the question, so that the user decides about the address that will really
    // be copied.
    AdrShow();
    if (rt::MsgBox(QStringLiteral("Soll der aktuelle Datensatz in einen neuen Datensatz kopiert werden?"),
                   rt::OkCancel | rt::Question, QStringLiteral("Datensatz kopieren"))
        != rt::Answer::Ok)
        return false;
    // AdrCopy reports nothing back, so success is read from the number of addresses: unchanged
    // means no copy, and starting an entry would edit the original.
    const qint16 before = AdrHead.anzd;
    AdrCopy();
    if (AdrHead.anzd == before) return false;
    DataEdit(QStringLiteral("start"));
    if (stbStatus->panelText(1).isEmpty()) StatusText(QStringLiteral("Datensatz"));
    return true;
}

// Closes the book while the modal person account runs and opens it again for the same group.
void ADRBOOK::cmdPersonAccount()
{
    if (AdrHead.anzd == 0) {
        rt::MsgBox(NoData, rt::OkOnly | rt::Information, QStringLiteral("Keine Daten"));
        ListFocus();
        return;
    }
    if (!Windows::Has(Windows::Target::ADRKTO)) {
        notYet(QStringLiteral("Personenkonto"));
        return;
    }
    // The position is taken from the scroll bar and passed to AdrHeadParm while the book is still
    // open.
    AdrHead.aktpos = qint16(vscData->value());
    AdrHeadParm(QStringLiteral("aktpos"), AdrHead.aktpos);
    // Group and code are copied out of the shared buffers before AdrClose. Trailing blanks of the
    // code are removed, so that the parameter ends with the code itself.
    const QString grp = AdrHead.Grp.str();
    QString code = Adr.Code.str();
    while (code.endsWith(' ')) code.chop(1);
    AdrClose();
    CallerForm = this;
    SubCall = 1;
    // The person account gets the group and, after a TAB, the address code.
    Windows::Open(Windows::Target::ADRKTO, QStringLiteral("Personenkonto"), grp + '\t' + code);
    // Set again because the called window may have put its own form there.
    CallerForm = this;
    AdrHead.Grp = grp;
    AdrOpen();
    ListFocus();
}

// Returns a reference to one static function object, so an editor assigned through it replaces the
// default for all address book windows until it is assigned again.
std::function<void(QWidget*, const QString&, const QString&)>& ADRBOOK::KnnEditor()
{
    static std::function<void(QWidget*, const QString&, const QString&)> editor =
        [](QWidget* parent, const QString& title, const QString& key) { KnnEdit(title, key, parent); };
    return editor;
}

void ADRBOOK::cmdKnnList()
{
    // With AdrBookTyp empty the group comes from the header, matching the two ways of opening the
    // window. The group then decides which identifier list is edited; unlisted groups get "UMSK".
    const QString g = AdrBookTyp.isEmpty() ? AdrHead.Grp.str() : AdrBookTyp;
    if (g == "ADR" || g == "KRD") KnnEditor()(this, QStringLiteral("Aufwandskenner"), QStringLiteral("EINK"));
    else if (g == "EGT") KnnEditor()(this, QStringLiteral("WEG-Kenner"), QStringLiteral("WEGK"));
    else KnnEditor()(this, QStringLiteral("Erlöskenner"), QStringLiteral("UMSK"));
    // The editor may have changed the list, so it is filled again first and the address's fields
    // are shown after that.
    KnnListFill();
    DataShow();
    ListFocus();
}

// ---- new addresses ---------------------------------------------------------------------------

bool ADRBOOK::AdrNew()
{
    StatusText(QStringLiteral("Neuanlage Datensatz"));
    rt::HourGlass wait;
    // A positive result is the new record number. On failure only a full book is reported here;
    // for other causes the method just returns false.
    const int rec = AdrNewRec(MDT_F::MdtNr, FirstUnsorted, 1);
    if (rec <= 0) {
        if (AdrFull()) BookFullMsg();
        return false;
    }
    if (FirstUnsorted > 0) ReorgPending = true;
    vscData->setEnabled(false);
    {
        // Range first, then value, with signals blocked: AdrNewRec has already made the new
        // address current, and a change signal must not start a second move to it.
        const QSignalBlocker block(vscData);
        vscData->setMaximum(std::max<int>(1, AdrHead.anzd));
        vscData->setValue(AdrHead.aktpos);
    }
    vscData->setEnabled(true);
    rt::doEvents();
    return true;
}

// Creates three addresses through AdrNew and then overwrites their names, and outside "MTR" and
// "EGT" also their codes, in the buffers before storing them.
void ADRBOOK::StdRecords()
{
    const QString grp = AdrHead.Grp.str();
    for (int i = 1; i <= 3; ++i) {
        // A failed creation skips just this address; the next one is still tried.
        if (!AdrNew()) continue;
        const int rec = AdrHead.AktRec;
        if (grp == "MTR") {
            Adr.Name = QStringLiteral("Mieter") + QString::number(i);
        } else if (grp == "EGT") {
            Adr.Name = QStringLiteral("Eigentümer") + QString::number(i);
        } else {
            const bool out = grp == "ADR" || grp == "KRD";
            // The middle code depends on the group and is chosen separately, so the nullptr is
            // never read. "KRD" gets CpD, AUSGABE, PRV; "DBT" gets CpD, EINNAHME, PRV.
            static const char* const codes[3] = {"CpD", nullptr, "PRV"};
            Adr.Code = i == 2 ? (out ? QStringLiteral("AUSGABE") : QStringLiteral("EINNAHME"))
                              : QString::fromLatin1(codes[i - 1]);
            Adr.Name = i == 1   ? QStringLiteral("Konto für diverse Adressaten")
                       : i == 2 ? QStringLiteral("Name eingeben")
                                : (out ? QStringLiteral("Privatausgabe") : QStringLiteral("Privateinnahme"));
        }
        // The record was made by this copy a moment ago; its lock is asked for until it
        // is granted, but a lock that stays refused leaves the address as created
        // rather than hanging the window.
        bool locked = false;
        for (int tries = 0; tries < 20 && !locked; ++tries) locked = AdrFile("lock", rec) == 1;
        if (!locked) continue;
        // Master record and clearing record of the working year are written under the one lock,
        // the person data only where its tab is in use. The unlock comes last, after these writes.
        AdrFile("put", rec);
        VrrFile("put", AdrHead.Jahr, rec);
        if (AgexInUse()) AgexFile("put", rec);
        AdrFile("unlock", rec);
        // Name and code changed after AdrNew had created the address, so the index may no longer
        // match its sort fields.
        ReorgPending = true;
    }
}

// ---- exchange settings -------------------------------------------------------------------------

QString ADRBOOK::ParmsPath() const { return QDir(rt::installDir()).filePath(SettingsKey + QStringLiteral(".CFG")); }

// Case does not matter in the action, and an unknown one changes nothing. Loading falls back to
// "init" whenever the file cannot be opened or read completely.
void ADRBOOK::Parms(const QString& action)
{
    using CMNDLG::ExpDir;
    using CMNDLG::ExpFile;
    using CMNDLG::ImpDir;
    using CMNDLG::ImpFile;
    const QString a = action.toLower();
    if (a == "init" || a == "i") {
        ExpFile = QStringLiteral("ADRESSEN.QVX");
        ExpDir = QDir::toNativeSeparators(QDir::currentPath());
        ImpFile = QStringLiteral("*.QVX");
        ImpDir = QV_Sys::DataPath;
        return;
    }
    const bool save = a == "save" || a == "s";
    const bool load = a == "load" || a == "l";
    if (!save && !load) return;
    // The file lies beside the program. An open that is refused again and again is given
    // up when the user cancels the retry box (the values then stay as they are).
    const int f = QV_STD::FileOpen(QStringLiteral("bs"), ParmsPath());
    // Without a file handle, loading sets the defaults and saving ends without writing.
    if (f == 0) {
        if (load) Parms(QStringLiteral("init"));
        return;
    }
    if (save) {
        // The layout is a two-byte tag, the version number and four texts in the order ExpDir,
        // ExpFile, ImpDir, ImpFile. The load branch reads in exactly this order, so both must
        // change together, with a new version number to tell the layouts apart.
        QByteArray out("JX", 2);
        cfgPutInteger(out, 10501);
        for (const QString* s : {&ExpDir, &ExpFile, &ImpDir, &ImpFile}) cfgPutText(out, *s);
        QV_STD::FilePutBytes(f, 1, out);
        QV_STD::FileClose(f);
        return;
    }

    const QByteArray all = QV_STD::FileGetBytes(f, 1, QV_STD::FileLof(f));
    QV_STD::FileClose(f);
    CfgReader r(all, 2);   // the tag is not compared
    const int version = r.integer();
    // Read into local variables first, so that a damaged file cannot leave a mixture of old and
    // new settings.
    const QString expDir = r.text();
    const QString expFile = r.text();
    QString impDir, impFile;
    // Files up to version 10500 hold just the export pair. The 10501 written above passes the test
    // and brings the import pair too; with an older file ImpDir and ImpFile keep their present
    // values.
    if (r.ok() && version > 10500) {
        impDir = r.text();
        impFile = r.text();
    }
    if (!r.ok()) {
        Parms(QStringLiteral("init"));
        return;
    }
    ExpDir = expDir;
    ExpFile = expFile;
    if (version > 10500) {
        ImpDir = impDir;
        ImpFile = impFile;
    }
}
