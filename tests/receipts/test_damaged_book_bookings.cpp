// A receipt book damaged under a booking that needs it: the removal of a payment writes
// nothing (its journal entry, its record and its person-account movement stay) and says
// so; a payment another copy left between its receipt and header steps keeps its mark
// until the book reads whole again, and is finished then. The damaged file keeps every
// byte; no box says a step was finished or the receipt gone.
#include "BookDamage.h"
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "RbLists.h"

#include "FIBU_U.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;

namespace {

constexpr int Y = BookYear;
using bookdamage::Damage;

const Damage Damages[] = {
    {"CutByItsLastRecord", bookdamage::cutByLastRecord<RbRecord>},
    {"CutInsideItsLastRecord", bookdamage::cutInsideLastRecord<RbRecord>},
    {"CutInsideItsHeader", bookdamage::cutInsideHeader},
    {"AHeaderByteFlipped", bookdamage::headerByteFlipped<RbHeadRecord>},
    {"AGrossMadeNaN", bookdamage::firstGrossMadeNaN<RbRecord>},
};

QString bookPath(const PostDir& d) { return QDir(d.year(1, Y)).filePath(BookFileName("RB", "DBT", 1, Y)); }

// Every box shown, answered OK (Cancel where a box asks to retry).
struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler h{[this](const rt::DialogRequest& r) {
        texts << QString(r.text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        return rt::DialogReply{rt::Answer::Cancel, {}, {}};
    }};
    bool any(const QString& part) const
    {
        for (const QString& t : texts)
            if (t.contains(part)) return true;
        return false;
    }
};

// R-1 (119,00) and R-2 (238,00) of one customer, booked.
struct Books : PostDir {
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, Y};
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    int kd = 0;
    Books()
    {
        kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-2", kd, 200, 38)), 2);
        paytest::closeBooks();
    }
};

class DamagedReceiptBook : public ::testing::TestWithParam<Damage> {};

} // namespace

TEST_P(DamagedReceiptBook, APaymentRemovalWritesNothingAndSaysSo)
{
    Books b;
    paytest::prepare("DBT", 1, rt::PackedDate(Y, 3, 20));
    RBX_F::Zb.Betrag = 50;
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    paytest::closeBooks();
    const ZbRecord paid = paytest::payment("DBT", 1);
    paytest::closeBooks();
    ASSERT_GT(FIBU_U::JrnFindPayment(1, paid).place, 0);
    const double account = paytest::vrrMonth("DBT", b.kd, 3);

    const QString path = bookPath(b);
    QByteArray bytes = rt::test::readAll(path);
    GetParam().apply(bytes);
    ASSERT_TRUE(rt::test::writeAll(path, bytes));
    const QByteArray payments = rt::test::readAll(QDir(b.year(1, Y)).filePath(BookFileName("ZB", "DBT", 1, Y)));

    Boxes boxes;
    ADR_F::AdrHead.Grp = "DBT";
    ZbHead.Gruppe = "DBT";
    RbHead.Gruppe = "DBT";
    RBX_U::RbJahr = Y;
    Zb = paid;
    EXPECT_EQ(RbLists::ZbCancel(1, 1), 0);
    paytest::closeBooks();
    EXPECT_TRUE(boxes.any("Belegbuch beschädigt: " + QFileInfo(path).absoluteFilePath())) << boxes.texts.join('\n').toStdString();
    EXPECT_TRUE(boxes.any("wurde nicht gelöscht")) << boxes.texts.join('\n').toStdString();

    EXPECT_EQ(rt::test::readAll(path), bytes) << "the damaged book keeps every byte";
    EXPECT_EQ(rt::test::readAll(QDir(b.year(1, Y)).filePath(BookFileName("ZB", "DBT", 1, Y))), payments)
        << "the payment stays in its book";
    EXPECT_GT(FIBU_U::JrnFindPayment(1, paid).place, 0) << "its journal entry stays";
    EXPECT_DOUBLE_EQ(paytest::vrrMonth("DBT", b.kd, 3), account) << "the person account keeps the payment";
    EXPECT_TRUE(QDir(b.year(1, Y)).entryList({"??MK*"}, QDir::Files).isEmpty()) << "nothing was begun";
}

TEST_P(DamagedReceiptBook, ALeftPaymentKeepsItsMarkUntilTheBookReadsWhole)
{
    Books b;
    const QString path = bookPath(b);
    // Another copy pays 100,00 of R-2 and ends after the receipt's write, before the header's.
    auto copy = rt::test::spawnHelper("pay-part-and-stop", b.dir, {"DBT", "2", "100", "20"});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    const QByteArray whole = rt::test::readAll(path);
    ASSERT_EQ(QDir(b.year(1, Y)).entryList({"??MK*"}, QDir::Files).size(), 1);

    QByteArray bytes = whole;
    GetParam().apply(bytes);
    ASSERT_TRUE(rt::test::writeAll(path, bytes));
    {
        Boxes boxes;
        RbRepairBookings("DBT", 1, Y);
        paytest::closeBooks();
        EXPECT_FALSE(boxes.any("abgeschlossen;")) << boxes.texts.join('\n').toStdString();
        EXPECT_FALSE(boxes.any("wurde abgeschlossen")) << boxes.texts.join('\n').toStdString();
        EXPECT_FALSE(boxes.any("nicht mehr im Belegbuch")) << boxes.texts.join('\n').toStdString();
    }
    EXPECT_EQ(rt::test::readAll(path), bytes) << "the damaged book keeps every byte";
    EXPECT_EQ(QDir(b.year(1, Y)).entryList({"??MK*"}, QDir::Files).size(), 1) << "the payment's mark stays";

    // The book put back: the next open finishes the payment from its mark.
    ASSERT_TRUE(rt::test::writeAll(path, whole));
    {
        Boxes boxes;
        RbRepairBookings("DBT", 1, Y);
        paytest::closeBooks();
        EXPECT_TRUE(boxes.any("wurde abgeschlossen.")) << boxes.texts.join('\n').toStdString();
    }
    EXPECT_TRUE(QDir(b.year(1, Y)).entryList({"??MK*"}, QDir::Files).isEmpty());
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-1 0,00", "R-2 100,00"}));
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
}

// A copy that read the book before it was damaged keeps its header in memory: the
// reorganisation goes by the file as it stands, writes nothing over it and says it did not
// reorganise.
TEST_P(DamagedReceiptBook, AReorganisationWritesNothingAndSaysItDidNot)
{
    Books b;
    EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-1", "R-2"}));
    const QString path = bookPath(b);
    QByteArray bytes = rt::test::readAll(path);
    GetParam().apply(bytes);
    ASSERT_TRUE(rt::test::writeAll(path, bytes));
    {
        Boxes boxes;
        ADR_F::AdrHead.Grp = "DBT";
        RbHead.Gruppe = "DBT";
        int relinked = -1;
        // As the receipt book's window asks it: under the book's header lock.
        const int locked = RbFile("lock", 1, Y, 0);
        EXPECT_EQ(RBX_U::RbReorg(1, Y, &relinked), 0);
        if (locked == 1) RbFile("unlock", 1, Y, 0);
        paytest::closeBooks();
        EXPECT_EQ(relinked, 0);
        EXPECT_TRUE(boxes.any("Belegbuch beschädigt: " + QFileInfo(path).absoluteFilePath())) << boxes.texts.join('\n').toStdString();
    }
    EXPECT_EQ(rt::test::readAll(path), bytes) << "the damaged book keeps every byte";
}

INSTANTIATE_TEST_SUITE_P(EveryDamage, DamagedReceiptBook, ::testing::ValuesIn(Damages),
                         [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });
