// Product files: folders, the master and values files with their header, the movement
// files, the lock file and the move of the ".DAT" generation.
//
// The master and values files lie on the master-file layer: locks in LGRSTM.FLR, byte
// n + 1 for the edit of product n, the whole file for work on all products, byte 1 for
// header writes.
#include "LGR_F.h"
#include "Command.h"
#include "LGR_F_detail.h"

#include "Busy.h"
#include "Dialogs.h"
#include "MDT_F.h"
#include "MasterFile.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QFileInfo>

#include <cstdlib>

namespace LGR_F {

namespace {

// A movement record's length: the movement files are read and grown by whole records.
constexpr int SldLen = rt::recordSize<LgrSldRecord>();

int sldNr = 0;           // the open movement file
int sldYear = 0;
int sldUse = 0;
int sldCount = 0;        // its records when opened

// The product files as a master file.
struct Products {
    using Head = LgrHeadRecord;
    using Stm = LgrStmRecord;
    using Val = LgrValRecord;
    static Head& head() { return LgrHead; }
    static Stm& stm() { return LgrStm; }
    static Val& val() { return LgrVal; }
    static constexpr master::HeadFields<Head> Field{&Head::Kennung, &Head::SatzZahl, &Head::Anzahl, &Head::Jahr,
                                                    &Head::KopfNeu, &Head::AktSatz, &Head::AktPos, &Head::SortAktiv};
    // Positions and record numbers are 16-bit in the index.
    static constexpr master::Rules Rule{32767, false, false, true};

    static QString base() { return LgrDataDir() + detail::Prefix(); }
    static QString oldBase() { return LgrOldDir() + detail::Prefix(); }
    static void migrate() { LgrMigrate(0); }

    // A master file without the header tag is no product file of ours; one cut inside
    // its header or a record lost products. The header's counts never run ahead of the
    // records: a new product's record is written before its number is counted (the
    // layer's usable() refuses a count beyond the file).
    static bool sound(int nr)
    {
        const qint64 len = QV_STD::FileLof(nr);
        if (len < 256 || len % 256 != 0) return false;
        LgrHeadRecord h;
        QV_STD::FileGetRec(nr, 1, h);
        return h.Kennung.str() == "JX";
    }

    // Reported (or logged in a batch run) and left as it is for repair.
    static void damaged(const QString& path)
    {
        const QString text = QStringLiteral("Artikeldatei beschädigt: ") + rt::slashes(path);
        if (QV_STD::ErrLogOn == -1)
            QV_STD::ErrLog("add", text);
        else
            rt::MsgBox(text + "\r\n" + QStringLiteral("Die Datei bleibt unverändert erhalten."),
                       rt::OkOnly | rt::Exclamation, QStringLiteral("Artikeldaten"));
    }

    static void renewed(const QString& path) { QV_STD::FileEmptyRenewed(QStringLiteral("Artikeldatei"), path); }

    static void fillNewHead(Head& h)
    {
        h.Version = qint16(LgrVersion);
        h.Praefix = LgrHead.Praefix;
        h.StdUSt = 1;
        h.PreisStufen = 8;
        h.EKStufen = 4;
        h.NK = 1;
        h.SortAnzahl = 2;
        h.SortFeld = {0, 1, 0, 0};
    }

    static void keepSelection(Head& fromFile)
    {
        if (fromFile.Praefix == rt::Raw<3>()) fromFile.Praefix = LgrHead.Praefix;
    }

    // Out-of-range standards are read as usable ones; the file keeps what it holds.
    static void afterRead(Head& h)
    {
        if (h.StdUSt < 1) h.StdUSt = 1;
        if (h.StdUSt > 8) h.StdUSt = 8;
        if (h.StdVK < 0 || h.StdVK > 3) h.StdVK = 0;
        if (h.StdEK < 0 || h.StdEK > 3) h.StdEK = 0;
    }

