/*
 * Fills the body, header and footer of the shared document, works out the page geometry in twips,
 * and measures or pads text in the printer's current font. Adding text, tab stops or a picture
 * first goes through load(), which sets the boxes up once; after Unload the next use does so
 * again. Margins exist twice, as numbers from DocuParmsSet and as paragraph indents copied into
 * the text by indent(), so the geometry has to be set before text is added. PrntParmsSet resets
 * that geometry, so a caller's own margins come after it.
 */
#include "QVPRNDOCU.h"

#include "LiteralText.h"

#include "PrintDevice.h"
#include "PrnGlobals.h"
#include "QV_Sys.h"

#include <QFont>
#include <QLocale>
#include <QTextDocument>

#include <cmath>
#include <optional>

namespace {

// Twips of a value given in tenths of a twip, to the nearest twip with halves to even
// (whole tenths keep 56.7 per millimetre exact).
long roundTenths(double tenths)
{
    // nearbyint follows the current rounding mode, which by default sends halves to the even
    // neighbour: 25 mm is 14175 tenths or 1417.5 twips and becomes 1418, while 15 mm is 850.5 and
    // becomes 850.
    return long(std::nearbyint(tenths / 10.0));
}

long mmToTwips(double mm)
{
    return roundTenths(mm * 567.0);
}

long roundHalfEven(double v)
{
    return long(std::nearbyint(v));
}

// A number as the user writes it: German first ("12,5"), then with a decimal point.
std::optional<double> number(const QString& text)
{
    // An empty or blank text fails both readings and gives nullopt, not zero, so callers can tell
    // a missing number from 0.
    const QString t = text.trimmed();
    bool ok = false;
    double v = QLocale(QLocale::German).toDouble(t, &ok);
    if (!ok) v = QLocale::c().toDouble(t, &ok);
    if (!ok) return std::nullopt;
    return v;
}

// Tab positions of a "|" list, each part times `twipsPer`; false at the first part that
// is not a number, with the stops before it kept.
bool tabList(const QString& spec, double twipsPer, QList<int>& tabs)
{
    tabs.clear();
    if (spec.isEmpty()) return true;
    for (const QString& part : spec.split(QChar('|'))) {
        const std::optional<double> v = number(part);
        if (!v) return false;
        // Stops past the 32nd are dropped, but their parts are still read, so a bad one among them
        // still returns false. With the factor 144 of DocuDefTabs, "5|12,5" gives stops at 720 and
        // 1800 twips.
        if (tabs.size() < 32) tabs.append(int(roundHalfEven(*v * twipsPer)));
    }
    return true;
}

// Sets the tab stops of the box's last paragraph, so that they go with the text
// appended afterwards.
bool tabsAtEnd(rt::RichText& box, const QString& spec, double twipsPer)
{
    QList<int> tabs;
    const bool ok = tabList(spec, twipsPer, tabs);
    rt::ParaFormat f;
    // Assigned even when the list is empty, which is how an empty spec clears earlier stops.
    f.tabs = tabs;
    box.setParaFormat(box.length(), 0, f);
    box.select(box.length(), 0);
    return ok;
}

} // namespace

QVPRNDOCU& QVPRNDOCU::instance()
{
    static QVPRNDOCU engine;
    return engine;
}

QVPRNDOCU::QVPRNDOCU() = default;

void QVPRNDOCU::load()
{
    if (loaded_) return;
    // Set before DocuClear runs below, because DocuClear calls load() itself and would otherwise
    // recurse without end.
    loaded_ = true;
    HdrFlag = true;
    FtrFlag = false;
    QFont font(QV_Sys::PrnFontName);
    if (QV_Sys::PrnFontSize > 0) font.setPointSize(QV_Sys::PrnFontSize);
    for (rt::RichText* box : {&rtfDocuSpace, &rtfDocuPrint, &rtfHeader, &rtfFooter}) box->document()->setDefaultFont(font);
    DocuClear();
}

void QVPRNDOCU::Unload()
{
    if (!loaded_) return;
    // Cleared while loaded_ is still true; the other way round, the load() inside DocuClear would
    // set the boxes up again at once.
    DocuClear();
    loaded_ = false;
}

