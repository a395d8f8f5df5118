// The payment entry dialog.
#include "dlgAdrZe.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "DamageWatch.h"
#include "Dialogs.h"
#include "FBKNN_F.h"
#include "FIBU_U.h"
#include "FIBU_U_lists.h"
#include "Globals.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "QV_Sys_window.h"
#include "RBX_F.h"
#include "RBX_U.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using RBX_F::Rb;
using RBX_F::RbHead;
using RBX_F::Zb;
using QV_STD::AmtFormat;
using QV_STD::AmtRound;

namespace {

// Lets the user enter one payment against a receipt and hands it back in the shared buffer Zb,
// with RetKey telling whether it was booked. Tag selects the way in: "ADR" starts with an address
// choice that finds the receipt, while other openers supply Rb and Zb ready filled. BelShow loads
// the receipt's open figures and ZeShow writes Zb to the fields. Leaving a field runs the other
// way: ZeVals reads the fields into Zb, ZeCheck corrects dependent values, and ZeShow displays the
// result. Rb, Zb and RbHead are global, so order matters wherever one call refills what another
// reads.
constexpr double DialogWidth = 6345;

QString amount(double v) { return AmtFormat(0, 0, v); }

// Title, identifier list of the payment accounts and caption of the receipt's key, by group.
struct GroupSetup {
    // Compared exactly with the trimmed group code.
    const char* group;
    const char* caption;
    // Name of the identifier list that fills the account box; KRD uses a different list from the
    // other groups.
    const char* list;
    // Converted with fromLatin1, unlike the caption, which is read as UTF-8; keep this text plain
    // ASCII.
    const char* keyLabel;
};
constexpr GroupSetup Setups[] = {
    {"MTR", "Zahlungsverkehr Mieter", "ZEK", "UmsCode"},
    {"EGT", "Zahlungsverkehr Eigentümer", "ZEK", "UmsCode"},
    {"DBT", "Zahlungsverkehr Debitoren", "ZEK", "UmsCode"},
    {"VSA", "Zahlungsverkehr Versicherer", "ZEK", "UmsCode"},
    {"KRD", "Zahlungsverkehr Kreditoren", "ZAK", "AufwCode"},
};

void focusLater(QWidget* w)
{
    // The zero timer sets the focus after the current event has finished; set directly inside a
    // focus-out, it would be overridden by the focus change under way. The guarded pointer covers
    // a widget destroyed in the meantime.
    QPointer<QWidget> p(w);
    QTimer::singleShot(0, w, [p] {
        if (p) p->setFocus();
    });
}

void dateRefused()
{
    rt::MsgBox(QStringLiteral("Das Datum liegt nicht im Buchungsbereich!"), rt::OkOnly | rt::Exclamation,
               QStringLiteral("Buchungsdatum"));
}

} // namespace

dlgAdrZe::dlgAdrZe(QWidget* parent) : rt::Form(parent, rt::Form::Dialog)
{
    setWindowTitle(QStringLiteral("Zahlungsbuchung"));
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    buildControls();
    // Loaded at the bottom right of the screen; the opener places it over itself.
    if (const QScreen* s = QApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // The lower bound of 0 keeps the title bar reachable when the dialog is larger than the
        // screen.
        move(qMax(0, r.width() - rt::toPx(DialogWidth) - rt::toPx(480)), qMax(0, r.height() - height() - rt::toPx(480)));
    }
    // All three frames start hidden; Form_Activate shows the ones that fit Tag.
    fraBeleg->hide();
    fraZahl->hide();
    fraAdrWahl->hide();
    // An opener can set Tag only after construction, so this first set-up takes the plain path;
    // Form_Activate repeats it for "ADR".
    FormSetup();
    FormArrange();
}

dlgAdrZe::~dlgAdrZe() = default;

