#pragma once
// The kinds of damage a receipt or payment book meets on disk, for tables of test cases:
// cut by or inside its last record, cut inside its header, a header count byte flipped,
// emptied, a gross that is no number. Rec is the book's record, Head its header record.
#include "Record.h"

#include <QByteArray>

#include <cstring>
#include <limits>
#include <ostream>

namespace bookdamage {

struct Damage {
    const char* name;
    void (*apply)(QByteArray& book);
};

inline void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

template <class Rec> void cutByLastRecord(QByteArray& b) { b.chop(rt::recordSize<Rec>()); }
template <class Rec> void cutInsideLastRecord(QByteArray& b) { b.chop(rt::recordSize<Rec>() / 2 + 1); }
inline void cutInsideHeader(QByteArray& b) { b.truncate(100); }
// The high byte of the record count: the header names far more records than the file holds.
template <class Head> void headerByteFlipped(QByteArray& b) { b[rt::fieldOffset<Head>("AnzDat") + 1] ^= 0x40; }
inline void emptied(QByteArray& b) { b.clear(); }
// The first record's gross (behind the header, one record long) made NaN.
template <class Rec> void firstGrossMadeNaN(QByteArray& b)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(b.data() + rt::recordSize<Rec>() + rt::fieldOffset<Rec>("Brutto"), &nan, sizeof nan);
}

} // namespace bookdamage
