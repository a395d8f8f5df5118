// The client-company master window: the client list, editing the current record under
// its record lock (refused while another copy holds it), storing, cancelling, new,
// delete with the client directory (refused while another copy uses the client
// company), restoring the list, choosing, the global switches under the header lock,
// the button row and the window's set-up.
#include "FBSTAMM.h"

#include "ADR_F.h"
#include "ADR_U.h"

#include "FibuTestSupport.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "TestSupport.h"
#include "Windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using rt::Answer;
using rt::test::Expect;
using rt::test::MsgScript;

namespace {

// A table of `count` client companies "Firma n", "Weg n", "Ort n", client 1 current.
struct StammEnv : fibutest::FibuDir {
    // Client 1 has to exist after MdtLast(), since the loop adds only the numbers from 2 on. At
    // the end both the number and the record buffer stand on client 1, as a window expects of a
    // current client.
    explicit StammEnv(int count = 3)
    {
        // The day from which a reset client gets its periods: month 3, year 126.
        Heute = "15.03.2026";
        UsrSlot = 0;
        QV_Sys::SysVar = {};
        MDT_F::MdtNr = 0;
        MDT_F::MdtPrev = 0;
        MDT_F::MdtLast();
        for (int n = 2; n <= count; ++n) MDT_F::MdtNew();
        for (int n = 1; n <= count; ++n) {
            // Records are changed through the one global buffer: read, alter, write back. Skipping
            // the read would store the previous client's data under this number.
            MDT_F::MdtFile("get", n);
            MDT_F::Mdt.Name = QStringLiteral("Firma %1").arg(n);
            MDT_F::Mdt.Strasse = QStringLiteral("Weg %1").arg(n);
            MDT_F::Mdt.Ort = QStringLiteral("Ort %1").arg(n);
            MDT_F::MdtFile("put", n);
        }
        MDT_F::MdtNr = 1;
        MDT_F::MdtFile("get", 1);
    }
    ~StammEnv()
    {
        // Releases the header in case a test ended inside its lock.
        MDT_F::MdtFile("unlock", 0);
        MDT_F::MdtNr = 0;
    }
    // Reads from the file, so it shows what was stored and not what a window holds. The global
    // record buffer is left on client n afterwards.
    static MDT_F::MdtRecord record(int n)
    {
        MDT_F::MdtFile("get", n);
        return MDT_F::Mdt;
    }
    static MDT_F::MdtHeader header()
    {
        // Unlike record(), this puts the buffer back: it also carries marks such as MdtChgFlag
        // which the window may still need, and a test's look at the file must not wipe them.
        const MDT_F::MdtHeader keep = MDT_F::MdtHead;
        MDT_F::MdtFile("get", 0);
        const MDT_F::MdtHeader h = MDT_F::MdtHead;
        MDT_F::MdtHead = keep;
        return h;
    }
    // Leaves a gap: the record is emptied, but the count in the header stays, as after deleting a
    // client in the middle.
    static void freeRecord(int n)
    {
        MDT_F::MdtFile("null");
        MDT_F::MdtFile("put", n);
    }
    // The choice dialog as the shell shows it: choosing makes n current and marks the
    // header buffer; n = 0 cancels.
    static void chooseWith(int n)
    {
        // The number is captured by value because the hook runs later, when a menu command asks
        // for a choice and this function has long returned.
        FBSTAMM::Open().MdtChoice = [n](FBSTAMM&) {
            if (n > 0 && MDT_F::MdtChoose(n, n) == 1) {
                MDT_F::MdtFile("get", n);
                MDT_F::MdtHead.MdtChgFlag = 1;
            } else {
                // Cancelling has to clear the mark, or one left from an earlier choice would look
                // like a new one.
                MDT_F::MdtHead.MdtChgFlag = 0;
            }
        };
    }
    // Saves the hooks, which the tests replace freely, and puts them back when the environment
    // goes.
    rt::test::Restore<FBSTAMM::Openers> openers{FBSTAMM::Open()};
    // With no patience a lock held by another copy is reported at once, so the refusal tests do
    // not sit through the waiting time.
    rt::test::Restore<int> patience{QV_FIL::RecLockPatienceMs, 0};
};

std::unique_ptr<FBSTAMM> openWindow()
{
    // Shown and given its pending events, because what happens at opening, such as closing again
    // without a client, may be queued. The caller owns the window.
    auto w = std::make_unique<FBSTAMM>();
    w->show();
    QApplication::processEvents();
    return w;
}

QStringList listTexts(const FBSTAMM& w)
{
    QStringList l;
    for (int r = 0; r < w.lstMdtList->count(); ++r) l << w.lstMdtList->item(r)->text();
    return l;
}

} // namespace

