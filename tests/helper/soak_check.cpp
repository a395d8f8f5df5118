// The check after a soak round: the next open repairs what a killed copy left, then the
// books must hold every booking a copy was told was done, once, and agree with each other.
#include "SoakShared.h"

#include "PaymentTestSupport.h"
#include "RbxPostingSupport.h"

#include "FIBU_F.h"
#include "RBX_F_bookmark.h"
#include "SLL_F.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

namespace {

using soak::Year;

// Every failed expectation of the checks is printed as one "FAIL" line.
class FailLines : public ::testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const ::testing::TestPartResult& r) override
    {
        if (!r.failed()) return;
        ++failed;
        std::printf("FAIL %s:%d %s\n", r.file_name() ? r.file_name() : "", r.line_number(),
                    QString::fromUtf8(r.message()).replace('\n', ' ').toUtf8().constData());
        std::fflush(stdout);
    }
    int failed = 0;
};

// The repair boxes held against the books, by what they repaired: a box counts once it
// decided what the books are checked for (printed at the end as "HELD KIND N").
std::map<QString, std::set<QString>> heldBoxes;
void held(const QString& op, const QString& box)
{
    static const std::map<QString, QString> kinds = {{"RB", "receipt-booking"},
                                                     {"SR", "receipt-cancellation"},
                                                     {"ZB", "payment"},
                                                     {"SZ", "payment-cancellation"}};
    heldBoxes[kinds.count(op) ? kinds.at(op) : op].insert(box);
}

// The name=value words of a line from the n-th word on.
using Fields = std::map<QString, QString>;
Fields fieldsOf(const QStringList& w, int from)
{
    Fields f;
    for (const QString& word : w.mid(from))
        if (word.contains('=')) f[word.section('=', 0, 0)] = word.section('=', 1);
    return f;
}

// What a repair box says it did to a booking of a receipt: the operation (RB its booking,
// SR its cancellation, ZB a payment, SZ a payment's cancellation), the receipt's number,
// and "done", "back" (taken back), "gone" (its receipt no longer stood in the book, nothing
// done) or "left" (not finished yet: a later repair must finish it).
struct Repair {
    QString op, key, outcome, box;
};
std::optional<Repair> repairOf(const QString& box)
{
    static const std::vector<std::pair<QRegularExpression, QString>> kinds = {
        {QRegularExpression(QStringLiteral("unterbrochene Buchung des Belegs \"([^\"]+)\"")), "RB"},
        {QRegularExpression(QStringLiteral("unterbrochene Löschung des Belegs \"([^\"]+)\"")), "SR"},
        {QRegularExpression(QStringLiteral("unterbrochene Zahlungsbuchung zum Beleg \"([^\"]+)\"")), "ZB"},
        {QRegularExpression(QStringLiteral("unterbrochene Löschung der Zahlung zum Beleg \"([^\"]+)\"")), "SZ"},
    };
    for (const auto& [re, op] : kinds) {
        const QRegularExpressionMatch m = re.match(box);
        if (!m.hasMatch()) continue;
        QString outcome = "left";
        if (box.contains(QStringLiteral("wurde nicht abgeschlossen: der Beleg steht nicht mehr")))
            outcome = "gone";
        else if (box.contains(QStringLiteral("wurde abgeschlossen")))
            outcome = "done";
        else if (box.contains(QStringLiteral("wurde zurückgenommen")))
            outcome = "back";
        return Repair{op, m.captured(1), outcome, box};
    }
    return std::nullopt;
}

// What the copies said about one key (a receipt number or an entry's text).
struct Said {
    std::map<QString, int> acked;   // operation -> times acknowledged
    std::set<QString> killed;       // operations begun and never answered (the copy was killed)
    // Operations that said a step of their booking "bleibt vermerkt" (not written, left for
    // the next booking's repair, whose box then names the receipt).
    std::set<QString> leftStep;
    std::set<QString> refused;      // operations the program refused (NACK)
    // What each acknowledged operation was told it booked, in the order told (with its
    // answer as "rc").
    std::vector<std::pair<QString, Fields>> told;
    // What the last operation of each kind cut on the key meant to book (its BEGIN and
    // MEANS lines): what it may have booked.
    std::map<QString, Fields> meant;
    // What the repair boxes said of a cut operation of the key, the last that decided.
    std::map<QString, Repair> repaired;
    // What repair boxes said of a cut operation of the kind where they named a number
    // several cut receipts carry: each of them may be the one (outcomes by operation).
    std::map<QString, std::set<QString>> maybe;
    // What each run on the key that was acknowledged or cut meant to book (its BEGIN and
    // MEANS lines), one entry per run: the runs a refusal ended are left out.
    std::vector<Fields> runs;
    int ack(const char* op) const
    {
        auto it = acked.find(QString::fromLatin1(op));
        return it == acked.end() ? 0 : it->second;
    }
    bool open(const char* op) const { return killed.count(QString::fromLatin1(op)) > 0; }
    bool refusedAny(const char* op) const { return refused.count(QString::fromLatin1(op)) > 0; }
    // The sum of a field over the acknowledged operations op.
    double sum(const char* op, const char* field) const
    {
        double total = 0;
        for (const auto& [o, f] : told)
            if (o == QLatin1String(op) && f.count(field)) total += f.at(field).toDouble();
        return total;
    }
    // The field as the last acknowledged operation of ops told it ("" none).
    QString last(const QStringList& ops, const char* field) const
    {
        QString v;
        for (const auto& [o, f] : told)
            if (ops.contains(o) && f.count(field)) v = f.at(field);
        return v;
    }
    // What a cut operation meant to book ("" where it had not said yet).
    QString intent(const char* op, const char* field) const
    {
        auto it = meant.find(QString::fromLatin1(op));
        return it == meant.end() || !it->second.count(field) ? QString() : it->second.at(field);
    }
    // Whether the cut operation op was booked as far as the books show it: 1 a repair
    // said it finished it, 0 a repair took it back or found nothing to finish, -1 no
    // repair decided (killed before its first write or after its last).
    int decided(const char* op) const
    {
        auto it = repaired.find(QString::fromLatin1(op));
        if (it == repaired.end()) return -1;
        return it->second.outcome == "done" ? 1 : 0;
    }
    QString repairText(const char* op) const
    {
        auto it = repaired.find(QString::fromLatin1(op));
        return it == repaired.end() ? QString("no repair box named it") : "the repair said: " + it->second.box;
    }
};

// The round as the copies told it: each key, the journal repairs' months, the months the
// killed copies' last operations could write (0: any) and the boxes shown.
struct Round {
    std::map<QString, Said> keys;
    std::vector<std::pair<QString, QString>> journalRepairs;   // the box, its months
    std::set<int> cutMonths;
    QStringList boxes;
    // The repair boxes that named a number two customers' receipts carry, where more than
    // one of them was cut: each with the receipts it may have meant.
    std::vector<std::pair<Repair, QStringList>> eitherOf;
    // The empty places of the receipt book the reorganisations made and did not say they
    // closed up (cut or refused): at most these may stand after the round.
    int emptyMayStay = 0;
};

