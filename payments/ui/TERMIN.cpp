// The due scheduled entries window.
#include "TERMIN.h"

#include "CMNDLG_dialogs.h"
#include "Dialogs.h"
#include "FIBU_U_month.h"
#include "Fit.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "SLL_F.h"
#include "Windows.h"
#include "JoinFilled.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <map>

namespace {

// Kept beside the kind number in Qt::UserRole, so that tickHighlighted can compare the date
// without parsing the line's text.
constexpr int DateRole = Qt::UserRole + 1;   // the due date of a line, as packed characters

const QString StatusReady = QStringLiteral("Termine/Sollstellung");

// Function codes handed back to the main window, by kind code.
const std::map<QString, QString>& handOver()
{
    // Kinds in this map are not carried out here: SllExec puts the function code into RunFile and
    // closes the window, and the opener receives the code.
    static const std::map<QString, QString> m = {
        {"STF", "MESTF"},  {"VGL", "MEVGL"},  {"MMD", "MEMOD"},  {"KRD", "KRDOFP"},
        {"LSD", "DBTOFP"}, {"LSM", "MTROFP"}, {"LSE", "EGTOFP"}, {"ZTR", "TRMZAHL"},
    };
    return m;
}

// The kinds the rental and condominium editions carry out in this window.
bool isRunKind(const QString& code)
{
    // runKind treats MTE and WGS as monthly debits and the other four as prepayment changes. A
    // code added here without a branch of its own would run as a prepayment change.
    static const QStringList runs = {"MTE", "WGS", "BKV", "HKV", "BKZ", "WGV"};
    return runs.contains(code);
}

// a is not later than b.
bool notLater(const rt::PackedDate& a, const rt::PackedDate& b) { return !(b.b < a.b); }

// Pads with zeros to three digits: 7 becomes 007.
QString nr3(int n) { return QStringLiteral("%1").arg(n, 3, 10, QChar('0')); }

// Years are counted from 1900, so 126 prints as 2026.
QString monthYear(int month, int yearValue) { return QV_STD::MonthName(month) + " " + QString::number(yearValue + 1900); }

// The simplified bookkeeping of rents (bit 0) or house money (bit 1), by the client
// company's parameter bits or the global option bits of the table header.
bool simpleBookkeeping(int bit)
{
    // Reading record 0 overwrites the global header, so the caller's copy is saved first and put
    // back after the option bits are taken. The client company's own bits come from Mdt, which
    // must already be loaded.
    const MDT_F::MdtHeader keep = MDT_F::MdtHead;
    MDT_F::MdtFile(QStringLiteral("get"), 0);
    const qint16 opt = MDT_F::MdtHead.OptBits;
    MDT_F::MdtHead = keep;
    // Either source is enough to make the bookkeeping simplified; a cleared client bit does not
    // override a set global one.
    return QV_STD::BitTest(MDT_F::Mdt.ParmBits, bit) == 1 || QV_STD::BitTest(opt, bit) == 1;
}

} // namespace

// Decides whether the list covers the two debit kinds, whether the bookkeeping frame shows and
// whether runKind may be reached.
bool TERMIN::RentalEdition()
{
    // When set, this function's answer replaces the test of the product names.
    if (RentalEditionSeam) return RentalEditionSeam();
    const QString edition = QV_Sys::EditionName().toUpper();
    return edition.contains(QStringLiteral("WEG")) || edition.contains(QStringLiteral("VERMIETEN"))
           || QV_Sys::FamilyName().toUpper().contains(QStringLiteral("MALDRONE"));
}

// Builds the window with its frames hidden and Start disabled. TrmInfoShow and TrmTest fill and
// show the frames later, once Activate has a client company to work with. Buttons and menu items
// both end in TrmCmd with the same command words.
TERMIN::TERMIN(QWidget* owner) : rt::Form(owner ? owner : MainForm, rt::Form::Dialog)
{
    setObjectName(QStringLiteral("TERMIN"));
    QWidget* c = client();

    fraInfo = new QGroupBox(QStringLiteral("Mandant/Akt.Monat"), c);
    auto* infoLay = new QGridLayout(fraInfo);
    for (int i = 0; i <= 2; ++i) {
        auto* t = new QLineEdit(fraInfo);
        t->setReadOnly(true);
        t->setFrame(false);
        t->setStyleSheet(QStringLiteral("background: transparent;"));
        // Only a click into a box asks for another client company.
        t->setFocusPolicy(Qt::ClickFocus);
        // The filter turns focus on any of the three boxes into the client choice.
        t->installEventFilter(this);
        txtInfo.set(i, t);
    }
    txtInfo[1]->setAlignment(Qt::AlignRight);
    txtInfo[2]->setMaximumWidth(rt::toPx(600));
    infoLay->addWidget(txtInfo[0], 0, 0, 1, 2);
    infoLay->addWidget(txtInfo[1], 1, 0);
    infoLay->addWidget(txtInfo[2], 1, 1);

    fraBuMethode = new QGroupBox(QStringLiteral("Buchungsmethodik"), c);
    auto* buLay = new QVBoxLayout(fraBuMethode);
    lblLedraMVW = new QLabel(QStringLiteral("Miete"), fraBuMethode);
    lblLedraWEG = new QLabel(QStringLiteral("Wohngeld"), fraBuMethode);
    buLay->addWidget(lblLedraMVW);
    buLay->addWidget(lblLedraWEG);
    fraBuMethode->hide();

    fraTerms = new QGroupBox(QStringLiteral("Termine "), c);
    auto* termLay = new QVBoxLayout(fraTerms);
    lstTerms = new QListWidget(fraTerms);
    lstTerms->setToolTip(QString::fromUtf8("Markieren Sie einen fälligen Termin mit der Maus und klicken Sie Start oder Löschen"));
    lstTerms->installEventFilter(this);
    termLay->addWidget(lstTerms);
    fraTerms->hide();

    cmdKeys.set(1, new QPushButton(QStringLiteral("&Start"), c));
    cmdKeys.set(2, new QPushButton(QString::fromUtf8("&Löschen"), c));
    cmdKeys.set(3, new QPushButton(QStringLiteral("&Hilfe"), c));
    cmdKeys.set(0, new QPushButton(QString::fromUtf8("&Schließen"), c));
    auto* keys = new QHBoxLayout;
    // Index 0 is Close and stands last in the row, although it has the lowest number.
    for (int i : {1, 2, 3, 0}) keys->addWidget(cmdKeys[i]);

    auto* lay = new QVBoxLayout(c);
    lay->addWidget(fraInfo);
    lay->addWidget(fraBuMethode);
    lay->addWidget(fraTerms, 1);
    lay->addLayout(keys);
    setCancelButton(cmdKeys[0]);
    // Enter starts nothing until lstTermsClick finds a ticked line and makes Start the default
    // button.
    setDefaultButton(nullptr);

    stbStatus = statusBar();
    stbStatus->setPanelCount(3);
    stbStatus->setPanelText(1, QStringLiteral("Status"));
    stbStatus->setPanelText(2, QString::fromUtf8("Fälliger Termin!"));
    stbStatus->panel(2)->setStyleSheet(QStringLiteral("color: red;"));
    stbStatus->setPanelText(3, Heute);
    stbStatus->panel(2)->hide();

    rt::MenuArray* terms = addMenu(QStringLiteral("&Termine"), GTerms);
    terms->setCaption(mnuStart, QStringLiteral("&Start"));
    terms->setCaption(mnuDel, QString::fromUtf8("&Löschen"));
    terms->setCaption(mnuChangeMonth, QStringLiteral("&Monatswechsel"));
    terms->setCaption(3, QStringLiteral("-"));
    terms->setCaption(mnuMdtChange, QStringLiteral("Mandant&wahl.."));
    terms->setCaption(5, QStringLiteral("-"));
    terms->setCaption(mnuClose, QString::fromUtf8("&Schließen"));
    rt::MenuArray* help = addMenu(QStringLiteral("&Hilfe"), GHelp);
    help->setCaption(mnuInfoSw, QStringLiteral("&Info zur Software.."));
    help->setCaption(mnuHelpSw, QStringLiteral("&Hilfe zur Software"));
    help->item(mnuHelpSw)->setShortcut(QKeySequence(Qt::Key_F1));

    connect(cmdKeys[1], &QPushButton::clicked, this, [this] { TrmCmd(QStringLiteral("trmstart")); });
    connect(cmdKeys[2], &QPushButton::clicked, this, [this] { TrmCmd(QStringLiteral("del")); });
    connect(cmdKeys[3], &QPushButton::clicked, this, [this] { TrmCmd(QStringLiteral("helpsw")); });
    connect(cmdKeys[0], &QPushButton::clicked, this, [this] { TrmCmd(QStringLiteral("close")); });
    // Both signals are needed: a click on the line that is already current changes no row, and
    // moving by keyboard gives no click. When both arrive, the handler merely works out the same
    // state again.
    connect(lstTerms, &QListWidget::itemClicked, this, [this] { lstTermsClick(); });
    connect(lstTerms, &QListWidget::currentRowChanged, this, [this] { lstTermsClick(); });

    // Load.
    resize(rt::toPx(6450), rt::toPx(4020));
    // Fixes the window at the size set just before.
    setFixedSize(size());
    setWindowTitle("Quorvane " + QV_Sys::FamilyName() + " - Termine");
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setProperty("helpContext", HelpContext);
    fraInfo->hide();
    txtInfo[0]->clear();
    txtInfo[1]->clear();
    startEnable(false);
}

