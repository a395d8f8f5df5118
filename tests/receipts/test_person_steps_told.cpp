// A booking whose later step cannot be written: a payment over a payment book that does
// not read writes nothing; a person-account movement over a damaged address values file
// is not recorded as made, its booking's mark stays and the next booking finishes it once
// the file is whole; a payment whose header step waited in vain for another copy says so
// and leaves the step to the next booking.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"
#include "RbLists.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>

#include <functional>
#include <map>
#include <memory>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rbxtest::clearing;
using rbxtest::marks;

namespace {

constexpr int Y = BookYear;

// Every box of a scope: its text kept, lock boxes answered Cancel, the others Ok.
struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler h{[this](const rt::DialogRequest& r) {
        texts << r.text;
        const bool lock = r.text.contains("in Bearbeitung");
        return rt::DialogReply{lock ? rt::Answer::Cancel : rt::Answer::Ok, {}, {}};
    }};
    QString all() const { return texts.join("\n"); }
};

// The bytes of every book, journal, address and side file under the data directory (lock
// files and booking marks aside).
std::map<QString, QByteArray> filesOf(const PostDir& d)
{
    std::map<QString, QByteArray> files;
    for (QDirIterator it(d.dir.data(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QString name = QFileInfo(path).fileName();
        if (name.endsWith(".FLR", Qt::CaseInsensitive) || name.contains("MK")) continue;
        files[path] = rt::test::readAll(path);
    }
    return files;
}

// Customer KD001 with R-1..R-3 (119,00, 238,00, 357,00 of 1 March) and R-1 paid 50,00 on
// 20 March.
struct Customer : PostDir {
    rt::test::Restore<int> mdt{MDT_F::MdtNr, 1};
    rt::test::Restore<int> patience{QV_FIL::RecLockPatienceMs, 0};
    int kd = 0;
    Customer()
    {
        kd = address("DBT", "KD001", "Kunde GmbH");
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
        paytest::prepare("DBT", 1, rt::PackedDate(Y, 3, 20));
        RBX_F::Zb.Betrag = 50;
        EXPECT_EQ(paytest::bookPayment("DBT"), 1);
        paytest::closeBooks();
    }
    QString valuesPath() const
    {
        ADR_F::AdrHead.Grp = "DBT";
        return QV_STD::FileNative(ADR_F::AdrDataDir() + "DBTVAL.qvd");
    }
};

} // namespace

// The payment book cut inside its payment or with a flipped tag: the payment of R-2
// writes nothing (no journal entry, no person account, no receipt), the box names the
// file, and every file keeps its bytes.
TEST(PaymentOverADamagedPaymentBook, WritesNothingAndNamesTheFile)
{
    const int zbLen = rt::recordSize<ZbRecord>();
    const struct Case {
        const char* name;
        std::function<void(QByteArray&)> damage;
    } cases[] = {
        {"cut inside its payment", [zbLen](QByteArray& b) { b.truncate(2 * zbLen - 7); }},
        {"tag bit flipped", [](QByteArray& b) { b[0] = char(b[0] ^ 0x20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Customer d;
        const QString zbPath = QDir(d.year(1, Y)).filePath(BookFileName("ZB", "DBT", 1, Y));
        QByteArray bytes = rt::test::readAll(zbPath);
        ASSERT_EQ(bytes.size(), 2 * zbLen);
        c.damage(bytes);
        ASSERT_TRUE(rt::test::writeAll(zbPath, bytes));
        const auto before = filesOf(d);

        Boxes told;
        paytest::prepare("DBT", 2, rt::PackedDate(Y, 3, 21));
        EXPECT_EQ(paytest::bookPayment("DBT"), 0);
        paytest::closeBooks();
        const QString native = QFileInfo(QV_STD::FileNative(zbPath)).absoluteFilePath();
        EXPECT_TRUE(told.all().contains("Zahlungsbuch beschädigt: " + native)) << qPrintable(told.all());
        EXPECT_TRUE(told.all().contains("Die Zahlung zum Beleg R-2 wurde nicht gebucht: das Zahlungsbuch " + native
                                        + " ist beschädigt."))
            << qPrintable(told.all());
        EXPECT_TRUE(filesOf(d) == before) << "no file was written";
        EXPECT_TRUE(marks(d).isEmpty());
    }
}

// The customer's values file cut inside a record or emptied, or the customer's record held
// by another copy past every Retry, while a receipt of 1.190,00, a payment of R-2 or the
// removal of R-1's payment is booked: the journal holds the booking, the person account is
// not moved, the user is told which movement was not written and that it stays noted, and
// the booking's mark stays. A repair meanwhile says nothing is finished. With the file put
// back (the record let go), the next booking's repair moves the person account once: it
// agrees with the journal, and the books agree.
struct ValuesDamage {
    const char* name;
    std::function<void(QByteArray&)> damage;   // none: another copy holds the record
};
struct PersonBooking {
    const char* name;
    std::function<int(Customer&)> book;
    int result;             // what the booking answers
    const char* movement;   // the movement its box names
    int receipts;           // the receipts in the book after it
};

class PersonStepNotWritten : public ::testing::TestWithParam<std::tuple<ValuesDamage, PersonBooking>> {};

TEST_P(PersonStepNotWritten, KeepsItsMarkForTheNextBooking)
{
    const auto& [damage, booking] = GetParam();
    Customer d;
    const double before = paytest::vrrMonth("DBT", d.kd, 3);
    const QString valPath = d.valuesPath();
    const QByteArray whole = rt::test::readAll(valPath);
    QByteArray bytes = whole;
    std::unique_ptr<rt::test::Helper> other;
    if (damage.damage) {
        damage.damage(bytes);
        ASSERT_TRUE(rt::test::writeAll(valPath, bytes));
    } else {
        other = rt::test::spawnHelper("adr", d.dir, QStringList{"DBT"});
        ASSERT_TRUE(other->ready());
        ASSERT_EQ(other->send(QString("lock %1").arg(d.kd)), "1");
    }
    const QString why = damage.damage ? "die Datei " + valPath + " ist beschädigt." : QStringLiteral("der Datensatz ist gesperrt!");
    {
        Boxes told;
        EXPECT_EQ(booking.book(d), booking.result);
        paytest::closeBooks();
        EXPECT_TRUE(told.all().contains(QString::fromUtf8(booking.movement) + " wurde nicht in das Personenkonto geschrieben: " + why
                                        + " Sie bleibt vermerkt"))
            << qPrintable(told.all());
    }
    EXPECT_EQ(marks(d).size(), 1) << "the booking's mark stays";
    EXPECT_EQ(rt::test::readAll(valPath), bytes) << "the damaged file keeps its bytes";
    EXPECT_NEAR(paytest::vrrMonth("DBT", d.kd, 3), before, 0.001) << "the person account is not moved";
    {
        Boxes told;
        RbRepairBookings("DBT", 1, Y);
        paytest::closeBooks();
        EXPECT_FALSE(told.all().contains("wurde abgeschlossen")) << qPrintable(told.all());
        EXPECT_TRUE(told.all().contains("konnte nicht abgeschlossen werden")) << qPrintable(told.all());
    }
    EXPECT_EQ(marks(d).size(), 1);
    EXPECT_EQ(rt::test::readAll(valPath), bytes);

    if (other) {
        EXPECT_EQ(other->send("unlock"), "1");
        EXPECT_EQ(other->finish(), 0);
    } else {
        ASSERT_TRUE(rt::test::writeAll(valPath, whole));
    }
    {
        Boxes told;
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-9", d.kd, 10, 1.9)), booking.receipts + 1)
            << "the next receipt is booked after the repair";
        paytest::closeBooks();
        EXPECT_TRUE(told.all().contains("wurde abgeschlossen")) << qPrintable(told.all());
    }
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_NEAR(paytest::vrrMonth("DBT", d.kd, 3), clearing(), 0.001) << "the person account moved once for each booking";
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

const ValuesDamage Damages[] = {
    {"Cut", [](QByteArray& b) { b.truncate(b.size() - 100); }},
    {"Emptied", [](QByteArray& b) { b.clear(); }},
    {"HeldByAnotherCopy", {}},
};

const PersonBooking Bookings[] = {
    {"Receipt", [](Customer& d) { return paytest::book("DBT", paytest::receipt("R-4", d.kd, 1000, 190)) == 4 ? 1 : 0; }, 1,
     "(Beleg \"R-4\", 1.190,00 EUR)", 4},
    {"Payment",
     [](Customer&) {
         paytest::prepare("DBT", 2, rt::PackedDate(Y, 3, 21));
         return paytest::bookPayment("DBT");
     },
     ADR_U::ZbBookedLeft, "(Beleg \"\", -238,00 EUR)", 3},
    {"PaymentRemoval",
     [](Customer&) {
         RBX_F::Zb = paytest::payment("DBT", 1);
         paytest::closeBooks();
         return RbLists::ZbCancel(1, 1);
     },
     1, "(Beleg \"\", 50,00 EUR)", 3},
};

INSTANTIATE_TEST_SUITE_P(Bookings, PersonStepNotWritten,
                         ::testing::Combine(::testing::ValuesIn(Damages), ::testing::ValuesIn(Bookings)),
                         [](const auto& i) {
                             return std::string(std::get<0>(i.param).name) + std::get<1>(i.param).name;
                         });

// Another copy holds the receipt book's header while a payment of R-2 books; its lock box
// is answered Cancel. The payment says the header step is left for the next booking, does
// not answer plain success, and its mark stays; once the other copy lets go, the next
// booking moves the header from the mark.
TEST(PaymentHeaderStepLeft, IsToldAndFinishedByTheNextBooking)
{
    Customer d;
    paytest::prepare("DBT", 2, rt::PackedDate(Y, 3, 21));
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    const RbHeadRecord head = RbHead;
    paytest::closeBooks();

    auto other = rt::test::spawnHelper("rbx-lock", d.dir, {"RB", "DBT", "1", QString::number(Y), "0"});
    ASSERT_TRUE(other->ready());
    paytest::prepare("DBT", 2, rt::PackedDate(Y, 3, 21));
    {
        Boxes told;
        EXPECT_EQ(paytest::bookPayment("DBT"), ADR_U::ZbBookedLeft);
        paytest::closeBooks();
        EXPECT_TRUE(told.all().contains("in Bearbeitung")) << qPrintable(told.all());
        EXPECT_TRUE(told.all().contains("Die Zahlung zum Beleg \"R-2\" über 238,00 ist gebucht; der Kopf des Belegbuchs "
                                        "(offene Posten und Saldo) ist noch nicht nachgeführt"))
            << qPrintable(told.all());
    }
    EXPECT_EQ(marks(d).size(), 1) << "the header step stays noted";
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzOP, head.AnzOP);
    EXPECT_NEAR(RbHead.SaldoOP, head.SaldoOP, 0.001);
    paytest::closeBooks();
    EXPECT_EQ(paytest::receiptsPaid(), (QStringList{"R-1 50,00", "R-2 238,00", "R-3 0,00"}));

    EXPECT_EQ(other->send("release"), "released");
    EXPECT_EQ(other->finish(), 0);
    {
        Boxes told;
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-4", d.kd, 100, 19)), 4);
        paytest::closeBooks();
        EXPECT_TRUE(told.all().contains("wurde abgeschlossen.")) << qPrintable(told.all());
    }
    EXPECT_TRUE(marks(d).isEmpty());
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}
