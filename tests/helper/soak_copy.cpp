// The copies of the soak (scripts/soak): a fresh data folder for a round, a copy that
// writes books at random and says which of its writes the program took, and a copy
// that may be killed at any write it makes.
#include "SoakShared.h"

#include "PaymentTestSupport.h"
#include "PersonBookCopy.h"
#include "RBX_F_links.h"
#include "RunTestSupport.h"

#include "ADRABR_post.h"
#include "SLL_F.h"
#include "SLL_U.h"

#include "FBJOURNL.h"
#include "File.h"
#include "FileWriteHook.h"
#include "Globals.h"
#include "QVWSW.h"
#include "FIBU_F.h"
#include "FIBU_U.h"
#include "FBJOURNL_reorg.h"
#include "FIBU_U_import.h"
#include "OfpPay.h"
#include "RBX_F_bookmark.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScrollBar>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <utility>
#include <map>
#include <random>
#include <dlfcn.h>
#include <unistd.h>

namespace {

using soak::Year;

// The copy ends itself with SIGKILL before one of its writes, as if it were killed
// there from outside. A write is each write of a file's data the program makes through
// rt::File (rt::OnFileWrite) and each rename, link and removal of a file in the data
// folder, however made (QFile, QSaveFile's commit, the C library: counted by the
// wrappers below). The kill is drawn per operation, not per write, so that an operation
// of few writes is cut as often as one of many: each operation (with an aim: each of
// the letters it names) is cut with the chance given, at one of its steps drawn evenly.
// A step is a run of writes to one file (a rename, link or removal is one), so that the
// points between two files, where a booking must hold together, weigh as much as the
// records of a long run; the cut falls before the step's first write or, half of the
// time, inside its run. Half the cuts of a kind that moves records (places a move note)
// fall instead right after its next note, before the records move. Every copy
// counts its writes and says their number at its end.
struct Writes {
    int all = 0;          // writes of the whole copy
    double rate = 0;      // chance that an operation is cut
    QString aim;          // letters of the operations that may be cut; empty: all
    int stepsGuess = 20;  // the steps of an operation of a kind not run yet
    std::mt19937 rng;     // the draws of the kill, apart from the copy's own choices
    QChar op;             // the operation running now
    int opNr = 0;         // its number in the copy
    int step = 0;         // its step now
    int inStep = 0;       // the write of that step now
    QByteArray file;      // the file the step writes
    int cutAt = 0;        // the step of this operation before or in which the copy dies; 0 never
    bool inside = false;  // inside the step's run rather than before it
    // The cut falls right after the operation's move note is placed, before the first
    // record it moves (an operation that places none is cut at cutAt): the moment a copy
    // that ends leaves a move to be finished by whoever takes the book next.
    bool afterNote = false;
    bool notePlaced = false;   // the last step placed a move note
    bool receiptNote = false;  // that note is the receipt book's
    bool noted = false;        // the operation running placed a move note
    std::map<QChar, bool> notes;   // whether the copy's last operation of each kind placed one
    std::map<QChar, int> steps;   // the steps the copy's last operation of each kind made
    QByteArray data;      // the data folder, as the C library sees it
    int id = 0;           // the copy's id in its round
    qint64 t0 = 0;        // the round's start (ms since the epoch)
    std::map<int, qint64> pace;   // a replay: the ms from the round's start each operation began then
    std::map<int, QChar> paceOp;  // a replay: the letter each operation had then
    QString mix;          // the letters the copy chooses from
    bool windowClaimed = false;   // this copy's next operation is the window on a left move
    bool cancelBeside = false;    // this copy's next operation is the cancellation beside a left receipt
    // The cut after the move note falls only after the receipt book's note (a cancellation
    // aimed beside a receipt booking left).
    bool receiptNoteOnly = false;
};

Writes& writes()
{
    static Writes w;
    return w;
}

double draw() { return std::uniform_real_distribution<double>(0, 1)(writes().rng); }

// Between two operations the round may stop every copy (the file "soak-gate" beside the
// data folder, where no write of the copy is counted), to damage a file or put it back while no copy is inside an operation: the copy
// says it waits ("soak-at-ID") and goes on once the gate is gone. A file damaged meanwhile
// is named in "soak-damaged"; each operation says so, so that the round holds what the
// operation said and wrote against the damage.
void atGate()
{
    const QDir data(QFileInfo(rt::dataDirOverride()).absolutePath());
    if (QFile::exists(data.filePath("soak-gate"))) {
        QFile at(data.filePath(QString("soak-at-%1").arg(writes().id)));
        at.open(QIODevice::WriteOnly);
        at.close();
        while (QFile::exists(data.filePath("soak-gate"))) QThread::msleep(5);
        at.remove();
    }
    QFile damaged(data.filePath("soak-damaged"));
    if (damaged.open(QIODevice::ReadOnly)) {
        std::printf("DAMAGED %s\n", damaged.readAll().trimmed().constData());
        std::fflush(stdout);
    }
}

// What the copies of a round tell each other beside the data folder, where no write of
// theirs is counted, so that the moment a book's move is left to another copy is met as a
// user meets it at worst: a copy killed right after noting a move of the receipt book says
// so ("soak-left-move"); the next copy to begin an operation claims it ("soak-window")
// and opens the receipt window on the book unread, whose header it then holds while its
// user types with the move still noted ("soak-held-on-move"); the other copies' next
// operation, while that hold stands, is a payment ("soak-paying": one began), which must
// wait for the move to be finished before it reads its receipt.
//
// A receipt booking left beside that move, its receipt behind the place the move frees,
// is met the same way: a copy whose new receipt is posted in the journal but not yet
// marked posted in its book holds it there, under the receipt's lock and its own living
// mark ("soak-left-receipt"); the next copy to begin an operation cancels a receipt of
// its own ("soak-cancel-beside") and says so as it gives the command ("soak-cancel-aimed":
// an even copy once past the repairs at its start, which pass over a mark a living copy
// holds; an odd one, whose list command repairs first, just before). 0.3 s later the
// booking's copy ends, and the cancellation, which waited for its receipt's lock, is cut
// right after noting its move. The killed booking's user starts again once the window holds the
// header over the move left: the repair at its start has to finish that booking under
// the hold, where its receipt's place is the one the move will change.
QString beside(const char* name)
{
    return QDir(QFileInfo(rt::dataDirOverride()).absolutePath()).filePath(QString::fromLatin1(name));
}

// Made anew only by the one copy whose open made it.
bool claim(const char* name)
{
    QFile f(beside(name));
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

QString receiptBookNote()
{
    return QDir(rt::dataDirOverride()).filePath(QString("MDT001/FIBU%1/RBDBT%2.001.MOV").arg(Year + 1900).arg(Year % 100));
}

// The operation a copy begins when the round aims at a left move: the window on it, or a
// payment under the window's hold; else op.
QChar aimedAtLeftMove(QChar op)
{
    Writes& w = writes();
    if (!w.mix.contains('G')) return op;
    if (w.mix.contains('S') && QFile::exists(beside("soak-left-receipt")) && claim("soak-cancel-beside")) {
        w.cancelBeside = true;
        return QChar('S');
    }
    // The third copy waits while the two meet (up to 3 s), so that no booking of its own
    // repairs or finishes what they leave before the window holds the header over it: the
    // window is then its own.
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + 3000;
    while ((QFile::exists(beside("soak-left-receipt")) || QFile::exists(beside("soak-cancel-beside")))
           && !QFile::exists(beside("soak-left-move")) && QDateTime::currentMSecsSinceEpoch() < until)
        QThread::msleep(5);
    if (QFile::exists(beside("soak-held-on-move")) && w.mix.contains('P')) {
        claim("soak-paying");
        return QChar('P');
    }
    if (!QFile::exists(beside("soak-left-move"))) return op;
    // The move was finished meanwhile: nothing left to aim at.
    if (!QFile::exists(receiptBookNote())) {
        QFile::remove(beside("soak-left-move"));
        return op;
    }
    if (!claim("soak-window")) return op;
    writes().windowClaimed = true;
    return QChar('G');
}

// The operation a copy begins while the round's fault step holds a file damaged: the
// round names the operations that read it ("soak-damage-aim"), and every other operation
// of the copy from its first after the damage fell is one of them (by turns), so that the
// damage is met by what reads it and by the rest of the mix. Else op.
QChar aimedAtDamage(QChar op)
{
    static int since = 0;
    QFile aim(beside("soak-damage-aim"));
    if (!aim.open(QIODevice::ReadOnly)) {
        since = 0;
        return op;
    }
    const QString letters = QString::fromLatin1(aim.readAll().trimmed());
    if (letters.isEmpty() || since++ % 2 != 0) return op;
    return letters.at(writes().opNr % int(letters.size()));
}

// A new operation: the steps of the last one are kept for its kind, and the kill drawn.
// A replay makes the operation the round replayed made at this number; an aim at a left
// move goes before an aim at a damaged file.
void beginOp(QChar op)
{
    Writes& w = writes();
    if (auto at = w.paceOp.find(w.opNr + 1); at != w.paceOp.end()) op = at->second;
    else op = aimedAtLeftMove(aimedAtDamage(op));
    if (w.opNr > 0) {
        w.steps[w.op] = w.step;
        w.notes[w.op] = w.noted;
    }
    w.op = op;
    ++w.opNr;
    w.step = w.inStep = 0;
    w.file.clear();
    w.cutAt = 0;
    w.afterNote = w.notePlaced = w.noted = w.receiptNoteOnly = false;
    // A replay starts each operation when the round replayed started it, as far as the
    // copy is not behind that time already.
    if (auto at = w.pace.find(w.opNr); at != w.pace.end() && w.t0 > 0) {
        const qint64 wait = w.t0 + at->second - QDateTime::currentMSecsSinceEpoch();
        if (wait > 0) QThread::msleep(unsigned(std::min<qint64>(wait, 60000)));
    }
    std::printf("OP %d %c at=%lld\n", w.opNr, char(op.unicode()), QDateTime::currentMSecsSinceEpoch());
    std::fflush(stdout);
    atGate();
    soak::monthNow() = soak::WindowMonth;
    if (w.rate <= 0 || (!w.aim.isEmpty() && !w.aim.contains(op)) || draw() >= w.rate) return;
    const int guess = std::max(1, w.steps.count(op) ? w.steps[op] : w.stepsGuess);
    w.cutAt = std::uniform_int_distribution<int>(1, guess)(w.rng);
    w.inside = draw() < 0.5;
    // Half the cuts of a kind that moves records (the removals, cancellations, the
    // window's deletes and sorts, the reorganisations; else as its last operation did)
    // fall right after its move note; one that places none then is not cut.
    const bool moves = w.notes.count(op) ? w.notes[op] : QStringLiteral("SZODTF").contains(op);
    w.afterNote = moves && draw() < 0.5;
}

// The file a step writes, as a failed round names it: its path inside the data folder.
QByteArray stepFile(const QByteArray& file)
{
    const QByteArray& data = writes().data;
    return file.startsWith(data) ? file.mid(data.size() + 1) : file;
}

void countWrite(const QByteArray& file)
{
    Writes& w = writes();
    ++w.all;
    if (file != w.file) {
        ++w.step;
        w.inStep = 0;
        w.file = file;
        if (w.cutAt != 0 && w.afterNote && w.notePlaced && (w.receiptNote || !w.receiptNoteOnly)) {
            std::printf("KILLED at step %d after its move note, write %d of operation %d (%c), write %d of the copy,"
                        " in %s\n",
                        w.step, w.inStep + 1, w.opNr, char(w.op.unicode()), w.all, stepFile(file).constData());
            std::fflush(stdout);
            if (w.receiptNote) claim("soak-left-move");
            if (w.receiptNoteOnly) {
                QFile::remove(beside("soak-cancel-aimed"));
                QFile::remove(beside("soak-cancel-beside"));
            }
            ::kill(::getpid(), SIGKILL);
        }
        w.notePlaced = false;
        // A slow disk: one step in eight waits up to 10 ms before its first write, with
        // whatever locks and marks the copy holds, so that other copies meet its work half
        // done more often than a fast disk lets them.
        if (draw() < 1.0 / 8) QThread::usleep(unsigned(draw() * 10000));
    }
    ++w.inStep;
    if (w.cutAt == 0 || w.afterNote) return;
    // Before the step's first write; inside its run, each further write is the one with
    // a chance of a third, and a run that ends first is cut before the next step.
    const bool cut = w.inside ? (w.step == w.cutAt && w.inStep > 1 && draw() < 1.0 / 3) || w.step > w.cutAt
                              : w.step == w.cutAt;
    if (!cut) return;
    std::printf("KILLED at step %d, write %d of operation %d (%c), write %d of the copy, in %s\n", w.step, w.inStep,
                w.opNr, char(w.op.unicode()), w.all, stepFile(file).constData());
    std::fflush(stdout);
    ::kill(::getpid(), SIGKILL);
}

// A path the C library is asked to change: counted when it lies in the data folder.
void countPath(const char* path)
{
    const Writes& w = writes();
    if (w.data.isEmpty() || !path) return;
    if (std::strncmp(path, w.data.constData(), std::size_t(w.data.size())) == 0) countWrite(QByteArray(path));
}

// A file renamed or linked into place at path: a move note (a ".MOV" beside its file)
// placed whole. Its removal (the move done) places none.
void placed(const char* path)
{
    Writes& w = writes();
    if (w.data.isEmpty() || !path || std::strncmp(path, w.data.constData(), std::size_t(w.data.size())) != 0) return;
    w.notePlaced = QByteArray(path).toUpper().endsWith(".MOV");
    w.receiptNote = w.notePlaced && QFileInfo(QFile::decodeName(path)).fileName().toUpper().startsWith("RB");
    w.noted = w.noted || w.notePlaced;
}

// The removal of a booking mark that another copy made ("RBMKDBT24_4711.001", its process
// id after the "_"): said with the operation that removed it, so that a failed round shows
// which copy ended which other copy's booking, and in what.
void sayMarkRemoved(const char* path)
{
    const Writes& w = writes();
    if (w.data.isEmpty() || !path || std::strncmp(path, w.data.constData(), std::size_t(w.data.size())) != 0) return;
    const QString name = QFileInfo(QFile::decodeName(path)).fileName();
    static const QRegularExpression mark("^..MK.*_(\\d+)(-\\d+)?\\.\\d+$");
    const QRegularExpressionMatch m = mark.match(name);
    if (!m.hasMatch() || m.captured(1).toLongLong() == ::getpid()) return;
    std::printf("MARK REMOVED %s in operation %d (%c)\n", qPrintable(name), w.opNr, char(w.op.unicode()));
    std::fflush(stdout);
}

// The round's start and, in a replay, the times this copy's operations began in the round
// replayed (lines "COPY OPNR LETTER MS" of its ops.txt).
void paceFrom(int id)
{
    Writes& w = writes();
    w.id = id;
    w.t0 = qgetenv("ZEPH_SOAK_T0").toLongLong();
    QFile f(QString::fromLocal8Bit(qgetenv("ZEPH_SOAK_PACE")));
    if (f.fileName().isEmpty() || !f.open(QIODevice::ReadOnly)) return;
    while (!f.atEnd()) {
        const QList<QByteArray> w4 = f.readLine().trimmed().split(' ');
        if (w4.size() == 4 && w4[0].toInt() == id) {
            w.pace[w4[1].toInt()] = w4[3].toLongLong();
            w.paceOp[w4[1].toInt()] = QChar(w4[2].isEmpty() ? ' ' : w4[2][0]);
        }
    }
}

void killInside(double rate, const QString& aim, int stepsGuess, unsigned seed)
{
    Writes& w = writes();
    w.rate = rate;
    w.aim = aim;
    w.stepsGuess = stepsGuess;
    w.rng.seed(seed);
    w.data = QFile::encodeName(QDir(rt::dataDirOverride()).absolutePath());
    rt::OnFileWrite = [](const rt::File& f) { countWrite(QFile::encodeName(f.path())); };
}

template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// The C library's calls that rename, link or remove a file, wrapped for the count of
// writes above (the program and Qt call them through the dynamic linker, which finds
// these first). Each does what the C library does.
extern "C" {
int rename(const char* from, const char* to)
{
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    countPath(to);
    const int rc = real(from, to);
    if (rc == 0) placed(to);
    return rc;
}
int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    countPath(to);
    const int rc = real(fromDir, from, toDir, to);
    if (rc == 0) placed(to);
    return rc;
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    static const auto real = next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    countPath(to);
    const int rc = real(fromDir, from, toDir, to, flags);
    if (rc == 0) placed(to);
    return rc;
}
int link(const char* from, const char* to)
{
    static const auto real = next<int (*)(const char*, const char*)>("link");
    countPath(to);
    const int rc = real(from, to);
    if (rc == 0) placed(to);
    return rc;
}
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    countPath(to);
    const int rc = real(fromDir, from, toDir, to, flags);
    if (rc == 0) placed(to);
    return rc;
}
int unlink(const char* path)
{
    static const auto real = next<int (*)(const char*)>("unlink");
    countPath(path);
    const int rc = real(path);
    if (rc == 0) sayMarkRemoved(path);
    writes().notePlaced = false;
    return rc;
}
int unlinkat(int dir, const char* path, int flags)
{
    static const auto real = next<int (*)(int, const char*, int)>("unlinkat");
    countPath(path);
    writes().notePlaced = false;
    return real(dir, path, flags);
}
int remove(const char* path)
{
    static const auto real = next<int (*)(const char*)>("remove");
    countPath(path);
    const int rc = real(path);
    if (rc == 0) sayMarkRemoved(path);
    writes().notePlaced = false;
    return rc;
}
}

