#pragma once
// A fresh data directory with no index open, and raw access to ".dix" files.
#include "IDX_F.h"
#include "sys_test_env.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <array>
#include <vector>

using IdxPos = std::array<int, 4>;

struct IndexEnv : SysEnv {
    IndexEnv()
    {
        reset();
        MDT_F::Mdt = MDT_F::MdtRecord();
        MDT_F::MdtNr = 0;
    }
    ~IndexEnv() { reset(); }
    static void reset()
    {
        int live = 0, first = 0;
        IDX_F::IdxBatchRemove(0, 0, live, 0, first);
        IDX_F::IdxList none;
        IDX_F::IdxSortIO("save", none, 0, 0);
        for (int i = 0; i < 10 && IDX_F::IdxIsOpen(); ++i) IDX_F::IdxFile("close", QString());
    }
    // Native path of an index below the data directory ("ADRBOOK/KRDSTM.dix").
    QString path(const QString& rel) const { return dir.data() + "/" + rel; }

    // Writes an index file: record 1 = header in all four Integers, then the positions.
    void writeDix(const QString& rel, int header, const std::vector<IdxPos>& positions) const
    {
        QDir().mkpath(QFileInfo(path(rel)).path());
        QByteArray b;
        auto put = [&](int v) {
            char c[2];
            qToLittleEndian<qint16>(qint16(v), c);
            b.append(c, 2);
        };
        for (int k = 0; k < 4; ++k) put(header);
        for (const IdxPos& p : positions)
            for (int v : p) put(v);
        QFile f(path(rel));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(b);
    }
    // Record 1 (the header) and the positions of an index file, as stored.
    std::vector<IdxPos> readDix(const QString& rel) const
    {
        QFile f(path(rel));
        std::vector<IdxPos> out;
        if (!f.open(QIODevice::ReadOnly)) return out;
        const QByteArray b = f.readAll();
        for (int at = 0; at + 8 <= b.size(); at += 8) {
            IdxPos p;
            for (int k = 0; k < 4; ++k) p[k] = qFromLittleEndian<qint16>(b.constData() + at + 2 * k);
            out.push_back(p);
        }
        return out;
    }
    static std::vector<IdxPos> same(std::initializer_list<int> recs)
    {
        std::vector<IdxPos> out;
        for (int r : recs) out.push_back({r, r, r, r});
        return out;
    }
};
