// The document-parameters dialog (margins, print font, stationery bits) and the print
// dialog (copies, preview, printer, page set-up) on files of a test directory.
#include "PrintDialogScript.h"
#include "PrintDialogTestSupport.h"
#include "PdfSupport.h"
#include "PrnTestSupport.h"

#include "CommonDialogs.h"
#include "Dialogs.h"
#include "PrintDevice.h"
#include "QV_PRN.h"
#include "QV_Sys_window.h"
#include "UpDown.h"
#include "Windows.h"
#include "dlgDrCopy.h"
#include "dlgDrParm.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using rt::Answer;
using rt::DialogReply;
using rt::DialogRequest;
using rt::test::MsgScript;

namespace {

// A font dialog that chooses the given font (other dialogs fail the test).
class FontChoice {
public:
    // Takes over the dialog handler while the object lives. The handler keeps a pointer to the
    // object to record the request, so the object must stay where it is until its destructor has
    // put the earlier handler back.
    FontChoice(const QString& name, int size)
    {
        prev_ = rt::setDialogHandler([name, size, this](const DialogRequest& r) {
            if (r.kind != DialogRequest::Font) {
                // Records the failure and answers with an empty reply, so the code under test
                // carries on and does not wait for a real dialog.
                ADD_FAILURE() << "unexpected dialog " << r.title.toStdString();
                return DialogReply{};
            }
            request = r;
            // The reply hands the bold flag and the entry after it back as they came in, so a test
            // sees no change but the name and size it chose.
            return DialogReply{Answer::Ok, name, {name, QString::number(size), r.extra.value(2), r.extra.value(3), "0"}};
        });
    }
    ~FontChoice() { rt::setDialogHandler(prev_); }
    // The request as last received; it can be checked once the click that opened the dialog has
    // returned.
    DialogRequest request;

private:
    rt::DialogHandler prev_;
};

class DrParm : public PrintDialogEnv {
protected:
    // Focus checks and typed keys need an active window, so this waits for it before handing out
    // the dialog. The caller owns the dialog.
    std::unique_ptr<dlgDrParm> open()
    {
        auto d = std::make_unique<dlgDrParm>();
        d->show();
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }
    // Enters box i, types, leaves it with Tab.
    static void type(dlgDrParm& d, int i, const QString& text)
    {
        d.txtData[i]->setFocus();
        // With the old value selected, the typed text replaces it; otherwise it would be added to
        // the stored number.
        d.txtData[i]->selectAll();
        QTest::keyClicks(d.txtData[i], text);
        QTest::keyClick(d.txtData[i], Qt::Key_Tab);
        QApplication::processEvents();   // a corrected value takes the focus back
    }
};

} // namespace

TEST_F(DrParm, ShowsTheStoredValues)
{
    auto d = open();
    EXPECT_EQ(d->windowTitle(), "Dokument Parameter einrichten");
    const char* shown[] = {"20", "20", "10", "36", "16", "20"};   // top, left, page 2, label, right, bottom
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d->txtData[i]->text(), shown[i]) << i;
    EXPECT_EQ(d->txtPrnFont->text(), "Lucida Console; 9 pt.");
    EXPECT_TRUE(d->chkPaper[4]->isChecked());
    EXPECT_TRUE(d->fraMdt->isHidden()) << "no client company current";
    d->close();
}

