// The clearing window: the main road from the collector to DTAUS1 and the slip, the
// form texts, the position list, the parameters, the currency switch and two copies.
#include "../../documents/ui/PdfSupport.h"
#include "PaymentsTestSupport.h"

#include "A_SW.h"
#include "CLEARING.h"
#include "CLEARING_parms.h"
#include "Paths.h"
#include "CMNDLG.h"
#include "QV_PRN.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using rt::Answer;
using rt::DialogRequest;
using rt::test::Expect;
using rt::test::MsgScript;

namespace {

// The name takes exactly 27 places: a shorter one is filled with blanks, a longer one is cut, so
// the town starts at index 27. "Karl Berg" has 9 characters and gets 18 blanks before "Fulda".
QString emp(const QString& name, const QString& town) { return name.leftJustified(27, ' ', true) + town; }

QString zweck(const QString& p1, const QString& p2 = QString(), const QString& p3 = QString())
{
    // The first two parts take 27 places apiece and the third is appended as it is. An omitted
    // second part still becomes 27 blanks. "nebenkosten abrechnung 2025" is exactly 27 characters
    // long, so the next part follows it without a gap.
    return p1.leftJustified(27, ' ', true) + p2.leftJustified(27, ' ', true) + p3;
}

// The three transfers of the clearing run's golden file.
void goldenTransfers()
{
    // An ASSERT in a helper leaves the helper, not the test that called it: after a failed add the
    // test is marked as failed but runs on with fewer items.
    ASSERT_TRUE(addItem(zvxItem("Z", emp(QString::fromUtf8("Jörg Müller"), "Kassel"), "100 200 30", "1234567",
                                195.58, QString::fromUtf8("Miete März 2026"), 1)));
    ASSERT_TRUE(addItem(zvxItem("Z", emp(QString::fromUtf8("Ágnes Kovács"), "Wien"), "200 505 50", "12-3456/7890",
                                1250.0, zweck("Rechnung 4711 vom 1.3.2026", "Teilzahlung"), 3)));
    // Ž, Š and „ lie outside Latin-1, and this purpose fills all three parts. How such text is
    // written is fixed by the byte comparison with the golden file.
    ASSERT_TRUE(addItem(zvxItem("Z", emp(QString::fromUtf8("Žiga Šalek „Bau\""), "Linz"), "700 901 00", "555000",
                                33.33,
                                zweck("nebenkosten abrechnung 2025", QString::fromUtf8("objekt seestraße 12"),
                                      "wohnung 3 og links"),
                                4)));
}

// A transfer from a second ordering account.
ZVX_U::ZvxRecord otherAccount()
{
    // The recipient side comes from zvxItem; the four Abs fields set below turn the item into one
    // of another ordering account. Bank code and account pass through ZvxDigits, so "250 500 00"
    // is stored as "25050000", which is what the window shows.
    ZVX_U::ZvxRecord r = zvxItem("Z", emp("Karl Berg", "Fulda"), "530 501 80", "445566", 50.0, "Kaution");
    r.AbsName = "Zweitverwaltung Nord";
    r.AbsBlz = ZVX_U::ZvxDigits("250 500 00");
    r.AbsKtoNr = ZVX_U::ZvxDigits("7654321");
    r.AbsBank = "Nordbank";
    return r;
}

// The global parameter file with its currency mode (record 8, fourth Integer); a data
// directory without one would get a new file in euro (mode 2).
void storeCurrencyMode(const PayEnv& env, int mode)
{
    // With records of 8 bytes, record 8 starts at byte 56 and its fourth Integer at 56 + 6 = 62.
    // The low byte comes first; the high byte stays zero, which is enough for the small modes used
    // here.
    QByteArray global(128, '\0');
    global[62] = char(mode);
    rt::test::writeFile(env.dir.data() + "/FBSYS.CFG", global);
}

// Members are built in the order they are declared, so pdfFile has to stand before output, which
// is built from it. The constructor body runs after them and writes the parameter file into the
// directory of the base class.
struct WindowEnv : PayEnv {
    WindowEnv() { storeCurrencyMode(*this, 0); }
    QString pdfFile = dir.path("druck.pdf");
    pdf::ScopedOutput output{pdfFile};
    rt::test::Restore<bool> atOnce{QV_Sys::PrnStdFlag, false};
    rt::test::Restore<int> abortReq{QV_PRN::PrnAbortReq, 0};

