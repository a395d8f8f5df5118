#pragma once
// A helper copy working on the person books of one group in client company 1, 2024, in
// the test's data directory, as the receipt and payment lists do.
#include "ADR_F.h"
#include "ADR_U.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RBX_U.h"
#include "RbLists.h"

#include <QString>

#include <array>

namespace helpertest {

// Client company 1, 2024, group g.
inline void personBooks(const QString& g)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    ADR_F::AdrHead.Grp = g;
    RBX_F::RbHead.Gruppe = g;
    RBX_F::ZbHead.Gruppe = g;
    RBX_U::RbJahr = 124;
}

// Adds add to the first figure of address n's clearing account of year, read and written
// back through ADR_F::VrrFile and closed, as a copy that moves the account by itself:
// VrrFile's answer to the write.
inline int vrrAdded(int n, int year, double add)
{
    ADR_F::VrrFile("get", year, n);
    ADR_F::Vrr[1] += add;
    const int r = ADR_F::VrrFile("put", year, n);
    ADR_F::VrrFile("close", year);
    return r;
}

// The payment of the open amount of receipt n (client company 1, 2024) on date with the
// key BANK, split over the person's open group amounts, as the payment entry prepares it.
inline void paymentPrepared(int n, const rt::PackedDate& date)
{
    RBX_F::RbFile("get", 1, 124, n);
    RBX_U::RbPaidShare();
    RBX_U::ZbInitFromBeleg(date, "BANK", n);
    std::array<double, 16> open{};
    double total = 0;
    // Over a clearing file that does not read the shares stay 0: the booking tells it.
    if (ADR_U::AdrSaldo(1, RBX_F::Zb.AdrIdx, date.month(), 124, open, total) != QV_STD::Read::Found) open.fill(0);
    RBX_U::ZbSplitShares("calcgf", RBX_F::Zb.Betrag, open);
}

// Cancels receipt n (kind "SR") or payment n (kind "SZ") as the lists do; the
// cancellation's result.
// The cancellation of the receipt or payment a list showed at row n (the record as the
// list read it), as the list gives it: the cancellation finds the record again by who it is.
inline int cancelAsTheListsDo(const RBX_F::RbRecord& shown, int n)
{
    RBX_F::Rb = shown;
    return RbLists::RbCancel(1, n);
}

inline int cancelAsTheListsDo(const RBX_F::ZbRecord& shown, int n)
{
    RBX_F::Zb = shown;
    return RbLists::ZbCancel(1, n);
}

inline int cancelAsTheListsDo(const QString& kind, int n)
{
    if (kind == QLatin1String("SR")) {
        RBX_F::RbFile("get", 1, 124, n);
        return cancelAsTheListsDo(RBX_F::Rb, n);
    }
    RBX_F::ZbFile("get", 1, 124, n);
    return cancelAsTheListsDo(RBX_F::Zb, n);
}

} // namespace helpertest
