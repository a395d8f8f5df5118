// The chart-of-accounts editor.
#include "dlgFbKpl.h"
#include "Fit.h"

#include "CMNDLG.h"
#include "Dialogs.h"
#include "Windows.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "FIBU_U_lists.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "dlgFBParm.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>

namespace {

constexpr int ColBez = 1, ColGgKto = 2, ColUst = 3, ColIndex = 4, ColGgIdx = 5, ColAnzBu = 6, ColFlags = 7,
              ColVts = 8, ColWeg = 9, ColRes = 10;
const QString TitleStd = QStringLiteral("Als Standard ...");

QString num3(int n) { return QString::number(n).rightJustified(3, QChar('0')); }

int chartCount()
{
    using namespace FIBU_F;
    return qBound(0, int(KplHead.Anz), int(KplLst.empty() ? 0 : KplLst.size() - 1));
}

QString chartPath(int mdt, int jahr) { return QV_FIL::FibuYearDir(mdt, jahr) + FIBU_F::KplFileName(mdt, jahr); }

// The booking count of account key as the year's chart file holds it now; the chart in
// the buffers stays as it is. 0 where the year keeps no chart file (a standard chart
// counts nothing); a file that cannot be read counts as used.
int storedCount(int mdt, int jahr, int key)
{
    using namespace FIBU_F;
    if (mdt <= 0 || key < 1 || key > KplMax) return 0;
    // A load that finds no file of the year would make one: a look never does.
    if (!QV_STD::FileExists(chartPath(mdt, jahr))) return 0;
    const KplHeader head = KplHead;
    const std::vector<KplRecord> accounts = KplLst;
    const std::vector<qint16> pos = KplPos;
    const int count = KplFile(QStringLiteral("load"), mdt, jahr) == 1 ? KplAcct(key).AnzBu : 1;
    KplHead = head;
    KplLst = accounts;
    KplPos = pos;
    return count;
}

} // namespace

QStringList KplExportFields(const QString& designation)
{
    const int n = FIBU_U::KtoNrLen(designation);
    if (n == 0) return {QString(), designation, QString()};
    const QString nr = designation.left(n);
    static const char* const types = "VZSWAAAAEB";
    const QChar first = nr.at(0);
    const QString type = first.isDigit() ? QString(QChar(types[first.digitValue()])) : QString();
    return {nr, designation.mid(n + 1), type};
}

