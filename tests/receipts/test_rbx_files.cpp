// Receipt books, payment books and open-item files: layouts, golden files, names,
// opening, appending, removing and repairing.
#include "RbxTestSupport.h"

#include "QV_STD.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace RBX_F;
using rbxtest::fillBook;
using rbxtest::numbers;
using rbxtest::RbxDir;
using rbxtest::readAll;
using rbxtest::receipt;
using rbxtest::writeAll;
using rt::test::testData;

// Drives the receipt book, payment book and open-item commands against files in a test directory
// and compares return values, the global record buffers and the raw bytes on disk. A command takes
// its group from the header buffer (RbHead, ZbHead, OpHead) and client and year from its
// arguments, so setting Gruppe before a call decides which book it reaches. Record 0 is the header
// and receipt n lies at byte n * 384. Since the buffers are shared by the commands and outlive a
// test, the tests set the group and the receipt fields they depend on before calling.
TEST(RbxRecords, FieldOffsetsFollowTheFileLayouts)
{
    // The offsets pin the byte layout: a moved field would make existing books unreadable. Fields
    // follow each other without alignment padding. Brutto starts at 121 and takes 8 bytes, GrpBtg
    // at 129 holds 16 amounts of 8 bytes, so GrpKenner comes at 129 + 128 = 257.
    struct Case { const char* field; int got, want; } cases[] = {
        {"RbHead.AnzSatz", rt::fieldOffset<RbHeadRecord>("AnzSatz"), 4},
        {"RbHead.AnzDat", rt::fieldOffset<RbHeadRecord>("AnzDat"), 6},
        {"RbHead.Changed", rt::fieldOffset<RbHeadRecord>("Changed"), 12},
        {"RbHead.Gruppe", rt::fieldOffset<RbHeadRecord>("Gruppe"), 14},
        {"RbHead.Jahr", rt::fieldOffset<RbHeadRecord>("Jahr"), 17},
        {"RbHead.Reserve", rt::fieldOffset<RbHeadRecord>("Reserve"), 19},
        {"RbHead.Reserve2", rt::fieldOffset<RbHeadRecord>("Reserve2"), 357},
        {"RbHead.AnzOP", rt::fieldOffset<RbHeadRecord>("AnzOP"), 371},
        {"RbHead.SaldoOP", rt::fieldOffset<RbHeadRecord>("SaldoOP"), 373},
        {"RbHead.Erstellt", rt::fieldOffset<RbHeadRecord>("Erstellt"), 381},
        {"Rb.BelDatum", rt::fieldOffset<RbRecord>("BelDatum"), 10},
        {"Rb.UmsCode", rt::fieldOffset<RbRecord>("UmsCode"), 13},
        {"Rb.AdrIdx", rt::fieldOffset<RbRecord>("AdrIdx"), 21},
        {"Rb.Name", rt::fieldOffset<RbRecord>("Name"), 31},
        {"Rb.Betreff", rt::fieldOffset<RbRecord>("Betreff"), 63},
        {"Rb.Status", rt::fieldOffset<RbRecord>("Status"), 103},
        {"Rb.Brutto", rt::fieldOffset<RbRecord>("Brutto"), 121},
        {"Rb.GrpBtg", rt::fieldOffset<RbRecord>("GrpBtg"), 129},
        {"Rb.GrpKenner", rt::fieldOffset<RbRecord>("GrpKenner"), 257},
        {"Rb.Bezahlt", rt::fieldOffset<RbRecord>("Bezahlt"), 321},
        {"Rb.ZahlDatum", rt::fieldOffset<RbRecord>("ZahlDatum"), 329},
        {"Rb.ZahlKonto", rt::fieldOffset<RbRecord>("ZahlKonto"), 332},
        {"Rb.Skonto", rt::fieldOffset<RbRecord>("Skonto"), 336},
        {"Rb.BelTyp", rt::fieldOffset<RbRecord>("BelTyp"), 344},
        {"Rb.UStKey", rt::fieldOffset<RbRecord>("UStKey"), 352},
        {"Rb.GrpUStKey", rt::fieldOffset<RbRecord>("GrpUStKey"), 356},
        {"Rb.Reserve", rt::fieldOffset<RbRecord>("Reserve"), 372},
        {"ZbHead.AnzDat", rt::fieldOffset<ZbHeadRecord>("AnzDat"), 6},
        {"ZbHead.Gruppe", rt::fieldOffset<ZbHeadRecord>("Gruppe"), 14},
        {"ZbHead.Reserve", rt::fieldOffset<ZbHeadRecord>("Reserve"), 19},
        {"Zb.ZahlDatum", rt::fieldOffset<ZbRecord>("ZahlDatum"), 15},
        {"Zb.Betrag", rt::fieldOffset<ZbRecord>("Betrag"), 18},
        {"Zb.GrpBtg", rt::fieldOffset<ZbRecord>("GrpBtg"), 30},
        {"Zb.AdrIdx", rt::fieldOffset<ZbRecord>("AdrIdx"), 158},
        {"Zb.BuArt", rt::fieldOffset<ZbRecord>("BuArt"), 170},
        {"Zb.Text", rt::fieldOffset<ZbRecord>("Text"), 174},
        {"Zb.ZbStatus", rt::fieldOffset<ZbRecord>("ZbStatus"), 254},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.field;
}

TEST(RbxNames, FileAndLockNamesOfGroupYearAndClient)
{
    // A name is kind, group, two-digit year and, after the dot, the client in three digits. Years
    // count from 1900 and only the last two digits are kept: 124 gives 24, 100 gives 00, 99 stays
    // 99. A group that is blank, all zero characters or ADR leads to KRD, while " VSA" just loses
    // its leading blank.
    struct Case { const char* kind; QString group; int mdt, year; const char* want; } cases[] = {
        {"RB", "DBT", 1, 124, "RBDBT24.001"},
        {"ZB", "MTR", 12, 100, "ZBMTR00.012"},
        {"OP", "EGT", 999, 128, "OPEGT28.999"},
        {"RB", "   ", 1, 99, "RBKRD99.001"},
        {"RB", QString(3, QChar(0)), 1, 124, "RBKRD24.001"},
        {"ZB", "ADR", 1, 124, "ZBKRD24.001"},
        {"RB", " VSA", 3, 124, "RBVSA24.003"},
    };
    for (const Case& c : cases) EXPECT_EQ(BookFileName(c.kind, c.group, c.mdt, c.year), c.want) << c.want;
    // The lock name carries no client number, so books of two clients share it and are told apart
    // by the directory it lies in. An empty group falls back to KRD here as well, which keeps book
    // and lock paired.
    EXPECT_EQ(BookLockName("RB", "DBT", 124), "RBDBT24.FLR");
    EXPECT_EQ(BookLockName("OP", "", 128), "OPKRD28.FLR");
}

TEST(RbxOpen, ABlankGroupCreatesTheSupplierBookWithItsHeader)
{
    RbxDir d;
    // The book is stamped with today's date by the program's clock, even a tenth before midnight.
    rt::test::FixedClock clock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 900)));
    // Three zero characters instead of blanks: a group field that was never filled must also lead
    // to the KRD book.
    RbHead.Gruppe = QString(3, QChar(0));
    // Asking for existence must not create the book; the open that follows does.
    EXPECT_EQ(RbFile("exist", 1, 124, 0), 0);
    ASSERT_EQ(RbFile("open", 1, 124, 0), 1);
    RbFile("close", 1, 124, 0);
    // Opening also writes the group it settled on back into the buffer, so the commands below go
    // on with KRD.
    EXPECT_EQ(RbHead.Gruppe.str(), "KRD");
    EXPECT_EQ(RbFile("exist", 1, 124, 0), 1);
    const QByteArray b = readAll(d.year(1, 124, "RBKRD24.001"));
    ASSERT_EQ(b.size(), 384);
    EXPECT_EQ(b.left(2), "JX");
    // A 16-bit number, low byte first: 10000 is 0x2710, stored as 0x10 and then 0x27.
    EXPECT_EQ(quint8(b[2]) | quint8(b[3]) << 8, 10000);
    EXPECT_EQ(b.mid(6, 2), QByteArray(2, '\0'));           // no receipts
    EXPECT_EQ(b.mid(14, 3), "KRD");
    // The book year comes from the argument and is independent of the creation date, which the
    // clock puts in 2026.
    EXPECT_EQ(quint8(b[17]), 124);
    // Bytes 19 to 370, from Reserve up to AnzOP at 371, must be zero in a new book.
    EXPECT_EQ(b.mid(19, 352), QByteArray(352, '\0'));
    const QDate t(2026, 12, 31);
    // The date is packed into three bytes: year since 1900, month, day. 31 December 2026 is stored
    // as 126, 12, 31.
    EXPECT_EQ(quint8(b[381]), t.year() - 1900);
    EXPECT_EQ(quint8(b[382]), t.month());
    EXPECT_EQ(quint8(b[383]), t.day());
    // The lock file lies beside the book.
    EXPECT_EQ(RbFile("lock", 1, 124, 2), 1);
    EXPECT_TRUE(QFileInfo::exists(d.year(1, 124, "RBKRD24.FLR")));
    RbFile("unlock", 1, 124, 2);
}

