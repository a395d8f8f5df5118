#pragma once
// System services: build constants, system variables, program info. The window
// helpers (text-box edit helper, window placement) are in QV_Sys_window.h.
#include <QDate>
#include <QString>

#include <array>

namespace QV_Sys {

// ---- Build constants and family configuration file -----------------------------------

// Product code of this build: character 1 the family digit, characters 4 and 5 the
// edition number, the last five the installation number. The build setting
// ZEPH_PRODUCT_CODE chooses another member of the family.
extern const QString ProductCode;
// Family-wide switch carried in "SYSVAR.PRG" and "ZEPHANY.CFG"; not evaluated here.
inline bool FamilyFlag = false;

int FamilyDigit();
int EditionNo();
// The family name of the product code, or the one set here (tests of other members).
inline QString FamilyNameSet;
QString FamilyName();
// The application title of the build: the main window shows it after "ZEPHANY SW ",
// dialogs put it before their own caption.
inline QString ProgTitle = QStringLiteral("LEDRA Finanzbuchhaltung");
QString EditionName();
QString ProductName();
QString FamilyNameOf(const QString& code);
QString EditionNameOf(const QString& code);
// The property-management variant of a build: family 1, and family 5 with edition 60. It
// keeps tenants' books where other builds keep customers', objects in place of client
// companies and a kind for each client (rental "MVW" or condominium "WEG"). The standard
// chart, the journal's buttons, info line and notices, the client master data and the
// period settlement all ask this one rule.
bool HvVariant(int familyDigit, int editionNo);
// The variant of this build.
bool HvVariant();
// "load" reads the data-directory copy of "ZEPHANY.CFG" (1 when tag and format are
// right; mark = its data-format mark); "save" writes the installation-directory copy
// and the data-directory copy with the given mark.
int CfgFile(const QString& action, QString& mark);

// ---- System variables file -----------------------------------------------------------

// Installation settings of "SYSVAR.PRG" (installation directory).
inline QString DataPath;                  // data directory, full path with trailing backslash
inline std::array<QString, 11> SysVar;    // letterhead (1..5), footer (6..8), sender (9)
inline std::array<qint16, 10> PrnPage{};  // margins and label height in mm, switch copies
inline bool PrnStdFlag = true;            // print preview first
inline bool PrnFrame = true;              // graphic lines in printouts
inline QString PrnFontName = QStringLiteral("Lucida Console");
inline int PrnFontSize = 9;

// Data paths longer than this cannot be stored in "SYSVAR.PRG".
constexpr int DataPathMax = 64;

// "load" or "save" of dir + "SYSVAR.PRG"; an empty dir is the installation directory.
// "exist": 1 when the file is there with bytes (an empty one counts as none). "load": 1
// when a known format was read, 0 when missing, empty (left as it is), damaged (unknown tag, too short for its format, a data path of
// control characters: told once with its path) or its refused open was given up.
// "save": 1 written (over an empty file: told that it was empty and made new); 0 when the data path is too long to be stored or the file there
// is damaged, which is kept as it is.
// A data directory given on the command line (--data) replaces DataPath after each
// load and save without being stored.
int SysVarFile(const QString& action, const QString& dir = QString());
QString StrCutFF(const QString& text);
// Date of the last change of a file; today when it does not exist.
QDate FileDate(const QString& path);

template <class T>
void Nop(const T&) {}

// ---- Program information box ---------------------------------------------------------

// Version of the program: major, minor, revision.
constexpr int VerMajor = 8;
constexpr int VerMinor = 10;
constexpr int VerRevision = 2;
// "8.10.02.12612": version with the build stamp of the program file's date (year - 1900
// with three digits, month with two).
QString VersionText(const QDate& fileDate);

} // namespace QV_Sys
