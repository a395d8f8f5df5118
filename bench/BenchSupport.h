#pragma once
// What the benchmarks share: a temporary data directory with no dialog to answer, a
// fresh Fibu year with a chart, and the floor of postings (the same bytes into the
// same files, written by a minimal writer).
#include "Dialogs.h"
#include "FIBU_F.h"
#include "MDT_F.h"
#include "Paths.h"
#include "QV_FIL.h"
#include "QV_STD.h"
#include "QV_Sys.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

// Makes tmp the program and data directory of client company mdt. No copy competes in
// a benchmark; a box would mean a fault in it, so it is printed and cancelled.
inline void useDataDir(const QTemporaryDir& tmp, int mdt)
{
    rt::setProgramDir(tmp.path());
    QV_Sys::DataPath = rt::storedDir(tmp.path());
    MDT_F::MdtNr = mdt;
    rt::setDialogHandler([](const rt::DialogRequest& r) {
        std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(r.text));
        return rt::DialogReply{rt::Answer::Cancel, {}, {}};
    });
}

// An empty year whose chart holds the given designations with keys 1, 2, ...
inline void freshYear(int mdt, int year, const QStringList& designations)
{
    FIBU_F::KplFile("clear", 0, 0);
    const QString dir = QV_STD::FileNative(QV_FIL::FibuYearDir(mdt, year));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    FIBU_F::KplHeader head;
    head.Tag = "JX";
    head.Format = FIBU_F::KplFormat;
    head.Anz = qint16(designations.size());
    head.Mdt = qint16(mdt);
    head.Jahr = qint16(year);
    QByteArray bytes = rt::encodeRecord(head);
    for (int i = 1; i <= designations.size(); ++i) {
        FIBU_F::KplRecord a;
        a.KtoBez = designations[i - 1];
        a.Index = qint16(i);
        bytes += rt::encodeRecord(a);
    }
    QFile f(QV_STD::FileNative(QV_FIL::FibuYearDir(mdt, year) + FIBU_F::KplFileName(mdt, year)));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::fprintf(stderr, "no chart written\n");
}

// The floor of postings into a year made by freshYear: a minimal writer of the same
// bytes into the same files, crash-safe as a posting is. Each posting appends its entry
// and rewrites the month header and adds to two balances. Entry by entry (held = false)
// every posting makes, locks and fills the year's crash mark, opens and closes the month
// journal, the balance file and the chart, reading the chart before it writes it whole
// (its booking counts changed), and removes the mark; as a run (held = true) the mark,
// the chart and the balance file stay from the start to finish and a month journal while
// the postings go into its month, and the chart is written once, by finish, as a posting
// run does. post and finish give false on a failed write.
class PostingFloor {
public:
    PostingFloor(int mdt, int year, bool held = false) : held_(held)
    {
        const QString dir = QV_STD::FileNative(QV_FIL::FibuYearDir(mdt, year)) + "/";
        chart_ = QFile::encodeName(dir + FIBU_F::KplFileName(mdt, year));
        balances_ = QFile::encodeName(dir + FIBU_F::SldFileName(mdt, year));
        for (int per = 0; per < FIBU_F::SldPeriods; ++per)
            months_[per] = QFile::encodeName(dir + FIBU_F::JrnFileName(mdt, year, per));
        mark_ = QFile::encodeName(dir + FIBU_F::PostMarkName(mdt, year));
        if (!held_) return;
        markOk_ = markTake(0);
        chartFd_ = ::open(chart_.constData(), O_RDWR);
        balancesFd_ = ::open(balances_.constData(), O_RDWR | O_CREAT, 0644);
        chartLen_ = chartFd_ < 0 ? -1 : ::pread(chartFd_, chartBytes_, sizeof chartBytes_, 0);
    }
    ~PostingFloor() { closeAll(); }
    PostingFloor(const PostingFloor&) = delete;
    PostingFloor& operator=(const PostingFloor&) = delete;

    bool post(int per, int n, int perKey, int anKey, double amount)
    {
        if (!held_) markOk_ = markTake(per);
        if (per != month_) {
            if (monthFd_ >= 0) ::close(monthFd_);
            monthFd_ = ::open(months_[per].constData(), O_RDWR | O_CREAT, 0644);
            month_ = per;
        }
        if (balancesFd_ < 0) balancesFd_ = ::open(balances_.constData(), O_RDWR | O_CREAT, 0644);
        if (chartFd_ < 0) {
            chartFd_ = ::open(chart_.constData(), O_RDWR);
            chartLen_ = ::pread(chartFd_, chartBytes_, sizeof chartBytes_, 0);
        }
        bool ok = chartLen_ > 0 && markOk_;
        qint16 count = 0;
        if (::pread(monthFd_, header_, 64, 0) == 64) std::memcpy(&count, header_ + 2, 2);
        std::memcpy(entry_ + 8, &n, sizeof n);
        std::memcpy(entry_ + 16, &amount, sizeof amount);
        ok = ok && ::pwrite(monthFd_, entry_, 64, 64 * (count + 1)) == 64;
        ++count;
        std::memcpy(header_ + 2, &count, 2);
        ok = ok && ::pwrite(monthFd_, header_, 64, 0) == 64;
        for (const auto& [key, add] : {std::pair{perKey, amount}, std::pair{anKey, -amount}}) {
            double v = 0;
            const off_t at = off_t(FIBU_F::SldRecNo(key, per) - 1) * 8;
            if (::pread(balancesFd_, &v, 8, at) != 8) v = 0;
            v += add;
            ok = ok && ::pwrite(balancesFd_, &v, 8, at) == 8;
        }
        if (held_) return ok;
        ok = ok && ::pwrite(chartFd_, chartBytes_, size_t(chartLen_), 0) == chartLen_;
        closeAll();
        return ok;
    }

    // The end of a run: the chart written once.
    bool finish()
    {
        const bool ok = !held_ || (chartFd_ >= 0 && ::pwrite(chartFd_, chartBytes_, size_t(chartLen_), 0) == chartLen_);
        closeAll();
        return ok;
    }

private:
    // The crash mark made, locked and given its period.
    bool markTake(int per)
    {
        markFd_ = ::open(mark_.constData(), O_RDWR | O_CREAT, 0644);
        struct flock lock{};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_len = 1;
        const char line[] = {char('0' + per % 10), '\r', '\n'};
        return markFd_ >= 0 && ::fcntl(markFd_, F_OFD_SETLK, &lock) == 0 && ::pwrite(markFd_, line, 3, 0) == 3;
    }
    // The files closed, the mark removed while it is still locked.
    void closeAll()
    {
        if (markFd_ >= 0) ::unlink(mark_.constData());
        for (int* fd : {&monthFd_, &balancesFd_, &chartFd_, &markFd_}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
        month_ = -1;
    }

    bool held_;
    QByteArray chart_, balances_, months_[FIBU_F::SldPeriods], mark_;
    int chartFd_ = -1, balancesFd_ = -1, monthFd_ = -1, month_ = -1, markFd_ = -1;
    bool markOk_ = false;
    ssize_t chartLen_ = -1;
    char entry_[64] = {}, header_[64] = {}, chartBytes_[48 * (FIBU_F::KplMax + 1)] = {};
};

} // namespace bench
