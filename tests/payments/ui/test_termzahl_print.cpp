// The prints of the payment-dates window: the list of all or of the marked positions,
// the transfer forms with the collector form, and the payment orders into the
// collector, each checked as printed PDF text and as stored status.
#include "TermzahlSupport.h"

#include "../../documents/ui/EscDuringPrint.h"
#include "../../documents/ui/OnPreview.h"
#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrintDialogScript.h"
#include "Dialogs.h"
#include "Grid.h"
#include "QVPRNDOCU.h"
#include "QVPRNDOCUWindow.h"
#include "QV_PRN.h"
#include "QV_Sys.h"
#include "RBX_F_bookmark.h"
#include "ZVX_U.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

using namespace trmtest;
using rt::Answer;
using rt::test::Expect;
using rt::test::MsgScript;
using TRMZAHL_F::Prm;
using TRMZAHL_F::Trm;

namespace {

// The form the transfers are made from: words with a dollar sign are replaced by values. The #
// signs widen the amount field: $BETRAG has 7 characters and four # make 11, so ***100,00 with its
// 9 characters gets two blanks in front.
const char* const Transfer = "UEBERWEISUNG\n"
                             "AN $EMPNAME ORT $EMPORT BLZ $EMPBLZ KTO $EMPKTONR\n"
                             "BETRAG $BETRAG#### $WSYM\n"
                             "ANZ $SUMANZ SUM $SUMBTG\n"
                             "VON $ABSNAME E $EBANK K $EKTONR\n"
                             "ZWECK $ZWECK1 / $ZWECK2\n";
// Has only the count and the total, since this form stands for the whole run and not for one
// payee.
const char* const Collector = "SAMMLER ANZ $SUMANZ SUM $SUMBTG\n";

// The ground for the prints: a PDF file that takes the output, a complete sender, an address
// without bank details and the two forms. Printer settings and the collector are global state, so
// they are set back around each test. pdfFile has to be declared before output, which is built
// from it.
struct PrintEnv : TermzahlEnv {
    QString pdfFile = dir.path("druck.pdf");
    pdf::ScopedOutput output{pdfFile};
    // With the flag off a print goes straight to the PDF; the preview test turns it on for itself.
    rt::test::Restore<bool> atOnce{QV_Sys::PrnStdFlag, false};
    rt::test::Restore<int> abortReq{QV_PRN::PrnAbortReq, 0};
    // Initialised with its own present value, so nothing changes here, but a test may alter the
    // left margin in entry 1.
    rt::test::Restore<std::array<qint16, 10>> margins{QV_Sys::PrnPage, QV_Sys::PrnPage};
    int noBank = 0;
    PrintEnv()
    {
        noBank = adrtest::addAddress("LEER", "Ohne Bank");
        // The record is read first and then written back, so that only the two name fields change
        // and the sender's bank details stay.
        ADR_F::AdrFile("get", eigen);
        ADR_F::Adr.Vorname = "Rero";
        ADR_F::Adr.Name = "Veduda";
        ADR_F::AdrFile("put", eigen);
        QDir().mkpath(dir.data() + "/DOCU");
        Prm.TextFilePath = QV_Sys::DataPath + "DOCU\\";
        Prm.FormFileName = "UE.TXT";
        Prm.SamlFileName = "SM.TXT";
        Prm.AbsIdx = qint16(eigen);
        Prm.StichDatum = date("15.03.2026");
        // A date that differs from the key date on purpose. A run that was completed replaces it
        // with 15.03.2026, so the tests can tell it from one that was stopped or refused.
        Prm.BearbDatum = date("01.01.2026");
        writeForm("UE.TXT", Transfer);
        writeForm("SM.TXT", Collector);
        QV_Sys::PrnPage[1] = 0;
        PayReset();
    }
    ~PrintEnv() { PayReset(); }
    // Closes the collector, gives up its lock and empties the current record. It runs before and
    // after each test, since all three would otherwise reach the next one.
    static void PayReset()
    {
        ZVX_U::ZvxClose();
        ZVX_U::ZvxUnlock(-1);
        ZVX_U::Zvx = ZVX_U::ZvxRecord();
    }
    void writeForm(const QString& name, const char* text) const
    {
        rt::test::writeFile(dir.data() + "/DOCU/" + name, QByteArray(text));
    }
    QString page(int n) const { return pdf::text(pdfFile, n); }
    // Joins the text of all pages, for checks where the page does not matter, above all that a
    // text is missing everywhere.
    QString all() const
    {
        QString t;
        for (int p = 1; p <= pdf::pages(pdfFile); ++p) t += page(p);
        return t;
    }
    // Three marked positions: Meier, one without address, Huber.
    void threeMarked()
    {
        // The amounts give 100 + 20 + 30.50 = 150.50. The position in the middle has no address on
        // purpose: a printed form can be made for it, whereas a collector item needs bank details.
        setList({pos("01.03.2026", "MEIER", "Rechnung 1", 100, meier), pos("02.03.2026", "", "Bar", 20),
                 pos("03.03.2026", "HUBER", "Rechnung 3", 30.5, huber)});
        Trm.Pos[1].Text2 = "Kunde 7";
        // The marks are set directly because these tests call PrintData without the evaluation
        // that would mark the due positions.
        for (int i = 1; i <= 3; ++i) QV_STD::BitSet(Trm.Pos[i].Status, TRMZAHL_F::StMarked);
    }
};

bool paid(int i) { return QV_STD::BitTest(Trm.Pos[i].Status, TRMZAHL_F::StPaid); }

// Folds runs of blanks and line breaks into one blank, so the checks do not depend on column
// positions. Where widths matter, the raw page text is used instead.
QString squeeze(QString t) { return t.simplified(); }

} // namespace

