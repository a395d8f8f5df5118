#pragma once
// Credit clearing of one person: the credit available (the negative open amounts of the
// person's receipts, at most what is open), the person's open receipts with the
// payments made on them, a proposal that spreads the credit over them, the
// recalculation after the user's inputs, and the booking as offsetting payments: first
// positive payments on the open receipts, then negative payments on the credit
// receipts, all through the ordinary payment booking (ADR_U::ZbBookPayment).
//
//   VrrClearing c;
//   c.AdrTyp = "DBT"; c.AdrIdx = 4; c.VrrMdt = MDT_F::MdtNr; c.VrrJahr = RBX_U::RbJahr;
//   c.Guthaben = c.CalcGuthaben(c.VrrMdt, c.VrrJahr, c.AdrIdx);
//   c.VrrReadBelege();                 // rows 1..BelAnz and the proposal
//   c.VrrBuchen(date, "VRRI");         // the caller holds the Fibu lock
//
// The credit clearing dialog derives from it, so these rows are the dialog's own.
#include "Record.h"

#include <QString>

#include <array>
#include <functional>

struct VrrRow {
    qint16 ReIdx = 0;              // record number of the receipt in its book
    rt::PackedDate BelDatum;       // receipt date (payment date in VrrGezahlt)
    rt::Fixed<10> BelNr;
    rt::Fixed<40> Betreff;         // subject (payment text in VrrGezahlt)
    qint16 BelTyp = 0;             // receipt type (booking code in VrrGezahlt)
    rt::Fixed<32> BelName;         // not filled here
    double Brutto = 0;
    double MwSt = 0;
    double Netto = 0;
    std::array<double, 16> Anteil{};   // 0 rest with VAT, 1 and 2 group shares
    double Gezahlt = 0;            // paid; in VrrVorschlag the credit left after the row
    double Skonto = 0;
};

class VrrClearing {
public:
    static constexpr int VrrMax = 100;          // rows the tables hold

    // ---- The person and the books -----------------------------------------------------
    QString AdrTyp;                // address group of the books
    int AdrIdx = 0;                // address number of the person
    int VrrMdt = 0;                // client company of the books
    int VrrJahr = 0;               // book year (year - 1900)

    // ---- The rows ---------------------------------------------------------------------
    double Guthaben = 0;           // credit available for clearing
    int BelAnz = 0;                // open receipts loaded, rows 1..BelAnz
    int Geaendert = 0;             // -1 after an input since the last load
    std::array<VrrRow, VrrMax + 1> VrrSoll{}, VrrGezahlt{}, VrrRest{}, VrrVorschlag{};

    // Progress texts of the steps ("Forderungen werden verarbeitet" ...), for a window.
    std::function<void(const QString&)> Status;

    virtual ~VrrClearing() = default;

    // The credit of address adr in the receipt book of client company mdt and year:
    // the sum of the negative open amounts, at most the sum of the positive ones.
    double CalcGuthaben(int mdt, int year, int adr);
    // Up to VrrMax open receipts of the person in record order with the sums of their
    // payments, then the proposal (VrrKalk); clears Geaendert.
    void VrrReadBelege();
    // The rest of every row and the proposal: the credit fills the rows in order, each
    // up to its rest, all of it in share 0 (shares 1 and 2 first in a MALDRONE build).
    void VrrKalk();
    // After an input: the last row takes what the rows above leave of the credit, its
    // shares 1 and 2 first; every row's sum and the credit left after it anew.
    void VrrCalc();

    // The first row whose clearing amount lies below 0 or above its rest; 0 when none.
    int VrrBadRow() const;
    // Books the clearing on date with the payment identifier key; the caller holds the
    // Fibu lock of VrrMdt and VrrJahr. Refuses (message, nothing booked, 0) while a row
    // is out of range, when a booking of the book that a copy left unfinished had to
    // be finished first (the rows are read anew), and when the credit it needs lies in
    // credit receipts alike to another receipt (which of them holds it cannot be told).
    // Payments that the booking refuses and receipts it passes over (gone, alike to
    // another, held by another copy) are named once each, with why, in one message
    // afterwards and count nowhere, and so is what the open receipts were paid that no
    // credit receipt paid for; 1 when everything was booked, else 0. A credit receipt
    // held by another copy stops the clearing there, noted, for the next booking to go
    // on with. The clearing is one booking under one mark (RBX_F::BookingMark, kind
    // "VC"): a copy that ends on the way leaves it for the next open, which finishes it.
    int VrrBuchen(const rt::PackedDate& date, const QString& key);

protected:
    void status(const QString& text) const
    {
        if (Status) Status(text);
    }
};
