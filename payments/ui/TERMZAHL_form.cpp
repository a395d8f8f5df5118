// The payment-dates window's frames, menus, commands, key-date input, evaluation and
// closing.
#include "TERMZAHL.h"

#include "ADR_F.h"
#include "Busy.h"
#include "CMNDLG_dialogs.h"
#include "DatePicker.h"
#include "Dialogs.h"
#include "Globals.h"
#include "Grid.h"
#include "JoinFilled.h"
#include "MDT_F.h"
#include "PrnGlobals.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "TRMZAHL_run.h"
#include "Windows.h"
#include "dlgDrCopy.h"
#include "dlgParmTrmZahl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

using TRMZAHL_F::Prm;
using TRMZAHL_F::Trm;

namespace {

// Both limits are in twips, 1440 to the inch. setMinimumSize needs them converted by toPx, while
// FormPlace in Load() gets them unconverted, so a new value has to stay in twips.
constexpr double MinWidth = 11400;    // twips
constexpr double MinHeight = 8600;

// Packed years count from 1900, so a stored 124 becomes 2024. A null packed date becomes an
// invalid QDate. ParmVals() makes the opposite conversion.
QDate toDate(const rt::PackedDate& d) { return d.isNull() ? QDate() : QDate(d.year() + 1900, d.month(), d.day()); }

} // namespace

// ---- frames ---------------------------------------------------------------------------------

void TERMZAHL::buildFrames(QWidget* top)
{
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);

    fraStatus = new QGroupBox(QStringLiteral("Status"), top);
    auto* g = new QGridLayout(fraStatus);
    // The order of the labels fixes the index of the fields: label 0 belongs to the date picker
    // and label i to txtStatus[i - 1], so "Zahlbank" at 6 lands in txtStatus[5]. ParmShow() and
    // InfoShow() write by these indexes.
    const char* labels[7] = {"Termine zum", "Ltz. Bearbeitung am", "Anzahl Termine", "Verbindlichkeiten",
                             "markiert", "Absender", "Zahlbank"};
    DTPicker = new rt::DatePicker(fraStatus);
    DTPicker->setTabStop(false);
    DTPicker->editor()->installEventFilter(this);
    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(QString::fromUtf8(labels[i]), fraStatus);
        const int r = i;
        g->addWidget(l, r, 0);
        if (i == 0) {
            g->addWidget(DTPicker, r, 1);
            continue;
        }
        auto* t = new QLineEdit(fraStatus);
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::ClickFocus);
        t->installEventFilter(this);
        if (i >= 1 && i <= 4) t->setAlignment(i == 1 ? Qt::AlignLeft : Qt::AlignRight);
        txtStatus.set(i - 1, t);
        g->addWidget(t, r, 1);
    }
    row->addWidget(fraStatus, 3);

    fraInfo = new QGroupBox(QStringLiteral("Mandant / Akt. Monat"), top);
    auto* v = new QGridLayout(fraInfo);
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(fraInfo);
        lblInfo.set(i, l);
        l->installEventFilter(this);
    }
    v->addWidget(lblInfo[0], 0, 0, 1, 2);
    v->addWidget(lblInfo[1], 1, 0);
    v->addWidget(lblInfo[2], 2, 0);
    // The client number spans rows 1 and 2 in the second column, beside the month and the kind.
    v->addWidget(lblInfo[3], 1, 1, 2, 1);
    // The client number in a large bold box: light cyan on black.
    QFont big = lblInfo[3]->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() * 2);
    lblInfo[3]->setFont(big);
    lblInfo[3]->setAlignment(Qt::AlignCenter);
    lblInfo[3]->setAutoFillBackground(true);
    lblInfo[3]->setStyleSheet(QStringLiteral("background: black; color: #80FFFF;"));
    // The empty row 3 takes the spare height, which keeps the labels together at the top of the
    // frame.
    v->setRowStretch(3, 1);
    row->addWidget(fraInfo, 2);
}

// Builds the four menus once. Load() can run again after a close, and the test for menu 1 then
// keeps them from being added twice. The menu numbers 1 to 4 are the groups CmdExec() switches on,
// and the caption indexes are its items. The list grid must exist already, because the right click
// is connected here.
void TERMZAHL::MenuInit()
{
    if (menuArray(1)) return;
    rt::MenuArray* m = addMenu(QStringLiteral("&Termine"), 1);
    m->setCaption(0, QStringLiteral("&Parameter"));
    m->setCaption(1, QStringLiteral("&zum.."));
    m->setCaption(2, QStringLiteral("-"));
    // cmdTermine() has no case for 9; its default branch closes the window.
    m->setCaption(9, QStringLiteral("&Schließen"));
    m = addMenu(QStringLiteral("&Bearbeiten"), 2);
    // The place in this array is the item number, and ListItem names the same numbers: "Eingabe
    // Position" at 7 is mnuEdit, "Kopieren" at 11 is mnuCopy. An entry put in between would shift
    // the commands behind it.
    const char* edit[12] = {"Position &Markieren",         "Position Status &vor", "Position Status &zurück", "-",
                            "&Zahlungsformular einrichten", "&Sammlerformular einrichten", "-", "&Eingabe Position",
                            "Position &Löschen",            "Position E&infügen",   "&Sortieren der Terminlist",
                            "&Kopieren"};
    for (int i = 0; i < 12; ++i) m->setCaption(i, QString::fromUtf8(edit[i]));
    m = addMenu(QStringLiteral("&Druck/Zahlungsanweisungen"), 3);
    m->setCaption(0, QStringLiteral("&Verbindlichkeitenliste drucken.."));
    m->setCaption(1, QStringLiteral("&Markierte Verbindlichkeiten drucken.."));
    m->setCaption(2, QStringLiteral("&Zahlungsanweisungen erstellen.."));
    m->setCaption(3, QStringLiteral("-"));
    m->setCaption(4, QStringLiteral("&Clearing (DTA erstellen)"));
    m = addMenu(QStringLiteral("&Hilfe"), 4);
    m->setCaption(0, QStringLiteral("&Info zur Software.."));
    m->setCaption(1, QStringLiteral("&Hilfe zum Thema"));
    // The edit menu also opens on a right click into the list.
    flxgList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(flxgList, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // While a key date or a position is being entered, the right click only gives the focus
        // back and opens no menu.
        if (State != 0) return ListFocus();
        menuArray(2)->popup(flxgList->viewport()->mapToGlobal(p));
    });
}

// ---- the window's life ----------------------------------------------------------------------

void TERMZAHL::Load()
{
    if (Loaded) return;
    Loaded = true;
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle(QV_Sys::ProgTitle + QStringLiteral(" - Erinnerungs-Termine"));
    StatusText(QString());
    picList->hide();
    // State and Activated are reset here so that a window loaded again after closing goes through
    // its first activation once more.
    State = 0;
    Activated = false;
    MenuInit();
    // Without a current client number the one from MdtLast() is taken. Client record and settings
    // must both be read before InfoShow(), which shows values from each.
    if (MDT_F::MdtNr <= 0) MDT_F::MdtNr = MDT_F::MdtLast();
    MDT_F::MdtFile(QStringLiteral("get"), MDT_F::MdtNr);
    TRMZAHL_F::Parms(QStringLiteral("init"));
    TRMZAHL_F::Parms(QStringLiteral("load"));
    InitGrids();
    InfoShow();
    StateSet();
    setMinimumSize(rt::toPx(MinWidth), rt::toPx(MinHeight));
    if (MainForm) QV_Sys::FormPlace(this, MainForm, MinWidth, MinHeight, 10);
}

void TERMZAHL::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // A window shown without Load() stays passive: it neither locks nor evaluates a list.
    if (Loaded && !Activated) Activate();
}

