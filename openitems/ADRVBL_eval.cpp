// The payables evaluation: open supplier receipts on the key date, their pre-marks and
// sums, the payment appointment of kind KRD, and the status steps on the list.
#include "ADRVBL_eval.h"

#include "ADR_F.h"
#include "Busy.h"
#include "Dialogs.h"
#include "MDT_F.h"
#include "OfpShared.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_who.h"
#include "RBX_F_person.h"
#include "SLL_F.h"

#include <unordered_map>

namespace {

const QString Krd = QStringLiteral("KRD");

// Packed dates compare byte by byte as unsigned values, which is their order in time
// (also from 2028 on, where the year byte passes 127); no date is earlier than all.
bool later(const rt::PackedDate& a, const rt::PackedDate& b) { return a.b > b.b; }

rt::PackedDate addDays(const rt::PackedDate& d, int days) { return QV_STD::PackedAddDays(d, days); }

bool bit(int b) { return QV_STD::BitTest(RBX_F::Rb.Status, b) != 0; }

} // namespace

void PayablesList::CalcOpBtg()
{
    const RBX_F::RbRecord& rb = RBX_F::Rb;
    OpVoll = 1;
    OpBtg = QV_STD::AmtRound(rb.Brutto);
    // A payment dated after the key date does not count at all.
    if (!later(rb.ZahlDatum, rt::PackedDate::fromChars(Stichtag))) {
        const double settled = QV_STD::AmtRound(rb.Bezahlt + rb.Skonto);
        OpBtg = QV_STD::AmtRound(OpBtg - settled);
        if (rb.Bezahlt != 0) OpVoll = 0;
    }
    OpMahn = QV_STD::BitTest(rb.Status, RBX_F::RbDun1);
    OpSkonto = rb.Skonto != 0 ? 0.0 : QV_STD::AmtRound(OpBtg / 100 * ZaSktp);
}

void PayablesList::BankKeysInit()
{
    AutoBC = false;
    OfpJahr = rt::PackedDate::fromChars(Stichtag).year();
    RBX_F::RbHead.Gruppe = Krd;
    RBX_F::RbFile("open", MDT_F::MdtNr, OfpJahr, 0);
    RBX_F::RbFile("get", MDT_F::MdtNr, OfpJahr, 0);
    AutoBC = OfpShared::HouseBankKeysRead(HouseBankKeys);
}

void PayablesList::CloseBook()
{
    read_.clear();
    lastRead_ = RBX_F::RbRecord();
    RBX_F::RbHead.Gruppe = Krd;
    RBX_F::RbFile("close", MDT_F::MdtNr, OfpJahr, 0);
}