TEST_F(DrParm, NumberBoxesByTypedValue)
{
    // Boxes and slots are numbered differently: box 0 goes to slot 2, box 2 to slot 0, and boxes 4
    // and 5 change places. focusKept marks the rows whose value is corrected on leaving; the focus
    // then returns to the box.
    struct Case {
        int box;
        const char* typed;
        const char* shown;
        bool focusKept;
        int slot;       // PrnPage slot stored after "&Ok"
        int stored;
    } cases[] = {
        {0, "75", "50", true, 2, 50},   // top margin at most 50
        {4, "75", "75", false, 5, 75},  // the right margin has no maximum here
        {5, "75", "75", false, 4, 75},
        {1, "50", "50", false, 1, 50},
        {2, "99", "99", false, 0, 99},
        {3, "-1", "0", true, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("box %1 typed %2").arg(c.box).arg(c.typed).toStdString());
        // Each row opens a new dialog, but what earlier rows stored is still there. That does no
        // harm, as a row looks just at the slot of its own box.
        auto d = open();
        type(*d, c.box, c.typed);
        EXPECT_EQ(d->txtData[c.box]->text(), c.shown);
        EXPECT_EQ(d->txtData[c.box]->hasFocus(), c.focusKept);
        // click() works without moving the focus there first, so the corrected value is stored
        // even while the box still has the focus.
        d->cmdKeys[1]->click();
        EXPECT_EQ(storedSlot(c.slot), c.stored);
    }
    // -5 in any box shows 0 and keeps the focus.
    for (int i = 0; i < 6; ++i) {
        auto d = open();
        type(*d, i, "-5");
        EXPECT_EQ(d->txtData[i]->text(), "0") << i;
        EXPECT_TRUE(d->txtData[i]->hasFocus()) << i;
        d->close();
    }
}

TEST_F(DrParm, EnterMovesToOkAndArrowsStepWithinTheRange)
{
    auto d = open();
    d->txtData[1]->setFocus();
    QTest::keyClick(d->txtData[1], Qt::Key_Return);
    // Enter moves on to the button but does not press it: the dialog is still open for the steps
    // that follow.
    EXPECT_TRUE(d->cmdKeys[1]->hasFocus());
    d->chkPaper[3]->setFocus();
    QTest::keyClick(d->chkPaper[3], Qt::Key_Return);
    EXPECT_TRUE(d->cmdKeys[1]->hasFocus());
    EXPECT_FALSE(d->chkPaper[3]->isChecked()) << "Enter does not tick the box";
    // The arrows of an up-down step the box and give it the focus.
    d->txtData[4]->setText("20");
    d->UpDowns[4]->upButton()->click();
    // The limit belongs to the arrows alone: typing 75 into the same box is accepted in
    // NumberBoxesByTypedValue.
    EXPECT_EQ(d->txtData[4]->text(), "20") << "the right margin's up-down ends at 20";
    d->UpDowns[4]->downButton()->click();
    EXPECT_EQ(d->txtData[4]->text(), "19");
    EXPECT_TRUE(d->txtData[4]->hasFocus());
    d->close();
}

TEST_F(DrParm, FontDialogChoiceIsShownAndStoredByteForByte)
{
    auto d = open();
    {
        // The inner block ends before the rest of the test, so the earlier dialog handler is back
        // when the choice is stored.
        FontChoice f("Courier New", 10);
        d->cmdKeys[2]->click();
        EXPECT_TRUE(f.request.flags & DialogRequest::FixedPitchOnly);
        EXPECT_EQ(f.request.extra.value(5), "5");
        EXPECT_EQ(f.request.extra.value(6), "14");
    }
    EXPECT_EQ(d->txtPrnFont->text(), "Courier New; 10 pt.");
    EXPECT_EQ(d->txtPrnFont->font().family(), "Courier New");
    EXPECT_EQ(d->txtPrnFont->font().pointSize(), 10);
    EXPECT_TRUE(d->cmdKeys[1]->hasFocus());
    d->cmdKeys[1]->click();
    // Compares the whole file with a reference, so a change to any other system text or to the
    // layout would show as well.
    EXPECT_EQ(sysVarBytes(), rt::test::readFile(rt::test::testData("SYSVAR_font.PRG")));
    EXPECT_EQ(QV_Sys::PrnFontName, "Courier New");
    EXPECT_EQ(QV_Sys::PrnFontSize, 10);
}

