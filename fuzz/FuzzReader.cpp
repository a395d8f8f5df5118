// The frame of the reader fuzz targets: folders, answered message boxes, the check of
// the file after the read (see FuzzReader.h).
#include "FuzzReader.h"

#include <QtEndian>

#include "Dialogs.h"
#include "MDT_F.h"
#include "Paths.h"
#include "RBX_F_bookmark.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_STD_reports.h"
#include "QV_Sys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace fuzz {

namespace {

std::unique_ptr<QTemporaryDir> root;
// The messages of the current input. The handler adds to them, and the check searches them for the
// notices it requires.
QStringList told;

QString dataDir() { return root->path() + "/DATA"; }
QString programDir() { return root->path() + "/PROG"; }

// Every box is answered with the button that gives up or says no, so that no retry
// loop runs for ever; what it said is kept for the check.
rt::DialogReply answer(const rt::DialogRequest& r)
{
    told << r.title + ": " + r.text;
    rt::Answer a = rt::Answer::Cancel;
    if (r.kind == rt::DialogRequest::Message) {
        // Only the low three bits of the style choose the set of buttons. The sets not listed, and
        // requests that are not message boxes, are answered with Cancel.
        switch (r.style & 7) {
        case rt::OkOnly: a = rt::Answer::Ok; break;
        case rt::AbortRetryIgnore: a = rt::Answer::Abort; break;
        case rt::YesNo: a = rt::Answer::No; break;
        default: a = rt::Answer::Cancel; break;
        }
    }
    return {a, {}, {}};
}

// A fresh data and program folder, and the program pointed at them.
void freshFolders()
{
    // Whatever the previous input left on disk goes first, so each input starts from empty folders
    // and a finding can be repeated from that input alone.
    QDir(dataDir()).removeRecursively();
    QDir(programDir()).removeRecursively();
    QDir().mkpath(dataDir());
    QDir().mkpath(programDir());
    rt::setProgramDir(programDir());
    rt::setInstallDir(programDir());
    rt::setDataDirOverride(dataDir());
    QV_Sys::DataPath = rt::storedDir(dataDir());
    MDT_F::MdtNr = 1;
    QV_STD::ErrLogOn = 0;
    QV_STD::FileReportsForget();
    told.clear();
}

[[noreturn]] void fail(const File& f, const char* what)
{
    std::fprintf(stderr, "\n%s: %s (%lld bytes): %s\n", TargetName, what, static_cast<long long>(f.bytes.size()),
                 qPrintable(f.path));
    for (const QString& t : told) std::fprintf(stderr, "  told: %s\n", qPrintable(t));
    // An abort makes the fuzzer report a crash and keep the input that led to it.
    std::abort();
}

// The read said that the file is damaged.
bool toldDamaged(const QString& native)
{
    // The notice of damage need only contain the file's name, whereas toldRenewed wants the full
    // path right after its wording.
    const QString name = QFileInfo(native).fileName();
    for (const QString& t : told)
        if (t.contains(QStringLiteral(" beschädigt: ")) && t.contains(name)) return true;
    return false;
}

bool toldRenewed(const QString& native)
{
    const QString path = QFileInfo(native).absoluteFilePath();
    for (const QString& t : told)
        if (t.contains(QStringLiteral(" war leer und wurde neu angelegt: ") + path)) return true;
    return false;
}

// A file after the read against the rule.
void check(const File& f)
{
    const bool there = QFileInfo::exists(f.path);
    const QByteArray after = there ? ReadFile(f.path) : QByteArray();
    const bool toldBad = toldDamaged(f.path);
    // The notice may name this file or the one given in checkedAfter; either will do for a damaged
    // file.
    if (f.damaged && !toldBad && !(!f.checkedAfter.isEmpty() && toldDamaged(f.checkedAfter)))
        fail(f, "a damaged file was read without a word");
    if (f.bytes.isEmpty() && !f.damaged) {
        // An empty file may be made new (or removed to be made new) only when told.
        if ((!there || !after.isEmpty()) && !toldRenewed(f.path)) fail(f, "an empty file was made new unseen");
        return;
    }
    if (!there) fail(f, "the read removed the file");
    // Equal lengths are settled here, so the offsets used below mean the same place in both
    // contents.
    if (after.size() != f.bytes.size()) fail(f, "the read changed the file's length");
    QByteArray expected = f.bytes;
    // A file told as damaged is left byte for byte: no fill either.
    for (const File::Fill& m : toldBad ? std::vector<File::Fill>() : f.mayFill) {
        // A fill that reaches past the end of a short file is not granted, so those bytes must be
        // unchanged.
        if (m.at + m.len > expected.size() || m.ifZeroAt + m.ifZeroLen > expected.size()) continue;
        // The condition looks at the bytes before the read. With a fill of 2 bytes at 10 that
        // depends on the same 2 bytes, any new value passes if both were zero, and none if either
        // was not.
        if (f.bytes.mid(m.ifZeroAt, m.ifZeroLen) == QByteArray(m.ifZeroLen, '\0'))
            expected.replace(m.at, m.len, after.mid(m.at, m.len));
    }
    if (after != expected) fail(f, "the read changed the file");
}

} // namespace

