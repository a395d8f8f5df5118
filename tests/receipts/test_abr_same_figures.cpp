// The settlement and the carry-forward of group sums on a fixture of a few dozen receipts
// and payments (paid receipts, discounts, payments without receipt, payments of receipts
// of the year before): the figures and the files written are checked against the digests
// they gave when each receipt of a payment was read by opening the book on its own.
#include "AbrTestSupport.h"

#include "ADR_F.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

using abrtest::AbrDir;
using abrtest::beleg;
using abrtest::fmt;
using abrtest::zahlung;
using rt::PackedDate;

namespace {

constexpr int Y = 124;
const QStringList Keys = {"MTE", "BKV", "HKV", "ERL", "MTE1"};
const QStringList PayKeys = {"BANK", "BANK", "VRR", "SKT", "BANK", "AFA", "BANK", "AOE"};

void lists(const AbrDir& d)
{
    d.groups("UMSK", {{"MTE", 1}, {"BKV", 2}, {"HKV", 2}, {"MTE1", 1}, {"ERL", 3}});
    d.groups("ZEK", {{"BANK", 0}, {"VRR", 0}, {"KASS", 0}});
    d.groups("FBK", {{"UST", 0}, {"SKT", 0}});
}

// 12 receipts of the year before and 48 of the year, every fifth paid on the receipt;
// 60 payments, most of them of a receipt of the year, some of the year before, some of
// none. adr gives each record its address (0: none).
void fixture(const AbrDir& d, int addresses)
{
    std::vector<RBX_F::RbRecord> before, year;
    for (int i = 1; i <= 12; ++i) {
        auto r = beleg(PackedDate(Y - 1, 1 + i % 12, 1 + i % 27), Keys[i % 5], 40.0 + i, (40.0 + i) * 0.07, 3.0, 1.5);
        r.AdrIdx = qint16(addresses ? 1 + i % addresses : 0);
        before.push_back(r);
    }
    for (int i = 1; i <= 48; ++i) {
        auto r = beleg(PackedDate(Y, 1 + i % 12, 1 + i % 28), Keys[i % 5], 100.0 + i * 1.37, (100.0 + i * 1.37) * 0.19,
                       i % 3 == 0 ? 20.0 : 0.0, i % 4 == 0 ? 12.5 : 0.0);
        r.AdrIdx = qint16(addresses ? 1 + i % addresses : 0);
        if (i % 5 == 0) {
            r.Bezahlt = r.Netto + r.USt;
            r.ZahlDatum = r.BelDatum;
            r.ZahlKonto = "KASS";
        }
        year.push_back(r);
    }
    d.receipts(Y - 1, before);
    d.receipts(Y, year);
    std::vector<RBX_F::ZbRecord> pays;
    for (int i = 1; i <= 60; ++i) {
        const bool older = i % 7 == 0;
        const int bel = i % 11 == 0 ? 0 : older ? 1 + i % 12 : 1 + i % 48;
        const PackedDate belDat = bel == 0 ? PackedDate() : older ? PackedDate(Y - 1, 12, 1) : PackedDate(Y, 1 + bel % 12, 1);
        auto z = zahlung(PackedDate(Y, 1 + i % 12, 1 + i % 28), bel, belDat, 30.0 + i * 2.11, PayKeys[i % 8]);
        z.GrpBtg[1] = i % 2 ? 5.0 : 0.0;
        z.GrpBtg[2] = i % 3 ? 2.5 : 0.0;
        z.AdrIdx = qint16(addresses ? 1 + i % addresses : 0);
        pays.push_back(z);
    }
    d.payments(Y, pays);
    RBX_F::RbFile("close", 1, Y, 0);
    RBX_F::ZbFile("close", 1, Y, 0);
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16));
}

