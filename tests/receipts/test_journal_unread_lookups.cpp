// Lookups of a receipt's or a payment's journal entry over a month journal that does not
// read (cut inside an entry, emptied): the answer is that the month is damaged, never that
// the entry is not there. The cancellation of a payment or of a receipt then removes
// nothing and names the journal; the repair of a payment that another copy left before
// its journal entry neither takes it back nor drops its mark until the month reads.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "RbLists.h"
#include "ToldBoxes.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>
#include <map>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rbxtest::marks;
using toldtest::Boxes;

namespace {

constexpr int Y = BookYear;

std::map<QString, QByteArray> filesOf(const PostDir& d) { return toldtest::filesUnder(d.dir.data()); }

// Customer KD001 with R-1..R-3 (119,00, 238,00, 357,00 of 1 March), R-1 paid 50,00 on
// 20 March: the March journal holds all four entries.
struct Customer : PostDir {
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    int kd = 0;
    Customer()
    {
        kd = address("DBT", "KD001", "Kunde GmbH");
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
        paytest::prepare("DBT", 1, rt::PackedDate(Y, 3, 20));
        RBX_F::Zb.Betrag = 50;
        EXPECT_EQ(paytest::bookPayment("DBT"), 1);
        paytest::closeBooks();
    }
    QString march() const { return QDir(year(1, Y)).filePath(FIBU_F::JrnFileName(1, Y, 3)); }
    QString marchNative() const { return QFileInfo(QV_STD::FileNative(march())).absoluteFilePath(); }
};

struct MonthDamage {
    const char* name;
    void (*apply)(QByteArray&);
};

void PrintTo(const MonthDamage& m, std::ostream* os) { *os << m.name; }

const MonthDamage Damages[] = {
    {"CutInsideAnEntry", [](QByteArray& b) { b.chop(7); }},
    {"Emptied", [](QByteArray& b) { b.clear(); }},
};

class JournalUnread : public ::testing::TestWithParam<MonthDamage> {};

QByteArray damage(const Customer& d, const MonthDamage& m)
{
    QByteArray bytes = rt::test::readAll(d.march());
    EXPECT_FALSE(bytes.isEmpty());
    m.apply(bytes);
    EXPECT_TRUE(rt::test::writeAll(d.march(), bytes));
    return bytes;
}

} // namespace

TEST_P(JournalUnread, TheLookupAnswersDamaged)
{
    Customer d;
    damage(d, GetParam());
    Boxes told;
    const QV_STD::Placed p = FIBU_U::JrnFindPayment(1, paytest::payment("DBT", 1));
    EXPECT_EQ(p.read, QV_STD::Read::Damaged);
    EXPECT_FALSE(p.notThere());
    EXPECT_EQ(FIBU_U::JrnFindReceipt(1, paytest::stored("DBT", 2)).read, QV_STD::Read::Damaged);
    paytest::closeBooks();
}

TEST_P(JournalUnread, ACancellationRemovesNothing)
{
    const struct Cancel {
        const char* name;
        std::function<int()> run;
        std::function<void()> stays;
    } cancels[] = {
        {"payment of R-1",
         [] {
             ADR_F::AdrHead.Grp = "DBT";
             Zb = paytest::payment("DBT", 1);
             paytest::closeBooks();
             return RbLists::ZbCancel(1, 1);
         },
         [] { EXPECT_EQ(paytest::paymentCount("DBT"), 1) << "the payment stays"; }},
        {"receipt R-2",
         [] {
             ADR_F::AdrHead.Grp = "DBT";
             Rb = paytest::stored("DBT", 2);
             paytest::closeBooks();
             return RbLists::RbCancel(1, 2);
         },
         [] { EXPECT_EQ(paytest::receiptNumbers(), QStringList({"R-1", "R-2", "R-3"})) << "the receipt stays"; }},
    };
    for (const Cancel& c : cancels) {
        SCOPED_TRACE(c.name);
        Customer d;
        damage(d, GetParam());
        const auto before = filesOf(d);
        Boxes told;
        EXPECT_EQ(c.run(), 0);
        paytest::closeBooks();
        EXPECT_TRUE(told.all().contains("wurde nicht gelöscht: das Journal " + d.marchNative() + " ist beschädigt"))
            << qPrintable(told.all());
        EXPECT_TRUE(filesOf(d) == before) << "no file was written";
        EXPECT_TRUE(marks(d).isEmpty());
        c.stays();
    }
}

// Another copy's payment of R-2 ended after its mark, before its journal entry. Over the
// damaged month the repair says nothing is taken back and keeps the mark; with the month
// put back it takes the payment back (no entry was written).
TEST_P(JournalUnread, ARepairWaitsForTheMonth)
{
    Customer d;
    auto copy = rt::test::spawnHelper("zb-pay-and-stop", d.dir, QStringList{QString::number(ZbStepBegun), "DBT", "2", "21"});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    ASSERT_EQ(marks(d).size(), 1);
    const QByteArray whole = rt::test::readAll(d.march());
    const QByteArray bytes = damage(d, GetParam());
    {
        Boxes told;
        RbRepairBookings("DBT", 1, Y);
        paytest::closeBooks();
        EXPECT_FALSE(told.all().contains("wurde zurückgenommen")) << qPrintable(told.all());
    }
    EXPECT_EQ(marks(d).size(), 1) << "the payment's mark stays";
    EXPECT_EQ(rt::test::readAll(d.march()), bytes);

    ASSERT_TRUE(rt::test::writeAll(d.march(), whole));
    {
        Boxes told;
        RbRepairBookings("DBT", 1, Y);
        paytest::closeBooks();
        EXPECT_TRUE(told.all().contains("wurde zurückgenommen: die Zahlung ist nicht gebucht")) << qPrintable(told.all());
    }
    EXPECT_TRUE(marks(d).isEmpty());
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
}

INSTANTIATE_TEST_SUITE_P(Month, JournalUnread, ::testing::ValuesIn(Damages),
                         [](const ::testing::TestParamInfo<MonthDamage>& i) { return std::string(i.param.name); });
