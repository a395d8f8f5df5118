// The address book window: set-up per group, opening and closing the book, the record
// form, browsing, and the shell call of the e-mail and internet buttons.
#include "AdrBookTestSupport.h"
#include "LayoutCheck.h"

#include "ADRBOOK.h"
#include "ADR_U.h"
#include "Windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

using namespace ADR_F;
using namespace adrbooktest;
using adrtest::AdrDir;
using rt::Answer;
using rt::test::MsgScript;

// The parameter bit that puts the client into the caption depends on the group: bit 5 does it for
// DBT and VSA, bit 6 for KRD, bit 7 for EGT. MTR with bit 6 and the unknown group XYZ with all
// eight low bits stay without a client.
TEST(AdrBook, CaptionSettingsAndTabsPerGroup)
{
    struct Case {
        const char* grp;
        int bits;   // client parameter bits
        const char* caption;
        const char* key;
        const char* tab2;
        bool dunning;
    } cases[] = {
        {"ADR", 0, "Adressbuch, allgemein ADR - ZEPHANY", "ADRBK", "Personendaten", false},
        {"KRD", 0, "Adressbuch, Allgemein + Lieferanten (KRD) - ZEPHANY", "ADRBKK", "Er&weitert", false},
        {"DBT", 0, "Adressbuch Kunden (DBT) - ZEPHANY", "ADRBKD", "Er&weitert", true},
        {"DBT", 1 << 5, "Adressbuch Kunden (DBT) - Mandant: 007 Muster GmbH - ZEPHANY", "ADRBKD", "Er&weitert", true},
        {"MTR", 1 << 6, "Adressbuch Mieter (MTR) - ZEPHANY", "ADRBKM", "Personendaten", true},
        {"EGT", 1 << 7, "Adressbuch Eigentümer WEG (EGT) - Mandant: 007 Muster GmbH - ZEPHANY", "ADRBKE",
         "Personendaten", true},
        {"VSA", 1 << 5, "Adressbuch Versicherungen (VSA) - Mandant: 007 Muster GmbH - ZEPHANY", "ADRBKVA", nullptr, true},
        {"KRD", 1 << 6, "Adressbuch, Allgemein + Lieferanten (KRD) - Mandant: 007 Muster GmbH - ZEPHANY", "ADRBKK",
         "Er&weitert", false},
        {"XYZ", 0xff, "Adressbuch XYZ - ZEPHANY", "ADRBK", nullptr, true},
    };
    for (const Case& c : cases) {
        BookEnv env;
        // Client number and bits are set before the window is built, because the caption is
        // checked straight after the constructor. Number 7 appears there with three digits, as
        // 007.
        MDT_F::MdtNr = 7;
        MDT_F::Mdt.ParmBits = qint16(c.bits);
        ADRBOOK w(QString::fromLatin1(c.grp));
        const QString grp = QString::fromLatin1(c.grp);
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption)) << c.grp;
        EXPECT_EQ(w.SettingsKey, c.key) << c.grp;
        EXPECT_EQ(AdrHead.Grp.str(), grp) << c.grp;
        // Tabs 1 and 2 are shown but cannot be chosen in this program.
        EXPECT_TRUE(w.TabVisible(1) && !w.TabEnabled(1)) << c.grp;
        EXPECT_TRUE(w.TabVisible(2) && !w.TabEnabled(2)) << c.grp;
        EXPECT_FALSE(w.AgexInUse()) << c.grp;
        // A null tab2 means that the row makes no statement about the tab's text.
        if (c.tab2) {
            EXPECT_EQ(w.SSTab1->tabText(2), QString::fromUtf8(c.tab2)) << c.grp;
        }
        // The window is never shown here, so isVisible() would be false for every field;
        // isHidden() tells whether the field itself was hidden.
        EXPECT_EQ(!w.txtData[26]->isHidden(), c.dunning) << c.grp;
        EXPECT_EQ(w.lblFeld[10]->text(), "Mandant");
        EXPECT_TRUE(w.txtData[20]->isHidden()) << "edition 91 hides the unit";
        EXPECT_EQ(w.SSTab1->currentIndex(), 0);
    }
}

