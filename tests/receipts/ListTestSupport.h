#pragma once
// Books for the receipt and payment list tests: the posting client company of
// RbxPostingSupport.h in 2026, receipts booked as the receipt entry books them, payments
// booked with their "ZE/" journal entry, and the checks that the books agree.
#include "RbxPostingSupport.h"

#include "ADR_U.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "RBX_U.h"

#include <gtest/gtest.h>

#include <cmath>

namespace listtest {

using namespace RBX_F;

inline constexpr int Y = 126;   // 2026, the year the posting checks read

struct ListDir : rbxtest::PostDir {
    rt::test::Restore<int> rbJahr{RBX_U::RbJahr, Y};
    rt::test::Restore<int> listPos{RbListPos, 0};
    ListDir()
    {
        rt::test::writeAll(year(1, Y, "FKPL26.001"), fibutest::chartBytes(rbxtest::ChartRows));
        QV_FIL::FbParmRecord parm;
        parm.Ust[1] = 19.0;
        parm.Ust[2] = 7.0;
        parm.Skt[1] = 3.0;
        rt::test::writeAll(year(1, Y, "FbParm.qvd"), rt::encodeRecord(parm));
        RbGrpDim(RbGrpTab1, RbGrpMax);
        RbGrpDim(RbGrpTab2, RbGrpMax);
        RbGrpDim(RbGrpTab3, RbGrpMax);
    }
    ~ListDir()
    {
        RbGrpDim(RbGrpTab1, RbGrpMax);
        RbGrpDim(RbGrpTab2, RbGrpMax);
        RbGrpDim(RbGrpTab3, RbGrpMax);
    }
};

inline void setGroup(const QString& g)
{
    ADR_F::AdrHead.Grp = g;
    RbHead.Gruppe = g;
    ZbHead.Gruppe = g;
}

// Books a receipt of the group as the receipt entry does; its number in the book.
inline int bookReceipt(const QString& g, const QString& nr, const QString& code, int adr, double net, double vat,
                       int month = 3, int day = 10, std::vector<std::pair<int, double>> shares = {})
{
    setGroup(g);
    Rb = RbRecord();
    Rb.BelNr = nr;
    Rb.BelDatum = rt::PackedDate(Y, month, day);
    Rb.UmsCode = code;
    Rb.AdrIdx = qint16(adr);
    Rb.AdrCode = QString("C%1").arg(adr);
    Rb.Name = QString("Person %1").arg(adr);
    Rb.Betreff = "Beleg " + nr;
    Rb.Netto = net;
    Rb.USt = vat;
    Rb.Brutto = net + vat;
    Rb.BelTyp = g == "KRD" ? 20 : g == "MTR" ? 40 : g == "EGT" ? 80 : 10;
    Rb.UStKey = vat != 0 ? 1 : 0;
    for (auto [k, v] : shares) Rb.GrpBtg[std::size_t(k)] = v;
    int key = Rb.UStKey;
    RbNewBeleg(g, 1, key);
    RbFile("get", 1, Y, 0);
    return RbHead.AnzDat;
}

inline RbRecord receiptAt(int n)
{
    RbFile("get", 1, Y, n);
    return Rb;
}

inline ZbRecord paymentAt(int n)
{
    ZbFile("get", 1, Y, n);
    return Zb;
}

// Pays receipt n of the group's book: the "ZE/" journal entry between the payment
// account and the person's clearing account, the payment record, the paid amount and
// status of the receipt, the book header and the person's clearing account.
inline int payReceipt(const QString& g, int n, double amount, int month = 3, int day = 20)
{
    setGroup(g);
    Rb = receiptAt(n);
    RBX_U::RbPaidShare();
    RBX_U::ZbInitFromBeleg(rt::PackedDate(Y, month, day), "BANK", n);
    Zb.Betrag = amount;
    RBX_U::ZbMakeText();
    QString per, an;
    RBX_U::ZbAccounts(1, per, an);
    int pk = 0, ak = 0;
    EXPECT_EQ(FIBU_U::KtoCheck(1, Y, per, an, pk, ak), 3);
    FIBU_F::Jrn = FIBU_F::JrnRecord();
    FIBU_F::Jrn.Datum = Zb.ZahlDatum;
    FIBU_F::Jrn.Text = Zb.Text.str();
    FIBU_F::Jrn.Betrag = amount;
    FIBU_F::Jrn.Per = qint16(pk);
    FIBU_F::Jrn.An = qint16(ak);
    FIBU_F::Jrn.BuchCode = Zb.BuArt;
    FIBU_F::Jrn.UTyp = Zb.AdrIdx > 0 ? g[0].unicode() : 0;
    FIBU_F::Jrn.UIdx = Zb.AdrIdx;
    EXPECT_EQ(FIBU_U::JrnPostRec(1), 1);
    EXPECT_EQ(ZbFile("newdat", 1, Y, 0), 1);
    Rb.Bezahlt = QV_STD::AmtRound(Rb.Bezahlt + amount);
    RBX_U::RbArg = 0;
    if (std::fabs(Rb.Brutto - Rb.Bezahlt - Rb.Skonto) < 0.01) RBX_U::RbSetPaid();
    RbFile("put", 1, Y, n);
    EXPECT_EQ(RbHeadAdjust(1, Y, 0, RBX_U::RbArg, -amount), QV_STD::Read::Found);
    const int sign = g == "KRD" ? 1 : -1;
    EXPECT_EQ(ADR_U::AdrSaldoPut(Zb.AdrIdx, Zb.ZahlDatum, QString(), sign * amount, 0), QV_STD::Read::Found);
    setGroup(g);
    ZbFile("get", 1, Y, 0);
    return ZbHead.AnzDat;
}

// The person's clearing account of the group in a month of the year.
inline double vrr(const QString& g, int adr, int month)
{
    ADR_F::AdrHead.Grp = g;
    ADR_F::VrrFile("get", Y, adr);
    const double v = ADR_F::Vrr[month];
    ADR_F::VrrFile("close", Y);
    return QV_STD::Round2(v);
}

// Texts of the entries of a month journal of the year.
inline QStringList journalTexts(int per)
{
    QStringList l;
    const int n = fibutest::entryCount(per, 1, Y);
    for (int i = 1; i <= n; ++i) l << fibutest::entryAt(per, i, 1, Y).Text.trimmed();
    return l;
}

// The whole list in file order, as the receipt book window hands it over.
inline void listAll(const QString& g)
{
    setGroup(g);
    RbFile("get", 1, Y, 0);
    const int rb = RbHead.AnzDat;
    RbGrpDim(RbGrpTab1, rb);
    RbGrpTab1[0] = rb;
    for (int i = 1; i <= rb; ++i) RbGrpTab1[std::size_t(i)] = i;
    ZbFile("get", 1, Y, 0);
    const int zb = ZbHead.AnzDat;
    RbGrpDim(RbGrpTab2, zb);
    RbGrpDim(RbGrpTab3, zb);
    RbGrpTab2[0] = zb;
    for (int i = 1; i <= zb; ++i) {
        RbGrpTab2[std::size_t(i)] = i;
        RbGrpTab3[std::size_t(i)] = 1;
    }
}

// Every balance of the year equals its journal entries; the book header's open count
// and open balance equal a recount of the receipts.
inline void expectBooksAgree(const QString& g)
{
    fibutest::expectBooksAgree(int(rbxtest::ChartRows.size()));
    setGroup(g);
    RbFile("get", 1, Y, 0);
    const RbHeadRecord head = RbHead;
    int open = 0;
    double saldo = 0;
    for (int i = 1; i <= head.AnzDat; ++i) {
        const RbRecord r = receiptAt(i);
        if (QV_STD::BitTest(r.Status, RbPaid) == 0) ++open;
        saldo = QV_STD::AmtRound(saldo + r.Brutto - r.Bezahlt - r.Skonto);
    }
    EXPECT_EQ(head.AnzOP, open) << g.toStdString();
    EXPECT_NEAR(head.SaldoOP, saldo, 0.001) << g.toStdString();
    RbFile("close", 1, Y, 0);
    ZbFile("close", 1, Y, 0);
}

} // namespace listtest
