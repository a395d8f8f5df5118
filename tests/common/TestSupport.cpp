#include "TestSupport.h"

#include "Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <iostream>

namespace rt::test {

static QString describe(const rt::DialogRequest& r)
{
    return QStringLiteral("[kind %1] title \"%2\" text \"%3\"").arg(r.kind).arg(r.title, r.text);
}

rt::DialogReply failOnDialog(const rt::DialogRequest& r)
{
    ADD_FAILURE() << "Unexpected dialog: " << describe(r).toStdString();
    return {rt::Answer::Cancel, {}, {}};
}

MsgScript::MsgScript(std::initializer_list<Expect> expected) : expected_(expected)
{
    previous_ = rt::setDialogHandler([this](const rt::DialogRequest& r) { return answer(r); });
}

MsgScript::~MsgScript()
{
    rt::setDialogHandler(previous_);
    if (next_ < expected_.size())
        ADD_FAILURE() << "Expected dialog did not come: \"" << expected_[next_].match.toStdString() << "\"";
}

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
    QDir().mkpath(data());
    QDir().mkpath(program());
    rt::setProgramDir(program());
    rt::setInstallDir(program());
    rt::setDataDirOverride(data());
#ifdef ZEPH_RESOURCES
    rt::setResourcesDir(ZEPH_RESOURCES);
#endif
}

TempDataDir::~TempDataDir()
{
    rt::setProgramDir(prevProgram_);
    rt::setInstallDir(prevInstall_);
    rt::setDataDirOverride(prevData_);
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

QString Helper::send(const QString& line, int timeoutMs)
{
    proc_->write((line + "\n").toUtf8());
    proc_->waitForBytesWritten(timeoutMs);
    while (!proc_->canReadLine()) {
        if (!proc_->waitForReadyRead(timeoutMs)) return QString();
    }
    return QString::fromUtf8(proc_->readLine()).trimmed();
}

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
    std::fflush(stdout);
}

bool HelperContext::readLine(QString& line)
{
    std::string s;
    if (!std::getline(std::cin, s)) return false;
    line = QString::fromStdString(s);
    return true;
}

void HelperContext::reply(const QString& text)
{
    std::fputs((text + "\n").toUtf8().constData(), stdout);
    std::fflush(stdout);
}

std::map<QString, HelperFn>& helperCommands()
{
    static std::map<QString, HelperFn> m;
    return m;
}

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
    ASSERT_TRUE(writeAll(path, bytes)) << path.toStdString();
}

} // namespace rt::test
