#pragma once
// Commands whose windows are not part of the program yet say so in one place, so that
// each call is replaced once its window lands.
#include <QString>

enum class Pending { Import };

// Shows which command is not available yet (information box under the caller's title).
void PendingMsg(Pending what, const QString& title);
