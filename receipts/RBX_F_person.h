#pragma once
// Whole books read at once, for evaluations: the data records of a book in one read,
// and one person's records out of them, each picked by its address number before
// anything of it is decoded, so that an evaluation decodes each record it uses once.
#include "RBX_F.h"
#include "RecordAt.h"

#include <QByteArray>

#include <cstring>

namespace RBX_F {

// The data records of the receipt book ("RB"), payment book ("ZB") or open-item file
// ("OP") of the client, year and the group in the kind's header buffer, in one read:
// record n is the recLen bytes at (n - 1) * recLen, as far as the file holds whole
// records. Empty when the book cannot be opened. The book is opened (and checked) and
// closed as by "get".
QByteArray BookRecords(const QString& kind, int mdt, int year);
// A receipt from its 384 bytes, as "get" gives it (the gross is net plus VAT).
void RbDecode(const char* bytes, RbRecord& r);

template <class R>
class PersonRecords {
public:
    // kind "RB" or "ZB"; the group is the one in the kind's header buffer.
    PersonRecords(const QString& kind, int mdt, int year, int adr) : all_(BookRecords(kind, mdt, year)), adr_(adr) {}
    // The bytes of record n (1-based) when the file holds it and it is the address's,
    // else null. A record beyond the file would read blank: it has no address.
    const char* of(int n) const
    {
        const qsizetype at = qsizetype(n - 1) * Len;
        if (n < 1 || at + Len > all_.size()) return nullptr;
        qint16 a = 0;
        std::memcpy(&a, all_.constData() + at + AdrAt, sizeof a);
        return a == adr_ ? all_.constData() + at : nullptr;
    }

private:
    static constexpr int Len = rt::recordSize<R>();
    static inline const int AdrAt = rt::fieldOffset<R>("AdrIdx");
    QByteArray all_;
    int adr_;
};

} // namespace RBX_F
