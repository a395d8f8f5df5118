// Entries taken out of or put into a month journal, the later entries moving by one
// place, an entry written over with the entries behind it, or the month ordered by date.
// Such a move writes every place from the entry that leaves or enters to the
// end, then the header: a copy cut in between leaves an entry twice or one lost. So
// before the first write the year's posting mark gets a note: the period, the place of
// the entry that leaves or enters, the count before and after, and the entries those
// places hold once the move is done. The repair of a left mark writes them again and
// then the count (FIBU_F::JrnMoveRedo): the same bytes however far the move got, so
// nothing moves twice; the note goes once the header is written.
//
// The journal window's delete, entry and change of a person's entry move the person
// accounts as well, after the header: the note holds each account's step, and before it
// goes each step passes to a mark of its own beside the person books (JrnPersonMarks),
// through which it is then booked. Other copies move the same accounts meanwhile, so no
// repair decides from an account's figure: a note still there means no step was booked
// (the repair makes the marks), and a step's mark says how far its booking got.
#include "FIBU_F.h"
#include "FIBU_F_check.h"
#include "FIBU_F_move.h"
#include "FIBU_U.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "QV_FIL.h"
#include "QV_STD.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <vector>

namespace FIBU_F {

namespace {

constexpr int JrnLen = rt::recordSize<JrnRecord>();
// A note holds the steps of at most two person accounts: a changed entry takes back the
// step of the entry as it was and books the step of the entry as it is. A note of tag
// JMOVE4 hands its steps to marks of their own before it goes (JrnPersonMarks); notes of
// the same layout with tag JMOVE3, and of one step (JMOVE2), booked them before it went,
// and their repair books a step while the account holds the figure before it.
constexpr char Tag[] = "JMOVE4";
constexpr char TagBookedFirst[] = "JMOVE3";
constexpr char TagOne[] = "JMOVE2";
constexpr int TagLen = 6;
// A person's step: book group, address, date, the figure before and after in cents.
constexpr int PersonLen = 3 + 2 + 3 + 8 + 8;
constexpr int Persons = 2;
// tag, six numbers, persons, length of the entries
constexpr int headLen(int persons) { return TagLen + 6 * 2 + persons * PersonLen + 4; }

struct Person {
    QByteArray grp = QByteArray(3, ' ');
    int n = 0;   // 0: no person account moves
    rt::PackedDate date;
    qint64 before = 0, after = 0;
};

struct Note {
    int mdt = 0, jahr = 0, per = 0, n = 0, before = 0, after = 0;
    QByteArray entries;   // places n.. as the move leaves them
    std::array<Person, Persons> persons;
    qsizetype size = 0;   // the note's length as read, up to its check sum
    bool marked = false;  // the steps go to marks of their own (JMOVE4)
};

qint64 cents(double amount) { return qRound64(amount * 100.0); }

// The step's figure in the person account as it stands now, and how its clearing file
// read: one that is damaged (told) or held gives no figure (0).
QV_STD::Read personFigure(const QString& grp, int n, const rt::PackedDate& date, qint64& figure)
{
    ADR_F::AdrHead.Grp = grp;
    double amount = 0;
    const QV_STD::Read r = ADR_U::AdrClearingMonth(n, date, amount);
    figure = cents(amount);
    return r;
}

void encodePerson(const Person& person, char* q)
{
    std::copy(person.grp.begin(), person.grp.begin() + 3, q);
    qToLittleEndian<qint16>(qint16(person.n), q + 3);
    std::copy(person.date.b.begin(), person.date.b.end(), q + 5);
    qToLittleEndian<qint64>(person.before, q + 8);
    qToLittleEndian<qint64>(person.after, q + 16);
}

Person decodePerson(const char* q)
{
    Person person;
    person.grp = QByteArray(q, 3);
    person.n = qFromLittleEndian<qint16>(q + 3);
    person.date = rt::PackedDate(quint8(q[5]), quint8(q[6]), quint8(q[7]));
    person.before = qFromLittleEndian<qint64>(q + 8);
    person.after = qFromLittleEndian<qint64>(q + 16);
    return person;
}

QByteArray encode(const Note& m)
{
    const int head = headLen(Persons);
    QByteArray out(head, '\0');
    char* p = out.data();
    std::copy(Tag, Tag + TagLen, p);
    int at = TagLen;
    for (int v : {m.mdt, m.jahr, m.per, m.n, m.before, m.after}) {
        qToLittleEndian<qint16>(qint16(v), p + at);
        at += 2;
    }
    for (const Person& person : m.persons) {
        encodePerson(person, p + at);
        at += PersonLen;
    }
    qToLittleEndian<qint32>(qint32(m.entries.size()), p + at);
    out += m.entries;
    QByteArray sum(2, '\0');
    qToLittleEndian<quint16>(qChecksum(out), sum.data());
    return out + sum;
}

// false for anything but a whole note: one cut while it was written names no move, as
// none had begun.
bool decode(const QByteArray& bytes, Note& m)
{
    const bool one = bytes.startsWith(QByteArray(TagOne, TagLen));
    const bool marked = bytes.startsWith(QByteArray(Tag, TagLen));
    if (!one && !marked && !bytes.startsWith(QByteArray(TagBookedFirst, TagLen))) return false;
    const int persons = one ? 1 : Persons;
    const int head = headLen(persons);
    if (bytes.size() < head + 2) return false;
    const char* p = bytes.constData();
    int v[6];
    for (int i = 0; i < 6; ++i) v[i] = qFromLittleEndian<qint16>(p + TagLen + 2 * i);
    const char* q = p + TagLen + 12;
    std::array<Person, Persons> read;
    for (int i = 0; i < persons; ++i) read[std::size_t(i)] = decodePerson(q + i * PersonLen);
    const qint32 len = qFromLittleEndian<qint32>(q + persons * PersonLen);
    if (len < 0 || len % JrnLen != 0 || len > qint64(JrnMax + 1) * JrnLen || bytes.size() < head + len + 2) return false;
    if (qFromLittleEndian<quint16>(p + head + len) != qChecksum(QByteArrayView(p, head + len))) return false;
    m = Note{v[0], v[1], v[2], v[3], v[4], v[5], bytes.mid(head, len), read, head + len + 2, marked};
    return m.per >= 0 && m.per < SldPeriods && m.n >= 1 && m.before >= 0 && m.after >= 0 && m.before <= JrnMax
        && m.after <= JrnMax && m.n + len / JrnLen - 1 == std::max(m.before, m.after);
}

// The entry being edited keeps its place; one behind the count is the last.
void clampCurrent(JrnHeader& h)
{
    if (h.Akt > h.Anz) h.Akt = h.Anz;
    if (h.Anz == 0) h.Akt = 1;
}

// Steps on the same account and month are one step: the second's figure before is the
// first's after. Steps that move nothing are none.
std::vector<JrnPersonStep> stepsJoined(const std::vector<JrnPersonStep>& steps)
{
    std::vector<JrnPersonStep> out;
    for (const JrnPersonStep& s : steps) {
        if (s.n <= 0 || s.grp.trimmed().isEmpty()) continue;
        auto same = std::find_if(out.begin(), out.end(), [&s](const JrnPersonStep& o) {
            return o.grp == s.grp && o.n == s.n && o.date.b[0] == s.date.b[0] && o.date.b[1] == s.date.b[1];
        });
        if (same == out.end()) out.push_back(s);
        else same->amount = QV_STD::AmtRound(same->amount + s.amount);
    }
    std::erase_if(out, [](const JrnPersonStep& s) { return cents(s.amount) == 0; });
    return out;
}

// Writes places n.. of the open journal with entries (in the order order gives), then
// the header with the count after, then the person accounts' steps, noted in the year's
// mark first.
int move(int mdt, int jahr, int per, int n, int before, int after, const std::vector<JrnRecord>& entries, bool fromBack,
         const std::vector<JrnPersonStep>& given = {})
{
    QByteArray bytes;
    for (const JrnRecord& e : entries) bytes += rt::encodeRecord(e);
    const std::vector<JrnPersonStep> steps = stepsJoined(given);
    if (steps.size() > std::size_t(Persons)) return 0;
    std::array<Person, Persons> persons;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const JrnPersonStep& step = steps[i];
        Person& person = persons[i];
        person.grp = step.grp.toLatin1().leftJustified(3, ' ', true);
        person.n = step.n;
        person.date = step.date;
        // A marked note's repair books the step's amount (after - before) through the
        // step's own mark: a figure that does not read stands as 0 here.
        static_cast<void>(personFigure(step.grp, step.n, step.date, person.before));
        person.after = person.before + cents(step.amount);
    }
    const QByteArray note = encode(Note{mdt, jahr, per, n, before, after, bytes, persons});
    const NoteWrite noted = PostMarkNoteWrite(mdt, jahr, note);
    if (noted == NoteWrite::Failed) return 0;
    int write = 0;
    auto written = [&write] {
        if (OnJrnMoveWritten) OnJrnMoveWritten(write);
        ++write;
    };
    written();
    auto failed = [&] {
        if (noted == NoteWrite::Written) PostMarkNoteKeep(mdt, jahr);
        return 0;
    };
    const int last = n + int(entries.size()) - 1;
    for (int i = 0; i < int(entries.size()); ++i) {
        const int k = fromBack ? last - i : n + i;
        Jrn = entries[std::size_t(k - n)];
        if (JrnFile(QStringLiteral("put"), mdt, jahr, per, k) != 1) return failed();
        written();
    }
    // The header write stamps the header; the entry-changed flag is the caller's.
    const qint16 changed = JrnHead.Chg;
    JrnHead.Anz = qint16(after);
    clampCurrent(JrnHead);
    const bool headerWritten = JrnFile(QStringLiteral("put"), mdt, jahr, per, 0) == 1;
    JrnHead.Chg = changed;
    if (!headerWritten) return failed();
    written();
    // The person steps pass to marks of their own before the note goes, and are booked
    // through them after it: a copy cut before the note went has the repair make the marks
    // still missing; one cut after has the marks finished by the person books' repair.
    // Marks that could not all be made go again, and the steps are booked at once.
    std::unique_ptr<JrnPersonMarks> marks;
    if (!steps.empty() && noted == NoteWrite::Written && JrnPersonMarksMake) {
        marks = JrnPersonMarksMake(mdt, jahr, JrnMoveId(note), steps);
        if (marks && !marks->ok()) marks.reset();
    }
    if (noted == NoteWrite::Written) PostMarkNoteClear(mdt, jahr);
    if (marks) marks->book();
    else
        for (const JrnPersonStep& step : steps) JrnPersonStepBook(step);
    return 1;
}

// The header of the open journal and its entries from n to the end; false when no
// sound journal of the period is open or n lies outside 1..last.
bool openEntries(int mdt, int jahr, int per, int n, int last, int& count, std::vector<JrnRecord>& tail)
{
    // The count is the file's; the rest of the header (the current entry, the changed
    // flag) is the caller's, as the header it writes after the move.
    const JrnHeader callers = JrnHead;
    if (!JrnIsOpen() || JrnDamaged() || JrnFile(QStringLiteral("get"), mdt, jahr, per, 0) != 1) {
        // A new month reads as an empty one: it has nothing to move but an entry put in.
        if (!JrnIsOpen() || JrnDamaged() || JrnHead.Anz != 0) return false;
    }
    if (JrnHead.Per != per) return false;
    count = JrnHead.Anz;
    JrnHead = callers;
    JrnHead.Anz = qint16(count);
    if (n < 1 || n > count + last) return false;
    const std::vector<JrnRecord> all = JrnEntries(count);
    if (int(all.size()) != count) return false;
    tail.assign(all.begin() + (n - 1), all.end());
    return true;
}

} // namespace

