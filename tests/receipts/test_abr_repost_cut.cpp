// The settlement's SOLL/IST re-posting of March run again after the month changed, cut
// at each of its writes in turn by another copy's end: the earlier re-postings go and
// the new ones come as one booking. After the next open the month holds the earlier
// lines or the new ones, whole, never neither nor a mix, and a box tells what was left;
// run again, the month holds the new lines once.
#include "AbrTestSupport.h"

#include "../common/BooksCheck.h"

#include "ADRABR_post.h"
#include "FIBU_F.h"

#include <gtest/gtest.h>

#include <QDir>

using abrtest::beleg;
using rbxtest::BookYear;
using rbxtest::journal;
using rt::PackedDate;

namespace {

const PackedDate Mar1{124, 3, 1}, Mar5{124, 3, 5}, Mar31{124, 3, 31};

struct Month : abrtest::AbrDir {
    Month() : AbrDir("DBT")
    {
        writeList("FBK", rbxtest::fbkRows(true));
        writeList("UMSK", {{"ERL", "Erlöse 19%", "8400", "8400", "1", "1"}});
    }
    // The re-posting of March as the automatic run books it.
    void repost() const
    {
        AbrPost a;
        a.AdrTyp = group;
        prepare(a, Mar1, Mar31);
        ASSERT_EQ(a.CalcAbr(), 0);
        a.AutoIstFlag = -1;
        a.BookUmbuchung();
    }
    // March re-posted once, then changed by a second invoice: the re-posting is due again.
    void reposted()
    {
        receipts(BookYear, {beleg(Mar5, "ERL", 100, 19)});
        repost();
        receipts(BookYear, {beleg(Mar5, "ERL", 50, 9.5)});
    }
    QStringList marks() const { return QDir(year(1, BookYear)).entryList({"??MK*"}, QDir::Files); }
};

// The re-posting lines of the month's journal (accounts, amount, text), sorted.
QStringList rePostings()
{
    QStringList out;
    for (const QString& e : journal(3))
        if (e.contains("*Umsatz")) out << e;
    out.sort();
    return out;
}

} // namespace

TEST(RePostingCut, TheNextOpenFinishesItAndRunAgainPostsEachLineOnce)
{
    // What the re-posting books when nothing cuts it.
    QStringList now;
    {
        Month ref;
        ref.reposted();
        ref.repost();
        now = rePostings();
    }
    int points = 0, finished = 0, untouched = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        Month m;
        m.reposted();
        const QStringList earlier = rePostings();
        ASSERT_EQ(earlier.size(), 2);
        ASSERT_EQ(now.size(), 2);
        ASSERT_NE(now, earlier);

        auto copy = rt::test::spawnHelper("write-kill", m.dir, QStringList{QString::number(k), "abr-repost", "DBT"});
        ASSERT_TRUE(copy->ready());
        if (!copy->send("writes").isEmpty()) {
            copy->finish();
            EXPECT_EQ(rePostings().join("\n"), now.join("\n"));
            break;
        }
        ++points;
        const bool noteLeft = rbxtest::noteWritten(m.year(1, BookYear), "UBMK*");

        // The next open: whoever takes the Fibu lock repairs first.
        QStringList boxes;
        {
            rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
                boxes << r.text;
                return rt::DialogReply{rt::Answer::Ok, {}, {}};
            });
            ASSERT_EQ(FIBU_F::FibuLock(1, 1, BookYear), 1);
            FIBU_F::FibuLock(0, 1, BookYear);
        }
        EXPECT_TRUE(m.marks().isEmpty()) << qPrintable(m.marks().join(","));
        const QStringList after = rePostings();
        if (noteLeft) {
            ++finished;
            EXPECT_EQ(after.join("\n"), now.join("\n")) << "the cut re-posting is finished whole";
            EXPECT_TRUE(boxes.join("\n").contains("Die unterbrochene Soll/Ist-Umbuchung 03/2024 (DBT) wurde abgeschlossen"))
                << qPrintable(boxes.join("\n"));
        } else {
            // Cut before its note or after its end: the earlier lines or the new ones, whole.
            if (after != now) {
                ++untouched;
                EXPECT_EQ(after.join("\n"), earlier.join("\n"));
            }
        }

        // Run again: each new line once, the earlier ones gone.
        m.repost();
        EXPECT_EQ(rePostings().join("\n"), now.join("\n"));
        EXPECT_TRUE(m.marks().isEmpty());
        bookscheck::expectBooksAgree(int(rbxtest::ChartRows.size()), 1, BookYear);
        if (HasFailure()) break;
    }
    EXPECT_GT(points, 5);
    EXPECT_GT(finished, 0);
    std::printf("re-posting cut at %d writes: %d finished from its note at the next open, %d left as before\n", points,
                finished, untouched);
}
