// Record operations without the window: delete rule, removal of one and of the marked
// addresses, reuse of freed numbers, copy, repair, the "Info/Tel" scan and the full
// book.
#include "AdrTestSupport.h"

#include "AdrOps.h"
#include "RBX_F.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>

using namespace ADR_F;
using adrtest::AdrDir;
using adrtest::readAll;

namespace {

// Years count from 1900, so 126 is 2026.
constexpr int Year = 126;

// A book of count addresses "A01".. with the index open, as the window holds it.
struct OpenBook : AdrDir {
    explicit OpenBook(const QString& grp, int count) : AdrDir(grp)
    {
        AdrFile("open");
        for (int i = 1; i <= count; ++i) adrtest::addAddress(QString("A%1").arg(i, 2, 10, QChar('0')), QString("Name %1").arg(i));
        // The header is read again after the additions, so that RecMax covers the new addresses
        // before the index is built from it.
        AdrFile("get", 0);
        AdrHead.aktsm = 0;
        IDX_F::IdxFile("create", AdrHead.Grp.str() + "STM", AdrHead.RecMax);
    }
    // Runs before the AdrDir base is destroyed, so the index is closed while the test directory's
    // fixture is still whole.
    ~OpenBook() { IDX_F::IdxFile("close", QString()); }
    // Writes fields of address n through fn.
    template <class F>
    static void change(int n, F fn)
    {
        // fn works on the shared buffers Adr and AdrVal between the read and the write. Afterwards
        // they hold address n, so a test that needs another address has to read it again.
        AdrFile("get", n);
        fn();
        AdrFile("put", n);
    }
    static void balance(int n, double amount)
    {
        // The whole record is written, so the shared Vrr buffer is initialised first; otherwise
        // amounts of an earlier address would go into the file with it.
        VrrFile("init", Year);
        Vrr[1] = amount;
        VrrFile("put", Year, n);
    }
    // Gives the record numbers in index order, for as many positions as AdrHead.anzd says, so the
    // header in memory must be up to date. After address 2 of four is removed the result is 1, 3,
    // 4.
    static std::vector<int> live()
    {
        std::vector<int> out;
        for (int p = 1; p <= AdrHead.anzd; ++p) {
            int v = 0;
            IDX_F::IdxRec("get", p, 0, v);
            out.push_back(v);
        }
        return out;
    }
    static int anzdInFile()
    {
        // Reading record 0 overwrites AdrHead. It is kept and put back, so a test can compare the
        // count in memory with the one in the file without the first check spoiling the next.
        const AdrHeadRecord mine = AdrHead;
        AdrFile("get", 0);
        const int n = AdrHead.anzd;
        AdrHead = mine;
        return n;
    }
};

} // namespace

TEST(AdrOps, DeleteRuleTable)
{
    AdrDir d("MTR");
    struct Case {
        int moveYear;   // year of the last movement (year - 1900), 0 none
        double balance;
        int unit;
        bool may;
        const char* reason;
    } cases[] = {
        {0, 0, 0, true, nullptr},
        {101, 0, 0, true, nullptr},     // 2001 with working year 2010
        {102, 0, 0, false, "Buchungsbewegung"},
        {110, 0, 0, false, "Buchungsbewegung"},
        {0, 0.01, 0, false, "laufender Umsatz"},
        {0, -5, 0, false, "laufender Umsatz"},
        {0, 0, 7, false, "verknüpft"},
    };
    for (const Case& c : cases) {
        // DelCheck judges what lies in AdrVal and Vrr, so both are emptied for each case; a
        // balance or unit left from the case before would refuse an address that may go.
        AdrVal = AdrValRecord();
        Vrr = VrrRecord();
        if (c.moveYear) AdrVal.LtzBew = rt::PackedDate(c.moveYear, 6, 30);
        Vrr[13] = c.balance;
        AdrVal.Wohnung = qint16(c.unit);
        QV_STD::ErrLog("open");
        // 110 is the working year 2010. A last movement in 2001, nine years back, lets the address
        // go, while one in 2002, eight years back, still holds it.
        EXPECT_EQ(AdrOps::DelCheck(110), c.may) << c.moveYear << " " << c.balance << " " << c.unit;
        if (c.reason) {
            EXPECT_TRUE(QV_STD::ErrLogTxt.contains(QString::fromUtf8(c.reason))) << qPrintable(QV_STD::ErrLogTxt);
            // One line end means one reason: a case that breaks a single rule must not collect a
            // second text.
            EXPECT_EQ(QV_STD::ErrLogTxt.count("\r\n"), 1);
        } else {
            EXPECT_TRUE(QV_STD::ErrLogTxt.isEmpty());
        }
        QV_STD::ErrLog("close");
    }
    // Without an open log nothing is collected.
    Vrr[13] = 1;
    EXPECT_FALSE(AdrOps::DelCheck(110));
    EXPECT_TRUE(QV_STD::ErrLogTxt.isEmpty());
}

TEST(AdrOps, RemoveOneTakesTheNumberOutAndTheNextNewAddressGetsItBackClean)
{
    OpenBook b("DBT", 4);
    // Address 2 has a long information text, a last receipt and person data.
    const QString info = rt::nativePath(AdrInfoPath(2));
    QV_FIL::TextFileWrite(AdrInfoPath(2), QString(300, QChar('x')));
    // Makes sure the text file is there beforehand, since its absence after the reuse would
    // otherwise prove nothing.
    ASSERT_TRUE(QFile::exists(info));
    RBX_F::RbRecord last;
    last.BelNr = "R-77";
    BelxFile("put", 2, last);
    AdrAgex = AdrAgexRecord();
    AdrAgex.GebName = "Schmidt";
    AgexFile("put", 2);
    AgexFile("close");

    int first = 0;
    // The removal runs under the file lock. It is given back before AdrNewRec, which needs the
    // same lock for its new number.
    ASSERT_EQ(AdrFile("lock", 0), 1);
    EXPECT_EQ(AdrOps::RemoveOne(2, Year, Year, first), 1);
    AdrFile("unlock");
    EXPECT_EQ(AdrHead.anzd, 3);
    EXPECT_EQ(OpenBook::anzdInFile(), 3);
    // The index closes the gap: the later addresses move up one position and keep their order and
    // their numbers.
    EXPECT_EQ(OpenBook::live(), (std::vector<int>{1, 3, 4}));

    int fu = 0;
    const int n = AdrNewRec(1, fu, 1);
    EXPECT_EQ(n, 2) << "the freed number is used again";
    EXPECT_EQ(Adr.Code.trimmed(), "00002");
    // Information text, last receipt and person data are kept under the address number. If they
    // outlived the reuse, the new address 2 would show those of its predecessor.
    EXPECT_FALSE(QFile::exists(info)) << "no information text of the deleted address";
    RBX_F::RbRecord got;
    BelxFile("get", 2, got);
    EXPECT_EQ(got.BelNr.trimmed(), "");
    AgexFile("get", 2);
    EXPECT_EQ(AdrAgex.GebName.trimmed(), "");
    AgexFile("close");
}

TEST(AdrOps, RemoveOneChecksTheRuleOnTheFileAndRefusesAnUnknownNumber)
{
    OpenBook b("KRD", 3);
    const QString dix = rt::nativePath(IDX_F::IdxPath("KRDSTM") + "KRDSTM.dix");
    // The index bytes are kept so that a refused removal can be shown to leave the index as it
    // was, not merely to return 0.
    const QByteArray index = readAll(dix);
    OpenBook::balance(2, 10);
    // The buffers say nothing of the balance: the file does.
    AdrVal = AdrValRecord();
    Vrr = VrrRecord();
    int first = 0;
    EXPECT_EQ(AdrOps::RemoveOne(2, Year, Year, first), 0);
    EXPECT_EQ(AdrHead.anzd, 3);
    EXPECT_EQ(OpenBook::anzdInFile(), 3);
    EXPECT_EQ(readAll(dix), index);
    // Two refusals with different results: 0 when the delete rule holds the address back, -1 when
    // the index has no such number.
    EXPECT_EQ(AdrOps::RemoveOne(9, Year, Year, first), -1) << "a number not in the book: the index refuses";
}

TEST(AdrOps, BatchDeleteOfFiveWithTwoRefused)
{
    OpenBook b("DBT", 7);
    OpenBook::balance(3, 5);
    OpenBook::balance(5, -2);
    // Marks at positions 2..6 (records 2..6); position 1 and 7 unmarked.
    std::vector<int> pos{7, -1, 2, 3, 4, 5, 6, -7};
    // Slot 0 of pos and rec holds the count, 7. A negative position stands for an unmarked row,
    // and rec gives the record number belonging to the same slot.
    std::vector<int> rec{7, 1, 2, 3, 4, 5, 6, 7};
    QV_STD::ErrLog("open");
    int first = 0;
    std::vector<int> seen;
    // Records 2, 4 and 6 go; 3 and 5 stay because of their balances of 5 and -2. The callback
    // hears of refused rows too, so it follows the work done and does not count deletions.
    const int deleted = AdrOps::RemoveMarked(pos, rec, Year, Year, first, [&](int i) { seen.push_back(i); });
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 6}));
    // Two addresses are refused for the same reason, yet the text stands in the log once.
    EXPECT_EQ(QV_STD::ErrLogTxt, AdrOps::ReasonBalance + "\r\n") << "each reason once";
    QV_STD::ErrLog("close");
    EXPECT_EQ(AdrHead.anzd, 4);
    EXPECT_EQ(OpenBook::anzdInFile(), 4);
    // Each removal moves the positions behind it, so the marked positions no longer fit after the
    // first one. The list of survivors shows that the right records were taken out.
    EXPECT_EQ(OpenBook::live(), (std::vector<int>{1, 3, 5, 7}));
}

