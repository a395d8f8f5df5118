// The credit clearing dialog's life: its controls, the set-up by group, the first
// activation and every load, the input of a row, the commands and keys, layout and
// closing.
#include "dlgAdrVrr.h"

#include "ADR_F.h"
#include "Busy.h"
#include "Dialogs.h"
#include "FBKNN_F.h"
#include "Fit.h"
#include "Globals.h"
#include "Grid.h"
#include "JoinFilled.h"
#include "MDT_F.h"
#include "PrnGlobals.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "RBX_F.h"
#include "RBX_U.h"
#include "dlgDrCopy.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Lets painting, timers and deferred calls run while keys and clicks stay queued. Code called from
// here can re-enter the dialog, so callers must be in a consistent state first.
void doEvents() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// Takes twips and sets pixels. Width and height are kept at 1 pixel or more, so a narrow window
// cannot yield an empty or negative geometry.
void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(rt::toPx(left), rt::toPx(top), std::max(1, rt::toPx(width)), std::max(1, rt::toPx(height)));
}

// Size of the button bar in twips: the rightmost button ends at 5145 + 1215 = 6360, leaving 60 at
// the edge, and 30 + 375 leaves 30 below.
constexpr double BoxWidth = 6420, BoxHeight = 435;

} // namespace

// Controls are built before Form_Load uses them. The books are not read here; that waits for the
// first Form_Activate, after the window is shown.
dlgAdrVrr::dlgAdrVrr(QWidget* parent) : rt::Form(parent, rt::Form::WorkWindow)
{
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    buildForm();
    Form_Load();
}

dlgAdrVrr::~dlgAdrVrr() = default;

