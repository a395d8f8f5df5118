// The check after a soak round: the next open repairs what a killed copy left, then the
// books must hold every booking a copy was told was done, once, and agree with each other.
#include "SoakShared.h"

#include "PaymentTestSupport.h"

#include "FIBU_F.h"
#include "RBX_F_bookmark.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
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

// What the copies said about one key (a receipt number or an entry's text).
struct Said {
    std::map<QString, int> acked;   // operation -> times acknowledged
    std::set<QString> killed;       // operations begun and never answered (the copy was killed)
    std::set<QString> refused;      // operations the program refused (NACK)
    // What each acknowledged operation was told it booked, in the order told.
    std::vector<std::pair<QString, std::map<QString, QString>>> told;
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
};

// Reads the copies' output files: BEGIN OP KEY, then ACK OP KEY RC WHAT... or NACK OP
// KEY RC. A copy may begin several keys before it answers them (a batch booking); a key
// begun and never answered (the copy was killed) is uncertain.
std::map<QString, Said> readCopies(const QStringList& files)
{
    std::map<QString, Said> said;
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        std::map<QString, QString> begun;   // key -> operation
        while (!f.atEnd()) {
            const QStringList w = QString::fromUtf8(f.readLine()).trimmed().split(' ');
            if (w.size() < 3) continue;
            if (w[0] == "BEGIN") {
                if (begun.count(w[2])) said[w[2]].killed.insert(begun[w[2]]);
                begun[w[2]] = w[1];
            } else if (w[0] == "ACK") {
                ++said[w[2]].acked[w[1]];
                std::map<QString, QString> fields;
                for (const QString& word : w.mid(4))
                    if (word.contains('=')) fields[word.section('=', 0, 0)] = word.section('=', 1);
                said[w[2]].told.push_back({w[1], fields});
                begun.erase(w[2]);
            } else if (w[0] == "NACK") {
                said[w[2]].refused.insert(w[1]);
                begun.erase(w[2]);
            }
        }
        for (const auto& [key, op] : begun) said[key].killed.insert(op);
    }
    return said;
}

// The word of an entry's text that names its booking: a receipt's number first, a
// payment's after "ZE/R#", a receipt's further entry its number after "> ", an entry by
// hand its whole text.
QString entryKey(const QString& text)
{
    const QStringList w = text.trimmed().split(' ', Qt::SkipEmptyParts);
    if (w.isEmpty()) return QString();
    if (w[0].startsWith("ZE/")) return w.size() > 1 ? "ZB " + w[1] : QString();
    if (w[0].startsWith('>')) {
        // ">USt19%,NR ..." (its tax) or ">KEY NR/ADR" (a group's share).
        if (w[0].contains(',')) return "> " + w[0].section(',', 1);
        return w.size() > 1 ? "> " + w[1].section('/', 0, 0) : QString();
    }
    if (w[0].startsWith('W')) return "WIN " + w[0];
    return w[0].startsWith('J') || w[0].startsWith('I') ? "JRN " + w[0] : "RB " + w[0];
}

