// The data of the receipt and payment lists: the rows, the print layout, lines and sums,
// and the cancellations of a receipt and of a payment with their journal entries.
#include "ListTestSupport.h"

#include "RbLists.h"

#include <gtest/gtest.h>

using namespace RBX_F;
using namespace listtest;
using rt::test::MsgScript;

namespace {

const QString FibuBusy = QStringLiteral("Buchhaltung wird bearbeitet!");
const QString BookBusy = QStringLiteral("Daten in Bearbeitung!");

// The index this returns is what bookReceipt and vrr take as the person. The rows and questions
// further down show "C1" and "Person 1" instead of KD001 and Kunde GmbH, since they print the code
// and name kept in the receipt record.
int customer() { return rbxtest::PostDir::address("DBT", "KD001", "Kunde GmbH"); }

// The files of a snapshot but the lock files, which are opened and never written.
std::map<QString, QByteArray> withoutLockFiles(std::map<QString, QByteArray> files)
{
    // The map came in by value, so erasing here leaves the caller's snapshot whole.
    std::erase_if(files, [](const auto& f) { return f.first.endsWith(".FLG") || f.first.endsWith(".FLR"); });
    return files;
}

} // namespace

// A posted receipt of each group leaves with every entry its posting wrote (main, VAT,
// shares); the clearing account goes back by the group's sign.
TEST(RbCancel, APostedReceiptTakesAllItsEntriesAndItsClearingAmount)
{
    // vrrAfterBooking is the gross with the group's sign: 100 + 19 gives 119 for DBT but -119 for
    // KRD. The shares add entries to the journal and do not change that balance, as VSA shows with
    // 200 for a net of 200.
    struct Case {
        const char* group;
        const char* code;
        double net, vat;
        std::vector<std::pair<int, double>> shares;
        double vrrAfterBooking;
    } cases[] = {
        {"DBT", "ERL", 100, 19, {}, 119},
        {"VSA", "VPRV", 200, 0, {{1, 20}, {2, 30}}, 200},
        {"MTR", "MTE", 500, 0, {{1, 80}, {2, 40}}, 500},
        {"EGT", "WGS", 300, 0, {{1, 25}, {2, 15}}, 300},
        {"KRD", "WARE", 100, 19, {}, -119},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        ListDir d;
        const int a = rbxtest::PostDir::address(c.group, "P001", "Person");
        const int n = bookReceipt(c.group, "B-1", c.code, a, c.net, c.vat, 3, 10, c.shares);
        ASSERT_EQ(n, 1);
        const QStringList posted = journalTexts(3);
        // At least two entries are required here, or the loop below would have no follower to look
        // at and would pass without checking anything. Entry 0 is the main one; those after it
        // carry a leading '>' that ties them to it.
        ASSERT_GE(posted.size(), 2) << posted.join(" | ").toStdString();
        for (int i = 1; i < posted.size(); ++i) EXPECT_TRUE(posted[i].startsWith('>')) << posted[i].toStdString();
        EXPECT_DOUBLE_EQ(vrr(c.group, a, 3), c.vrrAfterBooking);

        // The book calls take client, year and place but no group, so the group has to be set
        // before them.
        setGroup(c.group);
        // RbCancel is given the place as its second argument, and the receipt that stands there is
        // loaded into the global Rb first. Both must mean the same receipt.
        Rb = receiptAt(1);
        EXPECT_EQ(RbLists::RbCancel(1, 1), 1);
        EXPECT_TRUE(journalTexts(3).isEmpty()) << journalTexts(3).join(" | ").toStdString();
        EXPECT_DOUBLE_EQ(vrr(c.group, a, 3), 0.0);
        setGroup(c.group);
        // Place 0 addresses the head of the book instead of a receipt; AnzDat in it is the number
        // of receipts left.
        RbFile("get", 1, Y, 0);
        EXPECT_EQ(RbHead.AnzDat, 0);
        expectBooksAgree(c.group);
    }
}

// Two receipts of one customer stand one after the other in the same month journal, two entries
// each. Cancelling the first must stop at the main entry of the second, which has no leading '>',
// or R-2 would lose its posting.
TEST(RbCancel, TheEntriesOfTheNextReceiptStay)
{
    ListDir d;
    const int kd = customer();
    bookReceipt("DBT", "R-1", "ERL", kd, 100, 19);
    bookReceipt("DBT", "R-2", "ERL", kd, 50, 9.5);
    ASSERT_EQ(journalTexts(3).size(), 4);
    setGroup("DBT");
    Rb = receiptAt(1);
    EXPECT_EQ(RbLists::RbCancel(1, 1), 1);
    const QStringList j = journalTexts(3);
    ASSERT_EQ(j.size(), 2);
    EXPECT_TRUE(j[0].startsWith("R-2")) << j[0].toStdString();
    EXPECT_TRUE(j[1].startsWith(">USt19%,R-2")) << j[1].toStdString();
    // Only R-2 is left on the account: 50 + 9.5 = 59.5.
    EXPECT_DOUBLE_EQ(vrr("DBT", kd, 3), 59.5);
    setGroup("DBT");
    // The book closes up after the removal, so R-2 has moved from place 2 to place 1. A place
    // noted before a cancellation may therefore name another receipt afterwards.
    EXPECT_EQ(receiptAt(1).BelNr.trimmed(), "R-2");
    expectBooksAgree("DBT");
}

// A tenant receipt whose posting failed (its month journal was full) never reached the
// person account, so its cancellation leaves the account alone.
TEST(RbCancel, AnUnpostedReceiptOfAPostingClientLeavesTheClearingAccount)
{
    ListDir d;
    const int mt = rbxtest::PostDir::address("MTR", "MT001", "Mieter");
    // Fills the journal of month 4 to its limit, so that the tenant receipt dated 1 April below
    // finds no room for its entries.
    for (int i = 0; i < FIBU_F::JrnMax; ++i) {
        fibutest::setEntry(4, 1, 1.0, rbxtest::key("1200"), rbxtest::key("8400"), 0, 0, 0, Y);
        ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    }
    {
        // The booking reports the full journal in a box, yet the receipt itself is written to its
        // book. It stays there without the RbPosted bit, which the checks below rely on.
        MsgScript boxes{{QStringLiteral("hat keinen Platz")}};
        bookReceipt("MTR", "M-4", "MTE", mt, 500, 0, 4, 1);
    }
    setGroup("MTR");
    Rb = receiptAt(1);
    ASSERT_EQ(QV_STD::BitTest(Rb.Status, RbPosted), 0);
    EXPECT_DOUBLE_EQ(vrr("MTR", mt, 4), 0.0);
    // No journal entry is looked for, and the question has no second paragraph.
    EXPECT_EQ(RbLists::RbJournalEntry(1, Rb), 0);
    EXPECT_EQ(RbLists::RbStornoQuestion(Rb, 0), "Löschen (Storno) des Belegs Nr. M-4 vom 01.04.26\r\n zu AdrCode C1 - Person 1 ?");

    setGroup("MTR");
    EXPECT_EQ(RbLists::RbCancel(1, 1), 1);
    EXPECT_DOUBLE_EQ(vrr("MTR", mt, 4), 0.0);
    // The count is still the full JrnMax: the cancellation has not taken one of the unrelated
    // entries that fill the month.
    EXPECT_EQ(fibutest::entryCount(4, 1, Y), FIBU_F::JrnMax);
    expectBooksAgree("MTR");
}

TEST(StornoQuestion, SecondParagraphByPostingAndEntry)
{
    // The question is built from the record and the entry number passed in, so a record filled by
    // hand is enough and no book is opened. The three calls below cover unposted, posted with an
    // entry found, and posted with none found (0).
    RbRecord rb;
    rb.BelNr = "R-7";
    rb.BelDatum = rt::PackedDate(Y, 3, 10);
    rb.AdrCode = "KD001";
    rb.Name = "Kunde GmbH";
    const QString head = "Löschen (Storno) des Belegs Nr. R-7 vom 10.03.26\r\n zu AdrCode KD001 - Kunde GmbH ?";
    EXPECT_EQ(RbLists::RbStornoQuestion(rb, 5), head);   // unposted: no paragraph whatever is found
    QV_STD::BitSet(rb.Status, RbPosted);
    EXPECT_EQ(RbLists::RbStornoQuestion(rb, 5), head + "\r\n\r\n--- die zugehörende Buchung wird ebenfalls gelöscht ---");
    EXPECT_EQ(RbLists::RbStornoQuestion(rb, 0),
              head + "\r\n\r\nHinweis: Die zugehörende Buchung muß eventuell im Journal ebenfalls gelöscht werden, "
                     "\r\num das Verrechnungskonto entsprechend auszugleichen.");

    ZbRecord zb;
    zb.ZahlDatum = rt::PackedDate(Y, 3, 20);
    zb.ZahlKonto = "BANK";
    zb.BelNr = "R-7";
    zb.BelDatum = rb.BelDatum;
    zb.AdrCode = "KD001";
    EXPECT_EQ(RbLists::ZbStornoQuestion(zb, 1), "Löschen (Storno) der Zahlungsbuchung vom 20.03.26 per BANK\r\n"
                                                "zu Beleg Nr. R-7 vom 10.03.26 zu AdrCode KD001?\r\n\r\n"
                                                "--- die zugehörende Buchung wird ebenfalls gelöscht ---");
}

