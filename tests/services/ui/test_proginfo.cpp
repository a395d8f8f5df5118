/*
 * Checks the program information box and the manifest file that selects the window style. The box
 * text is caught by a MsgScript, split at CR LF and compared line by line, with the directories
 * taken from the path functions of QV_FIL. For the manifest the text is checked first, then the
 * round of writing and deleting the file, whose mere presence decides which style name is given.
 * The style belongs to the whole application, so the test puts it back.
 */
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_Sys.h"
#include "QV_Sys_window.h"
#include "TestSupport.h"
#include "dlgCmnDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QStyle>

using rt::test::MsgScript;

TEST(ProgInfo, VersionCarriesTheBuildStampOfTheProgramFileDate)
{
    // The stamp is the year counted from 1900 in three digits, then the month in two; the day
    // plays no part. January 2010 gives 110 and 01, so "11001", and December 1999 gives 099 and
    // 12.
    struct Case {
        QDate date;
        QString stamp;
    } cases[] = {
        {QDate(2010, 1, 15), "11001"},
        {QDate(1999, 12, 31), "09912"},
        {QDate(2026, 12, 14), "12612"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QV_Sys::VersionText(c.date), QString("%1.%2.%3.%4")
                                                   .arg(QV_Sys::VerMajor)
                                                   .arg(QV_Sys::VerMinor, 2, 10, QChar('0'))
                                                   .arg(QV_Sys::VerRevision, 2, 10, QChar('0'))
                                                   .arg(c.stamp));
    EXPECT_EQ(QV_Sys::VersionText(QDate(2010, 1, 15)), "8.10.02.11001");
}

TEST(ProgInfo, BoxShowsProductVersionOriginAndDirectories)
{
    rt::test::TempDataDir dir;
    MsgScript s{{"Software Information", rt::Answer::Ok}};
    {
        // A relative data path makes the box show it below the program directory, as the last
        // check of the directories expects.
        rt::test::Restore dataPath(QV_Sys::DataPath, "DATA\\");
        // The "1.0" passed here does not reach the version line, which shows the program's own
        // 8.10.02.
        QV_Sys::ProgInfo(2, "egal", "QVTEXT", "1.0", 0);
    }
    ASSERT_EQ(s.seen().size(), 1u);
    const rt::DialogRequest& box = s.seen()[0];
    EXPECT_EQ(box.style, rt::OkOnly | rt::Information | rt::HelpButton);
    EXPECT_EQ(box.helpContext, 0);
    const QStringList lines = box.text.split("\r\n");
    ASSERT_EQ(lines.size(), 7);   // six lines, each ended by CR LF
    EXPECT_EQ(lines[0], "Software:     \t" + QV_Sys::ProductName());
    // Start and end of the line are checked apart, because the stamp between them depends on the
    // date of the program file.
    EXPECT_TRUE(lines[1].startsWith("Version:      \t8.10.02."));
    EXPECT_TRUE(lines[1].endsWith("  -  (QVTEXT)"));
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Verzeichnisse");
    // Shown the native way, without a backslash.
    const QString prog = QV_FIL::PathSlash(QV_FIL::PathFull("")).replace(QChar('\\'), QChar('/'));
    EXPECT_EQ(lines[4], "Software:     \t" + prog);
    EXPECT_EQ(lines[5], "Daten:        \t" + prog + "DATA/");
    EXPECT_FALSE(box.text.contains(QChar('\\')));
    EXPECT_EQ(lines[6], "");
}

TEST(ProgInfo, WindowsShowTheSameBoxWithTheirName)
{
    rt::test::TempDataDir dir;
    rt::test::Restore dataPath(QV_Sys::DataPath, "DATA\\");
    MsgScript s{{"Software Information", rt::Answer::Ok}, {"Software Information", rt::Answer::Ok}};
    // The short form with just the window name has to give the same text as the long one, so two
    // equal boxes are scripted.
    QV_Sys::ProgInfo("FBJOURNL");
    QV_Sys::ProgInfo(2, "egal", "FBJOURNL", "1.0", 0);
    ASSERT_EQ(s.seen().size(), 2u);
    EXPECT_EQ(s.seen()[0].text, s.seen()[1].text);
    EXPECT_TRUE(s.seen()[0].text.contains("  -  (FBJOURNL)\r\n"));
}

TEST(Manifest, TextNamesProgramAndVersion)
{
    const QStringList lines = dlgCmnDlg::ManifestText("Buchung", 8, 10, 2).split("\r\n");
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)");
    EXPECT_EQ(lines[1], R"(<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">)");
    EXPECT_EQ(lines[2], R"(<assemblyIdentity  type="win32" processorArchitecture="*" version="8.1.0.2" name="Buchung" />)");
    EXPECT_EQ(lines[5], R"(<assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0" )"
                        R"(language="*" processorArchitecture="*" publicKeyToken="6595b64144ccf1df"/>)");
    EXPECT_EQ(lines[8], "</assembly>");
    EXPECT_TRUE(dlgCmnDlg::ManifestText("Buchung", 8, 5, 2).contains(R"(version="8.0.5.2")"));
    // Without a line break at the end the split above gives nine parts, with no empty tenth one.
    EXPECT_FALSE(dlgCmnDlg::ManifestText("Buchung", 8, 10, 2).endsWith("\n"));
}

TEST(Manifest, WrittenAndDeletedItSwitchesTheStyleForTheNextStart)
{
    rt::test::TempDataDir dir;
    const QString path = dlgCmnDlg::ManifestPath();
    EXPECT_EQ(path, dir.program() + "/" + dlgCmnDlg::ProgramName() + ".exe.manifest");
    EXPECT_FALSE(dlgCmnDlg::ManifestExist());
    // Without the manifest the style name is "Windows"; once the file exists it is "Fusion".
    EXPECT_EQ(dlgCmnDlg::StyleName(), "Windows");
    dlgCmnDlg::InitManifest();
    dlgCmnDlg::InitManifest();   // replaces, does not append
    ASSERT_TRUE(dlgCmnDlg::ManifestExist());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Comparing the whole content shows that the second InitManifest has not doubled the text.
    EXPECT_EQ(f.readAll(), dlgCmnDlg::ManifestText().toLatin1());
    f.close();
    EXPECT_EQ(dlgCmnDlg::StyleName(), "Fusion");
    // The name of the present style is captured here, before InitCommon changes it. Without the
    // way back, later tests in the same process would run in Fusion.
    rt::test::OnScopeExit styleBack([before = QApplication::style()->name()] {
        QApplication::setStyle(before);
    });
    dlgCmnDlg::InitCommon();
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
    dlgCmnDlg::ClearManifest();
    dlgCmnDlg::ClearManifest();   // a missing file is no fault
    EXPECT_FALSE(dlgCmnDlg::ManifestExist());
    EXPECT_EQ(dlgCmnDlg::StyleName(), "Windows");
}
