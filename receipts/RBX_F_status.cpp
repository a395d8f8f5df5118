// Header counters, dunning levels and status bits of the receipt book under their
// locks, and the move of books of the old layout into the year directory.
#include "RBX_F.h"

#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"

namespace RBX_F {

int RbHeadAdjust(int mdt, int year, int dc, int dn, double db)
{
    const qint16 aktPos = RbHead.AktPos;
    if (RbFile("lock", mdt, year, 0) != 1) return 0;
    RbFile("get", mdt, year, 0);
    RbHead.AnzDat = qint16(RbHead.AnzDat + dc);
    RbHead.AnzSatz = RbHead.AnzDat;
    RbHead.AnzOP = qint16(RbHead.AnzOP + dn);
    RbHead.SaldoOP += db;
    RbFile("put", mdt, year, 0);
    RbFile("unlock", mdt, year, 0);
    // The caller's position survives the re-read; the file keeps its own.
    RbHead.AktPos = aktPos;
    return 1;
}

int RbDunLevel(int mdt, int year, int n, int direction)
{
    if (n < 1) return 0;
    if (RbFile("lock", mdt, year, n) != 1) return 0;
    RbFile("get", mdt, year, n);
    int level = 0;
    for (int bit = RbDun3; bit >= RbDun1; --bit) {
        if (QV_STD::BitTest(Rb.Status, bit)) {
            level = bit;
            break;
        }
    }
    if (direction < 0 && level > 0) QV_STD::BitClear(Rb.Status, level);
    if (direction > 0 && level < 3) QV_STD::BitSet(Rb.Status, level + 1);
    RbFile("put", mdt, year, n);
    RbFile("unlock", mdt, year, n);
    return 1;
}

int RbStatusSet(int mdt, int year, int n, int bit, int on)
{
    if (n < 1 || bit < 0 || bit > 15) return 0;
    if (RbFile("lock", mdt, year, n) != 1) return 0;
    RbFile("get", mdt, year, n);
    if (on != 0)
        QV_STD::BitSet(Rb.Status, bit);
    else
        QV_STD::BitClear(Rb.Status, bit);
    RbFile("put", mdt, year, n);
    RbFile("unlock", mdt, year, n);
    return 1;
}

bool RbMoveToYearDir(int mdt, int year)
{
    if (mdt <= 0) return false;   // client 0 keeps its books in the data directory itself
    const QString src = MDT_F::MdtDir(mdt, 1);
    const QString target = QV_FIL::FibuYearDir(mdt, year);
    const QString backup = QV_FIL::FibuYearDir(mdt, 0);
    if (src.isEmpty() || target.isEmpty()) return false;
    const struct {
        const char* kind;
        QString group;
    } books[] = {
        {"RB", RbHead.Gruppe.str()},
        {"ZB", ZbHead.Gruppe.str()},
        {"OP", OpHead.Gruppe.str()},
    };
    bool moved = false;
    for (const auto& b : books) {
        const QString name = BookFileName(b.kind, b.group, mdt, year);
        if (QV_STD::FileExists(target + name) || !QV_STD::FileExists(src + name)) continue;
        // The old file goes only once its copy in the year directory is there.
        if (!QV_STD::FileCopy(src + name, target + name)) continue;
        QV_STD::FileCopy(src + name, backup + name);
        QV_STD::FileKill(src + name);
        moved = true;
    }
    return moved;
}

} // namespace RBX_F
