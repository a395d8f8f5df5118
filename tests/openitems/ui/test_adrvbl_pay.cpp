// The payment orders of the payables: slips with the collective list, clearing items,
// the status of the paid receipts, and the list print of the liabilities, each checked
// as printed PDF text and as the book and the collector hold it.
#include "../VblEvalSupport.h"

#include "../../documents/ui/EscDuringPrint.h"
#include "../../documents/ui/OnPreview.h"
#include "../../documents/ui/PdfSupport.h"
#include "ADRVBL.h"
#include "QVPRNDOCU.h"
#include "Dialogs.h"
#include "Grid.h"
#include "QV_PRN.h"
#include "QV_FIL.h"
#include "QV_Sys.h"
#include "RBX_F_bookmark.h"
#include "Windows.h"
#include "ZVX_U.h"

#include <QDir>
#include <QDirIterator>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using namespace vbleval;
using rt::Answer;
using rt::test::Expect;
using rt::test::MsgScript;

namespace {

// Form for one slip. The fixed words before the placeholders (Z1, SUM, VON and so on) let a test
// find each filled value in the text of the PDF page.
const char* const Slip = "UEBERWEISUNG\n"
                         "AN $EMPNAME ORT $EMPORT BLZ $EMPBLZ KTO $ZPFKTONR\n"
                         "BETRAG $BETRAG####\n"
                         "Z1 $ZWECK1\n"
                         "Z2 $SKONTITEXT\n"
                         "ANZ $SUMANZ SUM $SUMBTG\n"
                         "KD $KDNR RNR $RNR RDTM $RDTM SKT $SKT% SKTB $SKTB\n"
                         "VON $ENAME E $EBANK B $EBLZ K $EKTONR\n";
// The word SAMMELLISTE stands in this form and not in the slip, so its absence from the output
// shows that no collective list was printed.
const char* const Collective = "SAMMELLISTE ANZ $SUMANZ SUM $SUMBTG\n";

// Fixture for the payment tests: a window on a book of liabilities with suppliers, a house bank
// and both forms in place, printing to a PDF file. The member order matters, as output is built
// from pdfFile, and pdfFile from the base class's folder.
struct PayWin : EvalDir {
    std::unique_ptr<ADRVBL> w;
    QString pdfFile = dir.path("druck.pdf");
    pdf::ScopedOutput output{pdfFile};
    // With the flag false PrintStart() prints without a preview. Tests that need the preview set
    // it to true, and this member puts the old value back.
    rt::test::Restore<bool> atOnce{QV_Sys::PrnStdFlag, false};
    rt::test::Restore<int> abortReq{QV_PRN::PrnAbortReq, 0};
    // Initialised with its own current value, so nothing changes here. It only saves the margins
    // that the constructor and the list print test overwrite.
    rt::test::Restore<std::array<qint16, 10>> margins{QV_Sys::PrnPage, QV_Sys::PrnPage};
    int bank = 0, holder = 0;