void dlgAdrZe::buildControls()
{
    auto* box = new QVBoxLayout(client());
    // Read-only with no focus policy, so neither Tab nor a click lands in a display field.
    auto locked = [](QLineEdit* t) {
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
    };
    auto label = [](const QString& text, QWidget* parent) { return new QLabel(text, parent); };

    // ---- address choice ----
    fraAdrWahl = new QGroupBox(QStringLiteral(" Adresskonto Wahl "), client());
    auto* a = new QGridLayout(fraAdrWahl);
    cboAdrTyp = new QComboBox(fraAdrWahl);
    txtAdrName = new QLineEdit(fraAdrWahl);
    auto* lblTyp = label(QStringLiteral("Adress&Typ"), fraAdrWahl);
    lblTyp->setBuddy(cboAdrTyp);
    a->addWidget(lblTyp, 0, 0);
    a->addWidget(cboAdrTyp, 0, 1);
    a->addWidget(label(QStringLiteral("AdrCode/+Name"), fraAdrWahl), 1, 0);
    a->addWidget(txtAdrName, 1, 1);
    const char* adrButtons[] = {"&Abbruch", "&Suche", "..."};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(adrButtons[i]), fraAdrWahl);
        b->setAutoDefault(false);
        cmdAdrWahl.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdAdrWahl_Click(i); });
    }
    cmdAdrWahl[2]->setToolTip(QStringLiteral("Suche"));
    a->addWidget(cmdAdrWahl[2], 1, 2);
    a->addWidget(cmdAdrWahl[1], 1, 3);
    a->addWidget(cmdAdrWahl[0], 0, 3);
    // Disabled for the empty field; from here on textChanged keeps the button in step with the
    // text, and a text set by code counts too.
    cmdAdrWahl[1]->setEnabled(false);
    connect(txtAdrName, &QLineEdit::textChanged, this,
            [this](const QString& t) { cmdAdrWahl[1]->setEnabled(!t.isEmpty()); });
    // The activated signal comes from a user's choice only, so filling the box in FormSetup does
    // not overwrite the two group globals.
    connect(cboAdrTyp, &QComboBox::activated, this, [this] {
        RbHead.Gruppe = cboAdrTyp->currentText();
        ADR_F::AdrHead.Grp = cboAdrTyp->currentText();
    });
    cboAdrTyp->installEventFilter(this);
    txtAdrName->installEventFilter(this);
    box->addWidget(fraAdrWahl);

    // ---- receipt ----
    fraBeleg = new QGroupBox(QStringLiteral("zu Beleg"), client());
    auto* g = new QGridLayout(fraBeleg);
    // Numbering used by BelShow: 2 to 5 are the receipt's gross and shares, 7 the amount paid, 10
    // to 13 the open figures, all right-aligned; the rest are texts and the date.
    for (int i = 0; i <= 13; ++i) {
        auto* t = new QLineEdit(fraBeleg);
        locked(t);
        if ((i >= 2 && i <= 5) || i == 7 || i >= 10) t->setAlignment(Qt::AlignRight);
        txtBel.set(i, t);
    }
    for (int i : {7, 9}) lblBel.set(i, label(i == 7 ? QStringLiteral("BelTyp ") : QStringLiteral("UmsCode"), fraBeleg));
    for (int i = 0; i <= 2; ++i) lblBelUKto.set(i, label(QString(), fraBeleg));
    for (int i = 2; i <= 3; ++i) {
        auto* b = new QPushButton(i == 2 ? QStringLiteral(">") : QStringLiteral("<"), fraBeleg);
        b->setAutoDefault(false);
        // A click on the arrows leaves the focus where it is; step() places it afterwards.
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(i == 2 ? QStringLiteral("nächster Beleg") : QStringLiteral("voriger Beleg"));
        cmdKeys.set(i, b);
    }
    g->addWidget(label(QStringLiteral("BelegNr"), fraBeleg), 0, 0);
    g->addWidget(txtBel[0], 0, 1);
    auto* steps = new QHBoxLayout;
    steps->addWidget(cmdKeys[3]);
    steps->addWidget(cmdKeys[2]);
    g->addLayout(steps, 0, 2);
    g->addWidget(label(QStringLiteral("vom"), fraBeleg), 0, 3);
    g->addWidget(txtBel[6], 0, 4);
    g->addWidget(lblBel[7], 0, 5);
    g->addWidget(label(QStringLiteral("Name"), fraBeleg), 1, 0);
    g->addWidget(txtBel[1], 1, 1, 1, 5);
    g->addWidget(label(QStringLiteral("Betreff"), fraBeleg), 2, 0);
    g->addWidget(txtBel[8], 2, 1, 1, 5);
    g->addWidget(lblBel[9], 3, 0);
    g->addWidget(txtBel[9], 3, 1);
    g->addWidget(lblBelUKto[1], 4, 2);
    g->addWidget(lblBelUKto[2], 4, 3, 1, 2);
    g->addWidget(lblBelUKto[0], 4, 5);
    g->addWidget(label(QStringLiteral("Betrag"), fraBeleg), 5, 0);
    g->addWidget(txtBel[2], 5, 1);
    g->addWidget(txtBel[3], 5, 2);
    g->addWidget(txtBel[4], 5, 3, 1, 2);
    g->addWidget(txtBel[5], 5, 5);
    g->addWidget(label(QStringLiteral("Gesamt"), fraBeleg), 6, 0);
    g->addWidget(txtBel[10], 6, 1);
    g->addWidget(txtBel[11], 6, 2);
    g->addWidget(txtBel[12], 6, 3, 1, 2);
    g->addWidget(txtBel[13], 6, 5);
    g->addWidget(label(QStringLiteral("bezahlt"), fraBeleg), 7, 0);
    g->addWidget(txtBel[7], 7, 1);
    box->addWidget(fraBeleg);

    // ---- payment ----
    fraZahl = new QGroupBox(QStringLiteral("Zahlung"), client());
    auto* z = new QGridLayout(fraZahl);
    // A 0 means that no length limit is set for the field at that index.
    const int maxLen[] = {8, 16, 6, 0, 0, 12, 12, 0};
    for (int i = 0; i <= 7; ++i) {
        auto* t = new QLineEdit(fraZahl);
        if (maxLen[i] > 0) t->setMaxLength(maxLen[i]);
        if (i > 0) t->setAlignment(Qt::AlignRight);
        // Fields 3, 4 and 7 are calculated and only displayed.
        if (i == 3 || i == 4 || i == 7) locked(t);
        t->installEventFilter(this);
        txtData.set(i, t);
    }
    cboWahl = new QComboBox(fraZahl);
    cboWahl->installEventFilter(this);
    lblData.set(5, label(QStringLiteral("BelTyp "), fraZahl));
    for (int i = 0; i <= 2; ++i) lblDataUKto.set(i, label(QString(), fraZahl));
    lblCurr = label(QString(), fraZahl);
    auto* lblSkonto = label(QStringLiteral("Nachlaß"), fraZahl);
    lblSkonto->hide();
    // The discount fields stay in use although hidden: ZeShow writes the rate into field 2 and
    // ZeVals reads it back, so its text must remain a number that can be parsed.
    txtData[2]->hide();
    txtData[3]->hide();
    z->addWidget(label(QStringLiteral("Datum"), fraZahl), 0, 0);
    z->addWidget(txtData[0], 0, 1);
    z->addWidget(label(QStringLiteral("Konto"), fraZahl), 0, 2);
    z->addWidget(cboWahl, 0, 3);
    z->addWidget(lblData[5], 0, 4);
    z->addWidget(lblDataUKto[1], 1, 2);
    z->addWidget(lblDataUKto[2], 1, 3);
    z->addWidget(lblDataUKto[0], 1, 4);
    z->addWidget(label(QStringLiteral("Zahlbetrag"), fraZahl), 2, 0);
    z->addWidget(txtData[1], 2, 1);
    z->addWidget(txtData[5], 2, 2);
    z->addWidget(txtData[6], 2, 3);
    z->addWidget(txtData[7], 2, 4);
    z->addWidget(lblSkonto, 3, 0);
    z->addWidget(txtData[2], 3, 1);
    z->addWidget(txtData[3], 3, 2);
    z->addWidget(label(QStringLiteral("Rest"), fraZahl), 3, 3);
    z->addWidget(txtData[4], 3, 4);
    z->addWidget(lblCurr, 3, 5);
    const char* keys[] = {"&Abbruch", "&Buchen"};
    for (int i = 0; i <= 1; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(keys[i]), fraZahl);
        b->setAutoDefault(false);
        cmdKeys.set(i, b);
    }
    z->addWidget(cmdKeys[0], 4, 3);
    z->addWidget(cmdKeys[1], 4, 4);
    box->addWidget(fraZahl);
    // Has to follow both creation loops, since buttons 2 and 3 are made with the receipt frame and
    // 0 and 1 with the payment frame.
    for (int i = 0; i <= 3; ++i) connect(cmdKeys[i], &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });

    // TabNext walks the same sequence for the Enter key; a change here belongs there too.
    setTabOrder(txtData[0], cboWahl);
    setTabOrder(cboWahl, txtData[1]);
    setTabOrder(txtData[1], txtData[5]);
    setTabOrder(txtData[5], txtData[6]);
    setTabOrder(txtData[6], cmdKeys[1]);
    setTabOrder(cmdKeys[1], cmdKeys[0]);
    // Held by the content, so that the width stays when the form takes its content's size.
    client()->setMinimumWidth(rt::toPx(DialogWidth));
}

