// The software parameter window: letterhead lines typed, stored and shown again, the
// widths of the boxes, the sender line in two parts, the input state, the sheet's
// layout by the margins, the data directory with its restart, and the test page.
#include "Windows.h"
#include "ShellTestSupport.h"

#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrintDialogScript.h"
#include "PrintDevice.h"
#include "SWPARM.h"
#include "dlgDataLW.h"
#include "dlgDrParm.h"

#include "CommonDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using rt::Answer;
using rt::test::MsgScript;

namespace {

const QStringList Letterhead = {
    "Holzbau Ackermann GmbH",
    "Zimmerei und Dachdeckerei",
    "Lindenweg 4",
    "79254 Oberried",
    "Tel. 07661 1234",
    "Holzbau Ackermann, Lindenweg 4, 79254 Oberried",
    "Sparkasse Hochschwarzwald",
    "IBAN DE12 6805 1004 0000 1234 56",
    QString::fromUtf8("Amtsgericht Freiburg HRB 1234 · Geschäftsführer Jonas Ackermann"),
};
// Box i shows SysVar line BoxLine[i].
const int BoxLine[9] = {1, 2, 3, 4, 5, 9, 6, 7, 8};

// Opens the window the way the menu does and lets its first activation run.
SWPARM* openWindow(QVZep& w)
{
    w.Dispatch(QVZep::GSoftware, 0);
    QApplication::processEvents();
    // A closed window may still exist until Qt deletes it, so only a visible one counts. Callers
    // have to check for null, which means that the menu opened nothing.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<SWPARM*>(t); s && s->isVisible()) return s;
    return nullptr;
}

void focus(QWidget* box)
{
    // A box only receives the keyboard focus in the active window. Handling the events right away
    // lets the window react to the change of focus before the first key arrives.
    QApplication::setActiveWindow(box->window());
    box->setFocus();
    QApplication::processEvents();
}

void type(QLineEdit* box, const QString& text)
{
    focus(box);
    // With the old text selected, the first key replaces it, so the box ends up with the new text
    // only.
    box->selectAll();
    for (const QChar c : text) {
        // keyClick with a char is meant for ASCII. Other characters, such as the "ä" in the last
        // letterhead line, are sent as a key event that carries the character as its text.
        if (c.unicode() < 128) QTest::keyClick(box, char(c.unicode()));
        else QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The system variables as the file holds them.
std::array<QString, 11> stored()
{
    // Loading replaces the values in memory by those of the file. A change in memory that was not
    // saved is lost by calling this.
    QV_Sys::SysVarFile("load");
    return QV_Sys::SysVar;
}

// Loads first, so that the change is made to the file's current values and the other settings
// survive the save. The assertion only leaves this helper; a test goes on after it even when the
// save failed.
void storeSysVars(const std::function<void()>& change)
{
    QV_Sys::SysVarFile("load");
    change();
    ASSERT_EQ(QV_Sys::SysVarFile("save"), 1);
}

} // namespace

// Follows the nine lines from the keyboard to the file and back. State is 0 at rest and 1 during
// input, and the caption of the OK button changes with it: the same button either accepts the
// input or closes the window.
TEST(SoftwareParameters, LetterheadTypedIsStoredAndShownAgainAfterReopening)
{
    ShellEnv env;
    QVZep w;
    ASSERT_TRUE(w.Load());
    // Old texts are put into the header of the client table so that the check for blanks after
    // storing has something to find removed.
    MDT_F::MdtHeadChange([](MDT_F::MdtHeader& h) {
        h.Res2 = QStringLiteral("alte Firmierung");
        h.Res4 = QStringLiteral("alt");
    });
    SWPARM* sw = openWindow(w);
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->windowTitle(), "Parameter - Quorvane ZEPHANY");
    EXPECT_EQ(w.stbStatus->panelText(1), "Start: Parameter, Einstellungen");
    EXPECT_FALSE(w.isVisible()) << "the window covers the main window";
    EXPECT_EQ(sw->State, 0);
    EXPECT_EQ(sw->cmdOK->text(), "Fertig!");
    EXPECT_EQ(sw->statusBar()->panelText(1), "Software Parameter");

    // Typing ends in box 8, which keeps the focus; that is why the help text checked below is the
    // one for the footers.
    for (int i = 0; i < 9; ++i) type(sw->txtData[i], Letterhead[i]);
    EXPECT_EQ(sw->State, 1);
    EXPECT_EQ(sw->cmdOK->text(), QString::fromUtf8("Übernehmen"));
    EXPECT_TRUE(sw->cmdCancel->isEnabled());
    EXPECT_FALSE(sw->menuArray(SWPARM::GParameter)->item(2)->isEnabled());
    EXPECT_EQ(sw->statusBar()->panelText(1), "Verwaltung/Anwenderdaten");
    EXPECT_TRUE(sw->txtInfoHelp->toPlainText().startsWith(QString::fromUtf8("Fußtexte für Briefausdrucke")));

    // Enter ends the input; the lines are still only in the boxes.
    QTest::keyClick(sw->txtData[8], Qt::Key_Return);
    EXPECT_EQ(sw->State, 0);
    EXPECT_EQ(sw->cmdOK->text(), "Fertig!");
    // Read from the file, not from the boxes: Enter has ended the input without storing anything
    // yet.
    EXPECT_NE(stored()[1], Letterhead[0]);

    // "Fertig!" closes the window and stores them.
    QPointer<SWPARM> gone(sw);
    sw->cmdOK->click();
    EXPECT_TRUE(w.isVisible());
    const auto v = stored();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(v[BoxLine[i]], Letterhead[i]) << "box " << i;
    EXPECT_EQ(v[0], "");
    // The client table's header drops its old letterhead texts.
    EXPECT_EQ(env.bytes("DATA/MDTLIB.DAT").mid(206, 48), QByteArray(48, ' '));
    // The header was rewritten to drop the old texts; the lock of this copy in the same header
    // must survive that.
    EXPECT_EQ(env.header().UsrMdt[1], 1);

    sw = openWindow(w);
    ASSERT_NE(sw, nullptr);
    EXPECT_NE(sw, gone.data());
    for (int i = 0; i < 9; ++i) EXPECT_EQ(sw->txtData[i]->text(), Letterhead[i]) << "box " << i;
    sw->close();
    w.close();
}

TEST(SoftwareParameters, BoxesTakeTheirWidthAndFootersAWholeStoredLine)
{
    ShellEnv env;
    QVZep w;
    ASSERT_TRUE(w.Load());
    SWPARM* sw = openWindow(w);
    ASSERT_NE(sw, nullptr);
    // Box and the number of characters it takes. The 100 letters typed are longer than the widest
    // box, so each box has to cut: box 0 keeps the first 40 and the footers keep 80.
    struct Case { int box, takes; } cases[] = {{0, 40}, {2, 32}, {5, 60}, {6, 80}, {8, 80}};
    QString typed;
    for (int i = 0; i < 100; ++i) typed += QChar('a' + i % 26);
    for (const Case& c : cases) type(sw->txtData[c.box], typed);
    sw->cmdOK->click();    // "Übernehmen"
    EXPECT_EQ(sw->State, 0);
    const auto v = stored();
    for (const Case& c : cases) {
        EXPECT_EQ(sw->txtData[c.box]->text(), typed.left(c.takes)) << "box " << c.box;
        // What the box shows is what the file holds: nothing cut on the way.
        EXPECT_EQ(v[BoxLine[c.box]], typed.left(c.takes)) << "box " << c.box;
    }
    sw->close();
    w.close();
}

TEST(SoftwareParameters, SenderLineInTwoPartsIsJoinedAndStoredInOne)
{
    struct Case { QString line9, line0; } cases[] = {
        {"Holzbau Ackermann,", " Lindenweg 4, 79254 Oberried"},
        // Joined longer than the box takes: shown whole all the same.
        {QString(55, 'x'), QString(20, 'y')},
    };
    for (const Case& c : cases) {
        ShellEnv env;
        QVZep w;
        ASSERT_TRUE(w.Load());
        storeSysVars([&] {
            QV_Sys::SysVar[9] = c.line9;
            QV_Sys::SysVar[0] = c.line0;
        });
        SWPARM* sw = openWindow(w);
        ASSERT_NE(sw, nullptr);
        EXPECT_EQ(sw->txtData[5]->text(), c.line9 + c.line0);
        sw->close();
        const auto v = stored();
        EXPECT_EQ(v[9], c.line9 + c.line0);
        EXPECT_EQ(v[0], "");
        w.close();
    }
}

// During input the window may not close, since it would be unclear whether the text counts. Enter
// accepts it and the cancel button brings back the last accepted text; only then does closing
// work, and it stores what the boxes show.
TEST(SoftwareParameters, ClosingWhileEditingIsRefusedAndDiscardedInputIsNotStored)
{
    ShellEnv env;
    QVZep w;
    ASSERT_TRUE(w.Load());
    SWPARM* sw = openWindow(w);
    ASSERT_NE(sw, nullptr);
    type(sw->txtData[2], "Lindenweg 4");
    {
        MsgScript s{{"Beenden Sie zunächst die Dateneingabe!", Answer::Ok}};
        sw->close();
    }
    EXPECT_TRUE(sw->isVisible());
    // Left with Enter, the text is stored when the window closes.
    QTest::keyClick(sw->txtData[2], Qt::Key_Return);
    sw->close();
    EXPECT_EQ(stored()[3], "Lindenweg 4");

    sw = openWindow(w);
    ASSERT_NE(sw, nullptr);
    type(sw->txtData[2], "Marktplatz 7");
    sw->cmdCancel->click();    // "Verwerfen"
    EXPECT_EQ(sw->State, 0);
    // Back to the text stored before, not to an empty box.
    EXPECT_EQ(sw->txtData[2]->text(), "Lindenweg 4");
    EXPECT_FALSE(sw->cmdCancel->isEnabled());
    sw->close();
    EXPECT_EQ(stored()[3], "Lindenweg 4");
    w.close();
}

TEST(SoftwareParameters, SheetPlacesTheBoxesByTheMarginsInWholeTwips)
{
    // Margins in mm and the twips expected for them, at 56.7 twips per mm rounded to whole
    // numbers: 20 mm give 1134, 16 mm give 907.2 and so 907, 25 mm give 1417.5 and so 1418.
    struct Case { int left, top, right; double leftTw, topTw, rightTw; } cases[] = {
        {20, 20, 16, 1134, 1134, 907},
        {25, 15, 10, 1418, 851, 567},
    };
    for (const Case& c : cases) {
        ShellEnv env;
        QVZep w;
        ASSERT_TRUE(w.Load());
        storeSysVars([&] {
            QV_Sys::PrnPage[1] = qint16(c.left);
            QV_Sys::PrnPage[2] = qint16(c.top);
            QV_Sys::PrnPage[5] = qint16(c.right);
        });
        SWPARM* sw = openWindow(w);
        ASSERT_NE(sw, nullptr);
        const auto& b = sw->BoxTwips;
        const std::string at = std::to_string(c.left) + "/" + std::to_string(c.right);
        for (int i : {0, 1, 5, 6, 7, 8}) {
            EXPECT_EQ(b[i].left, c.leftTw) << at << " box " << i;
            // The sheet is 210 mm wide, 210 * 56.7 = 11907 twips. What remains right of the box
            // must be the right margin, so position and width have to be rounded to fit each
            // other.
            EXPECT_EQ(11907 - b[i].left - b[i].width, c.rightTw) << at << " box " << i;
        }
        EXPECT_EQ(b[0].top, c.topTw) << at;
        EXPECT_EQ(b[1].top, b[0].top + b[0].height) << at;
        // The address column stands 120 mm right of the left margin, below the name lines.
        for (int i : {2, 3, 4}) {
            // 120 mm are 6804 twips. With a left margin of 20 mm the column starts at 1134 + 6804
            // = 7938.
            EXPECT_EQ(b[i].left, c.leftTw + 6804) << at << " box " << i;
            EXPECT_EQ(11907 - b[i].left - b[i].width, c.rightTw) << at << " box " << i;
        }
        EXPECT_EQ(b[2].top, b[1].top + b[1].height + 120) << at;
        EXPECT_EQ(b[5].top, b[4].top + b[4].height + 240) << at;
        // The footers close the sheet 3 mm above its lower edge.
        EXPECT_EQ(b[8].top + b[8].height, sw->PaperTwips.height - 170) << at;
        sw->close();
        w.close();
    }
}

TEST(SoftwareParameters, NewDataDirectoryEndsInARestartThere)
{
    ShellEnv env;
    QVZep w;
    ASSERT_TRUE(w.Load());
    SWPARM* sw = openWindow(w);
    ASSERT_NE(sw, nullptr);
    QPointer<SWPARM> win(sw);
    const QString newDir = env.dir.path("NEWDATA");
    // Queued before the button is clicked, because the click does not return until the modal
    // dialog is closed. The timer fires in the dialog's own event loop and operates it from there.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<dlgDataLW*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->txtData[0]->setText(newDir);
        d->cmdKeys[1]->click();
    });
    {
        MsgScript s{{"neu gestartet werden", Answer::Ok}};
        sw->toolBar()->button("Datenpfad")->click();
        EXPECT_EQ(s.seen().at(0).title, "Neustart");
    }
    EXPECT_TRUE(!win || !win->isVisible()) << "the window closed";
    EXPECT_TRUE(w.isVisible());
    // Closing the window only leaves this flag behind. The main window carries out the restart
    // when it is next activated, as the call of Activate below shows.
    EXPECT_TRUE(Windows::RestartFlag);
    // The window did not store the running data path over the new one.
    EXPECT_EQ(QString::fromLatin1(env.bytes("PROG/SYSVAR.PRG").mid(16, 64)).trimmed(), rt::storedDir(newDir));
    EXPECT_EQ(QV_Sys::DataPath, rt::storedDir(env.dir.data())) << "until the restart the program stays where it was";

    w.Activate();    // the main window becomes active again
    EXPECT_FALSE(Windows::RestartFlag);
    EXPECT_EQ(QV_Sys::DataPath, rt::storedDir(newDir));
    EXPECT_TRUE(QFile::exists(newDir + "/MDTLIB.DAT"));
    EXPECT_EQ(UsrSlot, 1);
    EXPECT_EQ(env.session()[0], 0) << "logged out of the old directory";
    w.close();
}

// The "Formular" button opens the document parameters; the window shows the page set-up
// stored there.
TEST(SoftwareParameters, FormularOpensTheDocumentParameters)
{
    ShellEnv env;
    QVZep w;
    ASSERT_TRUE(w.Load());
    SWPARM* sw = openWindow(w);
    ASSERT_NE(sw, nullptr);
    // Stays at -1 if the dialog never appears, so the later comparison with 99 fails in that case
    // too.
    int state = -1;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<dlgDrParm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        state = sw->State;
        d->txtData[1]->setText("30");   // left margin
        d->cmdKeys[1]->click();
    });
    sw->toolBar()->button("Formular")->click();
    EXPECT_EQ(state, 99) << "the window waits while the dialog is open";
    EXPECT_EQ(sw->State, 0);
    // The margin typed in the dialog has reached the shared page settings, which the parameter
    // window uses for its sheet.
    EXPECT_EQ(QV_Sys::PrnPage[1], 30);
    sw->close();
    w.close();
}

TEST(SoftwareParameters, TestPageShowsTheLettersLinesTheFontAndTheRuler)
{
    ShellEnv env;
    QTemporaryDir out;
    const QString pdf = out.filePath("test.pdf");
    Printer().KillDoc();
    pdf::ScopedOutput output(pdf);
    QVZep w;
    ASSERT_TRUE(w.Load());
    storeSysVars([] {
        for (int i = 0; i < 9; ++i) QV_Sys::SysVar[BoxLine[i]] = Letterhead[i];
        QV_Sys::PrnStdFlag = false;       // printed at once, no preview
        QV_Sys::PrnFontName = QStringLiteral("DejaVu Sans Mono");
    });
    SWPARM* sw = openWindow(w);
    ASSERT_NE(sw, nullptr);
    {
        // The first round leaves the dialog by its first button; it must show the right texts and
        // still produce no file. The second round lets the dialog run as shown and does print.
        PrintDialogScript d{[](dlgDrCopy& p) { p.cmdKeys[0]->click(); }};
        sw->MenuCmd("print");
        ASSERT_EQ(d.shown(), 1);
        EXPECT_EQ(d.seen[0].caption, "Briefmuster");
        EXPECT_EQ(d.seen[0].info, "Ausdruckmuster");
        EXPECT_EQ(d.seen[0].copies, "0");
    }
    EXPECT_FALSE(QFile::exists(pdf));
    {
        PrintDialogScript d;   // started as shown: printed at once
        sw->toolBar()->button("Drucken")->click();
        ASSERT_EQ(d.shown(), 1);
        EXPECT_FALSE(d.seen[0].preview);
    }
    EXPECT_EQ(sw->State, 0);
    // The whole sample has to fit on a single page.
    ASSERT_EQ(pdf::pages(pdf), 1);
    const QString t = pdf::text(pdf, 1);
    for (const char* want : {"Holzbau Ackermann GmbH", "Zimmerei und Dachdeckerei", "Textbaustein BRIEFTITEL",
                             "Brieftitel", "Subtitel", "Ausdruck Schriftart = DejaVu Sans Mono",
                             "Schriftprobe Normal", "Schriftprobe SehrEng", "Anwenderdaten",
                             "Firma.......... Holzbau Ackermann GmbH", "Telefon........ Tel. 07661 1234",
                             "Absendertext... Holzbau Ackermann, Lindenweg 4, 79254 Oberried", "Formulardaten",
                             "Oberer Rand..... 20", "Linker Rand..... 20", "Spaltenmuster 1/10\"",
                             "Sparkasse Hochschwarzwald"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(want))) << want << "\n" << t.toStdString();
    // The ruler repeats a five-character pattern 15 times, 75 columns in all. The labels run from
    // 0 to 70 in steps of 5, so there is one for each pattern and each begins in the column it
    // names.
    EXPECT_TRUE(t.contains(QStringLiteral("|....").repeated(15))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("0    5    10   15   20   25   30   35   40   45   50   55   60   65   70")))
        << t.toStdString();
    // Format marks have to be carried out by the printing and must not appear as text on the page.
    EXPECT_FALSE(t.contains("$NORM"));
    sw->close();
    w.close();
}
