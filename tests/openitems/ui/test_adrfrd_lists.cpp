// The receivables window's plain lists printed to PDF: the receivables list and the
// dunning list of an evaluation, the settlement-account lists with their page breaks.
#include "ADRFRD.h"

#include "FrdWindowSupport.h"
#include "../../addresses/AdrTestSupport.h"
#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrintDialogScript.h"

#include "ADR_F.h"
#include "CommonDialogs.h"
#include "Grid.h"
#include "QV_Sys.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using frdtest::day;
using frdtest::FrdWindow;

namespace {

// Opens the receivables window on a small customer book, prints its lists to a PDF and checks the
// text read back from that file. ListWindow prepares margin, addresses and receipts before the
// window opens, because the window evaluates what is already stored. A list is started either by
// keys on the grid, with a scripted print dialog that turns the preview off, or by a direct call
// of PrintMahnungen with a mode number. Rows are changed in the open window between evaluation and
// printing, so the tests show which data a list takes.
PrintDialogScript::Step direct()
{
    return [](dlgDrCopy& d) {
        d.chkPreview->setChecked(false);
        d.cmdKeys[1]->click();
    };
}

// Pages count from 1, and their texts are joined without a separator. A document with no pages
// yields an empty text.
QString allText(const QString& file)
{
    QString t;
    for (int p = 1; p <= pdf::pages(file); ++p) t += pdf::text(file, p);
    return t;
}

// Three customers with one open receipt each; the key date is 31.12.2010.
struct ListWindow : FrdWindow {
    rt::test::Restore<bool> std{QV_Sys::PrnStdFlag, false};
    rt::test::Restore<std::array<qint16, 10>> page{QV_Sys::PrnPage};
    QTemporaryDir tmp;
    // Declared after tmp, so it is destroyed first and the output ends before the directory
    // holding the PDF goes.
    std::unique_ptr<pdf::ScopedOutput> out;
    ADRFRD* w = nullptr;
    explicit ListWindow(int leftMargin = 20)
    {
        // Set before the window opens and prints; page has already taken the old values by then.
        QV_Sys::PrnPage[1] = qint16(leftMargin);
        ADR_F::AdrHead.Grp = "DBT";
        ADR_F::AdrFile("open");
        adrtest::addAddress("K1", "Anton");
        adrtest::addAddress("K2", "Berta");
        adrtest::addAddress("K3", "Cäsar");
        ADR_F::AdrFile("close");
        // The receipts name their customers by position, 1 to 3 in the order added above.
        frdtest::writeBook("DBT", {{"R-1", day(1, 3), 1, 100}, {"R-2", day(2, 3), 2, 50.25}, {"R-3", day(3, 5), 3, 30}});
        out = std::make_unique<pdf::ScopedOutput>(file());
        w = open("DBT");
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    QString file() const { return tmp.filePath("liste.pdf"); }
    QString print(int mode)
    {
        // The old PDF goes first, so the text returned cannot stem from an earlier print.
        QFile::remove(file());
        EXPECT_EQ(w->PrintMahnungen(mode), 0);
        return allText(file());
    }
};

TEST(AdrfrdLists, ReceivablesListFromTheWindow)
{
    ListWindow f;
    ASSERT_EQ(f.w->OfpAnzahl, 3);
    {
        // The script has to exist before the key is pressed, since the dialog is answered while
        // keyClick is still running.
        PrintDialogScript d{direct()};
        f.w->flxgLst->setFocus();
        QTest::keyClick(f.w->flxgLst, Qt::Key_D);
        ASSERT_EQ(d.shown(), 1);
        EXPECT_EQ(d.seen[0].info, "Ausdruck Belegliste");
    }
    const QString t = allText(f.file());
    EXPECT_TRUE(t.contains("FORDERUNGEN/GUTHABEN zum 31.12.10")) << t.toStdString();
    EXPECT_TRUE(t.contains("DEBITOREN"));
    EXPECT_TRUE(t.contains(QRegularExpression("Pos\\s+Beleg\\s+vom\\s+Name/Betreff\\s+AdrCode\\s+Betrag\\s+Art\\s+Status")));
    EXPECT_TRUE(t.contains("Mandant 001"));
    for (const char* r : {"R-1", "R-2", "R-3"}) EXPECT_TRUE(t.contains(r)) << r;
    // The total between its two rules.
    EXPECT_TRUE(t.contains(QRegularExpression("_{80,}\\n\\s+Gesamt\\s+180,25 EUR\\n_{80,}"))) << t.toStdString();

    // K, then D: the settlement-account list (no rows for customers).
    {
        PrintDialogScript d{direct()};
        QTest::keyClick(f.w->flxgLst, Qt::Key_K);
        ASSERT_EQ(f.w->ListModus, 1);
        // K has switched to the second grid, so D goes to flxgLstV here and not to flxgLst.
        QTest::keyClick(f.w->flxgLstV, Qt::Key_D);
        ASSERT_EQ(d.shown(), 1);
        EXPECT_EQ(d.seen[0].info, "Ausdruck Kontenliste VRR");
    }
    const QString v = allText(f.file());
    EXPECT_TRUE(v.contains("VRR-Konten DEZEMBER 2010")) << v.toStdString();
    EXPECT_TRUE(v.contains(QRegularExpression("ANr\\s+Kunde\\s+VRR/Bestand\\s+BE")));
    EXPECT_TRUE(v.contains(QRegularExpression("Gesamt\\s+0,00 EUR"))) << v.toStdString();
}

TEST(AdrfrdLists, DunningListTakesTheMarkedRows)
{
    ListWindow f;
    // Rows count from 1; -1 means marked and 0 unmarked. Clearing them all first removes whatever
    // the evaluation had marked.
    for (int r = 1; r <= 3; ++r) f.w->OfpLst[size_t(r)].Markiert = 0;
    f.w->OfpLst[2].Markiert = -1;
    QString t = f.print(1);
    EXPECT_TRUE(t.contains("MAHNLISTE zum 31.12.10")) << t.toStdString();
    // The position counts printed rows: R-2 is the second item of the window but number 1 on the
    // list.
    EXPECT_TRUE(t.contains(QRegularExpression("\\b1\\s+R-2"))) << t.toStdString();
    EXPECT_FALSE(t.contains("R-1"));
    EXPECT_TRUE(t.contains(QRegularExpression("Gesamt\\s+50,25 EUR")));

    // With nothing marked the list is still printed, with its column titles and a total of zero.
    f.w->OfpLst[2].Markiert = 0;
    t = f.print(1);
    EXPECT_TRUE(t.contains(QRegularExpression("Pos\\s+Beleg"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression("Gesamt\\s+0,00 EUR"))) << t.toStdString();
    EXPECT_FALSE(t.contains("R-2"));
}

TEST(AdrfrdLists, LeftMarginSetsTheNameColumn)
{
    struct Case {
        // A wider left margin costs name characters: at 0 mm 43 fit, at 25 mm only 34. The name
        // below has 52, so it is cut in both cases.
        int mm, width;
    } cases[] = {{0, 43}, {25, 34}};
    for (const Case& c : cases) {
        ListWindow f(c.mm);
        const QString longName = "Berta-Mustermann-Schulze-Obermeyer-Hintereinanderweg";
        // The text is put into the grid cell only, so this list takes its names from the grid and
        // not from the receipts.
        f.w->flxgLst->setText(2, 3, longName);
        const QString t = f.print(0);
        // The long name is cut to the column; the address code follows it.
        EXPECT_TRUE(t.contains(longName.left(c.width) + " K2")) << c.mm << t.toStdString();
        EXPECT_FALSE(t.contains(longName.left(c.width + 1))) << c.mm;
    }
}

TEST(AdrfrdLists, OversizedTotalIsMarked)
{
    ListWindow f;
    // Three times 900 million makes 2,700,000,000.00, too wide for the total, which then shows
    // eleven asterisks instead of cut digits.
    for (int r = 1; r <= 3; ++r) f.w->flxgLst->setText(r, 5, "900.000.000,00");
    const QString t = f.print(0);
    EXPECT_TRUE(t.contains(QRegularExpression("Gesamt\\s+\\*{11}\\s+EUR"))) << t.toStdString();
}

// Settlement rows put into the window by hand: the lists print what VrrLst holds.
void fillAccounts(ADRFRD* w, int n)
{
    // Index 0 stays an empty placeholder, so the accounts run from 1 to n and VrrAnzahl equals the
    // last index. Rows of an earlier call are dropped.
    w->VrrLst.assign(1, VrrItem());
    for (int i = 1; i <= n; ++i) {
        VrrItem v;
        v.WNr = i;
        v.Text = QString("Mieter %1").arg(i);
        v.Saldo = 10;
        // Even numbers pay by direct debit. All rows are marked, so this flag alone decides who is
        // missing from the dunning list.
        v.LsFlag = i % 2 == 0 ? -1 : 0;
        v.Markiert = -1;
        w->VrrLst.push_back(v);
    }
    w->VrrAnzahl = n;
}

TEST(AdrfrdLists, AccountListsAndTheirPages)
{
    ListWindow f;
    f.w->AdrTyp = "MTR";
    f.w->OfpMonat = 3;
    fillAccounts(f.w, 3);
    QString t = f.print(11);
    EXPECT_EQ(pdf::pages(f.file()), 1);
    EXPECT_TRUE(t.contains("MAHNLISTE VRR-Konten MÄRZ 2010")) << t.toStdString();
    EXPECT_TRUE(t.contains("MIETER"));
    EXPECT_TRUE(t.contains("Mieter 1"));
    EXPECT_FALSE(t.contains("Mieter 2"));   // pays by direct debit
    // Tenants 1 and 3 with 10 each; tenant 2 is left out of the total as well.
    EXPECT_TRUE(t.contains(QRegularExpression("Gesamt\\s+20,00 EUR"))) << t.toStdString();
    EXPECT_FALSE(t.contains("..."));

    fillAccounts(f.w, 150);
    QFile::remove(f.file());
    EXPECT_EQ(f.w->PrintMahnungen(10), 0);
    const int pages = pdf::pages(f.file());
    ASSERT_GT(pages, 1);
    for (int p = 1; p <= pages; ++p) {
        const QString pt = pdf::text(f.file(), p);
        EXPECT_TRUE(pt.contains("VRR-Konten MÄRZ 2010")) << p;
        EXPECT_TRUE(pt.contains("Mandant 001")) << p;
        EXPECT_TRUE(pt.contains(QRegularExpression("WNr\\s+Mieter\\s+VRR/Bestand"))) << p;
        // The dots announce a following page, so the last page is not asked for them.
        if (p < pages) {
            EXPECT_TRUE(pt.contains("...")) << p << pt.toStdString();
        }
    }
    t = allText(f.file());
    EXPECT_TRUE(t.contains("Mieter 150"));
    // 150 rows of 10 each: this mode also counts the direct debit payers that mode 11 leaves out.
    EXPECT_TRUE(t.contains(QRegularExpression("Gesamt\\s+1.500,00 EUR")));
}

} // namespace
