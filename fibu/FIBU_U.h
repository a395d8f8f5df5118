#pragma once
// Fibu services: the posting rule (journal writer, deletion of a posted entry, search
// of the entry of a receipt or payment), account lookup on the loaded chart by number,
// name and identifier key, and the fixed lists of the Fibu combo boxes.
//
// The writers take no Fibu lock: their callers hold the lock of the client company and
// year for the whole run and report a refused posting in their own words.
#include "RBX_F.h"
#include "FIBU_F.h"

#include <QString>

#include <functional>
#include <vector>


namespace FIBU_U {

// The month journal that the journal window has open: period 0..13 and year - 1900.
// Posting services test dates against it; imports post into it.
inline int FbMonat = 0;
inline int FbJahr = 0;

// ---- Posting rule ----------------------------------------------------------------------

// Posts FIBU_F::Jrn into the month journal of its date (month byte 0 and 13 are the
// carry-forward and closing periods; their entries are dated in month 1 and 12), adds
// the amount to the Per balance, takes it from the An balance and counts one booking on
// both accounts. A negative amount swaps Per and An. 1 posted, 0 refused: client 0, day
// 0, period above 13, Per = An, a key 0, an amount beyond QV_STD::AmtMax (a line in the
// error log while one is open), a key the chart does not hold, no chart, the journal or
// balance file not opened, or 90 entries in the month. A refusal writes
// nothing (the date mapping and the swap stay in Jrn).
int JrnPostRec(int mdt);
// Why the last JrnPostRec refused its entry (None after a posting), for the callers that
// report a refused posting in their own words; RefusalText names it for a log line.
enum class Refusal { None, Entry, Amount, OtherYear, YearLocked, Chart, Account, Files };
inline Refusal JrnRefused = Refusal::None;
QString RefusalText(Refusal r);

// The append step both writers share: Jrn (already checked) becomes the last entry of
// the period, the balances and booking counts follow. carryForward: the files are opened
// with "open" and closed with "close", a new file counts 0 entries without its header
// being read, the chart is marked changed and the count goes into the period header of
// the balance file. 1 posted, 0 refused (nothing written).
int JrnAppend(int mdt, int jahr, int per, bool carryForward);

// ---- the posting rule's steps, for every writer and for the journal window's month in
// memory alike ----
// A negative amount is stored positive with its sides exchanged.
void SwapNegative(double& amount, qint16& per, qint16& an);
// An entry moves the balances: the debit account (per) by +amount, the credit account
// (an) by -amount; sign -1 takes the entry back. add(key, change) books one account.
void MoveBalances(int per, int an, double amount, int sign, const std::function<void(int, double)>& add);
// The booking count of an account of the loaded chart changes by delta (a key the chart
// does not hold: nothing).
void CountBooking(int key, int delta);
// The address group ("MTR", "EGT", "DBT", "KRD", "VSA") and the identifier of the
// clearing account of a sub-account letter; both empty for any other letter.
QString PersonGroup(int subType);
QString ClearingId(int mdt, int subType);
// What an entry moves on the person's clearing account, given the keys of the clearing
// account (clr) and the bank account (bank, 0 none): one amount for each side of the
// entry that moves it, in the order debit, credit. Booking the clearing account on the
// debit side raises the person's balance; the bank against another account lowers it.
std::vector<double> ClearingMoves(int per, int an, double amount, int clr, int bank);
// The balances of a month as a window holds them (sld indexed by key, entries the
// month's count) into the balance file, then the chart with its booking counts; false,
// nothing written, when the balance file is damaged.
bool MonthBalancesPut(int mdt, int jahr, int per, int entries, const double* sld);

// A run of postings into one Fibu year of a client company: a receipt with its shares,
// an import, the postings of a settlement. The run takes the year's mark once (other
// copies' postings into the year wait until it ends), holds the chart and the balance
// file open, and keeps the month journal of its postings open while they go into one
// month; JrnPostRec inside the run books exactly as alone, without opening the files
// again at every entry. Inside a run JrnPostRec refuses (0) an entry of another year.
// Other code that opens another month meanwhile gets that month (the run's gives way).
class PostRun {
public:
    PostRun(int mdt, int jahr);
    ~PostRun();
    PostRun(const PostRun&) = delete;
    PostRun& operator=(const PostRun&) = delete;
    // The run holds its year: the mark is taken and the files are open.
    bool ok() const { return held_; }
    // Ends the run (the destructor does when it was not ended): the files are let go and
    // the chart's booking counts of the run written. false when that write failed; the
    // year's mark then stays, so the next open recounts the counts from the journals.
    bool finish();

private:
    FIBU_F::PostMark mark_;
    int mdt_ = 0, jahr_ = 0;
    bool files_ = false;   // the chart and the balance file were taken for the run
    bool held_ = false;
    bool finished_ = false;
    bool failed_ = false;   // the chart's write at the end failed
};

// The serial number of the run this copy has open for the year (the innermost), 0 when
// none. Each run gets a new number: what is kept in memory for a run holds while it stays.
int PostRunSerial(int mdt, int jahr);

// Called by JrnAppend once the entry and the month's count are written and before the
// balances follow; empty unless a test stops a posting at that point.
inline std::function<void()> OnJournalWritten;

// Deletes entry n (1..count) of the month journal of the date (period = month byte, 0
// when the day is 0): its amount leaves both balances, the booking counts go down, the
// later entries move up one place. 1 deleted; 0 when no chart loads, n is not an entry
// of that month or the balance file does not open (nothing changes then). Jrn is left
// empty.
int JrnDelEntry(int mdt, const rt::PackedDate& date, int n);
int JrnDelEntry(int mdt, const QString& packedDate, int n);
// The same in a period given by the caller: an entry of period 13 is stored with month
// 12 in its date, so its own date cannot name its journal.
int JrnDelEntry(int mdt, const rt::PackedDate& date, int n, int per);

// Deletes the entries that find names in the month journal of the date (its period as
// for JrnDelEntry), found under the year's posting mark: a move of entries that another
// copy left unfinished in the year is finished when the mark is taken, before find reads
// a place, and no other copy's delete can shift the month between find and the deletes.
// find gives places of that month in any order. The number deleted (0: find named none);
// JrnDelNoMark when the mark could not be taken (the year is held by another copy and the
// user gave up, or the mark's repair was stopped by a damaged file), JrnDelRefused when
// the month does not read (damaged or held: find is not asked, as it would find nothing
// there) or a delete was refused: nothing is deleted from there on.
inline constexpr int JrnDelNoMark = -1;
inline constexpr int JrnDelRefused = -2;
int JrnDelFound(int mdt, const rt::PackedDate& date, const std::function<std::vector<int>()>& find);

// The first entry of the month journal of the date (period = month byte) with that date
// (as the writer stores it), booking code, sub-account index and amount in cents: Found
// with its number; NotThere when the month, read whole (or never made), holds none;
// Damaged when the month's file failed its check (told with its path); Held when the
// month cannot be read here now (another month held open in this copy, or its open was
// cancelled). The sign of an entry is read from the side on which it books the
// person's clearing account, so an invoice and a credit note of equal amount are told
// apart; where no clearing account shows, amounts are compared without sign. number
// (not blank): the receipt posting begins the text of a main entry with the receipt's
// number, except for tenants and owners (sub-account "M", "E" or "W"); another entry
// does not match, so of two receipts alike but for their number each finds its own.
enum class FindKind { Receipt, Payment };
QV_STD::Placed JrnFindEntry(int mdt, FindKind kind, const rt::PackedDate& date, int code, double amount, int index,
                            const QString& number = QString());

// How many entries of that month answer to the same as JrnFindEntry's: Found with count
// (0 when the month, read whole or never made, holds none); Damaged or Held as there,
// count 0 then.
[[nodiscard]] QV_STD::Read JrnCountEntries(int mdt, FindKind kind, const rt::PackedDate& date, int code, double amount,
                                           int index, int& count, const QString& number = QString());

// Why the month journal of date could not be read, for a box: "das Journal <path> ist
// beschädigt" or "... ist in Bearbeitung".
QString JrnUnreadText(int mdt, const rt::PackedDate& date, QV_STD::Read read);

// The journal entry of a payment and of a receipt of the person books.
inline QV_STD::Placed JrnFindPayment(int mdt, const RBX_F::ZbRecord& zb)
{
    return JrnFindEntry(mdt, FindKind::Payment, zb.ZahlDatum, zb.BuArt, zb.Betrag, zb.AdrIdx);
}
// How many journal entries answer to a payment alike to zb (a customer paying the same
// part twice on one day books two entries that only their places tell apart).
[[nodiscard]] inline QV_STD::Read JrnCountPayments(int mdt, const RBX_F::ZbRecord& zb, int& count)
{
    return JrnCountEntries(mdt, FindKind::Payment, zb.ZahlDatum, zb.BuArt, zb.Betrag, zb.AdrIdx, count);
}
// A receipt of a rental unit without address was posted to the unit's sub-account
// ("W" and the unit number): its entry carries the unit number.
inline QV_STD::Placed JrnFindReceipt(int mdt, const RBX_F::RbRecord& rb)
{
    return JrnFindEntry(mdt, FindKind::Receipt, rb.BelDatum, rb.BelTyp, rb.Brutto, rb.AdrIdx > 0 ? rb.AdrIdx : rb.WhgNr,
                        rb.BelNr.str().trimmed());
}

// 0 when the date lies in the open journal month (FbMonat, FbJahr; periods 0 and 13 take
// any date of their year), 1 when not.
int DateOutOfMonth(const rt::PackedDate& date);
int DateOutOfMonth(const QString& packedDate);

// ---- Account lookup --------------------------------------------------------------------

// Length of the account number at the start of a designation (at most 4), 0 for none.
int KtoNrLen(const QString& text);
// Position where the name begins (leading digits + 2); the leading digits in digits.
int LeadDigits(const QString& text, QString& digits);
// Account key in the loaded chart: mode 1 by number prefix, 2 by name part, 0 chooses
// (and hands the choice back). text is right-trimmed in place. 0 when none.
int KtoFind(int& mode, QString& text);
// Account key of the Per account of an identifier of the lists FBK, UMSK, WEGK, ZAK, ZEK.
int FbkKonto(const QString& key);
int UmsKonto(const QString& key);
int WegKonto(const QString& key);
int ZakKonto(const QString& key);
int ZekKonto(const QString& key);
// Both account texts in the chart of client company and year: 3 when both were found
// (keys set), else 0 after a box or an error-log line. Texts are right-trimmed in place.
int KtoCheck(int mdt, int jahr, QString& perText, QString& anText, int& perKey, int& anKey);
// Lowest key 1..250 that no account 1..count uses; 0 when all are used.
int KplFreeKey(int count);
// Letter and address code of a sub-account; 0 for index 0 or below and for a rental
// unit, else 1. Reads the address into the address buffers.
int SubAcctText(int type, int index, QString& letter, QString& code);

// The items (text and item data) of one of the Fibu lists ("adrtyp", "monate", "jahre",
// "knnlstfb" ...) that fill combo boxes; false for an unknown list name.
struct ListItem {
    QString text;
    int data = 0;
};
bool ListItems(const QString& list, int from, int to, std::vector<ListItem>& items);

} // namespace FIBU_U