    // The file is read again at every call, so the text is that of the latest print job. Pages
    // count from 1 and are joined without a separator.
    QString pdfText() const
    {
        QString all;
        for (int p = 1; p <= pdf::pages(pdfFile); ++p) all += pdf::text(pdfFile, p);
        return all;
    }
};

} // namespace

// Two ordering accounts share one collector and are cleared in two runs. The first run must leave
// the other account's item alone, and the second one finishes the collector. The lock is checked
// at both ends: held once the window has started, free after it is closed.
TEST(ClearingWindow, MainRoadFromTheCollectorToTheFileAndTheSlip)
{
    WindowEnv env;
    // Added before the golden transfers, so that this account is the one shown first and the
    // button "Wählen" has another one to move to.
    ASSERT_TRUE(addItem(otherAccount()));
    goldenTransfers();
    QDir().mkpath(env.dir.data() + "/ZIEL");

    CLEARING::Window w;
    ASSERT_TRUE(w.Start());
    w.show();
    EXPECT_EQ(w.windowTitle(), "Quorvane ZEPHANY - Clearing");
    EXPECT_EQ(w.txtData[0]->text(), "Zweitverwaltung Nord");
    EXPECT_EQ(w.txtData[1]->text(), "Nordbank");
    EXPECT_EQ(w.txtData[2]->text(), "25050000");
    EXPECT_EQ(w.txtData[3]->text(), "7654321");
    EXPECT_EQ(w.txtData[4]->text(), "Z");
    EXPECT_EQ(w.txtData[5]->text(), "EUR");
    EXPECT_EQ(w.lblStatus->text(), QString::fromUtf8("Wählen Sie die Auftragsbank und starten Sie"));
    EXPECT_TRUE(ZVX_U::ZvxLocked());

    w.cmdKeys[4]->click();   // Wählen
    EXPECT_EQ(w.txtData[0]->text(), "Hausverwaltung Lindenhof GmbH Kassel");
    EXPECT_EQ(w.txtData[1]->text(), "Sparkasse Kassel");

    // Parameter mode gives the same buttons another meaning: cmdKeys[0] becomes "Abbruch" and
    // cmdKeys[1] "Ok". That is why index 1 is clicked first to accept the parameters and later to
    // start the run.
    w.cmdKeys[2]->click();   // Parameter
    EXPECT_EQ(w.FormModus, 1);
    EXPECT_EQ(w.cmdKeys[0]->text(), "&Abbruch");
    EXPECT_EQ(w.cmdKeys[1]->text(), "&Ok");
    EXPECT_FALSE(w.cmdKeys[4]->isEnabled());
    w.chkParm[0]->click();   // no diskette
    w.chkParm[1]->click();   // a slip
    EXPECT_EQ(w.txtParm[2]->text(), "1");
    w.cmdKeys[1]->click();   // Ok
    EXPECT_EQ(w.FormModus, 0);
    EXPECT_EQ(CLEARING::V.DiskFlag, 0);
    EXPECT_EQ(CLEARING::V.BelegAnz, 1);
    EXPECT_TRUE(QFile::exists(env.dir.data() + "/CLEARING.CFG")) << "Ok keeps the parameters";

    {
        // The dialog is answered with a full file name, ZIEL/DTAUS1, but the window keeps the
        // directory part alone, with its closing separator.
        MsgScript s{Expect(QString::fromUtf8("Datenverzeichnis wählen"), Answer::Ok, env.dir.data() + "/ZIEL/DTAUS1",
                           DialogRequest::FileSave)};
        w.cmdKeys[3]->click();   // Zieldatei
    }
    // Shown the system's way, kept in the stored form.
    EXPECT_EQ(w.txtParm[0]->text(), rt::slashes(QV_Sys::DataPath) + "ZIEL/");
    EXPECT_FALSE(w.txtParm[0]->text().contains('\\'));

    {
        // Yes removes the orders just cleared. Those of the other account must survive it, since
        // the window is expected to move on to them.
        MsgScript s{{QString::fromUtf8("Clearingdaten wurden erstellt! - Sollen die Zahlungsdaten gelöscht werden?"),
                     Answer::Yes}};
        w.cmdKeys[1]->click();   // Start
        EXPECT_TRUE(s.done());
    }
    // Compared byte for byte. The golden file holds the three transfers of goldenTransfers(), so
    // an item of the second account slipping into this run would show here.
    EXPECT_EQ(rt::test::readFile(env.dir.data() + "/ZIEL/DTAUS1"),
              rt::test::readFile(rt::test::testData("dtaus_gk_mode1.bin")));
    const QString slip = env.pdfText();
    EXPECT_TRUE(slip.contains(QString::fromUtf8("Begleitzettel Datenträgeraustausch"))) << slip.toStdString();
    EXPECT_TRUE(slip.contains("Hausverwaltung Lindenhof GmbH Kassel"));
    EXPECT_TRUE(slip.contains("Pos   BLZ"));
    EXPECT_TRUE(slip.contains("EUR"));

    // The other account is next; its run empties the collector.
    EXPECT_EQ(w.txtData[0]->text(), "Zweitverwaltung Nord");
    {
        MsgScript s{{QString::fromUtf8("Clearingdaten wurden erstellt!"), Answer::Yes}};
        w.cmdKeys[1]->click();
        EXPECT_TRUE(s.done());
    }
    // With the last order gone the collector file itself is gone too. The window stays open, shows
    // a placeholder instead of an account and disables Start.
    EXPECT_FALSE(QFile::exists(env.zvxFile()));
    EXPECT_EQ(w.txtData[0]->text(), "Keine Daten zur Bearbeitung gespeichert");
    EXPECT_FALSE(w.cmdKeys[1]->isEnabled());
    w.close();
    EXPECT_FALSE(ZVX_U::ZvxLocked()) << "closing gives the collector back";
}

