// The owner's monthly house-money receipt prepared in the shared receipt buffer.
#include "EGT_U.h"

#include "ADR_F.h"
#include "OBJ_F.h"
#include "QV_STD.h"
#include "RBX_F.h"

namespace EGT_U {

// Surrounding blanks and letter case in the receipt number don't matter: " w2404003" dated March
// 2007 still gives the kind "Wohngeld".
QString EgtSubject(const QString& receiptNo, const rt::PackedDate& date)
{
    const QString lead = receiptNo.trimmed().left(1).toUpper();
    // An empty number yields the null character, which matches no letter below and so ends at
    // "Sonstiger Beleg"; at(0) needs a non-empty string.
    const QChar first = lead.isEmpty() ? QChar() : lead.at(0);
    QString kind;
    if (first == QChar('W')) kind = QStringLiteral("Wohngeld");
    else if (first == QChar('G')) kind = QStringLiteral("Guthaben");
    else if (first == QChar('F')) kind = QStringLiteral("Forderung");
    else kind = QStringLiteral("Sonstiger Beleg");
    return MonthSubject(kind, date);
}

QString MonthSubject(const QString& kind, const rt::PackedDate& date)
{
    // The packed year counts from 1900, so 107 becomes "2007".
    return kind + QChar(' ') + QV_STD::MonthName(date.month()).left(3) + QChar(' ')
           + QString::number(date.year() + 1900).rightJustified(4, QChar('0'));
}

void EgtBelegInit(int mdt, int unit, int address, const rt::PackedDate& date, const QString& receiptNo,
                  QString& subject, double factor, int vatKey)
{
    Q_UNUSED(mdt);
    using QV_STD::AmtRound;
    using RBX_F::Rb;

    ADR_F::AdrHead.Grp = QStringLiteral("EGT");
    if (address <= 0) {
        // A unit without an owner's address is its own addressee.
        ADR_F::AdrFile(QStringLiteral("init"));
        ADR_F::Adr.Code = QStringLiteral("WHN");
        ADR_F::Adr.Name = QStringLiteral("Wohnung ") + QString::number(unit).rightJustified(3, QChar('0'));
        ADR_F::Adr.Kenner = QStringLiteral("WGS");
    } else {
        ADR_F::AdrFile(QStringLiteral("get"), address);
    }

    RBX_F::RbHead.Gruppe = ADR_F::AdrHead.Grp;
    // Rb is shared, so a fresh record keeps an earlier receipt's values out of the fields and
    // shares not set below.
    Rb = RBX_F::RbRecord{};
    Rb.AdrIdx = qint16(address);
    Rb.AdrCode = ADR_F::Adr.Code.str();
    Rb.BelNr = receiptNo;
    Rb.BelDatum = date;
    // The outer trim drops the joining blank when either name part is empty.
    Rb.Name = (QV_STD::RTrim(ADR_F::Adr.Name.str()) + QChar(' ') + ADR_F::Adr.Vorname.str().trimmed()).trimmed();

    if (subject.trimmed().isEmpty()) subject = EgtSubject(receiptNo, date);
    Rb.Betreff = subject;
    Rb.UmsCode = ADR_F::Adr.Kenner.str();
    Rb.ProvCode = QString();

    // The amounts come from whichever object ObjVal holds now; unit does not select them, so its
    // values must be loaded beforehand.
    const auto& v = OBJ_F::ObjVal.Wert[0];
    Rb.Netto = AmtRound((v[12] + v[13] + v[14]) * factor);
    // vatKey is only recorded: no tax is computed, and gross equals net.
    Rb.USt = 0;
    Rb.Brutto = AmtRound(Rb.Netto);
    Rb.UStKey = qint16(vatKey);
    Rb.GrpBtg[1] = AmtRound(v[13] * factor);
    Rb.GrpBtg[2] = AmtRound(v[14] * factor);
    Rb.GrpBtg[15] = Rb.USt;
    // Share 0 takes what the others leave, so the shares always add up to the gross.
    Rb.GrpBtg[0] = Rb.Brutto;
    // With cent rounding, three amounts of 10.01 and factor 0.3 give gross 9.01 and shares 1 and 2
    // of 3.00, leaving 3.01 for share 0.
    for (int i = 1; i <= 15; ++i) Rb.GrpBtg[0] -= Rb.GrpBtg[std::size_t(i)];
    Rb.BelTyp = 80;
    Rb.WhgNr = qint16(unit);
}

} // namespace EGT_U
