// The balance file of a client company and year, and the cost-centre list.
#include "FIBU_F.h"
#include "Command.h"
#include "FIBU_F_cmd.h"
#include "FIBU_F_check.h"
#include "FIBU_F_rebuild.h"

#include "MDT_F.h"
#include "OpenRetry.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "FileWhole.h"
#include "QV_STD.h"

#include <cstring>

namespace FIBU_F {

namespace {

constexpr int SldRecLen = 8;
static_assert(rt::recordSize<SldHeader>() == SldRecLen);

// The open balance file of a year. A balance file is opened for reading and writing
// alike; only a write makes a missing one, so that no reader leaves one behind.
struct Balances {
    enum class State {
        Shut,      // no balance file open
        Missing,   // the year has no balance file: it reads 0 and the first write makes it
        Found,     // the file is open and passed its check
        Damaged,   // the file failed its check: reported, reads 0, never written
    };
    State state = State::Shut;
    QString name;   // file name and full path, kept while the file is open
    QString path;
    int nr = 0;     // file number while a file is open (Found, Damaged)
    int use = 0;    // use counter of nested opens

    bool open() const { return state != State::Shut; }
};
Balances sld;

// Checks the file just opened whole; 1 when it holds bytes.
int sldCheck(int mdt, int jahr)
{
    // Read without a lock: another copy may be posting into the year meanwhile.
    QByteArray bytes;
    const QString reason = check::settled(
        bytes,
        [] {
            QByteArray b = QV_STD::FileGetWhole(sld.nr, qint64(SldRecNo(KplMax, SldPeriods - 1)) * SldRecLen);
            if (check::OnBalancesRead) check::OnBalancesRead(sld.path);
            return b;
        },
        [&](const QByteArray& b) {
            const qint64 len = b.size();
            QString why = len > 0 ? check::balances(b) : QString();
            // A cut file read as zeros and written back would lose every balance behind
            // its end. The periods a crash mark names count only for an empty file.
            if (why.isEmpty())
                why = SldCutReason(mdt, jahr, len, len == 0 ? PostMarkPeriods(mdt, jahr) : std::vector<int>());
            return why;
        });
    sld.state = reason.isEmpty() ? Balances::State::Found : Balances::State::Damaged;
    if (!reason.isEmpty()) check::report(check::Kind::Balances, sld.path, reason);
    return bytes.isEmpty() ? 0 : 1;
}

int sldOpen(int mdt, int jahr)
{
    if (!sld.open()) {
        sld = Balances();
        sld.name = SldFileName(mdt, jahr);
        sld.path = QV_FIL::FibuYearDir(mdt, jahr) + sld.name;
        bool found = false;
        sld.nr = QV_STD::FileOpenThere(sld.path, SldRecLen, found);
        // Older versions kept the year's files directly in the client directory: a
        // file found only there moves the year's files.
        if (!found && mdt > 0 && QV_STD::FileExists(MDT_F::MdtDir(mdt, 1) + sld.name)) {
            QV_FIL::FibuYearMove(mdt, jahr);
            sld.nr = QV_STD::FileOpenThere(sld.path, SldRecLen, found);
        }
        if (found && sld.nr == 0) {   // cancelled
            sld = Balances();
            return 0;
        }
        sld.use = 1;
        if (!found) {
            sld.state = Balances::State::Missing;
            return 0;
        }
        return sldCheck(mdt, jahr);
    }
    return sld.nr != 0 && QV_STD::FileLof(sld.nr) > 0 ? 1 : 0;
}

// The first write into a year without a balance file makes it (empty: it has no header,
// so a file another copy made meanwhile is simply taken).
bool sldMake(int mdt, int jahr)
{
    if (QV_STD::FileMakeWhole(sld.path, QByteArray()) == QV_STD::Made::Failed) return false;
    bool found = false;
    sld.nr = QV_STD::FileOpenThere(sld.path, SldRecLen, found);
    if (sld.nr == 0) return false;
    sld.state = Balances::State::Found;
    // Still empty, it is the new file of this write (or of another copy's in the same
    // moment): nothing was cut from it.
    if (QV_STD::FileLof(sld.nr) > 0) sldCheck(mdt, jahr);
    return sld.state == Balances::State::Found;
}

int sldClose()
{
    if (sld.nr != 0) QV_STD::FileClose(sld.nr);   // kept even when empty
    sld = Balances();
    return 1;
}

int sldOt(int mdt, int jahr)
{
    if (!sld.open()) return sldOpen(mdt, jahr);
    ++sld.use;
    return 1;
}

int sldCt()
{
    if (sld.use > 0) --sld.use;
    if (sld.use == 0) return sldClose();
    return 1;
}

// Key and period outside the file's grid would address another account's record.
bool sldValid(int per, int key) { return per >= 0 && per < SldPeriods && key >= 0 && key <= KplMax; }

// ---- cost centres ----

const QString KstName = QStringLiteral("KSTSTL.qvd");
constexpr int KstRecLen = rt::recordSize<KstStlRecord>();
constexpr int KstHeadLen = rt::recordSize<ListFileHead>();

// Entries of the file behind the few that a client company may use. They are not
// loaded, but written back with the list, so that a save never cuts the file short.
std::vector<KstStlRecord> kstRest;

void kstClearHead()
{
    KstHead.Tag = QString();
    KstHead.Format = 0;
    KstHead.Anz = 0;
}

QString kstProgramPath()
{
    const QString saved = rt::installDir() + "/" + KstName;
    if (QV_STD::FileExists(saved)) return saved;
    return rt::resourcesDir() + "/" + KstName;
}

int kstCount() { return qBound(0, int(KstHead.Anz), int(KstLst.empty() ? 0 : KstLst.size() - 1)); }

void kstWrite(const QString& path)
{
    const int n = kstCount();
    ListFileHead head = KstHead;
    head.Tag = "JX";
    head.Format = KstFormat;
    head.Anz = qint16(n + int(kstRest.size()));
    KstHead.Tag = "JX";
    KstHead.Format = KstFormat;
    QByteArray bytes = rt::encodeRecord(head);
    for (int i = 1; i <= n; ++i) bytes += rt::encodeRecord(KstLst[i]);
    for (const KstStlRecord& r : kstRest) bytes += rt::encodeRecord(r);
    // A new list appears whole: no other copy ever loads it part-written.
    if (QV_STD::FileMakeWhole(path, bytes) == QV_STD::Made::Made) return;
    const int nr = retry::fileOpen("b", path, 0);
    if (nr == 0) return;
    QV_STD::FilePutBytes(nr, 1, bytes);
    QV_STD::FileClose(nr);
}

int kstSave()
{
    const QString path = MDT_F::MdtDir(MDT_F::MdtNr) + KstName;
    // A damaged list stays as it is for repair: neither replaced nor deleted.
    if (check::damagedOnDisk(check::Kind::CostCentres, path)) return 0;
    if (kstCount() + kstRest.size() == 0) {
        KstHead.Tag = "JX";
        KstHead.Format = KstFormat;
        QV_STD::FileKill(path);
        return 1;
    }
    kstWrite(path);
    return 1;
}

int kstSaveStd()
{
    if (kstCount() + kstRest.size() == 0) return 1;
    const QString path = MDT_F::MdtDir(0) + KstName;
    if (check::damagedOnDisk(check::Kind::CostCentres, path)) return 0;
    kstWrite(path);
    return 1;
}

int kstLoad()
{
    kstClearHead();
    KstLst.assign(KstBufMax + 1, KstStlRecord());
    KstPos.assign(KstBufMax + 1, 0);
    kstRest.clear();

    QString path = MDT_F::MdtDir(MDT_F::MdtNr) + KstName;
    bool fromStd = false;
    if (!QV_STD::FileExists(path)) {
        fromStd = true;
        path = MDT_F::MdtDir(0) + KstName;
        if (!QV_STD::FileExists(path)) path = kstProgramPath();
        if (!QV_STD::FileExists(path)) return 0;
    }
    // Read only: another copy reading the same list at the same moment is no conflict.
    const int nr = retry::fileOpen("rr", path, 0);
    if (nr == 0) return 0;
    const qint64 len = QV_STD::FileLof(nr);
    const QByteArray bytes = len > 0 ? QV_STD::FileGetBytes(nr, 1, len) : QByteArray();
    QV_STD::FileClose(nr);
    // A list is written whole with its head: one of 0 bytes was cut. A load only reads,
    // so it is reported and left as it is.
    const QString reason = bytes.isEmpty() ? QStringLiteral("leer") : check::costCentres(bytes);
    if (!reason.isEmpty()) {
        check::report(check::Kind::CostCentres, path, reason);
        return 0;
    }
    ListFileHead head = rt::decodeRecord<ListFileHead>(bytes.left(KstHeadLen));
    // The entries the file holds; the buffers have room for all of them.
    const int inFile = head.Anz;
    const int n = qMin(inFile, KstMax);
    head.Anz = qint16(n);
    KstHead = head;
    for (int i = 1; i <= inFile; ++i) {
        const KstStlRecord r =
            rt::decodeRecord<KstStlRecord>(bytes.mid(KstHeadLen + qint64(i - 1) * KstRecLen, KstRecLen));
        if (i > n) {
            kstRest.push_back(r);
            continue;
        }
        KstLst[i] = r;
        KstPos[r.Nr] = qint16(i);
    }
    if (fromStd) kstSave();
    return 1;
}

} // namespace

bool SldIsOpen() { return sld.open(); }

QString SldOpenName() { return sld.open() ? sld.name : QString(); }

bool SldDamaged() { return sld.state == Balances::State::Damaged; }

int SldFile(const QString& cmd, int mdt, int jahr, int per, int key)
{
    if (isCmd(cmd, "open")) {
        return sldOpen(mdt, jahr);
    }
    if (isCmd(cmd, "close")) return sldClose();
    if (isCmd(cmd, "ot")) return sldOt(mdt, jahr);
    if (isCmd(cmd, "ct")) return sldCt();
    if (isCmd(cmd, "get")) {
        SldWert = 0;
        if (!sldValid(per, key)) {
            if (key == 0) SldHead = SldHeader();
            return 0;
        }
        sldOt(mdt, jahr);
        const qint64 rec = SldRecNo(key, per);
        if (key == 0) {
            SldHead = SldHeader();
            if (sld.state == Balances::State::Found) QV_STD::FileGetRec(sld.nr, rec, SldHead);
        } else if (sld.state == Balances::State::Found) {
            // A record behind the end of the file reads as zero bytes: balance 0.0.
            const QByteArray b = QV_STD::FileGetBytes(sld.nr, (rec - 1) * SldRecLen + 1, SldRecLen);
            if (b.size() == SldRecLen) std::memcpy(&SldWert, b.constData(), sizeof SldWert);
        }
        const bool bad = sld.state == Balances::State::Damaged;
        sldCt();
        return bad ? 0 : 1;
    }
    if (isCmd(cmd, "put")) {
        if (!sldValid(per, key)) return 0;
        sldOt(mdt, jahr);
        const qint64 rec = SldRecNo(key, per);
        if (sld.state == Balances::State::Missing) sldMake(mdt, jahr);
        const bool refused = sld.state != Balances::State::Found;
        if (!refused) {
            if (key == 0) {
                SldHead.Reserve.fill(0);
                QV_STD::FilePutRec(sld.nr, rec, SldHead);
            } else {
                // Writing behind the end fills the records between with zero bytes,
                // which read as balance 0.0.
                static QByteArray b(SldRecLen, '\0');   // written from again and again
                std::memcpy(b.data(), &SldWert, sizeof SldWert);
                QV_STD::FilePutBytes(sld.nr, (rec - 1) * SldRecLen + 1, b);
            }
        }
        sldCt();
        return refused ? 0 : 1;
    }
    if (isCmd(cmd, "clear")) {
        if (sld.open()) return 0;
        QV_STD::FileKill(QV_FIL::FibuYearDir(mdt, jahr) + SldFileName(mdt, jahr));
        return 1;
    }
    return rt::UnknownCommand("FIBU_F::SldFile", cmd, 1);
}

int KstFile(const QString& cmd)
{
    if (isCmd(cmd, "load")) return kstLoad();
    if (isCmd(cmd, "save")) return kstSave();
    if (isCmd(cmd, "savestd")) return kstSaveStd();
    if (isCmd(cmd, "clear")) {
        kstClearHead();
        KstLst.clear();
        KstPos.clear();
        kstRest.clear();
        return 0;
    }
    return rt::UnknownCommand("FIBU_F::KstFile", cmd, 0);
}

} // namespace FIBU_F
