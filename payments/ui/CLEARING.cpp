// The clearing window: controls, menus, states and commands.
#include "CLEARING.h"

#include "CLEARING_parms.h"
#include "CLEARING_run.h"
#include "CMNDLG.h"
#include "CMNDLG_dialogs.h"
#include "Dialogs.h"
#include "Fit.h"
#include "Globals.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "ZVX_U.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace CLEARING {

namespace {

// The least window size, in the units that rt::toPx turns into pixels; buildControls takes the
// larger of this and the layout's own size hint for width and height separately.
constexpr double WindowWidth = 7200, WindowHeight = 3360;

// Status line of the normal state; each path back to it (evaluation, parameters accepted,
// parameters dropped) puts this text up again.
const QString Choose = QStringLiteral("Wählen Sie die Auftragsbank und starten Sie");

QLineEdit* readOnlyBox(QWidget* parent)
{
    auto* t = new QLineEdit(parent);
    t->setReadOnly(true);
    return t;
}

} // namespace

Window::Window(QWidget* owner) : rt::Form(owner ? owner : MainForm, rt::Form::Dialog)
{
    setObjectName(QStringLiteral("CLEARING"));
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle(QStringLiteral("Quorvane ") + QV_Sys::FamilyName() + QStringLiteral(" - Clearing"));
    buildControls();
    // The run prints its slip and label through this window while it is open.
    CLEARING::DruckeBeleg = [this](int modus) { return DruckeBeleg(modus); };
}

// The print hook captures this window, so it must be emptied before the object goes. The lock is
// released here too, for a window destroyed without a close event.
Window::~Window()
{
    CLEARING::DruckeBeleg = nullptr;
    if (locked_) DataCmd(QStringLiteral("close"));
}

