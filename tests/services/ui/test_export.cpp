/*
 * Drives the common dialogs and the export writer without a user at the screen. A MsgScript lists
 * the boxes and dialogs in the order they are expected, with the answer to give, and keeps each
 * request so that its title, folder, flags or filter can be checked. A ScopedDialogHandler does
 * the same job where the reply has to carry extra values such as a font or a number of copies.
 * Results come back through reference arguments and through globals of CMNDLG and QV_Sys, which
 * the tests put back with Restore.
 */
#include "CMNDLG_dialogs.h"
#include "CommonDialogs.h"
#include "Paths.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using rt::Answer;
using rt::DialogRequest;
using rt::test::MsgScript;

namespace {
// Gives an empty array when the file can't be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Creates the file with a little old content, so that the overwrite question has something to ask
// about.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("alt");
}
} // namespace

TEST(CmnDlgFilters, OpenAndSaveFiltersAsTheDialogsGetThem)
{
    // A bare pattern gets the description "Standard" in front, a filter that already has its "|"
    // is taken over unchanged, and an empty one is replaced by a full default list. The bare
    // pattern gains the document types for saving but not for opening.
    struct Case {
        QString given, open, save;
    } cases[] = {
        {"*.tsv", "Standard (*.tsv)|*.tsv|Alle Dateien (*.*)|*.*",
         "Standard (*.tsv)|*.tsv|Dokumente (*.rtf;*.txt)|*.rtf;*.txt|Alle Dateien (*.*)|*.*"},
        {"Tabelle (*.qvx)|*.qvx", "Tabelle (*.qvx)|*.qvx|Alle Dateien (*.*)|*.*",
         "Tabelle (*.qvx)|*.qvx|Alle Dateien (*.*)|*.*"},
        {"",
         "Dokumente (*.rtf;*.txt)|*.rtf;*.txt|Formatierte Dokumente (*.rtf)|*.rtf|Ascii Dokumente (*.txt)|*.txt|"
         "Alle Dateien (*.*)|*.*",
         "Dokumente (*.rtf)|*.rtf|ASCII Texte (*.txt)|*.txt|Standard Dokumente (*.rtf;*.txt)|*.rtf;*.txt|"
         "Alle Dateien (*.*)|*.*"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMNDLG::OpenFilter(c.given), c.open) << c.given.toStdString();
        EXPECT_EQ(CMNDLG::SaveFilter(c.given), c.save) << c.given.toStdString();
    }
    // The filter string alternates descriptions and patterns; the list for the dialog holds just
    // the descriptions.
    EXPECT_EQ(rt::filterDescriptions(CMNDLG::OpenFilter("*.tsv")),
              (QStringList{"Standard (*.tsv)", "Alle Dateien (*.*)"}));
}

TEST(CmnDlgFiles, OpenDialogTakesFolderWithoutBackslashAndGivesNameAndFolder)
{
    rt::test::TempDataDir dir;
    QDir().mkpath(dir.path("DATA/IMPORT"));
    QString name = "*.tsv", folder = dir.data() + "\\";
    // The start value 99 is neither 0 nor -1, so the check below proves that the dialog call has
    // set the flag.
    int cancelled = 99;
    {
        // An entry names the expected title, the answer, the path the user is taken to have picked
        // and the kind of dialog.
        MsgScript s{{"Import", Answer::Ok, dir.path("DATA/IMPORT/bank.tsv"), DialogRequest::FileOpen}};
        CMNDLG::FileOpenDlg(name, folder, "*.tsv", "Import", 0, cancelled);
        EXPECT_EQ(s.seen()[0].directory, dir.data());
        // The fifth argument decides about missing files: with 0 the dialog insists on an existing
        // file, with 1 it offers to create one.
        EXPECT_EQ(s.seen()[0].flags, DialogRequest::MustExist);
    }
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(name, "bank.tsv");
    EXPECT_EQ(folder, dir.path("DATA/IMPORT"));

    // Cancel: flag -1, the caller's name kept, the folder only loses its backslash.
    name = "x.rtf";
    folder = dir.data() + "\\";
    {
        MsgScript s{{"Öffnen", Answer::Cancel, "", DialogRequest::FileOpen}};
        CMNDLG::FileOpenDlg(name, folder, "", "", 1, cancelled);   // default title
        EXPECT_EQ(s.seen()[0].flags, DialogRequest::PromptCreate);
        EXPECT_EQ(s.seen()[0].defaultText, "x.rtf");
    }
    EXPECT_EQ(cancelled, -1);
    EXPECT_EQ(name, "x.rtf");
    EXPECT_EQ(folder, dir.data());

    MsgScript s{{"Sichern als ...", Answer::Cancel, "", DialogRequest::FileSave}};
    CMNDLG::FileSaveDlg(name, folder, "", "", 0, cancelled);
    EXPECT_EQ(cancelled, -1);
}

