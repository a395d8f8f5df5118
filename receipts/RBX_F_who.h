#pragma once
// Who a receipt is, for RbLockKept and RbFindKept: its person (AdrIdx; the group is the
// book's), its number and date, and its gross (Netto + USt, as every read makes Brutto).
// Receipt numbers are typed, and incoming invoices carry the supplier's: two persons'
// receipts of one number and date are ordinary, so the person and the gross count as
// well. A caller that does not know a part says so (RbAnyPerson, RbAnyGross: a payment
// names its receipt by number, date and person, not by its gross); a search then still
// finds only one receipt or none, never one of two that answer alike.
#include "RBX_F.h"

#include <QHash>

#include <vector>

namespace RBX_F {

inline constexpr int RbAnyPerson = -1;
inline constexpr double RbAnyGross = __builtin_nan("");
// A receipt of number nr and date for a search, with its person and gross where known.
RbRecord RbWho(const rt::Fixed<10>& nr, const rt::PackedDate& date, int person, double gross = RbAnyGross);
// Whether receipt a answers to who: the same person, number, date and gross, where who
// knows them.
bool RbAnswersTo(const RbRecord& a, const RbRecord& who);
// The receipt payment z names: its number, date and person.
RbRecord RbWhoPaid(const ZbRecord& z);
// The receipts of a book (count receipts, as stored), looked up by who a payment pays.
class ZbLinks {
public:
    ZbLinks(const QByteArray& receipts, int count);
    // The place of the receipt payment (as stored) pays: the only one of its number,
    // date and person (the gross is what a payment does not carry); 0 none; -1 more
    // than one: which one it pays cannot be told, not even from its link, which a move
    // may have left behind.
    int place(const char* payment) const;

private:
    QHash<QByteArray, int> places_;
};
// RbFindKept for many receipts at once, as a list shown whole finds its rows: the book
// is read once, and each of whos is answered as RbFindKept would answer it at that
// moment, in their order; found gets each receipt found (a blank record for the rest).
// Rb and RbHead keep the caller's contents.
std::vector<QV_STD::Placed> RbFindKeptAll(int mdt, int year, const std::vector<RbRecord>& whos,
                                          std::vector<RbRecord>& found);
// As RbLockKept, for a repair that decides from its own note: where receipts alike in
// all that tells them apart stand in the book, the one at place (where the note's
// booking put it) is taken when it is one of them.
QV_STD::Placed RbLockNoted(int mdt, int year, const RbRecord& who, int place);
// ZbFindKept where a repair's own note names the place of its payment. alikeBefore: how
// many payments alike to it stood before that place when the note was made (the book's
// header lock held from then to the append). Of payments alike, those that stood before
// stand first still, whatever removals have moved them up since; the note's own record,
// if it went in, is the one right behind them, at or above the place. NotThere: the book
// holds only those that stood before. Found and ambiguous: more or fewer than that stand,
// or one at a place a record of before cannot reach. A note without that count
// (alikeBefore -1) finds the one at the place, where payments alike stand.
QV_STD::Placed ZbFindNoted(int mdt, int year, const ZbRecord& who, int place, int alikeBefore = -1);
// How many payments alike to who (as ZbFindKept compares them) the payment book of client
// mdt and year holds as it stands, into count: Found; NotThere (0) when the year has no
// payment book; Damaged or Held when it did not read. The caller holds the book's header
// lock, so that the count stays true until its append.
[[nodiscard]] QV_STD::Read ZbAlikeCount(int mdt, int year, const ZbRecord& who, int& count);

} // namespace RBX_F
