// The address book's commands: menus, toolbar, buttons and letter keys, the commands
// the dispatcher carries out itself, the standard addresses of an empty book and the
// exchange settings file.
#include "AdrBookTestSupport.h"

#include "Form.h"
#include "Windows.h"
#include "dlgSrcParm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QtEndian>

using namespace ADR_F;
using namespace adrbooktest;
using adrtest::AdrDir;
using rt::Answer;
using rt::DialogRequest;
using rt::test::MsgScript;

namespace {

// Builds the text the boxes of this build show for a command whose operation is absent. %1 takes
// the function's name, so notAvailable("Liste") is the box the pick list test waits for.
QString notAvailable(const QString& name)
{
    return QString("Die Funktion \"%1\" ist in dieser Version noch nicht verfügbar.").arg(name);
}

// Loads address n into the shared Adr buffer, so whatever Adr held before the call is gone. The
// text is trimmed because the record's fixed-width fields come back padded with blanks.
QString code(int n)
{
    AdrFile("get", n);
    return Adr.Code.str().trimmed();
}

QString name(int n)
{
    AdrFile("get", n);
    return Adr.Name.str().trimmed();
}

// Cancels the search dialog when it comes up; *seen tells that it came.
void cancelSearch(bool* seen)
{
    // The zero timer fires once an event loop runs again, which is the dialog's own modal loop.
    // The helper must therefore be called before the input that opens the dialog; afterwards it
    // would be too late, as that input returns only when the dialog is gone.
    QTimer::singleShot(0, [seen] {
        auto* d = qobject_cast<dlgSrcParm*>(QApplication::activeModalWidget());
        // With no modal dialog, or one of another type, the cast gives null. The assertion then
        // leaves just this lambda, *seen stays false, and the caller's own check fails as well.
        ASSERT_NE(d, nullptr);
        *seen = true;
        d->cmdKey[0]->click();
    });
}

void activate(ADRBOOK* w)
{
    // Key events sent by QTest reach the letter key handling as a user's would only when the
    // window is active and the scroll bar has the focus, so both are waited for or checked here.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->vscData->setFocus();
    ASSERT_TRUE(w->vscData->hasFocus());
}

// Gives a signed 16-bit number with its low byte first, whatever machine the test runs on: 10501
// is 0x2905 and becomes the bytes 05 29.
QByteArray le16(int v)
{
    char b[2];
    qToLittleEndian<qint16>(qint16(v), b);
    return QByteArray(b, 2);
}

// A settings file as the layout has it.
QByteArray settings(int version, const QStringList& texts)
{
    // The layout is the two letters JX, the version, then for each text its length and its bytes
    // without a terminator. settings(10501, {"A"}) gives 4 + 2 + 1 = 7 bytes.
    QByteArray out = "JX" + le16(version);
    for (const QString& t : texts) {
        // The text is encoded before its size is taken, because the stored length counts bytes of
        // the code page. "Größe" counts 5 here, where UTF-8 would give 7.
        const QByteArray b = rt::toCp1252(t);
        out += le16(int(b.size())) + b;
    }
    return out;
}

} // namespace