TEST(TermzahlPrint, ListOfAllAndOfTheMarkedPositions)
{
    PrintEnv env;
    setList({pos("01.03.2026", "MEIER", "Rechnung 1", 1234.5, env.meier), pos("02.04.2026", "", "Bar", 20)});
    Trm.Pos[1].Text2 = "zweite Zeile";
    QV_STD::BitSet(Trm.Pos[2].Status, TRMZAHL_F::StPaid);
    TERMZAHL w;
    // The argument picks the print: 0 lists all positions, 1 the marked ones, and 2 makes the
    // payments.
    EXPECT_EQ(w.PrintData(0), 0);
    const QString t = squeeze(env.all());
    EXPECT_TRUE(t.contains("TERMINE zum 15.03.26")) << t.toStdString();
    EXPECT_TRUE(t.contains("Pos Termin KredNr Text Betrag Status")) << t.toStdString();
    EXPECT_TRUE(t.contains("0 01.03.26 MEIER Rechnung 1 1.234,50")) << "numbered from 0";
    EXPECT_TRUE(t.contains("zweite Zeile"));
    EXPECT_TRUE(t.contains(QString::fromUtf8("1 02.04.26 Bar 20,00 Ü")));
    // 1234.50 + 20 = 1254.50: the paid position counts in the total as well.
    EXPECT_TRUE(t.contains("Gesamt 2 1.254,50 " + QV_STD::CurrName(QV_STD::WhgModus).trimmed()));

    // Kind 2 without a marked position: heading, rules and a total of 0.
    QFile::remove(env.pdfFile);
    EXPECT_EQ(w.PrintData(1), 0);
    const QString m = squeeze(env.all());
    // Neither position carries StMarked, so the extract has no rows, and its total must not fall
    // back to the whole list.
    EXPECT_TRUE(m.contains("AUSZUG Termine zum 15.03.26")) << m.toStdString();
    EXPECT_FALSE(m.contains("Rechnung 1"));
    EXPECT_TRUE(m.contains("Gesamt 0 0,00"));
}

