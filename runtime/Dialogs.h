#pragma once
// Message boxes, input boxes and the common dialogs all go through one replaceable
// handler: the window tier installs real Qt dialogs at start-up (DialogBoxes.h), tests
// install a script that answers each expected dialog and fails on any other. Without a
// handler a dialog is logged and answered Cancel. Never call QMessageBox directly.
#include <QString>
#include <QStringList>

#include <functional>

namespace rt {

// Button sets, icons and default buttons, combined with | into one style number that a
// caller passes (or keeps in a table) for each message.
enum MsgStyle : int {
    OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
    Critical = 16, Question = 32, Exclamation = 48, Information = 64,
    DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512,
    HelpButton = 16384,   // a Help button that opens the help page of helpContext
};

enum class Answer : int { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct DialogRequest {
    enum Kind { Message, Input, FileOpen, FileSave, Folder, Font, Printer, PrinterSetup, Help };
    // File dialog flags.
    enum Flag { MustExist = 1, PromptCreate = 2, OverwritePrompt = 4,
                FixedPitchOnly = 8, ScalableOnly = 16 };
    Kind kind = Message;
    QString text;          // message or prompt
    QString title;
    int style = OkOnly;    // MsgStyle bits for messages
    int helpContext = 0;
    QString defaultText;   // input default, initial file name
    QString filter;        // file dialogs: "Text (*.txt)|*.txt|Alle (*.*)|*.*"
    QString directory;     // file and folder dialogs: start directory
    QStringList extra;     // kind-specific details, see below
    int flags = 0;         // Flag bits
    // extra by kind -- Font: name, size, bold, italic, underline ("1"/"0"), min size,
    // max size. Printer, PrinterSetup: copies. Help: (none; text = help file,
    // helpContext = the topic).
};

struct DialogReply {
    Answer answer = Answer::Cancel;
    QString text;          // input text, chosen file (full path) or folder, font or printer name
    QStringList extra;     // kind-specific results -- Font: name, size, bold, italic,
                           // underline. Printer, PrinterSetup: copies, printer name.
};

using DialogHandler = std::function<DialogReply(const DialogRequest&)>;

// Installs a handler and returns the previous one. An empty handler leaves dialogs
// unanswered (logged, Cancel).
DialogHandler setDialogHandler(DialogHandler handler);
DialogReply showDialog(const DialogRequest& request);

// The message box: returns the button pressed.
Answer MsgBox(const QString& text, int style = OkOnly, const QString& title = QString(), int helpContext = 0);

// The input box: the text typed, or "" on Cancel (ok tells them apart).
QString InputBox(const QString& prompt, const QString& title = QString(),
                 const QString& defaultText = QString(), bool* ok = nullptr);

} // namespace rt
