/*
 * Checks opening files under sharing modes, reading and writing through file numbers, and locking
 * records in separate lock files. A helper process plays the second copy of the program and obeys
 * text commands, so clashes are real ones between processes. Refusals appear as dialogs, which
 * MsgScript answers in order; Retry leads to another attempt and Cancel gives 0, with the choice
 * left in the global RetKey. Tests that need the situation to change during a dialog put
 * BeforeAnswer in front of the script.
 */
#include "Busy.h"
#include "Globals.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using rt::test::Expect;
using rt::test::MsgScript;
using rt::test::TempDataDir;
using rt::test::readFile;
using rt::test::writeFile;

namespace {

// The position of a mode here is its row and column in the sharing table below, so a new mode
// needs a place in both and a higher loop limit.
const char* const ModeCodes[] = {"b", "bs", "i", "o", "r", "rr", "rw", "rs"};

// Passes every dialog to the script underneath after running a step first, so that a
// test can change the world while the box is up (as the user would before Retry).
class BeforeAnswer {
public:
    // Puts itself in front of the handler that is active now, so the MsgScript must already exist.
    // Declared after the script, it is also destroyed first and hands the script's handler back in
    // time. The step runs before the answer is given, so the attempt that follows Retry already
    // sees its effect.
    explicit BeforeAnswer(std::function<void()> step)
    {
        previous_ = rt::setDialogHandler([this, step](const rt::DialogRequest& r) {
            step();
            return previous_(r);
        });
    }
    // The installed handler refers to this object, so it has to be taken out before the object is
    // gone.
    ~BeforeAnswer() { rt::setDialogHandler(previous_); }

private:
    rt::DialogHandler previous_;
};

} // namespace

// Which second open another copy's open admits: row = mode the other copy holds,
// column = mode asked for here, in the order of ModeCodes; '+' admitted, '.' refused.
TEST(FileOpen, SharingOfEachModePairBetweenTwoCopies)
{
    // Two groups come out of the table: "bs" and "rs" admit each other and themselves, and so do
    // "i" and "rr". The other four modes admit nothing, not even a second open of their own kind.
    // In row "i", for example, the signs at places 2 and 5 stand for "i" and "rr".
    const char* const admitted[] = {
        //         b bs i o r rr rw rs
        /* b  */ "........",
        /* bs */ ".+.....+",
        /* i  */ "..+..+..",
        /* o  */ "........",
        /* r  */ "........",
        /* rr */ "..+..+..",
        /* rw */ "........",
        /* rs */ ".+.....+",
    };
    TempDataDir dir;
    const QString path = dir.data() + "/SHARE.DAT";
    // Refusals are the point here: ask at once instead of waiting quietly first.
    rt::test::Restore patience(QV_STD::FileOpenPatienceMs, 0);
    for (int held = 0; held < 8; ++held) {
        // Holding the file in mode "o" empties it, so the content is written anew before another
        // mode is held.
        writeFile(path, "data");
        auto other = rt::test::spawnHelper("files", dir, QStringList{});
        ASSERT_TRUE(other->ready());
        const QString otherNr = other->send(QString("open %1 %2").arg(ModeCodes[held], path));
        ASSERT_NE(otherNr, "0") << ModeCodes[held];
        for (int asked = 0; asked < 8; ++asked) {
            const bool ok = admitted[held][asked] == '+';
            SCOPED_TRACE(std::string(ModeCodes[held]) + " held, " + ModeCodes[asked] + " asked");
            MsgScript boxes;
            if (!ok) boxes.add(Expect("ist gesperrt!", rt::Answer::Cancel));
            // Cleared so that the Esc checked below must come from this refusal and not from an
            // earlier pass.
            RetKey.clear();
            const int nr = QV_STD::FileOpen(ModeCodes[asked], path, 4);
            EXPECT_EQ(nr != 0, ok);
            if (!ok) {
                EXPECT_EQ(RetKey, ChrEsc);
            }
            QV_STD::FileClose(nr);
        }
        // A copy that leaves frees the file for every mode.
        EXPECT_EQ(other->finish(), 0);
        const int nr = QV_STD::FileOpen("rw", path, 4);
        EXPECT_NE(nr, 0) << ModeCodes[held];
        QV_STD::FileClose(nr);
    }
}

