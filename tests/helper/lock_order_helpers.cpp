// Helper-process commands of the lock-order tests: a copy that runs one path taking two
// of the shared locks and is held at the first lock that path takes.
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "ADR_F.h"
#include "ADR_U.h"
#include "FBJOURNL_reorg.h"
#include "MDT_F.h"
#include "OfpPay.h"
#include "PaymentTestSupport.h"
#include "PersonBookCopy.h"
#include "Paths.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "TestSupport.h"

#include <memory>
#include <optional>

namespace {

constexpr int Year = 124;   // 2024

bool wasHeld = false;

// Waits for the line that lets the copy go on.
void held(rt::test::HelperContext& ctx)
{
    wasHeld = true;
    ctx.ready();
    QString line;
    ctx.readLine(line);
}

// The place of the last payment of receipt nr in the customers' payment book (0 none).
int paymentPlace(const QString& nr)
{
    RBX_F::ZbHead.Gruppe = "DBT";
    RBX_F::ZbFile("get", 1, Year, 0);
    for (int n = RBX_F::ZbHead.AnzDat; n >= 1; --n) {
        RBX_F::ZbFile("get", 1, Year, n);
        if (RBX_F::Zb.BelNr.str().trimmed() == nr) return n;
    }
    return 0;
}

// Holds the Fibu lock of 2024 as a path that takes it first does, and is held there.
bool heldAtFibuLock(rt::test::HelperContext& ctx)
{
    if (FIBU_F::FibuLock(1, 1, Year) != 1) return false;
    held(ctx);
    return true;
}

} // namespace