dlgFbKpl::dlgFbKpl(QWidget* parent) : ListEditor(parent)
{
    Member m;
    m.columns = {"Pos", "KtoNr-Bezeichnung", "GgKto", "UStID", "Index", "GgKtoIdx", "AnzBu", "Flags", "VtsIdx",
                 "WegVts", "res"};
    m.widths = {400, 3000, 700, 500, 800, 600, 600, 600, 600, 600, 5000};
    m.boxLengths = {32, 4, 1};
    m.rowLimit = FIBU_F::KplMax;   // the chart file's capacity
    m.limitInsertText = QStringLiteral("Es kann kein weiteres Konto angelegt werden!");
    m.limitNewText = QStringLiteral("Es kann kein weiteres Konto angelegt werden");
    m.limitTitle = QStringLiteral("Konto anlegen");
    m.discardTitle = QStringLiteral("Wiederherstellen Kontenplan");
    m.printTitle = QStringLiteral("Drucken Kontenplan");
    m.printInfo = QStringLiteral("Kontenplan");
    m.printSpec = QStringLiteral("40<|6<|6^|8^|8>");
    m.printCols = {ColBez, ColGgKto, ColUst, ColIndex, ColAnzBu};
    m.standardQuestion = QStringLiteral("Soll der aktuelle Kontenplan als Standard gespeichert werden?");
    m.standardTitle = TitleStd;
    m.captions = {QString(), QString(), "Einfügen", "&Löschen", "&Sortieren", "&Neu", "&Als Standard",
                  "&Drucken", "&Verwerfen", "Fibu&Parameter .."};
    m.hotKeys = {{'L', 3}, {'E', 1}, {'S', 4}, {'N', 5}, {'D', 7}, {'K', 6}, {'P', 9}};
    m.choiceKey = 'J';
    m.exportKey = 'X';
    m.importKey = 'I';
    m.choice = true;
    m.choiceLabel = QStringLiteral("&Jahreskontenplan");
    m.saveAlways = true;
    setup(m);
    setWindowTitle(QV_Sys::FamilyName() + " - Kontenplan");
    // The account selected is taken only when the close button closes the list (a
    // click, its letter, Enter as the default button); the close button pressed by
    // Escape, and the window's close box, close without a choice.
    connect(cmdKeys[0], &QPushButton::pressed, this, [this] { pressedIn_ = EditState; });
    connect(cmdKeys[0], &QPushButton::clicked, this, [this] {
        if (pressedIn_ == StateList && !escaping_) taken_ = true;
    });

    flxgUSt = new rt::Grid(client());
    flxgUSt->setFixedRows(1);
    flxgUSt->setFixedCols(0);
    flxgUSt->setFontBold(false);
    flxgUSt->setFixedSize(rt::toPx(2535), rt::toPx(2385));
    flxgUSt->setVisible(false);
    addSecondGrid(flxgUSt);
    connect(flxgUSt, &QTableWidget::cellClicked, this, [this](int r, int) {
        if (EditState != StateEdit || r < 1) return;
        txtEdit[2]->setText(flxgUSt->text(r, 2).trimmed());
        txtEdit[2]->setFocus();
    });
    connect(flxgUSt, &QTableWidget::cellDoubleClicked, this, [this] {
        if (EditState == StateList) {
            Button9();
            FocusSet();
        }
    });
}

void dlgFbKpl::selectPos(int pos)
{
    if (pos < 1 || pos >= flxgLst->rows()) return;
    RowSelect(pos);
    EditRow = pos;
}

// ---- loading and showing --------------------------------------------------------------

void dlgFbKpl::OnFirstShow()
{
    KplEditFixed = 0;
    YearListFill();
    ListShow();
}

void dlgFbKpl::ListLoad()
{
    UStGridFill();
    KplLoad();
    GridFill();
}

void dlgFbKpl::KplLoad()
{
    using namespace FIBU_F;
    if (KplHead.Anz != 0) {
        KplEditFixed = -1;
        cboParm->setEnabled(false);
    } else {
        KplFile("init", 0, 0);
        if (KplHelp.Flag == 0) {
            KplHelp.Flag = 1;
            KplHelp.Mdt = qint16(MDT_F::MdtNr);
            KplHelp.Jahr = MDT_F::Mdt.AktJahr;
        }
        KplFile("load", KplHelp.Mdt, KplHelp.Jahr);
    }
    ListChanged = 0;
}

void dlgFbKpl::GridFill()
{
    using namespace FIBU_F;
    const int n = chartCount();
    GridPrepare(n);
    flxgLst->setRedraw(false);
    for (int i = 1; i <= n; ++i) {
        const KplRecord& a = KplLst[i];
        flxgLst->setText(i, 0, num3(i));
        flxgLst->setText(i, ColBez, a.KtoBez.str().trimmed());
        flxgLst->setText(i, ColGgKto, a.GgKtoIdx > 0 ? KplAcct(a.GgKtoIdx).KtoBez.str().left(4) : QString());
        flxgLst->setText(i, ColUst, QString::number(a.UStID));
        flxgLst->setText(i, ColIndex, "(" + num3(a.Index) + ")" + (a.AnzBu != 0 ? "*" : ""));
        flxgLst->setText(i, ColGgIdx, QString::number(a.GgKtoIdx));
        flxgLst->setText(i, ColAnzBu, QString::number(a.AnzBu));
        flxgLst->setText(i, ColFlags, QString::number(a.Flags));
        flxgLst->setText(i, ColVts, QString::number(a.VtsIdx));
        flxgLst->setText(i, ColWeg, QString::number(a.WegVts));
        flxgLst->setText(i, ColRes, a.Res.chars().remove(QChar(0)).trimmed());
    }
    flxgLst->setRedraw(true);
    setWindowTitle(QV_Sys::FamilyName() + " - " + KplHelp.Titel.str().trimmed());
    EditRow = KplHead.Pos >= 1 && KplHead.Pos <= n ? KplHead.Pos : 1;
    RowSelect(EditRow);
    flxgLst->setVisible(true);
    if (flxgLst->item(EditRow, 1)) flxgLst->scrollToItem(flxgLst->item(EditRow, 1));
}

