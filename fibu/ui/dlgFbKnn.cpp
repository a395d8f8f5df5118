// The identifier-list editor.
#include "dlgFbKnn.h"

#include "CMNDLG.h"
#include "Dialogs.h"
#include "Windows.h"
#include "FBKNN_F.h"
#include "FBKNN_F_dialog.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "FIBU_U_lists.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

// Column 0 holds the position, so edit box b belongs to column b + 1: BoxPer is 2 and ColPer is 3.
// Moving a column means changing both rows of constants and the tables in the constructor.
constexpr int ColCode = 1, ColBez = 2, ColPer = 3, ColAn = 4, ColUst = 5, ColGrp = 6;
constexpr int BoxPer = 2, BoxAn = 3, BoxUst = 4, BoxGrp = 5;

QString num3(int n) { return QString::number(n).rightJustified(3, QChar('0')); }

QString caption() { return QCoreApplication::applicationName() + " - Buchungsautomation Mandant " + num3(MDT_F::MdtNr); }

// Entry 0 of KnnLst is not used, so the last valid index is its size minus one. The count in the
// head is held to that: a head saying 50 with 31 entries gives 30, and an empty list or a negative
// count gives 0.
int listCount()
{
    using namespace FBKNN_F;
    return qBound(0, int(KnnHead.Anz), int(KnnLst.empty() ? 0 : KnnLst.size() - 1));
}

} // namespace

// Title and key travel through the shared KnnDef, not through the constructor, so they must be set
// before the dialog is made; ListLoad takes the key from there.
void KnnEdit(const QString& title, const QString& key, QWidget* parent)
{
    KnnDef.Titel = title;
    KnnDef.Key = key;
    dlgFbKnn dlg(parent);
    dlg.showModal();
}

dlgFbKnn::dlgFbKnn(QWidget* parent) : ListEditor(parent)
{
    // The tables in m go by position. columns and widths run side by side from column 0, while
    // boxLengths starts with column 1. The last column has no title and no box and fills the
    // remaining width.
    Member m;
    m.columns = {"Pos", "Code", "Bezeichnung", "Per Kto", "An Kto", "UstID", "Gruppe", ""};
    m.widths = {400, 600, 2000, 600, 600, 500, 500, 6000};
    m.boxLengths = {4, 16, 4, 4, 1, 1};
    m.posDigits = 2;
    // The same limit caps ListFromGrid, which takes back no more than KnnMax rows; the two must
    // stay equal.
    m.rowLimit = FBKNN_F::KnnMax;
    m.limitInsertText = QStringLiteral("Es kann kein weiterer Kenner angelegt werden!");
    m.limitNewText = QStringLiteral("Es kann kein weiterer Kenner angelegt werden");
    m.limitTitle = QStringLiteral("Kenner anlegen");
    m.discardTitle = QStringLiteral("Wiederherstellen Kontenplan");
    m.printTitle = QStringLiteral("Drucken Kennerliste");
    m.printInfo = QStringLiteral("Kennerliste");
    m.printSpec = QStringLiteral("6<|24<|10>|10>|8^|8^");
    // One entry for each part of printSpec, in the same order: the code gets the first part, the
    // text the second.
    m.printCols = {ColCode, ColBez, ColPer, ColAn, ColUst, ColGrp};
    m.printWait = false;
    m.standardQuestion = QStringLiteral("Soll die aktuelle Kennerliste als Standard gespeichert werden?");
    m.standardTitle = QStringLiteral("Als Standard ...");
    m.captions = {QString(), QString(), "&Einfügen", "&Löschen", "&Sortieren", "&Neu", "&Als Standard",
                  "&Drucken", "&Verwerfen", "&Kontenplan ...", "&Prüfen"};
    m.editCaption = QStringLiteral("Eingabe");
    // The numbers are places in captions above: 'K' leads to 9, the chart, and 'P' to 10, the
    // account check. Inserting a caption shifts them.
    m.hotKeys = {{'L', 3}, {'E', 2}, {'S', 4}, {'N', 5}, {'D', 7}, {'A', 6}, {'K', 9}, {'P', 10}};
    m.choiceKey = 'T';
    m.choice = true;
    m.choiceLabel = QStringLiteral("Buchungskenner &Typ");
    setup(m);
    setWindowTitle(caption());
    QFont bold = lblParm->font();
    bold.setBold(true);
    lblParm->setFont(bold);
    QPalette pal = cboParm->palette();
    pal.setColor(QPalette::Base, QColor(255, 255, 225));
    cboParm->setPalette(pal);
    const char* tips[] = {"Speichert die Daten und schließt das Fenster", "Startet die Eigabe der aktuellen Zeile",
                          "Fügt eine Zeile ein", "Löscht die aktuelle Zeile", "Sortiert die Liste",
                          "Legt eine neue Zeile an", "Als Standardliste speichern", "Druckt die Liste aus",
                          "Änderungen werden rückgängig gemacht"};
    // tips has nine texts, for buttons 0 to 8; the chart and check buttons have none. The bound
    // must follow the table, or the loop reads past its end.
    for (int i = 0; i <= 8; ++i) cmdKeys[i]->setToolTip(QString::fromUtf8(tips[i]));

    flxgKpl = new rt::Grid(client());
    flxgKpl->setFixedRows(1);
    flxgKpl->setFixedCols(0);
    flxgKpl->setFontBold(false);
    flxgKpl->setFixedSize(rt::toPx(2535), rt::toPx(2385));
    flxgKpl->setVisible(false);
    addSecondGrid(flxgKpl);
    // One click on an account fills the box being edited.
    connect(flxgKpl, &QTableWidget::cellClicked, this, [this](int r, int) { takeAccount(r); });
    connect(flxgKpl, &QTableWidget::cellDoubleClicked, this, [this] {
        // While a row is edited a double click adds nothing, as its first click has already taken
        // the account. From the plain list it opens the chart dialog.
        if (EditState != StateList) return;
        Button9();
        FocusSet();
    });
    KnnDefListFill();
}

