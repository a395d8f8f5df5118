// A few kill points of each person booking and of the runs, through scripts/sweep: a
// copy killed at a write, one of the books damaged before the next open (which must tell
// the damage, name the file and leave it as it is) or a booking following the cut one,
// then the books checked against what each booking was told. The whole sweep takes every
// write; this sample takes every n-th, so that it stays short.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace {

struct Sample {
    const char* name;
    const char* sweeps;   // damage, then
    const char* only;     // the operations
    int stride;
    const char* files = "receipts,payments,values,clearing";   // the files damaged
};

void PrintTo(const Sample& s, std::ostream* os) { *os << s.name; }

class KillSweepSample : public ::testing::TestWithParam<Sample> {};

} // namespace

TEST_P(KillSweepSample, EveryOutcomeAgreesWithTheBooks)
{
    const Sample s = GetParam();
    const QString script = QDir(rt::test::testsSourceDir()).absoluteFilePath("../scripts/sweep");
    // The build folder: the test executables stand in its folder "tests".
    const QString build = QDir(QCoreApplication::applicationDirPath() + "/..").absolutePath();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("python3", {script, "--build", build, "--sweeps", s.sweeps, "--only", s.only, "--stride",
                        QString::number(s.stride), "--files", s.files, "--jobs", "1"});
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(p.waitForFinished(110000)) << "the sweep did not end";
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << qPrintable(out);
    const QRegularExpressionMatch total = QRegularExpression("TOTAL kill points (\\d+), right (\\d+), wrong (\\d+)").match(out);
    ASSERT_TRUE(total.hasMatch()) << qPrintable(out);
    EXPECT_GE(total.captured(1).toInt(), 2) << "cut at too few writes: " << qPrintable(out);
    EXPECT_EQ(total.captured(3).toInt(), 0) << qPrintable(out);
}

INSTANTIATE_TEST_SUITE_P(
    Bookings, KillSweepSample,
    ::testing::Values(Sample{"PaymentOverDamagedBooks", "damage", "pay", 5, "receipts,payments,values"},
                      Sample{"PartPaymentOverDamagedBooks", "damage", "part", 5, "receipts,payments,values"},
                      Sample{"ReceiptCancellationOverDamagedBooks", "damage", "cancel-receipt", 7, "receipts,payments,values"},
                      Sample{"PaymentCancellationOverDamagedBooks", "damage", "cancel-payment", 5, "receipts,payments,values"},
                      Sample{"PaymentRemovalOverDamagedBooks", "damage", "remove-payment", 7, "receipts,payments,values"},
                      Sample{"CreditClearingOverDamagedBooks", "damage", "clear", 9, "receipts,payments,values"},
                      Sample{"RentRunOverDamagedBooks", "damage", "run", 7, "receipts,values"},
                      Sample{"CreditClearingThenAnotherBooking", "then", "clear", 13},
                      Sample{"RentRunThenAnotherBooking", "then", "run", 13},
                      Sample{"RePostingThenAnotherBooking", "then", "repost", 7}),
    [](const ::testing::TestParamInfo<Sample>& i) { return std::string(i.param.name); });

// The clearing year file cut inside a record, by a whole record or emptied.
INSTANTIATE_TEST_SUITE_P(
    Told, KillSweepSample,
    ::testing::Values(Sample{"PaymentOverDamagedClearingYearFile", "damage", "pay", 5, "clearing"}),
    [](const ::testing::TestParamInfo<Sample>& i) { return std::string(i.param.name); });
