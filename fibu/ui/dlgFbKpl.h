#pragma once
// The chart-of-accounts editor: the accounts of one client company and Fibu year with
// number and name, contra account and VAT key, beside them the VAT keys and rates of
// that year; year choice, sorting, deleting of accounts without bookings, export,
// import, print and "&Als Standard". Opened on a chart the caller has loaded it edits
// that chart and serves as the account picker: the row selected when it closes is
// stored as the chart header's position with its account key.
#include "ListEditor.h"
#include "Record.h"

// Chart parameters: which chart the editor shows (set by FBKNN_F::KplDialog).
struct KplHelpRecord {
    rt::Fixed<32> Titel;        // caller's title, " Mandant " and the client number
    rt::Fixed<32> Titel2;
    qint16 Flag = 0;            // mode: 0 not set, 1 set
    qint16 Mdt = 0;             // client company of the chart
    qint16 Jahr = 0;            // year - 1900
};
inline KplHelpRecord KplHelp;

class dlgFbKpl : public ListEditor {
    Q_OBJECT
public:
    explicit dlgFbKpl(QWidget* parent = nullptr);

    int KplEditFixed = 0;       // -1 while the chart the caller loaded is edited
    rt::Grid* flxgUSt = nullptr;

    // Selects account position pos (1..count) of the grid.
    void selectPos(int pos);

    void KplLoad();
    void GridFill();
    void UStGridFill();
    void KplSave();
    // Lowest account key 1..250 that no row carries; 0 when all are taken.
    int FreeIndex() const;
    // Account key and number of the first row whose designation begins with text.
    int GridKtoFind(const QString& text, QString& number) const;
    void YearListFill();
    void KplImport() { ListImport(); }
    // As a picker: true when the close button ("Übernehmen") closed it, which hands the
    // selected account to the caller; Escape and the window's close box hand nothing.
    bool Taken() const { return taken_; }

protected:
    void ListLoad() override;
    void ListFromGrid() override;
    void ListSave() override;
    void BeforeClose() override;
    void OnFirstShow() override;
    void DiscardPrepare() override;
    int EditFieldType(int box) override;
    int FieldCheck(int box) override;
    QString DeleteQuestion(int count, int first, int last) const override;
    bool RowDeletable(int r, QString& note) const override;
    void DeleteReport(const QString& kept) override;
    bool StandardAllowed() const override;
    void SaveStandard() override;
    QString ExportFile() const override;
    QStringList ExportTitles() const override;
    QStringList ExportRow(int r) const override;
    void ListImport() override;
    void Button9() override;
    QString PrintTitle() const override;
    void ChoiceTake() override;
    bool ChoiceAllowed() const override { return KplEditFixed == 0; }
    QString CloseCaption() const override;
    bool CloseIsDefault() const override { return KplEditFixed == -1; }

    void keyPressEvent(QKeyEvent* e) override;

private:
    int rowIndex(int r) const;   // own account key of grid row r
    bool taken_ = false;         // the close button closed the list
    bool escaping_ = false;      // Escape is pressing the close button
    int pressedIn_ = StateList;  // the state in which the close button went down
};

// The export line of one designation: number, name and type letter ("1200 Bank" gives
// "1200", "Bank", "Z"); a designation without a leading number gives "", itself, "".
QStringList KplExportFields(const QString& designation);