// Trimmed because the key is compared with KnnKeys and becomes part of the export file name.
QString dlgFbKnn::ListKey() { return KnnDef.Key.str().trimmed(); }

// The combo's items must stand in the order of KnnKeys, since ListLoad and ChoiceTake use the same
// index for both.
void dlgFbKnn::KnnDefListFill()
{
    FIBU_U::CboListFill(QStringLiteral("knndeflist"), cboParm, 0, 0);
    cboParm->setCurrentIndex(0);
}

bool dlgFbKnn::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        const int box = txtEdit.indexOf(watched);
        // Remembers the box last entered. A click into the chart grid takes the focus away, and
        // takeAccount could not tell otherwise which box is meant.
        if (box >= 0) EditBox = box;
    }
    return ListEditor::eventFilter(watched, e);
}

// ---- loading and showing --------------------------------------------------------------

void dlgFbKnn::ListLoad()
{
    // "FBK" and any key the combo does not offer select its first item.
    const int i = FBKNN_F::KnnKeys.indexOf(ListKey());
    cboParm->setCurrentIndex(i > 0 && i < cboParm->count() ? i : 0);
    KplListFill();
    // Comes before GridFill, which shows what this puts into KnnLst and starts at row 1 because of
    // the flag reset here.
    KnnLoad();
    GridFill();
}

void dlgFbKnn::KnnLoad()
{
    FBKNN_F::KnnFile(QStringLiteral("load"), ListKey());
    // Zero tells the next GridFill that a list was newly loaded. GridFill sets it to 1, and later
    // refills keep the current row.
    KnnDef.Flag = 0;
    ListChanged = 0;
}

