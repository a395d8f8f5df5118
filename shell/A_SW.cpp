// This program's quick-start buttons and window map.
#include "A_SW.h"

#include "FBJOURNL.h"
#include "FBSTAMM.h"
#include "QVZep.h"
#include "SWPARM.h"
#include "dlgDataLW.h"
#include "dlgMdtChg.h"

#include "Dialogs.h"
#include "Globals.h"
#include "Paths.h"
#include "Shell.h"

#include <QFileInfo>
#include <QPushButton>

namespace A_SW {

std::vector<WindowRow>& WindowMap()
{
    // Rows without an opener are windows still to come; their codes are answered with
    // the "not available" message until the window is entered here.
    static std::vector<WindowRow> rows = {
        {"QVTEXT", "QVTEXT", Map, {}},
        {"QVTBLED", "QVTBLED", Map, {}},
        {"FBSTAMM", "FBSTAMM", Map, [] {
             auto* w = new FBSTAMM;
             w->setAttribute(Qt::WA_DeleteOnClose);
             w->show();
             return QString();
         }},
        {"ADRBK", "ADRBOOK", Map, {}},       // AdrBookTyp = "ADR"
        {"ADRBKD", "ADRBOOK", Map, {}},      // AdrBookTyp = "DBT"
        {"ADRBKK", "ADRBOOK", Map, {}},      // AdrBookTyp = "KRD"
        {"CLEARING", "CLEARING", Map, {}},   // modal
        {"TRMZAHL", "TERMZAHL", Map, {}},
        {"FBJOURNL", "FBJOURNL", Map, [] { (new FBJOURNL)->show(); return QString(); }},
        {"FBKONTO", "FBKONTO", Map, {}},
        {"FBABRBTR", "FBABRBTR", Map, {}},
        // The shell's own windows.
        {"TERMIN", "TERMIN", Own, {}},       // modal; result: its RunFile
        {"SWPARM", "SWPARM", Own, [] { (new SWPARM)->show(); return QString(); }},
        {"MDTWAHL", "dlgMdtChg", Own, [] { dlgMdtChg(MainForm).showModal(); return QString(); }},   // modal
        {"DATAPATH", "dlgDataLW", Own, [] {  // modal; result: its tag
             dlgDataLW dlg(MainForm);
             dlg.showModal();
             return dlg.Tag;
         }},
        {"PAPER", "dlgDrParm", Own, {}},     // modal
    };
    return rows;
}

const WindowRow* FindRow(const QString& code, RowKind kind)
{
    for (const WindowRow& r : WindowMap())
        if (r.kind == kind && r.code == code) return &r;
    return nullptr;
}

void NotAvailable(const QString& name)
{
    rt::MsgBox(QString::fromUtf8("Die Funktion \"") + name + QString::fromUtf8("\" ist in dieser Version noch nicht verfügbar."),
               rt::OkOnly | rt::Information, QString::fromUtf8("Funktion nicht verfügbar"));
}

int XStart(const QString& code)
{
    auto* main = qobject_cast<QVZep*>(MainForm);
    CallerForm = MainForm;
    if (const WindowRow* row = FindRow(code, Map)) {
        if (!row->open) {
            NotAvailable(main && !main->CurrentTitle().isEmpty() ? main->CurrentTitle() : code);
            return 0;
        }
        row->open();
        return 1;
    }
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

void KeysDef(QVZep& w, QStringList& titles, QStringList& codes)
{
    const auto& keys = Keys();
    titles = QStringList(int(keys.size()), QString());
    codes = QStringList(int(keys.size()), QString());
    for (int i = 0; i < int(keys.size()); ++i) {
        QPushButton* b = i == 0 ? w.cmdKeys[0] : w.cmdKeys.load(i, 0);
        b->setText(keys[i].caption);
        titles[i] = keys[i].title;
        codes[i] = keys[i].code;
        b->setVisible(keys[i].shown);
    }
}

const QStringList& SiblingNames()
{
    static const QStringList names = {"ZepAgentur", "ZepAuftrag", "ZepLedra",   "ZepVerkauf", "ZepEinkauf",
                                      "ZepFibu",    "ZepFirma",   "ZepVermieten", "ZepWEG"};
    return names;
}

QString OwnProgramName() { return QStringLiteral("ZepLedra"); }

bool SiblingExists(const QString& code)
{
    if (!rt::isPlainProgramCode(code)) return false;
    for (const QString& name : {code + ".EXE", code}) {
        const QFileInfo fi(rt::nativeIn(rt::programDir(), name));
        if (fi.isFile() && fi.isExecutable()) return true;
    }
    return false;
}

} // namespace A_SW