// The key of the receipt a repair box names by its number: of the receipts of that number
// (one customer's or two), the one an operation of the kind was cut in; the number itself
// for a rent of the debit run. Where several were cut, none: candidates then names them.
QString keyOfNumber(const std::map<QString, Said>& said, const QString& nr, const QString& op, const QString& box,
                    QStringList& candidates)
{
    QStringList all, cut;
    for (const auto& [k, s] : said) {
        if (k.section('/', 0, 0) != nr || !k.contains('/')) continue;
        all << k;
        if (s.killed.count(op) || s.leftStep.count(op)) cut << k;
    }
    if (all.isEmpty()) return nr;
    if (all.size() == 1) return all.front();
    // Two customers' receipts of the number: the box tells which only where one was cut
    // (or left a step) and the amount the box names (a payment's) is the one that cut
    // operation meant; else it is held against neither (the books are checked whole all
    // the same).
    if (cut.size() != 1) {
        candidates = cut;
        return QString();
    }
    static const QRegularExpression over(QStringLiteral("über ([0-9.]+,[0-9]{2})"));
    const QRegularExpressionMatch m = over.match(box);
    const auto meant = said.at(cut.front()).meant.find(op);
    if (m.hasMatch() && meant != said.at(cut.front()).meant.end() && meant->second.count("amt")
        && m.captured(1).remove('.').replace(',', '.') != meant->second.at("amt"))
        return QString();
    return cut.front();
}

// Reads the copies' output files: BEGIN OP KEY 0 MEANT..., MEANS OP KEY 0 MEANT..., then
// ACK OP KEY RC WHAT... or NACK OP KEY RC. A copy may begin several keys before it
// answers them (a batch booking); a key begun and never answered (the copy was killed) is
// cut. A copy's boxes (BOX title: text) are read for what its repairs said.
Round readCopies(const QStringList& files, const QStringList& ownBoxes)
{
    Round round;
    auto& said = round.keys;
    std::vector<QString> boxes;
    // The keys each killed copy (by its process id) was cut in, with their operations; and
    // the marks ("RBMKDBT24_PID.001": the kind of booking, the copy) that a copy removed in
    // an operation it was killed in itself, before the boxes of that repair were shown.
    std::map<QString, std::map<QString, QString>> cutBy;
    std::set<std::pair<QString, QString>> unsaid;   // (kind, process id)
    // The receipts a credit clearing was paying when its copy was killed ("OP ... clear"),
    // by the customer cleared: the clearing's repair decides their payments (below).
    std::map<QString, std::set<QString>> clearingPaid;
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        QString pid;
        std::vector<std::pair<QString, QString>> removedInOp;
        std::map<QString, QString> begun;   // key -> operation
        std::map<QString, Fields> running;  // key -> what its run begun means to book
        QChar letter;                       // the letter of the operation running
        QString runningOp;                  // its word
        std::set<int> opMonths;             // the months its bookings named
        bool killed = false;
        bool emptyMade = false;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            const QStringList w = line.split(' ');
            if (line.startsWith(QStringLiteral("BOX "))) {
                boxes.push_back(line);
                // A step left: said of the bookings of the operation running that carry the
                // receipt it names (all of them where it names none).
                static const QRegularExpression named(QStringLiteral("Beleg \"([^\"]*)\""));
                const QRegularExpressionMatch m = named.match(line);
                if (line.contains(QStringLiteral("bleibt vermerkt")) && m.hasMatch())
                    for (const auto& [key, op] : begun)
                        if (m.captured(1).isEmpty() || key.section('/', 0, 0) == m.captured(1)) said[key].leftStep.insert(op);
                continue;
            }
            // A reorganisation made an empty place ("EMPTY PLACE N", N > 0) and closes it
            // up when it says done.
            if (w.size() == 3 && w[0] == "EMPTY" && w[1] == "PLACE") emptyMade = w[2].toInt() > 0;
            if (w.size() >= 3 && w[0] == "ACK" && w[1] == "ORG") emptyMade = false;
            if (w.size() >= 3 && w[0] == "OP" && std::exchange(emptyMade, false)) ++round.emptyMayStay;
            if (w.size() >= 3 && w[0] == "OP") {
                letter = w[2].at(0);
                runningOp = w[2];
                opMonths.clear();
                removedInOp.clear();
                continue;
            }
            if (w.size() >= 2 && w[0] == "PID") pid = w[1];
            static const QRegularExpression mark(QStringLiteral("^MARK REMOVED (..)MK\\S*_(\\d+)(-\\d+)?\\."));
            if (const QRegularExpressionMatch m = mark.match(line); m.hasMatch()) removedInOp.push_back({m.captured(1), m.captured(2)});
            if (w[0] == "KILLED") killed = true;
            if (w.size() < 3) continue;
            const Fields fields = fieldsOf(w, 3);
            if (fields.count("month")) opMonths.insert(fields.at("month").toInt());
            if (w[0] == "BEGIN") {
                if (begun.count(w[2])) {
                    said[w[2]].killed.insert(begun[w[2]]);
                    said[w[2]].meant[begun[w[2]]] = running[w[2]];
                }
                if (running.count(w[2])) said[w[2]].runs.push_back(running[w[2]]);
                begun[w[2]] = w[1];
                running[w[2]] = fields;
            } else if (w[0] == "MEANS") {
                for (const auto& [k, v] : fields) running[w[2]][k] = v;
            } else if (w[0] == "ACK") {
                if (running.count(w[2])) said[w[2]].runs.push_back(running[w[2]]);
                running.erase(w[2]);
                ++said[w[2]].acked[w[1]];
                Fields told = fields;
                told["rc"] = w[3];
                said[w[2]].told.push_back({w[1], told});
                begun.erase(w[2]);
            } else if (w[0] == "NACK") {
                said[w[2]].refused.insert(w[1]);
                begun.erase(w[2]);
                running.erase(w[2]);
            }
        }
        if (emptyMade) ++round.emptyMayStay;
        // What the operation cut meant: a later operation of another copy on the same key
        // (a copy taking over the receipts of one killed) does not change it.
        for (const auto& [key, op] : begun) {
            said[key].killed.insert(op);
            said[key].meant[op] = running[key];
        }
        if (killed) {
            cutBy[pid] = begun;
            unsaid.insert(removedInOp.begin(), removedInOp.end());
            if (runningOp == "clear")
                for (const auto& [key, op] : begun)
                    if (op == "ZB") clearingPaid[key.section('/', 1)].insert(key);
        }
        for (const auto& [key, fields] : running) said[key].runs.push_back(fields);
        if (killed) {
            // A journal repair after this kill may name the months of the operation cut: the
            // window's own month for its commands, any month for a reorganisation or the chart.
            if (QStringLiteral("WECDT").contains(letter)) opMonths.insert(soak::WindowMonth);
            if (QStringLiteral("FKO").contains(letter) || opMonths.empty()) opMonths.insert(0);
            round.cutMonths.insert(opMonths.begin(), opMonths.end());
        }
    }
    // A cut booking whose repair was itself cut before it said what it did may have been
    // finished or taken back.
    for (const auto& [kind, pid] : unsaid)
        for (const auto& [key, op] : cutBy[pid])
            if (op == kind) said[key].maybe[op].insert({QStringLiteral("done"), QStringLiteral("back")});
    for (const QString& b : ownBoxes) boxes.push_back("BOX check: " + b);
    static const QRegularExpression journal(
        QStringLiteral("Eine Buchung wurde unterbrochen. Salden und Buchungszähler von (.*) \\d{4} wurden"));
    // A credit clearing's repair goes on from the payments its own payments' repairs left:
    // a payment taken back there ("die Zahlung ist nicht gebucht") is booked anew when the
    // clearing is finished. Its box, which comes after theirs, decides each payment it was
    // making: finished, all stand; taken back, none; a receipt it names as not booked, either.
    static const QRegularExpression clearing(QStringLiteral(
        "unterbrochene Guthabenverrechnung der Adresse (\\d+) \\([^)]*\\) wurde (abgeschlossen|zurückgenommen)"));
    std::set<QString> byClearing;
    for (const QString& whole : boxes) {
        round.boxes << whole;
        // A run's error log shows its lines in one box, each line a finding of its own
        // (the copies print a line break as a blank, so two blanks part the lines).
        for (const QString& box : whole.split(QStringLiteral("  "), Qt::SkipEmptyParts)) {
            // A window that could not take its new entry's empty place out leaves it to
            // the next booking, which repairs the window's month.
            if (box.contains(QStringLiteral("Sie bleibt vermerkt und wird bei der nächsten Buchung entfernt.")))
                round.cutMonths.insert(soak::WindowMonth);
            if (const QRegularExpressionMatch m = journal.match(box); m.hasMatch()) {
                round.journalRepairs.push_back({box, m.captured(1)});
                continue;
            }
            if (const QRegularExpressionMatch m = clearing.match(box); m.hasMatch()) {
                const QString passed = box.section(QStringLiteral("Nicht gebucht: "), 1);
                for (const QString& key : clearingPaid[m.captured(1)]) {
                    const QString nr = key.section('/', 0, 0);
                    Said& s = said[key];
                    s.repaired.erase(QStringLiteral("ZB"));
                    byClearing.insert(key);
                    if (passed.contains("Beleg " + nr + " vom")) continue;
                    s.repaired[QStringLiteral("ZB")] =
                        Repair{QStringLiteral("ZB"), nr, m.captured(2) == "abgeschlossen" ? "done" : "back", box};
                }
                continue;
            }
            const std::optional<Repair> r = repairOf(box);
            if (!r) continue;
            // A repair that could not finish yet leaves the decision to a later one.
            if (r->outcome == "left") continue;
            QStringList candidates;
            const QString key = keyOfNumber(said, r->key, r->op, r->box, candidates);
            // A payment the clearing's box decided is no longer its own repair's.
            if (r->op == "ZB" && byClearing.count(key)) continue;
            // A booking answered with a step left is finished by a repair whose box names it
            // as the box of a cut one would: where the key holds both, the box decides
            // neither (the step left is held against the books with the bookings told).
            if (!key.isEmpty() && said[key].leftStep.count(r->op) && said[key].killed.count(r->op))
                said[key].maybe[r->op].insert(r->outcome);
            else if (!key.isEmpty())
                said[key].repaired[r->op] = *r;
            for (const QString& c : candidates) said[c].maybe[r->op].insert(r->outcome);
            if (key.isEmpty() && candidates.size() > 1) round.eitherOf.push_back({*r, candidates});
        }
    }
    return round;
}

