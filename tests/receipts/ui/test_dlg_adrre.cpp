// The receipt entry dialog: its lists by group, the address look-up, the checks of the
// date field and of "&Buchen", templates, keys, and the outcome in RetKey.
#include "../RbxPostingSupport.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "BooksCheck.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "MDT_F.h"
#include "OBJ_F.h"
#include "QVWSW.h"
#include "RBX_U.h"
#include "QV_STD_widgets.h"
#include "EntryTestSupport.h"
#include "dlgAdrRe.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rt::test::MsgScript;
using rt::test::Restore;

namespace {

// Each test drives the receipt entry dialog with focus changes, keys and clicks, then reads the
// result from the widgets, the global record Rb, RetKey and the receipt file. Dialog and test
// share their state through globals, so the environment sets the ones it needs and puts them back
// at the end of the test. Addresses, identifier lists, rental objects and the month limits are
// written before the dialog is opened, because it is built from them. Message boxes are scripted
// in a narrow scope around the one action that raises them. Refusals are checked twice, in the
// dialog and in the stored header or counter.
constexpr int Y = BookYear;   // 2024

// Client company 1 in 2024 with its identifier lists and rates; the dialog is opened as
// the receipt book window opens it (today's date, any month).
struct EntryEnv : PostDir {
    // Members are destroyed after the destructor body has run, so the dialog is deleted and the
    // receipt file closed while these test values still stand.
    Restore<QString> heute{Heute, QStringLiteral("12.03.2024")};
    Restore<QString> retKey{RetKey, QString()};
    Restore<int> rbJahr{RBX_U::RbJahr, Y};
    // Month 0 sets no journal month, so a date in November can be booked; with 5 here a date in
    // March is refused.
    Restore<int> rbMonat{RBX_U::RbMonat, 0};
    Restore<QString> rbDatum{RBX_U::RbDatum, QString()};
    Restore<int> fbJahr{FIBU_U::FbJahr, Y};
    // Month 0 lets the date field take the whole year; a test that sets 3 gets 05.04.24 refused.
    Restore<int> fbMonat{FIBU_U::FbMonat, 0};
    Restore<int> ltzMonat{RBX_U::RbLtzMonat, 0};
    Restore<int> ltzJahr{RBX_U::RbLtzJahr, 0};
    // Stands in for the address pick list and reports that nothing was picked, so a code without a
    // match ends at once instead of waiting for a user.
    Restore<std::function<void()>> pick{ADR_U::AdrLstShow, [] { ADR_U::AdrLstOk = 0; }};
    // Owned here: open() and the destructor delete it. A test that deletes it itself must set it
    // to null.
    dlgAdrRe* dlg = nullptr;

    EntryEnv()
    {
        MDT_F::Mdt.AktJahr = Y;
        // The index is the VAT key of the identifier lists: key 1 on 100,00 gives 19,00, key 2 on
        // 30,00 gives 2,10.
        QV_FIL::UstSatz[1] = 19.0;
        QV_FIL::UstSatz[2] = 7.0;
        QV_STD::WhgModus = 2;
    }
    ~EntryEnv()
    {
        // The dialog goes first, so that it never outlives the file it works on.
        delete dlg;
        RbFile("close", 0, 0, 0);
    }

    dlgAdrRe* open(const QString& group)
    {
        // Only one dialog exists at a time; a pointer from an earlier open() dangles after this
        // line. What must survive reopening, such as the last period, has to live in the globals.
        delete dlg;
        // The constructor takes no argument, so the group has to stand in RbHead before the file
        // is initialised and the dialog built.
        RbHead.Gruppe = group;
        RbFile("init", 0, 0, 0);
        dlg = new dlgAdrRe;
        dlg->show();
        dlg->activateWindow();
        // Keyboard focus exists only in an active window; without this wait the focusWidget()
        // checks and the leaving of fields could fail by timing.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        return dlg;
    }