    explicit PayWin(const std::vector<Receipt>& book)
    {
        Heute = "15.03.2026";
        ADR_F::AdrHead.Grp = "KRD";
        bankData(2, "Lieferant", "Lieferkasse", "30060660", "7-7 7", "KD77");
        // Receipt C in Book refers to supplier 3 by number, so this address has to be added at
        // this point, before the house bank takes the next number.
        holder = adrtest::addAddress("L3", "Dritter");
        bankData(holder, "Dritter", "Dorfbank", "40070770", "888", "");
        // bankData() does not set the account holder. The record is read again so that the bank
        // data just written stays in it.
        ADR_F::AdrFile("get", holder);
        ADR_F::AdrVal.BankInh = "Erna Inhaber";
        ADR_F::AdrFile("put", holder);
        bank = adrtest::addAddress("HAUSBK", "Veduda", "Rero");
        bankData(bank, "Veduda", "Sparkasse Nord", "20050550", "123456", "");
        writeBook(book);
        QDir().mkpath(dir.data() + "/DOCU");
        // The forms go to the folder that TextFilePath names below, under the names given in
        // FormFileName and SamlFileName.
        rt::test::writeFile(dir.data() + "/DOCU/UE.TXT", Slip);
        rt::test::writeFile(dir.data() + "/DOCU/SM.TXT", Collective);
        w = std::make_unique<ADRVBL>();
        w->ZahlZiel = 14;
        w->Vorlauf = 0;
        w->TextFilePath = QV_Sys::DataPath + "DOCU\\";
        w->FormFileName = "UE.TXT";
        w->SamlFileName = "SM.TXT";
        w->AbsIdx = bank;
        w->SammlerK = 0;
        w->SammlerB = 0;
        w->ClgFlag = 0;
        w->zvRbTextFlag = 1;
        // An early date as a marker: after a run, 1 January means the date of the last payment was
        // left alone, and 15 March means the run moved it.
        w->LtzZahlung = packed(1, 1);
        w->Stichtag = packed(15, 3);
        w->BankKeysInit();
        w->ReadOfp();
        // OfpListe holds the record number of each item, positive when unmarked and negative when
        // marked. Items count from 1. Setting them all positive lets each test choose its own
        // marks.
        for (int i = 1; i <= w->OfpCount(); ++i) w->OfpListe[i] = w->OfpRec(i);   // unmarked
        w->ListOfp();
        QV_Sys::PrnPage[1] = 0;
        // The collector's state is global. Closing and unlocking it here keeps anything left over
        // from an earlier fixture out of this one, and the destructor does the same for the next.
        ZVX_U::ZvxClose();
        ZVX_U::ZvxUnlock(-1);
    }
    ~PayWin()
    {
        ZVX_U::ZvxClose();
        ZVX_U::ZvxUnlock(-1);
        w->CloseBook();
        w.reset();
    }
    // Reads the address, replaces its name, town and bank data, and writes it back, so other
    // fields such as the account holder are kept. Being static, it also serves tests that change
    // an address after the window was built.
    static void bankData(int n, const QString& name, const QString& bankName, const QString& blz, const QString& kto,
                         const QString& kdnr)
    {
        ADR_F::AdrFile("get", n);
        ADR_F::Adr.Name = name;
        ADR_F::Adr.Ort = "34117 Kassel";
        ADR_F::AdrVal.BankName = bankName;
        ADR_F::AdrVal.BankBLZ = blz;
        ADR_F::AdrVal.BankKtoNr = kto;
        ADR_F::AdrVal.xKdNr = kdnr;
        ADR_F::AdrFile("put", n);
    }
    int item(const char* nr) { return itemOfWin(nr); }
    // Finds the item whose receipt in the book has this number, blanks at the ends ignored. The
    // result 0 can mean "not found" because items count from 1.
    int itemOfWin(const char* nr)
    {
        for (int i = 1; i <= w->OfpCount(); ++i)
            if (stored(w->OfpRec(i), w->OfpJahr).BelNr.str().trimmed() == nr) return i;
        return 0;
    }
    // Marks by negating the record number in OfpListe, without going through the grid. The ASSERT
    // leaves only this helper, so a test goes on after an unknown number, already counted as
    // failed.
    void mark(std::initializer_list<const char*> nrs)
    {
        for (const char* nr : nrs) {
            const int i = item(nr);
            ASSERT_GT(i, 0) << nr;
            w->OfpListe[i] = -w->OfpRec(i);
        }
    }
    // Asks the stored receipt for status bit 1, so it shows what the run wrote to the book, while
    // marked() asks the window's list.
    bool ordered(const char* nr) { return QV_STD::BitTest(stored(w->OfpRec(item(nr)), w->OfpJahr).Status, 1) != 0; }
    bool marked(const char* nr) { return w->OfpMarked(item(nr)); }
    QString page(int n) const { return pdf::text(pdfFile, n); }
    QString all() const
    {
        QString t;
        for (int p = 1; p <= pdf::pages(pdfFile); ++p) t += page(p);
        return t;
    }
    // Number of items by the collector's own head record: 0 when there is no file yet, -1 when it
    // cannot be opened. It is closed again so that a following run finds it free.
    int collected()
    {
        if (!QFile::exists(dir.data() + "/ZVX.qvd")) return 0;
        if (ZVX_U::ZvxOpen() != 1) return -1;
        ZVX_U::ZvxGetHead();
        const int n = ZVX_U::ZvxHead.Anzahl;
        ZVX_U::ZvxClose();
        return n;
    }
    // Returns a copy of the global record, so a caller can keep it while later collector calls
    // overwrite ZVX_U::Zvx.
    ZVX_U::ZvxRecord collectedItem(int n)
    {
        ZVX_U::ZvxOpen();
        ZVX_U::ZvxGet(n);
        ZVX_U::ZvxClose();
        return ZVX_U::Zvx;
    }
};

// The notes of payment orders standing in the data folder.
QStringList orderNotes(const PayWin& f)
{
    // Subfolders are searched as well, because the notes stand in the folder of the book's year.
    QStringList l;
    for (QDirIterator it(f.dir.data(), {"POMK*"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        l << it.next();
    return l;
}

// A and B share a supplier and can merge to one payment of 150. C brings a second payee, and D the
// case of a payment without address or bank data.
const std::vector<Receipt> Book = {
    {"A", day(1, 3), 2, 100},   // supplier 2, customer number KD77
    {"B", day(2, 3), 2, 50},    // supplier 2
    {"C", day(1, 3), 3, 30},    // supplier 3, paid to its account holder
    {"D", day(1, 3), 0, 20},    // no address
};

} // namespace

TEST(AdrvblPay, MainRoadSlipsWithTheCollectiveListThenClearing)
{
    PayWin f(Book);
    f.mark({"A", "B", "C"});
    // SammlerK merges the receipts of one supplier, and SammlerB adds the collective list. Three
    // marked receipts thus give three pages: a slip for A and B, a slip for C, and the list.
    f.w->SammlerK = 1;
    f.w->SammlerB = 1;
    EXPECT_EQ(f.w->PrintStart(2), 0);
    ASSERT_EQ(pdf::pages(f.pdfFile), 3) << f.all().toStdString();
    const QString p1 = f.page(1), p2 = f.page(2), p3 = f.page(3);
    EXPECT_TRUE(p1.contains("AN Lieferant ORT 34117 Kassel BLZ 30060660 KTO 7-7 7")) << p1.toStdString();
    EXPECT_TRUE(p1.contains("BETRAG   ***150,00"));
    EXPECT_TRUE(p1.contains("Z1 KD77 01.03.26 - 02.03.26"));
    EXPECT_TRUE(p1.contains("Z2 R# A B"));
    // A slip shows the count and sum as they stood before it: 0 and 0,00 on the first, 1 and
    // 150,00 on the second. The list then shows both payments, 150 + 30 = 180,00.
    EXPECT_TRUE(p1.contains("ANZ 0 SUM ***0,00"));
    EXPECT_TRUE(p1.contains("KD KD77 RNR A RDTM 01.03.26 SKT 0"));
    // Bank name, bank code and account number, as in the receivables' slips.
    EXPECT_TRUE(p1.contains("VON Rero Veduda E Sparkasse Nord B 20050550 K 123456")) << p1.toStdString();
    EXPECT_TRUE(p2.simplified().contains("AN Erna Inhaber ORT BLZ 40070770")) << "a holder: no town";
    EXPECT_TRUE(p2.contains("ANZ 1 SUM ***150,00"));
    EXPECT_TRUE(p3.contains("SAMMELLISTE ANZ 2 SUM ***180,00")) << p3.toStdString();
    for (const char* nr : {"A", "B", "C"}) {
        EXPECT_TRUE(f.ordered(nr)) << nr;
        EXPECT_FALSE(f.marked(nr)) << nr;
    }
    EXPECT_EQ(f.w->LtzZahlung, packed(15, 3));

    // The same in clearing mode: two collector items.
    PayWin g(Book);
    // The second fixture lives beside the first. Locals are destroyed in reverse order, so the
    // settings g saved are put back before those of f.
    g.mark({"A", "B", "C"});
    g.w->SammlerK = 1;
    g.w->ClgFlag = 1;
    EXPECT_EQ(g.w->PrintStart(2), 0);
    EXPECT_EQ(g.collected(), 2);
    const ZVX_U::ZvxRecord z = g.collectedItem(1);
    // The clearing item takes the digits alone, where the slip printed the account number "7-7 7"
    // as it was typed.
    EXPECT_EQ(z.EmpKtoNr.str().trimmed(), "777") << "typed with a dash and blanks";
    EXPECT_DOUBLE_EQ(z.Betrag, 150);
    // The two purpose lines of the slip, joined by a blank into one text.
    EXPECT_EQ(z.Zweck.str().trimmed(), "KD77 01.03.26 - 02.03.26 R# A B");
    EXPECT_TRUE(g.ordered("A") && g.ordered("B") && g.ordered("C"));
}

TEST(AdrvblPay, PurposeLines)
{
    // The subject "Dach" is used only with the flag set and no customer number. It fills the
    // second line, or moves up to the first when the receipt number is missing too. The blank
    // before "RN" remains when no customer number precedes it.
    struct Case {
        const char *kdnr, *nr, *betreff;
        bool flag;
        const char *line1, *line2;
    } cases[] = {
        {"KD77", "A1", "Dach", true, "KN KD77 RN A1", ""},
        {"", "A1", "Dach", true, " RN A1", "Dach"},
        {"", "A1", "Dach", false, " RN A1", ""},
        {"", "", "Dach", true, "Dach", ""},
        {"KD77", "", "Dach", true, "KN KD77", ""},
    };
    for (const auto& c : cases) {
        const PayOrder::Purpose z =
            PayablesList::ZweckZeilen(c.kdnr, c.nr, c.betreff, c.flag, 1, day(1, 3), day(1, 3), "R# A1");
        EXPECT_EQ(z[0], c.line1) << c.kdnr << "/" << c.nr;
        EXPECT_EQ(z[1], c.line2) << c.kdnr << "/" << c.nr;
    }
}

TEST(AdrvblPay, SinglePaymentsWithoutMergingNoCollectiveListForOne)
{
    PayWin f(Book);
    f.mark({"D"});
    f.w->SammlerB = 1;
    EXPECT_EQ(f.w->PrintStart(2), 0);
    ASSERT_EQ(pdf::pages(f.pdfFile), 1);
    // simplified() folds the gaps left by empty placeholders, so the labels can be compared as one
    // run of words. In slip mode the missing bank data does not stop the payment, unlike in
    // clearing mode.
    EXPECT_TRUE(f.page(1).simplified().contains("AN Lieferant ORT BLZ KTO BETRAG")) << "no address: the receipt's name, no bank";
    EXPECT_TRUE(f.ordered("D"));
    EXPECT_FALSE(f.all().contains("SAMMELLISTE"));
}

TEST(AdrvblPay, NoMarkedItemAndAStopByEsc)
{
    PayWin f(Book);
    EXPECT_EQ(f.w->PrintStart(2), 0);
    EXPECT_EQ(f.w->LtzZahlung, packed(15, 3)) << "no marked item: the date still moves";

    PayWin g(Book);
    g.mark({"A", "C"});
    // Set after the fixture was built, because its constructor puts the abort request to 0. The
    // request is met at the check after the first slip, so A is paid and C is not reached.
    QV_PRN::PrnAbortReq = -1;
    {
        MsgScript s({Expect("UNTERBRECHUNG AUSDRUCK", Answer::Cancel)});
        EXPECT_EQ(g.w->PrintStart(2), 0);
    }
    EXPECT_EQ(pdf::pages(g.pdfFile), 1) << "the slip made so far is printed";
    EXPECT_TRUE(g.ordered("A"));
    EXPECT_FALSE(g.ordered("C"));
    EXPECT_EQ(g.w->LtzZahlung, packed(1, 1));
}

// Esc pressed while the second slip is made: the question comes at the check after it,
// Cancel stops the run there. Two slips print and their receipts are ordered; the third
// receipt is not, no collective list follows, and the date of the last payment stays.
TEST(AdrvblPay, EscDuringTheSecondSlipStopsAfterIt)
{
    PayWin f(Book);
    f.mark({"A", "C", "D"});
    f.w->SammlerB = 1;
    // Counts the slips by their heading in the text of the shared print document. The key is
    // pressed as soon as two are there.
    auto slips = [] { return QVPRNDOCU::instance().rtfDocuSpace.text().count("UEBERWEISUNG"); };
    EscDuringPrint esc{f.w.get(), [&] { return slips() >= 2; }};
    {
        MsgScript s({Expect("UNTERBRECHUNG AUSDRUCK", Answer::Cancel)});
        EXPECT_EQ(f.w->PrintStart(2), 0);
        EXPECT_TRUE(s.done());
    }
    EXPECT_TRUE(esc.pressed());
    EXPECT_EQ(pdf::pages(f.pdfFile), 2);
    EXPECT_FALSE(f.all().contains("SAMMELLISTE"));
    EXPECT_TRUE(f.ordered("A"));
    EXPECT_TRUE(f.ordered("C"));
    EXPECT_FALSE(f.ordered("D"));
    EXPECT_EQ(f.w->LtzZahlung, packed(1, 1));
}

TEST(AdrvblPay, ACreditNoteTakingAMergedPaymentToNothingIssuesNothing)
{
    // Merged, A and G give 100 - 150 = -50, which cannot be paid. The refusal covers both receipts
    // together, while C, with another supplier, is still paid on its own.
    PayWin f({{"A", day(1, 3), 2, 100}, {"G", day(2, 3), 2, -150}, {"C", day(1, 3), 3, 30}});
    f.mark({"A", "G", "C"});
    f.w->SammlerK = 1;
    {
        MsgScript s({Expect(QString::fromUtf8("Der Zahlbetrag ist nicht größer als 0:\r\nLieferant"))});
        EXPECT_EQ(f.w->PrintStart(2), 0);
    }
    EXPECT_EQ(pdf::pages(f.pdfFile), 1);
    EXPECT_FALSE(f.ordered("A"));
    EXPECT_FALSE(f.ordered("G"));
    EXPECT_TRUE(f.marked("A") && f.marked("G"));
    EXPECT_TRUE(f.ordered("C"));
}

TEST(AdrvblPay, AFailedIssueOfAMergedPaymentChangesNone)
{
    PayWin f(Book);
    // Changed after the window was built and its items were read. The run still meets the missing
    // bank code, so the bank data is taken when the order is made.
    PayWin::bankData(2, "Lieferant", "Lieferkasse", "", "777", "KD77");   // no bank code
    f.mark({"A", "B", "D"});
    f.w->SammlerK = 1;
    f.w->ClgFlag = 1;
    {
        // The first pair of boxes belongs to the merged payment of A and B, the second to D, which
        // has no address and so no bank data. Cancel on the last box ends the run, which is why
        // the payment date stays.
        MsgScript s({Expect(QString::fromUtf8("Eine der Bankverbindungen ist unvollständig oder falsch!")),
                     Expect("Fehlende oder falsche Kontendaten zu \r\nLieferant"),
                     Expect(QString::fromUtf8("Eine der Bankverbindungen ist unvollständig oder falsch!")),
                     Expect("Fehlende oder falsche Kontendaten zu \r\nLieferant", Answer::Cancel)});
        EXPECT_EQ(f.w->PrintStart(2), 0);
        EXPECT_EQ(s.seen().at(0).title, "Zahlungsdruck");
        EXPECT_EQ(s.seen().at(1).title, "Zahlungskonto");
    }
    for (const char* nr : {"A", "B", "D"}) {
        EXPECT_FALSE(f.ordered(nr)) << nr;
        EXPECT_TRUE(f.marked(nr)) << nr;
    }
    EXPECT_EQ(f.collected(), 0);
    EXPECT_EQ(f.w->LtzZahlung, packed(1, 1)) << "stopped";
}

TEST(AdrvblPay, ClearingItemBytesAndRefusedNumbers)
{
    PayWin f(Book);
    f.mark({"C"});
    f.w->ClgFlag = 1;
    EXPECT_EQ(f.w->PrintStart(2), 0);
    ASSERT_EQ(f.collected(), 1);
    // The expected item is built field by field and compared as encoded bytes, so the padding and
    // the fields not set here count too. Hex text makes a difference readable in the test output.
    ZVX_U::ZvxRecord e;
    e.Art = "Z";
    e.Datum = day(15, 3);
    e.Kz = "K";
    e.AbsNr = qint16(f.bank);
    e.AbsName = "Rero Veduda 34117 Kassel";
    e.AbsBlz = "20050550";
    e.AbsKtoNr = "123456";
    e.AbsBank = "Sparkasse Nord";
    e.EmpNr = qint16(f.holder);
    e.EmpName = "Erna Inhaber";   // an account holder: no town
    e.EmpBlz = "40070770";
    e.EmpKtoNr = "888";
    e.EmpBank = "Dorfbank";
    e.Betrag = 30;
    // The purpose lines are " RN C" and the subject "Rechnung C". C has no customer number, so the
    // subject goes into the second line, as in the PurposeLines test.
    e.Zweck = "RN C Rechnung C";   // the first line trimmed
    e.Reserve = "";
    EXPECT_EQ(rt::encodeRecord(f.collectedItem(1)).toHex().toStdString(), rt::encodeRecord(e).toHex().toStdString());

    // An account number of 11 digits is refused like missing bank data.
    PayWin g(Book);
    PayWin::bankData(g.holder, "Dritter", "Dorfbank", "40070770", "12345678901", "");
    g.mark({"C"});
    g.w->ClgFlag = 1;
    {
        MsgScript s({Expect(QString::fromUtf8("Eine der Bankverbindungen ist unvollständig oder falsch!")),
                     Expect("Fehlende oder falsche Kontendaten zu ")});
        EXPECT_EQ(g.w->PrintStart(2), 0);
    }
    EXPECT_TRUE(g.marked("C"));
    EXPECT_FALSE(g.ordered("C"));
}

TEST(AdrvblPay, ListPrintWidthsMarkedRowsAndAStop)
{
    struct Case {
        int margin, width;
    } cases[] = {{0, 42}, {20, 35}};
    for (const auto& c : cases) {
        PayWin f(Book);
        QV_Sys::PrnPage[1] = qint16(c.margin);
        // 50 characters, longer than both widths tried. Finding the first 42 but not 43 (35 but
        // not 36 with the margin of 20) pins the exact place where the name is cut.
        const QString name = QString("NAME567890").repeated(5);
        // Written straight into the grid and not into the book, so the test relies on the print
        // taking its names from the grid.
        f.w->flxgLst->setText(1, 3, name);
        EXPECT_EQ(f.w->PrintStart(0), 0);
        const QString t = f.all();
        EXPECT_TRUE(t.contains("VERBINDLICHKEITEN zum 15.03.26")) << t.toStdString();
        EXPECT_TRUE(t.contains("KREDITOREN"));
        EXPECT_TRUE(t.contains(name.left(c.width)));
        EXPECT_FALSE(t.contains(name.left(c.width + 1))) << c.margin;
    }
    PayWin f(Book);
    f.mark({"A", "C", "D"});
    // Mode 1 prints the marked rows alone and numbers them anew: C becomes 2 although B stands
    // before it in the book. The total covers these rows, 100 + 30 + 20 = 150,00.
    EXPECT_EQ(f.w->PrintStart(1), 0);
    const QString t = f.all().simplified();
    EXPECT_TRUE(t.contains("AUSZUG Verbindlichkeiten zum 15.03.26")) << t.toStdString();
    EXPECT_TRUE(t.contains("1 A 01.03.26")) << t.toStdString();
    EXPECT_TRUE(t.contains("2 C 01.03.26"));
    EXPECT_TRUE(t.contains("3 D 01.03.26"));
    EXPECT_FALSE(t.contains(" B 02.03.26"));
    EXPECT_TRUE(t.contains("Gesamt 150,00"));

    PayWin g(Book);
    QV_PRN::PrnAbortReq = -1;
    {
        MsgScript s({Expect("UNTERBRECHUNG AUSDRUCK", Answer::Cancel)});
        // A stopped list print returns 1, whereas a stopped payment run returns 0. The first row
        // is already out when the stop is noticed.
        EXPECT_EQ(g.w->PrintStart(0), 1);
    }
    const QString s = g.all();
    EXPECT_TRUE(s.simplified().contains("1 A 01.03.26"));
    EXPECT_FALSE(s.contains("Gesamt")) << "a stop prints neither rules nor total";
}

TEST(AdrvblPay, AFullOrDamagedCollectorTakesNothing)
{
    PayWin f(Book);
    // The head says 999 and 999 blank records follow, so the file is consistent in itself and is
    // refused for being full, not for being damaged.
    ZVX_U::ZvxHeadRecord head;
    head.Anzahl = 999;
    QByteArray full = rt::encodeRecord(head);
    const QByteArray one = rt::encodeRecord(ZVX_U::ZvxRecord());
    for (int i = 0; i < 999; ++i) full += one;
    const QString file = f.dir.data() + "/ZVX.qvd";
    ASSERT_TRUE(rt::test::writeAll(file, full));
    f.mark({"C"});
    f.w->ClgFlag = 1;
    {
        MsgScript s({Expect("Fehlende oder falsche Kontendaten zu \r\nLieferant")});
        EXPECT_EQ(f.w->PrintStart(2), 0);
    }
    EXPECT_TRUE(f.marked("C"));
    EXPECT_FALSE(f.ordered("C"));
    EXPECT_EQ(rt::test::readFile(file), full);

    // A file that is no collector brings one more box, from opening it, before the one about the
    // account data. In both cases the file must keep its bytes.
    const QByteArray damaged("kein Sammler");
    ASSERT_TRUE(rt::test::writeAll(file, damaged));
    {
        MsgScript s({Expect(QString::fromUtf8("ist keine gültige Zahlungsverkehrsdatei!")), Expect("Fehlende oder falsche Kontendaten zu ")});
        EXPECT_EQ(f.w->PrintStart(2), 0);
    }
    EXPECT_TRUE(f.marked("C"));
    EXPECT_EQ(rt::test::readFile(file), damaged);
}

TEST(AdrvblPay, AMergedNamePrintsAsTyped)
{
    PayWin f(Book);
    PayWin::bankData(f.holder, "Dritter", "Dorfbank", "40070770", "888", "");
    ADR_F::AdrFile("get", f.holder);
    // Braces and a backslash are control characters in RTF, and $ABSNAME looks like a placeholder
    // of a form. Each has to reach the page as plain text, neither interpreted nor replaced.
    ADR_F::AdrVal.BankInh = "Bau {Nord} $ABSNAME \\par";
    ADR_F::AdrFile("put", f.holder);
    f.mark({"C"});
    EXPECT_EQ(f.w->PrintStart(2), 0);
    EXPECT_TRUE(f.page(1).contains("AN Bau {Nord} $ABSNAME \\par")) << f.page(1).toStdString();
}

// Without items the clearing command says so, as every print and payment command does,
// and then goes on to the clearing window.
TEST(AdrvblPay, TheClearingCommandWithoutItemsSaysSo)
{
    PayWin f({});
    ASSERT_EQ(f.w->OfpCount(), 0);
    int opened = 0;
    // Register() hands back the opener it replaces. The stub keeps it and registers it again in
    // its destructor, so the real one returns even when an assertion ends the test early.
    struct Stub {
        Windows::Opener saved;
        ~Stub() { Windows::Register(Windows::Target::CLEARING, saved); }
    } stub{Windows::Register(Windows::Target::CLEARING, [&opened](const QString&) {
        ++opened;
        return QString();
    })};
    {
        MsgScript boxes{{"Es liegen keine Posten vor"}};
        f.w->MenuCmd(3, 4);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(opened, 1);
}

// Printed slips order their receipts only once they were printed: a preview closed
// unprinted, or a print that fails, orders nothing, keeps the items marked and the date
// of the last payment, and leaves no order's note behind. Printed, the receipts are
// ordered.
TEST(AdrvblPay, SlipsNotPrintedOrderNothing)
{
    enum class Way { PreviewClosed, PrintFailed };
    for (const Way way : {Way::PreviewClosed, Way::PrintFailed}) {
        SCOPED_TRACE(int(way));
        // A new fixture for each way, so both start from a book without ordered receipts and from
        // the same settings.
        PayWin f(Book);
        f.mark({"A", "B", "C"});
        f.w->SammlerK = 1;
        f.w->SammlerB = 1;
        if (way == Way::PreviewClosed) {
            QV_Sys::PrnStdFlag = true;
            OnPreview closed{[](QVPRNDOCUWindow* p) { p->cmdClose->click(); }};
            EXPECT_EQ(f.w->PrintStart(2), 0);
            EXPECT_EQ(closed.shown, 1);
        } else {
            // The printer's file cannot be made: its folder is missing.
            pdf::ScopedOutput nowhere(f.dir.path("fehlt/druck.pdf"));
            // nowhere redirects the output only inside this branch. When it ends, pdfFile is the
            // target again, and the second run below can print.
            MsgScript s({Expect("Der Drucker kann nicht ge")});
            EXPECT_EQ(f.w->PrintStart(2), 0);
            EXPECT_TRUE(s.done());
        }
        for (const char* nr : {"A", "B", "C"}) {
            EXPECT_FALSE(f.ordered(nr)) << nr;
            EXPECT_TRUE(f.marked(nr)) << nr;
        }
        EXPECT_EQ(f.w->LtzZahlung, packed(1, 1));
        EXPECT_EQ(orderNotes(f), QStringList());

        // Printed from the preview: ordered.
        QV_Sys::PrnStdFlag = true;
        {
            // The second run uses the marks the first one left, without marking again. That shows
            // a failed print can simply be repeated.
            OnPreview printed{[](QVPRNDOCUWindow* p) {
                p->cmdPrint->click();
                p->cmdClose->click();
            }};
            EXPECT_EQ(f.w->PrintStart(2), 0);
            EXPECT_EQ(printed.shown, 1);
        }
        EXPECT_EQ(pdf::pages(f.pdfFile), 3);
        for (const char* nr : {"A", "B", "C"}) {
            EXPECT_TRUE(f.ordered(nr)) << nr;
            EXPECT_FALSE(f.marked(nr)) << nr;
        }
        EXPECT_EQ(f.w->LtzZahlung, packed(15, 3));
        EXPECT_EQ(orderNotes(f), QStringList());
    }
}

// An order whose note cannot be made (a folder stands where its file goes) is not
// issued: nothing printed or ordered, the box names the note's file. That box alone
// tells of the receipt, which stands in the book as it was read.
TEST(AdrvblPay, AnOrderWhoseNoteCannotBeMadeIsNotIssued)
{
    PayWin f(Book);
    f.mark({"C"});
    // Builds the path the run will use for its note: the folder of the book's year, and a name
    // made of group, year, process id and "PO". A folder created at that path makes it impossible
    // to create the file.
    const QString note = QDir(QV_STD::FileNative(QV_FIL::FibuYearDir(1, f.w->OfpJahr)))
                             .filePath(RBX_F::RbBookingMarkName("KRD", 1, f.w->OfpJahr, QCoreApplication::applicationPid(), "PO"));
    ASSERT_TRUE(QDir().mkpath(note));
    {
        MsgScript s({Expect(QString::fromUtf8("Der Zahlungsauftrag wurde nicht ausgegeben: sein Vermerk ließ sich nicht anlegen:"))});
        EXPECT_EQ(f.w->PrintStart(2), 0);
        ASSERT_TRUE(s.done());
        // Only the file name is looked for, so the test does not depend on how the box spells the
        // folder.
        EXPECT_TRUE(s.seen().at(0).text.contains(QFileInfo(note).fileName())) << s.seen().at(0).text.toStdString();
    }
    EXPECT_FALSE(f.ordered("C"));
    EXPECT_TRUE(f.marked("C"));
    EXPECT_EQ(pdf::pages(f.pdfFile), 0);
}

// A receipt paid in part by another copy while the slips' preview is open no longer
// stands as the order read it: its slip is printed, but it is not marked ordered, and the
// box after the print names it. The others are ordered.
TEST(AdrvblPay, AReceiptChangedWhileThePreviewIsOpenIsNamedAndNotOrdered)
{
    PayWin f(Book);
    f.mark({"A", "C"});
    QV_Sys::PrnStdFlag = true;
    const int at = f.w->OfpRec(f.item("C"));
    {
        MsgScript s({Expect("Diese Belege stehen nicht mehr so im Belegbuch wie gelesen und wurden nicht ge")});
        OnPreview paidMeanwhile{[&](QVPRNDOCUWindow* p) {
            // The callback runs in the middle of PrintStart(), which shares the global record Rb.
            // The record is saved and put back, so that only the change in the book file can
            // influence the run.
            const RBX_F::RbRecord keep = RBX_F::Rb;
            RBX_F::RbHead.Gruppe = "KRD";
            ASSERT_EQ(RBX_F::RbFile("get", 1, f.w->OfpJahr, at), 1);
            RBX_F::Rb.Bezahlt = 10;
            ASSERT_EQ(RBX_F::RbFile("put", 1, f.w->OfpJahr, at), 1);
            RBX_F::Rb = keep;
            // The payment is written before the print button is clicked, so the book already
            // differs from what the order read when the receipts come to be marked.
            p->cmdPrint->click();
            p->cmdClose->click();
        }};
        EXPECT_EQ(f.w->PrintStart(2), 0);
        EXPECT_EQ(paidMeanwhile.shown, 1);
        ASSERT_TRUE(s.done());
        EXPECT_TRUE(s.seen().at(0).text.endsWith("C vom 01.03.26")) << s.seen().at(0).text.toStdString();
    }
    EXPECT_EQ(pdf::pages(f.pdfFile), 2);
    EXPECT_TRUE(f.ordered("A"));
    EXPECT_FALSE(f.ordered("C"));
    EXPECT_EQ(orderNotes(f), QStringList());
}
