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

#include "Codec.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace adrtest {

// A new address of the selected book with code, name and first name; its number.
inline int addAddress(const QString& code, const QString& name, const QString& vorname = QString())
{
    int firstUnsorted = 0;
    const int n = ADR_F::AdrNewRec(1, firstUnsorted, 0);
    ADR_F::AdrFile("get", n);
    ADR_F::Adr.Code = code;
    ADR_F::Adr.Name = name;
    ADR_F::Adr.Vorname = vorname;
    ADR_F::AdrFile("put", n);
    return n;
}

// The address numbers at positions 1..count of sort order 0 of the index of master.
inline std::vector<int> indexEntries(const QString& master, int count)
{
    std::vector<int> out;
    QString m = master;
    if (IDX_F::IdxFile("open", m, count) != 1) return out;
    for (int p = 1; p <= count; ++p) {
        int v = 0;
        IDX_F::IdxRec("get", p, 0, v);
        out.push_back(v);
    }
    IDX_F::IdxFile("close", m);
    return out;
}

// Sorts the live positions of the selected book's index in every sort key in use, as
// the index reorganisation leaves them: by key (character codes of the files), equal
// keys by address number.
inline void sortBook()
{
    ADR_F::AdrFile("get", 0);
    const ADR_F::AdrHeadRecord head = ADR_F::AdrHead;
    const int count = head.anzd;
    QString master = head.Grp.str() + "STM";
    IDX_F::IdxFile("open", master, head.RecMax);
    IDX_F::IdxList list;
    IDX_F::IdxSortIO("load", list, count, 0);
    for (int k = 0; k < std::max<int>(1, head.anzsm); ++k) {
        std::vector<std::pair<QByteArray, int>> keyed;
        for (int p = 1; p <= count; ++p) {
            int n = 0;
            IDX_F::IdxRec("get", p, 0, n);
            keyed.emplace_back(rt::toCp1252(ADR_F::AdrSortKey(n, head.SortFeld[k])), n);
        }
        std::sort(keyed.begin(), keyed.end());
        list.assign(count + 1, 0);
        for (int p = 1; p <= count; ++p) list[p] = keyed[p - 1].second;
        IDX_F::IdxSortIO("savetrans", list, count, k);
    }
    IDX_F::IdxSortIO("save", list, count, 0);
    int none = 0;
    IDX_F::IdxHeader(2, none);
    IDX_F::IdxFile("close", master);
    ADR_F::AdrFile("close");
    ADR_F::AdrHead = head;
}

} // namespace adrtest
