// The person account window as its callers open it: the parameter input with the
// address check and the month rules, showing the account, the option and its reload,
// print, the balance check and closing; the buttons and letter keys by input state;
// the journal's hand-over, name search, a group without addresses and tenants.
#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrnTestSupport.h"
#include "KtoWindowSupport.h"

#include "FBJOURNL.h"
#include "Grid.h"
#include "QV_Sys.h"
#include "Windows.h"
#include "ADR_U.h"
#include "dlgDrCopy.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace ktowin;
using rt::Answer;
using rt::test::MsgScript;

namespace {

const char* WithOption = " (Option: Mit Auto-Ausgleich Unterkonten)";
const char* WithoutOption = " (Option: Ohne Auto-Ausgleich Unterkonten / mit Datenkorrektur)";

QString optionFile(const KtoBooks& b, const QString& group) { return b.data(KtoParmsFile(group)); }

// Builds the six bytes an option file holds: the tag JX, then version and option as 16-bit values
// with the low byte first. 10110 is 0x277E and gives 7E 27; an option of -1 gives FF FF.
QByteArray optionBytes(qint16 version, qint16 option)
{
    QByteArray b("JX", 2);
    b.append(char(version & 0xFF)).append(char((version >> 8) & 0xFF));
    b.append(char(option & 0xFF)).append(char((option >> 8) & 0xFF));
    return b;
}

// Chooses a month as a user does. Months count from 1 and the box entries from 0, so March is
// entry 2.
void chooseMonth(QComboBox* box, int month)
{
    box->setCurrentIndex(month - 1);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex; without this
    // line a handler on that signal would not run the month rules.
    emit box->activated(month - 1);
}

// The printing test takes tmp from this fixture and reads the printed out.pdf from there.
class KtoWindowPrint : public PrnTest {};

} // namespace

// The road of a user: the address book hands a customer's code over; Enter checks it,
// the months are chosen, Ok shows the account; the option is switched, the account
// printed and checked, and closing stores the option.
TEST_F(KtoWindowPrint, CustomerFromTheAddressBook)
{
    KtoWinBooks b("DBT");
    b.receipts({receipt(1, day(9, 10), "R-1", "September", 100, 0), receipt(2, day(9, 12), "R-2", "Andere", 70, 0)});
    // The clearing amount for month 9 equals the 100 of R-1; the balance check further down relies
    // on this to find no differences.
    b.clearing(1, {{9, 100}});
    QWidget book;
    book.show();
    CallerForm = &book;
    // Closing is measured against this value: SubCall has to be back at 0 afterwards, with the
    // calling form still visible.
    SubCall = 1;

    // Filled while the window is open and compared after it has closed, because the widgets are
    // gone by then.
    QString field, checked, shown, switched, printedPdf;
    int status = -1;
    // The steps must be set up before Open is called: the window runs modally, and Open comes back
    // only after the last step has closed it.
    whenModal<ADRKTO>([&](ADRKTO* w) {
        field = w->cboAdress->currentText();
        status = w->KtoStatus;
        QTest::keyClick(w->cboAdress, Qt::Key_Return);
        checked = w->cboAdress->currentText();
        chooseMonth(w->cboMntBis, 3);
        // The to-month stands at 3 when the from-month becomes 9. A range may not run backwards,
        // so the to-month is pulled up to 9, which is entry 8.
        chooseMonth(w->cboMntAb, 9);
        EXPECT_EQ(w->cboMntBis->currentIndex(), 8) << "the to-month follows";
        w->cmdKeys[1]->click();
        shown = w->StatusTextShown();
        EXPECT_EQ(w->KtoStatus, 0);
        EXPECT_EQ(w->KtoMntAb, 9);
        EXPECT_EQ(w->KtoMntBis, 9);
        // Row 1 is the carry-forward, so the first receipt of the chosen month stands in row 2.
        EXPECT_EQ(w->flxgLst->text(2, 1), "R-1/September");
        {
            // The block limits the script to this one step; the reload after the option switch
            // asks its question here, and the next step has a script of its own.
            MsgScript boxes{{"Neuberechnung der Austellung", Answer::Ok}};
            w->mnuSub[4]->trigger(0);
        }
        switched = w->StatusTextShown();
        // Has to be armed before the print button is clicked, since that click opens the copy
        // dialog and waits for it.
        whenModal<dlgDrCopy>([](dlgDrCopy* d) { d->cmdKeys[1]->click(); });
        w->cmdKeys[3]->click();
        {
            MsgScript boxes{{"Sollen die Kontensalden geprüft werden?", Answer::Ok},
                            {"Es wurden keine Differenzen gefunden!", Answer::Ok}};
            w->mnuSub[2]->trigger(6);
        }
        w->cmdKeys[0]->click();
    });
    // The start parameter carries the group and the address code, separated by a tab.
    ASSERT_TRUE(Windows::Open(Windows::Target::ADRKTO, "Personenkonto", "DBT\t1"));

    EXPECT_EQ(field, "1");
    // Status 1 is the parameter input; 0, reached after Ok, is the account list.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(checked, "1 - Person 1, Vorname");
    EXPECT_EQ(shown, QString("Bearbeitung") + WithoutOption);
    EXPECT_EQ(switched, QString("Bearbeitung") + WithOption);
    const QString text = pdf::text(tmp.filePath("out.pdf"), 1);
    EXPECT_TRUE(text.contains("Kundenkonto, Belege")) << text.toStdString();
    EXPECT_TRUE(text.contains("R-1/September")) << text.toStdString();
    // No option file was there at the start, so the account opened with the option off; the single
    // switch made it -1, and that is the value found on disk.
    EXPECT_EQ(fibutest::readAll(optionFile(b, "DBT")), optionBytes(10110, -1)) << "the option is kept for customers";
    EXPECT_TRUE(book.isVisible());
    EXPECT_EQ(SubCall, 0);
}