namespace {

// The end of a run that kept an error log in place of boxes: each line of the log is
// printed as a box of its own, so that the script judges what a repair told into the log
// (a run's lock can start the repair of another copy's booking) as it judges a box.
void closeLog()
{
    const QStringList lines = QV_STD::ErrLogTxt.split(QRegularExpression("[\\r\\n]+"), Qt::SkipEmptyParts);
    QV_STD::ErrLog("close");
    for (const QString& line : lines) rt::MsgBox(line, rt::OkOnly | rt::Exclamation, QStringLiteral("Fehler-Log"));
}

// One receipt of this copy as the copy knows it.
struct Own {
    QString nr;
    int adr = 0;     // the customer: receipts of one number and date may be of two customers
    int month = 1;
    int day = 1;
    bool paid = false;
    bool gone = false;
    bool payCut = false;   // a payment or its cancellation was cut: paid or not, as its repair decides
    // The receipt's key in what the copy says: its number and customer.
    QString key() const { return nr + "/" + QString::number(adr); }
};

struct Copy {
    int id = 1;
    std::mt19937 rng;
    std::vector<Own> own;
    std::vector<int> customers;
    int seq = 0;
    bool inRun = false;   // booking receipts as a debit run does

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    int month() { return pick(4) == 0 ? soak::WindowMonth : 1 + pick(12); }
    double amount() { return std::uniform_int_distribution<int>(1000, 99999)(rng) / 100.0; }

