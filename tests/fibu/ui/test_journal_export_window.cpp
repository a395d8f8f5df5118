// The journal window's export commands: the proposed name, the export dialog, the file.
#include "Codec.h"
#include "JournalTestSupport.h"

#include <gtest/gtest.h>

using namespace fibutest;

// Runs three items of one menu command, each on its own fresh set of books. A scripted save dialog
// answers with a path in a new folder, and the file written there is read back for its title line
// and row count.
TEST(JournalExportWindow, ExtraMenuWritesTheChosenTable)
{
    struct Case { int item; const char* name; const char* title; } cases[] = {
        {0, "BUCHDAT001202603.tsv", "AdrTyp\tAdrCode\tAdrName\tPerKtoNr\tAnKtoNr\tBuText\tBuDatum\tBetrag\tUId\tWKZ"},
        {1, "BUCHDAT001202603.csv", "\"WKZ\";\"Umsatz\";\"SH\";\"BU\";\"Gegenkonto\";\"Buchungstext\";\"Datum\";\"Konto\""},
        {2, "BUCHDAT001202603.tsv",
         "AdrTyp\tAdrCode\tAdrName\tPerKtoNr\tAnKtoNr\tBuText\tBuDatum\tBrtBetrag\tUStBetrag\tNtoBetrag\tUId\tWKZ"},
    };
    for (const Case& c : cases) {
        JournalBooks b;
        FBJOURNL* w = b.open();
        const QString chosen = b.data(QString("out") + QString::number(c.item) + "/" + c.name);
        // QFile creates no missing folders, so the target's folder must exist before the export
        // opens its file.
        QDir().mkpath(QFileInfo(chosen).path());
        // The script has to stand before CmdExec, which raises the dialog while it runs.
        rt::test::MsgScript boxes{{"Datenexport nach", rt::Answer::Ok, chosen, rt::DialogRequest::FileSave}};
        w->CmdExec(5, c.item);
        // Ends the test if the dialog never came, since at(0) below needs a recorded request.
        ASSERT_TRUE(boxes.done()) << c.item;
        EXPECT_EQ(boxes.seen().at(0).defaultText, QString(c.name)) << "the proposed name";
        const QStringList lines = rt::fromCp1252(readAll(chosen)).split("\r\n");
        EXPECT_EQ(lines.value(0), QString(c.title)) << c.item;
        // split keeps the empty piece behind the final CR LF: with 5 entries, 1 title + 5 rows + 1
        // empty piece = 7.
        EXPECT_EQ(lines.size(), b.marchCount + 2) << "title, one row per entry, nothing after the last CR LF";
        EXPECT_EQ(w->State(), JState::List);
        EXPECT_TRUE(FIBU_F::JrnIsOpen()) << "the month stays open in the window";
    }
}
