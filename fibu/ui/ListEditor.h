#pragma once
// The common ground of the master-data list editors (chart of accounts, identifier
// lists, cost centres): a grid with a position column, borderless edit boxes laid over
// the selected row, ten buttons whose captions follow the dialog state, letter keys, a
// popup menu with copy, export and import, and the list written back when the dialog
// closes. A member editor derives from ListEditor, fills in a ListEditor::Member in its
// constructor and overrides the hooks it needs.
//
//   class dlgFbKstStl : public ListEditor {
//   public:
//       dlgFbKstStl() {
//           Member m;  m.columns = {"Pos", "Code", "Bezeichnung", "Idx", ""};
//           m.boxLengths = {6, 32};  m.rowLimit = 3;  m.popupFull = false;  ...
//           setup(m);                           // builds grid, boxes, buttons, popup
//       }
//   protected:
//       void ListLoad() override;               // file -> grid (call GridPrepare first)
//       void ListFromGrid() override;           // grid -> record array
//       void ListSave() override;               // record array -> file
//   };
#include "Form.h"
#include "QV_STD_widgets.h"

#include <QStringList>

#include <map>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rt {
class Grid;
class MenuArray;
}

class ListEditor : public rt::Form {
    Q_OBJECT
public:
    // Dialog states.
    enum { StateCancel = -1, StateList = 0, StateEdit = 1, StateChoice = 2, StateImport = 3 };

    // What a member gives of itself.
    struct Member {
        QStringList columns;            // grid titles, column 0 is "Pos"
        std::vector<double> widths;     // twips per column (missing: 600)
        std::vector<int> boxLengths;    // one edit box per entry, over columns 1..n
        int posDigits = 3;              // position shown "000" (identifier lists "00")
        int rowLimit = 99;              // insert and new are refused from this many rows on
        QString limitInsertText, limitNewText, limitTitle;   // the refusal box
        QString discardTitle;           // "Wiederherstellen ..."
        QString printTitle;             // title of the empty-list box of the print
        QString printInfo;              // info text of the print dialog
        QString printSpec;              // print columns, e.g. "8<|34<|6^": width and alignment
        std::vector<int> printCols;     // the grid column of each print column
        bool printWait = true;          // the print runs under the hourglass
        QString standardQuestion, standardTitle;   // "&Als Standard"
        QString deleteTitle = QStringLiteral("Löschen");
        // Captions of buttons 2..9 (index = button); "" leaves the button hidden.
        std::vector<QString> captions;
        QString editCaption = QStringLiteral("&Eingabe");   // button 1 in the list state
        std::map<QChar, int> hotKeys;   // letter -> button index
        QChar choiceKey, exportKey, importKey;   // letters of the combo and popup items
        bool popupFull = true;          // copy, export and import; else copy only
        bool choice = false;            // has the choice combo (state 2)
        QString choiceLabel;
        bool saveAlways = false;        // save on close even when nothing changed
    };

    explicit ListEditor(QWidget* parent = nullptr);

    // Module variables of the dialog, as the member editors use them.
    int EditState = StateList;
    int EditRow = 1;
    int EditTyp = 0;
    int ListEmpty = 0;
    int ListChanged = 0;
    int Activated = 0;
    int WheelGrid = 0;

    rt::Grid* flxgLst = nullptr;
    rt::ControlArray<QLineEdit> txtEdit;
    rt::ControlArray<QPushButton> cmdKeys;
    QComboBox* cboParm = nullptr;
    QLabel* lblParm = nullptr;
    rt::MenuArray* mnuSub = nullptr;      // the popup menu

    // ---- shared operations ----
    void ButtonStates();
    void cmdKeys_Click(int i);
    void RowEdit(const QString& action);          // "start" or "exit"
    bool HotKey(int keyAscii);                    // true when a letter acted
    void RowNew();
    void RowInsert();
    virtual void RowClear(int r);
    void GridSort();
    void ListDelete();
    void ListShow();
    void ListClose();
    void ListDiscard();
    void ListExport();
    void Choose(const QString& action);           // "start" or "exit" of the choice state
    void FocusSet();
    void Dispatch(int group, int item) override;  // popup items

