// Sorting the orders of an address book's index by insertion.
#include "AdrSort.h"

#include "ADR_F.h"
#include "Busy.h"
#include "Codec.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace AdrSort {

namespace {

using ADR_F::AdrHead;

const QByteArray Blank(30, ' ');

void say(const Display& show, const QString& text)
{
    if (show.status) show.status(text);
}

// The sort keys the book uses.
int keyCount() { return std::clamp<int>(AdrHead.anzsm, 1, 4); }

int fieldOf(int k) { return AdrHead.SortFeld[size_t(k)]; }

} // namespace

QString Master()
{
    QString grp = AdrHead.Grp.str();
    if (grp.trimmed().isEmpty() || grp == "ADR") grp = QStringLiteral("KRD");
    return grp + "STM";
}

QByteArray Key(const IDX_F::IdxList& order, int p, int fieldNo)
{
    if (p < 1 || p >= int(order.size()) || order[p] < 1) return Blank;
    return rt::toCp1252(ADR_F::AdrSortKey(order[p], fieldNo));
}

void IdxStateRead(Starts& start)
{
    int h = 0;
    const QString master = Master();
    if (IDX_F::IdxFile("create", master, 0) == 1) {
        IDX_F::IdxHeader(1, h);
        IDX_F::IdxFile("close", master);
    }
    start.fill(h);
}

bool NewDataTest(Starts& start)
{
    IdxStateRead(start);
    for (int k = 0; k < keyCount(); ++k)
        if (start[size_t(k)] > 0) return true;
    return false;
}

int SortStart(Mode mode, int count, Starts& start, const Display& show, bool* gotLock)
{
    rt::HourGlass wait;
    int result = 0;
    bool locked = false;
    if (mode == Update) {
        IdxStateRead(start);
        for (int k = 0; k < keyCount(); ++k) {
            int& s = start[size_t(k)];
            if (s <= 0) continue;
            // The first order also takes in the entry before the first new one.
            if (s == count && count > 1) s = count - 1;
            say(show, QStringLiteral("Einfügen neue Daten.."));
            result = 1;
            locked = SortRun(count, start, show);
            break;
        }
    } else {
        say(show, QStringLiteral("Reorganisation Daten.."));
        for (int k = 0; k < keyCount(); ++k) start[size_t(k)] = 1;
        result = 1;
        locked = SortRun(count, start, show);
    }
    if (gotLock) *gotLock = locked;
    return result;
}

bool SortRun(int count, Starts& start, const Display& show)
{
    if (show.progressVisible) show.progressVisible(true);
    say(show, QStringLiteral("Vorbereiten.."));
    const QString master = Master();
    ADR_F::AdrFile("feld");
    // Opened for every address the book has, so that each one has its positions.
    bool locked = false;
    if (IDX_F::IdxFile("create", master, AdrHead.RecMax) == 1) {
        IDX_F::IdxList work;
        locked = IDX_F::IdxSortIO("load", work, count, 0) == 1;
        if (locked) {
            for (int k = 0; k < keyCount(); ++k) {
                const int field = fieldOf(k);
                const QString name = field >= 0 && field < int(ADR_F::AdrFldNames.size())
                                         ? ADR_F::AdrFldNames[size_t(field)]
                                         : QString();
                if (show.order) show.order(QStringLiteral("Ordnungsmodus %1 - %2").arg(k + 1).arg(name));
                say(show, QStringLiteral("Prüfen..."));
                work.assign(size_t(count) + 1, 0);
                IDX_F::IdxSortIO("loadtrans", work, count, k);
                if (start[size_t(k)] > 0) SortPass(work, k, field, count, start, show);
                IDX_F::IdxSortIO("savetrans", work, count, k);
            }
            say(show, QStringLiteral("Abschließen.."));
            IDX_F::IdxSortIO("save", work, count, 0);
            int first = std::max(0, start[0]);
            IDX_F::IdxHeader(2, first);
        }
        IDX_F::IdxFile("close", master);
    }
    if (show.progressVisible) show.progressVisible(false);
    if (show.order) show.order(QString());
    if (locked) say(show, QStringLiteral("K o m p l e t t"));
    return locked;
}