// The word of an entry's text that names its booking: a receipt's number first, a
// payment's after its key ("ZE/R#", a credit clearing's "VRR/R#"), a receipt's further entry its number after "> ", an entry by
// hand its whole text.
QString entryKey(const QString& text)
{
    const QStringList w = text.trimmed().split(' ', Qt::SkipEmptyParts);
    if (w.isEmpty()) return QString();
    // A line of the settlement's SOLL/IST re-posting: "*Umsatzausfall ...", its VAT "*>UstC/...".
    if (w[0].startsWith('*')) return "UMB " + text.trimmed();
    if (w[0].startsWith("ZE/") || w[0].endsWith("/R#")) return w.size() > 1 ? "ZB " + w[1] : QString();
    if (w[0].startsWith('>')) {
        // ">USt19%,NR ..." (its tax) or ">KEY NR/ADR" (a group's share).
        if (w[0].contains(',')) return "> " + w[0].section(',', 1);
        return w.size() > 1 ? "> " + w[1].section('/', 0, 0) : QString();
    }
    if (w[0].startsWith('W')) return "WIN " + w[0];
    return w[0].startsWith('J') || w[0].startsWith('I') ? "JRN " + w[0] : "RB " + w[0];
}

// The key of a tenant's entry: "RB" and the rent's number for its main entry, ">" for a
// further one (the tenant of unit u is the u-th tenant).
QString rentEntryKey(const FIBU_F::JrnRecord& j, int per)
{
    const QString nr = QString("M%1%2%3").arg(Year % 100, 2, 10, QChar('0')).arg(per, 2, 10, QChar('0')).arg(j.UIdx, 3, 10, QChar('0'));
    return (j.Text.str().trimmed().startsWith('>') ? "> " : "RB ") + nr;
}

// One journal entry as the check compares it.
struct Entry {
    int month = 0;
    double amount = 0;
    int per = 0, an = 0;
    int utyp = 0, uidx = 0;
};

// Amounts compared and printed as text with two decimals.
// An amount to the cent, as the books show it: a sum that comes back to nothing through
// binary fractions (paid, then the payment cancelled) may stand a hair below zero, which
// is no money and must not read "-0.00".
std::string money(double v)
{
    const double cents = std::round(v * 100.0);
    return QString::number(cents == 0.0 ? 0.0 : cents / 100.0, 'f', 2).toStdString();
}

// An entry against what its copy was told it booked (amount, accounts, month, customer):
// the fields told that the entry must show.
QStringList entryDiffers(const Entry& e, const Fields& t)
{
    QStringList d;
    const auto field = [&](const char* name) { return t.count(name) ? t.at(name) : QString(); };
    if (!field("amt").isEmpty() && money(e.amount) != field("amt").toStdString())
        d << QString("amount %1 against %2").arg(QString::fromStdString(money(e.amount)), field("amt"));
    if (!field("month").isEmpty() && e.month != field("month").toInt())
        d << QString("month %1 against %2").arg(e.month).arg(field("month"));
    if (!field("per").isEmpty() && e.per != field("per").toInt())
        d << QString("debit account %1 against %2").arg(e.per).arg(field("per"));
    if (!field("an").isEmpty() && e.an != field("an").toInt())
        d << QString("credit account %1 against %2").arg(e.an).arg(field("an"));
    if (!field("adr").isEmpty()) {
        const int adr = field("adr").toInt();
        if (e.utyp != (adr > 0 ? 'D' : 0) || (adr > 0 && e.uidx != adr))
            d << QString("sub-account %1/%2 against customer %3").arg(e.utyp).arg(e.uidx).arg(adr);
    }
    return d;
}

