// The software parameter window.
#include "SWPARM.h"

#include "Windows.h"
#include "dlgDataLW.h"
#include "dlgDrCopy.h"

#include "ADR_F.h"
#include "ADR_U_print.h"
#include "CMNDLG_dialogs.h"
#include "Dialogs.h"
#include "Globals.h"
#include "MDT_F.h"
#include "PrnGlobals.h"
#include "QVWSW.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <exception>

namespace {

// The constructor puts this number into the helpContext property, and the swhelp command reads it
// from there.
constexpr int HelpContext = 11005;
constexpr double MinWidth = 11400, MinHeight = 8600;   // twips
// At the minimum width of 11400 twips, WinFormSize leaves 11400 - 2700 - 240 = 8460 for the
// workspace, less than the sheet's width, so the right part of the sheet is clipped there.
constexpr double InfoWidth = 2700;                     // the info box keeps its width
constexpr double ButtonBoxHeight = 1080;
constexpr double PaperWidth = 11907;                   // 21.0 cm
// This length limits the footer boxes and is also where DataSave splits the sender line, so both
// follow a change of it.
constexpr int StoredLine = 80;                         // a line of "SYSVAR.PRG"

// One millimetre is 1440 / 25.4, about 56.7 twips, rounded here to whole twips. 210 mm give 11907,
// which is PaperWidth, so margins and sheet share one scale.
double mmTwips(double mm) { return std::round(mm * 56.7); }

struct BoxDef {
    int line;          // SysVar line
    int maxLen;        // characters that may be typed
    int points;        // print size on the sheet
    const char* info;  // first line of the info text
    const char* hint;  // second line
};

const char* const HintHead =
    "Bei Auswahl der Option 'Geschäftspapier' für Daten oder Briefe in den Dokumentenparameter wird dieser Platz "
    "freigelassen!";
const char* const HintAddr =
    "Bei Auswahl der Option 'Geschäftspapier' für Briefe in den Dokumentenparameter wird dieser Platz freigelassen!";
const char* const HintFoot =
    "Werden im 'Geschäftspapier' bereits Fußtexte verwendet, sollten diese Texte freigelassen werden!";

// The footer boxes take what a stored line holds, so nothing typed is cut on saving.
const BoxDef Boxes[9] = {
    {1, 40, 14, "1. Zeile des zweizeiligen Kopfdrucks für die Firmierung", HintHead},
    {2, 40, 14, "2. Zeile des zweizeiligen Kopfdrucks für die Firmierung", HintHead},
    {3, 32, 10, "3-zeilige Adressdaten für den Briefkopf: Z. B. Straße und Hausnummer", HintAddr},
    {4, 32, 10, "3-zeilige Adressdaten für den Briefkopf: Z. B. Postleitzahl und Ort", HintAddr},
    {5, 32, 10, "3-zeilige Adressdaten für den Briefkopf: Z. B. Telefon und Fax", HintAddr},
    {9, 60, 7, "Absenderadresse im Absendertext für das Adressfeld bei Briefdrucksachen",
     "Wird im 'Geschäftspapier' bereits ein Absendertext für das Sichtfenster verwendet, sollte dieser Text "
     "freigelassen werden!"},
    {6, StoredLine, 7, "Fußtexte für Briefausdrucke", HintFoot},
    {7, StoredLine, 7, "Fußtexte für Briefausdrucke", HintFoot},
    {8, StoredLine, 7, "Fußtexte für Briefausdrucke", HintFoot},
};

} // namespace

// An index outside 0 to 8 gets the general text; callers pass 99 for it. The range check has to
// come before the table is read, since Boxes has nine entries.
QString SWPARM::FieldInfo(int index)
{
    const QString crlf = ChrCr + ChrLf;
    if (index >= 0 && index <= 8)
        return QString::fromUtf8(Boxes[index].info) + crlf + crlf + QString::fromUtf8(Boxes[index].hint);
    return QString::fromUtf8("Für Standard-Dokumente der Software werden die hier eingegebenen Texte als Firmendaten "
                             ">Dokumentkopf<, >Briefkopf<, >Absendertextfeld< im Adressfeld von Briefen und "
                             ">Fußzeilen< des Dokuments verwendet.")
           + crlf
           + QString::fromUtf8("Sofern in den Stammdaten/Fibu die Option 'Mandantendaten als Firmierung nutzen' "
                               "markiert ist, werden die entsprechenden >Mandanten-Daten< für die Dokumente "
                               "genutzt!!");
}

