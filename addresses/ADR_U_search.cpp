// Finding an address by code or name: a prefix search over one sort order of the
// book's sorted index, with the pick list deciding among several matches.
#include "ADR_U.h"

#include "ADR_F.h"
#include "Busy.h"
#include "Codec.h"
#include "Dialogs.h"
#include "IDX_F.h"
#include "QV_STD.h"

#include <cmath>
#include <cstdlib>

namespace ADR_U {

namespace {

using ADR_F::AdrHead;

// Keys compare by the character codes the files hold.
int compareKeys(const QString& a, const QString& b)
{
    const QByteArray x = rt::toCp1252(a), y = rt::toCp1252(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

// The key at position p cut or padded to the length of text, compared with it.
int compareAt(int p, const QString& text, int sortKey, int fieldNo)
{
    QString key(text.size(), QChar(' '));
    AdrIdxKey(p, key, sortKey, fieldNo);
    return compareKeys(key, text);
}

int indexEntry(int position, int order)
{
    int v = 0;
    IDX_F::IdxRec("get", position, order, v);
    return v;
}

} // namespace

void AdrIdxKey(int position, QString& buffer, int sortKey, int fieldNo)
{
    const int width = int(buffer.size());
    const int n = indexEntry(position, sortKey);
    // An empty index entry has no address: its key is blank (reading record 0 would
    // read the header over the caller's).
    const QString key = n > 0 ? ADR_F::AdrSortKey(n, fieldNo) : QString();
    buffer = key.left(width).leftJustified(width, QChar(' '));
}

int AdrIdxSearch(QString& text, int sortKey, int& position, int& first, int& last, int count, int fieldNo)
{
    text = QV_STD::StrFormat("v", 0, text);
    position = 1;
    first = 1;
    last = count;
    if (text.isEmpty()) return 0;
    if (count < 1) return 1;

    // Halving: the step shrinks to 0 and p settles before the first key not smaller
    // than the text, or on it.
    int p = int(std::floor(count / 2.0 + 0.5));
    int s = p;
    while (s > 0) {
        const int c = compareAt(p, text, sortKey, fieldNo);
        s = s > 1 ? int(std::floor(s / 2.0 + 0.5)) : 0;
        p = c < 0 ? p + s : p - s;
        if (p < 1) p = 1;
        if (p > count) p = count;
    }
    while (p < count && compareAt(p, text, sortKey, fieldNo) < 0) ++p;
    position = p;
    if (compareAt(p, text, sortKey, fieldNo) != 0) return 1;

    first = p;
    while (p < count && compareAt(p, text, sortKey, fieldNo) == 0) ++p;
    last = compareAt(p, text, sortKey, fieldNo) == 0 ? count : p - 1;
    return 0;
}

int AdrSearch(const QString& group, const QString& text, int sortKey, int keepOpen, int& position)
{
    ADR_F::AdrFile("feld");
    int order = sortKey;
    QString wanted = text;
    if (sortKey < 0) {
        if (!wanted.isEmpty() && QStringLiteral("*+#,.-").contains(wanted[0])) {
            order = 1;
            wanted.remove(0, 1);
        } else {
            order = 0;
        }
    }
    if (order > 3) order = 0;

    QString master;
    if (keepOpen == 0) {
        AdrHead.Grp = group;
        if (ADR_F::AdrFile("open") != 1) return 0;
        ADR_F::AdrFile("get", 0);
        master = AdrHead.Grp.str() + "STM";
        IDX_F::IdxFile("create", master, AdrHead.RecMax);
    }
    AdrHead.aktsm = qint16(order);

    int result = 0;
    if (AdrHead.anzd <= 0) {
        rt::MsgBox("Keine Adressdaten " + group + "!", rt::OkOnly | rt::Exclamation, QStringLiteral("Adressbuch"));
    } else {
        const int count = AdrHead.anzd;
        int p = 0, first = 1, last = count;
        int found = 1;
        {
            rt::HourGlass wait;
            found = AdrIdxSearch(wanted, order, p, first, last, count, AdrHead.SortFeld[order]);
        }
        const int preselected = found == 0 ? first : p;
        if (found != 0) {
            first = 1;
            last = count;
        }

        int chosen = 0;
        int chosenOrder = order;
        if (first != last) {
            {
                rt::HourGlass wait;
                const int m = last - first + 1;
                AdrLstPos.assign(m + 1, 0);
                AdrLstRec.assign(m + 1, 0);
                AdrLstPos[0] = AdrLstRec[0] = m;
                for (int i = 1; i <= m; ++i) {
                    const int pos = first + i - 1;
                    AdrLstPos[i] = -pos;
                    AdrLstRec[i] = indexEntry(pos, order);
                }
                AdrLstAnz = preselected - first + 1;
                AdrLstMax = 0;
                AdrLstSrc = wanted;
                AdrLstOk = 0;
            }
            if (AdrLstShow) AdrLstShow();
            rt::doEvents();
            if (AdrLstOk == 1 && AdrLstAnz >= 1 && AdrLstAnz < int(AdrLstPos.size())) {
                chosen = std::abs(AdrLstPos[AdrLstAnz]);
                chosenOrder = AdrHead.aktsm;
            }
        } else if (found == 0) {
            chosen = first;
        }

        position = chosen;
        if (chosen > 0) result = indexEntry(chosen, chosenOrder);
    }

    if (keepOpen == 0) {
        IDX_F::IdxFile("close", master);
        ADR_F::AdrFile("close");
    }
    return result;
}

} // namespace ADR_U