TEST_F(DrParm, BoldShowsAtOnceAndCancelRestoresTheStoredState)
{
    const QByteArray before = sysVarBytes();
    auto d = open();
    EXPECT_FALSE(d->txtPrnFont->font().bold());
    d->chkPaper[2]->click();
    EXPECT_TRUE(d->txtPrnFont->font().bold());
    // The shared flag changes with the click, before "&Ok". Cancel therefore has something to
    // undo, both here and for the font name below.
    EXPECT_TRUE(CMNDLG::PrnFontBold);
    {
        FontChoice f("Courier New", 12);
        d->cmdKeys[2]->click();
        EXPECT_EQ(f.request.extra.value(2), "1") << "the font dialog starts bold";
    }
    EXPECT_EQ(QV_Sys::PrnFontName, "Courier New");
    d->cmdKeys[0]->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(CMNDLG::PrnFontBold);
    EXPECT_FALSE(d->chkPaper[2]->isChecked());
    EXPECT_EQ(QV_Sys::PrnFontName, "Lucida Console") << "the font dialog's choice is undone";
    EXPECT_EQ(sysVarBytes(), before);
    // Bit 14 holds bold. It must still be clear in the stored options, as must the flag in memory
    // and the box in the dialog.
    EXPECT_EQ(storedOptBits(0) & (1 << 14), 0);
}

TEST_F(DrParm, StationeryBitsGoToTheCurrentClientCompanyOnly)
{
    // Client company 4 has its own option word.
    client(4);
    // 0x0080 is bit 7, letters on stationery. Client company 4 thus differs from what company 3 is
    // about to get, which is bit 6 for lists.
    int a = 5, b = 6, c = 7, opt = 0x0080, m = -1, y = -1;
    ASSERT_EQ(QVWSW::CfgParm("put", a, b, c, opt, m, y), 1);
    // The files are closed before their bytes are read, here and after the dialog has stored, so
    // that the comparison sees what was written.
    closeCfg();
    const QByteArray four = rt::test::readFile(cfgFile(4));

    client(3);
    auto d = open();
    EXPECT_FALSE(d->fraMdt->isHidden());
    EXPECT_EQ(d->fraMdt->title(), QString::fromUtf8("Druckpapier für Mandant 003"));
    EXPECT_FALSE(d->chkPaper[1]->isChecked());
    d->chkPaper[0]->click();
    d->cmdKeys[1]->click();
    closeCfg();
    EXPECT_EQ(storedOptBits(3), 1 << 6);
    // Byte for byte the same: storing for company 3 must not touch the file of company 4.
    EXPECT_EQ(rt::test::readFile(cfgFile(4)), four);

    // Client company 4 shows its own bits: letters on stationery.
    client(4);
    // The new dialog is opened first; the assignment then deletes the old one.
    d = open();
    EXPECT_FALSE(d->chkPaper[0]->isChecked());
    EXPECT_TRUE(d->chkPaper[1]->isChecked());
    d->close();
}

TEST_F(DrParm, WithoutClientCompanyTheGlobalFilesTakeTheValues)
{
    auto d = open();
    ASSERT_TRUE(d->fraMdt->isHidden());
    type(*d, 1, "25");
    d->chkPaper[2]->click();   // bold
    d->chkPaper[3]->click();   // italic
    // This box starts out ticked, so a click turns it off; slot 8 then holds 0 and PrnFrame is
    // false.
    d->chkPaper[4]->click();   // graphic lines off
    d->cmdKeys[1]->click();
    closeCfg();
    EXPECT_EQ(storedSlot(1), 25);
    EXPECT_EQ(storedSlot(8), 0);
    // Bold is bit 14 and italic bit 13. With no client company current they go to the options of
    // company 0, and the copy in memory must agree.
    EXPECT_EQ(storedOptBits(0), (1 << 14) | (1 << 13));
    EXPECT_EQ(QVWSW::PrnOptBits, (1 << 14) | (1 << 13));
    EXPECT_FALSE(QV_Sys::PrnFrame);
}