    static void afterGet() {}
};

using Files = master::MasterFile<Products>;

// ---- movement files ----

QString sldName(int year) { return "LGRSLD" + detail::Digits(((year % 100) + 100) % 100, 2); }

int sldOpen(int year)
{
    if (sldNr != 0) {
        QV_STD::FileClose(sldNr);
        sldNr = 0;
    }
    const QString name = sldName(year);
    if (!QV_STD::FileExists(LgrDataDir() + name + ".qvd") && QV_STD::FileExists(LgrOldDir() + name + ".DAT"))
        LgrMigrate(year);
    const int nr = QV_STD::FileOpen("rs", LgrDataDir() + name + ".qvd", SldLen);
    if (nr == 0) return 0;
    sldNr = nr;
    sldYear = year;
    sldUse = 1;
    sldCount = int(QV_STD::FileLof(sldNr) / SldLen);
    return 1;
}

void sldClose()
{
    QV_STD::FileClose(sldNr);
    sldNr = 0;
    sldUse = 0;
    sldCount = 0;
}

// The movement file of year for the length of a scope: the open one when it is that
// year's, else that year's file opened on its own while the open one stays.
class SldUse {
public:
    explicit SldUse(int year)
    {
        if (sldNr != 0 && sldYear == year) {
            nr_ = sldNr;
            return;
        }
        if (sldNr == 0) {
            if (sldOpen(year) == 1) {
                nr_ = sldNr;
                own_ = true;
            }
            return;
        }
        const QString name = sldName(year);
        if (!QV_STD::FileExists(LgrDataDir() + name + ".qvd") && QV_STD::FileExists(LgrOldDir() + name + ".DAT"))
            LgrMigrate(year);
        nr_ = QV_STD::FileOpen("rs", LgrDataDir() + name + ".qvd", SldLen);
        aside_ = nr_ != 0;
    }
    ~SldUse()
    {
        if (own_) sldClose();
        if (aside_) QV_STD::FileClose(nr_);
    }
    SldUse(const SldUse&) = delete;
    SldUse& operator=(const SldUse&) = delete;
    int nr() const { return nr_; }

private:
    int nr_ = 0;
    bool own_ = false;
    bool aside_ = false;
};

// The old files of one kind: moved when the new one is missing and the old one exists.
bool moveOld(const QString& name, bool& boxShown, const QString& text)
{
    const QString to = LgrDataDir() + name + ".qvd";
    const QString from = LgrOldDir() + name + ".DAT";
    if (QV_STD::FileExists(to) || !QV_STD::FileExists(from)) return false;
    if (!boxShown) {
        rt::MsgBox(text, rt::OkOnly | rt::Information, "Neues Artikeldateien-Schema");
        boxShown = true;
    }
    // The old file goes only once its copy is complete; a broken copy is removed again
    // so that the next call tries anew from the old file.
    const qint64 size = QFileInfo(QV_STD::FileNative(from)).size();
    if (!QV_STD::FileCopy(from, to) || QFileInfo(QV_STD::FileNative(to)).size() != size) {
        if (QFileInfo(QV_STD::FileNative(to)).isFile()) QV_STD::FileKill(to);
        return false;
    }
    QV_STD::FileKill(from);
    return true;
}

QString baseDir()
{
    QString dir;
    if (QV_STD::BitTest(MDT_F::Mdt.ParmBits, 4)) dir = MDT_F::MdtDir(MDT_F::MdtNr);
    if (dir.isEmpty()) dir = QV_FIL::PathSlash(QV_Sys::DataPath);
    return dir;
}

QString subDir(const QString& dir)
{
    QV_STD::DirEnsure(dir);
    return dir;
}

} // namespace

namespace detail {

QString Prefix()
{
    if (LgrHead.Praefix == rt::Raw<3>()) LgrHead.Praefix.setChars("LGR");
    return LgrHead.Praefix.chars();
}

QString Digits(int value, int width)
{
    const QString s = QString::number(std::abs(value)).rightJustified(width, QChar('0'));
    return value < 0 ? "-" + s : s;
}

int Reserve(int lock) { return Files::Reserve(lock, nullptr); }

int ReserveIndexed(int lock, const QString& indexName, int& position, int& how,
                   const std::function<void(int rec, int how)>& write)
{
    return Files::ReserveIndexed(lock, indexName, position, how, write);
}

} // namespace detail

QString LgrDataDir() { return subDir(baseDir() + "PRODUKTE\\"); }
QString LgrInfoDir() { return subDir(LgrDataDir() + "INFOX\\"); }
QString LgrImageDir() { return subDir(LgrDataDir() + "IMAGES\\"); }
QString LgrOldDir() { return baseDir(); }

int LgrMendAhead(int& from, int& to)
{
    const int r = Files::MendAhead();
    from = Files::Dropped().first;
    to = Files::Dropped().second;
    return r;
}

QString LgrMasterPath() { return Files::MasterPath(); }

int LgrFile(const QString& cmd, int n)
{
    int r = 1;
    if (Files::Command(cmd, n, r)) return r;
    if (cmd == "init") {
        LgrStm = LgrStmRecord();
        LgrStm.Mandant = qint16(MDT_F::MdtNr);
        LgrVal = LgrValRecord();
    } else if (cmd == "feld") {
        LgrSortTitles = {"Code", "Produkt Bez.", "Lieferant", "Mandant", "Produktgruppen"};
    } else {
        return rt::UnknownCommand("LGR_F::LgrFile", cmd, 1);
    }
    return 1;
}

int SldFile(const QString& cmd, int year, int n)
{
    if (cmd == "init") {
        LgrSld = LgrSldRecord();
        return 1;
    }
    if (cmd == "get" || cmd == "put") {
        if (n < 0) return 0;
        SldUse use(year);
        if (use.nr() == 0) return 0;
        if (cmd == "get") {
            QV_STD::FileGetRec(use.nr(), n + 1, LgrSld);   // beyond the end: a zero record
            return 1;
        }
        // The file never gets a gap: missing records before this one are zero records.
        const qint64 have = QV_STD::FileLof(use.nr()) / SldLen;
        if (have < n) {
            const QByteArray zeros(SldLen * (n - have), '\0');
            QV_STD::FilePutBytes(use.nr(), have * SldLen + 1, zeros);
        }
        QV_STD::FilePutRec(use.nr(), n + 1, LgrSld);
        if (use.nr() == sldNr) sldCount = int(QV_STD::FileLof(sldNr) / SldLen);
        return 1;
    }
    if (cmd == "open") {
        if (sldOpen(year) != 1) return 0;
        return sldCount > 0 ? 1 : 0;
    }
    if (cmd == "close") {
        if (sldNr != 0) sldClose();
        return 1;
    }
    if (cmd == "ot") {
        if (sldNr != 0) {
            ++sldUse;
            return 1;
        }
        return sldOpen(year);
    }
    if (cmd == "ct") {
        if (sldUse > 0 && --sldUse == 0) sldClose();
        return 1;
    }
    if (cmd == "exist") {
        const QString name = sldName(year);
        if (QV_STD::FileExists(LgrDataDir() + name + ".qvd")) return 1;
        if (!QV_STD::FileExists(LgrOldDir() + name + ".DAT")) return 0;
        return LgrMigrate(year) ? 1 : 0;
    }
    if (cmd == "clear") {
        if (sldNr != 0 && sldYear == year) return 0;
        QV_STD::FileKill(LgrDataDir() + sldName(year) + ".qvd");
        return 1;
    }
    if (cmd == "vrr") return 1;   // nothing to do for product balances
    return rt::UnknownCommand("LGR_F::SldFile", cmd, 1);
}

int LgrHeadParm(const QString& key, int value)
{
    qint16 LgrHeadRecord::*field = nullptr;
    if (key == "anzd") field = &LgrHeadRecord::Anzahl;
    else if (key == "aktsm") field = &LgrHeadRecord::SortAktiv;
    else if (key == "anzsm") field = &LgrHeadRecord::SortAnzahl;
    else if (key == "nk") field = &LgrHeadRecord::NK;
    else if (key == "aktpos") field = &LgrHeadRecord::AktPos;
    return Files::HeadParm(key, value, field);
}

bool LgrMigrate(int year)
{
    rt::HourGlass wait;
    const QString p = detail::Prefix();
    bool shown = false;
    bool moved = false;
    for (const char* kind : {"STM", "VAL"})
        moved |= moveOld(p + kind, shown, "Die Artikeldaten werden transferiert...bitte etwas Geduld");
    if (year > 0) {
        for (int y = year; y >= year - 11 && y >= 0; --y)
            moved |= moveOld(sldName(y), shown, "Artikel-Bewegungsdaten werden transferiert...bitte etwas Geduld");
    }
    return moved;
}

void LgrReset()
{
    Files::Reset();
    if (sldNr != 0) sldClose();
    LgrHead = LgrHeadRecord();
    LgrStm = LgrStmRecord();
    LgrVal = LgrValRecord();
    LgrSld = LgrSldRecord();
}

} // namespace LGR_F
