// The person account window's life: its controls, the opening by another window, the
// set-up by group, the first activation, the parameter input with the address check,
// showing the account, layout, focus and closing.
#include "ADRKTO.h"
#include "Fit.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Busy.h"
#include "Dialogs.h"
#include "FIBU_U_lists.h"
#include "Globals.h"
#include "Grid.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "Wheel.h"
#include "JoinFilled.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

namespace {

// Input events stay queued, so pending paints and timers run here while no key press or mouse
// click can start a handler in the middle of a step.
void doEvents() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// The number a text begins with ("003 - Muster" gives 3), 0 when none.
int leadingNumber(const QString& text)
{
    // Blanks in front would otherwise stop the digit search at once. " 2024" gives 2024; a text
    // without leading digits leaves i at 0, and toInt of the empty string returns 0.
    const QString t = text.trimmed();
    int i = 0;
    while (i < t.size() && t[i].isDigit()) ++i;
    return t.left(i).toInt();
}

// Size of a control in twips.
void place(QWidget* w, double left, double top, double width, double height)
{
    // Only the size has a lower bound: a width or height that converts to zero or less becomes one
    // pixel. The position is taken as it comes.
    w->setGeometry(rt::toPx(left), rt::toPx(top), std::max(1, rt::toPx(width)), std::max(1, rt::toPx(height)));
}

constexpr double ParmWidth = 8400;
constexpr double FrameHeight = 735;
constexpr double KeyWidth = 1215;
constexpr double KeyHeight = 375;
// Four buttons with a gap of 60 twips before, between and after them: 4 * 1215 + 5 * 60 = 5160.
// The placing loop in buildForm uses the same key width and gap.
constexpr double BoxWidth = 4 * KeyWidth + 5 * 60;
constexpr double BoxHeight = KeyHeight + 90;

} // namespace

// Builds the controls without account data, which comes later through Open and Form_Load.
// buildForm has to run first, because MenuInit and FormArrange work on an existing window and
// FormArrange returns at once while picCmdbox is missing.
ADRKTO::ADRKTO(QWidget* parent) : rt::Form(parent, rt::Form::WorkWindow)
{
    setWindowTitle(QStringLiteral("Konto: Personen"));
    buildForm();
    MenuInit();
    resize(rt::toPx(MinWidth), rt::toPx(MinHeight));
    FormArrange();
}

ADRKTO::~ADRKTO()
{
    // Covers a window that is deleted without a close event. After a regular close unloaded_ is
    // already set and the call does nothing.
    Form_Unload();
}

void ADRKTO::buildForm()
{
    QWidget* c = client();
    fraParm = new QGroupBox(QStringLiteral("Konto"), c);
    const struct { const char* text; double left, width; } labels[] = {
        {"AdrCode/Name", 120, 1100}, {"Zeitraum ab", 4000, 850}, {"bis", 5950, 250}};
    // The creation order matters: FormArrange finds these labels again as children of the frame
    // and pairs the first with the address box, the second with the from month and the third with
    // the to month.
    for (const auto& l : labels) place(new QLabel(QString::fromUtf8(l.text), fraParm), l.left, 330, l.width, 240);
    cboAdress = new QComboBox(fraParm);
    cboAdress->setEditable(true);
    // Typed text must not become a list entry. Entries carry an address index as item data, and
    // selectedEntry treats text that matches no current entry as free input.
    cboAdress->setInsertPolicy(QComboBox::NoInsert);
    place(cboAdress, 1220, 270, 2700, 330);
    QV_Sys::TxtEditAttach(cboAdress->lineEdit(), 0);
    cboAdress->lineEdit()->setMaxLength(40);
    cboMntAb = new QComboBox(fraParm);
    place(cboMntAb, 4850, 270, 1050, 330);
    cboMntBis = new QComboBox(fraParm);
    place(cboMntBis, 6200, 270, 1050, 330);
    cboJahr = new QComboBox(fraParm);
    place(cboJahr, 7300, 270, 950, 330);
    cboJahr->setToolTip(QStringLiteral("Jahr"));
    // FocusNext walks this list in its order, so the fields stand here as they are passed through;
    // the buttons are appended further down, once they exist.
    tabs_ = {cboAdress, cboMntAb, cboMntBis, cboJahr};
    for (QComboBox* b : {cboAdress, cboMntAb, cboMntBis, cboJahr}) b->installEventFilter(this);
    // Reacts only while the parameters are being entered (KtoStatus 1), so texts set at other
    // times leave the mark alone. The caption follows KtoAdrIdx, the result of the last address
    // check.
    connect(cboAdress, &QComboBox::editTextChanged, this, [this] {
        if (KtoStatus != 1) return;
        if (KtoAdrGeaendert == 0) KtoAdrGeaendert = 1;
        cmdKeys[1]->setText(KtoAdrIdx != 0 ? QStringLiteral("Ok") : QStringLiteral("Weiter"));
    });
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // monthChosen can move the other box without calling itself.
    connect(cboMntAb, &QComboBox::activated, this, [this] { monthChosen(true); });
    connect(cboMntBis, &QComboBox::activated, this, [this] { monthChosen(false); });

    auto* info = new QGroupBox(QStringLiteral("Mandant/Akt.Monat"), c);
    fraInfo.set(1, info);
    for (int i = 0; i <= 3; ++i) {
        auto* t = new QLineEdit(info);
        t->setReadOnly(true);
        // The texts can be clicked and copied, but Tab passes them by.
        t->setFocusPolicy(Qt::ClickFocus);
        t->installEventFilter(this);
        txtInfo.set(i, t);
    }
    QFont big = txtInfo[3]->font();
    big.setBold(true);
    big.setPointSize(18);
    txtInfo[3]->setFont(big);
    txtInfo[3]->setAlignment(Qt::AlignCenter);
    txtInfo[3]->setStyleSheet(QStringLiteral("color: #80FFFF; background: black;"));

    picTable = new QWidget(c);
    txtMtrInfo = new QLineEdit(QStringLiteral("Person: Name, Vorname - Straße, Ort"), picTable);
    txtMtrInfo->setReadOnly(true);
    txtMtrInfo->setFrame(false);
    txtMtrInfo->setFocusPolicy(Qt::ClickFocus);
    txtMtrInfo->installEventFilter(this);
    QFont bold = txtMtrInfo->font();
    bold.setBold(true);
    txtMtrInfo->setFont(bold);
    picListe = new QWidget(picTable);
    flxgLst = new rt::Grid(picListe);
    flxgLst->installEventFilter(this);
    // Mouse events of a scrolling view arrive at its viewport, so the filter on the grid alone
    // would not see them.
    flxgLst->viewport()->installEventFilter(this);
    flxgLst->setContextMenuPolicy(Qt::PreventContextMenu);
    routeLetters(flxgLst);
    flxgSum = new rt::Grid(picListe);
    flxgSum->setFocusPolicy(Qt::ClickFocus);
    flxgSum->installEventFilter(this);
    vscListe = new QScrollBar(Qt::Vertical, picListe);
    vscListe->setFocusPolicy(Qt::StrongFocus);
    vscListe->installEventFilter(this);
    rt::hookWheelOnFocus(vscListe);
    routeLetters(vscListe);
    connect(vscListe, &QScrollBar::valueChanged, this, [this] {
        if (shown_ && picTable->isVisible()) ListScroll();
    });
    // Box i lies over grid column i: 0 is the date, 1 the text, 2 to 6 the amounts. ListEdit and
    // InitGrids rely on this numbering.
    for (int i = 0; i <= 6; ++i) {
        auto* e = new QLineEdit(picListe);
        e->setFrame(false);
        e->hide();
        e->installEventFilter(this);
        txtEdit.set(i, e);
        QV_Sys::TxtEditAttach(e, EditFieldType(i));
        // Also fires when the program sets a text. ListEdit therefore clears KtoGeaendert after it
        // has filled the boxes, and InitGrids blocks the signals while it empties them.
        connect(e, &QLineEdit::textChanged, this, [this] { KtoGeaendert = 1; });
    }
    picTable->hide();

    picCmdbox = new QWidget(c);
    picCmdbox->resize(rt::toPx(BoxWidth), rt::toPx(BoxHeight));
    static const char* captions[] = {"&Schließen", "&Parameter", "&Eingabe", "&Druck.."};
    // The index into cmdKeys is the command number, not the position. Position 0 shows command 2
    // (Eingabe) at 60 twips, position 1 shows command 3 (Druck) at 1335, and command 0 (Schließen)
    // stands last at 3885.
    static const int order[] = {2, 3, 1, 0};   // left to right
    for (int i = 0; i <= 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), picCmdbox);
        b->setAutoDefault(false);
        cmdKeys.set(i, b);
        routeLetters(b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    }
    for (int k = 0; k <= 3; ++k) place(cmdKeys[order[k]], 60 + k * (KeyWidth + 60), 45, KeyWidth, KeyHeight);
    for (int k = 0; k <= 3; ++k) tabs_.push_back(cmdKeys[order[k]]);
    setDefaultButton(cmdKeys[2]);
    setCancelButton(cmdKeys[0]);
    for (QChar ch : {QChar('K'), QChar('P'), QChar('A'), QChar('E'), QChar('D')})
        bindLetter(ch, [this, ch] { HotKey(ch.unicode()); });

    stbStatus = statusBar();
    stbStatus->setPanelCount(1);
}

// ---- opening and set-up -----------------------------------------------------------------

void ADRKTO::Open(const QString& group, const QString& address)
{
    // The group has to be known before Form_Load, which picks title, address list and file group
    // by it. The address goes in last, because Form_Load clears the box and the filled list
    // selects its first entry.
    AdrTyp = group;
    if (!loaded_) Form_Load();
    cboAdress->setEditText(address);
}

void ADRKTO::Form_Load()
{
    loaded_ = true;
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    // Kept for Form_Unload, which returns to this window when SubCall is set.
    KtoAufrufer = CallerForm;
    KtoAktiv = false;
    KtoStatus = 0;
    InitAdrTyp();
    picTable->hide();
    cboAdress->setEditText(QString());
    StatusText(QString());
    // With no client company chosen yet, the number from MdtLast is used. This has to happen
    // before the record is fetched, since ParmInit takes names, month and years from MDT_F::Mdt.
    if (MDT_F::MdtNr <= 0) MDT_F::MdtNr = MDT_F::MdtLast();
    MDT_F::MdtFile("get", MDT_F::MdtNr);
    Parms(QStringLiteral("load"));
    {
        rt::HourGlass wait;
        ParmInit();
    }
    if (CallerForm) QV_Sys::FormPlace(this, CallerForm, MinWidth, MinHeight, 12);
    FormArrange();
}

void ADRKTO::InitAdrTyp()
{
    // AdrHead is shared by the address file calls, so the group is set again before the file is
    // used, here and in ParmInit, ParmInput and ParmCheck.
    ADR_F::AdrHead.Grp = AdrTyp;
    static const std::pair<const char*, const char*> titles[] = {
        {"DBT", "Konto Kunde (Belege)"},   {"VSA", "Konto Versicherer (Belege)"}, {"KRD", "Konto Kreditor (Belege)"},
        {"MTR", "Konto Mieter (Belege)"}, {"EGT", "Konto Eigentümer WEG (Belege)"}};
    for (const auto& [grp, title] : titles)
        if (AdrTyp == QLatin1String(grp)) setWindowTitle(QV_Sys::FamilyName() + " - " + QString::fromUtf8(title));
    // Years are held as years since 1900. With 124 the list runs between 125 and 114, shown as
    // 2025 and 2014; ParmInit later selects its year by the four-digit text.
    const int year = MDT_F::Mdt.AktJahr;
    for (QComboBox* m : {cboMntAb, cboMntBis}) FIBU_U::CboListFill(QStringLiteral("monate"), m, 1, 12);
    FIBU_U::CboListFill(QStringLiteral("jahre"), cboJahr, year + 1, year - 10);
    txtEdit[0]->clear();
    AutoAusgleich = 0;
}

void ADRKTO::ParmInit()
{
    using MDT_F::Mdt;
    ADR_F::AdrHead.Grp = AdrTyp;
    // Record 0 is read only when the opening call returns 1. Form_Activate later looks at
    // AdrHead.anzd to decide whether parameter input can start.
    if (ADR_F::AdrFile("ot") == 1) {
        ADR_F::AdrFile("get", 0);
        ADR_F::AdrFile("ct");
    }
    txtInfo[0]->setText(QV_STD::JoinFilled({Mdt.Name.str(), Mdt.Ort.str(), Mdt.Strasse.str()}));
    rt::showStart(txtInfo[0]);   // on a small screen: its beginning, the whole as tooltip
    txtInfo[1]->setText(QV_STD::MonthName(Mdt.AktMonat) + " " + QString::number(Mdt.AktJahr + 1900));
    txtInfo[2]->setText(MDT_F::MdtKind(MDT_F::MdtNr));
    txtInfo[2]->setVisible(!QV_Sys::FamilyName().contains(QLatin1String("BRONSEV")));
    // Padded to three digits: 7 shows as 007, while a longer number keeps its length.
    txtInfo[3]->setText(QString::number(MDT_F::MdtNr).rightJustified(3, QLatin1Char('0')));

    KtoMdt = MDT_F::MdtNr;
    KtoWhgNr = 0;
    KtoMntAb = 1;
    // A client company without a booking year books in its current year.
    const int booking = Mdt.BuchJahr >= 50 ? Mdt.BuchJahr : Mdt.AktJahr;
    KtoJahr = KtoJahrBis = booking;
    // In the current year the period ends at the current month, held within 1 to 12, so a month 13
    // becomes 12 and a 0 becomes 1. An earlier or later booking year is shown through December.
    KtoMntBis = booking == Mdt.AktJahr ? qBound(1, int(Mdt.AktMonat), 12) : 12;
    calcZeitraum();
    AdrListFill();
    // Months count from 1 and list positions from 0. The month and year lists were filled by
    // InitAdrTyp, so that has to have run before.
    cboMntAb->setCurrentIndex(KtoMntAb - 1);
    cboMntBis->setCurrentIndex(KtoMntBis - 1);
    QV_STD::ComboSelText(cboJahr, QString::number(KtoJahr + 1900));
}

// ---- activation ----------------------------------------------------------------------------

void ADRKTO::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // After the showing: the first activation may close the window again, which a
    // modal loop must already be running to notice.
    if (loaded_ && !KtoAktiv) {
        // If the window is deleted before the timer fires, the guarded pointer is null and nothing
        // is called.
        QPointer<ADRKTO> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) self->Form_Activate();
        });
    }
}

void ADRKTO::Form_Activate()
{
    // KtoAktiv is set only at the end, while doEvents and the message box below run an event loop
    // in which a second show may arrive. activating_ keeps that one from starting the activation
    // again.
    if (KtoAktiv || activating_ || !loaded_ || unloaded_) return;
    activating_ = true;
    QWidget* parent = SubCall != 0 ? CallerForm : MainForm;
    if (parent && parent != this) QV_Sys::FormPlace(this, parent, MinWidth, MinHeight, SubCall != 0 ? 12 : 10);
    // When another window opened this one, the address it handed over counts as changed, as if it
    // had been typed. ParmInput("start") keeps this mark as long as SubCall is set.
    KtoAdrGeaendert = SubCall != 0 ? 1 : 0;
    KtoAdrIdx = 0;
    cmdKeys[1]->setText(QStringLiteral("Weiter"));
    doEvents();
    if (ADR_F::AdrHead.anzd >= 1) {
        ParmInput(QStringLiteral("start"));
    } else {
        rt::MsgBox(QStringLiteral("Es liegen keine Personendaten vor."), rt::OkOnly | rt::Exclamation,
                   QStringLiteral("Adressdaten"));
        MenuCmd(1, 9);
    }
    // Set last, because parmFocus calls MenuCmd once the window is active and KtoStatus is 0;
    // focus events during the activation must not do that.
    KtoAktiv = true;
    activating_ = false;
}

// ---- parameter input -------------------------------------------------------------------------

