// Interrupted receipt and payment bookings and cancellations: a copy killed at a step
// boundary of its booking (or of the repair of another's) leaves its mark beside the
// receipt book; the next booking, the next repair or the next Fibu lock finishes the
// booking where the journal holds its entries and otherwise takes back what was written,
// moving the person account exactly once.
//
// One table: each row books a set-up, then walks a road of steps (a copy started and
// stopped at a kill point, killed, the next booking with the boxes it must tell), and
// ends with the books it must leave. Every row ends with the same checks: no mark left,
// the journal's entries counted, the clearing account and the person account equal, each
// payment pointing at its own receipt, the receipt book and the Fibu agreeing.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <vector>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rt::test::MsgScript;
using rbxtest::marks;

namespace {

constexpr int Y = BookYear;

// A kill point of the helpers: a step (the copy stops after its record) or Written + a
// step (after the step's write, before its record). -1 and -2 stop inside the Fibu
// posting: after the main entry, or after the last entry before its balances.
constexpr int Written = 100;

std::string stepName(int step)
{
    if (step == -1) return "InsideItsPostingAfterTheMainEntry";
    if (step == -2) return "InsideItsPostingAfterTheLastEntry";
    return step >= Written ? "AfterTheWriteOfStep" + std::to_string(step - Written) : "AfterStep" + std::to_string(step);
}

// ---- the steps of a road -------------------------------------------------------------

// A box the step must tell: `match` picks it, `names` must stand in its text too.
struct Box {
    const char* match;
    const char* names = "";
};

enum class Do {
    Book,          // books a receipt; `expect` its number (0: not checked)
    Append,        // only appends a receipt to its book
    Pay,           // pays receipt `n` on the 21st; `expect` the result
    Repair,        // RbRepairBookings; `expect` the bookings repaired
    RepairBesideMonth, // RbRepairBookings while April's journal is held open, as a window holds it
    FibuLock,      // takes and gives back the Fibu lock
    BookAndStop,   // a copy books a receipt and stops at `stop`
    PayAndStop,    // a copy pays receipt `n` on the 20th and stops at `stop`
    CancelAndStop, // a copy cancels receipt (`nr` "SR") or payment ("SZ") `n`, stops at `stop`
    RepairAndStop, // a copy repairs and stops at `stop`
    Kill,          // kills the copy
    Finish,        // lets the copy end by itself
    HandMark,      // writes the mark of a copy that appended the last appended receipt and ended
    Marks,         // `expect` marks lie beside the book
    PersonAccount, // the person account's March is `amount`
    Entries,       // the journal's March holds `expect` entries
    BooksAgree,    // the Fibu's balances equal the sums of its journal
    Alike,         // receipts 1 and 2 look alike to the journal
};

struct Step {
    Step(Do w, const char* nr_ = "", double net_ = 0, double vat_ = 0, int n_ = 0, int stop_ = 0, int expect_ = 0,
         std::vector<Box> boxes_ = {}, double amount_ = 0)
        : what(w), nr(nr_), net(net_), vat(vat_), n(n_), stop(stop_), expect(expect_), boxes(std::move(boxes_)), amount(amount_)
    {
    }
    Do what;
    const char* nr;
    double net, vat;
    int n, stop, expect;
    std::vector<Box> boxes;
    double amount;
};

Step book(const char* nr, double net, double vat, int expect, std::vector<Box> boxes = {})
{
    return {Do::Book, nr, net, vat, 0, 0, expect, std::move(boxes)};
}
Step append(const char* nr, double net, double vat, int expect) { return {Do::Append, nr, net, vat, 0, 0, expect}; }
Step pay(int n, int expect, std::vector<Box> boxes) { return {Do::Pay, "", 0, 0, n, 0, expect, std::move(boxes)}; }
Step repair(int expect, std::vector<Box> boxes = {}) { return {Do::Repair, "", 0, 0, 0, 0, expect, std::move(boxes)}; }
Step repairBesideMonth(int expect) { return {Do::RepairBesideMonth, "", 0, 0, 0, 0, expect}; }
Step fibuLock(std::vector<Box> boxes) { return {Do::FibuLock, "", 0, 0, 0, 0, 0, std::move(boxes)}; }
Step bookAndStop(int stop, const char* nr, double net, double vat) { return {Do::BookAndStop, nr, net, vat, 0, stop}; }
Step payAndStop(int stop, int n) { return {Do::PayAndStop, "", 0, 0, n, stop}; }
Step cancelAndStop(int stop, const char* kind, int n) { return {Do::CancelAndStop, kind, 0, 0, n, stop}; }
Step repairAndStop(int stop) { return {Do::RepairAndStop, "", 0, 0, 0, stop}; }
Step kill() { return {Do::Kill}; }
Step finish() { return {Do::Finish}; }
Step handMark() { return {Do::HandMark}; }
Step marksLeft(int n) { return {Do::Marks, "", 0, 0, 0, 0, n}; }
Step personAccount(double amount) { return {Do::PersonAccount, "", 0, 0, 0, 0, 0, {}, amount}; }
Step entries(int n) { return {Do::Entries, "", 0, 0, 0, 0, n}; }
Step booksAgree() { return {Do::BooksAgree}; }
Step alike() { return {Do::Alike}; }

// ---- what a row starts from and ends with --------------------------------------------

struct Receipt {
    const char* nr;
    double net, vat;
};

// A receipt of the book at the end: posted or not, paid how much (-1: not looked at).
struct Stored {
    int n;
    const char* nr;
    std::optional<bool> posted;
    double paid = -1;
    bool payBits = false;   // the payment's posted and has-record bits follow the paid amount too
};

struct End {
    End(int entries_ = 0, double clearing_ = 0, std::vector<Stored> receipts_ = {}, int inBook_ = 0,
        std::optional<std::vector<const char*>> payments_ = std::nullopt, const char* last_ = nullptr)
        : entries(entries_), clearing(clearing_), receipts(std::move(receipts_)), inBook(inBook_), payments(std::move(payments_)),
          last(last_)
    {
    }
    int entries;                          // journal entries of March
    double clearing;                      // account 1400 in March, and the person account
    std::vector<Stored> receipts;
    int inBook;                           // receipts the book's header counts (0: not looked at)
    std::optional<std::vector<const char*>> payments;   // the payment book's receipts, in order
    const char* last;                     // the person's last receipt
};

struct Row {
    std::string name;
    std::vector<Receipt> before;          // booked in this order: the receipts 1, 2, ...
    std::vector<int> paidBefore;          // receipts paid in full on the 20th
    std::vector<Step> road;
    End end;
    // A receipt of an address made before the customer is booked in April first: the
    // last-receipts file then ends before the customer's record, as it does for every
    // address whose first receipt is still to come.
    bool earlierAddress = false;
};

// ---- the reading of the books ------------------------------------------------------

double clearing(int month = 3)
{
    const auto b = rbxtest::balances(month);
    return b.count("1400") ? b.at("1400") : 0.0;
}

QString lastReceipt(int adr)
{
    ADR_F::AdrHead.Grp = "DBT";
    RbRecord last;
    ADR_F::BelxFile("get", adr, last);
    return last.BelNr.str().trimmed();
}

void closeBooks()
{
    RbFile("close", 1, Y, 0);
    ZbFile("close", 1, Y, 0);
}

// Answers the step's boxes in order and checks each named what it must.
struct Told {
    explicit Told(const std::vector<Box>& boxes) : boxes_(boxes)
    {
        for (const Box& b : boxes) script_.add(rt::test::Expect(b.match));
    }
    ~Told()
    {
        EXPECT_TRUE(script_.done()) << "every box told";
        EXPECT_EQ(script_.seen().size(), boxes_.size());
        for (std::size_t i = 0; i < boxes_.size() && i < script_.seen().size(); ++i)
            EXPECT_TRUE(script_.seen()[i].text.contains(QString::fromUtf8(boxes_[i].names))) << qPrintable(script_.seen()[i].text);
    }
    const std::vector<Box>& boxes_;
    MsgScript script_;
};

// A failing row is named by its name, not by its bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class Killed : public ::testing::TestWithParam<Row> {};

} // namespace

