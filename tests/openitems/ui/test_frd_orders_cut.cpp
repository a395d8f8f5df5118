// The receivables window's debit run into the collector, cut at each write of another
// copy in turn, then the window opened again and the run made again (or made from a window
// that was open before the cut): every receipt's debit stands in the collector exactly
// once and the receipt is marked issued; the open after a cut tells what went out, and a
// run from a list read before says which receipts it found issued.
#include "ADRFRD.h"

#include "FrdWindowSupport.h"
#include "../../addresses/AdrTestSupport.h"

#include "ADR_F.h"
#include "RBX_F.h"
#include "ZVX_U.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

using frdtest::day;

namespace {

void setBank(int n, const char* blz, const char* kto, bool debit)
{
    ADR_F::AdrFile("get", n);
    ADR_F::AdrVal.BankBLZ = blz;
    ADR_F::AdrVal.BankKtoNr = kto;
    ADR_F::AdrVal.BankName = "Postbank";
    ADR_F::AdrVal.Flags = debit ? 1 : 0;
    ADR_F::AdrFile("put", n);
}

const char* const Numbers[] = {"R-1", "R-2", "R-3"};
const char* const Named[] = {"R-1 vom 01.03.10", "R-2 vom 02.03.10", "R-3 vom 03.03.10"};

// The own bank in the general book; customers 1 to 3 pay by direct debit, each one receipt.
struct OrdersEnv : frdtest::FrdWindow {
    OrdersEnv()
    {
        ADR_F::AdrHead.Grp = "KRD";
        ADR_F::AdrFile("open");
        adrtest::addAddress("HAUSBANK", "Sparkasse Muster");
        setBank(1, "20050000", "4711", false);
        ADR_F::AdrFile("close");
        ADR_F::AdrHead.Grp = "DBT";
        ADR_F::AdrFile("open");
        for (const char* n : {"Anton", "Berta", "Cäsar"}) adrtest::addAddress(QString("K") + n[0], n);
        setBank(1, "30060000", "111", true);
        setBank(2, "30060000", "222", true);
        setBank(3, "30060000", "333", true);
        ADR_F::AdrFile("close");
        frdtest::FrdDir::reset();
        frdtest::writeBook("DBT", {{"R-1", day(1, 3), 1, 100}, {"R-2", day(2, 3), 2, 50.25}, {"R-3", day(3, 3), 3, 30}});
        FrdData p;
        p.AdrTyp = "DBT";
        ADRFRD_F::Parms(p, "init");
        p.AbsIdx = 1;
        p.ClgFlag = 1;
        ADRFRD_F::Parms(p, "save");
    }
    ~OrdersEnv()
    {
        ZVX_U::ZvxClose();
        ZVX_U::ZvxUnlock(-1);
    }
    QStringList marks() const { return QDir(client("FIBU2010")).entryList({"??MK*"}, QDir::Files); }
    // How many collector items debit customer n.
    static int items(int n)
    {
        if (!QFile::exists(QV_STD::FileNative(ZVX_U::ZvDataDir() + "ZVX.qvd"))) return 0;
        EXPECT_EQ(ZVX_U::ZvxOpen(), 1);
        ZVX_U::ZvxGetHead();
        int c = 0;
        for (int i = 1; i <= ZVX_U::ZvxHead.Anzahl; ++i) {
            ZVX_U::ZvxGet(i);
            c += ZVX_U::Zvx.EmpNr == n ? 1 : 0;
        }
        ZVX_U::ZvxClose();
        return c;
    }
    static bool issued(int n)
    {
        RBX_F::RbHead.Gruppe = "DBT";
        RBX_F::RbFile("get", 1, frdtest::Year, n);
        return QV_STD::BitTest(RBX_F::Rb.Status, RBX_F::RbDebitIssued) != 0;
    }
};

// The debit run by another copy that ends before its k-th write; false when it ended before.
bool cutAt(const OrdersEnv& env, int k)
{
    auto copy = rt::test::spawnHelper("write-kill", env.dir, {QString::number(k), "frd-orders", "DBT", "L", Heute, "2"});
    if (!copy->ready()) {
        ADD_FAILURE() << "the copy did not start";
        return false;
    }
    if (copy->send("result").isEmpty()) return true;
    copy->finish();
    return false;
}

struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler handler{[this](const rt::DialogRequest& r) {
        texts << r.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    }};
    QString all() const { return texts.join("\n"); }
};

enum class Order { OpenThenRun, OpenBeforeTheCut };

class FrdOrdersCut : public ::testing::TestWithParam<Order> {};

} // namespace

TEST_P(FrdOrdersCut, RunAgainDebitsEachReceiptOnce)
{
    const Order order = GetParam();
    int points = 0, told = 0, found = 0;
    int once = 0, missing = 0, twice = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        OrdersEnv env;
        Boxes boxes;
        ADRFRD* w = order == Order::OpenBeforeTheCut ? env.open("DBT") : nullptr;
        if (!cutAt(env, k)) break;
        ++points;
        bool wentOut[3] = {};
        for (int i = 0; i < 3; ++i) wentOut[i] = OrdersEnv::items(i + 1) > 0;

        if (!w) w = env.open("DBT");
        const QString atOpen = boxes.all();
        if (atOpen.contains("Der Lastschriftlauf vom 15.05.2011 wurde unterbrochen.")) {
            ++told;
            // What went out is named marked, what did not is named open.
            const qsizetype open = atOpen.indexOf("Nicht ausgegeben");
            for (int i = 0; i < 3; ++i) {
                const qsizetype at = atOpen.indexOf(Named[i]);
                EXPECT_GE(at, 0) << Named[i] << "\n" << qPrintable(atOpen);
                EXPECT_EQ(open >= 0 && at > open, !wentOut[i]) << Named[i] << "\n" << qPrintable(atOpen);
            }
        }
        w->PrintLastschriften();
        const QString said = boxes.all();
        if (said.contains("waren schon ausgegeben und wurden nicht noch einmal ausgegeben")) ++found;

        for (int i = 0; i < 3; ++i) {
            const int n = OrdersEnv::items(i + 1);
            (n == 0 ? missing : n == 1 ? once : twice) += 1;
            EXPECT_EQ(n, 1) << Numbers[i] << "\n" << qPrintable(said);
            EXPECT_TRUE(OrdersEnv::issued(i + 1)) << Numbers[i] << "\n" << qPrintable(said);
        }
        env.closeWindow();
        EXPECT_TRUE(env.marks().isEmpty()) << qPrintable(env.marks().join(", "));
    }
    EXPECT_GT(points, 6);
    if (order == Order::OpenThenRun) EXPECT_GT(told, 0);
    else EXPECT_GT(found, 0);
    std::printf("receivables debit run cut at %d writes: %d told at the open, %d run again finding debits issued; "
                "debits once %d, missing %d, twice %d\n",
                points, told, found, once, missing, twice);
}

INSTANTIATE_TEST_SUITE_P(Orders, FrdOrdersCut, ::testing::Values(Order::OpenThenRun, Order::OpenBeforeTheCut),
                         [](const ::testing::TestParamInfo<Order>& i) {
                             return std::string(i.param == Order::OpenThenRun ? "OpenThenRun" : "OpenBeforeTheCut");
                         });
