// Booking a payment against its receipt: journal entry, payment record, receipt, person
// account; and the payment whose journal entry the journal window writes itself.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"

#include "FIBU_F.h"
#include "FIBU_U.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace RBX_F;
using paytest::BookYear;
using rbxtest::journal;
using rbxtest::PostDir;
using rt::test::MsgScript;

namespace {

constexpr int Y = BookYear;
const rt::PackedDate March20(Y, 3, 20);

// A customer with an invoice of 119.00 (100.00 + 19.00 VAT) booked on 1 March.
struct CustomerInvoice : PostDir {
    int kd = 0, n = 0;
    CustomerInvoice()
    {
        kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
        n = paytest::book("DBT", paytest::receipt("R-1", kd, 100.0, 19.0));
    }
};

// Fills the March journal of the book year up to 90 entries.
void fillMarch()
{
    const int held = fibutest::entryCount(3, 1, Y);
    for (int i = held; i < FIBU_F::JrnMax; ++i) {
        fibutest::setEntry(3, 2, 1.0, rbxtest::key("1200"), rbxtest::key("1590"), 0, 0, 0, Y);
        ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    }
}

} // namespace

TEST(ZbBookPayment, OutcomesOfTheJournalWriter)
{
    struct Case {
        const char* name;
        const char* key;           // payment account key
        bool fullMonth;
        const char* box;           // expected message, "" none
        int result, rbArg;
        const char* status;        // receipt status letters afterwards
        double paid, vrr;
        int payments, entries;     // payment records, March journal entries
    } cases[] = {
        {"posted", "BANK", false, "", 1, -1, "Z.....rz", 119.0, 0.0, 1, 3},
        {"no accounts", "NONE", false, "hat keine Buchungskonten", 1, -1, "Z.....r.", 119.0, 119.0, 1, 2},
        {"account not in chart", "KASS", false, "Fehler Buchungskonto", 0, 0, "......r.", 0.0, 119.0, 0, 2},
        {"full month", "BANK", true, "nicht in das Journal MÄRZ 2024", 0, 0, "......r.", 0.0, 119.0, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerInvoice d;
        d.writeList("ZEK", {{"BANK", "Bank", "1200", "1200", "0", "0"}, {"KASS", "Kasse", "1000", "1000", "0", "0"}});
        if (c.fullMonth) fillMarch();
        paytest::prepare("DBT", d.n, March20, c.key);
        int result = 0;
        {
            MsgScript boxes;
            if (*c.box) boxes.add({QString::fromUtf8(c.box)});
            result = paytest::bookPayment("DBT");
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(RBX_U::RbArg, c.rbArg);
        const RbRecord r = paytest::stored("DBT", d.n);
        RbHead.Gruppe = "DBT";
        EXPECT_EQ(RBX_U::RbStatusText(r.Status), c.status);
        EXPECT_EQ(QV_STD::BitTest(r.Status, RbPaidHasRecord), c.payments);
        EXPECT_NEAR(r.Bezahlt, c.paid, 0.001);
        EXPECT_EQ(r.ZahlDatum, c.result == 1 ? March20 : rt::PackedDate());
        EXPECT_EQ(paytest::vrrMonth("DBT", d.kd, 3), c.vrr);
        EXPECT_EQ(paytest::paymentCount("DBT"), c.payments);
        EXPECT_EQ(fibutest::entryCount(3, 1, Y), c.entries);
        if (c.entries == 3) {
            EXPECT_TRUE(journal(3)[2].startsWith("1200/1400 119.00 ZE/R# R-1 Rechnung|70 D" + QString::number(d.kd)))
                << journal(3)[2].toStdString();
            const ZbRecord z = paytest::payment("DBT", 1);
            EXPECT_EQ(z.BelIdx, d.n);
            EXPECT_EQ(z.BuArt, 70);
            EXPECT_NEAR(z.GrpBtg[15], 19.0, 0.001);
        }
        paytest::expectReceiptsAgree("DBT");
        paytest::expectBooksAgree();
    }
}

TEST(ZbBookPayment, EdgeCasesOfTheAmount)
{
    // A rest of 0.004 is paid with the payment; a further payment overpays.
    CustomerInvoice d;
    paytest::prepare("DBT", d.n, March20);
    Zb.Betrag = 118.996;
    EXPECT_EQ(paytest::bookPayment("DBT"), 1);
    EXPECT_EQ(RBX_U::RbArg, -1);
    RbRecord r = paytest::stored("DBT", d.n);
    EXPECT_DOUBLE_EQ(r.Bezahlt, 119.0);
    EXPECT_EQ(QV_STD::BitTest(r.Status, RbPaid), 1);

    paytest::prepare("DBT", d.n, rt::PackedDate(Y, 3, 22));
    Zb.Betrag = 10.0;
    Zb.Text = "";
    EXPECT_EQ(paytest::bookPayment("DBT"), 1);
    // Overpaid by 10: open again (a credit), as a recount of the book counts it.
    EXPECT_EQ(RBX_U::RbArg, 1);
    r = paytest::stored("DBT", d.n);
    EXPECT_EQ(QV_STD::BitTest(r.Status, RbPaid), 0);
    EXPECT_NEAR(r.Brutto - r.Bezahlt - r.Skonto, -10.0, 0.001);
    EXPECT_EQ(r.ZahlDatum, rt::PackedDate(Y, 3, 22));
    EXPECT_EQ(paytest::vrrMonth("DBT", d.kd, 3), -10.0);
    EXPECT_TRUE(journal(3).last().startsWith("1200/1400 10.00 ZE/R# R-1 Rechnung|70"));
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

TEST(ZbBookPayment, AnEarlierPaymentKeepsTheReceiptsLastPayment)
{
    CustomerInvoice d;
    paytest::prepare("DBT", d.n, rt::PackedDate(Y, 3, 25), "VRR");
    Zb.Betrag = 50.0;
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    paytest::prepare("DBT", d.n, March20);
    Zb.Betrag = 20.0;
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    const RbRecord r = paytest::stored("DBT", d.n);
    EXPECT_EQ(r.ZahlDatum, rt::PackedDate(Y, 3, 25));
    EXPECT_EQ(r.ZahlKonto.trimmed(), "VRR");
    EXPECT_DOUBLE_EQ(r.Bezahlt, 70.0);
    EXPECT_EQ(QV_STD::BitTest(r.Status, RbPaid), 0);
    EXPECT_EQ(RBX_U::RbArg, 0);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

TEST(ZbBookPayment, PersonAccountBySide)
{
    // A supplier's payment raises the clearing account, a tenant's lowers it.
    struct Case { const char* group; const char* entry; double vrr; } cases[] = {
        {"KRD", "1600/1200 119.00 ZA/R-1 Rechnung|60 K", 119.0},
        {"MTR", "1200/1410 119.00 ZE/Rechnung|50 M", -119.0},
    };
    for (const Case& c : cases) {
        PostDir d;
        const int a = PostDir::address(c.group, "P001", "Person");
        const int n = paytest::append(c.group, paytest::receipt("R-1", a, 100.0, 19.0));
        paytest::prepare(c.group, n, March20);
        ASSERT_EQ(paytest::bookPayment(c.group), 1) << c.group;
        EXPECT_EQ(paytest::vrrMonth(c.group, a, 3), c.vrr) << c.group;
        ASSERT_EQ(journal(3).size(), 1) << c.group;
        EXPECT_TRUE(journal(3)[0].startsWith(QString::fromUtf8(c.entry) + QString::number(a))) << journal(3)[0].toStdString();
        paytest::expectReceiptsAgree(c.group);
        paytest::expectBooksAgree();
    }
}

TEST(ZbBookPayment, ATenantReceiptWithoutAddressNamesTheUnit)
{
    PostDir d;
    RbRecord rec = paytest::receipt("", 0, 500.0, 0.0);
    rec.WhgNr = 5;
    rec.Betreff = "Miete";
    const int n = paytest::append("MTR", rec);
    paytest::prepare("MTR", n, March20);
    ASSERT_EQ(paytest::bookPayment("MTR"), 1);
    const FIBU_F::JrnRecord e = fibutest::entryAt(3, 1, 1, Y);
    EXPECT_EQ(e.UTyp, 'W');
    EXPECT_EQ(e.UIdx, 0);
    EXPECT_EQ(e.Text.trimmed(), "ZE/Miete Wohnung 005,");
    EXPECT_EQ(e.BuchCode, 50);

    // A customer without address: the receipt's name, no sub-account.
    ADR_F::AdrHead.Grp = "DBT";
    RbRecord cpd = paytest::receipt("R-9", 0, 10.0, 0.0);
    cpd.Name = "Barverkauf";
    const int m = paytest::append("DBT", cpd);
    paytest::prepare("DBT", m, March20);
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    const FIBU_F::JrnRecord f = fibutest::entryAt(3, 2, 1, Y);
    EXPECT_EQ(f.UTyp, 0);
    EXPECT_EQ(f.Text.trimmed(), "ZE/R# R-9 Rechnung Barverkauf,");
    paytest::expectReceiptsAgree("MTR");
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

TEST(ZbBookPayment, OnlyItsOwnReceiptInTheBookOfThePaymentYear)
{
    // A payment dated in the following year books nothing anywhere.
    struct Case { const char* name; rt::PackedDate date; int belIdx; } cases[] = {
        {"following year", rt::PackedDate(Y + 1, 1, 10), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerInvoice d;
        paytest::append("DBT", paytest::receipt("R-2", d.kd, 50.0, 0.0));
        paytest::prepare("DBT", d.n, c.date);
        Zb.BelIdx = qint16(c.belIdx);
        const auto files = fibutest::snapshot(d.dir.data());
        {
            MsgScript boxes{{"liegt nicht im Belegbuchjahr des Belegs R-1"}};
            EXPECT_EQ(paytest::bookPayment("DBT"), 0);
            EXPECT_EQ(boxes.seen().front().title, "Zahlungsbuchung");
        }
        EXPECT_EQ(RBX_U::RbArg, 0);
        EXPECT_EQ(fibutest::snapshot(d.dir.data()), files);
        EXPECT_EQ(Rb.BelNr.trimmed(), "R-1") << "the caller's receipt stays in the buffer";
    }

    // In a batch run the refusal is a line of the error log.
    CustomerInvoice d;
    paytest::prepare("DBT", d.n, rt::PackedDate(Y + 1, 1, 10));
    QV_STD::ErrLog("open");
    EXPECT_EQ(paytest::bookPayment("DBT"), 0);
    EXPECT_TRUE(QV_STD::ErrLogTxt.contains("R-1 nicht im Belegbuch des Zahlungsjahres")) << QV_STD::ErrLogTxt.toStdString();
    QV_STD::ErrLog("close");
}

TEST(ZbBookPayment, AReceiptIsFoundByItsNumberAndDateNotByAPlaceItLeft)
{
    // The payment's place names another receipt, or none: the payment still lands on
    // the receipt it names by number and date, and its record links to that place.
    struct Case { const char* name; int belIdx; } cases[] = {
        {"another receipt", 2},
        {"beyond the book", 7},
        {"no place", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerInvoice d;
        paytest::append("DBT", paytest::receipt("R-2", d.kd, 50.0, 0.0));
        paytest::prepare("DBT", d.n, March20);
        Zb.BelIdx = qint16(c.belIdx);
        EXPECT_EQ(paytest::bookPayment("DBT"), 1);
        EXPECT_DOUBLE_EQ(paytest::stored("DBT", 1).Bezahlt, 119.0);
        EXPECT_EQ(paytest::stored("DBT", 2).BelNr.trimmed(), "R-2");
        EXPECT_DOUBLE_EQ(paytest::stored("DBT", 2).Bezahlt, 0.0);
        EXPECT_EQ(paytest::paymentNumbers(), QStringList{"R-1"});
        paytest::expectReceiptsAgree("DBT");
    }
}

TEST(ZbBookPayment, NothingToPost)
{
    struct Case { const char* name; double amount; rt::PackedDate date; int mdt; } cases[] = {
        {"amount 0", 0.0, March20, 1},
        {"no date", 119.0, rt::PackedDate(), 1},
        {"no client", 119.0, March20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerInvoice d;
        paytest::prepare("DBT", d.n, c.date);
        Zb.Betrag = c.amount;
        ADR_F::AdrHead.Grp = "DBT";
        EXPECT_EQ(ADR_U::ZbBookPayment(c.mdt), 0);
        EXPECT_EQ(paytest::paymentCount("DBT"), 0);
        EXPECT_EQ(fibutest::entryCount(3, 1, Y), 2);
        EXPECT_DOUBLE_EQ(paytest::stored("DBT", d.n).Bezahlt, 0.0);
    }
}

TEST(ZbBookNoJournal, ACorrectionOfASettledReceiptOpensItAgain)
{
    CustomerInvoice d;
    paytest::prepare("DBT", d.n, March20);
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    ASSERT_EQ(RbHead.AnzOP, 0);
    const int entries = fibutest::entryCount(3, 1, Y);

    paytest::prepare("DBT", d.n, rt::PackedDate(Y, 3, 28));
    Zb.Betrag = -20.0;
    RbHead.AktPos = 7;   // the caller's buffer
    RbHead.AnzOP = 99;
    EXPECT_EQ(ADR_U::ZbBookNoJournal(1), 1);
    EXPECT_EQ(RBX_U::RbArg, 1);
    EXPECT_EQ(RbHead.AnzOP, 99) << "the caller's header buffer is kept";
    EXPECT_EQ(RbHead.AktPos, 7);
    const RbRecord r = paytest::stored("DBT", d.n);
    EXPECT_DOUBLE_EQ(r.Bezahlt, 99.0);
    EXPECT_EQ(RBX_U::RbStatusText(r.Status), "......rz");
    EXPECT_TRUE(QV_STD::BitTest(r.Status, RbPaidHasRecord));
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzOP, 1);
    EXPECT_NEAR(RbHead.SaldoOP, 20.0, 0.001);
    EXPECT_EQ(paytest::paymentCount("DBT"), 2);
    EXPECT_EQ(fibutest::entryCount(3, 1, Y), entries) << "the journal window writes the entry";
    paytest::expectReceiptsAgree("DBT");

    // Settled again by the next one.
    paytest::prepare("DBT", d.n, rt::PackedDate(Y, 3, 29));
    EXPECT_DOUBLE_EQ(Zb.Betrag, 20.0);
    EXPECT_EQ(ADR_U::ZbBookNoJournal(1), 1);
    EXPECT_EQ(RBX_U::RbArg, -1);
    paytest::expectReceiptsAgree("DBT");
}

TEST(ZbBookNoJournal, TheHeaderChangesUnderItsLockInTheFile)
{
    CustomerInvoice d;
    paytest::prepare("DBT", d.n, March20);
    // Another copy holds the header of the receipt book; the change waits for it and
    // lands on the header as the file holds it then.
    auto other = rt::test::spawnHelper("rbx-lock", d.dir, QStringList{"RB", "DBT", "1", "124", "0"});
    ASSERT_TRUE(other->ready());
    int asked = 0;
    rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
        EXPECT_TRUE(r.text.contains("Daten in Bearbeitung!")) << r.text.toStdString();
        if (asked++ == 0) {
            // Meanwhile the other copy counted a receipt more.
            RbHeadRecord keep = RbHead;
            RbHead.Gruppe = "DBT";
            RbFile("get", 1, Y, 0);
            RbHead.AnzOP = qint16(RbHead.AnzOP + 1);
            RbFile("put", 1, Y, 0);
            RbHead = keep;
            EXPECT_EQ(other->send("release"), "released");
        }
        rt::DialogReply reply;
        reply.answer = rt::Answer::Retry;
        return reply;
    });
    EXPECT_EQ(ADR_U::ZbBookNoJournal(1), 1);
    EXPECT_GE(asked, 1);
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzOP, 1) << "1 open + 1 of the other copy - 1 settled";
    EXPECT_NEAR(RbHead.SaldoOP, 0.0, 0.001);
    other->finish();
}

// The header's lock given up at the payment's last step: the payment stands, the user is
// told that the header step is left, the answer is not plain success, and its mark stays,
// so that the next booking of the book moves the header; the header never stays counting
// the receipt open.
TEST(ZbBookPayment, AHeaderLockGivenUpLeavesTheHeaderToTheNextBooking)
{
    CustomerInvoice d;
    paytest::prepare("DBT", d.n, March20);
    auto other = rt::test::spawnHelper("rbx-lock", d.dir, QStringList{"RB", "DBT", "1", "124", "0"});
    ASSERT_TRUE(other->ready());
    {
        rt::test::Restore<int> patience(QV_FIL::RecLockPatienceMs, 0);
        int asked = 0;
        QStringList told;
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            rt::DialogReply reply;
            if (r.text.contains("Daten in Bearbeitung!")) {
                ++asked;
                reply.answer = rt::Answer::Cancel;
            } else {
                told << r.text;
                reply.answer = rt::Answer::Ok;
            }
            return reply;
        });
        EXPECT_EQ(ADR_U::ZbBookPayment(1), ADR_U::ZbBookedLeft) << "the payment is booked, its header step left";
        EXPECT_EQ(asked, 1) << "the header's lock box, given up";
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains("Kopf des Belegbuchs (offene Posten und Saldo) ist noch nicht nachgeführt"))
            << told[0].toStdString();
    }
    EXPECT_EQ(other->send("release"), "released");
    EXPECT_EQ(other->finish(), 0);
    EXPECT_EQ(QDir(d.year(1, Y)).entryList({"ZBMK*"}, QDir::Files).size(), 1) << "the payment's mark stays";

    MsgScript told;
    told.add(rt::test::Expect("Zahlungsbuchung zum Beleg \"R-1\" (DBT) über 119,00 wurde abgeschlossen"));
    EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 1);
    EXPECT_TRUE(told.done());
    EXPECT_TRUE(QDir(d.year(1, Y)).entryList({"??MK*"}, QDir::Files).isEmpty());
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzOP, 0) << "the receipt is settled";
    EXPECT_NEAR(RbHead.SaldoOP, 0.0, 0.001);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