TEST_P(Killed, TheBooksEndWhole)
{
    const Row& row = GetParam();
    PostDir d;
    const int earlier = row.earlierAddress ? PostDir::address("DBT", "KD000", "Erste GmbH") : 0;
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    for (std::size_t i = 0; i < row.before.size(); ++i) {
        const Receipt& r = row.before[i];
        ASSERT_EQ(paytest::book("DBT", paytest::receipt(r.nr, kd, r.net, r.vat)), int(i) + 1);
    }
    if (earlier > 0) {
        ASSERT_EQ(paytest::book("DBT", paytest::receipt("E-1", earlier, 50, 9.5, 4)), int(row.before.size()) + 1);
        ASSERT_EQ(lastReceipt(earlier), "E-1");
    }
    for (int n : row.paidBefore) {
        paytest::prepare("DBT", n, rt::PackedDate(Y, 3, 20));
        ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    }
    ASSERT_EQ(int(rbxtest::journal(3).size()), 2 * int(row.before.size()) + int(row.paidBefore.size()))
        << "a receipt posts a main and a VAT entry, a payment one entry";
    EXPECT_TRUE(marks(d).isEmpty()) << "a finished booking leaves no mark";

    std::unique_ptr<rt::test::Helper> copy;
    RbRecord appended;
    const auto spawn = [&](const char* helper, const QStringList& args) {
        closeBooks();
        copy = rt::test::spawnHelper(helper, d.dir, args);
        return copy->ready();
    };
    for (const Step& s : row.road) {
        SCOPED_TRACE(int(s.what));
        switch (s.what) {
        case Do::Book: {
            Told told(s.boxes);
            const int n = paytest::book("DBT", paytest::receipt(s.nr, kd, s.net, s.vat));
            if (s.expect) {
                ASSERT_EQ(n, s.expect);
            }
            break;
        }
        case Do::Append:
            appended = paytest::receipt(s.nr, kd, s.net, s.vat);
            ASSERT_EQ(paytest::append("DBT", appended), s.expect);
            break;
        case Do::Pay: {
            Told told(s.boxes);
            paytest::prepare("DBT", s.n, rt::PackedDate(Y, 3, 21));
            ASSERT_EQ(paytest::bookPayment("DBT"), s.expect);
            break;
        }
        case Do::Repair: {
            Told told(s.boxes);
            EXPECT_EQ(RbRepairBookings("DBT", 1, Y), s.expect);
            break;
        }
        case Do::RepairBesideMonth: {
            Told told(s.boxes);
            FIBU_F::JrnFile("open", 1, Y, 4, 0);
            EXPECT_TRUE(FIBU_F::JrnIsOpen());
            EXPECT_EQ(RbRepairBookings("DBT", 1, Y), s.expect);
            FIBU_F::JrnFile("close", 1, Y, 4, 0);
            break;
        }
        case Do::FibuLock: {
            Told told(s.boxes);
            ASSERT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
            FIBU_F::FibuLock(0, 1, Y);
            break;
        }
        case Do::BookAndStop:
            ASSERT_TRUE(spawn("rb-book-and-stop", {QString::number(s.stop), "DBT", s.nr, QString::number(kd),
                                                  QString::number(s.net), QString::number(s.vat)}));
            if (s.stop >= 0) {
                ASSERT_EQ(marks(d).size(), 1);
            }
            break;
        case Do::PayAndStop:
            ASSERT_TRUE(spawn("zb-pay-and-stop", {QString::number(s.stop), "DBT", QString::number(s.n), "20"}));
            break;
        case Do::CancelAndStop:
            ASSERT_TRUE(spawn("st-cancel-and-stop", {QString::number(s.stop), s.nr, "DBT", QString::number(s.n)}));
            ASSERT_EQ(marks(d).size(), 1);
            break;
        case Do::RepairAndStop:
            ASSERT_TRUE(spawn("rb-repair-and-stop", {QString::number(s.stop), "DBT"}));
            break;
        case Do::Kill:
            closeBooks();
            copy->kill();
            break;
        case Do::Finish:
            EXPECT_EQ(copy->finish(), 0);
            break;
        case Do::HandMark: {
            closeBooks();
            QFile mark(QDir(d.year(1, Y)).filePath(RbBookingMarkName("DBT", 1, Y, 999999)));
            ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
            mark.write(QByteArray("RB;DBT;1;124;0;0;1").leftJustified(254, ' ') + "\r\n" + rt::encodeRecord(appended).toHex() +
                       "\r\n");
            break;
        }
        case Do::Marks:
            ASSERT_EQ(marks(d).size(), s.expect);
            break;
        case Do::PersonAccount:
            EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), s.amount, 0.001);
            break;
        case Do::Entries:
            EXPECT_EQ(int(rbxtest::journal(3).size()), s.expect);
            break;
        case Do::BooksAgree:
            paytest::expectBooksAgree();
            break;
        case Do::Alike:
            EXPECT_EQ(rt::encodeRecord(paytest::stored("DBT", 2)).mid(0, 60), rt::encodeRecord(paytest::stored("DBT", 1)).mid(0, 60))
                << "alike as the journal sees them";
            break;
        }
    }

    const End& e = row.end;
    EXPECT_TRUE(marks(d).isEmpty());
    EXPECT_EQ(int(rbxtest::journal(3).size()), e.entries) << "each booking's entries once";
    EXPECT_NEAR(clearing(), e.clearing, 0.001);
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001) << "the person account moved once";
    for (const Stored& s : e.receipts) {
        SCOPED_TRACE(s.n);
        const RbRecord r = paytest::stored("DBT", s.n);
        EXPECT_EQ(r.BelNr.str().trimmed(), QString::fromUtf8(s.nr));
        if (s.posted) {
            EXPECT_EQ(QV_STD::BitTest(r.Status, RbPosted) != 0, *s.posted);
        }
        if (s.paid >= 0) {
            EXPECT_NEAR(r.Bezahlt, s.paid, 0.001);
            EXPECT_EQ(QV_STD::BitTest(r.Status, RbPaid) != 0, s.paid > 0);
        }
        if (s.payBits) {
            EXPECT_EQ(QV_STD::BitTest(r.Status, RbPayPosted) != 0, s.paid > 0);
            EXPECT_EQ(QV_STD::BitTest(r.Status, RbPaidHasRecord) != 0, s.paid > 0);
        }
    }
    if (e.inBook) {
        RbHead.Gruppe = "DBT";
        RbFile("get", 1, Y, 0);
        EXPECT_EQ(RbHead.AnzDat, e.inBook);
    }
    // Each payment points at its own receipt.
    QStringList paid;
    for (int i = 1; i <= paytest::paymentCount("DBT"); ++i) {
        const ZbRecord p = paytest::payment("DBT", i);
        paid << p.BelNr.str().trimmed();
        EXPECT_EQ(paytest::stored("DBT", p.BelIdx).BelNr.str().trimmed(), paid.last()) << "payment " << i;
    }
    if (e.payments) {
        QStringList want;
        for (const char* nr : *e.payments) want << nr;
        EXPECT_EQ(paid, want);
    }
    if (e.last) {
        EXPECT_EQ(lastReceipt(kd), QString::fromUtf8(e.last));
    }
    closeBooks();
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