TEST(ClearingWindow, FormTextVariablesWidthsAndAlignment)
{
    WindowEnv env;
    // Start() is not called here, so the values the form prints are set by hand. The assignments
    // follow Parms("init") so that they are the ones in force when the form is printed.
    CLEARING::Parms("init");
    // Padded to 54 characters on purpose: the variable without # signs must come out 36 long,
    // which shows that the trailing blanks are dropped.
    CLEARING::V.AufName = QStringLiteral("Hausverwaltung Lindenhof GmbH Kassel").leftJustified(54);
    CLEARING::V.SumBtg = 1479.0;
    CLEARING::V.AnzDat = 3;
    CLEARING::F.BelegForm = "TEST.TXT";
    CLEARING::F.EtikettForm = "TEST.TXT";
    // A field is as wide as its variable with the $ and the # signs behind it: $AUFNAME is 8 and
    // 11 signs make 19, $SUMBTG 7 + 13 = 20, $ANZDAT 7 + 4 = 11. Names are cut on the right,
    // numbers are set flush right. An unknown variable stays in the text as written.
    rt::test::writeFile(env.dir.data() + "/DOCU/TEST.TXT",
                        "A[$AUFNAME########### ]\r\nB[$SUMBTG############# ]\r\nC[ $AUFNAME ]\r\n"
                        "D $UNBEKANNT bleibt\r\nE[$ANZDAT#### ]\r\n");
    CLEARING::Window w;
    EXPECT_EQ(w.DruckeBeleg(2), 1);
    const QString t = env.pdfText();
    struct Case { const char* pattern; int width; } cases[] = {
        {"A\\[(Hausverwaltung Lind) \\]", 19},
        {"B\\[( *\\*\\*\\*1\\.479,00) \\]", 20},
        {"C\\[ (Hausverwaltung Lindenhof GmbH Kassel) \\]", 36},
        {"D (\\$UNBEKANNT) bleibt", 10},
        {"E\\[( *3) \\]", 11},
    };
    // The patterns for the numbers accept any count of leading blanks, so a match alone says
    // nothing about alignment. The length of the captured group does: "***1.479,00" has 11
    // characters and needs 9 blanks to reach 20.
    for (const Case& c : cases) {
        const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(c.pattern)).match(t);
        ASSERT_TRUE(m.hasMatch()) << c.pattern << "\n" << t.toStdString();
        EXPECT_EQ(m.captured(1).size(), c.width) << c.pattern;
    }
}

