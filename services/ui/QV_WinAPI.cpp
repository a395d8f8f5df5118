/*
 * Thin window services over rt and Qt: wheel handling, a redraw switch, the caret position in a
 * text box and opening documents. EditLineNo and EditColumn both rest on caretLine, which works
 * out line, line start and position in one pass from the text layout. The other functions pass
 * their work on and keep no state here.
 */
#include "QV_WinAPI.h"

#include "Shell.h"
#include "Wheel.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QWheelEvent>

namespace QV_WinAPI {

void WheelHook(QWidget* control) { rt::wheelHook(control); }
void WheelUnhook(QWidget* control) { rt::wheelUnhook(control); }

int WheelProc(QWidget*, QEvent* event)
{
    if (event && event->type() == QEvent::Wheel) {
        rt::wheelToKeys(static_cast<QWheelEvent*>(event));
        return 0;
    }
    return 1;
}

void RedrawSet(QWidget* control, bool freeze)
{
    if (!control) return;
    if (freeze) {
        control->setUpdatesEnabled(false);
    } else {
        // Updates are not counted: one call with false ends the freeze, however many calls with
        // true came before. The repaint then draws immediately instead of waiting for the event
        // loop.
        control->setUpdatesEnabled(true);
        control->repaint();
    }
}

namespace {
// Visual line (0-based) and its first character position for the caret of a box.
bool caretLine(QWidget* box, int& line, int& lineStart, int& pos)
{
    QTextDocument* doc = nullptr;
    QTextCursor cur;
    if (auto* te = qobject_cast<QTextEdit*>(box)) {
        doc = te->document();
        cur = te->textCursor();
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(box)) {
        doc = pe->document();
        cur = pe->textCursor();
    }
    if (!doc) return false;
    pos = cur.selectionStart();
    const QTextBlock block = doc->findBlock(pos);
    line = 0;
    // Adds up the wrapped lines of the blocks before the caret; a block not laid out yet counts as
    // one. With a first block of three lines and the caret in the second line of the next, line is
    // 3 + 1 = 4, and EditLineNo gives 5.
    for (QTextBlock b = doc->begin(); b.isValid() && b != block; b = b.next())
        line += (b.layout() && b.layout()->lineCount() > 0) ? b.layout()->lineCount() : 1;
    lineStart = block.position();
    if (QTextLayout* lay = block.layout(); lay && lay->lineCount() > 0) {
        // The layout counts positions from the start of its block, so the block position is taken
        // off here and added again for lineStart.
        const QTextLine l = lay->lineForTextPosition(pos - block.position());
        if (l.isValid()) {
            line += l.lineNumber();
            lineStart = block.position() + l.textStart();
        }
    }
    return true;
}
} // namespace

int EditLineNo(QWidget* textBox)
{
    int line = 0, start = 0, pos = 0;
    return caretLine(textBox, line, start, pos) ? line + 1 : 0;
}

int EditColumn(QWidget* textBox)
{
    int line = 0, start = 0, pos = 0;
    // Counted from the start of the wrapped line, not of the paragraph: position 57 in a line
    // starting at 50 is column 8.
    return caretLine(textBox, line, start, pos) ? pos - start + 1 : 0;
}

int ShellOpen(QWidget*, const QString& fileOrAddress, const QString&) { return rt::shellOpen(fileOrAddress); }

} // namespace QV_WinAPI
