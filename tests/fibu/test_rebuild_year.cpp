// Reorganisation of a whole year: every period's balances and entry count and the
// chart's booking counts rebuilt from the month journals, each journal read once.
#include "ExportTestSupport.h"
#include "FBJOURNL_reorg.h"
#include "FIBU_F_rebuild.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>

using namespace FIBU_F;
using namespace fibutest;

namespace {

using Sums = std::array<std::array<double, KplMax + 1>, SldPeriods>;

// A year written straight into its journals: random entries in every period but June
// and November (no journal at all), among them negative amounts, entries on key 0 (no
// account) and on key 200 (not in the chart). The sums, entry counts and bookings are
// kept as the entries are made, in entry order, as the postings would have added them.
struct RandomYear : SmallBooks {
    Sums sums{};
    std::array<int, SldPeriods> entries{};
    std::array<int, KplMax + 1> booked{};

    RandomYear()
    {
        std::mt19937 rng(2026);
        const int accounts = int(SmallChart.size());
        auto key = [&] {
            const int k = std::uniform_int_distribution<int>(0, accounts + 1)(rng);
            return k == accounts + 1 ? 200 : k;   // 0 and 200 among the chart's keys
        };
        for (int per = 0; per < SldPeriods; ++per) {
            if (per == 6 || per == 11) continue;
            const int n = per == 13 ? JrnMax : std::uniform_int_distribution<int>(1, 30)(rng);
            std::vector<JrnRecord> list;
            for (int i = 0; i < n; ++i) {
                const double amt = std::uniform_int_distribution<int>(-20000, 200000)(rng) / 100.0 + (i % 7) * 0.001;
                const int debit = key(), credit = key();
                list.push_back(entry(per == 0 ? 1 : per == 13 ? 12 : per, 1 + i % 28, "Buchung", amt, debit, credit));
                sums[per][debit] += amt;
                sums[per][credit] -= amt;
                ++booked[debit];
                ++booked[credit];
            }
            entries[per] = n;
            writeMonth(per, list);
        }
    }

    QString balances() const { return year(1, Year, SldFileName(1, Year)); }
    QString chart() const { return year(1, Year, KplFileName(1, Year)); }
    QString journal(int per) const { return year(1, Year, JrnFileName(1, Year, per)); }

    // Every balance and period header of the year wrong, every booking count 99.
    void spoil() const
    {
        QByteArray bytes;
        for (int rec = 1; rec <= SldRecNo(KplMax, SldPeriods - 1); ++rec) {
            if (rec <= SldPeriods) {
                SldHeader h;
                h.Anz = 77;
                bytes += rt::encodeRecord(h);
            } else {
                const double v = 1000.0 + rec;
                bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
            }
        }
        writeAll(balances(), bytes);
        KplFile("load", 1, Year);
        for (int i = 1; i <= KplHead.Anz; ++i) KplLst[std::size_t(i)].AnzBu = 99;
        KplHead.Chg = 1;
        KplFile("save", 1, Year);
        KplFile("clear", 0, 0);
    }

    // The periods' balances and entry counts equal the journals' (exactly: summed in the
    // same order), and the chart's booking counts the year's bookings.
    void expectRebuilt(const std::vector<int>& periods) const
    {
        SldFile("open", 1, Year, 0, 0);
        for (int per : periods) {
            SldFile("get", 1, Year, per, 0);
            EXPECT_EQ(SldHead.Anz, entries[per]) << "entry count of period " << per;
            for (int key = 1; key <= KplMax; ++key)
                EXPECT_EQ(balance(per, key), sums[per][key]) << "period " << per << " key " << key;
        }
        SldFile("close", 1, Year, 0, 0);
        for (int key = 1; key <= int(SmallChart.size()); ++key) EXPECT_EQ(bookings(key), booked[key]) << "key " << key;
        KplFile("clear", 0, 0);
    }
};

std::vector<int> allPeriods()
{
    std::vector<int> p;
    for (int per = 0; per < SldPeriods; ++per) p.push_back(per);
    return p;
}

// Names of the files that differ between two snapshots, for a readable failure.
QString changed(const std::map<QString, QByteArray>& a, const std::map<QString, QByteArray>& b)
{
    QStringList out;
    for (const auto& [path, bytes] : a)
        if (!b.count(path) || b.at(path) != bytes) out << QFileInfo(path).fileName();
    for (const auto& [path, bytes] : b)
        if (!a.count(path)) out << QFileInfo(path).fileName();
    return out.join(' ');
}

} // namespace

