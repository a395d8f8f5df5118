// Exchange tables (TAB-separated, or ";" with quoted fields for ".csv") and whole text
// files. One table is read and one written at a time.
#include "QV_FIL.h"
#include "QV_STD.h"

#include <QStringList>

namespace QV_FIL {

namespace {

struct Reader {
    int nr = 0;
    bool lfMode = false;
    QStringList lines;   // an LF-only file, split
    int index = 0;
    void close()
    {
        QV_STD::FileClose(nr);
        nr = 0;
        lfMode = false;
        lines.clear();
        index = 0;
    }
};
Reader reader;

int writerNr = 0;
QString writerSep;

} // namespace

QString FieldSep(const QString& path)
{
    return QV_STD::FileExt(path) == "csv" ? QStringLiteral(";") : QStringLiteral("\t");
}

int LineRead(const QString& path, int action)
{
    switch (action) {
    case 1: {
        reader.close();   // a table left open would keep others from writing it
        if (!QV_STD::FileExists(path)) return 0;
        reader.nr = QV_STD::FileOpen("i", path);
        if (reader.nr == 0) return 0;
        // An empty file is left where it is: it may be the caller's only copy.
        if (QV_STD::FileLof(reader.nr) == 0 || !QV_STD::FileLineInput(reader.nr, TxtLine)) {
            reader.close();
            return 0;
        }
        if (!TxtLine.contains('\n')) return 1;
        // No CR in the first line: LF line ends, and the whole file came in one read.
        reader.lines = TxtLine.split('\n');
        if (reader.lines.size() > 1 && reader.lines.last().isEmpty()) reader.lines.removeLast();
        reader.lfMode = true;
        reader.index = 0;
        TxtLine = reader.lines.first();
        return 1;
    }
    case 2:
        if (reader.nr == 0) return 0;
        if (reader.lfMode) {
            if (reader.index + 1 < reader.lines.size()) {
                TxtLine = reader.lines[++reader.index];
                return 1;
            }
        } else if (QV_STD::FileLineInput(reader.nr, TxtLine)) {
            return 1;
        }
        reader.close();
        return 0;
    case 0:
        reader.close();
        return 0;
    default:
        return 0;
    }
}

// In a ".csv" table every field is quoted; a quote inside a field is doubled so that
// a field may hold ";" and quotes and still read back whole.
QString FieldJoin(const QStringList& fields, const QString& sep)
{
    if (sep != ";") return fields.join(sep);
    QStringList q;
    q.reserve(fields.size());
    for (const QString& f : fields) q << QV_STD::Quote(QString(f).replace("\"", "\"\""));
    return q.join(sep);
}

// Splits at every separator and unquotes each field, as tables always were read; in a
// ";" table a field that opens with a quote runs to the quote that is followed by ";"
// or the line end, with doubled quotes read as one. A quote inside that is neither is
// kept, so tables of older versions, which did not double quotes, read as before.
QStringList FieldSplit(const QString& line, const QString& sep)
{
    QStringList out;
    if (sep != ";") {
        for (const QString& f : line.split(sep)) out << QV_STD::Unquote(f);
        return out;
    }
    const qsizetype n = line.size();
    qsizetype i = 0;
    for (;;) {
        bool done = false;
        if (i < n && line[i] == QChar('"')) {
            QString buf;
            for (qsizetype j = i + 1; j < n; ++j) {
                if (line[j] != QChar('"')) {
                    buf += line[j];
                } else if (j + 1 < n && line[j + 1] == QChar('"')) {
                    buf += QChar('"');
                    ++j;
                } else if (j + 1 == n || line[j + 1] == QChar(';')) {
                    out << buf;
                    i = j + 2;
                    done = true;
                    break;
                } else {
                    buf += QChar('"');
                }
            }
        }
        if (!done) {   // a plain field, or a quote that never closes
            qsizetype e = line.indexOf(QChar(';'), i);
            if (e < 0) e = n;
            out << QV_STD::Unquote(line.mid(i, e - i));
            i = e + 1;
        }
        if (i > n) break;
    }
    return out;
}

int TableWrite(const QString& action, const QString& path, const QStringList& fields)
{
    if (action == "init") {
        QV_STD::FileClose(writerNr);
        writerSep = FieldSep(path);
        writerNr = QV_STD::FileOpen("o", path);
        if (writerNr == 0) return 0;
        return QV_STD::FilePrint(writerNr, FieldJoin(fields, writerSep) + "\r\n") ? 1 : 0;
    }
    if (action == "data") {
        if (writerNr == 0) return 0;
        return QV_STD::FilePrint(writerNr, FieldJoin(fields, writerSep) + "\r\n") ? 1 : 0;
    }
    if (action == "clear") {
        QV_STD::FileClose(writerNr);
        writerNr = 0;
        return 1;
    }
    return 0;
}

void TextFileRead(const QString& path, QString& text)
{
    if (!QV_STD::FileExists(path)) {
        text.clear();
        return;
    }
    const int nr = QV_STD::FileOpen("i", path);
    if (nr == 0) return;
    text = QV_STD::FileInputAll(nr);
    QV_STD::FileClose(nr);
}

void TextFileWrite(const QString& path, const QString& text)
{
    if (text.isEmpty()) {
        QV_STD::FileKill(path);
        return;
    }
    const int nr = QV_STD::FileOpen("o", path);
    if (nr == 0) return;
    QV_STD::FilePrint(nr, text);
    QV_STD::FileClose(nr);
}

} // namespace QV_FIL
