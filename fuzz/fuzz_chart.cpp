// Fuzz target of the chart reader: the input is the chart of client company 1, 2024,
// loaded as the program loads it.
#include "FuzzReader.h"

#include "FIBU_F.h"
#include "QV_FIL.h"

using namespace FIBU_F;

namespace {
constexpr int Mdt = 1, Jahr = 124;
QString path() { return fuzz::Native(QV_FIL::FibuYearDir(Mdt, Jahr) + KplFileName(Mdt, Jahr)); }
} // namespace

const char* const fuzz::TargetName = "chart";

void fuzz::TargetWrite(Input& in, const QByteArray& data) { in.add(path(), data); }

void fuzz::TargetRead() { KplFile("load", Mdt, Jahr); }

QByteArray fuzz::TargetSeed()
{
    // The standard chart the program ships, saved as the year's chart.
    KplFile("load", Mdt, Jahr);
    KplFile("save", Mdt, Jahr);
    return ReadFile(path());
}
