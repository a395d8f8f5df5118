#pragma once
// Shared frame of the fuzz targets of the file readers. Each target names the file its
// reader reads, writes the input there in a fresh data folder, runs the program's own
// open and read, and then checks the rule of every reader: a read leaves the file as it
// was. The only writes allowed are those the target names (a value the open stores in
// a sound file), and for an input of 0 bytes the new file its open makes, which the
// user must have been told about ("... war leer und wurde neu angelegt: <path>").
// A file the read reported damaged ("... beschädigt: <path>") may not change at all, not
// even where the target allows it. A file the target knows to be damaged must be
// reported so. Any other change, and a damaged file read without a word, abort, so
// libFuzzer keeps the input.
//
// A target defines TargetName, TargetWrite, TargetRead and TargetSeed below.
//
// Run with ZEPH_FUZZ_SEED=<folder> set, a target writes its seed there and ends.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace fuzz {

// One file an input was written as.
struct File {
    QString path;          // native path
    QByteArray bytes;      // as written
    // Byte ranges [at, at + len) the read may change, each only when the bytes
    // [ifZeroAt, ifZeroAt + ifZeroLen) held zeros before: a working year or period that
    // the open completes in a sound file.
    struct Fill { int at, len, ifZeroAt, ifZeroLen; };
    std::vector<Fill> mayFill;
    // Set by the target when the bytes are damaged by a rule it checks on its own (a
    // file cut inside a record, a header counting too far ahead): the read must say so.
    bool damaged = false;
    // A file the reader checks before this one (native path): when the read told that one
    // damaged, this one may be left without a word.
    QString checkedAfter;
};

struct Input {
    std::vector<File> files;
    // Writes bytes as a file (its folder made first) and keeps it for the check.
    File& add(const QString& native, const QByteArray& bytes);
};

extern const char* const TargetName;
// Writes the input as the file or files the reader reads.
void TargetWrite(Input& in, const QByteArray& data);
// Opens and reads them through the program, closing what it opened.
void TargetRead();
// A sound input, made through the program's own writers.
QByteArray TargetSeed();

// The data folder of the current input (native), made fresh for each input with the
// program's data and installation folders pointing into it.
QString DataDir();
// The native path of a stored path of the program (backslashes, any case).
QString Native(const QString& stored);
void WriteFile(const QString& native, const QByteArray& bytes);
QByteArray ReadFile(const QString& native);
// The messages the program showed while the current input was read.
const QStringList& Told();
// True when a master file of records of recLen bytes (its header in the first, with
// its count of records at countAt when it carries the tag "JX") is cut inside a record
// or counts more than tolerated records beyond those it holds (a tolerated below 0: any count).
bool MasterCutOrAhead(const QByteArray& bytes, int recLen, int countAt, int tolerated);
// True when the values file (records of valLen bytes, record n in file record n + 1) of a
// master file (records of 256 bytes, its count at countAt when it carries the tag "JX") is
// cut inside a record or holds fewer records than the master counts, none included.
bool ValuesCutOrShort(const QByteArray& master, int countAt, const QByteArray& values, int valLen);
// The master and values file of an input of a master-file target: its first two bytes
// (little endian) give the master's length in their low 15 bits, the bytes after the
// master are the values file, cut back to whole records of valLen bytes unless the top
// bit is set: a values file that ends at a record boundary with records missing comes up
// at the first cut of the input, one cut inside a record with one more change.
std::pair<QByteArray, QByteArray> MasterAndValues(const QByteArray& data, int valLen);

} // namespace fuzz