namespace {

const char* const Done = "wurde abgeschlossen";
const char* const TakenBack = "wurde zurückgenommen";
const char* const FibuRebuilt = "Salden und Buchungszähler von MÄRZ 2024";

// A copy killed at `step` of booking R-2; the next booking finishes it or takes it back.
Row receiptKilled(int step, bool posted)
{
    return {"Receipt" + stepName(step),
            {{"R-1", 100, 19}},
            {},
            {bookAndStop(step, "R-2", 200, 38), kill(), book("R-3", 10, 1.9, 3, {{posted ? Done : TakenBack, "\"R-2\""}})},
            {(posted ? 3 : 2) * 2, 119.0 + 11.9 + (posted ? 238.0 : 0.0), {{2, "R-2", posted}}, 0, std::nullopt, "R-3"}};
}

// A copy killed at `step` of booking R-1 (place 2, after E-1 of the earlier address), the
// customer's first receipt, once the person account names it as the customer's last
// receipt: the last-receipts file holds the record the values point at, the repair
// finishes the booking, and the file reads whole: the next booking tells nothing.
Row firstReceiptKilled(int step)
{
    return {"FirstReceiptOfItsAddress" + stepName(step),
            {},
            {},
            {bookAndStop(step, "R-1", 200, 38), kill(), repair(1, {{Done, "\"R-1\""}}), book("R-2", 10, 1.9, 3)},
            {4, 238.0 + 11.9, {{2, "R-1", true}}, 3, std::nullopt, "R-2"},
            true};
}

// A copy killed at `step` of paying R-1; the next payment (of R-2) finishes it or takes it back.
Row paymentKilled(int step, bool booked)
{
    return {"Payment" + stepName(step),
            {{"R-1", 100, 19}, {"R-2", 10, 1.9}},
            {},
            {payAndStop(step, 1), marksLeft(1), kill(), pay(2, 1, {{booked ? Done : TakenBack, "\"R-1\""}})},
            {4 + (booked ? 2 : 1),
             booked ? 0.0 : 119.0,
             {{1, "R-1", std::nullopt, booked ? 119.0 : 0.0, true}},
             0,
             booked ? std::vector<const char*>{"R-1", "R-2"} : std::vector<const char*>{"R-2"}}};
}

// A copy killed at `step` of cancelling receipt R-2 ("SR") or R-1's payment ("SZ"), with
// paid; the next booking finishes the cancellation once the record has
// left (or been marked in) its book and leaves it where it was when nothing was written.
// Amounts in halves, so that the balances compare exactly after entries are deleted.
Row cancelKilled(const char* kind, int step, bool done)
{
    const bool receipt = QByteArray(kind) == "SR";
    const double gross = 119.0 + 238.0 + 59.5 + 178.5, paid = 119.0 + 59.5;
    Row r{std::string(kind) + stepName(step),
          {{"R-1", 100, 19}, {"R-2", 200, 38}, {"R-3", 50, 9.5}},
          {1, 3},
          {cancelAndStop(step, kind, receipt ? 2 : 1), kill(), book("R-4", 150, 28.5, 0, {{done ? Done : TakenBack, receipt ? "\"R-2\"" : "\"R-1\""}})},
          {}};
    if (receipt)
        r.end = {10 - (done ? 2 : 0), gross - paid - (done ? 238.0 : 0.0), {}, done ? 3 : 4, std::vector<const char*>{"R-1", "R-3"}};
    else
        r.end = {10 - (done ? 1 : 0),
                 gross - paid + (done ? 119.0 : 0.0),
                 {{1, "R-1", std::nullopt, done ? 0.0 : 119.0}},
                 0,
                 done ? std::vector<const char*>{"R-3"} : std::vector<const char*>{"R-1", "R-3"}};
    return r;
}

// A copy killed inside the Fibu posting of R-2: after the main entry (its VAT entry still
// to come) or after its last entry (before that entry's balances). The next booking takes
// back a posting that ended part-way (a receipt counts as posted with all its entries or
// with none) and finishes a complete one; the Fibu's repair rebuilds the balances either
// way, first, as the next booking takes the year's posting mark before anything else.
Row postingKilled(int stop, bool posted)
{
    const std::vector<Box> boxes{{FibuRebuilt}, {posted ? Done : TakenBack, "\"R-2\""}};
    return {"Receipt" + stepName(stop),
            {{"R-1", 100, 19}},
            {},
            {bookAndStop(stop, "R-2", 200, 38), kill(), book("R-3", 10, 1.9, 3, boxes)},
            {(posted ? 3 : 2) * 2, 119.0 + 11.9 + (posted ? 238.0 : 0.0), {{2, "R-2", posted}}}};
}

// The repair itself records its steps in the mark it finishes: a copy killed while it
// repairs another's booking (after a person-account or header write and before that
// step's record) leaves the next repair to go on from there, writing nothing twice.
Row repairKilled(bool payment, int bookingStop, int repairStop)
{
    return {std::string(payment ? "Payment" : "Receipt") + "RepairKilled" + stepName(repairStop),
            {{"R-1", 100, 19}, {"R-2", 10, 1.9}},
            {},
            {payment ? payAndStop(bookingStop, 1) : bookAndStop(bookingStop, "R-3", 200, 38), kill(), repairAndStop(repairStop), kill(),
             marksLeft(1),
             repair(1, {{payment ? "Zahlungsbuchung zum Beleg \"R-1\" (DBT)" : "Buchung des Belegs \"R-3\" (DBT)", Done}})},
            payment ? End{5, 11.9, {{1, "R-1", std::nullopt, 119.0}}, 0, std::vector<const char*>{"R-1"}}
                    : End{6, 119.0 + 11.9 + 238.0, {{3, "R-3", true}}}};
}

std::vector<Row> rows()
{
    std::vector<Row> r{
        receiptKilled(RbStepAppended, false),
        receiptKilled(RbStepJournal, true),
        receiptKilled(RbStepPosted, true),
        receiptKilled(RbStepClearing, true),
        receiptKilled(RbStepLastReceipt, true),
        receiptKilled(Written + RbStepClearing, true),   // between the person account's write and its step's record
        firstReceiptKilled(RbStepClearing),
        firstReceiptKilled(Written + RbStepClearing),
        postingKilled(-1, false),
        postingKilled(-2, true),

        // A mark whose copy still books is never touched; once that copy has finished, no
        // repair is left to do.
        {"ReceiptOfALivingCopyIsLeftAlone",
         {},
         {},
         {bookAndStop(RbStepPosted, "R-1", 100, 19), repair(0), marksLeft(1),
          personAccount(0.0),   // the living copy moves the person account itself
          finish(), marksLeft(0), repair(0)},
         {2, 119.0, {{1, "R-1", true}}}},

        // A copy that ended after appending its receipt and before its mark named it: the
        // repair finds the receipt behind the count the mark holds and names it.
        {"ReceiptAppendedBeforeTheMarkNamedIt",
         {{"R-1", 100, 19}},
         {},
         {append("R-2", 200, 38, 2), handMark(), repair(1, {{"\"R-2\" (DBT) wurde zurückgenommen"}})},
         {2, 119.0, {{2, "R-2", false}}, 0, std::nullopt, "R-2"}},

        // Two copies book for the same customer; one stops inside its booking, the other
        // books on meanwhile, then the first is killed: the survivor's bookings stay and
        // the killed one's is finished by the next booking, never doubled.
        {"ReceiptOfOneOfTwoCopiesKilledMidBooking",
         {{"R-1", 100, 19}},
         {},
         {bookAndStop(RbStepPosted, "K-1", 200, 38), book("R-2", 10, 1.9, 3), kill(),
          book("R-3", 1, 0.19, 4, {{"\"K-1\" (DBT) wurde abgeschlossen"}})},
         {8,
          119.0 + 238.0 + 11.9 + 1.19,
          {{1, "R-1", true}, {2, "K-1", true}, {3, "R-2", true}, {4, "R-3", true}}}},

        // The Fibu's own repair (the next Fibu lock) rebuilds the balances; the new holder
        // of the lock then takes back the person booking whose posting ended part-way,
        // before anything reads the books.
        {"ReceiptTakenBackWhenTheFibuLockIsTaken",
         {{"R-1", 100, 19}},
         {},
         {bookAndStop(-1, "R-2", 200, 38), kill(), fibuLock({{FibuRebuilt}, {"\"R-2\" (DBT) wurde zurückgenommen"}}), marksLeft(0),
          entries(2), booksAgree(), book("R-3", 10, 1.9, 3)},
         {4, 119.0 + 11.9, {{2, "R-2", false}}}},

        // Two receipts alike in date, kind, amount, person and number: one posted, the
        // other's copy killed before its posting. The repair asks only the place its own
        // posting named, so the second stays unposted and the person account is not moved.
        {"ReceiptAlikeAPostedOneStaysUnposted",
         {{"R-1", 100, 19}},
         {},
         {bookAndStop(RbStepAppended, "R-1", 100, 19), kill(),
          repair(1, {{"\"R-1\" (DBT) wurde zurückgenommen: der Beleg bleibt ungebucht."}}), alike()},
         {2, 119.0, {{1, "R-1", true}, {2, "R-1", false}}}},

        // A repair in a copy that holds another month's journal open (its window's, an
        // import's) would read that month in place of the booking's: it leaves the mark
        // as it is, and the next repair finishes the booking from the booking's month.
        {"ReceiptRepairWaitsWhileAnotherMonthIsHeld",
         {{"R-1", 100, 19}},
         {},
         {bookAndStop(RbStepJournal, "R-2", 200, 38), kill(), repairBesideMonth(0), marksLeft(1),
          book("R-3", 10, 1.9, 3, {{Done, "\"R-2\""}})},
         {6, 119.0 + 11.9 + 238.0, {{2, "R-2", true}}, 0, std::nullopt, "R-3"}},
        {"PaymentRepairWaitsWhileAnotherMonthIsHeld",
         {{"R-1", 100, 19}},
         {},
         {payAndStop(-1, 1), kill(), repairBesideMonth(0), marksLeft(1),
          fibuLock({{FibuRebuilt}, {"Zahlungsbuchung zum Beleg \"R-1\" (DBT)", Done}})},
         {3, 0.0, {{1, "R-1", true, 119.0, true}}, 0, std::vector<const char*>{"R-1"}}},

        paymentKilled(ZbStepBegun, false),
        paymentKilled(ZbStepJournal, true),
        paymentKilled(ZbStepClearing, true),
        paymentKilled(ZbStepRecord, true),
        paymentKilled(ZbStepReceipt, true),
        paymentKilled(ZbStepHeader, true),
        paymentKilled(Written + ZbStepClearing, true),   // between a write and its step's record
        paymentKilled(Written + ZbStepReceipt, true),
        paymentKilled(Written + ZbStepHeader, true),

        // A copy killed inside the Fibu posting of its payment's journal entry leaves the
        // Fibu's mark and its own: the Fibu lock's repair rebuilds the balances and then
        // finishes the payment, whose entry the journal holds.
        {"PaymentFinishedByTheFibuRepair",
         {{"R-1", 100, 19}},
         {},
         {payAndStop(-1, 1), kill(), fibuLock({{FibuRebuilt}, {"Zahlungsbuchung zum Beleg \"R-1\" (DBT)", Done}})},
         {3, 0.0, {{1, "R-1", true, 119.0, true}}, 0, std::vector<const char*>{"R-1"}}},

        cancelKilled("SR", SrStepBegun, false),
        cancelKilled("SR", SrStepRemoved, true),
        cancelKilled("SR", SrStepRelinked, true),
        cancelKilled("SR", SrStepSimple, true),
        cancelKilled("SR", SrStepJournal, true),
        cancelKilled("SR", SrStepClearing, true),
        cancelKilled("SZ", SzStepBegun, false),
        cancelKilled("SZ", SzStepMarked, true),
        cancelKilled("SZ", SzStepReceipt, true),
        cancelKilled("SZ", SzStepHeader, true),
        cancelKilled("SZ", SzStepRemoved, true),
        cancelKilled("SZ", SzStepJournal, true),
        cancelKilled("SZ", SzStepClearing, true),
        cancelKilled("SR", Written + SrStepClearing, true),   // between a write and its step's record
        cancelKilled("SZ", Written + SzStepReceipt, true),
        cancelKilled("SZ", Written + SzStepHeader, true),
        cancelKilled("SZ", Written + SzStepClearing, true),

        repairKilled(false, RbStepPosted, Written + RbStepClearing),
        repairKilled(true, ZbStepJournal, Written + ZbStepClearing),
        repairKilled(true, ZbStepReceipt, Written + ZbStepHeader),
    };
    return r;
}

} // namespace