void dlgAdrVrr::buildForm()
{
    QWidget* c = client();
    static const char* frames[] = {"Personenkonto", "Forderungen zur Verrechnung", "Belegdaten zur Verrechnung"};
    // The indexes do not follow the screen: frame 2, the voucher data, stands above frame 1, the
    // list. FormArrange keeps the same arrangement.
    for (int i = 0; i <= 2; ++i) fraData.set(i, new QGroupBox(QString::fromUtf8(frames[i]), c));
    place(fraData[0], 60, 60, 9360, 1035);
    place(fraData[2], 60, 1095, 9360, 1305);
    place(fraData[1], 60, 2415, 9360, 2790);

    const struct { const char* text; double left, top, width; } labels[] = {
        {"AdrCode", 135, 285, 750},  {"Name", 1950, 285, 555}, {"Guthaben zur Verrechnung", 135, 645, 2265},
        {"Buchungs-Datum", 4635, 645, 1245}, {"Buchungs-Konto", 6930, 645, 1215}};
    for (int i = 0; i <= 4; ++i) {
        auto* l = new QLabel(QString::fromUtf8(labels[i].text), fraData[0]);
        place(l, labels[i].left, labels[i].top, labels[i].width, 240);
        lblData.set(i, l);
    }
    const struct { double left, top, width; } parms[] = {{885, 240, 915}, {2505, 240, 6705}, {2505, 600, 1515}, {5940, 600, 915}};
    for (int i = 0; i <= 3; ++i) {
        auto* t = new QLineEdit(fraData[0]);
        place(t, parms[i].left, parms[i].top, parms[i].width, 285);
        t->installEventFilter(this);
        txtParm.set(i, t);
        // The first three fields only display values. Click focus takes them out of the Tab order,
        // and eventFilter passes a focus gained by mouse on to the list.
        if (i <= 2) {
            t->setReadOnly(true);
            t->setFocusPolicy(Qt::ClickFocus);
        }
    }
    QFont bold = txtParm[2]->font();
    bold.setBold(true);
    txtParm[2]->setFont(bold);
    txtParm[2]->setAlignment(Qt::AlignRight);
    txtParm[3]->setAlignment(Qt::AlignCenter);
    QV_Sys::TxtEditAttach(txtParm[3], 31);
    cboParm = new QComboBox(fraData[0]);
    place(cboParm, 8235, 600, 1005, 315);
    cboParm->installEventFilter(this);
    // Each caption whole at the dialog's font, the boxes after it moved along.
    rt::rowToText({lblData[0], txtParm[0], lblData[1], txtParm[1]}, rt::toPx(60));
    rt::rowToText({lblData[2], txtParm[2], lblData[3], txtParm[3], lblData[4], cboParm}, rt::toPx(60));

    flxgBel = new rt::Grid(fraData[2]);
    place(flxgBel, 120, 240, 9135, 1005);
    flxgBel->setFocusPolicy(Qt::ClickFocus);
    flxgBel->setWheelAsKeys(true);
    flxgBel->installEventFilter(this);
    flxgLst = new rt::Grid(fraData[1]);
    place(flxgLst, 120, 255, 9105, 2445);
    flxgLst->setWheelAsKeys(true);
    flxgLst->installEventFilter(this);
    // Mouse events arrive at the viewport and keys at the grid itself, so the filter has to sit on
    // both for double click and Enter to work.
    flxgLst->viewport()->installEventFilter(this);
    routeLetters(flxgLst);
    // AktZeile follows the grid row only outside input, and the title row 0 is not taken over.
    // During input the edited row must stay fixed, because ListEdit writes the boxes back to
    // AktZeile.
    connect(flxgLst, &rt::Grid::rowColChanged, this, [this] {
        if (EditModus == 0 && flxgLst->row() >= 1) AktZeile = flxgLst->row();
        if (EditModus == 0) BelShow();
    });
    // Three input boxes that ListEdit lays over grid columns 4 to 6 of the current row. They stay
    // hidden and disabled until then, so they take no focus.
    for (int i = 0; i <= 2; ++i) {
        auto* e = new QLineEdit(fraData[1]);
        e->setFrame(false);
        e->setAlignment(Qt::AlignRight);
        e->hide();
        e->setEnabled(false);
        e->installEventFilter(this);
        QV_Sys::TxtEditAttach(e, EditFieldType(i));
        // textEdited reports typing but not setText, so filling the boxes in ListEdit does not
        // count as a change. KeysEnable offers "Verwerfen" when Geaendert is -1.
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (EditModus == 1) Geaendert = -1;
        });
        txtEdit.set(i, e);
    }

    picCmdBox = new QWidget(c);
    picCmdBox->resize(rt::toPx(BoxWidth), rt::toPx(BoxHeight));
    // Index 0 is the rightmost button and index 4 the leftmost. cmdKeys_Click, KeysEnable and
    // KeyCmd rely on these indexes, so a new order on screen must change the positions and not the
    // sequence.
    const struct { const char* caption; const char* tip; double left; } keys[] = {
        {"Schließen", "Schließt den Dialog", 5145},
        {"Eingabe", "Startet die Eigabe der aktuellen Zeile", 3885},
        {"&Buchen", "Bucht die Verrechnungen", 2580},
        {"&Verwerfen", "Verwirft die Änderungen", 1290},
        {"&Drucken", "Druckt die Verrechnungsliste", 0}};
    for (int i = 0; i <= 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(keys[i].caption), picCmdBox);
        b->setToolTip(QString::fromUtf8(keys[i].tip));
        // An auto-default button in a dialog becomes the default when it gets the focus. Here the
        // role is given explicitly, and ListEdit takes it away and gives it back.
        b->setAutoDefault(false);
        place(b, keys[i].left, 30, 1215, 375);
        routeLetters(b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
        cmdKeys.set(i, b);
    }
    setDefaultButton(cmdKeys[1]);
    setCancelButton(cmdKeys[0]);
    for (QChar ch : {QChar('B'), QChar('V'), QChar('D')})
        bindLetter(ch, [this, ch] { KeyCmd(ch.unicode()); });

    // The status bar has to be made last: eventFilter takes a null stbStatus as the sign that the
    // controls it compares against may not exist yet.
    stbStatus = statusBar();
    stbStatus->setPanelCount(1);
    stbStatus->setPanelText(1, QStringLiteral("Status"));
    Status = [this](const QString& t) { StatusText(t); };
}

