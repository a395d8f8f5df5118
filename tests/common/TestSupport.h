#pragma once
// Test support: scripted dialogs, temporary data and program directories, and a
// second process for multi-user tests.
#include "Dialogs.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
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

// A fresh directory tree for one test: root/PROG is the program and installation
// directory, root/DATA the data directory (given like --data). Restores the previous
// directories when it goes.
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
    QString prevProgram_, prevInstall_, prevData_;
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
    (l << ... << QString::number(args));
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

// Path of a fixture file in the test folder's data directory (tests/<folder>/data).
inline QString testData(const QString& name)
{
#ifdef ZEPH_TESTDATA
    return QStringLiteral(ZEPH_TESTDATA) + "/" + name;
#else
    return name;
#endif
}

} // namespace rt::test

#define ZEPH_HELPER(name, id)                                            \
    static int id##_fn(rt::test::HelperContext&);                         \
    static rt::test::HelperReg id##_reg(name, id##_fn);                   \
    static int id##_fn(rt::test::HelperContext& ctx)
