// The document editor's printing: the print dialog and the seven print types, from the
// document printed once to serial letters, envelopes, address prints and the address
// list over the marked addresses of the range.
//
// Values taken from addresses are user data: they go into the document literally, so a
// "$" code typed into an address field prints as typed. Only the page-break line of SV
// and NEUESEITE is print markup.
#include "QVTEXT.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "ADR_U_print.h"
#include "Busy.h"
#include "Dialogs.h"
#include "Globals.h"
#include "MDT_F.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QVWSW.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "RtfWriter.h"
#include "TextPad.h"
#include "dlgDrCopy.h"

#include <QTextDocument>

namespace {

// How mergeCopy fills a variable: FillPlain replaces each listed name without looking first,
// FillLookedUp replaces those the document contains, and FillVarText searches for and evaluates
// the text that the lookup returned.
enum Fill { FillPlain, FillLookedUp, FillVarText };

bool marked(int i) { return i < int(ADR_U::AdrLstPos.size()) && ADR_U::AdrLstPos[i] > 0; }
// The count in element 0 is limited to the entries really there: a count of 5 in a list of three
// elements gives 2. So an index from 1 to this result can be used on AdrLstRec.
int rangeCount() { return ADR_U::AdrLstRec.empty() ? 0 : std::min<int>(ADR_U::AdrLstRec[0], int(ADR_U::AdrLstRec.size()) - 1); }

QVPRNDOCU::Value kindOf(const QString& name)
{
    return name == QLatin1String("SV") || name == QLatin1String("NEUESEITE") ? QVPRNDOCU::Value::Markup
                                                                                : QVPRNDOCU::Value::Literal;
}

} // namespace

// Appends one copy of the editor's text to the print document and fills its variables from the
// address loaded last. The caller must load that address first, and must finish one copy before
// adding the next, or both would be filled with the same address.
void QVTEXT::mergeCopy(int fill)
{
    QVPRNDOCU& docu = QVPRNDOCU::instance();
    // Latin-1 maps each byte to one character, so the RTF bytes reach the print document
    // unchanged. The text is written anew for each copy; the variables in the editor stay in
    // place.
    docu.DocuAdd(QString::fromLatin1(rt::writeRtf(*rtfDocu->document())));
    for (const QString& name : AdrMerge::VarList()) {
        const QString var = QStringLiteral("$") + name;
        if (fill == FillPlain) {
            docu.DocuReplaceVar(var, AdrMerge::VarValue(name), false, kindOf(name));
            continue;
        }
        // Goes in as the variable's name and can come back altered. If it comes back empty, the
        // listed name is used instead.
        QString found = var;
        if (!docu.DocuVarExists(found)) continue;
        if (fill == FillLookedUp || found.isEmpty()) docu.DocuReplaceVar(var, AdrMerge::VarValue(name), false, kindOf(name));
        else docu.DocuReplaceVar(found, AdrMerge::VarValue(found), false, kindOf(name));
    }
}

// A preview of -1 skips the dialog and ends in the display; otherwise nothing is printed unless
// the dialog agrees.
void QVTEXT::PrintDlg(int preview)
{
    QString info = menuArray(GDocuTyp)->caption(PrintType) + QStringLiteral(": ") + DocuName;
    if (ADR_U::AdrLstMax == 0) info += QStringLiteral("\r\n(Es wurden keine Adressen gewählt!)");
    // Takes the menu's shortcut marks out, so that "Adress&Liste" reads "AdressListe".
    info.remove(QLatin1Char('&'));
    bool go = preview == -1;
    if (preview != -1) go = dlgDrCopy::Ask(this, QStringLiteral("Drucken.."), info, DocuCopies);
    DocuCopies = PrnCopies;
    if (go) DocuPrintRun(PrintType, preview);
    StatusText(QString());
}

