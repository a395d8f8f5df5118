#pragma once
// The document engine in a known state for each test: the page set-up 20/20/20/16 mm,
// the print font 9 points, portrait, and the printer writing to a PDF file of the test.
// The program settings a test changes are put back when it ends.
#include "RichTextChecks.h"
#include "CommonDialogs.h"
#include "PdfSupport.h"
#include "PrintDevice.h"
#include "PrnGlobals.h"
#include "QVPRNDOCU.h"
#include "QV_Sys.h"
#include "TestSupport.h"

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

    rt::test::ScopedProgramSettings settings;   // print set-up, system texts, client company
    pdf::ScopedOutput printerOutput;            // the output SetUp sets goes with the test
    QTemporaryDir tmp;
    QVPRNDOCU& docu = QVPRNDOCU::instance();
};

using rt::test::expectRun;
using rt::test::RunCheck;
