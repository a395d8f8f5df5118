// The book parameters: the dialog "Parameter Adressbuch" on the header buffer, and the
// command of the address book window that runs it under the lock of the whole book.
#include "AdrBookTestSupport.h"

#include "QVWSW.h"
#include "dlgParmAdr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

using namespace ADR_F;
using namespace adrbooktest;

namespace {

// Acts on the parameter dialog once its modal loop runs; a dialog left open fails.
class ParmScript : public QObject {
public:
    // The filter sits on the application, so it sees the events of every widget. That way it
    // catches a dialog which the window command creates and runs inside itself, and to which the
    // test has no pointer.
    explicit ParmScript(std::function<void(dlgParmAdr&)> step) : step_(std::move(step)) { qApp->installEventFilter(this); }
    ~ParmScript() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* d = qobject_cast<dlgParmAdr*>(o);
        if (!d || e->type() != QEvent::Show) return false;
        ++shown;
        // The step usually closes the dialog, and the dialog may be gone when the step returns.
        // The guarded pointer turns null in that case, so the check after the step does not touch
        // a deleted object.
        QPointer<dlgParmAdr> p(d);
        // The Show event comes before the modal loop has started, so the step is queued and runs
        // from inside that loop. With d as the context, the timer is dropped if the dialog dies
        // first.
        QTimer::singleShot(0, d, [this, p] {
            if (!p) return;
            step_(*p);
            if (p && p->isVisible()) {
                ADD_FAILURE() << "the parameter dialog was left open";
                // Without this click the modal loop would go on and the test would hang instead of
                // failing.
                p->cmdKeys[0]->click();
            }
        });
        // The filter only watches: returning true would swallow the Show event.
        return false;
    }

private:
    std::function<void(dlgParmAdr&)> step_;
};

// Fills the shared header buffer in memory only. The first anzsm entries of SortFeld count, and
// aktsm is a position among them, not a field number.
void header(int keys, std::array<qint16, 4> fields, int current, int year)
{
    AdrHead.anzsm = qint16(keys);
    AdrHead.SortFeld = fields;
    AdrHead.aktsm = qint16(current);
    AdrHead.Jahr = qint16(year);
}

// Stops at anzsm, so what lies in the unused slots does not matter: {0, 3, 0, 0} with a count of 2
// gives {0, 3}.
std::vector<int> keys()
{
    std::vector<int> k;
    for (int i = 0; i < AdrHead.anzsm; ++i) k.push_back(AdrHead.SortFeld[std::size_t(i)]);
    return k;
}

QStringList items(QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
}

} // namespace

TEST(ParmAdr, SortFieldsTakenInFieldOrder)
{
    BookEnv env("DBT");
    // One row is a starting header, the boxes to toggle and the header expected after ParmRefresh.
    // In the first row fields 0, 3, 5 and 6 are set and 1 is added. Only four fit, so the highest,
    // 6, drops out and 0, 1, 3, 5 remain. The current order stays at position 1, which was Name
    // before and is Anrede afterwards.
    struct Case {
        std::array<qint16, 4> fields;
        int count;
        std::vector<int> check, uncheck;
        int current;
        std::vector<int> keys;
        int currentAfter;
        QStringList orders;
        const char* what;
    } cases[] = {
        {{0, 3, 5, 6}, 4, {1}, {}, 1, {0, 1, 3, 5}, 1, {"Code", "Anrede", "Name", "Straße/Nr"}, "five checked leave four"},
        {{0, 3, 0, 0}, 2, {1}, {}, 0, {0, 1, 3}, 0, {"Code", "Anrede", "Name"}, "Anrede goes between Code and Name"},
        {{0, 3, 0, 0}, 2, {7}, {}, 1, {0, 3, 7}, 1, {"Code", "Name", "Kenner"}, "Kenner behind Name"},
        {{0, 3, 5, 6}, 4, {}, {5, 6}, 3, {0, 3}, 1, {"Code", "Name"}, "current order beyond the count falls back to the last"},
    };
    for (const Case& c : cases) {
        header(c.count, c.fields, c.current, Year);
        MDT_F::Mdt.AktJahr = Year;
        dlgParmAdr d;
        // Fields 0 and 3, Code and Name, belong to every book: their boxes are checked and cannot
        // be changed.
        EXPECT_TRUE(d.chkFeld[0]->isChecked() && !d.chkFeld[0]->isEnabled()) << c.what;
        EXPECT_TRUE(d.chkFeld[3]->isChecked() && !d.chkFeld[3]->isEnabled()) << c.what;
        EXPECT_EQ(d.cboWahl[1]->currentIndex(), c.current) << c.what;
        for (int i : c.check) d.chkFeld[i]->setChecked(true);
        for (int i : c.uncheck) d.chkFeld[i]->setChecked(false);
        // The position is set again after the toggles, so ParmRefresh starts from the row's value.
        // In the last row that is 3, while only two orders remain, and the result is 1.
        d.cboWahl[1]->setCurrentIndex(c.current);
        d.ParmRefresh();   // a combo box got the focus
        EXPECT_EQ(keys(), c.keys) << c.what;
        EXPECT_EQ(AdrHead.aktsm, c.currentAfter) << c.what;
        EXPECT_EQ(items(d.cboWahl[1]), c.orders) << c.what;
        EXPECT_EQ(d.cboWahl[1]->currentIndex(), c.currentAfter) << c.what;
        int checked = 0;
        // The box of the dropped field has to be cleared too, otherwise the dialog would show five
        // fields while the header holds four.
        for (int i = 0; i < 8; ++i) checked += d.chkFeld[i]->isChecked() ? 1 : 0;
        EXPECT_EQ(checked, int(c.keys.size())) << c.what << ": a fifth box is unchecked";
    }
}

TEST(ParmAdr, YearListAndWorkingYear)
{
    BookEnv env("DBT");
    int n = -1, month = 12, year = 112;
    // Years count from 1900, so 112 is 2012. The list begins at this configured year and not at
    // the client's working year 110, and runs down to 2000, which makes 13 entries.
    QVWSW::CfgParm("put", n, n, n, n, month, year);
    MDT_F::Mdt.AktJahr = 110;
    struct Case { int jahr, selected, after; const char* what; } cases[] = {
        {105, 7, 105, "a year of the list is selected"},
        {80, -1, 80, "a book year outside the list is kept"},
    };
    // Year 105 is 2005, seven entries below 2012, hence index 7. Year 80 has no entry, so nothing
    // is selected, and ParmRead must then leave the header's year alone.
    for (const Case& c : cases) {
        header(2, {0, 3, 0, 0}, 0, c.jahr);
        dlgParmAdr d;
        const QStringList y = items(d.cboWahl[0]);
        ASSERT_EQ(y.size(), 13) << c.what;
        EXPECT_EQ(y.first(), "2012");
        EXPECT_EQ(y.last(), "2000");
        EXPECT_EQ(d.cboWahl[0]->currentIndex(), c.selected) << c.what;
        d.ParmRead();
        EXPECT_EQ(AdrHead.Jahr, c.after) << c.what;
    }
    header(2, {0, 3, 0, 0}, 0, 105);
    dlgParmAdr d;
    d.cboWahl[0]->setCurrentIndex(0);
    d.ParmRead();
    EXPECT_EQ(AdrHead.Jahr, 112);
}

