// The chart of accounts of a client company and year, with its fall-backs to the year
// before, the older directory layout and the standard chart.
#include "FIBU_F.h"
#include "Command.h"
#include "FIBU_F_cmd.h"
#include "FIBU_F_check.h"
#include "FIBU_F_move.h"
#include "FIBU_F_rebuild.h"

#include "MDT_F.h"
#include "OpenRetry.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "FileWhole.h"
#include "QV_STD.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace FIBU_F {

namespace {

constexpr int KplRecLen = rt::recordSize<KplRecord>();

// Texts that share their characters are equal without looking at them: an account
// copied from another keeps its text's characters until either is given a new text.
inline bool sameText(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The same as KplRecord's ==, field by field, the text last.
inline bool sameAccount(const KplRecord& a, const KplRecord& b)
{
    static_assert(rt::recordSize<KplRecord>() == 48, "a field added to KplRecord must be compared here");
    static_assert(decltype(a.Res)::size == 2);
    // The text's reference and eight 2-byte fields, without a gap: equal bytes are the
    // same characters and equal numbers (the mirror shares the buffers' texts).
    static_assert(sizeof(KplRecord) == sizeof(QString) + 16 && sizeof(a.KtoBez) == sizeof(QString));
    if (std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof(KplRecord)) == 0) return true;
    return a.AnzBu == b.AnzBu && a.Index == b.Index && a.GgKtoIdx == b.GgKtoIdx && a.Flags == b.Flags
        && a.VtsIdx == b.VtsIdx && a.WegVts == b.WegVts && a.Res.b[0] == b.Res.b[0] && a.Res.b[1] == b.Res.b[1]
        && a.UStID == b.UStID && sameText(a.KtoBez.str(), b.KtoBez.str());
}

bool sameHeader(const KplHeader& a, const KplHeader& b)
{
    static_assert(rt::recordSize<KplHeader>() == 48, "a field added to KplHeader must be compared here");
    return a.Format == b.Format && a.Anz == b.Anz && a.Pos == b.Pos && a.PosKey == b.PosKey && a.Chg == b.Chg
        && a.Mdt == b.Mdt && a.Jahr == b.Jahr && a.Reserve == b.Reserve && sameText(a.Tag.str(), b.Tag.str());
}

// An account of the buffers takes a value; one that holds it already is not written
// (a posting loads the same chart again and again: comparing is cheaper than copying).
void setAccount(KplRecord& to, const KplRecord& from)
{
    if (!sameAccount(to, from)) to = from;
}

void kplInitHdr(int mdt, int jahr)
{
    KplHead.Tag = "JX";
    KplHead.Format = KplFormat;
    KplHead.Mdt = qint16(mdt);
    KplHead.Jahr = qint16(jahr);
    KplHead.Reserve.fill(0);
}

// An empty chart; accounts from position `from` on are made blank (a caller that fills
// the positions before it at once gives their number + 1).
void kplInit(int mdt, int jahr, int from = 0)
{
    kplInitHdr(mdt, jahr);
    KplHead.Anz = 0;
    KplHead.Pos = 0;
    KplHead.PosKey = 0;
    KplHead.Chg = 0;
    // Blank accounts share one blank's texts: a load after a load allocates nothing here,
    // and an account that is blank already is left as it is.
    static const KplRecord blank;
    if (KplLst.size() != std::size_t(KplMax + 1)) from = 0;
    KplLst.resize(KplMax + 1);
    for (auto it = KplLst.begin() + qBound(0, from, KplMax + 1); it != KplLst.end(); ++it) setAccount(*it, blank);
    KplPos.assign(KplMax + 1, 0);
}

void kplClear()
{
    KplHead.Anz = 0;
    KplHead.Pos = 0;
    KplHead.PosKey = 0;
    KplHead.Chg = 0;
    KplHead.Mdt = 0;
    KplHead.Jahr = 0;
    KplLst.clear();
    KplPos.clear();
}

int kplCount() { return qBound(0, int(KplHead.Anz), int(KplLst.empty() ? 0 : KplLst.size() - 1)); }

// The standard chart as the program directory holds it: a copy saved with "savestd"
// in the installation directory, else the one shipped with the program.
QString kplStdProgramPath()
{
    const QString saved = rt::installDir() + "/" + KplStdName();
    if (QV_STD::FileExists(saved)) return saved;
    return rt::resourcesDir() + "/" + KplStdName();
}

// The accounts as last read or written, by position: the bytes in the file, the record
// they decode to, and that record's encoding once known. A posting loads and saves the
// chart with two booking counts changed; only the accounts whose bytes or values changed
// are decoded or encoded again. Every use compares exactly, so the slots can never give
// another value than decoding or encoding would.
struct AccountSlot {
    QByteArray raw;
    KplRecord rec;
    QByteArray enc;   // encodeRecord(rec), empty until needed
};
std::vector<AccountSlot>& accountSlots()
{
    static std::vector<AccountSlot> v(KplMax + 1);
    return v;
}

const KplRecord& decodeAccount(int i, const char* raw)
{
    AccountSlot& slot = accountSlots()[std::size_t(i)];
    if (slot.raw.size() != KplRecLen || std::memcmp(slot.raw.constData(), raw, KplRecLen) != 0) {
        slot.raw = QByteArray(raw, KplRecLen);
        slot.rec = rt::decodeRecord<KplRecord>(slot.raw);
        slot.enc.clear();
    }
    return slot.rec;
}

const QByteArray& encodeAccount(int i, const KplRecord& rec)
{
    AccountSlot& slot = accountSlots()[std::size_t(i)];
    if (!(slot.rec == rec) || slot.raw.isEmpty()) {
        // The file will hold these bytes: the next load finds them in the slot.
        slot.raw = rt::encodeRecord(rec);
        slot.rec = rt::decodeRecord<KplRecord>(slot.raw);
        slot.enc.clear();
        if (slot.rec == rec) slot.enc = slot.raw;
        else return slot.raw;   // a value the file cannot hold exactly: written as encoded
    }
    if (slot.enc.isEmpty()) slot.enc = rt::encodeRecord(slot.rec);
    return slot.enc;
}

// Header and accounts 1..count as the file holds them.
QByteArray kplBytes()
{
    QByteArray bytes = rt::encodeRecord(KplHead);
    const int n = kplCount();
    bytes.reserve(qsizetype(n + 1) * KplRecLen);
    for (int i = 1; i <= n; ++i) bytes += encodeAccount(i, KplLst[i]);
    return bytes;
}

// Writes header and accounts into an opened chart file, in one write: the chart is a
// few kilobytes.
void kplWrite(int nr) { QV_STD::FilePutBytes(nr, 1, kplBytes()); }

// The year's chart a run of postings holds open ("ot" to "ct"): its file stays open
// (shared for reading, no other copy may write it), and the bytes it holds are kept, so
// the loads and saves of the run's postings read and write no other file and open none.
// The saves of the run change the kept bytes only; they are written once, when the run
// lets the chart go. The run's posting mark spans that write, so a run cut short has its
// booking counts recounted at the next open as before. The VAT rates are looked at once
// per hold: nothing of the run changes them.
//
// A posting of the run loads the chart, counts two bookings and saves it. So that this
// costs two accounts and not the whole chart, the hold keeps a copy of the buffers as a
// load of the kept bytes makes them (the mirror). A load that finds the buffers equal to
// the mirror has nothing to decode; a save that finds them equal but for a few accounts
// writes those accounts only. The mirror is kept only while decoding the kept bytes
// gives it and encoding it gives the kept bytes again, so both give exactly what the
// whole decode or encode would; anything else takes the whole way and the mirror is
// made anew at the next load.
struct HeldChart {
    int nr = 0;
    int use = 0;
    int mdt = 0, jahr = 0;
    QByteArray bytes;
    bool changed = false;      // the kept bytes are newer than the file
    bool ratesLoaded = false;  // the year's VAT rates were loaded for this hold
    bool mirrored = false;     // head, accounts and pos are the mirror of the kept bytes
    KplHeader head;                    // KplHead as a load of the kept bytes makes it
    std::vector<KplRecord> accounts;   // KplLst 0..KplMax as a load makes it (0 unused)
    std::vector<qint16> pos;           // KplPos as a load makes it
};
HeldChart heldChart;

// The mirror of the last hold, with the bytes it mirrors, kept past its end: the next
// hold of the same year that reads the same bytes takes it up instead of decoding the
// chart again (a posting holds the chart for itself alone, each time anew).
HeldChart lastMirror;

bool isHeld(int mdt, int jahr) { return heldChart.nr != 0 && heldChart.mdt == mdt && heldChart.jahr == jahr; }

// After a load of the held chart: the buffers become the mirror when the kept bytes of
// the header and of each account are the encoding of what they decoded to.
void mirrorHeld()
{
    HeldChart& h = heldChart;
    h.mirrored = false;
    const int n = KplHead.Anz;
    if (n < 0 || n > KplMax || KplLst.size() != std::size_t(KplMax + 1) || h.bytes.size() < qsizetype(n + 1) * KplRecLen)
        return;
    if (rt::encodeRecord(KplHead) != QByteArrayView(h.bytes.constData(), KplRecLen)) return;
    for (int i = 1; i <= n; ++i)
        if (encodeAccount(i, KplLst[i]) != QByteArrayView(h.bytes.constData() + qsizetype(i) * KplRecLen, KplRecLen))
            return;
    h.head = KplHead;
    h.accounts = KplLst;
    h.pos = KplPos;
    h.mirrored = true;
}

// Where an account's booking count lies in its bytes: after the 32 characters of its
// designation and two 2-byte numbers, little endian. Checked once against the encoder;
// should the layout ever differ, counts are encoded with the whole account.
constexpr int AnzBuAt = 36;
bool anzBuAtHolds()
{
    static const bool holds = [] {
        KplRecord a;
        a.Index = 0x0102;
        a.GgKtoIdx = 0x0304;
        a.AnzBu = 0x1A2B;
        a.Flags = 0x0506;
        const QByteArray bytes = rt::encodeRecord(a);
        return bytes.size() == KplRecLen && quint8(bytes[AnzBuAt]) == 0x2B && quint8(bytes[AnzBuAt + 1]) == 0x1A
            && quint8(bytes[AnzBuAt - 1]) == 0x03 && quint8(bytes[AnzBuAt + 2]) == 0x06;
    }();
    return holds;
}

// Two accounts that differ in their booking count alone.
bool onlyCountDiffers(const KplRecord& now, const KplRecord& mirror)
{
    if (!anzBuAtHolds()) return false;
    KplRecord counted = mirror;
    counted.AnzBu = now.AnzBu;
    return sameAccount(now, counted);
}

// A load of the held chart with nothing to decode: the buffers still are the mirror.
bool loadMirrored()
{
    const HeldChart& h = heldChart;
    if (!h.mirrored || KplLst.size() != h.accounts.size() || KplPos != h.pos) return false;
    for (std::size_t i = 1; i < KplLst.size(); ++i)
        if (!sameAccount(KplLst[i], h.accounts[i])) return false;
    KplHead = h.head;
    return true;
}

// A save into the held chart whose header is the mirror's: the accounts that differ
// from the mirror are written over the kept bytes, the rest hold their encoding already.
// false (nothing written) when the header differs. An account whose new bytes do not
// decode to its value, or that took another key, ends the mirror after the save.
bool saveMirrored()
{
    HeldChart& h = heldChart;
    if (!h.mirrored || !sameHeader(KplHead, h.head) || KplLst.size() != h.accounts.size()) return false;
    const int n = h.head.Anz;
    bool keep = true;
    for (int i = 1; i <= n; ++i) {
        if (sameAccount(KplLst[i], h.accounts[i])) continue;
        if (onlyCountDiffers(KplLst[i], h.accounts[i])) {
            // A booking counted: its two bytes change, the rest of the account's bytes
            // are its encoding already.
            const quint16 count = quint16(KplLst[i].AnzBu);
            char* at = h.bytes.data() + qsizetype(i) * KplRecLen + AnzBuAt;
            at[0] = char(count & 0xFF);
            at[1] = char(count >> 8);
            h.accounts[i].AnzBu = KplLst[i].AnzBu;
            continue;
        }
        const QByteArray& enc = encodeAccount(i, KplLst[i]);
        h.bytes.replace(qsizetype(i) * KplRecLen, KplRecLen, enc);
        const KplRecord& loaded = decodeAccount(i, h.bytes.constData() + qsizetype(i) * KplRecLen);
        const bool same = sameAccount(loaded, KplLst[i]);
        keep = keep && same && loaded.Index == h.accounts[i].Index;
        // Equal to the buffer's account, the mirror shares its text: comparing them
        // again needs no look at the characters.
        h.accounts[i] = same ? KplLst[i] : loaded;
    }
    h.mirrored = keep;
    return true;
}

// Opens the year's chart to write it ("r": no other copy writes it meanwhile) and reads
// it whole; reason tells why bytes it holds are not sound. 0 when the open was refused.
int kplOpenChecked(const QString& path, int mdt, int jahr, QByteArray& bytes, QString& reason)
{
    const int nr = retry::fileOpen("r", path, KplRecLen);
    if (nr == 0) return 0;
    bytes = QV_STD::FileGetWhole(nr, qint64(KplMax + 1) * KplRecLen);
    reason = bytes.isEmpty() ? QString() : check::chart(bytes, mdt, jahr);
    return nr;
}

// The accounts of sound chart bytes into the buffers.
void kplDecode(const QByteArray& bytes)
{
    KplHead = rt::decodeRecord<KplHeader>(bytes.left(KplRecLen));
    for (int i = 1; i <= KplHead.Anz; ++i) {
        setAccount(KplLst[i], decodeAccount(i, bytes.constData() + qint64(i) * KplRecLen));
        if (KplLst[i].Index >= 1) KplPos[KplLst[i].Index] = qint16(i);
    }
}

int kplSaveStd(int mdt, int jahr)
{
    kplInitHdr(mdt, jahr);
    KplHead.Chg = 0;
    KplHead.Mdt = 0;
    KplHead.Jahr = 0;
    // An empty chart is not written: opening would only leave an empty file behind.
    if (kplCount() < 1) return 1;
    for (int i = 1; i <= kplCount(); ++i) KplLst[i].AnzBu = 0;
    const QString targets[] = {MDT_F::MdtDir(0) + KplStdName(), rt::installDir() + "/" + KplStdName()};
    int result = 1;
    for (const QString& path : targets) {
        // A damaged standard stays as it is for repair.
        if (check::damagedOnDisk(check::Kind::Chart, path)) {
            result = 0;
            continue;
        }
        const int nr = retry::fileOpen("r", path, KplRecLen);
        if (nr == 0) continue;
        kplWrite(nr);
        QV_STD::FileClose(nr);
    }
    return result;
}

int kplSave(int mdt, int jahr)
{
    if (mdt <= 0) return kplSaveStd(mdt, jahr);
    kplInitHdr(mdt, jahr);
    KplHead.Chg = 0;
    if (isHeld(mdt, jahr)) {
        // A run's chart keeps its file; one emptied meanwhile is kept as it was.
        if (kplCount() < 1) return 1;
        if (saveMirrored()) {
            heldChart.changed = true;
            return 1;
        }
        heldChart.mirrored = false;
        // The header and the accounts go over the kept bytes in place; what the kept
        // bytes hold beyond them stays.
        QByteArray& kept = heldChart.bytes;
        const int n = kplCount();
        const qsizetype len = qsizetype(n + 1) * KplRecLen;
        if (kept.size() < len) kept.resize(len);
        kept.replace(0, KplRecLen, rt::encodeRecord(KplHead));
        for (int i = 1; i <= n; ++i) kept.replace(qsizetype(i) * KplRecLen, KplRecLen, encodeAccount(i, KplLst[i]));
        heldChart.changed = true;
        return 1;
    }
    const QString path = QV_FIL::FibuYearDir(mdt, jahr) + KplFileName(mdt, jahr);
    if (kplCount() < 1) {
        // A year without accounts keeps no chart file; a damaged one stays for repair,
        // and so does one of 0 bytes, whose load gave no accounts.
        if (check::damagedOnDisk(check::Kind::Chart, path, mdt, jahr)) return 0;
        if (QV_STD::FileExists(path) && check::fileBytes(path).isEmpty()) {
            check::report(check::Kind::Chart, path, QStringLiteral("leer"));
            return 0;
        }
        QV_STD::FileKill(path);
        return 1;
    }
    // A damaged chart stays as it is for repair: it is checked in the open that writes,
    // so no other copy can change it between the check and the write. One that was
    // there with 0 bytes is damaged too.
    QByteArray bytes;
    QString reason;
    const int nr = kplOpenChecked(path, mdt, jahr, bytes, reason);
    if (nr == 0) return 1;
    if (!QV_STD::FileMade(nr) && bytes.isEmpty()) reason = QStringLiteral("leer");
    if (!reason.isEmpty()) {
        QV_STD::FileClose(nr);
        check::report(check::Kind::Chart, path, reason);
        return 0;
    }
    kplWrite(nr);
    QV_STD::FileClose(nr);
    return 1;
}

enum Source { ThisYear, LastYear, OldThisYear, OldLastYear, StdData, StdProgram, None };

int kplLoad(int mdt, int jahr)
{
    if (isHeld(mdt, jahr)) {
        // Checked when the run took it; nobody else can have written it since. The
        // accounts it holds are decoded over their positions, the rest made blank.
        if (!loadMirrored()) {
            kplInit(mdt, 0, rt::decodeRecord<KplHeader>(heldChart.bytes.left(KplRecLen)).Anz + 1);
            kplDecode(heldChart.bytes);
            mirrorHeld();
        }
        if (!heldChart.ratesLoaded) {
            // Once per hold, as the chart: a rate file that does not read is not opened
            // again at every posting of the run. Told as below.
            QV_FIL::RatesLoadTold(mdt, jahr);
            heldChart.ratesLoaded = true;
        }
        return 1;
    }

    kplInit(mdt, 0);
    Source src = None;
    QString path;
    // The first source that is there; each path is made only when it is looked at.
    auto consider = [&](Source s, const auto& pathOf) {
        if (src != None) return;
        const QString p = pathOf();
        if (QV_STD::FileExists(p)) {
            src = s;
            path = p;
        }
    };
    if (mdt > 0) {
        consider(ThisYear, [&] { return QV_FIL::FibuYearDir(mdt, jahr) + KplFileName(mdt, jahr); });
        consider(LastYear, [&] { return QV_FIL::FibuYearDir(mdt, jahr - 1) + KplFileName(mdt, jahr - 1); });
        consider(OldThisYear, [&] { return MDT_F::MdtDir(mdt, 1) + KplFileName(mdt, jahr); });
        consider(OldLastYear, [&] { return MDT_F::MdtDir(mdt, 1) + KplFileName(mdt, jahr - 1); });
    }
    consider(StdData, [&] { return MDT_F::MdtDir(0) + KplStdName(); });
    consider(StdProgram, [&] { return kplStdProgramPath(); });

    int result = 0;
    bool loaded = false;
    if (src != None) {
        // A copy that posts into the year (it holds the year's mark) loads the chart it
        // will count in and save: it opens it so that no other copy writes it meanwhile,
        // and waits for one that does. Every other load only reads, and takes no lock: a
        // posting or an edit that holds the chart for a while (its run waiting for a
        // book's header, say) leaves it on disk as it was until its one write, and a read
        // that caught that write half-done is read again.
        bool found = false;
        const int nr = PostMarkHeld(mdt, jahr) ? retry::fileOpen("rr", path, KplRecLen)
                                               : QV_STD::FileOpenThere(path, KplRecLen, found);
        if (nr != 0) {
            // The year's charts carry their client company and year; standards none.
            const bool standard = src == StdData || src == StdProgram;
            const int wantMdt = standard ? -1 : mdt;
            const int wantJahr = standard ? -1 : (src == LastYear || src == OldLastYear) ? jahr - 1 : jahr;
            QByteArray bytes;
            const QString reason = check::settled(
                bytes, [nr] { return QV_STD::FileGetBytes(nr, 1, QV_STD::FileLof(nr)); },
                // A chart of 0 bytes was cut: no other chart takes its place.
                [&](const QByteArray& b) { return b.isEmpty() ? QStringLiteral("leer") : check::chart(b, wantMdt, wantJahr); });
            QV_STD::FileClose(nr);
            if (reason.isEmpty()) {
                kplDecode(bytes);
                loaded = true;
                result = 1;
            } else {
                // A damaged chart is not used, nor deleted, nor replaced by another
                // year's: it is reported and kept for repair.
                kplInit(mdt, 0);
                check::report(check::Kind::Chart, path, reason);
            }
        }
    }

    if (loaded && src != ThisYear) {
        if (src == OldThisYear) {
            const QString backup = QV_FIL::FibuYearDir(mdt, -1) + KplFileName(mdt, jahr);
            if (QV_STD::FileCopy(path, backup)) QV_STD::FileKill(path);
        }
        const int n = kplCount();
        for (int i = 1; i <= n; ++i) KplLst[i].AnzBu = 0;
        // The year's chart is made whole and never over one that another copy made
        // meanwhile (and may have counted bookings in): that one is loaded instead.
        if (mdt > 0 && jahr != 0 && n >= 1) {
            kplInitHdr(mdt, jahr);
            KplHead.Chg = 0;
            QV_STD::FileMakeWhole(QV_FIL::FibuYearDir(mdt, jahr) + KplFileName(mdt, jahr), kplBytes());
        } else {
            kplSave(mdt, jahr);
        }
        // Load the year's own file now that it exists; should the save have failed,
        // the chart stays loaded as carried forward.
        if (mdt != 0 && jahr != 0
            && QV_STD::FileExists(QV_FIL::FibuYearDir(mdt, jahr) + KplFileName(mdt, jahr)))
            return kplLoad(mdt, jahr);
    }

    // The year's rates come with its chart, which is used whatever they answer: rates that
    // do not read are told, and stay marked beside the tables (QV_FIL::RatesUsable) for
    // whatever works with them to ask.
    QV_FIL::RatesLoadTold(mdt, jahr);
    return result;
}

// Loads the chart and holds the year's file for the run that follows. The year's own
// chart is opened once, read, checked and held; a year without one gets it from the
// usual load first. A chart that is not sound is not held: the usual load reports it.
int kplHold(int mdt, int jahr)
{
    if (heldChart.use > 0) {
        if (!isHeld(mdt, jahr)) return 0;
        ++heldChart.use;
        return kplLoad(mdt, jahr);
    }
    if (mdt <= 0) return kplLoad(mdt, jahr);
    const QString path = QV_FIL::FibuYearDir(mdt, jahr) + KplFileName(mdt, jahr);
    if (!QV_STD::FileExists(path)) {
        const int loaded = kplLoad(mdt, jahr);
        if (loaded == 0 || !QV_STD::FileExists(path)) return loaded;
    }
    QByteArray bytes;
    QString reason;
    const int nr = kplOpenChecked(path, mdt, jahr, bytes, reason);
    if (nr == 0) return 0;
    if (bytes.isEmpty() || !reason.isEmpty()) {
        QV_STD::FileClose(nr);
        return kplLoad(mdt, jahr);
    }
    heldChart = HeldChart();
    if (lastMirror.mirrored && lastMirror.mdt == mdt && lastMirror.jahr == jahr && lastMirror.bytes == bytes)
        heldChart = std::move(lastMirror);
    lastMirror = HeldChart();
    heldChart.nr = nr;
    heldChart.use = 1;
    heldChart.mdt = mdt;
    heldChart.jahr = jahr;
    heldChart.bytes = bytes;
    heldChart.changed = false;
    heldChart.ratesLoaded = false;
    return kplLoad(mdt, jahr);
}

} // namespace