namespace {

// of one customer, booked and posted in March.
struct TwoReceipts : PostDir {
    int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    TwoReceipts()
    {
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-1", kd, 100, 19)), 1);
        EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-2", kd, 10, 1.9)), 2);
    }
    // A copy running helper (args) stops where they say and is killed there.
    void killedAt(const char* helper, const QStringList& args) const
    {
        closeBooks();
        auto copy = rt::test::spawnHelper(helper, dir, args);
        ASSERT_TRUE(copy->ready());
        copy->kill();
    }
};

// Another copy's removal of receipt 1, already past its own repair: the receipts behind
// it move up one place and the payments follow their receipts.
void firstReceiptRemoved()
{
    RbHead.Gruppe = "DBT";
    RbFile("ot", 1, Y, 0);
    ASSERT_EQ(RbFile("deldat", 1, Y, 1), 1);
    RbFile("ct", 1, Y, 0);
    ZbHead.Gruppe = "DBT";
    ASSERT_EQ(RBX_U::ZbRelink(1, Y).read, QV_STD::Read::Found);
    closeBooks();
}

// The repair of the group's left bookings tells one box naming what it did.
void repairedSaying(const char* text)
{
    MsgScript told;
    told.add(rt::test::Expect(text));
    EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 1);
}

} // namespace

