// The sort dialog of an address book.
#include "dlgDSort.h"

#include "ADR_F.h"
#include "CMNDLG_dialogs.h"
#include "Dialogs.h"
#include "Globals.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

using ADR_F::AdrHead;

namespace {

// Sizes here are in twips and become pixels through rt::toPx.
constexpr double InnerWidth = 6300, InnerHeight = 2760;
constexpr double LabelHeight = 255;

QRect twips(double left, double top, double width, double height)
{
    return QRect(rt::toPx(left), rt::toPx(top), rt::toPx(width), rt::toPx(height));
}

// The number is a direct index into the table without a check. Only 2 to 4 have a text; 0 and 1
// are null.
void msgShow(int no)
{
    static const char* texts[] = {
        nullptr, nullptr,
        "Keine Daten zum Einfügen!\rEventuell Reorganisation wählen",
        "Reorganisation  k o m p l e t t !",
        "Es müssen mindestens 2 Datensätze vorliegen!",
    };
    rt::MsgBox(QString::fromUtf8(texts[no]), rt::OkOnly, QStringLiteral("Stammdaten Reorganisation"));
}

} // namespace

// Builds the controls and reads the address head, whose group and record count supply the title
// and the progress range. The buttons stay hidden, because the lock is only taken when the dialog
// is first shown.
dlgDSort::dlgDSort(QWidget* parent) : rt::Form(parent, rt::Form::Dialog)
{
    // No control box: the close button (Esc) ends the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QWidget* c = client();
    c->setFixedSize(rt::toPx(InnerWidth), rt::toPx(InnerHeight));

    const char* captions[] = {"&Neue Daten einfügen (Update)", "&Reorganisation (Gesamt-Sortierung)", "", ""};
    const QRect places[] = {twips(240, 180, 3720, 420), twips(240, 720, 3720, 420), twips(4320, 180, 780, 420),
                            twips(5280, 180, 780, 420)};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), c);
        b->setGeometry(places[i]);
        b->setAutoDefault(false);
        b->setVisible(false);
        cmdKeys.set(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            // Button 3 is help. The others pass their index as the mode: 0 inserts new data, 1
            // sorts everything, 2 closes.
            if (i == 3) CmdExec(2);
            else CmdExec(1, i);
        });
    }
    cmdKeys[2]->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    cmdKeys[2]->setToolTip(QStringLiteral("Schließen"));
    cmdKeys[3]->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    cmdKeys[3]->setToolTip(QStringLiteral("Hilfe"));
    setCancelButton(cmdKeys[2]);

    // The letters act whichever button has the focus, also on a disabled one.
    bindLetter('U', 1, 0);
    bindLetter('R', 1, 1);
    bindLetter('S', 1, 2);
    bindLetter('I', 2, 0);

    ProgressBar1 = new QProgressBar(c);
    ProgressBar1->setTextVisible(false);
    lblStatus = new QLabel(c);
    lblStatus->setGeometry(twips(60, InnerHeight - 60 - LabelHeight, InnerWidth - 120, LabelHeight));
    lblSM = new QLabel(c);
    lblSM->setGeometry(twips(60, InnerHeight - 60 - 2 * LabelHeight, InnerWidth - 120, LabelHeight));

    // Load.
    if (MainForm) setWindowIcon(MainForm->windowIcon());
    ADR_F::AdrFile("get", 0);
    setWindowTitle(QStringLiteral("Daten Sortierung Adressen (2007) - ") + AdrHead.Grp.str());
    StatusText(QStringLiteral("Datenzugriff.. bitte warten!"));
    Start.fill(0);
    ProgressBar1->setVisible(false);
    // The upper end is at least 1, so an empty address book still gives a valid range of 1 to 1.
    ProgressBar1->setRange(1, std::max<int>(1, AdrHead.anzd));
    ProgressBar1->setValue(1);
    const double w = InnerWidth - 240;
    ProgressBar1->setGeometry(twips((InnerWidth - w) / 2, 1320, w, 255));
    adjustSize();
    if (parent) {
        const QRect o = parent->frameGeometry();
        // Centres the dialog on its parent, which needs the final size from adjustSize. A parent
        // centre of 500, 400 and a size of 420 by 184 give the corner 290, 308.
        move(o.center() - QPoint(width() / 2, height() / 2));
    }
}

dlgDSort::~dlgDSort() { unload(); }

void dlgDSort::showEvent(QShowEvent* e)
{
    rt::Form::showEvent(e);
    if (!activated_) Form_Activate();
}

