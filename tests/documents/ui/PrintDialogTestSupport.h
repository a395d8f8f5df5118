#pragma once
// A program and data directory for the print dialogs: a "SYSVAR.PRG" of known values
// (margins 20/20/20/16, top distance 10, label height 36, "Lucida Console" 9, graphic
// lines on, no preview) and the parameter files of the client company given.
#include "MDT_F.h"
#include "QVWSW.h"
#include "QV_Sys.h"
#include "Paths.h"
#include "TestSupport.h"
#include "CMNDLG.h"
#include "PrnGlobals.h"
#include "Globals.h"

#include <gtest/gtest.h>

#include <QFile>

class PrintDialogEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        closeCfg();
        MDT_F::MdtNr = 0;
        QV_Sys::SysVar.fill(QString());
        QV_Sys::SysVar[1] = QStringLiteral("Holzbau Ackermann GmbH");
        QV_Sys::DataPath = QStringLiteral("DATA");
        QV_Sys::PrnPage = {10, 20, 20, 36, 20, 16, 0, 0, 1, 9};
        QV_Sys::PrnStdFlag = false;
        QV_Sys::PrnFrame = true;
        QV_Sys::PrnFontName = QStringLiteral("Lucida Console");
        QV_Sys::PrnFontSize = 9;
        ASSERT_EQ(QV_Sys::SysVarFile("save"), 1);
        ASSERT_EQ(QV_Sys::SysVarFile("load"), 1);
        CMNDLG::PrnFontBold = CMNDLG::PrnFontItalic = CMNDLG::PrnFontUnderline = false;
        QVWSW::PrnOptBits = 0;
        PrnCopies = 0;
        PrnDlgOk = 0;
        RetKey.clear();
    }
    void TearDown() override
    {
        closeCfg();
        MDT_F::MdtNr = 0;
        QV_Sys::DataPath.clear();
    }
    static void closeCfg()
    {
        QVWSW::CfgGlobal("c");
        QVWSW::CfgMdt("c");
    }
    // Makes client company n current (0: none).
    static void client(int n)
    {
        closeCfg();
        MDT_F::MdtNr = n;
    }
    QString sysVarFile() const { return dir.program() + "/SYSVAR.PRG"; }
    QByteArray sysVarBytes() const { return rt::test::readFile(sysVarFile()); }
    // Slot i of the page set-up as the file holds it (line 2).
    qint16 storedSlot(int i) const
    {
        const QByteArray b = sysVarBytes();
        return qint16(quint8(b.at(80 + 2 * i)) | (quint8(b.at(81 + 2 * i)) << 8));
    }
    // The parameter file of client company n (0: the global one).
    QString cfgFile(int n) const
    {
        return n == 0 ? dir.data() + "/FBSYS.CFG" : dir.data() + QString("/MDT%1/FBSYS.CFG").arg(n, 3, 10, QChar('0'));
    }
    // The option word: the fourth Integer of record 1.
    int storedOptBits(int n) const
    {
        const QByteArray b = rt::test::readFile(cfgFile(n));
        if (b.size() < 8) return -1;
        return qint16(quint8(b.at(6)) | (quint8(b.at(7)) << 8));
    }

    rt::test::TempDataDir dir;
};