TEST(TermzahlPrint, TextColumnFollowsTheLeftMargin)
{
    struct Case {
        int margin, width;
    } cases[] = {{0, 48}, {25, 39}, {20, 41}};
    // The widths lie on both sides of the 40 characters of a text line: 48 and 41 show it whole,
    // 39 loses the last character. Each case gets its own PrintEnv, and with it a fresh PDF.
    for (const auto& c : cases) {
        PrintEnv env;
        QV_Sys::PrnPage[1] = qint16(c.margin);
        // The 40 characters are all different, so a shortened text cannot match the full one by
        // chance.
        const QString text = QString("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789").left(40);
        setList({pos("01.03.2026", "", "", 1)});
        Trm.Pos[1].Text2 = text;   // the text lines take 40 characters: the column cuts the second one
        TERMZAHL w;
        w.PrintData(0);
        const QString t = env.all();
        // A 40-character text line is cut to the column.
        EXPECT_EQ(t.contains(text), c.width >= 40) << c.margin;
        // Guards the other side: at a width of 39 just one character may be lost, not more.
        EXPECT_TRUE(t.contains(text.left(39))) << c.margin << "\n" << t.toStdString();
    }
}

TEST(TermzahlPrint, TransferFormsAndCollectorForm)
{
    PrintEnv env;
    env.threeMarked();
    Prm.SammlerB = 1;
    TERMZAHL w;
    EXPECT_EQ(w.PrintData(2), 0);
    // Three transfer forms, one for each marked position, and the collector form as the last page.
    ASSERT_EQ(pdf::pages(env.pdfFile), 4) << env.all().toStdString();
    const QString p1 = env.page(1), p2 = env.page(2), p4 = env.page(4);
    EXPECT_TRUE(p1.contains("AN Meier Bau ORT 12345 Kassel BLZ 30060660 KTO 777")) << p1.toStdString();
    EXPECT_TRUE(p1.contains("BETRAG   ***100,00")) << "eleven characters, right-aligned";
    // Count and sum on a form cover the payments before it: 0 on the first, 1 and 100.00 on the
    // second. Only the collector form, made after all three, shows 3 and 150.50.
    EXPECT_TRUE(p1.contains("ANZ 0 SUM ***0,00"));
    // Bank name and account number, as in the receivables' slips.
    EXPECT_TRUE(p1.contains("VON Rero Veduda E Sparkasse Nord K 123456")) << p1.toStdString();
    EXPECT_TRUE(p1.contains("ZWECK Rechnung 1 / Kunde 7"));
    EXPECT_TRUE(squeeze(p2).contains("AN ORT BLZ KTO")) << "no address: empty payee fields\n" << p2.toStdString();
    EXPECT_TRUE(p2.contains("ANZ 1 SUM ***100,00"));
    EXPECT_TRUE(p4.contains("SAMMLER ANZ 3 SUM ***150,50")) << p4.toStdString();
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(paid(i)) << i;
    // The run was completed, so the key date takes the place of 01.01.2026.
    EXPECT_EQ(QV_STD::PackedToTextLong(Prm.BearbDatum), "15.03.2026");
    // The paid positions stand in the stored list at once, not only when the window closes.
    EXPECT_FALSE(Trm.Geaendert);
    // Loading overwrites the list in memory, so the checks below see what was stored and not what
    // PrintData left behind.
    ASSERT_EQ(TRMZAHL_F::TrmFile("load", 1), 1);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(paid(i)) << "stored " << i;
}

TEST(TermzahlPrint, OnePaymentGivesNoCollectorForm)
{
    PrintEnv env;
    env.threeMarked();
    QV_STD::BitClear(Trm.Pos[2].Status, TRMZAHL_F::StMarked);
    QV_STD::BitClear(Trm.Pos[3].Status, TRMZAHL_F::StMarked);
    Prm.SammlerB = 1;
    TERMZAHL w;
    // The collector form is switched on, but a single payment needs none: only the one transfer
    // page comes out.
    EXPECT_EQ(w.PrintData(2), 0);
    EXPECT_EQ(pdf::pages(env.pdfFile), 1);
    EXPECT_FALSE(env.all().contains("SAMMLER"));
}

