// The search dialog "Suche nach..".
#include "dlgSrcParm.h"

#include "Globals.h"
#include "QV_STD.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

dlgSrcParm::dlgSrcParm(QWidget* parent) : rt::Form(parent, rt::Form::Dialog)
{
    setWindowTitle(QStringLiteral("Suche nach.."));
    QWidget* c = client();
    c->setFixedSize(rt::toPx(3200), rt::toPx(5 * 360 + 600));
    for (int i = 0; i <= 4; ++i) {
        auto* l = new QLabel(c);
        l->setGeometry(rt::toPx(120), rt::toPx(120 + i * 360), rt::toPx(1300), rt::toPx(300));
        auto* t = new QLineEdit(c);
        t->setGeometry(rt::toPx(1440), rt::toPx(120 + i * 360), rt::toPx(1000), rt::toPx(300));
        t->installEventFilter(this);
        // All fields start hidden. setField reveals those the caller wants, and showEvent relies
        // on this state to reject a field that was not set up.
        l->hide();
        t->hide();
        lblData.set(i, l);
        txtData.set(i, t);
    }
    const char* captions[2] = {"&Start", "&Abbruch"};
    for (int i = 0; i <= 1; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), c);
        b->setGeometry(rt::toPx(120 + i * 1500), rt::toPx(120 + 5 * 360), rt::toPx(1335), rt::toPx(375));
        b->setAutoDefault(false);
        cmdKeys.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    }
    setDefaultButton(cmdKeys[0]);
    setCancelButton(cmdKeys[1]);
    adjustSize();
}

void dlgSrcParm::setField(int i, const QString& label, double width, int maxLength)
{
    if (!txtData[i]) return;
    lblData[i]->setText(label);
    lblData[i]->show();
    txtData[i]->resize(rt::toPx(width), txtData[i]->height());
    txtData[i]->setMaxLength(maxLength);
    txtData[i]->show();
}

void dlgSrcParm::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // A start field that is out of range or was never shown is replaced by field 0.
    if (SrcFld < 0 || SrcFld > 4 || txtData[SrcFld]->isHidden()) SrcFld = 0;
    txtData[SrcFld]->setText(SrcTxt);
    txtData[SrcFld]->selectAll();
    // Comes last, when SrcFld already names this field, so the focus event moves no text.
    txtData[SrcFld]->setFocus();
}

bool dlgSrcParm::eventFilter(QObject* watched, QEvent* e)
{
    // Focus moving while the dialog closes does not change the answer.
    if (e->type() == QEvent::FocusIn && !answered_) {
        const int i = txtData.indexOf(watched);
        // Going from field 1 with "150" to field 3 puts "150" into field 3, empties field 1 and
        // makes SrcFld 3. A shorter maximum length in the new field cuts the text. Returning to
        // the current field changes nothing.
        if (i >= 0 && i != SrcFld) {
            // The text goes along into the field the user moves to.
            txtData[i]->setText(txtData[SrcFld]->text());
            txtData[SrcFld]->clear();
            SrcFld = i;
        }
    }
    return rt::Form::eventFilter(watched, e);
}

void dlgSrcParm::cmdKeys_Click(int index)
{
    answered_ = true;
    if (index == 0) {
        RetKey = ChrCr;
        SrcTxt = QV_STD::RTrim(txtData[SrcFld]->text());
    } else {
        RetKey = ChrEsc;
        SrcTxt.clear();
    }
    // Both buttons close with the same dialog result, so the caller has to tell them apart by
    // RetKey.
    accept();
}
