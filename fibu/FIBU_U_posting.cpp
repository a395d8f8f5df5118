// The posting rule: the journal writer, deleting a posted entry, finding the entry of a
// receipt or payment, and the test of the open journal month.
#include "FIBU_U.h"

#include "FBKNN_F.h"
#include "FIBU_U_chart.h"
#include "MDT_F.h"
#include "QV_FIL.h"
#include "QV_STD.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace FIBU_U {

using namespace FIBU_F;

namespace {

// Client companies outside 1..999 have no directory of their own; 0 would even write
// the chart as the standard for new client companies.
bool validMdt(int mdt) { return mdt >= 1 && mdt <= MDT_F::MdtMax; }

void countBooking(int key, int delta)
{
    if (chart::holds(key)) KplLst[KplPos[key]].AnzBu = qint16(KplLst[KplPos[key]].AnzBu + delta);
}

void addBalance(int mdt, int jahr, int per, int key, double amount)
{
    SldFile(QStringLiteral("get"), mdt, jahr, per, key);
    SldWert += amount;
    SldFile(QStringLiteral("put"), mdt, jahr, per, key);
}

// The month journal that "ot" gave us is the one asked for. A caller that holds another
// month open would otherwise receive the entry in that month's file while the balances
// went into this period. The file name tells even a month that has no header yet.
bool journalIs(int headerRead, int mdt, int jahr, int per)
{
    if (JrnOpenName() != JrnFileName(mdt, jahr, per)) return false;
    if (headerRead != 1) return true;
    return JrnHead.Mdt % 1000 == mdt % 1000 && (JrnHead.Jahr % 100 + 100) % 100 == (jahr % 100 + 100) % 100
        && JrnHead.Per == per;
}

// Opens (with "ot"; the caller ends with "ct") the month journal for a look through it,
// JrnHead read: Found (also for a month never made, which reads as empty), Damaged when
// its file failed its check (told), Held when this copy reads another month here or the
// open was cancelled.
QV_STD::Read monthOpened(int mdt, int jahr, int per)
{
    JrnFile(QStringLiteral("ot"), mdt, jahr, per, 0);
    if (!JrnIsOpen() || JrnOpenName() != JrnFileName(mdt, jahr, per)) return QV_STD::Read::Held;
    if (JrnDamaged()) return QV_STD::Read::Damaged;
    if (!journalIs(JrnFile(QStringLiteral("get"), mdt, jahr, per, 0), mdt, jahr, per)) return QV_STD::Read::Damaged;
    return QV_STD::Read::Found;
}

// The years of the runs this copy has open, innermost last, each with its serial number.
struct OpenRun {
    int mdt, jahr, serial;
};
std::vector<OpenRun>& runs()
{
    static std::vector<OpenRun> r;
    return r;
}
int lastRunSerial = 0;

bool inRun(int mdt, int jahr)
{
    for (const auto& r : runs())
        if (r.mdt == mdt && r.jahr == jahr) return true;
    return false;
}

bool sameCents(double a, double b)
{
    return std::fabs(QV_STD::AmtRound(std::fabs(a)) - QV_STD::AmtRound(std::fabs(b))) < 0.0005;
}

// How a record books the person's clearing account of the entry's sub-account: the
// clearing account's key and the side (+1 Per, -1 An) on which a positive record
// books it; key 0 when there is none to read a sign from.
struct Clearing {
    int key = 0;
    int positiveSide = 0;
};

Clearing clearingOf(int mdt, int jahr, FindKind kind, int subType)
{
    Clearing c;
    const QString id = ClearingId(mdt, subType);
    if (id.isEmpty()) return c;
    // Receivables' clearing accounts take a claim on the debit side, payables' on the credit side.
    const int side = id == QLatin1String("VRRK") ? -1 : 1;
    // Receipts put a person's claim on the clearing account, payments settle it.
    c.positiveSide = kind == FindKind::Receipt ? side : -side;
    QString per, an;
    if (FBKNN_F::KnnLookup("FBK", id, per, an, -1) == 0) return c;
    chart::Scope scope(mdt, jahr);
    if (!scope.ok()) return c;
    int mode = 1;
    c.key = KtoFind(mode, per);
    return c;
}

} // namespace

void SwapNegative(double& amount, qint16& per, qint16& an)
{
    if (amount < 0) {
        std::swap(per, an);
        amount = -amount;
    }
}

