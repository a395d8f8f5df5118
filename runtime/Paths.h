#pragma once
// Stored paths keep their old form ("DATA\", "MDT001\FIBU2026\FJRN01.DAT"); at the
// operating-system boundary they become native paths, each name resolved ignoring
// case. A name that does not exist yet keeps the spelling given, so new files are
// created as the program names them.
#include <QString>

namespace rt {

// Backslashes to slashes; a drive letter ("C:") is dropped. No case resolution.
QString slashes(const QString& stored);

// A stored or native path as a window shows it: with the system's separators. What is
// stored keeps its form; only the text on the screen changes.
QString shownPath(const QString& path);

// The native path of a stored path. A relative path is taken relative to base
// (or returned relative when base is empty). Every existing component is matched
// ignoring case; the first missing one and all after it keep the given spelling.
QString nativePath(const QString& stored, const QString& base = QString());
// The same, telling whether the path exists.
QString nativePath(const QString& stored, const QString& base, bool& exists);

// The stored path as written, made native without looking at the disk: what
// nativePath gives when every component exists in the spelling given. A caller that
// finds nothing there asks nativePath.
QString directPath(const QString& stored, const QString& base = QString());

// nativePath of name inside dir (dir itself already native or stored).
QString nativeIn(const QString& dir, const QString& name);

// Stored form of a directory: backslashes, with one trailing backslash.
QString storedDir(const QString& path);

bool fileExists(const QString& nativePath);
bool dirExists(const QString& nativePath);

// The program's directories. The program directory holds the executable and the
// read-only resources; the installation directory is where files the program keeps
// beside itself are written (the program directory when writable, else the user's
// data location); the data directory is given by the settings or by --data.
void setProgramDir(const QString& dir);
QString programDir();
void setInstallDir(const QString& dir);
QString installDir();
QString resourcesDir();            // programDir()/resources, or the override
void setResourcesDir(const QString& dir);
void setDataDirOverride(const QString& dir);   // --data DIR; empty = none
QString dataDirOverride();

} // namespace rt
