// A clearing year file that lost records no receipt names: the records of persons moved
// only by journal person entries (no document number), cut off the end of the file or
// emptied with the rest. The address's values keep which year files a movement was
// written into, so every reader and writer of the file tells it damaged with its path,
// writes nothing into it and leaves its bytes as they are; a whole file, and one that
// ends before a person never moved, read as before.
#include "ADRKTO_list.h"
#include "ADR_F_detail.h"
#include "ADR_U.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "FIBU_U_person.h"
#include "SideFileSupport.h"

#include <gtest/gtest.h>

#include <QFile>

using paytest::BookYear;
using rbxtest::PostDir;
using sidetest::Boxes;
using sidetest::native;

namespace {

// Four customers: the first with an invoice of 59,50 on 1 March (its last receipt one of
// next January, so this year's file is named by no receipt of it); the second and third
// moved in March only by journal person entries (100,00 and 520,11), so their records
// stand last in the year file; the fourth never moved, beyond the file.
struct JournalMoved : PostDir {
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, BookYear};
    rt::test::Restore<int> fbMonat{FIBU_U::FbMonat, 3};
    int kd1 = 0, kd2 = 0, kd3 = 0, kd4 = 0, r1 = 0;
    QString vrr, val;
    JournalMoved()
    {
        kd1 = PostDir::address("DBT", "KD001", "Erste GmbH");
        kd2 = PostDir::address("DBT", "KD002", "Zweite GmbH");
        kd3 = PostDir::address("DBT", "KD003", "Dritte GmbH");
        kd4 = PostDir::address("DBT", "KD004", "Vierte GmbH");
        r1 = paytest::book("DBT", paytest::receipt("R-1", kd1, 50.0, 9.5));
        ADR_F::AdrHead.Grp = "DBT";
        EXPECT_EQ(ADR_U::AdrSaldoPut(kd2, rt::PackedDate(BookYear, 3, 10), QString(), 100.0, 0), QV_STD::Read::Found);
        EXPECT_EQ(ADR_U::AdrSaldoPut(kd3, rt::PackedDate(BookYear, 3, 15), QString(), 520.11, 0), QV_STD::Read::Found);
        // The first customer's last receipt is one of next January.
        ADR_F::AdrFile("get", kd1);
        ADR_F::AdrVal.LtzBew = rt::PackedDate(BookYear + 1, 1, 5);
        ADR_F::AdrVal.BelegNr = "R-9";
        ADR_F::AdrFile("put", kd1);
        vrr = year(1, BookYear, "DBTVRR24.qvd");
        val = ADR_F::AdrDataDir() + "DBTVAL.qvd";
        ADR_F::AdrReset();
    }
    // The values as a version that kept no years left them: the reserve zero bytes.
    void valuesOfOlderVersion() const
    {
        ADR_F::AdrHead.Grp = "DBT";
        for (int n : {kd1, kd2, kd3, kd4}) {
            ADR_F::AdrFile("get", n);
            ADR_F::AdrVal.Res2 = {};
            ADR_F::AdrFile("put", n);
        }
        ADR_F::AdrReset();
    }
};

struct Seen {
    QV_STD::Read month = QV_STD::Read::NotThere;   // the figure of March
    QV_STD::Read saldo = QV_STD::Read::NotThere;   // the balance a payment is split over
    int proposed = -1;                               // a journal entry's proposal
    QV_STD::Read statement = QV_STD::Read::NotThere; // the person account statement
    int payment = -1;                                // a payment of R-1
    QV_STD::Read entry = QV_STD::Read::NotThere;   // a journal person entry's movement
};