    // Types into a field and leaves it with Tab, as a user does.
    void enter(int field, const QString& text) { entrytest::enter(dlg, field, text); }
    QString text(int field) const { return dlg->txtData[field]->text(); }
};

// An address of a group with its value record's client company and unit.
int addressIn(const QString& group, const QString& code, const QString& name, int mdt, int unit,
              const QString& kenner = QString())
{
    // The group selects the address file, so it is set before the new record is requested. The
    // fields are filled after AdrNewRec and written under the number it returned, which is also
    // what Rb.AdrIdx holds once the address is chosen.
    ADR_F::AdrHead.Grp = group;
    int fu = 0;
    const int n = ADR_F::AdrNewRec(1, fu, 1);
    ADR_F::Adr.Code = code;
    ADR_F::Adr.Name = name;
    ADR_F::Adr.Kenner = kenner;
    ADR_F::AdrVal.Mandant = qint16(mdt);
    ADR_F::AdrVal.Wohnung = qint16(unit);
    ADR_F::AdrFile("put", n);
    ADR_F::AdrReset();
    return n;
}

// A rental object of client company 1 with count units.
void makeObject(int count)
{
    // Record 0 is the header and carries the number of units; the units follow as records 1 to
    // count. The header is written first, then each unit is put from the initialised record.
    OBJ_F::ObjFile("open", 1);
    OBJ_F::ObjFile("get", 1, 0);
    OBJ_F::ObjHead.Anzahl = qint16(count);
    OBJ_F::ObjFile("put", 1, 0);
    OBJ_F::ObjFile("init", 1);
    for (int n = 1; n <= count; ++n) OBJ_F::ObjFile("put", 1, n);
    OBJ_F::ObjFile("close", 1);
}

} // namespace

