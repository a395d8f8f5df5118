// The receipt book window's operations as a user meets them: a customer's invoice
// entered, paid, the payment and the invoice cancelled from the lists; a copied receipt,
// a cancelled payment, a refused address lock, the search, a list that moves the
// position, and the deletion of a posted receipt from the window.
#include "AdrRbOpsSupport.h"
#include "EntryTestSupport.h"

#include "dlgAdrRe.h"
#include "dlgAdrReList.h"
#include "dlgAdrZaList.h"
#include "dlgAdrZe.h"
#include "dlgSrcParm.h"
#include "LayoutCheck.h"
#include "QV_STD_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace RBX_F;
using namespace rbops;
using rt::Answer;
using rt::test::MsgScript;
using rbxtest::PostDir;

namespace {

QString amount(double v) { return QV_STD::AmtFormat(10, 2, v); }

int journalSize() { return int(rbxtest::journal(3).size()); }

} // namespace

TEST(AdrRbRoad, InvoicePaidThenPaymentAndInvoiceCancelledFromTheLists)
{
    OpsEnv e;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ADRRB* w = e.open("DBT");
    EXPECT_EQ(w->txtInfo[2]->text(), "0");

    // "&Neuer Beleg": an invoice of 100,00 net for the customer.
    bool driven = false;
    auto drive1 = whenModal<dlgAdrRe>(driven, [](dlgAdrRe* d) {
        EXPECT_EQ(d->cboParm[0]->currentText(), "Rechnung");
        EXPECT_EQ(d->txtData[0]->text(), "R00001");
        entrytest::enter(d, 2, "KD001");
        entrytest::enter(d, 4, "Beratung");
        QV_STD::ComboSelText(d->cboParm[3], "UMS");
        entrytest::enter(d, 5, "100");
        EXPECT_EQ(d->txtData[7]->text(), "119,00");
        d->cmdKeys[1]->click();
    });
    w->cmdKeys[5]->click();
    ASSERT_TRUE(driven);
    EXPECT_EQ(w->txtInfo[2]->text(), "1");
    EXPECT_EQ(w->txtInfo[3]->text(), "1");
    EXPECT_EQ(w->txtInfo[4]->text(), amount(119));
    EXPECT_EQ(w->txtData[0]->text(), "R00001");
    EXPECT_TRUE(w->chkStatus[4]->isChecked()) << "Beleg/Fibu";
    EXPECT_EQ(journalSize(), 2);
    EXPECT_DOUBLE_EQ(clearing("DBT", kd), 119.0);

    // "&Zahlung" of the whole amount by BANK.
    auto drive2 = whenModal<dlgAdrZe>(driven, [](dlgAdrZe* d) {
        EXPECT_EQ(d->txtData[1]->text(), "119,00");
        EXPECT_EQ(d->cboWahl->currentText(), "BANK");
        // What is booked is on the screen: receipt, amount, account and the buttons.
        const QStringList hidden = rt::test::controlsShownWhole(
            d, {d->txtBel[0], d->txtData[0], d->txtData[1], d->cboWahl, d->cmdKeys[1], d->cmdKeys[0]});
        EXPECT_TRUE(hidden.isEmpty()) << hidden.join('\n').toStdString();
        d->cmdKeys[1]->click();
    });
    w->cmdKeys[3]->click();
    ASSERT_TRUE(driven);
    EXPECT_TRUE(w->chkStatus[0]->isChecked()) << "bezahlt";
    EXPECT_TRUE(w->chkStatus[5]->isChecked()) << "Zahlung/Fibu";
    EXPECT_EQ(w->txtInfo[3]->text(), "0");
    EXPECT_EQ(w->txtInfo[4]->text(), amount(0));
    QStringList j = rbxtest::journal(3);
    ASSERT_EQ(j.size(), 3);
    EXPECT_TRUE(j[2].startsWith("1200/1400 119.00 ZE/")) << j[2].toStdString();
    EXPECT_DOUBLE_EQ(clearing("DBT", kd), 0.0);
    expectHeaderAgrees("DBT");

    // "Z&ahlungsliste" -> "&Löschen" takes the payment back.
    auto drive3 = whenModal<dlgAdrZaList>(driven, [](dlgAdrZaList* d) {
        EXPECT_EQ(d->N(), 1);
        MsgScript boxes{{"Löschen (Storno) der Zahlungsbuchung vom 20.03.24 per BANK", Answer::Yes}};
        d->cmdKeys[2]->click();
        EXPECT_TRUE(boxes.done());
    });
    w->cmdKeys[7]->click();
    ASSERT_TRUE(driven);
    EXPECT_FALSE(w->chkStatus[0]->isChecked());
    EXPECT_EQ(w->txtInfo[3]->text(), "1");
    EXPECT_EQ(w->txtInfo[4]->text(), amount(119));
    EXPECT_EQ(journalSize(), 2);
    EXPECT_DOUBLE_EQ(clearing("DBT", kd), 119.0);

    // "&Belegliste" -> "&Löschen" cancels the invoice with its entries.
    auto drive4 = whenModal<dlgAdrReList>(driven, [](dlgAdrReList* d) {
        MsgScript boxes{{"--- die zugehörende Buchung wird ebenfalls gelöscht ---", Answer::Yes}};
        d->cmdKeys[2]->click();
        EXPECT_TRUE(boxes.done());
    });
    w->cmdKeys[6]->click();
    ASSERT_TRUE(driven);
    EXPECT_EQ(w->txtInfo[2]->text(), "0");
    EXPECT_EQ(w->txtInfo[3]->text(), "0");
    EXPECT_EQ(journalSize(), 0);
    EXPECT_DOUBLE_EQ(clearing("DBT", kd), 0.0);
    expectHeaderAgrees("DBT");
    expectBooksAgree();
}

