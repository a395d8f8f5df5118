#pragma once
// The account balances of the month open in the journal: one row per account of the
// loaded chart with the balance brought into the month, the month's movement and the
// balance after it. The table can be copied to the clipboard and printed. On closing
// the selected account goes back into the chart header (position and account key),
// where the journal's account-sheet command finds it.
//
//   dlgFbSld dlg(SldVor, SldMon, journal);   // fills the grid
//   dlg.showModal();
//   // or, printing without showing it:
//   dlgFbSld sld(SldVor, SldMon); sld.PrintData(); QV_PRN::PrnEnd(0);
#include "FIBU_F.h"
#include "Form.h"

#include <array>
#include <functional>

class QPushButton;

namespace rt {
class Grid;
}

class dlgFbSld : public rt::Form {
    Q_OBJECT
public:
    // Balances by account key 0..250: brought into the month and the month's movement.
    using Balances = std::array<double, FIBU_F::KplMax + 1>;

    dlgFbSld(const Balances& sldVor, const Balances& sldMon, QWidget* parent = nullptr);
    ~dlgFbSld() override;

    rt::Grid* flxgLst = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;
    rt::MenuArray* mnuEdit = nullptr;   // pop-up of the grid: "Kopieren (Clip)"

    int SelRow = 0;    // selected grid row = chart position of the selected account
    int NoData = 0;    // -1 when the chart holds no account

    // Reads the balances (the arrays given) again as the files hold them now; true when
    // they changed. Called each time the window is activated: the table then shows the
    // amounts read. The journal that shows the table sets it.
    std::function<bool()> Reread;

    // Prints the texts of the grid into a new print job; the caller ends the job.
    void PrintData();
    // The print button (and the letter D): asks for copies, prints, ends the job.
    void cmdPrint_Click();
    void Dispatch(int group, int item) override;

protected:
    void done(int r) override;
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ListInit();
    void GridDef();
    void GridFill();
    void amountsFill();
    // The empty last column fills the grid's width and no more: nothing to scroll to.
    void lastColumnFit();
    void GridKeyUp(int key, Qt::KeyboardModifiers mods);
    void selectRow(int r);

    const Balances& sldVor_;
    const Balances& sldMon_;
    bool closed_ = false;
};
