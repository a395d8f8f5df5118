#pragma once
// Windows of the program: rt::Form, its menus built at run time, pop-up menus, the
// status bar with panels, the toolbar with a drop-down button, and letter keys routed
// to the window's command dispatcher.
//
//   class FBJOURNL : public rt::Form {
//   public:
//       FBJOURNL() : rt::Form(nullptr, rt::Form::WorkWindow) {
//           auto* file = addMenu("&Datei", 1);         // items route to Dispatch(1, i)
//           file->setCaption(0, "&Monatswahl");
//           file->setCaption(1, "-");                   // separator
//           statusBar()->setPanelCount(2);
//           statusBar()->setPanelText(1, "Bereit");     // panels count from 1
//           bindLetter('M', 1, 0);                      // letter key M = Dispatch(1, 0)
//           bindLetter('U', cmdKeys[17]);               // presses the button when usable
//           routeLetters(vscListe);                     // letters typed there act too
//           auto* b = new QPushButton("&Ok", client()); // controls go into client()
//           setDefaultButton(b);                         // Enter
//           setCancelButton(cmdAbbruch);                 // Escape clicks it
//       }
//       void Dispatch(int group, int item) override;
//   };
//   dlg.showModal();       // modal dialog, returns when it is closed
//   win->show();           // modeless work window
//
// Window positions and sizes are in twips (rt::windowRect, rt::moveWindow) so the
// placement helpers can work as the windows were designed.
#include "Controls.h"

#include <QDialog>
#include <QMargins>
#include <QRect>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

#include <functional>
#include <map>

class QAbstractButton;
class QLabel;
class QMenuBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace rt {

// ---- window geometry in twips ---------------------------------------------------------

struct TwipsRect {
    double left = 0, top = 0, width = 0, height = 0;
};
TwipsRect windowRect(const QWidget* w);                 // outer position and size
// The frame the window manager has put around a window (empty while none is known),
// and the window's outer rectangle in pixels (a control's own rectangle).
QMargins windowFrame(const QWidget* w);
QRect outerGeometry(const QWidget* w);
// Places a control, or a window: a window's rectangle is first fitted into the screen
// area (fitToScreen), whatever size and place were stored or designed.
void moveWindow(QWidget* w, double left, double top, double width = -1, double height = -1);
// The area windows are placed in: the available area (without panels and task bars) of
// the screen at a point, in pixels. setScreenArea puts another in its place, for tests
// of other screen sizes (an invalid rectangle gives the screen's own back).
QRect screenArea(const QPoint& at = QPoint());
void setScreenArea(const QRect& area);
// An outer rectangle (twips) fitted into the screen area: never larger than it, moved
// onto it where it stands off. frame: the frame the window will still get around a
// rectangle given without it (pixels).
TwipsRect fitToScreen(TwipsRect r, const QMargins& frame = QMargins());
double scaleWidth(const QWidget* w);                    // inner (client) size
double scaleHeight(const QWidget* w);
// A sizable border (the default of every window) against a fixed one.
bool isSizable(const QWidget* w);
void setSizable(QWidget* w, bool sizable);
// A window whose content changed (frames shown or hidden in its layout) takes the size
// that content needs now, where it stands (fitted into the screen area); with a fixed
// border it is fixed at that size. A fixed border pins a window's size at each
// placement, which QWidget::adjustSize cannot pass.
void fitContent(QWidget* w);

// ---- menus ----------------------------------------------------------------------------

// One menu whose items are an array: item i exists once it is loaded or captioned,
// and choosing it calls the dispatcher with (group, i). A caption "-" makes a
// separator.
class MenuArray : public QObject {
    Q_OBJECT
public:
    using Dispatcher = std::function<void(int group, int item)>;
    MenuArray(QMenu* menu, int group, Dispatcher dispatch, QObject* parent = nullptr);

    QMenu* menu() const { return menu_; }
    int group() const { return group_; }
    QAction* item(int i) const;                  // nullptr when not loaded
    QAction* load(int i, const QString& caption = QString());
    void setCaption(int i, const QString& caption);
    QString caption(int i) const;
    void setEnabled(int i, bool on);
    void setVisible(int i, bool on);
    void setChecked(int i, bool on);
    void unloadFrom(int i);                     // removes items i and above
    int ubound() const { return int(items_.size()) - 1; }
    // The whole menu (its title in the menu bar).
    void setMenuEnabled(bool on);
    void setMenuVisible(bool on);
    // Shows the menu as a pop-up at a global position and waits for the choice.
    void popup(const QPoint& globalPos);
    // Runs item i as if chosen (for letter keys and tests); only when enabled.
    void trigger(int i);

private:
    void place(int i);
    QMenu* menu_;
    int group_;
    Dispatcher dispatch_;
    std::vector<QAction*> items_;
};

// ---- status bar -----------------------------------------------------------------------

// Panels count from 1, as the windows number them; panel 1 takes the spare width.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
    void setPanelCount(int n);
    int panelCount() const { return int(panels_.size()); }
    void setPanelText(int i, const QString& text);
    QString panelText(int i) const;
    void setPanelWidth(int i, double twips);
    QLabel* panel(int i) const;
    // The status line's height as the window lays it out, raised where its panels need
    // more: each panel shows its line whole inside its frame, descenders included.
    void setFixedHeight(int h);

private:
    void keepPanelsWhole();
    int asked_ = -1;
    std::vector<QLabel*> panels_;
};

