#pragma once
// The pick list of an address book: a list of addresses prepared by the caller in the
// shared hand-over of ADR_U (AdrLstPos, AdrLstRec, AdrLstAnz, AdrLstMax, AdrLstSrc),
// one page of rows at a time in the order of one sort key. The user moves through it,
// jumps by initial letter, starts a new prefix search in any sort key, marks entries,
// exports the marked ones, copies rows, looks at the details of an address, and takes
// one over ("Übernehmen": AdrLstOk 1, AdrLstAnz the entry) or cancels (AdrLstOk 0).
// The marks stay in the hand-over after the window closes.
//
//   ... fill ADR_U::AdrLstPos / AdrLstRec, AdrLstAnz, AdrLstMax over the open book ...
//   dlgAdrLstADB::Show();          // modal, over CallerForm
//   if (ADR_U::AdrLstOk == 1) take(std::abs(ADR_U::AdrLstPos[ADR_U::AdrLstAnz]));
//
// The window works on the book open in ADR_F (AdrHead); it opens the address file, the
// index and the clearing accounts of the year nested on top of the caller's opens.
// With FIBU_U::FbJahr at 0 the clearing column shows the book's working year, and the
// shared year stays 0.
#include "Controls.h"
#include "Form.h"
#include "ReadAnswer.h"

#include <QString>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace rt {
class Grid;
}

class dlgAdrLstADB : public rt::Form {
    Q_OBJECT
public:
    explicit dlgAdrLstADB(QWidget* parent = nullptr);
    ~dlgAdrLstADB() override;

    // Shows the window modally over CallerForm (the hook of ADR_U::AdrLstShow).
    static void Show();

    // ---- controls ----------------------------------------------------------------------
    QLineEdit* txtSearch = nullptr;
    QComboBox* cboSM = nullptr;
    QWidget* picListe = nullptr;
    rt::Grid* flxgLst = nullptr;
    QScrollBar* vscListe = nullptr;
    QWidget* picDetails = nullptr;
    rt::ControlArray<QLabel> lblFeld;          // 0..8
    rt::ControlArray<QPlainTextEdit> txtData;  // 0..12 read-only; 12 the information text
    rt::ControlArray<QPushButton> cmdKeys;     // 0..6
    QWidget* picButtons = nullptr;             // tool buttons, bottom left
    QWidget* picMainButtons = nullptr;         // "Übernehmen" and "Abbruch"
    rt::StatusBar* stbStatus = nullptr;

    static constexpr int HelpContext = 51300;
    static constexpr double MinWidth = 11400, MinHeight = 6450;
    static constexpr double RowTwips = 240;

    // ---- state ---------------------------------------------------------------------------
    bool Initialised() const { return initialised_; }
    int SortKey() const { return sortKey_; }   // window sort key (index into SortFeld)
    int Field() const;                         // its field number
    int T() const { return t_; }               // entry in the first data row
    int V() const { return v_; }               // current entry
    int Rows() const;                          // grid rows, the title row included
    int Count() const;                         // entries in the list
    int VrrYear() const { return vrrYear_; }   // year of the clearing column, 0 none
    // The grid column of a field (0..7), of "VrrKto/" (8); -1 when not shown.
    int ColumnOf(int field) const;
    int LastCol() const { return lastCol_; }
    // Text of the details box i (0..12), lines joined by "\n".
    QString DetailText(int i) const;

    // ---- operations ----------------------------------------------------------------------
    void Form_Activate();
    void MenuInit();
    void FormArrange();
    void GridInit();
    void ListOpen(bool openFiles = true);
    void ListFill();
    void RowFill(int i);
    void RowColours();
    void ScrollSync();
    void ScrollShift();
    void CursorSet();
    void MarkSet(const QString& mode);
    void LetterSearch(QChar c);
    void ListBuild();
    void DetailShow();
    void ToolbarState();
    void StatusText(const QString& text);
    void FilesClose();
    void CmdExec(int no);
    // A click on grid row r (0 the title row).
    void GridClick(int r);
    // Toolbar button by its key.
    void ToolbarClick(const QString& key);
    void Dispatch(int group, int item) override;

protected:
    void changeEvent(QEvent* e) override;
    void done(int r) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    void vscListe_Change(int value);
    bool listKey(QKeyEvent* k);
    void readRow(int i);
    QString cellText(int field) const;
    void finish();
    void setBox(int i, const QString& text);

    bool initialised_ = false;
    bool filesOpen_ = false;
    bool vrrOpen_ = false;
    bool closed_ = false;
    bool ok_ = false;            // closed by "Übernehmen"
    bool detailsShown_ = false;
    bool backEnabled_ = false, nextEnabled_ = false;
    bool syncing_ = false;
    int sortKey_ = 0;
    int t_ = 1, v_ = 1;
    int vrrYear_ = 0;
    // How the clearing record of the row read last read: a damaged or held one shows no
    // balance.
    QV_STD::Read vrrRead_ = QV_STD::Read::Found;
    int lastCol_ = 0;
    std::vector<int> colField_;  // field per grid column: 0..7, 8 clearing, -1 unused
    QString master_;
};
