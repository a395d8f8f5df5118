// The product index reorganisation dialog: the update offered only when there is
// something to insert, the runs and their messages, too few products, and the locks of
// another copy.
#include "dlgDSortLgr.h"

#include "LgrCatalogSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace LGR_F;
using lgrtest::LgrDir;
using lgrtest::catalogueProducts;
using lgrtest::recordAt;
using rt::test::Expect;
using rt::test::MsgScript;

namespace {

const QString Title = "Stammdaten Reorganisation";

// Shows the dialog and runs act while it is open (unless it closed by itself); the
// dialog's result.
int runSort(const std::function<void(dlgDSortLgr&)>& act)
{
    dlgDSortLgr dlg;
    // Waits for the activation; without the product file the dialog closes by itself.
    std::function<void()> poll = [&] {
        // If the dialog has closed by itself or did not get its lock, polling ends and act is not
        // run.
        if (!dlg.isVisible() || !dlg.Locked()) return;
        if (!dlg.Ready()) {
            // The function sets itself up again every 5 ms until the dialog is ready; waiting in a
            // loop would hold up the events that make it ready.
            QTimer::singleShot(5, poll);
            return;
        }
        act(dlg);
        // The value -1 marks a dialog that act left open, so a result of 1 in the tests shows that
        // the dialog ended by itself after a run.
        if (dlg.isVisible()) dlg.done(-1);
    };
    QTimer::singleShot(0, poll);
    return dlg.showModal();
}

std::vector<int> order(int k, int n)
{
    std::vector<int> v;
    // The result lists the record numbers in the order of index k, beginning at position 1.
    for (int p = 1; p <= n; ++p) v.push_back(recordAt(p, k));
    return v;
}

int firstUnsorted()
{
    // The value is the first record not yet sorted in, or 0 if there is none. The index is open
    // only for this one read.
    int v = 0;
    IDX_F::IdxFile("ot", QString("LGRSTM"));
    IDX_F::IdxHeader(1, v);
    IDX_F::IdxFile("ct", QString("LGRSTM"));
    return v;
}

QString indexFile() { return rt::nativePath(IDX_F::IdxPath("LGRSTM") + "LGRSTM.dix"); }

void sortAll()
{
    LgrFile("get", 0);
    LgrReorg::SortJob job;
    // The ASSERT leaves only this helper, so a failed sort is reported but the calling test goes
    // on.
    ASSERT_EQ(job.RunMode(2), 1);
}

} // namespace

TEST(LgrReorgDialog, DesignAndUpdateOfferedOnlyForNewProducts)
{
    LgrDir d;
    // The products are entered but not yet sorted, so there is something to insert and the update
    // button is enabled.
    catalogueProducts({"Birne", "Apfel", "Kiwi"});
    LgrFile("feld");
    runSort([](dlgDSortLgr& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Daten Sortierung Produkte (2007)");
        EXPECT_EQ(dlg.cmdKeys[0]->text(), "&Neue Daten einfügen (Update)");
        EXPECT_EQ(dlg.cmdKeys[1]->text(), "&Reorganisation (Gesamt-Sortierung)");
        EXPECT_EQ(dlg.cmdKeys[2]->toolTip(), "Abbrechen");
        EXPECT_EQ(dlg.cmdKeys[3]->toolTip(), "Hilfe");
        EXPECT_TRUE(dlg.Locked());
        EXPECT_TRUE(dlg.cmdKeys[0]->isEnabled());
        EXPECT_EQ(dlg.lblStatus->text(), "Auswahl Reorganisationsmodus");
    });
}