void dlgAdrZe::PlaceInside(QWidget* caller)
{
    // Remembered so that place() can repeat the placement whenever the dialog changes size; null
    // gives up the tie to a caller.
    placedIn_ = caller;
    if (!caller) return;
    const rt::TwipsRect c = rt::windowRect(caller);
    // The size must be final before the dialog's rectangle is read, because the position is worked
    // out from its right and bottom edges.
    rt::fitContent(this);
    const rt::TwipsRect d = rt::windowRect(this);
    // Leaves 120 twips to the caller's lower right corner: a caller at left 1000 with width 9000
    // and a dialog 6345 wide give left 3535.
    rt::moveWindow(this, c.left + c.width - d.width - 120, c.top + c.height - d.height - 120);
}

// Read from the global each time, because the address choice and the fallback in FormSetup change
// it while the dialog lives.
QString dlgAdrZe::group() const { return RbHead.Gruppe.str().trimmed(); }

// ---- set-up ---------------------------------------------------------------------------------

void dlgAdrZe::ShareLabels()
{
    const QString g = group();
    const QString code = Rb.UmsCode.str().trimmed();
    // The identifiers of shares 1 and 2 depend on the receipt as well: in KRD the code PROV
    // selects variant 9, anything else variant 0.
    const int variant = g == "KRD" && code == "PROV" ? 9 : 0;
    lblBelUKto[0]->setText(code);
    lblDataUKto[0]->setText(code);
    for (int i = 1; i <= 2; ++i) {
        const QString key = FBKNN_F::GrpKenner(g, i, variant);
        lblBelUKto[i]->setText(key);
        lblDataUKto[i]->setText(key);
    }
}

