// The printed account sheet's lines.
#include "FBKONTO_print.h"

#include "ADR_F.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "MDT_F.h"
#include "QV_STD.h"

#include <QStringList>

#include <cmath>

namespace KtbPrint {

namespace {

constexpr int kWidth[Cols] = {5, 8, 42, 12, 12, 16, 12, 12};
constexpr bool kRight[Cols] = {false, false, false, true, true, false, false, true};

QString currency() { return QV_STD::CurrName(QV_STD::WhgModus); }

// The 32-character designation of an account key's chart entry ("" for none).
QString designation(int key) { return FIBU_F::KplAcct(key).KtoBez.str(); }

// The opening balance is printed where the sheet computed one: a plain sheet, or a
// person's sheet on the clearing account of its type.
bool hasOpening(const KtbSheet& s)
{
    if (s.UTyp == 0 && KtbSheet::CompareKey(s.SuchText).isEmpty()) return true;
    return s.UTyp > 0 && s.UTyp != 'W' && Ktb.KtbKonto == s.VrrKonto;
}

// Every column starts as blanks of its full width, so cells that are never set still keep the
// later ones in place. A count below Cols ends the line early.
Row emptyRow(int count)
{
    Row r;
    r.count = count;
    for (int col = 0; col < count; ++col) r.cells[std::size_t(col)] = Cell(col, QString());
    return r;
}

void set(Row& r, int col, const QString& text) { r.cells[std::size_t(col)] = Cell(col, text); }

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }

} // namespace

QString ColumnTitles() { return QStringLiteral("BuNr|Datum|Text|Soll|Haben|Ggkto|U-Konto|Saldo"); }
QString ColumnSpec() { return QStringLiteral("5<|8<|42<|12>|12>|16<|12<|12>"); }

// Each column but the last carries its separating blank with it, so cells can be joined without
// further spacing.
QString Cell(int col, const QString& text)
{
    if (col < 0 || col >= Cols) return QString();
    const QString cell = QV_STD::StrFormat(kRight[col] ? QStringLiteral(">") : QStringLiteral("<"), kWidth[col], text);
    return col < Cols - 1 ? cell + QChar(' ') : cell;
}

// Uses the width of the debit column for every amount, which works because the credit and balance
// columns are equally wide.
QString Amount(double stored) { return QV_STD::AmtFormat(kWidth[3], 0, stored); }

QString Row::text() const
{
    QString t;
    for (int col = 0; col < count; ++col) t += cells[std::size_t(col)];
    return t;
}

// The person's name is read from ADR_F::Adr, so it is used only after SubAcctText returned 1. In
// the other cases the search text stands alone, and it may be empty.
QString SecondTitle(const KtbSheet& s)
{
    if (s.UTyp > 0 && s.UIdx > 0) {
        QString letter, code;
        if (FIBU_U::SubAcctText(s.UTyp, s.UIdx, letter, code) == 1) {
            const QString person = (QV_STD::RTrim(ADR_F::Adr.Vorname.str()) + QChar(' ')
                                    + QV_STD::RTrim(ADR_F::Adr.Name.str()))
                                       .trimmed();
            return letter + QChar('-') + code + QChar(' ') + person + QStringLiteral("  ") + s.SuchText;
        }
    }
    return s.SuchText;
}

// Months 1 to 12 of KtbJahr 124 appear as 01-12/2024 after the bar. The second title goes on its
// own line, and only when there is one.
QString Title(const KtbSheet& s)
{
    QString t = QStringLiteral("Konto: ") + designation(Ktb.KtbKonto) + QChar('|') + two(Ktb.KtbVonMonat) + QChar('-')
                + two(Ktb.KtbBisMonat) + QChar('/') + QStringLiteral("%1").arg(Ktb.KtbJahr + 1900, 4, 10, QChar('0'));
    const QString second = SecondTitle(s);
    if (!second.isEmpty()) t += QChar('\n') + second;
    return t;
}

QString HeaderLine()
{
    const QStringList titles = ColumnTitles().split(QChar('|'));
    QString line;
    for (int col = 0; col < Cols; ++col) line += Cell(col, titles.value(col));
    return line;
}

// The row ends after the text column when there is no amount to show, and after the credit column
// otherwise. The sign picks the side and the amount is printed without it: -250 stands as 250
// under Haben.
Row OpeningRow(const KtbSheet& s)
{
    if (!hasOpening(s)) {
        Row r = emptyRow(3);
        set(r, 2, QStringLiteral("Kein Vortrag"));
        return r;
    }
    if (!s.VortragFehlt.isEmpty()) {
        Row r = emptyRow(3);
        set(r, 2, s.VortragFehlt);
        return r;
    }
    Row r = emptyRow(5);
    set(r, 2, QStringLiteral("Vortrag ") + currency());
    // A zero opening balance stands as a zero amount on the credit side.
    r.cells[s.VortragWert > 0 ? 3 : 4] = Cell(s.VortragWert > 0 ? 3 : 4, Amount(std::fabs(s.VortragWert)));
    return r;
}

