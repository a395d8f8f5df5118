#pragma once
// The paged list that the receipt list and the payment list share: a grid of one page of
// rows beside a scroll bar whose value is the current position, the buttons "&Schließen",
// "&Drucken.." and "&Löschen", the letter keys "D" and "L", Delete and Alt+Up/Down (the
// mouse wheel) on the scroll bar, clicks into the grid and the popup "&Kopieren (Clip)".
// Each list gives its own entries, grid columns, rows, cancellation and print.
//
// Paging: N entries, R grid rows (the title row included), so R - 1 shown rows; the grid
// shows positions F..F + R - 2, position p in grid row p - F + 1; C is the current
// position. F and C live beyond the dialog: a later showing starts where the last one
// ended. Every change of C is written to RBX_F::RbListPos.
#include "Controls.h"
#include "Form.h"
#include "RBX_F.h"
#include "RbLists.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPushButton;
class QScrollBar;

namespace rt {
class Grid;
}
namespace RbLists {
class BooksOpen;
}

class RbListDialog : public rt::Form {
    Q_OBJECT
public:
    ~RbListDialog() override;

    // ---- public members of both lists ------------------------------------------------------
    QString BereichTxt;   // range text: behind the caption, right part of the print title
    int modus = 0;        // 1: "&Löschen" shown, "&Drucken.." hidden; 0 at unload
    // Prints the list into the line-print layer and leaves the job open; 0 printed to the
    // end, above 0 stopped by the user, -1 not begun because a book it reads did not read
    // (told with its path).
    virtual int PrintListe() = 0;

    // ---- controls ----------------------------------------------------------------------------
    QWidget* picListe = nullptr;
    rt::Grid* flxGLst = nullptr;
    QScrollBar* vscListe = nullptr;
    rt::ControlArray<QPushButton> cmdKeys;   // 0 "&Schließen", 1 "&Drucken..", 2 "&Löschen"

    // ---- state -------------------------------------------------------------------------------
    int N() const;                 // entries in the list
    int R() const { return r_; }   // grid rows, the title row included
    int F() const { return f_; }
    int C() const { return c_; }
    bool Activated() const { return activated_; }
    QString Group() const { return group_; }

    // ---- operations --------------------------------------------------------------------------
    void Form_Activate();
    void InitGrids();
    void ListInit();
    void ListShow();
    // Shows the row of position p read anew (Rb or Zb hold its records) and gives what
    // its read found.
    RbLists::Row ListRow(int p);
    void ListScroll();
    void ListRowSelect();
    void ListFocus();
    void HotKey(int keyAscii);
    void MenuInit();
    void PrintStart();
    void cmdKeys_Click(int index);
    // The grid got the focus by a click into grid row r (0 the title row).
    void GridClick(int r);
    // The scroll bar's value changed to v (by the user or the program).
    void vscListe_Change(int v);
    void Dispatch(int group, int item) override;
    // The books the list reads are held open while it is shown, so that a page of rows
    // does not open (and check) them anew; a cancellation gives them up for its change.
    void BooksHold();
    void BooksRelease();
    bool BooksHeld() const { return books_ != nullptr; }

    static constexpr double RowTwips = 240;

protected:
    RbListDialog(QWidget* parent, int& first, int& current, const QString& caption, const QString& popupCaption,
                 double designHeight);

    // What each list gives.
    virtual const RBX_F::RbGrpList& entries() const = 0;
    virtual int columns() const = 0;                            // grid columns, the filler included
    virtual QString bookGroup() const = 0;                      // group of the book listed
    virtual QString captionPrefix(const QString& group) const = 0;
    virtual void gridTitles(const QString& group) = 0;          // titles, widths, alignments
    virtual RbLists::Row rowCells(const RbLists::BooksOpen& books, int p) = 0;   // row of position p
    virtual bool listsPayments() const { return false; }        // reads the payment book too
    virtual int startPosition(int current) const = 0;           // C at ListInit
    virtual void storno() = 0;                                  // "&Löschen"
    virtual QString printInfo() const = 0;                      // text of the print dialog


    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    // Sets a title, width (twips) and alignment of grid column c.
    void column(int c, const QString& title, double width, bool right = false);

    // Prints rows 1..n, one line each with a blank line below, then (unless stopped) the
    // sums line between two rules, and hands the lines to the document; gives the stop.
    // A book that a row needed did not read (row.book, row.read): the list tells once
    // while it is shown what it does not show and why, with the book's path.
    void tellUnread(const RbLists::Row& row);
    // The words for a book that did not read, as the bookings say it ("das Belegbuch
    // PATH ist beschädigt.").
    static QString unreadWords(const RbLists::Row& row);
    // Before a print: whether the books its entries need (receipts, payments) read whole.
    // Otherwise the print is not begun and the user is told why, with the book's path.
    static bool printReadable(const RbLists::BooksOpen& books, bool receipts, bool payments);

    static int printBody(const RbLists::PrintLayout& l, int n, const std::function<QStringList(int)>& row,
                         const std::function<QStringList()>& sums);

private:
    void showRow(int p, const RbLists::Row& row);
    void buildForm(const QString& caption, const QString& popupCaption, double designHeight);
    void setScroll(int v);
    bool scrollKey(QKeyEvent* k);

    int& f_;
    int& c_;
    int r_ = 2;
    bool activated_ = false;
    bool unloaded_ = false;
    QString group_;
    QString caption_;
    std::unique_ptr<RbLists::BooksOpen> books_;
    QStringList told_;   // the books told as not read while shown ("RB|Damaged" ...)
};
