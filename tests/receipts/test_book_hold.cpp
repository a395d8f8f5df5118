// The person books held for a whole operation: what another copy appends meanwhile is
// seen (and checked), a damaged book is still refused and told, and a batch booking
// under one hold writes the same bytes as its payments booked one at a time.
#include "PaymentTestSupport.h"

#include "OfpPay.h"
#include "RBX_F_held.h"

#include <QDirIterator>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>

using namespace RBX_F;
using rbxtest::BookYear;
using rt::test::spawnHelper;

namespace {

rt::test::Expect damagedBox(const QString& kind, const QString& native)
{
    return rt::test::Expect(kind + " beschädigt: " + QFileInfo(native).absoluteFilePath());
}

// Receipts (first group share 10) and payments (first group share 3) of address 1 and
// of address 2, dated January of the book year.
void personRecords(const QString& g)
{
    RbHead.Gruppe = g;
    ZbHead.Gruppe = g;
    for (int adr : {1, 2, 1}) {
        RbFile("init", 1, BookYear, 0);
        Rb.BelNr = "R" + QString::number(adr);
        Rb.AdrIdx = qint16(adr);
        Rb.BelDatum = rt::PackedDate(BookYear, 1, 5);
        Rb.Netto = 10;
        Rb.GrpBtg[1] = 10;
        ASSERT_GT(RbFile("newdat", 1, BookYear, 0), 0);
        ZbFile("init", 1, BookYear, 0);
        Zb.AdrIdx = qint16(adr);
        Zb.ZahlDatum = rt::PackedDate(BookYear, 1, 6);
        Zb.Betrag = 3;
        Zb.GrpBtg[1] = 3;
        ASSERT_EQ(ZbFile("newdat", 1, BookYear, 0), 1);
    }
    RbFile("close", 1, BookYear, 0);
    ZbFile("close", 1, BookYear, 0);
}

double openShare(const QString& g)
{
    ADR_F::AdrHead.Grp = g;
    std::array<double, 16> shares{};
    double total = 0;
    return ADR_U::AdrSaldo(1, 1, 12, BookYear, shares, total) == QV_STD::Read::Found ? shares[1] : -1;
}

} // namespace