TEST(KtoWindow, JournalHandsOverTheEntrysPerson)
{
    KtoWinBooks b("KRD");
    FBJOURNL journal;
    // The window is opened below without a start parameter, so the group and the code can only
    // come from this hand-over of the calling form.
    journal.Hand.AdrTyp = "KRD";
    journal.Hand.AdrCode = "2";
    journal.Hand.SubCall = 1;
    CallerForm = &journal;
    QString caption, field;
    whenModal<ADRKTO>([&](ADRKTO* w) {
        caption = w->windowTitle();
        field = w->cboAdress->currentText();
        w->cmdKeys[0]->click();
    });
    ASSERT_TRUE(Windows::Open(Windows::Target::ADRKTO, "Personenkonto"));
    EXPECT_EQ(caption, QV_Sys::FamilyName() + " - Konto Kreditor (Belege)");
    EXPECT_EQ(field, "2");
}

TEST(KtoWindow, NameSearchGoesThroughThePickList)
{
    // The book starts without addresses, so the three added here get the numbers 1 to 3 in that
    // order, and M2 is expected as address 2.
    KtoWinBooks b("DBT", 0);
    ADR_F::AdrFile("open");
    adrtest::addAddress("M1", "Muster", "Anna");
    adrtest::addAddress("M2", "Mustermann", "Bernd");
    adrtest::addAddress("X1", "Anders", "Clara");
    ADR_F::AdrFile("close");
    adrtest::sortBook();
    adrtest::AdrDir::reset();
    // Set again after the reset, so that the calls that follow work on the customers' book.
    ADR_F::AdrHead.Grp = "DBT";

    ADRKTO w;
    // A leading plus sign searches by name instead of by code. Mus begins two of the three names,
    // so the search cannot decide alone and calls the pick list.
    openDirect(w, "DBT", "+Mus");
    ASSERT_EQ(w.KtoStatus, 1);
    int shown = 0;
    // The hook stands in for the list window and answers through the same shared variables:
    // AdrLstOk tells that an entry was taken, AdrLstAnz its place in the list. Restore puts the
    // old hook back at the end of the test.
    rt::test::Restore<std::function<void()>> pick(ADR_U::AdrLstShow, [&shown] {
        ++shown;
        ADR_U::AdrLstOk = 1;
        ADR_U::AdrLstAnz = 2;   // the second by name: Mustermann
    });
    QTest::keyClick(w.cboAdress, Qt::Key_Return);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w.KtoAdrIdx, 2);
    EXPECT_EQ(w.cboAdress->currentText(), "M2 - Mustermann, Bernd");
    // The button's text tells whether an address is set: Ok with one, Weiter without.
    EXPECT_EQ(w.cmdKeys[1]->text(), "Ok");
    w.close();
}