// A payment copy ended between the append of its payment record and the record of that
// step; meanwhile another copy's cancellation, already past its own repair, took an
// earlier payment out of the book, so the record stands one place up. The repair finds it
// there by who it is and appends it no second time.
TEST(PaymentRepairFindsItsRecord, MovedUpByAnEarlierPaymentsRemoval)
{
    TwoReceipts d;
    paytest::prepare("DBT", 1, rt::PackedDate(Y, 3, 20));
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    d.killedAt("zb-pay-and-stop", {QString::number(ZbStepRecord), "DBT", "2", "21"});
    ASSERT_EQ(paytest::paymentCount("DBT"), 2);

    // The step the mark names goes back to the one before the record.
    const QStringList left = marks(d);
    ASSERT_EQ(left.size(), 1);
    QFile mark(QDir(d.year(1, Y)).filePath(left[0]));
    ASSERT_TRUE(mark.open(QIODevice::ReadWrite));
    const QByteArray line = mark.readLine();
    QList<QByteArray> fields = line.trimmed().split(';');
    ASSERT_EQ(fields.value(5), QByteArray::number(ZbStepRecord));
    fields[5] = QByteArray::number(ZbStepClearing);
    ASSERT_TRUE(mark.seek(0));
    mark.write(fields.join(';').leftJustified(line.size() - 2, ' '));
    mark.close();

    ZbHead.Gruppe = "DBT";
    ZbFile("ot", 1, Y, 0);
    ASSERT_EQ(ZbFile("deldat", 1, Y, 1), 1);
    ZbFile("ct", 1, Y, 0);
    closeBooks();

    repairedSaying("Zahlungsbuchung zum Beleg \"R-2\" (DBT)");
    closeBooks();
    ASSERT_EQ(paytest::paymentCount("DBT"), 1) << "the payment record stands once";
    EXPECT_EQ(paytest::payment("DBT", 1).BelNr.str().trimmed(), "R-2");
    EXPECT_NEAR(paytest::stored("DBT", 2).Bezahlt, 11.9, 0.001);
}

