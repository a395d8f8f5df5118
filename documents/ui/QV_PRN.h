#pragma once
// The line printer of the program. List and report printers write their output line by
// line as plain text with "$" codes; the layer collects it in DocuBuf, keeps a running
// page model (page counter, page length in lines, line number, vertical position in
// millimetres), measures text with the printer's font so that rules, tabs and fills come
// out right, and hands the buffer to the document engine, which converts the codes and
// previews or prints the pages.
//
//   QV_PRN::PrnBegin(QVWSW::PrnOptBits, "", false, false);
//   int lines = 0;
//   ADR_U::PrnPageHeader(lines);                       // firm lines as the page header
//   QV_PRN::PrnHeader(0, "Kontenplan|2026", Heute, true, "Konto  Name", 4);
//   for (...) {
//       if (QV_PRN::PrnAbortAsk()) break;
//       ADR_U::PrnNewPage(1);                          // breaks a full page, new page header
//       QV_PRN::PrnText(0, row, 1);                    // markup written by the program
//       QV_PRN::PrnText(0, QV_PRN::Pad(32, name), 1, QV_PRN::Text::Literal);   // user data
//   }
//   QV_PRN::PrnRule(4, 71, "-");
//   QV_PRN::PrnEnd(0);                                 // preview or print by PrnStdFlag
//
// Text that comes from user data (addresses, receipts, booking texts) goes in as
// Text::Literal: a "$" typed into it prints as typed and never switches a type size or
// breaks a page. Callers that hand DocuBuf to the engine themselves use BufToDocu(),
// which keeps those marks, in place of DocuAdd(DocuBuf).
#include <QString>

class QWidget;

