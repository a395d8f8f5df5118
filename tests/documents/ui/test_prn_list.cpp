// Whole print jobs through the line-print layer, read back from the printed PDF: a list
// of three pages with its page header on each, the preview switch of the job's end, and
// a letter whose letterhead the preview prints as the direct print does.
#include "PrnTestSupport.h"

#include "ADR_F.h"
#include "ADR_U_print.h"
#include "PdfSupport.h"
#include "QVPRNDOCUWindow.h"
#include "QV_STD.h"
#include "TestSupport.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

using namespace QV_PRN;

namespace {

class PrnJob : public PrnTest {
protected:
    QString out() const { return tmp.filePath("out.pdf"); }

    // Shows the preview that `run` opens and runs `steps` in it; true when it was shown.
    bool previewWith(const std::function<void()>& run, const std::function<void(QVPRNDOCUWindow*)>& steps = {})
    {
        bool shown = false;
        QTimer timer;   // goes with this call when no preview comes
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QVPRNDOCUWindow* w = docu.Window();
            shown = w->isVisible() && w->isModal();
            if (steps) steps(w);
            if (w->isVisible()) w->close();
        });
        timer.start(0);
        run();
        return shown;
    }

    // A chart of accounts as the list printers write it: firm lines and list header on
    // every page, a row per account, a closing rule.
    void chartList(int rows, const QString& title = "Kontenplan|2026")
    {
        PrnCopies = 0;
        PrnDlgOk = -1;   // the print-copies dialog was confirmed
        PrnBegin(0, QString(), false, false);
        int free = 0;
        ADR_U::PrnPageHeader(free);
        PrnHeader(0, title, "15.03.2026", true, "Konto Bezeichnung", 3);
        for (int i = 1; i <= rows; ++i) {
            if (ADR_U::PrnNewPage(1)) PrnHeader(0, title, "15.03.2026", true, "Konto Bezeichnung", 3);
            const QString name = QStringLiteral("Konto Nummer %1").arg(i);
            PrnText(0, QV_STD::StrFormat(">", 5, QString::number(1000 + i)) + " ", 0);
            PrnText(0, QV_STD::StrFormat("<", 32, name), 1, Text::Literal);
        }
        PrnRule(3, 38, "-");
        // The list printers' own hand-over, then the end of the job.
        docu.DocuAdd(DocuBuf);
        DocuBuf.clear();
        docu.DocuCVQV(true);
    }
};

} // namespace

TEST_F(PrnJob, ThreePageListWithItsHeaderOnEachPage)
{
    chartList(150);
    EXPECT_EQ(PrnPageNo, 3);
    PrnEnd(0);   // PrnStdFlag off: printed at once
    ASSERT_EQ(pdf::pages(out()), 3);
    for (int page = 1; page <= 3; ++page) {
        const QString t = pdf::text(out(), page);
        const std::string w = "page " + std::to_string(page);
        EXPECT_TRUE(t.contains("Holzbau Ackermann GmbH")) << w;
        EXPECT_TRUE(t.contains("Kontenplan")) << w;
        EXPECT_TRUE(t.contains("Mandant 007: Hausverwaltung Brenner")) << w;
        EXPECT_TRUE(t.contains("15.03.2026")) << w;
        EXPECT_TRUE(t.contains("Bezeichnung")) << w;
        EXPECT_FALSE(t.contains("$NEWPAGE")) << w;
        EXPECT_FALSE(t.contains("$ELITE")) << w;
    }
    // A page is full after 60 lines; pages 2 and 3 begin with four free lines.
    auto has = [&](int page, int n) {
        return pdf::text(out(), page).contains(QRegularExpression(QStringLiteral("Konto Nummer %1\\b").arg(n)));
    };
    EXPECT_TRUE(has(1, 1));
    EXPECT_TRUE(has(1, 61));
    EXPECT_FALSE(has(2, 61));
    EXPECT_TRUE(has(2, 62));
    EXPECT_TRUE(has(2, 118));
    EXPECT_TRUE(has(3, 119));
    EXPECT_TRUE(has(3, 150));
}

// What the page model counts as one page prints on one sheet, whatever the height of
// the list header above the rows.
TEST_F(PrnJob, AFullPageFitsOnOneSheetUnderATallHeader)
{
    for (const QString& title : {QString("Kontenplan|2026"), QString("Kontenplan|2026\nZweite Titelzeile")}) {
        QFile::remove(out());
        chartList(61, title);
        ASSERT_EQ(PrnPageNo, 1) << title.toStdString();
        PrnEnd(0);
        ASSERT_EQ(pdf::pages(out()), 1) << title.toStdString();
        const QString t = pdf::text(out(), 1);
        EXPECT_TRUE(t.contains(QRegularExpression("Konto Nummer 61\\b"))) << title.toStdString();
        EXPECT_TRUE(t.contains("Bezeichnung")) << title.toStdString();
    }
}

