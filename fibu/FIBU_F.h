#pragma once
// The Fibu file layer: the Fibu lock of a client company and year, the month journals,
// the chart of accounts, the balance file and the cost-centre list. Everybody reads and
// writes these files only through the command procedures below and their shared
// buffers; one month journal, one chart, one balance file and one cost-centre list are
// open or loaded at a time.
#include "Record.h"

#include <QString>

#include <functional>
#include <vector>

namespace FIBU_F {

// ---- Records ---------------------------------------------------------------------------

// Header of a month journal (file record 1).
struct JrnHeader {
    rt::Fixed<2> Tag;           // "JX"
    qint16 Format = 0;          // 9900
    qint16 Anz = 0;             // entry count of the month (0..90)
    qint16 Akt = 0;             // current entry of the journal window, kept with the file
    qint16 Res = 0;             // always written 0
    qint16 Chg = 0;             // changed flag of the journal window, always written 0
    qint16 Mdt = 0;             // client company
    qint16 Jahr = 0;            // year - 1900
    qint16 Per = 0;             // period 0..13
    rt::Raw<46> Reserve;        // Chr(0)
};
RT_RECORD(JrnHeader, Tag, Format, Anz, Akt, Res, Chg, Mdt, Jahr, Per, Reserve);
static_assert(rt::recordSize<JrnHeader>() == 64);

// One journal entry; entry n of a month is file record n + 1.
struct JrnRecord {
    rt::Raw<1> Kst;             // cost centre: the byte's code is its number, 0 = none
    rt::PackedDate Datum;       // booking date
    rt::Fixed<40> Text;
    double Betrag = 0;          // not negative once posted
    qint16 Per = 0;             // debit account key 1..250
    qint16 An = 0;              // credit account key 1..250
    qint16 Res = 0;
    qint16 BuchCode = 0;        // kind of entry: below 10 plain, else receipt / payment code
    qint16 UTyp = 0;            // sub-account type: code of "A","K","D","M","E","V","W"; 0 none
    qint16 UIdx = 0;            // sub-account index: address (or unit) number; 0 none
};
RT_RECORD(JrnRecord, Kst, Datum, Text, Betrag, Per, An, Res, BuchCode, UTyp, UIdx);
static_assert(rt::recordSize<JrnRecord>() == 64);

// Header of a chart of accounts (file record 1).
struct KplHeader {
    rt::Fixed<2> Tag;           // "JX"
    qint16 Format = 0;          // 9900
    qint16 Anz = 0;             // account count 0..250
    qint16 Pos = 0;             // current position in the account list
    qint16 PosKey = 0;          // account key at that position
    qint16 Chg = 0;             // 1 in memory after changes; always written 0
    qint16 Mdt = 0;             // client company (0 in the standard chart)
    qint16 Jahr = 0;            // year - 1900 (0 in the standard chart)
    rt::Raw<32> Reserve;
};
RT_RECORD(KplHeader, Tag, Format, Anz, Pos, PosKey, Chg, Mdt, Jahr, Reserve);
static_assert(rt::recordSize<KplHeader>() == 48);

// One account; account i of the list is file record i + 1.
struct KplRecord {
    rt::Fixed<32> KtoBez;       // "KtoNr-Bezeichnung": number, one separator, name
    qint16 Index = 0;           // account key 1..250, unique in the chart
    qint16 GgKtoIdx = 0;        // contra account key, 0 none
    qint16 AnzBu = 0;           // booking count of the year
    qint16 Flags = 0;
    qint16 VtsIdx = 0;          // distribution-key index
    qint16 WegVts = 0;          // distribution key of a condominium owners' association
    rt::Raw<2> Res;
    qint16 UStID = 0;           // VAT key 0..8, 9 = tax account
    bool operator==(const KplRecord&) const = default;
};
RT_RECORD(KplRecord, KtoBez, Index, GgKtoIdx, AnzBu, Flags, VtsIdx, WegVts, Res, UStID);
static_assert(rt::recordSize<KplRecord>() == 48);

// Header of a period in the balance file (records 1..14).
struct SldHeader {
    qint16 Anz = 0;             // entry count of the period's journal, as last written
    rt::Raw<6> Reserve;
};
RT_RECORD(SldHeader, Anz, Reserve);
static_assert(rt::recordSize<SldHeader>() == 8);

// The 6-byte head of the list files (cost centres 10509, identifier lists 9010).
struct ListFileHead {
    rt::Fixed<2> Tag;           // "JX"
    qint16 Format = 0;
    qint16 Anz = 0;             // entry count
};
RT_RECORD(ListFileHead, Tag, Format, Anz);
static_assert(rt::recordSize<ListFileHead>() == 6);

// One cost centre.
struct KstStlRecord {
    rt::Fixed<6> Code;
    rt::Fixed<32> Name;
    qint16 Nr = 0;              // the number a journal entry stores as its cost-centre byte
    rt::Raw<8> Reserve;
};
RT_RECORD(KstStlRecord, Code, Name, Nr, Reserve);
static_assert(rt::recordSize<KstStlRecord>() == 48);

// ---- Limits and names --------------------------------------------------------------------

inline constexpr int JrnMax = 90;        // entries of a month journal
inline constexpr int KplMax = 250;       // accounts of a chart, keys 1..250
inline constexpr int KstMax = 3;         // cost centres a client company may have
inline constexpr int KstBufMax = 250;    // room of the cost-centre buffers
inline constexpr int JrnFormat = 9900;
inline constexpr int KplFormat = 9900;
inline constexpr int KstFormat = 10509;
inline constexpr int SldPeriods = 14;    // 0 carry-forward, 1..12, 13 closing

// "FJRN" + yy + pp + "." + ccc, e.g. FJRN0703.001.
QString JrnFileName(int mdt, int jahr, int per);
// "FKPL" + yy + "." + ccc, e.g. FKPL07.001.
QString KplFileName(int mdt, int jahr);
// "FSLD" + yy + "." + ccc, e.g. FSLD07.001.
QString SldFileName(int mdt, int jahr);
// "FB" + ccc + yy + ".FLG", e.g. FB00107.FLG, in the data directory.
QString FibuLockName(int mdt, int jahr);
// Name of the standard chart for a build: "FKPLSTD_FV.qvd" in this program.
QString KplStdName(int familyDigit, int editionNo);
QString KplStdName();
// Record number of a balance value: key * 14 + period + 1 (key 0: the period headers).
inline int SldRecNo(int key, int per) { return key * SldPeriods + per + 1; }

// ---- Shared buffers ----------------------------------------------------------------------

inline JrnHeader JrnHead;                 // header of the open month journal
inline JrnRecord Jrn;                     // one entry; also the hand-over buffer of postings

inline KplHeader KplHead;                 // header of the loaded chart
inline std::vector<KplRecord> KplLst;     // accounts 0..250 in file order; 0 is blank
inline std::vector<qint16> KplPos;        // account key 0..250 -> position in KplLst, 0 none

inline ListFileHead KstHead;              // head of the loaded cost-centre list
inline std::vector<KstStlRecord> KstLst;  // cost centres 0..250; 0 is blank
inline std::vector<qint16> KstPos;        // cost-centre number 0..250 -> position, 0 none

inline SldHeader SldHead;                 // one period header of the balance file
inline double SldWert = 0;                // one balance value

// The account of a key in the loaded chart; the blank entry 0 when the key has none
// (or no chart is loaded).
const KplRecord& KplAcct(int key);

// ---- Command procedures (1 done, 0 not, unless the command says otherwise) ----------------

// The Fibu lock of a client company and year. mode 1 set (asks Retry/Cancel with
// "Buchhaltung wird bearbeitet!" while another copy holds it), 0 release. 1 = held.
// Taking the lock repairs a year that an interrupted posting left marked (PostRepair).
int FibuLock(int mode, int mdt, int jahr);
// Whether a window of this copy holds the Fibu lock now (the journal window holds it
// while it is open). The lock is one per copy, so a command that finds it held works
// under it and neither takes nor releases it. The window tier installs the question
// (WindowLockQuery) at start-up; without it no window holds the lock.
inline std::function<bool()> WindowLockQuery;
bool LockHeldByWindow();
// True while this copy holds the Fibu lock of the client company and year.
bool FibuLockHeld(int mdt, int jahr);

// Month journal: "init", "leer", "open", "close", "ot", "ct", "get", "put"; n = entry
// (0 the header). While a journal is open every command acts on it. Opening a month
// never makes or removes a file: a month without a file reads as empty, and the first
// "put" makes it whole (its empty header linked into place, never over a file another
// copy made meanwhile; a write meant for the empty month is refused when such a file
// holds entries already). A month's file, once made, is never removed here.
int JrnFile(const QString& cmd, int mdt, int jahr, int per, int n);
// Called as the open month journal is let go, before its file is closed; empty unless a
// test holds a copy at that moment.
inline std::function<void()> OnMonthClosing;
bool JrnIsOpen();
// Entries 1..count of the open month journal in one read, for the code that looks
// through a whole month; none when no journal is open or it failed its check.
std::vector<JrnRecord> JrnEntries(int count);
// The open month journal failed its check when it was opened: it was reported, reads
// as an empty month and refuses every write. Also true when this open found the month
// missing and another copy made it and wrote entries into it before this open's first
// write: it reads that file, and refuses every write meant for the empty month.
bool JrnDamaged();
// File name of the open month journal ("FJRN0703.001"), "" when none is open.
QString JrnOpenName();
// A run of postings keeps the month it posts into open between its postings. Such a
// month gives way by itself: an open or "ot" of another month closes it first (any
// "close" ends it as well), so no other code ever acts on it by mistake.
void JrnRunHold(int mdt, int jahr, int per);
bool JrnRunHeld();
void JrnRunRelease();
// The month journal of mdt, jahr, per can be read here now: no other month is held open
// in this copy (a window's, an import's or a list's). An "ot" of a month while another
// is held open reads the held one, so code that must read that month waits instead.
bool JrnMonthReadable(int mdt, int jahr, int per);
// Entry n taken out of the open month journal per (the later entries move up one place,
// the last place is cleared, the count goes down), or e put in at n (the entries from n
// on move down one place, the count goes up), header written last. Under a posting mark
// of the year that this copy holds, the mark notes the move before its first write, so
// a copy cut anywhere in it has the move finished by the next repair. 1 done, 0 not:
// no sound journal of the period is open, n is out of range, the month is full, or a
// write failed (then the mark stays for the repair).
int JrnEntryRemove(int mdt, int jahr, int per, int n);
int JrnEntryInsert(int mdt, int jahr, int per, int n, const JrnRecord& e);
// The count and the entries of month per as its file holds them now, read whole from
// disk (empty when there is no file): equal for two reads with no write between them.
QByteArray JrnMonthState(int mdt, int jahr, int per);
// Called after each write of such a move: 0 the mark's note, then each entry written,
// then the header. Empty unless a test stops a move at a write.
inline std::function<void(int write)> OnJrnMoveWritten;

// Chart of accounts: "load", "save", "savestd", "init", "inithdr", "clear". A damaged
// chart is reported and not loaded (load gives 0); save and savestd refuse (0) to
// write over or delete a damaged file. "ot" loads the year's chart as "load" does and
// holds its file open until the matching "ct" (nested pairs count; "ct" follows an "ot"
// that gave 1): meanwhile load and save of that year use the held file, and no other
// copy may write it; the saves meanwhile are kept in memory and written by the last
// "ct" (0 when that write failed). "ot" for another year while one is held gives 0.
int KplFile(const QString& cmd, int mdt, int jahr);

// Balance file: "open", "close", "ot", "ct", "get", "put", "clear"; key 0 = period header.
int SldFile(const QString& cmd, int mdt, int jahr, int per, int key);
bool SldIsOpen();
// File name of the open balance file ("FSLD07.001"), "" when none is open.
QString SldOpenName();
// The open balance file failed its check: reported, reads 0 and refuses every write.
bool SldDamaged();

// Cost-centre list of the current client company: "load", "save", "savestd", "clear".
// A damaged list is reported and not loaded; save refuses to write over it.
int KstFile(const QString& cmd);

// ---- Postings in progress ------------------------------------------------------------------

// A posting that writes several files marks its Fibu year as in progress before its first
// write and clears the mark after its last: a small file "FPOSTyy.ccc" beside the year's
// files that lists the periods being posted. Marks nest within one copy; the outermost
// clears the file. Receipt and payment postings wrap their writes in the same mark.
class PostMark {
public:
    PostMark(int mdt, int jahr, int per);
    // A mark naming several periods at once (a reorganisation of the year names all).
    PostMark(int mdt, int jahr, const std::vector<int>& periods);
    ~PostMark();
    PostMark(const PostMark&) = delete;
    PostMark& operator=(const PostMark&) = delete;
    // The mark is on disk: the posting may write.
    bool ok() const { return ok_; }
    // A write of the posting failed: the mark stays on disk when the outermost mark of
    // the year ends (its lock goes), so the next open repairs the periods it names.
    void keep();

private:
    int mdt_ = 0;
    int jahr_ = 0;
    bool ok_ = false;
};
// Called each time a posting finds the year's mark held by another copy, before it
// waits a moment and tries again; empty unless a test watches two copies meet.
inline std::function<void()> OnMarkBusy;
// "FPOST" + yy + "." + ccc, e.g. FPOST07.001.
QString PostMarkName(int mdt, int jahr);
// The periods a mark of the year names now, this copy's or another's; none without one.
// Their journals may hold entries whose balances are not written yet.
std::vector<int> PostMarkPeriods(int mdt, int jahr);
// A mark of the year was left behind: takes out of the marked months the entries that
// the journal window had begun and left empty (accounts 0 and 0, amount 0, no text),
// rebuilds the marked periods' balances and entry counts and the year's booking counts
// from the month journals, says which months it repaired and which empty entries it took
// out (box or error log) and removes the mark. A damaged file stops the repair
// (it is reported and the mark stays). Then, unless the year stays marked or this copy
// posts into it, LockRepairSteps. 1 repaired, 0 no mark, -1 not repaired.
int PostRepair(int mdt, int jahr);
// Further repairs of a left-behind mark, run after the Fibu books are rebuilt (the
// receipt and payment books install theirs at start-up: RBX_F::InstallFibuRepairs); each returns false to keep the mark.
inline std::vector<std::function<bool(int mdt, int jahr)>> PostRepairSteps;
// Repairs that every new holder of the Fibu lock runs after PostRepair, whether or not a
// posting was left: the receipt and payment books install theirs, so that no one reads
// or changes journal entries of receipts and payments that a copy left half booked
// (installed at start-up by RBX_F::InstallFibuRepairs).
inline std::vector<std::function<void(int mdt, int jahr)>> LockRepairSteps;

} // namespace FIBU_F