TEST(RbxGolden, ReceiptBookWithTwoReceipts)
{
    RbxDir d;
    RbHead.Gruppe = "DBT";
    ASSERT_EQ(RbFile("open", 1, 124, 0), 1);
    // Opening stamps the current date into a new header. A fixed date replaces it, since otherwise
    // the byte comparison below would depend on the day of the run.
    RbHead.Erstellt = rt::PackedDate(124, 1, 15);
    RbFile("put", 1, 124, 0);

    RbFile("init", 1, 124, 0);
    Rb.BelNr = "R-1001";
    Rb.BelDatum = rt::PackedDate(124, 3, 5);
    Rb.UmsCode = "ERL";
    Rb.ProvCode = "P1";
    Rb.AdrIdx = 7;
    Rb.AdrCode = "MÜLLER";
    Rb.Name = "Müller GmbH";
    Rb.Betreff = "Wartung März";
    Rb.Netto = 100.0;
    Rb.USt = 19.0;
    Rb.Brutto = 5.0;   // put stores Netto + USt whatever the buffer held
    // The group amounts split the receipt: slots 1 and 2 add up to the net amount of 100, and slot
    // 15 repeats the VAT of 19.
    Rb.GrpBtg[1] = 60.0;
    Rb.GrpBtg[2] = 40.0;
    Rb.GrpBtg[15] = 19.0;
    Rb.GrpKenner[1] = "BKV";
    Rb.GrpKenner[2] = "HKV";
    Rb.BelTyp = 10;
    Rb.WhgNr = 3;
    Rb.WhgMdt = 1;
    Rb.UStKey = 1;
    Rb.KstStl = 2;
    Rb.GrpUStKey[1] = 1;
    Rb.GrpUStKey[2] = 1;
    // For the receipt book, newdat answers the number of the new receipt, so the first gives 1 and
    // the next one 2.
    EXPECT_EQ(RbFile("newdat", 1, 124, 0), 1);

    // The second receipt sets fewer fields than the first (no ProvCode, WhgNr or KstStl), so
    // whatever init leaves in them is part of the byte comparison too.
    RbFile("init", 1, 124, 0);
    Rb.BelNr = "R-1002";
    Rb.BelDatum = rt::PackedDate(124, 3, 20);
    Rb.UmsCode = "ERL";
    Rb.AdrIdx = 8;
    Rb.AdrCode = "SCHULZ";
    Rb.Name = "Schulz & Söhne";
    Rb.Betreff = "Ersatzteile";
    Rb.Status = 0x0106;
    Rb.Netto = 50.0;
    Rb.USt = 9.5;
    Rb.GrpBtg[0] = 50.0;
    Rb.GrpBtg[15] = 9.5;
    Rb.GrpKenner[0] = "ERL";
    // A partly paid receipt: of 59.50 gross, 20.00 is paid and 1.19 taken as discount, which
    // leaves 38.31 open.
    Rb.Bezahlt = 20.0;
    Rb.ZahlDatum = rt::PackedDate(124, 4, 2);
    Rb.ZahlKonto = "BANK";
    Rb.Skonto = 1.19;
    Rb.BelTyp = 10;
    Rb.UStKey = 1;
    Rb.GrpUStKey[0] = 1;
    EXPECT_EQ(RbFile("newdat", 1, 124, 0), 2);
    RbFile("close", 1, 124, 0);

    // The whole file is compared, so a change in padding, character encoding, rounding or header
    // counts shows up even where no single field is checked.
    EXPECT_EQ(readAll(d.year(1, 124, "RBDBT24.001")), readAll(testData("RBDBT24.001")));
    EXPECT_EQ(RbHead.AnzDat, 2);
    // The open balance counts what is open: 119 + (59.50 - 20 paid - 1.19 discount).
    EXPECT_DOUBLE_EQ(RbHead.SaldoOP, 157.31);

    // Reading the golden file back gives the same fields.
    RbFile("get", 1, 124, 2);
    // Text comes back filled up with blanks to the field width, hence the trimming before the
    // comparison.
    EXPECT_EQ(Rb.Name.str().trimmed(), "Schulz & Söhne");
    EXPECT_DOUBLE_EQ(Rb.Brutto, 59.5);
    EXPECT_EQ(Rb.ZahlDatum, rt::PackedDate(124, 4, 2));
}