void expectEntryAsTold(const QString& k, const Entry& e, const Fields& t, const QString& how = QString())
{
    const QStringList d = entryDiffers(e, t);
    EXPECT_TRUE(d.isEmpty()) << "entry " << qPrintable(k) << " in the journal against what was booked" << qPrintable(how)
                             << ": " << qPrintable(d.join(", "));
}

// The states a cut operation may have left: each with the change it makes, and which the
// repair boxes allow. A state "as told" is the operation not booked at all.
struct Way {
    QString name;
    int count = 0;        // receipts or payments or entries it adds (negative: removes)
    double amount = 0;    // the paid amount it adds
    int posted = -1;      // for a receipt's booking: the receipt posted (1) or not (0)
};

// The ways a cut operation op of the key may have gone, as far as its repair box says.
std::vector<Way> waysOf(const Said& s, const char* op)
{
    if (!s.open(op)) return {Way{"", 0, 0, -1}};
    const QString o = QString::fromLatin1(op);
    const int decided = s.decided(op);
    const QString outcome = s.repaired.count(o) ? s.repaired.at(o).outcome : QString();
    if (s.repaired.count(o)) held(o, s.repaired.at(o).box);
    const QString amt = s.intent(op, "amt");
    std::vector<Way> ways;
    if (o == "RB") {
        if (decided != 1 && outcome != "back") ways.push_back({"its cut booking not in the book", 0, 0, -1});
        if (decided != 0) ways.push_back({"its cut booking finished", 1, 0, 1});
        if (outcome == "back" || (s.maybe.count(o) && s.maybe.at(o).count("back")))
            ways.push_back({"its cut booking taken back, the receipt unposted", 1, 0, 0});
    } else if (o == "SR") {
        if (decided != 1) ways.push_back({"its cut cancellation not made", 0, 0, -1});
        if (decided != 0) ways.push_back({"its cut cancellation made", -1, 0, -1});
    } else if (o == "ZB") {
        if (decided != 1) ways.push_back({"its cut payment not booked", 0, 0, -1});
        if (decided != 0 && !amt.isEmpty()) ways.push_back({"its cut payment of " + amt + " booked", 1, amt.toDouble(), -1});
    } else if (o == "SZ") {
        if (decided != 1) ways.push_back({"its cut payment cancellation not made", 0, 0, -1});
        if (decided != 0 && !amt.isEmpty())
            ways.push_back({"its cut cancellation of the payment of " + amt + " made", -1, -amt.toDouble(), -1});
    } else if (o == "WIN" || o == "JRN") {
        ways.push_back({"its cut entry not written", 0, 0, -1});
        ways.push_back({"its cut entry written", 1, 0, -1});
    } else if (o == "WDEL") {
        ways.push_back({"its cut delete not made", 0, 0, -1});
        ways.push_back({"its cut delete made", -1, 0, -1});
    }
    if (ways.empty()) ways.push_back({"its cut " + o + ", decided by the repair against its own intent", 0, 0, -1});
    return ways;
}

// The ways of a figure's cut operations, as a failure names them ("" none).
QString ways(const QStringList& names)
{
    QStringList named;
    for (const QString& n : names)
        if (!n.isEmpty()) named << n;
    return named.join(", ");
}

// The month number of a month's name as the journal repair box writes it (0: none).
int monthOfName(const QString& name)
{
    for (int p = 0; p <= 13; ++p)
        if (QV_STD::MonthName(p) == name.trimmed()) return p;
    return -1;
}

// The key of a customer's receipt as the copies say it: its number and customer, as two
// receipts may carry one number and date.
QString receiptKey(const rt::Fixed<10>& nr, int adr) { return nr.str().trimmed() + "/" + QString::number(adr); }

// The number of a rent receipt of the debit run: "M", the year and month, the unit.
bool rentNumber(const QString& nr)
{
    static const QRegularExpression re(QStringLiteral("^M\\d{7}$"));
    return re.match(nr).hasMatch();
}

// The rent debit runs: each tenant's rent of a month stands in the tenants' book once at
// most; a month whose run said it was done, and every month the due date has passed,
// holds each tenant's rent; a month no run began holds none; a rent stands posted with
// its journal entries and its person account, as every receipt of a book.
void checkRent(const Round& round, const std::map<QString, int>& entries)
{
    std::map<QString, int> inBook, posted;
    RBX_F::RbHead.Gruppe = "MTR";
    RBX_F::RbFile("get", 1, Year, 0);
    const int receipts = RBX_F::RbHead.AnzDat;
    for (int n = 1; n <= receipts; ++n) {
        const RBX_F::RbRecord r = paytest::stored("MTR", n);
        const QString nr = r.BelNr.str().trimmed();
        ++inBook[nr];
        if (QV_STD::BitTest(r.Status, RBX_F::RbPosted)) ++posted[nr];
        EXPECT_TRUE(rentNumber(nr)) << "a receipt " << qPrintable(nr) << " in the tenants' book at place " << n
                                    << ", which no debit run books";
        // Its amounts are the tenant's rent as the round's data holds it, with its VAT at
        // the year's rate: no figure of a rent data, units or rate file that did not read.
        const int unit = nr.right(3).toInt();
        if (rentNumber(nr) && unit >= 1 && unit <= soak::Tenants) {
            const double net = soak::TenantBasic(unit) + soak::TenantHeating + soak::TenantOperating;
            const double vat = soak::TenantVatKey(unit) == 1 ? QV_STD::Round2(net * soak::VatRateKey1 / 100) : 0.0;
            EXPECT_TRUE(money(r.Netto) == money(net) && money(r.USt) == money(vat) && money(r.Brutto) == money(net + vat))
                << "rent " << qPrintable(nr) << " of unit " << unit << ": net " << money(r.Netto) << ", VAT " << money(r.USt)
                << ", gross " << money(r.Brutto) << " in the tenants' book; the tenant's rent is net " << money(net)
                << ", VAT " << money(vat);
        }
    }
    RBX_F::RbFile("close", 1, Year, 0);
    SLL_F::SllFile("get", 1, 0);
    const rt::PackedDate due = SLL_F::SllHead.SllDue[std::size_t(SLL_F::SllKindNo("MTE"))];
    SLL_F::SllFile("close", 1, 0);
    const int dueMonth = due.isNull() ? 0 : due.year() > Year ? 13 : due.month();
    std::printf("RENT receipts %d, due month %d\n", receipts, dueMonth);
    for (int m = 1; m <= 12; ++m) {
        const QString key = QString("rent-%1").arg(m);
        const Said none;
        const Said& s = round.keys.count(key) ? round.keys.at(key) : none;
        const int done = s.ack("RENT");
        const int cut = s.open("RENT") ? 1 : 0;
        int moved = 0;
        for (const auto& [op, f] : s.told)
            if (op == "RENT" && f.count("moved") && f.at("moved") == "1") ++moved;
        EXPECT_EQ(m < dueMonth, moved > 0) << "rent of month " << m << ": the due date stands at month " << dueMonth
                                           << ", the runs of the month moved it " << moved << " times";
        for (int u = 1; u <= soak::Tenants; ++u) {
            const QString nr = QString("M%1%2%3").arg(Year % 100, 2, 10, QChar('0')).arg(m, 2, 10, QChar('0')).arg(u, 3, 10, QChar('0'));
            const int there = inBook.count(nr) ? inBook.at(nr) : 0;
            const int want = done > 0 || m < dueMonth ? 1 : -1;   // -1: none, or one where a run was cut
            EXPECT_TRUE(want == 1 ? there == 1 : (there == 0 || (cut && there == 1)))
                << "rent " << qPrintable(nr) << " of tenant " << u << ", month " << m << ": " << there
                << " in the tenants' book; the month's runs were done " << done << " times"
                << (cut ? ", one was cut" : "") << (s.refusedAny("RENT") ? ", one refused" : "") << ", the due date is month "
                << dueMonth;
            const int e = entries.count("RB " + nr) ? entries.at("RB " + nr) : 0;
            const int p = posted.count(nr) ? posted.at(nr) : 0;
            EXPECT_EQ(e, p) << "rent " << qPrintable(nr) << ": main entries in the journal against the receipt posted in its book";
            if (entries.count("> " + nr)) {
                EXPECT_EQ(p, 1) << "rent " << qPrintable(nr) << ": " << entries.at("> " + nr)
                                << " further entries without the receipt posted";
            }
        }
    }
    paytest::expectReceiptsAgree("MTR");
    RBX_F::RbFile("close", 1, Year, 0);
    RBX_F::ZbFile("close", 1, Year, 0);
    for (int t = 1; t <= soak::Tenants; ++t)
        for (int per = 1; per <= 12; ++per) bookscheck::expectPersonAgrees('M', t, per, 1, Year);
}

// The settlement's re-postings: a month holds the lines of one whole run of its re-posting
// (text and amount), one that was done or one that was cut, never two runs' lines, nor
// some lines of one; none only where no run was done or a done run had none to post.
void checkRePostings(const Round& round, const std::map<int, QStringList>& lines)
{
    for (int m = 1; m <= 12; ++m) {
        const QString key = QString("repost-%1").arg(m);
        const Said none;
        const Said& s = round.keys.count(key) ? round.keys.at(key) : none;
        QStringList stands = lines.count(m) ? lines.at(m) : QStringList();
        stands.sort();
        std::vector<QStringList> allowed;
        if (s.ack("UMB") == 0) allowed.push_back({});
        for (const Fields& f : s.runs) {
            if (!f.count("lines")) continue;
            const QString text = QString::fromUtf8(QByteArray::fromPercentEncoding(f.at("lines").toLatin1()));
            QStringList l = text.isEmpty() ? QStringList() : text.split('\n');
            l.sort();
            allowed.push_back(l);
        }
        bool fits = false;
        for (const QStringList& l : allowed) fits = fits || l == stands;
        QStringList tried;
        for (const QStringList& l : allowed) tried << "[" + l.join("; ") + "]";
        EXPECT_TRUE(fits) << "re-postings of month " << m << ": the journal holds [" << qPrintable(stands.join("; "))
                          << "]; done " << s.ack("UMB") << " times" << (s.open("UMB") ? ", cut" : "")
                          << (s.refusedAny("UMB") ? ", refused" : "") << "; the runs allow " << qPrintable(tried.join(" or "));
    }
}

// The chart edits: the account they renamed holds the name one of them gave it (the name's
// mark each said), one that was done or one that was cut; its name as the round's data
// holds it only where none was done; the chart reads.
void checkChart(const Round& round)
{
    const Said none;
    const Said& s = round.keys.count("chart") ? round.keys.at("chart") : none;
    QStringList allowed;
    for (const Fields& f : s.runs)
        if (f.count("name")) allowed << "4900-Sonstiges " + f.at("name");
    if (FIBU_F::KplFile("load", 1, Year) != 1) {
        ADD_FAILURE() << "the chart did not read after the round";
        return;
    }
    const QString name = FIBU_F::KplAcct(rbxtest::key("4900")).KtoBez.str().trimmed();
    FIBU_F::KplFile("clear", 0, 0);
    // Its name as the round's data holds it: none of the edits' names.
    const bool asMade = !name.startsWith(QStringLiteral("4900-Sonstiges ")) && name.startsWith(QStringLiteral("4900"));
    if (s.ack("KPL") == 0) allowed << QStringLiteral("the name it was made with");
    EXPECT_TRUE(allowed.contains(name) || (s.ack("KPL") == 0 && asMade)) << "the chart names account 4900 \"" << qPrintable(name) << "\"; edited "
                                        << s.ack("KPL") << " times" << (s.open("KPL") ? ", one cut" : "")
                                        << (s.refusedAny("KPL") ? ", one refused" : "") << "; the edits allow "
                                        << qPrintable(allowed.join(" or "));
}