// lock-path-hold PATH ARGS: runs PATH in client company 1, 2024 and holds it once it
// holds its first lock: READY comes from there; the next line lets it go on and is
// answered with its outcome when it ends.
//   receipt NR ADR  books receipt NR of customer ADR (100,00 + 19,00 on 2 March), held
//                   once its place in the book is locked; answers "posted" or
//                   "not posted <result>"
//   payment N       pays the open amount of receipt N of the customers' book on 20
//                   March with the key BANK, held once the payment holds its books
//                   (its first step); answers "posted" or "not posted <result>"
//   posting PER AN MONTH  a run of postings (the year's posting mark, the chart and
//                   the balances held), held once it holds them, then one entry of
//                   50,00 from account key PER to AN on the 3rd of MONTH; answers
//                   "posted" or "not posted"
//   payment-at-mark NR  pays the open amount of receipt NR on 20 March with the key
//                   BANK, held once it holds the year's posting mark (its first lock);
//                   answers "posted" or "not posted <result>"
// Each of the following is held once it holds its first lock and answers "done" or
// "not done <result>":
//   cancel-receipt NR  the receipt list's cancellation of receipt NR (the Fibu lock)
//   cancel-payment NR  the payment list's cancellation of the last payment of receipt
//                   NR (the Fibu lock)
//   reorg           the receipt book window's reorganisation of the book (the book's
//                   header, taken quietly as its activation takes it); skipped counts
//                   as done
//   fibu-reorg      the reorganisation of the Fibu year (the Fibu lock)
//   batch NR        the open-item list's batch booking of the receipt NR marked
//                   received, paid on 28 December (the Fibu lock, which the list holds)
//   batch-row NR    the same, held once its row holds the year's posting mark
ZEPH_HELPER("lock-path-hold", lockPathHold)
{
    QV_Sys::DataPath = rt::storedDir(rt::dataDirOverride());
    MDT_F::MdtNr = 1;
    const QStringList& a = ctx.args;
    const QString path = a.value(0);
    QString outcome = "unknown path";
    if (path == "receipt") {
        RBX_F::RbRecord r;
        r.BelNr = a.value(1);
        r.BelDatum = rt::PackedDate(Year, 3, 2);
        r.UmsCode = "ERL";
        r.AdrIdx = qint16(a.value(2).toInt());
        r.Name = "Person";
        r.Betreff = "Rechnung";
        r.Netto = 100.0;
        r.USt = 19.0;
        r.Brutto = 119.0;
        r.BelTyp = 10;
        r.UStKey = 1;
        RBX_F::OnBookingStep = [&ctx](int step) {
            if (step == RBX_F::RbStepAppended) held(ctx);
        };
        RBX_F::Rb = r;
        int vat = r.UStKey;
        const int booked = RBX_F::RbNewBeleg("DBT", 1, vat);
        RBX_F::OnBookingStep = nullptr;
        const bool posted = booked >= 1 && QV_STD::BitTest(RBX_F::Rb.Status, RBX_F::RbPosted) != 0;
        outcome = posted ? QStringLiteral("posted") : QStringLiteral("not posted %1").arg(booked);
    } else if (path == "payment") {
        ADR_F::AdrHead.Grp = "DBT";
        RBX_F::RbHead.Gruppe = "DBT";
        RBX_F::ZbHead.Gruppe = "DBT";
        helpertest::paymentPrepared(a.value(1).toInt(), rt::PackedDate(Year, 3, 20));
        RBX_F::OnBookingStep = [&ctx](int step) {
            if (step == RBX_F::ZbStepBegun) held(ctx);
        };
        ADR_F::AdrHead.Grp = "DBT";
        const int booked = ADR_U::ZbBookPayment(1);
        RBX_F::OnBookingStep = nullptr;
        outcome = booked == 1 ? QStringLiteral("posted") : QStringLiteral("not posted %1").arg(booked);
    } else if (path == "posting") {
        int posted = 0;
        {
            const FIBU_U::PostRun run(1, Year);
            if (run.ok()) {
                held(ctx);
                FIBU_F::Jrn = FIBU_F::JrnRecord();
                FIBU_F::Jrn.Datum = rt::PackedDate(Year, a.value(3).toInt(), 3);
                FIBU_F::Jrn.Text = QStringLiteral("Kopie");
                FIBU_F::Jrn.Betrag = 50.0;
                FIBU_F::Jrn.Per = qint16(a.value(1).toInt());
                FIBU_F::Jrn.An = qint16(a.value(2).toInt());
                posted = FIBU_U::JrnPostRec(1);
            }
        }
        outcome = posted == 1 ? QStringLiteral("posted") : QStringLiteral("not posted");
    } else if (path == "payment-at-mark") {
        helpertest::personBooks("DBT");
        const int n = paytest::placeOf("DBT", a.value(1));
        helpertest::paymentPrepared(n, rt::PackedDate(Year, 3, 20));
        int booked = 0;
        {
            const FIBU_F::PostMark mark(1, Year, -1);
            if (mark.ok()) {
                held(ctx);
                ADR_F::AdrHead.Grp = "DBT";
                booked = ADR_U::ZbBookPayment(1);
            }
        }
        outcome = booked == 1 ? QStringLiteral("posted") : QStringLiteral("not posted %1").arg(booked);
    } else {
        helpertest::personBooks("DBT");
        int rc = -1;
        // The list read the receipt or payment at its place before the command was given.
        if (path == "cancel-receipt") {
            const int n = paytest::placeOf("DBT", a.value(1));
            if (heldAtFibuLock(ctx)) rc = RbLists::RbCancel(1, n);
        } else if (path == "cancel-payment") {
            const int n = paymentPlace(a.value(1));
            if (heldAtFibuLock(ctx)) rc = RbLists::ZbCancel(1, n);
        } else if (path == "reorg") {
            if (RBX_U::RbLockQuiet(1, Year, 0) == 1) {
                held(ctx);
                const int r = RBX_U::RbReorg(1, Year);
                RBX_F::RbFile("unlock", 1, Year, 0);
                rc = r == 0 || r == 1 ? 1 : r;
            }
        } else if (path == "fibu-reorg") {
            if (heldAtFibuLock(ctx)) rc = FIBU_U::JrnReorgYear(1, Year) ? 1 : 0;
        } else if (path == "batch" || path == "batch-row") {
            const int n = paytest::placeOf("DBT", a.value(1));
            const OfpPay::Run run = paytest::batchRun("DBT");
            const OfpPay::Row row = paytest::batchRow(n, RBX_F::Rb);
            const bool atRow = path == "batch-row";
            if (atRow ? FIBU_F::FibuLock(1, 1, Year) == 1 : heldAtFibuLock(ctx)) {
                QV_STD::ErrLog("open");
                {
                    std::optional<FIBU_F::PostMark> mark;
                    if (atRow) {
                        mark.emplace(1, Year, -1);
                        if (mark->ok()) held(ctx);
                    }
                    if (wasHeld) rc = OfpPay::Book(run, {row});
                }
                QV_STD::ErrLog("close");
            }
        } else {
            rc = -2;
        }
        FIBU_F::FibuLock(0, 1, Year);
        if (rc == -2) outcome = "unknown path";
        else outcome = rc == 1 ? QStringLiteral("done") : QStringLiteral("not done %1").arg(rc);
    }
    // A path that never held its first lock ends without READY. The line that let the
    // copy go on is answered now, and so is every other.
    if (!wasHeld) return 3;
    ctx.reply(outcome);
    QString line;
    while (ctx.readLine(line)) ctx.reply(outcome);
    return 0;
}