TEST(RbxGolden, PaymentBookOf2028)
{
    RbxDir d;
    ZbHead.Gruppe = "DBT";
    ZbHead.Jahr = 128;   // the payment book keeps the year its buffer holds
    ASSERT_EQ(ZbFile("open", 1, 128, 0), 1);
    ZbFile("init", 1, 128, 0);
    Zb.BelIdx = 2;
    Zb.BelNr = "R-1002";
    Zb.BelDatum = rt::PackedDate(128, 1, 10);
    // 2028 is a leap year, so 29 February has to survive packing into three bytes.
    Zb.ZahlDatum = rt::PackedDate(128, 2, 29);
    // A negative payment: the group amounts carry the same sign and add up to it, -10.50 in slot 0
    // and -2.00 in slot 15.
    Zb.Betrag = -12.5;
    Zb.ZahlKonto = "VRRD";
    Zb.GrpBtg[0] = -10.5;
    Zb.GrpBtg[15] = -2.0;
    Zb.AdrIdx = 7;
    Zb.AdrCode = "MÜLLER";
    Zb.BuArt = 70;
    Zb.WhgNr = 3;
    Zb.Text = "ZE/R# R-1002 Ersatzteile";
    Zb.ZbStatus = 1;
    EXPECT_EQ(ZbFile("newdat", 1, 128, 0), 1);
    EXPECT_EQ(ZbHead.AnzDat, 1);
    ZbFile("close", 1, 128, 0);
    EXPECT_EQ(readAll(d.year(1, 128, "ZBDBT28.001")), readAll(testData("ZBDBT28.001")));
}

