// The address book's entry cycle, turnover grid and information text.
#include "AdrBookTestSupport.h"

#include "Grid.h"
#include "QV_FIL.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

using namespace ADR_F;
using namespace adrbooktest;
using adrtest::AdrDir;
using rt::Answer;
using rt::test::MsgScript;

namespace {

// Sends the event straight to the widget, so its handler runs at once even when the test window is
// not the active one. The mouse reason makes it look like a click into the field.
void focusIn(QWidget* w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &e);
}

void focusOut(QWidget* w)
{
    // The Tab reason stands for a user who moves on with the keyboard, which is when a field puts
    // its text into its final form.
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

// Address n as stored (the window's buffers are read again by its next AdrShow).
AdrRecord storedAdr(int n)
{
    // The record is returned by value, since the next "get" overwrites the shared Adr buffer. Two
    // calls can thus be compared with each other.
    AdrFile("get", n);
    return Adr;
}

AdrValRecord storedVal(int n)
{
    // One "get" fills both Adr and AdrVal, so the same read serves for the values part of the
    // address.
    AdrFile("get", n);
    return AdrVal;
}

// Leaves the padding blanks in place, so a comparison sees the field as it is stored: "ab" reads
// as "ab  ".
QString t(const rt::Fixed<4>& f) { return f.str(); }

// Changes a stored address without the window: it reads the record into the shared buffers, lets
// edit() alter Adr or AdrVal, and writes it back. AdrHead.Grp must name the book beforehand, and
// the callers reset the memory afterwards so that the window reads the file.
template <class F>
void change(int n, F edit)
{
    AdrFile("get", n);
    edit();
    AdrFile("put", n);
}

} // namespace