TEST(FileOpen, BriefOpenByAnotherCopyIsWaitedOutWithoutBox)
{
    TempDataDir dir;
    const QString path = dir.data() + "/MDTLIB.DAT";
    writeFile(path, "data");
    auto other = rt::test::spawnHelper("files", dir, QStringList{});
    ASSERT_TRUE(other->ready());
    const QString otherNr = other->send("open r " + path);
    ASSERT_NE(otherNr, "0");
    // The other copy lets go while this one waits, after its first refusal.
    bool waited = false;
    const rt::EventsHook prev = rt::setEventsHook([&] {
        if (!waited) {
            // Set before the command is sent, so that "close" goes out once however many times the
            // hook runs.
            waited = true;
            EXPECT_EQ(other->send("close " + otherNr), "ok");
        }
    });
    // No box is scripted: one would fail the test.
    const int nr = QV_STD::FileOpen("r", path, 4);
    // The hook refers to local variables of this test, so the earlier hook must be back before
    // they go out of scope.
    rt::setEventsHook(prev);
    EXPECT_TRUE(waited);
    EXPECT_NE(nr, 0);
    QV_STD::FileClose(nr);
}

TEST(FileOpen, TwoOpensInOneCopyShareAsTwoCopiesDo)
{
    TempDataDir dir;
    const QString path = dir.data() + "/FJRN2601.001";
    const int a = QV_STD::FileOpen("rs", path, 64);
    ASSERT_NE(a, 0);
    const int b = QV_STD::FileOpen("rs", path, 64);
    EXPECT_NE(b, 0);
    EXPECT_NE(a, b);
    {
        MsgScript boxes{{"ist gesperrt!", rt::Answer::Cancel}};
        // Opens within one process are held to the same rules: "rs" does not admit "rw", as in the
        // table above. Both numbers have to be closed before "rw" succeeds.
        EXPECT_EQ(QV_STD::FileOpen("rw", path, 64), 0);
    }
    QV_STD::FileClose(a);
    QV_STD::FileClose(b);
    const int c = QV_STD::FileOpen("rw", path, 64);
    EXPECT_NE(c, 0);
    QV_STD::FileClose(c);
}

TEST(FileOpen, RefusedBoxTextAndRetryUntilTheOtherCopyLetsGo)
{
    TempDataDir dir;
    // The backslash spelling reaches the same file that the helper opened with a slash, and the
    // box shows the path just as the caller wrote it.
    const QString path = dir.data() + "\\MDTLIB.DAT";
    auto other = rt::test::spawnHelper("files", dir, QStringList{});
    ASSERT_TRUE(other->ready());
    const QString otherNr = other->send("open rw " + dir.data() + "/MDTLIB.DAT");
    ASSERT_NE(otherNr, "0");
    MsgScript boxes{{"ist gesperrt!", rt::Answer::Retry}, {"ist gesperrt!", rt::Answer::Retry}};
    int shown = 0;
    BeforeAnswer closeOnSecond([&] {
        // The first box is answered while the file is still held, so Retry fails and brings up a
        // second one. The helper closes the file during that box, and the attempt after it
        // succeeds.
        if (++shown == 2) other->send("close " + otherNr);
    });
    const int nr = QV_STD::FileOpen("r", path, 256);
    EXPECT_NE(nr, 0);
    EXPECT_EQ(RetKey, ChrCr);
    ASSERT_EQ(boxes.seen().size(), 2u);
    const rt::DialogRequest& box = boxes.seen()[0];
    EXPECT_EQ(box.text, "Der Zugriff auf die Datei:\r\nDatei: " + path + "\r\nist gesperrt!");
    EXPECT_EQ(box.title, "Netzwerk");
    EXPECT_EQ(box.style, rt::RetryCancel | rt::Critical);
    QV_STD::FileClose(nr);
}

