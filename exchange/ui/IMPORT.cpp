// The import window: set-up per target, loading a table or statement file into the
// grid, deleting rows, and starting the run.
#include "IMPORT.h"

#include "Busy.h"
#include "CMNDLG.h"
#include "CMNDLG_dialogs.h"
#include "Dialogs.h"
#include "FIBU_U_import.h"
#include "FIBU_U_lists.h"
#include "Fit.h"
#include "Globals.h"
#include "Grid.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_WinAPI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Pairs of label and pattern separated by "|"; the first pair covers all the types together.
const QString Filter = QStringLiteral(
    "Importdateien (*.qvx;*.csv;*.tsv;*.sta)|*.qvx;*.csv;*.tsv;*.sta|Quorvane Import (*.qvx)|*.qvx|"
    "Textdatei TAB (*.tsv)|*.tsv|Textdatei Semikolon (*.csv)|*.csv|FTAM Datei (*.sta)|*.sta");

// Smallest window size in twips, also used when the window is first placed and in resizeEvent.
constexpr double MinWidth = 11400;
constexpr double MinHeight = 3600;

// Width (twips) and alignment of a column by its upper-cased title.
struct ColumnLook {
    double width;
    bool right;
};

ColumnLook lookOf(const QString& title, bool bank)
{
    static const QStringList dates = {"BUCHUNGSDATUM", "BUDATUM", "BUCHUNGSTAG"};
    static const QStringList texts = {"VERWENDUNGSZWECK",        "VERWENDUNGSZWECK 1",      "VERWENDUNGSZWECK 2",
                                      "VERWENDUNGSZWECK 3",      "VERWENDUNGSZWECKZEILE 1", "VERWENDUNGSZWECKZEILE 2",
                                      "VERWENDUNGSZWECKZEILE 3", "BUTEXT"};
    static const QStringList names = {"EMPFÄNGER",    "AUFTRAGGEBER", "EMPFÄNGERNAME1", "EMPFÄNGERNAME2",
                                      "BEGÜNSTIGTER/ABSENDER - NAME", "ABSENDER", "BEGÜNSTIGTER", "NAME",
                                      "ADRNAME"};
    // The comparison is exact, so titles must arrive in upper case, as ColumnMap passes them.
    if (title == "BLZ" || title == "BANKLEITZAHL") return {900, false};
    if (title == "KONTONUMMER" || title == "KONTONR") return {1100, false};
    if (dates.contains(title)) return {1000, false};
    if (texts.contains(title)) return {2800, false};
    if (names.contains(title)) return {2000, false};
    if (title == "BETRAG") return {1000, true};
    if (title == "ADRTYP" || title == "WKZ") return {600, false};
    // Unknown columns of a bank table are kept narrow, leaving the room to the known ones; in
    // other tables they get a normal width.
    return {bank ? 300.0 : 1000.0, false};
}

} // namespace

IMPORT::IMPORT(const QString& typ, QWidget* caller) : rt::Form(caller, rt::Form::WorkWindow), ImportTyp(typ)
{
    // The controls must exist before ImportSetup fills them, and ParmShow comes last to show the
    // values the set-up has left.
    buildForm();
    if (QWidget* main = MainForm) setWindowIcon(main->windowIcon());
    setWindowTitle(QStringLiteral("Import Daten (") + ImportTyp + QStringLiteral(") - ") + QV_Sys::FamilyName());
    if (caller) {
        const rt::TwipsRect r = rt::windowRect(caller);
        // Covers the lower half of the caller, but never less than the minimum size.
        rt::moveWindow(this, r.left, r.top + r.height / 2, std::max(r.width, MinWidth), std::max(r.height / 2, MinHeight));
    } else {
        rt::moveWindow(this, 0, 0, MinWidth, 6000);
    }
    ImpState = 0;
    StatusText(QStringLiteral("Init Import.."));
    fraList->setVisible(false);
    ImportSetup();
    ParmShow();
}

IMPORT::~IMPORT()
{
    // Covers a window destroyed without having been closed; after closeEvent the settings are
    // already saved.
    if (!saved_) Import::ImportCfg(QStringLiteral("save"));
}

void IMPORT::buildForm()
{
    QWidget* c = client();
    fraImpFile = new QGroupBox(QStringLiteral("Import-Datei"), c);
    txtFileSpec = new QLineEdit(fraImpFile);
    txtFileSpec->setReadOnly(true);
    txtFileSpec->setStyleSheet(QStringLiteral("background: #d4d0c8;"));
    // The field only displays the file. The filter passes any focus it receives on to the list.
    txtFileSpec->installEventFilter(this);

    fraList = new QGroupBox(QStringLiteral("Import-Daten"), c);
    flxgLst = new rt::Grid(fraList);
    flxgLst->installEventFilter(this);
    flxgLst->setSelectionBehavior(QAbstractItemView::SelectRows);

    fraOptions = new QGroupBox(QStringLiteral(" Import Optionen "), c);
    chkAdrKto = new QCheckBox(QStringLiteral("Adresskonten buchen"), fraOptions);
    chkDtmChg = new QCheckBox(QStringLiteral("Datum anpassen"), fraOptions);
    chkAdrKto->setGeometry(rt::toPx(120), rt::toPx(240), rt::toPx(2200), rt::toPx(240));
    chkDtmChg->setGeometry(rt::toPx(120), rt::toPx(520), rt::toPx(2200), rt::toPx(240));
    // The flags are stored as -1 for on and 0 for off, and ParmShow tests for exactly -1.
    connect(chkAdrKto, &QCheckBox::clicked, this, [this](bool on) { ImpAdrKto = on ? -1 : 0; });
    connect(chkDtmChg, &QCheckBox::clicked, this, [this](bool on) { ImpDtmChg = on ? -1 : 0; });
    const char* labels[3] = {"&BankCode", "&Ford.-Konto", "&Vblk.-Konto"};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromUtf8(labels[i]), fraOptions);
        auto* cbo = new QComboBox(fraOptions);
        l->setBuddy(cbo);
        l->setGeometry(rt::toPx(2500 + i * 1500), rt::toPx(200), rt::toPx(1400), rt::toPx(240));
        cbo->setGeometry(rt::toPx(2500 + i * 1500), rt::toPx(460), rt::toPx(1400), rt::toPx(300));
        lblImpParm.set(i, l);
        cboKnn.set(i, cbo);
        connect(cbo, &QComboBox::activated, this, [this, i, cbo] { Import::ImpKeys[i] = cbo->currentText().trimmed(); });
        // Also fires when the list is filled or set by code, so filling a list overwrites its
        // stored key. ImportSetup has to allow for that.
        connect(cbo, &QComboBox::currentIndexChanged, this, [i, cbo] { Import::ImpKeys[i] = cbo->currentText().trimmed(); });
    }
    lblAutoBC = new QLabel(QStringLiteral("Auto"), fraOptions);
    lblAutoBC->setAlignment(Qt::AlignCenter);
    lblAutoBC->setGeometry(rt::toPx(7000), rt::toPx(460), rt::toPx(600), rt::toPx(300));

    picCmdbox = new QWidget(c);
    picCmdbox->installEventFilter(this);
    const char* captions[4] = {"Schließen", "Ö&ffnen", "&Löschen", "&Importieren"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), picCmdbox);
        b->setGeometry(rt::toPx(i * 1300), 0, rt::toPx(1200), rt::toPx(380));
        cmdKeys.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    }
    picCmdbox->resize(rt::toPx(4 * 1300), rt::toPx(380));
    // Makes the close button the one that cancels the window.
    setCancelButton(cmdKeys[0]);
    stbStatus = statusBar();
    stbStatus->setPanelCount(1);
    routeLetters(flxgLst);
    // The letters match the buttons' access keys F, L and I, and act while the list has the focus.
    for (QChar ch : QStringLiteral("FLI")) bindLetter(ch, [this, ch] { HotKey(ch.unicode()); });
}

// ---- set-up ------------------------------------------------------------------------------