// A new user changes an address, cancels another change, types an external account,
// and tries to close the window during an entry.
TEST(AdrBookEntry, EnterStoreCancelAndTheExternalAccount)
{
    BookEnv env("DBT");
    env.fill(3);
    ADRBOOK* w = openBook("DBT");
    w->vscData->setValue(2);
    // The same button starts the entry and, once its caption has changed to "&Ok", stores it. The
    // tests therefore click cmdKeys[1] twice for a full cycle, and cmdKeys[0] in between means
    // cancel.
    w->cmdKeys[1]->click();   // "&Eingabe"
    ASSERT_EQ(w->EditState, 1);
    EXPECT_EQ(panel(w, 1), "Dateneingabe");
    EXPECT_EQ(w->cmdKeys[0]->text().remove('&'), "Abbruch");
    EXPECT_EQ(w->cmdKeys[1]->text(), "&Ok");
    EXPECT_FALSE(w->cmdKeys[2]->isEnabled());
    EXPECT_FALSE(w->cmdKnnInf->isEnabled());
    EXPECT_FALSE(w->menuArray(2)->menu()->menuAction()->isEnabled());
    EXPECT_FALSE(w->vscData->isEnabled());
    EXPECT_FALSE(w->LockHeld) << "no lock is held while the user types";
    EXPECT_EQ(w->lblFeld[8]->toolTip(), "Setzt Tagesdatum");
    EXPECT_EQ(w->txtData[3]->focusPolicy(), Qt::StrongFocus);
    // ClickFocus still lets the mouse reach the field, but the Tab key skips it.
    EXPECT_EQ(w->txtData[19]->focusPolicy(), Qt::ClickFocus) << "client number has no tab stop";
    EXPECT_EQ(w->txtData[30]->focusPolicy(), Qt::ClickFocus) << "person data not in use";

    {
        // Closing during an entry is refused with a message, so typed data cannot be lost by the
        // window's close button.
        MsgScript boxes{{"Beenden Sie zunächst die Dateneingabe.", Answer::Ok}};
        w->close();
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(w->EditState, 1) << "the entry stays open";
    }

    w->txtData[3]->setText("Neuer Name");
    w->txtData[8]->setText("0711 4711");
    // Setting the text from the program counts as a change too, and this flag is what makes "&Ok"
    // store.
    EXPECT_EQ(AdrHead.Changed, 1);
    w->cmdKeys[1]->click();   // "&Ok"
    EXPECT_EQ(w->EditState, 0);
    EXPECT_FALSE(w->LockHeld);
    EXPECT_EQ(panel(w, 1), "Datensatz");
    EXPECT_EQ(w->txtData[3]->text(), "Neuer Name");
    EXPECT_EQ(storedAdr(2).Name.str().trimmed(), "Neuer Name");
    EXPECT_EQ(storedVal(2).Telefon.str().trimmed(), "0711 4711");
    EXPECT_TRUE(w->ReorgPending) << "a sort field changed";
    EXPECT_FALSE(w->cmdMailto->isEnabled()) << "a blank e-mail keeps its button off";
    // Taking the lock succeeds only if the store released its own. The test gives it back at once,
    // as the entries further down store the same address.
    EXPECT_EQ(AdrFile("lock", 2), 1) << "the record lock is given back";
    AdrFile("unlock");

    // "&Abbruch" after typing into several fields writes nothing.
    const QByteArray master = adrtest::readAll(env.book("DBTSTM.qvd"));
    const QByteArray values = adrtest::readAll(env.book("DBTVAL.qvd"));
    w->cmdKeys[1]->click();
    w->txtData[1]->setText("Frau");
    w->txtData[3]->setText("Verworfen");
    w->txtData[13]->setText("Bank X");
    // The cancelled entry touches plain fields, a check box and the information text, because each
    // kind of control has to be set back from the record.
    w->chkData[0]->setChecked(true);
    w->txtInfo->setPlainText("weg damit");
    w->cmdKeys[0]->click();   // "&Abbruch"
    EXPECT_EQ(w->EditState, 0);
    EXPECT_EQ(w->txtData[3]->text(), "Neuer Name");
    EXPECT_EQ(w->txtData[1]->text(), "");
    EXPECT_FALSE(w->chkData[0]->isChecked());
    EXPECT_EQ(w->txtInfo->toPlainText(), "");
    EXPECT_EQ(adrtest::readAll(env.book("DBTSTM.qvd")), master);
    EXPECT_EQ(adrtest::readAll(env.book("DBTVAL.qvd")), values);

    // A changed external account: the first "&Ok" looks it up in the general book and
    // stays in the entry; without general addresses the field is emptied.
    w->cmdKeys[1]->click();
    QTest::keyClicks(w->txtData[25], "fremd");
    EXPECT_EQ(w->FremdKtoPending, 1);
    {
        MsgScript boxes{{"Keine Adressdaten ADR!", Answer::Ok}};
        // The pending flag turns this "&Ok" into a lookup. It is cleared whether or not the
        // account was found, so the next click goes on to store.
        w->cmdKeys[1]->click();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w->EditState, 1);
    EXPECT_EQ(w->FremdKtoPending, 0);
    EXPECT_EQ(w->txtData[25]->text(), "");
    w->cmdKeys[1]->click();
    EXPECT_EQ(w->EditState, 0);
    EXPECT_EQ(storedVal(2).FremdKto.str().trimmed(), "");
    // The account's text and its number belong together: with the text emptied the number has to
    // be 0 as well.
    EXPECT_EQ(storedVal(2).FremdKtoNr, 0);
    EXPECT_EQ(storedAdr(2).Name.str().trimmed(), "Neuer Name");
    // The stored...() helpers have replaced the shared buffers. Showing the address again gives
    // the window its own data back before it closes.
    w->AdrShow();
    MsgScript boxes{{"Sollen die geänderten Daten reorganisiert (sortiert) werden?", Answer::No}};
    closeBook(w);
}

