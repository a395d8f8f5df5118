#pragma once
// The content of the settlement overview, built from the tables of a computed settlement
// without a printer: the title, then three blocks (turnover by group, payments by payment
// account, change of receivables or liabilities), each with the rows of its loop and the
// lines that close it. The print writes them through the line-print layer and decides
// the page breaks there.
//
//   const AbrUebersicht u = AbrUebersichtBauen(abr);
//   for (const AbrBlock& b : u.Bloecke) ...
#include "ADRABR_post.h"

#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

// One line of a block: four cells (label, net, VAT, gross) or a rule of a character.
struct AbrZeile {
    QStringList Zellen;   // empty for a rule
    QChar Linie;          // '-' or '=' for a rule
    bool istLinie() const { return Zellen.isEmpty(); }
};

struct AbrBlock {
    enum class Umbruch { Punkte, Seite };   // "..." before the last two lines, or a new page after line 55
    QString Titel;
    int Anz = 0;                               // the loop's identifiers 1..Anz; 0: no heading
    std::vector<std::pair<int, QStringList>> Zeilen;   // rows of the loop by identifier index
    std::vector<AbrZeile> Ende;                // entry 0, rules, sums, corrections
    Umbruch Art = Umbruch::Punkte;
};

struct AbrUebersicht {
    QString Titel;                  // kind "|" range, a line feed and the group's plural
    std::array<AbrBlock, 3> Bloecke;
};

// Column heads and widths of the overview's table lines; 86 characters with the blanks.
inline const QStringList AbrSpalten = {QString(), QStringLiteral("netto"), QStringLiteral("USt"),
                                       QStringLiteral("brutto")};
inline constexpr int AbrBreiten[4] = {31, 16, 16, 20};
inline constexpr int AbrZeilenBreite = 86;

AbrUebersicht AbrUebersichtBauen(const AbrPost& a);
// A table line as printed: each cell fitted to its column, a blank after each.
QString AbrZeilenText(const QStringList& cells);
