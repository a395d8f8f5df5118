// A payment removal ended by a kill while its receipt book is then damaged: every open
// meanwhile leaves the book's bytes and the removal's mark as they are and says nothing
// was finished; with the book put back as it stood, the next open finishes the removal
// from its mark, and the receipt, the header's open count and open balance agree.
//
// The payment pays its receipt whole, so the removal opens it again: the header counts one
// more open receipt and 119,00 more open balance once the removal is through.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rbxtest::marks;

namespace {

constexpr int Y = BookYear;
constexpr int Written = 100;   // a copy stopped after the write of step, before its record
constexpr int Noted = 200;     // a copy stopped after its mark named step

struct Cut {
    const char* name;
    int stop;   // where the removing copy is killed
};

const Cut Stops[] = {
    {"AfterTheMark", SzStepMarked},
    {"AfterTheReceiptWrite", Written + SzStepReceipt},
    {"AfterTheReceiptStep", SzStepReceipt},
    {"BetweenHeaderNoteAndHeaderWrite", Noted + SzStepHeader},
    {"AfterTheHeaderWrite", Written + SzStepHeader},
    {"AfterTheHeaderStep", SzStepHeader},
};

// The receipt book's bytes as a damage leaves them; its records end where the header's
// count says.
struct Damage {
    const char* name;
    QByteArray (*make)(const QByteArray& whole);
};

int counted(const QByteArray& whole) { return rt::decodeRecord<RbHeadRecord>(whole.left(rt::recordSize<RbHeadRecord>())).AnzDat; }
int recordEnd(const QByteArray& whole) { return (counted(whole) + 1) * rt::recordSize<RbRecord>(); }

const Damage Damages[] = {
    {"CutInsideTheLastRecord",
     [](const QByteArray& w) { return w.left(recordEnd(w) - rt::recordSize<RbRecord>() / 2 - 1); }},
    {"CutByTheLastRecord", [](const QByteArray& w) { return w.left(recordEnd(w) - rt::recordSize<RbRecord>()); }},
    {"HeaderCountFlipped",
     [](const QByteArray& w) {
         QByteArray b = w;
         b[7] = char(b[7] ^ 0x40);
         return b;
     }},
};

struct Case {
    Cut cut;
    Damage damage;
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const Cut& c : Stops)
        for (const Damage& d : Damages) all.push_back({c, d});
    return all;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.cut.name << "_" << c.damage.name; }

// Every box of a scope, each answered Ok.
struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler h{[this](const rt::DialogRequest& r) {
        texts << r.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    }};
    QString all() const { return texts.join("\n"); }
};

class PaymentRemovalOverCutBook : public ::testing::TestWithParam<Case> {};

TEST_P(PaymentRemovalOverCutBook, FinishedOnlyOnceTheBookIsWholeAndTheHeaderFollows)
{
    PostDir d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
    paytest::prepare("DBT", 1, rt::PackedDate(Y, 3, 20));
    ASSERT_NEAR(Zb.Betrag, 119.0, 0.001);
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    paytest::closeBooks();
    paytest::expectReceiptsAgree("DBT");

    {
        auto copy = rt::test::spawnHelper("st-cancel-and-stop", d.dir,
                                          {QString::number(GetParam().cut.stop), "SZ", "DBT", "1"});
        ASSERT_TRUE(copy->ready());
        copy->kill();
    }
    ASSERT_EQ(marks(d).size(), 1);

    const QString rbPath = QDir(d.year(1, Y)).filePath(BookFileName("RB", "DBT", 1, Y));
    const QByteArray whole = rt::test::readAll(rbPath);
    const QByteArray damaged = GetParam().damage.make(whole);
    ASSERT_NE(damaged, whole);
    ASSERT_TRUE(rt::test::writeAll(rbPath, damaged));
    const QString markPath = QDir(d.year(1, Y)).filePath(marks(d).value(0));
    const QByteArray markBytes = rt::test::readAll(markPath);

    // Other copies that have not met the removal's repair take the book's header: one
    // looks whether it is free, one reorganises the book.
    {
        auto looks = rt::test::spawnHelper("rb-header-free", d.dir, {"DBT", "1", QString::number(Y)});
        ASSERT_TRUE(looks->ready());
        looks->send("?");
        looks->finish();
        auto reorg = rt::test::spawnHelper("rb-reorg", d.dir, {"DBT", "1", QString::number(Y)});
        ASSERT_TRUE(reorg->ready());
        EXPECT_NE(reorg->send("go"), "1") << "no reorganisation of a damaged book";
        reorg->finish();
        EXPECT_EQ(rt::test::readAll(rbPath), damaged) << "the damaged book is left as it is";
        EXPECT_EQ(rt::test::readAll(markPath).toStdString(), markBytes.toStdString()) << "the mark records no step made meanwhile";
    }
    // Opens of the damaged book here, each as a copy started anew: the repair, then a
    // booking and another repair.
    for (int i = 0; i < 2; ++i) {
        Boxes told;
        RbRepairBookings("DBT", 1, Y);
        paytest::closeBooks();
        if (i == 1) {
            paytest::book("DBT", paytest::receipt("R-4", kd, 200, 38));
            paytest::closeBooks();
        }
        EXPECT_FALSE(told.all().contains("wurde abgeschlossen")) << qPrintable(told.all());
        EXPECT_EQ(rt::test::readAll(rbPath), damaged) << "the damaged book is left as it is";
        ASSERT_EQ(marks(d).size(), 1) << qPrintable(told.all());
        EXPECT_EQ(rt::test::readAll(markPath).toStdString(), markBytes.toStdString()) << "the mark records no step made meanwhile";
    }

    // The book is put back as it stood: the next open finishes the removal.
    ASSERT_TRUE(rt::test::writeAll(rbPath, whole));
    {
        Boxes told;
        RbRepairBookings("DBT", 1, Y);
        paytest::closeBooks();
        EXPECT_TRUE(told.all().contains("Löschung der Zahlung zum Beleg \"R-1\" (DBT) über 119,00 wurde abgeschlossen."))
            << qPrintable(told.all());
    }
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_EQ(paytest::paymentCount("DBT"), 0);
    EXPECT_NEAR(paytest::stored("DBT", 1).Bezahlt, 0.0, 0.001);
    paytest::closeBooks();
    paytest::expectReceiptsAgree("DBT");
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzOP, 3);
    EXPECT_NEAR(RbHead.SaldoOP, 119.0 + 238.0 + 357.0, 0.001);
    paytest::closeBooks();
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(Kills, PaymentRemovalOverCutBook, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.cut.name) + "_" + i.param.damage.name;
                         });

} // namespace
