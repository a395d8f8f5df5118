// The receivables list, the dunning list and the settlement-account lists: titles,
// columns and rows.
#include "ADRFRD_lists.h"

#include "QV_STD.h"

namespace ADRFRD_F {

// Turns list state into plain strings that a caller can fit to columns and print. A layout text
// such as "6<|40<|16>|3<" carries a width and an alignment sign per column, and ListWidth and
// ListCells take it apart the same way. Amounts are formatted first and then parsed back into the
// total, so the total row matches what the rows show. OfpListRows sets its total to zero itself,
// while VrrListRow only adds, so its caller has to start from zero.
QString GroupLine(const QString& adrTyp)
{
    const QString g = adrTyp.trimmed();
    if (g == QLatin1String("DBT")) return QStringLiteral("DEBITOREN");
    if (g == QLatin1String("VSA")) return QStringLiteral("VERSICHERER");
    if (g == QLatin1String("MTR")) return QStringLiteral("MIETER");
    if (g == QLatin1String("EGT")) return QStringLiteral("EIGENTÜMER WEG");
    return QString();
}

namespace {

QString withGroup(QString title, const QString& adrTyp)
{
    const QString g = GroupLine(adrTyp);
    if (!g.isEmpty()) title += QChar('\n') + g;
    return title;
}

} // namespace

QString OfpListTitle(const FrdData& d, int modus)
{
    QString t = modus == 1 ? QStringLiteral("FORDERUNGEN/GUTHABEN") : QStringLiteral("MAHNLISTE");
    if (d.AuswOption == 1) t += QStringLiteral(" (Mahnungen)");
    else if (d.AuswOption == 2) t += QStringLiteral(" (Lastschriften/Guthaben)");
    t += QStringLiteral(" zum ") + QV_STD::PackedToText(d.OfpDatum);
    return withGroup(t, d.AdrTyp);
}

QString VrrListTitle(const FrdData& d, int modus)
{
    QString t = modus == 10 ? QStringLiteral("VRR-Konten ") : QStringLiteral("MAHNLISTE VRR-Konten ");
    // The year is held as an offset from 1900: 124 prints as 2024.
    t += QV_STD::MonthName(d.OfpMonat) + QChar(' ') + QString::number(1900 + d.OfpJahr);
    return withGroup(t, d.AdrTyp);
}

// The cast drops the fraction of the margin: 0.75 inch gives 7.5, cut to 7, and so a width of 36.
int OfpNameWidth(double leftMarginInch) { return 43 - int(10 * leftMarginInch); }

// The fixed columns take 49 characters and the seven gaps 7, so a name width of 36 makes a line of
// 92.
QString OfpColSpec(int nameWidth)
{
    return QStringLiteral("3<|8<|8<|") + QString::number(nameWidth) + QStringLiteral("<|8<|11>|5<|6<");
}

QString OfpColTitles() { return QStringLiteral("Pos|Beleg|vom|Name/Betreff|AdrCode|Betrag|Art|Status"); }

QString VrrColTitles(const QString& adrTyp)
{
    const QString g = adrTyp.trimmed();
    if (g == QLatin1String("VSA")) return QStringLiteral("ANr|Versicherer|VRR/Bestand|BE");
    if (g == QLatin1String("MTR")) return QStringLiteral("WNr|Mieter|VRR/Bestand|BE");
    if (g == QLatin1String("EGT")) return QStringLiteral("WNr|Eigentümer|VRR/Bestand|BE");
    return QStringLiteral("ANr|Kunde|VRR/Bestand|BE");
}

int ListWidth(const QString& spec)
{
    const QStringList cols = spec.split(QChar('|'));
    // Starts with the gaps, one fewer than the columns.
    int w = int(cols.size()) - 1;
    for (const QString& c : cols) w += c.left(c.size() - 1).toInt();
    return w;
}

QStringList ListCells(const QString& spec, const QStringList& texts)
{
    const QStringList cols = spec.split(QChar('|'));
    QStringList out;
    for (int i = 0; i < cols.size(); ++i) {
        const int w = cols[i].left(cols[i].size() - 1).toInt();
        // A missing text gives a blank cell, and texts beyond the last column are dropped.
        const QString t = i < texts.size() ? texts[i] : QString();
        if (cols[i].endsWith(QChar('>'))) {
            const QString r = t.trimmed();
            out << (r.size() > w ? QString(w, QChar('*')) : r.rightJustified(w, QChar(' ')));
        } else {
            out << QV_STD::StrFormat(QStringLiteral("<"), w, t);
        }
    }
    return out;
}

std::vector<QStringList> OfpListRows(const FrdData& d, int modus, const std::vector<OfpGridRow>& grid, double& total)
{
    std::vector<QStringList> rows;
    total = 0;
    int pos = 1;
    for (size_t i = 1; i < grid.size(); ++i) {
        // Grid row i belongs to OfpLst[i], and row 0 is no item. A grid row beyond the list counts
        // as unmarked, which keeps the index in range.
        const bool marked = int(i) < int(d.OfpLst.size()) && d.OfpLst[i].Markiert == -1;
        if (modus != 1 && !marked) continue;
        // The number rises only for rows that are taken, so a dunning list has no gaps in its
        // numbering.
        QStringList cells{QString::number(pos++)};
        for (int c = 1; c <= 7; ++c) cells << grid[i][size_t(c)];
        rows.push_back(cells);
        total += QV_STD::AmtParse(grid[i][5]);   // unrounded: the sum of what was shown
    }
    return rows;
}

bool VrrListTakes(const VrrItem& v, int modus) { return modus == 10 || (v.LsFlag == 0 && v.Markiert == -1); }

QStringList VrrListRow(const VrrItem& v, double& total)
{
    const QString amount = QV_STD::AmtFormat(0, 0, v.Saldo);
    total += QV_STD::AmtParse(amount);
    return {QString::asprintf("%03d", v.WNr), v.Text.trimmed(), amount, v.LsFlag == -1 ? QStringLiteral("BE") : QString()};
}

QStringList OfpTotalRow(double total)
{
    // Four blank cells put the sum into the sixth column, under "Betrag", with the currency beside
    // it under "Art".
    return {QString(), QString(), QString(), QString(), QStringLiteral("Gesamt"), QV_STD::AmtFormat(0, 0, total),
            QV_STD::CurrName(QV_STD::WhgModus), QString()};
}

QStringList VrrTotalRow(double total)
{
    return {QString(), QStringLiteral("Gesamt"), QV_STD::AmtFormat(0, 0, total), QV_STD::CurrName(QV_STD::WhgModus)};
}

} // namespace ADRFRD_F
