// The account-sheet prints read back from the PDF: the sheet of the window printed through
// the print dialog, in both currency modes; the batch over a range of the chart, one job
// per account with entries; the Fibu lock of another copy; a month journal that cannot be
// read again when printing.
#include "../../documents/ui/PdfSupport.h"
#include "../../documents/ui/PrnTestSupport.h"
#include "../../documents/ui/PrintDialogScript.h"
#include "SheetTestSupport.h"

#include "Busy.h"
#include "FBKONTO.h"
#include "FBKONTO_print.h"
#include "FBKONTO_view.h"
#include "Globals.h"
#include "Grid.h"
#include "Ktb.h"
#include "QVWSW.h"
#include "Windows.h"
#include "dlgKtbDStp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <ostream>

#include <optional>

// Strings shown as text when a comparison fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace fibutest;
using rt::test::MsgScript;

namespace {

// The account-sheet tests' books: current month April, a main window for the sheet to cover.
using PrintSheetBooks = SheetBooks;

// K, the account, Enter through the fields to "&Ok".
void chooseAccount(FBKONTO* w, const QString& text, const QString& such = QString(), int bis = 0)
{
    QTest::keyClick(w->flxgLst, Qt::Key_K);
    ASSERT_EQ(w->Modus, 1);
    w->txtParm[0]->clear();
    QTest::keyClicks(w->txtParm[0], text);
    QTest::keyClick(w->txtParm[0], Qt::Key_Return);
    QTest::keyClick(w->cboWahl[0], Qt::Key_Return);
    QTest::keyClick(w->txtParm[3], Qt::Key_Return);
    w->txtParm[1]->setText(such);
    QTest::keyClick(w->txtParm[1], Qt::Key_Return);
    QTest::keyClick(w->cboMonat[0], Qt::Key_Return);
    if (bis > 0) w->cboMonat[1]->setCurrentIndex(bis);
    w->cmdKeys[1]->click();   // "&Ok"
    ASSERT_EQ(w->Modus, 0);
}

// Answers the batch range dialog once it runs: chart positions and periods, then "&Drucken".
void answerRange(int from, int to, int von, int bis, bool* seen)
{
    QTimer::singleShot(0, [=] {
        auto* d = qobject_cast<dlgKtbDStp*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no batch range dialog";
            return;
        }
        *seen = true;
        d->cboAuswahl[0]->setCurrentIndex(from - 1);
        d->cboAuswahl[1]->setCurrentIndex(to - 1);
        d->cboAuswahl[2]->setCurrentIndex(von);
        d->cboAuswahl[3]->setCurrentIndex(bis);
        d->cmdKeys[1]->click();
    });
}

PrintDialogScript::Step direct()
{
    return [](dlgDrCopy& d) {
        d.chkPreview->setChecked(false);
        d.cmdKeys[1]->click();
    };
}

class AccountSheetPrintWindow : public PrnTest {
protected:
    QString out() const { return tmp.filePath("out.pdf"); }
    // All pages, blank runs made one.
    static QString all(const QString& file)
    {
        QString t;
        for (int p = 1; p <= pdf::pages(file); ++p)
            for (const QString& l : pdf::text(file, p).split('\n')) t += l.simplified() + "\n";
        return t;
    }
    static int lines(const QString& t, const QString& exact)
    {
        int n = 0;
        for (const QString& l : t.split('\n')) n += l.trimmed() == exact ? 1 : 0;
        return n;
    }
    // Rows that start with a running number and a date of the year.
    static int entryRows(const QString& t)
    {
        static const QRegularExpression row("^\\d+ \\d\\d\\.\\d\\d\\.26 ");
        int n = 0;
        for (const QString& l : t.split('\n')) n += row.match(l).hasMatch() ? 1 : 0;
        return n;
    }
    static QString lineWith(const QString& t, const QString& s)
    {
        for (const QString& l : t.split('\n'))
            if (l.contains(s)) return l;
        return QString();
    }
    rt::test::Restore<QString> today{Heute};
    rt::test::Restore<int> whg{QV_STD::WhgModus};
};