// No address is filled in before the book is opened, so opening it has to create the three
// standard ones itself. The group decides their codes and names: two groups get an income entry,
// two an expense entry, and the last two get numbered persons.
TEST(AdrBookCmd, EmptyBookGetsItsStandardAddresses)
{
    struct Case {
        const char* grp;
        const char* codes[3];   // nullptr: as the file layer makes it
        const char* names[3];
    } cases[] = {
        {"DBT", {"CpD", "EINNAHME", "PRV"}, {"Konto für diverse Adressaten", "Name eingeben", "Privateinnahme"}},
        {"VSA", {"CpD", "EINNAHME", "PRV"}, {"Konto für diverse Adressaten", "Name eingeben", "Privateinnahme"}},
        {"KRD", {"CpD", "AUSGABE", "PRV"}, {"Konto für diverse Adressaten", "Name eingeben", "Privatausgabe"}},
        {"ADR", {"CpD", "AUSGABE", "PRV"}, {"Konto für diverse Adressaten", "Name eingeben", "Privatausgabe"}},
        {"MTR", {"M001001", "M001002", "M001003"}, {"Mieter1", "Mieter2", "Mieter3"}},
        {"EGT", {nullptr, nullptr, nullptr}, {"Eigentümer1", "Eigentümer2", "Eigentümer3"}},
    };
    for (const Case& c : cases) {
        BookEnv env(c.grp);
        ADRBOOK* w = openBook(c.grp);
        EXPECT_EQ(AdrHead.anzd, 3) << c.grp;
        EXPECT_EQ(w->vscData->maximum(), 3) << c.grp;
        // The new addresses are not sorted in yet, which "Neu:3" shows as well. This is why
        // closing the book below asks the reorganisation question.
        EXPECT_TRUE(w->ReorgPending) << c.grp;
        EXPECT_EQ(panel(w, 1), "Datensatz") << c.grp;
        EXPECT_EQ(panel(w, 2), "P:3/3 I:3 Neu:3") << c.grp;
        EXPECT_EQ(w->txtData[3]->text(), QString::fromUtf8(c.names[2])) << c.grp;
        for (int i = 0; i < 3; ++i) {
            if (c.codes[i]) {
                EXPECT_EQ(code(i + 1), QString::fromUtf8(c.codes[i])) << c.grp << i;
            }
            EXPECT_EQ(name(i + 1), QString::fromUtf8(c.names[i])) << c.grp << i;
        }
        EXPECT_EQ(VrrFile("exist", Year, 3), 1) << "each gets its clearing-account record";
        // The script has to exist before closeBook, since the question comes up during closing.
        // The answer No leaves the three addresses in the order they were created, and the counts
        // read afterwards must still be 3.
        MsgScript boxes{{"Sollen die geänderten Daten reorganisiert (sortiert) werden?", Answer::No}};
        closeBook(w);
        EXPECT_TRUE(boxes.done()) << c.grp;
        // Drops what is held in memory, so that the counts checked next can come only from the
        // file. The group must be set again before record 0, the head, is read.
        AdrDir::reset();
        AdrHead.Grp = c.grp;
        AdrFile("get", 0);
        EXPECT_EQ(AdrHead.anzd, 3) << "the counts are in the file";
        EXPECT_EQ(AdrHead.RecMax, 3);
        AdrDir::reset();
    }
}

TEST(AdrBookCmd, MenusAndThePersonAccountItem)
{
    // A caption's place in its row is the index that trigger() and MenuCmd() take, separators
    // included. In the second row "&Löschen.." is index 4 and "&Personenkonto" is index 8.
    // Inserting an entry shifts these numbers in the other tests too.
    const QStringList captions[4] = {
        {"&Parameter", "&Reorganisieren", "&Liste", "-", "&Importieren..", "E&xportieren..", "-", "&Wiederherstellen",
         "-", "&Schließen"},
        {"&Neuer Datensatz", "&Eingabe/Bearbeiten", "&Suchen..", "&Kopieren..", "&Löschen..", "-",
         "&Markierte Datensätze löschen..", "-", "&Personenkonto", "&Buchungskenner"},
        {"&Adressliste", "Adress&Infoblatt", "-", "&Drucker.."},
        {"&Info zur Software..", "&Hilfe zum Thema"},
    };
    const char* titles[4] = {"&Adressbuch", "&Bearbeiten", "&Druck", "&Hilfe"};
    // Mode 0 is the book opened from the main menu, mode 1 the book opened by another window. The
    // captions must be the same in both; the difference is whether item 8 can be seen.
    for (int mode : {0, 1}) {
        BookEnv env("DBT");
        QWidget caller;
        CallerForm = &caller;
        SubCall = mode;
        ADRBOOK w("DBT");
        for (int g = 1; g <= 4; ++g) {
            rt::MenuArray* m = w.menuArray(g);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->menu()->title(), QString::fromUtf8(titles[g - 1]));
            // Item indexes start at 0, so the upper bound is one less than the number of captions,
            // while the menu groups themselves count from 1.
            EXPECT_EQ(m->ubound(), captions[g - 1].size() - 1);
            for (int i = 0; i < captions[g - 1].size(); ++i) EXPECT_EQ(m->caption(i), captions[g - 1][i]) << g << i;
        }
        EXPECT_EQ(w.menuArray(2)->item(8)->isVisible(), mode == 0) << "person account only from the main menu";
        // The state is set directly, without starting an entry, to show that SetEditState alone
        // switches the four menus off and on again.
        w.SetEditState(1);
        for (int g = 1; g <= 4; ++g) EXPECT_FALSE(w.menuArray(g)->menu()->menuAction()->isEnabled()) << g;
        w.SetEditState(0);
        for (int g = 1; g <= 4; ++g) EXPECT_TRUE(w.menuArray(g)->menu()->menuAction()->isEnabled()) << g;
    }
}