void dlgFbKnn::GridFill()
{
    using namespace FBKNN_F;
    const int n = listCount();
    GridPrepare(n);
    for (int b = 1; b <= n; ++b) {
        const KnnRecord& k = KnnLst[b];
        flxgLst->setText(b, 0, PosText(b));
        flxgLst->setText(b, ColCode, k.Kenner.str().trimmed());
        flxgLst->setText(b, ColBez, k.KnnBez.str().trimmed());
        flxgLst->setText(b, ColPer, k.PerKonto.str().trimmed());
        flxgLst->setText(b, ColAn, k.AnKonto.str().trimmed());
        flxgLst->setText(b, ColUst, QString::number(k.UStID));
        flxgLst->setText(b, ColGrp, QString::number(k.Gruppe));
    }
    setWindowTitle(caption());
    if (KnnDef.Flag == 0) {
        EditRow = 1;
        KnnDef.Flag = 1;
    }
    // The list may have become shorter since EditRow was set: row 12 of a list now 9 long goes
    // back to 1. An empty list gives 1 as well, hence the test for a missing cell before
    // scrolling.
    if (EditRow < 1 || EditRow > n) EditRow = 1;
    RowSelect(EditRow);
    flxgLst->setVisible(true);
    if (flxgLst->item(EditRow, 1)) flxgLst->scrollToItem(flxgLst->item(EditRow, 1));
}

// Loads the chart for the client's booking year into the shared KplLst and copies it to the side
// grid. The grid is hidden meanwhile, so the rebuilding is not seen.
void dlgFbKnn::KplListFill()
{
    using namespace FIBU_F;
    flxgKpl->setVisible(false);
    KplFile(QStringLiteral("load"), MDT_F::MdtNr, MDT_F::Mdt.BuchJahr);
    const int n = qBound(0, int(KplHead.Anz), int(KplLst.empty() ? 0 : KplLst.size() - 1));
    flxgKpl->clear();
    flxgKpl->setCols(2);
    // An empty chart still gets one blank row under the heading, so that row 1, the fallback for
    // the position below, exists.
    flxgKpl->setRows(std::max(2, n + 1));
    flxgKpl->setRowHeightMin(240);
    for (int r = 0; r < flxgKpl->rows(); ++r) flxgKpl->setRowHeight(r, 240);
    flxgKpl->setText(0, 0, "Kontenplan " + num3(MDT_F::MdtNr) + "/" + QString::number(MDT_F::Mdt.BuchJahr + 1900));
    flxgKpl->setText(0, 1, QStringLiteral("UStID"));
    flxgKpl->setColWidth(0, 2535);
    // The first column already takes the full width of the grid, so the UStID lies to the right of
    // the visible part. takeAccount reads it from there.
    flxgKpl->setColWidth(1, 2535 / 2);
    flxgKpl->setColAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    flxgKpl->setColAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 1; i <= n; ++i) {
        flxgKpl->setText(i, 0, KplLst[i].KtoBez.str().trimmed());
        flxgKpl->setText(i, 1, QString::number(KplLst[i].UStID));
    }
    // The position stored with the chart is used only if that row exists; 0 or a row past the end
    // gives row 1.
    const int pos = KplHead.Pos >= 1 && KplHead.Pos < flxgKpl->rows() ? KplHead.Pos : 1;
    flxgKpl->setRow(pos);
    flxgKpl->setCol(0);
    flxgKpl->setRowSel(pos);
    flxgKpl->setColSel(0);
    flxgKpl->setVisible(true);
    if (flxgKpl->item(pos, 0)) flxgKpl->scrollToItem(flxgKpl->item(pos, 0));
}

// ---- taking back, saving, closing ----------------------------------------------------

void dlgFbKnn::ListFromGrid()
{
    using namespace FBKNN_F;
    // Kept so that the next GridFill selects the same row again.
    EditRow = flxgLst->row();
    // One more than KnnMax, because the entries count from 1.
    if (KnnLst.size() < std::size_t(KnnMax + 1)) KnnLst.resize(KnnMax + 1);
    // The heading row does not count, so 13 grid rows make 12 entries. With ListEmpty at -1 the
    // rows in the grid are no entries and the count becomes 0.
    const int n = ListEmpty == -1 ? 0 : std::min(flxgLst->rows() - 1, KnnMax);
    KnnHead.Anz = qint16(n);
    for (int i = 1; i <= n; ++i) {
        KnnRecord& k = KnnLst[i];
        k.Kenner = QV_STD::RTrim(flxgLst->text(i, ColCode));
        k.KnnBez = QV_STD::RTrim(flxgLst->text(i, ColBez));
        k.PerKonto = QV_STD::RTrim(flxgLst->text(i, ColPer));
        k.AnKonto = QV_STD::RTrim(flxgLst->text(i, ColAn));
        k.UStID = qint16(CellInt(flxgLst->text(i, ColUst)));
        k.Gruppe = qint16(CellInt(flxgLst->text(i, ColGrp)));
    }
}

