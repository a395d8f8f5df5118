// A cancellation of the person books killed inside the delete of its journal entries: the
// move that takes an entry out of the month journal has noted itself in the year's
// posting mark and the copy ends there. Each piece of work of the person books that
// repairs first (the receipt book's open, a new receipt, a payment, the Fibu lock) then
// finishes the cancellation: the month holds every entry but the cancelled ones, once,
// and the receipt book, the payment book, the person account and the journal agree.
#include "PaymentTestSupport.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace RBX_F;
using rbxtest::BookYear;
using rbxtest::PostDir;
using rbxtest::clearing;

namespace {

constexpr int Y = BookYear;

// The piece of work that repairs first.
enum class Path { BookOpen, NewReceipt, Payment, FibuLock };

std::string pathName(Path p)
{
    switch (p) {
    case Path::BookOpen: return "BookOpen";
    case Path::NewReceipt: return "NewReceipt";
    case Path::Payment: return "Payment";
    case Path::FibuLock: return "FibuLock";
    }
    return "";
}

// Receipts R-1..R-5 of 1 March (a main and a VAT entry each), R-2 and R-4 paid on 20
// March (one entry each): March holds VAT, ..., R-5, R-5 VAT, P(R-2), P(R-4).
// A receipt's entries go from the back (VAT first), each a move of its own: its note,
// each entry behind it, the header.
struct Cut {
    const char* kind;
    int n;
    int write;            // the journal move's write the copy is killed at
    const char* cancelled;
    QStringList receipts;
    QStringList payments;
    std::vector<int> goneEntries;   // places in March as booked
};

std::vector<Cut> cuts()
{
    const QStringList all{"R-1", "R-2", "R-3", "R-4", "R-5"};
    auto without = [&](const QString& r) {
        QStringList l = all;
        l.removeAll(r);
        return l;
    };
    std::vector<Cut> rows;
    // the VAT entry's move writes the note, 10 entries, the header (0..11); the
    // main entry's move begins at 12.
    for (int w : {0, 1, 11, 12, 13})
        rows.push_back({"SR", 1, w, "R-1", without("R-1"), {"R-2", "R-4"}, {1, 2}});
    // 6 entries move behind its VAT entry (0..7), the main entry's note is 8.
    for (int w : {0, 1, 7, 8})
        rows.push_back({"SR", 3, w, "R-3", without("R-3"), {"R-2", "R-4"}, {5, 6}});
    // 2 entries move behind its VAT entry (0..3), the main entry's note is 4.
    for (int w : {0, 3, 4})
        rows.push_back({"SR", 5, w, "R-5", without("R-5"), {"R-2", "R-4"}, {9, 10}});
    // The payment of R-2: its entry is the 11th, one entry moves (0..2).
    for (int w : {0, 1, 2})
        rows.push_back({"SZ", 1, w, "R-2", all, {"R-4"}, {11}});
    return rows;
}

struct Case {
    Cut cut;
    Path path;
};

std::string caseName(const Case& c)
{
    return std::string(c.cut.kind) + std::to_string(c.cut.n) + "KilledAtJournalWrite" + std::to_string(c.cut.write)
        + "ThenRepairedBy" + pathName(c.path);
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const Cut& c : cuts())
        for (Path p : {Path::BookOpen, Path::NewReceipt, Path::Payment, Path::FibuLock}) all.push_back({c, p});
    return all;
}

void PrintTo(const Case& c, std::ostream* os) { *os << caseName(c); }

class CancelJournalKilled : public ::testing::TestWithParam<Case> {};

TEST_P(CancelJournalKilled, TheRepairDeletesOnlyTheCancelledEntries)
{
    const Cut& c = GetParam().cut;
    const Path path = GetParam().path;
    PostDir d;
    rt::test::Restore<int> mdt(MDT_F::MdtNr, 1);
    const int kd = PostDir::address("DBT", "KD001", "Kunde GmbH");
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(paytest::book("DBT", paytest::receipt(QStringLiteral("R-%1").arg(i), kd, 100.0 * i, 19.0 * i)), i);
    for (int n : {2, 4}) {
        paytest::prepare("DBT", n, rt::PackedDate(Y, 3, 20));
        ASSERT_EQ(paytest::bookPayment("DBT"), 1);
    }
    paytest::closeBooks();
    const QStringList booked = rbxtest::journal(3);
    ASSERT_EQ(booked.size(), 12);
    QStringList kept;
    for (int i = 0; i < booked.size(); ++i)
        if (std::find(c.goneEntries.begin(), c.goneEntries.end(), i + 1) == c.goneEntries.end()) kept << booked[i];

    auto copy = rt::test::spawnHelper("cancel-journal-and-stop", d.dir,
                                      {c.kind, "DBT", QString::number(c.n), QString::number(c.write)});
    ASSERT_TRUE(copy->ready());
    ASSERT_FALSE(QDir(d.year(1, Y)).entryList({"FPOST*"}, QDir::Files).isEmpty()) << "the copy stopped inside its move";
    copy->kill();

    QStringList told;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            told << r.text;
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        switch (path) {
        case Path::BookOpen:
            EXPECT_EQ(RbRepairBookings("DBT", 1, Y), 1);
            break;
        case Path::NewReceipt:
            EXPECT_EQ(paytest::book("DBT", paytest::receipt("R-6", kd, 10, 1.9)), int(c.receipts.size()) + 1);
            break;
        case Path::Payment: {
            const int n = int(c.receipts.indexOf(c.cancelled == QStringLiteral("R-3") ? "R-5" : "R-3")) + 1;
            ASSERT_GE(n, 1);
            paytest::prepare("DBT", n, rt::PackedDate(Y, 3, 21));
            EXPECT_EQ(paytest::bookPayment("DBT"), 1);
            break;
        }
        case Path::FibuLock:
            EXPECT_EQ(FIBU_F::FibuLock(1, 1, Y), 1);
            FIBU_F::FibuLock(0, 1, Y);
            break;
        }
        paytest::closeBooks();
    }
    const QString all = told.join("\n");
    EXPECT_TRUE(all.contains("\"" + QString::fromUtf8(c.cancelled) + "\"") && all.contains("wurde abgeschlossen"))
        << qPrintable(all);
    EXPECT_FALSE(all.contains("beschädigt")) << qPrintable(all);
    EXPECT_TRUE(QDir(d.year(1, Y)).entryList({"??MK*", "FPOST*", "*.MOV"}, QDir::Files).isEmpty());

    // The month as booked without the cancelled entries, in their order, then what the
    // path booked itself.
    const QStringList month = rbxtest::journal(3);
    const int added = path == Path::NewReceipt ? 2 : path == Path::Payment ? 1 : 0;
    ASSERT_EQ(month.size(), kept.size() + added) << qPrintable(month.join('\n'));
    EXPECT_EQ(month.mid(0, kept.size()), kept);
    EXPECT_EQ(paytest::receiptNumbers(), c.receipts + (path == Path::NewReceipt ? QStringList{"R-6"} : QStringList()));
    QStringList paid = c.payments;
    if (path == Path::Payment) paid << (c.cancelled == QStringLiteral("R-3") ? "R-5" : "R-3");
    EXPECT_EQ(paytest::paymentNumbers(), paid);
    EXPECT_NEAR(paytest::vrrMonth("DBT", kd, 3), clearing(), 0.001) << "the person account moved once";
    paytest::closeBooks();
    paytest::expectReceiptsAgree("DBT");
    paytest::expectBooksAgree();
}

INSTANTIATE_TEST_SUITE_P(EveryPath, CancelJournalKilled, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return caseName(i.param); });

} // namespace