// Runs once, on the first showing. Without the lock the buttons stay hidden and the dialog closes
// itself.
void dlgDSort::Form_Activate()
{
    if (activated_) return;
    // Set before any other work, so a further show event cannot request the lock a second time.
    activated_ = true;
    LockHeld = ADR_F::AdrFile("lock", 0) == 1;
    if (!LockHeld) {
        ready_ = true;
        closeSoon();
        return;
    }
    for (int i = 0; i < 4; ++i) cmdKeys[i]->setVisible(true);
    // The insert button is offered only if the test finds new data; Start is later handed to
    // SortStart as well.
    cmdKeys[0]->setEnabled(AdrSort::NewDataTest(Start));
    lblSM->clear();
    StatusText(QStringLiteral("Auswahl Reorganisationsmodus"));
    cmdKeys[1]->setFocus();
    ready_ = true;
}

void dlgDSort::StatusText(const QString& text)
{
    lblStatus->setText(text);
    // Paints at once, so the text appears even if long work follows before the event loop runs
    // again.
    lblStatus->repaint();
}

// Group 1 passes its item on as the mode, so 1, 2 means close. Group 2 is help whatever the item,
// and other groups do nothing.
void dlgDSort::Dispatch(int group, int item)
{
    if (group == 1) CmdExec(1, item);
    else if (group == 2) CmdExec(2);
}

// Common entry for buttons and letters. Calls are ignored before the activation is finished,
// during a run, while closing and without the lock.
void dlgDSort::CmdExec(int action, int mode)
{
    if (closing_ || running_ || !ready_ || !LockHeld) return;
    if (action == 2) {
        CMNDLG::HelpShow(QStringLiteral("QVWSW.HLP"), HelpContext);
        return;
    }
    if (action != 1) return;
    // Reads the head again, so the count tested and sorted is the current one and not that of the
    // constructor.
    ADR_F::AdrFile("get", 0);
    const int n = AdrHead.anzd;
    ProgressBar1->setMaximum(std::max(1, n));
    if (n < 2) {
        msgShow(4);
        closeSoon();
        return;
    }
    if (mode == 2) {
        closeSoon();
        return;
    }

    AdrSort::Display show;
    show.progress = [this](int p) { ProgressBar1->setValue(p); };
    show.progressVisible = [this](bool on) { ProgressBar1->setVisible(on); };
    show.status = [this](const QString& t) { StatusText(t); };
    show.order = [this](const QString& t) {
        lblSM->setText(t);
        lblSM->repaint();
    };
    // The buttons rest while the run lets window events through.
    bool enabled[4];
    // The states are saved because the insert button may already be disabled; switching all four
    // back on would wrongly offer it.
    for (int i = 0; i < 4; ++i) {
        enabled[i] = cmdKeys[i]->isEnabled();
        cmdKeys[i]->setEnabled(false);
    }
    // Disabled buttons do not stop the letters, so this flag keeps a second run from starting
    // inside the first.
    running_ = true;
    bool gotLock = false;
    Result = AdrSort::SortStart(mode == 0 ? AdrSort::Update : AdrSort::Full, n, Start, show, &gotLock);
    running_ = false;
    for (int i = 0; i < 4; ++i) cmdKeys[i]->setEnabled(enabled[i]);

    if (mode == 0) {
        // A result of 0 leaves the dialog open after the message, so the user can pick the full
        // reorganisation instead.
        if (Result == 0) {
            msgShow(2);
            return;
        }
        closeSoon();
        return;
    }
    // The completion message depends on the lock flag reported by SortStart; the dialog closes
    // either way.
    if (gotLock) msgShow(3);
    closeSoon();
}

// The flag lets only the first call queue a closing, and CmdExec refuses work from then on. With
// this as the timer's context, nothing runs if the dialog is destroyed first.
void dlgDSort::closeSoon()
{
    if (closing_) return;
    closing_ = true;
    // Queued: the dialog may be asked to close before its modal loop runs.
    QTimer::singleShot(0, this, [this] { done(0); });
}

void dlgDSort::done(int r)
{
    // The lock is given back before the base class ends the dialog.
    unload();
    rt::Form::done(r);
}

// Called from both done and the destructor. Clearing LockHeld makes the second call do nothing,
// and a dialog that never got the lock does not release it.
void dlgDSort::unload()
{
    if (!LockHeld) return;
    ADR_F::AdrFile("unlock", 0);
    LockHeld = false;
}
