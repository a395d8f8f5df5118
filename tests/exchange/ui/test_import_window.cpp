// The import window as a user meets it: opened by the journal for bank lines, a table
// loaded, rows deleted, the run and its marks; opened through the registry for other
// targets.
#include "IMPORT.h"

#include "BooksCheck.h"
#include "CMNDLG.h"
#include "FIBU_U_import.h"
#include "Grid.h"
#include "LGR_F.h"
#include "Windows.h"

#include "JournalTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using rt::Answer;
using rt::DialogRequest;
using rt::test::MsgScript;
using namespace fibutest;
using bookscheck::expectBooksAgree;

namespace {

// The bank table of the main road: a receipt with a quoted ";", a payment, a line of
// April, and a line the month already holds.
void writeBankTable(const QString& path)
{
    QByteArray b = rt::toCp1252(QStringLiteral("Buchungstag;Verwendungszweck;Betrag;Empfänger\r\n"
                                               "\"05.03.2026\";\"Miete; März\";\"250,00\";\"Schulz\"\r\n"
                                               "\"06.03.2026\";\"Büromaterial\";\"-12,50\";\"Papier AG\"\r\n"
                                               "\"02.04.2026\";\"Miete April\";\"250,00\";\"Schulz\"\r\n"
                                               "\"07.03.2026\";\"Gebühr\";\"3,00\";\"Bank\"\r\n"));
    rt::test::writeAll(path, b);
}

// Runs fn when the import window is up (it is modal), then closes it.
void whileOpen(const std::function<void(IMPORT&)>& fn, bool* ran)
{
    QTimer::singleShot(0, [fn, ran] {
        auto* w = qobject_cast<IMPORT*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        // The first activation asks for the file; offscreen it may not have come yet.
        w->Form_Activate();
        fn(*w);
        *ran = true;
        w->cmdKeys[0]->click();
    });
}

} // namespace

