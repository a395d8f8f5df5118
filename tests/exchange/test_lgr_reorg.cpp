// Sorting the product index: update of the products created since the last sort,
// reorganisation of every sort order, orders not in use left alone, a held index.
#include "LgrCatalogSupport.h"
#include "LgrReorg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

using namespace LGR_F;
using lgrtest::LgrDir;
using lgrtest::recordAt;
using rt::test::MsgScript;

namespace {

// Products with name, supplier and group from the given texts, created in that order.
std::vector<int> products(const QStringList& names)
{
    // Supplier and group derive from the name, so one list of names feeds several sort fields:
    // "Pflaume" gets supplier "ume" and group 7 % 7 = 0. A name shorter than three characters is
    // its own supplier.
    std::vector<int> recs;
    for (const QString& n : names) {
        int pos = 0;
        const int rec = LgrNewRec(1, pos, 1);
        // "put" writes the whole record from the globals, so the new product is loaded first and
        // only three of its fields are changed.
        LgrFile("get", rec);
        LgrStm.Artikel = n;
        LgrStm.Lieferant = n.right(3);
        LgrStm.Gruppe = qint16(n.size() % 7);
        LgrFile("put", rec);
        recs.push_back(rec);
    }
    return recs;
}

QString randomName(std::mt19937& rng)
{
    static const QString letters = QString::fromUtf8("abAB zZ-äÄ09é€");
    QString s;
    // The length is drawn before the letters, and plain remainders are used because mt19937's
    // numbers are fixed by the standard while the library distributions may differ between
    // platforms. Another order or number of draws gives other names, and the stored index of the
    // 1,500 products no longer matches.
    const int len = 1 + int(rng() % 6);
    for (int i = 0; i < len; ++i) s += letters.at(int(rng() % letters.size()));
    return s;
}

int firstUnsorted()
{
    // Returns the position kept in the index header: the first product not yet sorted in, or 0
    // when none is waiting. The index is closed again here, as tests check afterwards that none is
    // left open.
    int v = 0;
    IDX_F::IdxFile("ot", QString("LGRSTM"));
    IDX_F::IdxHeader(1, v);
    IDX_F::IdxFile("ct", QString("LGRSTM"));
    return v;
}

// Lists the record numbers in the sequence of sort order k. Orders count from 0, positions from 1.
std::vector<int> order(int k, int n)
{
    std::vector<int> recs;
    for (int p = 1; p <= n; ++p) recs.push_back(recordAt(p, k));
    return recs;
}

// Every position of order k holds each product once, with keys ascending as bytes.
void expectSorted(int k, int field, int n)
{
    SCOPED_TRACE(k);
    const std::vector<int> recs = order(k, n);
    std::vector<QByteArray> keys, reference;
    // The keys are compared, not the record numbers, so products with equal keys may stand in
    // either sequence.
    for (int r : recs) keys.push_back(LgrReorg::SortKeyBytes(r, field));
    for (int r = 1; r <= n; ++r) reference.push_back(LgrReorg::SortKeyBytes(r, field));
    std::sort(reference.begin(), reference.end());
    EXPECT_EQ(keys, reference);
    // Equal keys could hide a product listed twice in place of another; counting the distinct
    // record numbers catches that.
    EXPECT_EQ(std::set<int>(recs.begin(), recs.end()).size(), std::size_t(n));
}

void setSortModes(int count, std::array<qint16, 4> fields)
{
    // The header is read first so that writing it back keeps its other fields, such as the product
    // count. Only the first `count` entries of `fields` are in use.
    LgrFile("get", 0);
    LgrHead.SortAnzahl = qint16(count);
    LgrHead.SortFeld = fields;
    LgrFile("put", 0);
    LgrFile("feld");
}

QString indexFile() { return rt::nativePath(IDX_F::IdxPath("LGRSTM") + "LGRSTM.dix"); }

} // namespace

TEST(LgrReorg, RandomProductsEndInSortedOrdersAfterReorganisationAndUpdate)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        LgrDir d;
        std::mt19937 rng(seed);
        QStringList names;
        for (int i = 0; i < 40; ++i) names << randomName(rng);
        products(names);
        setSortModes(4, {1, 2, 4, 0});

        LgrReorg::SortJob job;
        EXPECT_TRUE(job.NewDataCheck());
        // Mode 2 rebuilds the orders in use from scratch; mode 1, further down, only inserts the
        // products created since the last sort.
        EXPECT_EQ(job.RunMode(2), 1);
        for (int k = 0; k < 4; ++k) expectSorted(k, LgrHead.SortFeld[std::size_t(k)], 40);
        EXPECT_EQ(firstUnsorted(), 0);

        QStringList more;
        // Seeds 1 to 5 add 2 to 6 products, so updates of different sizes are covered.
        for (int i = 0; i < 1 + int(seed % 7); ++i) more << randomName(rng);
        products(more);
        LgrFile("get", 0);
        const int n = LgrHead.Anzahl;
        // 40 products are sorted, so the first new one is record 41 however many were added.
        EXPECT_EQ(firstUnsorted(), 41);
        LgrReorg::SortJob update;
        EXPECT_TRUE(update.NewDataCheck());
        EXPECT_EQ(update.RunMode(1), 1);
        for (int k = 0; k < 4; ++k) expectSorted(k, LgrHead.SortFeld[std::size_t(k)], n);
        EXPECT_EQ(firstUnsorted(), 0);
        EXPECT_FALSE(IDX_F::IdxIsOpen());
    }
}

