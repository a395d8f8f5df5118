// The payables window along the road of a supplier payment, as a new user walks it:
// opened from the journal, the parameters, a mark, the payment order printed and then
// as a clearing record, the bank statement imported and matched, the payment booked,
// the list printed and the journal back. The books agree afterwards.
#include "../../receipts/PaymentTestSupport.h"

#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrintDialogScript.h"
#include "FrdProbe.h"
#include "FrdZeScript.h"

#include "ADRVBL.h"
#include "ADR_U.h"
#include "CMNDLG.h"
#include "FBJOURNL.h"
#include "FIBU_F.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "QV_PRN.h"
#include "QV_Sys.h"
#include "ZVX_U.h"
#include "dlgParmVbl.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using frdtest::FrdZeScript;
using frdtest::ScopedOpener;
using rbxtest::BookYear;
using rt::Answer;
using rt::DialogRequest;
using rt::test::MsgScript;

namespace {

struct Road : rbxtest::PostDir {
    rt::test::Restore<QString> today{Heute, QStringLiteral("15.06.2024")};
    rt::test::Restore<int> patience{QV_FIL::RecLockPatienceMs, 0};
    rt::test::Restore<QWidget*> caller{CallerForm, nullptr};
    rt::test::Restore<int> subCall{SubCall, 0};
    rt::test::Restore<std::function<void()>> pick{ADR_U::AdrLstShow};
    rt::test::Restore<bool> atOnce{QV_Sys::PrnStdFlag, false};
    rt::test::Restore<int> abortReq{QV_PRN::PrnAbortReq, 0};
    QString pdfFile = dir.path("druck.pdf");
    pdf::ScopedOutput output{pdfFile};
    QPointer<FBJOURNL> journal;
    int supplier = 0, bank = 0;

    Road()
    {
        bookingMonth(6);
        supplier = address("KRD", "MUSTER", "Musterbau");
        bankData(supplier, "Lieferbank", "30060660", "777");
        bank = address("KRD", "HAUSBK", "Hausbank");
        bankData(bank, "Sparkasse Nord", "20050550", "123456");
        // An invoice of 2 May, booked: older than the term of 14 days.
        RBX_F::RbRecord r = paytest::receipt("E-1", supplier, 100.0, 19.0, 5, 2);
        r.UmsCode = "WARE";
        paytest::book("KRD", r);
        QV_Sys::PrnPage[1] = 0;
        ZVX_U::ZvxClose();
        ZVX_U::ZvxUnlock(-1);
        int a = -1, b = -1, c = -1, d = -1, m = -1, y = -1;
        QVWSW::CfgParm("get", a, b, c, d, m, y);
        FIBU_F::KplFile("load", 1, BookYear);
        FIBU_F::KplFile("clear", 0, 0);
    }
    ~Road()
    {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<ADRVBL*>(t)) {
                w->ParmModus = 0;
                delete w;
            }
        if (journal) {
            journal->setAttribute(Qt::WA_DeleteOnClose, false);
            journal->close();
            delete journal.data();
        }
        ZVX_U::ZvxClose();
        ZVX_U::ZvxUnlock(-1);
    }
    static void bankData(int n, const QString& bankName, const QString& blz, const QString& kto)
    {
        ADR_F::AdrHead.Grp = "KRD";
        ADR_F::AdrFile("get", n);
        ADR_F::Adr.Ort = "34117 Kassel";
        ADR_F::AdrVal.BankName = bankName;
        ADR_F::AdrVal.BankBLZ = blz;
        ADR_F::AdrVal.BankKtoNr = kto;
        ADR_F::AdrFile("put", n);
        ADR_F::AdrFile("close");
    }
    static ADRVBL* payables()
    {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<ADRVBL*>(t); w && w->isVisible()) return w;
        return nullptr;
    }
    int collected()
    {
        if (ZVX_U::ZvxOpen() != 1) return -1;
        ZVX_U::ZvxGetHead();
        const int n = ZVX_U::ZvxHead.Anzahl;
        ZVX_U::ZvxClose();
        return n;
    }
};

