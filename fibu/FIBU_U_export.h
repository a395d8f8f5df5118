#pragma once
// Exports of the open month journal as exchange tables for other programs: the
// program's own journal table (read back by the journal import), a universal table with
// gross, VAT and net amounts, and a table for the DATEV import of a tax adviser.
//
// Each works on the month journal of MDT_F::MdtNr, FIBU_U::FbJahr and FIBU_U::FbMonat
// with the chart of accounts, the VAT rates (QV_FIL::UstSatz) and the currency mode in
// memory, and writes through CMNDLG::ExportWrite (TAB between fields, or ";" with
// quoted fields for a ".csv" path). The journal window proposes the name:
//
//   CMNDLG::ExpFile = FIBU_U::ExportName(MDT_F::MdtNr, FbJahr, FbMonat, ".csv");
//   if (CMNDLG::ExportDlg(CMNDLG::ExpFile, CMNDLG::ExpDir) == 1)
//       FIBU_U::ExportDatev(QV_FIL::PathSlash(CMNDLG::ExpDir) + CMNDLG::ExpFile);
#include <QString>

#include <array>

namespace FIBU_U {

// "BUCHDAT" + client "000" + year "0000" + period "00" + ext (".tsv" or ".csv").
QString ExportName(int mdt, int jahr, int per, const QString& ext);

// Every entry of the month: address, accounts, text, date, amount, VAT key, currency.
void ExportQv(const QString& path);
// Every entry without a tax account, its amount split into gross, VAT and net.
void ExportUni(const QString& path);
// Every entry without a tax account with DATEV's columns and posting key.
void ExportDatev(const QString& path);

// The split of one journal amount by the VAT keys of its two accounts (neither 9):
// equal keys make it the net amount, different ones the gross amount. key is the Per
// account's key, or the An account's when the Per account's is 0.
struct VatSplit {
    int key = 0;
    double gross = 0, vat = 0, net = 0;
};
using VatRates = std::array<double, 10>;   // percent by VAT key, as QV_FIL::UstSatz
VatSplit VatSplitOf(double amount, int perKey, int anKey, const VatRates& rates);

} // namespace FIBU_U