// A payment copy ended after its journal entry and before its payment record; meanwhile
// another copy's removal moved the paid receipt up. The record the repair appends names
// the receipt where it stands now.
TEST(PaymentRepairFindsItsRecord, AppendedWithTheLinkOfItsReceiptAsItStandsNow)
{
    TwoReceipts d;
    d.killedAt("zb-pay-and-stop", {QString::number(ZbStepClearing), "DBT", "2", "21"});
    ASSERT_EQ(paytest::paymentCount("DBT"), 0);
    firstReceiptRemoved();

    repairedSaying("Zahlungsbuchung zum Beleg \"R-2\" (DBT)");
    closeBooks();
    ASSERT_EQ(paytest::paymentCount("DBT"), 1);
    EXPECT_EQ(paytest::payment("DBT", 1).BelIdx, 1) << "the payment names its receipt where it stands now";
    EXPECT_NEAR(paytest::stored("DBT", 1).Bezahlt, 11.9, 0.001);
    EXPECT_TRUE(marks(d).isEmpty());
}

// A cancellation copy ended before its removal began; meanwhile another copy's removal
// took an earlier receipt out, so the receipt stands one place up. The repair finds it
// there by who it is: the cancellation is taken back and its entries stay in the journal.
TEST(CancelRepairFindsItsRecord, AReceiptMovedUpStaysInItsBook)
{
    TwoReceipts d;
    d.killedAt("st-cancel-and-stop", {QString::number(SrStepBegun), "SR", "DBT", "2"});
    firstReceiptRemoved();

    repairedSaying("Löschung des Belegs \"R-2\" (DBT) wurde zurückgenommen");
    closeBooks();
    EXPECT_EQ(paytest::stored("DBT", 1).BelNr.str().trimmed(), "R-2");
    EXPECT_GT(FIBU_U::JrnFindReceipt(1, paytest::stored("DBT", 1)).place, 0) << "its entries stay in the journal";
    EXPECT_TRUE(marks(d).isEmpty());
}