TEST(ZbBookPayment, AHeaderCountingTooFewOpenReceiptsIsCountedAnewNotLeftUnusable)
{
    struct Case {
        const char* name;
        int (*book)(int);
        int entries;   // March journal entries afterwards: two receipts' and the payment's
    } cases[] = {
        {"payment", &ADR_U::ZbBookPayment, 5},
        {"payment whose entry the journal window writes", &ADR_U::ZbBookNoJournal, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerInvoice d;
        const int second = paytest::book("DBT", paytest::receipt("R-2", d.kd, 50.0, 9.5));
        // A header that counts none of the two open receipts (an older version's, or
        // counts taken over by hand).
        RbHead.Gruppe = "DBT";
        ASSERT_EQ(RbFile("get", 1, Y, 0), 1);
        RbHead.AnzOP = 0;
        RbHead.SaldoOP = 0;
        ASSERT_EQ(RbFile("put", 1, Y, 0), 1);

        paytest::prepare("DBT", d.n, March20);
        ADR_F::AdrHead.Grp = "DBT";
        {
            MsgScript boxes;   // no box: the book is not taken for damaged
            EXPECT_EQ(c.book(1), 1);
            EXPECT_TRUE(boxes.done());
        }
        // Counted from the receipts: the second one is still open, and the book opens.
        RbHead.Gruppe = "DBT";
        ASSERT_EQ(RbFile("get", 1, Y, 0), 1);
        EXPECT_EQ(RbHead.AnzOP, 1);
        EXPECT_NEAR(RbHead.SaldoOP, 59.5, 0.001);
        EXPECT_EQ(paytest::stored("DBT", second).BelNr.trimmed(), "R-2");
        EXPECT_EQ(fibutest::entryCount(3, 1, Y), c.entries);
        paytest::expectReceiptsAgree("DBT");
    }
}