// Runs `step` on the parameter dialog once it shows, modal over the window.
void whenParameters(std::function<void(dlgParmVbl&)> step, bool& done)
{
    QTimer::singleShot(20, [step, &done] {
        auto* d = qobject_cast<dlgParmVbl*>(QApplication::activeModalWidget());
        if (!d) {
            whenParameters(step, done);
            return;
        }
        done = true;
        step(*d);
    });
}

TEST(AdrvblRoad, FromTheJournalToTheBookedPayment)
{
    Road r;
    r.journal = new FBJOURNL;
    r.journal->show();
    r.journal->MonthChoose("monatexit");
    FBJOURNL* j = r.journal;
    ASSERT_TRUE(j->LockHeld());

    // 1. The hand-over hides the journal; the invoice is due and marked.
    j->CmdExec(4, 4);
    ADRVBL* w = Road::payables();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(j->isVisible());
    EXPECT_FALSE(j->LockHeld());
    ASSERT_EQ(w->OfpCount(), 1);
    EXPECT_EQ(w->flxgLst->text(1, 1), "E-1");
    EXPECT_EQ(w->flxgLst->text(1, 0), "Z");
    EXPECT_EQ(w->flxgSum->text(0, 5), "119,00");
    EXPECT_TRUE(w->txtParm[3]->text().startsWith("119,00"));
    EXPECT_TRUE(w->txtParm[4]->text().startsWith("119,00"));

    // 2. "&Parameter": the house bank by look-up, a term of 14 days.
    ADR_U::AdrLstShow = [&r] {
        ADR_U::AdrLstOk = 1;
        ADR_U::AdrLstAnz = r.bank;
    };
    bool shown = false;
    whenParameters(
        [](dlgParmVbl& d) {
            d.txtData[0]->setFocus();
            d.txtData[0]->selectAll();
            QTest::keyClicks(d.txtData[0], "HAUS");
            QTest::mouseClick(d.cmdKeys[2], Qt::LeftButton);
            d.txtData[1]->setText("14");
            d.cmdKeys[1]->click();   // "&Ok"
        },
        shown);
    const int evaluations = w->EvaluationCount();
    w->cmdKeys[3]->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(w->EvaluationCount(), evaluations + 1);
    EXPECT_EQ(w->AbsIdx, r.bank);
    EXPECT_EQ(w->ZahlZiel, 14);
    EXPECT_EQ(w->txtParm[5]->text(), "HAUSBK - Hausbank, 34117 Kassel");
    EXPECT_EQ(w->txtParm[6]->text(), "Sparkasse Nord - BLZ: 20050550 - KtoNr.: 123456");

    // 3. The blank takes the mark away and gives it back.
    w->flxgLst->setRow(1);
    QTest::keyClick(w->flxgLst, ' ');
    EXPECT_EQ(w->flxgLst->text(1, 0), " ");
    EXPECT_TRUE(w->txtParm[4]->text().startsWith("0,00"));
    w->flxgLst->setRow(1);
    QTest::keyClick(w->flxgLst, ' ');
    EXPECT_EQ(w->flxgLst->text(1, 0), "Z");

    // 4. "&Zahlungsanweisung": one slip, the order shown as "Ü", today's run date.
    {
        PrintDialogScript prints;   // started as shown
        w->mnuSub3->trigger(2);
        EXPECT_EQ(prints.shown(), 1);
    }
    EXPECT_EQ(pdf::pages(r.pdfFile), 1);
    EXPECT_TRUE(pdf::text(r.pdfFile, 1).contains("119,00")) << pdf::text(r.pdfFile, 1).toStdString();
    EXPECT_TRUE(w->flxgLst->text(1, 7).contains(QStringLiteral("Ü")));
    EXPECT_EQ(w->txtParm[1]->text(), "15.06.2024");
    // Again as a clearing record: two questions, one collector item, the clearing window.
    w->ClgFlag = 1;
    w->flxgLst->setRow(1);
    QTest::keyClick(w->flxgLst, 'm');
    ASSERT_EQ(w->flxgLst->text(1, 0), "Z");
    int clearing = 0;
    {
        ScopedOpener opener(Windows::Target::CLEARING, [&clearing](const QString&) {
            ++clearing;
            EXPECT_EQ(SubCall, 1);
            return QString();
        });
        MsgScript boxes{{"Sollen Überweisungen per Clearing durchgeführt werden?", Answer::Ok},
                        {"Soll die Clearingdatei erstellt werden?", Answer::Ok}};
        w->mnuSub3->trigger(2);
    }
    EXPECT_EQ(clearing, 1);
    EXPECT_EQ(r.collected(), 1);
    w->ClgFlag = 0;

    // 5. The bank statement: the paid amount imported and matched.
    w->cmdKeys[5]->click();   // "Bank&umsatz"
    ASSERT_EQ(w->ImpModus, 2);
    const QString csv = r.dir.data() + "/umsatz.csv";
    rt::test::writeAll(csv, rt::toCp1252(QStringLiteral("Empfänger;Verwendungszweck;Buchungsdatum;Betrag\r\n"
                                                         "Musterbau;E-1 Rechnung;14.06.24;-119,00\r\n")));
    {
        MsgScript boxes{{"Import-Datei (BUB) öffnen", Answer::Ok, csv, DialogRequest::FileOpen}};
        w->cmdKeys[6]->click();   // "Öffnen.."
    }
    EXPECT_TRUE(w->fraImp->title().endsWith("umsatz.csv")) << w->fraImp->title().toStdString();
    ASSERT_TRUE(w->cmdKeys[7]->isEnabled());
    w->cmdKeys[7]->click();   // "&Transfer"
    EXPECT_EQ(w->flxGImp->text(1, 4), "importiert!");
    EXPECT_EQ(w->flxgLst->text(1, 9), "119,00");
    EXPECT_EQ(w->flxgLst->text(1, 10), "14.06.24");

    // 6. "&Buchen..": the prompt started as it stands books the payment.
    {
        FrdZeScript prompt;
        MsgScript boxes{{"1 Zahlung gebucht"}};
        w->cmdKeys[4]->click();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Zahlungsausgänge");
    }
    EXPECT_EQ(w->OfpCount(), 0);
    EXPECT_EQ(w->ImpModus, 0);

    // 7. The journal holds the payment from the bank to the supplier's clearing account.
    const QStringList june = rbxtest::journal(6);
    ASSERT_EQ(june.size(), 1);
    EXPECT_TRUE(june[0].startsWith("1600/1200 119.00 ZA/E-1")) << june[0].toStdString();

    // 8. The list prints (empty now); closing gives the journal back, which takes its lock.
    {
        PrintDialogScript prints;
        MsgScript boxes{{"Es liegen keine Posten vor"}};
        w->cmdKeys[0]->setFocus();
        QTest::keyClick(w->cmdKeys[0], 'd');
        EXPECT_EQ(prints.shown(), 1);
    }
    w->cmdKeys[0]->click();   // "&Schließen"
    QApplication::processEvents();
    EXPECT_EQ(Road::payables(), nullptr);
    EXPECT_TRUE(j->isVisible());
    j->activateWindow();
    QApplication::processEvents();
    EXPECT_TRUE(j->LockHeld());
    j->setAttribute(Qt::WA_DeleteOnClose, false);
    j->close();
    delete j;

    // The books agree: balances and journal, receipts and payments, and the supplier's
    // clearing account: the invoice in May, its payment in June.
    paytest::expectBooksAgree();
    paytest::expectReceiptsAgree("KRD");
    EXPECT_DOUBLE_EQ(paytest::vrrMonth("KRD", r.supplier, 5) + paytest::vrrMonth("KRD", r.supplier, 6), 0.0);
    EXPECT_DOUBLE_EQ(paytest::vrrMonth("KRD", r.supplier, 6), 119.0);
}

} // namespace
