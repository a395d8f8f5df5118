// The period settlement window: controls, menus, states, layout and the events.
#include "ADRABR.h"
#include "Fit.h"

#include "DatePicker.h"
#include "FBABRBTR_data.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"

#include <algorithm>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Builds the settlement window, lays it out in twips converted to pixels, and turns clicks, letter
// keys, Enter and focus changes into group/item pairs for MenuCmd. The constructor only creates
// the controls; Load then copies the caller's globals, builds the menus and tables and sizes the
// window, and the first show starts Form_Activate through a timer. InputState decides what the
// same controls do: with 0 the buttons and letters run menu commands, with 1 the two date pickers
// and button 1 lead through the range input. unload saves the settings and hands back to the
// caller or main window; it works once, and only after Load.
constexpr double StatusHeight = 270, ParmHeight = 735, CmdBoxWidth = 4125, CmdBoxHeight = 810;
// Three columns and two rows with gaps of 60 fill the button box exactly: 3 * 1335 + 2 * 60 = 4125
// wide and 2 * 375 + 60 = 810 high, so a changed button size needs a changed box size.
constexpr double ButtonWidth = 1335, ButtonHeight = 375;

void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(rt::toPx(left), rt::toPx(top), rt::toPx(width), rt::toPx(height));
}
double tw(int px) { return rt::toTwips(px); }

} // namespace

// The window deletes itself when closed, so it must be created with new and its pointer not used
// after the close.
ADRABR::ADRABR(QWidget* parent) : rt::Form(parent, rt::Form::WorkWindow)
{
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    buildForm();
}

// Covers a window destroyed without a close event; after a normal close the flag in unload makes
// this call do nothing.
ADRABR::~ADRABR() { unload(); }

