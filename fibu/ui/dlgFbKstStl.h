#pragma once
// The cost-centre editor: the (at most three) cost centres of the current client
// company with code, name and index. Journal entries store the index, so an index is
// never changed once given and a new cost centre gets the lowest index that neither a
// row of the list nor a booking on file uses.
#include "ListEditor.h"

#include <vector>

class dlgFbKstStl : public ListEditor {
    Q_OBJECT
public:
    explicit dlgFbKstStl(QWidget* parent = nullptr);

    void KstShow() { ListShow(); }
    void KstLoad();
    void GridFill();
    void KstFromGrid() { ListFromGrid(); }
    // Lowest index 1..250 that no row shows and no booking uses; 0 when all are taken.
    int FreeIndex() const;
    // Index shown in column "Idx" of row r, 0 when none.
    int RowIndex(int r) const;

protected:
    void ListLoad() override;
    void ListFromGrid() override;
    void ListSave() override;
    int EditFieldType(int box) override { return box == 0 ? 1 : box == 1 ? 0 : 2; }
    int FieldCheck(int box) override;
    QString DeleteQuestion(int count, int first, int last) const override;
    void SaveStandard() override;
    QString PrintTitle() const override;

private:
    bool firstFill_ = false;
};

// Cost-centre indexes that journal entries of client company mdt use, in any year kept
// on file: element i is true when some booking carries index i (0..250).
std::vector<bool> KstBookedIndexes(int mdt);

// Opens the cost-centre editor of the current client company modally.
void KstEdit(QWidget* parent = nullptr);
