// Function-code dispatch, menus, sibling programs, the client-company panel and the
// function info of the main window.
#include "WindowTestSupport.h"
#include "ShellTestSupport.h"

#include "A_SW.h"
#include "ADRBOOK.h"
#include "FBABRBTR.h"
#include "FBKONTO.h"
#include "SLL_F.h"
#include "Shell.h"
#include "TerminDriver.h"
#include "dlgDrParm.h"
#include "dlgMdtChg.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using rt::Answer;
using rt::test::MsgScript;

namespace {

// The window of a function code replaced in the registry for one test.
class RowStub {
public:
    // Finds the window that belongs to the function code and puts the given function in place of
    // its opener. The opener's text argument is dropped, and what the function returns is handed
    // to the caller as the window's result.
    RowStub(const QString& code, std::function<QString()> open)
    {
        // The code has to be one from the window map; otherwise target_ keeps its default and the
        // stub replaces the opener of QVTEXT.
        for (const auto& r : A_SW::WindowMap())
            if (r.code == code) target_ = r.window;
        // Register returns the opener it replaces, which the destructor needs to put back.
        saved_ = Windows::Register(target_, [open](const QString&) { return open(); });
    }
    ~RowStub() { Windows::Register(target_, saved_); }

private:
    Windows::Target target_ = Windows::Target::QVTEXT;
    Windows::Opener saved_;
};

// Puts an executable file of this name into the PROG directory of the test environment. The script
// has no commands, since the tests catch the start and need only its presence.
void makeProgram(const ShellEnv& env, const QString& name)
{
    QFile f(env.dir.path("PROG/" + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    // The execute bit is added to the permissions the new file already has.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

} // namespace

TEST(ShellDispatch, FibuMenuOpensTheAccountSheetOverTheMainWindow)
{
    ShellEnv env;
    QVZep w;
    ASSERT_TRUE(w.Load());
    w.Dispatch(QVZep::GFibu, 2);
    EXPECT_EQ(w.stbStatus->panelText(1), QString::fromUtf8("Start: Fibukontenblätter"));
    // Dispatch gives no pointer to the window it opened, so the tests look for a visible one of
    // the right class among the top-level widgets.
    FBKONTO* sheet = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* k = qobject_cast<FBKONTO*>(t); k && k->isVisible()) sheet = k;
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->CallMode(), 0);
    EXPECT_FALSE(w.isVisible()) << "the sheet covers the main window";
    sheet->close();
    // Deletions posted by close() are carried out here instead of waiting for an event loop, so
    // the main window is checked with the sheet gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isVisible());
    w.close();
}

TEST(ShellDispatch, AddressBooksOpenOverTheMainWindowAndGiveItBack)
{
    struct Case { int item; const char* caption; } cases[] = {
        {3, "Adressbuch, allgemein ADR - ZEPHANY"},
        {4, "Adressbuch Kunden (DBT) - ZEPHANY"},
    };
    ShellEnv env;
    QVZep w;
    ASSERT_TRUE(w.Load());
    for (const Case& c : cases) {
        w.Dispatch(QVZep::GExtra, c.item);
        ADRBOOK* book = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<ADRBOOK*>(t); b && b->isVisible()) book = b;
        ASSERT_NE(book, nullptr) << c.item;
        // Called by hand, so the caption check does not depend on when the window system activates
        // the book.
        book->Form_Activate();
        EXPECT_EQ(book->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_FALSE(w.isVisible()) << "the book covers the main window";
        // The empty book got its standard addresses, which are not sorted yet.
        rt::test::MsgScript reorg{{"Sollen die geänderten Daten reorganisiert (sortiert) werden?", rt::Answer::No}};
        book->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isVisible()) << c.caption;
    }
    w.close();
}

TEST(ShellDispatch, QuickStartButtonsAndMenusReachTheWindowOfTheirCode)
{
    ShellEnv env;
    QVZep w;
    ASSERT_TRUE(w.Load());
    int opened = 0;
    QWidget* caller = nullptr;
    // The stub notes CallerForm at the moment of opening, the only time its value matters here.
    // Its empty result names no further window.
    RowStub journal("FBJOURNL", [&] {
        ++opened;
        caller = CallerForm;
        return QString();
    });
    w.cmdKeys[1]->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(caller, &w);
    // Button and menu entry reach the same stub, but each writes its own caption to the status
    // bar: "Buchungszentrale" here, "Journal" from the menu.
    EXPECT_EQ(w.stbStatus->panelText(1), "Start: Buchungszentrale");
    w.menuArray(QVZep::GFibu)->trigger(1);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(w.stbStatus->panelText(1), "Start: Journal");
    w.close();
}

