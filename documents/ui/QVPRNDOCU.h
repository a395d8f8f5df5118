#pragma once
// The document engine: the one place every printout of the program is built in. Callers
// put text and RTF with "$" print markup into its body, header and footer, set the page
// geometry and the printer, merge variables into letter templates and convert the
// markup into character formatting; the page printer then lays body, header and footer
// out on the sheets (page parts split at the "$NEWPAGE" lines).
//
//   QVPRNDOCU& docu = QVPRNDOCU::instance();
//   docu.DocuClear();
//   docu.PrntParmsSet(1, 0);                      // portrait, PrnCopies + 1 copies
//   docu.DocuParmsSet("20;25", true, false, 15, 12);
//   docu.DocuAddHeader("$FON>Firma$FOFF>", true);
//   docu.DocuAdd(DocuBuf);                        // RTF or plain text with markup
//   docu.DocuReplaceVar("$NAME", adrName, false); // user data: merged literally
//   docu.DocuCVQV(false);
//   for (const auto& part : docu.PageParts()) { docu.PrintBufferLoad(part); ... }
//
// Lengths are twips (1440 per inch, 567 per cm, 56.7 per mm) unless a name says
// otherwise; millimetres become twips rounded to the nearest twip, halves to even.
#include "RichText.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class QTextDocument;
class QVPRNDOCUWindow;

class QVPRNDOCU {
public:
    static QVPRNDOCU& instance();

    // ---- The four boxes: body, print buffer, header, footer -------------------------
    rt::RichText rtfDocuSpace;   // the document body
    rt::RichText rtfDocuPrint;   // one page part at a time while printing
    rt::RichText rtfHeader;      // printed at the top of every sheet while HdrFlag is on
    rt::RichText rtfFooter;      // printed at the bottom of every sheet while FtrFlag is on

    // ---- Page geometry (twips unless said) -----------------------------------------
    long PageHeight = 16840, PageWidth = 11907;   // A4 by the printer's orientation
    long MarginTop = 0, MarginBottom = 0;         // of the body, header and footer included
    long MarginLeft = 0, MarginRight = 0;         // carried by the text as paragraph indents
    long PrintWidth = 0, PrintHeight = 0;
    bool HdrFlag = true, FtrFlag = false;
    long HdrHeight = 0, FtrHeight = 0;            // whole millimetres
    long HdrTop = 0, HdrBottom = 0;               // from the top paper edge
    long FtrTopDist = 0, FtrBottomDist = 0;       // from the bottom paper edge
    int PageOrientation = 1;                      // 1 portrait, 2 landscape (PrntParmsSet)

    bool PrintedFlag = false;   // the engine has ended a print job
    long PrintCount = 0;        // print jobs ended since the start; a caller compares it
                                // before and after a preview to learn whether it printed
    long VarScanPos = 0;        // where DocuVarFind goes on
    QString PrinterInfo;        // printer, copies and standard font, for the preview's info line

    // ---- Page picture: one picture printed on one page part -------------------------
    QImage Picture;
    bool PictureLoaded = false;
    long xPos = 0, yPos = 0, xSize = 0, ySize = 0;   // millimetres
    int pPage = 0;                                   // page part, counted from 1

    // ---- Building the document ------------------------------------------------------
    // Appends RTF or plain text to the body; every paragraph of the body then gets
    // the margins as indents.
    void DocuAdd(const QString& rtfStr);
    // Replaces the footer; font PrnFontName in PrnFontSize; markup converted to the end.
    void DocuAddFooter(const QString& rtfStr);
    // Appends to the header, or replaces it (OldCut); font name PrnFontName; markup
    // converted to the end.
    void DocuAddHeader(const QString& TxtStr, bool OldCut);
    void DocuAddTxtPre(const QString& TxtStr);   // plain text before the body
    void DocuAddTxt(const QString& TxtStr);      // plain text after the body
    // Tab stops for the text appended next, "|"-separated: tenths of an inch, mm, or cm
    // for header and footer. An empty text clears them. false when a part is not a
    // number (the stops before it are set).
    bool DocuDefTabs(const QString& TabFrmString);
    bool DocuDefTabsPreMM(const QString& TabFrmString);
    bool HeaderDefTabs(const QString& TabFrmString);
    bool FooterDefTabs(const QString& TabFrmString);
    // Empties the four boxes and removes the page picture; geometry and flags stay.
    void DocuClear();

    // ---- Print markup and merge variables -------------------------------------------
    // Turns the "$" codes of the body (or of any box) into character formatting. With
    // TillEnd the last code formats the rest of the text; otherwise only up to the next
    // code, and the last code formats nothing.
    void DocuCVQV(bool TillEnd);
    static void DocuCVQVRTF(rt::RichText& RTF, bool TillEnd);
    // The next "$" word of the body from VarScanPos; false (VarName empty, scan back at
    // the start) when there is none.
    bool DocuVarFind(QString& VarName);
    // True when the variable occurs in the body as a whole name (ignoring case); when
    // the occurrence carries "#" width marks, VarName receives it with its marks (up
    // to the next blank or line break).
    bool DocuVarExists(QString& VarName);
    // How a merged value is inserted: user data is literal (its "$" text prints as
    // typed and never breaks a page); markup values (the page-break line of a serial
    // letter) are read by the conversion like the template's own text.
    enum class Value { Literal, Markup };
    // Replaces whole-name occurrences of the variable (all, or only the first with
    // once); an occurrence followed by "#" marks is a field of the name's length plus
    // the marks, numbers right-aligned, other values left-aligned, cut to it.
    void DocuReplaceVar(const QString& VarName, const QString& VarData, bool once,
                        Value kind = Value::Literal);