// Another copy's lock on an address (held for its write) does not keep this window from
// starting an entry on it: no lock is held while the user types. The store takes the
// lock; refused, it says so and the entry stays with what was typed; given, what the other
// copy wrote stays beside what this window's user typed.
TEST(AdrBookEntry, AnotherCopysEntryHoldsTheAddress)
{
    rt::test::NoLockPatience quick;   // the other copy holds on until told
    BookEnv env("KRD");
    env.fill(3);
    ADRBOOK* w = openBook("KRD");
    w->vscData->setValue(2);
    // The other copy is a real second process, because the lock has to work between processes. Its
    // commands go through send(), and "1" is the answer for success.
    auto other = rt::test::spawnHelper("adr", env.dir, QStringList{"KRD"});
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send("lock 2"), "1");
    w->cmdKeys[1]->click();
    EXPECT_EQ(w->EditState, 1) << "the entry starts";
    EXPECT_FALSE(w->LockHeld);
    // The name changes in the file while this window still shows the old one. The window does not
    // notice, which makes the later store the interesting part.
    EXPECT_EQ(other->send("name 2 Von drüben"), "1");
    w->txtData[8]->setText("0711 4711");
    {
        // Cancel gives up waiting for the lock. The second box then tells the user that nothing
        // was stored, and the entry must stay open so that the same "&Ok" can be tried again.
        MsgScript boxes{{"Datensatz ist in Bearbeitung!", Answer::Cancel},
                        {"wurden nicht gespeichert: der Datensatz ist gesperrt.", Answer::Ok}};
        w->cmdKeys[1]->click();   // "&Ok"
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w->EditState, 1) << "what was typed stays in the entry";
    other->send("unlock");
    w->cmdKeys[1]->click();
    EXPECT_EQ(w->EditState, 0);
    // Only what this user changed is written over the record as it stands now. The telephone
    // number comes from here and the name from the other copy; writing the whole form back would
    // have restored the old name.
    EXPECT_EQ(w->txtData[3]->text(), "Von drüben") << "the other copy's name stays";
    EXPECT_EQ(w->txtData[8]->text(), "0711 4711");
    EXPECT_EQ(other->finish(), 0);
    closeBook(w);
}

// An opener that picks an address hands over a street and town: the button takes them
// into the address shown.
TEST(AdrBookEntry, HandedStreetAndTownAreTakenOver)
{
    BookEnv env("DBT");
    env.fill(3);
    QWidget caller;
    caller.show();
    CallerForm = &caller;
    SubCall = 2;
    AdrHead.Grp = "DBT";
    AdrFile("get", 0);
    // AktRec tells the new window which address to start on, so the head is loaded, changed and
    // closed before the window is made. The panel text "P:2/3 I:2" confirms it.
    AdrHead.AktRec = 2;
    AdrFile("close");
    auto* w = new ADRBOOK("");
    // The window is built by hand instead of through openBook, because street and town have to be
    // in place before it is shown and activated. With them set, the button that takes them over
    // appears.
    w->transStr = "Neue Straße 1";
    w->transOrt = "12345 Neustadt";
    w->show();
    w->Form_Activate();
    EXPECT_FALSE(w->cmdAdrTrans->isHidden());
    EXPECT_EQ(panel(w, 2), "P:2/3 I:2");
    w->cmdAdrTrans->click();
    EXPECT_EQ(w->txtData[5]->text(), "Neue Straße 1");
    EXPECT_EQ(w->txtData[6]->text(), "12345 Neustadt");
    // One click stores the address at once, without an entry and an "&Ok". The check of address 1
    // makes sure that the neighbour was not written.
    EXPECT_EQ(storedAdr(2).Strasse.str().trimmed(), "Neue Straße 1");
    EXPECT_EQ(storedAdr(1).Strasse.str().trimmed(), "");
    closeBook(w);
}

