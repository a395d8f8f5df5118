// The rental object files: opening with the use counter, header creation and check,
// unit reads with their rent figures, writes, the object lock and the move of the
// files of the older layout.
#include "OBJ_F.h"

#include "Busy.h"
#include "Command.h"
#include "Dialogs.h"
#include "Globals.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QFileInfo>

namespace OBJ_F {

namespace {

int stmNr = 0;     // OBJSTM.qvd
int valNr = 0;     // OBJVAL.qvd
int lockNr = 0;    // OBJSTM.FLG while locked
int useCount = 0;

QString nnn(int mdt) { return QString::number(mdt % 1000).rightJustified(3, QChar('0')); }

bool filesOpen() { return stmNr != 0 && valNr != 0; }

void closeFiles()
{
    QV_STD::FileClose(stmNr);
    QV_STD::FileClose(valNr);
    stmNr = 0;
    valNr = 0;
    useCount = 0;
}

ObjHeadRecord newHead()
{
    ObjHeadRecord h;
    h.Tag = "JX";
    h.Version = qint16(ObjVersion);
    return h;
}

void clearUnit()
{
    ObjUnit = ObjUnitRecord();
    ObjVal = ObjValRecord();
}

// A header without its tag or with a unit count below 0, or a file cut inside a record,
// is no sound object file: reported with its path (or logged
// in a batch run) and left as it is.
void reportDamaged(const QString& path)
{
    const QString text = QStringLiteral("Objektdatei beschädigt: ") + rt::slashes(path);
    if (QV_STD::ErrLogOn == -1)
        QV_STD::ErrLog("add", text);
    else
        rt::MsgBox(text + "\r\n" + QStringLiteral("Die Datei bleibt unverändert erhalten."),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Datenzugriff.."));
}

ObjHeadRecord readHead()
{
    ObjHeadRecord h;
    QV_STD::FileGetRec(stmNr, 1, h);
    return h;
}

double r(double x) { return QV_STD::AmtRound(x); }

// Surcharges total and total rent of a unit's values.
void rentSums(ObjValRecord& v)
{
    auto& m = v.Wert[1];
    double sur = 0;
    for (int i = 9; i <= 15; ++i) sur += r(m[i]);
    m[6] = sur;
}

void rentTotal(ObjValRecord& v)
{
    auto& m = v.Wert[1];
    double total = 0;
    for (int i = 4; i <= 8; ++i) total += r(m[i]);
    m[0] = total;
}

// VAT of the rent; a key outside the rate table (a damaged record) counts as no VAT.
void rentVat(ObjValRecord& v, int key)
{
    auto& m = v.Wert[1];
    m[7] = 0;
    if (key < 1 || key >= int(QV_FIL::UstSatz.size())) return;
    const double base = r(m[4]) + r(m[5]) + r(m[8]) + r(m[6]);
    m[7] = r(base * QV_FIL::UstSatz[key] / 100);
}

int open(int mdt)
{
    closeFiles();
    const QString dir = ObjDataDir(mdt);
    if (!QV_STD::FileExists(dir + "OBJSTM.qvd")) ObjSchemaMigrate(mdt);
    const bool existed = QV_STD::FileExists(dir + "OBJSTM.qvd");
    // A cancelled locked-file box ends the open: the caller sees 0 and finds the
    // files closed rather than waiting for ever on a file that stays refused.
    const int s = QV_STD::FileOpen("r", dir + "OBJSTM.qvd", ObjRecLen);
    if (s == 0) return 0;
    const int v = QV_STD::FileOpen("r", dir + "OBJVAL.qvd", ObjRecLen);
    if (v == 0) {
        QV_STD::FileClose(s);
        return 0;
    }
    stmNr = s;
    valNr = v;
    if (QV_STD::FileLof(stmNr) == 0) {
        ObjHead = newHead();
        QV_STD::FilePutRec(stmNr, 1, ObjHead);
        // Values already stored for the object are never overwritten by a new header.
        if (QV_STD::FileLof(valNr) == 0) {
            ObjHeadVal = ObjValRecord();
            QV_STD::FilePutRec(valNr, 1, ObjHeadVal);
        }
        // A file that was there with 0 bytes may have lost its units: say so.
        if (existed) QV_STD::FileEmptyRenewed(QStringLiteral("Objektdatei"), dir + "OBJSTM.qvd");
    } else {
        const ObjHeadRecord h = readHead();
        const qint64 len = QV_STD::FileLof(stmNr);
        // Cut inside the header or a unit: part of a unit is lost. Units the header
        // counts beyond the file's end read as empty ones: a unit's record is written
        // only when its rent is first set, so an object may count any number of units
        // it has never written, and no count beyond the file tells a cut.
        const bool stmSound = len >= ObjRecLen && len % ObjRecLen == 0 && h.Tag.str() == "JX" && h.Anzahl >= 0;
        const bool valSound = QV_STD::FileLof(valNr) % ObjRecLen == 0;
        if (!stmSound || !valSound) {
            const QString path = QV_STD::FilePath(stmSound ? valNr : stmNr);
            closeFiles();
            reportDamaged(path);
            return 0;
        }
    }
    useCount = 1;
    return 1;
}

// "ot": 1 when it opened the files.
int openCounted(int mdt)
{
    if (filesOpen()) {
        ++useCount;
        return 0;
    }
    useCount = 1;
    if (open(mdt) == 1) return 1;
    useCount = 0;
    return 0;
}

void closeCounted()
{
    if (useCount <= 0) return;
    if (--useCount == 0) closeFiles();
}

// Unit n is one the header counts.
bool unitKnown(int n) { return n >= 1 && n <= readHead().Anzahl; }

void get(int mdt, int n)
{
    openCounted(mdt);
    if (n == 0) {
        ObjHead = ObjHeadRecord();
        ObjHeadVal = ObjValRecord();
        if (filesOpen()) {
            QV_STD::FileGetRec(stmNr, 1, ObjHead);
            QV_STD::FileGetRec(valNr, 1, ObjHeadVal);
        }
    } else {
        ObjFile("init", mdt);
        if (filesOpen() && unitKnown(n)) {
            QV_STD::FileGetRec(stmNr, n + 1, ObjUnit);
            QV_STD::FileGetRec(valNr, n + 1, ObjVal);
            rentSums(ObjVal);
            rentVat(ObjVal, ObjUnit.UstIdx);
            rentTotal(ObjVal);
        }
    }
    closeCounted();
}

void put(int mdt, int n)
{
    openCounted(mdt);
    if (filesOpen()) {
        if (n == 0) {
            QV_STD::FilePutRec(stmNr, 1, ObjHead);
            QV_STD::FilePutRec(valNr, 1, ObjHeadVal);
        } else if (unitKnown(n)) {
            rentSums(ObjVal);
            rentTotal(ObjVal);
            QV_STD::FilePutRec(stmNr, n + 1, ObjUnit);
            QV_STD::FilePutRec(valNr, n + 1, ObjVal);
        }
    }
    closeCounted();
}

int lock(int mdt)
{
    if (lockNr == 0) {
        lockNr = QV_FIL::FileOpenShared(ObjDataDir(mdt) + "OBJSTM.FLG");
        if (lockNr == 0) return 0;
    }
    return QV_FIL::RecLock(1, lockNr, 1, QStringLiteral("Daten in Bearbeitung!"));
}

void unlock()
{
    if (lockNr != 0 && QV_STD::FileIsOpen(lockNr)) {
        QV_FIL::RecLock(0, lockNr, 1, QString());
        QV_STD::FileClose(lockNr);
    }
    lockNr = 0;
}

void feld()
{
    ObjAreaNames = {QStringLiteral("Gesamtfläche"), QStringLiteral("Wohnfläche"), QStringLiteral("Heizfläche"),
                    QStringLiteral("Gewerbefläche"), QStringLiteral("Aufzugfläche"), QStringLiteral("Altbaufläche"),
                    QStringLiteral("Preisgeb. WB"), QStringLiteral("Freier WB")};
    ObjKeyNames = {QStringLiteral("GFL-Gesamtfläche"), QStringLiteral("WFL-Wohnfläche"),
                   QStringLiteral("HFL-Heizfläche"), QStringLiteral("GWF-Gewerbefläche"),
                   QStringLiteral("AFZ-Aufzugfläche"), QStringLiteral("UM6-Anteil"), QStringLiteral("UM7-Anteil"),
                   QStringLiteral("UM8-Anteil"), QStringLiteral("MEA-Anteil"), QStringLiteral("KPF-Anteil"),
                   QStringLiteral("AFZ-Anteil"), QStringLiteral("SNS-Anteil"), QStringLiteral("VT1-Anteil"),
                   QStringLiteral("VT2-Anteil"), QStringLiteral("VT3-Anteil"), QStringLiteral("VT4-Anteil")};
}

qint64 sizeOf(const QString& path) { return QFileInfo(QV_STD::FileNative(path)).size(); }

} // namespace

int ObjFile(const QString& cmd, int mdt, int n)
{
    if (cmd == "init") {
        clearUnit();
        return 0;
    }
    if (cmd == "exist") {
        if (QV_STD::FileExists(ObjDataDir(mdt) + "OBJSTM.qvd")) return 1;
        return QV_STD::FileExists(MDT_F::MdtDir(mdt) + "OBJSTM." + nnn(mdt)) ? 1 : 0;
    }
    if (cmd == "open") return open(mdt);
    if (cmd == "close") {
        closeFiles();
        return 0;
    }
    if (cmd == "ot") return openCounted(mdt);
    if (cmd == "ct") {
        closeCounted();
        return 0;
    }
    if (cmd == "get") {
        get(mdt, n);
        return 0;
    }
    if (cmd == "put") {
        put(mdt, n);
        return 0;
    }
    if (cmd == "lock") return lock(mdt);
    if (cmd == "unlock") {
        unlock();
        return 0;
    }
    if (cmd == "feld") {
        feld();
        return 1;
    }
    return rt::UnknownCommand("OBJ_F::ObjFile", cmd, 0);
}

QString ObjDataDir(int mdt)
{
    if (mdt == 0) return QV_FIL::PathSlash(QV_Sys::DataPath);
    const QString dir = MDT_F::MdtDir(mdt) + "OBJEKT";
    if (!QV_FIL::PathExists(dir)) QV_STD::DirEnsure(QV_FIL::PathUnslash(dir));
    return QV_FIL::PathSlash(dir);
}

int ObjSchemaMigrate(int mdt)
{
    if (mdt < 1) return 0;
    rt::HourGlass wait;
    const QString oldDir = MDT_F::MdtDir(mdt);
    const QString newDir = ObjDataDir(mdt);
    const QString pairs[][2] = {{"OBJSTM." + nnn(mdt), "OBJSTM.qvd"},
                                {"OBJVAL." + nnn(mdt), "OBJVAL.qvd"},
                                {"ObjBild.jpg", "ObjBild.jpg"},
                                {"MEBild001.jpg", "MEBild001.jpg"}};
    int moved = 0;
    for (const auto& p : pairs) {
        const QString from = oldDir + p[0];
        const QString to = newDir + p[1];
        if (QV_STD::FileExists(to) || !QV_STD::FileExists(from)) continue;
        // The source goes only once its copy is whole; a failed copy leaves the source
        // and takes away what was written of the target.
        if (QV_STD::FileCopy(from, to) && sizeOf(to) == sizeOf(from)) {
            QV_STD::FileKill(from);
            moved = 1;
        } else {
            QV_STD::FileKill(to);
        }
    }
    return moved;
}

bool ObjPrepayments(int mdt, std::vector<double>& hkv, std::vector<double>& bkv)
{
    hkv.clear();
    bkv.clear();
    if (ObjFile("exist", mdt) == 0) return false;
    ObjFile("ot", mdt);
    if (!filesOpen()) return false;
    ObjFile("get", mdt, 0);
    for (int n = 1; n <= ObjHead.Anzahl; ++n) {
        ObjFile("get", mdt, n);
        hkv.push_back(ObjVal.Wert[1][5]);
        bkv.push_back(ObjVal.Wert[1][8]);
    }
    ObjFile("ct", mdt);
    return true;
}

void ObjReset()
{
    closeFiles();
    unlock();
}

} // namespace OBJ_F
