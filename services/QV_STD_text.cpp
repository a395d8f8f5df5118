// Text, bit and error-log helpers shared by windows and file layers.
#include "QV_STD.h"

#include "Codec.h"
#include "Dialogs.h"
#include "Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace QV_STD {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Answers "does the log text hold this line anywhere?" without scanning the whole text,
// so a run that logs many lines stays linear. Every run of four characters of the text
// is listed with its start positions, chained from the last one back (one slot a
// character, so adding a character costs one table look-up, whatever the text's size);
// every run of one to three characters is kept as a set, taken from each run of four
// when it is first seen (any such piece of a text of four or more characters lies inside
// one). A line of four or more characters is looked up by its rarest run of four and
// compared in place at each of that run's positions. Runs are packed exactly (16 bits a
// character), so no lookup can mistake one text for another. The index describes the
// text it was last given; when the text was changed elsewhere it is built again.
class LogIndex {
public:
    bool contains(const QString& text, QStringView line)
    {
        follow(text);
        const qsizetype m = line.size();
        if (m == 0) return true;
        if (m < 4) return shortRuns_.contains(shortKey(line.data(), int(m)));
        const Run* rarest = nullptr;
        qsizetype at = 0;
        for (qsizetype i = 0; i + 4 <= m; ++i) {
            const auto it = runs_.constFind(key(line.data() + i, 4));
            if (it == runs_.constEnd()) return false;
            if (!rarest || it->count < rarest->count) {
                rarest = &*it;
                at = i;
            }
        }
        const QStringView all(text);
        for (qsizetype q = rarest->last; q >= 0; q = prev_[std::size_t(q)]) {
            const qsizetype p = q - at;
            if (p >= 0 && p + m <= all.size() && all.sliced(p, m) == line) return true;
        }
        return false;
    }

    // The text grew at its end from length `from` on.
    void appended(const QString& text, qsizetype from)
    {
        add(text, from);
        remember(text);
    }

    void clear()
    {
        runs_.clear();
        shortRuns_.clear();
        prev_.clear();
        data_ = nullptr;
        size_ = 0;
        tail_ = 0;
    }

private:
    struct Run {
        qsizetype last = -1;   // start of its last occurrence
        qsizetype count = 0;
    };

    static quint64 key(const QChar* p, int n)
    {
        quint64 k = 0;
        for (int i = 0; i < n; ++i) k = (k << 16) | p[i].unicode();
        return k;
    }
    static quint64 shortKey(const QChar* p, int n) { return (quint64(n) << 48) | key(p, n); }
    static quint64 tailOf(const QString& text)
    {
        const qsizetype n = std::min<qsizetype>(text.size(), 4);
        return key(text.constData() + text.size() - n, int(n));
    }

    void follow(const QString& text)
    {
        if (text.constData() == data_ && text.size() == size_ && tailOf(text) == tail_) return;
        clear();
        add(text, 0);
        remember(text);
    }
    void add(const QString& text, qsizetype from)
    {
        const QChar* d = text.constData();
        prev_.resize(std::size_t(std::max<qsizetype>(text.size() - 3, 0)), -1);
        for (qsizetype e = from; e < text.size(); ++e) {
            if (e < 3) {
                // The pieces of a text shorter than four characters.
                for (int n = 1; n <= e + 1; ++n) shortRuns_.insert(shortKey(d + e - n + 1, n));
                continue;
            }
            const qsizetype s = e - 3;
            Run& run = runs_[key(d + s, 4)];
            if (run.count == 0)
                for (int n = 1; n <= 3; ++n)
                    for (int i = 0; i + n <= 4; ++i) shortRuns_.insert(shortKey(d + s + i, n));
            prev_[std::size_t(s)] = run.last;
            run.last = s;
            ++run.count;
        }
    }
    void remember(const QString& text)
    {
        data_ = text.constData();
        size_ = text.size();
        tail_ = tailOf(text);
    }

