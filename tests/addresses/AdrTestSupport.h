#pragma once
// A fresh data directory for one address-book test: client company 1 current, today
// 14.12.2026 (working year 126), no VAT rates, every address file closed.
#include "ADR_F.h"
#include "Globals.h"
#include "IDX_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include "../fibu/FibuTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace adrtest {

// The byte-level file helpers of the Fibu tests serve here as well.
using fibutest::readAll;
using fibutest::writeAll;

inline QByteArray golden(const QString& name) { return readAll(rt::test::testData(name)); }

struct AdrDir {
    rt::test::TempDataDir dir;
    rt::test::ScopedProgramSettings settings;
    explicit AdrDir(const QString& grp = "DBT")
    {
        QV_Sys::DataPath = rt::storedDir(dir.data());
        MDT_F::MdtNr = 1;
        MDT_F::Mdt = MDT_F::MdtRecord();
        Heute = "14.12.2026";
        QV_STD::WhgModus = 0;
        QV_FIL::UstSatz = {};
        reset();
        ADR_F::AdrHead.Grp = grp;
    }
    ~AdrDir() { reset(); }
    static void reset()
    {
        ADR_F::AdrReset();
        IDX_F::IdxFile("close", QString());
        ADR_F::AdrHead = ADR_F::AdrHeadRecord();
        ADR_F::Adr = ADR_F::AdrRecord();
        ADR_F::AdrVal = ADR_F::AdrValRecord();
    }
    // Native paths: the address folder of the data directory, the client directory,
    // a Fibu year folder of client 1.
    QString book(const QString& name = QString()) const { return dir.data() + "/ADRBOOK/" + name; }
    QString data(const QString& name = QString()) const { return dir.data() + "/" + name; }
    QString client(const QString& name = QString()) const { return dir.data() + "/MDT001/" + name; }
    QString year(int jahr, const QString& name = QString()) const
    {
        return client(QString("FIBU%1/").arg(jahr + 1900) + name);
    }
};

// Record n (1-based) of a file of records of length len.
inline QByteArray fileRecord(const QString& path, int n, int len) { return readAll(path).mid((n - 1) * len, len); }

} // namespace adrtest
