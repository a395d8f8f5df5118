// The address book's prints: the list of the marked addresses and the information sheet
// of the current one, each after the print dialog.
#include "ADRBOOK.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "ADR_U_lists.h"
#include "ADR_U_print.h"
#include "Busy.h"
#include "Dialogs.h"
#include "Globals.h"
#include "MDT_F.h"
#include "PrnGlobals.h"
#include "QVWSW.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "QV_Sys.h"
#include "dlgDrCopy.h"

#include <QScrollBar>

#include <cstdlib>

using namespace ADR_F;

namespace {

// The print options are the fourth value of the client company's parameters.
int printOptions()
{
    // The filler values only complete the call. The options come back in the shared
    // QVWSW::PrnOptBits.
    int a = -1, b = -1, c = -1, month = -1, year = -1;
    QVWSW::CfgParm(QStringLiteral("get"), a, b, c, QVWSW::PrnOptBits, month, year);
    return QVWSW::PrnOptBits;
}

// For lines built from address data. Fixed headings and rules call the print layer directly.
void literal(int code, const QString& text, int mode) { QV_PRN::PrnText(code, text, mode, QV_PRN::Text::Literal); }

} // namespace

// Kind 9 prints the information sheet, any other kind the list. Both share the dialog, the
// hourglass and the PrnEnd that closes the job, so PrintInfo and PrintList must not end it
// themselves.
void ADRBOOK::PrintStart(int kind)
{
    using namespace ADR_U;
    if (AdrHead.anzd < 1) {
        rt::MsgBox(QStringLiteral("Es sind keine Daten angelegt!"), rt::OkOnly | rt::Information,
                   QStringLiteral("Keine Daten"));
        ListFocus();
        return;
    }
    // Nothing marked: the current address is marked, and stays so afterwards.
    if (AdrLstMax == 0) {
        AdrHead.aktpos = qint16(vscData->value());
        AdrLstPos.assign(2, 0);
        AdrLstRec.assign(2, 0);
        // Element 0 holds the number of entries, and the entries start at 1. Position 7 with
        // record 12 gives {1, 7} and {1, 12}.
        AdrLstPos[0] = AdrLstRec[0] = 1;
        AdrLstPos[1] = AdrHead.aktpos;
        AdrLstRec[1] = AdrHead.AktRec;
        AdrLstMax = 1;
    }
    const QString info = (kind == 9 ? QStringLiteral("Ausdruck Adressinfo") : QStringLiteral("Ausdruck Adressliste"))
                         + ChrCr + QChar(10) + QString::number(AdrLstMax) + QStringLiteral(" Position(en)");
    // Printing needs both a confirmed dialog and PrnDlgOk at -1. Otherwise the window goes back to
    // the list.
    if (!dlgDrCopy::Ask(this, QStringLiteral("Drucken.."), info, 0) || PrnDlgOk != -1) {
        StatusText(QStringLiteral("Datensatz"));
        ListFocus();
        return;
    }
    StatusText(QString::fromUtf8("Ausdruck läuft..."));
    {
        rt::HourGlass wait;
        if (kind == 9) PrintInfo(AdrHead.AktRec);
        else PrintList();
        QV_PRN::PrnEnd(0);
    }
    StatusText(QStringLiteral("Datensatz"));
    ListFocus();
}

// Prints the marked addresses in landscape and returns how many were printed. The name column's
// width follows from the left margin of the page, and the other columns are laid out from it.
int ADRBOOK::PrintList()
{
    using namespace ADR_U;
    const QString title = AdrListTitle(AdrHead.Grp.str());
    const AdrListLayout l = AdrListColumns(AdrListNameWidth(QV_PRN::ToInch(QV_Sys::PrnPage[1], QStringLiteral("mm"))));

    QV_PRN::PrnBegin(printOptions(), QStringLiteral("quer"), false, false);
    int lines = 0;
    PrnPageHeader(lines);
    const int entries = AdrLstPos.empty() ? 0 : AdrLstPos[0];
    int count = 0;
    for (int i = 1; i <= entries && i < int(AdrLstPos.size()); ++i) {
        // The page test stands first so that it runs for every entry. The first entry gets the
        // heading even if no page change is reported.
        if (PrnNewPage(0) == 1 || i == 1) {
            QV_PRN::PrnHeader(0, title, Heute, false, QString(), 0);
            QV_PRN::PrnText(3, l.header, 1);
            QV_PRN::PrnRule(3, l.lineWidth, QStringLiteral("-"));
        }
        // Entries with a position of 0 or below are passed over and not counted, so the total can
        // be lower than the number in element 0.
        if (AdrLstPos[i] > 0 && i < int(AdrLstRec.size())) {
            // Reads into the shared Adr, from which the next line is built. The sign of the record
            // number is dropped for the read.
            AdrFile(QStringLiteral("get"), std::abs(AdrLstRec[i]));
            literal(3, AdrListLine(l, Adr), 1);
            ++count;
        }
        // After an abort the closing rule and the count of the lines printed so far still follow.
        if (QV_PRN::PrnAbortAsk()) break;
    }
    QV_PRN::PrnRule(3, l.lineWidth, QStringLiteral("-"));
    QV_PRN::PrnText(3, QStringLiteral("Anzahl Adressen: ") + QString::number(count), 1);
    return count;
}

void ADRBOOK::PrintInfo(int recNo)
{
    using namespace ADR_U;
    AdrFile(QStringLiteral("get"), recNo);
    const QString infoText = AdrInfoFile(recNo);
    // A copy for the continuation heading, so that the name does not depend on the shared buffer
    // during the print.
    const AdrRecord adr = Adr;

    DocuBuf.clear();
    QV_PRN::PrnBegin(printOptions(), QString(), false, false);
    int lines = 0;
    PrnPageHeader(lines);
    QV_PRN::PrnHeader(0, QStringLiteral("AdressInfoBlatt"), Heute, QV_STD::BitTest(MDT_F::Mdt.ParmBits, 8) != 0,
                      QString(), 0);
    QV_PRN::BufToDocu();

    for (const AdrInfoItem& it : AdrInfoItems(AdrHead.Grp.str(), Adr, AdrVal)) {
        if (it.kind == AdrInfoItem::Feed) QV_PRN::PrnFillLines(QV_PRN::PrnLineNo() + it.feeds);
        else literal(it.code, it.text, it.mode);
    }

    // The information text in small print, wrapped to the line of that print.
    QV_PRN::PrnCtrl(3);
    // The small print has to be switched on before this, because the characters per line depend on
    // it.
    const QString wrapped = QV_STD::WordWrap(infoText, QV_PRN::PrnCharsPerLine());
    QV_PRN::PrnText(1, QStringLiteral("Information"), 1);
    const QString continued = QStringLiteral("AdressInfoBlatt - ") + QV_STD::RTrim(adr.Name.str());
    QStringList textLines = wrapped.split(QStringLiteral("\r\n"));
    // Text ending in a line break leaves one empty part after the split: "a\r\nb\r\n" gives a, b
    // and an empty string. Only that last one is removed.
    if (!textLines.isEmpty() && textLines.last().isEmpty()) textLines.removeLast();
    for (const QString& line : textLines) {
        literal(3, line, 1);
        // A full page gets a new heading with the name, so that a loose second sheet can still be
        // matched to its address.
        if (QV_PRN::PrnPageFull(0) == -1) {
            PrnPageHeader(lines);
            QV_PRN::PrnHeader(0, continued, Heute, false, QString(), 0);
        }
    }
    QV_PRN::BufToDocu();
}
