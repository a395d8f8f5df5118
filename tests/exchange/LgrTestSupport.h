#pragma once
// A fresh data directory for one product-file test: client company 1 current, today
// 14.12.2026 (year value 126), currency mode 0, every product file and the index closed.
#include "Globals.h"
#include "IDX_F.h"
#include "LGR_F.h"
#include "LGR_U.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TestSupport.h"

namespace lgrtest {

using rt::test::readAll;
using rt::test::writeAll;

inline QByteArray golden(const QString& name) { return readAll(rt::test::testData(name)); }

struct LgrDir {
    rt::test::TempDataDir dir;
    LgrDir()
    {
        QV_Sys::DataPath = rt::storedDir(dir.data());
        MDT_F::MdtNr = 1;
        MDT_F::Mdt = MDT_F::MdtRecord();
        Heute = "14.12.2026";
        QV_STD::WhgModus = 0;
        reset();
    }
    ~LgrDir() { reset(); }
    static void reset()
    {
        LGR_F::LgrReset();
        IDX_F::IdxFile("close", QString());
        LGR_F::LgrSel = {0};
        LGR_F::LgrSelRec = {0};
        LGR_F::LgrBeep = nullptr;
    }
    // Native paths: the shared product folder, the client directory, the data directory.
    QString products(const QString& name = QString()) const { return dir.data() + "/PRODUKTE/" + name; }
    QString client(const QString& name = QString()) const { return dir.data() + "/MDT001/" + name; }
    QString data(const QString& name = QString()) const { return dir.data() + "/" + name; }
};

// Record n (1-based) of a file of records of length len.
inline QByteArray fileRecord(const QString& path, int n, int len) { return readAll(path).mid((n - 1) * len, len); }

inline LGR_F::LgrHeadRecord headInFile(const QString& path)
{
    return rt::decodeRecord<LGR_F::LgrHeadRecord>(readAll(path).left(256));
}

// Creates count products with the lock flag; their record numbers.
inline std::vector<int> makeProducts(int count)
{
    std::vector<int> recs;
    for (int i = 0; i < count; ++i) {
        int pos = 0;
        recs.push_back(LGR_F::LgrNewRec(1, pos, 1));
    }
    return recs;
}

} // namespace lgrtest
