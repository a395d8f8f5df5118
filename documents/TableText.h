#pragma once
// Texts of the table editor's grid that need no window: the letters of a column, the
// test whether a cell holds a number that a sum may add, and the text of a sum.
#include <QString>

namespace TableText {

// "A" to "Z" for columns 1 to 26, "AA" to "ZZ" for 27 to 702, then three letters
// ("AAA" for 703) and so on; "" for a column below 1.
QString ColLetter(int col);
// True when the cell's text reads as a number the German way (optional sign, digits
// with or without "." between groups of three, a decimal comma), blanks around it
// allowed; value is then its value ("1.234,50" gives 1234.5).
bool NumberRead(const QString& text, double& value);
// A sum as a plain number text: decimal comma, no digit groups, no trailing zeros
// ("1244,5", "-3", "0,3").
QString NumberText(double value);

} // namespace TableText