int dlgAdrVrr::EditFieldType(int box)
{
    if (box >= 0 && box <= 2) return 23;
    return box == 9 ? 31 : 0;
}

// ---- load ------------------------------------------------------------------------------------

void dlgAdrVrr::Form_Load()
{
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    // The dialog covers the lower part of its caller.
    if (CallerForm && CallerForm != this) {
        // The minimum size comes from the caller, and the lower edges meet. A caller 7000 high
        // gives a height of 4300, starting 2700 below its top; one 5000 high gives the floor of
        // 3000, starting 2000 below.
        const rt::TwipsRect r = rt::windowRect(CallerForm);
        MinWidth = r.width;
        MinHeight = std::max(3000.0, r.height - 2700);
        rt::moveWindow(this, r.left, r.top + r.height - MinHeight, MinWidth, MinHeight);
    } else {
        rt::moveWindow(this, rt::windowRect(this).left, rt::windowRect(this).top, MinWidth, MinHeight);
    }
    rt::HourGlass wait;
    setWindowTitle(QV_Sys::ProgTitle + QStringLiteral(" - Verrechnungen Personenkonto"));
    ErstAktiv = 0;
    Geaendert = 0;
    // The frames stay hidden until Form_Activate has filled them, so no empty fields show during
    // the load.
    for (int i = 0; i <= 2; ++i) fraData[i]->hide();
    FormSetup();
    FormArrange();
}

void dlgAdrVrr::FormSetup()
{
    // Group and address are copied from the shared heads once. AdrShow and VrrLoad run later and
    // use these copies, so a head that has moved on by then does not change the account shown.
    AdrTyp = RBX_F::RbHead.Gruppe.str().trimmed();
    AdrIdx = ADR_F::AdrHead.AktRec;
    // The group selects the title and the list of posting codes; "KRD" is the one that loads
    // "ZAK". A group not in the table keeps the title of Form_Load, and the box is filled from
    // whatever KnnLst holds at that time.
    static const struct { const char* group; const char* caption; const char* list; } groups[] = {
        {"MTR", "Verrechnungen Mieterkonto", "ZEK"},     {"EGT", "Verrechnungen Eigentümerkonto", "ZEK"},
        {"DBT", "Verrechnungen Kundenkonto", "ZEK"},     {"VSA", "Verrechnungen Versicherer", "ZEK"},
        {"KRD", "Verrechnungen Lieferantenkonto", "ZAK"}};
    for (const auto& g : groups) {
        if (AdrTyp != QLatin1String(g.group)) continue;
        setWindowTitle(QString::fromUtf8(g.caption));
        FBKNN_F::KnnFile(QStringLiteral("load"), QString::fromLatin1(g.list));
    }
    cboParm->clear();
    // Entry 0 is not used, so the count is capped at the vector size less one: Anz 12 with 10
    // elements gives 9. An empty vector gives -1 and the loop does not run.
    const int n = std::min<int>(FBKNN_F::KnnHead.Anz, int(FBKNN_F::KnnLst.size()) - 1);
    for (int i = 1; i <= n; ++i) cboParm->addItem(FBKNN_F::KnnLst[std::size_t(i)].Kenner.str().trimmed());
    // One blank entry keeps the box from being empty, so index 0 below exists even without any
    // codes.
    if (cboParm->count() == 0) cboParm->addItem(QString());
    // "VRRI" is preferred, then "VRR". The first entry is chosen when both searches return a
    // negative result.
    if (QV_STD::ComboSelText(cboParm, QStringLiteral("VRRI")) < 0
        && QV_STD::ComboSelText(cboParm, QStringLiteral("VRR")) < 0)
        cboParm->setCurrentIndex(0);
}

// ---- activation and loading ---------------------------------------------------------------------