void MoveBalances(int per, int an, double amount, int sign, const std::function<void(int, double)>& add)
{
    add(per, sign * amount);
    add(an, -sign * amount);
}

void CountBooking(int key, int delta) { countBooking(key, delta); }

QString PersonGroup(int subType)
{
    switch (subType) {
    case 'M': return QStringLiteral("MTR");
    case 'E': return QStringLiteral("EGT");
    case 'D': return QStringLiteral("DBT");
    case 'K':
    case 'A': return QStringLiteral("KRD");
    case 'V': return QStringLiteral("VSA");
    default: return QString();
    }
}

QString ClearingId(int mdt, int subType)
{
    switch (subType) {
    case 'M': return MDT_F::MdtIsWeg(mdt) ? QStringLiteral("MSVM") : QStringLiteral("VRRM");
    case 'E': return QStringLiteral("VRRE");
    case 'D':
    case 'V': return QStringLiteral("VRRD");
    case 'K':
    case 'A': return QStringLiteral("VRRK");
    default: return QString();
    }
}

std::vector<double> ClearingMoves(int per, int an, double amount, int clr, int bank)
{
    std::vector<double> moves;
    if (per == clr) moves.push_back(amount);
    else if (bank > 0 && per == bank && an != clr) moves.push_back(-amount);
    if (an == clr) moves.push_back(-amount);
    else if (bank > 0 && an == bank && per != clr) moves.push_back(amount);
    return moves;
}

bool MonthBalancesPut(int mdt, int jahr, int per, int entries, const double* sld)
{
    SldFile(QStringLiteral("open"), mdt, jahr, per, 0);
    // Nor the chart's counts alone, when the balance file refuses them.
    if (SldDamaged()) {
        SldFile(QStringLiteral("close"), mdt, jahr, per, 0);
        return false;
    }
    SldHead = SldHeader();
    SldHead.Anz = qint16(entries);
    SldFile(QStringLiteral("put"), mdt, jahr, per, 0);
    for (int i = 1; i <= KplHead.Anz && i < int(KplLst.size()); ++i) {
        const int k = KplLst[i].Index;
        if (k < 1 || k > KplMax) continue;
        SldWert = sld[k];
        SldFile(QStringLiteral("put"), mdt, jahr, per, k);
    }
    SldFile(QStringLiteral("close"), mdt, jahr, per, 0);
    KplFile(QStringLiteral("save"), mdt, jahr);
    return true;
}

PostRun::PostRun(int mdt, int jahr) : mark_(mdt, jahr, -1), mdt_(mdt), jahr_(jahr)
{
    if (!mark_.ok() || !validMdt(mdt)) return;
    if (KplFile(QStringLiteral("ot"), mdt, jahr) == 0) return;
    files_ = true;
    SldFile(QStringLiteral("ot"), mdt, jahr, 0, 0);
    held_ = SldIsOpen() && SldOpenName() == SldFileName(mdt, jahr);
    runs().push_back({mdt, jahr, ++lastRunSerial});
}

int PostRunSerial(int mdt, int jahr)
{
    for (auto it = runs().rbegin(); it != runs().rend(); ++it)
        if (it->mdt == mdt && it->jahr == jahr) return it->serial;
    return 0;
}

PostRun::~PostRun() { finish(); }

bool PostRun::finish()
{
    if (finished_) return !failed_;
    finished_ = true;
    if (held_) {
        runs().pop_back();
        if (JrnRunHeld()) JrnRunRelease();
    }
    if (!files_) return true;
    SldFile(QStringLiteral("ct"), mdt_, jahr_, 0, 0);
    // The chart's booking counts of the run are written here, still under the mark.
    if (KplFile(QStringLiteral("ct"), mdt_, jahr_) != 0) return true;
    mark_.keep();
    failed_ = true;
    return false;
}