// Works on the whole box, so text added under earlier margins also moves to the margins now in
// force.
void QVPRNDOCU::indent(rt::RichText& box) const
{
    rt::ParaFormat f;
    f.leftIndent = int(MarginLeft);
    f.rightIndent = int(MarginRight);
    box.setParaFormat(0, -1, f);
}

// ---- Building the document ---------------------------------------------------------

void QVPRNDOCU::appendBody(const QString& text, bool rtf)
{
    load();
    // Taken before the append: it marks where the new text starts, so only that stretch loses the
    // literal mark and values merged earlier keep theirs.
    const int base = rtfDocuSpace.length();
    if (rtf) rtfDocuSpace.append(text);
    else rtfDocuSpace.appendText(text);
    docu::unmarkLiteral(rtfDocuSpace, base);   // appended text is markup, never literal
    indent(rtfDocuSpace);
    rtfDocuSpace.select(0, 0);
}

void QVPRNDOCU::DocuAdd(const QString& rtfStr) { appendBody(rtfStr, true); }

void QVPRNDOCU::DocuAddFooter(const QString& rtfStr)
{
    load();
    rtfFooter.clear();
    rtfFooter.append(rtfStr);
    indent(rtfFooter);
    rt::CharFormat f;
    f.font = QV_Sys::PrnFontName;
    f.size = QV_Sys::PrnFontSize;
    rtfFooter.setCharFormat(0, -1, f);
    // Runs after the base font is set on the whole footer, so that the formatting the "$" codes
    // ask for lies on top of it and is not overwritten.
    DocuCVQVRTF(rtfFooter, true);
}

void QVPRNDOCU::DocuAddHeader(const QString& TxtStr, bool OldCut)
{
    load();
    if (OldCut) rtfHeader.clear();
    rtfHeader.append(TxtStr);
    indent(rtfHeader);
    rt::CharFormat f;
    f.font = QV_Sys::PrnFontName;
    // Covers the whole header, so with OldCut off the parts added earlier get the font name again
    // too. The footer is given a size as well; here only the name is set.
    rtfHeader.setCharFormat(0, -1, f);
    DocuCVQVRTF(rtfHeader, true);
}

void QVPRNDOCU::DocuAddTxtPre(const QString& TxtStr)
{
    load();
    rtfDocuSpace.insertText(0, TxtStr);
    indent(rtfDocuSpace);
    rtfDocuSpace.select(0, 0);
}

void QVPRNDOCU::DocuAddTxt(const QString& TxtStr) { appendBody(TxtStr, false); }

bool QVPRNDOCU::DocuDefTabs(const QString& TabFrmString)
{
    load();
    return tabsAtEnd(rtfDocuSpace, TabFrmString, 144.0);
}

bool QVPRNDOCU::DocuDefTabsPreMM(const QString& TabFrmString)
{
    load();
    // This factor is about 56.69 twips per mm, not the 56.7 used for margins: a stop at 100 mm
    // lands on 5669, a margin of 100 mm on 5670.
    return tabsAtEnd(rtfDocuSpace, TabFrmString, 1440.0 / 25.4);
}

bool QVPRNDOCU::HeaderDefTabs(const QString& TabFrmString)
{
    load();
    return tabsAtEnd(rtfHeader, TabFrmString, 567.0);
}

bool QVPRNDOCU::FooterDefTabs(const QString& TabFrmString)
{
    load();
    return tabsAtEnd(rtfFooter, TabFrmString, 567.0);
}

void QVPRNDOCU::DocuClear()
{
    load();
    for (rt::RichText* box : {&rtfDocuSpace, &rtfDocuPrint, &rtfHeader, &rtfFooter}) box->clear();
    // The headers kept for page parts belong to the text being removed, so they go with it.
    partHeaders_.clear();
    Picture = QImage();
    PictureLoaded = false;
}

// ---- Page geometry -----------------------------------------------------------------