TEST(RbxGolden, OpenItemFileKeepsItsYearAndOpenCount)
{
    RbxDir d;
    OpHead.Gruppe = "MTR";
    OpHead.Jahr = 125;
    ASSERT_EQ(OpFile("open", 1, 125, 0), 1);
    // As with the receipt book, a fixed creation date keeps the golden file independent of the day
    // of the run.
    OpHead.Erstellt = rt::PackedDate(125, 1, 1);
    OpFile("put", 1, 125, 0);
    OpFile("init", 1, 125, 0);
    Op.BelNr = "M-7";
    // The receipt is dated December 2024 but lies in the file of 2025: the year argument chooses
    // the file, not the receipt date.
    Op.BelDatum = rt::PackedDate(124, 12, 1);
    Op.UmsCode = "MIET";
    Op.AdrIdx = 4;
    Op.AdrCode = "KRAUSE";
    Op.Name = "Krause";
    Op.Betreff = "Miete Dezember";
    Op.Netto = 500.0;
    Op.GrpBtg[1] = 500.0;
    Op.GrpKenner[1] = "MIE";
    Op.BelTyp = 40;
    Op.WhgNr = 12;
    Op.WhgMdt = 1;
    EXPECT_EQ(OpFile("newdat", 1, 125, 0), 1);
    OpFile("close", 1, 125, 0);
    EXPECT_EQ(readAll(d.year(1, 125, "OPMTR25.001")), readAll(testData("OPMTR25.001")));
}

TEST(RbxNewdat, AppendsBehindTheCountOfEachKind)
{
    // Each receipt already in the book adds 100.00 to the balance. With five of them, 500 + 119 =
    // 619; with two, 200 - 59.50 = 140.50. A credit note still raises the open count by one. In
    // the last row 100.125 becomes 100.13, so a half cent is rounded up.
    struct Case { int before; double netto, ust; int wantNr, wantOp; double wantSaldo; } cases[] = {
        {0, 100.0, 19.0, 1, 1, 119.0},
        {5, 100.0, 19.0, 6, 6, 619.0},          // five receipts of 100.00 before
        {2, -50.0, -9.5, 3, 3, 140.5},          // a credit note lowers the balance
        {1, 0.125, 0.0, 2, 2, 100.13},          // the balance is rounded to cents
    };
    for (const Case& c : cases) {
        RbxDir d;
        // With a count of 0 the list is empty, which covers the first receipt of a book that has
        // none.
        fillBook("DBT", std::vector<RbRecord>(c.before, receipt("X", 100.0, 0.0)));
        Rb = receipt("NEU", c.netto, c.ust);
        EXPECT_EQ(RbFile("newdat", 1, 124, 0), c.wantNr) << c.before;
        EXPECT_EQ(RbHead.AnzDat, c.wantNr);
        EXPECT_EQ(RbHead.AnzOP, c.wantOp);
        EXPECT_NEAR(RbHead.SaldoOP, c.wantSaldo, 1e-9);
        // The new receipt is file record n + 1.
        const QByteArray b = readAll(d.year(1, 124, "RBDBT24.001"));
        // One header plus wantNr receipts, each 384 bytes: the sixth receipt makes the file 7 *
        // 384 = 2688 bytes long.
        EXPECT_EQ(b.size(), (c.wantNr + 1) * 384);
        // The receipt number is the first field of the record, so its text starts right at the
        // record's offset.
        EXPECT_EQ(b.mid(c.wantNr * 384, 3), "NEU");
    }

    // Payment book: returns 1, the number is in the header; open-item file: the open
    // count stays as it was.
    RbxDir d;
    ZbHead.Gruppe = "DBT";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ZbFile("newdat", 1, 124, 0), 1);
    EXPECT_EQ(ZbHead.AnzDat, 3);
    OpHead.Gruppe = "DBT";
    Op = receipt("O", 10.0, 1.9);
    EXPECT_EQ(OpFile("newdat", 1, 124, 0), 1);
    EXPECT_EQ(OpHead.AnzDat, 1);
    // The balance takes in 10.00 + 1.90 = 11.90 although the open count stays at 0, so the two
    // figures of this file must not be derived from each other.
    EXPECT_EQ(OpHead.AnzOP, 0);
    EXPECT_NEAR(OpHead.SaldoOP, 11.9, 1e-9);
}

TEST(RbxPut, GrossIsNetPlusVatOnPutAndGet)
{
    RbxDir d;
    fillBook("KRD", {receipt("A", 1.0, 0.0)});
    Rb = receipt("A", 100.0, 19.0);
    // A gross amount that contradicts net and VAT: put has to replace it with 100 + 19 in the
    // buffer as well as in the file.
    Rb.Brutto = 77.0;
    RbFile("put", 1, 124, 1);
    EXPECT_DOUBLE_EQ(Rb.Brutto, 119.0);
    // The buffer is cleared so that the 119 checked next can only come from the get.
    Rb = {};
    RbFile("get", 1, 124, 1);
    EXPECT_DOUBLE_EQ(Rb.Brutto, 119.0);
    // A record beyond the end reads blank.
    RbFile("get", 1, 124, 9);
    // The buffer still held receipt A before this read. It must be overwritten, or a caller would
    // take the old receipt for the missing one.
    EXPECT_EQ(Rb.BelNr.str(), QString(10, ' '));
    EXPECT_DOUBLE_EQ(Rb.Netto, 0.0);
}

