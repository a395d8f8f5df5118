// The document editor merged with addresses: the address frame, the range and its
// marks, the print types and what they print.
#include "PdfSupport.h"
#include "PrintDialogScript.h"
#include "PrnTestSupport.h"

#include "../../addresses/AdrTestSupport.h"
#include "ADR_U.h"
#include "CMNDLG.h"
#include "Globals.h"
#include "QVPRNDOCUWindow.h"
#include "QVTEXT.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

using rt::Answer;
using rt::test::Expect;
using rt::test::MsgScript;

namespace {

// Code, name and vorname are handed to addAddress, while strasse, ort and info are written into
// the record afterwards. The texts are UTF-8 and go through QString::fromUtf8 on the way.
struct Person {
    const char *code, *name, *vorname, *strasse, *ort, *info;
};
// Name order: Adler, Berg, Clausen, Dorn.
const Person People[] = {
    {"K1", "Clausen", "Jan", "Hafenweg 3", "24103 Kiel", ""},
    {"K2", "Adler", "Eva", "Lindenweg 4", "89073 Ulm", "Stammkunde $NEWPAGE seit 1999"},
    {"K3", "Dorn", "", "Ringstr. 9", "10115 Berlin", ""},
    {"K4", "Berg", "Olaf", "Am Markt 1", "04109 Leipzig", ""},
};

// Each test gets a customer book of four addresses, a main window and a count of pick list calls.
// The marked range lives in globals of ADR_U, not in the editor, so tests change it directly there
// and TearDown has to clear it.
class MergeTest : public PrnTest {
protected:
    void SetUp() override
    {
        PrnTest::SetUp();
        QV_STD::DirEnsure(QV_Sys::DataPath + "DOCU");
        QV_STD::FileOpenPatienceMs = 0;
        main.resize(900, 700);
        main.show();
        MainForm = &main;
        SubCall = 0;
        ADR_F::AdrHead.Grp = "DBT";
        for (const Person& p : People) {
            // addAddress returns the record number. "get" loads that record into the shared Adr
            // and AdrVal, the three fields are changed there and "put" writes the record back.
            // Without the "get" first, the "put" would store whatever the globals held from the
            // address before.
            const int n = adrtest::addAddress(p.code, QString::fromUtf8(p.name), QString::fromUtf8(p.vorname));
            ADR_F::AdrFile("get", n);
            ADR_F::Adr.Strasse = QString::fromUtf8(p.strasse);
            ADR_F::Adr.Ort = QString::fromUtf8(p.ort);
            ADR_F::AdrVal.Info = QString::fromUtf8(p.info);
            ADR_F::AdrFile("put", n);
        }
        // The book is sorted once all four records have their final content. The positions the
        // tests use depend on it: 1 Adler, 2 Berg, 3 Clausen, 4 Dorn.
        adrtest::sortBook();
        ADR_F::AdrReset();
        // The pick list call is replaced by a counter, so a test can tell that the list was asked
        // for. The lambda holds this fixture's pointer.
        ADR_U::AdrLstShow = [this] { ++pickShown; };
    }
    void TearDown() override
    {
        // The hook has to go before the fixture does, since its lambda would otherwise point to a
        // dead object in the next test.
        ADR_U::AdrLstShow = nullptr;
        AdrMerge::RangeClear();
        PrnTest::TearDown();
    }

    // An editor with the template text, customers chosen in the name order.
    std::unique_ptr<QVTEXT> editor(const QString& text)
    {
        auto w = std::make_unique<QVTEXT>();
        w->show();
        QApplication::setActiveWindow(w.get());
        w->rtfDocu->setPlainText(text);
        // Filling in the template must not count as a user's edit, so the flag is put back after
        // the text is set.
        w->DocuChanged = 0;
        w->cboAdrTyp->setCurrentIndex(1);
        // Index 1 is the customer book "Kunden". The handler is called directly as well, so the
        // choice does not hang on the combo box's own signal.
        w->AdrTypeChosen(1);
        w->AdrBooks[1].sortKeyChosen = 1;
        return w;
    }
    // Builds the marked range as the two address boxes would. Empty bounds take in the whole book,
    // and a bound matches by its beginning: "B" to "C" marks Berg and Clausen.
    void range(QVTEXT& w, const QString& from, const QString& to)
    {
        w.AdrFrom = from;
        w.AdrTo = to;
        int t = 1;
        w.AdrRangeSelect("make", t);
        // The count label and the boxes are read straight after this call, so they are refreshed
        // here.
        w.FormRefresh();
    }
    // Each print of a test goes to this one file, so a second print replaces the first.
    QString out() const { return tmp.filePath("out.pdf"); }
    QString page(int n) const { return pdf::text(out(), n); }