    // "BEGIN OP KEY" before an operation; "ACK OP KEY RC WHAT" once the program said
    // done, "NACK OP KEY RC" once it refused. WHAT tells what the copy was told it
    // booked, as name=value words (amt, month, day, adr, per, an) for the check.
    void say(const char* what, const char* op, const QString& key, int rc = 1, const QString& told = QString())
    {
        std::printf("%s %s %s %d%s%s\n", what, op, qPrintable(key), rc, told.isEmpty() ? "" : " ", qPrintable(told));
        std::fflush(stdout);
    }
    static QString amt(double v) { return QString::number(v, 'f', 2); }
    static QString entryTold(double amount, int per, int an, int month)
    {
        return QString("amt=%1 per=%2 an=%3 month=%4").arg(amt(amount)).arg(per).arg(an).arg(month);
    }
    // A user's pause between what a window shows and the command given on it: up to
    // 20 ms, so that another copy's removal or reorganisation can fall into it.
    void userPause() { QThread::usleep(unsigned(pick(20000))); }

    void receipt()
    {
        Own o;
        o.nr = QString("S%1-%2").arg(id).arg(++seq);
        o.month = month();
        o.day = 1 + pick(28);
        o.adr = customers[std::size_t(pick(int(customers.size())))];
        // Now and then an invoice of another customer carries the number and date of one
        // booked before (typed numbers repeat, incoming invoices carry the supplier's):
        // two receipts alike but for their person and gross.
        if (pick(6) == 0) {
            std::vector<const Own*> twins;
            for (const Own& t : own)
                if (!t.gone) twins.push_back(&t);
            if (!twins.empty()) {
                const Own* t = twins[std::size_t(pick(int(twins.size())))];
                bool taken = false;
                const int other = customers[std::size_t(pick(int(customers.size())))];
                for (const Own& u : own) taken = taken || (u.nr == t->nr && u.adr == other);
                if (!taken) {
                    --seq;
                    o.nr = t->nr;
                    o.month = t->month;
                    o.day = t->day;
                    o.adr = other;
                }
            }
        }
        const double net = amount();
        const double vat = pick(2) ? QV_STD::Round2(net * 0.19) : 0.0;
        RBX_F::RbRecord r = paytest::receipt(o.nr, o.adr, net, vat, o.month, o.day);
        say("BEGIN", "RB", o.key(), 0, receiptTold(r));
        // Typed into the receipt window, which was activated first (not in a debit run).
        if (!inRun) reorganiseAsTheWindowDoes(false);
        RBX_F::Rb = r;
        int key = r.UStKey;
        // Now and then held posted in the journal, not yet in its book, beside another
        // copy's cancellation (see beside()): once its booking reached its own append, so
        // that no repair of another copy's receipt at its start is held in its place.
        bool appended = false;
        const bool hold = !inRun && holdsBesideCancellation();
        if (hold)
            RBX_F::OnBookingStep = [&appended](int step) {
                if (step == RBX_F::RbStepAppended) appended = true;
                if (step == RBX_F::RbStepJournal && std::exchange(appended, false)) holdBesideCancellation();
            };
        const int rc = RBX_F::RbNewBeleg("DBT", 1, key);
        if (hold) RBX_F::OnBookingStep = nullptr;
        say(rc >= 1 ? "ACK" : "NACK", "RB", o.key(), rc, receiptTold(r));
        if (rc >= 1) own.push_back(o);
    }

    // Whether this receipt's booking is held beside a cancellation: one in four, in a mix
    // with the window on a left move and cancellations, while no other copy's meeting of a
    // left move stands.
    static bool holdsBesideCancellation()
    {
        const Writes& w = writes();
        if (!w.mix.contains('G') || !w.mix.contains('S') || draw() >= 0.25) return false;
        for (const char* f : {"soak-left-receipt", "soak-cancel-beside", "soak-left-move", "soak-window", "soak-held-on-move"})
            if (QFile::exists(beside(f))) return false;
        return true;
    }

    // The booking held at its journal step, under its receipt's lock and its living mark,
    // until another copy's cancellation is given (up to 2 s, else it goes on); 0.3 s on,
    // with that cancellation past its repairs and waiting for the receipt's lock, the
    // copy ends.
    static void holdBesideCancellation()
    {
        if (!claim("soak-left-receipt")) return;
        const qint64 until = QDateTime::currentMSecsSinceEpoch() + 2000;
        while (!QFile::exists(beside("soak-cancel-aimed")) && QDateTime::currentMSecsSinceEpoch() < until) QThread::msleep(5);
        if (!QFile::exists(beside("soak-cancel-aimed"))) {
            QFile::remove(beside("soak-left-receipt"));
            return;
        }
        QThread::msleep(300);
        const Writes& w = writes();
        std::printf("KILLED at step %d, write %d of operation %d (%c), write %d of the copy, its receipt posted in the"
                    " journal and not yet in its book, beside a cancellation\n",
                    w.step, w.inStep, w.opNr, char(w.op.unicode()), w.all);
        std::fflush(stdout);
        QFile::remove(beside("soak-left-receipt"));
        ::kill(::getpid(), SIGKILL);
    }

    static QString receiptTold(const RBX_F::RbRecord& r)
    {
        return QString("amt=%1 month=%2 day=%3 adr=%4").arg(amt(r.Brutto)).arg(r.BelDatum.month()).arg(r.BelDatum.day()).arg(r.AdrIdx);
    }

    // A run of receipts as the debit runs book them: the year's posting mark held for
    // the run, no Fibu lock.
    void receiptRun()
    {
        const int count = 2 + pick(3);
        FIBU_U::PostRun run(1, Year);
        inRun = true;
        for (int k = 0; k < count; ++k) receipt();
        inRun = false;
    }

    // The place at which the receipt book's list shows a receipt of this copy (0 none):
    // read without a lock, as a list is read; the command given on it comes later.
    // The place of the receipt numbered nr of customer adr as a list reads it, the receipt
    // read there left in RBX_F::Rb; 0 when the book holds none.
    static int receiptPlace(const QString& nr, int adr)
    {
        RBX_F::RbHead.Gruppe = "DBT";
        RBX_F::RbFile("get", 1, Year, 0);
        const int count = RBX_F::RbHead.AnzDat;
        for (int n = 1; n <= count; ++n) {
            RBX_F::RbFile("get", 1, Year, n);
            if (RBX_F::Rb.BelNr.str().trimmed() == nr && RBX_F::Rb.AdrIdx == adr) return n;
        }
        return 0;
    }

    // The place of a payment on the receipt numbered nr as a list reads it, and the
    // payment read there (shown); 0 when the book holds none.
    static int paymentPlace(const QString& nr, int adr, RBX_F::ZbRecord& shown)
    {
        const int count = paytest::paymentCount("DBT");
        for (int n = count; n >= 1; --n) {
            shown = paytest::payment("DBT", n);
            if (shown.BelNr.str().trimmed() == nr && shown.AdrIdx == adr) return n;
        }
        return 0;
    }

    // A copy started in the place of one that was killed goes on with the receipts its
    // user booked before, as the list shows them: those the earlier copies of its place
    // were told were booked and not cancelled, and the one whose booking was cut. A
    // receipt whose payment or payment's cancellation was cut is neither paid nor its
    // payment cancelled again (the user does not know which stands), but the user may
    // still try to cancel the receipt; one whose cancellation was cut is left alone.
    void takeOver()
    {
        const QDir root(QFileInfo(rt::dataDirOverride()).absolutePath());
        for (int before = id % 10 == 0 ? 10 : id % 10; before < id; before += 10) {
            QFile f(root.filePath(QString("copy%1.out").arg(before)));
            if (!f.open(QIODevice::ReadOnly)) continue;
            std::map<QString, QString> begun;
            auto find = [&](const QString& key) -> Own* {
                for (Own& o : own)
                    if (o.key() == key) return &o;
                return nullptr;
            };
            auto taken = [&](const QString& key, const QStringList& words) {
                Own n;
                n.nr = key.section('/', 0, 0);
                n.adr = key.section('/', 1).toInt();
                for (const QString& word : words) {
                    if (word.startsWith("month=")) n.month = word.mid(6).toInt();
                    if (word.startsWith("day=")) n.day = word.mid(4).toInt();
                }
                own.push_back(n);
            };
            std::map<QString, QStringList> begunWords;
            while (!f.atEnd()) {
                const QStringList w = QString::fromUtf8(f.readLine()).trimmed().split(' ');
                if (w.size() < 4) continue;
                if (w[0] == "BEGIN") {
                    begun[w[2]] = w[1];
                    begunWords[w[2]] = w;
                }
                if (w[0] != "ACK" && w[0] != "NACK") continue;
                begun.erase(w[2]);
                if (w[0] == "NACK") continue;
                Own* o = find(w[2]);
                if (w[1] == "RB" && !o) {
                    taken(w[2], w);
                } else if (o && w[1] == "SR") {
                    o->gone = true;
                } else if (o && w[1] == "ZB") {
                    o->paid = true;
                } else if (o && w[1] == "SZ") {
                    o->paid = false;
                }
            }
            for (const auto& [nr, op] : begun) {
                Own* o = find(nr);
                if (op == "RB" && !o) {
                    taken(nr, begunWords[nr]);
                } else if (o && (op == "ZB" || op == "SZ")) {
                    o->paid = true;
                    o->payCut = true;
                } else if (o && op == "SR") {
                    o->gone = true;
                }
            }
        }
    }

