#pragma once
// Sorting the product index: the update inserts the products created since the last sort
// (the index's first unsorted position onwards) into every sort order of the header, the
// reorganisation sorts every order from its first position. Keys are LGR_F::LgrSortKey of
// each order's sort field, compared as the character codes the files hold.
//
//   LgrReorg::SortJob job;                  // the header read into LGR_F::LgrHead
//   job.status = [](const QString& s) { ... };
//   if (job.NewDataCheck()) job.RunMode(1);
#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace LgrReorg {

class SortJob {
public:
    // What a window shows while the job runs; all optional.
    std::function<void(const QString&)> status;      // "Vorbereiten..", "Prüfen.." ...
    std::function<void(const QString&)> sortMode;    // "Ordnungsmodus 1 - Code", "" at the end
    std::function<void(int)> progress;               // position being placed
    std::function<void(bool)> progressShown;

    // Start position per sort mode; 0 = nothing to sort in that mode.
    std::array<int, 5> SortStart{};
    // The sort order being processed: entry p is the record at position p.
    std::vector<int> SortWork;

    // Reads the index's first unsorted position into every SortStart. 1.
    int IndexStart();
    // True when a sort mode in use has products to insert.
    bool NewDataCheck();
    // 1 update, 2 reorganisation. 0 when an update found nothing to insert; Locked when the
    // index could not be taken (nothing changed then); else 1.
    static constexpr int Locked = -1;
    int RunMode(int mode);
    // Sorts every sort mode from its SortStart: 1 done, Locked when the sort orders could
    // not be loaded.
    int SortRun();
    // Puts the entries of SortWork from SortStart[a] - 1 onwards into order by the keys of
    // sort mode a.
    void InsertSort(int a);
    // The position 1..last at which text belongs among SortWork's sorted entries.
    int KeySearch(const QByteArray& text, int last, int a);

    // Products read for keys since the job was made.
    long long reads() const { return reads_; }

private:
    QByteArray key(int p, int a);
    void say(const QString& s) const
    {
        if (status) status(s);
    }
    int n_ = 0;
    long long reads_ = 0;
};

// The compare key of product rec in sort field field, as the bytes the files hold.
QByteArray SortKeyBytes(int rec, int field);

} // namespace LgrReorg
