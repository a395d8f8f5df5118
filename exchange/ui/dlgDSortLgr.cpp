// The product index reorganisation dialog.
#include "dlgDSortLgr.h"

#include "CMNDLG_dialogs.h"
#include "Dialogs.h"
#include "LGR_F.h"
#include "MasterFile.h"
#include "QV_STD.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

using namespace LGR_F;

namespace {

// Lets the user run one of two sort jobs on the product index and reports the outcome. The
// constructor builds hidden buttons and ties the callbacks of job_ to the labels and the progress
// bar; the first show event takes the lock and only then shows the buttons. Buttons and letters
// alike go through cmdKeys_Click, which ignores input without the lock, to CmdExec, which runs the
// job and closes the dialog with 1 after a sort or 0 without one. The destructor gives the lock
// back.
const QString Title = QStringLiteral("Stammdaten Reorganisation");

void say(const QString& text) { rt::MsgBox(text, rt::OkOnly, Title); }

} // namespace

dlgDSortLgr::dlgDSortLgr(QWidget* owner) : rt::Form(owner, rt::Form::Dialog)
{
    setWindowTitle(QStringLiteral("Daten Sortierung Produkte (2007)"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    QWidget* c = client();
    c->setFixedSize(rt::toPx(5400), rt::toPx(2700));

    // The place in this array is the button index. The icon loop below adds 2 and 3, and
    // cmdKeys_Click switches on the same four numbers.
    const char* captions[] = {"&Neue Daten einfügen (Update)", "&Reorganisation (Gesamt-Sortierung)"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), c);
        b->setGeometry(rt::toPx(240), rt::toPx(180 + i * 500), rt::toPx(4920), rt::toPx(420));
        cmdKeys.set(i, b);
    }
    const QStyle::StandardPixmap icons[] = {QStyle::SP_DialogCancelButton, QStyle::SP_DialogHelpButton};
    const char* tips[] = {"Abbrechen", "Hilfe"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(c);
        b->setIcon(style()->standardIcon(icons[i]));
        b->setToolTip(QString::fromUtf8(tips[i]));
        b->setGeometry(rt::toPx(240 + i * 600), rt::toPx(1200), rt::toPx(480), rt::toPx(420));
        cmdKeys.set(2 + i, b);
    }
    // The buttons stay hidden until showEvent holds the lock, so nothing can be chosen while that
    // is still open.
    cmdKeys.onEach([this](QPushButton* b, int i) {
        b->setAutoDefault(false);
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, i] { cmdKeys_Click(i); });
    });
    setCancelButton(cmdKeys[2]);
    // The letters act whatever state the buttons are in.
    bindLetter('U', [this] { cmdKeys_Click(0); });
    bindLetter('R', [this] { cmdKeys_Click(1); });
    bindLetter('S', [this] { cmdKeys_Click(2); });
    bindLetter('H', [this] { cmdKeys_Click(3); });

    const double inner = 5400;
    lblStatus = new QLabel(c);
    lblStatus->setGeometry(rt::toPx(60), rt::toPx(2700 - 300), rt::toPx(inner - 120), rt::toPx(255));
    lblSM = new QLabel(c);
    lblSM->setGeometry(rt::toPx(60), rt::toPx(2700 - 570), rt::toPx(inner - 120), rt::toPx(255));
    StatusSet(QStringLiteral("Datenzugriff.. bitte warten!"));

    // The header has to be read first, because LgrHead.Anzahl sets the upper end of the progress
    // range. An empty file gives the range 1 to 1 instead of an end below its start.
    LgrFile("get", 0);
    ProgressBar1 = new QProgressBar(c);
    ProgressBar1->setRange(1, std::max<int>(1, LgrHead.Anzahl));
    ProgressBar1->setValue(1);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(rt::toPx(120), rt::toPx(1800), rt::toPx(inner - 240), rt::toPx(240));
    ProgressBar1->hide();

    job_.status = [this](const QString& s) { StatusSet(s); };
    job_.sortMode = [this](const QString& s) { lblSM->setText(s); };
    job_.progress = [this](int p) { ProgressBar1->setValue(p); };
    job_.progressShown = [this](bool on) { ProgressBar1->setVisible(on); };
}

dlgDSortLgr::~dlgDSortLgr()
{
    if (locked_) LgrFile("unlock", 0);
}

void dlgDSortLgr::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    if (activated_) return;
    activated_ = true;
    // The lock is requested at the first show, not in the constructor, so a dialog that is never
    // shown holds nothing. activated_ keeps a later show event from requesting it again.
    locked_ = LgrFile("lock", 0) == 1;
    // Closing is put off to the event loop, so that done does not run in the middle of the show
    // event.
    if (!locked_) {
        // Another copy works on the products: nothing to do here.
        QTimer::singleShot(0, this, [this] { done(0); });
        return;
    }
    for (int i = 0; i <= 3; ++i) cmdKeys[i]->show();
    cmdKeys[0]->setEnabled(job_.NewDataCheck());
    StatusSet(QStringLiteral("Auswahl Reorganisationsmodus"));
    ready_ = true;
}

// The repaint draws the label at once, so the text appears even while a running job keeps the
// event loop waiting.
void dlgDSortLgr::StatusSet(const QString& text)
{
    lblStatus->setText(text);
    lblStatus->repaint();
}

void dlgDSortLgr::cmdKeys_Click(int index)
{
    if (!locked_) return;
    switch (index) {
    case 0: CmdExec(1, 0); break;
    case 1: CmdExec(1, 1); break;
    case 2: CmdExec(1, 2); break;
    case 3: CmdExec(2, 0); break;
    default: break;
    }
}

void dlgDSortLgr::buttonsEnabled(bool on)
{
    for (int i = 0; i <= 3; ++i) cmdKeys[i]->setEnabled(on);
}

void dlgDSortLgr::CmdExec(int cmd, int kind)
{
    if (cmd == 2) {
        CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), HelpContext);
        return;
    }
    if (cmd != 1) return;
    if (kind == 1) {
        // The reorganisation first mends a header that counts products the master file
        // does not hold (every other use refuses such a file), under the lock it holds.
        int from = 0, to = 0;
        if (LgrMendAhead(from, to) == 1 && from > 0)
            rt::MsgBox(master::DroppedText(QStringLiteral("Artikeldatei"), QV_STD::FileNative(LgrMasterPath()), from, to),
                       rt::OkOnly | rt::Information, Title);
    }
    // Read again after the mending above, so that the progress range and the test for two records
    // use the current count and not the one from the constructor.
    LgrFile("get", 0);
    ProgressBar1->setMaximum(std::max<int>(1, LgrHead.Anzahl));
    if (LgrHead.Anzahl < 2) {
        say(QStringLiteral("Es müssen mindestens 2 Datensätze vorliegen!"));
        done(0);
        return;
    }
    if (kind == 2) {
        done(0);
        return;
    }
    const bool update = kind == 0;
    // buttonsEnabled(true) switches on all four buttons, so the state that NewDataCheck gave the
    // update button is kept here and put back after the job.
    const bool hadUpdate = cmdKeys[0]->isEnabled();
    buttonsEnabled(false);
    const int r = job_.RunMode(update ? 1 : 2);
    buttonsEnabled(true);
    cmdKeys[0]->setEnabled(hadUpdate);
    if (r == LgrReorg::SortJob::Locked) {
        say(QString::fromUtf8("Die Indexdaten sind gesperrt – der Index wurde nicht sortiert!"));
        done(0);
        return;
    }
    // An update that inserted nothing leaves the dialog open with its lock, so the reorganisation
    // can be chosen next. An update that did insert something closes without a message.
    if (update && r == 0) {
        say(QString::fromUtf8("Keine Daten zum Einfügen!\rEventuell Reorganisation wählen"));
        return;
    }
    if (!update) say(QStringLiteral("Reorganisation  k o m p l e t t !"));
    done(1);
}