    adrtest::AdrDir book{"DBT"};
    // Takes the old pointer when the fixture is constructed, which is before SetUp points MainForm
    // at the local window.
    rt::test::Restore<QWidget*> mainForm{MainForm};
    rt::test::Restore<int> subCall{SubCall};
    QWidget main;
    int pickShown = 0;
};

} // namespace

TEST_F(MergeTest, FrameShowsTypesSortModesAndTheMarkedCount)
{
    auto w = editor("x");
    ASSERT_EQ(w->cboAdrTyp->count(), 3);
    EXPECT_EQ(w->cboAdrTyp->itemText(0), "Adressbuch, allg.");
    EXPECT_EQ(w->cboAdrTyp->itemText(1), "Kunden");
    EXPECT_EQ(w->cboAdrTyp->itemText(2), "Lieferanten");
    EXPECT_EQ(w->cboAdrSM->count(), 2) << "the customer book has two sort orders";
    EXPECT_EQ(w->lblAdrInfo->text(), "Markiert: 0 von 4");
    range(*w, "", "");
    EXPECT_EQ(w->lblAdrInfo->text(), "Markiert: 4 von 4");
    EXPECT_EQ(w->txtAdr[0]->text(), "Adler");
    EXPECT_EQ(w->txtAdr[1]->text(), "Dorn");
    // A change of type empties the range and the boxes.
    w->AdrTypeChosen(1);
    EXPECT_EQ(w->lblAdrInfo->text(), "Markiert: 0 von 4");
    EXPECT_EQ(w->txtAdr[0]->text(), "");
    range(*w, "B", "C");
    EXPECT_EQ(w->lblAdrInfo->text(), "Markiert: 2 von 4");
    // Entering a sort order drops the range too, because its positions belong to the old order.
    // Entry 0 of AdrLstRec holds the number of addresses in the range.
    w->AdrSortModeEntered();
    EXPECT_EQ(ADR_U::AdrLstRec[0], 0);
    EXPECT_EQ(w->lblAdrInfo->text(), "Markiert: 0 von 4");
    w->close();
}

// Two limits are at work: typing stops at 22 characters, while text set by the program is cut at
// 24. Thirty characters are offered both ways to reach each limit.
TEST_F(MergeTest, BoxesTakeTwentyTwoTypedCharacters)
{
    auto w = editor("x");
    w->txtAdr[0]->setFocus();
    QTest::keyClicks(w->txtAdr[0], QString(30, 'A'));
    EXPECT_EQ(w->txtAdr[0]->text(), QString(22, 'A'));
    w->txtAdr[0]->setText(QString(30, 'B'));
    EXPECT_EQ(w->txtAdr[0]->text().size(), 24);
    w->close();
}

TEST_F(MergeTest, EnterInTheToBoxBuildsTheRangeAndOpensThePickList)
{
    auto w = editor("x");
    w->txtAdr[0]->setFocus();
    w->txtAdr[0]->setText("b");
    // Enter in the first box just moves on to the second; the range is built by Enter in the
    // second one. The lower case "b" and "d" still find Berg to Dorn, so case does not matter.
    QTest::keyClick(w->txtAdr[0], Qt::Key_Return);
    EXPECT_TRUE(w->txtAdr[1]->hasFocus());
    w->txtAdr[1]->setText("d");
    QTest::keyClick(w->txtAdr[1], Qt::Key_Return);
    EXPECT_EQ(pickShown, 1);
    EXPECT_EQ(ADR_U::AdrLstRec[0], 3);   // Berg, Clausen, Dorn
    EXPECT_EQ(w->lblAdrInfo->text(), "Markiert: 3 von 4");
    w->close();
}

