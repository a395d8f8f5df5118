// The check after a soak round: the next open repairs what a killed copy left, then the
// books must hold every booking a copy was told was done, once, and agree with each other.
#include "SoakShared.h"

#include "PaymentTestSupport.h"

#include "FIBU_F.h"
#include "RBX_F_bookmark.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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
    std::set<QString> uncertain;    // operations begun and not acknowledged (killed, refused)
    int ack(const char* op) const
    {
        auto it = acked.find(QString::fromLatin1(op));
        return it == acked.end() ? 0 : it->second;
    }
    bool open(const char* op) const { return uncertain.count(QString::fromLatin1(op)) > 0; }
};

// Reads the copies' output files: BEGIN OP KEY, then ACK or NACK OP KEY RC. A copy may
// begin several keys before it answers them (a batch booking); a key begun and never
// answered (the copy was killed) is uncertain.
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
                if (begun.count(w[2])) said[w[2]].uncertain.insert(begun[w[2]]);
                begun[w[2]] = w[1];
            } else if (w[0] == "ACK") {
                ++said[w[2]].acked[w[1]];
                begun.erase(w[2]);
            } else if (w[0] == "NACK") {
                said[w[2]].uncertain.insert(w[1]);
                begun.erase(w[2]);
            }
        }
        for (const auto& [key, op] : begun) said[key].uncertain.insert(op);
    }
    return said;
}

// The word of an entry's text that names its booking: a receipt's number first, a
// payment's after "ZE/R#", an entry by hand its whole text.
QString entryKey(const QString& text)
{
    const QStringList w = text.trimmed().split(' ', Qt::SkipEmptyParts);
    if (w.isEmpty()) return QString();
    if (w[0].startsWith("ZE/")) return w.size() > 1 ? "ZB " + w[1] : QString();
    if (w[0].startsWith('>')) return QString();
    if (w[0].startsWith('W')) return "WIN " + w[0];
    return w[0].startsWith('J') || w[0].startsWith('I') ? "JRN " + w[0] : "RB " + w[0];
}

void checkRound(const std::map<QString, Said>& said)
{
    // The receipt and payment books.
    std::map<QString, int> inBook, posted, payments;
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
        state[nr] = QString("place %1, status %2, paid %3").arg(n).arg(r.Status).arg(r.Bezahlt, 0, 'f', 2);
        if (QV_STD::BitTest(r.Status, RBX_F::RbPosted)) ++posted[nr];
    }
    const int paid = paytest::paymentCount("DBT");
    for (int n = 1; n <= paid; ++n) {
        const RBX_F::ZbRecord z = paytest::payment("DBT", n);
        const QString nr = z.BelNr.str().trimmed();
        ++payments[nr];
        EXPECT_TRUE(z.BelIdx >= 1 && z.BelIdx <= receipts && numberOf[std::size_t(z.BelIdx)] == nr)
            << "payment " << n << " of " << qPrintable(nr) << " names receipt place " << z.BelIdx;
    }
    RBX_F::RbFile("close", 1, Year, 0);
    RBX_F::ZbFile("close", 1, Year, 0);

    // The journal: the entries of each booking.
    std::map<QString, int> entries;
    for (int per = 0; per <= 13; ++per) {
        const int count = fibutest::entryCount(per, 1, Year);
        for (int i = 1; i <= count; ++i) {
            const QString key = entryKey(fibutest::entryAt(per, i, 1, Year).Text.str());
            if (!key.isEmpty()) ++entries[key];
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
            if (s.ack("JRN")) EXPECT_EQ(e, 1) << "entry " << qPrintable(k) << ", acknowledged";
            else EXPECT_LE(e, 1) << "entry " << qPrintable(k);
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
            continue;
        }
        // A receipt: in its book once from its booking to its cancellation.
        const int there = count(inBook, k);
        EXPECT_LE(there, 1) << "receipt " << qPrintable(k) << " in its book";
        if (!s.open("RB") && !s.open("SR")) {
            const int expected = s.ack("RB") - s.ack("SR");
            EXPECT_EQ(there, expected) << "receipt " << qPrintable(k) << ": booked " << s.ack("RB") << ", cancelled " << s.ack("SR");
        }
        EXPECT_EQ(count(entries, "RB " + k), count(posted, k))
            << "receipt " << qPrintable(k) << ": main entries in the journal against the receipt posted in its book ("
            << qPrintable(state[k]) << ")";
        // Its payments: each in the payment book and the journal once.
        const int p = count(payments, k);
        EXPECT_EQ(count(entries, "ZB " + k), p) << "receipt " << qPrintable(k) << ": payment entries against payments in the book";
        if (!s.open("ZB") && !s.open("SZ") && !s.open("SR")) {
            EXPECT_EQ(p, s.ack("ZB") - s.ack("SZ"))
                << "receipt " << qPrintable(k) << ": paid " << s.ack("ZB") << ", payments cancelled " << s.ack("SZ");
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

} // namespace

// soak-check FILE...: repairs the books of a soak round as the next open does (the Fibu
// lock taken and given back, the receipt book's bookings repaired), then checks them
// against the copies' outputs FILE...: one "FAIL" line for each disagreement; ends 1
// when there was one.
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
    checkRound(readCopies(ctx.args));
    soak::endCopy();
    return lines->failed ? 1 : 0;
}