// Chart position of an account key.
int posOf(int key) { return FIBU_F::KplPos[std::size_t(key)]; }

// Entries of account key over periods von..bis, counted from the month journals.
int entriesOf(int key, int von, int bis)
{
    FIBU_F::JrnFile("close", 0, 0, 0, 0);
    int n = 0;
    for (int p = von; p <= bis; ++p)
        for (int i = 1; i <= entryCount(p); ++i) {
            const FIBU_F::JrnRecord e = entryAt(p, i);
            n += e.Per == key || e.An == key ? 1 : 0;
        }
    return n;
}

// The batch's accounts: chart positions 3 to 5 with their keys and designations; 3 gets
// a January entry, 5 a March one, 4 none.
struct BatchAccounts {
    int key[6] = {};
    QString desig[6];
    explicit BatchAccounts(PrintSheetBooks& b)
    {
        FIBU_F::KplFile("load", 1, Year);
        for (int p = 3; p <= 5; ++p) {
            key[p] = FIBU_F::KplLst[std::size_t(p)].Index;
            desig[p] = KtbView::Designation(key[p]);
        }
        FIBU_F::KplFile("clear", 0, 0);
        b.post(1, 7, 30, key[3], b.k8400);
        b.post(3, 8, 45, b.k8400, key[5]);
    }
};

} // namespace

TEST_F(AccountSheetPrintWindow, MainRoadPrintTheSheetThenABatch)
{
    PrintSheetBooks b;
    FIBU_F::KplFile("load", 1, Year);
    const int p1200 = posOf(b.k1200);
    const int next = FIBU_F::KplLst[std::size_t(p1200 + 1)].Index;
    const int after = FIBU_F::KplLst[std::size_t(p1200 + 2)].Index;
    FIBU_F::KplFile("clear", 0, 0);
    b.post(2, 20, 20.0, next, b.k8400);
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    // Nothing to print before an account is chosen.
    {
        MsgScript boxes{{"Keine Daten im Kontenblatt!"}};
        w->cmdKeys[6]->click();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.seen()[0].title, "Druck");
    }
    chooseAccount(w, "1200");
    ASSERT_EQ(Ktb.KtbKonto, b.k1200);
    const int n = Ktb.KtbAnzahl;
    ASSERT_GT(n, 22);
    {
        PrintDialogScript d{direct()};
        ASSERT_EQ(w->cmdKeys[6]->text(), "D&rucken..") << "its D is the menu \"&Druck\"'s";
        w->cmdKeys[6]->click();
        ASSERT_EQ(d.shown(), 1);
        EXPECT_EQ(d.seen[0].caption, "Druck..");
        EXPECT_EQ(d.seen[0].info, "Aktuelles Kontenblatt");
    }
    const QString t = all(out());
    ASSERT_FALSE(t.isEmpty());
    EXPECT_TRUE(t.contains("Konto: 1200")) << t.toStdString();
    EXPECT_TRUE(t.contains("01-04/2026")) << t.toStdString();
    EXPECT_TRUE(t.contains("Vortrag EUR")) << t.toStdString();
    EXPECT_TRUE(t.contains("Salden EUR")) << t.toStdString();
    EXPECT_TRUE(t.contains("Bestand EUR")) << t.toStdString();
    // Every entry stands on its own row: running number and date.
    EXPECT_EQ(entryRows(t), n) << t.toStdString();
    EXPECT_EQ(lines(t, QString(KtbPrint::LineWidth, '-')), 1) << t.toStdString();
    EXPECT_EQ(lines(t, QString(KtbPrint::LineWidth, '=')), 1);
    EXPECT_FALSE(t.contains("$"));

    // "&Stapeldruck" over 1200 and the two accounts after it, one of which gets an entry:
    // one job, asked for its own file, per account with entries.
    ASSERT_EQ(entriesOf(next, 1, 4), 1);
    const bool afterHas = entriesOf(after, 1, 4) > 0;
    QFile::remove(out());
    rt::printer().setOutputFileName(QString());
    const QStringList files = {tmp.filePath("k1"), tmp.filePath("k2"), tmp.filePath("k3")};
    bool rangeSeen = false;
    {
        MsgScript boxes;
        for (int i = 0; i < (afterHas ? 3 : 2); ++i)
            boxes.add({"Drucken in Datei", rt::Answer::Ok, files[i], rt::DialogRequest::FileSave});
        PrintDialogScript d{direct()};
        answerRange(p1200, p1200 + 2, 1, 4, &rangeSeen);
        w->MenuCmd(3, 1);
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(d.shown(), 1);
    }
    EXPECT_TRUE(rangeSeen);
    const QString k1 = all(files[0] + ".pdf"), k2 = all(files[1] + ".pdf");
    EXPECT_TRUE(k1.contains("Konto: 1200")) << k1.toStdString();
    EXPECT_EQ(entryRows(k1), n);
    EXPECT_TRUE(k2.contains("Konto: " + KtbView::Designation(next))) << k2.toStdString();
    EXPECT_EQ(entryRows(k2), 1);
    EXPECT_EQ(QFile::exists(files[2] + ".pdf"), afterHas);
    // Afterwards the window lists the remembered account again.
    EXPECT_EQ(Ktb.KtbKonto, b.k1200);
    EXPECT_TRUE(w->txtParm[0]->text().startsWith("1200"));
    EXPECT_EQ(Ktb.KtbAnzahl, n);
    EXPECT_EQ(w->flxgLst->rows(), n + 2);
    EXPECT_TRUE(w->flxgLst->isEnabled());
    EXPECT_EQ(w->Modus, 0);
}

