// What the receivables and the payables evaluation share.
#include "OfpShared.h"

#include "ADR_F.h"
#include "Dialogs.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_run.h"
#include "RBX_F_who.h"

namespace OfpShared {

namespace {

QString listed(const QStringList& receipts) { return receipts.join(QStringLiteral(", ")); }

// The receipts a payment order's note names: an order of the payables ("PO": its title,
// its collector item, then each receipt), or a run of the receivables ("ZL": its title,
// then each order's collector item followed by its receipt).
std::vector<RBX_F::RbRecord> namedBy(const RBX_F::BookingMarkData& m)
{
    std::vector<RBX_F::RbRecord> l;
    const bool run = m.kind == QLatin1String("ZL");
    for (qsizetype i = 2; i < m.records.size(); i += run ? 2 : 1) l.push_back(rt::decodeRecord<RBX_F::RbRecord>(m.records[i]));
    return l;
}

// Under the header lock: which of whose another order's note names, held or left, as the
// notes of both kinds stand beside the group's book now. left: a left note names any.
void notedNow(const QString& group, int mdt, int year, const std::vector<RBX_F::RbRecord>& whose,
              std::vector<Claim>& claims, bool& left)
{
    left = false;
    for (const char* kind : {"PO", "ZL"}) {
        for (const RBX_F::MarkSeen& note : RBX_F::RbMarksSeen(QString::fromLatin1(kind), group, mdt, year)) {
            for (const RBX_F::RbRecord& named : namedBy(note.data)) {
                for (std::size_t j = 0; j < whose.size(); ++j) {
                    if (!RBX_F::RbAnswersTo(named, whose[j])) continue;
                    // A living order decides over one left beside it.
                    if (note.held) claims[j] = Claim::Held;
                    else if (claims[j] != Claim::Held) claims[j] = Claim::Left;
                    left = left || !note.held;
                }
            }
        }
    }
}

} // namespace

bool HouseBankKeysRead(std::array<QString, 4>& keys)
{
    bool any = false;
    // The house banks are addresses of the supplier book.
    const rt::Fixed<3> kept = ADR_F::AdrHead.Grp;
    ADR_F::AdrFile("close");
    ADR_F::AdrHead.Grp = "KRD";
    for (int i = 0; i <= 3; ++i) {
        const int n = MDT_F::Mdt.HausBank[i];
        if (n <= 0) continue;
        ADR_F::AdrFile("get", n);
        keys[i] = QV_STD::StrFormat("vgl", 0, ADR_F::AdrVal.BankBLZ.str())
                  + QV_STD::StrFormat("vgl", 0, ADR_F::AdrVal.BankKtoNr.str());
        any = true;
    }
    ADR_F::AdrFile("close");
    ADR_F::AdrHead.Grp = kept;
    return any;
}

QString ReceiptName(const rt::Fixed<10>& nr, const rt::PackedDate& date)
{
    return QStringLiteral("%1 vom %2").arg(QV_STD::RTrim(nr.str()), QV_STD::PackedToText(date));
}

void TellNotWritten(const QStringList& receipts, const QString& title)
{
    if (receipts.isEmpty()) return;
    rt::MsgBox(QStringLiteral("Diese Belege stehen nicht mehr so im Belegbuch wie gelesen und wurden nicht geändert:\r\n")
                   + receipts.join(QStringLiteral("\r\n")),
               rt::OkOnly | rt::Exclamation, title);
}

void TellIssuedBefore(const QStringList& receipts, const QString& title)
{
    if (receipts.isEmpty()) return;
    rt::MsgBox(QStringLiteral("Die Zahlungsaufträge zu %1 waren schon ausgegeben und wurden nicht noch einmal ausgegeben.")
                   .arg(listed(receipts)),
               rt::OkOnly | rt::Information, title);
}

bool ClaimOrder(const QString& group, int mdt, int year, const std::vector<RBX_F::RbRecord>& whose,
                const std::vector<bool>& issuedRead, int issuedBit, std::vector<Claim>& claims,
                const std::function<void()>& make)
{
    using namespace RBX_F;
    const RbRecord rb = Rb;
    const RbHeadRecord head = RbHead;
    const auto lock = [&](const char* cmd) {
        RbHead.Gruppe = group;
        return RbFile(QString::fromLatin1(cmd), mdt, year, 0) == 1;
    };
    claims.assign(whose.size(), Claim::Free);
    bool had = lock("lock");
    bool left = false;
    if (had) notedNow(group, mdt, year, whose, claims, left);
    if (had && left) {
        // A copy that ended left its order: it is finished or told as the next open does
        // it, without this lock, which that repair takes in its own order. Its receipts stay
        // out of this order whatever it finds; the notes are looked at again under the lock.
        lock("unlock");
        RbRepairBookings(group, mdt, year);
        had = lock("lock");
        const std::vector<Claim> before = claims;
        if (had) notedNow(group, mdt, year, whose, claims, left);
        for (std::size_t j = 0; j < claims.size(); ++j)
            if (before[j] == Claim::Left && claims[j] == Claim::Free) claims[j] = Claim::Left;
    }
    if (!had) {
        claims.assign(whose.size(), Claim::Free);
        Rb = rb;
        RbHead = head;
        return false;
    }
    // Read after the notes: an order marks its receipts issued before its note goes, so a
    // receipt whose note was gone is read issued.
    bool free = true;
    for (std::size_t j = 0; j < whose.size(); ++j) {
        if (claims[j] == Claim::Free) {
            RbHead.Gruppe = group;
            const QV_STD::Placed at = RbFindKept(mdt, year, whose[j], 0);
            if (!at.found()) claims[j] = Claim::Unread;
            else if (QV_STD::BitTest(Rb.Status, issuedBit) != 0 && !(j < issuedRead.size() && issuedRead[j]))
                claims[j] = Claim::Issued;
        }
        free = free && claims[j] == Claim::Free;
    }
    Rb = rb;
    RbHead = head;
    if (free) make();
    lock("unlock");
    Rb = rb;
    RbHead = head;
    return true;
}

namespace {

// The runs of this copy under way that keep what the repairs tell (CutOrders).
std::vector<CutOrders*>& watching()
{
    static std::vector<CutOrders*> runs;
    return runs;
}

} // namespace

CutOrders::CutOrders(const QString& group, int mdt, int year)
{
    watching().push_back(this);
    RBX_F::RbRepairBookings(group, mdt, year);
}

CutOrders::~CutOrders() { std::erase(watching(), this); }

bool CutOrders::named(const RBX_F::RbRecord& who) const
{
    for (const RBX_F::RbRecord& r : receipts_)
        if (RBX_F::RbAnswersTo(r, who)) return true;
    return false;
}

void CutOrderRepaired(const std::vector<RBX_F::RbRecord>& receipts)
{
    for (CutOrders* run : watching()) run->receipts_.insert(run->receipts_.end(), receipts.begin(), receipts.end());
}

void TellCutLeftOut(const QStringList& receipts, const QString& title)
{
    if (receipts.isEmpty()) return;
    rt::MsgBox(QStringLiteral("Die Zahlungsaufträge zu %1 gehören zu einem unterbrochenen Lauf und wurden hier nicht noch "
                              "einmal ausgegeben. Bitte prüfen Sie sie und starten Sie den Lauf dann erneut.")
                   .arg(listed(receipts)),
               rt::OkOnly | rt::Information, title);
}

void TellClaimed(const QStringList& held, const QStringList& left, const QString& title)
{
    QStringList text;
    if (!held.isEmpty())
        text << QStringLiteral("Die Zahlungsaufträge zu %1 werden gerade an einem anderen Arbeitsplatz ausgegeben und "
                               "wurden hier nicht ausgegeben.")
                    .arg(listed(held));
    if (!left.isEmpty())
        text << QStringLiteral("Die Zahlungsaufträge zu %1 wurden an einem anderen Arbeitsplatz unterbrochen und wurden "
                               "hier nicht noch einmal ausgegeben.")
                    .arg(listed(left));
    if (text.isEmpty()) return;
    rt::MsgBox(text.join(QStringLiteral("\r\n")), rt::OkOnly | rt::Information, title);
}

} // namespace OfpShared
