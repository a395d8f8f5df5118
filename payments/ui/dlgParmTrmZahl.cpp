/*
 * Edits the payment-date settings in a modal form whose boxes are only a view of the global
 * TRMZAHL_F::Prm. ParmData moves values between the two by command word, and the other methods go
 * through it instead of touching both sides themselves. Editing the sender code sets changed_;
 * leaving that box with changed_ set runs the address search, which rewrites Prm and refreshes the
 * boxes. Since the search writes into Prm before Ok is pressed, opened_ keeps a copy for reject to
 * restore.
 */
#include "dlgParmTrmZahl.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "Globals.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "QV_Sys_window.h"
#include "TRMZAHL_F.h"
#include "UpDown.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <cmath>

using TRMZAHL_F::Prm;

dlgParmTrmZahl::dlgParmTrmZahl(QWidget* owner) : rt::Form(owner, rt::Form::Dialog)
{
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle(QStringLiteral("Parameter Zahlungstermine"));
    // Qt adds its default title bar buttons unless CustomizeWindowHint is set, so clearing the
    // close and help hints needs that flag too.
    setWindowFlags((windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint))
                   | Qt::CustomizeWindowHint);
    QWidget* c = client();

    auto* fraPay = new QGroupBox(QStringLiteral(" Zahlung "), c);
    fraPay->setGeometry(8, 4, 372, 84);
    const struct {
        const char* caption;
        int maxLen, kind;
    } boxes[] = {{"&AbsenderCode", 10, 1}, {"&Meldevorlauf in Tagen", 2, 21}};
    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel(QString::fromUtf8(boxes[i].caption), fraPay);
        l->setGeometry(10, 22 + i * 28, 170, 22);
        txtData.set(i, new QLineEdit(fraPay));
        txtData[i]->setGeometry(184, 22 + i * 28, i == 0 ? 110 : 48, 22);
        txtData[i]->setMaxLength(boxes[i].maxLen);
        if (i == 1) txtData[i]->setAlignment(Qt::AlignRight);
        l->setBuddy(txtData[i]);
        QV_Sys::TxtEditAttach(txtData[i], boxes[i].kind);
        txtData[i]->installEventFilter(this);
    }
    cmdKeys.set(2, new QPushButton(fraPay));
    cmdKeys[2]->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdKeys[2]->setToolTip(QStringLiteral("Adresse suchen"));
    cmdKeys[2]->setGeometry(298, 20, 28, 26);
    // Tab focus only: a mouse click leaves the focus in box 0. Taking it would fire FocusOut on an
    // edited box and start the leaving search before the click starts its own.
    cmdKeys[2]->setFocusPolicy(Qt::TabFocus);
    UpDown1 = new UpDown(fraPay, txtData[1], 0, 99);
    // Sits flush against the lead box: x is 184 + 48 = 232, and y is 22 + 1 * 28 = 50.
    UpDown1->setGeometry(232, 50, 16, 22);
    for (QToolButton* b : {UpDown1->upButton(), UpDown1->downButton()})
        connect(b, &QToolButton::clicked, this, [this] {
            QV_STD::FocusSet(txtData[1]);
            txtData[1]->selectAll();
        });
    // textEdited fires for typing but not for setText, so filling the box from "show" does not
    // count as a change.
    connect(txtData[0], &QLineEdit::textEdited, this, [this] { changed_ = true; });

    auto* fraOrders = new QGroupBox(QStringLiteral(" Zahlungsanweisungen - Clearing/DAT "), c);
    fraOrders->setGeometry(8, 94, 372, 104);
    // Listed in display order, while index is the fixed place in chkParm that ParmData relies on:
    // box 2 lands at y 22, box 0 at 48 and box 1 at 74.
    const struct {
        int index;
        const char* caption;
    } checks[] = {{2, "&DTA-Datei statt Zahlungsformular"}, {0, "&Banksammler ausdrucken"}, {1, "Keine &Terminmeldung"}};
    int row = 0;
    for (const auto& ch : checks) {
        chkParm.set(ch.index, new QCheckBox(QString::fromUtf8(ch.caption), fraOrders));
        chkParm[ch.index]->setGeometry(10, 22 + row * 26, 350, 22);
        chkParm[ch.index]->installEventFilter(this);
        ++row;
    }
    // The collector form goes with printed forms only.
    connect(chkParm[2], &QCheckBox::toggled, this, [this](bool on) { chkParm[0]->setEnabled(!on); });

    cmdKeys.set(1, new QPushButton(QStringLiteral("&Ok"), c));
    cmdKeys.set(0, new QPushButton(QStringLiteral("&Abbruch"), c));
    cmdKeys[1]->setGeometry(8, 206, 180, 28);
    cmdKeys[0]->setGeometry(200, 206, 180, 28);
    cmdKeys.onEach([this](QPushButton* b, int i) {
        // Keeps a button from claiming Enter by itself; eventFilter decides where Enter goes from
        // the boxes and switches.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeysClick(i); });
    });
    setDefaultButton(nullptr);
    setCancelButton(cmdKeys[0]);

    setTabOrder(txtData[0], cmdKeys[2]);
    setTabOrder(cmdKeys[2], txtData[1]);
    setTabOrder(txtData[1], chkParm[2]);
    setTabOrder(chkParm[2], chkParm[0]);
    setTabOrder(chkParm[0], chkParm[1]);
    setTabOrder(chkParm[1], cmdKeys[1]);
    setTabOrder(cmdKeys[1], cmdKeys[0]);

    client()->setFixedSize(388, 242);
    adjustSize();
    setFixedSize(size());
    QV_Sys::FormPlace(this, owner, 0, 0, 2);

    ParmData(QStringLiteral("load"));
    // Must follow the load, since reject puts this copy back into Prm.
    opened_ = Prm;
    changed_ = false;
}

