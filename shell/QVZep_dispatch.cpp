// The main window's menus and the function-code dispatcher.
#include "QVZep.h"

#include "A_SW.h"

#include "CMNDLG_dialogs.h"
#include "Dialogs.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "QV_WinAPI.h"
#include "Shell.h"
#include "dlgCmnDlg.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>

namespace {

// The maker's pages; the installation value sent with them is left empty.
const QString HomePage = QStringLiteral("https://www.quorvane.example/");
// The query is appended straight after the closing question mark, so the callers in SysCmd begin
// with "ID=" and put "&" only between the later values.
const QString ForwardPage = QStringLiteral("https://www.quorvane.example/go?");
const QString ProductPage = QStringLiteral("https://www.quorvane.example/zephany/");
const QString ServiceId = QStringLiteral("ambertrail");
const QString InstallValue;

// Decides the way an entry takes in Dispatch: Func goes to FuncStart, Cmd to SysCmd, Style to
// styleSwitch, and Sep does nothing. Only Func entries have their part looked up by
// offerPresentParts.
enum class Act { Func, Cmd, Sep, Style };

// One menu row. Its position in the vector is also its index in the rt::MenuArray and the item
// number Dispatch receives, so separators count too. A row put in or taken out shifts the rows
// after it, and with them fixed indexes such as the one for F1 in buildMenus.
struct Item {
    const char* control;
    const char* caption;
    // An empty string differs from nullptr: it clears curTitle_, and FuncStart and SysCmd then use
    // the code itself as the name.
    const char* title;       // nullptr: the title stays as it is
    const char* code;
    Act act;
    bool offered = true;     // false: disabled in the menu whatever the build holds
};

// The group number ties the rows to QVZep::Group and to menuArray(). It does not set the place in
// the menu bar, which follows the order of the table: GMv is 5 but comes second.
struct Menu {
    int group;
    const char* control;
    const char* caption;
    std::vector<Item> items;
};

// The empty control name tells buildMenus to set no object name. The separator before the sibling
// entries is written out as mnuXSWSep instead, as it has a name of its own.
constexpr Item Sep{"", "-", nullptr, "", Act::Sep};

// Menus of the whole family in menu-bar order; the edition hides what it lacks.
const std::vector<Menu>& menus()
{
    // Built once, at the first call, so pointers to its rows stay valid until the program ends.
    // Captions and titles are read as UTF-8 but codes and control names as Latin-1, so keep the
    // latter two plain ASCII. Rows may share a code, such as ZepVermieten, and then differ in the
    // title they leave in curTitle_.
    static const std::vector<Menu> m = {
        {QVZep::GSoftware, "mnuSoftware", "&Software",
         {{"mnuSwParms", "&Parameter, Einstellungen", "Software Einstellungen", "SWPARM", Act::Func},
          Sep,
          {"mnuMdtChange", "&Mandantwahl..", "Mandant auswählen", "MDTWAHL", Act::Func, false},
          {"mnuReset", "&Usersperre auflösen..", "", "RESET", Act::Cmd},
          Sep,
          {"mnuSwDatapath", "Daten&verzeichnis..", "Datenverzeichnis wählen", "DATAPATH", Act::Cmd},
          {"mnuSwPaper", "Formular&seiten einrichten..", "Formularseiten einrichten", "PAPER", Act::Cmd},
          {"mnuSwPrinter", "&Drucker wählen..", "Drucker wählen", "PRINTER", Act::Cmd},
          Sep,
          {"mnuWinstyle", "Design: &Windows Standard", nullptr, "", Act::Style},
          Sep,
          {"mnuClose", "Be&enden", "Beenden", "ENDE", Act::Cmd}}},
        {QVZep::GMv, "mnuMv", "&Mietverwaltung",
         {{"mnuMvObj", "&Objekte, Mieteinheiten, Vermietung", "Objekte", "ZepVermieten", Act::Func},
          {"mnuMvMtr", "&Mieterdaten und -Konten", "Mieterstammdaten", "ZepVermieten", Act::Func},
          {"mnuMvTrm", "&Termine, Sollstellungen", "Termine", "TERMIN", Act::Func},
          {"mnuMvRb", "&Belegbuch, Zahlungsbuch", "Belegbuch", "ZepVermieten", Act::Func},
          {"mnuMvMtrkto", "Mieter&konten", "Mieterkonten", "ZepVermieten", Act::Func},
          {"mnuMvFrd", "&Forderungen, Mahnungen, Lastschriften", "Forderungen", "ZepVermieten", Act::Func},
          {"mnuMvObjabr", "&Objektabrechnungen", "Objektabrechnungen", "ZepVermieten", Act::Func},
          {"mnuMvBka", "Betriebskosten&abrechnung", "Betriebskostenabrechnung", "ZepVermieten", Act::Func}}},
        {QVZep::GWeg, "mnuWeg", "&Wohungseigentum",
         {{"mnuWegObj", "&Objekte, Wohneinheiten, Eigentum", "Objekte", "ZepWEG", Act::Func},
          {"mnuWegEgt", "&Eigentümerdaten und -konten", "Eigentümer", "ZepWEG", Act::Func},
          {"mnuWegTrm", "&Termine, Sollstellungen", "Termine", "TERMIN", Act::Func},
          {"mnuWegRb", "&Belegbuch, Zahlungsbuch", "Belegbuch", "ZepWEG", Act::Func},
          {"mnuWegEgtKto", "Eigentümer&konten", "Eigentümerkonten", "ZepWEG", Act::Func},
          {"mnuWegFrd", "&Forderungen, Mahnungen, Lastschriften", "Forderungen", "ZepWEG", Act::Func},
          {"mnuWegAbr", "&Monatsabrechnungen, WEG-Abrechnungen", "WEG-Abrechnung", "ZepWEG", Act::Func},
          {"mnuWegWgv", "&Wohngeldabrechnung", "Wohngeldabrechnung", "ZepWEG", Act::Func},
          {"mnuWegWiPlan", "W&irtschaftsplan", "Wirtschaftsplan", "ZepWEG", Act::Func}}},
        {QVZep::GVk, "mnuVk", "&Verkauf",
         {{"mnuVkStm", "&Kundendaten", "Adressbuch Debitoren", "ADRBKD", Act::Func},
          {"mnuVkAlr", "&Auftrag, Lieferschein, Rechnung", "Auftragswesen", "ZepAuftrag", Act::Func},
          {"mnuVkFrd", "&Forderungen, Mahnungen, Lastschriften", "Forderungen", "ZepVerkauf", Act::Func},
          {"mnuVkPrd", "&Produkte und Leistungsangebote", "Produkte", "ZepVerkauf", Act::Func}}},
        {QVZep::GAge, "mnuAge", "&Agentur",
         {{"mnuAgeStm", "&Stammdaten Agentur", "Agentur Stammdaten", "ZepAgentur", Act::Func},
          {"mnuAgeDbt", "&Kunden", "Kunden", "ADRBKD", Act::Func},
          {"mnuAgeVsa", "&Versicherungen", "Versicherungen", "ZepAgentur", Act::Func},
          {"mnuAgePlc", "&Policen", "Policen", "ZepAgentur", Act::Func},
          {"mnuAgeProv", "Provisionen &Eingang", "Provisionseingang", "ZepAgentur", Act::Func},
          {"mnuAgeFrd", "&Forderungen, Zahlungen", "Forderungen Versicherungen", "ZepAgentur", Act::Func}}},
        {QVZep::GEk, "mnuEk", "&Einkauf",
         {{"mnuEkStm", "&Lieferanten", "Adressbuch Kreditoren", "ADRBKK", Act::Func},
          {"mnuEkBwr", "&Bestellung, Wareneingang, Rechungseingang", "Bestellwesen", "ZepEinkauf", Act::Func},
          {"mnuEkVbl", "&Verbindlichkeiten, Zahlungsanweisungen", "Verbindlichkeiten", "ZepEinkauf", Act::Func},
          {"mnuEkPrd", "&Produkte und Leistungsangebote", "Produkte", "ZepEinkauf", Act::Func}}},
        {QVZep::GFibu, "mnuFibu", "&Fibu",
         {{"mnuFbStm", "&Stammdaten, Einstellungen", "Fibu Stammdaten", "FBSTAMM", Act::Func},
          {"mnuFbJrn", "&Journal, Buchungszentrum", "Journal", "FBJOURNL", Act::Func},
          {"mnuFbKto", "&Kontenblätter", "Fibukontenblätter", "FBKONTO", Act::Func},
          Sep,
          {"mnuFbAbr", "Betriebs&abrechnung", "Betriebsabrechnung", "FBABRBTR", Act::Func},
          {"mnuFbTrm", "&Termine", "Termine", "TERMIN", Act::Func}}},
        {QVZep::GExtra, "mnuExtra", "&Extra",
         {{"mnuTxtedit", "&Dokumente bearbeiten (RTF, TXT)", "Texteditor", "QVTEXT", Act::Func},
          {"mnuTbledit", "&Tabellen bearbeiten,  konvertieren (ASCII)", "Tabelleneditor", "QVTBLED", Act::Func},
          Sep,
          {"mnuAdr", "&Adressbuch, allgemein", "Adressbuch", "ADRBK", Act::Func},
          {"mnuAdrDbt", "Adressbuch, &Kunden", "Adressbuch Debitoren", "ADRBKD", Act::Func},
          {"mnuXSWSep", "-", nullptr, "", Act::Sep}}},
        {QVZep::GHilfe, "mnuHilfe", "&Hilfe",
         {{"mnuInfoSw", "&Info zur Software...", "Software Info", "PROGINFO", Act::Cmd},
          {"mnuHelpSw", "&Hilfe und Anleitung", "Hilfe", "HELP", Act::Cmd},
          Sep,
          {"mnuWebQV", "&Quorvane im Internet", "", "QVWEB", Act::Cmd},
          {"mnuWebSWUpdates", "Software&Updates im Internet", "", "UPSW", Act::Cmd},
          {"mnuAmbtr", "&Ambertrail Online", "", "AMBTR", Act::Cmd}}},
    };
    return m;
}

// Gives nullptr for a group that has no table row, which Dispatch tests. buildMenus uses the
// result for GExtra untested and so relies on that menu staying in the table.
const Menu* menuOf(int group)
{
    for (const Menu& m : menus())
        if (m.group == group) return &m;
    return nullptr;
}

// Whether this build can run a function code: a window of its own that the registry
// holds, or else a sibling program of that name beside it.
bool partPresent(const QString& code)
{
    // The first row found settles the answer, with Map asked before Own. The check for a sibling
    // program is reached only by a code that has a row of neither kind.
    for (A_SW::RowKind kind : {A_SW::Map, A_SW::Own})
        if (const A_SW::WindowRow* row = A_SW::FindRow(code, kind)) return Windows::Has(row->window);
    return A_SW::SiblingExists(code);
}

// A function entry whose part this build lacks is disabled: chosen, it could only say
// that the part is missing.
void offerPresentParts(QVZep& w)
{
    // Needs the menu arrays that buildMenus makes. Each call sets the state of the function
    // entries anew, so an entry can be enabled again as well as disabled; commands and the style
    // entry are left alone.
    for (const Menu& m : menus()) {
        rt::MenuArray* arr = w.menuArray(m.group);
        for (int i = 0; i < int(m.items.size()); ++i) {
            const Item& it = m.items[i];
            // Both conditions must hold: MDTWAHL has offered set to false and stays disabled even
            // when its window is present.
            if (it.act == Act::Func) arr->setEnabled(i, it.offered && partPresent(QString::fromLatin1(it.code)));
        }
    }
}

} // namespace

