#include "DocuSheets.h"

#include "QVPRNDOCU.h"
#include "QV_PRN.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The number of pages of a laid-out part up to its last line that shows anything: the
// empty line left of a page-break line never takes a sheet of its own when it is all
// that spills over. A part of nothing but empty lines keeps its first page.
int pagesWithText(const QTextDocument& doc)
{
    const int all = doc.pageCount();
    const double pageH = doc.pageSize().height();
    if (all <= 1 || pageH <= 0) return all;
    for (QTextBlock b = doc.lastBlock(); b.isValid(); b = b.previous()) {
        if (b.text().trimmed().isEmpty()) continue;
        const QTextLayout* lay = b.layout();
        const QRectF box = doc.documentLayout()->blockBoundingRect(b);
        if (!lay || lay->lineCount() == 0) return all;
        const QTextLine last = lay->lineAt(lay->lineCount() - 1);
        const double top = box.top() + last.y();
        return std::clamp(int(std::floor(top / pageH)) + 1, 1, all);
    }
    return 1;
}

// Lines of a part as the line printer counted them: its blocks, without the empty ones
// at its end.
int countedLines(const QTextDocument& doc)
{
    int n = doc.blockCount();
    for (QTextBlock b = doc.lastBlock(); b.isValid() && b.text().trimmed().isEmpty(); b = b.previous()) --n;
    return n;
}

// A page the line printer filled to its page length (or less) goes on one sheet: when
// the fonts it was printed with make its lines taller than the page model's, the
// spacing of its lines is narrowed step by step, down to 85 %, until it fits. What
// spills further was never one page of the model and flows on as it is.
void fitModelPage(QTextDocument& doc)
{
    if (QV_PRN::PrnPageLines <= 0 || pagesWithText(doc) <= 1) return;
    if (countedLines(doc) > QV_PRN::PrnPageLines + 2) return;   // the rows and a closing rule
    for (int percent = 98; percent >= 85; percent -= 2) {
        QTextCursor c(&doc);
        c.select(QTextCursor::Document);
        QTextBlockFormat f;
        f.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
        c.mergeBlockFormat(f);
        if (pagesWithText(doc) <= 1) return;
    }
}

} // namespace

// Fonts are measured for the layout at 1/96 inch with their design metrics, so that
// the lines break alike on every printer and on the screen.
QPaintDevice* DocuSheets::layoutDevice()
{
    static QImage metrics = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(3780);   // 96 per inch
        img.setDotsPerMeterY(3780);
        return img;
    }();
    return &metrics;
}


