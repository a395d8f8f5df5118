// The parameter files "FBSYS.CFG", global and per client company.
#include "QVWSW.h"

#include "Clock.h"
#include "Command.h"
#include "Globals.h"
#include "MDT_F.h"
#include "OpenRetry.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QDate>
#include <QSet>

#include <cstring>

namespace QVWSW {

namespace {

constexpr int RecLen = 8;
constexpr int RecCount = 16;
const QString MsgGlobal = QStringLiteral("Globalparameter in Bearbeitung!");
const QString MsgMdt = QStringLiteral("Mandanten-Parameter in Bearbeitung!");

// Four Integers of one 8-byte record; the rate records hold one Double instead.
struct Ints {
    qint16 I1 = 0, I2 = 0, I3 = 0, I4 = 0;
};

struct CfgFileState {
    bool global;
    int nr = 0;        // open parameter file
    int count = 0;     // nested opens
    int lockNr = 0;    // lock file while LockGlobal/LockMdt hold a lock
    bool damaged = false;   // the last open found the file damaged
};
CfgFileState gState{true};
CfgFileState mState{false};

QString dirOf(const CfgFileState& s)
{
    return s.global ? QV_FIL::PathSlash(QV_Sys::DataPath) : MDT_F::MdtDir(MDT_F::MdtNr, 0);
}

QByteArray rec(const CfgFileState& s, int n) { return QV_STD::FileGet(s.nr, n); }
void put(const CfgFileState& s, int n, const QByteArray& b) { QV_STD::FilePut(s.nr, n, b); }

Ints ints(const QByteArray& b)
{
    Ints r;
    std::memcpy(&r.I1, b.constData(), 2);
    std::memcpy(&r.I2, b.constData() + 2, 2);
    std::memcpy(&r.I3, b.constData() + 4, 2);
    std::memcpy(&r.I4, b.constData() + 6, 2);
    return r;
}
QByteArray bytes(const Ints& r)
{
    QByteArray b(RecLen, '\0');
    std::memcpy(b.data(), &r.I1, 2);
    std::memcpy(b.data() + 2, &r.I2, 2);
    std::memcpy(b.data() + 4, &r.I3, 2);
    std::memcpy(b.data() + 6, &r.I4, 2);
    return b;
}
double dbl(const QByteArray& b)
{
    double d = 0;
    std::memcpy(&d, b.constData(), 8);
    return d;
}
QByteArray bytes(double d)
{
    QByteArray b(RecLen, '\0');
    std::memcpy(b.data(), &d, 8);
    return b;
}

// A lock of one record (0 = whole file) of a "FBSYS.FLR", on an open of its own so that
// it does not disturb a lock the caller holds through LockGlobal/LockMdt. A refused
// lock asks the user; Cancel gives the operation up rather than going on unguarded.
class RecGuard {
public:
    RecGuard(const QString& dir, int recNo, const QString& msg)
    {
        nr_ = QV_FIL::FileOpenShared(dir + "FBSYS.FLR");
        if (nr_ != 0 && retry::recLock(nr_, recNo, msg) != 1) {
            QV_STD::FileClose(nr_);
            nr_ = 0;
        }
        rec_ = recNo;
    }
    ~RecGuard()
    {
        if (nr_ == 0) return;
        QV_FIL::RecLock(0, nr_, rec_, QString());
        QV_STD::FileClose(nr_);
    }
    RecGuard(const RecGuard&) = delete;
    RecGuard& operator=(const RecGuard&) = delete;
    bool held() const { return nr_ != 0; }

private:
    int nr_ = 0;
    int rec_ = 0;
};

int cfgFile(CfgFileState& s, const QString& action);

constexpr int NewWhgModus = 2;
constexpr double NewUst1 = 19.0, NewUst2 = 7.0;

// A new global file: currency mode 2 (amounts stored and shown in EUR), rates 19 and 7.
// A file that exists keeps its mode and rates. True when this copy wrote it.
bool initGlobal(CfgFileState& s)
{
    RecGuard lock(dirOf(s), 0, MsgGlobal);
    if (!lock.held() || QV_STD::FileLof(s.nr) > 0) return false;   // another copy was first
    for (int n = 1; n <= RecCount; ++n) put(s, n, QByteArray(RecLen, '\0'));
    Ints r8;
    r8.I4 = NewWhgModus;
    put(s, 8, bytes(r8));
    put(s, 9, bytes(NewUst1));
    put(s, 10, bytes(NewUst2));
    QV_STD::WhgModus = NewWhgModus;
    return true;
}

// While the global file is damaged the copy works with what a new file would hold: a
// mode read as 0 would show and take every amount in DM.
void newFileMode() { QV_STD::WhgModus = NewWhgModus; }
void newFileRates()
{
    QV_FIL::UstSatz.fill(0);
    QV_FIL::SktSatz.fill(0);
    QV_FIL::UstSatz[1] = NewUst1;
    QV_FIL::UstSatz[2] = NewUst2;
}

// A new client file: a copy of the global one with the rates of its time, or zeros.
// True when this copy wrote it.
bool initMdt(CfgFileState& s)
{
    if (cfgFile(gState, "e") == 1) {
        cfgFile(gState, "ot");
        const bool copied = gState.nr != 0;
        if (copied) {
            for (int n = 1; n <= RecCount; ++n) put(s, n, rec(gState, n));
            put(s, 9, bytes(rt::Today() >= QDate(2007, 1, 1) ? 19.0 : 16.0));
            put(s, 10, bytes(7.0));
        }
        cfgFile(gState, "ct");
        return copied;
    }
    RecGuard lock(dirOf(s), 0, MsgMdt);
    if (!lock.held() || QV_STD::FileLof(s.nr) > 0) return false;
    for (int n = 1; n <= RecCount; ++n) put(s, n, QByteArray(RecLen, '\0'));
    return true;
}

// Checks a parameter file before it is used: sixteen whole records, rates that are
// numbers from 0 to 100, and in the global file a period that can be one and a
// currency mode that is not negative.
bool cfgSound(const CfgFileState& s)
{
    const qint64 len = QV_STD::FileLof(s.nr);
    if (len < qint64(RecCount) * RecLen || len % RecLen != 0) return false;
    for (int n = 9; n <= 16; ++n)
        if (!QV_STD::InRange(dbl(rec(s, n)), 0, 100)) return false;
    if (s.global) {
        const Ints r6 = ints(rec(s, 6));
        if (r6.I1 < 0 || r6.I1 > 12 || r6.I2 < 0 || r6.I2 > 299) return false;
        if (ints(rec(s, 8)).I4 < 0) return false;
    }
    return true;
}

// The VAT and discount rates of the tables are numbers from 0 to 100; anything else
// is refused with a message before it is stored.
bool ratesStorable()
{
    for (int k = 1; k <= 6; ++k)
        if (!QV_FIL::RateValid(QV_FIL::UstSatz[k])) return false;
    return QV_FIL::RateValid(QV_FIL::SktSatz[1]) && QV_FIL::RateValid(QV_FIL::SktSatz[2]);
}

int cfgFile(CfgFileState& s, const QString& action)
{
    if (action == "e" || action == "exist") return QV_STD::FileExists(dirOf(s) + "FBSYS.CFG") ? 1 : 0;
    if (action == "o" || action == "open") {
        if (s.nr == 0) {
            s.damaged = false;
            const QString dir = dirOf(s);
            if (dir.isEmpty()) return 0;   // a client number without a directory
            // A file this copy made itself and left empty (a creation given up, or the
            // client file of no client company, which is the global file) lost nothing.
            // Once the file holds its records it counts as anyone's: emptied later, it
            // lost settings and is told.
            static QSet<QString> madeHere;
            const QString path = dir + "FBSYS.CFG";
            const bool existed = QV_STD::FileExists(path) && !madeHere.contains(path);
            if (!existed) madeHere.insert(path);
            s.nr = QV_STD::FileOpen("rs", path, RecLen);
            if (s.nr == 0) return 0;
            if (QV_STD::FileLof(s.nr) == 0) {
                const bool wrote = s.global ? initGlobal(s) : initMdt(s);
                // Still empty: the user gave up the creation lock (or the global file).
                // Nothing may be stored then, or the file would pass as prepared
                // without its starting values.
                if (QV_STD::FileLof(s.nr) == 0) {
                    QV_STD::FileClose(s.nr);
                    s.nr = 0;
                    s.count = 0;
                    return 0;
                }
                // A file that was there with 0 bytes may have lost its settings: say so.
                if (existed && wrote) QV_STD::FileEmptyRenewed(QStringLiteral("Parameterdatei"), dir + "FBSYS.CFG");
            }
            madeHere.remove(path);
            // A damaged file is told and left closed: nothing is read from it or
            // written into it.
            if (!cfgSound(s)) {
                QV_STD::FileClose(s.nr);
                s.nr = 0;
                s.count = 0;
                s.damaged = true;
                QV_STD::FileDamaged(QStringLiteral("Parameterdatei"), dir + "FBSYS.CFG");
                return 0;
            }
        }
        s.count = 0;
        return s.nr;
    }
    if (action == "c" || action == "close") {
        if (s.nr != 0) QV_STD::FileClose(s.nr);
        s.nr = 0;
        s.count = 0;
        return 0;
    }
    if (action == "ot" || action == "opentemp") {
        if (s.nr != 0) {
            ++s.count;
        } else if (cfgFile(s, "open") != 0) {
            s.count = 1;
        }
        return 0;
    }
    if (action == "ct" || action == "closetemp") {
        if (s.count > 0 && --s.count == 0) cfgFile(s, "close");
        return 0;
    }
    return rt::UnknownCommand(s.global ? "QVWSW::CfgGlobal" : "QVWSW::CfgMdt", action, 0);
}

int lockFile(CfgFileState& s, int action, int recNo)
{
    const QString msg = s.global ? MsgGlobal : MsgMdt;
    if (action == 1) {
        if (s.lockNr == 0) s.lockNr = QV_FIL::FileOpenShared(dirOf(s) + "FBSYS.FLR");
        if (s.lockNr == 0) return 0;
        if (QV_FIL::RecLock(1, s.lockNr, recNo, msg) == 1) return 1;
        QV_STD::FileClose(s.lockNr);
        s.lockNr = 0;
        return 0;
    }
    if (action == 0 && s.lockNr != 0) {
        QV_FIL::RecLock(0, s.lockNr, recNo, QString());
        QV_STD::FileClose(s.lockNr);
        s.lockNr = 0;
    }
    return 0;
}

// Opens the file nested for the lifetime of the object.
class Nested {
public:
    explicit Nested(CfgFileState& s) : s_(s) { cfgFile(s_, "ot"); open_ = s_.nr != 0; }
    ~Nested() { if (open_) cfgFile(s_, "ct"); }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
    bool ok() const { return open_; }

private:
    CfgFileState& s_;
    bool open_;
};

// A currency mode the program knows (0 to 2).
bool whgModusKnown() { return ints(rec(gState, 8)).I4 <= 2; }

// A mode above 2 is read as 1 and told; the file keeps it (and is not written at all by
// the read) until the settings are stored.
int storedWhgModus()
{
    const int m = ints(rec(gState, 8)).I4;
    if (m <= 2) return m;
    QV_STD::FileValueOutOfRange(QStringLiteral("Parameterdatei"), dirOf(gState) + "FBSYS.CFG",
                                QStringLiteral("Währungsmodus ") + QString::number(m), QStringLiteral("1"));
    return 1;
}

void setIf(qint16& stored, int value)
{
    if (value >= 0) stored = qint16(value);
}

} // namespace

int CfgGlobal(const QString& action) { return cfgFile(gState, action); }
int CfgMdt(const QString& action) { return cfgFile(mState, action); }
int LockGlobal(int action, int rec) { return lockFile(gState, action, rec); }
int LockMdt(int action, int rec) { return lockFile(mState, action, rec); }

int CfgParm(const QString& action, int& i1, int& i2, int& i3, int& i4, int& month, int& year)
{
    Nested m(mState), g(gState);
    if (!g.ok() && gState.damaged && action == "get") newFileMode();
    if (!m.ok() || !g.ok()) return 0;
    if (action == "get") {
        const Ints r1 = ints(rec(mState, 1));
        i1 = r1.I1;
        i2 = r1.I2;
        i3 = r1.I3;
        i4 = r1.I4;
        const Ints r6 = ints(rec(gState, 6));
        month = r6.I1;
        year = r6.I2;
        QV_STD::WhgModus = storedWhgModus();
        if (month == 0) {
            int d = 0;
            if (QV_STD::DateParse(Heute, year, month, d) != 0) {
                const QDate t = rt::Today();
                year = t.year() - 1900;
                month = t.month();
            }
            // Today's period is stored at once; only the period record is written, so
            // the stored currency mode stays as it is until the settings are saved. A
            // file whose mode was told as unknown is left unchanged, as the box said.
            if (whgModusKnown()) {
                Ints r6 = ints(rec(gState, 6));
                r6.I1 = qint16(month);
                r6.I2 = qint16(year);
                put(gState, 6, bytes(r6));
            }
        }
        return 1;
    }
    if (action == "put") {
        Ints r1 = ints(rec(mState, 1));
        setIf(r1.I1, i1);
        setIf(r1.I2, i2);
        setIf(r1.I3, i3);
        setIf(r1.I4, i4);
        put(mState, 1, bytes(r1));
        Ints r6 = ints(rec(gState, 6));
        setIf(r6.I1, month);
        setIf(r6.I2, year);
        put(gState, 6, bytes(r6));
        Ints r8 = ints(rec(gState, 8));
        r8.I4 = qint16(QV_STD::WhgModus);
        put(gState, 8, bytes(r8));
        return 1;
    }
    return 0;
}

int CfgUst(const QString& action)
{
    if (action == "get") {
        {
            Nested g(gState);
            if (!g.ok()) {
                if (!gState.damaged) return 0;
                // The client's own rates still count when its file can be read; without
                // it (a damaged global file lets none be made) those of a new file.
                newFileMode();
                if (CfgUst("ust") == 0) newFileRates();
                return 0;
            }
            QV_STD::WhgModus = storedWhgModus();
        }
        return CfgUst("ust");
    }
    Nested m(mState);
    if (!m.ok()) return 0;
    if (action == "ust") {
        QV_FIL::UstSatz.fill(0);
        QV_FIL::SktSatz.fill(0);
        for (int k = 1; k <= 6; ++k) QV_FIL::UstSatz[k] = dbl(rec(mState, 8 + k));
        QV_FIL::SktSatz[1] = dbl(rec(mState, 15));
        QV_FIL::SktSatz[2] = dbl(rec(mState, 16));
        return 1;
    }
    if (action == "put") {
        if (!ratesStorable()) return 0;
        for (int k = 1; k <= 6; ++k) put(mState, 8 + k, bytes(QV_FIL::UstSatz[k]));
        put(mState, 15, bytes(QV_FIL::SktSatz[1]));
        put(mState, 16, bytes(QV_FIL::SktSatz[2]));
        return 1;
    }
    return 0;
}

int CfgRec78(const QString& action, int& rechNr, int& liefNr, int& auftrNr)
{
    Nested m(mState);
    if (!m.ok()) return 0;
    if (action == "get") {
        const Ints r7 = ints(rec(mState, 7));
        rechNr = r7.I3;
        liefNr = r7.I4;
        auftrNr = ints(rec(mState, 8)).I1;
        return 1;
    }
    if (action == "put") {
        const QString dir = dirOf(mState);
        if (rechNr >= 0 || liefNr >= 0) {
            RecGuard lock(dir, 7, MsgMdt);
            if (!lock.held()) return 0;
            Ints r7 = ints(rec(mState, 7));
            setIf(r7.I3, rechNr);
            setIf(r7.I4, liefNr);
            put(mState, 7, bytes(r7));
        }
        if (auftrNr >= 0) {
            RecGuard lock(dir, 8, MsgMdt);
            if (!lock.held()) return 0;
            Ints r8 = ints(rec(mState, 8));
            setIf(r8.I1, auftrNr);
            put(mState, 8, bytes(r8));
        }
        return 1;
    }
    return 0;
}

int CfgRec78Next(int which)
{
    if (which < 0 || which > 2) return 0;
    Nested m(mState);
    if (!m.ok()) return 0;
    const int recNo = which == 2 ? 8 : 7;
    // Read and raise in one step under the record's lock: two copies never issue the
    // same number.
    RecGuard lock(dirOf(mState), recNo, MsgMdt);
    if (!lock.held()) return 0;
    Ints r = ints(rec(mState, recNo));
    qint16& v = which == 0 ? r.I3 : which == 1 ? r.I4 : r.I1;
    // The numbers are 16-bit: at the top they stop rather than run over to negative ones.
    if (v >= 32767) return 0;
    v = qint16(v + 1);
    put(mState, recNo, bytes(r));
    return v;
}

int CfgRec23(const QString& action, int& a1, int& a2, int& a3, int& a4, int& b1, int& b2, int& b3, int& b4,
             int& repl3)
{
    Nested m(mState);
    if (!m.ok()) return 0;
    if (action == "get") {
        const Ints r2 = ints(rec(mState, 2));
        a1 = r2.I1;
        a2 = r2.I2;
        a3 = r2.I3;
        a4 = r2.I4;
        repl3 = r2.I3;
        const Ints r3 = ints(rec(mState, 3));
        b1 = r3.I1;
        b2 = r3.I2;
        b3 = r3.I3;
        b4 = r3.I4;
        return 1;
    }
    if (action == "put") {
        if (repl3 > 0) a3 = repl3;
        RecGuard lock(dirOf(mState), 2, MsgMdt);
        if (!lock.held()) return 0;
        Ints r2 = ints(rec(mState, 2));
        setIf(r2.I1, a1);
        setIf(r2.I2, a2);
        setIf(r2.I3, a3);
        put(mState, 2, bytes(r2));
        return 1;
    }
    return 0;
}

int CfgCounter(const QString& action, int openChg, int countChg)
{
    if (action != "rd" && action != "rk") return 0;
    Nested m(mState);
    if (!m.ok()) return 0;
    RecGuard lock(dirOf(mState), 3, MsgMdt);
    if (!lock.held()) return 0;
    Ints r3 = ints(rec(mState, 3));
    if (action == "rd") {
        r3.I1 = qint16(r3.I1 + countChg);
        r3.I2 = qint16(r3.I2 + openChg);
    } else {
        r3.I3 = qint16(r3.I3 + countChg);
        r3.I4 = qint16(r3.I4 + openChg);
    }
    put(mState, 3, bytes(r3));
    return 1;
}

QStringList ParmListItems(const QString& kind, int from, int to)
{
    QStringList items;
    if (kind == "adrtyp") {
        for (const char* t : {" ", "A", "M", "E", "D", "K", "W", "V"}) items << QString::fromLatin1(t);
    } else if (kind == "monate") {
        for (int p = from; p <= to; ++p) items << QV_STD::MonthName(p);
    } else if (kind == "jahre" || kind == "zahlen") {
        const int step = to < from ? -1 : 1;
        const int add = kind == "jahre" ? 1900 : 0;
        for (int v = from;; v += step) {
            items << QString::number(v + add);
            if (v == to) break;
        }
    }
    return items;
}

} // namespace QVWSW
