// The journal window: controls, menus, furnishing for the client company, button
// states by the state word, layout and the form events.
#include "FBJOURNL.h"
#include "FibuWindow.h"
#include "Fit.h"

#include "Dialogs.h"
#include "FIBU_F_variant.h"
#include "FIBU_U.h"
#include "FIBU_U_lists.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QVWSW.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "RBX_F.h"
#include "Wheel.h"
#include "JoinFilled.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>
#include <map>

namespace {

// Sizes are in twips, as is every left, top, width and height handed to place(). They become
// pixels only through rt::toPx(), so a pixel value read back from a widget has to go through
// rt::toTwips() before it is combined with them.
constexpr double MinWidth = 11400, MinHeight = 8600;
constexpr double StatusHeight = 270, CmdboxHeight = 960, WindowHeight = 2025, FrameHeight = 735;
constexpr double InfoHeight = 240;   // the two lines of client boxes fit the frame's height

// A client box is at least as high as its font needs, so no line of it shows cut; the
// frames above the list grow with the boxes and the list gives up the height.
double infoHeight(const QWidget* box)
{
    return std::max(InfoHeight, rt::toTwips(box->minimumSizeHint().height()));
}

// The client frame holds 240 twips above the boxes, two lines of them and 30 below. With boxes at
// their least height of 240 that is 240 + 480 + 30 = 750.
double frameHeight(const QWidget* box) { return std::max(FrameHeight, 240 + 2 * infoHeight(box) + 30); }

void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(rt::toPx(left), rt::toPx(top), rt::toPx(width), rt::toPx(height));
}

// Buttons: caption, box, left, top (twips inside the box).
struct ButtonDef {
    // A definition's position in the array is the button's number everywhere else: in cmdKeys, in
    // the map of cmdKeys_Click() and in the shown and hidden lists of VariantFor(). Inserting an
    // entry in the middle would shift all of these.
    const char* caption;
    int box;
    // Lefts within one column may differ a little (2655 and 2670); fitButtonColumns() treats them
    // as the same column.
    double left, top;
};
const ButtonDef buttonDefs[19] = {
    {"Schließen", 1, 1350, 390},       {"Eingabe", 1, 1350, 0},          {"&Neue Buchung", 1, 0, 0},
    {"&Monatswahl", 1, 0, 390},        {"&Kontenplan", 0, 0, 0},         {"Kon&tensalden", 0, 1335, 315},
    {"Konten&blatt", 0, 1335, 0},      {"&Ausgabebeleg", 0, 2670, 0},    {"&Einnahmebeleg", 0, 2670, 315},
    {"Einnahme X", 0, 2655, 615},      {"Verrec&hnungen", 0, 6720, 315}, {"&Personenkonto", 0, 6720, 0},
    {"&Verbindlichk.", 0, 5370, 0},    {"&Forderungen", 0, 5370, 315},   {"Forderungen X", 0, 5370, 615},
    {"B&uch.kenner", 0, 0, 315},       {"&Zahlungsbeleg", 0, 4020, 0},   {"Bank&umsätze", 0, 4020, 315},
    {"Adress&Info", 0, 6720, 615},
};

} // namespace

// Each column of buttons is as wide as its widest caption needs, at least as designed;
// the columns after a wider one move right by as much, and the boxes widen with them.
void FBJOURNL::fitButtonColumns()
{
    // Works on positions the buttons already have and adds the shifts to them, so it may run only
    // once per set of buttons: a second run would find the widened columns and move everything
    // right again. buildControls() calls it after the last button exists.
    for (int box = 0; box <= 1; ++box) {
        std::map<int, int> colWidth;   // designed left (twips, to 30) -> width in pixels
        // Rounds to the nearest step of 30 so that slightly uneven lefts fall together: 2655 gives
        // 2670 / 30 * 30 = 2670, and 2670 gives 2685 / 30 * 30 = 2670 by integer division.
        auto column = [](double left) { return int(left + 15) / 30 * 30; };
        for (int i = 0; i <= 18; ++i) {
            if (buttonDefs[i].box != box) continue;
            // A column met for the first time starts at 0 in the map, and then grows to the widest
            // of its buttons' present widths and caption needs.
            int& w = colWidth[column(buttonDefs[i].left)];
            w = std::max({w, cmdKeys[i]->width(), rt::textWidthNeeded(cmdKeys[i])});
        }
        std::map<int, int> shift;   // designed column left -> pixels to move right
        int extra = 0;
        // The map runs through the lefts in ascending order, which the running sum relies on. If
        // the column at 0 needs 20 pixels more and the one at 1350 needs 10 more, they shift by 0
        // and 20, the third column by 30, and the box widens by the final sum.
        for (const auto& [left, width] : colWidth) {
            shift[left] = extra;
            extra += width - rt::toPx(1335);
        }
        for (int i = 0; i <= 18; ++i) {
            if (buttonDefs[i].box != box) continue;
            const int left = column(buttonDefs[i].left);
            cmdKeys[i]->setGeometry(cmdKeys[i]->x() + shift[left], cmdKeys[i]->y(), colWidth[left], cmdKeys[i]->height());
        }
        picCmdbox[box]->resize(picCmdbox[box]->width() + extra, picCmdbox[box]->height());
    }
    // The window is never narrower than its two boxes of buttons side by side.
    setMinimumWidth(std::max(rt::toPx(MinWidth), picCmdbox[0]->width() + picCmdbox[1]->width() + rt::toPx(4 * 60)));
}

// ---- Load ---------------------------------------------------------------------------------

FBJOURNL::FBJOURNL(QWidget* parent) : rt::Form(parent, rt::Form::WorkWindow)
{
    // Closing the window destroys it, so it has to be created with new, and no pointer to it may
    // be used after a successful close.
    setAttribute(Qt::WA_DeleteOnClose);
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle(QStringLiteral("Fibu Buchungszentrum Journal - ") + QCoreApplication::applicationName());
    // The order matters: MenuInit() and WinFormDef() work on controls and menus that must exist by
    // then, and WinFormDef() hides and shows items of menu 5.
    buildControls();
    MenuInit();
    // Zero makes the first Form_Activate() place the window and open the month choice; later
    // activations take the other branches.
    FirstActivate = 0;
    // Only the list scroll bar and the entry fields in the entry state take the keyboard.
    for (int i = 1; i <= 7; ++i) txtData[i]->setFocusPolicy(Qt::ClickFocus);
    cboMonat0->setFocusPolicy(Qt::ClickFocus);
    cboJahr->setFocusPolicy(Qt::ClickFocus);
    for (int i = 0; i <= 2; ++i) cmdKeys[i]->setFocusPolicy(Qt::ClickFocus);
    int a = -1, b = -1, c = -1, d = -1, m = -1, y = -1;
    QVWSW::CfgParm("get", a, b, c, d, m, y);
    QVWSW::CfgUst("get");
    VatTextsBuild();
    KeepEntry = 0;
    FirstVisible = 0;
    WinFormDef();
    QV_Sys::FormPlace(this, MainForm, MinWidth, MinHeight, 12);
    // With no main window to be placed against, the window starts at its minimum size.
    if (!MainForm) resize(rt::toPx(MinWidth), rt::toPx(MinHeight));
}

FBJOURNL::~FBJOURNL()
{
    // A window destroyed without closing (program end) still gives its lock back.
    if (!unloaded_) Form_Unload();
}

// Creates the controls once, each owned by its Qt parent. Many positions here are provisional or
// left out, because FormArrange() sets them from the window's size on each resize.
void FBJOURNL::buildControls()
{
    QWidget* c = client();
    statusBar()->setPanelCount(2);
    statusBar()->setPanelText(1, QStringLiteral("Status"));
    statusBar()->setPanelText(2, QStringLiteral("NUM"));
    statusBar()->setPanelWidth(2, 900);
    statusBar()->setFixedHeight(rt::toPx(StatusHeight));

    fraInfo.set(0, new QGroupBox(QStringLiteral("Buchungsmonat"), c));
    place(fraInfo[0], 60, 0, 3600, FrameHeight);
    cboMonat0 = new QComboBox(fraInfo[0]);
    place(cboMonat0, 120, 270, 1900, 330);
    cboJahr = new QComboBox(fraInfo[0]);
    place(cboJahr, 2100, 270, 1380, 330);

    lblLedraMVW = new QLabel(QStringLiteral("Vereinfachte Mietebuchhaltung!!"), c);
    lblLedraWEG = new QLabel(QStringLiteral("Vereinfachte Wohngeldbuchhaltung!!"), c);
    for (QLabel* l : {lblLedraMVW, lblLedraWEG}) {
        l->setStyleSheet(QStringLiteral("background: yellow"));
        l->hide();
    }

    fraInfo.set(1, new QGroupBox(QStringLiteral("Mandant/Akt.Monat"), c));
    fraInfo[1]->move(rt::toPx(3720), 0);
    // Only sizes are given to these boxes. FormArrange() positions them and reads the widths of
    // boxes 1 and 3 back, so those two widths are decided here.
    for (int i = 0; i <= 3; ++i) {
        auto* t = new QLineEdit(fraInfo[1]);
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::ClickFocus);
        txtInfo.set(i, t);
    }
    txtInfo[1]->setAlignment(Qt::AlignRight);
    txtInfo[0]->resize(rt::toPx(4000), rt::toPx(300));
    txtInfo[1]->resize(rt::toPx(1900), rt::toPx(300));
    txtInfo[2]->resize(rt::toPx(1200), rt::toPx(300));
    txtInfo[3]->resize(rt::toPx(900), rt::toPx(480));
    txtInfo[3]->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("MS Sans Serif"), 18, QFont::Bold);
    txtInfo[3]->setFont(big);
    txtInfo[3]->setStyleSheet(QStringLiteral("color: #80ffff; background: black"));
    // The three digits of the number show whole at the large font.
    txtInfo[3]->resize(std::max(txtInfo[3]->width(), QFontMetrics(big).horizontalAdvance(QStringLiteral("000")) + 12),
                       txtInfo[3]->height());
    // The client's kind (rental or condominium) is told in the property-management variant.
    txtInfo[2]->setVisible(QV_Sys::HvVariant());

    flxgLst = new rt::Grid(c);
    flxgLst->setFocusPolicy(Qt::ClickFocus);
    // The page fills the grid exactly and the scroll bar beside it moves the list.
    flxgLst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxgLst->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both the grid and its viewport are watched: mouse presses arrive at the viewport, while the
    // focus event is checked on the grid itself.
    flxgLst->viewport()->installEventFilter(this);
    flxgLst->installEventFilter(this);
    flxgLst->hide();

    vscListe = new QScrollBar(Qt::Vertical, c);
    vscListe->setFocusPolicy(Qt::StrongFocus);
    vscListe->setRange(1, 1);
    vscListe->installEventFilter(this);
    rt::hookWheelOnFocus(vscListe);
    // Connected after setRange(), which lifts the value from 0 to 1 and would otherwise call
    // vscListe_Change() while the window is still being built.
    connect(vscListe, &QScrollBar::valueChanged, this, [this] { vscListe_Change(); });
    vscListe->hide();
    setListEnabled(false);

    // The entry panel.
    picWindow.set(1, new QGroupBox(QStringLiteral("Buchungsdialog"), c));
    QWidget* p = picWindow[1];
    p->hide();
    lblBIdx.set(1, new QLabel(p));
    place(lblBIdx[1], 120, 240, 4000, 240);
    // The first member is the index in txtData, which runs from 1 to 7; eventFilter() relies on
    // index 0 staying unused.
    const struct { int i; double l, t, w; int len; const char* tip; } fields[] = {
        {1, 120, 480, 1000, 10, "Datum"},      {2, 1180, 480, 4400, 40, "Buchungstext"},
        {3, 5640, 480, 1900, 16, "Betrag"},   {4, 120, 880, 3300, 32, "Per Konto"},
        {5, 3480, 880, 3300, 32, "An Konto"}, {6, 6840, 880, 400, 1, "Adr Typ"},
        {7, 7300, 880, 2300, 40, "AdrCode"},
    };
    // The date box takes a date with a four-digit year whole ("15.01.2026"): cut to eight
    // characters it would read as another year.
    for (const auto& f : fields) {
        auto* t = new QLineEdit(p);
        place(t, f.l, f.t, f.w, 330);
        t->setMaxLength(f.len);
        t->setToolTip(QString::fromUtf8(f.tip));
        // Through the filter, focus on one of these fields in the list state starts an entry.
        t->installEventFilter(this);
        txtData.set(f.i, t);
    }
    cboKstStl = new QComboBox(p);
    cboKstStl->setFocusPolicy(Qt::ClickFocus);   // Tab reaches it only during an entry
    cboKstStl->installEventFilter(this);
    place(cboKstStl, 7600, 480, 2000, 330);
    auto* info4 = new QLineEdit(p);
    info4->setReadOnly(true);
    info4->setFocusPolicy(Qt::ClickFocus);
    place(info4, 6960, 1290, 3400, 330);
    txtInfo.set(4, info4);
    flxgSum = new rt::Grid(p);
    flxgSum->setFocusPolicy(Qt::ClickFocus);
    flxgSum->installEventFilter(this);
    flxgSum->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxgSum->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Matches what GridDef() sets: three columns of 2200 twips and three rows of 225, with 60 and
    // 45 added for the border.
    place(flxgSum, 120, 1290, 6600 + 60, 3 * 225 + 45);

    picCmdbox.set(0, new QFrame(c));
    picCmdbox.set(1, new QFrame(c));
    picCmdbox[0]->resize(rt::toPx(8100), rt::toPx(CmdboxHeight));
    picCmdbox[1]->resize(rt::toPx(2745), rt::toPx(CmdboxHeight));
    for (int i = 0; i <= 18; ++i) {
        const ButtonDef& d = buttonDefs[i];
        auto* b = new QPushButton(QString::fromUtf8(d.caption), picCmdbox[d.box]);
        place(b, d.left, d.top, 1335, d.box == 1 ? 375 : 300);
        // In a dialog a push button is auto-default and takes over the default role when it gets
        // the focus. Switched off, Enter stays with the button named by setDefaultButton() below.
        b->setAutoDefault(false);
        cmdKeys.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    }
    // Has to follow the loop, as it measures all 19 buttons, and comes before any FormArrange(),
    // which places the boxes by the widths found here.
    fitButtonColumns();
    cmdKeys[9]->hide();
    cmdKeys[14]->hide();
    // ButtonStates() later enables 12, 13 and 14 with the list, but leaves 10, 11 and 18 alone
    // there, so these three start disabled and wait for the entry display.
    for (int i : {10, 11, 12, 13, 14, 18}) cmdKeys[i]->setEnabled(false);
    setCancelButton(cmdKeys[0]);
    setDefaultButton(cmdKeys[1]);

    cboMonat0->installEventFilter(this);
    cboJahr->installEventFilter(this);
    fraInfo[1]->installEventFilter(this);
    p->installEventFilter(this);
    picCmdbox[0]->installEventFilter(this);
    picCmdbox[1]->installEventFilter(this);
}

void FBJOURNL::MenuInit()
{
    // In each list the first text is the menu's title and the rest are its items, counted from 0
    // with separators included. CmdExec() is called with these group and item numbers, for example
    // 2, 2 for the Delete key on "Löschen", so inserting a line renumbers the items after it.
    const QStringList menus[] = {
        {"&Journal", "&Monatswahl", "&Kontenplan", "Kontensal&den", "Konten&blatt", "-", "&Fibuparameter",
         "Mandant&wahl", "&Buchungskenner", "-", "&Schließen"},
        {"&Bearbeiten", "Eingabe", "&Neue Buchung", "&Löschen.. ENTF", "&Einfügen   EINF", "-",
         "&Ordnen nach Datum", "&Reorganisieren", "&Suchen..", "&Kopieren (Clip)"},
        {"&Druck", "&Journal", "Konten&salden"},
        {},
        {"E&xtra", "Export &QV..", "E&xport DATEV..", "Export &Uni..", "-", "&Import Grundbuchungen",
         "Bank&umsätze Import", "-", "Adressbuch &Allgemein/Lieferanten", "Adressbuch Kunden",
         "Adressbuch &Mieter", "Adressbuch &Eigentümer", "Adressbuch &Versicherer"},
        {"&Hilfe", "&Info zur Software..", "&Hilfe und Anleitung"},
    };
    for (int g = 1; g <= 6; ++g) {
        const QStringList& m = menus[g - 1];
        if (m.isEmpty()) continue;   // menu 4 is reached by buttons only
        rt::MenuArray* a = addMenu(m[0], g);
        for (int i = 1; i < m.size(); ++i) a->setCaption(i - 1, m[i]);
    }
    // F1 opens the help here too, as the main window's status line tells.
    menuArray(6)->item(1)->setShortcut(QKeySequence(Qt::Key_F1));
    // The shortcut answers only while this window is the active one, so F1 in another window stays
    // with that window.
    menuArray(6)->item(1)->setShortcutContext(Qt::WindowShortcut);
}

// ---- furnishing for the client company ---------------------------------------------------