void dlgFbKpl::UStGridFill()
{
    const int year = KplHelp.Flag != 0 ? KplHelp.Jahr : MDT_F::Mdt.AktJahr;
    // Without a client company there are no rates of a year to show. Rates that do not
    // read are told and shown as none.
    const bool shown = MDT_F::MdtNr <= 0 || QV_FIL::RatesLoadTold(MDT_F::MdtNr, year);
    flxgUSt->setVisible(false);
    flxgUSt->clear();
    flxgUSt->setCols(3);
    flxgUSt->setRows(int(QV_FIL::UstSatz.size()) - 1 + 2);
    flxgUSt->setRowHeightMin(240);
    flxgUSt->setText(0, 0, QStringLiteral("UStID"));
    flxgUSt->setText(0, 1, "USt-Sätze " + num3(MDT_F::MdtNr) + "/" + QString::number(year + 1900)
                               + (shown ? QString() : QStringLiteral(" nicht lesbar")));
    flxgUSt->setText(0, 2, QStringLiteral("Idx"));
    flxgUSt->setColWidth(0, rt::columnTwips(flxgUSt, flxgUSt->text(0, 0), 500));
    flxgUSt->setColWidth(1, rt::columnTwips(flxgUSt, flxgUSt->text(0, 1), 2535 - 500 - 240));
    flxgUSt->setColWidth(2, rt::columnTwips(flxgUSt, flxgUSt->text(0, 2), 600));
    flxgUSt->setColAlignment(0, Qt::AlignHCenter | Qt::AlignVCenter);
    flxgUSt->setColAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    flxgUSt->setColAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
    for (int k = 0; k <= 9; ++k) {
        const double rate = QV_FIL::UstSatz[k];
        flxgUSt->setText(k + 1, 0, QString::number(k));
        flxgUSt->setText(k + 1, 1, shown ? QString::number(rate, 'f', 2).replace('.', ',') + " %" : QString());
        flxgUSt->setText(k + 1, 2, QString::number(k));
    }
    flxgUSt->setText(10, 0, QStringLiteral("9"));
    flxgUSt->setText(10, 1, QStringLiteral("- Steuerkonten -"));
    flxgUSt->setText(10, 2, QStringLiteral("9"));
    // The rates and the title with client company and year show whole, the list as
    // wide as its columns.
    rt::columnsToTexts(flxgUSt);
    flxgUSt->setFixedWidth(rt::gridWidthNeeded(flxgUSt));
    flxgUSt->setRow(1);
    flxgUSt->setCol(0);
    flxgUSt->setColSel(2);
    flxgUSt->setVisible(true);
}

// ---- taking back and saving ----------------------------------------------------------

int dlgFbKpl::rowIndex(int r) const { return CellInt(flxgLst->text(r, ColIndex).mid(1, 3)); }