void QVTEXT::DocuPrintRun(int printType, int preview)
{
    {
        rt::HourGlass wait;
        optWordRead();
        StatusText(QStringLiteral("Es wird gedruckt..."));
    }
    // The test relies on the order of the print types: from PrtSerial upwards they all need
    // addresses. It stands outside the busy cursor's block, so the message appears with the normal
    // one.
    if (printType >= PrtSerial && rangeCount() <= 0) {
        rt::MsgBox(QStringLiteral("Es wurden keine Adressen ausgewählt!"), rt::OkOnly | rt::Critical,
                   QStringLiteral("Ausdruck"));
        return;
    }
    {
        rt::HourGlass wait;
        switch (printType) {
        case PrtSerial: SerialLetters(); break;
        case PrtEnvelope: EnvelopePrint(); break;
        case PrtAdrData:
        case PrtAdrDataHead: AdrDataPrint(printType); break;
        case PrtAdrList: AdrListPrint(); break;
        default: StandardPrint(printType); break;
        }
    }
    QVPRNDOCU& docu = QVPRNDOCU::instance();
    // The print methods above only fill the shared print document; here it is either shown or sent
    // to the printer.
    if (preview == -1) docu.Show();
    else docu.DocuPrintX(PrnCopies);
}

void QVTEXT::StandardPrint(int printType)
{
    QVPRNDOCU& docu = QVPRNDOCU::instance();
    ADR_F::AdrFile(QStringLiteral("init"));
    // The print document and the buffer are both shared between print runs, so remains of the last
    // one are removed first.
    docu.DocuClear();
    DocuBuf.clear();
    QV_PRN::PrnBegin(QVWSW::PrnOptBits, QString(), false, false);
    if (printType == PrtStandard) {
        QV_PRN::PrnParmsSet(66, QV_Sys::PrnPage[1], QV_Sys::PrnPage[2], false, false);
    } else {
        int lines = 0;
        ADR_U::PrnPageHeader(lines);
        QV_PRN::PrnFillLines(lines);
        // The page head is still in the buffer. It must be moved over before mergeCopy appends
        // directly to the print document, or it would follow the text instead of preceding it.
        QV_PRN::BufToDocu();
    }
    docu.DocuCVQV(false);
    mergeCopy(FillLookedUp);
    docu.DocuCVQV(false);
}

void QVTEXT::SerialLetters()
{
    QVPRNDOCU& docu = QVPRNDOCU::instance();
    docu.DocuClear();
    DocuBuf.clear();
    if (!AdrMerge::BookOpen(AdrTypes[AdrTypIdx].group)) return;
    QV_PRN::PrnBegin(OptWord, QString(), false, false);
    ADR_U::PrnLetterHead(true);
    bool first = true;
    for (int i = 1; i <= rangeCount(); ++i) {
        if (!marked(i)) continue;
        // Loads ADR_F::Adr, from which the address block and the variables of this letter are
        // taken.
        ADR_F::AdrFile(QStringLiteral("get"), ADR_U::AdrLstRec[i]);
        // The break stands between letters and not after the last: three marked addresses give two
        // breaks.
        if (!first) QV_PRN::PrnNewPage();
        first = false;
        ADR_U::PrnAdrBlock(1, ADR_F::Adr, QString());
        QV_PRN::PrnFillLines(QV_PRN::PrnLineNo() + 6);
        QV_PRN::BufToDocu();
        mergeCopy(FillVarText);
    }
    // Moves over what is still in the buffer before the whole is converted.
    QV_PRN::BufToDocu();
    AdrMerge::BookClose();
    docu.DocuCVQV(false);
}

void QVTEXT::EnvelopePrint()
{
    QVPRNDOCU& docu = QVPRNDOCU::instance();
    docu.DocuClear();
    DocuBuf.clear();
    ADR_F::AdrFile(QStringLiteral("init"));
    if (!AdrMerge::BookOpen(AdrTypes[AdrTypIdx].group)) return;
    // No job is begun: the page set-up stays as the engine has it.
    bool first = true;
    for (int i = 1; i <= rangeCount(); ++i) {
        if (!marked(i)) continue;
        ADR_F::AdrFile(QStringLiteral("get"), ADR_U::AdrLstRec[i]);
        if (!first) QV_PRN::PrnNewPage();
        first = false;
        // Brings the page break into the print document ahead of the next envelope's text.
        QV_PRN::BufToDocu();
        mergeCopy(FillPlain);
    }
    QV_PRN::BufToDocu();
    AdrMerge::BookClose();
    docu.DocuCVQV(false);
}

