#pragma once
// What the repair of a receipt book's header ("recreate", RBX_F::RbFile) found and left.
#include <QString>

namespace RBX_F {

// A header counting receipts the file does not hold (droppedFrom..droppedTo) has its
// count lowered to the file's receipts, unless payments link them (linking): then
// nothing is written. written: the header was written; readBack: it was read back from
// the file and the book passed the check of every open. count, open and saldo are that
// header's receipts, open receipts and open balance.
struct RecreateFound {
    QString path;   // the book's stored path
    int droppedFrom = 0, droppedTo = 0;
    int linking = 0;
    bool written = false;
    bool readBack = false;
    int count = 0, open = 0;
    double saldo = 0;
};
// The findings of the last "recreate".
RecreateFound RbRecreateFound();

} // namespace RBX_F