TEST(Fbstamm, ListShowsUsedClientCompaniesOnly)
{
    StammEnv env(7);
    MDT_F::MdtFile("get", 7);
    MDT_F::Mdt.Name = "A";
    MDT_F::Mdt.Strasse = "B";
    MDT_F::Mdt.Ort = "C";
    MDT_F::MdtFile("put", 7);
    StammEnv::freeRecord(3);
    // Only the number is set, not the record buffer, so the window must read client 4 itself to
    // show "Firma 4".
    MDT_F::MdtNr = 4;
    auto w = openWindow();
    const QStringList l = listTexts(*w);
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l[0], "001 - Firma 1, Weg 1, Ort 1");
    // Number 3 was freed, so row 2 shows client 4: row and client number part ways from here on.
    EXPECT_EQ(l[2], "004 - Firma 4, Weg 4, Ort 4");
    EXPECT_EQ(l[5], "007 - A, B, C");
    // Element 0 holds the number of rows, the client numbers follow in list order; row r therefore
    // belongs to element r + 1.
    EXPECT_EQ(w->MdtList, (std::vector<int>{6, 1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(w->lstMdtList->currentItem()->data(Qt::UserRole).toInt(), 4);
    EXPECT_EQ(w->txtMdtInfo->text(), "004");
    EXPECT_EQ(w->txtData[0]->text(), "Firma 4");
    // Shown rows against the header's count, which still includes the freed record.
    EXPECT_EQ(w->stbStatus->panelText(1), "Stammdaten - Mandanten: 6 von 7");
    EXPECT_EQ(w->windowTitle(), "Fibu Stammdaten/Mandanten - Quorvane ZEPHANY");
    // This program's frames: list, master data, address books, house banks.
    EXPECT_EQ(w->fraMdt[0]->title(), "Mandanten - Übersicht");
    EXPECT_TRUE(w->fraMdt[0]->isVisible());
    EXPECT_TRUE(w->fraMdt[2]->isVisible());
    EXPECT_TRUE(w->fraMdt[4]->isVisible());
    EXPECT_TRUE(w->fraMdt[5]->isVisible());
    EXPECT_FALSE(w->fraMdt[1]->isVisible());
    EXPECT_FALSE(w->fraMdt[3]->isVisible());
    // isVisibleTo asks about the box's own state, independent of whether the window itself is on
    // screen.
    EXPECT_FALSE(w->chkParmM[7]->isVisibleTo(w.get()));
    EXPECT_TRUE(w->chkParmM[4]->isVisibleTo(w.get()));
}

TEST(Fbstamm, YearListsFollowTheSettingsYear)
{
    StammEnv env;
    // One year ahead and fifteen back: 2027 down to 2011 are 17 entries.
    auto w = openWindow();
    // Settings year 2026 (today of the global parameters): 2027 down to 2011.
    ASSERT_EQ(w->cboJahr[0]->count(), 17);
    EXPECT_EQ(w->cboJahr[0]->itemText(0), "2027");
    EXPECT_EQ(w->cboJahr[0]->itemText(16), "2011");
    // Twelve months between carry-forward and closing make the index equal the month number: 0
    // VORTRAG, 1 to 12 the months, 13 ABSCHLUSS.
    ASSERT_EQ(w->cboMonat[1]->count(), 14);
    EXPECT_EQ(w->cboMonat[1]->itemText(0), "VORTRAG");
    EXPECT_EQ(w->cboMonat[1]->itemText(13), "ABSCHLUSS");
}

TEST(Fbstamm, ButtonRowByState)
{
    StammEnv env;
    auto w = openWindow();
    // "&Buchungskenner" leaves its B to the menu "&Bearbeiten".
    const QStringList viewing = {"&Schließen", "Daten&Eingabe", "&Kontenplan", "B&uchungskenner", "Fibu&parameter",
                                 "K&ostenstellen"};
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(w->cmdKeys[i]->text(), viewing[i]) << i;
        EXPECT_TRUE(w->cmdKeys[i]->isEnabled()) << i;
    }
    EXPECT_EQ(w->defaultButton(), w->cmdKeys[1]);
    // Starts editing, the same action as "Daten&Eingabe". It can be refused, so the tests check
    // EditState before they type.
    w->MenuCmd(2, 0);
    ASSERT_EQ(w->EditState, 1);
    EXPECT_EQ(w->Tag, "EDIT");
    EXPECT_EQ(w->cmdKeys[0]->text(), "&Abbruch");
    EXPECT_EQ(w->cmdKeys[1]->text(), "&Ok");
    // The button keeps its place but changes its meaning from starting to storing, and as Ok it is
    // no longer the default button.
    EXPECT_NE(w->defaultButton(), w->cmdKeys[1]);
    for (int i = 2; i <= 5; ++i) EXPECT_FALSE(w->cmdKeys[i]->isEnabled()) << i;
    // With the list locked the current client cannot change while its record is being edited.
    EXPECT_FALSE(w->lstMdtList->isEnabled());
    EXPECT_EQ(w->stbStatus->panelText(1), "Dateneingaben");
    {
        MsgScript boxes{{"Beenden Sie zunächst die Dateneingabe.", Answer::Ok}};
        // Closing during editing is refused with a box; the window stays and the input is kept
        // until Ok or Abbruch.
        w->close();
        EXPECT_TRUE(w->isVisible());
    }
    w->cmdKeys[0]->click();
    EXPECT_EQ(w->EditState, 0);
    EXPECT_EQ(w->Tag, "STAMM");
    EXPECT_TRUE(w->lstMdtList->isEnabled());
}

TEST(Fbstamm, OkStoresTheRecordByItsRules)
{
    StammEnv env;
    auto w = openWindow();
    w->MenuCmd(2, 0);
    ASSERT_EQ(w->EditState, 1);
    // The field already holds "Firma 1"; without the selection the new name would be added to it.
    w->txtData[0]->selectAll();
    QTest::keyClicks(w->txtData[0], "Neue Firma");
    w->txtData[4]->clear();
    QTest::keyClicks(w->txtData[4], "12345678901234567890");   // 20 characters
    struct Sel { int box, index; } sels[] = {{0, 13}, {1, 0}};  // ABSCHLUSS as period, VORTRAG as month
    for (const Sel& s : sels) {
        w->cboMonat[s.box]->setCurrentIndex(s.index);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // test sends it itself.
        emit w->cboMonat[s.box]->activated(s.index);
    }
    w->cboJahr[0]->setEditText("2025");
    w->chkParmM[2]->click();   // letterhead, bit 8
    w->cmdKeys[1]->click();
    EXPECT_EQ(w->EditState, 0);

    const MDT_F::MdtRecord r = StammEnv::record(1);
    EXPECT_EQ(r.Name.str().trimmed(), "Neue Firma");
    // The stored field is 16 characters long, so the last four of the 20 typed are dropped.
    EXPECT_EQ(r.SteuerNr.str(), "1234567890123456");
    // The booking period accepts 13, whereas the current month must be a real one: VORTRAG, index
    // 0, is stored as 1, and ABSCHLUSS as 12 further down.
    EXPECT_EQ(r.BuchMonat, 13);
    // The typed year is stored without 1900: 2025 becomes 125.
    EXPECT_EQ(r.BuchJahr, 125);
    EXPECT_EQ(r.AktMonat, 1);
    EXPECT_EQ(r.AktJahr, 126);
    EXPECT_TRUE(QV_STD::BitTest(r.ParmBits, 8));
    // Storing also renews the list row, which is built from name, street and town.
    EXPECT_EQ(listTexts(*w)[0], "001 - Neue Firma, Weg 1, Ort 1");
    // The record lock is free again: this copy can take it once more without a box.
    EXPECT_EQ(MDT_F::MdtFile("lock", 1), 1);
    // Given back at once, since the second round of editing needs the same lock.
    MDT_F::MdtFile("unlock", 1);

    // ABSCHLUSS as current month is December.
    w->MenuCmd(2, 0);
    w->cboMonat[1]->setCurrentIndex(13);
    emit w->cboMonat[1]->activated(13);
    w->cmdKeys[1]->click();
    EXPECT_EQ(StammEnv::record(1).AktMonat, 12);
}

TEST(Fbstamm, AbbruchWritesNothingAndShowsTheStoredValues)
{
    StammEnv env;
    auto w = openWindow();
    // The whole table is compared byte by byte, so a write to another record or to the header
    // would show too.
    const QByteArray before = rt::test::readAll(env.data("MDTLIB.DAT"));
    w->MenuCmd(2, 0);
    QTest::keyClicks(w->txtData[1], "Zusatz");
    w->chkParmM[5]->click();
    w->cmdKeys[0]->click();
    EXPECT_EQ(rt::test::readAll(env.data("MDTLIB.DAT")), before);
    EXPECT_EQ(w->txtData[1]->text(), "");
    EXPECT_FALSE(w->chkParmM[5]->isChecked());
    // Ok without any change writes nothing either.
    w->MenuCmd(2, 0);
    // Ok compares nothing by itself on screen here: with no field changed, the file has to stay as
    // it was.
    w->cmdKeys[1]->click();
    EXPECT_EQ(rt::test::readAll(env.data("MDTLIB.DAT")), before);
}

TEST(Fbstamm, PaymentKeyOfASlotWithoutBankIsDropped)
{
    StammEnv env;
    MDT_F::MdtFile("get", 1);
    MDT_F::Mdt.HausBank[0] = 0;
    // Stores a payment key with no bank in the same slot, a state the window has to clear up
    // rather than show.
    MDT_F::Mdt.BankKey[0] = "BANK";
    MDT_F::MdtFile("put", 1);
    auto w = openWindow();
    EXPECT_EQ(w->cboBC[0]->currentIndex(), -1);
    EXPECT_FALSE(w->lblAutoBC->isVisible());
    w->MenuCmd(2, 0);
    // Some real change is needed, because Ok without one writes nothing and the old key would stay
    // in the record.
    QTest::keyClicks(w->txtData[5], "FA Freiburg");
    // "- - -" is stored as its first four characters.
    const int dash = w->cboBC[1]->findText("- - -");
    ASSERT_GE(dash, 0);
    w->cboBC[1]->setCurrentIndex(dash);
    emit w->cboBC[1]->activated(dash);
    w->cmdKeys[1]->click();
    const MDT_F::MdtRecord r = StammEnv::record(1);
    // The key of slot 0 is gone although its box was not touched: it is blanked on storing because
    // the slot has no bank.
    EXPECT_EQ(r.BankKey[0].str(), "    ");
    EXPECT_EQ(r.BankKey[1].str(), "- - ");
    EXPECT_EQ(r.Finanzamt.str().trimmed(), "FA Freiburg");
    EXPECT_EQ(w->cboBC[1]->currentIndex(), -1);
}

TEST(Fbstamm, HouseBankFoundByCodeOrNamePrefix)
{
    StammEnv env;
    ADR_F::AdrReset();
    ADR_F::AdrHead = ADR_F::AdrHeadRecord();
    // The new records go into this group's book, the one the window searches for house banks.
    ADR_F::AdrHead.Grp = "KRD";
    for (const auto& [code, name] : {std::pair{"B1", "Aachener Bank"}, std::pair{"B2", "Sparkasse"},
                                     std::pair{"B3", "Volksbank"}}) {
        int fu = 0;
        // Returns the number of the new record; the rows below rely on 1, 2 and 3 being given in
        // this order.
        const int n = ADR_F::AdrNewRec(1, fu, 0);
        ASSERT_GT(n, 0);
        ADR_F::Adr.Code = code;
        ADR_F::Adr.Name = name;
        ADR_F::AdrFile("put", n);
    }
    ADR_F::AdrFile("close");
    int picks = 0;
    // Replaces the pick list by a counter, so that the test sees when it would open without having
    // to serve it.
    rt::test::Restore<std::function<void()>> pickList(ADR_U::AdrLstShow, [&picks] { ++picks; });
    auto w = openWindow();
    struct Case {
        const char* typed;
        int nr;
        const char* shown;
        int picks;
    } cases[] = {
        {"b2", 2, "B2", 0},
        {"*volks", 3, "B3", 0},
        {"+SPAR", 2, "B2", 0},
        {"B", 0, "", 1},       // several: the pick list decides
        {"Z", 0, "", 2},       // none: the pick list shows the whole book
    };
    // The pick count is a running total: "B" fits three codes and raises it to 1, "Z" fits none
    // and raises it to 2. A single hit, by code or by name after "*" or "+", leaves it alone
    // whatever the case of the letters.
    for (const Case& c : cases) {
        w->txtBC[1]->setText(c.typed);
        w->BankAdr("adr", 1);
        // In the unclear cases the bank found by the row before must be cleared to 0, not kept.
        EXPECT_EQ(MDT_F::Mdt.HausBank[1], c.nr) << c.typed;
        EXPECT_EQ(w->txtBC[1]->text(), c.shown) << c.typed;
        EXPECT_EQ(picks, c.picks) << c.typed;
    }
    ADR_F::AdrReset();
}

TEST(Fbstamm, EditRefusedWhileAnotherCopyEditsTheRecord)
{
    StammEnv env;
    auto other = rt::test::spawnHelper("fbstamm-edit", env.dir, 1);
    // Only after this does the helper surely hold the record; opening for editing earlier could
    // succeed.
    ASSERT_TRUE(other->ready());
    auto w = openWindow();
    {
        // Cancel gives up the attempt on the lock, and the window must then look just as it did
        // before: state, tag, status line and buttons.
        MsgScript boxes{{"Daten in Bearbeitung!", Answer::Cancel}};
        w->MenuCmd(2, 0);
    }
    EXPECT_EQ(w->EditState, 0);
    EXPECT_EQ(w->Tag, "STAMM");
    EXPECT_EQ(w->stbStatus->panelText(1), "Stammdaten - Mandanten: 3 von 3");
    EXPECT_EQ(w->cmdKeys[1]->text(), "Daten&Eingabe");
    // Once the other copy has stored and let go, this copy edits what it stored.
    MDT_F::MdtFile("get", 1);
    MDT_F::Mdt.Name = "Von der anderen Kopie";
    // Writes what stands for the other copy's input before the lock is let go, behind the back of
    // the window, which still shows the old name.
    MDT_F::MdtFile("put", 1);
    EXPECT_EQ(other->send("release"), "ok");
    w->MenuCmd(2, 0);
    EXPECT_EQ(w->EditState, 1);
    // Starting to edit reads the record again. With the old values in the fields, Ok would
    // overwrite the other copy's change.
    EXPECT_EQ(w->txtData[0]->text(), "Von der anderen Kopie");
    w->cmdKeys[0]->click();
    other->finish();
}

// A gap is filled before the table grows: with 2 freed the new client gets 2, otherwise 4.
TEST(Fbstamm, NewClientCompanyTakesTheFirstFreeNumber)
{
    struct Case { int freed, expected; } cases[] = {{0, 4}, {2, 2}};
    for (const Case& c : cases) {
        StammEnv env(3);
        if (c.freed) StammEnv::freeRecord(c.freed);
        auto w = openWindow();
        {
            MsgScript boxes{{"Neuanlage eines Mandanten?", Answer::Yes}};
            w->MenuCmd(1, 2);
        }
        EXPECT_EQ(MDT_F::MdtNr, c.expected) << c.freed;
        // The default name contains the number padded to three digits, for example "Mandant 004".
        EXPECT_EQ(w->txtData[0]->text(), QStringLiteral("Mandant %1").arg(c.expected, 3, 10, QChar('0'))) << c.freed;
        EXPECT_EQ(w->txtMdtInfo->text(), QStringLiteral("%1").arg(c.expected, 3, 10, QChar('0')));
        // Three clients give 3 + 1 = 4 rows; with one freed 3 - 1 + 1 = 3.
        EXPECT_EQ(w->lstMdtList->count(), 3 - (c.freed ? 1 : 0) + 1);
        // Filling the gap leaves the count at 3, because the freed record was still counted; only
        // an appended client raises it to 4.
        EXPECT_EQ(StammEnv::header().Anz, 4 - (c.freed ? 1 : 0));
        // No answers No: nothing is made.
        {
            MsgScript boxes{{"Neuanlage eines Mandanten?", Answer::No}};
            w->MenuCmd(1, 2);
        }
        EXPECT_EQ(StammEnv::header().Anz, 4 - (c.freed ? 1 : 0));
    }
}

TEST(Fbstamm, DeleteRemovesRecordAndWholeDirectory)
{
    // Deleting the last client company lowers the count; one in the middle leaves a gap.
    struct Case { int nr, anz; } cases[] = {{5, 4}, {3, 5}};
    for (const Case& c : cases) {
        StammEnv env(5);
        MDT_F::MdtNr = c.nr;
        const QString dir = env.mdt(c.nr);
        // Nested folders with a file at the bottom, since a directory can only be removed once
        // everything below it is gone.
        ASSERT_TRUE(QDir().mkpath(dir + "FIBU2026/ARCHIV/ALT"));
        ASSERT_TRUE(rt::test::writeAll(dir + "FIBU2026/ARCHIV/ALT/JRN03.DAT", "x"));
        ASSERT_TRUE(rt::test::writeAll(dir + "FBSYS.CFG", QByteArray(128, '\0')));
        auto w = openWindow();
        // Must be set before the delete: with the current client gone the window asks for another,
        // and this hook answers with 2.
        StammEnv::chooseWith(2);
        {
            const QString nnn = QStringLiteral("%1").arg(c.nr, 3, 10, QChar('0'));
            MsgScript boxes{{"Löschen des Mandant Nr. " + nnn + "?", Answer::Yes},
                            {"Achtung! Die Daten des Mandant Nr. " + nnn, Answer::Yes},
                            {"Es ist kein Mandant ausgewählt", Answer::Yes}};
            // Two confirmations, then the question about choosing another client; Yes to the last
            // one leads to the choice.
            w->MenuCmd(1, 3);
        }
        EXPECT_FALSE(QFileInfo::exists(dir)) << c.nr;
        // The number 0 marks the record as free, also for client 5, which now lies beyond the
        // count.
        EXPECT_EQ(StammEnv::record(c.nr).Nr, 0);
        const MDT_F::MdtHeader h = StammEnv::header();
        EXPECT_EQ(h.Anz, c.anz);
        EXPECT_EQ(h.MdtLast, 2);   // written by the choice that followed
        EXPECT_EQ(MDT_F::MdtNr, 2);
        // Four clients remain either way, but the status line differs: "4 von 4" after deleting
        // the last one, "4 von 5" with a gap.
        EXPECT_EQ(w->lstMdtList->count(), 4);
        EXPECT_EQ(w->stbStatus->panelText(1), QStringLiteral("Stammdaten - Mandanten: 4 von %1").arg(c.anz));
        EXPECT_TRUE(w->isVisible());
    }
}

TEST(Fbstamm, DeleteDeclinedOrWithoutChoiceClosesNothingOrTheWindow)
{
    StammEnv env(3);
    MDT_F::MdtNr = 3;
    auto w = openWindow();
    {
        MsgScript boxes{{"Löschen des Mandant Nr. 003?", Answer::No}};
        // A No to the first question ends the command, so no second box is scripted.
        w->MenuCmd(1, 3);
    }
    EXPECT_EQ(StammEnv::record(3).Nr, 3);
    {
        MsgScript boxes{{"Löschen des Mandant Nr. 003?", Answer::Yes},
                        {"Achtung!", Answer::Yes},
                        {"Es ist kein Mandant ausgewählt", Answer::No}};
        // The delete is carried out, but without a new choice there is nothing to show, so the
        // window closes.
        w->MenuCmd(1, 3);
    }
    EXPECT_EQ(StammEnv::record(3).Nr, 0);
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
}

// Client 1 cannot disappear: its record returns to the values of a new client and its data folders
// are removed. It stays current, so the question about another choice does not come and two boxes
// are enough.
TEST(Fbstamm, DeleteOfFirstClientCompanyResetsIt)
{
    StammEnv env(2);
    MDT_F::MdtFile("get", 1);
    MDT_F::Mdt.SteuerNr = "99/123/45678";
    MDT_F::Mdt.AktMonat = 7;
    MDT_F::Mdt.AktJahr = 120;
    MDT_F::MdtFile("put", 1);
    ASSERT_TRUE(rt::test::writeAll(env.mdt(1, "FIBU2020/JRN07.DAT"), "x"));
    auto w = openWindow();
    {
        MsgScript boxes{{"Löschen des Mandant Nr. 001?", Answer::Yes}, {"Achtung!", Answer::Yes}};
        w->MenuCmd(1, 3);
    }
    const MDT_F::MdtRecord r = StammEnv::record(1);
    EXPECT_EQ(r.Nr, 1);
    EXPECT_EQ(r.Name.str().trimmed(), "Mandant 001");
    EXPECT_EQ(r.SteuerNr.str().trimmed(), "");
    // Month and year come from today's date in the environment, 15.03.2026, and not from the
    // 7/2020 stored before.
    EXPECT_EQ(r.AktMonat, 3);
    EXPECT_EQ(r.AktJahr, 126);
    EXPECT_EQ(r.BuchMonat, 3);
    EXPECT_EQ(r.BuchJahr, 126);
    EXPECT_FALSE(QFileInfo::exists(env.mdt(1, "FIBU2020")));
    EXPECT_EQ(MDT_F::MdtNr, 1);
    EXPECT_EQ(w->txtData[0]->text(), "Mandant 001");
}

TEST(Fbstamm, ClientCompanyInUseByAnotherCopyIsNotDeleted)
{
    StammEnv env(3);
    ASSERT_TRUE(rt::test::writeAll(env.mdt(2, "FBSYS.CFG"), QByteArray(128, '\0')));
    // The helper is user 4 with client 2 selected; the refusal box names that number.
    auto other = rt::test::spawnHelper("fbstamm-select", env.dir, 4, 2);
    ASSERT_TRUE(other->ready());
    MDT_F::MdtNr = 2;
    auto w = openWindow();
    {
        MsgScript boxes{{"Löschen des Mandant Nr. 002?", Answer::Yes},
                        {"Achtung!", Answer::Yes},
                        {"wird von User Nr. 4 bearbeitet", Answer::Ok}};
        // The check for other users comes after both confirmations, and then neither the record
        // nor the directory may be touched.
        w->MenuCmd(1, 3);
    }
    EXPECT_EQ(StammEnv::record(2).Nr, 2);
    EXPECT_TRUE(QFileInfo::exists(env.mdt(2, "FBSYS.CFG")));
    EXPECT_EQ(MDT_F::MdtNr, 2);
    EXPECT_EQ(other->send("release"), "ok");
    other->finish();

    // A copy that edits the record without a slot holds its record lock.
    auto editor = rt::test::spawnHelper("fbstamm-edit", env.dir, 2);
    ASSERT_TRUE(editor->ready());
    {
        MsgScript boxes{{"Löschen des Mandant Nr. 002?", Answer::Yes},
                        {"Achtung!", Answer::Yes},
                        {"wird bearbeitet.", Answer::Ok}};
        w->MenuCmd(1, 3);
    }
    EXPECT_EQ(StammEnv::record(2).Nr, 2);
    editor->finish();
}

TEST(Fbstamm, RestoreFindsRecordsBeyondTheCount)
{
    // Two different traces are left to find: client 6 keeps its record but lies beyond the count
    // of 4, client 5 has an empty record and only its directory.
    StammEnv env(6);
    StammEnv::freeRecord(5);
    ASSERT_TRUE(QDir().mkpath(env.mdt(5)));
    MDT_F::MdtHeadChange([](MDT_F::MdtHeader& h) { h.Anz = 4; });
    auto w = openWindow();
    EXPECT_EQ(w->lstMdtList->count(), 4);
    {
        MsgScript boxes{{"Soll versucht werden, die Mandantenauflistung wiederherzustellen?", Answer::Yes},
                        {"Es wurde(n) 2 Mandant(en) gefunden!", Answer::Ok}};
        w->MenuCmd(1, 4);
    }
    // The count rises to the highest number found, and client 5 gets its number back in the
    // record.
    EXPECT_EQ(StammEnv::header().Anz, 6);
    EXPECT_EQ(StammEnv::record(5).Nr, 5);
    EXPECT_EQ(w->lstMdtList->count(), 6);
}

// The restore as a user runs it from the window the menu opens: its last box says what it
// found, or why it did nothing (with the path of a damaged table, which stays as it is).
struct RestoreCase {
    // Becomes part of the test's name, for which googletest allows only letters, digits and
    // underscores, without duplicates.
    const char* name;
    const char* table;   // "whole": nothing beyond the count; "cut": fewer records than the
                         // header counts; "held": another copy holds the table's header
    const char* last;    // the last box's text
};

// Empty, as googletest only needs a type to tie the cases below to the test body.
class FbstammRestoreSays : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(FbstammRestoreSays, WhatItFoundOrWhyNot)
{
    const RestoreCase c = GetParam();
    const QString table = QString::fromLatin1(c.table);
    StammEnv env(3);
    // The table is read and cut as a plain file next, so this copy must not keep it open.
    MDT_F::MdtFile("close");
    // Absolute, because the messages name the full path and are compared with it.
    const QString path = QFileInfo(env.data("MDTLIB.DAT")).absoluteFilePath();
    QByteArray bytes = rt::test::readAll(path);
    if (table == "cut") {
        // Records of 256 bytes: three of them remain, while the header still counts three clients
        // and would need four.
        bytes.truncate(3 * 256);   // the header and two of the three clients
        ASSERT_TRUE(rt::test::writeAll(path, bytes));
    }
    std::unique_ptr<rt::test::Helper> other;
    if (table == "held") {
        // This helper obeys single commands: it opens the lock file, answers with its number, "0"
        // meaning failure, and locks the first byte or record, which here stands for the table's
        // header.
        other = rt::test::spawnHelper("files", env.dir, QStringList{});
        ASSERT_TRUE(other->ready());
        const QString nr = other->send("open bs " + env.data("MDTLIB.FLR"));
        ASSERT_NE(nr, "0");
        ASSERT_EQ(other->send("lock " + nr + " 1"), "1");
    }
    {
        // The damaged table is already reported on opening, so these boxes must be scripted before
        // the window is made.
        MsgScript boxes;
        if (table == "cut") {
            // The table reads as holding no client company: none is made in its place.
            boxes.add({"Mandantendatei beschädigt: " + path});
            boxes.add({"Es ist kein Mandant angelegt - soll ein neuer Mandant angelegt werden?", Answer::No});
        }
        ASSERT_TRUE(Windows::Open(Windows::Target::FBSTAMM, QStringLiteral("Mandantenstamm")));
    }
    // The menu route creates the window itself and hands back no pointer, so it is looked up among
    // the visible top-level windows.
    FBSTAMM* w = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<FBSTAMM*>(t); f && f->isVisible()) w = f;
    ASSERT_NE(w, nullptr);
    {
        MsgScript boxes{{"Soll versucht werden, die Mandantenauflistung wiederherzustellen?", Answer::Yes}};
        if (table == "held") boxes.add({"Daten in Bearbeitung!", Answer::Cancel});
        // For a held table the lock box comes first, then the reason. QString::arg leaves a text
        // without %1 as it is, so one line serves all three cases.
        boxes.add({QString::fromUtf8(c.last).arg(path)});
        w->MenuCmd(1, 4);
        EXPECT_TRUE(boxes.done());
        // back() must not be called on an empty list, hence the stop here.
        ASSERT_FALSE(boxes.seen().empty());
        EXPECT_EQ(boxes.seen().back().text, QString::fromUtf8(c.last).arg(path));
    }
    // In all three cases the restore only reads; for the cut table this means the remaining
    // records are kept as they were.
    EXPECT_EQ(rt::test::readAll(path), bytes) << "nothing is written";
    w->close();
    QApplication::processEvents();
    if (other) other->finish();
}

