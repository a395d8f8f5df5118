/*
 * Builds the filter strings for the open and save dialogs and writes export tables line by line.
 * ExportWrite keeps one file number and separator between calls, so "init" must succeed before
 * "data" can write. Only "init" reads the path; "data" goes to the file opened last, until "clear"
 * closes it.
 */
#include "CMNDLG.h"

#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace CMNDLG {

namespace {
const QString AllFiles = QStringLiteral("|Alle Dateien (*.*)|*.*");

// State of the export writer between its calls.
struct ExportState {
    QString sep = QStringLiteral("\t");
    QString ext;
    int fileNr = 0;
};
ExportState& exportState()
{
    static ExportState s;
    return s;
}
} // namespace

QString OpenFilter(const QString& filter)
{
    if (filter.isEmpty())
        return QStringLiteral("Dokumente (*.rtf;*.txt)|*.rtf;*.txt|Formatierte Dokumente (*.rtf)|*.rtf|"
                              "Ascii Dokumente (*.txt)|*.txt")
            + AllFiles;
    if (filter.contains('|')) return filter + AllFiles;
    // Both %1 take the pattern: "*.csv" gives "Standard (*.csv)|*.csv" before the all-files entry.
    return QStringLiteral("Standard (%1)|%1").arg(filter) + AllFiles;
}

QString SaveFilter(const QString& filter)
{
    if (filter.isEmpty())
        return QStringLiteral("Dokumente (*.rtf)|*.rtf|ASCII Texte (*.txt)|*.txt|Standard Dokumente (*.rtf;*.txt)|"
                              "*.rtf;*.txt")
            + AllFiles;
    if (filter.contains('|')) return filter + AllFiles;
    return QStringLiteral("Standard (%1)|%1|Dokumente (*.rtf;*.txt)|*.rtf;*.txt").arg(filter) + AllFiles;
}

int ExportWrite(const QString& action, const QString& path, QStringList& fields, int count, bool dosText)
{
    ExportState& s = exportState();
    auto writeLine = [&]() {
        if (s.fileNr == 0) return 0;
        QStringList line;
        for (int i = 1; i <= count; ++i) {
            // Indexing past the list's end is not allowed, while value(i) gives an empty column:
            // with count 3 and two entries, column 1 is filled and 2 and 3 stay empty.
            if (dosText && i < fields.size()) QV_STD::OemToAnsi(fields[i]);
            line << fields.value(i);
        }
        return QV_STD::FilePrint(s.fileNr, QV_FIL::FieldJoin(line, s.sep) + QStringLiteral("\r\n")) ? 1 : 0;
    };
    if (action == "init") {
        // An export still open is closed first, as its number is about to be overwritten.
        if (s.fileNr) QV_STD::FileClose(s.fileNr);
        s.ext = QV_STD::FileExt(path);
        s.sep = s.ext == "csv" ? QStringLiteral(";") : QStringLiteral("\t");
        s.fileNr = QV_STD::FileOpen(QStringLiteral("o"), path);
        // The stored number is now 0, so later "data" calls also return 0.
        if (s.fileNr == 0) return 0;
        return writeLine();
    }
    if (action == "data") return writeLine();
    if (action == "clear") {
        if (s.fileNr) QV_STD::FileClose(s.fileNr);
        s.fileNr = 0;
        return 1;
    }
    return 0;
}

} // namespace CMNDLG