void TERMZAHL::Activate()
{
    if (Activated) return;
    // Set before any work, so that a further show event, for instance while the message box below
    // is open, does not start a second activation.
    Activated = true;
    Trm.SumBetrag = 0;
    Trm.SumMarkiert = 0;
    Trm.PosAnz = 0;
    ParmShow();
    // Only a return of 1 means that the list is locked. In every other case the evaluation is not
    // reached and the window closes with nothing saved.
    if (TRMZAHL_F::TrmFile(QStringLiteral("lock"), MDT_F::MdtNr) != 1) {
        rt::MsgBox(QStringLiteral("Die Daten sind in Bearbeitung!"), rt::OkOnly | rt::Critical, windowTitle());
        TRMZAHL_F::TrmFile(QStringLiteral("unlock"), MDT_F::MdtNr);
        closeUntouched();
        return;
    }
    // As if the key-date input were ended at once: the list on today.
    State = 1;
    ParmInput(QStringLiteral("exit"));
}

void TERMZAHL::closeUntouched()
{
    // Makes closeEvent() skip the saving of settings and list, so the data held by the other copy
    // is not overwritten from here.
    untouched_ = true;
    // Not from inside the show that activated the window: once it is on the screen.
    QPointer<TERMZAHL> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->close();
    });
}

void TERMZAHL::InfoShow()
{
    const MDT_F::MdtRecord& m = MDT_F::Mdt;
    lblInfo[0]->setText(QV_STD::JoinFilled({m.Name.str(), m.Ort.str(), m.Strasse.str()}));
    lblInfo[1]->setText(QV_STD::MonthName(m.AktMonat) + QStringLiteral(" ") + QString::number(m.AktJahr + 1900));
    lblInfo[2]->clear();
    // Pads to three digits: client 7 shows as "007", while 1234 keeps its four digits.
    lblInfo[3]->setText(QString::number(MDT_F::MdtNr).rightJustified(3, QChar('0')));
    txtStatus[4]->clear();
    txtStatus[5]->clear();
    // Sender and bank were cleared above, so they stay blank when no sender is set or its address
    // cannot be read.
    if (Prm.AbsIdx <= 0) return;
    // The address group is chosen before the read, as the index is looked up through this shared
    // header.
    ADR_F::AdrHead.Grp = "KRD";
    if (ADR_F::AdrFile(QStringLiteral("get"), Prm.AbsIdx) != 1) return;
    const ADR_F::AdrRecord& a = ADR_F::Adr;
    const ADR_F::AdrValRecord& v = ADR_F::AdrVal;
    txtStatus[4]->setText(a.Code.str().trimmed() + QStringLiteral(" - ") + a.Name.str().trimmed() + QStringLiteral(", ")
                          + a.Ort.str().trimmed());
    txtStatus[5]->setText(v.BankName.str().trimmed() + QStringLiteral(" - BLZ: ") + v.BankBLZ.str().trimmed()
                          + QStringLiteral(" - KtoNr.: ") + v.BankKtoNr.str().trimmed());
}

void TERMZAHL::ParmShow()
{
    if (!DTPicker) return;
    DTPicker->setValue(toDate(Prm.StichDatum));
    txtStatus[0]->setText(QV_STD::PackedToTextLong(Prm.BearbDatum));
    txtStatus[1]->setText(QString::number(Trm.PosAnz));
    txtStatus[2]->setText(QV_STD::AmtFormat(0, 2, Trm.SumBetrag));
    txtStatus[3]->setText(QV_STD::AmtFormat(0, 2, Trm.SumMarkiert));
}

void TERMZAHL::ParmVals()
{
    const QDate d = DTPicker->value();
    // An invalid date in the picker leaves the previous key date standing. The year is stored less
    // 1900, so 2024 becomes 124.
    if (d.isValid()) Prm.StichDatum = rt::PackedDate(d.year() - 1900, d.month(), d.day());
}