// Runs at construction, on activation for "ADR" and again once an address is chosen, so it must
// rebuild the lists instead of adding to them.
void dlgAdrZe::FormSetup()
{
    ShareLabels();
    lblCurr->setText(QV_STD::CurrName(QV_STD::WhgModus));

    const QString g = group();
    const GroupSetup* s = nullptr;
    for (const GroupSetup& x : Setups)
        if (g == QLatin1String(x.group)) s = &x;
    if (s) {
        setWindowTitle(QString::fromUtf8(s->caption));
        lblBel[9]->setText(QString::fromLatin1(s->keyLabel));
    } else {
        setWindowTitle(QStringLiteral("Zahlungsverkehr Allgemein"));
        lblBel[9]->setText(QStringLiteral("AufwCode"));
        // An unknown group is turned into KRD in the shared header, so group() answers KRD from
        // here on.
        RbHead.Gruppe = QStringLiteral("KRD");
    }
    const QString list = s ? QString::fromLatin1(s->list) : QStringLiteral("ZAK");

    // Locked on every set-up. Form_Activate opens it for Tag "RB" and the address choice opens it
    // after a hit; otherwise the date given by the opener stands.
    txtData[0]->setEnabled(false);

    cboWahl->clear();
    if (FBKNN_F::KnnFile(QStringLiteral("load"), list) == 1) {
        // Entries run from 1 to the stored count, limited by the vector: a count of 12 with 11
        // elements gives 10 entries, as element 0 is skipped.
        const int n = qMin(int(FBKNN_F::KnnHead.Anz), int(FBKNN_F::KnnLst.size()) - 1);
        for (int i = 1; i <= n; ++i) cboWahl->addItem(QV_STD::RTrim(FBKNN_F::KnnLst[std::size_t(i)].Kenner.str()));
    }
    // One blank entry guarantees that index 0 exists when the list did not load or is empty.
    if (cboWahl->count() == 0) cboWahl->addItem(QString());
    // The account is compared without trailing blanks, as the entries were added; one that is not
    // in the list falls back to the first entry.
    const int at = cboWahl->findText(QV_STD::RTrim(Zb.ZahlKonto.str()));
    cboWahl->setCurrentIndex(at >= 0 ? at : 0);

    if (Tag == "ADR") {
        FIBU_U::CboListFill(QStringLiteral("adrtyplong"), cboAdrTyp, 0, 0);
        const int t = cboAdrTyp->findText(g);
        cboAdrTyp->setCurrentIndex(t >= 0 ? t : 0);
        setWindowTitle(QStringLiteral("Zahlungsverkehr"));
        // Escape must reach the button of the frame in view: this one during the address choice,
        // cmdKeys 0 afterwards.
        setCancelButton(cmdAdrWahl[0]);
    } else {
        setCancelButton(cmdKeys[0]);
    }
}

void dlgAdrZe::FormArrange()
{
    if (Tag == "ADR") {
        fraBeleg->hide();
        fraZahl->hide();
    }
    // The address choice and the payment form differ in size: the form takes the size
    // of what it shows now.
    rt::fitContent(this);
    // Must follow fitContent, since the position depends on the new size.
    place();
    // Under a window manager the frames just shown settle their size after this event:
    // the form is placed once more then.
    QTimer::singleShot(0, this, [this] { place(); });
}

void dlgAdrZe::place()
{
    if (placedIn_) {
        PlaceInside(placedIn_);
        return;
    }
    // Grown from the address choice to the payment form where it stood: what would now
    // reach past the screen's edge moves back onto it.
    const rt::TwipsRect r = rt::windowRect(this);
    rt::moveWindow(this, r.left, r.top);
}

void dlgAdrZe::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // The first showing alone activates the form; showing it again later keeps what was entered.
    if (activated_) return;
    activated_ = true;
    Form_Activate();
}

void dlgAdrZe::Form_Activate()
{
    activated_ = true;
    // For this way in the receipt is fixed, so stepping is switched off and the date opened.
    // Hiding the arrows also disables their keys, because keyPress checks visibility. Tag is then
    // cleared and the common path below goes on.
    if (Tag == "RB") {
        cmdKeys[2]->hide();
        cmdKeys[3]->hide();
        txtData[0]->setEnabled(true);
        Tag.clear();
    }
    if (Tag != "ADR") {
        // The caller's receipt: its position is the payment's.
        if (pos_ == 0) pos_ = Zb.BelIdx;
        // BelShow goes first: it fetches the open figures and runs the share split, and ZeShow
        // then displays the payment as it stands after that.
        BelShow();
        ZeShow();
        fraAdrWahl->hide();
        fraBeleg->show();
        fraZahl->show();
        // Comes after the frames are shown, because the form is fitted to what is visible.
        FormArrange();
        FocusFirst();
        return;
    }
    fraAdrWahl->show();
    // Repeated because Tag was not yet set in the constructor: this run fills the address types
    // and moves Escape to the address frame.
    FormSetup();
    FormArrange();
    FocusFirst();
}

// ---- the receipt and the payment ------------------------------------------------------------

