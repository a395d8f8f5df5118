// The receivables window's plain lists: the open items (every row or the marked ones)
// and the settlement accounts, each left in the print job for the dispatcher's PrnEnd.
#include "ADRFRD.h"

#include "ADRFRD_lists.h"
#include "ADR_U_print.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QVWSW.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "QV_Sys.h"

namespace {

constexpr int ListCode = 3;   // the condensed list type

bool clientLine() { return QV_STD::BitTest(MDT_F::Mdt.ParmBits, 8) == 0; }

// One list row: the list type, each cell and a blank, the line end. Cells are user
// data (names, subjects), printed as typed.
void printRow(const QString& spec, const QStringList& texts)
{
    QV_PRN::PrnText(ListCode, QString(), 0);
    for (const QString& cell : ADRFRD_F::ListCells(spec, texts)) QV_PRN::PrnText(0, cell + " ", 0, QV_PRN::Text::Literal);
    QV_PRN::PrnText(0, QString(), 1);
}

QString titleLine(const QString& spec, const QString& titles)
{
    return ADRFRD_F::ListCells(spec, titles.split(QChar('|'))).join(QChar(' ')) + " ";
}

void handOver()
{
    QV_PRN::BufToDocu();
    QVPRNDOCU::instance().DocuCVQV(true);
}

} // namespace

int ADRFRD::PrintOfpListe(int modus)
{
    const QString title = ADRFRD_F::OfpListTitle(*this, modus);
    const QString spec = ADRFRD_F::OfpColSpec(ADRFRD_F::OfpNameWidth(QV_PRN::ToInch(QV_Sys::PrnPage[1], QStringLiteral("mm"))));
    const int w = ADRFRD_F::ListWidth(spec);

    QV_PRN::PrnBegin(0, QString(), false, false);
    int lines = 0;
    ADR_U::PrnPageHeader(lines);
    QV_PRN::PrnHeader(0, title, Heute, clientLine(), titleLine(spec, ADRFRD_F::OfpColTitles()), ListCode);

    std::vector<ADRFRD_F::OfpGridRow> grid(size_t(std::max(1, flxgLst->rows())));
    for (int r = 1; r < flxgLst->rows(); ++r)
        for (int c = 1; c <= 7; ++c) grid[size_t(r)][size_t(c)] = flxgLst->text(r, c);
    double total = 0;
    for (const QStringList& row : ADRFRD_F::OfpListRows(*this, modus, grid, total)) printRow(spec, row);
    QV_PRN::PrnRule(ListCode, w, QStringLiteral("-"));
    printRow(spec, ADRFRD_F::OfpTotalRow(total));
    QV_PRN::PrnRule(ListCode, w, QStringLiteral("="));
    handOver();
    return 0;
}

int ADRFRD::PrintVrrListe(int modus)
{
    const QString title = ADRFRD_F::VrrListTitle(*this, modus);
    const QString& spec = ADRFRD_F::VrrColSpec;
    const QString titles = ADRFRD_F::VrrColTitles(AdrTyp);
    const int w = ADRFRD_F::ListWidth(spec);

    QV_PRN::PrnBegin(QVWSW::PrnOptBits, QString(), false, false);
    bool headerDue = true;
    const auto header = [&] {
        int lines = 0;
        ADR_U::PrnPageHeader(lines);
        QV_PRN::PrnHeader(0, title, Heute, clientLine(), QString(), ListCode);
        QV_PRN::PrnFillLines(QV_PRN::PrnLineNo() + 2);
        printRow(spec, titles.split(QChar('|')));
        QV_PRN::PrnRule(ListCode, w, QStringLiteral("-"));
        headerDue = false;
    };
    double total = 0;
    for (int i = 1; i <= VrrAnzahl; ++i) {
        // The last three rows never start a page of their own.
        if (QV_PRN::PrnLineNo() > QV_PRN::PrnPageLen() && i < VrrAnzahl - 2) {
            QV_PRN::PrnRule(ListCode, w, QStringLiteral("-"));
            QV_PRN::PrnText(ListCode, QString(w - 3, QChar(' ')) + "...", 1);
            QV_PRN::PrnNewPage();
            headerDue = true;
        }
        if (headerDue) header();
        const VrrItem& v = VrrLst[size_t(i)];
        if (ADRFRD_F::VrrListTakes(v, modus)) printRow(spec, ADRFRD_F::VrrListRow(v, total));
    }
    if (headerDue) header();
    QV_PRN::PrnRule(ListCode, w, QStringLiteral("-"));
    printRow(spec, ADRFRD_F::VrrTotalRow(total));
    QV_PRN::PrnRule(ListCode, w, QStringLiteral("="));
    handOver();
    return 0;
}
