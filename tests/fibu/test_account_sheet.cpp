// The account sheet: which entries of the month journals it lists, its running numbers,
// opening balance, sums and closing balance, the entry limit, and reading and rewriting
// the journal entry behind one sheet entry.
#include "ADR_F.h"
#include "FBKONTO_sheet.h"
#include "PostingTestSupport.h"
#include "QV_STD.h"

#include <QFile>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using fibutest::Year;

namespace {

constexpr int Kto = 5;       // the sheet's account
constexpr int Gegen = 6;
constexpr int Bank = 7;
constexpr int VrrD = 9;      // customer clearing account

struct E {
    int per, an;
    double betrag;
    const char* text;
    int utyp = 0, uidx = 0;
};

void writeMonth(int per, const std::vector<E>& entries)
{
    FIBU_F::JrnFile("open", 1, Year, per, 0);
    for (std::size_t j = 0; j < entries.size(); ++j) {
        const E& e = entries[j];
        fibutest::setEntry(1, 1 + int(j), e.betrag, e.per, e.an, 0, e.utyp, e.uidx, Year, QString::fromUtf8(e.text));
        FIBU_F::Jrn.Kst[0] = char(1);
        FIBU_F::JrnFile("put", 1, Year, per, int(j) + 1);
    }
    FIBU_F::JrnHead.Anz = qint16(entries.size());
    FIBU_F::JrnFile("put", 1, Year, per, 0);
    FIBU_F::JrnFile("close", 1, Year, per, 0);
}

void putBalance(int per, int key, double v)
{
    FIBU_F::SldWert = v;
    FIBU_F::SldFile("put", 1, Year, per, key);
}

// A client company with month journals of periods 0, 1, 2 and 13, a balance file and
// the clearing account of customer 3.
struct SheetBooks : fibutest::FibuDir {
    KtbSheet s;
    SheetBooks()
    {
        QV_STD::WhgModus = 0;
        writeMonth(0, {{Kto, Gegen, 100, "Vortrag Kasse"}, {Gegen, Bank, 10, "Vortrag"}, {Bank, Kto, 30, "vortrag"}});
        writeMonth(1, {{Kto, Gegen, 10, "Miete Januar"},
                       {Gegen, Kto, 4, "Büro-Material/Papier"},
                       {VrrD, Gegen, 50, "Rechnung Meier", 'D', 3},
                       {Kto, Gegen, 20, "miete feb", 'D', 3}});
        writeMonth(2, {{Kto, Bank, 5, "MIETE Januar Nachz", 'W', 2}, {Bank, Kto, 1, "Gebühr", 'D', 4}});
        writeMonth(13, {{Gegen, Kto, 2, "Abschluss"}});
        FIBU_F::SldFile("open", 1, Year, 0, 0);
        putBalance(0, Kto, 70);
        putBalance(1, Kto, 26);
        putBalance(2, Kto, 4);
        putBalance(13, Kto, -2);
        putBalance(0, VrrD, 999);   // the clearing account's own balances are not used
        FIBU_F::SldFile("close", 1, Year, 0, 0);
        ADR_F::AdrHead.Grp = "DBT";
        ADR_F::VrrFile("init", Year);
        ADR_F::Vrr[0] = 7;
        ADR_F::Vrr[1] = 50;
        ADR_F::VrrFile("put", Year, 3);
        ADR_F::VrrFile("close", Year);
        ADR_F::AdrHead.Grp = "KRD";
        FIBU_F::KplPos.assign(FIBU_F::KplMax + 1, 0);
        FIBU_F::KplPos[Kto] = 2;
        FIBU_F::KplPos[Bank] = 3;
        FIBU_F::KplPos[VrrD] = 4;
        FIBU_F::KplHead.Pos = 77;
        FIBU_F::KplHead.PosKey = 77;
        Ktb = KtbRecord();
        Ktb.KtbJahr = Year;
    }
    ~SheetBooks()
    {
        s.JournalClose();
        ADR_F::AdrReset();
        QV_STD::WhgModus = 0;
        Ktb = KtbRecord();
    }
    void build(int konto, int von, int bis, const QString& such = QString(), int utyp = 0, int uidx = 0,
               int vrr = 0)
    {
        Ktb.KtbKonto = qint16(konto);
        Ktb.KtbVonMonat = qint16(von);
        Ktb.KtbBisMonat = qint16(bis);
        s.SuchText = such;
        s.UTyp = utyp;
        s.UIdx = uidx;
        s.VrrKonto = vrr;
        s.MakeKTB();
    }
    std::vector<std::pair<int, int>> listed() const
    {
        std::vector<std::pair<int, int>> r;
        for (int i = 1; i <= Ktb.KtbAnzahl; ++i) r.emplace_back(s.BelMonat[i], s.BelNr[i]);
        return r;
    }
    std::vector<int> numbers() const
    {
        std::vector<int> r;
        for (int i = 1; i <= Ktb.KtbAnzahl; ++i) r.push_back(s.LfdNr(i));
        return r;
    }
};

using L = std::vector<std::pair<int, int>>;
using N = std::vector<int>;

} // namespace

