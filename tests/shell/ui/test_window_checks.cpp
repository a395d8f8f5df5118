// Every window of the registry, opened from the main window of a fresh client company,
// and the main window itself: no control cut or out of place, one action per Alt letter.
#include "ShellTestSupport.h"
#include "WindowWatch.h"
#include "WindowTestSupport.h"

#include "Windows.h"
#include "dlgDrCopy.h"

#include <QPushButton>
#include <QTest>

namespace {

constexpr Windows::Target kLast = Windows::Target::dlgParmFrd;

// Two buttons or two menu titles whose given captions share their letter; the captions
// stand as given, and Alt takes turns between the two.
const QStringList kButtonPairs = {
    QStringLiteral("ADRRB Alt+A"),     // "Z&ahlungsliste" and "&AdressBuch"
    QStringLiteral("ADRRB Alt+S"),     // "&Schließen" and "&Suchen"
    QStringLiteral("ADRBOOK Alt+S"),   // "&Suchen..." and "&Schließen"
    QStringLiteral("FBKONTO Alt+B"),   // menus "Konten&blatt" and "&Bearbeiten"
};

QString report(const std::vector<WindowWatch::Seen>& seen)
{
    QString out;
    for (const auto& s : seen)
        for (const QString& f : s.faults) out += s.name + QStringLiteral(": ") + f + QLatin1Char('\n');
    return out;
}

// The Alt letters of each window as a table: letter, what it does, what it beats.
QString keyTable(const std::vector<WindowWatch::Seen>& seen, QString* clashes)
{
    QString out;
    for (const auto& s : seen) {
        out += s.name + QLatin1Char('\n');
        for (const rt::AltKey& k : s.keys) {
            QString line = QStringLiteral("  Alt+%1  %2").arg(k.letter).arg(k.winner);
            if (!k.others.isEmpty()) line += QStringLiteral("   (over ") + k.others.join(QStringLiteral(", ")) + ')';
            if (!k.clashes.isEmpty()) {
                line += QStringLiteral("   CLASH with ") + k.clashes.join(QStringLiteral(", "));
                const QString pair = s.name.section(QLatin1Char(' '), 0, 0) + QStringLiteral(" Alt+") + k.letter;
                if (!kButtonPairs.contains(pair)) *clashes += s.name + line + QLatin1Char('\n');
            }
            out += line + QLatin1Char('\n');
        }
    }
    return out;
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Opens every target of the registry from the main window, and the print dialog as every
// print command opens it; the watch looks at each window shown.
void openEveryWindow(QVZep& w, WindowWatch& watch)
{
    watch.keep(&w);
    watch.look(&w);
    for (int t = 0; t <= int(kLast); ++t) {
        const auto target = Windows::Target(t);
        if (!Windows::Has(target)) continue;
        CallerForm = &w;
        SubCall = 0;
        Windows::Open(target, Windows::Name(target));
        settle();
        watch.sweep();
        settle();
        CallerForm = nullptr;
        SubCall = 0;
    }
    dlgDrCopy::Ask(&w, QStringLiteral("Druck.."), QStringLiteral("Journal"), 1);
    settle();
}

} // namespace

TEST(WindowChecks, EveryRegisteredWindowFitsItsTextsAndHasOneActionPerAltLetter)
{
    ShellEnv env;
    env.makeTable(1);
    QVZep w;
    ASSERT_TRUE(w.Load());
    settle();
    WindowWatch watch;
    openEveryWindow(w, watch);
    EXPECT_TRUE(watch.saw(QStringLiteral("dlgDrCopy")));
    const QString faults = report(watch.seen);
    EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
    QString clashes;
    const QString table = keyTable(watch.seen, &clashes);
    RecordProperty("AltKeys", table.toStdString());
    EXPECT_TRUE(clashes.isEmpty()) << clashes.toStdString() << "\n" << table.toStdString();
    std::cout << table.toStdString();
    QStringList names;
    for (const auto& s : watch.seen) names << s.name;
    std::cout << names.join('\n').toStdString() << "\n";
    w.close();
}

// The same windows on a small screen: each fitted into it, and still nothing cut.
TEST(WindowChecks, EveryRegisteredWindowFitsASmallScreen)
{
    const QRect screen(0, 0, 1024, 768);
    rt::test::ScopedScreenArea area(screen);
    ShellEnv env;
    env.makeTable(1);
    QVZep w;
    ASSERT_TRUE(w.Load());
    settle();
    WindowWatch watch;
    openEveryWindow(w, watch);
    EXPECT_TRUE(watch.saw(QStringLiteral("dlgDrCopy")));
    QString outside;
    for (const auto& s : watch.seen)
        if (!screen.contains(s.frame)) outside += s.name + QStringLiteral(" at %1,%2 %3x%4\n").arg(s.frame.x()).arg(s.frame.y()).arg(s.frame.width()).arg(s.frame.height());
    EXPECT_TRUE(outside.isEmpty()) << outside.toStdString();
    const QString faults = report(watch.seen);
    EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
    w.close();
}
