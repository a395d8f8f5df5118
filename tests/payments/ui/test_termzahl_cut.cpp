// The payment orders of the payment-dates list into the collector, cut at each write of
// another copy in turn, then the list opened again and the orders run again (or run again
// at once from the list as stored): every due position's order stands in the collector
// exactly once and the position is paid; the open after a cut tells which orders went out
// and which stay open.
#include "CopyCuts.h"
#include "TermzahlSupport.h"

#include "../../documents/ui/PdfSupport.h"
#include "QV_Sys.h"

#include "TRMZAHL_run.h"
#include "ZVX_U.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace trmtest;
using TRMZAHL_F::Prm;
using TRMZAHL_F::Trm;

namespace {

struct CutEnv : TermzahlEnv {
    int schulz = 0;
    CutEnv()
    {
        schulz = bankAddress("SCHULZ", "Schulz Glas", "Postbank", "50080880", "999");
        adrtest::sortBook();
        Prm = TRMZAHL_F::TrmParms();
        TRMZAHL_F::Parms("init");
        Prm.AbsIdx = qint16(eigen);
        Prm.ClgFlag = 1;
        Prm.Vorlauf = 0;
        EXPECT_EQ(TRMZAHL_F::Parms("save"), 1);
        setList({pos("01.03.2026", "MEIER", "Rechnung 1", 100, meier), pos("05.03.2026", "HUBER", "Rechnung 2", 30.5, huber),
                 pos("10.03.2026", "SCHULZ", "Rechnung 3", 12, schulz)});
        EXPECT_EQ(TRMZAHL_F::TrmFile("save", 1), 1);
        trmtest::reset();
    }
    ~CutEnv()
    {
        ZVX_U::ZvxClose();
        ZVX_U::ZvxUnlock(-1);
    }
    QStringList marks() const { return QDir(year(126)).entryList({"??MK*"}, QDir::Files); }
    // How many collector items pay address n.
    static int items(int n)
    {
        if (!QFile::exists(QV_STD::FileNative(ZVX_U::ZvDataDir() + "ZVX.qvd"))) return 0;
        EXPECT_EQ(ZVX_U::ZvxOpen(), 1);
        ZVX_U::ZvxGetHead();
        int c = 0;
        for (int i = 1; i <= ZVX_U::ZvxHead.Anzahl; ++i) {
            ZVX_U::ZvxGet(i);
            c += ZVX_U::Zvx.EmpNr == n ? 1 : 0;
        }
        ZVX_U::ZvxClose();
        return c;
    }
};

// The orders run by another copy that ends before its k-th write (printing forms into
// pdf); false when the run ended before it.
bool cutAt(const CutEnv& env, int k, const QString& pdf = QString())
{
    return rt::test::endedAtWrite(env.dir, "write-kill", {QString::number(k), "tz-run", "15.03.2026", pdf});
}

// Every box shown, answered Ok.
struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler handler{[this](const rt::DialogRequest& r) {
        texts << r.text;
        return rt::DialogReply{rt::Answer::Ok, {}, {}};
    }};
    QString all() const { return texts.join("\n"); }
};

enum class Order { OpenThenRun, RunAtOnce };

class TermzahlCut : public ::testing::TestWithParam<Order> {};

} // namespace

TEST_P(TermzahlCut, RunAgainOrdersEachPositionOnce)
{
    const Order order = GetParam();
    int points = 0, told = 0;
    int once = 0, missing = 0, twice = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        CutEnv env;
        if (!cutAt(env, k)) break;
        ++points;
        const int payees[] = {env.meier, env.huber, env.schulz};
        bool wentOut[3] = {};
        for (int i = 0; i < 3; ++i) wentOut[i] = CutEnv::items(payees[i]) > 0;

        // The list opened again as the window opens it, and its orders run again.
        Boxes boxes;
        Prm = TRMZAHL_F::TrmParms();
        TRMZAHL_F::Parms("init");
        TRMZAHL_F::Parms("load");
        Prm.StichDatum = date("15.03.2026");
        ASSERT_EQ(TRMZAHL_F::TrmFile("lock", 1), 1);
        if (order == Order::OpenThenRun) {
            TRMZAHL_F::Auswertung(1);
        } else {
            ASSERT_GE(TRMZAHL_F::TrmFile("load", 1), 0);
            TRMZAHL_F::DueMark();
        }
        const bool anyMarked = Trm.SumMarkiert != 0;
        {
            TERMZAHL w;
            if (anyMarked || order == Order::RunAtOnce) {
                EXPECT_EQ(w.PrintData(2), 0);
            }
        }
        // Closing the window saves the list.
        TRMZAHL_F::ListSave(1);
        TRMZAHL_F::TrmFile("unlock", 1);
        const QString said = boxes.all();
        if (said.contains("Das Überweisungs-Clearing vom 15.03.2026 wurde unterbrochen.")) {
            ++told;
            // What went out is named paid, what did not is named open.
            for (int i = 0; i < 3; ++i) {
                const QString name = QStringList{"MEIER", "HUBER", "SCHULZ"}[i];
                const qsizetype at = said.indexOf(name), open = said.indexOf("Nicht ausgegeben");
                if (at >= 0 && open >= 0) {
                    EXPECT_EQ(at > open, !wentOut[i]) << name.toStdString() << "\n" << qPrintable(said);
                }
            }
        }

        for (int i = 0; i < 3; ++i) {
            const int n = CutEnv::items(payees[i]);
            (n == 0 ? missing : n == 1 ? once : twice) += 1;
            EXPECT_EQ(n, 1) << "collector items for position " << i + 1 << "\n" << qPrintable(said);
        }
        ASSERT_EQ(TRMZAHL_F::TrmFile("load", 1), 1);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_TRUE(QV_STD::BitTest(Trm.Pos[i].Status, TRMZAHL_F::StPaid)) << "position " << i;
        }
        EXPECT_TRUE(env.marks().isEmpty()) << qPrintable(env.marks().join(", "));
    }
    EXPECT_GT(points, 6);
    EXPECT_GT(told, 0);
    std::printf("payment-dates orders cut at %d writes: %d told at the open; orders once %d, missing %d, twice %d\n",
                points, told, once, missing, twice);
}