TEST(ShellDispatch, FibuMenuOpensTheSettlementWindow)
{
    ShellEnv env;
    QVZep w;
    ASSERT_TRUE(w.Load());
    w.Dispatch(QVZep::GFibu, 4);
    FBABRBTR* abr = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<FBABRBTR*>(t); a && a->isVisible()) abr = a;
    ASSERT_NE(abr, nullptr);
    EXPECT_EQ(w.stbStatus->panelText(1), "Start: Betriebsabrechnung");
    EXPECT_EQ(abr->AbrEingabe, 1);
    abr->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isVisible());
    // The quick-start button "&Abrechnungen" opens it as well.
    ASSERT_EQ(w.cmdKeys[2]->text(), "&Abrechnungen");
    w.cmdKeys[2]->click();
    // The first window was closed and its deletion carried out, so the old pointer must not be
    // used for the second search.
    abr = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<FBABRBTR*>(t); a && a->isVisible()) abr = a;
    ASSERT_NE(abr, nullptr);
    abr->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.close();
}

// "Formularseiten einrichten" (command "PAPER") opens the document parameters over the
// main window.
TEST(ShellDispatch, PaperCommandOpensTheDocumentParameters)
{
    ShellEnv env;
    QVZep w;
    ASSERT_TRUE(w.Load());
    QString title;
    QWidget* owner = nullptr;
    // Queued before Dispatch, which does not return while the modal dialog is open; the shot runs
    // in the dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<dlgDrParm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // Title and owner are copied out while the dialog exists and compared after Dispatch has
        // returned.
        title = d->windowTitle();
        owner = d->parentWidget();
        d->cmdKeys[0]->click();
    });
    w.Dispatch(QVZep::GSoftware, 6);
    EXPECT_EQ(title, "Dokument Parameter einrichten");
    EXPECT_EQ(owner, &w);
    w.close();
}

// The text an opener returns is the code of the window to open next. TERMIN returns "TRMZAHL", so
// one Dispatch opens both, and SubReturnName remembers "TERMIN" as the window to come back to at
// the next activation.
TEST(ShellDispatch, SchedulingWindowHandsItsChoiceBackAndReturnsAtTheNextActivation)
{
    ShellEnv env;
    QVZep w;
    ASSERT_TRUE(w.Load());
    int termin = 0, payDates = 0;
    QString choice = "TRMZAHL";
    // choice is captured by reference, so changing it later alters what the next opening returns.
    RowStub t("TERMIN", [&] {
        ++termin;
        return choice;
    });
    RowStub z("TRMZAHL", [&] {
        ++payDates;
        return QString();
    });
    w.Dispatch(QVZep::GFibu, 5);
    EXPECT_EQ(termin, 1);
    EXPECT_EQ(payDates, 1);
    EXPECT_EQ(w.SubReturnName, "TERMIN");
    // Without this the second opening of TERMIN would hand over to the payment dates again, and
    // SubReturnName would not end up empty.
    choice.clear();
    w.Activate();       // the payment-dates window closed
    EXPECT_EQ(termin, 2);
    EXPECT_EQ(w.SubReturnName, "");
    w.close();
}