namespace QV_PRN {

// ---- Module state (one job at a time; PrnBegin sets it afresh) ------------------------
inline int PrnPageNo = 0;           // page counter: 0 at the start of a job, +1 per page start
inline int PrnPageLines = 0;        // page length in lines of 1/6 inch
inline int PrnPageLinesSaved = 0;   // kept by PrnParmsSet for a later restore
inline int PrnMarginLeft = 0;       // margins of the current job, millimetres
inline int PrnMarginTop = 0;
inline bool PrnDataPaper = false;   // option bit 6: lists on pre-printed stationery
inline bool PrnLetterPaper = false; // option bit 7: letters on pre-printed stationery
inline int PrnBoldOn = 0;           // carried into the measuring font by every size code
inline int PrnItalicOn = 0;
inline bool PrnTabsOn = false;      // tab stops of PrnTabsSet in force
inline double PrnYPos = 0;          // millimetres down the current page
inline int PrnAbortReq = 0;         // -1: the next PrnAbortAsk asks the user (Esc sets it)

// How appended text is read by the print markup.
enum class Text { Markup, Literal };

// ---- Jobs ------------------------------------------------------------------------------
// Starts a job: engine cleared, "quer" (exactly) landscape, else portrait; bits 6, 7, 13
// and 14 of the option word; margins from PrnPage; header and footer switches. Returns 1.
int PrnBegin(int optBits, const QString& orientation, bool header, bool footer, int unused = 0);
// Hands the rest of the buffer to the engine, converts the codes and shows the preview
// (preview -1 or PrnStdFlag) or prints at once. True when the job was printed (from the
// preview or at once); false when the preview was closed unprinted or printing failed.
bool PrnEnd(int preview);
// Page length (negative: the saved one back), margins (negative: the page set-up's)
// and header and footer switches inside a job.
void PrnParmsSet(int lines, int marginLeft, int marginTop, bool header, bool footer);
// 1 when the user wants the job stopped, else 0. First the keys typed meanwhile come in:
// Esc sets PrnAbortReq, other keys and clicks are dropped. Asked only while PrnAbortReq
// is -1 ("UNTERBRECHUNG AUSDRUCK"); print loops call it between records.
int PrnAbortAsk();
// Hands DocuBuf to the engine's body, keeping literal text literal, and empties it.
void BufToDocu();

// ---- Text ------------------------------------------------------------------------------
// Code > 0 switches the type first (PrnCtrl), code < 0 moves to column -code (PrnTab);
// mode 0 text only, 2 text, line end and a 4-point spacing line, 3 text, line end and an
// empty line, any other value text and line end.
void PrnText(int code, const QString& text, int mode, Text kind = Text::Markup);
void PrnLn(int code, const QString& text, Text kind = Text::Markup);
// The text padded by Pad to the width, no line end.
void PrnField(int width, const QString& text, Text kind = Text::Markup);
// Without trailing blanks, then width 0 unchanged, > 0 left-aligned and cut, < 0
// right-aligned in -width characters (a longer text keeps its last characters).
QString Pad(int width, const QString& text);
// Moves to a column (tenths of an inch from the left margin): a TAB while tab stops are
// in force, else blanks up to it.
void PrnTab(int column);
// Hands the buffer to the engine and sets tab stops, "|"-separated millimetres ("" none).
void PrnTabsSet(const QString& tabs);

// ---- Codes -----------------------------------------------------------------------------
// Sets the measuring font for a code number and appends its code text (0: the engine's
// standard font, nothing appended; a number not in the table: nothing at all).
void PrnCtrl(int code);
// The code text of a number; "$NORM>" for a number not in the table, "" for 0.
QString CtrlCode(int code);
// The text without the layer's code texts.
QString CtrlStrip(const QString& text);
// Prints one line of form text from start (1-based, in and out) with its "$" codes;
// code (in and out) is the current size code. 1 line done, 2 stopped at a placeholder
// (in codeText, start on the character after it), 0 stopped by the user.
int CtrlParse(int& code, const QString& text, int& start, QString& codeText);

// ---- Rules -----------------------------------------------------------------------------
// A rule of ch: length 0 the printable width with line end, n > 0 n characters with line
// end, -n n - 1 characters without; with PrnFrame underscores (blanks for other than
// "-", "=", "*"). Returned, not appended; a line end counts in PrnYPos.
QString RuleText(int code, int length, const QString& ch);
void PrnRule(int code, int length, const QString& ch);

// ---- Page model ------------------------------------------------------------------------
int PrnLineNo();        // line ends since the last page break or tab change
int PrnPageLen();       // PrnPageLines
int PrnCharsPerLine();  // in the measuring font over the printable width
// -1 when the page was full and is broken (a dash rule first with ruleSwitch), else 0.
int PrnPageFull(int ruleSwitch);
void PrnNewPage();
// Counts a new page; returns lines to leave free, the stationery flags and the margins.
void PrnPageStart(int& lines, bool& dataPaper, bool& letterPaper, int& marginLeft, int& marginTop);
// Line ends so that the next text stands on that line of the page.
void PrnFillLines(int line);
// 4-point spacing lines down to a position (mm): -1 when it filled, 0 when above.
int PrnNeedSpace(double position);

// ---- Engine, fonts and units -----------------------------------------------------------
void EngineInit();                 // the engine's printer in inches, standard font
void FontSet(QWidget* control);    // PrnFontName, else "Courier New"
int MmToCols(double mm);           // ten columns per inch
int MmToRows(double mm);           // six lines per inch
// Units "twips", "cm", "mm", "inch" (exactly); any other gives 0.
double ToInch(double value, const QString& unit);
long ToMM(double value, const QString& unit);
long ToTwips(double value, const QString& unit);
// Int(W / (t / 37) - 0.5): characters per line for a printable width W and the width t
// of the 37-character sample, both in inches.
int CharsPerLine(double printWidth, double sampleWidth);

// ---- List and letter blocks ------------------------------------------------------------
// The firm as every block prints it: from the client company (its parameter bit 8) or
// from the system texts. Preview and print both take it from here.
struct Firm {
    QString line1, line2;      // wide firm lines of page header and letterhead
    QString column[3];         // right-hand address column of the letterhead
    QString sender;            // sender line above the address window
    QString footer[3];         // footer lines (always the system texts 6 to 8)
};
Firm FirmText();
// A firm line cut to 38 characters less the left margin in columns.
QString FirmLineCut(const QString& line, int marginLeft);
// Replaces the engine's page header by the two firm lines (or two blank wide lines on
// stationery) with header height 15 mm.
void FirmHeaderSet(bool stationery, int marginLeft);

// Standard list header appended to the page header: title (a "|" part at the right, a
// second line after a line feed), right text (the date), client line, column heading in
// the type of colCode.
void PrnHeader(int unused, const QString& title, const QString& rightText, bool clientLine,
               const QString& colHeading, int colCode);
// Address window of a letter from five texts, the date at the tab stop of the sixth line.
void PrnAddrBlock(int code, const QString& salutation, const QString& nameLine, const QString& addition,
                  const QString& street, const QString& townLine, const QString& dateText);
// Footer with the system texts 6 to 8; nothing when all three are empty.
void PrnFirmLines();
// Framed title block from that line of the page on.
void PrnTextBlock(int line, const QString& title, const QString& subtitle, int width);

} // namespace QV_PRN
