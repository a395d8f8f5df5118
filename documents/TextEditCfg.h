#pragma once
// The document editor's settings file "QVTEXT.CFG" in the installation directory: the
// folder and name of the last document, the export folder and file, the file filter of
// the open dialog and the print type. Binary, little endian, strings in Windows-1252:
//
//   "JX", Integer version, then folder, name, export folder, export file and filter,
//   each an Integer n and n characters, then (version above 9807) the print type.
//
// A file that ends before the last field of its version, or holds a length that cannot
// be, gives the defaults for every field. Saving writes from the start of the file; a
// longer old file keeps its tail behind the new fields.
#include <QString>

namespace TextEditCfg {

constexpr int Version = 9808;
constexpr int VersionWithPrintType = 9808;   // the first version that stores it

struct Settings {
    QString DocuDir;      // stored folder with a trailing backslash
    QString DocuName;
    QString ExpDir;
    QString ExpFile;
    QString DocuFilter;
    int PrintType = 0;    // 0..6
};

// Stored path of the file in the installation directory.
QString Path();
// The documents folder: the data directory's "DOCU" with a trailing backslash.
QString DocuFolder();
Settings Defaults();

enum class LoadResult {
    Read,        // every field of the file's version was read
    Defaults,    // missing, short or damaged: s holds the defaults
    Cancelled,   // the refused open was given up in its retry box: s holds the defaults
};
// Reads the file over s. A file of a version below 9808 leaves s.PrintType as it was.
LoadResult Load(Settings& s);
// false when the open was given up or the write failed; nothing is written then.
bool Save(const Settings& s);

// The bytes of a file and back, for the file functions and their tests.
QByteArray Encode(const Settings& s);
// true when every field of the data's version is there (s then holds them).
bool Decode(const QByteArray& data, Settings& s);

} // namespace TextEditCfg
