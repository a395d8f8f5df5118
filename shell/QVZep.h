#pragma once
// The main window: start-up and shutdown of the program, its menus and quick-start
// buttons, the function-code dispatcher, the session table with the client-company
// slot, the client-company panel and the function info.
//
//   QVZep w;
//   if (!w.Load()) return 1;        // refused second copy, or ended during start
//   ... app.exec() ...              // closing the window runs Unload
//
// Other windows steer the shell only through Windows::RestartFlag and SubReturnName.
#include "Controls.h"
#include "QV_STD_widgets.h"
#include "Form.h"

#include <QPixmap>
#include <QStringList>

#include <functional>

#include <memory>
#include <utility>
#include <vector>

class QGroupBox;
class QLabel;
class QLockFile;
class QPlainTextEdit;
class QPushButton;

namespace rt {
class File;
}

class QVZep : public rt::Form {
    Q_OBJECT
public:
    QVZep();
    ~QVZep() override;

    // ---- public members other windows use ---------------------------------------------
    QString SubReturnName;           // code to start again at the next activation
    int MainXStart(const QString& RunFile);   // 99 started, 2 not
    void WinFormStateGet();
    // Lets events run until the window manager has framed the window (a second at most).
    void frameAwait();
    void WinFormStateSet();
    void WinFormStatus(const QString& text);

    // ---- start-up, restart, shutdown --------------------------------------------------
    // The whole start-up; false when the program ends during it (second copy refused,
    // data directory given up, log-in refused).
    bool Load();
    void FormSetup();
    bool StartInit();
    void Restart();
    void TermCheck();
    void FormArrange();
    void Activate();
    // Closes the work windows still open, saves the position, releases the client
    // company and the session slot. False when a work window refused to close.
    bool Unload();

    // ---- dispatch -----------------------------------------------------------------------
    void FuncStart(QString code);     // by value: callers pass SubReturnName, which it clears
    void SysCmd(const QString& command);
    void Dispatch(int group, int item) override;
    void KeyClick(int index);                 // quick-start button index pressed
    QString CurrentTitle() const { return curTitle_; }
    void setCurrentTitle(const QString& t) { curTitle_ = t; }

    // ---- session table and client-company slot -----------------------------------------
    int UserSession(const QString& command);  // "in", "out", "clear"
    int UserLock(const QString& command);     // "lock", "unlock", "clear"
    void UserReset();
    // "USR" + the first five characters of the product code + ".qvl".
    static QString SessionFileName();
    // The byte of the session table that a running copy keeps locked for its slot, so
    // that the slot of a copy that is gone can be told from one in use.
    static qint64 SessionLiveByte(int slot);
    // What the last start or reset freed of copies that are gone: their slots, and the
    // client companies their slots held (slot, client company).
    const std::vector<int>& FreedSlots() const { return freedSlots_; }
    const std::vector<std::pair<int, int>>& FreedClients() const { return freedClients_; }

    // ---- client-company panel and function info ----------------------------------------
    void MdtShow();
    void FuncInfo(int index);
    void KeyMdtChoice(int keyAscii);
    void KeysFocusSet();
    static QString MdtInfoText();
    static QString FuncInfoText(const QString& code);

    // ---- state tests and scripts read ---------------------------------------------------
    bool RefusedAtStart() const { return refused_; }
    bool EndedAtStart() const { return ended_; }
    int TermDue() const { return termDue_; }
    QStringList KeyTitles, KeyCodes;          // quick-start tables 0..4

    // Menu groups of the main menus.
    enum Group { GSoftware = 1, GFibu, GExtra, GHilfe, GMv, GWeg, GVk, GAge, GEk };
    // Index of the first sibling entry (mnuXSW(0)) in the Extra menu.
    int XswFirst() const { return xswFirst_; }

    // ---- controls -----------------------------------------------------------------------
    QWidget* picProgInfo = nullptr;
    QLabel* picLogo = nullptr;
    QLabel* lblLogo = nullptr;
    QLabel* lblProgInfo = nullptr;
    QWidget* picCmdMenu = nullptr;
    rt::ControlArray<QPushButton> cmdKeys;
    QWidget* picInfoHelp = nullptr;
    QPlainTextEdit* txtInfoHelp = nullptr;
    QGroupBox* fraMdtNr = nullptr;
    QLabel* lblMdtNr = nullptr;
    QPlainTextEdit* txtMdtInfo = nullptr;
    rt::StatusBar* stbStatus = nullptr;

signals:
    // The program is to end (after Unload, or at once during the start-up).
    void ended();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildControls();
    void buildMenus();
    void addSiblingEntries();
    bool otherCopyRunning();
    void endAtStart();
    bool releaseLoop(const QString& what, const std::function<int()>& step);
    bool sessionAlive(int slot) const;
    void dropLiveLock();
    void freedClear();
    QString freedNote() const;
    void showReady();
    void styleSwitch();
    void WebOpen(const QString& address);   // opens a web page; says so when it cannot

    QString curTitle_;
    bool refused_ = false;
    bool ended_ = false;
    bool unloaded_ = false;
    int termDue_ = 0;
    int xswFirst_ = -1;
    std::unique_ptr<QLockFile> instanceLock_;
    std::unique_ptr<rt::File> liveLock_;      // held while this copy has a session slot
    std::vector<QPixmap> imlSwPics;
    std::vector<int> freedSlots_;
    std::vector<std::pair<int, int>> freedClients_;
    QString statusNote_;                      // shown in place of the ready text until a function starts
};
