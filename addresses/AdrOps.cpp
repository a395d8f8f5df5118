// Record operations of the address book: copy, delete rule, removal of one or of the
// marked addresses, repair of header and index, and the "Info/Tel" scan.
#include "AdrOps.h"

#include "Busy.h"
#include "Dialogs.h"
#include "IDX_F.h"
#include "MDT_F.h"
#include "MasterFile.h"
#include "QV_STD.h"

#include <algorithm>
#include <cstdlib>

namespace AdrOps {

using namespace ADR_F;

const QString ReasonMovement = QStringLiteral("Keine Löschung, wenn Buchungsbewegung in den letzten 10 Jahren");
const QString ReasonBalance =
    QStringLiteral("Keine Löschung, wenn laufender Umsatz besteht oder der Datensatz verknüpft ist");

namespace {

// The counts of the file's header, read under the whole-file lock that the caller
// holds: another copy may have added addresses since the window read its header. The
// fields the window keeps for itself stay as they are.
void refreshCounts()
{
    const qint16 pos = AdrHead.aktpos, sortKey = AdrHead.aktsm, rec = AdrHead.AktRec, changed = AdrHead.Changed;
    AdrFile("get", 0);
    AdrHead.aktpos = pos;
    AdrHead.aktsm = sortKey;
    AdrHead.AktRec = rec;
    AdrHead.Changed = changed;
}

void logReason(const QString& line)
{
    if (QV_STD::ErrLogOn == -1) QV_STD::ErrLog(QStringLiteral("add"), line);
}

} // namespace

bool DelCheck(int jahr)
{
    bool ok = true;
    if (Vrr[13] != 0 || AdrVal.Wohnung != 0) {
        logReason(ReasonBalance);
        ok = false;
    }
    if (!AdrVal.LtzBew.isNull() && AdrVal.LtzBew.year() > jahr - 9) {
        logReason(ReasonMovement);
        ok = false;
    }
    return ok;
}

int Copy(const AdrRecord& master, int vrrYear, bool agex, int& firstUnsorted)
{
    if (AdrFull()) return -1;
    const AdrRecord copied = master;   // master may be the shared buffer the creation fills
    const int rec = AdrNewRec(MDT_F::MdtNr, firstUnsorted, 1);
    if (rec <= 0) return AdrFull() ? -1 : 0;
    AdrFile("init");
    VrrFile("init", vrrYear);
    if (agex) AgexFile("init");
    Adr = copied;
    // The number was reserved by this copy a moment ago: only a short piece of another
    // copy's work can hold its lock, so it is asked for until it is granted.
    while (AdrFile("lock", rec) != 1) rt::doEvents();
    AdrFile("put", rec);
    VrrFile("put", vrrYear, rec);
    if (agex) AgexFile("put", rec);
    AdrFile("unlock", rec);
    return rec;
}

int RemoveOne(int rec, int jahr, int vrrYear, int& firstUnsorted)
{
    refreshCounts();
    AdrFile("get", rec);
    // A balance that does not read (damaged, told; or held) is not taken for none.
    if (VrrFile("get", vrrYear, rec) != 1 || !DelCheck(jahr)) return 0;
    int live = AdrHead.anzd;
    if (IDX_F::IdxSearch(rec, live, AdrHead.RecMax, firstUnsorted) != 1) return -1;
    AdrHead.anzd = qint16(live);
    AdrHeadParm(QStringLiteral("anzd"), -1);
    return 1;
}

int RemoveMarked(const std::vector<int>& pos, const std::vector<int>& rec, int jahr, int vrrYear, int& firstUnsorted,
                 const std::function<void(int)>& progress)
{
    refreshCounts();
    int live = AdrHead.anzd;
    const int n = AdrHead.RecMax;
    if (IDX_F::IdxUpdate(1, 0, live, n, firstUnsorted) != 1) return -1;
    int deleted = 0;
    const int entries = int(std::min(pos.size(), rec.size())) - 1;
    for (int i = 1; i <= entries; ++i) {
        if (pos[i] <= 0) continue;
        if (progress) progress(i);
        const int r = std::abs(rec[i]);
        if (r < 1 || r > n) continue;
        AdrFile("get", r);
        if (VrrFile("get", vrrYear, r) == 1 && DelCheck(jahr) && IDX_F::IdxUpdate(2, r, live, n, firstUnsorted) == 1)
            ++deleted;
    }
    IDX_F::IdxUpdate(0, 0, live, n, firstUnsorted);
    AdrHead.anzd = qint16(live);
    if (deleted > 0) AdrHeadParm(QStringLiteral("anzd"), -deleted);
    return deleted;
}

bool Repair(const std::function<bool()>& askIndex, const std::function<void()>& indexKilled, QString* why)
{
    if (AdrFile("lock", 0) != 1) {
        if (why) *why = QStringLiteral("Das Adressbuch ist an einem anderen Arbeitsplatz in Bearbeitung.");
        return false;
    }
    if (AdrFile("recreate") != 1) {
        // The master did not open (told there) or its header could not be had: nothing
        // was repaired, and the index stays as it is.
        AdrFile("unlock");
        if (why) {
            const QString bad = AdrRefusedPath();
            *why = bad.isEmpty() ? QStringLiteral("Die Dateien des Adressbuches konnten nicht geöffnet werden.")
                                 : QStringLiteral("Die Datei ") + QV_STD::FileNative(bad)
                                       + QStringLiteral(" ist beschädigt. Sie bleibt unverändert erhalten.");
        }
        return false;
    }
    if (const auto [from, to] = AdrRecreateDropped(); from > 0)
        rt::MsgBox(master::DroppedText(QStringLiteral("Adressdatei"), QV_STD::FileNative(AdrMasterPath()), from, to),
                   rt::OkOnly | rt::Information, QStringLiteral("Adressbuch reparieren"));
    if (askIndex && askIndex()) {
        // The index lock lies beside the index: it is opened for a moment to find it.
        const QString master = AdrHead.Grp.str() + "STM";
        IDX_F::IdxFile("open", master, 0);
        IDX_F::IdxFile("close", master);
        if (IDX_F::IdxLock(1, -1) == 1) {
            IDX_F::IdxFile("kill", master);
            IDX_F::IdxLock(0, -1);
            if (indexKilled) indexKilled();
        }
    }
    AdrFile("unlock");
    return true;
}

QString InfoTelKey(const QString& text) { return QV_STD::StrFormat(QStringLiteral("v"), 0, text); }

int InfoTelFind(const QString& text, int start, int count, int sortKey)
{
    const QString key = InfoTelKey(text);
    if (count < 1) return 0;
    if (start < 0 || start > count) start = 0;
    for (int step = 1; step <= count; ++step) {
        const int p = (start + step - 1) % count + 1;
        int rec = 0;
        IDX_F::IdxRec(QStringLiteral("get"), p, sortKey, rec);
        if (rec < 1) continue;
        AdrFile("get", rec);
        for (const QString& field : {AdrVal.Info.str(), AdrVal.Telefon.str(), AdrVal.TelefonPRV.str(),
                                     AdrVal.Fax.str(), AdrVal.Handy.str(), AdrVal.AnsprP.str(),
                                     AdrVal.BrfAnrede.str()})
            if (InfoTelKey(field).contains(key)) return p;
    }
    return 0;
}

} // namespace AdrOps
