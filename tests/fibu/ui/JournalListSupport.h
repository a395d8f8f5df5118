#pragma once
// The journal window's list against the month journal on disk.
#include "JournalEntrySupport.h"
#include "JournalTestSupport.h"

#include <gtest/gtest.h>

#include <QScrollBar>

namespace fibutest {

// Each entry the window lists is the file's at its place.
inline void expectListIsFile(FBJOURNL* w, int per)
{
    const int count = storedCount(per);
    ASSERT_EQ(FIBU_F::JrnHead.Anz, count);
    for (int k = 1; k <= count; ++k) {
        w->vscListe->setValue(k);
        const int d = k - w->FirstVisible + 1;
        const FIBU_F::JrnRecord e = storedEntry(per, k);
        EXPECT_EQ(w->flxgLst->text(d, 2), QV_STD::RTrim(e.Text.str())) << "entry " << k;
        EXPECT_EQ(w->flxgLst->text(d, 5), QV_STD::AmtFormat(0, 2, e.Betrag)) << "entry " << k;
    }
}

} // namespace fibutest
