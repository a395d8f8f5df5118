// The real font dialog: a font that is not installed keeps its name when the dialog is
// taken over as shown; a family the user picks is returned as picked; the style shown
// is the one asked for.
#include "CommonDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QTimer>

#include <functional>

namespace {

// Shows the dialog for `family` in 9 points and accepts it, after `change` when given;
// returns the family the dialog hands back, and in `shown` the one it first showed.
QString acceptFontDialog(const QString& family, QString& shown, const std::function<QString(QFontDialog&)>& change = {})
{
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        shown = d->currentFont().family();
        if (change) d->setCurrentFont(QFont(change(*d), 9));
        d->accept();
    });
    // Never hang on a dialog the first timer did not find.
    QTimer::singleShot(5000, [] {
        if (auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    rt::DialogRequest r;
    r.kind = rt::DialogRequest::Font;
    r.title = QStringLiteral("Schriftart");
    r.flags = rt::DialogRequest::FixedPitchOnly | rt::DialogRequest::ScalableOnly;
    r.extra = {family, "9", "0", "0", "0", "5", "14"};
    const rt::DialogReply reply = rt::detail::showFontDialog(r);
    EXPECT_EQ(reply.answer, rt::Answer::Ok) << family.toStdString();
    EXPECT_EQ(reply.extra.value(1), "9") << family.toStdString();
    // Upright and regular as asked, whatever the family calls that style.
    EXPECT_EQ(reply.extra.value(2), "0") << family.toStdString();
    EXPECT_EQ(reply.extra.value(3), "0") << family.toStdString();
    return reply.extra.value(0);
}

// An installed fixed-pitch family other than `other`.
QString otherMonospaced(const QString& other)
{
    for (const QString& f : QFontDatabase::families())
        if (f != other && QFontDatabase::isFixedPitch(f) && QFontDatabase::isSmoothlyScalable(f)) return f;
    return {};
}

} // namespace

TEST(FontDialog, KeepsTheNameOfAFontThatIsNotInstalled)
{
    const QString missing = QStringLiteral("Zephany Typewriter");
    ASSERT_FALSE(QFontDatabase::hasFamily(missing));
    QString shown;
    EXPECT_EQ(acceptFontDialog(missing, shown), missing);
    ASSERT_FALSE(shown.isEmpty()) << "the dialog was shown";
    EXPECT_NE(shown, missing) << "the dialog shows a substitute";

    // Another family picked in its place is taken.
    const QString picked = otherMonospaced(shown);
    ASSERT_FALSE(picked.isEmpty());
    EXPECT_EQ(acceptFontDialog(missing, shown, [&](QFontDialog&) { return picked; }), picked);

    // An installed font comes back as it is.
    EXPECT_EQ(acceptFontDialog(picked, shown), picked);
    EXPECT_EQ(shown, picked);
}
