// The payment-order run of the payables: the marked items become payments from the
// sender bank, merged per supplier when asked, issued as slips or collector items, and
// the paid receipts marked as ordered.
#include "ADRVBL_eval.h"

#include "ADR_F.h"
#include "Clock.h"
#include "Dialogs.h"
#include "Globals.h"
#include "MDT_F.h"
#include "OfpShared.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_run.h"
#include "RBX_F_who.h"
#include "ZVX_U.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <utility>

namespace {

const QString Krd = QStringLiteral("KRD");

bool later(const rt::PackedDate& a, const rt::PackedDate& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.b[i] != b.b[i]) return a.b[i] > b.b[i];
    return false;
}

QString todayPacked()
{
    const QString text = Heute.isEmpty() ? rt::Today().toString(QStringLiteral("dd.MM.yyyy")) : Heute;
    return QV_STD::DateToPacked(text);
}

// The figures of an order's note: 1 the order is a printed slip, 0 a collector item; the
// collector file as it was before the order's item was appended (collectorFile).
constexpr int PoSlip = 0, PoCollectorIno = 1, PoCollectorBorn = 2;

// Which file the collector is: its inode and its birth time. An append and the clearing
// run's processed marks write into the file; the run's purge writes the collector anew
// beside it and puts it in its place, and an emptied collector is removed. So while the
// file is the one an order's note names, no clearing run has taken orders out of it
// since. {0, 0} when there is none, or the file system does not tell the birth time.
std::pair<qint64, qint64> collectorFile()
{
    struct statx st {};
    const QByteArray path = QFile::encodeName(QV_STD::FileNative(ZVX_U::ZvDataDir() + QStringLiteral("ZVX.qvd")));
    if (::statx(AT_FDCWD, path.constData(), 0, STATX_INO | STATX_BTIME, &st) != 0 || (st.stx_mask & STATX_BTIME) == 0)
        return {0, 0};
    return {qint64(st.stx_ino), qint64(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec};
}

// The collector holds the item (its processed mark aside): the order was appended.
// Read under the collector's lock; a collector not made holds nothing. file gets which
// file it is, read under the same lock (collectorFile).
QV_STD::Read collectorHolds(const ZVX_U::ZvxRecord& item, bool& holds, std::pair<qint64, qint64>& file)
{
    holds = false;
    file = {0, 0};
    if (!QV_STD::FileExists(ZVX_U::ZvDataDir() + QStringLiteral("ZVX.qvd"))) return QV_STD::Read::Found;
    if (ZVX_U::ZvxLock(-1) != 1) return QV_STD::Read::Held;
    file = collectorFile();
    // The lock held here is the one the collector's read uses.
    std::vector<bool> out;
    const QV_STD::Read read = ZVX_U::ZvxWentOut({item}, 1, out);
    holds = out[0];
    ZVX_U::ZvxUnlock(-1);
    return read;
}

// OK goes on, Cancel stops the run.
bool goOn(const QString& text, const QString& name)
{
    return rt::MsgBox(text + QStringLiteral("\r\n") + name, rt::OkCancel | rt::Exclamation,
                      QStringLiteral("Zahlungskonto"))
           == rt::Answer::Ok;
}

} // namespace

PayOrder::Purpose PayablesList::ZweckZeilen(const QString& kdnr, const QString& belNr, const QString& betreff,
                                            bool textFlag, int items, const rt::PackedDate& from,
                                            const rt::PackedDate& to, const QString& nrList)
{
    PayOrder::Purpose z;
    if (items > 1) {
        z[0] = kdnr.trimmed() + QLatin1Char(' ') + QV_STD::PackedToText(from) + QStringLiteral(" - ")
               + QV_STD::PackedToText(to);
        z[1] = nrList;
        return z;
    }
    if (!kdnr.trimmed().isEmpty()) z[0] = QStringLiteral("KN ") + kdnr.trimmed();
    else if (textFlag) z[1] = betreff.trimmed();
    if (!belNr.trimmed().isEmpty()) z[0] = QV_STD::RTrim(z[0]) + QStringLiteral(" RN ") + belNr.trimmed();
    if (z[0].isEmpty()) {
        z[0] = z[1];
        z[1].clear();
    }
    return z;
}

