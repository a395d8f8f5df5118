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

} // namespace QV_STD
