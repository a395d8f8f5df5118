// The receipt list: grid, rows, cancellation and print.
#include "dlgAdrReList.h"

#include "ADR_F.h"
#include "ADR_U_print.h"
#include "Dialogs.h"
#include "Globals.h"
#include "MDT_F.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QVWSW.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_U.h"
#include "RbLists.h"

namespace {

// Fills the RbListDialog frame for receipts: caption, columns, rows, start position, cancellation
// and print. The trimmed group code becomes an index from 0 to 4 that selects one entry in each of
// the parallel tables; an unknown code gives -1, which leaves the caption prefix empty and the
// group's columns unset. Screen list and cancellation work on RBX_F::RbGrpTab1, where element 0 is
// the count and the entries start at 1. The list takes its group from RbHead.Gruppe but the print
// takes it from ADR_F::AdrHead.Grp, so a caller that prints needs both set.
int groupIndex(const QString& g)
{
    static const char* const groups[5] = {"MTR", "EGT", "DBT", "VSA", "KRD"};
    for (int i = 0; i < 5; ++i)
        if (g == QLatin1String(groups[i])) return i;
    return -1;
}

} // namespace

dlgAdrReList::dlgAdrReList(QWidget* parent)
    : RbListDialog(parent, LastF, LastC, QStringLiteral("Rechnungsausgang"), QStringLiteral("&PopUp"), 5190)
{
}

QString dlgAdrReList::bookGroup() const { return RBX_F::RbHead.Gruppe.trimmed(); }

QString dlgAdrReList::captionPrefix(const QString& group) const
{
    static const char* const prefixes[5] = {"Belegliste Mieter ", "Belegliste Eigentümer ", "Rechnungsausgang (Kunden) ",
                                            "Belegliste (Versicherer) ", "Rechnungseingang (Lieferanten) "};
    const int g = groupIndex(group);
    return g < 0 ? QString() : QString::fromUtf8(prefixes[g]);
}

void dlgAdrReList::gridTitles(const QString& group)
{
    // Set before the group is looked up, so this column exists for an unknown group too.
    column(8, QStringLiteral("Idx"), 400, true);
    const int g = groupIndex(group);
    if (g < 0) return;
    struct Col {
        const char* title[5];
        double width[5];
    };
    static const Col cols[8] = {
        {{"BelegNr", "BelegNr", "RechNr", "BelegNr", "BelegNr"}, {1100, 1100, 800, 1000, 1000}},
        {{"vom", "vom", "vom", "vom", "vom"}, {800, 800, 800, 800, 800}},
        {{"Name", "Name", "Name", "VSA", "Name"}, {2400, 2400, 2500, 2500, 2400}},
        {{"MtrNr.", "EgtNr.", "Kd-Nr.", "AgenturNr.", "Lief-Nr."}, {1000, 1000, 800, 800, 800}},
        {{"UmsCode", "UmsCode", "UmsCode", "UmsCode", "EinkCode"}, {700, 700, 700, 700, 700}},
        {{nullptr, nullptr, nullptr, nullptr, nullptr}, {1700, 1700, 1700, 1700, 1600}},
        {{"", "", "ProvCode", "ProvCode", "ProvCode"}, {600, 600, 700, 700, 700}},
        {{"Status", "Status", "Status", "Status", "Status"}, {1000, 1000, 1000, 1000, 1000}},
    };
    // Column 5 has null titles in the table because its heading carries the currency name, which
    // is known only at run time.
    const QString amount = "Betrag (" + QV_STD::CurrName(QV_STD::WhgModus) + ")";
    for (int c = 0; c < 8; ++c)
        column(c, cols[c].title[g] ? QString::fromUtf8(cols[c].title[g]) : amount, cols[c].width[g], c == 5);
}

RbLists::Row dlgAdrReList::rowCells(const RbLists::BooksOpen& books, int p) { return RbLists::ReceiptRow(books, p); }

int dlgAdrReList::startPosition(int current) const
{
    // A waiting RbListPos wins over the remembered position: with current 7 it gives 3 when
    // RbListPos is 3, and 7 when RbListPos is 0.
    return current == 0 || RBX_F::RbListPos > 0 ? RBX_F::RbListPos : current;
}

void dlgAdrReList::RbStornoAsk()
{
    const int n = N();
    if (n <= 0) return;
    // Reads the receipt into Rb (blank for one its book no longer holds: the deletion
    // says so). A receipt whose book does not read is not asked about.
    const RbLists::Row row = ListRow(C());
    if (!row.book.isEmpty()) {
        rt::MsgBox(QStringLiteral("Der Beleg wird nicht gelöscht: ") + unreadWords(row), rt::OkOnly | rt::Exclamation,
                   QStringLiteral("Löschung Beleg"));
        return;
    }
    const int rec = RBX_F::RbGrpTab1[std::size_t(C())];
    if (RbLists::RbDeleteAsk(MDT_F::MdtNr, RBX_U::RbJahr, rec, false, [this] { BooksRelease(); }) == 1) {
        // Slot n is blanked and the count lowered together: with five entries, slot 5 becomes 0
        // and element 0 becomes 4.
        RBX_F::RbGrpTab1[std::size_t(n)] = 0;
        RBX_F::RbGrpTab1[0] = n - 1;
    }
    // Runs whatever the deletion returned, so the grid is rebuilt after a refusal as well.
    ListInit();
    ListShow();
}

int dlgAdrReList::PrintListe()
{
    const QString g = ADR_F::AdrHead.Grp.trimmed();
    const RbLists::PrintLayout l = RbLists::ReceiptPrintLayout(g, QV_Sys::PrnPage[1]);
    // The book as it stands, read whole before the print begins: a list with sums is
    // printed whole or not at all.
    const int n = N();
    const RbLists::BooksOpen books(MDT_F::MdtNr, RBX_U::RbJahr, false);
    if (!printReadable(books, n > 0, false)) return -1;
    // The row callback adds to these sums by reference and the second callback prints them, so
    // they must outlive printBody.
    RbLists::ReceiptSums sums;

    int a = -1, b = -1, c = -1, month = -1, year = -1;
    // PrnOptBits is the one result used here; the other arguments merely fill the parameter list.
    QVWSW::CfgParm(QStringLiteral("get"), a, b, c, QVWSW::PrnOptBits, month, year);
    QV_PRN::PrnBegin(QVWSW::PrnOptBits, QStringLiteral("quer"), false, false);
    int lines = 0;
    ADR_U::PrnPageHeader(lines);
    QV_PRN::PrnHeader(0, RbLists::ReceiptPrintTitle(g, BereichTxt), Heute, QV_STD::BitTest(MDT_F::Mdt.ParmBits, 8) == 0,
                      l.header, 3);

    return printBody(
        l, n, [&](int p) { return RbLists::ReceiptPrintCells(books, p, sums).cells; },
        [&] { return RbLists::ReceiptSumsCells(sums); });
}
