// The data-directory dialog: the path shown relative to the program folder, the name
// check, storing only a checked path, the folder choice, and the restart in the new
// directory beside another running copy.
#include "ShellTestSupport.h"

#include "dlgDataLW.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using rt::Answer;
using rt::test::Expect;
using rt::test::MsgScript;

namespace {

const QString Warning = QString::fromUtf8("Sonderzeichen dürfen nicht verwendet werden!");

// The data path as "SYSVAR.PRG" stores it (line 1 from offset 16).
QString storedPath(const ShellEnv& env)
{
    // The path field is read as at most 64 bytes from offset 16, and the blanks that pad it are
    // trimmed. A file that can't be opened gives an empty string, because bytes() then returns
    // nothing.
    return QString::fromLatin1(env.bytes("PROG/SYSVAR.PRG").mid(16, 64)).trimmed();
}

// A stored path as the user sees it.
QString native(QString stored) { return stored.replace(QChar('\\'), QChar('/')); }

// Leaves QV_Sys::DataPath at the stored path, so tests set it back to the running directory
// afterwards.
void setStoredPath(const QString& path)
{
    // Loading overwrites DataPath, so it has to come before the assignment.
    QV_Sys::SysVarFile("load");
    QV_Sys::DataPath = path;
    ASSERT_EQ(QV_Sys::SysVarFile("save"), 1);
}

// The program runs in its data directory as the file names it; no --data.
struct DataEnv : ShellEnv {
    // The stored and the running directory differ on purpose: a dialog that showed the running
    // path, or changed it, would be noticed.
    DataEnv()
    {
        setStoredPath("DATA\\");
        QV_Sys::DataPath = running;
    }
    rt::test::ScopedDataDirOverride noOverride{QString()};
    const QString running = QStringLiteral("\\RUNNING\\DATA\\");
};

} // namespace

TEST(DataPathDialog, ShowsTheStoredPathRelativeToTheProgramFolder)
{
    DataEnv env;
    const QString root = rt::storedDir(env.dir.root());
    // The program folder is PROG, so a bare prefix comparison would cut "PROGRAMME\DATA\" down to
    // "RAMME\DATA\". Only a match that ends at a separator may be shortened.
    struct Case { QString stored, shown; } cases[] = {
        {"DATA\\", "DATA\\"},
        // A folder whose name only begins like the program folder stays whole.
        {root + "PROGRAMME\\DATA\\", root + "PROGRAMME\\DATA\\"},
        {root + "DATEN\\", root + "DATEN\\"},
        // The program folder is found whatever its case.
        {root + "prog\\DATA3\\", "DATA3\\"},
    };
    for (const Case& c : cases) {
        setStoredPath(c.stored);
        QV_Sys::DataPath = env.running;
        dlgDataLW dlg;
        EXPECT_EQ(dlg.txtData[0]->text(), native(c.shown)) << c.stored.toStdString();
        // Filling the box while the dialog is built does not count as an edit.
        EXPECT_EQ(dlg.DataChanged, 0);
        EXPECT_EQ(dlg.Tag, "");
        // The dialog shows what the file holds, yet DataPath must come out of its construction
        // unchanged.
        EXPECT_EQ(QV_Sys::DataPath, env.running) << "the running program keeps its directory";
    }
}

// Each case edits the box in its own way, then clicks Ok. The tag follows whether the box was
// edited, not whether the path differs: typing "X" and deleting it stores the same "DATA\" and
// still asks for a restart. "DATA2" also shows that a missing final backslash is added.
TEST(DataPathDialog, OkStoresThePathAndAsksForARestartOnlyAfterAChange)
{
    DataEnv env;
    const QString other = env.dir.path("OTHER/Daten");
    struct Case {
        const char* what;
        std::function<void(QLineEdit*)> edit;
        QString stored, tag;
    } cases[] = {
        {"no edit", [](QLineEdit*) {}, "DATA\\", ""},
        {"typed and deleted again",
         [](QLineEdit* b) {
             QTest::keyClicks(b, "X");
             QTest::keyClick(b, Qt::Key_Backspace);
         },
         "DATA\\", "restart"},
        {"another folder beside", [](QLineEdit* b) { b->setText("DATA2"); }, "DATA2\\", "restart"},
        {"a full path the Linux way", [&](QLineEdit* b) { b->setText(other); }, rt::storedDir(other), "restart"},
    };
    for (const Case& c : cases) {
        setStoredPath("DATA\\");
        QV_Sys::DataPath = env.running;
        dlgDataLW dlg;
        dlg.show();
        c.edit(dlg.txtData[0]);
        dlg.cmdKeys[1]->click();
        // Accepted comes back even without an edit, so only Tag tells whether a restart is wanted.
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.what;
        EXPECT_FALSE(dlg.isVisible()) << c.what;
        EXPECT_EQ(dlg.Tag, c.tag) << c.what;
        EXPECT_EQ(storedPath(env), c.stored) << c.what;
        // Ok writes the file only; moving to the new directory is left to the code that opened the
        // dialog.
        EXPECT_EQ(QV_Sys::DataPath, env.running) << c.what;
    }
}

