// Start-up, shutdown and the session table of the main window, with other copies in
// second processes.
#include "ShellTestSupport.h"

#include "SLL_F.h"
#include "TerminDriver.h"
#include "Windows.h"
#include "dlgRunInfo.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using rt::Answer;
using rt::test::MsgScript;

// The program's directory is deleted first, so Load has to build everything itself: directories,
// system file, client table, session table. The empty message script goes with a start that asks
// nothing. The checks then follow one copy through its whole life, from login over the visible
// panel to the logout.
TEST(ShellStart, FirstStartOnEmptyDirectoriesCreatesFilesTakesSlotAndShowsPanel)
{
    ShellEnv env;
    QDir(env.dir.data()).removeRecursively();    // nothing there yet, not even DATA
    // A day that is not today: the panel's period must come from the program's clock.
    rt::test::FixedClock clock(QDateTime(QDate(2027, 2, 14), QTime(9, 30)));
    MsgScript none;
    QVZep w;
    ASSERT_TRUE(w.Load());

    EXPECT_TRUE(QFile::exists(env.dir.path("PROG/SYSVAR.PRG")));
    EXPECT_TRUE(QFileInfo(env.dir.path("DATA/DOCU")).isDir());
    EXPECT_TRUE(QFile::exists(env.dir.path("DATA/MDTLIB.DAT")));
    EXPECT_TRUE(QFile::exists(env.dir.path("DATA/ZEPHANY.CFG")));
    EXPECT_TRUE(QFile::exists(env.dir.path("DATA/FBSYS.CFG")));
    EXPECT_EQ(QV_Sys::PrnFontName, "Lucida Console");
    EXPECT_EQ(QV_Sys::PrnFontSize, 9);

    // Session slot 1 with the installation number, client company 1 in that slot.
    EXPECT_EQ(UsrSlot, 1);
    const QByteArray s = env.bytes("DATA/USR50091.qvl");
    ASSERT_EQ(s.size(), 132);
    EXPECT_EQ(s.left(2), "JX");
    // The number is stored low byte first. The bytes 0x10 and 0x27 give 16 + 39 * 256 = 10000, the
    // same two bytes that the test with twenty copies writes by hand.
    EXPECT_EQ(quint8(s[2]) | quint8(s[3]) << 8, 10000);
    // Entry 0 of the session table counts the taken slots, entry n is 1 while slot n is taken.
    // Both have to change together at login and logout.
    EXPECT_EQ(env.session()[0], 1);
    EXPECT_EQ(env.session()[1], 1);
    EXPECT_EQ(quint8(s[128]), 1);
    EXPECT_EQ(MDT_F::MdtNr, 1);
    EXPECT_EQ(env.header().UsrMdt[1], 1);

    // Panel, buttons and the menus of edition 91.
    EXPECT_TRUE(w.fraMdtNr->isVisible());
    EXPECT_EQ(w.lblMdtNr->text(), "001");
    // February 2027 can only come from the fixed clock set above; a panel that read the system's
    // date would show another month.
    EXPECT_TRUE(w.txtMdtInfo->toPlainText().contains("A: FEB 2027")) << w.txtMdtInfo->toPlainText().toStdString();
    EXPECT_FALSE(w.cmdKeys[0]->isVisible());
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(w.cmdKeys[i]->isVisible()) << i;
    EXPECT_EQ(w.cmdKeys[1]->text(), "Fibu/&Buchhaltung") << "Alt+F opens the menu \"&Fibu\"";
    QStringList shown;
    // The menu bar also keeps its hidden menus as actions, so they are filtered out before the
    // order and the texts are compared.
    for (QAction* a : w.menuBar()->actions())
        if (a->isVisible()) shown << a->text();
    EXPECT_EQ(shown, (QStringList{"&Software", "&Fibu", "&Extra", "&Hilfe"}));
    EXPECT_FALSE(dlgRunInfo::isLoaded());
    EXPECT_EQ(w.windowTitle().left(11), "ZEPHANY SW ");

    // Shutdown: slot and client company released, last selection kept, lock files of
    // the last copy gone.
    w.close();
    EXPECT_EQ(UsrSlot, 0);
    EXPECT_EQ(env.session()[0], 0);
    EXPECT_EQ(env.session()[1], 0);
    EXPECT_EQ(env.header().UsrMdt[1], 0);
    // The lock entry is cleared but the number of the last client company stays, because a later
    // start tries that one first.
    EXPECT_EQ(env.header().MdtLast, 1);
    EXPECT_FALSE(QFile::exists(env.dir.path("DATA/MDTLIB.FLR")));
    EXPECT_FALSE(rt::GetSetting("Settings", "MainWidth").isEmpty());
}

// Here startCopy gets true as its second argument, which makes the copy count as one on the same
// machine. The refusal has to come before any login, so the session table is compared byte by byte
// and not only by its count.
TEST(ShellStart, SecondCopyOnTheSameMachineIsRefusedWithoutTouchingTheTables)
{
    ShellEnv env;
    QVZep w;
    ASSERT_TRUE(w.Load());
    // Read after this window has logged in, so that its own entry is part of the picture and any
    // later difference comes from the second copy.
    const QByteArray before = env.bytes("DATA/USR50091.qvl");

    auto copy = startCopy(env, true);
    ASSERT_TRUE(copy->ready());
    // The last two numbers of the reply are slot and client company, both 0 here because the
    // refused copy got neither. After them comes the text of the message it showed.
    EXPECT_EQ(copy->send("state"), "0 1 0 0 Software Doppelstart!");
    copy->finish();
    EXPECT_EQ(env.bytes("DATA/USR50091.qvl"), before);
    EXPECT_EQ(env.header().UsrMdt[2], 0);
    w.close();
}

// Without the second argument of startCopy the copy counts as running on another machine, so it
// may log in beside this window. Two client companies are needed: the first is locked by this
// window, and the copy has to move on to the second.
TEST(ShellStart, CopyOnAnotherMachineGetsTheNextSlotAndAnotherClientCompany)
{
    ShellEnv env;
    env.makeTable(2);
    QVZep w;
    ASSERT_TRUE(w.Load());
    ASSERT_EQ(MDT_F::MdtNr, 1);

    auto copy = startCopy(env);
    ASSERT_TRUE(copy->ready());
    // Slot 2 and client company 2, the next free ones. The lines below check the same from the
    // files: a count of 2 and each client company entered under the slot that holds it.
    EXPECT_EQ(copy->send("state"), "1 0 2 2");
    EXPECT_EQ(env.session()[0], 2);
    EXPECT_EQ(env.header().UsrMdt[1], 1);
    EXPECT_EQ(env.header().UsrMdt[2], 2);

    // The other copy leaves: its slot is free again, ours stays.
    EXPECT_EQ(copy->send("close"), "closed 0");
    copy->finish();
    // The count goes from 2 to 1 and only flag 2 is cleared. A logout that emptied the whole table
    // would also take away the slot of the window still running.
    EXPECT_EQ(env.session()[0], 1);
    EXPECT_EQ(env.session()[1], 1);
    EXPECT_EQ(env.session()[2], 0);
    EXPECT_EQ(env.header().UsrMdt[2], 0);
    // Not the last copy: the lock files stay.
    EXPECT_TRUE(QFile::exists(env.dir.path("DATA/MDTLIB.FLR")));
    w.close();
}