    // A receipt to cancel: one not paid, or one whose payment was cut.
    Own* ownToCancel()
    {
        std::vector<Own*> l;
        for (Own& o : own)
            if (!o.gone && (!o.paid || o.payCut)) l.push_back(&o);
        return l.empty() ? nullptr : l[std::size_t(pick(int(l.size())))];
    }

    Own* ownWhere(bool paid)
    {
        std::vector<Own*> l;
        for (Own& o : own)
            if (!o.gone && !o.payCut && o.paid == paid) l.push_back(&o);
        return l.empty() ? nullptr : l[std::size_t(pick(int(l.size())))];
    }

    // The receipt book's reorganisation as its window runs it: at every activation
    // quietly (skipped while another copy holds the header), from its menu with the
    // lock box; blank receipts are closed up and the payments linked again.
    static int reorganiseAsTheWindowDoes(bool asked)
    {
        helpertest::personBooks("DBT");
        const RBX_F::LinkLocks locks(1, Year, !asked);
        if (locks.read() != QV_STD::Read::Found) return 0;
        int relinked = 0;
        const int rc = RBX_U::RbReorg(1, Year, &relinked);
        if (rc == 1) (void)RBX_U::ZbRelink(1, Year);
        RBX_F::RbHead.Gruppe = "DBT";
        return rc;
    }

    void payment()
    {
        Own* o = ownWhere(false);
        if (!o) return receipt();
        // The receipt window is activated, then shows the receipt.
        reorganiseAsTheWindowDoes(false);
        say("BEGIN", "ZB", o->key(), 0, QString("month=%1").arg(o->month));
        // The receipt window shows the receipt and its payment as entered; the user
        // pauses; then "Buchen".
        const int n = receiptPlace(o->nr, o->adr);
        int rc = 0;
        double paying = 0;
        if (n > 0) {
            paytest::prepare("DBT", n, rt::PackedDate(Year, o->month, 28));
            paying = RBX_F::Zb.Betrag;
            say("MEANS", "ZB", o->key(), 0, QString("amt=%1 month=%2").arg(amt(paying)).arg(o->month));
            userPause();
            // The window shows the receipt it read: another copy may have moved a
            // neighbour into the place since the list was read; then the user, seeing
            // another number, gives no "Buchen".
            if (RBX_F::Zb.BelNr.str().trimmed() == o->nr && RBX_F::Zb.AdrIdx == o->adr) rc = paytest::bookPayment("DBT");
        }
        // A payment with a step left is booked: its mark finishes it with the next booking.
        const bool booked = rc == 1 || rc == ADR_U::ZbBookedLeft;
        say(booked ? "ACK" : "NACK", "ZB", o->key(), rc, QString("amt=%1").arg(amt(paying)));
        if (booked) o->paid = true;
    }

    // The odd copies cancel as the lists do, under the Fibu lock; the even ones as a
    // workstation whose Fibu lock does not keep the others out: the same cancellation
    // without it, so that its journal deletes meet the windows' deletes and sorts and
    // the other copies' cancellations in the same month.
    bool fibuLock() const { return id % 2 == 1; }

    // A list's cancellation without the Fibu lock: the books held, a booking another copy
    // left repaired, then cancel(), which finds its record again by who it is (the record
    // as the list showed it, read by the caller before).
    template <class Cancel>
    static int withoutFibuLock(Cancel cancel)
    {
        RBX_F::BookHold hold;
        RBX_F::RbRepairBookings("DBT", 1, Year);
        ADR_F::AdrHead.Grp = "DBT";
        return cancel();
    }

    void cancelReceipt()
    {
        // Beside a receipt booking held (see beside()): the cancellation is cut only after
        // its receipt book's move note, and only once it said it is given.
        struct Beside {
            bool on = std::exchange(writes().cancelBeside, false);
            bool aimed = false;
            ~Beside()
            {
                if (aimed) QFile::remove(beside("soak-cancel-aimed"));
                if (on) QFile::remove(beside("soak-cancel-beside"));
            }
            void now()
            {
                if (!on || !QFile::exists(beside("soak-left-receipt")) || !claim("soak-cancel-aimed")) return;
                aimed = true;
                Writes& w = writes();
                w.cutAt = 1;
                w.afterNote = w.receiptNoteOnly = true;
            }
        } aim;
        if (aim.on) writes().cutAt = 0;
        Own* o = ownToCancel();
        if (!o) return receipt();
        say("BEGIN", "SR", o->key(), 0, QString("month=%1").arg(o->month));
        helpertest::personBooks("DBT");
        // The receipt as the list read it: by the time the user gives the command another
        // copy may have moved another receipt into its place.
        const int n = receiptPlace(o->nr, o->adr);
        const RBX_F::RbRecord rb = RBX_F::Rb;
        int rc = 0;
        if (n > 0 && fibuLock()) {
            aim.now();
            rc = helpertest::cancelAsTheListsDo(rb, n);
        } else if (n > 0) {
            rc = withoutFibuLock([&] {
                aim.now();
                RBX_F::Rb = rb;
                return RbLists::RbCancelMarked(1, n, false, [&] { return RbLists::RbJournalDelete(1, rb); });
            });
        }
        say(rc == 1 ? "ACK" : "NACK", "SR", o->key(), rc);
        if (rc == 1) o->gone = true;
    }

    void cancelPayment()
    {
        Own* o = ownWhere(true);
        if (!o) return payment();
        say("BEGIN", "SZ", o->key());
        helpertest::personBooks("DBT");
        // The payment as the list read it (see cancelReceipt).
        RBX_F::ZbRecord zb;
        const int n = paymentPlace(o->nr, o->adr, zb);
        const double shown = n > 0 ? zb.Betrag : 0.0;
        say("MEANS", "SZ", o->key(), 0, QString("amt=%1 month=%2").arg(amt(shown)).arg(n > 0 ? zb.ZahlDatum.month() : o->month));
        int rc = 0;
        if (n > 0 && fibuLock()) {
            rc = helpertest::cancelAsTheListsDo(zb, n);
        } else if (n > 0) {
            rc = withoutFibuLock([&] {
                RBX_F::Zb = zb;
                const int entry = FIBU_U::JrnFindPayment(1, zb).place;
                return RbLists::ZbCancelMarked(1, n, entry, [&] { return RbLists::ZbJournalDelete(1, zb); });
            });
        }
        say(rc == 1 ? "ACK" : "NACK", "SZ", o->key(), rc, QString("amt=%1").arg(amt(shown)));
        if (rc == 1) o->paid = false;
    }

    // An entry posted by hand under the Fibu lock, as the journal window posts it; the
    // even copies post without the Fibu lock, as the debit and clearing runs do.
    void journalEntry()
    {
        const QString text = QString("J%1-%2").arg(id).arg(++seq);
        int rc = 0;
        const bool fibuLock = this->fibuLock();
        const int m = month();
        const double a = amount();
        const int per = rbxtest::key("1200"), an = rbxtest::key("4900");
        say("BEGIN", "JRN", text, 0, entryTold(a, per, an, m));
        soak::monthNow() = m;
        if (!fibuLock || FIBU_F::FibuLock(1, 1, Year) == 1) {
            fibutest::setEntry(m, 1 + pick(28), a, per, an, 0, 0, 0, Year, text);
            rc = FIBU_U::JrnPostRec(1);
            if (fibuLock) FIBU_F::FibuLock(0, 1, Year);
        }
        say(rc == 1 ? "ACK" : "NACK", "JRN", text, rc, entryTold(a, per, an, m));
    }

    // A posting run of a few entries, as an import posts: the year's mark for the run,
    // no Fibu lock.
    void postingRun()
    {
        const int entries = 2 + pick(3);
        FIBU_U::PostRun run(1, Year);
        for (int k = 0; k < entries; ++k) {
            const QString text = QString("J%1-%2").arg(id).arg(++seq);
            const int m = month();
            const double a = amount();
            const int per = rbxtest::key("1200"), an = rbxtest::key("8400");
            say("BEGIN", "JRN", text, 0, entryTold(a, per, an, m));
            soak::monthNow() = m;
            fibutest::setEntry(m, 1 + pick(28), a, per, an, 0, 0, 0, Year, text);
            const int rc = run.ok() ? FIBU_U::JrnPostRec(1) : 0;
            say(rc == 1 ? "ACK" : "NACK", "JRN", text, rc, entryTold(a, per, an, m));
        }
    }

