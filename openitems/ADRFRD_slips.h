#pragma once
// The direct-debit and transfer orders of the receivables window without the printer:
// the own bank, the party and purpose of an item, the values of the slip variables and
// the clearing record written into the payment-order collector.
//
//   ADRFRD_F::SlipFields f;
//   ADRFRD_F::SlipOwnBank(d, f);                      // once per run
//   ADRFRD_F::SlipParty(d, f);  ADRFRD_F::SlipPurpose(d, f);   // per item, receipt in Rb
//   int r = ADRFRD_F::ClgSatz("L", d.AbsIdx, f);      // 0 appended, 1 refused, 2 bank data
#include "ADRFRD_data.h"

#include <QString>

#include <array>

namespace ADRFRD_F {

struct SlipFields {
    std::array<QString, 5> AbsDaten;    // own bank: name, town, bank code, account, bank name
    std::array<QString, 7> EmpDaten;    // party: name, town, bank code, account, bank name,
                                        // code of the address paying, code of the receipt's
    std::array<QString, 2> ZweckText;   // the two purpose lines
    int AdrNr = 0;                      // the receipt's address number
    double Betrag = 0;                  // always above 0
    QString AdrName;                    // name of the receipt's own address, "" without
};

enum class SlipKind { Debit, Transfer };

// AbsDaten from the window's copy of the own bank address.
void SlipOwnBank(const FrdData& d, SlipFields& f);
// The party of the receipt in RBX_F::Rb: a foreign account of the general address book,
// the account holder (with the address's own town), or the address itself.
void SlipParty(const FrdData& d, SlipFields& f);
// The purpose lines; tenants and owners get their unit as "WohnungsNr. ".
void SlipPurpose(const FrdData& d, SlipFields& f);
// The party's bank code and account number are both given.
bool SlipBankGiven(const SlipFields& f);

// The value of slip variable v as the body holds it (with its "#" marks); v comes back
// as the bare name in upper case with its "$". Letter variables give their own name.
QString SlipVarValue(SlipKind kind, const SlipFields& f, int count, double sum, QString& v);

// Fills ZVX_U::Zvx from the fields: 0 filled, 2 a bank code or account number is
// missing, zero or too long.
int ClgFill(const QString& kind, int absIdx, const SlipFields& f);
// Fills ZVX_U::Zvx and appends it to the collector: 0 appended, 1 the collector refused
// it (lock, file, 999 orders), 2 as ClgFill (nothing appended).
int ClgSatz(const QString& kind, int absIdx, const SlipFields& f);

} // namespace ADRFRD_F
