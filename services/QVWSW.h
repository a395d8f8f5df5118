#pragma once
// The parameter files "FBSYS.CFG": the global one in the data directory and one per
// client company in its client directory, 16 records of 8 bytes each (four Integers or
// one Double), with byte locks in "FBSYS.FLR" beside each.
#include <QString>
#include <QStringList>


namespace QVWSW {

// Print option bits of the client company (bit 6/7 pre-printed paper for data and
// letters, bit 13 italic, bit 14 bold); callers pass it to CfgParm as I4.
inline int PrnOptBits = 0;

// "e"/"exist", "o"/"open" (file number, 0 when cancelled), "c"/"close",
// "ot"/"opentemp" and "ct"/"closetemp" (nested, counted).
int CfgGlobal(const QString& action);
int CfgMdt(const QString& action);      // the file of client company MDT_F::MdtNr
// action 1 lock / 0 unlock of record rec (0 = whole file); 1 when granted.
int LockGlobal(int action, int rec);
int LockMdt(int action, int rec);

// Client record 1 (i1..i4) and global record 6 (month, year value); "put" keeps every
// value given as a negative number. Both also refresh/store QV_STD::WhgModus.
int CfgParm(const QString& action, int& i1, int& i2, int& i3, int& i4, int& month, int& year);
// "get" (currency mode and rates), "ust" (rates only) or "put" of the client rates.
int CfgUst(const QString& action);
// Client records 7 and 8: last invoice, delivery-note and order number; "put" keeps
// negative values and writes under the records' locks.
int CfgRec78(const QString& action, int& rechNr, int& liefNr, int& auftrNr);
// Raises one of those numbers by one under its record lock and returns the new number:
// which 0 invoice, 1 delivery note, 2 order. 0 when the lock was given up or at 32767.
int CfgRec78Next(int which);
// Client records 2 and 3.
int CfgRec23(const QString& action, int& a1, int& a2, int& a3, int& a4,
             int& b1, int& b2, int& b3, int& b4, int& repl3);
// "rd" (groups DBT, MTR, VSA) or "rk" (KRD): adds the changes to the receipt counters
// of client record 3 under its lock.
int CfgCounter(const QString& action, int openChg, int countChg);
// The items of a parameter list: "adrtyp", "monate", "jahre" or "zahlen"; none for
// another kind.
QStringList ParmListItems(const QString& kind, int from, int to);

} // namespace QVWSW
