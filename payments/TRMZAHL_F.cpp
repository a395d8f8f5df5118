// The payment-dates list "TRMZAHL.DAT", its lock file and the settings "TRMZAHL.CFG".
#include "TRMZAHL_F.h"

#include "ADR_F.h"
#include "CfgFields.h"
#include "Clock.h"
#include "Codec.h"
#include "Command.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <algorithm>

namespace TRMZAHL_F {

namespace {

const QString LockText = QStringLiteral("Daten in Bearbeitung!");
const QString DamagedKind = QStringLiteral("Terminliste");

int lockNr = 0;            // the open "TRMZAHL.FLG" while this copy holds its lock
QString damagedPath;       // a list found damaged: never written over

// Earlier, equal or later: year, month, day in that order; no date is the earliest.
int compareDates(const rt::PackedDate& a, const rt::PackedDate& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.b[i] != b.b[i]) return a.b[i] < b.b[i] ? -1 : 1;
    return 0;
}

// Heute, when set, wins over the system clock; the text goes through the same date conversion as
// typed dates.
rt::PackedDate today()
{
    const QString text = Heute.isEmpty() ? rt::Today().toString(QStringLiteral("dd.MM.yyyy")) : Heute;
    return QV_STD::DateToPackedDate(text);
}

// Writes header and positions in one put from the start of the file. Geaendert and StoredAnz
// change only after the write succeeded, so a failed save still counts as unsaved.
int saveList(int mdt)
{
    const QString path = TrmPath(mdt, QStringLiteral(".DAT"));
    if (path.isEmpty() || path == damagedPath) return 0;
    const int nr = QV_STD::FileOpen(QStringLiteral("rs"), path, TrmRecLen);
    if (nr == 0) return 0;
    // Old records behind the new last position stay; the header's count hides them.
    const bool ok = QV_STD::FilePutBytes(nr, 1, TrmEncode(Trm));
    QV_STD::FileClose(nr);
    if (!ok) return 0;
    Trm.Geaendert = false;
    // The same clamp as in TrmEncode, so StoredAnz equals the count that went into the header.
    Trm.StoredAnz = std::clamp(Trm.PosAnz, 0, TrmMax);
    return 1;
}

int loadList(int mdt)
{
    // Emptied before anything can fail, so each return of -1 leaves an empty list and not the
    // positions of the client company loaded before.
    Trm = TrmList();
    const QString path = TrmPath(mdt, QStringLiteral(".DAT"));
    if (path.isEmpty()) return -1;
    const int nr = QV_STD::FileOpen(QStringLiteral("rs"), path, TrmRecLen);
    if (nr == 0) return -1;   // the user gave up the open
    const qint64 len = QV_STD::FileLof(nr);
    if (len == 0) {
        QV_STD::FileClose(nr);
        // Must come before the save: saveList refuses a path that is still noted as damaged. Trm
        // is the fresh list here, so one 256-byte record with count 0 is written.
        damagedPath.clear();
        saveList(mdt);
        return 0;
    }
    const QByteArray data = QV_STD::FileGetBytes(nr, 1, len);
    QV_STD::FileClose(nr);
    if (!TrmDecode(data, Trm)) {
        damagedPath = path;
        QV_STD::FileDamaged(DamagedKind, path);
        return -1;
    }
    // A good read lifts the write block for this path only; a block on another client company's
    // list stays.
    if (damagedPath == path) damagedPath.clear();
    return 1;
}

int lockList(int mdt)
{
    // There is one lock for the whole module and mdt is not compared, so a caller has to unlock
    // before turning to another client company.
    if (lockNr != 0) return 1;
    const QString path = TrmPath(mdt, QStringLiteral(".FLG"));
    if (path.isEmpty()) return 0;
    lockNr = QV_FIL::FileOpenShared(path);
    if (lockNr == 0) return 0;
    if (QV_FIL::RecLock(1, lockNr, 0, LockText) == 1) return 1;
    // After a refusal the handle is closed and lockNr goes back to 0; otherwise the next call
    // would take the open file for a lock already held.
    QV_STD::FileClose(lockNr);
    lockNr = 0;
    return 0;
}

int unlockList()
{
    // Without a held lock nothing happens, so calling this twice does no harm. The lock is
    // released first because that needs the handle still open.
    if (lockNr != 0) {
        QV_FIL::RecLock(0, lockNr, 0, QString());
        QV_STD::FileClose(lockNr);
    }
    lockNr = 0;
    return 0;
}

} // namespace

// ext brings its own dot (".DAT"). The empty result for a client company without directory is what
// the callers test before they open a file.
QString TrmPath(int mdt, const QString& ext)
{
    const QString dir = MDT_F::MdtDir(mdt);
    return dir.isEmpty() ? QString() : QV_FIL::PathSlash(dir) + QStringLiteral("TRMZAHL") + ext;
}

