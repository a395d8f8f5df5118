/*
 * Turns the cell texts of a listed account sheet row into the ten columns of an exchange table.
 * Titles and Values must keep the same column order, and the account number from AccountNumber
 * feeds both FileName and Values.
 */
#include "FBKONTO_export.h"

#include "FIBU_U.h"
#include "QV_STD.h"

namespace KtbExport {

QStringList Titles()
{
    return {QStringLiteral("AdrTyp"), QStringLiteral("AdrCode"), QStringLiteral("AdrName"),
            QStringLiteral("PerKtoNr"), QStringLiteral("AnKtoNr"), QStringLiteral("BuText"),
            QStringLiteral("BuDatum"), QStringLiteral("Betrag"), QStringLiteral("UId"), QStringLiteral("WKZ")};
}

QString AccountNumber(const QString& designation)
{
    return designation.left(FIBU_U::KtoNrLen(designation)).trimmed();
}

// Client company 7, jahr 124 and account 1200 give BUCHDAT0072024-1200.tsv.
QString FileName(int mdt, int jahr, const QString& konto)
{
    return QStringLiteral("BUCHDAT") + QV_STD::NumZero(3, mdt) + QV_STD::NumZero(4, jahr + 1900) + QChar('-') + konto
           + QStringLiteral(".tsv");
}

QStringList Values(const KtbView::Row& cells, const QString& konto)
{
    QStringList v;
    // The sub-account cell: type letter, "-", code, then a blank and the name when an
    // address was read for the entry.
    const QString sub = cells[6];
    QString typ, code, name;
    // "M-0012 Name" splits into M, 0012 and Name; without a blank the name stays empty.
    if (sub.size() >= 3) {
        typ = sub.left(1);
        const int blank = sub.indexOf(QChar(' '));
        code = blank < 0 ? sub.mid(2) : sub.mid(2, blank - 2);
        if (blank >= 0) name = sub.mid(blank + 1);
    }
    const QString gegen = AccountNumber(cells[5]);
    // Text in the debit cell puts konto on the debit side; otherwise the two accounts swap and the
    // credit cell supplies the amount.
    const bool soll = !cells[3].trimmed().isEmpty();
    v << typ << code << name << (soll ? konto : gegen) << (soll ? gegen : konto) << cells[2].trimmed()
      << cells[1].trimmed() << (soll ? cells[3] : cells[4]).trimmed() << QStringLiteral("0")
      << QV_STD::CurrName(QV_STD::WhgModus);
    return v;
}

} // namespace KtbExport
