// The batch booking of marked payments, shared by the receivables and the payables.
#include "OfpPay.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "DamageWatch.h"
#include "FIBU_F.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "RBX_F_who.h"
#include "RBX_F_bookmark.h"
#include "RBX_U.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <map>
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

// Whether payments of the group on key post a journal entry: the key and the group's
// clearing account both have accounts.
bool keyPosts(const Run& run, const QString& key)
{
    const RBX_F::ZbRecord callers = RBX_F::Zb;
    ADR_F::AdrHead.Grp = run.group;
    RBX_F::Zb.ZahlKonto = key;
    QString per, an;
    RBX_U::ZbAccounts(run.mdt, per, an);
    RBX_F::Zb = callers;
    return !per.trimmed().isEmpty() && !an.trimmed().isEmpty();
}

// The month journal's entries now, read as a reader reads: NotThere for a month without
// entries yet, Damaged for one that failed its check (it was reported and is never
// written). false when another month is held open here, which would be read instead.
bool monthHeld(int mdt, int year, int month, QV_STD::Read& read, int& held)
{
    using namespace FIBU_F;
    JrnFile(QStringLiteral("ot"), mdt, year, month, 0);
    const bool mine = JrnIsOpen() && JrnOpenName() == JrnFileName(mdt, year, month);
    held = 0;
    if (mine && JrnDamaged()) {
        read = QV_STD::Read::Damaged;
    } else if (mine && JrnFile(QStringLiteral("get"), mdt, year, month, 0) == 1) {
        read = QV_STD::Read::Found;
        held = JrnHead.Anz;
    } else {
        read = QV_STD::Read::NotThere;
    }
    JrnFile(QStringLiteral("ct"), mdt, year, month, 0);
    return mine;
}

} // namespace

int MonthRoom::room() const
{
    return read == QV_STD::Read::Damaged ? 0 : std::max(0, FIBU_F::JrnMax - held);
}

int MonthRoom::fitting() const { return std::min(rows, room()); }

std::vector<MonthRoom> Room(const Run& run, const std::vector<Row>& rows)
{
    // The month a row posts into (its payment date's, within the run's year, with a key
    // that has accounts), 0 for a row that posts nothing.
    QHash<QString, bool> posts;
    auto monthOf = [&](const Row& row) {
        const rt::PackedDate date = row.ZDatum.trimmed().isEmpty() ? run.date : QV_STD::DateToPackedDate(row.ZDatum);
        if (date.isNull() || date.year() != run.year || date.month() < 1 || date.month() > 12) return 0;
        const QString key = row.BankCode.trimmed().isEmpty() ? run.key : row.BankCode.trimmed();
        auto known = posts.find(key);
        if (known == posts.end()) known = posts.insert(key, keyPosts(run, key));
        return known.value() ? int(date.month()) : 0;
    };
    std::map<int, MonthRoom> months;
    std::vector<int> monthOfRow;
    monthOfRow.reserve(rows.size());
    for (const Row& row : rows) {
        const int month = monthOf(row);
        monthOfRow.push_back(month);
        if (month == 0) continue;
        MonthRoom& m = months[month];
        m.month = month;
        ++m.rows;
    }
    std::vector<MonthRoom> out;
    for (auto& [month, m] : months) {
        if (!monthHeld(run.mdt, run.year, month, m.read, m.held)) continue;
        // The receipt of the month's first row beyond its room, in list order.
        int seen = 0;
        for (std::size_t i = 0; i < rows.size() && m.fitting() < m.rows; ++i) {
            if (monthOfRow[i] != month || seen++ != m.room()) continue;
            m.firstOver = QV_STD::RTrim(rows[i].BelNr.str());
            break;
        }
        out.push_back(m);
    }
    return out;
}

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
    QHash<QString, bool> keysPost;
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
            // The row names its receipt by number, date, person and gross: two that answer
            // to it alike are refused.
            found = RBX_F::RbLockKept(run.mdt, run.year, RBX_F::RbWho(row.BelNr, row.BelDatum, row.AdrIdx, row.Brutto),
                                      row.rec);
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
            double balance = 0;
            const QV_STD::DamageWatch damaged;
            if (const QV_STD::Read r = ADR_U::AdrSaldo(run.mdt, Rb.AdrIdx, month, run.year, shares, balance);
                r != QV_STD::Read::Found) {
                // No payment is split over shares the person's files did not give.
                logLine(belNr, ADR_U::ClearingUnread(r, damaged.path()) + QStringLiteral(" - nicht gebucht"));
                letGo();
                continue;
            }
        }
        RBX_U::ZbSplitShares(QStringLiteral("calcgf"), Zb.Betrag, shares);

        // Whether the key posts is looked up once a run (each lookup reads the lists
        // again): it only words the run's note on a payment recorded without entry.
        const QString key = QV_STD::RTrim(Zb.ZahlKonto.str());
        auto known = keysPost.find(key);
        if (known == keysPost.end()) known = keysPost.insert(key, keyPosts(run, key));
        const bool noAccounts = !known.value();

        ADR_F::AdrHead.Grp = run.group;
        const qsizetype logged = QV_STD::ErrLogTxt.size();
        const int paid = ADR_U::ZbBookPayment(run.mdt, clearStatus);
        letGo();
        if (paid <= 0) {
            // The booking names the receipt in what it refuses; where it said nothing of
            // it (a wait given up), the row still gets its own line.
            if (!QV_STD::ErrLogTxt.mid(logged).contains(QStringLiteral("Beleg ") + belNr))
                logLine(belNr, QStringLiteral("Zahlung nicht gebucht"));
            continue;
        }
        if (noAccounts)
            logLine(belNr, QStringLiteral("Zahlungskenner '%1' ohne Konten - Zahlung ohne Fibu-Buchung erfasst").arg(key));
        ++count;
        if (booked) booked->push_back(row.rec);
    }
    return count;
}

} // namespace OfpPay