void IMPORT::ImportSetup()
{
    Table = Import::Table();
    fraList->setTitle(QStringLiteral("Import-Daten"));
    ImpAdrKto = 0;
    // Replaces the whole context, including the chart and identifier key which the window registry
    // sets after construction. Calling this again later would drop them.
    Context = Import::RunContext();
    Context.typ = ImportTyp;
    // The callback holds a pointer to this window, so a copy of the context must not be used after
    // the window is gone.
    Context.status = [this](const QString& t) { StatusText(t); };

    const bool bank = ImportTyp == "BUF", jrn = ImportTyp == "JRN";
    fraOptions->setVisible(bank || jrn);
    chkDtmChg->setVisible(jrn);
    for (int i = 0; i < 3; ++i) {
        lblImpParm[i]->setVisible(bank);
        cboKnn[i]->setVisible(bank);
    }
    // Enabled only for the bank target; the search for house banks below uses this state as its
    // condition.
    lblAutoBC->setEnabled(bank);

    Import::ImportCfg(QStringLiteral("init"));
    Import::ImportCfg(QStringLiteral("load"));

    // The key lists are filled for every target; each shows its stored key, or the first.
    for (int i = 0; i < 3; ++i) {
        // Read before the list is filled, because filling it changes the current entry and the
        // connected handler then writes that entry into ImpKeys.
        const QString stored = Import::ImpKeys[i];
        FIBU_U::CboListFill(i == 0 ? QStringLiteral("knnlstze") : QStringLiteral("knnlstfb"), cboKnn[i], 0, 0);
        int at = -1;
        for (int k = 0; k < cboKnn[i]->count(); ++k)
            if (cboKnn[i]->itemText(k).trimmed() == stored) at = k;
        if (cboKnn[i]->count() > 0) {
            cboKnn[i]->setCurrentIndex(at >= 0 ? at : 0);
            // Set here explicitly, since no change is signalled when the wanted entry is already
            // the current one. A stored key that is no longer in the list is thereby replaced by
            // the first entry.
            Import::ImpKeys[i] = cboKnn[i]->currentText().trimmed();
        }
    }

    lblAutoBC->setVisible(false);
    AutoOn = false;
    Import::HouseBanks(Context);
    // One house bank with a key is enough to switch the automatic bank assignment on, and only for
    // the bank target.
    for (const QString& k : Context.houseBanks)
        if (!k.isEmpty() && lblAutoBC->isEnabled()) AutoOn = true;
    lblAutoBC->setVisible(AutoOn);
    Context.autoBank = AutoOn;
    // The table is still empty here; this gives the list its basic form.
    ColumnMap();
}

void IMPORT::ParmShow()
{
    txtFileSpec->clear();
    chkAdrKto->setChecked(ImpAdrKto == -1);
    chkDtmChg->setChecked(ImpDtmChg == -1);
}

void IMPORT::changeEvent(QEvent* e)
{
    rt::Form::changeEvent(e);
    // Activation is reported for gaining and for losing it; only the former counts.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void IMPORT::Form_Activate()
{
    if (Activated) return;
    // Set before the file dialog opens. Closing the dialog activates this window again, which
    // would otherwise open the next dialog straight away.
    Activated = true;
    fraList->setVisible(true);
    StateSet();
    // Lets the window appear completely before the modal dialog covers it.
    rt::doEvents();
    // The first activation acts like a click on the open button, so the window starts with the
    // choice of a file.
    cmdKeys_Click(1);
}

void IMPORT::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    // The controls are laid out only when the size did not have to be corrected.
    if (keepMinimumSize(MinWidth, MinHeight)) FormArrange();
}

void IMPORT::closeEvent(QCloseEvent* e)
{
    Import::ImportCfg(QStringLiteral("save"));
    // Keeps the destructor from saving a second time.
    saved_ = true;
    rt::Form::closeEvent(e);
}

bool IMPORT::eventFilter(QObject* watched, QEvent* e)
{
    // Neither the file field nor the button bar keeps the focus. The event itself is still
    // processed normally.
    if ((watched == txtFileSpec || watched == picCmdbox) && e->type() == QEvent::FocusIn) {
        ListFocus();
        return false;
    }
    if (watched == flxgLst) {
        if (e->type() == QEvent::FocusIn) QV_WinAPI::WheelHook(flxgLst);
        else if (e->type() == QEvent::FocusOut) QV_WinAPI::WheelUnhook(flxgLst);
        if (e->type() == QEvent::KeyRelease || e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
                // Acts on release but swallows the press too, so the list never handles the key
                // itself.
                if (e->type() == QEvent::KeyRelease) HotKey('L');
                return true;
            }
            if (k->modifiers().testFlag(Qt::AltModifier) && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
                if (e->type() == QEvent::KeyRelease) {
                    const int top = flxgLst->topRow();
                    // Alt with an arrow key scrolls by one row and leaves the selected row alone.
                    // Row 0 is the title row, so the top row stays within 1 and the last row.
                    if (k->key() == Qt::Key_Up && top > 1) flxgLst->setTopRow(top - 1);
                    if (k->key() == Qt::Key_Down && top < flxgLst->rows() - 1) flxgLst->setTopRow(top + 1);
                }
                return true;
            }
        }
    }
    return rt::Form::eventFilter(watched, e);
}