void dlgFbKpl::ListFromGrid()
{
    using namespace FIBU_F;
    EditRow = flxgLst->row();
    if (KplLst.size() < std::size_t(KplMax + 1)) KplLst.resize(KplMax + 1);
    if (KplPos.size() < std::size_t(KplMax + 1)) KplPos.resize(KplMax + 1, 0);
    const int n = ListEmpty == -1 ? 0 : std::min(flxgLst->rows() - 1, KplMax);
    KplHead.Anz = qint16(n);
    for (int i = 1; i <= n; ++i) {
        KplRecord& a = KplLst[i];
        a.KtoBez = flxgLst->text(i, ColBez);
        a.Index = qint16(rowIndex(i));
        a.GgKtoIdx = qint16(CellInt(flxgLst->text(i, ColGgIdx)));
        a.AnzBu = qint16(CellInt(flxgLst->text(i, ColAnzBu)));
        a.Flags = qint16(CellInt(flxgLst->text(i, ColFlags)));
        a.VtsIdx = qint16(CellInt(flxgLst->text(i, ColVts)));
        a.WegVts = qint16(CellInt(flxgLst->text(i, ColWeg)));
        a.Res.fill(0);
        a.UStID = qint16(CellInt(flxgLst->text(i, ColUst)));
    }
}

void dlgFbKpl::KplSave()
{
    using namespace FIBU_F;
    const bool inRange = EditRow >= 1 && EditRow <= chartCount();
    KplHead.Pos = qint16(inRange ? EditRow : 0);
    KplHead.PosKey = inRange ? KplLst[EditRow].Index : 0;
    const int mdt = KplHelp.Mdt, jahr = KplHelp.Jahr;
    // The booking counts belong to the postings, which other copies go on making while
    // the chart is edited. The year's chart is held for the save ("ot": no other copy
    // writes it until it is let go) and each account keeps the count the file holds then.
    const KplHeader edited = KplHead;
    const std::vector<KplRecord> accounts = KplLst;
    const bool fileThere = mdt > 0 && QV_STD::FileExists(chartPath(mdt, jahr));
    const int taken = mdt > 0 ? KplFile("ot", mdt, jahr) : 0;
    const bool held = taken != 0 && QV_STD::FileExists(chartPath(mdt, jahr));
    if (taken == 0 && fileThere) {
        // Refused (and told) or damaged (and reported): nothing is written over it.
        KplFile("load", mdt, jahr);
        return;
    }
    std::vector<KplRecord> stored(KplMax + 1);
    if (held)
        for (int key = 1; key <= KplMax; ++key) stored[std::size_t(key)] = KplAcct(key);
    KplHead = edited;
    KplLst = accounts;
    QString kept;
    if (held) {
        std::vector<bool> shown(KplMax + 1, false);
        for (int i = 1; i <= chartCount(); ++i) {
            const int key = KplLst[i].Index;
            const bool valid = key >= 1 && key <= KplMax;
            KplLst[i].AnzBu = valid ? stored[std::size_t(key)].AnzBu : qint16(0);
            if (valid) shown[std::size_t(key)] = true;
        }
        // An account deleted here that got entries from another copy since stays in the
        // chart: its balances would else have no account to be seen under.
        for (int key = 1; key <= KplMax; ++key) {
            const KplRecord& a = stored[std::size_t(key)];
            if (shown[std::size_t(key)] || a.AnzBu <= 0 || KplHead.Anz >= KplMax) continue;
            if (KplLst.size() < std::size_t(KplMax + 1)) KplLst.resize(KplMax + 1);
            KplHead.Anz = qint16(KplHead.Anz + 1);
            KplLst[KplHead.Anz] = a;
            kept += a.KtoBez.str() + "\r\n";
        }
    }
    // A chart left without accounts is not written but removed, which a held chart does
    // not do: the hold ends first.
    const bool empty = chartCount() < 1;
    if (taken != 0 && empty) KplFile("ct", mdt, jahr);
    KplFile("save", mdt, jahr);
    if (taken != 0 && !empty) KplFile("ct", mdt, jahr);
    KplFile("load", mdt, jahr);
    if (!kept.isEmpty()) DeleteReport(kept);
}