// Every file under the Fibu year directories: name, size and bytes. A receipt book's
// header carries the day it was made, so of it only the counts and the open balance go
// in.
QString filesDigest(const QString& mdtDir)
{
    QStringList parts;
    QDirIterator it(mdtDir, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext()) paths << it.next();
    paths.sort();
    for (const QString& path : paths) {
        if (!path.contains("/FIBU")) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        QByteArray bytes = f.readAll();
        const QString name = QFileInfo(path).fileName().toUpper();
        constexpr int headLen = rt::recordSize<RBX_F::RbHeadRecord>();
        if ((name.startsWith("RB") || name.startsWith("OP")) && bytes.size() >= headLen) {
            const auto h = rt::decodeRecord<RBX_F::RbHeadRecord>(bytes.left(headLen));
            parts << QString("%1 %2 %3 %4").arg(h.AnzDat).arg(h.AnzSatz).arg(h.AnzOP).arg(h.SaldoOP, 0, 'f', 2);
            bytes = bytes.mid(headLen);
        }
        parts << QFileInfo(path).fileName() + " " + QString::number(f.size()) + " " + hex(bytes);
    }
    return hex(parts.join('\n').toUtf8());
}

QString tableDigest(const AbrCalc& a)
{
    QStringList parts;
    for (const auto* t : {&a.UmsSoll, &a.UmsIst, &a.UmsDiff, &a.ZeWerte})
        for (const AbrWert& w : *t) parts << fmt(w);
    for (const auto* t : {&a.GrpSoll, &a.GrpIst})
        for (const AbrWert& w : *t) parts << fmt(w);
    for (const AbrWert* w : {&a.SollSum, &a.IstSum, &a.ZeSum, &a.SktSum, &a.AoaSum, &a.AoeSum, &a.KorrSum, &a.DiffSum})
        parts << fmt(*w);
    for (const auto* l : {&RBX_F::RbGrpTab1, &RBX_F::RbGrpTab2})
        for (int i = 0; i <= (*l)[0]; ++i) parts << QString::number((*l)[std::size_t(i)]);
    for (int i = 1; i <= RBX_F::RbGrpTab2[0]; ++i) parts << QString::number(RBX_F::RbGrpTab3[std::size_t(i)]);
    return parts.join(' ');
}

} // namespace

TEST(AbrSameFigures, TheSettlementOfTheFixtureGivesItsFiguresAndWritesNothing)
{
    AbrDir d("MTR");
    lists(d);
    fixture(d, 0);
    const QString before = filesDigest(d.mdt(1));
    AbrCalc a;
    d.prepare(a, PackedDate(Y, 1, 1), PackedDate(Y, 12, 31));
    ASSERT_EQ(a.CalcAbr(), 0);
    const QString figures = tableDigest(a);
    EXPECT_EQ(hex(figures.toUtf8()).toStdString(), "fe91a0a56f2175d9") << figures.toStdString();
    EXPECT_EQ(fmt(a.DiffSum).toStdString(), "3592.24/744.03/4336.27");
    EXPECT_EQ(fmt(a.IstSum).toStdString(), "2818.88/474.05/3292.93");
    EXPECT_EQ(filesDigest(d.mdt(1)).toStdString(), before.toStdString());
    // A second settlement of the same books gives the same.
    AbrCalc again;
    d.prepare(again, PackedDate(Y, 1, 1), PackedDate(Y, 12, 31));
    ASSERT_EQ(again.CalcAbr(), 0);
    EXPECT_EQ(tableDigest(again).toStdString(), figures.toStdString());
}

TEST(AbrSameFigures, TheCarryForwardOfTheFixtureWritesTheSameRecords)
{
    AbrDir d("MTR");
    lists(d);
    ADR_F::AdrHead.Grp = "MTR";
    int fu = 0;
    for (int i = 0; i < 9; ++i) ADR_F::AdrNewRec(1, fu, 1);
    ADR_F::AdrReset();
    fixture(d, 9);
    RBX_F::RbCarryGroupSums("MTR", 1, Y + 1, 0);
    QStringList carried;
    for (int n = 1; n <= 9; ++n) {
        ADR_F::AdrHead.Grp = "MTR";
        ADR_F::VtrgFile("get", Y + 1, n);
        for (double v : ADR_F::Vtrg.Wert) carried << QString::number(v, 'f', 2);
    }
    ADR_F::VtrgFile("close", Y + 1);
    EXPECT_EQ(hex(carried.join(' ').toUtf8()).toStdString(), "774353ce2b9bb497") << carried.join(' ').toStdString();
    // The books as the carry-forward leaves them, headers counting open receipts as a recount does.
    EXPECT_EQ(filesDigest(d.mdt(1)).toStdString(), "8e82ad4a9b706219");
}