void TERMZAHL::ParmInput(const QString& cmd)
{
    if (cmd == QLatin1String("start")) {
        // A changed list is saved first, also one whose last position was deleted.
        ListSave();
        picList->hide();
        // The totals and the position count may be zeroed only after ListSave() above; in the
        // other order the list would already count as empty when it is saved.
        Trm.SumBetrag = 0;
        Trm.SumMarkiert = 0;
        Trm.PosAnz = 0;
        ParmShow();
        const int year = MDT_F::Mdt.AktJahr + 1900;
        // The key date may lie from ten years before the client's current year up to that year's
        // end: AktJahr 124 allows 01.01.2014 to 31.12.2024.
        DTPicker->setRange(QDate(year - 10, 1, 1), QDate(year, 12, 31));
        DTPicker->setTabStop(true);
        State = 1;
        StateSet();
        ListFocus();
        return;
    }
    if (cmd != QLatin1String("exit")) return;
    StatusText(QString());
    ParmVals();
    DTPicker->setTabStop(false);
    State = 0;
    StartAuswertung();
}

void TERMZAHL::StartAuswertung()
{
    StatusText(QStringLiteral("Auswertung .."));
    picList->hide();
    // Lets the status text and the hidden list be painted before the long evaluation. User input
    // is held back, so no key or click can start a command in between.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    {
        rt::HourGlass wait;
        // The evaluation comes first because ParmShow(), the rows and the sum row all show its
        // results. AktPos goes back to 1 before ListInit() sets the scroll range.
        TRMZAHL_F::Auswertung(MDT_F::MdtNr);
        ParmShow();
        AktPos = 1;
        ListInit();
        ListShow();
        SumShow();
    }
    State = 0;
    StateSet();
    ListFocus();
}

void TERMZAHL::ListSave()
{
    rt::HourGlass wait;
    TRMZAHL_F::ListSave(MDT_F::MdtNr);
}

// ---- commands -------------------------------------------------------------------------------

void TERMZAHL::HotKey(int keyAscii) { hotKey(keyAscii); }

void TERMZAHL::CmdExec(int group, int item)
{
    // "zum.." during the key-date input only returns the focus to it. Any other command is dropped
    // while State is not 0, so nothing changes the list under an open input.
    if (State == 1 && group == 1 && item == 1) return ListFocus();
    if (State != 0) return;
    switch (group) {
    case 1: cmdTermine(item); return;
    case 2: cmdBearbeiten(item); return;
    case 3: cmdDruck(item); return;
    case 4:
        if (item == 0) {
            QV_Sys::ProgInfo(QStringLiteral("TERMZAHL"));
        } else if (item == 1) {
            CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), HelpContext);
        }
        return;
    default: return;
    }
}

void TERMZAHL::cmdTermine(int item)
{
    switch (item) {
    case 0: {
        // The list is saved before the dialog because the "exit" step below evaluates it anew.
        ListSave();
        {
            dlgParmTrmZahl dlg(this);
            dlg.showModal();
        }
        TRMZAHL_F::Parms(QStringLiteral("save"));
        InfoShow();
        State = 1;
        ParmInput(QStringLiteral("exit"));
        return;
    }
    case 1: ParmInput(QStringLiteral("start")); return;
    default: CloseCmd(); return;
    }
}

void TERMZAHL::FormSetup(int item)
{
    // A reference into the settings: item 4 means the transfer form, any other item the collector
    // form. The assignment further down therefore changes Prm directly, and a cancelled file
    // dialog returns before it.
    QString& file = item == 4 ? Prm.FormFileName : Prm.SamlFileName;
    QString name = file;
    QString folder = Prm.TextFilePath;
    int cancelled = 0;
    CMNDLG::FileOpenDlg(name, folder, QStringLiteral("*.rtf;*.txt;*.ptx"), QStringLiteral("Formular öffnen"), 0,
                        cancelled);
    if (cancelled != 0) return ListFocus();
    file = name;
    Prm.TextFilePath = QV_FIL::PathSlash(folder);
    QString docFolder = Prm.TextFilePath;
    int help = HelpContext;
    // When DocOpenDlg returns 0 the new names stay in Prm unsaved until the settings are next
    // written, such as on closing.
    if (CMNDLG::DocOpenDlg(docFolder, name, QString(), help) != 0) TRMZAHL_F::Parms(QStringLiteral("save"));
    ListFocus();
}