int JrnEntryRemove(int mdt, int jahr, int per, int n) { return JrnEntryRemove(mdt, jahr, per, n, JrnPersonStep()); }

int JrnEntryRemove(int mdt, int jahr, int per, int n, const JrnPersonStep& person)
{
    JrnFile(QStringLiteral("ot"), mdt, jahr, per, 0);
    int count = 0;
    std::vector<JrnRecord> tail;
    int done = 0;
    if (openEntries(mdt, jahr, per, n, 0, count, tail)) {
        // The later entries move up one place; the last place is cleared.
        tail.erase(tail.begin());
        tail.push_back(JrnRecord());
        done = move(mdt, jahr, per, n, count, count - 1, tail, false, {person});
    }
    JrnFile(QStringLiteral("ct"), mdt, jahr, per, 0);
    return done;
}

int JrnEntryInsert(int mdt, int jahr, int per, int n, const JrnRecord& e)
{
    JrnFile(QStringLiteral("ot"), mdt, jahr, per, 0);
    int count = 0;
    std::vector<JrnRecord> tail;
    int done = 0;
    if (openEntries(mdt, jahr, per, n, 1, count, tail) && count < JrnMax) {
        // The entries from n on move down one place, from the back, and e takes place n.
        tail.insert(tail.begin(), e);
        done = move(mdt, jahr, per, n, count, count + 1, tail, true);
    }
    JrnFile(QStringLiteral("ct"), mdt, jahr, per, 0);
    return done;
}