void checkRound(const Round& round)
{
    const std::map<QString, Said>& said = round.keys;
    // The receipt and payment books.
    std::map<QString, int> inBook, posted, payments;
    std::map<QString, RBX_F::RbRecord> record;
    std::map<QString, double> paidIn;
    std::map<QString, QString> state;
    RBX_F::RbHead.Gruppe = "DBT";
    RBX_F::RbFile("get", 1, Year, 0);
    const int receipts = RBX_F::RbHead.AnzDat;
    std::vector<QString> numberOf(std::size_t(receipts) + 1);
    // An empty place (no number, no amounts; one an older version's removal left, which a
    // reorganisation cut before its move closes up later) is no receipt: no payment may
    // name it.
    int empty = 0;
    for (int n = 1; n <= receipts; ++n) {
        const RBX_F::RbRecord r = paytest::stored("DBT", n);
        if (r.BelNr.str().trimmed().isEmpty() && r.AdrIdx == 0 && r.Netto == 0 && r.USt == 0 && r.Bezahlt == 0) {
            numberOf[std::size_t(n)] = QStringLiteral("an empty place");
            ++empty;
            continue;
        }
        const QString nr = receiptKey(r.BelNr, r.AdrIdx);
        numberOf[std::size_t(n)] = nr;
        ++inBook[nr];
        record[nr] = r;
        state[nr] = QString("place %1, status %2, paid %3").arg(n).arg(r.Status).arg(r.Bezahlt, 0, 'f', 2);
        if (QV_STD::BitTest(r.Status, RBX_F::RbPosted)) ++posted[nr];
    }
    const int paid = paytest::paymentCount("DBT");
    for (int n = 1; n <= paid; ++n) {
        const RBX_F::ZbRecord z = paytest::payment("DBT", n);
        const QString nr = receiptKey(z.BelNr, z.AdrIdx);
        ++payments[nr];
        paidIn[nr] += z.Betrag;
        EXPECT_TRUE(z.BelIdx >= 1 && z.BelIdx <= receipts && numberOf[std::size_t(z.BelIdx)] == nr)
            << "payment " << n << " of " << qPrintable(nr) << " over " << money(z.Betrag)
            << " names receipt place " << z.BelIdx << " ("
            << qPrintable(z.BelIdx >= 1 && z.BelIdx <= receipts ? numberOf[std::size_t(z.BelIdx)] : QString("none")) << ")";
    }
    RBX_F::RbFile("close", 1, Year, 0);
    RBX_F::ZbFile("close", 1, Year, 0);

    // The journal: the entries of each booking. An entry without a text is no booking of
    // any copy: a place written and never filled.
    std::map<QString, int> entries;
    std::map<QString, std::vector<Entry>> entryOf;
    std::map<int, QStringList> rePosted;   // the re-posting lines of each period
    for (int per = 0; per <= 13; ++per) {
        const int count = fibutest::entryCount(per, 1, Year);
        for (int i = 1; i <= count; ++i) {
            const FIBU_F::JrnRecord j = fibutest::entryAt(per, i, 1, Year);
            // A tenant's entry is a rent of the debit run, whose texts name the month and
            // tenant but not the receipt: its number is the month's and the tenant's unit.
            QString key = j.UTyp == 'M' ? rentEntryKey(j, per) : entryKey(j.Text.str());
            // A customer's receipt, its further entries and payments: the receipt's key is
            // its number and customer.
            if (j.UTyp == 'D' && (key.startsWith("RB ") || key.startsWith("ZB ") || key.startsWith("> ")))
                key += "/" + QString::number(j.UIdx);
            if (key.isEmpty()) {
                ADD_FAILURE() << "an entry without a booking's text stands in period " << per << " at place " << i << " of "
                              << count << ": text \"" << qPrintable(j.Text.str().trimmed()) << "\", amount "
                              << money(j.Betrag) << ", accounts " << j.Per << "/" << j.An << ", sub-account " << j.UTyp
                              << "/" << j.UIdx;
                continue;
            }
            ++entries[key];
            entryOf[key].push_back({per, j.Betrag, j.Per, j.An, j.UTyp, j.UIdx});
            if (key.startsWith("UMB ")) rePosted[per] << key.mid(4) + "|" + QString::fromStdString(money(std::fabs(j.Betrag)));
        }
    }

    std::set<QString> keys;
    for (const auto& [k, s] : said) keys.insert(k);
    for (const auto& [k, n] : inBook) keys.insert(k);
    for (const auto& [k, n] : payments) keys.insert(k);
    for (const auto& [k, n] : entries)
        if (!k.startsWith("UMB ")) keys.insert(k.section(' ', 1));
    std::printf("BOOKS receipts %d (%d empty places) payments %d entries %d\n", receipts, empty, paid, int(entries.size()));
    EXPECT_LE(empty, round.emptyMayStay) << "the receipt book holds " << empty << " empty places; the reorganisations"
                                         << " that made one and did not say they closed it up made "
                                         << round.emptyMayStay;
    const Said none;
    const auto count = [](const std::map<QString, int>& m, const QString& key) { return m.count(key) ? m.at(key) : 0; };
    for (const QString& k : keys) {
        const Said& s = said.count(k) ? said.at(k) : none;
        if (k == "book" || k == "month" || k == "year" || k == "chart") continue;
        // The rent debit runs and the re-postings are held to the books below.
        if (k.startsWith("rent-") || k.startsWith("repost-") || rentNumber(k)) continue;
        if (k.startsWith('J') || k.startsWith('I')) {
            // An entry by hand or imported: once when acknowledged, not at all when
            // refused; cut, once or not at all, as it meant.
            const int e = count(entries, "JRN " + k);
            const int told = s.ack("JRN") ? 1 : 0;
            EXPECT_TRUE(e == told || (s.open("JRN") && e == 1))
                << "entry " << qPrintable(k) << ": " << e << " in the journal, acknowledged " << s.ack("JRN")
                << (s.refusedAny("JRN") ? ", refused" : "") << (s.open("JRN") ? ", cut" : "");
            if (e == 1) {
                if (s.ack("JRN"))
                    expectEntryAsTold(k, entryOf["JRN " + k][0], s.told.back().second);
                else
                    expectEntryAsTold(k, entryOf["JRN " + k][0], s.meant.count("JRN") ? s.meant.at("JRN") : Fields(),
                                      " (cut: as it meant)");
            }
            continue;
        }
        if (k.startsWith('W')) {
            // An entry of the journal window: typed, then perhaps changed or deleted there;
            // a cut typing or delete may have been written or not.
            const int e = count(entries, "WIN " + k);
            EXPECT_LE(e, 1) << "entry " << qPrintable(k);
            bool fits = false;
            QStringList tried;
            for (const Way& typed : waysOf(s, "WIN"))
                for (const Way& del : waysOf(s, "WDEL")) {
                    const int expected = s.ack("WIN") - s.ack("WDEL") + typed.count + del.count;
                    fits = fits || e == expected;
                    const QString how = ways({typed.name, del.name});
                    tried << QString::number(expected) + (how.isEmpty() ? QString() : " (" + how + ")");
                }
            EXPECT_TRUE(fits) << "entry " << qPrintable(k) << ": " << e << " in the journal; typed " << s.ack("WIN")
                              << ", deleted " << s.ack("WDEL") << (s.refusedAny("WIN") ? ", typing refused" : "")
                              << (s.refusedAny("WDEL") ? ", a delete refused" : "") << "; the copies allow "
                              << qPrintable(tried.join(" or "));
            if (e == 1) {
                // Its amount as typed or as its last change said; a cut change may have
                // been written or not. Its accounts and customer as typed.
                Fields typed = s.ack("WIN") ? s.told.front().second : (s.meant.count("WIN") ? s.meant.at("WIN") : Fields());
                for (const auto& [o, f] : s.told)
                    if (o == "WIN") typed = f;
                Fields t = typed;
                const QString amount = s.last({"WIN", "WCHG"}, "amt");
                if (!amount.isEmpty()) t["amt"] = amount;
                t["month"] = QString::number(soak::WindowMonth);
                const Entry& got = entryOf["WIN " + k][0];
                QStringList d = entryDiffers(got, t);
                if (!d.isEmpty() && s.open("WCHG") && !s.intent("WCHG", "amt").isEmpty()) {
                    t["amt"] = s.intent("WCHG", "amt");
                    if (entryDiffers(got, t).isEmpty()) d.clear();
                }
                EXPECT_TRUE(d.isEmpty()) << "entry " << qPrintable(k) << " in the journal against what was typed"
                                         << (s.ack("WCHG") ? " and changed" : "") << (s.open("WCHG") ? " (a change cut)" : "")
                                         << ": " << qPrintable(d.join(", "));
            }
            continue;
        }
        // A receipt: in its book once from its booking to its cancellation, posted as its
        // booking answered (1 posted, 2 left unposted), as booked; a cut booking or
        // cancellation as its repair box said, or, where none said, made or not.
        const int there = count(inBook, k);
        const int isPosted = count(posted, k);
        EXPECT_LE(there, 1) << "receipt " << qPrintable(k) << " in its book";
        const int rc = s.ack("RB") ? s.last({"RB"}, "rc").toInt() : 0;
        bool fits = false;
        QStringList tried;
        for (const Way& booking : waysOf(s, "RB"))
            for (const Way& cancel : waysOf(s, "SR")) {
                int expected = s.ack("RB") - s.ack("SR") + booking.count + cancel.count;
                const int wantPosted = s.ack("RB") ? (rc == 1 ? 1 : 0) : booking.posted;
                const bool ok = there == expected && (there == 0 || wantPosted < 0 || isPosted == wantPosted);
                fits = fits || ok;
                const QString how = ways({booking.name, cancel.name});
                tried << QString("%1%2%3").arg(expected).arg(wantPosted >= 0 && expected > 0 ? (wantPosted ? " posted" : " unposted") : "")
                             .arg(how.isEmpty() ? QString() : " (" + how + ")");
            }
        EXPECT_TRUE(fits) << "receipt " << qPrintable(k) << ": " << there << " in its book"
                          << (there ? (isPosted ? " posted" : " unposted") : "") << "; booked " << s.ack("RB")
                          << (s.ack("RB") ? QString(" (answer %1)").arg(rc).toStdString() : std::string()) << ", cancelled "
                          << s.ack("SR") << (s.refusedAny("RB") ? ", a booking refused" : "")
                          << (s.refusedAny("SR") ? ", a cancellation refused" : "") << "; the copies allow "
                          << qPrintable(tried.join(" or ")) << (s.open("RB") ? "; " + s.repairText("RB").toStdString() : "")
                          << (s.open("SR") ? "; " + s.repairText("SR").toStdString() : "")
                          << (there ? " (" + state[k].toStdString() + ")" : std::string());
        // As booked: amount, date and customer.
        if (there == 1 && (s.ack("RB") || s.open("RB"))) {
            const RBX_F::RbRecord& r = record[k];
            const auto want = [&](const char* field) { return s.ack("RB") ? s.last({"RB"}, field) : s.intent("RB", field); };
            const char* how = s.ack("RB") ? "" : " (cut: as it meant)";
            EXPECT_EQ(money(r.Brutto), want("amt").toStdString()) << "receipt " << qPrintable(k) << ": amount against the one booked" << how;
            EXPECT_EQ(r.BelDatum.month(), want("month").toInt()) << "receipt " << qPrintable(k) << ": month" << how;
            EXPECT_EQ(r.BelDatum.day(), want("day").toInt()) << "receipt " << qPrintable(k) << ": day" << how;
            EXPECT_EQ(r.AdrIdx, want("adr").toInt()) << "receipt " << qPrintable(k) << ": customer" << how;
            for (const Entry& e : entryOf["RB " + k])
                EXPECT_EQ(e.month, r.BelDatum.month()) << "receipt " << qPrintable(k) << ": main entry in the month of its date";
        }
        EXPECT_EQ(count(entries, "RB " + k), isPosted)
            << "receipt " << qPrintable(k) << ": main entries in the journal against the receipt posted in its book ("
            << qPrintable(state[k]) << ")";
        // Further entries only beside a posted receipt's main entry.
        if (count(entries, "> " + k)) {
            EXPECT_EQ(isPosted, 1) << "receipt " << qPrintable(k) << ": " << count(entries, "> " + k)
                                   << " further entries without the receipt posted (" << qPrintable(state[k]) << ")";
        }
        // Its payments: each in the payment book and the journal once, on this receipt,
        // with the amounts its copies paid; a cut payment or cancellation as its repair
        // said, or, where none said, made or not; the receipt's paid amount is theirs.
        const int p = count(payments, k);
        if (there == 1) {
            EXPECT_EQ(money(record[k].Bezahlt), money(paidIn[k]))
                << "receipt " << qPrintable(k) << ": paid amount in its record (" << qPrintable(state[k])
                << ") against the payments the payment book holds for it";
        }
        EXPECT_EQ(count(entries, "ZB " + k), p) << "receipt " << qPrintable(k) << ": payment entries against payments in the book";
        fits = false;
        tried.clear();
        for (const Way& pay : waysOf(s, "ZB"))
            for (const Way& cancel : waysOf(s, "SZ")) {
                const int expected = s.ack("ZB") - s.ack("SZ") + pay.count + cancel.count;
                const double amount = s.sum("ZB", "amt") - s.sum("SZ", "amt") + pay.amount + cancel.amount;
                fits = fits || (p == expected && money(paidIn[k]) == money(amount));
                const QString how = ways({pay.name, cancel.name});
                tried << QString("%1 over %2%3").arg(expected).arg(QString::fromStdString(money(amount)))
                             .arg(how.isEmpty() ? QString() : " (" + how + ")");
            }
        EXPECT_TRUE(fits) << "receipt " << qPrintable(k) << ": the payment book holds " << p << " payments over "
                          << money(paidIn[k]) << "; paid " << s.ack("ZB") << " (" << money(s.sum("ZB", "amt"))
                          << "), payments cancelled " << s.ack("SZ") << " (" << money(s.sum("SZ", "amt")) << ")"
                          << (s.refusedAny("ZB") ? ", a payment refused" : "")
                          << (s.refusedAny("SZ") ? ", a payment cancellation refused" : "") << "; the copies allow "
                          << qPrintable(tried.join(" or ")) << (s.open("ZB") ? "; " + s.repairText("ZB").toStdString() : "")
                          << (s.open("SZ") ? "; " + s.repairText("SZ").toStdString() : "");
    }

    // Each journal repair box names only months a killed copy's cut operation could write.
    // Where a cut reorganisation or chart edit may have written any month, each name is
    // still one of the year's months.
    for (const auto& [box, months] : round.journalRepairs) {
        if (round.cutMonths.count(0)) {
            for (const QString& name : months.split(", "))
                EXPECT_GE(monthOfName(name), 0) << "a journal repair names " << qPrintable(name) << ", no month of the year: "
                                                << qPrintable(box);
            continue;
        }
        held(QStringLiteral("journal-months"), box);
        for (const QString& name : months.split(", ")) {
            const int p = monthOfName(name);
            EXPECT_TRUE(round.cutMonths.count(p))
                << "a journal repair names " << qPrintable(name) << ", where no killed copy's cut operation booked: "
                << qPrintable(box);
        }
    }

    checkRent(round, entries);
    checkChart(round);
    checkRePostings(round, rePosted);

    // Header counts, paid amounts, balances and person accounts against recounts.
    paytest::expectReceiptsAgree("DBT");
    RBX_F::RbFile("close", 1, Year, 0);
    RBX_F::ZbFile("close", 1, Year, 0);
    paytest::expectBooksAgree();
    for (int adr = 1; adr <= soak::Customers; ++adr)
        for (int per = 1; per <= 12; ++per) bookscheck::expectPersonAgrees('D', adr, per, 1, Year);
}