// The list header of each page carries that page's number: every sheet prints the
// header that was in force while its page was written, not the last page's.
TEST_F(PrnJob, EachPageKeepsItsOwnPageNumber)
{
    chartList(150);
    PrnEnd(0);
    ASSERT_EQ(pdf::pages(out()), 3);
    const QString first = pdf::text(out(), 1);
    EXPECT_FALSE(first.contains("Seite:")) << first.toStdString();
    EXPECT_TRUE(first.contains("15.03.2026"));
    EXPECT_TRUE(pdf::text(out(), 2).contains(QRegularExpression("Seite:\\s+2\\s+-\\s+15\\.03\\.2026")));
    EXPECT_TRUE(pdf::text(out(), 3).contains(QRegularExpression("Seite:\\s+3\\s+-\\s+15\\.03\\.2026")));
    EXPECT_FALSE(pdf::text(out(), 2).contains("Seite: 3"));
}

TEST_F(PrnJob, EndOfJobPreviewSwitch)
{
    struct Case { int preview; bool stdFlag; bool shown; } cases[] = {
        {-1, false, true}, {0, true, true}, {-1, true, true}, {0, false, false},
    };
    for (const Case& c : cases) {
        QFile::remove(out());
        QV_Sys::PrnStdFlag = c.stdFlag;
        chartList(10);
        const bool shown = previewWith([&] { PrnEnd(c.preview); });
        EXPECT_EQ(shown, c.shown) << c.preview << "/" << c.stdFlag;
        // Closed without printing, the preview prints nothing; printing at once does.
        EXPECT_EQ(pdf::pages(out()), c.shown ? 0 : 1) << c.preview << "/" << c.stdFlag;
    }
}

TEST_F(PrnJob, LetterPrintedFromThePreviewAsDirectly)
{
    auto letter = [&] {
        QV_STD::BitSet(MDT_F::Mdt.ParmBits, 8);
        PrnBegin(0, QString(), false, false);
        ADR_U::PrnLetterHead(true);
        ADR_F::AdrRecord adr;
        adr.Anrede = QStringLiteral("Herrn");
        adr.Vorname = QStringLiteral("Jonas");
        adr.Name = QStringLiteral("Dollar $FON>Mann");
        adr.Strasse = QStringLiteral("Am Bach 2");
        adr.Ort = QStringLiteral("79117 Freiburg");
        ADR_U::PrnAdrBlock(1, adr, "15.03.2026");
        PrnTextBlock(16, "Mahnung", "Rechnung 2026-0042", 40);
        const QStringList form{"", "Sehr geehrter Herr Mann,", "bitte zahlen Sie $BETRAG Euro."};
        int code = 1;
        QString placeholder;
        ADR_U::PrnFormPos = {};
        while (ADR_U::PrnFormStep(code, form, 2, placeholder) == 2) PrnField(0, "250,00");
    };

    letter();
    PrnEnd(0);
    ASSERT_EQ(pdf::pages(out()), 1);
    const QString direct = pdf::text(out(), 1);
    for (const char* t : {"Hausverwaltung Brenner", "Inh. Eva Brenner", "Marktplatz 7", "79098 Freiburg",
                          "Hausverwaltung Brenner, Marktplatz 7, 79098 Freiburg", "Dollar $FON>Mann",
                          "Datum: 15.03.2026", "Mahnung", "bitte zahlen Sie 250,00 Euro.", "Sparkasse Hochschwarzwald"})
        EXPECT_TRUE(direct.contains(t)) << t << "\n" << direct.toStdString();
    EXPECT_FALSE(direct.contains("Lindenweg"));
    EXPECT_FALSE(direct.contains("Oberried"));

    QFile::remove(out());
    letter();
    QV_Sys::PrnStdFlag = true;
    EXPECT_TRUE(previewWith([&] { PrnEnd(0); }, [](QVPRNDOCUWindow* w) { w->cmdPrint->click(); }));
    ASSERT_EQ(pdf::pages(out()), 1);
    EXPECT_EQ(pdf::text(out(), 1).toStdString(), direct.toStdString());
}