void dlgAdrVrr::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // The load is put off to the event loop, so the show event ends before the long read begins.
    // Showing the window again comes here too, but ErstAktiv keeps the load to the first time.
    QPointer<dlgAdrVrr> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->Form_Activate();
    });
}

void dlgAdrVrr::Form_Activate()
{
    if (ErstAktiv == 0 && !activating_) {
        // Events let run here may activate the dialog once more: that one waits.
        activating_ = true;
        doEvents();
        AdrShow();
        VrrLoad();
        for (int i = 0; i <= 2; ++i) fraData[i]->show();
        ErstAktiv = -1;
        activating_ = false;
    }
    // Reached by each activation, including one that arrives during the load; such a nested call
    // does nothing but set the focus.
    ListFocus();
}

void dlgAdrVrr::AdrShow()
{
    // The group is written to the shared head before the file calls and stays there afterwards.
    // The record read also stays in the shared ADR_F::Adr, from which the fields are filled.
    ADR_F::AdrHead.Grp = AdrTyp;
    ADR_F::AdrFile("ot");
    ADR_F::AdrFile("get", AdrIdx);
    ADR_F::AdrFile("ct");
    txtParm[0]->setText(ADR_F::Adr.Code.str().trimmed());
    txtParm[1]->setText(QV_STD::JoinFilled({ADR_F::Adr.Name.str(), ADR_F::Adr.Vorname.str()}));
}

void dlgAdrVrr::VrrLoad()
{
    rt::HourGlass wait;
    // Both steps read the same books: they are opened and checked once for the load.
    RBX_F::BookHold hold;
    // The grid is hidden and disabled while its rows are replaced. A disabled widget loses the
    // focus, so the paths that load call ListFocus afterwards.
    flxgLst->setEnabled(false);
    flxgLst->hide();
    VrrMdt = MDT_F::MdtNr;
    VrrJahr = RBX_U::RbJahr;
    // The credit is worked out before KeysEnable runs, because a credit of 0 switches posting off.
    Guthaben = CalcGuthaben(VrrMdt, VrrJahr, AdrIdx);
    txtParm[2]->setText(QV_STD::AmtFormat(0, 2, Guthaben));
    // The caller's proposal, today when it proposes none; a typed date goes.
    const QString proposed = RBX_U::RbDatum.trimmed();
    txtParm[3]->setText(proposed.isEmpty() ? QV_STD::PackedToText(Heute) : proposed);
    VrrReadBelege();
    ListShow();
    KeysEnable();
    StatusText(QStringLiteral("Verrechnungen"));
    flxgLst->show();
    flxgLst->setEnabled(true);
}

// With rows in the list, a credit of 0 and no change, "Eingabe" and "Drucken" are enabled while
// "Buchen" and "Verwerfen" are not. An empty list disables all four; "Schließen" is left alone.
void dlgAdrVrr::KeysEnable()
{
    for (int i = 1; i <= 4; ++i) cmdKeys[i]->setEnabled(ListLeer == 0);
    cmdKeys[2]->setEnabled(ListLeer == 0 && Guthaben != 0);
    cmdKeys[3]->setEnabled(ListLeer == 0 && Geaendert == -1);
    doEvents();
}

// ---- input of a row --------------------------------------------------------------------------------

