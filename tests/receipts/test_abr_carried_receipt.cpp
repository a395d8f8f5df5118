// The IST of a January payment on a December receipt that the year change carried into
// the new receipt book: the payment's link points into the new book, where the carried
// receipt stands, not at that place of the old one.
#include "AbrTestSupport.h"

#include "BWJW_U.h"
#include "RBX_F_who.h"

#include <gtest/gtest.h>

using abrtest::AbrDir;
using abrtest::beleg;
using abrtest::fmt;
using abrtest::zahlung;
using rt::PackedDate;

namespace {

constexpr int OldYear = 124, NewYear = 125;
const PackedDate Dec1{OldYear, 12, 1}, Dec5{OldYear, 12, 5}, Dec20{OldYear, 12, 20}, Jan1{NewYear, 1, 1},
    Jan10{NewYear, 1, 10}, Jan31{NewYear, 1, 31};

RBX_F::RbRecord tenantReceipt(const QString& nr, PackedDate date, const QString& key, double net, double vat)
{
    RBX_F::RbRecord r = beleg(date, key, net, vat);
    r.BelNr = nr;
    r.AdrIdx = 1;
    return r;
}

} // namespace

TEST(AbrCarried, AJanuaryPaymentOfACarriedReceiptReadsTheCarriedReceipt)
{
    AbrDir d("MTR");
    d.groups("UMSK", {{"MTE", 1}, {"ERL", 3}});
    d.groups("ZEK", {{"BANK", 0}});
    // December: the rent A (19 % VAT) paid in December, the other revenue B (no VAT) open.
    RBX_F::RbRecord a = tenantReceipt("A", Dec1, "MTE", 84.03, 15.97);
    a.Bezahlt = 100.0;
    a.ZahlDatum = Dec20;
    QV_STD::BitSet(a.Status, RBX_F::RbPaid);
    const RBX_F::RbRecord b = tenantReceipt("B", Dec5, "ERL", 100.0, 0.0);
    d.receipts(OldYear, {a, b});
    rbxtest::reset();
    {
        rt::test::MsgScript boxes{{"Sollen die Offene-Posten-Belege aus 2024 vorgetragen werden?", rt::Answer::Yes}};
        BWJW_U::OpBelegVortrag(1, "MTR", NewYear);
        EXPECT_TRUE(boxes.done());
    }
    // B stands first in the new book; the old book keeps A first.
    d.setGroup();
    const QV_STD::Placed carried = RBX_F::RbFindKept(1, NewYear, RBX_F::RbWho(b.BelNr, b.BelDatum, 1), 0);
    ASSERT_TRUE(carried.found());
    ASSERT_EQ(carried.place, 1);
    RBX_F::RbFile("get", 1, OldYear, 1);
    ASSERT_EQ(RBX_F::Rb.BelNr.str().trimmed(), "A");
    rbxtest::reset();

    // B paid on 10 January, linked where the payment booking finds it: the new book.
    RBX_F::ZbRecord z = zahlung(Jan10, carried.place, b.BelDatum, 100.0);
    z.BelNr = b.BelNr;
    z.AdrIdx = 1;
    d.payments(NewYear, {z});
    rbxtest::reset();

    AbrCalc calc;
    d.prepare(calc, Jan1, Jan31);
    ASSERT_EQ(calc.CalcAbr(), 0);
    EXPECT_EQ(fmt(calc.UmsIst[std::size_t(calc.GrpIndex("ERL"))]).toStdString(), "100.00/0.00/100.00");
    EXPECT_EQ(fmt(calc.UmsIst[std::size_t(calc.GrpIndex("MTE"))]).toStdString(), "0.00/0.00/0.00");
    EXPECT_EQ(fmt(calc.IstSum).toStdString(), "100.00/0.00/100.00");
    EXPECT_EQ(fmt(calc.ZeSum).toStdString(), "100.00/0.00/100.00");
    EXPECT_EQ(fmt(calc.SollSum).toStdString(), "0.00/0.00/0.00");
}

// A January payment that names a December receipt of which the new book holds two
// alike copies, its link at neither: which one it pays cannot be told, so the settlement
// gives no figure.
TEST(AbrCarried, APaymentOfOneOfTwoAlikeCarriedReceiptsGivesNoFigure)
{
    AbrDir d("MTR");
    d.groups("UMSK", {{"MTE", 1}, {"ERL", 3}});
    d.groups("ZEK", {{"BANK", 0}});
    d.receipts(NewYear, {tenantReceipt("C", Dec5, "MTE", 84.03, 15.97), tenantReceipt("C", Dec5, "ERL", 100.0, 0.0),
                         tenantReceipt("D", Jan10, "ERL", 10.0, 0.0)});
    RBX_F::ZbRecord z = zahlung(Jan10, 3, Dec5, 100.0);
    z.BelNr = "C";
    z.AdrIdx = 1;
    d.payments(NewYear, {z});
    rbxtest::reset();
    AbrCalc calc;
    d.prepare(calc, Jan1, Jan31);
    rt::test::MsgScript boxes{
        {"Die Abrechnung JANUAR 2025 wurde nicht berechnet: der Beleg C vom 05.12.24 steht mehrfach im Belegbuch.\r\n"
         "Es werden keine Zahlen gezeigt und nichts gebucht."}};
    EXPECT_EQ(calc.CalcAbr(), 3);
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(fmt(calc.IstSum).toStdString(), "0.00/0.00/0.00");
    EXPECT_EQ(fmt(calc.SollSum).toStdString(), "0.00/0.00/0.00");
}
