// The person's running figures: the clearing account per year and month, the last
// movement and the monthly turnover, kept by every receipt and payment booking; and
// the code of an address of the general book.
#include "ADR_U.h"

#include "Dialogs.h"

#include "ADR_F.h"
#include "DamageWatch.h"
#include "QV_STD.h"
#include "RBX_F.h"

#include <QThread>

#include <algorithm>
#include <tuple>
#include <vector>

namespace ADR_U {

namespace {

using ADR_F::AdrHead;
using ADR_F::AdrVal;

bool isSupplier() { return AdrHead.Grp.str().trimmed() == "KRD"; }

// Packed dates compare as year, month, day.
bool earlier(const rt::PackedDate& a, const rt::PackedDate& b)
{
    return std::tie(a.b[0], a.b[1], a.b[2]) < std::tie(b.b[0], b.b[1], b.b[2]);
}

// How often a refused record lock is asked for again (each refusal shows its
// Retry/Cancel box) before the movement is given up.
constexpr int LockTries = 20;
// How often a movement waits for another copy's repair that holds a note on the account
// (20 ms each, a second in all, as long as a refused lock is tried quietly) before it is
// given up.
constexpr int GuardWaits = 50;

} // namespace

void AdrSaldoPut(int n, const rt::PackedDate& date, const QString& docNo, double vrrAmount, double turnoverAmount)
{
    if (AdrHead.Grp.str().trimmed().isEmpty() || n <= 0) return;

    // The record lock is taken over a fresh open of the book, so the movement is
    // written into the file as it stands now.
    ADR_F::AdrFile("close");
    ADR_F::AdrFile("get", 0);
    // A number the book does not hold is no address: writing it would grow the master
    // file by a record that the header does not count.
    if (n > AdrHead.RecMax) return;
    // The movement is not written: the user must know, so the person account can be
    // corrected (the journal holds the entry).
    auto notWritten = [&](const QString& why = QStringLiteral("der Datensatz ist gesperrt!")) {
        const QString text = QStringLiteral("Die Bewegung zur Adresse Nr. %1 (Beleg \"%2\", %3) wurde nicht in das "
                                            "Personenkonto geschrieben: %4")
                                 .arg(n)
                                 .arg(QV_STD::RTrim(docNo), QV_STD::AmtFormat(0, 2, vrrAmount), why);
        if (QV_STD::ErrLogOn == -1) QV_STD::ErrLog(QStringLiteral("add"), text);
        else rt::MsgBox(text, rt::OkOnly | rt::Exclamation, QStringLiteral("Datenzugriff.."));
    };
    // The clearing account of the date's year as it reads under the lock: a file that is
    // damaged or held takes no movement, and nothing of it is written.
    QV_STD::DamageWatch damaged;
    QV_STD::Read clearing = QV_STD::Read::Found;
    auto clearingWhy = [&] {
        return clearing == QV_STD::Read::Damaged ? damaged.path() + QStringLiteral(" ist beschädigt.")
                                                 : QStringLiteral("die Personenkonten sind in Bearbeitung.");
    };
    auto clearingRead = [&](int y) {
        ADR_F::VrrFile("close", y);
        clearing = ADR_F::VrrRead(y, n);
        return clearing != QV_STD::Read::Damaged && clearing != QV_STD::Read::Held;
    };
    // Adds one movement to the record read under the lock and to its clearing month.
    const SaldoAdd add = [&, n](const rt::PackedDate& d, const QString& no, double vrr, double turnover) {
        const int y = d.year();
        const int mon = d.month();
        if (mon >= 0 && mon <= 12) {
            if (!clearingRead(y)) return;
            ADR_F::Vrr[mon] += QV_STD::AmtRound(vrr);
            if (ADR_F::VrrFile("put", y, n) != 1) {
                clearing = damaged.path().isEmpty() ? QV_STD::Read::Held : QV_STD::Read::Damaged;
                return;
            }
        }
        const QString doc = QV_STD::RTrim(no);
        if (!doc.isEmpty() && !earlier(d, AdrVal.LtzBew)) {
            AdrVal.LtzBew = d;
            AdrVal.BelegNr = doc;
        }
        if (turnover != 0 && !d.isNull() && mon >= 1 && mon <= 12) {
            const double t = isSupplier() ? -turnover : turnover;
            if (y == AdrHead.Jahr) AdrVal.UmsJahr[mon - 1] += t;
            else if (y == AdrHead.Jahr - 1) AdrVal.UmsVorjahr[mon - 1] += t;
        }
        ADR_F::AdrFile("put", n);
    };
    int tries = 0, waits = 0;
    for (;;) {
        if (ADR_F::AdrFile("lock", n) == 0) {
            if (++tries < LockTries) continue;
            notWritten();
            return;
        }
        ADR_F::AdrFile("get", n);
        if (date.month() >= 0 && date.month() <= 12 && !clearingRead(date.year())) {
            ADR_F::AdrFile("unlock", n);
            notWritten(clearingWhy());
            return;
        }
        if (!SaldoBefore || SaldoBefore(n, date, vrrAmount, turnoverAmount, add)) break;
        // Another copy's repair still has to write a movement it noted: it does so under
        // this lock, which is let go for it.
        ADR_F::AdrFile("unlock", n);
        if (++waits >= GuardWaits) {
            notWritten();
            return;
        }
        QThread::msleep(20);
    }
    add(date, docNo, vrrAmount, turnoverAmount);
    if (clearing == QV_STD::Read::Damaged || clearing == QV_STD::Read::Held) {
        // Not written: the step stays unmade, for a booking once the file is whole again.
        ADR_F::AdrFile("unlock", n);
        notWritten(clearingWhy());
        return;
    }
    if (SaldoAfter) SaldoAfter();
    ADR_F::AdrFile("unlock", n);
    if (OnSaldoWritten) OnSaldoWritten();
}

double AdrClearingMonth(int n, const rt::PackedDate& date)
{
    if (AdrHead.Grp.str().trimmed().isEmpty() || n <= 0) return 0;
    ADR_F::AdrFile("close");
    ADR_F::AdrFile("get", 0);
    ADR_F::AdrFile("close");
    const int mon = date.month();
    if (n > AdrHead.RecMax || mon < 0 || mon > 12) return 0;
    ADR_F::VrrFile("close", date.year());
    ADR_F::VrrFile("get", date.year(), n);
    ADR_F::VrrFile("close", date.year());
    return ADR_F::Vrr[mon];
}

double AdrSaldo(int clientNo, int n, int month, int year, std::array<double, 16>& shares)
{
    RBX_F::BookHold hold;
    const RBX_F::RbHeadRecord rbHead = RBX_F::RbHead;
    const RBX_F::RbRecord rb = RBX_F::Rb;
    const RBX_F::ZbHeadRecord zbHead = RBX_F::ZbHead;
    const RBX_F::ZbRecord zb = RBX_F::Zb;

    if (n >= 1) {
        ADR_F::AdrFile("get", n);
        ADR_F::VrrFile("get", year, n);
        ADR_F::VtrgFile("get", year, n);
    } else {
        ADR_F::AdrFile("init");
        ADR_F::VrrFile("init", year);
        ADR_F::VtrgFile("init", year);
    }

    const int upTo = std::clamp(month, 0, 12);
    const double sign = isSupplier() ? -1.0 : 1.0;
    double balance = 0;
    for (int i = 0; i <= upTo; ++i) balance += sign * QV_STD::AmtRound(ADR_F::Vrr[i]);
    for (int i = 0; i < 16; ++i) shares[i] = QV_STD::AmtRound(ADR_F::Vtrg[i]);

    const QString group = AdrHead.Grp.str();
    // Only the person's own receipts and payments are read: the hold knows where they
    // stand from its one read of each book.
    std::vector<int> records;
    RBX_F::RbHead.Gruppe = group;
    if (RBX_F::HeldRecordsOf(QStringLiteral("RB"), clientNo, year, n, records)) {
        for (int i : records) {
            RBX_F::RbFile("get", clientNo, year, i);
            const rt::PackedDate& d = RBX_F::Rb.BelDatum;
            if (d.year() != year || RBX_F::Rb.AdrIdx != n || d.month() > month) continue;
            for (int k = 0; k < 16; ++k) shares[k] += QV_STD::AmtRound(RBX_F::Rb.GrpBtg[k]);
        }
    }

    RBX_F::ZbHead.Gruppe = group;
    if (RBX_F::HeldRecordsOf(QStringLiteral("ZB"), clientNo, year, n, records)) {
        for (int i : records) {
            RBX_F::ZbFile("get", clientNo, year, i);
            if (RBX_F::Zb.AdrIdx != n || RBX_F::Zb.ZahlDatum.month() > month) continue;
            for (int k = 0; k < 16; ++k) shares[k] -= QV_STD::AmtRound(RBX_F::Zb.GrpBtg[k]);
        }
    }

    RBX_F::RbHead = rbHead;
    RBX_F::Rb = rb;
    RBX_F::ZbHead = zbHead;
    RBX_F::Zb = zb;
    return balance;
}

QString AdrName(int n)
{
    if (n <= 0) {
        ADR_F::AdrFile("init");
        return QString();
    }
    const rt::Fixed<3> kept = AdrHead.Grp;
    AdrHead.Grp = "KRD";
    ADR_F::AdrFile("close");
    ADR_F::AdrFile("get", n);
    const QString code = ADR_F::Adr.Code.str().trimmed();
    AdrHead.Grp = kept;
    return code;
}

} // namespace ADR_U
