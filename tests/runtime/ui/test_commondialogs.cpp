/*
 * Checks how the runtime asks the user for things and hands work to the desktop: file, font and
 * printer dialogs, help, opening of documents and sibling programs, settings, German texts and
 * message boxes. Requests travel as a DialogRequest to a handler and come back as a DialogReply,
 * so a MsgScript or a ScopedDialogHandler can play the user while the test inspects the request.
 * The shell tests swap in openers that only record. The last test runs the default handler with a
 * real box, which a queued timer has to press.
 */
#include "WindowTestSupport.h"
#include "CommonDialogs.h"
#include "DialogBoxes.h"
#include "LayoutCheck.h"
#include "Help.h"
#include "Paths.h"
#include "Settings.h"
#include "Shell.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTranslator>
#include <QUrl>
#include <QWidget>

using rt::Answer;
using rt::DialogRequest;
using rt::test::MsgScript;

TEST(CommonDialogs, FileDialogIsAnsweredByTheScriptWithTheChosenPath)
{
    // An entry needs only a part of the dialog's words: "Sichern" answers the call made below with
    // "Sichern als ...". The fourth value is the kind of dialog the entry expects.
    MsgScript s{{"Öffnen", Answer::Ok, "/daten/export/KPL.tsv", DialogRequest::FileOpen},
                {"Sichern", Answer::Cancel, "", DialogRequest::FileSave}};
    const rt::DialogReply r = rt::fileOpenDialog("Öffnen", "/daten", "KPL.tsv", "Standard (*.tsv)|*.tsv");
    EXPECT_EQ(r.answer, Answer::Ok);
    EXPECT_EQ(r.text, "/daten/export/KPL.tsv");
    const DialogRequest& req = s.seen()[0];
    EXPECT_EQ(req.directory, "/daten");
    EXPECT_EQ(req.defaultText, "KPL.tsv");
    EXPECT_EQ(req.filter, "Standard (*.tsv)|*.tsv");
    // The caller passes no flag; asking for an existing file is what fileOpenDialog adds by
    // itself.
    EXPECT_EQ(req.flags, DialogRequest::MustExist);
    EXPECT_EQ(rt::fileSaveDialog("Sichern als ...", "/daten", "", "").answer, Answer::Cancel);
}

TEST(CommonDialogs, PipeFiltersBecomeQtNameFilters)
{
    // The string alternates description and pattern, so these six pieces make three filters.
    const QString f = "Dokumente (*.rtf;*.txt)|*.rtf;*.txt|Standard (*.tsv)|*.tsv|Alle Dateien (*.*)|*.*";
    EXPECT_EQ(rt::filterDescriptions(f), (QStringList{"Dokumente (*.rtf;*.txt)", "Standard (*.tsv)", "Alle Dateien (*.*)"}));
    // Qt separates patterns by spaces inside the brackets, so "*.rtf;*.txt" turns into "*.rtf
    // *.txt". The pattern "*.*" becomes "*", which also matches names without a dot.
    EXPECT_EQ(rt::qtNameFilters(f), (QStringList{"Dokumente (*.rtf *.txt)", "Standard (*.tsv)", "Alle Dateien (*)"}));
    // An empty filter gives an empty list, not a list with one blank entry.
    EXPECT_TRUE(rt::qtNameFilters("").isEmpty());
}

TEST(CommonDialogs, FontDialogFillsTheChoiceOnlyOnOk)
{
    rt::FontChoice f{"Lucida Console", 9, false, false, false};
    {
        MsgScript s{{"Schriftart", Answer::Cancel, "", DialogRequest::Font}};
        EXPECT_FALSE(rt::fontDialog(f, 5, 14, DialogRequest::FixedPitchOnly));
        // The request carries its values as text in a fixed order: name, size, bold, italic,
        // underline, then the smallest and largest size allowed. A handler that reads them by
        // position depends on this order.
        EXPECT_EQ(s.seen()[0].extra, (QStringList{"Lucida Console", "9", "0", "0", "0", "5", "14"}));
        EXPECT_EQ(s.seen()[0].flags, DialogRequest::FixedPitchOnly);
    }
    // Cancel must leave the caller's font as it was.
    EXPECT_EQ(f.size, 9);
    {
        rt::test::ScopedDialogHandler chooser([](const DialogRequest&) {
            // The reply uses the same order as the request but stops after underline: "1", "0",
            // "1" means bold, not italic, underlined.
            return rt::DialogReply{Answer::Ok, "Courier", {"Courier", "12", "1", "0", "1"}};
        });
        EXPECT_TRUE(rt::fontDialog(f, 5, 14));
    }
    EXPECT_EQ(f.name, "Courier");
    EXPECT_EQ(f.size, 12);
    EXPECT_TRUE(f.bold);
    EXPECT_FALSE(f.italic);
    EXPECT_TRUE(f.underline);
}

TEST(CommonDialogs, PrinterDialogGivesCopiesToThePrinterSettings)
{
    int copies = 2;
    {
        rt::test::ScopedDialogHandler threeCopies([](const DialogRequest& r) {
            EXPECT_EQ(r.kind, DialogRequest::Printer);
            // The current number of copies goes out as the first extra value, so the dialog can
            // start from it.
            EXPECT_EQ(r.extra.value(0), "2");
            return rt::DialogReply{Answer::Ok, {}, {"3"}};
        });
        EXPECT_TRUE(rt::printerDialog(false, copies));
    }
    // One Ok updates two places, the caller's variable and the shared printer, and both have to
    // agree on 3.
    EXPECT_EQ(copies, 3);
    EXPECT_EQ(rt::printer().copyCount(), 3);
    // The first argument of printerDialog picks the kind of request: false asks for Printer, true
    // for PrinterSetup. The cancelled setup leaves the 3 copies alone.
    MsgScript s{{"Druckereinrichtung", Answer::Cancel, "", DialogRequest::PrinterSetup}};
    EXPECT_FALSE(rt::printerDialog(true, copies));
    EXPECT_EQ(copies, 3);
}

TEST(Help, WindowShowsThePageOfTheContextNumber)
{
    rt::test::TempDataDir dir;   // resources come from the source tree
    // Looked up first, so that a page missing from the resources fails here and not as a window
    // with the wrong text.
    ASSERT_FALSE(rt::helpPagePath(62000).isEmpty());
    ASSERT_TRUE(rt::openHelpWindow("QVWSW.HLP", 62000));
    ASSERT_NE(rt::helpWindow(), nullptr);
    EXPECT_TRUE(rt::helpWindow()->isVisible());
    EXPECT_EQ(rt::helpWindowContext(), 62000);
    EXPECT_TRUE(rt::helpBrowser()->toPlainText().contains("Journal, Buchungszentrum"));
    // The same window shows the next page.
    QWidget* first = rt::helpWindow();
    // Context 0 leads to the table of contents. The window is reused, which the pointer comparison
    // below proves.
    ASSERT_TRUE(rt::openHelpWindow("QVWSW.HLP", 0));
    EXPECT_EQ(rt::helpWindow(), first);
    EXPECT_TRUE(rt::helpBrowser()->toPlainText().contains("Inhalt"));
    // The window outlives the call that opened it, so the test closes it itself.
    rt::helpWindow()->close();
}

TEST(Help, ContextWithoutPageGivesAClearMessage)
{
    rt::test::TempDataDir dir;
    // The script matches the message text here, with the context number in it; the title is
    // checked separately.
    MsgScript s{{"keine Hilfeseite (4711)", Answer::Ok}};
    EXPECT_FALSE(rt::openHelpWindow("QVWSW.HLP", 4711));
    EXPECT_EQ(s.seen()[0].title, "Hilfe");
}

TEST(Help, ShowHelpGoesThroughTheDialogHandler)
{
    MsgScript s{{"QVWSW.HLP", Answer::Ok, "", DialogRequest::Help}};
    // Unlike openHelpWindow, showHelp sends a Help request, so a script can answer it. The file
    // name is what the script matches and the number travels in helpContext.
    rt::showHelp("QVWSW.HLP", 61000);
    EXPECT_EQ(s.seen()[0].helpContext, 61000);
}

