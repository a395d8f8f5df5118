// Payment slips of the payables and of the receivables whose preview is open in one copy
// (its orders noted, its receipts not yet marked) while a second copy prints the slips
// of the same receipts; then the first prints. Each receipt's slip is printed once over
// both copies and the receipt is marked once; the second copy names the receipts it left
// out.
#include "../PayOrdersSupport.h"
#include "FrdOrdersSupport.h"
#include "VblSlipsSupport.h"

#include "../../documents/ui/OnPreview.h"
#include "../../documents/ui/PdfSupport.h"
#include "ADRFRD.h"
#include "ADRVBL.h"
#include "QV_Sys.h"
#include "RBX_F_bookmark.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>

using namespace RBX_F;

namespace {

// How many pages of the files hold text.
int pagesWith(const QStringList& files, const QString& text)
{
    int n = 0;
    for (const QString& file : files)
        for (int p = 1; p <= pdf::pages(file); ++p) n += pdf::text(file, p).contains(text) ? 1 : 0;
    return n;
}

QStringList notes(const QString& root)
{
    QStringList l;
    for (QDirIterator it(root, {"??MK*"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) l << it.next();
    return l;
}

// The preview of the first copy: the second copy's run (command and arguments) is made
// while it is open, and its boxes kept; then the slips are printed from it.
struct SecondCopyWhilePreviewed {
    QString said;
    OnPreview step;
    SecondCopyWhilePreviewed(const rt::test::TempDataDir& dir, const QString& command, const QStringList& args)
        : step{[this, &dir, command, args](QVPRNDOCUWindow* p) {
              auto copy = rt::test::spawnHelper(command, dir, args);
              if (copy->ready()) said = copy->send("boxes");
              else ADD_FAILURE() << "the second copy did not finish its run";
              copy->finish();
              p->cmdPrint->click();
              p->cmdClose->click();
          }}
    {
    }
};

// ---- The payables ----------------------------------------------------------------------

struct Payables : vbltest::PayOrdersDir {
    rt::test::Restore<bool> preview{QV_Sys::PrnStdFlag, true};
    // The payables window on 31 March 2024, its items nrs marked, its slips printed
    // through the preview.
    void print(std::initializer_list<const char*> nrs)
    {
        ADRVBL w;
        vbltest::slipsWindow(w, sender);
        for (int i = 1; i <= w.OfpCount(); ++i) {
            const QString nr = paytest::stored("KRD", w.OfpRec(i)).BelNr.str().trimmed();
            for (const char* m : nrs)
                if (nr == m) w.OfpListe[std::size_t(i)] = -w.OfpRec(i);
        }
        w.PrintStart(2);
        w.CloseBook();
    }
};

} // namespace

// The first copy's slips of wait in their preview; the second copy prints
// the slips of all three, one per receipt or merged per supplier (R-2 with R-3). It leaves
// out and says so, prints R-3 alone for its own amount, and the first prints
// each slip once, each receipt ordered.
TEST(SlipsBesidePreview, PayablesSecondCopyLeavesOutTheReceiptsPreviewed)
{
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged per supplier" : "one per receipt");
        Payables f;
        const QString first = f.dir.path("first.pdf"), second = f.dir.path("second.pdf");
        pdf::ScopedOutput output(first);
        QStringList boxes;
        rt::test::ScopedDialogHandler h([&](const rt::DialogRequest& r) {
            boxes << r.text;
            return rt::DialogReply{rt::Answer::Ok, {}, {}};
        });
        SecondCopyWhilePreviewed b(f.dir, "vbl-slips-beside", {QString::number(f.sender), merge ? "1" : "0", second});
        f.print({"R-1", "R-2"});
        EXPECT_EQ(b.step.shown, 1);
        EXPECT_EQ(boxes, QStringList());
        for (const vbltest::Order& o : vbltest::Orders) {
            EXPECT_EQ(pagesWith({first, second}, QStringLiteral("RNR %1").arg(o.nr)), 1) << o.nr << "\n" << qPrintable(b.said);
            EXPECT_TRUE(Payables::ordered(o.nr)) << o.nr;
        }
        EXPECT_EQ(pagesWith({second}, "RNR R-3"), 1);
        EXPECT_EQ(pagesWith({second}, "BETRAG ***300,00"), 1) << "R-3 alone, without R-2";
        EXPECT_TRUE(b.said.contains(QString::fromUtf8("Die Zahlungsaufträge zu R-1 vom 10.03.24, R-2 vom 10.03.24 werden gerade "
                                                      "an einem anderen Arbeitsplatz ausgegeben und wurden hier nicht ausgegeben.")))
            << qPrintable(b.said);
        EXPECT_FALSE(b.said.contains("R-3 vom")) << qPrintable(b.said);
        EXPECT_EQ(notes(f.dir.root()), QStringList());
    }
}

// The receivables' debit run: the first copy's slips of wait in their
// preview, the second copy's run takes all three debits.
TEST(SlipsBesidePreview, ReceivablesSecondCopyLeavesOutTheReceiptsPreviewed)
{
    using namespace frdtest;
    OrdersEnv env(false);
    rt::test::Restore<bool> preview{QV_Sys::PrnStdFlag, true};
    const QString first = env.dir.path("first.pdf"), second = env.dir.path("second.pdf");
    pdf::ScopedOutput output(first);
    Boxes boxes;
    ADRFRD* w = env.open("DBT");
    for (int i = 1; i <= w->OfpAnzahl; ++i)
        if (w->OfpLst[size_t(i)].BelNr.str().trimmed() == "R-3") w->OfpLst[size_t(i)].Markiert = 0;
    SecondCopyWhilePreviewed b(env.dir, "frd-slips-beside", {"DBT", Heute, second});
    w->PrintLastschriften();
    EXPECT_EQ(b.step.shown, 1);
    EXPECT_EQ(boxes.texts, QStringList());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pagesWith({first, second}, Customers[i]), 1) << Numbers[i] << "\n" << qPrintable(b.said);
        EXPECT_TRUE(OrdersEnv::issued(i + 1)) << Numbers[i];
    }
    EXPECT_EQ(pagesWith({second}, Customers[2]), 1);
    EXPECT_TRUE(b.said.contains(QString::fromUtf8("Die Zahlungsaufträge zu %1, %2 werden gerade an einem anderen Arbeitsplatz "
                                                  "ausgegeben und wurden hier nicht ausgegeben.")
                                    .arg(Named[0], Named[1])))
        << qPrintable(b.said);
    env.closeWindow();
    EXPECT_TRUE(env.marks().isEmpty()) << qPrintable(env.marks().join(", "));
}
