// The session table "USR50091.qvl" of the data directory and this copy's slot in the
// client-company table.
//
// A slot byte says that some copy logged in to the slot. To tell a running copy from
// one that ended without logging out (killed, crashed, switched off), each logged-in
// copy also holds a lock on one byte of the table for its slot, far beyond the
// record-lock and share bytes, on an open of its own: the lock goes with the process.
// The log-in and a reset free the slots whose lock nobody holds, and with them the
// client companies those slots held, so a restart never throws running copies out and
// a copy that is gone never keeps its client company locked.
#include "QVZep.h"

#include "Dialogs.h"
#include "File.h"
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr qint64 BlockPos = 5;          // 1-based position of the count byte
constexpr int BlockLen = 124;           // count, 20 slot bytes, reserve
constexpr qint64 InstPos = 129;         // 1-based position of the installation numbers
constexpr qint64 LiveBase = (qint64(1) << 62) + (qint64(1) << 32);

QString sessionPath() { return QV_FIL::PathSlash(QV_Sys::DataPath) + QVZep::SessionFileName(); }

QString sessionNative() { return QV_STD::FileNative(sessionPath()); }

qint32 installationNumber() { return QV_Sys::ProductCode.right(5).toInt(); }

QByteArray int32Bytes(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Deletes the lock files of a directory that no open anywhere holds. A lock file that
// another copy still has open (its share bytes are locked) stays, as that copy's locks
// would otherwise no longer meet those of copies opening the file anew.
void killUnheldLockFiles(const QString& nativeDir)
{
    const QDir d(nativeDir);
    const QStringList names = d.entryList({QStringLiteral("*.flr"), QStringLiteral("*.flg")}, QDir::Files);
    for (const QString& n : names) {
        rt::File f;
        if (!f.open(d.filePath(n), rt::File::ReadWrite)) continue;
        if (f.lock(0, 0, true)) QFile::remove(d.filePath(n));
        f.close();
    }
}

} // namespace

QString QVZep::SessionFileName() { return "USR" + QV_Sys::ProductCode.left(5) + ".qvl"; }

qint64 QVZep::SessionLiveByte(int slot) { return LiveBase + slot; }

bool QVZep::sessionAlive(int slot) const
{
    rt::File f;
    if (!f.open(sessionNative(), rt::File::Read)) return false;
    return f.isLockedByOther(LiveBase + slot, 1, true);
}

void QVZep::freedClear()
{
    freedSlots_.clear();
    freedClients_.clear();
}

// "Sitzung freigegeben: User 3 (Mandant 001), User 4 - ..." for the status line; "" when
// nothing was freed.
QString QVZep::freedNote() const
{
    std::vector<int> gone = freedSlots_;
    for (const auto& [slot, client] : freedClients_)
        if (std::find(gone.begin(), gone.end(), slot) == gone.end()) gone.push_back(slot);
    if (gone.empty()) return QString();
    std::sort(gone.begin(), gone.end());
    QStringList parts;
    for (int slot : gone) {
        QString part = "User " + QString::number(slot);
        for (const auto& [s, client] : freedClients_)
            if (s == slot) part += QStringLiteral(" (Mandant %1)").arg(client, 3, 10, QChar('0'));
        parts << part;
    }
    return (gone.size() == 1 ? QStringLiteral("Sitzung freigegeben: ") : QStringLiteral("Sitzungen freigegeben: "))
           + parts.join(QStringLiteral(", ")) + QString::fromUtf8(" – das Programm läuft dort nicht mehr");
}

void QVZep::dropLiveLock()
{
    if (liveLock_) liveLock_->close();
    liveLock_.reset();
}