QByteArray TrmEncode(const TrmList& list)
{
    // One clamped count sets both the buffer size and the header. Three positions give (3 + 1) *
    // 256 = 1024 bytes, and position 1 starts at byte offset 256, behind the header record.
    const int count = std::clamp(list.PosAnz, 0, TrmMax);
    QByteArray out(qsizetype(count + 1) * TrmRecLen, '\0');
    TrmZahlHeader head;
    head.AnzKopie = head.Anz = qint16(count);
    const QByteArray h = rt::encodeRecord(head);
    std::copy(h.begin(), h.end(), out.begin());
    for (int i = 1; i <= count; ++i) {
        const QByteArray r = rt::encodeRecord(list.Pos[i]);
        std::copy(r.begin(), r.end(), out.begin() + qsizetype(i) * TrmRecLen);
    }
    return out;
}

bool TrmDecode(const QByteArray& data, TrmList& list)
{
    list = TrmList();
    if (data.size() < TrmUsedLen) return false;   // not even a whole header
    TrmZahlHeader head;
    rt::decodeRecord(data.left(TrmUsedLen), head);
    // With count 2 the data must reach 2 * 256 + 128 = 640 bytes. All checks come before the first
    // position is decoded, so a refused file leaves the list empty.
    const int count = head.Anz;
    // Only the used start of the last position must be there.
    if (count < 0 || count > TrmMax || data.size() < qsizetype(count) * TrmRecLen + TrmUsedLen) return false;
    for (int i = 1; i <= count; ++i)
        rt::decodeRecord(data.mid(qsizetype(i) * TrmRecLen, TrmUsedLen), list.Pos[i]);
    list.PosAnz = count;
    list.StoredAnz = count;
    return true;
}

int TrmFile(const QString& cmd, int mdt)
{
    if (cmd == QLatin1String("load")) return loadList(mdt);
    if (cmd == QLatin1String("save")) return saveList(mdt);
    if (cmd == QLatin1String("lock")) return lockList(mdt);
    if (cmd == QLatin1String("unlock")) return unlockList();
    return rt::UnknownCommand("TRMZAHL_F::TrmFile", cmd, 0);
}

// ---- settings --------------------------------------------------------------------------

QByteArray ParmsEncode(const TrmParms& p)
{
    // The order of the fields is the file format and must match ParmsDecode step by step; a
    // further field belongs at the end, together with a higher ParmsVersion.
    QByteArray out("JX");
    cfgPutInteger(out, ParmsVersion);
    cfgPutText(out, p.FormFileName);
    cfgPutText(out, p.AbsKenn);
    cfgPutInteger(out, p.AbsIdx);
    cfgPutInteger(out, p.Vorlauf);
    cfgPutInteger(out, p.SammlerB);
    cfgPutText(out, p.SamlFileName);
    cfgPutInteger(out, p.Reserve);
    cfgPutInteger(out, p.ClgFlag);
    // Length 3 and the three bytes behind it form a text field, which is how ParmsDecode reads the
    // date back.
    cfgPutInteger(out, 3);
    for (quint8 b : p.BearbDatum.b) out.append(char(b));   // raw bytes, never transcoded
    cfgPutText(out, p.TextFilePath);
    cfgPutInteger(out, p.TrmModus);
    return out;
}

void ParmsDecode(const QByteArray& data, TrmParms& p)
{
    if (data.size() < 2) return;
    CfgReader r(data, 2);   // the tag is not checked
    const int version = r.integer();
    if (!r.ok()) return;
    if (version >= 4 && version <= 9200) return;   // a format of which nothing is kept
    // Each field is taken as soon as it is read, so a short file keeps what it holds.
    if (!r.take(p.FormFileName) || !r.take(p.AbsKenn) || !r.take(p.AbsIdx) || !r.take(p.Vorlauf)
        || !r.take(p.SammlerB) || !r.take(p.SamlFileName))
        return;
    // The version decides how far reading goes. Below 10101 it ends here; 10101 to 10306 add
    // Reserve, ClgFlag and the date; from 10307 on TextFilePath and TrmModus follow. Fields not
    // reached keep the values they had, normally those of "init".
    if (version < TrmVersion) return;
    if (!r.take(p.Reserve) || !r.take(p.ClgFlag)) return;
    QString date;
    if (!r.take(date)) return;
    // The date's three bytes went through the text codec; back to the bytes as stored.
    const QByteArray bytes = rt::toCp1252(date);
    rt::PackedDate d;
    for (int i = 0; i < 3 && i < bytes.size(); ++i) d.b[i] = quint8(bytes[i]);
    p.BearbDatum = d;
    if (version < ParmsVersion) return;
    if (!r.take(p.TextFilePath)) return;
    r.take(p.TrmModus);
}