// Fills one menu array per table row group, keeping array index and table index equal, which
// Dispatch depends on. Must run before addSiblingEntries, as it creates the arrays and sets
// xswFirst_, which is -1 until then.
void QVZep::buildMenus()
{
    for (const Menu& m : menus()) {
        rt::MenuArray* arr = addMenu(QString::fromUtf8(m.caption), m.group);
        arr->menu()->setObjectName(QString::fromLatin1(m.control));
        for (int i = 0; i < int(m.items.size()); ++i) {
            const Item& it = m.items[i];
            arr->setCaption(i, QString::fromUtf8(it.caption));
            if (*it.control) arr->item(i)->setObjectName(QString::fromLatin1(it.control));
        }
    }
    // The client-company choice is reached through the panel and the keys M and O: its
    // entry is not offered (offerPresentParts).
    menuArray(GHilfe)->item(1)->setShortcut(QKeySequence(Qt::Key_F1));
    // Item 1 is mnuHelpSw, the second row of the Hilfe table. With the window context F1 acts
    // while this window is the active one, not in other top-level windows.
    menuArray(GHilfe)->item(1)->setShortcutContext(Qt::WindowShortcut);
    // The Extra table has 6 rows, so sibling entries start at index 6 and the separator before
    // them is index 5. mnuXSWSep must therefore stay the last row of that table; it is hidden
    // until a sibling entry is added.
    xswFirst_ = int(menuOf(GExtra)->items.size());
    menuArray(GExtra)->setVisible(xswFirst_ - 1, false);
}