// The lambda turns the first field into the test name, so a failure reads as "CutTable" instead of
// an index.
INSTANTIATE_TEST_SUITE_P(
    Window, FbstammRestoreSays,
    ::testing::Values(
        RestoreCase{"WholeTable", "whole",
                    "Die Mandantenauflistung wurde geprüft: es wurden keine weiteren Mandanten gefunden."},
        RestoreCase{"CutTable", "cut",
                    "Die Mandantenauflistung wurde nicht wiederhergestellt.\r\nDie Datei %1 ist beschädigt. Sie "
                    "bleibt unverändert erhalten."},
        RestoreCase{"HeldByAnotherCopy", "held",
                    "Die Mandantenauflistung wurde nicht wiederhergestellt.\r\nDie Mandantendatei ist an einem "
                    "anderen Arbeitsplatz in Bearbeitung."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fbstamm, ChooseWritesTheLastChosenOnlyWhenChosen)
{
    StammEnv env(3);
    auto w = openWindow();
    // With the choice cancelled, neither the stored last client nor the current one may change.
    StammEnv::chooseWith(0);
    w->MenuCmd(1, 0);
    EXPECT_EQ(StammEnv::header().MdtLast, 1);
    EXPECT_EQ(MDT_F::MdtNr, 1);
    StammEnv::chooseWith(3);
    // The key reaches the same command as the menu entry; this time 3 is chosen and has to appear
    // in header, fields and list.
    w->KeyCmd('w');
    EXPECT_EQ(StammEnv::header().MdtLast, 3);
    EXPECT_EQ(MDT_F::MdtNr, 3);
    EXPECT_EQ(w->EditState, 0);
    EXPECT_EQ(w->txtData[0]->text(), "Firma 3");
    EXPECT_EQ(w->lstMdtList->currentItem()->data(Qt::UserRole).toInt(), 3);
}

TEST(Fbstamm, GlobalSwitchesAreWrittenUnderTheHeaderLock)
{
    StammEnv env(3);
    auto w = openWindow();
    // Holds the header lock until "release", so the first attempt to store must fail.
    auto other = rt::test::spawnHelper("fbstamm-header", env.dir, QStringList{});
    ASSERT_TRUE(other->ready());
    w->chkParm[0]->setChecked(false);
    w->chkParm[1]->setChecked(true);
    {
        MsgScript boxes{{"Daten in Bearbeitung!", Answer::Cancel}};
        w->GlobalSwitchesStore();
    }
    // The boxes on screen were changed, but without the lock nothing may reach the file.
    EXPECT_EQ(StammEnv::header().OptBits, 0);
    // The other copy changes the header inside its lock; the switches written after it
    // keep what it wrote.
    EXPECT_EQ(other->send("release"), "ok");
    // Bits 0 and 8 are set behind the window's back. The boxes then clear bit 0 and set bit 1, and
    // bit 8 must survive: 0x0101 becomes 0x0102.
    MDT_F::MdtHeadChange([](MDT_F::MdtHeader& h) { h.OptBits = qint16(0x0101); });
    w->GlobalSwitchesStore();
    const MDT_F::MdtHeader h = StammEnv::header();
    EXPECT_EQ(h.OptBits, 0x0102);
    // These two values were written by the other copy while it held the lock. They survive only if
    // the header is read again under the lock before the switches are put in.
    EXPECT_EQ(h.MdtLast, 4);
    EXPECT_EQ(h.UsrMdt[5], 2);
    other->finish();
}

TEST(Fbstamm, NoClientCompanyAndNoAnswersCloseTheWindow)
{
    StammEnv env(1);
    MDT_F::MdtHeadChange([](MDT_F::MdtHeader& h) {
        h.Anz = 0;
        h.MdtLast = 0;
    });
    MDT_F::MdtNr = 0;
    // Scripted before the window is opened, because both questions come up during opening.
    MsgScript boxes{{"Es ist kein Mandant angelegt", Answer::No}, {"Es ist kein Mandant ausgewählt", Answer::No}};
    auto w = openWindow();
    // The closing may still be queued when openWindow() returns.
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(boxes.done());
}

TEST(Fbstamm, ResizeKeepsTheMinimumSize)
{
    StammEnv env;
    auto w = openWindow();
    // Asks for less than the minimum in both directions, in twips; the window must come back at
    // 11400 by 8600. The tolerance of 15 twips is one pixel at 96 dpi.
    rt::moveWindow(w.get(), 0, 0, 9000, 7000);
    QApplication::processEvents();
    const rt::TwipsRect r = rt::windowRect(w.get());
    EXPECT_NEAR(r.width, 11400, 15);
    EXPECT_NEAR(r.height, 8600, 15);
}

TEST(Fbstamm, MenusOfTheWindow)
{
    StammEnv env;
    auto w = openWindow();
    rt::MenuArray* m1 = w->menuArray(1);
    rt::MenuArray* m2 = w->menuArray(2);
    // The menus are used through these pointers right away, so a missing one has to end the test.
    ASSERT_TRUE(m1 && m2);
    EXPECT_EQ(m1->caption(0), "Mandant&wahl");
    EXPECT_EQ(m1->caption(4), "W&iederherstellen..") << "its W is taken by \"Mandant&wahl\" above";
    EXPECT_EQ(m2->caption(15), "K&ostenstellen");
    EXPECT_FALSE(m2->item(13)->isVisible());   // WEG lists only in family 1
    EXPECT_EQ(w->menuArray(3)->caption(0), "&Mandantenkartei");
    // Identifier lists go to their editor with key and title.
    QStringList seen;
    // The hook notes key and title in place of the editor, which shows that the window had set
    // both before calling it.
    FBSTAMM::Open().KnnEditor = [&](FBSTAMM& f) { seen << f.KnnKey + "/" + f.KnnTitel; };
    // Item 12 is left out; 13 can be called although it is hidden in the menu.
    for (int item : {7, 8, 9, 10, 11, 13}) w->MenuCmd(2, item);
    // Must lead to the same list as menu item 7, so "FBK" is expected a second time at the end.
    w->KeyCmd('b');
    EXPECT_EQ(seen, (QStringList{"FBK/Fibukenner", "UMSK/Erlöskenner", "ZEK/Zahlungskenner (ZE)",
                                 "EINK/Aufwandskenner", "ZAK/Zahlungskenner (ZA)", "WEGK/WEG-Kenner",
                                 "FBK/Fibukenner"}));
}
