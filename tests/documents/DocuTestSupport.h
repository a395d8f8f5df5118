#pragma once
// The document engine in a known state for each test: the page set-up 20/20/20/16 mm,
// the print font 9 points, portrait, and the printer writing to a PDF file of the test.
#include "CommonDialogs.h"
#include "PrintDevice.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QV_Sys.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QTemporaryDir>

#include <optional>

class DocuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QV_Sys::PrnPage = {0, 20, 20, 0, 20, 16, 0, 1, 1, 9};
        QV_Sys::PrnFontName = QStringLiteral("Lucida Console");
        QV_Sys::PrnFontSize = 9;
        PrnCopies = 0;
        Printer().KillDoc();
        rt::printer().setOutputFormat(QPrinter::PdfFormat);
        rt::printer().setOutputFileName(tmp.filePath("out.pdf"));
        Printer().SetOrientation(1);
        docu.Unload();
        docu.VarScanPos = 0;
        docu.PrntParmsSet(1, 0);
    }
    void TearDown() override
    {
        Printer().KillDoc();
        docu.Unload();
    }

    QTemporaryDir tmp;
    QVPRNDOCU& docu = QVPRNDOCU::instance();
};

// Expected character format of the text piece found in a box; unset fields are not checked.
struct RunCheck {
    const char* text;
    std::optional<bool> bold = {}, italic = {}, underline = {}, strike = {};
    std::optional<int> raise = {};
    std::optional<double> size = {};
};

inline void expectRun(const rt::RichText& box, const RunCheck& r, const std::string& where)
{
    const QString t = QString::fromUtf8(r.text);
    const int p = box.find(t, 0, true);
    ASSERT_GE(p, 0) << where << ": " << r.text;
    const rt::CharFormat f = box.charFormat(p, int(t.size()));
    const std::string w = where + ": \"" + r.text + "\"";
    if (r.bold) { EXPECT_EQ(f.bold, r.bold) << w; }
    if (r.italic) { EXPECT_EQ(f.italic, r.italic) << w; }
    if (r.underline) { EXPECT_EQ(f.underline, r.underline) << w; }
    if (r.strike) { EXPECT_EQ(f.strike, r.strike) << w; }
    if (r.raise) { EXPECT_EQ(f.raise, r.raise) << w; }
    if (r.size) { EXPECT_EQ(f.size, r.size) << w; }
}
