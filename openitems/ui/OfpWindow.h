#pragma once
// What the receivables and the payables window share: the placing of controls in
// twips, captions that keep their text whole, the four menus built from caption lists,
// the list grid's column widths, the import frame's height and caption, the grid keys,
// the letter keys' button press, the program information and help, and the credit
// clearing under the Fibu lock.
//
//   OfpWindow::Place(btn, 60, 0, 1335, 375);
//   OfpWindow::Fit(btn, {"&Schließen", "&Abbruch"});   // wide enough for either caption
//   OfpWindow::ListColumns(flxgLst, flxgSum, rt::toTwips(flxgLst->width()));
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <initializer_list>

class QEvent;
class QKeyEvent;
class QObject;
class QLineEdit;
class QPushButton;
class QWidget;

namespace rt {
class Form;
class Grid;
class MenuArray;
} // namespace rt

namespace OfpWindow {

// The height of the windows' status bar, twips.
constexpr double StatusHeight = 270;

void Place(QWidget* w, double left, double top, double width, double height);
// A locked text box.
QLineEdit* LockedBox(QWidget* parent, Qt::Alignment align);
// The design's small dialog font on the window's client area.
void SmallFont(QWidget* client);
// Widens w (twips, keeping its left) until each caption fits; the width in twips.
double Fit(QWidget* w, std::initializer_list<const char*> captions);
// The width in twips that the widest text needs in w's font.
double TextWidth(const QWidget* w, std::initializer_list<QString> texts);

// Builds the four menus of a window: element 0 of each list is the menu's caption, the
// rest its entries ("-" a separator). Each array pointer receives its menu.
void BuildMenus(rt::Form* form, const std::array<QStringList, 4>& menus, const std::array<rt::MenuArray**, 4>& arrays);

// Column widths of the open-item list at a grid width (twips), copied to the sums row:
// with R = width - 2000 the columns 250, 1200, 800, 0.32 R, 1000, 0.12 R, 0.06 R,
// 0.08 R, 300, 0.12 R, 800, 600 and R for every further one; a column whose title or
// data (of the first ListMeasuredRows rows) needs more is as wide as that.
constexpr int ListMeasuredRows = 500;
void ListColumns(rt::Grid* list, rt::Grid* sums, double width);
// The import frame's height for the free height of the window: a third of it, but no
// less than its button box and 280.
double ImportHeight(double free, double buttonsHeight);
// The import frame's caption: the date of the turnover file and its path, or the plain
// caption when no file is open.
QString ImportCaption(const QString& dir, const QString& file);
QString ImportCaptionPlain();
// The chosen person's two lines in the parameter frame: code, name and town; bank, bank
// code and account number, from the address buffers as read.
void ShowAddress(QLineEdit* person, QLineEdit* bank);

// Home and End (on a list that takes them) and Alt+Up/Alt+Down on a grid; acting on the
// release, which replaces the grid's own handling. scrolls: the grid is the one the
// window shows, which alone scrolls. True when the key was one of these.
bool GridKey(rt::Grid* g, QKeyEvent* k, bool homeEnd, bool scrolls);
// Presses a button as a letter key does: only when it is visible and enabled.
void Press(QPushButton* b);
// A key event on a window's grid or button (either may be null): the grid keys as
// GridKey, Delete on the import grid runs deleteRow, and a printable character without
// Ctrl or Alt goes to hotKey (a blank on a button presses the button instead). True
// when the event was taken.
bool RouteKey(QEvent* e, rt::Grid* grid, bool homeEnd, bool scrolls, bool importGrid, bool button,
              const std::function<void()>& deleteRow, const std::function<void(int)>& hotKey);

// Box i of a window's client frame: 0..2 plain texts without frame, 3 the client
// number in a large bold font, light cyan on black; the window watches its focus.
QLineEdit* InfoBox(QWidget* frame, int i, QObject* filter, int numberPoints);

// Runs a field's reaction once the event is done: a click brings both the focus and the
// press, which must not run it twice; nothing runs when `alive` answers false by then.
class Deferred {
public:
    void run(QObject* owner, std::function<bool()> alive, std::function<void()> action);

private:
    bool queued_ = false;
};

// At a child window's first activation: over its caller (CallerForm when SubCall is not
// 0, else the main window), which it hides.
void TakePlace(QWidget* win, double minWidth, double minHeight);
// When it closes: CallerForm and SubCall as they were when it was made, the caller shown
// again at its place, SubCall 0.
void GiveBack(QWidget* win, QWidget* callerSave, int subCallSave);

// The help menu: 0 the program information for the window, 1 its help topic.
void Help(int item, const QString& window, int helpContext);

// The credit clearing dialog of the person set by the caller (RbHead group, AdrHead
// record, RbJahr), under the Fibu lock of the client company and RbJahr; false without
// a dialog when the lock was refused.
bool CreditClearing(QWidget* caller, const QString& group);

} // namespace OfpWindow