TEST(AdrOps, CopyKeepsTheMasterFieldsAndNothingElse)
{
    OpenBook b("DBT", 2);
    OpenBook::change(2, [] {
        Adr.Strasse = "Hauptstr. 1";
        AdrVal.Telefon = "0711 12345";
        AdrVal.UmsJahr[3] = 99;
    });
    // Phone, turnover and this balance are given to the source on purpose: none of them may turn
    // up in the copy.
    OpenBook::balance(2, 44);
    // Copy is handed the Adr buffer, so address 2 is read once more after the balance was written.
    AdrFile("get", 2);
    int first = 0;
    const int n = AdrOps::Copy(Adr, Year, true, first);
    ASSERT_EQ(n, 3);
    // The current position moves to the copy, which was appended at the end of the index.
    EXPECT_EQ(AdrHead.aktpos, 3);
    EXPECT_EQ(first, 1) << "the book's unsorted part began at 1 and stays";
    AdrFile("get", 3);
    EXPECT_EQ(Adr.Code.trimmed(), "A02") << "the code is copied, not made anew";
    EXPECT_EQ(Adr.Name.trimmed(), "Name 2");
    EXPECT_EQ(Adr.Strasse.trimmed(), "Hauptstr. 1");
    // Comparing the encoded record with an empty one covers every stored field of AdrVal, not just
    // the phone and turnover set above.
    EXPECT_EQ(rt::encodeRecord(AdrVal), rt::encodeRecord(AdrValRecord()));
    VrrFile("get", Year, 3);
    EXPECT_EQ(Vrr[13], 0);
    EXPECT_EQ(OpenBook::live(), (std::vector<int>{1, 2, 3}));
}

TEST(AdrOps, RepairBringsDeletedAddressesBackAndMayDropTheIndex)
{
    // Both answers start from the same new book, so the two results differ through the index
    // question alone.
    for (bool dropIndex : {false, true}) {
        OpenBook b("DBT", 4);
        int first = 0;
        AdrOps::RemoveOne(4, Year, Year, first);
        AdrOps::RemoveOne(1, Year, Year, first);
        ASSERT_EQ(OpenBook::anzdInFile(), 2);
        // Index and book are closed before the repair, which works on the files and may delete the
        // index file.
        IDX_F::IdxFile("close", QString());
        AdrFile("close");
        const QString dix = rt::nativePath(IDX_F::IdxPath("DBTSTM") + "DBTSTM.dix");
        bool told = false;
        // The first function answers whether the index is to be dropped; the second is told when
        // that has happened, so it must stay silent if the index is kept.
        EXPECT_TRUE(AdrOps::Repair([&] { return dropIndex; }, [&] { told = true; }));
        EXPECT_EQ(told, dropIndex);
        EXPECT_EQ(QFile::exists(dix), !dropIndex);
        EXPECT_EQ(OpenBook::anzdInFile(), 4) << "the deleted ones are live again";
        AdrFile("get", 0);
        IDX_F::IdxFile("create", "DBTSTM", AdrHead.RecMax);
        auto l = OpenBook::live();
        if (dropIndex) {
            EXPECT_EQ(l, (std::vector<int>{1, 2, 3, 4})) << "a new index in record order";
        }
        // A kept index may list the revived addresses in another order, so for that case it is the
        // set of numbers that counts.
        std::sort(l.begin(), l.end());
        EXPECT_EQ(l, (std::vector<int>{1, 2, 3, 4}));
        // Starts at -1, a value the check does not accept, so the 1 has to come from the index
        // header.
        int fu = -1;
        IDX_F::IdxHeader(1, fu);
        EXPECT_EQ(fu, 1) << "unsorted from position 1";
    }
}

TEST(AdrOps, InfoTelSearch)
{
    OpenBook b("DBT", 5);
    OpenBook::change(2, [] { AdrVal.Telefon = "0711 4711"; });
    OpenBook::change(4, [] { AdrVal.Fax = "0711/4711"; });
    OpenBook::change(5, [] { AdrVal.Info = "Ruft nur abends an"; });
    OpenBook::change(3, [] { AdrVal.BrfAnrede = "Lieber Kunde"; });
    struct Case {
        const char* text;
        int start;
        int found;
    } cases[] = {
        {"0711-4711", 0, 2},      // a dash where the number holds a blank
        {"0711-4711", 2, 4},      // starts after the current one
        {"0711-4711", 4, 2},      // goes on with the first after the last
        {"abends", 5, 5},         // the current address comes last
        {"kunde", 1, 3},
        {"gibt es nicht", 3, 0},
    };
    // The search begins behind the start address, wraps after the fifth and ends with the start
    // address itself. From 4 it looks at 5, 1 and 2 and stops at 2; from 2 it passes 3 and finds
    // the fax of 4. Dash, blank and slash match each other, and "kunde" finds "Kunde".
    for (const Case& c : cases) EXPECT_EQ(AdrOps::InfoTelFind(c.text, c.start, 5, 0), c.found) << c.text << " " << c.start;
}