TEST(AdrBookEntry, FieldClicksOfAnEmptyBookStartNothing)
{
    BookEnv env("DBT");
    env.fill(1);
    ADRBOOK* w = openBook("DBT");
    // The count is cleared only after opening, since opening an empty book would create the
    // standard addresses. AdrShow then lets the window see the book as empty.
    AdrHead.anzd = 0;   // as a book whose standard addresses could not be made
    w->AdrShow();
    {
        MsgScript none;
        // One control of each kind is tried, as text fields, combo boxes and check boxes each
        // could start an entry on a click. Unlike the button below, they stay silent without a
        // message.
        focusIn(w->txtData[3]);
        focusIn(w->cboData[3]);
        focusIn(w->chkData[0]);
        EXPECT_TRUE(none.seen().empty());
        EXPECT_EQ(w->EditState, 0);
    }
    {
        MsgScript boxes{{"Es sind keine Daten angelegt!", Answer::Ok}};
        w->cmdKeys[1]->click();
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.seen()[0].title, "Keine Daten");
    }
    // Puts the true count back, so that the second half and the closing work on the one address
    // that is there.
    AdrHead.anzd = 1;
    // With addresses a click into a field starts the entry.
    w->AdrShow();
    focusIn(w->txtData[3]);
    EXPECT_EQ(w->EditState, 1);
    w->cmdKeys[0]->click();
    closeBook(w);
}

// "&Ok" stores only when something marked the data changed: a check box whose value
// changed while the address was shown does.
TEST(AdrBookEntry, OkWithoutChangesStoresOnlyWhenMarked)
{
    // The identifier in lower case tells whether a store took place: the form shows capitals, so
    // "AB  " in the file means it was written and "ab  " that it was left alone.
    for (bool checkAtDisplay : {false, true}) {
        BookEnv env("DBT");
        env.fill(2);
        AdrHead.Grp = "DBT";
        // The identifier in lower case: a store writes it as the form shows it.
        change(1, [&] {
            Adr.Kenner = "ab";
            // A flag of 1 makes a check box change its value while the address is being shown, and
            // that alone sets AdrHead.Changed. With 0 nothing changes and "&Ok" only ends the
            // entry.
            AdrVal.Flags = checkAtDisplay ? 1 : 0;
        });
        AdrDir::reset();
        ADRBOOK* w = openBook("DBT");
        EXPECT_EQ(AdrHead.Changed, checkAtDisplay ? 1 : 0);
        w->cmdKeys[1]->click();
        w->cmdKeys[1]->click();
        EXPECT_EQ(t(storedAdr(1).Kenner), checkAtDisplay ? "AB  " : "ab  ") << checkAtDisplay;
        closeBook(w);
    }
}

TEST(AdrBookEntry, InformationFieldSwallowsEnterAndDateLabels)
{
    BookEnv env("DBT");
    env.fill(1);
    ADRBOOK* w = openBook("DBT");
    // "Seit" while browsing does nothing.
    const QString since = w->txtData[11]->text();
    QTest::mouseClick(w->lblFeld[8], Qt::LeftButton);
    EXPECT_EQ(w->txtData[11]->text(), since);

    w->cmdKeys[1]->click();
    w->txtData[11]->clear();
    // Emptying the field may already have set the flag. It is cleared by hand so that the 1 below
    // proves the click on the label marks the data as changed.
    AdrHead.Changed = 0;
    QTest::mouseClick(w->lblFeld[8], Qt::LeftButton);
    EXPECT_EQ(w->txtData[11]->text(), "14.12.2026");
    EXPECT_EQ(AdrHead.Changed, 1);
    QTest::mouseClick(w->lblFeld[9], Qt::LeftButton);
    EXPECT_EQ(w->txtData[12]->text(), "14.12.2026");

    w->txtInfo->setPlainText("Zeile");
    w->txtInfo->moveCursor(QTextCursor::End);
    // Both Enter keys must neither add a line break nor leave the entry. The text stays "Zeile"
    // and EditState stays 1.
    QTest::keyClick(w->txtInfo, Qt::Key_Return);
    QTest::keyClick(w->txtInfo, Qt::Key_Enter);
    EXPECT_EQ(w->txtInfo->toPlainText(), "Zeile");
    EXPECT_EQ(w->EditState, 1);

    // Leaving the discount field shows it as a percentage.
    w->txtData[22]->setText("7,5");
    // The percent form is for display only: "7,5" becomes "7,50 %" on leaving the field, and the
    // store has to read that text back as the number 7.5.
    focusOut(w->txtData[22]);
    EXPECT_EQ(w->txtData[22]->text(), "7,50 %");
    w->cmdKeys[1]->click();
    EXPECT_EQ(QV_STD::PackedToTextLong(storedVal(1).Seit), "14.12.2026");
    EXPECT_DOUBLE_EQ(storedVal(1).Rabatt, 7.5);
    EXPECT_EQ(storedVal(1).Info.str().trimmed(), "Zeile");
    closeBook(w);
}

