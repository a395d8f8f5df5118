#pragma once
// The batch booking of the payments that the receivables and the payables list mark as
// received: for each row its receipt's payment, prepared from the receipt and the row's
// matched turnover, booked into the payment book and the Fibu journal, the receipt's
// payment bits cleared in the same write that records the payment in it (one booking
// under one mark, so a run cut anywhere and run again pays each row once) and the book
// header adjusted. The caller holds the Fibu lock of
// the client company and year and keeps the error log open; every row that is not
// booked, or booked but not fully recorded, leaves a line there naming its receipt.
//
//   OfpPay::Run run;  run.mdt = 1;  run.year = 126;  run.group = "KRD";
//   run.date = today;  run.key = "BANK";  run.clearBits = {1, 11, 12};
//   int n = OfpPay::Book(run, rows);
#include "RBX_F_who.h"
#include "ReadAnswer.h"
#include "Record.h"

#include <QString>

#include <functional>
#include <vector>

namespace OfpPay {

// One row to book: the receipt's record number in the book of the run's year and the
// row's matched cells (each used only when not empty); and who the receipt was when the
// list showed it: its number, date, person and gross, and the open amount shown. Another
// copy may remove or close up receipts while the list is shown, so a row with a receipt
// date is booked only on the receipt that is who the row names (rec is where it is looked
// for first), found under its lock, and only while its open amount is still the amount
// shown. Two persons' receipts of one number and date are told apart by the person and
// the gross (RBX_F::RbWho); a row that does not know them (the defaults) names any.
// A row without a date is booked on the receipt at rec.
struct Row {
    int rec = 0;
    QString ZBetrag, ZDatum, BankCode, Vwz;
    rt::Fixed<10> BelNr;
    rt::PackedDate BelDatum;
    double shown = 0;
    int AdrIdx = RBX_F::RbAnyPerson;
    double Brutto = RBX_F::RbAnyGross;
};

struct Run {
    int mdt = 0;
    int year = 0;                 // year value of the receipt book of the list
    QString group;                // DBT, VSA, MTR, EGT or KRD
    rt::PackedDate date;          // the run's payment date and account key
    QString key;
    bool groupShares = false;     // split over the person's open group amounts up to the receipt's month
    std::vector<int> clearBits;   // receipt status bits cleared once a payment is booked
    std::function<void(const QString& belNr)> progress;   // before each receipt is booked
};

// Books the rows in order; the number of payments booked. booked (when given) gets the
// record numbers of the receipts booked. Every row not booked leaves a line in the error
// log that names its receipt.
int Book(const Run& run, const std::vector<Row>& rows, std::vector<int>* booked = nullptr);

// A month journal of the run's year as the rows would fill it: a month journal holds
// 90 entries, and each row whose key has accounts posts one entry into the month of its
// payment date (its own, else the run's).
struct MonthRoom {
    int month = 0;
    int rows = 0;                 // rows that would post into the month, in list order
    int held = 0;                 // entries the month holds now
    QV_STD::Read read = QV_STD::Read::NotThere;   // the month's journal: Found, NotThere (no
                                                  // entry yet) or Damaged (never written)
    QString firstOver;            // the receipt of the first row beyond the room, if any
    int room() const;             // entries the month can still take
    int fitting() const;          // rows of the month that can still be booked
};
// The months into which the rows post, in month order, read without a lock: what a
// user is told before the run, which finds its places again as it books.
std::vector<MonthRoom> Room(const Run& run, const std::vector<Row>& rows);

} // namespace OfpPay
