#pragma once
// The receipt list: the receipts named in RBX_F::RbGrpTab1 (element 0 the count) of the
// receipt book of RbHead.Gruppe, client MDT_F::MdtNr and year RBX_U::RbJahr, one page at
// a time. Opened from the receipt book with modus 1 it cancels the current receipt with
// its journal entries; with modus 0 it prints the list.
//
//   RBX_F::RbGrpTab1[0] = n; ... RBX_F::RbListPos = start;
//   dlgAdrReList dlg(this);
//   dlg.BereichTxt = "2026"; dlg.modus = 1;
//   dlg.showModal();                // afterwards RBX_F::RbListPos is the last position
//
// PrintListe may be called without showing the dialog; it leaves the print job open.
#include "RbListDialog.h"

class dlgAdrReList : public RbListDialog {
    Q_OBJECT
public:
    explicit dlgAdrReList(QWidget* parent = nullptr);

    int PrintListe() override;
    // Cancellation of the receipt at the current position.
    void RbStornoAsk();

    // The first shown and the current position of the last showing.
    inline static int LastF = 0, LastC = 0;

protected:
    const RBX_F::RbGrpList& entries() const override { return RBX_F::RbGrpTab1; }
    int columns() const override { return 10; }
    QString bookGroup() const override;
    QString captionPrefix(const QString& group) const override;
    void gridTitles(const QString& group) override;
    RbLists::Row rowCells(const RbLists::BooksOpen& books, int p) override;
    int startPosition(int current) const override;
    void storno() override { RbStornoAsk(); }
    QString printInfo() const override { return QStringLiteral("Ausdruck Belegliste"); }
};
