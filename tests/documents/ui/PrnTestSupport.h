#pragma once
// The line-print layer on the document engine of DocuTest: a fixed-pitch print font so
// that character counts and widths agree, graphic lines off, printing without preview,
// the system texts and the client company of a small firm, and a fresh job.
#include "DocuTestSupport.h"

#include "MDT_F.h"
#include "QV_PRN.h"
#include "QV_Sys.h"

class PrnTest : public DocuTest {
protected:
    void SetUp() override
    {
        DocuTest::SetUp();
        QV_Sys::PrnFontName = QStringLiteral("DejaVu Sans Mono");
        QV_Sys::PrnFontSize = 9;
        docu.Unload();   // the engine's boxes take the print font when they are set up
        QV_Sys::PrnFrame = false;
        QV_Sys::PrnStdFlag = false;
        QV_Sys::SysVar = {};
        QV_Sys::SysVar[1] = QStringLiteral("Holzbau Ackermann GmbH");
        QV_Sys::SysVar[2] = QStringLiteral("Zimmerei und Dachdeckerei seit 1952 in Oberried");
        QV_Sys::SysVar[3] = QStringLiteral("Lindenweg 4");
        QV_Sys::SysVar[4] = QStringLiteral("79254 Oberried");
        QV_Sys::SysVar[5] = QStringLiteral("Tel. 07661 1234");
        QV_Sys::SysVar[6] = QStringLiteral("Sparkasse Hochschwarzwald");
        QV_Sys::SysVar[7] = QStringLiteral("IBAN DE12 6805 1004 0000 1234 56");
        QV_Sys::SysVar[8] = QStringLiteral("Amtsgericht Freiburg HRB 1234");
        QV_Sys::SysVar[9] = QStringLiteral("Holzbau Ackermann, Lindenweg 4, 79254 Oberried");
        MDT_F::Mdt = MDT_F::MdtRecord{};
        MDT_F::Mdt.Name = QStringLiteral("Hausverwaltung Brenner");
        MDT_F::Mdt.Zusatz = QStringLiteral("Inh. Eva Brenner");
        MDT_F::Mdt.Strasse = QStringLiteral("Marktplatz 7");
        MDT_F::Mdt.Ort = QStringLiteral("79098 Freiburg");
        MDT_F::MdtNr = 7;
        QV_PRN::PrnAbortReq = 0;
        QV_PRN::PrnBegin(0, QString(), false, false);
    }
    void TearDown() override
    {
        DocuBuf.clear();
        DocuTest::TearDown();
    }

    // The body's text with the engine's paragraph breaks as CR LF, as the buffer wrote it.
    QString bodyText() const { return docu.rtfDocuSpace.text().replace(QChar('\n'), QStringLiteral("\r\n")); }
};