// Every input hands its command to the dispatcher; commands whose operations this
// build lacks say so, the others ask first; answered No or Cancel, nothing changes.
TEST(AdrBookCmd, InputsReachTheirCommands)
{
    // Drives the toolbar, the buttons and the menus from one table and checks after each input
    // that the book still stands on address 2 of 4. A command that moved, added or deleted
    // something would show in that panel text.
    BookEnv env("DBT");
    env.fill(4);
    // An opener without a function makes the target count as absent, so the sort, import and
    // person account commands answer with the "nicht verfügbar" box instead of opening a window.
    ScopedOpener noSort(Windows::Target::dlgDSort, {});
    ScopedOpener noImport(Windows::Target::IMPORT, {});
    ScopedOpener noAccount(Windows::Target::ADRKTO, {});
    ADRBOOK* w = openBook("DBT");
    w->vscData->setValue(2);
    // A case expects a box, a question, the search dialog or nothing at all. The last two members
    // have defaults, so rows that need neither can leave them out.
    struct Case {
        std::function<void()> input;
        const char* box;   // the expected "nicht verfügbar" box, nullptr none
        const char* what;
        const char* ask = nullptr;   // the command's first question, answered No/Cancel
        bool search = false;         // the search dialog comes, and is cancelled
    };
    static const char* const DeleteOne = "wirklich gelöscht werden?";
    static const char* const NoMarks = "Es wurden keine Datensätze markiert";
    static const char* const CopyAsk = "Soll der aktuelle Datensatz in einen neuen Datensatz kopiert werden?";
    static const char* const RepairAsk = "Prüfung und Wiederherstellung des Adressbuches starten";
    const Case cases[] = {
        {[&] { w->Toolbar_Click("Ausschneiden"); }, nullptr, "toolbar cut deletes the current address", DeleteOne},
        {[&] { w->Toolbar_Click("Löschen"); }, nullptr, "toolbar delete: the marked ones", NoMarks},
        {[&] { w->Toolbar_Click("Kopieren"); }, nullptr, "toolbar copy", CopyAsk},
        {[&] { w->Toolbar_Click("Suchen"); }, nullptr, "toolbar search", nullptr, true},
        {[&] { w->Toolbar_Click("Sortieren"); }, "Reorganisieren", "toolbar sort"},
        {[&] { w->Toolbar_Click("Importieren"); }, "Importieren", "toolbar import"},
        {[&] { w->Toolbar_Click("Unbekannt"); }, nullptr, "another key does nothing"},
        {[&] { w->cmdKeys[3]->click(); }, nullptr, "button search", nullptr, true},
        {[&] { w->cmdKeys[4]->click(); }, "Personenkonto", "button person account"},
        {[&] { w->menuArray(1)->trigger(7); }, nullptr, "menu repair", RepairAsk},
        {[&] { w->menuArray(2)->trigger(4); }, nullptr, "menu delete", DeleteOne},
        {[&] { w->MenuCmd(2, 5); }, nullptr, "(2, 5) nothing"},
        {[&] { w->MenuCmd(9, 7); }, nullptr, "(9, 7) nothing"},
    };
    for (const Case& c : cases) {
        // The script is made anew for each case and covers just this input. A case without box and
        // question leaves it empty, so an unexpected box is counted in seen() below.
        MsgScript boxes;
        if (c.box) boxes.add({notAvailable(QString::fromUtf8(c.box)), Answer::Ok});
        const QString ask = QString::fromUtf8(c.ask);
        // The answer fits the box: the message about missing marks can only be confirmed with Ok,
        // the deletion is refused with No, and the copy and repair questions are left with Cancel.
        // In no case does the command go on to change the book.
        if (c.ask) boxes.add({ask, ask == NoMarks ? Answer::Ok : ask == DeleteOne ? Answer::No : Answer::Cancel});
        bool searched = false;
        // Armed before the input, as the search dialog blocks inside c.input() until it is
        // cancelled.
        if (c.search) cancelSearch(&searched);
        c.input();
        EXPECT_TRUE(boxes.done()) << c.what;
        // done() tells that the expected box came; the count also catches a second box that nobody
        // asked for.
        EXPECT_EQ(boxes.seen().size(), c.box || c.ask ? 1u : 0u) << c.what;
        EXPECT_EQ(searched, c.search) << c.what;
        EXPECT_EQ(panel(w, 2), "P:2/4 I:2") << c.what;
    }
    EXPECT_EQ(AdrHead.anzd, 4);
    // The toolbar says which of its two deletes deletes what.
    EXPECT_EQ(w->toolBar()->button("Löschen")->toolTip(), "Markierte löschen");
    EXPECT_EQ(w->toolBar()->button("Ausschneiden")->toolTip(), "Ausschneiden");

    {
        // Help is requested through the same channel as the message boxes, so the script can catch
        // it and check which help topic the window asked for.
        MsgScript help{{"Hilfe", Answer::Ok, "", DialogRequest::Help}};
        w->Toolbar_Click("Hilfe");
        EXPECT_TRUE(help.done());
        EXPECT_EQ(help.seen()[0].helpContext, ADRBOOK::HelpContext);
    }
    {
        MsgScript info{{"Software Information", Answer::Ok}};
        // The same toolbar key with index 0 shows the software information instead of the help
        // topic, in line with the order of the entries in the help menu.
        w->Toolbar_Click("Hilfe", 0);
        EXPECT_TRUE(info.done());
        EXPECT_TRUE(info.seen()[0].text.contains("ADRBOOK"));
    }
    {
        MsgScript printer{{"Druckereinrichtung", Answer::Cancel, "", DialogRequest::PrinterSetup}};
        // Item 3 of the print menu is "&Drucker.."; the separator at index 2 counts.
        w->menuArray(3)->trigger(3);
        EXPECT_TRUE(printer.done());
    }
    // During an entry the toolbar does nothing.
    w->SetEditState(1);
    {
        // Neither the search nor a new address may react while an entry is open. An empty script
        // records a box if one comes up anyway.
        MsgScript none;
        w->Toolbar_Click("Suchen");
        w->Toolbar_Click("Neu");
        EXPECT_TRUE(none.seen().empty());
    }
    // The window refuses to close during an entry, so the browsing state must be back before
    // closeBook.
    w->SetEditState(0);
    closeBook(w);
}