void dlgAdrZe::BelShow()
{
    ADR_F::AdrHead.Grp = RbHead.Gruppe.str();
    // The balance is asked for within FbJahr: with FbJahr 2026 a receipt of March 2026 gives month
    // 3, one of November 2025 gives 1.
    const int month = Rb.BelDatum.year() == FIBU_U::FbJahr ? Rb.BelDatum.month() : 1;
    // Created ahead of AdrSaldo because its path goes into the message if that reading fails.
    const QV_STD::DamageWatch damaged;
    // The outcome is kept in saldoRead_; anything but Found empties the open fields below and
    // makes "&Buchen" refuse with the text in saldoUnread_.
    saldoRead_ = ADR_U::AdrSaldo(MDT_F::MdtNr, Zb.AdrIdx, month, FIBU_U::FbJahr, open_, openTotal_);
    saldoUnread_ = saldoRead_ == QV_STD::Read::Found ? QString() : ADR_U::ClearingUnread(saldoRead_, damaged.path());

    txtBel[0]->setText(Rb.BelNr.str().trimmed());
    txtBel[1]->setText(Rb.Name.str().trimmed());
    txtBel[6]->setText(QV_STD::PackedToText(Rb.BelDatum));
    txtBel[8]->setText(Rb.Betreff.str().trimmed());
    txtBel[9]->setText(Rb.UmsCode.str().trimmed());
    lblBel[7]->setText(QStringLiteral("BelTyp ") + QString::number(Rb.BelTyp));
    txtBel[2]->setText(amount(Rb.Brutto));
    txtBel[3]->setText(amount(Rb.GrpBtg[1]));
    txtBel[4]->setText(amount(Rb.GrpBtg[2]));
    // The remaining share is not read from the record but is what tax and the other two leave: 119
    // gross less 19 tax, 60 and 30 gives 10.
    txtBel[5]->setText(amount(Rb.Brutto - Rb.USt - Rb.GrpBtg[1] - Rb.GrpBtg[2]));
    txtBel[7]->setText(amount(Rb.Bezahlt));
    txtBel[10]->setText(amount(openTotal_));
    txtBel[11]->setText(amount(open_[1]));
    txtBel[12]->setText(amount(open_[2]));
    // Built like the receipt's remainder above, with open_[15] deducted in the place of the tax.
    txtBel[13]->setText(amount(openTotal_ - open_[15] - open_[1] - open_[2]));
    // Open figures the person's files did not give are not shown as zeros.
    if (saldoRead_ != QV_STD::Read::Found)
        for (int i = 10; i <= 13; ++i) txtBel[i]->setText(QString());
    // Stepping can move between a PROV receipt and another one, which changes the identifiers in
    // this group.
    if (group() == "KRD") ShareLabels();

    // Splits the payment over the open figures just read, so it cannot move ahead of AdrSaldo.
    RBX_U::ZbSplitShares(QStringLiteral("calcgf"), Zb.Betrag, open_);
}

void dlgAdrZe::ZeShow()
{
    txtData[0]->setText(QV_STD::PackedToText(Zb.ZahlDatum));
    const int at = cboWahl->findText(QV_STD::RTrim(Zb.ZahlKonto.str()));
    // An account missing from the list leaves the current choice alone, and the next ZeVals then
    // writes that choice into Zb.
    if (at >= 0) cboWahl->setCurrentIndex(at);
    txtData[1]->setText(amount(Zb.Betrag));
    txtData[2]->setText(QV_STD::NumFormat(RBX_U::RbSktProz) + " %");
    txtData[3]->setText(amount(Rb.Skonto));
    // What stays open after this payment: 119 gross less 50 already paid, 60 now and no discount
    // shows 9.
    txtData[4]->setText(amount(AmtRound(Rb.Brutto - Rb.Bezahlt - Zb.Betrag - Rb.Skonto)));
    txtData[5]->setText(amount(Zb.GrpBtg[1]));
    txtData[6]->setText(amount(Zb.GrpBtg[2]));
    txtData[7]->setText(amount(Zb.GrpBtg[0]));
    lblData[5]->setText(QStringLiteral("BelTyp ") + QString::number(Zb.BuArt));
}

void dlgAdrZe::ZeVals()
{
    // Reads every entry field, not just the one left, so Zb matches the screen before any check
    // runs.
    Zb.ZahlDatum = QV_STD::DateToPackedDate(txtData[0]->text());
    Zb.ZahlKonto = cboWahl->currentText();
    Zb.Betrag = QV_STD::AmtParse(txtData[1]->text());
    QString pct = txtData[2]->text();
    RBX_U::RbSktProz = QV_STD::NumParse(pct);
    Zb.GrpBtg[1] = QV_STD::AmtParse(txtData[5]->text());
    Zb.GrpBtg[2] = QV_STD::AmtParse(txtData[6]->text());
    Zb.GrpBtg[0] = QV_STD::AmtParse(txtData[7]->text());
    // A rest below half a shown cent is paid with the payment.
    const double rest = Rb.Brutto - Rb.Bezahlt - Zb.Betrag - Rb.Skonto;
    // Works in both directions: a shown rest of 0.004 is added to the payment and one of -0.004
    // taken off, while 0.01 stays open. Zb.Betrag can then differ slightly from the field until
    // ZeShow runs.
    if (std::fabs(QV_STD::AmtToView(rest)) <= 0.005) Zb.Betrag += rest;
}

