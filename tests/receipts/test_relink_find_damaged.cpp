// The relink of the payments and the lookup of a person's receipts over a receipt or
// payment book damaged on disk: a book that does not read answers "damaged", named with
// its path, and is never taken for a book without payments to relink or a person without
// receipts; neither book is written. The receipt entry then leaves the receipt as it was
// instead of blanking it as for a person without receipts.
#include "BookDamage.h"
#include "PaymentTestSupport.h"
#include "RbEntry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace RBX_F;
using bookdamage::Damage;
using rbxtest::BookYear;
using rbxtest::PostDir;

namespace {

constexpr int Y = BookYear;

struct Damaged {
    const char* name;
    const char* kind;   // "RB" the receipt book, "ZB" the payment book
    Damage damage;
};

void PrintTo(const Damaged& d, std::ostream* os) { *os << d.name; }

const Damaged ReceiptBook[] = {
    {"ReceiptBookCutByItsLastRecord", "RB", {"", bookdamage::cutByLastRecord<RbRecord>}},
    {"ReceiptBookCutInsideItsLastRecord", "RB", {"", bookdamage::cutInsideLastRecord<RbRecord>}},
    {"ReceiptBookCutInsideItsHeader", "RB", {"", bookdamage::cutInsideHeader}},
    {"ReceiptBookHeaderByteFlipped", "RB", {"", bookdamage::headerByteFlipped<RbHeadRecord>}},
    {"ReceiptBookEmptied", "RB", {"", bookdamage::emptied}},
    {"ReceiptBookGrossMadeNaN", "RB", {"", bookdamage::firstGrossMadeNaN<RbRecord>}},
};
const Damaged PaymentBook[] = {
    {"PaymentBookCutByItsLastRecord", "ZB", {"", bookdamage::cutByLastRecord<ZbRecord>}},
    {"PaymentBookCutInsideItsLastRecord", "ZB", {"", bookdamage::cutInsideLastRecord<ZbRecord>}},
    {"PaymentBookCutInsideItsHeader", "ZB", {"", bookdamage::cutInsideHeader}},
    {"PaymentBookHeaderByteFlipped", "ZB", {"", bookdamage::headerByteFlipped<ZbHeadRecord>}},
    {"PaymentBookEmptied", "ZB", {"", bookdamage::emptied}},
};

// Every box shown, answered OK.
struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler h{[this](const rt::DialogRequest& r) {
        texts << QString(r.text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    }};
    bool any(const QString& part) const { return !texts.filter(part).isEmpty(); }
};

// of customer A, R-2 paid in full; R-2's payment linked to place 1 (as an older
// build could leave it), so a relink of the sound books corrects one link.
struct Books : PostDir {
    rt::test::Restore<int> jahr{RBX_U::RbJahr, Y};
    int a = PostDir::address("DBT", "KD001", "Kunde A");
    QString rbPath, zbPath;
    QByteArray rbBytes, zbBytes;
    Books()
    {
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-1", a, 100, 19)), 1);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-2", a, 200, 38)), 2);
        paytest::prepare("DBT", 2, rt::PackedDate(Y, 3, 20));
        EXPECT_EQ(paytest::bookPayment("DBT"), 1);
        ZbHead.Gruppe = "DBT";
        EXPECT_EQ(ZbFile("get", 1, Y, 1), 1);
        Zb.BelIdx = 1;
        EXPECT_EQ(ZbFile("put", 1, Y, 1), 1);
        paytest::closeBooks();
        rbPath = QFileInfo(QDir(year(1, Y)).filePath(BookFileName("RB", "DBT", 1, Y))).absoluteFilePath();
        zbPath = QFileInfo(QDir(year(1, Y)).filePath(BookFileName("ZB", "DBT", 1, Y))).absoluteFilePath();
    }
    // Damages the book as d says; what both books hold afterwards is kept.
    QString damage(const Damaged& d)
    {
        const QString path = QLatin1String(d.kind) == "RB" ? rbPath : zbPath;
        QByteArray bytes = rt::test::readAll(path);
        d.damage.apply(bytes);
        EXPECT_TRUE(rt::test::writeAll(path, bytes));
        rbBytes = rt::test::readAll(rbPath);
        zbBytes = rt::test::readAll(zbPath);
        return path;
    }
    void expectUnchanged() const
    {
        EXPECT_EQ(rt::test::readAll(rbPath), rbBytes) << "the receipt book keeps every byte";
        EXPECT_EQ(rt::test::readAll(zbPath), zbBytes) << "the payment book keeps every byte";
    }
};