namespace {

// A book whose header says it holds count live addresses of count numbers; the
// records are sparse files of that length.
void fullBookFixture(const AdrDir& d, int count)
{
    AdrHead.Grp = "DBT";
    AdrFile("open");
    adrtest::addAddress("A01", "Erster");
    // The book is closed before its files are changed directly, so no open copy of it stands in
    // between.
    AdrFile("close");
    QFile stm(d.book("DBTSTM.qvd")), val(d.book("DBTVAL.qvd"));
    ASSERT_TRUE(stm.open(QIODevice::ReadWrite));
    ASSERT_TRUE(val.open(QIODevice::ReadWrite));
    // Record 0 is the header, so count addresses need count + 1 records: 256 bytes each in the
    // master, 1024 each in the value file. Both must be this long to agree with the counts in the
    // header.
    ASSERT_TRUE(stm.resize(qint64(count + 1) * 256));
    ASSERT_TRUE(val.resize(qint64(count + 1) * 1024));
    AdrHeadRecord h = rt::decodeRecord<AdrHeadRecord>(stm.read(256));
    // The counts are 16-bit fields, so count has to fit into a qint16.
    h.RecMax = qint16(count);
    h.anzd = qint16(count);
    // Reading the header has moved the file position to 256; without going back, the new header
    // would overwrite address 1.
    stm.seek(0);
    stm.write(rt::encodeRecord(h));
}

// Joins the name and the content of each file in name order, so a file added, removed or changed
// by a single byte gives a different result.
QByteArray bookBytes(const AdrDir& d)
{
    QByteArray all;
    for (const QString& f : QDir(d.book()).entryList(QDir::Files, QDir::Name)) all += f.toUtf8() + readAll(d.book(f));
    return all;
}

} // namespace

TEST(AdrOps, FullBookOpensAndRefusesANewAddressWithoutWriting)
{
    AdrDir d("DBT");
    fullBookFixture(d, IDX_F::IdxMaxPos);
    // Forgets what is held in memory, so that the open below has to read the header the fixture
    // wrote. The group is set again because the reset drops the selection.
    AdrDir::reset();
    AdrHead.Grp = "DBT";
    ASSERT_EQ(AdrFile("open"), 1) << "a full book is sound";
    AdrFile("get", 0);
    IDX_F::IdxFile("create", "DBTSTM", AdrHead.RecMax);
    AdrFile("get", 1);
    // A copy of its own, because the refused AdrNewRec may change the shared Adr buffer before
    // Copy gets its source.
    const AdrRecord first = Adr;
    EXPECT_TRUE(AdrFull());
    // Taken after the book is open and the index made, so nothing but the two refused calls lies
    // between the two readings.
    const QByteArray before = bookBytes(d);
    int fu = 0;
    EXPECT_EQ(AdrNewRec(1, fu, 1), 0);
    // A full book gives -1 here, whereas AdrNewRec answers 0.
    EXPECT_EQ(AdrOps::Copy(first, Year, false, fu), -1);
    EXPECT_EQ(bookBytes(d), before);
    IDX_F::IdxFile("close", QString());
}

TEST(AdrOps, BookOneBelowTheLimitTakesOneMoreAndReopens)
{
    AdrDir d("DBT");
    fullBookFixture(d, IDX_F::IdxMaxPos - 1);
    AdrDir::reset();
    AdrHead.Grp = "DBT";
    ASSERT_EQ(AdrFile("open"), 1);
    EXPECT_FALSE(AdrFull());
    int fu = 0;
    // The last free number is the limit itself; the counts then reach IdxMaxPos, and the same book
    // counts as full.
    EXPECT_EQ(AdrNewRec(1, fu, 1), IDX_F::IdxMaxPos);
    EXPECT_TRUE(AdrFull());
    // The second open starts from the file again, which shows that the counts written by AdrNewRec
    // pass the checks made on opening.
    AdrDir::reset();
    AdrHead.Grp = "DBT";
    EXPECT_EQ(AdrFile("open"), 1) << "the book the allocator filled opens";
    AdrFile("get", 0);
    EXPECT_EQ(AdrHead.RecMax, IDX_F::IdxMaxPos);
    EXPECT_EQ(AdrHead.anzd, IDX_F::IdxMaxPos);
}
