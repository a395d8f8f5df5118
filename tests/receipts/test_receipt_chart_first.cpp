// A receipt that is posted takes the year's chart before it takes anything in its book:
// while another copy holds the chart, the booking waits with the book as it was (no place
// appended, no header or record of the book held), and books once the chart is let go.
#include "PaymentTestSupport.h"
#include "RbEntry.h"

#include "FIBU_U.h"
#include "QVWSW.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;

namespace {

constexpr int Y = BookYear;

enum class Path {
    Booking,   // the booking itself, as a run of bookings calls it
    Entry,     // the receipt window's entry, which takes the book's header and place first
};

struct Case {
    const char* name;
    Path path;
};

class ReceiptChartFirst : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(ReceiptChartFirst, TheBookIsUntouchedWhileTheChartIsWaitedFor)
{
    const Case c = GetParam();
    PostDir d;
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, Y};
    rt::test::Restore<int> mdtNr{MDT_F::MdtNr, 1};
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
    paytest::closeBooks();
    int invoice = 41, note = -1, order = 0;
    QVWSW::CfgRec78("put", invoice, note, order);
    const QString book = d.year(1, Y, BookFileName("RB", "DBT", 1, Y));
    const qint64 sizeBefore = QFileInfo(book).size();
    ASSERT_GT(sizeBefore, 0);

    auto other = rt::test::spawnHelper("chart-hold", d.dir, 1, Y);
    ASSERT_TRUE(other->ready());
    rt::test::Restore<int> patience(QV_STD::FileOpenPatienceMs, 0);
    QStringList boxes;
    qint64 sizeAtBox = -1;
    QString headerAtBox;
    rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
        boxes << r.text;
        if (r.text.contains("ist gesperrt") && sizeAtBox < 0) {
            sizeAtBox = QFileInfo(book).size();
            // A third copy asks for the book's header while this one waits.
            auto third = rt::test::spawnHelper("rb-header-free", d.dir, QStringList{"DBT", "1", QString::number(Y)});
            headerAtBox = third->ready() ? third->send("?") : QStringLiteral("no answer");
            third->finish();
            EXPECT_EQ(other->send("go"), "1");
            return rt::DialogReply{rt::Answer::Retry, {}, {}};
        }
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    });
    Rb = paytest::receipt("R-2", kd, 200, 38, 3, 12);
    Rb.GrpUStKey[0] = 1;
    if (c.path == Path::Booking) {
        int vat = Rb.UStKey;
        EXPECT_EQ(RbNewBeleg("DBT", 1, vat), 1);
    } else {
        QString msg;
        EXPECT_EQ(RbEntry::Book("DBT", 1, Y, 3, {QStringLiteral("Rechnung"), 0, -1, 0}, 41, msg), RbEntry::Outcome::Booked)
            << qPrintable(msg);
    }
    EXPECT_EQ(other->finish(), 0);
    ASSERT_GE(sizeAtBox, 0) << qPrintable(boxes.join(" | "));
    EXPECT_EQ(sizeAtBox, sizeBefore) << "a place was appended before the chart was held";
    EXPECT_EQ(headerAtBox, "free") << "the book's header was held while the chart was waited for";
    // Booked once the chart was let go, with its entry.
    EXPECT_GT(QFileInfo(book).size(), sizeBefore);
    const int at = paytest::placeOf("DBT", "R-2");
    ASSERT_GT(at, 0);
    EXPECT_TRUE(QV_STD::BitTest(paytest::stored("DBT", at).Status, RbPosted));
    paytest::closeBooks();
    bookscheck::expectBooksAgree(int(rbxtest::ChartRows.size()), 1, Y);
}

INSTANTIATE_TEST_SUITE_P(Paths, ReceiptChartFirst,
                         ::testing::Values(Case{"Booking", Path::Booking}, Case{"Entry", Path::Entry}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });
