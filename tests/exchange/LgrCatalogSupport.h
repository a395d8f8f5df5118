#pragma once
// A product catalogue ready to show: named products whose creation order is the order
// of their names and codes, and the hand-over state a caller of the catalogue prepares.
#include "LgrTestSupport.h"

#include <QStringList>

namespace lgrtest {

// Products with the given names (given sorted), so that sort orders 0 (code) and 1
// (name) both stand in creation order. Their record numbers.
inline std::vector<int> catalogueProducts(const QStringList& names)
{
    std::vector<int> recs;
    for (const QString& n : names) {
        int pos = 0;
        const int rec = LGR_F::LgrNewRec(1, pos, 1);
        LGR_F::LgrFile("get", rec);
        LGR_F::LgrStm.Artikel = n;
        LGR_F::LgrFile("put", rec);
        recs.push_back(rec);
    }
    return recs;
}

// The record number at a position of a sort order of the product index.
inline int recordAt(int position, int order)
{
    int v = 0;
    IDX_F::IdxFile("ot", QString("LGRSTM"));
    IDX_F::IdxRec("get", position, order, v);
    IDX_F::IdxFile("ct", QString("LGRSTM"));
    return v;
}

// The caller's preparation: sort titles, the header with sort mode mode, every index
// position of that order unmarked, the start position start.
inline void handOver(int mode, int start)
{
    LGR_F::LgrFile("feld");
    LGR_F::LgrFile("get", 0);
    LGR_F::LgrHead.SortAktiv = qint16(mode);
    const int n = LGR_F::LgrHead.Anzahl;
    LGR_F::LgrSel.assign(std::size_t(n + 1), 0);
    LGR_F::LgrSelRec.assign(std::size_t(n + 1), 0);
    LGR_F::LgrSel[0] = n;
    LGR_F::LgrSelRec[0] = n;
    for (int k = 1; k <= n; ++k) {
        LGR_F::LgrSel[std::size_t(k)] = -k;
        LGR_F::LgrSelRec[std::size_t(k)] = recordAt(k, mode);
    }
    LGR_F::LgrSelMarked = 0;
    LGR_F::LgrSelPos = start;
    LGR_F::LgrSelResult = -1;
}

} // namespace lgrtest
