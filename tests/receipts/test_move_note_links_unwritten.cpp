// A removal of R-2 ended inside its move: its note stands beside the receipt book and
// names the payment links the move lowers. The payment book was damaged since. The next
// open carries out the move but cannot write the links: the payment book is told
// damaged, the note is whole and is never called damaged; it stays as it was, and once
// the payment book is whole again the next open finishes the move and the removal.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"

#include "FIBU_F.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rbxtest::marks;

namespace {

constexpr int Y = BookYear;

struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler handler{[this](const rt::DialogRequest& r) {
        texts << r.title + ": " + r.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    }};
};

struct Stop {
    const char* name;
    int point;   // the write of the move the copy stopped after
};

void PrintTo(const Stop& s, std::ostream* os) { *os << s.name; }

const Stop Stops[] = {
    {"BeforeTheMove", MoveMarked},
    {"AfterItsRecords", MoveRecordsWritten},
};

class MoveNoteLinksUnwritten : public ::testing::TestWithParam<Stop> {};

} // namespace

TEST_P(MoveNoteLinksUnwritten, ThePaymentBookIsToldAndTheNoteWaitsForIt)
{
    PostDir d;
    rt::test::Restore<int> jahr(RBX_U::RbJahr, Y);
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    for (int i = 1; i <= 4; ++i)
        ASSERT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
    for (int n : {1, 3}) {
        paytest::prepare("DBT", n, rt::PackedDate(Y, 3, 20));
        ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    }
    paytest::closeBooks();

    // R-3's payment link moves from 3 to 2 with the removal of R-2.
    auto copy = rt::test::spawnHelper("move-cancel-and-stop", d.dir, {QString::number(GetParam().point), "SR", "DBT", "2"});
    ASSERT_TRUE(copy->ready()) << "the copy stopped inside its move";
    copy->kill();
    const QDir year(d.year(1, Y));
    const QStringList notes = year.entryList({"*.MOV"}, QDir::Files);
    ASSERT_EQ(notes.size(), 1);
    const QString note = year.filePath(notes[0]);
    const QString payments = year.filePath("ZBDBT24.001");
    const QByteArray whole = rt::test::readAll(payments);
    QByteArray cut = whole;
    cut.truncate(60);
    ASSERT_TRUE(rt::test::writeAll(payments, cut));
    const QByteArray noted = rt::test::readAll(note);

    {
        Boxes boxes;
        RbHead.Gruppe = "DBT";
        ZbHead.Gruppe = "DBT";
        (void)RbFile("open", 1, Y, 0);
        paytest::closeBooks();
        EXPECT_TRUE(boxes.texts.filter(".MOV").isEmpty()) << qPrintable(boxes.texts.join("\n"));
        EXPECT_EQ(boxes.texts.filter("Zahlungsbuch beschädigt: " + QFileInfo(payments).absoluteFilePath()).size(), 1)
            << qPrintable(boxes.texts.join("\n"));
    }
    EXPECT_EQ(rt::test::readAll(note), noted) << "the note stays as it was";
    EXPECT_EQ(rt::test::readAll(payments), cut) << "the damaged payment book is kept byte for byte";

    // The payment book is whole again: the next open finishes the move and the removal.
    ASSERT_TRUE(rt::test::writeAll(payments, whole));
    {
        Boxes boxes;
        ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
        FIBU_F::FibuLock(0, 1, Y);
        paytest::closeBooks();
        EXPECT_TRUE(boxes.texts.filter("beschädigt").isEmpty()) << qPrintable(boxes.texts.join("\n"));
    }
    EXPECT_TRUE(year.entryList({"*.MOV"}, QDir::Files).isEmpty());
    EXPECT_TRUE(marks(d).isEmpty()) << qPrintable(marks(d).join(","));
    EXPECT_EQ(paytest::receiptNumbers(), (QStringList{"R-1", "R-3", "R-4"}));
    EXPECT_EQ(paytest::paymentNumbers(), (QStringList{"R-1", "R-3"})) << "each payment on its receipt";
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(LeftMove, MoveNoteLinksUnwritten, ::testing::ValuesIn(Stops),
                         [](const ::testing::TestParamInfo<Stop>& i) { return std::string(i.param.name); });
