// Sorting an address book's index: random books sorted by the full run and by the
// update run agree with a sorted reference in every sort order of the book; what lies
// behind the used positions and the orders the book does not use stay as they were.
#include "AdrSort.h"
#include "AdrTestSupport.h"

#include "Codec.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <algorithm>
#include <random>
#include <vector>

using namespace ADR_F;
using adrtest::AdrDir;

namespace {

// The index file as stored: element [p][k] the entry at position p of order k
// (position 0 the header record).
using RawIndex = std::vector<std::array<int, 4>>;

RawIndex rawIndex(const AdrDir& d)
{
    const QByteArray bytes = adrtest::readAll(d.book("DBTSTM.dix"));
    RawIndex out(size_t(bytes.size() / 8));
    const uchar* p = reinterpret_cast<const uchar*>(bytes.constData());
    for (size_t i = 0; i < out.size(); ++i)
        for (int k = 0; k < 4; ++k) out[i][size_t(k)] = qFromLittleEndian<qint16>(p + i * 8 + 2 * k);
    return out;
}

QByteArray keyOf(int n, int field) { return rt::toCp1252(AdrSortKey(n, field)); }

struct RandomBook : AdrDir {
    std::mt19937 rng;
    explicit RandomBook(unsigned seed) : AdrDir("DBT"), rng(seed) {}

    QString pick(const std::vector<const char*>& words)
    {
        return QString::fromUtf8(words[std::uniform_int_distribution<size_t>(0, words.size() - 1)(rng)]);
    }
    // Few distinct words, so equal keys are common; umlauts and sharp s among them.
    void add(int count)
    {
        AdrFile("open");
        for (int i = 0; i < count; ++i) {
            int fu = 0;
            const int n = AdrNewRec(1, fu, 0);
            ASSERT_GT(n, 0);
            AdrFile("get", n);
            Adr.Code = pick({"100", "20", "A7", "ä1", "Z", "100"});
            Adr.Name = pick({"Müller", "Muller", "Meier", "Öz", "Weiß", "Weiss", "Zorn", "Ärger", "Abel"});
            Adr.Vorname = pick({"Anna", "Änne", "Hans", "", "Otto"});
            Adr.Strasse = pick({"Hauptstr. 1", "Am Ölberg 2", "Ring-Weg 3", "A/B 4"});
            Adr.Ort = pick({"12345 Bonn", "01234 Köln", "12345 Bonn"});
            AdrFile("put", n);
        }
        AdrFile("close");
    }
    // The book's sort keys: count of them with random fields.
    void keys(int count)
    {
        AdrFile("open");
        AdrFile("get", 0);
        AdrHead.anzsm = qint16(count);
        for (int k = 0; k < 4; ++k) AdrHead.SortFeld[size_t(k)] = qint16(std::uniform_int_distribution<int>(0, 7)(rng));
        AdrFile("put", 0);
        AdrFile("close");
    }
    // Removes a live address from the index as a deletion does.
    void remove(int recNr)
    {
        AdrFile("get", 0);
        int live = AdrHead.anzd, first = 0;
        QString master = "DBTSTM";
        IDX_F::IdxFile("open", master, AdrHead.RecMax);
        ASSERT_EQ(IDX_F::IdxRemove(recNr, live, AdrHead.RecMax, first), 1);
        IDX_F::IdxFile("close", master);
        ASSERT_EQ(AdrHeadParm("anzd", -1), 1);
        AdrFile("close");
    }
    int run(AdrSort::Mode mode)
    {
        AdrFile("get", 0);
        AdrSort::Starts start{};
        bool locked = false;
        const int r = AdrSort::SortStart(mode, AdrHead.anzd, start, {}, &locked);
        EXPECT_TRUE(locked || r == 0);
        AdrFile("close");
        return r;
    }
};

// Every order the book uses holds the live addresses in ascending key order; the
// positions behind them and the unused orders are as before.
void expectSorted(const AdrDir& d, const RawIndex& before, const char* what)
{
    AdrFile("get", 0);
    const AdrHeadRecord head = AdrHead;
    const RawIndex after = rawIndex(d);
    ASSERT_EQ(after.size(), before.size()) << what;
    const int n = head.anzd;
    EXPECT_EQ(after[0][0], 0) << what << ": first unsorted position";
    for (int k = 0; k < 4; ++k) {
        std::vector<int> was, now;
        for (int p = 1; p <= n; ++p) {
            was.push_back(before[size_t(p)][size_t(k)]);
            now.push_back(after[size_t(p)][size_t(k)]);
        }
        if (k >= head.anzsm) {
            EXPECT_EQ(now, was) << what << ": order " << k << " is not in use";
            continue;
        }
        std::vector<QByteArray> keys, reference;
        for (int v : now) keys.push_back(keyOf(v, head.SortFeld[size_t(k)]));
        for (int v : was) reference.push_back(keyOf(v, head.SortFeld[size_t(k)]));
        std::sort(reference.begin(), reference.end());
        EXPECT_EQ(keys, reference) << what << ": order " << k << " field " << head.SortFeld[size_t(k)];
        std::sort(was.begin(), was.end());
        std::sort(now.begin(), now.end());
        EXPECT_EQ(now, was) << what << ": order " << k << " holds the same addresses";
    }
    for (size_t p = size_t(n) + 1; p < after.size(); ++p)
        EXPECT_EQ(after[p], before[p]) << what << ": position " << p << " behind the used ones";
    AdrFile("close");
}

} // namespace

