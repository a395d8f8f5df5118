// The payment list: grid, rows, the hold on the payment book, cancellation and print.
#include "dlgAdrZaList.h"

#include "ADR_F.h"
#include "ADR_U_print.h"
#include "Dialogs.h"
#include "FIBU_U.h"
#include "Globals.h"
#include "MDT_F.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QVWSW.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RBX_U.h"
#include "RBX_F_bookmark.h"
#include "RbLists.h"

namespace {

// Fills the RbListDialog frame for payments, with two parallel tables behind it: RbGrpTab2 holds
// the record numbers and RbGrpTab3 the kinds, where 0 marks a receipt paid without a payment
// record. The group index picks captions and columns as in the receipt list. Cancelling reads the
// payment into the shared buffer Zb, checks it, asks, gives up the dialog's hold on the books and
// then cancels and rebuilds the list. Printing reads the books through its own BooksOpen and adds
// up the sums while the rows go out.
int groupIndex(const QString& g)
{
    static const char* const groups[5] = {"MTR", "EGT", "DBT", "VSA", "KRD"};
    for (int i = 0; i < 5; ++i)
        if (g == QLatin1String(groups[i])) return i;
    return -1;
}

// Shared by the refusals and the question, so every box of one cancellation carries the same
// title.
const QString DeleteTitle = QStringLiteral("Löschung Zahlungsbeleg");

} // namespace

dlgAdrZaList::dlgAdrZaList(QWidget* parent)
    : RbListDialog(parent, LastF, LastC, QStringLiteral("Zahlungsverkehr"), QStringLiteral("&Personenkonto"), 5145)
{
}

dlgAdrZaList::~dlgAdrZaList() = default;

int dlgAdrZaList::RepairBooks(const QString& group, int mdt, int year)
{
    // A negative result is turned into 0, so the caller cannot tell a failed repair from one that
    // found nothing to do.
    return qMax(0, RBX_F::RbRepairBookings(group.trimmed(), mdt, year));
}

QString dlgAdrZaList::bookGroup() const { return RBX_F::ZbHead.Gruppe.trimmed(); }

QString dlgAdrZaList::captionPrefix(const QString& group) const
{
    static const char* const prefixes[5] = {"Zahlungseingang Mieter ", "Zahlungseingang Eigentümer ",
                                            "Zahlungsverkehr (Kunden) ", "Zahlungsverkehr (Versicherer) ",
                                            "Zahlungsverkehr (Lieferanten) "};
    const int g = groupIndex(group);
    return g < 0 ? QString() : QString::fromUtf8(prefixes[g]);
}

void dlgAdrZaList::gridTitles(const QString& group)
{
    // Both index columns are set before the group check and so do not depend on a known group.
    column(8, QStringLiteral("Idx"), 600, true);
    column(9, QStringLiteral("BelIdx"), 600, true);
    const int g = groupIndex(group);
    if (g < 0) return;
    struct Col {
        const char* title[5];
        double width[5];
    };
    static const Col cols[8] = {
        {{"BelegNr", "BelegNr", "RechNr", "BelegNr", "BelegNr"}, {1000, 1000, 800, 1100, 1100}},
        {{"vom", "vom", "vom", "Datum", "Datum"}, {800, 800, 800, 800, 800}},
        {{"Name", "Name", "Name", "Versicherer", "Lieferant"}, {1600, 1600, 1700, 1800, 1800}},
        {{"MtrNr.", "EgtNr.", "Kd-Nr.", "AdrNr.", "LiefNr."}, {1000, 1000, 800, 800, 800}},
        {{"Betrag (", "Betrag (", "Re-Btg (", "AbrBtg (", "Re-Btg ("}, {1600, 1600, 1700, 1500, 1500}},
        {{"Za-Btg", "Za-Btg", "Za-Btg", "Za-Btg", "Za-Btg"}, {1600, 1600, 1700, 1500, 1500}},
        {{"Za-Datum", "Za-Datum", "Za-Datum", "Za-Datum", "Za-Datum"}, {800, 800, 800, 800, 800}},
        {{"Za-Kto", "Za-Kto", "Za-Kto", "Za-Kto", "Za-Kto"}, {1000, 1000, 800, 800, 800}},
    };
    for (int c = 0; c < 8; ++c) {
        QString title = QString::fromUtf8(cols[c].title[g]);
        // The table holds this title with an open bracket, such as "Re-Btg (", and the currency
        // name and closing bracket are added here.
        if (c == 4) title += QV_STD::CurrName(QV_STD::WhgModus) + ")";
        column(c, title, cols[c].width[g], c == 4 || c == 5);
    }
}

RbLists::Row dlgAdrZaList::rowCells(const RbLists::BooksOpen& books, int p) { return RbLists::PaymentRow(books, p); }

// Unlike the receipt list, this one ignores RbListPos and resumes at the position handed in.
int dlgAdrZaList::startPosition(int current) const { return current; }

void dlgAdrZaList::ZbStornoAsk()
{
    using RBX_F::Zb;
    const int n = N();
    if (n <= 0) return;
    const int p = C();
    const RbLists::Row row = ListRow(p);
    // Only payments are cancelled here; a receipt paid on itself is the receipt book's.
    if (RBX_F::RbGrpTab3[std::size_t(p)] == 0) return;
    // A payment changes its receipt as it goes: both books must read.
    if (!row.book.isEmpty()) {
        rt::MsgBox(QStringLiteral("Die Zahlung wird nicht gelöscht: ") + unreadWords(row), rt::OkOnly | rt::Exclamation,
                   DeleteTitle);
        return;
    }
    // The books read, but the record itself was not found, for instance because it was removed
    // after the list was built.
    if (row.read != QV_STD::Read::Found) {
        rt::MsgBox(QStringLiteral("Die Zahlung steht nicht mehr im Zahlungsbuch. Es wurde nichts gelöscht."),
                   rt::OkOnly | rt::Exclamation, DeleteTitle);
        return;
    }
    const int rec = RBX_F::RbGrpTab2[std::size_t(p)];
    // Loads the payment into the global Zb, on which the year check, the journal search, the
    // question's text and the cancellation's preparation rest.
    RBX_F::ZbFile("get", MDT_F::MdtNr, RBX_U::RbJahr, rec);
    // The year compared is that of the payment date, not of the receipt; a payment without a date
    // passes this check.
    if (!Zb.ZahlDatum.isNull() && Zb.ZahlDatum.year() != RBX_U::RbJahr) {
        rt::MsgBox(QStringLiteral("Nur Belege des laufenden Zahlungsbuchjahres können gelöscht werden."),
                   rt::OkOnly | rt::Exclamation, DeleteTitle);
        return;
    }
    // Only the question's words: the cancellation looks again and refuses a journal that
    // does not read.
    const int entry = FIBU_U::JrnFindPayment(MDT_F::MdtNr, Zb).place;
    // The second button is the default, so a hasty Enter answers No and leaves the payment in
    // place.
    if (rt::MsgBox(RbLists::ZbStornoQuestion(Zb, entry), rt::YesNo | rt::Question | rt::DefaultButton2, DeleteTitle)
        != rt::Answer::Yes)
        return;
    {
        rt::HourGlass wait;
        // The dialog holds the payment book open while it is shown; that hold is given up before
        // the cancellation changes the book.
        ZbClose();
        if (RbLists::ZbCancel(MDT_F::MdtNr, rec) == 1) {
            // Both tables are shortened at the same slot so that number and kind stay paired; the
            // count is kept in RbGrpTab2 alone.
            RBX_F::RbGrpTab2[std::size_t(n)] = 0;
            RBX_F::RbGrpTab3[std::size_t(n)] = 0;
            RBX_F::RbGrpTab2[0] = n - 1;
        }
    }
    ListInit();
    ListShow();
}

int dlgAdrZaList::PrintListe()
{
    const QString g = ADR_F::AdrHead.Grp.trimmed();
    const RbLists::PrintLayout l = RbLists::PaymentPrintLayout(g);
    // Both books as they stand, read whole before the print begins: a list with sums is
    // printed whole or not at all. Every entry needs the receipt book (a payment for its
    // receipt); payments need the payment book.
    const int n = N();
    bool payments = false;
    // Stops at the first real payment: with kinds 0, 0, 1 it ends after p = 3 with payments true.
    // A list of kind 0 alone does not ask for a readable payment book.
    for (int p = 1; p <= n && !payments; ++p) payments = RBX_F::RbGrpTab3[std::size_t(p)] != 0;
    const RbLists::BooksOpen books(MDT_F::MdtNr, RBX_U::RbJahr, true);
    // Leaves before PrnBegin, so a refused print has not started a print job.
    if (!printReadable(books, n > 0, payments)) return -1;
    // Filled by the row callback and read by the sums callback; both hold it by reference.
    RbLists::PaymentSums sums;

    int a = -1, b = -1, c = -1, month = -1, year = -1;
    QVWSW::CfgParm(QStringLiteral("get"), a, b, c, QVWSW::PrnOptBits, month, year);
    QV_PRN::PrnBegin(QVWSW::PrnOptBits, QStringLiteral("quer"), false, false);
    int lines = 0;
    ADR_U::PrnPageHeader(lines);
    QV_PRN::PrnHeader(0, RbLists::PaymentPrintTitle(g, BereichTxt), Heute, QV_STD::BitTest(MDT_F::Mdt.ParmBits, 8) == 0,
                      l.header, 3);

    return printBody(
        l, n, [&](int p) { return RbLists::PaymentPrintCells(books, p, sums).cells; },
        [&] { return RbLists::PaymentSumsCells(sums); });
}
