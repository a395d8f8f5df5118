// Product operations on the files: new records and new products with their index
// entry, the compare keys of the sort fields and the prefix search in the index.
#include "LGR_F.h"
#include "LGR_F_detail.h"

#include "Codec.h"
#include "IDX_F.h"
#include "QV_STD.h"

#include <algorithm>

namespace LGR_F {

namespace {

QString indexMaster() { return detail::Prefix() + "STM"; }

// The product files and the product index held open for the length of a scope.
struct KeyUse {
    KeyUse()
    {
        files = LgrFile("ot") == 1;
        index = IDX_F::IdxFile("ot", indexMaster()) == 1;
    }
    ~KeyUse()
    {
        if (index) IDX_F::IdxFile("ct", indexMaster());
        if (files) LgrFile("ct");
    }
    KeyUse(const KeyUse&) = delete;
    KeyUse& operator=(const KeyUse&) = delete;
    bool files = false;
    bool index = false;
};

} // namespace

int LgrNewRecNo(int lock) { return detail::Reserve(lock); }

int LgrNewRec(int client, int& position, int lock)
{
    if (LgrFile("ot") != 1) return 0;
    int how = 0;
    // The product is written under the header lock before the header counts its
    // number: a copy ending at any point leaves no counted number without its record.
    const int rec = detail::ReserveIndexed(lock, indexMaster(), position, how, [&](int n, int) {
        LgrFile("init");
        LgrStm.Code = detail::Digits(client, 3) + detail::Digits(n, 5);
        LgrStm.Status = 1;
        LgrFile("put", n);
    });
    if (rec == 0) {
        LgrFile("ct");
        return 0;
    }

    if (lock != 0) LgrFile("lock", rec);
    SldFile("init", LgrHead.Jahr);
    SldFile("put", LgrHead.Jahr, rec);
    if (lock != 0) LgrFile("unlock");
    LgrFile("ct");
    return rec;
}

QString LgrSortKey(int rec, int field)
{
    if (rec < 1 || field < 0 || field > 4) return QString();
    LgrFile("get", rec);
    const LgrStmRecord& s = LgrStm;
    QString key;
    switch (field) {
    case 0: key = s.Code.str() + s.Artikel.str() + s.Lieferant.str(); break;
    case 1: key = s.Artikel.str(); break;
    case 2: key = s.Lieferant.str() + s.Code.str() + s.Artikel.str(); break;
    case 3: key = detail::Digits(s.Mandant, 3) + s.Code.str() + s.Artikel.str(); break;
    default:
        key = detail::Digits(s.Gruppe, 2) + detail::Digits(s.Gruppe2, 2) + detail::Digits(s.Gruppe3, 2) +
              s.Artikel.str();
        break;
    }
    return QV_STD::StrFormat("v", 0, key);
}

void LgrIdxKey(int position, QString& key, int order)
{
    const qsizetype len = key.size();
    KeyUse use;
    int v = 0;
    if (use.index) IDX_F::IdxRec("get", position, order, v);
    const int o = order < 0 || order > 3 ? 0 : order;
    const QString k = v >= 1 ? LgrSortKey(v, LgrHead.SortFeld[o]) : QString();
    key = k.left(len).leftJustified(len, QChar(' '));
}

int LgrIdxSearch(QString& key, int order, int& position, int& first, int& last, int count)
{
    key = QV_STD::StrFormat("v", 0, key);
    position = 1;
    first = 1;
    last = count;
    int result = 0;
    if (!key.isEmpty()) {
        result = 1;
        if (count >= 1) {
            KeyUse use;
            // Keys compare as the bytes the files hold, over the search key's length.
            const QByteArray want = rt::toCp1252(key);
            auto at = [&](int p) {
                QString k(key.size(), QChar(' '));
                LgrIdxKey(p, k, order);
                return rt::toCp1252(k);
            };
            int step = (count + 1) / 2;
            position = step;
            while (step > 0) {
                const QByteArray k = at(position);
                step = step > 1 ? (step + 1) / 2 : 0;
                position += k < want ? step : -step;
                position = std::clamp(position, 1, count);
            }
            QByteArray k = at(position);
            while (k < want && position < count) k = at(++position);
            if (k == want) {
                result = 0;
                first = position;
                int p = position;
                while (p < count && at(p + 1) == want) ++p;
                last = p;
            }
        }
    }
    if (result == 0 && LgrBeep) LgrBeep();
    return result;
}

double CentToAmount(qint32 hundredths) { return hundredths / 100.0; }

} // namespace LGR_F