// ---- events ---------------------------------------------------------------------------

void TERMIN::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // Only the first show schedules an activation; later ones come through changeEvent.
    if (shown_) return;
    shown_ = true;
    // After the show has finished, so that a close at activation ends a modal run.
    QTimer::singleShot(0, this, [this] { Activate(); });
}

void TERMIN::changeEvent(QEvent* e)
{
    rt::Form::changeEvent(e);
    // The event is sent on losing activation as well, hence the test for the active window. Before
    // the first show nothing may run, as showEvent schedules that activation itself.
    if (e->type() == QEvent::ActivationChange && shown_ && isActiveWindow() && isVisible()) Activate();
}

bool TERMIN::eventFilter(QObject* watched, QEvent* e)
{
    // The tick is worked out again whenever the list gains or loses the focus.
    if (watched == lstTerms && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) tickHighlighted();
    if (e->type() == QEvent::FocusIn && txtInfo.indexOf(watched) >= 0) {
        // After the focus change has finished: the choice is a modal dialog.
        QTimer::singleShot(0, this, [this] { TrmCmd(QStringLiteral("mdt")); });
    }
    // The event is passed on, so list and boxes still handle their focus change.
    return rt::Form::eventFilter(watched, e);
}

void TERMIN::done(int r)
{
    // Closed: no activation runs any more (a focus change may still report one).
    closed_ = true;
    rt::Form::done(r);
}

// Maps menu items to the command words the buttons use. In the help group, whatever is not the
// info item opens the help.
void TERMIN::Dispatch(int group, int item)
{
    if (group == GTerms) {
        switch (item) {
        case mnuStart: TrmCmd(QStringLiteral("trmstart")); break;
        case mnuDel: TrmCmd(QStringLiteral("del")); break;
        case mnuChangeMonth: TrmCmd(QStringLiteral("mnt")); break;
        case mnuMdtChange: TrmCmd(QStringLiteral("mdt")); break;
        case mnuClose: TrmCmd(QStringLiteral("close")); break;
        default: break;
        }
    } else if (group == GHelp) {
        TrmCmd(item == mnuInfoSw ? QStringLiteral("infosw") : QStringLiteral("helpsw"));
    }
}

// ---- activation -----------------------------------------------------------------------

