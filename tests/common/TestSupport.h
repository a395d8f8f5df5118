#pragma once
// Test support: scripted dialogs, temporary data and program directories, guards for
// process-wide settings, and a second process for multi-user tests.
#include "Clock.h"
#include "Dialogs.h"
#include "Paths.h"

#include <QByteArray>
#include <QLocale>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace rt::test {

// One expected dialog: matched when `match` occurs in its text or title.
struct Expect {
    Expect(const QString& m, rt::Answer a = rt::Answer::Ok, const QString& r = QString(),
           rt::DialogRequest::Kind k = rt::DialogRequest::Message)
        : match(m), answer(a), reply(r), kind(k) {}
    QString match;
    rt::Answer answer;
    QString reply;                   // input text, chosen file ...
    rt::DialogRequest::Kind kind;
};

// Answers the expected dialogs in order while it lives; any other dialog fails the
// test (and is answered Cancel). At the end every expected dialog must have come.
class MsgScript {
public:
    MsgScript(std::initializer_list<Expect> expected = {});
    ~MsgScript();
    MsgScript(const MsgScript&) = delete;
    MsgScript& operator=(const MsgScript&) = delete;
    void add(const Expect& e) { expected_.push_back(e); }
    // Dialogs seen so far, in order.
    const std::vector<rt::DialogRequest>& seen() const { return seen_; }
    bool done() const { return next_ == expected_.size(); }

private:
    rt::DialogReply answer(const rt::DialogRequest& r);
    std::vector<Expect> expected_;
    std::vector<rt::DialogRequest> seen_;
    std::size_t next_ = 0;
    rt::DialogHandler previous_;
};

// The handler the test main installs: every dialog fails the test.
rt::DialogReply failOnDialog(const rt::DialogRequest& r);

// ---- process-wide settings for the length of a scope ---------------------------------
//
// Each guard saves a setting when it is made and puts it back when it goes, also when an
// assertion ends the test half-way, so that no later test sees the change:
//
//   rt::test::Restore patience(QV_STD::FileOpenPatienceMs, 0);   // 0 until the scope ends
//   rt::test::Restore today(Heute);                              // free to change below
//   rt::test::ScopedDialogHandler h([](const rt::DialogRequest&) { return reply; });
//
// In a fixture the type is spelled out: rt::test::Restore<int> mode_{QV_STD::WhgModus, 2};

// A variable: saved, optionally set to `value`, and assigned its saved value at the end.
template <class T>
class Restore {
public:
    explicit Restore(T& var) : var_(var), saved_(var) {}
    Restore(T& var, std::type_identity_t<T> value) : var_(var), saved_(var) { var_ = std::move(value); }
    ~Restore() { var_ = std::move(saved_); }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    T& var_;
    T saved_;
};

// For a test whose other copy holds a lock or a file until it is told to let go: refused
// locks and opens are answered at once (with their box) instead of after the quiet
// wait that lets brief collisions pass. The program's own patience stays as it is.
class NoLockPatience {
public:
    NoLockPatience();
    ~NoLockPatience();
    NoLockPatience(const NoLockPatience&) = delete;
    NoLockPatience& operator=(const NoLockPatience&) = delete;

private:
    int recLock_ = 0;
    int fileOpen_ = 0;
};

// A replaceable function whose installer returns the one it replaces (dialog handler,
// URL opener, program starter): installed for the scope, the previous one back after.
template <class F, F (*Install)(F)>
class ScopedHook {
public:
    explicit ScopedHook(F f) : previous_(Install(std::move(f))) {}
    ~ScopedHook() { Install(std::move(previous_)); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    F previous_;
};
using ScopedDialogHandler = ScopedHook<rt::DialogHandler, &rt::setDialogHandler>;

// A directory setting kept behind a getter and a setter.
template <QString (*Get)(), void (*Set)(const QString&)>
class ScopedDir {
public:
    explicit ScopedDir(const QString& dir) : saved_(Get()) { Set(dir); }
    ~ScopedDir() { Set(saved_); }
    ScopedDir(const ScopedDir&) = delete;
    ScopedDir& operator=(const ScopedDir&) = delete;

private:
    QString saved_;
};
using ScopedDataDirOverride = ScopedDir<&rt::dataDirOverride, &rt::setDataDirOverride>;   // "" = none
using ScopedResourcesDir = ScopedDir<&rt::resourcesDir, &rt::setResourcesDir>;

// The program's settings area in an INI file of the test ("" = the user's own). The
// runtime has no getter, so the guards keep the file in force among themselves: nested
// guards give the outer file back, the outermost the user's settings.
class ScopedSettingsFile {
public:
    explicit ScopedSettingsFile(const QString& path);
    ~ScopedSettingsFile();
    ScopedSettingsFile(const ScopedSettingsFile&) = delete;
    ScopedSettingsFile& operator=(const ScopedSettingsFile&) = delete;

private:
    QString saved_;
};

// The default locale (QLocale::setDefault).
class ScopedDefaultLocale {
public:
    explicit ScopedDefaultLocale(const QLocale& locale);
    ~ScopedDefaultLocale();
    ScopedDefaultLocale(const ScopedDefaultLocale&) = delete;
    ScopedDefaultLocale& operator=(const ScopedDefaultLocale&) = delete;

private:
    QLocale saved_;
};

// An environment variable; a null value removes it for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray saved_;
};