TEST(AdrBookEntry, PersonDataFieldsTurnToTheirTabOnlyWhereItIsUsable)
{
    BookEnv env("DBT");
    env.fill(1);
    ADRBOOK* w = openBook("DBT");
    w->cmdKeys[1]->click();
    // The focus handler turns to the tab of the field that got the focus. Here tab 2 is disabled,
    // so the window must stay on the first tab.
    focusIn(w->txtData[30]);
    EXPECT_EQ(w->SSTab1->currentIndex(), 0) << "tab 2 cannot be chosen in this program";
    focusIn(w->chkData[1]);
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    w->cmdKeys[0]->click();

    // A family member with the person data in use.
    w->SSTab1->setTabEnabled(2, true);
    ASSERT_TRUE(w->AgexInUse());
    w->cmdKeys[1]->click();
    EXPECT_EQ(w->txtData[30]->focusPolicy(), Qt::StrongFocus);
    focusIn(w->txtData[30]);
    EXPECT_EQ(w->SSTab1->currentIndex(), 2);
    // The change works both ways: a field of the first tab turns back to it, and a combo box of
    // the person data turns to tab 2 again.
    focusIn(w->txtData[3]);
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    focusIn(w->cboData[1]);
    EXPECT_EQ(w->SSTab1->currentIndex(), 2);
    w->txtData[30]->setText("Geborene");
    w->cmdKeys[1]->click();
    // The person data are read with their own file call into AdrAgex, so "&Ok" has to store them
    // besides the address itself.
    AgexFile("get", 1);
    EXPECT_EQ(AdrAgex.GebName.str().trimmed(), "Geborene");
    closeBook(w);
}

// ---- the turnover grid -----------------------------------------------------------------------

namespace {

// A window on a book of one address with turnover, the turnover tab usable.
struct GridEnv {
    // env is declared first and so is destroyed last. The destructor's body closes the window
    // before that, while the book's folder still exists.
    BookEnv env{"DBT"};
    ADRBOOK* w = nullptr;
    rt::Grid* g = nullptr;
    explicit GridEnv(int mode = 0)
    {
        // The currency mode has to be set before the window opens, since the grid is filled in
        // that currency.
        QV_STD::WhgModus = mode;
        env.fill(1);
        AdrHead.Grp = "DBT";
        change(1, [] {
            // Month m gets 100 * (m + 1) for the working year and a tenth of it for the year
            // before. Each cell has a value that tells its place: March is 300 and 30, and the
            // sums are 78 times 100 and 78 times 10.
            for (int m = 0; m < 12; ++m) {
                AdrVal.UmsJahr[m] = 100 * (m + 1);
                AdrVal.UmsVorjahr[m] = 10 * (m + 1);
            }
        });
        AdrDir::reset();
        w = openBook("DBT");
        w->SSTab1->setTabEnabled(1, true);
        w->SSTab1->setCurrentIndex(1);
        g = w->flxG[0];
    }
    // Closing is refused during an entry, so a test has to end its entry with "&Ok" or cancel
    // before the GridEnv goes out of scope.
    ~GridEnv() { closeBook(w); }
    void key(Qt::Key k) { QTest::keyClick(w->txtEdit, k); }
};

} // namespace