PayablesList::PayRun PayablesList::PayOrders(const PayOrder::Party& abs, const PayIssue& issue,
                                             const std::function<bool()>& askAbort,
                                             const std::function<bool(const PayRun&)>& print)
{
    PayRun run;
    QStringList notWritten, issuedBefore;
    const int mdt = MDT_F::MdtNr;
    const int n = OfpCount();
    // An order went out: its note records it, and every receipt of the payment is ordered
    // and leaves the marks. Each is found again by who it is under its lock; one gone, or
    // no longer open by what the order paid, is not marked ordered and is named.
    const auto ordered = [&](RBX_F::BookingMark& note, const std::vector<int>& items) {
        note.finished(int(items.size()), RBX_F::RunStepBooked);
        for (int k : items) {
            const double open = OfpShown[std::size_t(k)];
            const bool written = keptWrite(k, [&](int rec) {
                CalcOpBtg();
                if (QV_STD::AmtRound(OpBtg) != open) return 0;
                if (QV_STD::BitTest(RBX_F::Rb.Status, RBX_F::RbDun1) != 0) return 1;
                return RBX_F::RbDunLevel(mdt, OfpJahr, rec, 1);
            });
            if (!written) notWritten << OfpShared::ReceiptName(OfpNumbers[std::size_t(k)], OfpDates[std::size_t(k)]);
            // Ordered by this list: ordering it again from here is the user's choice.
            else if (std::size_t(k) < orderedRead_.size()) orderedRead_[std::size_t(k)] = true;
            OpBtg = open;   // the item leaves the marked sum with what it was marked for
            markTo(k, false);
        }
    };
    // Printed slips issued and not yet printed: their notes stand at their issue.
    struct Unprinted {
        std::unique_ptr<RBX_F::BookingMark> note;
        std::vector<int> items;
    };
    std::vector<Unprinted> unprinted;
    // Items of payments issued in this run: a slip not yet printed keeps its items
    // marked, and none of them is paid again by a later payment of the run.
    std::vector<bool> taken(std::size_t(n) + 1, false);
    // An order a run left on the way is finished or told first. A receipt ordered since
    // the list was read (by that repair, or by another run of a list read before) is not
    // ordered again: the run says which it found. One that the repair left open is not
    // ordered in this run either, before the user has read what the repair said: it keeps
    // its mark for the next run.
    const OfpShared::CutOrders cut(Krd, mdt, OfpJahr);
    QStringList cutBefore;
    for (int i = 1; i <= n; ++i) {
        if (!OfpMarked(i)) continue;
        const bool read = ReadItem(i);
        const QString name = OfpShared::ReceiptName(OfpNumbers[std::size_t(i)], OfpDates[std::size_t(i)]);
        if (read && orderedRead_.size() > std::size_t(i) && !orderedRead_[std::size_t(i)]
            && QV_STD::BitTest(RBX_F::Rb.Status, RBX_F::RbDun1) != 0) {
            issuedBefore << name;
            OpBtg = OfpShown[std::size_t(i)];   // the item leaves the marked sum with what it was marked for
            markTo(i, false);
        } else if (cut.named(itemWho(i))) {
            cutBefore << name;
            taken[std::size_t(i)] = true;
        }
    }
    OfpShared::TellIssuedBefore(issuedBefore, QStringLiteral("Zahlungskonto"));
    OfpShared::TellCutLeftOut(cutBefore, QStringLiteral("Zahlungskonto"));
    issuedBefore.clear();
    // Receipts left out of the run's orders because another copy's order names them.
    QStringList heldElsewhere, leftElsewhere;
    ADR_F::AdrHead.Grp = Krd;
    for (int i = 1; i <= n && !run.stopped; ++i) {
        if (OfpMarked(i) && !taken[std::size_t(i)] && ReadItem(i) && QV_STD::AmtRound(OpBtg - OpSkonto) > 0) {
            const RBX_F::RbRecord first = RBX_F::Rb;
            Payment pay;
            pay.name = QV_STD::RTrim(first.Name.str());
            pay.empNr = first.AdrIdx > 0 ? first.AdrIdx : 0;
            PayOrder::Slip& s = pay.slip;
            s.abs = abs;
            if (first.AdrIdx < 1) {
                ADR_F::AdrFile(QStringLiteral("init"));
                s.emp = PayOrder::Party{};
                s.emp[0] = first.Name.str();
            } else {
                s.emp = PayOrder::Payee(first.AdrIdx);
            }
            double amount = QV_STD::AmtRound(OpBtg - OpSkonto);
            double skonto = OpSkonto;
            pay.items.push_back(i);
            rt::PackedDate from = first.BelDatum, to = first.BelDatum;
            QString nrList = QStringLiteral("R# ") + QV_STD::RTrim(first.BelNr.str());
            if (SammlerK != 0 && first.AdrIdx > 0) {
                for (int j = i + 1; j <= n; ++j) {
                    if (!OfpMarked(j) || taken[std::size_t(j)] || !ReadItem(j) || RBX_F::Rb.AdrIdx != first.AdrIdx)
                        continue;
                    amount = QV_STD::Round2(amount + QV_STD::AmtRound(OpBtg - OpSkonto));
                    skonto = QV_STD::Round2(skonto + OpSkonto);
                    if (later(RBX_F::Rb.BelDatum, to)) to = RBX_F::Rb.BelDatum;
                    if (nrList.size() < 64) nrList += QLatin1Char(' ') + QV_STD::RTrim(RBX_F::Rb.BelNr.str());
                    pay.items.push_back(j);
                }
                ReadItem(i);   // the first item is the current receipt again
            }
            s.zweck = ZweckZeilen(s.emp[5], first.BelNr.str(), first.Betreff.str(), zvRbTextFlag != 0,
                                  int(pay.items.size()), from, to, nrList);
            if (OpSkonto != 0)
                s.zweck[1] += QStringLiteral(" Skt ") + QV_STD::AmtFormat(0, 0, skonto) + QLatin1Char(' ')
                              + QV_STD::CurrName(QV_STD::WhgModus);
            s.amount = amount;
            s.count = run.count;
            s.sum = run.sum;
            s.rnr = QV_STD::RTrim(first.BelNr.str());
            s.rdtm = QV_STD::PackedToText(first.BelDatum);
            s.sktPct = ZaSktp;
            s.skonto = OpSkonto;
            // The order's note, from its issue (a printed slip: through its print) to its
            // receipts marked ordered: a run that ends on the way leaves it to the next
            // open's repair, which finds out from the collector whether the order went out
            // and marks its receipts, or says so; a slip recorded printed has its receipts
            // marked, one not recorded printed is told to be checked.
            std::unique_ptr<RBX_F::BookingMark> note;
            bool claimed = true;
            if (amount > 0) {
                PayOrder::ClgFill(AbsIdx, abs, pay.empNr, s.emp, s.zweck, s.amount);
                QList<QByteArray> records{
                    QStringLiteral("Der Zahlungsauftrag an %1 über %2").arg(pay.name, QV_STD::AmtFormat(0, 0, amount)).toUtf8(),
                    rt::encodeRecord(ZVX_U::Zvx)};
                std::vector<RBX_F::RbRecord> whose;
                std::vector<bool> orderedBefore;
                for (int k : pay.items) {
                    whose.push_back(itemWho(k));
                    orderedBefore.push_back(std::size_t(k) < orderedRead_.size() && orderedRead_[std::size_t(k)]);
                }
                for (const RBX_F::RbRecord& who : whose) records << rt::encodeRecord(who);
                // The note is made where no other order names these receipts, and none
                // of them stands ordered.
                std::vector<OfpShared::Claim> claims;
                claimed = OfpShared::ClaimOrder(Krd, mdt, OfpJahr, whose, orderedBefore, RBX_F::RbDun1, claims, [&] {
                    note = std::make_unique<RBX_F::BookingMark>(Krd, mdt, OfpJahr, QStringLiteral("PO"), records);
                    note->stage(PoSlip, ClgFlag == 0 ? 1 : 0);
                    // Which collector the item goes into: a repair that does not find it
                    // there knows from this whether a clearing run may have taken it out since.
                    const auto [ino, born] = collectorFile();
                    note->stage(PoCollectorIno, ino);
                    note->stage(PoCollectorBorn, born);
                    note->finished(int(pay.items.size()), RBX_F::RunStepBooking);
                });
                if (claimed && !note) {
                    // Receipts another order names leave this payment, which is made
                    // again of the others. One issued meanwhile leaves the marks; one
                    // that another copy's order holds keeps its mark for a later run.
                    for (std::size_t j = 0; j < claims.size(); ++j) {
                        const int k = pay.items[j];
                        const QString name = OfpShared::ReceiptName(OfpNumbers[std::size_t(k)], OfpDates[std::size_t(k)]);
                        if (claims[j] == OfpShared::Claim::Free) continue;
                        taken[std::size_t(k)] = true;
                        if (claims[j] == OfpShared::Claim::Held) heldElsewhere << name;
                        else if (claims[j] == OfpShared::Claim::Left) leftElsewhere << name;
                        else if (claims[j] == OfpShared::Claim::Unread) notWritten << name;
                        else {
                            issuedBefore << name;
                            OpBtg = OfpShown[std::size_t(k)];
                            markTo(k, false);
                        }
                    }
                    --i;
                    continue;
                }
            }
            if (amount <= 0) {
                // A credit note of the supplier took the payment to nothing: no order.
                if (!goOn(QStringLiteral("Der Zahlbetrag ist nicht größer als 0:"), pay.name)) run.stopped = true;
            } else if (!claimed) {
                if (!goOn(QStringLiteral("Der Zahlungsauftrag wurde nicht ausgegeben: das Belegbuch ist an einem anderen "
                                         "Arbeitsplatz gesperrt:"),
                          pay.name))
                    run.stopped = true;
            } else if (!note->ok()) {
                // The box names the note's file; the receipt stands as it was read.
                if (!goOn(QStringLiteral("Der Zahlungsauftrag wurde nicht ausgegeben: sein Vermerk ließ sich nicht anlegen:"),
                          pay.name + QStringLiteral("\r\n") + note->path()))
                    run.stopped = true;
            } else if (issue(pay) != 0) {
                if (!goOn(QStringLiteral("Fehlende oder falsche Kontendaten zu "), pay.name)) run.stopped = true;
            } else {
                ++run.count;
                run.sum = QV_STD::Round2(run.sum + amount);
                run.last = pay;
                for (int k : pay.items) taken[std::size_t(k)] = true;
                // A printed slip counts once it was printed; its note stands until then.
                if (print) unprinted.push_back({std::move(note), pay.items});
                else ordered(*note, pay.items);
            }
        }
        if (!run.stopped && askAbort && askAbort()) run.stopped = true;
    }
    OfpShared::TellClaimed(heldElsewhere, leftElsewhere, QStringLiteral("Zahlungskonto"));
    OfpShared::TellIssuedBefore(issuedBefore, QStringLiteral("Zahlungskonto"));
    bool printed = true;
    if (print) {
        printed = print(run) || unprinted.empty();
        // Closed unprinted, or the print failed: the notes go, the receipts stay as they
        // were and their items marked.
        if (printed)
            for (Unprinted& u : unprinted) ordered(*u.note, u.items);
        unprinted.clear();
    }
    OfpShared::TellNotWritten(notWritten, QStringLiteral("Zahlungskonto"));
    if (!run.stopped && printed) LtzZahlung = todayPacked();
    return run;
}

