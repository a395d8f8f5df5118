#pragma once
// Identifier lists: the per-client lists that map an identifier key of four characters
// (BANK, UST, VRRD ...) to a text, a debit and a credit account number, a VAT key and a
// group. One list is loaded at a time into the shared buffers below; every lookup reads
// its list from the file again, so changes saved by another copy are seen at once —
// except while a run holds the lists (ListsHold): then each list is read once for the run.
#include "FIBU_F.h"

#include <QString>
#include <QStringList>

#include <functional>

#include <vector>

namespace FBKNN_F {

// One identifier (32 bytes); entry n of a list file lies at byte 6 + 32 * (n - 1).
struct KnnRecord {
    rt::Fixed<4> Kenner;        // identifier key, blank-padded
    rt::Fixed<16> KnnBez;       // text
    rt::Fixed<4> PerKonto;      // debit account number as text
    rt::Fixed<4> AnKonto;       // credit account number as text
    qint16 UStID = 0;           // VAT key, as in the chart of accounts
    qint16 Gruppe = 0;          // group number
};
RT_RECORD(KnnRecord, Kenner, KnnBez, PerKonto, AnKonto, UStID, Gruppe);
static_assert(rt::recordSize<KnnRecord>() == 32);

inline constexpr int KnnFormat = 9010;
inline constexpr int KnnMax = 99;            // entries a list can hold

// The six list keys and the titles under which editor and combos offer them.
inline const QStringList KnnKeys = {"FBK", "UMSK", "EINK", "ZEK", "ZAK", "WEGK"};
QString KnnTitle(const QString& key);        // "Fibukenner" ... ; "" for another key

// Prefix of the standard lists of a build ("FV_" in this program) and the file names.
QString KnnStdPrefix(int familyDigit, int editionNo);
QString KnnStdPrefix();
QString KnnStdName(const QString& key);      // "FV_FBK.qvd"
QString KnnCfgName(const QString& key);      // "FBK.cfg"

// ---- Shared buffers ------------------------------------------------------------------

inline FIBU_F::ListFileHead KnnHead;         // head of the loaded list
inline std::vector<KnnRecord> KnnLst;        // entries 0..99; 0 is "Nicht kontiert"

// The file name of the loaded list (key + ".cfg"), "" when none loaded with success.
QString KnnLoadedName();

// ---- Procedures ----------------------------------------------------------------------

// "load", "save", "savestd", "clear" of the list named by its key ("FBK"; a name with
// ".cfg" loses it). load: 1 loaded, 0 not. save, savestd: 1. clear and others: 0.
int KnnFile(const QString& cmd, const QString& list);

// Position 1..count of the identifier in the list (loaded first unless it is the loaded
// one), 0 when missing; per and an get the right-trimmed account numbers, "" first.
// reportMode for a missing identifier: -1 nothing; otherwise a line in the open error
// log; with the log closed, 1 shows a box and any other value nothing.
int KnnLookup(const QString& list, const QString& key, QString& per, QString& an, int reportMode);

// While one lives, each list a lookup needs is read from its file once and kept for the
// later lookups of the same client company (a run over many rows looks up the same few
// lists for every row); "load", "save", "savestd" and "clear" of a list drop what is
// kept of it. Holds nest; the last one to end lets the lists go.
class ListsHold {
public:
    ListsHold();
    ~ListsHold();
    ListsHold(const ListsHold&) = delete;
    ListsHold& operator=(const ListsHold&) = delete;
};

// The same search in entries 1..count of a caller's copy of a list; on no match per and
// an keep their values.
int KnnFind(int count, const std::vector<KnnRecord>& lst, const QString& key, QString& per, QString& an);
// VAT key of the first entry 1..count with that key; 0 when none.
int KnnIndex(int count, const std::vector<KnnRecord>& lst, const QString& key);

// The identifier key of revenue or expense group 0..2 of a receipt of an address group;
// "" for another group number. variant 9 for a commission receipt, else 0.
QString GrpKenner(const QString& adrGroup, int group, int variant);

// The chart chooser that KtoChoose opens (title, mode, client company, year); the window
// tier installs the chart editor (KplDialog, FBKNN_F_dialog.h), tests their own. true
// when the user took the account selected (its position is then in KplHead), false when
// the chooser was closed without a choice.
inline std::function<bool(const QString& title, int mode, int mdt, int jahr)> KplChooser;

// Account key of an account text in the loaded chart: by number or name part, else
// chosen by the user in the chart chooser (0 when the chart is empty, there is no
// chooser, or the user closed it without taking an account).
int KtoChoose(const QString& text);

} // namespace FBKNN_F