void ADRKTO::ParmInput(const QString& mode)
{
    // "start" opens the parameter row and sets KtoStatus to 1. "exit" takes the entered values
    // over, locks the row, sets KtoStatus to 0 and shows the account. Other modes are ignored.
    if (mode == QLatin1String("start")) {
        picTable->hide();
        StatusText(QStringLiteral("AdressCode oder +Name"));
        // Takes back the ClickFocus that "exit" sets, so Tab reaches the fields again.
        for (QComboBox* b : {cboAdress, cboMntAb, cboMntBis, cboJahr}) b->setFocusPolicy(Qt::StrongFocus);
        fraParm->setEnabled(true);
        cmdKeys[0]->setText(QStringLiteral("&Abbruch"));
        cmdKeys[0]->setEnabled(true);
        cmdKeys[1]->setText(selectedEntry() < 0 ? QStringLiteral("&Weiter") : QStringLiteral("Ok"));
        cmdKeys[1]->setEnabled(true);
        cmdKeys[2]->setEnabled(false);
        setDefaultButton(nullptr);
        // MenuEnable and ListFocus below both read KtoStatus: with 1 the list commands close and
        // the focus goes to the address box.
        KtoStatus = 1;
        if (SubCall == 0) KtoAdrGeaendert = 0;
        cboAdress->lineEdit()->deselect();
        MenuEnable();
        ListFocus();
        return;
    }
    if (mode != QLatin1String("exit")) return;
    StatusText(QString());
    if (AdrTyp == QLatin1String("MTR") || AdrTyp == QLatin1String("EGT")) {
        const int sel = selectedEntry();
        // For these two groups the entry's text begins with the unit number: "012 - Muster" gives
        // 12. Free text that matches no entry gives unit 0.
        KtoWhgNr = sel >= 0 ? leadingNumber(cboAdress->itemText(sel)) : 0;
        KtoMdt = MDT_F::MdtNr;
        KtoAdrCode.clear();
        KtoAdrName.clear();
        // Code and name were emptied just before, so without a found address they stay empty and
        // the current client company remains set. A client company stored with the address takes
        // precedence when it is above 0.
        if (KtoAdrIdx > 0) {
            ADR_F::AdrHead.Grp = AdrTyp;
            ADR_F::AdrFile("ot");
            ADR_F::AdrFile("get", KtoAdrIdx);
            ADR_F::AdrFile("ct");
            KtoAdrCode = ADR_F::Adr.Code.str().trimmed();
            KtoAdrName = QV_STD::JoinFilled({ADR_F::Adr.Name.str(), ADR_F::Adr.Vorname.str()});
            if (ADR_F::AdrVal.Mandant > 0) KtoMdt = ADR_F::AdrVal.Mandant;
        }
    } else {
        // These groups use the current client company, even where ParmCheck took another one from
        // the address.
        KtoMdt = MDT_F::MdtNr;
    }
    KtoMntAb = cboMntAb->currentIndex() + 1;
    KtoMntBis = cboMntBis->currentIndex() + 1;
    // Turns the shown year back into the stored form: "2024" gives 124.
    KtoJahr = KtoJahrBis = leadingNumber(cboJahr->currentText()) - 1900;
    calcZeitraum();
    // Locked while the account is loaded, since KtoShow lets events run in between. KtoShow opens
    // the frame and the buttons again, either for the list or by going back to "start".
    fraParm->setEnabled(false);
    for (QComboBox* b : {cboAdress, cboMntAb, cboMntBis, cboJahr}) b->setFocusPolicy(Qt::ClickFocus);
    for (int i = 0; i <= 2; ++i) cmdKeys[i]->setEnabled(false);
    cboAdress->lineEdit()->deselect();
    cboAdress->lineEdit()->setCursorPosition(0);
    // Has to be 0 before KtoShow, because ListFocus, MenuEnable and StatusText take 0 as the list
    // state.
    KtoStatus = 0;
    KtoShow();
}

int ADRKTO::selectedEntry() const
{
    const int i = cboAdress->currentIndex();
    // An editable box can keep its current index while other text is typed over the entry. Only
    // when both agree does the entry count as chosen; otherwise the result is -1 and the text is
    // searched for.
    if (i < 0 || cboAdress->count() == 0 || cboAdress->itemText(i) != cboAdress->currentText()) return -1;
    return i;
}

void ADRKTO::ParmCheck(const QString& what)
{
    // Setting the focus and doEvents below can deliver focus events during the check. The flag
    // makes a nested call return at once.
    if (what != QLatin1String("adr") || KtoAdrPruefung) return;
    KtoAdrPruefung = true;
    const int sel = selectedEntry();
    if (sel < 0) {
        int pos = 0;
        KtoAdrIdx = ADR_U::AdrSearch(AdrTyp, QV_STD::RTrim(cboAdress->currentText()), -1, 0, pos);
    } else {
        // The item data holds the address index put there by AdrListFill, so a chosen entry needs
        // no search and entries with equal names stay distinct.
        KtoAdrIdx = cboAdress->itemData(sel).toInt();
    }
    // Without a hit nothing of the previous address may remain. Code and name are emptied, the
    // current client company is set again and the focus goes back to the address box.
    if (KtoAdrIdx <= 0) {
        KtoAdrCode.clear();
        KtoAdrName.clear();
        KtoMdt = MDT_F::MdtNr;
        cmdKeys[1]->setText(QStringLiteral("Weiter"));
        QV_STD::FocusSet(cboAdress);
    } else {
        ADR_F::AdrHead.Grp = AdrTyp;
        ADR_F::AdrFile("ot");
        ADR_F::AdrFile("get", KtoAdrIdx);
        ADR_F::AdrFile("ct");
        KtoAdrCode = ADR_F::Adr.Code.str().trimmed();
        KtoAdrName = QV_STD::JoinFilled({ADR_F::Adr.Name.str(), ADR_F::Adr.Vorname.str()});
        KtoMdt = ADR_F::AdrVal.Mandant > 0 ? int(ADR_F::AdrVal.Mandant) : MDT_F::MdtNr;
        cmdKeys[1]->setText(QStringLiteral("Ok"));
    }
    // A chosen list entry stays as it is: its text names the unit.
    if (sel < 0) AdrTextShow();
    doEvents();
    // Cleared after the text has been rewritten and pending events have run, so the next edit is
    // what marks the address as changed again.
    KtoAdrGeaendert = 0;
    KtoAdrPruefung = false;
}

