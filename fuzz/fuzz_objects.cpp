// Fuzz target of the rental object reader: the input is OBJSTM.qvd of client company 1
// (its values file stays empty); the header and every unit it counts are read.
#include "FuzzReader.h"

#include "Globals.h"
#include "OBJ_F.h"
#include "Record.h"

using namespace OBJ_F;

namespace {
QString path() { return fuzz::Native(ObjDataDir(1) + "OBJSTM.qvd"); }
} // namespace

const char* const fuzz::TargetName = "objects";

void fuzz::TargetWrite(Input& in, const QByteArray& data)
{
    File& stm = in.add(path(), data);
    stm.damaged = MasterCutOrAhead(stm.bytes, ObjRecLen, rt::fieldOffset<ObjHeadRecord>("Anzahl"), -1);
}

void fuzz::TargetRead()
{
    if (ObjFile("ot", 1) == 1) {
        ObjFile("get", 1, 0);
        const int count = qBound(0, int(ObjHead.Anzahl), 200);
        for (int n = 1; n <= count; ++n) ObjFile("get", 1, n);
    }
    ObjFile("close", 1);
}

QByteArray fuzz::TargetSeed()
{
    ObjFile("open", 1);
    ObjFile("get", 1, 0);
    ObjHead.Anzahl = 2;
    ObjFile("put", 1, 0);
    for (int n = 1; n <= 2; ++n) {
        ObjFile("init", 1);
        ObjUnit.Bez = QStringLiteral("Wohnung %1").arg(n);
        ObjFile("put", 1, n);
    }
    ObjFile("close", 1);
    return ReadFile(path());
}
