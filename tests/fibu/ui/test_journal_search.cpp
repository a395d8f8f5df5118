// Ordering a journal month by date in the file and searching an entry by display
// number, amount, address code or text.
#include "JournalTestSupport.h"
#include "JournalEntrySupport.h"

#include "dlgSrcParm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

using namespace fibutest;
using FIBU_F::JrnHead;

namespace {

// Answers the search dialog: the field and text offered, then the field and text typed.
struct Offered {
    int field = -1;
    QString text;
};
void answerSearch(int field, const QString& text, bool start = true, Offered* offered = nullptr)
{
    QTimer::singleShot(0, [=] {
        auto* d = qobject_cast<dlgSrcParm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        if (offered) {
            offered->field = SrcFld;
            offered->text = d->txtData[SrcFld]->text();
        }
        EXPECT_EQ(d->lblData[0]->text(), "Buchungsnr.");
        EXPECT_EQ(d->lblData[3]->text(), "Buchungstext");
        EXPECT_TRUE(d->txtData[4]->isHidden());
        SrcFld = field;
        d->txtData[field]->setText(text);
        d->cmdKey[start ? 1 : 0]->click();
    });
}

// A month of five entries for the sort: days and texts in file order.
void postDays(JournalBooks& b, int month, std::initializer_list<std::pair<int, const char*>> entries)
{
    FIBU_F::KplFile("load", 1, Year);
    for (const auto& [day, text] : entries) {
        setEntry(month, day, 1.0, b.k1000, b.k1200, 0, 0, 0, Year, QString::fromUtf8(text));
        FIBU_U::JrnPostRec(1);
    }
    FIBU_F::KplFile("clear", 0, 0);
}

QStringList texts(int month)
{
    QStringList l;
    for (int i = 1; i <= storedCount(month); ++i) l << storedEntry(month, i).Text.trimmed();
    return l;
}

} // namespace

TEST(JournalSearch, OrderByDateKeepsEqualDatesInTheirOrder)
{
    JournalBooks b(5);
    postDays(b, 5, {{5, "Fünfter"}, {3, "Dritter A"}, {3, "Dritter B"}, {1, "Erster"}});
    FBJOURNL* w = b.open();
    const double cash = SldMon[b.k1000];
    const auto counts = FIBU_F::KplAcct(b.k1000).AnzBu;
    w->CmdExec(2, 5);
    EXPECT_EQ(texts(5), QStringList({"Erster", "Dritter A", "Dritter B", "Fünfter"}));
    EXPECT_EQ(JrnHead.Anz, 4);
    EXPECT_EQ(JrnHead.Akt, 4) << "the position stays, now another entry";
    EXPECT_EQ(w->txtData[2]->text(), "Fünfter");
    EXPECT_EQ(w->flxgLst->text(1, 2), "Erster");
    EXPECT_DOUBLE_EQ(SldMon[b.k1000], cash);
    EXPECT_EQ(FIBU_F::KplAcct(b.k1000).AnzBu, counts);

}

TEST(JournalSearch, OrderingOneEntryOrNoneChangesNothing)
{
    JournalBooks b(6);
    postDays(b, 6, {{9, "Allein"}});
    FBJOURNL* w = b.open();
    w->CmdExec(2, 5);
    EXPECT_EQ(texts(6), QStringList({"Allein"}));
    w->CmdExec(1, 0);   // month choice: July, still empty
    w->cboMonat0->setCurrentIndex(w->cboMonat0->findData(7));
    w->MonthChoose("monatexit");
    ASSERT_EQ(FIBU_U::FbMonat, 7);
    w->CmdExec(2, 5);
    EXPECT_EQ(JrnHead.Anz, 0);
    EXPECT_EQ(w->statusBar()->panelText(1), "Keine Buchungen");
}

TEST(JournalSearch, ByDisplayNumberInsideTheMonthOnly)
{
    JournalBooks b;   // March after 22 entries in January and February
    FBJOURNL* w = b.open();
    struct Case { const char* typed; int current; } cases[] = {
        {"27", 5}, {"23", 1}, {"42", 20}, {"22", 20}, {"43", 20}, {"40000", 20}, {"-25", 20},
    };
    for (const Case& c : cases) {
        w->vscListe->setValue(20);
        answerSearch(0, c.typed);
        w->CmdExec(2, 7);
        EXPECT_EQ(JrnHead.Akt, c.current) << c.typed;
        EXPECT_EQ(SrcFld, 0);
        EXPECT_EQ(SrcTxt, QString(c.typed));
    }
    // The next search offers the last one.
    Offered offered;
    answerSearch(0, "", false, &offered);
    w->CmdExec(2, 7);
    EXPECT_EQ(offered.field, 0);
    EXPECT_EQ(offered.text, "-25");
    EXPECT_EQ(SrcTxt, "") << "cancelled";
    EXPECT_EQ(JrnHead.Akt, 20);
}

TEST(JournalSearch, ByAmountAddressOrTextBackwardsAndRound)
{
    JournalBooks b;
    FBJOURNL* w = b.open();
    struct Case { int field; const char* typed; int from, found; } cases[] = {
        {1, "1190", 20, 1},          // 1.190,00 EUR
        {1, "1234,5", 10, 20},       // past the first entry on from the last
        {1, "80", 20, 3},
        {1, "81", 12, 12},           // no match: round the month back to the start
        {2, "007", 20, 3},           // the flat number in the address cell
        {3, "erlös 1", 15, 14},      // "Erlös 13" is the entry before
        {3, "kasse", 20, 1},
        {3, "Porto", 4, 4},          // only the current entry has it: once round
        {3, "", 9, 9},               // an empty text ends the search
    };
    for (const Case& c : cases) {
        w->vscListe->setValue(c.from);
        answerSearch(c.field, c.typed);
        w->CmdExec(2, 7);
        EXPECT_EQ(JrnHead.Akt, c.found) << c.field << " " << c.typed;
        EXPECT_EQ(w->vscListe->value(), c.found);
    }
}
