// Loading bank-turnover files and matching their turnovers to open items, for the
// receivables and the payables window alike.
#include "OfpImport.h"

#include "QV_FIL.h"
#include "QV_STD.h"

#include <algorithm>
#include <cmath>

namespace OfpImport {

namespace {

// Titles are compared whole and in upper case. The statement's "KontoNr" is an account column,
// while its "BLZ Empfänger" and "KontoNr Empfänger" match no list and become Column::Other.
const QStringList BankTitles = {"BLZ", "BANKLEITZAHL"};
const QStringList AccountTitles = {"KONTONUMMER", "KONTONR"};
const QStringList DateTitles = {"BUCHUNGSDATUM", "BUDATUM", "BUCHUNGSTAG"};
const QStringList PurposeTitles = {"VERWENDUNGSZWECK",        "VERWENDUNGSZWECK 1",      "VERWENDUNGSZWECK 2",
                                   "VERWENDUNGSZWECK 3",      "VERWENDUNGSZWECKZEILE 1", "VERWENDUNGSZWECKZEILE 2",
                                   "VERWENDUNGSZWECKZEILE 3"};
const QStringList PartnerTitles = {
    QStringLiteral("EMPFÄNGER"),    QStringLiteral("AUFTRAGGEBER"), QStringLiteral("EMPFÄNGERNAME1"),
    QStringLiteral("EMPFÄNGERNAME2"), QStringLiteral("BEGÜNSTIGTER/ABSENDER - NAME"), QStringLiteral("ABSENDER"),
    QStringLiteral("BEGÜNSTIGTER"), QStringLiteral("NAME")};

QStringList splitLine(const QString& line, const QString& sep)
{
    // Only ";" tables quote their fields; a TAB table keeps every character.
    return sep == ";" ? QV_FIL::FieldSplit(line, sep) : line.split(sep);
}

// Gives a row as many cells as there are titles: a short line is padded with empty cells, and what
// goes beyond the last title is dropped.
QStringList fitted(QStringList cells, int n)
{
    while (cells.size() < n) cells << QString();
    while (cells.size() > n) cells.removeLast();
    return cells;
}

// The words of a text, upper case, split at every blank, each trimmed, keeping those
// longer than minLen characters.
QStringList words(const QString& text, int minLen)
{
    // A word that occurs twice stays twice in the list and counts twice in the score.
    QStringList out;
    for (const QString& w : text.toUpper().split(QChar(' '))) {
        const QString t = w.trimmed();
        if (t.size() > minLen) out << t;
    }
    return out;
}

} // namespace

Column ColumnOf(const QString& upperTitle)
{
    if (BankTitles.contains(upperTitle)) return Column::BankCode;
    if (AccountTitles.contains(upperTitle)) return Column::Account;
    if (DateTitles.contains(upperTitle)) return Column::Date;
    if (PurposeTitles.contains(upperTitle)) return Column::Purpose;
    if (PartnerTitles.contains(upperTitle)) return Column::Partner;
    if (upperTitle == QLatin1String("BETRAG")) return Column::Amount;
    return Column::Other;
}

double ColumnWidth(Column c)
{
    switch (c) {
    case Column::BankCode: return 900;
    case Column::Account: return 1100;
    case Column::Date: return 1000;
    case Column::Purpose: return 2800;
    case Column::Partner: return 2000;
    case Column::Amount: return 1000;
    case Column::Other: return 300;
    }
    return 300;
}

bool ColumnRight(Column c) { return c == Column::Amount; }

// Returns 0 with an empty table when the first line can't be read, otherwise 1, even if only the
// title line was there. LineRead is called with 0 on both ways out. The first line gives the
// titles, and their number sets the width of each row.
int TableLoad(const QString& path, Table& t)
{
    t = Table();
    if (QV_FIL::LineRead(path, 1) != 1) {
        QV_FIL::LineRead(path, 0);
        return 0;
    }
    const QString sep = QV_FIL::FieldSep(path);
    t.titles = splitLine(QV_FIL::TxtLine, sep);
    const int n = int(t.titles.size());
    while (QV_FIL::LineRead(path, 2) == 1) t.rows.push_back(fitted(splitLine(QV_FIL::TxtLine, sep), n));
    QV_FIL::LineRead(path, 0);
    return 1;
}

// The ten titles stand in the order in which StaLoad fills its cells, and ColumnOf recognises
// columns by them. A title moved or renamed here must be followed up in both.
QStringList StaTitles()
{
    return QStringLiteral("BLZ;KontoNr;BuTyp;Buchungsdatum;Verwendungszweck;Betrag;Währung;"
                          "Empfänger;BLZ Empfänger;KontoNr Empfänger")
        .split(QChar(';'));
}

// Returns 1 when loaded, 0 or -1 when the first FtamRead gives 0 or less. Without houseKeys every
// turnover is taken, otherwise only those of the house accounts.
int StaLoad(const QString& path, const std::array<QString, 4>* houseKeys, Table& t)
{
    t = Table();
    const int r = QV_FIL::FtamRead(path, 1);
    if (r <= 0) {
        QV_FIL::FtamRead(path, 0);
        return r < 0 ? -1 : 0;
    }
    t.titles = StaTitles();
    while (QV_FIL::FtamRead(path, 2) == 1) {
        const QV_FIL::StaRecord& s = QV_FIL::Sta;
        if (houseKeys) {
            // Bank code and account are joined without a separator, "10020030" and "4711" to
            // "100200304711". Match builds its BankKey the same way, so the same house keys serve
            // both.
            const QString key = s.Blz.str().trimmed() + s.KontoNr.str().trimmed();
            bool own = false;
            // An empty key is an unused place and must not match a record whose bank code and
            // account are both blank.
            for (const QString& k : *houseKeys) own = own || (!k.isEmpty() && k == key);
            if (!own) continue;
        }
        const auto ansi = [](const QString& v) {
            QString x = v;
            return QV_STD::OemToAnsi(x).trimmed();
        };
        // The statement keeps the date as YYMMDD.
        const QString ymd = s.Datum.str().left(6);
        // "240315" is turned round to "15.03.24" before it is packed.
        const QString date =
            QV_STD::PackedToTextLong(QV_STD::DateToPacked(ymd.mid(4, 2) + "." + ymd.mid(2, 2) + "." + ymd.left(2)));
        t.rows.push_back({s.Blz.str().trimmed(), s.KontoNr.str().trimmed(), ansi(s.BuTyp.str()), date,
                          ansi(s.Zweck.str()), s.Betrag.str().trimmed(), s.Waehrung.str().trimmed(),
                          ansi(s.EmpfName.str()), s.EmpfBlz.str().trimmed(), s.EmpfKonto.str().trimmed()});
    }
    QV_FIL::FtamRead(path, 0);
    return 1;
}

// Adds one cell to the turnover. Purpose columns add up, while a later date or amount column
// replaces an earlier one. A leading "$" is taken off the caller's own title, so it stays off for
// the following rows.
void ReadColumn(Side side, QString& title, const QString& value, Turnover& t)
{
    if (title.startsWith(QChar('$'))) title.remove(0, 1);
    switch (ColumnOf(title.toUpper())) {
    case Column::Partner:
        // The receivables take the last counterparty column, the payables all of them.
        if (side == Side::Receivables) t.Partner = value;
        else t.Partner += value + " ";
        return;
    // The blank after each part keeps the last word of one column from running into the first of
    // the next.
    case Column::Purpose: t.Purpose += value.trimmed() + " "; return;
    case Column::Date: t.BookDate = QV_STD::PackedToText(QV_STD::DateToPacked(value)); return;
    case Column::Amount: {
        double v = 0;
        t.AmountText = value;
        // "119.00" would read as 11900: only a German amount counts, an empty cell is none.
        t.AmountBad = !value.trimmed().isEmpty() && !QV_STD::AmtReadGerman(value, v);
        // An unreadable amount counts as 0, with which Match stops before it looks for an item;
        // AmountBad tells it from an empty cell.
        t.Amount = t.AmountBad ? 0 : v;
        return;
    }
    default: return;
    }
}

// Builds the rows and the word index anew; it has to run before Best or Score. An item is known by
// its position in this list from here on. Marks set by markZ are lost, as hasZ comes from the
// item's status again.
void Matcher::setItems(const std::vector<Item>& items)
{
    rows_.clear();
    rows_.reserve(items.size());
    for (const Item& it : items) {
        Row r;
        // Amounts are compared as text, so the item's must be written the way NumFormat writes the
        // turnover's.
        r.betrag = it.Betrag.trimmed();
        r.sign = r.betrag.startsWith(QChar('-')) ? -1 : 1;
        r.hasZ = it.Status.contains(QChar('Z'));
        QString name = it.NameBetreff.trimmed();
        // Only the part before "*" gives name words, but the whole text gives purpose words.
        // "Meier GmbH * Rechnung 12" yields the names MEIER and GMBH, and the purpose words MEIER,
        // GMBH and RECHNUNG; "*" and "12" are too short.
        const qsizetype star = name.indexOf(QChar('*'));
        if (star >= 0) name = name.left(star).trimmed();
        r.nameWords = words(name + " " + it.AdrCode.trimmed(), 2);
        r.purposeWords = words(it.NameBetreff.trimmed() + " " + it.BelNr.trimmed() + " " + it.AdrCode.trimmed() + " "
                                   + it.Vom.trimmed(),
                               3);
        rows_.push_back(r);
    }

    // The index: items by amount text, and every word once with the items using it.
    finder_ = WordFinder();
    // Node 0 is the root, from which add, step and link start.
    finder_.nodes.emplace_back();
    nameItems_.clear();
    purposeItems_.clear();
    amountItems_.clear();
    // Name and purpose words share one finder. Both lists grow together, so a word's id is its
    // place in either; a word used only in purposes has an empty name list.
    const auto post = [this](std::vector<std::vector<int>>& to, const QString& w, int item) {
        const int id = finder_.add(w, int(nameItems_.size()));
        if (id == int(nameItems_.size())) {
            nameItems_.emplace_back();
            purposeItems_.emplace_back();
        }
        to[size_t(id)].push_back(item);
    };
    for (int i = 0; i < count(); ++i) {
        const Row& r = rows_[size_t(i)];
        amountItems_[r.betrag].push_back(i);
        for (const QString& w : r.nameWords) post(nameItems_, w, i);
        for (const QString& w : r.purposeWords) post(purposeItems_, w, i);
    }
    // Only after the last word is added: the links depend on the whole tree, and a node added
    // later would have none.
    finder_.link();
    // Stamps start at 0 and the counters are raised before use, so nothing counts as seen in the
    // first scan or turn.
    stamp_.assign(nameItems_.size(), 0);
    scan_ = 0;
    nameHits_.assign(rows_.size(), 0);
    purposeHits_.assign(rows_.size(), 0);
    itemTurn_.assign(rows_.size(), 0);
    turn_ = 0;
}

int Matcher::WordFinder::child(int node, char16_t c) const
{
    for (int k = nodes[size_t(node)].kid; k >= 0; k = nodes[size_t(k)].sibling)
        if (nodes[size_t(k)].ch == c) return k;
    return -1;
}

// Enters a word character by character, sharing the beginnings it has in common with others.
// Returns the given id for a new word and the earlier id for one already there, by which setItems
// knows whether to make new lists.
int Matcher::WordFinder::add(QStringView w, int id)
{
    int at = 0;
    for (const QChar c : w) {
        int next = child(at, c.unicode());
        if (next < 0) {
            next = int(nodes.size());
            Node n;
            n.ch = c.unicode();
            // The new node goes in front of its siblings. Nodes refer to each other by index,
            // because push_back may move the vector.
            n.sibling = nodes[size_t(at)].kid;
            nodes.push_back(n);
            nodes[size_t(at)].kid = next;
        }
        at = next;
    }
    if (nodes[size_t(at)].word < 0) nodes[size_t(at)].word = id;
    return nodes[size_t(at)].word;
}

// Where no child fits, the fail links lead to ever shorter endings of the text read so far. With
// MEIER and EIERKORB as words, the text MEIERKORB finds no K after MEIER, falls back to EIER and
// goes on there, without reading a character again.
int Matcher::WordFinder::step(int node, char16_t c) const
{
    for (;;) {
        const int next = child(node, c);
        if (next >= 0) return next;
        if (node == 0) return 0;
        node = nodes[size_t(node)].fail;
    }
}

void Matcher::WordFinder::link()
{
    // Breadth first, so that every node's fail target is linked before the node.
    std::vector<int> queue;
    queue.reserve(nodes.size());
    // The root's children are linked by hand: step from the root would find the child itself, and
    // a node failing to itself would keep step in its loop.
    for (int k = nodes[0].kid; k >= 0; k = nodes[size_t(k)].sibling) {
        nodes[size_t(k)].fail = 0;
        queue.push_back(k);
    }
    for (size_t q = 0; q < queue.size(); ++q) {
        const int u = queue[q];
        const Node& f = nodes[size_t(nodes[size_t(u)].fail)];
        // out leads to the next shorter word ending at the same character: from MEIER to EIER, if
        // both are words.
        nodes[size_t(u)].out = f.word >= 0 ? nodes[size_t(u)].fail : f.out;
        for (int k = nodes[size_t(u)].kid; k >= 0; k = nodes[size_t(k)].sibling) {
            nodes[size_t(k)].fail = step(nodes[size_t(u)].fail, nodes[size_t(k)].ch);
            queue.push_back(k);
        }
    }
}

// Collects the id of each word contained in the text, once however often it occurs. Words count
// inside longer ones too, as with contains() in score().
void Matcher::wordsIn(const QString& text, std::vector<int>& found) const
{
    found.clear();
    ++scan_;
    int at = 0;
    for (const QChar c : text) {
        at = finder_.step(at, c.unicode());
        for (int n = finder_.nodes[size_t(at)].word >= 0 ? at : finder_.nodes[size_t(at)].out; n >= 0;
             n = finder_.nodes[size_t(n)].out) {
            const int id = finder_.nodes[size_t(n)].word;
            if (stamp_[size_t(id)] == scan_) continue;
            stamp_[size_t(id)] = scan_;
            found.push_back(id);
        }
    }
}

// Takes an item out of later Best calls without shifting the others' positions. An index out of
// range, such as the -1 of no match, is ignored.
void Matcher::markZ(int i)
{
    if (i >= 0 && i < count()) rows_[size_t(i)].hasZ = true;
}

// The payables compare without the sign: a turnover of -119 looks for an item of 119.
QString Matcher::amountText(const Turnover& t) const
{
    return QV_STD::NumFormat(side_ == Side::Payables ? std::abs(t.Amount) : t.Amount);
}

// Gives the bare points of one item; unlike Best it heeds neither the Z mark nor the sign.
int Matcher::Score(int i, const Turnover& t) const { return score(i, t, amountText(t)); }

int Matcher::score(int i, const Turnover& t, const QString& amount) const
{
    const Row& r = rows_[size_t(i)];
    int score = r.betrag == amount ? 4 : 0;
    int found = 0;
    for (const QString& w : r.nameWords) {
        if (!t.Partner.contains(w)) continue;
        score += found == 0 ? 2 : 1;
        if (++found == 3) break;
    }
    // Amount and three names would give 4 + 2 + 1 + 1 = 8 and are cut to 7; two purpose words then
    // make 9. Best computes the same from its counts, so a change here belongs there too.
    if (score > 7) score = 7;
    for (const QString& w : r.purposeWords)
        if (t.Purpose.contains(w)) ++score;
    return score;
}

// Returns the item's position, or -1 if none reaches the weight. The hit counts, stamps and lists
// are members shared by all calls, so two calls on one Matcher must not overlap.
int Matcher::Best(const Turnover& t, int weight) const
{
    const int sign = t.Amount < 0 ? -1 : 1;
    const QString amount = amountText(t);
    // An item none of whose amount, words or purpose words the turnover holds scores 0
    // and is never chosen: only the items reached are scored, each once.
    ++turn_;
    reached_.clear();
    const auto reach = [this](int i) {
        if (itemTurn_[size_t(i)] == turn_) return;
        itemTurn_[size_t(i)] = turn_;
        reached_.push_back(i);
    };
    const auto amountIt = amountItems_.constFind(amount);
    if (amountIt != amountItems_.constEnd())
        for (const int i : *amountIt) reach(i);
    wordsIn(t.Partner, found_);
    for (const int w : found_)
        for (const int i : nameItems_[size_t(w)]) {
            ++nameHits_[size_t(i)];
            reach(i);
        }
    // found_ is used again, so the partner's hits must have been counted before this scan.
    wordsIn(t.Purpose, found_);
    for (const int w : found_)
        for (const int i : purposeItems_[size_t(w)]) {
            ++purposeHits_[size_t(i)];
            reach(i);
        }

    // The first item in list order with the highest score that reaches the weight.
    int best = 0, chosen = -1;
    for (const int i : reached_) {
        const Row& r = rows_[size_t(i)];
        const int names = std::min(nameHits_[size_t(i)], 3);
        const int purposes = purposeHits_[size_t(i)];
        // Cleared before any item is skipped, or its hits would be added to those of the next
        // turnover. Every item with hits was reached, so none is left over.
        nameHits_[size_t(i)] = purposeHits_[size_t(i)] = 0;
        if (r.hasZ) continue;
        // An incoming payment never settles a credit, nor an outgoing one a claim.
        if (side_ == Side::Receivables && r.sign != sign) continue;
        // As score(): the amount 4, the first name word 2 and each further one 1 (three
        // at most), together at most 7, then 1 for each purpose word.
        const int s = std::min((r.betrag == amount ? 4 : 0) + (names > 0 ? names + 1 : 0), 7) + purposes;
        if (s < weight || s < 1) continue;
        // Items are reached by amount first and then by words, not in list order, so a tie needs
        // the comparison: of items 5 and 2 with equal points, 2 wins.
        if (s > best || (s == best && i < chosen)) {
            best = s;
            chosen = i;
        }
    }
    return chosen;
}

// Matches one table row to an item. The amount's text and error are set before the early returns,
// so they can be told without a match. The Matcher isn't changed: unless markZ is called for the
// item, the next row can get it again.
Result Match(const Setup& s, const Matcher& m, QStringList& titles, const QStringList& row)
{
    Result res;
    Turnover t;
    const Side side = m.side();
    for (int i = 0; i < titles.size(); ++i) ReadColumn(side, titles[i], i < row.size() ? row[i] : QString(), t);
    // The finder's words are upper case and compared exactly, so the turnover's texts must be too.
    t.Partner = t.Partner.toUpper();
    t.Purpose = t.Purpose.toUpper();
    const bool autoBank = s.autoBank && s.blzCol >= 0 && s.ktoCol >= 0;
    if (autoBank) {
        const auto cell = [&](int c) { return c < row.size() ? row[c] : QString(); };
        t.BankKey = cell(s.blzCol) + cell(s.ktoCol);
    }
    res.amountBad = t.AmountBad;
    res.amountText = t.AmountText;
    if (t.Amount == 0) return res;
    // For the payables only outgoing turnovers, with a negative amount, are matched.
    if (side == Side::Payables && t.Amount > 0) return res;

    res.item = m.Best(t, s.weight);
    if (res.item < 0) return res;
    res.BankCode = s.bankCode;
    if (autoBank) {
        // The first house account equal to the row's own sets the bank code; if none is, the
        // setup's code stays.
        for (int i = 0; i <= 3; ++i) {
            if (!s.houseKeys[size_t(i)].isEmpty() && t.BankKey == s.houseKeys[size_t(i)]) {
                res.BankCode = s.houseCodes[size_t(i)];
                break;
            }
        }
    }
    res.ZBetrag = QV_STD::NumFormat(side == Side::Payables ? std::abs(t.Amount) : t.Amount);
    res.ZDatum = t.BookDate;
    if (s.vwzOrg) {
        res.vwzSet = true;
        // The amount can't be 0 here, so its sign decides: the purpose "RE 4711 " of an incoming
        // payment becomes "ZE/RE 4711".
        res.Vwz = ((t.Amount > 0 ? QStringLiteral("ZE/") : QStringLiteral("ZA/")) + t.Purpose).trimmed();
    }
    return res;
}

QString AmountLogLine(int row, const QString& amountText)
{
    // The amount's text is put in last, so a "%1" inside it is not taken for a place to fill.
    return QStringLiteral("Datensatz %1: Betrag \"%2\" ist kein Betrag - kein Beleg zugeordnet")
        .arg(row)
        .arg(amountText.trimmed());
}

} // namespace OfpImport