// Runs `undo` when the scope ends: for a setting that has neither a variable nor a
// getter and setter the other guards could use (the application style, for one).
class OnScopeExit {
public:
    explicit OnScopeExit(std::function<void()> undo) : undo_(std::move(undo)) {}
    ~OnScopeExit()
    {
        if (undo_) undo_();
    }
    OnScopeExit(const OnScopeExit&) = delete;
    OnScopeExit& operator=(const OnScopeExit&) = delete;

private:
    std::function<void()> undo_;
};

// The program's clock fixed at a time while the scope lasts.
class FixedClock {
public:
    explicit FixedClock(const QDateTime& at) { rt::SetClock(at); }
    ~FixedClock() { rt::SetClock({}); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

// The program-wide settings that start-up, the parameter files and the windows set and
// the file layers read: data path, system texts and print set-up, family flag, currency
// mode, VAT and discount rates, today, this copy's slot and client company, start mode,
// print options, the error log of batch runs and the patience of opens and locks. Every
// test environment holds one, so what a test sets (or a file it loads sets) ends with
// that environment.
class ScopedProgramSettings {
public:
    ScopedProgramSettings();
    ~ScopedProgramSettings();
    ScopedProgramSettings(const ScopedProgramSettings&) = delete;
    ScopedProgramSettings& operator=(const ScopedProgramSettings&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

// A fresh directory tree for one test: root/PROG is the program and installation
// directory, root/DATA the data directory (given like --data), the resources those of
// the source tree. Restores the previous directories when it goes.
class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    QString root() const { return tmp_.path(); }
    QString data() const { return root() + "/DATA"; }
    QString program() const { return root() + "/PROG"; }
    QString path(const QString& rel) const { return root() + "/" + rel; }

private:
    QTemporaryDir tmp_;
    QString prevProgram_, prevInstall_, prevData_, prevResources_;
};

// A second copy of the program's code in its own process (tests/helper). It runs
// one command, prints READY once it holds what it should hold, then answers the
// lines sent to it until its input closes.
class Helper {
public:
    Helper(const QString& command, const QStringList& args, const TempDataDir* dir);
    ~Helper();
    bool ready() const { return ready_; }
    // Sends one line and waits for the helper's one-line answer.
    QString send(const QString& line, int timeoutMs = 20000);
    // Ends the helper: closes its input and waits; kill() ends it at once (a copy
    // that dies while holding locks).
    int finish(int timeoutMs = 20000);
    void kill();

private:
    std::unique_ptr<QProcess> proc_;
    bool ready_ = false;
};

template <class... A>
std::unique_ptr<Helper> spawnHelper(const QString& command, const TempDataDir& dir, A... args)
{
    QStringList l;
    ((l << QString::number(args)), ...);
    return std::make_unique<Helper>(command, l, &dir);
}
std::unique_ptr<Helper> spawnHelper(const QString& command, const TempDataDir& dir, const QStringList& args);

// ---- the helper side -----------------------------------------------------------------

struct HelperContext {
    QStringList args;
    void ready();                    // prints READY
    bool readLine(QString& line);    // false at end of input
    void reply(const QString& text); // one answer line
};

using HelperFn = std::function<int(HelperContext&)>;
std::map<QString, HelperFn>& helperCommands();
struct HelperReg {
    HelperReg(const char* name, HelperFn fn) { helperCommands()[QString::fromLatin1(name)] = std::move(fn); }
};

// A whole file's bytes ("" when it cannot be read), and a whole file written anew
// (its folder made first).
QByteArray readAll(const QString& path);
bool writeAll(const QString& path, const QByteArray& bytes);
// The same for tests that must tell a missing file from an empty one ("<missing>"),
// and that fail when the file cannot be written.
QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// The shipped resources of the source tree, and the tests' own source folder.
QString sourceResourcesDir();
QString testsSourceDir();

// Path of a fixture file in the test folder's data directory (tests/<folder>/data).
inline QString testData(const QString& name)
{
#ifdef ZEPH_TESTFOLDER
    return testsSourceDir() + QStringLiteral("/" ZEPH_TESTFOLDER "/data/") + name;
#else
    return name;
#endif
}

} // namespace rt::test

#define ZEPH_HELPER(name, id)                                            \
    static int id##_fn(rt::test::HelperContext&);                         \
    static rt::test::HelperReg id##_reg(name, id##_fn);                   \
    static int id##_fn(rt::test::HelperContext& ctx)
