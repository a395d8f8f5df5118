#pragma once
// The settlement window as a user opens it: through the registry, then January to
// December of the year its combos offer first, Enter through the combos, so that the
// results are shown.
#include "FBABRBTR.h"
#include "Windows.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>

namespace fibutest {

// The settlement window opened through the registry; null when none shows.
inline FBABRBTR* openSettlement()
{
    if (!Windows::Open(Windows::Target::FBABRBTR, "Betriebsabrechnung")) return nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<FBABRBTR*>(t); w && w->isVisible()) return w;
    return nullptr;
}

// January to December through the combos, each taken with Enter as a user takes it.
inline void settleWholeYear(FBABRBTR* w)
{
    w->cboParm[0]->setCurrentIndex(0);
    w->cboParm[1]->setCurrentIndex(11);
    for (int i = 0; i < 4; ++i) QTest::keyClick(w->cboParm[i], Qt::Key_Return);
}

} // namespace fibutest