// Three copies hold slots 1 to 3: this window, one that keeps running and one that ends without
// logging out. Only the third may lose its entries in the reset, although all three look the same
// in the table.
TEST(ShellStart, UserResetFreesCrashedCopiesButKeepsRunningOnes)
{
    ShellEnv env;
    env.makeTable(3);
    QVZep w;
    ASSERT_TRUE(w.Load());
    auto running = startCopy(env);
    ASSERT_TRUE(running->ready());
    ASSERT_EQ(running->send("state"), "1 0 2 2");
    {
        auto crashed = startCopy(env);
        ASSERT_TRUE(crashed->ready());
        ASSERT_EQ(crashed->send("state"), "1 0 3 3");
        crashed->finish();      // ends without logging out
    }
    // The reset proves nothing unless the ended copy has really left its slot taken, hence the
    // assertion before it.
    ASSERT_EQ(env.session()[3], 1);

    {
        MsgScript s{{"UserReset - Hinweis", Answer::Ok}};
        // Entry 3 of the Software menu is the one that releases user locks. The box it shows has
        // to be answered by the script around it.
        w.Dispatch(QVZep::GSoftware, 3);
    }
    EXPECT_EQ(UsrSlot, 1);
    EXPECT_EQ(MDT_F::MdtNr, 1);
    const auto sess = env.session();
    // The count has to follow the flags: of the three taken slots, 1 and 2 are left.
    EXPECT_EQ(sess[0], 2);
    EXPECT_EQ(sess[1], 1);
    EXPECT_EQ(sess[2], 1);
    EXPECT_EQ(sess[3], 0);
    EXPECT_EQ(env.header().UsrMdt[1], 1);
    EXPECT_EQ(env.header().UsrMdt[2], 2);
    EXPECT_EQ(env.header().UsrMdt[3], 0);

    // The running copy still logs out normally.
    EXPECT_EQ(running->send("close"), "closed 0");
    running->finish();
    EXPECT_EQ(env.session()[0], 1);
    w.close();
}

// The window is the only copy logged in, so its shutdown clears the lock files. Two leftovers
// nobody has open, one in each directory, must go, while the one opened by the helper process must
// survive.
TEST(ShellStart, LastCopyDeletesOnlyLockFilesNobodyHolds)
{
    ShellEnv env;
    QVZep w;
    ASSERT_TRUE(w.Load());
    env.write("DATA/OLD.FLG", "");
    env.write("PROG/STALE.FLR", "");
    auto other = rt::test::spawnHelper("files", env.dir, QStringList{});
    ASSERT_TRUE(other->ready());
    // The helper answers with a file number, and 0 means that the open failed. Without a really
    // open file the check after the shutdown would test nothing. The helper may only finish after
    // that check, since its end closes the file.
    ASSERT_NE(other->send("open bs " + env.dir.path("DATA/MDTLIB.FLR")), "0");

    w.close();
    EXPECT_FALSE(QFile::exists(env.dir.path("DATA/OLD.FLG")));
    EXPECT_FALSE(QFile::exists(env.dir.path("PROG/STALE.FLR")));
    EXPECT_TRUE(QFile::exists(env.dir.path("DATA/MDTLIB.FLR")));
    other->finish();
}

TEST(ShellStart, TwentyFirstCopyIsRefusedAndEnds)
{
    ShellEnv env;
    // A full table put together by hand: 2 letters, 2 bytes for 10000, the count 20, twenty flags
    // set to 1 and 103 zero bytes, 128 bytes in all.
    QByteArray full("JX\x10\x27", 4);
    full += char(20);
    full += QByteArray(20, '\x01');
    full += QByteArray(103, '\0');
    env.write("DATA/USR50091.qvl", full);
    QStringList all;
    for (int s = 1; s <= 20; ++s) all << QString::number(s);
    // The flags alone are not enough. A start frees the slots of copies that are gone, so all
    // twenty must appear to be running or the window would simply take one of them.
    auto running = liveSlots(env, all);     // twenty copies running elsewhere
    ASSERT_TRUE(running->ready());
    MsgScript s{{"Zuviele USER (20) im Zugriff!", Answer::Ok}, {"Login abgebrochen!", Answer::Ok}};
    QVZep w;
    EXPECT_FALSE(w.Load());
    EXPECT_TRUE(w.EndedAtStart());
    EXPECT_EQ(UsrSlot, 0);
    // A refused start must leave the table exactly as it found it, without raising the count or
    // clearing a flag.
    EXPECT_EQ(env.bytes("DATA/USR50091.qvl"), full);
}