DocuSheets::DocuSheets(QVPRNDOCU& docu, QPrinter& printer) : docu_(docu)
{
    dpiX_ = printer.logicalDpiX() > 0 ? printer.logicalDpiX() : 1200;
    dpiY_ = printer.logicalDpiY() > 0 ? printer.logicalDpiY() : 1200;
    const QRectF paper = printer.paperRect(QPrinter::Point);
    paper_ = paper.size() * (kDpi / 72.0);
    offset_ = printer.pageRect(QPrinter::DevicePixel).topLeft() - printer.paperRect(QPrinter::DevicePixel).topLeft();

    // Sheet in twips; left and right margins are carried by the text as indents.
    const double W = paper.width() * 20.0, H = paper.height() * 20.0;
    bodyRect_ = twipsRect(0, double(docu.MarginTop), W, H - double(docu.MarginBottom));
    hdrRect_ = twipsRect(0, double(docu.HdrTop), W, double(docu.HdrBottom));
    ftrRect_ = twipsRect(0, H - double(docu.FtrTopDist), W, H - double(docu.FtrBottomDist));
    hdr_ = docu.HdrFlag && hdrRect_.height() > 0;
    ftr_ = docu.FtrFlag && ftrRect_.height() > 0;
    if (hdr_) header_ = layout(*docu.rtfHeader.document(), hdrRect_.size());
    if (ftr_) footer_ = layout(*docu.rtfFooter.document(), ftrRect_.size());

    if (docu.PictureLoaded && !docu.Picture.isNull()) {
        const double mmX = kDpi / 25.4, mmY = kDpi / 25.4;
        double w = double(docu.xSize), h = double(docu.ySize);
        if (w <= 0 || h <= 0) {   // the picture's own size
            const QImage& img = docu.Picture;
            w = img.width() * 1000.0 / std::max(1, img.dotsPerMeterX());
            h = img.height() * 1000.0 / std::max(1, img.dotsPerMeterY());
        }
        picRect_ = QRectF(docu.xPos * mmX, docu.yPos * mmY, w * mmX, h * mmY);
    }

    const std::vector<QVPRNDOCU::PagePart> parts = docu.PageParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].length <= 0) continue;   // nothing between two breaks, or after the last
        docu.PrintBufferLoad(parts[i]);
        Part part;
        part.number = int(i) + 1;
        // A part that keeps its own header keeps its height too: its body begins below
        // that header, not below the last one of the job.
        part.bodyRect = bodyRect_;
        part.hdrRect = hdrRect_;
        long hdrBottom = 0, marginTop = 0;
        const QTextDocument* kept = hdr_ ? docu.PartHeader(part.number) : nullptr;
        if (kept && docu.PartHeaderTops(part.number, hdrBottom, marginTop)) {
            part.hdrRect = twipsRect(0, double(docu.HdrTop), W, double(hdrBottom));
            part.bodyRect = twipsRect(0, double(marginTop), W, H - double(docu.MarginBottom));
        }
        part.body = layout(*docu.rtfDocuPrint.document(), part.bodyRect.size());
        fitModelPage(*part.body);
        if (kept) part.header = layout(*kept, part.hdrRect.size());
        const int pages = pagesWithText(*part.body);
        const int index = int(parts_.size());
        parts_.push_back(std::move(part));
        for (int k = 0; k < pages; ++k) sheets_.push_back({int(i) + 1, index, k, false});
        if (docu.PictureLoaded && docu.pPage == int(i) + 1) sheets_.back().picture = true;
    }
}

DocuSheets::~DocuSheets() = default;

QRectF DocuSheets::twipsRect(double left, double top, double right, double bottom) const
{
    const double x0 = left * kDpi / 1440.0, y0 = top * kDpi / 1440.0;
    const double x1 = right * kDpi / 1440.0, y1 = bottom * kDpi / 1440.0;
    return QRectF(x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0));
}

// A copy of a box laid out for the sheets, paginated at the size of its rectangle.
std::unique_ptr<QTextDocument> DocuSheets::layout(const QTextDocument& src, const QSizeF& page) const
{
    std::unique_ptr<QTextDocument> doc(src.clone());
    doc->documentLayout()->setPaintDevice(layoutDevice());
    doc->setUseDesignMetrics(true);
    doc->setDocumentMargin(0);
    // A rectangle too small for any line still gets the lines one by one.
    doc->setPageSize(QSizeF(std::max(1.0, page.width()), std::max(1.0, page.height())));
    return doc;
}

void DocuSheets::paintPage(QPainter& p, const QTextDocument& doc, const QRectF& at, int page)
{
    const double h = doc.pageSize().height();
    p.save();
    p.translate(at.left(), at.top() - page * h);
    const QRectF clip(0, page * h, at.width(), h);
    p.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext ctx;
    // Lines are kept off a page that they only touch at its edge: the line pushed to
    // the next sheet starts exactly where this one ends.
    ctx.clip = clip.adjusted(0, 0.5, 0, -0.5);
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
}

void DocuSheets::paint(QPainter& p, int sheet) const
{
    if (sheet < 0 || sheet >= count()) return;
    const Sheet& s = sheets_[std::size_t(sheet)];
    const Part& part = parts_[std::size_t(s.index)];
    if (part.header) paintPage(p, *part.header, part.hdrRect, 0);
    else if (header_) paintPage(p, *header_, hdrRect_, 0);
    paintPage(p, *part.body, part.bodyRect, s.page);
    if (footer_) paintPage(p, *footer_, ftrRect_, 0);
    if (s.picture && !picRect_.isEmpty()) p.drawImage(picRect_, docu_.Picture);
}
