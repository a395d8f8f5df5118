// Postings of a period settlement: the SOLL/IST re-posting by group, the VAT corrections,
// the deletion of an earlier re-posting, the checks before a run, the Fibu lock and the
// settings file of the settlement window.
#include "AbrTestSupport.h"

#include "../common/BooksCheck.h"

#include "ADRABR_post.h"
#include "FBABRBTR_data.h"
#include "FIBU_U.h"

#include <gtest/gtest.h>

#include <QFile>

using abrtest::AbrDir;
using abrtest::beleg;
using abrtest::zahlung;
using rbxtest::BookYear;
using rbxtest::journal;
using rt::Answer;
using rt::PackedDate;
using rt::test::MsgScript;

namespace {

const PackedDate Feb10{124, 2, 10}, Mar1{124, 3, 1}, Mar5{124, 3, 5}, Mar10{124, 3, 10}, Mar30{124, 3, 30},
    Mar31{124, 3, 31};

struct Abr : AbrDir {
    AbrPost a;
    explicit Abr(const QString& g) : AbrDir(g)
    {
        writeList("UMSK", {{"ERL", "Erlöse 19%", "8400", "8400", "1", "1"},
                           {"MTE", "Miete", "8105", "8105", "0", "1"},
                           {"MTE1", "Miete 19%", "8106", "8106", "1", "1"},
                           {"NOAC", "Ohne Konto", "8999", "8999", "1", "2"}});
        a.AdrTyp = g;
    }
    void fbk(bool ust1, bool uasf)
    {
        auto rows = rbxtest::fbkRows(ust1);
        rows.push_back({"SKT", "Skonto", "8520", "8520", "1", "0"});
        if (uasf) rows.push_back({"UASF", "Umsatzausfall", "1590", "1590", "0", "0"});
        writeList("FBK", rows);
    }
    // A settlement of the range, computed.
    void settle(PackedDate von = Mar1, PackedDate bis = Mar31)
    {
        prepare(a, von, bis);
        ASSERT_EQ(a.CalcAbr(), 0);
    }
    // A journal entry that is no re-posting: booking code 8 as month-end entries have.
    static void otherEntry(const QString& text)
    {
        fibutest::setEntry(3, 31, 10, rbxtest::key("1200"), rbxtest::key("8400"), 8, 0, 0, BookYear, text);
        ASSERT_EQ(FIBU_U::JrnPostRec(1), 1);
    }
    ~Abr() { bookscheck::expectBooksAgree(int(rbxtest::ChartRows.size()), 1, BookYear); }
};

} // namespace

TEST(AbrPost, RePostingLinesByCase)
{
    struct Case {
        const char* name;
        const char* group;
        bool ust1, uasf;
        std::vector<RBX_F::RbRecord> receipts;   // the first is record 1 of the year
        std::vector<RBX_F::ZbRecord> payments;
        QStringList lines;
    };
    const Case cases[] = {
        {"tenant SOLL above IST, UST1 for MTE1", "MTR", true, false, {beleg(Mar5, "MTE1", 100, 19)}, {},
         {"8106/1410 119.00 *Mietausfall MÄRZ 2024 MTE1|8 -0 kst0",
          "1777/8106 19.00 *>UstC/*Mietausfall MÄRZ 2024 MTE1|8 -0 kst0"}},
        {"tenant without UST1 takes UST", "MTR", false, false, {beleg(Mar5, "MTE1", 100, 19)}, {},
         {"8106/1410 119.00 *Mietausfall MÄRZ 2024 MTE1|8 -0 kst0",
          "1776/8106 19.00 *>UstC/*Mietausfall MÄRZ 2024 MTE1|8 -0 kst0"}},
        {"customer IST above SOLL, VRRD", "DBT", true, false, {beleg(Feb10, "ERL", 100, 19)},
         {zahlung(Mar10, 1, Feb10, 119)},
         {"1400/8400 119.00 *Umsatzerlös (Ist) MÄR 2024 ERL|8 -0 kst0",
          "8400/1776 19.00 *>UstC/*Umsatzerlös (Ist) MÄR 2024 ERL|8 -0 kst0"}},
        {"customer IST above SOLL, UASF", "DBT", true, true, {beleg(Feb10, "ERL", 100, 19)},
         {zahlung(Mar10, 1, Feb10, 119)},
         {"1590/8400 119.00 *Umsatzerlös (Ist) MÄR 2024 ERL|8 -0 kst0",
          "8400/1776 19.00 *>UstC/*Umsatzerlös (Ist) MÄR 2024 ERL|8 -0 kst0"}},
        {"difference 0 gives no line", "DBT", true, false, {beleg(Mar5, "ERL", 100, 19)},
         {zahlung(Mar10, 1, Mar5, 119)}, {}},
        {"VAT 0 gives only the gross line", "DBT", true, false, {beleg(Mar5, "MTE", 100, 0)}, {},
         {"8105/1400 100.00 *Umsatzausfall MÄR 2024 MTE|8 -0 kst0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Abr d(c.group);
        d.fbk(c.ust1, c.uasf);
        d.receipts(BookYear, c.receipts);
        d.payments(BookYear, c.payments);
        d.settle();
        d.a.AutoIstFlag = -1;
        d.a.BookUmbuchung();
        EXPECT_EQ(journal(3), c.lines);
    }
}

TEST(AbrPost, QuestionNoPostsNothingAndOtherGroupsPostNothing)
{
    Abr d("DBT");
    d.fbk(true, false);
    d.receipts(BookYear, {beleg(Mar5, "ERL", 100, 19)});
    d.settle();
    {
        MsgScript boxes{{"Buchung SOLL/IST-Umbuchungen?", Answer::No}};
        d.a.BookUmbuchung();
    }
    EXPECT_TRUE(journal(3).isEmpty());
    // Suppliers have no re-posting.
    d.a.AdrTyp = "KRD";
    d.a.AutoIstFlag = -1;
    d.a.BookUmbuchung();
    EXPECT_TRUE(journal(3).isEmpty());
}

TEST(AbrPost, VatCorrectionsOfDiscounts)
{
    Abr d("DBT");
    d.fbk(true, false);
    d.receipts(BookYear, {beleg(Mar5, "ERL", 100, 19)});
    d.settle();
    // Without discounts and extraordinary items mode 1 writes nothing.
    d.a.BookAbrechnung(1);
    EXPECT_TRUE(journal(3).isEmpty());
    d.payments(BookYear, {zahlung(Mar10, 1, Mar5, 11.90, "SKT")});
    d.settle();
    d.a.BookAbrechnung(1);
    EXPECT_EQ(journal(3), QStringList{"1776/8520 1.90 >UStC.,*Nachlaß MÄRZ 2024|8 -0 kst0"});
    // Other modes post nothing.
    d.a.BookAbrechnung(2);
    EXPECT_EQ(journal(3).size(), 1);
}

TEST(AbrPost, NotAMonthGivesMessage21)
{
    Abr d("DBT");
    d.fbk(true, false);
    d.receipts(BookYear, {beleg(Mar5, "ERL", 100, 19)});
    d.settle(Mar1, Mar30);
    MsgScript boxes{{"Buchungen sind nur bei einer Monatsabrechnung erlaubt!"}};
    d.a.AutoIstFlag = -1;
    d.a.BookUmbuchung();
    EXPECT_TRUE(journal(3).isEmpty());
}

TEST(AbrPost, AFailingLinePostsNothingAndIsNamed)
{
    {
        // The group NOAC books on 8999, which the chart lacks; ERL would be fine.
        Abr d("DBT");
        d.fbk(true, false);
        d.receipts(BookYear, {beleg(Mar5, "ERL", 50, 9.5), beleg(Mar5, "NOAC", 100, 19)});
        d.settle();
        d.a.AutoIstFlag = -1;
        MsgScript boxes{{"Konto '8999'"},
                        {"Buchung \"*Umsatzausfall MÄR 2024 NOAC\": Konto nicht im Kontenplan.\r\n"
                         "Es wurde nichts gebucht."}};
        d.a.BookUmbuchung();
        EXPECT_TRUE(journal(3).isEmpty());
    }
    {
        // 89 entries leave room for one line; the settlement needs two.
        Abr d("DBT");
        d.fbk(true, false);
        for (int i = 0; i < 89; ++i) Abr::otherEntry(QStringLiteral("Eintrag %1").arg(i));
        d.receipts(BookYear, {beleg(Mar5, "ERL", 100, 19)});
        d.settle();
        d.a.AutoIstFlag = -1;
        MsgScript boxes{{"Im Journal MÄRZ 2024 sind 89 von 90 Buchungen belegt, die Abrechnung braucht 2 weitere."
                         "\r\nEs wurde nichts gebucht."}};
        d.a.BookUmbuchung();
        EXPECT_EQ(journal(3).size(), 89);
    }
}

TEST(AbrPost, RunAgainDeletesOnlyItsOwnLines)
{
    Abr d("DBT");
    d.fbk(true, false);
    d.receipts(BookYear, {beleg(Mar5, "ERL", 100, 19)});
    d.payments(BookYear, {zahlung(Mar10, 1, Mar5, 11.90, "SKT")});
    d.settle();
    Abr::otherEntry(QStringLiteral("Monatsabschluß udf"));
    d.a.BookAbrechnung(1);
    const QStringList own = {"8400/1400 119.00 *Umsatzausfall MÄR 2024 ERL|8 -0 kst0",
                             "1776/8400 19.00 *>UstC/*Umsatzausfall MÄR 2024 ERL|8 -0 kst0"};
    QStringList expected = journal(3);
    ASSERT_EQ(expected.size(), 2);
    expected += own;
    {
        MsgScript boxes{{"Buchung SOLL/IST-Umbuchungen?", Answer::Yes}};
        d.a.BookUmbuchung();
    }
    EXPECT_EQ(journal(3), expected);
    {
        MsgScript boxes{{"Buchung SOLL/IST-Umbuchungen?", Answer::Yes},
                        {"Es liegen bereits Umbuchungen vor. Sollen diese jetzt gelöscht werden?", Answer::No},
                        {"Es wurden bereits Umbuchungen vorgenommen!\r\n"
                         "Für die erneute Durchführung müssen diese zuvor gelöscht werden."}};
        d.a.BookUmbuchung();
    }
    EXPECT_EQ(journal(3), expected);
    {
        MsgScript boxes{{"Buchung SOLL/IST-Umbuchungen?", Answer::Yes},
                        {"Es liegen bereits Umbuchungen vor.", Answer::Yes}};
        d.a.BookUmbuchung();
    }
    EXPECT_EQ(journal(3), expected);
    // The automatic run deletes and posts again without a question.
    d.a.AutoIstFlag = -1;
    d.a.BookUmbuchung();
    EXPECT_EQ(journal(3), expected);
}

// Another copy, working without the Fibu lock, is half way through taking an earlier
// entry out of the month while the delete of the re-postings runs; it ends while the
// delete waits for the year's posting mark. The delete finds its lines again under the
// mark, once that move is finished, and deletes them and nothing else.
class AbrPostBesideAMove : public ::testing::TestWithParam<int> {};

TEST_P(AbrPostBesideAMove, DeletesItsOwnLinesWhereTheMoveLeftThem)
{
    Abr d("DBT");
    d.fbk(true, false);
    d.receipts(BookYear, {beleg(Mar5, "ERL", 100, 19)});
    d.payments(BookYear, {zahlung(Mar10, 1, Mar5, 11.90, "SKT")});
    d.settle();
    Abr::otherEntry(QStringLiteral("Monatsabschluß A"));
    Abr::otherEntry(QStringLiteral("Monatsabschluß B"));
    d.a.AutoIstFlag = -1;
    d.a.BookUmbuchung();
    const QStringList posted = journal(3);
    ASSERT_EQ(posted.size(), 4);
    ASSERT_TRUE(posted[2].contains("*Umsatzausfall")) << qPrintable(posted.join("\n"));

    // The copy takes out the first entry and stops at write GetParam() of the move,
    // holding the year's posting mark; it ends at the box that says so.
    auto copy = rt::test::spawnHelper("jrn-remove-and-stop", d.dir, QStringList{"3", "1", QString::number(GetParam())});
    ASSERT_TRUE(copy->ready());
    QStringList told;
    bool killed = false;
    {
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            told << r.text;
            if (killed || !r.text.contains("gesperrt")) return rt::DialogReply{rt::Answer::Ok, {}, {}};
            copy->kill();
            killed = true;
            return rt::DialogReply{rt::Answer::Retry, {}, {}};
        });
        EXPECT_EQ(d.a.DelUmbuchung(), 1);
    }
    EXPECT_TRUE(killed) << "the delete waited for the copy's mark: " << qPrintable(told.join("\n"));
    EXPECT_EQ(journal(3).join("\n"), posted[1]) << "the copy's move is finished and the re-postings alone are gone";
}

