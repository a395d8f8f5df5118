// The address book's prints read back from the PDF: the address list of the marked
// addresses (landscape, title by group, column titles, count) and the information sheet
// of the current address, each after the print dialog.
#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrintDialogScript.h"
#include "../../documents/ui/PrnTestSupport.h"

#include "AdrBookTestSupport.h"

#include "ADR_U_lists.h"
#include "QV_FIL.h"
#include "QV_PRN.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

using namespace ADR_F;
using namespace adrbooktest;

namespace {

// Every print in these tests goes to the same out.pdf in the fixture's temporary directory, so a
// test that prints again and reads the result removes the file first. Otherwise a print that wrote
// nothing would pass on the pages of the one before.
class AdrPrint : public PrnTest {
protected:
    QString out() const { return tmp.filePath("out.pdf"); }
    QString page(int n = 1) const { return pdf::text(out(), n); }
    // Collapses runs of blanks inside each line but keeps the line breaks. Expected rows can then
    // be written with single spaces, whatever the column widths, and a pattern can still rely on
    // which line follows which.
    static QString simple(const QString& t)
    {
        QStringList lines;
        for (const QString& l : t.split('\n')) lines << l.simplified();
        return lines.join('\n');
    }
    // Marks entries of the pick list when the window shows it ("L").
    static void markOnPick(std::vector<int> entries)
    {
        // The entries are captured by value because the hook runs long after this function has
        // returned.
        ADR_U::AdrLstShow = [entries] {
            // A positive position counts as marked, so std::abs marks an entry and leaves one that
            // is already marked alone.
            for (int e : entries) ADR_U::AdrLstPos[std::size_t(e)] = std::abs(ADR_U::AdrLstPos[std::size_t(e)]);
            // The count comes from the argument, not from the positions, so an entry named twice
            // would be counted twice.
            ADR_U::AdrLstMax = int(entries.size());
            ADR_U::AdrLstOk = 0;
        };
    }
};

// Addresses "A01".. with salutation, first name, town and street of their own.
void fillBook(BookEnv& env, const QString& grp, int count)
{
    env.fill(count);
    // The file calls take only a command and a record number; the group goes in through the global
    // header before the open.
    AdrHead.Grp = grp;
    AdrFile("open");
    for (int n = 1; n <= count; ++n) {
        // Reading the record first keeps the fields that are not set here, such as the name, when
        // it is written back.
        AdrFile("get", n);
        Adr.Anrede = "Frau";
        Adr.Vorname = QString("Vorname%1").arg(n);
        // Gives a five-digit postcode only for a single-digit n: 1 becomes "79091 Freiburg", while
        // 10 would give six digits.
        Adr.Ort = QString("7909%1 Freiburg").arg(n);
        Adr.Strasse = QString("Weg %1").arg(n);
        AdrFile("put", n);
    }
    AdrFile("close");
    BookEnv::reset();
}

} // namespace

// The main road: three addresses, two marked in the pick list, the list printed from the
// menu, then the information sheet of the current address.
TEST_F(AdrPrint, MarkedAddressesListAndTheInfoSheetOfTheCurrentOne)
{
    BookEnv env("DBT");
    fillBook(env, "DBT", 3);
    // Has to be set up before markOnPick overwrites the hook, so that the saved value is the
    // earlier one.
    rt::test::Restore<std::function<void()>> hook(ADR_U::AdrLstShow);
    markOnPick({1, 3});
    ADRBOOK* w = openBook("DBT");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->vscData->setFocus();
    // The current address is deliberately not one of the marked ones (1 and 3). That way the list
    // must leave out "Name 2" and the sheet must show nothing else, which tells the two selections
    // apart.
    w->vscData->setValue(2);
    QTest::keyClick(w->vscData, Qt::Key_L);
    EXPECT_EQ(ADR_U::AdrLstMax, 2);

    {
        // The script must exist before the menu entry is triggered, because the dialog is opened
        // and answered within that call; shown() is read right after it.
        PrintDialogScript d;
        w->menuArray(3)->trigger(0);
        ASSERT_EQ(d.shown(), 1);
        EXPECT_EQ(d.seen[0].caption, "Drucken..");
        EXPECT_TRUE(d.seen[0].info.startsWith("Ausdruck Adressliste")) << d.seen[0].info.toStdString();
        EXPECT_TRUE(d.seen[0].info.endsWith("2 Position(en)")) << d.seen[0].info.toStdString();
    }
    const QString raw = page();
    const QString t = simple(raw);
    ASSERT_EQ(pdf::pages(out()), 1) << raw.toStdString();
    // The size text splits into width, a separator and height, so words 0 and 2 are compared.
    const QStringList wh = pdf::pageSize(out()).split(' ');
    ASSERT_GE(wh.size(), 3);
    EXPECT_GT(wh[0].toDouble(), wh[2].toDouble()) << "landscape";
    for (const char* s : {"Adressbuch Kunden", "AdrCode Anrede Nachname Vorname Zusatz Ort Straße",
                          "A01 Frau Name 1 Vorname1 79091 Freiburg Weg 1", "A03 Frau Name 3 Vorname3 79093 Freiburg Weg 3",
                          "Anzahl Adressen: 2"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << raw.toStdString();
    EXPECT_FALSE(t.contains("Name 2")) << "not marked";
    EXPECT_EQ(panel(w, 2), "P:2/3 I:2") << "the current address is shown again";

    // Without this the sheet's checks could read the list printed above.
    QFile::remove(out());
    {
        PrintDialogScript d;
        w->menuArray(3)->trigger(1);
        ASSERT_EQ(d.shown(), 1);
        EXPECT_TRUE(d.seen[0].info.startsWith("Ausdruck Adressinfo")) << d.seen[0].info.toStdString();
        EXPECT_TRUE(d.seen[0].info.endsWith("2 Position(en)")) << "the marks are counted still";
    }
    const QString info = simple(page());
    EXPECT_TRUE(info.contains("AdressInfoBlatt")) << info.toStdString();
    EXPECT_TRUE(info.contains("[A02]")) << info.toStdString();
    EXPECT_TRUE(info.contains("Vorname2 Name 2")) << info.toStdString();
    EXPECT_FALSE(info.contains("Name 1")) << info.toStdString();
    EXPECT_FALSE(info.contains("Name 3")) << info.toStdString();
    const QStringList size = pdf::pageSize(out()).split(' ');
    ASSERT_GE(size.size(), 3);
    EXPECT_LT(size[0].toDouble(), size[2].toDouble()) << "portrait";
    closeBook(w);
}

// With no mark set, printing marks the current address itself: the dialog already counts one
// position, and the mark is still there afterwards in AdrLstMax and in the window's panel.
TEST_F(AdrPrint, NothingMarkedPrintsTheCurrentAddressAndLeavesItMarked)
{
    BookEnv env("KRD");
    fillBook(env, "KRD", 3);
    ADRBOOK* w = openBook("KRD");
    w->vscData->setValue(2);
    {
        PrintDialogScript d;
        // Calls the command behind the first entry of the print menu directly, so neither an
        // active window nor the menu is needed.
        w->MenuCmd(3, 0);
        ASSERT_EQ(d.shown(), 1);
        EXPECT_TRUE(d.seen[0].info.endsWith("1 Position(en)")) << d.seen[0].info.toStdString();
    }
    const QString t = simple(page());
    EXPECT_TRUE(t.contains("Adressbuch Lieferanten, allgemein")) << t.toStdString();
    EXPECT_TRUE(t.contains("A02 Frau Name 2")) << t.toStdString();
    EXPECT_FALSE(t.contains("Name 1")) << t.toStdString();
    EXPECT_TRUE(t.contains("Anzahl Adressen: 1")) << t.toStdString();
    EXPECT_EQ(ADR_U::AdrLstMax, 1);
    EXPECT_EQ(panel(w, 1), QString::fromUtf8("Datensatz  -  (1 markierte Datensätze)"));
    closeBook(w);
}

TEST_F(AdrPrint, CancelledDialogPrintsNothingAndKeepsTheMark)
{
    BookEnv env("DBT");
    fillBook(env, "DBT", 2);
    ADRBOOK* w = openBook("DBT");
    {
        // Key 0 of the dialog is its cancel button.
        PrintDialogScript d{[](dlgDrCopy& dlg) { dlg.cmdKeys[0]->click(); }};
        w->MenuCmd(3, 0);
        ASSERT_EQ(d.shown(), 1);
    }
    EXPECT_FALSE(QFile::exists(out()));
    EXPECT_EQ(ADR_U::AdrLstMax, 1);
    // The scroll bar was not moved, so the marked record is number 1; it sits in slot 1 because
    // the entries start there.
    EXPECT_EQ(ADR_U::AdrLstRec.at(1), 1);
    closeBook(w);
}

// The name column gives up the character columns the left margin takes.
TEST_F(AdrPrint, NameColumnFollowsTheLeftMargin)
{
    // Ten millimetres more margin cost four character columns, all taken from the name: 157 - 29
    // and 153 - 25 both leave 128 for the rest of the line.
    struct Case { int margin, width, line; } cases[] = {{20, 29, 157}, {30, 25, 153}};
    // At 34 characters the name is longer than both widths, so the cut is visible: it ends after
    // "abc" at 29 and after "Y" at 25.
    const QString longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgh";
    for (const Case& c : cases) {
        const ADR_U::AdrListLayout l =
            ADR_U::AdrListColumns(ADR_U::AdrListNameWidth(QV_PRN::ToInch(c.margin, "mm")));
        EXPECT_EQ(l.widths.value(2), c.width) << c.margin;
        EXPECT_EQ(l.lineWidth, c.line) << c.margin;

        QFile::remove(out());
        // The margin is in millimetres and must be in place before the window prints.
        QV_Sys::PrnPage[1] = qint16(c.margin);
        BookEnv env("DBT");
        fillBook(env, "DBT", 1);
        // fillBook ends with a reset, so the group is set again before the record is read.
        AdrHead.Grp = "DBT";
        AdrFile("get", 1);
        Adr.Name = longName;
        AdrFile("put", 1);
        BookEnv::reset();
        ADRBOOK* w = openBook("DBT");
        {
            PrintDialogScript d;
            w->MenuCmd(3, 0);
        }
        const QString t = simple(page());
        EXPECT_TRUE(t.contains("A01 Frau " + longName.left(c.width) + " Vorname1")) << c.margin << "\n" << t.toStdString();
        closeBook(w);
    }
}

TEST_F(AdrPrint, TenantSheetNamesClientAndUnit)
{
    BookEnv env("MTR");
    fillBook(env, "MTR", 1);
    AdrHead.Grp = "MTR";
    AdrFile("get", 1);
    AdrVal.Mandant = 1;
    AdrVal.Wohnung = 12;
    AdrVal.Telefon = "0761 1234";
    AdrVal.Handy = "0170 9876";
    AdrFile("put", 1);
    BookEnv::reset();
    ADRBOOK* w = openBook("MTR");
    {
        PrintDialogScript d;
        w->MenuCmd(3, 1);
    }
    const QString raw = page();
    // Client 1 and unit 12 are each padded to three digits, giving "001-012".
    EXPECT_TRUE(raw.contains(QRegularExpression("Mandant:\\s+001-012"))) << raw.toStdString();
    const QString t = simple(raw);
    // The private number was not filled in, yet its label is expected right behind the first
    // number.
    EXPECT_TRUE(t.contains("Telefon: 0761 1234 Telefon, privat:")) << t.toStdString();
    EXPECT_TRUE(t.contains("Handy: 0170 9876")) << t.toStdString();
    EXPECT_TRUE(t.contains("Information")) << t.toStdString();
    closeBook(w);
}

TEST_F(AdrPrint, LongInformationTextRepeatsTheHeaderWithTheName)
{
    BookEnv env("DBT");
    fillBook(env, "DBT", 1);
    AdrHead.Grp = "DBT";
    QString text;
    for (int i = 1; i <= 150; ++i) text += QString("Zeile %1 der Information\r\n").arg(i);
    // The information text is a file of its own beside the record, and its path is asked for by
    // record number after the group is set.
    QV_FIL::TextFileWrite(AdrInfoPath(1), text);
    BookEnv::reset();
    ADRBOOK* w = openBook("DBT");
    {
        PrintDialogScript d;
        w->MenuCmd(3, 1);
    }
    ASSERT_GE(pdf::pages(out()), 2);
    const QString first = simple(page(1)), second = simple(page(2));
    EXPECT_TRUE(first.contains("Zeile 1 der Information")) << first.toStdString();
    // Only continuation pages carry the name behind the title, so the dash must be missing on page
    // 1.
    EXPECT_FALSE(first.contains("AdressInfoBlatt - ")) << first.toStdString();
    EXPECT_TRUE(second.contains("AdressInfoBlatt - Name 1")) << second.toStdString();
    EXPECT_TRUE(simple(page(pdf::pages(out()))).contains("Zeile 150 der Information"));
    closeBook(w);
}

TEST_F(AdrPrint, EscEndsTheListWithItsRuleAndCount)
{
    BookEnv env("DBT");
    fillBook(env, "DBT", 3);
    ADRBOOK* w = openBook("DBT");
    // Slot 0 holds the number of entries and the entries follow from slot 1; all three addresses
    // are marked here.
    ADR_U::AdrLstPos = {3, 1, 2, 3};
    ADR_U::AdrLstRec = {3, 1, 2, 3};
    ADR_U::AdrLstMax = 3;
    // The request is already pending when printing starts, so the list stops after its first
    // address. The closing count must then give the one row printed, not the three marked.
    QV_PRN::PrnAbortReq = -1;   // Esc was pressed
    {
        MsgScript boxes{{"UNTERBRECHUNG AUSDRUCK", Answer::Cancel}};
        PrintDialogScript d;
        w->MenuCmd(3, 0);
        EXPECT_TRUE(boxes.done());
    }
    const QString raw = page();
    const QString t = simple(raw);
    EXPECT_TRUE(t.contains("A01 Frau Name 1")) << raw.toStdString();
    EXPECT_FALSE(t.contains("Name 2")) << raw.toStdString();
    EXPECT_TRUE(t.contains("Anzahl Adressen: 1")) << raw.toStdString();
    // The rules under the titles and before the count (the page may wrap a long one).
    EXPECT_TRUE(t.contains(QRegularExpression("Straße\\n-{100,}\\n(-+\\n)?A01"))) << raw.toStdString();
    // Each address row ends with its street, so "Weg 1" anchors the rule directly behind the last
    // row printed.
    EXPECT_TRUE(t.contains(QRegularExpression("Weg 1\\n-{100,}\\n(-+\\n)?Anzahl Adressen: 1"))) << raw.toStdString();
    closeBook(w);
}

TEST_F(AdrPrint, UserTextWithMarkupPrintsAsTyped)
{
    BookEnv env("DBT");
    fillBook(env, "DBT", 1);
    AdrHead.Grp = "DBT";
    AdrFile("get", 1);
    // "$NEWPAGE" and "$BREIT>" look like print markup. If the first were acted on, the text would
    // vanish from the row and a second page would appear, hence the page count as well as the text
    // below.
    Adr.Name = "Meier $NEWPAGE Co";
    Adr.Ort = "$BREIT> Ort";
    AdrVal.Info = "Info $NEWPAGE Text";
    AdrFile("put", 1);
    BookEnv::reset();
    ADRBOOK* w = openBook("DBT");
    {
        PrintDialogScript d;
        w->MenuCmd(3, 0);
    }
    EXPECT_EQ(pdf::pages(out()), 1);
    EXPECT_TRUE(simple(page()).contains("Meier $NEWPAGE Co")) << page().toStdString();
    EXPECT_TRUE(simple(page()).contains("$BREIT> Ort")) << page().toStdString();
    QFile::remove(out());
    {
        PrintDialogScript d;
        w->MenuCmd(3, 1);
    }
    EXPECT_EQ(pdf::pages(out()), 1);
    EXPECT_TRUE(simple(page()).contains("Meier $NEWPAGE Co")) << page().toStdString();
    EXPECT_TRUE(simple(page()).contains("Info $NEWPAGE Text")) << page().toStdString();
    closeBook(w);
}

// The toolbar's print button and its drop-down reach the two prints.
TEST_F(AdrPrint, ToolbarReachesBothPrints)
{
    BookEnv env("DBT");
    fillBook(env, "DBT", 2);
    ADRBOOK* w = openBook("DBT");
    // Entry -1 stands for the button itself. The drop-down has the sheet first and the list
    // second, the reverse of the print menu, where 0 is the list.
    struct Case { int entry; const char* info; } cases[] = {
        {-1, "Ausdruck Adressinfo"}, {0, "Ausdruck Adressinfo"}, {1, "Ausdruck Adressliste"}};
    for (const Case& c : cases) {
        // Each dialog is cancelled, since its info text alone shows which print was reached.
        PrintDialogScript d{[](dlgDrCopy& dlg) { dlg.cmdKeys[0]->click(); }};
        w->Toolbar_Click("Drucken", c.entry);
        ASSERT_EQ(d.shown(), 1) << c.entry;
        EXPECT_TRUE(d.seen[0].info.startsWith(c.info)) << c.entry;
    }
    closeBook(w);
}
