#pragma once
// The balances, entry counts and booking counts of a Fibu year rebuilt from its month
// journals, each journal read once and whole.
#include "FIBU_F.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace FIBU_F {

// What the month journals of a year hold, summed.
struct YearMovement {
    // Per period and key: the exact sum of the amounts booked, debit (Per) plus and
    // credit (An) minus. Key 0 collects entries without an account; it is no balance.
    std::array<std::array<double, KplMax + 1>, SldPeriods> sums{};
    // Entry count of each period's journal (its header), 0 for a missing journal.
    std::array<int, SldPeriods> entries{};
    // Bookings of the year per key: each entry counts once on its debit and once on
    // its credit account.
    std::array<int, KplMax + 1> bookings{};
    // Per period the highest balance record its entries write (0 none): the balance
    // file is at least that long.
    std::array<int, SldPeriods> lastRecord{};
};

// Reads every month journal of the year once. false when one of them is damaged: each
// damaged journal is reported as the journal layer reports it, and the sums are not to
// be used.
bool YearRead(int mdt, int jahr, YearMovement& into);

// Loads the year's chart into the chart buffers. false when the year's chart file is
// there and did not load (damaged, reported by the chart layer); a year without a chart
// file is sound.
bool YearChartLoad(int mdt, int jahr);

// Gives every account of the loaded chart the booking count of its key.
void YearChartCount(const YearMovement& movement);

// Rebuilds the year from its month journals: the balances and the entry count (period
// header) of each of the given periods in the balance file, and the booking counts of
// the year's chart, which is held open for the run and written whole in one write. A
// year without a chart gets one as a chart load makes it. The shared chart buffers are
// not used. A damaged month journal, balance file or chart stops it before any write
// (each is reported as its file layer reports it); false then, and nothing is written.
// Values the files already hold are not written again.
bool RebuildYear(int mdt, int jahr, const std::vector<int>& periods);

// RebuildYear for the year's reorganisation, which offers a damaged balance file for a
// rebuild first: the files are read once for the check and the rebuild. 1 rebuilt, 0
// stopped (as RebuildYear), -1 the balance file is there and damaged as
// SldRebuildOffer finds it: nothing was made, written or reported.
int RebuildYearOrAsk(int mdt, int jahr, const std::vector<int>& periods);

// The balance file of the year when it is damaged (a length no balance file has, an
// infinite or NaN value, or 0 bytes while the month journals hold entries): asks whether it
// is to be rebuilt from the journals; on Yes keeps it beside under a new name
// ("FSLD26.001.defekt", a number behind when that is taken), rebuilds every period and
// says so, naming both files. The journals and the chart are checked first: a damaged
// one stops it (reported). 0 the file is sound or missing, 1 rebuilt, -1 not (declined,
// stopped or failed).
int SldRebuildOffer(int mdt, int jahr);

// Called by RebuildYear once the balance file is written and before the chart is; empty
// unless a test stops a rebuild at that point.
inline std::function<void()> OnBalancesRebuilt;

// An entry the journal window had begun and left empty: accounts 0 and 0, amount 0 and
// no text (JrnEntryLeftEmpty). Such entries of the given periods are taken out of their
// month journals (the later entries move up, the count goes down, each journal in one
// write and then its header); dropped names each by period and its number before. false
// when a journal of those periods is damaged (reported) or its open was cancelled;
// nothing written then. keep names the places a living window holds, by period: the
// entry of that number stays when it is empty; where it is not empty (the entries moved
// since the window noted it) or the number is 0 (a note that names months alone), no
// empty entry of that period goes, as any of them may be the window's.
bool JrnEntryLeftEmpty(const JrnRecord& e);
struct EmptyEntry {
    int per = 0;
    int n = 0;
};
bool YearDropEmpty(int mdt, int jahr, const std::vector<int>& periods, std::vector<EmptyEntry>& dropped,
                   const std::map<int, int>& keep = {});

// The length in bytes the balance file of the year reaches through what its month
// journals hold: every entry wrote the balance records of its two accounts in its period
// (0 when the journals hold no entry). Periods in skip are not counted (they are about to be rebuilt). The journals
// are only read; a missing or damaged one counts nothing.
qint64 YearBalanceLength(int mdt, int jahr, const std::vector<int>& skip = {});

// The least length in bytes the balance file of the year has by the booking counts of
// its chart: an account the chart counts bookings for has its balance records in the
// file, the first of them at least. 0 when the chart is missing, unreadable or counts
// no booking. The chart is only read.
qint64 ChartBalanceLength(int mdt, int jahr);

// The bytes of the year's chart while this copy holds it open and its kept bytes are
// what the file holds (nothing saved into them since it was read); null otherwise.
// Nobody else can write a held chart, so they are the file's bytes without a read.
const QByteArray* KplHeldFileBytes(int mdt, int jahr);

// Why a balance file of len bytes that is there cannot be the year's: "leer" when it is
// empty while the journals hold entries, "gekürzt" when it ends before the records of an
// account its chart counts bookings for. Empty when the length fits. The journals of the
// marked periods (those a crash mark names) may hold entries whose balances are still to
// come and are not counted. A writer changes the chart's counts only after the balances,
// so the counts hold under a mark too.
QString SldCutReason(int mdt, int jahr, qint64 len, const std::vector<int>& marked);

} // namespace FIBU_F
