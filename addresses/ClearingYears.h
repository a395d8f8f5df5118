#pragma once
// Which clearing-account year files hold an address's record because a movement of the
// person was written into it, kept in the reserve of the address's values
// (AdrValRecord::Res2, 146 bytes, zero in every older record and read by nothing else).
// A movement without a document number (a journal person entry) leaves nothing else
// that names the record: a year file cut by it, or emptied, would read as whole, and the
// next movement would write the record anew from zero. With the year kept, such a file
// is damaged.
//
// The bytes: "VRRJ", then per client company (the year files lie in its year folders)
// an Integer client number and a Long Long of bits, bit i the year 2000 + i, for at most
// SlotCount client companies. Zero bytes, as every older record holds them, and any
// bytes without the tag say nothing is known: no record is required then.

namespace ADR_F {

struct AdrValRecord;

namespace clearing {
constexpr int SlotCount = 14;
// The years a bit can stand for, as year values (year - 1900): 2000 .. 2063.
constexpr int FirstYear = 100;
constexpr int LastYear = FirstYear + 63;
} // namespace clearing

// True when v says the clearing file of client company mdt and year (year - 1900) holds
// the address's record.
bool VrrYearWritten(const AdrValRecord& v, int mdt, int year);

// Notes in v that the address's record was written into the clearing file of client
// company mdt and year. False when it cannot be kept (a year no bit stands for, every
// slot taken by other client companies, or the bytes hold something else): the record is
// not required then, as before. Set it only once the record is on disk, and write v back
// under the address's lock.
bool VrrYearNote(AdrValRecord& v, int mdt, int year);

} // namespace ADR_F
