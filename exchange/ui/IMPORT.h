#pragma once
// The import window "Import Daten (<target>)": a modal window through which the journal
// ("JRN", "BUF"), the address book (its group), the chart editor ("KPL") and the
// identifier-list editor ("KNN") import an exchange table. It asks for the file at its
// first activation, shows the table in its grid with a status column, lets the user
// delete rows and runs the import (Import::Run), which marks every row. Its options for
// journal and bank lines are kept in "import.qvc" of the client company.
//
//   CMNDLG::ImpFile = "*.csv";
//   IMPORT w("BUF", caller);
//   w.showModal();
#include "Controls.h"
#include "Form.h"
#include "ImportRun.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace rt { class Grid; }

class IMPORT : public rt::Form {
    Q_OBJECT
public:
    // The window for the target typ, placed over the lower half of caller (when given).
    explicit IMPORT(const QString& typ, QWidget* caller = nullptr);
    ~IMPORT() override;

    QString ImportTyp;
    int ImpState = 0;             // 0 ready, 1 loading
    bool Activated = false;
    Import::Table Table;          // the loaded table: titles, rows, status cells
    Import::RunContext Context;   // target, list keys and house banks of the run
    bool AutoOn = false;          // automatic bank recognition ("Auto" shown)

    // Number of data rows and columns.
    int ImpRows() const { return int(Table.rows.size()); }
    int ImpCols() const { return int(Table.titles.size()); }

    // ---- controls ----------------------------------------------------------------------
    QGroupBox* fraImpFile = nullptr;
    QLineEdit* txtFileSpec = nullptr;
    QGroupBox* fraList = nullptr;
    rt::Grid* flxgLst = nullptr;
    QGroupBox* fraOptions = nullptr;
    QCheckBox* chkAdrKto = nullptr;
    QCheckBox* chkDtmChg = nullptr;
    rt::ControlArray<QLabel> lblImpParm;    // 0..2
    rt::ControlArray<QComboBox> cboKnn;     // 0 bank code (ZEK), 1 receivables, 2 payables (FBK)
    QLabel* lblAutoBC = nullptr;
    QWidget* picCmdbox = nullptr;
    rt::ControlArray<QPushButton> cmdKeys;  // 0 Schließen, 1 Öffnen, 2 Löschen, 3 Importieren
    rt::StatusBar* stbStatus = nullptr;

    // ---- procedures ----------------------------------------------------------------------
    void ImportSetup();
    void ParmShow();
    void Form_Activate();
    void cmdKeys_Click(int index);
    void ImportFileLoad();
    void StaFileLoad(const QString& folder, const QString& file);
    void ColumnMap();
    void RowsDelete();
    void StateSet();
    void ListFocus();
    void StatusText(const QString& text);
    void ImportRun();
    void HotKey(int keyAscii);
    void FormArrange();
    // The status column written from the table (after a run).
    void StatusShow();

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    bool saved_ = false;
};
