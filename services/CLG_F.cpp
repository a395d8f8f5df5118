// The clearing-file writer. A bank reads the file exactly as written, so a field that
// cannot hold its value (an amount that is not positive, more digits than the field)
// stops the record instead of going out with its sign dropped or its digits cut.
#include "CLG_F.h"

#include "Dialogs.h"
#include "QV_STD.h"

#include <cmath>

namespace CLG_F {

namespace {

int fileNr = 0;

void refuse(const QString& line)
{
    if (!DtausFault.contains(line)) DtausFault += line + "\r\n";
}

// A pending refusal stops the record: shown once (or logged) and cleared.
bool faultPending()
{
    if (DtausFault.isEmpty()) return false;
    const QString text = DtausFault + "Der Clearingsatz wurde nicht geschrieben!";
    DtausFault.clear();
    if (QV_STD::ErrLogOn == -1)
        QV_STD::ErrLog("add", QString(text).replace("\r\n", " "));
    else
        rt::MsgBox(text, rt::OkOnly | rt::Critical, "Clearing");
    return true;
}

template <class R>
bool put(int recNr, const R& rec)
{
    if (faultPending() || fileNr == 0 || recNr < 1) return false;
    return QV_STD::FilePutRec(fileNr, recNr, rec);
}

QString trimBlanks(const QString& text)
{
    qsizetype b = 0;
    while (b < text.size() && text[b] == QChar(' ')) ++b;
    return QV_STD::RTrim(text.mid(b));
}

} // namespace

bool DtausOpen()
{
    DtausClose();
    fileNr = QV_STD::FileOpen("r", DtausName + "DTAUS1", rt::recordSize<DtausARecord>());
    return fileNr != 0;
}

void DtausClose()
{
    QV_STD::FileClose(fileNr);
    fileNr = 0;
}

void DtausKill() { QV_STD::FileKill(DtausName + "DTAUS1"); }

bool DtausPutA(int recNr) { return put(recNr, Dtaus.A); }

bool DtausPutC(int& recNr)
{
    if (faultPending() || fileNr == 0 || recNr < 1) return false;
    if (!QV_STD::FilePutRec(fileNr, recNr, Dtaus.C)) return false;
    ++recNr;
    return QV_STD::FilePutRec(fileNr, recNr, Dtaus.C2);
}

bool DtausPutE(int recNr) { return put(recNr, Dtaus.E); }

QString DtausText(int width, const QString& text, bool dosText)
{
    QString t = trimBlanks(text);
    if (dosText) QV_STD::OemToAnsi(t);
    return QV_STD::StrFormat("f", width, t);
}

QString DtausNum(int width, const QString& text)
{
    const QString key = trimBlanks(QV_STD::StrFormat("vgl", 0, text));
    qsizetype lead = 0;
    while (lead < key.size() && key[lead] == QChar('0')) ++lead;
    if (key.size() - lead > width) {
        refuse("Die Zahl " + trimBlanks(text) + " hat mehr als " + QString::number(width)
               + " Stellen!");
        return QString(width, QChar('0'));
    }
    return (QString(width, QChar('0')) + key).right(width);
}

QString DtausAmount(int width, double amount)
{
    const qint64 cents = std::llround(QV_STD::Round2(amount) * 100.0);
    if (cents <= 0) {
        refuse("Der Betrag " + QV_STD::NumFormat(amount) + " ist nicht größer als 0!");
        return QString(width, QChar('0'));
    }
    return DtausNum(width, QString::number(cents));
}

} // namespace CLG_F