TEST(DataPathDialog, PathsAreShownNativeAndTypedOnesStoredWithBackslashes)
{
    DataEnv env;
    setStoredPath("DATA\\SUB\\");
    QV_Sys::DataPath = env.running;
    dlgDataLW dlg;
    EXPECT_EQ(dlg.txtData[0]->text(), "DATA/SUB/");
    dlg.show();
    dlg.txtData[0]->setText("~/buecher/data2");
    // Enter in the box brings the focus to "&Ok"; a second Enter there is its click.
    QTest::keyClick(dlg.txtData[0], Qt::Key_Return);
    QTest::keyClick(dlg.cmdKeys[1], Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.Tag, "restart");
    // The leading "~" is stored as the full home directory, not as typed.
    EXPECT_EQ(storedPath(env), rt::storedDir(QDir::homePath() + "/buecher/data2"));
}

TEST(DataPathDialog, NameCheckWarnsOfSpecialCharactersUnlessAPathSeparatorCameFirst)
{
    DataEnv env;
    // A separator, backslash or slash, excuses an umlaut after it, but not everything: "D:\*\DATÄ"
    // still warns where "C:\DATÄ" passes. An empty name, two dots without a separator, and a dot
    // ahead of the first separator are refused too.
    struct Case { const char* text; bool warns; } cases[] = {
        {"DATÄ", true},
        {"C:\\DATÄ", false},
        {"", true},
        {"DATEN2", false},
        {"/home/anna/Daten Büro", false},
        {"D:\\*\\DATÄ", true},
        {"DA.TA.X", true},
        {"PROG.EXE\\DATA", true},
    };
    for (const Case& c : cases) {
        dlgDataLW dlg;
        dlg.txtData[0]->setText(QString::fromUtf8(c.text));
        MsgScript s;
        // For a name that passes, the script stays empty: no message is expected.
        if (c.warns) s.add(Expect(Warning, Answer::Ok));
        EXPECT_EQ(dlg.NameCheck(), !c.warns) << c.text;
        if (c.warns) {
            EXPECT_EQ(s.seen().at(0).title, "Dateiname oder -Pfad");
            EXPECT_TRUE(s.seen().at(0).style & rt::Exclamation);
        }
    }
}

TEST(DataPathDialog, OkStoresNothingThatFailedTheCheck)
{
    DataEnv env;
    // Taken after DataEnv has written its path, so the later comparisons cover the whole file byte
    // for byte.
    const QByteArray before = env.bytes("PROG/SYSVAR.PRG");
    dlgDataLW dlg;
    dlg.show();
    // hasFocus() is true only within the active window, and this test depends on where the focus
    // goes.
    QApplication::setActiveWindow(&dlg);
    dlg.txtData[0]->setFocus();
    dlg.txtData[0]->setText(QString::fromUtf8("DATÄ"));
    {
        // Enter moves the focus to "&Ok", whose check warns and puts it back.
        MsgScript s{{Warning, Answer::Ok}};
        QTest::keyClick(dlg.txtData[0], Qt::Key_Return);
    }
    EXPECT_TRUE(dlg.txtData[0]->hasFocus());
    {
        // The click that follows neither warns again nor stores.
        MsgScript none;
        dlg.cmdKeys[1]->click();
    }
    {
        // A click without that focus change checks itself.
        dlg.txtData[0]->setText(QString());
        MsgScript s{{Warning, Answer::Ok}};
        dlg.cmdKeys[1]->click();
    }
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Tag, "");
    EXPECT_EQ(env.bytes("PROG/SYSVAR.PRG"), before);

    // Corrected, it is stored.
    dlg.txtData[0]->setText("C:\\DATÄ");
    dlg.cmdKeys[1]->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.Tag, "restart");
    // Read back through the file layer, which puts the path into DataPath, so the umlaut and the
    // added backslash are checked as the program gets them at a load.
    EXPECT_EQ(QV_Sys::SysVarFile("load"), 1);
    EXPECT_EQ(QV_Sys::DataPath, QString::fromUtf8("C:\\DATÄ\\"));
}

TEST(DataPathDialog, TooLongAFolderIsShownWholeAndRefusedByTheFile)
{
    DataEnv env;
    const QByteArray before = env.bytes("PROG/SYSVAR.PRG");
    // The 70 letters alone exceed the 64 bytes storedPath() reads, however short the temporary
    // directory's own path is.
    const QString deep = env.dir.path(QString(70, 'A'));
    dlgDataLW dlg;
    dlg.show();
    {
        MsgScript s{{QString::fromUtf8("Datenverzeichnis wählen"), Answer::Ok, deep, rt::DialogRequest::Folder}};
        dlg.cmdKeys[2]->click();
    }
    EXPECT_EQ(dlg.txtData[0]->text(), native(rt::storedDir(deep))) << "never cut to fit";
    // The name check lets this path through; the one message expected is about its length, and the
    // dialog stays open with nothing stored.
    MsgScript s{{"Der Pfad des Datenverzeichnisses ist zu lang", Answer::Ok}};
    dlg.cmdKeys[1]->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Tag, "");
    EXPECT_EQ(env.bytes("PROG/SYSVAR.PRG"), before);
}

