#pragma once
// What an open by QV_STD::FileOpen found, and the whole file in one read: for the
// layers that open a file to check it whole and use it (journals, balances, charts).
#include <QByteArray>
#include <QString>

namespace QV_STD {

// The file was not there when FileOpen looked for it: the open made it (modes that
// create), so an empty file of this number is new, not one that was cut.
bool FileMade(int fileNr);
// The whole file: one read when it holds at most `most` bytes (its length is what the
// read gives, no look at the file's length), else its length asked and read whole.
QByteArray FileGetWhole(int fileNr, qint64 most);
// FileOpen "rs" of a file that every copy opens only so, denying nothing (the month
// journals and the balance files): the share locks of FileOpen could neither refuse this
// open nor another open of the file, so it takes none.
int FileOpenUnshared(const QString& path, int recLen);
// Such a file read whole as FileGetWhole reads it, in one open without share locks,
// closed again at once. Nothing is made: found is false for a missing file. A refused
// open shows the "Netzwerk" box as FileOpen does; false after Cancel.
bool FileReadWhole(const QString& path, qint64 most, QByteArray& bytes, bool& found);

} // namespace QV_STD
