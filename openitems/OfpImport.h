#pragma once
// The bank-turnover import that the receivables and the payables window share: loading
// a turnover file into titles and rows, the column groups by title, reading one row into
// a turnover record, and scoring the open items of a list against it. Nothing here
// touches a grid: the open items come as the texts their list rows show, so a run works
// headless too.
//
//   OfpImport::Table t;
//   if (OfpImport::TableLoad(path, t) == 1) ...        // titles and rows of the file
//   OfpImport::Matcher m(OfpImport::Side::Receivables);
//   m.setItems(items);                                 // one Item per list row, in order
//   OfpImport::Setup s;  s.weight = OfpShared::OfpWichtung;  ...
//   OfpImport::Result r = OfpImport::Match(s, m, titles, row);
//   if (r.item >= 0) { ...mark the item paid, keep r's cells...;  m.markZ(r.item); }
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace OfpImport {

// The groups of column titles, compared in upper case.
enum class Column { BankCode, Account, Date, Purpose, Partner, Amount, Other };
Column ColumnOf(const QString& upperTitle);
// Width (twips) and right alignment of a column of the import grid.
double ColumnWidth(Column c);
bool ColumnRight(Column c);

// A loaded turnover file: the titles in file order and every row with exactly as many
// cells (missing ones empty, surplus ones dropped).
struct Table {
    QStringList titles;
    std::vector<QStringList> rows;
};

// An exchange table: the first line holds the titles, each further line one turnover.
// ".csv" splits at ";" (a quoted field stays whole and loses its quotes), any other
// extension at TAB. 1 loaded; 0 when the file gives no line (missing, unreadable or
// empty).
int TableLoad(const QString& path, Table& t);

// The ten titles of a statement file.
QStringList StaTitles();
// A statement file: -1 when it cannot be opened, 0 when it holds no turnover, 1 read.
// With houseKeys given, only turnovers of those accounts (bank code and account number,
// trimmed and joined) are taken; the date shows as dd.mm.yyyy.
int StaLoad(const QString& path, const std::array<QString, 4>* houseKeys, Table& t);

// Which window matches: the receivables take incoming and outgoing turnovers with their
// sign, the payables only outgoing ones by their absolute amount.
enum class Side { Receivables, Payables };

// One turnover as its columns read.
struct Turnover {
    QString Partner;              // counterparty, upper case
    QString Purpose;              // purpose columns, each trimmed and followed by a blank, upper case
    QString BookDate;             // dd.mm.yy, "" without a date column
    double Amount = 0;
    QString AmountText;           // the amount cell as read
    bool AmountBad = false;       // the amount cell is no German amount
    QString BankKey;              // bank-code cell and account-number cell joined
};

// Adds one cell to the turnover by its title; a leading "$" is taken off the title
// itself. The amount counts only in German notation ("-1.234,56", "119,00", "119").
void ReadColumn(Side side, QString& title, const QString& value, Turnover& t);

// The texts an open item shows in its list row.
struct Item {
    QString BelNr, Vom, NameBetreff, AdrCode, Betrag, Status;
};

// The open items of a list, prepared for scoring many turnovers.
class Matcher {
public:
    explicit Matcher(Side side) : side_(side) {}
    Side side() const { return side_; }
    void setItems(const std::vector<Item>& items);
    int count() const { return int(rows_.size()); }
    // Item i (0-based) now shows "Z": it takes no further turnover.
    void markZ(int i);
    bool hasZ(int i) const { return rows_[size_t(i)].hasZ; }
    // The score of item i for the turnover.
    int Score(int i, const Turnover& t) const;
    // The first item with the highest score that reaches weight (and at least 1); -1
    // when none does. Only the items the turnover's amount, counterparty or purpose
    // reaches are scored, found through the index setItems built, so a run costs in
    // proportion to its turnovers and items, not to their product.
    int Best(const Turnover& t, int weight) const;

private:
    QString amountText(const Turnover& t) const;
    int score(int i, const Turnover& t, const QString& amount) const;
    struct Row {
        QString betrag;
        int sign = 0;             // sign of the open amount shown
        bool hasZ = false;
        QStringList nameWords;    // longer than 2 characters
        QStringList purposeWords; // longer than 3 characters
    };
    // Every item word once, as a text automaton: one scan of a text finds each word
    // that occurs in it anywhere, as QString::contains would.
    struct WordFinder {
        struct Node {
            char16_t ch = 0;
            int kid = -1, sibling = -1;   // first child, next child of the same parent
            int fail = 0;                 // longest proper suffix that is a prefix of a word
            int out = -1;                 // nearest node on the fail chain that ends a word
            int word = -1;                // the word ending here
        };
        std::vector<Node> nodes;
        int add(QStringView w, int id);   // the word id stored for w (id when new)
        void link();
        int step(int node, char16_t c) const;
        int child(int node, char16_t c) const;
    };
    // The words of the index that occur in text, each once.
    void wordsIn(const QString& text, std::vector<int>& found) const;
    Side side_;
    std::vector<Row> rows_;
    WordFinder finder_;
    std::vector<std::vector<int>> nameItems_, purposeItems_;   // by word: items, once per use
    QHash<QString, std::vector<int>> amountItems_;            // by amount text shown
    mutable std::vector<int> stamp_;                        // by word: last scan that found it
    mutable int scan_ = 0;
    mutable std::vector<int> nameHits_, purposeHits_;       // by item, during one Best
    mutable std::vector<int> itemTurn_;                     // by item: last Best that reached it
    mutable int turn_ = 0;
    mutable std::vector<int> reached_, found_;
};

// What a match needs besides the list.
struct Setup {
    int weight = 5;
    bool autoBank = false;                  // "Auto" shows: a house bank exists
    int blzCol = -1, ktoCol = -1;           // the bank columns of the table, -1 none
    std::array<QString, 4> houseKeys;       // compare keys of the house banks' accounts
    std::array<QString, 4> houseCodes;      // their identifier keys, 4 characters
    QString bankCode;                       // the import's identifier key
    bool vwzOrg = false;                    // the purpose becomes the booking text
};

// The outcome of matching one row.
struct Result {
    int item = -1;                // 0-based item that took the turnover, -1 none
    QString ZBetrag, ZDatum, BankCode, Vwz;
    bool vwzSet = false;          // Vwz is to be written
    bool amountBad = false;       // the row's amount cell is no German amount
    QString amountText;
};

// Reads the row by the titles (which lose a leading "$") and picks the item.
Result Match(const Setup& s, const Matcher& m, QStringList& titles, const QStringList& row);

// The log line of a row whose amount cell is no German amount.
QString AmountLogLine(int row, const QString& amountText);

// The values a match leaves with an open item until it is booked or taken back.
struct Payment {
    bool set = false;
    int year = 0;                 // year of the receipt book the item was read from
    QString ZBetrag, ZDatum, BankCode, Vwz;
};

} // namespace OfpImport