// The mark's note alone; the note and the first entry moved.
INSTANTIATE_TEST_SUITE_P(Writes, AbrPostBesideAMove, ::testing::Values(0, 1));

TEST(AbrPost, LockOfTheJournalWindowOrAnotherCopyPostsNothing)
{
    Abr d("DBT");
    d.fbk(true, false);
    d.receipts(BookYear, {beleg(Mar5, "ERL", 100, 19)});
    d.settle();
    d.a.AutoIstFlag = -1;
    d.a.BookUmbuchung();
    const QStringList posted = journal(3);
    ASSERT_EQ(posted.size(), 2);
    {
        // A journal window of this copy books under the one lock of the copy.
        const auto saved = FIBU_F::WindowLockQuery;
        FIBU_F::WindowLockQuery = [] { return true; };
        MsgScript boxes{{"Buchhaltung wird bearbeitet!"}, {"Buchhaltung wird bearbeitet!"}};
        d.a.BookAbrechnung(3);
        EXPECT_EQ(d.a.DelUmbuchung(), 0);
        FIBU_F::WindowLockQuery = saved;
    }
    EXPECT_EQ(journal(3), posted);
    {
        auto other = rt::test::spawnHelper("fibu-lock", d.dir, 1, BookYear);
        MsgScript boxes{{"Buchhaltung wird bearbeitet!", Answer::Cancel},
                        {"Es wurden bereits Umbuchungen vorgenommen!"}};
        d.a.BookUmbuchung();
    }
    EXPECT_EQ(journal(3), posted);
}

TEST(AbrPost, SettingsFile)
{
    AbrDir d("MTR");
    AbrPost a;
    a.AdrTyp = "MTR";
    const QString path = d.mdt(1, "MTRABR.CFG");
    struct Case {
        const char* name;
        QByteArray bytes;
        int option;
    } cases[] = {
        {"missing file", QByteArray(), 0},
        {"three bytes", QByteArray("JX\x16", 3), 0},
        {"option on", QByteArray("JX\x16\x27\xff\xff", 6), -1},
        {"option 5 is off", QByteArray("JX\x16\x27\x05\x00", 6), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        if (!c.bytes.isNull()) rt::test::writeAll(path, c.bytes);
        a.IstOption = 7;
        a.CfgData("init");
        EXPECT_EQ(a.CfgData("load"), 1);
        EXPECT_EQ(a.IstOption, c.option);
    }
    a.IstOption = -1;
    QFile::remove(path);
    EXPECT_EQ(a.CfgData("save"), 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("JX\x16\x27\xff\xff", 6));
    EXPECT_EQ(RBX_F::RbHead.Gruppe.str(), "MTR");
}
