// The settlement window: the command dispatcher, the evaluation run and the lists.
#include "FBABRBTR.h"

#include "CMNDLG_dialogs.h"
#include "Dialogs.h"
#include "FBABRBTR_print.h"
#include "FBABRBTR_year.h"
#include "QVWSW.h"
#include "QV_PRN.h"
#include "FIBU_F.h"
#include "Fit.h"
#include "Globals.h"
#include "Grid.h"
#include "Ktb.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "RBX_U.h"
#include "Windows.h"
#include "dlgDrCopy.h"
#include "dlgFBParm.h"

#include <QApplication>
#include <algorithm>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The item is read within its group. In group 1 an item without its own case closes the window,
// whereas the other groups ignore items they do not know, so a new entry in group 1 needs its case
// before a menu or key sends it.
void FBABRBTR::MenuCmd(int group, int item)
{
    switch (group) {
    case 1:
        switch (item) {
        case 0: return;
        case 1: ParmInput(QStringLiteral("start")); return;
        case 3: {
            dlgFBParm dlg(this);
            dlg.showModal();
            // The dialog's result is not looked at: the window goes back to the parameter input
            // even when nothing was changed there.
            MenuCmd(1, 1);
            return;
        }
        case 4: {
            // The period settlement of the last month, then the whole period again.
            CallerForm = this;
            // CallerForm and SubCall are shared with the other windows. They are set just before
            // the open and put back right after it, and every new call of this kind has to keep
            // that pairing.
            SubCall = 1;
            RBX_U::RbMonat = Abr.AbrBisMonat;
            RBX_U::RbJahr = Abr.AbrJahr;
            Windows::Open(Windows::Target::ADRABR, QStringLiteral("Periodenabrechnung"),
                          AbrAdrTyp());
            SubCall = 0;
            CallerForm = MainForm;
            ParmInput(QStringLiteral("exit"));
            return;
        }
        case 5:
            // Switches between 0 and 2. The VAT grid is filled anew on each change to that view,
            // with the sign option as it stands then.
            AbrAnsicht = AbrAnsicht == 2 ? 0 : 2;
            FormArrange();
            if (AbrAnsicht == 2) ListUSt();
            ListFocus();
            return;
        case 7:
            // The period of the last evaluation in Abr counts here. January to November (1 and 11)
            // only brings the message; 1 and 12 books the carry-forward.
            if (Abr.AbrVonMonat == 1 && Abr.AbrBisMonat == 12)
                JahrVortrag(MDT_F::MdtNr, Abr.AbrJahr);
            else
                rt::MsgBox(QStringLiteral("Der Jahresvortrag ist nur bei einer Jahresabrechnung JAN - DEZ möglich!"),
                           rt::OkOnly | rt::Exclamation, QStringLiteral("Jahresvortrag"));
            return;
        case 8: JahrWechsel(MDT_F::MdtNr, Abr.AbrJahr); return;
        default: close(); return;
        }
    case 2:
        if (item == 0 || item == 4) {
            if (!dlgDrCopy::Ask(this, QStringLiteral("Ausdruck"),
                                item == 0 ? QStringLiteral("Ausdruck Abrechnung") : QStringLiteral("Ausdruck USt-Auswertung")))
                return;
            PrintAbr(item == 0 ? 0 : 3);
        }
        return;
    case 3: {
        // This range check also protects the index into opts, which has three entries; item 3, the
        // sign, is handled apart from them.
        if (item < 0 || item > 3) return;
        // The option of the item turns round; the marks and boxes follow the options.
        int* const opts[3] = {&AbrOptionen.Belegdruck, &AbrOptionen.AutoIst, &AbrOptionen.HauptKtoAlt};
        // The three switches turn between 0 and 1, and any value other than 0 becomes 0. The sign
        // turns between -1 and 1, because it is used as a factor or direction and must not become
        // 0.
        if (item < 3)
            *opts[item] = *opts[item] != 0 ? 0 : 1;
        else
            AbrOptionen.Vorzeichen = AbrOptionen.Vorzeichen == -1 ? 1 : -1;
        optionChecks();
        // Auto-IST can change the bookings the results rest on, so the whole evaluation runs
        // again. The main account option only selects other fields from the results in Abr, so
        // showing them again is enough.
        if (item == 1) {
            rt::MsgBox(QStringLiteral("Es wird eine neue Auswertung gestartet"), rt::OkOnly | rt::Exclamation,
                       QStringLiteral("Option: Auto-IST-Umsatz"));
            StartAuswertung();
        } else if (item == 2) {
            ShowHauptKto();
        }
        return;
    }
    case 4:
        if (item == 0)
            QV_Sys::ProgInfo(QStringLiteral("FBABRBTR"));
        else if (item == 1)
            CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), 63000);
        return;
    case 5:
        if (item == 0) copyGrid();
        if (item == 1) kontenblatt();
        return;
    default: return;
    }
}

// The whole grid of the view as text: TAB between cells, CR between rows.
void FBABRBTR::copyGrid()
{
    rt::Grid* g = AbrAnsicht == 2 ? flxgUSt : flxgLst;
    // clip() delivers the selected range, so the selection is stretched over the whole grid for
    // the copy. The user's cell and selection are kept here and put back afterwards.
    const int r = g->row(), c = g->col(), rs = g->rowSel(), cs = g->colSel();
    g->setRow(0);
    g->setCol(0);
    g->setRowSel(g->rows() - 1);
    g->setColSel(g->cols() - 1);
    const QString text = g->clip();
    g->setRow(r);
    g->setCol(c);
    g->setRowSel(rs);
    g->setColSel(cs);
    if (QClipboard* cb = QApplication::clipboard()) {
        cb->clear();
        cb->setText(text);
    }
}

void FBABRBTR::kontenblatt()
{
    // The row always comes from the expense/income list, also while the VAT view is shown.
    const int row = flxgLst->row();
    Ktb.KtbTitel = QStringLiteral("Kontenblatt/Abrechnung");
    Ktb.KtbJahr = qint16(Abr.AbrJahr);
    Ktb.KtbVonMonat = qint16(Abr.AbrVonMonat);
    Ktb.KtbBisMonat = qint16(Abr.AbrBisMonat);
    // Row 0 is the title, so grid row and AbrLst index are the same number: row 3 opens the
    // account in AbrLst[3]. A row outside 1 to KeyMax hands over account 0 instead of reading past
    // the list.
    Ktb.KtbKonto = qint16(row >= 1 && row <= AbrDaten::KeyMax ? Abr.AbrLst[std::size_t(row)] : 0);
    CallerForm = this;
    SubCall = 1;
    Windows::Open(Windows::Target::FBKONTO, QStringLiteral("Kontenblatt"));
    SubCall = 0;
    CallerForm = MainForm;
    update();
}

// ---- evaluation --------------------------------------------------------------------------------