TEST(DataPathDialog, FolderChoiceAndCancel)
{
    DataEnv env;
    const QByteArray before = env.bytes("PROG/SYSVAR.PRG");
    {
        dlgDataLW dlg;
        dlg.show();
        {
            MsgScript s{{QString::fromUtf8("Datenverzeichnis wählen"), Answer::Cancel, QString(),
                         rt::DialogRequest::Folder}};
            dlg.cmdKeys[2]->click();
        }
        EXPECT_EQ(dlg.txtData[0]->text(), "DATA/");
        EXPECT_EQ(dlg.DataChanged, 0);
        {
            MsgScript s{{QString::fromUtf8("Datenverzeichnis wählen"), Answer::Ok, env.dir.path("PROG/DATA2"),
                         rt::DialogRequest::Folder}};
            dlg.cmdKeys[2]->click();
            ASSERT_EQ(s.seen().size(), 1u);
            // The folder choice starts in the full directory, although the box shows only "DATA/".
            EXPECT_EQ(s.seen()[0].directory, env.dir.path("PROG/DATA"));
        }
        EXPECT_EQ(dlg.txtData[0]->text(), "DATA2/");
        // A chosen folder counts as an edit just as typing does; the cancelled choice above left
        // this at 0.
        EXPECT_EQ(dlg.DataChanged, -1);
        // Cancelled after the edit: nothing stored.
        dlg.cmdKeys[0]->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.Tag, "");
        EXPECT_EQ(env.bytes("PROG/SYSVAR.PRG"), before);
    }
    // The same choice again, this time confirmed with Ok.
    dlgDataLW dlg;
    MsgScript s{{QString::fromUtf8("Datenverzeichnis wählen"), Answer::Ok, env.dir.path("PROG/DATA2"),
                 rt::DialogRequest::Folder}};
    dlg.show();
    dlg.cmdKeys[2]->click();
    dlg.cmdKeys[1]->click();
    EXPECT_EQ(dlg.Tag, "restart");
    EXPECT_EQ(storedPath(env), "DATA2\\");
}

TEST(DataPathDialog, ChangedDirectoryRestartsThereAndLeavesTheOtherCopyItsSlots)
{
    ShellEnv env;
    env.makeTable(2);
    // Loaded before the copy starts, so that this process takes slot 1 and the copy slot 2.
    QVZep w;
    ASSERT_TRUE(w.Load());
    ASSERT_EQ(UsrSlot, 1);
    ASSERT_EQ(MDT_F::MdtNr, 1);
    auto copy = startCopy(env);
    ASSERT_TRUE(copy->ready());
    ASSERT_EQ(copy->send("state"), "1 0 2 2");

    const QString newDir = env.dir.path("NEWDATA");
    QString shown;
    // Dispatch() does not return while the modal dialog is open, so the timer is set beforehand
    // and fires in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<dlgDataLW*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        shown = d->txtData[0]->text();
        d->txtData[0]->setText(newDir);
        d->cmdKeys[1]->click();
    });
    w.Dispatch(QVZep::GSoftware, 5);    // "Daten&verzeichnis.."
    EXPECT_EQ(shown, dlgDataLW::ShownForm(rt::storedDir(env.dir.data()))) << "shown the native way";

    // This copy now works in the new directory, on a new table.
    EXPECT_EQ(QV_Sys::DataPath, rt::storedDir(newDir));
    EXPECT_TRUE(QFile::exists(newDir + "/MDTLIB.DAT"));
    const QByteArray fresh = env.bytes("NEWDATA/" + QVZep::SessionFileName());
    // Four bytes, the count byte and 20 slot bytes make 25; the count is at offset 4 and slot 1 at
    // offset 5.
    ASSERT_GE(fresh.size(), 25);
    EXPECT_EQ(fresh[4], 1);
    EXPECT_EQ(fresh[5], 1);
    EXPECT_EQ(UsrSlot, 1);
    EXPECT_EQ(MDT_F::MdtNr, 1);

    // In the old directory only this copy's slots are free; the other copy keeps its own.
    const auto old = env.session();
    // With this copy gone the count is 1: slot 1 is cleared and slot 2 still taken.
    EXPECT_EQ(old[0], 1);
    EXPECT_EQ(old[1], 0);
    EXPECT_EQ(old[2], 1);
    // The client company held by each slot is kept in the header of MDTLIB.DAT, apart from the
    // session table, so its release is checked separately.
    EXPECT_EQ(env.header().UsrMdt[1], 0);
    EXPECT_EQ(env.header().UsrMdt[2], 2);
    // The same answer as before the restart: the other copy's state has not moved.
    EXPECT_EQ(copy->send("state"), "1 0 2 2");
    EXPECT_EQ(copy->send("close"), "closed 0");
    copy->finish();
    // Read once the copy has ended. This window is still open, but is counted in the new
    // directory's table.
    EXPECT_EQ(env.session()[0], 0);
    w.close();
}