TEST(AdrBookGrid, ShowsBothYearsWithSums)
{
    GridEnv e;
    // One header row, twelve months and the sum row give 14 rows, so the grid row is the month
    // number and row 13 holds the sums. The three columns are the label, the working year and the
    // year before.
    EXPECT_EQ(e.g->rows(), 14);
    EXPECT_EQ(e.g->cols(), 3);
    EXPECT_EQ(e.g->text(0, 0), QV_STD::CurrName(QV_STD::WhgModus).trimmed());
    EXPECT_EQ(e.g->text(0, 1), "2026");
    EXPECT_EQ(e.g->text(0, 2), "2025");
    EXPECT_EQ(e.g->text(1, 0), "JAN");
    EXPECT_EQ(e.g->text(12, 0), "DEZ");
    EXPECT_EQ(e.g->text(13, 0), "Sum");
    EXPECT_EQ(e.g->text(3, 1), "300,00");
    EXPECT_EQ(e.g->text(3, 2), "30,00");
    EXPECT_EQ(e.g->text(13, 1), "7.800,00");
    EXPECT_EQ(e.g->text(13, 2), "780,00");
}

TEST(AdrBookGrid, HeaderAndSumRowStartNoEntry)
{
    GridEnv e;
    // Row 0 is the header and row 13 the sum, neither of which holds a stored value, so a click
    // there must not open the editor.
    for (int row : {0, 13}) {
        e.w->flxG_Click(row, 1);
        EXPECT_EQ(e.w->EditState, 0) << row;
    }
    e.w->flxG_Click(5, 2);
    // State 2 is the entry in the grid, as opposed to state 1 for the form. It has its own set of
    // enabled buttons, which the next checks look at.
    EXPECT_EQ(e.w->EditState, 2);
    EXPECT_TRUE(e.w->txtEdit->isVisible());
    EXPECT_EQ(e.w->txtEdit->text(), "50,00");
    EXPECT_FALSE(e.w->cmdKeys[2]->isEnabled());
    EXPECT_TRUE(e.w->cmdKeys[5]->isEnabled()) << "acts as \"&Ok\" in this state";
    EXPECT_FALSE(e.w->menuArray(1)->menu()->menuAction()->isEnabled());
    // In the entry a click on the sum row goes to December.
    e.w->flxG_Click(13, 1);
    EXPECT_EQ(e.g->row(), 12);
    // The row is brought back from 13 to 12, and the editor shows the value for December, 100 *
    // 12.
    EXPECT_EQ(e.w->txtEdit->text(), "1.200,00");
    e.w->cmdKeys[0]->click();
    EXPECT_EQ(e.w->EditState, 0);
}

TEST(AdrBookGrid, EditorKeysMoveWithinTheMonths)
{
    GridEnv e;
    e.w->flxG_Click(1, 1);
    e.key(Qt::Key_Up);
    EXPECT_EQ(e.g->row(), 1) << "Up in January stays";
    // Tab changes between the two year columns and stays in the same month: from 1 to 2, and from
    // 2 back to 1.
    e.key(Qt::Key_Tab);
    EXPECT_EQ(e.g->col(), 2);
    EXPECT_EQ(e.w->txtEdit->text(), "10,00");
    e.key(Qt::Key_Tab);
    EXPECT_EQ(e.g->col(), 1);
    e.w->flxG_Click(12, 2);
    e.key(Qt::Key_Down);
    EXPECT_EQ(e.g->row(), 12) << "Down in December stays";
    e.key(Qt::Key_Up);
    EXPECT_EQ(e.g->row(), 11);
    EXPECT_EQ(e.w->txtEdit->text(), "110,00");
    // Typed text goes into the cell that is left.
    e.w->txtEdit->selectAll();
    // Real key clicks pass through the editor's input check, which drops the x. The old text is
    // selected first so that typing replaces "110,00" instead of adding to it.
    QTest::keyClicks(e.w->txtEdit, "7x7");
    EXPECT_EQ(e.w->txtEdit->text(), "77") << "the editor takes digits only";
    e.key(Qt::Key_Down);
    // Moving to another cell writes the editor's text into the cell left behind and formats it as
    // an amount. Row 11 is stored at index 10 of the array.
    EXPECT_EQ(e.g->text(11, 2), "77,00");
    e.w->cmdKeys[1]->click();
    EXPECT_DOUBLE_EQ(storedVal(1).UmsVorjahr[10], 77);
}