// The letter keys are commands only while the scroll bar has the focus. S opens the search and
// Delete asks about the current address there, whereas S on a button must start nothing.
TEST(AdrBookCmd, LetterKeysActOnlyOnTheScrollBar)
{
    BookEnv env("DBT");
    env.fill(2);
    ADRBOOK* w = openBook("DBT");
    activate(w);
    {
        bool searched = false;
        cancelSearch(&searched);
        QTest::keyClick(w->vscData, Qt::Key_S);
        EXPECT_TRUE(searched);
    }
    {
        // The answer No keeps the address, so the test shows the command was reached without
        // changing the book.
        MsgScript boxes{{"wirklich gelöscht werden?", Answer::No}};
        QTest::keyClick(w->vscData, Qt::Key_Delete);
        EXPECT_TRUE(boxes.done()) << "Delete on the scroll bar deletes the current address";
    }
    // The same letter on a button is no command.
    w->cmdKeys[2]->setFocus();
    {
        MsgScript none;
        QTest::keyClick(w->cmdKeys[2], Qt::Key_S);
        EXPECT_TRUE(none.seen().empty());
    }
    closeBook(w);
}

TEST(AdrBookCmd, HotKeyPNeedsThePersonAccountButton)
{
    BookEnv env("DBT");
    env.fill(2);
    QWidget caller;
    caller.show();
    CallerForm = &caller;
    // Opened by another window, the book does not offer the person account, as the menu test shows
    // for its menu item. The hot key P must follow the same rule and stay silent.
    SubCall = 1;
    ADRBOOK* w = openBook("DBT");
    activate(w);
    MsgScript none;
    QTest::keyClick(w->vscData, Qt::Key_P);
    EXPECT_TRUE(none.seen().empty());
    closeBook(w);
}

