// The move of books of the old layout from the client directory into the year directory.
#include "RBX_F.h"

#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"

namespace RBX_F {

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