TEST(KtoWindow, UnknownCodeLeavesNoAddress)
{
    KtoWinBooks b("DBT");
    ADRKTO w;
    openDirect(w, "DBT", "ZZZ");
    // The pick list is left without a choice.
    rt::test::Restore<std::function<void()>> pick(ADR_U::AdrLstShow, [] { ADR_U::AdrLstOk = 0; });
    QTest::keyClick(w.cboAdress, Qt::Key_Return);
    EXPECT_EQ(w.KtoAdrIdx, 0);
    // The box shows code and name joined by a dash; with no address both sides are empty and only
    // the dash remains.
    EXPECT_EQ(w.cboAdress->currentText(), " - ");
    EXPECT_EQ(w.cmdKeys[1]->text(), "Weiter");
    // Neither the button nor Enter in the year field go on without an address.
    w.cmdKeys[1]->click();
    EXPECT_EQ(w.KtoStatus, 1);
    QTest::keyClick(w.cboJahr, Qt::Key_Return);
    EXPECT_EQ(w.KtoStatus, 1);
    w.close();
}

TEST(KtoWindow, GroupWithoutAddressesCloses)
{
    KtoWinBooks b("VSA", 0);
    bool closed = false;
    {
        MsgScript boxes{{"Es liegen keine Personendaten vor.", Answer::Ok}};
        // A backstop: a window that stayed open would hold Open in its modal loop for good, so
        // after three seconds the timer closes it.
        QTimer::singleShot(3000, [&] {
            if (auto* w = qobject_cast<ADRKTO*>(QApplication::activeModalWidget())) w->close();
        });
        ASSERT_TRUE(Windows::Open(Windows::Target::ADRKTO, "Personenkonto", "VSA\t"));
        closed = true;
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Adressdaten");
    }
    EXPECT_TRUE(closed);
}

TEST(KtoWindow, TenantEntryTakesItsClientCompanyAndUnit)
{
    KtoWinBooks b("MTR");
    // Tenant 1 lives in unit 3 and keeps his books with client company 2, not with the
    // current client company 1: the entry must take his.
    ASSERT_EQ(MDT_F::MdtNr, 1);
    ADR_F::AdrHead.Grp = "MTR";
    ADR_F::AdrFile("ot");
    // The record is read first, so that putting it back changes the client company alone.
    ADR_F::AdrFile("get", 1);
    ADR_F::AdrVal.Mandant = 2;
    ADR_F::AdrFile("put", 1);
    ADR_F::AdrFile("ct");
    ADRKTO w;
    w.Open("MTR", QString());
    ASSERT_GE(w.cboAdress->count(), 1);
    // Without units the only entry says so and carries no address.
    EXPECT_EQ(w.cboAdress->itemText(0), "Keine Mieter!");
    // The item data carries the address number, and 0 stands for no address; the click on Ok below
    // therefore leaves the status at 1.
    EXPECT_EQ(w.cboAdress->itemData(0).toInt(), 0);
    w.show();
    w.Form_Activate();
    w.cboAdress->setCurrentIndex(0);
    w.cmdKeys[1]->click();
    EXPECT_EQ(w.KtoStatus, 1) << "no address: the input goes on";

    // An entry of the list (as the unit list gives it) chooses without a search.
    w.cboAdress->clear();
    w.cboAdress->addItem("003 - Person 1, Vorname (01.05.03-)", 1);
    w.cboAdress->setCurrentIndex(0);
    // Runs the address check directly. The number 1 comes from the entry's data, as the text
    // starts with the unit and not with an address code.
    w.ParmCheck("adr");
    EXPECT_EQ(w.KtoAdrIdx, 1);
    w.cmdKeys[1]->click();
    EXPECT_EQ(w.KtoStatus, 0);
    EXPECT_EQ(w.KtoWhgNr, 3);
    // Taken from the tenant's record; the current client company is still 1.
    EXPECT_EQ(w.KtoMdt, 2);
    w.close();
}