TEST(ShellDispatch, FibuMenuOpensTheScheduledEntriesAndAMissingSiblingIsReported)
{
    ShellEnv env;
    env.makeTable(1);
    // With the clock fixed at 20 November 2026, the first of the month set below lies in the past
    // whatever day the test runs on.
    rt::test::FixedClock clock(QDateTime(QDate(2026, 11, 20), QTime(11, 0)));
    const QDate today = rt::Today();
    QV_Sys::DataPath = rt::storedDir(env.dir.data());
    // The packed date takes the year from 1900: 2026 becomes 126, with month 11 and day 1.
    ASSERT_EQ(SLL_F::SllKindSet(1, SLL_F::SllKindNo("LSD"), rt::PackedDate(today.year() - 1900, today.month(), 1)), 1);
    // The path was set only to prepare the entry; it is cleared again before the main window
    // loads.
    QV_Sys::DataPath.clear();
    QVZep w;
    ASSERT_TRUE(w.Load());

    // The direct debits of customers are handed to their program, which is not there.
    TerminDriver driver;
    {
        MsgScript s{{"Der aufgerufen Programmteil >DBTOFP<", Answer::Ok}};
        w.Dispatch(QVZep::GFibu, 5);
        EXPECT_EQ(s.seen().at(0).title, "Aufruffehler");
    }
    EXPECT_GE(driver.opened(), 1);
    EXPECT_TRUE(w.isVisible());
    // A name left here would make the next activation open the scheduling window again.
    w.SubReturnName.clear();
    w.close();
}

TEST(ShellDispatch, SiblingProgramsJoinTheExtraMenuAndStartOnlyByPlainName)
{
    ShellEnv env;
    makeProgram(env, "ZepFibu");
    makeProgram(env, "ZepLedra.exe");
    QStringList started;
    // Stands in for the real program start: it notes the bare file name and reports success, so no
    // process is launched.
    rt::test::ScopedProgramStarter starter([&](const QString& p, const QStringList&) {
        started << QFileInfo(p).fileName();
        return true;
    });
    QVZep w;
    ASSERT_TRUE(w.Load());
    rt::MenuArray* extra = w.menuArray(QVZep::GExtra);
    const int first = w.XswFirst();
    EXPECT_TRUE(extra->item(first - 1)->isVisible());    // the separator
    EXPECT_EQ(extra->caption(first), "ZepFibu");
    // ZepLedra.exe lies in the same directory but gets no entry, so the menu ends after ZepFibu.
    EXPECT_EQ(extra->item(first + 1), nullptr);

    // A code that is no plain name, or a program that is gone: "Aufruffehler" once.
    {
        MsgScript s{{"Aufruffehler", Answer::Ok}};
        // The path part makes this no plain name, so it is refused although a ZepFibu exists in
        // PROG.
        EXPECT_EQ(w.MainXStart("../ZepFibu"), 2);
    }
    // The menu entry was made while the file existed and remains, so the program's presence has to
    // be checked again at the start.
    QFile::remove(env.dir.path("PROG/ZepFibu"));
    {
        MsgScript s{{"Der aufgerufen Programmteil >ZepFibu<", Answer::Ok}};
        extra->trigger(first);
        EXPECT_TRUE(w.isVisible());
    }
    // Both refusals came before the starter was reached.
    EXPECT_TRUE(started.isEmpty());

    // Started: this copy logs out and ends.
    makeProgram(env, "ZepFibu");
    // The same entry works again once the file is back, without the menu being rebuilt. After a
    // successful start the window is gone and the user slot is given up, in UsrSlot as well as in
    // the session data.
    extra->trigger(first);
    EXPECT_EQ(started, QStringList{"ZepFibu"});
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(UsrSlot, 0);
    EXPECT_EQ(env.session()[0], 0);
}

// A function entry of the menus whose part this build lacks (no window in the registry,
// no sibling program of its name beside this one) is disabled: chosen, it could only say
// that the part is missing. An entry whose part is there is offered, and the entry the
// menu keeps disabled stays so.
TEST(ShellDispatch, MenuEntriesOfPartsTheBuildLacksAreDisabled)
{
    ShellEnv env;
    makeProgram(env, "ZepWEG");
    // The settlement window taken out of the registry, as in a build without it.
    struct Without {
        Windows::Opener saved = Windows::Register(Windows::Target::FBABRBTR, nullptr);
        ~Without() { Windows::Register(Windows::Target::FBABRBTR, saved); }
    } without;
    QVZep w;
    ASSERT_TRUE(w.Load());
    const struct {
        int group, item;
        bool offered;
        const char* what;
    } cases[] = {
        {QVZep::GFibu, 4, false, "Betriebsabrechnung, whose window the build lacks"},
        {QVZep::GFibu, 1, true, "the journal"},
        {QVZep::GFibu, 5, true, "the scheduled entries"},
        {QVZep::GMv, 0, false, "a sibling program that is not there"},
        {QVZep::GMv, 2, true, "the scheduled entries of the rent menu"},
        {QVZep::GWeg, 0, true, "a sibling program beside this one"},
        {QVZep::GExtra, 3, true, "the address book"},
        {QVZep::GSoftware, 0, true, "the software parameters"},
        {QVZep::GSoftware, 2, false, "the client-company choice, reached through the panel"},
    };
    for (const auto& c : cases) {
        const QAction* a = w.menuArray(c.group)->item(c.item);
        ASSERT_NE(a, nullptr) << c.what;
        EXPECT_EQ(a->isEnabled(), c.offered) << c.what;
    }
    // Chosen by a letter or a script all the same, the entries say nothing.
    {
        // An empty script: no message box is expected while the two disabled entries are
        // triggered.
        MsgScript none;
        w.menuArray(QVZep::GMv)->trigger(0);
        w.menuArray(QVZep::GFibu)->trigger(4);
    }
    EXPECT_TRUE(w.isVisible());
    w.close();
}

