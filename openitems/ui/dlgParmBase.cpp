/*
 * Wires a dialog's finished controls to the key handler and watches their key and focus events.
 * Once the bank box has been edited, leaving it runs lookup, which takes all boxes into the owner,
 * replaces the bank and shows everything again. The derived constructor must have created the
 * address search key and the checks before it calls finishBuild. Ok leaves through SaveValues and
 * accept, so the restore in reject does not touch what it stored.
 */
#include "dlgParmBase.h"

#include "ADR_U.h"
#include "Globals.h"
#include "QV_Sys_window.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "UpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cmath>

dlgParmBase::dlgParmBase(QWidget* owner, const QString& title, int helpContext) : rt::Form(owner, rt::Form::Dialog)
{
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle(title);
    // Without CustomizeWindowHint Qt may put its default title bar buttons back, so clearing the
    // two hints alone would not be enough.
    setWindowFlags((windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint))
                   | Qt::CustomizeWindowHint);
    HelpContextId = helpContext;
}

// Rounds halves away from zero, so 14.5 becomes 15 rather than being cut to 14.
int dlgParmBase::WholeNumber(const QString& text) { return int(std::lround(QV_STD::NumValue(text))); }

void dlgParmBase::finishBuild(QWidget* owner, const Finish& f)
{
    QWidget* c = client();
    cmdKeys.set(1, new QPushButton(QStringLiteral("&Ok"), c));
    cmdKeys.set(0, new QPushButton(f.cancel, c));
    cmdKeys[1]->setGeometry(8, f.keysTop, f.keysWidth, 28);
    cmdKeys[0]->setGeometry(8 + f.keysWidth + 12, f.keysTop, f.keysWidth, 28);
    // Key 2 is already in the array from the derived constructor, so this pass connects it along
    // with the two made above.
    cmdKeys.onEach([this](QPushButton* b, int i) {
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    });
    // Push buttons in a dialog are auto-default from the start; left so, Enter could press one
    // instead of moving the focus.
    for (int i = 0; i <= 2; ++i) cmdKeys[i]->setAutoDefault(false);
    setDefaultButton(nullptr);
    setCancelButton(cmdKeys[0]);

    bankBox_ = f.bank;
    afterChange_ = f.afterChange;
    afterLookup_ = f.afterLookup;
    okButton_ = cmdKeys[1];
    for (int i = 0; i <= f.lastCheck; ++i) chkParm[i]->installEventFilter(this);
    connect(chkParm[f.dtaCheck], &QCheckBox::toggled, this, [this] { applyDtaRule(); });

    std::vector<QWidget*> order = f.tabs;
    order.push_back(cmdKeys[1]);
    order.push_back(cmdKeys[0]);
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    c->setFixedSize(f.width, f.height);
    adjustSize();
    setFixedSize(size());
    QV_Sys::FormPlace(this, owner, 0, 0, 2);
}

void dlgParmBase::cmdKeys_Click(int index)
{
    switch (index) {
    case 1:
        SaveValues();
        accept();
        return;
    case 2:
        BankLookup();
        QV_STD::FocusSet(bankBox_);
        return;
    default:
        reject();
        return;
    }
}

void dlgParmBase::attachUpDown(UpDown* upDown, QLineEdit* box)
{
    for (QToolButton* b : {upDown->upButton(), upDown->downButton()})
        connect(b, &QToolButton::clicked, box, [box] { box->selectAll(); });
}

void dlgParmBase::BankLookup() { lookup(false); }

void dlgParmBase::lookup(bool leaving)
{
    if (inLookup_) return;
    inLookup_ = true;
    // What was typed so far survives the refresh at the end.
    TakeValues();
    const int n = ADR_U::AdrSearch(QStringLiteral("KRD"), QV_STD::RTrim(bankBox_->text()), -1, 0);
    if (n <= 0) {
        SetBank(QString(), 0);
    } else {
        const QString code = ADR_U::AdrName(n);
        bankBox_->setText(code);
        SetBank(code, n);
    }
    // Cleared before the focus moves below: a FocusOut of the bank box then finds no change and
    // starts no second look-up.
    changed_ = false;
    if (leaving) {
        // The focus is on its way to another control: it moves once it got there.
        QPointer<dlgParmBase> self(this);
        QWidget* target = afterLookup_;
        // The timer fires from the event loop, when the dialog may already be closed, for instance
        // by the click on Ok that took the focus away; hence the two tests.
        QTimer::singleShot(0, this, [self, target] {
            if (self && self->isVisible()) QV_STD::FocusSet(target);
        });
    } else {
        QV_STD::FocusSet(afterLookup_);
    }
    // With nothing found the box still holds the typed code until this puts the owner's empty one
    // there.
    ShowValues();
    inLookup_ = false;
}

void dlgParmBase::reject()
{
    RestoreOpened();
    rt::Form::reject();
}

bool dlgParmBase::eventFilter(QObject* watched, QEvent* e)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (box && changed_) QV_STD::FocusSet(afterChange_);
            else QV_STD::FocusSet(okButton_);
            // The key is consumed in both branches, so neither the control nor the dialog acts on
            // Enter as well.
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && box && box == bankBox_ && changed_) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Only a focus that moves inside the dialog leaves the box; a box or pick list
        // shown meanwhile does not.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) lookup(true);
    }
    return rt::Form::eventFilter(watched, e);
}

void dlgParmBase::buildWeight(QWidget* frame, bool editable)
{
    lblWichtung = new QLabel(QStringLiteral("&Wichtung der Belegzuweisung"), frame);
    lblWichtung->setGeometry(10, 50, 200, 22);
    cboWichtung = new QComboBox(frame);
    cboWichtung->setEditable(editable);
    cboWichtung->setGeometry(214, 50, 56, 22);
    lblWichtung->setBuddy(cboWichtung);
    cboWichtung->installEventFilter(this);
}

