#pragma once
// The table editor in a test: a program and data directory of its own, the page set-up
// 20/20/20/16 mm, and small helpers to find, close and script the window.
#include "../../shell/ui/ShellTestSupport.h"

#include "Grid.h"
#include "QVTBLED.h"
#include "QV_Sys.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCoreApplication>

// The visible editor, nullptr when none.
inline QVTBLED* openEditor()
{
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<QVTBLED*>(t); e && e->isVisible()) return e;
    return nullptr;
}

// Closes the window (the test scripts any question) and lets it go.
inline void closedAndGone(QVTBLED* ed)
{
    ed->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The editor alone, over no main window, in a data directory of its own.
struct EditorEnv {
    ShellEnv env;
    EditorEnv()
    {
        QV_Sys::DataPath = rt::storedDir(env.dir.data());
        QV_Sys::PrnPage = {0, 20, 20, 0, 20, 16, 0, 1, 1, 9};
        QV_Sys::PrnFontName = QStringLiteral("Lucida Console");
        QV_Sys::PrnFontSize = 9;
    }
    QString cfg() const { return env.dir.program() + "/QVTBLED.CFG"; }
    QString docu(const QString& name) const { return env.dir.data() + "/DOCU/" + name; }
};

// A settings file: tag, version, the texts with their lengths, the print format.
inline QByteArray cfgBytes(int version, const QList<QByteArray>& texts, int format, bool withFormat = true)
{
    QByteArray b("JX");
    auto putInt = [&](int v) {
        b.append(char(v & 0xFF));
        b.append(char((v >> 8) & 0xFF));
    };
    putInt(version);
    for (const QByteArray& t : texts) {
        putInt(int(t.size()));
        b.append(t);
    }
    if (withFormat) putInt(format);
    return b;
}
