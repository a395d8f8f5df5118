#pragma once
// The standard chart and identifier lists that the program ships, built from their
// readable tables in resources/src (used by the tests and the helper that rebuilds
// the shipped files).
#include "FBKNN_F.h"
#include "FIBU_F.h"

#include <QFile>
#include <QStringList>

#include <vector>

namespace fibutest {

// One identifier as the identifier-list files store it (32 bytes).
using StdKnnRecord = FBKNN_F::KnnRecord;

inline const QStringList StdListKeys = {"FBK", "UMSK", "EINK", "ZEK", "ZAK", "WEGK"};

// The rows of a table: tab-separated fields, comment lines (#) skipped.
inline std::vector<QStringList> readTable(const QString& path)
{
    std::vector<QStringList> rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return rows;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        rows.push_back(line.split('\t'));
    }
    return rows;
}

// Chart rows: number, name, VAT key. Account key = row position.
inline QByteArray chartBytes(const std::vector<QStringList>& rows)
{
    FIBU_F::KplHeader head;
    head.Tag = "JX";
    head.Format = FIBU_F::KplFormat;
    head.Anz = qint16(rows.size());
    QByteArray out = rt::encodeRecord(head);
    int key = 0;
    for (const QStringList& r : rows) {
        FIBU_F::KplRecord a;
        a.KtoBez = r.value(0) + " " + r.value(1);   // number, blank, name
        a.Index = qint16(++key);
        a.UStID = qint16(r.value(2).toInt());
        out += rt::encodeRecord(a);
    }
    return out;
}

// Identifier rows: key, text, Per account, An account, VAT key, group.
inline QByteArray listBytes(const std::vector<QStringList>& rows)
{
    FIBU_F::ListFileHead head;
    head.Tag = "JX";
    head.Format = FBKNN_F::KnnFormat;
    head.Anz = qint16(rows.size());
    QByteArray out = rt::encodeRecord(head);
    for (const QStringList& r : rows) {
        StdKnnRecord k;
        k.Kenner = r.value(0);
        k.KnnBez = r.value(1);
        k.PerKonto = r.value(2);
        k.AnKonto = r.value(3);
        k.UStID = qint16(r.value(4).toInt());
        k.Gruppe = qint16(r.value(5).toInt());
        out += rt::encodeRecord(k);
    }
    return out;
}

// The shipped files and the bytes their tables give. Every member of the family reads
// its standard chart and lists under its own names; each is shipped under every name a
// member reads, with the same content, so a new client company of any member starts
// with a chart and its lists.
struct StdFile {
    QString name;
    QByteArray bytes;
};
inline const QStringList& StdChartNames()
{
    static const QStringList names = {"FKPLSTD_FV.qvd", "FKPLSTD_HV.qvd", "FKPLSTD_FW.qvd"};
    return names;
}
inline const QStringList& StdListPrefixes()
{
    static const QStringList prefixes = {"FV_", "HV_", "FW_"};
    return prefixes;
}
inline std::vector<StdFile> standardFiles(const QString& resources)
{
    std::vector<StdFile> files;
    const QByteArray chart = chartBytes(readTable(resources + "/src/FKPLSTD_FV.tsv"));
    for (const QString& name : StdChartNames()) files.push_back({name, chart});
    for (const QString& key : StdListKeys) {
        const QByteArray list = listBytes(readTable(resources + "/src/FV_" + key + ".tsv"));
        for (const QString& prefix : StdListPrefixes()) files.push_back({prefix + key + ".qvd", list});
    }
    return files;
}

} // namespace fibutest