// "Aktuellen Beleg in Vorlage kopieren": the entry gets the current receipt without its
// number, status, payment and discount; a cancelled entry shows the receipt of before.
TEST(AdrRbOps, CopiedReceiptAndCancelledEntry)
{
    OpsEnv e;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(bookReceipt("R-1", kd, 100, 19), 1);
    ASSERT_EQ(bookReceipt("R-2", kd, 200, 38), 1);
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 1);
    Rb.Bezahlt = 50;
    Rb.Skonto = 2;
    Rb.ZahlDatum = rt::PackedDate(Y, 3, 15);
    Rb.ZahlKonto = "BANK";
    QV_STD::BitSet(Rb.Status, RbPaidHasRecord);
    RbFile("put", 1, Y, 1);
    RbFile("close", 1, Y, 0);
    ADRRB* w = e.open("DBT");
    w->vscData->setValue(1);
    ASSERT_EQ(w->txtData[0]->text(), "R-1");

    RbRecord handed;
    QString subject, net;
    bool driven = false;
    auto drive5 = whenModal<dlgAdrRe>(driven, [&](dlgAdrRe* d) {
        handed = Rb;
        subject = d->txtData[4]->text();
        net = d->txtData[5]->text();
        d->cmdKeys[0]->click();
    });
    w->MenuCmd(2, 7);
    ASSERT_TRUE(driven);
    // The entry proposes a new number and today's date in place of the cleared ones.
    EXPECT_NE(handed.BelNr.trimmed(), "R-1");
    EXPECT_EQ(subject, "Lieferung");
    EXPECT_EQ(net, "100,00");
    EXPECT_EQ(handed.Status, 0);
    EXPECT_EQ(handed.Bezahlt, 0.0);
    EXPECT_EQ(handed.Skonto, 0.0);
    EXPECT_TRUE(handed.ZahlDatum.isNull());
    EXPECT_EQ(handed.ZahlKonto.trimmed(), "");
    EXPECT_EQ(handed.AdrIdx, kd);
    EXPECT_EQ(handed.Betreff.trimmed(), "Lieferung");
    EXPECT_EQ(handed.Netto, 100.0);
    // Cancelled: nothing booked, the window shows receipt 1 again.
    EXPECT_EQ(w->vscData->value(), 1);
    EXPECT_EQ(w->txtData[0]->text(), "R-1");
    EXPECT_EQ(w->txtInfo[2]->text(), "2");
    EXPECT_EQ(journalSize(), 4);
    expectBooksAgree();
}