void dlgAdrZe::ZeCheck(int field)
{
    // Expects ZeVals to have run, since the checks look at Zb and not at the fields; the argument
    // is the index of the field just left.
    switch (field) {
    case 0:
        if (FIBU_U::DateOutOfMonth(Zb.ZahlDatum) != 0) {
            dateRefused();
            // The text kept in the field's tag is put back, and Zb is read again from it so that
            // buffer and field agree.
            txtData[0]->setText(rt::tag(txtData[0]));
            Zb.ZahlDatum = QV_STD::DateToPackedDate(txtData[0]->text());
            focusLater(txtData[0]);
            // Skips ZeShow; the other branches end in it.
            return;
        }
        break;
    case 1:
        // The discount is worked out before the split, in the order of this case; a changed amount
        // affects both.
        RBX_U::RbCalcDiscount();
        RBX_U::ZbSplitShares(QStringLiteral("calcgf"), Zb.Betrag, open_);
        break;
    case 2: RBX_U::RbCalcDiscount(); break;
    case 5:
    case 6:
        // A result of 0 means the typed shares were not accepted, and the focus goes to the amount
        // they belong to.
        if (RBX_U::ZbSplitShares(QStringLiteral("test"), Zb.Betrag, open_) == 0) focusLater(txtData[1]);
        break;
    default: break;
    }
    // Writes every field back, so typed figures appear in the common format and dependent ones
    // follow.
    ZeShow();
}

int dlgAdrZe::EditTyp(int field)
{
    // These codes tell QV_Sys::TxtEdit how to treat a field; the same code must be used for start,
    // key and exit, which is why all three ask here.
    switch (field) {
    case 0: return 31;
    case 1: case 5: case 6: return 22;
    case 2: return 2;
    default: return 0;
    }
}

void dlgAdrZe::FieldEnter(int i)
{
    QLineEdit* box = txtData[i];
    if (!box) return;
    // Calculated fields and the hidden discount take no entry; focus that still reaches them is
    // passed on.
    if (i == 2 || i == 3 || i == 4 || i == 7) {
        FocusFirst();
        return;
    }
    int key = 0, maxLen = 0;
    // The key and length arguments are needed by the call but not used on entry.
    QV_Sys::TxtEdit(QStringLiteral("start"), key, EditTyp(i), maxLen, box);
}

void dlgAdrZe::FieldExit(int i)
{
    if (i == 2 || i == 3 || i == 4 || i == 7 || !txtData[i]) return;
    int y = 0, m = 0, d = 0;
    // Tested before the helper runs: the helper puts the old date back, after which the bad entry
    // could no longer be recognised.
    const bool badDate = i == 0 && QV_STD::DateParse(txtData[0]->text(), y, m, d) != 0;
    int key = 0, maxLen = 0;
    QV_Sys::TxtEdit(QStringLiteral("exit"), key, EditTyp(i), maxLen, txtData[i]);
    // A date the edit helper refused is back as it was and keeps the focus.
    if (badDate) return;
    // Order matters: ZeCheck judges the values ZeVals has just stored.
    ZeVals();
    ZeCheck(i);
}

// ---- address choice -------------------------------------------------------------------------

int dlgAdrZe::AdrWahl(const QString& text)
{
    const QString g = cboAdrTyp->currentText();
    // Both headers get the group, as the receipt book and the address file each have their own.
    RbHead.Gruppe = g;
    ADR_F::AdrHead.Grp = g;
    int position = 0;
    const int a = ADR_U::AdrSearch(g, QV_STD::RTrim(text), -1, 0, position);
    // No address was found or chosen; the caller treats 0 as "stay in the address choice".
    if (a <= 0) return 0;
    int mode = 0;
    const QV_STD::Placed last = RBX_U::RbFindByAdr(mode, MDT_F::MdtNr, FIBU_U::FbJahr, a);
    const int pos = last.found() ? last.place : 0;
    // Three outcomes are kept apart: found, not there, and a book that could not be read. The last
    // must not be reported as a missing receipt.
    if (!last.found() && !last.notThere()) {
        // A book that did not read is no person without receipts.
        rt::MsgBox(QStringLiteral("Die Zahlung wird nicht erfasst: ") + RBX_U::RbBookUnread(last.read, MDT_F::MdtNr, FIBU_U::FbJahr),
                   rt::OkOnly | rt::Exclamation, QStringLiteral("Zahlung"));
        return 0;
    }
    if (pos <= 0) {
        rt::MsgBox(QStringLiteral("Es liegt kein Sollbeleg vor!"), rt::OkOnly | rt::Exclamation, QStringLiteral("Zahlung"));
        return 0;
    }
    // The discount of this receipt, not one left over from another.
    RBX_U::RbPaidShare();
    // Date and account proposed here are those stored in RBX_U by the last booking.
    RBX_U::ZbInitFromBeleg(RBX_U::ZbDatum, RBX_U::ZbKto, pos);
    // Set before activation, which would otherwise take the position from Zb.BelIdx.
    pos_ = pos;
    return pos;
}

