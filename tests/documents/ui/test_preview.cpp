// The print preview: opened modally on a finished document, it shows the sheets the
// printer prints, steps through them with its scroll bar, prints from its button and
// discards an unprinted job when it is closed.
#include "Codec.h"
#include "Controls.h"
#include "DocuTestSupport.h"
#include "PdfSupport.h"
#include "QVPRNDOCUWindow.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class Preview : public DocuTest {
protected:
    // The fixture list: 90 rows that run over two sheets, a page-break line, a sum part.
    void build(int orientation = 1)
    {
        QFile f(rt::test::testData("preview.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        DocuBuf = rt::fromCp1252(f.readAll());
        docu.DocuClear();
        docu.PrntParmsSet(orientation, 0);
        docu.DocuParmsSet("", true, true, 15, 12);
        docu.DocuAddHeader("$FON>Muster GmbH$FOFF>\r\nListe der Posten", true);
        docu.DocuAddFooter("Seite der Liste");
        docu.DocuAdd(DocuBuf);
        docu.DocuCVQV(false);
    }
    // Shows the preview modally and runs `steps` while it is open.
    void showWith(const std::function<void(QVPRNDOCUWindow*)>& steps)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            QVPRNDOCUWindow* w = docu.Window();
            steps(w);
            if (w->isVisible()) w->close();   // a failed step must not leave it open
        });
        docu.Show();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(docu.Window()->isVisible());
    }
    QString out() const { return tmp.filePath("out.pdf"); }
};

// Dark pixels in a sheet of the painted paper: printed text shows there.
int inkOn(QVPRNDOCUWindow* w, int sheet)
{
    const QImage img = w->picPaper->grab().toImage();
    const int top = rt::toPx(w->SheetTop(sheet)), bottom = rt::toPx(w->SheetTop(sheet + 1) - 120);
    int ink = 0;
    for (int y = std::max(0, top); y < std::min(img.height(), bottom); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++ink;
    return ink;
}

} // namespace

TEST_F(Preview, OpensStepsThroughItsSheetsAndPrints)
{
    build();
    showWith([&](QVPRNDOCUWindow* w) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->isModal());
        EXPECT_EQ(w->windowTitle(), QString("Druckvorschau - Quorvane ZEPHANY"));
        EXPECT_EQ(w->cmdPrint->text(), QString(" Drucken"));
        EXPECT_EQ(w->cmdClose->text(), QString(" Abbruch"));
        EXPECT_TRUE(w->lblInfo->text().startsWith("Drucker: \t\tPDF\nAusdrucke: \t1\n"));

        // two sheets of rows, one of the sum, on an A4 paper one under the other
        ASSERT_EQ(w->SheetCount(), 3);
        EXPECT_EQ(w->picPaper->width(), rt::toPx(11907));
        EXPECT_NEAR(w->picPaper->height(), rt::toPx(3 * 16840 + 2 * 120), 1);
        EXPECT_EQ(w->vscDocu->maximum(),
                  3 * 16840 + 2 * 120 - int(rt::toTwips(w->picWorkSpace->height())) + 240);
        for (int s = 0; s < 3; ++s) EXPECT_GT(inkOn(w, s), 200) << "sheet " << s;

        EXPECT_EQ(w->VisibleSheet(), 0);
        EXPECT_EQ(w->focusWidget(), w->vscDocu);   // the wheel steps the scroll bar
        for (int s = 1; s <= 2; ++s) {
            QTest::keyClick(w->vscDocu, Qt::Key_PageDown);
            EXPECT_EQ(w->VisibleSheet(), s);
            EXPECT_EQ(w->picPaper->y(), rt::toPx(120 - w->vscDocu->value()));
        }
        // Alt+Up and Alt+Down (the mouse wheel) move by one small step
        const int v = w->vscDocu->value(), step = w->vscDocu->singleStep();
        EXPECT_EQ(step, int(std::lround(w->vscDocu->pageStep() / 50.0)));
        QTest::keyClick(w->vscDocu, Qt::Key_Up, Qt::AltModifier);
        EXPECT_EQ(w->vscDocu->value(), v - step);
        QTest::keyClick(w->vscDocu, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(w->vscDocu->value(), v);
        w->vscDocu->setValue(w->vscDocu->maximum());
        QTest::keyClick(w->vscDocu, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(w->vscDocu->value(), w->vscDocu->maximum());

        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());   // the preview stays open after printing
        EXPECT_EQ(w->cmdClose->text(), QString("&Schließen"));
        ASSERT_EQ(pdf::pages(out()), 3);
        EXPECT_TRUE(pdf::text(out(), 1).contains("Kunde Nummer 1 "));
        EXPECT_TRUE(pdf::text(out(), 2).contains("Kunde Nummer 90"));
        EXPECT_TRUE(pdf::text(out(), 3).contains("Ende der Liste"));
        for (int n = 1; n <= 3; ++n) {
            const QString t = pdf::text(out(), n);
            EXPECT_TRUE(t.contains("Muster GmbH") && t.contains("Liste der Posten")) << n;
            EXPECT_TRUE(t.contains("Seite der Liste")) << n;
        }
        // printing again prints the document again
        QFile::remove(out());
        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        EXPECT_EQ(pdf::pages(out()), 3);
        QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    });
    // closing after printing leaves the printed job alone; the document is gone
    EXPECT_EQ(pdf::pages(out()), 3);
    EXPECT_TRUE(docu.rtfDocuSpace.text().isEmpty());
    EXPECT_TRUE(docu.PrintedFlag == false);   // Close clears it
}