TEST(ShellStart, ClientCompanyUsedElsewhereIsPassedOver)
{
    // Each case gives the number of client companies, the locks as slot to client company, and the
    // one expected. With three companies and the locks 5 to 1 and 6 to 2, the start passes over 1
    // and 2 and takes 3; with only two companies nothing is left and the number is 0.
    struct Case { int clients; std::map<int, int> slotMap; int expected; } cases[] = {
        {3, {{5, 1}}, 2},              // the last selected one is in use: the first free one
        {3, {{5, 1}, {6, 2}}, 3},
        {2, {{5, 1}, {6, 2}}, 0},      // none free: client number "000"
    };
    for (const Case& c : cases) {
        ShellEnv env;
        env.makeTable(c.clients, c.slotMap);
        auto running = liveSlots(env, {"5", "6"});     // the copies of slots 5 and 6 run
        ASSERT_TRUE(running->ready());
        QVZep w;
        ASSERT_TRUE(w.Load());
        EXPECT_EQ(MDT_F::MdtNr, c.expected);
        // The label is padded with zeros to three digits, so 2 is shown as "002" and no client
        // company as "000".
        EXPECT_EQ(w.lblMdtNr->text(), QStringLiteral("%1").arg(c.expected, 3, 10, QChar('0')));
        EXPECT_EQ(env.header().UsrMdt[1], c.expected);
        // Nothing was freed, so the number above results from passing over the locks and not from
        // removing them.
        EXPECT_TRUE(w.FreedClients().empty());
        if (c.expected == 0) {
            // A function then never works on a client company another copy holds, and
            // the message names the menu entry that frees the locks of copies gone.
            MsgScript s{{"Es wurde kein freier Mandant gefunden!", Answer::Ok}};
            w.Dispatch(QVZep::GFibu, 1);
            EXPECT_EQ(MDT_F::MdtNr, 0);
            EXPECT_EQ(env.header().UsrMdt[1], 0);
            ASSERT_EQ(s.seen().size(), 1u);
            // The expected path is built from the live menu texts without their "&" marks. If the
            // entry is renamed or moved, the message that sends the user there has to change with
            // it.
            const QString entry = "'" + w.menuBar()->actions().at(0)->text().remove('&') + QString::fromUtf8(" › ")
                                  + w.menuArray(QVZep::GSoftware)->caption(3).remove('&') + "'";
            EXPECT_EQ(entry, QString::fromUtf8("'Software › Usersperre auflösen..'"));
            EXPECT_TRUE(s.seen()[0].text.contains(entry)) << s.seen()[0].text.toStdString();
        }
        w.close();
        EXPECT_EQ(env.header().UsrMdt[5], 1);     // other copies' slots untouched
    }
}

// The helper locks the session file, so the slot cannot be released while the window closes. Each
// refused attempt shows a box, and after the third Cancel the shutdown gives up with a final
// message instead of keeping the user in a loop.
TEST(ShellStart, ShutdownGivesUpTheLogOutAfterAFewRefusalsAndSaysSo)
{
    ShellEnv env;
    QVZep w;
    ASSERT_TRUE(w.Load());
    auto other = rt::test::spawnHelper("files", env.dir, QStringList{});
    ASSERT_TRUE(other->ready());
    const QString nr = other->send("open bs " + env.dir.path("DATA/USR50091.qvl"));
    ASSERT_EQ(other->send("lock " + nr + " 0"), "1");
    {
        MsgScript s{{"Logbuch", Answer::Cancel},
                    {"Logbuch", Answer::Cancel},
                    {"Logbuch", Answer::Cancel},
                    {"Abmeldung nicht möglich!", Answer::Ok}};
        // The window closes even though the logout failed; close() would return false if it had
        // stayed open.
        EXPECT_TRUE(w.close());
    }
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(env.session()[1], 1);       // stays taken until a reset
    EXPECT_EQ(env.header().UsrMdt[1], 0); // the client company was released
    other->finish();
}

// The chosen directory lies below others that do not exist either. Retry changes nothing on the
// disk, so the same box appears again, and Ignore then leads to the directory beside the program.
TEST(ShellStart, DataDirectoryConflictRetryThenIgnoreFallsBackToDataBesideTheProgram)
{
    ShellEnv env;
    rt::test::ScopedDataDirOverride missing(env.dir.path("missing/deeper/DATA"));
    MsgScript s{{"Konflikt Datenverzeichnis", Answer::Retry}, {"Konflikt Datenverzeichnis", Answer::Ignore}};
    QVZep w;
    ASSERT_TRUE(w.Load());
    EXPECT_TRUE(QFileInfo(env.dir.path("PROG/DATA/DOCU")).isDir());
    EXPECT_TRUE(QFile::exists(env.dir.path("PROG/DATA/USR50091.qvl")));
    EXPECT_EQ(UsrSlot, 1);
    w.close();
}