bool QVPRNDOCU::DocuParmsSet(const QString& TLRBStr, bool hdrFlag, bool ftrFlag, double hdrHeight,
                             double ftrHeight)
{
    load();
    bool ok = true;
    HdrFlag = hdrFlag;
    FtrFlag = ftrFlag;

    // A4 at 56.7 twips per mm: 210 mm is 11907 and 297 mm is 16839.9, rounded to 16840. The
    // orientation is read from the printer, so it has to be set before this call.
    if (Printer().Orientation() == 2) {
        PageHeight = 11907;
        PageWidth = 16840;
    } else {
        PageHeight = 16840;
        PageWidth = 11907;
    }

    const auto& page = QV_Sys::PrnPage;
    if (TLRBStr.isEmpty()) {
        MarginTop = mmToTwips(page[2]);
        MarginLeft = mmToTwips(page[1]);
        MarginRight = mmToTwips(page[5]);
        MarginBottom = mmToTwips(page[4]);
        HdrHeight = roundHalfEven(hdrHeight);
        FtrHeight = roundHalfEven(ftrHeight);
    } else if (TLRBStr != QLatin1String("=")) {
        long* margins[4] = {&MarginTop, &MarginLeft, &MarginRight, &MarginBottom};
        const QStringList parts = TLRBStr.split(QChar(';'));
        // Values are taken in the order top, left, right, bottom. "20;25" sets 1134 and 1418 and
        // leaves the other two. An empty part is not a number and ends the loop, so a margin is
        // skipped with a negative value, as in "20;-1;15".
        for (int i = 0; i < 4 && i < parts.size(); ++i) {
            const std::optional<double> v = number(parts[i]);
            if (!v) {
                ok = false;
                break;
            }
            if (*v >= 0) *margins[i] = mmToTwips(*v);
        }
    }

    if (HdrFlag) {
        HdrHeight = roundHalfEven(hdrHeight);
        // With a header the top comes from the page set-up, and the MarginTop set above is
        // replaced. For a 20 mm top and a 15 mm header, HdrTop is 1134, HdrBottom is 1984.5
        // rounded to 1984, and the body starts at 2097.
        HdrTop = mmToTwips(page[2]);
        HdrBottom = roundTenths(HdrTop * 10.0 + HdrHeight * 567.0);
        MarginTop = HdrBottom + 113;   // the body begins 2 mm below the header
    } else {
        HdrTop = HdrBottom = MarginTop;
    }

    if (FtrFlag) {
        FtrHeight = roundHalfEven(ftrHeight);
        FtrBottomDist = 170;   // 3 mm above the paper edge
        // Counted up from the paper's lower edge. A 12 mm footer gives 6804 + 1700 tenths, so 850
        // twips, and MarginBottom becomes 1247 whatever was set above.
        FtrTopDist = roundTenths(FtrHeight * 567.0 + FtrBottomDist * 10.0);
        MarginBottom = FtrTopDist + 397;   // the body ends 7 mm above the footer
    } else {
        FtrTopDist = FtrBottomDist = MarginBottom;
    }

    // Comes last because the header and footer branches may have replaced MarginTop and
    // MarginBottom.
    PrintWidth = PageWidth - MarginLeft - MarginRight;
    PrintHeight = PageHeight - MarginTop - MarginBottom;
    return ok;
}

// ---- Printer -----------------------------------------------------------------------

void QVPRNDOCU::PrntInit(int pScale)
{
    // The fallbacks are written back to the shared settings, so later readers of PrnFontName and
    // PrnFontSize see them too.
    if (QV_Sys::PrnFontName.isEmpty()) QV_Sys::PrnFontName = QStringLiteral("Lucida Sans");
    if (QV_Sys::PrnFontSize == 0) QV_Sys::PrnFontSize = 10;
    PrintDevice& p = Printer();
    p.ScaleMode = pScale;
    p.Font.setFamily(QV_Sys::PrnFontName);
    p.Font.setPointSize(QV_Sys::PrnFontSize);
    p.Font.setBold(false);
}

void QVPRNDOCU::PrntParmsSet(int pOrientation, int pCopies)
{
    load();
    PrintDevice& p = Printer();
    if (p.Orientation() != pOrientation) {
        // Discarded before the change, as an open document was begun in the old orientation. It
        // also lets SetCopies below take effect, since that ignores a new count while a document
        // is open.
        p.KillDoc();
        p.SetOrientation(pOrientation);
    }
    p.SetCopies(pCopies != 0 ? pCopies : PrnCopies + 1);
    PageOrientation = p.Orientation();
    // Has to follow SetOrientation, because the page size is derived from the printer's
    // orientation.
    DocuParmsSet(QString(), false, false, 15, 12);
    PrinterInfo = QStringLiteral("Drucker: \t\t%1\r\nAusdrucke: \t%2\r\nStandardFont: \t%3, %4")
                      .arg(p.DeviceName())
                      .arg(p.Copies())
                      .arg(p.Font.family())
                      .arg(p.Font.pointSize());
}

