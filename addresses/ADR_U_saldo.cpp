// The person's running figures: the clearing account per year and month, the last
// movement and the monthly turnover, kept by every receipt and payment booking; and
// the code of an address of the general book.
#include "ADR_U.h"

#include "Dialogs.h"

#include "ADR_F.h"
#include "ClearingYears.h"
#include "DamageWatch.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_person.h"
#include "ReadAnswer.h"

#include <QThread>

#include <array>
#include <cstring>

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

// What AdrSaldo reads of a receipt or payment: a date, the person and the shares,
// taken from the record's stored bytes.
struct Picked {
    rt::PackedDate date;
    qint16 adr = 0;
    std::array<double, 16> shares{};
};
template <class R>
Picked picked(const char* bytes, const char* dateField)
{
    static const int shareAt = rt::fieldOffset<R>("GrpBtg");
    static const int adrAt = rt::fieldOffset<R>("AdrIdx");
    const int dateAt = rt::fieldOffset<R>(dateField);
    Picked p;
    std::memcpy(p.date.b.data(), bytes + dateAt, p.date.b.size());
    std::memcpy(&p.adr, bytes + adrAt, sizeof p.adr);
    std::memcpy(p.shares.data(), bytes + shareAt, sizeof p.shares);
    return p;
}

} // namespace

QV_STD::Read AdrSaldoPut(int n, const rt::PackedDate& date, const QString& docNo, double vrrAmount, double turnoverAmount)
{
    using QV_STD::Read;
    if (AdrHead.Grp.str().trimmed().isEmpty() || n <= 0) return Read::NotThere;

    // The movement is not written: the user must know, so the person account can be
    // corrected (the journal holds the entry).
    auto notWritten = [&](const QString& why) {
        const QString text = QStringLiteral("Die Bewegung zur Adresse Nr. %1 (Beleg \"%2\", %3) wurde nicht in das "
                                            "Personenkonto geschrieben: ")
                                 .arg(n)
                                 .arg(QV_STD::RTrim(docNo), QV_STD::AmtFormat(0, 2, vrrAmount))
            + why + (SaldoNotWrittenNote.isEmpty() ? QString() : " " + SaldoNotWrittenNote);
        if (QV_STD::ErrLogOn == -1) QV_STD::ErrLog(QStringLiteral("add"), text);
        else rt::MsgBox(text, rt::OkOnly | rt::Exclamation, QStringLiteral("Datenzugriff.."));
    };
    // The book's files that did not open: damaged (told by the open, named here) or
    // held by another copy past the user's patience.
    auto refused = [&]() {
        const QString bad = ADR_F::AdrRefusedPath();
        if (bad.isEmpty()) {
            notWritten(QStringLiteral("die Adressdatei ist gesperrt!"));
            return Read::Held;
        }
        notWritten(QStringLiteral("die Datei ") + QV_STD::FileNative(bad) + QStringLiteral(" ist beschädigt."));
        return Read::Damaged;
    };

    // The book is opened afresh and held open for the whole movement, so the movement is
    // written into the files as they stand now, checked once: no write of it meets a file
    // refused after another was written.
    ADR_F::AdrFile("close");
    if (ADR_F::AdrFile("ot") != 1) return refused();
    struct Use {
        ~Use() { ADR_F::AdrFile("ct"); }
    } use;
    if (ADR_F::AdrFile("get", 0) != 1) return refused();
    // A number the book does not hold is no address: writing it would grow the master
    // file by a record that the header does not count.
    if (n > AdrHead.RecMax) return Read::NotThere;
    // The clearing account of the date's year as it reads under the lock: a file that is
    // damaged or held takes no movement, and nothing of it is written.
    QV_STD::DamageWatch damaged;
    Read clearing = Read::Found;
    auto clearingRefused = [&] {
        notWritten(ClearingUnread(clearing, damaged.path()));
        return clearing;
    };
    auto clearingRead = [&](int y) {
        ADR_F::VrrFile("close", y);
        clearing = ADR_F::VrrRead(y, n);
        return clearing != Read::Damaged && clearing != Read::Held;
    };
    // Adds one movement to the record read under the lock and to its clearing month.
    const SaldoAdd add = [&, n](const rt::PackedDate& d, const QString& no, double vrr, double turnover) {
        const int y = d.year();
        const int mon = d.month();
        if (mon >= 0 && mon <= 12) {
            // Once refused, no later movement of this call is written either.
            if (clearing == Read::Damaged || clearing == Read::Held || !clearingRead(y)) return;
            ADR_F::Vrr[mon] += QV_STD::AmtRound(vrr);
            if (ADR_F::VrrFile("put", y, n) != 1) {
                clearing = damaged.path().isEmpty() ? Read::Held : Read::Damaged;
                return;
            }
            if (SaldoClearingWritten) SaldoClearingWritten();
            // The record is on disk: from now on the year file must hold it, though no
            // document number may name it (written with the values below).
            ADR_F::VrrYearNote(AdrVal, MDT_F::MdtNr, y);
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
            notWritten(QStringLiteral("der Datensatz ist gesperrt!"));
            return Read::Held;
        }
        if (ADR_F::AdrFile("get", n) != 1) {
            ADR_F::AdrFile("unlock", n);
            return refused();
        }
        if (date.month() >= 0 && date.month() <= 12 && !clearingRead(date.year())) {
            ADR_F::AdrFile("unlock", n);
            return clearingRefused();
        }
        const Read guard = SaldoBefore ? SaldoBefore(n, date, vrrAmount, turnoverAmount, add) : Read::Found;
        if (guard == Read::Damaged) {
            // The clearing file lost a movement a booking's note says it holds: nothing
            // is written over it.
            ADR_F::AdrFile("unlock", n);
            clearing = Read::Damaged;
            return clearingRefused();
        }
        if (guard != Read::Held) break;
        // Another copy's repair still has to write a movement it noted: it does so under
        // this lock, which is let go for it.
        ADR_F::AdrFile("unlock", n);
        if (++waits >= GuardWaits) {
            notWritten(QStringLiteral("der Datensatz ist gesperrt!"));
            return Read::Held;
        }
        QThread::msleep(20);
    }
    add(date, docNo, vrrAmount, turnoverAmount);
    if (clearing == Read::Damaged || clearing == Read::Held) {
        // Not written: the step stays unmade, for a booking once the file is whole again.
        ADR_F::AdrFile("unlock", n);
        return clearingRefused();
    }
    if (SaldoAfter) SaldoAfter();
    ADR_F::AdrFile("unlock", n);
    if (OnSaldoWritten) OnSaldoWritten();
    return Read::Found;
}

QV_STD::Read AdrClearingMonth(int n, const rt::PackedDate& date, double& amount)
{
    amount = 0;
    if (AdrHead.Grp.str().trimmed().isEmpty() || n <= 0) return QV_STD::Read::NotThere;
    ADR_F::AdrFile("close");
    ADR_F::AdrFile("get", 0);
    ADR_F::AdrFile("close");
    const int mon = date.month();
    if (n > AdrHead.RecMax || mon < 0 || mon > 12) return QV_STD::Read::NotThere;
    ADR_F::VrrFile("close", date.year());
    const QV_STD::Read r = ADR_F::VrrRead(date.year(), n);
    ADR_F::VrrFile("close", date.year());
    if (r == QV_STD::Read::Found || r == QV_STD::Read::NotThere) amount = ADR_F::Vrr[mon];
    return r;
}

QString ClearingUnread(QV_STD::Read r, const QString& path)
{
    if (r == QV_STD::Read::Damaged && !path.isEmpty())
        return QStringLiteral("die Datei ") + path + QStringLiteral(" ist beschädigt.");
    if (r == QV_STD::Read::Damaged) return QStringLiteral("die Personenkonten sind beschädigt.");
    return QStringLiteral("die Personenkonten sind in Bearbeitung.");
}

QV_STD::Read AdrSaldo(int clientNo, int n, int month, int year, std::array<double, 16>& shares, double& balance)
{
    using QV_STD::Read;
    RBX_F::BookHold hold;
    const RBX_F::RbHeadRecord rbHead = RBX_F::RbHead;
    const RBX_F::RbRecord rb = RBX_F::Rb;
    const RBX_F::ZbHeadRecord zbHead = RBX_F::ZbHead;
    const RBX_F::ZbRecord zb = RBX_F::Zb;
    balance = 0;
    shares.fill(0);
    if (n >= 1) {
        ADR_F::AdrFile("get", n);
        // A year file that does not read gives no figure: neither the balance nor the
        // shares are made up from the zeros it reads as.
        for (const Read r : {ADR_F::VrrRead(year, n), ADR_F::VtrgRead(year, n)})
            if (r == Read::Damaged || r == Read::Held) return r;
    } else {
        ADR_F::AdrFile("init");
        ADR_F::VrrFile("init", year);
        ADR_F::VtrgFile("init", year);
    }

    const int upTo = std::clamp(month, 0, 12);
    const double sign = isSupplier() ? -1.0 : 1.0;
    for (int i = 0; i <= upTo; ++i) balance += sign * QV_STD::AmtRound(ADR_F::Vrr[i]);
    for (int i = 0; i < 16; ++i) shares[i] = QV_STD::AmtRound(ADR_F::Vtrg[i]);

    const QString group = AdrHead.Grp.str();
    // Each book is read whole as it stands now (another copy may have removed, moved or
    // given to another person any record since this copy's hold began); only the person's
    // own receipts and payments are decoded, and of each only its date, person and shares.
    // A book that could not be read gives no figure.
    auto put = [&](Read read) {
        RBX_F::RbHead = rbHead;
        RBX_F::Rb = rb;
        RBX_F::ZbHead = zbHead;
        RBX_F::Zb = zb;
        return read == Read::NotThere ? Read::Found : read;
    };
    RBX_F::RbHead.Gruppe = group;
    const RBX_F::PersonRecords<RBX_F::RbRecord> receipts(QStringLiteral("RB"), clientNo, year, n);
    if (receipts.read() != Read::Found && receipts.read() != Read::NotThere) return put(receipts.read());
    for (std::size_t r = 0; r < receipts.numbers().size(); ++r) {
        const Picked p = picked<RBX_F::RbRecord>(receipts.bytes(r), "BelDatum");
        if (p.date.year() != year || p.adr != n || p.date.month() > month) continue;
        for (int k = 0; k < 16; ++k) shares[k] += QV_STD::AmtRound(p.shares[k]);
    }

    RBX_F::ZbHead.Gruppe = group;
    const RBX_F::PersonRecords<RBX_F::ZbRecord> payments(QStringLiteral("ZB"), clientNo, year, n);
    if (payments.read() != Read::Found && payments.read() != Read::NotThere) return put(payments.read());
    for (std::size_t r = 0; r < payments.numbers().size(); ++r) {
        const Picked p = picked<RBX_F::ZbRecord>(payments.bytes(r), "ZahlDatum");
        if (p.adr != n || p.date.month() > month) continue;
        for (int k = 0; k < 16; ++k) shares[k] -= QV_STD::AmtRound(p.shares[k]);
    }
    return put(Read::Found);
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