TEST(TermzahlPrint, MissingFormSenderOrCollectorForm)
{
    PrintEnv env;
    env.threeMarked();
    TERMZAHL w;
    QFile::remove(env.dir.data() + "/DOCU/UE.TXT");
    {
        MsgScript s({Expect(QString::fromUtf8("Es ist kein Überweisungsformular eingerichtet!"))});
        // Without the transfer form the run is refused before anything is printed, which the
        // return value 1 reports.
        EXPECT_EQ(w.PrintData(2), 1);
    }
    // The form is put back, so that the next refusal can only come from the missing sender.
    env.writeForm("UE.TXT", Transfer);
    Prm.AbsIdx = 0;
    {
        MsgScript s({Expect("Es wurde keine Absenderbank eingetragen!")});
        EXPECT_EQ(w.PrintData(2), 1);
        EXPECT_EQ(s.seen().at(0).title, "Druck");
    }
    EXPECT_FALSE(paid(1));
    Prm.AbsIdx = qint16(env.eigen);
    Prm.SammlerB = 1;
    QFile::remove(env.dir.data() + "/DOCU/SM.TXT");
    {
        MsgScript s({Expect("Es ist kein Sammlerformular eingerichtet!")});
        // The missing collector form does not refuse the run: the three transfers are printed and
        // paid, and the result is 0.
        EXPECT_EQ(w.PrintData(2), 0);
    }
    EXPECT_EQ(pdf::pages(env.pdfFile), 3);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(paid(i)) << "the transfers are still paid";
}

TEST(TermzahlPrint, APreviewClosedUnprintedPaysNothing)
{
    PrintEnv env;
    env.threeMarked();
    QV_Sys::PrnStdFlag = true;
    TERMZAHL w;
    {
        OnPreview closed{[](QVPRNDOCUWindow* p) { p->cmdClose->click(); }};
        EXPECT_EQ(w.PrintData(2), 0);
        // Shows that the preview did open; without this check, unpaid positions could also mean
        // that nothing was printed at all.
        EXPECT_EQ(closed.shown, 1);
    }
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(paid(i)) << i;
    // An unprinted preview may not leave the list marked as changed either, or closing the window
    // would have something to save.
    EXPECT_FALSE(Trm.Geaendert);
    EXPECT_EQ(QV_STD::PackedToTextLong(Prm.BearbDatum), "01.01.2026");

    // Printed from the preview: paid.
    {
        OnPreview printed{[](QVPRNDOCUWindow* p) {
            p->cmdPrint->click();
            p->cmdClose->click();
        }};
        // The same run can follow at once, because the closed preview left the three marks as they
        // were.
        EXPECT_EQ(w.PrintData(2), 0);
        EXPECT_EQ(printed.shown, 1);
    }
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(paid(i)) << i;
    EXPECT_EQ(QV_STD::PackedToTextLong(Prm.BearbDatum), "15.03.2026");
}

TEST(TermzahlPrint, AStoppedPrintPaysWhatWasPrintedAndKeepsTheDate)
{
    PrintEnv env;
    env.threeMarked();
    Prm.SammlerB = 1;
    // Set before the run, so the request is already there at the first check, which comes after
    // form 1 and not before it.
    QV_PRN::PrnAbortReq = -1;   // Esc was pressed while the first form was made
    TERMZAHL w;
    {
        MsgScript s({Expect("UNTERBRECHUNG AUSDRUCK", Answer::Cancel)});
        EXPECT_EQ(w.PrintData(2), 0);
    }
    // One page also shows that no collector form follows a stopped run, although it is switched
    // on.
    EXPECT_EQ(pdf::pages(env.pdfFile), 1);
    EXPECT_TRUE(paid(1));
    EXPECT_FALSE(paid(2));
    EXPECT_FALSE(paid(3));
    EXPECT_EQ(QV_STD::PackedToTextLong(Prm.BearbDatum), "01.01.2026");
}

// Esc pressed while the second transfer form is made: the question comes at the check
// after it, Cancel stops the run there. Two forms print, the two positions they pay are
// paid, the third is not, and no collector form follows.
TEST(TermzahlPrint, EscDuringTheSecondFormStopsAfterIt)
{
    PrintEnv env;
    env.threeMarked();
    Prm.SammlerB = 1;
    TERMZAHL w;
    // Counts the heading word of the transfer form in the document being built, which tells how
    // many forms have been made so far.
    auto forms = [] { return QVPRNDOCU::instance().rtfDocuSpace.text().count("UEBERWEISUNG"); };
    // The key is pressed once the condition holds, that is, with the second form in the document
    // and the third not yet made.
    EscDuringPrint esc{&w, [&] { return forms() >= 2; }};
    {
        MsgScript s({Expect("UNTERBRECHUNG AUSDRUCK", Answer::Cancel)});
        EXPECT_EQ(w.PrintData(2), 0);
        EXPECT_TRUE(s.done());
    }
    EXPECT_TRUE(esc.pressed());
    EXPECT_EQ(pdf::pages(env.pdfFile), 2);
    EXPECT_FALSE(env.all().contains("SAMMLER"));
    EXPECT_TRUE(paid(1));
    EXPECT_TRUE(paid(2));
    EXPECT_FALSE(paid(3));
    EXPECT_EQ(QV_STD::PackedToTextLong(Prm.BearbDatum), "01.01.2026");
}