TEST_F(MergeTest, EmptyBookAndMissingRangeAreReported)
{
    auto w = editor("x");
    // Index 2 is the supplier book, which SetUp leaves without addresses.
    w->cboAdrTyp->setCurrentIndex(2);
    w->AdrTypeChosen(2);
    {
        MsgScript s{Expect("Die Datei Lieferanten enthält keine Adressen!")};
        w->txtAdr[1]->setText("A");
        w->AdrBoxEnter(1);
        EXPECT_TRUE(s.done());
    }
    EXPECT_EQ(pickShown, 0);
    {
        MsgScript s{Expect("Es sind keine Adressen markiert!")};
        w->Dispatch(QVTEXT::GExtra, QVTEXT::mnuAdrListe);
        EXPECT_TRUE(s.done());
    }
    // These print types need a range. With none built, each one reports that and leaves no PDF
    // file behind.
    for (int type : {2, 3, 4, 5, 6}) {
        MsgScript s{Expect("Es wurden keine Adressen ausgewählt!")};
        w->DocuPrintRun(type, 0);
        EXPECT_TRUE(s.done()) << type;
        EXPECT_FALSE(QFile::exists(out())) << type;
    }
    w->close();
}

TEST_F(MergeTest, PrintTypesAreCheckedInTheMenu)
{
    auto w = editor("x");
    rt::MenuArray* types = w->menuArray(QVTEXT::GDocuTyp);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->caption(2).remove('&'), "Serienbriefe mit Adressen");
    EXPECT_EQ(types->caption(6), "Adress&Liste");
    w->Dispatch(QVTEXT::GDocuTyp, 2);
    EXPECT_EQ(w->PrintType, 2);
    // The entries act as one choice out of seven: picking type 2 checks it and leaves the other
    // six unchecked.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(types->item(i)->isChecked(), i == 2) << i;
    w->close();
}

TEST_F(MergeTest, SerialLettersGiveOnePagePerMarkedAddress)
{
    auto w = editor("Guten Tag $NAME,\n$STRASSE\n$ORT####,\nam $DATUM.\n$INFO\nEnde");
    range(*w, "", "");
    // A negative position means that the address stays in the range but is unmarked. AdrLstMax
    // carries the number of marked addresses and does not follow the sign, so it is lowered from 4
    // to 3 by hand.
    ADR_U::AdrLstPos[3] = -ADR_U::AdrLstPos[3];   // Clausen unmarked
    ADR_U::AdrLstMax = 3;
    w->PrintTypeChoose(QVTEXT::PrtSerial);
    w->DocuPrintRun(QVTEXT::PrtSerial, 0);
    ASSERT_EQ(pdf::pages(out()), 3);
    const QString p1 = page(1), p2 = page(2), p3 = page(3);
    EXPECT_TRUE(p1.contains("Guten Tag Eva Adler,")) << p1.toStdString();
    EXPECT_TRUE(p1.contains("89073 Ulm"));
    EXPECT_TRUE(p1.contains("Stammkunde $NEWPAGE seit 1999")) << "address data prints as typed";
    EXPECT_TRUE(p1.contains("Holzbau Ackermann GmbH")) << "the letterhead";
    EXPECT_TRUE(p2.contains("Guten Tag Olaf Berg,"));
    // Dorn has no first name, so $NAME shrinks to the surname with no stray space before it.
    EXPECT_TRUE(p3.contains("Guten Tag Dorn,"));
    EXPECT_TRUE(p3.contains("Ringstr. 9"));
    for (const QString& p : {p1, p2, p3}) EXPECT_FALSE(p.contains("Clausen"));
    w->close();
}

