// The print of the three list editors (chart of accounts, identifier lists, cost
// centres): column layout, and whole prints read back from the PDF.
#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrnTestSupport.h"
#include "../../documents/ui/PrintDialogScript.h"
#include "Globals.h"
#include "KnnKstTestSupport.h"

#include <QComboBox>
#include <QRegularExpression>

#include <optional>

using knntest::open;
using rt::Answer;
using rt::test::MsgScript;

namespace {

// Seeds a chart of accounts, cost centres and one identifier list in SetUp, then lets each test
// open an editor on that data and drive its print command. ColumnLinesOfTheThreeEditors compares
// the editors' raw strings, blanks included, so it pins the exact columns. The whole-print tests
// go through the print dialog into the file at out() and read it back with lines(), which squeezes
// blanks, so they pin content and order only. The last test swaps in empty lists and expects no
// dialog and no file.
class ListPrint : public PrnTest {
protected:
    void SetUp() override
    {
        PrnTest::SetUp();
        // The numbers are index, UStID and booking count: 2, 0, 3 prints as 0, (002)*, 3, and
        // 8400, which leaves the count out, prints 0. $NEWPAGE is plain user text here and must
        // neither vanish nor break the page.
        env.emplace(std::vector<kpltest::Acct>{{"1200 Bank", 2, 0, 3}, {"8400 Erlöse $NEWPAGE", 1, 1}});
        Heute = QStringLiteral("14.12.2026");
        MDT_F::Mdt.Name = QStringLiteral("Hausverwaltung Brenner");
        MDT_F::Mdt.Ort = QStringLiteral("79098 Freiburg");
        env->writeKst({{"VERW", "Verwaltung", 1}, {"HAUS", "Haus $NEWPAGE Lindenweg", 12}});
        env->writeKnn("ZEK", {{"BANK", "Bankkonto", "1200", "1200", 0, 0}, {"SKT", "Skonto", "8736", "1200", 1, 12}});
    }
    void TearDown() override
    {
        // Reverse of SetUp: env goes while the base fixture is still set up.
        env.reset();
        PrnTest::TearDown();
    }
    QString out() const { return tmp.filePath("out.pdf"); }
    // The lines of page 1, blank runs made one.
    QStringList lines() const
    {
        QStringList l;
        // Reads page 1 only, so the tests first assert that the print has one page. Dropping empty
        // lines makes head + 1 the first record under the heading.
        for (const QString& s : pdf::text(out(), 1).split('\n'))
            if (!s.trimmed().isEmpty()) l << s.simplified();
        return l;
    }
    // Matches the whole line, not a part of it. Callers must stop on -1, because head + 1 would
    // then be 0 and compare the top line of the page.
    static int lineOf(const QStringList& l, const QString& text)
    {
        for (int i = 0; i < l.size(); ++i)
            if (l[i] == text) return i;
        return -1;
    }
    std::optional<knntest::Env> env;
    PrintDialogScript printDialog;   // every print is started as shown
};

} // namespace

TEST_F(ListPrint, ColumnLinesOfTheThreeEditors)
{
    KnnDef.Key = QStringLiteral("ZEK");
    auto knn = open<dlgFbKnn>();
    // The width is also the length of the dash rule that closes the printed list: 71, 50 and 72 in
    // the tests below.
    EXPECT_EQ(knn->PrintWidth(), 71);
    EXPECT_EQ(knn->PrintHeading().toStdString(), "Code   Bezeichnung                 Per Kto     An Kto  UstID    Gruppe ");
    // Rows count from 1, so row 2 is SKT, the second record written in SetUp.
    EXPECT_EQ(knn->PrintRow(2).toStdString(), "SKT    Skonto                         8736       1200    1        12    ");
    knn->close();

    auto kst = open<dlgFbKstStl>();
    EXPECT_EQ(kst->PrintWidth(), 50);
    EXPECT_EQ(kst->PrintHeading().toStdString(), "Code     Bezeichnung                         Idx  ");
    EXPECT_EQ(kst->PrintRow(2).toStdString(), "HAUS     Haus $NEWPAGE Lindenweg            (012)  ");
    kst->close();

    auto kpl = kpltest::openEditor();
    EXPECT_EQ(kpl->PrintWidth(), 72);
    EXPECT_EQ(kpl->PrintHeading().toStdString(),
              "KtoNr-Bezeichnung                        GgKto  UStID   Index      AnzBu");
    EXPECT_EQ(kpl->PrintRow(1).toStdString(), "1200 Bank                                         0     (002)*         3 ");
}