TEST(FileOpen, MissingInputFileAsksAndCancelGivesZero)
{
    TempDataDir dir;
    MsgScript boxes{{"Datei: " + dir.data() + "/NONE.TXT", rt::Answer::Cancel}};
    // Reading does not create a missing file. It asks instead, and Cancel leaves the directory as
    // it was.
    EXPECT_EQ(QV_STD::FileOpen("i", dir.data() + "/NONE.TXT"), 0);
    EXPECT_EQ(RetKey, ChrEsc);
    EXPECT_FALSE(QFile::exists(dir.data() + "/NONE.TXT"));
}

TEST(FileOpen, UnknownModeOpensNothingAndAsksNothing)
{
    TempDataDir dir;
    // No box is scripted here: an unknown or empty mode gives 0 before a file is created or a
    // question is asked.
    EXPECT_EQ(QV_STD::FileOpen("x", dir.data() + "/A.DAT", 8), 0);
    EXPECT_EQ(QV_STD::FileOpen("", dir.data() + "/A.DAT", 8), 0);
    EXPECT_FALSE(QFile::exists(dir.data() + "/A.DAT"));
}

TEST(FileOpen, WritingModesCreateAndOutputEmptiesOnlyWhenAdmitted)
{
    TempDataDir dir;
    // "i" and "rr" are left out, being the two modes that only read.
    for (const char* m : {"b", "bs", "o", "r", "rw", "rs"}) {
        const QString p = dir.data() + "/NEW_" + m + ".DAT";
        const int nr = QV_STD::FileOpen(m, p, 8);
        EXPECT_NE(nr, 0) << m;
        EXPECT_TRUE(QFile::exists(p)) << m;
        QV_STD::FileClose(nr);
    }
    const QString p = dir.data() + "/KEEP.TXT";
    writeFile(p, "keep me");
    const int reading = QV_STD::FileOpen("i", p);
    ASSERT_NE(reading, 0);
    {
        MsgScript boxes{{"ist gesperrt!", rt::Answer::Cancel}};
        // The file must be emptied only after the open has been admitted; emptying it earlier
        // would destroy what the reader has open, although the caller gets 0.
        EXPECT_EQ(QV_STD::FileOpen("o", p), 0);
    }
    EXPECT_EQ(readFile(p), "keep me");
    QV_STD::FileClose(reading);
    const int writing = QV_STD::FileOpen("o", p);
    ASSERT_NE(writing, 0);
    EXPECT_EQ(readFile(p), "");
    QV_STD::FileClose(writing);
}