TEST(ReceiptEntry, ListsAndCaptionsOfTheCustomerGroup)
{
    EntryEnv e;
    // The call itself draws number 1, which is why the dialog below proposes R00002 and not
    // R00001.
    QVWSW::CfgRec78Next(0);   // last invoice number 1
    dlgAdrRe* d = e.open("DBT");
    EXPECT_EQ(d->windowTitle(), "Belegbuchung (Kunden)");
    EXPECT_EQ(d->cboParm[0]->count(), 2);
    EXPECT_EQ(d->cboParm[0]->itemText(1), "Gutschrift (-)");
    EXPECT_FALSE(d->cboParm[1]->isVisible());
    EXPECT_FALSE(d->cboParm[4]->isVisible());
    EXPECT_TRUE(d->txtData[8]->isVisible());
    EXPECT_EQ(d->lblGrp[0]->text(), "WVK");
    EXPECT_EQ(d->lblGrp[2]->text(), "UMS");
    // Entry 0 of the rate list means no rate, so the index of an entry equals its VAT key.
    EXPECT_EQ(d->cboParm[5]->itemText(1), "1 - 19,0 %");
    EXPECT_EQ(d->cboParm[6]->itemText(0), "- - -");
    EXPECT_EQ(d->cboParm[3]->itemText(0), "");
    EXPECT_EQ(d->cboParm[3]->itemText(1), "ERL");
    EXPECT_EQ(e.text(0), "R00002");
    EXPECT_EQ(e.text(1), "12.03.24");
    EXPECT_EQ(d->lblBelCode->text(), "BelegCode 10");
    EXPECT_EQ(d->lblCurr->text(), "EUR");
    // isHidden() asks for the label's own flag, whereas isVisible() would also be false if a
    // parent were not shown.
    EXPECT_TRUE(d->lblInfo->isHidden());

    // The kind list's Enter goes past the hidden period lists to the number.
    d->cboParm[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d->cboParm[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d->txtData[0]);
}

// "&Buchen" needs both an address and an amount other than 0. The test supplies them one at a time
// and takes each away again, so that neither condition can hide a failure of the other.
TEST(ReceiptEntry, BookableOnlyWithAnAddressAndAnAmount)
{
    EntryEnv e;
    PostDir::address("DBT", "KD001", "Kunde GmbH", "Hans");
    PostDir::address("DBT", "KD002", "Andere AG");
    dlgAdrRe* d = e.open("DBT");
    EXPECT_FALSE(d->cmdKeys[1]->isEnabled());
    e.enter(5, "100");
    EXPECT_EQ(e.text(7), "100,00");
    EXPECT_FALSE(d->cmdKeys[1]->isEnabled()) << "no address";

    e.enter(2, "KD001");
    EXPECT_EQ(Rb.AdrIdx, 1);
    EXPECT_EQ(e.text(3), "Hans Kunde GmbH");
    EXPECT_TRUE(d->cmdKeys[1]->isEnabled());
    EXPECT_TRUE(d->cmdKeys[2]->isEnabled());

    e.enter(5, "0");
    EXPECT_FALSE(d->cmdKeys[1]->isEnabled()) << "all amounts 0";

    // A code that finds nothing (and no pick from the list) clears the address.
    e.enter(5, "10");
    EXPECT_TRUE(d->cmdKeys[1]->isEnabled());
    // No address has this code and the replaced pick list returns no choice, so the index must
    // fall back to 0 rather than keep KD001.
    e.enter(2, "XY");
    EXPECT_EQ(Rb.AdrIdx, 0);
    EXPECT_EQ(e.text(3), "");
    EXPECT_FALSE(d->cmdKeys[1]->isEnabled());
}

// Follows one net amount through the boxes: 5 net, 6 VAT, 7 total, 8 the first share, 10 the rest
// of the net, 11 and 13 the VAT of the share and of the rest.
TEST(ReceiptEntry, AmountsFollowTheFields)
{
    EntryEnv e;
    // The fifth column is the VAT key: "ERL" and "UMS" use 19 %, "WVK" uses 7 %. The list must be
    // written before the dialog opens and reads it.
    e.writeList("UMSK", {{"ERL", "Erlöse 19%", "8400", "8400", "1", "0"}, {"WVK", "Weiterverkauf", "8610", "8610", "2", "0"},
                         {"UMS", "Provision", "8500", "8500", "1", "0"}});
    dlgAdrRe* d = e.open("DBT");
    QV_STD::ComboSelText(d->cboParm[3], "ERL");   // VAT key 1, 19 %
    EXPECT_EQ(d->cboParm[5]->currentIndex(), 1);
    e.enter(5, "100");
    EXPECT_EQ(e.text(6), "19,00");
    EXPECT_EQ(e.text(7), "119,00");
    EXPECT_EQ(e.text(10), "100,00");

    // "b" takes the typed amount as gross.
    QLineEdit* net = d->txtData[5];
    net->setFocus(Qt::TabFocusReason);
    net->selectAll();
    // The "b" converts at once, before the field is left: 119 / 1,19 = 100,00.
    QTest::keyClicks(net, "119b");
    EXPECT_EQ(net->text(), "100,00");
    QTest::keyClick(net, Qt::Key_Tab);

    // Share 1 of 30,00 at the 7 % of "WVK".
    e.enter(8, "30");
    EXPECT_EQ(e.text(10), "70,00");
    EXPECT_EQ(e.text(6), "15,40");
    EXPECT_EQ(e.text(11), "2,10");
    EXPECT_EQ(e.text(13), "13,30");

    // A typed VAT stays and makes the total.
    e.enter(8, "0");
    e.enter(6, "19,01");
    EXPECT_EQ(e.text(7), "119,01");
    EXPECT_EQ(e.text(10), "100,00");
}

// A click into an amount box takes the focus there and selects the amount, so that the
// amount typed replaces it, as after Tab; each box of the amounts alike.
TEST(ReceiptEntry, AClickIntoAnAmountBoxTakesTheTypedAmount)
{
    EntryEnv e;
    dlgAdrRe* d = e.open("KRD");
    d->activateWindow();
    QApplication::setActiveWindow(d);
    for (int i : {5, 8, 9}) {
        SCOPED_TRACE(i);
        // Starting in the subject makes a click that fails to move the focus visible: the digits
        // would then land in box 4, which is checked after the loop.
        d->txtData[4]->setFocus(Qt::TabFocusReason);   // from "Betreff"
        QLineEdit* box = d->txtData[i];
        ASSERT_TRUE(box->isVisible() && box->isEnabled());
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() / 2, box->height() / 2));
        EXPECT_EQ(QApplication::focusWidget(), box);
        QTest::keyClicks(box, "12");
        // Exactly "12" shows that the old content was replaced and not added to; the decimals
        // appear only when the field is left.
        EXPECT_EQ(box->text(), "12");
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(box->text(), "12,00");
    }
    EXPECT_EQ(e.text(4), "") << "nothing typed lands in the subject";
}

