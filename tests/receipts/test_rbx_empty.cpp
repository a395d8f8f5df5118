// Empty receipt, payment and open-item books: a book that is there with 0 bytes is
// opened as a new one, and the user is told once, with its path, that it was empty,
// unless its year shows that it held records: then it is damaged. A book that is not
// there at all is made without a word.
#include "RbxTestSupport.h"

#include <gtest/gtest.h>

#include "FIBU_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"

#include <QFileInfo>

#include <functional>

using namespace RBX_F;
using namespace rbxtest;

namespace {

struct Book {
    const char* kind;     // the name the notice gives
    const char* file;     // the book's name in the year directory of client 1, 2024
    int recLen;
    std::function<int(const QString&, int)> command;   // the kind's command procedure
    std::function<void()> select;                      // sets the group in its header buffer
};

const Book books[] = {
    {"Belegbuch", "RBDBT24.001", 384, [](const QString& c, int n) { return RbFile(c, 1, 124, n); },
     [] { RbHead.Gruppe = "DBT"; }},
    {"Zahlungsbuch", "ZBDBT24.001", 256, [](const QString& c, int n) { return ZbFile(c, 1, 124, n); },
     [] { ZbHead.Gruppe = "DBT"; }},
    {"OP-Datei", "OPDBT24.001", 384, [](const QString& c, int n) { return OpFile(c, 1, 124, n); },
     [] { OpHead.Gruppe = "DBT"; }},
};

} // namespace

TEST(RbxEmpty, AnEmptyBookIsMadeNewAndToldOnceWithItsPath)
{
    for (const Book& b : books) {
        SCOPED_TRACE(b.kind);
        RbxDir d;
        const QString path = d.year(1, 124, b.file);
        rt::test::writeFile(path, QByteArray());
        b.select();
        {
            rt::test::MsgScript boxes{
                rt::test::Expect(QString(b.kind) + " war leer und wurde neu angelegt: "
                                 + QFileInfo(path).absoluteFilePath())};
            EXPECT_EQ(b.command("open", 0), 1);
            b.command("close", 0);
            // Opened again, the book holds its header and nothing more is said.
            EXPECT_EQ(b.command("open", 0), 1);
            b.command("close", 0);
            EXPECT_TRUE(boxes.done());
        }
        const QByteArray bytes = rt::test::readFile(path);
        ASSERT_EQ(bytes.size(), b.recLen);
        EXPECT_EQ(bytes.left(2), QByteArray("JX"));
    }
}

TEST(RbxEmpty, AMissingBookIsMadeWithoutAWord)
{
    for (const Book& b : books) {
        SCOPED_TRACE(b.kind);
        RbxDir d;
        const QString path = d.year(1, 124, b.file);
        b.select();
        ASSERT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(b.command("open", 0), 1);   // the test main fails any box
        b.command("close", 0);
        EXPECT_EQ(rt::test::readFile(path).size(), b.recLen);
    }
}

namespace {

// The books of group DBT, client 1, 2024 as a year of work leaves them: R-1 of 119,00
// paid 50,00 by its payment record, R-2 of 238,00 open.
void yearWithPayment()
{
    RbRecord paid = receipt("R-1", 100, 19);
    paid.Bezahlt = 50;
    fillBook("DBT", {paid, receipt("R-2", 200, 38)});
    ZbHead.Gruppe = "DBT";
    Zb = {};
    Zb.BelIdx = 1;
    Zb.BelNr = "R-1";
    Zb.BelDatum = rt::PackedDate(124, 3, 1);
    Zb.ZahlDatum = rt::PackedDate(124, 3, 5);
    Zb.Betrag = 50;
    ASSERT_EQ(ZbFile("newdat", 1, 124, 0), 1);
    reset();
}

// The books of a year whose receipts are all open and that has no payment yet.
void yearWithoutPayment()
{
    fillBook("DBT", {receipt("R-1", 100, 19), receipt("R-2", 200, 38)});
    ZbHead.Gruppe = "DBT";
    ASSERT_EQ(ZbFile("open", 1, 124, 0), 1);
    reset();
}

// A year whose receipts are all open and whose month journal of March holds one entry
// of group DBT (person letter "D") with booking code code: 10 books a receipt, 70 a
// payment.
void yearWithJournalEntry(int code)
{
    yearWithoutPayment();
    FIBU_F::JrnHeader h;
    h.Tag = "JX";
    h.Format = 9900;
    h.Anz = 1;
    h.Mdt = 1;
    h.Jahr = 124;
    h.Per = 3;
    FIBU_F::JrnRecord e;
    e.Datum = rt::PackedDate(124, 3, 1);
    e.Text = "R-1";
    e.Betrag = 119;
    e.Per = 1;
    e.An = 2;
    e.BuchCode = qint16(code);
    e.UTyp = 'D';
    e.UIdx = 1;
    const QString path = QV_STD::FileNative(QV_FIL::FibuYearDir(1, 124) + FIBU_F::JrnFileName(1, 124, 3));
    ASSERT_TRUE(rt::test::writeAll(path, rt::encodeRecord(h) + rt::encodeRecord(e)));
}
void yearWithJournalReceipt() { yearWithJournalEntry(10); }
void yearWithJournalPayment() { yearWithJournalEntry(70); }

} // namespace