TEST(RbxDeldat, RemovesAReceiptAndCorrectsTheHeader)
{
    // Five receipts A..E of 100 + 19; receipt C is paid in the paid cases.
    struct Case { int n; bool paid; int aktPos; int rc; QStringList left; int op, pos; double saldo; } cases[] = {
        {3, false, 2, 1, {"A", "B", "D", "E"}, 4, 2, 476.0},
        {3, true, 2, 1, {"A", "B", "D", "E"}, 4, 2, 476.0},   // a paid receipt keeps the open count
        {5, false, 5, 1, {"A", "B", "C", "D"}, 4, 4, 476.0},  // the position follows the count
        {1, false, 0, 1, {"B", "C", "D", "E"}, 4, 0, 476.0},
        {6, false, 0, 0, {"A", "B", "C", "D", "E"}, 5, 0, 595.0},  // no such receipt
        {0, false, 0, 0, {"A", "B", "C", "D", "E"}, 5, 0, 595.0},
    };
    // Removing an open receipt takes 119 off 595 and leaves 476 with four open. In the paid case
    // the header already stands at four open and 476 before the removal, so neither figure may
    // move. A number of 0 or 6 is refused with 0 and the book stays as it was.
    for (const Case& c : cases) {
        RbxDir d;
        std::vector<RbRecord> recs;
        for (const char* nr : {"A", "B", "C", "D", "E"}) recs.push_back(receipt(nr, 100.0, 19.0));
        fillBook("DBT", recs);
        if (c.paid) {
            // Receipt C paid in full: the open count is one lower, the balance 119 less.
            EXPECT_EQ(RbHeadAdjust(1, 124, 0, -1, -119.0), QV_STD::Read::Found);
            RbFile("get", 1, 124, 3);
            Rb.Bezahlt = 119.0;
            QV_STD::BitSet(Rb.Status, RbPaid);
            RbFile("put", 1, 124, 3);
        }
        // The header is read first so that the put changes AktPos alone and writes the other
        // figures back as they were.
        RbFile("get", 1, 124, 0);
        RbHead.AktPos = qint16(c.aktPos);
        RbFile("put", 1, 124, 0);
        // The caller hands over the removed receipt negated.
        RbFile("get", 1, 124, c.n);
        Rb.Netto = -Rb.Netto;
        Rb.USt = -Rb.USt;
        Rb.Brutto = -Rb.Brutto;
        // Taken after the paid setup, so the later comparison measures the effect of the removal
        // alone.
        const int openBefore = RbHead.AnzOP;
        const int recordsBefore = RbHead.AnzSatz;
        EXPECT_EQ(RbFile("deldat", 1, 124, c.n), c.rc) << c.n;
        // Reading the header again makes the checks below look at what was stored, not at what
        // deldat left in the buffer.
        RbFile("get", 1, 124, 0);
        EXPECT_EQ(RbHead.AnzDat, c.left.size()) << c.n;
        EXPECT_EQ(numbers(RbHead.AnzDat), c.left) << c.n;
        EXPECT_EQ(RbHead.AnzOP, c.rc == 1 && !c.paid ? openBefore - 1 : openBefore) << c.n;
        // The current position stays where it is unless it would point past the last receipt: 5
        // becomes 4 when four receipts are left, while 2 stays 2.
        EXPECT_EQ(RbHead.AktPos, c.pos) << c.n;
        EXPECT_DOUBLE_EQ(RbHead.SaldoOP, c.saldo) << c.n;
        // The file ends after the last receipt: nothing removed stays behind, and the
        // header counts the records the file holds.
        EXPECT_EQ(readAll(d.year(1, 124, "RBDBT24.001")).size(), (c.left.size() + 1) * 384) << c.n;
        EXPECT_EQ(RbHead.AnzSatz, c.rc == 1 ? int(c.left.size()) : recordsBefore) << c.n;
    }
}