// Every box that shows white takes a click and the typing after it; a box that is only
// computed shows on the window's ground, so it is not taken for one to type in.
TEST(ReceiptEntry, EveryWhiteBoxTakesAClickAndEveryComputedOneIsGrey)
{
    for (const char* group : {"KRD", "MTR"}) {
        SCOPED_TRACE(group);
        // Built anew for each group, so that nothing of the first dialog or its globals reaches
        // the second.
        EntryEnv e;
        dlgAdrRe* d = e.open(group);
        d->activateWindow();
        QApplication::setActiveWindow(d);
        for (int i = d->txtData.lbound(); i <= d->txtData.ubound(); ++i) {
            QLineEdit* box = d->txtData[i];
            // The array may have gaps, and hidden or disabled boxes take no click, so they are
            // skipped before the colour is judged.
            if (!box || !box->isVisible() || !box->isEnabled()) continue;
            SCOPED_TRACE(i);
            // White is judged by comparing the box's own ground with the window's, not with a
            // fixed colour, so the check holds under any palette where the two differ.
            const bool white = box->palette().color(QPalette::Base) != d->palette().color(QPalette::Window);
            if (!white) {
                EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
                continue;
            }
            d->txtData[4]->setFocus(Qt::TabFocusReason);
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() / 2, box->height() / 2));
            EXPECT_EQ(QApplication::focusWidget(), box);
        }
    }
}

TEST(ReceiptEntry, ADateOutsideTheBookingRangeIsPutBack)
{
    EntryEnv e;
    // Narrows the booking range to March 2024 and is set before the dialog opens.
    FIBU_U::FbMonat = 3;
    dlgAdrRe* d = e.open("DBT");
    {
        MsgScript boxes{{"Das Datum liegt nicht im Buchungsbereich!"}};
        // Tab is pressed, yet the refusal restores the former date and holds the focus in the
        // field, as checked below. The next entry shows that the field still accepts a date within
        // March.
        e.enter(1, "05.04.24");
        EXPECT_EQ(boxes.seen().front().title, "Buchungsdatum");
    }
    EXPECT_EQ(e.text(1), "12.03.24");
    EXPECT_EQ(QApplication::focusWidget(), d->txtData[1]);
    e.enter(1, "20.03.24");
    EXPECT_EQ(Rb.BelDatum, rt::PackedDate(Y, 3, 20));
}

TEST(ReceiptEntry, ThePeriodComesBackOnlyWhenAMonthWasChosen)
{
    EntryEnv e;
    makeObject(12);
    dlgAdrRe* d = e.open("MTR");
    EXPECT_TRUE(d->cboParm[1]->isVisible());
    // One empty entry and twelve units, so the list index is the unit number.
    EXPECT_EQ(d->cboParm[4]->count(), 13);
    EXPECT_EQ(d->cboParm[4]->itemText(12), "012");
    d->cboParm[0]->setCurrentIndex(4);   // "Miete"
    QV_STD::ComboSelData(d->cboParm[1], 3);
    QV_STD::ComboSelText(d->cboParm[2], "2024");
    // The number is put together from "M", the year 24 and the month 03; the unit 012 is appended
    // once its list is left with Enter.
    EXPECT_EQ(e.text(0), "M2403");
    d->cboParm[4]->setCurrentIndex(12);
    d->cboParm[4]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d->cboParm[4], Qt::Key_Return);
    EXPECT_EQ(e.text(0), "M2403012");
    // Cancelling stores the chosen period too; it does not depend on a booking.
    d->cmdKeys[0]->click();
    EXPECT_EQ(RetKey, ChrEsc);
    EXPECT_EQ(RBX_U::RbLtzMonat, 3);
    EXPECT_EQ(RBX_U::RbLtzJahr, Y);

    d = e.open("MTR");
    EXPECT_EQ(d->cboParm[1]->currentData().toInt(), 3);
    EXPECT_EQ(d->cboParm[2]->currentText(), "2024");
    // A year alone is not restored.
    d->cboParm[1]->setCurrentIndex(0);
    d->cmdKeys[0]->click();
    EXPECT_EQ(RBX_U::RbLtzMonat, 0);
    d = e.open("MTR");
    EXPECT_EQ(d->cboParm[1]->currentIndex(), 0);
    EXPECT_EQ(d->cboParm[2]->currentIndex(), 0);
}