int JrnAppend(int mdt, int jahr, int per, bool carryForward)
{
    const QString openCmd = carryForward ? QStringLiteral("open") : QStringLiteral("ot");
    const QString closeCmd = carryForward ? QStringLiteral("close") : QStringLiteral("ct");
    // The year is marked as being posted before the first write and until the last.
    const PostMark mark(mdt, jahr, per);
    if (!mark.ok()) return 0;
    // A run keeps the month open for the postings that follow it.
    if (!carryForward && inRun(mdt, jahr)) JrnRunHold(mdt, jahr, per);
    const int opened = JrnFile(openCmd, mdt, jahr, per, 0);
    SldFile(openCmd, mdt, jahr, per, 0);

    int result = 0;
    // A cancelled open leaves a file shut, a damaged one is never written: then
    // nothing may be written to the other either. A balance file that somebody holds
    // open for another year is not this posting's.
    if (JrnIsOpen() && SldIsOpen() && !JrnDamaged() && !SldDamaged() && SldOpenName() == SldFileName(mdt, jahr)) {
        int headerRead = 1;
        if (carryForward && opened == 0) {
            JrnHead.Anz = 0;
            JrnHead.Akt = 0;
            headerRead = 0;
        } else {
            headerRead = JrnFile(QStringLiteral("get"), mdt, jahr, per, 0);
        }
        const int n = JrnHead.Anz;
        if (journalIs(headerRead, mdt, jahr, per) && n >= 0 && n < JrnMax
            && JrnFile(QStringLiteral("put"), mdt, jahr, per, n + 1) == 1) {
            JrnHead.Anz = qint16(n + 1);
            if (JrnFile(QStringLiteral("put"), mdt, jahr, per, 0) == 1) {
                // The entry counts from here on: the balances follow it.
                if (OnJournalWritten) OnJournalWritten();
                MoveBalances(Jrn.Per, Jrn.An, Jrn.Betrag, 1,
                             [&](int key, double change) { addBalance(mdt, jahr, per, key, change); });
                countBooking(Jrn.Per, 1);
                countBooking(Jrn.An, 1);
                if (carryForward) {
                    KplHead.Chg = 1;
                    SldHead = SldHeader();
                    SldHead.Anz = qint16(n + 1);
                    SldFile(QStringLiteral("put"), mdt, jahr, 0, 0);
                }
                result = 1;
            } else {
                JrnHead.Anz = qint16(n);   // the entry behind the count is not part of the month
            }
        }
    }
    JrnFile(closeCmd, mdt, jahr, per, 0);
    SldFile(closeCmd, mdt, jahr, per, 0);
    return result;
}

QString RefusalText(Refusal r)
{
    switch (r) {
    case Refusal::None: return QString();
    case Refusal::Entry: return QStringLiteral("Datum, Periode oder Konten ungültig");
    case Refusal::Amount: return QStringLiteral("Betrag zu groß");
    case Refusal::OtherYear: return QStringLiteral("anderes Buchungsjahr als der Buchungslauf");
    case Refusal::YearLocked: return QStringLiteral("Buchungsjahr gesperrt, eine andere Kopie bucht");
    case Refusal::Chart: return QStringLiteral("Kontenplan nicht lesbar");
    case Refusal::Account: return QStringLiteral("Konto nicht im Kontenplan");
    case Refusal::Files: return QStringLiteral("Journal oder Saldendatei nicht beschreibbar");
    }
    return QString();
}

int JrnPostRec(int mdt)
{
    const int jahr = Jrn.Datum.year();
    const int per = Jrn.Datum.month();
    const int day = Jrn.Datum.day();
    // The carry-forward and closing periods have no month of their own.
    if (per == 0) Jrn.Datum.b[1] = 1;
    else if (per == 13) Jrn.Datum.b[1] = 12;

    JrnRefused = Refusal::Entry;
    if (!validMdt(mdt) || day == 0) return 0;
    if (Jrn.Per == Jrn.An || Jrn.Per == 0 || Jrn.An == 0) return 0;
    if (per > 13) return 0;
    // An amount that is not a number would stay in both balances for good; one beyond
    // the program's bound could carry a balance out of the finite range.
    if (!QV_STD::AmtInBound(Jrn.Betrag)) {
        JrnRefused = Refusal::Amount;
        if (QV_STD::ErrLogOn == -1 && std::isfinite(Jrn.Betrag))
            QV_STD::ErrLog("add", QV_STD::AmtBoundText(QV_STD::AmtFormat(0, 0, Jrn.Betrag)) + "; "
                                      + Jrn.Text.str().trimmed());
        return 0;
    }
    // A run holds its own year's files: an entry of another year has no place in it.
    if (!runs().empty() && !inRun(mdt, jahr)) {
        JrnRefused = Refusal::OtherYear;
        return 0;
    }
    chart::swapNegative();
    // The mark spans the chart too: its booking counts are the posting's last write.
    PostMark mark(mdt, jahr, per);
    if (!mark.ok()) {
        JrnRefused = Refusal::YearLocked;
        return 0;
    }
    // The chart is held from its load to its save: one open, and no other copy can
    // change it in between. Its booking counts are written when it is let go; should
    // that write fail, the mark stays and the next open recounts them.
    struct ChartHold {
        int mdt, jahr;
        PostMark& mark;
        int loaded = KplFile(QStringLiteral("ot"), mdt, jahr);
        ~ChartHold()
        {
            if (loaded != 0 && KplFile(QStringLiteral("ct"), mdt, jahr) == 0) mark.keep();
        }
    } chartHold{mdt, jahr, mark};
    JrnRefused = Refusal::Chart;
    if (chartHold.loaded == 0) return 0;
    // A balance of a key that no account shows could never be seen or corrected.
    JrnRefused = Refusal::Account;
    if (!chart::holds(Jrn.Per) || !chart::holds(Jrn.An)) return 0;

    const int result = JrnAppend(mdt, jahr, per, false);
    if (result == 1) KplFile(QStringLiteral("save"), mdt, jahr);
    JrnRefused = result == 1 ? Refusal::None : Refusal::Files;
    return result;
}

