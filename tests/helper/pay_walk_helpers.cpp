// Helper-process command that writes the books a user walks the receivables' batch booking
// over, in the data directory of --root: a client company with a small chart, its
// identifier lists, customers, and receipts marked as paid in.
#include "../receipts/PaymentTestSupport.h"

#include "FIBU_F.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QDir>

namespace {

QString yearFile(int jahr, const QString& name)
{
    return rt::dataDirOverride() + QStringLiteral("/MDT001/FIBU%1/").arg(jahr + 1900) + name;
}

} // namespace

// pay-walk-books GROUP RECEIPTS HELD: client company 1 "Muster GmbH" (year 2026, booking
// month 12) with RECEIPTS receipts of persons K1 .. K20 of the address group GROUP (DBT,
// MTR ...), each marked as paid in, and the December journal holding HELD entries of
// other bookings.
ZEPH_HELPER("pay-walk-books", payWalkBooks)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    const QString group = ctx.args.value(0);
    const int count = ctx.args.value(1).toInt();
    const int held = ctx.args.value(2).toInt();
    const int y = 126;
    MDT_F::MdtNr = MDT_F::MdtLast();
    MDT_F::MdtFile("get", 1);
    MDT_F::Mdt.Name = "Muster GmbH";
    MDT_F::Mdt.Ort = "12345 Musterstadt";
    MDT_F::Mdt.AktJahr = qint16(y);
    MDT_F::Mdt.AktMonat = 12;
    MDT_F::Mdt.BuchJahr = qint16(y);
    MDT_F::Mdt.BuchMonat = 12;
    MDT_F::MdtFile("put", 1);
    MDT_F::MdtNr = 1;
    QDir().mkpath(yearFile(y, QString()));
    rt::test::writeAll(yearFile(y, "FKPL26.001"), fibutest::chartBytes(rbxtest::ChartRows));
    QV_FIL::FbParmRecord parm;
    parm.Ust[1] = 19.0;
    rt::test::writeAll(yearFile(y, "FbParm.qvd"), rt::encodeRecord(parm));
    const QString mdtDir = rt::dataDirOverride() + QStringLiteral("/MDT001/");
    rt::test::writeAll(mdtDir + "FBK.cfg", fibutest::listBytes(rbxtest::fbkRows()));
    rt::test::writeAll(mdtDir + "UMSK.cfg", fibutest::listBytes({{"ERL", "Erlöse 19%", "8400", "8400", "1", "0"},
                                                                   {"MTE", "Miete", "8105", "8105", "0", "0"}}));
    rt::test::writeAll(mdtDir + "ZEK.cfg", fibutest::listBytes({{"BANK", "Bank", "1200", "1200", "0", "0"}}));
    rt::test::writeAll(mdtDir + "ZAK.cfg", fibutest::listBytes({{"BANK", "Bank", "1200", "1200", "0", "0"}}));
    FBKNN_F::KnnFile("clear", QString());
    std::vector<int> customers;
    for (int i = 1; i <= 20; ++i)
        customers.push_back(rbxtest::PostDir::address(group, QString("K%1").arg(i), QString("Kunde %1").arg(i)));
    RBX_F::RbHead.Gruppe = group;
    RBX_F::RbFile("open", 1, y, 0);
    RBX_F::RbFile("close", 1, y, 0);
    for (int i = 1; i <= count; ++i) {
        RBX_F::Rb = paytest::receipt(QString("R-%1").arg(i, 4, 10, QChar('0')), customers[std::size_t(i % 20)], 100.0,
                                     19.0);
        RBX_F::Rb.BelDatum = rt::PackedDate(y, 1 + i % 11, 1 + i % 28);
        RBX_F::Rb.Status = qint16(1 << RBX_F::RbPayReceived);
        RBX_F::RbHead.Gruppe = group;
        if (RBX_F::RbFile("newdat", 1, y, 0) != i) return 4;
    }
    RBX_F::RbFile("close", 1, y, 0);
    for (int i = 0; i < held; ++i) {
        FIBU_F::Jrn = FIBU_F::JrnRecord();
        FIBU_F::Jrn.Datum = rt::PackedDate(y, 12, 1);
        FIBU_F::Jrn.Text = QStringLiteral("Kasse %1").arg(i + 1);
        FIBU_F::Jrn.Betrag = 10;
        FIBU_F::Jrn.Per = qint16(rbxtest::key("1200"));
        FIBU_F::Jrn.An = qint16(rbxtest::key("8400"));
        if (FIBU_U::JrnPostRec(1) != 1) return 10 + int(FIBU_U::JrnRefused);
    }
    FIBU_F::JrnFile("close", 0, 0, 0, 0);
    ctx.ready();
    return 0;
}