// Only the key is passed; the rows come from the shared KnnHead and KnnLst. ListFromGrid must have
// run before, or what was typed in the grid is not in them.
void dlgFbKnn::ListSave() { FBKNN_F::KnnFile(QStringLiteral("save"), ListKey()); }

void dlgFbKnn::BeforeClose()
{
    // The chart was loaded only for the side grid.
    FIBU_F::KplFile(QStringLiteral("clear"), 0, 0);
}

void dlgFbKnn::SaveStandard() { FBKNN_F::KnnFile(QStringLiteral("savestd"), ListKey()); }

// ---- rows and fields ------------------------------------------------------------------

void dlgFbKnn::RowClear(int r)
{
    ListEditor::RowClear(r);
    if (r < 1 || r >= flxgLst->rows()) return;
    // The two number columns start with 0, just as GridFill shows a record whose values are zero.
    flxgLst->setText(r, ColUst, QStringLiteral("0"));
    flxgLst->setText(r, ColGrp, QStringLiteral("0"));
}

// Corrects the field instead of refusing it: the result is 0 in every case, also for a box number
// outside the array.
int dlgFbKnn::FieldCheck(int box)
{
    if (box < 0 || box > txtEdit.ubound()) return 0;
    QLineEdit* t = txtEdit[box];
    if (box == BoxPer) {
        // A debit account typed alone serves both sides.
        if (txtEdit[BoxAn]->text().trimmed().isEmpty()) txtEdit[BoxAn]->setText(t->text());
    } else if (box == BoxUst || box == BoxGrp) {
        // Drops sign and fraction, so -2.7 would become 2. A value that is not finite becomes 0,
        // as it could not be converted to a whole number.
        const double v = std::abs(std::trunc(QV_STD::NumValue(t->text().trimmed())));
        t->setText(QString::number(qint64(std::isfinite(v) ? v : 0)));
    }
    return 0;
}

void dlgFbKnn::takeAccount(int r)
{
    // Accounts are taken only while a row is being edited, and the heading row is no account.
    if (EditState == StateList || r < 1) return;
    if (EditBox == BoxPer || EditBox == BoxAn) {
        const QString bez = flxgKpl->text(r, 0);
        // The cell holds number and name in one text. With "1200 Bank" and a number length of 4,
        // the box gets "1200".
        txtEdit[EditBox]->setText(bez.left(FIBU_U::KtoNrLen(bez)));
        // The UStID follows the account taken last, whichever side it went to, and replaces what
        // was typed there.
        txtEdit[BoxUst]->setText(flxgKpl->text(r, 1).trimmed());
    }
    // The click moved the focus to the chart, so it goes back to the box. For a box other than the
    // two accounts this is the whole effect.
    QV_STD::FocusSet(txtEdit[EditBox]);
}

QString dlgFbKnn::DeleteQuestion(int count, int first, int last) const
{
    auto name = [this](int r) {
        return flxgLst->text(r, ColCode).trimmed() + "-" + flxgLst->text(r, ColBez).trimmed();
    };
    // Both names go into one arg call, which fills the two places together. A name that itself
    // contains "%3" is thus left as it is.
    return QStringLiteral("Löschen von %1 Position(en):\r\nAb Kenner >%2<\r\nbis Kenner >%3<?")
        .arg(count)
        .arg(name(first), name(last));
}

// ---- choice, chart, check -------------------------------------------------------------