void dlgAdrVrr::ListEdit(const QString& mode)
{
    // EditModus drives the input: 0 none, 1 running, -1 being abandoned. "start" does nothing on
    // an empty list or when input already runs, and "exit" does nothing without input.
    if (mode == QLatin1String("start")) {
        if (ListLeer != 0 || EditModus != 0) return;
        flxgLst->setHighLight(false);
        cmdKeys[0]->setText(QStringLiteral("&Abbruch"));
        // During input Enter and Esc belong to the boxes: eventFilter turns them into the next
        // box, "Ok" or "Abbruch". The dialog's default and cancel buttons are therefore lifted
        // until "exit".
        setCancelButton(nullptr);
        cmdKeys[1]->setText(QStringLiteral("&Ok"));
        setDefaultButton(nullptr);
        for (int i = 2; i <= 4; ++i) cmdKeys[i]->setEnabled(false);
        // A selection on the title row, 0, becomes row 1. The inner max keeps the upper bound at 1
        // or more, since std::clamp is undefined when the upper bound lies below the lower one.
        AktZeile = std::clamp(flxgLst->rowSel(), 1, std::max(1, BelAnz));
        for (int i = 0; i <= 2; ++i) {
            flxgLst->setRow(AktZeile);
            flxgLst->setCol(i + 4);
            // The rectangle is asked for in the coordinates of the frame that is the parent of the
            // boxes, so it can be used as their geometry directly.
            QRect cell = flxgLst->cellRectIn(fraData[1]);
            cell.adjust(rt::toPx(60), rt::toPx(30) / 2, 0, 0);
            txtEdit[i]->setGeometry(cell);
            txtEdit[i]->setFocusPolicy(Qt::StrongFocus);
            txtEdit[i]->setEnabled(true);
            txtEdit[i]->show();
            txtEdit[i]->raise();
            txtEdit[i]->setText(flxgLst->text(AktZeile, i + 4).trimmed());
        }
        flxgLst->setRow(AktZeile);
        EditModus = 1;
        txtEdit[0]->setFocus();
        return;
    }
    if (mode != QLatin1String("exit") || EditModus == 0) return;
    doEvents();
    // Only "Ok" copies the boxes into the grid. After "Abbruch" EditModus is -1, the grid keeps
    // its old texts, and the clean-up below is the same for both.
    if (EditModus > 0)
        for (int i = 0; i <= 2; ++i) flxgLst->setText(AktZeile, i + 4, txtEdit[i]->text());
    for (int i = 0; i <= 2; ++i) {
        txtEdit[i]->setFocusPolicy(Qt::NoFocus);
        txtEdit[i]->hide();
        txtEdit[i]->setEnabled(false);
    }
    cmdKeys[0]->setText(QStringLiteral("Schließen"));
    setCancelButton(cmdKeys[0]);
    cmdKeys[1]->setText(QStringLiteral("Eingabe"));
    setDefaultButton(cmdKeys[1]);
    for (int i = 2; i <= 4; ++i) cmdKeys[i]->setEnabled(true);
    flxgLst->setHighLight(true);
    // The whole row is selected again while EditModus is still set, so the rowColChanged handler
    // ignores these moves.
    flxgLst->setRow(AktZeile);
    flxgLst->setRowSel(AktZeile);
    flxgLst->setCol(0);
    flxgLst->setColSel(Cols - 1);
    // Must be cleared before ListFocus, which would otherwise send the focus to a box that is now
    // hidden. ListRead comes before VrrCalcShow so that the sums follow the row as it now stands.
    EditModus = 0;
    ListRead(AktZeile);
    VrrCalcShow();
    KeysEnable();
    ListFocus();
}

// ---- commands ----------------------------------------------------------------------------------------

void dlgAdrVrr::cmdKeys_Click(int index)
{
    // During input the first two buttons mean "Abbruch" and "Ok", and other indexes are ignored.
    // Setting -1 before the exit is what makes ListEdit drop the typed texts.
    if (EditModus != 0) {
        if (index == 0) {
            EditModus = -1;
            ListEdit(QStringLiteral("exit"));
        } else if (index == 1) {
            ListEdit(QStringLiteral("exit"));
        }
        return;
    }
    switch (index) {
    case 0: close(); return;
    case 1:
        if (ListLeer == 0) ListEdit(QStringLiteral("start"));
        else ListFocus();
        return;
    case 2: cmdBuchen(); break;
    case 3: cmdVerwerfen(); break;
    case 4: cmdDrucken(); break;
    default: return;
    }
    ListFocus();
}

