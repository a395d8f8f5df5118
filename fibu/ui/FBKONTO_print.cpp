// The account-sheet window's prints: the sheet it shows, and a batch of sheets over a range
// of the chart, each account its own print job. The lines come from KtbPrint; here they
// go to the line printer.
#include "FBKONTO.h"

#include "ADR_U_print.h"
#include "Dialogs.h"
#include "FBKONTO_print.h"
#include "FBKONTO_prnjob.h"
#include "FIBU_F.h"
#include "Globals.h"
#include "MDT_F.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QVWSW.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "Busy.h"

#include <QApplication>
#include <QLineEdit>

using QV_PRN::Text;

namespace {

constexpr int kRowCode = 9;       // "$XNRM>": the list's rows
constexpr int kSpacerCode = 99;   // "$XXLN>": the thin line after each row

// The cells of a row share one printed line: the first carries the row code, the last passes 1 to
// end the line. Three cells give the pairs 9/0, 0/0 and 0/1; a single cell gives 9/1. Each text in
// r.more becomes a line of its own.
void printRow(const KtbPrint::Row& r)
{
    for (int col = 0; col < r.count; ++col)
        QV_PRN::PrnText(col == 0 ? kRowCode : 0, r.cells[std::size_t(col)], col == r.count - 1 ? 1 : 0, Text::Literal);
    for (const QString& line : r.more) QV_PRN::PrnText(kRowCode, line, 1, Text::Literal);
}

void spacer() { QV_PRN::PrnText(kSpacerCode, QStringLiteral(" "), 1); }

void refreshOptions()
{
    // The locals just fill the parameter list and are dropped; the call is made for PrnOptBits,
    // which KtbSheetPrint hands to PrnBegin.
    int a = -1, b = -1, c = -1, month = -1, year = -1;
    QVWSW::CfgParm(QStringLiteral("get"), a, b, c, QVWSW::PrnOptBits, month, year);
}

void failed(const KtbPrint::Sheet& p)
{
    rt::MsgBox(KtbPrint::FailedText(p), rt::OkOnly | rt::Exclamation, QStringLiteral("Druck"));
}

} // namespace

void KtbSheetPrint(const KtbPrint::Sheet& p)
{
    QV_PRN::PrnBegin(QVWSW::PrnOptBits, QStringLiteral("quer"), false, false);
    int lines = 0;
    ADR_U::PrnPageHeader(lines);
    // A set bit 8 turns the client line in the header off.
    const bool clientLine = QV_STD::BitTest(MDT_F::Mdt.ParmBits, 8) == 0;
    QV_PRN::PrnHeader(0, p.title, Heute, clientLine, p.header, kRowCode);
    printRow(p.opening);
    spacer();
    for (const KtbPrint::Row& r : p.entries) {
        printRow(r);
        spacer();
    }
    QV_PRN::PrnRule(kRowCode, KtbPrint::LineWidth, QStringLiteral("-"));
    printRow(p.salden);
    printRow(p.bestand);
    QV_PRN::PrnRule(kRowCode, KtbPrint::LineWidth, QStringLiteral("="));
}

void FBKONTO::PrintKTB(int mode)
{
    if (mode != 0 && mode != 1) return;
    rt::HourGlass wait;
    refreshOptions();
    KtbPrint::Sheet p;
    if (mode == 0) {
        // Build runs before PrnBegin, so a failure leaves no print job open.
        if (!KtbPrint::Build(Sheet, p)) {
            failed(p);
            return;
        }
        KtbSheetPrint(p);
        QV_PRN::PrnEnd(0);
        return;
    }

    // The batch overwrites Ktb.KtbKonto for each account, so the one shown is kept for the end.
    const int remembered = Ktb.KtbKonto;
    QVPRNDOCU& docu = QVPRNDOCU::instance();
    // Both ends of the range are included, and positions count from 1; those outside the chart are
    // skipped. A start beyond the end prints nothing.
    for (int pos = Ktb.KtbStapelVon; pos <= Ktb.KtbStapelBis; ++pos) {
        if (pos < 1 || std::size_t(pos) >= FIBU_F::KplLst.size()) continue;
        Sheet.JournalClose();
        Ktb.KtbKonto = FIBU_F::KplLst[std::size_t(pos)].Index;
        txtParm[0]->setText(QV_STD::RTrim(FIBU_F::KplLst[std::size_t(pos)].KtoBez.str()));
        // The loop holds up normal painting, so the field is repainted at once to show the
        // progress.
        txtParm[0]->repaint();
        Sheet.MakeKTB();
        // An account without entries gets no print job.
        if (Ktb.KtbAnzahl <= 0) continue;
        if (!KtbPrint::Build(Sheet, p)) {
            failed(p);   // the other accounts still print
            continue;
        }
        KtbSheetPrint(p);
        // Instead of PrnEnd, the batch hands the filled buffer to the document engine, which must
        // have it before it converts and prints.
        QV_PRN::BufToDocu();
        docu.DocuCVQV(true);
        docu.DocuPrintX(0);
        QCoreApplication::processEvents();
    }
    Sheet.JournalClose();
    if (remembered > 0) {
        Ktb.KtbKonto = qint16(remembered);
        txtParm[0]->setText(QV_STD::RTrim(FIBU_F::KplAcct(remembered).KtoBez.str()));
    }
    // The sheet still holds the batch's last account, so it is marked as not built before it is
    // shown again.
    Ktb.KtbErstellt = 0;
    ShowKTB();
}
