// The search dialog "Suche nach..".
#include "dlgSrcParm.h"

#include "Fit.h"
#include "Globals.h"
#include "QV_STD.h"
#include "QV_Sys_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int Fields = 5;
constexpr double RowTop = 120, RowStep = 315, RowHeight = 285;
constexpr double LabelLeft = 120, LabelWidth = 1200;
constexpr double FieldLeft = 1440, FieldWidth = 2460;
constexpr double ButtonLeft = 4080, ButtonWidth = 1215, ButtonHeight = 375;

} // namespace

dlgSrcParm::dlgSrcParm(QWidget* parent) : rt::Form(parent, rt::Form::Dialog)
{
    setWindowTitle(QStringLiteral("Suche nach.."));
    // No control box: only the two buttons (Enter, Esc) end the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    QFont f = font();
    f.setBold(true);
    setFont(f);

    QWidget* c = client();
    for (int i = 0; i < Fields; ++i) {
        const double top = RowTop + i * RowStep;
        auto* l = new QLabel(QStringLiteral("Feld %1").arg(i), c);
        l->setGeometry(rt::toPx(LabelLeft), rt::toPx(top), rt::toPx(LabelWidth), rt::toPx(RowHeight));
        auto* t = new QLineEdit(c);
        t->setGeometry(rt::toPx(FieldLeft), rt::toPx(top), rt::toPx(FieldWidth), rt::toPx(RowHeight));
        // The shared edit helper first, so that this dialog's focus handling (which
        // moves the text in) runs before the helper selects it.
        QV_Sys::TxtEditAttach(t, 0);
        t->installEventFilter(this);
        if (i > 0) {
            l->hide();
            t->hide();
        }
        lblData.set(i, l);
        txtData.set(i, t);
    }
    const char* captions[2] = {"&Abbruch", "&Start"};
    for (int i = 0; i <= 1; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), c);
        const double top = i == 1 ? RowTop : RowTop + ButtonHeight + 120;
        b->setGeometry(rt::toPx(ButtonLeft), rt::toPx(top), rt::toPx(ButtonWidth), rt::toPx(ButtonHeight));
        b->setAutoDefault(false);
        cmdKey.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKey_Click(i); });
    }
    setDefaultButton(cmdKey[1]);
    setCancelButton(cmdKey[0]);
    arrange();
}

void dlgSrcParm::arrange()
{
    // The label column is as wide as its widest shown caption; the fields, the buttons
    // and the dialog move right by what it grew beyond its designed width.
    int labelW = rt::toPx(LabelWidth);
    for (int i = 0; i < Fields; ++i)
        if (!lblData[i]->isHidden()) labelW = std::max(labelW, rt::textWidthNeeded(lblData[i]));
    const int grow = labelW - rt::toPx(LabelWidth);
    QWidget* c = client();
    for (int i = 0; i < Fields; ++i) {
        lblData[i]->resize(labelW, lblData[i]->height());
        txtData[i]->move(rt::toPx(FieldLeft) + grow, txtData[i]->y());
    }
    for (int i = 0; i <= 1; ++i) cmdKey[i]->move(rt::toPx(ButtonLeft) + grow, cmdKey[i]->y());
    rt::growToText({cmdKey[0], cmdKey[1]});
    const QSize designed(rt::toPx(ButtonLeft + ButtonWidth + 120) + grow,
                         rt::toPx(RowTop + (Fields - 1) * RowStep + RowHeight + 120));
    c->setFixedSize(rt::fitExtent(c, designed, rt::toPx(120)));
    adjustSize();
}

void dlgSrcParm::setField(int i, const QString& label, double width, int maxLength)
{
    if (!txtData[i]) return;
    lblData[i]->setText(label);
    lblData[i]->show();
    if (width > 0) txtData[i]->resize(rt::toPx(width), txtData[i]->height());
    if (maxLength > 0) txtData[i]->setMaxLength(maxLength);
    txtData[i]->show();
    arrange();
}

void dlgSrcParm::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    if (SrcFld < 0 || SrcFld >= Fields || txtData[SrcFld]->isHidden()) SrcFld = 0;
    txtData[SrcFld]->setText(SrcTxt);
    txtData[SrcFld]->setFocus();
    txtData[SrcFld]->selectAll();
}

bool dlgSrcParm::eventFilter(QObject* watched, QEvent* e)
{
    const int i = txtData.indexOf(watched);
    // Focus moving while the dialog closes does not change the answer.
    if (i >= 0 && e->type() == QEvent::FocusIn && !answered_ && i != SrcFld) {
        // The text goes along into the field the user moves to.
        txtData[i]->setText(txtData[SrcFld]->text());
        txtData[SrcFld]->clear();
        SrcFld = i;
    }
    if (i >= 0 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up) {
            if (i > 0) txtData[i - 1]->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (key == Qt::Key_Down) {
            if (i < Fields - 1 && !txtData[i + 1]->isHidden()) txtData[i + 1]->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return rt::Form::eventFilter(watched, e);
}

void dlgSrcParm::cmdKey_Click(int index)
{
    answered_ = true;
    if (index == 1) {
        RetKey = ChrCr;
        SrcTxt = QV_STD::RTrim(txtData[SrcFld]->text());
    } else {
        RetKey = ChrEsc;
        SrcTxt.clear();
    }
    accept();
}
