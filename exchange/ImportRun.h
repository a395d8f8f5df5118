#pragma once
// The import of exchange tables: the table as the import window holds it (titles, rows,
// a status cell per row), its loader, the window's settings file "import.qvc" of the
// client company, and the run that writes the rows into their target through the file
// layer or posting service that owns it:
//
//   target "ADR" "KRD" "DBT" "MTR" "EGT" "VSA"   new addresses (ADR_U::AdrImport), mark "*"
//   "LGR"                                        new products (LGR_U::LgrImportRec), "importiert!"
//   "KPL"                                        accounts of a chart (FIBU_U::KplImportAdd)
//   "KNN"                                        identifiers of a list (FIBU_U::KnnImportAdd)
//   "JRN"                                        journal lines (FIBU_U::JrnImportLine)
//   "BUF"                                        bank lines (FIBU_U::BankLinePost)
//
// KPL, KNN, JRN and BUF pass over rows already marked "importiert!"; addresses and
// products are created again by every run.
//
//   Import::Table t;
//   if (Import::TableLoad(path, t)) {
//       Import::RunContext c;
//       c.typ = "BUF";
//       Import::Run(t, c);            // marks t.status
//   }
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace Import {

// Marks of the status column.
inline const QString Imported = QStringLiteral("importiert!");
inline const QString Created = QStringLiteral("*");
inline const QString NotWritten = QStringLiteral("- - -");
inline const QString AlreadyBooked = QStringLiteral("< = >");

// The loaded table: the titles as read, one list of values per row (as many as there
// are titles), the status cell of each row, and the columns of bank code and account
// number (-1 when absent; of several the last counts).
struct Table {
    QStringList titles;
    std::vector<QStringList> rows;
    QStringList status;
    std::vector<int> lines;   // the file's line number of each row (a table's titles are line 1)
    int blzCol = -1;
    int ktoCol = -1;
};

// A title as the targets compare it: upper case, without a leading "$".
QString TitleKey(const QString& title);
// Finds the bank-code and account columns of the titles.
void BankColumns(Table& t);

// Reads a delimited table (";" with quoted fields for ".csv", TAB otherwise): the first
// line gives the titles, every further line a row, its status the row number; a short
// line is filled with empty values, a long one cut. false when the file has no line
// (missing or empty); t is then empty.
bool TableLoad(const QString& path, Table& t);

// The rows of a bank statement file of the statement reader (QV_FIL::FtamRead) with the
// columns "BLZ", "KontoNr", "BuTyp", "Buchungsdatum", "Verwendungszweck", "Betrag",
// "Währung", "Empfänger", "BLZ Empfänger", "KontoNr Empfänger" and an empty status;
// with houseBanks given only lines of an account among them ("bank code" & "account").
// 1 rows read; 0 no line; -1 the file could not be read; -2 lines, but none of a
// house bank.
int StatementLoad(const QString& path, Table& t, const QStringList& houseBanks = {});

// ---- Settings of the window: "import.qvc" in the client company's directory ------------

inline std::array<QString, 3> ImpKeys;   // bank code key (ZEK), receivables and payables keys (FBK)
inline QString BufDir;                   // folder and file of the bank-line import
inline QString BufFile;
inline constexpr int CfgVersion = 10711;

// "init"/"i" sets the defaults, "load"/"l" reads the file (an older version keeps the
// defaults of the fields it lacks; fewer than five fields read: defaults), "save"/"s"
// writes all fields. An open that stays refused and is cancelled by the user ends the
// load with the defaults and the save without writing. Options in ImpAdrKto and
// ImpDtmChg, the import folder in CMNDLG::ImpDir.
void ImportCfg(const QString& mode);
QString CfgPath();

// ---- The run --------------------------------------------------------------------------

struct RunContext {
    QString typ;                            // ImportTyp
    int kplMdt = 0, kplJahr = 0;            // KPL: client company and year of the chart
    QString knnKey;                         // KNN: list key
    std::array<QString, 4> houseBanks;      // bank code & account of each house bank, "" unused
    std::array<QString, 4> houseBankZek;    // their ZEK identifiers
    bool autoBank = false;                  // automatic bank recognition is on
    std::function<void(const QString&)> status;   // progress text
};

// The house banks of the current client company (MDT_F::Mdt): for each slot with an
// address of the general book, its trimmed bank code & account number, and its ZEK key.
void HouseBanks(RunContext& c);

// Writes the rows into the target of c.typ and marks them; questions and messages as
// the import has them, the error log shown at the end. Any other target does nothing.
void Run(Table& t, const RunContext& c);

} // namespace Import