void TERMIN::Activate()
{
    // Showing the window, message boxes and doEvents below can all bring another activation while
    // this one is still running; it is dropped here.
    if (activating_ || closed_) return;
    activating_ = true;
    // Clears the flag on every way out, including the early returns. A flag left set would block
    // all later activations.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{activating_};

    // A function code left from an earlier command would make TrmCmd take the window for closed.
    RunFile.clear();
    // Opened by another window, it closes at once when nothing is due. Opened on its own, it stays
    // open without due entries but needs a client company.
    if (SubCall != 0) {
        if (TrmTest() == 0) {
            done(Rejected);
            return;
        }
        show();
        rt::doEvents();
    } else if (MDT_F::MdtNr <= 0) {
        show();
        rt::MsgBox(QString::fromUtf8("Bitte wählen Sie zunächst einen Mandanten."), rt::OkOnly | rt::Critical,
                   QStringLiteral("Terminverwaltung"));
        done(Rejected);
        return;
    }
    // Runs once per client company and month. TrmCmd clears initialised_ after a month change or a
    // client choice, so that the data is loaded again.
    if (!initialised_) {
        MDT_F::MdtFile(QStringLiteral("get"), MDT_F::MdtNr);
        TrmInfoShow();
        show();
        rt::doEvents();
        // After a month change from the menu, monthChanged_ keeps the same activation from
        // starting a second one.
        if (!monthChanged_ && FIBU_U::MonthDue() == -1) FIBU_U::MonthChange(MDT_F::MdtNr);
        // The month change may have moved the current month, so the client record is read and
        // shown again before TrmTest derives the month's end from it.
        MDT_F::MdtFile(QStringLiteral("get"), MDT_F::MdtNr);
        TrmInfoShow();
        update();
        const bool due = TrmTest() != 0;
        achtungShow(due);
        if (due) rt::beep();
        initialised_ = true;
        monthChanged_ = false;
    }
    // From here on the code runs at every activation, also when nothing had to be loaded.
    statusText(StatusReady);
    TrmFocus();
}

void TERMIN::TrmInfoShow()
{
    using MDT_F::Mdt;
    // Everything is hidden first and shown again only where it applies, so nothing of the previous
    // client company stays visible.
    fraInfo->hide();
    fraBuMethode->hide();
    lblLedraMVW->hide();
    lblLedraWEG->hide();
    txtInfo[0]->setText(nr3(MDT_F::MdtNr) + " - " + QV_STD::JoinFilled({Mdt.Name.str(), Mdt.Ort.str(), Mdt.Strasse.str()}));
    // The client line shows whole: its box asks the frame for the room.
    rt::growToText({txtInfo[0]});
    rt::showStart(txtInfo[0]);
    txtInfo[1]->setText(monthYear(Mdt.AktMonat, Mdt.AktJahr));
    // Outside the rental edition the kind box holds a blank and the bookkeeping frame stays
    // hidden.
    if (!RentalEdition()) {
        txtInfo[2]->setText(QStringLiteral(" "));
    } else {
        const bool weg = MDT_F::MdtIsWeg(MDT_F::MdtNr) == 1;
        txtInfo[2]->setText(weg ? QStringLiteral("WEG") : QStringLiteral("MVW"));
        const QString opaque = QStringLiteral("background: #FFFF80;");
        // Bit 0 stands for rents and bit 1, asked further down, for house money. A simplified
        // method is marked by a yellow background.
        const bool simpleRent = simpleBookkeeping(0);
        lblLedraMVW->setText(simpleRent ? QStringLiteral("Vereinfachte Mietebuchhaltung!!")
                                        : QString::fromUtf8("Vollständige Mietebuchhaltung"));
        lblLedraMVW->setStyleSheet(simpleRent ? opaque : QString());
        lblLedraMVW->show();
        // The house-money line appears only for a WEG client; the rent line appears for both
        // kinds.
        if (weg) {
            const bool simpleHouse = simpleBookkeeping(1);
            lblLedraWEG->setText(simpleHouse ? QStringLiteral("Vereinfachte Wohngeldbuchhaltung!!")
                                             : QString::fromUtf8("Vollständige Wohngeldbuchhaltung"));
            lblLedraWEG->setStyleSheet(simpleHouse ? opaque : QString());
            lblLedraWEG->show();
        }
        fraBuMethode->show();
    }
    fraInfo->show();
}

// ---- the list -------------------------------------------------------------------------

