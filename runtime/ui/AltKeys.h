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
// clash is a letter claimed by two usable controls of the same kind (two buttons, two
// menu titles), which the rule cannot decide.
struct AltKey {
    QChar letter;
    QString winner;        // "button \"Ok\"", "menu \"Optionen\"", "label \"Kopien\" -> box"
    QStringList others;    // claims the winner beats
    QStringList clashes;   // usable claims of the winner's kind beside it
};

// The letters of a window, in alphabetical order.
std::vector<AltKey> altKeys(const QWidget* window);

// The letter of a caption's mnemonic (upper case), or a null QChar.
QChar mnemonicOf(const QString& caption);

// Puts the rule in force for every window of the program.
void installAltKeys();

} // namespace rt
