#pragma once
// A fresh program and data directory for the main window, with the shared state of the
// file layers reset, settings in a file of the test, and other "machines" for copies in
// a second process (each its own runtime directory, so the one-copy check lets it in).
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QVWSW.h"
#include "QVZep.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "Settings.h"
#include "TestSupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

struct ShellEnv {
    rt::test::TempDataDir dir;
    rt::test::ScopedProgramSettings settings;
    rt::test::ScopedSettingsFile settingsFile{dir.path("settings.ini")};

    ShellEnv() { reset(); }
    ~ShellEnv() { reset(); }
    static void reset()
    {
        MDT_F::MdtFile("close");
        MDT_F::MdtFile("unlock", 0);
        QVWSW::CfgGlobal("c");
        QVWSW::CfgMdt("c");
        MDT_F::MdtFile("init");
        MDT_F::MdtHead = MDT_F::MdtHeader{};
        MDT_F::MdtNr = MDT_F::MdtPrev = 0;
        UsrSlot = 0;
        QV_Sys::DataPath.clear();
        QV_Sys::SysVar.fill(QString());
    }
    QByteArray bytes(const QString& rel) const
    {
        QFile f(dir.path(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& rel, const QByteArray& b) const
    {
        QFile f(dir.path(rel));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(b);
    }
    // Count byte and slot bytes 1..20 of the session table.
    std::vector<int> session() const
    {
        const QByteArray b = bytes("DATA/" + QVZep::SessionFileName());
        std::vector<int> v(21, 0);
        for (int i = 0; i <= 20 && 4 + i < b.size(); ++i) v[i] = quint8(b[4 + i]);
        return v;
    }
    MDT_F::MdtHeader header() const
    {
        MDT_F::MdtHeader h;
        rt::decodeRecord(bytes("DATA/MDTLIB.DAT").left(256), h);
        return h;
    }
    // A client-company table with `count` client companies, their current period
    // today's; slots as given (slot -> client company).
    void makeTable(int count, const std::map<int, int>& slotMap = {}) const
    {
        QV_Sys::DataPath = rt::storedDir(dir.data());
        MDT_F::MdtLast();
        for (int n = 2; n <= count; ++n) MDT_F::MdtNew();
        MDT_F::MdtHeadChange([&](MDT_F::MdtHeader& h) {
            for (auto [s, m] : slotMap) h.UsrMdt[s] = qint16(m);
        });
        QV_Sys::DataPath.clear();
    }
};

// A copy of the program in another process, on another machine (a runtime directory
// of its own) unless sameMachine.
class Copy {
public:
    Copy(const ShellEnv& env, bool sameMachine)
    {
        std::optional<rt::test::ScopedEnv> runtimeDir;
        if (!sameMachine) {
            QFile::setPermissions(machine_.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            runtimeDir.emplace("XDG_RUNTIME_DIR", machine_.path().toUtf8());
        }
        helper_ = rt::test::spawnHelper("shell-copy", env.dir, QStringList{env.dir.path("settings-copy.ini")});
    }
    bool ready() const { return helper_->ready(); }
    QString send(const QString& line) { return helper_->send(line); }
    int finish() { return helper_->finish(); }
    // Ends the copy at once, as when it is killed: no log-out, no release of anything.
    void kill() { helper_->kill(); }

private:
    QTemporaryDir machine_;     // lives as long as the copy runs
    std::unique_ptr<rt::test::Helper> helper_;
};

inline std::unique_ptr<Copy> startCopy(const ShellEnv& env, bool sameMachine = false)
{
    return std::make_unique<Copy>(env, sameMachine);
}

// Copies running elsewhere as the session table sees them: another process holds the
// live bytes of the slots given until it goes.
inline std::unique_ptr<rt::test::Helper> liveSlots(const ShellEnv& env, const QStringList& held)
{
    return rt::test::spawnHelper("shell-live", env.dir,
                                 QStringList{env.dir.path("DATA/" + QVZep::SessionFileName())} + held);
}