// ---- buttons and keys ----------------------------------------------------------------------

void IMPORT::cmdKeys_Click(int index)
{
    switch (index) {
    case 0: close(); return;
    case 1: {
        ListFocus();
        // State 1 locks deleting and importing while a file is chosen and read; StateSet must
        // follow each change of ImpState to take effect.
        ImpState = 1;
        StateSet();
        ImportFileLoad();
        QString spec;
        // ImportFileLoad empties the name when the dialog is cancelled, and the file field is then
        // cleared as well.
        if (!CMNDLG::ImpFile.isEmpty()) {
            const QString path = QV_FIL::PathSlash(CMNDLG::ImpDir) + CMNDLG::ImpFile;
            const QFileInfo info(rt::nativePath(path));
            spec = rt::shownPath(info.filePath()) + QStringLiteral(" (") + info.lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                   + QStringLiteral(")");
        }
        txtFileSpec->setText(spec);
        // Back to ready only after loading, so that StateSet enables the buttons by the new number
        // of rows.
        ImpState = 0;
        StateSet();
        return;
    }
    case 2:
        RowsDelete();
        ListFocus();
        return;
    case 3:
        // "No" is the default answer, so pressing Enter by mistake does not start the run.
        if (rt::MsgBox(QStringLiteral("Soll der Datenimport durchgeführt werden?"),
                       rt::YesNo | rt::Question | rt::DefaultButton2, QStringLiteral("Daten IMPORT"))
            == rt::Answer::Yes)
            ImportRun();
        ListFocus();
        return;
    default: return;
    }
}

void IMPORT::HotKey(int keyAscii)
{
    int button = -1;
    switch (QChar(keyAscii).toUpper().unicode()) {
    case 'F': button = 1; break;
    case 'L': button = 2; break;
    case 'I': button = 3; break;
    default: return;
    }
    // Goes through the button, so a key has no effect while its button is disabled.
    if (cmdKeys[button]->isEnabled()) cmdKeys[button]->click();
}

// ---- loading ---------------------------------------------------------------------------------

void IMPORT::ImportFileLoad()
{
    using CMNDLG::ImpDir;
    using CMNDLG::ImpFile;
    const bool bank = ImportTyp == "BUF";
    if (bank) {
        // Bank statements remember their own folder and file apart from the other targets, which
        // share the last choice of the file dialog and fall back to the data folder and
        // "Import.csv".
        if (!Import::BufDir.isEmpty()) ImpDir = Import::BufDir;
        if (!Import::BufFile.isEmpty()) ImpFile = Import::BufFile;
    } else {
        if (ImpDir.isEmpty()) ImpDir = QV_Sys::DataPath;
        if (ImpFile.isEmpty()) ImpFile = QStringLiteral("Import.csv");
    }
    // Emptied before the dialog opens: cancelling leaves an empty list and not the table loaded
    // before.
    Table = Import::Table();
    ColumnMap();

    int cancelled = 0;
    CMNDLG::FileOpenDlg(ImpFile, ImpDir, Filter,
                        QStringLiteral("Import-Datei (") + ImportTyp + QStringLiteral(") öffnen"), 0, cancelled);
    repaint();
    if (cancelled != 0) {
        // Tells cmdKeys_Click that nothing was chosen. The remembered bank file is untouched, as
        // it is stored only after a choice was made.
        ImpFile.clear();
        return;
    }
    if (bank) {
        Import::BufDir = ImpDir;
        Import::BufFile = ImpFile;
    }
    // Statement files are recognised by their extension in any case and take their own way, which
    // ends this method.
    if (QFileInfo(ImpFile).suffix().toLower() == "sta") {
        if (StaMode != 0) {
            StaFileLoad(ImpDir, ImpFile);
        } else {
            rt::MsgBox(QStringLiteral("FÜr FTAM-Dateien benötigen Sie einen FTAM-Converter!"),
                       rt::OkOnly | rt::Exclamation, QStringLiteral("FTAM-Datei"));
        }
        return;
    }
    bool found = false;
    {
        // The block ends the wait cursor and the suspended drawing before a message can appear.
        rt::HourGlass wait;
        flxgLst->setRedraw(false);
        found = Import::TableLoad(QV_FIL::PathSlash(ImpDir) + ImpFile, Table);
        ColumnMap();
        flxgLst->setRedraw(true);
    }
    if (!found)
        rt::MsgBox(QStringLiteral("Es wurden keine IMPORT-Daten gefunden!"), rt::OkOnly | rt::Exclamation,
                   QStringLiteral("IMPORT-Daten"));
}

