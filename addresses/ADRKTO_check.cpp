// The balance check of a person account: the month sums of the rows against the
// stored clearing-account record of the address and year, corrected on request.
#include "ADRKTO_list.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Busy.h"
#include "DamageWatch.h"
#include "Dialogs.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_person.h"
#include "RBX_F_who.h"
#include "RBX_U.h"

#include <array>
#include <vector>

namespace {

// The files the check of the account of address adr stands on, read as they stand now:
// the year's clearing record of the address (of the group in AdrHead), compared and
// corrected, and the receipt and payment books of the group, whose records make the
// rows. Why one of them does not read, naming it; "" when all read (a year without a
// receipt or payment book has no records of it). The buffers of the books and of the
// clearing account are left as found.
QString booksUnread(const QString& group, int mdt, int year, int adr)
{
    using QV_STD::Read;
    const RBX_F::RbHeadRecord rbHead = RBX_F::RbHead;
    const RBX_F::ZbHeadRecord zbHead = RBX_F::ZbHead;
    const ADR_F::VrrRecord vrr = ADR_F::Vrr;
    QString why;
    {
        // Under a hold each book is read whole as it stands and answers its read.
        RBX_F::BookHold hold;
        const QV_STD::DamageWatch damaged;
        if (const Read r = ADR_F::VrrRead(year, adr); r == Read::Damaged || r == Read::Held)
            why = ADR_U::ClearingUnread(r, damaged.path());
        RBX_F::RbHead.Gruppe = group;
        RBX_F::ZbHead.Gruppe = group;
        if (why.isEmpty()) {
            const RBX_F::PersonRecords<RBX_F::RbRecord> receipts(QStringLiteral("RB"), mdt, year, adr);
            if (receipts.read() == Read::Damaged || receipts.read() == Read::Held)
                why = RBX_U::RbBookUnread(receipts.read(), mdt, year);
        }
        if (why.isEmpty()) {
            const RBX_F::PersonRecords<RBX_F::ZbRecord> payments(QStringLiteral("ZB"), mdt, year, adr);
            if (payments.read() == Read::Damaged || payments.read() == Read::Held)
                why = RBX_U::RbBookUnread(payments.read(), mdt, year, QStringLiteral("ZB"));
        }
    }
    RBX_F::RbHead = rbHead;
    RBX_F::ZbHead = zbHead;
    ADR_F::Vrr = vrr;
    return why;
}

} // namespace

