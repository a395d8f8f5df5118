// The search of the receipt book window: a receipt by address code, name or number.
#include "RBX_U.h"

#include "QV_STD.h"
#include "RBX_F.h"

namespace RBX_U {

using namespace RBX_F;

int RbSearch(int mdt, int year, int field, const QString& key, int from)
{
    if (key.isEmpty() || field < 0 || field > 2) return 0;
    auto comparable = [](const QString& s) { return QV_STD::StrFormat(QStringLiteral("v"), 0, s); };
    RbFile("ot", mdt, year, 0);
    int found = 0;
    for (int i = from; i >= 1 && found == 0; --i) {
        if (RbFile("get", mdt, year, i) != 1) continue;
        switch (field) {
        case 0: found = comparable(Rb.AdrCode.str()).startsWith(key) ? i : 0; break;
        case 1: found = comparable(Rb.Name.str()).contains(key) ? i : 0; break;
        default: found = comparable(Rb.BelNr.str()).contains(key) ? i : 0; break;
        }
    }
    RbFile("ct", mdt, year, 0);
    return found;
}

} // namespace RBX_U