// The serial letters through the modal preview ("Seiten&vorschau"): one sheet a marked
// address, printed from the preview. The letters are converted once, together: a code
// formats up to the next one, and the last code of the last letter formats nothing and
// is gone.
TEST_F(MergeTest, SerialLettersThroughThePreviewWhereTheLastCodeFormatsNothing)
{
    auto w = editor("Guten Tag $NAME,\n$FON>Fett $FOFF>normal\nDanach $FON>Ende");
    range(*w, "", "");
    ADR_U::AdrLstPos[3] = -ADR_U::AdrLstPos[3];   // Clausen unmarked
    ADR_U::AdrLstMax = 3;
    w->PrintTypeChoose(QVTEXT::PrtSerial);
    int sheets = -1;
    // The starting values of ende and codeLeft are the opposite of what is expected, so a check
    // that was not reached cannot pass by accident.
    bool previewed = false, fett = false, endeFirst = false, ende = true, codeLeft = true;
    QTimer watch;
    watch.setInterval(5);
    // Dispatch does not return while the modal preview is open, so the preview is examined from a
    // timer that fires inside its event loop. The results are kept in locals because the window is
    // closed by the time they are checked.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* p = dynamic_cast<QVPRNDOCUWindow*>(QApplication::activeModalWidget());
        if (!p) return;
        // Stopped before anything else, so that events handled during the print click cannot run
        // this code a second time.
        watch.stop();
        previewed = true;
        sheets = p->SheetCount();
        const QTextDocument* doc = docu.rtfDocuSpace.document();
        fett = doc->find("Fett").charFormat().fontWeight() >= QFont::Bold;
        // In the first letters the code before "Ende" formats up to the next letter's
        // first code; only the very last one is left with nothing to format.
        endeFirst = doc->find("Ende").charFormat().fontWeight() >= QFont::Bold;
        // Searching backwards from the end of the document finds the last "Ende", the one in the
        // third letter, where the plain search above finds the first.
        ende = doc->find("Ende", doc->characterCount(), QTextDocument::FindBackward).charFormat().fontWeight()
               >= QFont::Bold;
        codeLeft = doc->toPlainText().contains("$FON");
        p->cmdPrint->click();
        p->close();
    });
    watch.start();
    w->Dispatch(QVTEXT::GDatei, QVTEXT::mnuPrintShow);
    ASSERT_TRUE(previewed);
    EXPECT_EQ(sheets, 3);
    EXPECT_TRUE(fett) << "a code formats up to the next one";
    EXPECT_TRUE(endeFirst) << "also across the page break into the next letter";
    EXPECT_FALSE(ende) << "the last code formats nothing";
    EXPECT_FALSE(codeLeft);
    ASSERT_EQ(pdf::pages(out()), 3);
    EXPECT_TRUE(page(1).contains("Guten Tag Eva Adler,")) << page(1).toStdString();
    EXPECT_TRUE(page(3).contains("Guten Tag Dorn,"));
    EXPECT_TRUE(page(3).contains("Danach Ende"));
    w->close();
}

TEST_F(MergeTest, PageBreakVariableBreaksEveryCopy)
{
    auto w = editor("Seite eins $NAME\n$NEUESEITE\nSeite zwei");
    range(*w, "A", "B");
    // Unlike serial letters, a copy does not start on a new page. Two copies with one break each
    // give 2 + 1 = 3 pages: the middle one holds the end of Adler's copy and the start of Berg's.
    w->DocuPrintRun(QVTEXT::PrtAdrData, 0);
    // The copies follow each other; each breaks the page where the variable stands.
    ASSERT_EQ(pdf::pages(out()), 3);
    EXPECT_TRUE(page(1).contains("Seite eins Eva Adler"));
    EXPECT_TRUE(page(2).contains("Seite zwei"));
    EXPECT_TRUE(page(2).contains("Seite eins Olaf Berg"));
    EXPECT_TRUE(page(3).contains("Seite zwei"));
    w->close();
}

