// Two copies book the payments of one batch list: the copy whose list is older than the
// book books none of them again.
#include "../receipts/RbxPostingSupport.h"

#include "BooksCheck.h"
#include "FIBU_F.h"
#include "OfpPay.h"
#include "RBX_F.h"
#include "RBX_U.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using rbxtest::PostDir;

namespace {

constexpr int Y = rbxtest::BookYear;   // 2024

// Books one invoice through the global Rb, emptied first so that nothing of the previous receipt
// carries over. Gross is net plus tax, 100,00 + 19,00 = 119,00, the sum the test later expects as
// paid.
void bookInvoice(const QString& nr, int adr)
{
    RbHead.Gruppe = "DBT";
    Rb = RbRecord();
    Rb.BelNr = nr;
    Rb.BelDatum = rt::PackedDate(Y, 3, 10);
    Rb.UmsCode = "UMS";
    Rb.AdrIdx = qint16(adr);
    Rb.AdrCode = "KD001";
    Rb.Name = "Kunde GmbH";
    Rb.Netto = 100.0;
    Rb.USt = 19.0;
    Rb.Brutto = 119.0;
    Rb.BelTyp = 10;
    Rb.UStKey = 1;
    Rb.GrpUStKey[0] = 1;
    int key = 1;
    ASSERT_EQ(RbNewBeleg("DBT", 1, key), 1);
}

// Getting record 0 loads the header, whose AnzDat is the count; it is copied out before the file
// is closed.
int paymentCount()
{
    ZbHead.Gruppe = "DBT";
    ZbFile("get", 1, Y, 0);
    const int n = ZbHead.AnzDat;
    ZbFile("close", 1, Y, 0);
    return n;
}

} // namespace

// A helper process books both receipts and ends, then this process runs OfpPay::Book on the same
// two rows. The stale run must return 0 and leave payments, journal and paid amounts as the helper
// left them.
TEST(OfpPayCopies, TheSecondCopyOfABatchListBooksNothingTwice)
{
    PostDir d;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    QV_FIL::UstSatz[1] = 19.0;
    bookInvoice("R-1", kd);
    bookInvoice("R-2", kd);
    for (int n : {1, 2}) ASSERT_EQ(RbStatusSet(1, Y, n, RbPayReceived, 1), 1);
    RbFile("close", 1, Y, 0);
    // Counted after the invoices are posted, so that only the payments' entries make the later
    // difference.
    const int entries = int(rbxtest::journal(3).size());
    // An empty amount stands for the receipt's open amount, so each row asks for 119,00.
    const std::vector<OfpPay::Row> rows{{1, {}, {}, {}, {}}, {2, {}, {}, {}, {}}};

    // Both copies made their list while both payments were marked; the other copy books
    // its list first.
    auto other = rt::test::spawnHelper("ofp-pay-book", d.dir, QStringList{"DBT", "1", "2"});
    ASSERT_TRUE(other->ready());
    EXPECT_EQ(other->send("count"), "2");
    EXPECT_EQ(other->finish(), 0);
    ASSERT_EQ(paymentCount(), 2);

    ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
    QV_STD::ErrLog("open");
    OfpPay::Run run;
    run.mdt = 1;
    run.year = Y;
    run.group = "DBT";
    run.date = rt::PackedDate(Y, 3, 20);
    run.key = "BANK";
    EXPECT_EQ(OfpPay::Book(run, rows), 0);
    const QString log = QV_STD::ErrLogTxt;
    QV_STD::ErrLog("close");
    FIBU_F::FibuLock(0, 1, Y);
    EXPECT_EQ(log.count("schon bezahlt - nicht gebucht"), 2) << log.toStdString();
    EXPECT_EQ(paymentCount(), 2);
    EXPECT_EQ(int(rbxtest::journal(3).size()), entries + 2) << "one journal entry a payment";
    RbHead.Gruppe = "DBT";
    for (int n : {1, 2}) {
        RbFile("get", 1, Y, n);
        EXPECT_DOUBLE_EQ(Rb.Bezahlt, 119.0) << n;
    }
    RbFile("close", 1, Y, 0);
    bookscheck::expectBooksAgree(int(rbxtest::ChartRows.size()), 1, Y);
}