void dlgFbKpl::ListSave() { KplSave(); }

void dlgFbKpl::keyPressEvent(QKeyEvent* e)
{
    // Escape presses the close button too, and closes the list as it does, but takes
    // nothing.
    escaping_ = e->key() == Qt::Key_Escape;
    ListEditor::keyPressEvent(e);
    escaping_ = false;
}

void dlgFbKpl::BeforeClose()
{
    // The stored chart is kept in designation order; the selection follows the account
    // selected, so that a picker hands over that account wherever the sort moves it.
    if (ListEmpty == -1 || flxgLst->rows() < 2) return;
    const int sel = std::clamp(flxgLst->row(), 1, flxgLst->rows() - 1);
    constexpr int Mark = Qt::UserRole + 7;
    if (!flxgLst->item(sel, 0)) flxgLst->setText(sel, 0, flxgLst->text(sel, 0));
    flxgLst->item(sel, 0)->setData(Mark, true);
    flxgLst->sortRows(1, flxgLst->rows() - 1, ColBez);
    int now = sel;
    for (int r = 1; r < flxgLst->rows(); ++r)
        if (flxgLst->item(r, 0) && flxgLst->item(r, 0)->data(Mark).toBool()) now = r;
    flxgLst->item(now, 0)->setData(Mark, QVariant());
    Renumber(1);
    RowSelect(now);
    EditRow = now;
}

void dlgFbKpl::DiscardPrepare() { FIBU_F::KplHead.Anz = 0; }

// ---- row editing ----------------------------------------------------------------------

int dlgFbKpl::EditFieldType(int box) { return box == 0 ? 0 : 2; }

int dlgFbKpl::FreeIndex() const
{
    std::vector<bool> used(FIBU_F::KplMax + 1, false);
    for (int r = 1; r < flxgLst->rows(); ++r) {
        const int k = rowIndex(r);
        if (k >= 1 && k <= FIBU_F::KplMax) used[k] = true;
    }
    for (int k = 1; k <= FIBU_F::KplMax; ++k)
        if (!used[k]) return k;
    return 0;
}

int dlgFbKpl::GridKtoFind(const QString& text, QString& number) const
{
    number.clear();
    if (text.isEmpty()) return 0;
    for (int r = 1; r < flxgLst->rows(); ++r) {
        const QString bez = flxgLst->text(r, ColBez);
        if (!bez.startsWith(text, Qt::CaseSensitive)) continue;
        number = QString::number(qint64(QV_STD::NumValue(bez)));
        return rowIndex(r);
    }
    return 0;
}

int dlgFbKpl::FieldCheck(int box)
{
    if (EditRow < 1 || EditRow >= flxgLst->rows()) return 0;
    QLineEdit* t = txtEdit[box];
    if (box == 0) {
        if (rowIndex(EditRow) == 0) flxgLst->setText(EditRow, ColIndex, "(" + num3(FreeIndex()) + ")");
    } else if (box == 1) {
        QString number;
        const int idx = GridKtoFind(t->text().trimmed(), number);
        flxgLst->setText(EditRow, ColGgIdx, QString::number(idx));
        t->setText(number);
    } else if (box == 2) {
        QString s = t->text().trimmed();
        s.replace(QChar(','), QChar('.'));
        int k = int(std::lround(QV_STD::NumValue(s)));
        if (k < 0 || k > int(QV_FIL::UstSatz.size()) - 1) k = 0;
        t->setText(QString::number(k));
    }
    return 0;
}

// ---- delete ---------------------------------------------------------------------------

QString dlgFbKpl::DeleteQuestion(int count, int first, int last) const
{
    return QStringLiteral("Soll(en) %1 Position(en) im Kontenplan gelöscht werden?\r\nAb Konto >%2<\r\nbis Konto >%3<")
        .arg(count)
        .arg(flxgLst->text(first, ColBez).trimmed(), flxgLst->text(last, ColBez).trimmed());
}