void PayablesList::ReadOfp()
{
    ImportUndo();
    orderedRead_.assign(ListMax + 1, false);
    OfpListe.assign(ListMax + 1, 0);
    OfpDates.assign(ListMax + 1, rt::PackedDate());
    OfpNumbers.assign(ListMax + 1, rt::Fixed<10>());
    OfpPersons.assign(ListMax + 1, RBX_F::RbAnyPerson);
    OfpGross.assign(ListMax + 1, RBX_F::RbAnyGross);
    OfpShown.assign(ListMax + 1, 0.0);
    OfpBeFlags.assign(ListMax + 1, 0);
    SumOffen = 0;
    const rt::PackedDate key = rt::PackedDate::fromChars(Stichtag);
    OfpJahr = key.year();
    const rt::PackedDate limit = addDays(key, Vorlauf);

    const int mdt = MDT_F::MdtNr;
    RBX_F::RbHead.Gruppe = Krd;
    // The book stays open over the loop, also when the evaluation did not open it.
    RBX_F::RbFile("ot", mdt, OfpJahr, 0);
    const bool readable = RBX_F::RbFile("get", mdt, OfpJahr, 0) == 1;
    const int count = RBX_F::RbHead.AnzDat;
    // The records in one read of the book, each decoded once into the receipt buffer.
    const QByteArray bytes = readable && count > 0 ? RBX_F::BookRecords("RB", mdt, OfpJahr) : QByteArray();
    const RBX_F::BookBytes<RBX_F::RbRecord> book(bytes);
    int n = 0;
    bool full = false;
    read_.assign(1, Listed());
    for (int r = 1; r <= count; ++r) {
        book.read(r, RBX_F::Rb);
        CalcOpBtg();
        const double a = QV_STD::AmtRound(OpBtg);
        if (a == 0 || later(RBX_F::Rb.BelDatum, limit)) continue;
        if (n >= ListMax) {
            // One more qualifies than the list holds: the user must know the list and
            // its sum are short.
            full = true;
            break;
        }
        ++n;
        read_.push_back({RBX_F::Rb.AdrIdx, RBX_F::Rb.BelDatum, bit(RBX_F::RbDun1), OpBtg});
        lastRead_ = RBX_F::Rb;
        OfpListe[n] = r;
        OfpDates[n] = RBX_F::Rb.BelDatum;
        OfpNumbers[n] = RBX_F::Rb.BelNr;
        OfpPersons[n] = RBX_F::Rb.AdrIdx;
        orderedRead_[std::size_t(n)] = bit(RBX_F::RbDun1);
        OfpGross[n] = RBX_F::Rb.Brutto;
        OfpShown[n] = a;
        // Credits and overpaid receipts are listed but not summed.
        if (a > 0) SumOffen = QV_STD::Round2(SumOffen + a);
        if ((r & 255) == 0) rt::doEvents();
    }
    OfpListe[0] = n;
    RBX_F::RbFile("ct", mdt, OfpJahr, 0);
    if (full)
        rt::MsgBox(QStringLiteral("Es werden nur die ersten 20000 offenen Posten angezeigt!"),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Verbindlichkeiten"));
}

bool PayablesList::ReadItem(int i)
{
    if (i < 1 || i > OfpCount()) return false;
    RBX_F::RbHead.Gruppe = Krd;
    return itemAt(i, RBX_F::RbFindKept(MDT_F::MdtNr, OfpJahr, itemWho(i), OfpRec(i)));
}

bool PayablesList::itemAt(int i, const QV_STD::Placed& found)
{
    const int at = found.found() ? found.place : 0;
    if (at == 0) {
        // The receipt left the book, or cannot be told (a damaged book, told by its check,
        // or two receipts answering to it): nothing of it is shown as open.
        RBX_F::Rb = RBX_F::RbRecord();
        CalcOpBtg();
        OpBtg = 0;
        OfpShown[std::size_t(i)] = 0;
        return false;
    }
    followItem(i, at);
    CalcOpBtg();
    OfpShown[std::size_t(i)] = QV_STD::AmtRound(OpBtg);
    return true;
}

RBX_F::RbRecord PayablesList::itemWho(int i) const
{
    const auto at = std::size_t(i);
    return RBX_F::RbWho(OfpNumbers[at], OfpDates[at], OfpPersons[at], OfpGross[at]);
}

OfpPay::Row PayablesList::BatchRow(int i, const QString& zBetrag, const QString& zDatum, const QString& bankCode,
                                   const QString& vwz) const
{
    const auto at = std::size_t(i);
    return {OfpRec(i), zBetrag, zDatum, bankCode, vwz, OfpNumbers[at], OfpDates[at], OfpShown[at], OfpPersons[at],
            OfpGross[at]};
}

void PayablesList::followItem(int i, int rec)
{
    const int was = OfpRec(i);
    if (rec == was) return;
    OfpListe[std::size_t(i)] = OfpMarked(i) ? -rec : rec;
    auto matched = OfpZahl.extract(was);
    if (!matched.empty()) {
        matched.key() = rec;
        OfpZahl.insert(std::move(matched));
    }
}

bool PayablesList::keptWrite(int i, const std::function<int(int rec)>& write)
{
    const int mdt = MDT_F::MdtNr;
    RBX_F::RbHead.Gruppe = Krd;
    const RBX_F::RbRecord who = itemWho(i);
    const QV_STD::Placed found = RBX_F::RbLockKept(mdt, OfpJahr, who, OfpRec(i));
    if (found.ambiguous) RBX_F::RbTellAmbiguous(who, QStringLiteral("Verbindlichkeiten"));
    if (!found.found()) return false;
    const int at = found.place;
    followItem(i, at);
    const bool done = write(at) == 1;
    RBX_F::RbHead.Gruppe = Krd;
    RBX_F::RbFile("unlock", mdt, OfpJahr, at);
    return done;
}

void PayablesList::OfpPremark()
{
    const rt::PackedDate dueLimit = addDays(rt::PackedDate::fromChars(Stichtag), Vorlauf - ZahlZiel);
    SumMarkiert = 0;
    ADR_F::AdrHead.Grp = Krd;
    ADR_F::AdrFile("ot");
    RBX_F::RbHead.Gruppe = Krd;
    RBX_F::RbFile("ot", MDT_F::MdtNr, OfpJahr, 0);
    const int n = OfpCount();
    // The receipts ReadOfp has just decoded serve once more; each supplier's flag is read
    // once, the address buffers ending with the last item's supplier.
    std::vector<Listed> read;
    read.swap(read_);
    const bool fresh = int(read.size()) == n + 1;
    std::unordered_map<int, int> flags;
    int lastRead = 0, lastAddress = 0;
    for (int i = 1; i <= n; ++i) {
        Listed item;
        if (fresh) {
            item = read[std::size_t(i)];
        } else {
            ReadItem(i);
            item = {RBX_F::Rb.AdrIdx, RBX_F::Rb.BelDatum, bit(RBX_F::RbDun1), OpBtg};
        }
        if (item.adr > 0) {
            lastAddress = item.adr;
            const auto known = flags.find(item.adr);
            if (known != flags.end()) {
                OfpBeFlags[i] = known->second;
            } else {
                ADR_F::AdrFile("get", item.adr);
                lastRead = item.adr;
                OfpBeFlags[i] = QV_STD::BitTest(ADR_F::AdrVal.Flags, 0) != 0 ? 1 : 0;
                flags.emplace(item.adr, OfpBeFlags[i]);
            }
        }
        const double a = QV_STD::AmtRound(item.open);
        if (later(dueLimit, item.date) && !item.dunned) {
            // Due: marked for payment unless the supplier collects by direct debit or
            // nothing is owed.
            const bool mark = OfpBeFlags[i] == 0 && a > 0;
            OfpListe[i] = mark ? -OfpRec(i) : OfpRec(i);
        }
        if (OfpMarked(i)) SumMarkiert = QV_STD::Round2(SumMarkiert + a);
        if ((i & 255) == 0) rt::doEvents();
    }
    // The receipt buffer and its amounts end with the last item's, as read one by one.
    if (fresh && n > 0) {
        RBX_F::Rb = lastRead_;
        CalcOpBtg();
    }
    lastRead_ = RBX_F::RbRecord();
    if (lastAddress != lastRead) ADR_F::AdrFile("get", lastAddress);
    RBX_F::RbFile("ct", MDT_F::MdtNr, OfpJahr, 0);
    ADR_F::AdrFile("ct");
}

void PayablesList::TrmZahlung(int mdt)
{
    const int k = SLL_F::SllKindNo(Krd);
    if (k < 0) return;
    rt::PackedDate due;
    const int n = OfpCount();
    // The evaluation has closed its book by now: it is opened once for the loop.
    RBX_F::RbHead.Gruppe = Krd;
    RBX_F::RbFile("ot", MDT_F::MdtNr, OfpJahr, 0);
    for (int i = 1; i <= n; ++i) {
        if (OfpBeFlags[i] != 0) continue;
        ReadItem(i);
        const rt::PackedDate& d = OfpDates[i];
        if (!d.isNull() && !bit(RBX_F::RbDun1) && (due.isNull() || later(due, d))) due = d;
    }
    RBX_F::RbFile("ct", MDT_F::MdtNr, OfpJahr, 0);
    if (SLL_F::SllFile("lock", mdt) != 1) return;
    if (!due.isNull() && TrmModus == -1)
        SLL_F::SllKindSet(mdt, k, addDays(due, ZahlZiel));
    else
        SLL_F::SllKindSetCur(mdt, k);
    SLL_F::SllFile("unlock", mdt);
}

std::array<QString, 9> PayablesList::OfpRowTexts(int i)
{
    if (!ReadItem(i)) return {};
    return rowTexts(i);
}

std::vector<std::array<QString, 9>> PayablesList::OfpListTexts()
{
    std::vector<std::array<QString, 9>> texts;
    const int n = OfpCount();
    if (n < 1) return texts;
    std::vector<RBX_F::RbRecord> whos, receipts;
    whos.reserve(std::size_t(n));
    for (int i = 1; i <= n; ++i) whos.push_back(itemWho(i));
    RBX_F::RbHead.Gruppe = Krd;
    const std::vector<QV_STD::Placed> found = RBX_F::RbFindKeptAll(MDT_F::MdtNr, OfpJahr, whos, receipts);
    texts.reserve(whos.size());
    for (int i = 1; i <= n; ++i) {
        RBX_F::Rb = receipts[std::size_t(i - 1)];
        texts.push_back(itemAt(i, found[std::size_t(i - 1)]) ? rowTexts(i) : std::array<QString, 9>{});
    }
    return texts;
}

std::array<QString, 9> PayablesList::rowTexts(int i) const
{
    std::array<QString, 9> t;
    const RBX_F::RbRecord& rb = RBX_F::Rb;
    t[0] = OfpMarked(i) ? QStringLiteral("Z") : QStringLiteral(" ");
    t[1] = QV_STD::RTrim(rb.BelNr.str());
    t[2] = QV_STD::PackedToText(rb.BelDatum);
    t[3] = QV_STD::RTrim(rb.Name.str()) + " * " + QV_STD::RTrim(rb.Betreff.str());
    t[4] = QV_STD::RTrim(rb.AdrCode.str());
    t[5] = QV_STD::AmtFormat(0, 0, OpBtg);
    t[6] = OfpTexte[OpVoll];
    t[7] = OfpTexte[bit(RBX_F::RbDun1) + 1] + OfpTexte[2 * bit(RBX_F::RbPayReceived) + 1];
    t[8] = OfpBeFlags[i] != 0 ? QStringLiteral("BE") : QString();
    return t;
}

// Marks or unmarks item i (its receipt read last) and keeps SumMarkiert the sum of the
// open amounts of the marked items.
void PayablesList::markTo(int i, bool marked)
{
    if (OfpMarked(i) == marked) return;
    const double a = QV_STD::AmtRound(OpBtg);
    SumMarkiert = QV_STD::Round2(SumMarkiert + (marked ? a : -a));
    OfpListe[i] = marked ? -OfpRec(i) : OfpRec(i);
}

PayablesList::StepResult PayablesList::OfpStep(const QString& cmd, int i)
{
    StepResult res;
    if (OfpCount() < 1 || i < 1 || i > OfpCount()) return res;
    const int mdt = MDT_F::MdtNr;
    // Each write finds the item's receipt again under its record lock; a refused lock or
    // a receipt gone changes nothing, and the item keeps its mark as the receipt its bits.
    const auto status = [&](int b, int on) {
        return keptWrite(i, [&](int rec) { return RBX_F::RbStatusSet(mdt, OfpJahr, rec, b, on); });
    };
    const auto level = [&](int dir) {
        const bool written = keptWrite(i, [&](int rec) { return RBX_F::RbDunLevel(mdt, OfpJahr, rec, dir); });
        // What this list wrote it knows: its own order mark is no other run's.
        if (written && std::size_t(i) < orderedRead_.size()) orderedRead_[std::size_t(i)] = bit(RBX_F::RbDun1);
        return written;
    };

    if (cmd == "set") {
        ReadItem(i);
        // A transfer issued to a direct-debit supplier: "set" marks its payment received.
        if (bit(RBX_F::RbDebitIssued) && OfpBeFlags[i] != 0) return OfpStep(QStringLiteral("ze"), i);
        markTo(i, !OfpMarked(i));
        res.done = true;
        res.cursorDown = true;
        return res;
    }
    if (cmd == "next") {
        ReadItem(i);
        const bool written = !bit(RBX_F::RbDun1) ? level(1) : status(RBX_F::RbPayReceived, 1);
        if (written) markTo(i, false);
        res.done = true;
        return res;
    }
    if (cmd == "back") {
        ReadItem(i);
        if (bit(RBX_F::RbPayReceived)) {
            status(RBX_F::RbPayReceived, 0);
        } else if (bit(RBX_F::RbDun1)) {
            if (level(-1)) markTo(i, !OfpMarked(i));
        }
        res.done = true;
        return res;
    }
    if (cmd == "ze") {
        ReadItem(i);
        if (bit(RBX_F::RbPayReceived)) {
            res.clearPayment = status(RBX_F::RbPayReceived, 0);
            if (res.clearPayment) OfpZahl.erase(OfpRec(i));
        } else {
            status(RBX_F::RbPayReceived, 1);
        }
        res.done = true;
        res.cursorDown = true;
        return res;
    }
    return res;
}