// A book cut to 0 bytes while its year names what it held (the other book: payments
// into its receipts, paid amounts of their payments; the journal: entries of its
// receipts or payments) is damaged: every command refuses it with its path, and it stays
// as it is. The same empty file in a year that names nothing of it is a new book.
TEST(RbxEmpty, AnEmptiedBookWhoseYearNamesItsRecordsIsDamagedNotNew)
{
    struct Case {
        const char* kind;
        const char* file;
        int recLen;
        std::function<int(const QString&, int)> command;
        std::function<void()> select;
        void (*year)();
        bool damaged;
    };
    const Case cases[] = {
        {"Belegbuch", "RBDBT24.001", 384, [](const QString& c, int n) { return RbFile(c, 1, 124, n); },
         [] { RbHead.Gruppe = "DBT"; }, yearWithPayment, true},
        {"Zahlungsbuch", "ZBDBT24.001", 256, [](const QString& c, int n) { return ZbFile(c, 1, 124, n); },
         [] { ZbHead.Gruppe = "DBT"; }, yearWithPayment, true},
        {"Belegbuch", "RBDBT24.001", 384, [](const QString& c, int n) { return RbFile(c, 1, 124, n); },
         [] { RbHead.Gruppe = "DBT"; }, yearWithJournalReceipt, true},
        {"Zahlungsbuch", "ZBDBT24.001", 256, [](const QString& c, int n) { return ZbFile(c, 1, 124, n); },
         [] { ZbHead.Gruppe = "DBT"; }, yearWithJournalPayment, true},
        // A journal entry of another kind names nothing of the book: a receipt's entry
        // beside an empty payment book.
        {"Zahlungsbuch", "ZBDBT24.001", 256, [](const QString& c, int n) { return ZbFile(c, 1, 124, n); },
         [] { ZbHead.Gruppe = "DBT"; }, yearWithJournalReceipt, false},
        {"Belegbuch", "RBDBT24.001", 384, [](const QString& c, int n) { return RbFile(c, 1, 124, n); },
         [] { RbHead.Gruppe = "DBT"; }, yearWithoutPayment, false},
        {"Zahlungsbuch", "ZBDBT24.001", 256, [](const QString& c, int n) { return ZbFile(c, 1, 124, n); },
         [] { ZbHead.Gruppe = "DBT"; }, yearWithoutPayment, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " case " + std::to_string(&c - cases));
        RbxDir d;
        c.year();
        const QString path = d.year(1, 124, c.file);
        ASSERT_TRUE(QFile::resize(path, 0));
        const QString native = QFileInfo(path).absoluteFilePath();
        c.select();
        if (c.damaged) {
            rt::test::MsgScript boxes{rt::test::Expect(QString(c.kind) + " beschädigt: " + native)};
            EXPECT_EQ(c.command("open", 0), 0);
            EXPECT_TRUE(boxes.done());
            // No later command takes it for new either: an append is refused.
            c.select();
            EXPECT_EQ(c.command("newdat", 0), 0);
            EXPECT_EQ(rt::test::readFile(path).size(), 0);
        } else {
            rt::test::MsgScript boxes{rt::test::Expect(QString(c.kind) + " war leer und wurde neu angelegt: " + native)};
            EXPECT_EQ(c.command("open", 0), 1);
            c.command("close", 0);
            EXPECT_TRUE(boxes.done());
            EXPECT_EQ(rt::test::readFile(path).size(), c.recLen);
        }
    }
}
