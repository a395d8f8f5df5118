#pragma once
// Reading a printed PDF back with the poppler tools: page count, the text of one page,
// the images of one page; and the program's printer pointed at a PDF file for a scope.
//
//   pdf::ScopedOutput output(file);
//   EXPECT_EQ(pdf::pages(file), 3);
//   EXPECT_TRUE(pdf::text(file, 2).contains("Summe"));
#include "CommonDialogs.h"

#include <QPrinter>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace pdf {

// The printer's output (format and file) as it is when made, given back when it goes;
// given a file, the printer writes PDF there meanwhile. So no later test prints into
// the folder of one that has ended.
class ScopedOutput {
public:
    ScopedOutput() : format_(rt::printer().outputFormat()), file_(rt::printer().outputFileName()) {}
    explicit ScopedOutput(const QString& file) : ScopedOutput()
    {
        rt::printer().setOutputFormat(QPrinter::PdfFormat);
        rt::printer().setOutputFileName(file);
    }
    ~ScopedOutput()
    {
        rt::printer().setOutputFormat(format_);
        rt::printer().setOutputFileName(file_);
    }
    ScopedOutput(const ScopedOutput&) = delete;
    ScopedOutput& operator=(const ScopedOutput&) = delete;

private:
    QPrinter::OutputFormat format_;
    QString file_;
};

inline QString run(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// 0 when the file is no readable PDF.
inline int pages(const QString& file)
{
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    for (const QString& line : info.split('\n'))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return 0;
}

// "Page size:" of pdfinfo, e.g. "595.276 x 841.89 pts (A4)".
inline QString pageSize(const QString& file)
{
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    for (const QString& line : info.split('\n'))
        if (line.startsWith(QLatin1String("Page size:"))) return line.mid(10).trimmed();
    return QString();
}

// Text of page n (from 1) in reading order, lines kept.
inline QString text(const QString& file, int n)
{
    return run(QStringLiteral("pdftotext"),
               {"-layout", "-f", QString::number(n), "-l", QString::number(n), file, "-"});
}

// Number of images drawn on page n.
inline int images(const QString& file, int n)
{
    const QStringList lines =
        run(QStringLiteral("pdfimages"), {"-list", "-f", QString::number(n), "-l", QString::number(n), file})
            .split('\n', Qt::SkipEmptyParts);
    return std::max(0, int(lines.size()) - 2);   // two lines of column headings
}

} // namespace pdf
