#pragma once
// Shared services: dates, amounts, texts, bits, the error log, file opening and locks.
#include "Record.h"

#include <QString>

class QComboBox;
class QWidget;

namespace QV_STD {

// ---- Dates and periods ---------------------------------------------------------------

// ---- Amounts and number formatting ---------------------------------------------------

// Currency mode of the global parameters: 0 DM, 1 stored in DM and shown in EUR, 2 EUR.
inline int WhgModus = 0;

// ---- Text, bit and error-log helpers -------------------------------------------------

// Error log of batch runs: while ErrLogOn is -1 the file layers add their messages to
// ErrLogTxt (each line followed by CR LF) in place of showing a box.
inline int ErrLogOn = 0;
inline QString ErrLogTxt;
// action "open", "add", "show" or "close"; line is used by "add".
void ErrLog(const QString& action, const QString& line = QString());

// Select the first item whose item data (Qt::UserRole) equals value, or whose text
// equals text, both sides without trailing blanks; index + 1, or -1 (selection kept).
int ComboSelData(QComboBox* cbo, qint64 value);
int ComboSelText(QComboBox* cbo, const QString& text);

// Bits 0..15 of 16-bit flag words; bit 15 is the sign. BitTest gives 1 or 0.
void BitSet(qint16& word, int bit);
void BitClear(qint16& word, int bit);
void BitSet(int& word, int bit);      // for flag words held in an int
void BitClear(int& word, int bit);
int BitTest(qint16 word, int bit);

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

// Gives the control the focus; does nothing when it cannot take it.
void FocusSet(QWidget* control);

// Drive n (1 = A:) as a directory: the one set with DriveMap, else /media/<letter>.
void DriveMap(int drive, const QString& dir);
QString DriveRoot(int drive);
// 0 ready, 1 not ready (no such directory), 2 other fault.
int DriveReady(int drive);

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
// Closes the file (its share and record locks end with it); 0 or an unknown number is ignored.
void FileClose(int fileNr);
bool FileIsOpen(int fileNr);
QString FilePath(int fileNr);      // native path of the open file, "" when none
int FileRecLen(int fileNr);        // record length of a random open, else 0
qint64 FileLof(int fileNr);        // length of the file in bytes (LOF)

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

// Binary access at byte position pos (1-based, as Get/Put of a binary file).
QByteArray FileGetBytes(int fileNr, qint64 pos, qint64 len);
bool FilePutBytes(int fileNr, qint64 pos, const QByteArray& bytes);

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

// Whole text files as lines; lines[i - 1] is line i. action 1 reads at most
// lines.size() lines (count = number read; result count, 0 for a missing file, -1 when
// refused); action 2 writes lines 1..count with CR LF (result 1; with count 0 the file
// is deleted and the result is 0; -1 when refused).
int TextLines(int action, const QString& path, QStringList& lines, int& count);

} // namespace QV_STD