TEST(ClearingWindow, FormTextIsReadOnceAndCutAfter99Lines)
{
    WindowEnv env;
    CLEARING::Parms("init");
    QByteArray lines;
    // Numbers have three digits so that no line's text is the beginning of another's: "Zeile 100"
    // can be searched for without "Zeile 10" getting in the way.
    for (int i = 1; i <= 120; ++i) lines += QString("Zeile %1\r\n").arg(i, 3, 10, QChar('0')).toLatin1();
    CLEARING::F.BelegForm = "LANG.TXT";
    const QString form = env.dir.data() + "/DOCU/LANG.TXT";
    rt::test::writeFile(form, lines);
    CLEARING::Window w;
    EXPECT_EQ(w.DruckeBeleg(1), 1);
    const QString t = env.pdfText();
    EXPECT_TRUE(t.contains("Zeile 099"));
    EXPECT_FALSE(t.contains("Zeile 100"));
    // The second copy prints from the lines read: the file is no longer needed.
    QFile::remove(form);
    // The old output goes as well, otherwise the text found below could still be that of the first
    // job.
    QFile::remove(env.pdfFile);
    EXPECT_EQ(w.DruckeBeleg(1), 1);
    EXPECT_TRUE(env.pdfText().contains("Zeile 001"));
    // The label is another text, and a missing one is told.
    CLEARING::F.EtikettForm = "FEHLT.TXT";
    MsgScript s{{"ist nicht eingerichtet!", Answer::Ok}};
    // Mode 2 prints the label from EtikettForm. It must not fall back on the slip lines already in
    // memory, so the missing file leads to the message and the result 0.
    EXPECT_EQ(w.DruckeBeleg(2), 0);
    EXPECT_TRUE(s.done());
}

TEST(ClearingWindow, TwoSlipCopiesAreTwoJobsFromOneReading)
{
    WindowEnv env;
    goldenTransfers();
    CLEARING::Window w;
    ASSERT_TRUE(w.Start());
    // Set after Start() and directly in V, without going through the parameter fields; the run
    // takes the number of copies from here.
    CLEARING::V.DiskFlag = 0;
    CLEARING::V.BelegAnz = 2;
    const QString form = env.dir.data() + "/DOCU/CLEARING.TXT";
    int jobs = 0;
    // The former hook is kept so that the replacement can count the call and still print through
    // it. One call is one print job, hence two calls for BelegAnz = 2.
    const CLEARING::PrintHook inner = CLEARING::DruckeBeleg;
    CLEARING::DruckeBeleg = [&](int modus) {
        ++jobs;
        const int r = inner(modus);
        QFile::remove(form);   // a second reading would find nothing
        return r;
    };
    MsgScript s{{QString::fromUtf8("Clearingdaten wurden erstellt!"), Answer::No}};
    w.CmdExec("start");
    EXPECT_TRUE(s.done());
    EXPECT_EQ(jobs, 2);
    w.close();
}