// The receipt wrote two entries and its payment a third, bringing the account from 119 to 0.
// Cancelling the payment must undo just that last step: two entries stay, the balance is 119
// again, bit 0 of the receipt's status is clear and the payment book is empty.
TEST(ZbCancel, APaymentTakesItsEntryAndReopensTheReceipt)
{
    ListDir d;
    const int kd = customer();
    bookReceipt("DBT", "R-1", "ERL", kd, 100, 19);
    payReceipt("DBT", 1, 119);
    ASSERT_EQ(journalTexts(3).size(), 3);
    ASSERT_DOUBLE_EQ(vrr("DBT", kd, 3), 0.0);
    setGroup("DBT");
    Zb = paymentAt(1);
    // Makes sure the payment can be found in the journal beforehand; otherwise its absence after
    // the cancellation would prove nothing.
    ASSERT_GT(FIBU_U::JrnFindPayment(1, Zb).place, 0);

    EXPECT_EQ(RbLists::ZbCancel(1, 1), 1);
    const QStringList j = journalTexts(3);
    EXPECT_EQ(j.size(), 2);
    for (const QString& t : j) EXPECT_FALSE(t.startsWith("ZE/")) << t.toStdString();
    EXPECT_DOUBLE_EQ(vrr("DBT", kd, 3), 119.0);
    setGroup("DBT");
    EXPECT_EQ(receiptAt(1).Status & 1, 0);
    ZbFile("get", 1, Y, 0);
    EXPECT_EQ(ZbHead.AnzDat, 0);
    expectBooksAgree("DBT");
}

// While another copy holds the Fibu lock of the year, or a lock of the book, neither
// cancellation changes a file.
TEST(ListCancel, ALockHeldByAnotherCopyChangesNothing)
{
    rt::test::NoLockPatience quick;   // the other copy holds on until told
    struct Case {
        const char* helper;
        QStringList args;
        QString box;
    } cases[] = {
        {"fibu-lock", {"1", "126"}, FibuBusy},
        {"rbx-lock", {"RB", "DBT", "1", "126", "0"}, BookBusy},
        {"rbx-lock", {"ZB", "DBT", "1", "126", "0"}, BookBusy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.helper + (" " + c.args.join(' ')).toStdString());
        ListDir d;
        const int kd = customer();
        bookReceipt("DBT", "R-1", "ERL", kd, 100, 19);
        bookReceipt("DBT", "R-2", "ERL", kd, 200, 38);
        payReceipt("DBT", 1, 119);
        setGroup("DBT");
        // Both books are closed before the snapshot, and again before the second one, so that the
        // files are compared in the same state.
        RbFile("close", 1, Y, 0);
        ZbFile("close", 1, Y, 0);
        const auto before = fibutest::snapshot(d.dir.data());

        auto other = rt::test::spawnHelper(c.helper, d.dir, c.args);
        ASSERT_TRUE(other->ready());
        {
            // One box is expected for each of the two cancellations, and each is answered with
            // Cancel, which gives up the wait. done() then confirms that both were shown.
            MsgScript boxes{{c.box, rt::Answer::Cancel}, {c.box, rt::Answer::Cancel}};
            setGroup("DBT");
            // Receipt 2 is the unpaid one; receipt 1 is settled by the payment that ZbCancel is
            // given below.
            Rb = receiptAt(2);
            EXPECT_EQ(RbLists::RbCancel(1, 2), 0);
            setGroup("DBT");
            Zb = paymentAt(1);
            EXPECT_EQ(RbLists::ZbCancel(1, 1), 0);
            EXPECT_TRUE(boxes.done());
        }
        setGroup("DBT");
        RbFile("close", 1, Y, 0);
        ZbFile("close", 1, Y, 0);
        EXPECT_EQ(withoutLockFiles(fibutest::snapshot(d.dir.data())), withoutLockFiles(before));
        // The lock is released only after the comparison, so both cancellations ran while the
        // other copy still held it.
        EXPECT_EQ(other->send("release"), "released");
        other->finish();
    }
}