TEST(ShellDispatch, HelpMenuOpensPagesHelpAndInformation)
{
    ShellEnv env;
    QStringList urls;
    // Collects the addresses instead of starting a browser; returning true reports that the page
    // was opened.
    rt::test::ScopedUrlOpener opener([&](const QUrl& u) {
        urls << u.toString();
        return true;
    });
    QVZep w;
    ASSERT_TRUE(w.Load());
    w.Dispatch(QVZep::GHilfe, 3);
    w.Dispatch(QVZep::GHilfe, 4);
    w.Dispatch(QVZep::GHilfe, 5);
    // An ASSERT, because the checks below index into the list.
    ASSERT_EQ(urls.size(), 3);
    EXPECT_TRUE(urls[1].contains("ID=upsw&SD="));
    EXPECT_TRUE(urls[2].contains("&SD="));
    {
        // Help requests pass through the same script as message boxes, told apart by their kind;
        // the page asked for is then checked by its context number.
        MsgScript s{{"", Answer::Ok, QString(), rt::DialogRequest::Help}};
        w.Dispatch(QVZep::GHilfe, 1);
        EXPECT_EQ(s.seen().at(0).helpContext, 11005);
    }
    {
        MsgScript s{{"8.10.02", Answer::Ok}};
        w.Dispatch(QVZep::GHilfe, 0);
    }
    w.close();
}

TEST(ShellDispatch, WebPageThatCannotBeOpenedIsReported)
{
    ShellEnv env;
    // Returning false plays a system that cannot open the page.
    rt::test::ScopedUrlOpener noBrowser([](const QUrl&) { return false; });
    QVZep w;
    ASSERT_TRUE(w.Load());
    MsgScript s{{QString::fromUtf8("Die Internetseite konnte nicht geöffnet werden"), Answer::Ok}};
    w.Dispatch(QVZep::GHilfe, 3);
    // Makes sure the message was shown before its first entry is read.
    ASSERT_TRUE(s.done());
    EXPECT_TRUE(s.seen().at(0).text.contains("https://"));
    EXPECT_EQ(s.seen().at(0).title, "Internet");
    w.close();
}

TEST(ShellDispatch, ClientPanelKeysAndFunctionInfo)
{
    ShellEnv env;
    env.makeTable(7);
    QV_Sys::DataPath = rt::storedDir(env.dir.data());
    // The company noted as last in the header is the one the main window starts with, shown with
    // three digits as "007".
    MDT_F::MdtHeadChange([](MDT_F::MdtHeader& h) { h.MdtLast = 7; });
    QV_Sys::DataPath.clear();
    QVZep w;
    ASSERT_TRUE(w.Load());
    EXPECT_EQ(w.lblMdtNr->text(), "007");

    // M and O open the client-company choice, other letters do nothing here.
    {
        int opened = 0;
        // Queues a shot that cancels the choice if it is open. It has to be queued before each
        // key, because a key that opens the modal dialog does not return until the dialog is
        // closed.
        auto closeChoice = [&opened] {
            QTimer::singleShot(0, [&opened] {
                if (auto* d = qobject_cast<dlgMdtChg*>(QApplication::activeModalWidget())) {
                    ++opened;
                    d->cmdESC->click();
                }
            });
        };
        closeChoice();
        QTest::keyClick(&w, Qt::Key_M, Qt::NoModifier);
        closeChoice();
        QTest::keyClick(&w, 'o');
        closeChoice();
        QTest::keyClick(&w, 'x');
        // 'x' opens no dialog, so its shot is still waiting. It runs here, finds nothing to close
        // and leaves the count at 2. It must also not outlive this block, since it refers to the
        // local counter.
        QApplication::processEvents();
        EXPECT_EQ(opened, 2);
    }
    // The info of "&Einstellungen Fibu", with its empty line.
    w.FuncInfo(3);
    EXPECT_TRUE(w.txtInfoHelp->toPlainText().contains(QString::fromUtf8("verwaltet.\n\nBestimmen Sie")));
    w.FuncInfo(0);      // "ADRBK" has no text: the box keeps its text
    EXPECT_TRUE(w.txtInfoHelp->toPlainText().startsWith("Kontenpläne"));
    w.close();
}