// ---- the option file -----------------------------------------------------------------------

TEST(KtoOptions, FileByGroup)
{
    // The file name is the group code followed by KTO.CFG, which gives each group an option of its
    // own.
    const std::pair<const char*, const char*> files[] = {{"DBT", "DBTKTO.CFG"}, {"VSA", "VSAKTO.CFG"},
                                                         {"KRD", "KRDKTO.CFG"}, {"MTR", "MTRKTO.CFG"},
                                                         {"EGT", "EGTKTO.CFG"}, {"ADR", "ADRKTO.CFG"}};
    for (auto [group, file] : files) {
        KtoBooks b(group, 0);
        KtoCalc k;
        k.AdrTyp = group;
        k.AutoAusgleich = -1;
        k.Parms("save");
        // Golden bytes: tag, format 10110, the option.
        EXPECT_EQ(fibutest::readAll(b.data(file)), QByteArray::fromHex("4a58 7e27 ffff")) << group;
        k.AutoAusgleich = 0;
        k.Parms("save");
        EXPECT_EQ(fibutest::readAll(b.data(file)), QByteArray::fromHex("4a58 7e27 0000")) << group;
    }
}

TEST(KtoOptions, LoadCases)
{
    // The starting option is picked to show whether the file was used. Four bytes without an
    // option switch -1 to 0, while three bytes leave -1 alone. 7d27 is 10109, one below the
    // current format, so its ffff is not taken and 0 stays.
    struct Case {
        const char* what;
        // No value means that no file is written at all, which is a different case from a file
        // that is too short.
        std::optional<QByteArray> file;
        int before, after;
    } cases[] = {
        {"missing file keeps the option", std::nullopt, -1, -1},
        {"tag and format alone: off", QByteArray::fromHex("4a58 7e27"), -1, 0},
        {"option on", QByteArray::fromHex("4a58 7e27 ffff"), 0, -1},
        {"older format ignored", QByteArray::fromHex("4a58 7d27 ffff"), 0, 0},
        {"three bytes ignored", QByteArray::fromHex("4a58 7e"), -1, -1},
    };
    for (const Case& c : cases) {
        KtoBooks b("DBT", 0);
        if (c.file) fibutest::writeAll(b.data("DBTKTO.CFG"), *c.file);
        KtoCalc k;
        k.AdrTyp = "DBT";
        k.AutoAusgleich = c.before;
        k.Parms("load");
        EXPECT_EQ(k.AutoAusgleich, c.after) << c.what;
        // Saving writes the complete current format whatever was found, so a missing, short or
        // older file is a full six-byte file afterwards.
        k.Parms("save");
        EXPECT_EQ(fibutest::readAll(b.data("DBTKTO.CFG")), optionBytes(10110, qint16(c.after))) << c.what;
    }
}

