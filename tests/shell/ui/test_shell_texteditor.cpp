// The document editor as a new user meets it: from the Extra menu of the main window,
// a letter typed, formatted, saved, converted, and the window closed.
#include "ShellTestSupport.h"

#include "Form.h"
#include "QVTEXT.h"
#include "RichText.h"

#include <QApplication>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

using rt::Answer;
using rt::DialogRequest;
using rt::test::Expect;
using rt::test::MsgScript;

TEST(ShellTextEditor, LetterFromTheExtraMenuIsSavedWithItsFormatsAndTheMainWindowReturns)
{
    ShellEnv env;
    QVZep main;
    ASSERT_TRUE(main.Load());
    main.Dispatch(QVZep::GExtra, 0);
    QVTEXT* w = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<QVTEXT*>(t); e && e->isVisible()) w = e;
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().startsWith("Unbenannt.rtf"));
    EXPECT_FALSE(main.isVisible());

    QTest::keyClicks(w->rtfDocu, "Sehr geehrter Kunde,");
    QTest::keyClick(w->rtfDocu, Qt::Key_Return);
    QTest::keyClicks(w->rtfDocu, "$FON>Mahnung$FOFF> wegen offener Posten.");
    // "Kunde" bold.
    QTextCursor c(w->rtfDocu->document());
    // "Sehr geehrter " has 14 characters, so positions 14 to 19 enclose exactly "Kunde".
    c.setPosition(14);
    c.setPosition(19, QTextCursor::KeepAnchor);
    w->rtfDocu->setTextCursor(c);
    w->Toolbar1->button("Fett")->click();

    const QString docu = env.dir.data() + "/DOCU/";
    {
        // The name is given without an extension; the editor has to add ".rtf", as the title and
        // the file read below confirm.
        MsgScript s{Expect("Dokument sichern", Answer::Ok, docu + "Brief", DialogRequest::FileSave)};
        w->menuArray(QVTEXT::GDatei)->trigger(QVTEXT::mnuSaveAs);
        EXPECT_TRUE(s.done());
    }
    EXPECT_TRUE(w->windowTitle().startsWith("Brief.rtf"));
    rt::RichText saved;
    ASSERT_TRUE(saved.loadRtf(docu + "Brief.rtf"));
    // Typed marks are still plain text in the saved file. Only the conversion with Ctrl+R further
    // down removes them and makes the text between them bold.
    EXPECT_EQ(saved.text(), "Sehr geehrter Kunde,\n$FON>Mahnung$FOFF> wegen offener Posten.");
    EXPECT_EQ(saved.charFormat(14, 5).bold, std::optional<bool>(true));
    EXPECT_EQ(saved.charFormat(0, 13).bold, std::optional<bool>(false));

    QTest::keyClick(w->rtfDocu, Qt::Key_R, Qt::ControlModifier);
    rt::RichText box(w->rtfDocu->document());
    EXPECT_EQ(box.text(), "Sehr geehrter Kunde,\nMahnung wegen offener Posten.");
    // The first line has 20 characters and the line break one, so "Mahnung" starts at 21 once its
    // mark is gone.
    EXPECT_EQ(box.charFormat(21, 7).bold, std::optional<bool>(true));

    // Resized within the screen (a larger size would be fitted back into it).
    w->resize(w->width() - 40, w->height() - 30);
    const QRect place = w->geometry();
    {
        MsgScript s{{"Das Dokument wurde geändert! Abspeichern?", Answer::No}};
        QTest::keyClick(w->rtfDocu, Qt::Key_Escape);
        EXPECT_TRUE(s.done());
    }
    // A closing Qt window may only be marked for later deletion. Delivering these events here
    // carries that out before the main window is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.isVisible());
    // The editor's size, as far as the screen holds it.
    const QRect area = rt::screenArea();
    EXPECT_TRUE(area.contains(main.frameGeometry()));
    EXPECT_EQ(main.geometry().height(), place.height());
    // The width is cut so that the window with its frame fits the screen; the frame's share is the
    // difference between outer and inner width.
    EXPECT_EQ(main.geometry().width(), std::min(place.width(), area.width() - (main.frameGeometry().width() - main.width())));
    main.close();
}
