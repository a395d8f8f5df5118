#pragma once
// Fitting designed layouts to the fonts at hand: positions and sizes designed for one
// font are kept where the texts fit; a control whose text is wider grows to it, and a
// window's client area grows to enclose its controls.
//
//   rt::growToText({cmdKeys[0], cmdKeys[1]});        // each at least as wide as its text
//   rt::rowToText({cmdKeys[1], cmdKeys[0]}, 6);      // a row: grown, then set side by side
//   client()->setFixedSize(rt::fitExtent(client(), designed, 8));
#include <QSize>
#include <QString>

#include <initializer_list>

class QComboBox;
class QLineEdit;
class QWidget;

namespace rt {

class Grid;

// Width a button, check box, radio button, label, read-only box or frame needs for its
// text at its font with the style's margins, a combo box one only chooses from for its
// widest entry; 0 for any other control or an empty text.
int textWidthNeeded(const QWidget* w);

// Width a combo box needs to show its widest entry beside its arrow.
int comboWidthNeeded(const QComboBox* box);

// Width in twips a list's column needs to show a title text whole in its cell.
double titleTwips(const QWidget* list, const QString& title);
// The designed width of a column, or wider where its title needs it; a hidden column
// (width 0) stays hidden.
double columnTwips(const QWidget* list, const QString& title, double designed);

// Widens each shown column of a list (width above 0) to its widest text, title rows
// and data rows alike, so that no cell shows its text cut. A long list is measured by
// its first `rowLimit` rows (-1: all).
void columnsToTexts(Grid* list, int rowLimit = -1);
// Width in pixels a list needs to show all its columns side by side: their widths,
// its frame and room for its vertical scroll bar.
int gridWidthNeeded(const Grid* list);

// A value box narrower than its value on a small screen: shows the value's beginning,
// and the whole value as its tooltip.
void showStart(QLineEdit* box);

// Widens each control (keeping its left edge) that is narrower than its text; one a
// layout places gets its text's width as its least width.
void growToText(std::initializer_list<QWidget*> controls);
// Widens each control of a row to its text and sets them side by side from the first
// one's left edge, `gap` pixels apart, where growing made one run into the next.
void rowToText(std::initializer_list<QWidget*> controls, int gap);

// The size of `designed` grown so that every visible child of `parent` (and every child
// not explicitly hidden) lies inside it with `margin` pixels to spare at right and bottom.
QSize fitExtent(const QWidget* parent, QSize designed, int margin);

// Shows a control only where it lies whole inside its parent: a box that a strip too low
// or too narrow for it would cut is hidden instead. An overhang of up to `slack` pixels
// (twips rounded to pixels one by one) is trimmed off the control.
void showWhereItFits(QWidget* w, int slack = 1);

} // namespace rt