// Can be called repeatedly: the entries of an earlier call are unloaded and the separator is
// hidden before the list is built afresh, so nothing appears twice.
void QVZep::addSiblingEntries()
{
    // Which sibling programs lie beside this one decides which entries can run.
    offerPresentParts(*this);
    rt::MenuArray* extra = menuArray(GExtra);
    extra->unloadFrom(xswFirst_);
    extra->setVisible(xswFirst_ - 1, false);
    int k = 0;
    for (const QString& name : A_SW::SiblingNames()) {
        // Leaves out this program itself, in whatever case its name is written, and names without
        // a program. Because k counts only added entries, the indexes have no gaps: if the second
        // of three names is skipped, the others get 6 and 7.
        if (name.compare(A_SW::OwnProgramName(), Qt::CaseInsensitive) == 0 || !A_SW::SiblingExists(name)) continue;
        if (k == 0) extra->setVisible(xswFirst_ - 1, true);
        extra->setCaption(xswFirst_ + k, name);
        // The sibling entries all carry the same object name; Dispatch tells them apart by index.
        extra->item(xswFirst_ + k)->setObjectName(QStringLiteral("mnuXSW"));
        ++k;
    }
}

// Entries from xswFirst_ on have no table row, so they are handled before the lookup. The
// ampersand is removed from their caption because it marks a shortcut key in a menu and would
// spoil the program name.
void QVZep::Dispatch(int group, int item)
{
    if (group == GExtra && item >= xswFirst_) {
        // A sibling entry passes its own caption as the code.
        FuncStart(menuArray(GExtra)->caption(item).remove('&'));
        return;
    }
    const Menu* m = menuOf(group);
    // Covers a group without a table and an item outside it. For example, GSoftware with item 3 is
    // the RESET row, which goes on to SysCmd.
    if (!m || item < 0 || item >= int(m->items.size())) return;
    const Item& it = m->items[item];
    // Has to come before the switch, since FuncStart and SysCmd read curTitle_ for the status line
    // and the window name.
    if (it.title) curTitle_ = QString::fromUtf8(it.title);
    switch (it.act) {
    case Act::Func: FuncStart(QString::fromLatin1(it.code)); break;
    case Act::Cmd: SysCmd(QString::fromLatin1(it.code)); break;
    case Act::Style: styleSwitch(); break;
    case Act::Sep: break;
    }
}

