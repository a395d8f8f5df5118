// The fixed blocks of lists and letters that live in the line-print layer: the firm's
// lines, the standard list header, the address window, the footer and the title block.
#include "QV_PRN.h"
#include "JoinFilled.h"
#include "QV_PRN_detail.h"

#include "MDT_F.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <cmath>

namespace QV_PRN {
namespace {

// Composes the fixed parts around the body of lists and letters. Header and footer texts are
// gathered in a Marked, where user data keeps its literal spans, and go straight to the engine;
// the address window and the title block go through PrnText into DocuBuf like body text.
// FirmHeaderSet replaces the engine's header while PrnHeader appends to it, so the firm lines have
// to come first. PrnHeader measures each piece in the type just set, adds up the heights and sets
// PrnYPos to where the body begins.
const QString kCrLf = QStringLiteral("\r\n");

using detail::heightMM;
using detail::Marked;
using detail::widthInch;

} // namespace

// ---- The firm --------------------------------------------------------------------------

Firm FirmText()
{
    Firm f;
    const MDT_F::MdtRecord& m = MDT_F::Mdt;
    if (QV_STD::BitTest(m.ParmBits, 8)) {   // the client company is the letterhead
        f.line1 = QV_STD::RTrim(m.Name);
        f.line2 = QV_STD::RTrim(m.Zusatz);
        f.column[0] = QV_STD::RTrim(m.Ort);
        f.column[1] = QV_STD::RTrim(m.Strasse);
        f.sender = QStringList{m.Name.str().trimmed(), m.Strasse.str().trimmed(), m.Ort.str().trimmed()}.join(
            QStringLiteral(", "));
    } else {
        f.line1 = QV_Sys::SysVar[1];
        f.line2 = QV_Sys::SysVar[2];
        f.column[0] = QV_Sys::SysVar[4];
        f.column[1] = QV_Sys::SysVar[3];
        f.column[2] = QV_Sys::SysVar[5];
        f.sender = QV_Sys::SysVar[9];
    }
    for (int i = 0; i < 3; ++i) f.footer[i] = QV_Sys::SysVar[6 + i];
    return f;
}

QString FirmLineCut(const QString& line, int marginLeft)
{
    // A left margin of 20 mm is 7 columns and leaves 31 characters. The lower bound 0 matters
    // because QString::left returns the whole string for a negative length.
    return line.left(std::max(0, 38 - MmToCols(marginLeft)));
}

void FirmHeaderSet(bool stationery, int marginLeft)
{
    Marked h;
    if (stationery) {
        // Two blank wide lines over the printed head of the paper.
        h.add(QStringLiteral("$BREIT> ") + kCrLf + QStringLiteral(" ") + kCrLf + QStringLiteral("$NORM>"));
    } else {
        const Firm f = FirmText();
        h.add(QStringLiteral("$BREIT>"));
        h.add(FirmLineCut(f.line1, marginLeft), Text::Literal);
        h.add(kCrLf);
        h.add(FirmLineCut(f.line2, marginLeft), Text::Literal);
        h.add(kCrLf);
    }
    QVPRNDOCU::instance().DocuParmsSet(QStringLiteral("="), true, false, 15, 12);
    detail::headerAdd(h, true);
}

// ---- Standard list header --------------------------------------------------------------

void PrnHeader(int /*unused*/, const QString& title, const QString& rightText, bool clientLine,
               const QString& colHeading, int colCode)
{
    QVPRNDOCU& docu = QVPRNDOCU::instance();
    Marked hdr;

    QString first = title;
    QString second;
    // The line feed is split off first, so a "|" in the second line stays text: "Kontenplan|2026",
    // line feed, "Stand" gives first "Kontenplan", right "2026" and second "Stand".
    const qsizetype lf = title.indexOf(QChar('\n'));
    if (lf >= 0) {
        first = title.left(lf);
        second = title.mid(lf + 1);
    }
    QString right;
    const qsizetype bar = first.indexOf(QChar('|'));
    if (bar >= 0) {
        right = first.mid(bar + 1).trimmed();
        first = first.left(bar);
    }

    // PrnCtrl sets the measuring font for the heights and widths below, but its code text goes to
    // DocuBuf. The header therefore needs the same code added to hdr by hand, here and at each
    // later change of type.
    PrnCtrl(2);
    hdr.add(QStringLiteral("$BREIT>") + kCrLf);
    if (bar >= 0) {
        const int n = PrnCharsPerLine();
        // With 60 characters per line and a right part of 4, the title is formatted to a width of
        // 55, which keeps one character spare.
        hdr.add(QV_STD::StrFormat(QStringLiteral("<"), std::max(0, n - int(right.size()) - 1), first) + right + kCrLf);
    } else {
        hdr.add(first + kCrLf);
    }
    // Two firm lines, the empty wide line and the title line.
    long h = 4 * heightMM(first);
    if (!second.isEmpty()) {
        hdr.add(second + kCrLf);
        h += heightMM(second);
    }

    PrnCtrl(4);
    hdr.add(QStringLiteral("$ELITE>") + RuleText(4, 0, QStringLiteral("-")));
    h += heightMM(QStringLiteral("WWWWW"));

    if (clientLine) {
        PrnCtrl(3);
        const MDT_F::MdtRecord& m = MDT_F::Mdt;
        const QString line = (QV_Sys::FamilyDigit() == 1 ? QStringLiteral("Objekt ") : QStringLiteral("Mandant "))
                             + QStringLiteral("%1").arg(MDT_F::MdtNr, 3, 10, QChar('0')) + QStringLiteral(": ")
                             + QV_STD::JoinFilled({m.Name.str(), m.Zusatz.str(), m.Ort.str(), m.Strasse.str()});
        const QString fitted = QV_STD::StrFormat(QStringLiteral("<"), std::max(0, PrnCharsPerLine() - 1), line);
        hdr.add(QStringLiteral("$ENG>"));
        hdr.add(fitted, Text::Literal);
        hdr.add(kCrLf);
        h += heightMM(fitted);
    }

    QString page = PrnPageNo > 1 ? QStringLiteral("Seite: %1 - ").arg(PrnPageNo) : QString();
    if (!rightText.isEmpty()) page += rightText;
    PrnCtrl(4);
    const double blank = widthInch(QStringLiteral(" "));
    // Blanks that push the page text to the right edge: 7.0 inches of width, 1.5 of text and 0.1
    // per blank give 55 - 0.5, cut to 54. A blank without width would divide by zero, hence the
    // test.
    const int k = blank > 0 ? int(std::floor((docu.DocuParmWidth() - widthInch(page)) / blank - 0.5)) : 0;
    hdr.add(QStringLiteral("$ELITE>") + QString(std::max(0, k), QChar(' ')) + page + kCrLf);
    h += heightMM(page);

    if (!colHeading.isEmpty()) {
        hdr.add(kCrLf);
        PrnCtrl(colCode);
        // The rule is as long as the heading. The heading is not empty here, so the length cannot
        // be 0, which RuleText reads as the full printable width.
        hdr.add(CtrlCode(colCode) + colHeading + kCrLf + RuleText(0, int(colHeading.size()), QStringLiteral("-")));
        h += 3 * heightMM(colHeading);
    }

    detail::headerAdd(hdr, false);
    docu.DocuParmsSet(QStringLiteral("="), true, false, double(h), 12);
    // The body begins where the engine puts it: below the header and the gap under it,
    // counted from the header's top in millimetres of 56.7 twips.
    PrnYPos = double(docu.MarginTop - docu.HdrTop) / 56.7;
}

// ---- Address window, footer, title block -----------------------------------------------

void PrnAddrBlock(int code, const QString& salutation, const QString& nameLine, const QString& addition,
                  const QString& street, const QString& townLine, const QString& dateText)
{
    PrnTabsSet(QStringLiteral("125"));
    PrnText(code, salutation, 1, Text::Literal);
    PrnText(code, nameLine, 1, Text::Literal);
    if (!addition.isEmpty()) PrnText(code, addition, 1, Text::Literal);
    PrnText(code, street, 1, Text::Literal);
    PrnText(0, QString(), 1);
    // With an addition five line ends stand before the town, so it shares the sixth line with the
    // date. Without one the town is on the fifth line and the extra line end below brings the date
    // to the sixth.
    PrnText(code, townLine, 0, Text::Literal);
    // The date stands on the sixth line of the block either way.
    if (addition.isEmpty()) PrnText(0, QString(), 1);
    if (!dateText.isEmpty()) {
        PrnText(4, QString(), 0);
        // PrnTabsSet has put a tab stop in force, so PrnTab writes one TAB and column 49 itself
        // has no effect; the date starts at the 125 mm stop.
        PrnText(-49, QStringLiteral("Datum: ") + dateText, 1, Text::Literal);
    } else {
        PrnText(0, QString(), 1);
    }
    PrnCtrl(code);
}

void PrnFirmLines()
{
    const Firm f = FirmText();
    // Leaves before DocuParmsSet, so that without footer texts the engine's footer settings stay
    // as they are.
    if (f.footer[0].isEmpty() && f.footer[1].isEmpty() && f.footer[2].isEmpty()) return;
    Marked t;
    t.add(QStringLiteral("$ENG>"));
    for (const QString& line : f.footer) {
        t.add(line, Text::Literal);
        t.add(kCrLf);
    }
    t.add(QStringLiteral("$NORM>"));
    QVPRNDOCU::instance().DocuParmsSet(QStringLiteral("="), true, true, 15, 12);
    detail::footerSet(t);
}

void PrnTextBlock(int line, const QString& title, const QString& subtitle, int width)
{
    QString first = title;
    QString rest;
    const qsizetype lf = title.indexOf(QChar('\n'));
    if (lf >= 0) {
        first = title.left(lf);
        rest = title.mid(lf + 1);
    }
    const int a = int(first.size()) + 1;

    // A title of 6 characters gives a = 7; with width 40 the stop lies at 33 / 6 = 5.5 inches,
    // which ToMM rounds to 140 mm.
    PrnTabsSet(QString::number(ToMM((width - a) / 6.0, QStringLiteral("inch"))));
    PrnFillLines(line);

    PrnText(2, QString(), 0);
    // A negative length gives one character less than its amount and no line end: -7 makes a rule
    // of 6, as long as the title. PrnText adds and counts the line end.
    const QString rule = RuleText(0, -a, QStringLiteral("="));
    PrnText(-1, rule, 1);
    PrnText(-1, first, 1);
    if (!rest.isEmpty()) {
        PrnText(1, QString(), 0);
        PrnText(-1, rest, 1);
    }
    PrnText(2, QString(), 0);
    PrnText(-1, rule, 1);

    PrnText(4, QString(), 0);
    PrnText(-1, subtitle, 0);
    PrnText(0, QString(), 1);
    if (PrnPageNo > 1) PrnText(-1, QStringLiteral("Seite: %1").arg(PrnPageNo), 1);
}

} // namespace QV_PRN