int JrnEntryPut(int mdt, int jahr, int per, int n, const JrnRecord& e, const JrnRecord& was)
{
    JrnFile(QStringLiteral("ot"), mdt, jahr, per, 0);
    int count = 0;
    std::vector<JrnRecord> tail;
    int done = 0;
    if (openEntries(mdt, jahr, per, n, 0, count, tail) && n <= count) {
        // Place n takes e; the places behind it are written again as they are, so that
        // the note names the month from n to its end as every move's does.
        tail.front() = e;
        done = move(mdt, jahr, per, n, count, count, tail, false,
                    {JrnPersonStepOf(mdt, was, -1), JrnPersonStepOf(mdt, e, 1)});
    }
    JrnFile(QStringLiteral("ct"), mdt, jahr, per, 0);
    return done;
}

int JrnEntriesSort(int mdt, int jahr, int per)
{
    JrnFile(QStringLiteral("ot"), mdt, jahr, per, 0);
    int count = 0;
    std::vector<JrnRecord> all;
    int done = 0;
    if (openEntries(mdt, jahr, per, 1, 1, count, all)) {
        // Packed dates compare as their three bytes: year, month, day; equal dates keep
        // their order.
        std::vector<JrnRecord> sorted = all;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const JrnRecord& a, const JrnRecord& b) { return a.Datum.b < b.Datum.b; });
        std::size_t first = 0;
        while (first < sorted.size() && rt::encodeRecord(sorted[first]) == rt::encodeRecord(all[first])) ++first;
        if (first == sorted.size()) done = 1;   // in order already: nothing moves
        else
            done = move(mdt, jahr, per, int(first) + 1, count, count,
                        std::vector<JrnRecord>(sorted.begin() + qsizetype(first), sorted.end()), false);
    }
    JrnFile(QStringLiteral("ct"), mdt, jahr, per, 0);
    return done;
}