bool dlgFbKpl::RowDeletable(int r, QString& note) const
{
    // The count shown is that of the load; another copy may have posted on the account
    // since, so the count the chart file holds now decides too.
    if (CellInt(flxgLst->text(r, ColAnzBu)) <= 0 && storedCount(KplHelp.Mdt, KplHelp.Jahr, rowIndex(r)) <= 0)
        return true;
    note = flxgLst->text(r, ColBez) + "\r\n";
    return false;
}

void dlgFbKpl::DeleteReport(const QString& kept)
{
    rt::MsgBox(QStringLiteral("Folgende Konten konnten  nicht gelöscht werden,\r\nda sie benutzt werden:\r\n") + kept,
               rt::OkOnly | rt::Exclamation, QStringLiteral("Löschung Konten"));
}

// ---- standard, export, import, parameters, year ---------------------------------------

bool dlgFbKpl::StandardAllowed() const { return KplHelp.Flag != 0; }

void dlgFbKpl::SaveStandard() { FIBU_F::KplFile(QStringLiteral("savestd"), KplHelp.Mdt, KplHelp.Jahr); }

QString dlgFbKpl::ExportFile() const
{
    return "KPLDAT" + num3(MDT_F::MdtNr) + QString::number(KplHelp.Jahr + 1900).rightJustified(4, QChar('0')) + ".tsv";
}

QStringList dlgFbKpl::ExportTitles() const { return {"KontoNr", "KontoName", "UstID", "KontoTyp"}; }

QStringList dlgFbKpl::ExportRow(int r) const
{
    const QStringList f = KplExportFields(flxgLst->text(r, ColBez));
    return {f[0], f[1], flxgLst->text(r, ColUst), f[2]};
}

void dlgFbKpl::ListImport()
{
    if (KplEditFixed == -1) return;
    EditState = StateImport;
    ButtonStates();
    ListClose();
    FIBU_F::KplFile(QStringLiteral("clear"), 0, 0);
    // The import window appends the rows to the list in its file; the list is read
    // again afterwards.
    CMNDLG::ImpFile = QStringLiteral("*.tsv");
    Windows::Open(Windows::Target::IMPORT, QStringLiteral("Import Kontenplan"), QStringLiteral("KPL"));
    repaint();
    FIBU_F::KplFile(QStringLiteral("clear"), 0, 0);
    EditState = StateList;
    ListShow();
}

QString dlgFbKpl::PrintTitle() const
{
    return "Kontenplan Mandant " + num3(MDT_F::MdtNr) + "|Jahr " + QString::number(KplHelp.Jahr + 1900);
}

void dlgFbKpl::Button9()
{
    dlgFBParm dlg(this);
    dlg.showModal();
    UStGridFill();
}

void dlgFbKpl::YearListFill()
{
    const int akt = MDT_F::Mdt.AktJahr;
    int from = akt + 1, to = akt - 11;
    FIBU_U::CboListFill(QStringLiteral("jahre"), cboParm, from, to);
    QV_STD::ComboSelText(cboParm, QString::number(KplHelp.Jahr + 1900).rightJustified(4, QChar('0')));
    if (QV_STD::RTrim(cboParm->currentText()) != QString::number(KplHelp.Jahr + 1900)) cboParm->setCurrentIndex(-1);
}

void dlgFbKpl::ChoiceTake()
{
    // With no year selected the chart of the year shown before is loaded again.
    if (cboParm->currentIndex() >= 0) KplHelp.Jahr = qint16(QV_STD::NumValue(cboParm->currentText()) - 1900);
    FIBU_F::KplHead.Anz = 0;
}

QString dlgFbKpl::CloseCaption() const
{
    return KplEditFixed == -1 ? QStringLiteral("Übernehmen") : QStringLiteral("Schließen");
}