namespace RBX_F {

int RepairPayOrderMark(const BookingMarkData& m, BookingMark*)
{
    if (m.records.size() < 2) return 1;
    const QString what = QString::fromUtf8(m.records[0]);
    std::vector<RbRecord> receipts;
    QStringList names;
    for (qsizetype i = 2; i < m.records.size(); ++i) {
        receipts.push_back(rt::decodeRecord<RbRecord>(m.records[i]));
        names << OfpShared::ReceiptName(receipts.back().BelNr, receipts.back().BelDatum);
    }
    OfpShared::CutOrderRepaired(receipts);
    const QString listed = names.join(QStringLiteral(", "));
    bool issued = m.step == RunStepBooked;
    if (m.step == RunStepBooking && m.value(PoSlip) != 0) {
        // A printed slip leaves nothing to look at.
        RepairTell(what + QStringLiteral(" wurde unterbrochen: der Überweisungsträger wurde vielleicht schon gedruckt; ")
                   + QStringLiteral("die Belege %1 wurden nicht als angewiesen markiert. Bitte prüfen Sie den Ausdruck.").arg(listed));
        return 1;
    }
    if (m.step == RunStepBooking) {
        std::pair<qint64, qint64> file;
        const QV_STD::Read read = collectorHolds(rt::decodeRecord<ZVX_U::ZvxRecord>(m.records[1]), issued, file);
        if (read != QV_STD::Read::Found) return RepairLater;
        // Not in the collector, which is no longer the file the note names: a clearing
        // run has taken orders out of it since, this one perhaps among them. Nor when the
        // note names no collector (there was none yet, or its file was not told apart):
        // one made by this order's item may have been cleared and removed since. Neither
        // "issued" nor "not issued" can be told then.
        const std::pair<qint64, qint64> noted{m.value(PoCollectorIno), m.value(PoCollectorBorn)};
        if (!issued && (noted.second == 0 || file != noted)) {
            const QString why = noted.second != 0
                                    ? QStringLiteral("ein Clearinglauf hat seitdem Aufträge aus dem Zahlungsverkehr übernommen")
                                    : QStringLiteral("der Zahlungsverkehr enthält ihn nicht, ein Clearinglauf kann ihn aber "
                                                     "schon übernommen haben");
            RepairTell(what + QStringLiteral(" wurde unterbrochen; ob er ausgegeben wurde, lässt sich nicht feststellen: ") + why
                       + QStringLiteral(". Die Belege %1 wurden nicht als angewiesen markiert. Bitte prüfen Sie die "
                                        "Clearingdatei, bevor Sie sie erneut anweisen.")
                             .arg(listed));
            return 1;
        }
    }
    if (m.step < RunStepBooking || !issued) {
        RepairTell(what + QStringLiteral(" wurde unterbrochen und nicht ausgegeben; die Belege %1 bleiben offen.").arg(listed));
        return 1;
    }
    // Issued: its receipts are marked ordered, each found by who it is under its lock.
    const RbHeadRecord head = RbHead;
    RbHead.Gruppe = Krd;
    QStringList gone;
    for (const RbRecord& who : receipts) {
        const QV_STD::Placed at = RbLockKept(m.mdt, m.year, who, 0);
        if (!at.found() && !at.notThere() && !at.ambiguous) {
            RbHead = head;
            return RepairLater;
        }
        if (!at.found()) {
            gone << OfpShared::ReceiptName(who.BelNr, who.BelDatum);
            continue;
        }
        const bool marked = QV_STD::BitTest(Rb.Status, RbDun1) != 0 || RbDunLevel(m.mdt, m.year, at.place, 1) == 1;
        RbHead.Gruppe = Krd;
        RbFile(QStringLiteral("unlock"), m.mdt, m.year, at.place);
        if (!marked) {
            RbHead = head;
            return -1;
        }
    }
    RbHead = head;
    QString text = what + QStringLiteral(" wurde unterbrochen; er war ausgegeben, und seine Belege %1 wurden jetzt als "
                                         "angewiesen markiert.")
                              .arg(listed);
    if (!gone.isEmpty())
        text += QStringLiteral(" Nicht markiert (nicht mehr oder mehrfach im Belegbuch): %1.").arg(gone.join(QStringLiteral(", ")));
    RepairTell(text);
    return 1;
}

} // namespace RBX_F

int PayablesList::ClgSatz(const PayOrder::Party& abs, const Payment& pay)
{
    return PayOrder::ClgSatz(AbsIdx, abs, pay.empNr, pay.slip.emp, pay.slip.zweck, pay.slip.amount);
}