void FBJOURNL::WinFormDef()
{
    using namespace MDT_F;
    // A client number below 1 means none is chosen yet; MdtLast() supplies one. MdtFile("get")
    // must come next, since the rest of the method reads Mdt.
    if (MdtNr < 1) MdtNr = MdtLast();
    MdtFile("get", MdtNr);
    FIBU_U::FbMonat = Mdt.BuchMonat;
    FIBU_U::FbJahr = Mdt.BuchJahr;

    txtInfo[0]->setText(QV_STD::JoinFilled({Mdt.Name.str(), Mdt.Ort.str(), Mdt.Strasse.str()}));
    // Years are kept as a count from 1900: 126 shows as 2026. The same offset is added for the
    // year box below and taken off again in Form_Activate().
    txtInfo[1]->setText(QV_STD::MonthName(Mdt.AktMonat) + " " + QString::number(Mdt.AktJahr + 1900));
    txtInfo[2]->setText(MdtKind(MdtNr));
    txtInfo[3]->setText(QV_STD::NumZero(3, MdtNr));

    lblLedraMVW->hide();
    lblLedraWEG->hide();
    if (QV_Sys::EditionName().contains("WEG") || QV_Sys::EditionName().contains("VERMIETEN")
        || QV_Sys::HvVariant()) {
        // Bit 0 turns on the rental notice and bit 1 the condominium notice. Either the client's
        // own bits or those in MdtHead are enough, and both notices can be on together.
        lblLedraMVW->setVisible(QV_STD::BitTest(Mdt.ParmBits, 0) || QV_STD::BitTest(MdtHead.OptBits, 0));
        lblLedraWEG->setVisible(QV_STD::BitTest(Mdt.ParmBits, 1) || QV_STD::BitTest(MdtHead.OptBits, 1));
    }

    FIBU_U::CboListFill("monate", cboMonat0, 0, 13);
    // The list starts at month 0, so the month serves as the index; a month outside 0 to 13 falls
    // back to the first entry.
    cboMonat0->setCurrentIndex(FIBU_U::FbMonat >= 0 && FIBU_U::FbMonat <= 13 ? FIBU_U::FbMonat : 0);

    int y = 0, mo = 0, d = 0;
    QV_STD::DateParse(Heute, y, mo, d);
    // The year list never ends before the client's current year, even if today's date lies
    // earlier. With today in 2026 and AktJahr 125 the bounds are 127 and 110, that is 2027 and
    // 2010.
    if (y < Mdt.AktJahr) y = Mdt.AktJahr;
    FIBU_U::CboListFill("jahre", cboJahr, y + 1, Mdt.AktJahr - 15);
    QV_STD::ComboSelText(cboJahr, QString::number(FIBU_U::FbJahr + 1900));

    FIBU_U::CboListFill("kststllist", cboKstStl, 0, 0);
    cboKstStl->setCurrentIndex(0);

    rt::MenuArray* extra = menuArray(5);
    // Address book items 8 to 11 are all hidden first; the variant then shows its own. Without
    // this, items of the previous client's variant would stay visible when the method runs again.
    for (int i = 8; i <= 11; ++i) extra->setVisible(i, false);

    const int family = QV_Sys::FamilyDigit();
    // The condominium question is asked only for family 1; for the others VariantFor() gets false.
    variant_ = VariantFor(family, QV_Sys::EditionNo(), family == 1 && MdtIsWeg(MdtNr));
    const Variant& v = variant_;
    cmdKeys[7]->setText(QStringLiteral("&Ausgabebeleg"));
    // An empty caption leaves the button's text as it is.
    const std::pair<int, QString> captions[] = {{8, v.caption8}, {9, v.caption9}, {13, v.caption13}, {14, v.caption14}};
    for (const auto& [i, text] : captions)
        if (!text.isEmpty()) cmdKeys[i]->setText(text);
    if (v.months1to12) {
        FIBU_U::CboListFill("monate", cboMonat0, 1, 12);
        // Here periods 0 and 13 do not exist: 0 becomes 1 and 13 becomes 12. The list now starts
        // at 1, so index and month no longer agree and the entry is selected by its data.
        FIBU_U::FbMonat = std::clamp(FIBU_U::FbMonat, 1, 12);
        QV_STD::ComboSelData(cboMonat0, FIBU_U::FbMonat);
    }
    // Hiding comes after showing, so a button named in both lists would end up hidden. One named
    // in neither keeps its present visibility.
    for (int i : v.shown) cmdKeys[i]->show();
    for (int i : v.hidden) cmdKeys[i]->hide();
    for (int i : v.extraShown) extra->setVisible(i, true);
}

FBJOURNL::Variant FBJOURNL::VariantFor(int family, int edition, bool condo)
{
    // Starts from one of three presets (general, tenants, agency) and completes it with the
    // buttons, address book items and month range of the edition. It touches no control;
    // WinFormDef() applies the result.
    const QString ein = QStringLiteral("&Einnahmebeleg"), einX = QStringLiteral("Einnahme X"),
                  ford = QStringLiteral("&Forderungen"), fordX = QStringLiteral("Forder. X");
    const QString mtr = QStringLiteral("MTR"), egt = QStringLiteral("EGT"), vsa = QStringLiteral("VSA"),
                  dbt = QStringLiteral("DBT");
    // The order of the values is the captions of buttons 8, 9, 13 and 14, then the groups of the
    // same four buttons, then the three lists and the month flag.
    const Variant general{ein, einX, ford, fordX, dbt, dbt, dbt, dbt, {}, {}, {}, false};
    const Variant tenants{QStringLiteral("&Einnahme MTR"), QStringLiteral("Einnahme EGT"),
                          QStringLiteral("&Forder. MTR"), QStringLiteral("Forder. EGT"), mtr, egt, mtr, egt,
                          {}, {}, {}, false};
    const Variant agency{QStringLiteral("&Provision VSA"), QStringLiteral("&Einnahme DBT"),
                         QStringLiteral("&Forder. VSA"), QStringLiteral("Forder. DBT"), vsa, dbt, vsa, dbt,
                         {}, {}, {}, false};
    // Takes the preset by value, so the constants stay unchanged.
    auto with = [](Variant v, std::vector<int> shown, std::vector<int> hidden, std::vector<int> extra, bool months) {
        v.shown = std::move(shown);
        v.hidden = std::move(hidden);
        v.extraShown = std::move(extra);
        v.months1to12 = months;
        return v;
    };
    switch (family) {
    case 1:
        // A condominium client gets the second pair of buttons, 9 and 14 for EGT, and address book
        // items 9 and 10. Otherwise the pair is hidden and item 8 is shown.
        return condo ? with(tenants, {7, 8, 9, 13, 14}, {}, {9, 10}, false)
                     : with(tenants, {7, 8, 13}, {9, 14}, {8}, false);
    case 2: return with(general, {7, 8}, {9, 14}, {8}, false);
    case 4: return with(agency, {7, 8, 9, 14}, {}, {8, 11}, false);
    case 5:
        // The tests run in order and the first match decides. An edition that HvVariant() accepts
        // never reaches the tests for 65 and 70 below it.
        if (edition == 50 || edition == 55) return with(general, {7, 8, 11, 18}, {9, 10, 14}, {8}, true);
        if ((edition >= 51 && edition <= 53) || edition == 91)
            return with(general, {7, 8}, {9, 10, 11, 12, 13, 14, 18}, {}, true);
        if (FIBU_F::HvVariant(family, edition)) return with(tenants, {7, 8, 11, 13, 18}, {9, 10, 14}, {9}, true);
        if (edition == 65) {
            // This edition shows the EGT buttons 9 and 14 and hides the MTR buttons 8 and 13, so
            // the access keys marked by & move to the captions that can be seen.
            Variant v = tenants;
            v.caption8 = QStringLiteral("Einnahme MTR");
            v.caption9 = QStringLiteral("&Einnahme EGT");
            v.caption13 = QStringLiteral("Forder. MTR");
            v.caption14 = QStringLiteral("&Forder. EGT");
            return with(v, {7, 9, 11, 14, 18}, {8, 10, 13}, {10}, true);
        }
        if (edition == 70) return with(agency, {7, 8, 9, 14}, {}, {11}, true);
        // Any other edition of family 5 loses all the voucher, receivables and bank buttons listed
        // here and keeps only the plain journal.
        return with(general, {}, {7, 8, 9, 10, 11, 12, 13, 14, 17, 18}, {}, true);
    default: return {};
    }
}

QString FBJOURNL::variantGroup(int button) const
{
    // cmdKeys_Click() asks only for the four buttons marked "*" in its map, so a new "*" there
    // needs a case here too, or it gets DBT.
    switch (button) {
    case 8: return variant_.group8;
    case 9: return variant_.group9;
    case 13: return variant_.group13;
    case 14: return variant_.group14;
    default: return QStringLiteral("DBT");
    }
}

void FBJOURNL::WinFormStatus(const QString& text)
{
    statusBar()->setPanelText(1, text);
    // Paints at once instead of waiting for the event loop, so the text also appears when a long
    // operation follows directly.
    statusBar()->repaint();
}

void FBJOURNL::VatTextsBuild()
{
    // Rates that did not read show none.
    for (int i = 1; i <= 8; ++i) VatTexts[i] = QV_FIL::RatesUsable() ? VatLabel(QV_FIL::UstSatz[i]) : QString();
}

// ---- state, buttons and menus by the state ----------------------------------------------

QString FBJOURNL::StateWord(JState s)
{
    // There is no default branch, so a compiler can warn when a new state is added without a word.
    // None and Modal end in the empty text.
    switch (s) {
    case JState::MonthChoice: return QStringLiteral("MONATEDIT");
    case JState::List: return QStringLiteral("BELEG");
    case JState::Entry: return QStringLiteral("EDIT");
    case JState::Receivables: return QStringLiteral("ADRF");
    case JState::Liabilities: return QStringLiteral("ADRV");
    case JState::AddressBook: return QStringLiteral("ADRB");
    case JState::None:
    case JState::Modal: break;
    }
    return QString();
}

void FBJOURNL::setState(JState s, const QString& modalWord)
{
    // The state and the word in Tag must change together, so both are set here. modalWord counts
    // only for Modal and is ignored otherwise.
    state_ = s;
    Tag = s == JState::Modal ? modalWord : StateWord(s);
}

void FBJOURNL::ButtonStates()
{
    const bool list = state_ == JState::List;
    const bool input = InputState();
    // States that are neither list nor input leave buttons and menus as they are.
    if (!list && !input) return;
    // Group 4 is left out because MenuInit() builds no menu for it.
    for (int g : {1, 2, 3, 5, 6})
        if (rt::MenuArray* m = menuArray(g)) m->setMenuEnabled(list);
    // Buttons 0 and 1 serve two roles. Their captions change here, and cmdKeys_Click() picks the
    // matching action from the state, not from the caption.
    cmdKeys[0]->setText(list ? QStringLiteral("Schließen") : QStringLiteral("Abbruch"));
    cmdKeys[1]->setText(list ? QStringLiteral("Eingabe") : QStringLiteral("Ok"));
    cmdKeys[0]->setEnabled(true);
    cmdKeys[1]->setEnabled(true);
    for (int i = 2; i <= 18; ++i) {
        if (list && (i == 10 || i == 11 || i == 18)) continue;   // the entry display sets them
        cmdKeys[i]->setEnabled(list);
    }
    // Qt disables all children of a disabled widget. Box 1 holds buttons 0 and 1, which are needed
    // during input, so it is not switched off here; after ButtonsOff() the list state switches it
    // on again.
    picCmdbox[0]->setEnabled(list);
    if (list) picCmdbox[1]->setEnabled(true);
}

void FBJOURNL::ButtonsOff()
{
    for (int i = 0; i <= cmdKeys.ubound(); ++i)
        if (cmdKeys[i]) cmdKeys[i]->setEnabled(false);
    picCmdbox[0]->setEnabled(false);
    picCmdbox[1]->setEnabled(false);
}

void FBJOURNL::setListEnabled(bool on)
{
    // The wish is kept apart from the scroll bar's own isEnabled(), which also turns false while
    // the whole window is disabled.
    vscEnabled_ = on;
    vscListe->setEnabled(on);
}

// ---- layout --------------------------------------------------------------------------------

int FBJOURNL::GridRowsFor(double scaleHeight, double statusHeight, double cmdboxHeight, double windowHeight,
                          double frameHeight)
{
    // The title row counts as a row. With 8600 in height and a frame of 750: 8600 - 270 - 960 -
    // 2025 - 750 - 240 = 4355, and 4355 / 460 gives 9 rows. A small window can give 0 or less,
    // which GridDef() catches.
    return int((scaleHeight - statusHeight - cmdboxHeight - windowHeight - frameHeight - 240) / 460);
}

// Includes the title row, so a page shows one booking fewer than this.
int FBJOURNL::Rows() const { return rows_; }

double FBJOURNL::TopFrameHeight() const { return frameHeight(txtInfo[0]); }

