#pragma once
// Books the benchmarks write whole, byte for byte, instead of through the program: an
// address book of one group, and the receipt and payment books of a year. The caller
// fills each record; these write the files and their headers.
#include "ADR_F.h"
#include "Codec.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "RBX_F.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

namespace bench {

// Writes bytes to path (native), saying so on stderr when that fails.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "not written: %s\n", qPrintable(path));
}

// The address book of group with n addresses, fill(i, address, values) making the i-th;
// its header is then made from the file length. The book is left closed, with
// ADR_F::AdrHead.Grp set to group.
template <class Fill>
void writeAddressBook(const QString& group, int n, Fill fill)
{
    ADR_F::AdrHead.Grp = group;
    const QString dir = rt::nativePath(ADR_F::AdrDataDir());
    QByteArray stm(256, '\0'), val(1024, '\0');
    stm.reserve(256 * (n + 1));
    val.reserve(1024 * (n + 1));
    for (int i = 1; i <= n; ++i) {
        ADR_F::AdrRecord a;
        ADR_F::AdrValRecord v;
        fill(i, a, v);
        stm += rt::encodeRecord(a);
        val += rt::encodeRecord(v);
    }
    writeFile(dir + "/" + group + "STM.qvd", stm);
    writeFile(dir + "/" + group + "VAL.qvd", val);
    ADR_F::AdrFile("create");
    ADR_F::AdrFile("close");
}

// The native path of the receipt ("RB") or payment ("ZB") book of a group and year.
inline QString bookPath(const QString& kind, const QString& group, int mdt, int year)
{
    return QV_STD::FileNative(QV_FIL::FibuYearDir(mdt, year) + RBX_F::BookFileName(kind, group, mdt, year));
}

// The receipt book of group and year with n receipts, fill(i, receipt) making the i-th.
template <class Fill>
void writeReceiptBook(const QString& group, int mdt, int year, int n, Fill fill)
{
    RBX_F::RbHeadRecord h;
    h.Gruppe = group;
    h.Jahr = qint16(year);
    h.AnzDat = qint16(n);
    h.AnzSatz = qint16(n);
    QByteArray bytes = rt::encodeRecord(h);
    for (int i = 1; i <= n; ++i) {
        RBX_F::RbRecord r;
        fill(i, r);
        bytes += rt::encodeRecord(r);
    }
    writeFile(bookPath("RB", group, mdt, year), bytes);
}

// The payment book of group and year with n payments, fill(i, payment) making the i-th.
template <class Fill>
void writePaymentBook(const QString& group, int mdt, int year, int n, Fill fill)
{
    RBX_F::ZbHeadRecord h;
    h.Gruppe = group;
    h.AnzDat = qint16(n);
    QByteArray bytes = rt::encodeRecord(h);
    for (int i = 1; i <= n; ++i) {
        RBX_F::ZbRecord z;
        fill(i, z);
        bytes += rt::encodeRecord(z);
    }
    writeFile(bookPath("ZB", group, mdt, year), bytes);
}

} // namespace bench
