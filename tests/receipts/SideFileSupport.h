#pragma once
// The customers whose bookings fill the address side files (the clearing account's year
// file and the last receipts), and the boxes a test of those files sees.
#include "PaymentTestSupport.h"

#include <QFileInfo>

namespace sidetest {

using paytest::BookYear;

// The absolute native path of a stored path, as a box names it.
inline QString native(const QString& stored) { return QFileInfo(QV_STD::FileNative(stored)).absoluteFilePath(); }

// Every box of a scope ("title: text"), answered OK.
struct Boxes {
    QStringList seen;
    rt::test::ScopedDialogHandler handler{[this](const rt::DialogRequest& r) {
        seen << r.title + ": " + r.text;
        rt::DialogReply reply;
        reply.answer = rt::Answer::Ok;
        return reply;
    }};
    bool any(const QString& part) const
    {
        for (const QString& s : seen)
            if (s.contains(part)) return true;
        return false;
    }
};

// Two customers (three with third), all made before the first booking; the second has an
// invoice of 59.50 booked on 1 March, so its records stand last in the clearing year file
// and the last-receipt file, and the third customer lies beyond both.
struct Customers : rbxtest::PostDir {
    int kd1 = 0, kd2 = 0, kd3 = 0, r1 = 0;
    QString vrr, belx;
    explicit Customers(bool third = false)
    {
        kd1 = PostDir::address("DBT", "KD001", "Erste GmbH");
        kd2 = PostDir::address("DBT", "KD002", "Zweite GmbH");
        if (third) kd3 = PostDir::address("DBT", "KD003", "Dritte GmbH");
        r1 = paytest::book("DBT", paytest::receipt("R-1", kd2, 50.0, 9.5));
        vrr = year(1, BookYear, "DBTVRR24.qvd");
        ADR_F::AdrHead.Grp = "DBT";
        belx = native(ADR_F::AdrDataDir() + "DBTBELX.qvd");
        ADR_F::AdrReset();
    }
};

} // namespace sidetest