void FBABRBTR::StartAuswertung()
{
    // The run goes from loading the account marks over the optional IST booking to the locked read
    // and the display. If the load or the read fails, AbrEingabe goes back to 1 and the focus to
    // the first combo, so the user can start again.
    StatusText(QStringLiteral("Auswertung .."));
    fraList->hide();
    fraAbrKto->hide();
    fraUSt->hide();
    // Lets the status text and the hidden frames be painted before the long work blocks the event
    // loop. Other waiting events are delivered here too.
    QApplication::processEvents();
    // Copied from the options on each run, so a changed main account takes effect with the next
    // evaluation.
    Abr.HauptKenner = AbrOptionen.HauptKto;
    if (!Abr.LoadKplKenner(MDT_F::MdtNr, Abr.AbrJahr)) {
        AbrEingabe = 1;
        QV_STD::FocusSet(cboParm[0]);
        return;
    }
    if (AbrOptionen.AutoIst == 1) {
        // The automatic IST booking of the period settlement, before the evaluation.
        CallerForm = this;
        SubCall = 1;
        // Only the last month is handed over: for a period from 1 to 3, RbMonat is 3. The window
        // must be finished before ReadLocked, or its bookings would be missing from the results.
        RBX_U::RbMonat = Abr.AbrBisMonat;
        RBX_U::RbJahr = Abr.AbrJahr;
        Windows::Open(Windows::Target::ADRABR, QStringLiteral("Periodenabrechnung"),
                      AbrAdrTyp() + QStringLiteral("|auto"));
        SubCall = 0;
        CallerForm = MainForm;
    }
    bool read = false;
    {
        // The hourglass lives only in this block, so it is gone before a failed read returns to
        // the input.
        rt::HourGlass wait;
        read = Abr.ReadLocked(MDT_F::MdtNr);
    }
    if (!read) {
        AbrEingabe = 1;
        StateSet();
        QV_STD::FocusSet(cboParm[0]);
        return;
    }
    ShowHauptKto();
    AbrEingabe = 0;
    StateSet();
    StatusText(QStringLiteral("Abrechnung"));
}

// ---- year end ----------------------------------------------------------------------------------

bool FBABRBTR::JahrVortrag(int mdt, int)
{
    return AbrJahrVortrag(Abr, mdt, [this](const QString& t) { StatusText(t); });
}

bool FBABRBTR::JahrWechsel(int mdt, int) { return AbrJahrWechsel(mdt); }

namespace {

// The main account's two columns of label and amount box, as designed where the labels
// fit; a longer label (the carried-forward date) widens its column, the boxes and the
// right column move along and the frame grows round them. Widths in twips.
void fitHauptKtoColumns(QWidget* frame, const QList<QLabel*>& labels, const QList<QLineEdit*>& boxes)
{
    constexpr double LeftCol = 120, LeftLabel = 1440, RightCol = 3180, RightLabel = 1140, Box = 1560;
    constexpr double FrameWidth = 6090, Gap = 60;
    // Gives the widest label of the range plus the gap, but at least the designed width, so short
    // labels leave the layout as designed.
    const auto need = [&](int from, int to, double designed) {
        for (int i = from; i <= to; ++i) designed = std::max(designed, rt::toTwips(rt::textWidthNeeded(labels[i])) + Gap);
        return designed;
    };
    const double leftLabel = need(0, 2, LeftLabel);
    // With the designed label this is 120 + 1440 + 1560 + 60 = 3180, exactly RightCol. A left
    // label of 2000 moves the right column to 3740, and the frame then needs 3740 + 1140 + 1560 +
    // 150 = 6590 instead of 6090.
    const double rightCol = std::max(RightCol, LeftCol + leftLabel + Box + Gap);
    const double rightLabel = need(3, 4, RightLabel);
    for (int i = 0; i <= 4; ++i) {
        const bool left = i <= 2;
        const double col = left ? LeftCol : rightCol, labelW = left ? leftLabel : rightLabel;
        labels[i]->setGeometry(rt::toPx(col), labels[i]->y(), rt::toPx(labelW), labels[i]->height());
        boxes[i]->setGeometry(rt::toPx(col + labelW), boxes[i]->y(), rt::toPx(Box), boxes[i]->height());
    }
    const double width = std::max(FrameWidth, rightCol + rightLabel + Box + 150);
    frame->resize(rt::toPx(width), frame->height());
}

} // namespace