// The warning does not refuse the tenant: name and index are taken over. Only the unit is dropped,
// because unit 7 belongs to company 2 and would point at a wrong unit of this object.
TEST(ReceiptEntry, ATenantOfAnotherClientCompanyIsTakenAfterTheWarning)
{
    EntryEnv e;
    makeObject(12);
    addressIn("MTR", "MT001", "Eigener", 1, 5);
    addressIn("MTR", "MT002", "Fremder", 2, 7);
    dlgAdrRe* d = e.open("MTR");
    e.enter(2, "MT001");
    EXPECT_EQ(d->cboParm[4]->currentIndex(), 5) << "the tenant's own unit";
    {
        MsgScript boxes{{"Der Mieter gehört nicht zum Objekt!"}};
        e.enter(2, "MT002");
        EXPECT_EQ(boxes.seen().front().title, "Mietersuche");
    }
    EXPECT_EQ(Rb.AdrIdx, 2);
    EXPECT_EQ(e.text(3), "Fremder");
    EXPECT_EQ(d->cboParm[4]->currentIndex(), 0);
}

TEST(ReceiptEntry, ACommissionSupplierSwitchesTheKind)
{
    EntryEnv e;
    e.writeList("EINK", {{"WARE", "Wareneingang", "3400", "3400", "1", "0"},
                         {"AUFW", "Aufwand", "4900", "4900", "1", "0"},
                         {"PROV", "Provision", "8500", "8500", "1", "0"}});
    // The last argument puts the identifier "PROV" on the address itself; choosing the supplier is
    // what switches kind, identifier, period lists and number prefix below.
    addressIn("KRD", "LF001", "Vermittler", 0, 0, "PROV");
    dlgAdrRe* d = e.open("KRD");
    EXPECT_EQ(d->windowTitle(), "Belegbuchung (Lieferanten)");
    EXPECT_FALSE(d->cboParm[1]->isVisible());
    EXPECT_EQ(d->lblGrp[0]->text(), "AGR1");
    e.enter(2, "LF001");
    EXPECT_EQ(d->cboParm[0]->currentText(), "Provision");
    EXPECT_TRUE(d->cboParm[1]->isVisible());
    EXPECT_TRUE(d->cboParm[2]->isVisible());
    EXPECT_EQ(d->lblGrp[0]->text(), "PSTR");
    EXPECT_EQ(d->cboParm[3]->currentText(), "PROV");
    EXPECT_EQ(e.text(0), "P00001");
}

