#pragma once
// Checks of the Fibu record files before they are used (internal to the Fibu file
// layer). Each check takes the file's whole bytes and gives "" for a sound file, else
// a short reason. A file that fails is reported with its path and never written.
#include <QByteArray>
#include <QString>

#include <functional>

namespace FIBU_F::check {

// A month journal of client company mdt, year jahr (year - 1900) and period per.
QString journal(const QByteArray& bytes, int mdt, int jahr, int per);
// A chart of accounts; mdt and jahr below 0 are not compared (standard charts).
QString chart(const QByteArray& bytes, int mdt, int jahr);
// A balance file.
QString balances(const QByteArray& bytes);
// A cost-centre list.
QString costCentres(const QByteArray& bytes);

// A file read whole without a lock, beside copies that may be writing it: read() gives
// its bytes, judge() the reason they are not sound. A read that caught a write
// half-done (an append whose count is read but whose record is not yet, an entry
// written over in place) fails its check and differs from the next read; damage stays
// as it is. So a read that fails is taken again until two reads in a row give the same
// bytes, and only their reason is given. bytes holds the last read.
QString settled(QByteArray& bytes, const std::function<QByteArray()>& read,
                const std::function<QString(const QByteArray&)>& judge);
// The pause of settled() between two reads, in microseconds: a plain sleep (no events
// run while a file is read); a test may count the pauses instead.
extern void (*SettlePause)(int us);
// Called with the file's path after each read of a month journal that is checked
// without a lock; empty unless a test holds a reader there.
inline void (*OnMonthRead)(const QString& path) = nullptr;
// The same after each read of a balance file that is checked without a lock.
inline void (*OnBalancesRead)(const QString& path) = nullptr;

// The whole file at path ("" for a missing or empty one) and its check by kind.
enum class Kind { Journal, Chart, Balances, CostCentres };
QByteArray fileBytes(const QString& path);
// The file at path is there, holds bytes and fails the check of its kind.
bool damagedOnDisk(Kind kind, const QString& path, int mdt = -1, int jahr = -1, int per = 0);

// Tells the user (or the error log of a batch run) that the file at path is damaged
// and stays as it is. The same file in the same state is reported once while a Fibu
// lock is held, and once between two changes of the lock when none is.
void report(Kind kind, const QString& path, const QString& reason);
// Called with the file's path and the reason of each report as it is made; empty unless
// a test or a soak's reader wants to know which check the file failed (the box names
// only the file).
inline void (*OnReport)(Kind kind, const QString& path, const QString& reason) = nullptr;
// Forgets which files were reported (the Fibu lock was taken or given back).
void forgetReports();

} // namespace FIBU_F::check