TEST(KtoOptions, TenantsAndCustomersKeptApart)
{
    KtoBooks b("MTR", 0);
    KtoCalc tenants;
    tenants.AdrTyp = "MTR";
    tenants.AutoAusgleich = -1;
    tenants.Parms("save");
    KtoCalc customers;
    customers.AdrTyp = "DBT";
    customers.AutoAusgleich = 0;
    customers.Parms("save");
    // Changed in memory only, so the -1 expected after loading can come from nowhere but the
    // tenants' file, which the customers' save of 0 must have left alone.
    tenants.AutoAusgleich = 0;
    tenants.Parms("load");
    EXPECT_EQ(tenants.AutoAusgleich, -1);
    customers.Parms("load");
    EXPECT_EQ(customers.AutoAusgleich, 0);
}

// ---- states --------------------------------------------------------------------------------

namespace {

// A window on the account of customer 1 in the list state.
void listState(ADRKTO& w)
{
    // The order matters: Enter turns the code into an address, and only then does the button lead
    // on to the list.
    openDirect(w, "DBT", "1");
    QTest::keyClick(w.cboAdress, Qt::Key_Return);
    w.cmdKeys[1]->click();
    // A failed ASSERT leaves only this helper, not the test that called it, so callers that depend
    // on the state check it again.
    ASSERT_EQ(w.KtoStatus, 0);
}

} // namespace

// In the list, E starts the row input (11), and P and K lead to the parameters (1), in either case
// of the letter where both are tried. During parameter or row input the letters tried change
// nothing.
TEST(KtoWindow, LetterKeysByState)
{
    KtoWinBooks b("DBT");
    b.receipts({receipt(1, day(3, 10), "R-1", "März", 100, 0)});
    struct Case {
        int state;
        char key;
        int stateAfter;
    } cases[] = {
        {0, 'E', 11}, {0, 'e', 11}, {0, 'P', 1}, {0, 'k', 1}, {0, 'X', 0},
        {1, 'E', 1},  {1, 'D', 1},  {1, 'A', 1}, {11, 'E', 11}, {11, 'P', 11},
    };
    for (const Case& c : cases) {
        ADRKTO w;
        listState(w);
        // From the list, menu command 1/0 goes to the parameter input and 2/0 starts the row
        // input.
        if (c.state == 1) w.MenuCmd(1, 0);
        if (c.state == 11) w.MenuCmd(2, 0);
        ASSERT_EQ(w.KtoStatus, c.state) << c.key;
        // Sent to a button and not to the address box, where letters are text to be typed.
        QTest::keyClick(w.cmdKeys[3], c.key);
        EXPECT_EQ(w.KtoStatus, c.stateAfter) << c.state << " " << c.key;
        // In row input the first button only drops the row and returns to the list, so this comes
        // before the window is closed.
        if (w.KtoStatus == 11) w.cmdKeys[0]->click();
        w.close();
    }
}