void IMPORT::StaFileLoad(const QString& folder, const QString& file)
{
    QStringList banks;
    // Without automatic assignment the list stays empty and the statement is loaded without any
    // bank keys to go by.
    if (AutoOn)
        for (const QString& k : Context.houseBanks)
            if (!k.isEmpty()) banks << k;
    int r = 0;
    {
        rt::HourGlass wait;
        flxgLst->setRedraw(false);
        r = Import::StatementLoad(QV_FIL::PathSlash(folder) + file, Table, banks);
        ColumnMap();
        flxgLst->setRedraw(true);
    }
    // Negative results and 0 each have their message: -1 the file could not be accessed, 0 it held
    // no statement data, -2 none of the transactions belongs to a house account. Other results
    // pass silently.
    if (r == -1)
        rt::MsgBox(QStringLiteral("Fehler beim Datenzugriff!"), rt::OkOnly | rt::Critical, QStringLiteral("FTAM-Daten"));
    else if (r == 0)
        rt::MsgBox(QStringLiteral("Es wurden keine STA-Daten gefunden!"), rt::OkOnly | rt::Exclamation,
                   QStringLiteral("FTAM-Daten"));
    else if (r == -2)
        rt::MsgBox(QStringLiteral("Keine Umsätze zu Betriebskonten gefunden!"), rt::OkOnly | rt::Information,
                   QStringLiteral("FTAM-Datei"));
}