int Parms(const QString& modus)
{
    if (modus == QLatin1String("init")) {
        // Run "init" before "load", since loading replaces only what the file holds. AbsKenn,
        // AbsIdx, Vorlauf and BearbDatum are not reset here.
        Prm.StichDatum = today();
        Prm.TextFilePath = QV_FIL::PathSlash(QV_Sys::DataPath + QStringLiteral("DOCU"));
        Prm.FormFileName = QStringLiteral("UESW220S.TXT");
        Prm.SamlFileName = QStringLiteral("SMSW220S.TXT");
        QV_STD::TemplateEnsure(Prm.TextFilePath, Prm.FormFileName);
        QV_STD::TemplateEnsure(Prm.TextFilePath, Prm.SamlFileName);
        Prm.SammlerB = 0;
        Prm.Reserve = 0;
        Prm.ClgFlag = 0;
        Prm.TrmModus = -1;
        QVWSW::CfgUst(QStringLiteral("get"));
        int i1 = 0, i2 = 0, i3 = 0, i4 = 0, month = 0, year = 0;
        QVWSW::CfgParm(QStringLiteral("get"), i1, i2, i3, i4, month, year);
        // The address lookups of the list and the settings search the supplier book.
        ADR_F::AdrHead.Grp = "KRD";
        return 1;
    }
    // Unknown words are turned away before the open, which would otherwise create an empty
    // settings file.
    if (modus != QLatin1String("load") && modus != QLatin1String("save")) return 0;
    const QString path = TrmPath(MDT_F::MdtNr, QStringLiteral(".CFG"));
    if (path.isEmpty()) return 0;
    // A missing file is created empty by the open; a given-up open keeps the values.
    const int nr = QV_STD::FileOpen(QStringLiteral("bs"), path);
    if (nr == 0) return 0;
    bool ok = true;
    // A file just created is empty; ParmsDecode then returns at once, the values stay as they are
    // and the load still counts as done.
    if (modus == QLatin1String("load")) ParmsDecode(QV_STD::FileGetBytes(nr, 1, QV_STD::FileLof(nr)), Prm);
    else ok = QV_STD::FilePutBytes(nr, 1, ParmsEncode(Prm));
    QV_STD::FileClose(nr);
    return ok ? 1 : 0;
}

// ---- the list in memory ----------------------------------------------------------------

TrmZahlRecord EmptyPos() { return TrmZahlRecord(); }

rt::PackedDate DueLimit(const rt::PackedDate& key, int lead)
{
    int days = lead;
    return QV_STD::PackedAddDays(key, days);
}

// For each position the direct-debit bit is refreshed before the mark is decided, because the mark
// depends on it. Example: due amounts of 100 and 50, the 50 by direct debit, and 30 due after the
// limit give SumBetrag 180 and SumMarkiert 100.
void DueMark(TrmList& list, const TrmParms& p)
{
    const rt::PackedDate limit = DueLimit(p.StichDatum, p.Vorlauf);
    list.SumBetrag = 0;
    list.SumMarkiert = 0;
    // The supplier book is opened at the first position that has a payee number and closed once
    // after the loop; a list without such positions does not open it.
    bool bookOpen = false;
    for (int i = 1; i <= list.PosAnz; ++i) {
        TrmZahlRecord& r = list.Pos[i];
        // Each mark is dropped first, so paid positions and those not yet due end unmarked, and
        // marks toggled by hand through PosStatus are lost.
        QV_STD::BitClear(r.Status, StMarked);
        list.SumBetrag = QV_STD::Round2(list.SumBetrag + r.Betrag);
        if (r.KredIdx > 0) {
            if (!bookOpen) bookOpen = ADR_F::AdrFile(QStringLiteral("ot")) == 1;
            // A payee that cannot be read keeps the bit it had.
            if (bookOpen && ADR_F::AdrFile(QStringLiteral("get"), r.KredIdx) == 1) {
                if (QV_STD::BitTest(ADR_F::AdrVal.Flags, 0)) QV_STD::BitSet(r.Status, StDebit);
                else QV_STD::BitClear(r.Status, StDebit);
            }
        }
        // The limit day itself counts as due. A position without date compares as the earliest and
        // is therefore due under any dated limit.
        if (compareDates(r.Termin, limit) <= 0 && !QV_STD::BitTest(r.Status, StPaid)) {
            if (r.Betrag == 0 || QV_STD::BitTest(r.Status, StDebit)) QV_STD::BitClear(r.Status, StMarked);
            else QV_STD::BitSet(r.Status, StMarked);
            if (QV_STD::BitTest(r.Status, StMarked))
                list.SumMarkiert = QV_STD::Round2(list.SumMarkiert + r.Betrag);
        }
    }
    if (bookOpen) ADR_F::AdrFile(QStringLiteral("ct"));
}