int JrnDelEntry(int mdt, const rt::PackedDate& date, int n, int per)
{
    const int jahr = date.year();
    if (!validMdt(mdt) || per < 0 || per > 13) return 0;
    PostMark mark(mdt, jahr, per);
    if (!mark.ok()) return 0;
    if (KplFile(QStringLiteral("load"), mdt, jahr) == 0) return 0;

    JrnFile(QStringLiteral("ot"), mdt, jahr, per, 0);
    const int headerRead = JrnIsOpen() ? JrnFile(QStringLiteral("get"), mdt, jahr, per, 0) : 0;
    const int count = JrnHead.Anz;
    // Only an entry of this month can be taken out; anything else would shift the
    // count away from the entries and the balances away from both. A damaged journal
    // is never written.
    if (!JrnIsOpen() || JrnDamaged() || !journalIs(headerRead, mdt, jahr, per) || n < 1 || n > count) {
        JrnFile(QStringLiteral("ct"), mdt, jahr, per, 0);
        return 0;
    }
    JrnFile(QStringLiteral("get"), mdt, jahr, per, n);
    const JrnRecord gone = Jrn;

    // Without the balance file the entry stays: its amount must leave both together.
    SldFile(QStringLiteral("ot"), mdt, jahr, per, 0);
    if (!SldIsOpen() || SldDamaged()) {
        SldFile(QStringLiteral("ct"), mdt, jahr, per, 0);
        JrnFile(QStringLiteral("ct"), mdt, jahr, per, 0);
        return 0;
    }
    MoveBalances(gone.Per, gone.An, gone.Betrag, -1,
                 [&](int key, double change) { addBalance(mdt, jahr, per, key, change); });
    SldFile(QStringLiteral("ct"), mdt, jahr, per, 0);
    countBooking(gone.Per, -1);
    countBooking(gone.An, -1);

    // The later entries move up, noted in the mark: a cut move is finished by the repair.
    const int moved = JrnEntryRemove(mdt, jahr, per, n);
    if (moved != 1) mark.keep();
    JrnFile(QStringLiteral("ct"), mdt, jahr, per, 0);
    KplFile(QStringLiteral("save"), mdt, jahr);
    return moved;
}

int JrnDelEntry(int mdt, const rt::PackedDate& date, int n)
{
    return JrnDelEntry(mdt, date, n, date.day() == 0 ? 0 : date.month());
}

int JrnDelEntry(int mdt, const QString& packedDate, int n)
{
    return JrnDelEntry(mdt, rt::PackedDate::fromChars(packedDate), n);
}

int JrnDelFound(int mdt, const rt::PackedDate& date, const std::function<std::vector<int>()>& find)
{
    const int per = date.day() == 0 ? 0 : date.month();
    PostMark mark(mdt, date.year(), per);
    if (!mark.ok()) return JrnDelNoMark;
    // A month that does not read holds no entry a find could name: nothing is deleted,
    // rather than nothing found.
    const QV_STD::Read month = monthOpened(mdt, date.year(), per);
    JrnFile(QStringLiteral("ct"), mdt, date.year(), per, 0);
    if (month == QV_STD::Read::Damaged || month == QV_STD::Read::Held) return JrnDelRefused;
    std::vector<int> places = find();
    // From the back, so that the places still to go stay where find saw them.
    std::sort(places.begin(), places.end(), std::greater<int>());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    int deleted = 0;
    for (int n : places) {
        if (JrnDelEntry(mdt, date, n, per) != 1) return JrnDelRefused;
        ++deleted;
    }
    return deleted;
}