TEST(KtoWindow, ButtonsByState)
{
    KtoWinBooks b("DBT");
    b.receipts({receipt(1, day(3, 10), "R-1", "März", 100, 0)});
    ADRKTO w;
    openDirect(w, "DBT", "1");
    // Parameter input: Abbruch, Weiter/Ok; input and print off; menus off.
    EXPECT_EQ(w.cmdKeys[0]->text(), "&Abbruch");
    EXPECT_FALSE(w.cmdKeys[2]->isEnabled());
    EXPECT_FALSE(w.cmdKeys[3]->isEnabled());
    EXPECT_FALSE(w.mnuSub[1]->menu()->menuAction()->isEnabled());
    QTest::keyClick(w.cboAdress, Qt::Key_Return);
    w.cmdKeys[1]->click();
    // List.
    EXPECT_EQ(w.KtoStatus, 0);
    EXPECT_EQ(w.cmdKeys[0]->text(), "&Schließen");
    // The ampersand marks the shortcut letter and is removed, so that its place in the word does
    // not matter.
    EXPECT_EQ(w.cmdKeys[1]->text().remove('&'), "Parameter");
    EXPECT_TRUE(w.cmdKeys[2]->isEnabled());
    EXPECT_TRUE(w.cmdKeys[3]->isEnabled());
    EXPECT_TRUE(w.mnuSub[2]->menu()->menuAction()->isEnabled());
    // Row editing: Abbruch drops, Ok stores.
    w.cmdKeys[2]->click();
    EXPECT_EQ(w.KtoStatus, 11);
    EXPECT_FALSE(w.cmdKeys[3]->isEnabled());
    EXPECT_FALSE(w.mnuSub[3]->menu()->menuAction()->isEnabled());
    w.cmdKeys[0]->click();
    EXPECT_EQ(w.KtoStatus, 0);
    EXPECT_TRUE(w.isVisible()) << "Abbruch of a row does not close";
    // Busy: no button acts and menus and input and print are off.
    w.KtoStatus = 9;
    w.MenuEnable();
    // The handler is called directly because Qt ignores click() on a disabled button; this way the
    // handler's own check of the status is tested.
    for (int i = 0; i <= 3; ++i) w.cmdKeys_Click(i);
    EXPECT_EQ(w.KtoStatus, 9);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.cmdKeys[2]->isEnabled());
    EXPECT_FALSE(w.mnuSub[1]->menu()->menuAction()->isEnabled());
    // Back to the list status, as the handler would otherwise ignore the Parameter button that
    // follows.
    w.KtoStatus = 0;
    // Parameter button back to the input.
    w.cmdKeys_Click(1);
    EXPECT_EQ(w.KtoStatus, 1);
    // The same button that only dropped a row in status 11 closes the window from the parameter
    // input.
    w.cmdKeys_Click(0);
    EXPECT_FALSE(w.isVisible());
}

TEST(KtoWindow, CarryForwardCheckReloads)
{
    KtoWinBooks b("DBT");
    b.receipts({receipt(1, day(3, 10), "R-1", "März", 100, 0)});
    ADRKTO w;
    listState(w);
    {
        // Answering No has to leave the list as it was; Yes, below, runs the check and must end in
        // the list again, with input enabled, not in the busy status.
        MsgScript boxes{{"Vorträge Gruppenumsätze prüfen", Answer::No}};
        w.MenuCmd(2, 7);
    }
    EXPECT_EQ(w.KtoStatus, 0);
    {
        MsgScript boxes{{"Vorträge Gruppenumsätze prüfen", Answer::Yes}};
        w.MenuCmd(2, 7);
    }
    EXPECT_EQ(w.KtoStatus, 0);
    EXPECT_TRUE(w.cmdKeys[2]->isEnabled());
    EXPECT_TRUE(w.StatusTextShown().startsWith("Bearbeitung"));
    w.close();
}

TEST(KtoWindow, DefaultsAndMonthRules)
{
    struct Case {
        int bookingYear, to;
    } cases[] = {{Year, 12}, {Year - 1, 12}};
    for (const Case& c : cases) {
        KtoWinBooks b("DBT", 3, c.bookingYear);
        // The current month limits the default range only in the running year: with the booking
        // year equal to Year the to-month is 5, with the year before it is 12.
        MDT_F::Mdt.AktMonat = 5;
        MDT_F::MdtFile("put", 1);
        ADRKTO w;
        openDirect(w, "DBT", "1");
        EXPECT_EQ(w.cboMntAb->currentIndex(), 0);
        EXPECT_EQ(w.cboMntBis->currentIndex() + 1, c.bookingYear == Year ? 5 : 12);
        // Years are counted from 1900 inside the program and shown in full in the box.
        EXPECT_EQ(w.cboJahr->currentText(), QString::number(c.bookingYear + 1900));
        EXPECT_EQ(w.cboJahr->count(), 12);
        EXPECT_EQ(w.cboJahr->itemText(0), "2027");
        chooseMonth(w.cboMntAb, 5);
        // The mirror of the rule for the from-month: with May as the start, choosing February as
        // the end pulls the start back to February, entry 1.
        chooseMonth(w.cboMntBis, 2);
        EXPECT_EQ(w.cboMntAb->currentIndex(), 1) << "the from-month follows";
        w.close();
    }
}