TEST(ClearingWindow, PositionListBreaksThePageAfterLine60)
{
    WindowEnv env;
    for (int i = 1; i <= 70; ++i) {
        ZVX_U::ZvxRecord r = zvxItem("Z", emp(QString("Empf %1").arg(i, 3, 10, QChar('0')), "Ort"), "100 200 30",
                                     "1234567", 10.0, "Test", i);
        // No clearing run takes place in this test, so it prepares what the list works from: the
        // mark in bit 0 of each item, and below the count and the three sums for the closing line.
        QV_STD::BitSet(r.Status, 0);
        ASSERT_TRUE(addItem(r));
    }
    CLEARING::V.AnzDat = 70;
    CLEARING::V.SumBtg = 700.0;
    CLEARING::V.SumBlz = 70LL * 10020030;
    CLEARING::V.SumKtoNr = 70LL * 1234567;
    // Mode 2 is euro; the closing line is expected to say "in EUR".
    QV_STD::WhgModus = 2;
    CLEARING::Window w;
    // DruckeListe prints into a job that is already open, unlike DruckeBeleg, which the other
    // tests call on its own. The pages are counted after PrnEnd, when the job is complete.
    QV_PRN::PrnBegin(0, QString(), false, false);
    EXPECT_EQ(w.DruckeListe(), 1);
    QV_PRN::PrnEnd(0);
    ASSERT_EQ(pdf::pages(env.pdfFile), 2);
    const QString p1 = pdf::text(env.pdfFile, 1), p2 = pdf::text(env.pdfFile, 2);
    // Four header lines, then items 1 to 57 make line 61: item 58 starts the next page.
    EXPECT_TRUE(p1.contains("Empf 057"));
    EXPECT_FALSE(p1.contains("Empf 058"));
    EXPECT_TRUE(p2.contains("Pos   BLZ"));
    // Columns are matched with any number of blanks between them. The account 1234567 is printed
    // with leading zeros to ten digits. The closing line repeats the sums set above: 70 x 10020030
    // = 701402100 and 70 x 1234567 = 86419690.
    EXPECT_TRUE(p2.contains(QRegularExpression(" 58 +10020030 +0001234567 +Bank +Empf 058 +10,00")));
    EXPECT_TRUE(p2.contains(QRegularExpression("70 +701402100 +86419690 + in EUR +700,00"))) << p2.toStdString();
}

TEST(ClearingWindow, AbortShowsTheStoredParametersAgain)
{
    WindowEnv env;
    goldenTransfers();
    CLEARING::Window w;
    ASSERT_TRUE(w.Start());
    w.cmdKeys[2]->click();
    // Typed values live in the fields until Ok. Abbruch has to put the stored ones back into the
    // fields and leave V untouched.
    w.txtParm[2]->setText("7");
    w.txtParm[1]->setText("ANDERS.TXT");
    w.cmdKeys[0]->click();   // Abbruch
    EXPECT_EQ(w.FormModus, 0);
    EXPECT_EQ(w.txtParm[2]->text(), "0");
    EXPECT_EQ(w.txtParm[1]->text(), "CLEARING.TXT");
    EXPECT_EQ(CLEARING::V.BelegAnz, 0);
    EXPECT_EQ(w.cmdKeys[0]->text(), QString::fromUtf8("&Schließen"));
    w.close();
}

TEST(ClearingWindow, DoubleClickOnTheCurrencySwitchesDmAndEuroOnly)
{
    // Stored mode 0 lets the double click lead from euro to DM; with stored mode 2 it changes
    // nothing. "DM " carries a blank so that both currency texts are three characters long.
    struct Case { int stored; const char* first; const char* after; int mode; } cases[] = {
        {0, "EUR", "DM ", 0},   // the window starts in euro; the double click gives DM back
        {2, "EUR", "EUR", 2},
    };
    for (const Case& c : cases) {
        WindowEnv env;
        // Replaces the mode 0 written by the constructor of WindowEnv and therefore has to come
        // before Start().
        storeCurrencyMode(env, c.stored);
        goldenTransfers();
        CLEARING::Window w;
        ASSERT_TRUE(w.Start());
        w.show();
        EXPECT_EQ(w.txtData[5]->text(), c.first);
        QTest::mouseDClick(w.txtData[5], Qt::LeftButton);
        EXPECT_EQ(w.txtData[5]->text(), c.after);
        EXPECT_EQ(QV_STD::WhgModus, c.mode);
        w.close();
    }
}

TEST(ClearingWindow, AfterTheSwitchToEuroTheRunWritesAEuroFile)
{
    WindowEnv env;
    goldenTransfers();
    QDir().mkpath(env.dir.data() + "/ZIEL");
    CLEARING::Window w;
    ASSERT_TRUE(w.Start());
    w.show();
    // The label reacts to the double click just as the text field beside it does.
    QTest::mouseDClick(w.lblData[5], Qt::LeftButton);   // to DM
    QTest::mouseDClick(w.txtData[5], Qt::LeftButton);   // and back to euro
    EXPECT_EQ(w.txtData[5]->text(), "EUR");
    CLEARING::V.DiskFlag = 0;
    CLEARING::V.ZielPfad = QV_Sys::DataPath + "ZIEL\\";
    MsgScript s{{QString::fromUtf8("Clearingdaten wurden erstellt!"), Answer::No}};
    w.CmdExec("start");
    // The same golden file as for a run without any switching: going to DM and back must leave
    // neither the amounts nor the currency changed.
    EXPECT_EQ(rt::test::readFile(env.dir.data() + "/ZIEL/DTAUS1"),
              rt::test::readFile(rt::test::testData("dtaus_gk_mode1.bin")));
    w.close();
}

