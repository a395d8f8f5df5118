#pragma once
// The data of one payment order, shared by the windows that pay liabilities (the
// payment dates and the payables): the sender and payee taken from the supplier book,
// the "$" variables of the transfer and collector forms, and the item of the
// payment-order collector.
//
//   const PayOrder::Party abs = PayOrder::Sender(absIdx);
//   const PayOrder::Party emp = PayOrder::Payee(kredIdx);
//   PayOrder::Slip s{abs, emp, {text1, text2}, amount, count, sum};
//   for (int i = 0; i < PayOrder::VarCount; ++i) ... PayOrder::VarValue(i, s) ...
//   int r = PayOrder::ClgSatz(absIdx, abs, kredIdx, emp, {text1, text2}, amount);
#include <QString>
#include <QStringList>

#include <array>

namespace PayOrder {

// 0 name, 1 town line, 2 bank code, 3 account number, 4 bank name, 5 customer number.
using Party = std::array<QString, 6>;
// The two purpose lines.
using Purpose = std::array<QString, 2>;

// First name, a blank and name of the address in ADR_F::Adr, trimmed.
QString FullName();
// Address n of the book in use (ADR_F::AdrHead.Grp) read with "get": the sender (the
// paying firm) and the payee, whose name is the account holder when one is entered
// (then without town). Empty for n < 1 or an address that cannot be read; for the
// payee the address buffers are then emptied.
Party Sender(int n);
Party Payee(int n);

// The form variables, in their fixed order, without the "$".
inline constexpr int VarCount = 34;
QStringList FormVarNames();

// What one form shows.
struct Slip {
    Party abs;
    Party emp;
    Purpose zweck;
    double amount = 0;     // stored currency
    int count = 0;         // payments before this form (on the collector form: all)
    double sum = 0;        // their sum
    QString rnr, rdtm;     // document number and date of the receipt paid ("" none)
    double sktPct = 0;     // discount percentage
    double skonto = 0;     // discount amount, stored currency
};
struct Var {
    QString value;
    bool right = false;    // right-aligned in its field
};
// The value of variable i (0..VarCount - 1) of a form.
Var VarValue(int i, const Slip& s);

// Fills the collector's item buffer ZVX_U::Zvx for one transfer: every field afresh.
void ClgFill(int absNr, const Party& abs, int empNr, const Party& emp, const Purpose& zweck, double amount);
// Fills the item and appends it to the collector: 0 appended; 1 the collector refused
// it (its lock refused, full, or not opened); 2 not appended because a bank code or
// account number is missing, or because the clearing run would refuse the item (an
// amount not above 0 in whole cents, a number too long for its field); why then says
// which.
int ClgSatz(int absNr, const Party& abs, int empNr, const Party& emp, const Purpose& zweck, double amount,
            QString* why = nullptr);

} // namespace PayOrder
