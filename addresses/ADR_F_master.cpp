// Address books: master and value files, header, locks and new numbers, on the
// master-file layer (lock file "STM.FLR": byte n + 1 for the edit of address n, the
// whole file for work on the whole book, byte 1 for header writes).
#include "ADR_F.h"
#include "ADR_F_detail.h"

#include "Clock.h"
#include "Command.h"
#include "FBKNN_F.h"
#include "Globals.h"
#include "IDX_F.h"
#include "MDT_F.h"
#include "MasterFile.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"

#include <QDate>

#include <cstdlib>
#include <map>

namespace ADR_F {

namespace {

QString FileGrpFirst(QString (*dir)())
{
    const QString g = detail::FileGrp();
    return dir() + g;
}

// Records written by older versions hold zero bytes where these fields were reserve.
template <int N>
void cutAtZero(rt::Fixed<N>& f)
{
    const qsizetype z = f.str().indexOf(QChar(0));
    if (z >= 0) f = f.str().left(z);
}

// The address book as a master file: the book of the group AdrHead.Grp selects.
struct Book {
    using Head = AdrHeadRecord;
    using Stm = AdrRecord;
    using Val = AdrValRecord;
    static Head& head() { return AdrHead; }
    static Stm& stm() { return Adr; }
    static Val& val() { return AdrVal; }
    static constexpr master::HeadFields<Head> Field{&Head::HdrTag, &Head::RecMax, &Head::anzd, &Head::Jahr,
                                                    &Head::Changed, &Head::AktRec, &Head::aktpos, &Head::aktsm};
    static constexpr master::Rules Rule{IDX_F::IdxMaxPos, true, true, false};

    // The group code is normalised before the folder is looked up: "ADR" and a blank
    // code are the supplier book, whose folder bit differs.
    static QString base() { return FileGrpFirst(AdrDataDir); }
    static QString oldBase() { return FileGrpFirst(AdrOldDir); }
    static void migrate() { AdrMigrate(0); }
    static void damaged(const QString& path) { QV_STD::FileDamaged(QStringLiteral("Adressdatei"), path); }
    static void renewed(const QString& path) { QV_STD::FileEmptyRenewed(QStringLiteral("Adressdatei"), path); }

    // Whole records, a header with its tag and format, counts within their ranges, sort
    // settings that index the sort table, a discount deduction that is a percentage.
    static bool sound(int nr)
    {
        // A file cut inside its header or inside a record lost part of an address.
        const qint64 len = QV_STD::FileLof(nr);
        if (len < 256 || len % 256 != 0) return false;
        // Records without a header yet (a zero first record) wait for "create".
        if (QV_STD::FileGetBytes(nr, 1, 256) == QByteArray(256, '\0')) return true;
        AdrHeadRecord h;
        QV_STD::FileGetRec(nr, 1, h);
        if (h.HdrTag.str() != "JX" || h.HdrVersion < 1 || h.HdrVersion > AdrHdrVersion) return false;
        // The count never runs ahead of the file: a new record is written before the
        // header counts its number (the layer's usable() refuses a count beyond the
        // file). The allocator stops at IDX_F::IdxMaxPos, the largest count the 16-bit
        // field holds, so a full book is sound.
        if (h.RecMax < 0) return false;
        if (h.anzd < 0 || h.anzd > h.RecMax) return false;
        if (h.anzsm < 0 || h.anzsm > 4 || h.aktsm < 0 || h.aktsm > 3) return false;
        return QV_STD::InRange(h.ZaSktp, 0, 100);
    }

    static void fillNewHead(Head& h)
    {
        h.HdrVersion = AdrHdrVersion;
        h.Grp = AdrHead.Grp;
        h.Ziel = 14;
        h.anzsm = 2;
        h.SortFeld = {0, 3, 0, 0};
    }

    static void keepSelection(Head& fromFile) { fromFile.Grp = AdrHead.Grp; }
    static void afterRead(Head&) {}

