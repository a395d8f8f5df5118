// The settlement overview read back from the PDF: titles, blocks in order, dot-filled
// labels, amounts with the currency name, rules of 86 characters, the page break of a long
// group block; the print command with its dialog, and a cancelled dialog.
#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrintDialogScript.h"
#include "../../documents/ui/PrnTestSupport.h"

#include "ADRABR.h"
#include "ADR_F.h"
#include "Globals.h"
#include "QVPRNDOCUWindow.h"
#include "RBX_F.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "QV_STD.h"
#include "dlgDrCopy.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QCheckBox>

namespace {

// Settlement results are put straight into the fields of an ADRABR, without reading any books,
// then printed to a PDF whose text is searched. The window is created after the base fixture is
// set up and deleted before that is torn down. Tests either call PrintAbrUebersicht() and finish
// the document with PrnEnd(0), or go through PrintAbr() and its dialog, after which the file is
// complete. settlement() has to run first, since tests then overwrite single sums it has set.
class AbrPrint : public PrnTest {
protected:
    void SetUp() override
    {
        PrnTest::SetUp();
        // A plain assignment is enough here: today_ saved the former value when the fixture was
        // constructed.
        Heute = QStringLiteral("31.03.2024");
        w = new ADRABR;
    }
    void TearDown() override
    {
        delete w;
        PrnTest::TearDown();
    }
    QString out() const { return tmp.filePath("out.pdf"); }
    QString printed(int page) const { return pdf::text(out(), page); }
    void settlement(const QString& group, int groups)
    {
        // The figures belong to the base AbrPost, and the printing reads them from the same
        // object.
        AbrPost& a = *w;
        a.AdrTyp = group;
        a.AbrArt = "MONATSABRECHNUNG";
        a.AbrTitel = "MÄRZ 2024";
        a.GrpAnz = groups;
        // Slot 0 is the entry for postings without a code, so the numbered groups start at 1. The
        // payment codes below follow the same scheme.
        a.GrpKnn[0].KnnBez = "Nicht kontiert";
        for (int i = 1; i <= groups; ++i) {
            a.GrpKnn[std::size_t(i)].Kenner = QStringLiteral("G%1").arg(i);
            a.GrpKnn[std::size_t(i)].KnnBez = QStringLiteral("Gruppe %1").arg(i);
            a.GrpKnn[std::size_t(i)].Gruppe = 1;
            // Each group has the same amounts, which makes totals easy to foresee: two groups give
            // 200, 38 and 238.
            a.UmsSoll[std::size_t(i)] = {100, 19, 119};
        }
        // All groups carry main group 1, so its sum is also the grand total.
        a.GrpSoll[1] = {100.0 * groups, 19.0 * groups, 119.0 * groups};
        a.SollSum = a.GrpSoll[1];
        // Stands for a period without discounts or payments: corrected total and change both equal
        // SOLL. Tests that need other values set them after this call.
        a.KorrSum = a.SollSum;
        a.DiffSum = a.SollSum;
        a.ZeAnz = 1;
        a.ZeKnn[0].KnnBez = "Nicht kontiert";
        a.ZeKnn[1].Kenner = "BANK";
        a.ZeKnn[1].KnnBez = "Bank";
    }
    // The client company's parameter file is read from a data directory of the test.
    rt::test::TempDataDir data_;
    // Declared after data_ because its initialiser uses that directory. Destruction runs in
    // reverse, so the path is restored before the directory goes.
    rt::test::Restore<QString> dataPath_{QV_Sys::DataPath, rt::storedDir(data_.data())};
    rt::test::Restore<QString> today_{Heute};
    rt::test::Restore<int> mode_{QV_STD::WhgModus, 2};
    ADRABR* w = nullptr;
};

} // namespace

TEST_F(AbrPrint, OverviewOfCustomers)
{
    settlement("DBT", 2);
    w->SktSum = {10, 1.9, 11.9};
    // The total less the discount: 200 - 10 = 190, 38 - 1,90 = 36,10 and 238 - 11,90 = 226,10.
    w->KorrSum = {190, 36.1, 226.1};
    w->PrintAbrUebersicht();
    // Completes the document; the PDF can be read only after this.
    QV_PRN::PrnEnd(0);
    ASSERT_EQ(pdf::pages(out()), 1);
    const QString t = printed(1);
    EXPECT_TRUE(t.contains("MONATSABRECHNUNG"));
    EXPECT_TRUE(t.contains("MÄRZ 2024"));
    EXPECT_TRUE(t.contains("Kunden"));
    EXPECT_TRUE(t.contains("Mandant"));   // the client line on page 1
    const int g = t.indexOf("Erlöse und Aufteilung (SOLL)"), z = t.indexOf("Zahlungen, Verrechnungen"),
              d = t.indexOf("Forderungsänderung (Soll/Ist)");
    // indexOf gives -1 for a missing heading. With g at least 0, the rising order also proves that
    // the other two were found.
    EXPECT_TRUE(g >= 0 && g < z && z < d);
    EXPECT_TRUE(t.contains("G1 -Gruppe 1...............(1)"));
    EXPECT_TRUE(t.contains("238,00 EUR"));
    EXPECT_TRUE(t.contains("- Nachlaß......................     "));
    EXPECT_TRUE(t.contains("Summe, korrigiert"));
    EXPECT_TRUE(t.contains("Zugang"));
    EXPECT_TRUE(t.contains(QString(86, QChar('='))));
    // A longer rule would contain 86 characters as well, so the length is proved only by both
    // checks together.
    EXPECT_FALSE(t.contains(QString(87, QChar('='))));
}

