// Fuzz target of the receipt book reader: the input is the debtors' receipt book of
// client company 1, 2024; the book is opened and every receipt its header counts read.
#include "BookTarget.h"

using namespace RBX_F;
using namespace fuzz::book;

const char* const fuzz::TargetName = "receipts";

void fuzz::TargetWrite(Input& in, const QByteArray& data) { in.add(path("RB"), data); }

void fuzz::TargetRead()
{
    RbHead.Gruppe = "DBT";
    if (RbFile("ot", Mdt, Jahr, 0) == 1) {
        RbFile("get", Mdt, Jahr, 0);
        const int count = qBound(0, int(RbHead.AnzDat), 500);
        for (int n = 1; n <= count; ++n) RbFile("get", Mdt, Jahr, n);
    }
    RbFile("close", Mdt, Jahr, 0);
}

QByteArray fuzz::TargetSeed() { return receiptSeed(); }