TEST(AdrBook, PersonAccountButtonOnlyFromTheMainMenu)
{
    for (int mode : {0, 1, 2}) {
        BookEnv env;
        QWidget caller;
        CallerForm = &caller;
        SubCall = mode;
        auto* w = new ADRBOOK("DBT");
        EXPECT_EQ(!w->cmdKeys[4]->isHidden(), mode == 0) << mode;
        EXPECT_EQ(caller.isEnabled(), mode == 0) << "another window's caller is disabled while the book is open";
        // Deleted without close() and without running events: enabling the caller and setting
        // SubCall back to 0 must therefore happen in the destruction itself, even for a window
        // that was never shown.
        delete w;
        EXPECT_TRUE(caller.isEnabled());
        EXPECT_EQ(SubCall, 0);
    }
}

// A new user opens "Adressbuch, allgemein" from the main menu, browses 20 addresses and
// closes the window again.
TEST(AdrBook, MainMenuOpensTheGeneralBookBrowsesAndReturns)
{
    // The addresses are made under KRD although the window is opened with "ADR"; the general book
    // reads the supplier files, so it finds these 20.
    BookEnv env("KRD");
    env.fill(20);
    Windows::Install();
    QWidget mainWin;
    mainWin.resize(800, 600);
    mainWin.show();
    MainForm = &mainWin;
    // Caller and main window are the same widget and SubCall is 0, which stands for the main menu.
    // The registry test at the end uses two different widgets and gets OpenMode 1.
    CallerForm = &mainWin;
    ASSERT_TRUE(Windows::Open(Windows::Target::ADRBOOK, "Adressbuch", "ADR"));
    ADRBOOK* w = nullptr;
    // Open() only reports success, so the window has to be looked up among the top-level widgets.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<ADRBOOK*>(t)) w = b;
    ASSERT_NE(w, nullptr);
    // Called by hand, as openBook() does, so that the first display does not depend on the window
    // system delivering an activation.
    w->Form_Activate();
    EXPECT_EQ(w->windowTitle(), "Adressbuch, allgemein ADR - ZEPHANY");
    EXPECT_EQ(AdrHead.Grp.str(), "KRD") << "the general book is kept in the supplier files";
    EXPECT_FALSE(mainWin.isVisible()) << "the book covers the main window";
    EXPECT_EQ(w->lblFeld[20]->text(), "VRR-Kontostand (Mandant 001/2026)");

    EXPECT_EQ(w->vscData->minimum(), 1);
    EXPECT_EQ(w->vscData->maximum(), 20);
    EXPECT_EQ(panel(w, 1), "Datensatz");
    EXPECT_EQ(panel(w, 2), "P:1/20 I:1");
    EXPECT_EQ(w->txtData[3]->text(), "Name 1");
    EXPECT_TRUE(w->lblFeld[0]->font().bold()) << "sort key 0 is the code";
    EXPECT_FALSE(w->lblFeld[3]->font().bold());

    w->vscData->setValue(12);
    EXPECT_EQ(panel(w, 2), "P:12/20 I:12");
    EXPECT_EQ(w->txtData[0]->text(), "A12");

    QTest::keyClick(w->vscData, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(panel(w, 2), "P:13/20 I:13");
    QTest::keyClick(w->vscData, Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(w->vscData, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(panel(w, 2), "P:11/20 I:11");
    EXPECT_EQ(w->txtData[3]->text(), "Name 11");

    // Wheel turns while the scroll bar has the focus move one address each.
    w->activateWindow();
    // A widget has the keyboard focus only inside the active window, so the hasFocus() check below
    // needs the activation to have arrived.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->vscData->setFocus();
    ASSERT_TRUE(w->vscData->hasFocus());
    // One call is one wheel notch of 120 units; a negative dy goes to the next address. From
    // position 11 two such turns give 13, and one turn back gives 12.
    auto wheel = [&](int dy) {
        const QPointF at(5, 5);
        QWheelEvent e(at, w->vscData->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->vscData, &e);
    };
    wheel(-120);   // towards the user
    wheel(-120);
    EXPECT_EQ(panel(w, 2), "P:13/20 I:13");
    wheel(120);
    EXPECT_EQ(panel(w, 2), "P:12/20 I:12");
    // Twelve turns from position 12 would lead to 0; the eleventh reaches 1 and the last must
    // change nothing.
    for (int i = 0; i < 12; ++i) wheel(120);
    EXPECT_EQ(panel(w, 2), "P:1/20 I:1") << "the first address stops the way up";
    w->vscData->setValue(7);

    closeBook(w);
    EXPECT_TRUE(mainWin.isVisible()) << "closing shows the main window again";
    EXPECT_EQ(SubCall, 0);
    EXPECT_EQ(CallerForm, &mainWin);
    // The position stays in the header for the next opening.
    AdrHead = AdrHeadRecord();
    AdrHead.Grp = "KRD";
    // Record 0 is the header. AdrHead was emptied beforehand, so the 7 can only have come from the
    // file.
    AdrFile("get", 0);
    EXPECT_EQ(AdrHead.aktpos, 7);
    AdrFile("close");
}

TEST(AdrBook, OpeningMode2ShowsTheHandedAddressAtItsPosition)
{
    BookEnv env("DBT");
    env.fill(6);
    // Sort order 0 turned round, so that positions and numbers differ.
    QString master = "DBTSTM";
    ASSERT_EQ(IDX_F::IdxFile("open", master, 6), 1);
    IDX_F::IdxList list(7, 0);
    ASSERT_EQ(IDX_F::IdxSortIO("load", list, 6, 0), 1);
    // Positions count from 1, hence the list of seven entries for six addresses. Position p gets
    // record 7 - p, so record 2 stands at position 5, which the panel must show as P:5/6 I:2.
    for (int p = 1; p <= 6; ++p) list[p] = 7 - p;
    IDX_F::IdxSortIO("savetrans", list, 6, 0);
    IDX_F::IdxSortIO("save", list, 6, 0);
    int zero = 0;
    IDX_F::IdxHeader(2, zero);
    IDX_F::IdxFile("close", master);
    AdrDir::reset();

    QWidget caller;
    caller.show();
    CallerForm = &caller;
    SubCall = 2;
    AdrHead.Grp = "DBT";
    AdrFile("get", 0);
    // The address is handed over in the header after record 0 has been read, since that read fills
    // AdrHead and would replace the number.
    AdrHead.AktRec = 2;
    AdrFile("close");
    // No group is passed, so the window has to take DBT from AdrHead.Grp, as its caption then
    // proves.
    ADRBOOK* w = openBook("");
    EXPECT_EQ(w->windowTitle(), "Adressbuch Kunden (DBT) - ZEPHANY");
    EXPECT_EQ(panel(w, 2), "P:5/6 I:2");
    EXPECT_EQ(w->txtData[3]->text(), "Name 2");
    EXPECT_FALSE(caller.isEnabled());
    EXPECT_TRUE(w->cmdKeys[4]->isHidden());
    closeBook(w);
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_EQ(CallerForm, &caller);
}

// Red depends on the group: a positive balance is red for DBT and VSA, a negative one for KRD.
// Zero is black, and so is 0.004 for MTR, which is nothing once rounded to cents.
TEST(AdrBook, BalanceColoursByGroupAndSign)
{
    struct Case { const char* grp; double balance; bool red; } cases[] = {
        {"DBT", 0, false}, {"DBT", 12.5, true}, {"DBT", -12.5, false},
        {"KRD", 0, false}, {"KRD", 12.5, false}, {"KRD", -12.5, true},
        {"MTR", 0.004, false}, {"VSA", 99, true},
    };
    for (const Case& c : cases) {
        BookEnv env(c.grp);
        env.fill(1);
        // setBalance() takes no group, so the group is put into the header before it writes the
        // year's record.
        AdrHead.Grp = c.grp;
        BookEnv::setBalance(1, c.balance);
        AdrDir::reset();
        ADRBOOK* w = openBook(c.grp);
        const QColor text = w->txtData[18]->palette().color(QPalette::Text);
        EXPECT_EQ(text, c.red ? QColor(255, 0, 0) : QColor(0, 0, 0)) << c.grp << " " << c.balance;
        EXPECT_EQ(w->txtData[18]->text(), QV_STD::AmtFormat(0, 2, c.balance).trimmed()) << "currency name behind";
        closeBook(w);
    }
}

TEST(AdrBook, TypedBalanceIsStoredThroughTheCarryForward)
{
    BookEnv env("DBT");
    env.fill(2);
    AdrHead.Grp = "DBT";
    BookEnv::setBalance(2, 100);
    AdrDir::reset();
    ADRBOOK* w = openBook("DBT");
    w->vscData->setValue(2);
    // Amounts are shown in the display currency (the global parameters' mode).
    auto shown = [](double stored) { return QV_STD::AmtFormat(0, 2, stored).trimmed(); };
    EXPECT_EQ(w->txtData[18]->text(), shown(100));
    EXPECT_EQ(w->txtData[3]->text(), "Name 2");

    // Stored without touching the balance: it stays.
    ASSERT_EQ(AdrFile("lock", 2), 1);
    w->txtData[4]->setText("Zusatz neu");
    w->DataSave();
    EXPECT_EQ(shown(Vrr[13]), shown(100)) << "unchanged within the display currency's cents";

    // The text is in the display currency while the record holds the stored amount, so the check
    // below converts Vrr[13] back and allows half a cent.
    w->txtData[18]->setText("250,00");
    w->DataSave();
    AdrFile("unlock");
    VrrFile("get", Year, 2);
    EXPECT_NEAR(QV_STD::AmtToView(Vrr[13]), 250, 0.005);
    // Vrr[0] is the carry-forward and Vrr[13] the balance. No month has a movement, so the two
    // must agree: the typed 250 replaces the 100 by changing Vrr[0] alone.
    EXPECT_NEAR(Vrr[0], Vrr[13], 0.01) << "the difference went into the carry-forward";
    AdrFile("get", 2);
    EXPECT_EQ(Adr.Zusatz.str().trimmed(), "Zusatz neu");
    EXPECT_EQ(AdrHead.Changed, 0);
    w->AdrShow();
    EXPECT_EQ(w->txtData[18]->text(), QV_STD::NumFormat(250) + " " + QV_STD::CurrName(QV_STD::WhgModus).trimmed());
    closeBook(w);
}

TEST(AdrBook, FormFieldsComeFromTheRecordsAndGoBack)
{
    BookEnv env("DBT");
    env.fill(1);
    AdrHead.Grp = "DBT";
    AdrFile("get", 1);
    Adr.Strasse = "Hauptstraße 5";
    // Lower case on purpose: the form shows "AB", and saving writes that back, padded with blanks
    // to four characters.
    Adr.Kenner = "ab";
    AdrVal.Telefon = "0711 123";
    AdrVal.EMail = "   ";
    AdrVal.HomePage = "www.example.org";
    AdrVal.Rabatt = 3.5;
    AdrVal.Mandant = 7;
    AdrVal.Mahnungen = 4;
    AdrVal.Flags = 1;
    // Years count from 1900, so 126, 3, 9 is shown as 09.03.2026.
    AdrVal.LtzBew = rt::PackedDate(126, 3, 9);
    AdrVal.Info = "Kurzinfo";
    AdrFile("put", 1);
    AdrDir::reset();
    ADRBOOK* w = openBook("DBT");
    EXPECT_EQ(w->txtData[5]->text(), "Hauptstraße 5");
    EXPECT_EQ(w->cboData[3]->currentText(), "AB");
    EXPECT_EQ(w->txtData[8]->text(), "0711 123");
    EXPECT_EQ(w->txtData[16]->text(), "09.03.2026");
    EXPECT_EQ(w->txtData[22]->text(), "3,50 %");
    EXPECT_EQ(w->txtData[19]->text(), "007");
    EXPECT_EQ(w->txtData[26]->text(), "4");
    EXPECT_TRUE(w->chkData[0]->isChecked());
    EXPECT_EQ(w->txtInfo->toPlainText(), "Kurzinfo");
    EXPECT_FALSE(w->cmdMailto->isEnabled()) << "an e-mail address of blanks";
    EXPECT_TRUE(w->cmdWebCall->isEnabled());

    // The form back into the records: the dunning count is never written by it.
    ASSERT_EQ(AdrFile("lock", 1), 1);
    // Typed with its percent sign, as the field shows it; saving has to read 5.25 out of the text.
    w->txtData[22]->setText("5,25 %");
    w->txtData[26]->setText("99");
    w->chkData[0]->setChecked(false);
    w->txtData[12]->setText("31.12.2027");
    w->DataSave();
    AdrFile("unlock");
    AdrFile("get", 1);
    EXPECT_DOUBLE_EQ(AdrVal.Rabatt, 5.25);
    EXPECT_EQ(AdrVal.Mahnungen, 4);
    EXPECT_EQ(AdrVal.Flags & 1, 0);
    EXPECT_EQ(QV_STD::PackedToTextLong(AdrVal.Bis), "31.12.2027");
    EXPECT_EQ(AdrVal.Mandant, 7);
    EXPECT_EQ(Adr.Kenner.str(), "AB  ");
    closeBook(w);
}

TEST(AdrBook, CarriedOverBalanceMovesIntoTheCarryForwardOnFirstDisplay)
{
    BookEnv env("KRD");
    env.fill(1);
    AdrHead.Grp = "KRD";
    BookEnv::setBalance(1, 10);
    AdrFile("get", 1);
    // The record is read before and written after this change, so its other values are kept. The
    // 40 carried over and the 10 already in the year file must show as 50.
    AdrVal.VrrAlt = 40;
    AdrFile("put", 1);
    AdrDir::reset();
    ADRBOOK* w = openBook("KRD");
    EXPECT_EQ(w->txtData[18]->text(), QV_STD::AmtFormat(0, 2, 50).trimmed());
    closeBook(w);
    AdrDir::reset();
    AdrHead.Grp = "KRD";
    AdrFile("get", 1);
    // The old amount has to be cleared once it is in Vrr[0]; if it stayed at 40, a later display
    // could add it again.
    EXPECT_EQ(AdrVal.VrrAlt, 0);
    VrrFile("get", Year, 1);
    EXPECT_NEAR(Vrr[0], 50, 0.001);
    EXPECT_NEAR(Vrr[13], 50, 0.01);
    AdrDir::reset();
}

TEST(AdrBook, NewUnsortedAddressesAreCountedAndOfferedForReorganisation)
{
    BookEnv env("DBT");
    env.fill(10);
    AdrHead.Grp = "DBT";
    AdrFile("open");
    // Added without sorting afterwards: records 1 to 10 are in the sort order and 11 to 13 are
    // not, which gives FirstUnsorted 11 and "Neu:3".
    for (int i = 0; i < 3; ++i) adrtest::addAddress(QString("N%1").arg(i), "Neu");
    AdrDir::reset();
    ADR_U::AdrLstMax = 3;
    ADRBOOK* w = openBook("DBT");
    EXPECT_EQ(w->FirstUnsorted, 11);
    EXPECT_TRUE(w->ReorgPending);
    EXPECT_EQ(panel(w, 2), "P:1/13 I:1 Neu:3");
    EXPECT_EQ(ADR_U::AdrLstMax, 0) << "opening the book clears the marks";
    // Opening has cleared the marks, so they are set again for the status line. The count is
    // appended to a text, but an empty text stays empty even with three marks.
    ADR_U::AdrLstMax = 3;
    w->StatusText("Datensatz");
    EXPECT_EQ(panel(w, 1), "Datensatz  -  (3 markierte Datensätze)");
    w->StatusText("");
    EXPECT_EQ(panel(w, 1), "");
    // The script must be in place before the window closes, because the question comes up during
    // the close. With No the window still goes, as closeBook() checks.
    MsgScript boxes{{"Sollen die geänderten Daten reorganisiert (sortiert) werden?", Answer::No}};
    closeBook(w);
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(boxes.seen()[0].title, "Datenänderung");
}

TEST(AdrBook, EmptyBookShowsNoDataAndClosingDuringAnEntryIsRefused)
{
    BookEnv env("VSA");
    env.fill(2);
    ADRBOOK* w = openBook("VSA");
    // A book whose standard addresses could not be made is shown empty.
    AdrHead.anzd = 0;
    w->AdrShow();
    EXPECT_EQ(panel(w, 1), "Datensatz - keine Daten!");
    EXPECT_EQ(panel(w, 2), "P:1/0 I:0");
    EXPECT_EQ(w->txtData[3]->text(), "");
    AdrHead.anzd = 2;
    w->AdrShow();
    w->SetEditState(1);
    EXPECT_EQ(w->cmdKeys[0]->text().remove('&'), "Abbruch");
    EXPECT_EQ(w->cmdKeys[1]->text(), "&Ok");
    EXPECT_FALSE(w->cmdKeys[3]->isEnabled());
    EXPECT_FALSE(w->vscData->isEnabled());
    EXPECT_EQ(panel(w, 1), "Dateneingabe");
    {
        MsgScript boxes{{"Beenden Sie zunächst die Dateneingabe.", Answer::Ok}};
        // Plain close() instead of closeBook(), which expects the window to be deleted; here it
        // has to stay open.
        w->close();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_TRUE(w->isVisible());
    // Without leaving the entry state the final closeBook() would be refused in the same way.
    w->SetEditState(0);
    EXPECT_EQ(w->cmdKeys[0]->text().remove('&'), "Schließen");
    EXPECT_TRUE(w->vscData->isEnabled());
    closeBook(w);
}

TEST(AdrBook, ResizingBelowTheMinimumSnapsBack)
{
    BookEnv env("DBT");
    env.fill(2);
    ADRBOOK* w = openBook("DBT");
    rt::moveWindow(w, 0, 0, 6000, 4000);
    // The correction of the size may need a turn of the event loop, so the rectangle is read after
    // it.
    QApplication::processEvents();
    const rt::TwipsRect r = rt::windowRect(w);
    EXPECT_NEAR(r.width, ADRBOOK::MinWidth, rt::TwipsPerPixel);   // to the pixel
    // With the book open the least height is what shows the whole record form under the
    // toolbar, more than the designed least height.
    EXPECT_GT(r.height, ADRBOOK::MinHeight);
    QApplication::processEvents();
    const QStringList faults = rt::test::layoutFaults(w);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    closeBook(w);
}

TEST(AdrBook, ShellCallOpensOnlyWebAndMailAddresses)
{
    struct Case { const char* text; const char* opened; } cases[] = {
        {"http://example.org/a", "http://example.org/a"},
        {"https://example.org", "https://example.org"},
        {"www.example.org", "http://www.example.org"},
        {"mailto:info@example.org", "mailto:info@example.org"},
        {"mailto:info@example.org?subject=x", nullptr},
        {"mailto:a@b.de&bcc=c@d.de", nullptr},
        {"file:///etc/passwd", nullptr},
        {"\\\\server\\share\\prog.exe", nullptr},
        {"C:\\Programme\\tool.exe", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"calc.exe", "http://calc.exe"},   // a host name by its form: a web address, never run
        {"my docs/x.y", nullptr},
        {"ftp://example.org", nullptr},
        {"javascript:alert(1)", nullptr},
        {"", nullptr},
    };
    BookEnv env("DBT");
    ADRBOOK w("DBT");
    QStringList opened;
    // Takes the place of the desktop's opener, so no browser or mail program starts; returning
    // true reports the call as successful.
    rt::test::ScopedUrlOpener opener([&](const QUrl& u) {
        opened << u.toString();
        return true;
    });
    for (const Case& c : cases) {
        opened.clear();
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ADRBOOK::ShellTarget(text), c.opened ? QString::fromUtf8(c.opened) : QString()) << c.text;
        MsgScript boxes;
        // A refused text must bring up exactly this message, while for an accepted one the script
        // stays empty.
        if (!c.opened) boxes.add({"kann nicht aufgerufen werden", Answer::Ok});
        w.ShellCall(text);
        EXPECT_TRUE(boxes.done()) << c.text;
        EXPECT_EQ(opened.size(), c.opened ? 1 : 0) << c.text;
    }
}

// While the window has the book open another copy creates an address; closing the
// window keeps that address and the counts.
TEST(AdrBook, ClosingKeepsAnotherCopysNewAddress)
{
    BookEnv env("KRD");
    env.fill(3);
    ADRBOOK* w = openBook("KRD");
    // Gives the window a header field of its own to write on closing, position 3, beside the
    // counts that the other copy changes.
    w->vscData->setValue(3);
    auto other = rt::test::spawnHelper("adr", env.dir, QStringList{"KRD"});
    ASSERT_TRUE(other->ready());
    EXPECT_EQ(other->send("new"), "4");
    // The window read its header when there were three addresses. Writing that header back whole
    // would set the counts to 3 again and lose the fourth address.
    closeBook(w);
    EXPECT_TRUE(other->send("head").startsWith("4 4 "));
    EXPECT_EQ(other->finish(), 0);
    AdrDir::reset();
    AdrHead.Grp = "KRD";
    AdrFile("get", 0);
    EXPECT_EQ(AdrHead.RecMax, 4);
    EXPECT_EQ(AdrHead.anzd, 4);
    EXPECT_EQ(AdrHead.aktpos, 3) << "the window's own field is written";
    AdrFile("get", 4);
    EXPECT_EQ(Adr.Code.str().trimmed(), "00004");
    AdrDir::reset();
}

// A window that opens the book through the registry without setting SubCall counts as
// another window: its caller is disabled until the book closes.
TEST(AdrBook, RegistryOpenedByAnotherWindowDisablesItsCaller)
{
    BookEnv env("KRD");
    env.fill(2);
    Windows::Install();
    QWidget mainWin, caller;
    MainForm = &mainWin;
    caller.show();
    CallerForm = &caller;
    AdrHead.Grp = "KRD";
    // SubCall is 0 from BookEnv and the group is empty: the window has to work out OpenMode 1
    // itself and take KRD from AdrHead.
    ASSERT_TRUE(Windows::Open(Windows::Target::ADRBOOK, "Adressbuch", QString()));
    ADRBOOK* w = nullptr;
    // Only a visible book counts, so a hidden one among the top-level widgets is passed over.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<ADRBOOK*>(t); b && b->isVisible()) w = b;
    ASSERT_NE(w, nullptr);
    w->Form_Activate();
    EXPECT_EQ(w->OpenMode, 1);
    EXPECT_EQ(w->windowTitle(), "Adressbuch, Allgemein + Lieferanten (KRD) - ZEPHANY");
    EXPECT_FALSE(caller.isEnabled());
    EXPECT_TRUE(w->cmdKeys[4]->isHidden());
    EXPECT_EQ(panel(w, 2), "P:1/2 I:1");
    closeBook(w);
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_EQ(SubCall, 0);
}
