// Finding an address by code or name: a prefix search over one sort order of the
// book's index, halving over the part the last sort put in order and reading the new
// addresses behind it key by key, with the pick list deciding among several matches.
#include "ADR_U.h"

#include "ADR_F.h"
#include "Busy.h"
#include "Codec.h"
#include "Dialogs.h"
#include "IDX_F.h"
#include "QV_STD.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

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

// The key at position p in full, as the bytes the files compare.
QByteArray keyAt(int p, int sortKey, int fieldNo)
{
    const int n = indexEntry(p, sortKey);
    return n > 0 ? rt::toCp1252(ADR_F::AdrSortKey(n, fieldNo)) : QByteArray();
}

// How many positions of the open index the last sort put in order. The addresses added
// since stand behind them, from the first unsorted position the index keeps, until the
// next sort. An index whose header does not read counts as unsorted throughout: it is
// searched key by key, so that nothing is missed.
int sortedPositions(int count)
{
    int first = 0;
    if (IDX_F::IdxHeader(1, first) != 1) return 0;
    if (first <= 0 || first > count) return count;
    return first - 1;
}

// AdrIdxSearch over the sorted positions 1..sorted of count, text already normalised.
int halve(const QString& text, int sortKey, int& position, int& first, int& last, int count, int sorted, int fieldNo)
{
    position = 1;
    first = 1;
    last = count;
    if (sorted < 1) return 1;

    // Halving: the step shrinks to 0 and p settles before the first key not smaller
    // than the text, or on it.
    int p = int(std::floor(sorted / 2.0 + 0.5));
    int s = p;
    while (s > 0) {
        const int c = compareAt(p, text, sortKey, fieldNo);
        s = s > 1 ? int(std::floor(s / 2.0 + 0.5)) : 0;
        p = c < 0 ? p + s : p - s;
        if (p < 1) p = 1;
        if (p > sorted) p = sorted;
    }
    while (p < sorted && compareAt(p, text, sortKey, fieldNo) < 0) ++p;
    position = p;
    if (compareAt(p, text, sortKey, fieldNo) != 0) return 1;

    first = p;
    while (p < sorted && compareAt(p, text, sortKey, fieldNo) == 0) ++p;
    last = compareAt(p, text, sortKey, fieldNo) == 0 ? sorted : p - 1;
    return 0;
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
    return halve(text, sortKey, position, first, last, count, sortedPositions(count), fieldNo);
}

AdrMatches AdrIdxFind(QString& text, int sortKey, int count, int fieldNo)
{
    AdrMatches m;
    text = QV_STD::StrFormat("v", 0, text);
    if (count < 1) return m;
    if (text.isEmpty()) {
        for (int p = 1; p <= count; ++p) m.positions.push_back(p);
        return m;
    }
    const QByteArray t = rt::toCp1252(text);
    struct Key {
        QByteArray key;
        int position = 0;
    };
    std::vector<Key> hits;
    // Of the keys that do not match, the first one after the text and the last one
    // before it: the nearest is the first after, else the last before.
    Key after, before;
    auto beside = [&](const Key& k) {
        if (t < k.key) {
            if (after.position == 0 || k.key < after.key) after = k;
        } else if (before.position == 0 || before.key < k.key) {
            before = k;
        }
    };

    // The sorted positions by halving: their matches stand together, and where none
    // matches, the position found holds their nearest key.
    const int sorted = sortedPositions(count);
    int position = 0, first = 1, last = count;
    if (halve(text, sortKey, position, first, last, count, sorted, fieldNo) == 0) {
        for (int p = first; p <= last; ++p) hits.push_back({keyAt(p, sortKey, fieldNo), p});
    } else if (sorted >= 1) {
        beside({keyAt(position, sortKey, fieldNo), position});
    }
    // The new addresses behind them, key by key.
    for (int p = sorted + 1; p <= count; ++p) {
        Key k{keyAt(p, sortKey, fieldNo), p};
        if (k.key.startsWith(t)) hits.push_back(std::move(k));
        else beside(k);
    }

    // In the order of their keys, the sorted ones first among equal keys: a key that is
    // the text itself comes before every longer one that begins with it.
    std::stable_sort(hits.begin(), hits.end(), [](const Key& a, const Key& b) { return a.key < b.key; });
    for (const Key& k : hits) {
        m.positions.push_back(k.position);
        if (k.key == t) ++m.exact;
    }
    if (hits.empty()) m.nearest = after.position > 0 ? after.position : before.position;
    return m;
}

void AdrLstFill(const AdrMatches& m, int order, int count)
{
    std::vector<int> list = m.positions;
    int preselected = 1;
    if (list.empty()) {
        for (int p = 1; p <= count; ++p) list.push_back(p);
        preselected = std::max(1, m.nearest);
    }
    const int n = int(list.size());
    AdrLstPos.assign(size_t(n) + 1, 0);
    AdrLstRec.assign(size_t(n) + 1, 0);
    AdrLstPos[0] = AdrLstRec[0] = n;
    for (int i = 1; i <= n; ++i) {
        AdrLstPos[size_t(i)] = -list[size_t(i - 1)];
        AdrLstRec[size_t(i)] = indexEntry(list[size_t(i - 1)], order);
    }
    AdrLstAnz = preselected;
    AdrLstMax = 0;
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
        AdrMatches found;
        {
            rt::HourGlass wait;
            found = AdrIdxFind(wanted, order, count, AdrHead.SortFeld[order]);
        }

        int chosen = 0;
        int chosenOrder = order;
        // The only match is taken, and so is the only address whose key is the text
        // itself where longer keys begin with it too: "K2" is K2, not K20. Several
        // matches, or none in a book of several addresses, go to the pick list.
        if (found.positions.size() == 1 || found.exact == 1) {
            chosen = found.positions.front();
        } else if (found.positions.size() > 1 || count > 1) {
            {
                rt::HourGlass wait;
                AdrLstFill(found, order, count);
                AdrLstSrc = wanted;
                AdrLstOk = 0;
            }
            if (AdrLstShow) AdrLstShow();
            rt::doEvents();
            if (AdrLstOk == 1 && AdrLstAnz >= 1 && AdrLstAnz < int(AdrLstPos.size())) {
                chosen = std::abs(AdrLstPos[AdrLstAnz]);
                chosenOrder = AdrHead.aktsm;
            }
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
