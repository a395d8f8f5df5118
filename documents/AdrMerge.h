#pragma once
// Addresses merged into documents: the three address types the document editor offers,
// the merge variables of its letters and their values, and the range of addresses
// ("from" .. "to" in one sort order) that a serial letter, envelope, address print or
// address list runs over.
//
// The range is handed over in the pick-list globals of ADR_U (AdrLstPos, AdrLstRec,
// AdrLstAnz, AdrLstMax), so that the address pick list can mark and unmark its entries.
//
//   AdrMerge::BookInfo book = AdrMerge::BookLoad("DBT");
//   QString from = "M", to = "M";
//   AdrMerge::RangeMake("DBT", book, 1, from, to);   // the "M" names, at most 25
//   for (int i = 1; i <= ADR_U::AdrLstRec[0]; ++i)
//       if (ADR_U::AdrLstPos[i] > 0) { ADR_F::AdrFile("get", ADR_U::AdrLstRec[i]); ... }
//   docu.DocuReplaceVar("$NAME", AdrMerge::VarValue("NAME"), false);
#include <QString>
#include <QStringList>

#include <array>

namespace AdrMerge {

// ---- Address types ----------------------------------------------------------------------

struct AdrType {
    QString caption;   // shown in the type box and in the messages
    QString group;     // group code of the address book
};

// The three types of a program family and edition.
std::array<AdrType, 3> AdrTypes(int familyDigit, int editionNo);
// The three types of this program.
std::array<AdrType, 3> AdrTypes();

// ---- Merge variables --------------------------------------------------------------------

// The 33 variable names in the order they are replaced: a name that begins with another
// name stands before it.
QStringList VarList();

// The value of a variable for the address in ADR_F::Adr and AdrVal, the client company
// MDT_F::Mdt and the system texts. varText may carry a leading "$" and "#" width marks
// (and what follows them): with a "#" the value is fitted to the length of the whole
// text, otherwise it is given without trailing blanks; VERWALTUNG, SV, NEUESEITE and
// FIRMA go out as they are. An unknown name gives "".
QString VarValue(const QString& varText);

// The page-break line that SV and NEUESEITE stand for (print markup).
QString PageBreakLine();

// ---- Address books and ranges -------------------------------------------------------------

inline constexpr int RangeMax = 25;   // addresses of one pass at most

// What the editor knows of one book, read once when it opens.
struct BookInfo {
    int count = 0;                 // live addresses
    int sortKeyCount = 0;          // sort orders in use
    int sortKeyChosen = 0;         // the chosen one
    std::array<int, 4> sortField{};   // field index (ADR_F::AdrFldNames) of each sort order
};

// Opens the book of group (master file, header in ADR_F::AdrHead, sort index); false
// when it could not be opened. BookClose closes both.
bool BookOpen(const QString& group);
void BookClose();

// The book data of group (opened and closed again).
BookInfo BookLoad(const QString& group);

// Empties the range of the pick-list globals.
void RangeClear();

enum class RangeResult { Built, TooLarge, Empty };

// Builds the range from..to of the sort order book.sortKeyChosen of group's book: the
// texts are exchanged when to sorts before from; from is the first address whose key
// begins with it (or the first greater), to the last whose key begins with it (or the
// one before the first greater); empty texts stand for the first and the last address.
// Every entry is marked; at most RangeMax entries (TooLarge). from and to get the
// sort field of the first and last entry. Empty: the book holds no address (nothing
// built, the range emptied).
RangeResult RangeMake(const QString& group, const BookInfo& book, QString& from, QString& to);

} // namespace AdrMerge
