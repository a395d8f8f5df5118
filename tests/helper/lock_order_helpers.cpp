// Helper-process commands of the lock-order tests: a copy that runs one path taking two
// of the shared locks and is held at the first lock that path takes.
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "ADR_F.h"
#include "ADR_U.h"
#include "MDT_F.h"
#include "PersonBookCopy.h"
#include "Paths.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "TestSupport.h"

#include <memory>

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
    }
    // A path that never held its first lock ends without READY. The line that let the
    // copy go on is answered now, and so is every other.
    if (!wasHeld) return 3;
    ctx.reply(outcome);
    QString line;
    while (ctx.readLine(line)) ctx.reply(outcome);
    return 0;
}
