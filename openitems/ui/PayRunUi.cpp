/*
 * Takes a batch payment booking through its dialogs: asking for date and account, warning about
 * full month journals, and running the booking under a lock. The three steps are separate calls
 * made in that order, and a false from either of the first two ends the run. Prompt exchanges its
 * values with the dialog through the global buffers ADR_F::AdrHead and RBX_F::Zb. Locked leaves
 * the booking itself to a callback, to which it hands a function for reporting the current
 * receipt.
 */
#include "PayRunUi.h"

#include "ADR_F.h"
#include "Busy.h"
#include "Dialogs.h"
#include "FIBU_F.h"
#include "QV_STD.h"
#include "RBX_F.h"
#include "dlgFrdZe.h"
#include "dlgRunInfo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

namespace PayRunUi {

bool Prompt(const QString& group, const rt::PackedDate& proposedDate, const QString& proposedKey, rt::PackedDate& date,
            QString& key)
{
    // The buffers have to be filled before the dialog is made, since its constructor picks the
    // account list by the group and presets both fields from Zb.
    ADR_F::AdrHead.Grp = group;
    RBX_F::ZbHead.Gruppe = group;
    RBX_F::Zb = RBX_F::ZbRecord();
    RBX_F::Zb.ZahlDatum = proposedDate;
    RBX_F::Zb.ZahlKonto = proposedKey;
    int ret = 2;
    {
        dlgFrdZe dlg;
        dlg.setWindowTitle(QStringLiteral("Zahlungsbuchung (incl. Beleg)"));
        dlg.showModal();
        ret = dlg.retVal;
    }
    // The dialog is already destroyed here, so pending events can clear it from the screen. Date
    // and key are handed out after "&Abbruch" too; the caller has to go by the result.
    QApplication::processEvents();
    date = RBX_F::Zb.ZahlDatum;
    key = QV_STD::RTrim(RBX_F::Zb.ZahlKonto.str()).trimmed();
    return ret != 2;
}

QString Payments(int n)
{
    return n == 1 ? QStringLiteral("1 Zahlung") : QString::number(n) + QStringLiteral(" Zahlungen");
}

// Example: of 10 rows, 6 fall into a month that can take 4. That month adds 2 to over, 8 rows
// still fit, and the user is asked whether to book those 8. A month that takes all its rows adds
// no line.
bool RoomAsked(const OfpPay::Run& run, const std::vector<OfpPay::Row>& rows, const QString& title)
{
    const std::vector<OfpPay::MonthRoom> months = OfpPay::Room(run, rows);
    QStringList lines;
    int over = 0;
    for (const OfpPay::MonthRoom& m : months) {
        if (m.fitting() == m.rows) continue;
        over += m.rows - m.fitting();
        // The run counts its years from 1900, so 125 is shown as 2025.
        const QString journal = QV_STD::MonthName(m.month) + " " + QString::number(run.year + 1900);
        const QString from = m.firstOver.isEmpty() ? QString() : QStringLiteral(" (ab Beleg %1)").arg(m.firstOver);
        if (m.read == QV_STD::Read::Damaged)
            lines << QStringLiteral("Das Journal %1 ist beschädigt: von den %2 dieses Monats kann keine gebucht werden.")
                         .arg(journal, Payments(m.rows));
        else
            lines << QStringLiteral("Im Journal %1 sind %2 von %3 Buchungen belegt: von den %4 dieses Monats können "
                                    "noch %5 gebucht werden, %6 nicht%7.")
                         .arg(journal)
                         .arg(m.held)
                         .arg(FIBU_F::JrnMax)
                         .arg(Payments(m.rows))
                         .arg(m.fitting())
                         .arg(m.rows - m.fitting())
                         .arg(from);
    }
    if (over == 0) return true;
    const int fitting = int(rows.size()) - over;
    const QString crlf = QStringLiteral("\r\n");
    if (fitting <= 0) {
        rt::MsgBox(lines.join(crlf) + crlf + QStringLiteral("Es wurde nichts gebucht."), rt::OkOnly | rt::Exclamation, title);
        return false;
    }
    return rt::MsgBox(lines.join(crlf) + crlf + crlf
                          + QStringLiteral("Von den %1 markierten Zahlungen können %2 gebucht werden, %3 nicht.")
                                .arg(rows.size())
                                .arg(fitting)
                                .arg(over)
                          + crlf + QStringLiteral("Die %1 buchen?").arg(Payments(fitting)),
                      rt::YesNo | rt::Question, title)
           == rt::Answer::Yes;
}

int Locked(int mdt, int year, const QString& caption, const std::function<int(const Progress&)>& book)
{
    if (FIBU_F::FibuLock(1, mdt, year) <= 0) return 0;
    int count = 0;
    {
        rt::HourGlass wait;
        dlgRunInfo* info = dlgRunInfo::instance();
        info->setWindowTitle(caption);
        info->lblInfo->setText(QStringLiteral("Zahlungsbuchungen...."));
        info->cmdKeys->setVisible(false);
        info->show();
        info->Refresh();
        // Lets the progress window appear while clicks and keys stay queued, so the user cannot
        // start something else during the run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QV_STD::ErrLog(QStringLiteral("open"));
        // The receipt at hand, shown as often as an eye can follow: a paint of the box at
        // every row would cost the run more than many of its bookings.
        QElapsedTimer shown;
        count = book([info, &shown](const QString& belNr) {
            // The timer is invalid until its first start, so the first receipt is shown at once;
            // later ones are skipped until 100 ms have passed.
            if (shown.isValid() && shown.elapsed() < 100) return;
            shown.start();
            info->lblInfo->setText(QStringLiteral("Zahlungsbuchung zu Beleg-Nr.: ") + "\n" + belNr);
            info->Refresh();
        });
        // The lock is held until book has returned and is given back before the progress window
        // goes.
        FIBU_F::FibuLock(0, mdt, year);
        dlgRunInfo::unload();
    }
    QV_STD::ErrLog(QStringLiteral("show"));
    QV_STD::ErrLog(QStringLiteral("close"));
    return count;
}

} // namespace PayRunUi