TEST_F(ListPrint, CostCentres)
{
    auto dlg = open<dlgFbKstStl>();
    dlg->cmdKeys[7]->click();
    ASSERT_EQ(printDialog.shown(), 1);
    EXPECT_EQ(printDialog.seen[0].caption, "Druck..");
    ASSERT_EQ(pdf::pages(out()), 1);
    const QStringList l = lines();
    EXPECT_TRUE(l.contains("Kostenstellen Mandant 001")) << l.join('\n').toStdString();
    // The client company has no addition: its field leaves no separator behind.
    EXPECT_TRUE(l.join('\n').contains("\nMandant 001: Hausverwaltung Brenner, 79098 Freiburg")) << l.join('\n').toStdString();
    EXPECT_FALSE(l.join('\n').contains(", ,")) << l.join('\n').toStdString();
    const int head = lineOf(l, "Code Bezeichnung Idx");
    ASSERT_GE(head, 0) << l.join('\n').toStdString();
    EXPECT_EQ(l.value(head + 1).toStdString(), "VERW Verwaltung (001)");
    EXPECT_EQ(l.value(head + 2).toStdString(), "HAUS Haus $NEWPAGE Lindenweg (012)") << "user text prints as typed";
    // The rule directly after the second record shows that no further row was printed.
    EXPECT_EQ(l.value(head + 3).toStdString(), std::string(50, '-'));
    EXPECT_TRUE(pdf::text(out(), 1).contains("14.12.2026"));
}

TEST_F(ListPrint, IdentifierListWithoutClientLineWhenTheClientIsTheLetterhead)
{
    MDT_F::Mdt.ParmBits = 1 << 8;
    KnnDef.Key = QStringLiteral("ZEK");
    auto dlg = open<dlgFbKnn>();
    // The D key in the list starts the print, as button 7 does in the other tests.
    QTest::keyClick(dlg->flxgLst, Qt::Key_D);
    ASSERT_EQ(printDialog.shown(), 1);
    ASSERT_EQ(pdf::pages(out()), 1);
    const QStringList l = lines();
    EXPECT_TRUE(l.contains("Zahlungskenner Eingang Mandant 001")) << l.join('\n').toStdString();
    // The colon matters: the title still holds "Mandant 001", only the client line has "Mandant
    // 001:".
    EXPECT_FALSE(l.join('\n').contains("Mandant 001:")) << l.join('\n').toStdString();
    const int head = lineOf(l, "Code Bezeichnung Per Kto An Kto UstID Gruppe");
    ASSERT_GE(head, 0) << l.join('\n').toStdString();
    EXPECT_EQ(l.value(head + 1).toStdString(), "BANK Bankkonto 1200 1200 0 0");
    EXPECT_EQ(l.value(head + 2).toStdString(), "SKT Skonto 8736 1200 1 12");
    EXPECT_EQ(l.value(head + 3).toStdString(), std::string(71, '-'));
}

TEST_F(ListPrint, ChartOfAccounts)
{
    auto dlg = kpltest::openEditor();
    dlg->cmdKeys[7]->click();
    ASSERT_EQ(printDialog.shown(), 1);
    ASSERT_EQ(pdf::pages(out()), 1);
    const QStringList l = lines();
    const QString all = l.join('\n');
    EXPECT_TRUE(all.contains(QRegularExpression("Kontenplan Mandant 001 +Jahr 2026"))) << all.toStdString();
    const int head = lineOf(l, "KtoNr-Bezeichnung GgKto UStID Index AnzBu");
    ASSERT_GE(head, 0) << all.toStdString();
    // The GgKto cell is blank and disappears when blanks are squeezed, so the 0 after the name is
    // the UStID.
    EXPECT_EQ(l.value(head + 1).toStdString(), "1200 Bank 0 (002)* 3");
    EXPECT_EQ(l.value(head + 2).toStdString(), "8400 Erlöse $NEWPAGE 1 (001) 0");
    EXPECT_EQ(l.value(head + 3).toStdString(), std::string(72, '-'));
}

TEST_F(ListPrint, AnEmptyListPrintsNothing)
{
    env->writeKst({});
    env->writeKnn("FBK", {});
    // The factories run inside the loop, after the lists were emptied, and return both dialog
    // types as ListEditor.
    struct Case { const char* title; std::function<std::unique_ptr<ListEditor>()> make; } cases[] = {
        {"Drucken Kostenstellenliste", [] { return std::unique_ptr<ListEditor>(open<dlgFbKstStl>()); }},
        {"Drucken Kennerliste", [] { return std::unique_ptr<ListEditor>(open<dlgFbKnn>()); }},
    };
    for (const Case& c : cases) {
        auto dlg = c.make();
        ASSERT_EQ(dlg->ListEmpty, -1) << c.title;
        // The button is disabled on an empty list; the command itself still answers.
        EXPECT_FALSE(dlg->cmdKeys[7]->isEnabled()) << c.title;
        MsgScript s{{"Es sind keine Daten angelegt!", Answer::Ok}};
        // Called directly because click() on a disabled Qt button does nothing. The script must
        // already exist, as the box opens during this call.
        dlg->cmdKeys_Click(7);
        ASSERT_TRUE(s.done()) << c.title;
        EXPECT_EQ(printDialog.shown(), 0) << c.title;
        EXPECT_EQ(s.seen()[0].title, c.title);
        EXPECT_FALSE(QFile::exists(out())) << c.title;
        dlg->close();
    }
}
