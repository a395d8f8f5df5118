#pragma once
// This program's part of the family's main window: the quick-start buttons and the
// window map from function codes to work windows.
//
// The map is one table from function codes to the windows of the window registry
// (Windows.h), with the parameter each code hands over:
//
//   {"ADRBKD", Windows::Target::ADRBOOK, Map, "DBT"},
//
// A window without an opener in the registry is one this build does not have yet; its
// code gets a clear "not available" message. A code without a row names a sibling
// program.
#include "Windows.h"

#include <QString>
#include <QStringList>

#include <vector>

class QVZep;

namespace A_SW {

// Where a row is used: Map rows are opened by XStart; Own rows are the shell's own
// windows that FuncStart and SysCmd show themselves.
enum RowKind { Map, Own };

struct WindowRow {
    QString code;
    Windows::Target window;
    RowKind kind = Map;
    QString parameter;                   // handed to the window's opener
};

// The rows in the order they are compared.
const std::vector<WindowRow>& WindowMap();
const WindowRow* FindRow(const QString& code, RowKind kind);

// Opens the window of the code and gives 1; 0 when its window is not built yet; for a
// code without a window the result of QVZep::MainXStart (99 started, 2 not).
int XStart(const QString& code);

// Quick-start buttons 0..4: captions, titles, codes and whether each is shown.
struct KeyDef {
    QString caption, title, code;
    bool shown;
};
const std::vector<KeyDef>& Keys();
// Creates and labels the buttons of the main window and fills its two tables.
void KeysDef(QVZep& w, QStringList& titles, QStringList& codes);

// Sibling programs of the family in the order of the Extra menu.
const QStringList& SiblingNames();
// This program's own file name among them.
QString OwnProgramName();
// True when the sibling program of a plain code lies in the program directory.
bool SiblingExists(const QString& code);

} // namespace A_SW
