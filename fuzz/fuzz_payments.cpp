// Fuzz target of the payment book reader: the input is the debtors' payment book of
// client company 1, 2024; the book is opened and every payment its header counts read.
#include "BookTarget.h"

using namespace RBX_F;
using namespace fuzz::book;

const char* const fuzz::TargetName = "payments";

void fuzz::TargetWrite(Input& in, const QByteArray& data) { in.add(path("ZB"), data); }

void fuzz::TargetRead()
{
    ZbHead.Gruppe = "DBT";
    if (ZbFile("ot", Mdt, Jahr, 0) == 1) {
        ZbFile("get", Mdt, Jahr, 0);
        const int count = qBound(0, int(ZbHead.AnzDat), 500);
        for (int n = 1; n <= count; ++n) ZbFile("get", Mdt, Jahr, n);
    }
    ZbFile("close", Mdt, Jahr, 0);
}

QByteArray fuzz::TargetSeed()
{
    ZbHead.Gruppe = "DBT";
    for (int i = 1; i <= 2; ++i) {
        ZbFile("init", Mdt, Jahr, 0);
        Zb.BelIdx = qint16(i);
        Zb.BelNr = QStringLiteral("R-%1").arg(i);
        Zb.ZahlDatum = rt::PackedDate(Jahr, 4, i);
        Zb.Betrag = 59.5 * i;
        Zb.AdrIdx = qint16(i);
        ZbFile("newdat", Mdt, Jahr, 0);
    }
    ZbFile("close", Mdt, Jahr, 0);
    return ReadFile(path("ZB"));
}
