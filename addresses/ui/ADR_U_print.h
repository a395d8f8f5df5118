#pragma once
// Address utilities. Each topic has its own section and its own ADR_U_<topic>.cpp.
#include <QString>
#include <QStringList>

namespace ADR_F {
struct AdrRecord;
}

namespace ADR_U {

// ---- Print blocks of lists and letters (ADR_U_print.cpp) ------------------------------
// They write into the open job of the line-print layer (QV_PRN) and take the firm from
// QV_PRN::FirmText, so every printout and its preview show the same firm lines.
//
//   ADR_U::PrnLetterHead(true);                   // page counted, letterhead, footer
//   ADR_U::PrnAdrBlock(1, ADR_F::Adr, Heute);     // address window with the date
//   int code = 1; QString ph;
//   while (ADR_U::PrnFormStep(code, lines, n, ph) == 2) QV_PRN::PrnField(12, value(ph));

// Starts a page and replaces the page header by the two firm lines (blank wide lines on
// list stationery); lines receives the lines to leave free at the top of the body.
void PrnPageHeader(int& lines);
// When the page is full: breaks it, new page header and top fill; 1 then, else 0.
int PrnNewPage(int ruleSwitch);
// Letterhead of a letter page: firm lines, address column, sender line; the firm's
// footer with footer.
void PrnLetterHead(bool footer);
// The sender line above the address window, in the type of code.
void PrnSenderLine(int code);
// The address window for an address record of the address books.
void PrnAdrBlock(int code, const ADR_F::AdrRecord& adr, const QString& dateText);
// Prints form lines (lines[1..count]; element 0 is not used) from where the last call
// stopped: 1 all printed, 2 stopped at a placeholder (in placeholder; print its value
// and call again), 0 stopped by the user. code (in and out) is the current type.
int PrnFormStep(int& code, const QStringList& lines, int count, QString& placeholder);
// Where PrnFormStep goes on: the form line (0 = from line 1) and the position in it.
struct FormPos {
    int line = 0;
    int pos = 0;
};
inline FormPos PrnFormPos;

} // namespace ADR_U