TEST_F(AbrPrint, SupplierOverviewWithIst)
{
    settlement("KRD", 1);
    // Switches the first block to the IST heading and figures.
    w->IstOption = -1;
    w->IstSum = {50, 9.5, 59.5};
    w->UmsIst[1] = {50, 9.5, 59.5};
    // Change is SOLL less IST: 119 - 59,50 = 59,50, and likewise 100 - 50 = 50 net.
    w->DiffSum = {50, 9.5, 59.5};
    // The discount is set on purpose: its line must be missing because of the kind of overview,
    // not because the amount is zero.
    w->SktSum = {10, 1.9, 11.9};
    w->PrintAbrUebersicht();
    QV_PRN::PrnEnd(0);
    const QString t = printed(1);
    EXPECT_TRUE(t.contains("Lieferanten"));
    EXPECT_TRUE(t.contains("Aufwand und Aufteilung (IST)"));
    EXPECT_TRUE(t.contains("Verbindlichkeitsänderung (Soll/Ist)"));
    EXPECT_FALSE(t.contains("Nachlaß"));
    EXPECT_FALSE(t.contains("Summe, korrigiert"));
    // SOLL less IST in the change block.
    EXPECT_TRUE(t.contains("G1 -Gruppe 1..................  "));
    EXPECT_TRUE(t.contains("59,50 EUR"));
}

TEST_F(AbrPrint, NinetyNineGroupsBreakWithDotsAndRepeatTheHeading)
{
    settlement("DBT", 99);
    w->PrintAbrUebersicht();
    QV_PRN::PrnEnd(0);
    // An assertion rather than an expectation, as the text of page 2 is read next.
    ASSERT_GE(pdf::pages(out()), 2);
    const QString p1 = printed(1), p2 = printed(2);
    EXPECT_TRUE(p1.contains("Mandant"));
    EXPECT_TRUE(p1.contains("\n...") || p1.contains("..."));
    // The block goes on after the page break, so its heading and column titles must appear again.
    EXPECT_TRUE(p2.contains("Erlöse und Aufteilung (SOLL)"));
    EXPECT_TRUE(p2.contains("netto"));
}

TEST_F(AbrPrint, PrintCommandAndCancelledDialog)
{
    settlement("DBT", 2);
    {
        PrintDialogScript dialog{[](dlgDrCopy& d) { d.cmdKeys[0]->click(); }};
        // The result is 1 after a cancel too, so it does not tell whether anything was printed.
        // Only the missing file shows that.
        EXPECT_EQ(w->PrintAbr(1), 1);
        ASSERT_EQ(dialog.shown(), 1);
        EXPECT_EQ(dialog.seen[0].caption, "Druck..");
        EXPECT_EQ(dialog.seen[0].info, "Ausdruck Abrechnungsübersicht");
    }
    EXPECT_FALSE(QFile::exists(out()));
    {
        PrintDialogScript dialog{[](dlgDrCopy& d) {
            // click() toggles the box, so the state is checked first. With the preview off, button
            // 1 prints straight to the file.
            if (d.chkPreview->isChecked()) d.chkPreview->click();
            d.cmdKeys[1]->click();
        }};
        EXPECT_EQ(w->PrintAbr(1), 1);
    }
    ASSERT_TRUE(QFile::exists(out()));
    EXPECT_TRUE(printed(1).contains("Zahlungen, Verrechnungen"));
}

// "&Gesamtabrechnung" prints its three documents at once, also when the preview is
// chosen: no preview window opens, and the last document printed is the payment list.
TEST_F(AbrPrint, TheWholeSettlementPrintsAtOnceAlsoWithThePreviewChosen)
{
    settlement("DBT", 2);
    rt::test::Restore<decltype(ADR_F::AdrHead.Grp)> group{ADR_F::AdrHead.Grp};
    ADR_F::AdrHead.Grp = "DBT";
    // The window was only constructed, not opened, so the test sizes the three group tables itself
    // before printing.
    RBX_F::RbGrpDim(RBX_F::RbGrpTab1, RBX_F::RbGrpMax);
    RBX_F::RbGrpDim(RBX_F::RbGrpTab2, RBX_F::RbGrpMax);
    RBX_F::RbGrpDim(RBX_F::RbGrpTab3, RBX_F::RbGrpMax);
    // Starts as false, so that finding it true afterwards proves the choice in the dialog was
    // stored.
    rt::test::Restore<bool> preview{QV_Sys::PrnStdFlag, false};
    // A preview that opened would wait for the user: it is counted and closed.
    int previews = 0;
    QTimer watch;
    watch.setInterval(5);
    // A modal window runs its own event loop, in which this timer still fires. A preview is thus
    // closed within milliseconds and makes the count fail instead of blocking the test.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* p = dynamic_cast<QVPRNDOCUWindow*>(QApplication::activeModalWidget())) {
            ++previews;
            p->close();
        }
    });
    watch.start();
    // Only the difference counts, whatever the counter stood at before.
    const long before = docu.PrintCount;
    {
        PrintDialogScript dialog{[](dlgDrCopy& d) {
            if (!d.chkPreview->isChecked()) d.chkPreview->click();
            d.cmdKeys[1]->click();
        }};
        EXPECT_EQ(w->PrintAbr(0), 1);
        // One dialog serves all three documents.
        ASSERT_EQ(dialog.shown(), 1);
        EXPECT_EQ(dialog.seen[0].info, "Ausdruck Gesamtabrechnung");
    }
    EXPECT_TRUE(QV_Sys::PrnStdFlag) << "the preview was chosen";
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(docu.PrintCount - before, 3);
    ASSERT_TRUE(QFile::exists(out()));
    EXPECT_TRUE(printed(1).contains("ZAHLUNGSBELEGE")) << printed(1).toStdString();
}
