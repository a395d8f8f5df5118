#pragma once
// A fresh data directory for the receivables tests: client company 1 with booking and
// current year 2010, today 15.05.2011, every address file closed, the matching weight
// at its default.
#include "OfpBookSupport.h"

#include "ADRFRD_data.h"
#include "Codec.h"
#include "RBX_F.h"
#include "ADR_F.h"
#include "Globals.h"
#include "MDT_F.h"
#include "OfpShared.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

namespace frdtest {

struct FrdDir {
    rt::test::TempDataDir dir;
    rt::test::ScopedProgramSettings settings;
    rt::test::Restore<int> weight{OfpShared::OfpWichtung, OfpShared::OfpWichtungDefault};
    rt::test::Restore<int> patience{QV_FIL::RecLockPatienceMs, 0};
    FrdDir()
    {
        QV_Sys::DataPath = rt::storedDir(dir.data());
        MDT_F::MdtNr = 1;
        MDT_F::Mdt = MDT_F::MdtRecord();
        MDT_F::Mdt.Name = "Muster GmbH";
        MDT_F::Mdt.Ort = "12345 Musterstadt";
        MDT_F::Mdt.Strasse = "Hauptstr. 1";
        MDT_F::Mdt.AktJahr = 110;
        MDT_F::Mdt.AktMonat = 5;
        MDT_F::Mdt.BuchJahr = 110;
        MDT_F::Mdt.BuchMonat = 5;
        MDT_F::MdtHead = MDT_F::MdtHeader();
        Heute = "15.05.2011";
        QV_STD::WhgModus = 2;
        reset();
    }
    ~FrdDir() { reset(); }
    static void reset()
    {
        ADR_F::AdrReset();
        ADR_F::AdrHead = ADR_F::AdrHeadRecord();
        ADR_F::Adr = ADR_F::AdrRecord();
        ADR_F::AdrVal = ADR_F::AdrValRecord();
    }
    QString client(const QString& name = QString()) const { return dir.data() + "/MDT001/" + name; }
    QString docu(const QString& name = QString()) const { return dir.data() + "/DOCU/" + name; }
    // A shipped template folder of the test's own: root/RES/STDDOCU with the files named.
    QString shipTemplates(const QStringList& names) const
    {
        const QString res = dir.path("RES");
        QDir().mkpath(res + "/STDDOCU");
        for (const QString& n : names) rt::test::writeAll(res + "/STDDOCU/" + n, "shipped " + n.toLatin1());
        return res;
    }
};

// The header of the group's address book as the file holds it.
inline ADR_F::AdrHeadRecord headOf(const QString& group)
{
    const ADR_F::AdrHeadRecord mine = ADR_F::AdrHead;
    ADR_F::AdrHead.Grp = group;
    ADR_F::AdrFile("ot");
    ADR_F::AdrFile("get", 0);
    const ADR_F::AdrHeadRecord h = ADR_F::AdrHead;
    ADR_F::AdrFile("ct");
    ADR_F::AdrHead = mine;
    return h;
}

// Sets the mirrored fields of the group's address-book header.
inline void setHead(const QString& group, qint16 options, qint16 ziel, qint16 absIdx)
{
    ADR_F::AdrHead.Grp = group;
    ADR_F::AdrFile("ot");
    ADR_F::AdrFile("lock", 0);
    ADR_F::AdrFile("get", 0);
    ADR_F::AdrHead.Optionen = options;
    ADR_F::AdrHead.Ziel = ziel;
    ADR_F::AdrHead.AbsIdx = absIdx;
    ADR_F::AdrFile("put", 0);
    ADR_F::AdrFile("unlock");
    ADR_F::AdrFile("ct");
}

// Bytes of a hand-made settings file.
struct CfgBytes {
    QByteArray b;
    CfgBytes& i(int v)
    {
        char c[2];
        qToLittleEndian<qint16>(qint16(v), c);
        b.append(c, 2);
        return *this;
    }
    CfgBytes& d(double v)
    {
        char c[8];
        qToLittleEndian<double>(v, c);
        b.append(c, 8);
        return *this;
    }
    CfgBytes& t(const QByteArray& s)
    {
        i(int(s.size()));
        b.append(s);
        return *this;
    }
};

constexpr int Year = 110;   // 2010, the current year of the test's client company

inline rt::PackedDate day(int d, int m) { return rt::PackedDate(Year, m, d); }

using Receipt = ofpbook::Receipt;

// The group's receipt book of 2010, written as a file: header and records.
inline void writeBook(const QString& group, const std::vector<Receipt>& rs)
{
    ofpbook::writeBook(group, Year, {"K", "Lastschrift", "Kunde"}, rs);
}

} // namespace frdtest
