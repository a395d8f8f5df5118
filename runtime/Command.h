#pragma once
// The file procedures take their command as a word ("open", "get", "put" …). A word a
// procedure does not know is a fault of the calling code: a debug build (the tests' and
// the sanitizer build) stops there, so that a misspelt word fails a test instead of
// "succeeding" unseen; a release build answers with the procedure's own result.
#include <QString>
#include <QtGlobal>

namespace rt {

inline int UnknownCommand(const char* procedure, const QString& cmd, int result)
{
#ifndef QT_NO_DEBUG
    qFatal("%s: unknown command word \"%s\"", procedure, qPrintable(cmd));
#else
    Q_UNUSED(procedure);
    Q_UNUSED(cmd);
#endif
    return result;
}

} // namespace rt