QString DataDir() { return dataDir(); }

QString Native(const QString& stored) { return QV_STD::FileNative(stored); }

File& Input::add(const QString& native, const QByteArray& bytes)
{
    // The bytes recorded are those just written, as the check compares against them. The entry
    // returned is the one in the list, so marks the target sets on it reach the check.
    WriteFile(native, bytes);
    files.push_back(File{native, bytes, {}});
    return files.back();
}

void WriteFile(const QString& native, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(native).path());
    QFile f(native);
    // A partial write ends the run, since the check would otherwise blame the reader for it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(native));
        std::abort();
    }
}

QByteArray ReadFile(const QString& native)
{
    QFile f(native);
    // A file that cannot be opened looks like an empty one here, so check asks separately whether
    // it exists.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QStringList& Told() { return told; }

bool MasterCutOrAhead(const QByteArray& bytes, int recLen, int countAt, int tolerated)
{
    if (bytes.isEmpty()) return false;
    // With records of 256 bytes, 1000 bytes are a cut file and 1024 are four whole records.
    if (bytes.size() < recLen || bytes.size() % recLen != 0) return true;
    if (bytes.left(2) != "JX" || tolerated < 0) return false;
    qint16 count = 0;
    std::memcpy(&count, bytes.constData() + countAt, 2);
    // The first record is not counted: four records hold 3 entries, so with 1 tolerated a count of
    // 4 passes and 5 is ahead. The two bytes at countAt must lie within the first record, the only
    // length assured here.
    return count > bytes.size() / recLen - 1 + tolerated;
}

bool ValuesCutOrShort(const QByteArray& master, int countAt, const QByteArray& values, int valLen)
{
    if (values.size() % valLen != 0) return true;
    if (master.size() < 256 || master.left(2) != "JX") return false;
    qint16 count = 0;
    std::memcpy(&count, master.constData() + countAt, 2);
    // One value more than the count is needed: a count of 10 with values of 8 bytes takes 88
    // bytes, and 80 are too short. valLen must not be zero.
    return count > 0 && values.size() / valLen < qsizetype(count) + 1;
}

std::pair<QByteArray, QByteArray> MasterAndValues(const QByteArray& data, int valLen)
{
    const QByteArray rest = data.mid(2);
    const quint16 word = data.size() >= 2 ? qFromLittleEndian<quint16>(data.constData()) : 0;
    // The low 15 bits give the length of the master and the top bit keeps a ragged end of the
    // values. With 300 bytes after the word, 0x0100 gives a master of 256 and, for values of 8
    // bytes, cuts the other 44 to 40; 0x8100 keeps all 44. A length beyond the data leaves no
    // values.
    const int len = word & 0x7FFF;
    QByteArray values = rest.mid(len);
    if ((word & 0x8000) == 0 && valLen > 0) values.truncate(values.size() - values.size() % valLen);
    return {rest.left(len), values};
}

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    // Static, because the application object must still exist when the fuzzer calls in later with
    // its inputs.
    static QCoreApplication app(*argc, *argv);
    QCoreApplication::setOrganizationName("QV");
    QCoreApplication::setApplicationName("ZephanyFuzz");
    fuzz::root = std::make_unique<QTemporaryDir>();
    rt::setResourcesDir(QStringLiteral(ZEPH_RESOURCES));
    rt::setDialogHandler(fuzz::answer);
    RBX_F::InstallFibuRepairs();
    // Refused locks and opens are answered at once, never waited for.
    QV_FIL::RecLockPatienceMs = 0;
    QV_STD::FileOpenPatienceMs = 0;

    const QByteArray seedDir = qgetenv("ZEPH_FUZZ_SEED");
    // With the variable set, the run only writes the target's seed into that folder and exits
    // without fuzzing.
    if (!seedDir.isEmpty()) {
        fuzz::freshFolders();
        const QByteArray seed = fuzz::TargetSeed();
        fuzz::WriteFile(QString::fromLocal8Bit(seedDir) + "/seed-" + fuzz::TargetName, seed);
        std::fprintf(stderr, "%s: seed of %lld bytes\n", fuzz::TargetName, static_cast<long long>(seed.size()));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::freshFolders();
    // Local to the call, so the files of one input are not checked again with the next.
    fuzz::Input in;
    fuzz::TargetWrite(in, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    fuzz::TargetRead();
    for (const fuzz::File& f : in.files) fuzz::check(f);
    return 0;
}