TEST(AccountSheet, BuildsTheSheetOfEachFilter)
{
    struct Case {
        const char* what;
        int konto, von, bis;
        const char* such;
        int utyp, uidx, vrr;
        int whg;
        L list;
        N lfd;
        double vortrag, soll, haben, bestand;
    } cases[] = {
        {"single period: opening of all earlier periods", Kto, 2, 2, "", 0, 0, 0, 0,
         {{2, 1}, {2, 2}}, {5, 6}, 96, 5, 1, 100},
        {"from period 0: no opening, carry-forward entries listed, period 13 after December", Kto, 0, 13, "", 0,
         0, 0, 0, {{0, 1}, {0, 3}, {1, 1}, {1, 2}, {1, 4}, {2, 1}, {2, 2}, {13, 1}}, {1, 3, 1, 2, 4, 5, 6, 7}, 0,
         135, 37, 98},
        {"lower case finds capitals and split texts; a search text reads no balance", Kto, 1, 13, "miete", 0, 0,
         0, 0, {{1, 1}, {1, 4}, {2, 1}}, {1, 4, 5}, 0, 35, 0, 35},
        {"blanks, dashes and slashes in the search text", Kto, 1, 13, " material -/ PAPIER", 0, 0, 0, 0,
         {{1, 2}}, {2}, 0, 0, 4, -4},
        {"blanks, dashes and slashes only: no search text", Kto, 1, 13, " -/ /", 0, 0, 0, 0,
         {{1, 1}, {1, 2}, {1, 4}, {2, 1}, {2, 2}, {13, 1}}, {1, 2, 4, 5, 6, 7}, 70, 35, 7, 98},
        {"customer on another account: no opening", Kto, 1, 13, "", 'D', 3, VrrD, 0, {{1, 4}}, {4}, 0, 20, 0, 20},
        {"customer on the clearing account: opening from the clearing account", VrrD, 1, 13, "", 'D', 3, VrrD, 0,
         {{1, 3}}, {3}, 7, 50, 0, 57},
        {"customer on the clearing account from period 2", VrrD, 2, 13, "", 'D', 3, VrrD, 0, {}, {}, 57, 0, 0, 57},
        {"search text and customer", Kto, 0, 13, "MIETE", 'D', 3, VrrD, 0, {{1, 4}}, {4}, 0, 20, 0, 20},
        {"rental unit: no opening", Kto, 2, 2, "", 'W', 2, 0, 0, {{2, 1}}, {5}, 0, 5, 0, 5},
        {"currency mode 1: sums cent-exact in the display currency", Bank, 2, 2, "gebühr", 0, 0, 0, 1,
         {{2, 2}}, {6}, 0, 0.51 * 1.95583, 0, 0.51 * 1.95583},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetBooks b;
        QV_STD::WhgModus = c.whg;
        b.build(c.konto, c.von, c.bis, QString::fromUtf8(c.such), c.utyp, c.uidx, c.vrr);
        EXPECT_EQ(Ktb.KtbAnzahl, int(c.list.size()));
        EXPECT_EQ(b.listed(), c.list);
        EXPECT_EQ(b.numbers(), c.lfd);
        EXPECT_NEAR(b.s.VortragWert, c.vortrag, 1e-9);
        EXPECT_NEAR(b.s.SollSumme, c.soll, 1e-9);
        EXPECT_NEAR(b.s.HabenSumme, c.haben, 1e-9);
        EXPECT_NEAR(b.s.BestandWert, c.bestand, 1e-9);
        EXPECT_EQ((std::vector<int>(b.s.MonatAnz.begin(), b.s.MonatAnz.end())),
                  (N{3, 4, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
        EXPECT_EQ((std::vector<int>(b.s.MonatVor.begin(), b.s.MonatVor.end())),
                  (N{0, 0, 4, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}));
        EXPECT_EQ(b.s.JrnMonat, -1);
        EXPECT_FALSE(FIBU_F::JrnIsOpen());
        EXPECT_FALSE(FIBU_F::SldIsOpen());
        EXPECT_EQ(FIBU_F::KplHead.Pos, FIBU_F::KplPos[c.konto]);
        EXPECT_EQ(FIBU_F::KplHead.PosKey, c.konto);
        EXPECT_EQ(ADR_F::AdrHead.Grp.str(), "KRD") << "the selected address book stays";
    }
}

TEST(AccountSheet, SearchTextBecomesItsCompareKey)
{
    SheetBooks b;
    b.build(Kto, 1, 1, " miete-Feb/ ");
    EXPECT_EQ(b.s.SuchText, "MIETEFEB");
    EXPECT_EQ(b.listed(), (L{{1, 4}}));
}

TEST(AccountSheet, NoAccountIsAnEmptySheetThatTouchesNoFile)
{
    SheetBooks b;
    b.build(Kto, 0, 13);
    ASSERT_GT(Ktb.KtbAnzahl, 0);
    FIBU_F::KplHead.Pos = 77;
    const auto before = fibutest::snapshot(b.data());
    b.build(0, 0, 13, "miete", 'D', 3, VrrD);
    EXPECT_EQ(Ktb.KtbAnzahl, 0);
    EXPECT_EQ(b.s.BelNr[1], 0);
    EXPECT_EQ(b.s.MonatAnz[1], 0);
    EXPECT_EQ(b.s.VortragWert, 0);
    EXPECT_EQ(b.s.SollSumme, 0);
    EXPECT_EQ(b.s.HabenSumme, 0);
    EXPECT_EQ(b.s.BestandWert, 0);
    EXPECT_EQ(b.s.SuchText, "miete") << "nothing was built";
    EXPECT_EQ(FIBU_F::KplHead.Pos, 77);
    EXPECT_FALSE(FIBU_F::JrnIsOpen());
    EXPECT_EQ(fibutest::snapshot(b.data()), before);
}

TEST(AccountSheet, EntryLimitEndsTheScanWithOneBox)
{
    struct Case {
        const char* what;
        int max;
        L list;
        double soll, haben, bestand;
    } cases[] = {
        {"the last match of a period", 2, {{0, 1}, {0, 3}}, 100, 30, 70},
        {"a match inside a period", 3, {{0, 1}, {0, 3}, {1, 1}}, 110, 30, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetBooks b;
        b.s.BelMax = c.max;
        rt::test::MsgScript box({{"Zuviele Belege zur Auswahk!"}});
        b.build(Kto, 0, 13);
        EXPECT_TRUE(box.done());
        ASSERT_EQ(box.seen().size(), 1u);
        EXPECT_EQ(box.seen()[0].title, "Kontenblatt");
        EXPECT_EQ(box.seen()[0].style & 0x70, int(rt::Exclamation));
        EXPECT_EQ(Ktb.KtbAnzahl, c.max);
        EXPECT_EQ(b.listed(), c.list);
        EXPECT_DOUBLE_EQ(b.s.SollSumme, c.soll);
        EXPECT_DOUBLE_EQ(b.s.HabenSumme, c.haben);
        EXPECT_DOUBLE_EQ(b.s.BestandWert, c.bestand);
    }
}

TEST(AccountSheet, GetOpensEachMonthJournalOnce)
{
    SheetBooks b;
    b.build(Kto, 0, 13);
    const std::vector<QString> texts = {"Vortrag Kasse", "vortrag", "Miete Januar", "Büro-Material/Papier",
                                        "miete feb", "MIETE Januar Nachz", "Gebühr", "Abschluss"};
    ASSERT_EQ(Ktb.KtbAnzahl, int(texts.size()));
    int lastMonth = -1;
    for (int i = 1; i <= Ktb.KtbAnzahl; ++i) {
        SCOPED_TRACE(i);
        FIBU_F::Jrn = FIBU_F::JrnRecord();
        ASSERT_EQ(b.s.JournalRec("get", i), 1);
        EXPECT_EQ(FIBU_F::Jrn.Text.trimmed(), texts[std::size_t(i - 1)]);
        EXPECT_EQ(b.s.JrnMonat, b.s.BelMonat[i]);
        if (b.s.BelMonat[i] != lastMonth) {
            // Moved away once read: a second open of this month would find no file.
            lastMonth = b.s.BelMonat[i];
            const QString path = b.year(1, Year, FIBU_F::JrnFileName(1, Year, lastMonth));
            ASSERT_TRUE(QFile::rename(path, path + ".away"));
        }
    }
    b.s.JournalClose();
    EXPECT_EQ(b.s.JrnMonat, -1);
    EXPECT_FALSE(FIBU_F::JrnIsOpen());
    EXPECT_EQ(b.s.JournalRec("get", 0), 0);
    EXPECT_EQ(b.s.JournalRec("get", Ktb.KtbAnzahl + 1), 0);
}

TEST(AccountSheet, PutChangesOnlyTheBookingText)
{
    SheetBooks b;
    b.build(Kto, 1, 1);
    ASSERT_EQ(b.listed(), (L{{1, 1}, {1, 2}, {1, 4}}));
    const QString path = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 1));
    const QByteArray before = fibutest::readAll(path);

    // Without a get of the same entry nothing is written.
    b.s.PutText = "Falsch";
    EXPECT_EQ(b.s.JournalRec("put", 3), 0);
    ASSERT_EQ(b.s.JournalRec("get", 2), 1);
    b.s.PutText = "Papier und Toner, ein sehr langer Buchungstext";
    EXPECT_EQ(b.s.JournalRec("put", 2), 1);
    b.s.JournalClose();

    const QByteArray after = fibutest::readAll(path);
    ASSERT_EQ(after.size(), before.size());
    const int text = 2 * 64 + 4;   // entry 2 is record 3; its text follows cost centre and date
    EXPECT_EQ(after.left(text), before.left(text));
    EXPECT_EQ(after.mid(text + 40), before.mid(text + 40));
    EXPECT_EQ(after.mid(text, 40), QByteArray("Papier und Toner, ein sehr langer Buchun"));
    EXPECT_EQ(fibutest::entryAt(1, 2).Text.str(), "Papier und Toner, ein sehr langer Buchun");

    // A short text is padded with blanks.
    ASSERT_EQ(b.s.JournalRec("get", 1), 1);
    b.s.PutText = "Miete";
    EXPECT_EQ(b.s.JournalRec("put", 1), 1);
    b.s.JournalClose();
    EXPECT_EQ(fibutest::readAll(path).mid(64 + 4, 40), QByteArray("Miete").leftJustified(40, ' '));
}

TEST(AccountSheet, DamagedMonthIsReportedOnceAndNeverWritten)
{
    SheetBooks b;
    const QString path = b.year(1, Year, FIBU_F::JrnFileName(1, Year, 1));
    QByteArray bytes = fibutest::readAll(path);
    bytes[4] = char(0xC8);   // entry count 200: more than a month holds
    fibutest::writeAll(path, bytes);
    {
        rt::test::MsgScript boxes{{"Journal beschädigt"}};
        b.build(Kto, 0, 13);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(b.s.MonatAnz[1], 0);
    EXPECT_EQ(b.listed(), (L{{0, 1}, {0, 3}, {2, 1}, {2, 2}, {13, 1}}));
    EXPECT_EQ(b.numbers(), (N{1, 3, 1, 2, 3}));
    EXPECT_EQ(fibutest::readAll(path), bytes);
}

TEST(AccountSheet, PutWritesOnlyIntoTheMonthItsGetOpened)
{
    SheetBooks b;
    b.build(Kto, 1, 2);
    ASSERT_EQ(b.listed(), (L{{1, 1}, {1, 2}, {1, 4}, {2, 1}, {2, 2}}));
    ASSERT_EQ(b.s.JournalRec("get", 4), 1);
    // Someone else opens another month through the file layer in between.
    FIBU_F::JrnFile("close", 1, Year, 2, 0);
    ASSERT_EQ(FIBU_F::JrnFile("open", 1, Year, 1, 0), 1);
    FIBU_F::JrnFile("get", 1, Year, 1, 1);
    EXPECT_EQ(FIBU_F::Jrn.Text.trimmed(), "Miete Januar");
    const auto before = fibutest::snapshot(b.data());
    b.s.PutText = "Falsch";
    EXPECT_EQ(b.s.JournalRec("put", 4), 0);
    EXPECT_EQ(fibutest::snapshot(b.data()), before);
    // A fresh get opens its month again.
    ASSERT_EQ(b.s.JournalRec("get", 4), 1);
    EXPECT_EQ(FIBU_F::Jrn.Text.trimmed(), "MIETE Januar Nachz");
}
