/*
 * Runs the print dialog as a modal question whose answer is left in globals. Ask presets the
 * copies and shows the form; the show event resets the result to cancelled and fills the boxes
 * from the globals. From then on ValuesRead copies the boxes back at each button press and when a
 * number box loses the focus, and ValuesShow refreshes them after a sub-dialog. The preview switch
 * does not wait for Start: a click on it goes through PreviewStore, which saves it at once.
 */
#include "dlgDrCopy.h"

#include "Busy.h"
#include "CMNDLG_dialogs.h"
#include "Fit.h"
#include "Globals.h"
#include "PrintDevice.h"
#include "PrnGlobals.h"
#include "QV_STD_widgets.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "UpDown.h"
#include "Windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>

dlgDrCopy::dlgDrCopy(QWidget* parent) : rt::Form(parent, rt::Form::Dialog)
{
    // Load.
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    setWindowTitle(QStringLiteral("Drucken"));
    RetKey = ChrEsc;
    if (AbEtk <= 0) AbEtk = 1;

    QWidget* c = client();
    lblInfo.set(1, new QLabel(QStringLiteral("Drucker:"), c));
    lblInfo.set(0, new QLabel(QStringLiteral("Druckername"), c));
    lblInfo[1]->setGeometry(8, 8, 60, 20);
    lblInfo[0]->setGeometry(70, 8, 250, 20);
    QFont bold = lblInfo[0]->font();
    bold.setBold(true);
    lblInfo[0]->setFont(bold);

    txtInfo = new QPlainTextEdit(c);
    txtInfo->setReadOnly(true);
    txtInfo->setFrameShape(QFrame::NoFrame);
    txtInfo->setFocusPolicy(Qt::NoFocus);
    QPalette tip = txtInfo->palette();
    tip.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    txtInfo->setPalette(tip);
    txtInfo->setGeometry(8, 32, 312, 52);

    lblCopies = new QLabel(QStringLiteral("&Kopien"), c);
    lblCopies->setGeometry(8, 96, 50, 24);
    txtData.set(0, new QLineEdit(QStringLiteral("0"), c));
    txtData[0]->setGeometry(60, 96, 28, 24);
    lblCopies->setBuddy(txtData[0]);
    UpDown1 = new UpDown(c, txtData[0], 0, 9);
    UpDown1->setGeometry(88, 96, 16, 24);

    lblEtkStart = new QLabel(QStringLiteral("Ab Etikett Nr"), c);
    lblEtkStart->setGeometry(120, 96, 80, 24);
    txtData.set(1, new QLineEdit(QStringLiteral("1"), c));
    txtData[1]->setGeometry(200, 96, 28, 24);
    lblEtkStart->setBuddy(txtData[1]);
    UpDown2 = new UpDown(c, txtData[1], 1, 9);
    UpDown2->setGeometry(228, 96, 16, 24);
    // The label start is read and shown, but no printer of this program asks for it.
    for (QWidget* w : {static_cast<QWidget*>(lblEtkStart), static_cast<QWidget*>(txtData[1]),
                       static_cast<QWidget*>(UpDown2)})
        w->hide();

    for (int i = 0; i <= 1; ++i) {
        QLineEdit* box = txtData[i];
        box->setAlignment(Qt::AlignRight);
        box->setMaxLength(1);
        QV_Sys::TxtEditAttach(box, FieldType(i));
        // After each change the single character is selected, so the next key replaces it.
        connect(box, &QLineEdit::textChanged, this, [this, box] {
            int key = 0;
            QV_Sys::TxtEdit(QStringLiteral("start"), key, FieldType(box == txtData[0] ? 0 : 1), maxLen_, box);
        });
        box->installEventFilter(this);
    }

    chkPreview = new QCheckBox(QStringLiteral("&Vorschau"), c);
    chkPreview->setGeometry(8, 132, 120, 24);
    chkPreview->installEventFilter(this);
    // clicked comes from the user or from click(), not from setChecked, so ValuesShow can set the
    // box without saving. The flag is set before the focus moves because the box's FocusOut,
    // handled in eventFilter, clears it and stores; the test below then finds nothing left to do,
    // and the switch is stored once.
    connect(chkPreview, &QCheckBox::clicked, this, [this] {
        previewClicked_ = true;
        QV_STD::FocusSet(cmdKeys[1]);
        // Not focused (clicked from code, or the window not active): stored at once.
        if (previewClicked_) {
            previewClicked_ = false;
            PreviewStore();
        }
    });

    cmdKeys.set(0, new QPushButton(QStringLiteral("Abbrechen"), c));
    cmdKeys.set(1, new QPushButton(QStringLiteral("&Start Ausdruck"), c));
    cmdKeys.set(2, new QPushButton(c));
    cmdKeys.set(3, new QPushButton(c));
    cmdKeys[2]->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    cmdKeys[2]->setToolTip(QStringLiteral("Druckerauswahl"));
    cmdKeys[3]->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdKeys[3]->setToolTip(QStringLiteral("Seite einrichten"));
    cmdKeys[2]->setGeometry(256, 92, 30, 30);
    cmdKeys[3]->setGeometry(290, 92, 30, 30);
    cmdKeys[1]->setGeometry(8, 160, 150, 28);
    cmdKeys[0]->setGeometry(170, 160, 150, 28);
    cmdKeys.onEach([this](QPushButton* b, int i) {
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    });
    setDefaultButton(cmdKeys[1]);
    setCancelButton(cmdKeys[0]);

    setTabOrder(txtData[0], chkPreview);
    setTabOrder(chkPreview, cmdKeys[1]);
    setTabOrder(cmdKeys[1], cmdKeys[0]);
    setTabOrder(cmdKeys[0], cmdKeys[2]);
    setTabOrder(cmdKeys[2], cmdKeys[3]);

    // The designed places hold where the texts fit; the client encloses the buttons.
    rt::rowToText({lblCopies, txtData[0], UpDown1}, 2);
    rt::growToText({chkPreview});
    rt::rowToText({cmdKeys[1], cmdKeys[0]}, 12);
    // The client is fixed first, so that adjustSize can size the window around it; only then is
    // that outer size fixed.
    client()->setFixedSize(rt::fitExtent(c, QSize(rt::toPx(4935) - 6, rt::toPx(2820) - 26), 8));
    adjustSize();
    setFixedSize(size());
    QV_Sys::FormPlace(this, parent, 0, 0, 2);
}