// Only the length of KeyCodes is checked, so KeyTitles must be filled with at least as many
// entries, in the same order.
void QVZep::KeyClick(int index)
{
    if (index < 0 || index >= KeyCodes.size()) return;
    curTitle_ = KeyTitles[index];
    FuncStart(KeyCodes[index]);
}

// Makes sure of a client company first, then handles TERMIN, SWPARM and MDTWAHL itself and passes
// any other code to A_SW::XStart. SWPARM and MDTWAHL also run without a client company; the rest
// stop with a message. A result of 99 from XStart means that another program has taken over, and
// this window closes.
void QVZep::FuncStart(QString code)
{
    statusNote_.clear();
    // 1. A client company for the function. Without one, this copy takes one the way
    //    the start-up does, under its slot: never one that another copy works on.
    if (MDT_F::MdtNr < 1 && UsrSlot > 0) UserLock(QStringLiteral("lock"));
    // Comes after the lock, so that it also covers a client company taken just now.
    if (MDT_F::MdtNr > 0) MDT_F::MdtFile("get", MDT_F::MdtNr);
    const QString name = curTitle_.isEmpty() ? code : curTitle_;

    if (code == "TERMIN") {
        if (MDT_F::MdtNr <= 0) {
            rt::MsgBox(QString::fromUtf8("Es wurde noch kein Mandant ausgewählt!"), rt::OkOnly | rt::Information,
                       "Programmstart");
            return;
        }
        // Cleared before the window opens, so that no older code is left to be started again if
        // the window is given up or names no program.
        SubReturnName.clear();
        QString runFile;
        if (!Windows::Open(Windows::Target::TERMIN, name, QString(), &runFile)) return;
        if (!runFile.isEmpty()) {
            // Set only once the window has named a program, and before XStart runs it.
            SubReturnName = QStringLiteral("TERMIN");
            // A sibling program that starts takes over, as from the menu.
            if (A_SW::XStart(runFile) == 99) {
                // Handles the events still waiting while the window exists; close() then starts
                // the shutdown.
                QApplication::processEvents();
                close();
            }
        }
        return;
    }
    // Stands before the check for a client company, so the settings can be reached when none is
    // free.
    if (code == "SWPARM") {
        WinFormStatus(QStringLiteral("Start: Parameter, Einstellungen"));
        Windows::Open(Windows::Target::SWPARM, name);
        return;
    }
    if (code == "MDTWAHL") {
        WinFormStatus(QStringLiteral("Mandantwahl"));
        if (!Windows::Open(Windows::Target::dlgMdtChg, name)) return;
        // After a change the new MdtPrev is written to the table header at once;
        // UserLock("unlock") writes the same field at the end.
        if (MDT_F::MdtHead.MdtChgFlag != 0) {
            const int prev = MDT_F::MdtPrev;
            MDT_F::MdtHeadChange([prev](MDT_F::MdtHeader& h) { h.MdtLast = qint16(prev); });
        }
        // Runs whether or not the choice was changed. The events are processed before TermCheck,
        // so that the panel and status line are up to date on screen when it begins.
        MdtShow();
        WinFormStatus(QString::fromUtf8("Wählen Sie eine Funktion aus dem Menü - F1 zeigt die Online-Hilfe an"));
        QApplication::processEvents();
        TermCheck();
        return;
    }
    if (MDT_F::MdtNr <= 0) {
        rt::MsgBox(QString::fromUtf8("Es wurde kein freier Mandant gefunden!") + ChrCr + ChrLf
                       + QString::fromUtf8("Lösen Sie eine eventuell vorliegende User-Sperre über 'Software › Usersperre auflösen..'!"),
                   rt::OkOnly | rt::Information, "Programmstart");
        return;
    }
    WinFormStatus("Start: " + curTitle_);
    // Both are set before XStart, as the code started there takes over control.
    MainForm = this;
    CallerForm = this;
    if (A_SW::XStart(code) == 99) {
        QApplication::processEvents();
        close();
    }
}

