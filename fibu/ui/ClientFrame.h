#pragma once
// The four boxes of a Fibu window's client-company frame ("Mandant/Akt.Monat"): 0 name
// and place, 1 the current month (right aligned), 2 the kind of client company, 3 its
// number in a large bold font, light cyan on black, wide enough for three digits. The
// boxes are locked, take the focus only by a click and are watched by `filter`.
//
//   ClientFrame::Boxes(fraMandant, txtInfo, this,
//                      {{{75, 225, 2955, 240}, {1290, 495, 1830, 240}, {75, 495, 510, 240}, {4245, 150, 735, 555}}});
#include "Controls.h"

#include <array>

class QLineEdit;
class QObject;
class QWidget;

namespace ClientFrame {

// A box's place in its frame, twips.
struct Place {
    double left, top, width, height;
};

void Boxes(QWidget* frame, rt::ControlArray<QLineEdit>& boxes, QObject* filter, const std::array<Place, 4>& at);

} // namespace ClientFrame
