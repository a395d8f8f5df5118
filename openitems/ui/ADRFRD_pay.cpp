// The receivables window's batch payment booking and its debit appointment.
#include "ADRFRD.h"

#include "ADRFRD_pay.h"
#include "Dialogs.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "PayRunUi.h"
#include "QV_STD.h"

int ADRFRD::ZahlBuchen(int mdt)
{
    rt::PackedDate date;
    QString key;
    if (!PayRunUi::Prompt(AdrTyp, rt::PackedDate::fromChars(QV_STD::DateToPacked(Heute)),
                          ADRFRD_F::PayKeyProposed(*this, mdt), date, key))
        return 0;
    // The payments go into the books of the year evaluated, and only there.
    if (date.isNull() || date.year() != OfpJahr) {
        rt::MsgBox(QStringLiteral("Das Zahlungsdatum muss im Jahr ") + QString::number(OfpJahr + 1900)
                       + QStringLiteral(" liegen!"),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Zahlungsbuchung"));
        return 0;
    }
    std::vector<QString> status;
    for (int i = 1; i <= OfpAnzahl && i < flxgLst->rows(); ++i) status.push_back(flxgLst->text(i, 7));
    const std::vector<OfpPay::Row> rows = ADRFRD_F::PayRows(*this, status);
    if (!PayRunUi::RoomAsked(ADRFRD_F::PayRun(*this, mdt, date, key), rows, paymentsTitle())) return 0;
    // The progress box says what the run books: the payments received.
    bool ran = false;
    const int n = PayRunUi::Locked(mdt, OfpJahr, paymentsTitle(), [&](const PayRunUi::Progress& progress) {
        ran = true;
        return ADRFRD_F::PayBook(*this, mdt, date, key, rows, progress);
    });
    PayRefused = ran ? int(rows.size()) - n : 0;
    return n;
}

void ADRFRD::TrmLastschrift(int mdt) { ADRFRD_F::TrmLastschrift(*this, mdt); }
