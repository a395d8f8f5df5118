#pragma once
// Help: one window shows the page of a help context number, an HTML file
// resources/help/<number>.html; a number without a page gives a clear message.
//
//   rt::showHelp("QVWSW.HLP", 62000);   // through the dialog handler (tests script it
//                                       // as kind Help); the program opens the window
//
// openHelpWindow is what the program's handler does; tests call it to look at the
// window (rt::helpWindow()).
#include <QString>

class QTextBrowser;
class QWidget;

namespace rt {

void showHelp(const QString& helpFile, int context);

// The page file of a context number; empty when there is none.
QString helpPagePath(int context);
// Shows the page in the help window (created on first use, kept for later pages).
// A context without a page shows "Zu diesem Thema gibt es keine Hilfeseite (N)."
// titled "Hilfe" and gives false.
bool openHelpWindow(const QString& helpFile, int context);
QWidget* helpWindow();            // nullptr until first opened
QTextBrowser* helpBrowser();
int helpWindowContext();          // the context shown, -1 when none

} // namespace rt