void FBABRBTR::ShowHauptKto()
{
    rt::HourGlass wait;
    fraAbrKto->setTitle(Abr.HauptKtoCaption());
    const auto felder = Abr.HauptKtoFelder(AbrOptionen.HauptKtoAlt != 0);
    for (int i = 0; i < 5; ++i) {
        lblFeld[i]->setText(felder[std::size_t(i)].label);
        // The boxes of the statement start at index 2 of txtData: field 0 goes to txtData[2],
        // field 4 to txtData[6].
        txtData[i + 2]->setText(felder[std::size_t(i)].value);
    }
    fitHauptKtoColumns(fraAbrKto, {lblFeld[0], lblFeld[1], lblFeld[2], lblFeld[3], lblFeld[4]},
                       {txtData[2], txtData[3], txtData[4], txtData[5], txtData[6]});
    fraList->hide();
    fraAbrKto->hide();
    ListAbr();
    ListUSt();
    fraAbrKto->show();
    // The view decides whether the list or the VAT evaluation shows.
    const int eingabe = AbrEingabe;
    // StartAuswertung clears AbrEingabe only after this call, but FormArrange has to lay out the
    // results now. The value is therefore 0 just for the arranging and is then put back for the
    // caller.
    AbrEingabe = 0;
    FormArrange();
    AbrEingabe = eingabe;
    ListFocus();
}

void FBABRBTR::InitGrids()
{
    const QString curr = QV_STD::CurrName(QV_STD::WhgModus);
    const double fw = rt::toTwips(fraList->width()), fh = rt::toTwips(fraList->height());
    const double sumH = rt::toTwips(flxgSum->height());

    flxgLst->clear();
    flxgLst->setCols(4);
    // At least one row stays below the title even without accounts, because ListAbr sets the
    // cursor to row 1.
    flxgLst->setRows(qMax(Abr.AbrAnz + 1, 2));
    flxgLst->setFixedRows(1);
    flxgLst->setFixedCols(0);
    // The list starts at 240 and leaves room for the sum grid placed directly under it, which ends
    // 60 twips above the frame's lower edge (240 + fh - sumH - 300 + sumH = fh - 60).
    flxgLst->setGeometry(rt::toPx(120), rt::toPx(240), rt::toPx(fw - 240), rt::toPx(fh - sumH - 300));
    flxgLst->setFontBold(false);
    flxgLst->setRowHeightMin(240);
    flxgLst->setRowHeight(0, 240);
    const struct { QString title; double width; Qt::Alignment align; } cols[4] = {
        {QStringLiteral("Konten"), 2600, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("Ausgaben ") + curr, 1500, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Einnahmen ") + curr, 1500, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Idx"), 6000, Qt::AlignRight | Qt::AlignVCenter},
    };
    for (int c = 0; c < 4; ++c) {
        flxgLst->setText(0, c, cols[c].title);
        flxgLst->setColWidth(c, rt::columnTwips(flxgLst, cols[c].title, cols[c].width));
        flxgLst->setColAlignment(c, cols[c].align);
    }
    // The index column stays empty: it remains a column of the grid (copied with the
    // others) but takes no room, so no half title and no sideways scroll bar show.
    flxgLst->setColWidth(3, 0);

    flxgSum->clear();
    flxgSum->setCols(4);
    flxgSum->setRows(2);
    flxgSum->setFixedRows(0);
    flxgSum->setFixedCols(1);
    flxgSum->setGeometry(flxgLst->x(), flxgLst->y() + flxgLst->height(), flxgLst->width(), flxgSum->height());
    for (int c = 0; c < 4; ++c) {
        flxgSum->setColWidth(c, flxgLst->colWidth(c));   // the sums under their columns
        flxgSum->setColAlignment(c, cols[c].align);
    }

    flxgUSt->clear();
    flxgUSt->setCols(4);
    flxgUSt->setRows(1);
    flxgUSt->setFixedRows(0);
    flxgUSt->setFixedCols(0);
    flxgUSt->setFontBold(false);
    flxgUSt->setRowHeightMin(320);
    flxgUSt->setFont(QFont(QV_Sys::PrnFontName, 10));
    const struct { QString title; double width; Qt::Alignment align; } ucols[4] = {
        {QStringLiteral("Einnahmen"), 3600, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("Netto"), 2500, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("USt"), 2500, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Brutto ") + curr, 2500, Qt::AlignRight | Qt::AlignVCenter},
    };
    for (int c = 0; c < 4; ++c) {
        flxgUSt->setColWidth(c, ucols[c].width);
        flxgUSt->setColAlignment(c, ucols[c].align);
    }
}