// An account of its own with three entries in January, one of them negative, and a huge
// one in April; printed with the preview off in currency modes 0 and 1.
TEST_F(AccountSheetPrintWindow, SheetInBothCurrencyModes)
{
    PrintSheetBooks b;
    FIBU_F::KplFile("load", 1, Year);
    const int konto = FIBU_F::KplLst[std::size_t(posOf(b.k1200) + 1)].Index;
    const QString desig = KtbView::Designation(konto);
    const QString counter = KtbView::Designation(b.k8400).left(16).simplified();
    FIBU_F::KplFile("clear", 0, 0);
    b.post(1, 20, 100, konto, b.k8400);
    b.post(1, 21, 40, b.k8400, konto);
    b.post(1, 22, 25, b.k8400, konto);
    // Stored as a negative amount on the debit side, as older files hold it (the balances
    // stay as they are): January's 13th entry after the books' ten.
    FIBU_F::JrnFile("open", 1, Year, 1, 0);
    FIBU_F::JrnFile("get", 1, Year, 1, 13);
    FIBU_F::Jrn.Betrag = -25;
    FIBU_F::Jrn.Per = qint16(konto);
    FIBU_F::Jrn.An = qint16(b.k8400);
    FIBU_F::JrnFile("put", 1, Year, 1, 13);
    FIBU_F::JrnFile("close", 1, Year, 1, 0);
    b.post(4, 2, 12345678.9, konto, b.k8400);
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    chooseAccount(w, desig.left(4), QString(), 3);
    ASSERT_EQ(Ktb.KtbKonto, konto);
    ASSERT_EQ(Ktb.KtbAnzahl, 3);

    struct Case {
        int whg;
        const char* curr;
        const char* rows[3];
        const char* salden;
        const char* bestand;
    } cases[] = {
        {0, "DM", {"100,00 ", "40,00 ", "-25,00 "}, "Salden DM 75,00 40,00 Saldo/Ztr 35,00 S", "Bestand DM 35,00"},
        {1, "EUR", {"51,13 ", "20,45 ", "-12,78 "}, "Salden EUR 38,35 20,45 Saldo/Ztr 17,90 S", "Bestand EUR 17,90"},
    };
    const char* balances[2][3] = {{"100,00", "60,00", "35,00"}, {"51,13", "30,68", "17,90"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whg);
        QV_STD::WhgModus = c.whg;   // the print reads the mode from the parameter file
        int k1 = -1, k2 = -1, k3 = -1, k4 = -1, k5 = -1, k6 = -1;
        QVWSW::CfgParm("put", k1, k2, k3, k4, k5, k6);
        QV_STD::WhgModus = 2;
        QFile::remove(out());
        {
            PrintDialogScript d{direct()};
            QTest::keyClick(w->flxgLst, Qt::Key_D);
            ASSERT_EQ(d.shown(), 1);
        }
        EXPECT_EQ(QV_STD::WhgModus, c.whg);
        const QString t = all(out());
        EXPECT_TRUE(t.contains("Konto: " + desig)) << t.toStdString();
        EXPECT_TRUE(lineWith(t, "Konto: ").endsWith("01-03/2026")) << t.toStdString();
        EXPECT_TRUE(t.contains("Mandant 001")) << t.toStdString();
        EXPECT_EQ(lineWith(t, "Vortrag").trimmed(), QString("Vortrag ") + c.curr + " 0,00") << t.toStdString();
        EXPECT_EQ(entryRows(t), 3);
        for (int i = 0; i < 3; ++i) {
            // Running numbers of the year: January's ten entries of the books come first.
            const QString row = lineWith(t, QString("%1 %2.01.26 Test ").arg(11 + i).arg(20 + i));
            EXPECT_EQ(row, QString("%1 %2.01.26 Test %3%4 %5").arg(11 + i).arg(20 + i).arg(c.rows[i]).arg(counter)
                               .arg(balances[c.whg][i]))
                << t.toStdString();
        }
        EXPECT_EQ(lineWith(t, "Salden"), c.salden);
        EXPECT_EQ(lineWith(t, "Bestand"), c.bestand);
        EXPECT_EQ(lines(t, QString(KtbPrint::LineWidth, '-')), 1);
        EXPECT_EQ(lines(t, QString(KtbPrint::LineWidth, '=')), 1);
    }

    QV_STD::WhgModus = 2;
    int k1 = -1, k2 = -1, k3 = -1, k4 = -1, k5 = -1, k6 = -1;
    QVWSW::CfgParm("put", k1, k2, k3, k4, k5, k6);

    // A search text: no opening balance, the search text as the second title line.
    chooseAccount(w, desig.left(4), "test", 3);
    ASSERT_EQ(Ktb.KtbAnzahl, 3);
    {
        PrintDialogScript d{direct()};
        w->MenuCmd(3, 0);
    }
    QString t = all(out());
    EXPECT_EQ(lineWith(t, "Vortrag").trimmed(), "Kein Vortrag") << t.toStdString();
    EXPECT_EQ(lines(t, "TEST"), 1) << t.toStdString();

    // April's entry is too wide for its column: a marked field, never a shortened amount.
    chooseAccount(w, desig.left(4), QString(), 4);
    ASSERT_EQ(Ktb.KtbAnzahl, 4);
    {
        PrintDialogScript d{direct()};
        w->MenuCmd(3, 0);
    }
    t = all(out());
    EXPECT_EQ(entryRows(t), 4);
    EXPECT_TRUE(lineWith(t, " 02.04.26 Test").contains("************ " + counter + " ************")) << t.toStdString();
    EXPECT_FALSE(t.contains("345.678,90")) << t.toStdString();
}

