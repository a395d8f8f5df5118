#pragma once
// Helpers of the posting tests: filling the entry buffer, reading balances, counts and
// entries back, and a snapshot of every file below the data directory.
#include "FIBU_U.h"
#include "FibuTestSupport.h"

#include <QDirIterator>

#include <gtest/gtest.h>

#include <map>

namespace fibutest {

inline constexpr int Year = 126;   // 2026

inline void setEntry(int month, int day, double amount, int per, int an, int code = 0, int utyp = 0,
                     int uidx = 0, int year = Year, const QString& text = QStringLiteral("Test"))
{
    FIBU_F::Jrn = FIBU_F::JrnRecord();
    FIBU_F::Jrn.Datum = rt::PackedDate(year, month, day);
    FIBU_F::Jrn.Text = text;
    FIBU_F::Jrn.Betrag = amount;
    FIBU_F::Jrn.Per = qint16(per);
    FIBU_F::Jrn.An = qint16(an);
    FIBU_F::Jrn.BuchCode = qint16(code);
    FIBU_F::Jrn.UTyp = qint16(utyp);
    FIBU_F::Jrn.UIdx = qint16(uidx);
}

inline double balance(int per, int key, int mdt = 1, int year = Year)
{
    FIBU_F::SldFile("get", mdt, year, per, key);
    return FIBU_F::SldWert;
}

inline int entryCount(int per, int mdt = 1, int year = Year)
{
    FIBU_F::JrnFile("ot", mdt, year, per, 0);
    FIBU_F::JrnFile("get", mdt, year, per, 0);
    const int n = FIBU_F::JrnHead.Anz;
    FIBU_F::JrnFile("ct", mdt, year, per, 0);
    return n;
}

inline FIBU_F::JrnRecord entryAt(int per, int n, int mdt = 1, int year = Year)
{
    FIBU_F::JrnFile("ot", mdt, year, per, 0);
    FIBU_F::JrnFile("get", mdt, year, per, n);
    const FIBU_F::JrnRecord r = FIBU_F::Jrn;
    FIBU_F::JrnFile("ct", mdt, year, per, 0);
    return r;
}

// Booking count of an account as the saved chart holds it.
inline int bookings(int key, int mdt = 1, int year = Year)
{
    FIBU_F::KplFile("load", mdt, year);
    return FIBU_F::KplAcct(key).AnzBu;
}

// Every balance of the year equals the sum of its journal entries, every booking count
// the entries on the account.
inline void expectBooksAgree(int accounts, int year = Year, int mdt = 1)
{
    std::map<int, int> bookingsOf;
    for (int per = 0; per <= 13; ++per) {
        std::map<int, double> sum;
        const int n = entryCount(per, mdt, year);
        for (int i = 1; i <= n; ++i) {
            const FIBU_F::JrnRecord e = entryAt(per, i, mdt, year);
            sum[e.Per] += e.Betrag;
            sum[e.An] -= e.Betrag;
            ++bookingsOf[e.Per];
            ++bookingsOf[e.An];
        }
        for (int key = 1; key <= accounts; ++key)
            EXPECT_EQ(balance(per, key, mdt, year), sum[key]) << "year " << year << " period " << per << " key " << key;
    }
    for (int key = 1; key <= accounts; ++key)
        EXPECT_EQ(bookings(key, mdt, year), bookingsOf[key]) << "year " << year << " key " << key;
    FIBU_F::KplFile("clear", 0, 0);
}

// Key of the account whose designation starts with the number ("1200 Bank").
inline int keyOf(const QString& number)
{
    for (std::size_t i = 1; i < FIBU_F::KplLst.size() && int(i) <= FIBU_F::KplHead.Anz; ++i) {
        const QString d = FIBU_F::KplLst[i].KtoBez.str();
        if (d.startsWith(number) && (d.size() == number.size() || !d[number.size()].isDigit()))
            return FIBU_F::KplLst[i].Index;
    }
    return 0;
}

// Every file below a directory with its bytes.
inline std::map<QString, QByteArray> snapshot(const QString& dir)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        files[p] = readAll(p);
    }
    return files;
}

} // namespace fibutest