    QHash<quint64, Run> runs_;
    QSet<quint64> shortRuns_;
    std::vector<qsizetype> prev_;   // by start: the run's occurrence before it, -1 none
    const QChar* data_ = nullptr;
    qsizetype size_ = 0;
    quint64 tail_ = 0;
};

LogIndex logIndex;

} // namespace

// ---- bits of flag words ------------------------------------------------------------------

// Bit 15 is the sign of the 16-bit word; bits 0..14 are plain powers of two.
void BitSet(qint16& word, int bit)
{
    if (bit == 15) word = qint16(word | qint16(0x8000));
    else if (bit >= 0 && bit < 15) word = qint16(word | (1 << bit));
}

void BitClear(qint16& word, int bit)
{
    if (bit == 15) word = qint16(word & 0x7FFF);
    else if (bit >= 0 && bit < 15) word = qint16(word & ~(1 << bit));
}

int BitTest(qint16 word, int bit)
{
    if (bit == 15) return word < 0 ? 1 : 0;
    if (bit < 0 || bit > 15) return 0;
    return ((word & 0x7FFF) >> bit) & 1;
}

void BitSet(int& word, int bit)
{
    qint16 w = qint16(word);
    BitSet(w, bit);
    word = w;
}

void BitClear(int& word, int bit)
{
    qint16 w = qint16(word);
    BitClear(w, bit);
    word = w;
}

// ---- texts ---------------------------------------------------------------------------

QString RTrim(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QChar(' ')) --n;
    return text.left(n);
}

QString OemToAnsi(QString& text)
{
    // DOS code page 437 umlauts and sharp s to their Windows-1252 letters. The text was
    // read as Windows-1252, so a DOS byte is found by its Windows-1252 code (132 is
    // U+201E there); a bare code 128..159 counts as that byte too.
    static const struct { unsigned char from; char16_t to; } table[] = {
        {129, 252}, {132, 228}, {142, 196}, {148, 246}, {153, 214}, {154, 220}, {225, 223},
    };
    for (QChar& c : text) {
        unsigned char byte = static_cast<unsigned char>(rt::toCp1252(c));
        if (byte == '?' && c != QChar('?')) byte = c.unicode() < 256 ? static_cast<unsigned char>(c.unicode()) : 0;
        for (const auto& t : table) {
            if (byte == t.from) {
                c = QChar(t.to);
                break;
            }
        }
    }
    return text;
}

int StrCount(const QString& text, const QString& searched, int compareMode)
{
    if (searched.isEmpty()) return -1;
    const Qt::CaseSensitivity cs = compareMode == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    int n = 0;
    // Restart one character after each hit, so overlapping occurrences count too.
    for (qsizetype p = text.indexOf(searched, 0, cs); p >= 0; p = text.indexOf(searched, p + 1, cs))
        ++n;
    return n;
}

QString Quote(const QString& text)
{
    return QChar('"') + text + QChar('"');
}

QString Unquote(const QString& text)
{
    if (text.size() >= 2 && text.back() == QChar('"')) return text.mid(1, text.size() - 2);
    return text;
}

QString WordWrap(const QString& text, int width)
{
    // Positions are 0-based here; end is one past the last non-blank character.
    const qsizetype end = RTrim(text).size();
    qsizetype start = 0;
    QString result;
    auto fits = [width](qsizetype len) { return width <= 0 || len <= width; };
    // Breaks the segment start.. at a blank or dash within the width; the breaking
    // character belongs to neither line.
    auto breakAt = [&](qsizetype& next) {
        for (qsizetype k = start + width; k >= start + 1; --k) {
            if (k < text.size() && (text[k] == QChar(' ') || text[k] == QChar('-'))) {
                next = k + 1;
                return text.mid(start, k - start);
            }
        }
        next = start + width;
        return text.mid(start, width);
    };
    while (start < end) {
        const qsizetype p = text.indexOf(CrLf, start);
        QString line;
        qsizetype next;
        if (p >= 0) {
            if (fits(p - start)) {
                line = text.mid(start, p - start);
                next = p + 2;
            } else {
                line = breakAt(next);
            }
        } else {
            if (fits(end - start)) {
                result += text.mid(start, end - start) + CrLf;
                break;
            }
            line = breakAt(next);
        }
        result += line + CrLf;
        start = next;
    }
    return result;
}

