// The batch booking of marked payments, shared by the receivables and the payables.
#include "OfpPay.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "FIBU_F.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_U.h"

#include <array>
#include <optional>

namespace OfpPay {

namespace {

void logLine(const QString& belNr, const QString& text)
{
    QV_STD::ErrLog(QStringLiteral("add"), QStringLiteral("Beleg ") + belNr + ": " + text);
}

// A German amount as an import reads one (QV_STD::AmtReadGerman), but with any number of
// decimals: the booking rounds to the cent. shown gets its value to the cent.
bool amountShape(const QString& text, double& shown)
{
    const QString t = text.trimmed();
    const qsizetype comma = t.indexOf(QChar(','));
    if (comma >= 0 && t.size() > comma + 3) {
        for (qsizetype i = comma + 3; i < t.size(); ++i)
            if (t[i] < QChar('0') || t[i] > QChar('9')) return false;
        return QV_STD::AmtReadGerman(t.left(comma + 3), shown);
    }
    return QV_STD::AmtReadGerman(t, shown);
}

} // namespace

int Book(const Run& run, const std::vector<Row>& rows, std::vector<int>* booked)
{
    using RBX_F::Rb;
    using RBX_F::Zb;
    int count = 0;
    // The books stay open and checked once for the whole run.
    RBX_F::BookHold hold;
    // A payment booking of this book that a copy left unfinished is finished (its row's
    // marks cleared with it) before any row is read: a row the cut run paid then reads as
    // paid, not as still to pay.
    RBX_F::RbRepairBookings(run.group, run.mdt, run.year);
    // The payment clears the row's marks in the same write that records it in the receipt.
    quint16 clearStatus = 0;
    for (int b : run.clearBits)
        if (b >= 0 && b <= 15) clearStatus |= quint16(1u << b);
    for (const Row& row : rows) {
        ADR_F::AdrHead.Grp = run.group;
        RBX_F::RbHead.Gruppe = run.group;
        RBX_F::ZbHead.Gruppe = run.group;
        const bool kept = !row.BelDatum.isNull();
        const QString shownNr = QV_STD::RTrim(row.BelNr.str());
        // The year's posting mark before the books (the lock order in QV_FIL.h), as the
        // payment takes it: a row never holds its receipt while it waits for another
        // copy's posting, which may be a payment waiting for this row's books.
        std::optional<FIBU_F::PostMark> yearMark;
        if (kept) {
            yearMark.emplace(run.mdt, run.year, -1);
            if (!yearMark->ok()) {
                logLine(shownNr, QStringLiteral("Buchhaltung %1 gesperrt - nicht gebucht").arg(run.year + 1900));
                continue;
            }
        }
        // The payment book, then the receipt, as the payment takes them: the row's
        // receipt is found by who it is and held from the checks to its payment's write.
        if (kept && RBX_F::ZbFile("lock", run.mdt, run.year, 0) != 1) {
            logLine(shownNr, QStringLiteral("Zahlungsbuch in Bearbeitung - nicht gebucht"));
            continue;
        }
        int rec = row.rec;
        QV_STD::Placed found{QV_STD::Read::Found, row.rec};
        if (kept) {
            RBX_F::RbRecord who;
            who.BelNr = row.BelNr;
            who.BelDatum = row.BelDatum;
            found = RBX_F::RbLockKept(run.mdt, run.year, who, row.rec);
            rec = found.found() ? found.place : 0;
        } else if (RBX_F::RbFile("get", run.mdt, run.year, row.rec) != 1) {
            rec = 0;
        }
        // Gives back what the row holds; the payment gives them back itself once written.
        auto letGo = [&] {
            if (!kept) return;
            RBX_F::RbHead.Gruppe = run.group;
            RBX_F::ZbHead.Gruppe = run.group;
            if (rec > 0) RBX_F::RbFile("unlock", run.mdt, run.year, rec);
            RBX_F::ZbFile("unlock", run.mdt, run.year, 0);
        };
        if (rec <= 0) {
            letGo();
            if (!kept)
                QV_STD::ErrLog(QStringLiteral("add"),
                               QStringLiteral("Beleg-Satz %1 nicht lesbar - Zahlung nicht gebucht").arg(row.rec));
            else if (found.notThere())
                logLine(shownNr, QStringLiteral("vom %1 steht nicht mehr im Belegbuch - nicht gebucht")
                                     .arg(QV_STD::PackedToText(row.BelDatum)));
            else if (found.ambiguous)
                logLine(shownNr, QStringLiteral("vom %1 steht mehrfach im Belegbuch - nicht gebucht")
                                     .arg(QV_STD::PackedToText(row.BelDatum)));
            else if (found.read == QV_STD::Read::Damaged)
                logLine(shownNr, QStringLiteral("Belegbuch beschädigt - nicht gebucht"));
            else
                logLine(shownNr, QStringLiteral("in Bearbeitung - nicht gebucht"));
            continue;
        }
        const QString belNr = QV_STD::RTrim(Rb.BelNr.str());
        if (run.progress) run.progress(belNr);

        // The list may be older than the book: another copy, or an earlier run, may have
        // booked the payment since. Only a receipt still marked and still open is paid.
        const double open = QV_STD::AmtRound(Rb.Brutto - Rb.Bezahlt - Rb.Skonto);
        if (!QV_STD::BitTest(Rb.Status, RBX_F::RbPayReceived) || open == 0) {
            letGo();
            logLine(belNr, QStringLiteral("nicht mehr als Zahlungseingang vermerkt oder schon bezahlt - nicht gebucht"));
            continue;
        }
        // A receipt changed since the list showed it is not paid by what the list showed.
        if (kept && open != QV_STD::AmtRound(row.shown)) {
            letGo();
            logLine(belNr, QStringLiteral("offen %1 statt %2 wie angezeigt - nicht gebucht")
                               .arg(QV_STD::AmtFormat(0, 0, open), QV_STD::AmtFormat(0, 0, row.shown)));
            continue;
        }

        RBX_U::ZbInitFromBeleg(run.date, run.key, rec);
        Zb.Text = QString();
        if (!row.ZDatum.trimmed().isEmpty()) Zb.ZahlDatum = QV_STD::DateToPackedDate(row.ZDatum);
        if (!row.ZBetrag.trimmed().isEmpty()) {
            // The row's amount must read as an amount: a date or any other text that is
            // no amount is never booked as a number made of its digits.
            double amount = 0;
            if (!amountShape(row.ZBetrag, amount)) {
                logLine(belNr, QStringLiteral("Betrag \"%1\" ist kein Betrag - nicht gebucht").arg(row.ZBetrag.trimmed()));
                letGo();
                continue;
            }
            if (!QV_STD::AmtInBound(amount)) {
                logLine(belNr, QV_STD::AmtBoundText(row.ZBetrag) + QStringLiteral(" - nicht gebucht"));
                letGo();
                continue;
            }
            // Money is booked to the cent: digits beyond it are rounded off here, so the
            // receipt's paid amount and the book's open balance move by the same figure.
            Zb.Betrag = QV_STD::AmtRound(QV_STD::AmtParse(row.ZBetrag));
        }
        if (!row.BankCode.trimmed().isEmpty()) Zb.ZahlKonto = row.BankCode.trimmed();
        if (!row.Vwz.trimmed().isEmpty()) Zb.Text = row.Vwz.trimmed();

        // Payments are booked into the year of the list's book only: the booking writes
        // the receipt back at its number into the book of the payment's year.
        if (Zb.ZahlDatum.isNull() || Zb.ZahlDatum.year() != run.year) {
            logLine(belNr, QStringLiteral("Zahlungsdatum %1 liegt nicht im Jahr %2 - nicht gebucht")
                               .arg(row.ZDatum.trimmed().isEmpty() ? QV_STD::PackedToText(Zb.ZahlDatum) : row.ZDatum.trimmed())
                               .arg(run.year + 1900));
            letGo();
            continue;
        }

        std::array<double, 16> shares{};
        if (run.groupShares) {
            const int month = Rb.BelDatum.year() == run.year ? Rb.BelDatum.month() : 1;
            ADR_U::AdrSaldo(run.mdt, Rb.AdrIdx, month, run.year, shares);
        }
        RBX_U::ZbSplitShares(QStringLiteral("calcgf"), Zb.Betrag, shares);

        QString per, an;
        RBX_U::ZbAccounts(run.mdt, per, an);
        const bool noAccounts = per.trimmed().isEmpty() || an.trimmed().isEmpty();
        const QString key = QV_STD::RTrim(Zb.ZahlKonto.str());

        ADR_F::AdrHead.Grp = run.group;
        const int paid = ADR_U::ZbBookPayment(run.mdt, clearStatus);
        letGo();
        if (paid <= 0) continue;
        if (noAccounts)
            logLine(belNr, QStringLiteral("Zahlungskenner '%1' ohne Konten - Zahlung ohne Fibu-Buchung erfasst").arg(key));
        ++count;
        if (booked) booked->push_back(row.rec);
    }
    return count;
}

} // namespace OfpPay
