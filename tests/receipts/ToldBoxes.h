#pragma once
// What a command told, and the files it left: every box of a scope kept (a lock box
// answered Cancel, any other Ok), and the bytes of every file under a data directory
// but lock files and booking marks, to show that nothing was written.
#include "TestSupport.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

#include <map>

namespace toldtest {

struct Boxes {
    QStringList texts;
    rt::test::ScopedDialogHandler h{[this](const rt::DialogRequest& r) {
        texts << r.text;
        const bool lock = r.text.contains("in Bearbeitung");
        return rt::DialogReply{lock ? rt::Answer::Cancel : rt::Answer::Ok, {}, {}};
    }};
    QString all() const { return texts.join("\n"); }
};

inline std::map<QString, QByteArray> filesUnder(const QString& dir)
{
    std::map<QString, QByteArray> files;
    for (QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QString name = QFileInfo(path).fileName();
        if (name.endsWith(".FLR", Qt::CaseInsensitive) || name.endsWith(".FLG", Qt::CaseInsensitive) || name.contains("MK"))
            continue;
        files[path] = rt::test::readAll(path);
    }
    return files;
}

} // namespace toldtest