TEST(TermzahlPrint, CollectorItemsAndTheRefusedPositions)
{
    PrintEnv env;
    // One position that can be paid and two that cannot: the second has an address without bank
    // details, the third an amount of 0.
    setList({pos("01.03.2026", "MEIER", "Rechnung 1", 100, env.meier), pos("02.03.2026", "LEER", "Ohne", 5, env.noBank),
             pos("03.03.2026", "HUBER", "Null", 0, env.huber)});
    // The leading blanks test the purpose text: it has to arrive as "Rechnung 1 Kunde 7", trimmed
    // and joined by one blank.
    Trm.Pos[1].Text1 = "  Rechnung 1";
    Trm.Pos[1].Text2 = "Kunde 7";
    for (int i = 1; i <= 3; ++i) QV_STD::BitSet(Trm.Pos[i].Status, TRMZAHL_F::StMarked);
    Prm.ClgFlag = 1;
    TERMZAHL w;
    {
        MsgScript s({Expect("Diese Positionen wurden nicht bezahlt:")});
        // Refused positions do not make the run fail: the result is 0, and one box names them all
        // together with the reasons.
        EXPECT_EQ(w.PrintData(2), 0);
        ASSERT_EQ(s.seen().size(), 1u);
        const QString text = s.seen().at(0).text;
        EXPECT_TRUE(text.contains("Pos. 2 LEER Ohne: Bankverbindung fehlt")) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8("Pos. 3 HUBER Null: Betrag nicht größer als 0"))) << text.toStdString();
    }
    EXPECT_TRUE(paid(1));
    EXPECT_FALSE(paid(2));
    EXPECT_FALSE(paid(3));
    // A refused position keeps its mark, so the next run takes it up again once its data are
    // complete.
    EXPECT_TRUE(QV_STD::BitTest(Trm.Pos[2].Status, TRMZAHL_F::StMarked)) << "still marked";

    ASSERT_EQ(ZVX_U::ZvxOpen(), 1);
    ZVX_U::ZvxGetHead();
    // Only the paid position may have an item; the refused ones must not leave one behind.
    ASSERT_EQ(ZVX_U::ZvxHead.Anzahl, 1);
    // Reads the item into the global Zvx, which keeps it after the file is closed and is compared
    // at the end.
    ZVX_U::ZvxGet(1);
    ZVX_U::ZvxClose();
    ZVX_U::ZvxRecord expected;
    expected.Art = "Z";
    expected.Datum = date("15.03.2026");
    expected.Kz = "K";
    expected.AbsNr = qint16(env.eigen);
    expected.AbsName = "Rero Veduda 12345 Kassel";
    expected.AbsBlz = "20050550";
    expected.AbsKtoNr = "123456";
    expected.AbsBank = "Sparkasse Nord";
    expected.EmpNr = qint16(env.meier);
    // The payee's name is filled up to 27 characters, so the postcode starts at the 28th: "Meier
    // Bau" is followed by 18 blanks. The sender's name above has just one blank there.
    expected.EmpName = QString("Meier Bau").leftJustified(27) + "12345 Kassel";
    expected.EmpBlz = "30060660";
    expected.EmpKtoNr = "777";
    expected.EmpBank = "Volksbank";
    expected.Betrag = 100;
    expected.Zweck = "Rechnung 1 Kunde 7";
    expected.Reserve = "";
    // Compares the records as they are stored, so a field not expected to be filled is noticed
    // too. Hex keeps the two sides readable when they differ.
    EXPECT_EQ(rt::encodeRecord(ZVX_U::Zvx).toHex().toStdString(), rt::encodeRecord(expected).toHex().toStdString());
}