TEST(AdrSort, RandomBooksAgreeWithTheReferenceAfterFullAndUpdateRuns)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        RandomBook b(seed);
        std::uniform_int_distribution<int> size(2, 40);
        b.add(size(b.rng));
        b.keys(std::uniform_int_distribution<int>(1, 4)(b.rng));
        // Some deleted addresses behind the used positions.
        if (seed % 3 == 0) {
            b.remove(1);
            b.remove(2);
        }
        RawIndex before = rawIndex(b);
        ASSERT_EQ(b.run(AdrSort::Full), 1);
        expectSorted(b, before, "full run");

        // Addresses appended after the sort: the update run puts them in place.
        b.add(std::uniform_int_distribution<int>(1, 8)(b.rng));
        before = rawIndex(b);
        EXPECT_GT(before[0][0], 0) << "appended addresses are unsorted";
        ASSERT_EQ(b.run(AdrSort::Update), 1);
        expectSorted(b, before, "update run");

        // Nothing unsorted: an update makes no run and changes nothing.
        before = rawIndex(b);
        EXPECT_EQ(b.run(AdrSort::Update), 0);
        EXPECT_EQ(rawIndex(b), before);
    }
}

TEST(AdrSort, ReverseOrderBecomesAscendingInEveryOrder)
{
    RandomBook b(99);
    b.add(30);
    b.keys(4);
    ASSERT_EQ(b.run(AdrSort::Full), 1);
    // Every order reversed by hand, the index marked as sorted.
    AdrFile("get", 0);
    const int n = AdrHead.anzd;
    QString master = "DBTSTM";
    IDX_F::IdxFile("open", master, AdrHead.RecMax);
    IDX_F::IdxList list;
    ASSERT_EQ(IDX_F::IdxSortIO("load", list, n, 0), 1);
    for (int k = 0; k < 4; ++k) {
        IDX_F::IdxSortIO("loadtrans", list, n, k);
        std::reverse(list.begin() + 1, list.begin() + n + 1);
        IDX_F::IdxSortIO("savetrans", list, n, k);
    }
    IDX_F::IdxSortIO("save", list, n, 0);
    IDX_F::IdxFile("close", master);
    AdrFile("close");

    const RawIndex before = rawIndex(b);
    ASSERT_EQ(b.run(AdrSort::Full), 1);
    expectSorted(b, before, "reverse order");
    AdrSort::Starts start{};
    AdrFile("get", 0);
    EXPECT_FALSE(AdrSort::NewDataTest(start));
}

TEST(AdrSort, InsertionSearchFindsTheFirstPositionNotBelowTheKey)
{
    // Positions 1..p - 1 sorted, the key searched for stands at position p.
    AdrDir d("DBT");
    AdrFile("open");
    const char* names[] = {"B", "D", "D", "F", "H", "K", "M", "P", "S", "W"};
    std::vector<int> nums;
    for (const char* nm : names) nums.push_back(adrtest::addAddress(nm, nm));
    const int field = 0;
    for (const char* t : {"A", "B", "C", "D", "E", "M", "N", "W", "Z"}) {
        for (int p = 2; p <= 10; ++p) {
            IDX_F::IdxList order(size_t(p) + 1, 0);
            for (int i = 1; i < p; ++i) order[size_t(i)] = nums[size_t(i - 1)];
            const int probe = adrtest::addAddress(t, t);
            order[size_t(p)] = probe;
            const QByteArray key = keyOf(probe, field);
            int expected = p;
            for (int i = 1; i < p; ++i) {
                if (!(keyOf(order[size_t(i)], field) < key)) {
                    expected = i;
                    break;
                }
            }
            EXPECT_EQ(AdrSort::KeySearch(order, key, p, field, {}), expected) << t << " among " << p;
        }
    }
    AdrFile("close");
}

TEST(AdrSort, FullRunWritesTheSameIndexAsTheKeyByKeyRun)
{
    // 2,000 addresses in random order with many equal keys in every field; four sort
    // orders. The index and the header the full run writes are compared byte for byte
    // with those the run wrote when it read every key from the file at each comparison.
    RandomBook b(2000);
    std::mt19937 rng(4711);
    const char* names[] = {"Müller", "Muller", "Meier", "Öz", "Weiß", "Weiss", "Zorn", "Ärger", "Abel", "Kern"};
    const char* firsts[] = {"Anna", "Änne", "Hans", "", "Otto"};
    const char* codes[] = {"100", "20", "A7", "ä1", "Z", "100", "3"};
    const char* towns[] = {"12345 Bonn", "01234 Köln", "12345 Bonn", "99999 Zell"};
    AdrFile("open");
    for (int i = 0; i < 2000; ++i) {
        int fu = 0;
        const int n = AdrNewRec(1, fu, 0);
        ASSERT_GT(n, 0);
        AdrFile("get", n);
        Adr.Code = QString::fromUtf8(codes[rng() % 7]);
        Adr.Name = QString::fromUtf8(names[rng() % 10]) + QString::number(rng() % 40);
        Adr.Vorname = QString::fromUtf8(firsts[rng() % 5]);
        Adr.Ort = QString::fromUtf8(towns[rng() % 4]);
        AdrFile("put", n);
    }
    AdrFile("get", 0);
    AdrHead.anzsm = 4;
    AdrHead.SortFeld = {3, 0, 6, 2};
    AdrFile("put", 0);
    AdrFile("close");
    ASSERT_EQ(b.run(AdrSort::Full), 1);
    AdrReset();
    const QByteArray index = adrtest::readAll(b.book("DBTSTM.dix"));
    const QByteArray header = adrtest::fileRecord(b.book("DBTSTM.qvd"), 1, 256);
    EXPECT_EQ(index.size(), 2001 * 8);
    EXPECT_TRUE(index == adrtest::golden("AdrSort2000.dix")) << "the index differs";
    EXPECT_TRUE(header == adrtest::golden("AdrSort2000Head.bin")) << "the header differs";
}
