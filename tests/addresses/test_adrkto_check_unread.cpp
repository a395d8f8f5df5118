// The balance check of a person account over a receipt book that does not read (cut
// inside its last receipt, or inside its header) after the account was loaded: its rows
// are neither counted nor left out, so nothing is compared or corrected; the box says why,
// naming the book, and the clearing account and the book keep their bytes.
#include "ADRKTO_list.h"
#include "KtoTestSupport.h"

#include <gtest/gtest.h>

using namespace ktotest;

TEST(KtoCheck, AReceiptBookThatDoesNotReadIsNotTakenForNoReceipts)
{
    for (void (*damage)(QByteArray&) : {+[](QByteArray& b) { b.chop(rt::recordSize<RBX_F::RbRecord>() / 2 + 1); },
                                        +[](QByteArray& b) { b.truncate(100); }}) {
        KtoBooks b("MTR");
        b.receipts({receipt(1, day(1, 10), "R-1", "Januar", 50, 0), receipt(1, day(3, 10), "R-3", "März", 200, 0)});
        b.clearing(1, {{0, 100}, {1, 50}, {3, 200}});
        KtoCalc k = b.account(1, 4);
        ASSERT_EQ(k.KtoLoad(Mdt, Year, 1), QV_STD::Read::Found);
        RBX_F::RbFile("close", 0, 0, 0);
        const QString vrr = b.year(Year, "MTRVRR26.qvd");
        const QByteArray clearing = fibutest::readAll(vrr);
        QByteArray book = fibutest::readAll(b.bookPath("RB"));
        damage(book);
        fibutest::writeAll(b.bookPath("RB"), book);

        QStringList told;
        {
            rt::test::ScopedDialogHandler h{[&](const rt::DialogRequest& r) {
                told << r.text;
                return rt::DialogReply{rt::Answer::Yes, {}, {}};
            }};
            k.reorgAdrKto(Year, 1);
        }
        const QString all = told.join("\n");
        EXPECT_TRUE(all.contains("Die Kontensalden wurden nicht geprüft: das Belegbuch " + b.bookPath("RB") + " ist beschädigt."))
            << qPrintable(all);
        EXPECT_FALSE(all.contains("Differenzen")) << qPrintable(all);
        EXPECT_EQ(fibutest::readAll(vrr), clearing) << "the clearing account keeps its bytes";
        EXPECT_EQ(fibutest::readAll(b.bookPath("RB")), book) << "the book keeps its bytes";
    }
}
