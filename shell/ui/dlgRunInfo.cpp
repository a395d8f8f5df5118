// The progress window of long runs.
#include "dlgRunInfo.h"

#include "Globals.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPointer<dlgRunInfo>& current()
{
    // The QPointer turns null by itself when the window is destroyed, so it does not dangle.
    static QPointer<dlgRunInfo> w;
    return w;
}
} // namespace

dlgRunInfo* dlgRunInfo::instance()
{
    if (!current()) current() = new dlgRunInfo();
    return current();
}

bool dlgRunInfo::isLoaded() { return !current().isNull(); }

void dlgRunInfo::unload()
{
    if (dlgRunInfo* w = current()) {
        // Cleared before the deletion, so isLoaded() already answers false while the window goes;
        // w still holds the address.
        current() = nullptr;
        w->hide();
        delete w;
    }
}

dlgRunInfo::dlgRunInfo() : rt::Form(MainForm, rt::Form::Dialog)
{
    // Fixed border, no control box, not in the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QString::fromUtf8("Funktion läuft ..."));
    setModal(false);

    lblInfo = new QLabel(QStringLiteral("*"), client());
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setWordWrap(true);
    cmdKeys = new QPushButton(QStringLiteral("&Abbrechen"), client());
    auto* lay = new QVBoxLayout(client());
    lay->addWidget(lblInfo, 1);
    lay->addWidget(cmdKeys, 0, Qt::AlignHCenter);
    setCancelButton(cmdKeys);
    connect(cmdKeys, &QPushButton::clicked, this, [] { RunInfoAbort = 1; });

    const int w = rt::toPx(3720), h = rt::toPx(1530);
    setFixedSize(w, h);
    if (MainForm) {
        setWindowIcon(MainForm->windowIcon());
        const QRect m = MainForm->frameGeometry();
        // Centres the window over the main window's frame: with left 100, width 1000 and a window
        // 250 wide, x is 100 + 750 / 2 = 475.
        move(m.left() + (m.width() - w) / 2, m.top() + (m.height() - h) / 2);
    }
    // A press left from an earlier run must not count for this one.
    RunInfoAbort = 0;
    Refresh();
}

dlgRunInfo::~dlgRunInfo()
{
    if (current() == this) current() = nullptr;
}

void dlgRunInfo::Refresh()
{
    // repaint() draws at once, whereas update() would wait for the event loop, which a long run
    // does not reach.
    if (isVisible()) repaint();
}
