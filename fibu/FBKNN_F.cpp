// Identifier lists: loading, saving and looking up, the group identifiers of receipts,
// and the chart editor as account chooser.
#include "FBKNN_F.h"

#include "Command.h"
#include "Dialogs.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "OpenRetry.h"
#include "Paths.h"
#include "FileWhole.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <algorithm>

namespace FBKNN_F {

namespace {

constexpr int HeadLen = rt::recordSize<FIBU_F::ListFileHead>();
constexpr int RecLen = rt::recordSize<KnnRecord>();

QString loadedName;       // key + ".cfg" of the list loaded with success, else ""

// The lists read while a hold lives, by key, client company and data directory.
struct HeldList {
    QString key, dataPath;
    int mdt = 0;
    FIBU_F::ListFileHead head;
    std::vector<KnnRecord> lst;
    QString loaded;
};
int holds = 0;
std::vector<HeldList> heldLists;

void dropHeld(const QString& key)
{
    std::erase_if(heldLists, [&](const HeldList& h) { return h.key == key; });
}

// "FBK.cfg" (any case) names the list FBK.
QString listKey(const QString& list)
{
    if (list.contains(QStringLiteral(".cfg"), Qt::CaseInsensitive)) return list.left(list.size() - 4);
    return list;
}

KnnRecord noIdentifier()
{
    KnnRecord r;
    r.KnnBez = QStringLiteral("Nicht kontiert");
    return r;
}

int count() { return qBound(0, int(KnnHead.Anz), int(KnnLst.empty() ? 0 : KnnLst.size() - 1)); }

// The standard list as the program directory holds it: a copy saved beside the
// program, else the one shipped with it.
QString stdProgramPath(const QString& name)
{
    const QString saved = rt::installDir() + "/" + name;
    if (QV_STD::FileExists(saved)) return saved;
    return rt::resourcesDir() + "/" + name;
}

// The list's bytes as the buffers hold it.
QByteArray bytesOf()
{
    KnnHead.Tag = "JX";
    KnnHead.Format = KnnFormat;
    const int n = count();
    FIBU_F::ListFileHead head = KnnHead;
    head.Anz = qint16(n);
    QByteArray bytes = rt::encodeRecord(head);
    for (int i = 1; i <= n; ++i) bytes += rt::encodeRecord(KnnLst[i]);
    return bytes;
}

// false when the list could not be written (the open was cancelled or the write failed).
bool write(const QString& path)
{
    const QByteArray bytes = bytesOf();
    // A new list appears whole: no other copy ever loads it part-written.
    const QV_STD::Made made = QV_STD::FileMakeWhole(path, bytes);
    if (made == QV_STD::Made::Made) return true;
    // A cancelled open writes nothing; the file is never shortened, the count decides.
    const int nr = retry::fileOpen("b", path, 0);
    if (nr == 0) return false;
    const bool written = QV_STD::FilePutBytes(nr, 1, bytes);
    QV_STD::FileClose(nr);
    return written;
}

int save(const QString& key)
{
    const QString path = MDT_F::MdtDir(MDT_F::MdtNr) + KnnCfgName(key);
    if (count() == 0) {
        KnnHead.Tag = "JX";
        KnnHead.Format = KnnFormat;
        QV_STD::FileKill(path);
        return 1;
    }
    return write(path) ? 1 : 0;
}

int saveStd(const QString& key)
{
    if (count() == 0) return 1;
    return write(MDT_F::MdtDir(0) + KnnStdName(key)) ? 1 : 0;
}

void clearHead()
{
    KnnHead.Tag = QString();
    KnnHead.Format = 0;
    KnnHead.Anz = 0;
}

int load(const QString& key)
{
    clearHead();
    KnnLst.assign(KnnMax + 1, KnnRecord());
    KnnLst[0] = noIdentifier();
    loadedName.clear();

    QString path = MDT_F::MdtDir(MDT_F::MdtNr) + KnnCfgName(key);
    bool fromStd = false;
    if (!QV_STD::FileExists(path)) {
        fromStd = true;
        path = MDT_F::MdtDir(0) + KnnStdName(key);
        if (!QV_STD::FileExists(path)) path = stdProgramPath(KnnStdName(key));
        // No list anywhere: nothing is opened, so no empty file is left behind.
        if (!QV_STD::FileExists(path)) return 0;
    }
    // Read only: another copy reading the same list at the same moment is no conflict.
    const int nr = retry::fileOpen("rr", path, 0);
    if (nr == 0) return 0;
    if (QV_STD::FileLof(nr) == 0) {
        // Every list is made whole: one of 0 bytes was cut. It is reported and left as
        // it is; a reader removes no file.
        QV_STD::FileClose(nr);
        QV_STD::FileDamaged(QStringLiteral("Kennerliste"), path);
        return 0;
    }
    FIBU_F::ListFileHead head;
    rt::decodeRecord(QV_STD::FileGetBytes(nr, 1, HeadLen), head);
    if (head.Tag.str() != "JX" || head.Format != KnnFormat) {
        // A file of another format is left as it is and not replaced by the standard.
        QV_STD::FileClose(nr);
        return 0;
    }
    const int n = qBound(0, int(head.Anz), KnnMax);
    head.Anz = qint16(n);
    KnnHead = head;
    for (int i = 1; i <= n; ++i)
        rt::decodeRecord(QV_STD::FileGetBytes(nr, HeadLen + qint64(i - 1) * RecLen + 1, RecLen), KnnLst[i]);
    QV_STD::FileClose(nr);
    loadedName = KnnCfgName(key);
    // Every client company works on its own copy of the standard from the first use on:
    // made whole, never over a copy another copy of the program made meanwhile, which
    // is then the one loaded.
    if (fromStd && count() > 0) {
        const QString own = MDT_F::MdtDir(MDT_F::MdtNr) + KnnCfgName(key);
        if (QV_STD::FileMakeWhole(own, bytesOf()) == QV_STD::Made::There) return load(key);
    }
    return 1;
}

int findIn(int n, const std::vector<KnnRecord>& lst, const QString& key)
{
    const QString k = QV_STD::RTrim(key);
    n = qBound(0, n, int(lst.empty() ? 0 : lst.size() - 1));
    for (int i = 1; i <= n; ++i)
        if (QV_STD::RTrim(lst[i].Kenner.str()) == k) return i;
    return 0;
}

} // namespace

QString KnnTitle(const QString& key)
{
    static const QStringList titles = {
        QStringLiteral("Fibukenner"), QStringLiteral("Erlöskenner"), QStringLiteral("Aufwandskenner"),
        QStringLiteral("Zahlungskenner Eingang"), QStringLiteral("Zahlungskenner Ausgang"),
        QStringLiteral("WEG-Kenner")};
    const int i = KnnKeys.indexOf(key);
    return i < 0 ? QString() : titles[i];
}

QString KnnStdPrefix(int familyDigit, int editionNo)
{
    if (familyDigit == 1) return QStringLiteral("HV_");
    if (familyDigit == 4) return QStringLiteral("FW_");
    if (familyDigit == 5) {
        if (editionNo == 60 || editionNo == 65 || editionNo == 66) return QStringLiteral("HV_");
        if (editionNo == 70 || editionNo == 75) return QStringLiteral("FW_");
    }
    return QStringLiteral("FV_");
}

QString KnnStdPrefix() { return KnnStdPrefix(QV_Sys::FamilyDigit(), QV_Sys::EditionNo()); }
QString KnnStdName(const QString& key) { return KnnStdPrefix() + key + ".qvd"; }
QString KnnCfgName(const QString& key) { return key + ".cfg"; }
QString KnnLoadedName() { return loadedName; }

ListsHold::ListsHold() { ++holds; }

ListsHold::~ListsHold()
{
    if (--holds == 0) heldLists.clear();
}

int KnnFile(const QString& cmd, const QString& list)
{
    const QString key = listKey(list);
    dropHeld(key);
    if (cmd == "load") return load(key);
    if (cmd == "save") return save(key);
    if (cmd == "savestd") return saveStd(key);
    if (cmd == "clear") {
        clearHead();
        loadedName.clear();
        KnnLst.clear();
        return 0;
    }
    return rt::UnknownCommand("FBKNN_F::KnnFile", cmd, 0);
}

int KnnLookup(const QString& list, const QString& key, QString& per, QString& an, int reportMode)
{
    per.clear();
    an.clear();
    if (holds > 0) {
        // The list as this hold read it, into the shared buffers as a load leaves it.
        const QString key = listKey(list);
        const auto h = std::find_if(heldLists.begin(), heldLists.end(), [&](const HeldList& l) {
            return l.key == key && l.mdt == MDT_F::MdtNr && l.dataPath == QV_Sys::DataPath;
        });
        if (h != heldLists.end()) {
            KnnHead = h->head;
            KnnLst = h->lst;
            loadedName = h->loaded;
        } else {
            KnnFile("load", key);
            heldLists.push_back({key, QV_Sys::DataPath, MDT_F::MdtNr, KnnHead, KnnLst, loadedName});
        }
    } else if (list != loadedName) {
        KnnFile("load", list);
    }
    const int pos = findIn(count(), KnnLst, key);
    if (pos > 0) {
        per = QV_STD::RTrim(KnnLst[pos].PerKonto.str());
        an = QV_STD::RTrim(KnnLst[pos].AnKonto.str());
        return pos;
    }
    if (reportMode == -1) return 0;
    if (QV_STD::ErrLogOn == -1)
        QV_STD::ErrLog("add", "Buchungskenner: " + key + " - nicht definiert");
    else if (reportMode == 1)
        rt::MsgBox("Der Buchungskenner " + key + " ist nicht in der\r\nKennerliste '" + list + "' enthalten!",
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Buchungsautomation: Fehler"));
    return 0;
}

int KnnFind(int n, const std::vector<KnnRecord>& lst, const QString& key, QString& per, QString& an)
{
    const int pos = findIn(n, lst, key);
    if (pos > 0) {
        per = QV_STD::RTrim(lst[pos].PerKonto.str());
        an = QV_STD::RTrim(lst[pos].AnKonto.str());
    }
    return pos;
}

int KnnIndex(int n, const std::vector<KnnRecord>& lst, const QString& key)
{
    const int pos = findIn(n, lst, key);
    return pos > 0 ? lst[pos].UStID : 0;
}

QString GrpKenner(const QString& adrGroup, int group, int variant)
{
    if (group < 0 || group > 2) return QString();
    using Row = std::array<const char*, 3>;
    Row row = {"AUFW", "WARE", "AGR2"};
    if (adrGroup == "DBT") row = {"UMS", "WVK", "UGR2"};
    else if (adrGroup == "VSA") row = {"UMSP", "STR", "UMS"};
    else if (adrGroup == "MTR") row = {"MTE", "BKVx", "HKVx"};
    else if (adrGroup == "EGT") row = {"WGS", "MSVH", "FIXK"};
    else if (adrGroup == "KRD") {
        if (variant >= 3) row = {"PROV", "PSTR", "AGR2"};
        else if (QV_Sys::FamilyDigit() == 1) row = {"AUFW", "LOHN", "AGR2"};
        else row = {"AUFW", "AGR1", "AGR2"};
    }
    return QString::fromLatin1(row[group]);
}

int KtoChoose(const QString& text)
{
    int mode = 0;
    QString t = text;
    const int key = FIBU_U::KtoFind(mode, t);
    if (key > 0) return key;
    if (!KplChooser) return 0;
    if (!KplChooser(QStringLiteral("Kontenplan"), 2, FIBU_F::KplHead.Mdt, FIBU_F::KplHead.Jahr)) return 0;
    const int pos = FIBU_F::KplHead.Pos;
    if (pos < 1 || pos >= int(FIBU_F::KplLst.size()) || pos > FIBU_F::KplHead.Anz) return 0;
    return FIBU_F::KplLst[pos].Index;
}

} // namespace FBKNN_F