bool JrnMoveRedo(int mdt, int jahr, const QByteArray& note)
{
    Note m;
    if (!decode(note, m) || m.mdt % 1000 != mdt % 1000 || m.jahr != jahr) return true;
    const QString path = QV_FIL::FibuYearDir(mdt, jahr) + JrnFileName(mdt, jahr, m.per);
    const QByteArray bytes = check::fileBytes(path);
    if (bytes.isEmpty()) return true;   // a missing or empty journal is the rebuild's to report
    if (const QString reason = check::journal(bytes, mdt, jahr, m.per); !reason.isEmpty()) {
        check::report(check::Kind::Journal, path, reason);
        return false;
    }
    JrnHeader head = rt::decodeRecord<JrnHeader>(bytes.left(JrnLen));
    // The header is written last: with the count after it the journal's part was done.
    if (head.Anz == m.before) {
        const qint64 at = qint64(m.n) * JrnLen;
        head.Anz = qint16(m.after);
        clampCurrent(head);
        const int nr = QV_STD::FileOpen("rs", path, JrnLen);
        if (nr == 0) return false;
        const bool ok = QV_STD::FilePutBytes(nr, at + 1, m.entries) && QV_STD::FilePutBytes(nr, 1, rt::encodeRecord(head));
        QV_STD::FileClose(nr);
        if (!ok) return false;
    }
    // The person accounts' steps come after the header. A note that hands them to marks
    // of their own went only after that: with the note still there none was booked. Each
    // gets its mark (those a copy cut while it made them left stand), and the person
    // books' repair, which follows this one, books them. An older note's steps were
    // booked before it went: each is booked unless its account holds the figure after it.
    struct GroupKeep {
        rt::Fixed<3> grp = ADR_F::AdrHead.Grp;
        ~GroupKeep() { ADR_F::AdrHead.Grp = grp; }
    } keep;
    std::vector<JrnPersonStep> steps;
    for (const Person& p : m.persons) {
        if (p.n <= 0 || p.before == p.after) continue;
        const QString g = QString::fromLatin1(p.grp);
        qint64 now = 0;
        if (!m.marked) {
            // An older note's step whose account does not read cannot be told made or
            // not: the note stays for a repair once the file reads.
            const QV_STD::Read r = personFigure(g, p.n, p.date, now);
            if (r == QV_STD::Read::Damaged || r == QV_STD::Read::Held) return false;
        }
        if (m.marked || now == p.before)
            steps.push_back(JrnPersonStep{g, p.n, p.date, double(p.after - p.before) / 100.0});
    }
    if (steps.empty()) return true;
    if (m.marked && JrnPersonMarksMake) {
        const std::unique_ptr<JrnPersonMarks> marks = JrnPersonMarksMake(mdt, jahr, JrnMoveId(note.left(m.size)), steps);
        return marks && marks->ok();
    }
    for (const JrnPersonStep& step : steps) JrnPersonStepBook(step);
    return true;
}