// The date must parse and lie in the year of the books; the month counts only when RbMonat is set.
// With year 2024 and month 3, 15.03.2024 passes and 15.04.2024 fails; with month 0 both pass.
bool dlgAdrVrr::ParmCheck()
{
    int y = 0, m = 0, d = 0;
    if (QV_STD::DateParse(txtParm[3]->text().trimmed(), y, m, d) != 0) return false;
    if (y != RBX_U::RbJahr) return false;
    return RBX_U::RbMonat == 0 || m == RBX_U::RbMonat;
}

void dlgAdrVrr::cmdBuchen()
{
    // Date, amounts and the user's consent are checked in this order, and each failure leaves
    // before VrrBuchen is called.
    if (!cmdKeys[2]->isEnabled()) return;
    if (!ParmCheck()) {
        rt::MsgBox(QStringLiteral("Datum ist außerhalb des Buchungsbereiches!"), rt::OkOnly, QStringLiteral("Fehler"));
        QV_STD::FocusSet(txtParm[3]);
        return;
    }
    // VrrBadRow returns the number of the offending row, which the message shows, or 0 when there
    // is none.
    if (const int bad = VrrBadRow()) {
        rt::MsgBox(QStringLiteral("Zeile %1: Der Verrechnungsbetrag muss zwischen 0 und dem Rest liegen!").arg(bad),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Buchen"));
        return;
    }
    if (rt::MsgBox(QStringLiteral("Buchen der Verrechnungen?"), rt::OkCancel | rt::Question, QStringLiteral("Buchen"))
        != rt::Answer::Ok)
        return;
    {
        rt::HourGlass wait;
        VrrBuchen(QV_STD::DateToPackedDate(txtParm[3]->text().trimmed()), cboParm->currentText());
    }
    // Reading the books again makes the list and the credit show the state after posting, not the
    // typed amounts.
    VrrLoad();
}

void dlgAdrVrr::cmdVerwerfen()
{
    // Discarding is a fresh load: the typed amounts exist in the dialog alone until "Buchen", so
    // reading the books again replaces them.
    if (rt::MsgBox(QStringLiteral("Sollen die bisherigen Änderungen verworfen werden?"), rt::OkCancel | rt::Question,
                   QStringLiteral("Verwerfen"))
        == rt::Answer::Ok)
        VrrLoad();
}

void dlgAdrVrr::cmdDrucken()
{
    if (!dlgDrCopy::Ask(this, QStringLiteral("Druck.."), QStringLiteral("Verrechnungsliste"), 0)) return;
    VrrListPrint();
    QV_PRN::PrnEnd(0);
}

void dlgAdrVrr::KeyCmd(int keyAscii)
{
    // Letters are not commands during input. Otherwise the letter, in either case, clicks the
    // button itself, so a disabled or hidden one stays without effect: "b" becomes "B" and clicks
    // index 2.
    if (EditModus != 0) return;
    const int k = QChar(keyAscii).toUpper().unicode();
    const int index = k == 'B' ? 2 : (k == 'V' ? 3 : (k == 'D' ? 4 : -1));
    if (index < 0) return;
    QPushButton* b = cmdKeys[index];
    if (b->isEnabled() && b->isVisible()) b->click();
}

// ---- focus, status, layout --------------------------------------------------------------------------

void dlgAdrVrr::ListFocus()
{
    if (EditModus != 0) txtEdit[0]->setFocus();
    else QV_STD::FocusSet(flxgLst);
}

void dlgAdrVrr::StatusText(const QString& text)
{
    stbStatus->setPanelText(1, text);
    // Paints at once, because long work may follow without a return to the event loop and the text
    // would appear too late.
    stbStatus->repaint();
}

QString dlgAdrVrr::StatusTextShown() const { return stbStatus->panelText(1); }

void dlgAdrVrr::resizeEvent(QResizeEvent* e)
{
    rt::Form::resizeEvent(e);
    FormArrange();
}

void dlgAdrVrr::FormArrange()
{
    // moveWindow below can raise a resize event that calls this method again; arranging_ stops
    // that. A null picCmdBox means a resize during construction, before the controls exist.
    if (!picCmdBox || arranging_ || isMinimized()) return;
    arranging_ = true;
    const rt::TwipsRect r = rt::windowRect(this);
    // The 15 twips, one pixel at 96 dpi, absorb rounding between the units. With a minimum width
    // of 9000, 8990 is accepted and 8980 is widened.
    if (r.width < MinWidth - 15 || r.height < MinHeight - 15)
        rt::moveWindow(this, r.left, r.top, std::max(r.width, MinWidth), std::max(r.height, MinHeight));
    const double W = rt::toTwips(client()->width());
    const double H = rt::toTwips(client()->height());
    const double fw = std::max(3000.0, W - 120);
    place(fraData[0], 60, 60, fw, 1035);
    place(fraData[2], 60, 60 + 1035, fw, 1305);
    // The list takes the height that the fixed parts leave: 6000 gives 6000 - 1035 - 1305 - 435 -
    // 240 = 2985. It never gets less than 900.
    const double listH = std::max(900.0, H - 1035 - 1305 - BoxHeight - 240);
    place(fraData[1], 60, 60 + 1035 + 1305, fw, listH);
    const double gw = fw - 180;
    // Going through pixels and back gives the row height as it is really drawn, so the rounding
    // error does not add up over many rows.
    const double row = rt::toTwips(flxgLst->rowHeight(1) > 0 ? rt::toPx(flxgLst->rowHeight(1)) : rt::toPx(240));
    // The grid is cut to whole rows, at least one. A frame of 2985 with rows of 240 leaves 2625 /
    // 240 = 10.9, so 10 rows and a height of 2400.
    const double gh = std::max(1.0, std::floor((listH - 360) / row)) * row;
    place(flxgLst, 120, 255, gw, gh);
    place(flxgBel, 120, 240, gw, 1005);
    // The detail grid uses the first eight of these widths, which keeps its columns in line with
    // those of the list. Widths are set only on a grid that already has its full number of
    // columns.
    const double widths[Cols] = {800, std::round(gw * 0.1), std::round(gw * 0.21), std::round(gw * 0.11),
                                 std::round(gw * 0.11), std::round(gw * 0.11), std::round(gw * 0.11), 60,
                                 std::round(gw * 0.14), 2000};
    if (flxgLst->cols() == Cols)
        for (int c = 0; c < Cols; ++c) flxgLst->setColWidth(c, widths[c]);
    if (flxgBel->cols() == 8)
        for (int c = 0; c < 8; ++c) flxgBel->setColWidth(c, widths[c]);
    columnsToTexts();
    place(picCmdBox, std::max(0.0, W - BoxWidth - 60), std::max(0.0, H - BoxHeight), BoxWidth, BoxHeight);
    arranging_ = false;
}

// ---- closing ---------------------------------------------------------------------------------------

void dlgAdrVrr::closeEvent(QCloseEvent* e)
{
    // Closing is refused while input runs, whichever way it was asked for, so the boxes are first
    // ended with "Ok" or "Abbruch".
    if (EditModus != 0) {
        rt::MsgBox(QStringLiteral("Bitte beenden Sie zunächst die Eingabe!"), rt::OkOnly | rt::Exclamation, windowTitle());
        e->ignore();
        return;
    }
    rt::Form::closeEvent(e);
}

// ---- keys and focus of the controls ------------------------------------------------------------------

bool dlgAdrVrr::gridKey(rt::Grid* grid, QKeyEvent* k)
{
    // Returns true when the key is used up. Alt with Up or Down scrolls by one row without moving
    // the current row, stopping below the fixed rows and at the last row.
    const bool alt = k->modifiers() & Qt::AltModifier;
    if (alt && k->key() == Qt::Key_Up) {
        if (grid->topRow() - 1 >= grid->fixedRows()) grid->setTopRow(grid->topRow() - 1);
        return true;
    }
    if (alt && k->key() == Qt::Key_Down) {
        if (grid->topRow() + 1 < grid->rows()) grid->setTopRow(grid->topRow() + 1);
        return true;
    }
    // The remaining keys apply to the list outside input; the detail grid leaves here with false
    // and keeps its own handling.
    if (grid != flxgLst || EditModus != 0) return false;
    if (k->key() == Qt::Key_Home) {
        flxgLst->setTopRow(1);
        flxgLst->setRow(1);
        flxgLst->setCol(0);
        flxgLst->setColSel(Cols - 1);
        return true;
    }
    if (k->key() == Qt::Key_End) {
        flxgLst->setRow(flxgLst->rows() - 1);
        flxgLst->setCol(0);
        flxgLst->setColSel(Cols - 1);
        return true;
    }
    // Swallowed so that the grid does not handle them itself.
    if (k->key() == Qt::Key_Insert || k->key() == Qt::Key_Delete) return true;
    return false;
}

bool dlgAdrVrr::eventFilter(QObject* watched, QEvent* e)
{
    // Events that arrive while the controls are still being made.
    if (!stbStatus) return rt::Form::eventFilter(watched, e);
    const QEvent::Type type = e->type();
    // Runs a step after the current event is finished. A focus change made inside FocusIn would
    // interfere with the one still in progress.
    auto later = [this](std::function<void()> f) {
        QPointer<dlgAdrVrr> self(this);
        QTimer::singleShot(0, this, [self, f] {
            if (self) f();
        });
    };
    // The shown values pass the focus on; the detail grid never keeps it.
    if (type == QEvent::FocusIn) {
        for (int i = 0; i <= 2; ++i)
            if (watched == txtParm[i]) later([this] { ListFocus(); });
        if (watched == flxgBel) later([this] { ListFocus(); });
        if (watched == flxgLst && EditModus != 0) later([this] { txtEdit[0]->setFocus(); });
        // Date and account cannot be reached during input; the focus goes back to the first box.
        if ((watched == txtParm[3] || watched == cboParm) && EditModus != 0) later([this] { txtEdit[0]->setFocus(); });
    }
    if (type == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const bool esc = k->key() == Qt::Key_Escape;
        // Enter walks through boxes 0, 1 and 2 and then clicks "Ok"; Esc clicks "Abbruch". Both
        // are used up here, while other keys go on to the box.
        for (int i = 0; i <= 2; ++i) {
            if (watched != txtEdit[i]) continue;
            if (enter) {
                if (i < 2) txtEdit[i + 1]->setFocus();
                else cmdKeys[1]->click();
                return true;
            }
            if (esc) {
                cmdKeys[0]->click();
                return true;
            }
            return rt::Form::eventFilter(watched, e);
        }
        // Enter leads from the date to the account and from there to the list; Esc goes to the
        // list from either.
        if (watched == txtParm[3] && (enter || esc)) {
            if (enter) QV_STD::FocusSet(cboParm);
            else ListFocus();
            return true;
        }
        if (watched == cboParm && (enter || esc)) {
            ListFocus();
            return true;
        }
        if (watched == flxgLst) {
            // Enter on the list starts the input through the button, so it has no effect while
            // "Eingabe" is disabled.
            if (enter && EditModus == 0) {
                cmdKeys[1]->click();
                return true;
            }
            if (gridKey(flxgLst, k)) return true;
        }
        if (watched == flxgBel && gridKey(flxgBel, k)) return true;
    }
    // A double click starts the input of the row, or returns to the first box when input already
    // runs. It is deferred because ListEdit moves the grid's cell and the focus, which should not
    // happen inside the mouse event.
    if (type == QEvent::MouseButtonDblClick && (watched == flxgLst->viewport() || watched == flxgLst)) {
        if (EditModus == 0) later([this] { cmdKeys[1]->click(); });
        else later([this] { txtEdit[0]->setFocus(); });
        return true;
    }
    return rt::Form::eventFilter(watched, e);
}
