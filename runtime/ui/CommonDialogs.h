#pragma once
// The common dialogs -- file open and save, folder, font, printer and printer set-up --
// each a request through the replaceable dialog handler (Dialogs.h), so tests answer
// them with rt::test::MsgScript like message boxes:
//
//   rt::DialogReply r = rt::fileOpenDialog("Öffnen", dir, "", "Standard (*.tsv)|*.tsv");
//   if (r.answer == rt::Answer::Ok) open(r.text);          // full path of the choice
//
//   // in a test: the scripted reply is the chosen file's path
//   MsgScript s{{"Öffnen", Answer::Ok, dir + "/a.tsv", rt::DialogRequest::FileOpen}};
//
// Filters are one string of description|pattern pairs, several patterns of one entry
// joined by ";", so a caller keeps its filter as a single constant.
#include "Dialogs.h"

class QAbstractProxyModel;
class QObject;
class QPrinter;
class QTranslator;

namespace rt {

// A German program whatever the system's locale: dates, weekdays and numbers are
// formatted the German way, and Qt's own texts (buttons of message boxes, the file
// dialog) come from Qt's German translations where they are installed. Gives the
// translator installed, owned by the application; null when none is installed.
QTranslator* useGerman();

DialogReply fileOpenDialog(const QString& title, const QString& directory, const QString& fileName,
                           const QString& filter, int flags = DialogRequest::MustExist);
DialogReply fileSaveDialog(const QString& title, const QString& directory, const QString& fileName,
                           const QString& filter, int flags = 0);
DialogReply folderDialog(const QString& title, const QString& directory);

struct FontChoice {
    QString name;
    int size = 9;
    bool bold = false, italic = false, underline = false;
};
// Shows the font dialog starting from `font`; on OK fills it and gives true.
bool fontDialog(FontChoice& font, int minSize, int maxSize, int flags = 0);

// Print dialog (setup false) or printer set-up dialog (setup true). copies > 0 presets
// the number of copies; on OK copies holds the chosen number. The choice becomes the
// settings of rt::printer().
bool printerDialog(bool setup, int& copies);

// The program's printer settings (printer, paper, orientation, copies) that the print
// layer uses.
QPrinter& printer();

// The entries of a "|" filter: descriptions and Qt name filters ("Dokumente (*.rtf *.txt)").
QStringList filterDescriptions(const QString& pipeFilter);
QStringList qtNameFilters(const QString& pipeFilter);

namespace detail {
// The file dialog's view of its file system model with the dates of the program's
// locale: the model itself writes them the system's way ("15 Dec 2026" under an
// English or C system locale).
QAbstractProxyModel* localDates(QObject* parent);

// Real dialogs for the default handler.
DialogReply showFileDialog(const DialogRequest& r);
DialogReply showFontDialog(const DialogRequest& r);
DialogReply showPrinterDialog(const DialogRequest& r);
} // namespace detail

} // namespace rt