    // The journal window on the client company's booking month, as a user opens it;
    // nullptr (and the window closed) when the month did not open as a list.
    static FBJOURNL* openWindow()
    {
        Heute = QString("15.%1.2024").arg(soak::WindowMonth, 2, 10, QChar('0'));
        auto* w = new FBJOURNL;
        w->show();
        w->MonthChoose("monatexit");
        if (w->State() == FBJOURNL::JState::List) return w;
        closeWindow(w);
        return nullptr;
    }

    // The entries this copy typed into the window and did not delete (their texts).
    std::vector<QString> windowEntries;

    // The account number of the customers' clearing account, as a user types it.
    QString clearingAccount;
    const QString& customersClearing()
    {
        if (clearingAccount.isEmpty()) {
            FIBU_F::KplFile("load", 1, Year);
            const int key = FIBU_U::FbkKonto(FIBU_U::ClearingId(1, 'D'));
            if (key > 0) clearingAccount = FIBU_F::KplAcct(key).KtoBez.str().section(QRegularExpression("[^0-9]"), 0, 0);
            FIBU_F::KplFile("clear", 0, 0);
        }
        return clearingAccount;
    }

    // The journal window: a few entries typed as a user types them (person: on a
    // customer's clearing account against the bank, with the customer as sub-account),
    // each taken as the window lists it, then the window closed.
    void journalWindow(bool person)
    {
        const QString account = person ? customersClearing() : QString("4900");
        FBJOURNL* w = openWindow();
        if (!w || account.isEmpty()) {
            say("BEGIN", "WIN", QString("W%1-%2").arg(id).arg(++seq));
            say("NACK", "WIN", QString("W%1-%2").arg(id).arg(seq), 0);
            if (w) closeWindow(w);
            return;
        }
        const int typed = 1 + pick(3);
        w->CmdExec(2, 1);
        // What each entry typed was told, answered once the window lists the month again.
        std::vector<std::pair<QString, QString>> told;
        for (int k = 0; k < typed; ++k) {
            // A user types only into an entry the window opened: a window that showed the
            // month again instead ("Bitte wiederholen Sie die Eingabe") lists it, and its
            // "Ok" button is then "Ändern" of the entry listed.
            if (w->State() != FBJOURNL::JState::Entry) break;
            const QString text = QString("W%1-%2").arg(id).arg(++seq);
            const double a = amount();
            const QStringList t = {QString("%1.%2.24").arg(1 + pick(28), 2, 10, QChar('0')).arg(soak::WindowMonth, 2, 10, QChar('0')),
                                   text, QString::number(a, 'f', 2).replace('.', ','), account, "1200"};
            // The customer as a user types it: its code, typed into the field (the window
            // looks a typed code up among the addresses).
            const int customer = person ? customers[std::size_t(pick(int(customers.size())))] : 0;
            const QString code = person ? QString("KD%1").arg(customer, 3, 10, QChar('0')) : QString();
            // What the entry books: the amount, the month, the debit account typed against
            // the bank, and the customer (0: none) as the entry's sub-account.
            const QString what = entryTold(a, rbxtest::key(account), rbxtest::key("1200"), soak::WindowMonth)
                                 + QString(" adr=%1").arg(customer);
            say("BEGIN", "WIN", text, 0, what);
            for (int i = 0; i < 5; ++i) w->txtData[i + 1]->setText(t[i]);
            w->txtData[6]->setText(person ? "D" : "");
            w->txtData[7]->setText(code);
            if (person) emit w->txtData[7]->textEdited(code);
            FIBU_F::JrnHead.Chg = 1;
            w->cmdKeys[1]->click();   // "Ok": the next new entry opens at once
            told.push_back({text, what});
        }
        if (w->State() == FBJOURNL::JState::Entry) w->cmdKeys[0]->click();   // the entry opened last is left empty
        // An entry counts as typed when the window lists it, as the user sees it there:
        // the window may have read the month again for another copy's entries meanwhile,
        // so its count says nothing about this copy's.
        for (const auto& [text, what] : told) {
            const bool listed = w->State() == FBJOURNL::JState::List && chooseEntry(w, text);
            if (!listed) windowMissed(w, text);
            say(listed ? "ACK" : "NACK", "WIN", text, listed ? 1 : 0, what);
            if (listed) windowEntries.push_back(text);
        }
        closeWindow(w);
    }

    // An entry typed and not listed: what the window holds (state, scroll range, count
    // and place) beside the places the month's file holds the text at, so that a failed
    // round says whether the window or the file lost it.
    static void windowMissed(FBJOURNL* w, const QString& text)
    {
        const QByteArray month = FIBU_F::JrnMonthState(1, Year, soak::WindowMonth);
        constexpr int len = rt::recordSize<FIBU_F::JrnRecord>();
        const qsizetype at = month.indexOf(':');
        QStringList places;
        for (qsizetype p = at + 1, n = 1; at >= 0 && p + len <= month.size(); p += len, ++n)
            if (QV_STD::RTrim(rt::decodeRecord<FIBU_F::JrnRecord>(month.mid(p, len)).Text.str()) == text)
                places << QString::number(n);
        std::printf("WINDOW MISSED %s state %d range %d..%d value %d head %d/%d file count %s places %s\n",
                    qPrintable(text), int(w->State()), w->vscListe->minimum(), w->vscListe->maximum(),
                    w->vscListe->value(), int(FIBU_F::JrnHead.Akt), int(FIBU_F::JrnHead.Anz),
                    at >= 0 ? month.left(at).constData() : "-", qPrintable(places.join(',')));
        std::fflush(stdout);
    }

    // Chooses the window's entry with the text as a user scrolls to it; false when the
    // window does not list it. The window reads each row from the file as it is scrolled
    // to, without a lock: another copy's sort or removal in the month may carry the entry
    // past the rows scrolled meanwhile, and the user who missed it scrolls again.
    static bool chooseEntry(FBJOURNL* w, const QString& text)
    {
        for (int pass = 0; pass < 3; ++pass)
            for (int i = w->vscListe->minimum(); i <= w->vscListe->maximum(); ++i) {
                w->vscListe->setValue(i);
                if (w->txtData[2]->text().trimmed() != text) continue;
                if (pass > 0) {
                    std::printf("WINDOW FOUND %s on pass %d\n", qPrintable(text), pass + 1);
                    std::fflush(stdout);
                }
                return true;
            }
        return false;
    }

    // Chooses the window's entry whose text begins with the receipt's number, as a user
    // scrolls to it; false when the window does not list one.
    static bool chooseEntryOf(FBJOURNL* w, const QString& nr)
    {
        for (int pass = 0; pass < 3; ++pass)
            for (int i = w->vscListe->minimum(); i <= w->vscListe->maximum(); ++i) {
                w->vscListe->setValue(i);
                if (w->txtData[2]->text().trimmed().section(' ', 0, 0) == nr) return true;
            }
        return false;
    }

    // Two receipts of one customer alike but for their numbers (one date in the window's
    // month, one gross), then the journal window's delete of the main entry of one of
    // them, which cancels its receipt: said as that receipt's cancellation ("SR"), so
    // that the books must show the receipt whose entry was deleted gone, its entries with
    // it, and its twin standing as booked.
    void windowDeleteReceipt()
    {
        const int adr = customers[std::size_t(pick(int(customers.size())))];
        const int day = 1 + pick(28);
        const double net = amount();
        const double vat = pick(2) ? QV_STD::Round2(net * 0.19) : 0.0;
        std::vector<Own> twins;
        for (int i = 0; i < 2; ++i) {
            Own o;
            o.nr = QString("S%1-%2").arg(id).arg(++seq);
            o.month = soak::WindowMonth;
            o.day = day;
            o.adr = adr;
            RBX_F::RbRecord r = paytest::receipt(o.nr, o.adr, net, vat, o.month, o.day);
            say("BEGIN", "RB", o.key(), 0, receiptTold(r));
            reorganiseAsTheWindowDoes(false);
            RBX_F::Rb = r;
            int key = r.UStKey;
            const int rc = RBX_F::RbNewBeleg("DBT", 1, key);
            say(rc >= 1 ? "ACK" : "NACK", "RB", o.key(), rc, receiptTold(r));
            if (rc >= 1) own.push_back(o);
            // Only a posted receipt has an entry the window could delete.
            if (rc != 1) return;
            twins.push_back(o);
        }
        const Own chosen = twins[std::size_t(pick(2))];
        say("BEGIN", "SR", chosen.key(), 0, QString("month=%1").arg(chosen.month));
        FBJOURNL* w = openWindow();
        bool done = false;
        if (w && chooseEntryOf(w, chosen.nr)) {
            userPause();
            soak::yesTo() = QStringLiteral("wirklich gelöscht werden?");
            w->CmdExec(2, 2);
            soak::yesTo().clear();
            // Deleted when the window no longer lists an entry of the receipt.
            done = w->State() == FBJOURNL::JState::List && !chooseEntryOf(w, chosen.nr);
        }
        say(done ? "ACK" : "NACK", "SR", chosen.key(), done ? 1 : 0, QString("month=%1").arg(chosen.month));
        if (done)
            for (Own& o : own)
                if (o.key() == chosen.key()) o.gone = true;
        if (w) closeWindow(w);
    }

