#include "PrintDevice.h"

#include "CommonDialogs.h"

#include <QFile>
#include "DocuSheets.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QStringList>

#include <algorithm>

PrintDevice::PrintDevice() : Font(QStringLiteral("Courier New"), 10)
{
    // Every printout of the program is laid out on A4.
    printer().setPageSize(QPageSize(QPageSize::A4));
    // The print fonts the settings name are fixed-pitch; where they are not installed a
    // fixed-pitch font takes their place, so that columns of blanks stay aligned.
    const QStringList mono = {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Nimbus Mono PS"};
    for (const char* name : {"Lucida Console", "Courier New", "Courier"})
        if (QFont::substitutes(QString::fromLatin1(name)).isEmpty()) QFont::insertSubstitutions(QString::fromLatin1(name), mono);
}

PrintDevice::~PrintDevice()
{
    // Whatever is still open when the program ends was never finished by its job.
    KillDoc();
}

QPrinter& PrintDevice::printer() const
{
    return rt::printer();
}

int PrintDevice::Orientation() const
{
    return printer().pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

void PrintDevice::SetOrientation(int orientation)
{
    printer().setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

int PrintDevice::Copies() const
{
    return printer().copyCount();
}

void PrintDevice::SetCopies(int copies)
{
    // The copies of an open document are fixed; they apply from the next one.
    copies = std::max(1, copies);
    if (copies != printer().copyCount() && !DocOpen()) printer().setCopyCount(copies);
}

QString PrintDevice::DeviceName() const
{
    const QPrinter& p = printer();
    if (p.outputFormat() == QPrinter::PdfFormat || p.printerName().isEmpty()) return QStringLiteral("PDF");
    return p.printerName();
}

double PrintDevice::twipsPerUnit(int scale, bool vertical) const
{
    switch (scale) {
    case Points: return 20.0;
    case Pixels: {
        const int dpi = vertical ? printer().logicalDpiY() : printer().logicalDpiX();
        return dpi > 0 ? 1440.0 / dpi : 1.0;
    }
    case Characters: return vertical ? 240.0 : 120.0;
    case Inches: return 1440.0;
    case Millimeters: return 56.7;
    case Centimeters: return 567.0;
    default: return 1.0;   // twips and user scale
    }
}

double PrintDevice::Convert(double value, int fromScale, int toScale, bool vertical) const
{
    return value * twipsPerUnit(fromScale, vertical) / twipsPerUnit(toScale, vertical);
}

// Text is measured as the sheets lay it out, so that what fits a line here fits there.
double PrintDevice::TextWidth(const QString& text) const
{
    const QFontMetricsF fm(Font, DocuSheets::layoutDevice());
    double px = 0;
    const QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split('\n');
    for (const QString& line : lines) px = std::max(px, fm.horizontalAdvance(line));
    return Convert(px * 1440.0 / DocuSheets::kDpi, Twips, ScaleMode);
}

double PrintDevice::TextHeight(const QString& text) const
{
    const QFontMetricsF fm(Font, DocuSheets::layoutDevice());
    const qsizetype lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).count('\n') + 1;
    return Convert(fm.lineSpacing() * double(lines) * 1440.0 / DocuSheets::kDpi, Twips, ScaleMode, true);
}

QPainter* PrintDevice::Page()
{
    if (!painter_) {
        auto p = std::make_unique<QPainter>();
        if (!p->begin(&printer())) return nullptr;
        painter_ = std::move(p);
    }
    return painter_.get();
}

void PrintDevice::NewPage()
{
    if (painter_) printer().newPage();
}

void PrintDevice::EndDoc()
{
    if (!painter_) return;
    painter_->end();
    painter_.reset();
}

void PrintDevice::KillDoc()
{
    if (!painter_) return;
    printer().abort();
    painter_->end();
    painter_.reset();
    // A PDF file cannot be taken back by the engine: what it wrote of the job goes.
    QPrinter& p = printer();
    if (p.outputFormat() == QPrinter::PdfFormat && !p.outputFileName().isEmpty()) QFile::remove(p.outputFileName());
}

PrintDevice& Printer()
{
    static PrintDevice device;
    return device;
}
