#pragma once
// The clearing run: the orders of one ordering account and kind in the payment-order
// collector become the bank clearing file "DTAUS1" (records A, C and E), copied to the
// removable medium of drive A: when asked, with slip and label printed, and afterwards
// purged from the collector or released again. The clearing window keeps its state in
// Vars and calls these functions; they need no window.
#include <QString>

#include <functional>

namespace CLEARING {

struct Vars {
    // The chosen ordering account and kind.
    QString AufName;          // 54 characters of AbsName
    QString AufBank;          // 27 characters of AbsBank
    QString AufBlz;           // 8 characters of AbsBlz
    QString AufKtoNr;         // 16 characters of AbsKtoNr
    QString ZahlArt;          // "Z" or "L"
    int AufDatOk = 0;         // 1 when an ordering account is chosen
    int AufPos = 0;           // where the search for the next account starts
    // Result of the last run.
    int AnzDat = 0;           // C records written
    double SumBtg = 0;        // sum of the amounts written, display currency
    qint64 SumCent = 0;       // the same sum in whole cents (the file's E sum)
    qint64 SumBlz = 0;        // sum of the payees' bank codes
    qint64 SumKtoNr = 0;      // sum of the payees' account numbers
    // Parameters of the clearing window.
    QString ZielPfad;         // target folder of DTAUS1, with trailing backslash
    int DiskFlag = 1;         // 1: copy the file to drive A:
    int BelegAnz = 0;         // copies of the accompanying slip
    int EtikettFlag = 0;      // 1: print the diskette label
};
inline Vars V;

// Prints the slip (modus 1) or the label (modus 2) from the form texts: 1 printed, 0
// aborted. The clearing window installs its printing; while none is installed every
// print counts as aborted.
using PrintHook = std::function<int(int modus)>;
inline PrintHook DruckeBeleg;

// Chooses the next ordering account and kind with unprocessed items (AufDatOk).
void MakeAufDat();
// The whole run for the chosen account and kind. True when the file was written (and
// copied and printed as asked) and the deletion question was put; false when there was
// nothing to write or the run was aborted.
bool MakeDisk();
// Writes A, the C records of the chosen account and kind from collector position pr
// on, and E, starting at block pw; marks every item written. False when a record could
// not be written (the run is then aborted).
bool MakeLogic(int& pr, int& pw, int& anzZawOk);
bool MakeSatzA(int rec);
bool MakeSatzC(int& rec);
bool MakeSatzE(int rec);
// Copies DTAUS1 from the target folder to the root of drive A:; 1 copied, 0 not
// (every fault reported).
int CopyToDisk();

// Why the writer must refuse the order in the item buffer ("" when it can be written):
// an amount that is not positive in whole cents, a bank code or account number with
// anything but digits or with more digits than its field, a name or purpose with a
// control character.
QString Refusal();
// The amount of the item buffer in whole cents of the display currency.
qint64 ItemCents();

} // namespace CLEARING
