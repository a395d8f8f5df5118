#pragma once
// The reads of the parameter files FBSYS.CFG that the fuzz targets run: everything a
// window or run reads from them, nothing it stores.
#include "QVWSW.h"

namespace fuzz::cfg {

inline void readAll()
{
    int i1 = 0, i2 = 0, i3 = 0, i4 = 0, month = 0, year = 0;
    QVWSW::CfgUst("get");
    QVWSW::CfgParm("get", i1, i2, i3, i4, month, year);
    int rech = 0, lief = 0, auftr = 0;
    QVWSW::CfgRec78("get", rech, lief, auftr);
    int a1 = 0, a2 = 0, a3 = 0, a4 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, r = 0;
    QVWSW::CfgRec23("get", a1, a2, a3, a4, b1, b2, b3, b4, r);
    QVWSW::CfgMdt("c");
    QVWSW::CfgGlobal("c");
}

} // namespace fuzz::cfg