// The array positions made here are the contract of the whole class: buttonClick, Dispatch,
// eventFilter and DataCmd's "show", "vals" and "info" address the controls by number. A control
// inserted in between shifts all of them.
void Window::buildControls()
{
    QWidget* c = client();
    fraParm = new QGroupBox(QStringLiteral("Parameter"), c);
    auto* pl = new QGridLayout(fraParm);
    for (int i = 0; i <= 3; ++i) {
        auto* t = new QLineEdit(fraParm);
        t->installEventFilter(this);
        txtParm.set(i, t);
    }
    txtParm[0]->setReadOnly(true);
    // Its focus would start the folder choice: only a click gives it.
    txtParm[0]->setFocusPolicy(Qt::ClickFocus);
    txtParm[0]->setMaxLength(128);
    txtParm[1]->setMaxLength(64);
    // One character matches the 0..9 that "vals" allows for the number of copies.
    txtParm[2]->setMaxLength(1);
    txtParm[2]->setMaximumWidth(rt::toPx(400));
    txtParm[3]->setMaxLength(64);
    const char* checks[] = {"Disk erstellen", "Begleitzettel", "Disketikett"};
    for (int i = 0; i <= 2; ++i) {
        auto* k = new QCheckBox(QString::fromUtf8(checks[i]), fraParm);
        k->installEventFilter(this);
        chkParm.set(i, k);
    }
    // The signal clicked comes from the user's click and not from setChecked, so DataCmd can set
    // the box without the copy count being rewritten.
    connect(chkParm[1], &QCheckBox::clicked, this, [this](bool on) {
        // Checked with no copies given: one copy; unchecked: none.
        txtParm[2]->setText(on && txtParm[2]->text().trimmed().toInt() < 1 ? QStringLiteral("1")
                            : on ? txtParm[2]->text() : QStringLiteral("0"));
    });
    pl->addWidget(new QLabel(QStringLiteral("Zielverzeichnis"), fraParm), 0, 0);
    pl->addWidget(txtParm[0], 0, 1, 1, 4);
    pl->addWidget(chkParm[0], 1, 0);
    pl->addWidget(chkParm[1], 2, 0);
    pl->addWidget(new QLabel(QStringLiteral("Formular"), fraParm), 2, 1);
    pl->addWidget(txtParm[1], 2, 2);
    pl->addWidget(new QLabel(QStringLiteral("Anzahl"), fraParm), 2, 3);
    pl->addWidget(txtParm[2], 2, 4);
    pl->addWidget(chkParm[2], 3, 0);
    pl->addWidget(new QLabel(QStringLiteral("Formular"), fraParm), 3, 1);
    pl->addWidget(txtParm[3], 3, 2);

    fraData = new QGroupBox(QStringLiteral("Kontodaten"), c);
    auto* dl = new QGridLayout(fraData);
    const char* labels[] = {"Auftragsbank", "Bank", "BLZ", "Konto-Nr", "Zahlungsart", "Währung"};
    for (int i = 0; i <= 5; ++i) {
        auto* l = new QLabel(QString::fromUtf8(labels[i]), fraData);
        auto* t = readOnlyBox(fraData);
        t->installEventFilter(this);
        // The labels are watched as well, because a double click on the label of the currency row
        // switches it just as one on its box does.
        l->installEventFilter(this);
        lblData.set(i, l);
        txtData.set(i, t);
        dl->addWidget(l, i, 0);
        dl->addWidget(t, i, 1);
    }
    txtData[5]->setToolTip(QStringLiteral("Umschaltung mit Doppelklick"));
    lblData[5]->setToolTip(QStringLiteral("Umschaltung mit Doppelklick"));

    const char* keys[] = {"&Schließen", "St&art", "&Parameter", "&Zieldatei", "&Wählen"};
    auto* kl = new QHBoxLayout;
    for (int i = 0; i <= 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(keys[i]), c);
        // Without this a dialog's push button may take the Enter key; here Enter in a parameter
        // control belongs to eventFilter, which accepts the input with it.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { buttonClick(i); });
        cmdKeys.set(i, b);
        kl->addWidget(b);
    }
    // One button serves as the way out in both states: buttonClick closes the window in the normal
    // state and drops the typed values during parameter input.
    setCancelButton(cmdKeys[0]);
    setDefaultButton(nullptr);
    // Letters typed on a button are hot keys.
    bindLetter('P', GClearing, 0);
    bindLetter('S', GClearing, 1);
    bindLetter('W', GClearing, 2);
    bindLetter('Z', GEdit, 0);

    lblStatus = new QLabel(c);
    lblStatus->setFixedHeight(rt::toPx(300));
    lblStatus->setContentsMargins(rt::toPx(80), 0, 0, 0);

    auto* frames = new QHBoxLayout;
    frames->addWidget(fraParm, 3);
    frames->addWidget(fraData, 2);
    auto* lay = new QVBoxLayout(c);
    lay->addLayout(frames);
    lay->addLayout(kl);
    lay->addWidget(lblStatus);

    // The caption numbers are the item numbers Dispatch receives. Separators use up a number as
    // well, which is why the two forms of the second menu are items 2 and 3.
    rt::MenuArray* m = addMenu(QStringLiteral("&Clearing"), GClearing);
    m->setCaption(0, QStringLiteral("&Parameter"));
    m->setCaption(1, QStringLiteral("St&art"));
    m->setCaption(2, QString::fromUtf8("&Wählen"));
    m->setCaption(3, QStringLiteral("-"));
    m->setCaption(4, QString::fromUtf8("&Schließen"));
    m = addMenu(QStringLiteral("&Bearbeiten"), GEdit);
    m->setCaption(0, QStringLiteral("&Zielverzeichnis"));
    m->setCaption(1, QStringLiteral("-"));
    m->setCaption(2, QStringLiteral("&Begleitzettel"));
    m->setCaption(3, QStringLiteral("&Disk-Etikett"));
    m = addMenu(QStringLiteral("&Hilfe"), GHelp);
    m->setCaption(0, QStringLiteral("&Info.."));
    m->setCaption(1, QStringLiteral("Online-&Hilfe"));

    const QSize hint = sizeHint();
    setFixedSize(std::max(hint.width(), rt::toPx(WindowWidth)), std::max(hint.height(), rt::toPx(WindowHeight)));
}

// Folder, bank and account show whole: each box asks for its text's width, up to half
// the screen (a longer path shows its beginning), and the window grows with them.
void Window::fitTexts()
{
    // Half the width of the screen the window is on; a fixed measure stands in when there is no
    // screen.
    const int most = screen() ? screen()->availableGeometry().width() / 2 : rt::toPx(9000);
    for (QLineEdit* box : {txtParm[0], txtData[0], txtData[1], txtData[2], txtData[3], txtData[4], txtData[5]}) {
        rt::growToText({box});
        if (box->minimumWidth() > most) box->setMinimumWidth(most);
    }
    // The frames' layouts take in the boxes' new widths.
    for (QWidget* w : findChildren<QWidget*>()) w->updateGeometry();
    for (QLayout* l : findChildren<QLayout*>()) l->invalidate();
    // Read only after the layouts were invalidated, else the hint could still be the one for the
    // old box widths. The window grows but does not shrink again: each side keeps at least its
    // present size.
    const QSize hint = sizeHint();
    if (hint.width() > width() || hint.height() > height())
        setFixedSize(std::max(hint.width(), width()), std::max(hint.height(), height()));
}

// ---- start and end ------------------------------------------------------------------------

bool Window::Start()
{
    // What an earlier opening left in the shared V is reset, so that no order counts as chosen
    // until the evaluation below has found one.
    V.BelegAnz = 0;
    V.EtikettFlag = 0;
    V.AufPos = 0;
    V.AufDatOk = 0;
    FormArt = 0;
    Parms(QStringLiteral("init"));
    Parms(QStringLiteral("load"));
    // Other copies add no orders while the window is open.
    if (ZVX_U::ZvxLock(-1) != 1) {
        rt::MsgBox(QStringLiteral("Der Zahlungsverkehr wird gerade an einem anderen Arbeitsplatz bearbeitet.\r\n"
                                  "Das Clearing ist jetzt nicht möglich."),
                   rt::OkOnly | rt::Exclamation, windowTitle());
        // locked_ is still false here, so the destructor releases nothing that this window did not
        // get.
        return false;
    }
    // Set only once the lock is held. DataCmd("close") tests and clears it, so the close event and
    // the destructor may both ask for the release and it happens once.
    locked_ = true;
    if (parentWidget()) QV_Sys::FormPlace(this, parentWidget(), 0, 0, 2);
    // The evaluation comes after the lock: the orders it finds cannot be changed by another copy
    // before the run takes them up.
    CmdExec(QStringLiteral("auswertung"));
    return true;
}

// A dialog's own reject only hides it. Going through close() brings in closeEvent, with its
// refusal during a run and its release of the lock.
void Window::reject() { close(); }

void Window::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // The focus goes to a button at once. If it landed in a parameter control, eventFilter would
    // take that as the wish to start the input or the folder choice.
    FocusStart();
}

void Window::closeEvent(QCloseEvent* e)
{
    // Not while a run is in progress.
    if (FormModus == 9) {
        // Closing would release the collector's lock in the middle of the run and let other copies
        // append to the file it is working on.
        e->ignore();
        return;
    }
    // Released here and not left to the destructor, since a closed window object can live on and
    // would keep the other copies locked out.
    DataCmd(QStringLiteral("close"));
    e->accept();
}

// ---- commands -----------------------------------------------------------------------------

void Window::Dispatch(int group, int item)
{
    // Menus and hot keys act in the normal state only.
    if (FormModus != 0) return;
    // Item numbers are menu positions, but buttons and hot keys come through here too. In the
    // first group whatever is not 0, 1 or 2 closes the window: the menu sends 4, the close button
    // 9.
    switch (group) {
    case GClearing:
        if (item == 0) CmdExec(QStringLiteral("parmedit"));
        else if (item == 1) CmdExec(QStringLiteral("start"));
        else if (item == 2) CmdExec(QStringLiteral("wahl"));
        else close();
        break;
    case GEdit:
        if (item == 0) CmdExec(QStringLiteral("pfad"));
        else if (item == 2 || item == 3) formEdit(item);
        break;
    case GHelp:
        if (item == 0)
            QV_Sys::ProgInfo(QStringLiteral("CLEARING"));
        else if (item == 1) CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), HelpContext);
        break;
    default: break;
    }
}