void TERMZAHL::cmdDruck(int item)
{
    if (item == 4) {
        // SubCall is 1 only for the duration of the Open call and is put back to 0 straight after
        // it.
        SubCall = 1;
        Windows::Open(Windows::Target::CLEARING, QStringLiteral("Clearing"));
        SubCall = 0;
        return ListFocus();
    }
    if (item < 0 || item > 2) return;
    if (Trm.PosAnz <= 0) {
        rt::MsgBox(QStringLiteral("Es liegen keine Posten vor."), rt::OkOnly);
        return ListFocus();
    }
    if (item == 0 || item == 1) {
        const QString info = item == 0 ? QStringLiteral("Ausdruck Verbindlichkeitsliste")
                                       : QStringLiteral("Ausdruck markierte Posten");
        if (dlgDrCopy::Ask(this, QStringLiteral("Drucken"), info, Copies)) {
            Copies = PrnCopies;
            PrintData(item);
        } else {
            // The number of copies is kept even when the dialog is cancelled, so it is offered
            // again next time.
            Copies = PrnCopies;
        }
        return ListFocus();
    }
    bool go = false;
    if (Prm.ClgFlag > 0) {
        go = rt::MsgBox(QStringLiteral("Überweisungs-Clearing durchführen?"), rt::OkCancel | rt::Question,
                        QStringLiteral("Lastschriften"))
             == rt::Answer::Ok;
        // With clearing the orders become collector items and nothing is printed, so no copies are
        // asked for.
        Copies = 0;
    } else {
        go = dlgDrCopy::Ask(this, QStringLiteral("Drucken"), QStringLiteral("Ausdruck Zahlungsanweisungen"), Copies);
        Copies = PrnCopies;
    }
    if (!go) return ListFocus();
    // A 0 means the order run came to its end, which may have set a new processing date in Prm;
    // that is why the settings are saved. A 1 means it gave up early, for example without a sender
    // bank.
    if (PrintData(2) == 0) TRMZAHL_F::Parms(QStringLiteral("save"));
    // The run may have marked positions as paid, so the due marks are worked out again before
    // rows, sums and status fields are redrawn.
    TRMZAHL_F::DueMark();
    ListShow();
    SumShow();
    ParmShow();
    if (Prm.ClgFlag >= 1
        && rt::MsgBox(QStringLiteral("Soll die Clearingdatei erstellt werden?"), rt::OkCancel | rt::Question)
               == rt::Answer::Ok)
        cmdDruck(4);
    ListFocus();
}

// ---- closing --------------------------------------------------------------------------------

void TERMZAHL::CloseCmd()
{
    // Tells closeEvent() that the request comes from the window's own command, which skips the
    // test for an open input. closeEvent() clears the flag again.
    closing_ = true;
    close();
}

void TERMZAHL::reject()
{
    // Escape and the window manager's close come here: the close request of the window.
    close();
}

void TERMZAHL::closeEvent(QCloseEvent* e)
{
    // The window's own close: QDialog's would reject, which comes back here.
    if (!Loaded) return e->accept();
    // A close from outside during an input is refused, and the focus returns to the input. An
    // untouched close passes in any state, as it has nothing to save.
    if (!untouched_ && !closing_ && State != 0) {
        e->ignore();
        rt::MsgBox(QStringLiteral("Zunächst bitte die Eingabe beenden!"), rt::OkOnly | rt::Exclamation);
        ListFocus();
        return;
    }
    if (!untouched_) {
        if (!closing_) QV_STD::FocusSet(cmdKeys[0]);
        // The unlock comes last: another copy could otherwise lock and read the list before this
        // one has written it.
        TRMZAHL_F::Parms(QStringLiteral("save"));
        ListSave();
        TRMZAHL_F::TrmFile(QStringLiteral("unlock"), MDT_F::MdtNr);
    }
    closing_ = false;
    untouched_ = false;
    // With Loaded cleared, the same window object can go through Load() again, and a further close
    // request is accepted at once without saving twice.
    Loaded = false;
    if (MainForm) {
        QV_Sys::FormPlace2(this, MainForm, 0, 0, 10);
        MainForm->activateWindow();
    }
    e->accept();
}
