#pragma once
// What the settlement window, the account sheet and the journal share as windows.
//
//   FibuWindow::ClientBoxes(fraMandant, txtInfo, this,
//                           {{{75, 225, 2955, 240}, {1290, 495, 1830, 240}, {75, 495, 510, 240}, {4245, 150, 735, 555}}});
//   if (FibuWindow::KeepMinimum(this, MinWidth, MinHeight, arranging_)) FormArrange();   // in resizeEvent
#include "Controls.h"

#include <QString>

#include <array>

class QLineEdit;
class QObject;
class QWidget;

namespace FibuWindow {

// A box's place in its frame, twips.
struct Place {
    double left, top, width, height;
};

// The four boxes of the client-company frame ("Mandant/Akt.Monat"): 0 name and place,
// 1 the current month (right aligned), 2 the kind of client company, 3 its number in a
// large bold font, light cyan on black, wide enough for three digits. The boxes are
// locked, take the focus only by a click and are watched by `filter`.
void ClientBoxes(QWidget* frame, rt::ControlArray<QLineEdit>& boxes, QObject* filter, const std::array<Place, 4>& at);

// After a resize: a window smaller than its least size (twips) grows to it, `busy`
// guarding the resize it makes itself. False while the window is minimised or during
// that resize, when there is nothing to arrange.
bool KeepMinimum(QWidget* w, double minWidth, double minHeight, bool& busy);

// Width in twips a list's column needs to show the longest designation of the loaded
// chart whole at the list's font: on one line, or (twoLines) on the two lines a taller
// row has, each designation broken at the blank or after the dash that makes its lines
// narrowest.
double AccountNameTwips(const QWidget* list, bool twoLines = false);
// A designation as a column `twips` wide shows it: on one line where it fits, else on two
// lines (CR LF between them) broken where they are narrowest.
QString AccountNameShown(const QWidget* list, const QString& designation, double twips);

} // namespace FibuWindow