namespace {

// Keys of a full pass: every address's key read once, by address number.
class KeyCache {
public:
    KeyCache(const IDX_F::IdxList& order, int n, int fieldNo)
    {
        int top = 0;
        for (int p = 1; p <= n; ++p) top = std::max(top, order[p]);
        keys_.resize(size_t(top) + 1);
        for (int p = 1; p <= n; ++p)
            if (order[p] >= 1) keys_[size_t(order[p])] = rt::toCp1252(ADR_F::AdrSortKey(order[p], fieldNo));
    }
    const QByteArray& operator()(const IDX_F::IdxList& order, int p) const
    {
        if (p < 1 || p >= int(order.size()) || order[p] < 1 || order[p] >= int(keys_.size())) return Blank;
        return keys_[size_t(order[p])];
    }

private:
    std::vector<QByteArray> keys_;
};

// The insertion position of key t among positions 1..p: the halving search of
// KeySearch with keys from key(order, position).
template <class KeyOf>
int keySearch(const IDX_F::IdxList& order, const QByteArray& t, int p, const KeyOf& key)
{
    int b = int(std::floor(p / 2.0 + 0.5));
    int r = b;
    QByteArray k = Blank;
    while (b > 0) {
        k = key(order, r);
        b = b > 1 ? int(std::floor(b / 2.0 + 0.5)) : 0;
        r = k < t ? r + b : r - b;
        r = std::clamp(r, 1, p);
    }
    while (k < t && r < p) {
        ++r;
        k = key(order, r);
    }
    return r;
}

// The insertion pass from position p to n. Entries out of order are moved: one greater
// than its successor to the end (it is inserted when the pass reaches it again), one
// smaller than its predecessor to its place among the positions before it.
template <class KeyOf, class Search>
void insertionPass(IDX_F::IdxList& order, int p, int n, const KeyOf& key, const Search& search, const Display& show)
{
    QByteArray a = Blank, b = Blank, c = Blank;
    a = key(order, p);
    ++p;
    b = key(order, p);
    if (p < n) c = key(order, p + 1);
    int step = 0;
    while (p <= n) {
        if (show.progress) show.progress(p);
        if ((++step & 255) == 0) rt::doEvents();
        if (b > c && p < n) {
            IDX_F::IdxMove(p, n, order);
            std::swap(b, c);
            c = key(order, p + 1);
        } else if (b < a) {
            const int q = search(b, p);
            IDX_F::IdxMove(p, q, order);
            std::swap(b, a);
            a = key(order, p - 1);
        } else {
            ++p;
            a = b;
            b = c;
            if (p < n) c = key(order, p + 1);
        }
    }
}

} // namespace

void SortPass(IDX_F::IdxList& order, int k, int fieldNo, int count, Starts& start, const Display& show)
{
    const int n = std::min(count, int(order.size()) - 1);
    int p = std::max(start[size_t(k)] - 1, 1);
    start[size_t(k)] = 0;
    // A first unsorted position behind the used ones leaves nothing to sort.
    if (p >= n) return;
    ADR_F::AdrFile("ot");
    if (p == 1) {
        // A full pass compares every key many times: each is read once beforehand.
        const KeyCache cache(order, n, fieldNo);
        say(show, QStringLiteral("Suchlauf.."));
        insertionPass(order, p, n, cache,
                      [&](const QByteArray& t, int at) { return keySearch(order, t, at, cache); }, show);
    } else {
        // An update run moves a few new entries: their keys are read as they are needed.
        const auto fromFile = [fieldNo](const IDX_F::IdxList& o, int at) { return Key(o, at, fieldNo); };
        insertionPass(order, p, n, fromFile,
                      [&](const QByteArray& t, int at) { return KeySearch(order, t, at, fieldNo, show); }, show);
    }
    ADR_F::AdrFile("ct");
}

int KeySearch(const IDX_F::IdxList& order, const QByteArray& t, int p, int fieldNo, const Display& show)
{
    say(show, QStringLiteral("Suchlauf.. %1").arg(p));
    return keySearch(order, t, p, [fieldNo](const IDX_F::IdxList& o, int at) { return Key(o, at, fieldNo); });
}

} // namespace AdrSort
