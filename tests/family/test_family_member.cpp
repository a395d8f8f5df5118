// Another member of the family built from the same code: this executable is built with
// the product code of family 5, edition 60 (the build setting ZEPH_PRODUCT_CODE), and
// its journal shows that edition's buttons.
#include "JournalTestSupport.h"
#include "SettlementWindowSupport.h"

#include <gtest/gtest.h>

#include "../openitems/ui/FrdZeScript.h"
#include "../receipts/PaymentTestSupport.h"

#include "ADRABR.h"
#include "ADRVBL.h"
#include "FBABRBTR.h"
#include "FBABRBTR_data.h"
#include "FBKNN_F.h"
#include "Grid.h"
#include "RBX_F.h"
#include "Windows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace fibutest;

TEST(FamilyMember, TheProductCodeSettingChoosesTheEditionWhoseButtonsTheJournalShows)
{
    EXPECT_EQ(QV_Sys::ProductCode, QStringLiteral("500600000001"));
    EXPECT_EQ(QV_Sys::FamilyDigit(), 5);
    EXPECT_EQ(QV_Sys::EditionNo(), 60);
    // The program's title, which the main window's caption and the dialogs' carry, names
    // this edition.
    EXPECT_EQ(QV_Sys::ProgTitle, QStringLiteral("KANTAR Finanzbuchhaltung"));
    // So does the product name that titles the boxes naming the program.
    EXPECT_EQ(QV_Sys::ProductName(), QStringLiteral("ZEPHANY SW KANTAR"));

    JournalBooks b;
    FBJOURNL* w = b.open();
    ASSERT_NE(w, nullptr);
    // Edition 60 shows the rent receipt, person account and receivables buttons, and not
    // the ones of the other editions.
    for (int i : {7, 8, 11, 13, 18}) EXPECT_TRUE(w->cmdKeys[i]->isVisibleTo(w)) << "button " << i;
    for (int i : {9, 10, 14}) EXPECT_FALSE(w->cmdKeys[i]->isVisibleTo(w)) << "button " << i;
    EXPECT_EQ(w->cmdKeys[8]->text(), QStringLiteral("&Einnahme MTR"));
}

// A property manager's journal tells the kind of the client it books: a rental
// management ("MVW"), or a condominium ("WEG") when the client is marked as one.
TEST(FamilyMember, TheJournalTellsTheClientsKind)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->txtInfo[2]->isVisibleTo(w));
    EXPECT_EQ(w->txtInfo[2]->text(), QStringLiteral("MVW"));
    rt::test::Restore<qint16> flags{MDT_F::Mdt.Flags};
    MDT_F::Mdt.Flags = qint16(MDT_F::Mdt.Flags | 1);
    EXPECT_EQ(MDT_F::MdtKind(MDT_F::MdtNr), QStringLiteral("WEG"));
}

// A new client company of this member starts with the standard chart and lists that the
// program ships under the names this member reads.
TEST(FamilyMember, ANewClientCompanyStartsWithTheShippedChartAndLists)
{
    FibuDir d;
    EXPECT_EQ(FIBU_F::KplStdName(), QStringLiteral("FKPLSTD_HV.qvd"));
    ASSERT_EQ(FIBU_F::KplFile("load", 2, 126), 1);
    EXPECT_GT(FIBU_F::KplHead.Anz, 100) << "the new client company's chart is not empty";
    FIBU_F::KplFile("clear", 0, 0);
    for (const QString& key : StdListKeys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(FBKNN_F::KnnStdName(key), "HV_" + key + ".qvd");
        ASSERT_EQ(FBKNN_F::KnnFile("load", key), 1);
        EXPECT_GT(FBKNN_F::KnnHead.Anz, 0);
    }
}

// Each of the tenant buttons opens the address group its caption names: the receipt
// entry (8, 9) and the receivables (13, 14) of that group.
TEST(FamilyMember, EachJournalButtonOpensTheGroupItsCaptionNames)
{
    // The receivables' stand-in below opens no window: the journal stays their caller.
    rt::test::Restore<QWidget*> caller{CallerForm};
    JournalBooks b;
    FBJOURNL* w = b.open();
    ASSERT_NE(w, nullptr);
    QString entryGroup, receivablesGroup;
    rt::test::Restore targets(FBJOURNL::Targets());
    FBJOURNL::Targets()[Windows::Target::dlgAdrRe] = [&](FBJOURNL&) { entryGroup = RBX_F::RbHead.Gruppe.str(); };
    FBJOURNL::Targets()[Windows::Target::ADRFRD] = [&](FBJOURNL& j) { receivablesGroup = j.Hand.AdrTyp; };

    EXPECT_EQ(w->cmdKeys[8]->text(), QStringLiteral("&Einnahme MTR"));
    w->cmdKeys[8]->click();
    EXPECT_EQ(entryGroup, QStringLiteral("MTR"));
    ASSERT_EQ(w->State(), JState::List);

    EXPECT_EQ(w->cmdKeys[13]->text(), QStringLiteral("&Forder. MTR"));
    ASSERT_TRUE(w->cmdKeys[13]->isEnabled());
    w->cmdKeys[13]->click();
    EXPECT_EQ(receivablesGroup, QStringLiteral("MTR"));
}

