#pragma once
// Record operations of the address book that need no window: the copy of an address,
// the delete rule, taking one or many addresses out of the book, the repair of the
// header and index, and the scan of the information and telephone fields.
//
// Everything works on the open book of ADR_F::AdrHead.Grp and its open index (the
// window holds both open); the caller asks the user and holds the whole-file lock where
// a function says so. An address is never removed from the files: deleting takes its
// number out of the live part of the index, lowers the used count, and the next new
// address or copy gets the number again.
//
//   ADR_F::AdrFile("lock", 0);                     // the whole book
//   int first = 0;
//   if (AdrOps::RemoveOne(rec, 126, 126, first) == 1) ...
//   ADR_F::AdrFile("unlock");
#include "ADR_F.h"

#include <QString>

#include <functional>
#include <vector>

namespace AdrOps {

// The delete rule for the address and clearing account in ADR_F::Adr, AdrVal and Vrr:
// balance exactly 0, no unit, and no movement or one at least nine years before the
// working year jahr (year - 1900). A refusal adds its reason to the error log while
// the log is open (QV_STD::ErrLog, each reason once).
bool DelCheck(int jahr);

// Line of the error log for a movement in the last ten years, and for a balance or a
// link to a unit.
extern const QString ReasonMovement;
extern const QString ReasonBalance;

// A new address with the master record master (code included) and everything else
// empty: value record, clearing account of vrrYear and, with agex, person data. Its
// number is returned (ADR_F::AdrHead.AktRec, its position AdrHead.aktpos = used
// count); firstUnsorted gets the index's first unsorted position. 0 when the lock
// was cancelled, -1 when the book is full (ADR_F::AdrFull); nothing is written then.
int Copy(const ADR_F::AdrRecord& master, int vrrYear, bool agex, int& firstUnsorted);

// Takes address rec out of the book, the caller holding the whole-file lock: the
// address and its clearing account of vrrYear are read again and the delete rule
// (working year jahr) decides on what the file holds now. The counts of AdrHead are
// read from the file first. 1 removed (the used count lowered in AdrHead and in the
// file), 0 refused by the rule, -1 the index refused (nothing changed). The buffers
// hold the address afterwards.
int RemoveOne(int rec, int jahr, int vrrYear, int& firstUnsorted);

// Takes the marked entries of a mark list (pos[i] > 0; rec[i] the number, its absolute
// value) out of the book under one index lock, each one that passes the delete rule;
// the caller holds the whole-file lock and has opened the error log. progress(i) runs
// before entry i. Returns the number removed; -1 when the index lock was refused
// (nothing removed). The used count is lowered by the number removed in AdrHead (whose
// counts are read from the file first) and in the file.
int RemoveMarked(const std::vector<int>& pos, const std::vector<int>& rec, int jahr, int vrrYear, int& firstUnsorted,
                 const std::function<void(int)>& progress = {});

// Repairs the closed book of ADR_F::AdrHead.Grp under the whole-file lock: the header
// is rebuilt from the file length (records taken out by deletions count as live
// again; a header that counted more addresses than the file holds counts those it
// holds, and a box names the numbers no longer counted); when askIndex() says yes and
// the index lock is granted, the index file is deleted (built anew in record order
// when the book is opened) and indexKilled() runs. false when the whole-file lock was
// refused or the master could not be opened (a damaged one is told): then nothing is
// changed, the index included, and why (given) says why in a sentence for the user.
bool Repair(const std::function<bool()>& askIndex, const std::function<void()>& indexKilled, QString* why = nullptr);

// The compare key of the "Info/Tel" search (upper case; blanks, control characters,
// "-" and "/" removed).
QString InfoTelKey(const QString& text);

// The "Info/Tel" scan: positions after start up to count, then from 1 on to start
// (so the address at start is examined last; start 0 scans 1..count), in sort order
// sortKey, testing Info, Telefon, TelefonPRV, Fax, Handy, AnsprP and BrfAnrede of the
// value record for containing the key of text. The first position found, 0 when none.
int InfoTelFind(const QString& text, int start, int count, int sortKey);

} // namespace AdrOps