double QVPRNDOCU::PrntTxtHeightInch(const QString& Text) const
{
    const PrintDevice& p = Printer();
    // TextHeight answers in the current scale mode. The vertical flag matters for Characters,
    // where a unit is 240 twips down but 120 across.
    return p.Convert(p.TextHeight(Text), p.ScaleMode, PrintDevice::Inches, true);
}

double QVPRNDOCU::PrntTxtWidthInch(const QString& Text) const
{
    const PrintDevice& p = Printer();
    return p.Convert(p.TextWidth(Text), p.ScaleMode, PrintDevice::Inches);
}

int QVPRNDOCU::PrntTxtWidthMM(const QString& Text) const
{
    const PrintDevice& p = Printer();
    // The cast drops the fraction, so 12.9 mm is reported as 12.
    return int(p.Convert(p.TextWidth(Text), p.ScaleMode, PrintDevice::Millimeters));
}

namespace {

// Measures in a scale mode for the length of one call and puts the old one back.
class ScaleFor {
public:
    // The scale mode is shared by all users of the printer object; restoring it in the destructor
    // covers the early returns of the callers below as well.
    explicit ScaleFor(int scale) : old_(Printer().ScaleMode) { Printer().ScaleMode = scale; }
    ~ScaleFor() { Printer().ScaleMode = old_; }
    ScaleFor(const ScaleFor&) = delete;
    ScaleFor& operator=(const ScaleFor&) = delete;

private:
    int old_;
};

QString rtrim(QString s)
{
    while (s.endsWith(QChar(' '))) s.chop(1);
    return s;
}

} // namespace

QString QVPRNDOCU::PrntTxtStrMM(const QString& SpaF, int SpaW, const QString& sText, int pScale) const
{
    if (SpaW == 0) return sText;
    QString t = rtrim(sText);
    const ScaleFor scale(pScale);
    const PrintDevice& p = Printer();
    const double blank = p.TextWidth(QStringLiteral(" "));
    double w = SpaW;
    // Right-aligned text is padded until it reaches w, which can overshoot by part of a blank;
    // giving up one blank beforehand keeps it inside the column. With a blank of 2 and SpaW 20, w
    // is 18, and text 5 wide grows to 19.
    if (SpaF == QLatin1String(">")) w -= double(roundHalfEven(blank));
    while (!t.isEmpty() && p.TextWidth(t) > w) t.chop(1);
    if (blank <= 0) return t;   // a font without a blank's width could never fill the column
    // Padding stops at the first width that is not below w, so left-aligned text may end up to a
    // blank beyond the column and centred text, which gains two blanks a round, up to two.
    while (p.TextWidth(t) < w) {
        if (SpaF == QLatin1String(">")) t.prepend(QChar(' '));
        else if (SpaF == QLatin1String("^")) t = QChar(' ') + t + QChar(' ');
        else t.append(QChar(' '));
    }
    return t;
}

QString QVPRNDOCU::PrntLineStrMM(int LineW, const QString& sLineStr, int pScale) const
{
    if (LineW == 0 || sLineStr.isEmpty()) return sLineStr;
    // Taken before the trim: a line of blanks is trimmed to nothing, and the fill loop needs its
    // character to build it again.
    const QChar c = sLineStr.at(0);
    QString t = rtrim(sLineStr);
    const ScaleFor scale(pScale);
    const PrintDevice& p = Printer();
    while (!t.isEmpty() && p.TextWidth(t) > LineW) t.chop(1);
    if (p.TextWidth(QString(c)) <= 0) return t;
    while (p.TextWidth(t) < LineW) t.append(c);
    return t;
}

// ---- Page picture ------------------------------------------------------------------

void QVPRNDOCU::PicLoadContainer(const QImage& picture, long x, long y, long w, long h, int page)
{
    // Needed before the picture is stored: if the first load() came later, its DocuClear would
    // remove the picture again.
    load();
    xPos = x;
    yPos = y;
    xSize = w;
    ySize = h;
    pPage = page;
    Picture = picture;
    PictureLoaded = true;
}
