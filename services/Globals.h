#pragma once
// Program-wide variables that the start-up sets and every window reads.
#include <QString>

class QWidget;

inline QWidget* MainForm = nullptr;     // the main window
inline QWidget* CallerForm = nullptr;   // the window that opened the current child window
// How the window being opened was called: 0 main menu or dispatcher, 1 by another window,
// 2 by another window to show or pick a given address. The opened window sets it back to 0.
inline int SubCall = 0;
inline int StaMode = 0;
inline QString RetKey;                  // answer of the last modal dialog: "\r", "\x1b", "J", "N"
inline const QString ChrEsc = QString(QChar(27));
inline const QString ChrCr = QString(QChar(13));
inline const QString ChrLf = QString(QChar(10));
inline QString Heute;                   // today as dd.mm.yyyy
inline const QString DtmNull = QString(3, QChar(0));   // the empty packed date
inline const int UsrMax = 20;           // session slots
inline int UsrSlot = 0;                 // this copy's slot, 0 before log-in
