// The person's figures taken from the year's clearing and carry-forward files: the
// balance and open shares a payment is split over, the balance a journal entry proposes
// for a person, and the statement's carry-forward. Over a damaged file none of them
// gives a figure: each answers so, the caller names the file in its box and proposes,
// shows or books nothing, and the file keeps its bytes. Put back, each gives its figure.
#include "PaymentTestSupport.h"

#include "ADRKTO_list.h"
#include "ADR_U.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "FIBU_U_person.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using paytest::BookYear;
using rbxtest::PostDir;

namespace {

QString native(const QString& stored) { return QFileInfo(QV_STD::FileNative(stored)).absoluteFilePath(); }

// Two customers with an invoice each on 1 March (the first 119,00, the second 59,50),
// and carry-forward shares of the year for both.
struct Customers : PostDir {
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, BookYear};
    rt::test::Restore<int> fbMonat{FIBU_U::FbMonat, 3};
    int kd1 = 0, kd2 = 0;
    QString vrr, vtrg;
    Customers()
    {
        kd1 = PostDir::address("DBT", "KD001", "Erste GmbH");
        kd2 = PostDir::address("DBT", "KD002", "Zweite GmbH");
        paytest::book("DBT", paytest::receipt("R-1", kd1, 100.0, 19.0));
        paytest::book("DBT", paytest::receipt("R-2", kd2, 50.0, 9.5));
        ADR_F::AdrHead.Grp = "DBT";
        for (int n : {kd1, kd2}) {
            ADR_F::Vtrg = ADR_F::VtrgRecord();
            ADR_F::Vtrg[1] = 10.0 * n;
            ADR_F::VtrgFile("put", BookYear, n);
        }
        ADR_F::VtrgFile("close", BookYear);
        vrr = year(1, BookYear, "DBTVRR24.qvd");
        vtrg = year(1, BookYear, "DBTVTRG24.qvd");
        ADR_F::AdrReset();
    }
};

struct Shown {
    QV_STD::Read saldo = QV_STD::Read::Found;
    double balance = -1;
    double shares = -1;   // the sum of the shares
    int proposed = -1;    // PersBooking's answer
    double entryAmount = -1;
    QV_STD::Read statement = QV_STD::Read::NotThere;   // KtoLoad's answer
    int statementRows = -1;
};

// Every reader asks for the first customer, whose own records all stand in the files.
Shown show(const Customers& d, QStringList& boxes)
{
    rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
        boxes << r.title + ": " + r.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    });
    Shown s;
    ADR_F::AdrHead.Grp = "DBT";
    std::array<double, 16> shares;
    shares.fill(-1);
    s.saldo = ADR_U::AdrSaldo(1, d.kd1, 3, BookYear, shares, s.balance);
    s.shares = 0;
    for (double x : shares) s.shares += x;

    FIBU_F::JrnRecord e;
    e.Datum = rt::PackedDate(BookYear, 3, 20);
    e.UTyp = 'D';
    e.UIdx = qint16(d.kd1);
    int pending = -1;
    s.proposed = FIBU_U::PersBooking(30, e, pending, [] { return true; });
    s.entryAmount = s.proposed == 1 ? e.Betrag : 0;

    KtoCalc k;
    k.AdrTyp = "DBT";
    k.KtoMdt = 1;
    k.KtoJahr = BookYear;
    k.KtoJahrBis = BookYear;
    k.KtoMntAb = 4;
    k.KtoMntBis = 12;
    ADR_F::AdrHead.Grp = "DBT";
    s.statement = k.KtoLoad(1, BookYear, d.kd1);
    s.statementRows = k.KtoLstAnz;
    ADR_F::AdrReset();
    return s;
}

} // namespace

TEST(ClearingFiguresUnread, NoFigureFromADamagedYearFile)
{
    struct Case {
        const char* what;
        bool carryForward;   // the carry-forward file damaged, else the clearing file
        int cut;             // bytes cut off its end; -1 emptied
    } cases[] = {
        {"clearing file cut inside the last record", false, 56},
        {"clearing file cut by the other customer's record", false, 112},
        {"clearing file emptied", false, -1},
        {"carry-forward file cut inside the last record", true, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Customers d;
        const QString path = c.carryForward ? d.vtrg : d.vrr;
        const QByteArray whole = rt::test::readAll(path);
        ASSERT_GE(whole.size(), (d.kd2 + 1) * (c.carryForward ? 128 : 112));
        const QByteArray cut = c.cut < 0 ? QByteArray() : whole.left(whole.size() - c.cut);
        rt::test::writeAll(path, cut);
        {
            QStringList boxes;
            const Shown s = show(d, boxes);
            const QString file = native(path);
            EXPECT_EQ(s.saldo, QV_STD::Read::Damaged);
            EXPECT_EQ(s.balance, 0);
            EXPECT_EQ(s.shares, 0);
            if (!c.carryForward) {
                // The journal entry's proposal reads the clearing file alone.
                EXPECT_EQ(s.proposed, 0);
                EXPECT_EQ(boxes.filter("Personenkonto: Der Saldo des Personenkontos ist nicht lesbar: die Datei " + file
                                       + " ist beschädigt.")
                              .size(),
                          1)
                    << boxes.join("\n").toStdString();
            }
            EXPECT_EQ(s.statement, QV_STD::Read::Damaged);
            EXPECT_EQ(s.statementRows, 0);
            EXPECT_EQ(boxes.filter("Kontoauszug: Der Kontoauszug wird nicht erstellt: die Datei " + file + " ist beschädigt.")
                          .size(),
                      1)
                << boxes.join("\n").toStdString();
        }
        EXPECT_EQ(rt::test::readAll(path), cut);

        rt::test::writeAll(path, whole);
        QStringList boxes;
        const Shown s = show(d, boxes);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
        EXPECT_EQ(s.saldo, QV_STD::Read::Found);
        EXPECT_DOUBLE_EQ(s.balance, 119.0);
        EXPECT_GT(s.shares, 0);
        EXPECT_EQ(s.proposed, 1);
        EXPECT_DOUBLE_EQ(s.entryAmount, 119.0);
        EXPECT_EQ(s.statement, QV_STD::Read::Found);
        EXPECT_GE(s.statementRows, 1);
    }
}