void dlgAdrZe::cmdAdrWahl_Click(int i)
{
    if (i == 0) {
        RetKey = ChrEsc;
        done(QDialog::Rejected);
        return;
    }
    if (i == 2) {
        // The blank makes the field non-empty, which enables the search button through
        // textChanged; the nested call would otherwise stop at the isEnabled test. The blank is
        // trimmed off again before the search.
        if (txtAdrName->text().isEmpty()) txtAdrName->setText(QStringLiteral(" "));
        cmdAdrWahl_Click(1);
        return;
    }
    if (!cmdAdrWahl[1]->isEnabled()) return;
    if (AdrWahl(txtAdrName->text().trimmed()) <= 0) {
        cboAdrTyp->setFocus();
        return;
    }
    // Cleared first, so that the set-up and activation below take the payment path with the
    // accounts of the chosen group.
    Tag.clear();
    FormSetup();
    FormArrange();
    // Must come after FormSetup, which locks the date field.
    txtData[0]->setEnabled(true);
    Form_Activate();
}

// ---- buttons, stepping, keys ----------------------------------------------------------------

void dlgAdrZe::cmdKeys_Click(int i)
{
    switch (i) {
    case 0:
        RetKey = ChrEsc;
        done(QDialog::Rejected);
        return;
    case 1:
        // No payment is split over open shares the person's files did not give.
        if (saldoRead_ != QV_STD::Read::Found) {
            rt::MsgBox(QStringLiteral("Die Zahlung wird nicht gebucht: ") + saldoUnread_, rt::OkOnly | rt::Exclamation,
                       QStringLiteral("Zahlungsbuchung"));
            return;
        }
        // An amount beyond the program's bound is not booked; its field takes the focus.
        for (int field : {1, 5, 6, 7}) {
            const QString typed = txtData[field]->text();
            // Checks the typed text as well as its value, before ZeVals copies anything into Zb.
            if (!QV_STD::AmtBoundCheck(QV_STD::AmtParse(typed), typed)) {
                txtData[field]->setFocus();
                return;
            }
        }
        // Reads the fields and repeats the date and share checks, so booking does not depend on a
        // focus-out having run first, for example when the button is triggered by its shortcut.
        ZeVals();
        if (FIBU_U::DateOutOfMonth(Zb.ZahlDatum) != 0) {
            dateRefused();
            // A locked date field cannot take the focus.
            if (txtData[0]->isEnabled()) txtData[0]->setFocus();
            return;
        }
        if (RBX_U::ZbSplitShares(QStringLiteral("test"), Zb.Betrag, open_) == 0) {
            txtData[1]->setFocus();
            ZeShow();
            return;
        }
        fraBeleg->setEnabled(false);
        fraZahl->setEnabled(false);
        // Kept beyond this dialog: the next payment found through the address choice starts with
        // this account and date.
        RBX_U::ZbKto = QV_STD::RTrim(Zb.ZahlKonto.str());
        RBX_U::ZbDatum = Zb.ZahlDatum;
        RetKey = ChrCr;
        // Must be set before done(), which otherwise replaces RetKey with ChrEsc.
        booked_ = true;
        done(QDialog::Accepted);
        return;
    case 2:
    case 3:
        if (cmdKeys[i]->isVisible() && cmdKeys[i]->isEnabled()) step(i == 2 ? 1 : -1);
        return;
    default: return;
    }
}

// The next (+1) or previous (-1) receipt of the address from the one shown; at either
// end the receipt shown stays. The payment becomes that receipt's open amount on the
// date and account of the payment.
void dlgAdrZe::step(int direction)
{
    using RBX_F::RbFile;
    const int mdt = MDT_F::MdtNr, year = FIBU_U::FbJahr;
    const int address = Zb.AdrIdx;
    // Address, date and account are saved first, because ZbInitFromBeleg fills Zb anew for the
    // receipt found.
    const rt::PackedDate date = Zb.ZahlDatum;
    const QString key = QV_STD::RTrim(Zb.ZahlKonto.str());
    RbHead.Gruppe = group();
    RbFile("ot", mdt, year, 0);
    // Record 0 is read for the header, which supplies the number of receipts that bounds the
    // search.
    RbFile("get", mdt, year, 0);
    const int count = RbHead.AnzDat;
    // Starting from the present position makes a search without a hit reload the same receipt.
    int found = pos_;
    // From position 5 with direction -1 this looks at 4, 3, 2 and 1; receipts of other addresses
    // are passed over.
    for (int n = pos_ + direction; n >= 1 && n <= count; n += direction) {
        RbFile("get", mdt, year, n);
        if (Rb.AdrIdx == address) {
            found = n;
            break;
        }
    }
    // The search leaves the last record it read in Rb, which may belong to another address, so the
    // right one is read again before the book is closed.
    RbFile("get", mdt, year, found);
    RbFile("ct", mdt, year, 0);
    pos_ = found;
    // Same order as in AdrWahl: the discount belongs to the new receipt before the payment is
    // derived from it.
    RBX_U::RbPaidShare();
    RBX_U::ZbInitFromBeleg(date, key, pos_);
    BelShow();
    ZeShow();
    FocusFirst();
}

void dlgAdrZe::FocusFirst()
{
    // While the address choice is in view the payment fields are hidden, so the focus starts
    // there; later it goes to the date, or to the account if the date is locked.
    if (fraAdrWahl->isVisible()) cboAdrTyp->setFocus();
    else if (txtData[0]->isEnabled()) txtData[0]->setFocus();
    else cboWahl->setFocus();
}