void Window::formEdit(int item)
{
    // The dialog works on local copies, so a cancelled choice leaves the folder and the form names
    // in F untouched.
    QString folder = F.FormPfad;
    QString name = item == 2 ? F.BelegForm : F.EtikettForm;
    int help = HelpContext;
    if (CMNDLG::DocOpenDlg(folder, name, QString(), help) != 0) {
        F.FormPfad = QV_FIL::PathSlash(folder);
        if (item == 2) F.BelegForm = name;
        else F.EtikettForm = name;
        Parms(QStringLiteral("save"));
        DataCmd(QStringLiteral("show"));
    }
    // The text is read anew at the next print.
    FormArt = 0;
}

void Window::buttonClick(int i)
{
    // During parameter input the first two buttons mean cancel and accept, and the others do
    // nothing. In the normal state the same buttons go through the table below; during a run all
    // are ignored.
    if (FormModus == 1) {
        if (i == 0) {
            // Abbruch: the stored values again, the typed ones dropped.
            Parms(QStringLiteral("load"));
            DataCmd(QStringLiteral("show"));
            status(QString());
            tabStops(false);
            FormModus = 0;
            StateShow();
            // Must follow FormModus = 0: "info" enables the start button only in the normal state
            // and would switch it off again if called earlier.
            DataCmd(QStringLiteral("info"));
            status(Choose);
        } else if (i == 1) {
            CmdExec(QStringLiteral("parmexit"));
        }
        return;
    }
    if (FormModus != 0) return;
    // Button number to group and item. Button 3, for example, gives {GEdit, 0}, which Dispatch
    // turns into "pfad"; button 4 gives {GClearing, 2}, which is "wahl".
    static const int targets[][2] = {{GClearing, 9}, {GClearing, 1}, {GClearing, 0}, {GEdit, 0}, {GClearing, 2}};
    Dispatch(targets[i][0], targets[i][1]);
}

void Window::CmdExec(const QString& word)
{
    if (word == QLatin1String("parmedit")) {
        DataCmd(QStringLiteral("show"));
        status(QStringLiteral("Parameter eingeben"));
        tabStops(true);
        FormModus = 1;
        StateShow();
        // StateShow leaves this button's enabling alone during input. It may still be off because
        // no order was found, yet the parameters must be acceptable without one.
        cmdKeys[1]->setEnabled(true);
        // Only now that FormModus is 1: in state 0 the focus event of this box would call
        // buttonClick(2) and so start "parmedit" a second time from within itself.
        chkParm[0]->setFocus();
    } else if (word == QLatin1String("parmexit")) {
        status(QString());
        // Read first, then shown again, so that the boxes display what was really taken over:
        // trimmed names, the folder in its shown form and the copies limited to 0..9.
        DataCmd(QStringLiteral("vals"));
        DataCmd(QStringLiteral("show"));
        // The parameters entered are kept for the next opening too.
        Parms(QStringLiteral("save"));
        tabStops(false);
        FormModus = 0;
        StateShow();
        DataCmd(QStringLiteral("info"));
        status(Choose);
    } else if (word == QLatin1String("auswertung")) {
        status(QStringLiteral("Auswertung .."));
        {
            rt::HourGlass wait;
            // A collector that a run emptied and deleted is not made anew by looking.
            if (QV_STD::FileExists(ZVX_U::ZvDataDir() + QStringLiteral("ZVX.qvd"))) MakeAufDat();
            else V.AufDatOk = 0;
        }
        DataCmd(QStringLiteral("show"));
        DataCmd(QStringLiteral("info"));
        tabStops(false);
        // "info" above may have run with FormModus still 9 and then left the start button off.
        // StateShow turns it on again from V.AufDatOk, which is why it comes after this line.
        FormModus = 0;
        StateShow();
        status(Choose);
    } else if (word == QLatin1String("start")) {
        // Tested here as well as by the disabled button, because hot keys reach this command
        // without the button.
        if (V.AufDatOk != 1) return;
        {
            rt::HourGlass wait;
            // State 9 is set before the run begins: it blocks menus, hot keys, buttons, the
            // currency switch and closing until the run is over.
            FormModus = 9;
            StateShow();
            MakeDisk();
        }
        // Besides looking for what is left to clear, this brings FormModus back from 9 to 0;
        // without it the window would stay blocked after the run.
        CmdExec(QStringLiteral("auswertung"));
    } else if (word == QLatin1String("wahl")) {
        if (V.AufDatOk != 1) return;
        // No run is started here. The state only blocks the controls until the evaluation sets it
        // back to 0.
        FormModus = 9;
        StateShow();
        CmdExec(QStringLiteral("auswertung"));
    } else if (word == QLatin1String("pfad")) {
        // The name only fills the save dialog; what the user leaves there is dropped and just the
        // folder is taken over.
        QString name = QStringLiteral("DTAUS1");
        QString folder = V.ZielPfad;
        int cancelled = 0;
        CMNDLG::FileSaveDlg(name, folder, QString(), QStringLiteral("Datenverzeichnis wählen"), 0, cancelled);
        if (cancelled == 0) {
            // The last character is cut off and PathSlash puts the closing separator on. V keeps
            // the stored form, the box gets the shown one.
            V.ZielPfad = QV_FIL::PathSlash(rt::storedDir(folder).chopped(1));
            txtParm[0]->setText(rt::shownPath(V.ZielPfad));
            txtParm[0]->setCursorPosition(0);
        }
        // After a cancelled choice too: if the focus stayed in the folder box, another click on it
        // would give no focus event and the choice would not open again.
        FocusStart();
    }
}

void Window::DataCmd(const QString& word)
{
    if (word == QLatin1String("def")) {
        for (int i = 0; i <= 3; ++i) txtParm[i]->clear();
        for (int i = 0; i <= 2; ++i) chkParm[i]->setChecked(false);
    } else if (word == QLatin1String("show")) {
        // The folder is shown the system's way; it is kept in its stored form.
        txtParm[0]->setText(rt::shownPath(V.ZielPfad));
        txtParm[1]->setText(F.BelegForm);
        txtParm[2]->setText(QString::number(V.BelegAnz));
        txtParm[3]->setText(F.EtikettForm);
        chkParm[0]->setChecked(V.DiskFlag == 1);
        // The slip has no flag of its own: a copy count above 0 is what asks for it. "vals"
        // therefore reads the count and not this box.
        chkParm[1]->setChecked(V.BelegAnz > 0);
        chkParm[2]->setChecked(V.EtikettFlag == 1);
        txtParm[0]->setCursorPosition(0);
        fitTexts();
    } else if (word == QLatin1String("vals")) {
        // An empty box stays an empty path and is not passed through the conversion.
        V.ZielPfad = txtParm[0]->text().trimmed().isEmpty() ? QString() : rt::storedDir(txtParm[0]->text().trimmed());
        F.BelegForm = txtParm[1]->text().trimmed();
        V.BelegAnz = std::clamp(int(QV_STD::NumValue(txtParm[2]->text())), 0, 9);
        F.EtikettForm = txtParm[3]->text().trimmed();
        V.DiskFlag = chkParm[0]->isChecked() ? 1 : 0;
        V.EtikettFlag = chkParm[2]->isChecked() ? 1 : 0;
    } else if (word == QLatin1String("info")) {
        if (V.AufDatOk == 1) {
            txtData[0]->setText(QV_STD::RTrim(V.AufName));
            txtData[1]->setText(QV_STD::RTrim(V.AufBank));
            txtData[2]->setText(QV_STD::RTrim(V.AufBlz));
            txtData[3]->setText(QV_STD::RTrim(V.AufKtoNr));
            txtData[4]->setText(V.ZahlArt);
        } else {
            txtData[0]->setText(QStringLiteral("Keine Daten zur Bearbeitung gespeichert"));
            for (int i = 1; i <= 4; ++i) txtData[i]->clear();
        }
        txtData[5]->setText(QV_STD::CurrName(QV_STD::WhgModus));
        for (int i = 0; i <= 5; ++i) txtData[i]->setCursorPosition(0);
        fitTexts();
        const bool choice = V.AufDatOk == 1;
        // The button depends on the state as well, the menu entry only on the order, since
        // StateShow switches whole menus off outside the normal state.
        cmdKeys[1]->setEnabled(choice && FormModus == 0);
        menuArray(GClearing)->setEnabled(1, choice);
    } else if (word == QLatin1String("close")) {
        if (locked_) ZVX_U::ZvxUnlock(-1);
        locked_ = false;
    }
}

void Window::StateShow()
{
    const bool normal = FormModus == 0;
    for (int g : {GClearing, GEdit, GHelp}) menuArray(g)->setMenuEnabled(normal);
    // Returns before the focus is moved; "parmedit" sets it into the parameter controls itself.
    if (FormModus == 1) {
        cmdKeys[0]->setText(QStringLiteral("&Abbruch"));
        cmdKeys[1]->setText(QStringLiteral("&Ok"));
        cmdKeys[0]->setEnabled(true);
        for (int i = 2; i <= 4; ++i) cmdKeys[i]->setEnabled(false);
        return;
    }
    cmdKeys[0]->setText(QString::fromUtf8("&Schließen"));
    cmdKeys[1]->setText(QStringLiteral("St&art"));
    if (FormModus == 9) {
        for (int i = 0; i <= 4; ++i) cmdKeys[i]->setEnabled(false);
        return;
    }
    cmdKeys[0]->setEnabled(true);
    cmdKeys[1]->setEnabled(V.AufDatOk == 1);
    for (int i = 2; i <= 4; ++i) cmdKeys[i]->setEnabled(true);
    // Buttons may just have been disabled under the focus, so it is placed anew: on the start
    // button if that can be used, else on the close button.
    FocusStart();
}

void Window::FocusStart()
{
    if (cmdKeys[1]->isEnabled() && FormModus == 0) QV_STD::FocusSet(cmdKeys[1]);
    else QV_STD::FocusSet(cmdKeys[0]);
}

void Window::CurrencySwitch()
{
    if (FormModus != 0) return;
    // The program-wide mode: every other window shows amounts in it too.
    if (QV_STD::WhgModus == 0) QV_STD::WhgModus = 1;
    else if (QV_STD::WhgModus == 1) QV_STD::WhgModus = 0;
    // Shows the new currency name. A mode other than 0 or 1 is left as it was by the lines above.
    DataCmd(QStringLiteral("info"));
}

void Window::status(const QString& text) { lblStatus->setText(text); }

// Outside the input the Tab key must skip these controls, because their getting the focus starts
// the input; a click still does so on purpose. Box 0 is left out, as it stays click-only in both
// states.
void Window::tabStops(bool on)
{
    for (int i = 1; i <= 3; ++i) txtParm[i]->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
    for (int i = 0; i <= 2; ++i) chkParm[i]->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

// ---- control events -----------------------------------------------------------------------

bool Window::eventFilter(QObject* watched, QEvent* e)
{
    const bool isData = [&] {
        for (int i = 0; i <= 5; ++i)
            if (watched == txtData[i] || watched == lblData[i]) return true;
        return false;
    }();
    if (isData) {
        if (e->type() == QEvent::MouseButtonDblClick && (watched == txtData[5] || watched == lblData[5])
            && FormModus == 0) {
            CurrencySwitch();
            return true;
        }
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::FocusIn) {
            // The data fields only display, so they hand the focus on: to a button in the normal
            // state, else to the first parameter box. The mouse press is swallowed, while the
            // focus event goes on to the field itself.
            if (FormModus == 0) FocusStart();
            else chkParm[0]->setFocus();
            return e->type() == QEvent::MouseButtonPress;
        }
        return rt::Form::eventFilter(watched, e);
    }
    for (int i = 0; i <= 2; ++i) {
        if (watched != chkParm[i]) continue;
        if (e->type() == QEvent::FocusIn && FormModus == 0) {
            // Ends in "parmedit", so clicking a parameter is the same as pressing the parameter
            // button.
            buttonClick(2);   // parameter input starts
        } else if (e->type() == QEvent::KeyPress && FormModus == 1) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                CmdExec(QStringLiteral("parmexit"));
                return true;
            }
        }
    }
    for (int i = 0; i <= 3; ++i) {
        if (watched != txtParm[i]) continue;
        if (e->type() == QEvent::FocusIn && FormModus == 0) {
            // The folder box opens the folder choice, the others start the input. Once FormModus
            // is 1, the focus can move among the boxes without either happening.
            buttonClick(i == 0 ? 3 : 2);
        } else if (e->type() == QEvent::KeyPress && FormModus == 1) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                CmdExec(QStringLiteral("parmexit"));
                return true;
            }
        }
    }
    return rt::Form::eventFilter(watched, e);
}

} // namespace CLEARING
