#pragma once
// The open liabilities of the supplier group KRD on a key date: the evaluation that the
// payables window runs and the status steps on its list, without any window code, so
// that they run headless. The window (openitems/ui/ADRVBL.h) is one of these.
//
//   PayablesList p;  p.Parms("init");  p.Parms("load");
//   p.Stichtag = QV_STD::DateToPacked("15.03.2026");
//   p.BankKeysInit();   // opens the KRD receipt book of the key date's year
//   p.ReadOfp();        // the open items up to the key date plus the notice lead
//   p.OfpPremark();     // marks the items due for payment, SumMarkiert
//   ...                 // p.OfpStep("set", i) and the like on the list
//   p.CloseBook();  p.TrmZahlung(MDT_F::MdtNr);   // the payment appointment of kind KRD
//
// List item i (1..OfpListe[0]) is the receipt with record number |OfpListe[i]|; the
// item is marked for payment while that number is negative.
#include "ADRVBL_parms.h"
#include "OfpImport.h"
#include "OfpPay.h"
#include "PayOrder.h"
#include "RBX_F.h"
#include "Record.h"

#include <QString>

#include <array>
#include <functional>
#include <map>
#include <vector>

class PayablesList : public PayablesParams {
public:
    // ---- The evaluation ------------------------------------------------------------------
    int OfpJahr = 0;                        // year value of the key date: the book evaluated
    std::vector<rt::PackedDate> OfpDates;   // receipt date of each item (0..ListMax)
    // Receipt number of each item: with its date, who the item's receipt is. Another copy
    // may move receipts while the list is shown; an item's receipt is found again by both
    // (at its record number first), and the record number follows it.
    std::vector<rt::Fixed<10>> OfpNumbers;
    // The person and gross of each item's receipt: two suppliers' invoices of one number
    // and date are told apart by them.
    std::vector<int> OfpPersons;
    std::vector<double> OfpGross;
    std::vector<double> OfpShown;           // open amount of each item as its row shows it
    double SumOffen = 0;                    // positive open amounts of the items
    double SumMarkiert = 0;                 // open amounts of the marked items
    std::array<QString, 4> HouseBankKeys;   // compare keys of the house banks' accounts
    bool AutoBC = false;                    // a house bank is known: "Auto" is shown

    // ---- The receipt last read (CalcOpBtg) -----------------------------------------------
    double OpBtg = 0;     // open amount at the key date
    int OpVoll = 1;       // 1 nothing settled up to the key date, 0 partly settled
    int OpMahn = 0;       // status bit 1: payment ordered
    double OpSkonto = 0;  // proposed discount

    PayablesList() = default;

    // Number of listed items.
    int OfpCount() const { return OfpListe.empty() ? 0 : OfpListe[0]; }
    // Record number of item i's receipt, and whether the item is marked.
    int OfpRec(int i) const { return OfpListe[i] < 0 ? -OfpListe[i] : OfpListe[i]; }
    bool OfpMarked(int i) const { return OfpListe[i] < 0; }

    // OpBtg, OpVoll, OpMahn and OpSkonto of the receipt in RBX_F::Rb at the key date.
    void CalcOpBtg();
    // Opens the KRD receipt book of the key date's year, reads its header and takes
    // the house banks' keys; AutoBC tells whether there was any.
    void BankKeysInit();
    // Closes the receipt book of the evaluation.
    void CloseBook();
    // The open items of the book up to the key date plus Vorlauf days, unmarked, with
    // SumOffen. When more receipts qualify than the list holds, the first ListMax are
    // kept and the user is told once.
    void ReadOfp();
    // The direct-debit flags of the items and the marks of those due for payment, with
    // SumMarkiert.
    void OfpPremark();
    // Writes the payment appointment of kind KRD into the scheduled entries of client
    // company mdt: the earliest receipt date of the items not yet ordered and not
    // collected by direct debit, plus ZahlZiel days; cleared when there is none or
    // TrmModus is off. A refused lock of the scheduled entries leaves it unchanged.
    void TrmZahlung(int mdt);

    // Reads item i's receipt afresh into RBX_F::Rb and computes its open amount; false
    // for no such item.
    bool ReadItem(int i);
    // The texts of columns 0..8 of item i's row, read afresh from the book.
    std::array<QString, 9> OfpRowTexts(int i);
    // The texts of every item's row, as OfpRowTexts gives them item by item, with the
    // book read once for all of them; Rb and the receipt values end as the last item
    // leaves them.
    std::vector<std::array<QString, 9>> OfpListTexts();

    // A status step "set", "next", "back" or "ze" on item i, written into the stored
    // receipt at once under its record lock. What the list must do afterwards:
    struct StepResult {
        bool done = false;          // the row must be shown again
        bool cursorDown = false;    // "set" and "ze" move the cursor one row down
        bool clearPayment = false;  // the cells ZBetrag, ZDatum and BankCode are emptied
    };
    StepResult OfpStep(const QString& cmd, int i);