void ADRKTO::AdrTextShow()
{
    // Without the blocker, writing the text would run the editTextChanged handler, which marks the
    // address as changed and sets the button caption.
    const QSignalBlocker quiet(cboAdress);
    cboAdress->setEditText(KtoAdrCode.trimmed() + " - " + KtoAdrName.trimmed());
    // A name longer than the box shows its code and the name's beginning.
    cboAdress->lineEdit()->setCursorPosition(0);
}

void ADRKTO::monthChosen(bool from)
{
    // Keeps the period in order by moving the other end along. Choosing May as start with March as
    // end makes the end May; choosing February as end with April as start makes the start
    // February.
    if (from && cboMntAb->currentIndex() > cboMntBis->currentIndex()) cboMntBis->setCurrentIndex(cboMntAb->currentIndex());
    if (!from && cboMntBis->currentIndex() < cboMntAb->currentIndex()) cboMntAb->setCurrentIndex(cboMntBis->currentIndex());
}

void ADRKTO::parmFocus(QWidget* field)
{
    // With the list showing, the fields still take the focus by a click, and that click is passed
    // on as menu command (1, 0). While a row is open (KtoStatus 11) the focus is sent back to the
    // row instead.
    if (KtoStatus == 0) {
        if (KtoAktiv) MenuCmd(1, 0);
        return;
    }
    if (KtoStatus != 1) {
        ListFocus();
        return;
    }
    if (field == cboAdress) StatusText(QStringLiteral("AdressCode oder +Name"));
    else if (field == cboJahr) StatusText(QStringLiteral("Jahresbereich"));
    else if (field == cboMntAb) StatusText(QStringLiteral("Monatsbereich: Ab Monat"));
    else StatusText(QStringLiteral("Monatsbereich: Bis Monat"));
}

// ---- showing the account -----------------------------------------------------------------------

void ADRKTO::KtoShow()
{
    StatusText(QStringLiteral("Auswertung .."));
    picTable->hide();
    // Lets the status text and the hidden table reach the screen before the load keeps the program
    // busy.
    doEvents();
    QV_STD::Read read = QV_STD::Read::NotThere;
    {
        rt::HourGlass wait;
        read = KtoLoad(KtoMdt, KtoJahr, KtoAdrIdx);
        if (read == QV_STD::Read::Found) {
            // ListInit comes first because it settles the current row and the top row of the page,
            // which ListShow needs to know which rows to write.
            ListInit();
            ListShow();
            SumShow();
        }
    }
    if (read != QV_STD::Read::Found) {
        // The load named the file that did not read. An account it could not build is
        // not shown as one without movements: the window goes back to the parameters,
        // its list and the commands that edit, print, check or correct it closed, until
        // the account is shown again.
        shown_ = false;
        picTable->hide();
        ParmInput(QStringLiteral("start"));
        return;
    }
    // Opens what "exit" had locked. The fields keep ClickFocus, so Tab skips them, and a click
    // into one leads through parmFocus.
    fraParm->setEnabled(true);
    cmdKeys[0]->setText(QStringLiteral("&Schließen"));
    cmdKeys[0]->setEnabled(true);
    cmdKeys[1]->setText(QStringLiteral("&Parameter"));
    cmdKeys[1]->setEnabled(true);
    cmdKeys[2]->setEnabled(true);
    setDefaultButton(cmdKeys[2]);
    MenuEnable();
    StatusText(QStringLiteral("Bearbeitung"));
}

// ---- state, focus and status ---------------------------------------------------------------------