// Every reader and writer of the year file, each for the first customer (whose record
// the cut files still hold) and the journal entry for the second.
Seen readAndWrite(const JournalMoved& d)
{
    Seen s;
    const rt::PackedDate march20(BookYear, 3, 20);
    ADR_F::AdrHead.Grp = "DBT";
    double amount = -1;
    s.month = ADR_U::AdrClearingMonth(d.kd1, march20, amount);
    std::array<double, 16> shares{};
    double balance = -1;
    s.saldo = ADR_U::AdrSaldo(1, d.kd1, 3, BookYear, shares, balance);

    FIBU_F::JrnRecord e;
    e.Datum = march20;
    e.UTyp = 'D';
    e.UIdx = qint16(d.kd1);
    int pending = -1;
    s.proposed = FIBU_U::PersBooking(30, e, pending, [] { return true; });

    KtoCalc k;
    k.AdrTyp = "DBT";
    k.KtoMdt = 1;
    k.KtoJahr = BookYear;
    k.KtoJahrBis = BookYear;
    k.KtoMntAb = 1;
    k.KtoMntBis = 12;
    ADR_F::AdrHead.Grp = "DBT";
    s.statement = k.KtoLoad(1, BookYear, d.kd1);
    ADR_F::AdrReset();

    paytest::prepare("DBT", d.r1, march20);
    s.payment = paytest::bookPayment("DBT");
    ADR_F::AdrReset();

    // As the journal window moves the person account for a plain person entry.
    ADR_F::AdrHead.Grp = "DBT";
    s.entry = ADR_U::AdrSaldoPut(d.kd2, rt::PackedDate(BookYear, 3, 25), QString(), 30.0, 0);
    ADR_F::AdrReset();
    return s;
}

} // namespace