    // ---- Bank-turnover matching ------------------------------------------------------
    // Turnovers matched to listed receipts, by receipt record number: shown in the list
    // and booked from until they are booked or taken back.
    std::map<int, OfpImport::Payment> OfpZahl;
    // Items 1..OfpCount() as their rows show them (entry i - 1 for item i).
    std::vector<OfpImport::Item> ImportItems();
    // The matching's settings: weight, house banks (while one is known), ImpBankCode and
    // the purpose switch.
    OfpImport::Setup ImportSetup(int blzCol, int ktoCol) const;
    // Matches one import row (number importRow, for the log) against the list: the item
    // chosen gets its payment mark in the receipt book and keeps the turnover's values.
    // The item's number, 0 when none took the turnover.
    int ImportTake(OfpImport::Matcher& m, const OfpImport::Setup& s, QStringList& titles, const QStringList& row,
                   int importRow);
    // Takes back the payment mark of every matched receipt not booked since, so that
    // its turnover can be imported and matched again; marks set by hand stay.
    void ImportUndo();

    // ---- Batch payment booking -------------------------------------------------------
    // Item i as a row of the batch, with the row's matched cells: who its receipt is and
    // the open amount shown.
    OfpPay::Row BatchRow(int i, const QString& zBetrag, const QString& zDatum, const QString& bankCode,
                         const QString& vwz) const;
    // Books the rows (receipt record numbers and their matched cells) on date with key
    // into the KRD books of OfpJahr; the number of payments booked. The caller holds the
    // Fibu lock and keeps the error log open; progress gets each receipt number.
    int BookRows(int mdt, const rt::PackedDate& date, const QString& key, const std::vector<OfpPay::Row>& rows,
                 const std::function<void(const QString& belNr)>& progress);
    // The run BookRows books: the KRD books of OfpJahr, on date with key.
    OfpPay::Run BatchRun(int mdt, const rt::PackedDate& date, const QString& key) const;
    // ---- Payment orders (ADRVBL_pay.cpp) -------------------------------------------------

    // One payment of the run: the payee, the purpose lines and the amount, the first
    // receipt (the current one of the forms) and the items merged into it.
    struct Payment {
        PayOrder::Slip slip;        // count and sum: the payments issued before this one
        int empNr = 0;              // the supplier's address number, 0 none
        QString name;               // the receipt's name, for the messages
        std::vector<int> items;     // list items paid: the first, then the merged ones
    };
    // Issues one payment (a printed slip or a collector item): 0 issued; 1 or 2 not.
    using PayIssue = std::function<int(const Payment&)>;
    struct PayRun {
        int count = 0;              // payments issued
        double sum = 0;             // their amounts
        bool stopped = false;       // stopped by the user
        Payment last;               // the last payment issued
    };
    // The payment-order run over the marked items: one payment per item, or per supplier
    // with SammlerK. A payment of 0 or less is not issued and asked about; a payment not
    // issued is asked about (Cancel stops the run); its items keep mark and status. An
    // issued payment raises the ordered bit of each of its receipts and unmarks them.
    // askAbort (nullptr: never) is asked after every item. LtzZahlung becomes today
    // unless the run was stopped. A receipt that another copy's order names (its note
    // held, or left: that one is repaired first), or that stands ordered when its order is
    // noted (OfpShared::ClaimOrder), leaves the payment, which is made of the others; the
    // run names such receipts.
    // print (printed slips; nullptr: a payment counts as issued at once, as a collector
    // item does): called once after the last payment with the run, prints the slips
    // issued; true when they were printed. Only then are their receipts ordered and
    // unmarked; unprinted, no receipt changes, the items stay marked, the orders' notes
    // are taken away and LtzZahlung stays.
    PayRun PayOrders(const PayOrder::Party& abs, const PayIssue& issue, const std::function<bool()>& askAbort,
                     const std::function<bool(const PayRun&)>& print = nullptr);
    // The payment's purpose lines.
    static PayOrder::Purpose ZweckZeilen(const QString& kdnr, const QString& belNr, const QString& betreff,
                                         bool textFlag, int items, const rt::PackedDate& from,
                                         const rt::PackedDate& to, const QString& nrList);
    // One collector item of a payment (sender AbsIdx): 0 appended, 1 the collector
    // refused it, 2 bank data missing or an item the clearing run would refuse.
    int ClgSatz(const PayOrder::Party& abs, const Payment& pay);

private:
    void markTo(int i, bool marked);
    // Item i's receipt now stands at record rec: the item and its matched turnover follow.
    void followItem(int i, int rec);
    // Who item i's receipt is: its number, date, person and gross.
    RBX_F::RbRecord itemWho(int i) const;
    // Item i's receipt as found (Rb holds it), or none: its open amount, the item
    // following it; false for none.
    bool itemAt(int i, const QV_STD::Placed& found);
    // The row texts of item i from its receipt in Rb and its computed amounts.
    std::array<QString, 9> rowTexts(int i) const;
    // Writes into item i's receipt, found again by who it is under its record lock just
    // before write(rec) runs; true when written.
    bool keptWrite(int i, const std::function<int(int rec)>& write);
    // What the pre-marks look at of each listed receipt as ReadOfp decoded it (entry 0
    // unused), and the last listed receipt whole, for the pre-marks that follow it in the
    // same evaluation; emptied by OfpPremark, so no later step reads them stale.
    struct Listed {
        qint16 adr = 0;
        rt::PackedDate date;
        bool dunned = false;
        double open = 0;   // OpBtg
    };
    std::vector<Listed> read_;
    // Each item's receipt was marked ordered when the list read it or by the list itself:
    // one ordered since by another run (or the repair of one that ended on the way) is not
    // ordered again.
    std::vector<bool> orderedRead_;
    RBX_F::RbRecord lastRead_;
};