    // ---- Page geometry --------------------------------------------------------------
    // TLRBStr: "" the page set-up's margins (PrnPage), "=" the margins in force,
    // otherwise "top;left;right;bottom" in mm (negative or missing: unchanged). false
    // when a part is not a number; the margins before it are set, the rest computed.
    bool DocuParmsSet(const QString& TLRBStr, bool HdrFlag, bool FtrFlag, double HdrHeight, double FtrHeight);
    int DocuParmHdrHeight() const { return int(HdrHeight); }
    double DocuParmHeight() const { return PrintHeight / 1440.0; }
    double DocuParmWidth() const { return PrintWidth / 1440.0; }

    // ---- Printer --------------------------------------------------------------------
    // Printer scale mode and the standard font (PrnFontName, PrnFontSize; an empty
    // name becomes "Lucida Sans", size 0 becomes 10).
    void PrntInit(int pScale);
    // Orientation (1 portrait, 2 landscape; a change discards the printer's open
    // document) and copies (0: PrnCopies + 1); resets the geometry to the page set-up
    // without header and footer.
    void PrntParmsSet(int pOrientation, int pCopies);
    // Text measured in the printer's current font.
    double PrntTxtHeightInch(const QString& Text) const;
    double PrntTxtWidthInch(const QString& Text) const;
    int PrntTxtWidthMM(const QString& Text) const;
    // sText fitted into a column SpaW wide (in scale pScale), aligned by SpaF: ">"
    // right, "^" centred, else left.
    QString PrntTxtStrMM(const QString& SpaF, int SpaW, const QString& sText, int pScale) const;
    // A line LineW wide (in scale pScale) of the first character of sLineStr.
    QString PrntLineStrMM(int LineW, const QString& sLineStr, int pScale) const;

    // ---- Page picture ---------------------------------------------------------------
    void PicLoadContainer(const QImage& picture, long xPos, long yPos, long xSize, long ySize, int pPage);

    // ---- Page parts, for the page printer -------------------------------------------
    // A stretch of the body printed on its own sheets: up to and including the line
    // break after a "$NEWPAGE" marker (marker = its position), or the rest of the body
    // (marker -1). Numbered from 1 in body order, empty ones included.
    struct PagePart {
        int start = 0, length = 0;
        int marker = -1;
    };
    std::vector<PagePart> PageParts() const;
    // Copies a page part into the print buffer without the marker and what follows it
    // on its line (the line break stays).
    void PrintBufferLoad(const PagePart& part);
    // Keeps the page header as it stands for the page part that the body's last
    // page-break line ends. A list writes each page's header (its page number) after
    // the break before that page, while the one header box is printed on every sheet:
    // without this, every sheet would show the last page's header. The sheets of a
    // part print its kept header; parts without one the header in force.
    void PartHeaderKeep();
    const QTextDocument* PartHeader(int part) const;   // part from 1; nullptr: none kept
    // The header bottom and body top (twips) the kept header of a part was laid out with;
    // false when the part keeps no header.
    bool PartHeaderTops(int part, long& hdrBottom, long& marginTop) const;

    // ---- Window life ----------------------------------------------------------------
    // The boxes are set up on first use (font PrnFontName in PrnFontSize, header on,
    // footer off, document cleared); Unload clears the document and lets the next use
    // set them up again. The geometry outlasts it.
    void Unload();
    bool Loaded() const { return loaded_; }

    // ---- Printing and the preview window (QVPRNDOCU_print.cpp) -----------------------
    // Prints the document on the program's printer: every page part on sheets of its
    // own, header and footer on each sheet, copies and orientation as PrntParmsSet set
    // them (prnCopies is not used). Where the printer writes a PDF file and none is
    // named yet, the user chooses one. DocuPrint works from the shown preview, which
    // stays open; DocuPrintX prints without the window and unloads it. false when
    // nothing could be printed (the printer did not open, or no file was chosen).
    bool DocuPrint(int prnCopies);
    bool DocuPrintX(int prnCopies);
    // Shows the window modally as the print preview of the finished document; returns
    // when it is closed, the document cleared (closed unprinted: the printer's open
    // document is discarded).
    void Show();
    // The window, made on first use (its printer information, buttons and the sheets).
    QVPRNDOCUWindow* Window();

private:
    bool printDocument(bool fromPreview);
    QVPRNDOCUWindow* window_ = nullptr;   // lives as long as the program, like the printer
    // A header kept for a page part with the height it had: each part's body begins below
    // its own header.
    struct PartHead {
        std::shared_ptr<QTextDocument> doc;
        long hdrBottom = 0, marginTop = 0;
    };
    std::vector<PartHead> partHeaders_;   // by page part, from 1

private:
    QVPRNDOCU();
    void load();
    void indent(rt::RichText& box) const;
    // Appends RTF or plain text to the document body as markup, never literal.
    void appendBody(const QString& text, bool rtf);

    bool loaded_ = false;
};