namespace {

// The entries of the month journal of the date that answer to an entry of kind with that
// booking code, sub-account index, amount and (where the entry carries it) number, in
// the order they stand: all of them, or the first alone. Jrn holds the last one found.
QV_STD::Read matchingEntries(int mdt, FindKind kind, const rt::PackedDate& date, int code, double amount, int index,
                             const QString& number, bool firstOnly, std::vector<int>& places)
{
    places.clear();
    // The main entry of a receipt of a person other than a tenant or owner carries its number.
    auto namesReceipt = [&number](const JrnRecord& e) {
        if (number.isEmpty() || e.UTyp == 'M' || e.UTyp == 'E' || e.UTyp == 'W') return true;
        const QString text = e.Text.str();
        return text.startsWith(number) && (text.size() == number.size() || text[number.size()] == QChar(' '));
    };
    const int jahr = date.year();
    const int per = date.month();
    if (!validMdt(mdt) || per > 13) return QV_STD::Read::NotThere;
    // The writer dates entries of the carry-forward and closing periods in month 1 and 12.
    rt::PackedDate stored = date;
    if (per == 0) stored.b[1] = 1;
    else if (per == 13) stored.b[1] = 12;
    const int recordSign = amount < 0 ? -1 : 1;

    const QV_STD::Read month = monthOpened(mdt, jahr, per);
    if (month == QV_STD::Read::Found) {
        const int count = JrnHead.Anz;
        int clearingType = -1;
        Clearing clearing;
        for (int i = 1; i <= count && !(firstOnly && !places.empty()); ++i) {
            JrnFile(QStringLiteral("get"), mdt, jahr, per, i);
            if (!(Jrn.Datum == stored) || Jrn.BuchCode != code || Jrn.UIdx != index || !sameCents(Jrn.Betrag, amount)
                || !namesReceipt(Jrn))
                continue;
            const JrnRecord entry = Jrn;
            if (clearingType != entry.UTyp) {
                clearing = clearingOf(mdt, jahr, kind, entry.UTyp);
                clearingType = entry.UTyp;
            }
            const int side = clearing.key == 0 ? 0 : entry.Per == clearing.key ? 1 : entry.An == clearing.key ? -1 : 0;
            if (side == 0 || side * clearing.positiveSide == recordSign) places.push_back(i);
            Jrn = entry;
        }
    }
    JrnFile(QStringLiteral("ct"), mdt, jahr, per, 0);
    if (month == QV_STD::Read::Damaged || month == QV_STD::Read::Held) return month;
    return places.empty() ? QV_STD::Read::NotThere : QV_STD::Read::Found;
}

} // namespace

QV_STD::Placed JrnFindEntry(int mdt, FindKind kind, const rt::PackedDate& date, int code, double amount, int index,
                            const QString& number)
{
    std::vector<int> places;
    const QV_STD::Read read = matchingEntries(mdt, kind, date, code, amount, index, number, true, places);
    if (read != QV_STD::Read::Found) return {read};
    return {QV_STD::Read::Found, places.front()};
}

QV_STD::Read JrnCountEntries(int mdt, FindKind kind, const rt::PackedDate& date, int code, double amount, int index,
                             int& count, const QString& number)
{
    std::vector<int> places;
    const QV_STD::Read read = matchingEntries(mdt, kind, date, code, amount, index, number, false, places);
    count = int(places.size());
    return read == QV_STD::Read::NotThere ? QV_STD::Read::Found : read;
}

QString JrnUnreadText(int mdt, const rt::PackedDate& date, QV_STD::Read read)
{
    const int y = date.year(), per = date.day() == 0 ? 0 : date.month();
    return QStringLiteral("das Journal ") + QV_STD::FileNative(QV_FIL::FibuYearDir(mdt, y) + JrnFileName(mdt, y, per))
           + QStringLiteral(" ist ") + QString::fromUtf8(QV_STD::ReadWords(read));
}

int DateOutOfMonth(const rt::PackedDate& date)
{
    if (date.year() != FbJahr) return 1;
    if (date.month() == FbMonat || FbMonat == 0 || FbMonat == 13) return 0;
    return 1;
}

int DateOutOfMonth(const QString& packedDate) { return DateOutOfMonth(rt::PackedDate::fromChars(packedDate)); }

} // namespace FIBU_U