// A payment dialog cancelled books nothing but leaves its date and account as the
// proposals of the next payment; another copy's address lock does not keep the dialog
// from opening.
TEST(AdrRbOps, CancelledPaymentKeepsProposalsAndRefusedLockBooksNothing)
{
    OpsEnv e;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(bookReceipt("R-1", kd, 100, 19), 1);
    ADRRB* w = e.open("DBT");
    bool driven = false;
    auto drive6 = whenModal<dlgAdrZe>(driven, [](dlgAdrZe* d) {
        d->FieldEnter(0);
        d->txtData[0]->setText("25.03.24");
        d->FieldExit(0);
        d->cboWahl->setCurrentText("VRR");
        d->cmdKeys[0]->click();
    });
    w->MenuCmd(2, 4);
    ASSERT_TRUE(driven);
    EXPECT_EQ(RBX_U::ZbDatum, rt::PackedDate(Y, 3, 25));
    EXPECT_EQ(journalSize(), 2);
    EXPECT_EQ(w->txtInfo[3]->text(), "1");
    EXPECT_FALSE(w->chkStatus[0]->isChecked());

    // Another copy's lock on the customer does not stand before the payment dialog: the
    // window takes no lock while the payment is typed. Cancelled, it books nothing.
    auto other = rt::test::spawnHelper("adr", e.dir, QStringList{"DBT"});
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send(QString("lock %1").arg(kd)), "1");
    auto drive7 = whenModal<dlgAdrZe>(driven, [](dlgAdrZe* d) { d->cmdKeys[0]->click(); });
    w->MenuCmd(2, 4);
    EXPECT_TRUE(driven) << "the payment dialog opens without a box";
    other->send("unlock");
    other->finish();
    EXPECT_EQ(journalSize(), 2);
    EXPECT_EQ(w->txtInfo[3]->text(), "1");
    EXPECT_EQ(w->txtInfo[4]->text(), amount(119));
    RBX_F::ZbHead.Gruppe = "DBT";
    ZbFile("get", 1, Y, 0);
    EXPECT_EQ(ZbHead.AnzDat, 0);
    ZbFile("close", 1, Y, 0);
    expectHeaderAgrees("DBT");
    expectBooksAgree();
}