void IMPORT::ColumnMap()
{
    const int cols = ImpCols(), rows = ImpRows();
    const bool bank = ImportTyp == "BUF";
    rt::Grid* g = flxgLst;
    g->clearTexts();
    // One column more than the table for the status. At least one row stays under the titles, so
    // an empty table still shows a blank row; the true number of rows is ImpRows and not that of
    // the grid.
    g->setCols(std::max(2, cols + 1));
    g->setRows(std::max(2, rows + 1));
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setRowHeightMin(240);
    g->setFontBold(false);
    for (int c = 0; c < cols; ++c) {
        const QString title = Table.titles[c].toUpper();
        const ColumnLook look = lookOf(title, bank);
        g->setText(0, c, title);
        g->setColWidth(c, look.width);
        g->setColAlignment(c, look.right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    g->setText(0, cols, QStringLiteral("Position/Status"));
    g->setColWidth(cols, rt::toTwips(g->width()));
    for (int r = 0; r < rows; ++r) {
        // Grid row r + 1 shows table row r. RowsDelete and StatusShow depend on this offset.
        for (int c = 0; c < cols; ++c) g->setText(r + 1, c, Table.rows[r].value(c));
        g->setText(r + 1, cols, Table.status.value(r));
    }
    // Titles, dates and codes show whole; a long table is measured by its first rows.
    rt::columnsToTexts(g, 2000);
    // Selects the first row under the titles across its full width.
    g->setRow(1);
    g->setCol(0);
    g->setColSel(g->cols() - 1);

    // Only a table with both a bank code and an account column can be assigned row by row. The
    // label is then green, otherwise dark red, and with the automatic on the manual choice of a
    // bank code is locked.
    const bool both = Table.blzCol >= 0 && Table.ktoCol >= 0;
    lblAutoBC->setStyleSheet(both ? QStringLiteral("color: white; background: #00c000;")
                                  : QStringLiteral("color: white; background: #800000;"));
    cboKnn[0]->setEnabled(!(both && AutoOn));
}

void IMPORT::StatusShow()
{
    const int cols = ImpCols();
    // Rewrites the status column alone; a call of ColumnMap would also reset the selected row and
    // the column widths.
    for (int r = 0; r < ImpRows(); ++r) flxgLst->setText(r + 1, cols, Table.status.value(r));
}

void IMPORT::RowsDelete()
{
    rt::Grid* g = flxgLst;
    // The selection may have been drawn in either direction: from row 5 up to row 3 makes 3 rows,
    // beginning at 3.
    const int n = std::abs(g->row() - g->rowSel()) + 1;
    if (rt::MsgBox(QStringLiteral("Löschen von ") + QString::number(n) + QStringLiteral(" Position(en)?"),
                   rt::YesNo | rt::Question | rt::DefaultButton2, QStringLiteral("Löschen"))
        == rt::Answer::Yes) {
        rt::HourGlass wait;
        g->setRedraw(false);
        const int upper = std::min(g->row(), g->rowSel());
        for (int i = 0; i < n; ++i) {
            // The grid has to keep one row below the titles, so the last remaining row is not
            // removed. The table is emptied instead and the list drawn anew.
            if (g->rows() < 3) {
                Table.rows.clear();
                Table.status.clear();
                ColumnMap();
                break;
            }
            // The same row number is used each time, because the rows below move up after each
            // removal. The lower bound protects the title row. At least three grid rows mean at
            // least two table rows here, so the limits are in order.
            const int r = std::clamp(upper, 1, ImpRows());
            // Rows, status texts and grid must shrink together, or the status of one row would
            // show beside another.
            Table.rows.erase(Table.rows.begin() + (r - 1));
            Table.status.removeAt(r - 1);
            g->removeItem(r);
        }
        g->setRedraw(true);
    }
    // Reduces the selection to one row, also when the question was answered with no.
    g->setRowSel(g->row());
    StateSet();
}

void IMPORT::StateSet()
{
    const bool ready = ImpState == 0;
    // Buttons never take the focus on a click, so it stays in the list, where the letter keys
    // work.
    for (int i = 0; i < 4; ++i) cmdKeys[i]->setFocusPolicy(Qt::NoFocus);
    // Nothing can be deleted or imported while loading or with an empty table.
    cmdKeys[2]->setEnabled(ready && ImpRows() > 0);
    cmdKeys[3]->setEnabled(ready && ImpRows() > 0);
    flxgLst->setFocusPolicy(ready ? Qt::StrongFocus : Qt::NoFocus);
    fraList->setVisible(true);
    StatusText(ready ? QStringLiteral("Importdaten - Datensätze: ") + QString::number(ImpRows())
                           + QStringLiteral(" Datenfelder: ") + QString::number(ImpCols())
                     : QStringLiteral("Importdaten - laden"));
    ListFocus();
}

void IMPORT::ListFocus()
{
    if (ImpState == 0 || ImpState == 1) QV_STD::FocusSet(flxgLst);
}

void IMPORT::StatusText(const QString& text)
{
    stbStatus->setPanelText(1, text);
    // Drawn at once, since loading and the run report their progress without returning to the
    // event loop in between.
    stbStatus->repaint();
}

void IMPORT::FormArrange()
{
    const double w = rt::scaleWidth(client()), h = rt::scaleHeight(client());
    const double fileH = 700, optH = 900, boxH = rt::toTwips(picCmdbox->height());
    fraImpFile->setGeometry(rt::toPx(60), 0, rt::toPx(std::max(0.0, w - 120)), rt::toPx(fileH));
    txtFileSpec->setGeometry(rt::toPx(120), rt::toPx(260), rt::toPx(std::max(0.0, w - 120 - 240)), rt::toPx(300));
    const double bottom = std::max(optH, boxH) + 60;
    const double listTop = fileH + 60;
    // What remains between the file frame and the lower controls, at least 600 twips. With a
    // height of 6000 and options taller than the buttons, the list starts at 760 and gets 6000 -
    // 760 - 960 - 60 = 4220; it ends at 4980, 60 above the options at 5040.
    const double listH = std::max(600.0, h - listTop - bottom - 60);
    fraList->setGeometry(rt::toPx(60), rt::toPx(listTop), rt::toPx(std::max(0.0, w - 120)), rt::toPx(listH));
    flxgLst->setGeometry(rt::toPx(60), rt::toPx(220), std::max(1, fraList->width() - rt::toPx(120)),
                         std::max(1, fraList->height() - rt::toPx(280)));
    // The status column is the one after the last table column and is given the full width of the
    // list, so long messages have room.
    if (ImpCols() >= 0) flxgLst->setColWidth(ImpCols(), rt::toTwips(flxgLst->width()));
    fraOptions->setGeometry(rt::toPx(60), rt::toPx(h - optH - 60), rt::toPx(8000), rt::toPx(optH));
    picCmdbox->move(rt::toPx(w) - picCmdbox->width() - rt::toPx(120), rt::toPx(h - boxH - 60));
}

// ---- the run -----------------------------------------------------------------------------------

void IMPORT::ImportRun()
{
    Context.typ = ImportTyp;
    // Works on the table as edited in the list, so deleted rows are not imported. The outcome of
    // each row is then taken from Table.status; the status bar keeps the last message of the run,
    // as StateSet is not called.
    Import::Run(Table, Context);
    StatusShow();
}