    // The journal window changes the amount of (0), deletes (1) one of this copy's
    // entries, or sorts the month by date (2).
    void windowEdit(int what)
    {
        if (what < 2 && windowEntries.empty()) return journalWindow(false);
        const std::size_t which = what < 2 ? std::size_t(pick(int(windowEntries.size()))) : 0;
        const QString text = what < 2 ? windowEntries[which] : QString("month");
        const char* op = what == 0 ? "WCHG" : what == 1 ? "WDEL" : "SORT";
        say("BEGIN", op, text);
        FBJOURNL* w = openWindow();
        bool done = false;
        double changedTo = 0;
        if (w && what == 2) {
            w->CmdExec(2, 5);
            done = true;
        } else if (w && chooseEntry(w, text)) {
            if (what == 0) {
                w->CmdExec(2, 0);
                if (w->State() == FBJOURNL::JState::Entry) {
                    changedTo = amount();
                    say("MEANS", op, text, 0, QString("amt=%1 month=%2").arg(amt(changedTo)).arg(soak::WindowMonth));
                    w->txtData[3]->setText(QString::number(changedTo, 'f', 2).replace('.', ','));
                    FIBU_F::JrnHead.Chg = 1;
                    w->cmdKeys[1]->click();   // "Ok"
                    const bool listed = w->State() == FBJOURNL::JState::List;
                    if (!listed) w->cmdKeys[0]->click();
                    // Changed when the window lists the entry with the amount typed: a
                    // window that showed the month again wrote nothing.
                    done = listed && chooseEntry(w, text)
                           && amt(QV_STD::AmtParse(w->txtData[3]->text())) == amt(changedTo);
                }
            } else {
                soak::yesTo() = QStringLiteral("wirklich gelöscht werden?");
                w->CmdExec(2, 2);
                soak::yesTo().clear();
                // Deleted when the window no longer lists it (its count may have grown by
                // another copy's entries read meanwhile).
                done = w->State() == FBJOURNL::JState::List && !chooseEntry(w, text);
                if (done) windowEntries.erase(windowEntries.begin() + std::ptrdiff_t(which));
            }
        }
        say(done ? "ACK" : "NACK", op, text, done ? 1 : 0,
            what == 0 ? QString("amt=%1 month=%2").arg(amt(changedTo)).arg(soak::WindowMonth) : QString());
        if (w) closeWindow(w);
    }

    // An import of journal lines into a month, as the import run posts them: under the
    // Fibu lock taken once for the run, the month open as the journal's.
    void importLines()
    {
        const int m = month();
        const int lines = 1 + pick(4);
        const QStringList titles = {"BuDatum", "BuText", "Betrag", "PerKtoNr", "AnKtoNr"};
        const bool locked = FIBU_F::FibuLock(1, 1, Year) == 1;
        FIBU_U::FbJahr = Year;
        FIBU_U::FbMonat = m;
        soak::monthNow() = m;
        QV_STD::ErrLog("open");
        for (int k = 0; k < lines; ++k) {
            const QString text = QString("I%1-%2").arg(id).arg(++seq);
            const QString date = QString("%1.%2.2024").arg(1 + pick(28), 2, 10, QChar('0')).arg(m, 2, 10, QChar('0'));
            const double a = amount();
            say("BEGIN", "JRN", text, 0, entryTold(a, rbxtest::key("1200"), rbxtest::key("8400"), m));
            const int rc = locked ? FIBU_U::JrnImportLine(
                                        titles, {date, text, QString::number(a, 'f', 2).replace('.', ','), "1200", "8400"})
                                  : 0;
            say(rc > 0 ? "ACK" : "NACK", "JRN", text, rc, entryTold(a, rbxtest::key("1200"), rbxtest::key("8400"), m));
        }
        closeLog();
        if (locked) FIBU_F::FibuLock(0, 1, Year);
    }

    // An edit of the chart, as its editor saves it: an account renamed, the chart held
    // from its load to its save, under the Fibu lock.
    void chartEdit()
    {
        // Said with the name's mark, which the check finds in the chart.
        const QString mark = QString("%1-%2").arg(id).arg(++seq);
        say("BEGIN", "KPL", "chart", 0, "name=" + mark);
        int rc = 0;
        if (FIBU_F::FibuLock(1, 1, Year) == 1) {
            if (FIBU_F::KplFile("ot", 1, Year) == 1) {
                const int key = rbxtest::key("4900");
                const int pos = key > 0 && key < int(FIBU_F::KplPos.size()) ? FIBU_F::KplPos[std::size_t(key)] : 0;
                if (pos > 0) {
                    FIBU_F::KplLst[std::size_t(pos)].KtoBez = "4900-Sonstiges " + mark;
                    FIBU_F::KplHead.Chg = 1;
                    rc = FIBU_F::KplFile("save", 1, Year);
                }
                if (FIBU_F::KplFile("ct", 1, Year) != 1) rc = 0;
            }
            FIBU_F::KplFile("clear", 0, 0);
            FIBU_F::FibuLock(0, 1, Year);
        }
        say(rc == 1 ? "ACK" : "NACK", "KPL", "chart", rc, "name=" + mark);
    }

    // The Fibu's reorganisation of the year, under the Fibu lock.
    void reorganiseFibu()
    {
        say("BEGIN", "FRG", "year");
        int rc = 0;
        if (FIBU_F::FibuLock(1, 1, Year) == 1) {
            rc = FIBU_U::JrnReorgYear(1, Year) ? 1 : 0;
            FIBU_F::FibuLock(0, 1, Year);
        }
        say(rc == 1 ? "ACK" : "NACK", "FRG", "year", rc);
    }

    // A batch booking of payments of a few of this copy's open receipts, as the open-item
    // lists book them (under the Fibu lock, on 28 December).
    void batchBooking()
    {
        std::vector<Own*> open;
        for (Own& o : own)
            if (!o.gone && !o.paid) open.push_back(&o);
        if (open.empty()) return receipt();
        // A user marks a few rows at random, or, as often, a run of rows one below the
        // other (receipts booked one after the other stand side by side in the book).
        const std::size_t marks = std::min<std::size_t>(open.size(), std::size_t(1 + pick(3)));
        if (pick(2) == 0) {
            std::shuffle(open.begin(), open.end(), rng);
        } else {
            const std::size_t from = std::size_t(pick(int(open.size() - marks + 1)));
            open.erase(open.begin(), open.begin() + std::ptrdiff_t(from));
        }
        open.resize(marks);
        helpertest::personBooks("DBT");
        OfpPay::Run run;
        run.mdt = 1;
        run.year = Year;
        run.group = "DBT";
        run.date = rt::PackedDate(Year, 12, 28);
        run.key = "BANK";
        run.clearBits = {RBX_F::RbPayReceived};
        std::vector<OfpPay::Row> rows;
        std::map<int, Own*> at;
        std::map<Own*, double> shown;
        for (Own* o : open) {
            say("BEGIN", "ZB", o->key(), 0, "month=12");
            const int listed = receiptPlace(o->nr, o->adr);
            // The list shows the receipt (its number, date and open amount) and marks
            // its payment received as the list marks it: the receipt found by who it is
            // under its lock; the user pauses; then the marked rows are booked, each
            // carrying who its receipt is and the amount shown.
            const RBX_F::RbRecord who = listed > 0 ? RBX_F::Rb : RBX_F::RbRecord();
            const QV_STD::Placed found = listed > 0 ? RBX_F::RbLockKept(1, Year, who, listed) : QV_STD::Placed{};
            const int n = found.found() ? found.place : 0;
            if (n <= 0) continue;
            // A receipt moved meanwhile into the place of one marked before it: the list
            // shows one receipt per place, so it is left out.
            if (at.count(n)) {
                RBX_F::RbHead.Gruppe = "DBT";
                RBX_F::RbFile("unlock", 1, Year, n);
                continue;
            }
            const bool marked = RBX_F::RbStatusSet(1, Year, n, RBX_F::RbPayReceived, 1) == 1;
            RBX_F::RbHead.Gruppe = "DBT";
            RBX_F::RbFile("unlock", 1, Year, n);
            if (!marked) continue;
            const RBX_F::RbRecord r = paytest::stored("DBT", n);
            if (r.BelNr.str().trimmed() != o->nr || r.AdrIdx != o->adr) continue;   // moved meanwhile: the row is left out
            shown[o] = QV_STD::Round2(r.Brutto - r.Bezahlt - r.Skonto);
            say("MEANS", "ZB", o->key(), 0, QString("amt=%1 month=12").arg(amt(shown[o])));
            rows.push_back({n, {}, {}, {}, {}, r.BelNr, r.BelDatum, shown[o]});
            at[n] = o;
        }
        userPause();
        std::vector<int> booked;
        if (!rows.empty() && FIBU_F::FibuLock(1, 1, Year) == 1) {
            QV_STD::ErrLog("open");
            OfpPay::Book(run, rows, &booked);
            closeLog();
            FIBU_F::FibuLock(0, 1, Year);
        }
        for (Own* o : open) {
            bool paid = false;
            for (int n : booked) paid = paid || (at.count(n) && at[n] == o);
            say(paid ? "ACK" : "NACK", "ZB", o->key(), paid ? 1 : 0, QString("amt=%1").arg(amt(shown[o])));
            if (paid) o->paid = true;
        }
    }

