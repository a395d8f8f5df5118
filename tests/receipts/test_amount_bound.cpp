// The amount bound at the receipt posting: a receipt whose net, VAT or gross lies beyond
// the largest amount the program takes is refused before anything is written, with a
// box naming it, or in a run a line of the error log; one within the bound is booked.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

#include <QDir>

#include <limits>

using namespace RBX_F;
using paytest::BookYear;
using rbxtest::PostDir;
using rt::test::MsgScript;
using rbxtest::marks;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

struct Amounts {
    const char* name;
    double net, vat, gross;
    const char* shown;   // the amount the message names; nullptr: booked
    double share = 0;    // the first group share
};

const Amounts Cases[] = {
    {"GrossJustAbove", 1e9, 1.9e8, 1.19e9, "1.000.000.000,00"},
    {"HugeNet", 1e300, 0, 1e300, "1e+300"},
    {"VatAlone", 100, 1e10, 100, "10.000.000.000,00"},
    {"NegativeGross", -5e8, -9.5e7, -1000000000.1, "1.000.000.000,10"},
    {"InfiniteGross", 100, 19, Inf, "inf"},
    {"NotANumber", NaN, 19, 119, "nan"},
    // A share beyond the bound would be posted without its entry.
    {"HugeShare", 100, 19, 119, "1e+300", 1e300},
    {"InfiniteShare", 100, 19, 119, "inf", Inf},
    {"AtTheBound", 840336134.44, 159663865.55, 999999999.99, nullptr},
};

RbRecord receiptOf(const Amounts& a, int kd)
{
    RbRecord r = paytest::receipt("GR-1", kd, 0, 0);
    r.Netto = a.net;
    r.USt = a.vat;
    r.Brutto = a.gross;
    r.GrpBtg[1] = a.share;
    return r;
}

} // namespace

TEST(AmountBound, TheReceiptPostingRefusesAmountsBeyondTheBound)
{
    for (const Amounts& a : Cases) {
        SCOPED_TRACE(a.name);
        PostDir d;
        const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
        ASSERT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
        const QStringList journal = rbxtest::journal(3);
        const double vrr = paytest::vrrMonth("DBT", kd, 3);
        RbFile("close", 1, BookYear, 0);

        Rb = receiptOf(a, kd);
        int vat = 1;
        if (a.shown != nullptr) {
            MsgScript boxes{{"Betrag zu groß"}};
            EXPECT_EQ(RbNewBeleg("DBT", 1, vat), 0);
            ASSERT_EQ(boxes.seen().size(), 1u);
            const QString text = boxes.seen()[0].text;
            EXPECT_TRUE(text.contains("\"GR-1\"")) << qPrintable(text);
            EXPECT_TRUE(text.contains(QString::fromUtf8(a.shown))) << qPrintable(text);
            EXPECT_TRUE(text.contains("999.999.999,99")) << qPrintable(text);
            RbHead.Gruppe = "DBT";
            RbFile("get", 1, BookYear, 0);
            EXPECT_EQ(RbHead.AnzDat, 1) << "nothing appended";
            EXPECT_EQ(rbxtest::journal(3), journal);
            EXPECT_DOUBLE_EQ(paytest::vrrMonth("DBT", kd, 3), vrr);
        } else {
            EXPECT_EQ(RbNewBeleg("DBT", 1, vat), 1);
            RbHead.Gruppe = "DBT";
            RbFile("get", 1, BookYear, 0);
            EXPECT_EQ(RbHead.AnzDat, 2);
            EXPECT_NE(QV_STD::BitTest(paytest::stored("DBT", 2).Status, RbPosted), 0) << "posted";
            EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), vrr + a.gross, 0.01);
        }
        EXPECT_TRUE(marks(d).isEmpty()) << "a refused receipt leaves no mark";
        RbFile("close", 1, BookYear, 0);
        paytest::expectReceiptsAgree("DBT");
        paytest::expectBooksAgree();
    }
}

// In a run the refusal is a line of the error log, and the run goes on with the next
// receipt.
TEST(AmountBound, ARunLogsTheRefusedReceiptAndGoesOn)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    QV_STD::ErrLog("open");
    Rb = receiptOf(Cases[0], kd);
    int vat = 1;
    EXPECT_EQ(RbNewBeleg("DBT", 1, vat), 0);   // no box
    EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-2", kd, 100, 19)), 1);
    EXPECT_TRUE(QV_STD::ErrLogTxt.contains("Der Beleg \"GR-1\" (DBT) wurde nicht gebucht: Betrag zu groß: 1.000.000.000,00"))
        << qPrintable(QV_STD::ErrLogTxt);
    EXPECT_FALSE(QV_STD::ErrLogTxt.contains("R-2"));
    QV_STD::ErrLog("close");
    EXPECT_EQ(paytest::stored("DBT", 1).BelNr.str().trimmed(), "R-2");
    RbFile("close", 1, BookYear, 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}
