// The repair of an interrupted cancellation says only what it did. A cancellation cut
// inside its mark's own first writes was not begun, and the repair takes it back; one cut
// between the header step's note and the header write leaves the header to the repair,
// which writes every figure the step changes. A repair whose books do not open (the
// receipt book damaged, a cut move beside it) writes nothing, leaves its mark and names
// what it could not finish with the path.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

#include <QDir>

#include <map>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rbxtest::clearing;
using rbxtest::marks;

namespace {

constexpr int Y = BookYear;
constexpr int Noted = 200;          // a copy stopped after its mark named step + Noted
constexpr int FirstFigure = 199;    // after the mark's first figure, before its first step

// Receipts R-1..R-3 of 1 March; R-2 (238,00) paid 100,00 on 20 March, so it stays open.
int bookThree()
{
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
    paytest::prepare("DBT", 2, rt::PackedDate(Y, 3, 20));
    Zb.Betrag = 100;
    std::array<double, 16> open{};
    double total = 0;
    EXPECT_EQ(ADR_U::AdrSaldo(1, kd, 3, Y, open, total), QV_STD::Read::Found);
    RBX_U::ZbSplitShares("calcgf", Zb.Betrag, open);
    EXPECT_EQ(paytest::bookPayment("DBT"), 1);
    paytest::closeBooks();
    return kd;
}

// ---- cut inside the mark's own writes -------------------------------------------------

struct Cut {
    const char* name;
    const char* kind;   // "SR": receipt R-2 is cancelled, "SZ": its payment
    int n;
    int stop;
    const char* told;   // what the repair says of it
    QStringList receipts;
    int payments;
    int entries;        // March's entries after the repair
    double paid;        // R-2's paid amount after it
};

const Cut Cuts[] = {
    // The mark names the journal's entries but no place yet: nothing was removed.
    {"ReceiptAfterItsMarksFirstFigure", "SR", 2, FirstFigure, "wurde zurückgenommen", {"R-1", "R-2", "R-3"}, 1, 7, 100},
    {"PaymentAfterItsMarksFirstFigure", "SZ", 1, FirstFigure, "wurde zurückgenommen", {"R-1", "R-2", "R-3"}, 1, 7, 100},
    // The payment leaves R-2 open: the header's open count stays, its balance moves.
    {"PaymentBetweenHeaderNoteAndHeaderWrite", "SZ", 1, Noted + SzStepHeader, "wurde abgeschlossen", {"R-1", "R-2", "R-3"}, 0, 6, 0},
};

void PrintTo(const Cut& c, std::ostream* os) { *os << c.name; }

class CancelCutInItsMark : public ::testing::TestWithParam<Cut> {};

TEST_P(CancelCutInItsMark, TheRepairWritesWhatTheStepChangedAndSaysSo)
{
    const Cut& c = GetParam();
    PostDir d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    const int kd = bookThree();

    auto copy = rt::test::spawnHelper("st-cancel-and-stop", d.dir, {QString::number(c.stop), c.kind, "DBT", QString::number(c.n)});
    ASSERT_TRUE(copy->ready());
    ASSERT_EQ(marks(d).size(), 1);
    copy->kill();

    {
        rt::test::MsgScript told({rt::test::Expect(c.told)});
        EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 1);
        EXPECT_TRUE(told.done());
        ASSERT_EQ(told.seen().size(), 1u);
        EXPECT_TRUE(told.seen()[0].text.contains("\"R-2\"")) << qPrintable(told.seen()[0].text);
    }
    paytest::closeBooks();
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_EQ(paytest::receiptNumbers(), c.receipts);
    EXPECT_EQ(paytest::paymentCount("DBT"), c.payments);
    EXPECT_NEAR(paytest::stored("DBT", 2).Bezahlt, c.paid, 0.001);
    EXPECT_EQ(int(rbxtest::journal(3).size()), c.entries);
    paytest::closeBooks();
    paytest::expectReceiptsAgree("DBT");
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001);
    paytest::expectBooksAgree();

    // The next booking finds the header as a recount does.
    ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-4", kd, 10, 1.9)), 4);
    paytest::closeBooks();
    paytest::expectReceiptsAgree("DBT");
}

