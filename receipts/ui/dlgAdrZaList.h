#pragma once
// The payment list: the entries named in RBX_F::RbGrpTab2 (element 0 the count) with
// their kinds in RbGrpTab3 — payments of the payment book of ZbHead.Gruppe (kind 1) and
// receipts of the receipt book paid without payment record (kind 0) — of client
// MDT_F::MdtNr and year RBX_U::RbJahr. While it is shown it holds the payment book open
// with one step of its use count. Opened from the receipt book with modus 1 it cancels
// the current payment with its journal entry; with modus 0 it prints the list.
//
//   dlgAdrZaList dlg(this);
//   dlg.BereichTxt = "2026"; dlg.modus = 1;
//   dlg.showModal();
#include "RbListDialog.h"

class dlgAdrZaList : public RbListDialog {
    Q_OBJECT
public:
    explicit dlgAdrZaList(QWidget* parent = nullptr);
    ~dlgAdrZaList() override;

    int PrintListe() override;
    // Cancellation of the payment at the current position.
    void ZbStornoAsk();
    // Gives up the dialog's hold on the payment book (and the receipt book).
    void ZbClose() { BooksRelease(); }

    // Finishes or takes back the bookings, payments and cancellations of the group's
    // books that a copy left unfinished. Called before the caller builds the list's
    // entries, which name payments by their number; the number repaired (0 none).
    static int RepairBooks(const QString& group, int mdt, int year);

    // The first shown and the current position of the last showing.
    inline static int LastF = 0, LastC = 0;

protected:
    const RBX_F::RbGrpList& entries() const override { return RBX_F::RbGrpTab2; }
    int columns() const override { return 11; }
    QString bookGroup() const override;
    QString captionPrefix(const QString& group) const override;
    void gridTitles(const QString& group) override;
    RbLists::Row rowCells(const RbLists::BooksOpen& books, int p) override;
    bool listsPayments() const override { return true; }
    int startPosition(int current) const override;
    void storno() override { ZbStornoAsk(); }
    QString printInfo() const override { return QStringLiteral("Ausdruck Zahlungsliste"); }
};
