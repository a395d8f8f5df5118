// This program's quick-start buttons and window map.
#include "A_SW.h"

#include "QVZep.h"

#include "Dialogs.h"
#include "Globals.h"
#include "Paths.h"
#include "Shell.h"

#include <QFileInfo>
#include <QPushButton>

namespace A_SW {

// The table is built on the first call and lives until the program ends, so the row pointers
// FindRow gives out stay valid. Three codes share the ADRBOOK window and differ only in the
// parameter.
const std::vector<WindowRow>& WindowMap()
{
    using T = Windows::Target;
    static const std::vector<WindowRow> rows = {
        {"QVTEXT", T::QVTEXT, Map, {}},
        {"QVTBLED", T::QVTBLED, Map, {}},
        {"FBSTAMM", T::FBSTAMM, Map, {}},
        {"ADRBK", T::ADRBOOK, Map, "ADR"},
        {"ADRBKD", T::ADRBOOK, Map, "DBT"},
        {"ADRBKK", T::ADRBOOK, Map, "KRD"},
        {"CLEARING", T::CLEARING, Map, {}},   // modal
        {"TRMZAHL", T::TERMZAHL, Map, {}},
        {"FBJOURNL", T::FBJOURNL, Map, {}},
        {"FBKONTO", T::FBKONTO, Map, {}},
        {"FBABRBTR", T::FBABRBTR, Map, {}},
        // The shell's own windows.
        {"TERMIN", T::TERMIN, Own, {}},       // modal; result: the function code to run
        {"SWPARM", T::SWPARM, Own, {}},
        {"MDTWAHL", T::dlgMdtChg, Own, {}},   // modal
        {"DATAPATH", T::dlgDataLW, Own, {}},  // modal; result: its tag
        {"PAPER", T::dlgDrParm, Own, {}},     // modal
    };
    return rows;
}

// Compares exactly, including case, and gives null when no row has both this code and this kind.
const WindowRow* FindRow(const QString& code, RowKind kind)
{
    for (const WindowRow& r : WindowMap())
        if (r.kind == kind && r.code == code) return &r;
    return nullptr;
}

int XStart(const QString& code)
{
    auto* main = qobject_cast<QVZep*>(MainForm);
    CallerForm = MainForm;
    // Only Map rows count here: "SWPARM" has an Own row, so it is not found and goes on to
    // MainXStart.
    if (const WindowRow* row = FindRow(code, Map)) {
        const QString title = main && !main->CurrentTitle().isEmpty() ? main->CurrentTitle() : code;
        return Windows::Open(row->window, title, row->parameter) ? 1 : 0;
    }
    // Without a QVZep as MainForm there is nothing to pass the code to, which counts as not
    // started (2).
    return main ? main->MainXStart(code) : 2;
}

const std::vector<KeyDef>& Keys()
{
    static const std::vector<KeyDef> keys = {
        {"&Adressbuch", "Adressbuch", "ADRBK", false},
        {"&Fibu/Buchhaltung", "Buchungszentrale", "FBJOURNL", true},
        {"&Abrechnungen", "Abrechnungen", "FBABRBTR", true},
        {"&Einstellungen Fibu", "Einstellungen Fibu", "FBSTAMM", true},
        {"Software &Parameter", "Software Parameter", "SWPARM", true},
    };
    return keys;
}

// One index ties button, title and code together, so the order of Keys() decides what a click on
// button i runs.
void KeysDef(QVZep& w, QStringList& titles, QStringList& codes)
{
    const auto& keys = Keys();
    titles = QStringList(int(keys.size()), QString());
    codes = QStringList(int(keys.size()), QString());
    for (int i = 0; i < int(keys.size()); ++i) {
        // Button 0 must already exist, as buildControls sets it; the others come from load.
        QPushButton* b = i == 0 ? w.cmdKeys[0] : w.cmdKeys.load(i, 0);
        b->setText(keys[i].caption);
        titles[i] = keys[i].title;
        codes[i] = keys[i].code;
        // FormArrange skips hidden buttons: with button 0 hidden, the other four share the menu's
        // height.
        b->setVisible(keys[i].shown);
    }
}

const QStringList& SiblingNames()
{
    static const QStringList names = {"ZepAgentur", "ZepAuftrag", "ZepLedra",   "ZepVerkauf", "ZepEinkauf",
                                      "ZepFibu",    "ZepFirma",   "ZepVermieten", "ZepWEG"};
    return names;
}

// The name is also part of the lock file's name in QVZep::otherCopyRunning, so copies with
// different names would not exclude each other.
QString OwnProgramName() { return QStringLiteral("ZepLedra"); }

bool SiblingExists(const QString& code)
{
    if (!rt::isPlainProgramCode(code)) return false;
    // For "ZepFibu" this tries "ZepFibu.EXE", then "ZepFibu"; a directory of that name does not
    // count.
    for (const QString& name : {code + ".EXE", code}) {
        const QFileInfo fi(rt::nativeIn(rt::programDir(), name));
        if (fi.isFile() && fi.isExecutable()) return true;
    }
    return false;
}

} // namespace A_SW
