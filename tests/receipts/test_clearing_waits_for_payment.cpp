// A credit clearing cut inside one of its payments, that payment's person step then
// refused at the next open by a damaged address values file: the payment's own mark
// stays, and the clearing waits for it instead of deciding from a book that the payment
// has not reached yet. Once the file is whole again, the next open finishes the payment
// and then the clearing: each of its payments once, in the book and in the journal.
#include "ClearingTestSupport.h"
#include "CopyCuts.h"

#include "ADRVRR_calc.h"
#include "FIBU_U.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace RBX_F;
using clearingtest::nextOpen;
using paytest::BookYear;

namespace {

constexpr int Y = BookYear;
constexpr int Noted = 200;   // the mark names the step, its write is not made

// The payments of the book and the payment entries of March, by receipt number.
std::map<QString, int> paymentsOf()
{
    std::map<QString, int> n;
    for (int i = 1; i <= paytest::paymentCount("DBT"); ++i) ++n[paytest::payment("DBT", i).BelNr.str().trimmed()];
    paytest::closeBooks();
    return n;
}
std::map<QString, int> paymentEntriesOf()
{
    std::map<QString, int> n;
    for (const QString& e : rbxtest::journal(3))
        if (e.contains("/R# ")) ++n[e.section("/R# ", 1).section(' ', 0, 0)];
    return n;
}

struct Cut {
    const char* name;
    int stop;   // where the clearing's copy is ended
};
void PrintTo(const Cut& c, std::ostream* os) { *os << c.name; }

class ClearingCut : public ::testing::TestWithParam<Cut> {};

} // namespace

// R-1 (119,00) open, G-1 (-59,50) and G-2 (-30,00) credits of one customer: the clearing
// pays 89,50 on R-1 and takes both credits.
TEST_P(ClearingCut, WaitsForItsPaymentLeftOverADamagedValuesFile)
{
    paytest::Customer p;
    const int kd = p.kd;
    paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19));
    paytest::book("DBT", paytest::receipt("G-1", kd, -50, -9.5));
    paytest::book("DBT", paytest::receipt("G-2", kd, -30, 0));
    paytest::closeBooks();

    ASSERT_TRUE(rt::test::killedAtStop(p.dir, "vrr-clear-and-stop", {QString::number(GetParam().stop), QString::number(kd)}));

    // The values file cut by its last record: the payment's person step cannot be written.
    const QString values = p.dir.data() + "/ADRBOOK/DBTVAL.qvd";
    const QByteArray whole = rt::test::readFile(values);
    rt::test::writeFile(values, whole.left(whole.size() - rt::recordSize<ADR_F::AdrValRecord>()));
    const QByteArray damaged = rt::test::readFile(values);
    const QStringList first = nextOpen();
    EXPECT_EQ(rt::test::readFile(values), damaged) << "the damaged file keeps its bytes";
    EXPECT_TRUE(first.filter("Guthabenverrechnung").filter(QRegularExpression("abgeschlossen\\.|zurückgenommen")).isEmpty())
        << "the clearing is decided while its payment waits: " << qPrintable(first.join("\n"));

    rt::test::writeFile(values, whole);
    const QStringList second = nextOpen();
    EXPECT_TRUE(rbxtest::marks(p).isEmpty()) << qPrintable(second.join("\n"));
    EXPECT_TRUE(second.join("\n").contains("Die unterbrochene Guthabenverrechnung der Adresse 1 (DBT) wurde abgeschlossen."))
        << qPrintable(second.join("\n"));

    // The clearing whole and once: each of its three payments once in the book and once
    // in the journal, nothing left to clear.
    const std::map<QString, int> book = paymentsOf(), journal = paymentEntriesOf();
    for (const char* nr : {"R-1", "G-1", "G-2"}) {
        EXPECT_EQ(book.count(nr) ? book.at(nr) : 0, 1) << nr << " in the payment book";
        EXPECT_EQ(journal.count(nr) ? journal.at(nr) : 0, 1) << nr << " in the journal";
    }
    VrrClearing c;
    c.AdrTyp = "DBT";
    EXPECT_DOUBLE_EQ(c.CalcGuthaben(1, Y, kd), 0.0);
    RbFile("close", 1, Y, 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
    bookscheck::expectPersonAgrees('D', kd, 3, 1, Y);
}

INSTANTIATE_TEST_SUITE_P(
    Payments, ClearingCut,
    // the payment on R-1, its journal entry written, its person step not yet
    ::testing::Values(Cut{"OnTheOpenReceipt", Noted + ZbStepClearing}),
    [](const ::testing::TestParamInfo<Cut>& i) { return std::string(i.param.name); });
