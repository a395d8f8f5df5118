#pragma once
// The year change of a client company's books, in two runs:
// - the year carry-forward (repeatable): year-end balances of the balance-sheet accounts
//   booked into period 0 of the next year ("*Vtrg: " entries), the person-account
//   balances carried, the open receipts of every address group carried into the next
//   year's receipt books;
// - the chronological year change (once a year, from January on): booking period from
//   December to January of the next year, monthly statistics of addresses and products
//   moved to the previous year.
// Years are year values (year - 1900). The callers hold the Fibu lock of the client
// company and the new year (carry-forward) or the record lock of the client company
// (year change).
#include "FIBU_F.h"

#include <QString>

#include <functional>
#include <vector>

namespace BWJW_U {

// Posts FIBU_F::Jrn into period 0 of the year of its date (the date stays as it is) by
// the posting rule, on the chart that is loaded (the caller loads the new year's chart
// first and saves it afterwards; the chart is marked changed). The period's entry count
// is also written into the period header of the balance file. 1 posted, 0 refused:
// client 0, Per = An, a key 0, a key the loaded chart does not hold, the files not
// opened, or 90 entries in period 0.
int KtoTransfer(int mdt);

// ---- Progress window -------------------------------------------------------------------

// The progress window of the runs: action 1 shows it with caption text, 2 sets its step
// text, 0 closes it. The window tier installs it; without it the steps are not shown.
inline std::function<void(int action, const QString& text)> RunInfo;

// ---- Chronological year change ---------------------------------------------------------

// The year-change flag word (second Integer of record 1 of the client company's
// parameter file) between the date test and the end of the year change: bit 2 the
// statistics of DBT, MTR, VSA, bit 3 those of the other groups, bit 4 the products
// still to be shifted.
inline int YearFlagWord = 0;

// 1 when the year change is due: today's year lies after the booking year and the
// booking month is December. dateError: 0 today is a date, 1 invalid, 2 empty.
int DateTest(int& dateError);
// Booking period December -> January of the next year, statistics of the five address
// groups and of the products shifted, the flag word and the latest period stored, the
// client company's record written.
void JahrWechsel();
// "load" or "save" of the flag word (and on "save" the latest current period of all
// client companies, raised to the booking period); returns 0.
int YearFlags(const QString& command);
// Moves the monthly turnovers of the addresses of a group from the current year to the
// previous year, once per new year (the book's working year guards it); under the
// whole-book lock. An empty group means "ADR".
void AdrStatShift(const QString& group, int newYear);
// The same for the monthly sales of the products (empty prefix: "LGR").
void LgrStatShift(const QString& prefix, int newYear);

// ---- Year carry-forward ----------------------------------------------------------------

// Earlier carry-forward entries of period 0 of the new year: asks whether to delete
// them (all entries of period 0, or only the "*Vtrg:" ones). 1 when none remain or they
// were deleted, 0 when the user kept them. A new period 0 journal is created empty.
int VortragDelete(int mdt, int newYear);

// Books the year-end balances of the accounts at list positions 1..count (list[0] is
// not used; balances are indexed by the old chart's account keys) into period 0 of the
// new year against the balance account at list position bktPos: the positive balances
// first, then the negative ones; a balance that rounds to 0,00 is skipped. Tells the
// user how many of the attempted entries were booked. 1 when all were, else 0; 0 and
// nothing booked when the new year has no chart.
int BilanzVortrag(int mdt, int newYear, const std::vector<double>& balances,
                  const std::vector<FIBU_F::KplRecord>& list, int count, int bktPos);

// The clearing-account balances of the old year become the carry-forwards of the new
// year (overwritten, not added) for the addresses of the client company and those of
// no client company; then the group turnovers are carried. An empty group means "ADR".
void PersKtoVortrag(const QString& group, int newYear, int mdt);

// The open receipts of DBT, KRD, MTR, EGT and VSA carried into the new year.
void OpVortrag(int mdt, int newYear);
// The open receipts of one group carried into the new year's receipt book (an existing
// one is corrected: receipts carried by an earlier run are replaced unless payments of
// the new year refer to them). The three books are locked as whole files first; when
// another copy holds one of them, nothing of the group changes and the group is
// reported. An empty group means "KRD".
void OpBelegVortrag(int mdt, const QString& group, int newYear);

} // namespace BWJW_U
