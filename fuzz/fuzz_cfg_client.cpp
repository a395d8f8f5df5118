// Fuzz target of the client parameter file reader: the input is FBSYS.CFG of client
// company 1, read as the program reads its settings.
#include "CfgTarget.h"
#include "FuzzReader.h"

#include "MDT_F.h"

namespace {
QString path() { return fuzz::Native(MDT_F::MdtDir(1, 0) + "FBSYS.CFG"); }
} // namespace

const char* const fuzz::TargetName = "cfg_client";

void fuzz::TargetWrite(Input& in, const QByteArray& data) { in.add(path(), data); }

void fuzz::TargetRead() { cfg::readAll(); }

QByteArray fuzz::TargetSeed()
{
    QVWSW::CfgMdt("o");
    QVWSW::CfgMdt("c");
    return ReadFile(path());
}
