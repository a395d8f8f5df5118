// Update and reorganisation of the product index.
#include "LgrReorg.h"

#include "LGR_F.h"
#include "LGR_F_detail.h"

#include "Busy.h"
#include "Codec.h"
#include "IDX_F.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace LgrReorg {

using namespace LGR_F;

namespace {

QString master() { return detail::Prefix() + "STM"; }

// At least one and at most four sort orders, whatever the header holds, so that loops over it stay
// inside SortStart.
int modesInUse() { return std::clamp<int>(LgrHead.SortAnzahl, 1, 4); }

// The keys of a pass over a whole order, by record number, read once before it starts;
// empty outside such a pass (an update reads the few keys it compares from the file).
std::vector<QByteArray> passKeys;

struct PassKeys {
    PassKeys(const std::vector<int>& work, int n, int field, long long& reads)
    {
        // The table is indexed by record number and not by position. Moving entries in SortWork
        // during the pass therefore leaves it valid.
        int top = 0;
        for (int p = 1; p <= n; ++p) top = std::max(top, work[std::size_t(p)]);
        passKeys.assign(std::size_t(top) + 1, QByteArray());
        for (int p = 1; p <= n; ++p) {
            const int rec = work[std::size_t(p)];
            if (rec < 1) continue;
            passKeys[std::size_t(rec)] = SortKeyBytes(rec, field);
            ++reads;
        }
    }
    // The keys belong to one sort field. They must be gone before the next order is sorted, or
    // key() would hand out those of the wrong field.
    ~PassKeys() { passKeys.clear(); }
};

} // namespace

// Converted to single bytes, so the order is that of the code values: "Ä" is byte 196 and comes
// after "Z".
QByteArray SortKeyBytes(int rec, int field) { return rt::toCp1252(LgrSortKey(rec, field)); }

QByteArray SortJob::key(int p, int a)
{
    // A position outside the list gives an empty key, which compares below any other.
    if (p < 1 || p >= int(SortWork.size())) return QByteArray();
    const int rec = SortWork[std::size_t(p)];
    // Served from the table while a whole pass runs; otherwise the product is read from the file
    // and counted.
    if (rec >= 1 && rec < int(passKeys.size())) return passKeys[std::size_t(rec)];
    ++reads_;
    return SortKeyBytes(SortWork[std::size_t(p)], LgrHead.SortFeld[std::size_t(std::clamp(a, 0, 3))]);
}

int SortJob::IndexStart()
{
    // Stays 0, nothing to sort, when the index cannot be opened.
    int start = 0;
    if (IDX_F::IdxFile("ot", master(), LgrHead.SatzZahl) == 1) {
        IDX_F::IdxHeader(1, start);
        IDX_F::IdxFile("ct", master());
    }
    SortStart.fill(start);
    return 1;
}

bool SortJob::NewDataCheck()
{
    // Overwrites SortStart as a side effect, so any start positions set before are lost.
    IndexStart();
    const int modes = modesInUse();
    for (int i = 0; i < modes; ++i)
        if (SortStart[std::size_t(i)] > 0) return true;
    return false;
}

int SortJob::RunMode(int mode)
{
    n_ = std::max<int>(0, LgrHead.Anzahl);
    SortWork.assign(std::size_t(n_ + 1), 0);
    rt::HourGlass wait;
    const int modes = modesInUse();
    int result = 0;
    if (mode == 1) {
        IndexStart();
        for (int i = 0; i < modes; ++i) {
            int& s = SortStart[std::size_t(i)];
            // The first order with a start position triggers the run. SortRun itself goes through
            // all orders in use, hence the break after it.
            if (s <= 0) continue;
            if (s == n_ && s > 1) s = n_ - 1;
            say(QString::fromUtf8("Einfügen neue Daten läuft.."));
            result = SortRun();
            break;
        }
    } else if (mode == 2) {
        say(QStringLiteral("Reorganisation der Daten.."));
        // Start 1 makes InsertSort begin at the first position and so pass over the complete
        // order.
        for (int i = 0; i < modes; ++i) SortStart[std::size_t(i)] = 1;
        result = SortRun();
    }
    return result;
}

