#include "dlgParmBase.h"

#include "ADR_U.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"
#include "UpDown.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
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

void dlgParmBase::buildKeys(QWidget* client, const QString& cancel, int top, int width)
{
    cmdKeys.set(1, new QPushButton(QStringLiteral("&Ok"), client));
    cmdKeys.set(0, new QPushButton(cancel, client));
    cmdKeys[1]->setGeometry(8, top, width, 28);
    cmdKeys[0]->setGeometry(8 + width + 12, top, width, 28);
    cmdKeys.onEach([this](QPushButton* b, int i) {
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    });
    for (int i = 0; i <= 2; ++i) cmdKeys[i]->setAutoDefault(false);
    setDefaultButton(nullptr);
    setCancelButton(cmdKeys[0]);
}
