// Fuzz target of the balance file reader: the input is the balance file of client
// company 1, 2024; every period header and the balances of the first keys are read.
#include "FuzzReader.h"

#include "FIBU_F.h"
#include "QV_FIL.h"

using namespace FIBU_F;

namespace {
constexpr int Mdt = 1, Jahr = 124;
QString path() { return fuzz::Native(QV_FIL::FibuYearDir(Mdt, Jahr) + SldFileName(Mdt, Jahr)); }
} // namespace

const char* const fuzz::TargetName = "balances";

void fuzz::TargetWrite(Input& in, const QByteArray& data) { in.add(path(), data); }

void fuzz::TargetRead()
{
    SldFile("open", Mdt, Jahr, 0, 0);
    for (int per = 0; per < SldPeriods; ++per) {
        SldFile("get", Mdt, Jahr, per, 0);
        for (int key = 1; key <= 12; ++key) SldFile("get", Mdt, Jahr, per, key);
    }
    SldFile("get", Mdt, Jahr, 13, KplMax);
    SldFile("close", Mdt, Jahr, 0, 0);
}

QByteArray fuzz::TargetSeed()
{
    SldFile("open", Mdt, Jahr, 0, 0);
    for (int key = 1; key <= 4; ++key) {
        SldWert = 100.5 * key;
        SldFile("put", Mdt, Jahr, 3, key);
    }
    SldHead = SldHeader();
    SldHead.Anz = 4;
    SldFile("put", Mdt, Jahr, 3, 0);
    SldFile("close", Mdt, Jahr, 0, 0);
    return ReadFile(path());
}
