#pragma once
// The window side of a batch payment booking, as the receivables and the payables
// window run it: the prompt for date and account, then the booking under the Fibu lock
// with the progress window and the error log.
//
//   rt::PackedDate date;  QString key;
//   if (!PayRunUi::Prompt("KRD", today, "BANK", date, key)) return 0;
//   return PayRunUi::Locked(mdt, year, "Überweisungen", [&](auto progress) { return book(progress); });
#include "Record.h"

#include <QString>

#include <functional>

namespace PayRunUi {

// Shows dlgFrdZe for the group with the date and key proposed; false after "&Abbruch".
bool Prompt(const QString& group, const rt::PackedDate& proposedDate, const QString& proposedKey, rt::PackedDate& date,
            QString& key);

using Progress = std::function<void(const QString& belNr)>;
// Takes the Fibu lock of the client company and year (0 when refused), shows the
// progress window with caption, opens the error log, runs book, and releases all again;
// the log is shown when it holds lines. book's result.
int Locked(int mdt, int year, const QString& caption, const std::function<int(const Progress&)>& book);

} // namespace PayRunUi
