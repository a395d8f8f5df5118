#pragma once
// A fresh data directory for one scheduled-entry test: a client-company table with
// clients 1 and 2, client 1 current, the scheduled-entry file closed and unlocked.
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QVWSW.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "SLL_F.h"
#include "TestSupport.h"

namespace slltest {

inline void reset()
{
    SLL_F::SllFile("unlock", 0);
    SLL_F::SllFile("close", 0);
    SLL_F::SllHead = {};
    SLL_F::Sll = {};
    MDT_F::MdtFile("close");
    MDT_F::MdtFile("unlock", 0);
    QVWSW::CfgGlobal("c");
    QVWSW::CfgMdt("c");
    MDT_F::MdtFile("init");
    MDT_F::MdtNr = MDT_F::MdtPrev = 0;
}

struct SllDir {
    rt::test::TempDataDir dir;
    explicit SllDir(int clients = 2)
    {
        reset();
        Heute = "05.03.2024";
        QV_Sys::DataPath = rt::storedDir(dir.data());
        MDT_F::MdtLast();
        for (int n = 2; n <= clients; ++n) MDT_F::MdtNew();
        MDT_F::MdtNr = 1;
        MDT_F::MdtFile("get", 1);
    }
    ~SllDir() { reset(); }
    // Path of the scheduled-entry file of client n.
    QString file(int n) const
    {
        return dir.data() + QString("/MDT%1/SLL.%1").arg(n, 3, 10, QChar('0'));
    }
    QByteArray bytes(int n) const { return rt::test::readFile(file(n)); }
};

inline rt::PackedDate date(const char* text) { return QV_STD::DateToPackedDate(QString::fromLatin1(text)); }

// TermBits of client n as the table holds it; MDT_F::Mdt is left as it was.
inline qint16 termBits(int n)
{
    const MDT_F::MdtRecord keep = MDT_F::Mdt;
    MDT_F::MdtFile("get", n);
    const qint16 bits = MDT_F::Mdt.TermBits;
    MDT_F::Mdt = keep;
    return bits;
}

// The due dates of the file as texts, "" for an empty slot.
inline QStringList dues(int mdt)
{
    SLL_F::SllFile("get", mdt, 0);
    QStringList l;
    for (const auto& d : SLL_F::SllHead.SllDue) l << QV_STD::PackedToText(d);
    return l;
}

} // namespace slltest