// ---- toolbar --------------------------------------------------------------------------

// Buttons are named by a key; a drop-down button carries a menu of items. Clicks
// arrive as buttonClicked(key), menu items as menuItemClicked(key, index).
class ToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit ToolBar(QWidget* parent = nullptr);
    QToolButton* addButton(const QString& key, const QString& text, const QString& toolTip = QString(),
                           const QIcon& icon = QIcon());
    QToolButton* addDropDown(const QString& key, const QString& text, const QStringList& items,
                             const QString& toolTip = QString(), const QIcon& icon = QIcon());
    QToolButton* button(const QString& key) const;
    void setButtonEnabled(const QString& key, bool on);

signals:
    void buttonClicked(const QString& key);
    void menuItemClicked(const QString& key, int index);

private:
    std::map<QString, QToolButton*> buttons_;
};

// ---- the window -----------------------------------------------------------------------

class Form : public QDialog {
    Q_OBJECT
public:
    enum Kind {
        Dialog,       // modal dialog: fixed border, no minimise and maximise
        WorkWindow,   // modeless work window: sizable, minimise and maximise
    };
    explicit Form(QWidget* parent = nullptr, Kind kind = Dialog);

    // The area below menu bar and toolbar and above the status bar: controls go here.
    QWidget* client() const { return client_; }
    // Created on first use.
    QMenuBar* menuBar();
    ToolBar* toolBar();
    StatusBar* statusBar();

    // Menus: addMenu puts a menu into the menu bar, popupMenu keeps one for
    // pop-up use only. Items of both route to Dispatch(group, item).
    MenuArray* addMenu(const QString& caption, int group);
    MenuArray* popupMenu(int group);
    MenuArray* menuArray(int group) const;

    // The window's command dispatcher: menu items and bound letters end here.
    virtual void Dispatch(int group, int item);

    // Letter keys (upper and lower case alike).
    void bindLetter(QChar letter, int group, int item);
    void bindLetter(QChar letter, QAbstractButton* button);   // only when visible and enabled
    void bindLetter(QChar letter, std::function<void()> action);
    void clearLetters();
    // Runs the binding of a typed character code; true when one acted.
    bool hotKey(int keyAscii);
    // Letters typed into this control act as hot keys (it does not see them).
    void routeLetters(QWidget* control);

    // Enter presses the default button, Escape the cancel button; either may be
    // switched at any time (nullptr: none).
    void setDefaultButton(QPushButton* b);
    void setCancelButton(QAbstractButton* b);
    QPushButton* defaultButton() const { return default_; }
    QAbstractButton* cancelButton() const { return cancel_; }

    // Modal showing; returns the dialog's result code.
    int showModal();

    // The window's tag: a spare state word its code keeps between events.
    QString Tag;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

    // The window's activation work, for windows that override it: it runs when the
    // window is first shown (also where the window system activates no new window) and,
    // once that first run has ended, each time the window becomes the active one.
    virtual void onActivate() {}

    // For the window's resize handler: holds the window at its least size (twips; on a
    // screen smaller than that, at the screen's size). True when the window may lay out
    // its controls now; false while it is minimised or when it was just grown (the
    // resize that follows lays out).
    //
    //   void resizeEvent(QResizeEvent* e) override {
    //       rt::Form::resizeEvent(e);
    //       if (keepMinimumSize(MinWidth, MinHeight)) FormArrange();
    //   }
    bool keepMinimumSize(double minWidth, double minHeight);

public:
    // The window system has answered the last request for the window's place and size,
    // with that rectangle or another one: the window lies where the answer put it.
    void requestAnswered();

private:
    // Once the window manager has put its frame around the shown window, a window that
    // came out larger than the screen area or off it is fitted into it, once.
    void fitOnceFramed();
    bool framedFit_ = false;
    // Where the window system last reported the window (inner rectangle).
    void noteReport(QEvent* e);
    QRect reported_;
    enum class Activation { NotYet, First, Done };
    Activation activation_ = Activation::NotYet;

    QVBoxLayout* layout_ = nullptr;
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    ToolBar* toolBar_ = nullptr;
    StatusBar* statusBar_ = nullptr;
    std::map<int, MenuArray*> menus_;
    std::map<QChar, std::function<void()>> letters_;
    QPushButton* default_ = nullptr;
    QAbstractButton* cancel_ = nullptr;
};

} // namespace rt