quint64 JrnMoveId(const QByteArray& note)
{
    // FNV-1a, 64 bits: the same bytes give the same id in every copy.
    quint64 h = 14695981039346656037ull;
    for (const char c : note) {
        h ^= quint8(c);
        h *= 1099511628211ull;
    }
    return h;
}

bool JrnMoveNoted(int mdt, int jahr, quint64 move)
{
    const QByteArray note = PostMarkNoteOnDisk(mdt, jahr);
    Note m;
    return decode(note, m) && JrnMoveId(note.left(m.size)) == move;
}

JrnPersonStep JrnPersonStepOf(int mdt, const JrnRecord& e, int sign)
{
    JrnPersonStep step;
    const QString clearing = FIBU_U::ClearingId(mdt, e.UTyp);
    const int clr = clearing.isEmpty() ? 0 : FIBU_U::FbkKonto(clearing);
    if (clr < 1 || e.UIdx <= 0) return step;
    const int bank = FIBU_U::FbkKonto(QStringLiteral("BANK"));
    for (const double move : FIBU_U::ClearingMoves(e.Per, e.An, e.Betrag, clr, bank))
        step.amount += QV_STD::AmtRound(sign * move);
    step.grp = FIBU_U::PersonGroup(e.UTyp);
    step.n = e.UIdx;
    step.date = e.Datum;
    return step;
}

void JrnPersonStepBook(const JrnPersonStep& step)
{
    if (step.n <= 0 || step.grp.trimmed().isEmpty()) return;
    ADR_F::AdrHead.Grp = step.grp;
    // Without a mark to keep it, a movement not written is told (by AdrSaldoPut) and no more.
    static_cast<void>(ADR_U::AdrSaldoPut(step.n, step.date, QString(), step.amount, 0));
}

} // namespace FIBU_F
