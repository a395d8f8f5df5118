#pragma once
// Values shared by the receivables and the payables window and their parameter dialogs.
#include "Record.h"

#include <QString>
#include <QStringList>

#include <array>

namespace OfpShared {

// Least score of the turnover matching (0..9); a stored value outside that range
// loads as the default.
inline int OfpWichtung = 5;
constexpr int OfpWichtungDefault = 5;

// The house banks of the current client company (its four slots of KRD address
// numbers): for each slot that names an address, keys[slot] becomes the compare key of
// the address's bank code followed by that of its account number, so that imported
// statement lines of the firm's own accounts can be recognised. Slots without an
// address keep their key. The address files are read in group KRD and left in the
// group they had. True when any slot named an address.
bool HouseBankKeysRead(std::array<QString, 4>& keys);

// Tells in one box (title) which receipts were left unwritten because they no longer
// stand in the book as the list, the letter or the slip read them: gone, or their open
// amount changed since. receipts: "R-3 vom 10.03.24" each; nothing is told when empty.
void TellNotWritten(const QStringList& receipts, const QString& title);
// A receipt as TellNotWritten names it: "R-3 vom 10.03.24".
QString ReceiptName(const rt::Fixed<10>& nr, const rt::PackedDate& date);

} // namespace OfpShared