class RelinkOverDamagedBook : public ::testing::TestWithParam<Damaged> {};
class FindByPersonOverDamagedBook : public ::testing::TestWithParam<Damaged> {};

} // namespace

TEST(RelinkOverSoundBooks, CorrectsTheLink)
{
    Books b;
    RbHead.Gruppe = "DBT";
    const RBX_U::Relinked r = RBX_U::ZbRelink(1, Y);
    paytest::closeBooks();
    EXPECT_EQ(r.read, QV_STD::Read::Found);
    EXPECT_EQ(r.fixed, 1);
    EXPECT_EQ(paytest::payment("DBT", 1).BelIdx, 2);
    paytest::closeBooks();
}

TEST_P(RelinkOverDamagedBook, AnswersDamagedNamesThePathAndWritesNothing)
{
    Books b;
    const QString path = b.damage(GetParam());
    Boxes boxes;
    RbHead.Gruppe = "DBT";
    const RBX_U::Relinked r = RBX_U::ZbRelink(1, Y);
    paytest::closeBooks();
    EXPECT_EQ(r.read, QV_STD::Read::Damaged) << "a book that does not read is no book without links to correct";
    EXPECT_EQ(r.fixed, 0);
    EXPECT_TRUE(boxes.any(QDir::toNativeSeparators(path))) << qPrintable(boxes.texts.join('\n'));
    b.expectUnchanged();
}

INSTANTIATE_TEST_SUITE_P(Damages, RelinkOverDamagedBook,
                         ::testing::Values(ReceiptBook[0], ReceiptBook[1], ReceiptBook[2], ReceiptBook[3], ReceiptBook[4],
                                           ReceiptBook[5], PaymentBook[0], PaymentBook[1], PaymentBook[2], PaymentBook[3],
                                           PaymentBook[4]),
                         [](const ::testing::TestParamInfo<Damaged>& i) { return std::string(i.param.name); });

TEST(FindByPersonOverSoundBook, FindsTheLastReceiptAndNoneForAnother)
{
    Books b;
    ADR_F::AdrHead.Grp = "DBT";
    int mode = 0;
    const QV_STD::Placed last = RBX_U::RbFindByAdr(mode, 1, Y, b.a);
    EXPECT_TRUE(last.found());
    EXPECT_EQ(last.place, 2);
    EXPECT_EQ(Rb.BelNr.str().trimmed(), "R-2");
    mode = 0;
    EXPECT_TRUE(RBX_U::RbFindByAdr(mode, 1, Y, b.a + 1).notThere());
    paytest::closeBooks();
}

TEST_P(FindByPersonOverDamagedBook, AnswersDamagedAndTheEntryKeepsItsReceipt)
{
    Books b;
    const QString path = b.damage(GetParam());
    Boxes boxes;
    ADR_F::AdrHead.Grp = "DBT";
    int mode = 0;
    const QV_STD::Placed last = RBX_U::RbFindByAdr(mode, 1, Y, b.a);
    EXPECT_EQ(last.read, QV_STD::Read::Damaged) << "a book that does not read is no person without receipts";
    EXPECT_TRUE(boxes.any(QDir::toNativeSeparators(path))) << qPrintable(boxes.texts.join('\n'));
    paytest::closeBooks();

    // The receipt entry's "last receipt" of the person from the book (none stored beside the
    // address): the receipt being typed keeps what it holds, and the box names the book.
    ADR_F::AdrHead.Grp = "DBT";
    RbRecord none;
    ADR_F::BelxFile("put", b.a, none);
    RbRecord typed = paytest::receipt("R-9", b.a, 50, 9.5);
    typed.Betreff = "Eigener Betreff";
    QString info = "vorher";
    boxes.texts.clear();
    mode = 3;
    (void)RBX_U::RbFindByAdr(mode, 1, Y, 0);
    EXPECT_FALSE(RbEntry::TakeTemplate(0, 1, Y, b.a, typed, info));
    EXPECT_EQ(typed.Betreff.str().trimmed(), "Eigener Betreff");
    EXPECT_EQ(typed.Netto, 50.0);
    EXPECT_TRUE(boxes.any("Belegbuch") && boxes.any("beschädigt")) << qPrintable(boxes.texts.join('\n'));
    paytest::closeBooks();
    b.expectUnchanged();
}

INSTANTIATE_TEST_SUITE_P(Damages, FindByPersonOverDamagedBook,
                         ::testing::Values(ReceiptBook[0], ReceiptBook[1], ReceiptBook[2], ReceiptBook[3], ReceiptBook[4],
                                           ReceiptBook[5]),
                         [](const ::testing::TestParamInfo<Damaged>& i) { return std::string(i.param.name); });
