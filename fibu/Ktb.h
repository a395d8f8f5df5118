#pragma once
// The account-sheet parameters: which sheet the account-sheet window shows and which
// range its batch print covers. One instance, shared by the windows that open the
// sheet and the batch range dialog; kept in memory only.
#include "Record.h"

#include <QtGlobal>

struct KtbRecord {
    rt::Fixed<32> KtbTitel;     // title of the caller
    qint16 KtbJahr = 0;         // Fibu year, year - 1900
    qint16 KtbVonMonat = 0;     // first period 0..13
    qint16 KtbBisMonat = 0;     // last period 0..13
    qint16 KtbKonto = 0;        // account key of the sheet, 0 none
    qint16 KtbStapelVon = 0;    // first chart position of a batch print (1-based, 0 not set)
    qint16 KtbStapelBis = 0;    // last chart position of a batch print
    qint16 KtbErstellt = 0;     // 1 while the sheet of these parameters is built
    qint16 KtbAnzahl = 0;       // entries of the last built sheet
    qint16 KtbTextGeaendert = 0;   // 1 after the booking text of an entry was edited
};
inline KtbRecord Ktb;
