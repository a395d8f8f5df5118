// The removal of a receipt over a payment book that does not read: the receipts behind
// it move up, and the payments that name their places must follow, so nothing is
// removed. The receipt, its journal entries, the payment book's bytes and every link stay;
// the user is told the payment book's path and that the receipt was not removed. Put
// back whole, the same removal is made and the payments follow their receipts.
#include "BookDamage.h"
#include "PaymentTestSupport.h"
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
    {"CutByItsLastRecord", bookdamage::cutByLastRecord<ZbRecord>},     {"CutInsideItsLastRecord", bookdamage::cutInsideLastRecord<ZbRecord>},
    {"CutInsideItsHeader", bookdamage::cutInsideHeader},     {"AHeaderByteFlipped", bookdamage::headerByteFlipped<ZbHeadRecord>},
    {"Emptied", bookdamage::emptied},
};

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
    std::string all() const { return texts.join('\n').toStdString(); }
};

// of one customer, booked; R-3 paid 50,00.
struct Books : PostDir {
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, Y};
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    Books()
    {
        const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-2", kd, 200, 38)), 2);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-3", kd, 300, 57)), 3);
        paytest::closeBooks();
        paytest::prepare("DBT", 3, rt::PackedDate(Y, 3, 20));
        RBX_F::Zb.Betrag = 50;
        EXPECT_EQ(paytest::bookPayment("DBT"), 1);
        paytest::closeBooks();
    }
    QString path(const char* kind) const { return QDir(year(1, Y)).filePath(BookFileName(kind, "DBT", 1, Y)); }
};

// The removal of R-1 as the receipt list makes it.
int removeFirst()
{
    const RbRecord r1 = paytest::stored("DBT", 1);
    paytest::closeBooks();
    ADR_F::AdrHead.Grp = "DBT";
    RbHead.Gruppe = "DBT";
    RBX_U::RbJahr = Y;
    Rb = r1;
    const int done = RbLists::RbCancel(1, 1);
    paytest::closeBooks();
    return done;
}

class DamagedPaymentBook : public ::testing::TestWithParam<Damage> {};

} // namespace

TEST_P(DamagedPaymentBook, AReceiptRemovalRemovesNothingAndSaysSo)
{
    Books b;
    const RbRecord r1 = paytest::stored("DBT", 1);
    paytest::closeBooks();
    ASSERT_GT(FIBU_U::JrnFindReceipt(1, r1).place, 0);
    const QByteArray whole = rt::test::readAll(b.path("ZB"));
    QByteArray bytes = whole;
    GetParam().apply(bytes);
    ASSERT_TRUE(rt::test::writeAll(b.path("ZB"), bytes));
    const QByteArray receipts = rt::test::readAll(b.path("RB"));

    {
        Boxes boxes;
        EXPECT_EQ(removeFirst(), 0);
        EXPECT_TRUE(boxes.any("Zahlungsbuch beschädigt: " + QFileInfo(b.path("ZB")).absoluteFilePath())) << boxes.all();
        EXPECT_TRUE(boxes.any("Der Beleg Nr. R-1 wurde nicht gelöscht")) << boxes.all();
        EXPECT_FALSE(boxes.any("abgeschlossen")) << boxes.all();
    }
    EXPECT_EQ(rt::test::readAll(b.path("ZB")), bytes) << "the damaged book keeps every byte";
    EXPECT_EQ(rt::test::readAll(b.path("RB")), receipts) << "the receipt stays in its place";
    EXPECT_GT(FIBU_U::JrnFindReceipt(1, r1).place, 0) << "its journal entries stay";
    EXPECT_TRUE(QDir(b.year(1, Y)).entryList({"??MK*"}, QDir::Files).isEmpty()) << "nothing was begun";

    // Put back whole: the removal is made, and the payment follows R-3 to its new place.
    ASSERT_TRUE(rt::test::writeAll(b.path("ZB"), whole));
    {
        Boxes boxes;
        EXPECT_EQ(removeFirst(), 1) << boxes.all();
    }
    EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-2", "R-3"}));
    EXPECT_EQ(paytest::paymentNumbers(), (QStringList{"R-3"}));
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(EveryDamage, DamagedPaymentBook, ::testing::ValuesIn(Damages),
                         [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });
