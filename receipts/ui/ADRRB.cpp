// The receipt book window.
#include "ADRRB.h"

#include "ADR_F.h"
#include "CMNDLG_dialogs.h"
#include "Dialogs.h"
#include "FBKNN_F.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "FIBU_U_lists.h"
#include "Fit.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QVWSW.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_U.h"
#include "Wheel.h"
#include "Windows.h"
#include "dlgFBParm.h"
#include "JoinFilled.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using RBX_F::Rb;
using RBX_F::RbHead;

namespace {

// Shows one receipt of a book at a time and lets a few of its fields be edited in place. The
// scroll bar's value becomes RbHead.AktPos, RbShow reads that record into the shared Rb, and
// RbFieldsShow spreads it over the form; RbEdit goes the other way through RbFieldsTake, under a
// lock on the record. State decides what is allowed: 0 is browsing, 1 is editing. Load has to set
// the group and the year before RbOpen opens the book, and unload stores the position and closes
// it again. Menu items, buttons and letter keys all end in MenuCmd.
constexpr int Fields = 16;

// One field of the form: i is its place in lblData and txtData and the number the rest of the code
// uses, while the order of the table below decides only where it stands. length limits what can be
// typed.
struct FieldDef {
    int i;
    const char* label;
    int length;
};
// In the order the form shows them.
const FieldDef FieldDefs[] = {
    {0, "Beleg-Nr.", 10}, {1, "vom", 8},        {2, "AdrCode", 8},  {3, "Name", 32},
    {15, "Betreff", 32},  {4, "UmsCode", 4},    {5, "ProvCode", 4}, {6, "Nettobtrg", 14},
    {7, "*USt", 14},      {8, "Gesamt", 14},    {9, "bezahlt", 14}, {10, "am", 8},
    {14, "", 8},          {11, "Nachlaß", 14},  {12, "= %", 8},     {13, "Rest", 14},
};

// The fields that accept input while State is 1. The list in RbEdit that makes fields reachable by
// Tab and mouse repeats these numbers, so both must change together.
bool editable(int i) { return i == 0 || i == 4 || i == 9 || i == 10 || i == 15; }

QString amount(double v) { return QV_STD::AmtFormat(0, 2, v); }

// Client and year are read from the globals at each call, so every file access follows their
// present values. The year counts from 1900.
int mdt() { return MDT_F::MdtNr; }
int year() { return RBX_U::RbJahr; }

} // namespace

ADRRB::ADRRB(QWidget* parent) : rt::Form(parent, rt::Form::WorkWindow)
{
    // The window deletes itself when closed, so it has to be created with new and its pointer is
    // dead afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    buildForm();
}

// Covers a window destroyed without closeEvent; after a normal close unload has already run and
// returns at once.
ADRRB::~ADRRB() { unload(); }

void ADRRB::noData()
{
    rt::MsgBox(QStringLiteral("Es sind keine Daten angelegt!"), rt::OkOnly | rt::Information, QStringLiteral("Keine Daten"));
}

// ---- form ------------------------------------------------------------------------------------

void ADRRB::buildForm()
{
    // Creates the widgets and their connections only. Captions that depend on the group follow in
    // InitFields, and no book is open yet.
    QWidget* c = client();
    auto* outer = new QHBoxLayout(c);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);

    auto* top = new QHBoxLayout;
    left->addLayout(top);
    const char* frames[3] = {"Parameter", "Mandant / Akt. Monat", "VRR/Intern (Fibu)"};
    for (int i = 0; i < 3; ++i) fraInfo.set(i, new QGroupBox(QString::fromUtf8(frames[i]), c));
    auto* par = new QGridLayout(fraInfo[0]);
    const char* infoLabels[8] = {"", "", "Belege", "Off.Posten", "Forderung", "Jahr", "", ""};
    for (int i = 0; i < 8; ++i) {
        auto* t = new QLineEdit(c);
        t->setReadOnly(true);
        // The filter sends the focus away from boxes that only display something.
        t->installEventFilter(this);
        txtInfo.set(i, t);
        lblInfo.set(i, new QLabel(QString::fromUtf8(infoLabels[i]), c));
    }
    // Rows from top to bottom: year, open balance, open items, receipts.
    const int order[4] = {5, 4, 3, 2};
    for (int k = 0; k < 4; ++k) {
        par->addWidget(lblInfo[order[k]], k, 0);
        par->addWidget(txtInfo[order[k]], k, 1);
    }
    auto* md = new QGridLayout(fraInfo[1]);
    // The client line has the frame's whole first row beside the number.
    md->addWidget(txtInfo[0], 0, 0, 1, 2);
    md->addWidget(txtInfo[6], 1, 0);
    md->addWidget(txtInfo[1], 1, 1);
    md->addWidget(txtInfo[7], 0, 2, 2, 1);
    QFont big = txtInfo[7]->font();
    big.setBold(true);
    big.setPointSize(18);
    txtInfo[7]->setFont(big);
    txtInfo[7]->setFixedWidth(rt::toPx(900));
    top->addWidget(fraInfo[0]);
    top->addWidget(fraInfo[1], 1);

    auto* beleg = new QHBoxLayout;
    left->addLayout(beleg, 1);
    auto* fraData = new QGroupBox(QStringLiteral(" Belegdaten "), c);
    auto* data = new QGridLayout(fraData);
    int row = 0;
    for (const FieldDef& f : FieldDefs) {
        auto* l = new QLabel(QString::fromUtf8(f.label), c);
        auto* t = new QLineEdit(c);
        t->setMaxLength(f.length);
        t->setReadOnly(true);
        t->installEventFilter(this);
        // Amounts and the percentage are right-aligned; field 10 lies within the range but holds a
        // date.
        if (f.i >= 6 && f.i <= 13 && f.i != 10) t->setAlignment(Qt::AlignRight);
        if (editable(f.i)) QV_Sys::TxtEditAttach(t, EditTyp(f.i));
        const int i = f.i;
        // textEdited comes from typing, not from setText, so filling the form in RbFieldsShow does
        // not mark the receipt as changed.
        connect(t, &QLineEdit::textEdited, this, [this, i] {
            if (State == 1 && editable(i)) RbHead.Changed = 1;
        });
        lblData.set(f.i, l);
        txtData.set(f.i, t);
        // Two fields share a grid row, each taking a label and a box column: the fifth field (row
        // 4) goes to grid row 2, columns 0 and 1, the sixth to columns 2 and 3 beside it.
        data->addWidget(l, row / 2, (row % 2) * 2);
        data->addWidget(t, row / 2, (row % 2) * 2 + 1);
        ++row;
    }
    // Discount and its percentage are kept but not shown.
    for (int i : {11, 12}) {
        lblData[i]->setVisible(false);
        txtData[i]->setVisible(false);
    }
    beleg->addWidget(fraData, 1);

    auto* right = new QVBoxLayout;
    beleg->addLayout(right);
    auto* fraStatus = new QGroupBox(QStringLiteral("Status"), c);
    auto* st = new QVBoxLayout(fraStatus);
    for (int i = 0; i < 6; ++i) {
        auto* k = new QCheckBox(c);
        // The boxes display status bits and take neither clicks nor focus.
        k->setAttribute(Qt::WA_TransparentForMouseEvents);
        k->setFocusPolicy(Qt::NoFocus);
        chkStatus.set(i, k);
        st->addWidget(k);
    }
    right->addWidget(fraStatus);
    auto* fraKst = new QGroupBox(QStringLiteral(" Kostenstelle "), c);
    cboKstStl = new QComboBox(c);
    cboKstStl->installEventFilter(this);
    // activated is sent when the user picks an entry, not when setCurrentIndex selects one, so
    // showing a receipt changes nothing.
    connect(cboKstStl, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        if (State == 1) RbHead.Changed = 1;
    });
    (new QVBoxLayout(fraKst))->addWidget(cboKstStl);
    right->addWidget(fraKst);
    auto* fraGrp = new QGroupBox(QStringLiteral(" Umsatzaufteilung "), c);
    flxgGrpBtg = new rt::Grid(c);
    flxgGrpBtg->setFocusPolicy(Qt::NoFocus);
    (new QVBoxLayout(fraGrp))->addWidget(flxgGrpBtg);
    right->addWidget(fraGrp);
    lblKtoVrr = new QLabel(c);
    txtKtoVrr = new QLineEdit(c);
    txtKtoVrr->setReadOnly(true);
    txtKtoVrr->setAlignment(Qt::AlignRight);
    txtKtoVrr->installEventFilter(this);
    auto* vr = new QHBoxLayout(fraInfo[2]);
    vr->addWidget(lblKtoVrr);
    vr->addWidget(txtKtoVrr);
    right->addWidget(fraInfo[2]);
    right->addStretch();

    auto* box = new QGridLayout;
    left->addLayout(box);
    // The position in this list is the button's index, which cmdKeys_Click looks up in its table;
    // both lists must keep the same order.
    const char* captions[12] = {"&Schließen", "&Eingabe",      "&Suchen",    "&Zahlung",        "&Verrechnung", "&Neuer Beleg",
                                "&Belegliste", "Z&ahlungsliste", "&Löschen", "&Personenkonto", "Adress&Info",  "&AdressBuch"};
    for (int i = 0; i < 12; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), c);
        b->setAutoDefault(false);
        // The buttons take no focus, so after a click the keyboard still works on the scroll bar
        // or the field being edited.
        b->setFocusPolicy(Qt::NoFocus);
        cmdKeys.set(i, b);
        box->addWidget(b, i / 6, i % 6);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    }
    // Enter presses button 1 and Esc button 0. StateSet gives both a second meaning during
    // editing: "Ok" and "Abbruch".
    setDefaultButton(cmdKeys[1]);
    setCancelButton(cmdKeys[0]);

    vscData = new QScrollBar(Qt::Vertical, c);
    vscData->setMinimum(1);
    vscData->setMaximum(1);
    vscData->setFocusPolicy(Qt::StrongFocus);
    vscData->installEventFilter(this);
    rt::hookWheelOnFocus(vscData);
    connect(vscData, &QScrollBar::valueChanged, this, [this](int v) {
        // A disabled bar must not move the position: this holds while RbOpen sets it up and while
        // RbEdit has a record locked.
        if (!vscData->isEnabled()) return;
        RbHead.AktPos = qint16(v);
        RbShow();
    });
    outer->addWidget(vscData);

    stbStatus = statusBar();
    stbStatus->setPanelCount(2);
    setMinimumSize(rt::toPx(MinWidth), rt::toPx(MinHeight));
}

// ---- load --------------------------------------------------------------------------------------

void ADRRB::Load()
{
    // Form_Activate runs again on later activations, but the book is opened once.
    if (loaded_) return;
    loaded_ = true;
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle(QStringLiteral("Belegbuch - ") + QV_Sys::FamilyName());
    // CallerForm and SubCall are shared and may change while this window is open, so the values at
    // opening are kept for unload.
    callerSaved_ = CallerForm;
    subCallSaved_ = SubCall;
    StatusText(QStringLiteral("Belegdaten"));
    {
        rt::HourGlass wait;
        // The order matters: InitAdrTyp settles group, client and year, InitFields chooses
        // captions by the group, and RbOpen needs all of them to open the right book.
        MenuInit();
        InitAdrTyp();
        InitFields();
        RbOpen();
    }
    resize(rt::toPx(MinWidth), rt::toPx(MinHeight));
}

void ADRRB::InitAdrTyp()
{
    // Without a chosen client the one given by MdtLast is taken. Its record is read next, because
    // CfgFile "init" takes the booking year from it.
    if (MDT_F::MdtNr <= 0) MDT_F::MdtNr = MDT_F::MdtLast();
    MDT_F::MdtFile("get", MDT_F::MdtNr);
    State = 0;
    // An opener that sets no group gets the DBT book.
    if (AdrTyp.trimmed().isEmpty()) AdrTyp = QStringLiteral("DBT");
    static const struct {
        const char* grp;
        const char* caption;
    } captions[] = {{"DBT", "Rechnungsbuch (Kunden) - "},   {"KRD", "Belegbuch (Kreditoren) - "},
                    {"VSA", "Belegbuch (Versicherer) - "},  {"MTR", "Belegbuch (Mieter) - "},
                    {"EGT", "Belegbuch (Eigentümer WEG) - "}};
    // A group outside this table keeps the general title set in Load.
    for (const auto& c : captions)
        if (AdrTyp == QLatin1String(c.grp)) setWindowTitle(QString::fromUtf8(c.caption) + QV_Sys::FamilyName());
    // "init" sets defaults for everything; "load" then replaces the payment date alone, if the
    // settings file can be read.
    CfgFile(QStringLiteral("init"));
    CfgFile(QStringLiteral("load"));
}

void ADRRB::InitFields()
{
    // Variant 9 applies to edition numbers 60 to 69, as the integer division by 10 gives 6, or to
    // family digit 4.
    const int variant = QV_Sys::EditionNo() / 10 == 6 || QV_Sys::FamilyDigit() == 4 ? 9 : 0;
    flxgGrpBtg->setCols(3);
    flxgGrpBtg->setRows(3);
    flxgGrpBtg->setFixedRows(0);
    flxgGrpBtg->setFixedCols(0);
    flxgGrpBtg->setFontBold(false);
    flxgGrpBtg->setColWidth(0, 1200);
    flxgGrpBtg->setColWidth(1, 1700);
    flxgGrpBtg->setColWidth(2, 1000);
    flxgGrpBtg->setColAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    for (int r = 0; r < 3; ++r) flxgGrpBtg->setText(r, 0, FBKNN_F::GrpKenner(AdrTyp, r, variant));
    // The three shares shown whole at every size of the window: the grid is as large as
    // its cells inside its frame and never scrolls.
    flxgGrpBtg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxgGrpBtg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Seen as a QTableView, whose column widths and row heights are in pixels, the unit
    // setMinimumWidth and setFixedHeight need.
    const QTableView* cells = flxgGrpBtg;
    // Starts with the frame on both sides, then the three columns and three rows are added.
    int gridWidth = 2 * flxgGrpBtg->frameWidth(), gridHeight = 2 * flxgGrpBtg->frameWidth();
    for (int i = 0; i < 3; ++i) {
        gridWidth += cells->columnWidth(i);
        gridHeight += cells->rowHeight(i);
    }
    flxgGrpBtg->setMinimumWidth(gridWidth);
    flxgGrpBtg->setFixedHeight(gridHeight);

    const bool krd = AdrTyp == "KRD";
    lblInfo[4]->setText(krd ? QStringLiteral("Verbindlkt.") : QStringLiteral("Forderung"));
    lblData[4]->setText(krd ? QStringLiteral("AufwCode") : QStringLiteral("UmsCode"));
    lblData[11]->setText(krd ? QStringLiteral("Skonti") : QString::fromUtf8("Nachlaß"));
    const bool prov = krd || AdrTyp == "MTR" || AdrTyp == "EGT";
    lblData[5]->setVisible(prov);
    txtData[5]->setVisible(prov);
    // The field is displayed for some groups but cannot be changed in any of them.
    txtData[5]->setEnabled(false);
    // KRD uses two of the first four boxes, the others have three reminder levels there; the bits
    // behind the boxes stay the same.
    if (krd) {
        chkStatus[0]->setText(QStringLiteral("bezahlt"));
        chkStatus[1]->setText(QString::fromUtf8("Überweisung"));
        chkStatus[2]->setVisible(false);
        chkStatus[3]->setVisible(false);
    } else {
        const char* t[4] = {"bezahlt", "Mahnung 1", "Mahnung 2", "Mahnung 3"};
        for (int i = 0; i < 4; ++i) chkStatus[i]->setText(QString::fromUtf8(t[i]));
    }
    chkStatus[4]->setText(QStringLiteral("Beleg/Fibu"));
    chkStatus[5]->setText(QStringLiteral("Zahlung/Fibu"));
    FIBU_U::CboListFill(QStringLiteral("kststllist"), cboKstStl, 0, 0);
    if (cboKstStl->count() > 0) cboKstStl->setCurrentIndex(0);
}

void ADRRB::MenuInit()
{
    // The place in a row is the item number MenuCmd switches on, and separators count too, so an
    // entry put in between shifts the numbers after it. A row ends at nullptr or after twelve
    // entries; the second row is full and has no nullptr.
    const char* menus[4][12] = {
        {"&Reorganisieren..", "&Neuer Beleg", "-", "&Belegliste", "&Zahlungsliste", "&Vorträge GruppenUmsätze",
         "&Fibuparameter", "-", "&Wiederherstellen..", "-", "&Schließen", nullptr},
        {"&Eingabe Beleg", "&Löschen", "-", "&Suchen", "&Zahlung zu aktuellem Beleg",
         "&Verrechnung Guthaben zu aktuellem Beleg", "-", "Aktuellen Beleg in Vorlage &kopieren",
         "Aktuellen &Beleg zu Adresskonto archivieren", "-", "Adress&Info zu aktuellem Beleg", "&AdressBuch"},
        {"&Liste", "Beleg-&Bild", nullptr},
        {"&Info zur Software..", "&Hilfe und Anleitung", nullptr},
    };
    const char* titles[4] = {"&Rechnungsbuch", "&Bearbeiten", "&Druck", "&Hilfe"};
    for (int g = 0; g < 4; ++g) {
        // Groups are numbered from 1, as in MenuCmd and StateSet.
        rt::MenuArray* m = addMenu(QString::fromUtf8(titles[g]), g + 1);
        for (int i = 0; i < 12 && menus[g][i]; ++i) m->setCaption(i, QString::fromUtf8(menus[g][i]));
    }
}

// ---- commands ----------------------------------------------------------------------------------

void ADRRB::Dispatch(int group, int item) { MenuCmd(group, item); }

void ADRRB::MenuCmd(int group, int item)
{
    if (group == 1) {
        switch (item) {
        case 0: ReorgAsk(); return;
        case 1: RbNew(0); return;
        case 3: ReceiptList(); return;
        case 4: PaymentList(); return;
        case 5: CarryForward(); return;
        case 6: {
            dlgFBParm dlg(this);
            dlg.showModal();
            // The parameters may affect what is displayed, so the fields and the VRR balance are
            // drawn again.
            RbFieldsShow();
            VrrShow();
            return;
        }
        case 8:
            RbRepair();
            DataFocus();
            return;
        // Items 2 and 7 are separators in the menu.
        case 2:
        case 7: return;
        // Closes for item 10 of the menu and also for the 9 sent by button 0.
        default: close(); return;
        }
    }
    if (group == 2) {
        switch (item) {
        case 0: RbEdit(QStringLiteral("start")); return;
        case 1:
            RbDelete();
            // After a deletion another record may stand at the position, and the counts may
            // differ, so both displays are renewed.
            RbShow();
            InfoShow();
            DataFocus();
            return;
        case 3: RbFind(); return;
        case 4: RbPay(); return;
        case 5: Offset(); return;
        // The menu has a separator at 6; the account is reached by the letter P and by button 9.
        case 6: PersonAccount(); return;
        case 7: RbNew(1); return;
        case 8: RbToBelx(); return;
        case 10: AddressOfReceipt(); return;
        case 11: AddressBook(); return;
        default: return;
        }
    }
    if (group == 3) {
        if (item == 0) PrintNote();
        else if (item == 1) PrintPicture();
        DataFocus();
        return;
    }
    if (group == 4) {
        if (item == 0) QV_Sys::ProgInfo(QStringLiteral("ADRRB"));
        else if (item == 1) CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), HelpContext);
    }
}

void ADRRB::HotKey(int keyAscii)
{
    static const struct {
        char key;
        int group, item;
    } keys[] = {{'R', 1, 0}, {'N', 1, 1}, {'B', 1, 3}, {'A', 1, 4}, {'L', 2, 1}, {'S', 2, 3},
                {'Z', 2, 4}, {'V', 2, 5}, {'P', 2, 6}, {'K', 2, 7}, {'D', 3, 0}};
    // Small and capital letters do the same. A letter missing from the table does nothing.
    const QChar c = QChar(keyAscii).toUpper();
    for (const auto& k : keys)
        if (c == QLatin1Char(k.key)) {
            MenuCmd(k.group, k.item);
            return;
        }
}

void ADRRB::cmdKeys_Click(int index)
{
    if (State == 0) {
        // Indexed by button: button 5, "Neuer Beleg", gives {1, 1} and so RbNew(0).
        static const int table[12][2] = {{1, 9}, {2, 0}, {2, 3}, {2, 4}, {2, 5}, {1, 1},
                                         {1, 3}, {1, 4}, {2, 1}, {2, 6}, {2, 10}, {2, 11}};
        if (index >= 0 && index < 12) MenuCmd(table[index][0], table[index][1]);
        return;
    }
    if (State != 1) return;
    // With the mark cleared, "exit" skips the saving but still releases the lock, and RbShow
    // brings back the stored values in place of the typed ones.
    if (index == 0) RbHead.Changed = 0;   // "&Abbruch": nothing is written
    RbEdit(QStringLiteral("exit"));
}

void ADRRB::StateSet()
{
    const bool browse = State == 0;
    for (int g = 1; g <= 4; ++g)
        if (menuArray(g)) menuArray(g)->setMenuEnabled(browse);
    cmdKeys[0]->setText(State == 1 ? QStringLiteral("&Abbruch") : QString::fromUtf8("&Schließen"));
    cmdKeys[1]->setText(State == 1 ? QStringLiteral("&Ok") : QStringLiteral("&Eingabe"));
    // While editing, only "Abbruch" and "Ok" can be pressed. Delete and the other commands are
    // thereby blocked as long as the record is locked.
    for (int i = 0; i < 12; ++i) cmdKeys[i]->setEnabled(browse || (State == 1 && i <= 1));
    // State 1 is not handled here, since RbEdit switches the bar itself.
    if (State == 9) vscData->setEnabled(false);
    else if (browse) vscData->setEnabled(true);
}

// ---- the book ----------------------------------------------------------------------------------

void ADRRB::RbOpen()
{
    // A booking of this book that a copy left unfinished is finished (or taken back)
    // before the book is shown.
    RBX_F::RbRepairBookings(ADR_F::AdrHead.Grp.trimmed(), mdt(), year());
    // The group in the head has to be set before the file calls that follow, which get only
    // client, year and position.
    RbHead.Gruppe = ADR_F::AdrHead.Grp;
    RBX_F::RbFile("init", mdt(), year(), 0);
    // Opened once: a refusal the user cancelled leaves an empty display.
    int remembered = 0;
    if (RBX_F::RbFile("open", mdt(), year(), 0) == 1) {
        RBX_F::RbFile("get", mdt(), year(), 0);
        // Read at position 0, the head brings back the position stored by the last window.
        remembered = RbHead.AktPos;
    }
    // The account for "VRRI" is looked up once and the chart cleared again. If the chart cannot be
    // loaded the key stays 0, and VrrShow hides its frame.
    VrrKey = 0;
    if (FIBU_F::KplFile("load", mdt(), year()) == 1) VrrKey = FIBU_U::FbkKonto(QStringLiteral("VRRI"));
    FIBU_F::KplFile("clear", mdt(), year());

    vscData->setEnabled(false);
    const int n = RbHead.AnzDat;
    {
        // Changing range and value would otherwise send valueChanged for positions that do not
        // count.
        const QSignalBlocker block(vscData);
        vscData->setMinimum(1);
        vscData->setMaximum(n > 0 ? n : 1);
        vscData->setPageStep(10);
        vscData->setSingleStep(1);
        int pos = remembered;
        // A stored position outside the book goes to the last receipt: 57 in a book of 40 becomes
        // 40. In an empty book AktPos becomes 0, while the bar rests at its minimum of 1.
        if (pos <= 0 || pos > n) pos = n;
        RbHead.AktPos = qint16(pos);
        vscData->setValue(pos > 0 ? pos : 1);
    }
    RbShow();
    InfoShow();
    VrrShow();
    // Enabled last, so that nothing moves through the book before everything is displayed;
    // DataFocus also needs an enabled bar.
    vscData->setEnabled(true);
}

void ADRRB::RbClose()
{
    // The position must be written while the book is still open.
    storePos();
    RBX_F::RbFile("close", mdt(), year(), 0);
}

void ADRRB::storePos()
{
    // Only the position is this window's to store: the counts and the open balance in
    // the file may have been changed by another copy meanwhile.
    const qint16 pos = RbHead.AktPos;
    // Position 0 locks the head. The head is read afresh under the lock, the position put in and
    // the whole written back; without the lock the position is simply not stored.
    if (RBX_F::RbFile("lock", mdt(), year(), 0) == 1) {
        RBX_F::RbFile("get", mdt(), year(), 0);
        RbHead.AktPos = pos;
        RBX_F::RbFile("put", mdt(), year(), 0);
        RBX_F::RbFile("unlock", mdt(), year(), 0);
    }
    RbHead.AktPos = pos;
}

void ADRRB::RbShow()
{
    if (RbHead.AnzDat != 0) {
        // Each display reads the record from the file, so changes made elsewhere and discarded
        // input are both resolved here.
        RBX_F::RbFile("get", mdt(), year(), RbHead.AktPos);
    } else {
        RBX_F::RbFile("init", mdt(), year(), 0);
        // An empty book shows a blank record, not the one read last.
        Rb = RBX_F::RbRecord();
        StatusText(QStringLiteral("Rechnungsbuch - keine Daten!"));
    }
    stbStatus->setPanelText(2, QStringLiteral("P:%1").arg(RbHead.AktPos));
    RBX_U::RbPaidShare();
    RbFieldsShow();
    // Reads field 4, so it must come after RbFieldsShow has filled it. PROV in a KRD book uses
    // other names for the shares.
    const int variant = RbHead.Gruppe.str() == "KRD" && txtData[4]->text() == "PROV" ? 9 : 0;
    flxgGrpBtg->setText(0, 0, txtData[4]->text());
    flxgGrpBtg->setText(1, 0, FBKNN_F::GrpKenner(AdrTyp, 1, variant));
    flxgGrpBtg->setText(2, 0, FBKNN_F::GrpKenner(AdrTyp, 2, variant));
    if (RbHead.AnzDat != 0) StatusText(QStringLiteral("Rechnungsdaten"));
}

void ADRRB::RbFieldsShow()
{
    txtData[0]->setText(QV_STD::RTrim(Rb.BelNr.str()));
    txtData[1]->setText(QV_STD::PackedToText(Rb.BelDatum));
    txtData[2]->setText(QV_STD::RTrim(Rb.AdrCode.str()));
    txtData[3]->setText(QV_STD::RTrim(Rb.Name.str()));
    txtData[15]->setText(QV_STD::RTrim(Rb.Betreff.str()));
    txtData[4]->setText(QV_STD::RTrim(Rb.UmsCode.str()));
    txtData[5]->setText(QV_STD::RTrim(Rb.ProvCode.str()));
    txtData[6]->setText(amount(Rb.Netto));
    txtData[7]->setText(amount(Rb.USt));
    txtData[8]->setText(amount(Rb.Brutto));
    txtData[9]->setText(amount(Rb.Bezahlt));
    txtData[10]->setText(QV_STD::PackedToText(Rb.ZahlDatum));
    txtData[14]->setText(Rb.ZahlKonto.str());
    txtData[11]->setText(amount(Rb.Skonto));
    txtData[12]->setText(QV_STD::NumFormat(RBX_U::RbSktProz));
    // What is left open: 1190.00 gross, 1000.00 paid and 40.00 discount leave 150.00. RbEdit uses
    // the same sum to decide whether a receipt is paid.
    txtData[13]->setText(amount(Rb.Brutto - Rb.Bezahlt - Rb.Skonto));

    // The rate is worked out from the amounts and rounded: 190.00 on 1000.00 net gives 19 %. A net
    // of 0 is excluded, as it would be the divisor.
    if (Rb.Netto != 0 && Rb.UStKey > 0)
        lblData[7]->setText(QStringLiteral("*USt ") + QString::number(std::lround(Rb.USt / Rb.Netto * 100)) + " %");
    else
        lblData[7]->setText(QStringLiteral("*USt"));
    // The last two boxes show bits 6 and 7, not 4 and 5.
    const int bits[6] = {0, 1, 2, 3, 6, 7};
    for (int i = 0; i < 6; ++i) chkStatus[i]->setChecked(QV_STD::BitTest(Rb.Status, bits[i]) != 0);
    // Bit 8 turns the payment date from "am" into "bis".
    lblData[10]->setText(QV_STD::BitTest(Rb.Status, 8) != 0 ? QStringLiteral("bis") : QStringLiteral("am"));
    for (int r = 0; r < 3; ++r) flxgGrpBtg->setText(r, 1, amount(Rb.GrpBtg[size_t(r)]));
    // A cost centre not found in the list shows the first entry; the receipt itself is not changed
    // by that.
    if (QV_STD::ComboSelData(cboKstStl, Rb.KstStl) <= 0 && cboKstStl->count() > 0) cboKstStl->setCurrentIndex(0);
}

void ADRRB::InfoShow()
{
    const MDT_F::MdtRecord& m = MDT_F::Mdt;
    txtInfo[0]->setText(QV_STD::JoinFilled({m.Name.str(), m.Ort.str(), m.Strasse.str()}));
    // The client line asks its frame for its text's width, up to the share of the designed
    // window the frame may take from its neighbours; a longer line shows its beginning, and
    // the whole as tooltip.
    txtInfo[0]->setMinimumWidth(std::min(rt::textWidthNeeded(txtInfo[0]), rt::toPx(ClientLineMax)));
    rt::showStart(txtInfo[0]);
    txtInfo[1]->setText(QV_STD::MonthName(m.AktMonat) + " " + QString::number(m.AktJahr + 1900));
    txtInfo[7]->setText(QStringLiteral("%1").arg(MDT_F::MdtNr, 3, 10, QChar('0')));
    txtInfo[2]->setText(QString::number(RbHead.AnzDat));
    txtInfo[3]->setText(QString::number(RbHead.AnzOP));
    // Counts and open balance come from the head in memory, so callers must have brought RbHead up
    // to date first.
    txtInfo[4]->setText(QV_STD::AmtFormat(10, 2, RbHead.SaldoOP));
    txtInfo[5]->setText(QString::number(year() + 1900));
    txtInfo[6]->setText(MDT_F::MdtKind(MDT_F::MdtNr));
}

void ADRRB::VrrShow()
{
    // The balances of the client company's current year, with the account key of that
    // year's chart (the key of another year's chart may name another account).
    const int y = MDT_F::Mdt.AktJahr > 0 ? MDT_F::Mdt.AktJahr : year();
    // RbOpen found the key for the book's year. For another year it is looked up again, starting
    // from 0 so that a chart that fails to load hides the frame instead of using the old key.
    if (y != year()) {
        VrrKey = 0;
        if (FIBU_F::KplFile("load", mdt(), y) == 1) VrrKey = FIBU_U::FbkKonto(QStringLiteral("VRRI"));
        FIBU_F::KplFile("clear", mdt(), y);
    }
    if (VrrKey <= 0) {
        fraInfo[2]->setVisible(false);
        return;
    }
    double sum = 0;
    if (FIBU_F::SldFile("ot", mdt(), y, 0, 0) == 1) {
        // Thirteen values, periods 0 to 12, make up the balance; each "get" leaves its amount in
        // SldWert.
        for (int per = 0; per <= 12; ++per) {
            FIBU_F::SldFile("get", mdt(), y, per, VrrKey);
            sum += FIBU_F::SldWert;
        }
        FIBU_F::SldFile("ct", mdt(), y, 0, 0);
    }
    // Rounded before it is compared with 0, since a tiny remainder of the addition would otherwise
    // read as a claim or a credit.
    sum = QV_STD::AmtRound(sum);
    txtKtoVrr->setText(amount(sum));
    lblKtoVrr->setText(sum > 0 ? QStringLiteral("Forderung") : sum == 0 ? QStringLiteral("Ausgleich") : QStringLiteral("Guthaben"));
    fraInfo[2]->setVisible(true);
}

// ---- in-place edit -------------------------------------------------------------------------

void ADRRB::RbEdit(const QString& command)
{
    if (command == "start") {
        if (RbHead.AnzDat <= 0) {
            noData();
            DataFocus();
            return;
        }
        // The lock comes before RbShow reads the record again, so editing starts from a state no
        // other copy can change meanwhile. If it is not granted, nothing has been altered yet and
        // browsing goes on.
        if (RBX_F::RbFile("lock", mdt(), year(), RbHead.AktPos) != 1) {
            DataFocus();
            return;
        }
        RbShow();
        if (Rb.AdrIdx > 0) {
            // The address file is chosen by the group in its head, so that is set before the read.
            ADR_F::AdrHead.Grp = AdrTyp;
            ADR_F::AdrFile("get", Rb.AdrIdx);
            const QString code = ADR_F::Adr.Code.str().trimmed();
            // If the address has a new code by now, the receipt takes it over. The mark makes "Ok"
            // save it even when nothing is typed.
            if (code != Rb.AdrCode.str().trimmed()) {
                txtData[2]->setText(code);
                RbHead.Changed = 1;
            }
        }
        // Set before the focus moves: in State 0 the event filter would send the focus straight
        // back to the scroll bar.
        State = 1;
        for (int i = 0; i < Fields; ++i)
            if (txtData[i]) txtData[i]->setReadOnly(!editable(i));
        for (int i : {0, 9, 4, 10, 15}) txtData[i]->setFocusPolicy(Qt::StrongFocus);
        cboKstStl->setFocusPolicy(Qt::StrongFocus);
        StateSet();
        vscData->setFocusPolicy(Qt::NoFocus);
        // The position must not move while the record at AktPos is locked, as saving and unlocking
        // both use it.
        vscData->setEnabled(false);
        StatusText(QStringLiteral("Dateneingabe"));
        txtData[15]->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (command == "exit") {
        QString refused;   // told once the receipt's lock is given back
        if (RbHead.Changed != 0) {
            RbFieldsTake();
            // A paid amount typed here changes the open items of the header as well.
            const RBX_F::RbRecord edited = Rb;
            // Reads the stored record over Rb to learn what was open before the edit; the typed
            // version waits in edited meanwhile.
            RBX_F::RbFile("get", mdt(), year(), RbHead.AktPos);
            const double before = QV_STD::AmtRound(Rb.Brutto - Rb.Bezahlt - Rb.Skonto);
            // A payment that has still to write its amount into this receipt writes it as
            // its mark holds it, over what is saved here: nothing is saved until it is done.
            const bool paymentLeft = RBX_F::RbReceiptStepLeft(ADR_F::AdrHead.Grp.trimmed(), mdt(), year(), Rb);
            // The stored record has served for before and paymentLeft, so the typed one returns
            // for the writing.
            Rb = edited;
            const double after = QV_STD::AmtRound(Rb.Brutto - Rb.Bezahlt - Rb.Skonto);
            // Less than one cent left counts as paid, and the status bit follows from the amounts,
            // whatever it was before.
            const bool open = std::fabs(after) >= 0.01;
            if (open) QV_STD::BitClear(Rb.Status, RBX_F::RbPaid);
            else QV_STD::BitSet(Rb.Status, RBX_F::RbPaid);
            // Change in the number of open items: 1 when a paid receipt opens again, -1 when an
            // open one is settled, otherwise 0. Paying the last 150.00 gives dn -1 and a balance
            // change of -150.00.
            const int dn = (open ? 1 : 0) - (std::fabs(before) >= 0.01 ? 1 : 0);
            // What was not written is told: the receipt, or its book's header after it.
            const QString nr = QV_STD::RTrim(Rb.BelNr.str());
            // The order of these branches keeps book and head in step: the head is adjusted only
            // after the receipt was written, and only if its open amount changed.
            if (paymentLeft)
                refused = QStringLiteral("Der Beleg \"%1\" wurde nicht gespeichert: ").arg(nr) + RBX_F::RbReceiptStepLeftText()
                          + QStringLiteral("; ändern Sie den Beleg danach erneut.");
            else if (RBX_F::RbFile("put", mdt(), year(), RbHead.AktPos) != 1)
                rt::MsgBox(QStringLiteral("Der Beleg \"%1\" wurde nicht gespeichert: das Belegbuch ließ sich nicht schreiben.")
                               .arg(nr),
                           rt::OkOnly | rt::Exclamation, QStringLiteral("Rechnungsbuch"));
            else if ((dn != 0 || after != before) && RBX_F::RbHeadAdjust(mdt(), year(), 0, dn, after - before) != QV_STD::Read::Found)
                rt::MsgBox(QStringLiteral("Der Beleg \"%1\" ist gespeichert; der Kopf des Belegbuchs (offene Posten und Saldo) "
                                          "wurde nicht nachgeführt. Bitte das Belegbuch wiederherstellen.")
                               .arg(nr),
                           rt::OkOnly | rt::Exclamation, QStringLiteral("Rechnungsbuch"));
            RbHead.Changed = 0;
        }
        // Reached on every way out of editing, after saving, refusal or cancelling, so the lock
        // does not outlive the input.
        RBX_F::RbFile("unlock", mdt(), year(), RbHead.AktPos);
        if (!refused.isEmpty()) rt::MsgBox(refused, rt::OkOnly | rt::Exclamation, QStringLiteral("Rechnungsbuch"));
        for (int i = 0; i < Fields; ++i)
            if (txtData[i]) {
                txtData[i]->setReadOnly(true);
                txtData[i]->setFocusPolicy(Qt::NoFocus);
            }
        cboKstStl->setFocusPolicy(Qt::NoFocus);
        // State and scroll bar are reset before StateSet and DataFocus, which depend on them.
        State = 0;
        vscData->setFocusPolicy(Qt::StrongFocus);
        vscData->setEnabled(true);
        // Reads the record back from the file, so the form shows what was really stored.
        RbShow();
        InfoShow();
        StateSet();
        StatusText(QStringLiteral("Rechnungsbuch"));
        DataFocus();
    }
}

void ADRRB::RbFieldsTake()
{
    // Name, net, tax, gross, discount and the shares are not taken from the form; they stay as
    // RbShow read them.
    Rb.BelNr = txtData[0]->text();
    Rb.BelDatum = QV_STD::DateToPackedDate(txtData[1]->text());
    // Not open to typing, but RbEdit may have put the address's new code into the box.
    Rb.AdrCode = txtData[2]->text();
    Rb.UmsCode = txtData[4]->text();
    Rb.ProvCode = txtData[5]->text();
    Rb.Bezahlt = QV_STD::AmtParse(txtData[9]->text());
    Rb.ZahlDatum = QV_STD::DateToPackedDate(txtData[10]->text());
    Rb.Betreff = txtData[15]->text();
    // The cost centre's number comes from the entry's data, not from its place in the list;
    // without a selection it is 0.
    Rb.KstStl = qint16(cboKstStl->currentIndex() >= 0 ? cboKstStl->currentData().toInt() : 0);
}

// Gives the input type that buildForm hands to TxtEditAttach for an editable field; a field
// without an entry gets 0.
int ADRRB::EditTyp(int index)
{
    switch (index) {
    case 0:
    case 4:
    case 5: return 1;
    case 9: return 22;
    case 10: return 3;
    default: return 0;
    }
}

// ---- settings ----------------------------------------------------------------------------------

QString ADRRB::CfgPath() const { return rt::nativeIn(rt::installDir(), AdrTyp + "RB.CFG"); }

void ADRRB::CfgFile(const QString& command)
{
    if (command == "init") {
        // CfgParm returns its values through these variables; only the year is used here.
        int a = 0, b = 0, c = 0, d = 0, month = 0, yr = 0;
        QVWSW::CfgParm(QStringLiteral("get"), a, b, c, d, month, yr);
        QVWSW::CfgUst(QStringLiteral("get"));
        // The client company's booking year, whatever year the opener had.
        const int booking = MDT_F::Mdt.BuchJahr >= 50 ? MDT_F::Mdt.BuchJahr : (yr > 0 ? yr : MDT_F::Mdt.AktJahr);
        // Years count from 1900. A BuchJahr of 124 is taken as it is; a BuchJahr of 0 with yr 123
        // gives 123, and with yr 0 as well the client's current year decides.
        RBX_U::RbJahr = booking;
        FIBU_U::FbJahr = booking;
        // The address, receipt and payment heads must name the same group, since the file calls
        // choose their book by it.
        ADR_F::AdrHead.Grp = AdrTyp;
        RbHead.Gruppe = AdrTyp;
        RBX_F::ZbHead.Gruppe = AdrTyp;
        RBX_U::ZbDatum = QV_STD::DateToPackedDate(Heute);
        // The payment account starts as BANK, except for MTR with a client for which MdtIsWeg
        // gives 1.
        RBX_U::ZbKto = AdrTyp == "MTR" && MDT_F::MdtIsWeg(MDT_F::MdtNr) == 1 ? QStringLiteral("MSVB") : QStringLiteral("BANK");
        return;
    }
    // One settings file per group: AdrTyp DBT gives DBTRB.CFG.
    QFile f(CfgPath());
    if (command == "load") {
        if (!f.open(QIODevice::ReadOnly)) return;   // missing: the defaults stay
        // Layout as written by "save": two letters, a two-byte number, then the payment date in
        // bytes 4 to 6.
        const QByteArray bytes = f.read(7);
        // A file that is too short is treated like none, and the defaults are set again.
        if (bytes.size() < 7) {
            CfgFile(QStringLiteral("init"));
            return;
        }
        rt::PackedDate d;
        for (int i = 0; i < 3; ++i) d.b[size_t(i)] = quint8(bytes[4 + i]);
        RBX_U::ZbDatum = d;
        return;
    }
    if (command == "save") {
        // ReadWrite creates a missing file and does not shorten an existing one; anything after
        // the seventh byte stays.
        if (!f.open(QIODevice::ReadWrite)) return;
        QByteArray out("JX");
        const qint16 version = 10006;
        // Low byte first: 10006 is 0x2716 and is written as 0x16, 0x27.
        out.append(char(version & 0xFF));
        out.append(char((version >> 8) & 0xFF));
        for (int i = 0; i < 3; ++i) out.append(char(RBX_U::ZbDatum.b[size_t(i)]));
        f.seek(0);
        f.write(out);
    }
}

// ---- activation, closing ---------------------------------------------------------------------

void ADRRB::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    Form_Activate();
}

void ADRRB::Form_Activate()
{
    // Loading waits for the first display, so an opener can still set AdrTyp after creating the
    // window.
    if (!loaded_) Load();
    if (!Activated) {
        // Placed over its caller when opened as a sub-window, otherwise over the main window.
        QWidget* parent = SubCall != 0 && callerSaved_ ? callerSaved_ : MainForm;
        if (parent && parent != this) QV_Sys::FormPlace(this, parent, MinWidth, MinHeight, 10);
        // Set before doEvents, because an activation handled there leads back into this method and
        // must skip the placing.
        Activated = true;
        StateSet();
        rt::doEvents();
        InfoShow();
    }
    DataFocus();
    ReorgRun();
}

void ADRRB::changeEvent(QEvent* e)
{
    rt::Form::changeEvent(e);
    // Coming back from another window repeats the focus and ReorgRun. After unload the book is
    // closed, so nothing may run any more.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && Activated && !unloaded_) Form_Activate();
}

void ADRRB::DataFocus()
{
    // Does nothing while the bar is disabled, so the focus stays in the field during editing.
    if (vscData->isEnabled()) vscData->setFocus(Qt::OtherFocusReason);
}

void ADRRB::StatusText(const QString& text) { stbStatus->setPanelText(1, text); }

void ADRRB::closeEvent(QCloseEvent* e)
{
    // Closing during input would leave the record's lock behind, so the edit has to be ended
    // first.
    if (State != 0) {
        rt::MsgBox(QString::fromUtf8("Bitte beenden Sie zunächst die Eingabe!"), rt::OkOnly | rt::Exclamation, windowTitle());
        e->ignore();
        return;
    }
    unload();
    rt::Form::closeEvent(e);
}

void ADRRB::unload()
{
    // Runs once, whether closeEvent or the destructor comes first, and not at all for a window
    // that was never loaded.
    if (unloaded_ || !loaded_) return;
    unloaded_ = true;
    RbClose();
    CfgFile(QStringLiteral("save"));
    // Later windows find the same caller as before this one was opened.
    CallerForm = callerSaved_;
    QWidget* parent = subCallSaved_ != 0 && callerSaved_ ? callerSaved_ : MainForm;
    if (parent && parent != this) QV_Sys::FormPlace2(this, parent, 0, 0, 10);   // the parent takes this window's place and size
    SubCall = 0;
}

void ADRRB::resizeEvent(QResizeEvent* e) { rt::Form::resizeEvent(e); }

// ---- field and scroll-bar events -------------------------------------------------------------

bool ADRRB::eventFilter(QObject* watched, QEvent* e)
{
    // The client line's tooltip tells the whole line only while the box is too narrow for it.
    if (watched == txtInfo[0] && e->type() == QEvent::Resize) rt::showStart(txtInfo[0]);
    if (watched == vscData && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Delete) {
            // Goes through the button, as click() does nothing on a disabled one; Delete thus
            // obeys StateSet.
            cmdKeys[8]->click();
            return true;
        }
        if (k->modifiers().testFlag(Qt::AltModifier) && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
            const int v = vscData->value() + (k->key() == Qt::Key_Up ? -1 : 1);
            // At either end of the book the step is dropped. The key is taken all the same, so the
            // bar does not handle it a second time.
            if (v >= vscData->minimum() && v <= vscData->maximum()) vscData->setValue(v);
            return true;
        }
        const QString t = k->text();
        if (t.size() == 1 && t[0].isLetter() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            HotKey(t[0].unicode());
            return true;
        }
        // Arrow keys, Page Up and the like go on to the scroll bar, which moves through the book
        // with them.
        return false;
    }
    if (e->type() == QEvent::FocusIn) {
        const int i = txtData.indexOf(watched);
        const bool info = txtInfo.indexOf(watched) >= 0 || watched == txtKtoVrr;
        if (i >= 0 || info || watched == cboKstStl) {
            // While browsing, every box passes the focus back to the scroll bar, so keys keep
            // moving through the book. During editing only boxes that cannot be edited pass it on,
            // to field 4.
            if (State == 0) {
                DataFocus();
            } else if (info || (i >= 0 && !editable(i))) {
                txtData[4]->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    return rt::Form::eventFilter(watched, e);
}