TEST(ReceiptEntry, PageKeysInTheSubjectTakeTheAddressReceipts)
{
    EntryEnv e;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    dlgAdrRe* d = e.open("DBT");
    // Without an address Page Down does nothing.
    e.enter(4, "Betreff");
    QLineEdit* subject = d->txtData[4];
    subject->setFocus(Qt::TabFocusReason);
    QTest::keyClick(subject, Qt::Key_PageDown);
    EXPECT_EQ(subject->text(), "Betreff");
    EXPECT_EQ(d->lblInfoBel->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), subject);
    // Deleted before the receipts are written, and set to null so that open() does not delete it a
    // second time.
    delete e.dlg;
    e.dlg = nullptr;

    for (int i = 1; i <= 2; ++i) {
        // Rb is the record the dialog worked on, so it is cleared before each receipt to keep
        // earlier values out.
        Rb = RbRecord();
        Rb.BelNr = QString("R%1").arg(i);
        Rb.BelDatum = rt::PackedDate(Y, 2, i);
        Rb.AdrIdx = qint16(kd);
        Rb.UmsCode = "ERL";
        Rb.Betreff = QString("Lieferung %1").arg(i);
        Rb.Netto = 10.0 * i;
        int key = 0;
        ASSERT_EQ(RbNewBeleg("DBT", 1, key), 1);
    }
    d = e.open("DBT");
    e.enter(2, "KD001");
    subject = d->txtData[4];
    subject->setFocus(Qt::TabFocusReason);
    QTest::keyClick(subject, Qt::Key_PageDown);   // browsing starts at the last
    EXPECT_EQ(subject->text(), "Lieferung 2");
    QTest::keyClick(subject, Qt::Key_PageDown);   // the one before
    EXPECT_EQ(subject->text(), "Lieferung 1");
    EXPECT_EQ(d->lblInfoBel->text(), "01.02.24\nR1");
    EXPECT_EQ(e.text(5), "10,00");
    EXPECT_EQ(d->cboParm[3]->currentText(), "ERL");
    EXPECT_EQ(e.text(0), "R00001") << "the number stays";
    QTest::keyClick(subject, Qt::Key_PageUp);     // the next
    EXPECT_EQ(subject->text(), "Lieferung 2");
    // Changes the subject first, so that the button must really fetch the receipt again for
    // "Lieferung 2" to reappear. Its net of 20,00 with 19 % VAT, 3,80, gives 23,80.
    e.enter(4, "Neu");
    d->cmdKeys[2]->click();                        // the last, from the last-receipt file
    EXPECT_EQ(subject->text(), "Lieferung 2");
    EXPECT_EQ(e.text(5), "20,00");
    EXPECT_EQ(e.text(7), "23,80") << "the VAT follows the identifier's key";
}

TEST(ReceiptEntry, ARefusedBookingKeepsTheDialogAndTheCloseBoxCancels)
{
    EntryEnv e;
    PostDir::address("DBT", "KD001", "Kunde GmbH");
    // The default date, 12.03.2024, lies outside May, so it is the booking that fails here and not
    // the date field.
    RBX_U::RbMonat = 5;   // from the journal's May
    dlgAdrRe* d = e.open("DBT");
    e.enter(2, "KD001");
    e.enter(5, "100");
    {
        MsgScript boxes{{"Das Buchungsdatum liegt nicht im Journalmonat!"}};
        d->cmdKeys[1]->click();
        EXPECT_EQ(boxes.seen().front().title, "Belegbuchung");
    }
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->cmdKeys[1]->isEnabled());
    EXPECT_TRUE(d->cmdKeys[0]->isEnabled());
    EXPECT_TRUE(d->fraData[1]->isEnabled());
    // The call draws a number itself, so it answers 1 only if the refused booking drew none;
    // asking a second time would give another result.
    EXPECT_EQ(QVWSW::CfgRec78Next(0), 1) << "the counter was not raised";
    d->close();
    EXPECT_EQ(RetKey, ChrEsc);
    RbHead.Gruppe = "DBT";
    // Record 0 is the header of the book; a count of 0 shows that no receipt was appended.
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzDat, 0);
}

TEST(ReceiptEntry, AnAmountBeyondTheProgramsBoundIsNotBooked)
{
    EntryEnv e;
    PostDir::address("DBT", "KD001", "Kunde GmbH");
    dlgAdrRe* d = e.open("DBT");
    e.enter(2, "KD001");
    // The field accepts the amount; the refusal comes with the click on "&Buchen", before a number
    // is drawn or a receipt written.
    e.enter(5, "1.000.000.000");
    {
        MsgScript boxes{{"Betrag zu groß"}};
        d->cmdKeys[1]->click();
    }
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(QVWSW::CfgRec78Next(0), 1) << "the counter was not raised";
    d->close();
    EXPECT_EQ(RetKey, ChrEsc);
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    EXPECT_EQ(RbHead.AnzDat, 0);
}