TEST(ListRows, PaymentRowsOfBothKindsAndWithoutReceipt)
{
    ListDir d;
    const int kd = customer();
    bookReceipt("DBT", "R-1", "ERL", kd, 100, 19);
    bookReceipt("DBT", "R-2", "ERL", kd, 200, 38);
    payReceipt("DBT", 1, 119);
    // Payments whose link names no receipt: 0 and beyond the book.
    setGroup("DBT");
    // Both are copies of payment 1 with another link and amount, appended as payments 2 and 3.
    // They keep the number, date and code of R-1, which is why their rows still show these while
    // the name and gross, taken from the linked receipt, stay blank.
    for (int link : {0, 7}) {
        Zb = paymentAt(1);
        Zb.BelIdx = qint16(link);
        Zb.Betrag = 10;
        ZbFile("newdat", 1, Y, 0);
    }
    // Receipt 2 paid on itself with a discount.
    Rb = receiptAt(2);
    // 230 paid and 8 discount make up the gross of 238, so the print below shows a rest of 0,00.
    Rb.Bezahlt = 230;
    Rb.Skonto = 8;
    Rb.ZahlDatum = rt::PackedDate(Y, 3, 25);
    Rb.ZahlKonto = "BANK";
    RbFile("put", 1, Y, 2);

    // Element 0 holds the number of rows, and rows count from 1. For each row RbGrpTab2 gives a
    // place and RbGrpTab3 the book it belongs to: 1 for a payment, 0 for a receipt paid on itself.
    // Row 4 is thus receipt 2, while row 2 is payment 2.
    RbGrpTab2[0] = 4;
    const int entries[5] = {0, 1, 2, 3, 2};
    const int kinds[5] = {0, 1, 1, 1, 0};
    for (int p = 1; p <= 4; ++p) {
        RbGrpTab2[std::size_t(p)] = entries[p];
        RbGrpTab3[std::size_t(p)] = kinds[p];
    }
    const RbLists::BooksOpen books(1, Y, true);
    ASSERT_EQ(books.receiptCount(), 2);
    auto row = [&](int p) { return RbLists::PaymentRow(books, p).cells.join('|'); };
    const QString nr1 = QString("R-1").leftJustified(10), nr2 = QString("R-2").leftJustified(10);
    const QString name = QString("Person 1").leftJustified(32);
    // The code is padded to 10 in a payment and to 8 in a receipt, so the width tells which record
    // a cell came from. The printed line of payment 1 has the short form: there the code is the
    // receipt's.
    const QString payCode = QString("C1").leftJustified(10), code = QString("C1").leftJustified(8);
    // The last two cells are the place of the row's record in its own book and the receipt it
    // belongs to, with the link shown as stored even if it leads nowhere (0 and 7 below).
    EXPECT_EQ(row(1), nr1 + "|10.03.26|" + name + "|" + payCode + "|119,00|119,00|20.03.26|BANK|1|1");
    EXPECT_EQ(row(2), nr1 + "|10.03.26||" + payCode + "||10,00|20.03.26|BANK|2|0");
    EXPECT_EQ(row(3), nr1 + "|10.03.26||" + payCode + "||10,00|20.03.26|BANK|3|7");
    EXPECT_EQ(row(4), nr2 + "|10.03.26|" + name + "|" + code + "|238,00|230,00|25.03.26|BANK|2|2");
    // A row beyond the count in RbGrpTab2[0] still has its ten cells, all empty.
    EXPECT_EQ(row(5), "|||||||||");

    // The print: the rest of the receipt paid on itself, its discount in "Nachlaß", the
    // payments without receipt outside "Forderung".
    RbLists::PaymentSums s;
    QStringList lines;
    for (int p = 1; p <= 4; ++p) lines << RbLists::PaymentPrintCells(books, p, s).cells.join('|');
    EXPECT_EQ(lines[0], "1|" + nr1 + "|10.03.26|" + name + "|" + code + "|119,00|119,00|||20.03.26|BANK");
    EXPECT_EQ(lines[1], "2||||||10,00|||20.03.26|BANK");
    EXPECT_EQ(lines[3], "4|" + nr2 + "|10.03.26|" + name + "|" + code + "|238,00|230,00|8,00|0,00|25.03.26|BANK");
    EXPECT_DOUBLE_EQ(s.forderung, 357.0);
    EXPECT_DOUBLE_EQ(s.zahlung, 369.0);
    EXPECT_DOUBLE_EQ(s.nachlass, 8.0);
}