namespace {
// Replaces the two ways out of the program, opening a URL and starting a process, by recorders, so
// no test launches anything. What was refused shows as an entry that is absent from the lists.
struct ShellFixture : ::testing::Test {
    static void touch(const QString& path, bool exec = false)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // Only the owner's execute bit separates a program from a document in the tests below.
        if (exec) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    // Declared before the two hooks, whose lambdas append to them: members are destroyed in
    // reverse order, so the lists outlive the lambdas.
    QStringList opened, started;
    rt::test::ScopedUrlOpener opener{[this](const QUrl& u) {
        opened << u.toString();
        return true;
    }};
    rt::test::ScopedProgramStarter starter{[this](const QString& p, const QStringList&) {
        started << p;
        return true;
    }};
    rt::test::TempDataDir dir;
};
} // namespace

TEST_F(ShellFixture, OpensWebAddressesMailLinksAndExistingDocumentsOnly)
{
    touch(dir.path("DATA/Brief.rtf"));
    touch(dir.path("DATA/tool.sh"), true);
    touch(dir.path("DATA/start.desktop"));
    struct Case {
        QString target;
        int result;
    } cases[] = {
        {"https://example.org/update", rt::ShellDone},
        {"http://example.org", rt::ShellDone},
        {"mailto:service@example.org", rt::ShellDone},
        {dir.path("DATA/Brief.rtf"), rt::ShellDone},
        {dir.path("DATA/fehlt.rtf"), rt::ShellNotFound},
        {dir.path("DATA/tool.sh"), rt::ShellRefused},
        {dir.path("DATA/start.desktop"), rt::ShellRefused},
        {dir.path("DATA"), rt::ShellRefused},
        {"ftp://example.org/x", rt::ShellRefused},
        {"javascript:alert(1)", rt::ShellRefused},
        {"smb://server/share", rt::ShellRefused},
        {"", rt::ShellNotFound},
    };
    // An existing file may still be refused: one with the execute bit, a .desktop starter, or a
    // folder. Only a missing file or an empty target counts as not found.
    for (const Case& c : cases) EXPECT_EQ(rt::shellOpen(c.target), c.result) << c.target.toStdString();
    // The four ShellDone rows and no others reached the opener: two web addresses, the mail link
    // and the letter. The letter comes fourth and arrives as a file URL, not as a bare path.
    ASSERT_EQ(opened.size(), 4);
    EXPECT_EQ(opened[3], QUrl::fromLocalFile(dir.path("DATA/Brief.rtf")).toString());
}

TEST_F(ShellFixture, SiblingProgramsStartOnlyFromTheProgramDirectoryByPlainName)
{
    touch(dir.path("PROG/ADRESS.EXE"), true);
    touch(dir.path("PROG/faktura"), true);
    touch(dir.path("PROG/LISTE.EXE"));   // not executable
    EXPECT_TRUE(rt::startSibling("ADRESS"));
    EXPECT_TRUE(rt::startSibling("adress"));   // names match ignoring case
    // Found as a file without the .EXE ending too, which ADRESS above has on disk.
    EXPECT_TRUE(rt::startSibling("FAKTURA"));
    EXPECT_FALSE(rt::startSibling("LISTE"));
    EXPECT_FALSE(rt::startSibling("FEHLT"));
    // The first two would lead to the existing ADRESS.EXE if taken as paths; they are refused
    // because a name may hold neither a path nor an ending.
    for (const char* bad : {"../PROG/ADRESS", "ADRESS.EXE", "ADR ESS", "ADRESS;ls", "/bin/sh", ""})
        EXPECT_FALSE(rt::startSibling(bad)) << bad;
    // ADRESS counts twice, once per spelling, and faktura once; refused names never reach the
    // starter.
    ASSERT_EQ(started.size(), 3);
    // The starter gets the absolute path spelled as on disk, not as the caller typed it.
    EXPECT_EQ(started[0], QDir(dir.program()).absoluteFilePath("ADRESS.EXE"));
    EXPECT_EQ(started[2], QDir(dir.program()).absoluteFilePath("faktura"));
}

