#pragma once
// Alt+letter in a window: one letter, one action. Buttons, labels of boxes and menu
// titles of a window may share a letter; then a visible, enabled button of the window
// wins, a label comes next and a menu title last. A menu title that is disabled or
// hidden takes no key, and a letter nothing usable claims does nothing.
//
//   rt::installAltKeys();                       // once, at the window tier's start
//   for (const rt::AltKey& k : rt::altKeys(window)) ... k.letter, k.winner, k.others
#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace rt {

// What one letter does in a window: the control that wins and the claims it beats. A
// clash is a letter claimed by two usable controls (two buttons, a button and a menu
// title ...): two actions on one letter.
struct AltKey {
    QChar letter;
    QString winner;        // "button \"Ok\"", "menu \"Optionen\"", "label \"Kopien\" -> box"
    QStringList others;    // claims the winner beats that cannot act now
    QStringList clashes;   // usable claims beside the winner
};

// The letters of a window, in alphabetical order.
std::vector<AltKey> altKeys(const QWidget* window);

// One letter, one action: where two shown actions of a window (its menu titles first,
// then its buttons and the labels of its boxes) or two entries of one menu share a
// letter, the later one's letter moves to a free letter of its own text; the text shown
// stays the same. Once installAltKeys() is in force it runs by itself for every window
// and menu that shows, and for a window again before it is drawn anew (a caption set or
// a control shown since).
void resolveAltKeys(QWidget* window);

// Letters shared by entries of one of the window's menus: the letter, then the entries.
std::vector<QStringList> menuClashes(const QWidget* window);

// The letter of a caption's mnemonic (upper case), or a null QChar.
QChar mnemonicOf(const QString& caption);

// Puts the rule in force for every window of the program.
void installAltKeys();

} // namespace rt