void KtoCalc::reorgAdrKto(int BuJhr, int AdrIdx)
{
    if (AdrIdx <= 0) return;
    const QString title = QStringLiteral("Prüfung Kontensalden");
    // Rows beyond the limit were never loaded: their months would look like differences.
    if (KtoAbgeschnitten) {
        rt::MsgBox(QStringLiteral("Das Konto ist unvollständig geladen – keine Prüfung möglich!"),
                   rt::OkOnly | rt::Exclamation, title);
        return;
    }
    const QString group = ADR_F::AdrHead.Grp.str().trimmed().isEmpty() ? AdrTyp : ADR_F::AdrHead.Grp.str();
    // The files the rows stand on, read again now: one that does not read says nothing of
    // what the account holds, and rows that were not loaded are no account at all (an
    // empty list would look like months of 0,00 to be corrected).
    {
        QString why;
        {
            rt::HourGlass wait;
            ADR_F::AdrHead.Grp = AdrTyp;
            why = booksUnread(group, KtoMdt, BuJhr, AdrIdx);
            ADR_F::AdrHead.Grp = AdrTyp;
        }
        if (!why.isEmpty()) {
            rt::MsgBox(QStringLiteral("Die Kontensalden wurden nicht geprüft: ") + why, rt::OkOnly | rt::Exclamation, title);
            return;
        }
        if (KtoGeladen != QV_STD::Read::Found) {
            rt::MsgBox(QStringLiteral("Das Konto ist nicht geladen – keine Prüfung möglich!"), rt::OkOnly | rt::Exclamation,
                       title);
            return;
        }
    }
    rt::HourGlass wait;
    // Only what moved the clearing account counts: a receipt whose posting was refused
    // and a payment without journal entry (a paid amount taken over from its receipt,
    // a payment key without accounts) never moved it. Receipts of simple rent or
    // house-money bookkeeping went there unposted.
    std::vector<char> counts(std::size_t(KtoLstAnz) + 1, 1);
    // A book or journal month that does not read says neither that a row counts nor that
    // it does not: nothing is compared or corrected then.
    QString unread;
    {
        const RBX_F::RbHeadRecord rbHead = RBX_F::RbHead;
        const RBX_F::ZbHeadRecord zbHead = RBX_F::ZbHead;
        const RBX_F::RbRecord rb = RBX_F::Rb;
        const RBX_F::ZbRecord zb = RBX_F::Zb;
        const bool simple = RBX_F::RbSimpleBooks(group);
        RBX_F::RbHead.Gruppe = group;
        RBX_F::ZbHead.Gruppe = group;
        // Each book is held from its first read to the close after the loop: a read is
        // then one record read, not an open with the check of the whole book.
        bool rbHeld = false;
        for (int i = 1; i <= KtoLstAnz; ++i) {
            const KtoLstRow& r = KtoLst[i];
            if (r.Art.str() == QLatin1String("R") && !simple) {
                if (!rbHeld) rbHeld = RBX_F::RbFile("ot", KtoMdt, BuJhr, 0) == 1;
                // The row's receipt wherever it stands now; one gone moves nothing.
                const RBX_F::RbRecord who = RBX_F::RbWho(r.BelNr, r.Datum, AdrIdx);
                const QV_STD::Placed at = RBX_F::RbFindKept(KtoMdt, BuJhr, who, r.SatzNr);
                if (!at.found() && !at.notThere() && !at.ambiguous && unread.isEmpty())
                    unread = RBX_U::RbBookUnread(at.read, KtoMdt, BuJhr);
                counts[std::size_t(i)] = at.found() && QV_STD::BitTest(RBX_F::Rb.Status, RBX_F::RbPosted) != 0;
            } else if (r.Art.str() == QLatin1String("Z")) {
                // The journal knows the payment by what the row loaded of it, not by its place.
                const RBX_F::ZbRecord paid = rt::decodeRecord<RBX_F::ZbRecord>(r.Zahlung);
                const QV_STD::Placed entry = FIBU_U::JrnFindPayment(MDT_F::MdtNr, paid);
                if (!entry.found() && !entry.notThere() && unread.isEmpty())
                    unread = FIBU_U::JrnUnreadText(MDT_F::MdtNr, paid.ZahlDatum, entry.read) + QStringLiteral(".");
                counts[std::size_t(i)] = entry.found();
            }
        }
        RBX_F::RbFile("close", KtoMdt, BuJhr, 0);
        RBX_F::RbHead = rbHead;
        RBX_F::ZbHead = zbHead;
        RBX_F::Rb = rb;
        RBX_F::Zb = zb;
    }
    ADR_F::AdrHead.Grp = AdrTyp;
    if (!unread.isEmpty()) {
        rt::MsgBox(QStringLiteral("Die Kontensalden wurden nicht geprüft: ") + unread,
                   rt::OkOnly | rt::Exclamation, title);
        return;
    }
    // Compared and asked without a lock: the address is locked only for the write, and
    // read again under it.
    // A clearing file that is damaged (told) or held is neither compared nor corrected.
    if (const QV_STD::Read r = ADR_F::VrrRead(BuJhr, AdrIdx); r == QV_STD::Read::Damaged || r == QV_STD::Read::Held) return;
    const std::array<double, 14> compared = ADR_F::Vrr.Wert;

    const int from = qBound(1, KtoMntAb, 12);
    const int to = qBound(0, KtoMntBis, 12);
    // S[0] the carry-forward row and rows without a month (and, for a range after
    // January, rows dated before it, which the carry-forward row stands for); S[m] the
    // rows of month m.
    std::array<double, 14> S{};
    for (int i = 1; i <= KtoLstAnz; ++i) {
        const KtoLstRow& r = KtoLst[i];
        if (!counts[std::size_t(i)]) continue;
        const int m = r.Datum.month();
        const double v = QV_STD::AmtRound(r.Betrag);
        if (r.Art.str() == QLatin1String("V") || m < from || m > 12) S[0] += v;
        else S[m] += v;
    }
    // The stored carry-forward of the range: element 0 and the months before the range.
    double stored0 = 0;
    for (int i = 0; i < from; ++i) stored0 += QV_STD::AmtRound(compared[std::size_t(i)]);

    int diffs = 0;
    const bool carryDiffers = QV_STD::AmtRound(S[0]) != QV_STD::AmtRound(stored0);
    if (carryDiffers) ++diffs;
    for (int i = from; i <= to; ++i)
        if (QV_STD::AmtRound(S[std::size_t(i)]) != QV_STD::AmtRound(compared[std::size_t(i)])) ++diffs;

    if (diffs == 0) {
        rt::MsgBox(QStringLiteral("Es wurden keine Differenzen gefunden!"), rt::OkOnly | rt::Exclamation, title);
        return;
    }
    if (rt::MsgBox(QStringLiteral("Es wurden Differenzen gefunden. Sollen diese korrigiert werden?"), rt::YesNo | rt::Question,
                   title)
        != rt::Answer::Yes)
        return;
    // The record as compared, corrected.
    std::array<double, 14> corrected = compared;
    if (from == 1) {
        corrected[0] = QV_STD::AmtRound(S[0]);
    } else if (carryDiffers) {
        double before = 0;
        for (int i = 1; i < from; ++i) before += compared[std::size_t(i)];
        corrected[0] = QV_STD::AmtRound(S[0]) - before;
    }
    for (int i = from; i <= to; ++i) corrected[std::size_t(i)] = QV_STD::AmtRound(S[std::size_t(i)]);
    // A cancelled wait is the user's own answer.
    if (ADR_F::AdrFile("lock", AdrIdx) == 0) return;
    if (const QV_STD::Read r = ADR_F::VrrRead(BuJhr, AdrIdx); r == QV_STD::Read::Damaged || r == QV_STD::Read::Held) {
        ADR_F::AdrFile("unlock", AdrIdx);
        return;
    }
    // Each figure moves by what the correction changed in it, over the record as stored
    // now: a movement another copy booked since the comparison stays.
    for (std::size_t i = 0; i <= 12; ++i) {
        double& now = ADR_F::Vrr.Wert[i];
        now = now == compared[i] ? corrected[i] : QV_STD::Round2(now + corrected[i] - compared[i]);
    }
    ADR_F::VrrFile("put", BuJhr, AdrIdx);
    ADR_F::AdrFile("unlock", AdrIdx);
}
