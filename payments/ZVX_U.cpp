// The payment-order collector: file, lock, append, purge and the cleaning of bank data.
#include "ZVX_U.h"

#include "Dialogs.h"
#include "FileWhole.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QSaveFile>

namespace ZVX_U {

namespace {

int fileNr = 0;
int lockNr = 0;
// This copy holds the collector's whole-file lock (ZvxLock(-1)).
bool wholeLocked = false;

QString dataFile() { return ZvDataDir() + "ZVX.qvd"; }

constexpr qint64 RecLen = 316;

} // namespace

QString ZvDataDir()
{
    if (QV_STD::BitTest(MDT_F::Mdt.ParmBits, 9) == 1 && MDT_F::MdtNr > 0) {
        const QString dir = MDT_F::MdtDir(MDT_F::MdtNr) + "ZV";
        QV_STD::DirEnsure(dir);
        return QV_FIL::PathSlash(dir);
    }
    return QV_FIL::PathSlash(QV_Sys::DataPath);
}

int ZvxOpen()
{
    ZvxClose();
    const QString path = dataFile();
    const int nr = QV_STD::FileOpen("r", path, int(RecLen));
    if (nr == 0) return 0;
    const qint64 len = QV_STD::FileLof(nr);
    if (len == 0) {
        fileNr = nr;
        ZvxHead = ZvxHeadRecord();
        ZvxHead.Reserve2 = QString(60, QChar(' '));
        ZvxPutHead();
        return 1;
    }
    // A file that is not a collector, or whose header counts more items than it holds,
    // is left as it is: appending or purging would write over what it holds.
    ZvxHeadRecord head;
    QV_STD::FileGetRec(nr, 1, head);
    if (head.Tag.str() != "JX" || head.Anzahl < 0 || head.Anzahl > ZvxMax
        || len < (qint64(head.Anzahl) + 1) * RecLen) {
        QV_STD::FileClose(nr);
        rt::MsgBox("Die Datei " + QV_STD::FileNative(path)
                       + " ist keine gültige Zahlungsverkehrsdatei!",
                   rt::OkOnly | rt::Critical, "Zahlungsverkehr");
        return 0;
    }
    fileNr = nr;
    ZvxHead = head;
    return 1;
}

void ZvxClose()
{
    QV_STD::FileClose(fileNr);
    fileNr = 0;
}

void ZvxKill() { QV_STD::FileKill(dataFile()); }

void ZvxGetHead() { QV_STD::FileGetRec(fileNr, 1, ZvxHead); }
void ZvxPutHead() { QV_STD::FilePutRec(fileNr, 1, ZvxHead); }
void ZvxGet(int n) { QV_STD::FileGetRec(fileNr, qint64(n) + 1, Zvx); }
void ZvxPut(int n) { QV_STD::FilePutRec(fileNr, qint64(n) + 1, Zvx); }

void ZvxInit(ZvxRecord& item) { item = ZvxRecord(); }

QV_STD::Read ZvxItems(std::vector<ZvxRecord>& items)
{
    items.clear();
    if (!QV_STD::FileExists(dataFile())) return QV_STD::Read::Found;
    const bool held = lockNr != 0;
    if (!held && ZvxLock(-1) != 1) return QV_STD::Read::Held;
    QV_STD::Read read = QV_STD::Read::Damaged;
    const ZvxRecord kept = Zvx;
    if (ZvxOpen() == 1) {
        read = QV_STD::Read::Found;
        ZvxGetHead();
        for (int n = 1; n <= ZvxHead.Anzahl; ++n) {
            ZvxGet(n);
            items.push_back(Zvx);
            items.back().Status = 0;
        }
        ZvxClose();
    }
    Zvx = kept;
    if (!held) ZvxUnlock(-1);
    return read;
}

QV_STD::Read ZvxWentOut(const std::vector<ZvxRecord>& items, int upTo, std::vector<bool>& out)
{
    out.assign(items.size(), false);
    std::vector<ZvxRecord> held;
    const QV_STD::Read read = ZvxItems(held);
    if (read != QV_STD::Read::Found) return read;
    std::vector<bool> taken(held.size(), false);
    for (std::size_t j = 0; j < items.size() && int(j) < upTo; ++j) {
        ZvxRecord want = items[j];
        want.Status = 0;
        const QByteArray bytes = rt::encodeRecord(want);
        for (std::size_t k = 0; k < held.size() && !out[j]; ++k) {
            if (taken[k] || rt::encodeRecord(held[k]) != bytes) continue;
            taken[k] = true;
            out[j] = true;
        }
    }
    return read;
}

bool ZvxAdd()
{
    // A lock this copy already holds (its clearing window) is used and kept.
    const bool held = lockNr != 0;
    if (!held && ZvxLock(-1) != 1) return false;
    bool added = false;
    if (ZvxOpen() == 1) {
        ZvxGetHead();
        if (ZvxHead.Anzahl < ZvxMax) {
            ++ZvxHead.Anzahl;
            ZvxPut(ZvxHead.Anzahl);
            ZvxPutHead();
            added = true;
        }
        ZvxClose();
    }
    if (!held) ZvxUnlock(-1);
    return added;
}

int ZvxLock(int n)
{
    if (lockNr == 0) lockNr = QV_FIL::FileOpenShared(ZvDataDir() + "ZVX.qvl");
    if (lockNr == 0) return 0;
    const int r = QV_FIL::RecLock(1, lockNr, n + 1, "Zahlungsverkehr in Bearbeitung!");
    if (r == 1 && n == -1) wholeLocked = true;
    if (r != 1) {
        // A refused lock keeps no lock file open, so a later lock starts afresh.
        QV_STD::FileClose(lockNr);
        lockNr = 0;
    }
    return r;
}

void ZvxUnlock(int n)
{
    if (lockNr == 0) return;
    QV_FIL::RecLock(0, lockNr, n + 1, QString());
    QV_STD::FileClose(lockNr);
    lockNr = 0;
    wholeLocked = false;
}

bool ZvxLocked() { return lockNr != 0; }

void ZvxResetMarks()
{
    ZvxGetHead();
    for (int i = 1; i <= ZvxHead.Anzahl; ++i) {
        ZvxGet(i);
        if (QV_STD::BitTest(Zvx.Status, 0) == 1) {
            QV_STD::BitClear(Zvx.Status, 0);
            ZvxPut(i);
        }
    }
}

void ZvxPurge()
{
    ZvxGetHead();
    const int count = ZvxHead.Anzahl;
    // The collector as it will stand: the unmarked items in their order, default items in
    // the places freed, and whatever the file holds behind the count.
    QByteArray items;
    int kept = 0;
    for (int i = 1; i <= count; ++i) {
        ZvxGet(i);
        if (QV_STD::BitTest(Zvx.Status, 0) != 0) continue;
        items += rt::encodeRecord(Zvx);
        ++kept;
    }
    if (kept == count) return;
    ZvxRecord blank;
    ZvxInit(blank);
    for (int i = kept + 1; i <= count; ++i) items += rt::encodeRecord(blank);
    ZvxHeadRecord head = ZvxHead;
    head.Anzahl = qint16(kept);
    const qint64 behind = QV_STD::FileLof(fileNr) - (qint64(count) + 1) * RecLen;
    QByteArray all = rt::encodeRecord(head) + items;
    if (behind > 0) all += QV_STD::FileGetBytes(fileNr, (qint64(count) + 1) * RecLen + 1, behind);
    // Every purge runs under the whole-file lock, so a temporary file beside the collector
    // is one a copy left when it ended during its purge.
    if (wholeLocked) QV_STD::RemoveLeftovers(QV_STD::FilePath(fileNr), QV_STD::Cover::Held);
    // Written beside the collector and put in its place in one step: a copy that ends on
    // the way leaves the collector as it was, never an order twice.
    QSaveFile f(QV_STD::FilePath(fileNr));
    if (!f.open(QIODevice::WriteOnly) || f.write(all) != all.size()) return;
    if (OnPurgeWritten) OnPurgeWritten();
    if (!f.commit()) return;
    ZvxClose();
    ZvxOpen();
}

QString ZvxDigits(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= QChar('0') && c <= QChar('9')) digits += c;
    return digits.size() > 16 ? QString() : digits;
}

bool ZvxNumberSound(const QString& field)
{
    qsizetype b = 0, e = field.size();
    while (b < e && field[b] == QChar(' ')) ++b;
    while (e > b && field[e - 1] == QChar(' ')) --e;
    for (qsizetype i = b; i < e; ++i)
        if (field[i] < QChar('0') || field[i] > QChar('9')) return false;
    return true;
}

bool ZvxTextSound(const QString& field)
{
    // C0 controls, DEL, and the C1 range that the bytes undefined in Windows-1252 read as.
    for (QChar c : field)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

} // namespace ZVX_U