// One journal entry as the check compares it.
struct Entry {
    int month = 0;
    double amount = 0;
    int per = 0, an = 0;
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

// An entry by hand against what its copy was told it booked (amount, accounts, month).
void expectEntryAsTold(const QString& k, const Entry& e, const std::map<QString, QString>& t)
{
    const auto field = [&](const char* name) { return t.count(name) ? t.at(name) : QString(); };
    if (!field("amt").isEmpty()) {
        EXPECT_EQ(money(e.amount), field("amt").toStdString()) << "entry " << qPrintable(k) << ": amount in the journal against the amount booked";
    }
    if (!field("month").isEmpty()) {
        EXPECT_EQ(e.month, field("month").toInt()) << "entry " << qPrintable(k) << ": month in the journal against the month booked";
    }
    if (!field("per").isEmpty()) {
        EXPECT_EQ(e.per, field("per").toInt()) << "entry " << qPrintable(k) << ": debit account against the one booked";
    }
    if (!field("an").isEmpty()) {
        EXPECT_EQ(e.an, field("an").toInt()) << "entry " << qPrintable(k) << ": credit account against the one booked";
    }
}

void checkRound(const std::map<QString, Said>& said)
{
    // The receipt and payment books.
    std::map<QString, int> inBook, posted, payments;
    std::map<QString, RBX_F::RbRecord> record;
    std::map<QString, double> paidIn;
    std::map<QString, QString> state;
    RBX_F::RbHead.Gruppe = "DBT";
    RBX_F::RbFile("get", 1, Year, 0);
    const int receipts = RBX_F::RbHead.AnzDat;
    std::vector<QString> numberOf(std::size_t(receipts) + 1);
    for (int n = 1; n <= receipts; ++n) {
        const RBX_F::RbRecord r = paytest::stored("DBT", n);
        const QString nr = r.BelNr.str().trimmed();
        numberOf[std::size_t(n)] = nr;
        ++inBook[nr];
        record[nr] = r;
        state[nr] = QString("place %1, status %2, paid %3").arg(n).arg(r.Status).arg(r.Bezahlt, 0, 'f', 2);
        if (QV_STD::BitTest(r.Status, RBX_F::RbPosted)) ++posted[nr];
    }
    const int paid = paytest::paymentCount("DBT");
    for (int n = 1; n <= paid; ++n) {
        const RBX_F::ZbRecord z = paytest::payment("DBT", n);
        const QString nr = z.BelNr.str().trimmed();
        ++payments[nr];
        paidIn[nr] += z.Betrag;
        EXPECT_TRUE(z.BelIdx >= 1 && z.BelIdx <= receipts && numberOf[std::size_t(z.BelIdx)] == nr)
            << "payment " << n << " of " << qPrintable(nr) << " over " << money(z.Betrag)
            << " names receipt place " << z.BelIdx << " ("
            << qPrintable(z.BelIdx >= 1 && z.BelIdx <= receipts ? numberOf[std::size_t(z.BelIdx)] : QString("none")) << ")";
    }
    RBX_F::RbFile("close", 1, Year, 0);
    RBX_F::ZbFile("close", 1, Year, 0);

    // The journal: the entries of each booking.
    std::map<QString, int> entries;
    std::map<QString, std::vector<Entry>> entryOf;
    for (int per = 0; per <= 13; ++per) {
        const int count = fibutest::entryCount(per, 1, Year);
        for (int i = 1; i <= count; ++i) {
            const FIBU_F::JrnRecord j = fibutest::entryAt(per, i, 1, Year);
            const QString key = entryKey(j.Text.str());
            if (key.isEmpty()) continue;
            ++entries[key];
            entryOf[key].push_back({per, j.Betrag, j.Per, j.An});
        }
    }

    std::set<QString> keys;
    for (const auto& [k, s] : said) keys.insert(k);
    for (const auto& [k, n] : inBook) keys.insert(k);
    for (const auto& [k, n] : payments) keys.insert(k);
    for (const auto& [k, n] : entries) keys.insert(k.section(' ', 1));
    std::printf("BOOKS receipts %d payments %d entries %d\n", receipts, paid, int(entries.size()));
    const Said none;
    for (const QString& k : keys) {
        const Said& s = said.count(k) ? said.at(k) : none;
        const auto count = [](const std::map<QString, int>& m, const QString& key) { return m.count(key) ? m.at(key) : 0; };
        if (k == "book" || k == "month" || k == "year" || k == "chart") continue;
        if (k.startsWith('J') || k.startsWith('I')) {
            const int e = count(entries, "JRN " + k);
            if (s.ack("JRN")) {
                EXPECT_EQ(e, 1) << "entry " << qPrintable(k) << ", acknowledged";
                if (e == 1) expectEntryAsTold(k, entryOf["JRN " + k][0], s.told.back().second);
            } else if (s.refusedAny("JRN") && !s.open("JRN")) {
                EXPECT_EQ(e, 0) << "entry " << qPrintable(k) << ": refused, yet in the journal";
            } else {
                EXPECT_LE(e, 1) << "entry " << qPrintable(k);
            }
            continue;
        }
        if (k.startsWith('W')) {
            // An entry of the journal window: typed, then perhaps changed or deleted there.
            const int e = count(entries, "WIN " + k);
            EXPECT_LE(e, 1) << "entry " << qPrintable(k);
            if (!s.open("WIN") && !s.open("WDEL")) {
                EXPECT_EQ(e, s.ack("WIN") - s.ack("WDEL"))
                    << "entry " << qPrintable(k) << ": typed " << s.ack("WIN") << ", deleted " << s.ack("WDEL");
            }
            // Its amount: as typed, or as its last change said.
            if (e == 1 && !s.open("WCHG")) {
                std::map<QString, QString> t;
                t["amt"] = s.last({"WIN", "WCHG"}, "amt");
                t["month"] = s.last({"WIN", "WCHG"}, "month");
                expectEntryAsTold(k, entryOf["WIN " + k][0], t);
            }
            continue;
        }
        // A receipt: in its book once from its booking to its cancellation.
        const int there = count(inBook, k);
        EXPECT_LE(there, 1) << "receipt " << qPrintable(k) << " in its book";
        if (!s.open("RB") && !s.open("SR")) {
            const int expected = s.ack("RB") - s.ack("SR");
            EXPECT_EQ(there, expected) << "receipt " << qPrintable(k) << ": booked " << s.ack("RB") << ", cancelled "
                                       << s.ack("SR") << (s.refusedAny("RB") ? ", refused once" : "")
                                       << (there ? " (" + state[k].toStdString() + ")" : std::string());
        }
        // As booked: amount, date and customer.
        if (there == 1 && s.ack("RB") && !s.open("RB")) {
            const RBX_F::RbRecord& r = record[k];
            EXPECT_EQ(money(r.Brutto), s.last({"RB"}, "amt").toStdString()) << "receipt " << qPrintable(k) << ": amount against the one booked";
            EXPECT_EQ(r.BelDatum.month(), s.last({"RB"}, "month").toInt()) << "receipt " << qPrintable(k) << ": month";
            EXPECT_EQ(r.BelDatum.day(), s.last({"RB"}, "day").toInt()) << "receipt " << qPrintable(k) << ": day";
            EXPECT_EQ(r.AdrIdx, s.last({"RB"}, "adr").toInt()) << "receipt " << qPrintable(k) << ": customer";
            for (const Entry& e : entryOf["RB " + k])
                EXPECT_EQ(e.month, r.BelDatum.month()) << "receipt " << qPrintable(k) << ": main entry in the month of its date";
        }
        EXPECT_EQ(count(entries, "RB " + k), count(posted, k))
            << "receipt " << qPrintable(k) << ": main entries in the journal against the receipt posted in its book ("
            << qPrintable(state[k]) << ")";
        // Further entries only beside a posted receipt's main entry.
        if (count(entries, "> " + k)) {
            EXPECT_EQ(count(posted, k), 1) << "receipt " << qPrintable(k) << ": " << count(entries, "> " + k)
                                           << " further entries without the receipt posted (" << qPrintable(state[k]) << ")";
        }
        // Its payments: each in the payment book and the journal once, on this receipt,
        // with the amounts its copies paid; the receipt's paid amount is theirs.
        const int p = count(payments, k);
        if (there == 1) {
            EXPECT_EQ(money(record[k].Bezahlt), money(paidIn[k]))
                << "receipt " << qPrintable(k) << ": paid amount in its record (" << qPrintable(state[k])
                << ") against the payments the payment book holds for it";
        }
        EXPECT_EQ(count(entries, "ZB " + k), p) << "receipt " << qPrintable(k) << ": payment entries against payments in the book";
        if (!s.open("ZB") && !s.open("SZ") && !s.open("SR")) {
            EXPECT_EQ(p, s.ack("ZB") - s.ack("SZ"))
                << "receipt " << qPrintable(k) << ": paid " << s.ack("ZB") << ", payments cancelled " << s.ack("SZ")
                << (s.refusedAny("ZB") ? ", a payment refused" : "") << "; the payment book holds " << p;
            EXPECT_EQ(money(paidIn[k]), money(s.sum("ZB", "amt") - s.sum("SZ", "amt")))
                << "receipt " << qPrintable(k) << ": amount of its payments against the amounts paid ("
                << money(s.sum("ZB", "amt")) << ") less those cancelled (" << money(s.sum("SZ", "amt"))
                << ")";
        }
    }

    // Header counts, paid amounts, balances and person accounts against recounts.
    paytest::expectReceiptsAgree("DBT");
    RBX_F::RbFile("close", 1, Year, 0);
    RBX_F::ZbFile("close", 1, Year, 0);
    paytest::expectBooksAgree();
    for (int adr = 1; adr <= soak::Customers; ++adr)
        for (int per = 1; per <= 12; ++per) bookscheck::expectPersonAgrees('D', adr, per, 1, Year);
}

// What a repair box of a receipt's booking says it did: "done RB NR" (finished) or "back
// RB NR" (taken back); empty for any other box.
QString repairSaid(const QString& box)
{
    static const QRegularExpression named(QStringLiteral("Buchung des Belegs \"([^\"]+)\""));
    const QRegularExpressionMatch m = named.match(box);
    if (!m.hasMatch()) return QString();
    if (box.contains(QStringLiteral("abgeschlossen"))) return "done RB " + m.captured(1);
    if (box.contains(QStringLiteral("zurückgenommen"))) return "back RB " + m.captured(1);
    return QString();
}

// What the repair boxes said they finished or took back, against the books: a booking
// finished has its receipt in its book and posted once; one taken back has it not
// posted. The lines: those of the round's copies (the script's file), then this check's.
void checkRepairs(const QString& path, const QStringList& own)
{
    QStringList lines;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        while (!f.atEnd()) lines << QString::fromUtf8(f.readLine()).trimmed();
    for (const QString& box : own)
        if (!repairSaid(box).isEmpty()) lines << repairSaid(box);
    for (const QString& line : lines) {
        const QStringList w = line.split(' ');
        if (w.size() < 3 || w[1] != "RB") continue;
        int there = 0, isPosted = 0;
        RBX_F::RbHead.Gruppe = "DBT";
        RBX_F::RbFile("get", 1, Year, 0);
        for (int n = 1; n <= RBX_F::RbHead.AnzDat; ++n) {
            const RBX_F::RbRecord r = paytest::stored("DBT", n);
            if (r.BelNr.str().trimmed() != w[2]) continue;
            ++there;
            if (QV_STD::BitTest(r.Status, RBX_F::RbPosted)) ++isPosted;
        }
        RBX_F::RbFile("close", 1, Year, 0);
        if (w[0] == "done") {
            EXPECT_TRUE(there == 1 && isPosted == 1) << "the repair said the booking of " << qPrintable(w[2])
                                                     << " was finished; its book holds it " << there << " times, posted "
                                                     << isPosted;
        } else {
            EXPECT_EQ(isPosted, 0) << "the repair said the booking of " << qPrintable(w[2]) << " was taken back; it stands posted";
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
    RBX_F::RbFile("close", 1, Year, 0);
    RBX_F::ZbFile("close", 1, Year, 0);
    const QString year = rt::dataDirOverride() + QString("/MDT001/FIBU%1").arg(Year + 1900);
    const QStringList marks = QDir(year).entryList({"??MK*", "*.MOV"}, QDir::Files);
    EXPECT_TRUE(marks.isEmpty()) << "marks left after the repair: " << qPrintable(marks.join(' '));
    QStringList outs = ctx.args;
    QString repairs;
    const int at = int(outs.indexOf("--repairs"));
    if (at >= 0 && at + 1 < outs.size()) {
        repairs = outs[at + 1];
        outs.remove(at, 2);
    }
    checkRound(readCopies(outs));
    checkRepairs(repairs, soak::boxTexts());
    soak::endCopy();
    return lines->failed ? 1 : 0;
}