const QByteArray* KplHeldFileBytes(int mdt, int jahr)
{
    return isHeld(mdt, jahr) && !heldChart.changed ? &heldChart.bytes : nullptr;
}

const KplRecord& KplAcct(int key)
{
    static const KplRecord blank;
    if (key < 0 || key > KplMax || KplPos.size() <= std::size_t(key)) return blank;
    const int pos = KplPos[key];
    if (pos <= 0 || KplLst.size() <= std::size_t(pos)) return blank;
    return KplLst[pos];
}

int KplFile(const QString& cmd, int mdt, int jahr)
{
    if (isCmd(cmd, "load")) return kplLoad(mdt, jahr);
    if (isCmd(cmd, "save")) return kplSave(mdt, jahr);
    if (isCmd(cmd, "ot")) return kplHold(mdt, jahr);
    if (isCmd(cmd, "ct")) {
        int result = 1;
        if (heldChart.use > 0 && --heldChart.use == 0) {
            if (heldChart.changed && !QV_STD::FilePutBytes(heldChart.nr, 1, heldChart.bytes)) result = 0;
            QV_STD::FileClose(heldChart.nr);
            // Only what the file now holds is kept for the next hold to compare with.
            lastMirror = result == 1 && heldChart.mirrored ? std::move(heldChart) : HeldChart();
            lastMirror.nr = 0;
            lastMirror.use = 0;
            heldChart = HeldChart();
        }
        return result;
    }
    if (isCmd(cmd, "savestd")) return kplSaveStd(mdt, jahr);
    if (isCmd(cmd, "init")) {
        kplInit(mdt, jahr);
        return 0;
    }
    if (isCmd(cmd, "inithdr")) {
        kplInitHdr(mdt, jahr);
        return 0;
    }
    if (isCmd(cmd, "clear")) {
        kplClear();
        return 0;
    }
    return rt::UnknownCommand("FIBU_F::KplFile", cmd, 0);
}

} // namespace FIBU_F
