// The client-company choice: its list, the number-0 refusal, a choice locked in this
// copy's slot and refused to another copy, one refused because another copy works on
// it, and the cancel.
#include "ShellTestSupport.h"

#include "FBKNN_F.h"
#include "FIBU_F.h"
#include "dlgMdtChg.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using rt::Answer;
using rt::test::MsgScript;

namespace {

// Names the client companies of the table: name, street and town.
void nameClients(const std::map<int, std::array<const char*, 3>>& names)
{
    // Each record goes through the shared buffer MDT_F::Mdt: it is read whole, three fields are
    // replaced and it is written back, so its other fields keep their values. Afterwards the
    // buffer holds the company with the highest number in the map.
    for (const auto& [n, t] : names) {
        MDT_F::MdtFile("get", n);
        MDT_F::Mdt.Name = QString::fromUtf8(t[0]);
        MDT_F::Mdt.Strasse = QString::fromUtf8(t[1]);
        MDT_F::Mdt.Ort = QString::fromUtf8(t[2]);
        MDT_F::MdtFile("put", n);
    }
}

QStringList entries(const dlgMdtChg& d)
{
    QStringList l;
    for (int i = 0; i < d.cboMdtChg->count(); ++i) l << d.cboMdtChg->itemText(i);
    return l;
}

// The dialog as the main window shows it, driven by `steps` once it is open.
void withDialog(QVZep& w, const std::function<void(dlgMdtChg*)>& steps)
{
    // Must be queued before FuncStart, which returns only once the modal dialog is closed. The
    // zero-delay shot then runs inside the dialog's own event loop.
    QTimer::singleShot(0, [steps] {
        auto* d = qobject_cast<dlgMdtChg*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda, not the calling test.
        ASSERT_NE(d, nullptr);
        steps(d);
        // Steps that leave the dialog open, such as a refused choice, would otherwise keep
        // FuncStart from returning.
        if (d->isVisible()) d->cmdESC->click();
    });
    w.FuncStart(QStringLiteral("MDTWAHL"));
}

// Another copy of the program, on another machine, that chooses client companies.
class Chooser {
public:
    explicit Chooser(const ShellEnv& env)
    {
        // The XDG rules want a runtime directory that only its owner can access, mode 0700.
        QFile::setPermissions(machine_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The guard lives until the constructor ends, so the helper is spawned while the variable
        // names this chooser's own directory.
        rt::test::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", machine_.path().toUtf8());
        helper_ = rt::test::spawnHelper("shell-chooser", env.dir, QStringList{env.dir.path("settings-chooser.ini")});
    }
    rt::test::Helper& operator*() { return *helper_; }
    rt::test::Helper* operator->() { return helper_.get(); }

private:
    // Declared before helper_ and so destroyed after it: the directory still exists while the
    // helper is being torn down.
    QTemporaryDir machine_;
    std::unique_ptr<rt::test::Helper> helper_;
};

} // namespace

TEST(ClientChoice, ListsTheClientCompaniesAndProposesTheCurrentOne)
{
    ShellEnv env;
    env.makeTable(4);
    QV_Sys::DataPath = rt::storedDir(env.dir.data());
    // The stray blanks around the name and street of company 1 are deliberate: the list entries
    // expected below have them trimmed.
    nameClients({{1, {"Holzbau Ackermann GmbH  ", " Lindenweg 4", "79254 Oberried"}},
                 {2, {"Hausverwaltung Brenner", "Marktplatz 7", "79098 Freiburg"}},
                 {4, {"Café Lenz", "Münsterplatz 1", "79098 Freiburg"}}});
    // The gap makes list position and company number differ: companies 1, 2 and 4 stand at
    // positions 0, 1 and 2. The number therefore has to come from the item data.
    ASSERT_EQ(MDT_F::MdtDelete(3), 1);
    MDT_F::MdtFile("get", 0);

    // Company 2 is at position 1 and company 4 at position 2. The deleted 3 and the number 0 have
    // no entry, so the first one is proposed.
    struct Case { int current, selected; } cases[] = {{2, 1}, {4, 2}, {3, 0}, {0, 0}};
    for (const Case& c : cases) {
        MDT_F::MdtNr = c.current;
        dlgMdtChg d;
        d.show();
        EXPECT_EQ(d.windowTitle(), "Mandantwahl");
        // The range in the label still runs to 4, although only three companies are left to choose
        // from.
        EXPECT_EQ(d.lblObjekt->text(), "Mandant-Nr.(1-4):");
        EXPECT_EQ(entries(d), (QStringList{"1 - Holzbau Ackermann GmbH, Lindenweg 4, 79254 Oberried",
                                           "2 - Hausverwaltung Brenner, Marktplatz 7, 79098 Freiburg",
                                           QString::fromUtf8("4 - Café Lenz, Münsterplatz 1, 79098 Freiburg")}));
        EXPECT_EQ(d.cboMdtChg->itemData(2).toInt(), 4);
        EXPECT_EQ(d.cboMdtChg->currentIndex(), c.selected) << "current " << c.current;
        d.cmdESC->click();
    }
}

TEST(ClientChoice, EmptyTableOffersOnlyADashThatCannotBeChosen)
{
    ShellEnv env;
    env.makeTable(1);
    QV_Sys::DataPath = rt::storedDir(env.dir.data());
    // The table is created with one company, then the count in its header is set to 0, which is
    // what the dialog goes by.
    MDT_F::MdtHeadChange([](MDT_F::MdtHeader& h) { h.Anz = 0; });
    dlgMdtChg d;
    d.show();
    EXPECT_EQ(entries(d), QStringList{"-"});
    {
        // The dash stands for number 0, so OK is answered with a message instead of closing the
        // dialog.
        MsgScript s{{"Ein Mandant Nr. 0 kann nicht gewählt werden!", Answer::Ok}};
        d.cmdOK->click();
        EXPECT_EQ(s.seen().at(0).title, "Mandantwahl");
    }
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(MDT_F::MdtNr, 0);
    d.cmdESC->click();
    EXPECT_EQ(RetKey, ChrEsc);
}

TEST(ClientChoice, ChosenCompanyIsLockedAndOneHeldByAnotherCopyIsRefused)
{
    ShellEnv env;
    env.makeTable(3);
    QVZep w;
    ASSERT_TRUE(w.Load());
    ASSERT_EQ(MDT_F::MdtNr, 1);
    Chooser other(env);
    ASSERT_TRUE(other->ready());
    // The other copy sits in slot 2 with company 2; the slot table checked below confirms this.
    ASSERT_EQ(other->send("state"), "2 2");

    // Client company 3: this copy's slot takes it, the header remembers it.
    withDialog(w, [](dlgMdtChg* d) {
        d->ListSelect(3);
        d->cmdOK->click();
    });
    EXPECT_EQ(RetKey, ChrCr);
    EXPECT_EQ(MDT_F::MdtNr, 3);
    EXPECT_EQ(MDT_F::MdtPrev, 3);
    EXPECT_EQ(MDT_F::Mdt.Nr, 3);
    // UsrMdt is indexed by user slot. Only slot 1, this copy's, moves from 1 to 3; slot 2 keeps
    // its company.
    EXPECT_EQ(env.header().UsrMdt[1], 3);
    EXPECT_EQ(env.header().UsrMdt[2], 2);
    EXPECT_EQ(env.header().MdtLast, 3);
    EXPECT_EQ(w.lblMdtNr->text(), "003");

    // The other copy is refused it, and may take the one this copy gave up.
    EXPECT_EQ(other->send("choose 3"), "0 2 Mandant/Objekt Nr. 3 wird von User Nr. 1 bearbeitet. Zur Zeit ist daher kein "
                                        "Zugriff möglich!");
    // This works only because this copy's slot went from 1 to 3 above and so released company 1.
    EXPECT_EQ(other->send("choose 1"), "1 1");
    EXPECT_EQ(env.header().UsrMdt[2], 1);

    // Client company 1, now held by the other copy: refused, the dialog stays open and
    // this copy keeps 3; cancelling then changes nothing.
    bool stayed = false;
    {
        MsgScript s{{"wird von User Nr. 2 bearbeitet", Answer::Ok}};
        withDialog(w, [&stayed](dlgMdtChg* d) {
            d->ListSelect(1);
            d->cmdOK->click();
            // Has to be read here, because withDialog cancels a dialog that is still open as soon
            // as the steps return.
            stayed = d->isVisible();
            EXPECT_EQ(d->cboMdtChg->currentData().toInt(), 1);
        });
    }
    EXPECT_TRUE(stayed);
    EXPECT_EQ(RetKey, ChrEsc);
    EXPECT_EQ(MDT_F::MdtHead.MdtChgFlag, 0);
    EXPECT_EQ(MDT_F::MdtNr, 3);
    EXPECT_EQ(MDT_F::Mdt.Nr, 3) << "the record of the current client company is back in the buffer";
    EXPECT_EQ(env.header().UsrMdt[1], 3);
    EXPECT_EQ(env.header().MdtLast, 1) << "the other copy's choice is the last one, and nothing was written since";

    EXPECT_EQ(other->send("close"), "closed");
    other->finish();
    w.close();
}

TEST(ClientChoice, ChoosingTheCurrentCompanyAgainReloadsItsRatesAndDropsTheLoadedLists)
{
    ShellEnv env;
    env.makeTable(2);
    QVZep w;
    ASSERT_TRUE(w.Load());
    // Bytes 164 to 205 of the table file, taken before the choice so that they can be compared
    // with the same range afterwards.
    const QByteArray slotTable = env.bytes("DATA/MDTLIB.DAT").mid(164, 42);
    // What the previous Fibu window left loaded.
    FIBU_F::KplHead.Anz = 5;
    FIBU_F::KplLst.resize(6);
    FBKNN_F::KnnHead.Anz = 3;
    FBKNN_F::KnnLst.resize(4);
    // 99 is a marker: if it is still there after the choice, the rates were not reloaded.
    QV_FIL::UstSatz.fill(99);

    withDialog(w, [](dlgMdtChg* d) {
        // The current company is already proposed, so OK without selecting anything chooses it
        // again.
        EXPECT_EQ(d->cboMdtChg->currentData().toInt(), 1);
        d->cmdOK->click();
    });
    EXPECT_EQ(RetKey, ChrCr);
    EXPECT_EQ(MDT_F::MdtNr, 1);
    EXPECT_EQ(env.bytes("DATA/MDTLIB.DAT").mid(164, 42), slotTable) << "no slot entry written";
    EXPECT_EQ(FIBU_F::KplHead.Anz, 0);
    EXPECT_TRUE(FIBU_F::KplLst.empty());
    EXPECT_EQ(FBKNN_F::KnnHead.Anz, 0);
    EXPECT_TRUE(FBKNN_F::KnnLst.empty());
    EXPECT_NE(QV_FIL::UstSatz[1], 99.0) << "the rates of its booking year are loaded";
    w.close();
}