    static void afterGet()
    {
        cutAtZero(Adr.Anrede);
        cutAtZero(Adr.Vorname);
        cutAtZero(Adr.Name);
        cutAtZero(Adr.Zusatz);
        cutAtZero(Adr.Strasse);
        cutAtZero(Adr.Ort);
        cutAtZero(AdrVal.BankInh);
        cutAtZero(AdrVal.HomePage);
        cutAtZero(AdrVal.BrfAnrede);
        cutAtZero(AdrVal.Handy);
    }
};

using Files = master::MasterFile<Book>;

QString digits(int v, int width)
{
    const QString s = QString::number(std::abs(v)).rightJustified(width, QChar('0'));
    return v < 0 ? "-" + s : s;
}

// Empties what the side files keep of address n apart from its clearing accounts:
// person data, last receipt and the long information text.
void clearSideData(int n)
{
    if (AgexFile("exist") == 1) {
        const AdrAgexRecord held = AdrAgex;
        AgexFile("init");
        AgexFile("put", n);
        AdrAgex = held;
    }
    if (RBX_F::RbRecord last; BelxFile("exist", n, last) == 1) {
        BelxFile("init", n, last);
        BelxFile("put", n, last);
    }
    const QString info = AdrInfoPath(n);
    if (QV_STD::FileExists(info)) QV_STD::FileKill(info);
}

} // namespace

namespace detail {

QString FileGrp()
{
    const QString g = AdrHead.Grp.str();
    bool empty = true;
    for (const QChar c : g) empty = empty && (c == QChar(' ') || c == QChar(0));
    if (empty || g == "ADR") AdrHead.Grp = "KRD";
    return AdrHead.Grp.str();
}

QString DataDirOf(const QString& grp)
{
    int bit = 7;
    if (grp == "DBT" || grp == "MTR" || grp == "VSA") bit = 5;
    else if (grp == "KRD") bit = 6;
    QString base;
    if (QV_STD::BitTest(MDT_F::Mdt.ParmBits, bit)) base = MDT_F::MdtDir(MDT_F::MdtNr);
    if (base.isEmpty()) base = QV_FIL::PathSlash(QV_Sys::DataPath);
    return base;
}

void CloseBook() { Files::Reset(); }

namespace {
int holdDepth = 0;
std::map<QString, QString> heldDirs;   // address folders found while held, by group and folders
} // namespace

bool Held() { return holdDepth > 0; }

} // namespace detail

void AdrHold(bool on)
{
    Files::Hold(on);
    IDX_F::IdxHold(on);
    detail::holdDepth += on ? 1 : -1;
    if (detail::holdDepth > 0) return;
    detail::holdDepth = 0;
    detail::heldDirs.clear();
    detail::ReleaseSideFiles();
}

QString AdrDataDir()
{
    const QString grp = AdrHead.Grp.str();
    QString key;
    if (detail::Held()) {
        key = grp + "|" + QString::number(MDT_F::MdtNr) + "|" + QString::number(MDT_F::Mdt.ParmBits) + "|"
              + QV_Sys::DataPath;
        const auto it = detail::heldDirs.find(key);
        if (it != detail::heldDirs.end()) return it->second;
    }
    const QString dir = detail::DataDirOf(grp) + "ADRBOOK\\";
    QV_STD::DirEnsure(dir);
    if (detail::Held()) detail::heldDirs[key] = dir;
    return dir;
}

QString AdrInfoDir()
{
    const QString dir = AdrDataDir() + "INFOX\\";
    QV_STD::DirEnsure(dir);
    return dir;
}

QString AdrOldDir() { return detail::DataDirOf(AdrHead.Grp.str()); }

int AdrFile(const QString& cmd, int n)
{
    int r = 1;
    if (Files::Command(cmd, n, r)) return r;
    if (cmd == "init") {
        Adr = AdrRecord();
        AdrVal = AdrValRecord();
    } else if (cmd == "feld") {
        AdrFldNames = {"Code", "Anrede", "Vorname", "Name", "Zusatz", "Straße/Nr", "PLZ/Ort", "Kenner"};
    } else {
        return rt::UnknownCommand("ADR_F::AdrFile", cmd, 1);
    }
    return 1;
}

std::pair<int, int> AdrRecreateDropped() { return Files::Dropped(); }

QString AdrMasterPath() { return Files::MasterPath(); }

QString AdrRefusedPath() { return Files::RefusedPath(); }

int AdrHeadParm(const QString& cmd, int value)
{
    qint16 AdrHeadRecord::*field = nullptr;
    if (cmd == "anzd") field = &AdrHeadRecord::anzd;
    else if (cmd == "aktsm") field = &AdrHeadRecord::aktsm;
    else if (cmd == "anzsm") field = &AdrHeadRecord::anzsm;
    else if (cmd == "aktpos") field = &AdrHeadRecord::aktpos;
    else return rt::UnknownCommand("ADR_F::AdrHeadParm", cmd, 1);
    return Files::HeadParm(cmd, value, field);
}

int AdrNewRecNo(int lockFlag) { return Files::Reserve(lockFlag, nullptr); }

bool AdrFull()
{
    Files::Use use;
    if (!use.ok) return false;
    const AdrHeadRecord h = Files::ReadHead();
    return h.HdrTag.str() == "JX" && h.anzd >= h.RecMax && h.RecMax >= IDX_F::IdxMaxPos;
}

int AdrNewRec(int objectNo, int& firstUnsorted, int lockFlag, const std::function<void()>& fill)
{
    const QString g = detail::FileGrp();
    Files::Use use;
    if (!use.ok) return 0;
    int r = 0;
    // The address is written whole (defaults and what fill adds) under the header lock
    // before the header counts its number: a copy ending at any point leaves either no
    // new number or the whole address, never a counted blank one.
    const int aktRec = Files::ReserveIndexed(lockFlag, g + "STM", firstUnsorted, r, [&](int rec, int how) {
        // A number freed by a deletion comes back clean: nothing of the deleted address
        // stays with it.
        if (how == 2) clearSideData(rec);
        AdrFile("init");
        VrrFile("init", 0);
        // The commission builds book supplier turnover as commission.
        const int variant = QV_Sys::EditionNo() / 10 == 6 || QV_Sys::FamilyDigit() == 4 ? 9 : 0;
        Adr.Kenner = FBKNN_F::GrpKenner(g, 0, variant);
        if (g == "MTR" || g == "EGT") {
            Adr.Code = (g == "MTR" ? "M" : "E") + digits(objectNo, 3) + digits(rec, 3);
            if (g == "MTR") {
                HvxFile("init");
                HvxFile("put", rec);
            }
        } else if (g == "DBT" || g == "KRD" || g == "VSA") {
            Adr.Code = digits(rec, 5);
            AdrVal.Mandant = qint16(objectNo);
        }
        if (Heute.isEmpty()) {
            const QDate today = rt::Today();
            AdrVal.Seit = rt::PackedDate(today.year() - 1900, today.month(), today.day());
        } else {
            AdrVal.Seit = QV_STD::DateToPackedDate(Heute);
        }
        if (fill) fill();
        AdrFile("put", rec);
    });
    if (aktRec == 0) return 0;
    if (OnNewAddressCounted) OnNewAddressCounted(aktRec);

    if (lockFlag != 0) Files::lock(aktRec);

    // The clearing account of the working year and of the three years before get
    // their empty record, so every yearly file covers the new number; a clearing file
    // this copy holds open is put back afterwards.
    const int jahr = AdrHead.Jahr;
    const auto held = detail::VrrSuspend();
    VrrFile("put", jahr, aktRec);
    if (lockFlag != 0) Files::unlock();
    for (int y = jahr - 1; y >= jahr - 3; --y) {
        if (VrrFile("exist", y, aktRec) == 1) VrrFile("put", y, aktRec);
    }
    detail::VrrResume(held);
    return aktRec;
}

QString AdrSortKey(int n, int fieldNo)
{
    AdrFile("get", n);
    QString key;
    switch (fieldNo) {
    case 0: key = Adr.Code; break;
    case 1: key = Adr.Anrede; break;
    case 2: key = Adr.Vorname; break;
    case 3: key = Adr.Name.str().trimmed() + ", " + Adr.Vorname.str().trimmed(); break;
    case 4: key = Adr.Zusatz; break;
    case 5: key = Adr.Strasse; break;
    case 6: key = Adr.Ort; break;
    case 7: key = Adr.Kenner; break;
    case 8: key = digits(AdrVal.Mandant, 3) + digits(AdrVal.Wohnung, 3); break;
    default: break;
    }
    return QV_STD::StrFormat("v", 0, key);
}

QString AdrFieldText(int fieldNo)
{
    switch (fieldNo) {
    case 0: return QV_STD::RTrim(Adr.Code.str());
    case 1: return QV_STD::RTrim(Adr.Anrede.str());
    case 2: return QV_STD::RTrim(Adr.Vorname.str());
    case 3: return QV_STD::RTrim(Adr.Name.str());
    case 4: return QV_STD::RTrim(Adr.Zusatz.str());
    case 5: return QV_STD::RTrim(Adr.Strasse.str());
    case 6: return QV_STD::RTrim(Adr.Ort.str());
    case 7: return QV_STD::RTrim(Adr.Kenner.str());
    default: return QString();
    }
}

void AdrReset()
{
    detail::CloseBook();
    detail::CloseSideFiles();
}

} // namespace ADR_F
