#pragma once
// The program's printer as the print code drives it: the settings of rt::printer()
// (printer, orientation, copies) plus what the print code keeps on the printer between
// calls -- a current font and scale mode in which text is measured, and the open
// document that pages are drawn into.
//
//   PrintDevice& p = Printer();
//   p.ScaleMode = PrintDevice::Inches;
//   p.Font = QFont("Lucida Console", 9);
//   double w = p.TextWidth("Summe");          // inches, on the printer's metrics
//   QPainter* page = p.Page();                 // opens the document on first use
//   p.NewPage(); ... p.EndDoc();               // or KillDoc() to discard it
#include <QFont>
#include <QString>

#include <memory>

class QPainter;
class QPrinter;

class PrintDevice {
public:
    // Scale modes: the unit of positions and measured widths; the numbers are the ones
    // callers pass and keep.
    enum Scale { User = 0, Twips = 1, Points = 2, Pixels = 3, Characters = 4, Inches = 5, Millimeters = 6,
                 Centimeters = 7 };

    PrintDevice();
    ~PrintDevice();
    PrintDevice(const PrintDevice&) = delete;
    PrintDevice& operator=(const PrintDevice&) = delete;

    QPrinter& printer() const;

    // 1 portrait, 2 landscape.
    int Orientation() const;
    void SetOrientation(int orientation);
    int Copies() const;
    void SetCopies(int copies);
    // The printer's name; "PDF" when the output goes to a file.
    QString DeviceName() const;

    int ScaleMode = Twips;
    QFont Font;                                // the current font; size in points

    // Width of the widest line and height of all lines of text in the current font,
    // in the current scale mode.
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;
    // A length from one scale mode to another (Characters count 120 twips across and
    // 240 down; Pixels are the printer's device pixels; User counts as twips).
    double Convert(double value, int fromScale, int toScale, bool vertical = false) const;

    // The document: Page() opens it (and its first page) when none is open; nullptr
    // when the printer cannot be opened.
    QPainter* Page();
    bool DocOpen() const { return painter_ != nullptr; }
    void NewPage();
    void EndDoc();    // finishes the document: its pages are printed
    void KillDoc();   // discards the document: nothing of it is printed

private:
    double twipsPerUnit(int scale, bool vertical) const;
    std::unique_ptr<QPainter> painter_;
};

// The one printer object of the program.
PrintDevice& Printer();
