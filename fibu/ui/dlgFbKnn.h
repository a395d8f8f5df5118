#pragma once
// The identifier-list editor ("Buchungskenner"): one of the six identifier lists of the
// current client company with key, text, debit and credit account, VAT key and group;
// beside it the chart of the booking year, from which accounts are taken into the row
// being edited and against which "&Prüfen" checks every entry. The opener names the list
// in KnnDef and shows the dialog modally (KnnEdit does both).
#include "ListEditor.h"
#include "Record.h"

// The identifier list to edit: title set by the opener, list key (also read by the
// import window), and the first-fill flag (0 after every load: the next fill selects
// row 1).
struct KnnDefRecord {
    rt::Fixed<32> Titel;
    rt::Fixed<8> Key;
    qint16 Flag = 0;
    qint16 Res = 0;
};
inline KnnDefRecord KnnDef;

class dlgFbKnn : public ListEditor {
    Q_OBJECT
public:
    explicit dlgFbKnn(QWidget* parent = nullptr);

    rt::Grid* flxgKpl = nullptr;   // the chart of the booking year
    int EditBox = 0;               // edit box that last had the focus

    void KnnShow() { ListShow(); }
    void KnnLoad();
    void GridFill();
    void KplListFill();
    void KnnCheck();
    void KnnDefListFill();
    // Trimmed list key of KnnDef.
    static QString ListKey();

protected:
    void ListLoad() override;
    void ListFromGrid() override;
    void ListSave() override;
    void BeforeClose() override;
    void RowClear(int r) override;
    int EditFieldType(int box) override { return box == 0 ? 1 : box == 1 ? 0 : 2; }
    int FieldCheck(int box) override;
    QString DeleteQuestion(int count, int first, int last) const override;
    void SaveStandard() override;
    QString ExportFile() const override;
    QStringList ExportTitles() const override;
    QStringList ExportRow(int r) const override;
    void ListImport() override;
    void Button9() override;
    void Button10() override { KnnCheck(); }
    void ChoiceTake() override;
    QString PrintTitle() const override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void takeAccount(int r);
};

// Opens the identifier-list editor modally on the list key (e.g. "UMSK") with the title.
void KnnEdit(const QString& title, const QString& key, QWidget* parent = nullptr);
