#pragma once
// The window side of a batch payment booking, as the receivables and the payables
// window run it: the prompt for date and account, the room of the month journals asked
// about, then the booking under the Fibu lock with the progress window and the error log.
//
//   rt::PackedDate date;  QString key;
//   if (!PayRunUi::Prompt("KRD", today, "BANK", date, key)) return 0;
//   if (!PayRunUi::RoomAsked(run, rows, "Zahlungsausgänge")) return 0;
//   return PayRunUi::Locked(mdt, year, "Überweisungen", [&](auto progress) { return book(progress); });
#include "OfpPay.h"
#include "Record.h"

#include <QString>

#include <functional>
#include <vector>

namespace PayRunUi {

// Shows dlgFrdZe for the group with the date and key proposed; false after "&Abbruch".
bool Prompt(const QString& group, const rt::PackedDate& proposedDate, const QString& proposedKey, rt::PackedDate& date,
            QString& key);

// Before the run: where a month journal cannot take all the rows that would post into
// it, the user is told, month by month, how many it can still take and from which
// receipt on the rows are refused, and goes on with the rows that fit (true) or stops
// (false). When no row fits the user is told so and nothing runs (false). Without a
// month short of room nothing is asked (true). run needs its client company, year,
// group, date and key.
bool RoomAsked(const OfpPay::Run& run, const std::vector<OfpPay::Row>& rows, const QString& title);

// "1 Zahlung" or "n Zahlungen".
QString Payments(int n);

using Progress = std::function<void(const QString& belNr)>;
// Takes the Fibu lock of the client company and year (0 when refused), shows the
// progress window with caption, opens the error log, runs book, and releases all again;
// the log is shown when it holds lines. book's result.
int Locked(int mdt, int year, const QString& caption, const std::function<int(const Progress&)>& book);

} // namespace PayRunUi
