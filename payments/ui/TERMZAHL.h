#pragma once
// The payment-dates window of the current client company: the list of liabilities with
// due date, payee, two text lines, amount and status, its sum row and the scroll bar
// that carries the current position, and the editing of one position in place. The
// list and the settings live in TRMZAHL_F (Trm, Prm); the window shows and edits them.
//
//   TERMZAHL w(MainForm);
//   TRMZAHL_F::Trm = ...;  w.InitGrids();  TRMZAHL_F::DueMark();  w.ListInit();
#include "Controls.h"
#include "Form.h"
#include "TRMZAHL_F.h"

#include <QString>

class QLineEdit;
class QPushButton;
class QScrollBar;
namespace rt {
class Grid;
}

class TERMZAHL : public rt::Form {
    Q_OBJECT
public:
    explicit TERMZAHL(QWidget* owner = nullptr);

    // ---- window variables -----------------------------------------------------------
    int AktPos = 1;       // current position = value of the scroll bar
    int ErstePos = 1;     // position shown in the first grid row
    int State = 0;        // 0 list, 11 editing a position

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

    // The window's command dispatcher (list commands of group 2; the rest of the
    // window's commands are handled where its menus are built).
    void Dispatch(int group, int item) override;

    // ---- controls -------------------------------------------------------------------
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

private:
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