TEST(AdrBookGrid, EscapeThenClickDiscardsEscapeThenOkStores)
{
    {
        GridEnv e;
        e.w->flxG_Click(2, 1);
        e.w->txtEdit->setText("999");
        e.key(Qt::Key_Escape);
        EXPECT_FALSE(e.w->txtEdit->isVisible());
        EXPECT_EQ(e.w->EditState, 2) << "Esc leaves the editor, not the entry";
        EXPECT_EQ(e.g->text(2, 1), "200,00") << "the cell keeps its text";
        // A click on another cell loads that cell's value into the hidden editor, and so the 999
        // is lost. This is the difference from the second half, where "&Ok" comes directly after
        // Esc.
        e.w->flxG_Click(4, 1);
        EXPECT_EQ(e.w->txtEdit->text(), "400,00");
        e.w->cmdKeys[1]->click();
        EXPECT_DOUBLE_EQ(storedVal(1).UmsJahr[1], 200);
    }
    {
        // A new window on a fresh book. The block above has ended, so its window is closed before
        // this one opens.
        GridEnv e;
        e.w->flxG_Click(2, 1);
        e.w->txtEdit->setText("999");
        e.key(Qt::Key_Escape);
        e.w->cmdKeys[1]->click();
        EXPECT_DOUBLE_EQ(storedVal(1).UmsJahr[1], 999) << "\"&Ok\" after Esc takes the editor's text";
        EXPECT_EQ(e.g->text(2, 1), "999,00");
    }
}

TEST(AdrBookGrid, StoringReadsEveryMonthBack)
{
    // "&Ok" does not store just the edited cell but reads the months back from the grid's text. A
    // value can thus change by being shown and read again, which the euro case covers.
    struct Case {
        int mode;
        const char* typed;   // into March of the working year
        double march;
        const char* what;
    } cases[] = {
        {0, nullptr, 300, "\"&Ok\" without typing stores the grid as shown"},
        {0, "abc", 0, "an unreadable month is 0"},
        {0, "45.000,00", 45000, "a month above 32000 is kept"},
        {0, "-45000", -45000, "also below -32000"},
        {1, nullptr, QV_STD::Round2(QV_STD::Round2(300 / 1.95583) * 1.95583), "through the shown euro value"},
    };
    // In mode 1 March is shown as 300 / 1.95583 = 153.39 after rounding, and 153.39 * 1.95583
    // gives 300.00 again. The expected value follows the same two roundings.
    for (const Case& c : cases) {
        GridEnv e(c.mode);
        e.w->flxG_Click(3, 1);
        // setText bypasses the check on typed keys, so even "abc" can reach the store.
        if (c.typed) e.w->txtEdit->setText(QString::fromUtf8(c.typed));
        e.w->cmdKeys[1]->click();
        const AdrValRecord v = storedVal(1);
        EXPECT_NEAR(v.UmsJahr[2], c.march, 0.006) << c.what;
        // December was not touched, yet it must come back through the same conversion, which shows
        // that months beside the edited one are handled alike.
        EXPECT_NEAR(v.UmsJahr[11], c.mode == 1 ? QV_STD::Round2(QV_STD::Round2(1200 / 1.95583) * 1.95583) : 1200, 0.006)
            << c.what;
        EXPECT_EQ(e.w->EditState, 0);
    }
}

TEST(AdrBookGrid, CancelStoresNothing)
{
    GridEnv e;
    const QByteArray values = adrtest::readAll(e.env.book("DBTVAL.qvd"));
    e.w->flxG_Click(6, 2);
    e.w->txtEdit->setText("1");
    // Leaving the cell has already put the typed 1 into the grid. The cancel therefore has to fill
    // the grid again from the record, where June of the year before is 60.
    e.key(Qt::Key_Down);
    e.w->cmdKeys[0]->click();
    EXPECT_EQ(adrtest::readAll(e.env.book("DBTVAL.qvd")), values);
    EXPECT_EQ(e.g->text(6, 2), "60,00");
}

