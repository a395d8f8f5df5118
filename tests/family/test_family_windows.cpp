// The windows of this member of the family as a property manager meets them, each with
// the data that makes its texts long: tenants and their receivables, a credit to clear,
// a bank-turnover file, a supplier with a long name, the settlement of the property
// chart. On a large and on a small screen every text shows whole.
#include "JournalTestSupport.h"
#include "SettlementWindowSupport.h"

#include "../addresses/ui/KtoWindowSupport.h"
#include "../openitems/ui/FrdWindowSupport.h"
#include "../receipts/PaymentTestSupport.h"

#include "ADRFRD.h"
#include "ADRKTO.h"
#include "CMNDLG.h"
#include "FBABRBTR.h"
#include "Grid.h"
#include "LayoutCheck.h"
#include "RBX_U.h"
#include "Windows.h"
#include "WindowTestSupport.h"
#include "dlgAdrVrr.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Check = std::function<void(QWidget*, const char* view)>;

// The receivables of the tenants, evaluated, with the last run done today.
void receivables(const Check& check)
{
    frdtest::Tenants t;
    ADRFRD* w = t.open("MTR");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->LtzBearbeitung = QStringLiteral("15.12.2026");
    w->ParmShow();
    check(w, "status");
    // The bank turnovers of a file whose titles are the bank's own.
    const QString path = t.dir.data() + "/umsatz.csv";
    rt::test::writeAll(path, rt::toCp1252(QStringLiteral("Buchungstag;Valuta;Betrag;Auftraggeber;Verwendungszweck;BankCode\r\n"
                                                         "15.12.2026;15.12.2026;80,00;Max Mieter;Miete Dezember M1;BANK\r\n")));
    w->cmdKeys[5]->click();   // "Bank&umsatz"
    {
        rt::test::MsgScript boxes{{"Import-Datei (BUB) öffnen", rt::Answer::Ok, path, rt::DialogRequest::FileOpen}};
        w->cmdKeys[6]->click();   // "&Öffnen.."
    }
    EXPECT_EQ(CMNDLG::ImpRows, 1);
    check(w, "bank turnovers");
}

// The credit clearing of a tenant with a credit and two rents.
void creditClearing(const Check& check)
{
    rbxtest::PostDir books;
    rt::test::Restore<int> fbJahr{FIBU_U::FbJahr, paytest::BookYear};
    rt::test::Restore<int> rbJahr{RBX_U::RbJahr, paytest::BookYear};
    rt::test::Restore<QString> rbDatum{RBX_U::RbDatum, "06.01.24"};
    rt::test::Restore<QString> today{Heute, "06.01.2024"};
    rt::test::Restore<QWidget*> caller{CallerForm, nullptr};
    MDT_F::MdtNr = 1;
    const int tenant = rbxtest::PostDir::address("MTR", "M1", "Mieter", "Max");
    for (double gross : {-250.0, 480.0, 480.0})
        paytest::book("MTR", paytest::receipt("R", tenant, gross, 0, 1, 6));
    RBX_F::RbHead.Gruppe = "MTR";
    ADR_F::AdrHead.Grp = "MTR";
    ADR_F::AdrHead.AktRec = qint16(tenant);
    dlgAdrVrr d;
    d.show();
    d.Form_Activate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.windowTitle(), "Verrechnungen Mieterkonto");
    check(&d, "credit");
    paytest::expectBooksAgree();
    FIBU_F::FibuLock(0, 1, paytest::BookYear);
}

// The account of a supplier whose name is long.
void supplierAccount(const Check& check)
{
    ktowin::KtoWinBooks b("KRD", 0);
    ADR_F::AdrFile("open");
    adrtest::addAddress("STADTW", QString::fromUtf8("Stadtwerke München"));
    ADR_F::AdrFile("close");
    adrtest::sortBook();
    adrtest::AdrDir::reset();
    ADR_F::AdrHead.Grp = "KRD";
    ADRKTO w;
    ktowin::openDirect(w, "KRD", "STADTW");
    QTest::keyClick(w.cboAdress, Qt::Key_Return);
    ASSERT_EQ(w.KtoAdrIdx, 1);
    // The box shows the beginning of the code and name, not their end.
    EXPECT_EQ(w.cboAdress->currentText(), QString::fromUtf8("STADTW - Stadtwerke München"));
    EXPECT_EQ(w.cboAdress->lineEdit()->cursorPosition(), 0);
    check(&w, "address chosen");
    w.cmdKeys[1]->click();   // "Ok"
    ASSERT_EQ(w.KtoStatus, 0);
    EXPECT_EQ(w.cboAdress->lineEdit()->cursorPosition(), 0);
    check(&w, "account");
    w.close();
}

// The settlement of the property chart over the year, with advance payments booked.
void settlement(const Check& check)
{
    fibutest::JournalBooks b;
    FIBU_F::KplFile("load", 1, fibutest::Year);
    const int accounts = FIBU_F::KplHead.Anz;
    fibutest::JournalBooks::post(12, 1, 1250.0, b.k1200, fibutest::keyOf("8110"));
    FIBU_F::KplFile("clear", 0, 0);
    QPointer<FBABRBTR> w = fibutest::openSettlement();
    ASSERT_NE(w, nullptr);
    fibutest::settleWholeYear(w);
    ASSERT_EQ(w->AbrEingabe, 0);
    check(w, "the year");
    bookscheck::expectBooksAgree(accounts, 1, fibutest::Year);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(FamilyWindows, EachWindowShowsItsTextsWholeWithItsData)
{
    const struct {
        const char* window;
        void (*run)(const Check&);
    } windows[] = {
        {"receivables", receivables},
        {"credit clearing", creditClearing},
        {"person account", supplierAccount},
        {"settlement", settlement},
    };
    for (const QRect& screen : {QRect(0, 0, 1280, 1024), QRect(0, 0, 1024, 768)}) {
        for (const auto& c : windows) {
            SCOPED_TRACE(std::string(c.window) + " at " + std::to_string(screen.width()));
            rt::test::ScopedScreenArea area(screen);
            c.run([&](QWidget* w, const char* view) {
                QApplication::processEvents();
                // As the window is drawn next: a caption set since has its own Alt letter.
                QEvent update(QEvent::UpdateRequest);
                QCoreApplication::sendEvent(w, &update);
                const QStringList faults = rt::test::layoutFaults(w);
                EXPECT_TRUE(faults.isEmpty()) << c.window << ", " << view << ":\n" << faults.join('\n').toStdString();
            });
        }
    }
}