dlgParmTrmZahl::~dlgParmTrmZahl() = default;

void dlgParmTrmZahl::ParmData(const QString& cmd)
{
    if (cmd == QLatin1String("load")) {
        TRMZAHL_F::Parms(QStringLiteral("load"));
        ParmData(QStringLiteral("show"));
    } else if (cmd == QLatin1String("show")) {
        txtData[0]->setText(Prm.AbsKenn);
        txtData[1]->setText(QString::number(Prm.Vorlauf));
        chkParm[0]->setChecked(Prm.SammlerB != 0);
        // The caption is negative, so the tick is inverted: TrmModus 0 shows as ticked. On the way
        // back ticked gives 0 and unticked gives -1, so another non-zero value comes back as -1.
        chkParm[1]->setChecked(Prm.TrmModus == 0);
        chkParm[2]->setChecked(Prm.ClgFlag != 0);
        // Set directly because toggled is emitted only when the tick of box 2 really changes; a
        // ClgFlag equal to the current state would not reach the connected handler.
        chkParm[0]->setEnabled(Prm.ClgFlag == 0);
    } else if (cmd == QLatin1String("vals")) {
        Prm.AbsKenn = txtData[0]->text().trimmed();
        // A lead is a number of days ahead: a negative one counts as none.
        Prm.Vorlauf = std::max(0, int(std::lround(QV_STD::NumValue(txtData[1]->text()))));
        Prm.SammlerB = chkParm[0]->isChecked() ? 1 : 0;
        Prm.TrmModus = chkParm[1]->isChecked() ? 0 : -1;
        Prm.ClgFlag = chkParm[2]->isChecked() ? 1 : 0;
    } else if (cmd == QLatin1String("save")) {
        ParmData(QStringLiteral("vals"));
        TRMZAHL_F::Parms(QStringLiteral("save"));
    }
}

void dlgParmTrmZahl::AbsSearch() { search(false); }

// Looks up the sender code and takes both code and index from the address found. leaving tells
// that the call comes from a FocusOut still in progress, so the focus can't be set back at once.
void dlgParmTrmZahl::search(bool leaving)
{
    // Focus changes during the search can bring eventFilter here again while changed_ is still
    // set.
    if (searching_) return;
    searching_ = true;
    // Takes over the unsaved lead and switches first; otherwise the "show" at the end would
    // overwrite them with the older values in Prm.
    ParmData(QStringLiteral("vals"));
    const int n = ADR_U::AdrSearch(QStringLiteral("KRD"), QV_STD::RTrim(txtData[0]->text()), -1, 0);
    // The record is fetched only for a positive n. No hit and a failed fetch end alike: code and
    // index are cleared together, so the index never outlives its code.
    if (n <= 0 || ADR_F::AdrFile(QStringLiteral("get"), n) != 1) {
        Prm.AbsKenn.clear();
        Prm.AbsIdx = 0;
    } else {
        Prm.AbsKenn = ADR_F::Adr.Code.str().trimmed();
        Prm.AbsIdx = n;
    }
    // Cleared whatever the result, so the next Tab out of box 0 moves on instead of searching the
    // same text again.
    changed_ = false;
    if (leaving) {
        // The focus is on its way to another control: it comes back once it got there.
        QPointer<dlgParmTrmZahl> self(this);
        // The visibility test drops the refocus when the dialog was closed before the timer ran.
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible()) QV_STD::FocusSet(self->txtData[0]);
        });
    } else {
        QV_STD::FocusSet(txtData[0]);
    }
    ParmData(QStringLiteral("show"));
    searching_ = false;
}

void dlgParmTrmZahl::cmdKeysClick(int i)
{
    switch (i) {
    case 1:
        ParmData(QStringLiteral("save"));
        // Closes without passing through reject, so the values just saved stay in Prm.
        accept();
        return;
    case 2:
        AbsSearch();
        QV_STD::FocusSet(txtData[0]);
        return;
    default: reject(); return;
    }
}

void dlgParmTrmZahl::reject()
{
    // Every way out but Ok puts the stored settings back, a sender searched included;
    // also where the settings file does not hold them yet.
    Prm = opened_;
    TRMZAHL_F::Parms(QStringLiteral("load"));
    rt::Form::reject();
}

bool dlgParmTrmZahl::eventFilter(QObject* watched, QEvent* e)
{
    const int box = txtData.indexOf(watched);
    const bool check = chkParm.indexOf(watched) >= 0;
    if (e->type() == QEvent::KeyPress && (box >= 0 || check)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter after a change of the sender leaves box 0, which runs the search.
            if (box >= 0 && changed_) QV_STD::FocusSet(txtData[1]);
            else QV_STD::FocusSet(cmdKeys[1]);
            // Swallows the key, so neither the box nor the dialog acts on Enter a second time.
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && box == 0 && changed_) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Only a focus that moves inside the dialog leaves the box; a pick list shown
        // meanwhile does not.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) search(true);
    }
    // FocusOut is passed on even after a search, so the line edit still finishes its own focus
    // handling.
    return rt::Form::eventFilter(watched, e);
}