// Positions 3 and 5 of the chart have entries, position 4 none: two jobs. A range that ends
// before its start prints nothing and lists the sheet again.
TEST_F(AccountSheetPrintWindow, BatchPrintsEachAccountWithEntriesAsItsOwnJob)
{
    PrintSheetBooks b;
    const BatchAccounts a(b);
    const auto& key = a.key;
    const auto& desig = a.desig;
    ASSERT_EQ(entriesOf(key[4], 1, 12), 0);
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    chooseAccount(w, "1200");
    const int n = Ktb.KtbAnzahl;
    rt::printer().setOutputFileName(QString());
    const QString files[] = {tmp.filePath("a"), tmp.filePath("b")};
    bool rangeSeen = false;
    {
        MsgScript boxes{{"Drucken in Datei", rt::Answer::Ok, files[0], rt::DialogRequest::FileSave},
                        {"Drucken in Datei", rt::Answer::Ok, files[1], rt::DialogRequest::FileSave}};
        PrintDialogScript d{direct()};
        answerRange(3, 5, 1, 12, &rangeSeen);
        w->MenuCmd(3, 1);
    }
    ASSERT_TRUE(rangeSeen);
    EXPECT_EQ(Ktb.KtbStapelVon, 3);
    EXPECT_EQ(Ktb.KtbStapelBis, 5);
    const QString first = all(files[0] + ".pdf"), second = all(files[1] + ".pdf");
    EXPECT_TRUE(first.contains("Konto: " + desig[3])) << first.toStdString();
    EXPECT_TRUE(lineWith(first, "Konto: ").endsWith("01-12/2026")) << first.toStdString();
    EXPECT_EQ(entryRows(first), 1);
    EXPECT_TRUE(second.contains("Konto: " + desig[5])) << second.toStdString();
    EXPECT_EQ(entryRows(second), 1);
    EXPECT_EQ(Ktb.KtbKonto, b.k1200);
    EXPECT_EQ(Ktb.KtbBisMonat, 12) << "the batch's periods";
    EXPECT_EQ(Ktb.KtbAnzahl, n) << "no entries on 1200 after March";
    EXPECT_EQ(w->flxgLst->rows(), Ktb.KtbAnzahl + 2);

    // From 5 back to 3: nothing printed (no file is asked for), the sheet listed again.
    Ktb.KtbStapelVon = 5;
    Ktb.KtbStapelBis = 3;
    w->flxgLst->setText(2, 2, "");
    w->PrintKTB(1);
    EXPECT_EQ(Ktb.KtbKonto, b.k1200);
    EXPECT_EQ(w->flxgLst->text(2, 2), "Test");
    EXPECT_EQ(QDir(tmp.path()).entryList({"*.pdf"}).size(), 2);
}

// The second copy runs "fibu-lock" of tests/helper/fibu_helpers.cpp.
TEST_F(AccountSheetPrintWindow, FibuLockOfAnotherCopy)
{
    PrintSheetBooks b;
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    chooseAccount(w, "1200");
    auto other = rt::test::spawnHelper("fibu-lock", b.dir, 1, Year);
    ASSERT_TRUE(other->ready());
    {
        MsgScript boxes{{"Buchhaltung wird bearbeitet!", rt::Answer::Cancel}};
        PrintDialogScript d{direct()};
        w->cmdKeys[6]->click();
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_FALSE(QFile::exists(out()));
    {
        MsgScript boxes{{"Buchhaltung wird bearbeitet!", rt::Answer::Cancel}};
        bool rangeShown = false;
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<dlgKtbDStp*>(QApplication::activeModalWidget())) {
                rangeShown = true;
                d->cmdKeys[0]->click();
            }
        });
        w->MenuCmd(3, 1);
        QCoreApplication::processEvents();
        EXPECT_FALSE(rangeShown);
        EXPECT_TRUE(boxes.done());
    }
    // The window stays usable.
    EXPECT_EQ(w->Modus, 0);
    EXPECT_TRUE(w->flxgLst->isEnabled());
    EXPECT_EQ(other->send("release"), "released");
    EXPECT_EQ(other->finish(), 0);
    {
        PrintDialogScript d{direct()};
        w->cmdKeys[6]->click();
    }
    EXPECT_TRUE(all(out()).contains("Konto: 1200"));
}

// Opened by the journal, which holds the lock, the print takes none of its own.
TEST_F(AccountSheetPrintWindow, OpenedByTheJournalPrintsWithoutALock)
{
    PrintSheetBooks b;
    FBJOURNL* j = b.open();
    ASSERT_TRUE(j->LockHeld());
    FIBU_F::KplHead.PosKey = qint16(b.k1200);
    bool shown = false;
    PrintDialogScript d{direct()};
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<FBKONTO*>(QApplication::activeModalWidget());
        if (!w) return;
        shown = true;
        w->cmdKeys[6]->click();
        w->close();
    });
    j->CmdExec(1, 3);
    ASSERT_TRUE(shown);
    EXPECT_EQ(d.shown(), 1);
    EXPECT_TRUE(all(out()).contains("Konto: 1200"));
    EXPECT_TRUE(j->LockHeld());
}

// A month journal emptied by another copy after the sheet was built: the message names it
// and nothing is printed.
TEST_F(AccountSheetPrintWindow, MonthThatCannotBeReadAgainPrintsNothing)
{
    PrintSheetBooks b;
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    chooseAccount(w, "1200");
    QFile f(b.year(1, Year, FIBU_F::JrnFileName(1, Year, 2)));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray february = f.readAll();
    f.resize(0);
    f.close();
    {
        MsgScript boxes{{"Journal beschädigt"}, {"kann nicht gelesen werden"}};
        PrintDialogScript d{direct()};
        w->cmdKeys[6]->click();
        ASSERT_TRUE(boxes.done());
        EXPECT_TRUE(boxes.seen()[1].text.contains("FEBRUAR"));
        EXPECT_EQ(boxes.seen()[1].title, "Druck");
    }
    EXPECT_FALSE(QFile::exists(out()));
    EXPECT_EQ(w->Modus, 0);
    // The month back as it was, for the check of the books.
    w->Sheet.JournalClose();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(february);
    f.close();
}

// In a batch, the month journal of a sheet's only entry is emptied by another copy after
// that sheet was built and before it is printed: the message names the month and the
// account, that sheet is not printed, and the batch goes on with the next account.
TEST_F(AccountSheetPrintWindow, BatchSaysSoAndGoesOnWhenAnEntryCannotBeReadAfterTheBuild)
{
    PrintSheetBooks b;
    const BatchAccounts a(b);
    const auto& key = a.key;
    const auto& desig = a.desig;
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    chooseAccount(w, "1200");

    // The moment the build of the first account's sheet ends (its hourglass goes), January
    // is emptied, as another copy could do it.
    QFile january(b.year(1, Year, FIBU_F::JrnFileName(1, Year, 1)));
    QByteArray kept;
    rt::BusyHook prev;
    prev = rt::setBusyHook([&](bool on) {
        if (prev) prev(on);
        if (!on && kept.isEmpty() && Ktb.KtbKonto == key[3] && Ktb.KtbAnzahl == 1) {
            ASSERT_TRUE(january.open(QIODevice::ReadWrite));
            kept = january.readAll();
            january.resize(0);
            january.close();
        }
    });
    rt::printer().setOutputFileName(QString());
    const QString file = tmp.filePath("fuenf");
    bool rangeSeen = false;
    {
        MsgScript boxes{{"Journal beschädigt"},
                        {"kann nicht gelesen werden"},
                        {"Drucken in Datei", rt::Answer::Ok, file, rt::DialogRequest::FileSave}};
        PrintDialogScript d{direct()};
        answerRange(3, 5, 1, 12, &rangeSeen);
        w->MenuCmd(3, 1);
        EXPECT_TRUE(boxes.done());
        ASSERT_GE(boxes.seen().size(), 2u);
        const QString told = boxes.seen()[1].text;
        EXPECT_TRUE(told.contains("JANUAR 2026")) << told.toStdString();
        EXPECT_TRUE(told.contains("Das Kontenblatt " + desig[3].trimmed() + " wird nicht gedruckt.")) << told.toStdString();
        EXPECT_EQ(boxes.seen()[1].title, "Druck");
    }
    rt::setBusyHook(prev);
    ASSERT_TRUE(rangeSeen);
    ASSERT_FALSE(kept.isEmpty()) << "the first sheet was built";
    const QString printed = all(file + ".pdf");
    EXPECT_TRUE(printed.contains("Konto: " + desig[5])) << printed.toStdString();
    EXPECT_FALSE(printed.contains("Konto: " + desig[3]));
    EXPECT_EQ(entryRows(printed), 1);
    EXPECT_EQ(QDir(tmp.path()).entryList({"*.pdf"}).size(), 1) << "one job: the first sheet was not printed";
    EXPECT_EQ(w->Modus, 0);

    // January back as it was, for the check of the books.
    w->Sheet.JournalClose();
    ASSERT_TRUE(january.open(QIODevice::WriteOnly));
    january.write(kept);
    january.close();
}