int SortJob::SortRun()
{
    n_ = std::max<int>(0, LgrHead.Anzahl);
    // RunMode has already sized the list; this serves a direct call of SortRun.
    if (int(SortWork.size()) < n_ + 1) SortWork.assign(std::size_t(n_ + 1), 0);
    if (progressShown) progressShown(true);
    say(QStringLiteral("Vorbereiten.."));
    int result = 1;
    const bool open = IDX_F::IdxFile("ot", master(), LgrHead.SatzZahl) == 1;
    IDX_F::IdxList none;
    if (!open || IDX_F::IdxSortIO("load", none, n_, 0) != 1) {
        // Another copy holds the index: nothing is sorted and the index stays as it was.
        result = Locked;
    } else {
        const int modes = modesInUse();
        for (int a = 0; a < modes; ++a) {
            if (sortMode)
                sortMode("Ordnungsmodus " + QString::number(a + 1) + " - " +
                         LgrSortTitles[std::size_t(std::clamp<int>(LgrHead.SortFeld[std::size_t(a)], 0, 4))]);
            say(QString::fromUtf8("Prüfen.."));
            // SortWork is reused for each order in turn, so every order must be loaded, sorted and
            // saved before the next one is loaded. Orders without a start position pass through
            // unsorted.
            IDX_F::IdxSortIO("loadtrans", SortWork, n_, a);
            if (SortStart[std::size_t(a)] > 0) InsertSort(a);
            IDX_F::IdxSortIO("savetrans", SortWork, n_, a);
        }
        say(QString::fromUtf8("Abschließen.."));
        IDX_F::IdxSortIO("save", none, n_, 0);
        // InsertSort leaves 0 in the start position it has dealt with, and this value goes to the
        // header only after all orders have been saved.
        int start = SortStart[0];
        IDX_F::IdxHeader(2, start);
    }
    // Also reached when loading failed after a successful open, so the index is not left open.
    if (open) IDX_F::IdxFile("ct", master());
    if (progressShown) progressShown(false);
    if (sortMode) sortMode(QString());
    if (result != Locked) say(QStringLiteral("K o m p l e t t"));
    return result;
}

void SortJob::InsertSort(int a)
{
    const int n = n_;
    // Starts one entry before the first unsorted one, as that entry needs its predecessor for
    // comparison. Start 10 gives 9; starts 1 and 2 both give 1.
    int pos = std::max(1, SortStart[std::size_t(a)] - 1);
    const bool files = LgrFile("ot") == 1;
    if (n >= 2 && pos < n) {
        // A pass from the first position compares every key many times: each is read once.
        std::optional<PassKeys> cache;
        if (pos == 1)
            cache.emplace(SortWork, std::min(n, int(SortWork.size()) - 1),
                          LgrHead.SortFeld[std::size_t(std::clamp(a, 0, 3))], reads_);
        int step = 0;
        // Through the whole loop previous, current and next are the keys at pos - 1, pos and pos +
        // 1. Each move in SortWork has to update them to match, which saves reading all three
        // again.
        QByteArray previous = key(pos, a);
        ++pos;
        QByteArray current = key(pos, a);
        QByteArray next;
        if (pos < n) next = key(pos + 1, a);
        while (pos <= n) {
            if (progress) progress(pos);
            // Lets the window react every 256 steps.
            if ((++step & 255) == 0) rt::doEvents();
            if (pos < n && current > next) {
                // Bigger than its successor: to the end, the rest moves up.
                IDX_F::IdxMove(pos, n, SortWork);
                // The entry after it has moved up to pos, so its key becomes current and only the
                // one behind it is fetched. From A, C, B the C goes to the end, leaving A, B, C.
                std::swap(current, next);
                next = key(pos + 1, a);
            } else if (current < previous) {
                // Belongs further up: with A, C, E, B and pos 4 the search gives 2 and the order
                // becomes A, B, C, E. E now stands at pos, so the former previous becomes current.
                // pos does not advance until both comparisons hold.
                const int p = KeySearch(current, pos, a);
                IDX_F::IdxMove(pos, p, SortWork);
                std::swap(current, previous);
                previous = key(pos - 1, a);
            } else {
                ++pos;
                previous = current;
                current = next;
                if (pos < n) next = key(pos + 1, a);
            }
        }
    }
    // Cleared even for fewer than two entries, which need no sorting.
    SortStart[std::size_t(a)] = 0;
    if (files) LgrFile("ct");
}

int SortJob::KeySearch(const QByteArray& text, int last, int a)
{
    say(QStringLiteral("Suchlauf..") + QString::number(last));
    // Begins in the middle and halves the step, rounded up, with each probe. For B among A, C, E
    // and last 4 it probes position 2 (C), then 1 (A).
    int r = int(last / 2.0 + 0.5);
    int b = r;
    QByteArray probe;
    while (b > 0) {
        probe = key(r, a);
        const int c = b > 1 ? int(b / 2.0 + 0.5) : 0;
        r = probe < text ? r + c : r - c;
        // Rounding up can carry the step past either end.
        r = std::clamp(r, 1, last);
        b = c;
    }
    while (probe < text && r < last) probe = key(++r, a);
    // The halving may stop just short of the place, so it walks on while the entry is smaller. In
    // the example it goes from A at 1 to C at 2 and returns 2.
    return r;
}

} // namespace LgrReorg