void FBJOURNL::GridDef()
{
    const double scaleW = rt::toTwips(client()->width());
    // The status bar lies outside the client area, while GridRowsFor() takes a height
    // that includes it and subtracts it again; so its height is added here.
    const double scaleH = rt::toTwips(client()->height()) + StatusHeight;
    flxgLst->setRedraw(false);
    flxgLst->clearTexts();
    flxgLst->setCols(9);
    // At least the title row and one booking row remain, however low the window is.
    rows_ = std::max(2, GridRowsFor(scaleH, StatusHeight, CmdboxHeight, WindowHeight, TopFrameHeight()));
    flxgLst->setRows(rows_);
    flxgLst->setFixedRows(1);
    flxgLst->setFixedCols(1);
    flxgLst->setFontBold(false);
    flxgLst->setRowHeightMin(460);
    for (int r = 0; r < rows_; ++r) flxgLst->setRowHeight(r, 460);
    const double top = frameHeight(txtInfo[0]) + 60;
    const double width = scaleW - rt::toTwips(vscListe->sizeHint().width()) - 120;
    const int frame = 2 * flxgLst->frameWidth();
    // The row height is turned into pixels first and multiplied afterwards. At 15 twips to a pixel
    // 460 is 30.67; nine rows of 31 pixels take 279, while converting the product would give 276
    // and cut the last row.
    flxgLst->setGeometry(rt::toPx(60), rt::toPx(top), rt::toPx(width), rt::toPx(460) * rows_ + frame);
    // The shares add up to 0.946; the ninth column gets no share and takes the remainder further
    // down.
    static const double share[8] = {0.062, 0.08, 0.25, 0.038, 0.13, 0.13, 0.128, 0.128};
    static const char* titles[9] = {"BuNr.", "Datum", "Buchungstext", "Adr Typ", "AdrCode",
                                    "Betrag", "Per Konto", "An Konto", "KstSt."};
    // A column narrower than its title grows; the booking text gives up what they took.
    double widths[8];
    double grown = 0;
    for (int col = 0; col < 8; ++col) {
        const double designed = std::round(width * share[col]);
        widths[col] = rt::columnTwips(flxgLst, QString::fromUtf8(titles[col]), designed);
        grown += widths[col] - designed;
    }
    // The account columns fit the longest name of the chart: on one line where the booking
    // text keeps three quarters of its width, else on the two lines a row has.
    const double text = widths[2] - grown;
    double names = FibuWindow::AccountNameTwips(flxgLst);
    // Assumes the worst case, both account columns growing from the narrower one. With 2500 for
    // the text, 1280 per account column and no growth so far, names of 1500 leave 2500 - 440 =
    // 2060, above the limit of 1875, and stay on one line. Names of 1700 leave 1660, so the
    // two-line width is asked for.
    if (text - 2 * std::max(0.0, names - std::min(widths[6], widths[7])) < 0.75 * widths[2])
        names = FibuWindow::AccountNameTwips(flxgLst, true);
    for (int col : {6, 7}) {
        // The growth has to be added before the next line overwrites the width it is measured
        // from.
        grown += std::max(0.0, names - widths[col]);
        widths[col] = std::max(widths[col], names);
    }
    // The text column pays for all the growth, but never shrinks below its own title.
    widths[2] = std::max(rt::titleTwips(flxgLst, QString::fromUtf8(titles[2])), widths[2] - grown);
    for (int col = 0; col <= 8; ++col) {
        const QString title = QString::fromUtf8(titles[col]);
        if (col < 8) flxgLst->setColWidth(col, widths[col]);
        flxgLst->setText(0, col, title);
        flxgLst->setColAlignment(col, (col == 5 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    }
    // The cost centres take what the other columns leave of the list's width.
    double taken = 0;
    // Summed from the widths the grid reports, not from widths[], so the remainder fits what the
    // grid really uses.
    for (int col = 0; col < 8; ++col) taken += flxgLst->colWidth(col);
    flxgLst->setColWidth(8, std::max(rt::titleTwips(flxgLst, QString::fromUtf8(titles[8])),
                                     width - rt::toTwips(frame) - taken));
    flxgLst->setRedraw(true);

    // The balance grid has no title row; its first column is the fixed one and carries the account
    // names.
    flxgSum->clearTexts();
    flxgSum->setCols(3);
    flxgSum->setRows(3);
    flxgSum->setFixedRows(0);
    flxgSum->setFixedCols(1);
    flxgSum->setFontBold(false);
    for (int r = 0; r < 3; ++r) flxgSum->setRowHeight(r, 225);
    // The balance panel's accounts show whole on their one line.
    for (int col = 0; col < 3; ++col) {
        flxgSum->setColWidth(col, col == 0 ? std::max(2200.0, FibuWindow::AccountNameTwips(flxgSum)) : 2200);
        flxgSum->setColAlignment(col, (col == 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    }
}

void FBJOURNL::FormArrange()
{
    const double scaleW = rt::toTwips(client()->width());
    const double scaleH = rt::toTwips(client()->height());
    QWidget* f1 = fraInfo[1];
    const double f1left = 3720;
    const double f1w = scaleW - f1left - 60;
    const double infoH = infoHeight(txtInfo[0]);
    fraInfo[0]->resize(fraInfo[0]->width(), rt::toPx(frameHeight(txtInfo[0])));
    place(f1, f1left, 0, f1w, frameHeight(txtInfo[0]));
    // Read back because buildControls() may have widened the number box to fit its digits.
    const double w3 = rt::toTwips(txtInfo[3]->width());
    const double w1 = rt::toTwips(txtInfo[1]->width());
    // Name line on top, kind and current period below it, the number box at the right.
    place(txtInfo[0], 120, 240, std::max(600.0, f1w - w3 - 240), infoH);
    place(txtInfo[2], 120, 240 + infoH, 1200, infoH);
    place(txtInfo[1], f1w - w3 - w1 - 120, 240 + infoH, w1, infoH);
    place(txtInfo[3], f1w - w3 - 60, 135, w3, 480);
    txtInfo[3]->raise();

    GridDef();
    // GridDef() has cleared the texts and may have changed the number of rows, so a list on
    // display must be filled again.
    if (state_ == JState::List) ListRefresh();

    // Taken only after GridDef(), which sets the grid's geometry; panel and scroll bar are
    // attached to it.
    const QRect g = flxgLst->geometry();
    const int vw = vscListe->sizeHint().width();
    // QRect::bottom() and right() name the last pixel inside, hence the + 1 here and for the
    // scroll bar.
    picWindow[1]->setGeometry(g.left(), g.bottom() + 1, g.width() + vw, rt::toPx(WindowHeight));
    vscListe->setGeometry(g.right() + 1, g.top(), vw, g.height());
    // The boxes keep the widths their button columns took at the start.
    const int boxTop = rt::toPx(scaleH - CmdboxHeight);
    picCmdbox[0]->move(rt::toPx(60), boxTop);
    picCmdbox[1]->move(client()->width() - picCmdbox[1]->width() - rt::toPx(60), boxTop);
    flxgLst->update();
}

void FBJOURNL::GridsClear()
{
    flxgLst->clearTexts();
    flxgSum->clearTexts();
}

// ---- form events ---------------------------------------------------------------------------

void FBJOURNL::changeEvent(QEvent* e)
{
    rt::Form::changeEvent(e);
    // A window that handed over comes back when the other window enables it again.
    if (e->type() == QEvent::EnabledChange && isEnabled() && isVisible()) Form_Activate();
}

void FBJOURNL::Form_Activate()
{
    // The first activation opens the month choice, a return in the list or entry state only reads
    // the month again, and a return from receivables, liabilities or the address book takes the
    // lock and rebuilds the list. In the remaining states nothing happens.
    if (!FirstActivate) {
        FirstActivate = 1;
        QV_Sys::FormPlace(this, MainForm, MinWidth, MinHeight, 10);
        setState(JState::MonthChoice);
        MonthChoose("monat");
        return;
    }
    if (state_ == JState::List || state_ == JState::Entry) {
        // Other copies may have posted into the month or the year meanwhile.
        MonthRead();
        return;
    }
    if (state_ != JState::Receivables && state_ != JState::Liabilities && state_ != JState::AddressBook) return;
    CallerForm = MainForm;
    update();
    EditMode = 0;
    if (!lockTake()) {
        // The lock was refused. The state is cleared first, then the command of the "Schließen"
        // button is sent; Form_Unload() skips saving as long as lockHeld_ is false.
        setState(JState::None);
        CmdExec(1, 99);
        return;
    }
    setState(JState::List);
    // The month comes from the entry's data, not its index, because the list starts at 0 or at 1
    // depending on the variant. The year goes back to the count from 1900: 2026 gives 126.
    FIBU_U::FbMonat = cboMonat0->currentData().toInt();
    FIBU_U::FbJahr = std::abs(cboJahr->currentText().toInt() - 1900);
    JrnShow();
    ListFocus();
}

void FBJOURNL::reject()
{
    // Sends Escape and similar dismissals through closeEvent(), which refuses during an entry and
    // runs Form_Unload(); a plain dialog reject would only hide the window.
    close();
}

void FBJOURNL::closeEvent(QCloseEvent* e)
{
    if (state_ == JState::Entry) {
        e->ignore();
        rt::MsgBox(QStringLiteral("Bitte beenden Sie zunächst die Eingabe!"), rt::Exclamation | rt::OkOnly,
                   windowTitle());
        return;
    }
    Form_Unload();
    e->accept();
}

void FBJOURNL::Form_Unload()
{
    if (unloaded_) return;
    // Set before the work starts, so that neither a nested call nor the destructor after a normal
    // close saves and releases a second time.
    unloaded_ = true;
    ButtonsOff();
    // Without the lock (refused on the way back from a hand-over) nothing may be written:
    // another copy may be booking this year now.
    if (lockHeld_) {
        // Saving comes first, then the reorganisation, which is left out while the month choice is
        // open. The journal is closed after both, and the lock is given back only when nothing
        // more is written.
        JrnSave();
        if (state_ != JState::MonthChoice) JrnReorg();
    }
    JrnClose();
    FIBU_F::KplFile("clear", 0, 0);
    lockRelease();
    GridsClear();
    if (MainForm) QV_Sys::FormPlace2(this, MainForm, 0, 0, 10);
}

void FBJOURNL::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    // The layout runs only when keepMinimumSize() returns true.
    if (keepMinimumSize(MinWidth, MinHeight)) FormArrange();
}

bool FBJOURNL::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true swallows the event, while false passes it on to the control. The input state
    // is read once, so a command started below does not change the later tests.
    const bool input = InputState();
    if (watched == vscListe && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Only Alt alone counts as modifier. The key is swallowed at either end of the list too,
        // where the value stays as it is.
        if (k->modifiers() == Qt::AltModifier && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
            const int v = vscListe->value();
            if (k->key() == Qt::Key_Up && v > vscListe->minimum()) vscListe->setValue(v - 1);
            if (k->key() == Qt::Key_Down && v < vscListe->maximum()) vscListe->setValue(v + 1);
            return true;
        }
        if (k->key() == Qt::Key_Delete) {
            CmdExec(2, 2);
            return true;
        }
        if (k->key() == Qt::Key_Insert) {
            CmdExec(2, 3);
            return true;
        }
        const QString t = k->text();
        // A single letter, with or without Shift, goes to HotKey(). Digits, control characters and
        // combinations with Ctrl or Alt fall through to the scroll bar.
        if (t.size() == 1 && t[0].isLetter() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            int code = t[0].unicode();
            HotKey(code);
            return true;
        }
        return false;
    }
    if (watched == flxgLst->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            if (rt::MenuArray* menu = menuArray(2)) menu->popup(m->globalPosition().toPoint());
            return true;
        }
        // During input the click is left to the grid and does not move the list's selection.
        if (input) return false;
        flxgLst_Click(flxgLst->rowAt(m->position().toPoint().y()));
        return true;
    }
    if (e->type() == QEvent::FocusIn) {
        if (watched == cboMonat0 || watched == cboJahr) {
            if (input) {
                // While the month box has the focus no button is the default, so Enter leads on to
                // the year box as handled further down.
                if (watched == cboMonat0) setDefaultButton(nullptr);
            } else if (state_ == JState::List) {
                // In the list state a click into the month or year box counts as the menu command
                // "Monatswahl".
                CmdExec(1, 0);
            }
            return false;
        }
        if (!input && (watched == flxgSum || watched == flxgLst || watched == picWindow[1]
                       || watched == picCmdbox[0] || watched == picCmdbox[1] || watched == fraInfo[1])) {
            ListFocus();
            return false;
        }
        // indexOf() gives -1 for other widgets, and the entry fields start at 1, so the test is
        // for more than 0.
        if (!input && state_ == JState::List && txtData.indexOf(watched) > 0) {
            CmdExec(2, 0);
            return false;
        }
        // A click into the cost-centre list starts an entry as the entry fields do;
        // focus that comes back with the window or from the program starts nothing.
        if (!input && state_ == JState::List && watched == cboKstStl
            && static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason) {
            CmdExec(2, 0);
            return false;
        }
    }
    if (e->type() == QEvent::KeyPress && (watched == cboMonat0 || watched == cboJahr)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (watched == cboMonat0) {
                QV_STD::FocusSet(cboJahr);
            } else {
                cmdKeys[1]->setFocus();
                // Lets events queued by the focus change run before the click triggers the month
                // choice's exit.
                QApplication::processEvents();
                cmdKeys[1]->click();
            }
            return true;
        }
    }
    return rt::Form::eventFilter(watched, e);
}

void FBJOURNL::flxgLst_Click(int row)
{
    if (row < 1) {
        ListFocus();
        return;
    }
    // Row 1 shows the booking FirstVisible: with FirstVisible 20, row 3 gives 22. Setting the
    // scroll bar selects it through vscListe_Change(); Qt sends no signal if the value is
    // unchanged. An empty row behind the last booking changes nothing and only calls RowSelect().
    const int k = FirstVisible + row - 1;
    if (k > vscListe->maximum()) RowSelect();
    else vscListe->setValue(k);
    if (!InputState()) ListFocus();
}

void FBJOURNL::cmdKeys_Click(int index)
{
    const Command running(this);
    // Until a month is chosen only the buttons 0 and 1 do anything.
    if (state_ == JState::MonthChoice) {
        if (index == 0) CmdExec(1, 99);
        else if (index == 1) MonthChoose("monatexit");
        return;
    }
    if (state_ == JState::Entry) {
        if (index == 0) {
            // The change mark is dropped and an EditMode of 1 becomes 9 before EntryEdit("exit")
            // is called, so that call already sees both.
            FIBU_F::JrnHead.Chg = 0;
            if (EditMode == 1) EditMode = 9;
            EntryEdit("exit");
        } else if (index == 1) {
            EntryFinish();
        }
        return;
    }
    if (state_ != JState::List) return;
    struct Map { int group, item; const char* rb; };
    // "*": the group the edition's variant gives the button, the one its caption names.
    static const Map map[19] = {
        {1, 99, nullptr}, {2, 0, nullptr}, {2, 1, nullptr}, {1, 0, nullptr}, {1, 1, nullptr},
        {1, 2, nullptr},  {1, 3, nullptr}, {4, 0, "KRD"},   {4, 0, "*"},     {4, 0, "*"},
        {4, 1, nullptr},  {4, 2, nullptr}, {4, 4, nullptr}, {4, 3, "*"},     {4, 3, "*"},
        {1, 7, nullptr},  {4, 5, "KRD"},   {5, 5, nullptr}, {4, 6, nullptr},
    };
    if (index < 0 || index > 18) return;
    // The group is set before CmdExec() runs. Buttons without one leave RbHead.Gruppe at its
    // previous value.
    if (const char* rb = map[index].rb) RBX_F::RbHead.Gruppe = *rb == '*' ? variantGroup(index) : QString::fromLatin1(rb);
    CmdExec(map[index].group, map[index].item);
}
