// The client-company master window: controls, set-up by edition, menus, button states,
// focus, layout, status line and the events of the form and its controls.
#include "FBSTAMM.h"
#include "Clock.h"
#include "Fit.h"

#include "Dialogs.h"
#include "FIBU_U.h"
#include "FIBU_U_lists.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"

#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Both sizes are in twips, like the coordinates handed to place(). Without a main form the
// constructor opens the window at this size, and resizeEvent holds it as the least size.
constexpr double MinWidth = 11400, MinHeight = 8600;
constexpr double StatusHeight = 300;
// Last position in the TabControl table: 0 to 5 are the buttons, 6 to 29 the data controls. A data
// control added to the table has to raise this value too, or the loops over the table stop short
// of it.
constexpr int TabDataLast = 29;

// Takes twips relative to the parent widget. leftOf, topOf, widthOf and heightOf read the geometry
// back in twips, so the layout can be calculated in one unit.
void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(rt::toPx(left), rt::toPx(top), rt::toPx(width), rt::toPx(height));
}

double leftOf(const QWidget* w) { return rt::toTwips(w->x()); }
double topOf(const QWidget* w) { return rt::toTwips(w->y()); }
double widthOf(const QWidget* w) { return rt::toTwips(w->width()); }
double heightOf(const QWidget* w) { return rt::toTwips(w->height()); }

QLabel* label(const QString& text, QWidget* parent, double left, double top, double width)
{
    auto* l = new QLabel(text, parent);
    place(l, left, top, width, 285);
    return l;
}

const QString HintText = QStringLiteral("Vereinfachte Sollbuchhaltung kann Auswertungen einschränken! ");

} // namespace

// The controls are built first because sizing and FormSetup work on them. Settings and lists are
// filled here already, while the client company itself is checked and shown in Form_Activate, once
// the window has become active.
FBSTAMM::FBSTAMM(QWidget* parent) : rt::Form(parent, rt::Form::WorkWindow)
{
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle("Fibu Stammdaten/Mandanten - Quorvane " + QV_Sys::FamilyName());
    Tag = QStringLiteral("STAMM");
    Activated = false;
    buildControls();
    if (MainForm) QV_Sys::FormPlace(this, MainForm, MinWidth, MinHeight, 12);
    else resize(rt::toPx(MinWidth), rt::toPx(MinHeight));
    FormSetup();
    MenuInit();
    for (QLabel* l : {lblInfo[0], lblInfo[1]}) l->setStyleSheet(QStringLiteral("background: #FFFF80"));
}

FBSTAMM::~FBSTAMM()
{
    // A window destroyed without closing (program end) still gives its record lock back.
    Form_Unload();
}

// Creates the widgets and files each one in its control array under the index the other methods
// use, which is often not its order on the screen. The signals are connected last, because the
// lambdas and TabControl look the widgets up in those arrays.
void FBSTAMM::buildControls()
{
    QWidget* c = client();
    stbStatus = statusBar();
    stbStatus->setPanelCount(1);
    stbStatus->setFixedHeight(rt::toPx(StatusHeight));

    // Master data of the client company.
    auto* f2 = new QGroupBox(QStringLiteral("Stammdaten Mandant"), c);
    fraMdt.set(2, f2);
    place(f2, 60, 0, 5700, 4620);
    const char* labels[] = {"Name", "Zusatz", "Straße", "Ort", "Steuernr.", "Finanzamt"};
    label(QStringLiteral("Mandant-Nr."), f2, 120, 270, 1200);
    txtMdtInfo = new QLineEdit(f2);
    txtMdtInfo->setReadOnly(true);
    place(txtMdtInfo, 1380, 240, 700, 300);
    for (int i = 0; i <= 5; ++i) {
        // The rows stand 345 twips apart, so field 4 begins at 600 + 4 * 345 = 1980. Its label
        // sits 30 lower to line up with the text in the field.
        const double top = 600 + i * 345;
        label(QString::fromUtf8(labels[i]), f2, 120, top + 30, 1200);
        auto* t = new QLineEdit(f2);
        place(t, 1380, top, i == 4 ? 2400 : 4200, 300);
        txtData.set(i, t);
    }
    txtData[0]->setMaxLength(32);
    txtData[1]->setMaxLength(32);
    const char* periodLabels[] = {"Buch.Monat", "Akt.Monat"};
    for (int i = 0; i <= 1; ++i) {
        const double top = 2730 + i * 375;
        label(QString::fromUtf8(periodLabels[i]), f2, 120, top + 30, 1200);
        auto* m = new QComboBox(f2);
        place(m, 1380, top, 2100, 315);
        cboMonat.set(i, m);
        auto* y = new QComboBox(f2);
        y->setEditable(true);
        // A typed year stays in the edit line; without this policy Enter would add it to the list
        // as a new entry.
        y->setInsertPolicy(QComboBox::NoInsert);
        place(y, 3540, top, 1200, 315);
        cboJahr.set(i, y);
    }

    // Client list.
    auto* f0 = new QGroupBox(QStringLiteral("Mandanten - Übersicht"), c);
    fraMdt.set(0, f0);
    place(f0, 5820, 0, 5460, 2460);
    lstMdtList = new QListWidget(f0);
    place(lstMdtList, 60, 240, 5280, 2160);

    // Global booking-method switches.
    auto* f1 = new QGroupBox(QStringLiteral("Buchungsmethodik (Global)"), c);
    fraMdt.set(1, f1);
    place(f1, 5820, 2460, 5460, 1140);
    // Booking method of the client company.
    auto* f3 = new QGroupBox(QStringLiteral("Buchungsmethodik (Mandant)"), c);
    fraMdt.set(3, f3);
    place(f3, 5820, 2460, 5460, 1140);
    // The same two captions appear twice: chkParm holds the global switches and chkParmM those of
    // the client company. The index is also the bit number in the header's OptBits, as FormSetup
    // reads it for the global pair.
    for (int i = 0; i <= 1; ++i) {
        const QString cap = i == 0 ? QStringLiteral("Einfache Mietbuchhaltung (nicht empfohlen)")
                                   : QStringLiteral("Einfache Wohngeldbuchhaltung (nicht empfohlen)");
        auto* g = new QCheckBox(cap, f1);
        place(g, 120, 240 + i * 270, 5200, 270);
        chkParm.set(i, g);
        auto* m = new QCheckBox(cap, f3);
        place(m, 120, 240 + i * 270, 5200, 270);
        chkParmM.set(i, m);
    }
    lblInfo.set(0, new QLabel(HintText, f1));
    lblInfo.set(1, new QLabel(HintText, f3));
    for (int i = 0; i <= 1; ++i) {
        place(lblInfo[i], 120, 800, 5200, 270);
        lblInfo[i]->hide();
    }

    // Letterhead box of the master data.
    auto* letter = new QCheckBox(f2);
    place(letter, 120, 3900, 5400, 600);
    chkParmM.set(2, letter);

    // Client-bound address books and products.
    auto* f4 = new QGroupBox(QStringLiteral("Adresskonten und Produkte - Datenbezug"), c);
    fraMdt.set(4, f4);
    place(f4, 5820, 2520, 5460, 1380);
    // The position in this array gives the row and `box` the index in chkParmM. Box 4 therefore
    // stands in the third row, at 240 + 2 * 270 = 780.
    const struct { int box; const char* caption; } f4boxes[] = {
        {5, "Debitoren, mandantbezogen"}, {6, "Kreditoren, mandantbezogen"}, {4, "Produkte, mandantbezogen"},
        {7, "Eigentümer (WEG), mandantbezogen"}};
    for (int k = 0; k < 4; ++k) {
        auto* b = new QCheckBox(QString::fromUtf8(f4boxes[k].caption), f4);
        place(b, 120, 240 + k * 270, 5200, 270);
        chkParmM.set(f4boxes[k].box, b);
    }

    // House banks.
    auto* f5 = new QGroupBox(QStringLiteral("Bankverbindungen des Mandanten (Hauskonten)"), c);
    fraMdt.set(5, f5);
    place(f5, 60, 4680, 11220, 2340);
    label(QStringLiteral("AdrCode"), f5, 120, 240, 1300);
    label(QStringLiteral("BankCode"), f5, 2400, 240, 1100);
    label(QStringLiteral("BankInfo"), f5, 3600, 240, 3000);
    for (int i = 0; i <= 2; ++i) {
        // One row per house bank, 540 twips apart: 525, 1065 and 1605. The info box is 510 high,
        // which leaves 30 between two rows.
        const double top = 525 + i * 540;
        auto* t = new QLineEdit(f5);
        place(t, 120, top, 1300, 300);
        t->setMaxLength(8);
        txtBC.set(i, t);
        auto* s = new QPushButton(QStringLiteral("?"), f5);
        place(s, 1440, top, 360, 300);
        cmdAdrSearch.set(i, s);
        auto* d = new QPushButton(QStringLiteral("X"), f5);
        place(d, 1830, top, 360, 300);
        cmdAdrDel.set(i, d);
        auto* k = new QComboBox(f5);
        place(k, 2400, top, 1100, 315);
        cboBC.set(i, k);
        auto* info = new QPlainTextEdit(f5);
        info->setReadOnly(true);
        info->setLineWrapMode(QPlainTextEdit::NoWrap);
        info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        info->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        place(info, 3600, top, 4200, 510);   // below its column title
        txtBCInfo.set(i, info);
    }
    lblAutoBC = new QLabel(QStringLiteral("AutoBC"), f5);
    lblAutoBC->setStyleSheet(QStringLiteral("color: white; background: green"));
    lblAutoBC->setAlignment(Qt::AlignCenter);
    place(lblAutoBC, 7950, 525, 800, 270);
    lblAutoBC->hide();
    auto* zv = new QCheckBox(QStringLiteral("Zahlungsverkehre, mandantbezogen"), f5);
    place(zv, 7950, 900, 3900, 270);
    chkParmM.set(3, zv);

    // Button row.
    picCmdBox = new QWidget(c);
    place(picCmdBox, 0, 0, 6 * 1650 + 60, 435);
    const char* caps[] = {"&Schließen", "Dateneingabe", "&Kontenplan", "&Buchungskenner", "Fibu&parameter",
                          "K&ostenstellen"};
    // Maps the place in the row to the index in cmdKeys. TabControl holds the same sequence in
    // `keys`, and the rowToText call below repeats it, so the three have to be changed together.
    const int order[] = {1, 0, 4, 3, 2, 5};   // left to right as the tab order runs
    for (int k = 0; k < 6; ++k) {
        const int i = order[k];
        auto* b = new QPushButton(QString::fromUtf8(caps[i]), picCmdBox);
        place(b, 30 + k * 1650, 30, 1620, 375);
        cmdKeys.set(i, b);
        // The lambda takes `i`, the button's index, and not the place `k`, because cmdKeys_Click
        // works with the index.
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
        b->installEventFilter(this);
    }
    // Each button as wide as its caption needs, the row and its box with them.
    rt::rowToText({cmdKeys[1], cmdKeys[0], cmdKeys[4], cmdKeys[3], cmdKeys[2], cmdKeys[5]}, 2);
    // Button 5 is the rightmost one. Had the row grown with its captions, a box left at its old
    // width would cut it off.
    picCmdBox->resize(std::max(picCmdBox->width(), cmdKeys[5]->x() + cmdKeys[5]->width() + 4), picCmdBox->height());
    // At 7950 + 3900 = 11850 the check box would reach beyond the 11220 wide frame. It is cut back
    // to the frame's inner edge, but never below the width its caption needs.
    zv->resize(std::max(rt::textWidthNeeded(zv), std::min(zv->width(), f5->width() - zv->x() - 4)), zv->height());
    setCancelButton(cmdKeys[0]);
    setDefaultButton(cmdKeys[1]);

    // Events of the data controls.
    for (int i = 0; i <= 5; ++i) {
        // textEdited, like activated and clicked below, comes from the user's input and not from
        // setText, setCurrentIndex or setChecked. Showing a record through those calls therefore
        // does not report a change.
        connect(txtData[i], &QLineEdit::textEdited, this, [this, i] { dataChanged(txtData[i]); });
    }
    for (int i = 0; i <= 2; ++i) {
        connect(txtBC[i], &QLineEdit::textEdited, this, [this, i] { dataChanged(txtBC[i]); });
        connect(cboBC[i], qOverload<int>(&QComboBox::activated), this, [this, i] { dataChanged(cboBC[i]); });
        connect(cmdAdrSearch[i], &QPushButton::clicked, this, [this, i] {
            if (EditState != 1) return;
            // An empty code is replaced by a question mark before the search starts. setText sends
            // no textEdited, so this step alone does not run dataChanged.
            if (QV_STD::RTrim(txtBC[i]->text()).isEmpty()) txtBC[i]->setText(QStringLiteral(" ?"));
            BankAdr(QStringLiteral("adr"), i);
        });
        connect(cmdAdrDel[i], &QPushButton::clicked, this, [this, i] {
            if (EditState != 1) return;
            if (rt::MsgBox(QStringLiteral("Soll die Bankverbindung gelöscht werden?"), rt::YesNo | rt::Question)
                == rt::Answer::Yes)
                BankAdr(QStringLiteral("adrdel"), i);
        });
        cmdAdrSearch[i]->setEnabled(false);
        cmdAdrDel[i]->setEnabled(false);
        txtBCInfo[i]->installEventFilter(this);
    }
    for (int i = 0; i <= 1; ++i) {
        connect(cboMonat[i], qOverload<int>(&QComboBox::activated), this, [this, i] { dataChanged(cboMonat[i]); });
        connect(cboJahr[i], qOverload<int>(&QComboBox::activated), this, [this, i] { dataChanged(cboJahr[i]); });
        // The year boxes are editable, and `activated` does not report single typed characters, so
        // their edit line is connected as well.
        connect(cboJahr[i]->lineEdit(), &QLineEdit::textEdited, this, [this, i] { dataChanged(cboJahr[i]); });
        connect(chkParm[i], &QCheckBox::clicked, this, [this] {
            // A click only updates the hint. The switches are stored when the focus leaves them,
            // in eventFilter.
            lblInfo[0]->setVisible(chkParm[0]->isChecked() || chkParm[1]->isChecked());
        });
        chkParm[i]->installEventFilter(this);
    }
    for (int i = 0; i <= 7; ++i)
        connect(chkParmM[i], &QCheckBox::clicked, this, [this, i] { dataChanged(chkParmM[i]); });
    // The buttons at positions 0 to 5 got their filter when they were created, so only the data
    // controls are left here.
    for (int t = 0; t <= TabDataLast; ++t)
        if (QWidget* w = TabControl(t); w && t >= 6) w->installEventFilter(this);
    lstMdtList->installEventFilter(this);
    // Mouse events of a list arrive at its viewport and focus events at the list itself, so both
    // have to be watched.
    lstMdtList->viewport()->installEventFilter(this);
    txtMdtInfo->installEventFilter(this);
}

// ---- set-up -----------------------------------------------------------------------------

void FBSTAMM::FormSetup()
{
    // The -1 marks a value as not delivered: PrnOptBits is overwritten only when `d` comes back as
    // zero or more.
    int a = -1, b = -1, cc = -1, d = -1, month = -1, year = -1;
    QVWSW::CfgParm("get", a, b, cc, d, month, year);
    if (d >= 0) QVWSW::PrnOptBits = d;
    QVWSW::CfgUst("get");
    int settingsYear = year;
    // Years count from 1900 here. Without a stored year the current one is used, so 2024 becomes
    // 124.
    if (settingsYear <= 0) settingsYear = rt::Today().year() - 1900;
    MdtListFill();

    // Everything starts hidden. Frames 3, 4 and 5 get their visibility further down, and
    // Form_Activate shows frames 0, 1, 2 and 5 as far as they are enabled.
    for (int i = 0; i <= 5; ++i) fraMdt[i]->hide();
    place(fraMdt[0], leftOf(fraMdt[2]) + widthOf(fraMdt[2]) + 60, topOf(fraMdt[2]), widthOf(fraMdt[0]),
          heightOf(fraMdt[0]));
    place(fraMdt[1], leftOf(fraMdt[0]), topOf(fraMdt[0]) + heightOf(fraMdt[0]), widthOf(fraMdt[0]),
          heightOf(fraMdt[1]));

    // The window opens outside editing, so Tab runs through the buttons and skips the data
    // controls.
    tabStops(false);

    filling_ = true;
    for (int i = 0; i <= 1; ++i) {
        FIBU_U::CboListFill(QStringLiteral("monate"), cboMonat[i], 0, 13);
        // The list runs downwards from next year: with settingsYear 124 the bounds are 125 and
        // 109.
        FIBU_U::CboListFill(QStringLiteral("jahre"), cboJahr[i], settingsYear + 1, settingsYear - 15);
    }
    // Record 0 is the file header. It is read into MdtHead, whose bits 0 and 1 set the two global
    // switches below.
    MDT_F::MdtFile("get", 0);
    chkParm[0]->setChecked(QV_STD::BitTest(MDT_F::MdtHead.OptBits, 0));
    chkParm[1]->setChecked(QV_STD::BitTest(MDT_F::MdtHead.OptBits, 1));
    filling_ = false;
    lblInfo[0]->setVisible(chkParm[0]->isChecked() || chkParm[1]->isChecked());
    // Reading the header brought its stored change mark: nothing is changed yet.
    MDT_F::MdtHead.MdtChgFlag = 0;

    chkParmM[2]->setText(QStringLiteral("Mandant als Firmierung nutzen") + "\n"
                         + QStringLiteral("(Ausdrucke enthalten Daten des Mandanten)"));

    // The family name is tested first and rules out `rental`, so at most one of the two is true.
    // `special` joins them where both need the same captions and boxes.
    const bool objects = QV_Sys::FamilyName().contains("MALDRONE");
    const bool rental = !objects
                        && (QV_Sys::EditionName().contains("WEG") || QV_Sys::EditionName().contains("VERMIETEN"));
    const bool special = objects || rental;
    fraMdt[0]->setTitle(special ? QStringLiteral("Mandanten/Objekte - Übersicht")
                                : QStringLiteral("Mandanten - Übersicht"));
    // Enabling also decides whether the frame appears at all, because Form_Activate shows frame 1
    // only when it is enabled.
    fraMdt[1]->setEnabled(special);
    fraMdt[3]->setVisible(special);
    fraMdt[4]->setTitle(special ? QStringLiteral("Adresskonten - Datenbezug")
                                : QStringLiteral("Adresskonten und Produkte - Datenbezug"));
    fraMdt[4]->setVisible(!objects);
    // Boxes 4 and 7 exclude each other: products without `special`, owners with it. The boxes keep
    // their rows, so the third row stays blank when box 4 is hidden.
    chkParmM[4]->setVisible(!special);
    chkParmM[5]->setText(special ? QStringLiteral("Mieter, mandantbezogen")
                                 : QStringLiteral("Debitoren, mandantbezogen"));
    chkParmM[6]->setText(special ? QStringLiteral("Kreditoren/allgemeine Adressen, mandantbezogen")
                                 : QStringLiteral("Kreditoren, mandantbezogen"));
    chkParmM[7]->setVisible(special);
    fraMdt[5]->setEnabled(true);
    fraMdt[5]->setVisible(true);
    fraMdt[0]->setEnabled(true);
    fraMdt[2]->setEnabled(true);
}

void FBSTAMM::MenuInit()
{
    auto build = [this](int group, const QString& title, const std::vector<QString>& caps) {
        rt::MenuArray* m = addMenu(title, group);
        // The position in the list is the item's index, and separators count too. Inserting an
        // entry shifts the numbers after it, which the setVisible calls below and MenuCmd rely on.
        for (int i = 0; i < int(caps.size()); ++i) m->setCaption(i, caps[i]);
        return m;
    };
    build(1, QStringLiteral("&Mandant"),
          {QStringLiteral("Mandant&wahl"), QStringLiteral("-"), QStringLiteral("&Neuanlage"),
           QStringLiteral("&Löschen.."), QStringLiteral("&Wiederherstellen.."), QStringLiteral("-"),
           QStringLiteral("&Schließen")});
    rt::MenuArray* m2 = build(
        2, QStringLiteral("&Bearbeiten"),
        {QStringLiteral("&Eingabe Mandantdaten"), QStringLiteral("-"), QStringLiteral("-"),
         QStringLiteral("&Kontenplan.."), QStringLiteral("-"), QStringLiteral("Fibu&parameter"), QStringLiteral("-"),
         QStringLiteral("&Fibukenner"), QStringLiteral("&Erlöskenner"), QStringLiteral("&Zahlungskenner (ZE)"),
         QStringLiteral("&Aufwandskenner"), QStringLiteral("Zah&lungskenner (ZA)"), QStringLiteral("-"),
         QStringLiteral("&WEG-Kenner"), QStringLiteral("-"), QStringLiteral("K&ostenstellen")});
    m2->setVisible(1, false);
    m2->setVisible(2, false);
    const bool weg = QV_Sys::FamilyDigit() == 1;
    // Item 13 and the separator before it, item 12, go together, so that no two separators meet
    // when the entry is hidden.
    m2->setVisible(12, weg);
    m2->setVisible(13, weg);
    build(3, QStringLiteral("&Druck"), {QStringLiteral("&Mandantenkartei")});
    build(4, QStringLiteral("E&xtra"), {QStringLiteral("&Adressbuch")});
    build(5, QStringLiteral("&Hilfe"), {QStringLiteral("&Info zur Software.."), QStringLiteral("&Hilfe zum Thema")});
}

// Brings menus, list, buttons and global switches into line with EditState, so it has to run after
// each change between 0 and 1; other values leave everything as it is. Menu 5, the help, stays
// usable while editing.
void FBSTAMM::ButtonStates()
{
    if (EditState != 0 && EditState != 1) return;
    const bool editing = EditState == 1;
    StatusShow(editing ? QStringLiteral("Dateneingaben") : QStringLiteral("std"));
    for (int g = 1; g <= 4; ++g)
        if (rt::MenuArray* m = menuArray(g)) m->setMenuEnabled(!editing);
    lstMdtList->setEnabled(!editing);
    cmdKeys[0]->setText(editing ? QStringLiteral("&Abbruch") : QStringLiteral("&Schließen"));
    cmdKeys[1]->setText(editing ? QStringLiteral("&Ok") : QStringLiteral("Daten&Eingabe"));
    // While editing there is no default button, because Enter then moves from field to field
    // through eventFilter and FocusNext.
    setDefaultButton(editing ? nullptr : cmdKeys[1]);
    for (int i = 2; i <= 5; ++i) cmdKeys[i]->setEnabled(!editing);
    chkParm[0]->setEnabled(!editing);
    chkParm[1]->setEnabled(!editing);
}

void FBSTAMM::FocusSet()
{
    QV_STD::FocusSet(EditState == 1 ? static_cast<QWidget*>(txtData[0]) : cmdKeys[1]);
}

// The single source for the order of the controls: FocusNext, tabStops, isDataControl and the
// filter set-up all walk it. Positions outside 0 to 29 give a null pointer.
QWidget* FBSTAMM::TabControl(int t) const
{
    static const int keys[6] = {1, 0, 4, 3, 2, 5};
    static const int boxes[7] = {2, 5, 6, 7, 4, 0, 1};
    if (t >= 0 && t <= 5) return cmdKeys[keys[t]];
    if (t >= 6 && t <= 11) return txtData[t - 6];
    if (t == 12) return cboMonat[0];
    if (t == 13) return cboJahr[0];
    if (t == 14) return cboMonat[1];
    if (t == 15) return cboJahr[1];
    if (t >= 16 && t <= 22) return chkParmM[boxes[t - 16]];
    if (t >= 23 && t <= 28) {
        // Each bank takes two positions, code first and then bank box. Position 26 gives slot (26
        // - 23) / 2 = 1 with remainder 1, hence cboBC[1].
        const int slot = (t - 23) / 2;
        return (t - 23) % 2 == 0 ? static_cast<QWidget*>(txtBC[slot]) : cboBC[slot];
    }
    if (t == 29) return chkParmM[3];
    return nullptr;
}

// Moves the focus to the next usable control of the table and returns 1. It returns 0 when none
// follows or the focus stands outside the table, and the caller then presses button 1.
int FBSTAMM::FocusNext()
{
    QWidget* active = QApplication::focusWidget();
    int start = -1;
    for (int t = 0; t <= TabDataLast; ++t) {
        QWidget* w = TabControl(t);
        // A focused child widget counts as the control that holds it.
        if (w && (w == active || (active && w->isAncestorOf(active)))) {
            start = t;
            break;
        }
    }
    // A control outside the table counts as standing after the data controls.
    if (start < 0) return 0;
    for (int t = start + 1; t <= TabDataLast; ++t) {
        QWidget* w = TabControl(t);
        // Visible and enabled, and so is every frame that holds it.
        if (w && w->isVisibleTo(this) && w->isEnabledTo(this)) {
            w->setFocus(Qt::TabFocusReason);
            return 1;
        }
    }
    return 0;
}

void FBSTAMM::FormArrange()
{
    // The client area lies between menu bar and status bar already.
    const double W = rt::toTwips(client()->width());
    const double H = rt::toTwips(client()->height());
    QGroupBox* f0 = fraMdt[0];
    // In a client area 11400 wide this gives 11400 - 5820 - 120 = 5460, the width set in
    // buildControls. The lower limit of 1200 keeps the width from turning tiny or negative.
    const double w0 = std::max(1200.0, W - leftOf(f0) - 120);
    place(f0, leftOf(f0), topOf(f0), w0, heightOf(f0));
    for (int i : {1, 3}) place(fraMdt[i], leftOf(f0), topOf(fraMdt[i]), w0, heightOf(fraMdt[i]));
    place(fraMdt[5], leftOf(fraMdt[2]), topOf(fraMdt[5]), std::max(1200.0, W - leftOf(fraMdt[2]) - 120),
          heightOf(fraMdt[5]));
    place(lstMdtList, 60, topOf(lstMdtList), w0 - 180, heightOf(f0) - 240 - 60);
    // The button row keeps its size and sticks to the lower right corner of the client area.
    place(picCmdBox, W - widthOf(picCmdBox) - 120, H - heightOf(picCmdBox), widthOf(picCmdBox), heightOf(picCmdBox));
}

void FBSTAMM::StatusShow(const QString& text)
{
    QString t = text;
    if (t == "std") {
        MDT_F::MdtHeader head = MDT_F::MdtHead;   // the buffer keeps the change mark of the edit
        MDT_F::MdtFile("get", 0);
        // Reading the header is needed for the current record count, but it overwrites MdtHead,
        // hence the copy before and the restore after. A count of 0 is shown as 1.
        const int m = std::max<int>(1, MDT_F::MdtHead.Anz);
        MDT_F::MdtHead = head;
        t = "Stammdaten - Mandanten: " + QString::number(lstMdtList->count()) + " von " + QString::number(m);
    }
    stbStatus->setPanelText(1, t);
    stbStatus->repaint();
}

// ---- form events --------------------------------------------------------------------------

void FBSTAMM::onActivate()
{
    if (Activated) return;
    if (MainForm) QV_Sys::FormPlace(this, MainForm, MinWidth, MinHeight, 10);
    Form_Activate();
}

void FBSTAMM::Form_Activate()
{
    if (Activated) return;
    // Set before processEvents, which may deliver another activation; that one then returns at the
    // guard above instead of starting the set-up twice.
    Activated = true;
    QApplication::processEvents();
    if (!MdtCheck()) {
        // No client company: the window goes again right after it opened.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    BankTyped = false;
    for (int i : {0, 1, 2, 5})
        if (fraMdt[i]->isEnabled()) fraMdt[i]->setVisible(true);
    // EditState has to be set before ButtonStates and FocusSet, which both choose by it.
    EditState = 0;
    ButtonStates();
    BankListFill();
    MdtShow();
    QApplication::processEvents();
    // It stands in for the hidden main window: the keyboard belongs to it now.
    activateWindow();
    FocusSet();
}

void FBSTAMM::reject()
{
    // Escape presses the cancel button ("&Abbruch" while editing); the window itself
    // closes only through its close request.
    if (EditState == 1) cmdKeys[0]->click();
    else close();
}

// Refuses to close while editing, so an edit has to end through Ok or Abbruch first. Otherwise
// Form_Unload runs before the close is accepted.
void FBSTAMM::closeEvent(QCloseEvent* e)
{
    if (EditState != 0) {
        e->ignore();
        rt::MsgBox(QStringLiteral("Beenden Sie zunächst die Dateneingabe."), rt::OkCancel | rt::Exclamation,
                   QStringLiteral("Hinweis"));
        return;
    }
    Form_Unload();
    e->accept();
}

// Runs from closeEvent and again from the destructor; unloaded_ makes the second call do nothing.
// The record is unlocked by lockedNr_, the number kept for the lock.
void FBSTAMM::Form_Unload()
{
    if (unloaded_) return;
    unloaded_ = true;
    if (lockHeld_) {
        MDT_F::MdtFile("unlock", lockedNr_);
        lockHeld_ = false;
    }
    if (MainForm && MainForm != this) QV_Sys::FormPlace2(this, MainForm, 0, 0, 10);
}

void FBSTAMM::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    // FormArrange is skipped when keepMinimumSize returns false. The base class handles the resize
    // first, since the arrangement is calculated from the client area's size.
    if (keepMinimumSize(MinWidth, MinHeight)) FormArrange();
}

// ---- control events -----------------------------------------------------------------------

bool FBSTAMM::isDataControl(QWidget* w) const
{
    for (int t = 6; t <= TabDataLast; ++t)
        if (TabControl(t) == w) return true;
    return false;
}

// Sorts events by the group of the watched widget: buttons, list, number field, bank info, global
// switches, then data controls. Returning true swallows the event, while false or the base class
// lets the widget have it.
bool FBSTAMM::eventFilter(QObject* watched, QEvent* e)
{
    auto* w = qobject_cast<QWidget*>(watched);
    const QEvent::Type type = e->type();
    // Focus that comes back with the window or after a menu is no control's entry.
    auto realFocus = [e] {
        // The cast holds only for focus events, so each caller tests for FocusIn before calling
        // this.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    };

    if (cmdKeys.indexOf(w) >= 0) {
        if (type == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // A plain letter on a focused button is a command for KeyCmd. With Ctrl or Alt held it
            // passes through, which keeps the captions' Alt shortcuts working.
            if (k->text().size() == 1 && k->text()[0].isLetter()
                && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                KeyCmd(k->text()[0].unicode());
                return true;
            }
        } else if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            if (EditState == 0) menuArray(2)->popup(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
            return true;
        }
        return false;
    }
    if (w == lstMdtList || w == lstMdtList->viewport()) {
        // Entering the list outside editing acts like menu 1, item 0, and then returns the focus
        // to the button, so the list does not keep the keyboard.
        if (type == QEvent::FocusIn && w == lstMdtList && realFocus()) {
            if (EditState == 0) {
                MenuCmd(1, 0);
                FocusSet();
            } else if (EditState == 1) {
                QV_STD::FocusSet(txtData[0]);
            }
        } else if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            if (EditState == 0) menuArray(1)->popup(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
            return true;
        }
        return false;
    }
    if (w == txtMdtInfo) {
        if (type == QEvent::FocusIn && realFocus()) FocusSet();
        return false;
    }
    if (txtBCInfo.indexOf(w) >= 0) {
        // Outside editing the read-only bank info hands the focus back; while editing it may keep
        // it.
        if (type == QEvent::FocusIn && realFocus() && EditState == 0) FocusSet();
        return false;
    }
    if (chkParm.indexOf(w) >= 0) {
        // Leaving a global switch stores the pair. Changing to another window does not count as
        // leaving.
        if (type == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason)
            GlobalSwitchesStore();
        return false;
    }
    if (isDataControl(w)) {
        switch (type) {
        case QEvent::FocusIn:
            if (realFocus()) dataFocusIn(w);
            break;
        case QEvent::FocusOut:
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason
                && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
                dataFocusOut(w);
            break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Enter goes to the next field; after the last one it presses button 1, which is
                // Ok while editing. The key is swallowed so that nothing else reacts to it.
                if (FocusNext() == 0) cmdKeys[1]->click();
                return true;
            }
            return dataKey(w, k);
        }
        default: break;
        }
    }
    // Focus events of data controls arrive here after their handling, so the widget still receives
    // them.
    return rt::Form::eventFilter(watched, e);
}

// Swaps the Tab order between two groups: while editing the data controls take Tab and the buttons
// only a click, otherwise the reverse.
void FBSTAMM::tabStops(bool editing)
{
    for (int t = 6; t <= TabDataLast; ++t)
        if (QWidget* w = TabControl(t))
            w->setFocusPolicy(editing ? Qt::StrongFocus : Qt::ClickFocus);
    for (int i = 0; i <= 5; ++i) cmdKeys[i]->setFocusPolicy(editing ? Qt::ClickFocus : Qt::StrongFocus);
}

void FBSTAMM::yearSelClear()
{
    for (int i = 0; i <= 1; ++i) cboJahr[i]->lineEdit()->deselect();
}
