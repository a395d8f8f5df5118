// The reorganisation of a receipt book that was damaged after the copy last checked it, or
// before the copy ever read it: it goes by the file as it stands, writes nothing into the
// receipt book or the payment book, names the damaged file and answers "not done" - both in
// a copy started after the damage (which never read the book's header) and in one that
// keeps the book open from before the damage, as the receipt book window does.
#include "BookDamage.h"
#include "PaymentTestSupport.h"

#include "FIBU_U.h"
#include "QV_STD.h"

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
    {"CutByItsLastRecord", bookdamage::cutByLastRecord<RbRecord>},   {"CutInsideItsLastRecord", bookdamage::cutInsideLastRecord<RbRecord>},
    {"CutInsideItsHeader", bookdamage::cutInsideHeader},   {"AHeaderByteFlipped", bookdamage::headerByteFlipped<RbHeadRecord>},
    {"Emptied", bookdamage::emptied},                      {"AGrossMadeNaN", bookdamage::firstGrossMadeNaN<RbRecord>},
};

// Every box shown, answered OK.
struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler h{[this](const rt::DialogRequest& r) {
        texts << QString(r.text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    }};
    bool any(const QString& part) const
    {
        for (const QString& t : texts)
            if (t.contains(part)) return true;
        return false;
    }
};

// R-1 (119,00), a blank place, R-2 (238,00) paid 50,00: a reorganisation of the sound
// book drops the blank place and links the payment to R-2's new place 2.
struct Books : PostDir {
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, Y};
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    QString rbPath, zbPath;
    Books()
    {
        const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
        RbRecord blank;
        blank.BelDatum = rt::PackedDate(Y, 3, 1);
        EXPECT_EQ(paytest::append("DBT", blank), 2);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-2", kd, 200, 38)), 3);
        paytest::prepare("DBT", 3, rt::PackedDate(Y, 3, 20));
        Zb.Betrag = 50;
        EXPECT_EQ(paytest::bookPayment("DBT"), 1);
        paytest::closeBooks();
        EXPECT_EQ(paytest::payment("DBT", 1).BelIdx, 3);
        paytest::closeBooks();
        rbPath = QFileInfo(QDir(year(1, Y)).filePath(BookFileName("RB", "DBT", 1, Y))).absoluteFilePath();
        zbPath = QDir(year(1, Y)).filePath(BookFileName("ZB", "DBT", 1, Y));
    }
    QByteArray whole;
    // Damages the receipt book as d does; the bytes it is left with.
    QByteArray damage(const Damage& d)
    {
        whole = rt::test::readAll(rbPath);
        QByteArray bytes = whole;
        d.apply(bytes);
        EXPECT_TRUE(rt::test::writeAll(rbPath, bytes));
        return bytes;
    }
};

// The reorganisation as the receipt book window's menu runs it: under the book's header
// lock. Its answer.
int reorganise(int* relinked)
{
    ADR_F::AdrHead.Grp = "DBT";
    RbHead.Gruppe = "DBT";
    ZbHead.Gruppe = "DBT";
    const int locked = RbFile("lock", 1, Y, 0);
    const int done = locked == 1 ? RBX_U::RbReorg(1, Y, relinked) : -1;
    if (locked == 1) RbFile("unlock", 1, Y, 0);
    return done;
}

class ReorgOverDamagedBook : public ::testing::TestWithParam<Damage> {};

} // namespace

// The sound book: the reorganisation does what the damaged ones must not.
TEST(ReorgOverSoundBook, DropsTheBlankPlaceAndLinksThePayment)
{
    Books b;
    Boxes boxes;
    int relinked = -1;
    EXPECT_EQ(reorganise(&relinked), 1);
    paytest::closeBooks();
    EXPECT_EQ(relinked, 1);
    EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-1", "R-2"}));
    EXPECT_EQ(paytest::payment("DBT", 1).BelIdx, 2);
    paytest::closeBooks();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('\n').toStdString();
}

// A copy started after the damage never read the book: it has no header of it in memory
// that could stand in for the file's.
TEST_P(ReorgOverDamagedBook, ACopyStartedAfterTheDamageSaysNotDoneAndWritesNothing)
{
    Books b;
    const QByteArray bytes = b.damage(GetParam());
    const QByteArray payments = rt::test::readAll(b.zbPath);

    auto copy = rt::test::spawnHelper("reorg-as-window", b.dir, QStringList{"DBT"});
    ASSERT_TRUE(copy->ready());
    const QStringList said = copy->send("go").split('|');
    copy->finish();
    EXPECT_EQ(said.value(0), "0 0") << "not done, no link corrected: " << said.join('\n').toStdString();
    EXPECT_TRUE(said.mid(1).filter("Belegbuch beschädigt: " + b.rbPath).size() == 1) << said.join('\n').toStdString();

    EXPECT_EQ(rt::test::readAll(b.rbPath), bytes) << "the damaged book keeps every byte";
    EXPECT_EQ(rt::test::readAll(b.zbPath), payments) << "the payment book keeps every byte";
    EXPECT_TRUE(QDir(b.year(1, Y)).entryList({"*.MOV", "??MK*"}, QDir::Files).isEmpty()) << "nothing was begun";
}

// The receipt book window opens its book when it is shown and keeps it open: the check that
// open made holds no more once the file has changed under it.
TEST_P(ReorgOverDamagedBook, ACopyKeepingTheBookOpenSaysNotDoneAndWritesNothing)
{
    Books b;
    RbHead.Gruppe = "DBT";
    ASSERT_EQ(RbFile("open", 1, Y, 0), 1);
    ASSERT_EQ(RbFile("get", 1, Y, 0), 1);
    ASSERT_EQ(RbHead.AnzDat, 3);
    const QByteArray bytes = b.damage(GetParam());
    const QByteArray payments = rt::test::readAll(b.zbPath);
    {
        Boxes boxes;
        int relinked = -1;
        EXPECT_EQ(reorganise(&relinked), 0);
        paytest::closeBooks();
        EXPECT_EQ(relinked, 0);
        EXPECT_TRUE(boxes.any("Belegbuch beschädigt: " + b.rbPath)) << boxes.texts.join('\n').toStdString();
    }
    EXPECT_EQ(rt::test::readAll(b.rbPath), bytes) << "the damaged book keeps every byte";
    EXPECT_EQ(rt::test::readAll(b.zbPath), payments) << "the payment book keeps every byte";
    EXPECT_TRUE(QDir(b.year(1, Y)).entryList({"*.MOV", "??MK*"}, QDir::Files).isEmpty()) << "nothing was begun";

    // Put back whole, the book is reorganised as the sound one is.
    ASSERT_TRUE(rt::test::writeAll(b.rbPath, b.whole));
    {
        Boxes boxes;
        int relinked = -1;
        EXPECT_EQ(reorganise(&relinked), 1);
        paytest::closeBooks();
        EXPECT_EQ(relinked, 1);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('\n').toStdString();
    }
    EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-1", "R-2"}));
    EXPECT_EQ(paytest::payment("DBT", 1).BelIdx, 2);
    paytest::closeBooks();
}

INSTANTIATE_TEST_SUITE_P(EveryDamage, ReorgOverDamagedBook, ::testing::ValuesIn(Damages),
                         [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });
