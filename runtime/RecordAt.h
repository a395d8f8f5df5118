#pragma once
// Decoding a record straight out of a larger buffer, for readers that take many records
// out of one read of a file.
#include "Record.h"

namespace rt {

// The record from the recordSize<T>() bytes at p, without a copy of them.
template <class T>
void decodeRecordAt(const char* p, T& rec)
{
    detail::Reader r{p};
    rtVisit(rec, r);
}

} // namespace rt