    // The window deletes itself once closed.
    static void closeWindow(FBJOURNL* w)
    {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What a window or dialog holds while its user types, held for a user's while (0.2 to
    // 4 s, at times longer than a copy waits quietly for a lock, so that the others meet it with a
    // lock box): a customer's address record as the payment dialog holds it, the receipt
    // book's header as its window's reorganisation does, or the journal month with a new
    // entry begun in the journal window. Said as "HOLD WHAT MS GOT".
    //
    // One address hold in eight is a user who leaves the dialog open and goes to lunch:
    // held past every lock box a booking of that customer shows meanwhile (LongHoldTries
    // refusals, each after the quiet wait), so that its person step gives up. Half the
    // header holds are taken by a window of a copy that has not read the book since it
    // started (the book closed first): it holds the header with a move another copy left
    // unfinished still noted beside the book. Such a window is opened at the worst moment:
    // while another copy moves records of the book (its move note stands beside it), the
    // user waiting up to half the while for it.
    static constexpr int LongHoldTries = 22;
    // A window of this copy opened on the receipt book while another copy moves its
    // records: the book closed first (the window has not read it), then, up to wait ms,
    // the user opens it once a move note stands beside the book.
    static void windowOnAMove(int wait)
    {
        RBX_F::RbHead.Gruppe = "DBT";
        RBX_F::RbFile("close", 1, Year, 0);
        const QString note = receiptBookNote();
        const qint64 until = QDateTime::currentMSecsSinceEpoch() + wait;
        while (!QFile::exists(note) && QDateTime::currentMSecsSinceEpoch() < until) QThread::msleep(2);
    }

    // The receipt book's header held by such a window for a user's while (0.2 to 4 s),
    // opened once another copy's move note stood beside the book (waited for up to 4 s).
    // Held with the move still noted (its copy ended), the hold lasts until another
    // copy's payment began inside it and had half a second to reach its receipt, up to 6 s
    // in all. Said as "HOLD header-on-move MS GOT", with "noted" when the move stood noted
    // under the hold.
    void holdOnAMove()
    {
        const bool aimed = writes().windowClaimed;
        writes().windowClaimed = false;
        const int ms = 200 + pick(3800);
        const qint64 began = QDateTime::currentMSecsSinceEpoch();
        windowOnAMove(4000);
        helpertest::personBooks("DBT");
        const bool got = RBX_F::RbFile("lock", 1, Year, 0) == 1;
        const bool noted = got && QFile::exists(receiptBookNote());
        if (noted) claim("soak-held-on-move");
        if (got) QThread::msleep(unsigned(ms));
        if (noted) {
            const qint64 until = began + 6000;
            while (!QFile::exists(beside("soak-paying")) && QDateTime::currentMSecsSinceEpoch() < until) QThread::msleep(5);
            const qint64 left = until - QDateTime::currentMSecsSinceEpoch();
            if (QFile::exists(beside("soak-paying")) && left > 0) QThread::msleep(unsigned(std::min<qint64>(left, 500)));
        }
        RBX_F::RbHead.Gruppe = "DBT";
        if (got) RBX_F::RbFile("unlock", 1, Year, 0);
        if (noted) {
            QFile::remove(beside("soak-held-on-move"));
            QFile::remove(beside("soak-paying"));
        }
        if (aimed) {
            QFile::remove(beside("soak-left-move"));
            QFile::remove(beside("soak-window"));
        }
        std::printf("HOLD header-on-move %d %d%s\n", ms, got ? 1 : 0, noted ? " noted" : "");
        std::fflush(stdout);
    }

    void holdAsATypingUser()
    {
        const int what = pick(3);
        int ms = 200 + pick(3800);
        bool got = false;
        const char* kind = what == 0 ? "address" : what == 1 ? "header" : "month";
        if (what == 0 && pick(8) == 0) {
            ms = LongHoldTries * QV_FIL::RecLockPatienceMs + pick(3000);
            kind = "address-long";
        }
        if (what == 1 && pick(2) == 0) {
            kind = "header-unread";
            windowOnAMove(ms / 2);
        }
        if (what == 0) {
            const int adr = customers[std::size_t(pick(int(customers.size())))];
            helpertest::personBooks("DBT");
            ADR_F::AdrHead.Grp = "DBT";
            got = ADR_F::AdrFile("lock", adr) == 1;
            if (got) QThread::msleep(unsigned(ms));
            ADR_F::AdrHead.Grp = "DBT";
            if (got) ADR_F::AdrFile("unlock", adr);
        } else if (what == 1) {
            helpertest::personBooks("DBT");
            got = RBX_F::RbFile("lock", 1, Year, 0) == 1;
            if (got) QThread::msleep(unsigned(ms));
            RBX_F::RbHead.Gruppe = "DBT";
            if (got) RBX_F::RbFile("unlock", 1, Year, 0);
        } else if (FBJOURNL* w = openWindow()) {
            w->CmdExec(2, 1);
            got = w->State() == FBJOURNL::JState::Entry;
            if (got) {
                w->txtData[2]->setText(QString("H%1-%2").arg(id).arg(++seq));
                QThread::msleep(unsigned(ms));
                w->cmdKeys[0]->click();   // the user leaves the entry without "Ok"
            }
            closeWindow(w);
        }
        std::printf("HOLD %s %d %d\n", kind, ms, got ? 1 : 0);
        std::fflush(stdout);
    }

    // The rent debit run as the due-date window offers it: under the due-date file's lock
    // the month its rent date names is booked, and the date moves on to the next month
    // once the run said it was done. A run cut on the way leaves the date as it was: the
    // next run offered is of the same month again, and books only what is missing.
    void rentRun()
    {
        const int kind = SLL_F::SllKindNo("MTE");
        if (SLL_F::SllFile("lock", 1) != 1) {
            say("BEGIN", "RENT", "rent-0");
            say("NACK", "RENT", "rent-0", 0);
            return;
        }
        SLL_F::SllFile("get", 1, 0);
        const rt::PackedDate due = SLL_F::SllHead.SllDue[std::size_t(kind)];
        const int m = due.isNull() || due.year() != Year ? 0 : due.month();
        const QString key = QString("rent-%1").arg(m);
        say("BEGIN", "RENT", key, 0, QString("month=%1").arg(m));
        int rc = 0, moved = 0;
        if (m > 0) {
            soak::monthNow() = m;
            rc = SLL_U::MieteSoll(1, m, Year);
            const rt::PackedDate next = m >= 12 ? rt::PackedDate(Year + 1, 1, 1) : rt::PackedDate(Year, m + 1, 1);
            if (rc > 0) moved = SLL_F::SllDueWrite(1, kind, next);
        }
        SLL_F::SllFile("unlock", 1);
        say(rc > 0 ? "ACK" : "NACK", "RENT", key, rc, QString("month=%1 moved=%2").arg(m).arg(moved));
    }

    // The settlement's SOLL/IST re-posting of a month, as its automatic run books it: the
    // month's earlier re-postings deleted and the new lines posted. Said with the lines it
    // means to post (text and amount, percent-encoded as one word).
    void rePosting()
    {
        const int m = month();
        const QString key = QString("repost-%1").arg(m);
        say("BEGIN", "UMB", key, 0, QString("month=%1").arg(m));
        soak::monthNow() = m;
        RBX_F::RbHead.Gruppe = "DBT";
        RBX_F::ZbHead.Gruppe = "DBT";
        AbrPost a;
        a.AdrTyp = "DBT";
        a.InitVars();
        a.AbrVon = rt::PackedDate(Year, m, 1);
        a.AbrBis = rt::PackedDate(Year, m, QV_STD::DaysInMonth(m, Year));
        a.AbrJahr = Year;
        a.CalcAbrArt();
        if (a.CalcAbr() != 0) {
            say("NACK", "UMB", key, 0);
            return;
        }
        QStringList lines;
        for (const AbrPost::Line& l : a.AbrLines(3)) lines << l.text.trimmed() + "|" + amt(std::fabs(l.amount));
        const QString told = QString("month=%1 lines=%2").arg(m).arg(QString::fromLatin1(QUrl::toPercentEncoding(lines.join('\n'))));
        say("MEANS", "UMB", key, 0, told);
        a.AutoIstFlag = -1;
        const int boxes = int(soak::boxTexts().size());
        const int cancels = int(soak::lockCancelTexts().size());
        a.BookUmbuchung();
        // Done unless the user cancelled the wait for the Fibu lock (the run then posts
        // nothing, and with no earlier lines says no more) or a box of the run said it was
        // not: a repair box of another copy's booking, shown as the run took the Fibu
        // lock, says nothing of this run, nor a lock box of such a repair the user
        // cancelled.
        bool done = true;
        for (const QString& box : soak::lockCancelTexts().mid(cancels))
            done = done && !box.contains(QStringLiteral("Buchhaltung wird bearbeitet"));
        // A run that could not post keeps its note, and whoever works with the books next
        // finishes it: neither done nor refused, but left as a cut run is, its lines to
        // stand once or the month's earlier ones.
        for (const QString& box : soak::boxTexts().mid(boxes))
            if (box.contains(QStringLiteral("Sie bleiben vermerkt und werden bei der nächsten Arbeit mit der Buchhaltung gebucht"))) {
                say("LEFT", "UMB", key, 0, told);
                return;
            }
        for (const QString& box : soak::boxTexts().mid(boxes)) {
            if (box.startsWith(QStringLiteral("Die unterbrochene")) || box.startsWith(QStringLiteral("Eine Buchung wurde unterbrochen")))
                continue;
            for (const char* refusal : {"Umbuchung", "Buchhaltung wird bearbeitet", "nichts gebucht", "abgewiesen"})
                done = done && !box.contains(QString::fromUtf8(refusal));
        }
        say(done ? "ACK" : "NACK", "UMB", key, done ? 1 : 0, told);
    }

    // The receipt book's reorganisation from its window's menu, of a book in which a
    // copy of an older version sharing it left an empty place: a receipt it removed is
    // blanked where it stood, the header still counting the place. Closing that up is a
    // move of the book's records under a note, which a copy killed after noting it leaves
    // to whoever takes the book next. Said as "EMPTY PLACE N" (0: not made).
    void reorganise()
    {
        helpertest::personBooks("DBT");
        RBX_F::RbFile("init", 1, Year, 0);
        RBX_F::Rb = RBX_F::RbRecord();
        std::printf("EMPTY PLACE %d\n", RBX_F::RbFile("newdat", 1, Year, 0));
        std::fflush(stdout);
        say("BEGIN", "ORG", "book");
        const int rc = reorganiseAsTheWindowDoes(true);
        say(rc == 1 ? "ACK" : "NACK", "ORG", "book", rc);
    }
};

} // namespace

// soak-setup: makes the books of a soak round in the data folder: client company 1,
// 2024, its chart, identifier lists and rates, and the customers (group DBT).
ZEPH_HELPER("soak-setup", soakSetup)
{
    const QString target = rt::dataDirOverride();
    QStringList customers;
    {
        rbxtest::RunDir d;
        for (int i = 1; i <= soak::Customers; ++i)
            customers << QString::number(rbxtest::PostDir::address("DBT", QString("KD%1").arg(i, 3, 10, QChar('0')),
                                                                  QString("Kunde %1").arg(i)));
        ADR_F::AdrReset();
        // The rental object: a tenant with rent data of their own in each unit (the last
        // one's rent with VAT), the rent debit due from January on.
        rbxtest::RunDir::object(soak::Tenants);
        for (int u = 1; u <= soak::Tenants; ++u) {
            const int t = rbxtest::RunDir::tenant(QString("M%1").arg(u), soak::TenantBasic(u), soak::TenantHeating,
                                                  soak::TenantOperating, soak::TenantVatKey(u));
            rbxtest::RunDir::unit(u, [&](auto& unit, auto&) { unit.MtrNr[0] = qint16(t); });
        }
        rbxtest::RunDir::clear();
        // The invoices' key belongs to the settlement's first group, so that a month's
        // SOLL/IST re-posting has lines to post.
        d.writeList("UMSK", {{"ERL", "Erlöse 19%", "8400", "8400", "1", "1"}, {"MTE", "Miete", "8105", "8105", "0", "0"},
                             {"BKV", "BK-Voraus", "8110", "8110", "0", "0"}, {"HKV", "HK-Voraus", "8115", "8115", "0", "0"}});
        {
            // Amounts in EUR: record 8, fourth Integer of the global parameter file.
            QByteArray cfg(128, '\0');
            const qint16 mode = 2;
            std::memcpy(cfg.data() + 7 * 8 + 3 * 2, &mode, 2);
            rt::test::writeAll(d.dir.data() + "/FBSYS.CFG", cfg);
        }
        // The client company's booking month, which the journal window opens on.
        MDT_F::MdtNr = MDT_F::MdtLast();
        MDT_F::MdtFile("get", 1);
        MDT_F::Mdt.AktMonat = soak::WindowMonth;
        MDT_F::Mdt.AktJahr = Year;
        MDT_F::Mdt.BuchMonat = soak::WindowMonth;
        MDT_F::Mdt.BuchJahr = Year;
        MDT_F::MdtFile("put", 1);
        MDT_F::MdtNr = 1;
        if (SLL_F::SllKindSet(1, SLL_F::SllKindNo("MTE"), rt::PackedDate(Year, 1, 1)) != 1) return 4;
        int keep = -1, k2 = -1, k3 = -1, k4 = -1, k5 = -1, k6 = -1;
        QVWSW::CfgParm("get", keep, k2, k3, k4, k5, k6);   // makes the parameter files
        keep = k2 = k3 = k4 = k5 = k6 = -1;
        QV_STD::WhgModus = 2;
        QVWSW::CfgParm("put", keep, k2, k3, k4, k5, k6);
        QDirIterator it(d.dir.data(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = target + from.mid(d.dir.data().size());
            QDir().mkpath(QFileInfo(to).path());
            if (!QFile::copy(from, to)) return 3;
        }
    }
    ctx.reply("CUSTOMERS " + customers.join(' '));
    return 0;
}

// soak-copy ID SEED OPS KILLRATE [MIX [AIM [STEPS [CANCEL]]]]: makes OPS writes chosen at random
// from SEED out of MIX (see scripts/soak --mix), each one announced by "OP N LETTER",
// each booking in it by "BEGIN OP KEY" and, once the program returned, answered "ACK OP
// KEY RC WHAT" when it said done (WHAT: what it was told it booked) or "NACK ..." when it
// refused. Each operation (of the letters AIM names, when given) is cut with the chance
// KILLRATE: the copy dies at one of its steps (see killInside; STEPS: the steps guessed
// for a kind the copy has not run yet; CANCEL: the chance that its user answers a lock box
// Cancel). A copy that takes the place of a killed one is started with an ID of its own.
ZEPH_HELPER("soak-copy", soakCopy)
{
    soak::startCopy();
    // The process id names this copy's booking marks.
    std::printf("PID %lld\n", qint64(::getpid()));
    std::fflush(stdout);
    Copy c;
    c.id = ctx.args.value(0).toInt();
    const unsigned seed = ctx.args.value(1).toUInt();
    c.rng.seed(seed);
    const int ops = ctx.args.value(2).toInt();
    for (int i = 1; i <= soak::Customers; ++i) c.customers.push_back(i);
    paceFrom(c.id);
    c.takeOver();
    // A user who starts the program again after it was killed opens the receipt book
    // first, whose open repairs what the killed copy left, at once, beside the copies
    // still working.
    if (c.id > 10) {
        atGate();
        helpertest::personBooks("DBT");
        RBX_F::RbRepairBookings("DBT", 1, Year);
        RBX_F::RbFile("close", 1, Year, 0);
        RBX_F::ZbFile("close", 1, Year, 0);
    }
    // The chance that this copy's user answers a lock box Cancel.
    soak::cancelChance() = ctx.args.value(7, QStringLiteral("0")).toDouble();
    soak::lockDraws().seed(seed ^ 0xca9ce1u);
    killInside(ctx.args.value(3).toDouble(), ctx.args.value(5), ctx.args.value(6, QStringLiteral("20")).toInt(),
               seed ^ 0x5eed5eedu);
    // The mix: a letter per kind of write, as often as it should come.
    const QString mix = ctx.args.value(4, QStringLiteral("RRRPPSZJJUWO"));
    writes().mix = mix;
    for (int i = 0; i < ops; ++i) {
        beginOp(mix[c.pick(int(mix.size()))]);
        switch (writes().op.unicode()) {
        case 'R': c.receipt(); break;
        case 'P': c.payment(); break;
        case 'S': c.cancelReceipt(); break;
        case 'Z': c.cancelPayment(); break;
        case 'U': c.postingRun(); break;
        case 'W': c.journalWindow(false); break;
        case 'E': c.journalWindow(true); break;
        case 'C': c.windowEdit(0); break;
        case 'D': c.windowEdit(1); break;
        case 'T': c.windowEdit(2); break;
        case 'F': c.reorganiseFibu(); break;
        case 'I': c.importLines(); break;
        case 'K': c.chartEdit(); break;
        case 'B': c.batchBooking(); break;
        case 'O': c.reorganise(); break;
        case 'M': c.receiptRun(); break;
        case 'H': c.holdAsATypingUser(); break;
        case 'G': c.holdOnAMove(); break;
        case 'L': c.rentRun(); break;
        case 'A': c.rePosting(); break;
        case 'X': c.windowDeleteReceipt(); break;
        default: c.journalEntry(); break;
        }
    }
    std::printf("WRITES %d\n", writes().all);
    return soak::endCopy();
}