// r is the running balance in the displayed currency, without the opening balance. It is carried
// from call to call, so the entries must be taken in ascending order from 1 with r starting at 0.
// When the record cannot be read, r is unchanged and out holds blanks only.
bool EntryRow(KtbSheet& s, int i, double& r, Row& out)
{
    out = emptyRow(Cols);
    if (s.JournalRec(QStringLiteral("get"), i) == 0) return false;
    const FIBU_F::JrnRecord e = FIBU_F::Jrn;
    set(out, 0, QString::number(s.LfdNr(i)));
    set(out, 1, e.Datum.isNull() ? QString() : QV_STD::PackedToText(e.Datum));
    set(out, 2, e.Text.str());
    int counter;
    if (e.Per == Ktb.KtbKonto) {
        counter = e.An;
        set(out, 3, Amount(e.Betrag));
        // Rounding at every step keeps the balance equal to the sum of the rounded amounts. With
        // an opening balance of 100, a debit of 50 and then a credit of 20, r goes to 50 and 30
        // and, without currency conversion, the column shows 150 and 130.
        r = QV_STD::Round2(r + QV_STD::AmtToView(e.Betrag));
    } else {
        counter = e.Per;
        set(out, 4, Amount(e.Betrag));
        r = QV_STD::Round2(r - QV_STD::AmtToView(e.Betrag));
    }
    // The counter account's whole name: what its column cannot take goes on below it.
    const QStringList name = QV_STD::WordWrap(designation(counter), kWidth[5]).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    set(out, 5, name.value(0));
    // Five blank cells make an indent of 84 characters, which puts the rest of the name exactly
    // under the counter account column.
    for (qsizetype k = 1; k < name.size(); ++k) {
        QString line;
        for (int col = 0; col < 5; ++col) line += Cell(col, QString());
        out.more.push_back(line + name[k]);
    }
    if (e.UIdx > 0) {
        QString letter, code;
        FIBU_U::SubAcctText(e.UTyp, e.UIdx, letter, code);
        // Written past Cell so that the closing bracket always stands in the twelfth place: 11
        // characters, the bracket and the separating blank make the same 13 as a normal cell of
        // this column.
        out.cells[6] = QV_STD::StrFormat(QStringLiteral("<"), 11, QChar('[') + letter + QChar('-') + code)
                       + QStringLiteral("] ");
    }
    // The balance always includes the opening balance, also where none is printed.
    // Without the opening balance (its file did not read) no balance is printed.
    if (s.VortragFehlt.isEmpty()) set(out, 7, Amount(QV_STD::Round2(QV_STD::AmtFromView(r) + s.VortragWert)));
    return true;
}

Row SaldenRow(const KtbSheet& s)
{
    Row r = emptyRow(Cols);
    set(r, 2, QStringLiteral("Salden  ") + currency());
    set(r, 3, Amount(std::fabs(s.SollSumme)));
    set(r, 4, Amount(std::fabs(s.HabenSumme)));
    set(r, 6, QStringLiteral("Saldo/Ztr"));
    // Debit less credit decides the letter: 500 against 800 gives 300 H, and a difference of zero
    // counts as S.
    const double p = QV_STD::AmtRound(s.SollSumme - s.HabenSumme);
    // The amount keeps two characters for its side; too wide, it is filled with "*".
    set(r, 7, QV_STD::AmtFormat(kWidth[7] - 2, 0, std::fabs(p)) + (p >= 0 ? QStringLiteral(" S") : QStringLiteral(" H")));
    return r;
}

Row BestandRow(const KtbSheet& s)
{
    Row r = emptyRow(Cols);
    set(r, 2, QStringLiteral("Bestand ") + currency());
    // Without a readable opening balance the closing figure would be wrong, so both amount cells
    // stay blank. Zero goes to the credit side, as in OpeningRow.
    if (s.VortragFehlt.isEmpty()) set(r, s.BestandWert > 0 ? 3 : 4, Amount(std::fabs(s.BestandWert)));
    return r;
}

// Fills the sheet from top to bottom, with a single running balance handed through all entries. On
// false, out still holds the title, the opening row and the entries read so far, but no totals;
// failedEntry and failedMonth then tell where it stopped.
bool Build(KtbSheet& s, Sheet& out)
{
    out = Sheet();
    out.title = Title(s);
    out.header = HeaderLine();
    out.opening = OpeningRow(s);
    double r = 0;
    // Entries beyond BelLimit are not printed, while the totals below come from the sums held in
    // s.
    const int n = qMin(int(Ktb.KtbAnzahl), KtbSheet::BelLimit);
    out.entries.reserve(std::size_t(qMax(0, n)));
    for (int i = 1; i <= n; ++i) {
        Row row;
        if (!EntryRow(s, i, r, row)) {
            // Never a row with the values of the entry before: the sheet is not printed.
            out.failedEntry = i;
            out.failedMonth = s.BelMonat[std::size_t(i)];
            return false;
        }
        out.entries.push_back(row);
    }
    out.salden = SaldenRow(s);
    out.bestand = BestandRow(s);
    return true;
}

// Meaningful only after Build returned false, since failedMonth is set there, and while Ktb still
// describes the same sheet.
QString FailedText(const Sheet& p)
{
    return QStringLiteral("Das Monatsjournal ") + QV_STD::MonthName(p.failedMonth) + QChar(' ')
           + QString::number(Ktb.KtbJahr + 1900) + QStringLiteral(" (")
           + FIBU_F::JrnFileName(MDT_F::MdtNr, Ktb.KtbJahr, p.failedMonth)
           + QStringLiteral(") kann nicht gelesen werden. Das Kontenblatt ")
           + QV_STD::RTrim(designation(Ktb.KtbKonto)) + QStringLiteral(" wird nicht gedruckt.");
}

} // namespace KtbPrint