TEST_F(MergeTest, AddressListWithTitlesAndCount)
{
    auto w = editor("x");
    range(*w, "", "");
    ADR_U::AdrLstPos[4] = -ADR_U::AdrLstPos[4];   // Dorn unmarked
    ADR_U::AdrLstMax = 3;
    w->DocuPrintRun(QVTEXT::PrtAdrList, 0);
    ASSERT_GE(pdf::pages(out()), 1);
    const QString t = page(1);
    EXPECT_TRUE(t.contains("Adressliste DBT")) << t.toStdString();
    EXPECT_TRUE(t.contains("AdrCod Anrede")) << "each title fitted to its column";
    EXPECT_TRUE(t.contains("Nachname"));
    EXPECT_TRUE(t.contains("Straße"));
    EXPECT_TRUE(t.contains("Anzahl Adressen: 3"));
    EXPECT_TRUE(t.contains("Adler"));
    EXPECT_FALSE(t.contains("Dorn"));
    w->close();
}

TEST_F(MergeTest, AllUnmarkedPrintsOnlyThePartsWithoutAddresses)
{
    auto w = editor("x");
    range(*w, "", "");
    // Entry 0 holds the length of the list and the positions start at 1. With every sign turned
    // the range still exists, so the list prints with a count of 0 instead of the message about
    // missing addresses.
    for (int i = 1; i <= ADR_U::AdrLstPos[0]; ++i) ADR_U::AdrLstPos[i] = -ADR_U::AdrLstPos[i];
    ADR_U::AdrLstMax = 0;
    w->DocuPrintRun(QVTEXT::PrtAdrList, 0);
    const QString t = page(1);
    EXPECT_TRUE(t.contains("Anzahl Adressen: 0")) << t.toStdString();
    EXPECT_FALSE(t.contains("Adler"));
    w->close();
}

TEST_F(MergeTest, StandardPrintFillsAddressVariablesEmpty)
{
    auto w = editor("An $NAME| am $DATUM von $ABSENDER");
    w->DocuPrintRun(QVTEXT::PrtStandard, 0);
    ASSERT_EQ(pdf::pages(out()), 1);
    const QString t = page(1);
    // $NAME leaves nothing between "An " and the bar, and no range is needed for this print type.
    EXPECT_TRUE(t.contains("An | am 14.12.2026 von Holzbau Ackermann, Lindenweg 4, 79254 Oberried")) << t.toStdString();
    w->close();
}

TEST_F(MergeTest, PrintDialogInfoAndPrint)
{
    auto w = editor("Hallo $NAME");
    w->PrintTypeChoose(QVTEXT::PrtSerial);
    PrintDialogScript d;
    MsgScript s{Expect("Es wurden keine Adressen ausgewählt!")};
    w->Dispatch(QVTEXT::GDatei, QVTEXT::mnuPrint);
    EXPECT_TRUE(s.done());
    ASSERT_EQ(d.shown(), 1);
    EXPECT_EQ(d.seen[0].caption, "Drucken..");
    // The dialog already warns in its info line, yet it still opens; the message box is a second,
    // separate report. A document without a file name appears as "Unbenannt.rtf".
    EXPECT_EQ(d.seen[0].info, "Serienbriefe mit Adressen: Unbenannt.rtf\n(Es wurden keine Adressen gewählt!)");
    w->close();
}

TEST_F(MergeTest, EnvelopesAfterTheListKeepLandscape)
{
    auto w = editor("$NAME\n$STRASSE\n$ORT");
    range(*w, "A", "B");
    // The list is printed first on purpose: the envelopes must still come out in landscape when
    // another print type has just used the printer.
    w->DocuPrintRun(QVTEXT::PrtAdrList, 0);
    w->DocuPrintRun(QVTEXT::PrtEnvelope, 0);
    ASSERT_EQ(pdf::pages(out()), 2);
    const QString size = pdf::pageSize(out());
    const QStringList wh = size.split(' ');
    ASSERT_GE(wh.size(), 3) << size.toStdString();
    // The size text has the width as its first word and the height as its third, so the separator
    // between them is skipped.
    EXPECT_GT(wh[0].toDouble(), wh[2].toDouble()) << "landscape: " << size.toStdString();
    EXPECT_TRUE(page(1).contains("Eva Adler"));
    EXPECT_TRUE(page(2).contains("Olaf Berg"));
    w->close();
}
