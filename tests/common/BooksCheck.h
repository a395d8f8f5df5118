#pragma once
// The check after every test that writes books: each balance of a Fibu year equals the
// sum of its journal entries, and each account's booking count the entries on it. A
// balance is a sum of doubles kept up by additions and, after a deletion, subtractions in
// another order than the recount's, so the two may differ in the last bits; a millionth
// of a unit is far below the smallest amount a booking can carry.
#include "FIBU_F.h"

#include <gtest/gtest.h>

#include <map>

namespace bookscheck {

// accounts: the keys 1..accounts of the year's chart that are checked.
inline void expectBooksAgree(int accounts, int mdt = 1, int year = 126)
{
    using namespace FIBU_F;
    std::map<int, int> bookingsOf;
    for (int per = 0; per <= 13; ++per) {
        std::map<int, double> sum;
        JrnFile("ot", mdt, year, per, 0);
        JrnFile("get", mdt, year, per, 0);
        const int n = JrnHead.Anz;
        for (int i = 1; i <= n; ++i) {
            JrnFile("get", mdt, year, per, i);
            sum[Jrn.Per] += Jrn.Betrag;
            sum[Jrn.An] -= Jrn.Betrag;
            ++bookingsOf[Jrn.Per];
            ++bookingsOf[Jrn.An];
        }
        JrnFile("ct", mdt, year, per, 0);
        for (int key = 1; key <= accounts; ++key) {
            SldFile("get", mdt, year, per, key);
            EXPECT_NEAR(SldWert, sum[key], 1e-6) << "period " << per << " key " << key;
        }
    }
    KplFile("load", mdt, year);
    for (int key = 1; key <= accounts; ++key) EXPECT_EQ(KplAcct(key).AnzBu, bookingsOf[key]) << "key " << key;
    KplFile("clear", 0, 0);
}

} // namespace bookscheck