INSTANTIATE_TEST_SUITE_P(MarksOwnWrites, CancelCutInItsMark, ::testing::ValuesIn(Cuts),
                         [](const ::testing::TestParamInfo<Cut>& i) { return std::string(i.param.name); });

// ---- a repair whose books do not open -------------------------------------------------

struct Unopenable {
    const char* name;
    const char* kind;
    int n;
    int stop;
    // Makes the receipt book unopenable; the path the repair must name.
    QString (*spoil)(const PostDir& d);
};

QString bookPath(const PostDir& d) { return QDir(d.year(1, Y)).filePath(BookFileName("RB", "DBT", 1, Y)); }

// The header counts receipts the file does not hold.
QString damageHeader(const PostDir& d)
{
    const QString path = bookPath(d);
    QByteArray bytes = rt::test::readAll(path);
    RbHeadRecord h = rt::decodeRecord<RbHeadRecord>(bytes.left(rt::recordSize<RbHeadRecord>()));
    h.AnzDat = 40;
    bytes.replace(0, rt::recordSize<RbHeadRecord>(), rt::encodeRecord(h));
    rt::test::writeAll(path, bytes);
    return path;
}

// A move's mark beside the book cut after its first bytes.
QString cutMove(const PostDir& d)
{
    rt::test::writeAll(bookPath(d) + ".MOV", QByteArray("MV\x01", 3));
    return bookPath(d);
}

const Unopenable Unopenables[] = {
    {"ReceiptWithItsBookDamaged", "SR", 2, SrStepBegun, damageHeader},
    {"ReceiptWithACutMoveBesideItsBook", "SR", 2, SrStepBegun, cutMove},
    // R-2 is paid, and a paid receipt is not removed.
    {"ReceiptRemovedWithItsBookDamaged", "SR", 3, SrStepSimple, damageHeader},
    {"PaymentWithItsBookDamaged", "SZ", 1, SzStepBegun, damageHeader},
    {"PaymentMarkedWithACutMoveBesideItsBook", "SZ", 1, SzStepMarked, cutMove},
};

void PrintTo(const Unopenable& u, std::ostream* os) { *os << u.name; }

class CancelRepairUnopenable : public ::testing::TestWithParam<Unopenable> {};

TEST_P(CancelRepairUnopenable, NothingIsWrittenAndTheMessageNamesThePath)
{
    const Unopenable& u = GetParam();
    PostDir d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    bookThree();

    auto copy = rt::test::spawnHelper("st-cancel-and-stop", d.dir, {QString::number(u.stop), u.kind, "DBT", QString::number(u.n)});
    ASSERT_TRUE(copy->ready());
    copy->kill();
    paytest::closeBooks();
    const QString path = u.spoil(d);
    const auto before = fibutest::snapshot(d.dir.data());

    QStringList told;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            told << r.text;
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        EXPECT_LT(RbRepairBookings("DBT", 1, Y), 0);
        paytest::closeBooks();
    }
    const QString all = told.join("\n");
    EXPECT_FALSE(all.contains("abgeschlossen.")) << qPrintable(all);
    EXPECT_FALSE(all.contains("zurückgenommen")) << qPrintable(all);
    EXPECT_TRUE(all.contains("konnte nicht abgeschlossen werden")) << qPrintable(all);
    // The path as the "beschädigt" box names it (no stored backslashes), each box once.
    EXPECT_TRUE(all.contains(" " + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + " ")) << qPrintable(all);
    EXPECT_FALSE(all.contains("\\")) << qPrintable(all);
    QStringList once = told;
    EXPECT_EQ(once.removeDuplicates(), 0) << qPrintable(all);
    // Every file byte for byte, the mark among them.
    const auto after = fibutest::snapshot(d.dir.data());
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [p, bytes] : before) EXPECT_TRUE(after.count(p) && after.at(p) == bytes) << qPrintable(p);
    EXPECT_EQ(marks(d).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(BookDoesNotOpen, CancelRepairUnopenable, ::testing::ValuesIn(Unopenables),
                         [](const ::testing::TestParamInfo<Unopenable>& i) { return std::string(i.param.name); });

} // namespace
