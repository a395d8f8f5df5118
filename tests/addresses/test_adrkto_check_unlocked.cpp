// The balance check of a person account asks whether to correct the differences it
// found without holding the address: another copy books a movement of that person while
// the question is open, and the correction afterwards keeps that movement.
#include "ADRKTO_list.h"
#include "KtoTestSupport.h"

#include <gtest/gtest.h>

using namespace ktotest;

TEST(KtoCheckUnlocked, AMovementBookedWhileTheQuestionIsOpenStays)
{
    KtoBooks b("MTR");
    // The March receipt R-9 is missing from the stored record: the check finds it.
    b.receipts({receipt(1, day(1, 10), "R-1", "Januar", 50, 0), receipt(1, day(3, 10), "R-3", "März", 200, 0),
                receipt(1, day(3, 20), "R-9", "fehlt", 30, 0)});
    b.clearing(1, {{0, 100}, {1, 50}, {3, 200}});
    ADR_F::VrrFile("close", Year);
    KtoCalc k = b.account(1, 12);
    ASSERT_EQ(k.KtoLoad(Mdt, Year, 1), QV_STD::Read::Found);

    // Another copy that books a December movement of 119,00 for the person.
    auto other = rt::test::spawnHelper("adr-move", b.dir, {"MTR", "1", "R-7", "119", "100"});
    ASSERT_TRUE(other->ready());
    QStringList boxes;
    QString booked;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            boxes << r.text;
            if (r.text == "Es wurden Differenzen gefunden. Sollen diese korrigiert werden?") {
                booked = other->send("go");
                return rt::DialogReply{rt::Answer::Yes, {}, {}};
            }
            return rt::DialogReply{rt::Answer::Cancel, {}, {}};
        });
        k.reorgAdrKto(Year, 1);
    }
    EXPECT_EQ(boxes, QStringList{"Es wurden Differenzen gefunden. Sollen diese korrigiert werden?"});
    EXPECT_EQ(booked, "0") << "the other copy's movement was written";
    EXPECT_EQ(other->finish(), 0);

    ADR_F::AdrHead.Grp = "MTR";
    ADR_F::VrrFile("close", Year);
    ASSERT_EQ(ADR_F::VrrFile("get", Year, 1), 1);
    const std::array<double, 14> want{100, 50, 0, 230, 0, 0, 0, 0, 0, 0, 0, 0, 119, 499};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(ADR_F::Vrr.Wert[i], want[i], 1e-9) << "element " << i;
    ADR_F::VrrFile("close", Year);
}
