#pragma once
// The sheets a document of the engine prints on, laid out once on the program's
// printer: each page part that holds text starts a sheet of its own and runs on over
// further sheets line by line where the body is full; header and footer go on every
// sheet, the page picture on the last sheet of its part. Printing paints these sheets
// onto the printer, the preview paints the very same sheets onto the screen.
//
//   DocuSheets sheets(QVPRNDOCU::instance(), rt::printer());
//   for (int i = 0; i < sheets.count(); ++i) {
//       if (i > 0) printer.newPage();
//       painter.save(); painter.translate(-sheets.printOffset());
//       painter.scale(sheets.dpiX() / DocuSheets::kDpi, sheets.dpiY() / DocuSheets::kDpi);
//       sheets.paint(painter, i); painter.restore();
//   }
//
// Sheets are laid out and painted in pixels of 1/96 inch (the unit of the boxes' stored
// lengths) with the origin at the paper's corner; a painter on another device scales.
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;
class QVPRNDOCU;

class DocuSheets {
public:
    // Lays the engine's document out; uses the engine's print buffer for each part.
    DocuSheets(QVPRNDOCU& docu, QPrinter& printer);
    ~DocuSheets();
    DocuSheets(const DocuSheets&) = delete;
    DocuSheets& operator=(const DocuSheets&) = delete;

    static constexpr double kDpi = 96;   // units of the layout per inch
    // The device fonts are measured on for the layout (kDpi, design metrics); text
    // measured for the layout must use it too, or lines break differently in print.
    static QPaintDevice* layoutDevice();

    int count() const { return int(sheets_.size()); }
    QSizeF paperSize() const { return paper_; }   // layout units
    // The printer's resolution.
    double dpiX() const { return dpiX_; }
    double dpiY() const { return dpiY_; }
    // Where the printer's origin lies on the paper (the unprintable edge), in device pixels.
    QPointF printOffset() const { return offset_; }
    // The page part (from 1) a sheet belongs to.
    int partOf(int sheet) const { return sheets_.at(sheet).part; }

    // Draws one sheet: header, the body's share of its part, footer, the page picture.
    void paint(QPainter& p, int sheet) const;

private:
    struct Part {
        int number = 0;
        std::unique_ptr<QTextDocument> body;
        std::unique_ptr<QTextDocument> header;   // the header kept for this part, if any
        QRectF bodyRect, hdrRect;                  // below and of the part's own header
    };
    struct Sheet {
        int part = 0;      // page part, counted from 1
        int index = 0;     // index into parts_
        int page = 0;      // page of the part's body
        bool picture = false;
    };

    std::unique_ptr<QTextDocument> layout(const QTextDocument& src, const QSizeF& page) const;
    static void paintPage(QPainter& p, const QTextDocument& doc, const QRectF& at, int page);
    QRectF twipsRect(double left, double top, double right, double bottom) const;

    double dpiX_ = 1200, dpiY_ = 1200;
    QSizeF paper_;
    QPointF offset_;
    QRectF bodyRect_, hdrRect_, ftrRect_, picRect_;
    bool hdr_ = false, ftr_ = false;
    std::unique_ptr<QTextDocument> header_, footer_;
    std::vector<Part> parts_;
    std::vector<Sheet> sheets_;
    const QVPRNDOCU& docu_;
};