TEST(AdrBookCmd, ReorganisationNeedsTwoAddressesAndReopensTheBook)
{
    BookEnv env("DBT");
    env.fill(1);
    ADRBOOK* w = openBook("DBT");
    {
        MsgScript boxes{{"Es müssen mindestens zwei Datensätze angelegt sein!", Answer::Ok}};
        // Sorting a single address makes no sense, so the menu item answers with a message and
        // opens no dialog. The second half of the test uses a book of its own with three
        // addresses.
        w->menuArray(1)->trigger(1);
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.seen()[0].title, "Reorganisation");
    }
    closeBook(w);

    BookEnv env2("DBT");
    env2.fill(3, false);   // unsorted: the window offers the reorganisation
    QString handed;
    bool closedMeanwhile = false;
    ADRBOOK* w2 = nullptr;
    // The opener has to be registered before the book is opened, so it captures w2 by reference
    // and tests it for null, as w2 gets its value only when openBook returns.
    ScopedOpener sort(Windows::Target::dlgDSort, [&](const QString& p) {
        handed = p;
        // Whether the book is closed can only be seen from inside the opener. When the command
        // returns, the window is open again and nothing would show that it was hidden in between.
        closedMeanwhile = w2 && w2->picWindow->isHidden();
        return QString();
    });
    w2 = openBook("DBT");
    EXPECT_TRUE(w2->ReorgPending);
    w2->Toolbar_Click("Sortieren");
    EXPECT_EQ(handed, "DBT");
    EXPECT_TRUE(closedMeanwhile) << "the book is closed while the dialog sorts it";
    // The opener of this test sorts nothing, and yet the flag is off: it is cleared because the
    // dialog ran, not because the order was examined again.
    EXPECT_FALSE(w2->ReorgPending);
    EXPECT_FALSE(w2->picWindow->isHidden());
    EXPECT_EQ(panel(w2, 1), "Datensatz");
    // Created before closing, so that a reorganisation question that still came up would be
    // recorded and fail the check below.
    MsgScript none;
    closeBook(w2);
    EXPECT_TRUE(none.seen().empty()) << "no reorganisation question after it ran";
}

TEST(AdrBookCmd, PickListTakesTheChoiceAndKeepsTheMarks)
{
    BookEnv env("DBT");
    env.fill(6);
    // Keeps the present hook and puts it back when the test ends, so that the replacements set
    // below do not reach other tests.
    rt::test::Restore<std::function<void()>> hook(ADR_U::AdrLstShow);
    ADRBOOK* w = openBook("DBT");
    w->vscData->setValue(3);
    std::vector<int> seenPos;
    int seenAnz = -1, seenMax = -1;
    QWidget* seenCaller = nullptr;
    // Plays the part of the list window. It first records what the command handed over, then
    // writes the shared list variables as a user's choice would leave them: two marks, address 5
    // chosen, and AdrLstOk set to tell that a choice was made.
    ADR_U::AdrLstShow = [&] {
        seenPos = ADR_U::AdrLstPos;
        seenAnz = ADR_U::AdrLstAnz;
        seenMax = ADR_U::AdrLstMax;
        seenCaller = CallerForm;
        // Element 0 holds the number of addresses; after it a positive entry is a marked address
        // and a negative one an unmarked address. Turning -2 into 2 marks address 2, and AdrLstMax
        // must carry the matching number of marks.
        ADR_U::AdrLstPos[2] = 2;   // marked
        ADR_U::AdrLstPos[4] = 4;
        ADR_U::AdrLstMax = 2;
        ADR_U::AdrLstAnz = 5;
        ADR_U::AdrLstOk = 1;
    };
    ADR_U::AdrLstMax = 3;   // marks of an earlier list are dropped
    w->Toolbar_Click("Details");
    // The command builds the list fresh: six addresses, each negative and so unmarked, with 3 as
    // the current position. The 3 left in AdrLstMax from before must have become 0.
    EXPECT_EQ(seenPos, (std::vector<int>{6, -1, -2, -3, -4, -5, -6}));
    EXPECT_EQ(seenAnz, 3);
    EXPECT_EQ(seenMax, 0);
    EXPECT_EQ(seenCaller, w);
    EXPECT_EQ(panel(w, 2), "P:5/6 I:5");
    EXPECT_EQ(panel(w, 1), "Datensatz  -  (2 markierte Datensätze)");

    // Left without a choice: the position stays, the new list has no marks.
    ADR_U::AdrLstShow = [] { ADR_U::AdrLstOk = 0; };
    // This button opens the same list as the toolbar's "Details". The marks are cleared when the
    // list is built, so they are gone even though the user left without choosing.
    w->cmdKeys[2]->click();
    EXPECT_EQ(panel(w, 2), "P:5/6 I:5");
    EXPECT_EQ(panel(w, 1), "Datensatz");
    closeBook(w);
    // Reads the head from the file again to show that closing the book stored the position chosen
    // in the list.
    AdrDir::reset();
    AdrHead.Grp = "DBT";
    AdrFile("get", 0);
    EXPECT_EQ(AdrHead.aktpos, 5);
}

TEST(AdrBookCmd, PickListWithoutItsWindowSaysSo)
{
    BookEnv env("DBT");
    env.fill(2);
    // Empties the hook for this test and restores it at the end. With no list window the command
    // must say so rather than call an empty function, which would throw.
    rt::test::Restore<std::function<void()>> hook(ADR_U::AdrLstShow, {});
    ADRBOOK* w = openBook("DBT");
    MsgScript boxes{{notAvailable("Liste"), Answer::Ok}};
    w->cmdKeys[2]->click();
    EXPECT_TRUE(boxes.done());
    closeBook(w);
}

TEST(AdrBookCmd, ExportWritesTheCurrentAddressAndKeepsTheMarks)
{
    BookEnv env("DBT");
    env.fill(5);
    ADRBOOK* w = openBook("DBT");
    w->vscData->setValue(4);
    // Addresses 1, 3 and 5 are marked, 2 and 4 are not, and the current address is 4. The export
    // thus has to pick an address that carries no mark, which tells the current address apart from
    // the marked ones.
    ADR_U::AdrLstPos = {5, 1, -2, 3, -4, 5};
    ADR_U::AdrLstRec = {5, 1, 2, 3, 4, 5};
    ADR_U::AdrLstMax = 3;
    const QString path = env.dir.path("EXPORT.tsv");
    {
        // Leaving the file dialog with Cancel must end the command before anything is written.
        MsgScript cancel{{"Datenexport nach", Answer::Cancel, "", DialogRequest::FileSave}};
        w->cmdKeys[5]->click();
        EXPECT_TRUE(cancel.done());
        EXPECT_FALSE(QFile::exists(path));
    }
    {
        MsgScript boxes{{"Datenexport nach", Answer::Ok, path, DialogRequest::FileSave}};
        w->cmdKeys[5]->click();
        EXPECT_TRUE(boxes.done());
    }
    // The file is text in the Windows code page with CR LF line ends. Empty parts are skipped
    // because the end of the last line would otherwise count as a further line. Exporting the
    // three marked addresses would give 4 lines instead of 2.
    const QStringList lines = rt::fromCp1252(adrtest::readAll(path)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << "the title row and the current address";
    EXPECT_TRUE(lines[1].contains("A04"));
    EXPECT_TRUE(lines[1].contains("Name 4"));
    // The export uses the same shared list variables as the pick list, so the user's marks must be
    // found unchanged afterwards, both the number and the entries.
    EXPECT_EQ(ADR_U::AdrLstMax, 3);
    EXPECT_EQ(ADR_U::AdrLstPos, (std::vector<int>{5, 1, -2, 3, -4, 5}));
    EXPECT_EQ(panel(w, 2), "P:4/5 I:4");
    closeBook(w);
}

TEST(AdrBookCmd, PersonAccountClosesTheBookAroundTheAccount)
{
    BookEnv env("DBT");
    env.fill(4);
    QString handed;
    int subCall = -1;
    QWidget* caller = nullptr;
    bool closedMeanwhile = false;
    // Declared ahead of the opener because the lambda captures it by reference; it is set long
    // before the button click runs the lambda.
    ADRBOOK* w = nullptr;
    ScopedOpener account(Windows::Target::ADRKTO, [&](const QString& p) {
        handed = p;
        subCall = SubCall;
        caller = CallerForm;
        closedMeanwhile = w->picWindow->isHidden();
        // SubCall is noted first and then put back to 0, so the check below sees the value the
        // command had set for the account.
        SubCall = 0;
        return QString();
    });
    w = openBook("DBT");
    w->vscData->setValue(3);
    w->cmdKeys[4]->click();
    // The account receives the group and the address code, separated by a tab. The code is used,
    // not the position: position 3 is handed over as A03.
    EXPECT_EQ(handed, "DBT\tA03");
    EXPECT_EQ(subCall, 1);
    EXPECT_EQ(caller, w);
    EXPECT_TRUE(closedMeanwhile);
    EXPECT_FALSE(w->picWindow->isHidden());
    EXPECT_EQ(panel(w, 2), "P:3/4 I:3") << "the book opens again at the same address";
    EXPECT_EQ(panel(w, 1), "Datensatz");
    closeBook(w);
}

TEST(AdrBookCmd, ExchangeSettingsAreSavedAndLoadedPerGroup)
{
    BookEnv env("DBT");
    env.fill(1);
    ADRBOOK* w = openBook("DBT");
    // The file name depends on the group: the path ends in ADRBKD.CFG here and in ADRBKM.CFG for
    // MTR in the next test, so the groups keep separate settings.
    const QString file = w->ParmsPath();
    EXPECT_TRUE(file.endsWith("/ADRBKD.CFG"));
    CMNDLG::ExpDir = "C:\\Exporte\\Größe";
    CMNDLG::ExpFile = "KUNDEN.QVX";
    CMNDLG::ImpDir = "D:\\";
    CMNDLG::ImpFile = "*.TSV";
    closeBook(w);
    // Closing the book is what saves the settings. The whole file is compared: 4 bytes of head,
    // then texts of 16, 10, 3 and 5 bytes with 2 length bytes each, 46 bytes in all.
    EXPECT_EQ(adrtest::readAll(file), settings(10501, {"C:\\Exporte\\Größe", "KUNDEN.QVX", "D:\\", "*.TSV"}));

    // Overwrites the values in memory, so that a match after the set-up can only come from the
    // file.
    CMNDLG::ExpDir = CMNDLG::ExpFile = CMNDLG::ImpDir = CMNDLG::ImpFile = "x";
    ADRBOOK again("DBT");   // the set-up loads them
    EXPECT_EQ(CMNDLG::ExpDir, "C:\\Exporte\\Größe");
    EXPECT_EQ(CMNDLG::ExpFile, "KUNDEN.QVX");
    EXPECT_EQ(CMNDLG::ImpDir, "D:\\");
    EXPECT_EQ(CMNDLG::ImpFile, "*.TSV");
}

TEST(AdrBookCmd, ExchangeSettingsFileCases)
{
    BookEnv env("MTR");
    ADRBOOK w("MTR");
    const QString file = w.ParmsPath();
    EXPECT_TRUE(file.endsWith("/ADRBKM.CFG"));
    struct Case {
        QByteArray bytes;
        QStringList expected;   // ExpDir, ExpFile, ImpDir, ImpFile; "=" the defaults
        const char* what;
    };
    const QString cur = QDir::toNativeSeparators(QDir::currentPath());
    const QStringList defaults{cur, "ADRESSEN.QVX", QV_Sys::DataPath, "*.QVX"};
    // A file that ends too early counts as unusable as a whole: the defaults replace even the
    // texts that could be read. Version 10500 ends after the two export values by design, so there
    // the import values are left as they are.
    const Case cases[] = {
        {QByteArray(), defaults, "an empty file"},
        {settings(10501, {"E", "F"}), defaults, "cut short before the import values"},
        {settings(10501, {"E", "F", "I"}).chopped(1), defaults, "cut inside a text"},
        {settings(10500, {"E", "F"}), {"E", "F", "alt-dir", "alt-file"}, "an older version keeps the import values"},
        {settings(10501, {"E", "F", "I", "J"}) + "older tail", {"E", "F", "I", "J"}, "bytes behind are never read"},
    };
    for (const Case& c : cases) {
        adrtest::writeAll(file, c.bytes);
        // The starting values differ from the defaults and from the texts in the file, so the
        // result tells whether a value was loaded, reset or left alone.
        CMNDLG::ExpDir = CMNDLG::ExpFile = "alt";
        CMNDLG::ImpDir = "alt-dir";
        CMNDLG::ImpFile = "alt-file";
        w.Parms("l");
        EXPECT_EQ((QStringList{CMNDLG::ExpDir, CMNDLG::ExpFile, CMNDLG::ImpDir, CMNDLG::ImpFile}), c.expected) << c.what;
    }
    // Saving writes from the first byte and leaves a longer file's tail.
    adrtest::writeAll(file, QByteArray(64, 'z'));
    CMNDLG::ExpDir = "A";
    CMNDLG::ExpFile = "B";
    CMNDLG::ImpDir = "C";
    CMNDLG::ImpFile = "D";
    w.Parms("save");
    // The new content takes 4 + 4 * (2 + 1) = 16 bytes, so 48 of the 64 old bytes must still stand
    // behind it. Loading tolerates them, as the last case above shows.
    const QByteArray head = settings(10501, {"A", "B", "C", "D"});
    EXPECT_EQ(adrtest::readAll(file), head + QByteArray(64 - head.size(), 'z'));
    // Unknown modes do nothing.
    w.Parms("x");
    EXPECT_EQ(CMNDLG::ExpDir, "A");
}

TEST(AdrBookCmd, ImportShowsTheLastAddressAndOffersTheReorganisation)
{
    BookEnv env("DBT");
    env.fill(3);
    QString handed;
    // The opener writes straight into the open book, so on return the window has to fetch the new
    // number of addresses itself.
    ScopedOpener import(Windows::Target::IMPORT, [&](const QString& p) {
        handed = p;
        // The import appends two addresses to the shared book.
        adrtest::addAddress("IMP1", "Importiert 1");
        adrtest::addAddress("IMP2", "Importiert 2");
        return QString();
    });
    ADRBOOK* w = openBook("DBT");
    EXPECT_FALSE(w->ReorgPending);
    w->Toolbar_Click("Importieren");
    EXPECT_EQ(handed, "DBT");
    // fill(3) gave a sorted book and the flag was off before. The appended addresses are not
    // sorted in, so the flag comes on, "Neu:2" is shown, and closing asks about the
    // reorganisation.
    EXPECT_TRUE(w->ReorgPending);
    EXPECT_EQ(w->vscData->maximum(), 5);
    EXPECT_EQ(panel(w, 2), "P:5/5 I:5 Neu:2");
    EXPECT_EQ(w->txtData[3]->text(), "Importiert 2");
    EXPECT_EQ(panel(w, 1), "Datensatz");
    MsgScript boxes{{"Sollen die geänderten Daten reorganisiert (sortiert) werden?", Answer::No}};
    closeBook(w);
    EXPECT_TRUE(boxes.done());
}

TEST(AdrBookCmd, IdentifierListOfTheGroupAndTheComboFilledAgain)
{
    struct Case { const char* grp; const char* title; const char* key; } cases[] = {
        {"ADR", "Aufwandskenner", "EINK"}, {"KRD", "Aufwandskenner", "EINK"}, {"EGT", "WEG-Kenner", "WEGK"},
        {"DBT", "Erlöskenner", "UMSK"},    {"MTR", "Erlöskenner", "UMSK"},    {"VSA", "Erlöskenner", "UMSK"},
    };
    for (const Case& c : cases) {
        BookEnv env(c.grp);
        env.fill(2);
        QString title, key;
        int comboDuringEdit = -1;
        ADRBOOK* w = nullptr;
        // Replaces the editor of the identifier list, which the window calls with itself as
        // parent, a title and a key. The hook must be set before the button is clicked; Restore
        // gives the former editor back after each group.
        rt::test::Restore<std::function<void(QWidget*, const QString&, const QString&)>> editor(
            ADRBOOK::KnnEditor(), [&](QWidget* parent, const QString& t, const QString& k) {
                EXPECT_EQ(parent, w);
                title = t;
                key = k;
                comboDuringEdit = w->cboData[3]->count();
                // The extra entry goes into the combo behind the window's back. Only a refill
                // after the editor returns removes it and brings the count back to the number
                // noted just before.
                w->cboData[3]->addItem("STALE");   // refilled afterwards
            });
        w = openBook(c.grp);
        w->cmdKnnInf->click();
        EXPECT_EQ(title, QString::fromUtf8(c.title)) << c.grp;
        EXPECT_EQ(key, c.key) << c.grp;
        EXPECT_EQ(w->cboData[3]->count(), comboDuringEdit) << c.grp;
        EXPECT_EQ(w->cboData[3]->findText("STALE"), -1) << c.grp;
        EXPECT_EQ(panel(w, 2), "P:1/2 I:1") << c.grp;
        closeBook(w);
    }
}
