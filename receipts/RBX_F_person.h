#pragma once
// Whole books read at once, for evaluations: the data records of a book in one read,
// and one person's records out of them, each picked by its address number before
// anything of it is decoded, so that an evaluation decodes each record it uses once.
#include "RBX_F.h"
#include "RBX_F_held.h"
#include "RecordAt.h"

#include <QByteArray>

#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace RBX_F {

// The data records of the receipt book ("RB"), payment book ("ZB") or open-item file
// ("OP") of the client, year and the group in the kind's header buffer, in one read:
// record n is the recLen bytes at (n - 1) * recLen, as far as the file holds whole
// records. Empty when the book cannot be opened. The book is opened (and checked) and
// closed as by "get".
QByteArray BookRecords(const QString& kind, int mdt, int year);
// The same into a buffer that a repeated reader keeps, so that its memory is taken once.
void BookRecordsInto(const QString& kind, int mdt, int year, QByteArray& all);
// A receipt from its 384 bytes, as "get" gives it (the gross is net plus VAT).
void RbDecode(const char* bytes, RbRecord& r);

// The records of one read of a book (as BookRecords gives them), each decoded when it
// is asked for. It looks at the caller's bytes, which must outlive it.
template <class R>
class BookBytes {
public:
    static constexpr int Len = rt::recordSize<R>();
    explicit BookBytes(const QByteArray& all) : all_(all) {}
    // The bytes of record n (1-based), null when the file does not hold it whole.
    const char* at(int n) const
    {
        const qsizetype from = qsizetype(n - 1) * Len;
        return n < 1 || from + Len > all_.size() ? nullptr : all_.constData() + from;
    }
    // Record n as "get" gives it: a record beyond the file reads blank.
    void read(int n, R& rec) const
    {
        const char* p = at(n);
        if (!p) {
            rec = R();
            return;
        }
        rt::decodeRecordAt(p, rec);
        if constexpr (!std::is_same_v<R, ZbRecord>) rec.Brutto = rec.Netto + rec.USt;
    }

private:
    const QByteArray& all_;
};

// One person's records of a book, picked by their address number before anything of
// them is decoded, from one read of the whole book. While a hold lives (BookHold) the
// book is read as it stands now and checked as every read under a lock checks it
// (HeldRecordsOf): a copy that holds its books for a run finds the person's records as
// other copies left them meanwhile, and read() tells a book that could not be read.
template <class R>
class PersonRecords {
public:
    // kind "RB" or "ZB"; the group is the one in the kind's header buffer.
    PersonRecords(const QString& kind, int mdt, int year, int adr)
    {
        if (BookHold::active()) {
            read_ = HeldRecordsOf(kind, mdt, year, adr, numbers_, bytes_);
            return;
        }
        bytes_ = BookRecords(kind, mdt, year);
        QByteArray mine;
        for (qsizetype at = 0; at + Len <= bytes_.size(); at += Len) {
            qint16 a = 0;
            std::memcpy(&a, bytes_.constData() + at + AdrAt, sizeof a);
            if (a != adr) continue;
            numbers_.push_back(int(at / Len) + 1);
            mine.append(bytes_.constData() + at, Len);
        }
        bytes_ = mine;
    }
    // While a hold lives: Found when the book was read as it stands now, NotThere when
    // there is no such book, else why it could not be read; no record is picked then.
    // Without a hold Found: a book that does not open reads as one without records.
    [[nodiscard]] QV_STD::Read read() const { return read_; }
    // The numbers (1-based, ascending) of the person's records that the file holds.
    const std::vector<int>& numbers() const { return numbers_; }
    // The bytes of the k-th of them (0-based).
    const char* bytes(std::size_t k) const { return bytes_.constData() + qsizetype(k) * Len; }

private:
    static constexpr int Len = rt::recordSize<R>();
    static inline const int AdrAt = rt::fieldOffset<R>("AdrIdx");
    QV_STD::Read read_ = QV_STD::Read::Found;
    std::vector<int> numbers_;
    QByteArray bytes_;
};

} // namespace RBX_F
