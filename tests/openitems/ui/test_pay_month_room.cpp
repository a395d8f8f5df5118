// The batch booking of the payables window, opened through the window registry as the
// journal opens it, over a month whose journal has room for fewer payments than are
// marked: the user is asked before anything is booked, may stop, or goes on with the rows
// that fit; each row the journal refuses is named with its receipt and the reason, and
// the end box counts what was booked and what was not.
#include "../../receipts/PaymentTestSupport.h"

#include "ADRVBL.h"
#include "FrdZeScript.h"

#include "FIBU_F.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "Windows.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using frdtest::FrdZeScript;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rt::Answer;
using rt::test::MsgScript;

namespace {

// Six receipts of 100,00 + 19 % of one supplier, E-1 .. E-6; the June journal holds 87
// entries of other bookings, room for three more.
struct RoomWin : PostDir {
    rt::test::Restore<QString> today{Heute, QStringLiteral("15.06.2024")};
    rt::test::Restore<int> patience{QV_FIL::RecLockPatienceMs, 0};
    rt::test::Restore<QWidget*> caller{CallerForm};
    rt::test::Restore<int> subCall{SubCall};
    std::unique_ptr<QWidget> journal = std::make_unique<QWidget>();
    QPointer<ADRVBL> w;
    RoomWin()
    {
        bookingMonth(6, "Muster GmbH");
        const int supplier = PostDir::address("KRD", "MUSTER", "Musterbau");
        for (int i = 1; i <= 6; ++i) {
            RBX_F::RbRecord r = paytest::receipt(QString("E-%1").arg(i), supplier, 100.0, 19.0, 3, i);
            r.UmsCode = "WARE";
            paytest::append("KRD", r);
        }
        for (int i = 0; i < 87; ++i) {
            fibutest::setEntry(6, 1, 10, rbxtest::key("1200"), rbxtest::key("8400"), 1, 0, 0, BookYear,
                               QStringLiteral("Kasse %1").arg(i));
            EXPECT_EQ(FIBU_U::JrnPostRec(1), 1);
        }
        FIBU_F::JrnFile("close", 0, 0, 0, 0);
        // As the journal hands over to the payables: itself the caller, SubCall 1.
        journal->show();
        CallerForm = journal.get();
        SubCall = 1;
        EXPECT_TRUE(Windows::Open(Windows::Target::ADRVBL, QStringLiteral("Verbindlichkeiten")));
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<ADRVBL*>(t); v && v->isVisible()) w = v;
        if (!w) return;
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    ~RoomWin()
    {
        if (!w) return;
        w->ParmModus = 0;
        w->close();
        QApplication::processEvents();
        delete w.data();
    }
    int row(const QString& nr) const
    {
        for (int i = 1; i < w->flxgLst->rows(); ++i)
            if (w->flxgLst->text(i, 1).trimmed() == nr) return i;
        return 0;
    }
    // Marks the receipt's row as paid ("ze"), with a matched date where given.
    void markPaid(const QString& nr, const QString& date = QString())
    {
        const int r = row(nr);
        ASSERT_GT(r, 0) << nr.toStdString();
        w->flxgLst->setRow(r);
        w->OfpStatus("ze", r);
        if (!date.isEmpty()) w->flxgLst->setText(r, 10, date);
        ASSERT_TRUE(w->flxgLst->text(r, 7).contains("Z")) << nr.toStdString();
    }
    QPushButton* bookButton() const { return w->cmdKeys[4]; }   // "&Buchen.."
};

const QString Question =
    "Im Journal JUNI 2024 sind 87 von 90 Buchungen belegt: von den 5 Zahlungen dieses Monats können noch 3 "
    "gebucht werden, 2 nicht (ab Beleg E-4).\r\n\r\n"
    "Von den 6 markierten Zahlungen können 4 gebucht werden, 2 nicht.\r\n"
    "Die 4 Zahlungen buchen?";

TEST(PayMonthRoom, AskedBeforeBookingStopOrGoOnWithTheRowsThatFit)
{
    RoomWin f;
    ASSERT_TRUE(f.w);
    ASSERT_EQ(f.w->OfpCount(), 6);
    // E-6 was paid in May, as the bank's turnover says: May has room.
    for (const char* nr : {"E-1", "E-2", "E-3", "E-4", "E-5"}) f.markPaid(nr);
    f.markPaid("E-6", "20.05.24");

    // "Nein": nothing is booked, and no further box comes.
    {
        FrdZeScript prompt;
        MsgScript boxes{{"Zahlungsausgänge", Answer::No}};
        f.bookButton()->click();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].text, Question);
        EXPECT_EQ(boxes.seen()[0].title, "Zahlungsausgänge");
    }
    EXPECT_EQ(paytest::paymentCount("KRD"), 0);
    EXPECT_EQ(rbxtest::journal(6).size(), 87);
    EXPECT_TRUE(rbxtest::journal(5).isEmpty());

    // "Ja": the rows are booked in list order until June is full; E-4 and E-5 are refused
    // by the journal, each with its own line, and the end box counts both.
    {
        FrdZeScript prompt;
        MsgScript boxes{{Question, Answer::Yes}, {"Fehler-Log"}, {"Zahlungsausgänge"}};
        f.bookButton()->click();
        ASSERT_EQ(boxes.seen().size(), 3u);
        const QStringList log = boxes.seen()[1].text.split("\r\n", Qt::SkipEmptyParts);
        ASSERT_EQ(log.size(), 2) << boxes.seen()[1].text.toStdString();
        for (int i = 0; i < 2; ++i) {
            const QString nr = QString("E-%1").arg(4 + i);
            EXPECT_TRUE(log[i].startsWith("Beleg " + nr + ", Zahlung 15.06.24 119,00 ")) << log[i].toStdString();
            EXPECT_TRUE(log[i].endsWith("ins Journal JUNI 2024: voll, 90 von 90 Buchungen belegt - nicht gebucht"))
                << log[i].toStdString();
        }
        EXPECT_EQ(boxes.seen()[2].text, "4 Zahlungen gebucht\r\n2 Zahlungen nicht gebucht (im Fehler-Log genannt)");
        EXPECT_EQ(boxes.seen()[2].title, "Zahlungsausgänge");
    }
    EXPECT_EQ(paytest::paymentCount("KRD"), 4);
    EXPECT_EQ(rbxtest::journal(6).size(), 90);
    ASSERT_EQ(rbxtest::journal(5).size(), 1);
    EXPECT_TRUE(rbxtest::journal(5)[0].startsWith("1600/1200 119.00 ZA/E-6")) << rbxtest::journal(5)[0].toStdString();
    for (int n : {4, 5}) {
        const RBX_F::RbRecord r = paytest::stored("KRD", n);
        EXPECT_DOUBLE_EQ(r.Bezahlt, 0.0) << n;
        EXPECT_TRUE(QV_STD::BitTest(r.Status, RBX_F::RbPayReceived)) << "the refused row keeps its mark: " << n;
    }
    // The new evaluation lists only the two refused receipts.
    EXPECT_EQ(f.w->OfpCount(), 2);
    paytest::expectReceiptsAgree("KRD");
    paytest::expectBooksAgree();
}

// A month that has no room at all: the user is told, and nothing runs.
TEST(PayMonthRoom, AFullMonthBooksNothingAndSaysSo)
{
    RoomWin f;
    ASSERT_TRUE(f.w);
    for (int i = 0; i < 3; ++i) {
        fibutest::setEntry(6, 2, 10, rbxtest::key("1200"), rbxtest::key("8400"), 1, 0, 0, BookYear, "Kasse");
        ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    }
    FIBU_F::JrnFile("close", 0, 0, 0, 0);
    f.markPaid("E-1");
    f.markPaid("E-2");
    {
        FrdZeScript prompt;
        MsgScript boxes{{"Es wurde nichts gebucht."}};
        f.bookButton()->click();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].text,
                  "Im Journal JUNI 2024 sind 90 von 90 Buchungen belegt: von den 2 Zahlungen dieses Monats können noch 0 "
                  "gebucht werden, 2 nicht (ab Beleg E-1).\r\nEs wurde nichts gebucht.");
    }
    EXPECT_EQ(paytest::paymentCount("KRD"), 0);
    EXPECT_EQ(rbxtest::journal(6).size(), 90);
}

} // namespace
