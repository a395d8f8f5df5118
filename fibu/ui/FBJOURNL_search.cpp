// Ordering the shown month by date in the journal file itself, and the search for an
// entry by display number, amount, address code or text.
#include "FBJOURNL.h"
#include "FIBU_F_move.h"

#include "Dialogs.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "dlgSrcParm.h"

#include <QApplication>
#include <QScrollBar>

#include <cmath>

using namespace FIBU_F;
using FIBU_U::FbJahr;
using FIBU_U::FbMonat;

void FBJOURNL::JrnSortDate()
{
    // The month is ordered in one noted move: a copy that stops halfway has it finished
    // by the next open, no entry twice and none lost.
    if (!MonthMark()) return;
    {
        rt::HourGlass wait;
        WinFormStatus(QStringLiteral("Ordnen der Belege läuft.."));
        const bool sorted = JrnEntriesSort(MDT_F::MdtNr, FbJahr, FbMonat) == 1;
        MonthMarkEnd();
        if (!sorted)
            rt::MsgBox(QStringLiteral("Das Journal konnte nicht geordnet werden. Es bleibt, wie es war."),
                       rt::OkOnly | rt::Exclamation, QStringLiteral("Journal"));
    }
    ListRefresh();
}

void FBJOURNL::JrnSearch()
{
    dlgSrcParm dlg(this);
    dlg.setField(0, QStringLiteral("Buchungsnr."), 600, 5);
    dlg.setField(1, QStringLiteral("Betrag"), 1000, 8);
    dlg.setField(2, QStringLiteral("AdrCode"), 1000, 8);
    dlg.setField(3, QStringLiteral("Buchungstext"), 1000, 8);
    RetKey.clear();
    dlg.showModal();
    if (RetKey != ChrCr) SrcTxt.clear();
    if (SrcTxt.isEmpty()) return;

    if (SrcFld == 0) {
        const double v = QV_STD::NumValue(SrcTxt);
        if (std::fabs(v) > 32000) return;
        const int n = int(v) - BuNrOffset;
        if (n >= 1 && n <= JrnHead.Anz) {
            vscListe->setValue(n);
            ListRefresh();
        }
        return;
    }

    QString term;
    int col = -1;
    if (SrcFld == 1) {
        term = QV_STD::AmtFormat(0, 2, QV_STD::AmtParse(SrcTxt));
        col = 5;
    } else if (SrcFld == 2) {
        term = SrcTxt.toUpper();
        col = 4;
    } else if (SrcFld == 3) {
        term = SrcTxt.toUpper();
        col = 2;
    }
    auto matches = [&] {
        if (col < 0) return false;
        const QString cell = flxgLst->text(flxgLst->row(), col);
        return SrcFld == 1 ? cell == term : cell.toUpper().contains(term);
    };

    // Backwards from the entry before the current one, then on from the last entry
    // down to where the search began.
    const int start = vscListe->value();
    while (vscListe->value() > vscListe->minimum()) {
        vscListe->setValue(vscListe->value() - 1);
        QApplication::processEvents();
        if (matches()) return;
    }
    vscListe->setValue(vscListe->maximum());
    while (vscListe->value() > start) {
        if (matches()) return;
        vscListe->setValue(vscListe->value() - 1);
        QApplication::processEvents();
    }
}