TEST(BookHold, AHeldOperationSeesWhatAnotherCopyAppends)
{
    struct Case {
        const char* kind;
        double after;       // the person's open first share after the other copy's two records of 5
        int recLen;
    } cases[] = {
        {"RB", 20 - 6 + 10, 384},
        {"ZB", 20 - 6 - 10, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        rbxtest::RbxDir d;
        personRecords("DBT");
        const bool rb = QString(c.kind) == "RB";
        const QString path = d.year(1, BookYear, QString(c.kind) + "DBT24.001");
        {
            BookHold hold;
            EXPECT_DOUBLE_EQ(openShare("DBT"), 14.0);
            // Another copy appends two records of address 1 while this copy holds the books.
            auto other = spawnHelper("book-append", d.dir, QStringList{c.kind, "DBT", "1", "124", "2", "1", "5"});
            ASSERT_TRUE(other->ready());
            EXPECT_EQ(other->send("result"), "0");
            EXPECT_DOUBLE_EQ(openShare("DBT"), c.after);
            // The header read now counts them, and they are read as that copy wrote them.
            auto file = rb ? &RbFile : &ZbFile;
            ASSERT_EQ(file("get", 1, BookYear, 0), 1);
            EXPECT_EQ(rb ? RbHead.AnzDat : ZbHead.AnzDat, 5);
            ASSERT_EQ(file("get", 1, BookYear, 5), 1);
            EXPECT_EQ(rb ? Rb.AdrIdx : Zb.AdrIdx, 1);
            EXPECT_DOUBLE_EQ(rb ? Rb.GrpBtg[1] : Zb.GrpBtg[1], 5.0);
            // This copy's next record goes behind them.
            file("init", 1, BookYear, 0);
            if (rb) Rb.BelNr = "EIGEN";
            else Zb.BelNr = "EIGEN";
            EXPECT_EQ(file("newdat", 1, BookYear, 0), rb ? 6 : 1);
            ASSERT_EQ(file("get", 1, BookYear, 4), 1);
            EXPECT_DOUBLE_EQ(rb ? Rb.GrpBtg[1] : Zb.GrpBtg[1], 5.0);
        }
        EXPECT_EQ(rt::test::readAll(path).size(), 7 * c.recLen);
        RbHead.Gruppe = "DBT";
        ZbHead.Gruppe = "DBT";
        ASSERT_EQ((rb ? &RbFile : &ZbFile)("get", 1, BookYear, 6), 1);
        EXPECT_EQ((rb ? Rb.BelNr : Zb.BelNr).trimmed(), "EIGEN");
    }
}

TEST(BookHold, AHeldBookStillRefusesAndTellsADamagedFile)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        bool openFirst;   // the hold has opened the book before it is damaged
        bool append;      // damaged by a record appended (and counted) after the open
    } cases[] = {
        {"damaged before the hold opens it", false, false},
        {"a damaged record appended by another copy while held", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rbxtest::RbxDir d;
        personRecords("DBT");
        const QString path = d.year(1, BookYear, "RBDBT24.001");
        QByteArray bytes = rt::test::readAll(path);
        ASSERT_EQ(bytes.size(), 4 * 384);
        auto damage = [&] {
            if (c.append) {
                bytes += bytes.mid(384, 384);
                const qint16 count = 4;
                std::memcpy(bytes.data() + rt::fieldOffset<RbHeadRecord>("AnzDat"), &count, 2);
            }
            std::memcpy(bytes.data() + (c.append ? 4 : 2) * 384 + rt::fieldOffset<RbRecord>("Netto"), &NaN, 8);
            ASSERT_TRUE(rt::test::writeAll(path, bytes));
        };
        BookHold hold;
        RbHead.Gruppe = "DBT";
        if (c.openFirst) {
            ASSERT_EQ(RbFile("get", 1, BookYear, 0), 1);
            ASSERT_EQ(RbFile("get", 1, BookYear, 1), 1);
        }
        damage();
        {
            rt::test::MsgScript boxes{damagedBox("Belegbuch", path)};
            EXPECT_EQ(RbFile("get", 1, BookYear, 0), 0);
            std::vector<int> records;
            EXPECT_FALSE(HeldRecordsOf("RB", 1, BookYear, 1, records));
            Rb = rbxtest::receipt("NEU", 10.0, 1.9);
            EXPECT_EQ(RbFile("newdat", 1, BookYear, 0), 0);
            EXPECT_EQ(RbFile("put", 1, BookYear, 1), 0);
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(rt::test::readAll(path), bytes);
    }
}

namespace {

// Every file under the data directory with its bytes.
std::map<QString, QByteArray> allFiles(const rt::test::TempDataDir& dir)
{
    std::map<QString, QByteArray> m;
    QDirIterator it(dir.data(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        m[p.mid(dir.data().size())] = rt::test::readAll(p);
    }
    return m;
}

// A customer's three booked invoices marked as received, paid by the batch booking in
// one run (together) or in one run per payment.
std::map<QString, QByteArray> batchBooked(bool together)
{
    rbxtest::PostDir d;
    const int kd = rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH");
    std::vector<OfpPay::Row> rows;
    for (int i = 1; i <= 3; ++i) {
        const int n = paytest::book("DBT", paytest::receipt("R-" + QString::number(i), kd, 100.0 * i, 19.0 * i, 3, i));
        RbHead.Gruppe = "DBT";
        EXPECT_EQ(RbStatusSet(1, BookYear, n, RbPayReceived, 1), 1);
        rows.push_back({n, {}, {}, {}, {}});
    }
    rows[1].ZBetrag = "100,00";   // one paid in part
    OfpPay::Run run;
    run.mdt = 1;
    run.year = BookYear;
    run.group = "DBT";
    run.date = rt::PackedDate(BookYear, 4, 2);
    run.key = "BANK";
    run.groupShares = true;
    run.clearBits = {RbPayReceived};
    QV_STD::ErrLog("open");
    int booked = 0;
    if (together) {
        booked = OfpPay::Book(run, rows);
    } else {
        for (const OfpPay::Row& r : rows) booked += OfpPay::Book(run, {r});
    }
    QV_STD::ErrLog("close");
    EXPECT_EQ(booked, 3);
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
    rbxtest::reset();
    ADR_F::AdrReset();
    FIBU_F::JrnFile("close", 0, 0, 0, 0);
    return allFiles(d.dir);
}

} // namespace

TEST(BookHold, ABatchBookingWritesWhatItsPaymentsOneByOneWrite)
{
    const auto together = batchBooked(true);
    const auto oneByOne = batchBooked(false);
    ASSERT_FALSE(together.empty());
    EXPECT_EQ(together.size(), oneByOne.size());
    for (const auto& [name, bytes] : together) {
        SCOPED_TRACE(qPrintable(name));
        const auto it = oneByOne.find(name);
        ASSERT_NE(it, oneByOne.end());
        EXPECT_EQ(bytes, it->second);
    }
    EXPECT_GT(together.count(QStringLiteral("/MDT001/FIBU2024/ZBDBT24.001")), 0u);
}

TEST(BookHold, ABookIsCheckedAgainOnlyWhenItChangedSinceThisCopyCheckedIt)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    enum Change { None, OwnAppend, OtherAddressSameTime, DamagedSameTime, GrownSound, GrownDamaged };
    struct Case {
        const char* name;
        Change change;
        int checks;        // whole-book checks of the receipt book in the second operation
        double share;      // address 1's open first share then; -1: the book is refused
    } cases[] = {
        {"unchanged: the last check is trusted", None, 0, 14.0},
        {"grown by this copy's own receipt of the person: trusted, the receipt counted", OwnAppend, 0, 24.0},
        {"same size, a receipt of another person, the time of change set back", OtherAddressSameTime, 1, 4.0},
        {"same size, an amount no number, the time of change set back", DamagedSameTime, 1, -1},
        {"grown by a receipt of the person", GrownSound, 1, 24.0},
        {"grown by a damaged receipt", GrownDamaged, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rbxtest::RbxDir d;
        personRecords("DBT");
        const QString path = d.year(1, BookYear, "RBDBT24.001");
        {
            BookHold hold;
            EXPECT_DOUBLE_EQ(openShare("DBT"), 14.0);
            if (c.change == OwnAppend) {
                RbFile("init", 1, BookYear, 0);
                Rb.BelNr = "EIGEN";
                Rb.AdrIdx = 1;
                Rb.BelDatum = rt::PackedDate(BookYear, 1, 7);
                Rb.Netto = 10;
                Rb.GrpBtg[1] = 10;
                ASSERT_EQ(RbFile("newdat", 1, BookYear, 0), 4);
            }
        }
        rbxtest::reset();

        // Another program changes the receipt book behind this copy's back.
        QByteArray bytes = rt::test::readAll(path);
        ASSERT_EQ(bytes.size(), (c.change == OwnAppend ? 5 : 4) * 384);
        struct stat before;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
        const int adrAt = rt::fieldOffset<RbRecord>("AdrIdx");
        const int nettoAt = rt::fieldOffset<RbRecord>("Netto");
        const qint16 two = 2;
        switch (c.change) {
        case None:
        case OwnAppend: break;
        case OtherAddressSameTime: std::memcpy(bytes.data() + 384 + adrAt, &two, 2); break;
        case DamagedSameTime: std::memcpy(bytes.data() + 3 * 384 + nettoAt, &NaN, 8); break;
        case GrownSound:
        case GrownDamaged: {
            bytes += bytes.mid(384, 384);
            const qint16 count = 4;
            std::memcpy(bytes.data() + rt::fieldOffset<RbHeadRecord>("AnzDat"), &count, 2);
            if (c.change == GrownDamaged) std::memcpy(bytes.data() + 4 * 384 + nettoAt, &NaN, 8);
            break;
        }
        }
        if (c.change != None && c.change != OwnAppend) {
            ASSERT_TRUE(rt::test::writeAll(path, bytes));
            if (c.change == OtherAddressSameTime || c.change == DamagedSameTime) {
                // Same size and the same time of the last change of the bytes as before.
                const struct timespec times[2] = {before.st_atim, before.st_mtim};
                ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
            }
        }

        const long long checks = WholeBookChecks();
        rt::test::MsgScript boxes = c.share < 0 ? rt::test::MsgScript{damagedBox("Belegbuch", path)}
                                                : rt::test::MsgScript{};
        {
            BookHold hold;
            RbHead.Gruppe = "DBT";
            EXPECT_EQ(RbFile("get", 1, BookYear, 0), c.share < 0 ? 0 : 1);
            if (c.share >= 0) {
                EXPECT_DOUBLE_EQ(openShare("DBT"), c.share);
            }
        }
        EXPECT_EQ(WholeBookChecks() - checks, c.checks);
        EXPECT_TRUE(boxes.done());
        rbxtest::reset();
    }
}
