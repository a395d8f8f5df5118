// Two persons' receipts of one number and date are ordinary (an incoming invoice carries
// its supplier's number): the open-item lists pay, order and show the receipt of the row
// chosen, told apart by its person and gross, and leave its namesake as it is.
#include "../receipts/PaymentTestSupport.h"

#include "ADRFRD_data.h"
#include "ADRFRD_pay.h"
#include "ADRVBL_eval.h"
#include "PayablesListSupport.h"
#include "FIBU_F.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using rbxtest::PostDir;

namespace {

constexpr int Y = rbxtest::BookYear;   // 2024

enum class Path {
    PayOrder,          // the payables' transfer orders: the chosen receipt is marked ordered
    PayablesBatch,     // the payables' batch booking of the chosen receipt's payment
    ReceivablesBatch,  // the receivables' batch booking alike
};

struct Case {
    const char* name;
    Path path;
};

// Persons A (1) and B (2) each with an invoice "X-1" of 10 March: A's 238,00 first, then
// B's 476,00, with R-1 of A before them.
struct Namesakes : PostDir {
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    QString group;
    explicit Namesakes(const QString& g) : group(g)
    {
        const int a = PostDir::address(g, "P001", "Partner A");
        const int b = PostDir::address(g, "P002", "Partner B");
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 2);
        int n = 0;
        for (const auto& [nr, adr, net] : {std::tuple{"R-1", a, 100.0}, {"X-1", a, 200.0}, {"X-1", b, 400.0}}) {
            RbRecord r = paytest::receipt(nr, adr, net, net * 0.19, 3, 10);
            if (g == "KRD") r.UmsCode = "WARE";
            EXPECT_EQ(paytest::book(g, r), ++n);
        }
        paytest::closeBooks();
    }
    // Each receipt as it stands: "X-1 2 paid 476,00 ordered".
    QStringList book() const
    {
        QStringList out;
        RbHead.Gruppe = group;
        RbFile("get", 1, Y, 0);
        const int count = RbHead.AnzDat;
        for (int n = 1; n <= count; ++n) {
            const RbRecord r = paytest::stored(group, n);
            out << QStringLiteral("%1 %2 paid %3%4")
                       .arg(QV_STD::RTrim(r.BelNr.str()))
                       .arg(r.AdrIdx)
                       .arg(QV_STD::AmtFormat(0, 0, r.Bezahlt), QV_STD::BitTest(r.Status, RbDun1) ? " ordered" : "");
        }
        paytest::closeBooks();
        return out;
    }
};

PayablesList payables() { return vbltest::payablesOn(rt::PackedDate(Y, 3, 31)); }

// The item of B's X-1 in the payables list.
int itemOfB(const PayablesList& p)
{
    for (int i = 1; i <= p.OfpCount(); ++i)
        if (p.OfpNumbers[std::size_t(i)].str().trimmed() == "X-1" && p.OfpPersons[std::size_t(i)] == 2) return i;
    return 0;
}

class OfpNamesakes : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(OfpNamesakes, TheChosenPersonsReceiptIsWrittenAndItsNamesakeLeft)
{
    const Case c = GetParam();
    Namesakes b(c.path == Path::ReceivablesBatch ? "DBT" : "KRD");
    QStringList boxes;
    rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
        boxes << r.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    });
    QString log;
    if (c.path == Path::PayOrder) {
        PayablesList p = payables();
        const int i = itemOfB(p);
        ASSERT_GT(i, 0);
        // The list shows B's receipt open by its own gross.
        ASSERT_TRUE(p.ReadItem(i));
        EXPECT_DOUBLE_EQ(p.OpBtg, 476.0);
        p.CloseBook();
        p.OfpListe[std::size_t(i)] = -p.OfpRec(i);
        int issued = 0;
        p.PayOrders(PayOrder::Party{},
                    [&](const PayablesList::Payment& pay) {
                        ++issued;
                        EXPECT_DOUBLE_EQ(pay.slip.amount, 476.0);
                        return 0;
                    },
                    nullptr);
        EXPECT_EQ(issued, 1);
        EXPECT_EQ(b.book().join(" | "), "R-1 1 paid 0,00 | X-1 1 paid 0,00 | X-1 2 paid 0,00 ordered");
    } else {
        // B's receipt is marked as paid in, as the list's import or the user marks it.
        RbHead.Gruppe = b.group;
        ASSERT_EQ(RbStatusSet(1, Y, 3, RbPayReceived, 1), 1);
        paytest::closeBooks();
        std::vector<OfpPay::Row> rows;
        int booked = 0;
        ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
        QV_STD::ErrLog("open");
        if (c.path == Path::PayablesBatch) {
            PayablesList p = payables();
            const int i = itemOfB(p);
            ASSERT_GT(i, 0);
            rows.push_back(p.BatchRow(i, "476,00", "20.03.2024", QString(), QString()));
            booked = p.BookRows(1, rt::PackedDate(Y, 3, 20), "BANK", rows, nullptr);
            p.CloseBook();
        } else {
            FrdData d;
            d.AdrTyp = "DBT";
            d.ZIEL = 30;
            ADRFRD_F::ReadOfp(d, 1, rt::PackedDate(Y, 3, 31));
            paytest::closeBooks();
            std::vector<QString> status;
            for (int i = 1; i <= d.OfpAnzahl; ++i) {
                OfpItem& item = d.OfpLst[size_t(i)];
                const bool chosen = item.BelNr.str().trimmed() == "X-1" && item.AdrIdx == 2;
                if (chosen) item.Zahl.ZBetrag = QV_STD::AmtFormat(0, 0, item.Offen);
                status.push_back(chosen ? QStringLiteral("Z") : QString());
            }
            rows = ADRFRD_F::PayRows(d, status);
            booked = ADRFRD_F::PayBook(d, 1, rt::PackedDate(Y, 3, 20), "BANK", rows, nullptr);
        }
        log = QV_STD::ErrLogTxt;
        QV_STD::ErrLog("close");
        FIBU_F::FibuLock(0, 1, Y);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(booked, 1) << qPrintable(log);
        EXPECT_EQ(b.book().join(" | "), "R-1 1 paid 0,00 | X-1 1 paid 0,00 | X-1 2 paid 476,00") << qPrintable(log);
        bookscheck::expectBooksAgree(int(rbxtest::ChartRows.size()), 1, Y);
    }
    EXPECT_FALSE(log.contains("mehrfach")) << qPrintable(log);
    EXPECT_FALSE(boxes.join("|").contains("mehrfach")) << qPrintable(boxes.join("|"));
}

INSTANTIATE_TEST_SUITE_P(Paths, OfpNamesakes,
                         ::testing::Values(Case{"PayOrder", Path::PayOrder}, Case{"PayablesBatch", Path::PayablesBatch},
                                           Case{"ReceivablesBatch", Path::ReceivablesBatch}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });
