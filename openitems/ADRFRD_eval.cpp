// The receivables evaluation: open items of the group's receipt book on the key date
// with their pre-marks and sums, the settlement-account rows of tenants and owners,
// and the status steps that write marks, dunning levels and payment bits.
#include "ADRFRD_data.h"

#include "ADR_F.h"
#include "Busy.h"
#include "DamageWatch.h"
#include "Dialogs.h"
#include "MDT_F.h"
#include "OBJ_F.h"
#include "OfpShared.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_who.h"
#include "RBX_F_person.h"

#include <unordered_map>

namespace ADRFRD_F {

namespace {

// Bit 0 of the address flags decides; both lists store the answer as LsFlag, -1 for direct debit
// and 0 without.
bool directDebit(const ADR_F::AdrValRecord& v) { return QV_STD::BitTest(v.Flags, 0) != 0; }

// 0 keeps everyone, 1 only those without direct debit, 2 only those with it.
bool optionKeeps(int option, bool debit)
{
    if (option == 1) return !debit;
    if (option == 2) return debit;
    // Reached by 0 and by every value other than 1 and 2, so an unknown option filters nothing.
    return true;
}

// Strictly later: two equal dates give false, so a receipt or payment dated on the key date itself
// still counts for that date.
bool later(const rt::PackedDate& a, const rt::PackedDate& b) { return a.b > b.b; }

// Adds or takes away an item's amount where its mark changes.
void markTo(FrdData& d, OfpItem& item, int mark, double amount)
{
    // The sum moves only when the item goes between marked and unmarked. Clearing an item that is
    // already unmarked changes nothing, so callers may pass 0 without testing first.
    if ((item.Markiert != 0) == (mark != 0)) {
        item.Markiert = mark;
        return;
    }
    // Marking a credit lowers the sum and unmarking raises it: with 200 marked, a credit of -50
    // gives 150, and taking its mark away gives 200 again.
    d.OfpMarkiert = QV_STD::Round2(d.OfpMarkiert + (mark != 0 ? amount : -amount));
    item.Markiert = mark;
}

} // namespace

// The group stands in a header shared by all users of the receipt book, so it is set before the
// book is touched, here and in the other entry points. BookOpen is true only when the open
// answered 1.
void OpenBook(FrdData& d)
{
    RBX_F::RbHead.Gruppe = d.AdrTyp;
    d.BookOpen = RBX_F::RbFile("open", MDT_F::MdtNr, d.OfpJahr, 0) == 1;
    RBX_F::RbFile("get", MDT_F::MdtNr, d.OfpJahr, 0);
    d.AutoBankCode = OfpShared::HouseBankKeysRead(d.HausbankBlzKto);
}

// Closes the book of the year OfpJahr names at this moment. ReadOfp sets that year from its key
// date, so the year must still be the one that was opened.
void CloseBook(FrdData& d)
{
    RBX_F::RbHead.Gruppe = d.AdrTyp;
    RBX_F::RbFile("close", MDT_F::MdtNr, d.OfpJahr, 0);
    d.BookOpen = false;
}

namespace {

// A receipt is identified by number, date and person; the stored place BelIdx is only a hint,
// because records can move while the list is shown.
RBX_F::RbRecord whoOf(const OfpItem& item) { return RBX_F::RbWho(item.BelNr, item.BelDatum, item.AdrIdx); }

// The item's receipt as found (Rb holds it), or none: its open amount, BelIdx following it.
bool itemAt(FrdData& d, OfpItem& item, const QV_STD::Placed& found)
{
    const int at = found.found() ? found.place : 0;
    // With no receipt, Rb is emptied so that the row texts do not show the receipt read before.
    // BelIdx then keeps its last known place.
    if (at == 0) RBX_F::Rb = RBX_F::RbRecord();
    else item.BelIdx = at;
    CalcOpBtg(d);
    if (at == 0) d.OpBetrag = 0;
    // The item's open amount follows the book at each read, so it can differ from what ReadOfp
    // first stored.
    item.Offen = QV_STD::AmtRound(d.OpBetrag);
    return at != 0;
}

// The row texts of item from its receipt in Rb and the values CalcOpBtg gave it.
std::array<QString, 9> rowTexts(const FrdData& d, const OfpItem& item)
{
    std::array<QString, 9> t;
    const RBX_F::RbRecord& rb = RBX_F::Rb;
    t[1] = QV_STD::RTrim(rb.BelNr.str());
    t[2] = QV_STD::PackedToText(rb.BelDatum);
    t[3] = QV_STD::RTrim(rb.Name.str()) + " * " + QV_STD::RTrim(rb.Betreff.str());
    t[4] = QV_STD::RTrim(rb.AdrCode.str());
    t[5] = QV_STD::AmtFormat(0, 0, d.OpBetrag);
    // StatusWort is one table for several uses: 0 and 1 are the kinds from OpArt, 2 to 4 the
    // dunning levels, 5 the issued order and 6 the received payment.
    t[6] = d.StatusWort[d.OpArt];
    t[0] = MarkLetter(item.Markiert, item.LsFlag, d.OpBetrag);
    // The order of the branches is the precedence: a received payment hides everything else, then
    // comes the direct debit, then a paid-out credit, and the dunning level shows only when none
    // of these applies.
    if (QV_STD::BitTest(rb.Status, RBX_F::RbPayReceived)) {
        t[7] = d.StatusWort[6];
    } else if (item.LsFlag != 0) {
        t[7] = QV_STD::BitTest(rb.Status, RBX_F::RbDebitIssued) ? d.StatusWort[5] : QString();
    } else if (d.OpBetrag < 0 && QV_STD::BitTest(rb.Status, RBX_F::RbDebitIssued)) {
        // A credit paid out by transfer is no dunning case.
        t[7] = d.StatusWort[5];
    } else {
        // Level 1 takes word 2 and level 3 takes word 4; level 0 leaves the column empty.
        t[7] = d.OpMahnStufe == 0 ? QString() : d.StatusWort[d.OpMahnStufe + 1];
    }
    t[8] = item.LsFlag != 0 ? QStringLiteral("BE") : QString();
    return t;
}

} // namespace

// Finds the receipt again and leaves it in Rb, with OpBetrag, OpArt and OpMahnStufe in d. Callers
// read these shared values right afterwards, and the next read replaces them. False means the
// receipt was not found; the amount is then 0.
bool ReadItem(FrdData& d, OfpItem& item, int mdt)
{
    RBX_F::RbHead.Gruppe = d.AdrTyp;
    return itemAt(d, item, RBX_F::RbFindKept(mdt, d.OfpJahr, whoOf(item), item.BelIdx));
}

// Runs write on the item's receipt while its record lock is held and returns what write returned.
// The callback gets the place found now, not the one the list remembered.
int KeptWrite(FrdData& d, OfpItem& item, int mdt, const std::function<int(int)>& write)
{
    RBX_F::RbHead.Gruppe = d.AdrTyp;
    const RBX_F::RbRecord who = RBX_F::RbWho(item.BelNr, item.BelDatum, item.AdrIdx);
    const QV_STD::Placed found = RBX_F::RbLockKept(mdt, d.OfpJahr, who, item.BelIdx);
    if (found.ambiguous) RBX_F::RbTellAmbiguous(who, QStringLiteral("Offene Posten"));
    // Returns 0 without calling write, which callers take as not written.
    if (!found.found()) return 0;
    const int at = found.place;
    item.BelIdx = at;
    const int done = write(at);
    // The callback may have used the shared header for another group, so the group is set again
    // before the unlock.
    RBX_F::RbHead.Gruppe = d.AdrTyp;
    RBX_F::RbFile("unlock", mdt, d.OfpJahr, at);
    return done;
}


// Works on the receipt in Rb as of OfpDatum, so both must be set before the call. Gross 100 with
// discount 2 and 50 paid by the key date leaves 48 open; if the payment is dated later, the full
// 100 is open.
void CalcOpBtg(FrdData& d)
{
    const RBX_F::RbRecord& rb = RBX_F::Rb;
    d.OpArt = 1;
    d.OpMahnStufe = 0;
    d.OpBetrag = QV_STD::AmtRound(rb.Brutto);
    if (!later(rb.ZahlDatum, d.OfpDatum)) {
        const double paid = QV_STD::AmtRound(rb.Skonto + rb.Bezahlt);
        d.OpBetrag = QV_STD::AmtRound(d.OpBetrag - paid);
        // A discount without a payment lowers the amount but leaves OpArt at 1.
        if (rb.Bezahlt != 0) d.OpArt = 0;
    }
    // The loop runs upwards, so the highest set bit wins: bits 1 and 2 together give level 2.
    for (int bit = 1; bit <= 3; ++bit)
        if (QV_STD::BitTest(rb.Status, bit)) d.OpMahnStufe = bit;
}

// Builds the list in one pass over the book: amount, date and direct-debit option filter, then
// each item gets its mark and goes into the sums. It also sets OfpDatum and OfpJahr, which later
// reads and writes of the items depend on.
void ReadOfp(FrdData& d, int mdt, const rt::PackedDate& keyDate)
{
    // Entry 0 is a filler, so that the rows count from 1 to OfpAnzahl.
    d.OfpLst.assign(1, OfpItem());
    d.OfpDatum = keyDate;
    d.OfpJahr = keyDate.year();
    int ziel = -d.ZIEL;
    // The limit lies ZIEL days before the key date. With ZIEL 14 and the key date on the 31st it
    // is the 17th: a receipt of the 16th is marked, one of the 17th is not.
    const rt::PackedDate limit = QV_STD::PackedAddDays(keyDate, ziel);
    d.OfpSumme = 0;
    d.OfpMarkiert = 0;
    d.OfpAnzahl = 0;

    // Bookings and payment orders a copy left on the way are finished or told first, so
    // that the list shows what went out.
    RBX_F::RbRepairBookings(d.AdrTyp, mdt, d.OfpJahr);
    ADR_F::AdrHead.Grp = d.AdrTyp;
    RBX_F::RbHead.Gruppe = d.AdrTyp;
    ADR_F::AdrFile("ot");
    // The book stays open over the loop, also when the evaluation did not open it: each
    // receipt is then one record read, not an open with the check of the whole book.
    RBX_F::RbFile("ot", mdt, d.OfpJahr, 0);
    const bool readable = RBX_F::RbFile("get", mdt, d.OfpJahr, 0) == 1;
    const int count = RBX_F::RbHead.AnzDat;
    // The records in one read of the book, each decoded once into the receipt buffer.
    const QByteArray bytes = readable && count > 0 ? RBX_F::BookRecords("RB", mdt, d.OfpJahr) : QByteArray();
    const RBX_F::BookBytes<RBX_F::RbRecord> book(bytes);
    bool capped = false;
    // Each person's direct-debit flag is read once per evaluation, however many of its
    // receipts are open; the address buffers end with the last receipt's address.
    std::unordered_map<int, bool> debits;
    int lastRead = 0, lastAddress = 0;
    for (int r = 1; r <= count; ++r) {
        book.read(r, RBX_F::Rb);
        CalcOpBtg(d);
        const double a = QV_STD::AmtRound(d.OpBetrag);
        const RBX_F::RbRecord& rb = RBX_F::Rb;
        // Only an amount of exactly 0 is settled; credits are negative and stay in the list.
        if (a == 0 || later(rb.BelDatum, keyDate)) continue;
        bool debit = false;
        if (rb.AdrIdx > 0) {
            lastAddress = rb.AdrIdx;
            const auto known = debits.find(rb.AdrIdx);
            if (known != debits.end()) {
                debit = known->second;
            } else {
                ADR_F::AdrFile("get", rb.AdrIdx);
                lastRead = rb.AdrIdx;
                debit = directDebit(ADR_F::AdrVal);
                debits.emplace(rb.AdrIdx, debit);
            }
        }
        // Filtered before the size check, so receipts the option leaves out do not use up room in
        // the list.
        if (!optionKeeps(d.AuswOption, debit)) continue;
        if (d.OfpAnzahl >= FrdData::OfpMax) {
            // One more qualifies than the list holds: never cut it silently.
            capped = true;
            break;
        }
        OfpItem item;
        item.BelIdx = r;
        item.BelDatum = rb.BelDatum;
        item.BelNr = rb.BelNr;
        item.Offen = a;
        item.AdrIdx = rb.AdrIdx;
        item.Brutto = rb.Brutto;
        item.LsFlag = debit ? -1 : 0;
        item.IssuedRead = QV_STD::BitTest(rb.Status, RBX_F::RbDebitIssued) != 0;
        d.OfpSumme = QV_STD::Round2(d.OfpSumme + a);
        if (later(limit, rb.BelDatum) && !QV_STD::BitTest(rb.Status, RBX_F::RbDebitIssued)) item.Markiert = -1;
        // Keeps the mark by age alone, before a received payment clears it. Taking the payment
        // back in OfpStep and the clearing in OfpMarkByVrr return to this value.
        item.AuswMarke = item.Markiert;
        // A payment marked as received is no longer due: unmarked, and not in the sum
        // of the marked items.
        if (QV_STD::BitTest(rb.Status, RBX_F::RbPayReceived)) item.Markiert = 0;
        if (item.Markiert != 0) d.OfpMarkiert = QV_STD::Round2(d.OfpMarkiert + a);
        d.OfpLst.push_back(item);
        ++d.OfpAnzahl;
        if ((r & 255) == 0) rt::doEvents();
    }
    // With receipts of persons 5, 7 and 5 again, the third takes its flag from the map and the
    // buffers still hold 7, so 5 is read once more.
    if (lastAddress != lastRead) ADR_F::AdrFile("get", lastAddress);
    RBX_F::RbFile("ct", mdt, d.OfpJahr, 0);
    ADR_F::AdrFile("ct");
    if (capped)
        rt::MsgBox(QStringLiteral("Es werden nur die ersten 20000 offenen Posten angezeigt!"),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Forderungen"));
}

// Makes one row per unit slot whose person has a balance other than 0, so a person standing in two
// slots gets two rows. For groups other than MTR and EGT the list stays empty.
void ReadVrr(FrdData& d, int mdt, const rt::PackedDate& keyDate)
{
    d.VrrAnzahl = 0;
    d.VrrLst.assign(1, VrrItem());
    const int year = keyDate.year();
    const int month = keyDate.month();
    ADR_F::AdrHead.Grp = d.AdrTyp;
    ADR_F::AdrFile("ot");
    ADR_F::VrrFile("ot", year);
    const bool tenants = d.AdrTyp == "MTR";
    // Set up before the reads; its path is asked after the loop, to tell a damaged file from
    // accounts that are in use.
    const QV_STD::DamageWatch damaged;
    QStringList unread;
    if (tenants || d.AdrTyp == "EGT") {
        OBJ_F::ObjFile("ot", mdt);
        OBJ_F::ObjFile("get", mdt, 0);
        const int units = OBJ_F::ObjHead.Anzahl;
        for (int b = 1; b <= units; ++b) {
            OBJ_F::ObjFile("get", mdt, b);
            const OBJ_F::ObjUnitRecord unit = OBJ_F::ObjUnit;
            for (int s = 0; s <= 9; ++s) {
                const int person = tenants ? unit.MtrNr[s] : unit.EgtNr[s];
                if (person <= 0) continue;
                ADR_F::AdrFile("get", person);
                const bool debit = directDebit(ADR_F::AdrVal);
                if (!optionKeeps(d.AuswOption, debit)) continue;
                const QString name = QV_STD::RTrim(QV_STD::RTrim(ADR_F::Adr.Name.str()) + ","
                                                   + QV_STD::RTrim(ADR_F::Adr.Vorname.str()));
                // A person account that does not read stands in no row: it is named below.
                if (ADR_F::VrrFile("get", year, person) != 1) {
                    unread << name;
                    continue;
                }
                double saldo = QV_STD::AmtRound(ADR_F::Vrr[0]);
                // Rounded at each step so that the test for 0 is exact. Carry-forward 100, January
                // 50 and February -150 give 0 for a key date in February, and the person gets no
                // row.
                for (int m = 1; m <= month && m <= 12; ++m) saldo = QV_STD::AmtRound(saldo + QV_STD::AmtRound(ADR_F::Vrr[m]));
                if (saldo == 0) continue;
                const rt::PackedDate from = tenants ? unit.MtrVon[s] : unit.EgtVon[s];
                const rt::PackedDate to = tenants ? unit.MtrBis[s] : unit.EgtBis[s];
                VrrItem v;
                v.AdrIdx = person;
                v.WNr = b;
                v.Text = (name + " (" + QV_STD::PackedToText(from) + " - " + QV_STD::PackedToText(to) + ")").left(48);
                v.Saldo = saldo;
                v.LsFlag = debit ? -1 : 0;
                v.Markiert = saldo > 0 ? -1 : 0;
                d.VrrLst.push_back(v);
                ++d.VrrAnzahl;
            }
        }
        OBJ_F::ObjFile("ct", mdt);
    }
    ADR_F::VrrFile("ct", year);
    ADR_F::AdrFile("ct");
    if (!unread.isEmpty())
        rt::MsgBox(QStringLiteral("Die Personenkonten von %1 Personen ließen sich nicht lesen (%2) und stehen nicht in der "
                                  "Liste: %3")
                       .arg(unread.size())
                       .arg(damaged.path().isEmpty() ? QStringLiteral("in Bearbeitung") : damaged.path() + QStringLiteral(" ist beschädigt"),
                            unread.join(QStringLiteral("; "))),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Forderungen"));
    double total = 0;
    for (int i = 1; i <= d.VrrAnzahl; ++i) total = QV_STD::Round2(total + QV_STD::AmtRound(d.VrrLst[i].Saldo));
    // Entry 0 is no row here but holds the total of the balances.
    d.VrrLst[0].Saldo = total;
}

QString MarkLetter(int markiert, int lsFlag, double amount)
{
    // Tested in this order, a marked credit gives Z even with direct debit; only amounts from 0
    // upwards are split into L and M.
    if (markiert == 0) return QStringLiteral(" ");
    if (amount < 0) return QStringLiteral("Z");
    return lsFlag != 0 ? QStringLiteral("L") : QStringLiteral("M");
}

std::array<QString, 9> OfpRowTexts(FrdData& d, int row)
{
    // A row outside the list gives nine empty texts, without a read of the book.
    if (row < 1 || row > d.OfpAnzahl) return {};
    OfpItem& item = d.OfpLst[row];
    ReadItem(d, item, MDT_F::MdtNr);
    return rowTexts(d, item);
}

std::vector<std::array<QString, 9>> OfpListTexts(FrdData& d)
{
    std::vector<std::array<QString, 9>> texts;
    if (d.OfpAnzahl < 1) return texts;
    std::vector<RBX_F::RbRecord> whos, receipts;
    whos.reserve(std::size_t(d.OfpAnzahl));
    for (int row = 1; row <= d.OfpAnzahl; ++row) whos.push_back(whoOf(d.OfpLst[row]));
    RBX_F::RbHead.Gruppe = d.AdrTyp;
    // One call looks up all rows, where OfpRowTexts does a lookup for each. The entries of found
    // and receipts stand in the order of whos, so row 1 is entry 0.
    const std::vector<QV_STD::Placed> found = RBX_F::RbFindKeptAll(MDT_F::MdtNr, d.OfpJahr, whos, receipts);
    texts.reserve(whos.size());
    for (int row = 1; row <= d.OfpAnzahl; ++row) {
        // itemAt and rowTexts work on Rb, so each receipt is put there before its turn.
        RBX_F::Rb = receipts[std::size_t(row - 1)];
        itemAt(d, d.OfpLst[row], found[std::size_t(row - 1)]);
        texts.push_back(rowTexts(d, d.OfpLst[row]));
    }
    return texts;
}

// Every command reads the receipt first and decides on the status in the book, not on the one
// shown. A bad row or an unknown command returns with done false.
StepResult OfpStep(FrdData& d, const QString& cmd, int row)
{
    StepResult res;
    if (d.OfpAnzahl < 1 || row < 1 || row > d.OfpAnzahl) return res;
    OfpItem& item = d.OfpLst[row];
    const int mdt = MDT_F::MdtNr;
    const auto get = [&] {
        ReadItem(d, item, mdt);
        return QV_STD::AmtRound(d.OpBetrag);
    };
    // Each write finds the item's receipt again under its record lock.
    const auto status = [&](int bit, int on) {
        const int written = KeptWrite(d, item, mdt, [&](int n) { return RBX_F::RbStatusSet(mdt, d.OfpJahr, n, bit, on); });
        // IssuedRead follows only a write that succeeded, so it keeps matching the book.
        if (written == 1 && bit == RBX_F::RbDebitIssued) item.IssuedRead = on != 0;
    };
    const auto level = [&](int dir) {
        KeptWrite(d, item, mdt, [&](int n) { return RBX_F::RbDunLevel(mdt, d.OfpJahr, n, dir); });
    };
    const bool debit = item.LsFlag != 0;
    // Tests the receipt in Rb, so it is meaningful only after get().
    const auto bit = [](int b) { return QV_STD::BitTest(RBX_F::Rb.Status, b) != 0; };

    if (cmd == "set") {
        const double a = get();
        // A debit order that is already out cannot be marked for issue again; the command then
        // switches the received payment instead.
        if (debit && bit(RBX_F::RbDebitIssued)) return OfpStep(d, QStringLiteral("ze"), row);
        markTo(d, item, item.Markiert != 0 ? 0 : -1, a);
        res.done = true;
        res.cursorDown = true;
        return res;
    }
    if (cmd == "next") {
        const double a = get();
        // An invoice without direct debit goes up one dunning level and keeps its mark. Direct
        // debits and credits go through two stages instead: first issued, then received.
        if (!debit && a >= 0) {
            level(1);
        } else if (!bit(RBX_F::RbDebitIssued)) {
            status(RBX_F::RbDebitIssued, 1);
            markTo(d, item, 0, a);
        } else {
            status(RBX_F::RbPayReceived, 1);
            markTo(d, item, 0, a);
        }
        res.done = true;
        return res;
    }
    if (cmd == "back") {
        const double a = get();
        if (!debit) {
            // Goes down one level, also for a credit without direct debit.
            level(-1);
        } else if (bit(RBX_F::RbPayReceived)) {
            // The stages are undone in reverse order: the received bit goes first, and the issued
            // bit only with the next call.
            status(RBX_F::RbPayReceived, 0);
        } else {
            status(RBX_F::RbDebitIssued, 0);
            markTo(d, item, item.Markiert != 0 ? 0 : -1, a);
        }
        res.done = true;
        return res;
    }
    if (cmd == "ze") {
        const double a = get();
        if (!bit(RBX_F::RbPayReceived)) {
            status(RBX_F::RbPayReceived, 1);
            if (!debit) markTo(d, item, 0, a);
        } else {
            status(RBX_F::RbPayReceived, 0);
            res.clearPayment = true;
            // The matched turnover goes together with the payment mark; ImportUndo then passes
            // this item over, because its Zahl is no longer set.
            item.Zahl = OfpImport::Payment();
            if (!debit) markTo(d, item, item.AuswMarke, a);
        }
        res.done = true;
        res.cursorDown = true;
        return res;
    }
    return res;
}

// Switches the mark in the list only; the receipts' items follow when OfpMarkByVrr runs.
bool VrrMark(FrdData& d, int row)
{
    if (row < 1 || row > d.VrrAnzahl) return false;
    VrrItem& v = d.VrrLst[row];
    v.Markiert = v.Markiert != 0 ? 0 : -1;
    return true;
}

void OfpMarkByVrr(FrdData& d)
{
    rt::HourGlass wait;
    // The last clearing row of a person decides for its items.
    std::unordered_map<int, bool> marked;
    for (int i = 1; i <= d.VrrAnzahl; ++i) marked[d.VrrLst[i].AdrIdx] = d.VrrLst[i].Markiert != 0;
    for (int j = 1; j <= d.OfpAnzahl; ++j) {
        OfpItem& item = d.OfpLst[j];
        const auto m = marked.find(item.AdrIdx);
        // A marked row restores the mark by age rather than setting one, so a receipt not yet due
        // stays unmarked. Items of persons without a row keep what they had.
        if (m != marked.end()) item.Markiert = m->second ? item.AuswMarke : 0;
    }
    // The marks above were set without markTo, so the sum is built anew from the book's current
    // amounts.
    d.OfpMarkiert = 0;
    RBX_F::RbHead.Gruppe = d.AdrTyp;
    bool held = false;
    for (int j = 1; j <= d.OfpAnzahl; ++j) {
        const OfpItem& item = d.OfpLst[j];
        if (item.Markiert == 0) continue;
        // Held from the first read to the end of the loop.
        if (!held) held = RBX_F::RbFile("ot", MDT_F::MdtNr, d.OfpJahr, 0) == 1;
        // A receipt no longer found adds nothing to the sum.
        if (!ReadItem(d, d.OfpLst[j], MDT_F::MdtNr)) continue;
        d.OfpMarkiert = QV_STD::Round2(d.OfpMarkiert + QV_STD::AmtRound(d.OpBetrag));
    }
    if (held) RBX_F::RbFile("ct", MDT_F::MdtNr, d.OfpJahr, 0);
}

} // namespace ADRFRD_F
