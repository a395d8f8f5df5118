#pragma once
// Opening documents and web addresses in the application the desktop associates with
// them, and starting the family's sibling programs.
//
//   rt::shellOpen("https://example.org/update");   // web page
//   rt::shellOpen("mailto:service@example.org");
//   rt::shellOpen(docPath);                          // an existing document
//   rt::startSibling("ADRESS");                      // program ADRESS beside this one
//
// Only http:, https: and mailto: addresses and existing documents are opened; a file
// that is executable, a directory, or any other scheme is refused. Sibling programs
// start only from the program directory and only when the code is a plain name of
// letters and digits, so a code taken from a file cannot run anything else.
#include <QString>
#include <QStringList>

#include <functional>

class QUrl;

namespace rt {

// Results as numbers callers compare against: above 32 done; 2 file not found;
// 5 refused; 31 no application could open it.
enum ShellResult { ShellNotFound = 2, ShellRefused = 5, ShellNoAssoc = 31, ShellDone = 33 };
int shellOpen(const QString& fileOrAddress);

// Starts <program dir>/<code> (".EXE" or no extension, name matched ignoring case)
// detached. False when the code is not a plain name, or no such program exists or
// starts.
bool startSibling(const QString& code, const QStringList& args = {});
bool isPlainProgramCode(const QString& code);

// Tests replace the desktop's opener and the process starter; an empty function
// restores the real one. Each returns the previous one.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener setUrlOpener(UrlOpener opener);
using ProgramStarter = std::function<bool(const QString& program, const QStringList& args)>;
ProgramStarter setProgramStarter(ProgramStarter starter);

} // namespace rt