// The search starts at the last receipt; case, blanks, "-" and "/" do not count; No goes
// on, Cancel returns to the start, nothing found says so.
TEST(AdrRbOps, SearchFromTheLastReceipt)
{
    OpsEnv e;
    struct R {
        const char* nr;
        const char* code;
        const char* name;
    } recs[] = {{"A-100", "KD-001", "Alpha"}, {"A-200", "KD-002", "Beta Gamma"}, {"A/300", "kd/001", "Delta"}};
    RbHead.Gruppe = "DBT";
    for (const R& r : recs) {
        Rb = RbRecord();
        Rb.BelNr = r.nr;
        Rb.BelDatum = rt::PackedDate(Y, 3, 1);
        Rb.AdrCode = r.code;
        Rb.Name = r.name;
        RbFile("newdat", 1, Y, 0);
    }
    RbFile("close", 1, Y, 0);
    ADRRB* w = e.open("DBT");
    w->vscData->setValue(2);

    struct Case {
        int field;
        const char* text;
        std::vector<std::pair<const char*, Answer>> boxes;
        int endsAt;
    } cases[] = {
        {0, "kd 001", {{"Ein möglicher Beleg", Answer::No}, {"Ein möglicher Beleg", Answer::Yes}}, 1},
        {1, "gam", {{"Ein möglicher Beleg", Answer::Cancel}}, 2},
        {2, "a300", {{"Ein möglicher Beleg", Answer::Yes}}, 3},
        {2, "x9", {{"Die gesuchte Rechnung wurde nicht gefunden!", Answer::Ok}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        w->vscData->setValue(2);
        bool driven = false;
        auto drive7 = whenModal<dlgSrcParm>(driven, [&](dlgSrcParm* d) {
            EXPECT_EQ(d->lblData[0]->text(), "Liefer.-Nr.");
            EXPECT_EQ(d->lblData[2]->text(), "Rechnungs-Nr.");
            d->txtData[c.field]->setFocus();
            d->txtData[c.field]->setText(c.text);
            SrcFld = c.field;
            d->cmdKey[1]->click();
        });
        MsgScript boxes;
        for (const auto& b : c.boxes) boxes.add({b.first, b.second});
        w->MenuCmd(2, 3);
        ASSERT_TRUE(driven);
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(w->vscData->value(), c.endsAt);
        EXPECT_EQ(RbHead.AktPos, c.endsAt);
    }
}

// The receipt list hands back the position it ended on; below 1 the window stays.
TEST(AdrRbOps, ReceiptListReturnsAnotherPosition)
{
    OpsEnv e;
    RbHead.Gruppe = "DBT";
    for (int i = 1; i <= 4; ++i) {
        Rb = RbRecord();
        Rb.BelNr = QString("R-%1").arg(i);
        Rb.BelDatum = rt::PackedDate(Y, 3, i);
        RbFile("newdat", 1, Y, 0);
    }
    RbFile("close", 1, Y, 0);
    ADRRB* w = e.open("DBT");
    ASSERT_EQ(w->vscData->value(), 4);
    bool driven = false;
    auto drive8 = whenModal<dlgAdrReList>(driven, [](dlgAdrReList* d) {
        EXPECT_EQ(d->C(), 4) << "the list starts at the window's receipt";
        d->vscListe_Change(2);
    });
    w->cmdKeys[6]->click();
    ASSERT_TRUE(driven);
    EXPECT_EQ(w->vscData->value(), 2);
    EXPECT_EQ(w->txtData[0]->text(), "R-2");
}

// Deleting a posted receipt from the window: the question names the journal entry,
// every entry of its posting goes, the clearing account returns to 0.
TEST(AdrRbOps, DeletingAPostedReceiptRemovesItsEntries)
{
    OpsEnv e;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(bookReceipt("R-1", kd, 100, 19), 1);
    ASSERT_EQ(bookReceipt("R-2", kd, 200, 38), 1);
    ADRRB* w = e.open("DBT");
    ASSERT_EQ(w->txtData[0]->text(), "R-2");
    {
        MsgScript boxes{{"Löschen (Storno) des Belegs Nr. R-2 vom 10.03.24", Answer::No}};
        w->MenuCmd(2, 1);
    }
    EXPECT_EQ(journalSize(), 4);
    {
        MsgScript boxes{{"--- die zugehörende Journalbuchung wird automatisch gelöscht ---", Answer::Yes}};
        QTest::keyClick(w->vscData, Qt::Key_Delete);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w->txtInfo[2]->text(), "1");
    EXPECT_EQ(w->txtData[0]->text(), "R-1");
    EXPECT_EQ(journalSize(), 2);
    EXPECT_DOUBLE_EQ(clearing("DBT", kd), 119.0);
    expectHeaderAgrees("DBT");
    expectBooksAgree();
}

// While another copy holds the Fibu lock the deletion changes nothing.
TEST(AdrRbOps, DeletionWaitsForTheFibuLockOfAnotherCopy)
{
    OpsEnv e;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(bookReceipt("R-1", kd, 100, 19), 1);
    ADRRB* w = e.open("DBT");
    auto other = rt::test::spawnHelper("fibu-lock", e.dir, 1, Y);
    ASSERT_TRUE(other->ready());
    {
        MsgScript boxes{{"Löschen (Storno) des Belegs Nr. R-1", Answer::Yes},
                        {"Buchhaltung wird bearbeitet!", Answer::Cancel}};
        w->MenuCmd(2, 1);
        EXPECT_TRUE(boxes.done());
    }
    other->finish();
    EXPECT_EQ(w->txtInfo[2]->text(), "1");
    EXPECT_EQ(journalSize(), 2);
    EXPECT_DOUBLE_EQ(clearing("DBT", kd), 119.0);
    expectHeaderAgrees("DBT");
    expectBooksAgree();
}

// A paid amount typed into the current receipt settles it in the header as well.
TEST(AdrRbOps, PaidAmountEditedInPlaceFollowsInTheHeader)
{
    OpsEnv e;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    ASSERT_EQ(bookReceipt("R-1", kd, 100, 19), 1);
    ADRRB* w = e.open("DBT");
    ASSERT_EQ(w->txtInfo[3]->text(), "1");
    w->MenuCmd(2, 0);
    ASSERT_EQ(w->State, 1);
    w->txtData[9]->setText("119,00");
    emit w->txtData[9]->textEdited("119,00");
    w->cmdKeys[1]->click();
    EXPECT_EQ(w->State, 0);
    EXPECT_TRUE(w->chkStatus[0]->isChecked());
    EXPECT_EQ(w->txtInfo[3]->text(), "0");
    EXPECT_EQ(w->txtInfo[4]->text(), amount(0));
    expectHeaderAgrees("DBT");
}
