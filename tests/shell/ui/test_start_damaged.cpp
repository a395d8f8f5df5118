// Start-up with a damaged system variables file: the file is told and kept, --data
// still names the data directory, and no directory is made that nobody chose.
#include "ShellTestSupport.h"

#include <QFileInfo>

using rt::Answer;
using rt::test::MsgScript;

namespace {

// A first start writes the system file; it is then damaged.
QByteArray damagedSystemFile(ShellEnv& env)
{
    {
        MsgScript none;
        QVZep w;
        EXPECT_TRUE(w.Load());
        w.close();
    }
    ShellEnv::reset();
    QByteArray b = rt::test::readFile(env.dir.path("PROG/SYSVAR.PRG"));
    EXPECT_EQ(b.left(7), "SVC2005");
    b.replace(0, 7, "SVX2005");
    rt::test::writeFile(env.dir.path("PROG/SYSVAR.PRG"), b);
    return b;
}

QString damagedText(ShellEnv& env)
{
    return "Systemvariablen beschädigt: " + QFileInfo(env.dir.path("PROG/SYSVAR.PRG")).absoluteFilePath();
}

} // namespace

TEST(StartDamaged, DataOptionWinsOverADamagedSystemFile)
{
    ShellEnv env;
    const QByteArray damaged = damagedSystemFile(env);
    MsgScript boxes{{damagedText(env), Answer::Ok}};
    QVZep w;
    ASSERT_TRUE(w.Load());
    EXPECT_EQ(QV_Sys::DataPath, rt::storedDir(env.dir.data()));
    EXPECT_EQ(UsrSlot, 1);
    EXPECT_TRUE(QFile::exists(env.dir.path("DATA/USR50091.qvl")));
    EXPECT_FALSE(QFileInfo::exists(env.dir.path("PROG/DATA")));
    EXPECT_EQ(rt::test::readFile(env.dir.path("PROG/SYSVAR.PRG")), damaged);
    w.close();
}

TEST(StartDamaged, WithoutDataOptionNoDefaultDirectoryIsMadeUnasked)
{
    ShellEnv env;
    const QByteArray damaged = damagedSystemFile(env);
    rt::setDataDirOverride(QString());
    {
        MsgScript boxes{{damagedText(env), Answer::Ok},
                        {"ist nicht vorhanden. Soll es neu angelegt werden?", Answer::No},
                        {"Software-Start wird abgebrochen!", Answer::Ok}};
        QVZep w;
        EXPECT_FALSE(w.Load());
        EXPECT_TRUE(w.EndedAtStart());
    }
    EXPECT_FALSE(QFileInfo::exists(env.dir.path("PROG/DATA")));
    EXPECT_EQ(rt::test::readFile(env.dir.path("PROG/SYSVAR.PRG")), damaged);

    // Said yes to, the default directory is made and the program starts there; the
    // damage was told already.
    ShellEnv::reset();
    MsgScript boxes{{"ist nicht vorhanden. Soll es neu angelegt werden?", Answer::Yes}};
    QVZep w;
    ASSERT_TRUE(w.Load());
    EXPECT_TRUE(QFileInfo(env.dir.path("PROG/DATA/DOCU")).isDir());
    EXPECT_EQ(rt::test::readFile(env.dir.path("PROG/SYSVAR.PRG")), damaged);
    w.close();
}
