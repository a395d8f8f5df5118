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
// A file that is there opened as FileOpenUnshared opens it, nothing made: 0 with found
// false for a missing file (no box); 0 with found true after the "Netzwerk" box's Cancel.
int FileOpenThere(const QString& path, int recLen, bool& found);

// A new file made whole: the bytes are written into a file beside the name first, which
// is then linked into place without replacing anything, so that no other open ever sees
// the file part-written, and of two copies making the same file at once one makes it
// and the other finds it there. There: a file of the name was there (or came first);
// nothing was written over it.
//
// Where the file system has neither links nor a rename that must not replace (many
// network shares), an empty file is made by an exclusive create, which no other open
// can see part-written either; one with bytes is put in place by a plain rename when
// the caller holds the lock under which every copy makes this file (Cover::Held): no
// other copy can make it between the look that it is not there and the rename. Without
// that lock such a file system makes nothing (Failed), rather than risk replacing a
// file another copy made. Leftovers of copies that ended while making the same file
// are removed first (RemoveLeftovers), also when the file is there.
enum class Made { Made, There, Failed };
enum class Cover { None, Held };
Made FileMakeWhole(const QString& path, const QByteArray& bytes, Cover cover = Cover::None);
// Called in FileMakeWhole after the bytes are written beside the name and before they
// are linked into place; empty unless a test holds a copy at that moment.
inline void (*OnMakeWritten)(const QString& path) = nullptr;
// Tests only: link() and the rename that must not replace fail as on a file system
// that has neither.
inline bool MakeWithoutLinks = false;

// Files a copy writes beside path to put them in its place stay behind when the copy
// ends on the way. Removes those beside path that no running copy can still be writing:
//  - FileMakeWhole's hidden ".<name>.<host>.<pid>.<n>.new" when the host is this
//    machine and no process of that pid runs here (one without host, of older
//    versions, is taken as this machine's); another machine's are left to that machine;
//  - with Cover::Held, also "<name>.<6 letters or digits>" (a whole-file rewrite's
//    temporary file, which carries no pid): the caller holds the lock under which every
//    such file of path is written and put in place, so any found is a dead copy's.
// The number of files removed.
int RemoveLeftovers(const QString& path, Cover cover = Cover::None);

} // namespace QV_STD
