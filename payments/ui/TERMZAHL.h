#pragma once
// The payment-dates window of the current client company ("Erinnerungs-Termine"): the
// status frame with the key date, the client company's frame, the list of liabilities
// with due date, payee, two text lines, amount and status, its sum row and the scroll
// bar that carries the current position, the editing of one position in place, the
// prints and the payment orders. The list and the settings live in TRMZAHL_F (Trm,
// Prm); the window shows and edits them.
//
// Opened modeless in the main window's place: Load() reads the settings and lays the
// window out; the first activation locks the list ("TRMZAHL.FLG") and evaluates it on
// today; closing saves settings and list, writes the due-date notice and unlocks.
//
//   auto* w = new TERMZAHL;  w->Load();  w->show();
//   TERMZAHL w;  TRMZAHL_F::Trm = ...;  w.InitGrids();  TRMZAHL_F::DueMark();  w.ListInit();
#include "Controls.h"
#include "Form.h"
#include "TRMZAHL_F.h"

#include <QSize>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
namespace rt {
class DatePicker;
class Grid;
}

class TERMZAHL : public rt::Form {
    Q_OBJECT
public:
    explicit TERMZAHL(QWidget* owner = nullptr);

    // ---- window variables -----------------------------------------------------------
    int AktPos = 1;       // current position = value of the scroll bar
    int ErstePos = 1;     // position shown in the first grid row
    int State = 0;        // 0 list, 1 key-date input, 11 editing a position
    bool Loaded = false;      // Load() ran: the window's life steps are on
    bool Activated = false;   // the first activation locked and evaluated the list
    int Copies = 0;           // copies last chosen in the print dialog
    static constexpr int HelpContext = 57000;

    // ---- the window's life ----------------------------------------------------------
    // Caption, menus, client company, settings ("init", "load"), grids, information and
    // the main window's place.
    void Load();
    // The first activation: the list locked and evaluated on the key date; a list that
    // another copy holds closes the window untouched.
    void Activate();
    // The command dispatcher of menus, buttons and letter keys.
    void CmdExec(int group, int item);
    void HotKey(int keyAscii);
    void InfoShow();
    void ParmShow();
    void ParmInput(const QString& cmd);   // "start", "exit"
    void ParmVals();
    void StartAuswertung();
    void ListSave();
    // The close command: settings and list saved, the notice written, the list unlocked.
    void CloseCmd();
    // Prints: 0 the whole list, 1 the marked positions, 2 the payment orders.
    int PrintData(int kind);

    // ---- list operations ------------------------------------------------------------
    void InitGrids();                     // lays out grids, scroll bar and edit boxes
    void ListInit();                      // scroll range and shown rows after a change
    void ListShow();
    void RowShow(int pos);
    void RowFill(int pos);
    void SumShow();
    void ListRowSelect();
    void PosStatus(const QString& cmd, int pos);   // "mark", "next", "back"
    void ListEdit(const QString& cmd, int pos);    // "start"; "exit" ends like Ok
    void ListEditEnd(bool ok);                     // Ok stores, Abbruch gives back
    void EditStore(int pos);
    void EditCheck(const QString& cmd);            // "adrtest"
    void ListInsert(int pos);
    void ListDelete(int pos);
    void ListNew();
    void ListSort();
    void ListCopy();
    // Number of grid rows, the header row included.
    int RowCount() const { return rowCount_; }

    // Menu items and bound letters arrive here and go to CmdExec.
    void Dispatch(int group, int item) override;

    // ---- controls -------------------------------------------------------------------
    QGroupBox* fraStatus = nullptr;           // "Status"
    QGroupBox* fraInfo = nullptr;             // "Mandant / Akt. Monat"
    rt::DatePicker* DTPicker = nullptr;       // "Termine zum"
    // 0 "Ltz. Bearbeitung am", 1 "Anzahl Termine", 2 "Verbindlichkeiten", 3 "markiert",
    // 4 "Absender", 5 "Zahlbank"
    rt::ControlArray<QLineEdit> txtStatus;
    rt::ControlArray<QLabel> lblInfo;         // 0 firm, 1 month and year, 2 kind, 3 client number
    QWidget* picList = nullptr;               // the list area
    rt::Grid* flxgList = nullptr;             // 8 columns, 1 header row
    rt::Grid* flxgSum = nullptr;              // the sum row
    QScrollBar* vscList = nullptr;
    rt::ControlArray<QLineEdit> txtEdit;      // 0 date, 1 payee, 2 and 3 texts, 4 amount
    rt::ControlArray<QPushButton> cmdKeys;    // 0 Schließen/Abbruch, 1 zum.., 2 Markieren, 3 Eingabe/Ok, 4 Neue Position

    enum ListItem { mnuMark = 0, mnuNext = 1, mnuBack = 2, mnuEdit = 7, mnuDelete = 8, mnuInsert = 9,
                    mnuSort = 10, mnuCopy = 11, mnuNew = 20 };

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    QSize listArranged_;   // the list's size its rows were last arranged for
    void buildFrames(QWidget* top);
    void MenuInit();
    void cmdTermine(int item);
    void cmdBearbeiten(int item);
    void cmdDruck(int item);
    void FormSetup(int item);
    int PrintUeberweisungen();
    bool ListPrint(int kind);
    void closeUntouched();
    bool closing_ = false;     // the close command runs: the close request is ours
    bool untouched_ = false;   // closes without writing anything
    void StateSet();
    void ListFocus();
    void StatusText(const QString& text);
    void scrolled(int value);
    void listClicked(int row);
    void cmdKeysClick(int i);

    int rowCount_ = 2;
    bool payeeChanged_ = false;
    bool checking_ = false;
    // The position as it was when its edit started, so that "Abbruch" can give it back.
    TRMZAHL_F::TrmZahlRecord editOrig_;
    bool editInserted_ = false;
    bool editGeaendert_ = false;
};
