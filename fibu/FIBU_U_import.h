#pragma once
// Rows of an imported table posted or added to the Fibu: bank lines and journal lines
// become entries of the open journal month (FIBU_U::FbMonat, FbJahr of MDT_F::MdtNr),
// account rows and identifier rows are appended to the loaded chart and identifier
// list. A row comes as its column titles and its values (equal lengths); titles are
// compared in upper case, a leading "$" dropped. Problems go to the error log
// (QV_STD::ErrLog), which the caller opens before a run and shows after it.
//
//   ImpAdrKto = -1;                       // find the person's address for the sub-account
//   const int r = FIBU_U::BankLinePost(titles, values, bankKey, receiptsKey, paymentsKey);
#include <QString>
#include <QStringList>

#include <functional>

// Options of the import: -1 on, 0 off. "Adresskonten buchen": bank and journal lines look
// up the person's address and book its sub-account. "Datum anpassen": journal dates are
// moved into the open journal period.
inline int ImpAdrKto = 0;
inline int ImpDtmChg = 0;

namespace FIBU_U {

// The line of the table file that the row being posted came from, 0 outside a table run.
// A refused row goes to the error log as "Zeile <n>: <reason>" (without the line number
// outside a run): an amount that is no German number (QV_STD::AmtReadGerman) or lies
// beyond QV_STD::AmtMax, an account missing, a date outside the month, a duplicate, a
// full month, a refusal of the posting rule.
inline int ImpLineNo = 0;

// A table file posted line by line: the first line holds the column titles, every
// further line is a row handed to postRow (BankLinePost or JrnImportLine with their
// keys bound). Line ends CR LF, LF and CR all count, also mixed. A line whose field count
// differs from the titles' (an empty one too) is refused; the run ends with the line
// "<n> Zeilen gebucht, <m> Zeilen abgewiesen". The caller opens the error log before
// and shows it after.
struct ImportCounts {
    int posted = 0;
    int refused = 0;
};
using RowPost = std::function<int(const QStringList& titles, const QStringList& values)>;
ImportCounts ImportTablePost(const QString& path, const RowPost& postRow);
// The closing line of an import run into the error log.
void ImportCountsLog(const ImportCounts& counts);

// A bank line: money received (amount 0 or more) is booked on the bank against the
// receipts contra account with the text "ZE/...", money paid against the payments
// contra account with "ZA/...". 1 posted; 0 refused by the posting rule or dated outside
// the open journal month; -1 an account key 0 or both the same; -2 already booked.
int BankLinePost(const QStringList& titles, const QStringList& values, int bankKey, int receiptsKey,
                 int paymentsKey);
// One column of a bank line into FIBU_F::Jrn; payer takes a name column.
void BankFieldSet(const QString& title, const QString& value, QString& payer);

// A journal line with its own accounts: as BankLinePost, but -1 only for an account that
// is missing (equal accounts are refused by the posting rule with 0).
int JrnImportLine(const QStringList& titles, const QStringList& values);
void JrnFieldSet(const QString& title, const QString& value);

// An identifier row appended to the loaded list (FBKNN_F::KnnHead, KnnLst): 1 appended,
// -1 the list is full.
int KnnImportAdd(const QStringList& titles, const QStringList& values);
void KnnImportField(const QString& title, const QString& value, int pos);

// An account row appended to the loaded chart (FIBU_F::KplHead, KplLst) under the lowest
// free key: 1 appended, -1 the chart is full. KplPos is not extended; the next load of
// the chart rebuilds it.
int KplImportAdd(const QStringList& titles, const QStringList& values);
void KplImportField(const QString& title, const QString& value, int pos);

// The address group of a sub-account letter ("D" DBT, "K" KRD, "M" MTR, "E" EGT,
// "V" VSA, "A" the general book); "" for any other.
QString ImportGroupOf(QChar letter);

} // namespace FIBU_U