TEST(ParmAdr, OkStoresAndAskedReorganisationAtClosing)
{
    BookEnv env("DBT");
    env.fill(3);
    ADRBOOK* w = openBook("DBT");
    w->vscData->setValue(2);
    EXPECT_FALSE(w->ReorgPending);
    // The script has to exist before the command runs, because MenuCmd returns only after the
    // dialog has closed.
    ParmScript s([](dlgParmAdr& d) {
        d.chkFeld[7]->setChecked(true);
        d.cboWahl[1]->setCurrentIndex(1);
        d.cmdKeys[1]->click();
    });
    w->MenuCmd(1, 0);
    EXPECT_EQ(s.shown, 1);
    EXPECT_EQ(keys(), (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(AdrHead.aktsm, 1);
    EXPECT_TRUE(w->ReorgPending);
    // The index holds no order for the added field 7, so sorting starts again at position 1 and
    // all three addresses count as new.
    EXPECT_EQ(w->FirstUnsorted, 1);
    EXPECT_EQ(panel(w, 2), "P:2/3 I:2 Neu:3") << "every address counts as new";
    {
        // Answering No skips only the sorting; the new parameters are already stored, as the
        // reading below shows.
        MsgScript q{{"Sollen die geänderten Daten reorganisiert (sortiert) werden?", Answer::No}};
        closeBook(w);
        EXPECT_TRUE(q.done());
    }
    // The buffer still holds the dialog's values, so it is reset and the header is read again from
    // the file. Grp has to name the book before that.
    BookEnv::reset();
    AdrHead.Grp = "DBT";
    AdrFile("get", 0);
    EXPECT_EQ(keys(), (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(AdrHead.aktsm, 1);
}

TEST(ParmAdr, CancelLeavesTheHeaderInTheFileAndInTheWindow)
{
    BookEnv env("DBT");
    env.fill(3);
    const QByteArray before = adrtest::fileRecord(env.book("DBTSTM.qvd"), 1, 256);
    ADRBOOK* w = openBook("DBT");
    // A copy, because the dialog works on the shared AdrHead itself and cancelling has to bring
    // the old values back there.
    const AdrHeadRecord shown = AdrHead;
    ParmScript s([](dlgParmAdr& d) {
        d.chkFeld[1]->setChecked(true);
        d.chkFeld[7]->setChecked(true);
        d.cboWahl[0]->setCurrentIndex(0);
        d.cmdKeys[0]->click();
    });
    w->Toolbar_Click("Eigenschaften");
    EXPECT_EQ(s.shown, 1);
    EXPECT_EQ(AdrHead.anzsm, shown.anzsm);
    EXPECT_EQ(AdrHead.SortFeld, shown.SortFeld);
    EXPECT_EQ(AdrHead.aktsm, shown.aktsm);
    EXPECT_EQ(AdrHead.Jahr, shown.Jahr);
    EXPECT_FALSE(w->ReorgPending);
    EXPECT_EQ(adrtest::fileRecord(env.book("DBTSTM.qvd"), 1, 256), before);
    closeBook(w);
}

// Another copy holding the whole book: the parameters are refused and nothing changes.
TEST(ParmAdr, BookHeldByAnotherCopyIsRefused)
{
    BookEnv env("DBT");
    env.fill(2);
    auto other = rt::test::spawnHelper("adr", env.dir, QStringList{"DBT"});
    ASSERT_TRUE(other->ready());
    ADRBOOK* w = openBook("DBT");
    // The window is opened and the file bytes are taken before the helper locks the book, so only
    // the command runs into the lock.
    const QByteArray before = adrtest::fileRecord(env.book("DBTSTM.qvd"), 1, 256);
    ASSERT_EQ(other->send("lock 0"), "1");
    {
        // Would press OK if the dialog appeared after all; the count of 0 below proves that it did
        // not.
        ParmScript s([](dlgParmAdr& d) { d.cmdKeys[1]->click(); });
        // The first message comes from the failed lock, and Cancel gives up waiting for it. The
        // second is the command's own refusal.
        MsgScript boxes{{"Datei ist in Bearbeitung!", Answer::Cancel},
                        {"Die Daten sind derzeit in Bearbeitung!", Answer::Ok}};
        w->MenuCmd(1, 0);
        EXPECT_TRUE(boxes.done());
        // An assertion that ends the test here, since the next line reads the second entry.
        ASSERT_GE(boxes.seen().size(), 2u);
        EXPECT_EQ(boxes.seen()[1].title, "Adressbuchparameter");
        EXPECT_EQ(s.shown, 0);
    }
    EXPECT_EQ(adrtest::fileRecord(env.book("DBTSTM.qvd"), 1, 256), before);
    EXPECT_EQ(panel(w, 2), "P:1/2 I:1");
    EXPECT_EQ(other->send("unlock"), "1");
    other->finish();
    closeBook(w);
}
