// The debit and transfer runs of the receivables window: slips printed to PDF with the
// collective list, clearing records in the collector, refusals, Cancel and a preview
// closed without printing.
#include "ADRFRD.h"

#include "FrdWindowSupport.h"
#include "../../addresses/AdrTestSupport.h"
#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrintDialogScript.h"

#include "ADR_F.h"
#include "CommonDialogs.h"
#include "Grid.h"
#include "QVPRNDOCU.h"
#include "QVPRNDOCUWindow.h"
#include "QV_Sys.h"
#include "RBX_F.h"
#include "ZVX_U.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using frdtest::day;
using frdtest::FrdWindow;
using rt::Answer;
using rt::test::MsgScript;

namespace {

// Runs debits and transfers from the receivables window and checks three results together: the
// PDF, the issued bit in the receipt book and the marks left in the window. SlipWindow stores bank
// data, receipts and parameters first and then opens the window, which works on them. Each test
// picks its receipts with markOnly and starts the run by the L key or by PrintMahnungen, with mode
// 3 for debits and 4 for transfers. The last suite lets a second process change the book in the
// middle of a run.
PrintDialogScript::Step direct()
{
    return [](dlgDrCopy& d) {
        d.chkPreview->setChecked(false);
        d.cmdKeys[1]->click();
    };
}

QString allText(const QString& file)
{
    QString t;
    for (int p = 1; p <= pdf::pages(file); ++p) t += pdf::text(file, p);
    return t;
}

// Reads the address record first, so the fields not set here survive the put. Flags is replaced as
// a whole, by 1 for direct debit or 0. The address book of the wanted group must be open.
void setBank(int n, const char* blz, const char* kto, const char* bank, bool debit)
{
    ADR_F::AdrFile("get", n);
    ADR_F::AdrVal.BankBLZ = blz;
    ADR_F::AdrVal.BankKtoNr = kto;
    ADR_F::AdrVal.BankName = bank;
    ADR_F::AdrVal.Flags = debit ? 1 : 0;
    ADR_F::AdrFile("put", n);
}

// The own bank in the general book; customers 1 and 2 pay by direct debit from their
// accounts, 3 by direct debit without bank data, 4 transfers a credit.
struct SlipWindow : FrdWindow {
    rt::test::Restore<bool> std{QV_Sys::PrnStdFlag, false};
    QTemporaryDir tmp;
    // Built in the constructor body and destroyed before tmp, so the output ends while its
    // directory still exists.
    std::unique_ptr<pdf::ScopedOutput> out;
    ADRFRD* w = nullptr;
    // With clg at 1 the L key leads to clearing records instead of printed slips.
    SlipWindow(std::vector<frdtest::Receipt> receipts, int clg = 0, int sammler = 1)
    {
        // Grp selects the book that the next open works on, so it is switched to DBT only after
        // the general book is closed.
        ADR_F::AdrHead.Grp = "KRD";
        ADR_F::AdrFile("open");
        adrtest::addAddress("HAUSBANK", "Sparkasse Muster");
        setBank(1, "20050000", "4711", "Sparkasse Muster", false);
        ADR_F::AdrFile("close");
        ADR_F::AdrHead.Grp = "DBT";
        ADR_F::AdrFile("open");
        for (const char* n : {"Anton", "Berta", "Cäsar", "Dora"}) adrtest::addAddress(QString("K") + n[0], n);
        setBank(1, "30060000", "111", "Postbank", true);
        setBank(2, "30060000", "222", "Postbank", true);
        // Customer 3 agrees to direct debit but has no bank code or account; the refusal tests
        // rest on this record.
        setBank(3, "", "", "", true);
        setBank(4, "40070000", "444", "Volksbank", false);
        ADR_F::AdrFile("close");
        frdtest::FrdDir::reset();
        frdtest::writeBook("DBT", receipts);
        FrdData p;
        p.AdrTyp = "DBT";
        ADRFRD_F::Parms(p, "init");
        // Number 1 is the bank stored in the general book above; its name is expected on the
        // slips.
        p.AbsIdx = 1;
        p.SammlerB = sammler;
        p.ClgFlag = clg;
        // Saved before the window opens, so that the run uses these values.
        ADRFRD_F::Parms(p, "save");
        out = std::make_unique<pdf::ScopedOutput>(file());
        w = open("DBT");
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    QString file() const { return tmp.filePath("slips.pdf"); }
    int row(const char* nr)
    {
        // Finds the list row by receipt number. A number that is not listed gives 0, which is no
        // receipt, so the helpers below may be given listed numbers only.
        for (int i = 1; i <= w->OfpAnzahl; ++i)
            if (w->flxgLst->text(i, 1).trimmed() == nr) return i;
        return 0;
    }
    void markOnly(std::initializer_list<const char*> nrs)
    {
        // Marks set by the evaluation are cleared first. The change goes into OfpLst directly, and
        // the grid is not redrawn.
        for (int i = 1; i <= w->OfpAnzahl; ++i) w->OfpLst[size_t(i)].Markiert = 0;
        for (const char* nr : nrs) w->OfpLst[size_t(row(nr))].Markiert = -1;
    }
    bool issued(const char* nr)
    {
        // Reads the record from the book by its index there, so the answer is what was stored and
        // not what the window shows. Afterwards RBX_F::Rb holds this record.
        RBX_F::RbFile("get", 1, frdtest::Year, w->OfpLst[size_t(row(nr))].BelIdx);
        return QV_STD::BitTest(RBX_F::Rb.Status, RBX_F::RbDebitIssued) != 0;
    }
    int marked(const char* nr) { return w->OfpLst[size_t(row(nr))].Markiert; }
};

// Positive amounts are to be debited; the negative one is a credit to be paid out. The order also
// gives the record numbers 1 to 4 used by the last suite.
const std::vector<frdtest::Receipt> Debits = {
    {"R-1", day(1, 3), 1, 100}, {"R-2", day(2, 3), 2, 50.25}, {"R-3", day(3, 3), 3, 30}, {"G-4", day(4, 3), 4, -20}};

TEST(AdrfrdSlips, TwoDebitSlipsAndTheCollectiveList)
{
    SlipWindow f(Debits);
    ASSERT_EQ(f.w->OfpAnzahl, 4);
    f.markOnly({"R-1", "R-2"});
    {
        PrintDialogScript d{direct()};
        f.w->flxgLst->setFocus();
        QTest::keyClick(f.w->flxgLst, Qt::Key_L);
        ASSERT_EQ(d.shown(), 1);
        EXPECT_EQ(d.seen[0].info, "Ausdruck Lastschriften");
    }
    // Two slips and one collective list.
    ASSERT_EQ(pdf::pages(f.file()), 3);
    const QString s1 = pdf::text(f.file(), 1), s2 = pdf::text(f.file(), 2), list = pdf::text(f.file(), 3);
    EXPECT_TRUE(s1.contains("Lastschrift")) << s1.toStdString();
    EXPECT_TRUE(s1.contains("Anton"));
    EXPECT_TRUE(s1.contains("***100,00")) << s1.toStdString();
    EXPECT_TRUE(s1.contains("Sparkasse Muster"));
    EXPECT_TRUE(s1.contains("R-1 KA"));
    EXPECT_TRUE(s2.contains("Berta"));
    EXPECT_TRUE(s2.contains("***50,25"));
    EXPECT_TRUE(list.contains("Sammler LASTSCHRIFT")) << list.toStdString();
    // The dot in the pattern stands for the umlaut, so the match does not depend on how the PDF
    // text gives it back.
    EXPECT_TRUE(list.contains(QRegularExpression("Auftr.ge: 2"))) << list.toStdString();
    // 100 + 50.25 = 150.25.
    EXPECT_TRUE(list.contains("***150,25")) << list.toStdString();
    // Issued and unmarked; the list shows it.
    for (const char* nr : {"R-1", "R-2"}) {
        EXPECT_TRUE(f.issued(nr)) << nr;
        EXPECT_EQ(f.marked(nr), 0) << nr;
    }
    EXPECT_FALSE(f.issued("R-3"));
    // A completed run sets this date; the cancelled run and the closed preview below must not.
    EXPECT_EQ(f.w->LtzBearbeitung, "15.05.2011");
}

TEST(AdrfrdSlips, OneSlipHasNoCollectiveList)
{
    SlipWindow f(Debits);
    f.markOnly({"R-2"});
    EXPECT_EQ(f.w->PrintMahnungen(3), 0);
    EXPECT_EQ(pdf::pages(f.file()), 1);
    EXPECT_FALSE(allText(f.file()).contains("Sammler"));
}

TEST(AdrfrdSlips, MissingTemplates)
{
    SlipWindow f(Debits);
    f.markOnly({"R-1", "R-2"});
    // Only the collective form is gone: the user is told, yet both slips are printed and the run
    // still returns 0.
    QFile::remove(f.docu("SMSW220S.rtf"));
    {
        MsgScript boxes{{"Es ist kein Sammlerformular eingerichtet!"}};
        EXPECT_EQ(f.w->PrintMahnungen(3), 0);
    }
    EXPECT_EQ(pdf::pages(f.file()), 2);
    f.markOnly({"R-3"});
    QFile::remove(f.docu("LSSW220S.rtf"));
    // Without this the PDF of the first run would still be there and the check below would fail.
    QFile::remove(f.file());
    {
        MsgScript boxes{{"Es ist kein Lastschriftformular eingerichtet!"}};
        EXPECT_EQ(f.w->PrintMahnungen(3), 0);
    }
    EXPECT_FALSE(QFile::exists(f.file()));
    EXPECT_EQ(f.marked("R-3"), -1);
}

TEST(AdrfrdSlips, CancelAtTheSecondRefusalKeepsWhatWentBefore)
{
    // Customer 3 has two receipts, R-3 and R-5, so the refusal comes twice. Ok at R-3 skips it and
    // goes on; Cancel at R-5 ends the run before R-2, although the bank data of R-2 are complete.
    std::vector<frdtest::Receipt> rs = {{"R-1", day(1, 3), 1, 100}, {"R-3", day(2, 3), 3, 30},
                                        {"R-5", day(3, 3), 3, 10},  {"R-2", day(4, 3), 2, 50}};
    SlipWindow f(rs);
    f.markOnly({"R-1", "R-3", "R-5", "R-2"});
    {
        MsgScript boxes{{"Fehlende oder falsche Kontendaten zu ", Answer::Ok},
                        {"Fehlende oder falsche Kontendaten zu ", Answer::Cancel}};
        f.w->PrintMahnungen(3);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_TRUE(f.issued("R-1"));
    EXPECT_EQ(f.marked("R-1"), 0);
    for (const char* nr : {"R-3", "R-5", "R-2"}) {
        EXPECT_FALSE(f.issued(nr)) << nr;
        EXPECT_EQ(f.marked(nr), -1) << nr;
    }
    EXPECT_EQ(pdf::pages(f.file()), 1);   // the slip made before, no collective list
    EXPECT_NE(f.w->LtzBearbeitung, "15.05.2011");
}

TEST(AdrfrdSlips, APreviewClosedWithoutPrintingChangesNothing)
{
    SlipWindow f(Debits);
    // Switched on after the constructor had switched it off, so this print goes to the preview
    // window.
    QV_Sys::PrnStdFlag = true;
    f.markOnly({"R-1", "R-2"});
    const QString before = f.w->LtzBearbeitung;
    bool closed = false;
    // PrintMahnungen does not return while the preview is open, so a timer has to close it. The
    // function starts itself again every 10 ms until the window is visible.
    std::function<void()> close = [&] {
        QVPRNDOCUWindow* p = QVPRNDOCU::instance().Window();
        if (p->isVisible()) {
            closed = true;
            p->close();
            return;
        }
        QTimer::singleShot(10, close);
    };
    QTimer::singleShot(10, close);
    // A result other than 0 tells that nothing was printed; marks, bits and date must then be as
    // before.
    EXPECT_NE(f.w->PrintMahnungen(3), 0);
    EXPECT_TRUE(closed);
    for (const char* nr : {"R-1", "R-2"}) {
        EXPECT_FALSE(f.issued(nr)) << nr;
        EXPECT_EQ(f.marked(nr), -1) << nr;
    }
    EXPECT_EQ(f.w->LtzBearbeitung, before);
}

TEST(AdrfrdSlips, TransferToAPartyWithoutBankDataIsRefused)
{
    std::vector<frdtest::Receipt> rs = {{"G-3", day(1, 3), 3, -30}, {"G-4", day(2, 3), 4, -20}};
    SlipWindow f(rs);
    f.markOnly({"G-3", "G-4"});
    {
        MsgScript boxes{{"Fehlende oder falsche Bankdaten zu ", Answer::Ok}};
        // One refused party does not fail the run: the result is 0 and G-4 is still paid.
        EXPECT_EQ(f.w->PrintMahnungen(4), 0);
    }
    EXPECT_FALSE(f.issued("G-3"));
    EXPECT_EQ(f.marked("G-3"), -1);
    EXPECT_TRUE(f.issued("G-4"));
    ASSERT_EQ(pdf::pages(f.file()), 1);
    const QString t = allText(f.file());
    EXPECT_TRUE(t.contains("Dora")) << t.toStdString();
    // The credit is booked as -20; the slip shows the amount without its sign.
    EXPECT_TRUE(t.contains("***20,00")) << t.toStdString();
}

TEST(AdrfrdSlips, ClearingRecordsFromTheWindow)
{
    SlipWindow f(Debits, 1);
    f.markOnly({"R-1", "R-2"});
    {
        MsgScript boxes{{"Lastschrift-Clearing durchführen?"},
                        {"Soll die Clearingdatei erstellt werden?", Answer::Cancel}};
        f.w->flxgLst->setFocus();
        QTest::keyClick(f.w->flxgLst, Qt::Key_L);
        EXPECT_TRUE(boxes.done());
    }
    ASSERT_EQ(ZVX_U::ZvxOpen(), 1);
    ZVX_U::ZvxGetHead();
    EXPECT_EQ(ZVX_U::ZvxHead.Anzahl, 2);
    // Record 2 belongs to R-2: 50.25 from account 222. Zvx keeps the record after the close, so it
    // can be checked then.
    ZVX_U::ZvxGet(2);
    ZVX_U::ZvxClose();
    EXPECT_EQ(ZVX_U::Zvx.Art.str(), "L");
    EXPECT_DOUBLE_EQ(ZVX_U::Zvx.Betrag, 50.25);
    EXPECT_EQ(ZVX_U::Zvx.EmpKtoNr.str().trimmed(), "222");
    for (const char* nr : {"R-1", "R-2"}) {
        EXPECT_TRUE(f.issued(nr)) << nr;
        EXPECT_EQ(f.marked(nr), 0) << nr;
    }
    EXPECT_FALSE(QFile::exists(f.file()));   // nothing printed
}

} // namespace

namespace {

struct KeptCase {
    const char* name;
    int removed;            // the receipt another copy removes while the print dialog shows
    QStringList issued;     // the receipts with the issued bit afterwards
    bool told;              // R-2 is named as not written
};

class AdrfrdSlipsKept : public ::testing::TestWithParam<KeptCase> {};

// Found by GoogleTest through the namespace of KeptCase; failures then show the case name instead
// of raw bytes.
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

// Walks the whole book and collects receipt numbers. The index kept in the window would not do
// here, because removing a receipt moves the later ones down.
QStringList issuedReceipts()
{
    QStringList out;
    RBX_F::RbHead.Gruppe = "DBT";
    // Asking for record 0 fills the head, which holds the number of records.
    RBX_F::RbFile("get", 1, frdtest::Year, 0);
    const int count = RBX_F::RbHead.AnzDat;
    for (int n = 1; n <= count; ++n) {
        RBX_F::RbFile("get", 1, frdtest::Year, n);
        if (QV_STD::BitTest(RBX_F::Rb.Status, RBX_F::RbDebitIssued)) out << RBX_F::Rb.BelNr.str().trimmed();
    }
    return out;
}

} // namespace

// R-2's debit slip is printed while another copy removes a receipt: the slip's receipt is
// marked issued by its number and date, never the one that moved into its place; with
// R-2 itself gone nothing is marked, and the user is told.
TEST_P(AdrfrdSlipsKept, TheIssuedBitGoesToTheReceiptOfTheSlip)
{
    const KeptCase& c = GetParam();
    SlipWindow f(Debits);
    f.markOnly({"R-2"});
    {
        MsgScript boxes;
        if (c.told) boxes.add(rt::test::Expect("R-2 vom 02.03.10"));
        // Runs while the print dialog is open, so the removal falls between choosing the receipt
        // and marking it. The helper must be ready before it gets its command, and it has to
        // finish before the dialog is confirmed.
        PrintDialogScript d{[&](dlgDrCopy& dlg) {
            auto other = rt::test::spawnHelper("rb-deldat", f.dir,
                                               QStringList{"DBT", "1", QString::number(frdtest::Year), QString::number(c.removed)});
            ASSERT_TRUE(other->ready());
            EXPECT_EQ(other->send("go"), "1");
            EXPECT_EQ(other->finish(), 0);
            direct()(dlg);
        }};
        f.w->flxgLst->setFocus();
        QTest::keyClick(f.w->flxgLst, Qt::Key_L);
        EXPECT_EQ(d.shown(), 1);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(issuedReceipts(), c.issued);
}

// With record 1 removed, R-2 moves from 2 to 1 and R-3 takes place 2, so a mark set by the old
// index would hit R-3. With record 2 removed, no receipt may carry the bit.
INSTANTIATE_TEST_SUITE_P(Receivables, AdrfrdSlipsKept,
                         ::testing::Values(KeptCase{"AnEarlierReceiptRemoved", 1, {"R-2"}, false},
                                           KeptCase{"TheSlipsReceiptRemoved", 2, {}, true}),
                         [](const auto& info) { return std::string(info.param.name); });