TEST_F(DrParm, OpenedThroughTheWindowRegistry)
{
    ASSERT_TRUE(Windows::Has(Windows::Target::dlgDrParm));
    QString title;
    // Open() does not return while the dialog is up, so the steps are queued beforehand and run in
    // the dialog's own event loop. The click on the cancel button is what lets Open() return.
    QTimer::singleShot(0, [&title] {
        auto* d = qobject_cast<dlgDrParm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        title = d->windowTitle();
        d->cmdKeys[0]->click();
    });
    EXPECT_TRUE(Windows::Open(Windows::Target::dlgDrParm, "Formularseiten einrichten"));
    // The dialog keeps its own title; the one passed to Open() does not show.
    EXPECT_EQ(title, "Dokument Parameter einrichten");
}

// ---- print dialog ----------------------------------------------------------------------------

namespace {

class DrCopy : public PrintDialogEnv {};

} // namespace

TEST_F(DrCopy, PresetCopiesAndEnterStartTheJob)
{
    int retVal = 0;
    PrintDialogScript s{[&](dlgDrCopy& d) {
        // Unlike in the parameters dialog, Enter in the box does not just move the focus but
        // starts the job.
        QTest::keyClick(d.txtData[0], Qt::Key_Return);
        retVal = d.retVal;
    }};
    EXPECT_TRUE(dlgDrCopy::Ask(nullptr, "Druck..", "Kontenplan", 2));
    // Checked with ASSERT because seen[0] is read next and exists only if the dialog was shown.
    ASSERT_EQ(s.shown(), 1);
    EXPECT_EQ(s.seen[0].caption, "Druck..");
    EXPECT_EQ(s.seen[0].info, "Kontenplan");
    EXPECT_EQ(s.seen[0].copies, "2");
    EXPECT_EQ(s.seen[0].printer, Printer().DeviceName());
    EXPECT_FALSE(s.seen[0].preview);
    // The outcome is left in shared variables: PrnDlgOk is -1 for yes and 0 for no, RetKey holds
    // the matching key, and the dialog's retVal is 1 for print and 2 for cancel.
    EXPECT_EQ(PrnDlgOk, -1);
    EXPECT_EQ(RetKey, ChrCr);
    EXPECT_EQ(PrnCopies, 2);
    EXPECT_EQ(retVal, 1);
}

TEST_F(DrCopy, EscapeCancelsAndStillReadsTheBoxes)
{
    int retVal = 0;
    PrintDialogScript s{[&](dlgDrCopy& d) {
        // Set from code and not by a click; the difference matters for the preview box, whose
        // stored value must stay as it was.
        d.txtData[0]->setText("3");
        d.chkPreview->setChecked(true);
        QTest::keyClick(d.txtData[0], Qt::Key_Escape);
        retVal = d.retVal;
    }};
    EXPECT_FALSE(dlgDrCopy::Ask(nullptr, "Druck", "Ausdruck Mandantenkartei"));
    EXPECT_EQ(PrnDlgOk, 0);
    EXPECT_EQ(retVal, 2);
    EXPECT_EQ(RetKey, ChrEsc);
    // The number is taken over although the job was cancelled, so a caller has to go by the result
    // of Ask() and not by PrnCopies.
    EXPECT_EQ(PrnCopies, 3);
    EXPECT_TRUE(QV_Sys::PrnStdFlag);
    EXPECT_EQ(storedSlot(7), 0) << "set, not clicked: not stored";
}

TEST_F(DrCopy, CopiesBoxTakesOneDigitAndArrowsStayInRange)
{
    PrintDialogScript s{[](dlgDrCopy& d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QLineEdit* box = d.txtData[0];
        ASSERT_TRUE(box->hasFocus());
        // The counter may already have run on, so only the increase is compared.
        const int beeps = rt::beepCount();
        QTest::keyClicks(box, "a");
        EXPECT_EQ(box->text(), "0") << "a letter is refused";
        EXPECT_EQ(rt::beepCount(), beeps + 1);
        QTest::keyClicks(box, "9");
        EXPECT_EQ(box->text(), "9");
        QTest::keyClick(box, Qt::Key_Up);
        // 9 is the upper end, as the box holds a single digit: the arrow key neither goes on to 10
        // nor wraps round to 0.
        EXPECT_EQ(box->text(), "9");
        QTest::keyClicks(box, "4");
        EXPECT_EQ(box->text(), "4") << "the next key replaces the digit";
        QTest::keyClick(box, Qt::Key_Up);
        EXPECT_EQ(box->text(), "5");
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(box->text(), "3");
        box->setText("0");
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(box->text(), "0");
        d.UpDown1->upButton()->click();
        d.UpDown1->upButton()->click();
        // A minus sign is no number of copies: the job does not start on it.
        box->setText("-");
        d.cmdKeys[1]->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(box->hasFocus());
        // After the refusal the same dialog can still be used: a proper number and a second click
        // start the job.
        box->setText("2");
        d.cmdKeys[1]->click();
    }};
    EXPECT_TRUE(dlgDrCopy::Ask(nullptr, "Druck..", "Journal"));
    EXPECT_EQ(PrnCopies, 2);
}

TEST_F(DrCopy, PreviewClickIsStoredBeforeThePrintAndShownNextTime)
{
    // One step list for each Ask() call: the first ticks the preview and prints, the second just
    // cancels, so that its starting state can be read from seen[1].
    PrintDialogScript s{[](dlgDrCopy& d) {
                            d.activateWindow();
                            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
                            // A real mouse click, because setting the box from code does not store
                            // it, as EscapeCancelsAndStillReadsTheBoxes shows.
                            QTest::mouseClick(d.chkPreview, Qt::LeftButton);
                            EXPECT_TRUE(d.cmdKeys[1]->hasFocus());
                            d.cmdKeys[1]->click();
                        },
                        [](dlgDrCopy& d) { d.cmdKeys[0]->click(); }};
    ASSERT_EQ(storedSlot(7), 0);
    EXPECT_TRUE(dlgDrCopy::Ask(nullptr, "Druck..", "Journal"));
    EXPECT_EQ(storedSlot(7), 1);
    // The file consists of fields of 80 bytes, so the text at 9 * 80 = 720 is reached by its
    // index; 22 is the length of the firm name.
    EXPECT_TRUE(QV_Sys::PrnStdFlag);
    // The letterhead lines stay as stored.
    EXPECT_EQ(QString::fromLatin1(sysVarBytes().mid(9 * 80, 22)), "Holzbau Ackermann GmbH");

    // Cleared by hand, so that the flag can come back only from the file.
    QV_Sys::PrnStdFlag = false;
    ASSERT_EQ(QV_Sys::SysVarFile("load"), 1);   // as the next start reads it
    EXPECT_FALSE(dlgDrCopy::Ask(nullptr, "Druck..", "Journal"));
    ASSERT_EQ(s.shown(), 2);
    EXPECT_TRUE(s.seen[1].preview);
}

TEST_F(DrCopy, AnotherPrinterIsShownAndTheCopiesStay)
{
    // Another printer of the machine when it has one; without, the choice of the PDF
    // output stays.
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    // Stays empty when the machine has no second printer. The reply then names no printer, and
    // just the agreement with DeviceName() is checked.
    QString other;
    for (const QString& n : printers)
        if (n != rt::printer().printerName()) other = n;
    QString shownPrinter, shownCopies;
    int asked = 0;
    PrintDialogScript s{[&](dlgDrCopy& d) {
        d.txtData[0]->setText("3");
        const rt::DialogHandler prev = rt::setDialogHandler([&](const DialogRequest& r) {
            ++asked;
            EXPECT_EQ(r.kind, DialogRequest::PrinterSetup);
            // The box counts the copies beyond the first, so 3 in the box goes to the printer
            // dialog as 4. The reply carries a 1 in the same place, yet the box must still show 3
            // afterwards.
            EXPECT_EQ(r.extra.value(0), "4") << "the copies go in";
            return DialogReply{Answer::Ok, other, {"1", other}};
        });
        d.cmdKeys[2]->click();
        // Put back at once, because the handler refers to variables of this step that are gone
        // when the step ends.
        rt::setDialogHandler(prev);
        shownPrinter = d.lblInfo[0]->text();
        shownCopies = d.txtData[0]->text();
        d.cmdKeys[1]->click();
    }};
    EXPECT_TRUE(dlgDrCopy::Ask(nullptr, "Druck..", "Journal"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shownPrinter, Printer().DeviceName());
    if (!other.isEmpty()) {
        EXPECT_EQ(shownPrinter, other);
    }
    EXPECT_EQ(shownCopies, "3");
    EXPECT_EQ(PrnCopies, 3);
}

TEST_F(DrCopy, PageSetUpButtonOpensTheDocumentParameters)
{
    QString opened;
    PrintDialogScript s{[&](dlgDrCopy& d) {
        // Queued before the button is clicked, as that click does not return until the parameters
        // dialog is closed again. The steps run inside that dialog while the print dialog waits
        // beneath it.
        QTimer::singleShot(0, [&opened] {
            auto* p = qobject_cast<dlgDrParm*>(QApplication::activeModalWidget());
            ASSERT_NE(p, nullptr);
            opened = p->windowTitle();
            p->chkPaper[4]->click();
            p->cmdKeys[1]->click();
        });
        d.cmdKeys[3]->click();
        EXPECT_TRUE(d.isVisible()) << "the print dialog stays open";
        d.cmdKeys[1]->click();
    }};
    EXPECT_TRUE(dlgDrCopy::Ask(nullptr, "Druck..", "Journal"));
    EXPECT_EQ(opened, "Dokument Parameter einrichten");
    // The graphic lines were unticked in the inner dialog and stored by its own "&Ok",
    // independently of the print job.
    EXPECT_EQ(storedSlot(8), 0);
}

// ---- the copies chosen are printed -----------------------------------------------------------

namespace {

// Built on the printing fixture and not on PrintDialogEnv, because here the job is really printed
// to a PDF and its pages are counted.
class DialogCopies : public PrnTest {};

} // namespace

TEST_F(DialogCopies, ListPrintsTheCopiesChosenInTheDialog)
{
    PrintDialogScript s{[](dlgDrCopy& d) {
        d.txtData[0]->setText("2");
        d.cmdKeys[1]->click();
    }};
    // Has to come before PrnBegin: the answer sets the number of copies for the job that follows.
    ASSERT_TRUE(dlgDrCopy::Ask(nullptr, "Druck..", "Liste"));
    QV_PRN::PrnBegin(0, QString(), false, false);
    QV_PRN::PrnText(0, "Erste Seite", 1);
    QV_PRN::PrnNewPage();
    QV_PRN::PrnText(0, "Zweite Seite", 1);
    QV_PRN::PrnEnd(0);
    const QString out = tmp.filePath("out.pdf");
    // 2 in the box means two more than the first, so 3 copies of 2 sheets make 6 pages.
    ASSERT_EQ(pdf::pages(out), 6) << "three copies of two sheets";
    // Odd pages hold the first sheet and even ones the second: the copies come out as complete
    // sets, 1 2 1 2 1 2, and not sheet by sheet.
    for (int page = 1; page <= 6; ++page)
        EXPECT_TRUE(pdf::text(out, page).contains(page % 2 ? "Erste Seite" : "Zweite Seite")) << page;
}