TEST(LgrReorgDialog, NothingToInsertKeepsTheDialogOpen)
{
    LgrDir d;
    catalogueProducts({"Birne", "Apfel", "Kiwi"});
    sortAll();
    LgrFile("feld");
    bool stayed = false;
    runSort([&](dlgDSortLgr& dlg) {
        EXPECT_FALSE(dlg.cmdKeys[0]->isEnabled());
        {
            MsgScript boxes{{"Keine Daten zum Einfügen!\rEventuell Reorganisation wählen"}};
            // The button is disabled, but its letter still works from the keyboard and leads to
            // the message instead of a run.
            QTest::keyClick(dlg.cmdKeys[1], Qt::Key_U);
            ASSERT_EQ(boxes.seen().size(), 1u);
            EXPECT_EQ(boxes.seen()[0].title, Title);
        }
        // This is noted before S closes the dialog. It is checked outside because a failed ASSERT
        // above would skip this line and leave it false.
        stayed = dlg.isVisible();
        QTest::keyClick(dlg.cmdKeys[1], Qt::Key_S);
        EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_TRUE(stayed);
}

TEST(LgrReorgDialog, UpdatePutsThreeNewProductsInPlace)
{
    LgrDir d;
    catalogueProducts({"Kiwi", "Apfel", "Pflaume", "Mango"});
    sortAll();
    // The first four products are records 1 to 4 and already sorted; these three become records 5
    // to 7, so the first unsorted one is 5.
    catalogueProducts({"Banane", "Zitrone", "Birne"});
    EXPECT_EQ(firstUnsorted(), 5);
    LgrFile("feld");
    const int result = runSort([](dlgDSortLgr& dlg) {
        // The empty script stands for a run without any message, unlike the full reorganisation,
        // which reports its completion.
        MsgScript none;
        dlg.cmdKeys[0]->click();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(firstUnsorted(), 0);
    QStringList names;
    // Order 1 is the index by name; each record number found there is read back to get the name.
    for (int r : order(1, 7)) {
        LgrFile("get", r);
        names << LgrStm.Artikel.str().trimmed();
    }
    EXPECT_EQ(names, QStringList({"Apfel", "Banane", "Birne", "Kiwi", "Mango", "Pflaume", "Zitrone"}));
}

TEST(LgrReorgDialog, ReorganisationReportsCompletion)
{
    LgrDir d;
    catalogueProducts({"Kiwi", "Apfel", "Pflaume"});
    LgrFile("feld");
    const int result = runSort([](dlgDSortLgr& dlg) {
        MsgScript boxes{{"Reorganisation  k o m p l e t t !"}};
        QTest::keyClick(dlg.cmdKeys[0], Qt::Key_R);
        EXPECT_EQ(dlg.lblStatus->text(), "K o m p l e t t");
    });
    EXPECT_EQ(result, 1);
    // Apfel is record 2, Kiwi 1 and Pflaume 3, so the order by name is 2, 1, 3.
    EXPECT_EQ(order(1, 3), std::vector<int>({2, 1, 3}));
}

TEST(LgrReorgDialog, OneProductIsTooFewForEveryCommand)
{
    // Even S, which otherwise just closes the dialog, brings the message when there is only one
    // product.
    for (char key : {'U', 'R', 'S'}) {
        SCOPED_TRACE(key);
        LgrDir d;
        catalogueProducts({"Kiwi"});
        LgrFile("feld");
        const QByteArray before = lgrtest::readAll(indexFile());
        bool closed = false;
        runSort([&](dlgDSortLgr& dlg) {
            MsgScript boxes{{"Es müssen mindestens 2 Datensätze vorliegen!"}};
            QTest::keyClick(dlg.cmdKeys[1], Qt::Key(key));
            closed = !dlg.isVisible();
        });
        EXPECT_TRUE(closed);
        // The index file must be the same byte for byte, which shows that no run was started.
        EXPECT_EQ(lgrtest::readAll(indexFile()), before);
    }
}

TEST(LgrReorgDialog, ProductFileHeldByAnotherCopyClosesWithoutARun)
{
    LgrDir d;
    catalogueProducts({"Kiwi", "Apfel", "Pflaume"});
    LgrFile("feld");
    const QByteArray before = lgrtest::readAll(indexFile());
    // With a patience of 0 the lock attempt gives up at once instead of waiting for the other
    // copy.
    rt::test::Restore patience(QV_FIL::RecLockPatienceMs, 0);
    auto other = rt::test::spawnHelper("lgr", d.dir, QStringList{});
    ASSERT_TRUE(other->ready());
    // The other copy must hold the lock before the dialog opens, since the dialog asks for it at
    // the start.
    ASSERT_EQ(other->send("lock 0"), "1");
    bool acted = false;
    {
        MsgScript boxes{{"Datei ist in Bearbeitung!", rt::Answer::Cancel}};
        // After "Abbruch" in the message the dialog closes by itself, so polling finds it gone,
        // act is not run and the result is 0.
        EXPECT_EQ(runSort([&](dlgDSortLgr&) { acted = true; }), 0);
    }
    EXPECT_FALSE(acted);
    EXPECT_EQ(lgrtest::readAll(indexFile()), before);
    EXPECT_EQ(other->send("unlock"), "1");
    EXPECT_EQ(other->finish(), 0);
}

TEST(LgrReorgDialog, IndexHeldByAnotherCopyIsReportedAndLeftUnchanged)
{
    LgrDir d;
    catalogueProducts({"Kiwi", "Apfel", "Pflaume"});
    LgrFile("feld");
    const QByteArray before = lgrtest::readAll(indexFile());
    auto other = rt::test::spawnHelper("index", d.dir, QStringList{"LGRSTM", "3"});
    ASSERT_TRUE(other->ready());
    ASSERT_EQ(other->send("lock"), "1");
    // The look for new products at the start meets the held index too.
    MsgScript boxes{{"Indexdaten in Bearbeitung!", rt::Answer::Cancel},
                    {"Indexdaten in Bearbeitung!", rt::Answer::Cancel},
                    {"Die Indexdaten sind gesperrt – der Index wurde nicht sortiert!"}};
    // The first box appears while the dialog is starting, the other two after the click, so the
    // script has to exist before runSort is called.
    const int result = runSort([](dlgDSortLgr& dlg) {
        dlg.cmdKeys[1]->click();
        EXPECT_NE(dlg.lblStatus->text(), "K o m p l e t t");
    });
    // All three messages must have come, and the loop below makes sure that completion was not
    // reported as well.
    EXPECT_TRUE(boxes.done());
    for (const rt::DialogRequest& r : boxes.seen()) EXPECT_NE(r.text, "Reorganisation  k o m p l e t t !");
    EXPECT_EQ(result, 0);
    // A run refused by the lock must leave no partly sorted index behind.
    EXPECT_EQ(lgrtest::readAll(indexFile()), before);
    EXPECT_EQ(other->send("unlock"), "0");
    EXPECT_EQ(other->finish(), 0);
}