// What the printer holds unprinted of the job is discarded when the preview closes
// without printing, by its button as by its close box.
TEST_F(Preview, ClosingUnprintedDiscardsTheJob)
{
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Abbruch");
        QFile::remove(out());
        build();
        QPainter* own = Printer().Page();   // a window's own job, left open
        ASSERT_NE(own, nullptr);
        own->drawText(100, 100, "Eigener Ausdruck");
        showWith([&](QVPRNDOCUWindow* w) {
            if (closeBox) w->close();
            else QTest::mouseClick(w->cmdClose, Qt::LeftButton);
        });
        EXPECT_FALSE(Printer().DocOpen());
        EXPECT_EQ(pdf::pages(out()), 0);
    }
}

// Landscape sheets: the preview takes the whole screen and the paper lies across.
TEST_F(Preview, LandscapeOpensMaximised)
{
    build(2);
    int sheets = 0;
    showWith([&](QVPRNDOCUWindow* w) {
        EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(w->picPaper->width(), rt::toPx(16840));
        sheets = w->SheetCount();
        EXPECT_GE(sheets, 4);   // fewer rows go on a sheet across
        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    });
    EXPECT_EQ(pdf::pages(out()), sheets);
    const QStringList size = pdf::pageSize(out()).split(' ');   // "842 x 595 pts"
    ASSERT_GE(size.size(), 3);
    EXPECT_GT(size[0].toDouble(), size[2].toDouble());
}

// A sheet wider than the workspace scrolls sideways: the side scroll bar shows, and at its
// two ends the paper's left and right edges lie inside the workspace. A sheet that fits
// keeps it hidden.
TEST_F(Preview, ASheetWiderThanTheWorkspaceScrollsSideways)
{
    for (int orientation : {2, 1}) {
        build(orientation);
        showWith([&](QVPRNDOCUWindow* w) {
            w->showNormal();
            w->resize(1000, 700);   // wider than a sheet upright, narrower than one across
            QApplication::processEvents();
            const bool wide = w->picPaper->width() > w->picWorkSpace->width();
            EXPECT_EQ(wide, orientation == 2);
            EXPECT_EQ(w->hscDocu->isVisible(), wide) << orientation;
            if (!wide) return;
            EXPECT_EQ(w->picWorkSpace->geometry().bottom() + 1, w->hscDocu->y()) << "just below the workspace";
            EXPECT_EQ(w->picPaper->x(), rt::toPx(120));
            w->hscDocu->setValue(w->hscDocu->maximum());
            const int right = w->picPaper->x() + w->picPaper->width();
            EXPECT_LE(right, w->picWorkSpace->width());
            EXPECT_GE(right, w->picWorkSpace->width() - rt::toPx(240));
            w->hscDocu->setValue(0);
            EXPECT_EQ(w->picPaper->x(), rt::toPx(120));
        });
    }
}