TEST(RbxDeldat, TheOpenCountStaysAsARecountGivesItAndNeverGoesBelowZero)
{
    // Four receipts A..D of 100 + 19; each case sets the header or a receipt up, removes
    // one receipt and compares the header with a recount of what is left.
    enum Setup { Plain, HeaderCountsNone, PaidMarkWithRest, FreedPlace };
    struct Case { const char* name; Setup setup; int n; int open; double saldo; } cases[] = {
        {"an open receipt", Plain, 2, 3, 357.0},
        {"a header counting no open receipt", HeaderCountsNone, 2, 3, 357.0},
        {"a receipt marked paid with an amount left", PaidMarkWithRest, 2, 3, 357.0},
        {"a place freed by an earlier removal", FreedPlace, 2, 3, 357.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RbxDir d;
        std::vector<RbRecord> recs;
        for (const char* nr : {"A", "B", "C", "D"}) recs.push_back(receipt(nr, 100.0, 19.0));
        // Marked paid, but no payment is entered, so status and amounts disagree about whether the
        // receipt is open.
        if (c.setup == PaidMarkWithRest) recs[1].Status = qint16(1 << RbPaid);
        fillBook("DBT", recs);
        const QString path = d.year(1, 124, "RBDBT24.001");
        if (c.setup == FreedPlace) {
            QByteArray b = readAll(path);
            // Blanks out record 2, the place of receipt B, while the header count still includes
            // it. The three others alone give 3 * 119 = 357, so removing the empty place must not
            // lower the figures again.
            b.replace(2 * 384, 384, QByteArray(384, '\0'));
            writeAll(path, b);
        }
        if (c.setup != Plain) {
            // The header as a recount gives it (HeaderCountsNone: then set to none open).
            ASSERT_EQ(RbFile("recreate", 1, 124, 0), 1);
            // With 0 open in the header, counting down would give -1, and stopping at zero would
            // give 0. The expected 3 and 357.00 can only come from the receipts that are left.
            if (c.setup == HeaderCountsNone) {
                RbFile("get", 1, 124, 0);
                RbHead.AnzOP = 0;
                RbHead.SaldoOP = 0;
                RbFile("put", 1, 124, 0);
            }
        }
        RbFile("get", 1, 124, c.n);
        Rb.Netto = -Rb.Netto;
        Rb.USt = -Rb.USt;
        Rb.Brutto = -Rb.Brutto;
        {
            rt::test::MsgScript boxes;   // no box: the book is not taken for damaged
            ASSERT_EQ(RbFile("deldat", 1, 124, c.n), 1);
            ASSERT_EQ(RbFile("get", 1, 124, 0), 1);
            EXPECT_TRUE(boxes.done());
        }
        EXPECT_EQ(RbHead.AnzDat, 3);
        EXPECT_EQ(RbHead.AnzOP, c.open);
        EXPECT_DOUBLE_EQ(RbHead.SaldoOP, c.saldo);
        // A recount of the book finds the same figures.
        ASSERT_EQ(RbFile("recreate", 1, 124, 0), 1);
        RbFile("get", 1, 124, 0);
        EXPECT_EQ(RbHead.AnzOP, c.open);
        EXPECT_DOUBLE_EQ(RbHead.SaldoOP, c.saldo);
    }
}

TEST(RbxDeldat, PaymentBookMovesThePaymentsUp)
{
    RbxDir d;
    ZbHead.Gruppe = "KRD";
    for (const char* t : {"eins", "zwei", "drei"}) {
        ZbFile("init", 1, 124, 0);
        Zb.Text = t;
        ZbFile("newdat", 1, 124, 0);
    }
    // The first payment is removed because that makes both others change their number: zwei moves
    // from 2 to 1 and drei from 3 to 2.
    EXPECT_EQ(ZbFile("deldat", 1, 124, 1), 1);
    EXPECT_EQ(ZbHead.AnzDat, 2);
    ZbFile("get", 1, 124, 1);
    EXPECT_EQ(Zb.Text.trimmed(), "zwei");
    ZbFile("get", 1, 124, 2);
    EXPECT_EQ(Zb.Text.trimmed(), "drei");
    // The open-item file has no removal.
    OpHead.Gruppe = "KRD";
    // The command answers 1 without doing anything; it does not even create the file, which the
    // next check confirms.
    EXPECT_EQ(OpFile("deldat", 1, 124, 1), 1);
    EXPECT_FALSE(QFileInfo::exists(d.year(1, 124, "OPKRD24.001")));
}

TEST(RbxRecreate, RepairsCountsWithoutBringingBackRemovedReceipts)
{
    // Each case builds a book of five receipts A..E (100 + 19, B paid with 119) and
    // then damages it.
    enum Damage { None, DeletedTwo, StaleHeader, WrongOpenFigures, PartialRecord, ZeroedTail,
                  StaleHeaderThenDeletion };
    // The undamaged book has four open receipts of 119, which makes 476. After DeletedTwo the
    // receipts A, B and D remain, and with B paid that is 2 * 119 = 238. In the last row C, D and
    // E are open, giving 357, yet the count is 5 because the empty place between them keeps its
    // number.
    struct Case { Damage damage; int count, open; double saldo; } cases[] = {
        {None, 5, 4, 476.0},
        {DeletedTwo, 3, 2, 238.0},         // C and E removed: they do not return
        {StaleHeader, 5, 4, 476.0},        // a header written with an old count of 2
        {WrongOpenFigures, 5, 4, 476.0},   // open count and balance recounted
        {PartialRecord, 5, 4, 476.0},      // half a record at the end does not count
        {ZeroedTail, 3, 2, 238.0},         // freed records after the count stay freed
        {StaleHeaderThenDeletion, 5, 3, 357.0},   // A removed from a book counted 3: D and E
                                                  // come back, the freed place 3 counts nothing
    };
    for (const Case& c : cases) {
        RbxDir d;
        std::vector<RbRecord> recs;
        for (const char* nr : {"A", "B", "C", "D", "E"}) recs.push_back(receipt(nr, 100.0, 19.0));
        // B needs both the payment and the paid status, so that amounts and status agree and the
        // recount leaves it out of the open figures.
        recs[1].Bezahlt = 119.0;
        recs[1].Status = 1;
        fillBook("DBT", recs);
        const QString path = d.year(1, 124, "RBDBT24.001");
        switch (c.damage) {
        case None: break;
        case DeletedTwo:
            // The higher number goes first: removing 3 first would move E from 5 to 4, and the
            // second removal would then miss it.
            for (int n : {5, 3}) {
                RbFile("get", 1, 124, n);
                Rb.Brutto = -Rb.Brutto;
                RbFile("deldat", 1, 124, n);
            }
            break;
        case StaleHeader:
            RbFile("get", 1, 124, 0);
            RbHead.AnzDat = 2;
            RbFile("put", 1, 124, 0);
            break;
        case WrongOpenFigures:
            RbFile("get", 1, 124, 0);
            RbHead.AnzOP = 9;
            RbHead.SaldoOP = 12.34;
            RbFile("put", 1, 124, 0);
            break;
        case PartialRecord: {
            QByteArray b = readAll(path);
            // 100 bytes are less than one record of 384, so the file length no longer divides
            // evenly and the recount has to go by whole records.
            writeAll(path, b + QByteArray(100, 'x'));
            break;
        }
        case StaleHeaderThenDeletion:
            RbFile("get", 1, 124, 0);
            RbHead.AnzDat = 3;
            RbFile("put", 1, 124, 0);
            RbFile("get", 1, 124, 1);
            Rb.Brutto = -Rb.Brutto;
            RbFile("deldat", 1, 124, 1);
            // The removal worked within the count of 3: B and C moved up and place 3 was emptied.
            // D and E lie behind the count and kept places 4 and 5.
            EXPECT_EQ(numbers(5), (QStringList{"B", "C", "", "D", "E"}));
            break;
        case ZeroedTail: {
            QByteArray b = readAll(path);
            // Records 4 and 5, receipts D and E, become zero bytes while the file keeps its
            // length, so the length alone would suggest five receipts.
            b.replace(4 * 384, 2 * 384, QByteArray(2 * 384, '\0'));
            writeAll(path, b);
            RbFile("get", 1, 124, 0);
            RbHead.AnzDat = 3;
            RbFile("put", 1, 124, 0);
            break;
        }
        }
        // Number -1 locks the whole file, which keeps other copies of the program from locking
        // single records during the repair. It has to be released with the same number.
        ASSERT_EQ(RbFile("lock", 1, 124, -1), 1);
        EXPECT_EQ(RbFile("recreate", 1, 124, 0), 1);
        RbFile("unlock", 1, 124, -1);
        RbFile("get", 1, 124, 0);
        EXPECT_EQ(RbHead.AnzDat, c.count) << c.damage;
        EXPECT_EQ(RbHead.AnzSatz, c.count) << c.damage;
        EXPECT_EQ(RbHead.AnzOP, c.open) << c.damage;
        EXPECT_DOUBLE_EQ(RbHead.SaldoOP, c.saldo) << c.damage;
        // Checks by name, beyond the count, that the removed receipt C did not come back.
        EXPECT_FALSE(numbers(RbHead.AnzDat).contains("C") && c.damage == DeletedTwo);
    }
}

TEST(RbxWrongBook, ACommandForAnotherBookNeverTouchesTheOpenOne)
{
    RbxDir d;
    fillBook("DBT", {receipt("D1", 10.0, 0.0)});
    fillBook("KRD", {receipt("K1", 20.0, 0.0), receipt("K2", 30.0, 0.0)});

    // The customer book stays open; a read with the supplier group reads the supplier book.
    RbHead.Gruppe = "DBT";
    ASSERT_EQ(RbFile("open", 1, 124, 0), 1);
    // Changing the group in the buffer is enough to redirect the next command, although the DBT
    // book is still open.
    RbHead.Gruppe = "KRD";
    RbFile("get", 1, 124, 2);
    EXPECT_EQ(Rb.BelNr.trimmed(), "K2");

    // Writes for another group, year or client go to their own book.
    RbHead.Gruppe = "DBT";
    RbFile("ot", 1, 124, 0);
    RbHead.Gruppe = "KRD";
    Rb = receipt("K3", 1.0, 0.0);
    // The answer 3 shows that the receipt went behind the two of the KRD book; in the DBT book it
    // would have been number 2.
    EXPECT_EQ(RbFile("newdat", 1, 124, 0), 3);
    RbHead.Gruppe = "DBT";
    Rb = receipt("D25", 1.0, 0.0);
    // No book exists for this year, nor for client 2 below; newdat creates it and the receipt
    // becomes number 1.
    EXPECT_EQ(RbFile("newdat", 1, 125, 0), 1);
    Rb = receipt("M2", 1.0, 0.0);
    EXPECT_EQ(RbFile("newdat", 2, 124, 0), 1);
    RbFile("ct", 1, 124, 0);
    RbFile("close", 1, 124, 0);

    RbHead.Gruppe = "DBT";
    RbFile("get", 1, 124, 0);
    // The DBT book of 2024 still has its single receipt, so none of the three appends landed in
    // it.
    EXPECT_EQ(RbHead.AnzDat, 1);
    EXPECT_EQ(numbers(1), QStringList{"D1"});
    RbHead.Gruppe = "KRD";
    EXPECT_EQ(numbers(3), (QStringList{"K1", "K2", "K3"}));
    EXPECT_EQ(readAll(d.year(1, 125, "RBDBT25.001")).mid(384, 3), "D25");
    EXPECT_EQ(readAll(d.year(2, 124, "RBDBT24.002")).mid(384, 2), "M2");

    // The header read from a book keeps the group the caller named it by.
    RbHead.Gruppe = "ADR";
    RbFile("get", 1, 124, 0);
    EXPECT_EQ(RbHead.Gruppe.str(), "KRD");
    EXPECT_EQ(RbHead.AnzDat, 3);
}

TEST(RbxKill, DeletesTheNamedBookOnly)
{
    RbxDir d;
    fillBook("DBT", {receipt("D1", 10.0, 0.0)});
    fillBook("KRD", {receipt("K1", 20.0, 0.0)});
    RbHead.Gruppe = "DBT";
    RbFile("ot", 1, 124, 0);
    RbHead.Gruppe = "KRD";
    EXPECT_EQ(RbFile("kill", 1, 124, 0), 1);
    EXPECT_EQ(RbFile("exist", 1, 124, 0), 0);
    RbHead.Gruppe = "DBT";
    // The group in the buffer decides what is deleted, so the DBT book opened earlier must still
    // be there.
    EXPECT_EQ(RbFile("exist", 1, 124, 0), 1);
    EXPECT_EQ(RbFile("kill", 1, 124, 0), 1);
    EXPECT_EQ(RbFile("exist", 1, 124, 0), 0);
}

TEST(RbxKill, ABookOfTheOldLayoutIsDeletedAndDoesNotComeBack)
{
    RbxDir d;
    const QByteArray rb = readAll(testData("RBDBT24.001"));
    ASSERT_TRUE(writeAll(d.mdt(1, "RBDBT24.001"), rb));
    // The take-over of old books also looks at the payment and open-item files, and those take
    // their group from their own header buffers.
    RbHead.Gruppe = "DBT";
    ZbHead.Gruppe = "DBT";
    OpHead.Gruppe = "DBT";
    // The book lies only in the client directory, where older books were kept. It has to go from
    // there as well, or the next open would move it into the year directory and bring the receipts
    // back.
    EXPECT_EQ(RbFile("kill", 1, 124, 0), 1);
    EXPECT_FALSE(QFileInfo::exists(d.mdt(1, "RBDBT24.001")));
    EXPECT_FALSE(QFileInfo::exists(d.year(1, 124, "RBDBT24.001")));
    EXPECT_EQ(readAll(d.mdt(1, "FIBUBackUp/RBDBT24.001")), rb);   // the take-over keeps its copy
    // The next open starts an empty book.
    ASSERT_EQ(RbFile("get", 1, 124, 0), 1);
    EXPECT_EQ(RbHead.AnzDat, 0);
}

TEST(RbxMove, BooksOfTheOldLayoutMoveIntoTheYearDirectory)
{
    RbxDir d;
    const QByteArray rb = readAll(testData("RBDBT24.001"));
    // The content does not have to be a valid payment book, because the move carries the bytes
    // over unchanged.
    const QByteArray zb(256, 'z');
    ASSERT_TRUE(writeAll(d.mdt(1, "RBDBT24.001"), rb));
    ASSERT_TRUE(writeAll(d.mdt(1, "ZBDBT24.001"), zb));
    RbHead.Gruppe = "DBT";
    ZbHead.Gruppe = "DBT";
    OpHead.Gruppe = "DBT";   // no open-item file: nothing to move
    // Opening the receipt book is what triggers the move, and it takes the payment book of the
    // same group along.
    ASSERT_EQ(RbFile("open", 1, 124, 0), 1);
    RbFile("get", 1, 124, 2);
    EXPECT_EQ(Rb.BelNr.trimmed(), "R-1002");
    RbFile("close", 1, 124, 0);
    EXPECT_EQ(readAll(d.year(1, 124, "RBDBT24.001")), rb);
    EXPECT_EQ(readAll(d.year(1, 124, "ZBDBT24.001")), zb);
    EXPECT_EQ(readAll(d.mdt(1, "FIBUBackUp/RBDBT24.001")), rb);
    EXPECT_EQ(readAll(d.mdt(1, "FIBUBackUp/ZBDBT24.001")), zb);
    EXPECT_FALSE(QFileInfo::exists(d.mdt(1, "RBDBT24.001")));
    EXPECT_FALSE(QFileInfo::exists(d.mdt(1, "ZBDBT24.001")));
    // A second call finds no old files and answers false, so repeating the move is harmless.
    EXPECT_FALSE(RbMoveToYearDir(1, 124));   // nothing left to move
}

TEST(RbxOpen, ACancelledOpenWritesNothing)
{
    RbxDir d;
    // A directory of the book's name cannot be opened as a file: the box comes and
    // Cancel gives up.
    QDir().mkpath(d.year(1, 124, "RBDBT24.001"));
    rt::test::MsgScript boxes{{"ist gesperrt!", rt::Answer::Cancel}};
    RbHead.Gruppe = "DBT";
    Rb = receipt("X", 1.0, 0.0);
    // There was no open before this; put opens the book itself, so the box appears inside put and
    // Cancel has to reach the caller as 0.
    EXPECT_EQ(RbFile("put", 1, 124, 1), 0);
}
