// Random inserts, removals, sorts and searches on an index, checked after every step
// against a plain reference: the set of live records, the freed numbers, and each
// order's live records sorted by that order's key.
#include "IDX_F.h"
#include "test_index_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace {

class IndexModel {
public:
    IndexModel(std::mt19937& rng) : rng_(rng) {}

    // A new address as the address book makes it: a freed number is used again when
    // there is one, else the master file grows.
    void insert()
    {
        int rec = 0;
        if (live_ < n_) {
            ASSERT_GT(IDX_F::IdxRec("get", live_ + 1, 0, rec), 0);
        } else {
            rec = ++n_;
            ASSERT_EQ(IDX_F::IdxRec("put", live_ + 1, 0, rec), 1);
        }
        ++live_;
        ASSERT_TRUE(liveSet_.insert(rec).second) << "number " << rec << " handed out twice";
        for (int k = 0; k < 4; ++k) key_[rec][k] = int(rng_() % 50);   // ties on purpose
        int first = live_;
        ASSERT_EQ(IDX_F::IdxHeader(2, first), 1);
        first_ = first;
    }

    void remove(bool batch)
    {
        const int count = batch ? 1 + int(rng_() % 5) : 1;
        std::vector<int> recs;
        for (int i = 0; i < count && int(recs.size()) < live_; ++i) {
            auto it = liveSet_.begin();
            std::advance(it, rng_() % liveSet_.size());
            if (std::find(recs.begin(), recs.end(), *it) == recs.end()) recs.push_back(*it);
        }
        if (recs.empty()) return;
        if (batch) {
            ASSERT_EQ(IDX_F::IdxBatchRemove(1, 0, live_, n_, first_), 1);
        }
        for (int rec : recs) {
            const int r = batch ? IDX_F::IdxBatchRemove(2, rec, live_, n_, first_)
                                : IDX_F::IdxRemove(rec, live_, n_, first_);
            ASSERT_EQ(r, 1) << rec;
            liveSet_.erase(rec);
        }
        if (batch) {
            ASSERT_EQ(IDX_F::IdxBatchRemove(0, 0, live_, n_, first_), 1);
        }
    }

    // The sort dialog: every order's live part sorted by its key, the rest kept.
    void sort()
    {
        IDX_F::IdxList list;
        ASSERT_EQ(IDX_F::IdxSortIO("load", list, n_, 0), 1);
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(IDX_F::IdxSortIO("loadtrans", list, n_, k), 1);
            std::sort(list.begin() + 1, list.begin() + live_ + 1, less(k));
            ASSERT_EQ(IDX_F::IdxSortIO("savetrans", list, n_, k), 1);
        }
        ASSERT_EQ(IDX_F::IdxSortIO("save", list, n_, 0), 1);
        first_ = 0;
        ASSERT_EQ(IDX_F::IdxHeader(2, first_), 1);
    }

    void check()
    {
        int stored = -1;
        ASSERT_EQ(IDX_F::IdxHeader(1, stored), 1);
        ASSERT_EQ(stored, first_);
        std::set<int> freed;
        for (int r = 1; r <= n_; ++r)
            if (!liveSet_.count(r)) freed.insert(r);
        const int sortedEnd = first_ > 0 ? std::min(first_ - 1, live_) : live_;
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            std::vector<int> ix(n_ + 1, 0);
            for (int p = 1; p <= n_; ++p) IDX_F::IdxRec("get", p, k, ix[p]);
            ASSERT_EQ(std::set<int>(ix.begin() + 1, ix.begin() + live_ + 1), liveSet_);
            ASSERT_EQ(std::set<int>(ix.begin() + live_ + 1, ix.end()), freed);
            // The sorted part agrees with the reference: the records it holds, sorted.
            std::vector<int> ref(ix.begin() + 1, ix.begin() + sortedEnd + 1);
            std::sort(ref.begin(), ref.end(), less(k));
            ASSERT_EQ(std::vector<int>(ix.begin() + 1, ix.begin() + sortedEnd + 1), ref);
            if (first_ == 0) {
                std::vector<int> all(liveSet_.begin(), liveSet_.end());
                std::sort(all.begin(), all.end(), less(k));
                ASSERT_EQ(std::vector<int>(ix.begin() + 1, ix.begin() + live_ + 1), all);
            }
            // Searches: a key search over the sorted part through the index finds the
            // reference's first position, and each live record is found where it stands.
            for (int i = 0; i < 5 && sortedEnd > 0; ++i) {
                const int want = int(rng_() % 52);
                const auto at = std::lower_bound(ref.begin(), ref.end(), want,
                                                 [&](int rec, int key) { return key_[rec][k] < key; });
                ASSERT_EQ(keySearch(k, sortedEnd, want), int(at - ref.begin()) + 1) << want;
            }
            for (int i = 0; i < 3 && live_ > 0; ++i) {
                const int p = 1 + int(rng_() % live_);
                ASSERT_EQ(IDX_F::IdxFindRec(ix[p], k, live_), p);
            }
        }
    }

    int live() const { return live_; }

private:
    std::function<bool(int, int)> less(int k)
    {
        return [this, k](int a, int b) {
            return key_[a][k] != key_[b][k] ? key_[a][k] < key_[b][k] : a < b;
        };
    }
    // First position 1..count whose key is not below want, read through IdxRec "get".
    int keySearch(int k, int count, int want)
    {
        int lo = 1, hi = count + 1;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            int rec = 0;
            IDX_F::IdxRec("get", mid, k, rec);
            if (key_[rec][k] < want) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    }

    std::mt19937& rng_;
    int n_ = 0, live_ = 0, first_ = 0;
    std::set<int> liveSet_;
    std::map<int, std::array<int, 4>> key_;
};

} // namespace

TEST(IndexProperty, RandomStepsAgreeWithASortedReferenceInAllFourOrders)
{
    for (unsigned seed : {1u, 7u, 2026u}) {
        SCOPED_TRACE(seed);
        IndexEnv env;
        std::mt19937 rng(seed);
        ASSERT_EQ(IDX_F::IdxFile("create", "DBTSTM", 0), 1);
        IndexModel m(rng);
        for (int step = 0; step < 400; ++step) {
            const unsigned op = rng() % 10;
            if (op < 5 || m.live() < 3) m.insert();
            else if (op < 7) m.remove(false);
            else if (op < 8) m.remove(true);
            else if (op < 9) m.sort();
            if (::testing::Test::HasFatalFailure()) return;
            m.check();
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}
