// The printouts of the period settlement: the overview and the receipt and payment lists
// of the settlement's records.
#include "ADRABR.h"

#include "ADRABR_overview.h"
#include "ADR_U_print.h"
#include "Busy.h"
#include "Globals.h"
#include "MDT_F.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QVWSW.h"
#include "QV_PRN.h"
#include "QV_STD.h"
#include "RBX_U.h"
#include "dlgAdrReList.h"
#include "dlgAdrZaList.h"
#include "dlgDrCopy.h"

namespace {

void tableLine(const QStringList& cells)
{
    QV_PRN::PrnText(1, QString(), 0);
    QV_PRN::PrnText(0, AbrZeilenText(cells), 0, QV_PRN::Text::Literal);
    QV_PRN::PrnText(0, QString(), 1);
}

void ruleLine(QChar ch) { QV_PRN::PrnRule(1, AbrZeilenBreite, QString(ch)); }

void heading(const QString& title)
{
    QV_PRN::PrnCtrl(11);
    QV_PRN::PrnText(4, title, 1, QV_PRN::Text::Literal);
    QV_PRN::PrnCtrl(10);
    tableLine(AbrSpalten);
    ruleLine(QChar('-'));
}

void blankThenMaybeBreak()
{
    QV_PRN::PrnText(0, QString(), 1);
    QV_PRN::PrnText(0, QString(), 1);
    if (QV_PRN::PrnLineNo() > 51) QV_PRN::PrnNewPage();
}

// One block (a new page starts with two empty lines: filled, or two in elite type): the loop over its identifiers with the page breaks, then its closing lines.
void block(const AbrBlock& b, bool fillLines)
{
    bool pending = true;
    std::size_t next = 0;
    for (int i = 1; i <= b.Anz; ++i) {
        if (b.Art == AbrBlock::Umbruch::Punkte) {
            if (QV_PRN::PrnLineNo() > QV_PRN::PrnPageLen() - 2) {
                QV_PRN::PrnText(0, QStringLiteral("..."), 1);
                QV_PRN::PrnNewPage();
            }
        } else if (QV_PRN::PrnLineNo() > 55) {
            QV_PRN::PrnNewPage();
        }
        if (QV_PRN::PrnLineNo() == 0) {
            if (fillLines) {
                QV_PRN::PrnFillLines(3);
            } else {
                QV_PRN::PrnText(4, QString(), 1);
                QV_PRN::PrnText(4, QString(), 1);
            }
            pending = true;
        }
        if (pending) {
            heading(b.Titel);
            pending = false;
        }
        if (next < b.Zeilen.size() && b.Zeilen[next].first == i) tableLine(b.Zeilen[next++].second);
    }
    for (const AbrZeile& z : b.Ende) {
        if (z.istLinie()) ruleLine(z.Linie);
        else tableLine(z.Zellen);
    }
}

} // namespace

void ADRABR::PrintAbrUebersicht()
{
    const AbrUebersicht u = AbrUebersichtBauen(*this);
    int a = -1, b = -1, c = -1, month = -1, year = -1;
    QVWSW::CfgParm(QStringLiteral("get"), a, b, c, QVWSW::PrnOptBits, month, year);
    QV_PRN::PrnBegin(QVWSW::PrnOptBits, QString(), false, false);
    int lines = 0;
    ADR_U::PrnPageHeader(lines);
    QV_PRN::PrnHeader(lines, u.Titel, Heute, QV_STD::BitTest(MDT_F::Mdt.ParmBits, 8) == 0, QString(), 3);
    block(u.Bloecke[0], true);
    blankThenMaybeBreak();
    block(u.Bloecke[1], false);
    blankThenMaybeBreak();
    block(u.Bloecke[2], false);
    QV_PRN::BufToDocu();
    QVPRNDOCU::instance().DocuCVQV(true);
}

int ADRABR::PrintAbr(int kind)
{
    static const char* const infos[4] = {"Ausdruck Gesamtabrechnung", "Ausdruck Abrechnungsübersicht",
                                          "Ausdruck Rechnungsbuch", "Ausdruck Zahlungbuch"};
    if (kind < 0 || kind > 3) return 1;
    // The overview prints the settlement's figures: none from books that did not read.
    if (kind <= 1 && !AbrUnread.isEmpty()) {
        TellUnread(QStringLiteral("Es wurde nichts gedruckt."));
        return 1;
    }
    if (!dlgDrCopy::Ask(this, QStringLiteral("Druck.."), QString::fromUtf8(infos[kind]), 0)) return 1;
    // The lists print the books as they stand: a booking a copy left unfinished is
    // finished first and the settlement counted anew (a count that did not read has said
    // so, and prints no figures).
    if (dlgAdrZaList::RepairBooks(QString(), MDT_F::MdtNr, RBX_U::RbJahr) > 0) AbrRun(QStringLiteral("calcabr"));
    if (kind <= 1 && !AbrUnread.isEmpty()) return 1;
    StatusText(QStringLiteral("Ausdruck läuft..."));
    {
        rt::HourGlass wait;
        auto receiptList = [this] {
            dlgAdrReList dlg(this);
            dlg.BereichTxt = AbrTitel;
            dlg.PrintListe();
        };
        auto paymentList = [this] {
            dlgAdrZaList dlg(this);
            dlg.BereichTxt = AbrTitel;
            dlg.PrintListe();
        };
        switch (kind) {
        case 0: {
            // Three documents, each printed at once whatever the preview choice.
            PrintAbrUebersicht();
            QVPRNDOCU::instance().DocuPrintX(0);
            bool stop = QV_PRN::PrnAbortAsk() != 0;
            if (!stop) {
                receiptList();
                QV_PRN::BufToDocu();
                QVPRNDOCU::instance().DocuCVQV(true);
                QVPRNDOCU::instance().DocuPrintX(0);
                stop = QV_PRN::PrnAbortAsk() != 0;
            }
            if (!stop) {
                paymentList();
                QV_PRN::BufToDocu();
                QVPRNDOCU::instance().DocuCVQV(true);
                QVPRNDOCU::instance().DocuPrintX(0);
            }
            return 1;
        }
        case 1: PrintAbrUebersicht(); break;
        case 2: receiptList(); break;
        case 3: paymentList(); break;
        }
    }
    QV_PRN::BufToDocu();
    QVPRNDOCU::instance().DocuCVQV(true);
    QV_PRN::PrnEnd(0);
    return 1;
}
