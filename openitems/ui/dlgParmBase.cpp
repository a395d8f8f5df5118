#include "dlgParmBase.h"

#include "ADR_U.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "UpDown.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

dlgParmBase::dlgParmBase(QWidget* owner) : rt::Form(owner, rt::Form::Dialog) {}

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
    changed_ = false;
    if (leaving) {
        // The focus is on its way to another control: it moves once it got there.
        QPointer<dlgParmBase> self(this);
        QWidget* target = afterLookup_;
        QTimer::singleShot(0, this, [self, target] {
            if (self && self->isVisible()) QV_STD::FocusSet(target);
        });
    } else {
        QV_STD::FocusSet(afterLookup_);
    }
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
