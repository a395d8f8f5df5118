#pragma once
// The contents of the address book's two prints, apart from the print layer: the title
// and columns of the address list with one formatted line per address, and the lines of
// an address's information sheet. The window tier hands them to the line printer.
//
//   const ADR_U::AdrListLayout l = ADR_U::AdrListColumns(29);
//   QV_PRN::PrnText(3, l.header, 1);
//   QV_PRN::PrnText(3, ADR_U::AdrListLine(l, ADR_F::Adr), 1, QV_PRN::Text::Literal);
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace ADR_F {
struct AdrRecord;
struct AdrValRecord;
}

namespace ADR_U {

// Title of the address list of a book by its group code.
QString AdrListTitle(const QString& group);

// Width of the list's name column for a left margin given in inches: the margin takes
// its character columns (ten per inch) from the name.
int AdrListNameWidth(double marginInch);

struct AdrListLayout {
    QString spec;           // "10<|14<|w<|20<|26<|26<|26<"
    QStringList titles;     // "AdrCode" .. "Straße"
    QList<int> widths;
    QStringList aligns;
    int lineWidth = 0;      // widths plus one blank between neighbouring columns
    QString header;         // the titles, each fitted to its column and followed by a blank
};
AdrListLayout AdrListColumns(int nameWidth);

// One list line of an address: code, salutation, name, first name, addition, town and
// street, right-trimmed, each fitted to its column and followed by one blank.
QString AdrListLine(const AdrListLayout& layout, const ADR_F::AdrRecord& adr);

// One step of the information sheet: a text in a type size (code 1 normal, 2 wide,
// 3 small, 0 unchanged, -c at column c) with or without line end, or line feeds.
struct AdrInfoItem {
    enum Kind { Text, Feed };
    Kind kind = Text;
    int code = 0;
    QString text;           // user data: printed as typed
    int mode = 1;           // 0 no line end, 1 line end
    int feeds = 0;          // Feed: lines down from the current one
};
// The sheet's lines above the information text, for an address of group.
std::vector<AdrInfoItem> AdrInfoItems(const QString& group, const ADR_F::AdrRecord& adr,
                                      const ADR_F::AdrValRecord& val);

} // namespace ADR_U