// A payment's cancellation ended after the payment was marked in its book; meanwhile the
// removal of a receipt before the paid one changed the payment's link. The repair finds
// the marked payment by who it is and takes it out of its book.
TEST(CancelRepairFindsItsRecord, AMarkedPaymentWithAChangedLinkLeavesItsBook)
{
    TwoReceipts d;
    paytest::prepare("DBT", 2, rt::PackedDate(Y, 3, 20));
    ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    d.killedAt("st-cancel-and-stop", {QString::number(SzStepHeader), "SZ", "DBT", "1"});
    firstReceiptRemoved();
    ASSERT_EQ(paytest::payment("DBT", 1).BelIdx, 1) << "the payment follows its receipt";

    repairedSaying("Löschung der Zahlung zum Beleg \"R-2\" (DBT) über 11,90 wurde abgeschlossen");
    closeBooks();
    EXPECT_EQ(paytest::paymentCount("DBT"), 0) << "the marked payment has left its book";
    EXPECT_NEAR(paytest::stored("DBT", 1).Bezahlt, 0.0, 0.001);
    EXPECT_TRUE(marks(d).isEmpty());
}

// A mark kept for the repair (a cancellation whose journal delete was refused) stays as
// it is when the same copy begins its next booking of that kind: the new mark takes a
// name of its own and goes when its booking is done.
TEST(BookingMarkNames, AMarkKeptForTheRepairIsNeverOpenedOver)
{
    PostDir d;
    const QDir dir(d.year(1, Y));
    QByteArray kept;
    {
        BookingMark first("DBT", 1, Y, QStringLiteral("SR"), {QByteArray("first")});
        ASSERT_TRUE(first.ok());
        first.step(7, SrStepJournal);
        first.keep();
        QFile f(first.path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        kept = f.readAll();
    }
    ASSERT_EQ(marks(d).size(), 1);
    const QString keptName = marks(d).first();
    {
        BookingMark second("DBT", 1, Y, QStringLiteral("SR"), {QByteArray("second")});
        ASSERT_TRUE(second.ok());
        second.step(9, SrStepBegun);
        EXPECT_EQ(marks(d).size(), 2);
        EXPECT_NE(QFileInfo(second.path()).fileName(), keptName);
    }
    ASSERT_EQ(marks(d), QStringList{keptName});
    QFile f(dir.filePath(keptName));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kept) << "the kept mark still names its own booking";
}

INSTANTIATE_TEST_SUITE_P(BookingRepair, Killed, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& i) { return i.param.name; });
