// The file procedures' command words: a word a procedure does not know stops a debug
// build (the tests' build) at once, so that a misspelt word fails the test that reaches
// it; a release build answers as the procedure always did.
#include "ADR_F.h"
#include "FBKNN_F.h"
#include "FIBU_F.h"
#include "IDX_F.h"
#include "LGR_F.h"
#include "MDT_F.h"
#include "OBJ_F.h"
#include "QV_FIL.h"
#include "QV_Sys.h"
#include "QVWSW.h"
#include "RBX_F.h"
#include "SLL_F.h"
#include "TRMZAHL_F.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

TEST(CommandWords, AMisspeltWordStopsTheDebugBuild)
{
    const QString w = QStringLiteral("puts");   // "put" misspelt
    QString master = QStringLiteral("DBTSTM");
    QString mark;
    struct Case {
        const char* procedure;
        std::function<int()> call;
        int release;   // the answer of a release build
    } cases[] = {
        {"FIBU_F::JrnFile", [&] { return FIBU_F::JrnFile(w, 1, 126, 1, 1); }, 1},
        {"FIBU_F::SldFile", [&] { return FIBU_F::SldFile(w, 1, 126, 1, 1); }, 1},
        {"FIBU_F::KplFile", [&] { return FIBU_F::KplFile(w, 1, 126); }, 0},
        {"FIBU_F::KstFile", [&] { return FIBU_F::KstFile(w); }, 0},
        {"FBKNN_F::KnnFile", [&] { return FBKNN_F::KnnFile(w, "FBK"); }, 0},
        {"ADR_F::AdrFile", [&] { return ADR_F::AdrFile(w, 1); }, 1},
        {"ADR_F::AdrHeadParm", [&] { return ADR_F::AdrHeadParm(w, 1); }, 1},
        {"ADR_F::AgexFile", [&] { return ADR_F::AgexFile(w, 1); }, 1},
        {"ADR_F::HvxFile", [&] { return ADR_F::HvxFile(w, 1); }, 1},
        {"ADR_F::VrrFile", [&] { return ADR_F::VrrFile(w, 126, 1); }, 1},
        {"ADR_F::VtrgFile", [&] { return ADR_F::VtrgFile(w, 126, 1); }, 1},
        {"LGR_F::LgrFile", [&] { return LGR_F::LgrFile(w, 1); }, 1},
        {"LGR_F::SldFile", [&] { return LGR_F::SldFile(w, 126, 1); }, 1},
        {"RBX_F::RbFile", [&] { return RBX_F::RbFile(w, 1, 126, 1); }, 1},
        {"RBX_F::ZbFile", [&] { return RBX_F::ZbFile(w, 1, 126, 1); }, 1},
        {"RBX_F::OpFile", [&] { return RBX_F::OpFile(w, 1, 126, 1); }, 1},
        {"MDT_F::MdtFile", [&] { return MDT_F::MdtFile(w, 1); }, 0},
        {"OBJ_F::ObjFile", [&] { return OBJ_F::ObjFile(w, 1, 1); }, 0},
        {"SLL_F::SllFile", [&] { return SLL_F::SllFile(w, 1, 1); }, 1},
        {"TRMZAHL_F::TrmFile", [&] { return TRMZAHL_F::TrmFile(w, 1); }, 0},
        {"IDX_F::IdxFile", [&] { return IDX_F::IdxFile(w, master, 1); }, 0},
        {"QVWSW::CfgGlobal", [&] { return QVWSW::CfgGlobal(w); }, 0},
        {"QVWSW::CfgMdt", [&] { return QVWSW::CfgMdt(w); }, 0},
        {"QV_FIL::FbParmFile", [&] { return QV_FIL::FbParmFile(w, 1, 126); }, 0},
        {"QV_Sys::SysVarFile", [&] { return QV_Sys::SysVarFile(w, QString()); }, 0},
        {"QV_Sys::CfgFile", [&] { return QV_Sys::CfgFile(w, mark); }, 0},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
#ifndef QT_NO_DEBUG
        // The message names the procedure and the word.
        EXPECT_DEATH(c.call(), std::string(c.procedure) + ": unknown command word \"puts\"") << c.procedure;
#else
        EXPECT_EQ(c.call(), c.release) << c.procedure;
#endif
    }
}
