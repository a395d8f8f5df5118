#include "DialogBoxes.h"

#include "Dialogs.h"

#include "CommonDialogs.h"
#include "Help.h"
#include "OtherCopyWait.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>

#include <memory>
#include <optional>
#include <vector>

namespace rt {
namespace {

// What the box itself does to the other windows while it is up (it takes the activation,
// the focus and the pointer) and timers: held back, they are not given later. Once the
// box is gone the window system tells the windows how things stand then, and a timer
// simply comes again.
bool staleOnceTheBoxIsGone(QEvent::Type t)
{
    switch (t) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::FocusAboutToChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::Timer: return true;
    default: return false;
    }
}

// The events that reach a window's own code: those above, and what lasts: a new size,
// place or state, a close request, a posted layout request and input. Repaints are not
// among them.
bool runsWindowCode(QEvent::Type t)
{
    if (staleOnceTheBoxIsGone(t)) return true;
    switch (t) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::WindowStateChange:
    case QEvent::Close:
    case QEvent::LayoutRequest:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop: return true;
    default: return false;
    }
}

// A box shown inside a wait for another copy runs its own event loop, but the command
// that waits is still half done: while the box is up, the other windows stay as in the
// wait itself. Their events that would run their code are held back and the lasting
// ones (a new size or place, a layout request, input, a close request) are posted to
// them again, in order, once the box is gone, for the event loop to deliver; the box
// itself takes keys and mouse and paints, and every window stays painted.
class HoldBack : public QObject {
public:
    explicit HoldBack(QWidget* box) : box_(box) { QCoreApplication::instance()->installEventFilter(this); }
    ~HoldBack() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (Held& h : held_)
            if (h.to) QCoreApplication::postEvent(h.to, h.event.release());
    }
    HoldBack(const HoldBack&) = delete;
    HoldBack& operator=(const HoldBack&) = delete;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!runsWindowCode(e->type())) return false;
        const QWidget* w = windowPart(o);
        // Objects of no window (the run time's own) go on; so does the box.
        if (!w || w == box_ || box_->isAncestorOf(w)) return false;
        if (!staleOnceTheBoxIsGone(e->type())) held_.push_back({o, std::unique_ptr<QEvent>(e->clone())});
        return true;
    }

private:
    // The widget an object is, or belongs to.
    static const QWidget* windowPart(const QObject* o)
    {
        for (; o; o = o->parent())
            if (o->isWidgetType()) return static_cast<const QWidget*>(o);
        return nullptr;
    }
    struct Held {
        QPointer<QObject> to;
        std::unique_ptr<QEvent> event;
    };
    QWidget* box_;
    std::vector<Held> held_;
};

DialogReply showMessage(const DialogRequest& r)
{
    QMessageBox box;
    box.setWindowTitle(r.title.isEmpty() ? QApplication::applicationDisplayName() : r.title);
    box.setText(r.text);
    switch (r.style & 0x70) {
    case Critical: box.setIcon(QMessageBox::Critical); break;
    case Question: box.setIcon(QMessageBox::Question); break;
    case Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Information: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct B { QMessageBox::StandardButton b; Answer a; };
    std::vector<B> buttons;
    switch (r.style & 0x7) {
    case OkCancel: buttons = {{QMessageBox::Ok, Answer::Ok}, {QMessageBox::Cancel, Answer::Cancel}}; break;
    case AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, Answer::Abort}, {QMessageBox::Retry, Answer::Retry}, {QMessageBox::Ignore, Answer::Ignore}};
        break;
    case YesNoCancel:
        buttons = {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}, {QMessageBox::Cancel, Answer::Cancel}};
        break;
    case YesNo: buttons = {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}}; break;
    case RetryCancel: buttons = {{QMessageBox::Retry, Answer::Retry}, {QMessageBox::Cancel, Answer::Cancel}}; break;
    default: buttons = {{QMessageBox::Ok, Answer::Ok}}; break;
    }
    for (const B& b : buttons) box.addButton(b.b);
    const int def = (r.style & DefaultButton3) ? 2 : (r.style & DefaultButton2) ? 1 : 0;
    if (def < int(buttons.size())) box.setDefaultButton(buttons[def].b);
    if (r.style & HelpButton) box.addButton(QMessageBox::Help);
    // At least as wide as its title in the title bar, beside the window's icon and
    // buttons there: a short note under a long title shows the title whole. Window
    // managers draw the title bold, with an icon, three buttons and their margins beside it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int title = QFontMetrics(bold).horizontalAdvance(box.windowTitle())
                          + 7 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
        const QMargins m = grid->contentsMargins();
        grid->addItem(new QSpacerItem(title - m.left() - m.right(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    // A text taller than half the screen (a long error log) scrolls inside the box, so
    // that the box and its buttons stay on the screen.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int tallest = screen ? screen->availableGeometry().height() / 2 : 0;
    if (label && grid && tallest > 0 && label->sizeHint().height() > tallest) {
        int row = 0, col = 0, rows = 1, cols = 1;
        const int at = grid->indexOf(label);
        if (at >= 0) {
            grid->getItemPosition(at, &row, &col, &rows, &cols);
            grid->removeWidget(label);
            auto* scroll = new QScrollArea(&box);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setWidget(label);
            scroll->setMinimumWidth(label->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
            scroll->setFixedHeight(tallest);
            grid->addWidget(scroll, row, col, rows, cols);
        }
    }
    std::optional<HoldBack> hold;
    if (waiting()) hold.emplace(&box);
    box.exec();
    // The Help button opens the help page and leaves the box open.
    while ((r.style & HelpButton) && box.standardButton(box.clickedButton()) == QMessageBox::Help) {
        openHelpWindow(QStringLiteral("QVWSW.HLP"), r.helpContext);
        box.exec();
    }
    const auto clicked = box.standardButton(box.clickedButton());
    for (const B& b : buttons)
        if (b.b == clicked) return {b.a, {}, {}};
    // Closed with Escape or the window's close button.
    const bool hasCancel = std::any_of(buttons.begin(), buttons.end(), [](const B& b) { return b.a == Answer::Cancel; });
    return {hasCancel ? Answer::Cancel : buttons.back().a, {}, {}};
}

} // namespace

DialogReply defaultDialogHandler(const DialogRequest& r)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return {Answer::Cancel, {}, {}};
    switch (r.kind) {
    case DialogRequest::Message: return showMessage(r);
    case DialogRequest::Input: {
        bool ok = false;
        QString t = QInputDialog::getText(nullptr, r.title, r.text, QLineEdit::Normal, r.defaultText, &ok);
        return {ok ? Answer::Ok : Answer::Cancel, ok ? t : QString(), {}};
    }
    case DialogRequest::FileOpen:
    case DialogRequest::FileSave:
    case DialogRequest::Folder: return detail::showFileDialog(r);
    case DialogRequest::Font: return detail::showFontDialog(r);
    case DialogRequest::Printer:
    case DialogRequest::PrinterSetup: return detail::showPrinterDialog(r);
    case DialogRequest::Help: return openHelpWindow(r.text, r.helpContext) ? DialogReply{Answer::Ok, {}, {}}
                                                                         : DialogReply{Answer::Cancel, {}, {}};
    }
    return {Answer::Cancel, {}, {}};
}

} // namespace rt

#include "AltKeys.h"
#include "Busy.h"

namespace rt {

void installWindowHooks()
{
    installAltKeys();
    setDialogHandler(defaultDialogHandler);
    setBusyHook([](bool on) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
        else QApplication::restoreOverrideCursor();
    });
    setEventsHook([] {
        // Inside a wait for another copy only the widgets' pending repaints run (they
        // come as posted update requests): a window's own handlers would run in the
        // middle of the command that waits.
        if (waiting()) QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        else QCoreApplication::processEvents();
    });
}

} // namespace rt