void dlgAdrZe::TabNext()
{
    // Mirrors the tab order set in buildControls, with hidden and disabled controls skipped below.
    const QWidget* order[] = {txtData[0], cboWahl, txtData[1], txtData[5], txtData[6], cmdKeys[1], cmdKeys[0]};
    const int n = int(std::size(order));
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (order[i] == QApplication::focusWidget()) at = i;
    // The focus is on none of these controls, so it stays where it is. The walk also does not
    // wrap: after the last control nothing happens.
    if (at < 0) return;
    for (int i = at + 1; i < n; ++i) {
        auto* w = const_cast<QWidget*>(order[i]);
        if (w->isVisible() && w->isEnabled()) {
            w->setFocus();
            return;
        }
    }
}

// Returns true when the key was used up, so the watched control does not see it; false lets normal
// handling go on.
bool dlgAdrZe::keyPress(QObject* watched, int key, Qt::KeyboardModifiers mods)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool ctrl = mods & Qt::ControlModifier;
    auto press = [](QPushButton* b) {
        // click() would also work on a hidden button, so visibility is tested to keep the keys
        // from stepping when the arrows are hidden.
        if (b->isVisible() && b->isEnabled()) b->click();
    };
    auto bookOrFirst = [this] {
        if (cmdKeys[1]->isEnabled()) cmdKeys[1]->setFocus();
        else if (txtData[0]->isEnabled()) txtData[0]->setFocus();
        else cboWahl->setFocus();
    };
    if (watched == cboAdrTyp && enter) {
        txtAdrName->setFocus();
        return true;
    }
    if (watched == txtAdrName && enter) {
        if (cmdAdrWahl[1]->isEnabled()) cmdAdrWahl[1]->click();
        return true;
    }
    if (watched == cboWahl) {
        // In the account box the plain arrow and page keys step through receipts, while Up and
        // Down are left to the box for choosing an account.
        if (enter) TabNext();
        else if (key == Qt::Key_Left || key == Qt::Key_PageDown) press(cmdKeys[3]);
        else if (key == Qt::Key_Right || key == Qt::Key_PageUp) press(cmdKeys[2]);
        else return false;
        return true;
    }
    const int i = txtData.indexOf(watched);
    if (i == 0) {
        if (enter) cboWahl->setFocus();
        else if (ctrl && (key == Qt::Key_Left || key == Qt::Key_PageDown)) press(cmdKeys[3]);
        else if (ctrl && (key == Qt::Key_Right || key == Qt::Key_PageUp)) press(cmdKeys[2]);
        else return false;
        return true;
    }
    if (!enter) return false;
    if (i == 1) {
        // Leaving the amount recomputes it; the button then books it.
        FieldExit(1);
        // Enter on the amount goes straight to booking. FieldExit is called by hand just before,
        // because Enter does not move the focus and no focus-out has happened.
        if (cmdKeys[1]->isEnabled()) cmdKeys[1]->click();
        else bookOrFirst();
        return true;
    }
    if (i == 6) {
        // With the discount field hidden, Enter goes on to the booking button.
        if (txtData[2]->isVisible()) txtData[2]->setFocus();
        else bookOrFirst();
        return true;
    }
    if (i == 5) {
        TabNext();
        return true;
    }
    return false;
}

bool dlgAdrZe::eventFilter(QObject* watched, QEvent* e)
{
    // Closing hides the fields and causes focus changes; without this test FieldExit could still
    // alter Zb or raise a message box.
    if (closing_) return rt::Form::eventFilter(watched, e);
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (keyPress(watched, k->key(), k->modifiers())) return true;
        const int i = txtData.indexOf(watched);
        const QString t = k->text();
        // Single typed characters alone pass through the helper; Ctrl and Alt combinations keep
        // their usual meaning.
        if (i >= 0 && t.size() == 1 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            int key = t[0].unicode();
            const int typed = key;
            int maxLen = 0;
            QV_Sys::TxtEdit(QStringLiteral("key"), key, EditTyp(i), maxLen, txtData[i]);
            // The helper signals a refused character with 0, and the event is swallowed.
            if (key == 0) return true;
            if (key != typed) {
                // The helper replaced the character, so the replacement is inserted and the
                // original suppressed; an unchanged one falls through to the line edit.
                txtData[i]->insert(QString(QChar(key)));
                return true;
            }
        }
        return false;
    }
    const int i = txtData.indexOf(watched);
    if (i >= 0 && e->type() == QEvent::FocusIn) {
        FieldEnter(i);
    } else if (i >= 0 && e->type() == QEvent::FocusOut) {
        // A message box or another window taking the focus is no leaving of the field.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) FieldExit(i);
    }
    return rt::Form::eventFilter(watched, e);
}

void dlgAdrZe::done(int r)
{
    // Set before the base class closes the window, so that the focus changes this brings are
    // ignored by eventFilter.
    closing_ = true;
    // Covers the ways out that set no RetKey themselves, such as the close box, so the opener does
    // not find a value left from earlier.
    if (!booked_) RetKey = ChrEsc;
    rt::Form::done(r);
}