TEST(ReceiptEntry, BookingFromTheReceiptBookTakesAnyDateOfTheYear)
{
    EntryEnv e;
    PostDir::address("DBT", "KD001", "Kunde GmbH");
    dlgAdrRe* d = e.open("DBT");
    // November is far from today's 12.03.2024; it passes because both month limits are 0.
    e.enter(1, "30.11.24");
    e.enter(2, "KD001");
    e.enter(4, "Beratung");
    QV_STD::ComboSelText(d->cboParm[3], "UMS");
    e.enter(5, "100");
    d->cmdKeys[1]->click();
    EXPECT_EQ(RetKey, ChrCr);
    EXPECT_FALSE(d->isVisible());
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 1);
    EXPECT_EQ(Rb.BelNr.trimmed(), "R00001");
    EXPECT_EQ(Rb.BelDatum, rt::PackedDate(Y, 11, 30));
    EXPECT_EQ(Rb.Brutto, 119.0);
    EXPECT_EQ(Rb.Betreff.trimmed(), "Beratung");
    EXPECT_EQ(QV_STD::BitTest(Rb.Status, RbPosted), 1);
    RbFile("close", 1, Y, 0);
    // One entry for the gross and one for its VAT, both in the month of the receipt's date.
    EXPECT_EQ(rbxtest::journal(11).size(), 2);
    bookscheck::expectBooksAgree(int(rbxtest::ChartRows.size()), 1, Y);
}

TEST(ReceiptEntry, SimpleRentBookkeepingShowsItsNote)
{
    EntryEnv e;
    // Set before opening. The same option stands for both groups, so the second dialog shows that
    // the note belongs to "MTR" and not to "EGT".
    MDT_F::MdtHead.OptBits = 1;
    dlgAdrRe* d = e.open("MTR");
    EXPECT_EQ(d->lblInfo->text(), "Buchungsart: Ohne Sollstellung in Fibu!");
    EXPECT_FALSE(d->lblInfo->isHidden());
    d = e.open("EGT");
    EXPECT_TRUE(d->lblInfo->isHidden());
}

TEST(ReceiptEntry, AReceiptThatCannotBeAppendedStaysInTheDialog)
{
    EntryEnv e;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    // One receipt, so that the book has a header for the other copy to lock.
    Rb = RbRecord();
    Rb.BelNr = "X";
    Rb.BelDatum = rt::PackedDate(Y, 1, 1);
    Rb.AdrIdx = qint16(kd);
    int key = 0;
    // Appended; without amount or identifier its posting writes nothing.
    ASSERT_EQ(RbNewBeleg("DBT", 1, key), 2);
    // Closes this program's hold on the book, so that the helper process can lock its header,
    // record 0.
    RbFile("close", 1, Y, 0);
    auto other = rt::test::spawnHelper("rbx-lock", e.dir, QStringList{"RB", "DBT", "1", QString::number(Y), "0"});
    ASSERT_TRUE(other->ready());

    dlgAdrRe* d = e.open("DBT");
    e.enter(2, "KD001");
    e.enter(5, "100");
    {
        // Cancel ends the waiting for the locked header; the second box then reports that nothing
        // was booked.
        MsgScript boxes{{"Daten in Bearbeitung!", rt::Answer::Cancel}, {"Der Beleg wurde nicht gebucht!"}};
        d->cmdKeys[1]->click();
    }
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->cmdKeys[0]->isEnabled());
    EXPECT_EQ(RbEntry::CounterRead("DBT"), 0);
    EXPECT_EQ(other->send("release"), "released");

    // Once the other copy let go, the same dialog books.
    e.enter(5, "100");
    d->cmdKeys[1]->click();
    EXPECT_EQ(RetKey, ChrCr);
    EXPECT_EQ(RbEntry::CounterRead("DBT"), 1);
    RbHead.Gruppe = "DBT";
    RbFile("get", 1, Y, 0);
    // Two receipts, but the counter stands at 1: the first was written directly with its own
    // number "X" and drew none.
    EXPECT_EQ(RbHead.AnzDat, 2);
}