void ADRKTO::MenuEnable()
{
    // The menus, Eingabe and Druck belong to the list state, KtoStatus 0. The function has to be
    // called again after a change of KtoStatus, since nothing here follows the value by itself.
    const bool list = KtoStatus == 0;
    for (int g = 1; g <= 5; ++g)
        if (mnuSub[g]) mnuSub[g]->setMenuEnabled(list);
    cmdKeys[2]->setEnabled(list);
    cmdKeys[3]->setEnabled(list);
}

void ADRKTO::ListFocus()
{
    // The state decides where the focus belongs: the address box during parameter input, an edit
    // box while a row is open, otherwise the scroll bar, whose value is the list's current row.
    if (KtoStatus == 1) {
        QV_STD::FocusSet(cboAdress);
        return;
    }
    if (KtoStatus == 11) {
        const int r = std::clamp(KtoAktZeile, 0, int(KtoMax));
        // The chosen box has to be one that ListEdit opened: the date with auto-balancing on, the
        // amount for a row of kind V, the first group amount for other rows.
        if (AutoAusgleich != 0) txtEdit[0]->setFocus();
        else if (KtoLst[r].Art.str() == QLatin1String("V")) txtEdit[2]->setFocus();
        else txtEdit[3]->setFocus();
        return;
    }
    QV_STD::FocusSet(vscListe);
}

void ADRKTO::FocusNext()
{
    QWidget* active = QApplication::focusWidget();
    int t = -1;
    for (int i = 0; i < int(tabs_.size()); ++i)
        if (tabs_[i] == active || (active && tabs_[i]->isAncestorOf(active))) t = i;
    if (t < 0) return;
    // Searches forward without wrapping round and skips hidden, disabled or unfocusable controls.
    // From the last usable one the focus stays where it is.
    for (int k = t + 1; k < int(tabs_.size()); ++k) {
        QWidget* next = tabs_[k];
        if (next->isVisible() && next->isEnabled() && next->focusPolicy() != Qt::NoFocus) {
            QV_STD::FocusSet(next);
            return;
        }
    }
}

void ADRKTO::StatusText(const QString& text)
{
    QString t = text;
    if (KtoStatus == 0)
        t += AutoAusgleich == -1 ? QStringLiteral(" (Option: Mit Auto-Ausgleich Unterkonten)")
                                 : QStringLiteral(" (Option: Ohne Auto-Ausgleich Unterkonten / mit Datenkorrektur)");
    stbStatus->setPanelText(1, t);
    // Painted at once, so a text such as "Auswertung .." shows even when long work follows before
    // the event loop runs again.
    stbStatus->repaint();
}

QString ADRKTO::StatusTextShown() const { return stbStatus->panelText(1); }

// ---- layout ----------------------------------------------------------------------------------------

void ADRKTO::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    FormArrange();
}