void ADRABR::buildForm()
{
    QWidget* c = client();
    stbStatus = statusBar();
    stbStatus->setPanelCount(1);
    stbStatus->setFixedHeight(rt::toPx(StatusHeight));

    fraParm = new QGroupBox(QStringLiteral("Abrechnungszeitraum"), c);
    place(fraParm, 60, 0, 5775, ParmHeight);
    auto* kind = new QLabel(QStringLiteral("MONATSABRECHNUNG"), fraParm);
    QFont bold = kind->font();
    bold.setBold(true);
    kind->setFont(bold);
    place(kind, 120, 330, 2040, 240);
    lblParm.set(0, kind);
    auto* bis = new QLabel(QStringLiteral("bis"), fraParm);
    place(bis, 3705, 330, 300, 240);
    lblParm.set(1, bis);
    for (int i = 0; i <= 1; ++i) {
        auto* dt = new rt::DatePicker(fraParm);
        place(dt, i == 0 ? 2250 : 4080, 270, 1530, 315);
        dt->setRange(QDate(1950, 1, 1), QDate(2100, 12, 31));
        dt->setTabStop(false);
        // The filter sits on the picker's inner editor because eventFilter compares focus and
        // Enter events with that widget, not with the picker.
        dt->editor()->installEventFilter(this);
        DTPicker.set(i, dt);
    }
    // The kind and the dates side by side, each as wide as its text needs.
    rt::rowToText({kind, DTPicker[0], bis, DTPicker[1]}, 3);

    fraInfo = new QGroupBox(QStringLiteral("Mandant / Akt. Monat"), c);
    place(fraInfo, 5895, 0, 5385, ParmHeight);
    // The range frame only grows, when the fitted row ends beyond it, and the info frame moves
    // right by what that needs. FormArrange later takes the info frame's left edge from here.
    fraParm->resize(std::max(fraParm->width(), DTPicker[1]->x() + DTPicker[1]->width() + 8), fraParm->height());
    fraInfo->move(std::max(fraInfo->x(), fraParm->x() + fraParm->width() + 3), fraInfo->y());
    for (int i = 0; i <= 3; ++i) {
        auto* t = new QLineEdit(fraInfo);
        t->setReadOnly(true);
        // Tab passes these fields by, but a click still gives them the focus, which eventFilter
        // hands on to the first grid while results are shown.
        t->setFocusPolicy(Qt::ClickFocus);
        t->installEventFilter(this);
        if (i < 3) t->setFrame(false);
        txtInfo.set(i, t);
    }
    // The client line reaches up to the number, which shows whole at its large font.
    place(txtInfo[0], 120, 240, 4460 - 20 - 120, 225);
    place(txtInfo[2], 120, 465, 1200, 225);
    place(txtInfo[1], 1500, 465, 1830, 225);
    place(txtInfo[3], 4460, 135, 870, 555);
    txtInfo[1]->setAlignment(Qt::AlignRight);
    txtInfo[3]->setAlignment(Qt::AlignCenter);
    txtInfo[3]->setFont(QFont(QStringLiteral("MS Sans Serif"), 18, QFont::Bold));
    txtInfo[3]->setStyleSheet(QStringLiteral("color: #80ffff; background: black"));

    const char* const frames[3] = {"Umsatzerlöse (Soll)", "Zahlungsverkehr, Verrechnungen", "Nachlässe / Überzahlungen"};
    for (int i = 0; i <= 2; ++i) {
        auto* f = new QGroupBox(QString::fromUtf8(frames[i]), c);
        f->hide();
        fraData.set(i, f);
    }
    // Frames 0 and 1 each hold a list grid and its totals grid, frame 2 holds grid 4 alone.
    // FormArrange relies on this order when it takes 2 * f as the list and 2 * f + 1 as the
    // totals.
    const int frameOf[5] = {0, 0, 1, 1, 2};
    for (int i = 0; i <= 4; ++i) {
        auto* g = new rt::Grid(fraData[frameOf[i]]);
        g->setWheelAsKeys(true);
        g->installEventFilter(this);
        // Qt sends the mouse events of a scrolling view to its viewport and the key events to the
        // view itself, so both need the filter.
        g->viewport()->installEventFilter(this);
        flxGData.set(i, g);
    }

    picCmdBox = new QWidget(c);
    picCmdBox->resize(rt::toPx(CmdBoxWidth), rt::toPx(CmdBoxHeight));
    // The index in this table is the button number used by cmdKeys_Click and StateSet; col and row
    // only give the place. Button 1 at column 2, row 0 stands at 2 * (1335 + 60) = 2790 from the
    // left.
    const struct { const char* caption; int col, row; } keys[6] = {
        {"Schließen", 2, 1}, {"&AbrechZeitr", 2, 0}, {"&BelegListe", 0, 0},
        {"&ZahlListe", 0, 1}, {"&Druck", 1, 1},      {"&IST-Buchung", 1, 0},
    };
    for (int i = 0; i <= 5; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(keys[i].caption), picCmdBox);
        place(b, keys[i].col * (ButtonWidth + 60), keys[i].row * (ButtonHeight + 60), ButtonWidth, ButtonHeight);
        b->setAutoDefault(false);
        b->installEventFilter(this);
        cmdKeys.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    }
    cmdKeys[5]->hide();
    setCancelButton(cmdKeys[0]);
    setDefaultButton(cmdKeys[1]);
}

// ---- Load ------------------------------------------------------------------------------------

void ADRABR::Load()
{
    if (loaded_) return;
    loaded_ = true;
    // Kept as the window's own copy, because StatusText and unload still need the mode later and
    // unload sets SubCall back to 0.
    CallMode = SubCall;
    if (AdrTyp.isEmpty()) AdrTyp = QStringLiteral("DBT");
    CaptionSet();
    StatusText(QString());
    framesVisible(false);
    // With 0 here the next showEvent starts Form_Activate.
    Activated = 0;
    MenuInit();
    FormInit();
    resize(rt::toPx(MinWidth), rt::toPx(MinHeight));
    QWidget* over = CallMode != 0 && CallerForm ? CallerForm : nullptr;
    if (over) QV_Sys::FormPlace(this, over, MinWidth, MinHeight, 12);
    FormArrange();
}

// An address group outside the table gets the bare caption without the program title.
void ADRABR::CaptionSet()
{
    static const struct { const char* group; const char* caption; } captions[] = {
        {"DBT", "Periodenabrechnung (Kunden) - "},         {"VSA", "Periodenabrechnung (Versicherungen) - "},
        {"KRD", "Periodenabrechnung (Lieferanten) - "},    {"MTR", "Periodenabrechnung (Mieter) - "},
        {"EGT", "Periodenabrechnung (Eigentümer WEG) - "},
    };
    for (const auto& c : captions)
        if (AdrTyp == QLatin1String(c.group)) {
            setWindowTitle(QString::fromUtf8(c.caption) + QV_Sys::ProgTitle);
            return;
        }
    setWindowTitle(QStringLiteral("Periodenabrechnung"));
}

// Needs MenuInit done before it, since the last line ticks an item of menu 4. That tick comes
// after the settings are loaded, so it shows the stored IstOption, where -1 means on.
void ADRABR::FormInit()
{
    if (MDT_F::MdtNr <= 0) MDT_F::MdtNr = MDT_F::MdtLast();
    MDT_F::MdtFile(QStringLiteral("get"), MDT_F::MdtNr);
    InputState = 0;
    PickerFocus = 0;
    CfgData(QStringLiteral("init"));
    CfgData(QStringLiteral("load"));
    InitVars();
    InitGrids();
    AbrInit();
    menuArray(4)->setChecked(0, IstOption == -1);
}

// The menu numbers and item positions are the pairs that cmdKeys_Click and HotKey pass to MenuCmd.
// Separators count as positions too: "Buchen Soll/&Ist-Umbuchung" is item 4 of menu 2, so
// inserting an item shifts the commands behind it.
void ADRABR::MenuInit()
{
    auto* m1 = addMenu(QStringLiteral("&Abrechnung"), 1);
    m1->setCaption(0, QStringLiteral("&Zeitraum"));
    m1->setCaption(1, QStringLiteral("-"));
    m1->setCaption(2, QStringLiteral("&Schließen"));
    auto* m2 = addMenu(QStringLiteral("&Bearbeiten"), 2);
    const char* const items2[] = {"&Belegliste", "&Zahlungsliste", "-", "Buchen &Abrechnung",
                                  "Buchen Soll/&Ist-Umbuchung", "-", "&Kopieren Umsatz(Clip)",
                                  "&Kopieren Zahlungen(Clip)"};
    for (int i = 0; i <= 7; ++i) m2->setCaption(i, QString::fromUtf8(items2[i]));
    // The two booking items and the separator above them start hidden, like button 5;
    // BookingItemsShow brings them up after an accepted range.
    for (int i = 2; i <= 4; ++i) m2->setVisible(i, false);
    auto* m3 = addMenu(QStringLiteral("&Druck"), 3);
    const char* const items3[] = {"&Gesamtabrechnung", "&Abrechnungsübersicht", "&Belegliste", "&Zahlungsliste"};
    for (int i = 0; i <= 3; ++i) m3->setCaption(i, QString::fromUtf8(items3[i]));
    auto* m4 = addMenu(QStringLiteral("&Optionen"), 4);
    m4->setCaption(0, QStringLiteral("&IST-Umsatz"));
    m4->item(0)->setCheckable(true);
    auto* m5 = addMenu(QStringLiteral("&Hilfe"), 5);
    m5->setCaption(0, QStringLiteral("&Info zur Software.."));
    m5->setCaption(1, QStringLiteral("&Hilfe zum Thema"));
}

void ADRABR::StatusText(const QString& text)
{
    const bool automatic = AutoIstFlag == -1 || CallMode > 0;
    stbStatus->setPanelText(1, automatic ? QStringLiteral(">> Automatische SOLL/IST-Umbuchung - ") + text : text);
    // Painted at once, because a long run on this thread would otherwise hold back the new text
    // until it returns to the event loop.
    stbStatus->repaint();
}

// Must follow a change of InputState. During range input the menus and buttons 2 to 5 are
// disabled, and the remaining two buttons leave the tab order.
void ADRABR::StateSet()
{
    const bool results = InputState == 0;
    for (int g = 1; g <= 5; ++g) menuArray(g)->setMenuEnabled(results);
    cmdKeys[0]->setText(QString::fromUtf8("Schließen"));
    if (results) {
        cmdKeys[1]->setText(QStringLiteral("&AbrechZeitr"));
        setDefaultButton(cmdKeys[1]);
    } else {
        cmdKeys[1]->setText(QStringLiteral("Ok"));
        // Without a default button, Enter is left to eventFilter, which moves from the first date
        // to the second and then ends the input.
        setDefaultButton(nullptr);
    }
    for (int i = 2; i <= 5; ++i) cmdKeys[i]->setEnabled(results);
    for (int i = 0; i <= 5; ++i) cmdKeys[i]->setFocusPolicy(results ? Qt::StrongFocus : Qt::ClickFocus);
}

void ADRABR::framesVisible(bool on)
{
    for (int i = 0; i <= 2; ++i) fraData[i]->setVisible(on);
}

// Reads the present pixel geometry back into twips and computes the places anew from the client
// size, so it can run after every resize. Widths of the data frames are carried over; only heights
// and positions follow the window.
void ADRABR::FormArrange()
{
    QWidget* c = client();
    const double innerW = tw(c->width());
    const double innerH = tw(c->height());
    const double infoLeft = tw(fraInfo->x());
    place(fraInfo, infoLeft, 0, qMax(3000.0, innerW - infoLeft - 60), ParmHeight);
    const double fw = tw(fraInfo->width());
    place(txtInfo[3], fw - tw(txtInfo[3]->width()) - 60, 135, tw(txtInfo[3]->width()), tw(txtInfo[3]->height()));
    txtInfo[1]->move(rt::toPx(tw(txtInfo[3]->x()) - tw(txtInfo[1]->width()) - 120), txtInfo[1]->y());
    // The client line ends before the number; where that leaves it too little room it
    // shows its beginning.
    txtInfo[0]->resize(std::max(0, txtInfo[3]->x() - rt::toPx(20) - txtInfo[0]->x()), txtInfo[0]->height());
    rt::showStart(txtInfo[0]);

    // Frames 0 and 1 share what the range frame and frame 2 leave.
    const double top = ParmHeight + 45;
    const double h2 = tw(fraData[2]->height());
    // With innerH 7500 and h2 1200, top is 780 and half is (7500 - 780 - 1200) / 2 - 10 = 2750;
    // frame 2 then starts at 6280 and ends at 7480, 20 above the bottom. Below 1200 the frames
    // stop shrinking and run past the lower edge instead.
    const double half = qMax(1200.0, (innerH - top - h2) / 2 - 10);
    const double widths[2] = {tw(fraData[0]->width()), tw(fraData[1]->width())};
    place(fraData[0], 60, top, widths[0], half);
    place(fraData[1], 60, top + half, widths[1], half);
    fraData[2]->move(rt::toPx(60), fraData[1]->y() + fraData[1]->height());
    for (int f = 0; f <= 1; ++f) {
        rt::Grid* upper = flxGData[2 * f];
        rt::Grid* totals = flxGData[2 * f + 1];
        // The 680 taken off leave room for the frame title and the totals grid: a half of 2750
        // gives a list 2070 high, with the totals starting at 240 + 2070 + 30 = 2340.
        const double gh = qMax(480.0, half - 360 - 320);
        place(upper, 90, 240, tw(upper->width()), gh);
        place(totals, 90, 240 + gh + 30, tw(upper->width()), tw(totals->height()));
    }
    picCmdBox->move(rt::toPx(innerW - CmdBoxWidth - 120), rt::toPx(innerH - CmdBoxHeight - 60));
}

void ADRABR::ListFocus() { QV_STD::FocusSet(flxGData[0]); }

// ---- events ----------------------------------------------------------------------------------

void ADRABR::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    if (Activated == 0) {
        Activated = 1;   // set at once: the activation below shows boxes
        // The zero timer lets the show finish before the activation runs; bound to this window, it
        // does not fire once the window is destroyed.
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    } else {
        ListFocus();
    }
}

void ADRABR::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    if (isMinimized() || arranging_) return;
    if (width() < rt::toPx(MinWidth) || height() < rt::toPx(MinHeight)) {
        // The resize below can call this handler again before it returns. The flag ends that inner
        // call early, so the layout runs once, with the corrected size.
        arranging_ = true;
        resize(qMax(width(), rt::toPx(MinWidth)), qMax(height(), rt::toPx(MinHeight)));
        arranging_ = false;
    }
    FormArrange();
}

void ADRABR::closeEvent(QCloseEvent* e)
{
    unload();
    rt::Form::closeEvent(e);
}

// A window that was never loaded has nothing to save and must not write its unset options over the
// stored ones, hence the test of loaded_.
void ADRABR::unload()
{
    if (unloaded_ || !loaded_) return;
    unloaded_ = true;
    AbrCmd(QStringLiteral("close"));
    CfgData(QStringLiteral("save"));
    for (int i = 0; i <= 4; ++i) flxGData[i]->clearTexts();
    Activated = 0;
    AutoIstFlag = 0;
    // Only a window opened without a caller enables and shows the main window again; with a
    // caller, that window is placed and the main window stays as it is.
    if (CallMode != 0) {
        if (CallerForm) QV_Sys::FormPlace2(this, CallerForm, 0, 0, 12);
    } else if (MainForm) {
        QV_Sys::FormPlace2(this, MainForm, 0, 0, 10);
        MainForm->setEnabled(true);
        MainForm->show();
    }
    // Resets the shared mode, so that the next window does not start as a called one unless its
    // opener asks for it.
    SubCall = 0;
}

// Returning true swallows the event. Grid events are settled first and leave the function in
// either case, so the tests below see only buttons, date editors and info fields.
bool ADRABR::eventFilter(QObject* watched, QEvent* e)
{
    for (int i = 0; i <= 4; ++i) {
        rt::Grid* g = flxGData[i];
        // The null test matters because filters are installed while buildForm is still filling the
        // arrays, and events may arrive before the grids exist.
        if (g && (watched == g || watched == g->viewport())) {
            if (gridEvent(g, i, e)) return true;
            return rt::Form::eventFilter(watched, e);
        }
    }
    const int button = cmdKeys.indexOf(watched);
    if (e->type() == QEvent::KeyPress && button >= 0) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A plain letter on a focused button works like a shortcut and is swallowed even when
        // HotKey has no command for it. Letters with Alt, Ctrl or Shift go on to Qt, which keeps
        // the Alt mnemonics working.
        if (!k->text().isEmpty() && k->text().at(0).isLetter() && k->modifiers() == Qt::NoModifier) {
            HotKey(k->text().at(0).unicode());
            return true;
        }
    }
    if (e->type() == QEvent::FocusIn) {
        for (int i = 0; i <= 1; ++i)
            if (DTPicker[i] && watched == DTPicker[i]->editor()) {
                if (InputState == 1) {
                    PickerFocus = i + 1;
                    cmdKeys[1]->setText(i == 0 ? QStringLiteral("&Weiter") : QStringLiteral("&Ok"));
                } else if (Activated == -1) {
                    // Entering a date while results are shown opens the range input. The call
                    // waits until the focus change is over and tests InputState again, as the
                    // input may have started meanwhile.
                    QTimer::singleShot(0, this, [this] {
                        if (InputState == 0) cmdKeys_Click(1);
                    });
                }
            }
        if (txtInfo.indexOf(watched) >= 0 && InputState == 0 && Activated == -1) ListFocus();
    }
    if (e->type() == QEvent::KeyPress && InputState == 1) {
        // Enter in a picker moves on like button 1.
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && (watched == DTPicker[0]->editor() || watched == DTPicker[1]->editor())) {
            // Set from the editor that got the key, so the step taken by cmdKeys_Click fits that
            // field whatever PickerFocus held before.
            PickerFocus = watched == DTPicker[0]->editor() ? 1 : 2;
            cmdKeys_Click(1);
            return true;
        }
    }
    return rt::Form::eventFilter(watched, e);
}

void ADRABR::cmdKeys_Click(int index)
{
    if (InputState == 0) {
        // One menu/item pair for each button: button 5 sends 2, 4, the SOLL/IST re-posting. Button
        // 0 sends item 99, a number that no item in MenuInit has.
        static const int cmds[6][2] = {{1, 99}, {1, 0}, {2, 0}, {2, 1}, {3, 1}, {2, 4}};
        if (index >= 0 && index <= 5) MenuCmd(cmds[index][0], cmds[index][1]);
        return;
    }
    if (index == 0) {
        MenuCmd(1, 99);
    } else if (index == 1) {
        // Moving the focus to the second editor makes eventFilter set PickerFocus to 2 and the
        // caption to "&Ok", so the next press takes the other branch and ends the input. With
        // PickerFocus 0 nothing happens.
        if (PickerFocus == 1) QV_STD::FocusSet(DTPicker[1]->editor());
        else if (PickerFocus == 2) PeriodEdit(QStringLiteral("exit"));
    }
}

// Case does not matter: 'b' becomes 'B' and runs item 0 of menu 2. Letters are ignored during
// range input, and so are those not in the table.
void ADRABR::HotKey(int keyAscii)
{
    static const struct { char key; int group, item; } keys[] = {
        {'A', 1, 0}, {'B', 2, 0}, {'Z', 2, 1}, {'D', 3, 1}, {'I', 2, 4}, {'S', 4, 0},
    };
    const QChar k = QChar(keyAscii).toUpper();
    if (InputState != 0) return;
    for (const auto& h : keys)
        if (k == QLatin1Char(h.key)) {
            MenuCmd(h.group, h.item);
            return;
        }
}