// Builds the controls and shows the sheet empty of file data; the lines are read on the first
// activation. An accepted close deletes the window, so it has to be created with new, and nobody
// may use the pointer after that.
SWPARM::SWPARM() : rt::Form(nullptr, rt::Form::WorkWindow)
{
    setObjectName(QStringLiteral("SWPARM"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(rt::toPx(MinWidth), rt::toPx(MinHeight));
    setProperty("helpContext", HelpContext);
    QWidget* c = client();

    picWorkspace = new QWidget(c);
    picWorkspace->setAutoFillBackground(true);
    {
        QPalette p = picWorkspace->palette();
        p.setColor(QPalette::Window, QColor(128, 128, 128));
        picWorkspace->setPalette(p);
    }
    picPaper = new QWidget(picWorkspace);
    picPaper->setAutoFillBackground(true);
    {
        QPalette p = picPaper->palette();
        p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
        picPaper->setPalette(p);
    }
    // The filter lets a click on bare paper start the input, since a plain widget has no click
    // signal.
    picPaper->installEventFilter(this);
    for (int i = 0; i < 9; ++i) {
        auto* box = new QLineEdit(picPaper);
        box->setObjectName(QStringLiteral("txtData%1").arg(i));
        box->setFrame(false);
        // This is the starting limit from the table. DataLoad may raise it when the stored text is
        // longer.
        maxLen_[i] = Boxes[i].maxLen;
        box->setMaxLength(maxLen_[i]);
        txtData.set(i, box);
        // The address of the limit is handed over, not its value, so maxLen_ must stay a member
        // whose elements keep their place. DataLoad writes new limits into these same elements.
        QV_Sys::TxtEditAttach(box, 0, &maxLen_[i]);
        box->installEventFilter(this);
        // Setting a text from code raises this signal too. The State check keeps the first load,
        // which runs in state 0, from looking like input; during input the first change enables
        // cmdCancel and makes it the cancel button in place of cmdOK.
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (State != 1) return;
            cmdCancel->setEnabled(true);
            setCancelButton(cmdCancel);
        });
    }

    txtInfoHelp = new QPlainTextEdit(c);
    txtInfoHelp->setReadOnly(true);
    {
        QPalette p = txtInfoHelp->palette();
        p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
        p.setColor(QPalette::Text, p.color(QPalette::ToolTipText));
        txtInfoHelp->setPalette(p);
    }
    txtInfoHelp->installEventFilter(this);

    picButtons = new QWidget(c);
    cmdOK = new QPushButton(QStringLiteral("Fertig!"), picButtons);
    cmdCancel = new QPushButton(QStringLiteral("Verwerfen"), picButtons);
    cmdOK->installEventFilter(this);
    cmdCancel->installEventFilter(this);
    // In state 0 the button closes the window, and Unload stores the boxes on the way. In state 1
    // it stores them at once and the window stays open.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (State == 0) {
            close();
            return;
        }
        DataSave();
        EditMode(QStringLiteral("exit"));
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // After Enter has ended the input, typed values are still unsaved in the boxes with State
        // 0. Discarding then reloads the file's lines and has no input mode to leave. If the load
        // fails, its queued close runs after this handler, when EditMode has already set State to
        // 0, so closeEvent does not refuse it.
        const bool input = State == 1;
        DataLoad();
        if (input) EditMode(QStringLiteral("exit"));
    });

    rt::ToolBar* tb = toolBar();
    QStyle* st = style();
    tb->addButton(QStringLiteral("Firmierung"), QStringLiteral("Firmierung"),
                  QStringLiteral("Anwenderfirmierung, Standard-Dokument"), st->standardIcon(QStyle::SP_FileDialogDetailedView));
    tb->addButton(QStringLiteral("Formular"), QStringLiteral("Formular"), QStringLiteral("Dokument-Parameter"),
                  st->standardIcon(QStyle::SP_FileDialogContentsView));
    tb->addButton(QStringLiteral("Datenpfad"), QStringLiteral("Datenpfad"), QStringLiteral("Datenverzeichnis einrichten"),
                  st->standardIcon(QStyle::SP_DirIcon));
    tb->addButton(QStringLiteral("Drucken"), QStringLiteral("Drucken"), QStringLiteral("Druckmuster ausgeben"),
                  st->standardIcon(QStyle::SP_DialogSaveButton));
    tb->addDropDown(QStringLiteral("Hilfe"), QStringLiteral("Hilfe"),
                    {QStringLiteral("Info"), QStringLiteral("Anleitung/Hilfe")},
                    QStringLiteral("Hilfe und SoftwareInfo"), st->standardIcon(QStyle::SP_DialogHelpButton));
    // The keys must match those given to addButton and addDropDown above; an unknown key does
    // nothing. A click on the help button itself opens the help, while its menu also offers the
    // software information.
    connect(tb, &rt::ToolBar::buttonClicked, this, [this](const QString& key) {
        static const std::map<QString, QString> commands = {{"Firmierung", "docufirma"}, {"Formular", "docuparms"},
                                                            {"Datenpfad", "datalw"},     {"Drucken", "print"},
                                                            {"Hilfe", "swhelp"}};
        const auto it = commands.find(key);
        if (it != commands.end()) toolbarCommand(it->second);
    });
    connect(tb, &rt::ToolBar::menuItemClicked, this, [this](const QString&, int index) {
        toolbarCommand(index == 0 ? QStringLiteral("swinfo") : QStringLiteral("swhelp"));
    });

    // The caption numbers are the item numbers that Dispatch receives, and WinFormCmdShow switches
    // items 0 to 2. Moving an entry means changing both places as well.
    rt::MenuArray* parm = addMenu(QStringLiteral("&Parameter"), GParameter);
    parm->setCaption(0, QStringLiteral("&Anwenderfirmierung"));
    parm->setCaption(1, QStringLiteral("&Dokumentparameter.."));
    parm->setCaption(2, QStringLiteral("Daten&verzeichnis.."));
    parm->setCaption(3, QStringLiteral("-"));
    parm->setCaption(4, QString::fromUtf8("&Schließen"));
    rt::MenuArray* help = addMenu(QStringLiteral("&Hilfe"), GHilfe);
    help->setCaption(0, QStringLiteral("&Info zur Software"));
    help->setCaption(1, QStringLiteral("-"));
    help->setCaption(2, QStringLiteral("&Hilfe zur Software"));
    statusBar()->setPanelCount(1);

    // Load.
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle("Parameter - Quorvane " + QV_Sys::FamilyName());
    State = 0;
    // The three areas stay hidden until Activate has loaded the data, so no empty boxes can be
    // edited before that. After a failed first load, that activation returns without showing them.
    picPaper->hide();
    txtInfoHelp->hide();
    picButtons->hide();
    WinFormDef();
    WinFormStatus(QString());
    if (MainForm) QV_Sys::FormPlace(this, MainForm, MinWidth, MinHeight, 12);
}

SWPARM::~SWPARM() = default;

// ---- events -------------------------------------------------------------------------------

void SWPARM::Activate()
{
    if (unloaded_) return;
    if (!activated_) {
        // The flag is set before loading because a failed load opens a message box. That takes the
        // activation away and gives it back, and the returning activation must not load a second
        // time.
        activated_ = true;
        DataLoad();
        if (!loaded_) return;
        if (MainForm) QV_Sys::FormPlace(this, MainForm, MinWidth, MinHeight, 10);
    }
    picButtons->show();
    picPaper->show();
    txtInfoHelp->show();
    WinFormStatus(QStringLiteral("Software Parameter"));
    WinFormFocusSet();
}

void SWPARM::changeEvent(QEvent* e)
{
    rt::Form::changeEvent(e);
    // Qt sends this event on losing the activation as well, hence the test for the active window.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) Activate();
}

void SWPARM::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // A window system that does not activate a new window still gets the first
    // activation's work done.
    QTimer::singleShot(0, this, [this] {
        if (!activated_) Activate();
    });
}

void SWPARM::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    // Minimizing can also bring a resize event; its size says nothing about the layout, so the old
    // positions are kept.
    if (!isMinimized()) WinFormSize();
}

// Refuses to close in state 1 and in state 99 alike. Code that closes the window itself must
// therefore set State to 0 first, as MenuCmd does before ReStartMain.
void SWPARM::closeEvent(QCloseEvent* e)
{
    if (State != 0) {
        rt::MsgBox(QStringLiteral("Beenden Sie zunächst die Dateneingabe!"), rt::OkOnly);
        e->ignore();
        return;
    }
    Unload();
    e->accept();
}

void SWPARM::Unload()
{
    if (unloaded_) return;
    // Set before the remaining work, so that a second close or an activation arriving while the
    // window goes away finds nothing left to do.
    unloaded_ = true;
    // Boxes that never held the file's lines (its load failed) would only overwrite it.
    if (loaded_ && !keepFile_) DataSave();
    if (MainForm) QV_Sys::FormPlace2(this, MainForm, 0, 0, 10);
}

// Connects focus and keys with the input mode. A box that gains the focus in state 0 starts the
// input; in state 1, moving from box to box only changes the info text. Except for Enter in a box,
// events go on to the base class.
bool SWPARM::eventFilter(QObject* watched, QEvent* e)
{
    const int i = txtData.indexOf(watched);
    if (i >= 0) {
        if (e->type() == QEvent::FocusIn) {
            if (State == 0) EditMode(QStringLiteral("start"));
            txtInfoHelp->setPlainText(FieldInfo(i));
        } else if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The typed values stay in the boxes; "Übernehmen" or closing stores them.
                EditMode(QStringLiteral("exit"));
                // The key is consumed here, so it does not also reach the box. EditMode has by now
                // moved the focus to cmdOK; a box that kept it would be editable without a new
                // FocusIn to start the input.
                return true;
            }
        }
    } else if (watched == picPaper && e->type() == QEvent::MouseButtonPress) {
        // Giving box 0 the focus raises its FocusIn, and that branch starts the input.
        txtData[0]->setFocus();
    } else if (watched == txtInfoHelp && e->type() == QEvent::FocusIn) {
        // The read-only info box passes the focus on. This waits for the event loop, so the
        // current focus change is finished before the next one begins.
        QTimer::singleShot(0, this, [this] { cmdOK->setFocus(); });
    } else if ((watched == cmdOK || watched == cmdCancel) && e->type() == QEvent::FocusIn) {
        txtInfoHelp->setPlainText(FieldInfo(99));
    }
    return rt::Form::eventFilter(watched, e);
}

void SWPARM::Dispatch(int group, int item)
{
    // The separators, items 3 and 1 of the two menus, have no entry and so run nothing. Menu
    // commands go straight to MenuCmd; unlike the toolbar, they do not store an input in progress
    // first.
    static const std::map<std::pair<int, int>, QString> commands = {
        {{GParameter, 0}, "docufirma"}, {{GParameter, 1}, "docuparms"}, {{GParameter, 2}, "datalw"},
        {{GParameter, 4}, "close"},     {{GHilfe, 0}, "swinfo"},        {{GHilfe, 2}, "swhelp"},
    };
    const auto it = commands.find({group, item});
    if (it != commands.end()) MenuCmd(it->second);
}

void SWPARM::toolbarCommand(const QString& command)
{
    // A click while the boxes are edited first takes them over.
    try {
        // Saving comes before EditMode, and both come before the command, which thus starts from
        // state 0 with the typed lines in SysVar. For "docufirma" this means the lines are stored
        // and a new input begins in box 0.
        if (State == 1) {
            DataSave();
            EditMode(QStringLiteral("exit"));
        }
        MenuCmd(command);
    } catch (const std::exception&) {
        // Errors of a toolbar command leave the window as it is.
    }
}

// ---- state, layout and status -------------------------------------------------------------

void SWPARM::WinFormStatus(const QString& text)
{
    statusBar()->setPanelText(1, text);
    // Paints at once, because the caller may go on with a dialog or a print before the event loop
    // gets to a normal repaint.
    statusBar()->repaint();
}

// Derives buttons, menu items and sheet from State, so State must be set before the call. States 0
// and 1 do not touch whether cmdCancel is enabled: that depends on changed text, not on the mode.
void SWPARM::WinFormCmdShow()
{
    rt::MenuArray* parm = menuArray(GParameter);
    if (State == 0) {
        cmdOK->setText(QStringLiteral("Fertig!"));
        cmdOK->setEnabled(true);
        setDefaultButton(cmdOK);
        setCancelButton(cmdCancel);
        for (int i = 0; i <= 2; ++i) parm->setEnabled(i, true);
        picPaper->setEnabled(true);
        WinFormStatus(QString());
    } else if (State == 1) {
        cmdOK->setText(QString::fromUtf8("Übernehmen"));
        cmdOK->setEnabled(true);
        // With nothing changed yet there is nothing to discard, so cmdOK serves as the cancel
        // button until the first edit hands that role to cmdCancel.
        setCancelButton(cmdOK);
        for (int i = 0; i <= 2; ++i) parm->setEnabled(i, false);
        picPaper->setEnabled(true);
        WinFormStatus(QStringLiteral("Verwaltung/Anwenderdaten"));
    } else {
        picPaper->setEnabled(false);
        cmdOK->setEnabled(false);
        cmdCancel->setEnabled(false);
    }
}

void SWPARM::WinFormFocusSet()
{
    if (State == 0) cmdOK->setFocus();
    else if (State == 1) txtData[0]->setFocus();
}

void SWPARM::WinFormDef()
{
    DataTextFormat();
    txtInfoHelp->setPlainText(FieldInfo(99));
}

// Called again after the document parameters, as font and margins may have changed there.
void SWPARM::DataTextFormat()
{
    for (int i = 0; i < 9; ++i) {
        QLineEdit* box = txtData[i];
        QV_PRN::FontSet(box);
        QFont f = box->font();
        // The size is set after FontSet, so each box keeps its own print size whatever size that
        // call chose.
        f.setPointSize(Boxes[i].points);
        box->setFont(f);
        box->setFrame(false);
    }
    // The box heights come from the font metrics, so the layout has to follow the fonts.
    WinFormSize();
}

// Computes the layout in twips and converts to pixels only when placing, so BoxTwips and
// PaperTwips keep unrounded positions. It needs the fonts already set.
void SWPARM::WinFormSize()
{
    auto place = [](QWidget* w, double left, double top, double width, double height) {
        // Small windows can make a difference negative; the size is then held at 0.
        w->setGeometry(rt::toPx(left), rt::toPx(top), rt::toPx(std::max(0.0, width)), rt::toPx(std::max(0.0, height)));
    };
    const double W = rt::toTwips(client()->width()), H = rt::toTwips(client()->height());

    const double wsW = std::max(0.0, W - InfoWidth - 240), wsH = std::max(0.0, H - 240);
    place(picWorkspace, 60, 60, wsW, wsH);
    place(txtInfoHelp, W - InfoWidth - 60, 60, InfoWidth, H - ButtonBoxHeight - 240);
    place(picButtons, W - InfoWidth - 60, H - ButtonBoxHeight - 60, InfoWidth, ButtonBoxHeight);
    const int bw = picButtons->width() - 8, bh = (picButtons->height() - 12) / 2;
    cmdOK->setGeometry(4, 4, bw, bh);
    cmdCancel->setGeometry(4, 8 + bh, bw, bh);

    // The sheet is centred once it fits with 80 twips on either side, from 12067 up; otherwise it
    // starts at 60 and its right part is cut off. A workspace of 13060 gives (13060 - 11907) / 2 =
    // 576.5.
    PaperTwips.left = wsW >= PaperWidth + 160 ? (wsW - PaperWidth) / 2 : 60;
    PaperTwips.top = 60;
    PaperTwips.width = PaperWidth;
    PaperTwips.height = std::max(0.0, wsH - 120);
    place(picPaper, PaperTwips.left, PaperTwips.top, PaperTwips.width, PaperTwips.height);

    using QV_Sys::PrnPage;
    // PrnPage holds millimetres: entry 1 is the left margin, 2 the top and 5 the right.
    const double ml = mmTwips(PrnPage[1]), mt = mmTwips(PrnPage[2]), mr = mmTwips(PrnPage[5]);
    const double addr = mmTwips(120);
    auto height = [this](int i) {
        return rt::toTwips(QFontMetrics(txtData[i]->font()).height() + 4);
    };
    const double full = PaperWidth - ml - mr;
    BoxTwips[0] = {ml, mt, full, height(0)};
    BoxTwips[1] = {ml, mt + BoxTwips[0].height, full, height(1)};
    double top = BoxTwips[1].top + BoxTwips[1].height + 120;
    // The address lines start 120 mm, or 6804 twips, right of the left margin. With 20 mm margins
    // on both sides they get 11907 - 1134 - 6804 - 1134 = 2835 twips.
    for (int i = 2; i <= 4; ++i) {
        BoxTwips[i] = {ml + addr, top, PaperWidth - ml - addr - mr, height(i)};
        top += BoxTwips[i].height;
    }
    BoxTwips[5] = {ml, top + 240, full, height(5)};
    // The footer is placed from the lower edge of the visible sheet, 3 mm above it, and so moves
    // with the window height. Three times the height of box 6 is enough because boxes 6 to 8 share
    // one font size.
    top = PaperTwips.height - 3 * height(6) - mmTwips(3);
    for (int i = 6; i <= 8; ++i) {
        BoxTwips[i] = {ml, top, full, height(i)};
        top += BoxTwips[i].height;
    }
    for (int i = 0; i < 9; ++i) place(txtData[i], BoxTwips[i].left, BoxTwips[i].top, BoxTwips[i].width, BoxTwips[i].height);
}

// Switches mode and sheet colour without loading or storing; callers that need either do it
// themselves. Other action words are ignored.
void SWPARM::EditMode(const QString& action)
{
    QPalette p = picPaper->palette();
    if (action == "start") {
        State = 1;
        WinFormCmdShow();
        p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
        picPaper->setPalette(p);
    } else if (action == "exit") {
        p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
        picPaper->setPalette(p);
        // State must be 0 before the next two calls, since both read it: one for the buttons, the
        // other to put the focus on cmdOK.
        State = 0;
        WinFormCmdShow();
        WinFormFocusSet();
    }
}

// ---- data -----------------------------------------------------------------------------------

void SWPARM::DataLoad()
{
    using QV_Sys::SysVar;
    if (QV_Sys::SysVarFile(QStringLiteral("load")) == 0) {
        rt::MsgBox(QStringLiteral("Zugriff nicht möglich!"), rt::OkOnly, QStringLiteral("Systemdaten"));
        loaded_ = false;
        // Closing waits for the event loop, so Activate or the discard handler can finish first.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    // Box 5 shows a sender line stored in two parts joined.
    SysVar[9] = SysVar[9] + SysVar[0];
    for (int i = 0; i < 9; ++i) {
        const QString& text = SysVar[Boxes[i].line];
        // A stored text longer than the box takes is shown whole, never cut.
        maxLen_[i] = std::max<int>(Boxes[i].maxLen, int(text.size()));
        // The limit is raised before the text is set, because QLineEdit cuts a text to the limit
        // in force. A sender line of 100 characters lifts box 5 from 60 to 100.
        txtData[i]->setMaxLength(maxLen_[i]);
        txtData[i]->setText(text);
        txtData[i]->setCursorPosition(0);
    }
    loaded_ = true;
    // This has to follow the loop: when discarding in state 1, each changed text has just enabled
    // the button again.
    cmdCancel->setEnabled(false);
    setCancelButton(cmdOK);
}

// Writes the nine boxes to SysVar and then to the file, whether or not anything was edited.
void SWPARM::DataSave()
{
    using QV_Sys::SysVar;
    for (int i = 0; i < 9; ++i) SysVar[Boxes[i].line] = txtData[i]->text();
    // The sender line lives in line 9; only what exceeds a stored line goes on in line
    // 0, where loading joins it again.
    SysVar[0] = SysVar[9].mid(StoredLine);
    SysVar[9] = SysVar[9].left(StoredLine);
    QV_Sys::SysVarFile(QStringLiteral("save"));
    SysVar[9] += SysVar[0];
    if (MDT_F::MdtFile(QStringLiteral("exist")) == 1) {
        MDT_F::MdtHeadChange([](MDT_F::MdtHeader& h) {
            h.Res2 = QString();
            h.Res3 = QString();
            h.Res4 = QString();
        });
    }
    cmdCancel->setEnabled(false);
    setCancelButton(cmdOK);
}

// ---- commands -------------------------------------------------------------------------------

void SWPARM::MenuCmd(const QString& command)
{
    if (command == "docufirma") {
        // Starting the input first means the FocusIn of box 0 finds state 1 and does not start it
        // again.
        EditMode(QStringLiteral("start"));
        txtData[0]->setFocus();
    } else if (command == "docuparms") {
        // State 99 blocks closing and keeps a box from starting the input while the command runs.
        State = 99;
        WinFormCmdShow();
        WinFormStatus(QStringLiteral("Druckparameter"));
        Windows::Open(Windows::Target::dlgDrParm, QStringLiteral("Dokument-Parameter"));
        DataTextFormat();
        State = 0;
        WinFormCmdShow();
    } else if (command == "datalw") {
        State = 99;
        WinFormCmdShow();
        WinFormStatus(QStringLiteral("Datenverzeichnis"));
        QString tag;
        {
            // The dialog lives in its own block and is gone before the restart or the normal state
            // follows; its answer is copied out first.
            dlgDataLW dlg(this);
            dlg.setWindowIcon(windowIcon());
            dlg.showModal();
            tag = dlg.Tag;
        }
        State = 0;
        if (tag == "restart") {
            ReStartMain();
        } else {
            WinFormCmdShow();
            WinFormFocusSet();
        }
    } else if (command == "print") {
        State = 99;
        WinFormCmdShow();
        WinFormStatus(QStringLiteral("Drucktest"));
        PrintData();
        State = 0;
        WinFormCmdShow();
    } else if (command == "close") {
        close();
    } else if (command == "swinfo") {
        QV_Sys::ProgInfo(objectName());
    } else if (command == "swhelp") {
        CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), property("helpContext").toInt());
    }
}

// Expects State 0, otherwise closeEvent would refuse. Both flags are set before close() because
// Unload runs inside that call and reads keepFile_ there.
void SWPARM::ReStartMain()
{
    WinFormStatus(QStringLiteral("Neustart Programmsystem"));
    rt::MsgBox(QString::fromUtf8("Das Programmsystem muß jetzt") + ChrCr + ChrLf + "neu gestartet werden.",
               rt::OkOnly | rt::Information, QStringLiteral("Neustart"));
    Windows::RestartFlag = true;
    // The data path the dialog stored is the one the restart reads.
    keepFile_ = true;
    close();
}

// ---- test page ------------------------------------------------------------------------------

void SWPARM::PrintData()
{
    try {
        dlgDrCopy::Ask(this, QStringLiteral("Briefmuster"), QStringLiteral("Ausdruckmuster"), 0);
        // The global PrnDlgOk carries the dialog's answer; with a value other than -1 nothing is
        // printed.
        if (PrnDlgOk == -1) {
            rt::HourGlass wait;
            PrintTestSide();
            QV_PRN::PrnEnd(0);
        }
    } catch (const std::exception&) {
        // 482: the number of the printer error, the one users know and quote.
        rt::MsgBox(QStringLiteral("Fehler 482 beim Drucken"), rt::OkOnly, QStringLiteral("Ausdruck"));
    }
}

// Prints a sample letter from the values in SysVar, not from the boxes. Text typed but not yet
// stored therefore does not show, unless the toolbar command has just stored it.
void SWPARM::PrintTestSide()
{
    using QV_PRN::PrnText;
    using QV_PRN::Text;
    using QV_Sys::SysVar;
    enum { Normal = 1, Wide = 2, Narrow = 3 };

    int i1 = 0, i2 = 0, i3 = 0, optBits = 0, month = 0, year = 0;
    // Of the six values fetched, only optBits is used further, for PrnBegin.
    QVWSW::CfgParm(QStringLiteral("get"), i1, i2, i3, optBits, month, year);

    ADR_F::AdrFile(QStringLiteral("init"));
    // The user's own firm also stands in as the recipient, so the address block has real text.
    // This overwrites the shared record ADR_F::Adr.
    ADR_F::Adr.Anrede = QStringLiteral("Firma");
    ADR_F::Adr.Name = QV_STD::RTrim(SysVar[1]);
    ADR_F::Adr.Zusatz = QV_STD::RTrim(SysVar[2]);
    ADR_F::Adr.Strasse = QV_STD::RTrim(SysVar[3]);
    ADR_F::Adr.Ort = QV_STD::RTrim(SysVar[4]);

    QV_PRN::PrnBegin(optBits, QString(), false, false);
    ADR_U::PrnLetterHead(true);
    ADR_U::PrnAdrBlock(Normal, ADR_F::Adr, Heute);

    PrnText(Normal, QString(), 1);
    PrnText(Normal, QString(), 1);
    PrnText(Normal, QStringLiteral("Textbaustein BRIEFTITEL"), 1);
    PrnText(Normal, QString(), 1);
    QV_PRN::PrnTextBlock(1, QStringLiteral("Brieftitel"), QStringLiteral("Subtitel"), 40);

    PrnText(Normal, QString(), 1);
    PrnText(Normal, QStringLiteral("Ausdruck Schriftart = "), 0);
    PrnText(0, QV_Sys::PrnFontName, 1, Text::Literal);
    PrnText(Normal, QString(), 1);

    // Entry 0 is a filler; the five font samples are at 1 to 5, matching the 5 passed to
    // PrnFormStep.
    const QStringList samples = {QString(),
                                 QStringLiteral("$NORM Schriftprobe Normal"),
                                 QStringLiteral("$BREIT Schriftprobe Breit"),
                                 QStringLiteral("$ENG Schriftprobe Eng"),
                                 QStringLiteral("$ELITE Schriftprobe Mittel/Elite"),
                                 QStringLiteral("$XENG Schriftprobe SehrEng")};
    // The position is shared state, so it is cleared to keep an earlier form print from affecting
    // this one.
    ADR_U::PrnFormPos = {};
    int code = Normal;
    QString placeholder;
    int step = 0;
    do {
        step = ADR_U::PrnFormStep(code, samples, 5, placeholder);
    } while (step < 0 || step > 1);

    PrnText(Normal, QString(), 1);
    PrnText(Wide, QStringLiteral("Anwenderdaten"), 1);
    // Label k belongs to SysVar line k + 1. Each label is 16 characters long, which lines up the
    // values in a fixed-width font.
    const char* const labels[] = {"Firma.......... ", "Name........... ", "Straße......... ", "Ort............ ",
                                  "Telefon........ "};
    for (int k = 0; k < 5; ++k) {
        PrnText(Normal, QString::fromUtf8(labels[k]), 0);
        PrnText(0, SysVar[k + 1], 1, Text::Literal);
    }
    PrnText(Normal, QString(), 1);
    PrnText(Normal, QStringLiteral("Absendertext... "), 0);
    QV_PRN::PrnCtrl(Narrow);
    PrnText(0, SysVar[9], 1, Text::Literal);

    PrnText(Normal, QString(), 1);
    PrnText(Normal, QString(), 1);
    PrnText(Wide, QStringLiteral("Formulardaten"), 1);
    using QV_Sys::PrnPage;
    PrnText(Normal, "Oberer Rand..... " + QString::number(PrnPage[2]), 1);
    PrnText(Normal, "Linker Rand..... " + QString::number(PrnPage[1]), 1);
    PrnText(Normal, "Titelzeile...... " + QString::number(PrnPage[0]), 1);
    PrnText(Normal, QString(), 1);
    PrnText(Wide, QStringLiteral("Spaltenmuster 1/10\""), 1);

    // The ruler has 15 groups of five characters, 75 in all. The scale below has 15 numbers, 0 to
    // 70, each formatted to width 5, so number 35 is the eighth and belongs to the bar after 35
    // characters.
    PrnText(Normal, QStringLiteral("|....").repeated(15), 1);
    QString scale;
    for (int n = 0; n <= 70; n += 5) scale += QV_STD::StrFormat(QStringLiteral("<"), 5, QString::number(n));
    PrnText(Normal, scale, 1);
}