TEST(ShellDispatch, ClientInfoTextNamesBothPeriods)
{
    // The years count from 1900. Besides the twelve months, 0 is shown as VOR and 13 as ABS. 14
    // has no name, so an empty one leaves two blanks before the year.
    struct Case { int aMonth, aYear, bMonth, bYear; const char* lines; } cases[] = {
        {5, 108, 3, 108, "A: MAI 2008|B: MÄR 2008"},
        {0, 126, 13, 125, "A: VOR 2026|B: ABS 2025"},
        {14, 126, 12, 126, "A:  2026|B: DEZ 2026"},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, so that nothing carries over from the one before.
        MDT_F::Mdt = MDT_F::MdtRecord{};
        MDT_F::Mdt.Name = "Hausverwaltung Sonnenschein GmbH";
        MDT_F::Mdt.AktMonat = qint16(c.aMonth);
        MDT_F::Mdt.AktJahr = qint16(c.aYear);
        MDT_F::Mdt.BuchMonat = qint16(c.bMonth);
        MDT_F::Mdt.BuchJahr = qint16(c.bYear);
        const QStringList lines = QVZep::MdtInfoText().split("\r\n");
        ASSERT_EQ(lines.size(), 3);
        // Only the first word of this long name appears in the panel text.
        EXPECT_EQ(lines[0], "Hausverwaltung");
        // The two period lines are joined with a bar, so that one string per case describes both.
        EXPECT_EQ(lines.mid(1).join('|'), QString::fromUtf8(c.lines));
    }
}

TEST(ShellDispatch, StatusBarNamesTheWeekdayInGermanWhateverTheLocale)
{
    // Set before the main window is created, so a weekday taken from the default locale would come
    // out in English and fail.
    rt::test::ScopedDefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    ShellEnv env;
    QVZep w;
    ASSERT_TRUE(w.Load());
    w.WinFormStatus("Bereit");
    const QStringList german{"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
    // The weekday depends on the day the test runs, so any of the seven German names is accepted.
    EXPECT_TRUE(german.contains(w.stbStatus->panelText(3))) << w.stbStatus->panelText(3).toStdString();
    w.close();
}

// A window that is not built in names its function in German, never by a code word.
TEST(ShellDispatch, AMissingWindowIsNamedByItsFunction)
{
    struct Case { Windows::Target target; const char* name; } cases[] = {
        {Windows::Target::dlgAdrRe, "Einnahmebeleg"},
        {Windows::Target::dlgAdrZe, "Zahlungsbeleg"},
        {Windows::Target::IMPORT, "Bankumsätze"},
        {Windows::Target::FBKONTO, "Kontenblätter"},
        {Windows::Target::TERMZAHL, "Zahlungstermine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Windows::Name(c.target), QString::fromUtf8(c.name));
        // Registering no opener makes the window count as missing, and the call returns the opener
        // needed to undo this.
        const Windows::Opener saved = Windows::Register(c.target, nullptr);
        {
            MsgScript boxes{{QString::fromUtf8("Die Funktion \"%1\" ist in dieser Version noch nicht verfügbar.")
                                 .arg(QString::fromUtf8(c.name))}};
            // Open must show the message with the function's name and report the failure as false.
            EXPECT_FALSE(Windows::Open(c.target, Windows::Name(c.target)));
        }
        // Put back in every pass, so that later tests find the window again; the EXPECT checks
        // above do not leave the loop when they fail.
        Windows::Register(c.target, saved);
    }
}
