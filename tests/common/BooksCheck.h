#pragma once
// The check after every test that writes books: each balance of a Fibu year equals the
// sum of its journal entries, and each account's booking count the entries on it. A
// balance is a sum of doubles kept up by additions and, after a deletion, subtractions in
// another order than the recount's, so the two may differ in the last bits; a millionth
// of a unit is far below the smallest amount a booking can carry.
#include "ADR_F.h"
#include "FIBU_F.h"
#include "FIBU_U.h"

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

// The clearing month per of person n of the book that the sub-account letter names,
// recounted from the month journal: the moves its entries make on the person's clearing
// account and the bank. 0 for a letter without a clearing account.
inline double personRecount(int letter, int n, int per, int mdt = 1, int year = 126)
{
    using namespace FIBU_F;
    KplFile("load", mdt, year);
    const QString clearing = FIBU_U::ClearingId(mdt, letter);
    const int clr = clearing.isEmpty() ? 0 : FIBU_U::FbkKonto(clearing);
    const int bank = FIBU_U::FbkKonto(QStringLiteral("BANK"));
    KplFile("clear", 0, 0);
    double sum = 0;
    if (clr < 1) return sum;
    JrnFile("ot", mdt, year, per, 0);
    JrnFile("get", mdt, year, per, 0);
    const int count = JrnHead.Anz;
    for (int i = 1; i <= count; ++i) {
        JrnFile("get", mdt, year, per, i);
        if (Jrn.UTyp != letter || Jrn.UIdx != n) continue;
        for (const double move : FIBU_U::ClearingMoves(Jrn.Per, Jrn.An, Jrn.Betrag, clr, bank)) sum += move;
    }
    JrnFile("ct", mdt, year, per, 0);
    return sum;
}

// The person's clearing month holds what the month journal books on it (a person whose
// account only that month's entries moved).
inline void expectPersonAgrees(int letter, int n, int per, int mdt = 1, int year = 126)
{
    const double recount = personRecount(letter, n, per, mdt, year);
    ADR_F::AdrHead.Grp = FIBU_U::PersonGroup(letter);
    ADR_F::VrrFile("get", year, n);
    EXPECT_NEAR(ADR_F::Vrr[per], recount, 1e-6) << "person " << char(letter) << n << ", period " << per;
    ADR_F::VrrFile("close", year);
}

} // namespace bookscheck