void FBABRBTR::ListAbr()
{
    // Must come first: it sets rows, columns and positions from the current frame size, and the
    // texts and widths below build on them.
    InitGrids();
    const auto rows = Abr.ListRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < 4; ++c) flxgLst->setText(int(i) + 1, c, rows[i][std::size_t(c)]);
    const auto sums = Abr.SumRows();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) flxgSum->setText(r, c, sums[std::size_t(r)][std::size_t(c)]);
    // Account names and amounts whole: each column as wide as its texts and its sum, the
    // list and its frame as wide as the columns side by side.
    rt::columnsToTexts(flxgLst);
    rt::columnsToTexts(flxgSum);
    for (int c = 0; c < 4; ++c) {
        // Both grids get the larger width, so sums stay under their columns: 180 pixels in the
        // list and 200 in the sums give 200 in both.
        const int w = std::max(flxgLst->columnWidth(c), flxgSum->columnWidth(c));
        flxgLst->setColumnWidth(c, w);
        flxgSum->setColumnWidth(c, w);
    }
    // Only a shortage widens the frame; spare room is left alone. The list is resized before the
    // sum grid, which takes over its width, and FormArrange then places the larger frame.
    if (const int grow = rt::gridWidthNeeded(flxgLst) - flxgLst->width(); grow > 0) {
        fraList->resize(fraList->width() + grow, fraList->height());
        flxgLst->resize(flxgLst->width() + grow, flxgLst->height());
        flxgSum->resize(flxgLst->width(), flxgSum->height());
        FormArrange();
    }
    flxgLst->setRow(1);
    flxgLst->setCol(0);
}

void FBABRBTR::ListUSt()
{
    const auto rows = Abr.UstRows(AbrOptionen.Vorzeichen, QV_FIL::UstSatz);
    // Drawing stays off until the rows and fonts are complete, so it has to be switched on again
    // on every way out of this method.
    flxgUSt->setRedraw(false);
    flxgUSt->clear();
    flxgUSt->setRows(int(rows.size()));
    flxgUSt->setFont(QFont(QV_Sys::PrnFontName, 10));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 4; ++c) {
            flxgUSt->setText(int(r), c, rows[r].cells[std::size_t(c)]);
            // Keep leaves the cell's weight untouched; any other style sets it explicitly, to bold
            // or to normal.
            if (rows[r].style != AbrDaten::UstRow::Keep)
                flxgUSt->setCellFontBold(int(r), c, rows[r].style == AbrDaten::UstRow::Bold);
        }
    }
    flxgUSt->setRow(0);
    flxgUSt->setRedraw(true);
}

int FBABRBTR::PrintAbr(int kind)
{
    if (kind != 0 && kind != 2 && kind != 3) return 0;
    StatusText(QStringLiteral("Ausdruck gestartet.."));
    bool printed = false;
    {
        rt::HourGlass wait;
        // Only PrnOptBits is wanted from this call; the other values are placeholders that are not
        // used afterwards.
        int a = -1, b = -1, c = -1, month = -1, year = -1;
        QVWSW::CfgParm(QStringLiteral("get"), a, b, c, QVWSW::PrnOptBits, month, year);
        if (kind == 3) {
            PrintUSt(Abr, AbrOptionen.Vorzeichen);
            printed = true;
        } else {
            // Kinds 0 and 2 both come here. The option decides between the voucher print, which
            // reports its progress in the status line, and the cost print, which follows the main
            // account option.
            if (AbrOptionen.Belegdruck != 0)
                PrintAbrBelege(Abr, [this](const QString& t) { StatusText(t); });
            else
                PrintAbrKosten(Abr, AbrOptionen.HauptKtoAlt);
            printed = true;
        }
    }
    // The preview (or the print) ends the job without the hourglass.
    if (printed) QV_PRN::PrnEnd(0);
    StatusText(QStringLiteral("Abrechnung"));
    return 0;
}
