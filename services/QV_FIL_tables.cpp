// Exchange tables (TAB-separated, or ";" with quoted fields for ".csv") and whole text
// files. One table is read and one written at a time.
#include "QV_FIL.h"
#include "QV_STD.h"
#include "Codec.h"

#include <QStringList>

#include <vector>

namespace QV_FIL {

namespace {

struct Reader {
    int nr = 0;
    QStringList lines;   // the whole file, split at its line ends
    int index = 0;       // the line in TxtLine, from 0
    void close()
    {
        QV_STD::FileClose(nr);
        nr = 0;
        lines.clear();
        index = 0;
    }
};
Reader reader;

int writerNr = 0;
QString writerSep;

// A field loses its quotes only when it stands between two: a text that merely ends in
// a quote (Tür "hinten") keeps every character.
QString unquoteField(const QString& f)
{
    return f.size() >= 2 && f.front() == QChar('"') ? QV_STD::Unquote(f) : f;
}

} // namespace

QString FieldSep(const QString& path)
{
    return QV_STD::FileExt(path) == "csv" ? QStringLiteral(";") : QStringLiteral("\t");
}

namespace {

// A table's lines: CR LF, LF and CR each end one, also mixed in one file; a line end
// at the very end of the file adds no empty line.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype from = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QChar('\r') && c != QChar('\n')) continue;
        lines << text.mid(from, i - from);
        if (c == QChar('\r') && i + 1 < n && text[i + 1] == QChar('\n')) ++i;
        from = i + 1;
    }
    if (from < n) lines << text.mid(from);
    return lines;
}

// A table saved as UTF-8 with its byte-order mark: the mark is no part of the first
// title, and the text after it is read as UTF-8.
QString tableText(const QString& cp1252)
{
    static const QString bom = QStringLiteral("\u00EF\u00BB\u00BF");   // EF BB BF read one byte a character
    if (!cp1252.startsWith(bom)) return cp1252;
    return QString::fromUtf8(rt::toCp1252(cp1252.mid(bom.size())));
}

} // namespace

int LineRead(const QString& path, int action)
{
    switch (action) {
    case 1: {
        reader.close();   // a table left open would keep others from writing it
        if (!QV_STD::FileExists(path)) return 0;
        reader.nr = QV_STD::FileOpen("i", path);
        if (reader.nr == 0) return 0;
        // The file is read whole: every line is seen whatever ends it. An empty file is
        // left where it is: it may be the caller's only copy.
        reader.lines = splitLines(tableText(QV_STD::FileInputAll(reader.nr)));
        if (reader.lines.isEmpty()) {
            reader.close();
            return 0;
        }
        reader.index = 0;
        TxtLine = reader.lines.first();
        return 1;
    }
    case 2:
        if (reader.nr == 0) return 0;
        if (reader.index + 1 < reader.lines.size()) {
            TxtLine = reader.lines[++reader.index];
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

int LineNo() { return reader.nr != 0 ? reader.index + 1 : 0; }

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
        const QStringList parts = line.split(sep);
        out.reserve(parts.size());
        for (const QString& f : parts) out << unquoteField(f);
        return out;
    }
    // Room for every field at once: a line may hold thousands.
    out.reserve(line.count(QChar(';')) + 1);
    // Quotes come in runs. Scanning a run from some point on, its quotes pair up; an odd
    // one left at the end of the run closes the field when ";" or the line end follows
    // and is kept as text otherwise. So where a quoted field closes follows from the runs
    // alone, which are measured once here: the line is split in one pass, however many
    // quoted fields never close.
    const qsizetype n = line.size();
    auto quote = [&](qsizetype j) { return j < n && line[j] == QChar('"'); };
    std::vector<qsizetype> runEnd(size_t(n) + 1, 0);   // end of the quote run at j
    for (qsizetype j = n - 1; j >= 0; --j) runEnd[size_t(j)] = quote(j) ? (quote(j + 1) ? runEnd[size_t(j + 1)] : j + 1) : j;
    auto closesAt = [&](qsizetype from) {   // the closing quote when a scan enters a run at from
        const qsizetype e = runEnd[size_t(from)];
        return ((e - from) % 2 == 1 && (e == n || line[e] == QChar(';'))) ? e - 1 : qsizetype(-1);
    };
    // closeFrom[p]: the closing quote of a scan that starts at p, where p is not inside a
    // quote run (a run start counts as outside); -1 when the scan never closes.
    std::vector<qsizetype> closeFrom(size_t(n) + 1, -1);
    for (qsizetype p = n - 1; p >= 0; --p) {
        if (!quote(p)) {
            closeFrom[size_t(p)] = closeFrom[size_t(p + 1)];
        } else if (p == 0 || !quote(p - 1)) {
            const qsizetype c = closesAt(p);
            closeFrom[size_t(p)] = c >= 0 ? c : closeFrom[size_t(runEnd[size_t(p)])];
        }
    }
    qsizetype i = 0;
    for (;;) {
        bool done = false;
        if (quote(i)) {
            const qsizetype s = i + 1;
            qsizetype close = -1;
            if (quote(s)) {   // the opening quote's own run goes on
                close = closesAt(s);
                if (close < 0) close = closeFrom[size_t(runEnd[size_t(s)])];
            } else {
                close = closeFrom[size_t(s)];
            }
            if (close >= 0) {
                QString buf;
                buf.reserve(close - s);
                for (qsizetype j = s; j < close;) {
                    if (!quote(j)) {
                        qsizetype e = line.indexOf(QChar('"'), j);
                        if (e < 0 || e > close) e = close;
                        buf += QStringView(line).sliced(j, e - j);
                        j = e;
                        continue;
                    }
                    const qsizetype e = qMin(runEnd[size_t(j)], close + 1);
                    const qsizetype k = e - j;
                    // Pairs read as one quote each; a single one left is text, unless it
                    // is the closing quote.
                    const qsizetype keep = e == close + 1 ? (k - 1) / 2 : k / 2 + k % 2;
                    buf += QString(keep, QChar('"'));
                    j = e;
                }
                out << buf;
                i = close + 2;
                done = true;
            }
        }
        if (!done) {   // a plain field, or a quote that never closes
            qsizetype e = line.indexOf(QChar(';'), i);
            if (e < 0) e = n;
            out << unquoteField(line.mid(i, e - i));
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