int TERMIN::TrmTest()
{
    using MDT_F::Mdt;
    // Rebuilds the list from the due dates in the file and returns -1 when at least one entry is
    // due, otherwise 0. The frame is hidden during the rebuild, and Start is disabled because the
    // selection is lost with the old lines.
    fraTerms->hide();
    rt::doEvents();
    rt::HourGlass wait;
    startEnable(false);

    const int mdt = MDT_F::MdtNr;
    // Stays as constructed when the file cannot be opened or its header not read; the list then
    // shows only what is filled in below.
    SLL_F::SllHeader head;
    if (SLL_F::SllFile(QStringLiteral("open"), mdt) >= 0 && SLL_F::SllFile(QStringLiteral("get"), mdt, 0) == 1)
        head = SLL_F::SllHead;

    // Slots 0 to 13 are listed in every edition; 14 and 15, the house-money and rent debits, only
    // in the rental edition.
    int last = 13;
    if (RentalEdition()) {
        // The rent and house-money debits are due from the current month on.
        last = 15;
        const rt::PackedDate first(Mdt.AktJahr, Mdt.AktMonat, 1);
        // Only an empty slot gets the first of the current month; a stored date is kept. Slot 14
        // is filled for WEG clients only.
        if (head.SllDue[15].isNull()) head.SllDue[15] = first;
        if (MDT_F::MdtIsWeg(mdt) == 1 && head.SllDue[14].isNull()) head.SllDue[14] = first;
        SLL_F::SllHead.SllDue[15] = head.SllDue[15];
        SLL_F::SllHead.SllDue[14] = head.SllDue[14];
    }

    today_ = QV_STD::DateToPackedDate(Heute);
    // The last day of the client company's current month, not of the calendar month.
    // tickHighlighted uses it later, so it must be set before a line can be highlighted.
    monthEnd_ = rt::PackedDate(Mdt.AktJahr, Mdt.AktMonat, QV_STD::DaysInMonth(Mdt.AktMonat, Mdt.AktJahr));

    int result = 0;
    {
        // Without the blocker, clearing and filling would send currentRowChanged and run
        // lstTermsClick on a half-built list.
        const QSignalBlocker block(lstTerms);
        lstTerms->clear();
        for (int k = 0; k <= last; ++k) {
            const rt::PackedDate due = head.SllDue[k];
            if (due.isNull()) continue;
            // The layout is read back elsewhere: eight characters of date and three of " - " put
            // the kind code at offset 11, where SllExec and TrmDelete cut it out. Another date
            // format or separator would break both.
            QString line = QV_STD::PackedToText(due) + " - " + SLL_F::SllKindName(k);
            if (k == 14 || k == 15) line += monthYear(due.month(), due.year());
            auto* item = new QListWidgetItem(line, lstTerms);
            item->setData(Qt::UserRole, k);
            item->setData(DateRole, due.chars());
            // The box shows whether the entry is due; the user does not tick it.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // Both limits must be met. With February as current month and today the 10th, an entry
            // for the 5th is due and one for the 20th is not. One for 1 March is not due even if
            // today is already 5 March, until the month is changed.
            const bool isDue = notLater(due, monthEnd_) && notLater(due, today_);
            item->setCheckState(isDue ? Qt::Checked : Qt::Unchecked);
            if (isDue) result = -1;
        }
        // No line is preselected, so a start or deletion needs a deliberate choice.
        lstTerms->setCurrentRow(-1);
        lstTerms->clearSelection();
    }
    SLL_F::SllFile(QStringLiteral("close"), mdt);
    fraTerms->setTitle("Termine in " + monthYear(Mdt.AktMonat, Mdt.AktJahr));
    fraTerms->show();
    return result;
}

void TERMIN::tickHighlighted()
{
    QListWidgetItem* item = lstTerms->currentItem();
    // A current line that is not selected is left alone, since an item view can have one without
    // the other.
    if (!item || !item->isSelected()) return;
    const rt::PackedDate due = rt::PackedDate::fromChars(item->data(DateRole).toString());
    // Compares with the month's end only, not with today. On 10 February an entry for the 20th
    // starts unticked and gets its tick once highlighted, so it can be started ahead within the
    // current month.
    item->setCheckState(notLater(due, monthEnd_) ? Qt::Checked : Qt::Unchecked);
}

void TERMIN::lstTermsClick()
{
    // Must come first: whether Start is enabled is read from the tick this call sets.
    tickHighlighted();
    QListWidgetItem* item = lstTerms->currentItem();
    const bool on = item && item->isSelected() && item->checkState() == Qt::Checked;
    startEnable(on);
    setDefaultButton(on ? cmdKeys[1] : nullptr);
}

void TERMIN::startEnable(bool on)
{
    // Button and menu item are switched together, so neither offers a start the other refuses.
    cmdKeys[1]->setEnabled(on);
    menuArray(GTerms)->setEnabled(mnuStart, on);
}