void ADRKTO::FormArrange()
{
    // Moving the window or raising its least width can cause a resize event, which leads back
    // here. arranging_ ends that nested call.
    if (!picCmdbox || arranging_) return;
    arranging_ = true;
    // A window that is not minimised is at least of its least size.
    if (!isMinimized()) {
        const rt::TwipsRect r = rt::windowRect(this);
        // The tolerance of 15 twips, one pixel at 96 dpi, keeps rounding between pixels and twips
        // from moving the window on each pass.
        if (r.width < MinWidth - 15 || r.height < MinHeight - 15)
            rt::moveWindow(this, r.left, r.top, std::max(r.width, MinWidth), std::max(r.height, MinHeight));
    }
    const double W = rt::toTwips(client()->width());
    const double H = rt::toTwips(client()->height());

    // The labels and boxes of the parameter row as wide as their texts and entries need,
    // each further right where the one before grew; the frames after them follow.
    const QList<QLabel*> labels = fraParm->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    if (labels.size() >= 3)
        rt::rowToText({labels[0], cboAdress, labels[1], cboMntAb, labels[2], cboMntBis, cboJahr}, 4);
    const double parmW = std::max(ParmWidth, rt::toTwips(cboJahr->x() + cboJahr->width() + 8));
    // The client boxes as high as their font needs, so no line of them shows cut; the
    // frames grow with them and the table below gives up the height.
    const double infoH = std::max(240.0, rt::toTwips(txtInfo[0]->minimumSizeHint().height()));
    const double secondRow = 200 + infoH + 10;
    // With the least box height of 240 the second row starts at 450 and the frame needs 450 + 240
    // + 45 = 735, just FrameHeight. With 300 the second row starts at 510 and the frame grows to
    // 855.
    const double frameH = std::max(FrameHeight, secondRow + infoH + 45);
    place(fraParm, 60, 0, parmW, frameH);
    const double infoLeft = 60 + parmW + 60;
    // The window keeps room for the client-company frame beside the wider row.
    const double nrW = 900;   // the number at its large font
    // The kind and the current month whole beside the number: the kind as wide as its
    // text, the month the rest.
    const double kindNeed = rt::toTwips(rt::textWidthNeeded(txtInfo[2]));
    const double monthNeed = rt::toTwips(rt::textWidthNeeded(txtInfo[1]));
    const double infoMin = std::max({1800.0, rt::toTwips(rt::textWidthNeeded(fraInfo[1])),
                                     nrW + 300 + kindNeed + 60 + monthNeed});
    // The work area spans the window's width (no side margins), so the window's least
    // width is the work area's; a client not laid out yet gives no measure of more.
    setMinimumWidth(rt::toPx(infoLeft + infoMin + 60));
    const double infoW = std::max(infoMin, W - 60 - infoLeft);
    place(fraInfo[1], infoLeft, 0, infoW, frameH);
    place(txtInfo[3], infoW - 60 - nrW, 135, nrW, 540);
    place(txtInfo[0], 120, 200, infoW - nrW - 120 - 180, infoH);
    // Half each, where the month needs no more.
    double kindW = (infoW - nrW - 300) / 2;
    // Example: infoW 4200 leaves 3000 for both boxes, 1500 for the kind at first. A month needing
    // 1800 cuts the kind to 3000 - 60 - 1800 = 1140, but never below its own need, and the month
    // box then gets 1800.
    if (kindW - 60 < monthNeed) kindW = std::max(kindNeed, infoW - nrW - 300 - 60 - monthNeed);
    place(txtInfo[2], 120, secondRow, kindW, infoH);
    place(txtInfo[1], 120 + kindW + 60, secondRow, infoW - nrW - 300 - kindW - 60, infoH);

    const double boxLeft = W - BoxWidth - 120;
    const double boxTop = H - BoxHeight;
    // The buttons stand at the lower right. In a client area too small for them the box stays at
    // the left or top edge instead of moving out of view.
    place(picCmdbox, std::max(0.0, boxLeft), std::max(0.0, boxTop), BoxWidth, BoxHeight);

    const double tableTop = frameH + 60;
    const double tableW = std::max(2000.0, W - 240);
    const double tableH = std::max(1500.0, H - frameH - BoxHeight - 300);
    place(picTable, 120, tableTop, tableW, tableH);
    place(txtMtrInfo, 60, 0, tableW - 120, 285);
    const double sumH = rt::toTwips(rowPixels() + 2 * flxgSum->frameWidth());
    // The height of the sums row is left free, because InitGrids puts the sums grid directly under
    // the list and enlarges this panel by it.
    place(picListe, 0, 285 + 60, tableW, std::max(600.0, tableH - 285 - 60 - sumH));
    // InitGrids recounts the rows for the new height and empties the cells, so a shown account has
    // to be written again afterwards.
    InitGrids();
    if (shown_) {
        // An open row keeps its state; the list state sets the page up anew.
        if (KtoStatus == 0) ListInit();
        ListShow();
        SumShow();
    }
    arranging_ = false;
}

// ---- closing ---------------------------------------------------------------------------------------

void ADRKTO::closeEvent(QCloseEvent* e)
{
    Form_Unload();
    rt::Form::closeEvent(e);
}

void ADRKTO::Form_Unload()
{
    // Runs once, from the close event or the destructor, whichever comes first. A window that was
    // built but never loaded has no parameters to save.
    if (unloaded_ || !loaded_) return;
    unloaded_ = true;
    // A row being edited is dropped.
    for (int i = 0; i <= 6; ++i) txtEdit[i]->hide();
    Parms(QStringLiteral("save"));
    KtoAktiv = false;
    // The window goes back to its caller when SubCall is set, otherwise to the main window.
    // SubCall is cleared only at the end, since the placing below still depends on it.
    QWidget* back = SubCall != 0 ? KtoAufrufer : MainForm;
    if (back && back != this) {
        QV_Sys::FormPlace2(this, back, 0, 0, SubCall != 0 ? 12 : 10);
        if (back->isVisible()) back->activateWindow();
    }
    SubCall = 0;
}
