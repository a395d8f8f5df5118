#pragma once
// Reading the month journal back while the journal window has it open: the window's
// header buffer and entry buffer are kept as they were.
#include "PostingTestSupport.h"

namespace fibutest {

inline FIBU_F::JrnRecord storedEntry(int per, int n)
{
    const FIBU_F::JrnHeader head = FIBU_F::JrnHead;
    const FIBU_F::JrnRecord buffer = FIBU_F::Jrn;
    const FIBU_F::JrnRecord r = entryAt(per, n);
    FIBU_F::JrnHead = head;
    FIBU_F::Jrn = buffer;
    return r;
}

inline int storedCount(int per)
{
    const FIBU_F::JrnHeader head = FIBU_F::JrnHead;
    const int n = entryCount(per);
    FIBU_F::JrnHead = head;
    return n;
}

} // namespace fibutest
