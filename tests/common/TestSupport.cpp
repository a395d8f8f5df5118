/*
 * Gives a test temporary surroundings and a second process to work against. The scope types save a
 * piece of process-wide state, change it and put the saved value back at their end, so nested ones
 * must end in the reverse order of their start. Dialogs raised meanwhile are answered from a
 * script instead of by a user. A Helper starts the helper program, waits for its READY line and
 * then trades single lines with it over standard input and output; the HelperContext functions are
 * the other end of that pipe.
 */
#include "TestSupport.h"

#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <iostream>

namespace rt::test {

QString sourceResourcesDir() { return QStringLiteral(ZEPH_RESOURCES); }
QString testsSourceDir() { return QStringLiteral(ZEPH_TESTS_DIR); }

static QString describe(const rt::DialogRequest& r)
{
    return QStringLiteral("[kind %1] title \"%2\" text \"%3\"").arg(r.kind).arg(r.title, r.text);
}

// Cancel is returned after the failure is noted, so the code that asked runs on instead of waiting
// for a user.
rt::DialogReply failOnDialog(const rt::DialogRequest& r)
{
    ADD_FAILURE() << "Unexpected dialog: " << describe(r).toStdString();
    return {rt::Answer::Cancel, {}, {}};
}

MsgScript::MsgScript(std::initializer_list<Expect> expected) : expected_(expected)
{
    // The handler captures this, so the script must stay at its address until the destructor puts
    // the previous handler back.
    previous_ = rt::setDialogHandler([this](const rt::DialogRequest& r) { return answer(r); });
}

MsgScript::~MsgScript()
{
    rt::setDialogHandler(previous_);
    if (next_ < expected_.size())
        ADD_FAILURE() << "Expected dialog did not come: \"" << expected_[next_].match.toStdString() << "\"";
}

// Only the next expected entry is compared, and a mismatch does not use it up. With A and B
// expected and B coming first, B fails and gets Cancel, next_ stays 0, and a following A still
// matches; B is then due again.
rt::DialogReply MsgScript::answer(const rt::DialogRequest& r)
{
    seen_.push_back(r);
    if (next_ < expected_.size()) {
        const Expect& e = expected_[next_];
        if (e.kind == r.kind && (r.text.contains(e.match) || r.title.contains(e.match))) {
            ++next_;
            return {e.answer, e.reply, {}};
        }
    }
    ADD_FAILURE() << "Unexpected dialog: " << describe(r).toStdString()
                  << (next_ < expected_.size() ? " (expected \"" + expected_[next_].match.toStdString() + "\")" : "");
    return {rt::Answer::Cancel, {}, {}};
}

TempDataDir::TempDataDir()
{
    prevProgram_ = rt::programDir();
    prevInstall_ = rt::installDir();
    prevData_ = rt::dataDirOverride();
    prevResources_ = rt::resourcesDir();
    QDir().mkpath(data());
    QDir().mkpath(program());
    rt::setProgramDir(program());
    rt::setInstallDir(program());
    rt::setDataDirOverride(data());
    // Resources come from the source tree, while the program, install and data folders lie in the
    // temporary one.
    rt::setResourcesDir(sourceResourcesDir());
}

TempDataDir::~TempDataDir()
{
    rt::setProgramDir(prevProgram_);
    rt::setInstallDir(prevInstall_);
    rt::setDataDirOverride(prevData_);
    rt::setResourcesDir(prevResources_);
}

NoLockPatience::NoLockPatience() : recLock_(QV_FIL::RecLockPatienceMs), fileOpen_(QV_STD::FileOpenPatienceMs)
{
    QV_FIL::RecLockPatienceMs = 0;
    QV_STD::FileOpenPatienceMs = 0;
}

NoLockPatience::~NoLockPatience()
{
    QV_FIL::RecLockPatienceMs = recLock_;
    QV_STD::FileOpenPatienceMs = fileOpen_;
}

// One Restore for each program global covered; a global without a line here is not looked after by
// ScopedProgramSettings.
struct ScopedProgramSettings::Saved {
    Restore<QString> dataPath{QV_Sys::DataPath};
    Restore<std::array<QString, 11>> sysVar{QV_Sys::SysVar};
    Restore<std::array<qint16, 10>> prnPage{QV_Sys::PrnPage};
    Restore<bool> prnStdFlag{QV_Sys::PrnStdFlag};
    Restore<bool> prnFrame{QV_Sys::PrnFrame};
    Restore<QString> prnFontName{QV_Sys::PrnFontName};
    Restore<int> prnFontSize{QV_Sys::PrnFontSize};
    Restore<bool> familyFlag{QV_Sys::FamilyFlag};
    Restore<int> whgModus{QV_STD::WhgModus};
    Restore<int> errLogOn{QV_STD::ErrLogOn};
    Restore<QString> errLogTxt{QV_STD::ErrLogTxt};
    Restore<int> fileOpenPatience{QV_STD::FileOpenPatienceMs};
    Restore<int> recLockPatience{QV_FIL::RecLockPatienceMs};
    Restore<std::array<double, 10>> ustSatz{QV_FIL::UstSatz};
    Restore<std::array<double, 5>> sktSatz{QV_FIL::SktSatz};
    Restore<QString> heute{Heute};
    Restore<int> usrSlot{UsrSlot};
    Restore<int> staMode{StaMode};
    Restore<int> mdtNr{MDT_F::MdtNr};
    Restore<int> mdtPrev{MDT_F::MdtPrev};
    Restore<int> prnOptBits{QVWSW::PrnOptBits};
};

ScopedProgramSettings::ScopedProgramSettings() : saved_(std::make_unique<Saved>()) {}
// Defaulted here and not in the class, because unique_ptr can delete Saved only where its
// definition is known.
ScopedProgramSettings::~ScopedProgramSettings() = default;

// Remembers the path last set through ScopedSettingsFile, which lets an inner scope return to the
// outer one's file. A direct call of rt::setSettingsFile is not noticed here.
static QString& settingsFileInForce()
{
    static QString path;
    return path;
}

ScopedSettingsFile::ScopedSettingsFile(const QString& path) : saved_(settingsFileInForce())
{
    settingsFileInForce() = path;
    rt::setSettingsFile(path);
}

ScopedSettingsFile::~ScopedSettingsFile()
{
    settingsFileInForce() = saved_;
    rt::setSettingsFile(saved_);
}

ScopedDefaultLocale::ScopedDefaultLocale(const QLocale& locale) : saved_(QLocale())
{
    QLocale::setDefault(locale);
}

ScopedDefaultLocale::~ScopedDefaultLocale()
{
    QLocale::setDefault(saved_);
}

// A null value removes the variable, an empty one that is not null sets it to empty. had_ is
// needed because qgetenv gives an empty result both for an unset and for an empty variable.
ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name))
{
    if (value.isNull()) qunsetenv(name);
    else qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    if (had_) qputenv(name_, saved_);
    else qunsetenv(name_);
}

