#pragma once
// A fresh data and program directory for one Fibu test, with the Fibu file layer in
// its idle state (no lock, no open file, nothing loaded) and client company 1 current.
#include "FIBU_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

namespace fibutest {

using rt::test::readAll;
using rt::test::writeAll;

struct FibuDir {
    rt::test::TempDataDir dir;
    rt::test::ScopedProgramSettings settings;
    FibuDir()
    {
        QV_Sys::DataPath = rt::storedDir(dir.data());
        MDT_F::MdtNr = 1;
        reset();
    }
    ~FibuDir() { reset(); }
    static void reset()
    {
        FIBU_F::FibuLock(0, 0, 0);
        FIBU_F::JrnFile("close", 0, 0, 0, 0);
        FIBU_F::SldFile("close", 0, 0, 0, 0);
        FIBU_F::KplFile("clear", 0, 0);
        FIBU_F::KstFile("clear");
    }
    // Native paths of the places the Fibu files live in.
    QString data(const QString& name = QString()) const { return dir.data() + "/" + name; }
    QString mdt(int n, const QString& name = QString()) const
    {
        return dir.data() + QString("/MDT%1/").arg(n, 3, 10, QChar('0')) + name;
    }
    QString year(int n, int jahr, const QString& name = QString()) const
    {
        return mdt(n) + QString("FIBU%1/").arg(jahr + 1900) + name;
    }
    QString program(const QString& name = QString()) const { return dir.program() + "/" + name; }
};

} // namespace fibutest
