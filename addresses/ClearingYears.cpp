// The clearing-account year files an address's values say hold its record.
#include "ClearingYears.h"

#include "ADR_F.h"

#include <cstdint>

namespace ADR_F {

namespace {

constexpr char Tag[4] = {'V', 'R', 'R', 'J'};
constexpr int TagLen = 4;
constexpr int SlotLen = 10;   // Integer client number, Long Long of year bits
// With the 4-byte tag, 14 slots of 10 bytes take 144 of the 146 reserve bytes; a larger SlotCount
// stops the build here.
static_assert(TagLen + clearing::SlotCount * SlotLen <= decltype(AdrValRecord::Res2)::size);

using Bytes = decltype(AdrValRecord::Res2);

bool tagged(const Bytes& r)
{
    for (int i = 0; i < TagLen; ++i)
        if (r[i] != quint8(Tag[i])) return false;
    return true;
}

bool allZero(const Bytes& r)
{
    for (quint8 c : r.b)
        if (c != 0) return false;
    return true;
}

// Low byte first; the cast through qint16 restores the sign of a negative number.
int slotMdt(const Bytes& r, int s)
{
    const int at = TagLen + s * SlotLen;
    return qint16(quint16(r[at] | (r[at + 1] << 8)));
}

std::uint64_t slotBits(const Bytes& r, int s)
{
    const int at = TagLen + s * SlotLen + 2;
    std::uint64_t v = 0;
    // Runs from the highest byte down, so the first stored byte ends up lowest, matching setSlot.
    for (int i = 7; i >= 0; --i) v = (v << 8) | r[at + i];
    return v;
}

void setSlot(Bytes& r, int s, int mdt, std::uint64_t bits)
{
    const int at = TagLen + s * SlotLen;
    r[at] = quint8(mdt & 0xFF);
    r[at + 1] = quint8((mdt >> 8) & 0xFF);
    for (int i = 0; i < 8; ++i) r[at + 2 + i] = quint8((bits >> (8 * i)) & 0xFF);
}

bool inRange(int year) { return year >= clearing::FirstYear && year <= clearing::LastYear; }

// Needs a year that passed inRange, as a shift outside 0..63 is undefined. Year 126 gives bit 26.
std::uint64_t bitOf(int year) { return std::uint64_t(1) << (year - clearing::FirstYear); }

} // namespace

bool VrrYearWritten(const AdrValRecord& v, int mdt, int year)
{
    const Bytes& r = v.Res2;
    if (!inRange(year) || !tagged(r)) return false;
    for (int s = 0; s < clearing::SlotCount; ++s) {
        const std::uint64_t bits = slotBits(r, s);
        // A slot without bits is free, so its zero number is not taken for client 0. The first
        // slot of the client decides, which relies on VrrYearNote keeping one slot per client.
        if (bits != 0 && slotMdt(r, s) == mdt) return (bits & bitOf(year)) != 0;
    }
    return false;
}

bool VrrYearNote(AdrValRecord& v, int mdt, int year)
{
    Bytes& r = v.Res2;
    if (!inRange(year)) return false;
    if (!tagged(r)) {
        // Bytes that are not the reserve's zeros belong to something else: kept as they are.
        if (!allZero(r)) return false;
        for (int i = 0; i < TagLen; ++i) r[i] = quint8(Tag[i]);
    }
    // The first free slot is only remembered: the client may have a later slot, and a second one
    // would hide the years held there.
    int free = -1;
    for (int s = 0; s < clearing::SlotCount; ++s) {
        const std::uint64_t bits = slotBits(r, s);
        if (bits == 0) {
            if (free < 0) free = s;
            continue;
        }
        if (slotMdt(r, s) == mdt) {
            // Adds the year to those already noted; noting the same year again changes nothing.
            setSlot(r, s, mdt, bits | bitOf(year));
            return true;
        }
    }
    if (free < 0) return false;
    setSlot(r, free, mdt, bitOf(year));
    return true;
}

} // namespace ADR_F