    // Selects row r across all columns (current row, selection end, EditRow untouched).
    void RowSelect(int r);
    // Data rows in the grid (the placeholder row counts).
    int DataRows() const;
    // Position text of row r.
    QString PosText(int r) const;
    // Writes the position column from row `from` to the last row.
    void Renumber(int from = 1);
    // Integer part of a cell: the largest integer not above the leading number.
    static int CellInt(const QString& text);
    // The print's column-title line, one line of grid row r, and their width.
    QString PrintHeading() const;
    QString PrintRow(int r) const;
    int PrintWidth() const;

protected:
    void setup(const Member& m);
    const Member& member() const { return m_; }
    // Sets the grid up for n data rows (2 rows and ListEmpty for none), titles, widths.
    void GridPrepare(int n);
    // The second grid of a member, placed beside the main grid (mouse and wheel rules
    // of the family).
    void addSecondGrid(rt::Grid* g);
    rt::Grid* secondGrid() const { return second_; }
    // The row range Delete works on: from the smaller to the larger of current row
    // and selection end.
    void DeleteRange(int& first, int& last) const;

    // ---- member hooks ----
    virtual void ListLoad() = 0;                   // load from file and fill the grid
    virtual void ListFromGrid() = 0;               // grid into the record array
    virtual void ListSave() = 0;                   // record array into the file
    virtual void BeforeClose() {}                  // e.g. sort before saving
    virtual void OnFirstShow() { ListShow(); }     // first activation
    virtual void DiscardPrepare() {}               // before "&Verwerfen" reloads
    virtual int EditFieldType(int box) { Q_UNUSED(box); return 0; }
    virtual int FieldCheck(int box) { Q_UNUSED(box); return 0; }
    // Delete: the question, whether a row may go (else note goes into the report), the report.
    virtual QString DeleteQuestion(int count, int first, int last) const;
    virtual bool RowDeletable(int r, QString& note) const { Q_UNUSED(r); Q_UNUSED(note); return true; }
    virtual void DeleteReport(const QString& kept) { Q_UNUSED(kept); }
    virtual bool StandardAllowed() const { return true; }
    virtual void SaveStandard() {}
    // Export: proposed file name, titles and one line of values per data row.
    virtual QString ExportFile() const { return QString(); }
    virtual QStringList ExportTitles() const { return {}; }
    virtual QStringList ExportRow(int r) const { Q_UNUSED(r); return {}; }
    virtual void ListImport() {}
    // Print command: empty-list box, print dialog, then ListPrintJob and the job's end.
    virtual void ListPrint();
    // Title of the print ("left|right").
    virtual QString PrintTitle() const { return QString(); }
    // The list as printed: page header, list header, one line per grid row, closing rule.
    void ListPrintJob();
    virtual void Button9() {}
    virtual void Button10() {}
    // Choice state: the combo's item becomes the list to show.
    virtual void ChoiceTake() {}
    virtual bool ChoiceAllowed() const { return true; }
    // Button 0 in the list state: caption and whether it is also the Default button.
    virtual QString CloseCaption() const { return QStringLiteral("Schließen"); }
    virtual bool CloseIsDefault() const { return false; }

    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void boxKey(int i, QKeyEvent* k, bool& eat);
    void placeBoxes();
    bool gridKey(rt::Grid* g, QKeyEvent* k);
    void popupAt(const QPoint& globalPos);
    void pump();               // lets pending window events run


    Member m_;
    rt::Grid* second_ = nullptr;
    QHBoxLayout* gridRow_ = nullptr;
    bool closed_ = false;
    bool inShow_ = false;
    int boxMax_ = 0;
};
