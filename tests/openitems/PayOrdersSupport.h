#pragma once
// The payables' payment orders over a small book: client company 1 with a sender bank
// and two suppliers, three receipts of 10.03.2024 booked (R-1 of supplier 2, R-2 and R-3
// of supplier 3), and the slip template DOCU/UE.TXT; what the collector and the book hold
// after a run.
#include "../receipts/PaymentTestSupport.h"
#include "PayablesListSupport.h"

#include "ADR_F.h"
#include "MDT_F.h"
#include "ZVX_U.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <vector>

namespace vbltest {

struct Order {
    const char* nr;
    int supplier;   // 2 or 3
    double amount;
};
inline const Order Orders[] = {{"R-1", 2, 100}, {"R-2", 3, 200}, {"R-3", 3, 300}};

struct PayOrdersDir : rbxtest::PostDir {
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    int sender = 0;
    PayOrdersDir()
    {
        sender = PostDir::address("KRD", "S001", "Absender GmbH");
        EXPECT_EQ(PostDir::address("KRD", "L002", "Lieferant Zwei"), 2);
        EXPECT_EQ(PostDir::address("KRD", "L003", "Lieferant Drei"), 3);
        bankData(sender, "20050550", "123456");
        bankData(2, "30060660", "777");
        bankData(3, "40070770", "888");
        int n = 0;
        for (const Order& o : Orders) {
            RBX_F::RbRecord r = paytest::receipt(o.nr, o.supplier, o.amount, 0, 3, 10);
            r.UmsCode = "WARE";
            EXPECT_EQ(paytest::book("KRD", r), ++n);
        }
        paytest::closeBooks();
        QDir().mkpath(dir.data() + "/DOCU");
        rt::test::writeFile(dir.data() + "/DOCU/UE.TXT", "UEBERWEISUNG AN $EMPNAME BETRAG $BETRAG RNR $RNR\n");
    }
    // The collector items of each order (by supplier and amount), in the order of Orders.
    static std::vector<int> items()
    {
        std::vector<int> count(std::size(Orders), 0);
        if (!QFileInfo::exists(QV_STD::FileNative(ZVX_U::ZvDataDir() + "ZVX.qvd"))) return count;
        EXPECT_EQ(ZVX_U::ZvxOpen(), 1);
        ZVX_U::ZvxGetHead();
        for (int n = 1; n <= ZVX_U::ZvxHead.Anzahl; ++n) {
            ZVX_U::ZvxGet(n);
            for (std::size_t i = 0; i < std::size(Orders); ++i)
                if (ZVX_U::Zvx.EmpNr == Orders[i].supplier && std::fabs(ZVX_U::Zvx.Betrag - Orders[i].amount) < 0.001)
                    ++count[i];
        }
        ZVX_U::ZvxClose();
        return count;
    }
    // Whether receipt nr stands ordered in the book.
    static bool ordered(const char* nr)
    {
        const int at = paytest::placeOf("KRD", nr);
        const bool is = at > 0 && QV_STD::BitTest(paytest::stored("KRD", at).Status, RBX_F::RbDun1);
        paytest::closeBooks();
        return is;
    }
};

} // namespace vbltest