TEST(TermzahlPrint, ACollectorLockedByAnotherCopyPaysNothing)
{
    PrintEnv env;
    env.threeMarked();
    Prm.ClgFlag = 1;
    // Without bank details this position would be refused for its own reason, and the test is
    // about the lock alone.
    QV_STD::BitClear(Trm.Pos[2].Status, TRMZAHL_F::StMarked);
    auto other = rt::test::spawnHelper("zvxlock", env.dir, QStringList());
    // The other process must hold the lock before the run starts, otherwise the two would race for
    // it.
    ASSERT_TRUE(other->ready());
    TERMZAHL w;
    {
        MsgScript s({Expect("Zahlungsverkehr in Bearbeitung!", Answer::Cancel),
                     Expect("Zahlungsverkehr in Bearbeitung!", Answer::Cancel),
                     Expect("Sammler gesperrt oder voll")});
        EXPECT_EQ(w.PrintData(2), 0);
    }
    EXPECT_FALSE(paid(1));
    EXPECT_FALSE(paid(3));
    // A run that does not get the lock must not even create the collector file.
    EXPECT_FALSE(QFile::exists(env.dir.data() + "/ZVX.qvd"));
    EXPECT_EQ(other->finish(), 0);
}

TEST(TermzahlPrint, MainRoadPaymentOrdersIntoTheCollector)
{
    PrintEnv env;
    env.threeMarked();
    QV_STD::BitSet(Trm.Pos[2].Status, TRMZAHL_F::StPaid);   // the evaluation marks the other two
    // List and settings are stored first because the window loads both itself when it opens;
    // values only in memory would be lost.
    ASSERT_EQ(TRMZAHL_F::TrmFile("save", 1), 1);
    Prm.ClgFlag = 1;
    Prm.Vorlauf = 0;
    ASSERT_EQ(TRMZAHL_F::Parms("save"), 1);
    TERMZAHL* w = openByCode();
    ASSERT_NE(w, nullptr);
    // Makes sure the loaded settings still ask for collector items, as otherwise the command below
    // would print forms.
    ASSERT_EQ(Prm.ClgFlag, 1);
    {
        // The second question comes after the orders are in the collector: Cancel gives up the
        // clearing file, but the two positions stay paid.
        MsgScript s({Expect(QString::fromUtf8("Überweisungs-Clearing durchführen?")),
                     Expect("Soll die Clearingdatei erstellt werden?", Answer::Cancel)});
        w->CmdExec(3, 2);
    }
    EXPECT_EQ(w->flxgList->text(1, 5), QString::fromUtf8("Ü"));
    EXPECT_EQ(w->flxgList->text(3, 5), QString::fromUtf8("Ü"));
    EXPECT_EQ(w->flxgList->text(1, 0).trimmed(), "") << "a paid position is no longer marked";
    EXPECT_EQ(w->txtStatus[0]->text(), "15.03.2026");
    ASSERT_EQ(ZVX_U::ZvxOpen(), 1);
    ZVX_U::ZvxGetHead();
    // Positions 1 and 3 only; the one paid beforehand must not be ordered again.
    EXPECT_EQ(ZVX_U::ZvxHead.Anzahl, 2);
    ZVX_U::ZvxClose();
    closeWindow(w);
    // Emptied before loading, so that the date checked below can only come from the stored
    // settings.
    Prm = TRMZAHL_F::TrmParms();
    ASSERT_EQ(TRMZAHL_F::Parms("load"), 1);
    EXPECT_EQ(QV_STD::PackedToTextLong(Prm.BearbDatum), "15.03.2026") << "the settings were saved";
    ASSERT_EQ(TRMZAHL_F::TrmFile("load", 1), 1);
    EXPECT_TRUE(paid(1));
}

namespace {

// One way of paying for the test below; the name also becomes part of the test's name.
struct NoteCase {
    const char* name;
    bool clearing;   // collector items, else printed forms
};

// GoogleTest finds this function by its name and shows the case with it, instead of the bytes of
// the struct.
void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }

class TermzahlRunNoteRefused : public ::testing::TestWithParam<NoteCase> {};

} // namespace

// The run's note cannot be made (a folder stands at its name): no order goes out, no
// position is paid, the box names the note's file and no note is left. Once the note can
// be made, the same run goes out whole.
TEST_P(TermzahlRunNoteRefused, NoOrderGoesOutAndNoPositionIsPaid)
{
    const NoteCase& c = GetParam();
    PrintEnv env;
    env.threeMarked();
    QV_STD::BitClear(Trm.Pos[2].Status, TRMZAHL_F::StMarked);   // no bank: the collector would refuse it
    Prm.SammlerB = 1;
    Prm.ClgFlag = c.clearing ? 1 : 0;
    // The list is stored with its marks, so that it can be loaded after the refused run and
    // compared.
    ASSERT_EQ(TRMZAHL_F::TrmFile("save", 1), 1);
    // The name contains the process number, so it fits only the run made by this very process.
    const QString note =
        env.year(126, RBX_F::RbBookingMarkName("KRD", 1, 126, QCoreApplication::applicationPid(), "TZ"));
    // A folder with the note's name makes it impossible to create the file there.
    ASSERT_TRUE(QDir().mkpath(note));
    const QString collector = env.dir.data() + "/ZVX.qvd";
    TERMZAHL w;
    {
        MsgScript s({Expect(QString::fromUtf8("ihr Vermerk ließ sich nicht anlegen"))});
        // The note comes before the orders: if it cannot be made, the result is 1 and nothing has
        // gone out yet.
        EXPECT_EQ(w.PrintData(2), 1);
        ASSERT_EQ(s.seen().size(), 1u);
        const QString said = s.seen().at(0).text;
        EXPECT_TRUE(said.startsWith(c.clearing ? "Die Zahlungsanweisungen wurden nicht ausgegeben"
                                               : "Die Zahlungsanweisungen wurden nicht gedruckt"))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QFileInfo(QV_STD::FileNative(note)).fileName()))
            << "the box names the note's file\n" << said.toStdString();
    }
    // An empty PDF file is accepted, as only its content would show a printed form.
    EXPECT_FALSE(QFileInfo::exists(env.pdfFile) && QFileInfo(env.pdfFile).size() > 0) << "nothing was printed";
    EXPECT_FALSE(QFile::exists(collector)) << "no collector item";
    for (int i : {1, 3}) EXPECT_FALSE(paid(i)) << i;
    EXPECT_EQ(QV_STD::PackedToTextLong(Prm.BearbDatum), "01.01.2026");
    // Only files are listed, so the folder put there by the test does not count as a note.
    EXPECT_TRUE(QDir(env.year(126)).entryList({"??MK*"}, QDir::Files).isEmpty()) << "no note is left";
    ASSERT_EQ(TRMZAHL_F::TrmFile("load", 1), 1);
    for (int i : {1, 3}) EXPECT_FALSE(paid(i)) << "stored " << i;
    for (int i : {1, 3}) EXPECT_TRUE(QV_STD::BitTest(Trm.Pos[i].Status, TRMZAHL_F::StMarked)) << "still marked " << i;

    // The folder gone, the same run goes out and pays both positions.
    ASSERT_TRUE(QDir(note).removeRecursively());
    // Works on the list just loaded, whose marks are still set, with the same window; no leftover
    // of the refused run may stand in its way.
    EXPECT_EQ(w.PrintData(2), 0);
    for (int i : {1, 3}) EXPECT_TRUE(paid(i)) << i;
    if (c.clearing) EXPECT_TRUE(QFile::exists(collector));
    else EXPECT_EQ(pdf::pages(env.pdfFile), 3) << "two forms and the collector form";
}

// Takes the test names from the cases, so a failure reads PrintedForms or CollectorItems and not
// just a number.
INSTANTIATE_TEST_SUITE_P(Runs, TermzahlRunNoteRefused,
                         ::testing::Values(NoteCase{"PrintedForms", false}, NoteCase{"CollectorItems", true}),
                         [](const ::testing::TestParamInfo<NoteCase>& i) { return std::string(i.param.name); });