// A repair box for a key that no copy was cut in must not have decided it: what it said
// is held against the books above only where a cut left the outcome open. Here each
// finished or taken-back booking of a receipt is also held against its book directly.
void checkRepairs(const Round& round)
{
    // A box that named a number several cut receipts carry: the books show its outcome on
    // one of them at least (or on one a later cancellation may have removed).
    for (const auto& [r, candidates] : round.eitherOf) {
        if (r.op != "RB" && r.op != "SR") continue;
        bool fits = false;
        QStringList found;
        RBX_F::RbHead.Gruppe = "DBT";
        RBX_F::RbFile("get", 1, Year, 0);
        for (const QString& k : candidates) {
            int there = 0, isPosted = 0;
            for (int n = 1; n <= RBX_F::RbHead.AnzDat; ++n) {
                const RBX_F::RbRecord rec = paytest::stored("DBT", n);
                if (receiptKey(rec.BelNr, rec.AdrIdx) != k) continue;
                ++there;
                if (QV_STD::BitTest(rec.Status, RBX_F::RbPosted)) ++isPosted;
            }
            const Said& s = round.keys.at(k);
            const bool cancelled = s.ack("SR") > 0 || s.open("SR");
            if (r.op == "RB" && r.outcome == "done") fits = fits || (there == 1 && isPosted == 1) || cancelled;
            if (r.op == "RB" && r.outcome == "back") fits = fits || (there == 1 && isPosted == 0) || cancelled;
            if (r.op == "SR" && r.outcome == "done") fits = fits || there == 0;
            if (r.op == "SR" && r.outcome == "back") fits = fits || there == 1;
            if (r.op == "SR" && r.outcome == "gone") fits = fits || there == 0;
            found << QString("%1 %2 times, posted %3").arg(k).arg(there).arg(isPosted);
        }
        RBX_F::RbFile("close", 1, Year, 0);
        if (r.outcome == "gone" && r.op == "RB") continue;
        held(r.op, r.box);
        EXPECT_TRUE(fits) << "a repair box names " << qPrintable(r.key) << ", which receipts " << qPrintable(candidates.join(", "))
                          << " carry, each cut; none of them stands as it says (" << qPrintable(found.join("; "))
                          << "): " << qPrintable(r.box);
    }
    for (const auto& [k, s] : round.keys)
        for (const auto& [op, r] : s.repaired) {
            if (op != "RB" && op != "SR") continue;
            int there = 0, isPosted = 0;
            // A rent of the debit run stands in the tenants' book.
            const QString group = rentNumber(k) ? "MTR" : "DBT";
            RBX_F::RbHead.Gruppe = group;
            RBX_F::RbFile("get", 1, Year, 0);
            for (int n = 1; n <= RBX_F::RbHead.AnzDat; ++n) {
                const RBX_F::RbRecord rec = paytest::stored(group, n);
                if ((group == "MTR" ? rec.BelNr.str().trimmed() : receiptKey(rec.BelNr, rec.AdrIdx)) != k) continue;
                ++there;
                if (QV_STD::BitTest(rec.Status, RBX_F::RbPosted)) ++isPosted;
            }
            RBX_F::RbFile("close", 1, Year, 0);
            // A receipt booked and cancelled later is gone whatever its booking's repair said.
            if (op == "RB" && s.ack("SR") == 0 && !s.open("SR")) {
                if (r.outcome == "done" || (r.outcome == "back" && group != "MTR")) held(op, r.box);
                if (r.outcome == "done") {
                    EXPECT_TRUE(there == 1 && isPosted == 1)
                        << "the repair said the booking of " << qPrintable(k) << " was finished; its book holds it " << there
                        << " times, posted " << isPosted << ": " << qPrintable(r.box);
                } else if (r.outcome == "back" && group != "MTR") {
                    // Not a rent: one whose cut posting was taken back stands unposted
                    // only until the debit run, started again, posts it and says so; the
                    // rent check holds it to its journal entries.
                    EXPECT_EQ(isPosted, 0) << "the repair said the booking of " << qPrintable(k)
                                           << " was taken back; it stands posted: " << qPrintable(r.box);
                }
            }
            if (op == "SR" && (r.outcome == "done" || r.outcome == "back")) held(op, r.box);
            if (op == "SR" && r.outcome == "done") {
                EXPECT_EQ(there, 0) << "the repair said the cancellation of " << qPrintable(k) << " was finished; its book holds it "
                                    << there << " times: " << qPrintable(r.box);
            }
            if (op == "SR" && r.outcome == "back") {
                EXPECT_EQ(there, 1) << "the repair said the cancellation of " << qPrintable(k)
                                    << " was taken back; its book holds it " << there << " times: " << qPrintable(r.box);
            }
        }
}

} // namespace

