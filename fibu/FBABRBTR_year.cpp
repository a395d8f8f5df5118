/*
 * Carries the closing balances of an evaluated settlement into the following year's books and,
 * separately, moves a client company to its next bookkeeping year. The carry-forward takes
 * balances, result and chart from an AbrDaten that must already hold an evaluation, and books into
 * the year after it under that target year's Fibu lock. The year change uses no settlement data;
 * it works on the client record under the record's own lock. Both ask the user before they change
 * any books.
 */
#include "FBABRBTR_year.h"

#include "BWJW_U.h"
#include "Busy.h"
#include "Dialogs.h"
#include "FIBU_F.h"
#include "MDT_F.h"
#include "QV_STD.h"

#include <optional>
#include <vector>

namespace {

void runInfo(int action, const QString& text = QString())
{
    if (BWJW_U::RunInfo) BWJW_U::RunInfo(action, text);
    rt::doEvents();
}

// Years are stored as an offset from 1900, so 126 gives "2026".
QString year4(int yearValue) { return QString::number(yearValue + 1900); }

} // namespace

// True only when the balance accounts were booked; a missing BKT account, a cancel, a refused lock
// or a stopped deletion all give false. The closing balances in d are changed during the run and
// put back before it ends.
bool AbrJahrVortrag(AbrDaten& d, int mdt, const AbrStatusFn& status)
{
    const auto say = [&](const QString& t) {
        if (status) status(t);
    };
    const QString title = QStringLiteral("Jahresvortrag");
    if (d.KtoBkt == 0) {
        rt::MsgBox(QStringLiteral("Ohne Definition eines Bilanzkonto (Fibukenner=BKT, Standardkonto=9000)\r\n"
                                  "ist kein automatischer Jahresvortrag möglich.\r\n\r\n"
                                  "Überprüfen Sie die Fibukenner und den Kontenplan."),
                   rt::OkOnly | rt::Exclamation, title);
        return false;
    }
    const int target = d.AbrJahr + 1;
    const QString question = "Vortragsbuchung Bestandskonten für das Jahr " + year4(target);
    say(question);
    if (rt::MsgBox(question + QStringLiteral("\r\n- Der Jahresvortrag ist wiederholbar! -"),
                   rt::OkCancel | rt::Question, title) != rt::Answer::Ok) {
        say(QStringLiteral("Abrechnung"));
        return false;
    }

    std::optional<rt::HourGlass> wait;
    wait.emplace();
    // The Fibu lock is one per copy: while the journal of this copy holds it, the run
    // books under that lock and leaves it to the journal.
    const bool lockOfWindow = FIBU_F::LockHeldByWindow();
    if (!lockOfWindow && FIBU_F::FibuLock(1, mdt, target) == 0) {
        rt::MsgBox(QStringLiteral("Die Buchhaltung ist gesperrt"), rt::OkOnly, title);
        wait.reset();
        say(QStringLiteral("Abrechnung"));
        return false;
    }

    // The year's result goes into equity for the booking only: a surplus raises the credit
    // balance of the capital account (of the clearing account of a condominium).
    const int equity = MDT_F::MdtIsWeg(mdt) == 1 ? d.KtoVrrw : d.KtoKpt;
    // The account is 0 when its identifier key is missing; the result is then not moved, and the
    // upper bound keeps the index inside KtoEndbestand.
    const bool moveResult = equity > 0 && equity <= AbrDaten::KeyMax;
    double equityBalance = 0;
    if (moveResult) {
        auto& b = d.KtoEndbestand[std::size_t(equity)];
        equityBalance = QV_STD::AmtRound(b);
        // Credit balances are negative here: -10000 with a surplus of 2500 becomes -12500, with a
        // deficit of 2500 it becomes -7500.
        b = QV_STD::AmtRound(b - d.AbrErgebnis);
    }
    // Must run on every path after the change above, since the window shows the same AbrDaten and
    // a second run would otherwise subtract the result twice.
    const auto putBack = [&] {
        if (moveResult) d.KtoEndbestand[std::size_t(equity)] = equityBalance;
    };
    // Common exit once the lock question is settled: it releases the lock only if this run took it
    // and passes the result through.
    const auto finish = [&](bool result) {
        runInfo(0);
        if (!lockOfWindow) FIBU_F::FibuLock(0, mdt, target);
        wait.reset();
        say(QStringLiteral("Abrechnung"));
        return result;
    };

    // Older carry-forward entries that the user keeps are never booked over a second time.
    if (BWJW_U::VortragDelete(mdt, target) == 0) {
        putBack();
        return finish(false);
    }

    runInfo(1, QStringLiteral("Jahresvorträge buchen"));
    runInfo(2, QStringLiteral("Buchung Bestandskontenvorträge..."));
    // Copied while equity still includes the result, so this has to stay ahead of putBack. The
    // index remains the account key.
    const std::vector<double> balances(d.KtoEndbestand.begin(), d.KtoEndbestand.end());
    const bool booked =
        BWJW_U::BilanzVortrag(mdt, target, balances, d.AbrKpl, d.KlasseEinsBis, d.Pos(d.KtoBkt)) == 1;
    // A failed booking does not end the run; both questions below are still asked, and only the
    // return value keeps the failure.
    if (!booked)
        rt::MsgBox("Die Bilanz-Vortragsbuchungen konnten nicht durchgeführt werden!\r\n- Fehlender Kontenplan"
                       + year4(target) + " -",
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Jahresvortrag - Fehler Kontenplan"));
    putBack();

    if (rt::MsgBox(QStringLiteral("Sollen die Personenkonten fortgeschrieben werden?"), rt::YesNo | rt::Question,
                   QStringLiteral("Fortschreibung Personenkonten")) == rt::Answer::Yes) {
        runInfo(2, QStringLiteral("Personenkonten-Vorträge..."));
        for (const char* group : {"DBT", "KRD", "MTR", "EGT", "VSA"})
            BWJW_U::PersKtoVortrag(QString::fromLatin1(group), target, mdt);
    }
    if (rt::MsgBox(QStringLiteral("Sollen die Offene-Posten-Belege fortgeschrieben werden?"), rt::YesNo | rt::Question,
                   QStringLiteral("Fortschreibung Offene-Posten-Belege")) == rt::Answer::Yes) {
        runInfo(2, QStringLiteral("Offene-Posten-Vorträge..."));
        say(QStringLiteral("Fortschreibung Offene Posten"));
        BWJW_U::OpVortrag(mdt, target);
    }
    return finish(booked);
}

// Returns false on every path, after a completed change too; the year now current is in
// MDT_F::Mdt.BuchJahr.
bool AbrJahrWechsel(int mdt)
{
    if (MDT_F::MdtFile(QStringLiteral("lock"), mdt) <= 0) return false;
    // The change is decided on the record as stored, now that no other copy can change it.
    MDT_F::MdtFile(QStringLiteral("get"), mdt);
    int dateError = 0, due = 0;
    {
        rt::HourGlass wait;
        due = BWJW_U::DateTest(dateError);
    }
    const QString title = QStringLiteral("Jahreswechsel");
    // Taken before the change, so 125 offers "2025/2026"; the success message reads BuchJahr
    // again.
    const int y = MDT_F::Mdt.BuchJahr + 1900;
    if (dateError != 0) {
        rt::MsgBox(QStringLiteral("Fehler im Datumtest..."), rt::OkOnly, title);
    } else if (due != 0) {
        if (rt::MsgBox("JAHRESWECHSEL " + QString::number(y) + "/" + QString::number(y + 1) + " vorbereitet!",
                       rt::OkCancel, title) == rt::Answer::Ok) {
            {
                rt::HourGlass wait;
                BWJW_U::JahrWechsel();
            }
            rt::MsgBox("Der Jahreswechsel wurde durchgeführt!\r\n\r\nDas laufende Jahr ist jetzt: "
                           + QString::number(MDT_F::Mdt.BuchJahr + 1900),
                       rt::OkOnly | rt::Exclamation, QStringLiteral("FibuBilanz"));
        }
    } else {
        rt::MsgBox("Eine Durchführung des chronologischen Jahreswechsel kann erst ab 1.1." + QString::number(y + 1)
                       + " erfolgen,\r\nwenn " + QV_STD::MonthName(12) + " " + QString::number(y)
                       + " der aktuelle Monat des Mandanten ist.",
                   rt::OkOnly, title);
    }
    // All three branches arrive here, so the record is unlocked after a cancel or a date error as
    // well.
    MDT_F::MdtFile(QStringLiteral("unlock"), mdt);
    return false;
}
