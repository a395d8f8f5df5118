// Fuzz target of the global parameter file reader: the input is FBSYS.CFG of the data
// folder, read as the program reads its settings.
#include "CfgTarget.h"
#include "FuzzReader.h"

#include "QV_Sys.h"

namespace {
QString path() { return fuzz::Native(QV_Sys::DataPath + "FBSYS.CFG"); }
} // namespace

const char* const fuzz::TargetName = "cfg_global";

void fuzz::TargetWrite(Input& in, const QByteArray& data)
{
    File& f = in.add(path(), data);
    // A period of month 0 is completed with today's at the first read (record 6).
    f.mayFill.push_back({5 * 8, 4, 5 * 8, 2});
}

void fuzz::TargetRead() { cfg::readAll(); }

QByteArray fuzz::TargetSeed()
{
    QVWSW::CfgGlobal("o");
    QVWSW::CfgGlobal("c");
    return ReadFile(path());
}