bool PosStatus(const QString& cmd, int pos, TrmList& list)
{
    if (pos < 1 || pos > list.PosAnz) return false;
    TrmZahlRecord& r = list.Pos[pos];
    if (cmd == QLatin1String("mark")) {
        if (!QV_STD::BitTest(r.Status, StMarked)) {
            QV_STD::BitSet(r.Status, StMarked);
            list.SumMarkiert += r.Betrag;
        } else {
            QV_STD::BitClear(r.Status, StMarked);
            list.SumMarkiert -= r.Betrag;
        }
    } else if (cmd == QLatin1String("next")) {
        // Only the paid bit changes; a mark and its share of SumMarkiert stay until DueMark runs
        // again.
        QV_STD::BitSet(r.Status, StPaid);
    } else if (cmd == QLatin1String("back")) {
        QV_STD::BitClear(r.Status, StPaid);
    } else {
        // Leaves before Geaendert is set, so an unknown word does not make the list look changed.
        return false;
    }
    list.Geaendert = true;
    return true;
}

bool ListInsert(int pos, TrmList& list)
{
    // Pos has TrmMax + 1 elements with index 0 unused, so a position 1000 would lie outside the
    // vector.
    if (list.PosAnz > TrmMax - 1) return false;
    // With 5 positions, pos 0 becomes 1 and pos 9 becomes 6, which appends.
    pos = std::clamp(pos, 1, list.PosAnz + 1);
    ++list.PosAnz;
    // Runs from the end down so that each position is copied before it is overwritten. Inserting
    // at 3 of 5 moves 5 to 6, 4 to 5 and 3 to 4.
    for (int i = list.PosAnz; i > pos; --i) list.Pos[i] = list.Pos[i - 1];
    list.Pos[pos] = EmptyPos();
    list.Geaendert = true;
    return true;
}

bool ListDelete(int pos, TrmList& list)
{
    if (pos < 1 || pos > list.PosAnz) return false;
    for (int i = pos; i < list.PosAnz; ++i) list.Pos[i] = list.Pos[i + 1];
    // The freed slot is blanked because EditTextsOf and EditStore accept slots behind PosAnz and
    // would otherwise meet the old data there. The sums are not adjusted here; DueMark works them
    // out.
    list.Pos[list.PosAnz] = EmptyPos();
    --list.PosAnz;
    list.Geaendert = true;
    return true;
}

// Equal dates can change places: A (3 May), B (3 May), C (1 May) becomes C, B, A, because C is
// exchanged with A across B. A stable sort would give C, A, B.
void ListSort(TrmList& list)
{
    // Exchange order as the list always sorted, so equal dates end where users know them.
    for (int i = 1; i < list.PosAnz; ++i)
        for (int j = i + 1; j <= list.PosAnz; ++j)
            if (compareDates(list.Pos[j].Termin, list.Pos[i].Termin) < 0) std::swap(list.Pos[i], list.Pos[j]);
    list.Geaendert = true;
}

void EditStore(int pos, const EditTexts& texts, TrmList& list)
{
    // The bound is TrmMax and not PosAnz, so a slot behind the last position can be filled;
    // PosAnz, Geaendert and the sums are not touched.
    if (pos < 1 || pos > TrmMax) return;
    TrmZahlRecord& r = list.Pos[pos];
    r.Termin = QV_STD::DateToPackedDate(texts[0]);
    r.KredNr = QV_STD::RTrim(texts[1]);
    r.Text1 = QV_STD::RTrim(texts[2]);
    r.Text2 = QV_STD::RTrim(texts[3]);
    r.Betrag = QV_STD::AmtParse(texts[4]);
}

EditTexts EditTextsOf(int pos, const TrmList& list)
{
    EditTexts t;
    if (pos < 1 || pos > TrmMax) return t;
    const TrmZahlRecord& r = list.Pos[pos];
    // Storing these texts back through EditStore gives a position without date today's date, even
    // when the user changed nothing.
    t[0] = r.Termin.isNull() ? QV_STD::PackedToTextLong(today()) : QV_STD::PackedToTextLong(r.Termin);
    t[1] = r.KredNr.trimmed();
    t[2] = r.Text1.trimmed();
    t[3] = r.Text2.trimmed();
    t[4] = QV_STD::AmtFormat(0, 0, r.Betrag);
    return t;
}

} // namespace TRMZAHL_F
