/*
 * Turns message and input boxes into a DialogRequest, passes it through showDialog to the one
 * handler of the process, and reduces the reply to a button or a text.
 */
#include "Dialogs.h"

#include <QtGlobal>

namespace rt {
namespace {

DialogHandler& currentHandler()
{
    // Built on first use, so a handler can be installed even while other static objects are still
    // being set up.
    static DialogHandler h;
    return h;
}

} // namespace

DialogHandler setDialogHandler(DialogHandler handler)
{
    DialogHandler prev = currentHandler();
    currentHandler() = std::move(handler);
    return prev;
}

DialogReply showDialog(const DialogRequest& request)
{
    if (currentHandler()) return currentHandler()(request);
    // No window tier to ask: the question is logged and taken as cancelled.
    qWarning("%s: %s", qUtf8Printable(request.title), qUtf8Printable(request.text));
    return {Answer::Cancel, {}, {}};
}

Answer MsgBox(const QString& text, int style, const QString& title, int helpContext)
{
    DialogRequest r;
    r.kind = DialogRequest::Message;
    r.text = text;
    r.style = style;
    r.title = title;
    r.helpContext = helpContext;
    return showDialog(r).answer;
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok)
{
    DialogRequest r;
    r.kind = DialogRequest::Input;
    r.text = prompt;
    r.title = title;
    r.defaultText = defaultText;
    DialogReply reply = showDialog(r);
    // Any answer but Ok drops the reply's text; an accepted empty text is told from that only by
    // ok.
    const bool accepted = reply.answer == Answer::Ok;
    if (ok) *ok = accepted;
    return accepted ? reply.text : QString();
}

} // namespace rt