// The filled copies follow one another without a page break from this loop; unmarked addresses are
// passed over.
void QVTEXT::AdrDataPrint(int printType)
{
    QVPRNDOCU& docu = QVPRNDOCU::instance();
    docu.DocuClear();
    DocuBuf.clear();
    QV_PRN::PrnBegin(QVWSW::PrnOptBits, QString(), false, false);
    if (printType == PrtAdrData) {
        QV_PRN::PrnParmsSet(66, QV_Sys::PrnPage[1], QV_Sys::PrnPage[2], false, false);
    } else {
        int lines = 0;
        ADR_U::PrnPageHeader(lines);
        QV_PRN::PrnFillLines(lines);
        QV_PRN::BufToDocu();
    }
    // The book stays open for the whole loop, as the records are read one by one, and is closed
    // before the conversion.
    if (!AdrMerge::BookOpen(AdrTypes[AdrTypIdx].group)) return;
    for (int i = 1; i <= rangeCount(); ++i) {
        if (!marked(i)) continue;
        ADR_F::AdrFile(QStringLiteral("get"), ADR_U::AdrLstRec[i]);
        mergeCopy(FillPlain);
    }
    AdrMerge::BookClose();
    docu.DocuCVQV(false);
}

void QVTEXT::AdrListPrint()
{
    static const char* const titles[] = {"AdrCode", "Anrede", "Nachname", "Vorname", "Zusatz", "Ort", "Straße"};
    // Titles, widths and the values below share one column order and must be changed together. The
    // widths add up to 98; with six blanks between them the heading takes 104 characters, hence
    // the print in "quer".
    static const int widths[] = {6, 7, 17, 17, 15, 18, 18};
    QStringList heading;
    for (int c = 0; c < 7; ++c) heading << TextPad(widths[c], QString::fromUtf8(titles[c]));
    const QString group = AdrTypes[AdrTypIdx].group;
    if (!AdrMerge::BookOpen(group)) return;
    QV_PRN::PrnBegin(0, QStringLiteral("quer"), false, false);
    int lines = 0;
    ADR_U::PrnPageHeader(lines);
    QV_PRN::PrnHeader(0, QStringLiteral("Adressliste ") + group, Heute, !QV_STD::BitTest(MDT_F::Mdt.ParmBits, 8),
                      heading.join(QLatin1Char(' ')), 3);
    for (int i = 1; i <= rangeCount(); ++i) {
        if (!marked(i)) continue;
        ADR_F::AdrFile(QStringLiteral("get"), ADR_U::AdrLstRec[i]);
        const ADR_F::AdrRecord& a = ADR_F::Adr;
        const QString values[] = {a.Code.str(), a.Anrede.str(), a.Name.str(), a.Vorname.str(),
                                  a.Zusatz.str(), a.Ort.str(), a.Strasse.str()};
        QV_PRN::PrnText(3, QString(), 0);
        // A row is put together from pieces with 0 as the last number, which keeps the line open;
        // the call with 1 after the loop ends it. The same padding as in the heading keeps the
        // columns aligned.
        for (int c = 0; c < 7; ++c)
            QV_PRN::PrnText(0, TextPad(widths[c], values[c]) + QStringLiteral(" "), 0, QV_PRN::Text::Literal);
        QV_PRN::PrnText(0, QString(), 1);
    }
    QV_PRN::PrnRule(3, 0, QStringLiteral("-"));
    // The total is not counted here but comes from AdrListShow, which counted the marks when the
    // pick list closed.
    QV_PRN::PrnText(3, QStringLiteral("Anzahl Adressen: %1").arg(ADR_U::AdrLstMax), 1);
    QV_PRN::BufToDocu();
    QVPRNDOCU::instance().DocuCVQV(false);
    AdrMerge::BookClose();
}
