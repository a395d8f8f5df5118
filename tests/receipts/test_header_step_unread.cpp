// The header step of a booking (the open count and balance of the receipt book follow a
// receipt) over a book that does not read, or whose header another copy holds past the
// user's patience: nothing is written, the answer says why, and the step is not recorded
// as made: the booking's mark is left for the next booking's repair.
#include "BookDamage.h"
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "ToldBoxes.h"

#include <gtest/gtest.h>

#include <QDir>

#include <memory>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using toldtest::Boxes;

namespace {

constexpr int Y = BookYear;

// Customer KD001 with R-1..R-3 (119,00, 238,00, 357,00), all open.
struct Customer : PostDir {
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    rt::test::Restore<int> patience{QV_FIL::RecLockPatienceMs, 0};
    Customer()
    {
        const int kd = address("DBT", "KD001", "Kunde GmbH");
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
        paytest::closeBooks();
    }
    QString rbPath() const { return QDir(year(1, Y)).filePath(BookFileName("RB", "DBT", 1, Y)); }
};

struct Refusal {
    const char* name;
    void (*damage)(QByteArray&);   // none: another copy holds the header
    QV_STD::Read answer;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class HeaderStepRefused : public ::testing::TestWithParam<Refusal> {};

} // namespace

TEST_P(HeaderStepRefused, WritesNothingAndIsNotRecorded)
{
    const Refusal& c = GetParam();
    Customer d;
    const QString rbPath = d.rbPath();
    QByteArray bytes = rt::test::readAll(rbPath);
    std::unique_ptr<rt::test::Helper> other;
    if (c.damage) {
        c.damage(bytes);
        ASSERT_TRUE(rt::test::writeAll(rbPath, bytes));
    } else {
        other = rt::test::spawnHelper("rbx-lock", d.dir, QStringList{"RB", "DBT", "1", QString::number(Y), "0"});
        ASSERT_TRUE(other->ready());
    }

    std::vector<int> recorded;
    rt::test::Restore<std::function<void(int)>> written{OnBookingWritten, [&](int s) { recorded.push_back(s); }};
    {
        Boxes told;
        // R-2 paid in full: one open receipt less, 238,00 less open balance.
        BookingMark mark("DBT", 1, Y, QStringLiteral("ZB"));
        ASSERT_TRUE(mark.ok());
        mark.finished(2, ZbStepReceipt);
        EXPECT_EQ(HeaderMove(&mark, nullptr, ZbStepHeader, "DBT", 1, Y, -1, -238.0), c.answer);
        EXPECT_TRUE(mark.isLeft()) << "the mark stays for the next booking's repair";
        paytest::closeBooks();
        if (c.damage)
            EXPECT_TRUE(told.all().contains(QFileInfo(QV_STD::FileNative(rbPath)).absoluteFilePath())) << qPrintable(told.all());
    }
    EXPECT_TRUE(std::find(recorded.begin(), recorded.end(), int(ZbStepHeader)) == recorded.end())
        << "the header step is not recorded as written";
    if (other) {
        EXPECT_EQ(other->send("release"), "released");
        EXPECT_EQ(other->finish(), 0);
    }
    EXPECT_EQ(rt::test::readAll(rbPath), bytes) << "the book keeps its bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Book, HeaderStepRefused,
    ::testing::Values(Refusal{"CutByLastRecord", bookdamage::cutByLastRecord<RbRecord>, QV_STD::Read::Damaged},
                      Refusal{"CutInsideLastRecord", bookdamage::cutInsideLastRecord<RbRecord>, QV_STD::Read::Damaged},
                      Refusal{"HeaderByteFlipped", bookdamage::headerByteFlipped<RbHeadRecord>, QV_STD::Read::Damaged},
                      Refusal{"CutInsideHeader", bookdamage::cutInsideHeader, QV_STD::Read::Damaged},
                      Refusal{"FirstGrossNaN", bookdamage::firstGrossMadeNaN<RbRecord>, QV_STD::Read::Damaged},
                      Refusal{"HeldByAnotherCopy", nullptr, QV_STD::Read::Held}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });
