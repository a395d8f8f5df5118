// The person account window's list panel: the account grid and the sums grid, paging
// by the scroll bar, in-place editing of one row, inserting and deleting rows.
#include "ADRKTO.h"

#include "ADR_F.h"
#include "Dialogs.h"
#include "FBKNN_F.h"
#include "Globals.h"
#include "Grid.h"
#include "JoinFilled.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>

#include <cmath>
#include <utility>

namespace {

constexpr double GridRowTwips = 240;
constexpr int Cols = 9;

// Headings of columns 3..6 by group; columns 4 and 5 carry the identifiers of revenue
// or expense groups 1 and 2 of the variant.
QStringList groupHeadings(const QString& group, int variant)
{
    // The group decides the heading of the first amount column, and an unlisted group gets
    // "Umsatz". For KRD, variant 9 stands for commission groups and changes this heading too.
    QString first;
    if (group == QLatin1String("DBT")) first = QStringLiteral("Erlöskonto");
    else if (group == QLatin1String("VSA")) first = QStringLiteral("Provision");
    else if (group == QLatin1String("MTR")) first = QStringLiteral("Miete");
    else if (group == QLatin1String("EGT")) first = QStringLiteral("Wohngeld");
    else if (group == QLatin1String("KRD")) first = variant == 9 ? QStringLiteral("Provision") : QStringLiteral("Aufwandkonto");
    else first = QStringLiteral("Umsatz");
    // Group ADR asks for its identifiers with an empty group name.
    const QString g = group == QLatin1String("ADR") ? QString() : group;
    return {first, FBKNN_F::GrpKenner(g, 1, variant), FBKNN_F::GrpKenner(g, 2, variant),
            group == QLatin1String("KRD") ? QStringLiteral("VSt") : QStringLiteral("USt")};
}

QString amount(double v) { return QV_STD::AmtFormat(0, 0, v); }

} // namespace

// The largest of the fixed height, the font height plus 4 pixels and the least height the row
// header allows. FormArrange and InitGrids both use it, so the space reserved for the sums row
// matches the row drawn.
int ADRKTO::rowPixels() const
{
    const QFontMetrics fm(flxgLst->font());
    return std::max({rt::toPx(GridRowTwips), fm.height() + 4, flxgLst->verticalHeader()->minimumSectionSize()});
}

int ADRKTO::gridRows() const { return flxgLst ? flxgLst->rows() : 0; }

int ADRKTO::EditFieldType(int box) const
{
    // The types follow what ListEdit reads back from the boxes: box 0 as a date, box 1 as plain
    // text, the rest as amounts.
    if (box == 0) return 3;
    if (box == 1) return 0;
    return 23;
}

void ADRKTO::InitGrids()
{
    // A grid row is 240 twips, or as high as the grid's font and rows need on this
    // screen, so the rows that are counted also fit.
    const QFontMetrics fm(flxgLst->font());
    const int rowPx = rowPixels();
    // Counts the heading line too: 330 pixels at 20 per row give 16 grid rows, 15 of them for
    // movements. The lower bound of 2 keeps one movement row in a very low panel.
    const int rows = std::max(2, picListe->height() / rowPx);
    const int scaleW = picListe->width();
    const int gridW = scaleW - vscListe->sizeHint().width();
    const double W = rt::toTwips(gridW) - 40;
    // The date column holds a whole date in the grid's font.
    const double dateW = std::max(800.0, rt::toTwips(fm.horizontalAdvance(QStringLiteral("00.00.00")) + 10));

    auto setUp = [&](rt::Grid* g, int n) {
        g->setRedraw(false);
        g->clearTexts();
        g->setRows(n);
        g->setCols(Cols);
        g->setFixedRows(1);
        g->setFixedCols(0);
        g->setFontBold(false);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (int r = 0; r < n; ++r) g->setRowHeight(r, rt::toTwips(rowPx));
        // Columns 1 to 8 take 90 percent of W by share, while the date has its own width. The last
        // column is stretched or cut afterwards to meet the edge.
        const double widths[Cols] = {dateW, std::round(W * 0.22), std::round(W * 0.12), std::round(W * 0.10),
                                     std::round(W * 0.10), std::round(W * 0.10), std::round(W * 0.10),
                                     std::round(W * 0.12), std::round(W * 0.04)};
        int used = 0;
        for (int i = 0; i < Cols; ++i) {
            g->setColWidth(i, widths[i]);
            if (i < Cols - 1) used += g->columnWidth(i);
            const Qt::Alignment a = i <= 1 ? Qt::AlignLeft : (i <= 7 ? Qt::AlignRight : Qt::AlignLeft);
            g->setColAlignment(i, a | Qt::AlignVCenter);
        }
        // The last column reaches the right edge of the grid, counted in the pixels the
        // columns before it came out at, so their rounding takes it no further.
        g->setColumnWidth(Cols - 1, std::max(rt::toPx(widths[Cols - 1]), gridW - 2 * g->frameWidth() - used));
        g->setRedraw(true);
    };

    setUp(flxgLst, rows);
    // Has to follow setUp, which empties the cells including the heading line.
    ListTitles();
    const int gridH = rows * rowPx + 2 * flxgLst->frameWidth();
    flxgLst->setGeometry(0, 0, gridW, gridH);

    // The sums grid has two rows, but its height below allows for one. So the visible line is row
    // 0, the fixed row, and SumShow writes there.
    setUp(flxgSum, 2);
    const int sumH = rowPx + 2 * flxgSum->frameWidth();
    flxgSum->setGeometry(flxgLst->x(), flxgLst->y() + gridH, flxgLst->width(), sumH);
    const QString curr = QV_STD::CurrName(QV_STD::WhgModus);
    flxgSum->setText(0, 0, curr);
    flxgSum->setText(0, 8, curr);

    picListe->resize(picListe->width(), gridH + sumH);
    picTable->resize(picTable->width(), picListe->y() + picListe->height() + rt::toPx(80) / 2);
    // The bar runs beside both grids, since picListe has just been given the height of the list
    // and the sums together.
    vscListe->setGeometry(gridW, flxgLst->y(), vscListe->sizeHint().width(), picListe->height());

    static const int maxLen[] = {10, 40, 12, 12, 12, 12, 12};
    for (int i = 0; i <= 6; ++i) {
        QLineEdit* e = txtEdit[i];
        // Emptying a box would otherwise set KtoGeaendert through its textChanged handler, as if
        // the user had typed.
        e->blockSignals(true);
        e->clear();
        e->blockSignals(false);
        e->raise();
        e->setAlignment(i <= 1 ? Qt::AlignLeft : Qt::AlignRight);
        e->setMaxLength(maxLen[i]);
    }
}

void ADRKTO::ListShow()
{
    flxgLst->setRedraw(false);
    for (int k = KtoTopZeile; k <= KtoTopZeile + gridRows() - 2; ++k) RowShow(k);
    flxgLst->setRedraw(true);
}

void ADRKTO::RowShow(int k)
{
    const int g = k - KtoTopZeile + 1;
    if (g < 1 || g >= gridRows()) return;
    // Index 0 holds the sums and is not shown as a movement.
    if (k > KtoLstAnz || KtoLstAnz <= 0 || k < 1) {
        for (int c = 0; c < Cols; ++c) flxgLst->setText(g, c, QString());
        return;
    }
    const KtoLstRow& r = KtoLst[k];
    flxgLst->setText(g, 0, QV_STD::PackedToText(r.Datum));
    flxgLst->setText(g, 1, QV_STD::RTrim(r.Text.str()));
    flxgLst->setText(g, 2, amount(r.Betrag));
    flxgLst->setText(g, 3, amount(r.Grp1));
    flxgLst->setText(g, 4, amount(r.Grp2));
    flxgLst->setText(g, 5, amount(r.Grp3));
    flxgLst->setText(g, 6, amount(r.USt));
    flxgLst->setText(g, 7, amount(r.SaldBetrag));
    flxgLst->setText(g, 8, r.Konto.str() + QString(r.AusglKz.str()).remove(QLatin1Char(' ')));
}

void ADRKTO::ListScroll()
{
    const int v = vscListe->value();
    KtoAktZeile = v;
    if (v >= KtoTopZeile + gridRows() - 2) {
        KtoTopZeile = std::max(vscListe->minimum(), v - gridRows() + 2);
        ListShow();
    }
    if (v < KtoTopZeile) {
        KtoTopZeile = v;
        ListShow();
    }
    ListRowSelect();
}

void ADRKTO::ListRowSelect()
{
    const int g = vscListe->value() - KtoTopZeile + 1;
    if (g < 1 || g >= gridRows()) return;
    // Row and first column are set before the selection is stretched to the last column, which
    // marks the whole line.
    flxgLst->setRow(g);
    flxgLst->setCol(0);
    flxgLst->setColSel(Cols - 1);
}

void ADRKTO::SumShow()
{
    // Element 0 of KtoLst carries the sums, so SubAbrPos, AddAbrPos and the load have to have
    // finished before this is shown.
    const KtoLstRow& s = KtoLst[0];
    flxgSum->setText(0, 1, SaldoWort());
    const double v[5] = {s.Betrag, s.Grp1, s.Grp2, s.Grp3, s.USt};
    for (int i = 0; i < 5; ++i) flxgSum->setText(0, 2 + i, QV_STD::AmtFormat(12, 0, v[i]));
    flxgSum->setText(0, 7, QString());
}

int ADRKTO::HeadingVariant() const
{
    // A variant 9 build (edition tens digit 6 or family digit 4) heads suppliers by
    // commission groups.
    const int edition = (QV_Sys::EditionNo() / 10) % 10 == 6 || QV_Sys::FamilyDigit() == 4 ? 9 : 0;
    if (AdrTyp != QLatin1String("KRD")) return edition;
    // The group columns show the shares of the receipts as booked: a supplier's receipts
    // are booked either to commission (turnover code PROV, its groups PROV, PSTR, AGR2) or
    // to expenses (AUFW, AGR1, AGR2). Where all receipts shown are of one kind, the
    // columns are headed by its groups; with none or both kinds, by the build's.
    bool commission = false, expense = false;
    for (int k = 1; k <= KtoLstAnz && k < int(KtoLst.size()); ++k) {
        if (KtoLst[k].Art.str() != QLatin1String("R")) continue;
        (KtoLst[k].Konto.str().trimmed() == QLatin1String("PROV") ? commission : expense) = true;
    }
    // Unequal flags mean that exactly one kind was found. With no receipts or with both kinds the
    // flags are equal and the build's variant is returned.
    if (commission != expense) return commission ? 9 : 0;
    return edition;
}

void ADRKTO::ListTitles()
{
    const QStringList heads = groupHeadings(AdrTyp, HeadingVariant());
    const QStringList titles = {QStringLiteral("Datum"), QStringLiteral("Text"), QStringLiteral("Betrag"), heads[0],
                                heads[1], heads[2], heads[3], QStringLiteral("Saldo"), QStringLiteral("Konto")};
    for (int i = 0; i < Cols && i < flxgLst->cols(); ++i) flxgLst->setText(0, i, titles[i]);
}

void ADRKTO::ListInit()
{
    // Written anew for each account, because a supplier's headings depend on the receipts just
    // loaded.
    ListTitles();
    // While shown_ is false the scroll bar's handler does nothing, so the changes of range and
    // value below cannot scroll a page that is only half set up.
    shown_ = false;
    picTable->hide();
    vscListe->setEnabled(false);

    static const std::pair<const char*, const char*> prefixes[] = {
        {"DBT", "Kunde: "}, {"VSA", "Versicherer: "}, {"KRD", "Lieferant: "}, {"MTR", "Mieter: "}, {"EGT", "Eigentümer: "}};
    for (const auto& [grp, prefix] : prefixes) {
        if (AdrTyp != QLatin1String(grp)) continue;
        // Taken from the address record as it stands in memory, so the account's address has to be
        // the one read last.
        const ADR_F::AdrRecord& a = ADR_F::Adr;
        txtMtrInfo->setText(QString::fromUtf8(prefix)
                            + QV_STD::JoinFilled({QV_STD::JoinFilled({a.Vorname.str(), a.Name.str()}, QStringLiteral(" ")),
                                                 a.Strasse.str(), a.Ort.str()})
                            + " ("
                            + QString::number(KtoMdt).rightJustified(3, QLatin1Char('0')) + ")");
    }

    int max = 1;
    // With auto-balancing on, the bar reaches one row past the last, as long as KtoMax leaves
    // room: 12 movements give 13 positions. An empty list still has position 1.
    if (KtoLstAnz > 0) max = KtoLstAnz + (AutoAusgleich != 0 && KtoLstAnz < KtoMax ? 1 : 0);
    vscListe->setRange(1, max);
    vscListe->setPageStep(gridRows() + 1);
    if (KtoAktZeile == 0) KtoAktZeile = 1;
    if (KtoAktZeile > max) KtoAktZeile = max;
    vscListe->setValue(std::max(1, KtoAktZeile));
    const int v = vscListe->value();
    KtoTopZeile = 1;
    // Puts the current row on the last line if it lies beyond the first page: with 16 grid rows,
    // row 20 gives top row 6.
    if (v > KtoTopZeile + gridRows() - 2) KtoTopZeile = v - gridRows() + 2;
    if (v < KtoTopZeile) KtoTopZeile = v;

    ListRowSelect();
    vscListe->setEnabled(true);
    // Shown before ListFocus is called, because a hidden widget cannot take the focus.
    picTable->show();
    shown_ = true;
    ListFocus();
}

// "start" takes row r out of the sums and lays the edit boxes over it; "exit" writes changed boxes
// back, adds the row to the sums again and returns to the list state. The two calls have to come
// in pairs for the same row, or the sums drift.
void ADRKTO::ListEdit(const QString& mode, int r)
{
    if (mode == QLatin1String("start")) {
        // With the bar disabled the user cannot scroll the open row away from under its boxes.
        vscListe->setEnabled(false);
        KtoStatus = 11;
        // The row leaves the sums before an uninitialised row is replaced, so the sums
        // never keep amounts of a row that is no longer there.
        SubAbrPos(r);
        // A zero character in the text marks a row that was never filled; it is replaced by the
        // blank row.
        if (KtoLst[r].Text.str().contains(QChar(0))) KtoLst[r] = KtoLeerZeile;
        RowShow(r);

        // The boxes lie over the cells of the current row's grid line.
        const int g = KtoAktZeile - KtoTopZeile + 1;
        for (int i = 0; i <= 6; ++i) {
            flxgLst->setRow(std::clamp(g, 1, std::max(1, gridRows() - 1)));
            flxgLst->setCol(i);
            QRect cell = flxgLst->cellRectIn(picListe);
            cell.setTop(cell.top() + rt::toPx(20));
            cell.setWidth(std::max(8, cell.width() - rt::toPx(30)));
            cell.setHeight(rt::toPx(flxgLst->rowHeight(1)) - rt::toPx(20));
            txtEdit[i]->setGeometry(cell);
        }
        ListRowSelect();

        const QString art = KtoLst[r].Art.str();
        for (int i = 0; i <= 6; ++i) {
            bool open = true;
            // Without auto-balancing, a V row opens boxes 2 to 6 when the period starts in January
            // and otherwise only box 2; other rows open 3 to 6. With it on, all seven stay open.
            if (AutoAusgleich == 0) {
                if (art == QLatin1String("V")) open = KtoMntAb == 1 ? i >= 2 : i == 2;
                else open = i >= 3;
            }
            txtEdit[i]->setVisible(open);
        }

        const KtoLstRow& row = KtoLst[r];
        txtEdit[0]->setText(QV_STD::PackedToText(row.Datum));
        txtEdit[1]->setText(QV_STD::RTrim(row.Text.str()));
        const double v[5] = {row.Betrag, row.Grp1, row.Grp2, row.Grp3, row.USt};
        for (int i = 0; i < 5; ++i) txtEdit[2 + i]->setText(amount(v[i]));

        // A click on one of these buttons then leaves the focus in the row's edit box.
        for (int i = 0; i <= 2; ++i) cmdKeys[i]->setFocusPolicy(Qt::NoFocus);
        cmdKeys[0]->setText(QStringLiteral("&Abbruch"));
        cmdKeys[1]->setText(QStringLiteral("&Ok"));
        cmdKeys[2]->setEnabled(false);
        setDefaultButton(nullptr);
        MenuEnable();

        if (AutoAusgleich != 0) QV_STD::FocusSet(txtEdit[0]);
        else QV_STD::FocusSet(art == QLatin1String("V") ? txtEdit[2] : txtEdit[3]);
        // Filling the boxes above has fired their change handlers, so the mark is cleared last and
        // then stands for the user's own edits.
        KtoGeaendert = 0;
        return;
    }
    if (mode != QLatin1String("exit")) return;

    if (KtoGeaendert != 0) {
        KtoLstRow& row = KtoLst[r];
        row.Datum = QV_STD::DateToPackedDate(txtEdit[0]->text());
        row.Text = QV_STD::RTrim(txtEdit[1]->text()).left(40);
        row.Betrag = QV_STD::AmtParse(txtEdit[2]->text());
        row.Grp1 = QV_STD::AmtParse(txtEdit[3]->text());
        row.Grp2 = QV_STD::AmtParse(txtEdit[4]->text());
        row.Grp3 = QV_STD::AmtParse(txtEdit[5]->text());
        row.USt = QV_STD::AmtParse(txtEdit[6]->text());
        calcMTE(r);
        // With auto-balancing on the edited rows live in the window only.
        if (AutoAusgleich == 0) calcMtrBel(KtoMdt, KtoJahr, KtoAdrIdx, r);
    }
    // Counterpart of SubAbrPos in "start" and needed without a change too, since the row is out of
    // the sums while it is open. It has to come before SumShow.
    AddAbrPos(r);
    calcSald(KtoLstAnz);
    ListShow();
    SumShow();
    // Escape on a newly inserted row removes it again. RowDelete asks no question while
    // KtoEditModus is 2, which is why the mode is reset only after this call.
    if (RetKey == ChrEsc && KtoEditModus == 2) RowDelete(r);

    KtoEditModus = 0;
    for (int i = 0; i <= 6; ++i) txtEdit[i]->hide();
    for (int i = 0; i <= 2; ++i) cmdKeys[i]->setFocusPolicy(Qt::StrongFocus);
    cmdKeys[0]->setText(QStringLiteral("&Schließen"));
    cmdKeys[1]->setText(QStringLiteral("&Parameter"));
    cmdKeys[2]->setEnabled(true);
    setDefaultButton(cmdKeys[2]);
    // MenuEnable and ListFocus read the status, and the bar has to be enabled before ListFocus can
    // give it the focus.
    KtoStatus = 0;
    MenuEnable();
    vscListe->setEnabled(true);
    ListFocus();
}

// Opens a blank row at p for editing, with p held between 1 and one past the last row. A list that
// already has KtoMax rows stays unchanged.
void ADRKTO::RowInsert(int p)
{
    if (KtoLstAnz >= KtoMax) return;
    if (p < 1) p = 1;
    if (p > KtoLstAnz + 1) p = KtoLstAnz + 1;
    ++KtoLstAnz;
    KtoEditModus = 2;
    // Moves the free element at the end up to p: with A, B, C and p = 2, the swaps of 4 with 3 and
    // 3 with 2 give A, free, B, C. Going the other way would disturb the order.
    for (int j = KtoLstAnz; j > p; --j) std::swap(KtoLst[j], KtoLst[j - 1]);
    KtoLst[p] = KtoLeerZeile;
    KtoAktZeile = p;
    // The page is set first, because ListEdit derives the position of the boxes from the current
    // row and the top row.
    ListInit();
    ListShow();
    KtoGeaendert = 1;
    ListEdit(QStringLiteral("start"), p);
}

void ADRKTO::RowDelete(int& row)
{
    if (row > KtoLstAnz || row < 1) return;
    // A row inserted and then cancelled goes without a question. For others the second button, No,
    // is preselected, so Enter keeps the row.
    if (KtoEditModus != 2
        && rt::MsgBox(QStringLiteral("Soll die Zeile wirklich gelöscht werden?"),
                      rt::YesNo | rt::Question | rt::DefaultButton2, QStringLiteral("Löschung Position"))
               != rt::Answer::Yes)
        return;
    // The amounts leave the sums while the row still holds them; after the blanking there would be
    // nothing left to subtract.
    SubAbrPos(row);
    KtoLst[row] = KtoLeerZeile;
    // Moves the blanked row behind the last one: deleting row 2 of A, B, C, D leaves A, C, D, and
    // the count then drops to 3.
    for (int j = row; j < KtoLstAnz; ++j) std::swap(KtoLst[j], KtoLst[j + 1]);
    --KtoLstAnz;
    calcSald(KtoLstAnz);
    // The caller's row number is corrected through the reference: deleting row 4 of 4 gives 3.
    // Deleting the only row gives 0, while the current row stays at least 1 for the scroll bar.
    if (row > KtoLstAnz) row = KtoLstAnz;
    KtoAktZeile = std::max(1, row);
    ListInit();
    ListShow();
    SumShow();
    KtoGeaendert = 1;
}

void ADRKTO::AdrListFill()
{
    const std::vector<AdrListItem> items = AdrListItems();
    // Without addresses the box keeps the entries it had.
    if (items.empty()) return;
    cboAdress->clear();
    // The address index goes along as item data, from which ParmCheck takes it for a chosen entry.
    for (const AdrListItem& i : items) cboAdress->addItem(i.text, i.adrIdx);
    cboAdress->setCurrentIndex(0);
}
