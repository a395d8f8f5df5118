// A new receipt booked into its book, the Fibu and the person account; the carry-forward
// of the group turnovers of a year.
#include "RBX_F.h"
#include "RBX_F_bookmark.h"
#include "RBX_F_chart.h"
#include "RBX_F_run.h"
#include "RBX_F_who.h"

#include "ADR_F.h"
#include "ADR_U.h"
#include "FIBU_F.h"
#include "MDT_F.h"
#include "QV_STD.h"
#include "RBX_U.h"

#include <cmath>
#include <optional>
#include <vector>

namespace RBX_F {

using QV_STD::AmtRound;

namespace {

bool simple(int bit)
{
    return QV_STD::BitTest(qint16(MDT_F::Mdt.ParmBits), bit) != 0 || QV_STD::BitTest(MDT_F::MdtHead.OptBits, bit) != 0;
}

} // namespace

bool RbSimpleBooks(const QString& group)
{
    const QString g = group.trimmed();
    return (g == "MTR" && simple(0)) || (g == "EGT" && simple(1));
}

namespace {

// The first of the receipt's net, VAT, gross and group shares beyond the amount bound,
// as the program shows amounts; empty when none is. A share beyond it could not be
// posted: its entry would be missing from a receipt that stands as posted.
QString outOfBound(const RbRecord& r)
{
    std::vector<double> amounts{r.Netto, r.USt, r.Brutto};
    amounts.insert(amounts.end(), r.GrpBtg.begin(), r.GrpBtg.end());
    for (double v : amounts)
        if (!QV_STD::AmtInBound(v)) return QV_STD::AmtFormat(0, 0, v);
    return QString();
}

} // namespace

namespace {

// The year's posting mark and chart a receipt that is posted takes before anything of its
// book (the lock order in QV_FIL.h). ok() false: the mark was not had; said, naming the
// receipt nr (a box, in a run a line of the error log).
struct PostingLocks {
    std::optional<FIBU_F::PostMark> yearMark;
    std::optional<ChartHold> chart;
    bool ok = true;
    PostingLocks(const QString& g, int mdt, int y, const QString& nr)
    {
        if (RbSimpleBooks(g)) return;
        yearMark.emplace(mdt, y, -1);
        if (!yearMark->ok()) {
            ok = false;
            RepairTell(QStringLiteral("Der Beleg \"%1\" (%2) wurde nicht gebucht: die Buchhaltung %3 ist gerade gesperrt.")
                           .arg(nr, g)
                           .arg(y + 1900));
            return;
        }
        // The chart, which the posting reads and counts in, is never waited for while the
        // receipt holds its place in the book.
        chart.emplace(mdt, y, &*yearMark);
    }
    // The posting is written whole: the chart and the year are free for the next copy's.
    void release()
    {
        chart.reset();
        yearMark.reset();
    }
};

// Receipt n of book g, year y (client mdt), held under its record lock when held, is
// posted unless it is (status bit 6), then the steps after its posting are made; mark
// records each. Rb holds the receipt as stored. The posting's answer (RbBookFibu; 0 when
// not posted here); posted: bit 6 was written.
int postAt(const QString& g, int mdt, int y, int n, bool held, int vatKey, BookingMark& mark, PostingLocks& locks,
           bool& posted)
{
    auto finished = [&](int step) {
        mark.step(n, step);
        if (OnBookingStep) OnBookingStep(step);
    };
    int r = 0;
    posted = false;
    if (held) {
        RbFile("get", mdt, y, n);
        RbRecord booked = Rb;
        if (QV_STD::BitTest(booked.Status, RbPosted) == 0) {
            ReceiptPostingMark = &mark;
            r = RbBookFibu(g, mdt, booked.WhgNr, booked.AdrIdx, y, vatKey);
            ReceiptPostingMark = nullptr;
            locks.release();
            finished(RbStepJournal);
            if (r > 0) {
                posted = true;
                QV_STD::BitSet(booked.Status, RbPosted);
                Rb = booked;
                RbFile("put", mdt, y, n);
            }
        }
        Rb = booked;
        RbFile("unlock", mdt, y, n);
    }
    locks.release();
    finished(RbStepPosted);
    RbBookingTail(g, mdt, y, n, r, RbStepPosted, &mark);
    return r;
}

} // namespace

int RbNewBeleg(const QString& group, int mdt, int& vatKey)
{
    BookHold hold;
    const QString g = group.trimmed();
    // A receipt beyond the amount bound could not be posted and would stand in its book
    // without journal entry: it is refused before anything is written.
    if (const QString wide = outOfBound(Rb); !wide.isEmpty()) {
        RepairTell(QStringLiteral("Der Beleg \"%1\" (%2) wurde nicht gebucht: ").arg(QV_STD::RTrim(Rb.BelNr.str()), g)
                   + QV_STD::AmtBoundText(wide));
        return 0;
    }
    const int y = Rb.BelDatum.year();
    const QString nr = QV_STD::RTrim(Rb.BelNr.str());
    // A receipt that is posted takes its year's posting mark and chart first, so that it
    // never holds its place in the book while it waits for another copy's posting, and a
    // mark it cannot have leaves the book as it is.
    PostingLocks locks(g, mdt, y, nr);
    if (!locks.ok) return 0;
    // A booking of this book that a copy left unfinished is finished first.
    RbRepairBookings(g, mdt, y);
    ADR_F::AdrHead.Grp = g;
    RbHead.Gruppe = g;
    // The mark holds the receipt and the count before it, so that a copy ending between
    // the append and the first step still leaves its receipt to be found.
    BookingMark mark(g, mdt, y, QStringLiteral("RB"), {rt::encodeRecord(Rb)});

    RbFile("ot", mdt, y, 0);
    const RbRecord entered = Rb;
    // The header lock is held from the count read here until the new receipt's own lock
    // is taken: a removal by another copy moves records only under the header lock and
    // waits for a record that is held, so the receipt stays at place n while it is booked.
    const bool headHeld = RbFile("lock", mdt, y, 0) == 1;
    if (headHeld && RbFile("get", mdt, y, 0) == 1) mark.value(RbMarkReceipts, RbHead.AnzDat);
    RbHead.Gruppe = g;
    Rb = entered;
    const int n = headHeld ? RbFile("newdat", mdt, y, 0) : 0;
    const bool held = n > 0 && RbFile("lock", mdt, y, n) == 1;
    if (headHeld) RbFile("unlock", mdt, y, 0);
    bool posted = false;
    if (n > 0) {
        mark.step(n, RbStepAppended);
        if (OnBookingStep) OnBookingStep(RbStepAppended);
        postAt(g, mdt, y, n, held, vatKey, mark, locks, posted);
    }
    RbFile("ct", mdt, y, 0);
    ADR_F::AdrHead.Grp = g;
    RbHead.Gruppe = g;
    if (n <= 0) return 0;
    return posted || RbSimpleBooks(g) ? 1 : 2;
}

int RbPostStanding(const QString& group, int mdt, const RbRecord& who)
{
    BookHold hold;
    const QString g = group.trimmed();
    if (RbSimpleBooks(g)) return 1;
    const int y = who.BelDatum.year();
    const QString nr = QV_STD::RTrim(who.BelNr.str());
    const RbRecord callers = Rb;
    PostingLocks locks(g, mdt, y, nr);
    if (!locks.ok) return 0;
    RbRepairBookings(g, mdt, y);
    // A booking of this receipt that another copy is finishing, or that is left, decides
    // its posting and its person step from its own mark: posted here as well, the person
    // account would be moved by both. Its mark is made only under the year's posting mark,
    // which is held here, so none begins after this look.
    if (RbReceiptUnderWay(g, mdt, y, who)) {
        RepairTell(QStringLiteral("Der Beleg \"%1\" (%2) wurde jetzt nicht gebucht: seine Buchung wird an einem anderen "
                                  "Arbeitsplatz abgeschlossen oder ist noch nicht abgeschlossen.")
                       .arg(nr, g));
        Rb = callers;
        return 0;
    }
    ADR_F::AdrHead.Grp = g;
    RbHead.Gruppe = g;
    RbFile("ot", mdt, y, 0);
    // Found by who it is, under its lock, just before it is written.
    const QV_STD::Placed found = RbLockKept(mdt, y, who, 0);
    int result = 0;
    if (found.found()) {
        const int n = found.place;
        RbFile("get", mdt, y, n);
        if (QV_STD::BitTest(Rb.Status, RbPosted) != 0) {
            RbFile("unlock", mdt, y, n);
            result = 1;
        } else {
            // The mark of a receipt booking, from its append on: a copy that ends in the
            // posting leaves it to the same repair.
            BookingMark mark(g, mdt, y, QStringLiteral("RB"), {rt::encodeRecord(Rb)});
            mark.step(n, RbStepAppended);
            bool posted = false;
            postAt(g, mdt, y, n, true, Rb.UStKey, mark, locks, posted);
            result = posted ? 1 : 2;
        }
    } else if (found.ambiguous) {
        RbTellAmbiguous(who, g);
    }
    RbFile("ct", mdt, y, 0);
    ADR_F::AdrHead.Grp = g;
    RbHead.Gruppe = g;
    if (result == 0) Rb = callers;
    return result;
}

void RbCarryGroupSums(const QString& group, int mdt, int year, int a)
{
    const QString g = group.trimmed();
    const int py = year - 1;
    ADR_F::AdrHead.Grp = g;
    RbHead.Gruppe = g;
    RbFile("close", mdt, py, 0);
    ZbFile("close", mdt, py, 0);
    ADR_F::AdrFile("close");
    ADR_F::VtrgFile("close", py);

    ADR_F::AdrFile("get", 0);
    const int count = qMax(0, int(ADR_F::AdrHead.RecMax));
    std::vector<std::array<double, 16>> t(std::size_t(count) + 1, std::array<double, 16>{});

    // Receipts of the previous year.
    RbFile("open", mdt, py, 0);
    RbFile("get", mdt, py, 0);
    const int receipts = RbHead.AnzDat;
    for (int i = 1; i <= receipts; ++i) {
        RbFile("get", mdt, py, i);
        if (Rb.AdrIdx > count || Rb.BelDatum.year() != py) continue;
        if (a == 0 || Rb.AdrIdx == a) {
            Rb.GrpBtg[15] = Rb.USt;
            double s = 0;
            for (int j = 1; j <= 15; ++j) s += AmtRound(Rb.GrpBtg[std::size_t(j)]);
            Rb.GrpBtg[0] = Rb.Brutto - s;
            RbFile("put", mdt, py, i);
        }
        if (Rb.AdrIdx < 0) continue;
        auto& row = t[std::size_t(Rb.AdrIdx)];
        double s = 0;
        for (int j = 1; j <= 15; ++j) {
            row[std::size_t(j)] += AmtRound(Rb.GrpBtg[std::size_t(j)]);
            s += AmtRound(Rb.GrpBtg[std::size_t(j)]);
        }
        row[0] += AmtRound(Rb.Brutto) - s;
    }
    RbFile("close", mdt, py, 0);

    // Payments of the previous year; the receipt book stays open for the receipts they
    // read, so that each is one record read and not an open with the check of the book.
    RbFile("open", mdt, py, 0);
    ZbHead.Gruppe = g;
    ZbFile("open", mdt, py, 0);
    ZbFile("get", mdt, py, 0);
    const int payments = ZbHead.AnzDat;
    for (int i = 1; i <= payments; ++i) {
        ZbFile("get", mdt, py, i);
        if (Zb.AdrIdx > count || Zb.ZahlDatum.year() != py) continue;
        if ((a == 0 || Zb.AdrIdx == a) && Zb.BelIdx > 0) {
            const ZbRecord pay = Zb;
            RbFile("get", mdt, py, pay.BelIdx);
            Zb = pay;
            Zb.GrpBtg[15] = Rb.Brutto != 0 ? AmtRound(Zb.Betrag * Rb.USt / Rb.Brutto) : 0.0;
            double s = 0;
            for (int j = 1; j <= 15; ++j) s += AmtRound(Zb.GrpBtg[std::size_t(j)]);
            Zb.GrpBtg[0] = Zb.Betrag - s;
            QV_STD::BitSet(Zb.ZbStatus, 0);
            ZbFile("put", mdt, py, i);
        }
        if (Zb.AdrIdx < 0) continue;
        auto& row = t[std::size_t(Zb.AdrIdx)];
        double s = 0;
        for (int j = 1; j <= 15; ++j) {
            row[std::size_t(j)] -= AmtRound(Zb.GrpBtg[std::size_t(j)]);
            s += AmtRound(Zb.GrpBtg[std::size_t(j)]);
        }
        row[0] -= AmtRound(Zb.Betrag) - s;
    }
    ZbFile("close", mdt, py, 0);
    RbFile("close", mdt, py, 0);

    // The carry-forward of the previous year.
    // A previous carry-forward that does not read (damaged, told; or held) carries
    // nothing on: the year's shares are left as they stand.
    ADR_F::VtrgFile("open", py);
    std::vector<bool> unread(std::size_t(count) + 1, false);
    for (int n = 1; n <= count; ++n) {
        unread[std::size_t(n)] = ADR_F::VtrgFile("get", py, n) != 1;
        for (int j = 0; j < 16; ++j) t[std::size_t(n)][std::size_t(j)] += ADR_F::Vtrg[j];
    }
    ADR_F::VtrgFile("close", py);

    ADR_F::AdrFile("open");
    ADR_F::VtrgFile("open", year);
    auto store = [&](int n) {
        if (unread[std::size_t(n)]) return;
        for (int j = 0; j < 16; ++j) ADR_F::Vtrg[j] = t[std::size_t(n)][std::size_t(j)];
        ADR_F::VtrgFile("put", year, n);
    };
    if (a > 0) {
        if (a <= count) store(a);
    } else {
        for (int n = 1; n <= count; ++n) {
            ADR_F::AdrFile("get", n);
            if (ADR_F::AdrVal.Mandant != 0 && ADR_F::AdrVal.Mandant != mdt) continue;
            store(n);
        }
    }
    ADR_F::VtrgFile("close", year);
    ADR_F::AdrFile("close");
}

} // namespace RBX_F
