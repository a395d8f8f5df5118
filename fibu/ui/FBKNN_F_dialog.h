#pragma once
// The chart editor opened as the chart help or chooser of the identifier lists.
class QString;

namespace FBKNN_F {

// Opens the chart editor modally: mode 0 the current client company and its booking
// year with the title as given; 1 the given client company and year, close button
// "Schließen"; 2 likewise as a chooser with the close button "Übernehmen". true when
// that button closed it (the account selected is taken), false for Escape or the
// window's close box.
bool KplDialog(const QString& title, int mode, int mdt, int jahr);

} // namespace FBKNN_F