// Journal month March, "Bankumsätze Import": the table is loaded at once, imported,
// marked; a second run passes over what was imported.
TEST(ImportWindow, BankLinesFromTheJournal)
{
    JournalBooks books;
    rt::test::Restore<int> adrKto(ImpAdrKto), dtm(ImpDtmChg);
    rt::test::Restore<QString> impFile(CMNDLG::ImpFile), impDir(CMNDLG::ImpDir);
    // A line the month already holds: the bank fee of the 7th.
    {
        FIBU_U::FbMonat = 3;
        FIBU_U::FbJahr = Year;
        FIBU_F::KplFile("load", 1, Year);
        QV_STD::ErrLog("open");
        ImpAdrKto = 0;
        ASSERT_EQ(FIBU_U::BankLinePost({"Buchungstag", "Verwendungszweck", "Betrag"}, {"07.03.2026", "Gebühr", "3,00"},
                                       FIBU_U::ZekKonto("BANK"), FIBU_U::FbkKonto("VRRD"), FIBU_U::FbkKonto("VRRK")),
                  1);
        QV_STD::ErrLog("close");
        FIBU_F::KplFile("clear", 0, 0);
        FIBU_F::JrnFile("close", 0, 0, 0, 0);
    }
    FBJOURNL* j = books.open();
    ASSERT_EQ(FIBU_U::FbMonat, 3);
    const int before = entryCount(3);
    const QString table = books.data("Umsatz.csv");
    writeBankTable(table);

    bool ran = false;
    QStringList marks, titles;
    QString fileSpec, caption;
    int firstCount = 0;
    whileOpen(
        [&](IMPORT& w) {
            caption = w.windowTitle();
            fileSpec = w.txtFileSpec->text();
            for (int c = 0; c < w.flxgLst->cols(); ++c) titles << w.flxgLst->text(0, c);
            EXPECT_EQ(w.ImpRows(), 4);
            EXPECT_TRUE(w.fraOptions->isVisible());
            EXPECT_FALSE(w.chkDtmChg->isVisible()) << "bank lines keep their dates";
            w.chkAdrKto->setChecked(false);
            ImpAdrKto = 0;
            {
                MsgScript boxes{{"Soll der Datenimport durchgeführt werden?", Answer::Yes},
                                {"Fehler-Log", Answer::Ok}};
                w.cmdKeys[3]->click();
                EXPECT_TRUE(boxes.done());
                if (boxes.done()) {
                    const QString log = boxes.seen()[1].text;
                    EXPECT_TRUE(log.contains("Buchungsdatum: 02.04.2026")) << qPrintable(log);
                    EXPECT_TRUE(log.contains("Bereits gebucht")) << qPrintable(log);
                }
            }
            for (int r = 1; r <= 4; ++r) marks << w.flxgLst->text(r, 4);
            firstCount = FIBU_F::JrnHead.Anz;
            // The second run passes over the imported rows; the others are tried again.
            MsgScript again{{"Soll der Datenimport durchgeführt werden?", Answer::Yes}, {"Fehler-Log", Answer::Ok}};
            w.cmdKeys[3]->click();
            EXPECT_TRUE(again.done());
            EXPECT_FALSE(again.seen().size() > 1 && again.seen()[1].text.contains("Miete")) << "imported rows skipped";
        },
        &ran);
    {
        MsgScript dialog{{"Import-Datei (BUF) öffnen", Answer::Ok, table, DialogRequest::FileOpen}};
        j->menuArray(5)->trigger(5);   // "Bank&umsätze Import"
        EXPECT_TRUE(dialog.done());
    }
    EXPECT_TRUE(ran);
    EXPECT_TRUE(caption.startsWith("Import Daten (BUF) - ")) << qPrintable(caption);
    EXPECT_TRUE(fileSpec.startsWith(table + " (")) << "the system's path: " << qPrintable(fileSpec);
    EXPECT_FALSE(fileSpec.contains('\\')) << qPrintable(fileSpec);
    EXPECT_EQ(titles, (QStringList{"BUCHUNGSTAG", "VERWENDUNGSZWECK", "BETRAG", "EMPFÄNGER", "Position/Status"}));
    EXPECT_EQ(marks, (QStringList{"importiert!", "importiert!", "- - -", "< = >"}));

    // The journal holds the receipt and the payment: -12,50 from the payables account
    // to the bank.
    std::vector<FIBU_F::JrnRecord> added;
    for (int i = before + 1; i <= before + 2; ++i) added.push_back(entryAt(3, i));
    ASSERT_EQ(entryCount(3), before + 2);
    EXPECT_EQ(added[0].Text.str().trimmed(), "ZE/Miete; März");
    EXPECT_DOUBLE_EQ(added[0].Betrag, 250);
    EXPECT_EQ(added[1].Text.str().trimmed(), "ZA/Büromaterial");
    FIBU_F::KplFile("load", 1, Year);
    EXPECT_EQ(added[1].Per, FIBU_U::FbkKonto("VRRK"));
    EXPECT_EQ(added[1].An, FIBU_U::ZekKonto("BANK"));
    EXPECT_DOUBLE_EQ(added[1].Betrag, 12.5);
    FIBU_F::KplFile("clear", 0, 0);
    // Checked with the journal closed: it keeps its month open while it is.
    books.win->setAttribute(Qt::WA_DeleteOnClose, false);
    books.win->close();
    delete books.win.data();
    FIBU_F::JrnFile("close", 0, 0, 0, 0);
    expectBooksAgree(FIBU_F::KplMax);
    (void)firstCount;
}

