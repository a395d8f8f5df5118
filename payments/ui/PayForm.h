#pragma once
// The printed side of payment orders, shared by the windows that pay liabilities: one
// transfer or collector form from its form text with the "$" variables filled, and the
// column layout of their line-printed lists.
//
//   QV_PRN::PrnBegin(QVWSW::PrnOptBits, "", false, false);
//   QVPRNDOCU::instance().DocuParmsSet("5;5;5;5", false, false, 15, 12);
//   PayForm::Fill(formText, slip);              // one form on a page of its own
//   QV_PRN::PrnEnd(0);
//
//   const PayForm::Cols c = PayForm::Cols::parse("4<|8<|40<|14>");
//   QV_PRN::PrnText(3, c.line({"1", "01.02.26", name, amount}), 1, QV_PRN::Text::Literal);
#include "PayOrder.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace PayForm {

// Appends one copy of the form text to the document being printed and fills its
// variables: a variable followed by "#" marks is a field as wide as the variable and
// its marks (the amounts right-aligned, the rest left-aligned and cut), without marks
// the value as it is. The copy ends with a page break.
void Fill(const QString& formText, const PayOrder::Slip& slip);

// Columns of a line-printed list: "width<" left-aligned, "width>" right-aligned,
// parted by "|".
struct Cols {
    std::vector<int> width;
    std::vector<bool> right;
    static Cols parse(const QString& spec);
    // The cells each fitted to its column, joined by one blank.
    QString line(const QStringList& cells) const;
    // The width of a line: the columns and the blanks between them.
    int total() const;
};

} // namespace PayForm