int QVZep::UserSession(const QString& command)
{
    if (command != "in" && command != "out" && command != "clear") return 0;
    const int nr = QV_STD::FileOpen("bs", sessionPath());
    if (nr == 0) return 0;     // the open was given up at the user's Cancel
    if (QV_STD::FileLof(nr) == 0) {
        QByteArray head("JX", 2);
        head += QByteArray(2, '\0');
        qToLittleEndian<qint16>(10000, head.data() + 2);
        QV_STD::FilePutBytes(nr, 1, head + QByteArray(BlockLen, '\0'));
    }
    int result = 0;
    if (QV_FIL::RecLock(1, nr, 0, QStringLiteral("Logbuch")) == 1) {
        QByteArray block = QV_STD::FileGetBytes(nr, BlockPos, BlockLen);
        block.resize(BlockLen, '\0');
        int count = quint8(block[0]);
        if (command == "in") {
            UsrSlot = 0;
            // The slots of copies that are gone are free again. Their count is what
            // remains in use: a count left too high by such copies goes with them.
            bool freed = false;
            for (int i = 1; i <= UsrMax; ++i) {
                if (block[i] == 0 || sessionAlive(i)) continue;
                block[i] = 0;
                QV_STD::FilePutBytes(nr, InstPos + 4 * (i - 1), int32Bytes(0));
                freedSlots_.push_back(i);
                freed = true;
            }
            if (freed) {
                count = 0;
                for (int i = 1; i <= UsrMax; ++i)
                    if (block[i] != 0) ++count;
                block[0] = char(count);
                QV_STD::FilePutBytes(nr, BlockPos, block);
            }
            int s = 0;
            for (int i = 1; i <= UsrMax && s == 0; ++i)
                if (block[i] == 0) s = i;
            if (s == 0) {
                QV_FIL::RecLock(0, nr, 0, QString());
                QV_STD::FileClose(nr);
                rt::MsgBox("Zuviele USER (" + QString::number(count) + ") im Zugriff!" + ChrCr + ChrLf + "("
                               + QString::number(UsrMax) + ")" + ChrCr + ChrLf + ChrCr + ChrLf
                               + QString::fromUtf8("- Eventuell 'Software › Usersperre auflösen..' nutzen -"),
                           rt::OkOnly | rt::Critical, "User");
                return 0;
            }
            UsrSlot = s;
            WinFormStatus(QString::fromUtf8("Anmeldung für User ") + QString::number(s));
            block[0] = char(count + 1);
            block[s] = 1;
            QV_STD::FilePutBytes(nr, BlockPos, block);
            QV_STD::FilePutBytes(nr, InstPos + 4 * (s - 1), int32Bytes(installationNumber()));
            dropLiveLock();
            liveLock_ = std::make_unique<rt::File>();
            if (!liveLock_->open(sessionNative(), rt::File::ReadWrite) || !liveLock_->lock(LiveBase + s, 1, true))
                dropLiveLock();
            result = 1;
        } else if (command == "out") {
            WinFormStatus(QString::fromUtf8("Abmeldung für User ") + QString::number(UsrSlot));
            if (UsrSlot > 0) {
                const int left = std::max(0, count - 1);
                block[0] = char(left);
                block[UsrSlot] = 0;
                QV_STD::FilePutBytes(nr, BlockPos, block);
                QV_STD::FilePutBytes(nr, InstPos + 4 * (UsrSlot - 1), int32Bytes(0));
                dropLiveLock();
                if (left == 0) {
                    killUnheldLockFiles(rt::programDir());
                    killUnheldLockFiles(QV_STD::FileNative(QV_Sys::DataPath));
                }
            }
            UsrSlot = 0;
            result = 1;
        } else {   // "clear"
            WinFormStatus(QStringLiteral("Netzsperre wird deaktiviert!"));
            QByteArray fresh(BlockLen, '\0');
            int alive = 0;
            for (int s = 1; s <= UsrMax; ++s) {
                if (block[s] == 0) continue;
                if (sessionAlive(s)) {
                    fresh[s] = 1;
                    ++alive;
                } else {
                    freedSlots_.push_back(s);
                }
            }
            fresh[0] = char(alive);
            QV_STD::FilePutBytes(nr, BlockPos, fresh);
            UsrSlot = 0;
            result = 1;
        }
        QV_FIL::RecLock(0, nr, 0, QString());
    }
    QV_STD::FileClose(nr);
    return result;
}

int QVZep::UserLock(const QString& command)
{
    using namespace MDT_F;
    if (command == "lock") {
        MdtPrev = 0;
        MdtNr = 0;
        int user = 0;
        const int last = MdtLast();
        if (MdtSelect(last, user) == 1) return 1;
        MdtNr = 0;
        const int count = MdtHead.Anz;
        for (int n = 1; n <= count; ++n) {
            if (n == last) continue;
            if (MdtSelect(n, user) == 1) {
                MdtNr = n;
                MdtPrev = n;
                return 1;
            }
        }
        MdtNr = 0;
        MdtPrev = 0;
        return 0;
    }
    if (command == "unlock") {
        int result = 1;
        if (UsrSlot > 0) {
            const int prev = MdtPrev, slot = UsrSlot;
            result = MdtHeadChange([prev, slot](MdtHeader& h) {
                h.MdtLast = qint16(prev);
                h.UsrMdt[slot] = 0;
            });
        }
        if (result == 1) {
            MdtPrev = 0;
            MdtNr = 0;
        }
        return result;
    }
    if (command == "clear") {
        // Slot 0 and the slots of copies that are gone; running copies keep theirs. The
        // own slot holds nothing of this copy yet when the log-in has just freed it: what
        // it holds is the client company of the copy that had it before. The copies are
        // asked inside the header lock, so that a copy logging in now has its slot lock
        // before it can write its client company.
        // A table not made yet holds no client company of anybody.
        if (MdtFile("exist") != 1) return 1;
        const int own = UsrSlot;
        const bool ownFreed = std::find(freedSlots_.begin(), freedSlots_.end(), own) != freedSlots_.end();
        std::vector<std::pair<int, int>> freed;
        const int done = MdtHeadChange([&](MdtHeader& h) {
            h.UsrMdt[0] = 0;
            for (int s = 1; s <= UsrMax; ++s) {
                if (h.UsrMdt[s] == 0) continue;
                if (s == own ? !ownFreed : sessionAlive(s)) continue;
                freed.emplace_back(s, h.UsrMdt[s]);
                h.UsrMdt[s] = 0;
            }
        });
        if (done == 1) freedClients_.insert(freedClients_.end(), freed.begin(), freed.end());
        return 1;
    }
    return 0;
}

void QVZep::UserReset()
{
    const QString crlf = ChrCr + ChrLf;
    const rt::Answer a = rt::MsgBox(
        "Diese Funktion darf nur benutzt werden, " + crlf + QString::fromUtf8("wenn sichergestellt ist, daß dieses Programm nicht ")
            + crlf + QString::fromUtf8("an einem anderen Arbeitsplatz läuft!") + crlf + crlf
            + "Soll die Programmsperre jetzt bereinigt werden?",
        rt::OkCancel | rt::DefaultButton2 | rt::Information, "UserReset - Hinweis");
    if (a == rt::Answer::Ok) Restart();
}