TEST(CmnDlgExport, ExistingFileIsOverwrittenOnlyAfterYes)
{
    rt::test::TempDataDir dir;
    touch(dir.path("DATA/KPL.tsv"));
    QString name = "KPL.tsv", folder = dir.data();
    {
        // The answer No leads back to the file dialog instead of ending the export, so the script
        // needs the dialog and the question twice before Yes lets ExportDlg return 1.
        MsgScript s{{"Datenexport nach", Answer::Ok, dir.path("DATA/KPL.tsv"), DialogRequest::FileSave},
                    {"Die Export-Datei KPL.tsv existiert!\r\nSoll die Datei überschrieben werden?", Answer::No},
                    {"Datenexport nach", Answer::Ok, dir.path("DATA/KPL.tsv"), DialogRequest::FileSave},
                    {"existiert!", Answer::Yes}};
        EXPECT_EQ(CMNDLG::ExportDlg(name, folder), 1);
        EXPECT_EQ(s.seen()[0].filter, CMNDLG::SaveFilter(CMNDLG::ExportFilter));
        EXPECT_EQ(s.seen()[1].title, "Datei speichern");
        // The second button, No, is the default, so a hasty Enter does not overwrite the file.
        EXPECT_EQ(s.seen()[1].style, rt::YesNo | rt::DefaultButton2);
        EXPECT_EQ(s.seen()[2].defaultText, "KPL.tsv");   // the dialog comes back with the name
    }
    {
        MsgScript s{{"Datenexport nach", Answer::Ok, dir.path("DATA/NEU.csv"), DialogRequest::FileSave}};
        EXPECT_EQ(CMNDLG::ExportDlg(name, folder), 1);   // a new file needs no question
        EXPECT_EQ(name, "NEU.csv");
    }
    MsgScript s{{"Datenexport nach", Answer::Cancel, "", DialogRequest::FileSave}};
    EXPECT_EQ(CMNDLG::ExportDlg(name, folder), 0);
}

TEST(CmnDlgExport, CsvFieldsAreQuotedWithInnerQuotesDoubled)
{
    rt::test::TempDataDir dir;
    const QString path = dir.data() + "\\LISTE.CSV";
    // Index 0 of the arrays is not written; the fields start at 1. The count of 2 passed to
    // ExportWrite also keeps "nicht" at index 3 out of the file.
    QStringList titles{"", "Name", "Ort", "nicht"};
    QStringList row{"", "Meier; \"Der Große\"", "Köln"};
    // "init" opens the file and writes the titles, "data" adds one row per call and "clear" ends
    // the export. The file is read back after that.
    EXPECT_EQ(CMNDLG::ExportWrite("init", path, titles, 2), 1);
    EXPECT_EQ(CMNDLG::ExportWrite("data", path, row, 2), 1);
    EXPECT_EQ(CMNDLG::ExportWrite("clear", path, row, 0), 1);
    // The fields are joined by semicolons, and the semicolon inside the name does no harm because
    // the field is quoted. The literal is split after \xDF because the following "e" would
    // otherwise be read as another hex digit.
    EXPECT_EQ(readAll(dir.path("DATA/LISTE.CSV")),
              QByteArray("\"Name\";\"Ort\"\r\n\"Meier; \"\"Der Gro\xDF" "e\"\"\";\"K\xF6ln\"\r\n"));
}

TEST(CmnDlgExport, WindowsTextIsNeverConvertedDosTextOnlyWhenSaidSo)
{
    rt::test::TempDataDir dir;
    const QString path = dir.data() + "\\LISTE.tsv";
    QStringList titles{"", "Text"};
    // á, š and „ are Windows letters: the DOS conversion would turn them into others.
    QStringList win{"", QString::fromUtf8("Beják Šuster „Zitat“")};
    QStringList dos{"", QString("M") + QChar(0x81) + "ller"};   // the DOS code of ü, read as Windows
    ASSERT_EQ(CMNDLG::ExportWrite("init", path, titles, 1), 1);
    ASSERT_EQ(CMNDLG::ExportWrite("data", path, win, 1), 1);
    // The last argument asks for the DOS conversion, which turns 0x81 into ü, byte 0xFC in the
    // file. The row before goes without it: its á is byte 0xE1, which the conversion would take
    // for ß.
    ASSERT_EQ(CMNDLG::ExportWrite("data", path, dos, 1, true), 1);
    CMNDLG::ExportWrite("clear", path, win, 0);
    EXPECT_EQ(readAll(dir.path("DATA/LISTE.tsv")),
              QByteArray("Text\r\nBej\xE1k \x8Auster \x84Zitat\x93\r\nM\xFCller\r\n"));
    EXPECT_EQ(win[1], QString::fromUtf8("Beják Šuster „Zitat“"));
    EXPECT_EQ(dos[1], QString::fromUtf8("Müller"));   // converted in the caller's array
}

TEST(CmnDlgExport, WritingWithoutOpenFileOrUnknownActionGivesZero)
{
    rt::test::TempDataDir dir;
    QStringList row{"", "a"};
    // Closes whatever an earlier export may have left open, since the next call is meant to find
    // no open file.
    CMNDLG::ExportWrite("clear", "", row, 0);
    EXPECT_EQ(CMNDLG::ExportWrite("data", dir.data() + "\\X.tsv", row, 1), 0);
    EXPECT_EQ(CMNDLG::ExportWrite("append", dir.data() + "\\X.tsv", row, 1), 0);
}

