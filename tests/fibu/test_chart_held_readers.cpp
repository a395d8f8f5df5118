// The year's chart held by another copy for a while (a posting run holds it open from
// its first posting to its end, also while it waits for a lock): the readers that take
// no lock read it beside that copy without waiting for it or asking the user, and read it
// as it stands on disk.
#include "ExportTestSupport.h"

#include "FBABRBTR_data.h"
#include "FIBU_U_export.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using namespace fibutest;

// Another copy's posting run has posted an entry of the bank against revenue and is held
// before its end, its booking counts kept for the chart's one write then. Each reader
// reads the chart meanwhile: no box (any box fails the test), and the counts it reads are
// the file's, without the run's entry; once the run has ended, they count it.
TEST(ChartHeldReaders, AReaderBesideARunThatHoldsTheChartReadsItWithoutABox)
{
    struct Case {
        const char* what;
        // Reads the chart as the reader does; the accounts it read.
        std::function<int(const SmallBooks&)> read;
    };
    const Case cases[] = {
        {"the chart loaded for a list",
         [](const SmallBooks&) { return FIBU_F::KplFile("load", 1, Year) == 1 ? int(FIBU_F::KplHead.Anz) : -1; }},
        {"the settlement's chart",
         [](const SmallBooks&) {
             AbrDaten d;
             d.AbrJahr = Year;
             return d.LoadKplKenner(1, Year) ? int(d.AbrKplHead.Anz) : -1;
         }},
        {"the journal export",
         [](const SmallBooks& b) {
             FIBU_F::KplFile("clear", 0, 0);
             FIBU_U::ExportQv(b.data("export.tsv"));
             return QFile::exists(b.data("export.tsv")) ? int(SmallChart.size()) : -1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallBooks b;
        auto run = rt::test::spawnHelper("chart-run-held", b.dir, 1, Year, 3, 40.00, int(kBank), int(k8400));
        ASSERT_TRUE(run->ready());
        EXPECT_EQ(c.read(b), int(SmallChart.size()));
        EXPECT_EQ(bookings(kBank), 0) << "read as the file holds it";
        EXPECT_EQ(run->send("go"), "going");
        EXPECT_EQ(run->send("state"), "written");
        EXPECT_EQ(run->finish(), 0);
        EXPECT_EQ(bookings(kBank), 1);
        EXPECT_EQ(bookings(k8400), 1);
        expectBooksAgree(int(SmallChart.size()));
    }
}