// An unreadable system file must not be mistaken for a missing one, or a start would write
// defaults over the user's settings. The test stores a changed file, blocks it from a second
// process, starts again and compares the bytes.
TEST(ShellStart, SystemFileHeldByAnotherCopyIsNotOverwrittenWithDefaults)
{
    ShellEnv env;
    {
        // A first start writes the file; a letterhead line is stored in it.
        MsgScript none;
        QVZep w;
        ASSERT_TRUE(w.Load());
        w.close();
    }
    QV_Sys::SysVarFile("load");
    // This value makes the file differ from the one the first start wrote, so defaults written
    // over it later would show in the comparison.
    QV_Sys::SysVar[1] = "Holzbau Ackermann GmbH";
    ASSERT_EQ(QV_Sys::SysVarFile("save"), 1);
    const QByteArray stored = env.bytes("PROG/SYSVAR.PRG");
    ShellEnv::reset();

    // Another copy holds it open for writing; this start gives up the refused open.
    auto other = rt::test::spawnHelper("files", env.dir, QStringList{});
    ASSERT_TRUE(other->ready());
    ASSERT_NE(other->send("open b " + env.dir.path("PROG/SYSVAR.PRG")), "0");
    {
        // With no patience the refused open comes to its message box at once instead of being
        // tried for a while.
        rt::test::Restore patience(QV_STD::FileOpenPatienceMs, 0);
        MsgScript s{{"ist gesperrt!", Answer::Cancel}};
        QVZep w;
        // The result of Load is left open on purpose; what counts is that neither start nor
        // shutdown writes to the file.
        w.Load();
        w.close();
    }
    other->finish();
    EXPECT_EQ(env.bytes("PROG/SYSVAR.PRG"), stored);
}

// Abort has to undo the start completely: Load fails, the window reports that it ended, no slot is
// held and the progress window is gone.
TEST(ShellStart, DataDirectoryConflictAbortEndsTheStart)
{
    ShellEnv env;
    rt::test::ScopedDataDirOverride missing(env.dir.path("missing/deeper/DATA"));
    MsgScript s{{"Konflikt Datenverzeichnis", Answer::Abort}, {"Software-Start wird abgebrochen!", Answer::Ok}};
    QVZep w;
    EXPECT_FALSE(w.Load());
    EXPECT_TRUE(w.EndedAtStart());
    EXPECT_EQ(UsrSlot, 0);
    EXPECT_FALSE(dlgRunInfo::isLoaded());
}

TEST(ShellStart, DueMonthOffersTheScheduledEntriesWhichHandAStartedEntryToItsWindow)
{
    ShellEnv env;
    env.makeTable(1);
    // Client 1 stands in June of last year and has a payment date due then.
    rt::test::FixedClock clock(QDateTime(QDate(2028, 9, 10), QTime(8, 0)));
    // Years count from 1900 here. With the clock in 2028 this gives 2028 - 1901 = 127, which
    // stands for 2027, and the month name below is built with 127 + 1900.
    const int lastYear = rt::Today().year() - 1901;
    // No window has been loaded yet, so the path is set by hand for the client record and the due
    // date. It is cleared again afterwards so that Load has to find the directory itself.
    QV_Sys::DataPath = rt::storedDir(env.dir.data());
    MDT_F::MdtFile("get", 1);
    MDT_F::Mdt.AktMonat = 6;
    MDT_F::Mdt.AktJahr = qint16(lastYear);
    MDT_F::MdtFile("put", 1);
    ASSERT_EQ(SLL_F::SllKindSet(1, SLL_F::SllKindNo("ZTR"), rt::PackedDate(lastYear, 6, 1)), 1);
    QV_Sys::DataPath.clear();

    int payDates = 0;
    // Register hands back the opener it replaces; the stub keeps it and puts it back in its
    // destructor. It is declared before the window and therefore outlives it, as does the counter
    // the opener refers to.
    struct PayDatesStub {
        Windows::Opener saved;
        ~PayDatesStub() { Windows::Register(Windows::Target::TERMZAHL, saved); }
    } stub{Windows::Register(Windows::Target::TERMZAHL, [&payDates](const QString&) {
        ++payDates;
        return QString();
    })};
    // The first list starts its line, the second is closed.
    TerminDriver driver;

    const QString june = "JUNI " + QString::number(lastYear + 1900);
    // Each opening of the list offers the month change; it is declined.
    MsgScript s{{"Termin Hinweis", Answer::Ok},
                {"Monatswechsel! - Soll der aktuelle Monat " + june, Answer::Cancel},
                {"Monatswechsel! - Soll der aktuelle Monat " + june, Answer::Cancel}};
    QVZep w;
    ASSERT_TRUE(w.Load());
    EXPECT_EQ(w.TermDue(), 1);
    // At least one, not exactly one: the window system may already have activated the main window
    // and so opened the list a second time.
    EXPECT_GE(driver.opened(), 1);
    EXPECT_EQ(payDates, 1);

    // The payment-dates window closed: once the main window is active again it opens
    // the list again (here at once, when the window system has not activated it yet).
    if (driver.opened() < 2) {
        EXPECT_EQ(w.SubReturnName, "TERMIN");
        w.Activate();
    }
    EXPECT_EQ(driver.opened(), 2);
    // The second list was closed without starting an entry, so the count of opened payment windows
    // stays at 1.
    EXPECT_EQ(payDates, 1);
    EXPECT_EQ(w.SubReturnName, "");
    EXPECT_TRUE(s.done());
    w.close();
}

