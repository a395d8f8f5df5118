// The chart import beside another copy that holds the year's chart: the run takes no row
// without the hold, writes nothing and says so in its log.
#include "ImportRun.h"

#include "FIBU_F.h"
#include "FIBU_U.h"
#include "FIBU_U_import.h"
#include "Globals.h"
#include "QV_STD.h"

#include "../fibu/FibuTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr int Year = 126;

struct ChartEnv : fibutest::FibuDir {
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, Year};
    ChartEnv()
    {
        MDT_F::Mdt = MDT_F::MdtRecord();
        MDT_F::Mdt.AktJahr = Year;
        Heute = "14.12.2026";
        // The year's own chart, made from the standard.
        FIBU_F::KplFile("load", 1, Year);
        FIBU_F::KplFile("clear", 0, 0);
    }
    QString chart() const { return year(1, Year, FIBU_F::KplFileName(1, Year)); }
};

Import::Table newAccounts()
{
    Import::Table t;
    t.titles = QStringList{"KONTONR", "KONTONAME"};
    for (int i = 0; i < 5; ++i) {
        t.rows.push_back({QString::number(9100 + i), "Neu " + QString::number(i)});
        t.status << QString::number(i + 1);
    }
    return t;
}

} // namespace

// The other copy holds the chart and the user answers the lock box Cancel; the other copy
// lets go while the box is up (before the run would save) or only after the run. Either
// way the chart stays byte for byte, no row says "importiert!", and the log says why.
TEST(ImportChartHeld, CancelledLockBoxImportsNothingWhetherTheHolderLetsGoBeforeOrAfter)
{
    for (const bool letGoAtBox : {true, false}) {
        SCOPED_TRACE(letGoAtBox ? "holder lets go while the box is up" : "holder keeps the chart");
        ChartEnv env;
        const QByteArray before = rt::test::readFile(env.chart());
        ASSERT_NE(before, "<missing>");
        auto other = rt::test::spawnHelper("chart-hold", env.dir, 1, Year);
        ASSERT_TRUE(other->ready());
        rt::test::Restore<int> patience(QV_STD::FileOpenPatienceMs, 0);
        QStringList boxes;
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            boxes << r.text;
            if (r.text.contains("ist gesperrt") && letGoAtBox && boxes.count() == 1) {
                EXPECT_EQ(other->send("go"), "1");
            }
            return rt::DialogReply{rt::Answer::Cancel, {}, {}};
        });
        Import::Table t = newAccounts();
        Import::RunContext c;
        c.typ = "KPL";
        c.kplMdt = 1;
        c.kplJahr = Year;
        Import::Run(t, c);
        EXPECT_EQ(other->finish(), 0);
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_TRUE(boxes.first().contains(FIBU_F::KplFileName(1, Year))) << boxes.first().toStdString();
        EXPECT_TRUE(boxes.last().contains("Import abgebrochen: Kontenplan FKPL26.001 nicht verfügbar - nicht "
                                          "importiert: Zeile 1-5"))
            << boxes.join(" | ").toStdString();
        EXPECT_EQ(t.status, (QStringList{"1", "2", "3", "4", "5"}));
        EXPECT_EQ(rt::test::readFile(env.chart()), before) << "the chart is written by nobody";
    }
}
