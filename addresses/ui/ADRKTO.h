#pragma once
// The person account window: the account of one address of one address group, shown
// page by page in the grid flxgLst with the sums row in flxgSum below it, the person
// line above, and in-place editing of one row at a time with edit boxes laid over the
// cells. The rows and their arithmetic, the loader, the write-back and the balance
// check are the window's own through KtoCalc (ADRKTO_list.h).
//
//   ADRKTO w;
//   w.AdrTyp = "MTR";
//   w.KtoMdt = 1; w.KtoJahr = w.KtoJahrBis = 126; w.KtoMntAb = 1; w.KtoMntBis = 12;
//   w.KtoAdrIdx = 7;
//   if (w.KtoLoad(w.KtoMdt, w.KtoJahr, w.KtoAdrIdx) == QV_STD::Read::Found) {
//       w.InitGrids(); w.ListInit(); w.ListShow(); w.SumShow();
//   }
//
// Buttons cmdKeys: 0 "&Schließen" ("&Abbruch" while a row is open or the parameters
// are put in), 1 "&Parameter" ("&Ok", "Weiter"), 2 "&Eingabe" (default), 3 "&Druck..".
//
// Another window opens it through the window registry with the group, a TAB and the
// address text; the window then asks for address, months and year, shows the account
// and keeps the auto-balancing option per group (KtoCalc::Parms).
#include "ADRKTO_list.h"
#include "Form.h"

#include <QList>
#include <array>
#include <vector>
#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace rt {
class Grid;
class MenuArray;
class StatusBar;
}

// The print columns of a person account for a left margin in millimetres: the column
// format ("8<|33<|14>|..."), widths, alignments, the heading line and its width.
struct KtoPrintLayout {
    QString spec;
    QList<int> widths;
    QStringList aligns;
    QStringList titles;
    QString header;
    int lineWidth = 0;
};
KtoPrintLayout KtoPrintColumns(const QString& group, int marginLeftMM);

class ADRKTO : public rt::Form, public KtoCalc {
    Q_OBJECT
public:
    explicit ADRKTO(QWidget* parent = nullptr);
    ~ADRKTO() override;

    // Least size of the window, twips.
    static constexpr double MinWidth = 11400;
    static constexpr double MinHeight = 8600;
    static constexpr int HelpContext = 65000;

    // The opening of another window: the group before the window loads, the address
    // text (a code, "+" and a name, or empty) after it. Then the caller shows it.
    void Open(const QString& group, const QString& address);

    // ---- controls -------------------------------------------------------------------
    QGroupBox* fraParm = nullptr;
    QComboBox* cboAdress = nullptr;
    QComboBox* cboMntAb = nullptr;
    QComboBox* cboMntBis = nullptr;
    QComboBox* cboJahr = nullptr;
    rt::ControlArray<QGroupBox> fraInfo;       // 1
    rt::ControlArray<QLineEdit> txtInfo;       // 0..3
    QWidget* picTable = nullptr;
    QLineEdit* txtMtrInfo = nullptr;
    QWidget* picListe = nullptr;
    rt::Grid* flxgLst = nullptr;
    rt::Grid* flxgSum = nullptr;
    QScrollBar* vscListe = nullptr;
    rt::ControlArray<QLineEdit> txtEdit;       // 0..6 over the grid cells
    QWidget* picCmdbox = nullptr;
    rt::ControlArray<QPushButton> cmdKeys;     // 0..3
    rt::StatusBar* stbStatus = nullptr;
    std::array<rt::MenuArray*, 6> mnuSub{};    // 1..5

    // ---- state ----------------------------------------------------------------------
    int KtoTopZeile = 1;       // account row shown in grid row 1
    int KtoEditModus = 0;      // 0 none, 1 an existing row open, 2 a new row open
    int KtoGeaendert = 0;      // an edit box changed since the row was opened
    int KtoStatus = 0;         // 0 list, 1 parameter input, 9 busy, 11 a row is open
    bool KtoAktiv = false;     // the first activation has run
    QWidget* KtoAufrufer = nullptr;   // the calling window at load
    int KtoAdrGeaendert = 0;   // the address text changed since the last check
    bool KtoAdrPruefung = false;      // an address check runs
    QString KtoAdrCode;        // code and name of the chosen address
    QString KtoAdrName;
    int KtoWhgNr = 0;          // unit of the chosen tenant or owner entry

    // ---- the window -----------------------------------------------------------------
    void InitAdrTyp();
    void ParmInit();
    void ParmInput(const QString& mode);
    void ParmCheck(const QString& what);
    void AdrTextShow();
    void KtoShow();
    void FocusNext();
    void FormArrange();
    void StatusText(const QString& text);
    QString StatusTextShown() const;
    // The first activation: the parameter input, or the window closes when the group
    // has no addresses. Later calls do nothing.
    void Form_Activate();

    // ---- commands ---------------------------------------------------------------------
    void MenuInit();
    void MenuCmd(int group, int index);
    void Dispatch(int group, int item) override { MenuCmd(group, item); }
    void HotKey(int keyAscii);
    // Reads or writes the option and shows it as the check mark of "&Autoausgleich".
    void Parms(const QString& mode);

    // ---- the list panel ---------------------------------------------------------------
    void InitGrids();
    void ListInit();
    // Column titles of the account grid; the group columns are headed by the groups of
    // the variant the shown receipts were booked in (HeadingVariant: 0 or 9).
    void ListTitles();
    int HeadingVariant() const;
    void ListShow();
    void RowShow(int k);
    void ListScroll();
    void ListRowSelect();
    void SumShow();
    void ListEdit(const QString& mode, int r);
    void RowInsert(int p);
    void RowDelete(int& row);
    int EditFieldType(int box) const;
    // The tenants or owners of the rental object into cboAdress (MTR and EGT only).
    void AdrListFill();

    // ---- window state ---------------------------------------------------------------
    // Buttons and menus by the input state.
    void MenuEnable();
    // The focus to the control of the current state.
    void ListFocus();
    void cmdKeys_Click(int index);

    // ---- print ------------------------------------------------------------------------
    // Reads the print options and the currency mode, then prints the account unless
    // skip is set; the result of PrintKto, 0 when skipped. The caller ends the job
    // (QV_PRN::PrnEnd).
    int PrintRun(int& skip);
    // The shown account in landscape into the line-print layer: title, heading, one
    // line per row, month sums between rules, the closing line. 1.
    int PrintKto();

    // Grid rows of flxgLst (heading row included).
    int gridRows() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    void Form_Load();
    void Form_Unload();
    // A selected entry of the address list whose text the field still shows; -1 none.
    int selectedEntry() const;
    // Focus gained by a parameter field.
    void parmFocus(QWidget* field);
    void monthChosen(bool from);
    int rowPixels() const;   // height of a grid row on this screen
    bool shown_ = false;     // the account table is shown (ListInit ran)
    bool loaded_ = false;
    bool unloaded_ = false;
    bool arranging_ = false;
    bool activating_ = false;
    std::vector<QWidget*> tabs_;   // the controls in tab order
};