// A counter account whose name is wider than its column: the name goes on in that column
// on the lines below its entry, whole, within the line's width.
TEST_F(AccountSheetPrintWindow, ALongCounterAccountNameIsPrintedWhole)
{
    PrintSheetBooks b;
    const QString longName = QStringLiteral("8400 Erlöse Warenverkäufe Inland");
    ASSERT_EQ(longName.size(), 32);
    FIBU_F::KplFile("load", 1, Year);
    FIBU_F::KplLst[std::size_t(posOf(b.k8400))].KtoBez = longName;
    ASSERT_EQ(FIBU_F::KplFile("save", 1, Year), 1);
    FIBU_F::KplFile("clear", 0, 0);
    // The bank's entries against the revenue account over the sheet's months 1 to 4.
    int against = 0;
    FIBU_F::JrnFile("close", 0, 0, 0, 0);
    for (int m = 1; m <= 4; ++m)
        for (int i = 1; i <= entryCount(m); ++i) {
            const FIBU_F::JrnRecord e = entryAt(m, i);
            against += (e.Per == b.k1200 && e.An == b.k8400) || (e.Per == b.k8400 && e.An == b.k1200) ? 1 : 0;
        }
    ASSERT_GT(against, 0);
    FBKONTO* w = b.openFromMenu();
    ASSERT_NE(w, nullptr);
    chooseAccount(w, "1200");

    // The lines the sheet prints: the name's parts in the counter account's column.
    KtbPrint::Sheet p;
    ASSERT_TRUE(KtbPrint::Build(w->Sheet, p));
    const int at = 5 + 1 + 8 + 1 + 42 + 1 + 12 + 1 + 12 + 1;   // where the column starts
    int whole = 0;
    for (const KtbPrint::Row& r : p.entries) {
        QStringList parts{r.text().mid(at, 16).trimmed()};
        EXPECT_LE(r.text().size(), KtbPrint::LineWidth);
        for (const QString& line : r.more) {
            EXPECT_LE(line.size(), KtbPrint::LineWidth);
            EXPECT_EQ(line.left(at).trimmed(), "") << line.toStdString();
            parts << line.mid(at).trimmed();
        }
        whole += parts.join(' ') == longName ? 1 : 0;
    }
    EXPECT_EQ(whole, against);

    // And on paper: the rest of each name on lines of their own.
    {
        PrintDialogScript d{direct()};
        w->cmdKeys[6]->click();
        ASSERT_EQ(d.shown(), 1);
    }
    const QString t = all(out());
    EXPECT_EQ(lines(t, "Warenverkäufe"), against) << t.toStdString();
    EXPECT_EQ(lines(t, "Inland"), against) << t.toStdString();
}