// soak-check FILE... [--repairs FILE]: repairs the books of a soak round as the next open
// does (the Fibu lock taken and given back, the receipt book's bookings repaired), then
// checks them against the copies' outputs FILE... and what the repair boxes said
// (--repairs, see checkRepairs): one "FAIL" line for each disagreement; ends 1 when there
// was one.
ZEPH_HELPER("soak-check", soakCheck)
{
    soak::startCopy();
    auto* lines = new FailLines;
    ::testing::UnitTest::GetInstance()->listeners().Append(lines);
    if (FIBU_F::FibuLock(1, 1, Year) == 1) FIBU_F::FibuLock(0, 1, Year);
    RBX_F::RbRepairBookings("DBT", 1, Year);
    // The books opened: a move a copy killed after noting it left with no booking's mark
    // (a reorganisation) is finished by the open.
    RBX_F::RbHead.Gruppe = "DBT";
    RBX_F::ZbHead.Gruppe = "DBT";
    if (RBX_F::RbFile("get", 1, Year, 0) != 1) ADD_FAILURE() << "the receipt book did not open after the repair";
    if (RBX_F::ZbFile("get", 1, Year, 0) != 1) ADD_FAILURE() << "the payment book did not open after the repair";
    RBX_F::RbFile("close", 1, Year, 0);
    RBX_F::ZbFile("close", 1, Year, 0);
    const QString year = rt::dataDirOverride() + QString("/MDT001/FIBU%1").arg(Year + 1900);
    const QStringList marks = QDir(year).entryList({"??MK*", "*.MOV"}, QDir::Files);
    EXPECT_TRUE(marks.isEmpty()) << "marks left after the repair: " << qPrintable(marks.join(' '));
    QStringList outs = ctx.args;
    const int at = int(outs.indexOf("--repairs"));
    if (at >= 0 && at + 1 < outs.size()) outs.remove(at, 2);
    const Round round = readCopies(outs, soak::boxTexts());
    checkRound(round);
    checkRepairs(round);
    for (const auto& [kind, boxes] : heldBoxes) std::printf("HELD %s %d\n", qPrintable(kind), int(boxes.size()));
    std::fflush(stdout);
    soak::endCopy();
    return lines->failed ? 1 : 0;
}
