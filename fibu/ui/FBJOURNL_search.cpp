// Ordering the shown month by date in the journal file itself, and the search for an
// entry by display number, amount, address code or text.
#include "FBJOURNL.h"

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

namespace {

void get(int n, JrnRecord& slot)
{
    JrnFile("get", MDT_F::MdtNr, FbJahr, FbMonat, n);
    slot = Jrn;
}

void put(int n, const JrnRecord& slot)
{
    Jrn = slot;
    JrnFile("put", MDT_F::MdtNr, FbJahr, FbMonat, n);
}

// Packed dates compare as their three characters: year, month, day.
bool earlier(const JrnRecord& a, const JrnRecord& b) { return a.Datum.b < b.Datum.b; }

} // namespace

void FBJOURNL::JrnSortDate()
{
    // The entries move in the journal one by one: a copy that stops halfway leaves the
    // month to the repair.
    MonthMark();
    {
        rt::HourGlass wait;
        WinFormStatus(QStringLiteral("Ordnen der Belege läuft.."));
        JrnRecord& s1 = JrnEntry[1];
        JrnRecord& s2 = JrnEntry[2];
        // Insertion sort: equal dates keep their order.
        for (int i = 2; i <= JrnHead.Anz; ++i) {
            get(i - 1, s1);
            get(i, s2);
            int j = i;
            while (earlier(s2, s1) && j > 1) {
                put(j - 1, s2);
                put(j, s1);
                --j;
                if (j > 1) {
                    get(j - 1, s1);
                    get(j, s2);
                }
            }
        }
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