void TERMIN::statusText(const QString& text) { stbStatus->setPanelText(1, text); }

void TERMIN::achtungShow(bool on) { stbStatus->panel(2)->setVisible(on); }

void TERMIN::TrmFocus()
{
    // A disabled button cannot take the focus, so it goes to Close instead.
    if (cmdKeys[1]->isEnabled())
        cmdKeys[1]->setFocus();
    else
        cmdKeys[0]->setFocus();
}

// ---- commands -------------------------------------------------------------------------

void TERMIN::TrmCmd(const QString& word)
{
    // Both commands work on the highlighted line; without one only the focus is set and the list
    // stays as it is.
    if (word == "trmstart" || word == "del") {
        QListWidgetItem* item = lstTerms->currentItem();
        if (!item || !item->isSelected()) {
            TrmFocus();
            return;
        }
        achtungShow(false);
        if (word == "trmstart") {
            SllExec();
            if (!RunFile.isEmpty()) return;     // handed over: the window has closed
        } else {
            TrmDelete();
        }
        // The run or the deletion may have changed due dates, so the list is rebuilt and the
        // status follows the new result. After a cancelled question this rebuild happens too.
        if (TrmTest() == 0) {
            achtungShow(false);
            statusText(QString::fromUtf8("Keine fälligen Termine"));
        } else {
            achtungShow(true);
            statusText(QString::fromUtf8("Es liegen fällige Termine vor!"));
            rt::beep();
        }
        TrmFocus();
        return;
    }
    if (word == "mnt") {
        statusText(QStringLiteral("Monatswechsel"));
        fraBuMethode->hide();
        FIBU_U::MonthChange(MDT_F::MdtNr);
        // Makes Activate load and show the client company again, while monthChanged_ stops it from
        // starting another month change.
        initialised_ = false;
        monthChanged_ = true;
        Activate();
        statusText(StatusReady);
    } else if (word == "mdt") {
        statusText(QString::fromUtf8("Aktuellen Mandanten wählen"));
        fraBuMethode->hide();
        CallerForm = this;
        Windows::Open(Windows::Target::dlgMdtChg, QStringLiteral("Mandantwahl"));
        // The number is stored only if the dialog reported a change; the reload below takes place
        // either way.
        if (MDT_F::MdtHead.MdtChgFlag != 0) {
            // The chosen client company is proposed at the next start.
            const int chosen = MDT_F::MdtNr;
            MDT_F::MdtHeadChange([chosen](MDT_F::MdtHeader& h) { h.MdtLast = qint16(chosen); });
        }
        initialised_ = false;
        // Back from the modal choice: this window is the active one again.
        Activate();
    } else if (word == "close") {
        // Returns before the focus call at the end, as the window is already closed.
        done(Rejected);
        return;
    } else if (word == "infosw") {
        QV_Sys::ProgInfo(QStringLiteral("TERMIN"));
    } else if (word == "helpsw") {
        CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), HelpContext);
    }
    TrmFocus();
}

// Acts on the kind of the highlighted line in one of two ways: hand over to another function and
// close, or run the debit here and stay open. A kind that fits neither does nothing.
void TERMIN::SllExec()
{
    QListWidgetItem* item = lstTerms->currentItem();
    if (!item) return;
    // In "01.02.26 - MTE" the characters 0 to 7 are the date, 8 to 10 the separator and 11 to 13
    // the code.
    const QString code = item->text().mid(11, 3);
    const auto it = handOver().find(code);
    if (it != handOver().end()) {
        // The due date stays; the function opened replaces it.
        RunFile = it->second;
        // RunFile has to be filled before this call, because the opener reads it as soon as the
        // modal run ends.
        done(Accepted);
        return;
    }
    // Outside the rental edition these kinds are ignored even if the list holds them.
    if (isRunKind(code) && RentalEdition()) runKind(code);
}

