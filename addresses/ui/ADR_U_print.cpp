// Print blocks of lists and letters: page header, page break, letterhead, sender line,
// address window from an address record and the form-text step.
#include "ADR_U_print.h"

#include "ADR_F.h"
#include "QV_PRN.h"
#include "QV_STD.h"

namespace ADR_U {

// PrnPageStart has to run first: it sets the paper flag and the left margin that FirmHeaderSet
// needs, and the line count handed back to the caller.
void PrnPageHeader(int& lines)
{
    bool dataPaper = false, letterPaper = false;
    int marginLeft = 0, marginTop = 0;
    QV_PRN::PrnPageStart(lines, dataPaper, letterPaper, marginLeft, marginTop);
    QV_PRN::FirmHeaderSet(dataPaper, marginLeft);
}

int PrnNewPage(int ruleSwitch)
{
    // PrnPageFull reports a full page with -1. The header comes before the fill, since
    // PrnPageHeader determines how many lines PrnFillLines leaves free.
    if (QV_PRN::PrnPageFull(ruleSwitch) != -1) return 0;
    int lines = 0;
    PrnPageHeader(lines);
    QV_PRN::PrnFillLines(lines);
    return 1;
}

void PrnLetterHead(bool footer)
{
    bool dataPaper = false, letterPaper = false;
    int marginLeft = 0, marginTop = 0;
    int lines = 0;
    QV_PRN::PrnPageStart(lines, dataPaper, letterPaper, marginLeft, marginTop);
    // Letters go by the letterPaper flag here, where PrnPageHeader goes by dataPaper. The line
    // count from PrnPageStart is not used.
    QV_PRN::FirmHeaderSet(letterPaper, marginLeft);
    if (letterPaper) {
        // The stationery carries the address column; keep its place free.
        for (int i = 0; i < 3; ++i) QV_PRN::PrnText(4, QStringLiteral(" "), 1);
    } else {
        const QV_PRN::Firm f = QV_PRN::FirmText();
        QV_PRN::PrnTabsSet(QStringLiteral("125"));
        QV_PRN::PrnText(4, QStringLiteral(" "), 0);
        for (const QString& line : f.column) QV_PRN::PrnText(-49, line, 1, QV_PRN::Text::Literal);
    }
    QV_PRN::PrnText(4, QString(), 1);
    PrnSenderLine(5);
    QV_PRN::PrnText(1, QString(), 1);
    if (footer) QV_PRN::PrnFirmLines();
}

void PrnSenderLine(int code)
{
    QV_PRN::PrnLn(code, QV_PRN::FirmText().sender, QV_PRN::Text::Literal);
}

void PrnAdrBlock(int code, const ADR_F::AdrRecord& adr, const QString& dateText)
{
    // Trimming the joined name removes the blank that would be left over when the first name or
    // the surname is empty.
    const QString nameLine = (QV_STD::RTrim(adr.Vorname) + QStringLiteral(" ") + QV_STD::RTrim(adr.Name)).trimmed();
    QV_PRN::PrnAddrBlock(code, QV_STD::RTrim(adr.Anrede), nameLine, QV_STD::RTrim(adr.Zusatz),
                         QV_STD::RTrim(adr.Strasse), QV_STD::RTrim(adr.Ort), dateText);
}

// The place reached is kept in PrnFormPos between calls, so one form can be printed at a time.
// Callers have to repeat the call until the result is no longer 2, as only then does the position
// return to the start. With count 0 nothing is printed and the result is 1.
int PrnFormStep(int& code, const QStringList& lines, int count, QString& placeholder)
{
    FormPos& at = PrnFormPos;
    if (at.line == 0) at.line = 1;
    int result = 1;
    while (at.line <= count) {
        // The page break is tested only at the start of a line; a line resumed behind a
        // placeholder stays on its page.
        if (at.pos <= 1) PrnNewPage(0);
        const QString line = at.line < lines.size() ? lines.at(at.line) : QString();
        result = QV_PRN::CtrlParse(code, line, at.pos, placeholder);
        if (result != 1) break;
        ++at.line;
    }
    if (result != 2) at = FormPos{};
    return result;
}

} // namespace ADR_U
