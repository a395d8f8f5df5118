#pragma once
// Shared services: dates, amounts, texts, bits, the error log, file opening and locks.
#include "Record.h"

#include <QString>


namespace QV_STD {

// ---- Dates and periods ---------------------------------------------------------------
// Date texts are dd.mm.yy or dd.mm.yyyy with points; packed dates are three characters
// of codes 0..255 (year value = year - 1900, month, day), DtmNull for no date. The
// rt::PackedDate overloads serve record fields directly.

// A date text, or any three characters taken as a packed date: 0 valid (outputs set),
// 1 invalid, 2 empty; the outputs are 0 on failure.
int DateParse(const QString& text, int& yearValue, int& month, int& day);
int DateParse(const QString& text, qint16& yearValue, qint16& month, qint16& day);
// The packed date of a date text; DtmNull when empty or invalid.
QString DateToPacked(const QString& text);
rt::PackedDate DateToPackedDate(const QString& text);
// dd.mm.yy (dd.mm.yyyy), mm.yy when the day is 0, "" for no date; takes a packed date
// or a date text of eight or more characters.
QString PackedToText(const QString& dateOrPacked);
QString PackedToTextLong(const QString& dateOrPacked);
QString PackedToText(const rt::PackedDate& date);
QString PackedToTextLong(const rt::PackedDate& date);
QString DateText(int yearValue, int month, int day);
QString DateTextLong(int yearValue, int month, int day);
// Moves the date by days in months of 30 days; a negative count is first raised by
// one, and the raised count is left in days.
QString PackedAddDays(const QString& date, int& days);
rt::PackedDate PackedAddDays(const rt::PackedDate& date, int& days);
// Calendar days from the first date to the second, both counted.
qint32 PackedDaysBetween(const QString& from, const QString& to);
qint32 PackedDaysBetween(const rt::PackedDate& from, const rt::PackedDate& to);
// 28..31, 0 for a month outside 1..12; year is a year value, or a full year above 148.
int DaysInMonth(int month, int year);
// "VORTRAG", "JANUAR" ... "ABSCHLUSS" for periods 0..13; "I".."IV" for the quarters.
QString MonthName(int period);
QString QuarterName(int period);

// ---- Amounts and number formatting ---------------------------------------------------

// Currency mode of the global parameters: 0 DM, 1 stored in DM and shown in EUR, 2 EUR.
inline int WhgModus = 0;

// The number at the start of a text: optional sign, digits and one decimal point,
// blanks inside ignored, up to the first other character; 0 when there is none.
double NumValue(const QString& text);
// Rounded to cents: half a cent added, then cut down (halves go up, negatives too).
double Round2(double x);
// Stored currency to the shown one and back (only mode 1 converts, 1.95583 DM per EUR).
double AmtToView(double stored);
double AmtFromView(double shown);
// The stored amount whose shown value is a whole number of cents.
double AmtRound(double stored);
// "DM " for mode 0, "EUR" for 1 and 2, "" otherwise.
QString CurrName(int mode);
// "###,###,##0.00" with point for thousands and comma for decimals; a number that is
// not finite or of 1e15 and more in short form ("1e+300", "inf", "nan").
QString NumFormat(double x);
// The stored amount shown: right-aligned in width (0 = no padding; a field too narrow
// is filled with "*"), currency name in front (currPos 1) or behind (currPos 2).
QString AmtFormat(int width, int currPos, double stored);
// A typed amount ("1.234,56", "12,5 EUR") to the stored amount.
double AmtParse(const QString& typed);
// As AmtParse without conversion, "%" removed too; the cleaned text is left in text.
double NumParse(QString& text);
// A German number read strictly, as imports take amounts: blanks around it, an optional
// sign, the digits of the whole part either plain or in groups of three parted by points
// ("1.234.567"), and at most one decimal comma with one or two decimals. Anything else
// ("12,34,56", "1e5", "1.23", text, control characters) gives false and value 0.
bool AmtReadGerman(const QString& text, double& value);

// The largest amount the program takes, stored or typed, in either direction: the widest
// amount column of the grids and prints shows 999.999.999,99. With every entry bounded,
// no balance of a year can leave the range of finite numbers.
inline constexpr double AmtMax = 999999999.99;
// The amount is a finite number within -AmtMax..AmtMax.
bool AmtInBound(double amount);
// "Betrag zu groß: <amount> (höchstens 999.999.999,99)", the amount as typed or read.
QString AmtBoundText(const QString& amount);
// At input: true when the amount is within the bound; else the box with AmtBoundText
// (title "Betrag") and false. The receipt, payment and journal dialogs call it before
// they take an amount.
bool AmtBoundCheck(double amount, const QString& typed);
// n with at least five digits, its last width characters.
QString NumZero(int width, int n);
// The text fitted to width as mode says: "left"/"l"/"f"/"<", "right"/"r"/">",
// "cntr"/"c"/"^", "punkt"/"p", "short"/"s", "zero"/"z", "vgl"/"v"/"<>", "line",
// "txtcrlf", "txtcut"; any other mode pads and cuts to the width.
QString StrFormat(const QString& mode, int width, const QString& text);
int MaxInt(int a, int b);
int MinInt(int a, int b);
void SwapInt(int& a, int& b);
void SwapInt(qint16& a, qint16& b);
void SwapStr(QString& a, QString& b);

// ---- Text, bit and error-log helpers -------------------------------------------------

// Error log of batch runs: while ErrLogOn is -1 the file layers add their messages to
// ErrLogTxt (each line followed by CR LF) in place of showing a box.
inline int ErrLogOn = 0;
inline QString ErrLogTxt;
// action "open", "add", "show" or "close"; line is used by "add".
void ErrLog(const QString& action, const QString& line = QString());

// A file that fails the check of its reader: told once per content of the file, with
// its path ("<kind> beschädigt: <path>"), as a line of the error log while a batch run
// collects one, else in a box titled kind. The caller keeps the file as it is and
// writes nothing into it.
void FileDamaged(const QString& kind, const QString& path);
// An existing file of 0 bytes that its open makes a new file: told once, with its path
// ("<kind> war leer und wurde neu angelegt: <path>"), so that what a cut file held never
// vanishes unseen; as a line of the error log while a batch run collects one.
void FileEmptyRenewed(const QString& kind, const QString& path);
// A value of a file that its reader takes as another one (value → used): told once
// per content of the file, with its path; the file keeps what it holds until the user
// stores the setting.
void FileValueOutOfRange(const QString& kind, const QString& path, const QString& value, const QString& used);
// True when a double is a number (not NaN, not infinite) within lo..hi.
bool InRange(double v, double lo, double hi);

// Bits 0..15 of 16-bit flag words; bit 15 is the sign. BitTest gives 1 or 0.
void BitSet(qint16& word, int bit);
void BitClear(qint16& word, int bit);
void BitSet(int& word, int bit);      // for flag words held in an int
void BitClear(int& word, int bit);
int BitTest(qint16 word, int bit);

// The text without trailing blanks (only " ", as fixed-length fields pad).
QString RTrim(const QString& text);
// The DOS umlauts of code page 437 to Windows codes, in place; also returned.
QString OemToAnsi(QString& text);
// Occurrences of searched in text, overlapping ones included; compareMode 0 exact,
// 1 ignoring case; -1 when searched is empty.
int StrCount(const QString& text, const QString& searched, int compareMode = 0);
QString Quote(const QString& text);
QString Unquote(const QString& text);
// The text broken at blanks or dashes into lines of at most width characters, each
// followed by CR LF; width 0 breaks only at the CR LFs of the text.
QString WordWrap(const QString& text, int width);

// Drive n (1 = A:) as a directory: the one set with DriveMap, else the folder of the
// program setting "Laufwerke"/<letter> (the mount point of a removable medium), else
// /media/<letter>.
void DriveMap(int drive, const QString& dir);
QString DriveRoot(int drive);
// 0 ready, 1 not ready (no such directory; for a root not set with DriveMap also one
// that is no mount point), 2 other fault (not a readable directory).
int DriveReady(int drive);
// True when files can be made in the drive's root (a mounted medium that is neither
// mounted read-only nor write-protected).
bool DriveWritable(int drive);
// The mount test of DriveReady and DriveWritable: 0 the folder is no mount point, 1 a
// mount point that may be written, 2 a mount point mounted read-only. Replaceable for
// tests; returns the test it replaces (nullptr restores the system's).
using MountTestFn = int (*)(const QString& dir);
MountTestFn SetMountTest(MountTestFn fn);

// ---- File opening, lock files and record locks ---------------------------------------
//
// Files are addressed by file numbers (1..511), as the file layers keep them in their
// module state. Paths are stored paths ("DATA\FBSYS.CFG", backslashes, any case); a
// relative path is taken relative to the program directory.

// Opens path in the way of a mode code: "b" binary, "bs" binary shared, "i" text input,
// "o" text output (created or emptied), "r" random, "rr" random read-only, "rw" random
// write-only, "rs" random shared; recLen applies to the random modes. A refused open
// shows the "Netzwerk" Retry/Cancel box until it succeeds; returns the file number,
// or 0 after Cancel (RetKey = Chr(27)) or for an unknown mode code.
int FileOpen(const QString& mode, const QString& path, int recLen = 0);
// How long a refused open is tried again quietly before the box: other copies hold most
// files only for the moment of a read or write.
inline int FileOpenPatienceMs = 1000;
// Closes the file (its share and record locks end with it); 0 or an unknown number is ignored.
void FileClose(int fileNr);
bool FileIsOpen(int fileNr);
QString FilePath(int fileNr);      // native path of the open file, "" when none
int FileRecLen(int fileNr);        // record length of a random open, else 0
qint64 FileLof(int fileNr);        // length of the file in bytes (LOF)

// Binary access at byte position pos (1-based, as Get/Put of a binary file). A file
// that ends sooner gives the bytes it holds, no more.
QByteArray FileGetBytes(int fileNr, qint64 pos, qint64 len);
// FileGetBytes into a buffer the caller keeps, so that repeated large reads reuse it.
// Bytes past the end read as 0; false when the file is not open for reading.
bool FileGetInto(int fileNr, qint64 pos, qint64 len, QByteArray& into);
bool FilePutBytes(int fileNr, qint64 pos, const QByteArray& bytes);

// Random modes: record recNo (1-based) at (recNo - 1) * record length; past the end a
// record reads as zero bytes. Put writes the bytes given (normally recLen of them).
QByteArray FileGet(int fileNr, qint64 recNo);
bool FilePut(int fileNr, qint64 recNo, const QByteArray& bytes);
template <class R>
bool FileGetRec(int fileNr, qint64 recNo, R& rec)
{
    if (!FileIsOpen(fileNr)) return false;
    const int len = FileRecLen(fileNr) > 0 ? FileRecLen(fileNr) : rt::recordSize<R>();
    rt::decodeRecord(FileGetBytes(fileNr, (recNo - 1) * len + 1, rt::recordSize<R>()), rec);
    return true;
}
template <class R>
bool FilePutRec(int fileNr, qint64 recNo, const R& rec)
{
    const int len = FileRecLen(fileNr) > 0 ? FileRecLen(fileNr) : rt::recordSize<R>();
    return FilePutBytes(fileNr, (recNo - 1) * len + 1, rt::encodeRecord(rec));
}

// Text modes ("i", "o"; Windows-1252 on disk).
bool FileEof(int fileNr);
// Reads the next line up to CR or CR LF (a lone LF is part of the line); false at the end.
bool FileLineInput(int fileNr, QString& line);
QString FileInputAll(int fileNr);  // the rest of the file
bool FilePrint(int fileNr, const QString& text);   // writes text exactly, no line end added

// The native path of a stored path (relative ones below the program directory).
QString FileNative(const QString& path);
// True when an ordinary, non-hidden file matches the path (wildcards * and ? allowed
// in the last component); false for "" and on any error.
bool FileExists(const QString& path);
// Deletes every ordinary file that matches the path (wildcards allowed); errors ignored.
void FileKill(const QString& path);
// 1 when the directory exists or was created (one level), else 0.
int DirEnsure(const QString& path);
// Extension after the last point in lower case; "" without a point, "." for a trailing point.
QString FileExt(const QString& name);
// Copies (replacing the target) or renames a file; false on any error.
bool FileCopy(const QString& from, const QString& to);
bool FileRename(const QString& from, const QString& to);
// The template `name` in folder `dir` (stored form, e.g. the data directory's "DOCU"):
// when it is missing there, it is copied from the STDDOCU folder the program ships
// (resources/STDDOCU). The folder is created when needed. An existing file is never
// replaced. True when the template exists afterwards.
bool TemplateEnsure(const QString& dir, const QString& name);

// Whole text files as lines; lines[i - 1] is line i. action 1 reads at most
// lines.size() lines (count = number read; result count, 0 for a missing file, -1 when
// refused); action 2 writes lines 1..count with CR LF (result 1; with count 0 the file
// is deleted and the result is 0; -1 when refused).
int TextLines(int action, const QString& path, QStringList& lines, int& count);

} // namespace QV_STD