// Holds the lock of the client's schedule file from before the question until the run is finished,
// so the date confirmed by the user is the one being processed.
void TERMIN::runKind(const QString& code)
{
    const int mdt = MDT_F::MdtNr;
    // If the lock is refused nothing happens, and the entry keeps its date.
    if (SLL_F::SllFile(QStringLiteral("lock"), mdt) != 1) return;
    // Read again under the lock; the date in the list may be out of date by now.
    SLL_F::SllFile(QStringLiteral("get"), mdt, 0);
    const int kind = SLL_F::SllKindNo(code);
    const rt::PackedDate due = SLL_F::SllHead.SllDue[kind];
    const QString dateText = QV_STD::PackedToText(due);
    if (code == "MTE" || code == "WGS") {
        const bool rent = code == "MTE";
        // Only chooses the wording of the question; the run itself is not told which method
        // applies.
        const bool simple = simpleBookkeeping(rent ? 0 : 1);
        const rt::Answer a = rt::MsgBox(
            (rent ? QStringLiteral("Sollstellung Miete zum ") : QStringLiteral("Sollstellung Wohngeld zum ")) + dateText
                + "?" + ChrCr + ChrLf
                + (simple ? QStringLiteral("Vereinfachte Buchungsmethodik - ohne Buchung in Fibu!")
                          : QString::fromUtf8("Vollständige Buchungsmethodik - mit Buchung in Fibu!")),
            rt::OkCancel | rt::Question, rent ? QStringLiteral("Buchung Mietsoll") : QStringLiteral("Buchung Wohngeldsoll"));
        if (a == rt::Answer::Ok) {
            statusText(QStringLiteral("Sollstellung..."));
            if (!rent) rt::doEvents();
            rt::HourGlass wait;
            // Both functions are set from outside by FillPayments. An unset one is skipped and the
            // due date stays.
            const auto& run = rent ? MieteSoll : WohngeldSoll;
            // Only a result above zero moves the date on; otherwise the entry stays due and can be
            // started again. December rolls into the next year: 01.12.26 becomes 01.01.27.
            if (run && run(mdt, due.month(), due.year()) > 0) {
                // On to the first day of the following month.
                const rt::PackedDate next = due.month() >= 12 ? rt::PackedDate(due.year() + 1, 1, 1)
                                                              : rt::PackedDate(due.year(), due.month() + 1, 1);
                SLL_F::SllDueWrite(mdt, kind, next);
            }
            statusText(StatusReady);
        }
    } else {
        statusText(QStringLiteral("Sollstellung"));
        const rt::Answer a = rt::MsgBox(QString::fromUtf8("Sollstellung ") + code + QString::fromUtf8("-Änderung zum ")
                                            + dateText + "?",
                                        rt::OkCancel | rt::Question, QString::fromUtf8("Buchen Sollstellung Mietänerung"));
        if (a == rt::Answer::Ok) {
            statusText(QStringLiteral("Sollstellung..."));
            rt::HourGlass wait;
            // A prepayment change gets the year only, no month. The kind is set to current only
            // after a result above zero.
            if (VorschussUpdate && VorschussUpdate(mdt, kind, due.year()) > 0) SLL_F::SllKindSetCur(mdt, kind);
            statusText(StatusReady);
        }
    }
    // Every path after the lock was granted must come through here, also a cancelled question, so
    // no early return may be added in between.
    SLL_F::SllFile(QStringLiteral("unlock"), mdt);
}

void TERMIN::TrmDelete()
{
    QListWidgetItem* item = lstTerms->currentItem();
    if (!item) return;
    const QString code = item->text().mid(11, 3);
    // A number below zero means the code matches no slot; nothing is written then.
    const int kind = SLL_F::SllKindNo(code);
    // The date in the question is cut from the line's text, whose first eight characters hold it.
    const rt::Answer a = rt::MsgBox(QString::fromUtf8("Löschung Termineintrag ") + code + " zum " + item->text().left(8) + "?",
                                    rt::OkCancel | rt::Question, QStringLiteral("Löschen Termin"));
    if (a != rt::Answer::Ok) return;
    statusText(QString::fromUtf8("Löschung..."));
    rt::doEvents();
    rt::HourGlass wait;
    // Only this kind's slot, read afresh under the file's lock; the kind bits stay.
    if (kind >= 0) SLL_F::SllDueWrite(MDT_F::MdtNr, kind, rt::PackedDate());
    // TrmCmd rebuilds the list after this returns and then replaces the text with the new due
    // state.
    statusText(StatusReady);
}
