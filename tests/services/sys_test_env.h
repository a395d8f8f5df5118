#pragma once
// A fresh data and installation directory with the shared state of the client-company
// table and the parameter files reset, for the tests of those file layers.
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QFile>

struct SysEnv {
    rt::test::TempDataDir dir;
    rt::test::ScopedProgramSettings settings;

    SysEnv()
    {
        reset();
        QV_Sys::DataPath = rt::storedDir(dir.data());
    }
    ~SysEnv() { reset(); }
    static void reset()
    {
        MDT_F::MdtFile("close");
        MDT_F::MdtFile("unlock", 0);
        QVWSW::CfgGlobal("c");
        QVWSW::CfgMdt("c");
        MDT_F::MdtFile("init");
        MDT_F::MdtNr = MDT_F::MdtPrev = 0;
        UsrSlot = 0;
        Heute = "15.03.2026";
        QV_STD::WhgModus = 0;
        QV_Sys::SysVar.fill(QString());
        QV_Sys::FamilyFlag = false;
        QV_FIL::UstSatz.fill(0);
        QV_FIL::SktSatz.fill(0);
    }
    // Bytes of a file below the test root ("DATA/MDTLIB.DAT").
    QByteArray bytes(const QString& rel) const
    {
        QFile f(dir.path(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& rel, const QByteArray& b) const
    {
        QFile f(dir.path(rel));
        if (f.open(QIODevice::WriteOnly)) f.write(b);
    }
    static QByteArray golden(const QString& name)
    {
        QFile f(rt::test::testData(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
