// The note of a move of records: its form, its check and its finishing.
//
// Form: "MN", a version byte, then qint32 each: record length, count before, first
// record, what the move drags along, length of the records and, in version 3 only,
// length of the dragged bytes; the header (one record), the records, in version 3 the
// dragged bytes, and a CRC-16 of everything before it. A note that drags no bytes is
// written in version 2, which builds that know no dragged bytes read as well. The oldest
// form ("MV", qint32 record length, count before and first record, the header, the
// records) has no check sum and drags nothing along; its length must still fit whole
// records.
#include "MoveNote.h"

#include "FileWhole.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace MoveNote {

namespace {

constexpr char Version = 2;
constexpr char DraggingVersion = 3;
constexpr int Lead = 3 + 5 * 4;
constexpr int DraggingLead = Lead + 4;
constexpr int OldLead = 2 + 3 * 4;

void put32(QByteArray& b, qint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

qint32 get32(const char* p) { return qFromLittleEndian<qint32>(p); }

QByteArray encode(const Note& n)
{
    const bool dragging = !n.dragged.isEmpty();
    QByteArray b("MN");
    b.append(dragging ? DraggingVersion : Version);
    put32(b, n.recLen);
    put32(b, n.before);
    put32(b, n.first);
    put32(b, qint32(n.drags));
    put32(b, qint32(n.records.size()));
    if (dragging) put32(b, qint32(n.dragged.size()));
    b += n.head;
    b += n.records;
    b += n.dragged;
    char c[2];
    qToLittleEndian(qChecksum(QByteArrayView(b)), c);
    b.append(c, 2);
    return b;
}

bool sane(const Note& n, int recLen)
{
    return n.recLen == recLen && n.before >= 0 && n.first >= 1 && n.head.size() == recLen && n.records.size() % recLen == 0;
}

} // namespace

QString beside(const QString& path) { return path + QStringLiteral(".MOV"); }

bool place(const QString& notePath, const Note& n)
{
    // The caller holds the lock under which every note of this file is written, so a
    // temporary file beside the note is one a copy left when it ended on the way.
    QV_STD::RemoveLeftovers(notePath, QV_STD::Cover::Held);
    const QByteArray b = encode(n);
    QSaveFile f(notePath);
    if (f.open(QIODevice::WriteOnly) && f.write(b) == b.size() && f.commit()) return true;
    QFile::remove(notePath);
    return false;
}

Found read(const QString& notePath, int recLen, Note& n)
{
    QFile f(notePath);
    if (!f.exists()) return Found::None;
    if (!f.open(QIODevice::ReadOnly)) return Found::Damaged;
    const QByteArray b = f.readAll();
    if (recLen <= 0) return Found::Damaged;
    if (b.startsWith("MN")) {
        if (b.size() < 3 || (b[2] != Version && b[2] != DraggingVersion)) return Found::Damaged;
        const int lead = b[2] == Version ? Lead : DraggingLead;
        if (b.size() < lead + recLen + 2) return Found::Damaged;
        const qint32 len = get32(b.constData() + 3 + 16);
        const qint32 draggedLen = lead == Lead ? 0 : get32(b.constData() + 3 + 20);
        if (len < 0 || draggedLen < 0 || b.size() != lead + recLen + qsizetype(len) + qsizetype(draggedLen) + 2)
            return Found::Damaged;
        if (qFromLittleEndian<quint16>(b.constData() + b.size() - 2) != qChecksum(QByteArrayView(b.constData(), b.size() - 2)))
            return Found::Damaged;
        n.recLen = get32(b.constData() + 3);
        n.before = get32(b.constData() + 7);
        n.first = get32(b.constData() + 11);
        n.drags = quint32(get32(b.constData() + 15));
        n.head = b.mid(lead, recLen);
        n.records = b.mid(lead + recLen, len);
        n.dragged = b.mid(lead + recLen + len, draggedLen);
        return sane(n, recLen) ? Found::Whole : Found::Damaged;
    }
    // The older form: its length alone tells a cut note.
    if (!b.startsWith("MV") || b.size() < OldLead + recLen || (b.size() - OldLead) % recLen != 0) return Found::Damaged;
    n.recLen = get32(b.constData() + 2);
    n.before = get32(b.constData() + 6);
    n.first = get32(b.constData() + 10);
    n.drags = 0;
    n.dragged.clear();
    n.head = b.mid(OldLead, recLen);
    n.records = b.mid(OldLead + recLen);
    return sane(n, recLen) ? Found::Whole : Found::Damaged;
}

Finish finish(const QString& notePath, int recLen, const std::function<bool(const Note&)>& fits,
              const std::function<bool(const Note&)>& carry)
{
    Note n;
    switch (read(notePath, recLen, n)) {
    case Found::None: return Finish::Nothing;
    case Found::Damaged: return Finish::Refused;
    case Found::Whole: break;
    }
    if (!fits(n) || !carry(n)) return Finish::Refused;
    done(notePath);
    return Finish::Finished;
}

void done(const QString& notePath) { QFile::remove(notePath); }

} // namespace MoveNote