dlgDrCopy::~dlgDrCopy() = default;

bool dlgDrCopy::Ask(QWidget* owner, const QString& caption, const QString& info, int copies)
{
    dlgDrCopy dlg(owner ? owner : MainForm);
    dlg.setWindowTitle(caption);
    if (owner) dlg.setWindowIcon(owner->windowIcon());
    dlg.txtInfo->setPlainText(info);
    // Set before showModal, because the show event runs Activate, whose ValuesShow reads it.
    PrnCopies = copies;
    dlg.showModal();
    // Activate set this to 0, so closing the dialog without Start reads as cancelled.
    return PrnDlgOk == -1;
}

int dlgDrCopy::FieldType(int index) { return index == 0 ? 21 : 0; }

void dlgDrCopy::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // filling the boxes again then would overwrite entries not yet read into the globals.
    if (!e->spontaneous()) Activate();
}

void dlgDrCopy::Activate()
{
    RetKey = ChrEsc;
    PrnDlgOk = 0;
    ValuesShow();
    QV_STD::FocusSet(txtData[0]);
}

void dlgDrCopy::ValuesShow()
{
    lblInfo[0]->setText(Printer().DeviceName());
    // The box holds one digit, so larger presets are clamped: 12 shows as 9, and the next
    // ValuesRead makes PrnCopies 9 too.
    txtData[0]->setText(QString::number(std::clamp(PrnCopies, 0, 9)));
    txtData[1]->setText(QString::number(std::clamp(AbEtk, 1, 9)));
    chkPreview->setChecked(QV_Sys::PrnStdFlag);
}

// Text without leading digits becomes 0 here, so the globals alone cannot tell a bad entry from a
// real 0; copiesValid looks at the text again for that.
void dlgDrCopy::ValuesRead()
{
    // The whole part of each box's number, as its up-down reads it.
    PrnCopies = UpDown1->value();
    AbEtk = UpDown2->value();
    QV_Sys::PrnStdFlag = chkPreview->isChecked();
}

void dlgDrCopy::PreviewStore()
{
    rt::HourGlass wait;
    // Loaded first so that settings not edited here are saved back as stored; ValuesRead must
    // follow, or the loaded values could replace the switch just clicked.
    QV_Sys::SysVarFile(QStringLiteral("load"));
    ValuesRead();
    // Saving writes slot 7 of the page set-up from the preview switch.
    QV_Sys::PrnPage[7] = QV_Sys::PrnStdFlag ? 1 : 0;
    QV_Sys::SysVarFile(QStringLiteral("save"));
}

// Stricter than the up-down's reading: the whole trimmed text must convert, so an empty box or "-"
// fails, although value() gives 0 for both.
bool dlgDrCopy::copiesValid() const
{
    const QString t = txtData[0]->text().trimmed();
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok && v >= 0 && v <= 9;
}

void dlgDrCopy::focusAfterChoice()
{
    if (txtData[0]->isEnabled()) QV_STD::FocusSet(txtData[0]);
    else QV_STD::FocusSet(cmdKeys[1]);
}

void dlgDrCopy::cmdKeys_Click(int index)
{
    // Read for each button, cancel included. Choices 2 and 3 end in ValuesShow, which would
    // otherwise put older values back over the entries, and choice 2 needs the current PrnCopies.
    ValuesRead();
    switch (index) {
    case 1:
        // A copies entry that is no number of 0 to 9 is not printed on.
        if (!copiesValid()) {
            rt::beep();
            QV_STD::FocusSet(txtData[0]);
            return;
        }
        RetKey = ChrCr;
        retVal = 1;
        PrnDlgOk = -1;
        accept();
        return;
    case 2: {
        // The set-up variant hands no copies back: PrnCopies stays.
        int mode = 0, copies = PrnCopies + 1, result = 0;
        // PrnCopies counts further copies, while this call gets the total: 0 becomes 1, 2 becomes
        // 3.
        CMNDLG::PrinterDlg(mode, copies, result);
        rt::doEvents();
        ValuesShow();
        rt::doEvents();
        focusAfterChoice();
        return;
    }
    case 3:
        Windows::Open(Windows::Target::dlgDrParm, QStringLiteral("Seite einrichten"));
        ValuesShow();
        rt::doEvents();
        focusAfterChoice();
        return;
    default:
        RetKey = ChrEsc;
        retVal = 2;
        PrnDlgOk = 0;
        reject();
        return;
    }
}

bool dlgDrCopy::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == chkPreview) {
        if (e->type() == QEvent::FocusOut && previewClicked_) {
            previewClicked_ = false;
            PreviewStore();
        }
        return QDialog::eventFilter(watched, e);
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || (box != txtData[0] && box != txtData[1])) return QDialog::eventFilter(watched, e);
    UpDown* ud = box == txtData[0] ? UpDown1 : UpDown2;
    switch (e->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            if (key == Qt::Key_Up) ud->stepUp();
            else ud->stepDown();
            // Consumed, so the edit field does not act on the key as well.
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // With the digit selected, the next key replaces it; at a length limit of 1 it would
        // otherwise be refused.
        box->selectAll();
        break;
    case QEvent::FocusOut: {
        // Validate: no number, or above 9, keeps the focus in the box.
        const QString t = box->text().trimmed();
        bool ok = false;
        const int v = t.toInt(&ok);
        // A hidden box is let go, since a box that is not on screen cannot take the focus back.
        if (box->isVisible() && (!ok || v > 9)) {
            rt::beep();
            QPointer<QLineEdit> p(box);
            // The focus change is still under way inside FocusOut, so the return is queued for the
            // next pass of the event loop; the QPointer and the box as context cover a box
            // destroyed meanwhile.
            QTimer::singleShot(0, box, [p] {
                if (p) p->setFocus();
            });
        }
        ValuesRead();
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(watched, e);
}