TEST(LgrReorg, UpdatePlacesThreeNewProductsAndClearsTheHeaderPosition)
{
    LgrDir d;
    products({"Kiwi", "Apfel", "Pflaume", "Birne", "Mango"});
    setSortModes(2, {0, 1, 0, 0});
    LgrReorg::SortJob job;
    ASSERT_EQ(job.RunMode(2), 1);
    products({"Banane", "Zitrone", "Feige"});
    LgrFile("get", 0);
    // LgrHead was just read again and counts 8 products, so the first of the three new ones is 8 -
    // 2 = 6.
    EXPECT_EQ(firstUnsorted(), LgrHead.Anzahl - 2);
    LgrReorg::SortJob update;
    std::vector<int> walked;
    update.progress = [&](int p) { walked.push_back(p); };
    ASSERT_TRUE(update.NewDataCheck());
    EXPECT_EQ(update.RunMode(1), 1);
    EXPECT_EQ(firstUnsorted(), 0);
    QStringList names;
    // Order 1 sorts by field 1, the name, as set above; order 0 uses field 0.
    for (int r : order(1, 8)) {
        LgrFile("get", r);
        names << LgrStm.Artikel.str().trimmed();
    }
    EXPECT_EQ(names, QStringList({"Apfel", "Banane", "Birne", "Feige", "Kiwi", "Mango", "Pflaume", "Zitrone"}));
    // The walk starts at the first new product, compared with the one before it.
    ASSERT_FALSE(walked.empty());
    EXPECT_EQ(*std::min_element(walked.begin(), walked.end()), 6);
}

TEST(LgrReorg, NothingToInsertWhenEverythingIsSorted)
{
    LgrDir d;
    products({"B", "A"});
    LgrFile("get", 0);
    LgrReorg::SortJob job;
    ASSERT_EQ(job.RunMode(2), 1);
    const QByteArray before = lgrtest::readAll(indexFile());
    EXPECT_FALSE(job.NewDataCheck());
    // The update returns 0 for nothing done, and the index must stay the same byte for byte, not
    // merely sorted.
    EXPECT_EQ(job.RunMode(1), 0);
    EXPECT_EQ(lgrtest::readAll(indexFile()), before);
}

TEST(LgrReorg, OneSortModeLeavesTheOtherOrdersAsTheyWere)
{
    LgrDir d;
    products({"Zeta", "Alpha", "Mu"});
    setSortModes(1, {1, 0, 0, 0});
    // Taken before the run, since these three orders are compared with their own earlier state and
    // not with a sorted one.
    const std::vector<int> others[] = {order(1, 3), order(2, 3), order(3, 3)};
    LgrReorg::SortJob job;
    ASSERT_EQ(job.RunMode(2), 1);
    expectSorted(0, 1, 3);
    // The record numbers follow creation: Alpha is 2, Mu is 3 and Zeta is 1.
    EXPECT_EQ(order(0, 3), std::vector<int>({2, 3, 1}));
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(order(k, 3), others[k - 1]) << k;
}

TEST(LgrReorg, HeldIndexIsLeftUnchanged)
{
    LgrDir d;
    products({"Zeta", "Alpha", "Mu"});
    LgrFile("get", 0);
    const QByteArray before = lgrtest::readAll(indexFile());
    auto other = rt::test::spawnHelper("index", d.dir, QStringList{"LGRSTM", "3"});
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send("lock"), "1");
    LgrReorg::SortJob job;
    QStringList said;
    job.status = [&](const QString& s) { said << s; };
    {
        // The lock is held by a separate process. Cancel answers the question about it, and the
        // run has to return Locked without touching the file.
        MsgScript boxes{{"Indexdaten in Bearbeitung!", rt::Answer::Cancel}};
        EXPECT_EQ(job.RunMode(2), LgrReorg::SortJob::Locked);
    }
    EXPECT_FALSE(said.contains("K o m p l e t t"));
    EXPECT_EQ(lgrtest::readAll(indexFile()), before);
    EXPECT_EQ(other->send("unlock"), "0");
    EXPECT_EQ(other->finish(), 0);
    // No sort has succeeded yet, so the header still names product 1 as the first one waiting.
    EXPECT_EQ(firstUnsorted(), 1);
    EXPECT_FALSE(IDX_F::IdxIsOpen());
}

TEST(LgrReorg, ReorganisationWritesTheSameIndexAsTheKeyByKeyRun)
{
    // 1,500 products in random order with many equal keys, four sort modes. The index
    // the reorganisation writes is compared byte for byte with the one it wrote when it
    // read every key from the file at each comparison.
    LgrDir d;
    std::mt19937 rng(1500);
    QStringList names;
    // Two characters from an alphabet of 14 allow at most 14 + 14 * 14 = 210 names for 1,500
    // products. The byte comparison therefore also fixes the sequence of equal keys, and a sort
    // that breaks ties differently fails here.
    for (int i = 0; i < 1500; ++i) names << randomName(rng).left(2);
    products(names);
    setSortModes(4, {1, 2, 4, 0});
    LgrReorg::SortJob job;
    ASSERT_EQ(job.RunMode(2), 1);
    const QByteArray index = rt::test::readAll(indexFile());
    // One 8-byte record for each product and one for the header: 12,008 bytes.
    EXPECT_EQ(index.size(), 1501 * 8);
    // Compared with == inside EXPECT_TRUE so that a failure does not print both files.
    EXPECT_TRUE(index == rt::test::readAll(rt::test::testData("LgrReorg1500.dix"))) << "the index differs";
}