void dlgFbKnn::ChoiceTake()
{
    // The counterpart of ListLoad: the chosen item becomes the key that ListKey reads. Item 0, no
    // selection and an index beyond KnnKeys give "FBK".
    const int i = cboParm->currentIndex();
    KnnDef.Key = i >= 1 && i < int(FBKNN_F::KnnKeys.size()) ? FBKNN_F::KnnKeys[i] : QStringLiteral("FBK");
}

void dlgFbKnn::Button9()
{
    if (EditState != StateList) return;
    FBKNN_F::KplDialog(QStringLiteral("Kontenplan"), 1, MDT_F::MdtNr, MDT_F::Mdt.BuchJahr);
    // The chart may have been changed in the dialog, so the side grid, which KnnCheck also relies
    // on, is read again.
    KplListFill();
}

// Compares the two grids, not the records, so rows changed but not yet saved are checked too.
void dlgFbKnn::KnnCheck()
{
    QV_STD::ErrLog(QStringLiteral("open"));
    QStringList numbers;
    for (int r = 1; r < flxgKpl->rows(); ++r) {
        QString digits;
        // Cuts the number from the front of the cell, so "1200 Bank" goes into the list as "1200".
        FIBU_U::LeadDigits(flxgKpl->text(r, 0), digits);
        numbers << digits;
    }
    for (int i = 1; i < flxgLst->rows(); ++i) {
        const QString key = flxgLst->text(i, ColCode);
        const struct { int col; const char* side; } sides[] = {{ColPer, "per"}, {ColAn, "an"}};
        // Debit and credit side are checked separately, so one code can add two entries to the
        // log.
        for (const auto& s : sides) {
            const QString nr = flxgLst->text(i, s.col).trimmed();
            // An empty account is never in the chart, whatever rows without a number it has.
            if (!nr.isEmpty() && numbers.contains(nr)) continue;
            QV_STD::ErrLog(QStringLiteral("add"), nr.isEmpty() ? "Kenner " + key + " hat keine Kontozuweisung!"
                                                                : QStringLiteral("Kontonummer '%1' zu Kenner ").arg(s.side)
                                                                      + key + " nicht im Kontenplan!");
        }
    }
    // Without an entry the log text is empty and the success message appears instead of the log.
    // The log is closed in both cases.
    if (QV_STD::ErrLogTxt.isEmpty())
        rt::MsgBox(QStringLiteral("Kontenprüfung erfolgreich beendet"), rt::OkOnly | rt::Exclamation,
                   QStringLiteral("Kontenprüfung"));
    else
        QV_STD::ErrLog(QStringLiteral("show"));
    QV_STD::ErrLog(QStringLiteral("close"));
}

// ---- export, import, print ------------------------------------------------------------

QString dlgFbKnn::ExportFile() const { return "KNN" + ListKey() + num3(MDT_F::MdtNr) + ".tsv"; }

// The order must be that of the columns ColCode to ColGrp, which ExportRow walks through. The
// position column is left out of both.
QStringList dlgFbKnn::ExportTitles() const { return {"Kenner", "KnnBez", "PerKonto", "AnKonto", "UstID", "Gruppe"}; }

QStringList dlgFbKnn::ExportRow(int r) const
{
    QStringList out;
    for (int c = ColCode; c <= ColGrp; ++c) out << QV_STD::RTrim(flxgLst->text(r, c));
    return out;
}

void dlgFbKnn::ListImport()
{
    EditState = StateImport;
    ButtonStates();
    // The list is closed before the import window opens, because the import writes to the same
    // file.
    ListClose();
    // The import window appends the rows to the list in its file; the list is read
    // again afterwards.
    CMNDLG::ImpFile = QStringLiteral("*.tsv");
    Windows::Open(Windows::Target::IMPORT, QStringLiteral("Import Kennerliste"), QStringLiteral("KNN"));
    repaint();
    // Back to the list state before ListShow, so that the list is not shown while the dialog still
    // counts as importing.
    EditState = StateList;
    ListShow();
}

// The list's name comes from the combo, so the printed heading follows the choice on screen.
QString dlgFbKnn::PrintTitle() const { return cboParm->currentText().trimmed() + " Mandant " + num3(MDT_F::Mdt.Nr); }