TEST(ClearingYearUnnamedRecord, EveryReaderAndWriterTellsTheLostRecords)
{
    struct Case {
        const char* what;
        int cut;            // records cut off the end; -1 emptied, -2 removed
        bool olderValues;   // the values as a version that kept no years left them
        bool damaged;
    } cases[] = {
        {"cut by the last record", 1, false, true},
        {"cut by the last two records", 2, false, true},
        {"emptied", -1, false, true},
        {"removed", -2, false, true},
        {"whole", 0, false, false},
        {"whole, values of an older version", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JournalMoved d;
        const QByteArray whole = rt::test::readAll(d.vrr);
        ASSERT_EQ(whole.size(), (d.kd3 + 1) * 112) << "the journal-moved customers' records stand last";
        ASSERT_NEAR(paytest::vrrMonth("DBT", d.kd3, 3), 520.11, 0.001);
        ADR_F::AdrReset();
        if (c.olderValues) d.valuesOfOlderVersion();
        const QByteArray cut = c.cut < 0 ? QByteArray() : whole.left(whole.size() - c.cut * 112);
        if (c.cut == -2) ASSERT_TRUE(QFile::remove(d.vrr));
        else rt::test::writeAll(d.vrr, cut);
        const QByteArray values = rt::test::readAll(d.val);

        Boxes boxes;
        const Seen s = readAndWrite(d);
        const QString file = native(d.vrr);
        const QString told = boxes.seen.join("\n");
        if (c.damaged) {
            EXPECT_TRUE(boxes.any("beschädigt: " + file)) << told.toStdString();
            EXPECT_EQ(s.month, QV_STD::Read::Damaged);
            EXPECT_EQ(s.saldo, QV_STD::Read::Damaged);
            EXPECT_EQ(s.proposed, 0);
            EXPECT_TRUE(boxes.any("Der Saldo des Personenkontos ist nicht lesbar: die Datei " + file + " ist beschädigt."))
                << told.toStdString();
            EXPECT_EQ(s.statement, QV_STD::Read::Damaged);
            EXPECT_TRUE(boxes.any("Der Kontoauszug wird nicht erstellt: die Datei " + file + " ist beschädigt."))
                << told.toStdString();
            EXPECT_EQ(boxes.seen.filter("wurde nicht in das Personenkonto geschrieben: die Datei " + file + " ist beschädigt.")
                          .size(),
                      2)
                << "the payment and the journal entry: " << told.toStdString();
            EXPECT_EQ(s.entry, QV_STD::Read::Damaged);
            EXPECT_EQ(rt::test::readAll(d.vrr), cut) << "a damaged file keeps its bytes; a removed one gets none";
            EXPECT_EQ(rt::test::readAll(d.val), values) << "no movement is written into the values";
        } else {
            EXPECT_FALSE(boxes.any("beschädigt")) << told.toStdString();
            EXPECT_EQ(s.month, QV_STD::Read::Found);
            EXPECT_EQ(s.saldo, QV_STD::Read::Found);
            EXPECT_EQ(s.proposed, 1);
            EXPECT_EQ(s.statement, QV_STD::Read::Found);
            EXPECT_EQ(s.payment, 1);
            EXPECT_EQ(s.entry, QV_STD::Read::Found);
            EXPECT_NEAR(paytest::vrrMonth("DBT", d.kd1, 3), 0.0, 0.001) << "R-1 paid";
            EXPECT_NEAR(paytest::vrrMonth("DBT", d.kd2, 3), 130.0, 0.001);
            EXPECT_NEAR(paytest::vrrMonth("DBT", d.kd3, 3), 520.11, 0.001);
            EXPECT_EQ(rt::test::readAll(d.vrr).size(), (d.kd3 + 1) * 112) << "the fourth customer has no record yet";
        }
        ADR_F::AdrReset();
        paytest::closeBooks();
    }
}

// Put back, the file is whole again: the next journal entry of the third customer adds to
// its March, which keeps the 520,11 it held.
TEST(ClearingYearUnnamedRecord, PutBackTheNextMovementAddsToTheRecord)
{
    JournalMoved d;
    const QByteArray whole = rt::test::readAll(d.vrr);
    rt::test::writeAll(d.vrr, whole.left(whole.size() - 112));
    {
        Boxes boxes;
        ADR_F::AdrHead.Grp = "DBT";
        EXPECT_EQ(ADR_U::AdrSaldoPut(d.kd3, rt::PackedDate(BookYear, 3, 28), QString(), 10.0, 0), QV_STD::Read::Damaged);
        ADR_F::AdrReset();
    }
    EXPECT_EQ(rt::test::readAll(d.vrr).size(), whole.size() - 112) << "not lengthened over the lost record";
    rt::test::writeAll(d.vrr, whole);
    {
        Boxes boxes;
        ADR_F::AdrHead.Grp = "DBT";
        EXPECT_EQ(ADR_U::AdrSaldoPut(d.kd3, rt::PackedDate(BookYear, 3, 28), QString(), 10.0, 0), QV_STD::Read::Found);
        ADR_F::AdrReset();
        EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.join("\n").toStdString();
    }
    EXPECT_NEAR(paytest::vrrMonth("DBT", d.kd3, 3), 530.11, 0.001);
    ADR_F::AdrReset();
}

// Between this copy's look at the year file's length and its look at the address book,
// another copy books a journal person entry of the fourth customer, never moved before:
// it lengthens the file by the customer's record and then keeps the year in the values.
// The reader's values then name a record beyond the length it read; looked at again under
// the lock under which files grow, the file is whole: the reader reads the first
// customer's March and tells no damage.
TEST(ClearingYearUnnamedRecord, ReaderMeetsAJournalEntryLengtheningTheFile)
{
    JournalMoved d;
    const QByteArray before = rt::test::readAll(d.vrr);
    // The other copy's entry is dated December 2026: the reader reads that year's file, as
    // a year's file stands that the first customer's movement began before the others
    // came (the making of an address gave each an empty record of the working year).
    const QString file26 = d.year(1, 126, "DBTVRR26.qvd");
    rt::test::writeAll(file26, rt::test::readAll(file26).left((d.kd1 + 1) * 112));
    ADR_F::AdrHead.Grp = "DBT";
    ASSERT_EQ(ADR_U::AdrSaldoPut(d.kd1, rt::PackedDate(126, 12, 1), QString(), 5.0, 0), QV_STD::Read::Found);
    ADR_F::AdrReset();
    ASSERT_EQ(rt::test::readAll(file26).size(), (d.kd1 + 1) * 112);

    auto other = rt::test::spawnHelper("adr-move", d.dir, {"DBT", QString::number(d.kd4), "", "7", "0"});
    ASSERT_TRUE(other->ready());
    QV_STD::Read read = QV_STD::Read::NotThere;
    {
        Boxes boxes;
        bool moved = false;
        ADR_F::detail::OnSideLengthRead = [&] {
            if (moved) return;
            moved = true;
            EXPECT_EQ(other->send("go"), QString::number(int(QV_STD::Read::Found)));
        };
        ADR_F::AdrHead.Grp = "DBT";
        read = ADR_F::VrrRead(126, d.kd1);
        ADR_F::detail::OnSideLengthRead = nullptr;
        EXPECT_TRUE(moved);
        EXPECT_TRUE(boxes.seen.isEmpty()) << boxes.seen.join("\n").toStdString();
    }
    EXPECT_EQ(read, QV_STD::Read::Found);
    EXPECT_NEAR(ADR_F::Vrr[12], 5.0, 0.001);
    EXPECT_EQ(other->finish(), 0);
    ADR_F::AdrReset();
    EXPECT_EQ(rt::test::readAll(file26).size(), (d.kd4 + 1) * 112);
    EXPECT_EQ(rt::test::readAll(d.vrr), before) << "the year 2024 is not touched";
}
