#pragma once
// The receivables window's debit run cut at each write of another copy: three customers
// who pay by direct debit, each with one receipt, and the copy that runs it.
#include "CopyCuts.h"
#include "FrdWindowSupport.h"
#include "../../addresses/AdrTestSupport.h"

#include "ADR_F.h"
#include "RBX_F.h"
#include "ZVX_U.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace frdtest {

inline void setBank(int n, const char* blz, const char* kto, bool debit)
{
    ADR_F::AdrFile("get", n);
    ADR_F::AdrVal.BankBLZ = blz;
    ADR_F::AdrVal.BankKtoNr = kto;
    ADR_F::AdrVal.BankName = "Postbank";
    ADR_F::AdrVal.Flags = debit ? 1 : 0;
    ADR_F::AdrFile("put", n);
}

inline const char* const Numbers[] = {"R-1", "R-2", "R-3"};
inline const char* const Named[] = {"R-1 vom 01.03.10", "R-2 vom 02.03.10", "R-3 vom 03.03.10"};
inline const char* const Customers[] = {"Anton", "Berta", "Cäsar"};

// The own bank in the general book; customers 1 to 3 pay by direct debit, each one receipt
// (credits: each a credit to be transferred). clearing: the run appends collector items,
// else it prints slips (no collective list).
struct OrdersEnv : FrdWindow {
    explicit OrdersEnv(bool clearing = true, bool credits = false)
    {
        ADR_F::AdrHead.Grp = "KRD";
        ADR_F::AdrFile("open");
        adrtest::addAddress("HAUSBANK", "Sparkasse Muster");
        setBank(1, "20050000", "4711", false);
        ADR_F::AdrFile("close");
        ADR_F::AdrHead.Grp = "DBT";
        ADR_F::AdrFile("open");
        for (const char* n : Customers) adrtest::addAddress(QString("K") + n[0], n);
        setBank(1, "30060000", "111", true);
        setBank(2, "30060000", "222", true);
        setBank(3, "30060000", "333", true);
        ADR_F::AdrFile("close");
        FrdDir::reset();
        const double sign = credits ? -1 : 1;
        writeBook("DBT", {{"R-1", day(1, 3), 1, sign * 100}, {"R-2", day(2, 3), 2, sign * 50.25},
                          {"R-3", day(3, 3), 3, sign * 30}});
        FrdData p;
        p.AdrTyp = "DBT";
        ADRFRD_F::Parms(p, "init");
        p.AbsIdx = 1;
        p.ClgFlag = clearing ? 1 : 0;
        if (!clearing) p.SammlerB = 0;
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
        RBX_F::RbFile("get", 1, Year, n);
        return QV_STD::BitTest(RBX_F::Rb.Status, RBX_F::RbDebitIssued) != 0;
    }
};

// The debit run (kind "L"; "G" the transfer run) by another copy that ends before its k-th
// write, its slips printed into pdf (empty: none printed); false when it ended before.
inline bool cutAt(const OrdersEnv& env, int k, const QString& pdf = QString(), const QString& kind = "L")
{
    QStringList args{QString::number(k)};
    if (!pdf.isEmpty()) args << "frd-slips" << pdf;
    args << "frd-orders" << "DBT" << kind << Heute << "2";
    return rt::test::endedAtWrite(env.dir, "write-kill", args);
}

// Every box shown, answered Ok.
struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler handler{[this](const rt::DialogRequest& r) {
        texts << r.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    }};
    QString all() const { return texts.join("\n"); }
};

} // namespace frdtest