// A program that is not there and one that fails to start end in the same message and the result
// 2.
int QVZep::MainXStart(const QString& RunFile)
{
    const QString msg = "Der aufgerufen Programmteil >" + RunFile + "<" + ChrCr + ChrLf
                        + QString::fromUtf8("ist nicht installiert oder verfügbar!");
    // Only a plain name of a program beside this one is started.
    if (A_SW::SiblingExists(RunFile)) {
        // The window state is saved before the start, so it is already stored when the sibling
        // program begins to run.
        WinFormStateSet();
        if (rt::startSibling(RunFile)) return 99;
    }
    rt::MsgBox(msg, rt::OkOnly | rt::Critical, "Aufruffehler");
    return 2;
}

// Commands are compared exactly, including case. An unknown one only clears the note and sets the
// status line. LOGO has no menu row and has to be passed in by a caller directly.
void QVZep::SysCmd(const QString& command)
{
    statusNote_.clear();
    WinFormStatus(curTitle_);
    const QString name = curTitle_.isEmpty() ? command : curTitle_;
    if (command == "DATAPATH") {
        QString tag;
        // Restarts only if the window opened and handed back "restart"; any other outcome leaves
        // the program running as it is.
        if (Windows::Open(Windows::Target::dlgDataLW, name, QString(), &tag) && tag == "restart") Restart();
    } else if (command == "PAPER") {
        Windows::Open(Windows::Target::dlgDrParm, name);
    } else if (command == "PRINTER") {
        int mode = 0, copies = 1, result = 0;
        CMNDLG::PrinterDlg(mode, copies, result);
        // A local object, so it lasts through processEvents to the end of this branch.
        rt::HourGlass wait;
        QApplication::processEvents();
    } else if (command == "RESET") {
        UserReset();
    } else if (command == "ENDE") {
        // Ends the program through the same close as the window's own button, so the shutdown in
        // Unload is not bypassed.
        close();
    } else if (command == "PROGINFO") {
        QV_Sys::ProgInfo(dlgCmnDlg::ProgramName());
    } else if (command == "HELP") {
        // A property that was not set converts to 0, which is then the help context passed on.
        CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), property("helpContext").toInt());
    } else if (command == "QVWEB") {
        WebOpen(HomePage);
    } else if (command == "UPSW") {
        // UPSW and AMBTR share one page, which tells them apart by the ID value.
        WebOpen(ForwardPage + "ID=upsw&SD=" + InstallValue);
    } else if (command == "AMBTR") {
        WebOpen(ForwardPage + "ID=" + ServiceId + "&SD=" + InstallValue);
    } else if (command == "LOGO") {
        WebOpen(ProductPage);
    }
}

// Any result other than rt::ShellDone counts as a failure, and the message then shows the address
// so that the user can open it by hand.
void QVZep::WebOpen(const QString& address)
{
    if (QV_WinAPI::ShellOpen(this, address, QString()) == rt::ShellDone) return;
    // Without a browser the click would otherwise do nothing visible.
    rt::MsgBox(QString::fromUtf8("Die Internetseite konnte nicht geöffnet werden:") + "\r\n" + address,
               rt::OkOnly | rt::Exclamation, QStringLiteral("Internet"));
}

// The manifest itself is the setting: if it exists it is cleared, otherwise it is created, so a
// second switch undoes the first. On Cancel nothing is changed.
void QVZep::styleSwitch()
{
    const rt::Answer a = rt::MsgBox("Das Design wird erst nach dem Neustart der Software wirksam.",
                                    rt::OkCancel | rt::Information);
    if (a != rt::Answer::Ok) return;
    if (dlgCmnDlg::ManifestExist()) dlgCmnDlg::ClearManifest();
    else dlgCmnDlg::InitManifest();
    // Only ends the program; the user starts it again to see the new design.
    SysCmd(QStringLiteral("ENDE"));
}
