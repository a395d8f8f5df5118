#pragma once
// The credit clearing of a customer as the tests run it: the customer, the clearing loaded
// as its dialog loads it, the credit it has left, and the next piece of work after a
// clearing that was cut or stopped.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"

#include "ADRVRR_calc.h"
#include "FIBU_F.h"
#include "FIBU_U.h"

#include <QDir>

#include <memory>

namespace clearingtest {

// The clearing of customer kd of the group DBT in client company 1 and the test year, as
// its dialog loads it: the credit, the open receipts with their payments, the proposal.
inline std::unique_ptr<VrrClearing> loaded(int kd)
{
    auto c = std::make_unique<VrrClearing>();
    c->AdrTyp = "DBT";
    c->AdrIdx = kd;
    c->VrrMdt = 1;
    c->VrrJahr = paytest::BookYear;
    c->Guthaben = c->CalcGuthaben(1, paytest::BookYear, kd);
    c->VrrReadBelege();
    return c;
}

// The credit customer kd has left to clear, as the clearing dialog reckons it.
inline double creditLeft(int kd)
{
    VrrClearing c;
    c.AdrTyp = "DBT";
    const double left = c.CalcGuthaben(1, paytest::BookYear, kd);
    paytest::closeBooks();
    return left;
}

// The customer whose credit is cleared.
struct Person : paytest::Customer {
    std::unique_ptr<VrrClearing> load() const { return loaded(kd); }
    // The booking marks beside the year's books.
    QStringList marks() const { return QDir(year(1, paytest::BookYear)).entryList({"??MK*"}, QDir::Files); }
};

// Takes the Fibu lock as the next piece of work does and gives it back, the group's
// bookings repaired; every box shown is answered Ok and kept.
inline QStringList nextOpen()
{
    QStringList texts;
    rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
        texts << r.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    });
    if (FIBU_F::FibuLock(1, 1, paytest::BookYear) == 1) FIBU_F::FibuLock(0, 1, paytest::BookYear);
    RBX_F::RbRepairBookings("DBT", 1, paytest::BookYear);
    paytest::closeBooks();
    return texts;
}

} // namespace clearingtest
