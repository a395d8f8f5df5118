#include "DialogBoxes.h"

#include "Dialogs.h"

#include "CommonDialogs.h"
#include "Help.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

namespace rt {
namespace {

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
    // buttons there: a short note under a long title shows the title whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int title = QFontMetrics(QApplication::font()).horizontalAdvance(box.windowTitle())
                          + 3 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
        const QMargins m = grid->contentsMargins();
        grid->addItem(new QSpacerItem(title - m.left() - m.right(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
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
#include "OtherCopyWait.h"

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
