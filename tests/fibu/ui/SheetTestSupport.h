#pragma once
// The books of the account-sheet window tests: the journal tests' books in a client
// company whose current month is April of the booking year, a main window for the sheet
// to cover, and the sheet opened from the menu as a user opens it.
#include "JournalTestSupport.h"

#include "FBKONTO.h"
#include "Ktb.h"
#include "Windows.h"

#include <QApplication>
#include <QLineEdit>
#include <QComboBox>
#include <QPointer>
#include <QTest>

#include <functional>

namespace fibutest {

using Chooser = std::function<bool(const QString&, int, int, int)>;

// The books of the journal tests in a client company whose current month is April of the
// booking year, with a main window to cover.
struct SheetBooks : JournalBooks {
    QWidget main;
    rt::test::Restore<QWidget*> mainForm{MainForm, &main};
    rt::test::Restore<QWidget*> callerForm{CallerForm};
    QPointer<FBKONTO> sheet;

    explicit SheetBooks(int month = 3, int aktMonat = 4) : JournalBooks(month)
    {
        MDT_F::MdtFile("get", 1);
        MDT_F::Mdt.AktMonat = qint16(aktMonat);
        MDT_F::MdtFile("put", 1);
        main.setGeometry(40, 50, 900, 700);
        main.show();
        Ktb = KtbRecord();
        SubCall = 0;
    }
    ~SheetBooks()
    {
        if (sheet) {
            sheet->Modus = 0;
            sheet->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Ktb = KtbRecord();
        SubCall = 0;
        // With the journal window open its month is the open one; the books are
        // recounted in the tests without it.
        if (!win) expectBooksAgree(FIBU_F::KplMax);
    }
    FBKONTO* openFromMenu()
    {
        CallerForm = &main;
        SubCall = 0;
        EXPECT_TRUE(Windows::Open(Windows::Target::FBKONTO, QString::fromUtf8("Fibukontenblätter")));
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<FBKONTO*>(t); w && w->isVisible()) sheet = w;
        return sheet.data();
    }
    // Sums of account key over periods von..bis, recounted from the journals.
    static void recount(int key, int von, int bis, double& soll, double& haben, int& n)
    {
        soll = haben = 0;
        n = 0;
        FIBU_F::JrnFile("close", 0, 0, 0, 0);   // the month the sheet holds open
        for (int p = von; p <= bis; ++p)
            for (int i = 1; i <= entryCount(p); ++i) {
                const FIBU_F::JrnRecord e = entryAt(p, i);
                if (e.Per == key) {
                    soll += e.Betrag;
                    ++n;
                } else if (e.An == key) {
                    haben += e.Betrag;
                    ++n;
                }
            }
    }
};

// Types the account and presses Enter through the fields to "&Ok".
inline void enterAccount(FBKONTO* w, const QString& text)
{
    w->txtParm[0]->clear();
    QTest::keyClicks(w->txtParm[0], text);
    QTest::keyClick(w->txtParm[0], Qt::Key_Return);
    QTest::keyClick(w->cboWahl[0], Qt::Key_Return);
    QTest::keyClick(w->txtParm[3], Qt::Key_Return);
    QTest::keyClick(w->txtParm[1], Qt::Key_Return);
    QTest::keyClick(w->cboMonat[0], Qt::Key_Return);
    QTest::keyClick(w->cboMonat[1], Qt::Key_Return);
}

} // namespace fibutest
