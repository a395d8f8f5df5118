// The receivables list's batch booking after another copy changed the book between the
// list shown and "Buchen": each row pays the receipt it showed, by number and date,
// with the amount typed for it; a row whose receipt is gone or no longer open as shown
// is not booked, and the log names it.
#include "../receipts/PaymentTestSupport.h"

#include "ADRFRD_data.h"
#include "ADRFRD_pay.h"
#include "FIBU_F.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using rbxtest::PostDir;

namespace {

constexpr int Y = rbxtest::BookYear;   // 2024

enum class Rival { RemoveFirst, RemoveListed, PayListed, NewReceipt };

// R-1 .. R-5 of one customer, each 119,00 * its number; marked as paid in.
struct Listed : PostDir {
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    int kd = 0;
    FrdData d;
    Listed()
    {
        kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(paytest::book("DBT", paytest::receipt(QString("R-%1").arg(i), kd, 100.0 * i, 19.0 * i, 3, 10)), i);
        for (int n : {3, 4}) EXPECT_EQ(RbStatusSet(1, Y, n, RbPayReceived, 1), 1);
        paytest::closeBooks();
        // The list as the window shows it, with the amounts typed into R-3's and R-4's rows.
        d.AdrTyp = "DBT";
        d.ZIEL = 30;
        ADRFRD_F::ReadOfp(d, 1, rt::PackedDate(Y, 3, 31));
        paytest::closeBooks();
    }
    std::vector<OfpPay::Row> rows()
    {
        std::vector<QString> status;
        for (int i = 1; i <= d.OfpAnzahl; ++i) {
            OfpItem& item = d.OfpLst[size_t(i)];
            const QString nr = item.BelNr.trimmed();
            const bool marked = nr == "R-3" || nr == "R-4";
            if (marked) item.Zahl.ZBetrag = QV_STD::AmtFormat(0, 0, item.Offen);
            status.push_back(marked ? QStringLiteral("Z") : QString());
        }
        return ADRFRD_F::PayRows(d, status);
    }
};

// What another copy does between the list shown and "Buchen", in its own process.
void rivalRuns(Rival r, const Listed& l)
{
    std::unique_ptr<rt::test::Helper> other;
    switch (r) {
    case Rival::RemoveFirst:
    case Rival::RemoveListed:
        other = rt::test::spawnHelper("st-cancel-and-stop", l.dir,
                                      QStringList{QString::number(SrStepRemoved), "SR", "DBT", r == Rival::RemoveFirst ? "1" : "3"});
        ASSERT_TRUE(other->ready());
        EXPECT_EQ(other->send("go\nresult"), "1");
        break;
    case Rival::PayListed:
        other = rt::test::spawnHelper("zb-pay-and-stop", l.dir, QStringList{QString::number(ZbStepHeader), "DBT", "4", "18"});
        ASSERT_TRUE(other->ready());
        EXPECT_EQ(other->send("go\nresult"), "1");
        break;
    case Rival::NewReceipt:
        other = rt::test::spawnHelper("rbx-newdat", l.dir, QStringList{"DBT", "1", "124", "1", "N-"});
        ASSERT_TRUE(other->ready());
        EXPECT_EQ(other->send("failed"), "0");
        break;
    }
    EXPECT_EQ(other->finish(), 0);
}

struct Case {
    const char* name;
    Rival rival;
    int booked;
    QStringList after;
    QString logged;   // a line the log must hold, empty: none that says "nicht gebucht"
};

class OfpPayKeptRows : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(OfpPayKeptRows, EachRowPaysTheReceiptItShowed)
{
    const Case& c = GetParam();
    Listed l;
    const std::vector<OfpPay::Row> rows = l.rows();
    ASSERT_EQ(rows.size(), 2u);
    rivalRuns(c.rival, l);

    ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
    QV_STD::ErrLog("open");
    const int booked = ADRFRD_F::PayBook(l.d, 1, rt::PackedDate(Y, 3, 20), "BANK", rows, nullptr);
    const QString log = QV_STD::ErrLogTxt;
    QV_STD::ErrLog("close");
    FIBU_F::FibuLock(0, 1, Y);

    EXPECT_EQ(booked, c.booked);
    EXPECT_EQ(paytest::receiptsPaid(), c.after);
    if (c.logged.isEmpty()) EXPECT_FALSE(log.contains("nicht gebucht")) << log.toStdString();
    else EXPECT_TRUE(log.contains(c.logged)) << log.toStdString();
    paytest::expectReceiptsAgree("DBT");
    paytest::closeBooks();
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(
    OpenItems, OfpPayKeptRows,
    ::testing::Values(
        Case{"AnEarlierReceiptRemoved", Rival::RemoveFirst, 2,
             {"R-2 0,00", "R-3 357,00", "R-4 476,00", "R-5 0,00"}, {}},
        Case{"AListedReceiptRemoved", Rival::RemoveListed, 1,
             {"R-1 0,00", "R-2 0,00", "R-4 476,00", "R-5 0,00"},
             "Beleg R-3: vom 10.03.24 steht nicht mehr im Belegbuch - nicht gebucht"},
        Case{"AListedReceiptPaidMeanwhile", Rival::PayListed, 1,
             {"R-1 0,00", "R-2 0,00", "R-3 357,00", "R-4 476,00", "R-5 0,00"},
             "Beleg R-4: nicht mehr als Zahlungseingang vermerkt oder schon bezahlt - nicht gebucht"},
        Case{"ANewReceiptBooked", Rival::NewReceipt, 2,
             {"R-1 0,00", "R-2 0,00", "R-3 357,00", "R-4 476,00", "R-5 0,00", "N-1 0,00"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });
