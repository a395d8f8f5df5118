// The client-company panel and the function info of the main window.
#include "QVZep.h"

#include "Globals.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "QV_STD_widgets.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

// Fills the client-company panel and the info box of the main window. MdtInfoText and FuncInfoText
// only build text, with CR LF line ends; MdtShow and FuncInfo put it into the controls. The panel
// shows what MDT_F::MdtNr and MDT_F::Mdt hold at the time of the call, so MdtShow must be called
// again after a change, as FuncStart does for MDTWAHL.
QString QVZep::MdtInfoText()
{
    const MDT_F::MdtRecord& m = MDT_F::Mdt;
    // Years are stored as the distance from 1900, so 124 is shown as 2024. The month name is cut
    // to three letters.
    auto period = [](int month, int year) {
        return QV_STD::MonthName(month).left(3) + " " + QString::number(year + 1900);
    };
    // The name is cut to 14 characters first and trimmed afterwards, so blanks left at the cut go
    // as well.
    return QV_STD::RTrim(m.Name.str().left(14)) + ChrCr + ChrLf + "A: " + period(m.AktMonat, m.AktJahr) + ChrCr + ChrLf
           + "B: " + period(m.BuchMonat, m.BuchJahr);
}

// An unknown code gives an empty string, which FuncInfo takes as nothing to show.
QString QVZep::FuncInfoText(const QString& code)
{
    const QString crlf = ChrCr + ChrLf;
    if (code == "FBJOURNL")
        return QString::fromUtf8("In der Buchungszentrale können Buchungen für Ausgaben und Einnahmen vorgenommen") + crlf
               + QString::fromUtf8("und alle anderen Geschäfts- und Buchungsvorgänge bearbeitet werden.");
    if (code == "FBABRBTR")
        return QString::fromUtf8("Mit der betrieblichen Abrechnung erhalten Sie die Übersicht zu Einnahmen und Ausgaben, "
                                 "aber auch für die USt-Abrechnung. -")
               + crlf
               + QString::fromUtf8("Hier führen Sie auch den Jahreswechsel aus und tragen die Endbestände in das Folgejahr vor.");
    if (code == "FBSTAMM")
        return QString::fromUtf8("Kontenpläne, Definitionen der Buchungsautomation mit Buchungskennern und Einstellungen "
                                 "zum Mandanten / zur Firma, ")
               + crlf + QString::fromUtf8("Umsatzsteuersätze und Skontisätze werden hier verwaltet.") + crlf + crlf
               + QString::fromUtf8("Bestimmen Sie, ob Adress- und Produktdaten global für alle Mandanten oder speziell "
                                   "für einen Mandanten verwaltet werden sollen.");
    if (code == "SWPARM")
        return QString::fromUtf8("Richten Sie Ihre Firmendaten und die Standardformulare ein, die global in der Software "
                                 "verwendet werden.")
               + crlf + crlf
               + QString::fromUtf8("Legen Sie die Standardschriftart und -größe für die Standardformulare fest, sowie "
                                   "oberen und unteren Rand oder eventuelle Fußtexte.");
    if (code == "ADRBKD")
        return QString::fromUtf8("Bearbeiten Sie Kundendaten im Adressbuch und die zugehörenden Personenkonten, "
                                 "Bankverbindnugen, ")
               + QString::fromUtf8(" Kommunikationsdaten ...");
    if (code == "ADRBKK")
        return QString::fromUtf8("Bearbeiten Sie Lieferanten im Adressbuch und die zugehörenden Personenkonten, "
                                 "Bankverbindnugen, ")
               + QString::fromUtf8(" Kommunikationsdaten ...");
    if (code == "TERMIN")
        return QString::fromUtf8("Mit der zentralen Terminverwaltung haben Sie stets Überblick über Fälligkeiten von "
                                 "Sollstellungen, Zahlungsverpflichtungen, aber auch den erforderlichen Monats- bzw. "
                                 "Jahreswechsel");
    return QString();
}

void QVZep::MdtShow()
{
    // Pads to at least three digits: 7 becomes 007, while a longer number is shown in full.
    lblMdtNr->setText(QStringLiteral("%1").arg(MDT_F::MdtNr, 3, 10, QChar('0')));
    txtMdtInfo->setPlainText(MdtInfoText());
}

void QVZep::FuncInfo(int index)
{
    if (index < 0 || index >= KeyCodes.size()) return;
    const QString text = FuncInfoText(KeyCodes[index]);
    // Without a text for the code, the box keeps what it showed before. The copy is needed because
    // replace() changes the string it is called on.
    if (!text.isEmpty()) txtInfoHelp->setPlainText(QString(text).replace(ChrCr + ChrLf, "\n"));
}

// Works although the menu entry for MDTWAHL is disabled, as it calls FuncStart directly.
// Lower-case m and o count too; other keys leave curTitle_ untouched.
void QVZep::KeyMdtChoice(int keyAscii)
{
    const QChar c = QChar(keyAscii).toUpper();
    if (c != 'M' && c != 'O') return;
    curTitle_ = QString::fromUtf8("Mandant auswählen");
    FuncStart(QStringLiteral("MDTWAHL"));
}

// Needs the quick-start buttons to have been built, as it takes the first of them.
void QVZep::KeysFocusSet() { QV_STD::FocusSet(cmdKeys[0]); }