TEST(ShellStart, WindowPositionIsRestoredRaisedToTheMinimumAndSavedOnExit)
{
    ShellEnv env;
    rt::SaveSetting("Settings", "MainLeft", "300");
    rt::SaveSetting("Settings", "MainTop", "450");
    rt::SaveSetting("Settings", "MainWidth", "9000");
    rt::SaveSetting("Settings", "MainHeight", "9000");
    QVZep w;
    ASSERT_TRUE(w.Load());
    // The stored 9000 lies below the minimum of 11400 twips. One pixel is allowed as tolerance
    // because the window can only take whole pixels.
    EXPECT_GE(rt::windowRect(&w).width, 11400 - rt::TwipsPerPixel);
    w.close();
    EXPECT_GE(rt::GetSetting("Settings", "MainWidth").toDouble(), 11400 - rt::TwipsPerPixel);
    EXPECT_EQ(rt::GetSetting("Settings", "MainWinMode"), "");   // read, never written
}

TEST(ShellStart, StoredSizeComesBackExactlyStartAfterStart)
{
    ShellEnv env;
    rt::SaveSetting("Settings", "MainLeft", "300");
    rt::SaveSetting("Settings", "MainTop", "450");
    rt::SaveSetting("Settings", "MainWidth", "15000");
    rt::SaveSetting("Settings", "MainHeight", "12000");
    // The second round starts from what the first one saved. A size that grew or shrank a little
    // with each start, by the frame or by rounding, would show up here.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        QVZep w;
        ASSERT_TRUE(w.Load());
        ASSERT_NE(w.frameGeometry().size(), w.size()) << "the test needs a frame";
        EXPECT_DOUBLE_EQ(rt::windowRect(&w).width, 15000);
        EXPECT_DOUBLE_EQ(rt::windowRect(&w).height, 12000);
        w.close();
        EXPECT_EQ(rt::GetSetting("Settings", "MainWidth").toDouble(), 15000);
        EXPECT_EQ(rt::GetSetting("Settings", "MainHeight").toDouble(), 12000);
    }
}

// The abort button only raises a flag for the running work to see; the window stays open. Loading
// it anew must clear the flag, or the next run would stop at once.
TEST(RunInfo, AbortOnlySetsTheFlagAndALoadResetsIt)
{
    dlgRunInfo* d = dlgRunInfo::instance();
    d->show();
    d->cmdKeys->click();
    EXPECT_EQ(RunInfoAbort, 1);
    EXPECT_TRUE(d->isVisible());
    dlgRunInfo::unload();
    EXPECT_FALSE(dlgRunInfo::isLoaded());
    // Called only for its effect: after the unload this creates the window again, and that resets
    // the flag.
    dlgRunInfo::instance();
    EXPECT_EQ(RunInfoAbort, 0);
    dlgRunInfo::unload();
}