TEST(RebuildYear, SpoiltBooksAgreeWithTheirJournalsAgain)
{
    struct Case {
        const char* what;
        std::function<void(const RandomYear&)> spoil;
        bool damaged = false;   // the file is damaged: the rebuild asks first and keeps it
    } cases[] = {
        {"every balance, entry count and booking count wrong", [](const RandomYear& y) { y.spoil(); }},
        {"balance file lost", [](const RandomYear& y) { QFile::remove(y.balances()); }},
        {"balance file cut after the headers", [](const RandomYear& y) { writeAll(y.balances(), readAll(y.balances()).left(14 * 8)); }, true},
        {"balance file emptied", [](const RandomYear& y) { writeAll(y.balances(), QByteArray()); }, true},
        {"chart lost, the year before has one",
         [](const RandomYear& y) {
             QDir().mkpath(y.year(1, Year - 1));
             writeAll(y.year(1, Year - 1, KplFileName(1, Year - 1)), chartBytes(SmallChart));
             QFile::remove(y.chart());
         }},
        {"the year's files where older versions kept them",
         [](const RandomYear& y) {
             for (const QString& name : QDir(y.year(1, Year)).entryList(QDir::Files))
                 QFile::rename(y.year(1, Year, name), y.mdt(1, name));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RandomYear y;
        y.spoil();
        c.spoil(y);
        {
            std::unique_ptr<rt::test::MsgScript> boxes;
            if (c.damaged)
                boxes = std::make_unique<rt::test::MsgScript>(
                    std::initializer_list<rt::test::Expect>{{"neu aufgebaut werden?", rt::Answer::Yes}, {"liegt unter"}});
            ASSERT_TRUE(FIBU_U::JrnReorgYear(1, Year));
        }
        ASSERT_TRUE(QFile::exists(y.chart()));
        y.expectRebuilt(allPeriods());
        for (int per : {6, 11}) EXPECT_FALSE(QFile::exists(y.journal(per))) << "no journal made for a month without one";
    }
}

// The postings keep the balances and booking counts as the rebuild makes them: a
// rebuild of posted books writes no balance and no count anew.
TEST(RebuildYear, PostedBooksAreLeftAsTheyAre)
{
    SmallBooks b;
    std::mt19937 rng(17);
    const int accounts = int(SmallChart.size());
    for (int step = 0; step < 120; ++step) {
        const int per = std::uniform_int_distribution<int>(0, 13)(rng);
        const int a = std::uniform_int_distribution<int>(1, accounts)(rng);
        const int c = 1 + (a + std::uniform_int_distribution<int>(0, accounts - 2)(rng)) % accounts;
        setEntry(per, std::uniform_int_distribution<int>(1, 28)(rng),
                 std::uniform_int_distribution<int>(1, 500000)(rng) / 100.0, a, c);
        ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    }
    auto before = snapshot(b.data());
    const QString sld = b.year(1, Year, SldFileName(1, Year));
    ASSERT_TRUE(FIBU_U::JrnReorgYear(1, Year));
    auto after = snapshot(b.data());
    // The month postings leave the period headers to the journal window's save; the
    // rebuild writes each period's entry count there, and nothing else.
    for (int per = 0; per < SldPeriods; ++per) {
        SldHeader h;
        h.Anz = qint16(entryCount(per));
        EXPECT_EQ(after[sld].mid(per * 8, 8), rt::encodeRecord(h)) << "period " << per;
    }
    after[sld].remove(0, 14 * 8);
    before[sld].remove(0, 14 * 8);
    EXPECT_EQ(changed(before, after).toStdString(), "");
}

TEST(RebuildYear, OnlyTheNamedPeriodsAreWritten)
{
    RandomYear y;
    y.spoil();
    const QByteArray spoilt = readAll(y.balances());
    ASSERT_TRUE(RebuildYear(1, Year, {3, 11, 13}));
    KplFile("clear", 0, 0);
    y.expectRebuilt({3, 11, 13});
    // Every other period keeps its header and its balances byte for byte.
    const QByteArray after = readAll(y.balances());
    ASSERT_EQ(after.size(), spoilt.size());
    for (int per = 0; per < SldPeriods; ++per) {
        if (per == 3 || per == 11 || per == 13) continue;
        for (int key = 0; key <= KplMax; ++key) {
            const qint64 at = qint64(SldRecNo(key, per) - 1) * 8;
            ASSERT_EQ(after.mid(at, 8), spoilt.mid(at, 8)) << "period " << per << " key " << key;
        }
    }
}

TEST(RebuildYear, ADamagedFileStopsItWithNothingWritten)
{
    struct Case {
        const char* what;
        std::function<QString(const RandomYear&)> file;
        std::function<void(QByteArray&)> damage;
        const char* box;
    } cases[] = {
        {"May's journal cut short", [](const RandomYear& y) { return y.journal(5); }, [](QByteArray& b) { b.chop(10); },
         "Journal beschädigt"},
        {"closing journal with key 300",
         [](const RandomYear& y) { return y.journal(13); },
         [](QByteArray& b) { const qint16 k = 300; std::memcpy(b.data() + 40 * 64 + 52, &k, 2); }, "Journal beschädigt"},
        {"balance file of odd length", [](const RandomYear& y) { return y.balances(); }, [](QByteArray& b) { b.chop(3); },
         "Saldendatei beschädigt"},
        {"chart count beyond the file", [](const RandomYear& y) { return y.chart(); },
         [](QByteArray& b) { const qint16 n = 200; std::memcpy(b.data() + 4, &n, 2); }, "Kontenplan beschädigt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RandomYear y;
        y.spoil();
        const QString path = c.file(y);
        QByteArray bytes = readAll(path);
        c.damage(bytes);
        writeAll(path, bytes);
        const auto before = snapshot(y.data());
        {
            rt::test::MsgScript boxes{{c.box}};
            EXPECT_FALSE(FIBU_U::JrnReorgYear(1, Year));
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_TRUE(boxes.seen()[0].text.contains(QFileInfo(path).fileName())) << qPrintable(boxes.seen()[0].text);
        }
        EXPECT_EQ(changed(before, snapshot(y.data())).toStdString(), "");
        KplFile("clear", 0, 0);
    }
}

// A year without a chart would get one from the year before; a damaged month stops the
// rebuild before that.
TEST(RebuildYear, ADamagedMonthStopsItBeforeAMissingChartIsMade)
{
    RandomYear y;
    QDir().mkpath(y.year(1, Year - 1));
    writeAll(y.year(1, Year - 1, KplFileName(1, Year - 1)), chartBytes(SmallChart));
    QFile::remove(y.chart());
    QByteArray may = readAll(y.journal(5));
    may.chop(1);
    writeAll(y.journal(5), may);
    const auto before = snapshot(y.data());
    {
        rt::test::MsgScript boxes{{"Journal beschädigt"}};
        EXPECT_FALSE(RebuildYear(1, Year, allPeriods()));
    }
    EXPECT_EQ(changed(before, snapshot(y.data())).toStdString(), "");
    EXPECT_FALSE(QFile::exists(y.chart()));
}

// A damaged balance file holds nothing the journals do not: the reorganisation of the year
// offers to rebuild it, keeps the damaged file beside it under a new name and names both.
TEST(RebuildYear, ADamagedBalanceFileIsRebuiltAfterYes)
{
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
    } cases[] = {
        {"+inf", [](QByteArray& b) {
             const double inf = std::numeric_limits<double>::infinity();
             std::memcpy(b.data() + qint64(SldRecNo(kBank, 3) - 1) * 8, &inf, 8);
         }},
        {"NaN", [](QByteArray& b) {
             const double nan = std::numeric_limits<double>::quiet_NaN();
             std::memcpy(b.data() + qint64(SldRecNo(kKasse, 7) - 1) * 8, &nan, 8);
         }},
        {"bad length", [](QByteArray& b) { b.chop(3); }},
        {"0 bytes", [](QByteArray& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RandomYear y;
        ASSERT_TRUE(FIBU_U::JrnReorgYear(1, Year));
        QByteArray bad = readAll(y.balances());
        c.damage(bad);
        writeAll(y.balances(), bad);
        const QString kept = y.balances() + ".defekt";
        {
            rt::test::MsgScript boxes{{"neu aufgebaut werden?", rt::Answer::Yes}, {"liegt unter"}};
            EXPECT_TRUE(FIBU_U::JrnReorgYear(1, Year));
            ASSERT_EQ(boxes.seen().size(), 2u);
            EXPECT_TRUE(boxes.seen()[0].text.contains("Saldendatei beschädigt: ")) << qPrintable(boxes.seen()[0].text);
            EXPECT_EQ(boxes.seen()[0].style, rt::YesNo | rt::Question);
            const QString told = boxes.seen()[1].text;
            EXPECT_TRUE(told.contains(rt::slashes(QV_FIL::FibuYearDir(1, Year)) + SldFileName(1, Year) + " "))
                << qPrintable(told);
            EXPECT_TRUE(told.contains(SldFileName(1, Year) + ".defekt")) << qPrintable(told);
        }
        EXPECT_EQ(readAll(kept), bad) << "the damaged file is kept as it was";
        EXPECT_FALSE(QFileInfo::exists(y.year(1, Year, PostMarkName(1, Year))));
        y.expectRebuilt(allPeriods());
    }
}

TEST(RebuildYear, ADamagedBalanceFileStaysAfterNo)
{
    RandomYear y;
    ASSERT_TRUE(FIBU_U::JrnReorgYear(1, Year));
    QByteArray bad = readAll(y.balances());
    const double inf = std::numeric_limits<double>::infinity();
    std::memcpy(bad.data() + qint64(SldRecNo(kBank, 3) - 1) * 8, &inf, 8);
    writeAll(y.balances(), bad);
    writeAll(y.balances() + ".defekt", "an older one");
    const auto before = snapshot(y.data());
    {
        rt::test::MsgScript boxes{{"neu aufgebaut werden?", rt::Answer::No}};
        EXPECT_FALSE(FIBU_U::JrnReorgYear(1, Year));
    }
    EXPECT_TRUE(snapshot(y.data()) == before);
    // A second kept file takes the next free name.
    {
        rt::test::MsgScript boxes{{"neu aufgebaut werden?", rt::Answer::Yes}, {".defekt2"}};
        EXPECT_TRUE(FIBU_U::JrnReorgYear(1, Year));
    }
    EXPECT_EQ(readAll(y.balances() + ".defekt2"), bad);
    EXPECT_EQ(readAll(y.balances() + ".defekt"), "an older one");
}

// The reorganisation finds each month journal as it lies on disk at the time it runs: in
// another case of its name, only in the client directory of older versions, changed by
// another copy since the last reorganisation, or not there at all (then nothing is made).
TEST(RebuildYear, EachMonthIsReadAsItLiesOnDisk)
{
    struct Case {
        const char* what;
        std::function<void(RandomYear&)> lay;
        std::function<void(const RandomYear&)> check;
    } cases[] = {
        {"March named in lower case",
         [](RandomYear& y) {
             ASSERT_TRUE(QFile::rename(y.journal(3), y.year(1, Year, JrnFileName(1, Year, 3).toLower())));
         },
         [](const RandomYear& y) {
             EXPECT_TRUE(QFile::exists(y.year(1, Year, JrnFileName(1, Year, 3).toLower())));
             EXPECT_FALSE(QFile::exists(y.journal(3))) << "no second March made";
         }},
        {"March only in the client directory",
         [](RandomYear& y) { ASSERT_TRUE(QFile::rename(y.journal(3), y.mdt(1, JrnFileName(1, Year, 3)))); },
         [](const RandomYear& y) { EXPECT_TRUE(QFile::exists(y.journal(3))) << "moved into the year"; }},
        {"March changed by another copy since the last reorganisation",
         [](RandomYear& y) {
             ASSERT_TRUE(FIBU_U::JrnReorgYear(1, Year));
             // One entry more, written straight into the file: this copy's layers never saw it.
             QByteArray bytes = readAll(y.journal(3));
             qint16 n = 0;
             std::memcpy(&n, bytes.constData() + 4, 2);
             const JrnRecord added = entry(3, 9, "Nachtrag", 123.45, kBank, kKasse);
             bytes = bytes.left(qint64(n + 1) * 64) + rt::encodeRecord(added);
             ++n;
             std::memcpy(bytes.data() + 4, &n, 2);
             writeAll(y.journal(3), bytes);
             y.sums[3][kBank] += 123.45;
             y.sums[3][kKasse] -= 123.45;
             ++y.booked[kBank];
             ++y.booked[kKasse];
             ++y.entries[3];
         },
         [](const RandomYear&) {}},
        {"no journal for June", [](RandomYear&) {},
         [](const RandomYear& y) { EXPECT_FALSE(QFile::exists(y.journal(6))) << "no June made"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RandomYear y;
        c.lay(y);
        y.spoil();
        ASSERT_TRUE(FIBU_U::JrnReorgYear(1, Year));
        y.expectRebuilt(allPeriods());
        c.check(y);
    }
}
