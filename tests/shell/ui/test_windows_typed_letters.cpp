// Every window of the registry, opened from the main window of a client company with
// addresses: each text box it shows holds the letters typed into it, a–z and A–Z, the
// window's own command letters among them.
#include "ShellTestSupport.h"
#include "WindowWatch.h"

#include "ADR_F.h"
#include "Windows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

namespace {

const QString Letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The editable text boxes a window shows; a combo box's own line counts as the combo.
std::vector<QPointer<QWidget>> textBoxes(QWidget* win)
{
    std::vector<QPointer<QWidget>> out;
    for (QWidget* c : win->findChildren<QWidget*>()) {
        if (!c->isVisible() || !c->isEnabled()) continue;
        if (auto* e = qobject_cast<QLineEdit*>(c)) {
            if (!e->isReadOnly() && !qobject_cast<QComboBox*>(e->parentWidget())) out.emplace_back(e);
        } else if (auto* b = qobject_cast<QComboBox*>(c)) {
            if (b->isEditable()) out.emplace_back(b);
        } else if (auto* t = qobject_cast<QTextEdit*>(c)) {
            if (!t->isReadOnly()) out.emplace_back(t);
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(c)) {
            if (!t->isReadOnly()) out.emplace_back(t);
        }
    }
    return out;
}

QString textOf(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box)) return e->text();
    if (auto* b = qobject_cast<QComboBox*>(box)) return b->currentText();
    if (auto* t = qobject_cast<QTextEdit*>(box)) return t->toPlainText();
    if (auto* t = qobject_cast<QPlainTextEdit*>(box)) return t->toPlainText();
    return {};
}

void clearBox(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box)) e->clear();
    else if (auto* b = qobject_cast<QComboBox*>(box)) b->lineEdit()->clear();
    else if (auto* t = qobject_cast<QTextEdit*>(box)) t->clear();
    else if (auto* t = qobject_cast<QPlainTextEdit*>(box)) t->clear();
}

// A box keeps what it is given: all letters, or their beginning up to its length, or
// none where it takes no letters (a number or date box); a completion may add to them.
// What it may not do is lose letters in between.
bool keptInOrder(const QString& held, const QString& typed)
{
    return typed.startsWith(held, Qt::CaseInsensitive) || held.startsWith(typed, Qt::CaseInsensitive);
}

// Types the letters into each text box of the window; the faults found.
QStringList typeIntoEachBox(QWidget* win)
{
    QStringList faults;
    const QString name = QString::fromLatin1(win->metaObject()->className()) + QStringLiteral(" [")
                         + win->windowTitle() + QLatin1Char(']');
    QPointer<QWidget> w(win);
    const std::vector<QPointer<QWidget>> boxes = textBoxes(win);
    int n = 0;
    for (const QPointer<QWidget>& box : boxes) {
        ++n;
        if (!w || !w->isVisible()) {
            faults << name + QStringLiteral(": closed while typing into box %1").arg(n);
            break;
        }
        if (!box || !box->isVisible() || !box->isEnabled()) continue;
        QApplication::setActiveWindow(w);
        box->setFocus();
        clearBox(box);
        QTest::keyClicks(box, Letters);
        if (!box) continue;
        const QString held = textOf(box);
        if (!keptInOrder(held, Letters))
            faults << name + QStringLiteral(": box %1 (%2 at %3,%4) holds \"%5\"")
                                 .arg(n)
                                 .arg(QString::fromLatin1(box->metaObject()->className()))
                                 .arg(box->mapTo(w, QPoint()).x())
                                 .arg(box->mapTo(w, QPoint()).y())
                                 .arg(held);
        clearBox(box);
    }
    return faults;
}

// A few addresses in each book the windows open, so that those that close without one
// stay open.
void addAddresses(const ShellEnv& env)
{
    QV_Sys::DataPath = rt::storedDir(env.dir.data());
    MDT_F::MdtNr = 1;
    MDT_F::MdtFile(QStringLiteral("get"), 1);
    for (const char* grp : {"DBT", "KRD", "ADR"}) {
        ADR_F::AdrHead.Grp = QString::fromLatin1(grp);
        ASSERT_EQ(ADR_F::AdrFile(QStringLiteral("open")), 1) << grp;
        for (const auto& [code, person] : {std::pair{"STADTW", "Stadtwerke"}, std::pair{"HAUSBANK", "Hausbank"}}) {
            int firstUnsorted = 0;
            const int nr = ADR_F::AdrNewRec(1, firstUnsorted, 0);
            ADR_F::AdrFile(QStringLiteral("get"), nr);
            ADR_F::Adr.Code = QString::fromLatin1(code);
            ADR_F::Adr.Name = QString::fromLatin1(person);
            ADR_F::AdrFile(QStringLiteral("put"), nr);
        }
        ADR_F::AdrFile(QStringLiteral("close"));
    }
    ADR_F::AdrReset();
    ADR_F::AdrHead = ADR_F::AdrHeadRecord();
    QV_Sys::DataPath.clear();
}

} // namespace

TEST(TextBoxes, EveryWindowsBoxesHoldTheLettersTypedIntoThem)
{
    ShellEnv env;
    env.makeTable(1);
    addAddresses(env);
    QVZep w;
    ASSERT_TRUE(w.Load());
    settle();
    WindowWatch watch;
    QStringList probedWindows;
    watch.probe = [&probedWindows](QWidget* win) {
        probedWindows << QString::fromLatin1(win->metaObject()->className());
        return typeIntoEachBox(win);
    };
    watch.keep(&w);
    watch.openEach(&w, Windows::Target::dlgParmVbl, settle);
    // Windows a closed one showed again on its way out are closed too, so that none is
    // left for the tests after this one.
    watch.probe = nullptr;
    for (int round = 0; round < 5; ++round) {
        watch.sweep();
        settle();
    }
    std::cout << probedWindows.join(' ').toStdString() << "\n";
    // The windows whose own letters sat in the way of their boxes are among them.
    for (const char* cls : {"ADRKTO", "ADRBOOK", "FBKONTO", "FBABRBTR", "TERMZAHL", "dlgAdrVrr"})
        EXPECT_TRUE(probedWindows.contains(QString::fromLatin1(cls))) << cls;
    EXPECT_TRUE(watch.probed.isEmpty()) << watch.probed.join('\n').toStdString();
    w.close();
}