TEST(KtoWindow, ResizeSnapsBackToTheLeastSize)
{
    KtoWinBooks b("DBT");
    ADRKTO w;
    w.show();
    w.resize(300, 200);
    QApplication::processEvents();
    const rt::TwipsRect r = rt::windowRect(&w);
    // The sizes are in twips, 15 to a pixel at 96 dpi, so the margin allows for one pixel lost in
    // rounding.
    EXPECT_GE(r.width, ADRKTO::MinWidth - 15);
    EXPECT_GE(r.height, ADRKTO::MinHeight - 15);
}

TEST(KtoWindow, BronsevHidesTheClientKind)
{
    KtoWinBooks b("DBT");
    for (const char* family : {"", "BRONSEV"}) {
        // Declared before the window, so the name is in place when the window is built and is put
        // back only after the window is destroyed.
        rt::test::Restore<QString> name(QV_Sys::FamilyNameSet, family);
        ADRKTO w;
        w.Open("DBT", "1");
        w.show();
        EXPECT_EQ(w.txtInfo[2]->isVisible(), QString(family).isEmpty()) << family;
        w.close();
    }
}

// Letters typed into the address box are its text, also the window's own letters: codes
// and names with K, P, A, E and D are typed and found as they are.
TEST(KtoWindow, TypedCodesAndNamesKeepEveryLetter)
{
    KtoWinBooks b("DBT", 0);
    ADR_F::AdrFile("open");
    adrtest::addAddress("STADTW", "Stadtwerke München");
    adrtest::addAddress("HAUSBANK", "Sparkasse", "Hausbank");
    adrtest::addAddress("W1", "Weber", "Karl");
    ADR_F::AdrFile("close");
    adrtest::sortBook();
    adrtest::AdrDir::reset();
    ADR_F::AdrHead.Grp = "DBT";

    struct Case {
        const char* typed;
        int address;
        const char* shown;
    } cases[] = {
        {"STADTW", 1, "STADTW - Stadtwerke München"},
        {"HAUSBANK", 2, "HAUSBANK - Sparkasse, Hausbank"},
        {"+Weber", 3, "W1 - Weber, Karl"},
    };
    for (const Case& c : cases) {
        ADRKTO w;
        openDirect(w, "DBT", "");
        ASSERT_EQ(w.KtoStatus, 1);
        // No pick list may come up: each text names one address.
        rt::test::Restore<std::function<void()>> pick(ADR_U::AdrLstShow, [&c] {
            // The hook turns any call of the pick list into a failure that names the typed text,
            // and answers that nothing was taken.
            ADD_FAILURE() << "pick list for " << c.typed;
            ADR_U::AdrLstOk = 0;
        });
        w.cboAdress->setFocus();
        w.cboAdress->lineEdit()->clear();
        // Sends the letters one by one through the key handling, where a letter caught as a window
        // command would be missing from the text or change the status.
        QTest::keyClicks(w.cboAdress, QString::fromUtf8(c.typed));
        // Compared before Enter, since the address check then replaces the typed text with code
        // and name.
        EXPECT_EQ(w.cboAdress->currentText(), QString::fromUtf8(c.typed));
        EXPECT_EQ(w.KtoStatus, 1) << c.typed;
        QTest::keyClick(w.cboAdress, Qt::Key_Return);
        EXPECT_EQ(w.KtoAdrIdx, c.address) << c.typed;
        EXPECT_EQ(w.cboAdress->currentText(), QString::fromUtf8(c.shown)) << c.typed;
        w.close();
    }
}
