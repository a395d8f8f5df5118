// Every window of the registry, opened from the main window of a fresh client company,
// and the main window itself: no control cut or out of place, one action per Alt letter.
#include "ShellTestSupport.h"
#include "WindowWatch.h"

#include "Windows.h"
#include "dlgDrCopy.h"

#include <QPushButton>
#include <QTest>

namespace {

constexpr Windows::Target kLast = Windows::Target::dlgParmFrd;

// Windows whose layout is still being reworked elsewhere; their faults are printed but
// do not fail the run. Every other window must show none.
const QStringList kReworked = {
    QStringLiteral("QVTEXT"),    // document editor: page and header boxes
    QStringLiteral("QVTBLED"),   // table editor: page and header boxes
};

// Two buttons or two menu titles whose given captions share their letter; the captions
// stand as given, and Alt takes turns between the two.
const QStringList kButtonPairs = {
    QStringLiteral("ADRRB Alt+A"),     // "Z&ahlungsliste" and "&AdressBuch"
    QStringLiteral("ADRRB Alt+S"),     // "&Schließen" and "&Suchen"
    QStringLiteral("ADRBOOK Alt+S"),   // "&Suchen..." and "&Schließen"
    QStringLiteral("FBKONTO Alt+B"),   // menus "Konten&blatt" and "&Bearbeiten"
};

bool reworked(const QString& name)
{
    for (const QString& w : kReworked)
        if (name.startsWith(w + QStringLiteral(" ["))) return true;
    return false;
}

QString report(const std::vector<WindowWatch::Seen>& seen, bool reworkedOnes)
{
    QString out;
    for (const auto& s : seen) {
        if (reworked(s.name) != reworkedOnes) continue;
        for (const QString& f : s.faults) out += s.name + QStringLiteral(": ") + f + QLatin1Char('\n');
    }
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
                if (!reworked(s.name) && !kButtonPairs.contains(pair)) *clashes += s.name + line + QLatin1Char('\n');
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

} // namespace

TEST(WindowChecks, EveryRegisteredWindowFitsItsTextsAndHasOneActionPerAltLetter)
{
    ShellEnv env;
    env.makeTable(1);
    QVZep w;
    ASSERT_TRUE(w.Load());
    settle();
    WindowWatch watch;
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
    // The print dialog, as every print command opens it.
    dlgDrCopy::Ask(&w, QStringLiteral("Druck.."), QStringLiteral("Journal"), 1);
    settle();
    EXPECT_TRUE(watch.saw(QStringLiteral("dlgDrCopy")));
    const QString faults = report(watch.seen, false);
    EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
    std::cout << "Still to mend:\n" << report(watch.seen, true).toStdString();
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
