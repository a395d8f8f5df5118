// Reader of bank statement files in the MT940 layout, turnover by turnover into Sta.
// A ":61:" or ":86:" line is held until the next line shows whether continuation lines
// follow; a line beginning with ":" ends the held block and waits as look-ahead.
#include "QV_FIL.h"
#include "QV_STD.h"

#include "Dialogs.h"

namespace QV_FIL {

namespace {

struct StaReader {
    int nr = 0;
    QString held;        // a ":61:" or ":86:" block still collecting continuation lines
    QString lookAhead;   // a line read but not yet handled
};
StaReader sta;

constexpr int LineMax = 1024;
const QString NoDate = QStringLiteral("071130");

void refuse(const QString& text)
{
    rt::MsgBox(text, rt::OkOnly | rt::Critical, "FTAM-Datei");
}

// Value date and amount of a ":61:" line. The amount runs from behind the credit or
// debit mark ("CR"/"DR", whichever comes first from character 11 on) to the next "N".
bool read61(const QString& line)
{
    Sta.Datum = line.mid(4, 6);
    const qsizetype cr = line.indexOf("CR", 10), dr = line.indexOf("DR", 10);
    const qsizetype mark = cr < 0 ? dr : dr < 0 ? cr : qMin(cr, dr);
    const qsizetype n = mark < 0 ? -1 : line.indexOf('N', mark + 2);
    if (mark < 0 || n <= mark + 2) {
        // Read as 0,00 such a turnover would be booked with a wrong amount.
        refuse("Umsatz ohne gültigen Betrag (Kennzeichen CR/DR, Betrag, \"N\"):\r\n" + line);
        return false;
    }
    Sta.Betrag = (mark == dr ? QStringLiteral("-") : QString()) + line.mid(mark + 2, n - mark - 2);
    return true;
}

// Subfields of a ":86:" block: "?" + two-character code + text up to the next "?".
void read86(const QString& line)
{
    qsizetype p = line.indexOf('?');
    while (p >= 0) {
        const QString code = line.mid(p + 1, 2);
        const qsizetype next = line.indexOf('?', p + 1);
        const QString text = line.mid(p + 3, next < 0 ? -1 : next - p - 3);
        if (code == "00") Sta.BuTyp = text.trimmed();
        else if (code == "20") Sta.Zweck = text.trimmed();
        else if (code == "21" || code == "22") Sta.Zweck = Sta.Zweck.str().trimmed() + " " + text;
        else if (code == "30") Sta.EmpfBlz = text;
        else if (code == "31") Sta.EmpfKonto = text;
        else if (code == "32") Sta.EmpfName = text;
        p = next;
    }
}

void resetTurnover()
{
    Sta.BuTyp = "";
    Sta.Datum = NoDate;
    Sta.Zweck = "";
    Sta.Betrag = "0,00";
    Sta.Waehrung = "EUR";
    Sta.EmpfName = "";
    Sta.EmpfBlz = "";
    Sta.EmpfKonto = "";
}

int next()
{
    resetTurnover();
    QString line;
    while (!sta.lookAhead.isEmpty() || !QV_STD::FileEof(sta.nr)) {
        if (!sta.lookAhead.isEmpty()) {
            line = sta.lookAhead;
            sta.lookAhead.clear();
        } else {
            QV_STD::FileLineInput(sta.nr, line);
        }
        if (line.size() > LineMax) {
            refuse("Keine gültige FTAM-Datei!");
            return 0;
        }
        bool fromHold = false;
        if (!sta.held.isEmpty() && !line.isEmpty()) {
            if (!line.startsWith(':')) {
                line = sta.held + line;
                sta.held.clear();
            } else {
                sta.lookAhead = line;
                line = sta.held;
                fromHold = true;
            }
        }
        const QString tag = line.size() < 4 ? QStringLiteral("-") : line.left(4);
        if (tag == ":20:") {
            Sta.Blz = "";
            Sta.KontoNr = "";
            sta.held.clear();
        } else if (tag == ":25:") {
            Sta.Blz = line.mid(4, 8);
            Sta.KontoNr = line.mid(13);
        } else if (tag == ":61:") {
            if (!fromHold) {
                sta.held = line;
                continue;
            }
            sta.held.clear();
            if (!read61(line)) return 0;
        } else if (tag == ":86:") {
            if (!fromHold) {
                sta.held = line;
                continue;
            }
            sta.held.clear();
            read86(line);
            return 1;
        }
    }
    // The end of the file also ends a held block: the last turnover needs no ":" line behind it.
    const QString last = sta.held;
    sta.held.clear();
    if (last.startsWith(":61:")) return read61(last) ? 1 : 0;
    if (last.startsWith(":86:")) {
        read86(last);
        return 1;
    }
    return 0;
}

} // namespace

int FtamRead(const QString& path, int action)
{
    switch (action) {
    case 1: {
        QV_STD::FileClose(sta.nr);
        sta = StaReader();
        if (!QV_STD::FileExists(path)) return 0;
        sta.nr = QV_STD::FileOpen("i", path);
        if (sta.nr == 0) return -1;
        // An empty file is left where it is: it may be the caller's only copy.
        QString first;
        if (QV_STD::FileLof(sta.nr) == 0 || !QV_STD::FileLineInput(sta.nr, first)) {
            QV_STD::FileClose(sta.nr);
            sta.nr = 0;
            return 0;
        }
        if (first.size() > 3) sta.lookAhead = first;
        return 1;
    }
    case 2:
        return sta.nr == 0 ? 0 : next();
    case 0:
        QV_STD::FileClose(sta.nr);
        sta = StaReader();
        return 0;
    default:
        return 0;
    }
}

} // namespace QV_FIL