// A payment book cut to 0 bytes, with nothing in the journal to show it held payments: a
// writer's open would make it anew. The list only reads: it answers damaged, shows none
// of its payments and leaves the file as it is.
TEST(ListRows, AnEmptiedPaymentBookIsNotMadeAnewByTheList)
{
    ListDir d;
    const int kd = customer();
    bookReceipt("DBT", "R-1", "ERL", kd, 100, 19);
    setGroup("DBT");
    Zb = ZbRecord();
    Zb.BelIdx = 1;
    Zb.ZahlDatum = rt::PackedDate(Y, 3, 20);
    Zb.Betrag = 119;
    ASSERT_EQ(ZbFile("newdat", 1, Y, 0), 1);
    // The books are closed before the file is emptied, so that BooksOpen meets the file as it then
    // stands on disk.
    ZbFile("close", 1, Y, 0);
    RbFile("close", 1, Y, 0);
    const QString zbPath = d.year(1, Y, "ZBDBT26.001");
    ASSERT_TRUE(rt::test::writeAll(zbPath, QByteArray()));
    // The list table still names one row, payment 1, although its book no longer holds it.
    RbGrpTab2[0] = 1;
    RbGrpTab2[1] = 1;
    RbGrpTab3[1] = 1;
    {
        setGroup("DBT");
        const RbLists::BooksOpen books(1, Y, true);
        EXPECT_EQ(books.receipts(), QV_STD::Read::Found);
        EXPECT_EQ(books.payments(), QV_STD::Read::Damaged);
        const RbLists::Row row = RbLists::PaymentRow(books, 1);
        EXPECT_EQ(row.read, QV_STD::Read::Damaged);
        EXPECT_EQ(row.book, "ZB");
        EXPECT_EQ(row.cells.mid(0, 8).join(""), "") << "no payment shown";
        // The place survives in the ninth cell, so the row can still be told apart when its record
        // cannot be read.
        EXPECT_EQ(row.cells[8], "1");
    }
    EXPECT_EQ(rt::test::readAll(zbPath).size(), 0) << "the list makes no book anew";
}

TEST(ListPrintLayout, SubjectColumnFollowsTheLeftMargin)
{
    struct Case {
        double margin;
        int subject;
    } cases[] = {{0, 36}, {20, 29}, {25.4, 26}};
    for (const Case& c : cases) {
        const RbLists::PrintLayout l = RbLists::ReceiptPrintLayout("DBT", c.margin);
        EXPECT_EQ(l.widths.value(4), c.subject) << c.margin;
        EXPECT_EQ(l.lineWidth, 113 + c.subject) << c.margin;
        EXPECT_EQ(l.header.size(), l.lineWidth) << c.margin;
    }
    // simplified() folds the padding, so only the column names and their order are compared. The
    // heads for the person and its number change with the group.
    EXPECT_EQ(RbLists::ReceiptPrintLayout("MTR", 20).header.simplified(),
              "Pos BelNr BelDat Mieter Betreff AdrNr Netto USt Betrag UmsK Status");
    EXPECT_EQ(RbLists::ReceiptPrintLayout("KRD", 20).header.simplified(),
              "Pos BelNr BelDat Name Betreff KdNr Netto USt Betrag UmsK Status");
    const RbLists::PrintLayout p = RbLists::PaymentPrintLayout("VSA");
    EXPECT_EQ(p.lineWidth, 115);
    EXPECT_EQ(p.header.simplified(), "Pos BelNr BelDat Versicherer AdrNr Forderung Zahlung Nachlaß Rest Datum ZaK");
    EXPECT_EQ(RbLists::PaymentPrintLayout("DBT").header.simplified(),
              "Pos RN BelDat Name KdNr Forderung Zahlung Skonti Rest Datum ZaK");
    EXPECT_EQ(RbLists::ReceiptPrintTitle("EGT", "2026"), QString("WOHNGELDSOLLBELEGE|2026") + QChar(10) + "EIGENTÜMER");
    EXPECT_EQ(RbLists::PaymentPrintTitle("KRD", "2026"), QString("ZAHLUNGSBELEGE| 2026") + QChar(10) + "LIEFERANTEN");
    // An unknown group gives an empty title.
    EXPECT_EQ(RbLists::ReceiptPrintTitle("XYZ", "2026"), "");
    // The rest of 12.345,67 fits its ten columns.
    EXPECT_EQ(RbLists::PrintLine(p, {"", "", "", "", "", "", "", "", "12.345,67"}).mid(91, 10),
              " 12.345,67");
}