Helper::Helper(const QString& command, const QStringList& args, const TempDataDir* dir)
    : proc_(std::make_unique<QProcess>())
{
    QStringList all;
    if (dir) all << "--root" << dir->root();
    all << command << args;
    proc_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc_->start(QStringLiteral(ZEPH_TESTHELPER), all);
    if (!proc_->waitForStarted(20000)) {
        ADD_FAILURE() << "helper did not start";
        return;
    }
    // Output still buffered is read even after the process has ended. The 20 seconds apply to each
    // wait for data, not to the whole start; lines before READY are dropped.
    while (proc_->state() == QProcess::Running || proc_->bytesAvailable() > 0) {
        if (!proc_->canReadLine() && !proc_->waitForReadyRead(20000)) break;
        while (proc_->canReadLine()) {
            const QString line = QString::fromUtf8(proc_->readLine()).trimmed();
            if (line == "READY") {
                ready_ = true;
                return;
            }
        }
    }
    ADD_FAILURE() << "helper " << command.toStdString() << " did not become ready";
}

Helper::~Helper()
{
    if (proc_ && proc_->state() != QProcess::NotRunning) finish(5000);
}

// Returns the first line available, so each command must have its one answer read before the next
// is sent. A timeout or an ended process gives a null string, which isEmpty() does not tell from a
// blank answer.
QString Helper::send(const QString& line, int timeoutMs)
{
    proc_->write((line + "\n").toUtf8());
    proc_->waitForBytesWritten(timeoutMs);
    while (!proc_->canReadLine()) {
        if (!proc_->waitForReadyRead(timeoutMs)) return QString();
    }
    return QString::fromUtf8(proc_->readLine()).trimmed();
}

// Closing the input makes HelperContext::readLine return false, the helper's cue to end by itself.
// If no end is reported in time the process is killed and the result is -1.
int Helper::finish(int timeoutMs)
{
    proc_->closeWriteChannel();
    if (!proc_->waitForFinished(timeoutMs)) {
        proc_->kill();
        proc_->waitForFinished(timeoutMs);
        return -1;
    }
    return proc_->exitCode();
}

// The input is not closed first, so the helper gets no chance to end in order; the wait lets the
// process be gone before the test looks at what it left.
void Helper::kill()
{
    proc_->kill();
    proc_->waitForFinished(20000);
}

std::unique_ptr<Helper> spawnHelper(const QString& command, const TempDataDir& dir, const QStringList& args)
{
    return std::make_unique<Helper>(command, args, &dir);
}

void HelperContext::ready()
{
    std::fputs("READY\n", stdout);
    // Output to a pipe is held back in a buffer; without the flush the Helper constructor would
    // wait for READY in vain.
    std::fflush(stdout);
}

bool HelperContext::readLine(QString& line)
{
    std::string s;
    if (!std::getline(std::cin, s)) return false;
    line = QString::fromStdString(s);
    return true;
}

// The text must be a single line, since Helper::send reads only up to the first line end.
void HelperContext::reply(const QString& text)
{
    std::fputs((text + "\n").toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Built at the first call, so commands can be registered during static initialization whatever the
// order of the source files.
std::map<QString, HelperFn>& helperCommands()
{
    static std::map<QString, HelperFn> m;
    return m;
}

// A file that cannot be opened gives the same empty result as an empty file; readFile tells a
// missing one apart.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    return QFileInfo::exists(path) ? readAll(path) : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // A fatal failure leaves only this function; the calling test runs on unless it checks for it.
    ASSERT_TRUE(writeAll(path, bytes)) << path.toStdString();
}

} // namespace rt::test