TEST(ImportWindow, LoadingDeletingAndTheMessages)
{
    JournalBooks books;
    rt::test::Restore<QString> impFile(CMNDLG::ImpFile), impDir(CMNDLG::ImpDir);
    const QString csv = books.data("konten.csv");
    rt::test::writeAll(csv, "\"BLZ\";\"Kontonummer\";\"Betrag\"\r\n\"1\";\"2\";\"3\"\r\n\"4\";\"5\";\"6\"\r\n");
    IMPORT w("KNN");
    EXPECT_EQ(w.windowTitle().left(20), "Import Daten (KNN) -");
    EXPECT_FALSE(w.fraOptions->isVisibleTo(&w)) << "no options for identifiers";
    EXPECT_GT(w.cboKnn[0]->count(), 0) << "the key lists are filled anyway";
    {
        MsgScript dialog{{"Import-Datei (KNN) öffnen", Answer::Ok, csv, DialogRequest::FileOpen}};
        w.cmdKeys_Click(1);
        EXPECT_TRUE(dialog.done());
    }
    EXPECT_EQ(w.flxgLst->text(0, 0), "BLZ");
    EXPECT_EQ(w.flxgLst->text(0, 1), "KONTONUMMER");
    EXPECT_EQ(w.Table.blzCol, 0);
    EXPECT_EQ(w.Table.ktoCol, 1);
    EXPECT_EQ(w.flxgLst->text(2, 3), "2") << "the status column holds the row number";
    EXPECT_TRUE(w.cmdKeys[3]->isEnabled());
    EXPECT_EQ(w.stbStatus->panelText(1), "Importdaten - Datensätze: 2 Datenfelder: 3");

    // Deleting both rows one by one: the titles stay, the buttons go off.
    for (int i = 0; i < 2; ++i) {
        w.flxgLst->setRow(1);
        MsgScript ask{{"Löschen von 1 Position(en)?", Answer::Yes}};
        w.cmdKeys_Click(2);
        EXPECT_TRUE(ask.done());
    }
    EXPECT_EQ(w.ImpRows(), 0);
    EXPECT_EQ(w.flxgLst->rows(), 2);
    EXPECT_EQ(w.flxgLst->text(0, 0), "BLZ");
    EXPECT_FALSE(w.cmdKeys[2]->isEnabled());
    EXPECT_FALSE(w.cmdKeys[3]->isEnabled());

    // A missing file, and a statement file while the statement mode is off.
    {
        MsgScript boxes{{"Import-Datei (KNN) öffnen", Answer::Ok, books.data("fehlt.csv"), DialogRequest::FileOpen},
                        {"Es wurden keine IMPORT-Daten gefunden!", Answer::Ok}};
        w.cmdKeys_Click(1);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(w.ImpRows(), 0);
    rt::test::writeAll(books.data("konto.sta"), "x");
    {
        MsgScript boxes{{"Import-Datei (KNN) öffnen", Answer::Ok, books.data("konto.sta"), DialogRequest::FileOpen},
                        {"FÜr FTAM-Dateien benötigen Sie einen FTAM-Converter!", Answer::Ok}};
        w.cmdKeys_Click(1);
        EXPECT_TRUE(boxes.done());
    }
    // Cancelled: nothing loaded, no file named.
    {
        MsgScript boxes{{"Import-Datei (KNN) öffnen", Answer::Cancel, "", DialogRequest::FileOpen}};
        w.cmdKeys_Click(1);
        EXPECT_TRUE(boxes.done());
    }
    EXPECT_EQ(CMNDLG::ImpFile, "");
    EXPECT_EQ(w.txtFileSpec->text(), "");
}

// No window of the program opens the product import: the registry does.
TEST(ImportWindow, ProductsThroughTheRegistry)
{
    JournalBooks books;
    Windows::Install();
    rt::test::Restore<QString> impFile(CMNDLG::ImpFile), impDir(CMNDLG::ImpDir);
    const QString tsv = books.data("produkte.tsv");
    rt::test::writeAll(tsv, "CODE\tARTIKEL\r\nP1\tSchraube\r\n");
    bool ran = false;
    QString mark;
    whileOpen(
        [&](IMPORT& w) {
            MsgScript boxes{{"Soll der Datenimport durchgeführt werden?", Answer::Yes}};
            w.HotKey('i');
            EXPECT_TRUE(boxes.done());
            mark = w.flxgLst->text(1, 2);
        },
        &ran);
    {
        MsgScript dialog{{"Import-Datei (LGR) öffnen", Answer::Ok, tsv, DialogRequest::FileOpen}};
        EXPECT_TRUE(Windows::Open(Windows::Target::IMPORT, "Import", "LGR"));
        EXPECT_TRUE(dialog.done());
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(mark, "importiert!");
    LGR_F::LgrReset();
}