TEST(CmnDlgFont, ChoiceGoesToThePrintFontVariablesOnlyOnOk)
{
    // Restore sets a known value for the test and puts the earlier one back at the end. The ones
    // without a second argument just keep the present value for that.
    rt::test::Restore fontName(QV_Sys::PrnFontName, "Lucida Console");
    rt::test::Restore fontSize(QV_Sys::PrnFontSize, 9);
    rt::test::Restore fontBold(CMNDLG::PrnFontBold);
    rt::test::Restore fontItalic(CMNDLG::PrnFontItalic);
    rt::test::Restore fontUnderline(CMNDLG::PrnFontUnderline);
    {
        MsgScript s{{"Schriftart", Answer::Cancel, "", DialogRequest::Font}};
        CMNDLG::FontDlg();
        // Fixed-pitch scalable fonts of 5 to 14 points, starting from the print font.
        EXPECT_EQ(s.seen()[0].flags, DialogRequest::FixedPitchOnly | DialogRequest::ScalableOnly);
        // The request carries name and size at index 0 and 1, and the size limits from index 5 on.
        EXPECT_EQ(s.seen()[0].extra.mid(0, 2), (QStringList{"Lucida Console", "9"}));
        EXPECT_EQ(s.seen()[0].extra.mid(5), (QStringList{"5", "14"}));
    }
    EXPECT_EQ(QV_Sys::PrnFontSize, 9);
    {
        rt::test::ScopedDialogHandler chooser([](const DialogRequest&) {
            // The reply lists name, size and then the style flags. The "1" at index 2 is what sets
            // PrnFontBold below.
            return rt::DialogReply{Answer::Ok, "Courier New", {"Courier New", "6", "1", "0", "0"}};
        });
        CMNDLG::FontDlg();
    }
    EXPECT_EQ(QV_Sys::PrnFontName, "Courier New");
    EXPECT_EQ(QV_Sys::PrnFontSize, 6);   // holds until the next load raises it to 8
    EXPECT_TRUE(CMNDLG::PrnFontBold);
}

TEST(CmnDlgPrinter, ModeZeroIsTheSetUpModeOneGivesTheCopiesBack)
{
    // Mode 0 shows the printer set-up and leaves the copies at 2. Mode 1 shows the print dialog
    // and takes over the number in its reply.
    int mode = 0, copies = 2, result = 99;
    {
        MsgScript s{{"Druckereinrichtung", Answer::Ok, "", DialogRequest::PrinterSetup}};
        CMNDLG::PrinterDlg(mode, copies, result);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(copies, 2);
    mode = 1;
    {
        rt::test::ScopedDialogHandler fourCopies([](const DialogRequest& r) {
            EXPECT_EQ(r.kind, DialogRequest::Printer);
            return rt::DialogReply{Answer::Ok, {}, {"4"}};
        });
        CMNDLG::PrinterDlg(mode, copies, result);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(copies, 4);
    MsgScript s{{"Drucken", Answer::Cancel, "", DialogRequest::Printer}};
    CMNDLG::PrinterDlg(mode, copies, result);
    // After Cancel the result is -1 and the copies keep the 4 from the call before.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(copies, 4);
}

TEST(CmnDlgDocument, PresetNameOpensTheEditorAtOnceOtherwiseTheOpenDialogFirst)
{
    rt::test::TempDataDir dir;
    int runs = 0, context = 0;
    rt::test::Restore<std::function<void(int)>> editor(CMNDLG::DocEditorRun, [&](int help) {
        ++runs;
        context = help;
        EXPECT_EQ(CMNDLG::TxtEdFile, "MAHN1.rtf");
        CMNDLG::TxtEdFile = "MAHN1neu.rtf";   // the editor may save under another name
        CMNDLG::TxtEdRet = 1;
    });
    QString folder = dir.data(), name = "MAHN1.rtf";
    int help = 55000;
    EXPECT_EQ(CMNDLG::DocOpenDlg(folder, name, "", help), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(context, 55000);
    EXPECT_EQ(name, "MAHN1neu.rtf");

    // The name now holds "MAHN1neu.rtf", which would open the editor at once; only an empty name
    // brings up the open dialog.
    name.clear();
    {
        MsgScript s{{"Document öffnen", Answer::Cancel, "", DialogRequest::FileOpen}};
        EXPECT_EQ(CMNDLG::DocOpenDlg(folder, name, "", help), 0);
        EXPECT_EQ(s.seen()[0].flags, DialogRequest::PromptCreate);
    }
    // A cancelled dialog must not start the editor, so the counter still stands at 1.
    EXPECT_EQ(runs, 1);
    {
        MsgScript s{{"Document öffnen", Answer::Ok, dir.path("DATA/MAHN1.rtf"), DialogRequest::FileOpen}};
        EXPECT_EQ(CMNDLG::DocOpenDlg(folder, name, "", help), 1);
    }
    EXPECT_EQ(runs, 2);
}