INSTANTIATE_TEST_SUITE_P(Orders, TermzahlCut, ::testing::Values(Order::OpenThenRun, Order::RunAtOnce),
                         [](const ::testing::TestParamInfo<Order>& i) {
                             return std::string(i.param == Order::OpenThenRun ? "OpenThenRun" : "RunAtOnce");
                         });

// Transfer forms printed, the copy cut at each write in turn, then the list opened again
// and the forms printed again: a form is printed twice only where the open said it may
// have been printed; otherwise each position's form is printed once and the position paid.
TEST(TermzahlCutPrinted, RunAgainPrintsWhatWasNotPrinted)
{
    int points = 0, told = 0, unsure = 0;
    int once = 0, missing = 0, twice = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        CutEnv env;
        QDir().mkpath(env.dir.data() + "/DOCU");
        rt::test::writeFile(env.dir.data() + "/DOCU/UE.TXT", QByteArray("UEBERWEISUNG AN $EMPNAME\n"));
        Prm = TRMZAHL_F::TrmParms();
        TRMZAHL_F::Parms("init");
        TRMZAHL_F::Parms("load");
        Prm.ClgFlag = 0;
        Prm.SammlerB = 0;
        Prm.TextFilePath = QV_Sys::DataPath + "DOCU\\";
        Prm.FormFileName = "UE.TXT";
        ASSERT_EQ(TRMZAHL_F::Parms("save"), 1);
        const QString cut = env.dir.path("cut.pdf"), again = env.dir.path("again.pdf");
        if (!cutAt(env, k, cut)) break;
        ++points;

        Boxes boxes;
        rt::test::Restore<bool> atOnce{QV_Sys::PrnStdFlag, false};
        pdf::ScopedOutput output(again);
        Prm = TRMZAHL_F::TrmParms();
        TRMZAHL_F::Parms("init");
        TRMZAHL_F::Parms("load");
        Prm.StichDatum = date("15.03.2026");
        ASSERT_EQ(TRMZAHL_F::TrmFile("lock", 1), 1);
        TRMZAHL_F::Auswertung(1);
        if (Trm.SumMarkiert != 0) {
            TERMZAHL w;
            EXPECT_EQ(w.PrintData(2), 0);
        }
        TRMZAHL_F::ListSave(1);
        TRMZAHL_F::TrmFile("unlock", 1);
        const QString said = boxes.all();
        if (said.contains("Der Druck der Überweisungen vom 15.03.2026 wurde")) ++told;
        const bool maybe = said.contains("vielleicht schon gedruckt");
        unsure += maybe ? 1 : 0;

        const char* const names[] = {"Meier Bau", "Huber Holz", "Schulz Glas"};
        for (int i = 0; i < 3; ++i) {
            int n = 0;
            for (const QString& file : {cut, again})
                for (int p = 1; p <= pdf::pages(file); ++p) n += pdf::text(file, p).contains(names[i]) ? 1 : 0;
            (n == 0 ? missing : n == 1 ? once : twice) += 1;
            if (!maybe) {
                EXPECT_EQ(n, 1) << names[i] << "\n" << qPrintable(said);
            } else {
                EXPECT_GE(n, 1) << names[i] << "\n" << qPrintable(said);
            }
        }
        ASSERT_EQ(TRMZAHL_F::TrmFile("load", 1), 1);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_TRUE(QV_STD::BitTest(Trm.Pos[i].Status, TRMZAHL_F::StPaid)) << "position " << i;
        }
        EXPECT_TRUE(env.marks().isEmpty()) << qPrintable(env.marks().join(", "));
    }
    EXPECT_GT(points, 3);
    EXPECT_GT(told, 0);
    std::printf("payment-dates forms cut at %d writes: %d told at the open (%d of them: perhaps printed); forms once "
                "%d, missing %d, twice %d\n",
                points, told, unsure, once, missing, twice);
}
