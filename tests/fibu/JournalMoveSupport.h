#pragma once
// The kill tests of moves inside a month journal: the data directory put back before
// each kill point, and a month's entries as its file holds them.
#include "PostingTestSupport.h"

#include <QFile>
#include <QList>

namespace fibutest {

// The data directory put back as a snapshot holds it: files made since go.
inline void restoreSnapshot(const QString& dir, const std::map<QString, QByteArray>& files)
{
    FibuDir::reset();
    for (const auto& [path, bytes] : snapshot(dir))
        if (!files.count(path)) QFile::remove(path);
    for (const auto& [path, bytes] : files) rt::test::writeFile(path, bytes);
}

// The month's entries as the file at path holds them, up to its header's count. Each
// place behind the count that the file holds must be blank: no entry is hidden there.
inline QList<QByteArray> monthEntries(const QString& path)
{
    constexpr int len = rt::recordSize<FIBU_F::JrnRecord>();
    const QByteArray bytes = rt::test::readFile(path);
    const FIBU_F::JrnHeader head = rt::decodeRecord<FIBU_F::JrnHeader>(bytes.left(len));
    QList<QByteArray> entries;
    for (int n = 1; n <= head.Anz; ++n) entries << bytes.mid(qint64(n) * len, len);
    const QByteArray blank = rt::encodeRecord(FIBU_F::JrnRecord());
    for (qint64 at = qint64(head.Anz + 1) * len; at + len <= bytes.size(); at += len)
        EXPECT_EQ(bytes.mid(at, len), blank) << "place " << at / len << " behind the count";
    return entries;
}

} // namespace fibutest