// The payables' batch booking of this member: an item whose payment is marked as made is
// booked with the prompt's date and account, and the receipt book shows it paid.
TEST(FamilyMember, PayablesBatchBookingBooksTheMarkedItem)
{
    rbxtest::PostDir books;
    rt::test::Restore<QString> today{Heute, QStringLiteral("15.06.2024")};
    MDT_F::Mdt.AktJahr = rbxtest::BookYear;
    MDT_F::Mdt.BuchJahr = rbxtest::BookYear;
    MDT_F::Mdt.BuchMonat = 6;
    const int supplier = rbxtest::PostDir::address("KRD", "MUSTER", "Musterbau");
    for (int i = 1; i <= 2; ++i) {
        RBX_F::RbRecord r = paytest::receipt(QString("E-%1").arg(i), supplier, 100.0, 19.0, 3, i);
        r.UmsCode = "WARE";
        paytest::append("KRD", r);
    }
    auto w = std::make_unique<ADRVBL>();
    w->Stichtag = rt::PackedDate(rbxtest::BookYear, 6, 30).chars();
    w->BankKeysInit();
    w->ReadOfp();
    w->OfpPremark();
    w->ListOfp();
    ASSERT_GE(w->flxgLst->rows(), 3);
    w->flxgLst->setRow(1);
    w->OfpStatus("ze", 1);
    ASSERT_TRUE(w->flxgLst->text(1, 7).contains("Z"));
    int booked = 0;
    {
        frdtest::FrdZeScript prompt;
        rt::test::MsgScript boxes;
        booked = w->ZahlBuchen(1);
    }
    EXPECT_EQ(booked, 1);
    const RBX_F::RbRecord paid = paytest::stored("KRD", 1);
    EXPECT_TRUE(QV_STD::BitTest(paid.Status, RBX_F::RbPaid));
    EXPECT_DOUBLE_EQ(paid.Bezahlt, 119.0);
    EXPECT_DOUBLE_EQ(paytest::stored("KRD", 2).Bezahlt, 0.0) << "the item not marked stays open";
    EXPECT_EQ(paytest::paymentCount("KRD"), 1);
    w->CloseBook();
}

// The settlement's "IST-Umsatz-Buchung" opens the period settlement of the tenants: the
// group the journal's receipt and receivables buttons name in this member.
TEST(FamilyMember, TheSettlementsIstBookingOpensTheTenantsPeriodSettlement)
{
    JournalBooks b;
    EXPECT_EQ(AbrAdrTyp(), QStringLiteral("MTR"));
    QPointer<FBABRBTR> w = openSettlement();
    ASSERT_NE(w, nullptr);
    settleWholeYear(w);
    ASSERT_EQ(w->AbrEingabe, 0);

    // The period settlement is modal: its title is taken as it shows, then it is closed.
    struct Catch : QObject {
        QStringList titles;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            auto* abr = qobject_cast<ADRABR*>(o);
            if (!abr || e->type() != QEvent::Show) return false;
            titles << abr->windowTitle();
            QPointer<ADRABR> p(abr);
            QTimer::singleShot(0, abr, [p] {
                if (p) p->close();
            });
            return false;
        }
    } shown;
    qApp->installEventFilter(&shown);
    QStringList messages;
    rt::test::ScopedDialogHandler answers{[&messages](const rt::DialogRequest& r) {
        messages << r.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    }};
    EXPECT_EQ(w->cmdKeys[4]->text().remove('&'), QStringLiteral("IST-Umsatz-Buchung"));
    w->cmdKeys[4]->click();
    qApp->removeEventFilter(&shown);
    ASSERT_EQ(shown.titles.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(shown.titles[0].startsWith(QStringLiteral("Periodenabrechnung (Mieter) - ")))
        << shown.titles[0].toStdString();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
