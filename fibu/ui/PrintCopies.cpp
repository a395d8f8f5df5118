#include "PrintCopies.h"

#include "Globals.h"
#include "PrnGlobals.h"

bool PrintCopiesAsk(QWidget* /*owner*/, const QString& /*caption*/, const QString& /*info*/)
{
    PrnCopies = 0;   // one copy
    PrnDlgOk = -1;
    RetKey = ChrCr;
    return true;
}