// ---- drives ---------------------------------------------------------------

namespace {
QString driveRoots[27];
} // namespace

// Linux has no drive letters: drive n is a directory, the one set with DriveMap, else
// the folder the program setting names (a mounted diskette or stick), else
// /media/<letter>.
namespace {

// A folder is a mount point when it lies on another device than its parent, or is "/".
int systemMountTest(const QString& dir)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(dir));
    const QByteArray parent = QFile::encodeName(QDir::cleanPath(dir + "/.."));
    struct stat self{}, up{};
    if (::stat(path.constData(), &self) != 0 || ::stat(parent.constData(), &up) != 0) return 0;
    const bool mounted = self.st_dev != up.st_dev || self.st_ino == up.st_ino;
    if (!mounted) return 0;
    struct statvfs fs{};
    if (::statvfs(path.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY)) return 2;
    return 1;
}

MountTestFn mountTest = &systemMountTest;

QString settingRoot(int drive)
{
    return rt::GetSetting("Laufwerke", QString(QChar(char16_t(drive + 64))));
}

} // namespace

MountTestFn SetMountTest(MountTestFn fn)
{
    MountTestFn prev = mountTest;
    mountTest = fn ? fn : &systemMountTest;
    return prev;
}

void DriveMap(int drive, const QString& dir)
{
    if (drive >= 1 && drive <= 26) driveRoots[drive] = dir;
}

QString DriveRoot(int drive)
{
    if (drive < 1 || drive > 26) return QString();
    if (!driveRoots[drive].isEmpty()) return driveRoots[drive];
    const QString set = settingRoot(drive);
    if (!set.isEmpty()) return set;
    return "/media/" + QString(QChar(char16_t(drive + 64)));
}

// A missing directory is the drive without a disk (1); a root that is no readable
// directory is any other fault (2). A root that is not set with DriveMap is accepted
// only as a mount point, so that a copy never lands in an empty folder of the hard disk
// in place of the medium.
int DriveReady(int drive)
{
    const QString root = DriveRoot(drive);
    if (root.isEmpty()) return 2;
    const QFileInfo info(root);
    if (!info.exists()) return 1;
    if (!info.isDir() || !info.isReadable()) return 2;
    if (driveRoots[drive].isEmpty() && mountTest(root) == 0) return 1;
    return 0;
}

bool DriveWritable(int drive)
{
    const QString root = DriveRoot(drive);
    if (root.isEmpty() || !QFileInfo(root).isDir()) return false;
    if (driveRoots[drive].isEmpty() && mountTest(root) != 1) return false;
    return ::access(QFile::encodeName(root).constData(), W_OK) == 0;
}

// ---- error log -------------------------------------------------------------------------

void ErrLog(const QString& action, const QString& line)
{
    if (action == "open") {
        ErrLogOn = -1;
        ErrLogTxt.clear();
        logIndex.clear();
    } else if (action == "add") {
        // A finding already in the log (even as part of a longer line) is kept once.
        if (logIndex.contains(ErrLogTxt, line)) return;
        const qsizetype from = ErrLogTxt.size();
        ErrLogTxt += line;
        ErrLogTxt += CrLf;
        logIndex.appended(ErrLogTxt, from);
    } else if (action == "show") {
        if (!ErrLogTxt.isEmpty()) rt::MsgBox(ErrLogTxt, rt::OkOnly | rt::Exclamation, "Fehler-Log");
    } else if (action == "close") {
        ErrLogOn = 0;
        ErrLogTxt.clear();
        logIndex.clear();
    }
}

} // namespace QV_STD