TEST(ClearingWindow, TheDispatcherOpensItModally)
{
    WindowEnv env;
    goldenTransfers();
    QString caption;
    // Looks for the window until it is shown, then closes it.
    QTimer poll;
    // XStart does not return while the modal window is open, so the closing has to come from a
    // timer started beforehand. A window that is visible but not the active modal one is passed
    // over, so a filled caption also shows that it was modal.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<CLEARING::Window*>(t); w && w->isVisible() && QApplication::activeModalWidget() == w) {
                caption = w->windowTitle();
                poll.stop();
                w->close();
            }
    });
    poll.start(10);
    EXPECT_EQ(A_SW::XStart("CLEARING"), 1);
    EXPECT_EQ(caption, "Quorvane ZEPHANY - Clearing");
    EXPECT_FALSE(ZVX_U::ZvxLocked());
}

TEST(ClearingWindowTwoCopies, AnOpenWindowKeepsOtherCopiesOut)
{
    WindowEnv env;
    goldenTransfers();
    // The helper is a second process with its own clearing window on the same directory. Waiting
    // for ready() and asking for the name makes sure that its window has started before this copy
    // tries.
    auto other = rt::test::spawnHelper("clearingwin", env.dir, QStringList{});
    ASSERT_TRUE(other->ready());
    EXPECT_EQ(other->send("name"), "Hausverwaltung Lindenhof GmbH Kassel");
    {
        MsgScript s{{"Zahlungsverkehr in Bearbeitung!", Answer::Cancel}};
        EXPECT_FALSE(addItem(otherAccount()));
        EXPECT_TRUE(s.done());
    }
    {
        // Cancel ends the wait for the lock; the window then adds a notice about the other
        // workplace and Start() fails.
        MsgScript s{{"Zahlungsverkehr in Bearbeitung!", Answer::Cancel}, {"anderen Arbeitsplatz", Answer::Ok}};
        CLEARING::Window w;
        EXPECT_FALSE(w.Start());
        EXPECT_TRUE(s.done());
    }
    other->finish();
    // Once the other window is closed, the collector takes orders again.
    EXPECT_TRUE(addItem(otherAccount()));
}

TEST(ClearingWindow, EditingTheSlipFormKeepsTheChosenText)
{
    WindowEnv env;
    goldenTransfers();
    CLEARING::Window w;
    ASSERT_TRUE(w.Start());
    QString handed;
    int helpGiven = 0;
    // Stands in for the text editor. Directory and file name reach it through the variables of
    // CMNDLG, not as arguments, and it answers the same way: another file name and TxtEdRet = 1
    // for a choice made.
    rt::test::Restore<std::function<void(int)>> editor(CMNDLG::DocEditorRun, [&](int help) {
        handed = CMNDLG::TxtEdDir + "|" + CMNDLG::TxtEdFile;
        helpGiven = help;
        CMNDLG::TxtEdFile = "MEINBELEG.TXT";
        CMNDLG::TxtEdRet = 1;
    });
    w.menuArray(CLEARING::Window::GEdit)->trigger(2);   // "&Begleitzettel"
    EXPECT_EQ(handed, QV_Sys::DataPath + "DOCU\\|CLEARING.TXT");
    EXPECT_EQ(helpGiven, CLEARING::Window::HelpContext);
    EXPECT_EQ(CLEARING::F.BelegForm, "MEINBELEG.TXT");
    EXPECT_EQ(w.txtParm[1]->text(), "MEINBELEG.TXT");
    // Emptied first, so that the name found after loading can only come from the saved file.
    CLEARING::F.BelegForm.clear();
    CLEARING::Parms("load");
    EXPECT_EQ(CLEARING::F.BelegForm, "MEINBELEG.TXT") << "saved in CLEARING.CFG";
    w.close();
}