// ---- the information text -----------------------------------------------------------------------

TEST(AdrBookInfo, LongTextsLiveInTheirFile)
{
    BookEnv env("MTR");
    env.fill(2);
    ADRBOOK* w = openBook("MTR");
    w->vscData->setValue(2);
    // The file name carries the group and the record number in five digits, so books of several
    // groups can share the folder.
    const QString file = env.book("INFOX/MTRInfoX00002.txt");
    // The order of the lengths matters. 257 characters create the file, 256 fit into the record
    // and remove it, 8000 create it again, and 8001 are tried against the limit InfoMax.
    struct Case { int length; bool file; } cases[] = {{257, true}, {256, false}, {8000, true}, {8001, true}};
    for (const Case& c : cases) {
        w->cmdKeys[1]->click();
        const QString text = QString(c.length, QChar('x'));
        w->txtInfo->setPlainText(text);
        w->cmdKeys[1]->click();
        EXPECT_EQ(QFile::exists(file), c.file) << c.length;
        // The record keeps the first 256 characters in each case, also when the full text is in
        // the file.
        EXPECT_EQ(storedVal(2).Info.str(), QString(256, QChar('x'))) << c.length;
        // Reads the address again, so that the text shown comes from the files and not from what
        // was just typed. A text longer than InfoMax comes back cut to that length.
        w->AdrShow();
        EXPECT_EQ(w->txtInfo->toPlainText().size(), std::min(c.length, ADRBOOK::InfoMax)) << c.length;
    }
    closeBook(w);
}

TEST(AdrBookInfo, LegacyFileMovesOnlyWhenItIsTheAddresssOwn)
{
    // With 300 characters the text is longer than the 256 the record holds, so a match can be
    // tested on the first 256 only.
    const QString longText = QString(300, QChar('L'));
    struct Case {
        QString legacy;      // content of InfoX00001.txt, "" none
        QString info;        // the address's stored short text
        bool otherBook;      // another group's book shares the folder
        bool moved;
        const char* what;
    } cases[] = {
        {longText, longText.left(256), false, true, "named and matching: moved"},
        {"kurz", "kurz", false, true, "a short text: shown, no file of the new name"},
        {longText, "etwas anderes", false, false, "not matching: left and ignored"},
        {longText, longText.left(256), true, false, "not named (shared folder): left and ignored"},
        {"", "eigene Info", false, false, "none"},
    };
    for (const Case& c : cases) {
        BookEnv env("KRD");
        env.fill(1);
        AdrHead.Grp = "KRD";
        change(1, [&] { AdrVal.Info = c.info; });
        // Opening another group's book creates its files in the same folder. A text file without a
        // group in its name could then belong to either book, so it must not be taken over.
        if (c.otherBook) {
            AdrDir::reset();
            AdrHead.Grp = "DBT";
            AdrFile("open");
            AdrFile("close");
        }
        AdrDir::reset();
        QDir().mkpath(env.book("INFOX"));
        const QString legacy = env.book("INFOX/InfoX00001.txt");
        const QString current = env.book("INFOX/KRDInfoX00001.txt");
        if (!c.legacy.isEmpty()) adrtest::writeAll(legacy, rt::toCp1252(c.legacy));
        ADRBOOK* w = openBook("KRD");
        // A file that was taken over is shown in full, 300 characters in the first case. Otherwise
        // the short text of the record is shown and the old file is ignored.
        EXPECT_EQ(w->txtInfo->toPlainText(), c.moved ? c.legacy : c.info) << c.what;
        EXPECT_EQ(QFile::exists(legacy), !c.legacy.isEmpty() && !c.moved) << c.what;
        // The old file disappears once it is taken over, but a file of the new name appears only
        // for a text that does not fit into the record. "kurz" has 4 characters and so leaves no
        // file at all.
        EXPECT_EQ(QFile::exists(current), c.moved && c.legacy.size() > 256) << c.what;
        closeBook(w);
    }
}
