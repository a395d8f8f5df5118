#pragma once
// A fresh data directory for one receipt-file test, with the three kinds closed, no
// lock held, empty buffers and client company 1 current.
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rbxtest {

using rt::test::readAll;
using rt::test::writeAll;

inline void reset()
{
    using namespace RBX_F;
    for (auto fn : {&RbFile, &ZbFile, &OpFile}) {
        fn("unlock", 0, 0, -1);
        fn("close", 0, 0, 0);
    }
    RbHead = {};
    ZbHead = {};
    OpHead = {};
    Rb = {};
    Zb = {};
    Op = {};
}

struct RbxDir {
    rt::test::TempDataDir dir;
    rt::test::ScopedProgramSettings settings;
    RbxDir()
    {
        QV_Sys::DataPath = rt::storedDir(dir.data());
        MDT_F::MdtNr = 1;
        reset();
    }
    ~RbxDir() { reset(); }
    QString mdt(int n, const QString& name = QString()) const
    {
        return dir.data() + QString("/MDT%1/").arg(n, 3, 10, QChar('0')) + name;
    }
    QString year(int n, int jahr, const QString& name = QString()) const
    {
        return mdt(n) + QString("FIBU%1/").arg(jahr + 1900) + name;
    }
};

// A receipt with a number, net and VAT amount, the rest as "init" leaves it.
inline RBX_F::RbRecord receipt(const QString& nr, double netto, double ust, qint16 status = 0)
{
    RBX_F::RbRecord r;
    r.BelNr = nr;
    r.BelDatum = rt::PackedDate(124, 3, 1);
    r.Netto = netto;
    r.USt = ust;
    r.Status = status;
    return r;
}

// Appends receipts to the receipt book of group, client 1 and 2024.
inline void fillBook(const QString& group, const std::vector<RBX_F::RbRecord>& recs)
{
    RBX_F::RbHead.Gruppe = group;
    for (const auto& r : recs) {
        RBX_F::Rb = r;
        RBX_F::RbFile("newdat", 1, 124, 0);
    }
}

// The receipt numbers of data records 1..count as the file holds them.
inline QStringList numbers(int count)
{
    QStringList l;
    RBX_F::RbFile("ot", 1, 124, 0);
    for (int i = 1; i <= count; ++i) {
        RBX_F::RbFile("get", 1, 124, i);
        l << RBX_F::Rb.BelNr.trimmed();
    }
    RBX_F::RbFile("ct", 1, 124, 0);
    return l;
}

// A note of the pattern ("RRMK*") stands in dir with its first line written (a note cut
// before its line names nothing, and its repair only removes it).
inline bool noteWritten(const QString& dir, const char* pattern)
{
    for (const QString& name : QDir(dir).entryList({QString::fromLatin1(pattern)}, QDir::Files)) {
        const QByteArray bytes = rt::test::readAll(QDir(dir).filePath(name));
        if (!bytes.isEmpty() && bytes[0] != '\0') return true;
    }
    return false;
}

} // namespace rbxtest