TEST(FileOpen, RecordsBytesAndLinesThroughFileNumbers)
{
    TempDataDir dir;
    const QString p = dir.data() + "/REC.DAT";
    const int nr = QV_STD::FileOpen("rs", p, 4);
    ASSERT_NE(nr, 0);
    EXPECT_EQ(QV_STD::FileRecLen(nr), 4);
    // Records count from 1, so record 2 of length 4 covers bytes 5 to 8. The file grows to 8
    // bytes, and record 1, never written, reads as zeros.
    EXPECT_TRUE(QV_STD::FilePut(nr, 2, "abcd"));
    EXPECT_EQ(QV_STD::FileLof(nr), 8);
    EXPECT_EQ(QV_STD::FileGet(nr, 1), QByteArray(4, '\0'));
    EXPECT_EQ(QV_STD::FileGet(nr, 2), "abcd");
    // The position is a byte number counted from 1: "abcd" starts at byte 5, so two bytes from 6
    // are "bc".
    EXPECT_EQ(QV_STD::FileGetBytes(nr, 6, 2), "bc");
    // Bytes are read as far as the file holds them; a record, as a whole record.
    EXPECT_EQ(QV_STD::FileGetBytes(nr, 7, 4), "cd");
    EXPECT_EQ(QV_STD::FileGet(nr, 3), QByteArray(4, '\0'));
    QV_STD::FileClose(nr);
    EXPECT_FALSE(QV_STD::FileIsOpen(nr));

    // "rr" reads only, "rw" writes only.
    const int ro = QV_STD::FileOpen("rr", p, 4);
    EXPECT_EQ(QV_STD::FileGet(ro, 2), "abcd");
    EXPECT_FALSE(QV_STD::FilePut(ro, 1, "zzzz"));
    QV_STD::FileClose(ro);
    const int wo = QV_STD::FileOpen("rw", p, 4);
    EXPECT_TRUE(QV_STD::FilePut(wo, 1, "wxyz"));
    // A read that the mode forbids gives an empty array, which differs from the four zero bytes of
    // a record behind the end of the file.
    EXPECT_EQ(QV_STD::FileGet(wo, 1), QByteArray());
    QV_STD::FileClose(wo);
    // "rw" keeps the existing content: the first record is replaced and the second is still there.
    EXPECT_EQ(readFile(p), "wxyzabcd");

    // Lines end at CR or CR LF; a lone LF stays in the line.
    writeFile(p, "eins\r\nzwei\rdrei\nvier\r\n\xe4");
    const int in = QV_STD::FileOpen("i", p);
    QString line;
    QStringList lines;
    while (QV_STD::FileLineInput(in, line)) lines << line;
    // The last line has no line end and is still delivered, and its single byte E4 becomes "ä", so
    // the text is not read as UTF-8.
    EXPECT_EQ(lines, (QStringList{"eins", "zwei", "drei\nvier", QStringLiteral("ä")}));
    EXPECT_TRUE(QV_STD::FileEof(in));
    QV_STD::FileClose(in);
}

TEST(RecLock, QuietLockOfAByteAnotherCopyHoldsGivesZeroWithoutBox)
{
    TempDataDir dir;
    const QString lockPath = dir.data() + "/FBSYS.FLR";
    auto other = rt::test::spawnHelper("files", dir, QStringList{});
    ASSERT_TRUE(other->ready());
    const QString otherNr = other->send("open bs " + lockPath);
    ASSERT_EQ(other->send("lock " + otherNr + " 3"), "1");
    const int mine = QV_FIL::FileOpenShared(lockPath);
    ASSERT_NE(mine, 0);
    // A negative number locks the byte of the same positive number but gives 0 at once when
    // refused, without asking.
    EXPECT_EQ(QV_FIL::RecLock(1, mine, -3, "Globalparameter in Bearbeitung!"), 0);
    EXPECT_EQ(QV_FIL::RecLock(1, mine, -4, "Globalparameter in Bearbeitung!"), 1);
    EXPECT_EQ(other->send("lock " + otherNr + " -4"), "0");
    // Unlocking gives 0 and frees the byte for the other copy.
    EXPECT_EQ(QV_FIL::RecLock(0, mine, 4, ""), 0);
    EXPECT_EQ(other->send("lock " + otherNr + " -4"), "1");
    QV_STD::FileClose(mine);
    // The lock file stays empty: its bytes are only lock ranges.
    EXPECT_EQ(QFileInfo(lockPath).size(), 0);
}

