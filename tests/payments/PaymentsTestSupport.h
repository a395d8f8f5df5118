#pragma once
// A fresh data directory with client company 1 chosen, the collector and clearing state
// reset, and builders of collector items, for the tests of the payment-order collector
// and the clearing run.
#include "CLEARING_run.h"
#include "CLG_F.h"
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TestSupport.h"
#include "ZVX_U.h"

#include <QFile>

struct PayEnv {
    rt::test::TempDataDir dir;
    rt::test::ScopedProgramSettings settings;
    rt::test::Restore<MDT_F::MdtRecord> mdt{MDT_F::Mdt, MDT_F::MdtRecord()};

    PayEnv()
    {
        QV_Sys::DataPath = rt::storedDir(dir.data());
        MDT_F::MdtNr = 1;
        Heute = "15.03.2026";
        QV_STD::WhgModus = 0;
        QV_STD::FileOpenPatienceMs = 0;
        QV_FIL::RecLockPatienceMs = 0;
        reset();
    }
    ~PayEnv()
    {
        reset();
        QV_STD::DriveMap(1, QString());
    }
    static void reset()
    {
        ZVX_U::ZvxClose();
        ZVX_U::ZvxUnlock(-1);
        CLG_F::DtausClose();
        CLG_F::DtausFault.clear();
        ZVX_U::Zvx = ZVX_U::ZvxRecord();
        CLEARING::V = CLEARING::Vars();
        CLEARING::DruckeBeleg = nullptr;
    }
    QString zvxFile() const { return dir.data() + "/ZVX.qvd"; }
    QByteArray bytes(const QString& native) const { return rt::test::readFile(native); }
};

// One order as the writers prepare it (bank data cleaned with ZvxDigits).
inline ZVX_U::ZvxRecord zvxItem(const QString& art, const QString& empName, const QString& empBlz,
                                const QString& empKto, double betrag, const QString& zweck,
                                int empNr = 0)
{
    ZVX_U::ZvxRecord r;
    r.Art = art;
    r.Datum = QV_STD::DateToPackedDate(Heute);
    r.AbsNr = 1;
    r.AbsName = "Hausverwaltung Lindenhof GmbH Kassel";
    r.AbsBlz = ZVX_U::ZvxDigits("520 503 53");
    r.AbsKtoNr = ZVX_U::ZvxDigits("1-234-567");
    r.AbsBank = "Sparkasse Kassel";
    r.EmpNr = qint16(empNr);
    r.EmpName = empName;
    r.EmpBlz = ZVX_U::ZvxDigits(empBlz);
    r.EmpKtoNr = ZVX_U::ZvxDigits(empKto);
    r.EmpBank = "Bank";
    r.Betrag = betrag;
    r.Zweck = zweck;
    return r;
}

inline bool addItem(const ZVX_U::ZvxRecord& r)
{
    ZVX_U::Zvx = r;
    return ZVX_U::ZvxAdd();
}