TEST(Settings, SaveGetAndDeleteInTheProgramsArea)
{
    QTemporaryDir tmp;
    // Declared after the temporary folder and so destroyed before it, while the folder still
    // exists.
    rt::test::ScopedSettingsFile settings(tmp.filePath("zephany.ini"));
    // A key that was never saved gives back the default passed in.
    EXPECT_EQ(rt::GetSetting("Settings", "MainLeft", "-1"), "-1");
    rt::SaveSetting("Settings", "MainLeft", "1200");
    rt::SaveSetting("Settings", "MainTop", "300");
    EXPECT_EQ(rt::GetSetting("Settings", "MainLeft"), "1200");
    // With a key, only that entry goes and MainTop stays; without one, as further down, the whole
    // section goes.
    rt::DeleteSetting("Settings", "MainLeft");
    EXPECT_EQ(rt::GetSetting("Settings", "MainLeft", "x"), "x");
    EXPECT_EQ(rt::GetSetting("Settings", "MainTop"), "300");
    rt::DeleteSetting("Settings");
    EXPECT_EQ(rt::GetSetting("Settings", "MainTop", "x"), "x");
}

// The program starts German whatever the system's locale: its default locale writes
// German month names, and Qt's own dialog texts are German where Qt's translations
// are installed (the setup installs them).
TEST(CommonDialogs, TheProgramSpeaksGermanWhateverTheSystemLocale)
{
    // Starts from an English default locale, so the German results below can only come from
    // useGerman.
    rt::test::ScopedDefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    QTranslator* texts = rt::useGerman();
    EXPECT_EQ(QLocale().language(), QLocale::German);
    EXPECT_EQ(QLocale().monthName(3), "März");
    EXPECT_EQ(QLocale().toString(QDate(2026, 1, 15), QLocale::ShortFormat), "15.01.26");
    // A null result means the translation was not found; stopping here keeps the lines below from
    // using it.
    ASSERT_NE(texts, nullptr) << "Qt's German translations are not installed";
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), "Öffnen");
    // The translator is application-wide: left installed, it would turn Qt's texts German for
    // later tests. The caller also has to free it.
    QCoreApplication::removeTranslator(texts);
    delete texts;
}

// The file dialog shows a file's date the program's way, not the system's: the file
// system model alone writes "15 Jan 2026" under a C system locale.
TEST(CommonDialogs, FileDialogDatesFollowTheProgramsLocale)
{
    QTemporaryDir dir;
    QFile f(dir.path() + "/KONTO.sta");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QDateTime changed(QDate(2026, 1, 15), QTime(10, 30));
    // Qt sets a file time only while the file is open, hence before close.
    ASSERT_TRUE(f.setFileTime(changed, QFileDevice::FileModificationTime));
    f.close();
    QFileSystemModel files;
    QAbstractProxyModel* dates = rt::detail::localDates(&files);
    // The proxy maps indexes of its source model only, so the source must be set before
    // mapFromSource is called.
    dates->setSourceModel(&files);
    const QModelIndex file = files.index(f.fileName());
    ASSERT_TRUE(file.isValid());
    rt::test::ScopedDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    // Column 3 of QFileSystemModel is the modification date. The name column, checked next, must
    // pass through unchanged.
    EXPECT_EQ(dates->mapFromSource(file.siblingAtColumn(3)).data().toString(), "15.01.26 10:30");
    EXPECT_EQ(dates->mapFromSource(file).data().toString(), "KONTO.sta");
}

// A message box shown by the window system's handler is at least as wide as its title,
// however short its text: a short note under a long title and a long one alike.
TEST(MessageBoxes, AreAsWideAsTheirTitles)
{
    struct Case { const char* text; const char* title; } cases[] = {
        {"Reorganisation  k o m p l e t t !", "Stammdaten Reorganisation"},
        {"Ok", "Stammdaten Reorganisation der Adressen und Objekte"},
        {"Eine längere Meldung, die breiter ist als ihr Titel in der Titelleiste.", "Kurz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QStringList faults;
        bool seen = false;
        // Queued before the box exists: defaultDialogHandler blocks until the box is closed, and
        // this runs inside the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seen = true;
            // Measured while the box is still shown; the click after it closes the box and lets
            // the handler return.
            faults = rt::test::layoutFaults(box);
            box->button(QMessageBox::Ok)->click();
        });
        rt::DialogRequest r;
        r.kind = rt::DialogRequest::Message;
        r.text = QString::fromUtf8(c.text);
        r.title = QString::fromUtf8(c.title);
        r.style = rt::OkOnly;
        rt::defaultDialogHandler(r);
        // Without this a box that was never found would pass, since the list of faults would be
        // empty as well.
        EXPECT_TRUE(seen);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
}