TEST(RecLock, RefusedLockAsksRetryCancelAndRetrySucceedsOnceFreed)
{
    TempDataDir dir;
    const QString lockPath = dir.data() + "/MDTLIB.FLR";
    auto other = rt::test::spawnHelper("files", dir, QStringList{});
    ASSERT_TRUE(other->ready());
    const QString otherNr = other->send("open bs " + lockPath);
    ASSERT_EQ(other->send("lock " + otherNr + " 3"), "1");
    const int mine = QV_FIL::FileOpenShared(lockPath);
    {
        MsgScript boxes{{"Daten in Bearbeitung!", rt::Answer::Cancel}};
        EXPECT_EQ(QV_FIL::RecLock(1, mine, 3, "Daten in Bearbeitung!"), 0);
        EXPECT_EQ(RetKey, ChrEsc);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].text, "Daten in Bearbeitung!");
        EXPECT_EQ(boxes.seen()[0].title, "Datenzugriff..");
        // Unlike the box for a refused open, this one makes the second button, Cancel, the
        // default.
        EXPECT_EQ(boxes.seen()[0].style, rt::RetryCancel | rt::Critical | rt::DefaultButton2);
    }
    {
        MsgScript boxes{{"Daten in Bearbeitung!", rt::Answer::Retry}, {"Daten in Bearbeitung!", rt::Answer::Retry}};
        int shown = 0;
        BeforeAnswer unlockOnSecond([&] {
            // As with files, the first Retry meets the lock again, and the record is freed during
            // the second box.
            if (++shown == 2) other->send("unlock " + otherNr + " 3");
        });
        EXPECT_EQ(QV_FIL::RecLock(1, mine, 3, "Daten in Bearbeitung!"), 1);
        EXPECT_EQ(RetKey, ChrCr);
    }
    // Closing the lock file ends its locks.
    EXPECT_EQ(other->send("lock " + otherNr + " -3"), "0");
    QV_STD::FileClose(mine);
    EXPECT_EQ(other->send("lock " + otherNr + " -3"), "1");
}

TEST(RecLock, WholeFileLockAgainstByteLocksBothWays)
{
    TempDataDir dir;
    const QString lockPath = dir.data() + "/FB001026.FLG";
    auto other = rt::test::spawnHelper("files", dir, QStringList{});
    ASSERT_TRUE(other->ready());
    const QString otherNr = other->send("open bs " + lockPath);
    const int mine = QV_FIL::FileOpenShared(lockPath);
    ASSERT_NE(mine, 0);

    ASSERT_EQ(other->send("lock " + otherNr + " 90"), "1");
    {
        MsgScript boxes{{"Buchhaltung wird bearbeitet!", rt::Answer::Cancel}};
        // Record 0 stands for the whole file, so one byte held by another copy, here 90, is enough
        // to refuse it.
        EXPECT_EQ(QV_FIL::RecLock(1, mine, 0, "Buchhaltung wird bearbeitet!"), 0);
    }
    EXPECT_EQ(other->send("unlock " + otherNr + " 90"), "0");
    EXPECT_EQ(QV_FIL::RecLock(1, mine, 0, "Buchhaltung wird bearbeitet!"), 1);
    EXPECT_EQ(other->send("lock " + otherNr + " -1"), "0");
    // The whole-file lock also covers positions far behind the end of the file, such as byte
    // 100000 in a lock file that holds no data.
    EXPECT_EQ(other->send("lock " + otherNr + " -100000"), "0");
    // The whole-file lock leaves the file open for other copies: only locks clash.
    EXPECT_NE(other->send("open bs " + lockPath), "0");
    EXPECT_EQ(QV_FIL::RecLock(0, mine, 0, ""), 0);
    EXPECT_EQ(other->send("lock " + otherNr + " -1"), "1");
    QV_STD::FileClose(mine);
}

TEST(RecLock, OtherActionsAndUnknownFileNumbersGiveZero)
{
    TempDataDir dir;
    const int mine = QV_FIL::FileOpenShared(dir.data() + "/X.FLR");
    // Actions other than 1 for lock and 0 for unlock give 0, as does a file number that is not
    // open, and no box appears although a text is passed. The lock that succeeds afterwards shows
    // that neither call got in its way.
    EXPECT_EQ(QV_FIL::RecLock(2, mine, 1, "x"), 0);
    EXPECT_EQ(QV_FIL::RecLock(1, mine + 1, 1, "x"), 0);
    EXPECT_EQ(QV_FIL::RecLock(1, mine, 1, "x"), 1);
    QV_STD::FileClose(mine);
}
